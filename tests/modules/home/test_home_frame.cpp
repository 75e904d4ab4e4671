// The home page offscreen, driven as the host drives it (HomeKit.h): the start-up road
// to "HomeOK" and each way the load chain ends, the course strip, the rank lists and
// their pages, the carousel and its links, leaving the page, the homework cards and the
// jumps after the start-time check, and the details panel with its pages. The page, the
// details panel and a teacher's page are rendered to build/artefacts/screens.

#include "HomeKit.h"

#include "BookIcon.h"
#include "DetailsItemUnit.h"
#include "HomeItemUnit.h"
#include "Rectangle.h"
#include "RankListItemUnit.h"
#include "ScaledLayout.h"
#include "ScrollPager.h"
#include "SystemMsgUnit.h"
#include "TrimLabel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Records the links the page hands to the desktop.
class TLinkCatcher : public QObject
{
    Q_OBJECT
public:
    // Registration is process-wide and per scheme. "file" and "javascript" are caught along with
    // the web schemes so that a link the page ought to refuse would show up in Opened instead of
    // going to the real desktop unnoticed.
    TLinkCatcher()
    {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    // The handlers belong to the whole process, not to this object, so they are taken back here.
    // Otherwise the catcher would still stand between the desktop and whatever test runs next.
    ~TLinkCatcher() override
    {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList Opened;
public slots:
    // Qt calls this by the name "Open" given in the constructor, so it has to stay a slot with
    // that name and a single QUrl argument. Renaming it compiles, but links are then no longer
    // recorded.
    void Open(const QUrl& Url) { Opened << Url.toString(); }
};

// Starts the page and answers every download address until the chain has ended.
void LoadPage(THomeKit& Kit, const QJsonObject& HomePage)
{
    // The order is fixed: the user record sets off the 2015, its card reply sets off the 2001, and
    // the home page reply then starts the chain of downloads. A reply given earlier than its
    // request would not be one the page is waiting for.
    Kit.GiveUser();
    Kit.Reply(UserCardReply());
    Kit.Reply(HomePage);
    // The wait ends on either state, because after the last download the chain ends without
    // another question. The cap of 40 rounds keeps a chain that stalls from hanging the test run.
    // Each round uses its own number in the address, f0, f1 and so on, so no two downloads share
    // one.
    for (int asked = 0; !Kit.Frame()->Chain().Ended() && asked < 40; ++asked) {
        WaitUntil([&] { return Kit.Frame()->Chain().Waiting() || Kit.Frame()->Chain().Ended(); }, 2000);
        if (Kit.Frame()->Chain().Waiting())
            Kit.Reply(UrlReply(QStringLiteral("http://127.0.0.1:1/f%1.png").arg(asked)));
    }
    // A failed ASSERT leaves just this helper, and the calling test goes on. A test that breaks
    // after a load should therefore be read from this failure first.
    ASSERT_TRUE(Kit.Frame()->Chain().Ended());
}

// Walks the whole start-up in order, checking after each reply what was asked and what was not yet
// reported. It then looks at the lists built from the replies, and last runs a second page whose
// pictures are already on disk.
TEST(HomePage, StartsWithTheUserRecordAndEndsItsLoadInHomeOK)
{
    THomeKit kit;
    THomeFrame* page = kit.Frame();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("THomeMod"));
    // The skin is in: the overlay covers the page, which may be left from now on.
    EXPECT_TRUE(page->Busy());
    // Leaving is allowed although the overlay is still up, so Busy() and GetCanClose() are
    // separate states: a covered page must not hold the user back.
    EXPECT_TRUE(kit.Module.GetCanClose());
    EXPECT_TRUE(kit.Sent.isEmpty()) << "nothing before the user record";
    EXPECT_FALSE(GetFillBitmap(kit.Find("StudyListLabelRect")).isNull());

    kit.GiveUser();
    // Counts are taken by the apiCode of the sent requests. The ASSERT matters because the next
    // line takes first(), which needs at least one entry.
    ASSERT_EQ(kit.SentCount(2015), 1);
    EXPECT_EQ(kit.SentWith(2015).first().value("userId").toInteger(), THomeKit::StudentUid);
    kit.Reply(UserCardReply());
    EXPECT_EQ(kit.User->GetTruename(), QStringLiteral("李明")) << "the card goes into the shared record";
    EXPECT_EQ(kit.User->GetgoldMedalCount(), 3);
    ASSERT_EQ(kit.SentCount(2001), 1);
    EXPECT_FALSE(kit.SentWith(2001).first().contains("schoolUserId")) << "schoolUserId 0 is not sent";

    // Two tiles and three messages, nothing on disk: a 13 for each tile and each message
    // with a picture, one at a time; message 1 has none.
    kit.Reply(HomePageReply(2, 3));
    ASSERT_EQ(kit.JobsWith("msgcount").size(), 1);
    // Both sides are compared as parsed objects, so the order of the keys in the job's text does
    // not matter.
    EXPECT_EQ(QJsonDocument::fromJson(kit.JobsWith("msgcount").first().toUtf8()).object(),
              (QJsonObject{{"name", "msgcount"}, {"total", 2}}));
    QStringList keys;
    // Four steps: two tiles plus the pictures of messages 0 and 2. Waiting for exactly step + 1
    // also proves the one-at-a-time rule, since two requests sent together would jump past the
    // number and the wait would run out.
    for (int step = 0; step < 4; ++step) {
        ASSERT_TRUE(WaitUntil([&] { return kit.SentCount(13) == step + 1; }, 3000)) << step;
        keys << kit.SentWith(13).last().value("key").toString();
        EXPECT_TRUE(kit.JobsWith("HomeOK").isEmpty());
        EXPECT_TRUE(page->Busy());
        kit.Reply(UrlReply());
    }
    // The order is part of the contract: all tiles first, then the messages, each group by index.
    // The gap between m0 and m2 is message 1, which is passed over without a request.
    EXPECT_EQ(keys, (QStringList{"pics/book/book-0.png", "pics/book/book-1.png", "pics/sysmsg/m0.png", "pics/sysmsg/m2.png"}));
    // The two kinds end up in different places: a message picture asked for as pics/sysmsg/m0.png
    // is stored under tmp, while a book icon keeps its key as its path.
    EXPECT_TRUE(QFileInfo::exists(kit.Path("tmp/m0.png")));
    EXPECT_TRUE(QFileInfo::exists(kit.Path("pics/book/book-1.png")));

    // The end steps: the first message, the overlay off, "HomeOK", a repaint, the carousel.
    EXPECT_EQ(kit.JobsWith("HomeOK").size(), 1);
    EXPECT_FALSE(page->Busy());
    EXPECT_EQ(page->SelectedMessage(), 0);
    // This is the colour of the downloaded picture. The tests of failed loads check for its
    // absence to recognise the built-in picture.
    EXPECT_EQ(page->MessagePicture().toImage().pixelColor(5, 5), QColor(0x22, 0x99, 0x55));
    EXPECT_TRUE(kit.Find<QTimer>("CycleShowTimer")->isActive());
    EXPECT_TRUE(kit.Find("RecommandVScrollBox")->isVisible());
    // The repaint job is waited for, while "HomeOK" was checked straight away: the repaint is put
    // off to a later turn of the event loop.
    ASSERT_TRUE(WaitUntil([&] { return !kit.JobsWith("10007").isEmpty(); }, 3000));
    EXPECT_TRUE(kit.Find<TSystemMsgFrame>("SysMsgItem0")->Selected());
    EXPECT_FALSE(kit.Find<TSystemMsgFrame>("SysMsgItem1")->Selected());

    // The lists: cards, rows, tiles.
    auto* lesson0 = kit.Find<THomeItemFrame>("HLesson0");
    ASSERT_NE(lesson0, nullptr);
    EXPECT_EQ(lesson0->Description(), QStringLiteral("1. 朗读第一单元课文\n注意语调"));
    EXPECT_EQ(lesson0->findChild<QLabel*>("FinishLabel")->text(), QStringLiteral("未完成"));
    EXPECT_EQ(kit.Find<THomeItemFrame>("HLesson1")->Description(), QStringLiteral("2. 请阅读详情，并按时完成哦~"));
    EXPECT_EQ(kit.Find<THomeItemFrame>("HLesson1")->findChild<QLabel*>("FinishLabel")->text(), QStringLiteral("已完成"));
    EXPECT_GT(DesignRect(kit.Find("HLesson0")).height(), 40) << "two lines make a taller card";
    // QRect::bottom() is y + height - 1, so the 1 leads to the first free row below the card and
    // the 2 is the gap between cards. The second card is placed by the real height of the first,
    // not by a fixed step.
    EXPECT_EQ(DesignRect(kit.Find("HLesson1")).y(), DesignRect(kit.Find("HLesson0")).bottom() + 1 + 2);
    auto* word = kit.Find<THomeItemFrame>("HWord0");
    EXPECT_EQ(word->FinishWord(), 12);
    EXPECT_EQ(word->TotalWord(), 12);
    EXPECT_TRUE(word->findChild<QLabel*>("WordRightLabel")->styleSheet().contains(QStringLiteral("#ff06c7f4"))) << "12/12 all finished";
    EXPECT_EQ(kit.Find<THomeItemFrame>("HExam0")->findChild<QLabel*>("FinishLabel")->text(), QStringLiteral("未完成"));
    auto* first = kit.Find<TRankListItemFrame>("StudyRank0");
    EXPECT_EQ(first->StudentName(), QStringLiteral("同学1"));
    EXPECT_FALSE(first->Icon().isNull()) << "a medal for rank 1";
    EXPECT_EQ(kit.Find<TRankListItemFrame>("StudyRank3")->Rank(), 4);
    // Row widgets exist up to index 99 before their pages have been fetched. Later pages fill rows
    // that are already there, so a row without data must show an empty name.
    EXPECT_EQ(kit.Find<TRankListItemFrame>("GoldRank99")->StudentName(), QString()) << "empty until filled";
    EXPECT_EQ(kit.Find<TBookIconFrame>("RecommandIcon1")->LessonID(), 1202);
    EXPECT_FALSE(kit.Find<TBookIconFrame>("RecommandIcon1")->IconImg()->Picture().isNull());
    EXPECT_FALSE(kit.Find("MoreBookLabel")->isVisible());
    SaveShot(&kit.Parent, QStringLiteral("home-page"));

    // A second page of the same user finds the pictures on disk: no 13 at all.
    THomeKit again;
    // The files have to be in place before the replies arrive, because the chain looks on the disk
    // before it decides to ask for an address. They are the four pictures which the first page had
    // to download.
    QDir().mkpath(again.Path("tmp"));
    for (const char* f : {"tmp/m0.png", "tmp/m2.png", "pics/book/book-0.png", "pics/book/book-1.png"})
        again.PutFile(QString::fromLatin1(f));
    again.GiveUser();
    again.Reply(UserCardReply());
    again.Reply(HomePageReply(2, 3));
    ASSERT_TRUE(WaitUntil([&] { return !again.JobsWith("HomeOK").isEmpty(); }, 3000));
    EXPECT_EQ(again.SentCount(13), 0);
}

TEST(HomePage, TheLoadChainAlwaysEnds)
{
    // One row for each way out of the chain. Whatever goes wrong with a picture, the page must
    // still report "HomeOK", lift its overlay and start the carousel, or the user would be left in
    // front of a covered page.
    const struct
    {
        const char* Why;
        QJsonObject Page;
        // The answer given to each address request of the case, good or bad.
        QJsonObject Url;
        bool DownloadWorks;
        // Text expected among the messages shown, or null where the case makes no claim about
        // messages.
        const char* Shown;
    } Cases[] = {
        {"no message, no tile", HomePageReply(0, 0), UrlReply(), true, nullptr},
        {"a failed download", HomePageReply(1, 1), UrlReply(), false, nullptr},
        {"an error 14", HomePageReply(1, 1), {{"apiCode", 14}, {"errorCode", 404}, {"errorText", "文件不存在"}}, true, "文件不存在"},
        {"an empty address", HomePageReply(1, 1), UrlReply(QString()), true, nullptr},
    };
    for (const auto& c : Cases) {
        THomeKit kit;
        // Set before the user record is given, so that it already holds for the first download.
        kit.DownloadWorks = c.DownloadWorks;
        kit.GiveUser();
        kit.Reply(UserCardReply());
        kit.Reply(c.Page);
        // One tile and one message need at most two answers, which leaves a round to spare. The
        // first case has nothing to ask for, and the wait's result decides whether a reply is
        // sent, so no stray answer reaches a chain that is not waiting.
        for (int i = 0; i < 3 && !kit.Frame()->Chain().Ended(); ++i)
            if (WaitUntil([&] { return kit.Frame()->Chain().Waiting(); }, 2000))
                kit.Reply(c.Url);
        ASSERT_TRUE(WaitUntil([&] { return !kit.JobsWith("HomeOK").isEmpty(); }, 3000)) << c.Why;
        EXPECT_FALSE(kit.Frame()->Busy()) << c.Why;
        EXPECT_TRUE(kit.Find<QTimer>("CycleShowTimer")->isActive()) << c.Why;
        // The built-in message picture shows.
        EXPECT_FALSE(kit.Frame()->MessagePicture().isNull()) << c.Why;
        EXPECT_NE(kit.Frame()->MessagePicture().toImage().pixelColor(5, 5), QColor(0x22, 0x99, 0x55)) << c.Why;
        if (c.Shown) {
            EXPECT_TRUE(kit.Messages->Shown.contains(QString::fromUtf8(c.Shown))) << c.Why;
        }
        // A tile whose icon could not be fetched falls back to the "default" icon rather than
        // staying empty.
        if (!c.DownloadWorks) {
            EXPECT_EQ(kit.Find<TBookIconFrame>("RecommandIcon0")->LocalIcon(), QStringLiteral("default")) << c.Why;
        }
    }
}

// Three separate pages, since each refusal leaves a page in a different state: still covered, done
// with loading, or uncovered with an appeal to try again.
TEST(HomePage, RefusedRepliesOfTheStartUp)
{
    // A refused user card: the message, nothing more asked, the page stays covered.
    THomeKit card;
    card.GiveUser();
    card.Reply(QJsonObject{{"apiCode", 2016}, {"errorCode", 500}, {"errorText", "忙"}});
    EXPECT_EQ(card.Messages->Shown, QStringList("2016 error: 忙"));
    EXPECT_EQ(card.SentCount(2001), 0);
    EXPECT_TRUE(card.Frame()->Busy());

    // A refused home page: the message, and the page is done loading all the same.
    THomeKit home;
    home.GiveUser();
    home.Reply(UserCardReply());
    home.Reply(QJsonObject{{"apiCode", 2002}, {"errorCode", 500}, {"errorText", "稍后再试"}});
    EXPECT_EQ(home.Messages->Shown, QStringList("2002 Error;稍后再试"));
    EXPECT_FALSE(home.Frame()->Busy());
    EXPECT_EQ(home.JobsWith("HomeOK").size(), 1);

    // 99999 and 88888: the overlay goes, the message asks to try again.
    THomeKit lost;
    lost.GiveUser();
    // The lost connection arrives while the user card is still outstanding, which shows that the
    // overlay goes even in the middle of the start-up.
    lost.ReplyText(QStringLiteral("{\"apiCode\":88888,\"errorCode\":0}$_"));
    EXPECT_FALSE(lost.Frame()->Busy());
    EXPECT_EQ(lost.Messages->Shown, QStringList("服务器已经断开连接\r\n请点击模块重试或重新登录。"));
    // The first notice stays in the recorded list, so the second is read with last(). The overlay
    // is already off by now, and the message is shown all the same.
    lost.Reply(QJsonObject{{"apiCode", 99999}, {"errorCode", 0}});
    EXPECT_EQ(lost.Messages->Shown.last(), QStringLiteral("服务器长时间没有响应\r\n请点击模块重试或重新登录。"));
}

// Each reply here is well-formed or harmless text that arrives at a moment when the page has no
// use for it. Whole lists are compared before and after, so any extra request or job fails the
// test, whatever its kind.
TEST(HomePage, MessagesNoPassWaitsForChangeNothing)
{
    THomeKit kit;
    kit.GiveUser();
    kit.Reply(UserCardReply());
    const QStringList sent = kit.Sent, jobs = kit.Jobs;
    kit.Reply(QJsonObject{{"apiCode", 36}, {"errorCode", 0}});
    kit.Reply(UrlReply()); // before any 13
    // The class is what sets this reply apart: the page asks for its own ranks with classesId 0,
    // so ten good rows for class 2001 must not be written into its list.
    kit.Reply(QJsonObject{{"apiCode", 1066}, {"errorCode", 0}, {"classesId", 2001}, {"listType", 1},
                          {"items", RankText(10).value("items")}});
    kit.ReplyText(QStringLiteral("Server Connected"));
    EXPECT_EQ(kit.Sent, sent);
    EXPECT_EQ(kit.Jobs, jobs);
    EXPECT_TRUE(kit.Downloads.isEmpty());
    EXPECT_EQ(kit.Find<TRankListItemFrame>("StudyRank0")->StudentName(), QString()) << "another module's class list";
}

TEST(HomePage, TheCourseStripOpensACourseOrTheCourseList)
{
    // Both pages get four tiles and differ in the total alone. The "more" label therefore depends
    // on the total the server reports, 4 against 5, and not on how many tiles came with the page.
    for (const int total : {4, 5}) {
        THomeKit kit;
        LoadPage(kit, HomePageReply(4, 1, total));
        EXPECT_EQ(kit.Find("MoreBookLabel")->isVisible(), total >= 5) << total;
    }
    THomeKit kit;
    LoadPage(kit, HomePageReply(6, 1, 6));
    EXPECT_TRUE(kit.Find("RecommandIcon3")->isVisible());
    EXPECT_FALSE(kit.Find("RecommandIcon4")->isVisible()) << "four fit before \"更多…\"";
    // Six tiles and one message picture make seven. Hidden tiles count too, so the number of
    // requests cannot be worked out from what is visible.
    EXPECT_EQ(kit.SentCount(13), 7) << "every tile's icon is still fetched";
    kit.Jobs.clear();
    auto* tile = kit.Find<TBookIconFrame>("RecommandIcon2");
    // The press and the release go to the picture inside the tile, which is the widget a user
    // really hits. Tile index 2 is the third course, hence lesson 1203.
    QTest::mousePress(tile->IconImg(), Qt::LeftButton);
    QTest::mouseRelease(tile->IconImg(), Qt::LeftButton);
    EXPECT_EQ(kit.Jobs, QStringList(R"({"apiCode":10002,"lessonId":1203,"lessonName":"课程 3","isUsually":1})"));
    kit.Jobs.clear();
    QTest::mouseClick(kit.Find("MoreBookLabel"), Qt::LeftButton);
    // The same job code without a lesson stands for the course list, so the receiver tells the two
    // apart by the missing lessonId.
    EXPECT_EQ(kit.Jobs, QStringList(R"({"apiCode":10002,"isUsually":1})"));
}

TEST(HomePage, RankListsPageOnDownwardScrollsUpToPageEleven)
{
    THomeKit kit;
    LoadPage(kit, HomePageReply(0, 1));
    auto* scroll = kit.Find<QScrollArea>("RankScroll1");
    auto* area = kit.Find<TRectangle>("ScrollRect1");
    QScrollBar* bar = scroll->verticalScrollBar();
    // Without a scroll range setValue() would leave the bar at 0 and signal nothing, and the
    // checks below would fail for a reason that has nothing to do with paging.
    ASSERT_GT(bar->maximum(), 0);
    kit.Sent.clear();

    bar->setValue(30);
    ASSERT_EQ(kit.SentCount(1065), 1);
    const QJsonObject asked = kit.SentWith(1065).first();
    EXPECT_EQ(asked.value("pageNum").toInt(), 2);
    EXPECT_EQ(asked.value("listType").toInt(), 1);
    // The default of -1 tells a missing field from a sent 0. With a plain toInt() both would read
    // as 0.
    EXPECT_EQ(asked.value("classesId").toInt(-1), 0);
    // isHidden() reports the list's own hidden flag, whereas !isVisible() would also be true if
    // merely a parent were hidden.
    EXPECT_TRUE(scroll->isHidden());
    EXPECT_FALSE(area->FillBitmap().isNull()) << "a still picture in its place";
    bar->setValue(60);
    EXPECT_EQ(kit.SentCount(1065), 1) << "a page is in flight";
    EXPECT_EQ(kit.Frame()->StudyPage(), 2);

    // Another list's page and an error of no list leave it waiting.
    kit.Reply(QJsonObject{{"apiCode", 1066}, {"errorCode", 0}, {"classesId", 2001}, {"listType", 1}});
    kit.Reply(QJsonObject{{"apiCode", 1066}, {"errorCode", 500}, {"errorText", "x"}});
    EXPECT_TRUE(scroll->isHidden());

    // Ten rows starting at rank 11, the second page of ten. Rows are found by index, so rank 11
    // belongs in StudyRank10.
    QJsonObject page = RankText(10, 11);
    page.insert("apiCode", 1066);
    page.insert("classesId", 0);
    page.insert("listType", 1);
    kit.Reply(page);
    EXPECT_FALSE(scroll->isHidden());
    EXPECT_TRUE(area->FillBitmap().isNull());
    EXPECT_EQ(kit.Find<TRankListItemFrame>("StudyRank10")->StudentName(), QStringLiteral("同学11"));
    EXPECT_EQ(kit.Find<TRankListItemFrame>("StudyRank10")->Rank(), 11);

    bar->setValue(10);
    EXPECT_EQ(kit.SentCount(1065), 1) << "upwards asks nothing";

    // Down to the end: every page asked for up to 11, whose rows fall past the hundredth.
    for (int p = 3; p <= 12; ++p) {
        bar->setValue(bar->value() + 5);
        if (kit.Frame()->StudyPage() == p) {
            QJsonObject next = RankText(12, (p - 1) * 10 + 1);
            next.insert("apiCode", 1066);
            next.insert("classesId", 0);
            next.insert("listType", 1);
            kit.Reply(next);
        }
    }
    EXPECT_EQ(kit.Frame()->StudyPage(), 11);
    EXPECT_EQ(kit.SentWith(1065).last().value("pageNum").toInt(), 11);
    // Pages 2 to 11, one request each. Page 1 came with the home page and was never asked for with
    // a 1065.
    EXPECT_EQ(kit.SentCount(1065), 10);
    EXPECT_EQ(kit.Find<TRankListItemFrame>("StudyRank99")->StudentName(), QStringLiteral("同学100"));
    EXPECT_EQ(kit.Find<TRankListItemFrame>("StudyRank99")->Rank(), 100);

    // The gold list pages on its own, as list 3.
    kit.Find<QScrollArea>("RankScroll2")->verticalScrollBar()->setValue(40);
    EXPECT_EQ(kit.SentWith(1065).last().value("listType").toInt(), 3);
    EXPECT_EQ(kit.Frame()->GoldPage(), 2);
}

TEST(HomePage, TheCarouselStepsReportsAndOpensOnlyWebLinks)
{
    // Declared before the page, so it is destroyed after it, and the links stay caught for as long
    // as the page lives.
    TLinkCatcher links;
    THomeKit kit;
    LoadPage(kit, HomePageReply(0, 3));
    kit.Jobs.clear();
    auto* area = kit.Find("SystemMessage");
    EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor) << "message 0 has a link";
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(links.Opened, QStringList("https://example.org/vocendo/week"));

    // Each step of the carousel shows the next message and reports "HomeOK" again.
    kit.Frame()->CycleShowTimerTimer();
    EXPECT_EQ(kit.Frame()->SelectedMessage(), 1);
    EXPECT_EQ(kit.JobsWith("HomeOK").size(), 1);
    EXPECT_EQ(area->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(links.Opened.size(), 1) << "no link, nothing opens";
    // From message 1 these two steps go to 2 and then back to 0, as there are three messages.
    kit.Frame()->CycleShowTimerTimer();
    kit.Frame()->CycleShowTimerTimer();
    EXPECT_EQ(kit.Frame()->SelectedMessage(), 0) << "round again";

    // A dot: the message it stands for; its own dot again does nothing.
    const int reports = kit.JobsWith("HomeOK").size();
    QTest::mouseClick(kit.Find("SysMsgItem2"), Qt::LeftButton);
    EXPECT_EQ(kit.Frame()->SelectedMessage(), 2);
    QTest::mouseClick(kit.Find("SysMsgItem2"), Qt::LeftButton);
    EXPECT_EQ(kit.JobsWith("HomeOK").size(), reports + 1);

    // The end of a playback comes from the sound library's thread: a repaint, later.
    ASSERT_TRUE(bool(kit.Sound->StopProc));
    // The carousel steps above have a repaint of their own under way. It is waited for and cleared
    // first, or it could pass for the one caused by the end of the playback.
    ASSERT_TRUE(WaitUntil([&] { return !kit.JobsWith("10007").isEmpty(); }, 3000));
    kit.Jobs.clear();
    // The main thread is blocked in join() while the callback runs. The callback must therefore
    // just leave a note for the main thread and return: one that waited for it would hang here.
    std::thread([&] { kit.Sound->StopProc(nullptr); }).join();
    ASSERT_TRUE(WaitUntil([&] { return !kit.JobsWith("10007").isEmpty(); }, 3000));
}

TEST(HomePage, AMessageLinkOtherThanTheWebIsNotOpened)
{
    TLinkCatcher links;
    THomeKit kit;
    // With no tile and an empty sysMessPic there is nothing to download. The kit's own messages
    // are replaced by a single one whose link has the file scheme.
    QJsonObject page = HomePageReply(0, 1);
    page.insert("systemmessage",
                JsonText({{"items", QJsonArray{QJsonObject{{"systemMessageId", 1}, {"sysMessPic", ""}, {"url", "file:///etc/passwd"}}}}}));
    LoadPage(kit, page);
    QTest::mouseClick(kit.Find("SystemMessage"), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(links.Opened.isEmpty());
}

// Covers three exits: one held up by work in progress, two requests in quick succession, and a
// plain 10005. In each the answer must come once at most, as the host acts on it.
TEST(HomePage, LeavingWaitsForAWorkingStepAndAnswersOnce)
{
    THomeKit kit;
    LoadPage(kit, HomePageReply(0, 1));
    // 1 marks a step as working and 2, set further down, lets the exit go on. The sound calls of
    // the load are cleared so that the list below holds just those made by leaving.
    kit.Frame()->Exit().WorkState = 1;
    kit.Sound->Calls.clear();
    kit.Reply(QJsonObject{{"apiCode", 10003}});
    EXPECT_TRUE(kit.Frame()->Exit().bStop);
    EXPECT_EQ(kit.Sound->Calls, (QStringList{"StopRecord", "StopSound"}));
    EXPECT_FALSE(kit.Find<QTimer>("CycleShowTimer")->isActive());
    // Time enough for an answer to slip out if the page did not wait. The stop flag, the sound and
    // the carousel were checked before this, since they take effect at once and do not wait for
    // the step.
    Pump(350);
    EXPECT_TRUE(kit.JobsWith("10004").isEmpty()) << "a step of the re-send run is working";
    kit.Frame()->Exit().WorkState = 2;
    ASSERT_TRUE(WaitUntil([&] { return !kit.JobsWith("10004").isEmpty(); }, 3000));
    // Keeps the events running after the first answer, so that a second one would have time to
    // appear before the count is taken.
    Pump(250);
    EXPECT_EQ(kit.JobsWith("10004").size(), 1);

    THomeKit both;
    LoadPage(both, HomePageReply(0, 1));
    // Both requests are given before either has been answered. The outcome is a single 10004, the
    // answer to 10003, and the 10006 that 10005 gets when it comes alone is dropped.
    both.Reply(QJsonObject{{"apiCode", 10005}});
    both.Reply(QJsonObject{{"apiCode", 10003}});
    ASSERT_TRUE(WaitUntil([&] { return !both.JobsWith("1000").isEmpty(); }, 3000));
    Pump(250);
    EXPECT_EQ(both.JobsWith("10004").size(), 1);
    EXPECT_TRUE(both.JobsWith("10006").isEmpty());

    THomeKit change;
    LoadPage(change, HomePageReply(0, 1));
    change.Reply(QJsonObject{{"apiCode", 10005}});
    ASSERT_TRUE(WaitUntil([&] { return !change.JobsWith("10006").isEmpty(); }, 3000));
}

// Clicks a homework card or details entry.
void ClickOn(QWidget* W)
{
    // A fixed point near the top left. By default the click would land in the centre, which moves
    // with the height of the card.
    QTest::mouseClick(W, Qt::LeftButton, {}, QPoint(20, 10));
}

TEST(HomePage, ACardOpensItsAssignmentAfterTheStartTimeCheck)
{
    THomeKit kit;
    LoadPage(kit, HomePageReply(0, 1));
    kit.Jobs.clear();

    // Hovering a card selects its column and shows its hint for three seconds.
    QWidget* lesson = kit.Find("HLesson0");
    // The event is sent by hand, as there is no real pointer offscreen. The three points are the
    // local, scene and global positions, and their values do not matter to the checks.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(lesson, &enter);
    EXPECT_TRUE(kit.Find("HomeworkDetailButton")->isVisible());
    EXPECT_TRUE(kit.Find<QPushButton>("HomeworkButton1")->isChecked());
    ASSERT_EQ(kit.Hint->Shown.size(), 1);
    EXPECT_TRUE(kit.Hint->Shown.first().startsWith(QStringLiteral("八年级(2)班\n作业详情：\n  Vocendo 英语\n")));
    EXPECT_TRUE(kit.Hint->Shown.first().endsWith(QStringLiteral("|3")));

    // Started: 1129, then at 1130 the study module is asked for, at the first unit.
    ClickOn(lesson);
    // The click by itself opens nothing: it asks the server for its time, and the reply decides.
    // The clock of the machine plays no part, which is also why the fixed dates in this test do
    // not age.
    ASSERT_EQ(kit.SentCount(1129), 1);
    EXPECT_TRUE(kit.Jobs.isEmpty());
    kit.Reply(QJsonObject{{"apiCode", 1130}, {"errorCode", 0}, {"nowTime", "2026-03-02 10:00:00"}});
    ASSERT_EQ(kit.Jobs.size(), 1);
    const QJsonObject open = QJsonDocument::fromJson(kit.Jobs.first().toUtf8()).object();
    EXPECT_EQ(open.value("apiCode").toInt(), 10000);
    EXPECT_EQ(open.value("assignType").toString(), "L");
    EXPECT_EQ(open.value("unitId").toInteger(), 12011);
    EXPECT_EQ(open.value("content").toObject().value("assignmentId").toInteger(), 901);
    // The job carries the text as the server gave it, without the "1. " that the card puts in
    // front.
    EXPECT_EQ(open.value("content").toObject().value("content").toString(), QStringLiteral("朗读第一单元课文\n注意语调"));

    // Not started: asked, with "继续" and "取消"; "取消" opens nothing, "继续" opens it.
    kit.Jobs.clear();
    // The answer has to be set before the reply, because the question is put and answered while
    // the 1130 is being handled.
    kit.Messages->Answer = mrCancel;
    ClickOn(lesson);
    kit.Reply(QJsonObject{{"apiCode", 1130}, {"errorCode", 0}, {"nowTime", "2026-02-28 10:00:00"}});
    EXPECT_EQ(kit.Messages->Asked.last(), QStringLiteral("未到作业时间，提前学习可点击继续，本次学习将不计入作业成绩"));
    EXPECT_EQ(kit.Messages->Buttons.last(), QStringLiteral("继续|取消"));
    EXPECT_TRUE(kit.Jobs.isEmpty());
    kit.Messages->Answer = mrYes;
    ClickOn(lesson);
    kit.Reply(QJsonObject{{"apiCode", 1130}, {"errorCode", 0}, {"nowTime", "2026-02-28 10:00:00"}});
    EXPECT_EQ(kit.Jobs.size(), 1);

    // An exam a minute before its start: the message for its kind, nothing opened.
    kit.Jobs.clear();
    ClickOn(kit.Find("HExam0"));
    kit.Reply(QJsonObject{{"apiCode", 1130}, {"errorCode", 0}, {"nowTime", "2026-03-01 07:59:00"}});
    EXPECT_EQ(kit.Messages->Shown.last(), QStringLiteral("此正式考试还未开始哦，请在考试时间内再来作答吧~"));
    EXPECT_TRUE(kit.Jobs.isEmpty());
    ClickOn(kit.Find("HExam0"));
    // The start itself counts as started: 07:59:00 was refused above and 08:00:00 opens. A
    // comparison that left out the equal case would fail here.
    kit.Reply(QJsonObject{{"apiCode", 1130}, {"errorCode", 0}, {"nowTime", "2026-03-01 08:00:00"}});
    ASSERT_EQ(kit.Jobs.size(), 1);
    // An exam has no unit to begin at, so the field is left out rather than sent as 0.
    EXPECT_FALSE(QJsonDocument::fromJson(kit.Jobs.first().toUtf8()).object().contains("unitId"));
}

// Builds one page of the details list. First is the index of its first entry over all pages, so
// ids and titles run on from page to page: Items 12 and First 12 give "作业 12" to "作业 23".
QJsonObject DetailsPage(int Code, int Items, int First, const QString& Type = QStringLiteral("L"))
{
    QJsonArray items;
    for (int i = 0; i < Items; ++i) {
        // The expired list mixes kinds, so for 2306 the Type argument is ignored and the entries
        // alternate, "E" at even and "W" at odd positions.
        QJsonObject a = Assignment(Code == 2306 ? (i % 2 ? "W" : "E") : Type, 1000 + First + i,
                                   QStringLiteral("作业 %1").arg(First + i), 1, 2);
        a.insert("avgScore", 85.5);
        a.insert("maxScore", 90);
        a.insert("howmuch", 3);
        a.insert("finishTime", "");
        items.append(a);
    }
    return {{"apiCode", Code}, {"errorCode", 0}, {"total", Items}, {"items", items}};
}

TEST(HomePage, TheDetailsPanelPagesTwelveAtATime)
{
    THomeKit kit;
    LoadPage(kit, HomePageReply(0, 1));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The button belongs to the column under the pointer, so the hover has to come first: it picks
    // the column whose "L" is sent as assignType below.
    QCoreApplication::sendEvent(kit.Find("HomeworkRect1"), &enter);
    kit.Sent.clear();
    QTest::mouseClick(kit.Find("HomeworkDetailButton"), Qt::LeftButton);
    EXPECT_TRUE(kit.Find("HomeworkDetailsBackground")->isVisible());
    ASSERT_EQ(kit.SentCount(2039), 1);
    EXPECT_EQ(kit.SentWith(2039).first().value("assignType").toString(), "L");
    EXPECT_EQ(kit.SentWith(2039).first().value("pageSize").toInt(), 12);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(kit.Find(QStringLiteral("DetailsButton%1").arg(i))->isEnabled()) << "until the page is shown";

    kit.Reply(DetailsPage(2040, 12, 0));
    EXPECT_EQ(kit.Find("DetailsButton1")->isEnabled(), false) << "the chosen tab";
    EXPECT_TRUE(kit.Find("DetailsButton2")->isEnabled());
    auto* entry = kit.Find<TDetailsItemFrame>("htDetails0");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Text().startsWith(QStringLiteral("1. 作业 0\n平均分：85.5     最高分：90     完成度：1/2     学习次数：3\n")));
    // Entries lie in two columns. Entry 11 is odd, so it stands in the right one at x 470, in row
    // 11 / 2 = 5, which gives y = 195 * 5 + 10 = 985.
    EXPECT_EQ(DesignRect(kit.Find("htDetails11")).topLeft(), QPoint(470, (165 + 30) * 5 + 10));

    QScrollBar* bar = kit.Find<QScrollArea>("DetailsScroll")->verticalScrollBar();
    // A full page of twelve suggests that more may follow, so a downward scroll asks for the next.
    // The list is hidden until it arrives, as with the rank lists.
    bar->setValue(bar->value() + 30);
    ASSERT_EQ(kit.SentCount(2039), 2);
    EXPECT_EQ(kit.SentWith(2039).last().value("pageNum").toInt(), 2);
    EXPECT_TRUE(kit.Find("DetailsScroll")->isHidden());
    kit.Reply(DetailsPage(2040, 12, 12));
    bar->setValue(bar->value() + 30);
    ASSERT_EQ(kit.SentCount(2039), 3);
    // One entry where twelve were asked for marks the end of the list. The total in the reply is
    // no help, as it holds just the count of this page.
    kit.Reply(DetailsPage(2040, 1, 24));
    EXPECT_NE(kit.Find("htDetails24"), nullptr);
    // Entry 24 is even and opens row 12 in the left column: y = 195 * 12 + 10 = 2350.
    EXPECT_EQ(DesignRect(kit.Find("htDetails24")).topLeft(), QPoint(10, (165 + 30) * 12 + 10));
    EXPECT_TRUE(kit.Find<TDetailsItemFrame>("htDetails24")->Text().startsWith(QStringLiteral("25. ")));
    bar->setValue(bar->maximum());
    EXPECT_EQ(kit.SentCount(2039), 3) << "a short page is the last";
    bar->setValue(0);
    SaveShot(&kit.Parent, QStringLiteral("home-details"));

    // A details entry opens its assignment too.
    kit.Sent.clear();
    ClickOn(kit.Find("htDetails3"));
    EXPECT_EQ(kit.SentCount(1129), 1);

    // Expired: 2305, captions by type, and they open nothing.
    QTest::mouseClick(kit.Find("DetailsButton4"), Qt::LeftButton);
    ASSERT_EQ(kit.SentCount(2305), 1);
    // Checked before the reply arrives: the old entries go as soon as the tab is clicked, so
    // entries of two tabs are never shown together.
    EXPECT_EQ(kit.Find("htDetails0"), nullptr) << "the list starts again";
    kit.Reply(DetailsPage(2306, 2, 0));
    EXPECT_EQ(kit.Find<TDetailsItemFrame>("htDetails0")->OldType(), QStringLiteral("考试作业"));
    EXPECT_EQ(kit.Find<TDetailsItemFrame>("htDetails1")->OldType(), QStringLiteral("单词作业"));
    kit.Sent.clear();
    ClickOn(kit.Find("htDetails0"));
    // Not even the start time is asked for, so the click ends at the entry itself.
    EXPECT_TRUE(kit.Sent.isEmpty());

    // A refused page: the message, and the tabs and the list come back.
    QTest::mouseClick(kit.Find("DetailsButton3"), Qt::LeftButton);
    kit.Reply(QJsonObject{{"apiCode", 2040}, {"errorCode", 500}, {"errorText", "忙"}});
    EXPECT_EQ(kit.Messages->Shown.last(), QStringLiteral("2040 error: 忙"));
    EXPECT_TRUE(kit.Find("DetailsButton1")->isEnabled());
    // The list was hidden while its page was under way. A refusal has to bring it back as a good
    // reply does, or the panel would stay blank with its tabs locked.
    EXPECT_FALSE(kit.Find("DetailsScroll")->isHidden());
    EXPECT_TRUE(kit.Find("CalloutContent")->isVisible()) << "an empty list says so";
}

TEST(HomePage, ATeachersPageShowsNoProgress)
{
    THomeKit kit(2, 8801);
    kit.GiveUser();
    kit.Reply(UserCardReply());
    // The second constructor argument comes back here. It is sent because it is not 0, unlike the
    // student's page, which leaves the field out.
    EXPECT_EQ(kit.SentWith(2001).first().value("schoolUserId").toInteger(), 8801);
    QJsonObject page = HomePageReply(3, 2);
    kit.Reply(page);
    // Three tiles and the picture of message 0 need four answers, so eight rounds leave room to
    // spare.
    for (int i = 0; i < 8 && !kit.Frame()->Chain().Ended(); ++i)
        if (WaitUntil([&] { return kit.Frame()->Chain().Waiting(); }, 2000))
            kit.Reply(UrlReply());
    ASSERT_TRUE(kit.Frame()->Chain().Ended());
    for (const char* name : {"HLesson0", "HLesson1", "HExam0"})
        EXPECT_TRUE(kit.Find<THomeItemFrame>(name)->findChild<QLabel*>("FinishLabel")->isHidden()) << name;
    // The word card shows its progress in a layout of its own rather than in the finish label, so
    // that is what must be hidden here.
    EXPECT_TRUE(kit.Find<THomeItemFrame>("HWord0")->findChild<QWidget*>("WordLayout")->isHidden());
    SaveShot(&kit.Parent, QStringLiteral("home-teacher"));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(kit.Find("HomeworkRect1"), &enter);
    kit.Sent.clear();
    QTest::mouseClick(kit.Find("HomeworkDetailButton"), Qt::LeftButton);
    EXPECT_EQ(kit.SentWith(2039).first().value("teacherId").toInteger(), 20001);
    kit.Reply(DetailsPage(2040, 2, 0));
    // The reply does carry an avgScore of 85.5. The score line is left out because of who is
    // looking, not because the data is missing.
    EXPECT_FALSE(kit.Find<TDetailsItemFrame>("htDetails0")->Text().contains(QStringLiteral("平均分")));
}

} // namespace

TEST(HomePage, ALongCardTitleEndsInAnEllipsisWithinThreeLines)
{
    // An exam's long title grows its card up to three lines; the rest is trimmed with
    // "…" by the label, which keeps the whole title.
    QWidget column;
    auto* card = new THomeItemFrame(&column);
    card->SetFontSize(12);
    // Sixty equal characters without a space: the text can be wrapped only between characters, and
    // it is far too long for three lines.
    const QString title = QStringLiteral("1. ") + QString(60, QChar(0x6D4B)) + QStringLiteral("考试");
    card->SetDescription(title);
    // The label's own font gives the family, and the size is set to the 12 pixels passed to
    // SetFontSize(), so the line height measured here matches the one the card works with. The 20
    // on top of the three lines is room for the rest of the card.
    QFont font = card->findChild<QLabel*>(QStringLiteral("HomeworkNoteLabel"))->font();
    font.setPixelSize(12);
    EXPECT_LE(card->DesignHeight(), 3 * QFontMetrics(font).lineSpacing() + 20);
    // findChild() with the class returns null if the label is of another type, so this checks the
    // kind of label and not just its name.
    auto* note = card->findChild<TTrimLabel*>(QStringLiteral("HomeworkNoteLabel"));
    ASSERT_NE(note, nullptr) << "a label that trims with an ellipsis";
    // The ellipsis is a matter of painting. text() must stay whole, or a later change of width
    // could not bring back what was cut.
    EXPECT_EQ(note->text(), title);
    // A short title keeps the card as small as the design's.
    card->SetDescription(QStringLiteral("1. 期中考试"));
    EXPECT_EQ(card->DesignHeight(), 40);
}

TEST(HomePage, TheBadgeLeavesTheWholeDateRangeInSight)
{
    // An exam's range with its times is as wide as the card: beside the red badge it
    // breaks after "~" and the card grows by the line, instead of the badge covering the
    // end of the range ("2026/12/18 17:0").
    QWidget column;
    auto* card = new THomeItemFrame(&column);
    card->SetFontSize(12);
    card->SetDescription(QStringLiteral("1. 期中考试"));
    const QString range = QStringLiteral("2026/12/18 09:14~2026/12/18 17:00");
    // Set before the badge on purpose: showing the badge later must lay out a range that is
    // already in place.
    card->SetDateRange(range);
    auto* time = card->findChild<QLabel*>(QStringLiteral("HomeworkTimeLabel"));
    auto* badge = card->findChild<QWidget*>(QStringLiteral("WarnRect"));
    EXPECT_EQ(time->text(), range) << "one line without the badge";
    EXPECT_EQ(card->DesignHeight(), 40);
    card->SetWarnStr(QStringLiteral("快过期"));
    card->SetShowWarn(true);
    EXPECT_LE(DesignRect(time).right(), DesignRect(badge).left()) << "the line stops short of the badge";
    // The break is put into the label's text as a newline after "~", so both dates stay whole and
    // neither is split at its space.
    EXPECT_EQ(time->text(), QStringLiteral("2026/12/18 09:14~\n2026/12/18 17:00"));
    EXPECT_GT(card->DesignHeight(), 40);
    // The grown card must hold both lines, and the check below makes sure that the second line did
    // not grow into the title instead.
    EXPECT_LE(DesignRect(time).bottom(), card->DesignHeight());
    EXPECT_FALSE(DesignRect(time).intersects(DesignRect(card->findChild<QWidget*>(QStringLiteral("HomeworkNoteLabel")))));
    // The parent takes on the card's size so that the picture holds the card to its edges.
    column.resize(DesignRect(card).size());
    SaveShot(&column, QStringLiteral("home-card-badge"));
    // A short range fits beside the badge on one line.
    card->SetDateRange(QStringLiteral("12/18~12/20"));
    EXPECT_EQ(time->text(), QStringLiteral("12/18~12/20"));
    EXPECT_EQ(card->DesignHeight(), 40);
}

#include "test_home_frame.moc"
