#pragma once
// The judging of spoken answers during a run: each answer's recording step with the
// grade engine's call for its part type and engine kind, its answer audio, and its score
// record with the pending judgement mark when the engine gave nothing.
//
// Engine calls, always with the step time as the time limit:
//   part  score   bridge-backed engine (scores while recording)   cloud evaluator (scores the file)
//   1     stPred  Excute during the recording                     Excute_Second during the recording
//   2     stChoc  Excute during the recording                     Excute_Second during the recording
//   3     stNone  Excute_Second (answers, keywords or "6")         Excute_Second after the step (grammar)
//   4, 5  stNone  Excute_Second (answer lines, no keywords)        Excute_Second after the step (retelling
//                                                                  reference; part 5 only when the run goes on)
// Teacher-marked items of parts 3 and 4 get no engine call. A record is added only while
// the run goes on: no stop, or a stop by handing in (bFinishExam).
//
// Recordings go to tmp/exam/ under the item's guid (+ "_" + the question's oid); an item
// whose guid an earlier item of the run used records under guid + "_r" + its
// RunSequence, so no answer replaces another; a guid that cannot name a file is replaced
// by "item" + RunSequence. Each record's voice name is its MP3's file name.
//
// No widgets. Main thread only.

#include "AudioEngine.h"
#include "ExamDataTypeUnit.h"
#include "ExamPorts.h"
#include "ExamState.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class TExamSteps;

// How the engine judges one spoken answer.
struct TAnswerCall
{
    int PartType = 0;
    TScoreType ScoreType = stPred;
    bool Machine = true;  // false: a teacher marks it; no engine call
    bool Bridge = false;  // the bridge-backed engine (else the cloud evaluator)
    QString Content;      // what the engine is given
    QString Keywords;     // the bridge-backed engine's keywords of an open answer
    QString Reference;    // kept as EngineJudgeContent while the answer is pending
    // The call runs inside the recording step (and returns when the recording ended);
    // otherwise after it.
    bool DuringRecording() const { return Bridge || PartType == 1 || PartType == 2; }
};

// What one answer's recording step left.
struct TAnswerTake
{
    bool Recorded = false; // the recording step ran
    QString Result;        // the engine result; empty when none
    QString Voice;         // the answer audio's file name (base + ".mp3"); empty without one
    QString Mp3File;       // its full path
    // A recording without an engine result: judged again at the end of the run.
    bool Pending() const { return !Voice.isEmpty() && Result.isEmpty(); }
};

class TExamJudging
{
public:
    TExamJudging(TExamState& State, TExamPorts& Ports, TExamSteps& Steps);

    // The engine kind (EngineType 1 is the bridge-backed engine); tests choose their own.
    void SetUseBridge(std::function<bool()> UseBridge) { FUseBridge = std::move(UseBridge); }
    bool UseBridge() const { return FUseBridge(); }

    // A new run: no recording name is taken yet.
    void BeginRun();

    // ---- the engine calls ----
    TAnswerCall Part1Call(const TeduExamPart1& Item) const;
    TAnswerCall Part2Call(const TeduQuestion& Question) const;
    TAnswerCall Part3Call(const TeduExamPart3& Item, const TeduQuestion& Question) const;
    TAnswerCall Part4Call(const TeduExamPart4& Item) const;
    TAnswerCall Part5Call(const TeduExamPart5& Item) const;

    // The path of an item's recording without extension: tmp/exam/ + guid (see above).
    QString ItemBase(const QString& Guid, int RunSequence);
    // The recording step of one answer with its engine calls; then its WAV converted to
    // MP3. Nothing is recorded or called when a flag (bStop, bNextPart) is already set or
    // the time is 0.
    TAnswerTake RecordAnswer(const TAnswerCall& Call, const QString& Base, int Seconds, const QString& Notice);

    // ---- one item each, recording step and record ----
    // Part 1: the item's answer; its record added while the run goes on.
    void AnswerPart1(const TeduExamPart1s& Container, TeduExamPart1& Item);
    // Parts 2 and 3: the item's record, one question's answer after the other (each
    // question gets its record, answered or not), then the record completed and added.
    std::unique_ptr<TeduExamScore_Part2> BeginPart2(const TeduExamPart2& Item) const;
    void AnswerPart2Question(TeduExamScore_Part2& Record, TeduExamPart2& Item, TeduQuestion& Question);
    void FinishPart2(const TeduExamPart1s& Container, const TeduExamPart2& Item, std::unique_ptr<TeduExamScore_Part2> Record);
    std::unique_ptr<TeduExamScore_Part3> BeginPart3(const TeduExamPart1s& Container, const TeduExamPart3& Item) const;
    void AnswerPart3Question(TeduExamScore_Part3& Record, TeduExamPart3& Item, TeduQuestion& Question);
    void FinishPart3(const TeduExamPart3& Item, std::unique_ptr<TeduExamScore_Part3> Record);
    // Part 4: the item's answer; its record added while the run goes on.
    void AnswerPart4(const TeduExamPart1s& Container, TeduExamPart4& Item);
    // Part 5: the typed answers judged (null when the run does not go on), the retelling
    // recorded and judged, the record completed and added.
    std::unique_ptr<TeduExamScore_Part5> JudgePart5Typed(TeduExamPart5& Item, const QStringList& Typed) const;
    void AnswerPart5Retelling(TeduExamScore_Part5& Record, TeduExamPart5& Item);
    void FinishPart5(const TeduExamPart1s& Container, const TeduExamPart5& Item, std::unique_ptr<TeduExamScore_Part5> Record);
    // Part 10005: the widget's record completed and added.
    void AddPart6Result(const TeduExamPart1s& Container, const TeduExamPart5& Item, std::unique_ptr<TeduExamScore_Part5> Record);

    // The answers still without an engine result whose MP3 exists.
    int GetCountAgainJudge() const;

    // The run goes on to its scores: no stop, or a stop by handing in.
    bool Continues() const { return !FState.bStop || FState.bFinishExam; }

private:
    TeduExamScore& Score() const;

    TExamState& FState;
    TExamPorts& FPorts;
    TExamSteps& FSteps;
    std::function<bool()> FUseBridge;
    // guid -> RunSequence of the item that took it first; RunSequence -> its base.
    QHash<QString, int> FGuidOwner;
    QHash<int, QString> FBases;
};
