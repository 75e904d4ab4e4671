// The 7zz layer against the real 7zz: archives made by 7zz itself and by our writer.

#include "SevenZip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

using namespace SevenZip;

namespace {

// The ASSERT ends just this helper, which is why it returns void; the caller runs on with the
// fatal failure recorded. The file is closed when f goes out of scope, so the bytes are on disk
// before a caller starts 7zz on them.
void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as empty. RecordingTool::Calls relies on this: before the
// first run there is no log, and the result is an empty list.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds an archive with 7zz directly (not through the code under test).
void Make7z(const QString& archive, const QString& password, const std::map<QString, QByteArray>& files)
{
    // The sources live in a folder of their own, deleted on return. 7zz runs inside it with
    // relative names, so the archive stores the map's keys as they are, without a path in front.
    QTemporaryDir src;
    QStringList names;
    for (const auto& [name, data] : files) {
        WriteFile(src.path() + "/" + name, data);
        names << name;
    }
    QProcess p;
    p.setWorkingDirectory(src.path());
    // A bare -p makes 7zz ask for the password instead of taking it as an argument, and -mhe=on
    // encrypts the names too. -spd turns wildcards off, and -- ends the switches, without which
    // "-dash.txt" would be read as one.
    p.start("7zz", QStringList{"a", "-t7z", "-mhe=on", "-p", "-spd", "--", archive} + names);
    ASSERT_TRUE(p.waitForStarted());
    p.write(password.toUtf8() + "\n");
    // Closing standard input after the password line means that a further prompt meets the end of
    // input instead of waiting until the 60 s limit.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
}

// A wrapper in place of 7zz that records every command line, then runs the real one.
class RecordingTool
{
public:
    RecordingTool()
    {
        Script = Dir.path() + "/7zz-wrapper";
        Log = Dir.path() + "/calls.log";
        // "$*" joins the arguments with spaces into one log line for the run. exec then puts 7zz
        // in the shell's place, so standard input, output and the exit code pass through
        // unchanged.
        WriteFile(Script, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\nexec 7zz \"$@\"\n").arg(Log).toUtf8());
        QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetToolPath(Script);
    }
    // The tool path outlives this object, so it is reset here. The body runs before Dir is
    // destroyed, so the path never names a deleted script.
    ~RecordingTool() { SetToolPath(QString()); }
    QStringList Calls() const
    {
        return QString::fromUtf8(ReadFile(Log)).split('\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir Dir;
    QString Script, Log;
};

class SevenZipTest : public ::testing::Test
{
protected:
    // The cache is cleared first because the tests count 7zz runs from a cold start. If Make7z
    // fails, SetUp still returns normally, but googletest skips the test body after a fatal
    // failure.
    void SetUp() override
    {
        ClearCache();
        Archive = Dir.path() + "/skin.data";
        Make7z(Archive, Password,
               {{"png/login/scolor.png", "picture"},
                {"Data.json", "{\"a\":1}"},
                {"empty.txt", ""},
                {"sub/中文.txt", "chinese"},
                {"-dash.txt", "dash"}});
    }
    QTemporaryDir Dir;
    QString Archive;
    // The space in the password shows that it is passed on whole. The command line check can still
    // find it, since the log joins arguments with spaces as well.
    const QString Password = "s3cret pw";
};

// Both separators work in either mode; TNameMatch decides about letter case alone. "png/login" is
// merely the beginning of a stored name, and a beginning must not count as a match.
TEST_F(SevenZipTest, FindsEntriesBySeparatorNeutralNamesInBothFlavours)
{
    struct Case
    {
        const char* name;
        TNameMatch match;
        TStatus status;
        QByteArray content;
    };
    const Case cases[] = {
        {"png\\login\\scolor.png", TNameMatch::IgnoreCase, TStatus::Ok, "picture"},
        {"PNG/Login/SCOLOR.PNG", TNameMatch::IgnoreCase, TStatus::Ok, "picture"},
        {"png\\login\\scolor.png", TNameMatch::Exact, TStatus::Ok, "picture"},
        {"PNG/Login/SCOLOR.PNG", TNameMatch::Exact, TStatus::NotFound, ""},
        {"data.json", TNameMatch::Exact, TStatus::NotFound, ""},
        {"data.json", TNameMatch::IgnoreCase, TStatus::Ok, "{\"a\":1}"},
        {"empty.txt", TNameMatch::Exact, TStatus::Ok, ""}, // zero bytes, but present
        {"missing.txt", TNameMatch::IgnoreCase, TStatus::NotFound, ""},
        {"png/login", TNameMatch::IgnoreCase, TStatus::NotFound, ""},
        {"sub\\中文.txt", TNameMatch::IgnoreCase, TStatus::Ok, "chinese"},
        {"-dash.txt", TNameMatch::Exact, TStatus::Ok, "dash"},
    };
    for (const Case& c : cases) {
        // The preset text makes the zero-byte case meaningful: if ReadEntry returned Ok for
        // "empty.txt" without setting data, "untouched" would remain and the comparison would
        // fail.
        QByteArray data = "untouched";
        QString error;
        EXPECT_EQ(ReadEntry(Archive, Password, QString::fromUtf8(c.name), c.match, &data, &error), c.status)
            << c.name << " " << error.toStdString();
        if (c.status == TStatus::Ok) {
            EXPECT_EQ(data, c.content) << c.name;
        }
    }
}

TEST_F(SevenZipTest, WrongPasswordMissingAndDamagedArchivesFail)
{
    QByteArray data;
    QString error;
    // "empty.txt" has no content that could fail to decrypt, so the wrong password has to be
    // noticed through the encrypted headers.
    EXPECT_EQ(ReadEntry(Archive, "wrong", "empty.txt", TNameMatch::Exact, &data, &error), TStatus::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(List(Archive, QString()), nullptr); // an empty password is a wrong one here
    // The right password still works after wrong ones were tried and cached.
    EXPECT_EQ(ReadEntry(Archive, Password, "empty.txt", TNameMatch::Exact, &data), TStatus::Ok);

    // A missing archive is Failed, not NotFound. NotFound is the answer for an archive that was
    // read and does not hold the name.
    EXPECT_EQ(ReadEntry(Dir.path() + "/none.7z", Password, "x", TNameMatch::Exact, &data), TStatus::Failed);
    const QString damaged = Dir.path() + "/damaged.7z";
    QByteArray bytes = ReadFile(Archive);
    // A 7z archive keeps its index at the end, so cutting off the second half leaves a valid
    // beginning that points to an index no longer there.
    WriteFile(damaged, bytes.left(bytes.size() / 2));
    EXPECT_EQ(ReadEntry(damaged, Password, "empty.txt", TNameMatch::Exact, &data), TStatus::Failed);
}

TEST_F(SevenZipTest, PasswordNeverOnTheCommandLineAndManyReadsCostFewRuns)
{
    // Created after SetUp has built the archive. Make7z starts 7zz by name anyway, so building
    // archives never adds to the log.
    RecordingTool tool;
    const QStringList names = {"png/login/scolor.png", "Data.json", "empty.txt", "sub/中文.txt", "-dash.txt"};
    // Four rounds over five names make 20 successful reads, against the three runs allowed below.
    // Without a cache the count would grow with the reads.
    for (int round = 0; round < 4; ++round) {
        for (const QString& name : names) {
            QByteArray data;
            EXPECT_EQ(ReadEntry(Archive, Password, name, TNameMatch::Exact, &data), TStatus::Ok) << name.toStdString();
        }
    }
    const QStringList calls = tool.Calls();
    // One listing, one single entry, then the whole (small) archive in one run.
    EXPECT_EQ(calls.size(), 3) << calls.join(" | ").toStdString();
    for (const QString& call : calls) {
        EXPECT_FALSE(call.contains(Password)) << call.toStdString();
        EXPECT_TRUE(call.contains(" -spd -- ")) << call.toStdString();
    }
}

TEST_F(SevenZipTest, PrefetchReadsNamedEntriesInOneRunAndSkipsMissingOnes)
{
    RecordingTool tool;
    // The list mixes separators and includes a name the archive lacks. A missing name is skipped
    // and does not turn the result into a failure.
    EXPECT_TRUE(Prefetch(Archive, Password, {"png\\login\\scolor.png", "sub/中文.txt", "no/such.txt", "-dash.txt"},
                         TNameMatch::IgnoreCase));
    const struct
    {
        const char* Name;
        QByteArray Data;
    } cases[] = {{"png/login/scolor.png", "picture"}, {"sub/中文.txt", "chinese"}, {"-dash.txt", "dash"}};
    // These reads use Exact although the fetch used IgnoreCase, so what was fetched must be found
    // again whatever spelling or mode asked for it.
    for (const auto& c : cases) {
        QByteArray data;
        EXPECT_EQ(ReadEntry(Archive, Password, QString::fromUtf8(c.Name), TNameMatch::Exact, &data), TStatus::Ok) << c.Name;
        EXPECT_EQ(data, c.Data) << c.Name;
    }
    // One listing and one extraction of the three entries; the reads cost nothing more.
    const QStringList calls = tool.Calls();
    // This has to be an ASSERT, because calls[1] is indexed below and a shorter list would be read
    // past its end.
    ASSERT_EQ(calls.size(), 2) << calls.join(" | ").toStdString();
    for (const char* name : {"png/login/scolor.png", "sub/中文.txt", "-dash.txt"})
        EXPECT_TRUE(calls[1].contains(QString::fromUtf8(name))) << calls[1].toStdString();
    // Nothing left to fetch: no run at all.
    EXPECT_TRUE(Prefetch(Archive, Password, {"Data.json"}, TNameMatch::Exact));
    // "Data.json" was not in the first request, so this Prefetch costs one extraction: 2 + 1 = 3.
    // The listing is not repeated. Asking for it once more leaves the count at 3.
    EXPECT_EQ(tool.Calls().size(), 3);
    EXPECT_TRUE(Prefetch(Archive, Password, {"Data.json"}, TNameMatch::Exact));
    EXPECT_EQ(tool.Calls().size(), 3);
    // An archive that cannot be read.
    QString error;
    EXPECT_FALSE(Prefetch(Archive, "wrong", {"Data.json"}, TNameMatch::Exact, &error));
    // The password tried is the word "wrong", so this checks that the message does not repeat it.
    // The search is case-sensitive: a text beginning with "Wrong password" would pass.
    EXPECT_FALSE(error.contains("wrong"));
    EXPECT_FALSE(Prefetch(Dir.path() + "/none.data", Password, {"Data.json"}, TNameMatch::Exact));
}

TEST_F(SevenZipTest, ReplacedArchiveIsReadAfresh)
{
    QByteArray data;
    ASSERT_EQ(ReadEntry(Archive, Password, "Data.json", TNameMatch::Exact, &data), TStatus::Ok);
    // The "a" command adds to an archive that exists. Without the removal the old entries would
    // survive, and "empty.txt" would still be found at the end.
    QFile::remove(Archive);
    Make7z(Archive, Password, {{"Data.json", "{\"a\":2}"}});
    ASSERT_EQ(ReadEntry(Archive, Password, "Data.json", TNameMatch::Exact, &data), TStatus::Ok);
    EXPECT_EQ(data, "{\"a\":2}");
    // The new content alone would not prove a fresh listing. A name that was in the old archive
    // and is not in the new one does.
    EXPECT_EQ(ReadEntry(Archive, Password, "empty.txt", TNameMatch::Exact, &data), TStatus::NotFound);
}

TEST_F(SevenZipTest, WriterEncryptsHeadersKeepsOrReplacesEntries)
{
    const QString out = Dir.path() + "/out.7z";
    const QString disk = Dir.path() + "/disk.bin";
    WriteFile(disk, "from disk");
    // An entry takes its content either from memory, the third field, or from a file on disk, the
    // second. The name is given with a backslash and read back with a slash in Exact mode, so the
    // writer has to store it in a neutral form.
    ASSERT_TRUE(WriteArchive(out, Password, 0, false, {{"a\\b.txt", {}, "one"}, {"d.bin", disk, {}}}));
    // Encrypted headers: not even the listing opens without the password.
    EXPECT_EQ(List(out, "wrong"), nullptr);
    QByteArray data;
    ASSERT_EQ(ReadEntry(out, Password, "a/b.txt", TNameMatch::Exact, &data), TStatus::Ok);
    EXPECT_EQ(data, "one");
    ASSERT_EQ(ReadEntry(out, Password, "d.bin", TNameMatch::Exact, &data), TStatus::Ok);
    EXPECT_EQ(data, "from disk");
    auto listing = List(out, Password);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->Entries().size(), 2); // files only, no folder entries

    // Keeping: the old entries stay, a new one of the same name replaces its namesake.
    ASSERT_TRUE(WriteArchive(out, Password, 7, true, {{"a/b.txt", {}, "two"}, {"c.txt", {}, "three"}}));
    // "a/b.txt" must now give "two" although the archive already had that name, while "d.bin",
    // which was not passed this time, has to survive.
    ASSERT_EQ(ReadEntry(out, Password, "a/b.txt", TNameMatch::Exact, &data), TStatus::Ok);
    EXPECT_EQ(data, "two");
    EXPECT_EQ(ReadEntry(out, Password, "d.bin", TNameMatch::Exact, &data), TStatus::Ok);
    EXPECT_EQ(ReadEntry(out, Password, "c.txt", TNameMatch::Exact, &data), TStatus::Ok);

    // Not keeping: only what was given.
    ASSERT_TRUE(WriteArchive(out, Password, 7, false, {{"only.txt", {}, "x"}}));
    listing = List(out, Password);
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->Entries().size(), 1);
    EXPECT_EQ(listing->Entries()[0].Name, "only.txt");
}

TEST_F(SevenZipTest, FailedWritesLeaveTheOldArchive)
{
    const QString out = Dir.path() + "/out.7z";
    ASSERT_TRUE(WriteArchive(out, Password, 5, false, {{"keep.txt", {}, "kept"}}));
    const QByteArray before = ReadFile(out);
    QString error;
    EXPECT_FALSE(WriteArchive(out, Password, 5, false, {{"../escape.txt", {}, "x"}}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The other ways to fail: a source file that does not exist, and keeping entries under a
    // password that does not open the old archive.
    EXPECT_FALSE(WriteArchive(out, Password, 5, false, {{"x.txt", Dir.path() + "/no-such-file", {}}}));
    EXPECT_FALSE(WriteArchive(out, "wrong", 5, true, {{"y.txt", {}, "y"}})); // cannot keep what it cannot read
    // One comparison after three refused writes is enough, since a change made by any of them
    // would still show in the bytes.
    EXPECT_EQ(ReadFile(out), before);
    EXPECT_FALSE(WriteArchive(Dir.path() + "/no/folder/x.7z", Password, 5, false, {{"a", {}, "a"}}));
    // No temporary leftovers beside the archive.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp").size(), 0);
}

TEST_F(SevenZipTest, FolderEntriesNeverMatchAndOddNamesAreListed)
{
    // 7zz makes a folder entry when given a folder.
    QTemporaryDir src;
    // The name contains " = ", which 7zz also prints between field and value in its detailed
    // listing, and it must come through uncut.
    WriteFile(src.path() + "/dir/a = b.txt", "odd");
    QProcess p;
    p.setWorkingDirectory(src.path());
    p.start("7zz", {"a", "-t7z", "-spd", "--", Dir.path() + "/folders.7z", "dir"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    auto listing = List(Dir.path() + "/folders.7z", QString());
    ASSERT_TRUE(listing);
    // The folder itself and the file in it. The folder is listed, yet Find returns -1 for its
    // name.
    ASSERT_EQ(listing->Entries().size(), 2);
    EXPECT_EQ(listing->Find("dir", TNameMatch::IgnoreCase), -1);
    QByteArray data;
    ASSERT_EQ(ReadEntry(Dir.path() + "/folders.7z", QString(), "DIR\\A = B.TXT", TNameMatch::IgnoreCase, &data),
              TStatus::Ok);
    EXPECT_EQ(data, "odd");
}

TEST_F(SevenZipTest, ManyThreadsReadOneArchive)
{
    const QStringList names = {"png/login/scolor.png", "Data.json", "empty.txt", "sub/中文.txt", "-dash.txt"};
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    // SetUp cleared the cache, so the threads also compete for the first listing and not just for
    // cached data.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 3; ++round)
                for (const QString& name : names) {
                    QByteArray data;
                    if (ReadEntry(Archive, Password, name, TNameMatch::Exact, &data) == TStatus::Ok)
                        ++good;
                }
        });
    for (auto& th : threads)
        th.join();
    // 4 threads, 3 rounds and 5 names give 60 successful reads. The threads just count; the check
    // waits until they are joined.
    EXPECT_EQ(good, 4 * 3 * names.size());
}

} // namespace
