// The exam frame's construction and teardown, its services, its screens, the clearing of
// what a paper left behind, and the answer to the host's close and switch commands.

#include "ExamUnit.h"

#include "AgainJudgeUnit.h"
#include "AppPath.h"
#include "ExamScoreQueryUnit.h"
#include "ExamStyle.h"
#include "FrameKit.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <exception>

namespace {

const QString OfficialLeaveRefusal = QStringLiteral("正式考试，不允许离开，请先完成考试");
const QString PaperFailText = QStringLiteral("获取考试信息失败，程序将回到上一级目录");

// The paper wait of the welcome page: 100 looks, 100 ms apart.
constexpr int PaperWaitSteps = 100;
constexpr unsigned PaperWaitStepMs = 100;

QString CommandText(int ApiCode)
{
    return QStringLiteral("{\"apiCode\":%1}").arg(ApiCode);
}

} // namespace

TExamFrame::TExamFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignFrame(this, {FrameWidth, FrameHeight});
    // No style sheet on the frame itself: a sheet reaches every widget below it, and the
    // hundreds of tiles of a long list build several times faster without one. Each screen
    // takes the sheet on its own panels (ExamUnitPages.cpp).
    FillBackground(this);
    FClicks = new TFrameClicks(this);

    BuildHomePage();
    BuildExamPanel();
    BuildScorePage();
    MakeTimers();
    MakeSteps();
    UseFontFamily();
    SetRenderFontSizes();
    WireHome();
    WireHall();
    WireRunPages();

    // The class scope is the chosen area of every bar at the start.
    for (TExamClassify kind : AllKinds)
        SetTag(CornerButton_Area[kind][asClass], 1);
    FState.WorkState = wsIdle;
    FState.bFirstQuery = true;
    FState.MainPath = TAppPath::ProgramFolder();
    DisplayCountDown(false);
    SetExamPanel(epHome);

    MakeTransfers();
    AddRows();
}

TExamFrame::~TExamFrame()
{
    // No timer may tick, and no pointer or scroll bar reach a handler, while the frame's
    // members are gone and its controls are still being freed.
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    delete FClicks;
    FClicks = nullptr;
    for (auto& boxes : VertScrollBox_List)
        for (QScrollArea* box : boxes)
            box->verticalScrollBar()->disconnect(this);
    for (QScrollArea* box : {VertScrollBox_PartPreView, VertScrollBox_Part2Question, VertScrollBox_Part5Question})
        box->verticalScrollBar()->disconnect(this);
    WelcomeAni.reset();
    ReadAni.reset();
    RecordAni.reset();
    ScoreAni.reset();
    ExpAni.reset();
    CoinAni.reset();
    MedalAni.reset();
    delete Label_IncreaseScrollBoxHeight.data();
    // The re-judging dialog sits on the host's layout, not on the frame.
    delete AgainJudgeFrame.data();
    delete FExamScoreQueryFrame.data();
    ClearPartDescriptionList();
    ClearStandardDisplayList();
    ClearSyncTrainingTitles();
    ClearQuestionPreview();
    ClearQuestionResult();
    ClearListenContent();
    ClearConnectionLineContent();
    ClearSortContent();
    ClearFillBlankContent();
    ClearReadUnderstand();
    ClearExamPart6();
    // The tiles go with their list boxes; the entries they point at go with the state.
    for (auto& official : FTiles)
        for (auto& tiles : official)
            tiles.clear();
    FState.SelectedExamPaper = nullptr;
    // What the sound engine still holds of this frame is let go.
    if (FSoundEngine)
        FSoundEngine->SetSndStopProc({});
}

// ---- services ---------------------------------------------------------------------------

void TExamFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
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
    if (all || Changed == TFrameService::FatherLayout)
        SetFather(Services.FatherLayout);
    // The transfers take the message service and the clock as they are now.
    if (all || Changed == TFrameService::Msg)
        MakeTransfers();
    // The skin archive, once given, brings the frame's pictures (the sound engine is set
    // first: LoadUI clears its callback).
    if (Changed == TFrameService::Archive || (all && Services.Archive)) {
        SetUIArchive(Services.Archive);
        LoadUI();
    }
    // The user record starts the home page. A failure in the start-up leaves the frame on
    // its empty home page; it never reaches the host.
    if (Changed == TFrameService::UserInfos || (all && Services.UserInfos)) {
        try {
            SetUserInfos(Services.UserInfos);
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:TExamMod SetUserInfos:") + QString::fromLocal8Bit(e.what()));
        } catch (...) {
            procSaveLog(QStringLiteral("error:TExamMod SetUserInfos failed"));
        }
    }
}

void TExamFrame::SetSendInfo(const TGetStrProc& Proc)
{
    FPorts.SendMsg = Proc ? Proc : TGetStrProc([](const QString&) {});
}

void TExamFrame::SetDoJobs(const TGetStrProc& Proc)
{
    FPorts.DoJob = Proc ? Proc : TGetStrProc([](const QString&) {});
}

void TExamFrame::SetCustomMsg(const ICustomMessagePtr& Msg)
{
    FCustomMsg = Msg;
    FPorts.Msg = Msg;
}

void TExamFrame::SetCustomHint(const ICustomHintPtr& Hint)
{
    FCustomHint = Hint;
    FPorts.Hint = Hint;
}

void TExamFrame::SetSoundEngine(const ISoundEnginePtr& Engine)
{
    FSoundEngine = Engine;
    FPorts.Sound = Engine;
}

void TExamFrame::SetGradeEngine(const IAudioEnginePtr& Engine)
{
    FGradeEngine = Engine;
    FPorts.Grade = Engine;
}

void TExamFrame::SetLoginInfos(const ILoginInfoPtr& Infos)
{
    FLoginInfos = Infos;
    FPorts.Login = Infos;
}

void TExamFrame::SetFather(QWidget* Layout)
{
    FFather = Layout;
    FPorts.Father = Layout;
}

void TExamFrame::SetUIArchive(const IArchivePtr& Archive)
{
    FUIArchive = Archive;
    FPorts.Skin = Archive;
    FSkinPictures.clear();
}

void TExamFrame::SetUserInfos(const IUserInfoPtr& User)
{
    FUserInfos = User;
    FPorts.User = User;
    SendMainUpdated();
    // A visit starts once: a record given again (the host's first user card arriving while
    // the module is shown) must not send the first list request a second time and switch
    // the student's page back to the first kind.
    if (!FUserStarted && User) {
        FUserStarted = true;
        Timer_AssignmentSkip->start();
    }
}

void TExamFrame::SendMainUpdated()
{
    FPorts.DoJob(CommandText(ExamApi::RepaintMain));
}

void TExamFrame::MakeTransfers()
{
    TExamTransferPorts ports;
    // The channels and the user are looked up when used, so a later service reaches them.
    ports.SendMsg = [this](const QString& Text) { FPorts.SendMsg(Text); };
    ports.DoJob = [this](const QString& Text) { FPorts.DoJob(Text); };
    ports.Transfers = [this](QWidget* Owner) { return FPorts.Transfers(Owner); };
    ports.Clock = FPorts.Waiter->SharedClock();
    ports.Msg = FPorts.Msg;
    ports.Uid = [this] { return FPorts.Uid(); };
    ports.Owner = this;
    TExamTransferEvents events;
    events.SpokenReady = [this] { TimerStartSpokenExam->start(); };
    events.ListenReady = [this] {
        if (FListenRunner) {
            FListenRunner();
            return;
        }
        // The old-format paper's audio is all there: its page, then the start countdown.
        SetExamingPanel(eipListen);
        DisplayListenContent();
        FState.ListenStartDownCount = 0;
        Timer_StartListenExam->start();
    };
    events.BackHome = [this] { SetExamPanel(epHome); };
    // The reply handler that runs a transfer holds the busy mark itself (Msg_DownloadUrl).
    events.SetWorkState = [](int) {};
    events.Stopped = [this] { return FState.bStop; };
    FTransfers = std::make_unique<TExamTransfers>(FDispatch, std::move(ports), std::move(events));
}

QPixmap TExamFrame::SkinPicture(const QString& Entry)
{
    // Each entry is read out of the archive once per frame: a list of hundreds of tiles
    // shows a handful of pictures.
    const auto it = FSkinPictures.constFind(Entry);
    if (it != FSkinPictures.constEnd())
        return *it;
    QPixmap picture;
    if (FUIArchive) {
        try {
            const std::unique_ptr<QBuffer> stream = FUIArchive->ExtractFileToStream(Entry);
            if (stream)
                picture.loadFromData(stream->data());
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:TExamFrame skin picture ") + Entry + QLatin1Char(':') +
                        QString::fromLocal8Bit(e.what()));
        }
    }
    if (picture.isNull())
        procSaveLog(QStringLiteral("error:TExamFrame no skin picture ") + Entry);
    FSkinPictures.insert(Entry, picture);
    return picture;
}

void TExamFrame::LoadUI()
{
    if (FSoundEngine)
        FSoundEngine->SetSndStopProc({});
    const QList<QPair<QWidget*, QString>> pictures = {
        {Rectangle_RecordImage, QStringLiteral("png\\Recording.png")},
        {Rectangle_QueryIcon, QStringLiteral("png\\QueryIcon.png")},
        {Rectangle_SimulateFiveStar, QStringLiteral("png\\fiveStar.png")},
        {Rectangle_OfficialFiveStar, QStringLiteral("png\\fiveStar.png")},
        {Rectangle_ExamBackground, QStringLiteral("png\\exam\\ExamWelcomeBack.png")},
        {Rectangle_ExamOfficialBackground, QStringLiteral("png\\exam\\ExamWelcomeOfficialBack.png")},
        {Rectangle_ExamListenResultBackLevel2, QStringLiteral("png\\exam\\ListenResultBackground.png")},
    };
    for (const auto& [target, entry] : pictures)
        ::SetFillBitmap(target, SkinPicture(entry));
}

// ---- screens ----------------------------------------------------------------------------

void TExamFrame::StopWelcomeAni()
{
    if (WelcomeAni)
        WelcomeAni->StopAni(faLast);
}

void TExamFrame::FreeRunAnimations()
{
    ReadAni.reset();
    RecordAni.reset();
    ScoreAni.reset();
}

void TExamFrame::SetExamPanel(TExamPanel Panel)
{
    StopWelcomeAni();
    FreeRunAnimations();
    FExamPanel = Panel;
    switch (Panel) {
    case epHome:
        Panel_Home->show();
        Panel_Exam->hide();
        Rectangle_DisplayScore->hide();
        VertScrollBox_DisplayScore->hide();
        return;
    case epScore:
        FState.isAssignmentSkip = false;
        Text_DisplayTotalScore->clear();
        Text_Exp->clear();
        Text_VocendoCoin->clear();
        Rectangle_DisplayScore->show();
        Rectangle_DisplayScore->raise();
        VertScrollBox_DisplayScore->show();
        VertScrollBox_DisplayScore->raise();
        Panel_Exam->hide();
        Panel_Home->hide();
        Layout_Button->hide(); // until the spoken runner shows it
        return;
    case epExam:
        break;
    }
    TExamBusy busy(FState);
    FState.isAssignmentSkip = false;
    CornerButton_ExamStart->hide();
    // The welcome page is up before the paper is asked for, so a reply handled at once
    // still finds it (and its outline is not cleared after it was built).
    Rectangle_ExamListenResultBackLevel1->hide();
    Panel_Exam->show();
    Panel_Home->hide();
    Rectangle_DisplayScore->hide();
    VertScrollBox_DisplayScore->hide();
    SetExamingPanel(eipWelcome);
    QuerySingleExamInfo();
    // The paper reply shows the start button; the wait ends on it or on a stop.
    const bool arrived = FPorts.Waiter->WaitSteps(
        PaperWaitSteps, PaperWaitStepMs, [this] { return !CornerButton_ExamStart->isHidden(); }, &FState.bStop);
    if (!FState.bStop && !arrived) {
        FPorts.ShowMessage(PaperFailText);
        SetExamPanel(epHome);
    }
}

void TExamFrame::SetExamingPanel(TExamingPanel Panel)
{
    StopWelcomeAni();
    FreeRunAnimations();
    ClearPartDescriptionList();
    VertScrollBox_Part2Question->hide();
    VertScrollBox_Part5Question->hide();
    ClearPartType0Description();
    Text_PartPrompt->clear();
    ClearQuestionPreview();
    VertScrollBox_PartPreView->hide();
    for (QLabel* text : {Text_PartDescription, Text_PartPrompt}) {
        QFont f = text->font();
        f.setFamily(ServiceFontFamily());
        text->setFont(f);
    }
    FExamingPanel = Panel;
    // The listening page's "笔试题" sign stands where the part title begins.
    SetDesignRect(Text_PartTitle, Panel == eipListen ? QRect(104, 10, 680, 34) : QRect(24, 10, 760, 34));
    const bool partPanel = Panel >= eipPart1 && Panel <= eipPart5;
    DisplayExamEndButton(partPanel);
    for (int i = 0; i < 5; ++i)
        Rectangle_ExamPart[i]->setVisible(partPanel && Panel == eipPart1 + i);
    Rectangle_ExamWelcome->setVisible(Panel == eipWelcome);
    Rectangle_ExamListen->setVisible(Panel == eipListen);
    switch (Panel) {
    case eipWelcome:
        ClearSyncTrainingTitles();
        Text_PartCountdown->lower();
        Text_PartCountdown->hide();
        Rectangle_ExamWelcome->raise();
        if (FState.IsAllowWelcomeAni)
            PlayWelcomeAni(Rectangle_WelcomeAnimationBack);
        return;
    case eipPart1:
    case eipPart2:
    case eipPart3:
    case eipPart4:
    case eipPart5:
        Text_PartCountdown->raise();
        if (Panel == eipPart1) {
            QFont f = Memo_Part1Content->font();
            f.setFamily(ServiceFontFamily());
            Memo_Part1Content->setFont(f);
            SetDesignFont(Memo_Part1Content, 16);
        } else if (Panel == eipPart2) {
            for (QLabel* text : {Text_Part2Question, Text_PartAnswer[0], Text_PartAnswer[1], Text_PartAnswer[2],
                                 Text_PartAnswer[3], Text_PartAnswer[4]}) {
                QFont f = text->font();
                f.setFamily(ServiceFontFamily());
                text->setFont(f);
            }
        } else if (Panel == eipPart4 || Panel == eipPart5) {
            QLabel* title = Panel == eipPart4 ? Text_Part4Title : Text_Part5Title;
            QFont f = title->font();
            f.setFamily(ServiceFontFamily());
            title->setFont(f);
        }
        return;
    case eipListen:
        if (GetFillBitmap(Rectangle_ListenScoreBack_AllDisplay).isNull())
            ::SetFillBitmap(Rectangle_ListenScoreBack_AllDisplay, SkinPicture(QStringLiteral("png\\exam\\ListenScoreBack.png")));
        Text_ListenStartDownCount->clear();
        Label_ListenDescription->clear();
        Text_PartCountdown->hide();
        Rectangle_ExamListen->raise();
        // The answer countdown, the notice and the mock exam's buttons stand on the page:
        // under it they would show through it and take no click.
        for (QWidget* w : std::initializer_list<QWidget*>{Text_PartCountdown, Label_ExamNotice, CornerButton_ExamEnd,
                                                          CornerButton_ExamNextPart, CornerButton_ExamNextStep})
            w->raise();
        ClearListenContent();
        ClearConnectionLineContent();
        ClearSortContent();
        ClearFillBlankContent();
        ClearReadUnderstand();
        ClearExamPart6();
        VertScrollBox_Listen->verticalScrollBar()->setValue(0);
        return;
    }
}

void TExamFrame::DisplayCountDown(bool Show)
{
    if (Show) {
        Text_PartCountdown->show();
        return;
    }
    Label_ExamNotice->clear();
    Text_PartCountdown->clear();
    Text_PartCountdown->hide();
}

void TExamFrame::DisplayExamEndButton(bool Show)
{
    // An official exam never shows them.
    const bool official = FState.SelectedExamPaper && FState.SelectedExamPaper->GetexamType() == QLatin1String("O");
    const bool visible = Show && !official;
    for (QPushButton* b : {CornerButton_ExamEnd, CornerButton_ExamNextPart, CornerButton_ExamNextStep})
        b->setVisible(visible);
}

// ---- clearing ---------------------------------------------------------------------------

namespace {

void FreeWidgets(std::vector<QPointer<QWidget>>& Widgets)
{
    for (const QPointer<QWidget>& w : Widgets)
        delete w.data();
    Widgets.clear();
}

} // namespace

void TExamFrame::ClearConnectionLineContent()
{
    FreeWidgets(FPageWidgets[pwConnectionLines]);
}

void TExamFrame::ClearSortContent()
{
    FreeWidgets(FPageWidgets[pwExamPartSorts]);
}

void TExamFrame::ClearFillBlankContent()
{
    FreeWidgets(FPageWidgets[pwExamPartFillBlanks]);
}

void TExamFrame::ClearExamPart6()
{
    FreeWidgets(FPageWidgets[pwExamPart6s]);
}

void TExamFrame::ClearReadUnderstand()
{
    FreeWidgets(FPageWidgets[pwFrameReadUnderstand]);
}

void TExamFrame::ClearPartDescriptionList()
{
    FreeWidgets(FPageWidgets[pwPartDescriptionList]);
}

void TExamFrame::ClearStandardDisplayList()
{
    FreeWidgets(FPageWidgets[pwStandardDisplayList]);
}

void TExamFrame::ClearSyncTrainingTitles()
{
    FreeWidgets(FPageWidgets[pwSyncTrainingTitles]);
    SetScrollContentHeight(VertScrollBox_Title, 0);
}

void TExamFrame::ClearQuestionPreview()
{
    FreeWidgets(FPageWidgets[pwQuestionContentPreview]);
    FreeWidgets(FPageWidgets[pwQuestionPicturePreview]);
}

void TExamFrame::ClearQuestionResult()
{
    FreeWidgets(FPageWidgets[pwPart5QuestionResults]);
    FreeWidgets(FPageWidgets[pwPart5QuestionPictures]);
    FreeWidgets(FPageWidgets[pwPart5QuestionEdit]);
}

void TExamFrame::ClearListenContent()
{
    FDisplayListen.clear();
    FreeWidgets(FPageWidgets[pwDisplayListen]);
}

void TExamFrame::ClearPartType0Description()
{
    Text_PartDescription->clear();
    VertScrollBox_PartPreView->hide();
}

void TExamFrame::ClearQuestion()
{
    // Fixed heights again: the next question sizes them to its text.
    Text_Part2Question->clear();
    QRect r = DesignRect(Text_Part2Question);
    r.setHeight(50);
    SetDesignRect(Text_Part2Question, r);
    for (QLabel* answer : Text_PartAnswer) {
        answer->clear();
        QRect a = DesignRect(answer);
        a.setHeight(37);
        SetDesignRect(answer, a);
    }
}

// ---- the dispatcher and the handshake -----------------------------------------------------

void TExamFrame::GetMsg(const QString& Msg)
{
    FDispatch.GetMsg(Msg);
}

void TExamFrame::AskLeave(const QString& ExitMode, bool SessionEnded)
{
    // During an official exam the program neither closes nor switches: no answer goes out.
    // Once the session has ended the exam cannot be handed in any more: the page goes as
    // from a mock exam, and the official exam, of which nothing was stored, can be sat
    // after the next login.
    if (FState.isInTheExam && IsOfficialType(FState.SelectedExamType) && !SessionEnded) {
        FPorts.ShowMessage(OfficialLeaveRefusal);
        return;
    }
    FState.ExitMode = ExitMode;
    FState.bStop = true; // every running step ends, every wait returns
    if (FSoundEngine) {
        FSoundEngine->StopRecord();
        FSoundEngine->StopSound();
    }
    Timer_Close->start();
}

void TExamFrame::Timer_CloseTimer()
{
    if (FState.WorkState != wsIdle)
        return; // a handler is still on its way out; asked again at the next tick
    Timer_Close->stop();
    const bool close = FState.ExitMode == QLatin1String("close");
    FPorts.DoJob(CommandText(close ? ExamApi::ExitReady : ExamApi::SwitchReady));
}
