/*
 * Reads members of a parsed QJsonObject leniently, converting between numbers, text and booleans
 * with the caller's default as fallback, and separately lists an upload reply's form fields in
 * text order. The first part looks at one QJsonValue at a time and keeps no state. The second
 * works on the raw text: UploadFormFields finds the member texts through TJsonSpans, and
 * FieldsOfObjectText turns each one into the text to post. TJsonSpans checks nothing itself, so
 * both functions parse the text with QJsonDocument before scanning it.
 */
#include "JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <limits>

qint64 JsonInt64(const QJsonObject& Object, const QString& Key, qint64 Default)
{
    const QJsonValue v = Object.value(Key);
    switch (v.type()) {
    case QJsonValue::Double: {
        // Integers parsed from the text keep all 64 bits; fractions are truncated.
        const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
        // The lowest qint64 marks "not a whole number", so 42 returns here, while 7.9 goes on to
        // the double path and becomes 7.
        if (exact != std::numeric_limits<qint64>::min())
            return exact;
        const double d = v.toDouble();
        // Casting a double outside the qint64 range is undefined; 9.2e18 lies just below 2^63
        // (about 9.223e18), so whatever passes can be cast.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return Default;
        return static_cast<qint64>(d);
    }
    case QJsonValue::String: {
        bool ok = false;
        const QString s = v.toString().trimmed();
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        const double d = s.toDouble(&ok);
        return ok && std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<qint64>(d) : Default;
    }
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return Default;
    }
}

int JsonInt(const QJsonObject& Object, const QString& Key, int Default)
{
    if (!Object.contains(Key))
        return Default;
    const qint64 n = JsonInt64(Object, Key, Default);
    // A value beyond int gives the default instead of wrapping: 3000000000 is not turned into a
    // negative number.
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
        return Default;
    return static_cast<int>(n);
}

double JsonDouble(const QJsonObject& Object, const QString& Key, double Default)
{
    const QJsonValue v = Object.value(Key);
    switch (v.type()) {
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::String: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : Default;
    }
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return Default;
    }
}

QString JsonString(const QJsonObject& Object, const QString& Key, const QString& Default)
{
    const QJsonValue v = Object.value(Key);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        // Whole numbers are written from the integer, since 15 digits would spoil a long id:
        // 12345678901234567 would become 1.23456789012346e+16. Fractions take the general form
        // below, such as 85.5.
        const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
        if (exact != std::numeric_limits<qint64>::min())
            return QString::number(exact);
        return QString::number(v.toDouble(), 'g', 15);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return Default;
    }
}

bool JsonBool(const QJsonObject& Object, const QString& Key, bool Default)
{
    const QJsonValue v = Object.value(Key);
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return v.toDouble() != 0;
    case QJsonValue::String: {
        // Only these four spellings count, in any letter case and with outer blanks ignored. Text
        // "2" gives the default, although the number 2 reads as true.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
        return Default;
    }
    default:
        return Default;
    }
}

// ---- members in the order of the text ----------------------------------------------------

namespace {

// A small reader of JSON text that only finds where values begin and end; QJsonDocument
// checks the text first, so it may trust its shape.
class TJsonSpans
{
public:
    explicit TJsonSpans(const QString& Text) : FText(Text) {}

    // The members of the object whose "{" is at Pos: each key decoded and its value's text.
    QList<QPair<QString, QString>> Members(qsizetype Pos) const
    {
        QList<QPair<QString, QString>> members;
        // With {"a": 1} the scan starts at the key's quote (1), finds the key's end (4), steps
        // over the colon and blank to the value (6) and ends it at 7, where "}" stops the loop.
        qsizetype at = SkipBlanks(Pos + 1);
        while (at < FText.size() && FText[at] != QLatin1Char('}')) {
            const qsizetype keyEnd = ValueEnd(at);
            const QString key = Decode(FText.mid(at, keyEnd - at)).toString();
            at = SkipBlanks(SkipBlanks(keyEnd) + 1); // past ":"
            const qsizetype valueEnd = ValueEnd(at);
            const QString value = FText.mid(at, valueEnd - at);
            // A repeated name keeps its first place and its last value, as a JSON reader does.
            bool repeated = false;
            for (auto& member : members)
                if (member.first == key) {
                    member.second = value;
                    repeated = true;
                }
            if (!repeated)
                members.append({key, value});
            at = SkipBlanks(valueEnd);
            if (at < FText.size() && FText[at] == QLatin1Char(','))
                at = SkipBlanks(at + 1);
        }
        return members;
    }

    qsizetype SkipBlanks(qsizetype Pos) const
    {
        while (Pos < FText.size() && (FText[Pos] == QLatin1Char(' ') || FText[Pos] == QLatin1Char('\t') ||
                                      FText[Pos] == QLatin1Char('\r') || FText[Pos] == QLatin1Char('\n')))
            ++Pos;
        return Pos;
    }

    // One past the end of the value that starts at Pos.
    qsizetype ValueEnd(qsizetype Pos) const
    {
        if (Pos >= FText.size())
            return Pos;
        const QChar first = FText[Pos];
        if (first == QLatin1Char('"'))
            return StringEnd(Pos);
        if (first == QLatin1Char('{') || first == QLatin1Char('[')) {
            // One depth counter serves both bracket kinds, because the earlier parse has already
            // shown that they pair up correctly.
            int depth = 0;
            for (qsizetype at = Pos; at < FText.size(); ++at) {
                const QChar c = FText[at];
                if (c == QLatin1Char('"')) {
                    // A string is jumped over whole, so a bracket inside it does not change the
                    // depth. The 1 taken off is put back by the loop's own step.
                    at = StringEnd(at) - 1;
                } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
                    ++depth;
                } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
                    if (--depth == 0)
                        return at + 1;
                }
            }
            return FText.size();
        }
        qsizetype at = Pos;
        // Numbers, true, false and null have no closing mark, so they run up to a separator, a
        // closing bracket or a blank.
        while (at < FText.size() && FText[at] != QLatin1Char(',') && FText[at] != QLatin1Char('}') &&
               FText[at] != QLatin1Char(']') && !FText[at].isSpace())
            ++at;
        return at;
    }

    // A value's text read as JSON.
    static QJsonValue Decode(const QString& ValueText)
    {
        // The brackets make a document of a bare value such as 5 or "x", which QJsonDocument holds
        // only inside an array or object. Text that fails to parse gives a null value.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + ValueText.toUtf8() + "]");
        return doc.isArray() && !doc.array().isEmpty() ? doc.array().first() : QJsonValue();
    }

private:
    qsizetype StringEnd(qsizetype Pos) const
    {
        for (qsizetype at = Pos + 1; at < FText.size(); ++at) {
            if (FText[at] == QLatin1Char('\\'))
                ++at;
            else if (FText[at] == QLatin1Char('"'))
                return at + 1;
        }
        return FText.size();
    }

    // Only a reference is held, so the text must outlive this object.
    const QString& FText;
};

QList<QPair<QString, QString>> FieldsOfObjectText(const QString& ObjectText)
{
    QList<QPair<QString, QString>> fields;
    if (!QJsonDocument::fromJson(ObjectText.toUtf8()).isObject())
        return fields;
    const TJsonSpans spans(ObjectText);
    for (const auto& [name, valueText] : spans.Members(spans.SkipBlanks(0))) {
        // The decoded value only chooses the form. Numbers and literals are taken from the source
        // text, so 1.50 stays 1.50 rather than becoming 1.5.
        const QJsonValue value = TJsonSpans::Decode(valueText);
        if (value.isString())
            fields.append({name, value.toString()});
        else if (value.isObject())
            fields.append({name, QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact))});
        else if (value.isArray())
            fields.append({name, QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact))});
        else
            fields.append({name, valueText.trimmed()});
    }
    return fields;
}

} // namespace

QList<QPair<QString, QString>> UploadFormFields(const QString& ReplyText)
{
    if (!QJsonDocument::fromJson(ReplyText.toUtf8()).isObject())
        return {};
    const TJsonSpans spans(ReplyText);
    for (const auto& [name, valueText] : spans.Members(spans.SkipBlanks(0))) {
        if (name != QLatin1String("fields"))
            continue;
        // An object, or the JSON text of one.
        const QJsonValue value = TJsonSpans::Decode(valueText);
        // For "fields":"{\"k\":\"v\"}" the outer string is decoded first and its content scanned.
        // Any other value goes on as raw text, which keeps the member order; null or a number is
        // no object and gives an empty list.
        return FieldsOfObjectText(value.isString() ? value.toString() : valueText);
    }
    return {};
}
