#pragma once
// The contest module's screen: four panels over one frame. The home panel lists the
// contests open to the user as a grid of tiles in three categories, with overlays of
// the joined and the past contests (paged by scrolling) and the link to the score
// query; the welcome page shows one contest's details, the user's best and the rank
// list with playable recordings; the race and score panels hold the contest run.
//
// Start: the skin archive brings the pictures (LoadUI); the user record sends 2009, and
// its reply builds the grid. Tiles are built one after the other; a badge not on disk
// costs a download address (13, 14) and a quiet download, waited for at most 10 s, while
// the screen stays live. GetMsg is a short switch, one handler per reply; the rules
// without widgets are in ContestCore (ContestRecords.h, ContestRules.h,
// ContestMessages.h). The code is split by area: the frame, its services, dispatcher,
// panels and leaving here; the home panel and its lists in ContestHome.cpp; the welcome
// page and the rank list in ContestWelcome.cpp.
// Main thread only (the end-of-playback notice is handed to it first).

#include "ContestRecords.h"
#include "ContestRules.h"
#include "ContestRun.h"
#include "FrameModule.h"
#include "ServerRequest.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QTimer;
class TBusySpinner;
class TContestScoreQueryFrame;
class TFrameClicks;
class TPastRaceItemFrame;
class TPngAni;
class TRaceIconItemFrame;
class TRaceRankItemFrame;
class TRectangle;

class TContestFrame : public QWidget
{
    Q_OBJECT
    // The state the whole-program tests read (their frame class is the library's own).
    Q_PROPERTY(int PlayStep READ PlayStepValue)
    Q_PROPERTY(int CurVoice READ CurVoice)
    Q_PROPERTY(bool Building READ Building)
public:
    static constexpr int FrameWidth = 1024;
    static constexpr int FrameHeight = 635;

    explicit TContestFrame(QWidget* Parent);
    ~TContestFrame() override;

    // ---- the module kit (FrameModule.h) ----
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    void GetMsg(const QString& Msg);
    // The host always asks (10003, 10005) before leaving the contest.
    bool GetCanClose() const { return false; }

    void LoadUI();
    void SetContestPanel(TContestPanel Panel);

    // ---- what tests look at and set ----
    TContestExit& Exit() { return FExit; }
    TPlayStep CurPlayingStep() const { return FCurPlayingStep; }
    int PlayStepValue() const { return FCurPlayingStep; }
    int CurVoice() const { return FCurVoice; }
    bool Building() const { return FBuild.Running(); }
    QList<TRaceIconItemFrame*> RaceTiles() const { return RaceList; }
    QList<TRaceIconItemFrame*> JoinedTiles() const { return JoinedRaceList; }
    QList<TPastRaceItemFrame*> PastRows() const { return PastRaceList; }
    QList<TRaceRankItemFrame*> RankRows() const { return RaceRankList; }
    const TRaceDetailInfo& CurRaceDetailInfo() const { return FCurRaceDetailInfo; }
    TContestScoreQueryFrame* ScoreQuery() const;
    TPngAni* WelcomeAnimation() const { return RaceDetailTeacherAni; }
    bool JoinedPageAwaited() const { return !bResponseJoinedRace; }
    bool PastPageAwaited() const { return !bResponsePastRace; }
    // How a reply 14's address is fetched (tests give their own); base's quiet transfer
    // when none is set. True when the whole file arrived.
    void SetDownloader(std::function<bool(const QString& Url, const QString& File)> Downloader)
    {
        FDownloader = std::move(Downloader);
    }
    // The scroll handlers of the two overlays, as their scroll bars call them.
    void JoinedRaceBoxViewportPositionChange(int Old, int New);
    void PastRaceBoxViewportPositionChange(int Old, int New);
    // The end of a playback, on the main thread (the sound engine's notice hops here).
    void PlayFinish();
    // The contest run (ContestRun.h): its state and, for tests, how a recording is posted.
    TContestRun& Run() { return *FRun; }
    void SetUploader(std::function<bool(const QString& Reply12, const QString& File)> Uploader)
    {
        FUploader = std::move(Uploader);
    }
    bool Blinking() const;
    bool RecordAnimationRunning() const;

private:
    // ---- the frame (ContestUnit.cpp) ----
    void BuildRacePanel();
    void BuildScorePanel();
    void MakeTimers();
    void Send(const QString& Request);
    void DoJobs(const QString& Command);
    void ShowText(const QString& Text);
    // A refused reply as the module shows it: the reply's code, " Error;" and the server's text.
    void ShowRefusal(int ReplyCode, const TServerRefusal& Refusal);
    qint64 Uid() const;
    bool IsTeacher() const;
    QPixmap SkinPicture(const QString& Entry) const;
    void SetFont(QWidget* Control, int Px);
    bool DownloadFile(const QString& Url, const QString& File);
    void SendDownloadURL(const QString& Key, TDownloadStep Step, int Index);
    void StopDownloads();

    void Dispatch(int ApiCode, const QJsonObject& Reply);
    void DownloadUrlReply(const QJsonObject& Reply);   // 14: an address for CurDownloadStep
    void AskLeave(bool Close, bool SessionEnded = false); // 10003, 10005
    void Timer_CloseTimer();
    void RepaintTimerTimer();
    void StartRaceClick();

    // ---- the race and score panels (ContestRace.cpp) ----
    void MakeRun();
    void DisplayCountDown(const TCountdownView& View);
    void StartBlinking();
    void StopBlinking();
    void PlayRecordAnimation(bool On);
    void RecordStripTick();
    void PlayScoreAni(const QString& Name);
    void ResetScorePanel();
    void DisplayExpAndVocendoCoin(const QString& Point, const QString& Coins, const QString& Rank, bool IsMax);
    bool UpLoadDataFile(const QString& Reply12, const QString& File);
    void CornerButton_ExamEndClick();
    void CornerButton_ReturnHomeClick();
    void CornerButton_AgainClick();
    void CornerButton_SharedAudioClick();

    // ---- the home panel (ContestHome.cpp) ----
    void BuildHomePanel();
    void BuildOverlay(bool Joined);
    void AvailableRaceReply(const QJsonObject& Reply); // 2010: the three lists
    void CanRaceReply(const QJsonObject& Reply);       // 1088: may the user take part
    void JoinedRaceReply(const QJsonObject& Reply);    // 1076: a joined or past page
    void Button_AllContestClick(QPushButton* Button);
    void SetContestType(QPushButton* Button);
    void ShowAllRace(int ClassLevel);
    void ShowSchoolRace();
    void ShowPublicRace();
    void StartTileBuild(const QList<int>& Lists, bool Sort);
    void MakeGridTile(int List, int Index);
    void MakeJoinedTile(int Index);
    QList<TRaceInfo>& RaceInfoList(int List);
    void SortAllRace();
    void SetGroupButton(int Level);
    void RaceIconClikc(TRaceIconItemFrame* Tile);
    void SendCanRace(int RaceType, qint64 RaceId);
    void CornerButton_ContestingClick();
    void SendJoinedContest(int Page, int Size);
    void ShowJoinedRace(bool Append);
    void Timer_JoinedRaceTimeOutTimer();
    void CornerButton_PastContestClick();
    void SendPastContest(int Page, int Size);
    void ShowPastRace(bool Append);
    void Timer_PastRaceTimeOutTimer();
    void PastRaceClick(TPastRaceItemFrame* Row);
    void LoadScrollAnimation(bool On);
    void HomeFrameHover(QWidget* Entered);
    // The score query (ContestHome.cpp).
    void Label_ContestHomeQueryScoreClick();
    void CornerButton_QueryScoreOnClick();
    void QueryScore_NextOnClick();
    void QueryScore_PreviousOnClick();
    void QueryScore_ReturnOnClick();
    void ContestQueryScore(const QDate& Start, const QDate& End, int Page);
    void ContestScoreReply(const QJsonObject& Reply);  // 2048: a page of the score query

    // ---- the welcome page (ContestWelcome.cpp) ----
    void BuildWelcomePanel();
    void SendRaceDetails(qint64 RaceId);
    void RaceDetailReply(const QJsonObject& Reply);    // 2044: the open contest
    void ShowRaceDetails();
    void SendSelfRaceScore(qint64 RaceId);
    void SelfRaceScoreReply(const QJsonObject& Reply); // 2134: the user's best
    void SendRaceRank(qint64 RaceId);
    void RaceRankReply(const QJsonObject& Reply);      // 1090: the rank list
    void ShowRaceRank();
    void FreeRankRows();
    void PlayWelcomeAni();
    void StopWelcomeAni();
    void FreeWelcomeAni();
    void RaceRankPlayVoice(TRaceRankItemFrame* Row);
    void RankVoiceUrl(const QJsonObject& Reply);
    // A classmate's recording did not play: says what failed and what to try, and the
    // trumpets rest again; true then.
    bool RankVoiceFailed();
    void RestoreTrumpets(bool AllRows);
    void Timer_RecoverRankPlayButtonTimer();
    void StopWelcomeSounds();
    void Button_ReturnClick();

    TFrameServices FServices;
    QString FMessageText; // the text of the message being dispatched
    std::unique_ptr<TContestRun> FRun;
    std::function<bool(const QString&, const QString&)> FUploader;
    QList<QPixmap> FRecordStrip;
    int FRecordStripIndex = 0;
    QTimer* BitmapListAnimation_Play = nullptr;
    TRectangle* FRecordImage = nullptr;
    QPropertyAnimation* FloatAnimation_part = nullptr;
    TFrameClicks* FClicks;
    std::function<bool(const QString&, const QString&)> FDownloader;
    bool FStarted = false;
    TContestExit FExit;
    TContestTileBuild FBuild;
    TContestTileBuild FJoinedBuild;
    bool bStopDownload = false;
    bool bFirstQuery = true;
    bool bFllowDownload = false;
    bool bDownLoadSuccess = false;
    TPlayStep FCurPlayingStep = contesthome;
    TRaceType CurRaceType = RaceNet;
    int CurRaceIndex = 0;
    TDownloadStep CurDownloadStep = NetBadge;
    int CurDownIndex = 0;
    int FCurVoice = -1;
    qint64 OldRaceID = -1;
    QString curQueryType;
    int PastRaceTotalCount = 0;
    int JoinedRaceTotalCount = 0;
    bool bResponsePastRace = true;
    bool bResponseJoinedRace = true;
    int FClassLevel = 0;
    bool FSortAfterBuild = false;
    TRaceDetailInfo FCurRaceDetailInfo;
    QList<TRaceInfo> NetRaceInfoList, SchoolRaceInfoList, PublicRaceInfoList, JoinedRaceInfoList, PastRaceInfoList;
    // A joined page that came while the tiles of the one before were still being built.
    QList<TRaceInfo> FJoinedPending;
    QList<TRaceRankInfo> RaceRankInfoList;
    QList<TRaceIconItemFrame*> RaceList, JoinedRaceList;
    QList<TPastRaceItemFrame*> PastRaceList;
    QList<TRaceRankItemFrame*> RaceRankList;
    QPointer<TContestScoreQueryFrame> ContestScoreQueryFrame;
    TPngAni* RaceDetailTeacherAni = nullptr;

    // ---- timers ----
    QTimer* RepaintTimer;
    QTimer* Timer_Close;
    QTimer* Timer_CountDown;
    QTimer* Timer_AutoShareAudio;
    QTimer* Timer_RecoverRankPlayButton;
    QTimer* Timer_PastRaceTimeOut;
    QTimer* Timer_JoinedRaceTimeOut;
    QTimer* FBadgeWait;
    QTimer* FJoinedBadgeWait;

    // ---- the home panel ----
    QWidget* HomeBackground;
    QWidget* Rectangle_ContestHome_Frame;
    QWidget* Rectangle_ContestQueryScore_Frame;
    QPushButton* Button_AllContest;
    QPushButton* Button_RegionContest;
    QPushButton* Button_SchoolContest;
    QPushButton* FPressedCategory = nullptr;
    QWidget* Rectangle_GroupTypeSelect;
    QLabel* Text_PrimarySchoolGroup;
    QLabel* Text_MiddleSchoolGroup;
    TRectangle* Rectangle_ContestHomeFiveStar;
    QPushButton* CornerButton_Contesting;
    QPushButton* CornerButton_PastContest;
    TRectangle* Rectangle_ContestIcon;
    TRectangle* Rectangle_PastIcon;
    QScrollArea* RaceIconBox_PrimarySchool;
    QWidget* FRaceIconContent;
    QLabel* Label_ContestHomeQueryScore;
    TRectangle* Rectangle_QueryIcon;
    TBusySpinner* RoundRect_LoadScrollAnimation;
    QWidget* Rectangle_ContestingBackground;
    QWidget* Rectangle_PastBackground;
    QScrollArea* JoinedRaceBox;
    QLabel* Label_ContestingEmpty = nullptr; // "暂无正在参加的竞赛" when none came
    QLabel* Label_PastEmpty = nullptr;       // "暂无过往竞赛"
    QWidget* FJoinedContent;
    QScrollArea* PastRaceBox;
    QWidget* FPastContent;

    // ---- the welcome page ----
    QWidget* WelcomeBackground;
    TRectangle* RaceBanner;
    QLabel* RaceBannerName;
    QLabel* Organizer;
    QLabel* RaceDate;
    QLabel* JoinCondition;
    QLabel* RaceTitle;
    QLabel* Label_PersonCount;
    QLabel* RaceDescription;
    QLabel* RaceReward;
    TRectangle* RaceLogo;
    QPushButton* StartRace;
    TRectangle* LeftPanel;
    QLabel* JoinedMenCount;
    QLabel* MyRank;
    QLabel* MyMaxScore;
    QScrollArea* RaceRankBox;
    QWidget* FRankContent;
    QWidget* Rectangle_WelcomeAni;
    QPushButton* Button_Return;

    // ---- the race and score panels ----
    QWidget* Rectangle_Race;
    QLabel* Text_ContestTitle;
    QScrollArea* VertScrollBox_ContestContent;
    QLabel* Label_ContestContent;
    QLabel* Text_PartCountdown;
    QLabel* Label_ContestNotice;
    TRectangle* Rectangle_RecordAnimation;
    QPushButton* CornerButton_ExamEnd;
    QWidget* Rectangle_DisplayScore;
    TRectangle* Rectangle_DisplayScoreBack;
    QLabel* Label_ScoreNotice1;
    QLabel* Label_ScoreNotice2;
    QLabel* Label_TotalScore;
    QLabel* Label_Exp;
    QLabel* Label_VocendoCoin;
    QLabel* Label_MaxRankingTitle;
    QLabel* Label_MaxRanking;
    QPushButton* CornerButton_ReturnHome;
    QPushButton* CornerButton_Again;
    QPushButton* CornerButton_SharedAudio;
};
