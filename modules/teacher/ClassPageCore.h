#pragma once
// The rules of the class page, its dialogs, the study group page, the join requests and
// the representative page, without widgets: page bars, the member buttons, the options
// of the member settings dialog, the curve's points, the date pair, the memories that
// keep choices across pages (and the approval run they lead to), the group name check,
// the quick search, the replies' records and the requests.

#include "TeacherRecords.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// The codes of these pages' requests and replies.
namespace ClassPageCode {
inline constexpr int SaveClassInfo = 19;
inline constexpr int SaveClassInfoReply = 20;
inline constexpr int ChangeClassStudents = 1015;
inline constexpr int ChangeClassStudentsReply = 1016;
inline constexpr int QueryScoreCurve = 1059;
inline constexpr int ScoreCurveReply = 1060;
inline constexpr int QueryStudyScore = 1061;
inline constexpr int StudyScoreReply = 1062;
inline constexpr int QueryClassRank = 1065;
inline constexpr int ClassRankReply = 1066;
inline constexpr int ChangeUserAccount = 1077;
inline constexpr int ChangeUserAccountReply = 1078;
inline constexpr int QueryApplyList = 1117;
inline constexpr int ApplyListReply = 1118;
inline constexpr int CreateStudyGroup = 1751;
inline constexpr int CreateStudyGroupReply = 1752;
} // namespace ClassPageCode

// ---- page bars ------------------------------------------------------------------------

namespace ClassPageSize {
inline constexpr int Members = 20;  // the class page's member list
inline constexpr int Ranking = 23;  // the ranking tab
inline constexpr int Requests = 18; // the join requests
inline constexpr int Deputies = 24; // the representative page
inline constexpr int Scores = 30;   // a page of one student's study scores
} // namespace ClassPageSize

// One page of a list paged on the client.
struct TListPage
{
    int First = 0;    // index of its first row in the whole list
    int Rows = 0;     // rows on it
    bool Next = false; // the next-page button shows
    bool Pre = false;  // the previous-page button shows
    QString Label;    // "2/3"; "0/0" for an empty list
};
// Page (from 1) of Count rows at Size a page.
TListPage ListPage(int Count, int Page, int Size);
// The member list's page: at most 20 members make one page "1/1" without buttons.
TListPage MemberPage(int Count, int Page);

// ---- the member buttons and the settings dialog ------------------------------------------

// "详细情况" and "成员设置" by the number of rows chosen on the member page.
struct TMemberButtons
{
    bool Details = false;
    bool Settings = false;
};
TMemberButtons MemberButtons(int Selected);

// What the settings dialog offers, by the rows chosen and the kind of the class.
struct TSettingsOptions
{
    bool Refused = false;     // several students of a class: only the message
    bool Radios = false;      // "重置密码" or "移出小组", one to choose
    bool ResetCheck = false;  // only "重置密码"
    bool RemoveCheck = false; // only "移出小组"
};
TSettingsOptions SettingsOptions(int Selected, int ClassType);

// What "确定" of the settings dialog does, from what is shown and ticked.
enum class TSettingsAction { Reset, Remove };
struct TSettingsState
{
    bool ResetCheckShown = false, ResetChecked = false;
    bool RemoveCheckShown = false, RemoveChecked = false;
    bool ResetRadioChecked = false;
};
TSettingsAction SettingsAction(const TSettingsState& State);
// "确定" is usable once one of the four options is ticked.
inline bool SettingsConfirmable(const TSettingsState& S)
{
    return S.ResetChecked || S.RemoveChecked || S.ResetRadioChecked;
}

// ---- the score curve ------------------------------------------------------------------------

// The points of a curve reply are base's (CurvePoints.h), for the centre's curve too.

// The date pair rule: the end moved before the start takes the start along, the start
// moved after the end takes the end along.
struct TDatePair
{
    QDate Start, End;
};
TDatePair EndDateChanged(TDatePair Pair, QDate End);
TDatePair StartDateChanged(TDatePair Pair, QDate Start);
// A query's time texts: the start day from 00:00:00, the end day to 23:59:59.
QString StartTimeText(QDate Day);
QString EndTimeText(QDate Day);

// ---- records of the replies ------------------------------------------------------------------

struct TClassTop10Info
{
    QString No, Account, Name, Score, Level, Honor;
};
// Reply 1066: numbered from 1, names from the class's cached members (empty when absent).
QList<TClassTop10Info> ReadRanking(const QJsonObject& Reply, const QList<TStudentInfo>* Members);

struct TStudentDetailInfo
{
    QString BookName, LessonName, Score, LastStudy;
};
// One page of reply 1062; the words' type (3) shows unit names in the lesson column.
QList<TStudentDetailInfo> ReadStudyScores(const QJsonObject& Reply, int StudyType);
// The study type of the details dialog's list: "单词" 3, "短文朗读" 5, "短文复诵" 7.
int StudyTypeOf(int ComboIndex);
// The combo's place of a study type.
int StudyTypeIndex(int StudyType);

struct TApplyStudentInfo
{
    QString Account, Name, GroupName;
    qint64 GroupID = 0;
    qint64 StudentID = 0;
};
// Reply 1118: the array "item" with lower-case keys.
QList<TApplyStudentInfo> ReadApplyList(const QJsonObject& Reply);

// ---- memories of choices across pages ------------------------------------------------------

struct TApplyInfo
{
    qint64 ClassID = 0;
    qint64 StudentID = 0;
    bool operator==(const TApplyInfo& O) const { return ClassID == O.ClassID && StudentID == O.StudentID; }
};

// The choices of the pages not on screen: a page shown takes its rows out (Take), a page
// left or confirmed puts its ticked rows in (Add, once each).
template <class T> class TChoiceMemory
{
public:
    void Add(const T& Item)
    {
        if (!FItems.contains(Item))
            FItems.append(Item);
    }
    // True (and forgotten) when it was remembered: its row shows ticked.
    bool Take(const T& Item) { return FItems.removeOne(Item); }
    bool Contains(const T& Item) const { return FItems.contains(Item); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    void Clear() { FItems.clear(); }
    const QList<T>& Items() const { return FItems; }

private:
    QList<T> FItems;
};
using TApplyMemory = TChoiceMemory<TApplyInfo>;
using TDeputyMemory = TChoiceMemory<qint64>;

// The approval of remembered join requests: one request per group, groups in order of
// first appearance, each with its students in memory order; the next after each reply.
class TApprovalRun
{
public:
    void Start(const QList<TApplyInfo>& Chosen);
    bool Running() const { return FCur >= 0 && FCur < FGroups.size(); }
    qint64 Group() const { return Running() ? FGroups.at(FCur) : 0; }
    QList<qint64> Students() const { return FStudents.value(Group()); }
    // After a reply: true while a group remains.
    bool Advance()
    {
        if (!Running())
            return false;
        ++FCur;
        return Running();
    }
    // Ends the run (an error reply): nothing more is sent for it.
    void Stop()
    {
        FGroups.clear();
        FStudents.clear();
        FCur = -1;
    }
    const QList<qint64>& Groups() const { return FGroups; }

private:
    QList<qint64> FGroups;
    QHash<qint64, QList<qint64>> FStudents;
    int FCur = -1;
};

// The representative page's list: the representatives first, then the others, each in
// cache order.
QList<TStudentInfo> DeputyOrder(const QList<TStudentInfo>& Members);

// ---- study groups -------------------------------------------------------------------------------

// A group's name as the group page sends it: trimmed, double quotes as single ones.
QString GroupNameText(const QString& Typed);
// The first class or group of the list with the name, Except passed over (the group being
// changed); -1 when none.
int SameNameIndex(const QList<TClassInfo>& Classes, const QString& Name, qint64 Except = 0);
// The quick search: a trimmed text found in the name, case ignored; an empty text finds all.
bool SearchMatches(const QString& Name, const QString& Text);
// The first class of type 1 (from From on, any type when AnyType) whose members are not
// cached; -1 when every one is.
int NextUncachedClass(const QList<TClassInfo>& Classes, const QList<qint64>& Cached, int From, bool AnyType);

// ---- requests -------------------------------------------------------------------------------------

// 1059: the months of a class ("classes") or of one student ("student").
QString ClassCurveRequest(qint64 Uid, qint64 ClassId, QDate Start, QDate End);
QString StudentCurveRequest(qint64 Uid, qint64 StudentId, QDate Start, QDate End);
// 1065: the class's ranking, listType 1.
QString ClassRankRequest(qint64 Uid, qint64 ClassId);
// 1061: one page of a student's study scores of one type.
QString StudyScoreRequest(qint64 Uid, qint64 StudentId, QDate Start, QDate End, int StudyType, int PageNum,
                          int PageSize);
// 19 from the class page: the class as stored, with the name and description of the form
// (the description's line breaks as the four characters \r\n).
QString SaveClassRequest(qint64 Uid, const TClassInfo& Class, const QString& Name, const QString& Description);
// 19 from the group page: a new empty group (GroupId 0), a change, or a dissolution
// (Dissolve: status 0 with the reason as description). Texts in the group page's form.
QString SaveGroupRequest(qint64 Uid, qint64 GroupId, const QString& Name, const QString& Description, bool Dissolve);
// 1751: a new group with the chosen students, in the order chosen.
QString CreateGroupRequest(qint64 Uid, const QString& Name, const QString& Description, const QList<qint64>& Students);
// 1117: the join requests.
QString ApplyListRequest(qint64 Uid);
// 1015: "check", "delegate" or "delete" for the students of a class.
QString ClassStudentsRequest(qint64 Uid, const QString& Method, qint64 ClassId, const QList<qint64>& Students);
// 1077 "reset": a student's password.
QString ResetPasswordRequest(qint64 Uid, qint64 StudentId);
