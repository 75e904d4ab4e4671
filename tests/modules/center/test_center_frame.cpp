// The personal centre's page offscreen with fakes: the cards as they are built, the
// honour card and its marker, the month panel, the overlay pages (curve, diagnosis, good
// voices, the group dialog, the honour details) drawn from replies, and a teacher's
// class chooser. Every screen is rendered to build/artefacts/screens to be looked at.

#include "CenterKit.h"

#include "CenterItems.h"
#include "Clock.h"
#include "MyCurveUnit.h"
#include "Rectangle.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The bands join without a gap, 0 to 800, 801 to 1500 and 1501 to 2500, so every whole point total
// up to 2500 falls in exactly one level. The honour card's expected names and marker position are
// worked out from these limits.
QJsonArray Levels()
{
    const int Mins[] = {0, 801, 1501}, Maxs[] = {800, 1500, 2500};
    const char* Names[] = {"口语列兵", "口语上等兵", "口语下士"};
    QJsonArray A;
    for (int i = 0; i < 3; ++i)
        A.append(QJsonObject{{"level", QStringLiteral("lv%1").arg(i + 1)}, {"levelName", Names[i]}, {"min", Mins[i]},
                             {"max", Maxs[i]}, {"orderId", i + 1}, {"status", 1}});
    return A;
}

// A student's page after the start-up: three classmates (a cached portrait, none, one
// fetched), the year's counts and the levels.
void StartStudent(TCenterKit& Kit)
{
    // The file has to exist before the user arrives, so that the first classmate's portrait is
    // found on disk and only the third one has to be asked for. The tests that count request 13
    // depend on this.
    Kit.PutPicture("pics/photos/30001_demo.jpg");
    Kit.GiveUser();
    // The signature carries a literal backslash-r, backslash-n pair, not a line break; the card
    // has to turn it into a real one. The second classmate has neither avatar nor medal count,
    // which covers absent fields.
    Kit.Items(2308, {QJsonObject{{"studentId", 30001}, {"truename", "李明"}, {"avatar", "avatar/30001_demo.jpg"},
                                 {"signature", "课代表\\r\\n每天朗读"}, {"levelName", "口语达人"}, {"userLevel", "4"},
                                 {"goldMedalCount", 3}},
                     QJsonObject{{"studentId", 30002}, {"truename", "张华"}, {"levelName", "初学者"}, {"userLevel", "1"}},
                     QJsonObject{{"studentId", 30003}, {"truename", "王芳"}, {"avatar", "avatar/30003_demo.jpg"},
                                 {"levelName", "进步之星"}, {"userLevel", "2"}, {"goldMedalCount", 1}}});
    // Each reply is given only after the frame has sent the request it answers: 13 before reply
    // 14, then 1119 before the month counts. ASSERT_TRUE returns from the function on failure, so
    // this helper has to be void.
    ASSERT_TRUE(WaitUntil([&] { return !Kit.SentWith(13).isEmpty(); }, 3000));
    Kit.Reply(14, {{"url", "http://127.0.0.1:1/avatar/30003_demo.jpg"}});
    ASSERT_TRUE(WaitUntil([&] { return !Kit.SentWith(1119).isEmpty(); }, 3000));
    Kit.Items(1120, {QJsonObject{{"month", 12}, {"year", 2026}, {"achivementcount", 2}, {"racecount", 1}}});
    Kit.Items(2090, Levels());
}

// Follows the tile page from an empty frame to a filled one, then through the month panel into the
// curve and back. The steps share one kit, so later checks build on the replies given earlier.
TEST(CenterFrame, StudentPageBuildsCardsHonourAndTimeLine)
{
    TCenterKit Kit;
    EXPECT_FALSE(Kit.Module.GetCanClose());
    Kit.GiveUser();
    EXPECT_TRUE(Kit.Module.GetCanClose());
    EXPECT_EQ(Kit.Find<QPushButton>("ClassmateButton")->text(), "我的同学");
    EXPECT_TRUE(Kit.Find("DisableRect")->isVisible());
    ASSERT_EQ(Kit.SentWith(2307).size(), 1);
    // StartStudent gives the user a second time, which starts the requests again. Emptying the
    // list here makes the later counts of 13 and 2089 cover that second start alone.
    Kit.Sent.clear();
    StartStudent(Kit);
    EXPECT_FALSE(Kit.Find("DisableRect")->isVisible());
    EXPECT_EQ(Kit.Downloads, QStringList{"http://127.0.0.1:1/avatar/30003_demo.jpg"});
    EXPECT_EQ(Kit.SentWith(13).size(), 1);
    const QList<TClassmateItemFrame*> Cards = Kit.Frame()->Classmates();
    ASSERT_EQ(Cards.size(), 3);
    // Cards are stacked without reordering, 88 design units apart, so their tops lie at 0, 88 and
    // 176. DesignRect is compared instead of the widget's own geometry.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DesignRect(Cards[i]).y(), 88 * i);
    EXPECT_EQ(Cards[0]->TrueName->text(), "姓名：李明");
    EXPECT_EQ(Cards[0]->SigLabel->text(), "课代表\r\n每天朗读");
    EXPECT_EQ(Cards[0]->CupLabel->text(), "3");
    EXPECT_FALSE(Cards[0]->Portrait->property("Default").toBool());
    EXPECT_TRUE(Cards[1]->Portrait->property("Default").toBool());
    EXPECT_FALSE(Cards[2]->Portrait->property("Default").toBool()) << "the fetched portrait shows";
    EXPECT_FALSE(Cards[1]->Portrait->FillBitmap().isNull()) << "the default portrait";
    EXPECT_EQ(Kit.Find<QLabel>("ClassLabel")->text(), "八年级(2)班");

    // The honour card: 920 points are the second level.
    EXPECT_EQ(Kit.SentWith(2089).size(), 1);
    EXPECT_TRUE(Kit.Find("ProgressBar1")->isVisible());
    EXPECT_EQ(Kit.Find<QLabel>("CurLevelName")->text(), "口语上等兵");
    EXPECT_EQ(Kit.Find<QLabel>("NextLevelName")->text(), "口语下士");
    EXPECT_EQ(Kit.Find<QLabel>("HStar")->text(), "920");
    EXPECT_EQ(Kit.Find<QLabel>("HOnlineTime")->text(), "1h30m");
    EXPECT_EQ(Kit.Find<QLabel>("HGoldMedal")->text(), "3");
    EXPECT_EQ(Kit.Find<QLabel>("ProgressInfo")->text(), "920");
    // The marker moves along 160 units in proportion to the progress inside the level, less 5.
    // Here 160 * 119 / 699 is about 27.24, so the marker stands near 22.24. The factor 160.0 keeps
    // the division in floating point.
    EXPECT_NEAR(Kit.Find("ProgressIndicator")->property("MarkerX").toDouble(), 160.0 * (920 - 801) / (1500 - 801) - 5, 1e-9);

    // The twelve months on the line, in Chinese.
    EXPECT_EQ(Kit.Find<QLabel>("M1Label")->text(), "1月");
    EXPECT_EQ(Kit.Find<QLabel>("M12Label")->text(), "12月");

    // The month panel under a dot.
    Kit.Frame()->ShowTimeLabel(12);
    EXPECT_TRUE(Kit.Find("TimeLineInfoPanel")->isVisible());
    EXPECT_EQ(Kit.Find<QLabel>("StudyCount")->text(), "2 次");
    EXPECT_EQ(Kit.Find<QLabel>("ContestCount")->text(), "1 次");
    // The December entry has no exam field, and an absent count has to read as zero, not as an
    // empty text.
    EXPECT_EQ(Kit.Find<QLabel>("ExamCount")->text(), "0 次");
    Kit.Shot("center-tiles-month");
    // May has no entry in the reply at all, so the panel must fall back to zero and not keep
    // December's 2.
    Kit.Frame()->ShowTimeLabel(5);
    EXPECT_EQ(Kit.Find<QLabel>("StudyCount")->text(), "0 次");
    Kit.Frame()->MonthLeave();
    EXPECT_FALSE(Kit.Find("TimeLineInfoPanel")->isVisible());
    Kit.Shot("center-tiles");

    // The mouse goes from December's dot down to the panel: it stays, and "查看详情" opens
    // the curve of that December, asked for at once.
    QWidget* Dot = Kit.Find("Circle12");
    QEnterEvent Enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QEvent Leave(QEvent::Leave);
    QCoreApplication::sendEvent(Dot, &Enter);
    QCoreApplication::sendEvent(Dot, &Leave);
    QCoreApplication::sendEvent(Kit.Find("TimeLineInfoPanel"), &Enter);
    // The wait gives a hide started by leaving the dot time to run. Without it the next check
    // would pass even if entering the panel did not keep it open.
    QTest::qWait(400);
    ASSERT_TRUE(Kit.Find("TimeLineInfoPanel")->isVisible()) << "the panel stays under the mouse";
    // With the list emptied, the single 1059 expected below can only come from this click.
    Kit.Sent.clear();
    QTest::mouseClick(Kit.Find("More"), Qt::LeftButton);
    EXPECT_FALSE(Kit.Find("TimeLineInfoPanel")->isVisible());
    ASSERT_TRUE(Kit.Find("ScoreCurveLayout")->isVisible());
    ASSERT_EQ(Kit.SentWith(1059).size(), 1);
    // The year is read from the frame, not written as a number, so the expected range follows the
    // time line. The range runs from the first second of 1 December to the last second of the
    // 31st.
    const int Year = Kit.Frame()->Core().TimeLineDate.year();  // the time line's year
    EXPECT_EQ(Kit.SentWith(1059)[0].value("startTime").toString(), QStringLiteral("%1-12-01 00:00:00").arg(Year));
    EXPECT_EQ(Kit.SentWith(1059)[0].value("endTime").toString(), QStringLiteral("%1-12-31 23:59:59").arg(Year));
    QTest::mouseClick(Kit.Find("ScoreCurveBackButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Find("MainLayout")->isVisible(); }, 2000));

    // The top level.
    Kit.User->SetTotalPoint(2500);
    Kit.Items(2090, Levels());
    EXPECT_EQ(Kit.Find<QLabel>("NextLevelName")->text(), "您已到达荣誉顶峰");
}

// Opened from its tile, the curve waits for the search button, unlike the way in through the month
// panel, which sends its query at once.
TEST(CenterFrame, CurvePageDrawsTheRepliedMonths)
{
    TCenterKit Kit;
    StartStudent(Kit);
    QTest::mouseClick(Kit.Find("ScoreCurveRect"), Qt::LeftButton);
    ASSERT_TRUE(Kit.Find("ScoreCurveLayout")->isVisible());
    EXPECT_FALSE(Kit.Find("MainLayout")->isVisible());
    ASSERT_NE(Kit.Frame()->CurvePanel(), nullptr);
    EXPECT_EQ(Kit.Frame()->CurvePanel()->PointCount(), 0) << "nothing drawn before the query";
    QTest::mouseClick(Kit.Find("ConfirmSearch"), Qt::LeftButton);
    // The button stays disabled while the query is open and comes back with the reply, which keeps
    // a second query from being sent by another click in between.
    EXPECT_FALSE(Kit.Find("ConfirmSearch")->isEnabled());
    ASSERT_EQ(Kit.SentWith(1059).size(), 1);
    Kit.Items(1060, {QJsonObject{{"myYear", 2026}, {"myMonth", 10}, {"maxScore", 88}, {"avgScore", 72.5}},
                     QJsonObject{{"myYear", 2026}, {"myMonth", 11}, {"maxScore", 93}, {"avgScore", 78}},
                     QJsonObject{{"myYear", 2026}, {"myMonth", 12}, {"maxScore", 90}, {"avgScore", 81}}});
    EXPECT_TRUE(Kit.Find("ConfirmSearch")->isEnabled());
    // Three months give three points although each carries a maximum and an average: the count is
    // by month, not by value.
    EXPECT_EQ(Kit.Frame()->CurvePanel()->PointCount(), 3);
    Kit.Shot("center-curve");
    QTest::mouseClick(Kit.Find("ScoreCurveBackButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Find("MainLayout")->isVisible(); }, 2000));
    EXPECT_FALSE(Kit.Find("ScoreCurveLayout")->isVisible());
}

// Feeds nine phonemes and an overall score, then checks the rows, the level, the advice and the
// way the play buttons exclude one another.
TEST(CenterFrame, DiagnosisPageShowsLevelRowsAndWeaknesses)
{
    TCenterKit Kit;
    StartStudent(Kit);
    QTest::mouseClick(Kit.Find("AnalyzeRect"), Qt::LeftButton);
    ASSERT_EQ(Kit.SentWith(1127).size(), 1);
    QJsonArray Items;
    // The first four codes are vowels and the other five consonants. That is why row 0 is expected
    // in the first panel and row 4 in the second.
    const QList<std::pair<const char*, double>> Phonemes{{"iy", 64.7}, {"ae", 82}, {"ih", 71}, {"ow", 58}, {"k", 88},
                                                         {"t", 90},   {"th", 52}, {"sh", 77}, {"r", 69}};
    // The reply carries sums, not averages: iy is sent as 129.4 over 2 attempts, and the frame has
    // to divide to get 64.7 back.
    for (const auto& [Code, Score] : Phonemes)
        Items.append(QJsonObject{{"aiSpeech", Code}, {"totalScore", Score * 2}, {"totalNum", 2}});
    // The overall result is JSON text inside a string field, so it has to be parsed a second time.
    // Its 76.4 lies in the band from 75 to 84, which gives the letter B and leaves the fifth star
    // hidden.
    Kit.Items(1128, Items, {{"score", "{\"score\":76.4,\"accuracy\":70,\"fluent\":80,\"integrity\":90}"}});
    const QList<TDiagnosisItemFrame*> Rows = Kit.Frame()->DiagnosisRows();
    ASSERT_EQ(Rows.size(), 9);
    EXPECT_EQ(Rows[0]->parentWidget()->objectName(), "AnalyzeRect1");
    EXPECT_EQ(Rows[4]->parentWidget()->objectName(), "AnalyzeRect2");
    // The expected length sign is the full-width colon U+FF1A, not the phonetic sign U+02D0, so
    // the two must not be exchanged here.
    EXPECT_EQ(Rows[0]->VoiceName->text(), QString::fromUtf16(u"[i\uFF1A]"));
    // The average 64.7 is shown in half-point steps, as 64.5.
    EXPECT_EQ(Rows[0]->Score->text(), "64.5 分");
    EXPECT_TRUE(Kit.Find("PathB")->isVisible());
    EXPECT_FALSE(Kit.Find("PathA")->isVisible());
    EXPECT_FALSE(Kit.Find("Star5")->isVisible());
    EXPECT_EQ(Kit.Find<QLabel>("ScoreLabel")->text(), "平均分75 - 84分");
    // Of the consonants only th, with 52, is named as weak; r with 69 is not, so the limit for
    // advice lies between these two.
    EXPECT_EQ(Kit.Find<QLabel>("Suggest2")->text(), "[θ]");
    EXPECT_TRUE(Kit.Find("AdviseLabel3")->isVisible());
    // The repaint request follows the drawing.
    ASSERT_TRUE(WaitUntil([&] { return Kit.Jobs.contains("{\"apiCode\":10007}"); }, 2000));
    // Playing one row hides the others' buttons; the mouth animation comes from the skin.
    QTest::mouseClick(Rows[0]->Play->PlayButton, Qt::LeftButton);
    EXPECT_FALSE(Rows[1]->Play->isVisible());
    EXPECT_TRUE(Rows[0]->Play->isVisible());
    Kit.Shot("center-diagnosis");
    // A second click on the same button ends the playing state, and the other rows get their
    // buttons back.
    QTest::mouseClick(Rows[0]->Play->PlayButton, Qt::LeftButton);
    EXPECT_TRUE(Rows[1]->Play->isVisible());
}

// Opens the page three times with less and less usual replies, going back to the tiles in between,
// so it also shows that texts and panels of one visit do not stay on in the next.
TEST(CenterFrame, DiagnosisWithoutPhonemesSaysSo)
{
    TCenterKit Kit;
    StartStudent(Kit);
    // Results whose engine results hold no phonemes: a level from their average, and the
    // panels say that nothing was scored instead of a caption cut after "是：".
    QTest::mouseClick(Kit.Find("AnalyzeRect"), Qt::LeftButton);
    Kit.Items(1128, {}, {{"score", "{\"score\":79.5,\"accuracy\":0,\"fluent\":0,\"integrity\":0}"}});
    EXPECT_TRUE(Kit.Frame()->DiagnosisRows().isEmpty());
    EXPECT_TRUE(Kit.Find("PathB")->isVisible());
    EXPECT_TRUE(Kit.Find("AdviseNote")->isVisible());
    EXPECT_FALSE(Kit.Find("AdviseLabel1")->isVisible());
    EXPECT_FALSE(Kit.Find("Suggest1")->isVisible());
    EXPECT_FALSE(Kit.Find("AdviseLabel3")->isVisible());
    EXPECT_TRUE(Kit.Find("VowelEmpty")->isVisible());
    EXPECT_TRUE(Kit.Find("ConsonantEmpty")->isVisible());
    Kit.Shot("center-diagnosis-no-phonemes");
    QTest::mouseClick(Kit.Find("AnalyzeBackButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Find("MainLayout")->isVisible(); }, 2000));

    // No result at all: no level either.
    QTest::mouseClick(Kit.Find("AnalyzeRect"), Qt::LeftButton);
    // A score of zero counts as no result and not as the lowest level, so none of the five letters
    // may show.
    Kit.Items(1128, {}, {{"score", "{\"score\":0,\"accuracy\":0,\"fluent\":0,\"integrity\":0}"}});
    for (const char* Letter : {"PathA", "PathB", "PathC", "PathD", "PathE", "Star3"})
        EXPECT_FALSE(Kit.Find(QLatin1String(Letter))->isVisible()) << Letter;
    EXPECT_EQ(Kit.Find<QLabel>("ScoreLabel")->text(), "暂无成绩");

    // Vowels only, none weak: the consonant column says it has no data, the vowel advice
    // that there is nothing to mend.
    QTest::mouseClick(Kit.Find("AnalyzeBackButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Find("MainLayout")->isVisible(); }, 2000));
    QTest::mouseClick(Kit.Find("AnalyzeRect"), Qt::LeftButton);
    // 160 over 2 attempts is an average of 80, which is not weak. With one column filled, the
    // general note goes away and each column speaks for itself.
    Kit.Items(1128, {QJsonObject{{"aiSpeech", "ae"}, {"totalScore", 160}, {"totalNum", 2}}},
              {{"score", "{\"score\":80,\"accuracy\":0,\"fluent\":0,\"integrity\":0}"}});
    EXPECT_TRUE(Kit.Find("Suggest1")->isVisible());
    EXPECT_EQ(Kit.Find<QLabel>("Suggest1")->text(), "暂无明显问题，继续保持。");
    EXPECT_EQ(Kit.Find<QLabel>("Suggest2")->text(), "暂无足够的发音数据。");
    EXPECT_FALSE(Kit.Find("VowelEmpty")->isVisible());
    EXPECT_TRUE(Kit.Find("ConsonantEmpty")->isVisible());
    EXPECT_FALSE(Kit.Find("AdviseNote")->isVisible());
}

// Goes through both tabs of the page, the study recordings and the contest ones, which share the
// search button and the row list.
TEST(CenterFrame, GoodVoicePageListsPagesAndPlays)
{
    TCenterKit Kit;
    StartStudent(Kit);
    QTest::mouseClick(Kit.Find("MyVoiceRect"), Qt::LeftButton);
    ASSERT_TRUE(Kit.Find("GoodVoiceLayout")->isVisible());
    EXPECT_EQ(Kit.Find<QLabel>("ListPage")->text(), "0/0");
    QTest::mouseClick(Kit.Find("GoodVoiceSearch"), Qt::LeftButton);
    QJsonArray Page;
    // Scores run from 80.5 to 86.5 and repeat every seven rows. The recordings are named by index
    // from 0 while the lessons count from 1, so row 2 is Lesson 3 with 2.mp3.
    for (int i = 0; i < 19; ++i)
        Page.append(QJsonObject{{"bookName", "八年级英语(上)"}, {"unitName", "Unit 1"}, {"lessonName", QStringLiteral("Lesson %1").arg(i + 1)},
                                {"score", 80 + i % 7 + 0.5}, {"created", "2026-12-10 18:20:00"},
                                {"voice", QStringLiteral("goodVoice/30001/%1.mp3").arg(i)}});
    Kit.Items(1068, Page);
    const QList<TGoodVoiceItemFrame*> Rows = Kit.Frame()->VoiceRows();
    ASSERT_EQ(Rows.size(), 19);
    EXPECT_EQ(Rows[2]->Book->text(), "八年级英语(上) Unit 1 Lesson 3");
    EXPECT_EQ(Rows[0]->Score->text(), "80.5分");
    // The background strip is on for odd rows only, which gives the list its alternating colours.
    EXPECT_FALSE(Rows[0]->BKColor->isVisible());
    EXPECT_TRUE(Rows[1]->BKColor->isVisible());
    // All 19 rows fit on one page here, unlike the group dialog, whose pages hold ten.
    EXPECT_EQ(Kit.Find<QLabel>("ListPage")->text(), "1/1");
    Kit.Shot("center-goodvoice-study");
    // A cached recording plays at once.
    Kit.PutPicture("tmp/0.mp3");
    QTest::mouseClick(Rows[0]->Play->PlayButton, Qt::LeftButton);
    EXPECT_TRUE(Kit.SentWith(13).size() == 1) << "only the start-up's portrait was asked for";
    // value(0) gives an empty string when nothing was played, so a missing call fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(Kit.Sound->Calls.filter("PlaySound").value(0), "PlaySound " + Kit.Path("tmp/0.mp3"));
    EXPECT_FALSE(Rows[1]->Play->isVisible());
    // The end of playback gives every row its button back.
    Kit.Sound->StopProc(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Rows[1]->Play->isVisible(); }, 2000));

    QTest::mousePress(Kit.Find("ContestGoodVoiceButton"), Qt::LeftButton);
    QTest::mouseRelease(Kit.Find("ContestGoodVoiceButton"), Qt::LeftButton);
    EXPECT_TRUE(Kit.Find("ContestVoiceLayout")->isVisible());
    // The same search button now sends 1115, so the request depends on the tab that is open.
    QTest::mouseClick(Kit.Find("GoodVoiceSearch"), Qt::LeftButton);
    EXPECT_EQ(Kit.SentWith(1115).size(), 1);
    // Ranks come in a separate list and are matched to the recordings by raceid against bookId:
    // 701 finds rank 1, while 705 has no entry and must say so.
    Kit.Items(1116, {QJsonObject{{"bookId", 701}, {"bookName", "春季英语朗读大赛"}, {"score", 91}, {"created", "2026-12-12 09:00:00"},
                                 {"voice", "raceVoice/30001/a.mp3"}},
                     QJsonObject{{"bookId", 705}, {"bookName", "冬季英语朗读大赛"}, {"score", 76}, {"created", "2026-10-02 09:00:00"},
                                 {"voice", "raceVoice/30001/b.mp3"}}},
              {{"raceRank", QJsonArray{QJsonObject{{"raceid", 701}, {"uid", 30001}, {"rank", 1}}}}});
    ASSERT_EQ(Kit.Frame()->VoiceRows().size(), 2);
    EXPECT_EQ(Kit.Frame()->VoiceRows()[0]->Rank->text(), "1名");
    EXPECT_EQ(Kit.Frame()->VoiceRows()[1]->Rank->text(), "无排名");
    Kit.Shot("center-goodvoice-contest");
}

// Follows a join from the search to the pending state. The dialog lies over the tiles, so the main
// page stays visible, unlike with the full pages.
TEST(CenterFrame, GroupDialogSearchesAndJoins)
{
    TCenterKit Kit;
    StartStudent(Kit);
    QTest::mouseClick(Kit.Find("MyGroupRect"), Qt::LeftButton);
    ASSERT_TRUE(Kit.Find("MyGroupBackgroundRect")->isVisible());
    EXPECT_TRUE(Kit.Find("MainLayout")->isVisible());
    Kit.Items(2028, {QJsonObject{{"className", "英语角"}}});
    EXPECT_EQ(Kit.Find<QPlainTextEdit>("JoinedGroupMemo")->toPlainText(), "英语角");
    QTest::mouseClick(Kit.Find("Searching"), Qt::LeftButton);
    // Search and close are both locked until reply 1124 arrives, so the dialog cannot be closed
    // with a search still open.
    EXPECT_FALSE(Kit.Find("Searching")->isEnabled());
    EXPECT_FALSE(Kit.Find("CloseMyGroup")->isEnabled());
    ASSERT_EQ(Kit.SentWith(1123).size(), 1);
    EXPECT_EQ(Kit.SentWith(1123)[0].value("classname").toString(), "");
    QJsonArray Groups;
    // Status -1 offers the join button, 0 reads as waiting for approval and 1 as joined. Only rows
    // 1 and 2 get the last two, so row 0 is free to be joined below.
    for (int i = 0; i < 12; ++i)
        Groups.append(QJsonObject{{"classesid", 5000 + i}, {"classname", QStringLiteral("英语角 %1组").arg(i + 1)},
                                  {"truename", "王丽"}, {"count", 3 + i}, {"status", i == 1 ? 0 : i == 2 ? 1 : -1}});
    Kit.Items(1124, Groups);
    EXPECT_TRUE(Kit.Find("Searching")->isEnabled());
    QList<TJoinGroupItemFrame*> Rows = Kit.Frame()->GroupRows();
    ASSERT_EQ(Rows.size(), 10);
    // Twelve groups at ten to a page make two pages. On the first only the forward button shows,
    // and the second holds the remaining two.
    EXPECT_EQ(Kit.Find<QLabel>("ListPage")->text(), "1/2");
    EXPECT_TRUE(Kit.Find("ListNext")->isVisible());
    EXPECT_FALSE(Kit.Find("ListPre")->isVisible());
    EXPECT_TRUE(Rows[0]->JoinButton->isVisible());
    EXPECT_FALSE(Rows[1]->JoinButton->isVisible());
    EXPECT_EQ(Rows[1]->JoinLabel->text(), "审核中");
    EXPECT_EQ(Rows[2]->JoinLabel->text(), "已加入");
    Kit.Shot("center-groups");
    QTest::mouseClick(Rows[0]->JoinButton, Qt::LeftButton);
    EXPECT_FALSE(Rows[0]->JoinButton->isEnabled());
    ASSERT_EQ(Kit.SentWith(27).size(), 1);
    EXPECT_EQ(Kit.SentWith(27)[0].value("classesId").toInteger(), 5000);
    Kit.Reply(28);
    EXPECT_EQ(Kit.Messages->Shown.last(), "申请成功，等待批准。");
    // A successful application repeats the search by itself, so the new state comes from the
    // server's list and not from a change made to the row.
    ASSERT_EQ(Kit.SentWith(1123).size(), 2);
    Groups[0] = QJsonObject{{"classesid", 5000}, {"classname", "英语角 1组"}, {"truename", "王丽"}, {"count", 3}, {"status", 0}};
    Kit.Items(1124, Groups);
    // The rows are asked for again because Rows was filled before the second reply and may no
    // longer match what is on screen.
    EXPECT_EQ(Kit.Frame()->GroupRows()[0]->JoinLabel->text(), "审核中");
    QTest::mouseClick(Kit.Find("ListNext"), Qt::LeftButton);
    EXPECT_EQ(Kit.Frame()->GroupRows().size(), 2);
    QTest::mouseClick(Kit.Find("CloseMyGroup"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !Kit.Find("MyGroupBackgroundRect")->isVisible(); }, 2000));
}

// Checks that the click does not open the page at once: it is still hidden right after the click
// and appears only once the event loop has run.
TEST(CenterFrame, HonourDetailsOpenAfterTheClickTimer)
{
    TCenterKit Kit;
    StartStudent(Kit);
    QTest::mouseClick(Kit.Find("Details"), Qt::LeftButton);
    EXPECT_FALSE(Kit.Find("HonorDetailLayout")->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return Kit.Find("HonorDetailLayout")->isVisible(); }, 2000));
    EXPECT_FALSE(Kit.Find("MainLayout")->isVisible());
    // The levels reply held only three entries, so the sixteenth level's name, points and picture
    // must come from the page itself.
    EXPECT_EQ(Kit.Find<QLabel>("lv16Label")->text(), "口语五星上将");
    EXPECT_EQ(Kit.Find<QLabel>("lv16expLabel")->text(), "180001");
    EXPECT_FALSE(Kit.Find<TRectangle>("lv16Rect")->FillBitmap().isNull());
    Kit.Shot("center-honour-details");
    QTest::mouseClick(Kit.Find("DetailsBack"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Find("MainLayout")->isVisible(); }, 2000));
}

// The kit's argument 2 makes the user a teacher, who first gets the class list and then the
// students of one class.
TEST(CenterFrame, TeacherChoosesAClass)
{
    TCenterKit Kit(2);
    Kit.GiveUser();
    EXPECT_EQ(Kit.Find<QPushButton>("ClassmateButton")->text(), "我的学生");
    ASSERT_EQ(Kit.SentWith(2019).size(), 1);
    Kit.Items(2020, {QJsonObject{{"classesId", 2001}, {"className", "八年级(2)班"}, {"classType", 1}},
                     QJsonObject{{"classesId", 2003}, {"className", "英语角"}, {"classType", 2}},
                     QJsonObject{{"classesId", 2002}, {"className", "八年级(3)班"}, {"classType", 1}}});
    auto* Combo = Kit.Find<QComboBox>("ClassCombo");
    // Only classes of classType 1 enter the chooser, so the group in the middle of the reply is
    // left out and index 1 is class 2002, not 2003.
    ASSERT_EQ(Combo->count(), 2);
    EXPECT_EQ(Combo->itemText(1), "八年级(3)班");
    // The first class is loaded without any choice by the teacher.
    EXPECT_EQ(Kit.SentWith(2307).value(0).value("classesId").toInteger(), 2001);
    Kit.Items(2308, {QJsonObject{{"studentId", 30002}, {"truename", "张华"}, {"levelName", "初学者"}, {"userLevel", "1"}}});
    ASSERT_TRUE(WaitUntil([&] { return !Kit.SentWith(1119).isEmpty(); }, 3000));
    EXPECT_TRUE(Combo->isVisible());
    Kit.Shot("center-teacher");
    Combo->setCurrentIndex(1);
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the
    // test has to emit it. The count of two below also shows that the index change alone sends no
    // request of its own.
    emit Combo->activated(1);
    EXPECT_EQ(Kit.SentWith(2307).size(), 2);
    EXPECT_EQ(Kit.SentWith(2307).value(1).value("classesId").toInteger(), 2002);
}

} // namespace
