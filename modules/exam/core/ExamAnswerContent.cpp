// The answer content of an exam run (TeduExamScore::AsString): the "content" of request
// 85 and of the .spn file, read by the teacher's marking and by the home module's
// re-judging of answers that still lack an engine result.

#include "ExamDataTypeUnit.h"

#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamResults.h"

#include "JsonValues.h"

#include <QJsonArray>

namespace {

// The members the result page places objective results by; not part of the content.
const QLatin1String DisplayMembers[] = {ExamKey::RunSequence, ExamKey::Level1Title, ExamKey::Level2Title,
                                        ExamKey::Level1guid, ExamKey::Level2guid};

void InsertIfNotEmpty(QJsonObject& Object, QLatin1String Key, const QString& Value)
{
    if (!Value.isEmpty())
        Object.insert(Key, Value);
}

QJsonObject QuestionObject(const TeduExamScore_Question& Q)
{
    return QJsonObject{{ExamKey::Current, Q.GetCurrent()}, {ExamKey::oid, Q.Getoid()},
                       {ExamKey::origiScore, Q.Getorigiscore()}, {ExamKey::Standard, Q.GetStandard()},
                       {ExamKey::trueScore, Q.GettrueScore()}, {ExamKey::voice, Q.Getvoice()}};
}

// Parts 2 and 3 share their members; only the pending answer's texts differ.
template <class TRecord, class FQuestion>
QJsonObject ChoiceObject(const TRecord& R, bool RepeatData, FQuestion Question)
{
    QJsonArray questions;
    for (const TeduExamScore_Question* q : R.GetExamScore_Questions())
        questions.append(Question(*q));
    return QJsonObject{{ExamKey::partType, R.GetpartType()},       {ExamKey::guid, R.Getguid()},
                       {ExamKey::origiScore, R.Getorigiscore()},    {ExamKey::trueScore, R.GettrueScore()},
                       {ExamKey::eachorigiScore, R.Geteachorigiscore()}, {ExamKey::Question, questions},
                       {ExamKey::repeatData, RepeatData}};
}

QJsonObject TypedObject(const TeduExamScore_Part5& R, bool RepeatData)
{
    QJsonArray questions;
    for (const TeduExamScore_Question* q : R.GetExamScore_Questions())
        questions.append(QuestionObject(*q));
    return QJsonObject{{ExamKey::partType, R.GetpartType()},
                       {ExamKey::guid, R.Getguid()},
                       {ExamKey::origiScore, R.Getorigiscore()},
                       {ExamKey::secondScore, R.GetSecondTotalTruescore()},
                       {ExamKey::trueScore, R.GettrueScore()},
                       {ExamKey::eachorigiScore, R.GetFirstEachorigiscore()},
                       {ExamKey::voice, R.Getvoice()},
                       {ExamKey::Question, questions},
                       {ExamKey::repeatData, RepeatData}};
}

// "1-B 2-A 3-": each element's Label, "-" and Value, one blank between elements.
QString LinkSummary(const QJsonArray& Details, QLatin1String Label, QLatin1String Value)
{
    QStringList pieces;
    for (const QJsonValue& v : Details) {
        const QJsonObject d = v.toObject();
        pieces << JsonString(d, Label) + QLatin1Char('-') + JsonString(d, Value);
    }
    return pieces.join(QLatin1Char(' '));
}

} // namespace

QString TeduExamScore::AsString() const
{
    const bool repeat = FisExistRepeatData;
    QJsonArray content;

    for (const TeduExamScore_Part1* r : FExamScore_Part1s) {
        QJsonObject o{{ExamKey::partType, r->GetpartType()}, {ExamKey::guid, r->Getguid()},
                      {ExamKey::origiScore, r->Getorigiscore()}, {ExamKey::trueScore, r->GettrueScore()},
                      {ExamKey::score, r->GettrueScore()}, // the points, not the engine's 0-100
                      {ExamKey::voice, r->Getvoice()},       {ExamKey::repeatData, repeat}};
        InsertIfNotEmpty(o, ExamKey::engineJudgeContent, r->GetEngineJudgeContent());
        content.append(o);
    }
    for (const TeduExamScore_Part2* r : FExamScore_Part2s)
        content.append(ChoiceObject(*r, repeat, [](const TeduExamScore_Question& q) {
            QJsonObject o = QuestionObject(q);
            if (!q.GetEngineJudgeContent().isEmpty()) {
                o.insert(ExamKey::engineJudgeContent, q.GetEngineJudgeContent());
                o.insert(ExamKey::answers, q.GetAnswerString()); // even when empty
            }
            return o;
        }));
    // A teacher marks the open answers of an item the machine does not score: they wait
    // for her, never for an engine, so they carry no mark that a re-judging of the kept
    // result would take for one (the home page's re-judging sees only this content).
    for (const TeduExamScore_Part3* r : FExamScore_Part3s) {
        const bool machine = r->GetHumanTypeMachineScore();
        content.append(ChoiceObject(*r, repeat, [machine](const TeduExamScore_Question& q) {
            QJsonObject o = QuestionObject(q);
            if (!machine)
                return o;
            InsertIfNotEmpty(o, ExamKey::answerString, q.GetAnswerString());
            InsertIfNotEmpty(o, ExamKey::keywordString, q.GetKeywordString());
            InsertIfNotEmpty(o, ExamKey::engineJudgeContent, q.GetEngineJudgeContent());
            return o;
        }));
    }
    for (const TeduExamScore_Part4* r : FExamScore_Part4s) {
        QJsonObject o{{ExamKey::partType, r->GetpartType()},
                      {ExamKey::guid, r->Getguid()},
                      {ExamKey::origiScore, r->Getorigiscore()},
                      {ExamKey::trueScore, RoundToHalves(r->GettrueScore())},
                      {ExamKey::voice, r->Getvoice()},
                      {ExamKey::repeatData, repeat}};
        if (r->GeteduExamPart4() && r->GeteduExamPart4()->GetHumanTypeMachineScore()) {
            InsertIfNotEmpty(o, ExamKey::answerString, r->GetanswerString());
            InsertIfNotEmpty(o, ExamKey::engineJudgeContent, r->GetEngineJudgeContent());
        }
        content.append(o);
    }
    for (const TeduExamScore_Part5* r : FExamScore_Part5s) {
        QJsonObject o = TypedObject(*r, repeat);
        // The retelling's full marks, from the paper part (the record keeps a copy).
        o.insert(ExamKey::repostscore,
                 r->GeteduExamPart5() ? r->GeteduExamPart5()->Getrepostscore() : r->GetSecondTotalorigiscore());
        InsertIfNotEmpty(o, ExamKey::answerString, r->GetanswerString());
        InsertIfNotEmpty(o, ExamKey::engineJudgeContent, r->GetEngineJudgeContent());
        content.append(o);
    }
    for (const TeduExamScore_Part5* r : FExamScore_Part6s)
        content.append(TypedObject(*r, repeat));
    for (const TeduExamScoreListen_Select* r : FExamScoreListen_Select) {
        QJsonObject detail;
        ParseJsonObject(r->GetanswerDetail(), &detail);
        const QJsonValue questions = detail.value(ExamKey::answerDetail);
        content.append(QJsonObject{{ExamKey::partType, r->GetpartType()},
                                   {ExamKey::guid, r->Getguid()},
                                   {ExamKey::origiScore, r->GetorigiScore()},
                                   {ExamKey::trueScore, r->GettrueScore()},
                                   {ExamKey::score, r->Getscore()},
                                   {ExamKey::answerDetail, questions.isArray() ? questions.toArray() : QJsonArray()}});
    }

    // The stored objective results are copies here: a second call gives the same text.
    for (QJsonObject o : FExamScore_ConnectionLines) {
        for (QLatin1String key : DisplayMembers)
            o.remove(key);
        QJsonArray details;
        ReadJsonArray(o.value(ExamKey::answerDetail), &details);
        o.insert(ExamKey::answerDetail,
                 QJsonObject{{ExamKey::userAnswer, LinkSummary(details, ExamKey::orderNo, ExamKey::userAnswer)},
                             {ExamKey::userAnswerOid, LinkSummary(details, ExamKey::serialNo, ExamKey::userAnswerOid)}});
        content.append(o);
    }
    for (const QList<QJsonObject>* list : {&FExamScore_Sorts, &FExamScore_FillBlanks, &FExamScore_ReadUnderstand})
        for (QJsonObject o : *list) {
            for (QLatin1String key : DisplayMembers)
                o.remove(key);
            if (list == &FExamScore_FillBlanks)
                o.remove(ExamKey::displayDetail);
            content.append(o);
        }
    return ExamJsonText(content);
}
