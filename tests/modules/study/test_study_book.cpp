// The book page: its arithmetic and the homework lookups headless (progress with halves
// to even, paging, the lesson rows' places, the unfinished summaries, the homework of a
// unit and of a lesson), then the page itself on a frame offscreen with a real package
// (the header, the unit pages, the homework flags, a homework that opens its unit and
// lesson by itself, the lesson rows and the mode popup, a word book's tiles).

#include "StudyKit.h"

#include "LessonFrame.h"
#include "LoginInfo.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "StudyAssignments.h"
#include "StudyBook.h"
#include "StudyHomeFixtures.h"
#include "StudyProtocol.h"
#include "StudyShapes.h"
#include "StudyUnit.h"
#include "TestWait.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

// Text that is malformed, or whose top level is an array, gives an empty object here instead of an
// error, so a typo in a fixture shows up as "no items" further on and not as a parse failure.
QJsonObject Parsed(const char* Text)
{
    return QJsonDocument::fromJson(QByteArray(Text)).object();
}

// Builds one homework line directly through its setters, bypassing the reply decoder. In the
// lookups below a Finished of 0 counts as unfinished and 1 as finished. Words is the "done/total"
// text, such as "3/8".
TeduAssignDetail Detail(qint64 Assignment, qint64 Unit, qint64 Lesson, int Finished, const QString& Words = QString())
{
    TeduAssignDetail d;
    d.Setassignmentid(Assignment);
    d.Setunitid(Unit);
    d.Setlessonid(Lesson);
    d.Setfinishcount(Finished);
    d.Setfinishwords(Words);
    return d;
}

// The homework a jump was opened with. Its details use the spelling "unitId" and "lessonId",
// unlike the lower-case keys of the homework reply in HomeworkDetail. The two come from different
// messages, so their fixtures can't be swapped.
TeduLastAssignMent Opened(const QList<QPair<qint64, qint64>>& UnitsAndLessons)
{
    QJsonArray details;
    for (const auto& [unit, lesson] : UnitsAndLessons)
        details.append(QJsonObject{{"unitId", unit}, {"lessonId", lesson}});
    TeduLastAssignMent a;
    a.SetJson(JsonText(QJsonObject{{"assignmentId", 701}, {"assignType", "L"}, {"assignDetails", details}}));
    return a;
}

// A book open on a frame offscreen, its homework and progress given as the server would.
struct TBookPage
{
    // Kit stands before Frame because members are destroyed in reverse order: the frame, which is
    // made from the kit, goes first while the kit's fakes still exist.
    TStudyKit Kit;
    std::unique_ptr<TStudyFrame> Frame;

    // Sets up everything the page needs before it is switched to. The password and user type are
    // given to the kit before the frame is made, and the package is opened before the tile names
    // its book. The checks are EXPECT because the ASSERT macros return from the function, which a
    // constructor does not permit.
    TBookPage(int Units, int Lessons, bool Word = false, int UserType = 1, qint64 Book = 1201)
    {
        Kit.UsePackagePassword();
        Kit.Login->SetUserType(UserType);
        Frame = Kit.MakeFrame(false);
        const QString file = Kit.Path(Word ? "Data/vocendo-word-book-8.7z" : "Data/vocendo-english-8a.7z");
        EXPECT_TRUE(Kit.WritePackage(file, TStudyKit::BookTree(Units, Lessons, "1.0.0", Book)));
        EXPECT_TRUE(Frame->Core().Packages().OpenPackage(file));
        TStudyTileInfo tile;
        // The tile's LessonID carries the book's id, the same number the package tree was built
        // with. Unit ids follow from it: book 1201 has units 12011, 12012 and so on, and unit
        // 12011 has lessons 120111, 120112.
        tile.LessonID = Book;
        tile.lessonName = Word ? QStringLiteral("Vocendo 单词 八年级") : QStringLiteral("Vocendo 英语 八年级上册");
        // This letter decides the branch in Open: "W" expects the word-book requests, "U" those of
        // a book with lessons.
        tile.courseType = Word ? "W" : "U";
        tile.LocalIcon = "default";
        Frame->State().curSelectBook = tile;
        Frame->State().curSelectBookType = "mycourse";
    }
    TStudyState& State() { return Frame->State(); }
    // The list is a copy of the panels on the current page. Fetch it again after a page turn,
    // since an earlier copy still describes the former page.
    QList<TLessonDisplayFrame*> Tiles() const { return Frame->LessonDisplays(); }
    template <class T = QWidget>
    T* Find(const char* Name) const
    {
        // The search goes through the whole widget tree and needs both the object name and the
        // type to match. A miss gives null, which Text dereferences without a check, so a renamed
        // label stops the test program there.
        return Frame->findChild<T*>(QLatin1String(Name));
    }
    QString Text(const char* Name) const { return Find<QLabel>(Name)->text(); }

    // The book page opens: homework (1146), lessons (2030), progress (2130 or 2128).
    void Open(const QJsonArray& Details, const QJsonArray& Progress, const QJsonArray& Words = {})
    {
        // Taken from the selected tile and not from a parameter, so the replies below match the
        // kind of book the constructor set up.
        const bool word = State().curSelectBook->courseType == "W";
        // Switching to the page sends the homework request 1145. From here on the exchange is a
        // chain: the homework reply brings the lesson request 2029, and the lesson reply brings
        // the progress request, so the replies must be given in this order.
        Frame->SetPageIndex(TStudyFrame::PageBook);
        // A failed ASSERT here leaves Open alone; the calling test goes on with a page that is
        // half loaded, and its later failures then follow from this one.
        ASSERT_EQ(Kit.Sent->Json(1145).last().value("assignType").toString(), word ? "W" : "L");
        Frame->GetMsg(JsonText(QJsonObject{{"apiCode", 1146}, {"errorCode", 0}, {"assignDetails", Details},
                                           {"assignWordss", Words}}));
        const QJsonObject lessons = Kit.Sent->Json(2029).last();
        EXPECT_EQ(lessons.value("queryType").toString(), word ? "list" : "single");
        Frame->GetMsg(R"({"apiCode":2030,"errorCode":0,"items":[]})");
        // One progress request is expected in the whole record of this kit, so Open is meant to be
        // called once for a TBookPage.
        ASSERT_EQ(Kit.Sent->Count(word ? 2127 : 2129), 1);
        Frame->GetMsg(JsonText(QJsonObject{{"apiCode", word ? 2128 : 2130}, {"errorCode", 0}, {"items", Progress}}));
    }
};

// One line of a progress reply. The total sits under "wordsCount" for a word book and
// "lessonCount" otherwise, and the Word flag must agree with the flag given to ApplyUnitProgress
// or with the book's kind.
QJsonObject Item(qint64 Unit, int Count, int Complete, double Average, bool Word = false)
{
    return QJsonObject{{"unitId", Unit}, {Word ? "wordsCount" : "lessonCount", Count}, {"completeCount", Complete},
                       {"avgScore", Average}};
}

// One homework line as the server sends it, with lower-case keys. The assigntype stays "L" even
// where a word-book test uses this helper; what matters there is the finishwords text and a lesson
// id of 0.
QJsonObject HomeworkDetail(qint64 Assignment, qint64 Unit, qint64 Lesson, int Finished, const QString& Words = QString())
{
    return QJsonObject{{"assignmentid", Assignment}, {"unitid", Unit},     {"lessonid", Lesson},
                       {"finishcount", Finished},    {"finishwords", Words}, {"assigntype", "L"}};
}

} // namespace

// ---- arithmetic -------------------------------------------------------------------------------

TEST(StudyBookArithmetic, PercentsRoundHalvesToTheEvenNeighbour)
{
    // The halves are the telling cases: 1 of 8 is 12.5 and goes down to 12, 3 of 8 is 37.5 and
    // goes up to 38, 5 of 8 is 62.5 and goes down to 62. Rounding halves up would give 13 and 63.
    // A count of 0 gives 0 instead of dividing by it.
    const struct
    {
        int Complete, Count, Percent;
    } cases[] = {{1, 3, 33}, {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {2, 3, 67}, {0, 4, 0}, {4, 4, 100}, {1, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(UnitPercent(c.Complete, c.Count), c.Percent) << c.Complete << " of " << c.Count;
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(18.75), 19);
    EXPECT_EQ(UnitFinishText(12.5), "完成度12%");
    // The score is shown to the nearest half point, so 86.4 becomes 86.5. The unit's text has a
    // space before the last character, while the book's text in the next test has none; the two
    // strings are not interchangeable.
    EXPECT_EQ(UnitAverageText(86.4), "平均成绩 : 86.5 分");
    EXPECT_EQ(UnitAverageText(0), "平均成绩 : 0 分");
}

TEST(StudyBookArithmetic, TheBookIsTheMeanOverAllItsUnits)
{
    TStudyKit kit;
    kit.UsePackagePassword();
    ASSERT_TRUE(kit.WritePackage(kit.Path("Data/four.7z"), TStudyKit::BookTree(4, 2, "1")));
    TeduPack_Book book;
    book.funcDecodeResourceFile(kit.Path("Data/four.7z"));
    // Stops the test before the indexing below if the package could not be read, since
    // Pack_Units()[2] needs at least three units.
    ASSERT_EQ(book.Pack_Units().size(), 4u);

    // Units at 50 and 25 percent of a book of four: 18.75, shown as 18; a unit without
    // lessons keeps no percent and counts 0 in the mean.
    const TBookProgress progress = ApplyUnitProgress(
        &book,
        QJsonObject{{"items", QJsonArray{Item(12011, 2, 1, 80), Item(12012, 4, 1, 70), Item(12013, 0, 0, 90)}}},
        false);
    // The divisor is the number of units in the package, not the number of items in the reply: (50
    // + 25 + 0 + 0) / 4 = 18.75. The fourth unit has no item and still counts.
    EXPECT_DOUBLE_EQ(progress.Finish, 18.75);
    // The book's percent is cut off, while a unit's percent is rounded: RoundHalfEven(18.75) would
    // give 19. The bar takes the same cut value, so text and bar agree.
    EXPECT_EQ(progress.FinishText, "完成度18%");
    EXPECT_EQ(progress.Bar, 18);
    // The score of the unit without lessons is left out as well: (80 + 70) / 4 = 37.5. Had its 90
    // been counted, the mean would be 60.
    EXPECT_EQ(progress.AverageText, "平均成绩 : 37.5分");
    EXPECT_EQ(book.Pack_Units()[0]->FinishPercent(), 50);
    EXPECT_EQ(book.Pack_Units()[0]->AverageScore(), 80);
    EXPECT_EQ(book.Pack_Units()[1]->FinishPercent(), 25);
    EXPECT_EQ(book.Pack_Units()[2]->FinishPercent(), 0) << "lessonCount 0 stores nothing";

    // A word book's items count words; "items" may come as the text of the array.
    TeduPack_Book two;
    ASSERT_TRUE(kit.WritePackage(kit.Path("Data/two.7z"), TStudyKit::BookTree(2, 1, "1", 1301)));
    two.funcDecodeResourceFile(kit.Path("Data/two.7z"));
    const TBookProgress words = ApplyUnitProgress(
        &two, Parsed(R"({"items":"[{\"unitId\":13011,\"wordsCount\":8,\"completeCount\":1,\"avgScore\":66}]"})"), true);
    // 1 of 8 words is 12.5, stored as 12. The second unit has no item, so the book stands at 12 /
    // 2 = 6 percent with a score of 66 / 2 = 33.
    EXPECT_EQ(two.Pack_Units()[0]->FinishPercent(), 12);
    EXPECT_EQ(words.FinishText, "完成度6%");
    EXPECT_EQ(words.AverageText, "平均成绩 : 33分");

    // No items: nothing done.
    const TBookProgress none = ApplyUnitProgress(&two, Parsed(R"({"errorCode":4})"), true);
    // The same book object took 12 percent and a score of 66 from the call before. The totals are
    // 0 all the same, so values from an earlier reply do not carry over into this mean.
    EXPECT_EQ(none.FinishText, "完成度0%");
    EXPECT_EQ(none.AverageText, "平均成绩 : 0分");
}

// Pages count from 1 and units from 0, which is where mistakes come in: unit index 4 is the last
// of page 1, index 5 the first of page 2, and page 3 begins at (3 - 1) * 5 = 10. A page beyond the
// end holds 0 units, not a negative number.
TEST(StudyBookArithmetic, FiveUnitsAPage)
{
    EXPECT_EQ(UnitPageCount(11), 3);
    EXPECT_EQ(UnitPageCount(10), 2);
    EXPECT_EQ(UnitPageCount(6), 2);
    EXPECT_EQ(UnitPageCount(0), 0);
    EXPECT_EQ(UnitPageOf(0), 1);
    EXPECT_EQ(UnitPageOf(4), 1);
    EXPECT_EQ(UnitPageOf(5), 2);
    EXPECT_EQ(UnitPageOf(7), 2);
    EXPECT_EQ(FirstUnitOfPage(3), 10);
    EXPECT_EQ(UnitsOnPage(11, 3), 1);
    EXPECT_EQ(UnitsOnPage(11, 4), 0);
}

// The input is the measured height of the titles. A row is at least 22 high, the first starts at
// 8, and the next starts 20 below the bottom of the one before.
TEST(StudyBookArithmetic, LessonRowsAreTwentyApartAndAWrappedTitleMakesItsRowTaller)
{
    QList<int> ys;
    for (const TLessonRowPlace& row : LessonRowLayout({17, 22, 20}))
        ys << row.Y;
    // Titles of 17, 22 and 20 all give rows of 22, so the steps are equal: 8, then 8 + 22 + 20 =
    // 50, then 50 + 22 + 20 = 92.
    EXPECT_EQ(ys, (QList<int>{8, 50, 92}));
    // The title of 40 exceeds the minimum and sets its own row height, pushing the next row to 50
    // + 40 + 20 = 110. The radius is half the row's height, so it grows from 11 to 20 with it.
    const QList<TLessonRowPlace> wrapped = LessonRowLayout({17, 40, 22});
    EXPECT_EQ(wrapped[1].Y, 50);
    EXPECT_EQ(wrapped[1].Height, 40);
    EXPECT_DOUBLE_EQ(wrapped[1].Radius, 20);
    EXPECT_EQ(wrapped[2].Y, 110);
    EXPECT_EQ(wrapped[0].Height, 22);
    EXPECT_DOUBLE_EQ(wrapped[0].Radius, 11);
    // The row's index counts from 0 and the shown number from 1.
    EXPECT_EQ(LessonRowText(1, "My family"), "Lesson 2 : My family");
}

// ---- homework lookups ---------------------------------------------------------------------------

TEST(StudyBookHomework, TheUnfinishedSummariesCountDistinctIdsAndKeepTheSmallest)
{
    // Unit 7 has lesson 12 unfinished in two assignments and lesson 40 finished; unit 9 has one
    // unfinished lesson; unit 5 is finished. This separates counting lines from counting distinct
    // ids.
    const TAssignDetails details = QList<TeduAssignDetail>{
        Detail(1, 7, 31, 0), Detail(1, 7, 12, 0), Detail(2, 7, 12, 0), Detail(1, 7, 40, 1),
        Detail(1, 9, 90, 0), Detail(3, 5, 50, 1)};
    const TeduLastAssignMent opened = Opened({{7, 31}, {7, 12}});
    // The unfinished lines of unit 7 name lessons 31, 12 and 12. That is two distinct ids, and the
    // smaller, 12, is kept although 31 comes first.
    const TUnFinished lessons = GetLessonUnFinishedInfo_Single(details, &opened, 7);
    EXPECT_EQ(lessons.Count, 2);
    EXPECT_EQ(lessons.Id, 12);
    // Over the whole list units 7 and 9 have unfinished work, so the count is 2 and the smallest
    // id 7. The single form below looks at units of the opened homework, which leaves unit 7 and a
    // count of 1. That count of exactly one unit is the case the page test with the jump opens by
    // itself.
    const TUnFinished units = GetUnFinishedInfo(details);
    EXPECT_EQ(units.Count, 2);
    EXPECT_EQ(units.Id, 7);
    const TUnFinished single = GetUnFinishedInfo_Single(details, &opened);
    EXPECT_EQ(single.Count, 1);
    EXPECT_EQ(single.Id, 7);
    EXPECT_EQ(GetUnFinishedInfo(std::nullopt).Count, 0);
    EXPECT_EQ(GetUnFinishedInfo_Single(details, nullptr).Count, 0);
}

TEST(StudyBookHomework, AUnitOrLessonIsFinishedOnlyWhenNoneOfItsDetailsIsUnfinished)
{
    const TAssignDetails details = QList<TeduAssignDetail>{
        Detail(1, 7, 71, 1, "8/8"), Detail(2, 7, 72, 0, "3/8"), Detail(3, 7, 73, 0, "5/8"), Detail(4, 9, 91, 1, "2/2"),
        Detail(5, 9, 92, 1, "1/1")};
    // Starts as the opposite of the expected answer, so the check below proves that the call wrote
    // to it.
    bool finished = true;
    QString words;
    EXPECT_TRUE(IsAssignmentUnit(details, 7, &finished, &words));
    EXPECT_FALSE(finished);
    // Unfinished lines win over finished ones: "8/8" comes first for unit 7, yet the text is taken
    // from the last line that is still open.
    EXPECT_EQ(words, "5/8") << "the last unfinished detail";
    EXPECT_TRUE(IsAssignmentUnit(details, 9, &finished, &words));
    EXPECT_TRUE(finished);
    EXPECT_EQ(words, "2/2") << "all finished: the first detail of the unit";
    EXPECT_FALSE(IsAssignmentUnit(details, 8, &finished, &words));
    finished = false;
    words = "kept";
    EXPECT_FALSE(IsAssignmentUnit(std::nullopt, 7, &finished, &words));
    EXPECT_FALSE(finished);
    EXPECT_EQ(words, "kept") << "without details nothing is written";

    EXPECT_TRUE(IsAssignmentLesson(details, 72, &finished));
    EXPECT_FALSE(finished);
    EXPECT_TRUE(IsAssignmentLesson(details, 71, &finished));
    EXPECT_TRUE(finished);
    // The return value has to be looked at first. For a lesson without homework the flag reads
    // true here, which by itself would look like finished homework.
    EXPECT_FALSE(IsAssignmentLesson(details, 99, &finished));
    EXPECT_TRUE(finished);

    EXPECT_EQ(GetAssignmentId(details, 7, 72), 2);
    EXPECT_EQ(GetAssignmentId(details, 7, 99), 0);
    // By unit alone three assignments match, 1, 2 and 3, and the last one in the list wins. The
    // form above also matches the lesson and so picks 2.
    EXPECT_EQ(GetAssignmentIdBy(details, 7), 3) << "the later detail";
    EXPECT_EQ(GetAssignmentIdBy(std::nullopt, 7), 0);
}

TEST(StudyBookHomework, TheHomeworkReplyReplacesBothListsAndAWordAssignmentWithoutWordsStillCounts)
{
    // The old line with ids of 9 must be gone afterwards: the reply replaces the list and is not
    // added to it.
    TAssignDetails details = QList<TeduAssignDetail>{Detail(9, 9, 9, 0)};
    std::optional<TNoFinishWordLists> words;
    DecodeAssignDetails(Parsed(R"({"assignDetails":[{"assignmentid":702,"unitid":13011,"lessonid":0,"finishcount":0,
        "finishwords":"5/8","assigntype":"U","title":"Unit 1 Colours","areaid":0,"assigndetailid":70201}],
        "assignWordss":[{"assignmentid":702,"unFinishWords":[{"wordsid":130111},{"wordsid":130115}]},
                        {"assignmentid":703,"unFinishWords":[]}]})"),
                        details, words);
    ASSERT_TRUE(details);
    ASSERT_EQ(details->size(), 1);
    EXPECT_EQ(details->first().Getunitid(), 13011);
    EXPECT_EQ(details->first().Getfinishwords(), "5/8");
    ASSERT_TRUE(words);
    ASSERT_EQ(words->size(), 2u);
    EXPECT_EQ(GetUnFinishWordCount(words, 702), 2);
    EXPECT_EQ(GetUnFinishWordCount(words, 703), 0);
    // 0 is what the assignment lookups give when nothing matches, so their result can be passed on
    // here without a check and counts no words.
    EXPECT_EQ(GetUnFinishWordCount(words, 0), 0);
    EXPECT_EQ(GetUnFinishWordCount(words, -3), 0);
    EXPECT_EQ(GetUnFinishWordCount(std::nullopt, 702), 0);

    // A reply without the lists still leaves both optionals set. Empty and std::nullopt are
    // different states: the lookups above treat nullopt as no details at all and leave their
    // outputs untouched.
    DecodeAssignDetails(Parsed(R"({"errorCode":0})"), details, words);
    EXPECT_TRUE(details && details->isEmpty()) << "present and empty";
    EXPECT_TRUE(words && words->empty());
}

TEST(StudyBookHomework, PlacesOfUnitsAndLessonsThatAreNotThereAreTheFirst)
{
    TStudyKit kit;
    kit.UsePackagePassword();
    ASSERT_TRUE(kit.WritePackage(kit.Path("Data/b.7z"), TStudyKit::BookTree(3, 3, "1")));
    TeduPack_Book book;
    book.funcDecodeResourceFile(kit.Path("Data/b.7z"));
    EXPECT_EQ(GetUnitLabelIndex(&book, 12013), 2);
    // The fallback 0 is also the place of the real first unit, so the result does not tell a miss
    // from a hit.
    EXPECT_EQ(GetUnitLabelIndex(&book, 99), 0);
    EXPECT_EQ(GetUnitLabelIndex(nullptr, 12013), 0);
    EXPECT_EQ(GetLessonLabelIndex(&book, 1, 120122), 1);
    EXPECT_EQ(GetLessonLabelIndex(&book, 1, 120111), 0) << "a lesson of another unit";
    // A unit index beyond the three units of the book is accepted and answered with 0 as well,
    // instead of being used to index the list.
    EXPECT_EQ(GetLessonLabelIndex(&book, 5, 120122), 0);
}

// ---- the page -------------------------------------------------------------------------------------

TEST(StudyBookPage, ElevenUnitsMakeThreePagesAndThePageButtonsStopAtTheEnds)
{
    TBookPage b(11, 2);
    b.Open({}, QJsonArray{Item(12011, 2, 1, 80), Item(12012, 2, 2, 91.5)});
    // The nine units without progress count as 0: 150 / 11 = 13.6, cut to 13.
    EXPECT_EQ(b.Text("Label_FullBookFinishRate"), "完成度13%") << "(50 + 100) / 11";
    // (80 + 91.5) / 11 = 15.59, shown to the nearest half point as 15.5.
    EXPECT_EQ(b.Text("Label_FullBookAverageScore"), "平均成绩 : 15.5分");
    EXPECT_EQ(b.Find<QProgressBar>("ProgressBar_FullBookFinishRate")->value(), 13);
    EXPECT_EQ(b.Text("Label_TotalUnitPage"), "/3");
    EXPECT_EQ(b.Text("Label_CurrentUnitPage"), "1");
    EXPECT_EQ(DesignRect(b.Find("Rectangle_UnitPageControl")).x(), 448) << "centred as for a word book";
    ASSERT_EQ(b.Tiles().size(), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(b.Tiles()[k]->objectName(), QStringLiteral("LessonDisplays%1").arg(k));
        EXPECT_EQ(b.Tiles()[k]->CornerButton_Unit()->text(), QStringLiteral("No.%1").arg(k + 1));
        EXPECT_EQ(DesignRect(b.Tiles()[k]).topLeft(), QPoint(18, 85 * k));
    }
    EXPECT_EQ(b.Tiles()[0]->Text_Percent()->text(), "完成度50%");
    EXPECT_EQ(b.Tiles()[1]->Label_AverageScore()->text(), "平均成绩 : 91.5 分");
    EXPECT_EQ(b.Tiles()[1]->ProgressBar_Percent()->value(), 100);
    EXPECT_EQ(b.Tiles()[2]->CornerButton_Unit()->toolTip(), "点击打开'No.3'");
    // The narrow bar of a book with lessons, which leaves room for the lesson box at its right. A
    // word book's bar is 950 wide.
    EXPECT_EQ(DesignRect(b.Tiles()[0]->Rectangle_Back()).width(), 466);

    b.Frame->Button_UnitPreviousPageClick();
    EXPECT_EQ(b.Text("Label_CurrentUnitPage"), "1") << "nothing before the first page";
    b.Frame->Button_UnitNexPageClick();
    b.Frame->Button_UnitNexPageClick();
    ASSERT_EQ(b.Tiles().size(), 1);
    EXPECT_EQ(b.Tiles()[0]->CornerButton_Unit()->text(), "No.11");
    EXPECT_EQ(DesignRect(b.Tiles()[0]).y(), 0);
    // The button keeps the unit's index in the book, 10, and not its place on the page, which is 0
    // here.
    EXPECT_EQ(b.Tiles()[0]->CornerButton_Unit()->property("tagFloat").toInt(), 10);
    b.Frame->Button_UnitNexPageClick();
    EXPECT_EQ(b.Text("Label_CurrentUnitPage"), "3") << "nothing after the last page";
    EXPECT_EQ(b.Tiles().size(), 1);
}

TEST(StudyBookPage, HomeworkFlagsAndTheReminderAreAStudentsOnly)
{
    // Both lessons of the first unit are homework, one done and one open; the second unit has a
    // single homework lesson, which is done; the third has none. These are the three states a
    // panel can show.
    const QJsonArray details{HomeworkDetail(701, 12011, 120111, 1), HomeworkDetail(701, 12011, 120112, 0),
                             HomeworkDetail(705, 12012, 120121, 1)};
    TBookPage student(3, 2);
    student.Open(details, {});
    ASSERT_EQ(student.Tiles().size(), 3);
    // A unit's homework is counted as a word unit's: its lessons done of all, never a
    // bare "未完成" beside the unit's own completion.
    TLessonDisplayFrame* first = student.Tiles()[0];
    // isVisibleTo asks whether the widget would show if the given ancestor did. The frame stays
    // offscreen, so isVisible would say nothing about the flag itself.
    EXPECT_FALSE(first->Rectangle_UnitFinishFlag()->isVisibleTo(first));
    EXPECT_TRUE(first->Rectangle_WordFinishInfo()->isVisibleTo(first));
    EXPECT_EQ(first->Label_WordFinishCount()->text(), "1") << "one of its two lessons is done";
    EXPECT_EQ(first->Label_WordTotalCount()->text(), "/2");
    EXPECT_FALSE(first->isAssignmentAndFinished());
    EXPECT_EQ(first->CornerButton_Unit()->toolTip(), "点击打开'No.1'（有作业）");
    EXPECT_EQ(student.Tiles()[1]->Label_WordFinishCount()->text(), "1");
    EXPECT_TRUE(student.Tiles()[1]->isAssignmentAndFinished());
    EXPECT_FALSE(student.Tiles()[2]->Rectangle_WordFinishInfo()->isVisibleTo(student.Tiles()[2]));
    EXPECT_TRUE(student.Find("Rectangle_Remind")->isVisibleTo(student.Frame.get()));
    EXPECT_EQ(student.Text("Label_Remind"), "您有作业未完成 , 请尽快完成哦");
    EXPECT_EQ(student.Text("Text_Description"), "Vocendo 英语 八年级上册");

    // The same replies with user type 2. The differences below therefore come from the user type
    // alone, not from the homework data.
    TBookPage teacher(3, 2, false, 2);
    teacher.Open(details, {});
    for (TLessonDisplayFrame* tile : teacher.Tiles()) {
        EXPECT_FALSE(tile->Rectangle_WordFinishInfo()->isVisibleTo(tile));
        EXPECT_FALSE(tile->CornerButton_Unit()->toolTip().contains("有作业"));
    }
    EXPECT_FALSE(teacher.Find("Rectangle_Remind")->isVisibleTo(teacher.Frame.get()));
    teacher.Frame->UnitButtonMouseDown(teacher.Tiles()[0]->CornerButton_Unit(), Qt::LeftButton, Qt::NoModifier, 5, 5);
    for (QLabel* row : teacher.Tiles()[0]->TextLesson())
        EXPECT_FALSE(row->property("hasHomework").toBool());
    for (TStudyShape* flag : teacher.Tiles()[0]->Rectangle_LessonFinishFlag())
        EXPECT_FALSE(flag->isVisibleTo(flag->parentWidget()));
}

TEST(StudyBookPage, AUnitShowsItsLessonRowsAndALessonTheModePopupTakingItsHomeworkFromItsFlag)
{
    TBookPage b(2, 3);
    b.Open(QJsonArray{HomeworkDetail(701, 12012, 120122, 0)}, {});
    // The right button opens the unit here as the left one does in the other tests, so the handler
    // does not depend on the button or the position.
    b.Frame->UnitButtonMouseDown(b.Tiles()[1]->CornerButton_Unit(), Qt::RightButton, Qt::NoModifier, 40, 9);
    TLessonDisplayFrame* tile = b.Tiles()[1];
    EXPECT_EQ(b.State().curselectUnitButtonIndex, 1);
    EXPECT_TRUE(tile->Rectangle_LessonBack()->isVisibleTo(tile->parentWidget()));
    EXPECT_FALSE(b.Tiles()[0]->Rectangle_LessonBack()->isVisibleTo(tile->parentWidget()));
    EXPECT_EQ(tile->CornerButton_Unit()->property("styleLookup").toString(), "CornerButtonCustom1_vxk");
    EXPECT_EQ(b.Tiles()[0]->CornerButton_Unit()->property("styleLookup").toString(), "CornerButtonCustom11_vxk");
    EXPECT_EQ(tile->Rectangle_Back()->Sides(), sdTop | sdBottom) << "open towards the lesson box";
    // The lesson box stands 486 to the right of the panel's own 18 and starts at the top of the
    // page even for the second unit. The white connecting piece is what moves with the unit, to 85
    // * 1.
    EXPECT_EQ(DesignRect(tile->Rectangle_LessonBack()).topLeft(), QPoint(18 + 486, 0));
    EXPECT_EQ(DesignRect(tile->Rectangle_WhiteConnect()).y(), 85) << "beside the bar of the second unit";

    ASSERT_EQ(tile->TextLesson().size(), 3);
    QList<int> ys;
    for (TStudyShape* row : tile->RectangleLesson())
        ys << DesignRect(row).y();
    EXPECT_EQ(ys, (QList<int>{8, 50, 92}));
    EXPECT_EQ(tile->TextLesson()[1]->text(), "Lesson 2 : Lesson 2 of unit 2");
    EXPECT_EQ(tile->TextLesson()[1]->toolTip(), "（有作业）");
    EXPECT_EQ(tile->Label_LessonFinishFlag()[1]->text(), "未完成");
    EXPECT_FALSE(tile->Rectangle_LessonFinishFlag()[0]->isVisibleTo(tile->RectangleLesson()[0]));

    b.Frame->LessonButtonMouseDown(tile->TextLesson()[1], Qt::LeftButton, Qt::NoModifier, 5, 5);
    EXPECT_TRUE(b.State().isAssignment);
    EXPECT_EQ(b.State().curSelectLessonButtonIndex, 1);
    EXPECT_TRUE(tile->Rectangle_StudyMode()->isVisibleTo(tile->LessonList()));
    // The popup hangs under the selected row: the row starts at 50 and is 22 high, and the popup
    // overlaps its lower edge by 2.
    EXPECT_EQ(DesignRect(tile->Rectangle_StudyMode()).y(), 50 + 22 - 2);
    EXPECT_FALSE(GetFillBitmap(tile->Rectangle_StudyMode()).isNull());
    EXPECT_EQ(tile->RectangleLesson()[1]->Fill(), QColor(0xFF, 0xA4, 0x17));
    EXPECT_EQ(tile->ShadowOn(), tile->RectangleLesson()[1]);
    EXPECT_TRUE(b.State().curModeName.isEmpty()) << "not opened through a homework: only selected";

    // Selected again, or another one: one hint, one selection.
    b.Frame->LessonButtonMouseDown(tile->TextLesson()[1], Qt::LeftButton, Qt::NoModifier, 5, 5);
    // Selecting the row a second time must not append the hint again.
    EXPECT_EQ(tile->TextLesson()[1]->toolTip(), "（有作业）");
    b.Frame->LessonButtonMouseDown(tile->TextLesson()[0], Qt::LeftButton, Qt::NoModifier, 5, 5);
    // The homework state follows the row just selected. The first lesson has no flag, so the value
    // left by the second one has to be cleared, along with its colour and shadow.
    EXPECT_FALSE(b.State().isAssignment);
    EXPECT_EQ(tile->RectangleLesson()[1]->Fill(), QColor(Qt::transparent));
    EXPECT_EQ(tile->ShadowOn(), tile->RectangleLesson()[0]);

    // Hovering a row moves it out and back.
    b.Frame->LessonButtonMouseEnter(tile->TextLesson()[2]);
    EXPECT_EQ(DesignRect(tile->RectangleLesson()[2]).x(), 10);
    b.Frame->LessonButtonMouseLeave(tile->TextLesson()[2]);
    EXPECT_EQ(DesignRect(tile->RectangleLesson()[2]).x(), 0);
}

TEST(StudyBookPage, AHomeworkWithOneUnfinishedUnitOpensItsPageItsUnitAndItsLessonByThemselves)
{
    TBookPage b(12, 2);
    // The jump has to be recorded before Open, because the replies given inside Open are what set
    // off the automatic opening.
    b.State().isAssignmentSkip = true;
    b.State().LastAssignMent = std::make_unique<TeduLastAssignMent>(Opened({{12018, 120182}}));
    const qint64 before = b.Kit.Clock->Elapsed();
    // The homework's unit is at book index 7: page 2, its third panel.
    b.Open(QJsonArray{HomeworkDetail(701, 12018, 120182, 0), HomeworkDetail(702, 12011, 120111, 0)}, {});
    EXPECT_GE(b.Kit.Clock->Elapsed() - before, 400) << "the 300 ms and 100 ms pauses";
    // Index 7 lies on page 7 / 5 + 1 = 2, at place 7 - 5 = 2. Unit 12011 is unfinished too but
    // belongs to another assignment; since the opened homework names one unfinished unit, the page
    // goes straight to it.
    EXPECT_EQ(b.Text("Label_CurrentUnitPage"), "2");
    ASSERT_EQ(b.Tiles().size(), 5);
    TLessonDisplayFrame* tile = b.Tiles()[2];
    EXPECT_EQ(tile->CornerButton_Unit()->text(), "No.8");
    EXPECT_TRUE(tile->Rectangle_LessonBack()->isVisibleTo(tile->parentWidget()));
    EXPECT_EQ(b.State().curselectUnitButtonIndex, 7);
    EXPECT_EQ(b.State().curSelectLessonButtonIndex, 1);
    EXPECT_TRUE(b.State().isAssignment);
    EXPECT_EQ(b.State().curModeName, QStringLiteral("Rectangle_Part")) << "whole-text reading asked for";
    EXPECT_EQ(b.Frame->PageIndex(), TStudyFrame::PageStudy);

    // Leaving meanwhile cancels the opening.
    TBookPage left(12, 2);
    left.State().isAssignmentSkip = true;
    left.State().LastAssignMent = std::make_unique<TeduLastAssignMent>(Opened({{12018, 120182}}));
    // At 100 ms the stop falls inside the pauses of the opening. Without it the second page would
    // be built and its unit opened, as above.
    left.Kit.Clock->After(100, [&] { left.State().bStop = true; });
    left.Open(QJsonArray{HomeworkDetail(701, 12018, 120182, 0)}, {});
    EXPECT_TRUE(left.Tiles().isEmpty());
}

TEST(StudyBookPage, AUnitClickBeforeTheEngineIsReadyOnlySaysSo)
{
    TBookPage b(2, 2);
    b.Open({}, {});
    // Switched off after Open, so the page and its panels exist and the click alone meets an
    // engine that is not ready.
    b.Kit.Grade->Ready = false;
    b.Frame->UnitButtonMouseDown(b.Tiles()[0]->CornerButton_Unit(), Qt::LeftButton, Qt::NoModifier, 5, 5);
    EXPECT_EQ(b.Kit.Msg->Shown,
              QStringList{"初始化引擎中，请等几秒再试！如果等待多时仍然不行，请检查网络是否正常，并重启程序"});
    EXPECT_FALSE(b.Tiles()[0]->Rectangle_LessonBack()->isVisibleTo(b.Tiles()[0]->parentWidget()));
    EXPECT_EQ(b.Tiles()[0]->CornerButton_Unit()->property("styleLookup").toString(), "CornerButtonCustom11_vxk");
}

TEST(StudyBookPage, AWordBooksUnitsAreWideWithTheirHomeworkWordCount)
{
    TBookPage b(6, 0, true, 1, 1301);
    b.Open(QJsonArray{HomeworkDetail(702, 13011, 0, 0, "3/8"), HomeworkDetail(703, 13012, 0, 1, "8/8")},
           QJsonArray{Item(13011, 8, 4, 72, true), Item(13012, 8, 8, 90, true)},
           QJsonArray{QJsonObject{{"assignmentid", 702}, {"unFinishWords", QJsonArray{QJsonObject{{"wordsid", 5}}}}}});
    EXPECT_EQ(b.Text("Label_TotalUnitPage"), "/2");
    EXPECT_EQ(DesignRect(b.Find("Rectangle_UnitPageControl")).x(), 448);
    EXPECT_FALSE(b.Find("Rectangle_Remind")->isVisibleTo(b.Frame.get())) << "no reminder for word books";
    // (50 + 100) / 6 = 25: the four units without an item count as 0.
    EXPECT_EQ(b.Text("Label_FullBookFinishRate"), "完成度25%");
    ASSERT_EQ(b.Tiles().size(), 5);
    TLessonDisplayFrame* first = b.Tiles()[0];
    EXPECT_EQ(DesignRect(first->Rectangle_Back()).width(), 950);
    EXPECT_EQ(DesignRect(first->Label_Title()).width(), 660);
    EXPECT_FALSE(first->Rectangle_UnitFinishFlag()->isVisibleTo(first));
    EXPECT_TRUE(first->Rectangle_WordFinishInfo()->isVisibleTo(first));
    EXPECT_EQ(first->Label_WordFinishCount()->text(), "3");
    EXPECT_EQ(first->Label_WordTotalCount()->text(), "/8");
    // The homework id stored on the button matches what the click below puts into curAssignmentid.
    EXPECT_EQ(first->CornerButton_Unit()->property("tagString").toString(), "702");
    EXPECT_TRUE(b.Tiles()[1]->isAssignmentAndFinished());
    EXPECT_FALSE(b.Tiles()[2]->Rectangle_WordFinishInfo()->isVisibleTo(b.Tiles()[2]));
    EXPECT_EQ(first->Label_Word()->property("tagFloat").toInt(), 0);

    b.Frame->UnitButtonMouseDown(first->CornerButton_Unit(), Qt::LeftButton, Qt::NoModifier, 5, 5);
    EXPECT_EQ(b.State().curAssignmentid, 702);
    EXPECT_TRUE(b.State().isAssignmentWordUnit);
    EXPECT_TRUE(first->Rectangle_WordStudyMode()->isVisibleTo(first));
    EXPECT_FALSE(first->Rectangle_LessonBack()->isVisibleTo(first->parentWidget()));
    // A word unit opens the mode popup on its own bar and has no lesson box to join, so the right
    // border stays. A unit with lessons drops that side when it opens.
    EXPECT_EQ(first->Rectangle_Back()->Sides(), sdTop | sdBottom | sdRight);
    // The third unit has no homework. The id 702 and the word-homework flag from the first click
    // must not survive, or this unit's work would be taken for that homework.
    b.Frame->UnitButtonMouseDown(b.Tiles()[2]->CornerButton_Unit(), Qt::LeftButton, Qt::NoModifier, 5, 5);
    EXPECT_EQ(b.State().curAssignmentid, 0);
    EXPECT_FALSE(b.State().isAssignmentWordUnit);
}

TEST(StudyBookPage, TheWordCountComparesAsTextAndWithoutASlashShowsNothingDone)
{
    TBookPage b(1, 0, true, 1, 1301);
    b.Open({}, {});
    TLessonDisplayFrame* tile = b.Tiles()[0];
    tile->SetWordFinishContent("3/3");
    EXPECT_TRUE(tile->isAssignmentAndFinished());
    const QString done = tile->Label_WordTotalCount()->styleSheet();
    // "03" and "3" are equal as numbers but not as text, so this counts as unfinished and the
    // total gets the other colour.
    tile->SetWordFinishContent("03/3");
    EXPECT_FALSE(tile->isAssignmentAndFinished());
    EXPECT_NE(tile->Label_WordTotalCount()->styleSheet(), done);
    EXPECT_TRUE(tile->Label_WordTotalCount()->styleSheet().contains("ffffa417", Qt::CaseInsensitive));
    // Brings the flag back to true first, since "03/3" had cleared it. Otherwise the last check
    // could not tell "left as it was" from "set to false".
    tile->SetWordFinishContent("3/3");
    tile->SetWordFinishContent("none");
    EXPECT_EQ(tile->Label_WordFinishCount()->text(), "0");
    EXPECT_EQ(tile->Label_WordTotalCount()->text(), "/0");
    EXPECT_TRUE(tile->isAssignmentAndFinished()) << "left as it was";
}

TEST(StudyBookPage, ReturningHomeRestartsThePictureChainAndForgetsTheBook)
{
    TBookPage b(2, 1);
    b.Open({}, {});
    b.State().isAssignmentSkip = true;
    // Set to true beforehand so that the check after the return shows a real reset and not the
    // initial value.
    b.State().bStopDownloadBookPicture = true;
    b.Frame->Button_ReturnMouseUp();
    EXPECT_EQ(b.Frame->PageIndex(), TStudyFrame::PageHome);
    EXPECT_FALSE(b.State().curSelectBook);
    EXPECT_FALSE(b.State().isAssignmentSkip);
    EXPECT_FALSE(b.State().bStopDownloadBookPicture);
    EXPECT_FALSE(b.Find("Rectangle_Remind")->isVisibleTo(b.Frame.get()));
}
