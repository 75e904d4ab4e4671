/*
 * Turns server replies into book, homework and result records, builds the JSON requests of the
 * homework pages, and lays out the texts and page windows they show. A book's content reaches
 * TBookChooser step by step: first its units, then one lessons reply for a unit at a time, with
 * LessonReply naming the next unit to ask. Confirm gathers the ticked entries into a selection,
 * which MemoLines and AssignedLessons read; the latter yields the list that THomeworkForm carries
 * to AssignHomeworkRequest. Outside the chooser the functions keep no state between calls.
 */
#include "HomeworkCore.h"

#include "JsonText.h"
#include "JsonValues.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherText.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString Crlf = QStringLiteral("\r\n");
// Stands in for a blank requirement, both on a timeline card and in a list row.
const QString ReadDetails = QStringLiteral("请阅读详情，并按时完成哦~");

namespace Key {
const QLatin1String Value("value");
const QLatin1String Label("label");
const QLatin1String ComboName("comboName");
const QLatin1String Parameter("parameter");
const QLatin1String AssignmentId("assignmentId");
const QLatin1String AssignType("assignType");
const QLatin1String AssignToClass("assignToClass");
const QLatin1String AssignDetails("assignDetails");
const QLatin1String Status("status");
const QLatin1String BookName("bookName");
const QLatin1String UnitName("unitName");
const QLatin1String LessonName("lessonName");
const QLatin1String Classess("classess");
const QLatin1String Lessons("lessons");
const QLatin1String LessonId("lessonId");
const QLatin1String UnitId("unitId");
const QLatin1String Assignments("assignments");
const QLatin1String Id("id");
const QLatin1String Ids("ids");
const QLatin1String ActionType("actionType");
const QLatin1String AvgScore("avgScore");
const QLatin1String MaxScore("maxScore");
const QLatin1String HowMuch("howmuch");
const QLatin1String Total("total");
const QLatin1String TotalLessons("totalLessons");
const QLatin1String LastTime("lastTime");
const QLatin1String Voice("voice");
const QLatin1String FinishWords("finishWords");
} // namespace Key

namespace Combo {
const QString OwnLesson = QStringLiteral("userOwnLesson");
const QString OwnWord = QStringLiteral("userOwnWord");
const QString Level = QStringLiteral("Lesson");
} // namespace Combo

constexpr int QueryComboItems = 1051;
constexpr int AssignHomework = 1017;
constexpr int RemoveHomework = 1019;
constexpr int QueryAssignments = 2039;
constexpr int QueryHomeworkScores = 1063;
constexpr int ExtendHomework = 39;

// Compares ids only: an entry whose id is already there is dropped even if its name differs, so
// the first name stays. Order of arrival is kept.
void AddOnce(QList<TBookInfo>& List, const TBookInfo& Item)
{
    for (const TBookInfo& B : std::as_const(List))
        if (B.ID == Item.ID)
            return;
    List.append(Item);
}

// The elements must already be JSON text, as nothing is quoted or escaped here; an empty list
// gives "[]".
QString ArrayText(const QStringList& Objects)
{
    return QLatin1Char('[') + Objects.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

QList<TBookInfo> ReadBookInfos(const QJsonObject& Reply)
{
    QList<TBookInfo> List;
    // Elements that are not objects are skipped, and a missing or non-array "items" gives an empty
    // list.
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray())
        if (V.isObject())
            List.append({JsonString(V.toObject(), Key::Label), JsonInt64(V.toObject(), Key::Value)});
    return List;
}

THomeworkInfo ReadHomeworkInfo(const QJsonObject& Item)
{
    THomeworkInfo H;
    H.AssignmentID = JsonInt64(Item, Key::AssignmentId);
    H.AssignType = JsonString(Item, Key::AssignType);
    for (const QJsonValue& V : Item.value(Key::AssignToClass).toArray())
        H.AssignToClass += JsonString(V.toObject(), TeacherKey::ClassName) + QStringLiteral("  ");
    H.Content = JsonString(Item, TeacherKey::Content);
    H.CreateTime = JsonString(Item, TeacherKey::Created);
    H.Description = JsonString(Item, TeacherKey::Description);
    // Keeps the whole item because HomeworkLabelContent parses "assignDetails" out of this text
    // later, when the card is built.
    H.Details = QString::fromUtf8(QJsonDocument(Item).toJson(QJsonDocument::Compact));
    H.EndTime = JsonString(Item, TeacherKey::EndTime);
    H.Status = JsonInt(Item, Key::Status);
    H.StartTime = JsonString(Item, TeacherKey::StartTime);
    H.TeacherID = JsonInt64(Item, TeacherKey::TeacherId);
    return H;
}

QList<THomeworkInfo> ReadHomeworkInfos(const QJsonObject& Reply)
{
    QList<THomeworkInfo> List;
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray())
        if (V.isObject())
            List.append(ReadHomeworkInfo(V.toObject()));
    return List;
}

// Gathers the names over all items of the reply, so both a reply without items and an item without
// classes end in the "已解散" text.
QString HomeworkClassLines(const QJsonObject& Reply)
{
    QStringList Names;
    for (const QJsonValue& Item : Reply.value(ServerKey::Items).toArray())
        for (const QJsonValue& V : Item.toObject().value(Key::AssignToClass).toArray())
            Names << JsonString(V.toObject(), TeacherKey::ClassName);
    return Names.isEmpty() ? QStringLiteral("已解散") : Names.join(QLatin1Char('\n'));
}

// ---- the chooser ------------------------------------------------------------------------

void TBookChooser::AddBooks(bool Word, const QList<TBookInfo>& Books)
{
    // Lesson books and word books live in separate caches. The known flag is set after any reply,
    // even an empty one, so BooksKnown tells "asked, has none" from "not asked yet".
    QList<TBookInfo>& List = Word ? FWordBooks : FBooks;
    for (const TBookInfo& B : Books)
        AddOnce(List, B);
    (Word ? FWordBooksKnown : FBooksKnown) = true;
}

QString TBookChooser::BookName(bool Word, qint64 Book) const
{
    for (const TBookInfo& B : Books(Word))
        if (B.ID == Book)
            return B.Name;
    return {};
}

// Tests for the key, not for content: a book whose units reply was empty counts as known and is
// not asked again.
bool TBookChooser::UnitsKnown(bool Word, qint64 Book) const
{
    return (Word ? FWordBookUnits : FBookUnits).contains(Book);
}

QList<TBookInfo> TBookChooser::Units(bool Word, qint64 Book) const
{
    return (Word ? FWordBookUnits : FBookUnits).value(Book);
}

// Uses SelectedUnit to tell what a reply holds, so the caller sets SelectedBook and leaves
// SelectedUnit at -1 before the first reply, and keeps one request open at a time. With units 70
// and 71: the first reply stores both and returns 70, the second stores the lessons of 70 and
// returns 71, the third stores those of 71 and returns none.
std::optional<qint64> TBookChooser::LessonReply(bool Word, const QList<TBookInfo>& Items)
{
    // Stored before the empty check, so that a book without units is remembered as known too.
    if (SelectedUnit == -1) {
        // The units of the book being opened.
        (Word ? FWordBookUnits : FBookUnits).insert(SelectedBook, Items);
        CurUnit = 0;
        // A book without units has no first unit to ask: the walk ends here.
        if (Items.isEmpty())
            return std::nullopt;
        SelectedUnit = Items.first().ID;
        return SelectedUnit;
    }
    // The lessons of SelectedUnit; word homework has no lesson level, only one entry a unit.
    if (Word)
        FWordUnitLessons.insert(SelectedUnit, {TBookInfo{}});
    else
        FUnitLessons.insert(SelectedUnit, Items);
    // CurUnit indexes the cached unit list of SelectedBook. It moves on only after the reply was
    // stored under the old SelectedUnit; with two units it goes 0, 1, 2, and 2 ends the walk.
    ++CurUnit;
    const QList<TBookInfo> Book = Units(Word, SelectedBook);
    if (CurUnit < Book.size()) {
        SelectedUnit = Book.at(CurUnit).ID;
        return SelectedUnit;
    }
    // Back to -1, or the next book's units reply would be stored as lessons of this last unit.
    SelectedUnit = -1;
    return std::nullopt;
}

// Adds to what earlier confirmations gathered, so a selection can span several books. What Ticked
// holds depends on the view: units while SelectedUnit is negative, lessons of that unit otherwise.
void TBookChooser::Confirm(bool Word, bool LessonMode, const QList<TBookInfo>& Ticked)
{
    if (SelectedBook < 0)
        return;
    AddOnce(FSelectedBooks, {BookName(Word, SelectedBook), SelectedBook});
    // The reference stays valid to the end of the method, since only FSelectedLessons, another
    // hash, gains keys below.
    QList<TBookInfo>& BookUnits = FSelectedUnits[SelectedBook];
    if (SelectedUnit < 0) {
        for (const TBookInfo& U : Ticked)
            AddOnce(BookUnits, U);
        return;
    }
    // Looks the open unit up in the cache to get its name as well as its id; a unit that is not
    // cached under this book is not added.
    for (const TBookInfo& U : Units(Word, SelectedBook))
        if (U.ID == SelectedUnit)
            AddOnce(BookUnits, U);
    // In unit and word mode the unit stands for all it contains, so the ticks of the lessons view
    // are ignored.
    if (!Word && LessonMode)
        for (const TBookInfo& L : Ticked)
            AddOnce(FSelectedLessons[SelectedUnit], L);
}

// Drops the selection only; the cached books, units and lessons and the state of the walk stay.
void TBookChooser::ClearSelection()
{
    FSelectedBooks.clear();
    FSelectedUnits.clear();
    FSelectedLessons.clear();
}

// Walks the selection in the order it was confirmed. A book or unit with nothing selected below it
// still gives its own line.
QStringList TBookChooser::MemoLines() const
{
    QStringList Lines;
    for (const TBookInfo& B : FSelectedBooks) {
        Lines << B.Name;
        for (const TBookInfo& U : FSelectedUnits.value(B.ID)) {
            Lines << U.Name;
            for (const TBookInfo& L : FSelectedLessons.value(U.ID))
                Lines << L.Name;
        }
    }
    return Lines;
}

// Flattens the selection for the request. Lesson mode takes the ticked lessons; the other two
// modes read the caches the walk filled, so a selected unit whose lessons were never fetched adds
// nothing.
QList<THomeworkLesson> TBookChooser::AssignedLessons(THomeworkMode Mode) const
{
    QList<THomeworkLesson> Out;
    for (const TBookInfo& B : FSelectedBooks)
        for (const TBookInfo& U : FSelectedUnits.value(B.ID)) {
            switch (Mode) {
            case hmLesson:
                for (const TBookInfo& L : FSelectedLessons.value(U.ID))
                    Out.append({L.ID, U.ID, QStringLiteral("L")});
                break;
            case hmUnit:
                for (const TBookInfo& L : FUnitLessons.value(U.ID))
                    Out.append({L.ID, U.ID, QStringLiteral("U")});
                break;
            // LessonReply stored one default entry for each word unit, so a unit yields a single
            // element with LessonId 0 and its own UnitId.
            case hmWord:
                for (const TBookInfo& L : FWordUnitLessons.value(U.ID))
                    Out.append({L.ID, U.ID, QStringLiteral("U")});
                break;
            }
        }
    return Out;
}

// ---- dates ------------------------------------------------------------------------------

QString HomeworkStartText(const QDate& Start, const QDateTime& Now)
{
    const QString Day = Start.toString(QStringLiteral("yyyy-MM-dd"));
    return Start == Now.date() ? Day + QLatin1Char(' ') + Now.time().toString(QStringLiteral("HH:mm:ss"))
                               : Day + QStringLiteral(" 00:00:00");
}

QString HomeworkEndText(const QDate& End)
{
    return End.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

// Refused may be null when the caller needs only the date. Today itself is accepted.
QDate HomeworkStart(const QDate& Chosen, const QDate& Today, bool* Refused)
{
    const bool Early = Chosen < Today;
    if (Refused)
        *Refused = Early;
    return Early ? Today : Chosen;
}

// Start should already have passed HomeworkStart, or the end is held against a day that is then
// moved. An end equal to the start is allowed.
QDate HomeworkEnd(const QDate& Chosen, const QDate& Start)
{
    return Chosen < Start ? Start : Chosen;
}

// With an old end on the 10th the first allowed day is the 11th: choosing the 9th or 10th gives
// the 11th, choosing the 15th keeps it.
QDate DelayEnd(const QDate& Chosen, const QDate& OldEnd)
{
    const QDate First = OldEnd.addDays(1);
    return Chosen < First ? First : Chosen;
}

// ---- requests ---------------------------------------------------------------------------

QString OwnBooksRequest(qint64 Uid, bool Word)
{
    return ServerRequest(QueryComboItems, Uid)
        .AddString(Key::ComboName, Word ? Combo::OwnWord : Combo::OwnLesson)
        .AddInt(Key::Parameter, Uid)
        .Text();
}

// One combo name serves both levels and only the id differs, so the request does not say which
// level it asks for; LessonReply has to know that from its own state.
QString ChooserLevelRequest(qint64 Uid, qint64 BookOrUnit)
{
    return ServerRequest(QueryComboItems, Uid).AddString(Key::ComboName, Combo::Level).AddInt(Key::Parameter, BookOrUnit).Text();
}

QString AssignHomeworkRequest(qint64 Uid, const THomeworkForm& Form, const QDateTime& Now)
{
    // Every class and lesson becomes a JSON object of its own; the joined arrays then go in
    // through AddRaw because they are already JSON.
    QStringList Classes, Lessons;
    for (const qint64 Id : Form.Classes)
        Classes << TJsonText().AddInt(TeacherKey::ClassesId, Id).Text();
    for (const THomeworkLesson& L : Form.Lessons)
        Lessons << TJsonText()
                       .AddInt(Key::LessonId, L.LessonId)
                       .AddInt(Key::UnitId, L.UnitId)
                       .AddString(Key::AssignType, L.AssignType)
                       .Text();
    // The homework's own type is "W" only for word mode; unit and lesson mode both send "L" and
    // differ in the "U" or "L" of the single lessons. Now is used only when the start is today.
    return ServerRequest(AssignHomework, Uid)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddString(TeacherKey::Content, WireTextSingleQuoted(Form.Content))
        .AddString(TeacherKey::StartTime, HomeworkStartText(Form.Start, Now))
        .AddString(TeacherKey::EndTime, HomeworkEndText(Form.End))
        .AddString(Key::AssignType, Form.Mode == hmWord ? QStringLiteral("W") : QStringLiteral("L"))
        .AddRaw(Key::Classess, ArrayText(Classes))
        .AddRaw(Key::Lessons, ArrayText(Lessons))
        .Text();
}

// Wraps each id in an object of its own, so several homeworks go in one request; an empty list
// sends an empty array.
QString RemoveHomeworkRequest(qint64 Uid, const QList<qint64>& Ids)
{
    QStringList Items;
    for (const qint64 Id : Ids)
        Items << TJsonText().AddInt(Key::Id, Id).Text();
    return ServerRequest(RemoveHomework, Uid).AddRaw(Key::Assignments, ArrayText(Items)).Text();
}

QString AssignmentListRequest(qint64 Uid, qint64 ClassId, int PageNum, int PageSize, bool CheckPage)
{
    TJsonText R = ServerRequest(QueryAssignments, Uid);
    if (CheckPage)
        R.AddInt(Key::ActionType, 2);
    return R.AddString(TeacherKey::QueryType, TeacherValue::ListQuery)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddInt(TeacherKey::PageNum, PageNum)
        .AddInt(TeacherKey::PageSize, PageSize)
        .Text();
}

QString AssignmentDetailRequest(qint64 Uid, qint64 AssignmentId)
{
    return ServerRequest(QueryAssignments, Uid)
        .AddString(TeacherKey::QueryType, TeacherValue::SingleQuery)
        .AddInt(Key::AssignmentId, AssignmentId)
        .Text();
}

// Asks for page 1 only, so PageSize must be large enough for the whole class. The times are sent
// as given, without the day rules used for a new assignment.
QString HomeworkScoresRequest(qint64 Uid, qint64 ClassId, qint64 AssignmentId, const QString& StartTime,
                              const QString& EndTime, int PageSize)
{
    return ServerRequest(QueryHomeworkScores, Uid)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddString(TeacherKey::StartTime, StartTime)
        .AddString(TeacherKey::EndTime, EndTime)
        .AddString(TeacherKey::QueryType, QStringLiteral("assignment"))
        .AddRaw(Key::Ids, ArrayText({TJsonText().AddInt(Key::Id, AssignmentId).Text()}))
        .AddInt(TeacherKey::PageNum, 1)
        .AddInt(TeacherKey::PageSize, PageSize)
        .Text();
}

// Does not check End; the caller passes it through DelayEnd first to keep it after the old end.
QString ExtendHomeworkRequest(qint64 Uid, qint64 AssignmentId, const QDate& End)
{
    return ServerRequest(ExtendHomework, Uid)
        .AddInt(Key::AssignmentId, AssignmentId)
        .AddString(TeacherKey::EndTime, HomeworkEndText(End))
        .Text();
}

// ---- the check page's timeline ---------------------------------------------------------

QString HomeworkTypeText(const THomeworkInfo& Info)
{
    return Info.AssignType == QLatin1String("W") ? QStringLiteral("单词作业") : QStringLiteral("课程作业");
}

QString HomeworkLabelContent(const THomeworkInfo& Info)
{
    QString C;
    C += (Info.Content.trimmed().isEmpty() ? ReadDetails : LocalTextCrlf(Info.Content)) + Crlf;
    C += QStringLiteral("起止时间：") + CardTime(Info.StartTime) + QLatin1Char('~') + CardTime(Info.EndTime) + Crlf;
    C += QStringLiteral("作业详情：") + Crlf;
    // Books in the order first met; a unit is listed under the book it first came with,
    // its lessons in the order of the details (repeats included).
    struct TUnit
    {
        QString Name;
        QStringList Lessons;
    };
    QList<QPair<QString, QList<TUnit>>> Books;
    // Holds indexes rather than pointers, since the lists grow while the details are read and
    // could move their elements.
    QHash<QString, QPair<int, int>> UnitAt; // unit name -> (book, unit) index
    // Missing or unreadable details give an empty array here, and the card then ends after the
    // "作业详情：" line.
    const QJsonArray Details = QJsonDocument::fromJson(Info.Details.toUtf8()).object().value(Key::AssignDetails).toArray();
    for (const QJsonValue& V : Details) {
        const QJsonObject D = V.toObject();
        const QString Book = JsonString(D, Key::BookName), Unit = JsonString(D, Key::UnitName);
        int b = 0;
        while (b < Books.size() && Books[b].first != Book)
            ++b;
        if (b == Books.size())
            Books.append({Book, {}});
        // The key is the unit name alone. Details (A, U1, L1) and (B, U1, L2) put both lessons
        // under U1 of book A, while B is listed with no unit.
        if (!UnitAt.contains(Unit)) {
            UnitAt.insert(Unit, {b, int(Books[b].second.size())});
            Books[b].second.append({Unit, {}});
        }
        const QPair<int, int> At = UnitAt.value(Unit);
        Books[At.first].second[At.second].Lessons << JsonString(D, Key::LessonName);
    }
    const bool Word = Info.AssignType == QLatin1String("W");
    for (const auto& Book : std::as_const(Books)) {
        C += QStringLiteral("  ") + Book.first + Crlf;
        for (const TUnit& U : Book.second) {
            C += QStringLiteral("    ") + U.Name + Crlf;
            // Word homework stops at the units; its lesson names are collected above but not
            // shown.
            if (!Word)
                for (const QString& L : U.Lessons)
                    C += QStringLiteral("        ") + L + Crlf;
        }
    }
    return C.trimmed().isEmpty() ? QStringLiteral(" ") : C;
}

// Makes one card for each homework in list order, so Labels[i] and the number in its name match
// List[i] when the pass runs to its end.
TExamLabels CreateHomeworkTimeLabel(const QList<THomeworkInfo>& List, const std::atomic<bool>* Stop)
{
    TExamLabels Out;
    for (int i = 0; i < List.size(); ++i) {
        // Looked at before each card, so a stop takes effect between cards and the ones already
        // made are returned.
        if (Stop && *Stop)
            break;
        const THomeworkInfo& H = List[i];
        TExamLabelData L;
        // An unreadable creation time is logged but does not lose the homework: its card is filed
        // under a default TMyDate.
        const std::optional<TMyDate> Date = CreatedDate(H.CreateTime);
        if (!Date)
            procSaveLog(QStringLiteral("error:TTeacherFrame CreateTimeLabel: created \"") + H.CreateTime +
                        QStringLiteral("\" of homework ") + QString::number(H.AssignmentID));
        L.Date = Date.value_or(TMyDate{});
        // TimeList gets each date once, in the order first met; several cards may share one.
        if (!Out.TimeList.contains(L.Date))
            Out.TimeList.append(L.Date);
        L.Name = QStringLiteral("homeworkinfo") + QString::number(i);
        L.TypeText = HomeworkTypeText(H);
        L.Info = LocalTextCrlf(H.Content);
        L.Id = H.AssignmentID;
        L.StartTime = H.StartTime;
        L.EndTime = H.EndTime;
        L.Content = HomeworkLabelContent(H);
        L.StopShown = false;
        Out.Labels.append(L);
    }
    return Out;
}

// ---- results ----------------------------------------------------------------------------

QList<THomeworkResultInfo> ReadHomeworkResults(const QJsonObject& Reply, const QList<TStudentInfo>* Members)
{
    QList<THomeworkResultInfo> List;
    // Read from the reply itself rather than from an item, then copied into every result so that a
    // row can show "done/total" alone.
    const int TotalLessons = JsonInt(Reply, Key::TotalLessons);
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray()) {
        if (!V.isObject())
            continue;
        const QJsonObject O = V.toObject();
        THomeworkResultInfo R;
        R.UserID = JsonInt64(O, TeacherKey::StudentId);
        // Without Members, or for a student not among them, the result is still listed with an
        // empty name and account.
        if (Members)
            for (const TStudentInfo& S : *Members)
                if (S.ID == R.UserID) {
                    R.UserName = S.TrueName;
                    R.UserAccount = S.Account;
                    break;
                }
        R.AvgScore = JsonDouble(O, Key::AvgScore);
        R.MaxScore = JsonDouble(O, Key::MaxScore);
        R.HowMuch = JsonInt(O, Key::HowMuch);
        R.TotalLessons = TotalLessons;
        R.Total = JsonInt(O, Key::Total);
        R.LastTime = JsonString(O, Key::LastTime);
        R.Voice = JsonString(O, Key::Voice);
        R.FinishWords = JsonString(O, Key::FinishWords);
        List.append(R);
    }
    return List;
}

THomeworkResultRowText HomeworkResultRow(const THomeworkResultInfo& Info, int Number, bool CheckPanel)
{
    const QString Points = QStringLiteral("分");
    THomeworkResultRowText T;
    T.No = QString::number(Number);
    T.Account = Info.UserAccount;
    T.UserName = Info.UserName;
    T.AvgScore = ShortestNumber(Info.AvgScore) + Points;
    T.MaxScore = ShortestNumber(Info.MaxScore) + Points;
    // The row's kind is taken from the data: a non-empty FinishWords makes it a word row.
    // Otherwise FinishCount is filled instead, such as "3/8" for HowMuch 3 and TotalLessons 8.
    T.Words = !Info.FinishWords.isEmpty();
    if (T.Words)
        T.FinishWords = Info.FinishWords;
    else
        T.FinishCount = QString::number(Info.HowMuch) + QLatin1Char('/') + QString::number(Info.TotalLessons);
    T.StudyCount = QString::number(Info.Total);
    // A recorded time wins; without one, only a word row on the check page reads "未读".
    T.FinishTime = !Info.LastTime.isEmpty()     ? Info.LastTime
                   : (CheckPanel && T.Words) ? QStringLiteral("未读")
                                             : QStringLiteral("未完成");
    T.CanPlay = CheckPanel && !Info.Voice.isEmpty();
    return T;
}

// ---- lists ------------------------------------------------------------------------------

TResultPage HomeworkListPage(int Loaded, int Total, int Page, int PerPage)
{
    TResultPage P;
    Page = std::max(1, Page);
    P.First = (Page - 1) * PerPage;
    // A page past the loaded records gets 0 rows instead of a negative count. Next can still be
    // true there, as it also looks at Total, so the caller may have to load more first.
    P.Count = std::clamp(Loaded - P.First, 0, PerPage);
    P.Pre = Page >= 2;
    P.Next = P.First + P.Count < std::max(Loaded, Total);
    // The page number shown is 0 when there are no records at all, though the window is computed
    // as page 1.
    P.Label = PageLabel(Total > 0 || Loaded > 0 ? Page : 0, PageCountOf(std::max(Loaded, Total), PerPage));
    return P;
}

QString HomeworkRowContent(const QString& Content, bool OneLine)
{
    QString Text = LocalText(Content);
    if (Text.trimmed().isEmpty())
        return ReadDetails;
    if (OneLine) {
        // The pair goes first; replacing the single characters before it would turn one line break
        // into four blanks.
        Text.replace(QLatin1String("\r\n"), QLatin1String("  "));
        Text.replace(QLatin1Char('\n'), QLatin1String("  "));
        Text.replace(QLatin1Char('\r'), QLatin1String("  "));
    }
    return Text;
}

// Each end is handled by itself: a time that cannot be read as a date is shown as it came.
QString DelayTimeRange(const QString& StartTime, const QString& EndTime)
{
    auto Day = [](const QString& Time) {
        const QDate D = ReadServerDate(Time);
        return D.isValid() ? D.toString(QStringLiteral("yyyy-MM-dd")) : Time;
    };
    return Day(StartTime) + QStringLiteral(" ~ ") + Day(EndTime);
}

// Called again after each reply with the whole list so far. A match at index 23 lies on page 23 /
// 10 + 1 = 3.
TPreselect PreselectDelay(const QList<THomeworkInfo>& Loaded, int ReplyCount, int Total, qint64 Wanted)
{
    TPreselect P;
    for (int i = 0; i < Loaded.size(); ++i)
        if (Loaded[i].AssignmentID == Wanted) {
            P.Found = true;
            P.Page = i / DelayRowsPerPage + 1;
            return P;
        }
    // The search ends at an empty page or once every homework is loaded.
    P.AskNext = ReplyCount > 0 && Loaded.size() < Total;
    return P;
}
