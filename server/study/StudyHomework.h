#pragma once
// The homework rule: the one answer to "how far is this student with this homework",
// for every reader of homework on the server: the study requests 1145 (the homework of a
// book) and 1155 (the best reading of a homework lesson), the home module's 2001, 2039
// and 2305, the teacher module's 1063 and 1057. Nothing else decides it.
//
// An assignment (StudyTables.h: assignments, assignment_classes, assignment_details) is
// given by a teacher to classes and groups for a window [start, end], both ends included
// (request 39 moves the end). It lists items: a lesson (lesson_id > 0) or, in word
// homework, a whole word unit (lesson_id 0). Results store no assignment id; a result
// counts for an assignment when
//   - its student is in one of the assigned classes or groups (as the rosters are now),
//   - its time lies in the window;
// and then
//   - a lesson item is done by an "L" result of point case 5 (whole text) or 7 (repeat)
//     on that lesson;
//   - a word item (a unit) is done when every word of the unit has a word score (75) of
//     60 or more; its score is the unit's best "W" result (41, point case 3).
// Sentence results (point case 2) count for nothing here.
//
//   TStudyHomework Homework(Context.Database());
//   for (const TAssignment& A : Homework.OfStudent(Uid, TAssignmentWindow::Current, Now))
//   {
//       const THomeworkState S = Homework.State(A, Uid);
//       // lesson homework: S.ItemsDone of S.ItemCount ("completeCount", "lessonCount");
//       // word homework: S.WordsPassed of S.WordCount; S.Finished, S.FinishTime,
//       // S.AvgScore, S.MaxScore, S.Tries ("avgScore", "maxScore", "howmuch")
//   }
//
// Reads only; every statement bound; main thread (the database's).

#include <QDateTime>
#include <QList>
#include <QString>

class TServerDatabase;

// One item of an assignment, with the names of its place in the catalogue.
struct TAssignmentDetail
{
    qint64 Id = 0;
    qint64 BookId = 0;
    qint64 UnitId = 0;
    qint64 LessonId = 0;  // 0: the whole word unit
    QString AssignType;   // "L" a chosen lesson, "U" a lesson given with its unit, or a word unit
    QString BookName;
    QString UnitName;
    QString LessonName;   // empty for a word unit

    bool IsWordUnit() const { return LessonId == 0; }
};

struct TAssignment
{
    qint64 Id = 0;
    qint64 TeacherUid = 0;
    QString AssignType;  // "L" lessons, "W" word units
    QString Content;     // the teacher's requirement text
    QString StartTime;   // "yyyy-MM-dd HH:mm:ss"
    QString EndTime;
    QString Created;
    QList<qint64> ClassIds;
    QList<TAssignmentDetail> Details;  // in the order given

    bool IsWord() const { return AssignType == QLatin1String("W"); }
};

// How far one student is with one item.
struct THomeworkItem
{
    TAssignmentDetail Detail;
    bool Done = false;
    QString DoneAt;                // the time the item became done; empty while not done
    int WordCount = 0;             // a word unit: its words
    int WordsPassed = 0;           //   of them with a score of 60 or more in the window
    QList<qint64> UnpassedWords;   //   the others, in book order
    double BestScore = -1;         // the best counting result on the item; -1 when none
};

// How far one student is with one assignment.
struct THomeworkState
{
    qint64 AssignmentId = 0;
    qint64 StudentUid = 0;
    QList<THomeworkItem> Items;  // in the order of the details
    int ItemCount = 0;
    int ItemsDone = 0;
    int WordCount = 0;           // word homework: the words of all its units
    int WordsPassed = 0;
    bool Finished = false;       // every item done (an assignment without items never is)
    QString FinishTime;          // when the last item became done; empty unless finished
    // The results that count for it: "L" results of point case 5 or 7 on its lessons,
    // or "W" results on its units, in the window.
    int Tries = 0;
    double AvgScore = 0;         // their mean, rounded to halves; 0 when none
    double MaxScore = 0;         // their best; 0 when none
};

// Which assignments, by their window at a given moment.
enum class TAssignmentWindow
{
    All,      // every assignment not removed
    Current,  // started and not yet ended
    Started,  // started (current or ended)
    Ended     // its end has passed
};

class TStudyHomework
{
public:
    explicit TStudyHomework(const TServerDatabase& Database) : FDb(Database) {}

    bool Find(qint64 AssignmentId, TAssignment& Out) const;
    // The assignments given to a class or group the student is in, newest start first.
    // BookId > 0: only those with an item in that book.
    QList<TAssignment> OfStudent(qint64 StudentUid, TAssignmentWindow Window, const QDateTime& Now,
                                 qint64 BookId = 0) const;
    // The assignments the teacher gave, newest start first.
    QList<TAssignment> OfTeacher(qint64 TeacherUid, TAssignmentWindow Window, const QDateTime& Now,
                                 qint64 BookId = 0) const;

    // The student is in one of the assignment's classes or groups.
    bool IsAssignee(const TAssignment& Assignment, qint64 StudentUid) const;
    // The students of its classes and groups, by uid, each once.
    QList<qint64> Assignees(const TAssignment& Assignment) const;

    // The rule above, for one student (whether or not the student is an assignee: the
    // caller decides who may ask).
    THomeworkState State(const TAssignment& Assignment, qint64 StudentUid) const;

    // The best score of the student's "L" results of PointCase (5: whole text) on the
    // lesson within the assignment's window; -1 when there is none.
    double BestLessonScore(const TAssignment& Assignment, qint64 StudentUid, qint64 LessonId,
                           int PointCase = 5) const;

    // A score rounded to halves, as the client shows scores (a fraction below 0.25
    // drops, below 0.75 becomes .5, else the next whole).
    static double Halves(double Score);

private:
    QList<TAssignment> Fill(QList<TAssignment> Assignments, TAssignmentWindow Window, const QDateTime& Now,
                            qint64 BookId) const;

    const TServerDatabase& FDb;
};
