// The demo school's study content as the build laid it into the seed folder, met the way
// the client meets it: every package opened by the real 7zz with the package password of
// the settings (and refused with another), read by the client's lesson-package tree and
// word tree, every sentence, word and example with its recording and every lesson and
// word with its picture; the seed rows and the files they name; and vocendo-content
// rebuilding it from the same sources with the same contents.

#include "AppPath.h"
#include "EduPackage.h"
#include "JclArchive.h"
#include "ProgramSettings.h"
#include "StudyWordTree.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// The build's output folder, taken from the environment. With the variable unset this is an empty
// string, the paths built from it begin at "/", and the fixture's check for study.json is where
// that shows.
QString BinDir()
{
    return qEnvironmentVariable("VOCENDO_BIN_DIR");
}

QString SeedDir()
{
    return BinDir() + "/server-seed/study";
}

// Key is the relative path a seed row carries. An empty key yields the files folder itself, so
// where a row may leave its key out (packagePic, voiceKey) the caller tests for that first. Root
// is a parameter because the rebuild test reads a second tree through the same function.
QString StoredFile(const QString& Root, const QString& Key)
{
    return Root + "/files/" + Key;
}

QString PackagePassword()
{
    return TProgramSettings::LoadFrom(BinDir() + "/config/Settings.ini").PackagePassword();
}

// Opens the archive anew on each call and copies the entry's bytes out before the buffer goes. A
// missing entry comes back as an empty array, which IsMp3 and the picture size checks then turn
// into an ordinary test failure.
QByteArray Entry(const QString& Package, const QString& Name)
{
    const std::unique_ptr<QBuffer> Buffer = OpenArchive(Package, PackagePassword())->ExtractFileToStream(Name);
    return Buffer ? Buffer->data() : QByteArray();
}

bool IsMp3(const QByteArray& Bytes)
{
    // The length test comes first because it also guards the reads of bytes 0 and 1. A bare MPEG
    // frame starts with eleven set bits: with 0xff 0xfb, 0xfb & 0xe0 is 0xe0, so it passes. The
    // casts matter where char is signed, since 0xff would then read as -1 and never match.
    return Bytes.size() > 1000
        && (Bytes.startsWith("ID3") || (static_cast<unsigned char>(Bytes[0]) == 0xff
                                        && (static_cast<unsigned char>(Bytes[1]) & 0xe0) == 0xe0));
}

// A file that cannot be opened and one that is no JSON object both give an empty object, so
// callers have a single failure to test for.
QJsonObject StudySeed(const QString& Root)
{
    QFile F(Root + "/study.json");
    return F.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(F.readAll()).object() : QJsonObject();
}

// 7zz's technical listing: the archive's own lines ("Solid = ...") and each entry's
// name, size, times and attributes. The password goes to 7zz on its standard input.
struct TListing
{
    // Stays -1 when 7zz could not be started, so that case cannot be taken for a successful
    // listing.
    int ExitCode = -1;
    QStringList Archive;
    QStringList Entries;
};

TListing Listing(const QString& Package, const QString& Password)
{
    QProcess P;
    // "--" ends the switches, so what follows is read as a path whatever it begins with. The
    // password is kept off the arguments, where a process list would show it.
    P.start("7zz", {"l", "-slt", "--", Package});
    TListing L;
    if (!P.waitForStarted(10000))
        return L;
    // The newline completes the answer to the password prompt; closing the channel afterwards
    // gives 7zz an end of input should it ask for more, instead of a wait.
    P.write(Password.toUtf8() + '\n');
    P.closeWriteChannel();
    P.waitForFinished(60000);
    L.ExitCode = P.exitCode();
    bool Entries = false;
    for (const QString& Line : QString::fromUtf8(P.readAllStandardOutput()).split('\n'))
    {
        // Once the dashed line is met the flag stays set. The split matters because 7zz also
        // prints a "Path = " for the archive itself above that line: taken as an entry, it would
        // add a false name and make two equal packages in different folders compare unequal.
        Entries = Entries || Line.trimmed() == "----------";
        if (!Entries && Line.contains(" = "))
            L.Archive << Line.trimmed();
        // Only these fields go into Entries, which the rebuild test compares as a whole; whatever
        // else 7zz prints about an entry is dropped.
        if (Entries && (Line.startsWith("Path = ") || Line.startsWith("Size = ") || Line.startsWith("Modified = ")
                        || Line.startsWith("Created = ") || Line.startsWith("Accessed = ") || Line.startsWith("Attributes = ")))
            L.Entries << Line.trimmed();
    }
    return L;
}

QStringList EntryNames(const TListing& L)
{
    // filter() makes a new list, so stripping the prefix leaves the listing untouched. The names
    // keep the order the archive lists them in.
    QStringList Names = L.Entries.filter("Path = ");
    Names.replaceInStrings("Path = ", "");
    return Names;
}

// The words of a text as the spoken words are named.
QSet<QString> WordsOf(const QString& Text)
{
    // An apostrophe or hyphen counts only between letters. "Don't stop, well-known Tom!" gives
    // don_t, stop, well-known and tom: lower case, the apostrophe turned into an underscore, the
    // hyphen kept. A word that comes twice is held once.
    static const QRegularExpression Word("[A-Za-z]+(?:['-][A-Za-z]+)*");
    QSet<QString> Out;
    for (auto It = Word.globalMatch(Text); It.hasNext();)
        Out.insert(It.next().captured(0).toLower().replace('\'', '_'));
    return Out;
}

class SeedContent : public ::testing::Test
{
protected:
    // A fatal failure here keeps GoogleTest from running the test body. Without that, loops over
    // the empty arrays of a missing seed would pass having checked nothing.
    void SetUp() override
    {
        TAppPath::SetProgramFolder(BinDir());
        Seed = StudySeed(SeedDir());
        ASSERT_FALSE(Seed.isEmpty()) << "no study.json in " << SeedDir().toStdString();
        ASSERT_FALSE(PackagePassword().isEmpty());
    }
    QJsonObject Seed;
};

// Walks the books once, checking each package by itself and counting three traits on the way, so
// that the exact totals can be held after the loop.
TEST_F(SeedContent, EveryPackageOpensWithThePasswordOnlyAndIsNotSolid)
{
    const QJsonArray Books = Seed.value("books").toArray();
    ASSERT_GE(Books.size(), 5);
    int Word = 0, Outside = 0, WithoutCover = 0;
    for (const QJsonValue& V : Books)
    {
        const QJsonObject B = V.toObject();
        const QString Package = StoredFile(SeedDir(), B.value("packageKey").toString());
        SCOPED_TRACE(Package.toStdString());
        // Word packages have "word" in their file name, others never (the client tells them so).
        EXPECT_EQ(B.value("courseType").toString() == "W", QFileInfo(Package).fileName().contains("word"));
        // The comparison adds 1 or 0, so a book can count towards several tallies at once.
        Word += B.value("courseType").toString() == "W";
        Outside += B.value("kind").toString() == "outside";
        // Every book has a cover but one, whose tile shows the client's default picture.
        if (B.value("packagePic").toString().isEmpty())
            ++WithoutCover;
        else
            EXPECT_TRUE(QImage(StoredFile(SeedDir(), B.value("packagePic").toString())).width() > 0) << "a cover";
        // The largest id let through is 2147483647, the top of a signed 32-bit integer.
        // ToolRefusesWhatItCannotBuild holds the tool to the same bound.
        EXPECT_LT(B.value("id").toInteger(), Q_INT64_C(2147483648));

        const TListing Good = Listing(Package, PackagePassword());
        EXPECT_EQ(Good.ExitCode, 0);
        // "-" is how 7zz writes "no". In an archive that is not solid, one entry can be unpacked
        // without first decompressing those stored before it.
        EXPECT_TRUE(Good.Archive.contains("Solid = -")) << Good.Archive.join('\n').toStdString();
        EXPECT_TRUE(EntryNames(Good).contains("data.json"));
        // Listing reads only the headers, so a wrong password makes it fail only if these are
        // encrypted as well. With just the data encrypted, the names would still be listed.
        EXPECT_NE(Listing(Package, "not-the-password").ExitCode, 0) << "encrypted, headers too";
        // The same refusal through the client's own reader, which has to give no stream at all for
        // a wrong password.
        EXPECT_TRUE(OpenArchive(Package, "not-the-password")->ExtractFileToStream("data.json") == nullptr);
    }
    EXPECT_EQ(Word, 1);
    EXPECT_EQ(Outside, 2);
    EXPECT_EQ(WithoutCover, 1);
}

// Follows each text book from unit to lesson to part to sentence as the client's tree presents it,
// and sets what it finds against the archive's entries and the seed's sentence rows.
TEST_F(SeedContent, EveryLessonSentenceAndPictureOfTheTextBooksIsThere)
{
    // The rows indexed by id. Two rows with one id would collapse into one here, leaving the map
    // smaller than the number of sentences seen in the packages.
    QHash<qint64, QJsonObject> Sentences;
    for (const QJsonValue& V : Seed.value("sentences").toArray())
        Sentences.insert(V.toObject().value("id").toInteger(), V.toObject());
    // The whole values usedGif may take; note that "cartoon" stands without an extension.
    const QSet<QString> Gifs{"cartoon", "boy.gif", "girl.gif", "teacher.gif"};
    int Seen = 0, SixUnits = 0;
    // Holds the PNG bytes themselves, so equal pictures merge: twelve lessons of which two share a
    // picture would leave eleven members, and the comparison with Lessons fails.
    QSet<QByteArray> Pictures;
    int Lessons = 0;
    for (const QJsonValue& V : Seed.value("books").toArray())
    {
        const QJsonObject B = V.toObject();
        // Word books are read through another tree and have their own test below.
        if (B.value("courseType").toString() != "L")
            continue;
        const QString Package = StoredFile(SeedDir(), B.value("packageKey").toString());
        SCOPED_TRACE(Package.toStdString());
        TeduPack_Book Book;
        Book.funcDecodeResourceFile(Package);
        EXPECT_FALSE(Book.bWordStudy());
        EXPECT_EQ(Book.version(), B.value("version").toString());
        EXPECT_EQ(Book.lessonName(), B.value("title").toString());
        ASSERT_FALSE(Book.Pack_Units().empty());
        SixUnits += Book.Pack_Units().size() == 6;
        for (const auto& Unit : Book.Pack_Units())
        {
            ASSERT_GE(Unit->Pack_Lessons().size(), 1u);
            for (const auto& Lesson : Unit->Pack_Lessons())
            {
                // The lesson's picture is found as the client finds it: its name and ".png";
                // drawn at the size the study pages show it, one of its own for each lesson.
                const QByteArray Png = Entry(Package, Lesson->bigIcon() + ".png");
                // Bytes that are missing or do not decode as PNG give a null image of size 0 x 0,
                // so the size check covers presence and format too.
                const QImage Picture = QImage::fromData(Png, "PNG");
                EXPECT_EQ(Picture.size(), QSize(632, 242)) << Lesson->bigIcon().toStdString();
                Pictures.insert(Png);
                ++Lessons;
                // Fatal, because the loop below takes part 0 without looking further.
                ASSERT_EQ(Lesson->Pack_LessonParts().size(), 1u);
                for (const auto& Sentence : Lesson->Pack_LessonParts()[0]->Pack_Sentences())
                {
                    const QByteArray Mp3 = Entry(Package, Sentence->VoiceFile());
                    EXPECT_TRUE(IsMp3(Mp3)) << Sentence->VoiceFile().toStdString();
                    // The package states the size of each recording, and it must be the exact byte
                    // count of the entry.
                    EXPECT_EQ(Mp3.size(), Sentence->origiVoiceSize());
                    EXPECT_TRUE(Gifs.contains(Sentence->usedGif())) << Sentence->usedGif().toStdString();
                    EXPECT_FALSE(Sentence->translate().isEmpty());
                    // An id without a row looks up an empty object, whose content is an empty
                    // string, so a sentence unknown to the server fails here as well.
                    EXPECT_EQ(Sentences.value(Sentence->sentenceId()).value("content").toString(), Sentence->content())
                        << "the server's catalogue names the package's sentence";
                    ++Seen;
                }
            }
        }
    }
    // The lookup above goes from package to rows; the equal count catches the other direction, a
    // row whose sentence is in no package.
    EXPECT_EQ(Seen, Sentences.size());
    EXPECT_GE(SixUnits, 1) << "a book of six units: two unit pages";
    EXPECT_EQ(Pictures.size(), Lessons) << "no two lessons share a picture";
}

// Reads the word book the way the client does: the units from the book tree, then a word tree for
// each unit by its lesson id, then the words by index.
TEST_F(SeedContent, EveryWordOfTheWordBookHasItsRecordingExampleAndAPictureButOne)
{
    QJsonObject WordBook;
    // Keeps the last match. The package test holds the number of word books at one, so that is the
    // book meant.
    for (const QJsonValue& V : Seed.value("books").toArray())
        if (V.toObject().value("courseType").toString() == "W")
            WordBook = V.toObject();
    const QString Package = StoredFile(SeedDir(), WordBook.value("packageKey").toString());
    TeduPack_Book Book;
    Book.funcDecodeResourceFile(Package);
    EXPECT_TRUE(Book.bWordStudy());
    ASSERT_EQ(Book.Pack_Units().size(), 4u);
    int Words = 0;
    for (const auto& Unit : Book.Pack_Units())
    {
        const QJsonObject Tree = reachToWordUnit(Package, Unit->lessonId());
        // Fatal, since the index loop relies on it. Four units of eight words make 32, which the
        // last check compares with the seed's word rows.
        ASSERT_EQ(Tree.value("Count").toInt(), 8);
        for (int Index = 0; Index < 8; ++Index)
        {
            const QJsonObject Word = reachToWord(Tree, Index);
            SCOPED_TRACE(Word.value("content").toString().toStdString());
            EXPECT_FALSE(Word.value("phonetic").toString().isEmpty());
            EXPECT_FALSE(Word.value("translate").toString().isEmpty());
            // Case is ignored because the word may open the sentence, and a longer form is enough:
            // "apple" is found in "Apples are red."
            EXPECT_TRUE(Word.value("example1").toString().contains(Word.value("content").toString(), Qt::CaseInsensitive));
            // One word, "white", has no picture: the client shows its default one.
            if (Word.value("content").toString() == "white")
                EXPECT_TRUE(Word.value("picture").toString().isEmpty());
            else
                EXPECT_EQ(QImage::fromData(Entry(Package, WordPictureEntry(Tree, Word)), "PNG").size(), QSize(200, 200));
            // The entry names are derived from the tree and the word, so a name that leads nowhere
            // gives empty bytes and fails as no MP3.
            EXPECT_TRUE(IsMp3(Entry(Package, WordAudioEntry(Tree, Word))));
            EXPECT_TRUE(IsMp3(Entry(Package, WordExampleEntry(Tree, Word))));
            ++Words;
        }
    }
    EXPECT_EQ(Words, Seed.value("words").toArray().size());
}

// Starts from the rows instead of the packages: gathers the words that need a recording, then
// follows the file keys of materials, goods and results to the files.
TEST_F(SeedContent, TheSeedRowsNameFilesThatAreThere)
{
    // Every word of every text and of the word book is spoken on its own.
    QSet<QString> Spoken;
    for (const QJsonValue& V : Seed.value("sentences").toArray())
        Spoken += WordsOf(V.toObject().value("content").toString());
    for (const QJsonValue& V : Seed.value("words").toArray())
        Spoken += WordsOf(V.toObject().value("content").toString()) + WordsOf(V.toObject().value("example").toString());
    QSet<QString> Files;
    // Cuts off ".mp3", so "don_t.mp3" becomes "don_t", the form WordsOf produces.
    for (const QString& Name : QDir(SeedDir() + "/files/tts").entryList(QDir::Files))
        Files.insert(Name.chopped(4));
    // subtract() changes Spoken in place, so by the time the message is built it holds just the
    // words without a recording. Extra recordings are no failure.
    EXPECT_TRUE(Spoken.subtract(Files).isEmpty()) << QStringList(Spoken.values()).join(' ').toStdString();
    QFile Morning(SeedDir() + "/files/tts/morning.mp3");
    ASSERT_TRUE(Morning.open(QIODevice::ReadOnly));
    EXPECT_GT(Morning.size(), 1000);

    for (const QJsonValue& V : Seed.value("materials").toArray())
    {
        const QJsonObject M = V.toObject();
        QFile Voice(StoredFile(SeedDir(), M.value("origiVoice").toString()));
        ASSERT_TRUE(Voice.open(QIODevice::ReadOnly)) << Voice.fileName().toStdString();
        EXPECT_TRUE(IsMp3(Voice.readAll()));
        // The key must carry the uid of the row's own teacher: for a uid of 7 it begins with
        // "material/7/".
        EXPECT_TRUE(M.value("origiVoice").toString().startsWith(QString("material/%1/").arg(M.value("teacherUid").toInteger())));
        EXPECT_GT(QImage(StoredFile(SeedDir(), M.value("picture").toString())).width(), 0);
        // Its reading page's picture, at the size the page shows it.
        EXPECT_EQ(QImage(StoredFile(SeedDir(), M.value("contentPicture").toString())).size(), QSize(632, 242));
    }
    EXPECT_EQ(Seed.value("materials").toArray().size(), 2);
    for (const QJsonValue& V : Seed.value("goods").toArray())
        EXPECT_GT(QImage(StoredFile(SeedDir(), V.toObject().value("picture").toString())).width(), 0);
    EXPECT_EQ(Seed.value("goods").toArray().size(), 2);
    EXPECT_EQ(Seed.value("assignments").toArray().size(), 3) << "this week's lesson and word homework, and an expired one";
    // Three weeks of at least fifteen results each for two students, with 64-bit ids; some
    // of each student's lesson results were shared, their recordings stored under the
    // learner's own goodVoice/ folder.
    QHash<qint64, int> PerStudent, SharedPerStudent;
    for (const QJsonValue& V : Seed.value("results").toArray())
    {
        const QJsonObject R = V.toObject();
        const qint64 Uid = R.value("uid").toInteger();
        ++PerStudent[Uid];
        // The bound is 2^32, so an id cut down to 32 bits cannot pass. The id is text in the row;
        // text that is no number converts to 0 and fails too.
        EXPECT_GT(R.value("id").toString().toLongLong(), Q_INT64_C(4294967296));
        const QString Key = R.value("voiceKey").toString();
        // A result that was not shared still counts towards its student's total, but has no
        // recording to check.
        if (Key.isEmpty())
            continue;
        ++SharedPerStudent[Uid];
        EXPECT_TRUE(Key.startsWith(QString("goodVoice/%1/").arg(Uid))) << Key.toStdString();
        EXPECT_EQ(R.value("achiveType").toString(), "L");
        QFile Voice(StoredFile(SeedDir(), Key));
        ASSERT_TRUE(Voice.open(QIODevice::ReadOnly)) << Voice.fileName().toStdString();
        EXPECT_TRUE(IsMp3(Voice.readAll()));
    }
    EXPECT_EQ(PerStudent.size(), 2);
    for (const int Count : PerStudent)
        EXPECT_GE(Count, 15);
    // An entry appears in this map only when a shared result is met, so a size of two means that
    // both students shared at least one.
    EXPECT_EQ(SharedPerStudent.size(), 2);
}

// Runs the content tool into a temporary folder and compares the outcome with the seed folder in
// three steps: the rows, the list of stored files, then the contents file by file.
TEST(SeedContentBuild, TheSameSourcesGiveTheSameContents)
{
    QTemporaryDir Temp;
    QProcess Tool;
    // Merges standard error into the output, so the search for the password below covers both
    // streams.
    Tool.setProcessChannelMode(QProcess::MergedChannels);
    Tool.start(VOCENDO_CONTENT_TOOL, {"--module", "study", "--source", SEED_SOURCE_DIR "/study", "--output",
                                      Temp.filePath("study"), "--settings", BinDir() + "/config/Settings.ini"});
    // Also false when the tool could not be started, so the exit code is read only after a run
    // that ended.
    ASSERT_TRUE(Tool.waitForFinished(180000));
    const QString Output = QString::fromUtf8(Tool.readAll());
    ASSERT_EQ(Tool.exitCode(), 0) << Output.toStdString();
    EXPECT_FALSE(Output.contains(PackagePassword()));
    EXPECT_TRUE(Output.contains(QRegularExpression("study content built in [0-9.]+ s"))) << Output.toStdString();

    // The same rows, the same stored files; each package with the same entries in the same
    // order, times, sizes and attributes, and the same bytes in each (the archives' own
    // bytes differ: AES takes a fresh salt and IV).
    EXPECT_EQ(StudySeed(Temp.filePath("study")), StudySeed(SeedDir()));
    QStringList Built, Rebuilt;
    for (QDirIterator It(SeedDir() + "/files", QDir::Files, QDirIterator::Subdirectories); It.hasNext();)
        Built << QDir(SeedDir() + "/files").relativeFilePath(It.next());
    for (QDirIterator It(Temp.filePath("study/files"), QDir::Files, QDirIterator::Subdirectories); It.hasNext();)
        Rebuilt << QDir(Temp.filePath("study/files")).relativeFilePath(It.next());
    // A directory walk promises no order, so both lists are sorted before they are compared. The
    // paths were made relative to their own roots for the same reason.
    Built.sort();
    Rebuilt.sort();
    EXPECT_EQ(Rebuilt, Built);
    for (const QString& Key : Built)
    {
        if (Key.startsWith("package/"))
        {
            const TListing Before = Listing(StoredFile(SeedDir(), Key), PackagePassword());
            // Two builds can list equal times only if these are fixed and not taken from the
            // clock; this pins the fixed value itself.
            ASSERT_TRUE(Before.Entries.contains("Modified = 2024-09-01 00:00:00.0000000")) << Key.toStdString();
            EXPECT_EQ(Listing(StoredFile(Temp.filePath("study"), Key), PackagePassword()).Entries, Before.Entries)
                << Key.toStdString();
            // The names come from the seed's package and are read from both archives, which
            // compares the decrypted contents where the archives' own bytes cannot be compared.
            for (const QString& Name : EntryNames(Before))
                EXPECT_EQ(Entry(StoredFile(Temp.filePath("study"), Key), Name), Entry(StoredFile(SeedDir(), Key), Name))
                    << Key.toStdString() << " " << Name.toStdString();
            continue;
        }
        // Whatever is not a package, recordings and pictures included, must match byte for byte.
        QFile A(StoredFile(SeedDir(), Key)), B(StoredFile(Temp.filePath("study"), Key));
        ASSERT_TRUE(A.open(QIODevice::ReadOnly) && B.open(QIODevice::ReadOnly));
        EXPECT_EQ(A.readAll(), B.readAll()) << Key.toStdString();
    }
}

// Runs the tool on one bad input after another. A refusal means a non-zero exit code and a message
// of the tool's own, and the shared output folder must end up without rows.
TEST(SeedContentBuild, ToolRefusesWhatItCannotBuild)
{
    QTemporaryDir Temp;
    const QString Settings = BinDir() + "/config/Settings.ini";
    // A source folder with the demo's cast and one book written here.
    auto Source = [&Temp](const QString& Name, const QByteArray& Book) {
        const QString Root = Temp.filePath(Name);
        QDir().mkpath(Root + "/books");
        QDir().mkpath(Root + "/school");
        QFile::copy(SEED_SOURCE_DIR "/study/school/cast.json", Root + "/school/cast.json");
        // The folder's name picks the book's file name: "word" gives a-word-book.json, which the
        // first written case sets against a courseType of "L". The other names give a-book.json.
        QFile F(Root + "/books/" + (Name.contains("word") ? "a-word-book.json" : "a-book.json"));
        F.open(QIODevice::WriteOnly);
        F.write(Book);
        // F closes as the lambda returns, so the book is fully written before the tool gets to
        // read it.
        return Root;
    };
    // A role, a sentence and its translation, shared by the cases whose fault lies somewhere other
    // than in the line.
    const QByteArray Line = R"(["Tom", "Hello there.", "你好。"])";
    struct TCase
    {
        const char* Why;
        QStringList Arguments;
    };
    auto Args = [&](const QString& From) {
        return QStringList{"--module", "study", "--source", From, "--output", Temp.filePath("out"), "--settings", Settings};
    };
    // The Source calls run while this array is initialised, so their folders stand before the
    // first tool starts. "none" and "none.ini" are never created, which is what makes those two
    // cases. In the last one, 3000000000 lies above 2147483648.
    const TCase Cases[] = {
        {"an unknown module", {"--module", "nowhere", "--source", SEED_SOURCE_DIR "/study", "--output", Temp.filePath("out"), "--settings", Settings}},
        {"no sources", Args(Temp.filePath("none"))},
        {"settings without a password", {"--module", "study", "--source", SEED_SOURCE_DIR "/study", "--output", Temp.filePath("out"), "--settings", Temp.filePath("none.ini")}},
        {"a text book named as a word book",
         Args(Source("word", R"({"id": 9, "title": "T", "courseType": "L", "kind": "textbook", "version": "1", "colour": "#336699",
                "units": [{"id": 90, "lessons": [{"id": 901, "lines": [)" + Line + "]}]}]}"))},
        {"an id used twice",
         Args(Source("twice", R"({"id": 9, "title": "T", "courseType": "L", "kind": "textbook", "version": "1", "colour": "#336699",
                "units": [{"id": 90, "lessons": [{"id": 901, "lines": [)" + Line + R"(]}, {"id": 901, "lines": [)" + Line + "]}]}]}"))},
        {"a role not in the cast",
         Args(Source("role", R"({"id": 9, "title": "T", "courseType": "L", "kind": "textbook", "version": "1", "colour": "#336699",
                "units": [{"id": 90, "lessons": [{"id": 901, "lines": [["Nobody", "Hello.", "你好"]]}]}]})"))},
        {"an id beyond 2^31",
         Args(Source("big", R"({"id": 3000000000, "title": "T", "courseType": "L", "kind": "textbook", "version": "1", "colour": "#336699",
                "units": [{"id": 90, "lessons": [{"id": 901, "lines": [)" + Line + "]}]}]}"))},
    };
    for (const TCase& Case : Cases)
    {
        QProcess Tool;
        Tool.start(VOCENDO_CONTENT_TOOL, Case.Arguments);
        ASSERT_TRUE(Tool.waitForFinished(60000)) << Case.Why;
        EXPECT_NE(Tool.exitCode(), 0) << Case.Why;
        // The tool's own prefix tells a reported refusal from a crash, which could also end with a
        // non-zero code. The channels stay separate here, so the message has to come on standard
        // error.
        EXPECT_TRUE(Tool.readAllStandardError().contains("vocendo-content: ")) << Case.Why;
    }
    // All cases with a writable output name the same folder, so one look after the loop shows that
    // none of them left a study.json behind.
    EXPECT_FALSE(QFileInfo::exists(Temp.filePath("out/study.json")));
}
}
