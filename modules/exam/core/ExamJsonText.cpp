/*
 * Writes Qt JSON values as compact text with the exam module's own escaping, and parses such text
 * back. Writing is a recursion: AppendValue picks the form by type, the array and object writers
 * call it again for their members, and all of them append to one output string. The public
 * overloads only supply that string and the starting type. Reading goes through ParseDocument, and
 * the Read functions also accept a value that is itself JSON text.
 */
#include "ExamJsonText.h"

#include "JsonText.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <limits>

namespace {

void AppendHex(QString& Out, ushort Unit)
{
    Out += QLatin1String("\\u");
    Out += QString::number(Unit, 16).rightJustified(4, QLatin1Char('0'));
}

void AppendString(QString& Out, const QString& Text, TJsonCharset Charset)
{
    Out += QLatin1Char('"');
    for (const QChar c : Text) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': Out += QLatin1String("\\\""); break;
        case '\\': Out += QLatin1String("\\u005c"); break; // never "\\": see the header
        case '\b': Out += QLatin1String("\\b"); break;
        case '\f': Out += QLatin1String("\\f"); break;
        case '\n': Out += QLatin1String("\\n"); break;
        case '\r': Out += QLatin1String("\\r"); break;
        case '\t': Out += QLatin1String("\\t"); break;
        default:
            // Control characters without a short form are escaped under both charsets. The Ascii
            // limit of 0x7e also catches the delete character 0x7f, which Unicode leaves raw.
            if (u < 0x20 || (Charset == TJsonCharset::Ascii && u > 0x7e))
                AppendHex(Out, u); // UTF-16 units: a character beyond the BMP gives its pair
            else
                Out += c;
        }
    }
    Out += QLatin1Char('"');
}

// Declared ahead because arrays and objects call it for their members while it calls them for
// nested values.
void AppendValue(QString& Out, const QJsonValue& Value, TJsonCharset Charset);

void AppendObject(QString& Out, const QJsonObject& Object, TJsonCharset Charset)
{
    Out += QLatin1Char('{');
    bool first = true;
    for (auto it = Object.begin(); it != Object.end(); ++it) {
        if (!first)
            Out += QLatin1Char(',');
        first = false;
        AppendString(Out, it.key(), Charset);
        Out += QLatin1Char(':');
        AppendValue(Out, it.value(), Charset);
    }
    Out += QLatin1Char('}');
}

void AppendArray(QString& Out, const QJsonArray& Array, TJsonCharset Charset)
{
    Out += QLatin1Char('[');
    bool first = true;
    for (const QJsonValue& v : Array) {
        if (!first)
            Out += QLatin1Char(',');
        first = false;
        AppendValue(Out, v, Charset);
    }
    Out += QLatin1Char(']');
}

QString NumberText(const QJsonValue& Value)
{
    // toInteger returns its default for a number that is not whole or does not fit 64 bits, so the
    // smallest qint64 serves as the mark for "not an integer". 83 is written from the exact
    // integer, while 83.75 takes the general form. The smallest qint64 itself looks like the mark
    // and takes the general form too.
    const qint64 exact = Value.toInteger(std::numeric_limits<qint64>::min());
    if (exact != std::numeric_limits<qint64>::min())
        return QString::number(exact);
    return GeneralNumberText(Value.toDouble());
}

void AppendValue(QString& Out, const QJsonValue& Value, TJsonCharset Charset)
{
    switch (Value.type()) {
    case QJsonValue::Bool: Out += Value.toBool() ? QLatin1String("true") : QLatin1String("false"); break;
    case QJsonValue::Double: Out += NumberText(Value); break;
    case QJsonValue::String: AppendString(Out, Value.toString(), Charset); break;
    case QJsonValue::Array: AppendArray(Out, Value.toArray(), Charset); break;
    case QJsonValue::Object: AppendObject(Out, Value.toObject(), Charset); break;
    // Null and undefined values both end here, so an undefined value still leaves valid JSON
    // behind.
    default: Out += QLatin1String("null"); break;
    }
}

bool ParseDocument(const QString& Text, QJsonDocument* Doc)
{
    // Qt reports an error for empty text and for anything but blanks after the document, so a
    // valid object followed by stray characters fails as a whole.
    QJsonParseError error;
    *Doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

} // namespace

QString ExamJsonText(const QJsonValue& Value, TJsonCharset Charset)
{
    QString out;
    AppendValue(out, Value, Charset);
    return out;
}

QString ExamJsonText(const QJsonObject& Object, TJsonCharset Charset)
{
    QString out;
    AppendObject(out, Object, Charset);
    return out;
}

QString ExamJsonText(const QJsonArray& Array, TJsonCharset Charset)
{
    QString out;
    AppendArray(out, Array, Charset);
    return out;
}

QString ExamJsonQuoted(const QString& Text, TJsonCharset Charset)
{
    QString out;
    AppendString(out, Text, Charset);
    return out;
}

bool ParseJsonObject(const QString& Text, QJsonObject* Object)
{
    // Parsing goes into a local document and the output is assigned only after the kind is
    // checked. Callers can therefore preset a default that survives a failure.
    QJsonDocument doc;
    if (!ParseDocument(Text, &doc) || !doc.isObject())
        return false;
    *Object = doc.object();
    return true;
}

bool ParseJsonArray(const QString& Text, QJsonArray* Array)
{
    QJsonDocument doc;
    if (!ParseDocument(Text, &doc) || !doc.isArray())
        return false;
    *Array = doc.array();
    return true;
}

bool ReadJsonArray(const QJsonValue& Value, QJsonArray* Array)
{
    if (Value.isArray()) {
        *Array = Value.toArray();
        return true;
    }
    // Only one level of text is unwrapped: the string "[1,2]" is read as an array, but a string
    // whose JSON is again a string fails the array check.
    return Value.isString() && ParseJsonArray(Value.toString(), Array);
}

bool ReadJsonObject(const QJsonValue& Value, QJsonObject* Object)
{
    if (Value.isObject()) {
        *Object = Value.toObject();
        return true;
    }
    return Value.isString() && ParseJsonObject(Value.toString(), Object);
}

QString JsonValueText(const QJsonValue& Value)
{
    // Unlike in the writer, a string comes out without quotes or escapes, so an id given as the
    // number 7 and one given as the text "7" compare equal.
    switch (Value.type()) {
    case QJsonValue::String: return Value.toString();
    case QJsonValue::Double: return NumberText(Value);
    case QJsonValue::Bool: return Value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array: return ExamJsonText(Value.toArray());
    case QJsonValue::Object: return ExamJsonText(Value.toObject());
    default: return QString();
    }
}
