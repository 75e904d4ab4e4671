/*
 * Turns an evaluation reply into a TEvalResult in which absent values stay unset. The text
 * overload of ReadEvalResult parses the reply and hands the object to the other overload, which
 * reads "lines" and then the members of "result". ObjectOf and NumberOf take a value as itself or
 * wrapped in text, so one path serves both forms.
 */
#include "EvalResult.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace {

// An object given as itself or as a JSON text holding one.
std::optional<QJsonObject> ObjectOf(const QJsonValue& Value)
{
    if (Value.isObject())
        return Value.toObject();
    if (Value.isString()) {
        const QJsonDocument doc = QJsonDocument::fromJson(Value.toString().toUtf8());
        if (doc.isObject())
            return doc.object();
    }
    return std::nullopt;
}

// A number given as a number or as a numeric text.
std::optional<double> NumberOf(const QJsonValue& Value)
{
    if (Value.isDouble())
        return Value.toDouble();
    if (Value.isString()) {
        bool ok = false;
        const double d = Value.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

std::optional<double> Member(const QJsonObject& Object, const char* Key)
{
    const auto it = Object.constFind(QLatin1String(Key));
    return it == Object.constEnd() ? std::nullopt : NumberOf(*it);
}

} // namespace

TEvalResult ReadEvalResult(const QString& Text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(Text.trimmed().toUtf8());
    if (!doc.isObject())
        return TEvalResult();
    return ReadEvalResult(doc.object());
}

TEvalResult ReadEvalResult(const QJsonObject& root)
{
    TEvalResult r;
    r.IsObject = true;

    // Read before "result", because a reply without a result returns early below and must still
    // carry its lines.
    const QJsonValue lines = root.value(QLatin1String("lines"));
    if (lines.isArray()) {
        r.HasLines = true;
        r.Lines = lines.toArray();
        if (!r.Lines.isEmpty() && r.Lines.first().isObject())
            r.LinesScore = Member(r.Lines.first().toObject(), "score");
    }

    const std::optional<QJsonObject> result = ObjectOf(root.value(QLatin1String("result")));
    if (!result)
        return r;
    r.HasResult = true;
    r.Result = *result;
    r.Overall = Member(*result, "overall");
    r.Accuracy = Member(*result, "accuracy");
    r.Integrity = Member(*result, "integrity");
    r.Pron = Member(*result, "pron");
    r.Fluencyx = Member(*result, "fluencyx");
    r.Conf = Member(*result, "conf");
    const QJsonValue fluency = result->value(QLatin1String("fluency"));
    // The object form is tried first: {"overall": 80}, plain or as text, gives 80. The text "80"
    // holds no object, so it falls to NumberOf and gives 80 too.
    if (const std::optional<QJsonObject> holder = ObjectOf(fluency))
        r.Fluency = Member(*holder, "overall");
    else
        r.Fluency = NumberOf(fluency);
    const QJsonValue rec = result->value(QLatin1String("rec"));
    if (rec.isString())
        r.Rec = rec.toString();
    const QJsonValue details = result->value(QLatin1String("details"));
    if (details.isArray()) {
        r.HasDetails = true;
        r.Details = details.toArray();
    }
    return r;
}

bool HasScoredLines(const QString& Text)
{
    const TEvalResult r = ReadEvalResult(Text);
    return r.HasLines && !r.Lines.isEmpty();
}
