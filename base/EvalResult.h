#pragma once
// One reader of the evaluation result JSON for every module. Two engines write it in
// two dialects: the cloud evaluator gives "result" as an object; the bridge-backed
// engine gives "result" as a JSON text holding the object, a sentence's "fluency" as a
// JSON text holding {"overall": n}, and an open answer as "lines" without "result".
// The reader only says what is there: every value is optional, so each module keeps
// its own defaults and log lines (a sentence without details has "fluencyx" and no
// "fluency"; some decoders must leave an answer alone when a value is missing).

#include "FundoraGlobal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

struct FUNDORA_EXPORT TEvalResult
{
    bool IsObject = false;          // the text is a JSON object
    bool HasResult = false;         // "result" is an object, or a text holding one
    QJsonObject Result;             // that object
    std::optional<double> Overall;  // "result" members, when they are numbers
    std::optional<double> Accuracy;
    std::optional<double> Integrity;
    std::optional<double> Pron;
    std::optional<double> Fluency;  // a number, or the "overall" of an object or a JSON text
    std::optional<double> Fluencyx; // the bridge's plain sentence fluency
    std::optional<double> Conf;     // choice confidence
    std::optional<QString> Rec;     // recognised choice text
    bool HasDetails = false;
    QJsonArray Details;
    bool HasLines = false;          // "lines" is an array (open answers; cloud raw replies)
    QJsonArray Lines;
    std::optional<double> LinesScore; // "score" of the first element of "lines"
};

// Reads a result text of either dialect; never throws. An empty or unreadable text
// gives a result with IsObject false and nothing present.
FUNDORA_EXPORT TEvalResult ReadEvalResult(const QString& Text);
// The same for a result already read as a JSON object (IsObject is then true).
FUNDORA_EXPORT TEvalResult ReadEvalResult(const QJsonObject& Root);

// True when the text is a JSON object whose "lines" is a non-empty array: the only
// reply of the cloud evaluator that holds a score.
FUNDORA_EXPORT bool HasScoredLines(const QString& Text);
