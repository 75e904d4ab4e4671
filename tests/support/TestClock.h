#pragma once
// Sets the program's clock to an instant for one scope of a test and gives the test run's
// clock back after it (from where it would have run on to).

#include "Clock.h"

#include <QElapsedTimer>

class TClockAt
{
public:
    explicit TClockAt(const QDateTime& At) : FSaved(TClock::Now())
    {
        FSince.start();
        TClock::Set(At);
    }
    ~TClockAt() { TClock::Set(FSaved.addMSecs(FSince.elapsed())); }

    TClockAt(const TClockAt&) = delete;
    TClockAt& operator=(const TClockAt&) = delete;

private:
    QDateTime FSaved;
    QElapsedTimer FSince;
};
