/*
 * Turns one engine reply into scores for one stored answer and finds the answers still waiting for
 * such a reply. WriteRejudgeTry picks a writer by part type; that writer first lets IsEngineResult
 * test the text, then fills a TRejudgedScores and hands it over in a single Judged call, so a
 * refused reply leaves the answer untouched. The pending checks work separately, on the JSON
 * content of a kept result, and change nothing in it.
 */
#include "ExamRejudgeWrite.h"

#include "EvalResult.h"
#include "ExamGrammar.h"
#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamResults.h"
#include "ExamSpokenScores.h"
#include "JsonValues.h"
#include "tools.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An evaluator's failure reply carries its error number; a result never does.
bool IsFailureReply(const QString& Result)
{
    // Text that is not a JSON object parses to an empty one and so is no failure here;
    // IsEngineResult refuses it later for lack of a score. Going through a variant reads 12 and
    // "12" alike, and an errId of 0 does not count as a failure.
    const QJsonObject o = QJsonDocument::fromJson(Result.trimmed().toUtf8()).object();
    const QJsonValue id = o.value(QLatin1String("errId"));
    return !id.isUndefined() && !id.isNull() && id.toVariant().toLongLong() != 0;
}

bool WritePart1(IRejudgeAnswer& Answer, const QString& Result)
{
    if (!IsEngineResult(stPred, Result))
        return false;
    TRejudgedScores s;
    s.Result = Result;
    // Rounded before the points are taken, so points and shown score agree: 80 of 100 with 5 full
    // marks gives 4 points.
    s.Score = RoundToHalves(GetPart1Score(Result));
    const double full = Answer.FullMarks();
    if (full > 0) {
        s.Points = PointsOfEngineScore(s.Score, full);
    } else {
        procSaveLog(QStringLiteral("error:Part1origiscore=0"));
        s.Points = 0;
    }
    s.TrueScore = s.Points;
    // A difference, not the points themselves: with 4 new points over 1.5 already counted, the
    // totals gain 2.5. It is negative when the new try scores lower.
    s.Added = s.Points - Answer.CountedPoints();
    Answer.Judged(s);
    return true;
}

bool WritePart2(IRejudgeAnswer& Answer, const QString& Result)
{
    if (!IsEngineResult(stChoc, Result))
        return false;
    TRejudgedScores s;
    s.Result = Result;
    // A judged answer is the student's answer: an empty label (none of the options was
    // said) is judged too.
    s.Current = Answer.OptionOf(DecodePart2Score(Result));
    s.Points = RejudgedPart2Points(Answer.Standard(), s.Current, Answer.FullMarks());
    s.TrueScore = s.Points;
    s.Added = s.Points - Answer.CountedPoints();
    Answer.Judged(s);
    return true;
}

bool WriteOpenAnswer(IRejudgeAnswer& Answer, const QString& Result)
{
    if (!IsEngineResult(stNone, Result))
        return false;
    TRejudgedScores s;
    s.Result = Result;
    s.Points = OpenAnswerPoints(Result, Answer.FullMarks());
    s.TrueScore = s.Points;
    s.Added = s.Points - Answer.CountedPoints();
    Answer.Judged(s);
    return true;
}

bool WritePart5(IRejudgeAnswer& Answer, const QString& Result)
{
    if (!IsEngineResult(stNone, Result))
        return false;
    TRejudgedScores s;
    s.Result = Result;
    const double full = Answer.FullMarks();
    if (full > 0) {
        s.Points = OpenAnswerPoints(Result, full);
    } else {
        procSaveLog(QStringLiteral("error:Part5SecondTruescore=0"));
        s.Points = 0;
    }
    // The typed answers' points go into TrueScore but not into Added, because CountedPoints holds
    // only the retelling's share. With 3 typed and 2.5 retold over 0 counted, TrueScore is 5.5 and
    // the totals gain 2.5.
    s.TrueScore = Answer.FirstPoints() + s.Points;
    s.Added = s.Points - Answer.CountedPoints();
    Answer.Judged(s);
    return true;
}

} // namespace

TScoreType RejudgeScoreType(int PartType)
{
    return PartType == 1 ? stPred : PartType == 2 ? stChoc : stNone;
}

bool IsEngineResult(TScoreType ScoreType, const QString& Result)
{
    if (Result.trimmed().isEmpty() || IsFailureReply(Result))
        return false;
    // Only the presence of the score is tested, so a real result of 0 still judges the answer.
    const TEvalResult r = ReadEvalResult(Result);
    switch (ScoreType) {
    case stChoc:
        return r.Conf.has_value();
    case stNone:
        return r.LinesScore.has_value();
    default:
        return r.Overall.has_value();
    }
}

bool WriteRejudgeTry(IRejudgeAnswer& Answer, const QString& Result)
{
    switch (Answer.PartType()) {
    case 1:
        return WritePart1(Answer, Result);
    case 2:
        return WritePart2(Answer, Result);
    case 3:
    case 4:
        return WriteOpenAnswer(Answer, Result);
    case 5:
        return WritePart5(Answer, Result);
    default:
        return false;
    }
}

// ---- answers in a kept result's answer content ------------------------------------------

bool IsPendingContentAnswer(const QJsonObject& Answer, int PartType)
{
    if (JsonValueText(Answer.value(ExamKey::voice)).isEmpty())
        return false;
    // Either reference is enough for part 3; without an answerString it falls through to the test
    // the other types use.
    if (PartType == 3 && !JsonValueText(Answer.value(ExamKey::answerString)).isEmpty())
        return true;
    return !JsonValueText(Answer.value(ExamKey::engineJudgeContent)).isEmpty();
}

int CountPendingContentAnswers(const QJsonArray& Content)
{
    int count = 0;
    for (const QJsonValue& v : Content) {
        const QJsonObject part = v.toObject();
        const int type = JsonInt(part, ExamKey::partType);
        if (HasSubAnswers(type)) {
            QJsonArray questions;
            // A Question value that cannot be read as an array adds nothing to the count.
            if (ReadJsonArray(part.value(ExamKey::Question), &questions))
                for (const QJsonValue& q : questions)
                    count += IsPendingContentAnswer(q.toObject(), type) ? 1 : 0;
        } else if (type >= 1 && type <= 5) {
            // Types 2 and 3 were taken by the branch above, so this counts 1, 4 and 5, where the
            // part object is itself the answer.
            count += IsPendingContentAnswer(part, type) ? 1 : 0;
        }
    }
    return count;
}
