#pragma once
// Fakes of the exam runners' steps on the kit's fake clock (ExamFrameKit.h): a sound
// engine whose playing and recording take fake time, a grade engine with scripted
// results that waits for the recording like the real ones, a step view and a re-judging
// view that write what they show into a trace, and a fixture that wires them into the
// steps, the judging and the re-judging without a frame.

#include "AppPath.h"
#include "ExamFrameKit.h"
#include "ExamJudging.h"
#include "ExamPorts.h"
#include "ExamRejudge.h"
#include "ExamState.h"
#include "ExamSteps.h"
#include "SoundFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

// ---- the sound engine ------------------------------------------------------------------------

class TStepSound : public ISoundEngine
{
public:
    explicit TStepSound(std::shared_ptr<TFakeExamClock> Clock) : FClock(std::move(Clock)) {}

    QStringList Calls;            // "<ms> <call> <argument>"
    QHash<QString, double> Lengths; // seconds by file name (file name part); default 1
    // The answer to the next failing play or recording: "confirm" ("结束考试") or "cancel".
    QString NextPlayError, NextRecordError;
    // The recording device stops this long into the next recording (0: it does not):
    // the recording ends with nothing written, as the real engine's does.
    unsigned LoseNextRecordingAfterMs = 0;
    // Written to the recorded file when a recording stops (none: nothing is written).
    QVector<int16_t> Speech = SoundFixtures::Tone(16000, 1.0, 440, 0.3);
    bool WriteRecordings = true;
    bool Recording = false;
    QString RecordFile;
    // When set: "play <file>", "wait <file>" (a blocking play) and "record <file>", in order.
    std::shared_ptr<QStringList> Script;

    void Log(const QString& Call, const QString& Argument = QString())
    {
        Calls << QStringLiteral("%1 %2 %3").arg(FClock->Elapsed()).arg(Call, QFileInfo(Argument).fileName()).trimmed();
    }
    QStringList CallsNamed(const QString& Name) const
    {
        QStringList out;
        for (const QString& c : Calls)
            if (c.section(QLatin1Char(' '), 1, 1) == Name)
                out << c;
        return out;
    }

    void SetSndArchive(const IArchivePtr&) override {}
    void SetMyMsg(const ICustomMessagePtr&) override {}
    void SetSndStopProc(const TNotifyEvent&) override {}
    void SetisSelectCancelButton(bool Value) override { FCancel = Value; }
    bool GetisRecording() override { return Recording; }
    bool GetisSelectConfirmButton() override { return FConfirm; }
    bool GetisSelectCancelButton() override { return FCancel; }
    bool GetMicrophoneInit() override { return true; }
    ICustomMessagePtr GetMyMsg() override { return {}; }
    bool GetPlayerInit() override { return true; }
    bool GetRecorderInit() override { return true; }
    double GetRecordFileLength() override { return 0; }
    TNotifyEvent GetSndStopProc() override { return {}; }
    double SoundLength(QString FileName) override { return Lengths.value(QFileInfo(FileName).fileName(), 1); }
    double SoundLength(QBuffer*) override { return 1; }
    int GetRecordingVol() override { return 0; }
    void EngineInit(quintptr) override {}
    void EngineFree() override {}
    void PlayPause(QString) override {}
    void PlayResume(QString) override {}
    void PlaySound(QString f, bool) override { Start(f, 0); }
    void PlaySound(QString f, bool, bool) override { Start(f, 0); }
    void PlaySound(QString f, int Interrupt) override { Start(f, Interrupt); }
    void PlaySound(QString f, int Interrupt, int) override { Start(f, Interrupt); }
    void PlaySound(double, bool) override {}
    void PlaySound(double, int, bool) override {}
    void PlaySpeed(QString, int) override {}
    void PlayNetSound(QString, bool) override {}
    void StopSound(QString) override { StopSound(); }
    void StopSound() override
    {
        Log(QStringLiteral("StopSound"));
        FPlaying = false;
        FStopped = true;
    }
    void StartRecord(QString f) override { StartRecord(f, false); }
    void StartRecord(QString f, bool) override
    {
        Log(QStringLiteral("StartRecord"), f);
        if (Script)
            *Script << QStringLiteral("record ") + QFileInfo(f).fileName();
        FConfirm = false;
        FRecordFault = {};
        if (!NextRecordError.isEmpty()) {
            FConfirm = NextRecordError == QLatin1String("confirm");
            FCancel = NextRecordError == QLatin1String("cancel");
            NextRecordError.clear();
            FRecordFault.What = TSoundFault::Refused;
            FRecordFault.Recording = true;
            return;
        }
        Recording = true;
        RecordFile = f;
        if (LoseNextRecordingAfterMs) {
            const unsigned serial = ++FRecordSerial;
            FClock->After(LoseNextRecordingAfterMs, [this, serial] {
                if (serial != FRecordSerial || !Recording)
                    return;
                Log(QStringLiteral("RecordingLost"));
                Recording = false;
                FRecordFault.What = TSoundFault::Lost;
                FRecordFault.Recording = true;
            });
            LoseNextRecordingAfterMs = 0;
        }
    }
    TSoundFault GetRecordFault() override { return FRecordFault; }
    void StopRecord() override
    {
        Log(QStringLiteral("StopRecord"));
        if (!Recording)
            return;
        Recording = false;
        if (WriteRecordings && !RecordFile.isEmpty())
            SoundFixtures::WriteWav(RecordFile, 16000, 1, Speech);
    }

private:
    void Start(const QString& File, int Interrupt)
    {
        Log(Interrupt > 0 ? QStringLiteral("PlayWait") : QStringLiteral("Play"), File);
        if (Script)
            *Script << (Interrupt > 0 ? QStringLiteral("wait ") : QStringLiteral("play ")) + QFileInfo(File).fileName();
        FConfirm = false;
        if (!NextPlayError.isEmpty()) {
            FConfirm = NextPlayError == QLatin1String("confirm");
            FCancel = NextPlayError == QLatin1String("cancel");
            NextPlayError.clear();
            return;
        }
        FPlaying = true;
        FStopped = false;
        if (Interrupt <= 0)
            return;
        // A blocking play lasts the clip's length on the fake clock, or until stopped.
        const double seconds = Lengths.value(QFileInfo(File).fileName(), 1);
        FClock->Pass(unsigned(std::max(0.0, seconds) * 1000), &FStopped);
        FPlaying = false;
    }

    std::shared_ptr<TFakeExamClock> FClock;
    bool FConfirm = false;
    bool FCancel = false;
    bool FPlaying = false;
    bool FStopped = false; // set by StopSound: a blocking play ends
    unsigned FRecordSerial = 0;
    TSoundFault FRecordFault;
};

// ---- the grade engine ------------------------------------------------------------------------

// Calls are logged as "<ms> <call> <type> | <content> | <third argument> | <time>"; each
// evaluation takes the next scripted result (empty when none is left). Like the real
// engines, a call made while the recording runs returns once it ended.
class TScriptedGrade : public IAudioEngine, public IFileEvaluator
{
public:
    TScriptedGrade(std::shared_ptr<TFakeExamClock> Clock, std::shared_ptr<TStepSound> Sound)
        : FClock(std::move(Clock)), FSound(std::move(Sound))
    {
    }

    QStringList Calls;
    // Whether the recording ran when each call began (a live call, or one after the step).
    QList<bool> RecordingAtCall;
    std::deque<QString> Results;
    // Runs during an evaluation (a test closes the dialog there).
    std::function<void()> During;
    // Every call is refused as while another evaluation runs: nothing happens and the
    // last result stays in GetScore.
    bool Refuse = false;
    QJsonObject LastTempParameter;
    int Cancels = 0;
    // When set: "<call> <score type>" as each evaluation ends.
    std::shared_ptr<QStringList> Script;

    QString GetScore() override { return FLast; }
    void InitializeEngine() override {}
    bool FinalizeEngine() override { return true; }
    bool GetReady() override { return true; }
    ISoundEnginePtr GetSndEngine() override { return FSound; }
    void SetSndEngine(const ISoundEnginePtr&) override {}
    QWidget* GetParentForm() override { return nullptr; }
    void SetParentForm(QWidget*) override {}
    QJsonObject GetTempParameter() override { return FTemp; }
    void SetTempParameter(const QJsonObject& P) override { FTemp = P; }
    TGetStrProc GetDoJob() override { return {}; }
    void SetDoJob(const TGetStrProc&) override {}
    QProgressBar* GetProgressBarOutside() override { return nullptr; }
    void SetProgressBarOutside(QProgressBar*) override {}
    qint64 GetWorkCount() override { return 0; }
    TNotifyEvent GetOnWorkEnd() override { return {}; }
    void SetOnWorkEnd(const TNotifyEvent&) override {}
    TGetStrProc GetOnProgressValueChange() override { return FChange; }
    void SetOnProgressValueChange(const TGetStrProc& P) override { FChange = P; }
    TGetStrProc GetOnProgressValueMax() override { return FMax; }
    void SetOnProgressValueMax(const TGetStrProc& P) override { FMax = P; }
    TGetStrProc GetOnReceiveOutsideOperate() override
    {
        return [this](const QString& Text) {
            if (Text == QLatin1String("close"))
                ++Cancels;
        };
    }
    void SetOnReceiveOutsideOperate(const TGetStrProc&) override {}
    QString GetAccount() override { return {}; }
    void SetAccount(const QString&) override {}
    int Excute(TScoreType T, QString Name, QString Content, int MinTime) override
    {
        if (Refuse)
            return -1;
        Evaluate(QStringLiteral("Excute"), T, Content, QFileInfo(Name).fileName(), MinTime);
        return 0;
    }
    QString Excute_Second(TScoreType T, QString Content, QString Keywords, int MinTime, bool*) override
    {
        if (Refuse)
            return {};
        return Evaluate(QStringLiteral("Excute_Second1"), T, Content, Keywords, MinTime);
    }
    QString Excute_Second(TScoreType T, QString Content, QString File, int MinTime, bool* Flag, bool* Grade) override
    {
        if (Refuse)
            return {};
        LastTempParameter = FTemp;
        FTemp = QJsonObject();
        // The cloud evaluator judges nothing for a run stopped without handing in.
        if (Flag && *Flag && !(Grade && *Grade)) {
            WaitRecording();
            Calls << QStringLiteral("%1 Excute_Second2 skipped").arg(FClock->Elapsed());
            FLast.clear();
            return {};
        }
        return Evaluate(QStringLiteral("Excute_Second2"), T, Content, QFileInfo(File).fileName(), MinTime);
    }
    void StartExecute(TScoreType, QString) override {}
    void StartExecute(TScoreType, QString, QString, int) override {}
    void FeedExecute() override {}
    void FinishExecute() override {}
    QString EvaluateFile(TScoreType T, const QString& Content, const QString& Keywords, const QString& File) override
    {
        if (Refuse)
            return {};
        return Evaluate(QStringLiteral("EvaluateFile"), T, Content, Keywords + QStringLiteral(" @ ") + QFileInfo(File).fileName(),
                        0);
    }

private:
    void WaitRecording()
    {
        while (FSound && FSound->Recording)
            FClock->Pass(100, nullptr);
    }
    QString Evaluate(const QString& Call, TScoreType T, const QString& Content, const QString& Third, int MinTime)
    {
        RecordingAtCall << (FSound && FSound->Recording);
        WaitRecording();
        Calls << QStringLiteral("%1 %2 %3 | %4 | %5 | %6")
                     .arg(FClock->Elapsed())
                     .arg(Call)
                     .arg(int(T))
                     .arg(Content, Third)
                     .arg(MinTime);
        if (Script)
            *Script << QStringLiteral("%1 %2").arg(Call).arg(int(T));
        if (During)
            During();
        FLast = Results.empty() ? QString() : Results.front();
        if (!Results.empty())
            Results.pop_front();
        return FLast;
    }

    std::shared_ptr<TFakeExamClock> FClock;
    std::shared_ptr<TStepSound> FSound;
    QString FLast;
    QJsonObject FTemp;
    TGetStrProc FChange, FMax;
};

// ---- the views -------------------------------------------------------------------------------

class TStepTrace : public IExamStepView, public IExamRejudgeView
{
public:
    explicit TStepTrace(std::shared_ptr<TFakeExamClock> Clock) : FClock(std::move(Clock)) {}
    QStringList Trace; // "<ms> <what>"
    bool Blinking = false;
    bool Animating = false;
    std::function<void()> RejudgeClose;
    int RejudgeMax = -1, RejudgeSteps = 0, RejudgeTries = 0;
    bool RejudgeShown = false;
    // When set: "count <seconds>|<notice>" for the first tick shown after the countdown
    // was hidden (each step's first figure).
    std::shared_ptr<QStringList> Script;
    bool CountFresh = true;

    void Add(const QString& What) { Trace << QStringLiteral("%1 %2").arg(FClock->Elapsed()).arg(What); }
    QStringList Shown() const
    {
        QStringList out;
        for (const QString& t : Trace)
            if (t.section(QLatin1Char(' '), 1, 1) == QLatin1String("show"))
                out << t;
        return out;
    }

    void ShowCountdown(const QString& Seconds, const QString& Notice) override
    {
        Add(QStringLiteral("show %1|%2").arg(Seconds, Notice));
        if (Script && CountFresh)
            *Script << QStringLiteral("count %1|%2").arg(Seconds, Notice);
        CountFresh = false;
    }
    void HideCountdown() override
    {
        Add(QStringLiteral("hide"));
        CountFresh = true;
    }
    void SetBlinking(bool On) override
    {
        if (On != Blinking)
            Add(On ? QStringLiteral("blink on") : QStringLiteral("blink off"));
        Blinking = On;
    }
    void ClearNotice() override { Add(QStringLiteral("notice cleared")); }
    void SetRecordAnimation(bool On) override
    {
        Animating = On;
        Add(On ? QStringLiteral("animation on") : QStringLiteral("animation off"));
    }
    void HideListenStartCountdown() override {}
    void ShowPartDescription(const QString& Title, const QString& Description) override
    {
        Add(QStringLiteral("description %1|%2").arg(Title, Description));
    }
    void ClearPartDescription() override { Add(QStringLiteral("description cleared")); }

    void ShowRejudge(int Count, const std::function<void()>& OnClose) override
    {
        RejudgeShown = true;
        RejudgeMax = Count;
        RejudgeClose = OnClose;
        Add(QStringLiteral("rejudge shown %1").arg(Count));
    }
    void StepRejudge() override { ++RejudgeSteps; }
    void ResetRejudgeTry() override { ++RejudgeTries; }
    void HideRejudge() override
    {
        RejudgeShown = false;
        Add(QStringLiteral("rejudge hidden"));
    }

private:
    std::shared_ptr<TFakeExamClock> FClock;
};

// ---- the fixture ------------------------------------------------------------------------------

// A program folder, the state and ports with the fakes, and the steps, the judging and
// the re-judging over them; the paper's audio entries are "there" unless named in Missing.
class TExamStepTest : public ::testing::Test
{
protected:
    TExamStepTest()
    {
        TAppPath::SetProgramFolder(Folder.path());
        State.MainPath = TAppPath::ProgramFolder();
        Sound = std::make_shared<TStepSound>(Clock);
        Grade = std::make_shared<TScriptedGrade>(Clock, Sound);
        Msg = std::make_shared<TScriptedExamMessages>();
        Ports.Waiter = std::make_shared<TExamWaiter>(Clock);
        Ports.Sound = Sound;
        Ports.Grade = Grade;
        Ports.Msg = Msg;
        Ports.DoJob = Jobs.Proc();
        View = std::make_unique<TStepTrace>(Clock);
        Steps = std::make_unique<TExamSteps>(State, Ports, *View, &Owner);
        TExamAudioEntries entries;
        entries.Extract = [this](const QString& Entry, const QString& File) {
            Extracted << Entry;
            if (Missing.contains(Entry))
                return false;
            QDir().mkpath(QFileInfo(File).absolutePath());
            QFile f(File);
            return f.open(QIODevice::WriteOnly) && f.write("ID3") == 3;
        };
        entries.Length = [this](const QString& Entry) { return EntryLengths.value(Entry, -1); };
        Steps->SetAudioEntries(entries);
        Judging = std::make_unique<TExamJudging>(State, Ports, *Steps);
        Rejudge = std::make_unique<TExamRejudge>(State, Ports, *View, &Owner);
        State.ExamScore = std::make_unique<TeduExamScore>();
    }
    ~TExamStepTest() override
    {
        Rejudge.reset();
        Judging.reset();
        Steps.reset();
        TAppPath::SetProgramFolder(QString());
    }
    void UseBridge(bool Bridge)
    {
        Judging->SetUseBridge([Bridge] { return Bridge; });
        Rejudge->SetUseBridge([Bridge] { return Bridge; });
    }
    // Sets a run flag at a moment of the fake clock.
    void SetAt(qint64 Ms, bool TExamState::*Flag)
    {
        Clock->At(Ms, [this, Flag] { State.*Flag = true; });
    }

    QTemporaryDir Folder;
    QObject Owner;
    std::shared_ptr<TFakeExamClock> Clock = std::make_shared<TFakeExamClock>();
    std::shared_ptr<TStepSound> Sound;
    std::shared_ptr<TScriptedGrade> Grade;
    std::shared_ptr<TScriptedExamMessages> Msg;
    TExamChannel Jobs;
    TExamState State;
    TExamPorts Ports;
    std::unique_ptr<TStepTrace> View;
    std::unique_ptr<TExamSteps> Steps;
    std::unique_ptr<TExamJudging> Judging;
    std::unique_ptr<TExamRejudge> Rejudge;
    QStringList Extracted;
    QSet<QString> Missing;
    QHash<QString, double> EntryLengths;
};
