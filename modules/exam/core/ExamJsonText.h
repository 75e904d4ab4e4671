#pragma once
// JSON as the exam module writes and reads it.
//
// Writing: compact text (no blanks or line breaks), an object's members in the reader's
// key order (no reader relies on member order), integers exact to 64 bits, other numbers
// in the general form of at most 15 significant digits ("83.75", "0.5"), and a backslash
// inside a string as \u005c: the host rewrites every run of three backslashes in a
// module's request into one, and answer content nests JSON in strings two and three
// levels deep, so a plain "\\" would be damaged on the way. With TJsonCharset::Ascii
// every character outside printable ASCII is written as \uXXXX (a character beyond the
// BMP as its surrogate pair), so the text is pure ASCII whatever it carries (Qt's own
// writer leaves such characters raw).
//
// Reading: list values of papers come either as a JSON array or as a text holding the
// array's JSON; both are read alike.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

enum class TJsonCharset {
    Ascii,  // everything outside 0x20..0x7E escaped
    Unicode // only quotes, backslashes and control characters escaped
};

QString ExamJsonText(const QJsonValue& Value, TJsonCharset Charset = TJsonCharset::Ascii);
QString ExamJsonText(const QJsonObject& Object, TJsonCharset Charset = TJsonCharset::Ascii);
QString ExamJsonText(const QJsonArray& Array, TJsonCharset Charset = TJsonCharset::Ascii);
// Text as a JSON string, quotes included, escaped as above.
QString ExamJsonQuoted(const QString& Text, TJsonCharset Charset = TJsonCharset::Ascii);

// Text as the first JSON object or array it holds. False (and the output untouched)
// when Text is no JSON of that kind.
bool ParseJsonObject(const QString& Text, QJsonObject* Object);
bool ParseJsonArray(const QString& Text, QJsonArray* Array);

// A list value: an array as it stands, or a text holding an array's JSON. False when
// the value is missing, empty text, another kind, or a text that does not parse.
bool ReadJsonArray(const QJsonValue& Value, QJsonArray* Array);
// An object value: an object as it stands, or a text holding an object's JSON.
bool ReadJsonObject(const QJsonValue& Value, QJsonObject* Object);

// A value read as text: a string as it stands, a number in its decimal form, an array
// or object as its compact ASCII JSON text, a missing or null value as empty text.
QString JsonValueText(const QJsonValue& Value);
