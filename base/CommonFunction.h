#pragma once
// File digest, date parsing and formatting, rounding to halves, label height and
// trimming to printable ASCII.

#include "FundoraGlobal.h"

#include <QDateTime>

class QLabel;

// Kind of file digest; only MD5 produces a value.
enum THASHType { CRC32, MD5, SHA1 };

// Rounds to halves: below .25 down, from .25 to below .75 to .5, from .75 up, taken on
// the part after the integer part truncated toward zero (a negative x gives its
// integer part).
FUNDORA_EXPORT double PrecisionChange(double x);
FUNDORA_EXPORT double RoundExFloat(double x);

// Parses "yyyy-mm-dd hh:mm:ss" (time, seconds and milliseconds optional); when the text
// does not parse, logs "error:StandardDateTime" and gives 2000-01-01 00:00:00.
FUNDORA_EXPORT QDateTime StandardDateTime(const QString& text);
// Parses text whose date follows dateFormat (the order of y, m and d, e.g. "yyyy-mm-dd")
// with dateSeparator, and an optional time "hh:mm[:ss]" with timeSeparator. An invalid
// QDateTime when the text does not parse: the caller decides what that means.
FUNDORA_EXPORT QDateTime StrDateTimeToDateTime(const QString& text, const QString& dateFormat,
                                               const QString& timeFormat, QChar dateSeparator, QChar timeSeparator);
// "2017年3月5日": numbers without leading zeros.
FUNDORA_EXPORT QString SystemDateToStr(const QDate& date);

// MD5 of the file's bytes as 32 upper-case hexadecimal digits; empty for CRC32 and SHA1,
// and empty when the file cannot be read.
FUNDORA_EXPORT QString CalFileHash(THASHType kind, const QString& file);

// The height the label's whole text needs at the label's width (with its font, word
// wrap and margins).
FUNDORA_EXPORT float CalTextHeight(const QLabel* label);

// Trims blanks and control characters at both ends, then keeps only characters 32..126.
FUNDORA_EXPORT QString TrimEx(const QString& text);

// The text as a wrapping label should show it: a name in "【…】" stays on one line (word
// joiners, U+2060, between its characters: Chinese text may otherwise break between any
// two characters). Unbalanced brackets are left as they are.
FUNDORA_EXPORT QString KeepBracketsWhole(const QString& text);
