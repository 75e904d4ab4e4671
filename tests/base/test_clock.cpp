// The program's clock: set to an instant it reads that instant and runs on from there;
// its text form is what carries it to the server's --clock switch.

#include "Clock.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// Restores the test run's clock after a case moved it.
class ClockTest : public ::testing::Test
{
protected:
    void SetUp() override { Saved = TClock::Now(); }
    void TearDown() override { TClock::Set(Saved); }

    QDateTime Saved;
};

} // namespace

TEST_F(ClockTest, ASetClockStartsAtItsInstantAndRunsOn)
{
    const struct
    {
        const char* At;
        const char* NextDay;
    } cases[] = {
        {"2026-12-31T23:59:59.900", "2027-01-01"},
        {"2027-02-28T23:59:59.900", "2027-03-01"},
        {"2028-02-28T23:59:59.900", "2028-02-29"},
    };
    for (const auto& c : cases) {
        const QDateTime At = TClock::FromText(QString::fromLatin1(c.At));
        ASSERT_TRUE(At.isValid()) << c.At;
        TClock::Set(At);
        EXPECT_TRUE(TClock::IsSet());
        const QDateTime Now = TClock::Now();
        EXPECT_GE(Now, At) << c.At;
        EXPECT_LT(At.msecsTo(Now), 100) << c.At;
        EXPECT_EQ(TClock::MSecsSinceEpoch() / 1000, TClock::SecsSinceEpoch());
        EXPECT_LE(qAbs(TClock::MSecsSinceEpoch() - Now.toMSecsSinceEpoch()), 100);
        // It runs: within moments the day turns.
        QThread::msleep(150);
        EXPECT_EQ(TClock::Today().toString(Qt::ISODate), QLatin1String(c.NextDay)) << c.At;
    }
}

TEST_F(ClockTest, TextFormAndReset)
{
    const QDateTime At(QDate(2026, 3, 18), QTime(10, 0, 0, 250));
    EXPECT_EQ(TClock::ToText(At), "2026-03-18T10:00:00.250");
    EXPECT_EQ(TClock::FromText(TClock::ToText(At)), At);
    EXPECT_EQ(TClock::FromText("2026-03-18T10:00:00"), QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    for (const char* Bad : {"", "tomorrow", "2026-13-01T00:00:00", "18.03.2026 10:00"})
        EXPECT_FALSE(TClock::FromText(QString::fromLatin1(Bad)).isValid()) << Bad;

    // An invalid instant leaves the clock as it was.
    TClock::Set(At);
    TClock::Set(QDateTime());
    EXPECT_LT(At.msecsTo(TClock::Now()), 1000);

    TClock::Reset();
    EXPECT_FALSE(TClock::IsSet());
    EXPECT_LT(qAbs(TClock::Now().msecsTo(QDateTime::currentDateTime())), 1000);
}
