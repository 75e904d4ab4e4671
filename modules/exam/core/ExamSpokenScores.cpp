/*
 * Turns the result text of a grade engine into points on the run's score records, and builds the
 * reference text an engine is given before it judges. A result is parsed to an engine score, and
 * PointsOfEngineScore then turns that score into a share of the marks the item is worth; choice
 * answers are matched by ChoiceKey or compared by label instead. PendingAnswers gathers the
 * recordings still to be judged, and GetCountAgainJudge is the size of that list. The functions
 * keep no state between calls.
 */
#include "ExamSpokenScores.h"

#include "ExamGrammar.h"
#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamResults.h"
#include "JsonValues.h"
#include "tools.h"

#include <QFileInfo>
#include <QJsonObject>

// ---- reading results ------------------------------------------------------------------

double GetPart1Score(const QString& Result)
{
    // An empty text returns before the parse, so an answer without a result adds no error line to
    // the log.
    if (Result.isEmpty())
        return 0;
    QJsonObject outer, result;
    // "result" holds an object, or the same object as JSON text.
    if (!ParseJsonObject(Result, &outer) || !ReadJsonObject(outer.value(ExamKey::result), &result)) {
        procSaveLog(QStringLiteral("error:GetPart1TrueScore"));
        return 0;
    }
    return JsonDouble(result, QStringLiteral("overall"));
}

QString ChoiceKey(const QString& Text)
{
    // Only the tail is cut: "b. " loses the blank and the dot and gives "B", while "A. cat" keeps
    // its dot and gives "A. CAT". A text without an ASCII letter, such as "12", shrinks to an
    // empty key.
    qsizetype end = Text.size();
    while (end > 0) {
        const QChar c = Text.at(end - 1);
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            break;
        --end;
    }
    return Text.left(end).trimmed().toUpper();
}

namespace {

QStringList FirstFiveContents(const TeduQuestion& Question)
{
    QStringList contents;
    const int n = std::min(5, Question.GeteduAnswers().Count());
    for (int i = 0; i < n; ++i)
        contents << Question.GeteduAnswers()[i]->Getcontent();
    return contents;
}

} // namespace

QString GetAnswerOrderID(const QString& Recognized, const TeduQuestion& Question)
{
    const QString said = ChoiceKey(Recognized);
    // Without this return an empty key would equal the key of an option such as "12", and silence
    // would pick that option.
    if (said.isEmpty())
        return QString();
    for (const TeduAnswer* answer : Question.GeteduAnswers())
        if (ChoiceKey(answer->Getcontent()) == said)
            return answer->GetorderId();
    return QString();
}

// ---- what the engines are given -------------------------------------------------------

QString QuestionText(const QString& OrderId, const QString& Content)
{
    // The empty test has to stand first, because back() may not be called on an empty string.
    if (OrderId.isEmpty() || !OrderId.back().isLetterOrNumber())
        return OrderId + Content;
    return OrderId + QStringLiteral(". ") + Content;
}

QString Part1MemoText(const QString& Text)
{
    QString passage = Text;
    // The passage may carry its line breaks as the four typed characters \r\n; they become real
    // breaks first, so that the one removal below takes both forms.
    passage.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    passage.remove(QStringLiteral("\r\n"));
    return QString(8, QLatin1Char(' ')) + AddSpace(passage, QString());
}

QString Part1BridgeReference(const QString& Text)
{
    QString shown = Part1MemoText(Text);
    shown.replace(QStringLiteral("..."), QStringLiteral(" "));
    // Part1MemoText removes CR and LF as a pair, so a single one is dropped here, with no blank in
    // its place.
    shown.remove(QLatin1Char('\r'));
    shown.remove(QLatin1Char('\n'));
    return shown;
}

QString Part1CloudContent(const QString& Text)
{
    return AddEnter(Text);
}

QString Part2BridgeReference(const TeduQuestion& Question)
{
    return FirstFiveContents(Question).join(QLatin1Char('|'));
}

QString Part2CloudContent(const TeduQuestion& Question)
{
    return FirstFiveContents(Question).join(QStringLiteral("\\n"));
}

QString Part3BridgeKeywords(const TeduQuestion& Question)
{
    const QString keywords = Question.GetKeywordStr();
    return keywords.isEmpty() ? QStringLiteral("6") : keywords;
}

// ---- points of a result ---------------------------------------------------------------

void ApplyPart1Result(TeduExamScore_Part1& Record, const QString& Result)
{
    Record.Setresult(Result);
    // The score is stored before trueScore, which is worked out from the rounded value and not
    // from the engine's own figure.
    Record.Setscore(RoundToHalves(GetPart1Score(Result)));
    // Written as a negation so that NaN lands here too, along with zero and negative full marks;
    // result and score stay set.
    if (!(Record.Getorigiscore() > 0)) {
        procSaveLog(QStringLiteral("error:Part1origiscore=0"));
        Record.SettrueScore(0);
        return;
    }
    Record.SettrueScore(PointsOfEngineScore(Record.Getscore(), Record.Getorigiscore()));
}

double Part2Points(const QString& Standard, const QString& Label, double Each)
{
    // With both labels empty this gives 0, where RejudgedPart2Points gives Each.
    return !Standard.isEmpty() && !Label.isEmpty() && Standard == Label ? Each : 0;
}

double RejudgedPart2Points(const QString& Standard, const QString& Label, double Each)
{
    return Standard == Label ? Each : 0;
}

double OpenAnswerPoints(const QString& Result, double FullMarks)
{
    return PointsOfEngineScore(DecodeJSGFScore(Result), FullMarks);
}

// ---- pending answers ------------------------------------------------------------------

bool IsPendingAnswer(const QString& RecordVoiceFile, const QString& EngineJudgeContent)
{
    // The disk is asked last, once both texts are known to be set. The engine's result is not
    // looked at, so an answer stops being pending when one of the two fields is emptied or its
    // file is gone.
    return !RecordVoiceFile.isEmpty() && !EngineJudgeContent.isEmpty() && QFileInfo(RecordVoiceFile).isFile();
}

TPendingAnswers PendingAnswers(const TeduExamScore& Score)
{
    // The lists borrow pointers reached through Score, so use them only while its records live.
    // Parts 2 and 3 pair the question with its record, since the points belong to both levels.
    TPendingAnswers pending;
    for (TeduExamScore_Part1* r : Score.GetExamScore_Part1s())
        if (IsPendingAnswer(r->GetRecordVoiceFile(), r->GetEngineJudgeContent()))
            pending.Part1 << r;
    for (TeduExamScore_Part2* r : Score.GetExamScore_Part2s())
        for (TeduExamScore_Question* q : r->GetExamScore_Questions())
            if (IsPendingAnswer(q->GetRecordVoiceFile(), q->GetEngineJudgeContent()))
                pending.Part2 << qMakePair(r, q);
    // A teacher marks the other open answers: they keep their recording for her, not for
    // the engine.
    for (TeduExamScore_Part3* r : Score.GetExamScore_Part3s())
        if (r->GetHumanTypeMachineScore())
            for (TeduExamScore_Question* q : r->GetExamScore_Questions())
                if (IsPendingAnswer(q->GetRecordVoiceFile(), q->GetEngineJudgeContent()))
                    pending.Part3 << qMakePair(r, q);
    // The machine-scoring flag sits on the paper item behind the record; a record without that
    // item is left out.
    for (TeduExamScore_Part4* r : Score.GetExamScore_Part4s())
        if (r->GeteduExamPart4() && r->GeteduExamPart4()->GetHumanTypeMachineScore()
            && IsPendingAnswer(r->GetRecordVoiceFile(), r->GetEngineJudgeContent()))
            pending.Part4 << r;
    for (TeduExamScore_Part5* r : Score.GetExamScore_Part5s())
        if (IsPendingAnswer(r->GetRecordVoiceFile(), r->GetEngineJudgeContent()))
            pending.Part5 << r;
    return pending;
}

int GetCountAgainJudge(const TeduExamScore& Score)
{
    // Each call builds the lists and looks for the recordings on disk afresh, so the number can
    // change between calls.
    return PendingAnswers(Score).Count();
}
