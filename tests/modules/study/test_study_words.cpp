// The unfinished words of word homework, the word tree of a word package, the entry
// names of a word's media and the word progress request.

#include "StudyKit.h"

#include "IniFile.h"
#include "JclArchive.h"
#include "StudyUnit.h"
#include "StudyWordTree.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Tests put several entries with the same Assignment into one list, because the functions under
// test have to combine them.
TNoFinishWordList Entry(qint64 Assignment, const QList<qint64>& Words)
{
    TNoFinishWordList entry;
    entry.Setassignmentid(Assignment);
    entry.SetunFinishWords(Words);
    return entry;
}

// A unit of the word tree with words whose ids are Ids, and "Count" as given.
QJsonObject Unit(const QList<qint64>& Ids, int Count)
{
    // Each word carries only its id. Count is independent of the number of Ids, so a test can make
    // it larger than the word array.
    QJsonArray words;
    for (qint64 id : Ids)
        words.append(QJsonObject{{QStringLiteral("wordsId"), id}});
    return QJsonObject{{QStringLiteral("Count"), Count}, {QStringLiteral("wordes"), words}};
}

// Reads Key from each word in unit order. A missing or non-numeric value comes out as -1, so a
// word that was never marked cannot pass for one marked 0.
QList<int> Marks(const QJsonObject& Unit, const char* Key)
{
    QList<int> out;
    for (const QJsonValue& word : Unit.value(QStringLiteral("wordes")).toArray())
        out << word.toObject().value(QLatin1String(Key)).toInt(-1);
    return out;
}

// All four ids lie above the 32-bit range (4294967295), so code that narrowed them to int would
// not keep their values.
constexpr qint64 A = Q_INT64_C(7000000001), B = Q_INT64_C(7000000002), C = Q_INT64_C(7000000003),
                 D = Q_INT64_C(7000000004);

} // namespace

TEST(StudyHomeworkWords, MarksTheUnfinishedWordsInUnitOrder)
{
    // Words A B C D, of which B and D are unfinished.
    const TNoFinishWordLists lists{Entry(9, {B, D})};
    QJsonObject unit = Unit({A, B, C, D}, 4);
    // The return value is the zero-based position of the first unfinished word: B stands at 1.
    EXPECT_EQ(SignUnFinishedWord(&unit, &lists, 9, true), 1);
    EXPECT_EQ(Marks(unit, "isUnFinished"), (QList<int>{0, 1, 0, 1}));
    // The order id is a running count of unfinished words up to and including this one. C is
    // finished and repeats B's 1, then D raises it to 2.
    EXPECT_EQ(Marks(unit, "UnFinishedOrderId"), (QList<int>{0, 1, 1, 2}));
    EXPECT_EQ(unit.value(QStringLiteral("UnFinishedCount")).toInt(), 2);

    // Unmarked: every word 0, the count 0, no first word.
    EXPECT_EQ(SignUnFinishedWord(&unit, &lists, 9, false), -1);
    // Unmarking writes zeros instead of removing the keys; a removed key would show here as -1.
    EXPECT_EQ(Marks(unit, "isUnFinished"), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(Marks(unit, "UnFinishedOrderId"), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(unit.value(QStringLiteral("UnFinishedCount")).toInt(), 0);
}

TEST(StudyHomeworkWords, EdgesOfTheMarking)
{
    // The two entries of homework 9 overlap in C and together give A and C. B belongs to homework
    // 5 and must stay unmarked.
    const TNoFinishWordLists lists{Entry(9, {C}), Entry(9, {A, C}), Entry(5, {B})};
    // "Count" larger than the words: the missing places are skipped.
    QJsonObject unit = Unit({A, B, C}, 6);
    // 0 is a real position here, the first word, which is why "no unfinished word" is reported as
    // -1.
    EXPECT_EQ(SignUnFinishedWord(&unit, &lists, 9, true), 0);
    EXPECT_EQ(Marks(unit, "isUnFinished"), (QList<int>{1, 0, 1}));
    EXPECT_EQ(Marks(unit, "UnFinishedOrderId"), (QList<int>{1, 1, 2})) << "a word in two entries counts once";
    EXPECT_EQ(unit.value(QStringLiteral("UnFinishedCount")).toInt(), 2);

    // Nothing is touched without a unit, without lists, for id 0 or an assignment not listed.
    QJsonObject untouched = Unit({A, B}, 2);
    // Comparing the whole object also catches keys that were added with the value 0, which a check
    // of the marks' values could overlook.
    const QJsonObject before = untouched;
    EXPECT_EQ(SignUnFinishedWord(nullptr, &lists, 9, true), -1);
    EXPECT_EQ(SignUnFinishedWord(&untouched, nullptr, 9, true), -1);
    EXPECT_EQ(SignUnFinishedWord(&untouched, &lists, 0, true), -1);
    EXPECT_EQ(SignUnFinishedWord(&untouched, &lists, 77, true), -1);
    EXPECT_EQ(untouched, before);
}

TEST(StudyHomeworkWords, CopiesChecksAndRemovesUnfinishedWords)
{
    // The entry with id 0 sits between the two of homework 9, so lists[0] and lists[2] belong to
    // that homework and lists[1] does not.
    TNoFinishWordLists lists{Entry(9, {A, B}), Entry(0, {C}), Entry(9, {B, D})};
    // A run's own copy: every entry of the homework, in list order.
    const TNoFinishWordList copy = GetNoFinishWordList(&lists, 9);
    EXPECT_EQ(copy.Getassignmentid(), 9);
    // The entries are joined without removing duplicates, so B appears twice.
    EXPECT_EQ(copy.GetunFinishWords(), (QList<qint64>{A, B, B, D}));
    EXPECT_TRUE(GetNoFinishWordList(&lists, 0).GetunFinishWords().isEmpty()) << "id 0 gives nothing, even listed";
    EXPECT_TRUE(GetNoFinishWordList(nullptr, 9).GetunFinishWords().isEmpty());

    // A word counts as finished unless an entry of the homework lists it.
    EXPECT_FALSE(isWordFinish(&lists, D, 9));
    // C is listed, but only under id 0, so for homework 9 it counts as finished.
    EXPECT_TRUE(isWordFinish(&lists, C, 9));
    EXPECT_TRUE(isWordFinish(&lists, A, 0));
    EXPECT_TRUE(isWordFinish(nullptr, A, 9));
    const TNoFinishWordLists empty{Entry(9, {})};
    EXPECT_TRUE(isWordFinish(&empty, A, 9));

    // Removed from the first entry that lists it, once.
    DeleteFinishWord(&lists, B, 9);
    EXPECT_EQ(lists[0].GetunFinishWords(), (QList<qint64>{A}));
    EXPECT_EQ(lists[2].GetunFinishWords(), (QList<qint64>{B, D}));
    // The third entry still lists B. A word named in two entries needs two removals before it
    // counts as finished.
    EXPECT_FALSE(isWordFinish(&lists, B, 9));
    DeleteFinishWord(&lists, B, 9);
    EXPECT_TRUE(isWordFinish(&lists, B, 9));
    DeleteFinishWord(&lists, C, 0);
    // Id 0 is ignored by the removal too, although an entry with that id lists C.
    EXPECT_EQ(lists[1].GetunFinishWords(), (QList<qint64>{C}));
}

TEST(StudyHomeworkWords, TheFrameWorksOnItsOwnListWhichMayBeAbsent)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame();
    QJsonObject unit = Unit({A, B}, 2);
    EXPECT_EQ(frame->SignUnFinishedWord(&unit, 9, true), -1) << "no homework reply yet";
    // With no list at all, a word counts as finished, just as with a null list in the free
    // function.
    EXPECT_TRUE(frame->isWordFinish(A, 9));
    frame->State().NoFinishWordList = TNoFinishWordLists{Entry(9, {B})};
    // The frame's methods take no list argument and work on the one in its State, so assigning it
    // there is enough for the calls below.
    EXPECT_EQ(frame->SignUnFinishedWord(&unit, 9, true), 1);
    frame->DeleteFinishWord(B, 9);
    EXPECT_TRUE(frame->isWordFinish(B, 9));
    EXPECT_TRUE(frame->GetNoFinishWordList(9).GetunFinishWords().isEmpty());
}

// ---- the word tree -----------------------------------------------------------------------

TEST(StudyWordTree, EntryNamesOfAWordsMedia)
{
    // The unit and the word have different lessonId values on purpose: the folder in the entry
    // names is the unit's orderId followed by the word's lessonId, 12 and not 40.
    const QJsonObject unit{{QStringLiteral("orderId"), 3}, {QStringLiteral("lessonId"), 40}};
    const QJsonObject word{{QStringLiteral("lessonId"), 12},
                           {QStringLiteral("content"), QStringLiteral("  kilometre ")},
                           {QStringLiteral("picture"), QStringLiteral("km.png")},
                           {QStringLiteral("example1"), QStringLiteral("Is it 3.5 km? Yes: it is. ")}};
    EXPECT_EQ(WordPictureEntry(unit, word), QStringLiteral("3\\12\\km.png"));
    EXPECT_EQ(WordAudioEntry(unit, word), QStringLiteral("3\\12\\kilometre.mp3"));
    // In the example's file name "." and ":" become "_", "?" becomes "-", and the trailing space
    // is trimmed before ".mp3" is added.
    EXPECT_EQ(WordExampleEntry(unit, word), QStringLiteral("3\\12\\Is it 3_5 km- Yes_ it is_.mp3"));
    EXPECT_EQ(WordUnitFolder(unit), QStringLiteral("3\\"));
    // Double quotes are dropped, not replaced, while the full stop still turns into "_".
    EXPECT_EQ(CleanWordExample(QStringLiteral("He said \"Hi.\"")), QStringLiteral("He said Hi_"));

    EXPECT_EQ(WordPhoneticText(QStringLiteral("/ˈhæpi/")), QStringLiteral("[ ˈhæpi ]"));
    // Qt controls with mnemonics read a single "&" as a shortcut mark and show "&&" as one "&".
    EXPECT_EQ(WordTranslateText(QStringLiteral("adj. 快乐的&幸福的")), QStringLiteral("adj. 快乐的&&幸福的"));
}

TEST(StudyWordTree, WordsByPosition)
{
    const QJsonObject unit = Unit({A, B}, 2);
    // The position is zero-based: 1 gives the second word, and a position outside the array gives
    // an empty object.
    EXPECT_EQ(reachToWord(unit, 1).value(QStringLiteral("wordsId")).toInteger(), B);
    EXPECT_TRUE(reachToWord(unit, 2).isEmpty()) << "the number of words is past the end";
    EXPECT_TRUE(reachToWord(unit, -1).isEmpty());
    EXPECT_TRUE(reachToWord(QJsonObject(), 0).isEmpty());
}

TEST(StudyWordTree, FindsAUnitInAPackageByItsFull64BitId)
{
    TStudyKit kit;
    // reachToWordUnit takes only a path and an id, so the password the package is written with
    // below is put into the settings beforehand.
    TIniFile settings(kit.Path(QStringLiteral("config/Settings.ini")));
    settings.WriteString(QStringLiteral("Archives"), QStringLiteral("PackagePassword"), QStringLiteral("pkg-test-7"));
    ASSERT_TRUE(settings.UpdateFile());

    // Two units whose ids differ only above 32 bits.
    const qint64 low = Q_INT64_C(21), high = Q_INT64_C(4294967317); // 2^32 + 21
    // The larger id comes first on purpose. Cut to 32 bits it would also be 21, and a search for
    // the small id would then stop at the wrong unit, with orderId 2.
    const QJsonObject tree{{QStringLiteral("Units"),
                            QJsonArray{QJsonObject{{QStringLiteral("lessonId"), high}, {QStringLiteral("orderId"), 2}},
                                       QJsonObject{{QStringLiteral("lessonId"), low}, {QStringLiteral("orderId"), 1}}}}};
    const QString package = kit.Path(QStringLiteral("Data/words-book.7z"));
    {
        // The inner block ends the writer's scope before the lookups open the same package.
        const IArchivePtr writer = OpenArchive(package, QStringLiteral("pkg-test-7"));
        QBuffer data;
        data.setData(QJsonDocument(tree).toJson());
        data.open(QIODevice::ReadOnly);
        ASSERT_TRUE(writer->AddFileStream(QStringLiteral("data.json"), &data, false));
        ASSERT_TRUE(writer->UpdateArchive());
    }
    EXPECT_EQ(reachToWordUnit(package, low).value(QStringLiteral("orderId")).toInt(), 1);
    EXPECT_EQ(reachToWordUnit(package, high).value(QStringLiteral("orderId")).toInt(), 2);
    EXPECT_TRUE(reachToWordUnit(package, 99).isEmpty());

    // A missing package gives the same empty object as an unknown id, so the test also looks for
    // the error line in the log.
    EXPECT_TRUE(reachToWordUnit(kit.Path(QStringLiteral("Data/none.7z")), low).isEmpty());
    bool logged = false;
    for (const QString& line : kit.LogLines())
        logged |= line.contains(QStringLiteral("error:reachToWordUnit"));
    EXPECT_TRUE(logged);
}

TEST(StudyWordTree, AsksForTheWordProgressOfABook)
{
    TStudyKit kit;
    auto frame = kit.MakeFrame();
    // Drops whatever was sent while the frame was being made, so that the checks see only the
    // query's own message.
    kit.Sent->Clear();
    frame->QueryWordFinish(Q_INT64_C(6000000009));
    // Has to stop the test on failure, since first() below must not be called on an empty list.
    ASSERT_EQ(kit.Sent->Count(2127), 1);
    const QJsonObject request = kit.Sent->Json(2127).first();
    const QStringList keys = request.keys();
    // Compared as sets, so key order does not matter but a missing or additional key fails.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{QStringLiteral("apiCode"), QStringLiteral("uid"), QStringLiteral("userId"),
                             QStringLiteral("bookId")}));
    EXPECT_EQ(request.value(QStringLiteral("uid")).toInteger(), TStudyKit::Uid);
    EXPECT_EQ(request.value(QStringLiteral("userId")).toInteger(), TStudyKit::Uid);
    // The book id is above 32 bits and is read with toInteger, since toInt would fall back to 0
    // for it.
    EXPECT_EQ(request.value(QStringLiteral("bookId")).toInteger(), Q_INT64_C(6000000009));
}
