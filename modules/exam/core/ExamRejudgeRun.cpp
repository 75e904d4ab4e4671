#include "ExamRejudgeRun.h"

void TRejudgeRun::Start(QList<TRejudgeAnswer> Answers, std::function<void(bool AllJudged)> Done)
{
    FAnswers = std::move(Answers);
    FDone = std::move(Done);
    FIndex = -1;
    FAll = true;
    FRunning = true;
    NextAnswer();
}

void TRejudgeRun::NextAnswer()
{
    ++FIndex;
    if (FIndex >= FAnswers.size()) {
        FRunning = false;
        FAnswers.clear();
        const auto done = std::move(FDone);
        FDone = nullptr;
        if (done)
            done(FAll);
        return;
    }
    FTries = 0;
    FJudged = false;
    const TRejudgeAnswer& answer = FAnswers.at(FIndex);
    FRecording = answer.Recording ? answer.Recording() : QString();
    if (FRecording.isEmpty()) {
        // No recording: the answer stays as it is and fails nothing.
        FPorts.Pause(0, [this] { NextAnswer(); });
        return;
    }
    Try();
}

void TRejudgeRun::Try()
{
    if (FPorts.Cancelled() || FJudged || FTries >= TriesPerAnswer) {
        EndAnswer();
        return;
    }
    ++FTries;
    FPorts.Pause(TryPauseMs, [this] {
        FPorts.ResetTry();
        FPorts.Pause(TryPauseMs, [this] { Evaluate(); });
    });
}

void TRejudgeRun::Evaluate()
{
    // A cancel during the pauses starts no engine call.
    if (FPorts.Cancelled()) {
        EndAnswer();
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
    FJudged = !result.isEmpty();
    if (answer.Write)
        answer.Write(result, FJudged);
    if (FJudged)
        FPorts.Judged();
    Try();
}

void TRejudgeRun::EndAnswer()
{
    if (!FJudged)
        FAll = false;
    const TRejudgeAnswer& answer = FAnswers.at(FIndex);
    if (answer.Ended)
        answer.Ended();
    NextAnswer();
}
