#include "StudyCore.h"

#include "AppPath.h"
#include "JsonValues.h"
#include "StudyProtocol.h"

#include <QJsonDocument>

#include <limits>

namespace {

// A picture run whose reply never comes ends here for good.
constexpr int EndOfRun = std::numeric_limits<int>::max();

const QString NetworkFailureText = QStringLiteral("网络故障，请检查网络");

// "content" as the text of an assignment: a string as it is, an object as its JSON.
QString ContentText(const QJsonValue& Value)
{
    if (Value.isObject())
        return QString::fromUtf8(QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact));
    return Value.toString();
}

} // namespace

TStudyCore::TStudyCore(QObject* Parent)
    : QObject(Parent), FStore(TAppPath::ProgramPath(QStringLiteral("config/WordDatabase")))
{
    FState.FMainPath = TAppPath::ProgramFolder();
    FHandshake = new TStudyHandshake(FState, FPorts, this);

    FDispatcher.Add(StudyCode::OpenAssignment, [this](const TStudyMessage& m) { OpenAssignment(m); });
    FDispatcher.Add(StudyCode::OpenLesson, [this](const TStudyMessage& m) { OpenLesson(m); });
    FDispatcher.Add(StudyCode::AskExit, [this](const TStudyMessage&) { FHandshake->AskLeave(QStringLiteral("close")); });
    FDispatcher.Add(StudyCode::AskSwitch, [this](const TStudyMessage&) { FHandshake->AskLeave(QStringLiteral("change")); });
    FDispatcher.Add(StudyCode::ServerNoAnswer, [this](const TStudyMessage& m) { ServerNoAnswer(m); });
    // The link reconnects: no reply of the old connection will come.
    FDispatcher.Add(StudyCode::ServerLost, [this](const TStudyMessage&) { FState.Awaited.Forget(); });
    // The course list (taken once after each request), a homework's best reading.
    FDispatcher.Add(StudyCode::AllBooks, [this](const TStudyMessage& m) { FCourses.CourseListArrived(m); });
    FDispatcher.Add(StudyCode::AssignmentBest, [this](const TStudyMessage& m) { FCourses.AssignmentBestArrived(m); });
    // A download address, routed by what it was asked for; an upload form, for its share.
    FDispatcher.Add(StudyCode::DownloadUrl, [this](const TStudyMessage& m) { FFiles.DownloadAddress(m); });
    FDispatcher.Add(StudyCode::UploadToken, [this](const TStudyMessage& m) { FFiles.UploadAddress(m); });
}

TStudyCore::~TStudyCore() = default;

void TStudyCore::OpenAssignment(const TStudyMessage& Message)
{
    if (FState.bStop)
        return; // the module is being left
    FState.isAssignmentSkip = true;
    auto assignment = std::make_unique<TeduLastAssignMent>();
    assignment->SetJson(ContentText(Message.Json.value(StudyKey::Content)));
    const QList<TeduLastAssignMent_Detail> details = assignment->GetDetails();
    FState.AssignmentUnitId = details.isEmpty() ? 0 : details.first().GetunitId();
    FState.LastAssignMent = std::move(assignment);
    // The homework opens when the course list arrives.
}

void TStudyCore::OpenLesson(const TStudyMessage& Message)
{
    FState.UsuallyLessonId_Skip = JsonInt64(Message.Json, StudyKey::LessonId);
    FState.UsuallyName_Skip = JsonString(Message.Json, StudyKey::LessonName);
    FState.isUsually_Skip = true;
    // The lesson opens when the course list arrives.
}

void TStudyCore::ServerNoAnswer(const TStudyMessage&)
{
    // The link reconnects after giving up: nothing in flight will be answered.
    FState.Awaited.Forget();
    switch (FState.NowLoadType) {
    case LTRecommPic:
    case LTMaterialsPic:
    case LTMyCoursePic:
    case LTMyCourse_OutsidePic:
    case LTMyCourse_Usually:
        // The picture runs end; they would otherwise wait for a reply that never comes.
        FState.MyCourseIndex = EndOfRun;
        FState.MaterialsIndex = EndOfRun;
        FState.RecommandIndex = EndOfRun;
        FPorts.ShowMessage(NetworkFailureText);
        break;
    case LTWordPackage:
    case LTLessonPackage:
        FPorts.ShowMessage(NetworkFailureText);
        break;
    default:
        break;
    }
}
