/*
 * Holds the working state behind the pages where a teacher assigns an exam, and writes the
 * requests they send. Pages of papers pass through ReadPaperTicks into TPaperTicks, whose full
 * list is the master; a quick search works on copies of its rows, and clicks there are carried
 * back by paper id. The functions for an edit of the time window change it in place and finish in
 * CheckEndTime, which counts on the end date not lying before the start date. Both assignment
 * requests start from AssignmentBase and then add their own paper list.
 */
#include "ExamAssignCore.h"

#include "JsonText.h"
#include "JsonValues.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherText.h"

#include <QJsonArray>

#include <algorithm>

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString Stamp(const QDate& Date, const QTime& Time)
{
    // An invalid date makes the whole stamp an empty string, because QDateTime formats nothing for
    // an invalid value.
    return QDateTime(Date, Time).toString(TimeFormat);
}

// The keys both assignments share.
TJsonText AssignmentBase(int Code, qint64 Uid, const TAssignment& A)
{
    TJsonText R = ServerRequest(Code, Uid);
    R.AddInt(TeacherKey::TeacherId, Uid);
    // As typed: the writer escapes what a JSON string needs, nothing is added.
    R.AddString(TeacherKey::Title, A.Title.trimmed());
    R.AddString(TeacherKey::Description, WireText(A.Requirement));
    R.AddString(TeacherKey::StartTime, Stamp(A.Window.StartDate, A.Window.StartTime));
    R.AddString(TeacherKey::EndTime, Stamp(A.Window.EndDate, A.Window.EndTime));
    R.AddInt(TeacherKey::IsRecommend, 0);
    QStringList Classes;
    for (const qint64 Id : A.Classes)
        Classes << TJsonText().AddInt(TeacherKey::ClassesId, Id).Text();
    // The array is joined by hand from finished objects, so it goes in raw; as a string it would
    // be quoted and escaped. No classes give [].
    R.AddRaw(TeacherKey::Classess, QLatin1Char('[') + Classes.join(QLatin1Char(',')) + QLatin1Char(']'));
    return R;
}

} // namespace

TExamType ExamTypeOfEntry(const QString& Entry)
{
    if (Entry == QLatin1String("ExamListenTitle"))
        return etListen;
    if (Entry == QLatin1String("ExamSpeakListenTitle"))
        return etSpeakListen;
    if (Entry == QLatin1String("ExamTongBuTitle"))
        return etTongBu;
    return etSpeak;
}

int PaperQueryIsOral(TExamType Type)
{
    switch (Type) {
    case etListen: return 2;
    case etSpeakListen: return 0;
    case etTongBu: return 3;
    // The spoken kind leaves the switch and shares the return below with values outside the enum.
    // Having no default label lets the compiler warn when a new kind is added without a case.
    case etSpeak: break;
    }
    return 1;
}

QString AssignedText(TExamType Type)
{
    switch (Type) {
    case etListen: return QStringLiteral("听力考试布置成功");
    case etSpeakListen: return QStringLiteral("听说考试布置成功");
    case etTongBu: return QStringLiteral("同步训练布置成功");
    case etSpeak: break;
    }
    return QStringLiteral("口语考试布置成功");
}

QString PaperNote(TExamType Type, bool Mock)
{
    // Listening is tested first because its one-paper rule holds for mock and official alike, so
    // Mock does not matter there.
    if (Type == etListen)
        return QStringLiteral("听力考试只能选择一张试卷");
    return Mock ? QStringLiteral("模拟考试只能选择一张试卷") : QStringLiteral("正式考试可以选择多张试卷");
}

QString OpenNote(TExamType Type)
{
    return Type == etListen ? QStringLiteral("听力考试只能选择一张试卷") : QStringLiteral("模拟考试只能选择一张试卷");
}

TPaperPageStep PaperPageStep(int Items, int PerPage, bool ListEmpty)
{
    // An empty page is normal when the total is an exact multiple of the page size: 40 papers at
    // 20 a page give two full pages, then an empty third one. The list is not empty by then, so
    // the step is Done and not NoPapers.
    if (Items <= 0)
        return ListEmpty ? TPaperPageStep::NoPapers : TPaperPageStep::Done;
    return Items < PerPage ? TPaperPageStep::Done : TPaperPageStep::Next;
}

QList<TPaperTick> ReadPaperTicks(const QJsonObject& Reply)
{
    QList<TPaperTick> Rows;
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray()) {
        const QJsonObject O = V.toObject();
        TPaperTick T;
        T.Id = JsonInt64(O, TeacherKey::ExamPaperId);
        T.IsOral = JsonInt(O, TeacherKey::IsOral);
        T.Text = JsonString(O, TeacherKey::Title);
        Rows.append(T);
    }
    return Rows;
}

// ---- ticks ---------------------------------------------------------------------------

void TPaperTicks::Reset()
{
    FFull.clear();
    FSearched.clear();
    FSelectEmuCount = 0;
    FMock = true;
    ReviewPaperType = 0;
}

void TPaperTicks::Append(const QList<TPaperTick>& Rows)
{
    // Rows is const, so each row is copied and its page state cleared before it is stored; a row
    // joining the list never brings a tick or number with it.
    for (TPaperTick Row : Rows) {
        Row.Checked = false;
        Row.Number = -1;
        Row.SingleSelect = false;
        Row.Hidden = false;
        FFull.append(Row);
    }
}

// Keeps the numbers without gaps: with papers 1, 2 and 3, giving up 2 turns 3 into 2 and the count
// into 2, so the next tick takes 3. Both lists are shifted, since a found paper has a row in each.
// The same paper's row in the other list still holds the given-up number, as only higher ones
// move; the callers clear it.
void TPaperTicks::GiveUpNumber(TPaperTick& Row)
{
    const int Given = Row.Number;
    if (Given < 0)
        return;
    Row.Number = -1;
    FSelectEmuCount = std::max(0, FSelectEmuCount - 1);
    for (QList<TPaperTick>* List : {&FFull, &FSearched})
        for (TPaperTick& R : *List)
            if (R.Number > Given)
                --R.Number;
}

// The steps build on each other: the clicked row is settled first, then the other rows are brought
// in line with it. An index outside the list changes nothing.
void TPaperTicks::Click(bool InSearch, int Index, bool Checked)
{
    QList<TPaperTick>& List = InSearch ? FSearched : FFull;
    if (Index < 0 || Index >= List.size())
        return;
    TPaperTick& Row = List[Index];
    Row.Checked = Checked;
    ReviewPaperType = Row.IsOral;
    if (FMock) {
        // The increment comes first, so numbering starts at 1. A row that already has a number
        // keeps it when it is ticked again.
        if (Checked && Row.Number < 0)
            Row.Number = ++FSelectEmuCount;
        else if (!Checked)
            GiveUpNumber(Row);
    }
    const qint64 Id = Row.Id;
    const int IsOral = Row.IsOral;
    if (FKind == etListen && !FMock) {
        // One paper at most: the clicked one.
        for (QList<TPaperTick>* L : {&FFull, &FSearched})
            for (TPaperTick& R : *L)
                R.Checked = Checked && R.Id == Id && R.IsOral == IsOral;
        return;
    }
    // The full list is what gets counted and sent, so ticks made among the search rows have to
    // reach it. Without a search FSearched is empty and nothing is copied.
    for (const TPaperTick& S : std::as_const(FSearched))
        for (TPaperTick& F : FFull)
            if (F.Id == S.Id) {
                F.Checked = S.Checked;
                F.Number = S.Number;
            }
}

void TPaperTicks::SingleUnselected(bool InSearch, int Index)
{
    QList<TPaperTick>& List = InSearch ? FSearched : FFull;
    if (Index < 0 || Index >= List.size())
        return;
    TPaperTick& Row = List[Index];
    Row.Checked = false;
    const qint64 Id = Row.Id;
    // The number must be given up before the loop below runs. For a full-list row the loop would
    // set it to -1 first, and then neither the count nor the higher numbers would move down.
    if (FMock)
        GiveUpNumber(Row);
    for (TPaperTick& F : FFull)
        if (F.Id == Id) {
            F.Checked = false;
            F.Number = -1;
        }
}

void TPaperTicks::TypeChanged(bool Mock)
{
    FMock = Mock;
    FSelectEmuCount = 0;
    for (QList<TPaperTick>* List : {&FFull, &FSearched})
        for (TPaperTick& R : *List) {
            R.Checked = false;
            R.Number = -1;
            // Reads FKind, so the kind has to be set before this is called.
            R.SingleSelect = FKind == etListen;
        }
}

// Ticks do not survive a search: the count, the full list and the found rows all start again from
// nothing, which keeps the numbers of the two lists from disagreeing.
void TPaperTicks::SearchFor(const QString& Text)
{
    FSelectEmuCount = 0;
    FSearched.clear();
    const QString Wanted = Text.trimmed();
    for (TPaperTick& F : FFull) {
        F.Checked = false;
        F.Number = -1;
        F.Hidden = !Wanted.isEmpty();
        // Every text contains the empty string, so without the first test an empty search would
        // copy the whole list.
        if (!Wanted.isEmpty() && F.Text.contains(Wanted, Qt::CaseInsensitive)) {
            TPaperTick Copy = F;
            // The copy is taken after its source was hidden, so it has to be made visible again.
            Copy.Hidden = false;
            FSearched.append(Copy);
        }
    }
}

void TPaperTicks::ClearTicks()
{
    FSelectEmuCount = 0;
    for (QList<TPaperTick>* List : {&FFull, &FSearched})
        for (TPaperTick& R : *List) {
            R.Checked = false;
            R.Number = -1;
        }
}

int TPaperTicks::TickedCount() const
{
    // Only the full list is counted; a paper that also has a search row would otherwise count
    // twice.
    return int(std::count_if(FFull.begin(), FFull.end(), [](const TPaperTick& R) { return R.Checked; }));
}

QList<TPaperTick> TPaperTicks::Ticked() const
{
    QList<TPaperTick> Out;
    for (const TPaperTick& R : FFull)
        if (R.Checked)
            Out.append(R);
    return Out;
}

QList<TPaperTick> TPaperTicks::Order() const
{
    QList<TPaperTick> Out;
    for (const TPaperTick& R : FFull)
        if (R.Checked && R.Number >= 0)
            Out.append(R);
    std::stable_sort(Out.begin(), Out.end(), [](const TPaperTick& A, const TPaperTick& B) { return A.Number < B.Number; });
    return Out;
}

bool AssignmentValid(const QString& Title, int TickedClasses, int TickedPapers)
{
    // The title is trimmed here as it is for sending, so one made of blanks cannot go out empty.
    return !Title.trimmed().isEmpty() && TickedClasses > 0 && TickedPapers > 0;
}

// ---- the time window ---------------------------------------------------------------

namespace {
// The fields show hours and minutes: a second they do not show would be stored with the
// time the teacher set (17:00 going out as 17:00:13).
QTime ToMinute(const QTime& T)
{
    return QTime(T.hour(), T.minute());
}
} // namespace

// Both times are cut to the minute. Opened at 23:10, the window ends at 01:10 on the date seven
// days on; the wrapped hour adds no further day.
TExamWindow InitialWindow(const QDateTime& Now)
{
    TExamWindow W;
    const QTime T = ToMinute(Now.time());
    W.StartDate = Now.date();
    W.StartTime = T;
    W.EndDate = Now.date().addDays(7);
    W.EndTime = QTime((T.hour() + 2) % 24, T.minute());
    return W;
}

bool StartDateChanged(TExamWindow& W, const QDateTime& Now)
{
    bool Refused = false;
    if (W.StartDate < Now.date()) {
        W.StartDate = Now.date();
        Refused = true;
    }
    // The end date is pulled to the new start date even from a later day, so the end time is then
    // checked against the start time of the same day.
    W.EndDate = W.StartDate;
    CheckEndTime(W);
    return Refused;
}

void StartTimeChanged(TExamWindow& W, const QDateTime& Now)
{
    // Only today's times can be past: 08:00 stays on a later day.
    if (W.StartDate == Now.date() && W.StartTime < Now.time()) {
        // At 10:15:40 a start of 10:15 already counts as past and becomes 10:16, which is still
        // ahead after the seconds are cut. At 23:59:30 the minute crosses midnight, so the date is
        // taken from Soon too.
        const QDateTime Soon = Now.addSecs(60);
        W.StartDate = Soon.date();
        W.StartTime = ToMinute(Soon.time());
        if (W.EndDate < W.StartDate)
            W.EndDate = W.StartDate;
    }
    CheckEndTime(W);
}

void EndDateChanged(TExamWindow& W)
{
    if (W.EndDate < W.StartDate)
        W.EndDate = W.StartDate;
    CheckEndTime(W);
}

void CheckEndTime(TExamWindow& W)
{
    // An end on a later day needs no minimum length, whatever its time.
    if (W.StartDate != W.EndDate)
        return;
    if (W.EndTime.hour() < W.StartTime.hour())
        W.EndTime = W.StartTime; // the check runs again below, as the edit's change would
    // Start 14:20 with end 14:05 gives -900 seconds, so the end becomes 14:50. An end of exactly
    // 14:50 gives 1800 and stays.
    if (W.StartTime.secsTo(W.EndTime) < 30 * 60) {
        W.EndTime = W.StartTime.addSecs(30 * 60);
        // QTime wraps at midnight: 23:45 plus 30 minutes is 00:15, which would lie before the
        // start unless the date moved on as well. 23:30 is included because it lands on 00:00.
        if (W.StartTime >= QTime(23, 30))
            W.EndDate = W.EndDate.addDays(1);
    }
}

// ---- requests ------------------------------------------------------------------------

QString TeacherPapersRequest(qint64 Uid, int PageNum, int PageSize, int IsOral)
{
    return ServerRequest(TeacherCode::QueryTeacherPapers, Uid)
        .AddString(TeacherKey::QueryType, TeacherValue::ListQuery)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddInt(TeacherKey::Auth, 1)
        .AddInt(TeacherKey::PageNum, PageNum)
        .AddInt(TeacherKey::PageSize, PageSize)
        .AddInt(TeacherKey::IsOral, IsOral)
        .Text();
}

// Shares its code with the list request above; the query type tells the two apart, and one paper
// needs no paging.
QString PaperDetailsRequest(qint64 Uid, qint64 PaperId, int IsOral)
{
    return ServerRequest(TeacherCode::QueryTeacherPapers, Uid)
        .AddString(TeacherKey::QueryType, TeacherValue::SingleQuery)
        .AddInt(TeacherKey::ExamPaperId, PaperId)
        .AddInt(TeacherKey::IsOral, IsOral)
        .Text();
}

QString AssignExamRequest(qint64 Uid, const TAssignment& A, int IsOral, const QList<qint64>& Papers)
{
    TJsonText R = AssignmentBase(TeacherCode::AssignExam, Uid, A);
    R.AddInt(TeacherKey::IsOral, IsOral);
    R.AddString(TeacherKey::ExamType, QStringLiteral("O"));
    QStringList List;
    for (const qint64 Id : Papers)
        List << TJsonText().AddInt(TeacherKey::PaperId, Id).Text();
    R.AddRaw(TeacherKey::ExamPapers, QLatin1Char('[') + List.join(QLatin1Char(',')) + QLatin1Char(']'));
    // Taken from the same list as the array above, so the count and the papers sent agree.
    R.AddInt(TeacherKey::ExamPaperCount, Papers.size());
    return R.Text();
}

QString AssignMultiExamRequest(qint64 Uid, const TAssignment& A, const QList<TPaperTick>& Exams)
{
    TJsonText R = AssignmentBase(TeacherCode::AssignMultiExam, Uid, A);
    R.AddString(TeacherKey::ExamType, QStringLiteral("S"));
    QStringList List;
    // Each paper carries its own IsOral here, so one request can mix kinds, and the array keeps
    // the order of Exams.
    for (const TPaperTick& E : Exams)
        List << TJsonText().AddInt(TeacherKey::PaperId, E.Id).AddInt(TeacherKey::IsOral, E.IsOral).Text();
    R.AddRaw(TeacherKey::Exams, QLatin1Char('[') + List.join(QLatin1Char(',')) + QLatin1Char(']'));
    return R.Text();
}

// Ticked papers of kinds 1 and 1 give 1, whatever was previewed since; kinds 1 and 2, or no ticks,
// give ReviewPaperType.
int OfficialIsOral(const QList<TPaperTick>& Ticked, int ReviewPaperType)
{
    if (Ticked.isEmpty())
        return ReviewPaperType;
    const int First = Ticked.first().IsOral;
    for (const TPaperTick& T : Ticked)
        if (T.IsOral != First)
            return ReviewPaperType;
    return First;
}
