// The listen-and-write item (part type 5): the sentence's pieces and their cutting, the
// play numbers, the page's geometry as tables; the typed blanks and answer boxes on the
// frame offscreen (mirroring both ways without a loop, a question without content); the
// runner's steps on the fake clock (plays of both stages numbered on, counts of 0, the
// part control during the first stage, a hand-in during the retelling); and a run on
// the frame whose two stages and result rows are rendered to build/artefacts/screens.

#include "ExamRetellLayout.h"
#include "ExamRunnerFakes.h"
#include "ExamScoreViewUnit.h"
#include "ExamStyle.h"
#include "ExamTestKit.h"
#include "ExamUnit.h"
#include "MyBlankFill.h"
#include "MyEdit.h"
#include "ProgramSettings.h"
#include "SevenZip.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

QString PaperReply(const QString& Content, double Total = 16)
{
    // Content and the empty paperFile go in with one call of arg, in one pass, so percent signs in
    // Content are left alone. paperFile stays empty until a test replaces it in the finished text.
    return QStringLiteral(R"({"apiCode":2080,"errorCode":0,"items":[{"examPaperId":37001,"title":"t","paperFile":"%3",)"
                          R"("md5Code":"","totalScore":%1,"content":[%2]}]})")
        .arg(Total)
        .arg(Content, QString());
}

// A retelling item of three questions: the second one's answer has two alternatives.
QString Retell(const QString& Guid, int FirstCount, int SecondCount, const QString& Extra = QString())
{
    // Three questions of 2 points and 10 for the retelling make the item's 16. The runner tests
    // see the four times as counts: browsing 2, answering 3, preparing 2, recording 3. Extra lands
    // right after the rightAnswer value, so it is either empty or starts with a comma, as the
    // picture entry of the frame test does.
    return QStringLiteral(
               R"({"partType":5,"guid":"%1","title":"retell %1","description":"Listen.","firstdesc":"Write.","seconddesc":"Retell.",)"
               R"("prompt":"Tom's weekend","voice":"r5.mp3","descvoice":"d5.mp3","firstNirraVoice":"n1.mp3","secondNirraVoice":"n2.mp3",)"
               R"("firstCount":%2,"secondCount":%3,"readTimes":2,"finishTimes":3,"secondReadyTimes":2,"repostTimes":3,)"
               R"("origiscore":16,"eachorigiscore":2,"repostscore":10,"standard":"Tom plays football on Sunday.",)"
               R"("rightAnswer":"Tom|He^^^plays|likes^^^football^^^"%4,)"
               R"("questions":[{"content":"Tom plays ___ .","oid":1,"orderId":"1","answers":[{"content":"football","isRight":"True"}]},)"
               R"({"content":"He plays on ___ .","oid":2,"orderId":"2","answers":[{"content":"Saturday|Sunday","isRight":"True"}]},)"
               R"({"content":"He goes with his ___ .","oid":3,"orderId":"3","answers":[{"content":"father","isRight":"True"}]}]})")
        .arg(Guid)
        .arg(FirstCount)
        .arg(SecondCount)
        .arg(Extra);
}

const QString Lines83 = QStringLiteral(R"({"lines":[{"score":83}]})");

// The brackets show which pieces are blanks; without them a blank of three underscores could not
// be told from plain text of the same characters.
QStringList Texts(const QList<TBlankPiece>& Pieces)
{
    QStringList out;
    for (const TBlankPiece& p : Pieces)
        out << (p.Blank ? QStringLiteral("[") + p.Text + QStringLiteral("]") : p.Text);
    return out;
}

} // namespace

// ---- the pure parts -------------------------------------------------------------------------------

TEST(ExamRetellText, PiecesKeepEveryCharacterAndCutBlanks)
{
    struct TCase
    {
        QString Content;
        QStringList Pieces; // a blank in brackets
    };
    // The cases fix the cutting: letters stay together with an apostrophe or hyphen between them,
    // while a space, digit, sign or Chinese character is a piece of its own. Three or more
    // underscores make one blank, also inside a word; two are plain signs, one piece each.
    const TCase cases[] = {
        {QStringLiteral("I like ___ apples."),
         {"I", " ", "like", " ", "[___]", " ", "apples", "."}},
        {QStringLiteral("foot___ball"), {"foot", "[___]", "ball"}},
        {QStringLiteral("He ____ on ___."), {"He", " ", "[____]", " ", "on", " ", "[___]", "."}},
        {QStringLiteral("It's a well-known 12."),
         {"It's", " ", "a", " ", "well-known", " ", "1", "2", "."}},
        {QStringLiteral("我喜欢___。"), {"我", "喜", "欢", "[___]", "。"}},
        {QStringLiteral("__ is no blank"), {"_", "_", " ", "is", " ", "no", " ", "blank"}},
        // A word of twenty "a" is a word, never a blank.
        {QStringLiteral("aaaaaaaaaaaaaaaaaaaa ___"), {"aaaaaaaaaaaaaaaaaaaa", " ", "[___]"}},
        {QString(), {}},
    };
    for (const TCase& c : cases) {
        const QList<TBlankPiece> pieces = TBlankFill::Pieces(c.Content);
        EXPECT_EQ(Texts(pieces), c.Pieces) << c.Content.toStdString();
        QString joined;
        for (const TBlankPiece& p : pieces)
            joined += p.Text;
        EXPECT_EQ(joined, c.Content) << c.Content.toStdString();
    }
    EXPECT_EQ(TBlankFill::SplitString(QStringLiteral("don't-stop 2 go!")),
              (QStringList{"don't-stop", " ", "2", " ", "go", "!"}));
}

TEST(ExamRetellText, PlayNumbersInChineseUpToNine)
{
    const QStringList digits = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(TExamRunner::NumToChinese(n), digits[n]) << n;
    EXPECT_EQ(TExamRunner::NumToChinese(10), QStringLiteral("10"));
    EXPECT_EQ(TExamRunner::NumToChinese(12), QStringLiteral("12"));
    EXPECT_EQ(TExamRunner::FirstPlayNotice(1), QStringLiteral("第一遍播放..."));
    EXPECT_EQ(TExamRunner::SecondPlayNotice(3), QStringLiteral("听后转述：请听第三遍录音..."));
}

TEST(ExamRetellLayout, AnswerGrid)
{
    // Boxes per row for two widths.
    EXPECT_EQ(Part5Layout::BoxesPerRow(784, 190), 3);
    // Boxes of 190 stand 200 apart. On 784 three end at 590 and a fourth would end at 790, past
    // the edge; on 400 two end at 390 and a third does not fit.
    EXPECT_EQ(Part5Layout::BoxesPerRow(400, 190), 2);
    EXPECT_EQ(Part5Layout::BoxesPerRow(100, 190), 1) << "a narrow line still holds a box";
    struct TCase
    {
        const char* Name;
        // -1 stands for no picture.
        int PictureBottom;
        int Top;
    };
    // The last line at 40..68: the grid 50 below its top; a picture below it pushes the grid down.
    const TCase cases[] = {{"without a picture", -1, 90}, {"below a picture", 300, 305}, {"a picture above the line", 20, 90}};
    for (const TCase& c : cases) {
        // The expected tops fit the largest of three values: the line's top + 50, its bottom + 10
        // and the picture's bottom + 5. For a picture ending at 300 these are 90, 78 and 305; one
        // ending at 20 gives 25 and changes nothing.
        const int top = Part5Layout::GridTop(40, 68, c.PictureBottom);
        EXPECT_EQ(top, c.Top) << c.Name;
        // Box 4 of three a row: second row, second column.
        EXPECT_EQ(Part5Layout::BoxRect(4, 3, 190, 30, top), QRect(200, top + 30, 190, 30)) << c.Name;
        EXPECT_EQ(Part5Layout::BoxRect(2, 3, 190, 30, top), QRect(400, top, 190, 30)) << c.Name;
    }
    // A line that wrapped to three rows: the grid stays below its bottom.
    EXPECT_EQ(Part5Layout::GridTop(40, 130, -1), 140);
    // Pictures: at most 600 wide, centred only under a question with content.
    EXPECT_EQ(Part5Layout::PictureRect({300, 200}, 880, 10, true), QRect(290, 10, 300, 200));
    EXPECT_EQ(Part5Layout::PictureRect({300, 200}, 880, 10, false), QRect(0, 10, 300, 200));
    // Twice too wide, so both sides are halved to keep the proportions, and (880 - 600) / 2 = 140
    // centres it. The small picture above keeps its size and is centred at (880 - 300) / 2 = 290.
    EXPECT_EQ(Part5Layout::PictureRect({1200, 400}, 880, 10, true), QRect(140, 10, 600, 200));
}

TEST(ExamRetellLayout, FirstAnswerRowOfTheSecondStage)
{
    struct TCase
    {
        const char* Name;
        Part5Layout::TPreviewBottoms Preview;
        bool FirstVisible;
        int Top;
    };
    // The bottoms are those of the prompt picture, the prompt and the description, with -1 for one
    // that is not there; the first one present decides. A hidden first row changes the result when
    // the description alone is left: the top is then 0 instead of 60, while below a prompt it
    // stays 120.
    const TCase cases[] = {
        {"below the prompt picture", {300, 120, 60}, true, 300},
        {"below the prompt", {-1, 120, 60}, false, 120},
        {"no description", {-1, -1, -1}, true, 0},
        {"below the description", {-1, -1, 60}, true, 60},
        {"a hidden first row at the top", {-1, -1, 60}, false, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Part5Layout::FirstRowTop(c.Preview, c.FirstVisible), c.Top) << c.Name;
}

// ---- the widgets offscreen ---------------------------------------------------------------------

TEST(ExamRetellWidgets, BlankLineFlowsAndHoldsItsBlanks)
{
    // Declared before the line, its child: locals die in reverse order, so the line is gone before
    // its parent would delete it.
    QWidget page;
    page.resize(900, 600);
    TBlankFill line(&page);
    SetDesignRect(&line, {0, 0, 784, 1});
    line.SetFontSize(18);
    int reports = 0;
    QString reported;
    // Counts the reports and keeps the last text, which lets the test tell typing from a text set
    // by the program.
    line.SetOnEditChangetracking([&](TBlankFill*, QLineEdit*, const QString& Text) {
        ++reports;
        reported = Text;
    });
    line.SetContent(QStringLiteral("1. I like ___ and ___."));
    ASSERT_EQ(line.BlankCount(), 2);
    const int oneRow = DesignRect(&line).height();
    EXPECT_GT(oneRow, 15);
    EXPECT_EQ(line.GetBlankConten(), (QStringList{QString(), QString()}));

    // Written from outside: every blank shows the text, nothing is reported.
    line.SetBlankContent({QStringLiteral("red apples")});
    EXPECT_EQ(line.GetBlankConten(), (QStringList{QStringLiteral("red apples"), QStringLiteral("red apples")}));
    EXPECT_EQ(reports, 0);
    // Typed: reported with the text.
    line.BlankEdit(1)->clear();
    QTest::keyClicks(line.BlankEdit(1), QStringLiteral("tea"));
    // One report for each of the three keys; clear() just before is a change by the program and
    // adds none.
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(reported, QStringLiteral("tea"));
    // Read-only: typing changes nothing.
    line.SetAllowEdit(false);
    QTest::keyClicks(line.BlankEdit(1), QStringLiteral("x"));
    EXPECT_EQ(line.BlankEdit(1)->text(), QStringLiteral("tea"));
    EXPECT_EQ(reports, 3);

    // A long sentence wraps inside the width; every piece stays in it.
    line.SetContent(QStringLiteral("On Sunday morning Tom and his father go to the park near their home and play ___ "
                                   "with some friends until it is time for lunch."));
    EXPECT_GT(DesignRect(&line).height(), oneRow + 10);
    for (QLabel* piece : line.TextArray())
        EXPECT_LE(DesignRect(piece).right(), 784) << piece->text().toStdString();
    EXPECT_EQ(line.BlankCount(), 1);
    // No pieces at all: one empty text.
    line.SetContent(QString());
    EXPECT_EQ(line.GetBlankConten(), QStringList{QString()});
}

namespace {

// A frame with a retelling paper whose second question has no content.
struct TRetellFrame
{
    // Must stand before Frame: members are initialised in the order declared, and Frame is made
    // from Kit. On destruction the order turns round, so the frame goes first, while its kit still
    // exists.
    TExamFrameKit Kit;
    std::unique_ptr<TExamFrame> Frame = Kit.MakeFrame(false);

    // Brings a frame into the answering state by hand, without the runner: the paper is decoded
    // and handed over, the exam panel put in front. The panel has to be shown because isVisible()
    // in Qt is true only if the widget's ancestors are visible too.
    explicit TRetellFrame(const QString& Reply)
    {
        TSpokenPaperResult decoded = DecodeSpokenExamPaper(Reply);
        EXPECT_TRUE(decoded.Paper) << decoded.Error.toStdString();
        Frame->State().ExamPaper = std::move(decoded.Paper);
        Frame->findChild<QWidget*>(QStringLiteral("Panel_Home"))->hide();
        Frame->findChild<QWidget*>(QStringLiteral("Panel_Exam"))->show();
        Frame->SetExamingPanel(eipPart5);
    }
};

} // namespace

TEST(ExamRetellWidgets, BoxAndBlankMirrorEachOtherWithoutALoop)
{
    QString paper = Retell(QStringLiteral("m1"), 1, 1);
    // Takes the content of question 2 away but leaves its answer, so that it has a box to type in
    // and no sentence to show.
    paper.replace(QStringLiteral("He plays on ___ ."), QString());
    TRetellFrame f(PaperReply(paper));
    TExamFrame& frame = *f.Frame;
    frame.PartPreview(QStringLiteral("Listen."), QStringLiteral("Tom's weekend"), QString());
    frame.SetPart5QuestionPosition();
    frame.ShowPart5Questions(0, 0);
    const auto lines = frame.Part5QuestionResults();
    const auto boxes = frame.Part5QuestionEdit();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(boxes.size(), 3u);
    // A question without content: its line hidden and marked, its box there.
    EXPECT_TRUE(lines[0]->isVisible());
    EXPECT_FALSE(lines[1]->isVisible());
    EXPECT_EQ(lines[1]->HintText(), QStringLiteral("0"));
    EXPECT_TRUE(boxes[1]->isVisible());
    EXPECT_EQ(boxes[2]->Label1->text(), QStringLiteral("3"));
    // The boxes lie below the last line, three a row.
    EXPECT_GT(DesignRect(boxes[0]).top(), DesignRect(lines[2]).bottom());
    EXPECT_EQ(DesignRect(boxes[1]).top(), DesignRect(boxes[0]).top());

    // Typed into a box: the line's blank shows it; the blank itself reports nothing.
    QSignalSpy blankTyped(lines[0]->BlankEdit(0), &QLineEdit::textEdited);
    QTest::keyClicks(boxes[0]->Edit1, QStringLiteral("football"));
    EXPECT_EQ(lines[0]->GetBlankConten(), QStringList{QStringLiteral("football")});
    EXPECT_EQ(blankTyped.count(), 0);
    // Typed into the blank: the box shows it, and its edit reports nothing.
    QSignalSpy boxTyped(boxes[2]->Edit1, &QLineEdit::textEdited);
    QTest::keyClicks(lines[2]->BlankEdit(0), QStringLiteral(" Father "));
    EXPECT_EQ(boxes[2]->Text(), QStringLiteral(" Father "));
    EXPECT_EQ(boxTyped.count(), 0);
    // A text wider than its box shows its beginning.
    QTest::keyClicks(boxes[1]->Edit1, QStringLiteral("on Sunday with all of his friends"));
    EXPECT_TRUE(boxes[1]->Edit1->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(boxes[0]->Edit1->alignment() & Qt::AlignHCenter);
    // The hidden line's answer is still collected, as typed (trimmed only when judged).
    EXPECT_EQ(frame.Part5TypedAnswers(),
              (QStringList{QStringLiteral("football"), QStringLiteral("on Sunday with all of his friends"), QStringLiteral(" Father ")}));

    // Second stage: the rows under the preview, read-only, the hidden one taking no room.
    frame.HidePart5Lines();
    frame.PartPreview(QStringLiteral("Retell."), QStringLiteral("Tom's weekend"), QString());
    frame.DisplayQuestionResult(0, 5, 0);
    QWidget* preview = ScrollContent(frame.findChild<QScrollArea*>(QStringLiteral("VertScrollBox_PartPreView")));
    EXPECT_EQ(lines[0]->parentWidget(), preview);
    EXPECT_TRUE(lines[0]->isVisible());
    EXPECT_FALSE(lines[1]->isVisible());
    EXPECT_TRUE(lines[2]->isVisible());
    const QRect prompt = DesignRect(frame.findChild<QLabel*>(QStringLiteral("Text_PartPrompt")));
    EXPECT_GT(DesignRect(lines[0]).top(), prompt.bottom());
    EXPECT_EQ(DesignRect(lines[2]).top(), DesignRect(lines[0]).bottom() + 1 + Part5Layout::LineGap);
    EXPECT_FALSE(lines[0]->GetAllowEdit());
    EXPECT_TRUE(lines[0]->BlankEdit(0)->isReadOnly());
    EXPECT_FALSE(boxes[0]->isEnabled());
    EXPECT_FALSE(frame.findChild<QWidget*>(QStringLiteral("VertScrollBox_Part5Question"))->isVisible())
        << "the boxes do not show through under the rows";
    EXPECT_EQ(lines[2]->GetBlankConten(), QStringList{QStringLiteral(" Father ")});
    // The scrolled content has to reach down to the last row, or that row could not be scrolled
    // into view.
    EXPECT_GE(DesignRect(preview).height(), DesignRect(lines[2]).bottom());

    // Cleared for the next item: nothing left.
    frame.ClearPart5Questions();
    EXPECT_TRUE(frame.Part5QuestionResults().empty());
    EXPECT_TRUE(frame.Part5QuestionEdit().empty());
}

// ---- the runner on the fake clock -----------------------------------------------------------------

class ExamRetellRunner : public TRunnerTest
{
protected:
    void SetUp() override
    {
        // The clip lasts 2 seconds, which is the 2 in counts such as "count 2|第一遍播放...".
        EntryLengths.insert(QStringLiteral("r5.mp3"), 2);
        // What the fake page returns as typed. Answer 1 is right apart from case, signs and
        // spaces, answer 2 is the second alternative, and answer 3 is wrong: 2 + 2 + 0 = 4 points
        // in the tests below.
        Page->Typed = {QStringLiteral("  FOOTBALL!! "), QStringLiteral("Sunday"), QStringLiteral("mother")};
    }
    QStringList Steps() const
    {
        return ScriptOf({QStringLiteral("panel"), QStringLiteral("lines"), QStringLiteral("audio"), QStringLiteral("count"),
                         QStringLiteral("typed"), QStringLiteral("rows"), QStringLiteral("record"),
                         QStringLiteral("Excute_Second2"), QStringLiteral("result")});
    }
    QStringList Counts() const { return ScriptOf({QStringLiteral("count")}); }
};

TEST_F(ExamRetellRunner, BothStagesRunInOrderAndTheirPlaysAreNumberedOn)
{
    UsePaper(PaperReply(Retell(QStringLiteral("t37"), 2, 1)));
    Grade->Results = {Lines83};
    Run();
    const QString none = QString::number(stNone);
    // The order matters in two places. The typed answers are read before the lines are hidden and
    // shown again as rows. The second stage's play is announced as the third, because the count
    // goes on from the two plays of the first: 2 + 1.
    EXPECT_EQ(Steps(), (QStringList{
                           QStringLiteral("panel 5"), QStringLiteral("panel 5"), QStringLiteral("lines 0 0"),
                           // the item's description audio and the first stage's instruction
                           QStringLiteral("audio d5.mp3"), QStringLiteral("audio n1.mp3"),
                           QStringLiteral("count 2|浏览考题中... "),
                           QStringLiteral("audio r5.mp3"), QStringLiteral("count 2|第一遍播放..."),
                           QStringLiteral("audio r5.mp3"), QStringLiteral("count 2|第二遍播放..."),
                           QStringLiteral("count 3|答题时间... "),
                           QStringLiteral("typed   FOOTBALL!! |Sunday|mother"), QStringLiteral("lines hidden"),
                           QStringLiteral("rows 0 5 0"),
                           QStringLiteral("audio n2.mp3"),
                           QStringLiteral("audio r5.mp3"), QStringLiteral("count 2|听后转述：请听第三遍录音..."),
                           QStringLiteral("count 2|转述准备... "),
                           QStringLiteral("record t37.wav"), QStringLiteral("count 3|转述录音... "),
                           QStringLiteral("Excute_Second2 ") + none,
                           QStringLiteral("result page")}));
    // Each preview is text|prompt|picture, with no picture here. The first text joins the
    // description and the first stage's instruction with an empty line; the second has its own
    // instruction alone.
    EXPECT_EQ(Page->Previews.mid(0, 2), (QStringList{QStringLiteral("Listen.\r\n\r\nWrite.|Tom's weekend|"),
                                                     QStringLiteral("Retell.|Tom's weekend|")}));

    // The record: two right answers (case and signs aside; the second alternative), the
    // retelling's 83 % of 10 rounded to halves.
    const TeduExamScore& score = *State.ExamScore;
    ASSERT_EQ(score.GetExamScore_Part5s().Count(), 1);
    const TeduExamScore_Part5* r = score.GetExamScore_Part5s()[0];
    EXPECT_EQ(r->GetFirstTotalTruescore(), 4);
    // 83 % of 10 is 8.3, and the nearest half is 8.5.
    EXPECT_EQ(r->GetSecondTotalTruescore(), 8.5);
    EXPECT_EQ(r->GettrueScore(), 12.5);
    EXPECT_EQ(r->Getvoice(), QStringLiteral("t37.mp3"));
    // The answer content: the typed answers trimmed, each question's score, both stages.
    QJsonObject part5;
    for (const QJsonValue& v : QJsonDocument::fromJson(score.AsString().toUtf8()).array())
        if (v.toObject().value("partType").toInt() == 5)
            part5 = v.toObject();
    ASSERT_FALSE(part5.isEmpty());
    QStringList current;
    QList<double> points;
    for (const QJsonValue& q : part5.value("Question").toArray()) {
        current << q.toObject().value("Current").toString();
        points << q.toObject().value("trueScore").toDouble();
    }
    // Outer spaces are gone but case and signs are kept: the judging ignores them for the points,
    // while the stored text still has them.
    EXPECT_EQ(current, (QStringList{QStringLiteral("FOOTBALL!!"), QStringLiteral("Sunday"), QStringLiteral("mother")}));
    EXPECT_EQ(points, (QList<double>{2, 2, 0}));
    EXPECT_EQ(part5.value("secondScore").toDouble(), 8.5);
    EXPECT_EQ(part5.value("repostscore").toDouble(), 10);
}

TEST_F(ExamRetellRunner, PlayCountsOfZeroPlayNothingAndZeroTimesEndAtOnce)
{
    struct TCase
    {
        int First, Second;
        QStringList Plays;
    };
    // With no plays in the first stage the second starts counting at one; in the test above two
    // plays came before, and the same notice said three. Counts of 0 leave out the plays alone:
    // the retelling is still recorded and the item still gets its record.
    const TCase cases[] = {
        {0, 0, {}},
        {0, 2, {QStringLiteral("count 2|听后转述：请听第一遍录音..."), QStringLiteral("count 2|听后转述：请听第二遍录音...")}},
        {1, 0, {QStringLiteral("count 2|第一遍播放...")}},
    };
    for (const TCase& c : cases) {
        Script->clear();
        Grade->Results = {Lines83};
        // No browsing or preparation time.
        QString paper = Retell(QStringLiteral("z"), c.First, c.Second);
        // replace does nothing without a match, so these texts must stay the same as in Retell. A
        // time of 0 then leaves out the whole countdown, not just its length.
        paper.replace(QStringLiteral(R"("readTimes":2)"), QStringLiteral(R"("readTimes":0)"));
        paper.replace(QStringLiteral(R"("secondReadyTimes":2)"), QStringLiteral(R"("secondReadyTimes":0)"));
        UsePaper(PaperReply(paper));
        Run();
        QStringList plays;
        // The sign 遍 stands in the notices of the plays only, which sorts out the answering and
        // recording counts.
        for (const QString& count : Counts())
            if (count.contains(QStringLiteral("遍")))
                plays << count;
        EXPECT_EQ(plays, c.Plays) << c.First << "/" << c.Second;
        EXPECT_FALSE(Counts().join(' ').contains(QStringLiteral("浏览"))) << c.First << "/" << c.Second;
        EXPECT_FALSE(Counts().join(' ').contains(QStringLiteral("转述准备"))) << c.First << "/" << c.Second;
        EXPECT_EQ(ScriptOf({QStringLiteral("record")}), QStringList{QStringLiteral("record z.wav")});
        EXPECT_EQ(State.ExamScore->GetExamScore_Part5s().Count(), 1);
    }
}

TEST_F(ExamRetellRunner, ThePartControlDuringTheFirstPlaysKeepsTheTypedAnswersAndSkipsTheRest)
{
    // Two items in one group: the control skips the second.
    UsePaper(PaperReply(QStringLiteral(R"({"partType":0,"title":"五、听后记录并转述","guid":"g5","content":[%1,%2]})")
                            .arg(Retell(QStringLiteral("a"), 2, 1), Retell(QStringLiteral("b"), 2, 1)),
                        32));
    // "下一大题" during the first play (blocking clips: d5 and n1 a second each, then the
    // browsing time of 2 ending at 5 s; the play's first figure shows a second later).
    Clock->At(6500, [this] { State.bNextPart = true; });
    Run();
    EXPECT_EQ(Counts(), (QStringList{QStringLiteral("count 2|浏览考题中... "), QStringLiteral("count 2|第一遍播放...")}));
    // Leaving the part early still goes through the end of the first stage: the answers are read,
    // the lines hidden and the rows put up. What falls away are the second play, the answer time
    // and the retelling.
    EXPECT_EQ(ScriptOf({QStringLiteral("typed"), QStringLiteral("rows"), QStringLiteral("lines")}),
              (QStringList{QStringLiteral("lines 0 0"), QStringLiteral("typed   FOOTBALL!! |Sunday|mother"),
                           QStringLiteral("lines hidden"), QStringLiteral("rows 0 5 0")}));
    EXPECT_TRUE(ScriptOf({QStringLiteral("record")}).isEmpty()) << "the retelling is skipped";
    EXPECT_FALSE(Script->contains(QStringLiteral("audio n2.mp3")));
    const TeduExamScore& score = *State.ExamScore;
    ASSERT_EQ(score.GetExamScore_Part5s().Count(), 1);
    // The control ends the whole group, so item b leaves no record; a keeps the 4 points of its
    // answers and has 0 for the retelling.
    EXPECT_EQ(score.GetExamScore_Part5s()[0]->Getguid(), QStringLiteral("a"));
    EXPECT_EQ(score.GetExamScore_Part5s()[0]->GetFirstTotalTruescore(), 4);
    EXPECT_EQ(score.GetExamScore_Part5s()[0]->GetSecondTotalTruescore(), 0);
    EXPECT_EQ(Page->Pages, 1);
}

TEST_F(ExamRetellRunner, HandingInDuringTheRetellingJudgesIt)
{
    UsePaper(PaperReply(Retell(QStringLiteral("h"), 1, 1)));
    Grade->Results = {Lines83};
    // "提交试卷" a second into the retelling's recording.
    bool handed = false;
    Sound->Script = Script;
    // Declared apart from its assignment, because the lambda refers to itself to set the next
    // look. It captures by reference, so watch and handed have to live until Run is over.
    std::function<void()> watch;
    watch = [this, &handed, &watch] {
        // Looks every 100 ms of fake time whether the recording has begun. Setting handed at once
        // and returning without a new timer ends the looking, so the hand-in is planned once.
        if (!handed && Sound->Recording) {
            handed = true;
            Clock->After(1000, [this] {
                Sound->StopRecord();
                State.bStop = true;
                State.bFinishExam = true;
            });
            return;
        }
        if (!handed)
            Clock->After(100, watch);
    };
    // Has to be planned before Run, which takes the clock through the whole exam before it
    // returns.
    Clock->After(100, watch);
    Run();
    EXPECT_TRUE(handed);
    EXPECT_EQ(ScriptOf({QStringLiteral("Excute_Second2")}), QStringList{QStringLiteral("Excute_Second2 ") + QString::number(stNone)});
    const TeduExamScore& score = *State.ExamScore;
    ASSERT_EQ(score.GetExamScore_Part5s().Count(), 1);
    EXPECT_EQ(score.GetExamScore_Part5s()[0]->GetSecondTotalTruescore(), 8.5);
    EXPECT_EQ(score.GetExamScore_Part5s()[0]->GettrueScore(), 12.5);
    EXPECT_EQ(Sent.Count(85), 1) << "handed in: submitted";
}

// ---- a run on the frame --------------------------------------------------------------------------

namespace {

// Makes a picture in memory, a coloured block with a caption on a light ground, so that the test
// needs no image files. Caption, colour and size tell the pictures apart in the rendered screens.
QByteArray Png(const QColor& Colour, const QSize& Size, const QString& Text)
{
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(QColor(0xFA, 0xF6, 0xEE));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(Size.width() * 0.1, Size.height() * 0.15, Size.width() * 0.8, Size.height() * 0.7), 12, 12);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), Size), Qt::AlignCenter, Text);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ExamRetellOnTheFrame, BothStagesAndTheResultRowsShow)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    QString error;
    QDir().mkpath(kit.Path(QStringLiteral("tmp/ExamPaper")));
    // The archive lies under tmp/ExamPaper, is locked with the password from the settings and
    // holds the two pictures that the paper names below. Its file name has to agree with the last
    // part of the paperFile set further down.
    ASSERT_TRUE(SevenZip::WriteArchive(kit.Path(QStringLiteral("tmp/ExamPaper/retell.7z")),
                                       TProgramSettings::Load().PackagePassword(), 0, false,
                                       {{QStringLiteral("park.png"), {}, Png(QColor(0x4C, 0xAF, 0x50), {360, 150}, "Sunday")},
                                        {QStringLiteral("ball.png"), {}, Png(QColor(0x3F, 0x7F, 0xBF), {160, 90}, "ball")}},
                                       &error))
        << error.toStdString();
    QString paper = PaperReply(QStringLiteral(R"({"partType":0,"title":"五、听后记录并转述","guid":"g5","content":[%1]})")
                                   .arg(Retell(QStringLiteral("f37"), 1, 1, QStringLiteral(R"(,"picture":"park.png")"))));
    paper.replace(QStringLiteral(R"("paperFile":"")"), QStringLiteral(R"("paperFile":"examPaper/t/retell.7z")"));
    // The second question's picture stands under its line; the third line and the boxes below it.
    paper.replace(QStringLiteral(R"("oid":2,"orderId":"2",)"), QStringLiteral(R"("oid":2,"orderId":"2","picture":"ball.png",)"));
    paper.replace(QStringLiteral(R"("description":"Listen.")"),
                  QStringLiteral(R"("description":"第一节：听短文，完成下面的句子，每空一词。")"));
    paper.replace(QStringLiteral(R"("firstdesc":"Write.")"), QStringLiteral(R"("firstdesc":"你将听两遍短文。")"));
    paper.replace(QStringLiteral(R"("seconddesc":"Retell.")"),
                  QStringLiteral(R"("seconddesc":"第二节：根据所听内容和提示，复述短文。")"));
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(paper);
    ASSERT_TRUE(decoded.Paper) << decoded.Error.toStdString();
    frame->State().ExamPaper = std::move(decoded.Paper);
    TeduExam exam;
    exam.SetexamId(37101);
    exam.SetexamType(QStringLiteral("S"));
    exam.SetexamPapers(QStringLiteral(R"({"examId":37101,"examType":"S","examPapers":[{"paperId":37001}]})"));
    frame->State().SelectedExamPaper = &exam;
    frame->State().SelectedExamType = etSSpoken;
    auto sound = std::make_shared<TStepSound>(kit.Clock);
    auto grade = std::make_shared<TScriptedGrade>(kit.Clock, sound);
    grade->Results = {Lines83};
    frame->SetSoundEngine(sound);
    frame->SetGradeEngine(grade);
    // Plays the server: message 85, the handed-in answers, is answered with 86, and 11 with 12,
    // which names an upload address and no fields.
    kit.Sent->OnText = [&frame](const QString& Text) {
        if (Text.contains(QStringLiteral("\"apiCode\":85")))
            frame->GetMsg(QStringLiteral(R"({"apiCode":86,"errorCode":0})"));
        if (Text.contains(QStringLiteral("\"apiCode\":11")))
            frame->GetMsg(QStringLiteral(R"({"apiCode":12,"errorCode":0,"uploadurl":"http://127.0.0.1/up","fields":{}})"));
    };
    // The student types in the answer time; each stage is rendered once.
    QStringList shots;
    bool typed = false;
    auto* notice = frame->findChild<QLabel*>(QStringLiteral("Label_ExamNotice"));
    // Plans a look at the notice every quarter second for just under a minute of fake time, 239 in
    // all, before the run starts. The beginning of the notice's text tells which stage is on.
    for (int ms = 250; ms < 60000; ms += 250)
        kit.Clock->At(ms, [&] {
            const QString text = notice->text();
            // The notice keeps this beginning for the whole answer time, so the flag makes sure
            // the answers are typed once.
            if (!typed && text.startsWith(QStringLiteral("答题时间"))) {
                typed = true;
                const auto boxes = frame->Part5QuestionEdit();
                ASSERT_EQ(boxes.size(), 3u);
                QTest::keyClicks(boxes[0]->Edit1, QStringLiteral("Football."));
                // Typed into the line, the others into boxes; both ways must end in the same
                // answers. "Football." and "sunday" are right despite the case and the dot,
                // "mother" is wrong.
                QTest::keyClicks(frame->Part5QuestionResults()[1]->BlankEdit(0), QStringLiteral("sunday"));
                QTest::keyClicks(boxes[2]->Edit1, QStringLiteral("mother"));
                // The picture under the second line, the third line and the boxes below it.
                auto* picture = frame->findChild<QWidget*>(QStringLiteral("Rectangle_Part5Question"));
                const auto lines = frame->Part5QuestionResults();
                EXPECT_TRUE(picture->isVisible());
                EXPECT_GT(DesignRect(picture).top(), DesignRect(lines[1]).bottom());
                EXPECT_GT(DesignRect(lines[2]).top(), DesignRect(picture).bottom());
                EXPECT_GT(DesignRect(boxes[0]).top(), DesignRect(lines[2]).bottom());
            }
            QString stage = text.startsWith(QStringLiteral("答题时间")) ? QStringLiteral("first")
                            : text.startsWith(QStringLiteral("转述录音")) ? QStringLiteral("second")
                                                                          : QString();
            // Nothing to render between the stages, for a stage already done, or once the result
            // page is up.
            if (stage.isEmpty() || shots.contains(stage) || frame->ExamPanel() == epScore)
                return;
            shots << stage;
            EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_retell_") + stage));
        });
    frame->findChild<QWidget*>(QStringLiteral("Panel_Home"))->hide();
    frame->findChild<QWidget*>(QStringLiteral("Panel_Exam"))->show();
    // Returns when the run is over, with the planned looks carried out on the way, so the checks
    // below see its end state.
    frame->Runner().TimerStartSpokenExamTimer();

    EXPECT_EQ(shots, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    ASSERT_EQ(frame->ExamPanel(), epScore);
    const auto views = frame->ScoreViews();
    ASSERT_EQ(views.size(), 1u);
    TExamScoreView* row = views[0];
    auto cell = [row](const QString& Name) {
        auto* label = row->findChild<QLabel*>(Name);
        return label ? label->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(cell(QStringLiteral("Label_RightAnswer2")), QStringLiteral("Saturday|Sunday"));
    EXPECT_EQ(cell(QStringLiteral("Label_MyAnswer2")), QStringLiteral("sunday"));
    EXPECT_EQ(cell(QStringLiteral("Label_Score1")), QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("Label_Score3")), QStringLiteral("0"));
    // 2 + 2 + 0 for the answers and 8.5 for the retelling.
    EXPECT_EQ(cell(QStringLiteral("Label_TotalScore")), QStringLiteral("12.5"));
    EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_retell_result")));
    // exam was declared after the frame and is destroyed before it, so the frame's plain pointer
    // is cleared while both still exist.
    frame->State().SelectedExamPaper = nullptr;
}
