// The course home's logic on the core with the kit's fakes and a recording view: where
// the tiles of a course list go, the picture chain over the five lists, the tile
// clicks, the frequently used lesson the home module asks for, and the recommended
// goods' dialogue.

#include "StudyKit.h"

#include "ScaledLayout.h"
#include "StudyAssignments.h"
#include "StudyHomeFixtures.h"
#include "StudyProtocol.h"
#include "StudyState.h"
#include "StudyUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The kit's user id, which the goods requests must carry as userId.
constexpr qint64 Uid = TStudyKit::Uid;

// One home under test. The kit comes first because the core is made from it, and members are
// destroyed in reverse order, so the fakes outlive the core that uses them.
struct THome
{
    TStudyKit Kit;
    std::unique_ptr<TStudyCore> Core = Kit.MakeCore();
    TRecordingHomeView View;

    // The view is attached before a test sends any message, so the recording starts with the first
    // list.
    THome() { Core->Home().SetView(&View); }
    // This body runs before any member is destroyed. View is the last member and therefore goes
    // first, while the core is still alive, so without the detach the core would hold a pointer to
    // a dead view during its own teardown.
    ~THome() { Core->Home().SetView(nullptr); }
    TStudyHome& Home() { return Core->Home(); }
    // Hands out the core's own list by reference, not a copy; a test that sends another list
    // fetches it again.
    const QList<TStudyTileInfo>& Tiles(TTileList List) { return Core->Home().Tiles(List); }
    // A cached picture in pics/book/.
    void Cache(const QString& Name)
    {
        // The ASSERT below returns from this helper only. A failed open marks the test as failed,
        // but the test body goes on.
        QFile file(Kit.Path("pics/book/" + Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope, so the picture is complete on disk before
        // the test sends its course list.
        file.write(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
    }
};

// The success reply (14) to an address request (13). The key is sent back so that the home can
// tell which picture the address belongs to.
QString AddressReply(const QString& Key, const QString& Url)
{
    return JsonText(QJsonObject{{"apiCode", 14}, {"errorCode", 0}, {"key", Key}, {"url", Url}});
}

} // namespace

// ---- where the tiles go -------------------------------------------------------------------

TEST(StudyHomeTiles, SevenTextBooksAndTwoWordBooksGoSixToARowEachBoxFromItsFirstCell)
{
    // Seven books of type "L" and two of type "W" arrive in one list, but they are laid out as two
    // separate grids.
    THome h;
    TCourseList list;
    for (int i = 0; i < 7; ++i)
        list.UserBooks.append(BookItem(1200 + i, QStringLiteral("Text %1").arg(i), "L"));
    for (int i = 0; i < 2; ++i)
        list.UserBooks.append(BookItem(1300 + i, QStringLiteral("Words %1").arg(i), "W"));
    // The list goes in through the core's message entry, as a server reply does. The tiles can be
    // read as soon as the call returns.
    h.Core->GetMsg(list.Text());
    const QList<TStudyTileInfo>& tiles = h.Tiles(tlMyCourse);
    ASSERT_EQ(tiles.size(), 9);
    // Six columns, 166 apart, starting at 8: column 5 is at 8 + 5 * 166 = 838.
    const int xs[] = {8, 174, 340, 506, 672, 838};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tiles[i].X, xs[i]) << i;
        EXPECT_EQ(tiles[i].Y, 14) << i;
        EXPECT_EQ(tiles[i].Box, tbMyBookText);
    }
    // Cell 6 is column 6 % 6 = 0 of row 6 / 6 = 1, and a row is 133 high: 14 + 133 = 147.
    EXPECT_EQ(QPoint(tiles[6].X, tiles[6].Y), QPoint(8, 147)) << "the seventh opens the second row";
    EXPECT_EQ(QPoint(tiles[7].X, tiles[7].Y), QPoint(8, 14)) << "the word box starts again";
    EXPECT_EQ(QPoint(tiles[8].X, tiles[8].Y), QPoint(174, 14));
    EXPECT_EQ(tiles[8].Box, tbMyBookWord);
    // The place counts within the box, the name and tag over the whole list: the second word book
    // is cell 1 of its box but tile 8 of My courses.
    EXPECT_EQ(tiles[8].Name, "MyCourseIcon8");
    EXPECT_EQ(tiles[8].Tag, 8) << "the index in the list, over both boxes";
}

// The same cells as the course tiles, but with five columns, so the sixth of the goods already
// opens a new row.
TEST(StudyHomeTiles, SixRecommendedGoodsGoFiveToARow)
{
    THome h;
    TCourseList list;
    for (int i = 0; i < 6; ++i)
        list.Recommended.append(GoodsItem(600 + i, QStringLiteral("Goods %1").arg(i)));
    h.Core->GetMsg(list.Text());
    const QList<TStudyTileInfo>& tiles = h.Tiles(tlRecommand);
    ASSERT_EQ(tiles.size(), 6);
    // Cell 4 ends the first row at 8 + 4 * 166 = 672. With six columns cell 5 would still be on
    // that row, at 838.
    EXPECT_EQ(QPoint(tiles[4].X, tiles[4].Y), QPoint(672, 14));
    EXPECT_EQ(QPoint(tiles[5].X, tiles[5].Y), QPoint(8, 147));
    EXPECT_EQ(tiles[5].Name, "RecommandIcon5");
    EXPECT_EQ(tiles[5].GoodsID, 605);
    EXPECT_EQ(tiles[5].lessonName, "Goods 5") << "the goods' name is the tile's lesson name too";
}

// Checks how the type letter of a book picks its box, and that two lists can share the cells of
// one box.
TEST(StudyHomeTiles, EachCourseTypeHasItsBoxAndOutsideReadingContinuesTheCellsOfOtherBooks)
{
    THome h;
    TCourseList list;
    list.UserBooks = QJsonArray{BookItem(1, "a text book", "L"), BookItem(2, "a word book", "W"),
                                BookItem(3, "a reader", "R")};
    // Both outside books have type "L", yet they must not land among the text books: their list
    // decides, not their letter.
    list.Outside = QJsonArray{BookItem(4, "outside one", "L"), BookItem(5, "outside two", "L")};
    h.Core->GetMsg(list.Text());
    const QList<TStudyTileInfo>& mine = h.Tiles(tlMyCourse);
    ASSERT_EQ(mine.size(), 3);
    // One row for each of the three books sent: the box and the type expected on the tile. The
    // reader goes to the third box but keeps the "U" of a text book.
    const struct
    {
        TTileBox Box;
        const char* Type;
    } expected[] = {{tbMyBookText, "U"}, {tbMyBookWord, "W"}, {tbMyBookExtracurricular, "U"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mine[i].Box, expected[i].Box) << i;
        EXPECT_EQ(mine[i].courseType, expected[i].Type) << i << ": every book but a word book is \"U\"";
    }
    // One grid, one numbering: the outside books follow the other-type book.
    const QList<TStudyTileInfo>& outside = h.Tiles(tlOutside);
    ASSERT_EQ(outside.size(), 2);
    EXPECT_EQ(QPoint(mine[2].X, mine[2].Y), QPoint(8, 14));
    // The reader holds cell 0, so the outside books get cells 1 and 2: 8 + 166 = 174 and 8 + 2 *
    // 166 = 340.
    EXPECT_EQ(QPoint(outside[0].X, outside[0].Y), QPoint(174, 14));
    EXPECT_EQ(QPoint(outside[1].X, outside[1].Y), QPoint(340, 14));
    // Only the cells run on from the reader. Name and tag are the index in the outside list, which
    // is what a click passes back.
    EXPECT_EQ(outside[1].Name, "MyCourseIcon_Outside1");
    EXPECT_EQ(outside[1].Tag, 1);
    EXPECT_EQ(outside[0].packageName, "book-4.7z");
}

// The two material groups have a box each but form one tile list, so the number in a teacher
// tile's name depends on how many publisher's tiles come before it.
TEST(StudyHomeTiles, MaterialsOfBothGroupsShareOneNumbering)
{
    THome h;
    TCourseList list;
    // The first list has only the teacher's group, so that its numbering can be seen without any
    // offset.
    list.Self = QJsonArray{MaterialItem(801, "Morning"), MaterialItem(802, "Letter")};
    h.Core->GetMsg(list.Text());
    ASSERT_EQ(h.Tiles(tlMaterials).size(), 2);
    EXPECT_EQ(h.Tiles(tlMaterials)[0].Name, "MaterialsIconTeacher0") << "no publisher's list: numbered from 0";
    EXPECT_EQ(h.Tiles(tlMaterials)[1].Box, tbMaterialsTeacher);

    list.Vocendo = QJsonArray{MaterialItem(701, "Selected")};
    // Clears the mark that a list has already been taken for this request. Without it the second
    // list would be ignored, as the next test shows.
    h.Core->State().bResponse = false;
    h.Core->GetMsg(list.Text());
    const QList<TStudyTileInfo>& tiles = h.Tiles(tlMaterials);
    ASSERT_EQ(tiles.size(), 3);
    // The publisher's one material takes number 0, so "Morning", which was number 0 before,
    // becomes number 1 while its place in its own box stays the first cell.
    EXPECT_EQ(tiles[0].Name, "MaterialsIconVocendo0");
    EXPECT_EQ(tiles[1].Name, "MaterialsIconTeacher1");
    EXPECT_EQ(QPoint(tiles[1].X, tiles[1].Y), QPoint(8, 14)) << "its own box starts at the first cell";
    EXPECT_EQ(tiles[1].GoodsName, "Morning");
    EXPECT_EQ(tiles[1].materialId, 801);
}

// A repeated reply must not rebuild tiles that the user may be looking at; the first list for a
// request counts.
TEST(StudyHomeTiles, ASecondCourseListForOneRequestChangesNothing)
{
    THome h;
    TCourseList first;
    first.UserBooks = QJsonArray{BookItem(1, "one", "L")};
    // The second list has one book more, so taking it by mistake would show as a size of 2.
    TCourseList second;
    second.UserBooks = QJsonArray{BookItem(1, "one", "L"), BookItem(2, "two", "L")};
    h.Core->GetMsg(first.Text());
    // Drops what the first list made the view do; anything recorded from here on comes from the
    // second.
    h.View.Calls.clear();
    h.Core->GetMsg(second.Text());
    EXPECT_EQ(h.Tiles(tlMyCourse).size(), 1);
    EXPECT_TRUE(h.View.Calls.isEmpty());
}

// ---- pictures ------------------------------------------------------------------------------

TEST(StudyHomePictures, ATileWithoutAPictureKeyShowsTheDefaultAtOnceAndAsksNothing)
{
    THome h;
    TCourseList list;
    // BookItem without a fourth argument gives a book that has no picture key.
    list.UserBooks = QJsonArray{BookItem(1, "no picture", "L")};
    list.Self = QJsonArray{MaterialItem(801, "no picture either")};
    h.Core->GetMsg(list.Text());
    EXPECT_EQ(h.Tiles(tlMyCourse)[0].LocalIcon, "default");
    EXPECT_EQ(h.Kit.Sent->Count(13), 0);
    // A recorded picture call reads "picture", the list, the tile's index and the file. List 1 is
    // My courses and 3 the materials, and each has a default of its own.
    EXPECT_TRUE(h.View.Calls.contains("picture 1 0 png\\study\\home\\BookIcon.png"));
    EXPECT_TRUE(h.View.Calls.contains("picture 3 0 png\\study\\home\\MateriaIcon.png"));
}

// Follows the chain through a cached picture, a missing key, a successful download and a failed
// one, over three lists.
TEST(StudyHomePictures, TheChainFetchesOneMissingPictureAtATimeListAfterList)
{
    THome h;
    // Only these two are on disk. The keys a.png and m.png below have no file, so the chain has to
    // ask for their addresses.
    h.Cache("used.png");
    h.Cache("b.png");
    TCourseList list;
    list.Usually = QJsonArray{BookItem(9, "used", "L", "pics/book/used.png")};
    list.UserBooks = QJsonArray{BookItem(1, "no key", "L"), BookItem(2, "missing", "L", "pics/book/a.png"),
                                BookItem(3, "cached", "L", "pics/book/b.png")};
    list.Self = QJsonArray{MaterialItem(801, "missing too", "pics/material/m.png")};
    // Only a.png has a scripted download. The address of m.png is answered later too, but its file
    // cannot be fetched.
    h.Kit.Transfers->ScriptDownload("http://files/a.png", QByteArray("png a"));
    h.Core->GetMsg(list.Text());

    // The frequently used tile is cached, the first of My courses has no key: both at
    // once; the second waits for its address, and nothing else is asked meanwhile.
    EXPECT_EQ(h.View.Starting("picture"),
              (QStringList{"picture 0 0 " + h.Kit.Path("pics/book/used.png"), "picture 1 0 png\\study\\home\\BookIcon.png"}));
    ASSERT_EQ(h.Kit.Sent->Count(13), 1);
    EXPECT_EQ(h.Kit.Sent->Json(13)[0].value("key").toString(), "pics/book/a.png");
    // The list whose picture is awaited is kept in the state, so that the reply, which names only
    // a key, can be led back to a tile.
    EXPECT_EQ(h.Core->State().NowLoadType, LTMyCoursePic);
    EXPECT_TRUE(h.Home().PictureInFlight());
    // Must do nothing while a reply is due. A second request would leave two answers coming for
    // one waiting tile.
    h.Home().ContinuePictures(tlMaterials); // a section opened meanwhile
    EXPECT_EQ(h.Kit.Sent->Count(13), 1) << "one request at a time";

    // Its address: downloaded quietly under the tile's cache name, shown, and on.
    h.View.Calls.clear();
    // This one message drives everything checked next: the download, the tile's picture, the
    // cached b.png without a request, and the request for the material's address.
    h.Core->GetMsg(AddressReply("pics/book/a.png", "http://files/a.png"));
    ASSERT_EQ(h.Kit.Transfers->Done.size(), 1);
    EXPECT_TRUE(h.Kit.Transfers->Done[0].Quiet);
    EXPECT_EQ(h.Kit.Transfers->Done[0].SaveFile, h.Kit.Path("pics/book/a.png"));
    EXPECT_EQ(h.View.Starting("picture"), (QStringList{"picture 1 1 " + h.Kit.Path("pics/book/a.png"),
                                                       "picture 1 2 " + h.Kit.Path("pics/book/b.png")}));
    // Then the material's, whose download fails: the material default, and the chain ends.
    ASSERT_EQ(h.Kit.Sent->Count(13), 2);
    EXPECT_EQ(h.Core->State().NowLoadType, LTMaterialsPic);
    h.View.Calls.clear();
    h.Core->GetMsg(AddressReply("pics/material/m.png", "http://files/m.png"));
    // A failed download counts as done with the default picture; the chain does not try the same
    // tile again.
    EXPECT_EQ(h.View.Starting("picture"), QStringList{"picture 3 0 png\\study\\home\\MateriaIcon.png"});
    EXPECT_EQ(h.Kit.Sent->Count(13), 2);
    EXPECT_FALSE(h.Home().PictureInFlight());
    // One past the only material, so this list is finished. The recommended list is empty, and the
    // chain ends there still at 0.
    EXPECT_EQ(h.Core->State().MaterialsIndex, 1);
    EXPECT_EQ(h.Core->State().RecommandIndex, 0);
}

// Uses a real frame instead of the recording view, because the point is which pixels a tile shows
// after the cached file has changed.
TEST(StudyHomePictures, ASectionOpenedAgainShowsAPictureWrittenAnewAndDecodesNoOtherAgain)
{
    TStudyKit kit;
    std::unique_ptr<TStudyFrame> frame = kit.MakeFrame(false);
    // The lambda returns nothing, which is what lets it use ASSERT; a failure leaves the lambda
    // only.
    auto cover = [&kit](const QString& Name, const QColor& Colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Colour);
        ASSERT_TRUE(image.save(kit.Path("pics/book/" + Name), "PNG"));
    };
    // QImage::save does not create directories, so the folder must exist first.
    QDir().mkpath(kit.Path("pics/book"));
    cover("a.png", Qt::red);
    cover("b.png", Qt::green);
    TCourseList list;
    list.UserBooks = QJsonArray{BookItem(1, "a", "L", "pics/book/a.png"), BookItem(2, "b", "L", "pics/book/b.png"),
                                BookItem(3, "no key", "L")};
    frame->GetMsg(list.Text());
    const QList<TBookIconFrame*>& tiles = frame->Tiles(tlMyCourse);
    ASSERT_EQ(tiles.size(), 3);
    // Reads the tile's picture anew at each call, so the same lambda serves before and after the
    // section is opened again. The covers have one colour, so one pixel is enough.
    auto colour = [&tiles](int i) { return tiles[i]->IconImg()->Picture().toImage().pixelColor(1, 1); };
    EXPECT_EQ(colour(0), QColor(Qt::red));
    EXPECT_EQ(colour(1), QColor(Qt::green));
    EXPECT_FALSE(tiles[2]->IconImg()->Picture().isNull());

    // The first cover is fetched anew meanwhile (another size); My courses is opened again.
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(kit.Path("pics/book/a.png"), "PNG"));
    // Taken as a baseline, so the test does not depend on how often the default was read for the
    // first showing.
    const qint64 defaults = kit.Skin->Requests.count("png\\study\\home\\BookIcon.png");
    // The handler learns from the button passed in which section to open; here it is the one of My
    // courses.
    frame->Button_UsuallyBookClick(frame->findChild<QPushButton*>("Button_MyBook"));
    EXPECT_EQ(colour(0), QColor(Qt::blue)) << "the file written anew is shown";
    EXPECT_EQ(colour(1), QColor(Qt::green));
    EXPECT_EQ(kit.Skin->Requests.count("png\\study\\home\\BookIcon.png"), defaults) << "the default is not read again";
}

// Tiles are made lazily while the picture chain runs over the whole list, so a tile made late must
// still get the picture settled for it earlier.
TEST(StudyHomePictures, ALongListMakesItsTilesAsTheyComeIntoViewEachWithThePictureTheChainGaveIt)
{
    TStudyKit kit;
    std::unique_ptr<TStudyFrame> frame = kit.MakeFrame(false);
    // The size of the shown frame decides how many rows are in view, and so the count of 36 below.
    // It must be set before the list arrives.
    frame->resize(1024, 640);
    frame->show();
    QDir().mkpath(kit.Path("pics/book"));
    for (const auto& [name, colour] : {std::pair{"a.png", Qt::red}, std::pair{"b.png", Qt::green}}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(kit.Path(QStringLiteral("pics/book/") + name), "PNG"));
    }
    // 60 text books (ten rows), even ones red, odd ones green, then three word books.
    TCourseList list;
    // Colours go by parity, so a tile that got its neighbour's picture would be seen at once.
    for (int i = 0; i < 60; ++i)
        list.UserBooks.append(BookItem(100 + i, QStringLiteral("text %1").arg(i), "L",
                                       i % 2 ? "pics/book/b.png" : "pics/book/a.png"));
    for (int i = 0; i < 3; ++i)
        list.UserBooks.append(BookItem(200 + i, QStringLiteral("word %1").arg(i), "W", "pics/book/a.png"));
    frame->GetMsg(list.Text());
    // Lets pending layout and paint events run before the tiles are counted.
    QCoreApplication::processEvents();

    // Checks all tiles made so far, not only the new ones, so a later call also proves that
    // scrolling left the earlier tiles in their places with their pictures.
    auto check = [&frame](int Count) {
        const QList<TBookIconFrame*>& tiles = frame->Tiles(tlMyCourse);
        ASSERT_EQ(tiles.size(), Count);
        for (int i = 0; i < Count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tiles[i]->Tag(), i);
            EXPECT_EQ(tiles[i]->objectName(), QStringLiteral("MyCourseIcon%1").arg(i));
            // The word books start again at cell 0 of their own box: tile 61 is cell 1.
            const int cell = i < 60 ? i : i - 60;
            EXPECT_EQ(DesignRect(tiles[i]).topLeft(), TilePlace(cell, TileColumns));
            // Green needs both an odd index and a text book. Tile 61 is odd but a word book, so it
            // is red.
            EXPECT_EQ(tiles[i]->IconImg()->Picture().toImage().pixelColor(1, 1),
                      QColor(i < 60 && i % 2 ? Qt::green : Qt::red));
        }
    };
    // The four rows in view and two more; the word books' box is not shown.
    check(36);
    auto* box = frame->findChild<QScrollArea*>("VertScrollBox_MyBookText");
    // The content height in design units: the top of the last row, the height of a tile and a
    // margin of 14 below it. It has to cover rows whose tiles are not made yet, or the bar could
    // not reach them.
    const int tenRows = TilePlace(59, TileColumns).y() + TileHeight + 14;
    EXPECT_EQ(box->widget()->minimumHeight(), qRound(tenRows * CurrentScale(box))) << "it scrolls over all ten rows";
    // Only direct children count, so this says that all 36 tiles are in the text box and none was
    // made for the hidden word box.
    EXPECT_EQ(box->widget()->findChildren<TBookIconFrame*>(QString(), Qt::FindDirectChildrenOnly).size(), 36);

    // Scrolling to the end makes the rest, in order and in their places.
    QScrollBar* bar = box->verticalScrollBar();
    // Without a range setValue would move nothing, and the checks after it would fail for a
    // misleading reason.
    ASSERT_GT(bar->maximum(), 0);
    // A third of the way must make some of the missing tiles but not all, which shows that the
    // making follows the scroll position.
    bar->setValue(bar->maximum() / 3);
    EXPECT_GT(frame->Tiles(tlMyCourse).size(), 36);
    EXPECT_LT(frame->Tiles(tlMyCourse).size(), 60);
    bar->setValue(bar->maximum());
    check(60);
    // The word filter shows its box: its tiles are made then.
    frame->Text_MyBookWordClick();
    check(63);
    // Tile 61 is the second word book, 61 - 60 = 1.
    EXPECT_EQ(frame->Tiles(tlMyCourse)[61]->lessonName(), "word 1");
}

TEST(StudyHomePictures, WhileAHomeworkOpensTheChainSkipsTheFirstMissingPictureAndStops)
{
    THome h;
    TCourseList list;
    list.UserBooks = QJsonArray{BookItem(1, "missing", "L", "pics/book/a.png"), BookItem(2, "missing", "L", "pics/book/b.png")};
    // Set before the list arrives, because the chain starts within the handling of the list.
    h.Core->State().isAssignmentSkip = true;
    h.Core->GetMsg(list.Text());
    EXPECT_EQ(h.Kit.Sent->Count(13), 0) << "no download competes with the homework";
    // The first tile was passed over without its picture, and the second was not tried.
    EXPECT_EQ(h.Core->State().MyCourseIndex, 1);
    // No package reply is delivered in this test, so the request is repeated; the count fixes the
    // total number of sends.
    EXPECT_EQ(h.Kit.Sent->Count(2101), 7) << "the homework's package is asked for instead (and again)";
}

// The flag can be set while an address is on its way, so it has to be looked at when the reply
// comes, not only when a request is sent.
TEST(StudyHomePictures, ATileClickRestsTheChainAndAnAddressThatComesThenFetchesNothing)
{
    THome h;
    TCourseList list;
    list.UserBooks = QJsonArray{BookItem(1, "missing", "L", "pics/book/a.png"), BookItem(2, "other", "L", "pics/book/b.png")};
    h.Core->GetMsg(list.Text());
    ASSERT_EQ(h.Kit.Sent->Count(13), 1);
    h.Core->State().bStopDownloadBookPicture = true; // as a tile click sets it
    // The key matches the waiting tile, so only the flag can be what keeps the download from
    // starting.
    h.Core->GetMsg(AddressReply("pics/book/a.png", "http://files/a.png"));
    EXPECT_TRUE(h.Kit.Transfers->Done.isEmpty());
    EXPECT_EQ(h.Kit.Sent->Count(13), 1);
    // Back home, a section continues where the chain rested.
    h.Core->State().bStopDownloadBookPicture = false;
    h.Home().ContinuePictures(tlMyCourse);
    EXPECT_EQ(h.Kit.Sent->Count(13), 2);
    // The same key as the first time: the dropped address did not move the index on, so no picture
    // is lost by the rest.
    EXPECT_EQ(h.Kit.Sent->Json(13)[1].value("key").toString(), "pics/book/a.png");
}

// Two ways for an address not to come. Both must end the waiting, or the one-request rule would
// block the chain for good.
TEST(StudyHomePictures, ARefusedOrUnansweredAddressFreesTheChainForTheNextSection)
{
    THome h;
    TCourseList list;
    list.UserBooks = QJsonArray{BookItem(1, "missing", "L", "pics/book/a.png")};
    h.Core->GetMsg(list.Text());
    // A refusal shows the server's text, and the next call may ask for the same tile again.
    h.Core->GetMsg(R"({"apiCode":14,"errorCode":13,"errorText":"文件不存在"})");
    EXPECT_TRUE(h.Kit.Msg->Shown.contains("文件不存在"));
    EXPECT_FALSE(h.Home().PictureInFlight());
    h.Home().ContinuePictures(tlMyCourse);
    EXPECT_EQ(h.Kit.Sent->Count(13), 2);

    // No answer at all: the picture runs end and the student is told.
    h.Core->GetMsg(R"({"apiCode":99999,"errorCode":0})");
    EXPECT_TRUE(h.Kit.Msg->Shown.contains("网络故障，请检查网络"));
    // The largest int is beyond the end of any list, so nothing that still runs finds a tile to
    // load.
    EXPECT_EQ(h.Core->State().MyCourseIndex, 2147483647);
    EXPECT_FALSE(h.Home().PictureInFlight());
    // A section opened later starts its list again from the first tile.
    h.Home().ContinuePictures(tlMyCourse);
    // The third request proves that opening the section reset the index from that value to the
    // start.
    EXPECT_EQ(h.Kit.Sent->Count(13), 3);
}

// The key in the reply is compared with the one asked for. A late answer to another request would
// otherwise put the wrong cover on the tile.
TEST(StudyHomePictures, AnAddressForAnotherKeyIsNotTakenForTheWaitingTile)
{
    THome h;
    TCourseList list;
    list.UserBooks = QJsonArray{BookItem(1, "missing", "L", "pics/book/a.png")};
    h.Core->GetMsg(list.Text());
    h.Core->GetMsg(AddressReply("pics/book/other.png", "http://files/other.png"));
    EXPECT_TRUE(h.Kit.Transfers->Done.isEmpty());
    // Still waiting: the foreign reply neither fills the tile nor ends the wait for its own
    // address.
    EXPECT_TRUE(h.Home().PictureInFlight());
}

// ---- finding books --------------------------------------------------------------------------

TEST(StudyHomeFind, FindBookMatchesTheNameWithoutCaseAndTakesTheFirstOfTwoEqualTiles)
{
    QList<TStudyTileInfo> tiles(3);
    tiles[0].lessonName = "Other";
    tiles[0].LessonID = 7;
    tiles[1].lessonName = "Story Time";
    tiles[1].LessonID = 7;
    // An exact copy, so that only the order can decide between the two.
    tiles[2] = tiles[1];
    // Tile 0 has the same id but another name, so the id alone is not enough; of tiles 1 and 2,
    // which both match, the first is returned.
    EXPECT_EQ(FindBook(tiles, "story time", 7), 1);
    EXPECT_EQ(FindBook(tiles, "Story Time", 8), -1);
    // The whole name has to match, not its beginning.
    EXPECT_EQ(FindBook(tiles, "Story", 7), -1);
    EXPECT_EQ(FindBook({}, "Story Time", 7), -1);
}

// A lesson can be in either list, and the rule differs between them: the word type is checked
// against My courses but not against the outside books.
TEST(StudyHomeFind, FindMyCourseMatchesWordHomeworkOnlyToWordBooks)
{
    QList<TStudyTileInfo> mine(2), outside(1);
    mine[0].LessonID = 1301;
    mine[0].courseType = "U";
    mine[1].LessonID = 1201;
    mine[1].courseType = "U";
    outside[0].LessonID = 1401;
    outside[0].courseType = "U";
    // 1301 is a "U" book, so it is found for "L" and not for "W". 1401 is an outside book of type
    // "U" and is found for "W" and even for an empty type, by its id alone.
    const struct
    {
        const char* Type;
        qint64 Id;
        bool Found;
    } cases[] = {
        {"L", 1201, true},  {"L", 1301, true},  {"W", 1301, false}, {"W", 1401, true},
        {"", 1401, true},   {"L", 9999, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindMyCourse(mine, outside, c.Type, c.Id), c.Found) << c.Type << " " << c.Id;
    // Only the type changes here, and the search for word homework that failed above now succeeds.
    mine[0].courseType = "W";
    EXPECT_TRUE(FindMyCourse(mine, outside, "W", 1301));
}

// ---- clicks and jumps -----------------------------------------------------------------------

TEST(StudyHomeClicks, AFrequentlyUsedLessonAskedByTheHomeModuleOpensWhenTheCourseListArrives)
{
    THome h;
    TCourseList list;
    // The book wanted is second in My courses but first among the frequently used ones, so the
    // index checked below tells which list it was looked up in.
    list.UserBooks = QJsonArray{BookItem(1301, "Vocendo 单词", "W"), BookItem(1201, "Vocendo 英语", "L")};
    list.Usually = QJsonArray{BookItem(1201, "Vocendo 英语", "L")};
    // The request comes before any course list, so it can only be remembered until the tiles
    // exist. Its name differs in case from the book's, which must not matter.
    h.Core->GetMsg(R"({"apiCode":10002,"lessonId":1201,"lessonName":"vocendo 英语"})");
    h.Core->GetMsg(list.Text());
    EXPECT_EQ(h.View.Starting("section"), QStringList{"section 3"}) << "the frequently used section";
    ASSERT_GE(h.Kit.Sent->Count(2101), 1);
    const QJsonObject query = h.Kit.Sent->Json(2101)[0];
    EXPECT_EQ(query.value("lessonId").toInteger(), 1201);
    EXPECT_EQ(query.value("queryType").toString(), "single");
    EXPECT_EQ(query.value("courseType").toString(), "L");
    EXPECT_EQ(h.Core->State().curSelectBookType, "mycourse_usally");
    EXPECT_EQ(h.Core->State().curSelectMyCourseIndex, 1) << "the book of My courses";
    // The remembered lesson is used up, so a later course list does not open it a second time.
    EXPECT_EQ(h.Core->State().UsuallyLessonId_Skip, 0);
    EXPECT_FALSE(h.Core->State().isUsually_Skip);
}

// The name matches a tile here, so it is the id of zero that keeps the lesson from opening. The
// section is shown all the same.
TEST(StudyHomeClicks, AFrequentlyUsedLessonOfIdZeroOpensNothing)
{
    THome h;
    TCourseList list;
    list.Usually = QJsonArray{BookItem(1201, "Vocendo 英语", "L")};
    list.UserBooks = list.Usually;
    h.Core->GetMsg(R"({"apiCode":10002,"lessonId":0,"lessonName":"Vocendo 英语"})");
    h.Core->GetMsg(list.Text());
    EXPECT_EQ(h.View.Starting("section"), QStringList{"section 3"});
    EXPECT_EQ(h.Kit.Sent->Count(2101), 0);
}

// A frequently used tile is only a pointer to a book of My courses. The book has to match in id
// and type; 1402 as a word book is not the "L" book 1402.
TEST(StudyHomeClicks, AFrequentlyUsedTileWhoseBookIsNotInMyCoursesSaysSo)
{
    THome h;
    TCourseList list;
    list.Usually = QJsonArray{BookItem(1402, "Science Readers", "L")};
    list.UserBooks = QJsonArray{BookItem(1402, "Science Readers", "W")}; // same id, other type
    h.Core->GetMsg(list.Text());
    h.Home().StudyMyCourse_UsuallyMouseUp(0);
    EXPECT_EQ(h.Kit.Msg->Shown, QStringList{"我的课程中未找到“Science Readers”这本书，请选择其它课本"});
    EXPECT_EQ(h.Kit.Sent->Count(2101), 0);
    EXPECT_TRUE(h.Core->State().bStopDownloadBookPicture) << "the chain rests all the same";
}

// Clicks one tile in each of three lists and checks the request it sends and the selection it
// leaves in the state.
TEST(StudyHomeClicks, ABookTileAsksForItsPackageAndAMaterialTileForItself)
{
    THome h;
    TCourseList list;
    list.UserBooks = QJsonArray{BookItem(1301, "Words", "W")};
    list.Outside = QJsonArray{BookItem(1401, "Story Time", "L")};
    // An id above 4294967295, the largest 32-bit value, so cutting it to 32 bits anywhere on the
    // way would be noticed.
    list.Self = QJsonArray{MaterialItem(Q_INT64_C(5000000801), "Morning")};
    h.Core->GetMsg(list.Text());
    h.Core->State().bStop = true;
    // The click waits for the package reply inside its own call, so the reply has to be scheduled
    // on the fake clock beforehand.
    h.Kit.Clock->After(100, [&] { h.Core->GetMsg(R"({"apiCode":2102,"errorCode":0,"items":[]})"); });
    h.Home().StudyMyCourseMouseUp(0);
    EXPECT_FALSE(h.Core->State().bStop) << "a click clears the stop";
    EXPECT_EQ(h.Kit.Sent->Json(2101).last().value("courseType").toString(), "W");
    EXPECT_EQ(h.Core->State().curSelectBook->LessonID, 1301);

    // The first scheduled reply is used up, so the second click needs its own.
    h.Kit.Clock->After(100, [&] { h.Core->GetMsg(R"({"apiCode":2102,"errorCode":0,"items":[]})"); });
    h.Home().StudyMyCourse_OutsideMouseUp(0);
    EXPECT_EQ(h.Core->State().curSelectBookType, "mycourse_outside");
    EXPECT_EQ(h.Kit.Sent->Json(2101).last().value("lessonId").toInteger(), 1401);

    h.Home().StudyMaterialsMouseUp(0);
    const QJsonObject material = h.Kit.Sent->Json(2021).last();
    EXPECT_EQ(material.value("materialId").toInteger(), Q_INT64_C(5000000801));
    EXPECT_EQ(material.value("queryType").toString(), "single");
    EXPECT_EQ(h.Core->State().curSelectLessonId, Q_INT64_C(5000000801));
    EXPECT_EQ(h.Core->State().curSelectBookType, "materials");
}

// ---- the recommended goods --------------------------------------------------------------------

TEST(StudyHomeGoods, GoodsNotOwnedAreOfferedAddedAndTheCourseListAskedForWhenTheOverlayCloses)
{
    THome h;
    TCourseList list;
    list.Recommended = QJsonArray{GoodsItem(601, "故事时间绘本包"), GoodsItem(602, "科普阅读包")};
    h.Core->GetMsg(list.Text());
    h.Home().RecommandOpened();
    h.Home().StudyRecommendMouseUp(1);
    const QJsonObject query = h.Kit.Sent->Json(1131).last();
    EXPECT_EQ(query.value("goodsId").toInteger(), 602);
    EXPECT_EQ(query.value("userId").toInteger(), Uid);

    // The kit looks up an answer by the whole question, so this text must match the one asked to
    // the character, line breaks included.
    const QString question = QStringLiteral("是否将\"科普阅读包\"添加至【我的课程】\r\n 包含课程有：\r\n     Science Readers 科普读物");
    h.Kit.Msg->Answers.insert(question, mrYes);
    h.Core->GetMsg(JsonText(QJsonObject{
        {"apiCode", 1132},
        {"errorCode", 0},
        {"hasGoods", 0},
        {"items", QJsonArray{QJsonObject{{"lessonId", 1402}, {"packageTitle", "Science Readers 科普读物"},
                                         {"packageName", "package/science-readers.7z"}, {"courseType", "L"},
                                         {"version", "1.0.0"}}}}}));
    EXPECT_EQ(h.Kit.Msg->Asked, QStringList{question});
    ASSERT_EQ(h.Kit.Sent->Count(35), 1);
    EXPECT_EQ(h.Kit.Sent->Json(35)[0].value("goodsId").toInteger(), 602);
    ASSERT_EQ(h.Core->State().UserOwnFreeGoodses.size(), 1);
    EXPECT_EQ(h.Core->State().UserOwnFreeGoodses[0].GetlessonId(), 1402);

    // The server confirms the add. Only this reply marks the course list as out of date; the
    // user's yes does not.
    h.Core->GetMsg(R"({"apiCode":36,"errorCode":0})");
    EXPECT_TRUE(h.Core->State().isAddMyCourse);
    const int lists = h.Kit.Sent->Count(2003);
    // Closing the overlay is the moment the list is asked for again, and it also lets the picture
    // chain run on after the tile click.
    h.Home().RecommandClosed();
    EXPECT_EQ(h.Kit.Sent->Count(2003), lists + 1) << "the added course is listed";
    EXPECT_FALSE(h.Core->State().bStopDownloadBookPicture);
}

// The counterpart of the test above: the paths on which closing the overlay must not ask for the
// course list.
TEST(StudyHomeGoods, OwnedGoodsShowTheirMessageAndClosingWithoutAnAddAsksNothing)
{
    THome h;
    TCourseList list;
    list.Recommended = QJsonArray{GoodsItem(601, "故事时间绘本包")};
    h.Core->GetMsg(list.Text());
    h.Home().RecommandOpened();
    h.Home().StudyRecommendMouseUp(0);
    // Both replies differ only in ownership and title, so the checks below can tell which of them
    // is in effect.
    const auto reply = [](int HasGoods, const QString& Title) {
        return JsonText(QJsonObject{{"apiCode", 1132},
                                    {"errorCode", 0},
                                    {"hasGoods", HasGoods},
                                    {"items", QJsonArray{QJsonObject{{"packageTitle", Title}, {"lessonId", 1401}}}}});
    };
    // No answer is entered in the kit for this question, and that counts as a no.
    h.Core->GetMsg(reply(0, "First"));
    h.Core->GetMsg(reply(1, "Story Time 故事时间"));
    EXPECT_EQ(h.Kit.Sent->Count(35), 0) << "the first offer was declined";
    ASSERT_EQ(h.Core->State().UserOwnFreeGoodses.size(), 1) << "only the last reply's packages";
    EXPECT_EQ(h.Core->State().UserOwnFreeGoodses[0].GetpackageTitle(), "Story Time 故事时间");
    EXPECT_EQ(h.View.Starting("message"),
              QStringList{"message \"故事时间绘本包\"已添加至【我的课程】\r\n 包含课程有：\r\n     Story Time 故事时间"});
    // Refused as owned already: the server's text, nothing marked added.
    h.Core->GetMsg(R"({"apiCode":36,"errorCode":3501,"errorText":"该课程已在【我的课程】中，无需重复添加"})");
    EXPECT_TRUE(h.Kit.Msg->Shown.contains("该课程已在【我的课程】中，无需重复添加"));
    // Unlike 3501, this error's text is not shown to the user.
    h.Core->GetMsg(R"({"apiCode":36,"errorCode":404,"errorText":"该课程不存在"})");
    EXPECT_FALSE(h.Kit.Msg->Shown.contains("该课程不存在"));
    const int lists = h.Kit.Sent->Count(2003);
    h.Home().RecommandClosed();
    EXPECT_EQ(h.Kit.Sent->Count(2003), lists);
    // No packages: nothing at all.
    h.View.Calls.clear();
    // The calls were cleared just before, so an empty list shows that a reply without packages
    // leaves the view alone, although the goods are marked as owned.
    h.Core->GetMsg(R"({"apiCode":1132,"errorCode":0,"hasGoods":1,"items":[]})");
    EXPECT_TRUE(h.View.Calls.isEmpty());
}
