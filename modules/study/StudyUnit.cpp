/*
 * Builds the study screen around its core, takes in the host's services, loads the skin and takes
 * the whole down again in a fixed order. The constructor makes the core first, then the pages and
 * timers, and connects signals only after that. Services arrive later through SetServices, whose
 * setters put them into the core's ports that the study areas work with. The user record sets the
 * module going: it starts Timer_QueryAllBook, whose slot loads the course lists. The core reaches
 * back into the frame through callbacks and views, which the destructor cuts before the frame's
 * members are gone.
 */
#include "StudyUnit.h"

#include "StudyWordRun.h"

#include "AppPath.h"
#include "FrameKit.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "StudyProtocol.h"
#include "StudyScoreReport.h"
#include "tools.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <exception>

namespace {

// The frame fills the host's content area (1024 x 626 at design size).
constexpr int FrameWidth = 1024;
constexpr int FrameHeight = 626;

} // namespace

TStudyFrame::TStudyFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignFrame(this, {FrameWidth, FrameHeight});
    // A plain QWidget subclass draws a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // State() and Ports() dereference FCore, so it has to exist before anything below uses them.
    FCore = new TStudyCore(this);
    Ports().Transfers = HttpTransfers();
    FCore->Files().SetOwner(this);
    FClicks = new TFrameClicks(this);

    TabControl_Home = new QStackedWidget(this);
    TabControl_Home->setObjectName(QStringLiteral("TabControl_Home"));
    SetDesign(TabControl_Home, {0, 0, FrameWidth, FrameHeight});
    BuildHomePage();
    BuildBookPage();
    BuildStudyPage();
    BuildScorePage();
    TabControl_Home->setCurrentIndex(PageHome);
    MakeTimers();
    // Works on the labels and buttons that exist at this moment, so it has to follow the four
    // Build calls.
    UseFontFamily();
    if (!GlobalUseDirect2D)
        SetGdiFontSizes();

    State().bFllowDownload = true;
    State().isAllowOperate = true;
    State().WorkState = wsIdle;
    FCore->Handshake().SetOnReturned([this](bool ToHome) { ReturnedToPage(ToHome); });
    FCore->Home().SetView(this);
    FCore->Packages().OnBookOpened = [this] { SetPageIndex(PageBook); };
    // Connected after the pages were added and the home page chosen, so those changes do not run
    // TabControl_HomeChange while the frame is half built.
    connect(TabControl_Home, &QStackedWidget::currentChanged, this, &TStudyFrame::TabControl_HomeChange);
    ConnectHome();
    ConnectBook();
    ConnectModes();
    ConnectScoreReport();
    AddRows();
}

TStudyFrame::~TStudyFrame()
{
    // The timers stop first, so that none can start a return, a mode switch or an action on pages
    // that are being freed.
    FCore->Handshake().ReturnTimer()->stop();
    FCore->ModeSwitch().Timer()->stop();
    // The cast relies on the TStudyAction values running from 0 to saActionCount - 1 without gaps.
    for (int i = 0; i < saActionCount; ++i)
        FCore->Actions().Timer(static_cast<TStudyAction>(i))->stop();
    // The mode pages and the figures go before the core they act on.
    FreeModeAnimations();
    FreeModePages();
    // The word run must not reach the page or its view once they are gone.
    FCore->WordRun().SetView(nullptr);
    delete FWordView;
    FWordView = nullptr;
    delete FScoreQuery;
    FScoreQuery = nullptr;
    delete ScoreAni;
    ScoreAni = nullptr;
    // Nothing of the core reaches the widgets any more.
    FCore->Home().SetView(nullptr);
    // The callback captured this frame; emptying it keeps a book opened late from switching pages
    // on a frame that is going.
    FCore->Packages().OnBookOpened = {};
    FCore->Packages().MyCourseTimer()->stop();
    FCore->Packages().AssignmentTimer()->stop();
    // The page stack is a child widget, deleted by QWidget's destructor after this body. Losing
    // its pages can emit currentChanged, which would call TabControl_HomeChange on a frame whose
    // own members no longer exist.
    disconnect(TabControl_Home, nullptr, this, nullptr);
    // A lesson reading that ended for good keeps no recordings for resuming.
    const std::optional<QJsonObject>& resume = State().PartResultJson;
    // toInt gives 0 for a missing or non-numeric "bContinue" too, so {} and {"bContinue":0} both
    // delete the recordings, while {"bContinue":1} keeps them. Without a resume record nothing is
    // deleted. This needs FCore alive, as State() reads through it.
    if (resume && resume->value(QStringLiteral("bContinue")).toInt() == 0)
        DeleteBackupsFile(State().AudioFileJson);
    delete RecordAni;
    RecordAni = nullptr;
    delete WelcomeAni;
    WelcomeAni = nullptr;
}

// ---- services ---------------------------------------------------------------------------

void TStudyFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
    // With All the setters run in the order written, the user record last, so the ports are filled
    // before it starts the module. All skips a null archive or user record, but a change that
    // names one of these two hands it on even when it is null.
    const bool all = Changed == TFrameService::All;
    if (all || Changed == TFrameService::SendMsg)
        SetSendInfo(Services.SendMsg);
    if (all || Changed == TFrameService::DoJob)
        SetDoJobs(Services.DoJob);
    if (all || Changed == TFrameService::SoundEngine)
        SetSoundEngine(Services.SoundEngine);
    if (all || Changed == TFrameService::GradeEngine)
        SetGradeEngine(Services.GradeEngine);
    if (all || Changed == TFrameService::LoginInfos)
        SetLoginInfos(Services.LoginInfos);
    if (all || Changed == TFrameService::Hint)
        SetCustomHint(Services.Hint);
    if (all || Changed == TFrameService::Msg)
        SetCustomMsg(Services.Msg);
    // The skin archive, once given, brings the frame's pictures.
    if (Changed == TFrameService::Archive || (all && Services.Archive)) {
        SetUIArchive(Services.Archive);
        LoadUI();
    }
    // The user record starts the module. A failure in the start-up leaves the frame on its
    // empty home page; it never reaches the host.
    if (Changed == TFrameService::UserInfos || (all && Services.UserInfos)) {
        try {
            SetUserInfos(Services.UserInfos);
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:") + QString::fromLocal8Bit(e.what()));
        } catch (...) {
            procSaveLog(QStringLiteral("error:TStudyMod SetUserInfos failed"));
        }
    }
}

// An empty Proc is replaced by one that does nothing, so the port can be called without a test;
// SetDoJobs does the same.
void TStudyFrame::SetSendInfo(const TGetStrProc& Proc)
{
    Ports().SendMsg = Proc ? Proc : TGetStrProc([](const QString&) {});
}

void TStudyFrame::SetDoJobs(const TGetStrProc& Proc)
{
    Ports().DoJob = Proc ? Proc : TGetStrProc([](const QString&) {});
}

// This service and those in the setters below are held twice, by the frame and by the core's
// ports. Change them only through the setters, or the two would work with different objects.
void TStudyFrame::SetCustomHint(const ICustomHintPtr& Hint)
{
    FCustomHint = Hint;
    Ports().Hint = Hint;
}

void TStudyFrame::SetCustomMsg(const ICustomMessagePtr& Msg)
{
    FCustomMsg = Msg;
    Ports().Msg = Msg;
}

void TStudyFrame::SetGradeEngine(const IAudioEnginePtr& Engine)
{
    FGradeEngine = Engine;
    Ports().Grade = Engine;
}

void TStudyFrame::SetLoginInfos(const ILoginInfoPtr& Infos)
{
    FLoginInfos = Infos;
    Ports().Login = Infos;
}

void TStudyFrame::SetSoundEngine(const ISoundEnginePtr& Engine)
{
    FSoundEngine = Engine;
    Ports().Sound = Engine;
}

void TStudyFrame::SetUIArchive(const IArchivePtr& Archive)
{
    FUIArchive = Archive;
    Ports().Skin = Archive;
}

void TStudyFrame::SetMainPath(const QString& Path)
{
    State().FMainPath = Path;
}

void TStudyFrame::SetLessonQueryType(const QString& Text)
{
    State().FLessonQueryType = Text;
}

void TStudyFrame::SetUserInfos(const IUserInfoPtr& User)
{
    FUserInfos = User;
    Ports().User = User;
    State().WorkState = wsIdle;
    SendMainUpdated();
    // Starting a running timer restarts its 400 ms: a second user record 300 ms after the first
    // gives one load, 700 ms after the first.
    Timer_QueryAllBook->start();
}

void TStudyFrame::SendMainUpdated()
{
    FCore->Job(StudyCommandText(StudyCode::RepaintMain));
}

void TStudyFrame::LoadUI()
{
    SetMainPath(TAppPath::ProgramFolder());
    const IArchivePtr& skin = FUIArchive;
    LoadPicture_UI(Rectangle_TabMyCourse, QStringLiteral("png\\study\\home\\MyCourseDown.png"), skin);
    LoadPicture_UI(Rectangle_QueryIcon, QStringLiteral("png\\QueryIcon.png"), skin);
    LoadPicture_UI(Rectangle_NotingUsuallyBook, QStringLiteral("png\\study\\home\\NotingUsuallyBook.png"), skin);
    // Tag and picture go together: 1 with the "Down" picture, 0 with the "Up" one. A change to the
    // starting tab has to change both.
    Rectangle_TabMyCourse->setProperty("tag", 1); // the selected tab
    Rectangle_TabMaterials->setProperty("tag", 0);
    Rectangle_TabRecommand->setProperty("tag", 0);
    LoadPicture_UI(Rectangle_TabMaterials, QStringLiteral("png\\study\\home\\MaterialsUp.png"), skin);
    LoadPicture_UI(Rectangle_TabRecommand, QStringLiteral("png\\study\\home\\RecommendUp.png"), skin);
    LoadPicture_UI(Rectangle_Exp, QStringLiteral("png\\Exp.png"), skin);
    LoadPicture_UI(Rectangle_VocendoCoin, QStringLiteral("png\\VocendoCoin.png"), skin);
    LoadPicture_UI(Rectangle_MyBookFiveStar, QStringLiteral("png\\fiveStar.png"), skin);
    LoadPicture_UI(Rectangle_MaterialsFiveStar, QStringLiteral("png\\fiveStar.png"), skin);
    LoadPicture_UI(Rectangle_ReccommandStar, QStringLiteral("png\\fiveStar.png"), skin);
}

// ---- pages ------------------------------------------------------------------------------

int TStudyFrame::PageIndex() const
{
    return TabControl_Home->currentIndex();
}

void TStudyFrame::SetPageIndex(int Page)
{
    // The stack emits currentChanged only when the index really changes, so TabControl_HomeChange
    // does not run again for the page already shown. An index outside the stack's pages changes
    // nothing.
    TabControl_Home->setCurrentIndex(Page);
}

void TStudyFrame::ReturnedToPage(bool ToHome)
{
    // The page changes first, and its change handler runs inside this call; the mode pages are
    // freed only once the study page is out of sight.
    SetPageIndex(ToHome ? PageHome : PageBook);
    FreeModePages();
}

// ---- timers -----------------------------------------------------------------------------

void TStudyFrame::MakeTimers()
{
    // The timers are repeating, belong to the frame and are not started here. A job meant to run
    // once has to stop its own timer, as Timer_QueryAllBookTimer does.
    auto make = [this](const char* Name, int Ms) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QLatin1String(Name));
        timer->setInterval(Ms);
        return timer;
    };
    Timer_QueryAllBook = make("Timer_QueryAllBook", 400);
    Timer_PartContinue = make("Timer_PartContinue", 500);
    Timer_Remind = make("Timer_Remind", 500);
    connect(Timer_QueryAllBook, &QTimer::timeout, this, &TStudyFrame::Timer_QueryAllBookTimer);
}

void TStudyFrame::Timer_QueryAllBookTimer()
{
    // Once per start-up: the course lists, waited for with the interface running.
    Timer_QueryAllBook->stop();
    // The load waits with the event loop running, so the timer had to be stopped before this call.
    // Left on, it would fire again after 400 ms in the middle of the wait and begin a second load.
    FCore->Courses().LoadCourseList();
}

// ---- fonts ------------------------------------------------------------------------------

void TStudyFrame::UseFontFamily()
{
    // Under style sheets Qt passes no font from parent to child: each text gets the family.
    const QString family = ServiceFontFamily();
    // The search goes down through all levels but finds only widgets that exist now; labels and
    // buttons made later have to get the family themselves.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QPushButton*>(w))
            continue;
        // The widget's own font is copied and only its family replaced, so size and weight stay as
        // the page builders set them.
        QFont f = w->font();
        f.setFamily(family);
        w->setFont(f);
    }
}

// Called from the constructor only when GlobalUseDirect2D is false, and after the pages are built,
// because it works on their controls. A new text that comes out too large in that renderer belongs
// in the group of its size here.
void TStudyFrame::SetGdiFontSizes()
{
    // The plain renderer draws these texts larger; they get the sizes that fit.
    SetDesignFont(Button_ReccommandBook, 10);
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Title, Text1, Text_WordContinueTitle,
                                                      Label_FullBookFinishRate, Label_FullBookAverageScore, Label2,
                                                      Label_Remind})
        SetDesignFont(w, 12);
    SetDesignFont(Text_Description, 13);
    for (QWidget* w : std::initializer_list<QWidget*>{Text_MedalCount, Text_Exp, Text_VocendoCoin})
        SetDesignFont(w, 15);
    SetDesignFont(Text_DisplayTotalScore, 23);
}
