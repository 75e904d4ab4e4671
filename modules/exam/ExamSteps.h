#pragma once
// The steps every exam runner is made of: the countdown, the playing of the paper's audio
// entries, the recording step, the container description and the answer wait of an
// objective item. A runner stays straight-line code: each step blocks until it is over,
// running the event loop meanwhile (the waits and the countdown's ticks go through the
// ports' clock), so the mock exam's buttons, a close request, a reply or the sound
// engine's error questions end it through the run flags of the state (bStop,
// bFinishExam, bNextStep, bNextPart).
//
// A step of 0 seconds ends at once: the countdown counts only a positive time (a
// negative one ends on the first tick), so a step of 0 would wait for a button, and an
// official exam has none. A reading item with an answer time of 0 is the exception:
// the student ends it with the buttons in a mock exam; an official exam gives it
// OfficialReadingSeconds.
//
// No widgets: what the steps show goes through IExamStepView (the frame's controls).
// Main thread only.

#include "ExamDataTypeUnit.h"
#include "ExamPorts.h"
#include "ExamState.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

// What the steps show on the exam page.
class IExamStepView
{
public:
    virtual ~IExamStepView() = default;
    // The countdown text (Text_PartCountdown) fully opaque, visible and in front, showing
    // Seconds, and the notice (Label_ExamNotice) showing Notice; empty texts clear them.
    virtual void ShowCountdown(const QString& Seconds, const QString& Notice) = 0;
    // Notice and countdown text cleared, the countdown hidden (DisplayCountDown(false)).
    virtual void HideCountdown() = 0;
    // The countdown text's opacity runs from 1 to 0 over a second, looping; off: it stays
    // fully visible.
    virtual void SetBlinking(bool On) = 0;
    virtual void ClearNotice() = 0;
    // The recording picture and its frame animation.
    virtual void SetRecordAnimation(bool On) = 0;
    // The listening page's big start countdown (Text_ListenStartDownCount) cleared and hidden.
    virtual void HideListenStartCountdown() = 0;
    // A container's description: the part title and description shown, the preview area
    // in front and visible when Description is not empty; cleared again afterwards.
    virtual void ShowPartDescription(const QString& Title, const QString& Description) = 0;
    virtual void ClearPartDescription() = 0;
};

// Where the paper's audio entries come from: the entry written to File (false when it
// cannot be had), and its length in seconds (-1 when it cannot be measured).
struct TExamAudioEntries
{
    std::function<bool(const QString& Entry, const QString& File)> Extract;
    std::function<double(const QString& Entry)> Length;
};

class TExamSteps
{
public:
    // The notices of the steps.
    static const QString RecordingNotice;   // "正在录音中... "
    static const QString RetellNotice;      // "转述录音... "
    static const QString AnswerTimeNotice;  // "答题时间... "
    // The recording step's notice while it runs without a recording (the device failed
    // and the student chose to go on).
    static const QString NoRecordingNotice; // "未能录音... "
    // A reading item with no answer time in an official exam.
    static constexpr int OfficialReadingSeconds = 120;
    // The pause for an audio entry that cannot be had, and for a container description
    // without audio.
    static constexpr unsigned MissingAudioPauseMs = 3000;
    static constexpr unsigned DescriptionPauseMs = 5000;

    // TimerOwner owns the countdown's QTimer (named Timer_CountDown) on the real clock.
    TExamSteps(TExamState& State, TExamPorts& Ports, IExamStepView& View, QObject* TimerOwner);
    ~TExamSteps();
    TExamSteps(const TExamSteps&) = delete;
    TExamSteps& operator=(const TExamSteps&) = delete;

    void SetAudioEntries(TExamAudioEntries Entries) { FEntries = std::move(Entries); }

    // ---- the countdown ----
    // One countdown step of TotalCountTime seconds with the notice CountDownContent (the
    // caller sets both): shows T, T-1 ... 1 on successive ticks and ends on the next tick;
    // ends early on bNextStep, bNextPart or bStop; a time of 0 ends at once.
    void StartCountDownMethod();
    // One tick of Timer_CountDown; its expiry stops the recording and the playback and
    // sets bNextStep.
    void Timer_CountDownTimer();
    bool CountDownRunning() const;
    // The countdown of TotalCountTime started without waiting for it, for a step that
    // plays while it counts; its expiry still stops the playback and sets bNextStep.
    // StopCountDown ends it early (nothing happens when it is not running).
    void StartCountDown();
    void StopCountDown();
    void StartBlinking();
    void StopBlinking();

    // ---- paper audio ----
    // Plays an audio entry of the paper (the file-name part of Name) from tmp/temp.mp3:
    // blocking with Wait, else started. An entry that cannot be had pauses
    // MissingAudioPauseMs instead. "结束考试" in the playback-error question sets bStop;
    // "继续考试" pauses as long as the clip would have played.
    void ExamPlayAudio(const QString& Name, bool Wait);
    // The entry name ExamPlayAudio plays for Name: its last segment after "/" or "\".
    static QString AudioEntryName(const QString& Name);
    // The length in seconds of the audio entry of Name; -1 when there is none or it cannot
    // be measured.
    double AudioSeconds(const QString& Name) const;

    // ---- the recording step ----
    // Records WavFile for Seconds (the countdown's last tick stops the recording) with
    // Notice beside the countdown and the recording picture; LiveCall (may be empty) is
    // the engine call made right after the recording started, which returns when the
    // recording has ended. Waits until bStop, bNextStep or bNextPart. False when no
    // recording was started: a flag was already set (bStop or bNextPart), or Seconds is 0.
    // A recording device that fails: the engine asks at the start, the step at a loss in
    // the middle (which ends the step at once); "结束考试" sets bStop, "继续考试" lets the
    // step's time run on without a recording and without LiveCall. RecordingHeard tells
    // afterwards whether the answer was recorded.
    bool RecordStep(int Seconds, const QString& Notice, const QString& WavFile, const std::function<void()>& LiveCall);
    bool RecordingHeard() const { return FRecordingHeard; }

    // ---- container description ----
    // Shows container Index's title and description and plays its description audio
    // (or pauses DescriptionPauseMs without one), then clears the description again.
    void DisplayPartType0Description(int Index);

    // ---- the answer wait of an objective item ----
    // The item's instruction audio (blocking), then its audio started; then the answer
    // time FinishTimes (0 or less: the audio's length rounded down, written back; a
    // reading item keeps its time and, with 0, waits for the buttons in a mock exam and
    // gets OfficialReadingSeconds in an official one). Ends with the recording and the
    // playback stopped.
    void ItemWaitStep(const QString& DescVoice, const QString& Voice, int& FinishTimes, bool Reading);

    // Waits until bStop, bNextStep or bNextPart is set.
    void WaitStepEnd();
    // Whether the selected exam is official (no step buttons shown).
    bool OfficialExam() const;

private:
    IExamTicker& Ticker();
    void EndCountDown();
    ISoundEngine* Sound() const { return FPorts.Sound.get(); }

    TExamState& FState;
    TExamPorts& FPorts;
    IExamStepView& FView;
    QObject* FTimerOwner;
    TExamAudioEntries FEntries;
    std::unique_ptr<IExamTicker> FTicker;
    IExamClock* FTickerClock = nullptr;
    bool FBlinking = false;
    // The step's recording is on, and a device that stops ends the step.
    bool FWatchRecording = false;
    bool FRecordingHeard = false;
};
