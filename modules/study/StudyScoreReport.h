#pragma once
// The study score report ("学习场成绩单") without widgets: the request of one page of the
// learner's results over a range of days (1061), the range from the two dates in either
// order, the paging, and the rows of a reply (1062) as the page shows them.
//
// A reply is taken only for the newest query of a report that is still open: each query
// takes a fresh wait (StudyReplies.h), closing the report ends it, so a reply that comes
// after the report was closed, or after a newer query, is dropped. Main thread only.

#include "StudyReplies.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

struct TStudyPorts;
struct TStudyState;

namespace StudyScoreCode {
inline constexpr int QueryStudyScore = 1061;
inline constexpr int StudyScore = QueryStudyScore + 1;
} // namespace StudyScoreCode

// Rows per page: the request's "pageSize".
inline constexpr int StudyScoreLineCount = 10;

// The day range of two dates in either order: the earlier at 00:00:00, the later at
// 23:59:59 ("yyyy-MM-dd HH:mm:ss").
struct TStudyScoreRange
{
    QString Start;
    QString End;
};
TStudyScoreRange StudyScoreRange(const QDate& First, const QDate& Second);

// 1061: {apiCode, uid, studentId, startTime, endTime, pointCaseType 0, isMax, pageSize,
// pageNum}; "studentId" is the learner's own id.
QString StudyQueryScoreRequest(qint64 Uid, const TStudyScoreRange& Range, bool BestOnly, int PageSize, int PageNum);

// A page label's number; 1 when it holds none.
int StudyScorePageOf(const QString& Label);
// Pages of Total results: Total / LineCount rounded up.
int StudyScorePageCount(qint64 Total, int LineCount);
// The page the previous and next buttons go to from the label's page, or 0 where they
// stay (before page 1, past the last page).
int StudyScorePreviousPage(const QString& Label);
int StudyScoreNextPage(const QString& Label, qint64 Total, int LineCount);

// The kind of exercise of a "pointCaseType": 3 "单词", 5 "朗读", 6 "强化", 7 "复诵", 8
// "扮演", any other none.
QString StudyScoreKindText(int PointCaseType);

// One row as the page shows it.
struct TStudyScoreRow
{
    QString Order;      // the running number over the pages
    QString BookName;
    QString LessonName; // unit, one blank, lesson
    QString Score;      // rounded to halves, shortest form
    QString Time;       // as sent
    QString Kind;
};

// The page of a reply: "total", the page count label ("/n"), the current page label
// ("0" when there are no results; unchanged otherwise) and the rows numbered from the
// page shown.
struct TStudyScorePage
{
    qint64 Total = 0;
    QString TotalPageText;
    QString CurrentPageText;
    QList<TStudyScoreRow> Rows;
};
TStudyScorePage ReadStudyScorePage(const QJsonObject& Reply, const QString& CurrentPageLabel, int LineCount);

// The report's queries and the acceptance of their replies.
class TStudyScoreQuery
{
public:
    TStudyScoreQuery(TStudyState& State, TStudyPorts& Ports) : FState(State), FPorts(Ports) {}

    // Sends 1061 for that page; a reply to an earlier query is no longer taken.
    void Query(const TStudyScoreRange& Range, bool BestOnly, int PageNum, int PageSize = StudyScoreLineCount);
    // A reply 1062 arrived: true when it answers this report's newest query.
    bool Take(const QJsonObject& Reply);
    // The report closed: nothing more is taken.
    void Close() { FWait.End(); }

private:
    TStudyState& FState;
    TStudyPorts& FPorts;
    TReplyWait FWait;
};
