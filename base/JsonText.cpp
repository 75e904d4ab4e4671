#include "JsonText.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

QString GeneralNumberText(double Value)
{
    if (!std::isfinite(Value))
        return QStringLiteral("0");
    // QString::number always uses the C locale's "." and no group separators.
    return QString::number(Value, 'g', 15);
}

namespace {

void AppendEscaped(QString& Out, QChar c)
{
    switch (c.unicode()) {
    case '"': Out += QLatin1String("\\\""); break;
    // Never "\\": the host turns every run of three backslashes in a module's request into
    // one, and a string holding a backslash before a quote (or JSON text holding such a
    // string) would be cut short by it. \u005c is the same character to every reader.
    case '\\': Out += QLatin1String("\\u005c"); break;
    case '\b': Out += QLatin1String("\\b"); break;
    case '\f': Out += QLatin1String("\\f"); break;
    case '\n': Out += QLatin1String("\\n"); break;
    case '\r': Out += QLatin1String("\\r"); break;
    case '\t': Out += QLatin1String("\\t"); break;
    default:
        if (c.unicode() < 0x20)
            Out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            Out += c;
    }
}

} // namespace

QString JsonQuoted(const QString& Text)
{
    QString out;
    out.reserve(Text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : Text)
        AppendEscaped(out, c);
    out += QLatin1Char('"');
    return out;
}

QString JsonCompactText(const QString& Text, bool* Ok)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    const bool valid = error.error == QJsonParseError::NoError && (doc.isObject() || doc.isArray());
    if (Ok)
        *Ok = valid;
    if (!valid)
        return QString();

    // The text is valid JSON, so a plain scan that knows strings and their escapes is
    // enough to tell the blanks between tokens from the characters of a string.
    QString out;
    out.reserve(Text.size());
    bool inString = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (!inString) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                continue;
            if (c == QLatin1Char('"'))
                inString = true;
            out += c;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < Text.size()) {
            out += c;
            out += Text.at(++i);
        } else if (c == QLatin1Char('"')) {
            inString = false;
            out += c;
        } else if (c.unicode() < 0x20) {
            AppendEscaped(out, c);
        } else {
            out += c;
        }
    }
    return out;
}

void TJsonText::AddKey(const QString& Key)
{
    if (!FText.isEmpty())
        FText += QLatin1Char(',');
    FText += JsonQuoted(Key);
    FText += QLatin1Char(':');
}

TJsonText& TJsonText::AddInt(const QString& Key, qint64 Value)
{
    AddKey(Key);
    FText += QString::number(Value);
    return *this;
}

TJsonText& TJsonText::AddDouble(const QString& Key, double Value)
{
    AddKey(Key);
    FText += GeneralNumberText(Value);
    return *this;
}

TJsonText& TJsonText::AddString(const QString& Key, const QString& Value)
{
    AddKey(Key);
    FText += JsonQuoted(Value);
    return *this;
}

TJsonText& TJsonText::AddBool(const QString& Key, bool Value)
{
    AddKey(Key);
    FText += Value ? QLatin1String("true") : QLatin1String("false");
    return *this;
}

TJsonText& TJsonText::AddNull(const QString& Key)
{
    AddKey(Key);
    FText += QLatin1String("null");
    return *this;
}

TJsonText& TJsonText::AddRaw(const QString& Key, const QString& Json)
{
    AddKey(Key);
    // The value may come from another writer (Qt's writes a backslash as "\\"): its
    // strings are brought to this writer's form, so no backslash run is left anywhere.
    bool inString = false;
    for (qsizetype i = 0; i < Json.size(); ++i) {
        const QChar c = Json.at(i);
        if (!inString) {
            inString = c == QLatin1Char('"');
            FText += c;
        } else if (c == QLatin1Char('\\') && i + 1 < Json.size()) {
            const QChar next = Json.at(++i);
            if (next == QLatin1Char('\\')) {
                FText += QLatin1String("\\u005c");
            } else {
                FText += c;
                FText += next;
            }
        } else {
            inString = c != QLatin1Char('"');
            FText += c;
        }
    }
    return *this;
}

QString TJsonText::Text() const
{
    return QLatin1Char('{') + FText + QLatin1Char('}');
}
