#pragma once
// The exam frame: every screen of the exam module inside the host's content area. Three
// top-level areas, of which SetExamPanel shows one: the home page with the exam lists by
// kind and area and the score sheet over it (epHome), the selected or running exam with
// its sub-panels (epExam: the welcome page, the spoken part panels 1-5 and the listening
// page, switched by SetExamingPanel), and the result page (epScore).
//
// The frame is a thin screen over non-widget parts: its state (ExamState.h), its ports to
// the host's services (ExamPorts.h), the exam core's reply dispatcher (TExamDispatch) and
// the transfers (TExamTransfers), and the home rules (ExamHome.h). Its code is split by
// area over ExamUnit*.cpp: construction, services, screens, clearing and the handshake
// here (ExamUnit.cpp); the controls of every screen (ExamUnitPages.cpp); the dispatcher's
// rows (ExamUnitDispatch.cpp); the home lists, tiles, welcome page and assignment jump
// (ExamUnitHome.cpp); the exam hall's buttons and the start of an exam (ExamUnitHall.cpp);
// the score sheet (ExamUnitScore.cpp). Later areas (the runners, the widgets, the result
// page) add files of their own and plug into the seams below.
//
// The module may never be left without asking: GetCanClose is false, and the host asks
// with 10003 or 10005, which the frame answers once it is idle (and refuses during an
// official exam). Main thread only.

#include "ExamDataTypeUnit.h"
#include "ExamJudging.h"
#include "ExamListenDisplay.h"
#include "ExamListenRun.h"
#include "ExamPorts.h"
#include "ExamProtocol.h"
#include "ExamRejudge.h"
#include "ExamRunner.h"
#include "ExamScoreQueryUnit.h"
#include "ExamState.h"
#include "ExamSteps.h"
#include "ExamSubmit.h"
#include "ExamTransfers.h"
#include "ExamWidgetKit.h"
#include "FrameModule.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QGraphicsDropShadowEffect;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QTimer;
class TAgainJudgeFrame;
class TBookIconFrame;
class TExamScoreView;
class TFrameMyConnectionLine;
class TBlankFill;
class TFrameClicks;
class TMyBlankEdit;
class TPngAni;
class TRectangle;

class TExamFrame : public QWidget,
                   private IExamStepView,
                   private IExamRejudgeView,
                   private IExamRunnerView,
                   private IExamListenView
{
public:
    // The frame fills the host's content area (1024 x 626 at design size).
    static constexpr int FrameWidth = 1024;
    static constexpr int FrameHeight = 626;

    explicit TExamFrame(QWidget* Parent);
    ~TExamFrame() override;

    // ---- the module kit (FrameModule.h) ----
    // The host's services, each handed to its setter below: the skin archive loads the
    // frame's pictures (LoadUI) and the user record starts the home page (SetUserInfos).
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    // Every reply and local command of the host, through the exam core's dispatcher.
    void GetMsg(const QString& Msg);
    bool GetCanClose() const { return false; }

    // ---- the injected services ----
    void SetSendInfo(const TGetStrProc& Proc);
    void SetDoJobs(const TGetStrProc& Proc);
    void SetCustomMsg(const ICustomMessagePtr& Msg);
    void SetCustomHint(const ICustomHintPtr& Hint);
    void SetSoundEngine(const ISoundEnginePtr& Engine);
    void SetGradeEngine(const IAudioEnginePtr& Engine);
    void SetLoginInfos(const ILoginInfoPtr& Infos);
    void SetFather(QWidget* Layout);
    void SetUIArchive(const IArchivePtr& Archive);
    // Keeps the user record, asks the host to repaint and, the first time, starts
    // Timer_AssignmentSkip, whose tick sends the first list request (or runs the
    // assignment jump).
    void SetUserInfos(const IUserInfoPtr& User);
    // Clears the sound engine's end-of-playback callback and loads the skin pictures.
    void LoadUI();
    // Asks the host to repaint its main view (10007).
    void SendMainUpdated();

    TExamState& State() { return FState; }
    const TExamState& State() const { return FState; }
    TExamPorts& Ports() { return FPorts; }
    TExamDispatch& Dispatch() { return FDispatch; }
    TExamTransfers& Transfers() { return *FTransfers; }

    // ---- screens ----
    void SetExamPanel(TExamPanel Panel);
    void SetExamingPanel(TExamingPanel Panel);
    TExamPanel ExamPanel() const { return FExamPanel; }
    TExamingPanel ExamingPanel() const { return FExamingPanel; }
    // True shows the part countdown; false empties the notice and hides the countdown.
    void DisplayCountDown(bool Show);
    // The mock exam's three buttons, shown only with true for an entry that is not "O".
    void DisplayExamEndButton(bool Show);

    // ---- clearing what a paper left (each safe when there is nothing) ----
    void ClearConnectionLineContent();
    void ClearSortContent();
    void ClearFillBlankContent();
    void ClearExamPart6();
    void ClearReadUnderstand();
    void ClearPartDescriptionList();
    void ClearStandardDisplayList();
    void ClearSyncTrainingTitles();
    void ClearQuestionPreview();
    void ClearQuestionResult();
    void ClearListenContent();
    void ClearPartType0Description();
    void ClearQuestion();

    // The widgets a paper's pages hold, by kind: the lists the clear operations empty.
    // The runners and widgets add theirs; the frame frees them with itself.
    enum TPageWidgets {
        pwConnectionLines,
        pwExamPartSorts,
        pwExamPartFillBlanks,
        pwExamPart6s,
        pwFrameReadUnderstand,
        pwPartDescriptionList,
        pwStandardDisplayList,
        pwSyncTrainingTitles,
        pwQuestionContentPreview,
        pwQuestionPicturePreview,
        pwPart5QuestionResults,
        pwPart5QuestionPictures,
        pwPart5QuestionEdit,
        pwDisplayListen,
        pwCount
    };
    std::vector<QPointer<QWidget>>& PageWidgets(TPageWidgets Kind) { return FPageWidgets[Kind]; }

    // ---- the exam hall (ExamUnitHall.cpp) ----
    void CornerButton_ExamStartClick();
    void CornerButton_ExamEndClick();
    void CornerButton_ExamNextPartClick();
    void CornerButton_ExamNextStepClick();
    void CornerButton_RepeatClick();
    void CornerButton_Repeat_AllDisplayClick();
    void CornerButton_OtherClick();
    void CornerButton_Other_AllDisplayClick();
    void CornerButton_ListenResultBackCloseClick();
    void Button_ReturnMouseUp();
    // The seams of the runners: a spoken exam driver in place of the module's own (tests),
    // and the start of the listening page once its audio is all there (without one, the
    // listening start logs and leaves the frame idle).
    void SetSpokenRunner(std::function<void()> Runner) { FSpokenRunner = std::move(Runner); }
    void SetListenRunner(std::function<void()> Runner) { FListenRunner = std::move(Runner); }

    // ---- the home page (ExamUnitHome.cpp) ----
    // 1185 for a kind and scope; remembers isOral (the kind every list reply is read as).
    void QuerySpokenExam(int ObjectType, qint64 ObjectId, int IsOral);
    // An area button of a kind's bar.
    void SelectExamAreaOnClick(TExamClassify Kind, QPushButton* Button);
    // A kind text of either frame: shows the kind's lists and bar, asks for a list never
    // loaded, marks the kind's texts.
    void Text_SimulateSpokenListenClick(QLabel* Text);
    void ExamTypeButtonClick(QLabel* Text);
    void SetExamTypeButtonStatus(QLabel* Text);
    void DisplayAreaSelect(TExamClassify Kind);
    // Decodes one list of a reply 1186 (its old tiles freed).
    void DecodeList(bool Official, TExamClassify Kind, const QString& Reply);
    // Shows a decoded list: the box scrolls over all its entries, and each entry's tile is
    // made when it comes into view (the rows shown and two more), so a list of hundreds
    // shows at once; scrolling makes the next rows.
    void DisplayList(bool Official, TExamClassify Kind);
    // A tile's release: selects the entry and opens it (the once-only rule for official
    // exams).
    void ExamTileMouseUp(bool Official, TExamClassify Kind, QObject* Sender);
    void QuerySingleExamInfo();
    void DisplaySyncTrainingTitles(const QString& PaperJson);
    void RelocationByAssignmentSkip();
    // "official", "simulated" or anything else (the score sheet frame).
    void SetSelectFrame(const QString& Which);
    // The tiles made so far, in the order made.
    const std::vector<TBookIconFrame*>& Tiles(bool Official, TExamClassify Kind) const;
    // The tile of an entry, made when it was not yet; null when the entry has none.
    TBookIconFrame* Tile(bool Official, TExamClassify Kind, int Index);
    QScrollArea* ListBox(bool Official, TExamClassify Kind) const;
    QPushButton* AreaButton(TExamClassify Kind, TAreaScope Scope) const;
    QLabel* KindLabel(bool Official, TExamClassify Kind) const;

    // ---- the steps of the runners, judging and re-judging (ExamUnitSteps.cpp) ----
    TExamSteps& Steps() { return *FSteps; }
    TExamJudging& Judging() { return *FJudging; }
    TExamRejudge& Rejudge() { return *FRejudge; }
    // The step engine's steps under the names the runners call.
    void StartCountDownMethod() { FSteps->StartCountDownMethod(); }
    void Timer_CountDownTimer() { FSteps->Timer_CountDownTimer(); }
    void StartBlinking() { FSteps->StartBlinking(); }
    void StopBlinking() { FSteps->StopBlinking(); }
    void ExamPlayAudio(const QString& Name, bool Wait) { FSteps->ExamPlayAudio(Name, Wait); }
    void DisplayPartType0Description(int Index) { FSteps->DisplayPartType0Description(Index); }
    // The answer wait of one objective item of container Index (the item's finishTimes
    // may be written back).
    void StartConnectionLineExam(int Index, int ItemIndex);
    void StartSortExam(int Index, int ItemIndex);
    void StartFillBlankExam(int Index, int ItemIndex);
    void StartPart6Exam(int Index, int ItemIndex);
    void StartReadUnderstand(int Index, int ItemIndex);
    // The recording picture with its frame animation (png/RecordAnimation.png, a strip of
    // square frames).
    void PlayRecordAnimation(bool On);
    // The welcome animation, played once on Target (none while bStop is set).
    void PlayWelcomeAni(QWidget* Target);
    // The score badge of a 0-100 score in Target, with its sound played once (none when
    // the run was stopped without handing in).
    void PlayScoreAni(QWidget* Target, double Score);
    // The badge of a 0-100 score: ScoreBackGold (85 and more), ScoreBackSilver (75),
    // ScoreBackCopper (65), else ScoreBackBad.
    static QString ScoreBadge(double Score);
    // Re-judging of the run's empty results and its notice.
    bool AgainJudgeMethod() { return FRejudge->AgainJudgeMethod(); }
    void AgainJudgeFrameOnClose() { FRejudge->AgainJudgeFrameOnClose(); }
    int GetCountAgainJudge() const { return FJudging->GetCountAgainJudge(); }
    void AgainFailShowMessage() { FRejudge->AgainFailShowMessage(); }
    TAgainJudgeFrame* AgainJudgeDialog() const;

    // ---- the spoken run, its submission and its result page (ExamUnitRun.cpp,
    // ExamUnitResult.cpp) ----
    TExamRunner& Runner() { return *FRunner; }
    TExamSubmit& Submit() { return *FSubmit; }
    // The result page of the run's records: the headline figures with the score badge,
    // one score view per row of the page's plan.
    void DisplayExamScoreNew() override;
    // The score views of the page, in order.
    std::vector<TExamScoreView*> ScoreViews() const;
    // The preview (description, prompt, picture) and the question list of an item.
    void PartPreview(const QString& Description, const QString& Prompt, const QString& Picture) override;
    void QuestionPreview(int Index, int PartType, int ItemIndex) override;
    void DisplayPart3Question(const QString& Text, const QString& Picture) override;
    void SetPart2QuestionPosition() override;
    // A listen-and-write item's page (ExamUnitRetell.cpp): the blank lines, the question
    // picture and the answer boxes, their placement, and the second stage's answer rows.
    void ShowPart5Questions(int Index, int ItemIndex) override;
    void SetPart5QuestionPosition() override;
    QStringList Part5TypedAnswers() const override;
    void HidePart5Lines() override;
    void DisplayQuestionResult(int Index, int PartType, int ItemIndex) override;
    void ClearPart5Questions() override;
    // Keeps a question's answer box and the blank of its line showing the same text:
    // Sender (a line or a box) carries the question's index as its tag and Text is what
    // was typed into it. Writing into the other control reports nothing, so it never
    // comes back here.
    void MyEditChangeTracking(QWidget* Sender, const QString& Text);
    // The item's blank lines and answer boxes, in question order.
    std::vector<TBlankFill*> Part5QuestionResults() const;
    std::vector<TMyBlankEdit*> Part5QuestionEdit() const;
    // A picture no wider than MaxWidth (its height scaled alike), else at its own size.
    static QSize ResetPictureSize(const QSize& Picture, int MaxWidth);
    bool RecordAnimationPlaying() const;
    bool CountdownBlinking() const;

    // ---- the objective items on the listening page (ExamUnitObjective.cpp) ----
    // One item at a time: a new widget below the listening description (the previous
    // one of its kind freed); the part title by the exam's, the group's or the item's
    // title. The typed-answer item stacks at curTop_AllDisplay like the one-page mode.
    void DisplayConnectionLine(int Index, int ItemIndex);
    void DisplayFillBlank(int Index, int ItemIndex);
    void DisplayExamPart6(int Index, int ItemIndex);
    // All on one page: the widget appended at curTop_AllDisplay with the item's title,
    // which then moves 10 below it.
    void DisplayConnectionLine_AllDisplay(int Index, int ItemIndex);
    void DisplayFillBlank_AllDisplay(int Index, int ItemIndex);
    void DisplayExamPart6_AllDisplay(int Index, int ItemIndex);
    // The run of the typed-answer items of container Index: the listening page, the
    // group's description, then per item its widget, the answer wait, the widget
    // read-only with its replay control hidden, and its record.
    void StartExam_Part6_NoPreview(int Index, const QList<int>& Items);
    // The widgets of a kind on the page, in the order made.
    std::vector<TFrameMyConnectionLine*> ObjectiveWidgets(TPageWidgets Kind) const;
    // The skin, the paper package's pictures and the clock the widgets use.
    TExamWidgetSources WidgetSources();

    // ---- the objective items one per page (ExamUnitItems.cpp) ----
    // The group runners the driver calls for a container's items of a type: the
    // listening page, the container's description, then per item its page, the answer
    // wait and its judged result in the score record. Listening parts are one page for
    // the whole container, answered while their audio plays.
    void StartExam_Listen_Select(int Index, const QList<int>& Items);
    void StartExam_ConnectionLine(int Index, const QList<int>& Items);
    void StartExam_Sort(int Index, const QList<int>& Items);
    void StartExam_FillBlank(int Index, const QList<int>& Items);
    void StartExam_ReadUnderstand(int Index, const QList<int>& Items);
    // The ordering and reading items' pages (the previous one of the kind freed).
    void DisplaySort(int Index, int ItemIndex);
    void DisplayReadUnderstand(int Index, int ItemIndex);

    // ---- the listening page (ExamUnitListen.cpp) ----
    TExamListenRun& ListenRun() { return *FListenRun; }
    // The listening parts laid out: an old-format paper (State().ListenParts, pictures
    // from tmp/ or downloaded), the parts of container Index one item per page, and the
    // parts of container Index appended to the one page (pictures from the package).
    void DisplayListenContent();
    void DisplayListenContentNew(int Index);
    void DisplayListenContentNew_AllDisplay(int Index);
    // The marks of the answers after an old-format paper was accepted.
    void DisplayListenResult();
    // A click on an option's radio: the question's letter shows the pick.
    void AnswerRadioClick(QWidget* Sender);
    void AnswerRadioClick_AllDisplay(QWidget* Sender);
    // The replay controls (only from idle).
    void PartRePlayButtonUp(QWidget* Sender);
    void SubPartRePlayButtonUp(QWidget* Sender);
    void PartRePlayButtonUp_AllDisplay(QWidget* Sender);
    // The ordering item appended to the one page.
    void DisplaySort_AllDisplay(int Index, int ItemIndex);
    // The one-page exam of the listening kinds (the driver's listening runner).
    void StartListenExam_AllDisplay();
    // The listening result bar: "重新测试" shown with ShowRepeat, "选择其它试卷" with Show.
    void SetRepeatOtherButtonStatus_AllDisplay(bool Show, bool ShowRepeat);
    const TDisplayListen& DisplayListen() const { return FDisplayListen; }
    QLabel* ListenStartDownCountText() const { return Text_ListenStartDownCount; }

    // ---- the score sheet (ExamUnitScore.cpp) ----
    void Label_ExamHomeQueryScoreClick();
    void CornerButton_QueryScoreOnClick(QObject* Sender);
    void ExamQueryScore(const QString& StartTime, const QString& EndTime, int IsOral, int PageNum);
    void QueryScore_NextOnClick();
    void QueryScore_PreviousOnClick();
    void QueryScore_ReturnOnClick();
    TExamScoreQueryFrame* ExamScoreQueryFrame() const { return FExamScoreQueryFrame; }

private:
    // construction (ExamUnitPages.cpp)
    void BuildHomePage();
    void BuildExamPanel();
    void BuildWelcomePage();
    void BuildPartPanels();
    void BuildListenPage();
    void BuildScorePage();
    void MakeTimers();
    void UseFontFamily();
    void SetRenderFontSizes();
    void WireHome();
    void WireHall();
    void MakeTransfers();

    // the dispatcher's rows (ExamUnitDispatch.cpp)
    void AddRows();
    void Msg_DownloadUrl(const QJsonObject& Reply);
    void Msg_ExamDone(const QJsonObject& Reply);
    void Msg_ExamList(const QString& Reply);
    void Msg_ExamPaper(const QString& Reply);
    void Msg_HearPaper(const QString& Reply);
    void Msg_ExamScore(const QString& Reply);
    void Msg_OpenAssignment(const QJsonObject& Reply);
    // SessionEnded: the host's session ended, so no rule of the exam's holds the page (the
    // server takes nothing more from it).
    void AskLeave(const QString& ExitMode, bool SessionEnded = false);
    void Timer_CloseTimer();

    // home (ExamUnitHome.cpp)
    void Timer_AssignmentSkipTimer();
    void Timer_buttonEnabledTimer();
    void ShowListReply(const QString& Reply);
    void ChainListReply(const QString& Reply);
    void ShowListsOfKind(TExamClassify Kind, const QString& Reply);
    void FreeTiles(bool Official, TExamClassify Kind);
    void MakeTiles(bool Official, TExamClassify Kind, int Count);
    void MakeTilesInView(bool Official, TExamClassify Kind);
    void ShowAreaChosen(QPushButton* Button);
    void OpenSelectedExam();
    void ListBoxScrolled(QScrollArea* Box, int Value);
    QPixmap SkinPicture(const QString& Entry);

    // the step engine's and the re-judging's views (ExamUnitSteps.cpp)
    void MakeSteps();
    void ShowCountdown(const QString& Seconds, const QString& Notice) override;
    void HideCountdown() override;
    void SetBlinking(bool On) override;
    void ClearNotice() override;
    void SetRecordAnimation(bool On) override;
    void HideListenStartCountdown() override;
    void ShowPartDescription(const QString& Title, const QString& Description) override;
    void ClearPartDescription() override;
    void ShowRejudge(int Count, const std::function<void()>& OnClose) override;
    void StepRejudge() override;
    void ResetRejudgeTry() override;
    void HideRejudge() override;
    void NextRecordFrame();
    TExamAudioEntries PaperAudioEntries();

    // the runner's view (ExamUnitRun.cpp)
    void MakeRunner();
    void ShowPanel(TExamPanel Panel) override { SetExamPanel(Panel); }
    void ShowExamingPanel(TExamingPanel Panel) override { SetExamingPanel(Panel); }
    void ClearRun() override;
    void ClearRunTitles(int PartType) override;
    void SetNotice(const QString& Text) override;
    void RepaintHost() override { SendMainUpdated(); }
    void SetPartTitle(const QString& Text) override;
    void SetItemTitle(int PartType, const QString& Text) override;
    void SetMemo(const QString& Text) override;
    void ShowContainerDescription(int PartType, const QString& Description) override;
    void RemoveQuestionPreview() override;
    void ClearPartQuestion(int PartType) override;
    void ShowPart2Question(const QString& Text, const QString& Picture, const QStringList& Answers) override;
    void SetRepeatVisible(bool Visible) override;
    void ShowResultButtons() override;
    void ShowListenResult(double TrueScore, double Score) override;
    void ShowListenRepeatBar(bool Buttons, bool Repeat) override;
    void WireRunPages();
    // The paper's picture entry (empty when it cannot be had).
    QPixmap PaperPicture(const QString& Entry);
    // Lays the preview's texts and picture out from the top; the bottom of its last one.
    int LayoutPreview();
    // The preview area no higher than its content down to Bottom (question areas below it).
    void FitPreview(int Bottom);
    // A scroll of more than 10 asks the host to repaint.
    void WatchScroll(QScrollArea* Box);
    void FreeScoreViews();
    void ItemWait(const QString& DescVoice, const QString& Voice, int FinishTimes, bool Reading,
                  const std::function<void(int)>& WriteBack);

    // the objective items (ExamUnitObjective.cpp)
    TFrameMyConnectionLine* NewObjectiveWidget(TPageWidgets Kind, bool Keep);
    void FreeWidgetsOf(TPageWidgets Kind);
    void ObjectiveTitles(TFrameMyConnectionLine* Widget, const TeduExamPart1s& Container, const QString& ItemTitle,
                         const QString& Description, const QString& Prompt, bool ExamRule);
    void PlaceObjectiveWidget(TFrameMyConnectionLine* Widget, int Y);
    void WireReplay(TFrameMyConnectionLine* Widget, const QString& Voice);
    void GrowListenPage(int Bottom);
    int BelowListenDescription() const;

    // the objective items one per page (ExamUnitItems.cpp)
    void StartObjectiveGroup(int Index, const QList<int>& Items, int PartType);
    void ItemPageTitles(QWidget* Widget, const TeduExamPart1s& Container, const QString& ItemTitle);

    // the listening page (ExamUnitListen.cpp)
    enum class TListenLayout { Paper, Item, AllDisplay };
    void MakeListenRun();
    void BuildListenParts(const std::vector<const TeduListenPart*>& Parts, TListenLayout Mode, int Top);
    QPixmap ListenPicture(const QString& Value, TListenLayout Mode);
    TDisplayListenPart* DisplayPartOf(const TeduListenPart& Part);
    void PickListenOption(TDisplayListenPart& Shown, QWidget* Sender);
    void ShowStartCount(const QString& Text) override;
    void SetStartBlink(bool On) override;
    void SetPageEnabled(bool On) override;
    void ShowStepButtons(bool Show) override { DisplayExamEndButton(Show); }
    void PreparePage(const QString& Title) override;
    void AddHeader(int Container, bool BeforeListen) override;
    void LayoutListenList(int Container) override { DisplayListenContentNew_AllDisplay(Container); }
    void LayoutItem(int Container, int PartType, int Item) override;
    void AddStandardFrame(int Container, int PartType, int Item) override;
    void ShowStandardFrames() override;
    void ScoreObjectiveWidgets() override;
    void LockListenOptions() override;
    void MarkListenQuestion(const TeduListenPart& Part, int SubPart, int Question, const TListenMark& Mark) override;
    void ShowListenReplays() override;
    void ShowListenPercent(const QString& Text) override;
    void ShowRepeatBar(bool Show, bool ShowRepeat) override { SetRepeatOtherButtonStatus_AllDisplay(Show, ShowRepeat); }
    void ShowHallButtons() override;

    // hall (ExamUnitHall.cpp)
    void TimerStartSpokenExamTimer();
    void Timer_StartListenExamTimer();
    void StopSoundAndRecord();
    void StopWelcomeAni();
    void FreeRunAnimations();

    TExamState FState;
    TExamPorts FPorts;
    TExamDispatch FDispatch;
    std::unique_ptr<TExamTransfers> FTransfers;
    TFrameClicks* FClicks = nullptr;
    ILoginInfoPtr FLoginInfos;
    IUserInfoPtr FUserInfos;
    ICustomHintPtr FCustomHint;
    ICustomMessagePtr FCustomMsg;
    IArchivePtr FUIArchive;
    ISoundEnginePtr FSoundEngine;
    IAudioEnginePtr FGradeEngine;
    QPointer<QWidget> FFather;
    std::function<void()> FSpokenRunner;
    std::function<void()> FListenRunner;
    TExamPanel FExamPanel = epHome;
    TExamingPanel FExamingPanel = eipWelcome;
    QHash<QString, QPixmap> FSkinPictures;
    std::vector<QPointer<QWidget>> FPageWidgets[pwCount];
    std::vector<TBookIconFrame*> FTiles[2][4];
    // The next entry of each list whose tile is to be made.
    int FTileNext[2][4] = {};
    // A tile's size (a course tile with its name below).
    QSize FTileSize{120, 127};
    bool FPlacingList = false;
    QPointer<TExamScoreQueryFrame> FExamScoreQueryFrame;
    int FLastScroll[2][4] = {};
    bool FUserStarted = false;

    // ---- animations (made by the runners; the frame stops and frees them) ----
    std::unique_ptr<TPngAni> WelcomeAni, ReadAni, RecordAni, ScoreAni, ExpAni, CoinAni, MedalAni;
    // The spacer at the bottom of a page (the runners make it).
    QPointer<QLabel> Label_IncreaseScrollBoxHeight;

    // ---- the steps, the judging and the re-judging ----
    std::unique_ptr<TExamSteps> FSteps;
    std::unique_ptr<TExamJudging> FJudging;
    std::unique_ptr<TExamRejudge> FRejudge;
    std::unique_ptr<TExamSubmit> FSubmit;
    std::unique_ptr<TExamRunner> FRunner;
    std::unique_ptr<TExamListenRun> FListenRun;
    TDisplayListen FDisplayListen;
    QGraphicsOpacityEffect* Opacity_ListenStartDownCount = nullptr;
    QPropertyAnimation* FloatAnimation_Listen = nullptr;
    QPointer<TAgainJudgeFrame> AgainJudgeFrame;
    // The result page's score views.
    std::vector<QPointer<TExamScoreView>> FScoreViews;
    // The preview's bottom (design units in its content) and each scroll box's last value.
    int FPreviewBottom = 0;
    QHash<QScrollArea*, int> FScrollValues;
    // The countdown's blinking (FloatAnimation_part on the text's opacity).
    QGraphicsOpacityEffect* Opacity_PartCountdown = nullptr;
    QPropertyAnimation* FloatAnimation_part = nullptr;
    // The recording animation: the frames of png/RecordAnimation.png, loaded once.
    QLabel* BitmapListAnimation_Image = nullptr;
    QTimer* BitmapListAnimation_Play = nullptr;
    QList<QPixmap> FRecordFrames;
    int FRecordFrame = 0;

    // ---- timers (all off until started; Timer_CountDown and Timer_AgainFail tick on the
    // ports' clock) ----
    QTimer* Timer_Close;
    QTimer* Timer_CountDown;
    QTimer* Timer_AssignmentSkip;
    QTimer* Timer_StartListenExam;
    QTimer* Timer_buttonEnabled;
    QTimer* Timer_AgainFail;
    QTimer* TimerStartSpokenExam;

    // ---- the home page ----
    QWidget* Panel_Home;
    QWidget* Rectangle_HomeBackground;
    QWidget* Rectangle_Simulated_Frame;
    QWidget* Rectangle_Official_Frame;
    QWidget* Rectangle_ExamQueryScore_Frame;
    QLabel* Label_ExamHomeQueryScore;
    TRectangle* Rectangle_QueryIcon;
    QScrollArea* VertScrollBox_List[2][4]; // [official][kind]
    QPushButton* Button_SimulatedTabTitle;
    QPushButton* Button_OfficialTabTitle;
    QWidget* Rectangle_AreaSelect[4]; // by kind
    QPushButton* CornerButton_Area[4][6]; // [kind][scope]
    QWidget* Rectangle_SimulateTypeSelect;
    QWidget* Rectangle_OfficialTypeSelect;
    QLabel* Text_Kind[2][4]; // [official][kind]
    QGraphicsDropShadowEffect* GlowEffect_TypeSelect;
    TRectangle* Rectangle_SimulateFiveStar;
    TRectangle* Rectangle_OfficialFiveStar;

    // ---- the exam panel ----
    QWidget* Panel_Exam;
    QWidget* Rectangle_ExamLevel1Background;
    QWidget* Rectangle_ExamLevel2Background;
    QWidget* Rectangle_ExamCenterBack_Frame;
    QLabel* Text_PartTitle;
    QLabel* Text_PartCountdown;
    TRectangle* Rectangle_Clock;
    QPushButton* CornerButton_ExamEnd;
    QPushButton* CornerButton_ExamNextPart;
    QPushButton* CornerButton_ExamNextStep;
    QLabel* Label_ExamNotice;
    // listening page
    QWidget* Rectangle_ExamListen;
    QWidget* Rectangle_WrittenSign;
    QLabel* Label1;
    QLabel* Text_ListenTotalScore;
    QScrollArea* VertScrollBox_Listen;
    QLabel* Label_ListenDescription;
    QWidget* Rectangle_RepeatControl_AllDisplay;
    QPushButton* CornerButton_Repeat_AllDisplay;
    QPushButton* CornerButton_Other_AllDisplay;
    TRectangle* Rectangle_ListenScoreBack_AllDisplay;
    QLabel* Text_ListenTotalScore_AllDisplay;
    QLabel* Text_ListenStartDownCount;
    // welcome page
    QWidget* Rectangle_ExamWelcome;
    QWidget* Rectangle_WelcomeLevel1Back;
    TRectangle* Rectangle_ExamBackground;
    TRectangle* Rectangle_ExamOfficialBackground;
    QPushButton* CornerButton_ExamStart;
    QWidget* Rectangle3;
    TRectangle* Rectangle_ExamPicture;
    QLabel* Text_ExamName;
    QPushButton* Button_Return;
    QWidget* Rectangle_WelcomeAnimationBack;
    QLabel* Label2;
    QScrollArea* VertScrollBox_Title;
    // spoken part panels
    QWidget* Rectangle_ExamPart[5];
    QLabel* Memo_Part1Content;
    QLabel* Text_Part1Title;
    QLabel* Text_Part2Title;
    QScrollArea* VertScrollBox_Part2Question;
    QWidget* Rectangle_Part2Question;
    QLabel* Text_Part2Question;
    TRectangle* Rectangle_Part2QuestionImage;
    QLabel* Text_PartAnswer[5];
    TRectangle* Rectangle_Part3QuestionImage;
    QLabel* Text_Part3Question;
    QLabel* Text_Part3Title;
    QLabel* Text_Part4Title;
    QLabel* Text_Part5Title;
    QScrollArea* VertScrollBox_Part5Question;
    QLabel* Label_ResizeScrollHeight;
    QLabel* Text_Part5Question1;
    TRectangle* Rectangle_Part5Question;
    QLabel* Text_Part5Question;
    QScrollArea* VertScrollBox_PartPreView;
    QLabel* Text_PartDescription_Reserved;
    QLabel* Text_PartPrompt_Reserved;
    TRectangle* Rectangle_PromptImage;
    QLabel* Text_PartDescription;
    QLabel* Text_PartPrompt;
    // listening result box
    QWidget* Rectangle_ExamListenResultBackLevel1;
    TRectangle* Rectangle_ExamListenResultBackLevel2;
    QLabel* Label3;
    QLabel* Label_ListenExamPaperScore;
    QLabel* Label_ListenPercentScore;
    QLabel* Label6;
    QPushButton* CornerButton_ListenResultBackClose;
    QWidget* Rectangle_ListenAnimationBack;

    // ---- on the frame: the recording picture and the result page ----
    TRectangle* Rectangle_RecordImage;
    QWidget* Rectangle_RecordAnimation;
    QWidget* Rectangle_DisplayScore;
    QWidget* Rectangle4;
    QWidget* Layout_Button;
    QPushButton* CornerButton_Other;
    QPushButton* CornerButton_Repeat;
    QWidget* Rectangle_DisplayScoreAnimationBack;
    QWidget* Rectangle_ScoreBackground;
    QLabel* Text_DisplayTotalScore;
    QLabel* Text_DisplayTrueScore;
    QLabel* Text1;
    QLabel* Text2;
    QLabel* Text_VocendoCoin;
    QLabel* Text_Exp;
    // Under the figures while open answers wait for the teacher's marks.
    QLabel* Text_AwaitingMarks;
    QScrollArea* VertScrollBox_DisplayScore;
};
