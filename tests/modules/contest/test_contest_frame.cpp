// The contest screen offscreen with fakes (ContestKit.h): the start, the grid built one
// badge at a time and sorted, the tile clicks and their checks, the welcome page with
// its own score, rank list, welcome sound, music and trumpets, the joined and past
// overlays with their paging, the score query, the replies the screen ignores, and the
// close handshake's wiring. The home panel, both overlays, the welcome page and the
// score query are rendered to build/artefacts/screens.

#include "Clock.h"
#include "ContestKit.h"

#include "ContestItems.h"
#include "ContestScoreLineUnit.h"
#include "ContestScoreQueryUnit.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Worked out once, before any test runs, so the fixtures stay relative to the day of the run:
// contest 12 starts today and contest 20 tomorrow, whatever the calendar says.
const QString Today = TClock::Today().toString(QStringLiteral("yyyy-MM-dd"));
const QString Tomorrow = TClock::Today().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));

// The 2010 reply that answers the 2009 sent for the user. Its entries are read as net, school,
// area, giving the order 9, 12, 7, 20, which differs from the sorted order the grid tests expect.
// The server time, 09:30, lies before contest 12's start at 18:00 on the same day, so a check by
// hour and a check by day would give different results.
QJsonObject Lists()
{
    // Ids 9 and 12 are net contests, 7 a school contest; 12 and 7 end on the same day.
    return {{"apiCode", 2010},
            {"errorCode", 0},
            {"serverTime", Today + " 09:30:00"},
            {"netRaces", QJsonArray{Contest(9, "春季英语朗读大赛", "2024-05-01 08:00:00", "2030-06-30 22:00:00"),
                                    Contest(12, "我的家乡演讲朗读赛", Today + " 18:00:00", "2030-05-31 22:00:00")}},
            {"schoolRaces", QJsonArray{Contest(7, "青藤实验中学英语之星", "2024-05-01 08:00:00", "2030-05-31 22:00:00", 2)}},
            {"areaRaces", QJsonArray{Contest(20, "区域英语朗读邀请赛", Tomorrow + " 08:00:00", "2030-07-31 22:00:00", 3)}}};
}

// The grid, its badges fetched one after the other.
void ShowGrid(TContestKit& Kit)
{
    // Needs a kit without badges on disk, because the loop expects a 13 for all four contests. A
    // failed ASSERT leaves only this helper, not the calling test.
    Kit.GiveUser();
    Kit.Reply(Lists());
    for (int I = 0; I < 4; ++I) {
        ASSERT_EQ(Kit.SentCount(13), I + 1) << "one badge address at a time";
        Kit.Reply(UrlReply(QStringLiteral("http://127.0.0.1:1/badge%1").arg(I)));
    }
    ASSERT_FALSE(Kit.Frame()->Building());
}

// Searches only the grid as it is shown now, not the joined tiles. Callers use the result without
// a check, so the id has to be in the current category.
TRaceIconItemFrame* TileOf(TContestKit& Kit, qint64 Id)
{
    for (TRaceIconItemFrame* T : Kit.Frame()->RaceTiles())
        if (T->RaceID() == Id)
            return T;
    return nullptr;
}

// The welcome page of contest Id up to its rank list.
void OpenWelcome(TContestKit& Kit, qint64 Id, const QJsonArray& Ranks)
{
    // Counted before the 2044 goes in, because handling that reply is what sends the badge
    // request. Taken afterwards, the comparison below could not tell a fetched badge from one on
    // disk.
    const int Asked = Kit.SentCount(13);
    Kit.Reply({{"apiCode", 2044}, {"errorCode", 0},
               {"items", QJsonArray{Contest(Id, "春季英语朗读大赛", "2024-05-01 08:00:00", "2030-06-30 22:00:00")}}});
    // The badge, then the banner (a badge on disk already is not fetched again).
    if (Kit.SentCount(13) > Asked) {
        EXPECT_TRUE(Kit.SentWith(13).last().value("key").toString().endsWith("badge.png"));
        Kit.Reply(UrlReply());
        EXPECT_TRUE(Kit.SentWith(13).last().value("key").toString().endsWith("banner.png"));
        Kit.Reply(UrlReply());
    }
    // The page takes its replies in this order: details, pictures, the user's own best, rank list.
    // 87.3 is deliberately not a half point, so a test can see the label round it to 87.5.
    Kit.Reply({{"apiCode", 2134}, {"errorCode", 0}, {"maxScore", 87.3}, {"rank", 2}, {"joinCount", Ranks.size()}});
    Kit.Reply({{"apiCode", 1090}, {"errorCode", 0}, {"items", Ranks}});
}

// Builds one rank entry per score, in the order given; nothing is sorted here. The second entry
// has no recording, while the others get a path from their uid and index: entry 0 is
// raceVoice/30002/r0.mp3 and entry 2 is raceVoice/30004/r2.mp3.
QJsonArray Ranks(const QList<double>& Scores)
{
    QJsonArray Items;
    int I = 0;
    for (double S : Scores) {
        Items.append(QJsonObject{{"uid", 30002 + I}, {"truename", QStringLiteral("选手%1").arg(I + 1)}, {"maxScore", S},
                                 {"schoolname", "青藤实验中学"}, {"classname", "八年级(2)班"},
                                 {"uuid", I == 1 ? QString() : QStringLiteral("raceVoice/%1/r%2.mp3").arg(30002 + I).arg(I)}});
        ++I;
    }
    return Items;
}

} // namespace

TEST(ContestFrame, BuildsTheGridOneBadgeAtATimeAndSortsIt)
{
    TContestKit Kit;
    Kit.PutPicture("tmp/12-badge.png"); // one badge is on disk already: no address for it
    Kit.GiveUser();
    ASSERT_EQ(Kit.SentCount(2009), 1);
    EXPECT_EQ(Kit.SentWith(2009).first().value("schoolId").toInt(), 1001);
    Kit.Reply(Lists());
    EXPECT_TRUE(Kit.Frame()->Building());
    // WorkState is 1 while the grid is being built and 2 once it is at rest; the close handshake
    // tests further down depend on the same values.
    EXPECT_EQ(Kit.Frame()->Exit().WorkState, 1);
    // A category click during the build is turned down with a message, as it would otherwise
    // replace the tiles the build is still filling.
    QTest::mouseClick(Kit.Find<QPushButton>("Button_SchoolContest"), Qt::LeftButton);
    EXPECT_EQ(Kit.Messages->Shown.last(), "正在加载比赛，请稍后再试");

    QStringList Keys;
    // Answers whatever address was asked last until the build ends. The keys are collected before
    // the reply, since the reply already triggers the next request.
    while (Kit.Frame()->Building()) {
        Keys << Kit.SentWith(13).last().value("key").toString();
        Kit.Reply(UrlReply());
    }
    // The requests follow the order of the reply, not the sorted grid: 9, then 7, then 20. Contest
    // 12 is absent because its badge was put on disk above.
    EXPECT_EQ(Keys, (QStringList{"pics/contest/9-badge.png", "pics/contest/7-badge.png", "pics/contest/20-badge.png"}));
    EXPECT_EQ(Kit.Frame()->Exit().WorkState, 2);

    // Sorted by end, then id: 7 and 12 end on the same day, 9 later, 20 last.
    const QList<TRaceIconItemFrame*> Tiles = Kit.Frame()->RaceTiles();
    ASSERT_EQ(Tiles.size(), 4);
    const QList<qint64> Ids = {Tiles[0]->RaceID(), Tiles[1]->RaceID(), Tiles[2]->RaceID(), Tiles[3]->RaceID()};
    // 7 comes before 12 although the reply lists it later, so the id settles equal ends. Sorting
    // by end alone could leave 12 in front.
    EXPECT_EQ(Ids, (QList<qint64>{7, 12, 9, 20}));
    // Two columns, 478 apart, and rows 165 apart: the third tile wraps to x 30 and y 30 + 165 =
    // 195.
    EXPECT_EQ(DesignRect(Tiles[0]).topLeft(), QPoint(30, 30));
    EXPECT_EQ(DesignRect(Tiles[1]).topLeft(), QPoint(508, 30));
    EXPECT_EQ(DesignRect(Tiles[2]).topLeft(), QPoint(30, 195));
    // Names go by the place in the sorted grid. Contest 7 was third in the reply, yet its tile
    // carries number 0.
    EXPECT_EQ(Tiles[0]->objectName(), "RaceIcon0");
    for (TRaceIconItemFrame* T : Tiles)
        EXPECT_FALSE(T->Badge().isNull()) << T->RaceID();
    EXPECT_TRUE(QFile::exists(Kit.Path("tmp/9-badge.png")));
    EXPECT_EQ(Tiles[0]->findChild<QLabel*>("Label_DateContent")->text(), "2024-05-01至2030-05-31");

    // The school category lists its one contest, unsorted.
    QTest::mouseClick(Kit.Find<QPushButton>("Button_SchoolContest"), Qt::LeftButton);
    // Checked straight after the click, with no reply in between: the badge was stored during the
    // first build, so the category needs no new address.
    ASSERT_EQ(Kit.Frame()->RaceTiles().size(), 1);
    EXPECT_EQ(Kit.Frame()->RaceTiles()[0]->RaceID(), 7);
    EXPECT_TRUE(Kit.Find<QPushButton>("Button_SchoolContest")->isChecked());
    EXPECT_FALSE(Kit.Find<QPushButton>("Button_AllContest")->isChecked());
}

TEST(ContestFrame, FailedBadgesLeaveEmptyTilesAndABuildEndsOnAClose)
{
    TContestKit Kit;
    // From here a good address still yields no picture, which separates a failed download from a
    // refused address; the two replies below take one path each.
    Kit.DownloadWorks = false;
    Kit.GiveUser();
    Kit.Reply(Lists());
    Kit.Reply(UrlReply());                                                     // the download fails
    Kit.Reply({{"apiCode", 14}, {"errorCode", 404}, {"errorText", "没有文件"}}); // a refused address
    EXPECT_EQ(Kit.Messages->Shown.last(), "14 Error;没有文件");
    // Both failures let the build go on. The first two requests were for 9 and 12, and the third,
    // for 7, is now waiting.
    EXPECT_EQ(Kit.SentCount(13), 3);
    EXPECT_TRUE(Kit.Frame()->RaceTiles()[0]->Badge().isNull());
    EXPECT_FALSE(QFile::exists(Kit.Path("tmp/9-badge.png"))) << "no partial file";

    // The host asks to leave during a badge wait: the build ends after that tile.
    Kit.Reply({{"apiCode", 10005}});
    EXPECT_FALSE(Kit.Frame()->Building());
    // A tile is made before its badge arrives, so 9, 12 and 7 already have theirs when the 10005
    // comes in. Only 20 is dropped.
    EXPECT_EQ(Kit.Frame()->RaceTiles().size(), 3) << "the remaining entries get no tile";
    // The 10006 answer to the 10005 does not come in the same call, so the test has to wait for it
    // to appear among the jobs.
    ASSERT_TRUE(WaitUntil([&] { return !Kit.Jobs.filter("10006").isEmpty(); }, 3000));
    EXPECT_EQ(Kit.SentCount(13), 3);
}

TEST(ContestFrame, ATileClickChecksTheDayThenAsksTheServer)
{
    TContestKit Kit;
    ShowGrid(Kit);
    // Starting tomorrow: the message, nothing sent.
    QTest::mouseClick(TileOf(Kit, 20)->findChild<QWidget*>("Rectangle_Background"), Qt::LeftButton, {}, QPoint(400, 120));
    EXPECT_EQ(Kit.Messages->Shown.last(), "未到开赛时间，敬请关注");
    EXPECT_EQ(Kit.SentCount(1087), 0);
    // Starting later today: asked.
    QTest::mouseClick(TileOf(Kit, 12)->findChild<QWidget*>("IconImg"), Qt::LeftButton);
    // The day decides, not the hour: the server says 09:30 and contest 12 opens at 18:00, yet the
    // 1087 is sent.
    ASSERT_EQ(Kit.SentCount(1087), 1);
    EXPECT_EQ(Kit.SentWith(1087).last().value("raceId").toInt(), 12);
    EXPECT_EQ(Kit.SentWith(1087).last().value("raceType").toInt(), 1);
    // Out of reach: the message, no details.
    Kit.Reply({{"apiCode", 1088}, {"errorCode", 0}, {"isVaild", 0}});
    EXPECT_EQ(Kit.Messages->Shown.last(), "您不在本竞赛范围内哦，请选择其他竞赛试试看吧~");
    EXPECT_EQ(Kit.SentCount(2043), 0);
    // Within reach: the start button and the details of that contest.
    Kit.Reply({{"apiCode", 1088}, {"errorCode", 0}, {"isVaild", 1}});
    // No second click came before this 1088, so a refusal leaves contest 12 as the chosen one. The
    // details go out only on isVaild 1, which makes the chain 1087, 1088, 2043.
    ASSERT_EQ(Kit.SentCount(2043), 1);
    EXPECT_EQ(Kit.SentWith(2043).last().value("raceId").toInt(), 12);
    EXPECT_FALSE(Kit.Find("StartRace")->isHidden());
    // The whole card opens it: its name and its texts as well as the badge.
    for (const char* Part : {"IconName", "Label_ThemeContent", "Label_Title2"}) {
        // Compared with a fresh count for each part, so one click that sends nothing, or sends
        // twice, is reported under its own name.
        const int Asked = Kit.SentCount(1087);
        QTest::mouseClick(TileOf(Kit, 12)->findChild<QWidget*>(QLatin1String(Part)), Qt::LeftButton);
        EXPECT_EQ(Kit.SentCount(1087), Asked + 1) << Part;
    }
}

TEST(ContestFrame, ATimeThatIsNoDateSendsNothingAndNoExceptionLeaves)
{
    TContestKit Kit;
    Kit.GiveUser();
    // Inserting an existing key replaces its value. The two net contests keep valid dates, so the
    // click on 9 below can fail only because of the server time.
    QJsonObject Bad = Lists();
    Bad.insert("serverTime", "later");
    Bad.insert("schoolRaces", QJsonArray());
    Bad.insert("areaRaces", QJsonArray{Contest(21, "坏时间", "someday", "never", 3)});
    // With all three badges on disk the build never waits, and the single reply finishes the grid.
    Kit.PutPicture("tmp/9-badge.png");
    Kit.PutPicture("tmp/12-badge.png");
    Kit.PutPicture("tmp/21-badge.png");
    Kit.Reply(Bad);
    ASSERT_EQ(Kit.Frame()->RaceTiles().size(), 3);
    // The two valid ends come first, 12 (2030-05-31) and then 9 (2030-06-30), with 21 behind them.
    EXPECT_EQ(Kit.Frame()->RaceTiles().last()->RaceID(), 21) << "an end that does not parse sorts last";
    QTest::mouseClick(TileOf(Kit, 9)->findChild<QWidget*>("IconImg"), Qt::LeftButton);
    EXPECT_EQ(Kit.Messages->Shown.last(), "比赛时间有误，请稍后再试");
    EXPECT_EQ(Kit.SentCount(1087), 0);
}

// Walks one contest page through its whole sound sequence: WelcomeAni, then BGM, then RankVoice,
// and Idle once a run has been started. The steps build on each other, so their order in this test
// matters.
TEST(ContestFrame, TheWelcomePagePlaysItsSoundsAndTheTrumpets)
{
    TContestKit Kit;
    ShowGrid(Kit);
    QTest::mouseClick(TileOf(Kit, 9)->findChild<QWidget*>("IconImg"), Qt::LeftButton);
    Kit.Reply({{"apiCode", 1088}, {"errorCode", 0}, {"isVaild", 1}});
    // The two scores of 90 are there for the shared place, and the five entries show where the
    // cups stop.
    OpenWelcome(Kit, 9, Ranks({95, 90, 90, 88, 80}));
    EXPECT_FALSE(Kit.Find("WelcomeBackground")->isHidden());
    EXPECT_EQ(Kit.Find<QLabel>("Organizer")->text(), "Vocendo 英语");
    EXPECT_EQ(Kit.Find<QLabel>("RaceDate")->text(), "2024-05-01 至 2030-06-30");
    EXPECT_EQ(Kit.Find<QLabel>("RaceDescription")->text(), "朗读指定短文。\n以最高分计入排名。");
    EXPECT_EQ(Kit.Find<QLabel>("MyRank")->text(), "您的当前排名:2");
    // 87.3 from the 2134 reply is shown to the nearest half point, 87.5.
    EXPECT_EQ(Kit.Find<QLabel>("MyMaxScore")->text(), "最佳成绩：87.5分");
    EXPECT_EQ(Kit.Find<QLabel>("JoinedMenCount")->text(), "参赛人数： 5");
    EXPECT_EQ(Kit.Find<QLabel>("Label_PersonCount")->text(), "5人");
    EXPECT_FALSE(GetFillBitmap(Kit.Find("RaceLogo")).isNull());

    const QList<TRaceRankItemFrame*> Rows = Kit.Frame()->RankRows();
    ASSERT_EQ(Rows.size(), 5);
    // Equal scores share a cup, and the place after them is skipped: 95 gets cup 1, both 90s get
    // cup 2, and 88 is fourth, so nobody holds cup 3. A 0 means no cup, and such rows show their
    // number instead.
    EXPECT_EQ((QList<int>{Rows[0]->Cup(), Rows[1]->Cup(), Rows[2]->Cup(), Rows[3]->Cup(), Rows[4]->Cup()}),
              (QList<int>{1, 2, 2, 0, 0}));
    EXPECT_EQ(Rows[3]->No(), "4");
    EXPECT_EQ(Rows[4]->No(), "5");
    EXPECT_EQ(Rows[0]->No(), "");
    EXPECT_FALSE(Rows[1]->PlayVisible()) << "no recording, no trumpet";
    EXPECT_EQ(DesignRect(Rows[2]).y(), 75);

    // The start button is shown: the welcome animation, then the music once.
    EXPECT_EQ(Kit.Frame()->CurPlayingStep(), WelcomeAni);
    ASSERT_NE(Kit.Frame()->WelcomeAnimation(), nullptr);
    EXPECT_GT(Kit.Frame()->WelcomeAnimation()->FrameCount(), 0);
    SaveShot(&Kit.Parent, QStringLiteral("contest-welcome"));
    // Finish plays the part of the sound device reporting the end of a sound. Each report moves
    // the page one step on, but only after the event loop has run, hence the waits instead of
    // direct checks.
    Kit.Sound->Finish();
    ASSERT_TRUE(WaitUntil([&] { return Kit.Frame()->CurPlayingStep() == BGM; }, 2000)) << "the notice hops to the main thread";
    // The music is played from memory, while the recordings further down are played from a file
    // under tmp.
    EXPECT_TRUE(Kit.Sound->Calls.contains("PlaySound audio\\the mass.mp3") && Kit.Sound->FromMemory.contains("audio\\the mass.mp3"));
    Kit.Sound->Finish();
    ASSERT_TRUE(WaitUntil([&] { return Kit.Frame()->CurPlayingStep() == RankVoice; }, 2000));
    EXPECT_EQ(Kit.Sound->Calls.filter("the mass").size(), 1) << "the music plays once";

    // Row 0's trumpet: its recording is fetched into tmp/ and played; a second click stops it.
    Kit.Sound->Calls.clear();
    QTest::mouseClick(Rows[0]->findChild<QWidget*>("Rectangle_Play"), Qt::LeftButton);
    // The row counts as playing from the click on, before its address is known. That is why the
    // end notice of an earlier sound has to be told apart from the end of this recording.
    EXPECT_TRUE(Rows[0]->Playing());
    EXPECT_FALSE(Rows[2]->PlayVisible()) << "the other trumpets hide while one plays";
    ASSERT_EQ(Kit.SentWith(13).last().value("key").toString(), "raceVoice/30002/r0.mp3");
    // A late end-of-playback notice of the sound before does not cancel the row.
    Kit.Sound->Finish();
    // Gives the queued notice time to arrive; without the pump the next check would pass before
    // the notice was handled.
    Pump(50);
    EXPECT_TRUE(Rows[0]->Playing());
    Kit.Reply(UrlReply());
    EXPECT_TRUE(QFile::exists(Kit.Path("tmp/r0.mp3")));
    EXPECT_TRUE(Kit.Sound->Calls.contains("PlaySound " + Kit.Path("tmp/r0.mp3")) && !Kit.Sound->FromMemory.contains(Kit.Path("tmp/r0.mp3")));
    EXPECT_EQ(Kit.Frame()->CurVoice(), 0);
    QTest::mouseClick(Rows[0]->findChild<QWidget*>("Rectangle_Play"), Qt::LeftButton);
    EXPECT_FALSE(Rows[0]->Playing());
    EXPECT_TRUE(Rows[2]->PlayVisible());
    // Bringing the trumpets back must not give one to row 1, which has no recording.
    EXPECT_FALSE(Rows[1]->PlayVisible());
    EXPECT_TRUE(Kit.Sound->Calls.contains("StopSound"));

    // A refused address: the message, and the icons wait for the 8 s recovery.
    QTest::mouseClick(Rows[2]->findChild<QWidget*>("Rectangle_Play"), Qt::LeftButton);
    Kit.Reply({{"apiCode", 14}, {"errorCode", 404}, {"errorText", "没有文件"}});
    EXPECT_EQ(Kit.Messages->Shown.last(), "14 Error;没有文件");
    // The refusal alone does not reset the row; the recovery timer does.
    EXPECT_TRUE(Rows[2]->Playing());
    EXPECT_TRUE(Kit.Find<QTimer>("Timer_RecoverRankPlayButton")->isActive());
    // QTimer's timeout is a private signal and cannot be emitted from here, so it is invoked by
    // name. The direct connection runs the handler at once instead of after 8 seconds.
    QMetaObject::invokeMethod(Kit.Find<QTimer>("Timer_RecoverRankPlayButton"), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(Rows[2]->Playing());
    EXPECT_TRUE(Rows[0]->PlayVisible());

    // Once the start button is pressed a late rank list is ignored. The run records
    // until "完成竞赛"; the engine gives nothing, and no second try is wanted.
    Kit.Engine->Ready = true;
    // Answers the question about another try with cancel, which ends the run after one failed
    // attempt.
    Kit.Messages->Answer = [](const QString&) { return mrCancel; };
    // The click on StartRace does not return until the run is over, so the click that ends the
    // recording has to be scheduled beforehand.
    QTimer::singleShot(50, Kit.Frame(), [&] { QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_ExamEnd"), Qt::LeftButton); });
    QTest::mouseClick(Kit.Find<QPushButton>("StartRace"), Qt::LeftButton);
    EXPECT_EQ(Kit.Messages->Asked, QStringList{"评分失败，是否再来一次？"});
    EXPECT_EQ(Kit.Frame()->CurPlayingStep(), Idle);
    EXPECT_FALSE(Kit.Find("Rectangle_Race")->isHidden());
    EXPECT_TRUE(Kit.Find<QLabel>("Label_ContestContent")->text().startsWith("        Spring comes"));
    Kit.Reply({{"apiCode", 1090}, {"errorCode", 0}, {"items", Ranks({70})}});
    // Still the five rows from before: the late list with its single entry has not replaced them.
    EXPECT_EQ(Kit.Frame()->RankRows().size(), 5);
}

TEST(ContestFrame, EmptyJoinedAndPastListsSaySo)
{
    TContestKit Kit;
    ShowGrid(Kit);
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_Contesting"), Qt::LeftButton);
    EXPECT_FALSE(Kit.Find("Label_ContestingEmpty")->isVisible()) << "nothing said before the reply";
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 0}, {"items", QJsonArray{}}});
    EXPECT_TRUE(Kit.Find("Label_ContestingEmpty")->isVisible());
    EXPECT_EQ(Kit.Find<QLabel>("Label_ContestingEmpty")->text(), "暂无正在参加的竞赛");
    SaveShot(&Kit.Parent, QStringLiteral("contest-joined-none"));
    QTest::mouseClick(Kit.Find<QPushButton>("Button_ContestingClose"), Qt::LeftButton);
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_PastContest"), Qt::LeftButton);
    // The same reply code serves both lists, and the overlay that is open decides which of them it
    // fills. The joined overlay is therefore closed before the past one is opened.
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 0}, {"items", QJsonArray{}}});
    EXPECT_TRUE(Kit.Find("Label_PastEmpty")->isVisible());
    // A list with a contest says nothing of the kind.
    QTest::mouseClick(Kit.Find<QPushButton>("Button_PastClose"), Qt::LeftButton);
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_Contesting"), Qt::LeftButton);
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 1},
               {"items", QJsonArray{Contest(701, "春季英语朗读大赛", "2024-05-01 08:00:00", "2030-06-30 22:00:00")}}});
    EXPECT_FALSE(Kit.Find("Label_ContestingEmpty")->isVisible());
}

TEST(ContestFrame, AJoinedTileSkipsTheCheckAndAPastRowShowsNoStartButton)
{
    TContestKit Kit;
    ShowGrid(Kit);
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_Contesting"), Qt::LeftButton);
    ASSERT_EQ(Kit.SentCount(1075), 1);
    EXPECT_EQ(Kit.SentWith(1075).last().value("userId").toInt(), TContestKit::StudentUid);
    // Put on disk first, so the joined tile is complete as soon as the reply has been handled and
    // the picture saved below is not taken during a badge wait.
    Kit.PutPicture("tmp/701-badge.png");
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 1},
               {"items", QJsonArray{Contest(701, "春季英语朗读大赛", "2024-05-01 08:00:00", "2030-06-30 22:00:00")}}});
    ASSERT_EQ(Kit.Frame()->JoinedTiles().size(), 1);
    EXPECT_EQ(DesignRect(Kit.Frame()->JoinedTiles()[0]).topLeft(), QPoint(189, 30));
    SaveShot(&Kit.Parent, QStringLiteral("contest-joined"));
    QTest::mouseClick(Kit.Frame()->JoinedTiles()[0]->findChild<QWidget*>("IconImg"), Qt::LeftButton);
    // A contest already joined skips the 1087 check and goes straight to its details with a 2043.
    EXPECT_EQ(Kit.SentCount(1087), 0);
    ASSERT_EQ(Kit.SentCount(2043), 1);
    EXPECT_FALSE(Kit.Find("StartRace")->isHidden());
    QTest::mouseClick(Kit.Find<QPushButton>("Button_ContestingClose"), Qt::LeftButton);
    EXPECT_TRUE(Kit.Find("Rectangle_ContestingBackground")->isHidden());

    // Past contests: the champion and the score; "查看" opens the page without the start button.
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_PastContest"), Qt::LeftButton);
    EXPECT_EQ(Kit.SentWith(1075).last().value("isValid").toInt(), 0);
    // Past contests are not limited to the user's own: the request carries isValid 0 and no
    // userId, whereas the joined list sends the userId.
    EXPECT_FALSE(Kit.SentWith(1075).last().contains("userId"));
    QJsonObject Past1 = Contest(705, "冬季英语朗读大赛", "2024-01-01 08:00:00", "2024-02-01 22:00:00");
    Past1.insert("truename", "张伟");
    Past1.insert("score", 92.5);
    QJsonObject Past2 = Contest(706, "秋季朗读赛", "2023-09-01 08:00:00", "2023-10-01 22:00:00");
    Past2.insert("truename", "赵雷");
    Past2.insert("score", 95);
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 2}, {"items", QJsonArray{Past1, Past2}}});
    ASSERT_EQ(Kit.Frame()->PastRows().size(), 2);
    EXPECT_EQ(Kit.Frame()->PastRows()[0]->findChild<QLabel*>("Score")->text(), "冠军：张伟 得分：92.5");
    EXPECT_EQ(Kit.Frame()->PastRows()[1]->findChild<QLabel*>("EndTime")->text(), "2023-10-01");
    EXPECT_GT(DesignRect(Kit.Frame()->PastRows()[1]).y(), 10);
    SaveShot(&Kit.Parent, QStringLiteral("contest-past"));
    // The second row is used so that the raceId, and later the selected row, cannot be right
    // merely because the first entry was taken.
    QTest::mouseClick(Kit.Frame()->PastRows()[1]->findChild<QPushButton*>("More"), Qt::LeftButton);
    EXPECT_EQ(Kit.SentWith(2043).last().value("raceId").toInt(), 706);
    OpenWelcome(Kit, 706, Ranks({95, 90}));
    EXPECT_TRUE(Kit.Find("StartRace")->isHidden());
    // Without the start button the page goes to RankVoice at once, skipping both the animation and
    // the music.
    EXPECT_EQ(Kit.Frame()->CurPlayingStep(), RankVoice) << "no welcome animation on a past contest";
    EXPECT_EQ(Kit.Frame()->WelcomeAnimation(), nullptr);
    QTest::mouseClick(Kit.Find<QPushButton>("Button_Return"), Qt::LeftButton);
    EXPECT_FALSE(Kit.Find("HomeBackground")->isHidden());
    // Going back keeps the mark on the row whose page was opened, and only on that one.
    EXPECT_TRUE(Kit.Frame()->PastRows()[1]->Selected());
    EXPECT_FALSE(Kit.Frame()->PastRows()[0]->Selected());

    // A page whose last item has no score adds no row.
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_PastContest"), Qt::LeftButton);
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 2},
               {"items", QJsonArray{Past1, Contest(707, "无人参加", "2023-09-01 08:00:00", "2023-10-01 22:00:00")}}});
    // Opening the overlay again clears the earlier rows, and the missing score of the last item
    // drops the whole page, including Past1 with its 92.5.
    EXPECT_TRUE(Kit.Frame()->PastRows().isEmpty());
}

TEST(ContestFrame, JoinedContestsPageByScrolling)
{
    TContestKit Kit;
    ShowGrid(Kit);
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_Contesting"), Qt::LeftButton);
    // First is the offset of the page: Page(30, 15) yields ids 830 to 844, which continue the
    // first page's 800 to 829.
    auto Page = [](int First, int Count) {
        QJsonArray Items;
        for (int I = 0; I < Count; ++I)
            Items.append(Contest(800 + First + I, QStringLiteral("竞赛 %1").arg(First + I), "2024-05-01 08:00:00",
                                 "2030-06-30 22:00:00"));
        return Items;
    };
    // Covers both pages. One missing badge would hold the build until a 14 came, and the tile
    // counts below would be short.
    for (int I = 0; I < 45; ++I)
        Kit.PutPicture(QStringLiteral("tmp/%1-badge.png").arg(800 + I));
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 45}, {"items", Page(0, 30)}});
    ASSERT_EQ(Kit.Frame()->JoinedTiles().size(), 30);
    auto* Bar = Kit.Find<QScrollArea>("JoinedRaceBox")->verticalScrollBar();
    // Without a range to scroll, maximum and half of it would both be 0 and the paging checks
    // would prove nothing.
    ASSERT_GT(Bar->maximum(), 0);
    Bar->setValue(Bar->maximum() / 2);
    EXPECT_EQ(Kit.SentCount(1075), 1) << "not at the bottom yet";
    Bar->setValue(Bar->maximum());
    ASSERT_EQ(Kit.SentCount(1075), 2);
    EXPECT_EQ(Kit.SentWith(1075).last().value("pageNum").toInt(), 2);
    // Set from the request until its reply, so it can be seen that a page is on its way.
    EXPECT_TRUE(Kit.Frame()->JoinedPageAwaited());
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 45}, {"items", Page(30, 15)}});
    ASSERT_EQ(Kit.Frame()->JoinedTiles().size(), 45);
    EXPECT_EQ(Kit.Frame()->JoinedTiles().last()->objectName(), "JoinedRace44");
    // A scroll bar reports only changes of its value. Going to 0 first makes the move back to the
    // bottom a real one that could trigger a request.
    Bar->setValue(0);
    Bar->setValue(Bar->maximum());
    EXPECT_EQ(Kit.SentCount(1075), 2) << "all 45 shown: nothing more is asked";
}

// The first page holds 801 and 802 and is still waiting for 801's badge when the second page, with
// 803, comes in. Building that page at once would put 803 ahead of 802 or add a tile twice.
TEST(ContestFrame, APageThatComesDuringABadgeWaitIsBuiltAfterTheOneBefore)
{
    TContestKit Kit;
    ShowGrid(Kit);
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_Contesting"), Qt::LeftButton);
    const QJsonObject First = Contest(801, "甲", "2024-05-01 08:00:00", "2030-06-30 22:00:00");
    const QJsonObject Second = Contest(802, "乙", "2024-05-01 08:00:00", "2030-06-30 22:00:00");
    const QJsonObject Third = Contest(803, "丙", "2024-05-01 08:00:00", "2030-06-30 22:00:00");
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 3}, {"items", QJsonArray{First, Second}}});
    ASSERT_EQ(Kit.Frame()->JoinedTiles().size(), 1) << "waiting for the first badge";
    Kit.Reply({{"apiCode", 1076}, {"errorCode", 0}, {"total", 3}, {"items", QJsonArray{Third}}});
    // One reply per contest across both pages. The third answers 803, whose request can only
    // follow once the first page is finished.
    for (int I = 0; I < 3; ++I)
        Kit.Reply(UrlReply());
    const QList<TRaceIconItemFrame*> Tiles = Kit.Frame()->JoinedTiles();
    ASSERT_EQ(Tiles.size(), 3) << "no tile twice";
    EXPECT_EQ((QList<qint64>{Tiles[0]->RaceID(), Tiles[1]->RaceID(), Tiles[2]->RaceID()}), (QList<qint64>{801, 802, 803}));
    EXPECT_EQ(Tiles[2]->objectName(), "JoinedRace2");
    EXPECT_FALSE(Tiles[2]->Badge().isNull());
}

TEST(ContestFrame, TheScoreQueryPagesAndKeepsItsPageOnARefusal)
{
    TContestKit Kit;
    ShowGrid(Kit);
    Kit.Reply({{"apiCode", 2048}, {"errorCode", 0}, {"total", 1}, {"items", QJsonArray()}}); // the panel is closed
    QTest::mouseClick(Kit.Find("Label_ContestHomeQueryScore"), Qt::LeftButton);
    TContestScoreQueryFrame* Query = Kit.Frame()->ScoreQuery();
    ASSERT_NE(Query, nullptr);
    EXPECT_EQ(Query->StartDate(), TClock::Today());
    EXPECT_EQ(Kit.SentCount(2047), 0) << "nothing is asked before 查询";
    // The start never lies after the end.
    Query->SetDates(QDate(2024, 5, 10), QDate(2024, 5, 20));
    // Moving the end to 1 May, before the start of 10 May, pulls the start back to the same day
    // rather than rejecting the new end.
    Kit.Find<QDateEdit>("DateEdit_End")->setDate(QDate(2024, 5, 1));
    EXPECT_EQ(Query->StartDate(), QDate(2024, 5, 1));
    Query->SetDates(QDate(2024, 5, 1), QDate(2024, 5, 20));

    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_Query"), Qt::LeftButton);
    ASSERT_EQ(Kit.SentCount(2047), 1);
    // The range covers whole days, from the first second of the start day to the last second of
    // the end day, so scores made on the end day are included.
    EXPECT_EQ(Kit.SentWith(2047).last().value("startTime").toString(), "2024-05-01 00:00:00");
    EXPECT_EQ(Kit.SentWith(2047).last().value("endTime").toString(), "2024-05-20 23:59:59");
    // Every page reports the total of 23, which at ten lines a page makes three pages, the last
    // with three lines. The time has a trailing ".0" that the line must not show.
    auto PageReply = [](int First, int Count) {
        QJsonArray Items;
        for (int I = 0; I < Count; ++I)
            Items.append(QJsonObject{{"racename", QStringLiteral("竞赛 %1").arg(First + I)}, {"score", 87.3},
                                     {"created", "2024-05-08 10:20:30.0"}});
        return QJsonObject{{"apiCode", 2048}, {"errorCode", 0}, {"total", 23}, {"items", Items}};
    };
    Kit.Reply(PageReply(1, 10));
    EXPECT_EQ(Query->TotalPage(), "/3");
    EXPECT_EQ(Query->Lines().size(), 10);
    QTest::mouseClick(Kit.Find<QPushButton>("Button_NextPage"), Qt::LeftButton);
    Kit.Reply(PageReply(11, 10));
    QTest::mouseClick(Kit.Find<QPushButton>("Button_NextPage"), Qt::LeftButton);
    EXPECT_EQ(Kit.SentWith(2047).last().value("pageNum").toInt(), 3);
    Kit.Reply(PageReply(21, 3));
    ASSERT_EQ(Query->Lines().size(), 3);
    // Numbering runs on across the pages: two full pages of ten come before, so page 3 begins at 2
    // * 10 + 1 = 21.
    EXPECT_EQ(Query->Lines()[0]->Order(), "21");
    EXPECT_EQ(Query->Lines()[2]->Order(), "23");
    EXPECT_EQ(Query->Lines()[0]->Time(), "2024-05-08 10:20:30");
    EXPECT_EQ(Query->Lines()[0]->Score(), "87.5");
    SaveShot(&Kit.Parent, QStringLiteral("contest-score-query"));
    QTest::mouseClick(Kit.Find<QPushButton>("Button_NextPage"), Qt::LeftButton);
    EXPECT_EQ(Kit.SentCount(2047), 3) << "no page after the last";

    // A refused page: its error, and the page shown stays with its number.
    QTest::mouseClick(Kit.Find<QPushButton>("Button_PreviousPage"), Qt::LeftButton);
    // The number changes with the click, before any reply. A refusal therefore has to set it back
    // to 3, the page whose lines are still on display.
    EXPECT_EQ(Query->CurrentPage(), "2");
    Kit.Reply({{"apiCode", 2048}, {"errorCode", 400}, {"errorText", "时间格式有误"}});
    EXPECT_EQ(Kit.Messages->Shown.last(), "2048 Error;时间格式有误");
    EXPECT_EQ(Query->CurrentPage(), "3");
    EXPECT_EQ(Query->Lines().size(), 3);

    // No score in the range: "/0" and "0".
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_Query"), Qt::LeftButton);
    Kit.Reply({{"apiCode", 2048}, {"errorCode", 0}, {"total", 0}, {"items", QJsonArray()}});
    // An empty result shows 0 of 0 instead of page 1, and it replaces the three lines shown
    // before.
    EXPECT_EQ(Query->TotalPage(), "/0");
    EXPECT_EQ(Query->CurrentPage(), "0");
    QTest::mouseClick(Kit.Find<QPushButton>("Button_Return"), Qt::LeftButton);
    EXPECT_EQ(Kit.Frame()->ScoreQuery(), nullptr);
}

TEST(ContestFrame, IgnoresWhatNoStepAwaitsAndAnswersTheHostOnceIdle)
{
    TContestKit Kit;
    Kit.Reply(UrlReply()); // a 14 before any 13
    // An address that nobody asked for must not start a download.
    EXPECT_TRUE(Kit.Downloads.isEmpty());
    ShowGrid(Kit);
    SaveShot(&Kit.Parent, QStringLiteral("contest-home"));
    Kit.Reply({{"apiCode", 2048}, {"errorCode", 0}, {"total", 3}, {"items", QJsonArray()}});
    EXPECT_EQ(Kit.Frame()->ScoreQuery(), nullptr);
    // An unknown code and a code that is not a number. There is nothing to compare afterwards; the
    // frame just has to carry on with the steps below.
    Kit.Reply({{"apiCode", 88888}});
    Kit.Reply(QJsonObject{{"apiCode", "not a code"}});

    // A close during a submission is refused, then answered once the run is idle.
    Kit.Frame()->Exit().WorkState = 3;
    Kit.Frame()->Exit().curWorkState = QStringLiteral("sendscore");
    Kit.Reply({{"apiCode", 10003}});
    EXPECT_EQ(Kit.Messages->Shown.last(), "正在上传竞赛成绩，请稍等");
    // Leaves time for a wrongly sent 10004 to turn up; checking at once would miss a delayed one.
    Pump(300);
    EXPECT_TRUE(Kit.Jobs.filter("10004").isEmpty());
    Kit.Frame()->Exit().curWorkState.clear();
    Kit.Reply({{"apiCode", 10003}});
    // Outside the submission step the close is accepted and the recording stopped, but the 10004
    // is held back while WorkState is still 3. Setting it to 2 below releases the answer.
    EXPECT_TRUE(Kit.Sound->Calls.contains("StopRecord"));
    Pump(300);
    EXPECT_TRUE(Kit.Jobs.filter("10004").isEmpty()) << "the run has not returned yet";
    Kit.Frame()->Exit().WorkState = 2;
    ASSERT_TRUE(WaitUntil([&] { return !Kit.Jobs.filter("10004").isEmpty(); }, 3000));
}

namespace {

// A grade engine that scores whatever was recorded with a given result.
class TResultEngine : public TFakeEngine
{
public:
    QString GetScore() override { return Result; }
    // Notes the text and the seconds it was given as "text|seconds" and returns the preset result.
    // The last argument, a pointer, is left untouched.
    QString Excute_Second(TScoreType, QString Text, QString, int Seconds, bool*) override
    {
        Calls << QStringLiteral("%1|%2").arg(Text).arg(Seconds);
        return Result;
    }
    QString Result;
    QStringList Calls;
};

} // namespace

TEST(ContestFrame, TheRunRecordsWithACountdownAndShowsTheServersNumbers)
{
    TContestKit Kit;
    ShowGrid(Kit);
    // Contest 701 is not in the grid; the 2044 reply alone opens its page, and the id in that
    // reply is the one sent with the score.
    OpenWelcome(Kit, 701, Ranks({95, 90}));
    // A global that outlives the test, hence the reset to 0 at the end.
    EngineType = 2;
    auto Engine = std::make_shared<TResultEngine>();
    Engine->Ready = true;
    Engine->Result = QStringLiteral(R"({"result":{"overall":88.2,"pron":86,"fluency":90.5,"integrity":100}})");
    Kit.Module.SetGradeEngine(Engine);
    int Accepted = 0;
    // While recording: the passage, the countdown and the animation; then "完成竞赛".
    QTimer::singleShot(1300, Kit.Frame(), [&] {
        EXPECT_FALSE(Kit.Find("Rectangle_RecordAnimation")->isHidden());
        EXPECT_TRUE(Kit.Frame()->RecordAnimationRunning());
        EXPECT_EQ(Kit.Find<QLabel>("Label_ContestNotice")->text(), QStringLiteral("正在录音中... "));
        EXPECT_EQ(Kit.Find<QLabel>("Text_PartCountdown")->text(), "9"); // 9 s for six words, the first tick shows it
        EXPECT_TRUE(Kit.Frame()->Blinking()) << "it blinks from 10 on";
        SaveShot(&Kit.Parent, QStringLiteral("contest-race"));
        QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_ExamEnd"), Qt::LeftButton);
        // The server takes the attempt a moment after it is sent.
        QTimer::singleShot(300, Kit.Frame(), [&] {
            ++Accepted;
            // The id is larger than 32 bits can hold (4294967296 + 3827), so it needs a 64-bit
            // type. With isMax 0 the attempt is not the user's best, which selects the encouraging
            // text checked below.
            Kit.Reply({{"apiCode", 48}, {"errorCode", 0}, {"raceScoreId", 4294971123LL}, {"isMax", 0}, {"rank", 3},
                       {"point", 12}, {"eMoneys", 3}});
        });
    });
    QTest::mouseClick(Kit.Find<QPushButton>("StartRace"), Qt::LeftButton);
    EXPECT_EQ(Accepted, 1);
    ASSERT_EQ(Engine->Calls.size(), 1);
    // The engine gets the passage with its line end and the same 9 seconds the countdown started
    // from.
    EXPECT_TRUE(Engine->Calls[0].startsWith("Spring comes quietly to our city.\r\n|9"));
    EXPECT_TRUE(Kit.Sound->Calls.contains("StopRecord"));
    ASSERT_EQ(Kit.SentCount(47), 1);
    // The engine's overall of 88.2 is sent as 88, and the score panel shows the same number.
    EXPECT_EQ(Kit.SentWith(47)[0].value("score").toDouble(), 88);
    EXPECT_EQ(Kit.SentWith(47)[0].value("raceId").toInt(), 701);

    EXPECT_FALSE(Kit.Find("Rectangle_DisplayScore")->isHidden());
    EXPECT_EQ(Kit.Find<QLabel>("Label_TotalScore")->text(), "88");
    EXPECT_EQ(Kit.Find<QLabel>("Label_Exp")->text(), "12");
    EXPECT_EQ(Kit.Find<QLabel>("Label_VocendoCoin")->text(), "3");
    EXPECT_EQ(Kit.Find<QLabel>("Label_MaxRanking")->text(), "3");
    EXPECT_EQ(Kit.Find<QLabel>("Label_ScoreNotice1")->text(), "Please make persistent efforts!");
    EXPECT_TRUE(Kit.Find("Text_PartCountdown")->isHidden());
    EXPECT_FALSE(Kit.Frame()->RecordAnimationRunning());
    EXPECT_TRUE(QDir(Kit.Path("Fail/Contest")).entryList({"*.cnts"}, QDir::Files).isEmpty()) << "taken: no copy kept";
    SaveShot(&Kit.Parent, QStringLiteral("contest-score"));

    // "再来一次" shows the welcome page again, which asks the user's best anew.
    const int Asked = Kit.SentCount(2133);
    // Clicking before the run is back at rest and the share timer has stopped would test the
    // button in the middle of the run's clean-up.
    ASSERT_TRUE(WaitUntil([&] { return Kit.Frame()->Exit().WorkState == 2 && !Kit.Find<QTimer>("Timer_AutoShareAudio")->isActive(); }, 3000));
    QTest::mouseClick(Kit.Find<QPushButton>("CornerButton_Again"), Qt::LeftButton);
    EXPECT_FALSE(Kit.Find("WelcomeBackground")->isHidden());
    // The 2133 is the request that a 2134 answers. A new one shows that the best score is fetched
    // again and not reused from the first visit.
    EXPECT_EQ(Kit.SentCount(2133), Asked + 1);
    EngineType = 0;
}
