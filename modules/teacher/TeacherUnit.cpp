#include "TeacherUnit.h"

#include "ComboUnit.h"
#include "CurveUnit.h"
#include "MemberDetailsUnit.h"
#include "StudyGroupUnit.h"
#include "FrameKit.h"
#include "JclArchive.h"
#include "ExamResultUnit.h"
#include "JsonValues.h"
#include "MaterialDownloads.h"
#include "MenuItemUnit.h"
#include "PreviewDownloads.h"
#include "ProgramSettings.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "MainThreadHop.h"
#include "TeacherBooksUnit.h"
#include "TeacherConst.h"
#include "TeacherRequests.h"
#include "TeacherText.h"
#include "TeacherThreads.h"
#include "TeacherWidgetKit.h"
#include "tools.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int MenuWidth = 179;
// How long leaving waits for each list worker.
constexpr int WorkerStopMs = 2000;

const char* const FrameStyle = R"(
#Background { background: #FFFFFF; }
#Details { background: #FFFFFF; }
#FunctionBackground { background: #F6F6F6; border-right: 1px solid #E6E6E6; }
#FuncBackgroundShadow { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(0,0,0,26), stop:1 rgba(0,0,0,0)); }
#FunctionsVertScrollBox, #FunctionsContent { background: transparent; border: none; }
QPushButton[StyleLookup="ButtonCustomExpander1"] { text-align: left; padding-left: 10px; border: none;
    border-bottom: 1px solid #E2E2E2; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #EDEDED); }
QPushButton[StyleLookup="ButtonCustomExpander1"]:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
    stop:0 #F2F2F2, stop:1 #E4E4E4); }
QPushButton[StyleLookup="ButtonCustomExpanderArrowDown"], QPushButton[StyleLookup="ButtonCustomExpanderArrowLeft"] {
    text-align: left; padding-left: 10px; border: none;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB43C, stop:1 #FF9406); }
#DisableRect { background: rgba(0, 0, 0, 85); }
#MultiExamConfirmRect { background: rgba(0, 0, 0, 85); }
)";

// The menu's scroll bar: a thin grey handle that turns orange under the pointer.
const char* const MenuScrollStyle = R"(
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 3px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #FFA417; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

} // namespace

TTeacherFrame::TTeacherFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignFrame(this, DesignSize());
    setAttribute(Qt::WA_StyledBackground);
    // The check boxes, radio buttons and combo boxes of every page take their one look here.
    setStyleSheet(QLatin1String(FrameStyle) + ChoiceStyle());
    FCanClose = new TCloseFlag(this);
    TMaterialPorts Ports;
    Ports.Send = [this](const QString& Request) { Send(Request); };
    Ports.ShowMessage = [this](const QString& Text) { ShowText(Text); };
    Ports.DoJob = [this](const QString& Command) { DoJobs(Command); };
    Ports.Owner = this;
    Ports.Uid = [this] { return Uid(); };
    // Every address these kinds ask is for a download of this module, not a review's.
    Ports.Asking = [this](int) { DownFileType = NotReview; };
    Ports.SheetWanted = [this] { SendStudentAnswer(); };
    Ports.Repaint = [this] { StartRepaint(); };
    FDownloads = std::make_unique<TMaterialDownloads>(Ports);
    MakePreviewDownloads();
    BuildFrame();
    BuildMenu();
    // The lock is closed until the first class list has come.
    SetCanChange(false);
}

TTeacherFrame::~TTeacherFrame()
{
    // The chart may be without a parent (between the class page and the details dialog).
    delete CurvePanel.data();
    // The module's windows lie on the host's layout, not in this frame.
    delete HomeworkReviewPanel.data();
    delete HomeworkSelectPanel.data();
    StopListWorkers();
    FDownloads->ClearLists();
    if (FServices.SoundEngine) {
        FServices.SoundEngine->SetSndStopProc({});
        FServices.SoundEngine->StopSound();
    }
}

void TTeacherFrame::BuildFrame()
{
    const QRect whole(0, 0, DesignSize().width(), DesignSize().height());
    Background = MakePanel(QStringLiteral("Background"), this, whole);
    Background->setAttribute(Qt::WA_StyledBackground);
    Details = MakePanel(QStringLiteral("Details"), Background,
                        {MenuWidth, 0, whole.width() - MenuWidth, whole.height()});
    Details->setAttribute(Qt::WA_StyledBackground);
    SetFillsChildren(Details);
    Functions = MakePanel(QStringLiteral("Functions"), Background, {0, 0, MenuWidth, whole.height()});
    FunctionBackground = MakePanel(QStringLiteral("FunctionBackground"), Functions, {0, 0, MenuWidth, whole.height()});
    FunctionBackground->setAttribute(Qt::WA_StyledBackground);
    FunctionsVertScrollBox = new QScrollArea(Functions);
    FunctionsVertScrollBox->setObjectName(QStringLiteral("FunctionsVertScrollBox"));
    FunctionsVertScrollBox->setFrameShape(QFrame::NoFrame);
    FunctionsVertScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FunctionsVertScrollBox->viewport()->setAutoFillBackground(false);
    FunctionsVertScrollBox->verticalScrollBar()->setStyleSheet(QLatin1String(MenuScrollStyle));
    SetDesignRect(FunctionsVertScrollBox, {0, 0, MenuWidth, whole.height()});
    FunctionsContent = new QWidget;
    FunctionsContent->setObjectName(QStringLiteral("FunctionsContent"));
    FunctionsVertScrollBox->setWidget(FunctionsContent);
    SetDesignRect(FunctionsContent, {0, 0, MenuWidth - 7, whole.height()});
    // The menu's shadow falls on the detail area.
    FuncBackgroundShadow = MakePanel(QStringLiteral("FuncBackgroundShadow"), Background, {MenuWidth, 0, 8, whole.height()});
    FuncBackgroundShadow->setAttribute(Qt::WA_StyledBackground);
    FuncBackgroundShadow->setAttribute(Qt::WA_TransparentForMouseEvents);

    MultiExamConfirmRect = MakePanel(QStringLiteral("MultiExamConfirmRect"), this, whole);
    MultiExamConfirmRect->setAttribute(Qt::WA_StyledBackground);
    MultiExamConfirmRect->hide();

    // The busy cover takes every click meant for the frame below it.
    DisableRect = MakePanel(QStringLiteral("DisableRect"), this, whole);
    DisableRect->setAttribute(Qt::WA_StyledBackground);
    WaitAni = new TWaitAni(DisableRect);
    WaitAni->setObjectName(QStringLiteral("WaitAni"));
    // Over the middle of the page area, where the page's content is.
    constexpr int waitSide = 72;
    SetDesignRect(WaitAni, {MenuWidth + (whole.width() - MenuWidth - waitSide) / 2, (whole.height() - waitSide) / 2,
                            waitSide, waitSide});

    auto timer = [this](const char* Name) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(Name));
        t->setInterval(100);
        t->setSingleShot(true);
        return t;
    };
    RepainTimer = timer("RepainTimer");
    ExitTimer = timer("ExitTimer");
    RecVolTimer = timer("RecVolTimer");
    connect(RepainTimer, &QTimer::timeout, this, &TTeacherFrame::RepainTimerTimer);
    connect(ExitTimer, &QTimer::timeout, this, &TTeacherFrame::ExitTimerTimer);
    VoicePauseTimer = timer("VoicePauseTimer");
    PlayStopTimer = timer("PlayStopTimer");
    connect(VoicePauseTimer, &QTimer::timeout, this, &TTeacherFrame::PlayStop);
    connect(PlayStopTimer, &QTimer::timeout, this, &TTeacherFrame::PlayStopTimerTimer);

    CheckHomeworkThread = new TListWorker(QStringLiteral("CheckHomeworkThread"), this);
    CheckExamThread = new TListWorker(QStringLiteral("CheckExamThread"), this);
    ShowExamTimeLineThread = new TListWorker(QStringLiteral("ShowExamTimeLineThread"), this);
    ShowHomeworkThread = new TListWorker(QStringLiteral("ShowHomeworkThread"), this);
    ShowExamPaperThread = new TListWorker(QStringLiteral("ShowExamPaperThread"), this);
    ShowHearPaperThread = new TListWorker(QStringLiteral("ShowHearPaperThread"), this);
}

void TTeacherFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
    FServices = Services;
    const bool all = Changed == TFrameService::All;
    if (Changed == TFrameService::Archive || (all && Services.Archive))
        LoadUI();
    // The first user record starts the screen; a later one (the card read again) only
    // replaces the kept record.
    if ((Changed == TFrameService::UserInfos || Changed == TFrameService::LoginInfos || all) && !FStarted &&
        Services.UserInfos && Services.LoginInfos)
        SetUserInfos();
}

void TTeacherFrame::LoadUI()
{
    if (FServices.SoundEngine) {
        FServices.SoundEngine->SetSndStopProc({});
        FServices.SoundEngine->StopSound();
    }
    FSelection.Clear();
    auto archive = std::make_shared<TJclArchive>();
    // The password stays in the settings and in this object; it is never written out.
    archive->SetPassword(TProgramSettings::Load().PackagePassword());
    decompress = archive;
    MultiExamConfirmRect->hide();
    LastShowedFrame = nullptr;
    LastChangedAni = nullptr;
    LastChangedLabel = nullptr;
    LastChangedImg = nullptr;
    LoadMenuPictures();
    LoadCheckPictures();
    WaitAni->SetPicture(TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\spinner.png")));
}

void TTeacherFrame::SetUserInfos()
{
    FStarted = true;
    bFirstEntering = true;
    ClassMemberInfosList.Clear();
    PublishMemberCache();
    CurClassInfo.ClassID = ClassMarker::None;
    SendTeacherClassesFullInfo();
}

qint64 TTeacherFrame::Uid() const
{
    return FServices.LoginInfos ? FServices.LoginInfos->GetUID() : 0;
}

void TTeacherFrame::Send(const QString& Request)
{
    FServices.SendMsg(Request);
}

void TTeacherFrame::DoJobs(const QString& Command)
{
    FServices.DoJob(Command);
}

void TTeacherFrame::ShowText(const QString& Text)
{
    if (FServices.Msg) {
        FServices.Msg->ShowMessage(Text);
        CoverAgain();
    } else {
        procSaveLog(QStringLiteral("info:TTeacherFrame message: ") + Text);
    }
}

bool TTeacherFrame::ModuleWindowOpen() const
{
    return HomeworkReviewPanel || (HomeworkSelectPanel && !HomeworkSelectPanel->isHidden());
}

void TTeacherFrame::CoverAgain()
{
    if (ModuleWindowOpen())
        DoJobs(QStringLiteral("show module"));
}

bool TTeacherFrame::Refused(int ReplyCode, const QJsonObject& Reply)
{
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (!refusal.Refused())
        return false;
    ShowText(RefusalText(ReplyCode, refusal.Text));
    return true;
}

void TTeacherFrame::SetCanChange(bool Value)
{
    FCanChange = Value;
    DisableRect->setVisible(!Value);
    WaitAni->setVisible(!Value);
    WaitAni->SetRunning(!Value);
    if (!Value)
        DisableRect->raise();
}

void TTeacherFrame::SetCanClose(bool Value)
{
    FCanClose->Set(Value);
}

bool TTeacherFrame::GetCanClose() const
{
    return FCanClose->Get();
}

void TTeacherFrame::StartRepaint()
{
    RepainTimer->start();
}

void TTeacherFrame::RepainTimerTimer()
{
    RepainTimer->stop();
    DoJobs(RepaintRequest());
}

void TTeacherFrame::ExitTimerTimer()
{
    ExitTimer->stop();
    QJsonObject command;
    ReadServerMessage(ExitJson, &command);
    ExitJson.clear();
    DoJobs(LeaveAnswer(JsonInt(command, TeacherKey::DstMod, 0)));
}

void TTeacherFrame::StopListWorkers()
{
    for (TListWorker* worker : {CheckHomeworkThread, CheckExamThread, ShowExamTimeLineThread, ShowHomeworkThread,
                                ShowExamPaperThread, ShowHearPaperThread})
        if (worker->Running())
            worker->Stop(WorkerStopMs);
}

void TTeacherFrame::ReleaseAll()
{
    FReleased = true;
    StopListWorkers();
    ReviewClose();
    RepainTimer->stop();
    // The result views and the scoring panel close first: they read the lists below.
    ScoringClose();
    ReleaseExamPages();
    ClearResultPanel();
    delete ExamResultPanel.data();
    ClassExamResultList.clear();
    CheckPaperInfos.clear();
    // The homework pages: a playback stops, the chooser goes, the rows go with their pages below.
    PlayStop();
    FreeSelectPanel();
    HomeworkClassList.clear();
    OldHomeworkList.clear();
    HomeworkResultList.clear();
    DelayHomeworkList.clear();
    ReleaseNoticePages();
    HomeworkResultInfoList.clear();
    OldHomeworkInfoList.clear();
    // The score pages' rows go with their pages below.
    StudyCountList.clear();
    StudyCountInfoList.clear();
    ScoreResultList.clear();
    FDetailExport = {};
    // The timeline's controls go with the check page below.
    TimeList.clear();
    TimeSpot.clear();
    TimeLabel.clear();
    // The class page's dialogs and lists, the group and representative pages' lists; the
    // pages and their rows go with the pages below, the chart stays for the next showing.
    if (CurvePanel)
        CurvePanel->PlaceOn(nullptr, {});
    // The selection panel sits on the cover while open: it goes with its page.
    if (StudyGroupPanel)
        StudyGroupPanel->SelectMember->setParent(StudyGroupPanel);
    FLoadingGroupMembers = false;
    delete MemberDetailsPanel.data();
    delete EditGroupMemberFrame.data();
    GroupMemberList.clear();
    ClassTop10List.clear();
    ClassTop10InfoList.clear();
    StudentDetailsList.clear();
    StudentDetailStudyList.clear();
    StudentsShowList.clear();
    StudentsSearchedList.clear();
    SelectedStudentID.clear();
    ApplyStudentList.clear();
    ApplyStudentInfoList.clear();
    SelectedApplyStudent.Clear();
    ApplyRun.Stop();
    AskDeputyList.clear();
    AskDeputyInfoList.clear();
    SelectedAskList.Clear();
    // The marker lives on: it is the menu's, not an entry's.
    NoticePath->hide();
    NoticePath->setParent(FunctionsContent);
    ChangeLastObj();
    LastChangedAni = nullptr;
    LastChangedLabel = nullptr;
    LastChangedImg = nullptr;
    LastShowedFrame = nullptr;
    FSelection.Clear();
    FMemberRequests.Clear();
    ClassMemberInfosList.Clear();
    PublishMemberCache();
    ClassList.clear();
    for (TMenuItemFrame* item : ClassMenuList)
        delete item;
    ClassMenuList.clear();
    delete MyComboBox;
    for (const QPointer<QWidget>& page : std::as_const(FPages))
        delete page.data();
    FPages.clear();
    CurClassIndex = -1;
    CurClassInfo = TClassInfo();
    CurClassInfo.ClassID = ClassMarker::None;
}

void TTeacherFrame::PublishMemberCache()
{
    // What the cache holds, readable from outside the library (class id -> members).
    QVariantMap counts;
    for (const qint64 id : ClassMemberInfosList.ClassIds())
        counts.insert(QString::number(id), int(ClassMemberInfosList.Members(id)->size()));
    setProperty("CachedMembers", counts);
}

TNotifyEvent TTeacherFrame::PlaybackEnded(std::function<void()> Fn)
{
    return HopToMainThread(this, std::move(Fn));
}
