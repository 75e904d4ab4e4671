// The objective question widgets: their answer state as tables (links, ordering slots,
// single and multi fill blanks, choices), then the widgets offscreen driven by clicks on
// their controls, whose answers judged by the exam core give the expected results, their
// geometry, the typed-answer frame's mirroring and a missing picture; every widget is
// rendered unanswered, answered and judged to build/artefacts/screens.

#include "ExamWidgetModels.h"

#include <gtest/gtest.h>

// ---- the answer state ----------------------------------------------------------------------

namespace {

// "U", "S" or "C" per card, then its partner: "S-1 C0".
QString Looks(const TConnectionModel& M, bool Left)
{
    // The partner is printed as an index into the opposite column, so "C2" is a card linked to
    // card 2 over there and -1 means no partner.
    QStringList out;
    for (int i = 0; i < M.Count(Left); ++i) {
        const auto& item = M.Item(Left, i);
        // Unselected and Selected are named; whatever other look the model reports is printed as
        // "C", which the cases below read as linked.
        const char* look = item.Look == TLinkLook::Unselected ? "U" : item.Look == TLinkLook::Selected ? "S" : "C";
        out << QString::fromLatin1(look) + QString::number(item.Partner);
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

// Replays click sequences on a three by three model and compares both columns after each click,
// because a link or a release has to show on both sides at once.
TEST(ExamWidgetModels, MatchingLinksAreOneToOneAndLinkedCardsCycleTheirLook)
{
    // One click and the state it must leave behind. Left picks the column, Index the card in it,
    // and the two strings are in the notation of Looks, left column first.
    struct TClick
    {
        bool Left;
        int Index;
        QString LeftLooks, RightLooks;
    };
    struct TCase
    {
        const char* Name;
        QList<TClick> Clicks;
    };
    // In the relinking case right 0 first belongs to left 0. Once left 1 is picked and right 0
    // clicked, left 0 falls back to U-1, left 1 becomes C0 and right 0 becomes C1, so no card ends
    // up in two pairs. In the last case left 0 keeps its partner while it is picked (S0), and
    // loses it when right 2 is clicked.
    const TCase cases[] = {
        {"pick, then let go", {{true, 0, "S-1 U-1 U-1", "U-1 U-1 U-1"}, {true, 0, "U-1 U-1 U-1", "U-1 U-1 U-1"}}},
        {"a second left card takes over the pick",
         {{true, 0, "S-1 U-1 U-1", "U-1 U-1 U-1"}, {true, 1, "U-1 S-1 U-1", "U-1 U-1 U-1"},
          {false, 2, "U-1 C2 U-1", "U-1 U-1 C1"}}},
        {"right first, then left", {{false, 1, "U-1 U-1 U-1", "U-1 S-1 U-1"}, {true, 2, "U-1 U-1 C1", "U-1 C2 U-1"}}},
        {"relinking a right card releases the other pair",
         {{true, 0, "S-1 U-1 U-1", "U-1 U-1 U-1"}, {false, 0, "C0 U-1 U-1", "C0 U-1 U-1"},
          {true, 1, "C0 S-1 U-1", "C0 U-1 U-1"}, {false, 0, "U-1 C0 U-1", "C1 U-1 U-1"}}},
        {"a linked card clicked shows picked, then linked; picked it relinks",
         {{true, 0, "S-1 U-1 U-1", "U-1 U-1 U-1"}, {false, 0, "C0 U-1 U-1", "C0 U-1 U-1"},
          {true, 0, "S0 U-1 U-1", "C0 U-1 U-1"}, {true, 0, "C0 U-1 U-1", "C0 U-1 U-1"},
          // still the card last picked: a right card relinks it, its old partner let go
          {false, 2, "C2 U-1 U-1", "U-1 U-1 C0"}}},
    };
    for (const TCase& c : cases) {
        TConnectionModel m;
        // A new model per case keeps a pick or a link from leaking into the next sequence.
        m.Reset(3, 3);
        int step = 0;
        for (const TClick& k : c.Clicks) {
            m.Click(k.Left, k.Index);
            // EXPECT rather than ASSERT lets the remaining clicks run after a mismatch; the case
            // name and step number tell which click went wrong.
            EXPECT_EQ(Looks(m, true), k.LeftLooks) << c.Name << " step " << step;
            EXPECT_EQ(Looks(m, false), k.RightLooks) << c.Name << " step " << step;
            ++step;
        }
    }
    TConnectionModel m;
    m.Reset(2, 2);
    m.Click(true, 1);
    m.Click(false, 0);
    // LeftLinks is indexed by the left card and holds the right card's index: left 1 linked to
    // right 0 gives -1 at position 0 and 0 at position 1.
    EXPECT_EQ(m.LeftLinks(), (QList<int>{-1, 0})) << "an unlinked left item has no partner";
    // Index 7 lies past the two left cards and -1 lies before the first right one; both must leave
    // the existing link alone.
    m.Click(true, 7);
    m.Click(false, -1);
    EXPECT_EQ(m.LeftLinks(), (QList<int>{-1, 0})) << "clicks outside the columns do nothing";
}

// Drives the ordering slots with explicit times instead of a real clock, so the one second rule is
// tested to the millisecond without waiting.
TEST(ExamWidgetModels, OrderingSlotsAdvanceWrapAndHoldAnItemOnce)
{
    // A step is a click followed by the expected contents of the slots and the slot that takes the
    // next item, -1 when none does. At is passed on for item clicks; slot clicks carry no time, so
    // their 0 is a filler.
    struct TStep
    {
        char What; // 'i' item click, 's' slot click
        int Index;
        qint64 At;
        QString Slots; // what the slots show, "_" for empty
        int Current;
    };
    struct TCase
    {
        const char* Name;
        QStringList OrderIds;
        QList<TStep> Steps;
    };
    // In the first case choosing slot 1 and clicking B again puts B there, empties slot 2 that
    // held it and makes slot 2 current. In the second case the click at 5999 comes 999 ms after
    // the accepted one and is refused, while 6000 is accepted: exactly 1000 ms is enough, and a
    // refused click does not start the wait anew.
    const TCase cases[] = {
        {"fill in order, then no slot is current",
         {"A", "B", "C"},
         {{'i', 2, 0, "C _ _", 1}, {'i', 0, 1000, "C A _", 2}, {'i', 1, 2000, "C A B", -1},
          // all filled: item clicks do nothing until a slot is clicked
          {'i', 0, 3000, "C A B", -1},
          {'s', 1, 0, "C A B", 1}, {'i', 1, 4000, "C B _", 2}}},
        {"a second click within a second places nothing",
         {"A", "B", "C"}, {{'i', 0, 5000, "A _ _", 1}, {'i', 1, 5999, "A _ _", 1}, {'i', 1, 6000, "A B _", 2}}},
        {"an item put into a second slot leaves the first",
         {"A", "B", "C"}, {{'i', 0, 0, "A _ _", 1}, {'s', 2, 0, "A _ _", 2}, {'i', 0, 1000, "_ _ A", 0}}},
        {"the next empty slot is found after the current one, wrapping",
         {"A", "B", "C", "D"}, {{'s', 2, 0, "_ _ _ _", 2}, {'i', 0, 0, "_ _ A _", 3}, {'i', 1, 1000, "_ _ A B", 0}}},
        {"a label's trailing dot is not shown", {"1.", "2."}, {{'i', 1, 0, "2 _", 1}}},
    };
    for (const TCase& c : cases) {
        TSortModel m;
        m.Reset(c.OrderIds);
        // A reset with at least one slot makes the first one current, so an item can be placed
        // without choosing a slot.
        EXPECT_EQ(m.Current(), 0) << c.Name;
        int step = 0;
        for (const TStep& s : c.Steps) {
            if (s.What == 'i')
                m.ClickItem(s.Index, s.At);
            else
                m.ClickSlot(s.Index);
            // Rebuilt from the model after each step, asking Filled before Shown so that an empty
            // slot is written as "_" and not as an empty text.
            QStringList shown;
            for (int k = 0; k < m.Count(); ++k)
                shown << (m.Filled(k) ? m.Shown(k) : QStringLiteral("_"));
            EXPECT_EQ(shown.join(' '), s.Slots) << c.Name << " step " << step;
            EXPECT_EQ(m.Current(), s.Current) << c.Name << " step " << step;
            ++step;
        }
    }
    // Without slots there is nothing to be current, and an item click reports that it placed
    // nothing.
    TSortModel none;
    none.Reset({});
    EXPECT_EQ(none.Current(), -1);
    EXPECT_FALSE(none.ClickItem(0, 0));
}

// Follows one model through filling, refusal, wrapping and refilling. The steps build on one
// another, so both their order and their times matter.
TEST(ExamWidgetModels, SingleBlanksAreNumberedAcrossLinesAndAdvance)
{
    TSingleBlankModel m;
    // The first line has no blank: the first blank of the second line is selected.
    m.Reset({0, 2, 1});
    EXPECT_EQ(m.Total(), 3);
    EXPECT_EQ(m.SelectedLine(), 1);
    EXPECT_EQ(m.SelectedSlot(), 0);
    EXPECT_EQ(m.Running(2, 0), 2) << "the third line's first blank is the third";
    EXPECT_EQ(m.Running(0, 0), -1);

    // The first click is accepted even at time 0, so a freshly reset model does not act as if a
    // click had just happened.
    EXPECT_TRUE(m.ClickOption(QStringLiteral("B."), 0));
    EXPECT_EQ(m.Answers(), (QStringList{"B.", "", ""})) << "the label is kept as given";
    EXPECT_EQ(m.Shown(0), QStringLiteral("B"));
    // Filling moves the selection on by itself, here from running number 0 to 1 on the same line.
    EXPECT_EQ(m.SelectedRunning(), 1);
    // A refused click changes neither the answers nor the selection; the blank with running number
    // 1 is still the empty one further down.
    EXPECT_FALSE(m.ClickOption(QStringLiteral("C"), 500)) << "within a second";
    // Selecting the third, then filling it wraps to the second, the only empty one.
    m.Select(2, 0);
    // Unlike an item in the ordering slots, an option is not taken out of its first blank when it
    // is used again.
    EXPECT_TRUE(m.ClickOption(QStringLiteral("B."), 1500)) << "the same option fills another blank";
    EXPECT_EQ(m.SelectedRunning(), 1);
    EXPECT_TRUE(m.ClickOption(QStringLiteral("A"), 2500));
    EXPECT_EQ(m.Answers(), (QStringList{"B.", "A", "B."}));
    EXPECT_EQ(m.SelectedLine(), -1) << "all filled: nothing selected";
    // 3500 is a full second after the last accepted click, so the refusal comes from having no
    // blank selected and not from the clock.
    EXPECT_FALSE(m.ClickOption(QStringLiteral("C"), 3500));
    // A filled blank chosen again takes a new answer.
    m.Select(1, 1);
    EXPECT_TRUE(m.ClickOption(QStringLiteral("C"), 4500));
    EXPECT_EQ(m.Answers(), (QStringList{"B.", "C", "B."}));
}

// Lines with several answers take no time argument: a repeated click is turned away because the
// label is already on the line, not because it came too soon.
TEST(ExamWidgetModels, MultiLinesKeepTheirAnswersOnceAndSorted)
{
    TMultiLineModel m;
    // The numbers are the room on each line: three answers on the first, two on the second.
    m.Reset({3, 2});
    EXPECT_EQ(m.SelectedLine(), 0);
    EXPECT_TRUE(m.ClickOption(QStringLiteral("C")));
    EXPECT_TRUE(m.ClickOption(QStringLiteral("A")));
    // The line holds two of its three answers here, so the refusal is due to the duplicate and not
    // to a lack of room.
    EXPECT_FALSE(m.ClickOption(QStringLiteral("C"))) << "once per line";
    EXPECT_EQ(m.FillResult(0), QStringLiteral("A,C"));
    // Ordered by their text without dots.
    EXPECT_TRUE(m.ClickOption(QStringLiteral("B.")));
    // The dot is ignored for sorting but stays in the stored label, which is why "B." stands
    // between "A" and "C" unchanged.
    EXPECT_EQ(m.Answers(0), (QStringList{"A", "B.", "C"}));
    EXPECT_FALSE(m.ClickOption(QStringLiteral("D"))) << "no room left on the line";
    // The second argument is the position in the sorted list, not the order of the clicks:
    // position 1 is "B.", although it was added last.
    m.Clear(0, 1);
    EXPECT_EQ(m.FillResult(0), QStringLiteral("A,C"));
    m.SelectLine(1);
    EXPECT_TRUE(m.ClickOption(QStringLiteral("C")));
    // The once per line rule ends at the line: "C" is already on the first line and is still
    // accepted on the second.
    EXPECT_EQ(m.LineAnswers(), (QList<QStringList>{{"A", "C"}, {"C"}}));
    EXPECT_EQ(TMultiLineModel::Shown(QStringLiteral("A.")), QStringLiteral("A"));

    // With no lines the selection is -1, and an option click is refused instead of reaching into
    // an empty list.
    TMultiLineModel none;
    none.Reset({});
    EXPECT_EQ(none.SelectedLine(), -1);
    EXPECT_FALSE(none.ClickOption(QStringLiteral("A")));
}

// Runs the same toggle call in both modes; the second argument of Reset decides whether choosing
// an option lets go of the others.
TEST(ExamWidgetModels, SingleChoicesActAsRadioButtonsThatCanBeUncheckedAndMultiToggle)
{
    const QStringList labels = {"A.", "B.", "C."};
    TChoiceModel single;
    single.Reset(3, false);
    single.Toggle(0);
    single.Toggle(2);
    // Choosing option 2 has dropped option 0, and the label comes back exactly as passed in, dot
    // included.
    EXPECT_EQ(single.SelectedLabels(labels), QStringList{"C."});
    single.Toggle(2);
    EXPECT_TRUE(single.SelectedLabels(labels).isEmpty()) << "the chosen option clicked again";

    TChoiceModel multi;
    multi.Reset(3, true);
    multi.Toggle(2);
    multi.Toggle(0);
    // Option 2 was toggled before option 0, yet the result starts with "A.", so the click order
    // never reaches the answer.
    EXPECT_EQ(multi.SelectedLabels(labels), (QStringList{"A.", "C."})) << "in option order";
    multi.Toggle(2);
    EXPECT_EQ(multi.SelectedLabels(labels), QStringList{"A."});
}

// ---- the widgets offscreen -------------------------------------------------------------------

#include "ExamJudges.h"
#include "ExamPaperDecoder.h"
#include "ExamTestKit.h"
#include "FrameExam10005.h"
#include "MyBlankFill.h"
#include "MyBlankFill_New.h"
#include "MyConnectionLine.h"
#include "MyEdit.h"
#include "MyExamImage.h"
#include "MyMultiFillBlank.h"
#include "MySortFrame.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SkinFolderArchive.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A page of the listening box's width holding one widget, the skin from the source
// folder, no paper package, and a clock the test moves.
struct TWidgetPage
{
    // Sets up the sources the widgets draw on. The skin function holds the archive through a
    // shared pointer, so the archive lives as long as some copy of that function does.
    TWidgetPage()
    {
        Page.resize(956, 1200);
        Page.setStyleSheet(QStringLiteral("background:#FFFFFF;"));
        auto skin = std::make_shared<TSkinFolderArchive>();
        Sources.Skin = [skin](const QString& Entry) { return SkinPicture(*skin, Entry); };
        // Reads Now at the moment of the call, so assigning page.Now between two clicks is enough
        // to move time. It captures this, which ties the function to the life of the page object.
        Sources.NowMs = [this] { return Now; };
    }
    // The widget becomes a child of Page, which deletes it; tests hold a plain pointer and must
    // not free it. The page is shown after the child is built because Qt shows existing children
    // together with their parent.
    TFrameMyConnectionLine* Make()
    {
        auto* widget = new TFrameMyConnectionLine(&Page, Sources);
        Page.show();
        return widget;
    }
    // A shot of the widget at its design size.
    bool Shot(QWidget* Widget, const QString& Name)
    {
        // Lets pending layout and paint events run first, so that the picture shows the state
        // after the last click.
        QApplication::processEvents();
        return SaveShot(Widget, Name);
    }
    QWidget Page;
    TExamWidgetSources Sources;
    qint64 Now = 100000;
};

// Hands the decoded paper to the caller. Items fetched from it with First are plain pointers into
// it, so the paper has to stay alive as long as they are used. The check is an EXPECT because
// ASSERT needs a function returning void.
std::unique_ptr<TeduExamPaper> RichPaper()
{
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(RichPaperReply());
    EXPECT_TRUE(decoded.Paper) << decoded.Error.toStdString();
    return std::move(decoded.Paper);
}

// Finds an item of one kind without knowing which part holds it. The list getter comes in as a
// member function pointer, so one search serves matching, fill blank and typed items alike.
template <class TItem>
TItem* First(TeduExamPaper& Paper, TOwnedList<TItem>& (TeduExamPart1s::*List)(), int Skip = 0)
{
    for (TeduExamPart1s* c : Paper.GetExamPart1s())
        for (TItem* item : (c->*List)())
            if (Skip-- == 0)
                return item;
    return nullptr;
}

// Clicks the centre of a control with the left button. The ASSERT ends this helper and not the
// calling test, so a null control records a failure and the test goes on.
void Click(QWidget* W)
{
    ASSERT_TRUE(W);
    QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center());
}

} // namespace

// Takes a matching item from clicks to score: the widget turns its links into an answer object,
// and the item, not the widget, works out the points from it.
TEST(ExamWidgets, MatchingLinksJudgedByTheCore)
{
    TWidgetPage page;
    auto paper = RichPaper();
    TeduExamConnectionLine* item = First(*paper, &TeduExamPart1s::GeteduConnectionLine);
    ASSERT_TRUE(item);
    TFrameMyConnectionLine* w = page.Make();
    // The texts go in before the cards are laid out, since the card rows start below them.
    w->SetTexts(item->Gettitle(), QStringLiteral("Match the words & the pictures."), QString());
    w->SetleftrightItem(*item);
    w->DisplayConnectionLines();
    EXPECT_EQ(w->ColumnCount(), 3) << "fewer than six items: one row of as many columns";
    EXPECT_TRUE(w->SplitLines().isEmpty());
    EXPECT_EQ(w->Label_Description->text(), QStringLiteral("Match the words & the pictures.")) << "shown as typed";
    page.Shot(w, QStringLiteral("exam_widget_matching_unanswered"));
    const auto& left = w->LeftItems();
    const auto& right = w->RightItems();
    // 1-A right, 2-C wrong, 3 left unlinked; linking 2 to A first is undone by 1-A.
    Click(left[1]);
    Click(right[0]);
    Click(left[0]);
    Click(right[0]);
    // Left 1 took right 0 first; when left 0 takes it over, left 1 must drop to -1, or two left
    // cards would claim the same partner.
    EXPECT_EQ(w->Links().LeftLinks(), (QList<int>{0, -1, -1})) << "the other pair released";
    Click(left[1]);
    Click(right[2]);
    page.Shot(w, QStringLiteral("exam_widget_matching_answered"));
    const QJsonObject answer = w->GetConnectedResult(true);
    const QJsonArray rows = answer.value("left").toArray();
    // The answer keeps a row for an unlinked card, with empty values, so row numbers continue to
    // match the left column.
    EXPECT_EQ(rows.at(2).toObject().value("ItemString").toString(), QString()) << "unlinked";
    EXPECT_TRUE(rows.at(2).toObject().value("lineItems").toArray().isEmpty());
    // One point for 1-A; the link from 2 to C and the missing link of 3 add nothing.
    EXPECT_EQ(item->GetJudgeResult(answer).value("trueScore").toDouble(), 1);
    EXPECT_TRUE(left[0]->JudgedRight());
    EXPECT_FALSE(left[1]->JudgedRight());
    EXPECT_FALSE(left[2]->JudgedRight());
    // A card left unlinked is marked as well, as not right, so the missing answer is visible after
    // judging.
    EXPECT_TRUE(left[2]->JudgeSignShown());
    // Built from the item's right pairs and not from the links made: it says 2-B although 2 is
    // linked to C at this point.
    EXPECT_EQ(w->GetStandardConnectionLineSubPart(), QStringLiteral("1-A、2-B、3-C"));
    page.Shot(w, QStringLiteral("exam_widget_matching_judged"));
    // Frozen: clicks do nothing.
    w->SetAllowEdit(false);
    Click(left[2]);
    Click(right[1]);
    EXPECT_EQ(w->Links().LeftLinks(), (QList<int>{0, 2, -1}));
}

// Checks the layout arithmetic for more cards than one row takes: seven pairs fill a row of five
// and leave two for a second row.
TEST(ExamWidgets, MatchingGridOfFiveColumnsWithSeparators)
{
    TWidgetPage page;
    QJsonArray items, pairs;
    for (int i = 0; i < 7; ++i) {
        // Left and right cards arrive mixed in one list, with digits as order ids for the left and
        // letters for the right. The pairs refer to them by oid, 100 to 200, 101 to 201 and so on.
        items.append(QJsonObject{{"orderId", QString::number(i + 1)}, {"oid", QString::number(100 + i)}, {"content", "w"}});
        items.append(QJsonObject{{"orderId", QString(QChar('A' + i))}, {"oid", QString::number(200 + i)}, {"content", "x"}});
        pairs.append(QJsonObject{{"start", QString::number(100 + i)}, {"end", QString::number(200 + i)}});
    }
    TeduExamConnectionLine item;
    item.SetLeftRightItem(QJsonObject{{"origiitem", items}});
    item.SetrightAnswer(QJsonObject{{"rightAnswer", pairs}});
    // An ASSERT, because the checks below index as far as card 6 and would run past a shorter
    // list.
    ASSERT_EQ(item.GetleftItem().Count(), 7);
    TFrameMyConnectionLine* w = page.Make();
    w->SetleftrightItem(item);
    w->DisplayConnectionLines();
    EXPECT_EQ(w->ColumnCount(), 5);
    const int top = w->GetInitialTop();
    EXPECT_EQ(top, 20) << "no texts: only the bottom spacer";
    // gap = (786 - 5 * 134) / 6 = 19.33, rounded to 19.
    const QRect first = DesignRect(w->LeftItems()[0]);
    EXPECT_EQ(first.topLeft(), QPoint(19, top));
    // Column 4 starts at 19 + 4 * 153 = 631 and ends at 765. Rounding the gap down to 19 leaves
    // two units over at the right edge of the 786.
    EXPECT_EQ(DesignRect(w->LeftItems()[4]).x(), 19 + 4 * (19 + 134));
    // A left card is 100 tall and its right partner starts 80 below it, so with a top of 20 the
    // right row begins at 200.
    EXPECT_EQ(DesignRect(w->RightItems()[0]).y(), top + 100 + 80);
    // One separator above the second row, which starts below it.
    ASSERT_EQ(w->SplitLines().size(), 1);
    // With a top of 20 this is 40 + 280 + 20 + 10 = 350. The second row then starts at 400, its
    // right cards at 580, and the widget ends at 680.
    const int separator = 40 + (200 + 80) + top + 10;
    EXPECT_EQ(w->SplitLines()[0], separator);
    EXPECT_EQ(DesignRect(w->LeftItems()[5]).topLeft(), QPoint(19, separator + 10 + 40));
    EXPECT_EQ(DesignRect(w->RightItems()[6]).y(), separator + 10 + 40 + 180);
    EXPECT_EQ(w->GetHeight(), separator + 50 + 100 + 80 + 100);
    page.Shot(w, QStringLiteral("exam_widget_matching_grid"));
}

// Covers slot geometry, the one second rule through real mouse clicks, and how an unfilled slot
// travels into the answer and the judgement.
TEST(ExamWidgets, OrderingSlotsArrowsAndTheAnswerJudged)
{
    TWidgetPage page;
    // The right order has a pair fewer than there are items: every item still has its
    // slot, the last expecting nothing.
    auto sort = std::make_unique<TeduExamSort>();
    TeduExamSort* item = sort.get();
    // Order ids carry a trailing dot here so the test can tell the shown text, without it, from
    // the answer, which keeps it.
    const QJsonObject part{
        {"origiitem", QJsonArray{QJsonObject{{"orderId", "A."}, {"oid", "31"}, {"content", "get up"}},
                                 QJsonObject{{"orderId", "B."}, {"oid", "32"}, {"content", "eat breakfast & go to school"}},
                                 QJsonObject{{"orderId", "C."}, {"oid", "33"}, {"content", "sleep"}}}},
        {"rightAnswer", QJsonArray{QJsonObject{{"oid", "31"}, {"orderId", "A."}}, QJsonObject{{"oid", "32"}, {"orderId", "B."}}}}};
    item->SetSortExamItems(part);
    item->SetRightAnswer(part);
    item->Settitle(QStringLiteral("八、排序"));
    item->Setsorttype(2);
    item->Seteachorigiscore(1);
    item->Setorigiscore(3);
    ASSERT_EQ(item->GetsortExamItems().Count(), 3);
    ASSERT_EQ(item->GetrightAnswer().Count(), 2);
    TFrameMyConnectionLine* w = page.Make();
    w->SetTexts(item->Gettitle(), QString(), QStringLiteral("Put them in order."));
    w->Setsorttype(item->Getsorttype());
    w->SetSortItem(*item);
    w->DisplaySorts_Text();
    ASSERT_EQ(w->EditSorts().size(), 3);
    // An arrow object exists for the last slot too and is merely hidden, so arrows and slots share
    // their indices.
    EXPECT_EQ(w->Arrows()[2]->isVisible(), false) << "no arrow after the last slot";
    // Slots of 79 in 3 columns: gap = (786 - 237) / 4 = 137.25 -> 137.
    const QRect slot0 = DesignRect(w->EditSorts()[0]);
    EXPECT_EQ(slot0.x(), 137);
    // One slot width and one gap further on: 137 + 79 + 137 = 353.
    EXPECT_EQ(DesignRect(w->EditSorts()[1]).x(), 137 + 79 + 137);
    const QRect arrow0 = DesignRect(w->Arrows()[0]);
    // The 24 by 18 arrow is centred in the gap after the slot, with whole number division: (137 -
    // 24) / 2 = 56, so x is 56 + 137 + 79 = 272, and it sits 8 below the slot's top.
    EXPECT_EQ(arrow0.topLeft(), QPoint((137 - 24) / 2 + slot0.x() + 79, (35 - 18) / 2 + slot0.y()));
    // QRect::bottom() is the last row inside the card, not the first one after it, hence the -1:
    // the slots start at least 80 rows below that last row.
    EXPECT_GT(slot0.y(), DesignRect(w->LeftItems()[2]).bottom() + 80 - 1);
    page.Shot(w, QStringLiteral("exam_widget_ordering_unanswered"));

    // The times are counted from the first click: 0 is accepted, 500 is refused, and 1500 is late
    // enough for the next item.
    page.Now = 0;
    Click(w->LeftItems()[1]);
    page.Now = 500;
    Click(w->LeftItems()[1]); // within a second: not again
    page.Now = 1500;
    Click(w->LeftItems()[0]);
    EXPECT_EQ(w->EditSorts()[0]->Text(), QStringLiteral("B")) << "the trailing dot not shown";
    EXPECT_EQ(w->EditSorts()[1]->Text(), QStringLiteral("A"));
    // Two slots are filled and the third is waiting, which proves that the refused click did not
    // use up a slot.
    EXPECT_EQ(w->Sorts().Current(), 2);
    page.Shot(w, QStringLiteral("exam_widget_ordering_answered"));
    const QJsonObject answer = w->GetSortedResult(true);
    // An empty slot is written as "##", so the answer keeps three places; the oids follow the same
    // order, 32 for B and 31 for A.
    EXPECT_EQ(answer.value("userAnswer").toString(), QStringLiteral("B. A. ##"));
    EXPECT_EQ(answer.value("userAnswerOid").toString(), QStringLiteral("32 31 ##"));
    // The right order starts A, B and the answer starts B, A, so both places are wrong, and the
    // empty third slot earns no point for matching nothing.
    EXPECT_EQ(item->GetSortedJudgeResult(answer).value("trueScore").toDouble(), 0);
    EXPECT_EQ(w->EditSorts()[2]->Standard(), QString());
    page.Shot(w, QStringLiteral("exam_widget_ordering_judged"));
}

// Runs both kinds of fill blank item on one page. The single kind obeys the clock, the multi kind
// does not, and both are scored through the widget's result call.
TEST(ExamWidgets, SingleAndMultiFillBlanksJudgedByTheCore)
{
    TWidgetPage page;
    auto paper = RichPaper();
    TeduExamFillBlank* single = First(*paper, &TeduExamPart1s::GeteduExamFillBlank);
    // Skip 1 passes over the first fill blank item of the paper, which is the single one, and
    // returns the next.
    TeduExamFillBlank* multi = First(*paper, &TeduExamPart1s::GeteduExamFillBlank, 1);
    ASSERT_TRUE(single && multi);

    TFrameMyConnectionLine* w = page.Make();
    w->SetTexts(single->Gettitle(), QString(), QString());
    w->DisplayFillBlank_Single(*single);
    ASSERT_EQ(w->BlankLines().size(), 1);
    ASSERT_EQ(w->BlankLines()[0]->FillBlankCount(), 2);
    ASSERT_EQ(w->Options().size(), 2);
    EXPECT_EQ(w->Options()[0]->text(), QStringLiteral("A. have"));
    page.Shot(w, QStringLiteral("exam_widget_fillblank_single_unanswered"));
    page.Now = 0;
    Click(w->Options()[0]);
    // More than a second after the first click; at the same time the second option would be
    // refused and the second blank would stay empty.
    page.Now = 1200;
    Click(w->Options()[1]);
    page.Shot(w, QStringLiteral("exam_widget_fillblank_single_answered"));
    const QJsonObject result = w->GetFillBlankResult_Single(*single, true);
    EXPECT_EQ(result.value("trueScore").toDouble(), 2);
    // The option reads as a label with its text, but the blank shows just the label without its
    // dot.
    EXPECT_EQ(w->BlankLines()[0]->BlankArray()[1]->Text(), QStringLiteral("B"));
    page.Shot(w, QStringLiteral("exam_widget_fillblank_single_judged"));

    TFrameMyConnectionLine* m = page.Make();
    m->setGeometry(0, 0, 786, 600);
    m->SetTexts(multi->Gettitle(), QString(), QString());
    m->DisplayFillBlank_Multi(*multi);
    ASSERT_EQ(m->MultiLines().size(), 2) << "an escaped line break makes two lines";
    page.Shot(m, QStringLiteral("exam_widget_fillblank_multi_unanswered"));
    // Line 1: C then A shows A, C; line 2 chosen by its box: B.
    Click(m->Options()[2]);
    Click(m->Options()[0]);
    // A is already on the line, so this third click must change nothing. The clock still stands at
    // 1200, which shows that C and A were accepted without any waiting time.
    Click(m->Options()[0]);
    EXPECT_EQ(m->MultiBlanks().FillResult(0), QStringLiteral("A,C"));
    // Clicking the background of the second line selects it; without this step B would go to the
    // first line.
    Click(m->MultiLines()[1]->Rectangle_Blackground);
    Click(m->Options()[1]);
    page.Shot(m, QStringLiteral("exam_widget_fillblank_multi_answered"));
    const QJsonObject multiResult = m->GetFillBlankResult_Multi(*multi, true);
    EXPECT_EQ(multiResult.value("trueScore").toDouble(), 4);
    const QJsonArray detail = multiResult.value("answerDetail").toArray();
    // The result has an entry for each line, with the labels joined by commas in sorted order
    // although C was clicked before A.
    EXPECT_EQ(detail.at(0).toObject().value("orderIds").toString(), QStringLiteral("A,C"));
    page.Shot(m, QStringLiteral("exam_widget_fillblank_multi_judged"));
}

// Follows typed text both ways between a sentence's blank and its answer box, then judges it with
// the host frozen. The item's picture is made unavailable on purpose.
TEST(ExamWidgets, TypedAnswersMirrorBetweenBlankAndBoxAndAreJudged)
{
    TWidgetPage page;
    auto paper = RichPaper();
    TeduExamPart5* item = First(*paper, &TeduExamPart1s::GeteduExamPart6);
    ASSERT_TRUE(item);
    // A picture the package does not hold: an empty picture, nothing else changes.
    QStringList asked;
    // Answers a request with no bytes and writes down what was asked for. It is installed before
    // the widget is made, so that the widget is built with it.
    page.Sources.Paper = [&asked](const QString&, const QString& Entry) {
        asked << Entry;
        return QByteArray();
    };
    item->Setpicture(QStringLiteral("missing.png"));
    TFrameMyConnectionLine* w = page.Make();
    w->SetTexts(item->Gettitle(), QStringLiteral("Listen and write."), QString());
    w->DisplayExamPart6(*item);
    TExam10005* typed = w->Exam10005();
    ASSERT_TRUE(typed);
    // Exactly one request, for the picture set above: the missing bytes lead neither to a second
    // try nor to a request for another entry.
    EXPECT_EQ(asked, QStringList{QStringLiteral("missing.png")});
    // The picture's place is hidden rather than left as an empty box, so the sentences can move up
    // to y 0.
    EXPECT_TRUE(typed->Rectangle_Part5Question->isHidden());
    EXPECT_EQ(DesignRect(typed).topLeft(), QPoint(30, w->GetInitialTop()));
    ASSERT_EQ(typed->Part5QuestionResults().size(), 2);
    ASSERT_EQ(typed->Part5QuestionEdit().size(), 2);
    EXPECT_EQ(DesignRect(typed->Part5QuestionResults()[0]).y(), 0) << "no item picture: the first sentence on top";
    page.Shot(w, QStringLiteral("exam_widget_typed_unanswered"));

    // Typing into the sentence's blank shows in the box, and the box's typing in the blank.
    QTest::keyClicks(typed->Part5QuestionResults()[0]->BlankEdit(0), QStringLiteral("tom-smith"));
    QTest::keyClicks(typed->Part5QuestionEdit()[1]->Edit1, QStringLiteral("eleven"));
    EXPECT_EQ(typed->Part5QuestionEdit()[0]->Text(), QStringLiteral("tom-smith"));
    EXPECT_EQ(typed->Part5QuestionResults()[1]->GetBlankConten(), QStringList{QStringLiteral("eleven")});
    page.Shot(w, QStringLiteral("exam_widget_typed_answered"));

    // Freezing comes before judging, which shows that the result can still be collected while
    // editing is off.
    w->SetAllowEdit(false);
    // The caller owns the returned record; it holds one question score per blank and the totals
    // over them.
    std::unique_ptr<TeduExamScore_Part5> record = w->GetPart6Result(*item, true);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->GetExamScore_Questions().Count(), 2);
    EXPECT_EQ(record->GetExamScore_Questions()[0]->GettrueScore(), 1) << "case and the hyphen do not matter";
    EXPECT_EQ(record->GetExamScore_Questions()[1]->GettrueScore(), 0);
    // One of the two answers is right: a true score of 1 out of the 2 points on offer.
    EXPECT_EQ(record->GettrueScore(), 1);
    EXPECT_EQ(record->GetFirstTotalorigiscore(), 2);
    EXPECT_TRUE(typed->Part5QuestionEdit()[0]->GetisRight());
    EXPECT_TRUE(typed->Part5QuestionEdit()[0]->Edit1->isReadOnly()) << "frozen with the host";
    // Typing into a read-only line edit is dropped by Qt, so the box must still read "eleven".
    QTest::keyClicks(typed->Part5QuestionEdit()[1]->Edit1, QStringLiteral("x"));
    EXPECT_EQ(typed->Part5QuestionEdit()[1]->Text(), QStringLiteral("eleven"));
    page.Shot(w, QStringLiteral("exam_widget_typed_judged"));
}

// ---- the reading widgets and the small frames ---------------------------------------------------

#include "ExamSelectItem.h"
#include "FramePartTypeContent.h"
#include "FrameStandardDisplay.h"
#include "MyCheckBox.h"
#include "ReadUnderstand.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QScrollArea>

namespace {

// Rightness is kept as text because that is how the item stores it; the reading item uses this to
// mix "true", "True" and "TRUE".
struct TOption
{
    const char* OrderId;
    const char* Content;
    const char* IsRight;
};

// Adds a question with its options to the item. Add returns a pointer to an entry in the item's
// own list, so nothing here needs freeing.
void AddQuestion(TeduExamReadUnderstand& Item, int Oid, const QString& Content, bool Multi,
                 const QList<TOption>& Options)
{
    TeduQuestionReadUnderstand* q = Item.GeteduQuestions().Add();
    q->Setoid(Oid);
    // Count already includes the question just added, so the first is numbered "1." and not "0.".
    q->SetorderId(QString::number(Item.GeteduQuestions().Count()) + QLatin1Char('.'));
    q->Setcontent(Content);
    q->SetMultiSelect(Multi);
    for (const TOption& o : Options) {
        TeduAnswerReadUnderstand* a = q->GeteduAnswers().Add();
        a->SetorderId(QString::fromUtf8(o.OrderId));
        a->Setcontent(QString::fromUtf8(o.Content));
        a->SetisRight(QString::fromUtf8(o.IsRight));
    }
}

// A reading item: a single choice with labels, a multi choice without (A., B., C.) whose
// right options say "true" and "True", and a single choice whose long options wrap.
std::unique_ptr<TeduExamReadUnderstand> ReadingItem(const QString& Passage)
{
    auto item = std::make_unique<TeduExamReadUnderstand>();
    item->SetpartType(20001);
    item->Setguid(QStringLiteral("read-1"));
    // Three questions at 2 points each make up the 6.
    item->Setorigiscore(6);
    item->Seteachorigiscore(2);
    item->Setcontent(Passage);
    AddQuestion(*item, 501, QStringLiteral("Where does Tom live?"), false,
                {{"A.", "In Beijing", "false"}, {"B.", "In Shanghai", "TRUE"}, {"C.", "In Xi'an", "false"}});
    AddQuestion(*item, 502, QStringLiteral("Which two does Tom like?"), true,
                {{"", "apples", "true"}, {"", "milk & bread", "false"}, {"", "rice", "True"}});
    AddQuestion(*item, 503, QStringLiteral("Why was Tom late?"), false,
                {{"A.", "Because the bus broke down on the way, he had to walk all the rest of the long road to school and he got there after the first lesson had begun.",
                  "true"},
                 {"B.", "He got up late.", "false"}});
    return item;
}

} // namespace

// Takes three questions through layout, clicks and scoring, using a different part of the option
// as the click target from one click to the next.
TEST(ExamWidgets, ReadingChoicesJudgedByTheCore)
{
    TWidgetPage page;
    auto item = ReadingItem(QStringLiteral("Tom lives in Shanghai & he likes apples and rice.\nHe walks to school."));
    auto* w = new TFrameReadUnderstand(&page.Page, page.Sources);
    w->SetTexts(QStringLiteral("五、阅读理解"), QStringLiteral("Read & choose."), QString());
    w->DisplayQuestion(*item);
    page.Page.show();
    ASSERT_EQ(w->SelectItems().size(), 3);
    ASSERT_TRUE(w->PassageLabel());
    // A single ampersand in the label's text shows that it was not doubled on the way in.
    EXPECT_EQ(w->PassageLabel()->text().count(QLatin1Char('&')), 1) << "the ampersand shows as typed";
    EXPECT_TRUE(w->LineShown());
    EXPECT_FALSE(w->VertScrollBox_Right->isHidden());
    // Beside the passage the questions follow one another without a gap, from the
    // passage's top.
    const int top = w->GetInitialTop();
    EXPECT_EQ(DesignRect(w->PassageLabel()).topLeft(), QPoint(14, top));
    EXPECT_EQ(DesignRect(w->SelectItems()[0]).topLeft(), QPoint(0, top));
    // The questions have a column of 340 beside the passage and keep 16 of it free, which leaves
    // 324.
    EXPECT_EQ(DesignRect(w->SelectItems()[0]).width(), 340 - 16);
    // bottom() is the last row of the first question, so + 1 is the first free row and the gap is
    // zero.
    EXPECT_EQ(DesignRect(w->SelectItems()[1]).y(), DesignRect(w->SelectItems()[0]).bottom() + 1);
    const QList<TFrameMyCheckBox*> multi = w->SelectItems()[1]->CheckBoxes();
    EXPECT_EQ(multi[2]->Label_OrderId->text(), QStringLiteral("C.")) << "letters by position without labels";
    page.Shot(w, QStringLiteral("exam_widget_reading_unanswered"));

    // Question 1: C, then B (radio buttons). Question 2: C then A (multi, option order).
    // Question 3: A chosen and clicked again: nothing chosen.
    const QList<TFrameMyCheckBox*> first = w->SelectItems()[0]->CheckBoxes();
    // The text and the box of an option both take the click, and further down so does its letter.
    Click(first[2]->Label_Content);
    Click(first[1]->Rectangle_Check);
    EXPECT_FALSE(first[2]->Selected()) << "a single choice lets the other option go";
    Click(multi[2]->Label_OrderId);
    Click(multi[0]->Label_Content);
    const QList<TFrameMyCheckBox*> third = w->SelectItems()[2]->CheckBoxes();
    // The second click on the same option clears it, so question 3 counts as unanswered and not as
    // wrongly answered.
    Click(third[0]->Rectangle_Check);
    Click(third[0]->Rectangle_Check);
    EXPECT_FALSE(third[0]->Selected());
    // Both sides are built in option order and with the same separators, so a right answer is the
    // one whose two strings are equal. The dots stay, unlike in the multi fill blank result.
    EXPECT_EQ(w->SelectItems()[1]->GetResult(),
              (QJsonObject{{"Current", "A.,C."}, {"Standard", "A.,C."}}));
    page.Shot(w, QStringLiteral("exam_widget_reading_answered"));

    const QJsonObject result = w->GetReadUnderstandResult(*item);
    EXPECT_EQ(result.value("guid").toString(), QStringLiteral("read-1"));
    // Question 1 with B and question 2 with A and C give 2 points each, and the empty question 3
    // gives none.
    EXPECT_EQ(result.value("trueScore").toDouble(), 4);
    const QJsonArray questions = result.value("Question").toArray();
    ASSERT_EQ(questions.size(), 3);
    // One row per question, in the order of the item; the third has a right answer on record but
    // an empty current one.
    const struct
    {
        int Oid;
        const char* Current;
        const char* Standard;
        double Score;
    } expected[] = {{501, "B.", "B.", 2}, {502, "A.,C.", "A.,C.", 2}, {503, "", "A.", 0}};
    for (int q = 0; q < 3; ++q) {
        const QJsonObject o = questions.at(q).toObject();
        EXPECT_EQ(o.value("oid").toInt(), expected[q].Oid) << q;
        EXPECT_EQ(o.value("Current").toString(), QString::fromUtf8(expected[q].Current)) << q;
        EXPECT_EQ(o.value("Standard").toString(), QString::fromUtf8(expected[q].Standard)) << q;
        EXPECT_EQ(o.value("trueScore").toDouble(), expected[q].Score) << q;
        EXPECT_EQ(o.value("origiScore").toDouble(), 2) << q;
    }
    // A multi choice with one option too many scores nothing.
    Click(multi[1]->Rectangle_Check);
    EXPECT_EQ(w->GetReadUnderstandResult(*item).value("trueScore").toDouble(), 2);
}

// With an empty passage the questions move to the left box at nearly full width, and the options
// have room to share rows.
TEST(ExamWidgets, ReadingWithoutPassageAndOptionsFlowingInRows)
{
    TWidgetPage page;
    auto item = ReadingItem(QString());
    auto* w = new TFrameReadUnderstand(&page.Page, page.Sources);
    w->DisplayQuestion(*item);
    page.Page.show();
    EXPECT_FALSE(w->LineShown());
    EXPECT_TRUE(w->VertScrollBox_Right->isHidden());
    EXPECT_EQ(w->GetInitialTop(), 20) << "no texts: only the bottom spacer";
    // The box grows to 806 - 16 = 790; a question inside it keeps 30 free on the left and 16 on
    // the right, which gives 744.
    EXPECT_EQ(DesignRect(w->VertScrollBox_Left).width(), 806 - 16);
    const QRect q0 = DesignRect(w->SelectItems()[0]);
    EXPECT_EQ(q0.topLeft(), QPoint(30, 20));
    EXPECT_EQ(q0.width(), 806 - 16 - 30 - 16);
    EXPECT_EQ(DesignRect(w->SelectItems()[1]).y(), q0.bottom() + 1 + 10) << "alone the questions stand 10 apart";

    // Short options share a row 40 apart; the long one wraps at the question's width and
    // pushes the next one to a row of its own.
    const QList<TFrameMyCheckBox*> first = w->SelectItems()[0]->CheckBoxes();
    const QRect a = DesignRect(first[0]), b = DesignRect(first[1]);
    EXPECT_EQ(b.y(), a.y());
    // The second short option follows the first on the same row, 40 after its right edge.
    EXPECT_EQ(b.x(), a.x() + a.width() + 40);
    const QList<TFrameMyCheckBox*> third = w->SelectItems()[2]->CheckBoxes();
    const QRect longOption = DesignRect(third[0]);
    EXPECT_EQ(longOption.width(), q0.width()) << "a wrapping option takes the whole width";
    EXPECT_GT(DesignRect(third[0]->Label_Content).height(), 30) << "wrapped onto two lines";
    // Nothing fits beside an option of full width, so the next one starts at x 0, 10 below it.
    EXPECT_EQ(DesignRect(third[1]).topLeft(), QPoint(0, longOption.bottom() + 1 + 10));
    // The question ends 20 below its last option, so its height follows from how the options
    // wrapped.
    EXPECT_EQ(DesignRect(w->SelectItems()[2]).height(), DesignRect(third[1]).bottom() + 1 + 20);
    page.Shot(w, QStringLiteral("exam_widget_reading_nopassage"));
}

// Covers two edge cases: an option with no question around it, and a question with no options.
TEST(ExamWidgets, OptionOnItsOwnTogglesAndAQuestionWithoutOptionsScoresNothing)
{
    TWidgetPage page;
    // Declared after the page, so it is destroyed first and takes itself off its parent, which
    // would otherwise delete an object on the stack.
    TFrameMyCheckBox option(&page.Page, page.Sources);
    option.SetTextContent(QStringLiteral("yes"));
    Click(option.Label_Content);
    EXPECT_TRUE(option.Selected());
    Click(option.Rectangle_Check);
    EXPECT_FALSE(option.Selected());

    TeduExamReadUnderstand item;
    item.Seteachorigiscore(2);
    AddQuestion(item, 7, QStringLiteral("No options"), false, {});
    TFrameReadUnderstand w(&page.Page, page.Sources);
    w.DisplayQuestion(item);
    const QJsonObject q = w.GetReadUnderstandResult(item).value("Question").toArray().at(0).toObject();
    EXPECT_EQ(q.value("Current").toString(), QString());
    // "" equal to "" is no right answer: no free score for a question without options.
    EXPECT_EQ(q.value("trueScore").toDouble(), 0);
}

// Measures the bubble in its two modes: as wide as a short text, or held to a maximum width and
// growing in height.
TEST(ExamWidgets, StandardBubbleFitsItsTextOrWrapsAndGrows)
{
    TWidgetPage page;
    auto* short_ = new TStandardDisplayFrame(&page.Page, page.Sources);
    short_->Setcontent(QStringLiteral("正确答案：1-A、2-B、3-C"));
    const QRect label = DesignRect(short_->Label_Content);
    // Measures the text with the same family at 14 pixels, so the expected width follows whatever
    // font the machine supplies instead of a fixed number.
    const int textWidth = QFontMetrics([] {
                              QFont f(ServiceFontFamily());
                              f.setPixelSize(14);
                              return f;
                          }())
                              .horizontalAdvance(short_->content());
    // The label is 30 wider than the text; the tolerance of 1 absorbs rounding.
    EXPECT_NEAR(label.width(), textWidth + 30, 1);
    EXPECT_EQ(short_->BackgroundRect(), QRect(0, 18, 56 + label.width(), 36)) << "one line: the stored height";
    // The bubble starts at 18 and is 36 tall, so the frame ends at 54; 56 is the room to the left
    // of the label.
    EXPECT_EQ(DesignRect(short_).size(), QSize(56 + label.width(), 54)) << "as tall as the teacher";
    EXPECT_EQ(label.y(), (36 - label.height()) / 2 + 18);
    page.Shot(short_, QStringLiteral("exam_widget_standard_short"));

    auto* long_ = new TStandardDisplayFrame(&page.Page, page.Sources);
    QRect at = DesignRect(long_);
    // Moved down to 100 because the first bubble takes up the top 54 of the same page.
    at.moveTo(0, 100);
    SetDesignRect(long_, at);
    // The limit is given before the text, so the text is laid out against 400 from the start.
    long_->SetmaxWidth(400);
    long_->Setcontent(QStringLiteral("正确答案：") + QStringLiteral("I get up at six and go to school by bike. ").repeated(3));
    const QRect wrapped = DesignRect(long_->Label_Content);
    EXPECT_EQ(wrapped.width(), 400 - 56 - 30) << "wraps inside the most the bubble may take";
    EXPECT_GT(wrapped.height(), 36);
    // The bubble is 20 taller than the wrapped text, 10 above and 10 below, which is why the label
    // starts at 18 + 10.
    EXPECT_EQ(long_->BackgroundRect().height(), wrapped.height() + 20);
    EXPECT_EQ(long_->BackgroundRect().width(), 56 + wrapped.width());
    EXPECT_EQ(DesignRect(long_).height(), long_->BackgroundRect().bottom() + 1);
    EXPECT_EQ(wrapped.y(), 18 + 10) << "centred on the bubble";
    page.Shot(long_, QStringLiteral("exam_widget_standard_wrapped"));
    long_->SetFrameVisible(false);
    EXPECT_TRUE(long_->Label_Content->isHidden());
    EXPECT_TRUE(long_->Rectangle_Teacher->isHidden());
}

// The texts are set straight on the labels, and GetPartTypeHeight then measures and stacks them,
// so it has to be called again after a text changes.
TEST(ExamWidgets, GroupTitleAndDescriptionStack)
{
    TWidgetPage page;
    auto* w = new TPartType0Content(&page.Page);
    EXPECT_EQ(w->GetPartTypeHeight(), 0) << "no texts, no room";
    w->Label_Title->setText(QStringLiteral("第二部分 听说信息获取"));
    const int oneLine = w->GetPartTypeHeight();
    EXPECT_GT(oneLine, 10);
    w->Label_Description->setText(QStringLiteral("Read the text & answer. ").repeated(6));
    const int both = w->GetPartTypeHeight();
    // The description starts where the title ends, with no gap between them, so the total is
    // simply the sum of the two heights.
    EXPECT_EQ(DesignRect(w->Label_Description).y(), oneLine);
    EXPECT_EQ(both, oneLine + DesignRect(w->Label_Description).height());
    EXPECT_GT(DesignRect(w->Label_Description).height(), oneLine) << "wraps at the frame's width";
    // The call also resizes the frame itself to the height it returns.
    EXPECT_EQ(DesignRect(w).height(), both);
    page.Shot(w, QStringLiteral("exam_widget_group_texts"));
}
