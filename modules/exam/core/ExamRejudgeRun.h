#pragma once
// The re-judging loop over stored answers, one for the exam module (at a run's end) and
// the home page's re-send (before a stored result goes): each answer whose recording is
// found gets at most two tries; each try comes after a pause, the engine's progress bar
// back to 0, and a second pause. After each try the answer's writer is given the result
// text (ExamRejudgeWrite.h): it says whether the try judged the answer (a real result
// of its kind: an empty text or an evaluator's failure judges nothing and writes
// nothing). A judged answer advances the count, and the run reports whether every
// answer whose recording was found was judged. An answer without a recording fails
// nothing and is left as it is. A cancel (the dialog closed, the host's stop) ends the
// running try at its next test; later answers get no try, and the run reports false.
//
// The data model is the caller's (the exam module's score records, the home page's
// answer content): it gives each answer as its recording, its engine call and its
// writer. A pause may return at once after waiting in place (the exam module's waits)
// or end later on a timer (the home page's): either way the loop goes on in a loop of
// its own, never by calling itself, so a whole paper costs no stack. The loop belongs
// to its page and goes with it: a pause and an engine call both run the event loop, and
// after each of them the loop looks whether it (and so its page) still exists before it
// touches anything. Main thread only.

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
    // A try's result given to the answer's writer; true when it judged the answer.
    std::function<bool(const QString& Result)> Write;
    // The answer is done with (a recording taken out for it may go).
    std::function<void()> Ended;
};

struct TRejudgePorts
{
    // Runs Next after Ms milliseconds (at once when cancelled): either before it returns
    // (a wait in place) or later (a timer). Next runs once.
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

    // Judges Answers in order; Done(AllJudged) runs once, at the end (the loop may be
    // deleted inside it).
    void Start(QList<TRejudgeAnswer> Answers, std::function<void(bool AllJudged)> Done);
    bool Running() const { return FRunning; }

private:
    enum class TStep { NextAnswer, Try, ResetTry, Evaluate, EndAnswer, Finish };

    // Runs steps until one waits for a pause or the run has ended.
    void Loop();
    void Step();
    void Pause(unsigned Ms, TStep Then);

    TRejudgePorts FPorts;
    QList<TRejudgeAnswer> FAnswers;
    std::function<void(bool)> FDone;
    TStep FStep = TStep::Finish;
    int FIndex = -1;
    QString FRecording;
    int FTries = 0;
    bool FJudged = false;
    bool FAll = true;
    bool FRunning = false;
    bool FWaiting = false; // a pause has not ended yet
    bool FInLoop = false;  // Loop is on the stack: a pause that ends in place lets it go on
    quint64 FPause = 0;    // the pause whose end counts
    // Gone with this object: a pause or an engine call that returns after it sees that.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
