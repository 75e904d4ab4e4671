#include "ExamRejudgeRun.h"

void TRejudgeRun::Start(QList<TRejudgeAnswer> Answers, std::function<void(bool AllJudged)> Done)
{
    FAnswers = std::move(Answers);
    FDone = std::move(Done);
    FIndex = -1;
    FAll = true;
    FRunning = true;
    FWaiting = false;
    ++FPause; // a pause of an earlier run ends nothing of this one
    FStep = TStep::NextAnswer;
    Loop();
}

void TRejudgeRun::Loop()
{
    // Resumed by a pause that ended in place: the loop further up the stack goes on.
    if (FInLoop)
        return;
    FInLoop = true;
    const std::weak_ptr<int> alive = FAlive;
    while (FRunning && !FWaiting) {
        if (FStep == TStep::Finish) {
            FRunning = false;
            FInLoop = false;
            FAnswers.clear();
            const auto done = std::move(FDone);
            FDone = nullptr;
            if (done)
                done(FAll); // may delete this
            return;
        }
        Step();
        // A pause or an engine call kept the window alive: the page may have gone, and
        // this loop with it.
        if (alive.expired())
            return;
    }
    FInLoop = false;
}

void TRejudgeRun::Pause(unsigned Ms, TStep Then)
{
    FStep = Then;
    FWaiting = true;
    const quint64 pause = ++FPause;
    const std::weak_ptr<int> alive = FAlive;
    FPorts.Pause(Ms, [this, alive, pause] {
        if (alive.expired() || pause != FPause || !FWaiting)
            return;
        FWaiting = false;
        Loop();
    });
    // Nothing here after the pause: the caller's loop looks whether this still exists.
}

void TRejudgeRun::Step()
{
    switch (FStep) {
    case TStep::NextAnswer: {
        ++FIndex;
        if (FIndex >= FAnswers.size()) {
            FStep = TStep::Finish;
            return;
        }
        FTries = 0;
        FJudged = false;
        // Taking a recording out of its package may take a while: looked at as a call.
        const auto recording = FAnswers.at(FIndex).Recording;
        const std::weak_ptr<int> alive = FAlive;
        const QString file = recording ? recording() : QString();
        if (alive.expired())
            return;
        FRecording = file;
        if (FRecording.isEmpty()) {
            // No recording: the answer stays as it is and fails nothing.
            Pause(0, TStep::NextAnswer);
            return;
        }
        FStep = TStep::Try;
        return;
    }
    case TStep::Try:
        if (FPorts.Cancelled() || FJudged || FTries >= TriesPerAnswer) {
            FStep = TStep::EndAnswer;
            return;
        }
        ++FTries;
        Pause(TryPauseMs, TStep::ResetTry);
        return;
    case TStep::ResetTry:
        FPorts.ResetTry();
        Pause(TryPauseMs, TStep::Evaluate);
        return;
    case TStep::Evaluate: {
        // A cancel during the pauses starts no engine call.
        if (FPorts.Cancelled()) {
            FStep = TStep::EndAnswer;
            return;
        }
        // The engine keeps the window alive while it works: the page may go meanwhile, and
        // this loop with it (the call runs on a copy that outlives it).
        const auto evaluate = FAnswers.at(FIndex).Evaluate;
        const std::weak_ptr<int> alive = FAlive;
        const QString result = evaluate ? evaluate(FRecording) : QString();
        if (alive.expired())
            return;
        const TRejudgeAnswer& answer = FAnswers.at(FIndex);
        FJudged = answer.Write ? answer.Write(result) : !result.isEmpty();
        if (FJudged)
            FPorts.Judged();
        FStep = TStep::Try;
        return;
    }
    case TStep::EndAnswer: {
        if (!FJudged)
            FAll = false;
        const auto ended = FAnswers.at(FIndex).Ended;
        FStep = TStep::NextAnswer;
        if (ended)
            ended();
        return;
    }
    case TStep::Finish:
        return;
    }
}
