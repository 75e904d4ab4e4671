// The settings file beside the program.

#include "AppPath.h"
#include "IniFile.h"
#include "ProgramSettings.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE leaves only this helper, so the calling test runs on after a failed open, though it
// is marked as failed. The data is flushed and the file closed when f goes out of scope, before
// the caller reads it. Parent folders are not created.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

TEST(ProgramSettings, MissingFileGivesDefaultsAndNoSecrets)
{
    // A missing file is no error: each getter falls back to its default, and FileRead is what
    // tells the two cases apart.
    const TProgramSettings s = TProgramSettings::LoadFrom(QStringLiteral("/nonexistent/Settings.ini"));
    EXPECT_FALSE(s.FileRead());
    EXPECT_EQ(s.DefaultServerAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.DefaultServerPort(), 9001);
    EXPECT_EQ(s.EvaluatorHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.EvaluatorPort(), 8085);
    EXPECT_FALSE(s.UpdaterEnabled());
    EXPECT_EQ(s.LamePath(), QStringLiteral("/usr/bin/lame"));
    EXPECT_EQ(s.ReplyTimeoutMs(), 9000);
    EXPECT_EQ(s.HeartbeatMs(), 13000);
    EXPECT_EQ(s.ConnectTimeoutMs(), 10000);
    // No secret is built into the program.
    for (const QString& secret : {s.SkinPassword(), s.PackagePassword(), s.SettingsPassword(), s.EvaluatorAppKey(),
                                  s.BridgeAppKey(), s.BridgeSecretKey(), s.LocalEngineAppKey(),
                                  s.LocalEngineSecretKey(), s.UpdaterToken()})
        EXPECT_TRUE(secret.isEmpty());
}

TEST(ProgramSettings, FileOverridesDefaults)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Settings.ini"));
    WriteFile(file, "[Server]\nAddress=192.0.2.7\nPort=not-a-number\n"
                    "[Evaluator]\nPort=18085\n"
                    "[Archives]\nSkinPassword=a,b;c\n"
                    "[Updater]\nEnabled=TRUE\n"
                    "[Net]\nReplyTimeoutMs=4500\n");
    const TProgramSettings s = TProgramSettings::LoadFrom(file);
    EXPECT_TRUE(s.FileRead());
    EXPECT_EQ(s.DefaultServerAddress(), QStringLiteral("192.0.2.7"));
    EXPECT_EQ(s.DefaultServerPort(), 9001); // unreadable number: default
    EXPECT_EQ(s.EvaluatorPort(), 18085);
    EXPECT_EQ(s.SkinPassword(), QStringLiteral("a,b;c")); // commas do not split a value
    EXPECT_TRUE(s.UpdaterEnabled());
    // IntValue takes "Section/Key" and the caller's own default. ReplyTimeoutMs is in the file, so
    // 4500 wins over 9000; HeartbeatMs is not, so the 13000 passed in comes back.
    EXPECT_EQ(s.IntValue(QStringLiteral("Net/ReplyTimeoutMs"), 9000), 4500);
    EXPECT_EQ(s.IntValue(QStringLiteral("Net/HeartbeatMs"), 13000), 13000);
}

TEST(ProgramSettings, ShippedFileCarriesTheBuildsPasswords)
{
    const QString built = TProgramFolder::BuiltProgramFolder();
    // An empty folder would turn the path below into /config/Settings.ini at the root of the disk,
    // so the test stops here.
    ASSERT_FALSE(built.isEmpty());
    const TProgramSettings s = TProgramSettings::LoadFrom(built + QStringLiteral("/config/Settings.ini"));
    ASSERT_TRUE(s.FileRead());
    // The expected passwords are macros that must expand to plain string literals, as
    // QStringLiteral accepts nothing else.
    EXPECT_EQ(s.SkinPassword(), QStringLiteral(EXPECTED_SKIN_PASSWORD));
    EXPECT_EQ(s.PackagePassword(), QStringLiteral(EXPECTED_PACKAGE_PASSWORD));
    EXPECT_EQ(s.SettingsPassword(), QStringLiteral(EXPECTED_SETTINGS_PASSWORD));
    EXPECT_EQ(s.DefaultServerAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.DefaultServerPort(), 9001);
    // For these keys only their presence is checked, so the values are not repeated here.
    EXPECT_FALSE(s.EvaluatorAppKey().isEmpty());
    EXPECT_FALSE(s.BridgeSecretKey().isEmpty());
    EXPECT_FALSE(s.UpdaterToken().isEmpty());
    EXPECT_FALSE(s.UpdaterEnabled());
}

TEST(ProgramSettings, LoadReadsBesideTheProgram)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    WriteFile(dir.filePath(QStringLiteral("config/Settings.ini")), "[Server]\nPort=19001\n");
    TAppPath::SetProgramFolder(dir.path());
    const TProgramSettings s = TProgramSettings::Load();
    // The program folder is shared by the whole process. It is put back before the checks, so that
    // later tests do not look in a temporary folder that is deleted when this test ends.
    TAppPath::SetProgramFolder(QString());
    EXPECT_TRUE(s.FileRead());
    // 19001 differs from the default 9001, so it can only have come from the file.
    EXPECT_EQ(s.DefaultServerPort(), 19001);
}

TEST(IniFile, ReadsAndRewritesKeepingTheRest)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.ini"));
    // The sample mixes what the reader must cope with: a UTF-8 mark, a comment, CRLF line ends,
    // spaces around a value, and a value containing ";", "," and "=".
    WriteFile(file, "\xEF\xBB\xBF; shipped comment\r\n[Login Config]\r\nRemember Login Info=1\r\n"
                    "Student=0\r\n\r\n[LoginInfo]\r\nUserID= li.wei \r\nPassword=p;w,d=x\r\n");
    TIniFile ini(file);
    ASSERT_TRUE(ini.Exists());
    // Sections and keys are found whatever their case. The default passed is the opposite of the
    // stored value, here and in the next check, so a failed lookup cannot pass for a hit.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("login config"), QStringLiteral("REMEMBER LOGIN INFO"), false));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Login Config"), QStringLiteral("Student"), true));
    EXPECT_EQ(ini.ReadString(QStringLiteral("LoginInfo"), QStringLiteral("UserID")), QStringLiteral("li.wei"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("LoginInfo"), QStringLiteral("Password")), QStringLiteral("p;w,d=x"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Server"), QStringLiteral("Port"), 9001), 9001);
    // Keys come in file order and in the file's own spelling, joined as "Section/Key".
    EXPECT_EQ(ini.Keys(), (QStringList{QStringLiteral("Login Config/Remember Login Info"),
                                       QStringLiteral("Login Config/Student"), QStringLiteral("LoginInfo/UserID"),
                                       QStringLiteral("LoginInfo/Password")}));

    ini.WriteBool(QStringLiteral("Login Config"), QStringLiteral("Student"), true);
    // A line break inside a value is written as a space; kept as it is, "b" would become a line of
    // its own in the file.
    ini.WriteString(QStringLiteral("Login Config"), QStringLiteral("Theme"), QStringLiteral("a\nb"));
    ini.WriteInteger(QStringLiteral("Server"), QStringLiteral("Port"), 19001);
    ASSERT_TRUE(ini.UpdateFile());

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Student changes in place, Theme joins the end of its section before the blank line, and the
    // new Server section goes last. The mark is gone and CRLF has become LF, but UserID keeps its
    // spaces: they are trimmed when read, not in the stored line.
    EXPECT_EQ(f.readAll(), QByteArray("; shipped comment\n[Login Config]\nRemember Login Info=1\nStudent=1\n"
                                      "Theme=a b\n\n[LoginInfo]\nUserID= li.wei \nPassword=p;w,d=x\n\n"
                                      "[Server]\nPort=19001\n"));
}

TEST(IniFile, MissingFileIsEmptyAndCanBeCreated)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("new.ini")));
    EXPECT_FALSE(ini.Exists());
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")), QStringLiteral("d"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("v"));
    ASSERT_TRUE(ini.UpdateFile());
    // A second object reads the value back, which proves that it reached the disk.
    EXPECT_EQ(TIniFile(dir.filePath(QStringLiteral("new.ini"))).ReadString(QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("v"));
    // UpdateFile creates a missing file but not its missing folders; it then returns false.
    EXPECT_FALSE(TIniFile(dir.filePath(QStringLiteral("no/such/folder/x.ini"))).UpdateFile());
}
