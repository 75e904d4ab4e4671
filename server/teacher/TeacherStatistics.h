#pragma once
// The teacher's statistics on vocendo-server:
//   1057 QueryStudyCount: per member of a class the caller teaches, over a window, the
//        time logged in, the mean score and count of study results and the homework
//        finished;
//   1157 QueryStudyDetail: per member and lesson (or word unit) over a window of at most
//        one month, the results' count, mean and best.
// Time logged in comes from login_history, kept here from the transport's activity
// calls: one row per login, its start and its last request.
// Every statement is bound; the class is checked by the router (the caller teaches it).

#include <QJsonObject>

#include <memory>

class TRequestRouter;
class TServerContext;
struct TCaller;

class TTeacherStatistics
{
public:
    explicit TTeacherStatistics(TServerContext& Context);
    ~TTeacherStatistics();

    // A login (a new row) or a request of a logged-in user (the row's last request).
    void Active(qint64 Uid, bool Login);

    QJsonObject QueryStudyCount(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject QueryStudyDetail(const TCaller& Caller, const QJsonObject& Request) const;

private:
    struct TData;
    std::unique_ptr<TData> d;
};

// 1063 QueryHomeworkScores in its score-page forms ("book", "unit", "lesson"): per member
// of the class, the results on the chosen book, units or lessons of the caller's own
// books within the window. The homework's 1063 handler hands these forms here.
QJsonObject QueryCourseScores(TServerContext& Context, const TCaller& Caller, const QJsonObject& Request);

// Creates login_history, registers 1057 and 1157 and the activity observer.
void RegisterTeacherStatistics(TRequestRouter& Router, TServerContext& Context);
