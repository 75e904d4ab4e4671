// Folder cleaning, file digest, packing, pictures from files and the skin archive, and
// MP3 conversion with the real lame and with stand-ins that hang or fail.

#include "AppPath.h"
#include "Clock.h"
#include "CommonFunction.h"
#include "JclArchive.h"
#include "Rectangle.h"
#include "tools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the file helpers against a temporary program folder and checks what lies on disk or in
// memory afterwards. The fixture points the process-wide program folder at that directory and
// writes a settings file with the archive passwords and the path of lame. Helpers that are given
// no password or tool path depend on those settings, so they have to be written first. Small
// builders make PNG and WAV bytes in memory, which the tests store as files or pack into archives.
const char* const SkinPw = "skin-pw";
const char* const PackagePw = "package-pw";

// Creates missing parent folders and replaces an existing file. A failed open ends this helper but
// not the calling test, which goes on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray Png(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One second of a 440 Hz tone, 16 kHz mono 16-bit, as the recorder writes it.
QByteArray Wav()
{
    const int rate = 16000, samples = rate;
    // Two bytes a sample: 16000 samples make 32000 bytes.
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate)), pcm.data() + 2 * i);
    QByteArray h;
    auto u32 = [&h](quint32 v) { char b[4]; qToLittleEndian(v, b); h.append(b, 4); };
    auto u16 = [&h](quint16 v) { char b[2]; qToLittleEndian(v, b); h.append(b, 2); };
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36, plus the samples, here 32036. The format chunk says PCM, one
    // channel, 32000 bytes a second, 2 bytes a frame and 16 bits a sample.
    h += "RIFF"; u32(36 + pcm.size()); h += "WAVEfmt "; u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    h += "data"; u32(pcm.size());
    return h + pcm;
}

// A program folder of our own with a settings file.
class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TAppPath::SetProgramFolder(Dir.path());
        WriteSettings("/usr/bin/lame", 60);
    }
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }
    // Tests call this again between conversions to change the tool or its time limit, so they rely
    // on the new values taking effect within the same run.
    void WriteSettings(const QString& lame, int timeout)
    {
        // The three texts go into one arg call, which replaces their markers in a single pass, so
        // a percent sign inside a path is not taken for a marker.
        WriteFile(Dir.path() + "/config/Settings.ini",
                  QStringLiteral("[Archives]\nSkinPassword=%1\nPackagePassword=%2\n[Tools]\nLame=%3\nLameTimeout=%4\n")
                      .arg(SkinPw, PackagePw, lame)
                      .arg(timeout)
                      .toUtf8());
    }
    QString Path(const QString& rel) const { return Dir.path() + "/" + rel; }
    QTemporaryDir Dir;
};

// ---- folder cleaning ----

TEST_F(ProgramFolderTest, CleaningTouchesOnlyPlainOwnFiles)
{
    auto fill = [this] {
        QDir().mkpath(Path("c/sub"));
        for (const char* name : {"a.txt", "b.WAV", "c.wav", ".hidden", "ro.txt", "sub/deep.txt"})
            WriteFile(Path(QString("c/") + name), "x");
        QFile::setPermissions(Path("c/ro.txt"), QFile::ReadOwner);
        QFile::link(Path("c/a.txt"), Path("c/link.txt"));
    };
    // Hidden and System are needed to see what survives: once a.txt is deleted, link.txt points
    // nowhere, and QDir lists a broken link only with System.
    auto left = [this] {
        return QDir(Path("c")).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Name);
    };

    fill();
    // Both b.WAV and c.wav match the pattern whatever their case; the first by name comes back,
    // without its folder.
    EXPECT_EQ(GetFilename(Path("c/*.wav")), "b.WAV");
    EXPECT_EQ(GetFilename(Path("c/*.mp3")), "");
    DeleteFileByExtension(Path("c/"), "wav");
    EXPECT_EQ(left(), QStringList({".hidden", "a.txt", "link.txt", "ro.txt", "sub"}));

    ClearFolder(Path("c/"));
    EXPECT_EQ(left(), QStringList({".hidden", "link.txt", "ro.txt", "sub"}));
    EXPECT_TRUE(QFileInfo::exists(Path("c/sub/deep.txt")));

    // Puts a.txt and the two wave files back, so the next call has something to delete.
    fill();
    DeleteAllFile("c"); // relative: beside the program
    EXPECT_EQ(left(), QStringList({".hidden", "link.txt", "ro.txt", "sub"}));
}

TEST_F(ProgramFolderTest, DeleteFileByWriteDateCountsWholeDays)
{
    // Read once and used both for the file ages and for the call, so a slow run cannot shift a
    // file across the limit.
    const QDateTime now = TClock::Now();
    struct Case
    {
        const char* name;
        qint64 ageSeconds;
        bool kept;
    };
    // With a limit of 30, a file of 30 days and a minute stays and one of 31 days and a minute
    // goes. ".png" spares pic.PNG whatever its case, but not pic.png.txt, where it is not the
    // ending. RATE16000.wav stays despite its 400 days and its other extension.
    const Case cases[] = {
        {"thirty.txt", 30LL * 86400 + 60, true},
        {"thirtyone.txt", 31LL * 86400 + 60, false},
        {"RATE16000.wav", 400LL * 86400, true},
        {"pic.PNG", 400LL * 86400, true},
        {"pic.png.txt", 400LL * 86400, false},
        {"fresh.txt", 0, true},
    };
    for (const Case& c : cases) {
        WriteFile(Path(QString("old/") + c.name), "x");
        QFile f(Path(QString("old/") + c.name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Set after the content is written, since writing would move the modification time back to
        // the present. The file must be open for this call.
        ASSERT_TRUE(f.setFileTime(now.addSecs(-c.ageSeconds), QFileDevice::FileModificationTime));
    }
    DeleteFileByWriteDate(Path("old/"), 30, ".png", now);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(Path(QString("old/") + c.name)), c.kept) << c.name;
}

// ---- digest and packing ----

TEST_F(ProgramFolderTest, CalFileHashIsUpperCaseMd5Only)
{
    WriteFile(Path("abc.txt"), "abc");
    EXPECT_EQ(CalFileHash(MD5, Path("abc.txt")), "900150983CD24FB0D6963F7D28E17F72");
    // Another algorithm gives an empty text, just as a missing file does, so a caller cannot tell
    // the two apart.
    EXPECT_EQ(CalFileHash(SHA1, Path("abc.txt")), "");
    EXPECT_EQ(CalFileHash(CRC32, Path("abc.txt")), "");
    EXPECT_EQ(CalFileHash(MD5, Path("missing.txt")), "");
}

TEST_F(ProgramFolderTest, CompressFolderKeepsEarlierEntriesAndRefusesAnEmptyFolder)
{
    const QString archive = Path("Fail/Exam/answer.7z");
    QDir().mkpath(Path("empty"));
    // An empty folder is refused before an archive file appears.
    EXPECT_FALSE(CompressFolder_7z(archive, Path("empty")));
    EXPECT_FALSE(QFileInfo::exists(archive));

    WriteFile(Path("one/1.mp3"), "first");
    ASSERT_TRUE(CompressFolder_7z(archive, Path("one")));
    WriteFile(Path("two/sub/2.mp3"), "second");
    ASSERT_TRUE(CompressFolder_7z(archive, Path("two")));

    auto reader = OpenArchive(archive, PackagePw);
    const auto first = reader->ExtractFileToStream("1.mp3");
    // Entry names are relative to the packed folder, so "two" is not part of them, and a backslash
    // path finds the entry as well.
    const auto second = reader->ExtractFileToStream("sub\\2.mp3");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->data(), "first");
    EXPECT_EQ(second->data(), "second");
}

// ---- pictures ----

TEST_F(ProgramFolderTest, PicturesComeFromFilesBesideTheProgramOrTheSkinArchive)
{
    auto skin = OpenArchive(Path("UI.data"), SkinPw);
    QBuffer red, blue;
    red.setData(Png(4, 3, Qt::red));
    blue.setData(Png(5, 5, Qt::blue));
    ASSERT_TRUE(skin->AddFileStream("png/study/red.png", &red, false));
    ASSERT_TRUE(skin->AddFileStream("png/both.png", &blue, false));
    ASSERT_TRUE(skin->UpdateArchive());
    // The three pictures differ in size, so the size tells which one was loaded: 7 by 2 is this
    // file, 5 by 5 would be the archive's entry of the same name.
    WriteFile(Path("png/both.png"), Png(7, 2, Qt::green)); // a file beside the program wins

    TRectangle rect;
    LoadPicture_UI(&rect, "png\\study\\red.png");
    EXPECT_EQ(rect.FillBitmap().size(), QSize(4, 3));
    LoadPicture_UI(&rect, "png\\both.png");
    EXPECT_EQ(rect.FillBitmap().size(), QSize(7, 2));

    QLabel label;
    // Letter case and separators both differ from the stored "png/study/red.png", and the entry is
    // still found.
    LoadPicture_UI(&label, "PNG\\Study\\Red.png", skin);
    EXPECT_EQ(label.pixmap().size(), QSize(4, 3));
    LoadPicture_UI(&label, "png\\missing.png", skin); // absent: the picture stays
    EXPECT_EQ(label.pixmap().size(), QSize(4, 3));
    // No check follows; the call just has to return with a null archive.
    LoadPicture_UI(&label, "png\\study\\red.png", nullptr);

    LoadPicture(&rect, Path("png/both.png"));
    EXPECT_EQ(rect.FillBitmap().size(), QSize(7, 2));

    std::unique_ptr<QBuffer> stream = std::make_unique<QBuffer>();
    LoadPictureToMemory_UI("png/study/red.png", stream);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->data(), Png(4, 3, Qt::red));
    // A miss resets the caller's buffer to null, so the pointer must be tested before use.
    LoadPictureToMemory_UI("png/none.png", stream);
    EXPECT_FALSE(stream);
    std::unique_ptr<QBuffer> none;
    // A null buffer stays null even though the picture exists: the caller has to supply the buffer
    // to be filled.
    LoadPictureToMemory_UI("png/study/red.png", none);
    EXPECT_FALSE(none);
}

TEST_F(ProgramFolderTest, GetFileBytePackageReadsFromTheExamPaperFolder)
{
    auto pack = OpenArchive(Path("tmp/ExamPaper/paper1.7z"), PackagePw);
    QDir().mkpath(Path("tmp/ExamPaper"));
    QBuffer pic;
    pic.setData("picture bytes");
    ASSERT_TRUE(pack->AddFileStream("images/Q1.png", &pic, false));
    ASSERT_TRUE(pack->UpdateArchive());

    // Just the last part of the address names the package, looked up in tmp/ExamPaper. The entry
    // name matches across case and separators.
    EXPECT_EQ(GetFileBytePackage("http://host/files/paper1.7z", "IMAGES\\q1.png")->data(), "picture bytes");
    EXPECT_EQ(GetFileBytePackage("a\\b/paper1.7z", "images/Q1.png")->data(), "picture bytes");
    // A missing entry gives an empty buffer and not a null pointer, and a missing package does the
    // same below, so callers have to look at the size.
    const auto missing = GetFileBytePackage("paper1.7z", "images/none.png");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->size(), 0);
    EXPECT_EQ(GetFileBytePackage("nopaper.7z", "x")->size(), 0);
}

// ---- MP3 conversion ----

TEST_F(ProgramFolderTest, WaveToMp3ConvertsWithLameOnlyWhenNeeded)
{
    WriteFile(Path("tmp/part/rec.wav"), Wav());
    const QString mp3 = Path("tmp/part/rec.mp3");
    EXPECT_FALSE(waveToMp3(Path("tmp/part/none.wav"), mp3, nullptr));
    EXPECT_FALSE(QFileInfo::exists(mp3));

    ASSERT_TRUE(waveToMp3(Path("tmp/part/rec.wav"), mp3, nullptr));
    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(3);
    // An MP3 starts with an ID3 tag or with a frame header, whose first 11 bits are set: 0xFF,
    // then the top three bits of the next byte. The casts matter because char may be signed, and a
    // signed 0xFF would compare as -1.
    EXPECT_TRUE(head == "ID3" || (quint8(head[0]) == 0xFF && (quint8(head[1]) & 0xE0) == 0xE0));
    f.close();

    // An MP3 newer than the recording stays as it is.
    EXPECT_FALSE(waveToMp3(Path("tmp/part/rec.wav"), mp3, nullptr));
    // No working copies or partial files are left behind.
    EXPECT_EQ(QDir(Path("tmp/WillConvert")).entryList(QDir::Files).size(), 0);
    // Hidden files are listed too, so a leftover under a dotted name would also fail the check.
    EXPECT_EQ(QDir(Path("tmp/part")).entryList(QDir::Files | QDir::Hidden), QStringList({"rec.mp3", "rec.wav"}));
}

TEST_F(ProgramFolderTest, WaveToMp3NeverLeavesAHalfWrittenTarget)
{
    WriteFile(Path("rec.wav"), Wav());
    const QString mp3 = Path("rec.mp3");
    // Stand-ins for lame: one writes part of its output and hangs, one fails.
    WriteFile(Path("hang.sh"), "#!/bin/sh\nprintf partial > \"$4\"\nexec sleep 60\n");
    // Both scripts write to their fourth argument, the place where the converter passes the output
    // path. This one leaves partial output and a failing exit code, so the existence of output
    // must not count as success.
    WriteFile(Path("fail.sh"), "#!/bin/sh\nprintf partial > \"$4\"\nexit 3\n");
    for (const char* s : {"hang.sh", "fail.sh"})
        QFile::setPermissions(Path(s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    WriteSettings(Path("hang.sh"), 1);
    EXPECT_FALSE(waveToMp3(Path("rec.wav"), mp3, nullptr)); // time limit
    EXPECT_FALSE(QFileInfo::exists(mp3));

    // The long limit is back, so the stop flag and not the timeout has to end this run.
    WriteSettings(Path("hang.sh"), 60);
    bool stop = false;
    // The timer fires only while events are processed, so the flag can change during the call only
    // if waveToMp3 keeps the event loop turning as it waits.
    QTimer::singleShot(200, [&stop] { stop = true; });
    EXPECT_FALSE(waveToMp3(Path("rec.wav"), mp3, &stop)); // the caller's stop flag
    EXPECT_FALSE(QFileInfo::exists(mp3));

    WriteSettings(Path("fail.sh"), 60);
    EXPECT_FALSE(waveToMp3(Path("rec.wav"), mp3, nullptr));
    EXPECT_FALSE(QFileInfo::exists(mp3));

    // Here the tool cannot even be started, which has to end in false like the other failures.
    WriteSettings(Path("no-such-lame"), 60);
    EXPECT_FALSE(waveToMp3(Path("rec.wav"), mp3, nullptr));

    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".part").size(), 0);
}

TEST_F(ProgramFolderTest, FileInUseOnlyWhileOurWriterHoldsIt)
{
    WriteFile(Path("x.wav"), "x");
    EXPECT_FALSE(IsFileInUse(Path("x.wav")));
    EXPECT_FALSE(IsFileInUse(Path("none.wav")));
    {
        // The mark lasts as long as this object; the end of the block releases it, which the last
        // check relies on.
        TFileInUse hold(Path("x.wav"));
        EXPECT_TRUE(IsFileInUse(Path("x.wav")));
    }
    EXPECT_FALSE(IsFileInUse(Path("x.wav")));
}

} // namespace
