#pragma once
// The course list of the study home: loading it when the module starts (the course-list
// timer's run) and taking its reply, and the reply to the homework's best reading.
//
// The load sends request 2003 and waits for reply 2004 with the interface running: up to
// 61 steps of 200 ms, sending again after the 25th and the 50th step (so three requests,
// 5 s apart), then, when none came and the frame is not stopping,
// "加载课程失败，请检查网络是否正常". Only the first reply 2004 after each request is taken
// (bResponse): it is kept in CourseList and handed to the course home (OnCourseList).
// Main thread; the dispatcher takes the reply while the load waits.

#include "StudyDispatcher.h"

#include <QJsonObject>

#include <functional>

class TStudyCourseRequests;
struct TStudyPorts;
struct TStudyState;

class TStudyCourses
{
public:
    TStudyCourses(TStudyState& State, TStudyPorts& Ports, TStudyCourseRequests& Requests)
        : FState(State), FPorts(Ports), FRequests(Requests)
    {
    }

    // The course-list timer's run.
    void LoadCourseList();
    // The last course list taken (empty before the first).
    const QJsonObject& CourseList() const { return FCourseList; }
    // What the course home does with a course list taken: builds its lists and goes on
    // with a pending jump.
    std::function<void(const QJsonObject& Reply)> OnCourseList;

    // The dispatcher's rows: reply 2004 and reply 1156.
    void CourseListArrived(const TStudyMessage& Message);
    void AssignmentBestArrived(const TStudyMessage& Message);

private:
    TStudyState& FState;
    TStudyPorts& FPorts;
    TStudyCourseRequests& FRequests;
    QJsonObject FCourseList;
};
