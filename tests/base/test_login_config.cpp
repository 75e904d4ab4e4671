// Login.cfg: the remembered login, read and written in memory.

#include "LoginConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Writes a login record into a password-protected file and reads it back, then checks that failed
// reads change nothing. WriteLoginConfig and ReadLoginConfig meet only through the file, so both
// need the same path and password.
TEST(LoginConfig, RoundTripThroughTheProtectedArchive)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Login.cfg"));
    TLoginConfig c;
    c.RememberLoginInfo = true;
    c.Student = true;
    c.UserID = QStringLiteral("  li.wei  ");
    // The semicolon, equals sign and comma are there because a text format could take them for
    // separators.
    c.Password = QStringLiteral("p;w=1,2");
    c.Address = QStringLiteral("10.1.2.3");
    c.Port = 9100;
    ASSERT_TRUE(WriteLoginConfig(file, QStringLiteral("secret"), c));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Login.cfg")}); // nothing unpacked

    TLoginConfig r;
    // Reading into a fresh record makes sure that the values come from the file and not from c.
    ASSERT_TRUE(ReadLoginConfig(file, QStringLiteral("secret"), &r));
    EXPECT_TRUE(r.RememberLoginInfo);
    EXPECT_TRUE(r.Student);
    EXPECT_EQ(r.UserID, QStringLiteral("li.wei")); // stored trimmed
    EXPECT_EQ(r.Password, QStringLiteral("p;w=1,2"));
    EXPECT_EQ(r.Address, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(r.Port, 9100);

    // a second write replaces the entry
    c.Student = false;
    c.Port = 0;
    ASSERT_TRUE(WriteLoginConfig(file, QStringLiteral("secret"), c));
    // The record still holds true and 9100 from the first read, so false and 0 must be written
    // over them, not skipped as defaults.
    ASSERT_TRUE(ReadLoginConfig(file, QStringLiteral("secret"), &r));
    EXPECT_FALSE(r.Student);
    EXPECT_EQ(r.Port, 0);
}

TEST(LoginConfig, MissingOrUnreadableLeavesTheConfigAlone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Login.cfg"));
    TLoginConfig r;
    r.UserID = QStringLiteral("kept");
    EXPECT_FALSE(ReadLoginConfig(file, QStringLiteral("secret"), &r));
    // Now a valid file exists, so the next read can fail only because of the password.
    ASSERT_TRUE(WriteLoginConfig(file, QStringLiteral("secret"), TLoginConfig{}));
    EXPECT_FALSE(ReadLoginConfig(file, QStringLiteral("wrong"), &r));
    QFile junk(dir.filePath(QStringLiteral("junk.cfg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an archive");
    // Closing flushes the bytes to disk before the reader opens the file.
    junk.close();
    EXPECT_FALSE(ReadLoginConfig(junk.fileName(), QStringLiteral("secret"), &r));
    // One check covers all three failures: no file, wrong password and no archive.
    EXPECT_EQ(r.UserID, QStringLiteral("kept"));
}
