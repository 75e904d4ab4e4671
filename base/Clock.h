#pragma once
// The date and time the program goes by: exam windows, homework deadlines, date ranges
// of score queries, log and file names, what the server stamps on what it stores.
//
// It is the system clock unless set. Tests set it to a fixed instant, from which it runs
// on at the system clock's pace, so that a test's dates do not depend on when it runs
// (no failures at midnight, at a month's or a year's end). Durations and time-outs are
// not measured with it: they take a monotonic timer (QElapsedTimer, QDeadlineTimer).

#include "FundoraGlobal.h"

#include <QDate>
#include <QDateTime>

namespace TClock {

// The local date and time now.
FUNDORA_EXPORT QDateTime Now();
// Today's local date.
FUNDORA_EXPORT QDate Today();
// Now as seconds and milliseconds since 1970-01-01 UTC.
FUNDORA_EXPORT qint64 SecsSinceEpoch();
FUNDORA_EXPORT qint64 MSecsSinceEpoch();

// From now on the clock reads At and runs on from there. Safe from any thread.
FUNDORA_EXPORT void Set(const QDateTime& At);
// Back to the system clock.
FUNDORA_EXPORT void Reset();
// True while the clock is set.
FUNDORA_EXPORT bool IsSet();

// The form Set's instant travels in between processes (the server's --clock switch):
// "yyyy-MM-ddTHH:mm:ss.zzz", local time. An invalid QDateTime when Text is not one.
FUNDORA_EXPORT QString ToText(const QDateTime& At);
FUNDORA_EXPORT QDateTime FromText(const QString& Text);

} // namespace TClock
