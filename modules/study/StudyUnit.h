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

#include "FrameModule.h"
#include "StudyCore.h"

#include <QJsonObject>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class TFrameClicks;
class TPngAni;
class TRectangle;

// The program's transfers: base's transfer form.
TStudyTransferFactory HttpStudyTransfers();

class TStudyFrame : public QWidget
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

    // ---- the timers (Timer_Close and Timer_Return are the handshake's) ----
    QTimer* Timer_MyCourse;
    QTimer* Timer_Assignment;
    QTimer* Timer_ChangeMode;
    QTimer* Timer_QueryAllBook;
    QTimer* Timer_PartContinue;
    QTimer* Timer_Remind;
    QTimer* Timer_PartRecord;
    QTimer* Timer_PartPlay;
    QTimer* Timer_PartReplay;
    QTimer* Timer_RepeatRecord;
    QTimer* Timer_RepeatPlay;
    QTimer* Timer_RepeatReplay;
    QTimer* Timer_SentencePlay;
    QTimer* Timer_SentenceRecord;
    QTimer* Timer_SentenceReplay;
    QTimer* Timer_RolePlay;
    QTimer* Timer_RolePlayContinue;
    QTimer* Timer_PlayRecord;

    // ---- animations (owned; made by the areas that play them) ----
    TPngAni* RecordAni = nullptr;
};
