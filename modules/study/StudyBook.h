#pragma once
// The book page without its widgets: paging of the units (five a page), the progress of
// the units and of the whole book from the progress replies (2130 for a text book, 2128
// for a word book), the texts the page shows for them, the place of the lesson rows of a
// unit, and the replies that lead from the opened book to its progress: 1146 (the book's
// homework, then the lessons or word units are asked for) and 2030 (then the progress is
// asked for). Rounding to an integer goes to the nearest with halves to the even
// neighbour; averages are rounded to halves (PrecisionChange).
// No widgets; main thread.

#include "StudyDispatcher.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class TeduPack_Book;
class TStudyCourseRequests;
struct TStudyPorts;
struct TStudyState;

// ---- paging ------------------------------------------------------------------------------

inline constexpr int UnitsPerPage = 5;
// The number of pages of a book of Units units (0 for none).
int UnitPageCount(int Units);
// The page (from 1) that holds the unit at BookIndex (from 0).
int UnitPageOf(int BookIndex);
// The book index of the first unit of Page.
int FirstUnitOfPage(int Page);
// How many units Page shows in a book of Units units.
int UnitsOnPage(int Units, int Page);

// ---- progress ----------------------------------------------------------------------------

// The nearest integer, halves to the even neighbour (12.5 gives 12, 37.5 gives 38).
int RoundHalfEven(double Value);
// A unit's percent: Complete of Count, rounded (halves to even); 0 for no Count.
int UnitPercent(double Complete, double Count);

// What the book page's header shows for the whole book.
struct TBookProgress
{
    double Finish = 0;  // percent of the whole book
    double Average = 0; // mean of the units' averages
    int Bar = 0;        // floor(Finish)
    QString FinishText;  // "完成度" + floor(Finish) + "%"
    QString AverageText; // "平均成绩 : " + the average in halves + "分"
};

// Takes a progress reply: each item whose count ("wordsCount" for a word book,
// "lessonCount" otherwise) is not 0 stores its percent and "avgScore" on the book's unit
// of its "unitId" (the first with that id; an item of no unit of the book is counted in
// the book's sums all the same, as the server sent it). The book's completion and
// average are over all its units: a unit without an item counts 0.
TBookProgress ApplyUnitProgress(TeduPack_Book* Book, const QJsonObject& Reply, bool WordBook);
// Stores a unit's progress on the first unit of the book with that id; nothing when none.
void DisplayProgressBar(TeduPack_Book* Book, qint64 UnitId, int Percent, double AvgScore);

// A unit tile's texts: "完成度" + the rounded percent + "%", and
// "平均成绩 : " + the average in halves + " 分".
QString UnitFinishText(double Percent);
QString UnitAverageText(double Average);

// ---- lesson rows -------------------------------------------------------------------------

inline constexpr int LessonRowHeight = 22;
inline constexpr int LessonRowGap = 20;
inline constexpr int LessonRowTop = 8;

struct TLessonRowPlace
{
    int Y = 0;
    int Height = LessonRowHeight;
    double Radius = LessonRowHeight / 2.0;
};

// Where the lesson rows go, given the height each row's title needs at the row's text
// width: a row is 22 high, or as high as a title that needs more (then its corners are
// half its height); the first at 8, each next 20 below the one before.
QList<TLessonRowPlace> LessonRowLayout(const QList<int>& TitleHeights);

// The text of the lesson row at Index: "Lesson " + (Index + 1) + " : " + the name.
QString LessonRowText(int Index, const QString& LessonName);

// ---- the replies between an opened book and its progress ----------------------------------

class TStudyBookRows
{
public:
    TStudyBookRows(TStudyState& State, TStudyPorts& Ports, TStudyCourseRequests& Requests)
        : FState(State), FPorts(Ports), FRequests(Requests)
    {
    }

    // 1146: the book's homework; then its word units ("list", a word book) or its lessons
    // ("single") are asked for.
    void AssignmentStateArrived(const TStudyMessage& Message);
    // 2030: then the word progress (2127) of a word book or the lesson progress (2129) of
    // a text book is asked for.
    void LessonListArrived(const TStudyMessage& Message);

private:
    TStudyState& FState;
    TStudyPorts& FPorts;
    TStudyCourseRequests& FRequests;
};
