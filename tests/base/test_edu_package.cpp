// The lesson package tree read from a real password-protected package.

#include "AppPath.h"
#include "EduPackage.h"
#include "JclArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Packs small JSON books into password-protected archives under a temporary program folder and
// checks the tree that TeduPack_Book decodes from them. The fixture first points the process-wide
// program folder at a directory and writes the package password into its settings, because the
// decoder is given a file path and no password. MakePackage then writes an archive, a book decodes
// it, and the sentences of that book build their audio names and save their audio. The settings
// have to be in place before a package is decoded.
const char* const PackagePw = "package-pw";

// The counts disagree with the arrays in places, which lets the tests tell which of the two
// decides: part 31 has SentenceCount 0 but one sentence, and part 32 has SentenceCount 5 but one
// sentence. The sizes 5000000000 and 6000000000 do not fit in 32 bits.
const char* const DataJson = R"({
  "UnitCount": 2, "description": "A book", "lessonName": "English 1", "version": "3",
  "Units": [
    {"lessonId": 10, "lessonName": "Unit 1", "LessonCount": 2, "PackSize": 5, "PackType": "u",
     "Lessons": [
       {"lessonId": 20, "lessonName": "Lesson A", "courseCode": "a.png", "PartCount": 3,
        "PartTotalSize": 5000000000,
        "Parts": [
          {"lessonPartId": 30, "title": "P1", "SentenceCount": 2, "PackSize": 6000000000,
           "Sentences": [
             {"sentenceId": 1, "content": " \"Is it a cat?\" ", "usedGif": "boy", "orderId": 1},
             {"sentenceId": 2, "content": "Mr. Li: hi.", "lessonRoleName": "Li"}]},
          {"lessonPartId": 31, "title": "empty", "SentenceCount": 0,
           "Sentences": [{"sentenceId": 9, "content": "never read"}]},
          {"lessonPartId": 32, "title": "P3", "SentenceCount": 5,
           "Sentences": [{"sentenceId": 3, "content": "Good morning!"}]}]},
       {"lessonId": 21, "lessonName": "Lesson B", "PartCount": 0,
        "Parts": [{"lessonPartId": 40, "SentenceCount": 1, "Sentences": [{"content": "x"}]}]}]},
    {"lessonId": 11, "lessonName": "Unit 2", "LessonCount": 0,
     "Lessons": [{"lessonId": 50, "PartCount": 1}]}]
})";

class EduPackageTest : public ::testing::Test
{
protected:
    void SetUp() override { UseProgramFolder(Dir.path()); }
    // The program folder is static and outlives the fixture, while Dir deletes its directory when
    // the fixture is destroyed. Without the reset, later tests would be left with a path that is
    // gone.
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }

    // A test may call this again to move to another folder; Folder then follows, so MakePackage
    // writes beside the new settings.
    void UseProgramFolder(const QString& folder)
    {
        Folder = folder;
        TAppPath::SetProgramFolder(folder);
        QDir().mkpath(folder + "/config");
        QFile f(folder + "/config/Settings.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Archives]\nPackagePassword=") + PackagePw + "\n");
    }
    // A package under data/ with the given entries.
    QString MakePackage(const QString& name, const QMap<QString, QByteArray>& entries,
                        const QString& password = PackagePw)
    {
        // The name may hold a subfolder, as in "books/WordBook_7.7z", so the parent of the whole
        // path is created and not just data/.
        const QString file = Folder + "/data/" + name;
        QDir().mkpath(QFileInfo(file).absolutePath());
        auto archive = OpenArchive(file, password);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            QBuffer b;
            b.setData(it.value());
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
            // returning QString does not allow.
            EXPECT_TRUE(archive->AddFileStream(it.key(), &b, false));
        }
        EXPECT_TRUE(archive->UpdateArchive());
        return file;
    }
    QTemporaryDir Dir;
    QString Folder;
};

TEST_F(EduPackageTest, BuildsTheTreeByItsRules)
{
    const QString file = MakePackage("english1.7z", {{"data.json", DataJson}});
    TeduPack_Book book;
    book.funcDecodeResourceFile(file);
    EXPECT_EQ(book.sFileFullDir(), file);
    EXPECT_FALSE(book.bWordStudy());
    EXPECT_EQ(book.lessonName(), "English 1");
    EXPECT_EQ(book.Description(), "A book");
    EXPECT_EQ(book.version(), "3");
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(book.Pack_Units().size(), 2u);

    const TeduPack_Unit& unit = *book.Pack_Units()[0];
    EXPECT_EQ(unit.lessonId(), 10);
    ASSERT_EQ(unit.Pack_Lessons().size(), 2u);
    const TeduPack_Lesson& a = *unit.Pack_Lessons()[0];
    // The unit id 10, the lesson id 20 and the courseCode "a.png", joined with backslashes.
    EXPECT_EQ(a.bigIcon(), "10\\20\\a.png");
    EXPECT_EQ(a.PartTotalSize(), 5000000000LL);
    // Parts with 2, 0 and 5 sentences: the empty one is dropped and not counted.
    EXPECT_EQ(a.PartCount(), 2);
    ASSERT_EQ(a.Pack_LessonParts().size(), 2u);
    EXPECT_EQ(a.Pack_LessonParts()[0]->PackSize(), 6000000000LL);
    // Part 32 was third in the JSON; with part 31 dropped it moves up to index 1.
    EXPECT_EQ(a.Pack_LessonParts()[1]->lessonPartId(), 32);

    const auto& sentences = a.Pack_LessonParts()[0]->Pack_Sentences();
    ASSERT_EQ(sentences.size(), 2u);
    // The ids of unit, lesson and part, then the cleaned content: the outer blanks and the quotes
    // go, and "?" becomes "-".
    EXPECT_EQ(sentences[0]->VoiceFile(), "10\\20\\30\\Is it a cat-.mp3");
    EXPECT_EQ(sentences[1]->VoiceFile(), "10\\20\\30\\Mr_ Li_ hi_.mp3");
    EXPECT_EQ(sentences[0]->usedGif(), "boy");
    EXPECT_EQ(sentences[1]->lessonRoleName(), "Li");
    EXPECT_EQ(sentences[0]->PackFile(), file);

    // "PartCount" 0 keeps 0 and no parts even though "Parts" has some.
    const TeduPack_Lesson& b = *unit.Pack_Lessons()[1];
    EXPECT_EQ(b.PartCount(), 0);
    EXPECT_TRUE(b.Pack_LessonParts().empty());
    // "LessonCount" 0: the unit stays, without lessons.
    EXPECT_EQ(book.Pack_Units()[1]->lessonName(), "Unit 2");
    // The JSON does list lesson 50 here, but the count of 0 wins over the array.
    EXPECT_TRUE(book.Pack_Units()[1]->Pack_Lessons().empty());
}

TEST_F(EduPackageTest, CleanContentTable)
{
    // The ASCII "?" turns into "-", "." and ":" into "_", while inner blanks stay. The full-width
    // question mark of the last case is left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"What's this?", "What's this-"}, {" \"Hi.\" ", "Hi_"}, {"Time: 3.30", "Time_ 3_30"}, {"", ""},
        {"你好？", "你好？"},
    };
    for (const auto& [content, clean] : cases)
        EXPECT_EQ(TeduPack_Sentence::CleanContent(QString::fromUtf8(content)), QString::fromUtf8(clean)) << content;
}

TEST_F(EduPackageTest, UnreadablePackagesGiveAnEmptyBook)
{
    // A UTF-8 byte order mark before the JSON does not hinder reading, so this package is checked
    // apart from the failing ones.
    const QString bom = MakePackage("bom.7z", {{"data.json", QByteArray("\xEF\xBB\xBF") + DataJson}});
    const QStringList empty = {
        MakePackage("upper.7z", {{"DATA.JSON", DataJson}}),   // the name is exact
        MakePackage("broken.7z", {{"data.json", "{\"UnitCount\": 1, "}}),
        MakePackage("other.7z", {{"data.json", DataJson}}, "other password"),
        Folder + "/data/missing.7z",
    };
    for (const QString& file : empty) {
        TeduPack_Book book;
        book.funcDecodeResourceFile(file);
        EXPECT_TRUE(book.Pack_Units().empty()) << file.toStdString();
        // The book itself shows a failure just as an empty tree; this call reports it as nullopt.
        EXPECT_EQ(book.getJBookFromFile(file), std::nullopt);
    }
    TeduPack_Book book;
    book.funcDecodeResourceFile(bom);
    EXPECT_EQ(book.Pack_Units().size(), 2u);
}

TEST_F(EduPackageTest, SentenceAudioIsSavedByItsExactEntryName)
{
    // The entries use slashes while VoiceFile gives backslashes, so the lookup has to match across
    // separators but not across letter case.
    const QString file = MakePackage("english1.7z", {{"data.json", DataJson},
                                                     {"10/20/30/Is it a cat-.mp3", "cat audio"},
                                                     {"10/20/30/mr_ li_ hi_.mp3", "wrong case"}});
    TeduPack_Book book;
    book.funcDecodeResourceFile(file);
    const auto& sentences = book.Pack_Units()[0]->Pack_Lessons()[0]->Pack_LessonParts()[0]->Pack_Sentences();
    const QString temp = Folder + "/tmp/temp.mp3";
    ASSERT_TRUE(sentences[0]->SaveToFile());
    QFile f(temp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "cat audio");
    // Closed so that the same QFile can be opened again below; opening an open file fails.
    f.close();
    EXPECT_FALSE(sentences[1]->SaveToFile()); // only a different case exists
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "cat audio"); // the previous file stays

    // A sentence that was never decoded belongs to no package, and saving it has to fail quietly.
    TeduPack_Sentence none;
    EXPECT_FALSE(none.SaveToFile());
}

TEST_F(EduPackageTest, WordBookByThePackageNameNotTheInstallFolder)
{
    // The install path itself contains "Words". A check on the full path would take the plain text
    // package for a word book.
    UseProgramFolder(Dir.path() + "/MyWordsInstall");
    const QString text = MakePackage("english1.7z", {{"data.json", DataJson}});
    const QString words = MakePackage("books/WordBook_7.7z", {{"data.json", DataJson}});
    TeduPack_Book a, b;
    a.funcDecodeResourceFile(text);
    b.funcDecodeResourceFile(words);
    EXPECT_FALSE(a.bWordStudy());
    EXPECT_TRUE(b.bWordStudy());
    EXPECT_TRUE(TeduPack_Book::IsWordPackage("/elsewhere/word.7z"));
    EXPECT_FALSE(TeduPack_Book::IsWordPackage("/wordy/place/text.7z"));
}

} // namespace
