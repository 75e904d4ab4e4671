// The day log and the waits.

#include "AppPath.h"
#include "Clock.h"
#include "tools.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// Points the program folder at a temporary one for each test, so that the log lands in its Log
// folder. TearDown takes this back before Dir is destroyed and its files are deleted.
class DayLogTest : public ::testing::Test
{
protected:
    void SetUp() override { TAppPath::SetProgramFolder(Dir.path()); }
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }
    QString DayFile() const
    {
        return Dir.path() + QStringLiteral("/Log/") + TClock::Today().toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(".txt");
    }
    QTemporaryDir Dir;
};

TEST_F(DayLogTest, AppendsStampedLinesFromManyThreads)
{
    procSaveLog(QStringLiteral("info:first 第一"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                procSaveLog(QStringLiteral("info:thread %1 line %2").arg(t).arg(i));
        });
    // All threads must have ended before the file is read, or lines could still be on their way: 1
    // + 4 * 50 = 201.
    for (auto& th : threads)
        th.join();

    QFile f(DayFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 202); // 201 lines and the empty rest after the last line end
    // Splitting at LF leaves the CR of each line end in place, so the pattern asks for it. Being
    // anchored at both ends, it also rejects two lines written into each other.
    const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3}  info:(first 第一|thread \\d line \\d+)\\r$"));
    for (int i = 0; i < 201; ++i)
        EXPECT_TRUE(shape.match(QString::fromUtf8(lines[i])).hasMatch()) << lines[i].constData();
}

TEST_F(DayLogTest, UnwritableFolderIsSwallowed)
{
    QFile blocker(Dir.path() + QStringLiteral("/Log"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    // The test passes if this call simply returns, with neither an exception nor a crash.
    procSaveLog(QStringLiteral("error:nowhere to go"));
    SUCCEED();
}

TEST(Waits, ReturnAtTheTimeOrOnTheFlag)
{
    QElapsedTimer clock;
    clock.start();
    DelayTime(60);
    EXPECT_GE(clock.elapsed(), 59);

    bool already = true;
    clock.restart();
    // A flag that is already set ends the wait at once instead of after five seconds.
    WaitTime(5000, &already);
    EXPECT_LT(clock.elapsed(), 50);

    // A flag set by a timer while the wait runs the event loop ends the wait early.
    bool stop = false, other = false;
    QTimer::singleShot(40, [&stop] { stop = true; });
    clock.restart();
    // Null entries among the flags are allowed, and one set flag is enough: other stays false
    // throughout.
    WaitTime(5000, &other, nullptr, &stop);
    EXPECT_TRUE(stop);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_GE(clock.elapsed(), 35);
}
