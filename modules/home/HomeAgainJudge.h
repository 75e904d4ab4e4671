#pragma once
// Re-judging of stored exam answers before their result is re-sent: an exam score file
// (.spn) can hold answers the grade engine never scored; the exam module then left each
// such answer's reference under "engineJudgeContent" and its recording in the answer
// package ",<base>.dat". AgainJudgeMethod judges every such answer again from its stored
// recording with the grade engine chosen at login, writes the new scores into the answer
// content and the record, removes the judged answers' markers, shows the re-judging
// progress frame while it works, and tells whether every answer could be judged.
//
// What is pending, per "partType" (parts of other types stay as they are):
//   1, 4, 5  the part itself, with "engineJudgeContent" and "voice";
//   2        each element of "Question" with "engineJudgeContent" and "voice";
//   3        each element of "Question" with "voice" and "engineJudgeContent" or
//            "answerString".
// The shared loop (ExamRejudgeRun.h) gives each pending answer at most two tries, each
// after two pauses of 200 ms. What a try writes is decided by the exam module's writers
// (ExamRejudgeWrite.h), fed by a thin adapter over the content, so an answer scores here
// exactly as the exam module's own re-judging scores it: only a real result of its kind
// judges it (an empty text or an evaluator's failure writes nothing: the answer keeps
// its markers for a later re-send); once judged, its members are written:
//   1  "trueScore" and "score" (the content's "score" of a passage is its points);
//   2  "Current" and "trueScore"; "answers" goes;
//   3  "trueScore"; "answerString" and "keywordString" go;
//   4  "trueScore"; "answerString" goes;
//   5  "secondScore" and "trueScore"; "answerString" and "repostscore" go;
// "engineJudgeContent" goes from each. Its points are counted once: the part's
// "trueScore" (parts 2 and 3), the record's trueScore and machineScore (parts 1, 2, 5)
// or humanScore (parts 3, 4, only while it is 0 or more: -1 waits for a teacher) take
// them in place of what they held of it; the record's score is then its percentage (0
// when origiScore is 0 or less).
// Members of the content this does not name are written back as they were.
//
// Engines: the cloud evaluator judges the MP3 as it is (the two-flag Excute_Second with
// "AgainJudge": 1); an engine that judges stored files (IFileEvaluator, the bridge-backed
// engine) gets the references the live calls take (parts 1 and 2 "engineJudgeContent";
// part 3 "answerString" with "keywordString", or "6" for none; parts 4 and 5
// "answerString" without keywords).
//
// The grade engine starts on its own thread after login: re-judging waits for it to be
// ready (at most 20 s) before the first answer.
//
// Stopping: closing the progress frame cancels the running try; later answers are taken
// out of the package and deleted again without a try, and the record reports false. Either
// stop ends with this re-judging: the re-send run then goes on (THomeResend clears the
// host's stop when a re-judging ends). Event-driven on the clock; the engine and archive calls block
// while keeping the window alive. Main thread only.

#include "AgainJudgeUnit.h"
#include "ExamRejudgeRun.h"
#include "ExamRejudgeWrite.h"
#include "AudioEngine.h"
#include "HomeClock.h"
#include "InterfaceArchive.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TeduReq_ExamScore;

struct THomeJudgePorts
{
    IAudioEnginePtr Engine;
    // 2 the cloud evaluator; anything else an engine that scores live (the bridge).
    std::function<int()> EngineType = [] { return 2; };
    std::shared_ptr<IHomeClock> Clock;
    // Opens an answer package with the package password; base's archive service unless set.
    std::function<IArchivePtr(const QString& Package)> OpenPackage;
    // The progress frame, made, placed and shown (null: none is shown).
    std::function<TAgainJudgeFrame*()> MakeFrame;
    // The host-job channel: "show module" before the frame, "close module" after.
    TGetStrProc DoJob;
};

class THomeAgainJudge
{
public:
    using TDone = std::function<void(bool AllJudged)>;

    THomeAgainJudge();
    ~THomeAgainJudge();
    THomeAgainJudge(const THomeAgainJudge&) = delete;
    THomeAgainJudge& operator=(const THomeAgainJudge&) = delete;

    void SetPorts(THomeJudgePorts Ports);

    // Re-judges Record (which the caller keeps alive until Done). Done runs once: at once
    // with true when nothing is pending (Record untouched), else when the last answer is
    // done, with true when every pending answer whose recording was found got a result.
    void AgainJudgeMethod(TeduReq_ExamScore* Record, TDone Done);
    bool Running() const { return FRecord != nullptr; }
    // The host's stop: the running try ends, no later one starts.
    void Stop();
    // The progress frame's cancel and close buttons.
    void AgainJudgeFrameOnClose();
    TAgainJudgeFrame* AgainJudgeFrame() const { return FFrame; }

    // The number of pending answers of an answer content.
    static int GetCountAgainJudge(const QJsonArray& Content);
    // "overall" of a result ("result" an object or its JSON text); 0 for an empty text,
    // 0 and the log line "error:GetPart1TrueScore" for one that cannot be read (the exam
    // module's GetPart1Score).
    static double GetPart1Score(const QString& Result);
    // The "orderId" of the first option of Answers (a JSON array of {"content",
    // "orderId"}, or its text) whose text matches Recognised by the exam module's
    // ChoiceKey ("B." matches "b"); empty for none, for an empty Recognised and for a text
    // without letters.
    static QString GetAnswerOrderID(const QString& Recognised, const QJsonValue& Answers);
    // The recording Entry of Package, taken out to <program>/tmp/ under its file name;
    // empty when it is not there, its name is refused, or the package cannot be read.
    QString GetFileFromPackage(const QString& Package, const QString& Entry) const;

private:
    struct TJob
    {
        int Part = 0;
        int Sub = -1; // the element of "Question"; -1 for the part itself
    };
    bool Cancelled() const { return FHostStop || FFrameCancel; }
    void Pause(unsigned Ms, std::function<void()> Next);
    void WaitForEngine();
    // The shared loop (ExamRejudgeRun.h) over the pending answers.
    void RunJobs();
    QJsonObject Answer(const TJob& Job) const;
    // One engine call on an answer's recording: the result text.
    QString Evaluate(const TJob& Job, const QString& VoiceFile);
    void Finish();
    void EndFrame();
    // An answer of the content as the re-judging's writers see it (ExamRejudgeWrite.h).
    class TContentAnswer;

    THomeJudgePorts FPorts;
    THomeWait FWait;
    std::function<void()> FNext;
    TeduReq_ExamScore* FRecord = nullptr;
    TDone FDone;
    QList<QJsonObject> FParts;
    QList<QJsonArray> FQuestions; // parts 2 and 3: their sub-answers
    QList<TJob> FJobs;
    std::unique_ptr<TRejudgeRun> FRun;
    unsigned FEngineWaitMs = 0;
    bool FResult = true;
    bool FHostStop = false;
    bool FFrameCancel = false;
    bool FCancelFlag = false;  // what the engine watches: either stop
    bool FInEngine = false;
    // Gone with this object: a blocking call that returns after it sees that.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
    QPointer<TAgainJudgeFrame> FFrame;
};
