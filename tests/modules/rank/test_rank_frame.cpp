// The ranking screen offscreen with fakes, as the host drives it: a student's own class
// (members, then voices, gold and study), rows with medals, numbers and member names,
// paging the good voices by scrolling, the toggles, playback (fetched once into tmp/,
// then played from there) and the end of a playback through the main-thread hop; a
// teacher's chooser of classes only. Rendered for a student and for a teacher.

#include "RankKit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <thread>

namespace {

void LoadStudent(TRankKit& Kit, int VoiceRows)
{
    Kit.Start();
    Kit.Reply(Members());
    Kit.Reply(Voices(VoiceRows));
    Kit.Reply(Counts(5, 4));
    Kit.Reply(Counts(6, 5));
}

} // namespace

TEST(RankFrame, AStudentSeesTheOwnClassWithMedalsAndMemberNames)
{
    TRankKit Kit;
    Kit.Start();
    EXPECT_TRUE(Kit.Frame()->Busy());
    EXPECT_TRUE(Kit.Find("SelectClassCombo")->isHidden());
    ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 2017);
    EXPECT_EQ(Kit.Last().value("classesId").toInt(), ClassId);
    Kit.Reply(Members());
    Kit.Reply(Voices(40));
    Kit.Reply(Counts(5, 4));
    Kit.Reply(Counts(6, 5));
    EXPECT_FALSE(Kit.Frame()->Busy());

    const auto Rows = Kit.Frame()->VoiceRows();
    ASSERT_EQ(Rows.size(), 40);
    EXPECT_EQ(Rows[0]->objectName(), "CVRank0");
    EXPECT_TRUE(Rows[0]->HasIcon());
    EXPECT_TRUE(Rows[2]->HasIcon());
    EXPECT_FALSE(Rows[3]->HasIcon());
    EXPECT_EQ(Rows[3]->Rank(), 4);
    EXPECT_EQ(Rows[1]->TrueName(), "韩梅梅");
    EXPECT_TRUE(Rows[5]->TrueName().isEmpty()) << "uid 30006 is no member: no name";
    EXPECT_EQ(Rows[0]->Time(), "2026/12/10 09:30");
    EXPECT_EQ(Rows[0]->Score(), "98.5");
    EXPECT_EQ(Rows[4]->Score(), "96.5");
    EXPECT_EQ(Rows[0]->Lesson(), "Unit 1 Friends\r\n   Lesson 2 My Best Friend");
    const auto Gold = Kit.Frame()->GoldRows();
    ASSERT_EQ(Gold.size(), 4);
    EXPECT_EQ(Gold[0]->objectName(), "CGRank0");
    EXPECT_TRUE(Gold[0]->HasIcon());
    EXPECT_EQ(Gold[3]->Rank(), 4);
    EXPECT_EQ(Gold[3]->TrueName(), "张伟");
    EXPECT_EQ(Gold[0]->Score(), "20");
    ASSERT_EQ(Kit.Frame()->StudyRows().size(), 5);
    EXPECT_EQ(Kit.Frame()->StudyRows()[4]->objectName(), "CSRank4");
    SaveShot(&Kit.Parent, QStringLiteral("rank-student"));

    // Scrolling down asks page 2, whose first row is numbered 41 and has no medal.
    QScrollBar* Bar = Kit.Find<QScrollArea>("RankScroll1")->verticalScrollBar();
    ASSERT_GT(Bar->maximum(), 0);
    const int Asked = Kit.Sent.size();
    Bar->setValue(40);
    ASSERT_EQ(Kit.Sent.size(), Asked + 1);
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 2);
    EXPECT_TRUE(Kit.Find("RankScroll1")->isHidden()) << "a still picture while the page loads";
    Kit.Reply(Voices(12, 40));
    EXPECT_FALSE(Kit.Find("RankScroll1")->isHidden());
    ASSERT_EQ(Kit.Frame()->VoiceRows().size(), 52);
    EXPECT_EQ(Kit.Frame()->VoiceRows()[40]->Rank(), 41);
    EXPECT_FALSE(Kit.Frame()->VoiceRows()[40]->HasIcon());
    Bar->setValue(Bar->value() + 30);
    EXPECT_EQ(Kit.Sent.size(), Asked + 1) << "a short page was the last";
}

// A list its reply left without a row says so; a list reloading says nothing until its
// reply; a list with rows hides the note. The titles of the good voices span their panel
// (the play column has a title cell too).
TEST(RankFrame, AnEmptyListSaysSo)
{
    TRankKit Kit;
    Kit.Start();
    Kit.Reply(Members());
    auto Note = [&Kit](const char* Name) { return !Kit.Find(QLatin1String(Name))->isHidden(); };
    for (const char* Name : {"VoiceEmptyNote", "GoldEmptyNote", "StudyEmptyNote"})
        EXPECT_FALSE(Note(Name)) << Name << " while loading";
    Kit.Reply(Voices(0));
    Kit.Reply(Counts(5, 0));
    Kit.Reply(Counts(6, 3));
    EXPECT_TRUE(Note("VoiceEmptyNote"));
    EXPECT_TRUE(Note("GoldEmptyNote"));
    EXPECT_FALSE(Note("StudyEmptyNote"));
    EXPECT_EQ(Kit.Find<QLabel>("GoldEmptyNote")->text(), "暂无数据");
    SaveShot(&Kit.Parent, QStringLiteral("rank-empty"));

    // The gold list for the month: no note while it loads, none once rows came.
    QTest::mousePress(Kit.Find("GoldToggleRect"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Last().value("listType").toInt() == 5; }, 2000));
    EXPECT_FALSE(Note("GoldEmptyNote"));
    Kit.Reply(Counts(5, 2));
    EXPECT_FALSE(Note("GoldEmptyNote"));
    EXPECT_TRUE(Note("VoiceEmptyNote")) << "the other lists keep theirs";

    QRect Titles;
    for (QLabel* L : Kit.Find("VoiceRankRect")->findChildren<QLabel*>())
        if (L->property("ColumnTitle").toBool())
            Titles |= DesignRect(L);
    EXPECT_EQ(Titles.left(), 4);
    EXPECT_EQ(Titles.right() + 1, DesignRect(Kit.Find("VoiceRankRect")).width() - 4);
}

TEST(RankFrame, PlaybackFetchesOnceAndTheEndOfPlaybackHopsToTheMainThread)
{
    TRankKit Kit;
    LoadStudent(Kit, 3);
    auto Rows = Kit.Frame()->VoiceRows();
    QTest::mouseClick(Rows[1]->PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(Rows[1]->Pressed());
    EXPECT_FALSE(Rows[0]->CanPlay()) << "the other buttons hide while one plays";
    ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 13);
    EXPECT_EQ(Kit.Last().value("key").toString(), "goodVoice/30002/s1.mp3");
    Kit.Reply({{"apiCode", 14}, {"errorCode", 0}, {"url", "http://127.0.0.1:1/s1.mp3"}});
    EXPECT_TRUE(QFileInfo::exists(Kit.Path("tmp/s1.mp3")));
    EXPECT_EQ(Kit.Sound->Calls.last(), "PlaySound " + Kit.Path("tmp/s1.mp3"));

    // The end of the playback comes from the sound library's thread.
    std::thread([&] { Kit.Sound->StopProc(nullptr); }).join();
    ASSERT_TRUE(WaitUntil([&] { return Rows[0]->CanPlay(); }, 2000));
    EXPECT_FALSE(Rows[1]->Pressed());
    EXPECT_TRUE(Kit.Sound->Calls.contains("StopSound " + Kit.Path("tmp/s1.mp3")));

    // The cached file plays again without a request.
    const int Asked = Kit.Sent.size();
    QTest::mouseClick(Rows[1]->PlayButton(), Qt::LeftButton);
    EXPECT_EQ(Kit.Sent.size(), Asked);
    EXPECT_EQ(Kit.Sound->Calls.last(), "PlaySound " + Kit.Path("tmp/s1.mp3"));
    EXPECT_EQ(Kit.Downloads.size(), 1);

    // The voice toggle stops the playback and reloads page 1 for the month.
    QTest::mousePress(Kit.Find("VoiceRankToggleRect"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Last().value("timeType").toString() == "month"; }, 2000));
    EXPECT_TRUE(Kit.Sound->Calls.contains("StopSound"));
    EXPECT_EQ(Kit.Last().value("listType").toInt(), 2);
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 1);
    EXPECT_TRUE(Kit.Frame()->VoiceRows().isEmpty());
    EXPECT_TRUE(Kit.Frame()->Busy());
    EXPECT_EQ(Kit.Find<QLabel>("VoiceToggleButtonLabel")->text(), "月");
    Kit.Reply(Voices(2));
    EXPECT_FALSE(Kit.Frame()->Busy());
    EXPECT_EQ(Kit.Frame()->VoiceRows().size(), 2);
    // The gold toggle reloads the gold list only.
    QTest::mousePress(Kit.Find("GoldToggleRect"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Kit.Last().value("listType").toInt() == 5; }, 2000));
    EXPECT_EQ(Kit.Last().value("timeType").toString(), "month");
    EXPECT_TRUE(Kit.Frame()->GoldRows().isEmpty());
    EXPECT_EQ(Kit.Frame()->StudyRows().size(), 5);
}

TEST(RankFrame, ATeacherChoosesAmongClassesOnly)
{
    TRankKit Kit(true);
    Kit.Start();
    EXPECT_FALSE(Kit.Find("SelectClassCombo")->isHidden());
    ASSERT_EQ(Kit.Last().value("apiCode").toInt(), 2019);
    Kit.Reply({{"apiCode", 2020}, {"errorCode", 0},
               {"items", QJsonArray{QJsonObject{{"classesId", ClassId}, {"className", "八年级(2)班"}, {"classType", 1}},
                                    QJsonObject{{"classesId", 2003}, {"className", "英语角"}, {"classType", 2}},
                                    QJsonObject{{"classesId", 2002}, {"className", "八年级(3)班"}, {"classType", 1}}}}});
    auto* Combo = Kit.Find<QComboBox>("SelectClassCombo");
    ASSERT_EQ(Combo->count(), 2);
    EXPECT_EQ(Combo->itemText(1), "八年级(3)班");
    EXPECT_EQ(Kit.Last().value("apiCode").toInt(), 2017);
    EXPECT_EQ(Kit.Last().value("classesId").toInt(), ClassId);
    Kit.Reply(Members());
    Kit.Reply(Voices(6));
    Kit.Reply(Counts(5, 3));
    Kit.Reply(Counts(6, 4));
    EXPECT_EQ(Kit.Frame()->VoiceRows().size(), 6);
    SaveShot(&Kit.Parent, QStringLiteral("rank-teacher"));

    // Another class: everything reloads, the members first.
    Combo->setCurrentIndex(1);
    EXPECT_TRUE(Kit.Frame()->VoiceRows().isEmpty());
    EXPECT_EQ(Kit.Last().value("apiCode").toInt(), 2017);
    EXPECT_EQ(Kit.Last().value("classesId").toInt(), 2002);
    EXPECT_TRUE(Kit.Frame()->Busy());
}

TEST(RankFrame, ATeacherWithoutAClassSeesTheNote)
{
    TRankKit Kit(true);
    Kit.Start();
    Kit.Reply({{"apiCode", 2020}, {"errorCode", 0},
               {"items", QJsonArray{QJsonObject{{"classesId", 2003}, {"className", "英语角"}, {"classType", 2}}}}});
    EXPECT_EQ(Kit.Find<QComboBox>("SelectClassCombo")->count(), 0);
    EXPECT_FALSE(Kit.Frame()->Busy());
    EXPECT_FALSE(Kit.Find("NoClassNote")->isHidden());
    EXPECT_EQ(Kit.Last().value("apiCode").toInt(), 2019);
}
