#pragma once
// The rules of the exam home and the score sheet, without widgets: the four kinds and
// their "isOral", the six area scopes and the keys of their list request, the eight exam
// lists, where a tile goes, the once-only rule's pending result and refusals, the paper
// outline of the welcome page, the search of an assigned exam, and the score sheet's
// period, pages and texts. The frame (ExamUnit*.cpp) applies them; tests check them as
// tables.

#include "CommonInterface.h"
#include "ExamDataTypeUnit.h"

#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// ---- kinds --------------------------------------------------------------------------

inline constexpr TExamClassify AllKinds[] = {ecSpokenListen, ecSpoken, ecListen, ecSyncTraining};

// The kind's "isOral" on the wire: 0 spoken and listening, 1 spoken, 2 listening, 3 sync
// training.
int IsOralOfKind(TExamClassify Kind);
// The kind of an "isOral" of a list request; false for any other value.
bool KindOfIsOral(int IsOral, TExamClassify* Kind);
// The kind's part of control names: "SpokenListen", "Spoken", "Listen", "SyncTraining".
QString KindName(TExamClassify Kind);
// The kind's text on the home page: "听说考试", "口语考试", "听力考试", "同步训练".
QString KindText(TExamClassify Kind);
// The selected exam's kind: a mock (odd) or official (even) value.
TExamType ExamTypeOf(TExamClassify Kind, bool Official);
// The official kinds are the even values 2, 4, 6 and 8.
bool IsOfficialType(TExamType Type);
// Listening kinds, whose listening papers (isOral -1) are asked with 2147.
bool IsListenType(TExamType Type);

// ---- area scopes ----------------------------------------------------------------------

enum TAreaScope { asNet, asProvince, asCity, asCounty, asSchool, asClass };
inline constexpr TAreaScope AllScopes[] = {asNet, asProvince, asCity, asCounty, asSchool, asClass};

// The scope's part of control names: "Net", "Province", "City", "County", "School", "Class".
QString ScopeName(TAreaScope Scope);
// The scope button's text: "全网", "省级", "市级", "区县", "校级", "班级".
QString ScopeText(TAreaScope Scope);

// The keys of a list request for a scope.
struct TExamScope
{
    int ObjectType = 0;
    qint64 ObjectId = 0;
};
// Net 0/0; province 5, city 4 and county 3 with the user record's AreaID; school 2 with
// its SchoolId; class 1 with the user's own id. Without a user record the ids are 0.
TExamScope AreaScopeRequest(TAreaScope Scope, const IUserInfo* User, qint64 Uid);

// ---- the eight exam lists -------------------------------------------------------------

// The mock and official lists of the four kinds. A list that was never decoded does not
// exist yet (the first look at a kind asks for it).
class TExamLists
{
public:
    using TList = std::optional<TOwnedList<TeduExam>>;

    TList& List(bool Official, TExamClassify Kind) { return FLists[Official ? 1 : 0][Kind]; }
    const TList& List(bool Official, TExamClassify Kind) const { return FLists[Official ? 1 : 0][Kind]; }
    // The entry at Index of a list; null when the list or the entry does not exist.
    TeduExam* Entry(bool Official, TExamClassify Kind, int Index) const;

private:
    TList FLists[2][4];
};

// Where an assigned exam was found.
struct TExamPlace
{
    bool Official = false;
    TExamClassify Kind = ecSpokenListen;
    int Index = 0;
};
// The lists in the order an assigned exam is searched: mock spoken, mock spoken and
// listening, mock listening, mock sync training, then the official lists in that order.
struct TExamListRef
{
    bool Official;
    TExamClassify Kind;
};
inline constexpr TExamListRef JumpSearchOrder[] = {
    {false, ecSpoken}, {false, ecSpokenListen}, {false, ecListen}, {false, ecSyncTraining},
    {true, ecSpoken},  {true, ecSpokenListen},  {true, ecListen},  {true, ecSyncTraining},
};
// The first entry, in the search order, whose examId is the assignment's id; none for an
// id of 0 or less.
std::optional<TExamPlace> FindAssignedExam(const TExamLists& Lists, qint64 AssignmentId);

// ---- tiles ----------------------------------------------------------------------------

inline constexpr int TilesPerRow = 6;
// Six to a row: x = (width + 46) × column + 8, y = (height + 6) × row + 10.
QPoint TilePosition(int Index, const QSize& Tile);
// The height a list box's content needs for Count tiles (their bottom and a margin).
int TileContentHeight(int Count, const QSize& Tile);

// The tile and welcome pictures (one spelling on disk; skin lookups ignore case).
QString TilePicture(bool Official, bool NetExam);

// ---- the once-only rule ---------------------------------------------------------------

// The first result of the exam that waits in Fail/Exam/ to be re-sent
// ("<uid>-<examId>_<GUID>.spn", or the record kept in the folder of a run whose answers
// could not be packed), or empty. Only that exam's files count: exam 7 is not held up
// by a result of exam 71.
QString PendingResultFile(qint64 Uid, qint64 ExamId);
// "您已经完成了"<title>",此考试只能考一次,请选择别的考试".
QString OnceOnlyRefusal(const QString& Title);
// "您已经完成了"<title>",但您的考试成绩没有上传成功,可切换至首页进行补传"; for the spoken and
// listening list "...成绩和音频没有上传成功...".
QString PendingResultRefusal(const QString& Title, bool SpokenListen);
// An official exam is asked whether it was sat with 1137 when it is a listening paper of
// the official listening list, else with 1135.
int ExamDoneRequestCode(TExamClassify Kind, const TeduExam& Entry);

// ---- the welcome page -------------------------------------------------------------------

// The paper outline: one label per paper item ("title", or "content" for a listening
// part 10001) of a spoken paper (reply 2080), or one per listening part ("serialNo" then
// "content") of a listening paper (reply 2148); always followed by one empty label.
// A text that cannot be read gives what was read before it and the empty label.
QStringList PaperOutline(const QString& PaperJson, bool ListeningPaper);

// ---- the score sheet ----------------------------------------------------------------------

inline constexpr int ScoreLinesPerPage = 10;

// A period of the score sheet: the earlier day from 00:00:00 to the later day's 23:59:59,
// whichever edit holds which.
struct TScoreRange
{
    QString Start;
    QString End;
};
TScoreRange ScoreQueryRange(const QDate& First, const QDate& Second);
// ⌈Total / LineCount⌉ (0 for no results).
int ScorePageCount(int Total, int LineCount);
// The page label read as a number: 1 when it is none.
int PageOfLabel(const QString& Text);
// The number of a row: (page − 1) × lines + row + 1.
int ScoreRowNumber(int Page, int LineCount, int Row);
// A score rounded to halves, as its shortest decimal text ("87.5", "40").
QString ScoreText(double Score);
// "模拟考试" for "S", else "正式考试".
QString ExamTypeText(const QString& ExamType);
