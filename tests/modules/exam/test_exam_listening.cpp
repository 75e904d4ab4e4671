// The listening page headless: its tags, the answer flow (options 50 apart, wrapping, the
// blank box of a pictureless option beside pictured ones), the marking, the answer times
// of both forms, the one page's walk over papers with passed-over, repeated and missing
// positions, and the runs on the fake clock: the start countdown, a hand-in during it,
// the answer countdown running out before the last audio, request 153 and its result
// file through acceptance, refusal and leaving, and replays only from idle.

#include "ExamListen.h"
#include "ExamListenRun.h"
#include "ExamRunOrder.h"
#include "ExamRunnerFakes.h"
#include "ExamTestKit.h"
#include "ExamStyle.h"
#include "ExamUnit.h"
#include "MyConnectionLine.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SkinFolderArchive.h"

#include <QButtonGroup>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QJsonArray>
#include <QSet>

namespace {

// One listening part of one sub-part; each question lists its options' serialNo, the
// right one ending in "*".
TeduListenPart* AddPart(TOwnedList<TeduListenPart>& Parts, const QString& Guid, const QString& Voice, double Each,
                        const QList<QStringList>& Questions, int RunSequence = 0)
{
    // The list keeps the part and hands back a plain pointer, so what callers get is valid only
    // while Parts lives.
    TeduListenPart* part = Parts.Add();
    part->Setguid(Guid);
    part->Setvoice(Voice);
    part->SeteachScore(Each);
    // Every part gets the same serial. A test that shows two parts side by side sets the second
    // one itself, as the page test does with "二、".
    part->SetserialNo(QStringLiteral("一、"));
    part->Setcontent(QStringLiteral("听对话，选择正确答案。"));
    part->SetRunSequence(RunSequence);
    part->SetParttype(ExamPartType::Listen);
    // Everything goes into one sub-part, so the sub-part index in the tags of these papers is 0.
    // An index of 1 or more is how the tests name a sub-part that does not exist.
    TeduListenSubPart* sub = part->GetSubParts().Add();
    int n = 1;
    for (const QStringList& options : Questions) {
        TeduListenQuestion* q = sub->GetQuestions().Add();
        // The serial must be set before the order number, because n++ stands in the second call.
        // The first question gets serial "1" and order number 1, the next "2" and 2.
        q->SetserialNo(QString::number(n));
        q->SetorderNo(n++);
        q->Setcontent(QStringLiteral("What does Tom like?"));
        // Taken by value, since the star is chopped off below while the caller's list stays as it
        // was.
        for (QString o : options) {
            TeduListenAnswer* a = q->GetAnswers().Add();
            // Read before the chop, which removes the only sign of the right option. "B.*" becomes
            // serial "B." with right true; "A" keeps its text and is wrong.
            const bool right = o.endsWith(QLatin1Char('*'));
            if (right)
                o.chop(1);
            a->SetserialNo(o);
            a->Setcontent(QStringLiteral("apples"));
            // The two values differ in their capitals on purpose of the data: "True" has to be
            // read as right just as "true" is in the papers decoded further down.
            a->SetisRight(right ? QStringLiteral("True") : QStringLiteral("false"));
        }
    }
    return part;
}

template <class T>
T* AddItem(TOwnedList<T>& List, const QString& Guid, int RunSequence)
{
    // Works for any item type that has Setguid and SetRunSequence. The list owns the item, and the
    // pointer serves for setting further fields such as voices and times.
    T* item = List.Add();
    item->Setguid(Guid);
    item->SetRunSequence(RunSequence);
    return item;
}

QString StepText(const TListenPageStep& S)
{
    // A first matching item at position 0 reads "c0 10002 0 @0 visit type". The two flags add
    // their word only when set, so an item that merely continues its type ends after the position.
    return QStringLiteral("c%1 %2 %3 @%4%5%6")
        .arg(S.Container)
        .arg(S.PartType)
        .arg(S.Item)
        .arg(S.RunSequence)
        .arg(S.VisitStart ? QStringLiteral(" visit") : QString())
        .arg(S.TypeStart ? QStringLiteral(" type") : QString());
}

QStringList WalkText(const TeduExamPaper& Paper, QStringList* Passed = nullptr)
{
    // Passed goes straight to the walk, which fills it with the items it passes over. With the
    // default null a test compares the steps alone.
    QStringList out;
    for (const TListenPageStep& s : ListenPageWalk(Paper, Passed))
        out << StepText(s);
    return out;
}

} // namespace

// ---- tags, answers, options, marks, times ------------------------------------------------------

TEST(ExamListenRules, TagsAreWrittenAndReadBack)
{
    // The group tag has no comma at its end, while the other four do. The frame uses it as an
    // object name, so the two forms cannot be swapped.
    EXPECT_EQ(ExamListenTag::Group(1, 0, 2), QStringLiteral("1,0,2"));
    EXPECT_EQ(ExamListenTag::Answer(1, 0, 2, 3), QStringLiteral("1,0,2,3,"));
    // The last field is the index of the right option, not of a picked one. For a question whose
    // second option is right the page carries "0,0,0,1,".
    EXPECT_EQ(ExamListenTag::Hint(0, 1, 0, 2), QStringLiteral("0,1,0,2,"));
    EXPECT_EQ(ExamListenTag::SubPart(3, 1), QStringLiteral("3,1,"));
    EXPECT_EQ(ExamListenTag::Question(3, 1, 4), QStringLiteral("3,1,4,"));

    const struct
    {
        // Tag is the text as read, Indices the fields that count. An empty tag gives an empty
        // list, and so does one whose very first usable field is followed by a negative index.
        QString Tag;
        QList<int> Indices;
    } rows[] = {
        {QStringLiteral("1,0,2,3,"), {1, 0, 2, 3}},
        {QStringLiteral("12,0,"), {12, 0}},
        {QString(), {}},
        {QStringLiteral("1,x,2,"), {1}},  // reading stops at the first field that is no number
        {QStringLiteral("1,-2,3,"), {}},  // a negative index names nothing
    };
    for (const auto& row : rows)
        EXPECT_EQ(ExamListenTag::Indices(row.Tag), row.Indices) << row.Tag.toStdString();
}

TEST(ExamListenRules, AnswerRadioClickPicksOnlyExistingOptions)
{
    // Part 0 has one question of three options and part 1 has two questions of two. The different
    // sizes let each wrong index below be out of range at a different level.
    TOwnedList<TeduListenPart> parts;
    AddPart(parts, QStringLiteral("p0"), QStringLiteral("a.mp3"), 2, {{"A.", "B.*", "C."}});
    AddPart(parts, QStringLiteral("p1"), QStringLiteral("b.mp3"), 2, {{"A*", "B"}, {"A", "B*"}});
    TListenPicks picks;

    // The click returns the part it belongs to. The tag reads part 1, sub-part 0, question 1,
    // option 1, which is "B".
    EXPECT_EQ(picks.AnswerRadioClick(ExamListenTag::Answer(1, 0, 1, 1), parts), parts[1]);
    EXPECT_EQ(picks.Letter(*parts[1], 0, 1), QStringLiteral("B"));
    // A second click on another option of the same question replaces the pick.
    picks.AnswerRadioClick(ExamListenTag::Answer(0, 0, 0, 1), parts);
    picks.AnswerRadioClick(ExamListenTag::Answer(0, 0, 0, 2), parts);
    // The pick is kept as an option index from 0, and the letter comes from that option's serial
    // without its dot: index 2 is "C.", shown as "C".
    EXPECT_EQ(picks.Picked(*parts[0], 0, 0), 2);
    EXPECT_EQ(picks.Letter(*parts[0], 0, 0), QStringLiteral("C"));

    // Tags that name no option change nothing.
    for (const QString& bad : {ExamListenTag::Answer(2, 0, 0, 0), ExamListenTag::Answer(0, 1, 0, 0),
                               ExamListenTag::Answer(0, 0, 5, 0), ExamListenTag::Answer(0, 0, 0, 3),
                               QStringLiteral("0,0,0"), QStringLiteral("garbage")})
        EXPECT_EQ(picks.AnswerRadioClick(bad, parts), nullptr) << bad.toStdString();
    // The six tags fail in turn on the part, the sub-part, the question, the option, a missing
    // fourth field and a text without numbers. The earlier pick must survive them all.
    EXPECT_EQ(picks.Picked(*parts[0], 0, 0), 2);
    // A question nobody clicked gives -1 and an empty letter, so index 0 stays free to mean the
    // first option.
    EXPECT_EQ(picks.Picked(*parts[1], 0, 0), -1);
    EXPECT_EQ(picks.Letter(*parts[1], 0, 0), QString());

    // On the one page the radio names its part by guid, wherever the part stands.
    TeduExamPaper paper;
    // This container stays empty, so the part stands in the second one. A search that looked at
    // the first container alone would miss it.
    paper.GetExamPart1s().Add();
    TeduExamPart1s* second = paper.GetExamPart1s().Add();
    const TeduListenPart* far = AddPart(second->GeteduExamListen(), QStringLiteral("far"), QString(), 1, {{"A", "B*"}});
    TListenPicks page;
    // The guid finds the part and the tag supplies the rest: sub-part 0, question 0, option 1. The
    // returned pointer must be the very part of the paper, since the pick is asked for through it
    // next.
    EXPECT_EQ(page.AnswerRadioClick_AllDisplay(QStringLiteral("0,0,0,1,"), QStringLiteral("far"), paper), far);
    EXPECT_EQ(page.Picked(*far, 0, 0), 1);
    // A guid that no part has gives null even though the tag itself would fit a part.
    EXPECT_EQ(page.AnswerRadioClick_AllDisplay(QStringLiteral("0,0,0,1,"), QStringLiteral("none"), paper), nullptr);
}

TEST(ExamListenRules, OptionsFlowFiftyApartWrapAndKeepBlankBoxes)
{
    using TOpts = QList<TListenOption>;
    // An option without a picture, given by the width of its text alone.
    const auto text = [](int Width) { return TListenOption{Width, false, QSize()}; };
    // Three short options on one line, 50 apart; radios as wide as their text + 26.
    TListenOptionLayout flat = LayoutListenOptions(TOpts{text(60), text(80), text(40)}, 600);
    // Stops the test here on a wrong count, because the lines below index the places.
    ASSERT_EQ(flat.Places.size(), 3);
    // The first radio is 60 + 26 = 86 wide. The second starts at 86 + 50 = 136 and is 80 + 26 =
    // 106 wide, so the third starts at 136 + 106 + 50 = 292.
    EXPECT_EQ(flat.Places[0].Radio, QRect(0, 0, 86, 19));
    EXPECT_EQ(flat.Places[1].Radio, QRect(136, 0, 106, 19));
    EXPECT_EQ(flat.Places[2].Radio, QRect(292, 0, 66, 19));
    EXPECT_EQ(flat.Places[2].Picture.size(), QSize(0, 0));
    // The height is the last radio's top, plus 29 down to its picture, plus the picture's height.
    // Here that is 0 + 29 + 0, as the picture is empty.
    EXPECT_EQ(flat.Height, 29);

    // A long option goes to a new line at x 0, 5 below the radio before.
    TListenOptionLayout wrapped = LayoutListenOptions(TOpts{text(100), text(500)}, 600);
    // The second radio would start at 126 + 50 = 176, and its text of 500 would run past 600. It
    // moves to y 19 + 5 = 24 instead.
    EXPECT_EQ(wrapped.Places[1].Radio.topLeft(), QPoint(0, 24));
    // Exactly fitting stays on the line: 100 + (126) + 22 + 50 = 298.
    EXPECT_EQ(LayoutListenOptions(TOpts{text(100), text(100)}, 298).Places[1].Radio.topLeft(), QPoint(176, 0));
    // One less in width breaks the line, so 298 is the exact limit. The sum takes 22 beside the
    // text and not the 26 of the radio's width; a limit worked out from radio widths would be 302.
    EXPECT_EQ(LayoutListenOptions(TOpts{text(100), text(100)}, 297).Places[1].Radio.topLeft(), QPoint(0, 24));

    // One pictured option: the others keep a blank 100 x 100 box, the pictured radio is
    // as wide as its picture, and a new line starts below the boxes.
    TListenOptionLayout pictured =
        LayoutListenOptions(TOpts{{20, true, QSize(150, 120)}, text(20), text(400)}, 600);
    // The text of 20 would give a radio 46 wide. The picture of 150 takes over, which puts the
    // next option at 150 + 50 = 200.
    EXPECT_EQ(pictured.Places[0].Radio, QRect(0, 0, 150, 19));
    EXPECT_EQ(pictured.Places[0].Picture, QRect(0, 29, 150, 120));
    // This option has no picture, yet its blank box sets the radio's width to 100 in place of 46.
    // Without the box the option beside a picture would sit narrower and without its own row of
    // space.
    EXPECT_EQ(pictured.Places[1].Radio, QRect(200, 0, 100, 19));
    EXPECT_EQ(pictured.Places[1].Picture, QRect(200, 29, 100, 100));
    EXPECT_EQ(pictured.Places[2].Radio.topLeft(), QPoint(0, 139));
    // The same sum as for plain text: the last radio's top, 29 down to its box, and the box's
    // height of 100, which makes 268.
    EXPECT_EQ(pictured.Height, 139 + 29 + 100);
}

TEST(ExamListenRules, MarkingRightWrongUnansweredAndNoRightOption)
{
    TOwnedList<TeduListenPart> parts;
    AddPart(parts, QStringLiteral("p"), QString(), 1, {{"A", "B*", "C"}, {"A", "B"}});
    // Both references point into parts, and the rows below keep their addresses, so parts has to
    // outlive the table.
    const TeduListenQuestion& q = *parts[0]->GetSubParts()[0]->GetQuestions()[0];
    // A question with options but none marked right, the case where a paper carries no answer.
    const TeduListenQuestion& none = *parts[0]->GetSubParts()[0]->GetQuestions()[1];
    const struct
    {
        // In the table -1 means none for each of the three indices: no pick, no right option, no
        // wrongly picked option.
        const TeduListenQuestion* Q;
        int Picked;
        bool Right;
        QString Sign;
        int RightOption;
        int WrongPicked;
    } rows[] = {
        {&q, 1, true, QStringLiteral("√"), 1, -1},
        {&q, 2, false, QStringLiteral("×"), 1, 2},
        {&q, -1, false, QStringLiteral("×"), 1, -1},
        {&none, 0, false, QStringLiteral("×"), -1, 0},
    };
    for (const auto& row : rows) {
        // A right pick leaves WrongPicked at -1, and a wrong one names itself there. Without a
        // pick the sign is still "×" and the right option is still named. Without a right option
        // every pick is wrong, so picking 0 gives RightOption -1 and WrongPicked 0.
        const TListenMark m = MarkListenQuestion(*row.Q, row.Picked);
        EXPECT_EQ(m.Right, row.Right) << row.Picked;
        EXPECT_EQ(m.Sign, row.Sign) << row.Picked;
        EXPECT_EQ(m.RightOption, row.RightOption) << row.Picked;
        EXPECT_EQ(m.WrongPicked, row.WrongPicked) << row.Picked;
    }
}

TEST(ExamListenRules, AnswerTimes)
{
    // Each audio is rounded up on its own and 60 is added: 13 + 30 + 60 = 103. Rounding the sum of
    // 42.2 would also give 43 here, but the lengths are whole seconds before they are added on the
    // one page too.
    EXPECT_EQ(OldListenAnswerSeconds({12.2, 30.0}), 103);
    // With no audio at all the extra 60 seconds remain.
    EXPECT_EQ(OldListenAnswerSeconds({}), 60);
    // A length a hair above a whole second is not rounded up, so noise in a measured length costs
    // no extra second. 20.4 does go up to 21.
    EXPECT_EQ(CeilSeconds(30.0000001), 30);
    EXPECT_EQ(CeilSeconds(20.4), 21);
    EXPECT_EQ(CeilSeconds(-1), 0); // an audio that cannot be measured
}

// ---- the walk ----------------------------------------------------------------------------------

TEST(ExamListenWalk, TakesEverythingOnceInRunningOrder)
{
    // Container 0: matching at 0 and 1 (two of one type), listening at 2-3; container 1:
    // a reading item at 4, ordering at 5, a spoken read-aloud item at 6, nothing at 7,
    // typed answers at 8.
    TeduExamPaper paper;
    // The positions run through both containers. An item's place in the walk comes from its
    // RunSequence, not from the container it stands in.
    TeduExamPart1s* c0 = paper.GetExamPart1s().Add();
    AddItem(c0->GeteduConnectionLine(), QStringLiteral("m0"), 0);
    AddItem(c0->GeteduConnectionLine(), QStringLiteral("m1"), 1);
    // The two listening parts make a single step, with -1 for the item, because the page lays out
    // a container's listening list as a whole. Position 3 therefore has no step of its own.
    AddPart(c0->GeteduExamListen(), QStringLiteral("l0"), QString(), 1, {{"A*"}}, 2);
    AddPart(c0->GeteduExamListen(), QStringLiteral("l1"), QString(), 1, {{"A*"}}, 3);
    TeduExamPart1s* c1 = paper.GetExamPart1s().Add();
    AddItem(c1->GeteduReadUnderstand(), QStringLiteral("r"), 4);
    AddItem(c1->GeteduExamSort(), QStringLiteral("o"), 5);
    AddItem(c1->GeteduExamPart1(), QStringLiteral("s"), 6);
    AddItem(c1->GeteduExamPart6(), QStringLiteral("t"), 8);
    // The count is 9 for positions 0 to 8, though position 7 has no item. A gap must neither end
    // the walk nor show up among the passed items.
    paper.SetTotalCountPart(9);

    QStringList passed;
    // The second matching item follows one of its own type and starts neither a visit nor a type.
    // Each of the other steps starts both.
    EXPECT_EQ(WalkText(paper, &passed), (QStringList{"c0 10002 0 @0 visit type", "c0 10002 1 @1", "c0 10001 -1 @2 visit type",
                                                     "c1 10003 0 @5 visit type", "c1 10005 0 @8 visit type"}));
    // The passed items do not come by position: the one at 6 is listed before the one at 4.
    ASSERT_EQ(passed.size(), 2);
    EXPECT_TRUE(passed[0].contains(QStringLiteral("part type 1 at 6")));
    EXPECT_TRUE(passed[1].contains(QStringLiteral("part type 20001 at 4")));
}

TEST(ExamListenWalk, EndsOnPapersThatWouldRepeatAPass)
{
    const struct
    {
        const char* Name;
        // Each row fills a fresh paper by itself. A walk that failed to end would hang in this
        // test instead of failing an expectation.
        std::function<void(TeduExamPaper&)> Make;
        QStringList Steps;
    } rows[] = {
        {"only a reading item",
         [](TeduExamPaper& p) {
             // Reading has no place on the one page, so the paper's only position is passed over
             // and no step comes out.
             AddItem(p.GetExamPart1s().Add()->GeteduReadUnderstand(), QStringLiteral("r"), 0);
             p.SetTotalCountPart(1);
         },
         {}},
        {"listening parts numbered with a gap after them",
         [](TeduExamPaper& p) {
             TeduExamPart1s* c = p.GetExamPart1s().Add();
             // The listening list is taken whole at position 0, although its second part is
             // numbered 5. The walk must go on to the item at 1 and must not lay out the list
             // again at 5.
             AddPart(c->GeteduExamListen(), QStringLiteral("a"), QString(), 1, {{"A*"}}, 0);
             AddPart(c->GeteduExamListen(), QStringLiteral("b"), QString(), 1, {{"A*"}}, 5);
             AddItem(c->GeteduExamFillBlank(), QStringLiteral("f"), 1);
             p.SetTotalCountPart(7);
         },
         {"c0 10001 -1 @0 visit type", "c0 10004 0 @1 visit type"}},
        {"an item numbered beyond the paper's count",
         [](TeduExamPaper& p) {
             // The number 9 is beyond the count of 3. The item still comes out, with its own
             // number, and is not lost.
             AddItem(p.GetExamPart1s().Add()->GeteduExamSort(), QStringLiteral("o"), 9);
             p.SetTotalCountPart(3);
         },
         {"c0 10003 0 @9 visit type"}},
        {"items standing in an earlier container than their position",
         [](TeduExamPaper& p) {
             // The item at position 1 stands in container 0 and the one at 0 in container 1. The
             // walk goes to container 1 first and then has to return to the earlier one.
             TeduExamPart1s* c0 = p.GetExamPart1s().Add();
             AddItem(c0->GeteduExamSort(), QStringLiteral("late"), 1);
             AddItem(p.GetExamPart1s().Add()->GeteduConnectionLine(), QStringLiteral("early"), 0);
             p.SetTotalCountPart(2);
         },
         {"c1 10002 0 @0 visit type", "c0 10003 0 @1 visit type"}},
    };
    for (const auto& row : rows) {
        // A new paper for each row, so that items of one row cannot reach the next.
        TeduExamPaper paper;
        row.Make(paper);
        EXPECT_EQ(WalkText(paper), row.Steps) << row.Name;
    }
}

// ---- the runs on the fake clock ------------------------------------------------------------------

namespace {

// The listening page as lines of the run's script.
class TListenTrace : public IExamListenView
{
public:
    // The list is shared with the fixture, so the page's lines and those of the other fakes stand
    // in one script in the order they happened. ScriptOf then picks lines out by their first word.
    explicit TListenTrace(std::shared_ptr<QStringList> Script) : FScript(std::move(Script)) {}
    QStringList StartCounts;
    QStringList Marks;
    // Plain counters for calls whose place in the script the tests do not compare. They add up
    // over several runs of one test, as nothing here resets them.
    int Locked = 0, Replays = 0, Scored = 0, StandardsShown = 0, HallButtons = 0;
    QString Percent;
    QList<QPair<double, double>> Results;
    QStringList RepeatBars;
    // Runs when the start countdown shows a figure (a test hands in or leaves there).
    std::function<void(const QString&)> OnStartCount;

    void ShowStartCount(const QString& Text) override
    {
        // An empty text carries no figure. Skipping it keeps StartCounts to the figures alone and
        // keeps the hook from firing.
        if (Text.isEmpty())
            return;
        // Recorded before the hook runs, so a hand-in at figure 8 leaves three entries: 10, 9 and
        // 8.
        StartCounts << Text;
        if (OnStartCount)
            OnStartCount(Text);
    }
    void SetStartBlink(bool) override {}
    // The first word of each line is what the tests filter by. Renaming "prepare", "header" or
    // "layout" would leave their expected lists unmatched.
    void SetPageEnabled(bool On) override { *FScript << (On ? QStringLiteral("page on") : QStringLiteral("page off")); }
    void ShowStepButtons(bool Show) override { *FScript << QStringLiteral("buttons %1").arg(Show ? 1 : 0); }
    void ClearNotice() override {}
    void HideCountdown() override {}
    void PreparePage(const QString& Title) override { *FScript << QStringLiteral("prepare ") + Title; }
    void AddHeader(int Container, bool BeforeListen) override
    {
        *FScript << QStringLiteral("header %1%2").arg(Container).arg(BeforeListen ? " listen" : "");
    }
    void LayoutListenList(int Container) override { *FScript << QStringLiteral("layout %1 listen").arg(Container); }
    void LayoutItem(int Container, int PartType, int Item) override
    {
        *FScript << QStringLiteral("layout %1 %2 %3").arg(Container).arg(PartType).arg(Item);
    }
    void AddStandardFrame(int, int, int) override {}
    void ShowStandardFrames() override { ++StandardsShown; }
    void ScoreObjectiveWidgets() override
    {
        // Counted and also written to the script, so a test can check either how often or at which
        // point the widgets were scored.
        ++Scored;
        *FScript << QStringLiteral("score widgets");
    }
    void LockListenOptions() override { ++Locked; }
    void MarkListenQuestion(const TeduListenPart& Part, int SubPart, int Question, const TListenMark& Mark) override
    {
        // One line for each question, as in "g1 0 1 ×" for the second question of part g1. The
        // order of the lines is the order of marking.
        Marks << QStringLiteral("%1 %2 %3 %4").arg(Part.Getguid()).arg(SubPart).arg(Question).arg(Mark.Sign);
    }
    void ShowListenReplays() override { ++Replays; }
    void ShowListenPercent(const QString& Text) override { Percent = Text; }
    void ShowListenResult(double TrueScore, double Score) override { Results << qMakePair(TrueScore, Score); }
    void ShowRepeatBar(bool Show, bool ShowRepeat) override
    {
        // Two digits for the two flags. "11" means the bar is shown together with its repeat
        // button.
        RepeatBars << QStringLiteral("%1%2").arg(Show ? 1 : 0).arg(ShowRepeat ? 1 : 0);
    }
    void ShowHallButtons() override { ++HallButtons; }

private:
    std::shared_ptr<QStringList> FScript;
};

class ExamListenRun : public TRunnerTest
{
protected:
    ExamListenRun()
    {
        // The view has to exist before the run, which is built on a reference to it.
        Listen = std::make_unique<TListenTrace>(Script);
        Run = std::make_unique<TExamListenRun>(State, Ports, *Steps, Dispatch, *Listen);
        // A reply to 153 gets through unless bStop stands without bFinishExam. Both flags set
        // means a hand-in, whose result still counts; bStop alone means the student left, and the
        // reply is dropped.
        Dispatch.SetListenResultGate([this] { return !State.bStop || State.bFinishExam; });
        // The server answers 153 a moment later with Error154, unless told not to.
        Sent.OnText = [this](const QString& Text) {
            // The hook sees each text sent, so it first picks out request 153 by its code and
            // leaves the rest unanswered.
            const QJsonObject o = QJsonDocument::fromJson(Text.toUtf8()).object();
            if (o.value(QStringLiteral("apiCode")).toInt() != ExamApi::SubmitListenScore)
                return;
            // Called before the answer is put on the clock. What a test reads here is the state
            // while the reply is still awaited.
            if (OnSend)
                OnSend();
            // Whether a reply comes is settled at the moment of sending. The error code is read
            // 300 ms later, when the reply is built.
            if (Answer154)
                Clock->After(300, [this] {
                    Dispatch.GetMsg(QStringLiteral(R"({"apiCode":154,"errorCode":%1,"errorText":"no"})").arg(Error154));
                });
        };
        Exam = std::make_unique<TeduExam>();
        Exam->SetexamId(44102);
        Exam->SetexamType(QStringLiteral("S"));
        // This number goes out in request 153 and into the result file, and both are checked
        // against it.
        Exam->SethearPaperId(7702);
        Exam->SetisOral(-1);
        Exam->Settitle(QStringLiteral("听力测试"));
        // The state holds only the address, so Exam has to stay alive for as long as a run may
        // read it.
        State.SelectedExamPaper = Exam.get();
        State.SelectedExamType = etSListen;
    }
    // The run goes first, while the view, the dispatch and the state it refers to are still there.
    ~ExamListenRun() override { Run.reset(); }

    // The old paper: parts of 12.2 s and 30.0 s, worth 2 per question.
    void OldPaper()
    {
        // Three questions of 2 points each, 6 in all. The right options are 1 and 0 in the first
        // part and 2 in the second.
        AddPart(State.ListenParts, QStringLiteral("g1"), QStringLiteral("hear/p1.mp3"), 2, {{"A.", "B.*"}, {"A.*", "B."}});
        AddPart(State.ListenParts, QStringLiteral("g2"), QStringLiteral("hear/p2.mp3"), 2, {{"A.", "B.", "C.*"}});
        // The lengths are looked up by the bare file name, although the parts name their files
        // with a folder in front.
        Sound->Lengths.insert(QStringLiteral("p1.mp3"), 12.2);
        Sound->Lengths.insert(QStringLiteral("p2.mp3"), 30.0);
    }
    QStringList LsnFiles() const
    {
        QStringList out;
        for (const QString& f : FailFiles())
            if (f.endsWith(QLatin1String(".lsn")))
                out << f;
        return out;
    }
    void Press(qint64 Ms, bool TExamState::*Flag) { SetAt(Ms, Flag); }

    // The view is declared before the run, so members are destroyed in the order the run needs:
    // run first, view after it.
    std::unique_ptr<TListenTrace> Listen;
    std::unique_ptr<TExamListenRun> Run;
    // Read when a request goes out, or when its reply is built, so a test may set them at any time
    // before its run.
    bool Answer154 = true;
    int Error154 = 0;
    std::function<void()> OnSend;
};

} // namespace

TEST_F(ExamListenRun, OldPaperCountsDownPlaysScoresAndSends)
{
    OldPaper();
    // Two right answers of three, clicked while the audio plays: 4 of 6 points.
    Clock->At(15000, [this] {
        // The start countdown takes 10 s and the first audio 12.2 s, so 15 s lies inside the first
        // part. The third click goes to the second part, which has not played yet, and counts all
        // the same.
        Run->Picks().AnswerRadioClick(ExamListenTag::Answer(0, 0, 0, 1), State.ListenParts);
        Run->Picks().AnswerRadioClick(ExamListenTag::Answer(0, 0, 1, 1), State.ListenParts);
        Run->Picks().AnswerRadioClick(ExamListenTag::Answer(1, 0, 0, 2), State.ListenParts);
    });
    // 13 for 12.2 s, 30 for 30.0 s, and 60 on top.
    EXPECT_EQ(Run->OldAnswerSeconds(), 103);
    // The student waits for the answer time to pass.
    Run->OldListenExam();

    QStringList counts;
    // The figures go from 10 down to 1, and no 0 is shown.
    for (int n = 10; n >= 1; --n)
        counts << QString::number(n) + QStringLiteral("秒钟后开始考试");
    EXPECT_EQ(Listen->StartCounts, counts);
    EXPECT_EQ(ScriptOf({"wait"}), (QStringList{"wait p1.mp3", "wait p2.mp3"}));
    ASSERT_FALSE(View->Shown().isEmpty());
    // The first field of the entry is cut off, and the rest must be the full 103 s. The answer
    // countdown thus starts from the value computed above.
    EXPECT_EQ(View->Shown().first().section(QLatin1Char(' '), 1), QStringLiteral("show 103|答题时间... "));
    // 4 of 6 points is 66.67 percent and comes out as 66.5. The same figure is sent as "score",
    // while "trueScore" and "origiScore" hold the raw points 4 and 6.
    EXPECT_EQ(Listen->Percent, QStringLiteral("66.5分"));
    EXPECT_EQ(Listen->Locked, 1);

    ASSERT_EQ(Sent.Count(ExamApi::SubmitListenScore), 1);
    const QJsonObject sent = Sent.Json(ExamApi::SubmitListenScore).first();
    QStringList keys = sent.keys();
    keys.sort();
    // The whole list of keys is compared, so a field that is added or dropped shows up here.
    EXPECT_EQ(keys, (QStringList{"answerDetail", "apiCode", "examAnswerId", "examId", "examType", "hearPaperId",
                                 "origiScore", "score", "trueScore", "uid", "userId"}));
    EXPECT_EQ(sent.value("hearPaperId").toInteger(), 7702);
    EXPECT_EQ(sent.value("examId").toInteger(), 44102);
    EXPECT_EQ(sent.value("uid").toInteger(), Uid);
    EXPECT_EQ(sent.value("userId").toInteger(), Uid);
    EXPECT_EQ(sent.value("trueScore").toDouble(), 4);
    EXPECT_EQ(sent.value("origiScore").toDouble(), 6);
    EXPECT_EQ(sent.value("score").toDouble(), 66.5);
    // The details travel as JSON text inside a JSON field and have to be parsed a second time.
    const QJsonArray details =
        QJsonDocument::fromJson(sent.value("answerDetail").toString().toUtf8()).object().value("Details").toArray();
    ASSERT_EQ(details.size(), 2);
    // The first part has one right answer of two, at 2 points each.
    EXPECT_EQ(details[0].toObject().value("trueScore").toDouble(), 2);

    // Accepted: the file is gone, the page marked, the replays shown, the mock buttons back.
    EXPECT_TRUE(LsnFiles().isEmpty());
    // Every question gets its mark in paper order. The second one was answered with option 1 where
    // 0 is right.
    EXPECT_EQ(Listen->Marks, (QStringList{"g1 0 0 √", "g1 0 1 ×", "g2 0 0 √"}));
    EXPECT_EQ(Listen->Replays, 1);
    EXPECT_EQ(Listen->Results, (QList<QPair<double, double>>{{4, 66.5}}));
    EXPECT_EQ(Listen->RepeatBars.last(), QStringLiteral("11"));
    EXPECT_EQ(Listen->HallButtons, 1);
    // Both must be back at rest when the run returns, because replays start only from idle.
    EXPECT_EQ(State.WorkState, wsIdle);
    EXPECT_FALSE(State.isInTheExam);
}

TEST_F(ExamListenRun, OldPaperResultFileThroughRefusalAndLeaving)
{
    OldPaper();
    // Refused twice (a refusal leaves the wait running its 5 s), then "否": the file stays.
    Error154 = 8;
    // Two answers for two refusals: the first sends the result again, the second gives up.
    Msg->Answers = {mrYes, mrCancel};
    QString fileWhileWaiting;
    // Overwritten on each send, so it ends with the names seen on the second try. The names are
    // joined, so a second file would make the comparison below fail. That it is filled at all
    // shows the file is written before the request goes out.
    OnSend = [this, &fileWhileWaiting] { fileWhileWaiting = LsnFiles().join(','); };
    Run->OldListenExam();
    EXPECT_EQ(Sent.Count(ExamApi::SubmitListenScore), 2);
    EXPECT_EQ(Msg->Asked, (QStringList{TExamListenRun::RetryQuestion, TExamListenRun::RetryQuestion}));
    const QStringList kept = LsnFiles();
    ASSERT_EQ(kept.size(), 1); // the same file name on every try
    EXPECT_EQ(kept.first(), fileWhileWaiting);
    // The name begins with the user and the exam, which ties a kept file to its owner.
    EXPECT_TRUE(kept.first().startsWith(QStringLiteral("%1-44102_").arg(Uid)));
    TListenScoreRecord read;
    // The kept file must read back as a full record, or there would be nothing to send later.
    ASSERT_TRUE(ReadFile_Listen(Fail(kept.first()), &read));
    EXPECT_EQ(read.hearPaperId, 7702);
    // Marks appear only after an acceptance, so a refused result leaves the page unmarked.
    EXPECT_TRUE(Listen->Marks.isEmpty());
    EXPECT_EQ(State.WorkState, wsIdle);
}

TEST_F(ExamListenRun, LeavingWhileWaitingForTheReplyKeepsTheFileWithoutAQuestion)
{
    OldPaper();
    Answer154 = false;
    // One second into the wait bStop is set without bFinishExam, which means leaving and not
    // handing in.
    OnSend = [this] { Clock->After(1000, [this] { State.bStop = true; }); };
    Run->OldListenExam();
    // No second try and no question follow: leaving ends the wait, and the file stays as the
    // record of the result.
    EXPECT_EQ(Sent.Count(ExamApi::SubmitListenScore), 1);
    EXPECT_TRUE(Msg->Asked.isEmpty());
    EXPECT_EQ(LsnFiles().size(), 1);
    // A late acceptance changes nothing.
    Dispatch.GetMsg(QStringLiteral(R"({"apiCode":154,"errorCode":0})"));
    EXPECT_EQ(LsnFiles().size(), 1);
}

TEST_F(ExamListenRun, OldPaperHandInDuringCountdownScoresWithoutPlaying)
{
    OldPaper();
    Listen->OnStartCount = [this](const QString& Text) {
        // The figure stands at the start of the text, and "10" begins with 1, so this matches the
        // one figure 8.
        if (Text.startsWith(QLatin1String("8"))) {
            // Both flags together are a hand-in. The run then skips the audio but still goes on to
            // score and send.
            State.bStop = true;
            State.bFinishExam = true;
        }
    };
    Run->OldListenExam();
    EXPECT_TRUE(ScriptOf({"wait", "play"}).isEmpty());
    // 10, 9 and 8: the countdown stops at the figure where the hand-in came.
    EXPECT_EQ(Listen->StartCounts.size(), 3);
    ASSERT_EQ(Sent.Count(ExamApi::SubmitListenScore), 1);
    // Nothing was picked, so the result is 0 points, and it is sent nevertheless.
    EXPECT_EQ(Sent.Json(ExamApi::SubmitListenScore).first().value("trueScore").toDouble(), 0);

    // Leaving during the countdown: nothing plays, nothing is scored or sent.
    Sent.Clear();
    // The flags are cleared by hand so that the second run starts as a new exam. Left set, they
    // would look like a hand-in from the start.
    State.bStop = false;
    State.bFinishExam = false;
    // Set at the first figure and without bFinishExam, so this run is left and not handed in.
    Listen->OnStartCount = [this](const QString&) { State.bStop = true; };
    Script->clear();
    Run->OldListenExam();
    EXPECT_TRUE(ScriptOf({"wait", "play"}).isEmpty());
    EXPECT_EQ(Sent.Count(ExamApi::SubmitListenScore), 0);
}

TEST_F(ExamListenRun, ReplaysOnlyFromIdle)
{
    OldPaper();
    // Any state but idle has to refuse, and the three replay entries are checked one after the
    // other.
    State.WorkState = wsBusy;
    EXPECT_FALSE(Run->PartRePlay(0));
    EXPECT_FALSE(Run->SubPartRePlay(ExamListenTag::SubPart(0, 0)));
    EXPECT_FALSE(Run->PartRePlay_AllDisplay(QStringLiteral("a.mp3")));
    EXPECT_TRUE(ScriptOf({"wait"}).isEmpty());
    EXPECT_EQ(State.WorkState, wsBusy); // a busy run's state stays its own

    State.WorkState = wsIdle;
    TWorkState during = wsIdle;
    // The replay returns only when its audio has ended, so the state in between is caught by a
    // timer. 100 ms lies well inside the 30 s of the second part.
    Clock->After(100, [this, &during] { during = State.WorkState; });
    EXPECT_TRUE(Run->PartRePlay(1));
    EXPECT_EQ(during, wsPlaying);
    EXPECT_EQ(State.WorkState, wsIdle);
    // The index counts parts from 0, so 1 plays p2.mp3.
    EXPECT_EQ(ScriptOf({"wait"}), QStringList{"wait p2.mp3"});
    // Index 2 is one past the last part, and in the tag below sub-part 3 does not exist. Both
    // refuse without playing.
    EXPECT_FALSE(Run->PartRePlay(2));
    EXPECT_FALSE(Run->SubPartRePlay(QStringLiteral("0,3,")));
}

// ---- the one page --------------------------------------------------------------------------------

namespace {

// A container without instruction audio holding a listening part of 20.4 s (FinishTimes
// 0), then a matching item with a 5.1 s instruction and 40 s to answer.
void OnePagePaper(TeduExamPaper& Paper)
{
    TeduExamPart1s* c = Paper.GetExamPart1s().Add();
    c->Settitle(QStringLiteral("听力部分"));
    // The part's FinishTimes stays at 0, so its time comes from the length of its audio.
    AddPart(c->GeteduExamListen(), QStringLiteral("lp"), QStringLiteral("l.mp3"), 1, {{"A*", "B"}, {"A", "B*"}}, 0);
    TeduExamConnectionLine* m = AddItem(c->GeteduConnectionLine(), QStringLiteral("m"), 1);
    m->Setdescvoice(QStringLiteral("md.mp3"));
    m->Setvoice(QStringLiteral("mv.mp3"));
    // With 40 s given, the item's own audio of 9 s does not enter the total; only its instruction
    // is added.
    m->SetfinishTimes(40);
    Paper.SetTotalCountPart(2);
}

} // namespace

TEST_F(ExamListenRun, OnePageLaysOutCountsDownPlaysAndScores)
{
    State.ExamPaper = std::make_unique<TeduExamPaper>();
    OnePagePaper(*State.ExamPaper);
    State.ExamScore = std::make_unique<TeduExamScore>();
    // These lengths are what the answer time is worked out from. Playing takes its length from
    // "temp.mp3" below.
    EntryLengths = {{QStringLiteral("l.mp3"), 20.4}, {QStringLiteral("md.mp3"), 5.1}, {QStringLiteral("mv.mp3"), 9}};
    const TeduListenPart* part = State.ExamPaper->GetExamPart1s()[0]->GeteduExamListen()[0];
    // One right pick while the audio plays; "下一步" after the last audio.
    Clock->At(12000, [this] {
        // The tag names the first option of the first question, which is right. The second
        // question stays open and must be marked "×".
        Run->Picks().AnswerRadioClick_AllDisplay(QStringLiteral("0,0,0,0,"), QStringLiteral("lp"), *State.ExamPaper);
    });
    // Each of the three audios plays for 3 s. After the 10 s countdown they end at about 19 s, so
    // the click at 12 s falls into the first and the button at 40 s comes after the last.
    Sound->Lengths.insert(QStringLiteral("temp.mp3"), 3);
    Clock->At(40000, [this] { State.bNextStep = true; });
    Run->StartListenExam_AllDisplay();

    // 20.4 s counts as 21 and the 5.1 s instruction as 6, with 40 s for the matching item, 67 in
    // all. The countdown adds 60 and starts at 127.
    EXPECT_EQ(Run->TotalFinishTime(), 21 + 6 + 40);
    EXPECT_EQ(State.TotalCountTime, 127);
    // The listening header carries its flag, and the same container gets a second header without
    // it before the matching item.
    EXPECT_EQ(ScriptOf({"prepare", "header", "layout"}),
              (QStringList{"prepare 听力测试", "header 0 listen", "layout 0 listen", "header 0", "layout 0 10002 0"}));
    EXPECT_EQ(Listen->StartCounts.size(), 10);
    // The instruction plays before the item's own audio, and the container adds none as it has no
    // instruction.
    EXPECT_EQ(ScriptOf({"audio"}), (QStringList{"audio l.mp3", "audio md.mp3", "audio mv.mp3"}));
    EXPECT_EQ(Listen->Marks, (QStringList{"lp 0 0 √", "lp 0 1 ×"}));
    ASSERT_EQ(State.ExamScore->GetExamScoreListen_Select().Count(), 1);
    // One right answer of two questions at 1 point each.
    EXPECT_EQ(State.ExamScore->GetPartListenSelectTrueTotalScore(), 1);
    EXPECT_EQ(State.ExamScore->GetPartListenSelectOrigiTotalScore(), 2);
    EXPECT_EQ(Listen->Scored, 1);
    EXPECT_EQ(Listen->StandardsShown, 1);
    EXPECT_EQ(Run->Picks().Picked(*part, 0, 0), 0);
}

TEST_F(ExamListenRun, OnePageEndsByItselfWhenTheCountdownRunsOutBeforeTheLastAudio)
{
    // Two listening parts with 1 s to answer each but 100 s of audio: the countdown of
    // 2 + 60 s runs out in the first part, which stops; the second still plays; then the
    // answering ends without a button.
    State.ExamPaper = std::make_unique<TeduExamPaper>();
    TeduExamPart1s* c = State.ExamPaper->GetExamPart1s().Add();
    // A time above 0 replaces the length of the audio, so each part counts 1 s however long it
    // plays: 1 + 1 + 60 = 62.
    AddPart(c->GeteduExamListen(), QStringLiteral("a"), QStringLiteral("a.mp3"), 1, {{"A*"}}, 0)->SetFinishTimes(1);
    AddPart(c->GeteduExamListen(), QStringLiteral("b"), QStringLiteral("b.mp3"), 1, {{"A*"}}, 1)->SetFinishTimes(1);
    State.ExamPaper->SetTotalCountPart(2);
    State.ExamScore = std::make_unique<TeduExamScore>();
    Sound->Lengths.insert(QStringLiteral("temp.mp3"), 100);
    // The run's length is taken as a difference, so it does not depend on where the fake clock
    // stood before.
    const qint64 start = Clock->Elapsed();
    Run->StartListenExam_AllDisplay();
    EXPECT_EQ(State.TotalCountTime, 62);
    EXPECT_EQ(ScriptOf({"audio"}), (QStringList{"audio a.mp3", "audio b.mp3"}));
    // 10 s start countdown, 62 s into the first part, 100 s of the second.
    EXPECT_EQ(Clock->Elapsed() - start, 10000 + 63000 + 100000);
    // The part that was cut short is marked like the other one.
    EXPECT_EQ(Listen->Marks.size(), 2);
}

TEST_F(ExamListenRun, OnePageHandInDuringStartCountdownScoresWithoutPlaying)
{
    State.ExamPaper = std::make_unique<TeduExamPaper>();
    OnePagePaper(*State.ExamPaper);
    State.ExamScore = std::make_unique<TeduExamScore>();
    Listen->OnStartCount = [this](const QString& Text) {
        // The hand-in comes at the second figure, before any audio has started.
        if (Text.startsWith(QLatin1String("9"))) {
            State.bStop = true;
            State.bFinishExam = true;
        }
    };
    Run->StartListenExam_AllDisplay();
    EXPECT_TRUE(ScriptOf({"audio", "wait", "play"}).isEmpty());
    // Open questions are marked wrong, and the record below exists even without a single pick.
    EXPECT_EQ(Listen->Marks, (QStringList{"lp 0 0 ×", "lp 0 1 ×"}));
    EXPECT_EQ(Listen->Scored, 1);
    EXPECT_EQ(State.ExamScore->GetExamScoreListen_Select().Count(), 1);

    // Leaving during it: nothing plays and nothing is scored.
    State.bFinishExam = false;
    State.bStop = false;
    // A new record and an empty list of marks, so that what the first run left cannot hide a
    // second scoring.
    State.ExamScore = std::make_unique<TeduExamScore>();
    Listen->Marks.clear();
    Listen->OnStartCount = [this](const QString&) { State.bStop = true; };
    Run->StartListenExam_AllDisplay();
    // The script still holds the first run's lines, but that run played nothing either, so the
    // filter covers both.
    EXPECT_TRUE(ScriptOf({"audio"}).isEmpty());
    EXPECT_TRUE(Listen->Marks.isEmpty());
    EXPECT_EQ(State.ExamScore->GetExamScoreListen_Select().Count(), 0);
}

// ---- the page on the frame ------------------------------------------------------------------------

namespace {

void WritePng(const QString& File, const QColor& Colour, const QString& Text)
{
    // A simple drawn picture stands in for an option's image, so the test needs no file from
    // outside.
    QImage image(QSize(200, 200), QImage::Format_ARGB32);
    image.fill(QColor(0xFA, 0xF6, 0xEE));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(40, 30, 120, 140));
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, Text);
    // The painter is ended before the image is saved, so all drawing is in it.
    p.end();
    // The folder may not exist yet, and save does not create it.
    QDir().mkpath(QFileInfo(File).absolutePath());
    image.save(File, "PNG");
}

QRadioButton* Radio(TExamFrame& Frame, int Part, int Question, int Option, int SubPart = 0)
{
    // Every index goes through at(), so a wrong one is caught there and does not read past the
    // end. The sub-part comes last with 0 as default, since these papers have one in each part.
    const TDisplayListen& shown = Frame.DisplayListen();
    return shown.at(size_t(Part)).SubParts.at(size_t(SubPart)).Questions.at(size_t(Question)).Answers.at(size_t(Option)).Radio;
}

const TDisplayListenQuestion& Shown(TExamFrame& Frame, int Part, int Question, int SubPart = 0)
{
    // The entry belongs to the frame. Callers use it at once and fetch it again after the page has
    // changed.
    return Frame.DisplayListen().at(size_t(Part)).SubParts.at(size_t(SubPart)).Questions.at(size_t(Question));
}

} // namespace

TEST(ExamListenOnTheFrame, OldPaperPageAnswersMarksAndSends)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame();
    TExamState& state = frame->State();
    TeduListenPart* first = AddPart(state.ListenParts, QStringLiteral("g1"), QStringLiteral("hear/p1.mp3"), 2,
                                    {{"A.", "B.*", "C."}, {"A.*", "B."}});
    // A sub-part with its own audio gets its own replay button, which is looked for after the
    // marking.
    first->GetSubParts()[0]->Setvoice(QStringLiteral("hear/s1.mp3"));
    TeduListenPart* second = AddPart(state.ListenParts, QStringLiteral("g2"), QStringLiteral("hear/p2.mp3"), 2,
                                     {{"A", "B", "C*"}}, 1);
    second->SetserialNo(QStringLiteral("二、"));
    // One option with its picture in tmp/ (where the old format keeps them), one without.
    WritePng(kit.Path(QStringLiteral("tmp/cat.png")), QColor(0xE0, 0x8A, 0x2B), QStringLiteral("cat"));
    // The option names its picture under pic/, while the file lies in tmp/. Only the file name
    // ties the two together.
    second->GetSubParts()[0]->GetQuestions()[0]->GetAnswers()[0]->Setpicture(QStringLiteral("pic/cat.png"));
    TeduExam exam;
    exam.SetexamId(44102);
    exam.SetexamType(QStringLiteral("S"));
    exam.SethearPaperId(7702);
    exam.SetisOral(-1);
    exam.Settitle(QStringLiteral("八年级听力模拟"));
    state.SelectedExamPaper = &exam;
    state.SelectedExamType = etSListen;
    // The test enters at the listening page directly, so it switches the panels by hand. Widgets
    // on a hidden panel would fail the later checks for visibility.
    frame->findChild<QWidget*>(QStringLiteral("Panel_Home"))->hide();
    frame->findChild<QWidget*>(QStringLiteral("Panel_Exam"))->show();
    frame->SetExamingPanel(eipListen);
    // The page is built before the run starts, and the checks below read its tags while nothing is
    // running yet.
    frame->DisplayListenContent();

    // The tags the handlers and the marking read.
    ASSERT_EQ(frame->DisplayListen().size(), 2u);
    EXPECT_EQ(Radio(*frame, 0, 1, 0)->property("tag").toString(), QStringLiteral("0,0,1,0,"));
    EXPECT_EQ(Shown(*frame, 0, 0).Group->objectName(), QStringLiteral("0,0,0"));
    // The hint names the right option, here index 1 for "B.*". It is there before anything is
    // picked.
    EXPECT_EQ(Shown(*frame, 0, 0).Answer->property("hint").toString(), QStringLiteral("0,0,0,1,"));
    // The pictureless options of the pictured question keep a blank box: the rows align.
    EXPECT_EQ(DesignRect(Shown(*frame, 1, 0).Answers[1].Picture).size(), QSize(100, 100));
    EXPECT_FALSE(GetFillBitmap(Shown(*frame, 1, 0).Answers[0].Picture).isNull());

    // The reply comes from inside the send itself, with no delay, unlike in the fixture above.
    kit.Sent->OnText = [&frame](const QString& Text) {
        if (Text.contains(QStringLiteral("\"apiCode\":153")))
            frame->GetMsg(QStringLiteral(R"({"apiCode":154,"errorCode":0})"));
    };
    bool countShot = false;
    // The figure 10 stands from 0 s, 9 from 1 s and 8 from 2 s, so at 2.5 s the page shows 8. The
    // flag is checked after the run to prove that this callback was reached.
    kit.Clock->At(2500, [&] {
        EXPECT_EQ(frame->ListenStartDownCountText()->text(), QStringLiteral("8秒钟后开始考试"));
        countShot = SaveShot(frame.get(), QStringLiteral("exam_listen_old_countdown"));
    });
    kit.Clock->At(12500, [&] {
        // The first pick is right, the next two are wrong, so 2 of 6 points remain. At 12.5 s the
        // countdown is over and the answering has begun.
        Radio(*frame, 0, 0, 1)->click();
        Radio(*frame, 0, 1, 1)->click();
        Radio(*frame, 1, 0, 0)->click();
        EXPECT_EQ(Shown(*frame, 0, 0).Answer->text(), QStringLiteral("B"));
        // The answer label takes over the tag of the clicked radio.
        EXPECT_EQ(Shown(*frame, 0, 0).Answer->property("tag").toString(), QStringLiteral("0,0,0,1,"));
        EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_listen_old_answering")));
        // Handed in from inside the running exam: the call below returns once the scoring is done.
        frame->CornerButton_ExamNextStepClick();
    });
    frame->ListenRun().OldListenExam();
    EXPECT_TRUE(countShot);

    ASSERT_EQ(kit.Sent->Count(153), 1);
    EXPECT_EQ(kit.Sent->Json(153).first().value(QStringLiteral("trueScore")).toDouble(), 2);
    EXPECT_EQ(Shown(*frame, 0, 0).Sign->text(), QStringLiteral("√"));
    EXPECT_EQ(Shown(*frame, 0, 1).Sign->text(), QStringLiteral("×"));
    EXPECT_EQ(Shown(*frame, 1, 0).Sign->text(), QStringLiteral("×"));
    // The right option turns green, and the option picked wrongly turns red. Here A is right and B
    // was picked.
    EXPECT_EQ(TextColor(Shown(*frame, 0, 1).Answers[0].Radio), QColor(0, 128, 0));
    EXPECT_EQ(TextColor(Shown(*frame, 0, 1).Answers[1].Radio), QColor(255, 0, 0));
    EXPECT_TRUE(frame->DisplayListen()[0].Replay->isVisible());
    EXPECT_TRUE(frame->DisplayListen()[0].SubParts[0].Replay->isVisible());
    EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_listen_old_result")));
    // Locked: a click changes nothing.
    Radio(*frame, 1, 0, 2)->click();
    // One click goes through the button's own method and one through a mouse event, so both ways
    // in have to be locked. The pick stays at 0.
    QTest::mouseClick(Radio(*frame, 1, 0, 2), Qt::LeftButton);
    EXPECT_EQ(frame->ListenRun().Picks().Picked(*second, 0, 0), 0);
    frame->CornerButton_ListenResultBackCloseClick();
    EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_listen_old_marked")));
    // A replay plays its part's file from tmp/.
    kit.Sound->Calls.clear();
    frame->DisplayListen()[1].Replay->click();
    EXPECT_TRUE(kit.Sound->Calls.contains(QStringLiteral("PlaySound ") + kit.Path(QStringLiteral("tmp/p2.mp3"))));
    // The exam is a local declared after the frame and is destroyed before it. The pointer is
    // cleared so that the frame does not end with a dangling one.
    state.SelectedExamPaper = nullptr;
}

TEST(ExamListenOnTheFrame, OnePageLaysOutEveryItemAndMarksThem)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame();
    TExamState& state = frame->State();
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(RichPaperReply());
    ASSERT_TRUE(decoded.Paper) << decoded.Error.toStdString();
    // The paper moves into the state, and decoded.Paper is empty afterwards.
    state.ExamPaper = std::move(decoded.Paper);
    state.ExamPaper->SetpaperFile(QString());
    // The test supplies the score record here, because it starts the page directly and not through
    // the runner.
    state.ExamScore = std::make_unique<TeduExamScore>();
    TeduExam exam;
    exam.SetexamId(44103);
    exam.SetexamType(QStringLiteral("S"));
    exam.Settitle(QStringLiteral("八年级听力模拟（一页）"));
    state.SelectedExamPaper = &exam;
    state.SelectedExamType = etSListen;
    frame->findChild<QWidget*>(QStringLiteral("Panel_Home"))->hide();
    frame->findChild<QWidget*>(QStringLiteral("Panel_Exam"))->show();

    kit.Clock->At(3500, [&] { EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_listen_onepage_countdown"))); });
    // Half a second after the 10 s countdown.
    kit.Clock->At(10500, [&] {
        // A failed ASSERT leaves only this callback, and the run itself goes on.
        ASSERT_EQ(frame->DisplayListen().size(), 1u);
        Radio(*frame, 0, 0, 0)->click();
        Radio(*frame, 0, 1, 1)->click();
        EXPECT_EQ(Shown(*frame, 0, 1).Answer->text(), QStringLiteral("B"));
        EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_listen_onepage_answering")));
        // The hall's buttons take a mouse's clicks at their place: the page lies under them.
        for (const char* name : {"CornerButton_ExamEnd", "CornerButton_ExamNextPart", "CornerButton_ExamNextStep"}) {
            auto* button = frame->findChild<QWidget*>(QLatin1String(name));
            ASSERT_TRUE(button && button->isVisible()) << name;
            // childAt gives the topmost widget at a point. If the page covered a button, the
            // page's widget would come back in place of the button.
            EXPECT_EQ(frame->childAt(frame->mapFromGlobal(button->mapToGlobal(button->rect().center()))), button) << name;
        }
    });
    kit.Clock->At(60000, [&] { frame->CornerButton_ExamNextStepClick(); });
    frame->StartListenExam_AllDisplay();

    EXPECT_EQ(Shown(*frame, 0, 0).Sign->text(), QStringLiteral("√"));
    EXPECT_EQ(Shown(*frame, 0, 1).Sign->text(), QStringLiteral("×"));
    EXPECT_EQ(state.ExamScore->GetExamScoreListen_Select().Count(), 1);
    EXPECT_EQ(state.ExamScore->GetExamScore_ConnectionLines().size(), 1);
    EXPECT_EQ(state.ExamScore->GetExamScore_Sorts().size(), 1);
    EXPECT_EQ(state.ExamScore->GetExamScore_FillBlanks().size(), 2);
    EXPECT_EQ(state.ExamScore->GetExamScore_Part6s().Count(), 1);
    EXPECT_TRUE(state.ExamScore->GetExamScore_ReadUnderstand().isEmpty()); // reading has no place here
    for (const QJsonObject& r : state.ExamScore->GetExamScore_ConnectionLines())
        EXPECT_EQ(r.value(QStringLiteral("Level2guid")).toString(), QStringLiteral("m1"));
    // Correct answers shown for every item but the listening one.
    int shownFrames = 0, hiddenFrames = 0;
    for (QWidget* w : frame->findChildren<QWidget*>(QStringLiteral("StandardDisplay")))
        (w->isVisible() ? shownFrames : hiddenFrames)++;
    EXPECT_EQ(shownFrames, 5);
    EXPECT_EQ(hiddenFrames, 1);
    for (TFrameMyConnectionLine* w : frame->ObjectiveWidgets(TExamFrame::pwConnectionLines))
        EXPECT_TRUE(w->CornerButton_Replay->isVisible());
    EXPECT_TRUE(frame->DisplayListen()[0].Replay->isVisible());
    EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_listen_onepage_marked")));
    auto* box = frame->findChild<QScrollArea*>(QStringLiteral("VertScrollBox_Listen"));
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
    EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_listen_onepage_marked_middle")));
    state.SelectedExamPaper = nullptr;
}

TEST(ExamListenOnTheFrame, ItemPagesRunInTheDriverAndLandInTheScoreRecord)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame();
    TExamState& state = frame->State();
    // The listening container carries its parts as JSON text inside "content", hence the escaped
    // quotes, while the other two items are plain objects. The isRight values come in several
    // spellings, and one is empty.
    const QString paper = QStringLiteral(
        R"({"apiCode":2080,"errorCode":0,"items":[{"examPaperId":33002,"title":"听力与笔试","paperFile":"","md5Code":"","totalScore":10,"content":[
{"partType":0,"title":"一、听力选择","guid":"g-listen","description":"听对话，选择正确的答案。","content":"[{\"partType\":10001,\"guid\":\"l1\",\"serialNo\":\"1.\",\"content\":\"听对话\",\"eachScore\":1,\"finishTimes\":20,\"voice\":\"l1.mp3\",\"subparts\":[{\"serialNo\":\"\",\"content\":\"\",\"questions\":[{\"serialNo\":\"1\",\"orderNo\":1,\"content\":\"Where is Tom?\",\"answers\":[{\"serialNo\":\"A.\",\"content\":\"At home\",\"isRight\":\"true\"},{\"serialNo\":\"B.\",\"content\":\"At school\",\"isRight\":\"false\"}]},{\"serialNo\":\"2\",\"orderNo\":2,\"content\":\"When?\",\"answers\":[{\"serialNo\":\"A.\",\"content\":\"Now\",\"isRight\":\"false\"},{\"serialNo\":\"B.\",\"content\":\"Later\",\"isRight\":\"true\"}]}]}]}]"},
{"partType":10002,"guid":"m1","title":"二、连线","eachorigiscore":1,"origiscore":3,"finishTimes":5,
  "origiitem":[{"orderId":"1","oid":"11","content":"cat"},{"orderId":"A","oid":"21","content":"猫"},{"orderId":"2","oid":"12","content":"dog"},
               {"orderId":"B","oid":"22","content":"狗"},{"orderId":"3","oid":"13","content":"pig"},{"orderId":"C","oid":"23","content":"猪"}],
  "rightAnswer":[{"start":"11","end":"21"},{"start":"12","end":"22"},{"start":"13","end":"23"}]},
{"partType":20001,"guid":"r1","title":"三、阅读理解","eachorigiscore":2,"origiscore":4,"isMulti":0,"finishTimes":4,"content":"Tom & Amy are friends.","questions":[
   {"content":"Who?","oid":1,"orderId":"1.","answers":[{"content":"Tom","isRight":"TRUE","orderId":""},{"content":"Amy","isRight":"False","orderId":""}]},
   {"content":"Friends?","oid":2,"orderId":"2.","answers":[{"content":"Yes","isRight":"true","orderId":"A."},{"content":"No","isRight":"","orderId":"B."}]}]}
]}]})");
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(paper);
    ASSERT_TRUE(decoded.Paper) << decoded.Error.toStdString();
    state.ExamPaper = std::move(decoded.Paper);
    TeduExam exam;
    exam.SetexamId(44104);
    exam.SetexamType(QStringLiteral("S"));
    exam.Settitle(QStringLiteral("听力与笔试模拟"));
    exam.SetexamPapers(QStringLiteral(R"({"examId":44104,"examType":"S","examPapers":[{"paperId":33002}]})"));
    state.SelectedExamPaper = &exam;
    // This type takes the paper through the runner item by item, not onto the one page as
    // etSListen does above.
    state.SelectedExamType = etSSpokenListen;
    kit.Sent->OnText = [&frame](const QString& Text) {
        // The whole record goes out as request 85, and the runner gets its 86 at once.
        if (Text.contains(QStringLiteral("\"apiCode\":85")))
            frame->GetMsg(QStringLiteral(R"({"apiCode":86,"errorCode":0})"));
    };
    frame->findChild<QWidget*>(QStringLiteral("Panel_Home"))->hide();
    frame->findChild<QWidget*>(QStringLiteral("Panel_Exam"))->show();

    // The listening page is answered while its audio plays; the other pages are shot.
    bool listened = false;
    QStringList shots;
    // The moment a page appears is not fixed here, so a probe looks every 500 ms up to 39.5 s. The
    // probes refer to locals of this test and all fire while the runner is still working.
    for (int ms = 500; ms < 40000; ms += 500)
        kit.Clock->At(ms, [&] {
            // Other panels, and the score panel at the end, are not of interest to the probes.
            if (frame->ExamPanel() == epScore || frame->ExamingPanel() != eipListen)
                return;
            if (!listened && !frame->DisplayListen().empty()) {
                // Set before the clicks, so later probes leave the answers alone.
                listened = true;
                // A is right for the first question and wrong for the second, which gives the 1
                // point checked below.
                Radio(*frame, 0, 0, 0)->click();
                Radio(*frame, 0, 1, 0)->click();
                EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_listen_item_listening")));
                return;
            }
            for (const auto& [kind, name] :
                 {std::pair<TExamFrame::TPageWidgets, QString>{TExamFrame::pwConnectionLines, QStringLiteral("matching")},
                  {TExamFrame::pwFrameReadUnderstand, QStringLiteral("reading")}}) {
                const QString shot = QStringLiteral("exam_listen_item_") + name;
                // A page stays up over several probes. The list lets each one be shot once, and
                // its order is the order in which the pages appeared.
                if (!frame->PageWidgets(kind).empty() && !shots.contains(shot)) {
                    shots << shot;
                    EXPECT_TRUE(SaveShot(frame.get(), shot));
                }
            }
        });
    // Returns only after the whole exam has run on the fake clock.
    frame->Runner().TimerStartSpokenExamTimer();

    EXPECT_TRUE(listened);
    EXPECT_EQ(shots, (QStringList{"exam_listen_item_matching", "exam_listen_item_reading"}));
    // The record was not made by this test; the runner has created it by now.
    TeduExamScore& score = *state.ExamScore;
    ASSERT_EQ(score.GetExamScoreListen_Select().Count(), 1);
    const TeduExamScoreListen_Select* listen = score.GetExamScoreListen_Select()[0];
    // The title is that of the container and not of the listening part inside it.
    EXPECT_EQ(listen->Gettitle(), QStringLiteral("一、听力选择"));
    EXPECT_EQ(listen->GettrueScore(), 1);
    EXPECT_TRUE(listen->GetanswerDetail().contains(QStringLiteral("\"userAnswer\":\"A\"")));
    ASSERT_EQ(score.GetExamScore_ConnectionLines().size(), 1);
    EXPECT_EQ(score.GetExamScore_ConnectionLines()[0].value(QStringLiteral("Level2guid")).toString(), QStringLiteral("m1"));
    // Positions count from 0: listening is 0, matching 1 and reading 2.
    EXPECT_EQ(score.GetExamScore_ConnectionLines()[0].value(QStringLiteral("RunSequence")).toInt(), 1);
    ASSERT_EQ(score.GetExamScore_ReadUnderstand().size(), 1);
    EXPECT_EQ(score.GetExamScore_ReadUnderstand()[0].value(QStringLiteral("Level2Title")).toString(), QStringLiteral("三、阅读理解"));
    ASSERT_EQ(kit.Sent->Count(85), 1);
    // The content is a JSON text in the request. Looking for the three guids shows that each kind
    // of item has reached the one message.
    const QString content = kit.Sent->Json(85).first().value(QStringLiteral("content")).toString();
    for (const char* guid : {"l1", "m1", "r1"})
        EXPECT_TRUE(content.contains(QLatin1String(guid))) << guid;
    EXPECT_EQ(state.WorkState, wsIdle);
    // As above, the local exam goes before the frame does.
    state.SelectedExamPaper = nullptr;
}
