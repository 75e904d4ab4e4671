#pragma once
// The re-judging loop over stored answers, one for the exam module (at a run's end) and
// the home page's re-send (before a stored result goes): each answer whose recording is
// found gets at most two tries; each try comes after a pause, the engine's progress bar
// back to 0, and a second pause; a try whose result text is not empty judges the answer.
// A try's scores are written whether it judged or not (the answer's Write), a judged
// answer advances the count, and the run reports whether every answer whose recording
// was found was judged. An answer without a recording fails nothing and is left as it
// is. A cancel (the dialog closed, the host's stop) ends the running try at its next
// test; later answers get no try, and the run reports false.
//
// The data model is the caller's (the exam module's score records, the home page's
// answer content): it gives each answer as its recording, its engine call and its
// writer. The loop is driven by the ports' Pause, a timer's callback or a wait that
// returns, and may be deleted inside an engine call (the page left): it then does
// nothing more. Main thread only.

#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct TRejudgeAnswer
{
    // The recording to judge; empty when it cannot be found.
    std::function<QString()> Recording;
    // One engine call on the recording: the result text, empty when none came.
    std::function<QString(const QString& Recording)> Evaluate;
    // A try's result written into the answer; Judged when the text was not empty.
    std::function<void(const QString& Result, bool Judged)> Write;
    // The answer is done with (a recording taken out for it may go).
    std::function<void()> Ended;
};

struct TRejudgePorts
{
    // Runs Next after Ms milliseconds (at once when cancelled).
    std::function<void(unsigned Ms, std::function<void()> Next)> Pause;
    std::function<bool()> Cancelled = [] { return false; };
    // The engine's progress bar back to 0 (a new try).
    std::function<void()> ResetTry = [] {};
    // One answer more is judged.
    std::function<void()> Judged = [] {};
};

class TRejudgeRun
{
public:
    static constexpr unsigned TryPauseMs = 200;
    static constexpr int TriesPerAnswer = 2;

    explicit TRejudgeRun(TRejudgePorts Ports) : FPorts(std::move(Ports)) {}

    // Judges Answers in order; Done(AllJudged) runs once, at the end.
    void Start(QList<TRejudgeAnswer> Answers, std::function<void(bool AllJudged)> Done);
    bool Running() const { return FRunning; }

private:
    void NextAnswer();
    void Try();
    void Evaluate();
    void EndAnswer();

    TRejudgePorts FPorts;
    QList<TRejudgeAnswer> FAnswers;
    std::function<void(bool)> FDone;
    int FIndex = -1;
    QString FRecording;
    int FTries = 0;
    bool FJudged = false;
    bool FAll = true;
    bool FRunning = false;
    // Gone with this object: an engine call that returns after it sees that.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
