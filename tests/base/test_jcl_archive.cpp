// The archive service over real 7zz archives made in the test.

#include "JclArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds small archives in a temporary folder, then reads them back through the archive service
// and compares the bytes. MakePackage lays out loose files with WriteFile, adds their folder and
// updates the archive; the tests then open it again by path and password. Entry turns an extracted
// stream into bytes that can be compared, with a marker for no stream. The last test needs no
// fixture and reads an archive named by a build macro.
void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same
// here.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Entry(IArchive& archive, const QString& name)
{
    const auto stream = archive.ExtractFileToStream(name);
    return stream ? stream->data() : QByteArray("<none>");
}

class JclArchiveTest : public ::testing::Test
{
protected:
    // Writing and reading share this default password, so a test names one only when it wants the
    // opening to fail.
    IArchivePtr Open(const QString& file, const QString& password = QStringLiteral("Pw-123"))
    {
        return OpenArchive(file, password);
    }
    // An archive written through the service itself from a folder.
    QString MakePackage(const QString& name, const QMap<QString, QByteArray>& files)
    {
        // The source folder stays beside the archive after packing; a later test adds
        // "src-pack.7z" a second time.
        const QString src = Dir.path() + "/src-" + name;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            WriteFile(src + "/" + it.key(), it.value());
        const QString file = Dir.path() + "/" + name;
        auto archive = Open(file);
        EXPECT_TRUE(archive->AddDir(src));
        EXPECT_TRUE(archive->UpdateArchive());
        return file;
    }
    // Every test gets a fresh fixture and with it a new folder, so names such as pack.7z can be
    // used again without clashing.
    QTemporaryDir Dir;
};

TEST_F(JclArchiveTest, ExtractsByNameIgnoringCaseAndSeparator)
{
    const QString file = MakePackage("UI.data", {{"png/login/scolor.png", "P1"}, {"ani/star/filelist.txt", "1.png\r\n"}});
    auto archive = Open(file);
    EXPECT_EQ(Entry(*archive, "PNG\\Login\\SColor.png"), "P1");
    EXPECT_EQ(Entry(*archive, "ani\\star\\filelist.txt"), "1.png\r\n");
    EXPECT_EQ(Entry(*archive, "png\\login\\missing.png"), "<none>");
    // A wrong password shows up as a null stream, just like a missing entry, and not as an
    // exception.
    EXPECT_EQ(Entry(*Open(file, "wrong"), "png\\login\\scolor.png"), "<none>");

    // Each call hands out its own buffer: a second extraction leaves the first alone.
    auto first = archive->ExtractFileToStream("png/login/scolor.png");
    auto second = archive->ExtractFileToStream("ani/star/filelist.txt");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->data(), "P1");
    // The stream must arrive rewound, so a caller can read from it without seeking first.
    EXPECT_EQ(first->pos(), 0);
}

TEST_F(JclArchiveTest, ExtractToFileWritesOnlyWhenTheEntryIsThere)
{
    const QString file = MakePackage("pack.7z", {{"a.txt", "new"}});
    auto archive = Open(file);
    const QString disk = Dir.path() + "/out.txt";
    WriteFile(disk, "old");
    // The file on disk already holds "old", so a failed extraction that emptied or removed it
    // would show in the next check.
    EXPECT_FALSE(archive->ExtractToFile("missing.txt", disk));
    EXPECT_EQ(ReadFile(disk), "old");
    EXPECT_TRUE(archive->ExtractToFile("A.TXT", disk));
    EXPECT_EQ(ReadFile(disk), "new");
}

TEST_F(JclArchiveTest, ArchiveThatAppearsLaterIsRead)
{
    const QString file = Dir.path() + "/later.7z";
    // The object is made before its file exists and is asked once too early. The same object must
    // find the entry after another one has written the file, so the first failure must not stick.
    auto archive = Open(file);
    EXPECT_EQ(Entry(*archive, "a.txt"), "<none>");
    MakePackage("later.7z", {{"a.txt", "here"}});
    EXPECT_EQ(Entry(*archive, "a.txt"), "here");
}

TEST_F(JclArchiveTest, AddFileKeepsEarlierEntriesOnlyWithReplace)
{
    const QString file = MakePackage("pack.7z", {{"old.txt", "old"}});
    const QString added = Dir.path() + "/added.txt";
    WriteFile(added, "added");

    auto keep = Open(file);
    // With true as the last argument the entries already in the archive survive the update, so
    // old.txt and added.txt are both there.
    ASSERT_TRUE(keep->AddFile(added, true));
    ASSERT_TRUE(keep->UpdateArchive());
    EXPECT_EQ(Entry(*Open(file), "old.txt"), "old");
    EXPECT_EQ(Entry(*Open(file), "added.txt"), "added");

    auto replace = Open(file);
    QBuffer stream;
    stream.setData("streamed");
    // With false the update drops both earlier entries and leaves just the streamed one. Its name
    // goes in with a backslash and is found with a forward slash.
    ASSERT_TRUE(replace->AddFileStream("dir\\s.bin", &stream, false));
    ASSERT_TRUE(replace->UpdateArchive());
    EXPECT_EQ(Entry(*Open(file), "old.txt"), "<none>");
    EXPECT_EQ(Entry(*Open(file), "added.txt"), "<none>");
    EXPECT_EQ(Entry(*Open(file), "dir/s.bin"), "streamed");
}

TEST_F(JclArchiveTest, AddDirReportsEmptyOrUnreadableSources)
{
    const QString file = MakePackage("pack.7z", {{"a.txt", "a"}});
    QDir().mkpath(Dir.path() + "/empty");

    auto archive = Open(file);
    EXPECT_FALSE(archive->AddDir(Dir.path() + "/empty"));
    EXPECT_FALSE(archive->AddDir(Dir.path() + "/no-such-folder"));
    // An existing archive that the password does not open: nothing is added.
    auto wrong = Open(file, "wrong");
    EXPECT_FALSE(wrong->AddDir(Dir.path() + "/src-pack.7z"));

    // An archive without entries gives no stream.
    auto blank = Open(Dir.path() + "/blank.7z");
    // An update with nothing added still has to succeed.
    ASSERT_TRUE(blank->UpdateArchive());
    EXPECT_EQ(Entry(*blank, "a.txt"), "<none>");
}

} // namespace

namespace {

// The skin archive the build packed opens with the password the settings ship.
TEST(SkinArchive, BuiltArchiveOpensWithTheShippedPassword)
{
    auto skin = OpenArchive(QStringLiteral(SKIN_ARCHIVE), QStringLiteral(EXPECTED_SKIN_PASSWORD));
    const auto picture = skin->ExtractFileToStream(QStringLiteral("png\\study\\LessonPictureDefault.png"));
    ASSERT_TRUE(picture);
    // Checking the leading PNG signature shows that the entry was really decrypted, not merely
    // found by name.
    EXPECT_TRUE(picture->data().startsWith("\x89PNG"));
    EXPECT_FALSE(OpenArchive(QStringLiteral(SKIN_ARCHIVE), QStringLiteral("wrong"))
                     ->ExtractFileToStream(QStringLiteral("png\\study\\LessonPictureDefault.png")));
}

} // namespace
