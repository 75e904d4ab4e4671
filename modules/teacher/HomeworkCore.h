#pragma once
// The homework pages without widgets: the assignment record (THomeworkInfo) and its
// tolerant decoder; the book chooser's caches, its one-unit-at-a-time walk and the
// selection it gathers (TBookChooser); the date rules of the assignment page and the
// deadline page; the requests of the three homework pages; the timeline cards' texts; the
// results of one homework (THomeworkResultInfo) and the texts of a result row; and the
// paging of the assigned-homework list and the deadline list. The card pass runs on a
// list worker: it reads its arguments only.

#include "ExamCheckCore.h"
#include "TeacherRecords.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

// One book, unit or lesson of the chooser.
struct TBookInfo
{
    QString Name;
    qint64 ID = 0;
    bool operator==(const TBookInfo& Other) const { return Name == Other.Name && ID == Other.ID; }
};
// The "items" of a chooser reply ({"value", "label"}), in reply order.
QList<TBookInfo> ReadBookInfos(const QJsonObject& Reply);

// One assigned homework, as the server lists it. The id is 64-bit, so a large id never
// extends or deletes another homework.
struct THomeworkInfo
{
    qint64 AssignmentID = 0;
    QString AssignType;    // "L" lessons, "W" word units
    QString AssignToClass; // every class name followed by two blanks
    QString Content;       // line breaks as the four characters \r\n
    QString CreateTime;    // "yyyy-MM-dd HH:mm:ss", as are the start and end
    QString Description;
    QString Details;       // the whole item as JSON text ("assignDetails" is read from it)
    QString EndTime;
    int Status = 0;
    QString StartTime;
    qint64 TeacherID = 0;
};
THomeworkInfo ReadHomeworkInfo(const QJsonObject& Item);
QList<THomeworkInfo> ReadHomeworkInfos(const QJsonObject& Reply);
// The class names of a "single" reply's item, one a line; "已解散" when it has none left.
QString HomeworkClassLines(const QJsonObject& Reply);

// How the assignment page chooses its content.
enum THomeworkMode { hmUnit, hmLesson, hmWord };

// One element of the assignment's "lessons".
struct THomeworkLesson
{
    qint64 LessonId = 0;
    qint64 UnitId = 0;
    QString AssignType; // "L" a chosen lesson, "U" given with its unit
    bool operator==(const THomeworkLesson& Other) const
    {
        return LessonId == Other.LessonId && UnitId == Other.UnitId && AssignType == Other.AssignType;
    }
};

// The chooser: what the server told of the teacher's books (kept while the module
// lives), the walk that fetches a book's units and then each unit's lessons one request
// at a time, and the selection the confirmations gather.
class TBookChooser
{
public:
    // ---- the caches ----
    bool BooksKnown(bool Word) const { return Word ? FWordBooksKnown : FBooksKnown; }
    // Adds the books of a reply; an id already there is skipped.
    void AddBooks(bool Word, const QList<TBookInfo>& Books);
    const QList<TBookInfo>& Books(bool Word) const { return Word ? FWordBooks : FBooks; }
    QString BookName(bool Word, qint64 Book) const;
    bool UnitsKnown(bool Word, qint64 Book) const;
    QList<TBookInfo> Units(bool Word, qint64 Book) const;
    QList<TBookInfo> Lessons(qint64 Unit) const { return FUnitLessons.value(Unit); }
    int WordUnitEntries(qint64 Unit) const { return int(FWordUnitLessons.value(Unit).size()); }

    // ---- the walk ----
    qint64 SelectedBook = -1;
    qint64 SelectedUnit = -1; // the unit open, or whose lessons are being fetched
    int CurUnit = 0;
    // Opening a book; false when its units are known (nothing to ask).
    bool NeedsUnits(bool Word, qint64 Book) const { return !UnitsKnown(Word, Book); }
    // A "Lesson" reply: the units of SelectedBook while SelectedUnit is -1, else the
    // lessons of SelectedUnit. Returns the next unit whose lessons to ask; none when the
    // walk has ended (every unit's lessons are in, or the book has no unit), and then
    // SelectedUnit is -1 again.
    std::optional<qint64> LessonReply(bool Word, const QList<TBookInfo>& Items);
    // A refused "Lesson" reply ends the walk as its last reply would.
    void WalkFailed() { SelectedUnit = -1; }

    // ---- the selection ----
    // "确定": the open book and, in the units view, the ticked units; in the lessons view
    // the open unit and (lesson mode) its ticked lessons. Repeats are added once.
    void Confirm(bool Word, bool LessonMode, const QList<TBookInfo>& Ticked);
    void ClearSelection();
    bool HasSelection() const { return !FSelectedBooks.isEmpty(); }
    // The memo's lines: each book, its units, under a unit its chosen lessons.
    QStringList MemoLines() const;
    // The assignment's "lessons" in book, unit and lesson order.
    QList<THomeworkLesson> AssignedLessons(THomeworkMode Mode) const;

private:
    bool FBooksKnown = false, FWordBooksKnown = false;
    QList<TBookInfo> FBooks, FWordBooks;
    QHash<qint64, QList<TBookInfo>> FBookUnits, FWordBookUnits;
    QHash<qint64, QList<TBookInfo>> FUnitLessons, FWordUnitLessons;
    QList<TBookInfo> FSelectedBooks;
    QHash<qint64, QList<TBookInfo>> FSelectedUnits;   // book -> units
    QHash<qint64, QList<TBookInfo>> FSelectedLessons; // unit -> lessons
};

// ---- dates ----
// The start of an assignment: today's date with the time now, another day at 00:00:00.
QString HomeworkStartText(const QDate& Start, const QDateTime& Now);
// The end of an assignment or an extension: the day at 23:59:59.
QString HomeworkEndText(const QDate& End);
// The start chosen: a day before today is refused (*Refused true) and becomes today.
QDate HomeworkStart(const QDate& Chosen, const QDate& Today, bool* Refused);
// The end chosen: never before the start.
QDate HomeworkEnd(const QDate& Chosen, const QDate& Start);
// The new end of an extension: never before the day after the old end.
QDate DelayEnd(const QDate& Chosen, const QDate& OldEnd);

// ---- requests ----
// 1051: the teacher's lesson or word books; a book's units or a unit's lessons.
QString OwnBooksRequest(qint64 Uid, bool Word);
QString ChooserLevelRequest(qint64 Uid, qint64 BookOrUnit);
// 1017.
struct THomeworkForm
{
    QString Content; // as typed
    QDate Start, End;
    THomeworkMode Mode = hmUnit;
    QList<qint64> Classes;
    QList<THomeworkLesson> Lessons;
};
QString AssignHomeworkRequest(qint64 Uid, const THomeworkForm& Form, const QDateTime& Now);
// 1019 for the ids, in order.
QString RemoveHomeworkRequest(qint64 Uid, const QList<qint64>& Ids);
// 2039 "list": the assignment page's and the deadline page's (every class, ClassId 0),
// and the check page's (one class, "actionType" 2).
QString AssignmentListRequest(qint64 Uid, qint64 ClassId, int PageNum, int PageSize, bool CheckPage);
// 2039 "single".
QString AssignmentDetailRequest(qint64 Uid, qint64 AssignmentId);
// 1063 "assignment": one homework's results for the members of a class.
QString HomeworkScoresRequest(qint64 Uid, qint64 ClassId, qint64 AssignmentId, const QString& StartTime,
                              const QString& EndTime, int PageSize);
// 39.
QString ExtendHomeworkRequest(qint64 Uid, qint64 AssignmentId, const QDate& End);

// ---- the check page's timeline ----
// "单词作业" for word homework, "课程作业" otherwise.
QString HomeworkTypeText(const THomeworkInfo& Info);
// The card's text: the requirement (or "请阅读详情，并按时完成哦~"), the window, "作业详情："
// and the books (in the order first met), units and, for lesson homework, lessons; CR LF
// after every line; one blank when that is blank.
QString HomeworkLabelContent(const THomeworkInfo& Info);
// The cards of a class's homework ("homeworkinfo" + index; the stop is never shown).
TExamLabels CreateHomeworkTimeLabel(const QList<THomeworkInfo>& List, const std::atomic<bool>* Stop = nullptr);

// ---- results ----
struct THomeworkResultInfo
{
    qint64 UserID = 0;
    QString UserName;    // from the class's members; empty when not one
    QString UserAccount;
    double AvgScore = 0;
    double MaxScore = 0;
    int HowMuch = 0;
    int TotalLessons = 0;
    int Total = 0;
    QString LastTime;
    QString Voice;       // the key of the student's recording; empty when none
    QString FinishWords; // word homework: "passed/words"
};
QList<THomeworkResultInfo> ReadHomeworkResults(const QJsonObject& Reply, const QList<TStudentInfo>* Members);
inline constexpr int CheckResultRowsPerPage = 24;
inline constexpr int ScoreResultRowsPerPage = 14;
struct THomeworkResultRowText
{
    QString No, Account, UserName, AvgScore, MaxScore, FinishCount, FinishWords, StudyCount, FinishTime;
    bool Words = false; // the word column shows instead of the count
    bool CanPlay = false;
};
// The texts of a row numbered Number; CheckPanel: the check page's panel (an unfinished
// word row reads "未读"), else the score page's.
THomeworkResultRowText HomeworkResultRow(const THomeworkResultInfo& Info, int Number, bool CheckPanel);

// ---- the assigned-homework list (11 a page) and the deadline list (10 a page) ----
inline constexpr int OldHomeworkRowsPerPage = 11;
inline constexpr int DelayRowsPerPage = 10;
inline constexpr int HomeworkServerPage = 30;
// A page of the loaded records; the label counts pages of Total.
TResultPage HomeworkListPage(int Loaded, int Total, int Page, int PerPage);
// The requirement as a list row shows it: line breaks as two blanks, or the stand-in.
QString HomeworkRowContent(const QString& Content, bool OneLine);
// A deadline row's window: "yyyy-MM-dd ~ yyyy-MM-dd".
QString DelayTimeRange(const QString& StartTime, const QString& EndTime);
// The deadline page's search for a homework to preselect, over the records loaded so far
// (Loaded, in server order) after a reply of ReplyCount items: the page of ten holding it
// when found; else whether to ask the next server page (none when the reply was empty or
// every homework is loaded: the list then opens on page 1 with nothing chosen).
struct TPreselect
{
    bool Found = false;
    int Page = 1;
    bool AskNext = false;
};
TPreselect PreselectDelay(const QList<THomeworkInfo>& Loaded, int ReplyCount, int Total, qint64 Wanted);
