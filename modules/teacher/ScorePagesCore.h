#pragma once
// The two score pages without widgets: the statistics page ("成绩统计": a class's online
// time, average, study count and finished homework over a period, and its summary or
// per-lesson export) and the homework score page ("查询成绩": every student's scores over
// a book, units or lessons). Their requests, the date rule both pages keep, and what the
// score page's memo shows of the chosen course.

#include "HomeworkCore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace ScoreCode {
inline constexpr int QueryStudyCount = 1057; // per member: online time, average, counts
inline constexpr int StudyCountReply = 1058;
inline constexpr int QueryStudyDetail = 1157; // per member and lesson, at most a month
inline constexpr int StudyDetailReply = 1158;
} // namespace ScoreCode

// What the score page's search covers.
enum TScoreQuery { sqBook, sqUnit, sqLesson };

namespace ScorePages {
// The window's ends as the server reads them: the start day from 00:00:00, the end day to
// 23:59:59.
QString StartText(const QDate& Start);
QString EndText(const QDate& End);
// 1057 for the whole class in one page.
QString StudyCountRequest(qint64 Uid, qint64 ClassId, const QDate& Start, const QDate& End);
// 1157: the end is the earlier of End and Start + 1 month (the server refuses longer).
QString StudyDetailRequest(qint64 Uid, qint64 ClassId, const QDate& Start, const QDate& End);
// 1063 over the ids of a book, of units or of lessons, the whole class in one page.
QString CourseScoresRequest(qint64 Uid, qint64 ClassId, const QDate& Start, const QDate& End, TScoreQuery Query,
                            const QList<qint64>& Ids);

// The period both pages keep: an end moved before the start becomes the start; a start
// moved after the end takes the end along. Returns the end to show.
QDate KeptEnd(const QDate& Start, const QDate& End);

// The course the score page searches: the book, and the ticked units or lessons (by unit
// or lesson; in the lessons view, Unit is the unit open).
struct TScoreCourse
{
    TScoreQuery Query = sqBook;
    TBookInfo Book;
    TBookInfo Unit;             // the unit whose lessons were shown; empty ID 0 in the units view
    QList<TBookInfo> Ticked;    // the units or lessons ticked (by unit or lesson)
    bool Empty() const { return Book.ID <= 0 || (Query != sqBook && Ticked.isEmpty()); }
    // The ids the request names.
    QList<qint64> Ids() const;
    // The memo: the book, then (units view) the ticked units, or the unit and its ticked
    // lessons.
    QStringList MemoLines() const;
};
} // namespace ScorePages
