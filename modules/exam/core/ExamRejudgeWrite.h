#pragma once
// What a re-judging try writes into a stored answer, decided once for both roads that
// re-judge: the exam module at a run's end (its score records) and the home page's
// re-send (the answer content of a kept result). Each road hands its answers to these
// writers through a thin adapter (IRejudgeAnswer) over its own form; the writers decide
// whether a try judged the answer, its scores, and that its points are counted.
//
// A try judges its answer only with a real result of its kind: a passage's "overall", a
// choice's "conf", an open answer's lines score. An empty text, an evaluator's failure
// reply ({"errId": ...}), "{}" or anything unreadable judges nothing, and then nothing
// is written: the answer keeps its pending marks for a later re-judging, and no 0 from
// a failure ever stands as its score.
//
// An answer's points count once, when it is judged: its scores are written, its pending
// marks go, and its totals (its part's and its record's) take its new points in place
// of what they held of it (the points of the empty result its run kept, normally 0).
// An answer that stays unjudged keeps what it had, so a part's total stays the sum of
// its answers whatever road judged it and however many tries failed.
//
// Per part type (full marks: parts 1 and 4 the item's origiscore, parts 2 and 3 its
// eachorigiscore, part 5 its repostscore):
//   1  Score = the passage's overall rounded to halves; Points = that share of full marks
//      (0, logged "error:Part1origiscore=0", when full marks are 0 or less)
//   2  Current = the option said (none below "conf" 30: empty); Points = full marks when
//      Current equals Standard (both empty too: an item without a right option is
//      answered rightly by naming none), else 0
//   3, 4  Points = the lines score as a share of full marks
//   5  Points = the retelling's lines score as a share of full marks (0, logged
//      "error:Part5SecondTruescore=0", when they are 0 or less); TrueScore = the typed
//      answers' points plus those

#include "CommonConst.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The scores a judged try gives an answer.
struct TRejudgedScores
{
    QString Result;       // the engine's result text
    double Score = 0;     // part 1: the passage's overall, rounded to halves
    QString Current;      // part 2: the option said (empty: none)
    double Points = 0;    // the answer's points in its totals (part 5: the retelling's)
    double TrueScore = 0; // the answer's trueScore (part 5: typed answers and retelling)
    double Added = 0;     // what its totals gain: Points less what they held of it
};

// One stored answer, in whatever form its road keeps it.
class IRejudgeAnswer
{
public:
    virtual ~IRejudgeAnswer() = default;
    virtual int PartType() const = 0;
    // Full marks of the answer (see above).
    virtual double FullMarks() const = 0;
    // Part 2: the right option's label, and the label of the option whose text matches a
    // recognised one (GetAnswerOrderID's rule; empty for none).
    virtual QString Standard() const { return QString(); }
    virtual QString OptionOf(const QString& Recognised) const
    {
        Q_UNUSED(Recognised);
        return QString();
    }
    // Part 5: the points of its typed answers.
    virtual double FirstPoints() const { return 0; }
    // What its totals hold of it now: its trueScore (part 5: its retelling's points).
    virtual double CountedPoints() const = 0;
    // The answer is judged: Scores written into it, its pending marks gone, and
    // Scores.Added added to the totals that count it.
    virtual void Judged(const TRejudgedScores& Scores) = 0;
};

// The score type an answer of a part type is judged with (1 passage, 2 choice, 3 to 5
// open answer).
TScoreType RejudgeScoreType(int PartType);
// Whether Result is a real engine result of ScoreType (see above).
bool IsEngineResult(TScoreType ScoreType, const QString& Result);

// The writer of the answer's part type (1 to 5): a try's Result on Answer; true when the
// try judged it. Nothing is written when it did not.
bool WriteRejudgeTry(IRejudgeAnswer& Answer, const QString& Result);

// ---- answers in a kept result's answer content ------------------------------------------

// Whether an answer object of the content (a part of type 1, 4 or 5, or an element of
// the "Question" of a part of type 2 or 3) still waits for its engine score: its
// recording is named ("voice") and its reference kept ("engineJudgeContent"; part 3:
// or its "answerString").
bool IsPendingContentAnswer(const QJsonObject& Answer, int PartType);
// Parts 2 and 3 keep their answers in "Question".
inline bool HasSubAnswers(int PartType)
{
    return PartType == 2 || PartType == 3;
}
// The number of such answers in a content (the JSON array of its parts).
int CountPendingContentAnswers(const QJsonArray& Content);
