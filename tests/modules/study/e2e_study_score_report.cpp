// The study score report in the whole program (the real ModLerna.so against vocendo-server
// with the demo school's three weeks of results; the host tests' recording module as
// home): student1 opens Study, "学习场成绩单", sets the days of the last three weeks and
// queries: ten rows with book, unit and lesson, score, time and kind, and the page count;
// the next page numbers its rows from 11; "只显示最高成绩单" asks for the best of each
// lesson and kind; the return button removes the page.

#include "Clock.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString Home = QStringLiteral("ModDomus.so");

TProgramKitOptions ReportOptions()
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModLerna")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    return options;
}

bool OpenStudyFromHome(TProgramKit& Kit)
{
    Kit.ClearFixtureEvents(Home);
    if (!Kit.Click(QStringLiteral("StudyIcon")))
        return false;
    if (!Kit.WaitFor([&Kit] { return Kit.FixtureReceived(Home, QStringLiteral("{\"apiCode\":10005}")); }))
        return false;
    Kit.FixtureJob(Home, QStringLiteral("{\"apiCode\":10006}"));
    return Kit.WaitFor([&Kit] {
        QWidget* frame = Kit.Find(QStringLiteral("TStudyMod"));
        return frame && frame->isVisible() && Kit.Form()->ModuleHost()->LastModName() == QLatin1String("Study");
    });
}

// The rows shown: (number, book, lesson, score, time, kind).
QList<QStringList> Rows(TProgramKit& Kit)
{
    QList<QStringList> rows;
    QWidget* page = Kit.Find(QStringLiteral("StudyScoreQueryFrame"));
    for (int i = 0; page; ++i) {
        QWidget* line = page->findChild<QWidget*>(QStringLiteral("StudyScoreLine%1").arg(i));
        if (!line)
            break;
        QStringList row;
        for (const char* name : {"Label_Order", "Label_BookName", "Label_LessonName", "Label_Score", "Label_Time",
                                 "Label1_StudyType"})
            row << line->findChild<QLabel*>(QLatin1String(name))->text();
        rows << row;
    }
    return rows;
}

QString TextOf(TProgramKit& Kit, const QString& Name)
{
    auto* label = Kit.Find<QLabel>(Name);
    return label ? label->text() : QString();
}

TEST(StudyScoreReportRoad, ThreeWeeksPagedAndTheBestOfEachLesson)
{
    TProgramKit kit(ReportOptions());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(OpenStudyFromHome(kit));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Find(QStringLiteral("Label_StudyHomeQueryScore")) != nullptr; }));
    ASSERT_TRUE(kit.Click(QStringLiteral("Label_StudyHomeQueryScore")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Find(QStringLiteral("StudyScoreQueryFrame")) != nullptr; }));
    EXPECT_TRUE(kit.Received(1061).isEmpty()) << "nothing asked before the query button";

    auto* start = kit.Find<QDateEdit>(QStringLiteral("DateEdit_Start"));
    ASSERT_NE(start, nullptr);
    start->setDate(TClock::Today().addDays(-21));
    ASSERT_TRUE(kit.Click(QStringLiteral("CornerButton_Query")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Rows(kit).size() == 10; }, 10000));
    const QJsonObject asked = kit.Received(1061).last();
    EXPECT_EQ(asked.value("isMax").toInt(), 0);
    EXPECT_EQ(asked.value("pageSize").toInt(), 10);
    EXPECT_EQ(asked.value("startTime").toString(), TClock::Today().addDays(-21).toString("yyyy-MM-dd") + " 00:00:00");
    EXPECT_EQ(TextOf(kit, QStringLiteral("Label_TotalPage")), QStringLiteral("/2")) << "18 results, the sentence in none";
    const QList<QStringList> first = Rows(kit);
    EXPECT_EQ(first[0][0], QStringLiteral("1"));
    EXPECT_EQ(first[0][1], QStringLiteral("Vocendo 英语 八年级上册"));
    EXPECT_EQ(first[0][2], QStringLiteral("Unit 4 Hobbies Lesson 2 Music and Sports"));
    EXPECT_EQ(first[0][3], QStringLiteral("84"));
    EXPECT_TRUE(first[0][4].startsWith(TClock::Today().addDays(-1).toString("yyyy-MM-dd")));
    EXPECT_EQ(first[0][5], QStringLiteral("朗读"));
    QSet<QString> kinds;
    for (const QStringList& row : first)
        kinds << row[5];
    EXPECT_TRUE(kinds.contains(QStringLiteral("复诵")) && kinds.contains(QStringLiteral("单词")));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_score_report")));

    // The next page: rows 11 to 18.
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_NextPage")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Rows(kit).size() == 8; }, 10000));
    EXPECT_EQ(kit.Received(1061).last().value("pageNum").toInt(), 2);
    EXPECT_EQ(Rows(kit).first()[0], QStringLiteral("11"));
    EXPECT_EQ(Rows(kit).last()[0], QStringLiteral("18"));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Label_CurrentPage")), QStringLiteral("2"));

    // The best of each lesson and kind: three repeated ones fewer.
    ASSERT_TRUE(kit.Click(QStringLiteral("RadioButton_MaxScore")));
    ASSERT_TRUE(kit.Click(QStringLiteral("CornerButton_Query")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Received(1061).last().value("isMax").toInt() == 1 && Rows(kit).size() == 10 &&
                                            TextOf(kit, QStringLiteral("Label_CurrentPage")) == QLatin1String("1"); }, 10000));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_NextPage")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Rows(kit).size() == 5; }, 10000)) << "15 best results";
    QList<QStringList> best = Rows(kit);
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_PreviousPage")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Rows(kit).size() == 10; }, 10000));
    best += Rows(kit);
    QSet<QString> lessons;
    for (const QStringList& row : best)
        lessons << row[2] + QLatin1Char('|') + row[5];
    EXPECT_EQ(lessons.size(), 15) << "one row per lesson and kind";
    for (const QStringList& row : best)
        if (row[2] == QLatin1String("Unit 1 Back to School Lesson 1 A New Term") && row[5] == QLatin1String("朗读"))
            EXPECT_EQ(row[3], QStringLiteral("82.5")) << "the better of 68.5 and 82.5";

    // Return: the page goes, the course home shows.
    // (the book page has a Button_Return of its own)
    QWidget* report = kit.Find(QStringLiteral("StudyScoreQueryFrame"));
    ASSERT_TRUE(kit.Click(report->findChild<QPushButton*>(QStringLiteral("Button_Return"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Find(QStringLiteral("StudyScoreQueryFrame")) == nullptr; }));
    EXPECT_TRUE(kit.Find(QStringLiteral("Label_StudyHomeQueryScore"))->isVisible());
}

} // namespace
