#pragma once
// The personal centre's page (TCenterFrame, 1020 x 636): inside a white rectangle the
// tile view (MainLayout): the honour card, the time line, the classmates tile and the
// four entry tiles (diagnosis, score curve, study groups, own good voices); and the
// overlay pages they open. The busy overlay covers the page while a load runs.
//
// The page is the view of TCenterCore (CenterCore.h), which holds what the page shows
// and decides what each reply and action does; the page builds and redraws controls and
// forwards the user's actions. The code is split by area: the frame, its services, the
// tile view and the core's ports here; the overlay pages in CenterPages.cpp.
// Main thread only (the sound engine's end-of-playback notice is handed to it first).

#include "CenterCore.h"
#include "FrameModule.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class TBusyOverlay;
class TClassmateItemFrame;
class TDiagnosisItemFrame;
class TFrameClicks;
class TGoodVoiceItemFrame;
class TJoinGroupItemFrame;
class TMyCurveFrame;
class TPngAni;
class TRectangle;

class TCenterFrame : public QWidget, private ICenterView
{
    Q_OBJECT
public:
    static constexpr int FrameWidth = 1020;
    static constexpr int FrameHeight = 636;

    explicit TCenterFrame(QWidget* Parent);
    ~TCenterFrame() override;

    // ---- the module kit (FrameModule.h) ----
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    void GetMsg(const QString& Msg);
    bool GetCanClose() const { return FCore.CanClose(); }

    // ---- what tests use ----
    TCenterCore& Core() { return FCore; }
    // How a file is fetched (tests give their own); base's quiet transfer when none is set.
    void SetDownloader(std::function<bool(const QString& Url, const QString& File)> Downloader)
    {
        FDownloader = std::move(Downloader);
    }
    // The clock the page reads "now" from (tests give their own).
    void SetClock(std::function<QDateTime()> Clock) { FClock = std::move(Clock); }
    QList<TClassmateItemFrame*> Classmates() const { return ClassmateList; }
    QList<TDiagnosisItemFrame*> DiagnosisRows() const { return DiagnosisVoiceScoreList; }
    QList<TGoodVoiceItemFrame*> VoiceRows() const { return GoodVoiceRows; }
    QList<TJoinGroupItemFrame*> GroupRows() const { return StudyGroupList; }
    TMyCurveFrame* CurvePanel() const { return ScoreCurvePanel; }
    // The month panel filled for a month and shown under its dot (what hovering a dot does).
    void ShowTimeLabel(int Month);
    void MonthLeave();

private:
    // ---- ICenterView ----
    void Send(const QString& Request) override;
    void DoJob(const QString& Command) override;
    void ShowMessage(const QString& Text) override;
    void SetBusy(bool On) override;
    void SetWaitAni(bool Running) override;
    QDateTime Now() const override;
    bool FileExists(const QString& File) const override;
    bool Download(const QString& Url, const QString& File) override;
    void ArmClassmateTimer() override;
    void ArmClickTimer() override;
    void PlaySound(const QString& File) override;
    void StopSound(const QString& File) override;
    void FillUserCard(const QJsonObject& Reply) override;
    void AddClassmate(int Index, const TStudentInfo& Member) override;
    void Changed(TCenterPart Part) override;

    // ---- the frame and tile view (CenterUnit.cpp) ----
    void BuildTileView();
    void BuildHonourCard();
    void BuildTimeLine();
    void BuildClassmates();
    QWidget* MakeTile(const QString& Name, const QString& ButtonName, const QString& Title, const QRect& Rect,
                      QPushButton** Button);
    void LoadUI();
    void SetFonts();
    void LoadPictures();
    QPixmap SkinPicture(const QString& Entry) const;
    void ShowFrameColor(QWidget* Tile);
    void TileEnter(QWidget* Tile);
    void ShowChooser();
    void ShowTimeLine();
    void ShowHonorProgress();
    void ShowUserInfos();
    void RepainTimerTimer();

    // ---- the overlay pages (CenterPages.cpp) ----
    void BuildAnalyzePage();
    void BuildCurvePage();
    void BuildGoodVoicePage();
    void BuildGroupDialog();
    void BuildHonorDetails();
    void BuildPagePanel();
    void ShowLayouts();
    void ShowCurve();
    void ShowDiagnosis();
    void DiagnosisPlay(TDiagnosisItemFrame* Row);
    void DiagnosisStop();
    void AniStop();
    void FreeDiagnosis();
    void ShowGoodVoices();
    void ShowVoiceButtons();
    void VoiceAutoStop();
    void ShowSearchedGroup();
    void PlacePagePanel(QWidget* Owner, int Y);

    TFrameServices FServices;
    TCenterCore FCore;
    TFrameClicks* FClicks = nullptr;
    TBusyOverlay* FBusy = nullptr;
    bool FStarted = false;
    QString FFontStr;
    std::function<bool(const QString&, const QString&)> FDownloader;
    std::function<QDateTime()> FClock;

    QTimer* RepainTimer;
    QTimer* ClassmateTimer;
    QTimer* ClickTimer;
    QTimer* VoiceStopTimer;
    // Hides the month panel a moment after the mouse left its dot, unless it went onto
    // the panel.
    QTimer* MonthHideTimer;
    bool FMonthPanelHovered = false;

    TRectangle* Background;
    QWidget* MainLayout;
    QList<QWidget*> Tiles;         // the six tiles of the highlight family
    QList<QPushButton*> TileButtons;

    // honour card
    QWidget* MyHonorRect;
    QPushButton* MyHonorButton;
    QPushButton* Details;
    QLabel* HGoldMedal; QLabel* HSilverMedal; QLabel* HCopperMedal;
    QLabel* HGoldCup; QLabel* HSilverCup; QLabel* HCopperCup;
    QLabel* HStar; QLabel* HCoin; QLabel* HOnlineTime;
    QLabel* LastLabel; QLabel* LastHGold; QLabel* LastHCups; QLabel* LastHCoins;
    TRectangle* HGoldMedalRect; TRectangle* HSilverMedalRect; TRectangle* HCopperMedalRect;
    TRectangle* HGoldCupRect; TRectangle* HSilverCupRect; TRectangle* HCopperCupRect;
    TRectangle* HStarRect; TRectangle* HCoinRect; TRectangle* HOnlineTimeRect;
    TRectangle* LastHGoldRect; TRectangle* LastHCupsRect; TRectangle* LastHCoinsRect;
    QProgressBar* ProgressBar1;
    TRectangle* CurLevel; QLabel* CurLevelName;
    TRectangle* NextLevel; QLabel* NextLevelName;
    QWidget* ProgressIndicator; QLabel* ProgressInfo;

    // time line
    QWidget* TimeLineRect;
    QPushButton* TimeLineButton;
    QWidget* TimeLineColorRect;
    QDateEdit* TimeLineDate;
    QList<QPushButton*> Circles;
    QList<QLabel*> MonthLabels;
    QWidget* TimeLineInfoPanel;
    QLabel* StudyCount; QLabel* ExamCount; QLabel* ListenCount; QLabel* ListenExamCount;
    QLabel* TongBuCount; QLabel* ContestCount;
    QList<QLabel*> MonthCaptions;
    QLabel* More;

    // classmates
    QWidget* ClassmateRect;
    QPushButton* ClassmateButton;
    QLabel* ClassLabel;
    QComboBox* ClassCombo;
    QLabel* NoClassLabel;
    QScrollArea* ClassmateBox;
    QWidget* ClassmateContent;
    QList<TClassmateItemFrame*> ClassmateList;

    // entry tiles
    QWidget* AnalyzeRect; QWidget* ScoreCurveRect; QWidget* MyGroupRect; QWidget* MyVoiceRect;
    QPushButton* AnalyzeButton; QPushButton* ScoreCurveButton; QPushButton* MyGroupButton; QPushButton* MyVoiceButton;

    // diagnosis page
    QWidget* AnalyzeLayout;
    TRectangle* Paths[5];
    TRectangle* Stars[5];
    QLabel* ScoreLabel; QLabel* ScoreLabel2; QLabel* ScoreDescription;
    QLabel* Suggest1; QLabel* Suggest2; QLabel* AdviseLabel1; QLabel* AdviseLabel2; QLabel* AdviseLabel3;
    QLabel* AdviseNote; QLabel* VowelEmpty; QLabel* ConsonantEmpty; // said when nothing was scored
    QWidget* AnalyzeRect1; QWidget* AnalyzeRect2;
    QPushButton* AnalyzeBackButton;
    QList<TDiagnosisItemFrame*> DiagnosisVoiceScoreList;
    TPngAni* VoiceAni = nullptr;

    // curve page
    QWidget* ScoreCurveLayout;
    QDateEdit* StartDate; QDateEdit* EndDate;
    QPushButton* ConfirmSearch;
    QWidget* CurveRect;
    QPushButton* ScoreCurveBackButton;
    TMyCurveFrame* ScoreCurvePanel = nullptr;

    // good voices page
    QWidget* GoodVoiceLayout;
    QPushButton* StudyGoodVoiceButton; QPushButton* ContestGoodVoiceButton;
    QDateEdit* GoodVoiceStartDate; QDateEdit* GoodVoiceEndDate;
    QPushButton* GoodVoiceSearch;
    QWidget* GoodVoiceRect;
    QWidget* StudyVoiceLayout; QWidget* ContestVoiceLayout;
    QPushButton* GoodVoiceBackButton;
    QList<TGoodVoiceItemFrame*> GoodVoiceRows;

    // the paging strip both lists share
    QWidget* PagePanel;
    QLabel* ListPage;
    QPushButton* ListNext; QPushButton* ListPre;

    // group dialog
    QWidget* MyGroupBackgroundRect;
    QPlainTextEdit* JoinedGroupMemo;
    QLineEdit* SearchEdit;
    QPushButton* Searching;
    QPushButton* CloseMyGroup;
    QWidget* GroupListRect;
    QList<TJoinGroupItemFrame*> StudyGroupList;

    // honour details
    QWidget* HonorDetailLayout;
    QPushButton* DetailsBack;
};
