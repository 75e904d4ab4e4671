#pragma once
// The re-judging of empty results at the end of a spoken run: every answer that has a
// recording but no engine result yet (ExamSpokenScores.h) is judged again by the shared
// loop (ExamRejudgeRun.h: at most twice each), part type by part type, with the
// re-judging dialog over the host's window. What a try writes is the shared writers'
// (ExamRejudgeWrite.h), fed by a thin adapter over the run's score records: a judged
// answer loses its pending mark and its points join its part's total once; a try the
// evaluator failed writes nothing and the answer stays pending.
//
// The cloud evaluator posts the stored MP3 with the reference kept in the record
// ("AgainJudge": 1 in its temporary parameters). The bridge-backed engine scores only a
// recording in progress, so a stored answer goes through its IFileEvaluator instead, with
// the texts its live call would have had: parts 1 and 2 the stored reference, part 3 the
// accepted answers and the keywords (or "6"), parts 4 and 5 the answer lines without
// keywords; the file is the answer's WAV while it is there (re-judging runs before the
// answers are packed), else its MP3.
//
// Closing the dialog stops the tries (bStop) and cancels a running cloud evaluation;
// bStop is false again when AgainJudgeMethod returns. No widgets: the dialog is behind
// IExamRejudgeView. Main thread only.

#include "ExamPorts.h"
#include "ExamRejudgeRun.h"
#include "ExamSpokenScores.h"
#include "ExamState.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

// The re-judging dialog.
class IExamRejudgeView
{
public:
    virtual ~IExamRejudgeView() = default;
    // Shows the dialog over the host's window: its first bar counts Count answers; its
    // second follows the engine's progress; closing it calls OnClose.
    virtual void ShowRejudge(int Count, const std::function<void()>& OnClose) = 0;
    // One answer more is judged.
    virtual void StepRejudge() = 0;
    // The second bar back to 0 (a new try).
    virtual void ResetRejudgeTry() = 0;
    // The dialog freed, the engine's progress no longer reaching it.
    virtual void HideRejudge() = 0;
};

class TExamRejudge
{
public:
    // The pauses around each try, as the shared loop has them.
    static constexpr unsigned TryPauseMs = TRejudgeRun::TryPauseMs;
    static constexpr int TriesPerAnswer = TRejudgeRun::TriesPerAnswer;
    static const QString FailNotice; // "本次有部分成绩上传失败，可切换到首页进行补传"

    // TimerOwner owns the notice's QTimer (Timer_AgainFail) on the real clock.
    TExamRejudge(TExamState& State, TExamPorts& Ports, IExamRejudgeView& View, QObject* TimerOwner);
    ~TExamRejudge();

    void SetUseBridge(std::function<bool()> UseBridge) { FUseBridge = std::move(UseBridge); }

    // True when nothing was pending or every pending answer got a result; no dialog and
    // no local command when nothing was pending.
    bool AgainJudgeMethod();
    // The dialog's close: the tries stop, a running cloud evaluation is cancelled.
    void AgainJudgeFrameOnClose();
    // One part type's pending answers; true when each got a result (or there was none).
    bool AgainJudge_ExamPart1();
    bool AgainJudge_ExamPart2();
    bool AgainJudge_ExamPart3();
    bool AgainJudge_ExamPart4();
    bool AgainJudge_ExamPart5();

    // The notice after a failed re-judging, shown on the first tick of Timer_AgainFail.
    void StartAgainFailNotice();
    void Timer_AgainFailTimer();
    void AgainFailShowMessage();

private:
    // One try of one answer: the engine's result text, empty when none.
    QString Judge(TScoreType ScoreType, const QString& CloudContent, const QString& BridgeContent,
                  const QString& BridgeKeywords, const QString& Mp3File);
    // The shared re-judging loop over Answers, run in place; true when each was judged.
    bool RunAnswers(QList<TRejudgeAnswer> Answers);
    IExamTicker& Ticker();

    TExamState& FState;
    TExamPorts& FPorts;
    IExamRejudgeView& FView;
    QObject* FTimerOwner;
    std::function<bool()> FUseBridge;
    std::unique_ptr<IExamTicker> FTicker;
    IExamClock* FTickerClock = nullptr;
    // The running loop: the page's, so it goes with the page.
    std::unique_ptr<TRejudgeRun> FRun;
    // Gone with this object: a wait that returns after it sees that.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
