// One spelling for every place beside the program.

#include "AppPath.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Checks how paths beside the program are respelled and joined to the program folder. The first
// test expects CanonicalRelative to turn backslashes into slashes, correct the case of known names
// and drop upward steps. The second replaces the program folder, builds a full path from it and
// puts the default back.
TEST(AppPath, CanonicalSpelling)
{
    // Case depends on the parent folder: exam becomes Exam under Fail, but Exam becomes exam under
    // tmp, so no single spelling per name would pass.
    const struct
    {
        const char* given;
        const char* expected;
    } cases[] = {
        {"log\\connect_20261217.log", "Log/connect_20261217.log"},
        {"Log\\2026-12-17.txt", "Log/2026-12-17.txt"},
        {"data\\abc", "Data/abc"},
        {"Data\\v1\\lesson.zip", "Data/v1/lesson.zip"},
        {"Fail\\Study\\", "Fail/Study/"},
        {"fail\\exam\\x.spn", "Fail/Exam/x.spn"},
        {"tmp\\Exam\\a.wav", "tmp/exam/a.wav"},
        {"tmp\\exam\\a.wav", "tmp/exam/a.wav"},
        {"TMP\\study\\role\\", "tmp/study/Role/"},
        {"tmp\\part\\0.wav", "tmp/part/0.wav"},
        {"config\\phonetic.ini", "config/Phonetic.ini"},
        {"config\\WordDatabase", "config/WordDatabase"},
        {"login.cfg", "Login.cfg"},
        {"logininfo.ini", "LoginInfo.ini"},
        {"pics\\photos\\Avatar.PNG", "pics/photos/Avatar.PNG"}, // unknown names keep their case
        {"somewhere/New.txt", "somewhere/New.txt"},
        {"..\\..\\etc\\passwd", "etc/passwd"},                   // never out of the program folder
        {"tmp/../../x", "tmp/x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TAppPath::CanonicalRelative(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected)) << c.given;
}

TEST(AppPath, ProgramFolder)
{
    EXPECT_EQ(TAppPath::ProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    TAppPath::SetProgramFolder(QStringLiteral("/opt/vocendo/"));
    EXPECT_EQ(TAppPath::ProgramFolder(), QStringLiteral("/opt/vocendo/"));
    EXPECT_EQ(TAppPath::ProgramPath(QStringLiteral("Fail\\Contest\\")), QStringLiteral("/opt/vocendo/Fail/Contest/"));
    // An empty string brings back the application's own directory, which also keeps /opt/vocendo/
    // from reaching later tests in the process.
    TAppPath::SetProgramFolder(QString());
    EXPECT_EQ(TAppPath::ProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}
