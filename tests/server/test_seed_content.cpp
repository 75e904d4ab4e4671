// The demo school's built content as the client meets it: the tiny lesson package the
// build laid into the seed folder, opened through the client's archive service with the
// package password of the settings and read by the client's lesson-package tree; and
// vocendo-content rebuilding it from the same sources with the same contents.

#include "AppPath.h"
#include "EduPackage.h"
#include "JclArchive.h"
#include "ProgramSettings.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
QString BinDir()
{
    return qEnvironmentVariable("VOCENDO_BIN_DIR");
}

QString BuiltPackage()
{
    return BinDir() + "/server-seed/study/files/package/tiny-lesson.7z";
}

QString PackagePassword()
{
    return TProgramSettings::LoadFrom(BinDir() + "/config/Settings.ini").PackagePassword();
}

QByteArray Entry(const QString& Package, const QString& Name)
{
    const std::unique_ptr<QBuffer> Buffer = OpenArchive(Package, PackagePassword())->ExtractFileToStream(Name);
    return Buffer ? Buffer->data() : QByteArray();
}

// "Path = ..." blocks of 7zz's technical listing: name, size, times, attributes. The
// password goes to 7zz on its standard input.
QStringList Listing(const QString& Package)
{
    QProcess P;
    P.start("7zz", {"l", "-slt", "--", Package});
    if (!P.waitForStarted(10000))
        return {"7zz not started"};
    P.write(PackagePassword().toUtf8() + '\n');
    P.closeWriteChannel();
    P.waitForFinished(60000);
    QStringList Lines;
    bool Entries = false;
    for (const QString& Line : QString::fromUtf8(P.readAllStandardOutput()).split('\n'))
    {
        Entries = Entries || Line.trimmed() == "----------";
        if (Entries && (Line.startsWith("Path = ") || Line.startsWith("Size = ") || Line.startsWith("Modified = ")
                        || Line.startsWith("Created = ") || Line.startsWith("Accessed = ") || Line.startsWith("Attributes = ")))
            Lines << Line.trimmed();
    }
    return Lines;
}

TEST(SeedContent, TheTinyLessonPackageOpensAndParsesWithTheClientsCode)
{
    ASSERT_FALSE(PackagePassword().isEmpty());
    EXPECT_TRUE(Entry(BuiltPackage(), "data.json").startsWith("{"));
    EXPECT_TRUE(OpenArchive(BuiltPackage(), "not-the-password")->ExtractFileToStream("data.json") == nullptr)
        << "the package is encrypted";

    // The tree reads the package with the password of the program's settings.
    TAppPath::SetProgramFolder(BinDir());
    TeduPack_Book Book;
    Book.funcDecodeResourceFile(BuiltPackage());
    EXPECT_FALSE(Book.bWordStudy());
    EXPECT_EQ(Book.version(), "1.0.0");
    ASSERT_EQ(Book.Pack_Units().size(), 1u);
    const TeduPack_Unit& Unit = *Book.Pack_Units()[0];
    EXPECT_EQ(Unit.lessonId(), 901);
    EXPECT_EQ(Unit.LessonCount(), 1);
    ASSERT_EQ(Unit.Pack_Lessons().size(), 1u);
    const TeduPack_Lesson& Lesson = *Unit.Pack_Lessons()[0];
    EXPECT_EQ(Lesson.lessonName(), "Lesson 1 Good morning");
    EXPECT_EQ(Lesson.PartCount(), 1);
    ASSERT_EQ(Lesson.Pack_LessonParts().size(), 1u);
    const QImage Picture = QImage::fromData(Entry(BuiltPackage(), Lesson.bigIcon()), "PNG");
    EXPECT_EQ(Picture.size(), QSize(150, 150)) << Lesson.bigIcon().toStdString();

    const TeduPack_LessonPart& LessonPart = *Lesson.Pack_LessonParts()[0];
    ASSERT_EQ(LessonPart.Pack_Sentences().size(), 2u);
    EXPECT_EQ(LessonPart.SentenceCount(), 2);
    const QString Texts[] = {"Good morning, everyone.", "Nice to see you again."};
    qint64 Total = 0;
    for (size_t Index = 0; Index < 2; ++Index)
    {
        const TeduPack_Sentence& Sentence = *LessonPart.Pack_Sentences()[Index];
        EXPECT_EQ(Sentence.content(), Texts[Index]);
        EXPECT_EQ(Sentence.orderId(), static_cast<int>(Index) + 1);
        EXPECT_EQ(Sentence.lessonPartId(), LessonPart.lessonPartId());
        EXPECT_FALSE(Sentence.translate().isEmpty());
        // The model recording is where the client looks for it, and is MP3 speech.
        const QByteArray Mp3 = Entry(BuiltPackage(), Sentence.VoiceFile());
        ASSERT_FALSE(Mp3.isEmpty()) << Sentence.VoiceFile().toStdString();
        EXPECT_EQ(Mp3.size(), Sentence.origiVoiceSize());
        EXPECT_TRUE(Mp3.startsWith("ID3") || (static_cast<unsigned char>(Mp3[0]) == 0xff
                                             && (static_cast<unsigned char>(Mp3[1]) & 0xe0) == 0xe0));
        EXPECT_GT(Mp3.size(), 2000) << "a second or so of speech";
        Total += Mp3.size();
    }
    EXPECT_EQ(LessonPart.SentenceTotalSize(), Total);
}

TEST(SeedContent, TheSameSourcesGiveAPackageWithTheSameContents)
{
    QTemporaryDir Temp;
    QProcess Tool;
    Tool.setProcessChannelMode(QProcess::MergedChannels);
    Tool.start(VOCENDO_CONTENT_TOOL, {"--module", "study", "--source", SEED_SOURCE_DIR "/study", "--output",
                                      Temp.filePath("study"), "--settings", BinDir() + "/config/Settings.ini"});
    ASSERT_TRUE(Tool.waitForFinished(120000));
    const QString Output = QString::fromUtf8(Tool.readAll());
    ASSERT_EQ(Tool.exitCode(), 0) << Output.toStdString();
    EXPECT_FALSE(Output.contains(PackagePassword()));
    const QString Rebuilt = Temp.filePath("study/files/package/tiny-lesson.7z");

    // Same entries in the same order with the same times, sizes and attributes, and the
    // same bytes in each (the archives' own bytes differ: AES takes a fresh salt and IV).
    const QStringList Built = Listing(BuiltPackage());
    ASSERT_GE(Built.size(), 4 * 3) << Built.join('\n').toStdString();
    ASSERT_TRUE(Built.contains("Modified = 2024-09-01 00:00:00.0000000")) << Built.join('\n').toStdString();
    QStringList Names = Built.filter("Path = ");
    Names.replaceInStrings("Path = ", "");
    EXPECT_EQ(Names, QStringList({"901/90101/9010101/Good morning, everyone_.mp3", "901/90101/9010101/Nice to see you again_.mp3",
                                  "901/90101/lesson.png", "data.json"}));
    EXPECT_EQ(Listing(Rebuilt), Built);
    for (const QString& Name : Names)
        EXPECT_EQ(Entry(Rebuilt, Name), Entry(BuiltPackage(), Name)) << Name.toStdString();
}

TEST(SeedContent, ToolRefusesWhatItCannotBuild)
{
    QTemporaryDir Temp;
    struct TCase
    {
        const char* Why;
        QStringList Arguments;
    };
    const QString Settings = BinDir() + "/config/Settings.ini";
    const TCase Cases[] = {
        {"an unknown module", {"--module", "nowhere", "--source", SEED_SOURCE_DIR "/study", "--output", Temp.path(), "--settings", Settings}},
        {"no sources", {"--module", "study", "--source", Temp.filePath("none"), "--output", Temp.path(), "--settings", Settings}},
        {"settings without a password", {"--module", "study", "--source", SEED_SOURCE_DIR "/study", "--output", Temp.path(), "--settings", Temp.filePath("none.ini")}},
    };
    for (const TCase& Case : Cases)
    {
        QProcess Tool;
        Tool.start(VOCENDO_CONTENT_TOOL, Case.Arguments);
        ASSERT_TRUE(Tool.waitForFinished(60000)) << Case.Why;
        EXPECT_NE(Tool.exitCode(), 0) << Case.Why;
        EXPECT_TRUE(Tool.readAllStandardError().contains("vocendo-content: ")) << Case.Why;
    }
    EXPECT_TRUE(QDir(Temp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}
}
