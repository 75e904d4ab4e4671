// Server keys turned into local file names: what is kept, and every refusal with its
// line in the program's log.

#include "AppPath.h"
#include "Clock.h"
#include "KeyFileName.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class KeyFileNameTest : public ::testing::Test
{
protected:
    void SetUp() override { TAppPath::SetProgramFolder(Program.path()); }
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }
    // The lines of today's log that report a refused key.
    QStringList Refusals() const
    {
        QFile f(TAppPath::ProgramPath(QStringLiteral("Log/")) +
                TClock::Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")).filter(QStringLiteral("error:KeyFileName"));
    }
    QTemporaryDir Program;
};

} // namespace

TEST_F(KeyFileNameTest, KeepsTheLastSegmentWithoutQueryOrFragment)
{
    struct TCase
    {
        QString Key, Name;
    };
    const TCase cases[] = {
        {"avatar/2026/12/u17.png", "u17.png"},
        {"a\\b\\c.jpg", "c.jpg"},
        {"mixed/one\\two.wav", "two.wav"},
        {"http://files.example/p/f.mp3?sig=a/b#x", "f.mp3"},
        {"pkg/L3.7z#frag/2", "L3.7z"},
        {"../../etc/passwd", "passwd"},
        {"plain.txt", "plain.txt"},
        {"...", "..."},
        {QStringLiteral("课文/第一课 录音.mp3"), QStringLiteral("第一课 录音.mp3")},
        // 66 Chinese characters (198 bytes) and two letters: 200 bytes, the most allowed
        {QString(66, QChar(0x4E2D)) + "ab", QString(66, QChar(0x4E2D)) + "ab"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(KeyFileName(c.Key), c.Name) << c.Key.toStdString();
    EXPECT_TRUE(Refusals().isEmpty());
}

TEST_F(KeyFileNameTest, RefusesWhatIsNoSafeNameAndLogsIt)
{
    const QString refused[] = {
        "",
        "folder/",
        "folder\\",
        ".",
        "..",
        "x/..",
        "x\\.",
        "?v=2",
        "a/#top",
        "bad\tname.png",
        "line\nbreak.png",
        QStringLiteral("nul") + QChar(0) + ".png",
        QStringLiteral("del") + QChar(0x7F),
        QStringLiteral("c1") + QChar(0x85),
        QString(67, QChar(0x4E2D)), // 201 bytes
        QString(201, QLatin1Char('a')),
    };
    for (const QString& key : refused)
        EXPECT_EQ(KeyFileName(key), QString()) << key.toStdString();
    const QStringList lines = Refusals();
    EXPECT_EQ(lines.size(), int(std::size(refused)));
    // A key's own line breaks do not make lines of their own in the log.
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
}
