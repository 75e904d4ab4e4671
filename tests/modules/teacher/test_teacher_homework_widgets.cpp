// The homework pages' frames offscreen: the homework page's date rules and requirement
// limit, a given homework's row, the chooser's rows, a result row's play button, and a
// deadline row.

#include "DelayHomeworkUnit.h"
#include "HomeworkResultUnit.h"
#include "HomeworkUnit.h"
#include "ScaledLayout.h"
#include "TeacherBooksUnit.h"
#include "ServiceFakes.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TPage
{
    TPage()
    {
        SetDesignFrame(&Widget, {845, 626});
        Widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Widget));
    }
    QWidget Widget;
};

} // namespace

TEST(HomeworkFrame, DatesFollowTheStartAndTheRequirementStopsAt300)
{
    TPage Page;
    auto* F = new THomeworkFrame(&Page.Widget);
    SetDesignRect(F, {0, 0, 845, 626});
    F->show();
    auto Messages = std::make_shared<TFakeMessages>();
    F->SetMsgForm(Messages);
    const QDate Today(2024, 9, 10);
    F->ResetDates(Today);
    EXPECT_EQ(F->Start(), Today);
    EXPECT_EQ(F->End(), Today.addDays(7));
    // A later end, then a new start: the end moves a week after the start.
    F->EndDate->setDate(Today.addDays(20));
    F->StartDate->setDate(Today.addDays(2));
    EXPECT_EQ(F->End(), Today.addDays(9));
    // A start before today is refused and told; an end before the start snaps to it.
    F->StartDate->setDate(Today.addDays(-3));
    EXPECT_EQ(F->Start(), Today);
    EXPECT_EQ(Messages->Shown, QStringList{"开始日期不能小于当天"});
    F->EndDate->setDate(Today.addDays(-1));
    EXPECT_EQ(F->End(), Today);

    EXPECT_TRUE(F->HomeworkNoteNote->isVisible());
    F->HomeworkNote->setPlainText(QString(310, QChar(u'读')));
    EXPECT_EQ(F->HomeworkNote->toPlainText().size(), 300);
    EXPECT_FALSE(F->HomeworkNoteNote->isVisible());
    F->HomeworkNote->setPlainText(QStringLiteral("   "));
    EXPECT_TRUE(F->HomeworkNoteNote->isVisible()) << "a blank text shows the note";

    // The modes in Chinese, the first checked.
    EXPECT_EQ(F->ByUnit->text(), "按单元");
    EXPECT_EQ(F->ByLesson->text(), "按课程");
    EXPECT_EQ(F->ByWordRadio->text(), "单词");
    EXPECT_TRUE(F->ByUnit->isChecked());

    // A mode change raises the event; setting the mode from the frame does not.
    int Changes = 0;
    F->SetSelectedTypeChange([&] { ++Changes; });
    QTest::mouseClick(F->ByWordRadio, Qt::LeftButton, {}, QPoint(6, F->ByWordRadio->height() / 2));
    EXPECT_EQ(F->Mode(), 2);
    EXPECT_EQ(Changes, 1);
    F->SetMode(0);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(F->ByUnit->isChecked());
}

TEST(HomeworkRows, GivenChooserResultAndDeadlineRows)
{
    TPage Page;
    // A given homework's row: a click toggles it and raises its click; "全选" does not.
    auto* Old = new TOldHomeworkItemFrame(&Page.Widget);
    SetDesignRect(Old, {10, 50, 805, 21});
    Old->show();
    int Clicks = 0;
    Old->SetItemClick([&](TOldHomeworkItemFrame*) { ++Clicks; });
    Old->SetTexts("2024-09-01 08:00:00", "2024-09-08 23:59:59", QString(200, QChar(u'长')));
    EXPECT_TRUE(Old->Content->text().endsWith(QChar(0x2026))) << "a long requirement is cut to one line";
    QTest::mouseClick(Old, Qt::LeftButton, {}, QPoint(600, 10));
    EXPECT_TRUE(Old->Selected());
    EXPECT_EQ(Clicks, 1);
    Old->SetSelected(false);
    EXPECT_FALSE(Old->ItemCheckBox->isChecked());
    EXPECT_EQ(Clicks, 1);

    // A chooser row likewise.
    auto* Book = new TBookInfoItemFrame(&Page.Widget);
    SetDesignRect(Book, {0, 100, 760, 30});
    Book->show();
    Book->SetText(QStringLiteral("Unit 1"));
    QList<bool> Ticks;
    Book->SetItemClick([&](TBookInfoItemFrame* B) { Ticks << B->Selected(); });
    QTest::mouseClick(Book, Qt::LeftButton, {}, QPoint(700, 15));
    QTest::mouseClick(Book, Qt::LeftButton, {}, QPoint(700, 15));
    EXPECT_EQ(Ticks, (QList<bool>{true, false}));

    // A result row: play when pressed, stop when released; a reset raises nothing.
    auto* Row = new THomeworkResultItemFrame(&Page.Widget);
    SetDesignRect(Row, {5, 200, 835, 21});
    Row->show();
    THomeworkResultRowText Text;
    Text.Words = true;
    Text.FinishWords = QStringLiteral("12/20");
    Row->SetRow(Text);
    EXPECT_TRUE(Row->FinishWords->isVisible());
    EXPECT_FALSE(Row->FinishCount->isVisible());
    EXPECT_FALSE(Row->PlayButton->isVisible());
    Row->SetCanPlay(true);
    ASSERT_TRUE(Row->PlayButton->isVisible());
    QStringList Events;
    Row->SetPlayClick([&](THomeworkResultItemFrame*) { Events << "play"; });
    Row->SetStopClick([&](THomeworkResultItemFrame*) { Events << "stop"; });
    QTest::mouseClick(Row->PlayButton, Qt::LeftButton);
    EXPECT_TRUE(Row->Playing());
    Row->ResetPlay();
    EXPECT_FALSE(Row->Playing());
    QTest::mouseClick(Row->PlayButton, Qt::LeftButton);
    QTest::mouseClick(Row->PlayButton, Qt::LeftButton);
    EXPECT_EQ(Events, (QStringList{"play", "play", "stop"}));

    // A deadline row: checking it raises its click once; the frame's own check does not.
    auto* Delay = new TDelayHomeworkItemFrame(&Page.Widget);
    SetDesignRect(Delay, {10, 300, 805, 30});
    Delay->show();
    int Chosen = 0;
    Delay->SetItemClick([&](TDelayHomeworkItemFrame*) { ++Chosen; });
    Delay->SetChecked(true);
    EXPECT_EQ(Chosen, 0);
    Delay->SetChecked(false);
    QTest::mouseClick(Delay, Qt::LeftButton, {}, QPoint(400, 15));
    QTest::mouseClick(Delay, Qt::LeftButton, {}, QPoint(400, 15));
    EXPECT_TRUE(Delay->Checked());
    EXPECT_EQ(Chosen, 1) << "a second click keeps it checked and raises nothing";
}
