/*
 * Keeps a process-wide offset to the system clock in two atomics; while the clock is set, readings
 * are the system time plus that offset. The text conversions stand apart and use no state.
 */
#include "Clock.h"

#include <atomic>

namespace {

// Milliseconds added to the system clock while the clock is set.
std::atomic<qint64> Offset{0};
std::atomic<bool> Fixed{false};

constexpr const char* TextFormat = "yyyy-MM-ddTHH:mm:ss.zzz";

} // namespace

namespace TClock {

QDateTime Now()
{
    const QDateTime System = QDateTime::currentDateTime();
    return Fixed.load() ? System.addMSecs(Offset.load()) : System;
}

QDate Today()
{
    return Now().date();
}

qint64 SecsSinceEpoch()
{
    return MSecsSinceEpoch() / 1000;
}

qint64 MSecsSinceEpoch()
{
    const qint64 System = QDateTime::currentMSecsSinceEpoch();
    return Fixed.load() ? System + Offset.load() : System;
}

void Set(const QDateTime& At)
{
    if (!At.isValid())
        return;
    // The offset is stored before the flag, so a reader that sees the flag turn true finds this
    // offset and not the 0 from before.
    Offset.store(At.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch());
    Fixed.store(true);
}

void Reset()
{
    Fixed.store(false);
    Offset.store(0);
}

bool IsSet()
{
    return Fixed.load();
}

QString ToText(const QDateTime& At)
{
    return At.toString(QLatin1String(TextFormat));
}

QDateTime FromText(const QString& Text)
{
    QDateTime At = QDateTime::fromString(Text, QLatin1String(TextFormat));
    if (!At.isValid())
        At = QDateTime::fromString(Text, Qt::ISODate);
    return At;
}

} // namespace TClock
