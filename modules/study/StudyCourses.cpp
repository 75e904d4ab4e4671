/*
 * Loads the course list with a wait that the dispatcher ends from inside: LoadCourseList sends and
 * waits on bResponse, and CourseListArrived sets that flag, keeps the reply and passes it on. The
 * best homework score is a separate reply that only writes to the state.
 */
#include "StudyCourses.h"

#include "JsonValues.h"
#include "ServerRequest.h"
#include "StudyCourseRequests.h"
#include "StudyPorts.h"
#include "StudyProtocol.h"
#include "StudyRun.h"
#include "StudyState.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// 61 steps of 200 ms are 12.2 s; the send after step 50 (10 s) still has about 2 s for its answer.
constexpr int LoadSteps = 61;
constexpr unsigned LoadStepMs = 200;
constexpr int ResendEverySteps = 25;

const QString LoadFailedText = QStringLiteral("加载课程失败，请检查网络是否正常");

} // namespace

void TStudyCourses::LoadCourseList()
{
    FRequests.QueryALLBooks();
    if (FState.bStop)
        return;
    RunStudyWork(FState, QStringLiteral("Study LoadCourseList"), wsBusy, [this] {
        FState.bResponse = false;
        const bool arrived =
            FPorts.Waiter->WaitSteps(LoadSteps, LoadStepMs, &FState.bResponse, &FState.bStop, [this](int Step) {
                if (Step % ResendEverySteps == 0)
                    FRequests.QueryALLBooks();
            });
        // Leaving the module also ends the wait without a reply, and that is no network failure to
        // report.
        if (!arrived && !FState.bStop)
            FPorts.ShowMessage(LoadFailedText);
    });
}

void TStudyCourses::CourseListArrived(const TStudyMessage& Message)
{
    // The request may have gone out three times: only the first reply after a send counts.
    if (FState.bResponse) {
        procSaveLog(QStringLiteral("info:Study course list answered again; the first answer stays"));
        return;
    }
    // Set before the callback, so a second reply handled while OnCourseList runs is dropped.
    FState.bResponse = true;
    FCourseList = Message.Json;
    if (OnCourseList)
        OnCourseList(FCourseList);
}

void TStudyCourses::AssignmentBestArrived(const TStudyMessage& Message)
{
    // The last item's score stays; no items (an empty list, or none in an error reply) is 0.
    FState.iMaxScore_Assignment = 0;
    const QJsonValue items = Message.Json.value(ServerKey::Items);
    // The items come as an array or as a string holding one. Missing items or unreadable text give
    // an empty array, so the score stays 0; scores 80 then 65 leave 65.
    const QJsonArray list =
        items.isArray() ? items.toArray() : QJsonDocument::fromJson(items.toString().toUtf8()).array();
    for (const QJsonValue& item : list)
        FState.iMaxScore_Assignment = JsonDouble(item.toObject(), StudyKey::Score);
}
