// The exam hall's buttons: the start of an exam (engine check, the listening media or the
// spoken paper's package), the mock exam's hand-in and skip buttons, the result page's
// and listening page's repeat and other-paper buttons, the listening result box and the
// welcome page's return. The runners plug into the two seams the start leads to.

#include "ExamUnit.h"

#include "AppPath.h"
#include "tools.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const QString EngineNotReadyText =
    QStringLiteral("初始化引擎中，请等几秒再试！如果等待多时仍然不行，请检查网络是否正常，并重启程序");
const QString PaperFailText = QStringLiteral("获取考试信息失败，程序将回到上一级目录");
const QString HandInQuestion = QStringLiteral("考试还未完成,是否确认提交?");

} // namespace

void TExamFrame::WireHall()
{
    connect(CornerButton_ExamStart, &QPushButton::clicked, this, &TExamFrame::CornerButton_ExamStartClick);
    connect(CornerButton_ExamEnd, &QPushButton::clicked, this, &TExamFrame::CornerButton_ExamEndClick);
    connect(CornerButton_ExamNextPart, &QPushButton::clicked, this, &TExamFrame::CornerButton_ExamNextPartClick);
    connect(CornerButton_ExamNextStep, &QPushButton::clicked, this, &TExamFrame::CornerButton_ExamNextStepClick);
    connect(CornerButton_Repeat, &QPushButton::clicked, this, &TExamFrame::CornerButton_RepeatClick);
    connect(CornerButton_Repeat_AllDisplay, &QPushButton::clicked, this, &TExamFrame::CornerButton_Repeat_AllDisplayClick);
    connect(CornerButton_Other, &QPushButton::clicked, this, &TExamFrame::CornerButton_OtherClick);
    connect(CornerButton_Other_AllDisplay, &QPushButton::clicked, this, &TExamFrame::CornerButton_Other_AllDisplayClick);
    connect(CornerButton_ListenResultBackClose, &QPushButton::clicked, this,
            &TExamFrame::CornerButton_ListenResultBackCloseClick);
    // A click is a release over the button after a press on it: the stored layout's mouse-up.
    connect(Button_Return, &QPushButton::clicked, this, &TExamFrame::Button_ReturnMouseUp);
    connect(TimerStartSpokenExam, &QTimer::timeout, this, &TExamFrame::TimerStartSpokenExamTimer);
    connect(Timer_StartListenExam, &QTimer::timeout, this, &TExamFrame::Timer_StartListenExamTimer);
}

void TExamFrame::StopSoundAndRecord()
{
    if (!FSoundEngine)
        return;
    FSoundEngine->StopSound();
    FSoundEngine->StopRecord();
}

// ---- the start of an exam -----------------------------------------------------------------

void TExamFrame::CornerButton_ExamStartClick()
{
    StopWelcomeAni();
    FState.bStop = false;
    FState.bNextStep = false;
    FState.bNextPart = false;
    if (FCustomMsg)
        FCustomMsg->SetMsgTitle(QString());
    if (FSoundEngine)
        FSoundEngine->SetisSelectCancelButton(false);
    CornerButton_ExamStart->hide();
    Rectangle_RepeatControl_AllDisplay->hide();
    FState.DisplayLastTitle.clear();
    // Without a ready engine nothing can be judged; the student returns and opens the exam
    // again (the start button stays hidden).
    if (!FGradeEngine || !FGradeEngine->GetReady()) {
        FPorts.ShowMessage(EngineNotReadyText);
        return;
    }
    DeleteAllFile(TAppPath::ProgramPath(QStringLiteral("tmp/exam/")));
    // A listening exam: its parts' audio first, then the listening page.
    if (FState.SelectedExamPaper && FState.SelectedExamPaper->GetisOral() == -1) {
        FTransfers->StartListenDownloads(FState.ListenParts);
        return;
    }
    if (!FState.ExamPaper || !FState.ExamPaper->HasItems()) {
        FPorts.ShowMessage(PaperFailText);
        SetExamPanel(epHome);
        return;
    }
    QDir().mkpath(TAppPath::ProgramPath(QStringLiteral("tmp/ExamPaper/")));
    // A paper that names no package runs without one.
    if (FState.ExamPaper->GetpaperFile().isEmpty()) {
        TimerStartSpokenExam->start();
        return;
    }
    FTransfers->StartSpokenPaper(*FState.ExamPaper, Text_ExamName->text());
}

void TExamFrame::TimerStartSpokenExamTimer()
{
    TimerStartSpokenExam->stop();
    // A package that arrived while the student was leaving starts nothing.
    if (FState.bStop) {
        procSaveLog(QStringLiteral("info:TExamFrame TimerStartSpokenExam: stopped before the run began"));
        return;
    }
    if (FSpokenRunner) {
        FSpokenRunner();
        return;
    }
    FRunner->TimerStartSpokenExamTimer();
}

void TExamFrame::Timer_StartListenExamTimer()
{
    // The countdown and the run wait on the ports' clock from here.
    Timer_StartListenExam->stop();
    FListenRun->OldListenExam();
    // "结束考试" after a sound error leaves the exam, as from the other papers (the page
    // would otherwise stay with its buttons and nothing behind them).
    if (FState.bStop && !FState.bFinishExam && FSoundEngine && FSoundEngine->GetisSelectConfirmButton())
        SetExamPanel(epHome);
}

// ---- the exam hall's buttons --------------------------------------------------------------

void TExamFrame::CornerButton_ExamEndClick()
{
    if (!FPorts.Ask(HandInQuestion, QStringLiteral("确定"), QStringLiteral("取消")))
        return; // any answer but yes leaves the exam running
    // The listening countdown's blinking is the listening runner's; stopping the sound and
    // the recording and the two flags end the run.
    StopSoundAndRecord();
    FState.bStop = true;
    FState.bFinishExam = true;
}

void TExamFrame::CornerButton_ExamNextPartClick()
{
    StopSoundAndRecord();
    FState.bNextPart = true;
    FState.ListenStartDownCount = 10; // ends the 10-second countdown before a listening part
}

void TExamFrame::CornerButton_ExamNextStepClick()
{
    StopSoundAndRecord();
    FState.bNextStep = true;
    FState.ListenStartDownCount = 10;
}

void TExamFrame::CornerButton_RepeatClick()
{
    if (FSoundEngine)
        FSoundEngine->StopSound();
    // The same exam again, without the welcome animation.
    FState.IsAllowWelcomeAni = false;
    SetExamPanel(epExam);
}

void TExamFrame::CornerButton_Repeat_AllDisplayClick()
{
    CornerButton_RepeatClick();
}

void TExamFrame::CornerButton_OtherClick()
{
    if (FSoundEngine)
        FSoundEngine->StopSound();
    SetExamPanel(epHome);
}

void TExamFrame::CornerButton_Other_AllDisplayClick()
{
    CornerButton_OtherClick();
}

void TExamFrame::CornerButton_ListenResultBackCloseClick()
{
    if (FSoundEngine)
        FSoundEngine->StopSound();
    Rectangle_ExamListenResultBackLevel1->hide();
}

void TExamFrame::Button_ReturnMouseUp()
{
    FState.bStop = true;
    SetExamPanel(epHome);
}
