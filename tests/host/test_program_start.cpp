// The program runs from a private copy of the program folder.

#include "ProgramFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Starts the real program as a child process and judges it by its merged output, its exit code and
// the folders on disk; one case lets it run, the other takes its settings file away first. The
// helper polls the disk every 20 ms for up to 10 seconds, because a folder may appear later than
// the output the test has already seen.
bool WaitForFolder(const QString& Path)
{
    QDeadlineTimer deadline(10000);
    while (!QFileInfo(Path).isDir()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

TEST(ProgramStart, StartsItsWindowFromItsOwnCopy)
{
    TProgramFolder copy;
    ASSERT_TRUE(copy.IsValid()) << copy.Error().toStdString();
    copy.SetSetting(QStringLiteral("Server/Port"), QStringLiteral("19123"));
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(copy.Path(QStringLiteral("Vocendo")), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QString output;
    QDeadlineTimer deadline(20000);
    // Ends on the port text, on the 20-second limit or when the process exits, so a program that
    // dies early fails at once with its output in the message.
    while (!output.contains(QStringLiteral(":19123")) && !deadline.hasExpired() && program.state() == QProcess::Running) {
        program.waitForReadyRead(200);
        output += QString::fromLocal8Bit(program.readAll());
    }
    EXPECT_TRUE(output.contains(copy.Folder())) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral(":19123"))) << output.toStdString();
    // The window runs until it is closed; the folders it writes to are there.
    EXPECT_EQ(program.state(), QProcess::Running) << output.toStdString();
    EXPECT_TRUE(WaitForFolder(copy.Path(QStringLiteral("Fail/Study"))));
    // The window does not close by itself, so the process is killed and then waited for.
    program.kill();
    program.waitForFinished(5000);
}

TEST(ProgramStart, RefusesToRunWithoutItsSettings)
{
    TProgramFolder copy;
    ASSERT_TRUE(copy.IsValid()) << copy.Error().toStdString();
    ASSERT_TRUE(QFile::remove(copy.Path(QStringLiteral("config/Settings.ini"))));
    const TProgramFolder::TRun run = copy.Run();
    ASSERT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Output.contains(QStringLiteral("Settings.ini"))) << run.Output.toStdString();
}
