// Test entry: one QApplication for the whole program (GUI tests run offscreen), and the
// program's clock set to a fixed instant, so that no test depends on when it runs.
// VOCENDO_TEST_CLOCK ("yyyy-MM-ddTHH:mm:ss", local time) sets another instant: the
// suite is run with it at a day's, a month's and a year's end.

#include "Clock.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// An ordinary school day, mid-morning.
constexpr const char* DefaultTestClock = "2026-03-18T10:00:00";

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString Wanted = qEnvironmentVariableIsEmpty("VOCENDO_TEST_CLOCK")
                               ? QString::fromLatin1(DefaultTestClock)
                               : qEnvironmentVariable("VOCENDO_TEST_CLOCK");
    const QDateTime Start = TClock::FromText(Wanted);
    if (!Start.isValid()) {
        std::fprintf(stderr, "VOCENDO_TEST_CLOCK: a local date and time like %s, got \"%s\"\n", DefaultTestClock,
                     qPrintable(Wanted));
        return 2;
    }
    TClock::Set(Start);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
