// The program runs from a private copy of the program folder.

#include "ProgramCopy.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ProgramStart, StartsAndExitsCleanlyFromItsOwnCopy)
{
    TProgramCopy copy;
    ASSERT_TRUE(copy.IsValid()) << copy.Error().toStdString();
    copy.SetSetting(QStringLiteral("Server/Port"), QStringLiteral("19123"));
    const TProgramCopy::TRun run = copy.Run();
    ASSERT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(copy.Folder())) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral(":19123"))) << run.Output.toStdString();
}

TEST(ProgramStart, RefusesToRunWithoutItsSettings)
{
    TProgramCopy copy;
    ASSERT_TRUE(copy.IsValid()) << copy.Error().toStdString();
    ASSERT_TRUE(QFile::remove(copy.Path(QStringLiteral("config/Settings.ini"))));
    const TProgramCopy::TRun run = copy.Run();
    ASSERT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Output.contains(QStringLiteral("Settings.ini"))) << run.Output.toStdString();
}
