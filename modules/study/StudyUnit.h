#pragma once
// The study frame: the whole study screen inside the host's content area, on four pages
// switched by code: the course home (0), the book page with its units (1), the study
// page where the modes run (2) and the score page (3).
//
// The frame is a thin screen over its core (StudyCore.h): the state every area works on,
// the ports to the host's services, the dispatcher, the resume store and the close,
// switch and return handshakes. Its code is split by area over StudyUnit*.cpp: the
// construction, services and skin here; the pages' controls in StudyUnitPages.cpp; the
// dispatcher's rows of the frame in StudyUnitDispatch.cpp; the resume store, the homework
// words and the result files in StudyUnitResume.cpp. Each further area (the course
// home, the book page, the modes, submission) adds a file of its own and the rows of its
// replies.
//
// The module may never be left without asking: GetCanClose is false, and the host asks
// with 10003 or 10005, which the frame answers once it is idle. Main thread only.

#include "BookIcon.h"
#include "FrameModule.h"
#include "StudyCore.h"

#include <QHash>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class TFrameClicks;
class TLessonDisplayFrame;
class TPngAni;
class TRectangle;
class TMyLabelFrame;
class TStudyDisplayFrame;
class TStudyPartFrame;
class TStudyReadingPage;
class TStudyRepeatFrame;
class TStudySentenceFrame;
class TStudyPlayFrame;
class TStudyScoreQuery;
class TStudyScoreQueryFrame;
class TStudyWordFrame;
class IStudyWordView;
class TStudyFrameWordView;

class TStudyFrame : public QWidget, private IStudyHomeView
{
    Q_OBJECT
public:
    // The pages of TabControl_Home.
    enum TPage { PageHome = 0, PageBook = 1, PageStudy = 2, PageScore = 3 };

    explicit TStudyFrame(QWidget* Parent);
    ~TStudyFrame() override;

    // ---- the module kit (FrameModule.h) ----
    // The host's services: each is handed to its setter below; the skin archive loads the
    // frame's pictures (LoadUI) and the user record starts the module (SetUserInfos).
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    // Every reply and local command of the host.
    void GetMsg(const QString& Msg);
    bool GetCanClose() const { return false; }

    // ---- the injected services ----
    void SetSendInfo(const TGetStrProc& Proc);
    void SetDoJobs(const TGetStrProc& Proc);
    void SetCustomHint(const ICustomHintPtr& Hint);
    void SetCustomMsg(const ICustomMessagePtr& Msg);
    void SetGradeEngine(const IAudioEnginePtr& Engine);
    void SetLoginInfos(const ILoginInfoPtr& Infos);
    void SetSoundEngine(const ISoundEnginePtr& Engine);
    void SetUIArchive(const IArchivePtr& Archive);
    void SetMainPath(const QString& Path);
    void SetLessonQueryType(const QString& Text);
    // Start-up once the host knows the user: idle, the host repaints, and the course
    // list timer starts.
    void SetUserInfos(const IUserInfoPtr& User);
    // The frame's skin pictures from the skin archive.
    void LoadUI();
    // Asks the host to repaint its main view (10007).
    void SendMainUpdated();

    TStudyCore& Core() { return *FCore; }
    TStudyState& State() { return FCore->State(); }
    TStudyPorts& Ports() { return FCore->Ports(); }
    // The page shown.
    int PageIndex() const;
    void SetPageIndex(int Page);

    // ---- the course home (StudyUnitHome.cpp) ----
    // The tiles of a list made so far, in the list's order (Tag = the index in the list).
    // A tile is made when its box is shown and it comes into view: the rows down to the
    // box's bottom edge and two more; scrolling makes the next.
    const QList<TBookIconFrame*>& Tiles(TTileList List) const { return FTiles[List]; }
    // Shows one section: the lists, the buttons' looks and the filter chosen last.
    void SetCoursePanel(TCouserType CourseType);
    // Chooses a filter of My courses, of the materials.
    void SetMyBookPanel(TBookType MyBookType);
    void SetMaterialsPanel(TMaterialsType MaterialType);
    // The four section buttons' click (and the opening of a section by code).
    void Button_UsuallyBookClick(QObject* Sender);
    void Text_MyBookTextClick();
    void Text_MyBookWordClick();
    void Text_MyBookExtracurricularClick();
    void Text_MaterialsTeacherClick();
    void Text_MaterialsQ9Click();
    void Rectangle_TabMyCourseMouseDown();
    void Rectangle_TabMaterialsMouseDown();
    void Rectangle_TabRecommandMouseDown();
    void Button_CloseRecommandRootClick();
    void Button_CloseRecommandContentClick();
    void CornerButton_MessageCloseClick();

    // ---- the book page (StudyUnitBook.cpp) ----
    // Prepares the page shown when the page changes.
    void TabControl_HomeChange(int Index);
    // The unit panels of the page shown.
    const QList<TLessonDisplayFrame*>& LessonDisplays() const { return FLessonDisplays; }
    // Builds a page (from 1) of a text book's or a word book's units.
    void DoUpdateLV_Units(int Page);
    void DoUpdateLv_WordUnits(int Page);
    void FreeUnitComponent();
    void ClearUnitDisplay();
    // The unit button of a panel pressed (any button).
    void UnitButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, qreal X, qreal Y);
    void NotDisplayLesson(int UnitIndex);
    // The lesson rows of the unit at UnitIndex in the panel at Pos.
    void DisplayLesson(int Pos, int UnitIndex);
    // A lesson row pressed, entered, left.
    void LessonButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, qreal X,
                               qreal Y);
    void LessonButtonMouseEnter(QObject* Sender);
    void LessonButtonMouseLeave(QObject* Sender);
    void Button_UnitNexPageClick();
    void Button_UnitPreviousPageClick();
    // Back to the course home.
    void Button_ReturnMouseUp();
    // The homework reminder of a student's text book; its text is always the same.
    void DisplayRemind(const QString& Text);
    void NotDisplayRemind();
    // The units' progress (2130 for a text book, 2128 for a word book) and the first page.
    void UnitProgressArrived(const TStudyMessage& Message, bool WordBook);
    void PlayWelcomeAni();
    // A mode label of a lesson, and the word-study label of a word unit, released: the
    // study page opens in that mode (StudyUnitModes.cpp).
    void StudyModeButtonUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, qreal X, qreal Y);
    void WordStudyModeButtonUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, qreal X,
                               qreal Y);

    // ---- the study page: mode tabs, switching and leaving a mode (StudyUnitModes.cpp) ----
    // A mode tab's text pressed (also the way a lesson's mode label chooses its tab).
    void Text_TabSentenceMouseDown(QObject* Sender);
    void Text_TabSentenceMouseEnter(QObject* Sender);
    void Text_TabSentenceMouseLeave(QObject* Sender);
    // Stops the running mode and switches Timer_ChangeMode on for the tab rectangle.
    void StudyModeChangeUp(QObject* Sender);
    // The study page's return button: leaves the mode page once nothing runs.
    void Button_Study_LearningReturnMouseUp();
    void ModeFrameReturnUp();
    // The sentence counter of the study page ("n / m 句子").
    void DisplaySentenceCount(bool Visible);
    // The mode page shown (none before a mode was built).
    TStudySentenceFrame* StudySentenceFrame() const;
    // Frees every mode page.
    void FreeModePages();
    // The reading character's idle animation that the whole-text and repeat pages start
    // when they are built: the character of the book's first sentence.
    void PlayModeIdleAni(const QString& ModeName);

    // ---- single-sentence practice (StudyUnitSentence.cpp) ----
    // Builds the sentence page of the lesson at LessonIndex of the unit at UnitIndex.
    void DoUpdateLV_Sentences(int UnitIndex, int LessonIndex);
    // The page's play, record and replay buttons: each asks for its action.
    void Button_ListenOnClick();
    void Button_RecordOnClick();
    void Button_ReplayOnClick();
    // The actions the timers start.
    void SentenceRecordMethod();
    void SentencePlayMethod();
    void SentenceReplayMethod();
    void SentenceContentMouseEnter(QObject* Sender);
    void SentenceContentMouseLeave(QObject* Sender);
    void SentenceContentMouseUp(QObject* Sender);
    // Makes the sentence text the chosen one: coloured, counted, its audio handed to the page.
    void SelectSentence(QWidget* Text);
    void SentenceTrumpetMouseUp(QObject* Sender);
    void SentenceTrumpetMouseEnter(QObject* Sender);
    void SentenceTrumpetMouseLeave(QObject* Sender);
    // Any mode page's speed label: the next speed, applied to the audio playing now.
    void Label_SpeedPlayOnClick(QObject* Sender);

    // ---- whole-text reading, repeat, the score page, materials (StudyUnitPart.cpp) ----
    TStudyPartFrame* StudyPartFrame() const;
    TStudyRepeatFrame* StudyRepeatFrame() const;
    TStudyDisplayFrame* StudyDisplayFrame() const;
    // The whole-text or repeat page shown (none when neither is).
    TStudyReadingPage* ReadingPage() const;
    // Fills the whole-text page with the lesson at LessonIndex of the unit at UnitIndex
    // (a material: its picture), forgetting an unfinished earlier reading of it.
    void DoUpdateLV_Part(int UnitIndex, int LessonIndex);
    void PartButton_ListenOnClick();
    void PartButton_RecordOnClick();
    void PartButton_ReplayOnClick();
    void RepeatButton_ListenOnClick();
    void RepeatButton_RecordOnClick();
    void RepeatButton_ReplayOnClick();
    void PartRecordMethod();
    void PartPlayMethod();
    void PartReplayMethod();
    void RepeatRecordMethod();
    void RepeatPlayMethod();
    void RepeatReplayMethod();
    // Opens the score page for a passage result and submits it.
    void DisplayScore(TPointType PointType, const QString& Json);
    // A word clicked on the result page: its spoken audio is asked for (the word is the
    // control's hint).
    void WordResultTextClick(QObject* Sender);
    void CornerButton_SharedAudioMouseUp();
    void Button_DisplayReturnMouseUp();
    // The material's content picture on the whole-text page (downloaded into Data/ when
    // missing, up to 8 s).
    void LoadMaterialContentPic();
    // ---- role play (StudyUnitRole.cpp) ----
    // Builds the role-play page of the current lesson, showing its role tiles.
    void BuildRolePage();
    void DoUpdateLV_Play(int UnitIndex, int LessonIndex);
    TStudyPlayFrame* StudyPlayFrame() const;

    // ---- word study (StudyUnitWord.cpp; the run is the core's WordRun) ----
    TStudyWordFrame* StudyWordFrame() const;
    // The home part's first word: the first one the homework lists when only the unread
    // words are studied, else the unit's first; its picture and audio.
    void ResetWordHomeContent();
    void WordCheckBoxOnlyStudyUnreadChangle();
    void WordExampleRepeatMouseUp();
    // The result page of a word run's record and the unit's summary.
    void DisplayWordScore(TPointType PointType, const QString& Content);
    // The word page goes back to its home part (after a run, with or without a result page).
    void ResetWordPageHome();

    // ---- the study score report (StudyUnitScoreReport.cpp) ----
    // "学习场成绩单": a fresh report page over the course home (no query yet).
    void Label_StudyHomeQueryScoreClick();
    void CornerButton_QueryScoreOnClick();
    void QueryScore_PreviousOnClick();
    void QueryScore_NextOnClick();
    void QueryScore_ReturnOnClick();
    TStudyScoreQueryFrame* StudyQueryFrame() const;

    // ---- animations (StudyUnitAnimations.cpp) ----
    // The reading or listening character, the recording one (each replaces the other).
    void PlayReadAni(const QString& Name, QWidget* Parent);
    void PlayRecordAni(const QString& Name, QWidget* Parent);
    // The pulsing microphone over the record button (On), or none.
    void PlayRecordAnimation(bool On, QWidget* Control);
    // A scored part's medal picture on Parent, with its spoken comment.
    void PlayScoreAni(double Score, QWidget* Parent);
    TPngAni* ReadAniNow() const { return ReadAni; }
    TPngAni* RecordAniNow() const { return RecordAni; }
    TPngAni* ScoreAniNow() const { return ScoreAni; }
    bool RecordAnimationPlaying() const;

    // ---- the resume store and the homework words (StudyUnitResume.cpp) ----
    QString SelectPartResult(const QString& Key);
    QString SelectWordResult(const QString& Key);
    bool InsertPartResult(const QString& Row);
    bool InsertWordResult(const QString& Row);
    void DeletePartResult(const QString& Identity);
    void DeleteWordResult(const QString& Identity);
    bool ReplacePartResult(const QString& Row);
    bool ReplaceWordResult(const QString& Row);
    // Deletes the kept part recordings a {"audios": [...]} text lists from backups/.
    void DeleteBackupsFile(const QString& sjson);
    TNoFinishWordList GetNoFinishWordList(qint64 AssignmentId) const;
    int SignUnFinishedWord(QJsonObject* Unit, qint64 AssignmentId, bool Mark) const;
    bool isWordFinish(qint64 WordId, qint64 AssignmentId) const;
    void DeleteFinishWord(qint64 WordId, qint64 AssignmentId);
    // Sends request 2127 for the word progress of a word book.
    void QueryWordFinish(qint64 BookId);
    // The result files kept until the server took them (StudyResults.h).
    bool SaveSingleWordResultFile(const QJsonObject& Json, const QString& FileName);
    bool SaveMatchFile(const QJsonObject& Json, const QString& FileName);
    // "yymmddhhmmss.sws" under Fail/Study/ for the clock's now; "-2" ... within a second.
    QString NewSingleWordFileName() const;
    double GetSingleWordScore(const QString& Result) const;
    QStringList GetPhonemeArrayFromConfig() const;
    QString PhonemeEvaluateJson(const QString& Word, const QString& Transcription) const;

private:
    // ---- the course home as its logic drives it (IStudyHomeView) ----
    void TilesBuilt(TTileList List) override;
    void ShowTilePicture(TTileList List, int Index, const QString& File, const QString& Entry) override;
    void OpenSection(TCouserType Section) override;
    void ChooseMyBookFilter(TBookType Filter) override;
    void ShowRecommandMessage(const QString& Text) override;
    QScrollArea* TileBox(TTileBox Box) const;
    void ConnectHome();
    void SelectTab(TRectangle* Tab);
    void HoverTab(TRectangle* Tab, bool In);
    void MarkFilter(QLabel* Text, TRectangle* Star, bool Chosen);
    void ScrollMoved(QScrollArea* Box, int Value);
    // Makes the tiles of a shown box (of every shown box) that are in view or two rows
    // below it.
    void MakeTilesInView(QScrollArea* Box);
    void MakeTilesInView();
    void MakeTile(TTileList List, int Index, QWidget* Content);
    // The picture the chain gave tile Index, on the tile once it is made.
    void ApplyTilePicture(TTileList List, int Index);

    void BuildUnitPage(int Page, bool WordBook);
    bool IsStudent() const;
    void SetLessonFlag(TLessonDisplayFrame* Tile, int Index, qint64 LessonId);
    void Timer_RemindTimer();
    void ConnectBook();

    void BuildHomePage();
    void BuildBookPage();
    void BuildStudyPage();
    void BuildScorePage();
    void MakeTimers();
    void UseFontFamily();
    void SetGdiFontSizes();
    void AddRows();

    void Timer_QueryAllBookTimer();
    void EngineJudgeStart(); // 10010: the recording animation stops while the engine judges
    void ReturnedToPage(bool ToHome);
    void ConnectModes();
    void BuildSentencePage();
    void MarkTab(QWidget* Tab, bool Selected);
    void FreeModeAnimations();
    void RecordStripTick();
    void MakePartPage();
    void BuildPartPage();
    void BuildRepeatPage();
    void ResetStartButton(TStudyReadingPage* Page);
    // The microphone's toggle: false when this press starts a recording, true when it
    // ended the running one.
    bool StopRecordingPress(TStudyReadingPage* Page);
    // False when the recording did not start (the engine has said why).
    bool StartPartRecording(TStudyReadingPage* Page);
    void ScorePassage(const QString& CloudText, const QString& BridgeText, int MinTime, bool StopTest);
    QString FinishPartRecording(TStudyReadingPage* Page);
    // False when the playback device failed (the engine has said so).
    bool PlayLessonSentences(TStudyReadingPage* Page, TMyLabelFrame* Label, QString* Role, bool* Played);
    bool LoopOn(TStudyReadingPage* Page) const;
    void PlayPartRecordings(bool ClearNext);
    // After a recording's start or end, or a playback: the sound device failed (the
    // engine has told the user what failed and what to try), so nothing was heard.
    bool RecordingFailed() const;
    bool PlaybackFailed() const;
    // The replay buttons before anything was recorded.
    void NothingRecordedYet();
    void ShowTotalScore(double Score);
    void ScoreAccepted(const QJsonObject& Reply);
    void PlaySpoken(const QString& Url);
    void SelfMaterialArrived(const TStudyMessage& Message);
    void ConnectSubmission();

    TStudyCore* FCore;
    TFrameClicks* FClicks;
    ILoginInfoPtr FLoginInfos;
    IUserInfoPtr FUserInfos;
    ICustomHintPtr FCustomHint;
    ICustomMessagePtr FCustomMsg;
    IArchivePtr FUIArchive;
    ISoundEnginePtr FSoundEngine;
    IAudioEnginePtr FGradeEngine;

    // ---- the pages ----
    QStackedWidget* TabControl_Home;
    QWidget* TabItem_Home;
    QWidget* TabItem_Book;
    QWidget* TabItem_Study;
    QWidget* TabItem_DisplayScore;

    // course home
    TRectangle* Rectangle_TabMyCourse;
    TRectangle* Rectangle_TabMaterials;
    TRectangle* Rectangle_TabRecommand;
    QWidget* Rectangle_StudyResourceTypeSelect;
    QPushButton* Button_UsuallyBook;
    QPushButton* Button_MyBook;
    QPushButton* Button_MaterialsBook;
    QPushButton* Button_ReccommandBook;
    TRectangle* Rectangle_ReccommandStar;
    QWidget* Rectangle_MyBookTypeSelect;
    QLabel* Text_MyBookText;
    QLabel* Text_MyBookWord;
    QLabel* Text_MyBookExtracurricular;
    TRectangle* Rectangle_MyBookFiveStar;
    QWidget* Rectangle_MaterialsTypeSelect;
    QLabel* Text_MaterialsQ9;
    QLabel* Text_MaterialsTeacher;
    TRectangle* Rectangle_MaterialsFiveStar;
    QWidget* Rectangle_MyBookRootContainer;
    QScrollArea* VertScrollBox_MyBookText;
    QScrollArea* VertScrollBox_MyBookWord;
    QScrollArea* VertScrollBox_MyBookExtracurricular;
    QScrollArea* VertScrollBox_Usually;
    TRectangle* Rectangle_NotingUsuallyBook;
    QWidget* Rectangle_MaterialsRootContainer;
    QScrollArea* VertScrollBox_MaterialsQ9;
    QScrollArea* VertScrollBox_MaterialsTeacher;
    QWidget* Rectangle_StudyHomeQueryScore_Frame;
    QLabel* Label_StudyHomeQueryScore;
    TRectangle* Rectangle_QueryIcon;
    QWidget* Rectangle_RecommandRootBackGground;
    QWidget* Rectangle_RecommandIconBackGground;
    QLabel* Label1;
    QPushButton* Button_CloseRecommandRoot;
    QScrollArea* VertScrollBox_Recommand;
    QWidget* Rectangle_RecommandContentBackGground;
    QWidget* Rectangle_RecommandMessageBackground;
    QScrollArea* VertScrollBox_RecommandMessage;
    QLabel* Label_RecommandMessageContent;
    QPushButton* CornerButton_MessageClose;
    QPushButton* Button_CloseRecommandContent;
    // The tiles of the five lists (UserBooks, UserBooks_Outside, UserBooks_Usually,
    // Materials, RecommandGoods), made from the course home's lists as they come into view.
    struct TTilePicture
    {
        bool Given = false;
        QString File;  // a cached picture, or empty for the skin's
        QString Entry; // the skin picture
    };
    std::array<QList<TStudyTileInfo>, 5> FTileInfos;  // the lists the tiles are made from
    std::array<QList<TBookIconFrame*>, 5> FTiles;     // made, in the list's order
    std::array<QList<TBookIconFrame*>, 5> FTileAt;    // by index, null until made
    std::array<QList<TTilePicture>, 5> FTilePictures; // by index: what the chain gave
    // The last vertical place of each tile box, for the repaint of a scroll.
    QHash<QScrollArea*, int> FScrollPlaces;

    // book page
    QWidget* Rectangle_StudyBookBackground;
    QPushButton* Button_Return;
    QWidget* Rectangle_StudyBookTop;
    TRectangle* Rectangle_BookPicture;
    QLabel* Text_Description;
    QLabel* Label_FullBookFinishRate;
    QProgressBar* ProgressBar_FullBookFinishRate;
    QLabel* Label_FullBookAverageScore;
    QWidget* Rectangle_Remind;
    QLabel* Label_Remind;
    TRectangle* Rectangle_WelcomeAniBackground;
    QScrollArea* VertScrollBox_Unit;
    QWidget* Rectangle_UnitPageControl;
    QPushButton* Button_UnitPreviousPage;
    QLabel* Label_CurrentUnitPage;
    QLabel* Label_TotalUnitPage;
    QPushButton* Button_UnitNexPage;
    QList<TLessonDisplayFrame*> FLessonDisplays;

    // study page
    QLineEdit* Edit_setFocus;
    QWidget* Rectangle_StudyModeSelectTab;
    QWidget* Rectangle_Sentence;
    QWidget* Rectangle_Part;
    QWidget* Rectangle_Repeat;
    QWidget* Rectangle_Role;
    QWidget* Rectangle_Word;
    QLabel* Text_TabSentence;
    QLabel* Text_TabPart;
    QLabel* Text_TabRepeat;
    QLabel* Text_TabRole;
    QLabel* Text_TabWord;
    QWidget* Rectangle_StudyBackground;
    QLabel* Label_Title;
    QLabel* Text_SelectSentenceIndex;
    QLabel* Text3;
    QLabel* Text_SentenceTotalCount;
    QLabel* Text1;
    QLabel* Text_WordContinueTitle;
    QPushButton* Button_Study_LearningReturn;
    TRectangle* Rectangle_RecordImage;
    QWidget* Rectangle_StudyCenterBackground;
    TRectangle* Rectangle_AnimationBackground_Study;
    TRectangle* Rectangle_RecordAnimation;

    // score page
    QWidget* Rectangle_ScoreTop;
    TRectangle* Rectangle_JudgeAnimationBackground;
    QLabel* Text_DisplayTotalScore;
    QLabel* Label2;
    TRectangle* Rectangle_Exp;
    QLabel* Text_Exp;
    TRectangle* Rectangle_Q9Coin;
    QLabel* Text_Q9Coin;
    TRectangle* Rectangle_Medal;
    QLabel* Text_MedalCount;
    QPushButton* Button_DisplayReturn;
    QPushButton* CornerButton_SharedAudio;
    QWidget* Rectangle_StudyDisplayScoreBackground;

    // ---- the timers (Timer_Close and Timer_Return are the handshake's, Timer_MyCourse and
    // Timer_Assignment the packages', Timer_ChangeMode the mode switch's and the twelve
    // action timers the core's actions') ----
    QTimer* Timer_QueryAllBook;
    QTimer* Timer_PartContinue;
    QTimer* Timer_Remind;

    // ---- mode pages (owned; at most one exists) ----
    QPointer<TStudySentenceFrame> FStudySentenceFrame;
    QPointer<TStudyPartFrame> FStudyPartFrame;
    QPointer<TStudyRepeatFrame> FStudyRepeatFrame;
    // The result page on the score page (owned; one at a time).
    QPointer<TStudyDisplayFrame> FStudyDisplayFrame;
    QPointer<TStudyPlayFrame> FStudyPlayFrame;

    // ---- the word-study page and the run's view of it (owned) ----
    friend class TStudyFrameWordView;
    QPointer<TStudyWordFrame> FStudyWordFrame;
    IStudyWordView* FWordView = nullptr;

    // ---- the score report over the course home (absent while closed) ----
    void ConnectScoreReport();
    void StudyScoreArrived(const TStudyMessage& Message); // 1062
    QPointer<TStudyScoreQueryFrame> FStudyQueryFrame;
    TStudyScoreQuery* FScoreQuery = nullptr;

    // ---- animations (owned; made by the areas that play them) ----
    TPngAni* RecordAni = nullptr;
    TPngAni* WelcomeAni = nullptr;
    TPngAni* ReadAni = nullptr;
    TPngAni* ScoreAni = nullptr;
    // The microphone's frame strip (png/RecordAnimation.png), stepped by its timer.
    QTimer* FRecordStripTimer = nullptr;
    QVector<QPixmap> FRecordStrip;
    int FRecordStripIndex = 0;
};
