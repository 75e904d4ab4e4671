#pragma once
// JSON text written the way our peers read it: keys in the order given, numbers in the
// general decimal form of at most 15 significant digits with "." whatever the locale
// (85.5, 90, -2), 64-bit integers exact, a backslash as \u005c. QJsonDocument writes
// doubles with 17 digits (85.500000000000014 style), sorts keys and writes a backslash
// as two (which the host's rewrite of module requests damages), which is why requests
// are written here.

#include "FundoraGlobal.h"

#include <QString>

// The general decimal form of Value with at most 15 significant digits: 85.5, 90,
// 0.3 (for 0.1 + 0.2), 1e+15. Infinities and NaN have no JSON form; they are written
// as 0 so that a request or a file stays readable.
FUNDORA_EXPORT QString GeneralNumberText(double Value);

// Text as a JSON string, quotes included: quote and control characters are escaped,
// a backslash is written \u005c (never as two backslashes, which the host's rewrite of
// module requests would damage), everything else (Chinese included) is kept as it is.
FUNDORA_EXPORT QString JsonQuoted(const QString& Text);

// The compact form of a JSON object or array given as text: the blanks and line breaks
// between tokens are dropped, everything else (escapes, number spellings, key order) is
// kept, and a raw control character inside a string (which Qt's reader lets through)
// is written as its \u escape. The result never holds a raw line break.
// Returns an empty text, and *Ok false, when Text is not a JSON object or array.
FUNDORA_EXPORT QString JsonCompactText(const QString& Text, bool* Ok = nullptr);

// One JSON object, built member by member in the order of the calls.
class FUNDORA_EXPORT TJsonText
{
public:
    TJsonText& AddInt(const QString& Key, qint64 Value);
    TJsonText& AddDouble(const QString& Key, double Value);
    TJsonText& AddString(const QString& Key, const QString& Value);
    TJsonText& AddBool(const QString& Key, bool Value);
    TJsonText& AddNull(const QString& Key);
    // Json must already be one valid JSON value (see JsonCompactText). A backslash its
    // strings write as "\\" is written \u005c, as AddString would.
    TJsonText& AddRaw(const QString& Key, const QString& Json);

    // The object's text: "{" members "}".
    QString Text() const;

private:
    void AddKey(const QString& Key);
    QString FText;
};
