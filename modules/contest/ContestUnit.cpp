/*
 * Runs the contest screen: it builds the home, welcome, race and score panels, sends requests and
 * routes the replies. GetMsg parses a message and Dispatch passes it by its code to a reply method
 * or to the run object FRun. Tiles are made by two builders that call back through ports set in
 * the constructor. For a badge not on disk a port asks for an address, DownloadUrlReply fetches
 * the file and then tells the builder to go on. CurDownloadStep and CurDownIndex say what the next
 * address is for, and FExit holds the state shared by the panels and by leaving.
 */
#include "ContestUnit.h"

#include "BusyOverlay.h"
#include "ContestItems.h"
#include "ContestMessages.h"
#include "ContestProtocol.h"
#include "ContestScoreQueryUnit.h"
#include "FrameKit.h"
#include "HttpTransForm.h"
#include "JsonValues.h"
#include "MainThreadHop.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <exception>

namespace {

// The panels and their parts, as the style sheet draws them.
const char* const FrameStyle = R"(
#HomeBackground, #WelcomeBackground { background: #FFFFFF; }
#Rectangle_ContestHome_Frame, #Rectangle_ContestQueryScore_Frame { background: #F6F6F6; border: 0px solid #FFA417;
    border-radius: 6px; }
#Rectangle_ContestHome_Frame[Hot="true"], #Rectangle_ContestQueryScore_Frame[Hot="true"] { border-width: 1.5px; }
QPushButton[Category="true"] { border: 1px solid #E0E0E0; border-radius: 4px; color: #000000;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #EDEDED); }
QPushButton[Category="true"]:checked { color: #FFFFFF; border-color: #FF941A;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB11A, stop:1 #FF941A); }
QPushButton[Corner="true"] { border: 1px solid #FFA417; border-radius: 12px; color: #FF8A12; background: #FFFFFF;
    text-align: left; padding-left: 4px; }
QPushButton[Corner="true"]:hover { background: #FFF3E0; }
#Label_ContestHomeQueryScore { color: #000000; background: transparent; }
#Label_ContestHomeQueryScore[Hot="true"] { color: #FFA417; }
#Rectangle_ContestingBackground, #Rectangle_PastBackground { background: rgba(0,0,0,128); }
QWidget[OverlayCard="true"] { background: #FFFFFF; border-radius: 6px; }
QLabel[OverlayTitle="true"] { background: #313031; color: #FFFFFF; border-top-left-radius: 6px;
    border-top-right-radius: 6px; padding-left: 14px; }
QLabel[ColumnTitle="true"] { color: #666666; background: #F3F3F3; }
QPushButton[Close="true"] { border: none; border-radius: 10px; color: #FFFFFF; background: #5A5A5A; font-weight: bold; }
QPushButton[Close="true"]:hover { background: #FF8A12; }
QScrollArea { background: transparent; border: none; }
QWidget[ListContent="true"] { background: transparent; }
#WelcomeCard { background: #FFFFFF; border: 1px solid #ECECEC; border-radius: 8px; }
QWidget[OrangeBar="true"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFB11A, stop:1 #FF941A); }
QLabel[WelcomeTitle="true"] { color: #888888; background: transparent; }
QLabel[WelcomeValue="true"] { color: #333333; background: transparent; }
#StartRace { border: none; border-radius: 15px; color: #FFFFFF;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB11A, stop:1 #FF7A00); }
#StartRace:hover { background: #FF7A00; }
#Button_Return { border: none; border-radius: 10px; color: #FFFFFF; background: #B0B0B0; font-weight: bold; }
#Button_Return:hover { background: #FF8A12; }
#Rectangle_Race { background: #FFFFFF; }
#Rectangle_DisplayScore { background: rgba(0,0,0,177); }
QPushButton[ScoreButton="true"] { border: none; border-radius: 16px; color: #FFFFFF; background: #FF941A; }
QPushButton[ScoreButton="true"]:disabled { background: #9A9A9A; }
#CornerButton_ExamEnd { border: none; border-radius: 16px; color: #FFFFFF; background: #FF941A; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 3px; min-height: 24px; }
QScrollBar::handle:vertical:hover { background: #FFA417; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

} // namespace

TContestFrame::TContestFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignFrame(this, {FrameWidth, FrameHeight});
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(FrameStyle));
    FClicks = new TFrameClicks(this);
    MakeTimers();
    BuildHomePanel();
    BuildWelcomePanel();
    BuildRacePanel();
    // Must follow BuildRacePanel, because the score panel is made as a child of Rectangle_Race.
    BuildScorePanel();
    MakeRun();

    TTileBuildPorts Grid;
    Grid.MakeTile = [this](int List, int Index) { MakeGridTile(List, Index); };
    // value() gives a default record for an index outside the list, whose empty BadgeFile counts
    // as not on disk.
    Grid.BadgeOnDisk = [this](int List, int Index) {
        const QString File = RaceInfoList(List).value(Index).BadgeFile;
        return !File.isEmpty() && QFileInfo::exists(File);
    };
    Grid.AskBadge = [this](int List, int Index) {
        const TRaceInfo Info = RaceInfoList(List).value(Index);
        // A badge whose name the key rule refuses is not fetched: the tile stays empty.
        if (Info.BadgeFile.isEmpty()) {
            FBuild.Downloaded();
            return;
        }
        // Cleared before the request so that a success left from an earlier download is not taken
        // for this one; DownloadFile sets it again.
        bDownLoadSuccess = false;
        // DownloadUrlReply turns the step back into the list with the reverse of this mapping. A
        // new list needs a change in both places.
        SendDownloadURL(Info.BadgeKey, List == RaceSchool ? SchoolBadge : List == RacePublic ? PublicBadge : NetBadge,
                        Index);
    };
    // The arguments are ignored: the badge belongs to the newest tile, so this relies on a tile's
    // badge being dealt with before the next tile is added to RaceList.
    Grid.ShowBadge = [this](int, int) {
        if (!RaceList.isEmpty())
            RaceList.last()->LoadBadge();
    };
    Grid.ArmWait = [this] { FBadgeWait->start(); };
    Grid.DisarmWait = [this] { FBadgeWait->stop(); };
    Grid.Finished = [this] {
        if (FSortAfterBuild) {
            SetGroupButton(FClassLevel);
            SortAllRace();
        }
        // A contest run started from a tile while the build went on keeps its state.
        if (FExit.WorkState == 1)
            FExit.WorkState = 2;
    };
    FBuild.SetPorts(Grid);

    TTileBuildPorts Joined;
    Joined.MakeTile = [this](int, int Index) { MakeJoinedTile(Index); };
    Joined.BadgeOnDisk = [this](int, int Index) {
        const QString File = JoinedRaceInfoList.value(Index).BadgeFile;
        return !File.isEmpty() && QFileInfo::exists(File);
    };
    Joined.AskBadge = [this](int, int Index) {
        const TRaceInfo Info = JoinedRaceInfoList.value(Index);
        if (Info.BadgeFile.isEmpty()) {
            FJoinedBuild.Downloaded();
            return;
        }
        // As with the grid, a success left from an earlier badge must not count for this one.
        bDownLoadSuccess = false;
        // The index sent is the tile's place in JoinedRaceList, not the record's place in the
        // page. If twelve tiles already stand and this is the thirteenth, 12 is sent even when
        // Index is 0, and DownloadUrlReply looks the tile up under that number.
        SendDownloadURL(Info.BadgeKey, JoinedBadge, JoinedRaceList.size() - 1);
    };
    Joined.ShowBadge = [this](int, int) {
        if (!JoinedRaceList.isEmpty())
            JoinedRaceList.last()->LoadBadge();
    };
    Joined.ArmWait = [this] { FJoinedBadgeWait->start(); };
    Joined.DisarmWait = [this] { FJoinedBadgeWait->stop(); };
    Joined.Finished = [this] {
        // The records of the finished page are no longer needed; the tiles made from them stay in
        // JoinedRaceList.
        JoinedRaceInfoList.clear();
        // The next page goes on where this one ended, never building a tile twice.
        if (!FJoinedPending.isEmpty() && !FExit.bStop) {
            // The waiting page is moved over and emptied before ShowJoinedRace starts, so if that
            // build finishes at once and comes back here, it does not find the same page again.
            JoinedRaceInfoList = FJoinedPending;
            FJoinedPending.clear();
            ShowJoinedRace(true);
        }
    };
    FJoinedBuild.SetPorts(Joined);

    // Comes last because it shows and hides widgets of all four panels and asks FBuild whether it
    // is running.
    SetContestPanel(cpHome);
}

TContestFrame::~TContestFrame()
{
    // The stop flag and the empty ports come first. The ports capture this and touch tiles, timers
    // and lists, so the builders must not call them while the screen is being taken down.
    FExit.bStop = true;
    FBuild.SetPorts({});
    FJoinedBuild.SetPorts({});
    FExit.DeleteNonBestRecording();
    // Recording is stopped here only if this screen's run is the one recording, since the sound
    // engine comes from the host and is not owned here.
    if (FServices.SoundEngine && FRun && FRun->Recording())
        FServices.SoundEngine->StopRecord();
    // The engine's end-of-playback notice must not outlive the screen.
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc({});
    FreeWelcomeAni();
    // A null ContestScoreQueryFrame means that the score query is not open, and delete then does
    // nothing. An open one hides its hint in its own destructor.
    delete ContestScoreQueryFrame.data();
}

void TContestFrame::MakeTimers()
{
    // Makes a timer as a child of the frame, so Qt deletes it with the frame. None is started
    // here; the third argument chooses between one shot and repeating.
    auto Timer = [this](const char* Name, int Ms, bool Single) {
        auto* T = new QTimer(this);
        T->setObjectName(QLatin1String(Name));
        T->setInterval(Ms);
        T->setSingleShot(Single);
        return T;
    };
    RepaintTimer = Timer("RepaintTimer", 100, true);
    // Repeats on purpose: its handler asks FExit every 100 ms until there is an answer, and then
    // stops it.
    Timer_Close = Timer("Timer_Close", 100, false);
    Timer_CountDown = Timer("Timer_CountDown", 1000, false);
    Timer_AutoShareAudio = Timer("Timer_AutoShareAudio", 1000, true);
    Timer_RecoverRankPlayButton = Timer("Timer_RecoverRankPlayButton", 8000, true);
    Timer_PastRaceTimeOut = Timer("Timer_PastRaceTimeOut", 8000, true);
    Timer_JoinedRaceTimeOut = Timer("Timer_JoinedRaceTimeOut", 8000, true);
    // A badge is waited for at most 10 s.
    FBadgeWait = Timer("BadgeWait", 10000, true);
    FJoinedBadgeWait = Timer("JoinedBadgeWait", 10000, true);
    connect(RepaintTimer, &QTimer::timeout, this, &TContestFrame::RepaintTimerTimer);
    connect(Timer_Close, &QTimer::timeout, this, &TContestFrame::Timer_CloseTimer);
    connect(Timer_RecoverRankPlayButton, &QTimer::timeout, this, &TContestFrame::Timer_RecoverRankPlayButtonTimer);
    connect(Timer_PastRaceTimeOut, &QTimer::timeout, this, &TContestFrame::Timer_PastRaceTimeOutTimer);
    connect(Timer_JoinedRaceTimeOut, &QTimer::timeout, this, &TContestFrame::Timer_JoinedRaceTimeOutTimer);
    // The timeout goes to the builder, which ArmWait and DisarmWait tie to this timer, so a badge
    // that does not arrive cannot hold up the list for good.
    connect(FBadgeWait, &QTimer::timeout, this, [this] { FBuild.WaitTimedOut(); });
    connect(FJoinedBadgeWait, &QTimer::timeout, this, [this] { FJoinedBuild.WaitTimedOut(); });
}

// ---- the race and score panels ------------------------------------------------------------

void TContestFrame::BuildRacePanel()
{
    Rectangle_Race = MakePanel(QStringLiteral("Rectangle_Race"), this, {2, 0, 1020, FrameHeight});
    Rectangle_Race->setAttribute(Qt::WA_StyledBackground);
    // The size is passed as 0 because SetFont sets family and size right afterwards. The other
    // texts of this panel and of the score panel are made the same way.
    Text_ContestTitle = MakeLabel(QStringLiteral("Text_ContestTitle"), QString(), Rectangle_Race, {61, 15, 692, 30}, 0,
                                  QStringLiteral("#333333"));
    SetFont(Text_ContestTitle, 16);
    VertScrollBox_ContestContent = new QScrollArea(Rectangle_Race);
    VertScrollBox_ContestContent->setObjectName(QStringLiteral("VertScrollBox_ContestContent"));
    VertScrollBox_ContestContent->setFrameShape(QFrame::NoFrame);
    VertScrollBox_ContestContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VertScrollBox_ContestContent->viewport()->setAutoFillBackground(false);
    SetDesignRect(VertScrollBox_ContestContent, {106, 75, 847, 450});
    // Has no parent yet; setWidget below hands it to the scroll area, which then owns it.
    Label_ContestContent = new QLabel;
    Label_ContestContent->setObjectName(QStringLiteral("Label_ContestContent"));
    Label_ContestContent->setWordWrap(true);
    Label_ContestContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_ContestContent->setStyleSheet(QStringLiteral("color: #000000; background: #FFFFFF;"));
    VertScrollBox_ContestContent->setWidget(Label_ContestContent);
    // A starting size. StartRaceClick sets the height again to fit the passage of the contest.
    SetDesignRect(Label_ContestContent, {0, 0, 810, 450});
    SetFont(Label_ContestContent, 14);
    Text_PartCountdown = MakeLabel(QStringLiteral("Text_PartCountdown"), QString(), Rectangle_Race, {852, 15, 60, 30}, 0,
                                   QStringLiteral("#FFA417"));
    Text_PartCountdown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetFont(Text_PartCountdown, 16);
    MakePicture(QStringLiteral("Rectangle_Clock"), Rectangle_Race, {916, 18, 24, 24})
        ->SetFillBitmap(ClockPicture(QColor(0xFF, 0xA4, 0x17)));
    Label_ContestNotice = MakeLabel(QStringLiteral("Label_ContestNotice"), QString(), Rectangle_Race, {596, 21, 250, 24}, 0,
                                    QStringLiteral("#FFA417"));
    Label_ContestNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetFont(Label_ContestNotice, 15);
    Rectangle_RecordAnimation = MakePicture(QStringLiteral("Rectangle_RecordAnimation"), Rectangle_Race, {446, 519, 132, 66});
    Rectangle_RecordAnimation->hide();
    CornerButton_ExamEnd = MakeButton(QStringLiteral("CornerButton_ExamEnd"), QStringLiteral("完成竞赛"), Rectangle_Race,
                                      {447, 586, 130, 32});
    SetFont(CornerButton_ExamEnd, 15);
}

void TContestFrame::BuildScorePanel()
{
    // As a child of Rectangle_Race it is visible only while the race page is. Its half-transparent
    // background lets that page show through.
    Rectangle_DisplayScore = MakePanel(QStringLiteral("Rectangle_DisplayScore"), Rectangle_Race, {0, 0, 1020, FrameHeight});
    Rectangle_DisplayScore->setAttribute(Qt::WA_StyledBackground);
    Rectangle_DisplayScoreBack = MakePicture(QStringLiteral("Rectangle_DisplayScoreBack"), Rectangle_DisplayScore,
                                             {121, 3, 781, 575});
    auto Label = [this](const char* Name, const QString& Text, const QRect& R, int Px, const char* Colour) {
        QLabel* L = MakeLabel(QLatin1String(Name), Text, Rectangle_DisplayScore, R, 0, QLatin1String(Colour));
        L->setAlignment(Qt::AlignCenter);
        SetFont(L, Px);
        return L;
    };
    // Labels that hold figures are kept in members, since SetContestPanel clears them before each
    // showing. The fixed titles need no member, apart from the rank title, which is hidden for
    // teachers.
    Label_ScoreNotice1 = Label("Label_ScoreNotice1", QString(), {300, 120, 420, 30}, 20, "#FFFFFF");
    Label_ScoreNotice2 = Label("Label_ScoreNotice2", QString(), {300, 152, 420, 44}, 32, "#FFFFFF");
    Label("Label_TotalScoreTitle", QStringLiteral("总分"), {300, 210, 140, 30}, 18, "#FFFFFF");
    Label_TotalScore = Label("Label_TotalScore", QString(), {300, 240, 140, 44}, 30, "#FFA417");
    Label("Label_ExpTitle", QStringLiteral("经验"), {440, 210, 140, 30}, 18, "#FFFFFF");
    Label_Exp = Label("Label_Exp", QString(), {440, 240, 140, 44}, 30, "#FFA417");
    Label("Label_VocendoCoinTitle", QStringLiteral("金币"), {580, 210, 140, 30}, 18, "#FFFFFF");
    Label_VocendoCoin = Label("Label_VocendoCoin", QString(), {580, 240, 140, 44}, 30, "#FFA417");
    Label_MaxRankingTitle = Label("Label_MaxRankingTitle", QStringLiteral("我的最高分排名"), {380, 300, 260, 30}, 18, "#FFFFFF");
    Label_MaxRanking = Label("Label_MaxRanking", QString(), {380, 330, 260, 44}, 30, "#FFA417");
    int X = 300;
    // The loop runs over the addresses of the members, so the same pointer receives the new button
    // and tells which name and text it gets.
    for (QPushButton** B : {&CornerButton_ReturnHome, &CornerButton_Again, &CornerButton_SharedAudio}) {
        const char* Name = B == &CornerButton_ReturnHome ? "CornerButton_ReturnHome"
                           : B == &CornerButton_Again    ? "CornerButton_Again"
                                                         : "CornerButton_SharedAudio";
        const char* Text = B == &CornerButton_ReturnHome ? "返回竞赛场" : B == &CornerButton_Again ? "再来一次" : "上传好声音";
        *B = MakeButton(QLatin1String(Name), QString::fromUtf8(Text), Rectangle_DisplayScore, {X, 470, 130, 32});
        (*B)->setProperty("ScoreButton", true);
        SetFont(*B, 15);
        // Steps of 150 with buttons 130 wide put them at 300, 450 and 600, with gaps of 20.
        X += 150;
    }
}

// ---- services ----------------------------------------------------------------------------

void TContestFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
    // Stored first, because Uid(), LoadUI and Send below read FServices. FRun is used without a
    // test, so it must have been made before the host hands over services.
    FServices = Services;
    FRun->SetEngines(Services.SoundEngine, Services.GradeEngine);
    FRun->SetUser(Uid());
    const bool All = Changed == TFrameService::All;
    // A change of the archive leads to a reload even if the archive is now null: SkinPicture then
    // returns null pictures and LoadUI leaves the old ones in place.
    if (Changed == TFrameService::Archive || (All && Services.Archive))
        LoadUI();
    // The first user record starts the module: the home panel and request 2009.
    if ((Changed == TFrameService::UserInfos || Changed == TFrameService::LoginInfos || All) && !FStarted &&
        Services.UserInfos && Services.LoginInfos) {
        // Needs both the user and the login record, so whichever arrives second starts the module.
        // The flag is set before sending and keeps later changes of service from asking for the
        // lists again.
        FStarted = true;
        SetContestPanel(cpHome);
        Send(ContestMessages::AvailableRaces(Uid(), Services.UserInfos->GetSchoolId()));
    }
}

// Returns a null picture if there is no archive, if the entry gives no stream or if its data
// cannot be decoded, so callers test isNull() instead of handling errors.
QPixmap TContestFrame::SkinPicture(const QString& Entry) const
{
    QPixmap Picture;
    if (!FServices.Archive)
        return Picture;
    const std::unique_ptr<QBuffer> Stream = FServices.Archive->ExtractFileToStream(Entry);
    if (Stream)
        Picture.loadFromData(Stream->data());
    return Picture;
}

void TContestFrame::SetFont(QWidget* Control, int Px)
{
    QFont F = Control->font();
    F.setFamily(ServiceFontFamily());
    Control->setFont(F);
    SetDesignFont(Control, Px);
}

void TContestFrame::LoadUI()
{
    // The end-of-playback notice is the welcome page's, from its first showing on.
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc({});
    // A picture that could not be read is skipped, so the target keeps what it showed before.
    auto Load = [this](TRectangle* Target, const char* Entry) {
        const QPixmap Picture = SkinPicture(QString::fromLatin1(Entry));
        if (!Picture.isNull())
            Target->SetFillBitmap(Picture);
    };
    Load(Rectangle_ContestHomeFiveStar, "png\\fiveStar.png");
    Load(Rectangle_ContestIcon, "png\\Contest\\ContestingIcon.png");
    Load(Rectangle_PastIcon, "png\\Contest\\PastContest.png");
    Load(Rectangle_QueryIcon, "png\\QueryIcon.png");
    Load(LeftPanel, "png\\Contest\\RankTableBackground.png");
}

qint64 TContestFrame::Uid() const
{
    // 0 stands for no login record. SetServices passes it on to the run as well, until a call that
    // brings the record.
    return FServices.LoginInfos ? FServices.LoginInfos->GetUID() : 0;
}

bool TContestFrame::IsTeacher() const
{
    // Without a login record the answer is false, so the score panel then shows the rank.
    return FServices.LoginInfos && FServices.LoginInfos->GetUserType() == 2;
}

void TContestFrame::Send(const QString& Request)
{
    // SendMsg and, below, DoJob are called without a test, so the host must have set them through
    // SetServices before anything is sent.
    FServices.SendMsg(Request);
}

void TContestFrame::DoJobs(const QString& Command)
{
    FServices.DoJob(Command);
}

void TContestFrame::ShowText(const QString& Text)
{
    // Without a message service the text goes to the log, so it is not lost.
    if (FServices.Msg)
        FServices.Msg->ShowMessage(Text);
    else
        procSaveLog(QStringLiteral("info:TContestFrame message: ") + Text);
}

void TContestFrame::ShowRefusal(int ReplyCode, const TServerRefusal& Refusal)
{
    // The reply code leads the text: code 2048 with the refusal "x" reads "2048 Error;x".
    ShowText(QString::number(ReplyCode) + QStringLiteral(" Error;") + Refusal.Text);
}

// ---- panels ------------------------------------------------------------------------------

void TContestFrame::SetContestPanel(TContestPanel Panel)
{
    // Every case sets the visibility of all four panels, so a switch works from whichever page is
    // open. A new panel has to be shown or hidden in each case.
    switch (Panel) {
    case cpHome:
        FExit.curWorkState.clear();
        bStopDownload = false;
        // 1 means that the grid is still being built and 2 that it is done. The Finished port
        // moves 1 to 2 when the build ends, and leaves other values alone.
        FExit.WorkState = FBuild.Running() ? 1 : 2;
        HomeBackground->show();
        WelcomeBackground->hide();
        Rectangle_Race->hide();
        Rectangle_DisplayScore->hide();
        break;
    case cpRaceWelcome:
        FExit.curWorkState.clear();
        HomeBackground->hide();
        WelcomeBackground->show();
        // The race page may have been raised earlier, so being shown is not enough to be on top.
        WelcomeBackground->raise();
        Rectangle_Race->hide();
        Rectangle_DisplayScore->hide();
        break;
    case cpRace:
        // Removes the passage of the previous contest. The new text must therefore be set after
        // this switch, as StartRaceClick does.
        Label_ContestContent->clear();
        HomeBackground->hide();
        WelcomeBackground->hide();
        Rectangle_Race->show();
        Rectangle_Race->raise();
        Rectangle_DisplayScore->hide();
        break;
    case cpScore:
        HomeBackground->hide();
        WelcomeBackground->hide();
        // The figures of the last attempt are wiped before the panel appears, so they cannot be
        // read as the new result while that is still on its way.
        for (QLabel* L : {Label_ScoreNotice1, Label_ScoreNotice2, Label_TotalScore, Label_Exp, Label_VocendoCoin, Label_MaxRanking})
            L->clear();
        // A teacher's attempts take no place in the rank.
        Label_MaxRankingTitle->setVisible(!IsTeacher());
        Label_MaxRanking->setVisible(!IsTeacher());
        // The score panel lies inside the race page and would stay invisible if its parent were
        // hidden.
        Rectangle_Race->show();
        Rectangle_DisplayScore->show();
        Rectangle_DisplayScore->raise();
        break;
    }
}

// ---- the dispatcher ----------------------------------------------------------------------

void TContestFrame::GetMsg(const QString& Msg)
{
    QJsonObject Reply;
    // Text that cannot be read as a server message is dropped without a log entry.
    if (!ReadServerMessage(Msg, &Reply))
        return;
    const int ApiCode = JsonInt(Reply, ServerKey::ApiCode);
    // The raw text is kept beside the parsed reply because the run takes both for the score and
    // upload token replies, so it must be set before Dispatch.
    FMessageText = Msg;
    // One message's failure ends that message only; nothing escapes to the host.
    try {
        Dispatch(ApiCode, Reply);
    } catch (const std::exception& E) {
        procSaveLog(QStringLiteral("error:Contest GetMsg:%1,%2").arg(ApiCode).arg(QString::fromLocal8Bit(E.what())));
    } catch (...) {
        procSaveLog(QStringLiteral("error:Contest GetMsg:%1,unknown error").arg(ApiCode));
    }
}

void TContestFrame::Dispatch(int ApiCode, const QJsonObject& Reply)
{
    switch (ApiCode) {
    case ContestCode::AskExit: // the program closes
        AskLeave(true);
        break;
    case ContestCode::AskSwitch: // another module was chosen, or the session ended
        // A message without this field counts as an ordinary change of module, since toBool() on a
        // missing value gives false.
        AskLeave(false, Reply.value(QStringLiteral("sessionEnded")).toBool());
        break;
    case ContestCode::ContestScoreTaken: // the server took or refused the attempt
        FRun->ScoreTaken(Reply, FMessageText);
        break;
    case ContestCode::UploadToken: // the upload address of the attempt's recording
        FRun->UploadToken(Reply, FMessageText);
        break;
    case ContestCode::RaceVoiceShared: // the recording is attached to the attempt
        FRun->VoiceShared(Reply);
        break;
    case ContestCode::DownloadUrl: // an address for the download CurDownloadStep names
        DownloadUrlReply(Reply);
        break;
    case ContestCode::AvailableRace: // the three contest lists
        AvailableRaceReply(Reply);
        break;
    case ContestCode::CanRace: // may the user take part
        CanRaceReply(Reply);
        break;
    case ContestCode::JoinedRace: // a page of the joined or past list
        JoinedRaceReply(Reply);
        break;
    case ContestCode::RaceDetail: // the open contest's details
        RaceDetailReply(Reply);
        break;
    case ContestCode::SelfRaceScore: // the user's best in the open contest
        SelfRaceScoreReply(Reply);
        break;
    case ContestCode::RaceRank: // the rank list, unless the start button was pressed
        if (FCurPlayingStep != Idle)
            RaceRankReply(Reply);
        break;
    case ContestCode::ContestScore: // a page of the score query, while it is open
        // The user may have closed the query between request and reply; the reply then has nowhere
        // to go and is dropped.
        if (ContestScoreQueryFrame)
            ContestScoreReply(Reply);
        break;
    default:
        break;
    }
}

// ---- downloads ---------------------------------------------------------------------------

void TContestFrame::SendDownloadURL(const QString& Key, TDownloadStep Step, int Index)
{
    // The reply handler learns from these fields alone what an address is for. Keep one address
    // request under way at a time: a second call before the answer changes what the first answer
    // is used for. They are set before Send, so they are already right if the reply comes during
    // the call.
    CurDownloadStep = Step;
    CurDownIndex = Index;
    bFllowDownload = true;
    Send(ContestMessages::DownloadUrl(Uid(), Key));
}

bool TContestFrame::DownloadFile(const QString& Url, const QString& File)
{
    // An empty name is what a record without a usable badge or banner has. bDownLoadSuccess is
    // left as it was in this case.
    if (File.isEmpty())
        return false;
    // A file already there is taken as it is.
    if (QFileInfo::exists(File)) {
        return bDownLoadSuccess = true;
    }
    QDir().mkpath(QFileInfo(File).path());
    bool Ok = false;
    // If FDownloader is set it replaces the HTTP transfer; it gets the same address and target
    // file and must return whether the file was saved.
    if (FDownloader) {
        Ok = FDownloader(Url, File);
    } else {
        THttpTransfer Transfer(this);
        Transfer.SetDownloadURL(Url);
        Transfer.SetSaveFile(File);
        Transfer.DownloadingQuiet();
        Ok = Transfer.DownloadResult();
    }
    // What a failed transfer leaves behind has to go, because the check at the top takes an
    // existing file as complete and a broken picture would never be fetched again.
    if (!Ok)
        QFile::remove(File);
    bDownLoadSuccess = Ok;
    return Ok;
}

void TContestFrame::DownloadUrlReply(const QJsonObject& Reply)
{
    if (!bFllowDownload)
        return;
    const TServerRefusal Refusal = ReadRefusal(Reply);
    const QString Url = JsonString(Reply, ContestKey::Url);
    if (Refusal.Refused())
        ShowRefusal(ContestCode::DownloadUrl, Refusal);
    // An address is used only if the server did not refuse and did send one. An accepted reply
    // with an empty address downloads nothing, but the steps below still go on.
    const bool Have = !Refusal.Refused() && !Url.isEmpty();
    switch (CurDownloadStep) {
    case NetBadge:
    case SchoolBadge:
    case PublicBadge: {
        // The builder may have timed out or been stopped since the request. A late address must
        // not call Downloaded(), which would push on a build that is no longer waiting for this
        // tile.
        if (!FBuild.Waiting())
            return;
        // The reverse of the choice made in the AskBadge port; a step that is neither school nor
        // public belongs to the net list.
        const int List = CurDownloadStep == SchoolBadge ? RaceSchool : CurDownloadStep == PublicBadge ? RacePublic : RaceNet;
        if (Have)
            DownloadFile(Url, RaceInfoList(List).value(CurDownIndex).BadgeFile);
        // A refusal or a failed download: the tile keeps an empty badge, the next one follows.
        FBuild.Downloaded();
        break;
    }
    case JoinedBadge:
        if (!FJoinedBuild.Waiting())
            return;
        // The index was taken when the request went out and the list may be shorter by now, so it
        // is checked before at(), which needs a valid index. The file name comes from the tile, as
        // the page's records may be gone.
        if (Have && CurDownIndex >= 0 && CurDownIndex < JoinedRaceList.size())
            DownloadFile(Url, JoinedRaceList.at(CurDownIndex)->BadgeFile());
        FJoinedBuild.Downloaded();
        break;
    case RaceDetailBadge:
        if (Refusal.Refused())
            return; // the page stays without its own score and ranks
        if (Have)
            DownloadFile(Url, FCurRaceDetailInfo.BadgeFile);
        // Without a banner the chain ends here: the badge is shown and the user's own score is
        // asked for. Otherwise the banner is requested next and the RaceDetailBanner step does
        // both, so the score is requested once on either path.
        if (FCurRaceDetailInfo.BannerFile.isEmpty()) {
            LoadPicture(RaceLogo, FCurRaceDetailInfo.BadgeFile);
            SendSelfRaceScore(FCurRaceDetailInfo.RaceID);
        } else {
            SendDownloadURL(FCurRaceDetailInfo.BannerKey, RaceDetailBanner, 0);
        }
        break;
    case RaceDetailBanner:
        if (Refusal.Refused())
            return;
        if (Have)
            DownloadFile(Url, FCurRaceDetailInfo.BannerFile);
        // Emptied first, so that the logo of a contest opened earlier does not stay when this one
        // has no badge on disk.
        RaceLogo->SetFillBitmap(QPixmap());
        if (!FCurRaceDetailInfo.BadgeFile.isEmpty() && QFileInfo::exists(FCurRaceDetailInfo.BadgeFile))
            LoadPicture(RaceLogo, FCurRaceDetailInfo.BadgeFile);
        SendSelfRaceScore(FCurRaceDetailInfo.RaceID);
        break;
    case RaceRankVoice:
        RankVoiceUrl(Reply);
        break;
    default:
        break;
    }
}

// ---- leaving -----------------------------------------------------------------------------

void TContestFrame::AskLeave(bool Close, bool SessionEnded)
{
    // Leaving is refused as a whole while a score is being uploaded: the user gets a message, and
    // neither the list builds nor the sound are touched.
    if (FExit.Ask(Close, SessionEnded) == TContestExit::TAsk::Refused) {
        ShowText(QStringLiteral("正在上传竞赛成绩，请稍等"));
        return;
    }
    // Every list build ends; the run winds down and the timer answers once idle.
    FBuild.Stop();
    FJoinedBuild.Stop();
    if (FServices.SoundEngine) {
        FServices.SoundEngine->StopRecord();
        FServices.SoundEngine->StopSound();
    }
    // Nothing is answered here. Timer_CloseTimer sends the answer once FExit has one, which gives
    // the run time to wind down.
    Timer_Close->start();
}

void TContestFrame::Timer_CloseTimer()
{
    // An empty result means that the run is not idle yet, and the timer goes on ticking. Otherwise
    // the value is the code of the command to send to the host.
    const std::optional<int> Answer = FExit.Tick();
    if (!Answer)
        return;
    // Stopped before the command goes out, so that no further tick can send it a second time if
    // the host handles events during the job.
    Timer_Close->stop();
    DoJobs(ContestMessages::Command(*Answer));
}

void TContestFrame::RepaintTimerTimer()
{
    RepaintTimer->stop();
    DoJobs(ContestMessages::Command(ContestCode::RepaintMain));
}

// ---- the start button --------------------------------------------------------------------

void TContestFrame::StartRaceClick()
{
    // A missing engine is treated like one that is not ready: the user gets a message and the
    // welcome page stays open with nothing changed.
    if (!FServices.GradeEngine || !FServices.GradeEngine->GetReady()) {
        ShowText(QStringLiteral("初始化引擎中，请等几秒再试！如果等待多时仍然不行，请检查网络是否正常，并重启程序"));
        return;
    }
    StopWelcomeSounds();
    // A stop flag left from an earlier run would count against the new one, so it is lowered
    // before the run starts.
    FExit.bStop = false;
    // From here on Dispatch ignores rank replies, including one already on its way.
    FCurPlayingStep = Idle;
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound();
    // Must come before the text is set, because switching to cpRace clears the content label.
    SetContestPanel(cpRace);
    Text_ContestTitle->setText(FCurRaceDetailInfo.Title);
    Label_ContestContent->setText(ContestPassageText(FCurRaceDetailInfo.Content));
    // 810 wide, as tall as its text.
    const double Scale = std::max(0.01, CurrentScale(Label_ContestContent));
    // heightForWidth works in screen pixels, while SetDesignRect takes design units, hence the
    // division. At scale 1.5 a text 900 pixels high gives 900 / 1.5 + 10 = 610. The lower limit on
    // Scale keeps the division away from zero.
    const int Height = int(Label_ContestContent->heightForWidth(Label_ContestContent->width()) / Scale) + 10;
    // A short passage still fills the view: a height of 310 is raised to 440, which stays under
    // the 450 of the scroll area, so no scroll bar appears.
    SetDesignRect(Label_ContestContent, {0, 0, 810, std::max(440, Height)});
    // The run must know the contest before StartContest begins it.
    FRun->SetContest(FCurRaceDetailInfo);
    FRun->StartContest();
}
