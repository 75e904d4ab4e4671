/*
 * Collects phoneme scores from stored engine results. AddPhonemes hands the text to WalkText,
 * which parses it and passes the value to Walk; Walk goes down through objects, arrays and nested
 * JSON texts, calling WalkText again for each string. Where an object carries phonemes, ScoreOf
 * checks the score and Add books it under the normalised code. All of them add into the caller's
 * Totals, so several results can be summed by repeated calls.
 */
#include "CenterPhonemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace
{
// Results nest a few levels deep (content, parts, result text, details, words); the walk
// stops well past that, so a hostile content cannot run it into the ground.
constexpr int MaxDepth = 12;

// A phoneme code as the engines write them: a few letters ("iy", "axr", "hh").
bool IsCode(const QString& Code)
{
    static const QRegularExpression Rule(QStringLiteral("^[a-z]{1,4}$"));
    return Rule.match(Code).hasMatch();
}

bool ScoreOf(const QJsonValue& V, double* Score)
{
    // Takes a number or a numeric text. Text can also parse as "nan" or "inf", hence the finite
    // check; a missing score fails here, so it is not counted as 0.
    bool Ok = V.isDouble();
    *Score = Ok ? V.toDouble() : V.toString().toDouble(&Ok);
    return Ok && std::isfinite(*Score) && *Score >= 0 && *Score <= 100;
}

void Add(const QString& Code, double Score, QHash<QString, TPhonemeTotal>& Totals)
{
    const QString C = Code.trimmed().toLower();
    if (!IsCode(C))
        return;
    // The first occurrence creates a zeroed entry; "AE" and " ae " both land in "ae".
    TPhonemeTotal& T = Totals[C];
    T.TotalScore += Score;
    ++T.TotalNum;
}

void Walk(const QJsonValue& V, int Depth, QHash<QString, TPhonemeTotal>& Totals);

// A text that holds JSON (the bridge writes "result" so) is walked as what it holds.
void WalkText(const QString& Text, int Depth, QHash<QString, TPhonemeTotal>& Totals)
{
    // Ordinary strings such as words and keys stop here, before the cost of a parse.
    const QString T = Text.trimmed();
    if (!T.startsWith(QLatin1Char('{')) && !T.startsWith(QLatin1Char('[')))
        return;
    const QJsonDocument D = QJsonDocument::fromJson(T.toUtf8());
    if (D.isObject())
        Walk(D.object(), Depth + 1, Totals);
    else if (D.isArray())
        Walk(D.array(), Depth + 1, Totals);
}

void Walk(const QJsonValue& V, int Depth, QHash<QString, TPhonemeTotal>& Totals)
{
    if (Depth > MaxDepth)
        return;
    if (V.isString())
    {
        WalkText(V.toString(), Depth, Totals);
        return;
    }
    if (V.isArray())
    {
        for (const QJsonValue& E : V.toArray())
            Walk(E, Depth + 1, Totals);
        return;
    }
    if (!V.isObject())
        return;
    const QJsonObject O = V.toObject();
    const QJsonValue Phones = O.value(QLatin1String("phone"));
    if (Phones.isArray())
    {
        for (const QJsonValue& P : Phones.toArray())
        {
            double Score = 0;
            const QJsonObject Phone = P.toObject();
            if (ScoreOf(Phone.value(QLatin1String("score")), &Score))
                Add(Phone.value(QLatin1String("char")).toString(), Score, Totals);
        }
        // Stops here so that nothing below a scored word is counted twice.
        return;
    }
    // The speech library's own word readings: {"phoneme": code, "pronunciation": score}.
    const QJsonValue Phonemes = O.value(QLatin1String("phonemes"));
    if (Phonemes.isArray())
    {
        for (const QJsonValue& P : Phonemes.toArray())
        {
            double Score = 0;
            const QJsonObject Phone = P.toObject();
            const QJsonValue Value = Phone.contains(QLatin1String("pronunciation")) ? Phone.value(QLatin1String("pronunciation"))
                                                                                   : Phone.value(QLatin1String("score"));
            if (ScoreOf(Value, &Score))
                Add(Phone.value(QLatin1String("phoneme")).toString(), Score, Totals);
        }
        return;
    }
    const QJsonValue Phonetic = O.value(QLatin1String("phonetic"));
    double WordScore = 0;
    if (Phonetic.isString() && ScoreOf(O.value(QLatin1String("score")), &WordScore))
    {
        // "k ae t" with a word score of 80 adds 80 to each of the three codes.
        for (const QString& Code : Phonetic.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            Add(Code, WordScore, Totals);
        return;
    }
    // No phonemes at this level: only values that can hold more are followed, each one level
    // deeper.
    for (auto It = O.begin(); It != O.end(); ++It)
        if (It.value().isObject() || It.value().isArray() || It.value().isString())
            Walk(It.value(), Depth + 1, Totals);
}
}

void AddPhonemes(const QString& Content, QHash<QString, TPhonemeTotal>& Totals)
{
    WalkText(Content, 0, Totals);
}
