/*
 * Turns counts, selections, dates and server replies into the plain values the pages show, and
 * builds the JSON text of their requests. Nearly everything here is a function without state. The
 * exception is TApprovalRun, where Start groups the chosen requests and the caller then alternates
 * between sending the current group and calling Advance. The readers take a parsed reply and
 * return records in reply order, with numbers already formatted as text. The requests that cover a
 * period share StartTimeText and EndTimeText, so their day limits agree.
 */
#include "ClassPageCore.h"

#include "JsonText.h"
#include "JsonValues.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherText.h"

#include <QJsonArray>

#include <algorithm>

namespace {

const QString DayFormat = QStringLiteral("yyyy-MM-dd");

// A text or a number of a reply as text ("userLevel" comes either way).
QString TextValue(const QJsonObject& Object, const QString& Key)
{
    // A missing key, or a value that is neither number nor text, ends as an empty string.
    const QJsonValue v = Object.value(Key);
    if (v.isDouble())
        return ShortestNumber(v.toDouble());
    return v.toString();
}

// [{"<Key>": id}, ...] as JSON text.
QString IdArray(const QString& Key, const QList<qint64>& Ids)
{
    // The result is finished JSON and has to go into a request through AddRaw, since AddString
    // would send it as one quoted text. No ids give "[]".
    QStringList parts;
    for (const qint64 id : Ids)
        parts << TJsonText().AddInt(Key, id).Text();
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

TListPage ListPage(int Count, int Page, int Size)
{
    TListPage p;
    const int pages = PageCountOf(Count, Size);
    // Returns before the clamp below, which needs at least one page as its upper limit.
    if (Count <= 0 || Size <= 0) {
        p.Label = PageLabel(0, 0);
        return p;
    }
    // A page outside the range is moved to the nearest one, for example when the list shrank while
    // its last page was open. With 45 rows at 20 a page, page 9 becomes 3, First is 40, Rows is 5,
    // Next is false and Pre is true.
    Page = std::clamp(Page, 1, pages);
    p.First = (Page - 1) * Size;
    p.Rows = std::min(Size, Count - p.First);
    // Compares the rows from First onward with one full page. For 40 rows at 20, page 2 has
    // exactly 20 left, so there is no next page.
    p.Next = Count - p.First > Size;
    p.Pre = Page >= 2;
    p.Label = PageLabel(Page, pages);
    return p;
}

TListPage MemberPage(int Count, int Page)
{
    // Page is ignored here because all rows fit. An empty list also comes out as "1/1" with 0
    // rows, unlike ListPage, which labels it "0/0".
    if (Count <= ClassPageSize::Members) {
        TListPage p;
        p.Rows = std::max(Count, 0);
        p.Label = PageLabel(1, 1);
        return p;
    }
    return ListPage(Count, Page, ClassPageSize::Members);
}

TMemberButtons MemberButtons(int Selected)
{
    // Details are about a single member and need exactly one row, while settings accept one or
    // more.
    if (Selected <= 0)
        return {false, false};
    if (Selected == 1)
        return {true, true};
    return {false, true};
}

// Sets exactly one of the four flags in each case. Any ClassType other than 1 is treated as a
// group: one student of a group gets the radio pair, three get the removal check, and three
// students of a class are refused.
TSettingsOptions SettingsOptions(int Selected, int ClassType)
{
    TSettingsOptions o;
    if (Selected <= 0) {
        o.Refused = true;
        return o;
    }
    const bool isClass = ClassType == 1;
    if (Selected >= 2) {
        if (isClass)
            o.Refused = true;
        else
            o.RemoveCheck = true;
    } else if (isClass) {
        o.ResetCheck = true;
    } else {
        o.Radios = true;
    }
    return o;
}

TSettingsAction SettingsAction(const TSettingsState& S)
{
    // The order decides. A visible and ticked reset check wins, then a visible and ticked removal
    // check, and otherwise the reset radio chooses. With nothing ticked the answer is Remove, so
    // SettingsConfirmable must be true before this result is acted on.
    if (S.ResetCheckShown && S.ResetChecked)
        return TSettingsAction::Reset;
    if ((S.RemoveCheckShown && S.RemoveChecked) || !S.ResetRadioChecked)
        return TSettingsAction::Remove;
    return TSettingsAction::Reset;
}

// Keeps Start no later than End by moving the other date to the same day. For March 10 to 20, an
// End of March 5 gives March 5 to 5, not an exchange of the two.
TDatePair EndDateChanged(TDatePair Pair, QDate End)
{
    Pair.End = End;
    if (End < Pair.Start)
        Pair.Start = End;
    return Pair;
}

TDatePair StartDateChanged(TDatePair Pair, QDate Start)
{
    Pair.Start = Start;
    if (Start > Pair.End)
        Pair.End = Start;
    return Pair;
}

QString StartTimeText(QDate Day)
{
    return Day.toString(DayFormat) + QStringLiteral(" 00:00:00");
}

QString EndTimeText(QDate Day)
{
    return Day.toString(DayFormat) + QStringLiteral(" 23:59:59");
}

// Members may be null, in which case accounts and names stay empty and the scores are still read.
// A reply without the array gives an empty list.
QList<TClassTop10Info> ReadRanking(const QJsonObject& Reply, const QList<TStudentInfo>* Members)
{
    QList<TClassTop10Info> rows;
    for (const QJsonValue& v : Reply.value(ServerKey::Items).toArray()) {
        const QJsonObject o = v.toObject();
        TClassTop10Info r;
        // Taken before the append, so the first row gets 1. The number is the place in the reply
        // and is not worked out from the score.
        r.No = QString::number(rows.size() + 1);
        const qint64 uid = JsonInt64(o, QStringLiteral("uid"));
        if (Members)
            for (const TStudentInfo& m : *Members)
                if (m.ID == uid) {
                    r.Account = m.Account;
                    r.Name = m.TrueName;
                    break;
                }
        r.Score = ShortestNumber(JsonDouble(o, QStringLiteral("avgScore")));
        r.Level = TextValue(o, QStringLiteral("userLevel"));
        r.Honor = TextValue(o, QStringLiteral("levelName"));
        rows.append(r);
    }
    return rows;
}

QList<TStudentDetailInfo> ReadStudyScores(const QJsonObject& Reply, int StudyType)
{
    QList<TStudentDetailInfo> rows;
    for (const QJsonValue& v : Reply.value(ServerKey::Items).toArray()) {
        const QJsonObject o = v.toObject();
        TStudentDetailInfo r;
        r.BookName = JsonString(o, QStringLiteral("bookName"));
        // The lesson column is filled from a different key for type 3. The other types read
        // "lessonName".
        r.LessonName = JsonString(o, StudyType == 3 ? QStringLiteral("unitName") : QStringLiteral("lessonName"));
        r.Score = ShortestNumber(JsonDouble(o, QStringLiteral("score"))) + QStringLiteral("分");
        r.LastStudy = JsonString(o, QStringLiteral("lastTime"));
        rows.append(r);
    }
    return rows;
}

// The inverse of StudyTypeIndex for places 0 to 2, so a new type has to be added to both. Any
// other place, including the -1 of a combo box without a selection, gives 3.
int StudyTypeOf(int ComboIndex)
{
    switch (ComboIndex) {
    case 1: return 5;
    case 2: return 7;
    default: return 3;
    }
}

int StudyTypeIndex(int StudyType)
{
    switch (StudyType) {
    case 5: return 1;
    case 7: return 2;
    default: return 0;
    }
}

QList<TApplyStudentInfo> ReadApplyList(const QJsonObject& Reply)
{
    QList<TApplyStudentInfo> rows;
    for (const QJsonValue& v : Reply.value(QStringLiteral("item")).toArray()) {
        const QJsonObject o = v.toObject();
        TApplyStudentInfo r;
        r.Account = JsonString(o, QStringLiteral("recognizecode"));
        r.Name = JsonString(o, QStringLiteral("truename"));
        r.GroupName = JsonString(o, QStringLiteral("classname"));
        r.GroupID = JsonInt64(o, QStringLiteral("classesid"));
        r.StudentID = JsonInt64(o, QStringLiteral("studentid"));
        rows.append(r);
    }
    return rows;
}

// Discards any earlier run. The choices (5,1), (7,2), (5,3), (5,1), as class and student, become
// the groups 5 and 7 with the students 1, 3 and 2.
void TApprovalRun::Start(const QList<TApplyInfo>& Chosen)
{
    FGroups.clear();
    FStudents.clear();
    for (const TApplyInfo& a : Chosen) {
        if (!FGroups.contains(a.ClassID))
            FGroups.append(a.ClassID);
        // The lookup inserts an empty list the first time a class is seen, so each entry of
        // FGroups has its list in FStudents.
        QList<qint64>& students = FStudents[a.ClassID];
        if (!students.contains(a.StudentID))
            students.append(a.StudentID);
    }
    // With nothing chosen the position is -1, so Running() is false and Group() returns 0.
    FCur = FGroups.isEmpty() ? -1 : 0;
}

// Two passes instead of a sort keep the cache order within both halves.
QList<TStudentInfo> DeputyOrder(const QList<TStudentInfo>& Members)
{
    QList<TStudentInfo> out;
    for (const TStudentInfo& m : Members)
        if (m.Assistant)
            out.append(m);
    for (const TStudentInfo& m : Members)
        if (!m.Assistant)
            out.append(m);
    return out;
}

QString GroupNameText(const QString& Typed)
{
    // Trims first, then swaps the quotes, so spaces inside the name stay.
    QString name = Typed.trimmed();
    name.replace(QLatin1Char('"'), QLatin1Char('\''));
    return name;
}

// The comparison is exact, so case and outer spaces count. An Except of 0 passes over nothing,
// which suits a group that has no id yet.
int SameNameIndex(const QList<TClassInfo>& Classes, const QString& Name, qint64 Except)
{
    for (int i = 0; i < Classes.size(); ++i)
        if (Classes.at(i).ClassName == Name && (Except == 0 || Classes.at(i).ClassID != Except))
            return i;
    return -1;
}

bool SearchMatches(const QString& Name, const QString& Text)
{
    const QString t = Text.trimmed();
    return t.isEmpty() || Name.contains(t, Qt::CaseInsensitive);
}

// Returns a place in Classes, not a class id. A caller can go on from the place after it, and a
// negative From starts at 0.
int NextUncachedClass(const QList<TClassInfo>& Classes, const QList<qint64>& Cached, int From, bool AnyType)
{
    for (int i = std::max(From, 0); i < Classes.size(); ++i)
        if ((AnyType || Classes.at(i).ClassType == 1) && !Cached.contains(Classes.at(i).ClassID))
            return i;
    return -1;
}

// Differs from StudentCurveRequest in the target word and in the key that carries the id. Both
// dates are included as whole days.
QString ClassCurveRequest(qint64 Uid, qint64 ClassId, QDate Start, QDate End)
{
    return ServerRequest(ClassPageCode::QueryScoreCurve, Uid)
        .AddString(QStringLiteral("queryTarget"), QStringLiteral("classes"))
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddString(TeacherKey::StartTime, StartTimeText(Start))
        .AddString(TeacherKey::EndTime, EndTimeText(End))
        .Text();
}

QString StudentCurveRequest(qint64 Uid, qint64 StudentId, QDate Start, QDate End)
{
    return ServerRequest(ClassPageCode::QueryScoreCurve, Uid)
        .AddString(QStringLiteral("queryTarget"), QStringLiteral("student"))
        .AddInt(TeacherKey::StudentId, StudentId)
        .AddString(TeacherKey::StartTime, StartTimeText(Start))
        .AddString(TeacherKey::EndTime, EndTimeText(End))
        .Text();
}

// Asks for the list in one request, as page 1 of WholeList rows, so paging is left to the client.
QString ClassRankRequest(qint64 Uid, qint64 ClassId)
{
    return ServerRequest(ClassPageCode::QueryClassRank, Uid)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddInt(TeacherKey::UserId, Uid)
        .AddInt(QStringLiteral("listType"), 1)
        .AddInt(TeacherKey::PageNum, 1)
        .AddInt(TeacherKey::PageSize, TeacherValue::WholeList)
        .Text();
}

// Here the server does the paging: PageNum and PageSize go out as given, so the caller must ask
// again for each page.
QString StudyScoreRequest(qint64 Uid, qint64 StudentId, QDate Start, QDate End, int StudyType, int PageNum,
                          int PageSize)
{
    return ServerRequest(ClassPageCode::QueryStudyScore, Uid)
        .AddInt(TeacherKey::StudentId, StudentId)
        .AddString(TeacherKey::StartTime, StartTimeText(Start))
        .AddString(TeacherKey::EndTime, EndTimeText(End))
        .AddInt(QStringLiteral("pointCaseType"), StudyType)
        .AddInt(TeacherKey::PageSize, PageSize)
        .AddInt(TeacherKey::PageNum, PageNum)
        .AddInt(TeacherKey::IsMax, 0)
        .Text();
}

// Name and Description replace the stored texts, and the other fields are sent back as they are in
// Class. Class must therefore be a complete record, because a field left at its default would be
// sent with that value.
QString SaveClassRequest(qint64 Uid, const TClassInfo& Class, const QString& Name, const QString& Description)
{
    // The writer escapes what JSON needs: a double quote goes as typed.
    return ServerRequest(ClassPageCode::SaveClassInfo, Uid)
        .AddInt(TeacherKey::ClassesId, Class.ClassID)
        .AddString(TeacherKey::ClassName, Name.trimmed())
        .AddInt(TeacherKey::ClassType, Class.ClassType)
        .AddString(TeacherKey::Description, WireText(Description))
        .AddInt(QStringLiteral("source"), 0)
        .AddInt(QStringLiteral("status"), 1)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddInt(TeacherKey::ClassLevel, Class.ClassLevel)
        .AddInt(TeacherKey::SchoolYear, Class.SchoolYear)
        .AddInt(TeacherKey::ClassOrder, Class.ClassOrder)
        .AddInt(TeacherKey::SchoolId, Class.SchoolID)
        .AddInt(TeacherKey::AreaId, Class.AreaID)
        .Text();
}

// ClassType is fixed at 2, so this must not be used for a class of type 1. When dissolving, the
// name goes out unchanged instead of passing through GroupNameText.
QString SaveGroupRequest(qint64 Uid, qint64 GroupId, const QString& Name, const QString& Description, bool Dissolve)
{
    return ServerRequest(ClassPageCode::SaveClassInfo, Uid)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddInt(TeacherKey::ClassesId, GroupId)
        .AddInt(TeacherKey::ClassType, 2)
        .AddString(TeacherKey::ClassName, Dissolve ? Name : GroupNameText(Name))
        .AddString(TeacherKey::Description, WireTextSingleQuoted(Description))
        .AddInt(QStringLiteral("source"), 0)
        .AddInt(QStringLiteral("status"), Dissolve ? 0 : 1)
        .Text();
}

// The name and description take the same form as in SaveGroupRequest, so a group reads the same
// whichever request made it.
QString CreateGroupRequest(qint64 Uid, const QString& Name, const QString& Description, const QList<qint64>& Students)
{
    return ServerRequest(ClassPageCode::CreateStudyGroup, Uid)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddString(TeacherKey::ClassName, GroupNameText(Name))
        .AddString(TeacherKey::Description, WireTextSingleQuoted(Description))
        .AddRaw(QStringLiteral("studentIds"), IdArray(TeacherKey::StudentId, Students))
        .Text();
}

QString ApplyListRequest(qint64 Uid)
{
    return ServerRequest(ClassPageCode::QueryApplyList, Uid)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddInt(TeacherKey::PageSize, TeacherValue::WholeList)
        .AddInt(TeacherKey::PageNum, 1)
        .Text();
}

// The id objects use the key "id" here, while CreateGroupRequest uses the StudentId key. Method is
// passed on without a check.
QString ClassStudentsRequest(qint64 Uid, const QString& Method, qint64 ClassId, const QList<qint64>& Students)
{
    return ServerRequest(ClassPageCode::ChangeClassStudents, Uid)
        .AddString(QStringLiteral("methodName"), Method)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddRaw(QStringLiteral("students"), IdArray(QStringLiteral("id"), Students))
        .Text();
}

// Uid is the sender, and the account to be reset goes under UserId.
QString ResetPasswordRequest(qint64 Uid, qint64 StudentId)
{
    return ServerRequest(ClassPageCode::ChangeUserAccount, Uid)
        .AddInt(TeacherKey::UserId, StudentId)
        .AddString(QStringLiteral("mode"), QStringLiteral("reset"))
        .Text();
}
