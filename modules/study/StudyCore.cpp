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
} // namespace

TStudyCore::TStudyCore(QObject* Parent)
    : QObject(Parent), FStore(TAppPath::ProgramPath(QStringLiteral("config/WordDatabase")))
{
    FState.FMainPath = TAppPath::ProgramFolder();
    FHandshake = new TStudyHandshake(FState, FPorts, this);
    FPackages = new TStudyPackages(FState, FPorts, FFiles, this);
    FActions = new TStudyActions(FState, FPorts, this);
    FModeSwitch = new TStudyModeSwitch(FState, FPorts, this);
    FPackages->SetHome(&FHome);
    FHome.SetPackages(FPackages);
    FCourses.OnCourseList = [this](const QJsonObject& Reply) { FHome.CourseListArrived(Reply); };
    TStudyLoadHooks& loads = FFiles.Hooks();
    loads.Picture = [this](TLoadType Type, const QString& Url, const QString& Key) { FHome.PictureAddress(Type, Url, Key); };
    loads.Package = [this](TLoadType Type, const QString& Url, const QString& Key) {
        FPackages->PackageAddress(Type, Url, Key);
    };
    loads.Lost = [this](TLoadType Type) { AddressLost(Type); };
    loads.MaterialName = [this]() {
        const QList<TStudyTileInfo>& tiles = FHome.Tiles(tlMaterials);
        const int index = FState.curSelectMaterialsIndex;
        return index >= 0 && index < tiles.size() ? tiles[index].GoodsName : QString();
    };

    FDispatcher.Add(StudyCode::OpenAssignment, [this](const TStudyMessage& m) { OpenAssignment(m); });
    FDispatcher.Add(StudyCode::OpenLesson, [this](const TStudyMessage& m) { OpenLesson(m); });
    FDispatcher.Add(StudyCode::AskExit, [this](const TStudyMessage&) { FHandshake->AskLeave(QStringLiteral("close")); });
    FDispatcher.Add(StudyCode::AskSwitch, [this](const TStudyMessage&) { FHandshake->AskLeave(QStringLiteral("change")); });
    FDispatcher.Add(StudyCode::ServerNoAnswer, [this](const TStudyMessage& m) { ServerNoAnswer(m); });
    // The link reconnects: no reply of the old connection will come.
    FDispatcher.Add(StudyCode::ServerLost, [this](const TStudyMessage&) {
        FState.Awaited.Forget();
        FHome.PictureAddressLost();
        FPackages->PackageAddressLost();
    });
    // The course list (taken once after each request), a homework's best reading.
    FDispatcher.Add(StudyWordCode::WordScoreTaken, [this](const TStudyMessage& m) { FWordRun.WordScoreArrived(m); });
    FDispatcher.Add(StudyCode::AllBooks, [this](const TStudyMessage& m) { FCourses.CourseListArrived(m); });
    FDispatcher.Add(StudyCode::AssignmentBest, [this](const TStudyMessage& m) { FCourses.AssignmentBestArrived(m); });
    // The recommended goods' packages, and adding them to My courses.
    FDispatcher.Add(StudyCode::GoodsContent, [this](const TStudyMessage& m) { FHome.GoodsContentArrived(m); });
    FDispatcher.Add(StudyCode::MyCourseAdded, [this](const TStudyMessage& m) { FHome.MyCourseAdded(m); });
    // The version of the package to open.
    FDispatcher.Add(StudyCode::PackageInfo, [this](const TStudyMessage& m) { FPackages->PackageInfoArrived(m); });
    // The open book's homework, then its lessons or word units.
    FDispatcher.Add(StudyCode::AssignmentState, [this](const TStudyMessage& m) { FBookRows.AssignmentStateArrived(m); });
    FDispatcher.Add(StudyCode::LessonList, [this](const TStudyMessage& m) { FBookRows.LessonListArrived(m); });
    // A download address, routed by what it was asked for; an upload form, for its share.
    FDispatcher.Add(StudyCode::DownloadUrl, [this](const TStudyMessage& m) { FFiles.DownloadAddress(m); });
    FDispatcher.Add(StudyCode::UploadToken, [this](const TStudyMessage& m) { FFiles.UploadAddress(m); });
    // A result taken or refused, a share published, a clicked word's spoken audio.
    FDispatcher.Add(StudyCode::PartScoreTaken, [this](const TStudyMessage& m) { FSubmission.ScoreArrived(m); });
    FDispatcher.Add(StudyCode::VoiceShared, [this](const TStudyMessage& m) { FSubmission.ShareArrived(m); });
    FDispatcher.Add(StudyCode::TTSAudio, [this](const TStudyMessage& m) { FSubmission.SpokenArrived(m); });
}

TStudyCore::~TStudyCore() = default;

void TStudyCore::OpenAssignment(const TStudyMessage& Message)
{
    if (FState.bStop)
        return; // the module is being left
    FState.isAssignmentSkip = true;
    auto assignment = std::make_unique<TeduLastAssignMent>();
    assignment->SetContent(Message.Json.value(StudyKey::Content));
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

void TStudyCore::AddressLost(TLoadType Type)
{
    if (PictureList(Type))
        FHome.PictureAddressLost();
    else if (Type == LTWordPackage || Type == LTLessonPackage)
        FPackages->PackageAddressLost();
}

void TStudyCore::ServerNoAnswer(const TStudyMessage&)
{
    // The link reconnects after giving up: nothing in flight will be answered.
    FState.Awaited.Forget();
    AddressLost(FState.NowLoadType);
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
