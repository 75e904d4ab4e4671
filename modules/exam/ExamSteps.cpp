#include "ExamSteps.h"

#include "AppPath.h"
#include "tools.h"

#include <QFile>

#include <cmath>
#include <exception>

const QString TExamSteps::RecordingNotice = QStringLiteral("正在录音中... ");
const QString TExamSteps::RetellNotice = QStringLiteral("转述录音... ");
const QString TExamSteps::AnswerTimeNotice = QStringLiteral("答题时间... ");
const QString TExamSteps::NoRecordingNotice = QStringLiteral("未能录音... ");

namespace {

// The countdown ticks once a second.
constexpr int CountDownIntervalMs = 1000;
// Within the last ten seconds the countdown blinks.
constexpr int BlinkFromSeconds = 10;
// The longest single wait of an open-ended step: the wait is repeated until a flag ends it.
constexpr unsigned StepWaitSliceMs = 60000;

QString TempAudioPath()
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/temp.mp3"));
}

} // namespace

TExamSteps::TExamSteps(TExamState& State, TExamPorts& Ports, IExamStepView& View, QObject* TimerOwner)
    : FState(State), FPorts(Ports), FView(View), FTimerOwner(TimerOwner)
{
}

TExamSteps::~TExamSteps() = default;

IExamTicker& TExamSteps::Ticker()
{
    // The clock may be replaced after the frame was made (a test's fake clock): the
    // ticker follows the clock the waits use.
    IExamClock* clock = &FPorts.Waiter->Clock();
    if (!FTicker || FTickerClock != clock) {
        FTicker.reset();
        FTicker = clock->MakeTicker(FTimerOwner, QStringLiteral("Timer_CountDown"), CountDownIntervalMs,
                                    [this] { Timer_CountDownTimer(); });
        FTickerClock = clock;
    }
    return *FTicker;
}

bool TExamSteps::CountDownRunning() const
{
    return FTicker && FTicker->IsActive();
}

bool TExamSteps::OfficialExam() const
{
    return FState.SelectedExamPaper && FState.SelectedExamPaper->GetexamType() == QLatin1String("O");
}

void TExamSteps::WaitStepEnd()
{
    while (!FState.bStop && !FState.bNextStep && !FState.bNextPart)
        FPorts.Waiter->Clock().PassAny(StepWaitSliceMs, &FState.bStop, &FState.bNextStep, &FState.bNextPart);
}

// ---- the countdown ------------------------------------------------------------------------

void TExamSteps::StartBlinking()
{
    if (!FBlinking)
        FView.SetBlinking(true);
    FBlinking = true;
}

void TExamSteps::StopBlinking()
{
    FView.SetBlinking(false);
    FBlinking = false;
}

void TExamSteps::StartCountDownMethod()
{
    StopBlinking();
    FState.CountDownTime = 0;
    FView.HideCountdown();
    FState.bNextStep = false;
    if (FState.TotalCountTime == 0) {
        // Nothing to count: the step is over, as its last tick would end it.
        EndCountDown();
        return;
    }
    Ticker().Start();
    WaitStepEnd();
    Ticker().Stop();
    StopBlinking();
    FView.HideCountdown();
}

void TExamSteps::StartCountDown()
{
    StopBlinking();
    FState.CountDownTime = 0;
    FView.HideCountdown();
    if (FState.TotalCountTime <= 0) {
        EndCountDown();
        return;
    }
    Ticker().Start();
}

void TExamSteps::StopCountDown()
{
    if (FTicker)
        FTicker->Stop();
}

void TExamSteps::EndCountDown()
{
    FView.HideCountdown();
    if (Sound()) {
        Sound()->StopRecord();
        Sound()->StopSound();
    }
    if (FTicker)
        FTicker->Stop();
    FState.bNextStep = true;
    StopBlinking();
}

void TExamSteps::Timer_CountDownTimer()
{
    // The recording device stopped in the middle: the step ends here (and asks).
    if (FWatchRecording && Sound() && !Sound()->GetisRecording() && Sound()->GetRecordFault()) {
        EndCountDown();
        return;
    }
    // "结束考试" answered while the step ran (the output of a clip that plays while the
    // time counts failed): the exam ends.
    if (Sound() && Sound()->GetisSelectConfirmButton() && !FState.bStop) {
        FState.bStop = true;
        EndCountDown();
        return;
    }
    if (FState.TotalCountTime > 0) {
        const int left = FState.TotalCountTime - FState.CountDownTime;
        if (!FState.CountDownContent.isEmpty())
            FView.ShowCountdown(QString::number(left), FState.CountDownContent);
        else
            FView.ShowCountdown(QString(), QString());
        if (left <= BlinkFromSeconds)
            StartBlinking();
        else
            StopBlinking();
        ++FState.CountDownTime;
    }
    if (FState.CountDownTime > FState.TotalCountTime)
        EndCountDown();
}

// ---- paper audio --------------------------------------------------------------------------

QString TExamSteps::AudioEntryName(const QString& Name)
{
    QString entry = Name;
    entry.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return entry.mid(entry.lastIndexOf(QLatin1Char('\\')) + 1).trimmed();
}

double TExamSteps::AudioSeconds(const QString& Name) const
{
    const QString entry = AudioEntryName(Name);
    return entry.isEmpty() || !FEntries.Length ? -1 : FEntries.Length(entry);
}

void TExamSteps::ExamPlayAudio(const QString& Name, bool Wait)
{
    if (FState.bStop)
        return;
    try {
        const QString entry = AudioEntryName(Name);
        if (entry.isEmpty())
            return;
        const QString file = TempAudioPath();
        // The clip still playing reads tmp/temp.mp3: it stops before the file is rewritten.
        if (Sound())
            Sound()->StopSound();
        if (!FEntries.Extract || !FEntries.Extract(entry, file)) {
            procSaveLog(QStringLiteral("error:examplayaudio: no entry ") + Name);
            FPorts.Waiter->WaitTime(MissingAudioPauseMs, &FState.bStop);
            return;
        }
        if (!Sound())
            return;
        if (Wait) {
            // The answer to a playback error is this clip's: an earlier "继续考试" does not
            // make every later clip pause.
            Sound()->SetisSelectCancelButton(false);
            Sound()->PlaySound(file, 1);
            Sound()->StopSound();
            if (Sound()->GetisSelectConfirmButton()) {
                FState.bStop = true;
            } else if (Sound()->GetisSelectCancelButton()) {
                // "继续考试": the student waits as long as the clip would have played.
                double seconds = Sound()->SoundLength(file);
                if (seconds < 0)
                    seconds = 1;
                const unsigned ms = unsigned(std::floor(seconds)) * 1000u;
                FPorts.Waiter->Clock().PassAny(ms, &FState.bStop, &FState.bNextPart, &FState.bNextStep);
            }
        } else {
            Sound()->PlaySound(file, 0);
            if (Sound()->GetisSelectConfirmButton())
                FState.bStop = true;
        }
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:examplayaudio:") + Name + QLatin1Char(' ') + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        procSaveLog(QStringLiteral("error:examplayaudio:") + Name);
    }
}

// ---- the recording step -------------------------------------------------------------------

bool TExamSteps::RecordStep(int Seconds, const QString& Notice, const QString& WavFile,
                            const std::function<void()>& LiveCall)
{
    if (FState.bStop || FState.bNextPart)
        return false;
    FState.bNextStep = false;
    FState.TotalCountTime = Seconds;
    FState.CountDownContent = Notice;
    FState.CountDownTime = 0;
    if (Seconds == 0) {
        procSaveLog(QStringLiteral("info:exam recording step of 0 seconds skipped: ") + WavFile);
        return false;
    }
    Ticker().Start();
    FView.SetRecordAnimation(true);
    FRecordingHeard = true;
    if (Sound()) {
        Sound()->StartRecord(WavFile, true);
        if (Sound()->GetisSelectConfirmButton())
            FState.bStop = true;
        if (Sound()->GetRecordFault()) {
            // Nothing records (the engine has asked): the time runs on, truthfully told.
            FRecordingHeard = false;
            FState.CountDownContent = NoRecordingNotice;
            FView.SetRecordAnimation(false);
        }
    }
    FWatchRecording = FRecordingHeard;
    if (LiveCall && FRecordingHeard)
        LiveCall();
    if (!(FRecordingHeard && Sound() && Sound()->GetRecordFault()))
        WaitStepEnd();
    FWatchRecording = false;
    Ticker().Stop();
    StopBlinking();
    FView.SetRecordAnimation(false);
    FView.ClearNotice();
    // A recording still running (the step ended by a flag the engine did not see) ends
    // with its step, so its file is written now.
    if (Sound() && Sound()->GetisRecording())
        Sound()->StopRecord();
    if (FRecordingHeard && Sound() && Sound()->GetRecordFault()) {
        // The device stopped in the middle: nothing of the answer was kept. The same
        // question as at a start that failed.
        FRecordingHeard = false;
        if (!FState.bStop && FPorts.Msg &&
            AskToEndExam(*FPorts.Msg, true, SoundFaultDescription(Sound()->GetRecordFault())))
            FState.bStop = FState.bEndedAtSoundError = true;
    }
    return true;
}

// ---- container description ----------------------------------------------------------------

void TExamSteps::DisplayPartType0Description(int Index)
{
    FView.ClearPartDescription();
    if (FState.bStop || !FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    const TeduExamPart1s* container = FState.ExamPaper->GetExamPart1s()[Index];
    const QString voice = container->Getdescvoice().trimmed();
    const QString description = container->Getdescription();
    if (voice.isEmpty() && description.trimmed().isEmpty())
        return;
    QString shown = description;
    shown.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    FView.ShowPartDescription(container->Gettitle(), shown);
    if (!voice.isEmpty()) {
        ExamPlayAudio(voice, true);
    } else {
        // The pause is a step of its own: a step that ended by its countdown just before
        // must not end it at once.
        FState.bNextStep = false;
        FPorts.Waiter->Clock().PassAny(DescriptionPauseMs, &FState.bStop, &FState.bNextStep, &FState.bNextPart);
    }
    FView.ClearPartDescription();
}

// ---- the answer wait of an objective item ---------------------------------------------------

void TExamSteps::ItemWaitStep(const QString& DescVoice, const QString& Voice, int& FinishTimes, bool Reading)
{
    FState.bNextStep = false;
    FView.HideListenStartCountdown();
    if (!FState.bStop && !FState.bNextPart) {
        ExamPlayAudio(DescVoice, true);
        ExamPlayAudio(Voice, false);
    }
    if (!FState.bStop && !FState.bNextPart) {
        FState.bNextStep = false;
        if (!Reading && FinishTimes <= 0) {
            FinishTimes = int(std::floor(AudioSeconds(Voice)));
        }
        int seconds = FinishTimes;
        if (Reading && seconds == 0 && OfficialExam())
            seconds = OfficialReadingSeconds;
        FState.TotalCountTime = seconds;
        FState.CountDownContent = AnswerTimeNotice;
        FState.CountDownTime = 0;
        if (seconds == 0 && !Reading) {
            procSaveLog(QStringLiteral("info:exam answer time of 0 seconds: the step ends at once"));
        } else {
            // A reading item of 0 seconds in a mock exam: the countdown shows nothing and
            // the buttons end the wait.
            Ticker().Start();
            WaitStepEnd();
            Ticker().Stop();
        }
        StopBlinking();
        FView.ClearNotice();
    }
    FState.bNextStep = false;
    if (FState.bStop)
        return;
    FState.CountDownTime = 0;
    FView.HideListenStartCountdown();
    FState.ListenExamTotalScore = 0;
    if (Sound()) {
        Sound()->StopRecord();
        Sound()->StopSound();
    }
}
