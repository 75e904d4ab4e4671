// The teacher pages' item frames offscreen: the drop-down list (names, places, choice
// rules and events, opening and closing), the tick row (its events, re-entry guard,
// badge, fonts and hover look), the class menu entry (hint, click), the timeline's card,
// spot and axis with the exam check page, the results row, and the scoring panel's mark
// box, toggles and areas.

#include "CheckListenSpeakUnit.h"
#include "ComboItemUnit.h"
#include "ComboUnit.h"
#include "ExamItemUnit.h"
#include "ExamResultItemUnit.h"
#include "HomeworkLabelUnit.h"
#include "Rectangle.h"
#include "ScoringUnit.h"
#include "TimeAxisUnit.h"
#include "TimeSpotUnit.h"
#include "MenuItemUnit.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "TestWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QWheelEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A page at design size, scaled 1:1, that the item frames are placed on.
struct TPage
{
    // At scale 1:1 a design coordinate equals a pixel, so the tests can click at the positions
    // they place frames at. The widget is shown because its children count as visible only then.
    // The check is an EXPECT because a fatal assertion cannot be used in a constructor.
    TPage()
    {
        SetDesignFrame(&Widget, {845, 626});
        Widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Widget));
    }
    // Parent of the frames that the tests create with new; it deletes them when the page goes out
    // of scope.
    QWidget Widget;
};

// The event is delivered directly and at once, without moving the real pointer, so a hover check
// does not depend on where that is. Only the given widget receives it.
void Enter(QWidget* W)
{
    QEvent e(QEvent::Enter);
    QCoreApplication::sendEvent(W, &e);
}

void Leave(QWidget* W)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(W, &e);
}

} // namespace

// An item is added and cleared first, so that the three real ones have to start again at number 0.
// The cleared one lives on until the event loop runs and could otherwise be found under a name
// that is in use again.
TEST(ComboFrame, ItemsAreNamedAndPlacedInOrder)
{
    TPage page;
    auto* combo = new TComboFrame(&page.Widget);
    SetDesignRect(combo, {20, 20, 200, 172});
    combo->AddItem(QStringLiteral("旧的"));
    combo->Clear();
    for (const char* t : {"八年级(2)班", "八年级(3)班", "英语角"})
        combo->AddItem(QString::fromUtf8(t));
    Pump(10); // the cleared item goes once its turn has passed
    ASSERT_EQ(combo->Items().size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The number in the name, the tag and the place all follow the order of adding: item i
        // sits at y = 20 * i, giving 0, 20 and 40.
        TComboItemFrame* item = combo->findChild<TComboItemFrame*>(QStringLiteral("ComboItems") + QString::number(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(DesignRect(item).topLeft(), QPoint(0, 20 * i));
        EXPECT_EQ(item->Tag(), i);
    }
    EXPECT_EQ(combo->findChildren<TComboItemFrame*>().size(), 3) << "the cleared item is gone";
    EXPECT_EQ(combo->ItemIndex(), -1) << "adding chooses nothing";
    EXPECT_TRUE(combo->Edit1->text().isEmpty());
}

// One list of events runs through the choices made by code and by mouse, so each check includes
// the entries before it. The last part swaps in a handler that rebuilds the list.
TEST(ComboFrame, ChoosingCallsTheEventAndTheArrowOpensAndClosesTheList)
{
    TPage page;
    auto* combo = new TComboFrame(&page.Widget);
    SetDesignRect(combo, {20, 20, 200, 172});
    for (const char* t : {"八年级(2)班", "八年级(3)班", "英语角"})
        combo->AddItem(QString::fromUtf8(t));
    QList<int> events;
    combo->SetItemSelected([&](TComboFrame* C) { events << C->ItemIndex(); });

    // Choosing index 1 twice raises two events, since a repeated choice counts. Index 3 lies past
    // the last of three items and -1 clears the choice; neither raises an event, which leaves 1,
    // 1.
    combo->SetItemIndex(1);
    combo->SetItemIndex(1);
    combo->SetItemIndex(3);
    combo->SetItemIndex(-1);
    EXPECT_EQ(events, (QList<int>{1, 1}));
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_TRUE(combo->Edit1->text().isEmpty());

    EXPECT_FALSE(combo->ListOpen());
    QTest::mouseClick(combo->CornerButton1, Qt::LeftButton);
    EXPECT_TRUE(combo->ListOpen());
    QTest::mouseClick(combo->CornerButton1, Qt::LeftButton);
    EXPECT_FALSE(combo->ListOpen()) << "the arrow closes the open list";
    QTest::mouseClick(combo->Edit1, Qt::LeftButton);
    ASSERT_TRUE(combo->ListOpen());
    // Choosing an item (the one already chosen too) closes the list.
    TComboItemFrame* item = combo->Items().at(2);
    QTest::mouseClick(item->Rectangle1, Qt::LeftButton);
    EXPECT_FALSE(combo->ListOpen());
    EXPECT_EQ(combo->Edit1->text(), QStringLiteral("英语角"));
    QTest::mouseClick(combo->Edit1, Qt::LeftButton);
    QTest::mouseClick(combo->Items().at(2)->Rectangle1, Qt::LeftButton);
    // Two entries of 2 were added by the mouse: the second click hit the item already chosen and
    // still raised the event.
    EXPECT_EQ(events, (QList<int>{1, 1, 2, 2}));

    // The page may refill the list from the choice event itself.
    combo->SetItemSelected([&](TComboFrame* C) {
        // This clears the very item whose click is still being handled, so the item must outlive
        // the event and be freed later. After the loop has run, the new entry alone is left.
        C->Clear();
        C->AddItem(QStringLiteral("新的"));
    });
    QTest::mouseClick(combo->Edit1, Qt::LeftButton);
    QTest::mouseClick(combo->Items().at(0)->Rectangle1, Qt::LeftButton);
    Pump(10);
    EXPECT_EQ(combo->Items().size(), 1);

    // Closed, only the edit takes the pointer.
    EXPECT_FALSE(combo->mask().isEmpty());
    // The point lies within the 200 x 172 frame, where the list would drop down. Being outside the
    // mask, it leaves clicks there to whatever is below the closed list.
    EXPECT_FALSE(combo->mask().contains(QPoint(10, 100)));
}

TEST(ComboFrame, ItemsTurnLightBlueUnderThePointer)
{
    TPage page;
    auto* combo = new TComboFrame(&page.Widget);
    combo->AddItem(QStringLiteral("八年级(2)班"));
    TComboItemFrame* item = combo->Items().first();
    // The colours are written with alpha first: 55 is a light blue at a third of full opacity, and
    // a leading 00 is fully transparent.
    Enter(item->Rectangle1);
    EXPECT_TRUE(item->Rectangle1->styleSheet().contains(QStringLiteral("#555fc0fd"))) << item->Rectangle1->styleSheet().toStdString();
    Leave(item->Rectangle1);
    EXPECT_TRUE(item->Rectangle1->styleSheet().contains(QStringLiteral("#00000000")));
}

// Two callbacks share the changes of a row. In the multiple mode ticking and unticking both raise
// the click event; in the single mode unticking raises SingleFalse instead. Changes made by code
// raise them as the mouse does.
TEST(ExamItemFrame, EachChangeIsOneEventByTheSelectMode)
{
    TPage page;
    auto* row = new TExamItemFrame(&page.Widget);
    SetDesignRect(row, {5, 3, 480, 20});
    row->SetText(QStringLiteral("Unit 3 口语模拟卷"));
    QStringList events;
    row->SetItemClicked([&](TExamItemFrame* R) { events << (R->Checked() ? "click on" : "click off"); });
    row->SetSingleFalse([&](TExamItemFrame*) { events << "single false"; });

    row->SetChecked(true);
    row->SetChecked(false);
    EXPECT_EQ(events, (QStringList{"click on", "click off"}));

    events.clear();
    row->SetSingleSelect(true);
    row->SetChecked(true);
    row->SetChecked(false);
    EXPECT_EQ(events, (QStringList{"click on", "single false"}));

    // A change made while the event runs starts no event of its own.
    events.clear();
    row->SetSingleSelect(false);
    // The handler flips the tick back while its own event is running. Without the guard that
    // change would raise the event again, and so on without end; with it, the click ticks the row,
    // the handler unticks it, and "click" is recorded once.
    row->SetItemClicked([&](TExamItemFrame* R) {
        events << "click";
        R->SetChecked(!R->Checked());
    });
    QTest::mouseClick(row->Info, Qt::LeftButton, {}, QPoint(8, row->Info->height() / 2));
    EXPECT_EQ(events, QStringList{"click"});
    EXPECT_FALSE(row->Checked()) << "the event put it back";

    // A page frees its rows once the event has returned.
    row->SetItemClicked([&](TExamItemFrame* R) { R->deleteLater(); });
    // The handler asks for the row's deletion in the middle of the row's own call. deleteLater
    // puts that off to the event loop, so the row is still valid when the handler returns and is
    // gone only after Pump.
    row->SetChecked(true);
    Pump(10);
    EXPECT_TRUE(page.Widget.findChildren<TExamItemFrame*>().isEmpty());
}

// Badge, fonts and hover are checked on one row. The hover part runs twice, first without and then
// with preview, and the hint is shown and hidden both times.
TEST(ExamItemFrame, BadgeFontsAndHoverLook)
{
    TPage page;
    auto* row = new TExamItemFrame(&page.Widget);
    SetDesignRect(row, {5, 3, 480, 20});
    row->SetText(QStringLiteral("八年级(2)班"));
    EXPECT_FALSE(row->IndexRect->isVisibleTo(row));
    row->SetSelectedNum(3);
    EXPECT_TRUE(row->IndexRect->isVisibleTo(row));
    EXPECT_EQ(row->IndexLabel->text(), QStringLiteral("3"));
    // -1 hides the badge again, but the value itself is kept and can be read back.
    row->SetSelectedNum(-1);
    EXPECT_FALSE(row->IndexRect->isVisibleTo(row));
    EXPECT_EQ(row->SelectedNum(), -1);

    row->SetFontSize(13);
    EXPECT_EQ(row->Info->font().pixelSize(), 13);
    // The badge follows the text in a smaller size: 13 for the text gives 11 for the number.
    EXPECT_EQ(row->IndexLabel->font().pixelSize(), 11);

    auto hint = std::make_shared<TFakeHint>();
    row->SetMyHint(hint);
    int entered = 0;
    row->SetMouseEnter([&](TExamItemFrame*) { ++entered; });
    // Without preview, hovering shows no "预览".
    Enter(row);
    EXPECT_TRUE(row->Hovered());
    EXPECT_FALSE(row->ReviewButton->isVisibleTo(row));
    EXPECT_EQ(entered, 1);
    Leave(row);
    // Preview is switched on while the pointer is off the row; the button still waits for the next
    // Enter to appear.
    row->SetShowReview(true);
    int previews = 0;
    row->SetButtonClick([&](TExamItemFrame*) { ++previews; });
    Enter(row);
    EXPECT_TRUE(row->ReviewButton->isVisibleTo(row));
    EXPECT_EQ(row->Info->property("hot").toBool(), true);
    QTest::mouseClick(row->ReviewButton, Qt::LeftButton);
    EXPECT_EQ(previews, 1);
    Leave(row);
    EXPECT_FALSE(row->Hovered());
    EXPECT_FALSE(row->ReviewButton->isVisibleTo(row));
    EXPECT_EQ(row->Info->property("hot").toBool(), false);
    EXPECT_EQ(hint->Calls, (QStringList{"show 八年级(2)班", "hide", "show 八年级(2)班", "hide"}));
}

TEST(MenuItemFrame, HintAndClick)
{
    TPage page;
    auto* item = new TMenuItemFrame(&page.Widget);
    SetDesignRect(item, {0, 10, 144, 25});
    item->ItemTitle->setText(QStringLiteral("八年级(3)班"));
    // A dynamic property set from outside; the click handler below reads it back through the entry
    // that it is given, next to the class id.
    item->ItemTitle->setProperty("Tag", 1);
    item->SetClassID(2002);
    // Without a hint service the pointer shows and hides nothing (and nothing fails).
    Enter(item->ItemTitle);
    Leave(item->ItemTitle);
    auto hint = std::make_shared<TFakeHint>();
    item->SetMyHint(hint);
    Enter(item->ItemTitle);
    Leave(item->ItemTitle);
    EXPECT_EQ(hint->Calls, (QStringList{"show 八年级(3)班", "hide"}));

    QList<qint64> clicked;
    item->SetTitleClick([&](TMenuItemFrame* I) { clicked << I->ClassID() << I->ItemTitle->property("Tag").toInt(); });
    QTest::mouseClick(item->ItemTitle, Qt::LeftButton);
    EXPECT_EQ(clicked, (QList<qint64>{2002, 1}));
    item->SetFontSize(16);
    EXPECT_EQ(item->ItemTitle->font().pixelSize(), 16);
}

// ---- the timeline's card, the results row, the scoring panel ----

TEST(HomeworkLabelFrame, TheCardsEventsAndItsStopButton)
{
    TPage page;
    auto* card = new THomeworkLabelFrame(&page.Widget);
    SetDesignRect(card, {25, 24, 380, 180});
    card->show();
    auto hint = std::make_shared<TFakeHint>();
    card->SetMyHint(hint);
    card->SetHomeworksType(QStringLiteral("正式考试"));
    card->SetContent(QStringLiteral("2. 期中考试\r\n创建时间：2024/09/01 07:50\r\n"));
    EXPECT_EQ(card->Content(), QStringLiteral("2. 期中考试\r\n创建时间：2024/09/01 07:50\r\n")) << "kept as given";
    // Content returns the text as given, with its \r\n, while the shown text has each of them
    // turned into \n.
    EXPECT_EQ(card->ShownText(), QStringLiteral("2. 期中考试\n创建时间：2024/09/01 07:50\n"));
    EXPECT_EQ(card->property("ShownText").toString(), card->ShownText()) << "readable without the class";
    EXPECT_EQ(card->property("HomeworksType").toString(), QStringLiteral("正式考试"));
    EXPECT_EQ(card->CaptionText(), QStringLiteral("点击查看完成情况"));
    QStringList events;
    card->SetLabelClick([&](THomeworkLabelFrame*) { events << "click"; });
    card->SetLabelEnter([&](THomeworkLabelFrame*) { events << "enter"; });
    card->SetStopClick([&](THomeworkLabelFrame*) { events << "stop"; });

    EXPECT_FALSE(card->StopShown()) << "hidden until shown (a homework card never shows it)";
    EXPECT_TRUE(card->StopArea().isEmpty());
    card->SetStopShown(true);
    ASSERT_TRUE(card->StopShown());
    EXPECT_TRUE(card->property("StopShown").toBool());
    const QRect Stop = card->property("StopArea").toRect();
    // The card is 380 wide and the button 20, so x = 350 leaves 10 to the right edge.
    EXPECT_EQ(Stop, QRect(350, 8, 20, 20)) << "at the top right, at scale 1";
    Enter(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(100, 80));  // the text
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 170)); // the caption
    QTest::mouseClick(card, Qt::RightButton, {}, QPoint(200, 170));
    // A press dragged off the card and let go there is no click; nor one from the "X" to the text.
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(100, 80));
    // x = 500 lies beyond the card's width of 380. A click needs the press and the release in the
    // same part, so this pair and the next one add nothing to the events.
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(500, 80));
    QTest::mousePress(card, Qt::LeftButton, {}, Stop.center());
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(100, 80));
    // The pointer over the "X" lights it and shows its hint; off it, the hint goes.
    QTest::mouseMove(card, Stop.center());
    EXPECT_TRUE(card->StopHot());
    EXPECT_TRUE(hint->Calls.contains(QStringLiteral("show 终止考试")));
    QTest::mouseClick(card, Qt::LeftButton, {}, Stop.center());
    QTest::mouseMove(card, QPoint(100, 80));
    EXPECT_FALSE(card->StopHot());
    EXPECT_EQ(hint->Calls.last(), QStringLiteral("hide"));
    EXPECT_EQ(events.first(), QStringLiteral("enter"));
    events.removeAll(QStringLiteral("enter")); // the pointer's first move comes in with one too
    // The two clicks come from the text and the caption, the stop from the click on the "X". The
    // right button and the two dragged presses are missing from the list, as they should be.
    EXPECT_EQ(events, (QStringList{"click", "click", "stop"})) << "the stop is no click of the card";
    // Hidden again, the corner is part of the card.
    card->SetStopShown(false);
    EXPECT_FALSE(card->StopShown());
    // The same point that raised "stop" above now raises "click".
    QTest::mouseClick(card, Qt::LeftButton, {}, Stop.center());
    EXPECT_EQ(events.last(), QStringLiteral("click"));
    card->SetEdgeColored(true);
    EXPECT_TRUE(card->EdgeColored());
}

TEST(HomeworkLabelFrame, ALongTextScrollsWithTheWheelAndAShortOneLetsTheTimelineScroll)
{
    TPage page;
    auto* card = new THomeworkLabelFrame(&page.Widget);
    SetDesignRect(card, {25, 24, 380, 180});
    card->show();
    // Sends one wheel step at a point of the card and tells whether the card took it. 120 is one
    // notch, and a negative value scrolls down. Acceptance is what matters: an ignored wheel event
    // passes on to the parent, which lets the timeline scroll.
    auto Wheel = [&](QPoint At, int Delta) {
        QWheelEvent e(At, card->mapToGlobal(At), {}, {0, Delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(card, &e);
        return e.isAccepted();
    };
    card->SetContent(QStringLiteral("1. 短\r\n"));
    EXPECT_FALSE(Wheel({100, 80}, -120)) << "nothing to scroll: the timeline takes the wheel";
    QStringList Lines;
    // Thirty lines do not fit into a card 180 high, so there is something to scroll.
    for (int i = 0; i < 30; ++i)
        Lines << QStringLiteral("第%1行").arg(i + 1);
    card->SetContent(Lines.join(QStringLiteral("\r\n")));
    // A notch moves one whole line, so no line is ever shown cut in half.
    EXPECT_TRUE(Wheel({100, 80}, -120));
    // The offset after one notch is taken as the height of a line, so the checks that follow hold
    // for any font: two notches give twice that, and the end has to be a whole multiple of it.
    const int Line = card->TextScroll();
    EXPECT_GT(Line, 0);
    EXPECT_TRUE(Wheel({100, 80}, -120));
    EXPECT_EQ(card->TextScroll(), 2 * Line);
    EXPECT_FALSE(Wheel({200, 170}, -120)) << "the caption does not scroll the text";
    // Far more notches than there are lines, so the text is surely at its end. Further steps down
    // are refused there, but a step up is taken again.
    for (int i = 0; i < 100; ++i)
        Wheel({100, 80}, -120);
    const int End = card->TextScroll();
    EXPECT_GT(End, 2 * Line);
    EXPECT_EQ(End % Line, 0);
    EXPECT_FALSE(Wheel({100, 80}, -120)) << "at its end the text lets the timeline scroll on";
    EXPECT_EQ(card->TextScroll(), End);
    EXPECT_TRUE(Wheel({100, 80}, 120));
    card->SetContent(QStringLiteral("新的"));
    EXPECT_EQ(card->TextScroll(), 0) << "a new text starts at its top";
}

// The same row is first used with marking and then turned to the listening kind, which hides the
// marking button and two score columns and shifts the others.
TEST(ExamResultItemFrame, TheRowsTextsAndItsMarkingButton)
{
    TPage page;
    auto* row = new TExamResultItemFrame(&page.Widget);
    SetDesignRect(row, {5, 70, 835, 25});
    row->show();
    TExamResultRowText text;
    text.No = QStringLiteral("3");
    text.UserName = QStringLiteral("张华");
    text.HumanScore = QStringLiteral("未阅卷");
    text.Time = QStringLiteral("未参加考试");
    text.CanScoring = false;
    row->SetID(30002);
    row->SetRow(text);
    EXPECT_EQ(row->humanScore->text(), QStringLiteral("未阅卷"));
    EXPECT_FALSE(row->ScoringButton->isEnabled());
    QStringList events;
    row->SetItemClick([&](TExamResultItemFrame* R) { events << QStringLiteral("row %1").arg(R->ID()); });
    row->SetScoringClick([&](TExamResultItemFrame*) { events << "mark"; });
    // The button is disabled at this point, so the click raises neither "mark" nor the row's own
    // event. SetCanScoring then enables it without the row being filled again.
    QTest::mouseClick(row->ScoringButton, Qt::LeftButton);
    row->SetCanScoring(true);
    QTest::mouseClick(row->ScoringButton, Qt::LeftButton);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(events, (QStringList{"mark", "row 30002"}));
    row->SetSelected(true);
    EXPECT_TRUE(row->Checking->isVisible());
    Enter(row);
    EXPECT_TRUE(row->MouseOvering->isVisible());
    // The listening kind: no marking, no part columns, the rest moved.
    row->SetListening(true);
    EXPECT_FALSE(row->ScoringButton->isVisible());
    EXPECT_FALSE(row->machineScore->isVisible());
    EXPECT_FALSE(row->humanScore->isVisible());
    EXPECT_EQ(DesignRect(row->UserCode).x(), 42);
    EXPECT_EQ(DesignRect(row->UserName).x(), 141);
    EXPECT_EQ(DesignRect(row->Score).x(), 220);
    EXPECT_EQ(DesignRect(row->Time).x(), 450);
}

// Covers the panel at rest, the mark box, a play button and the lit header in turn. The callbacks
// write into one list, which is emptied before the part that expects silence.
TEST(ScoringPanelFrame, TheMarkBoxTakesHalvesAndTheTogglesPlayOneAtATime)
{
    TPage page;
    auto* panel = new TScoringPanelFrame(&page.Widget);
    SetDesignRect(panel, {0, 0, 845, 626});
    panel->show();
    EXPECT_FALSE(panel->Scoring->isVisible());
    EXPECT_FALSE(panel->QPlay->isVisible());
    EXPECT_FALSE(panel->ConfirmScore->isEnabled());
    EXPECT_EQ(panel->AnswerText->toPlainText(), QStringLiteral("考生答案："));
    QStringList events;
    panel->SetTypeScore([&](QObject*) { events << QStringLiteral("typed ") + panel->Scoring->text(); });
    panel->SetQuestionPlayClick([&](QObject*) { events << "q play"; });
    panel->SetQuestionPlayStop([&](QObject*) { events << "q stop"; });
    panel->SetAnswerPlayClick([&](QObject*) { events << "a play"; });
    // The box is hidden at first, and typed keys need a visible widget with the focus.
    panel->Scoring->show();
    panel->Scoring->setFocus();

    // "3" then "." becomes 3.5; a minus or a second digit after the point is not taken.
    QTest::keyClicks(panel->Scoring, QStringLiteral("3."));
    // The point completes the mark to a half by itself, and the event that follows already carries
    // the completed text. With one digit after the point the box is full, so the 7 typed next
    // changes nothing.
    EXPECT_EQ(panel->Scoring->text(), QStringLiteral("3.5"));
    EXPECT_EQ(events.last(), QStringLiteral("typed 3.5"));
    QTest::keyClicks(panel->Scoring, QStringLiteral("7"));
    EXPECT_EQ(panel->Scoring->text(), QStringLiteral("3.5"));
    panel->Scoring->clear();
    QTest::keyClicks(panel->Scoring, QStringLiteral("-2"));
    // Only the minus is refused, not the whole input: the 2 typed after it is taken.
    EXPECT_EQ(panel->Scoring->text(), QStringLiteral("2"));
    // Detached, typing raises nothing.
    events.clear();
    // An empty function detaches the handler, and the panel has to cope with having none while
    // keys are typed.
    panel->SetTypeScore({});
    QTest::keyClicks(panel->Scoring, QStringLiteral("1"));
    EXPECT_TRUE(events.isEmpty());

    // A toggle: pressed plays, released stops; put to rest by code it raises nothing.
    panel->QPlay->show();
    QTest::mouseClick(panel->QPlay, Qt::LeftButton);
    EXPECT_TRUE(panel->QPlay->isChecked());
    QTest::mouseClick(panel->QPlay, Qt::LeftButton);
    QTest::mouseClick(panel->QPlay, Qt::LeftButton);
    panel->ReleaseToggle(panel->QPlay);
    EXPECT_FALSE(panel->QPlay->isChecked());
    // Three clicks give play, stop, play and leave the button pressed. ReleaseToggle then lifts it
    // without a second "q stop", so code that resets the button does not set off the stop handler.
    EXPECT_EQ(events, (QStringList{"q play", "q stop", "q play"}));

    // The pointer in an area lights its header alone.
    Enter(panel->ReferenceArea);
    EXPECT_EQ(panel->LitArea(), 3);
    EXPECT_TRUE(panel->ReferenceHeader->property("lit").toBool());
    EXPECT_FALSE(panel->TreeHeader->property("lit").toBool());
}

// The spot and the axis are created as children of the page's timeline, the way they are placed in
// use, and go with it.
TEST(TimelineFrames, SpotAxisAndThePage)
{
    TPage page;
    auto* check = new TCheckListenSpeakFrame(&page.Widget);
    SetDesignRect(check, {0, 0, 845, 626});
    check->show();
    EXPECT_FALSE(check->ClassCombo->isVisible()) << "the page keeps its own combo box hidden";
    EXPECT_FALSE(check->StopTip->isVisible());
    EXPECT_EQ(check->Label1->text(), QStringLiteral("选择班级小组"));
    auto* spot = new TTimeSpotFrame(check->Timeline());
    spot->SetText(QStringLiteral("2024年9月1日"));
    EXPECT_EQ(spot->Text(), QStringLiteral("2024年9月1日"));
    EXPECT_EQ(spot->property("Text").toString(), spot->Text()) << "readable without the class";
    auto* axis = new TTimeAxisFrame(check->Timeline());
    SetDesignRect(axis, {9, 10, 2, 300});
    axis->show();
    // The axis is 300 high, and its picture has to fill that height whatever its own size is.
    EXPECT_EQ(axis->Axis->height(), axis->height()) << "the picture is stretched along the axis";
    check->SetTimelineHeight(900);
    // The timeline ends up 20 higher than the height passed in: 900 gives 920.
    EXPECT_EQ(DesignRect(check->Timeline()).height(), 920);
}
