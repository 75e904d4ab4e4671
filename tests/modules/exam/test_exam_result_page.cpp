// The result page: its plan as tables (which record each running position shows, its
// titles, total and cells, for every kind: a judged or an unanswered record, part 1
// without sentence details, a group title shown once, an ordering answer "##", no
// items, a paper worth 0), and the page on the frame: the headline figures, the score
// views one under another with their tables, rendered to build/artefacts/screens.

#include "ExamFrameKit.h"
#include "ExamJudges.h"
#include "ExamPaperDecoder.h"
#include "ExamScorePlan.h"
#include "ExamScoreViewUnit.h"
#include "ExamTestKit.h"
#include "ExamUnit.h"
#include "ScaledLayout.h"
#include "SkinFolderArchive.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Decodes a reply into a paper that the caller owns. A failed decode is reported with the
// decoder's message through EXPECT_, because the fatal ASSERT_ forms need a function returning
// void; the null pointer is then passed on to the test.
std::unique_ptr<TeduExamPaper> Paper(const QString& Reply)
{
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(Reply);
    EXPECT_TRUE(decoded.Paper) << decoded.Error.toStdString();
    return std::move(decoded.Paper);
}

QString Reply(const QString& Content, double Total)
{
    // Content is put in last, so percent signs in its JSON are not taken for places to fill. It is
    // the bare inside of the array: one item, several joined by commas, or nothing, which gives an
    // empty content list.
    return QStringLiteral(R"({"apiCode":2080,"errorCode":0,"items":[{"examPaperId":1,"title":"t","paperFile":"",)"
                          R"("md5Code":"","totalScore":%1,"content":[%2]}]})")
        .arg(Total)
        .arg(Content);
}

QString ChoiceItem(const QString& Guid, const QString& Title)
{
    // Two questions of 2 points make the item's 4. The right answers are the first option of
    // question 1 and the second of question 2. Question 2 also has options with empty orderIds and
    // a dot in its own orderId, which the group test uses to see how letters and numbers are
    // shown.
    return QStringLiteral(R"({"partType":2,"guid":"%1","title":"%2","eachorigiscore":2,"origiscore":4,"questions":[)"
                          R"({"content":"Q1","oid":1,"orderId":"1","answers":[{"content":"yes","isRight":"True","orderId":"A"},)"
                          R"({"content":"no","isRight":"False","orderId":"B"}]},)"
                          R"({"content":"Q2","oid":2,"orderId":"2.","answers":[{"content":"up","isRight":"False","orderId":""},)"
                          R"({"content":"down","isRight":"True","orderId":""}]}]})")
        .arg(Guid, Title);
}

// The value of result is itself JSON inside a string, hence the escaped quotes. The spaces around
// the first text matter: the plan is expected to show it trimmed, as "Hello there."
const QString WithDetails =
    QStringLiteral(R"({"result":"{\"overall\":83,\"details\":[{\"text\":\" Hello there. \",\"score\":90},{\"text\":\"How are you?\",\"score\":76}]}"})");

// A judged part-1 record at position 0 of the rich paper.
std::unique_ptr<TeduExamScore_Part1> Read(const QString& Result)
{
    auto r = std::make_unique<TeduExamScore_Part1>();
    r->Settitle(QStringLiteral("一、朗读"));
    r->Setsubtitle(QStringLiteral("短文朗读"));
    r->Setorigiscore(10);
    // The plan pairs records with the paper's items by this position, so a test that adds another
    // record has to give it a position of its own.
    r->SetRunSequence(0);
    r->Setresult(Result);
    r->Setscore(83);
    r->SettrueScore(8.5);
    return r;
}

// Flattens each cell to order|right answer|own answer|score, so a missing answer shows as two bars
// together: "2|B||0". The split fields of matching cells are not part of it and are checked on
// their own.
QStringList CellTexts(const TScoreRow& Row)
{
    QStringList out;
    for (const TScoreCell& c : Row.Cells)
        out << QStringList{c.OrderId, c.RightAnswer, c.MyAnswer, c.Score}.join(QLatin1Char('|'));
    return out;
}

// Finds the row of a kind, counted from 0 among rows of that kind, or null if there are too few.
// The pointer leads into Page.Rows, so the page must outlive it and keep its rows unchanged.
const TScoreRow* RowOf(const TScorePage& Page, TScoreKind Kind, int Nth = 0)
{
    // Nth goes down only on a row of the right kind, because && skips its second half otherwise.
    // With Nth 1 the first match sees 1 and leaves 0, and the second match is returned.
    for (const TScoreRow& r : Page.Rows)
        if (r.Kind == Kind && Nth-- == 0)
            return &r;
    return nullptr;
}

class ExamResultPage : public TExamCoreTest
{
};

} // namespace

// ---- the plan -----------------------------------------------------------------------------

TEST_F(ExamResultPage, EveryPositionShowsItsJudgedOrUnansweredRecord)
{
    auto paper = Paper(RichPaperReply());
    TeduExamScore score;
    score.SetTotolOrigiScore(100);
    // Judged: the passage with sentences, the first choice question, a sorting with an
    // empty slot; everything else unanswered.
    score.GetExamScore_Part1s().Add(Read(WithDetails));
    // The headline figures come from these part totals, not from adding up the records, so a test
    // has to set them beside the record. The last plan test sets a total without a record and
    // still gets its 2 points.
    score.SetPart1TrueTotalScore(8.5);
    auto choice = std::make_unique<TeduExamScore_Part2>();
    // With an empty title the subtitle moves up: the row is expected to have this text as Title
    // and an empty SubTitle.
    choice->Settitle(QString());
    choice->Setsubtitle(QStringLiteral("二、情景问答"));
    choice->SetRunSequence(1);
    choice->SettrueScore(2);
    TeduExamScore_Question* q = choice->GetExamScore_Questions().Add();
    q->SetorderId(QStringLiteral("1"));
    q->SetStandard(QStringLiteral("A."));
    q->SetCurrent(QStringLiteral("A"));
    q->SettrueScore(2);
    score.GetExamScore_Part2s().Add(std::move(choice));
    score.SetPart2TrueTotalScore(2);
    const TeduExamSort* sort = paper->GetExamPart1s()[7]->GeteduExamSort()[0];
    // The answer has three slots parted by ##, the middle one empty. Slots 1 and 3 match, so the
    // judging gives 1 + 0 + 1 = 2 points, and the empty slot keeps its place instead of letting C.
    // move up.
    QJsonObject sorted = sort->GetSortedJudgeResult(
        QJsonObject{{QStringLiteral("userAnswer"), QStringLiteral("A. ## C.")}, {QStringLiteral("userAnswerOid"), QStringLiteral("31 ## 33")}});
    sorted.insert(QStringLiteral("RunSequence"), 7);
    score.GetExamScore_Sorts().append(sorted);
    score.SetPartSortTrueTotalScore(sorted.value(QStringLiteral("trueScore")).toDouble());

    const TScorePage page = ExamScorePlan(*paper, score);
    // 8.5 for the passage, 2 for the choice and 2 for the sorting make 12.5. On a paper worth 100
    // Score comes to the same number; on one worth 0 the two part ways.
    EXPECT_EQ(page.TrueScore, 12.5);
    EXPECT_EQ(page.Score, 12.5);
    // Kinds and positions are compared as whole lists, so a missing, doubled or misplaced row
    // fails here. FillBlank stands twice, at positions 8 and 9, and RowOf without a number picks
    // the one at 8.
    QList<TScoreKind> kinds;
    for (const TScoreRow& r : page.Rows)
        kinds << r.Kind;
    EXPECT_EQ(kinds, (QList<TScoreKind>{TScoreKind::Part1, TScoreKind::Part2, TScoreKind::Part3, TScoreKind::Part4,
                                       TScoreKind::Part5, TScoreKind::ListenSelect, TScoreKind::Matching,
                                       TScoreKind::Ordering, TScoreKind::FillBlank, TScoreKind::FillBlank,
                                       TScoreKind::Part6, TScoreKind::Reading}));
    QList<int> positions;
    for (const TScoreRow& r : page.Rows)
        positions << r.RunSequence;
    EXPECT_EQ(positions, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    struct TExpect
    {
        TScoreKind Kind;
        bool Answered;
        QString Title, SubTitle, Total;
        QStringList Cells; // the first ones
    };
    // The strings in Cells have the form CellTexts gives. "2|ten|10||0" has one bar more than the
    // others because the reference answer itself is "ten|10", two alternatives, followed by an
    // empty own answer and a 0.
    const TExpect expected[] = {
        {TScoreKind::Part2, true, QStringLiteral("二、情景问答"), QString(), QStringLiteral("2"),
         // the judged question, then the unanswered rest with its letters
         {QStringLiteral("1|A|A|2"), QStringLiteral("2|B||0")}},
        {TScoreKind::Part3, false, QStringLiteral("三、回答问题"), QString(), QStringLiteral("0"),
         {QStringLiteral("1|an apple||0"), QStringLiteral("2|||0")}},
        {TScoreKind::Part4, false, QStringLiteral("四、话题简述"), QString(), QStringLiteral("0"), {QStringLiteral("此部分|||0")}},
        {TScoreKind::Part5, false, QStringLiteral("五、听后转述"), QString(), QStringLiteral("0"),
         {QStringLiteral("1|apples||0"), QStringLiteral("2|ten|10||0"), QStringLiteral("转述得分|||0")}},
        {TScoreKind::ListenSelect, false, QStringLiteral("六、听力"), QStringLiteral("1.听对话"), QStringLiteral("0"),
         {QStringLiteral("1|A||0"), QStringLiteral("2|||0")}},
        {TScoreKind::Ordering, true, QStringLiteral("八、排序"), QString(), QStringLiteral("2"),
         {QStringLiteral("1|A|A|1"), QStringLiteral("2|B||0"), QStringLiteral("3|C|C|1")}},
        {TScoreKind::Part6, false, QStringLiteral("十一、听后记录"), QString(), QStringLiteral("0"),
         {QStringLiteral("|Tom Smith||0")}},
    };
    for (const TExpect& e : expected) {
        const TScoreRow* row = RowOf(page, e.Kind);
        ASSERT_NE(row, nullptr) << int(e.Kind);
        EXPECT_EQ(row->Answered, e.Answered) << int(e.Kind);
        EXPECT_TRUE(row->TitleSet) << int(e.Kind);
        EXPECT_EQ(row->Title, e.Title) << int(e.Kind);
        EXPECT_EQ(row->SubTitle, e.SubTitle) << int(e.Kind);
        EXPECT_EQ(row->TotalScore, e.Total) << int(e.Kind);
        // Compares as many leading cells as the table lists: a row with more cells passes, while
        // one with fewer fails, because mid then returns a shorter list.
        EXPECT_EQ(CellTexts(*row).mid(0, e.Cells.size()), e.Cells) << int(e.Kind);
    }
    // The models of parts 4 and 5 under their tables.
    EXPECT_EQ(RowOf(page, TScoreKind::Part4)->ReferTitle, QStringLiteral("范文"));
    EXPECT_EQ(RowOf(page, TScoreKind::Part4)->ReferContent, QStringLiteral("I like red apples."));
    EXPECT_EQ(RowOf(page, TScoreKind::Part5)->ReferContent, QStringLiteral("Tom likes apples."));
    // Matching shows each pair split around an arrow.
    const TScoreRow* matching = RowOf(page, TScoreKind::Matching);
    ASSERT_EQ(matching->Cells.size(), 3);
    EXPECT_TRUE(matching->Cells[0].Split);
    EXPECT_EQ(matching->Cells[0].OrderId, QStringLiteral("1"));
    EXPECT_EQ(matching->Cells[0].SplitLeft, QStringLiteral("1"));
    EXPECT_EQ(matching->Cells[0].SplitRight, QStringLiteral("A"));
    EXPECT_TRUE(matching->Cells[0].SplitMine.isEmpty());
    // Fill blanks show their standards without dots; reading its questions by oid.
    EXPECT_EQ(CellTexts(*RowOf(page, TScoreKind::FillBlank)).first(), QStringLiteral("1|A||0"));
    EXPECT_EQ(CellTexts(*RowOf(page, TScoreKind::Reading)).first(), QStringLiteral("1|A||0"));
    // The passage's sentences with their scores.
    const TScoreRow* read = RowOf(page, TScoreKind::Part1);
    EXPECT_TRUE(read->Answered);
    EXPECT_EQ(read->Title, QStringLiteral("一、朗读"));
    EXPECT_EQ(read->SubTitle, QStringLiteral("短文朗读"));
    EXPECT_EQ(read->TotalScore, QStringLiteral("8.5"));
    ASSERT_EQ(read->Sentences.size(), 2);
    EXPECT_EQ(read->Sentences[0].Text, QStringLiteral("Hello there."));
    EXPECT_EQ(read->Sentences[0].Score, QStringLiteral("90"));
    EXPECT_FALSE(read->ReferenceLines);
}

TEST_F(ExamResultPage, OpenAnswersWaitingForTheTeacherShowNoMarkAndTheFiguresAreProvisional)
{
    // The same run twice: once as a practice whose open answers stay unmarked, once with
    // them going to the teacher (the submission's humanScore -1).
    for (const bool Awaiting : {false, true}) {
        SCOPED_TRACE(Awaiting ? "awaiting marks" : "no marking");
        auto paper = Paper(RichPaperReply());
        TeduExamScore score;
        score.SetTotolOrigiScore(100);
        score.GetExamScore_Part1s().Add(Read(WithDetails));
        score.SetPart1TrueTotalScore(8.5);
        const TScorePage page = ExamScorePlan(*paper, score, Awaiting);
        EXPECT_EQ(page.Provisional, Awaiting);
        EXPECT_EQ(page.TrueScore, 8.5) << "the figures count what is marked so far";
        // Parts 3 and 4 are unanswered here, so without a teacher their totals and cells read 0.
        // When marks are awaited the same places hold the notice instead, as in "1|an apple||未阅卷".
        const QString Mark = Awaiting ? QStringLiteral("未阅卷") : QStringLiteral("0");
        const TScoreRow* answers = RowOf(page, TScoreKind::Part3);
        const TScoreRow* talk = RowOf(page, TScoreKind::Part4);
        ASSERT_TRUE(answers && talk);
        EXPECT_EQ(answers->TotalScore, Mark);
        EXPECT_EQ(CellTexts(*answers), (QStringList{"1|an apple||" + Mark, "2|||" + Mark}));
        EXPECT_EQ(talk->TotalScore, Mark);
        EXPECT_EQ(CellTexts(*talk), QStringList{"此部分|||" + Mark});
        // What the machine marks keeps its marks.
        EXPECT_EQ(RowOf(page, TScoreKind::Part5)->TotalScore, QStringLiteral("0"));
        EXPECT_EQ(RowOf(page, TScoreKind::Part1)->TotalScore, QStringLiteral("8.5"));
    }
}

TEST_F(ExamResultPage, APassageWithoutSentencesShowsItsLinesScoredZero)
{
    struct TCase
    {
        const char* Name;
        QString Result;
        bool Answered;
        QString Total;
        int Lines; // the passage has three sentences, the result two
    };
    // The result may hold its inner JSON as a string or as an object. Details alone are not
    // enough: the third case has them, but with char instead of text, and is treated like a record
    // without a result.
    const TCase cases[] = {
        {"sentences", WithDetails, true, QStringLiteral("8.5"), 2},
        {"no details", QStringLiteral(R"({"result":"{\"overall\":83}"})"), false, QStringLiteral("0"), 3},
        {"details without text", QStringLiteral(R"({"result":{"overall":83,"details":[{"char":"hi","score":80}]}})"), false,
         QStringLiteral("0"), 3},
        {"no result", QString(), false, QStringLiteral("0"), 3},
    };
    for (const TCase& c : cases) {
        auto paper = Paper(RichPaperReply());
        TeduExamScore score;
        score.SetTotolOrigiScore(100);
        score.GetExamScore_Part1s().Add(Read(c.Result));
        const TScorePage page = ExamScorePlan(*paper, score);
        const TScoreRow* row = RowOf(page, TScoreKind::Part1);
        ASSERT_NE(row, nullptr) << c.Name;
        // The record itself has 8.5 points in each case, yet without sentences the row counts as
        // unanswered and its total reads 0.
        EXPECT_EQ(row->Answered, c.Answered) << c.Name;
        EXPECT_EQ(row->TotalScore, c.Total) << c.Name;
        EXPECT_EQ(row->Sentences.size(), c.Lines) << c.Name;
        EXPECT_EQ(row->ReferenceLines, !c.Answered) << c.Name;
        // The lines then come from the passage in the paper. The first of them reads the same as
        // in the result, so it is the count of three and the score of 0 that tell the two sources
        // apart.
        if (!c.Answered) {
            EXPECT_EQ(row->Sentences[0].Text, QStringLiteral("Hello there.")) << c.Name;
            EXPECT_EQ(row->Sentences[0].Score, QStringLiteral("0")) << c.Name;
        }
    }
}

TEST_F(ExamResultPage, AGroupTitleStandsOnceAboveItsItems)
{
    // A group (part type 0) holding two items, then an item on its own. Three items of 4 points
    // make 12. The three-argument arg fills its places in one pass, so nothing inside an inserted
    // item is taken for a place.
    auto paper = Paper(Reply(QStringLiteral(R"({"partType":0,"title":"二、情景问答","content":[%1,%2]},%3)")
                                 .arg(ChoiceItem(QStringLiteral("a"), QStringLiteral("第一节")),
                                      ChoiceItem(QStringLiteral("b"), QStringLiteral("第二节")),
                                      ChoiceItem(QStringLiteral("c"), QStringLiteral("三、单独一题"))),
                             12));
    TeduExamScore score;
    score.SetTotolOrigiScore(12);
    const TScorePage page = ExamScorePlan(*paper, score);
    // The group gives no row of its own: two items inside it and one beside it make three.
    ASSERT_EQ(page.Rows.size(), 3);
    EXPECT_TRUE(page.Rows[0].TitleSet);
    EXPECT_EQ(page.Rows[0].Title, QStringLiteral("二、情景问答"));
    EXPECT_EQ(page.Rows[0].SubTitle, QStringLiteral("第一节"));
    EXPECT_FALSE(page.Rows[1].TitleSet) << "the group's title once";
    EXPECT_EQ(page.Rows[1].SubTitle, QStringLiteral("第二节"));
    EXPECT_TRUE(page.Rows[2].TitleSet);
    EXPECT_EQ(page.Rows[2].Title, QStringLiteral("三、单独一题"));
    EXPECT_TRUE(page.Rows[2].SubTitle.isEmpty());
    // An option label's trailing dot is not shown; the letters are kept in the paper.
    EXPECT_EQ(CellTexts(page.Rows[0]), (QStringList{QStringLiteral("1|A||0"), QStringLiteral("2.|B||0")}));
    // The reply leaves this orderId empty; the paper now holds B, the letter for the second
    // option.
    EXPECT_EQ(paper->GetExamPart1s()[0]->GeteduExamPart2()[0]->GeteduQuestions()[1]->GeteduAnswers()[1]->GetorderId(),
              QStringLiteral("B"));
}

TEST_F(ExamResultPage, NoItemsOrAPaperWorthNothingGiveAnEmptyPage)
{
    struct TCase
    {
        const char* Name;
        QString Content;
        double Total;
        int Rows;
    };
    const TCase cases[] = {
        {"no items", QString(), 0, 0},
        {"worth nothing", ChoiceItem(QStringLiteral("a"), QStringLiteral("一")), 0, 1},
    };
    for (const TCase& c : cases) {
        auto paper = Paper(Reply(c.Content, c.Total));
        TeduExamScore score;
        score.SetTotolOrigiScore(c.Total);
        // A part total without a matching record: TrueScore still shows the 2 points, while Score
        // is 0 because the paper is worth 0 in both cases.
        score.SetPart2TrueTotalScore(2);
        const TScorePage page = ExamScorePlan(*paper, score);
        EXPECT_EQ(page.Rows.size(), c.Rows) << c.Name;
        EXPECT_EQ(page.Score, 0) << c.Name;
        EXPECT_EQ(page.TrueScore, 2) << c.Name;
    }
}

// ---- the page on the frame ---------------------------------------------------------------------

TEST(ExamResultPageOnTheFrame, TheViewsStandOneUnderAnotherWithTheirTables)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame();
    frame->State().ExamPaper = Paper(RichPaperReply());
    frame->State().ExamScore = std::make_unique<TeduExamScore>();
    TeduExamScore& score = *frame->State().ExamScore;
    score.SetTotolOrigiScore(100);
    score.GetExamScore_Part1s().Add(Read(WithDetails));
    score.SetPart1TrueTotalScore(8.5);
    // No part 3 record goes with it, but the figure counts: 8.5 + 1.5 is the 10 checked below.
    score.SetPart3TrueTotalScore(1.5);
    frame->SetExamPanel(epScore);
    frame->DisplayExamScoreNew();

    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("Text_DisplayTrueScore"))->text(), QStringLiteral("10"));
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("Text_DisplayTotalScore"))->text(), QStringLiteral("10"));
    const std::vector<TExamScoreView*> views = frame->ScoreViews();
    ASSERT_EQ(views.size(), 12u);
    EXPECT_NE(dynamic_cast<TPartADisplayScoreFrame*>(views[0]), nullptr);
    EXPECT_NE(dynamic_cast<TPartBDisplayScoreChoiceFrame*>(views[1]), nullptr);
    // Starts 10 above the top, so that the first view is expected at 0 by the same rule as the
    // rest: 10 below the bottom of the one before.
    int y = -10;
    for (TExamScoreView* view : views) {
        const QRect r = DesignRect(view);
        EXPECT_EQ(r.y(), y + 10);
        EXPECT_EQ(r.height(), view->DesignHeight());
        EXPECT_GT(r.height(), 60);
        y = r.y() + r.height();
    }
    EXPECT_EQ(frame->State().curTop, y);
    auto* spacer = frame->findChild<QLabel*>(QStringLiteral("Label_IncreaseScrollBoxHeight"));
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(DesignRect(spacer).y(), y);

    auto* passage = static_cast<TPartADisplayScoreFrame*>(views[0]);
    EXPECT_EQ(passage->Label_TotalScore->text(), QStringLiteral("8.5"));
    EXPECT_EQ(passage->Label_Title->text(), QStringLiteral("一、朗读"));
    ASSERT_EQ(passage->SentenceContent.size(), 2);
    EXPECT_EQ(passage->SentenceScore[1]->text(), QStringLiteral("76"));
    EXPECT_GT(DesignRect(passage->SentenceContent[1]).y(), DesignRect(passage->SentenceContent[0]).y());
    // Part 3: a reference answer and no column of the student's.
    auto* open = static_cast<TPartBDisplayScoreChoiceFrame*>(views[2]);
    EXPECT_EQ(open->Label_RightAnswerTitle->text(), QStringLiteral("参考答案"));
    EXPECT_TRUE(open->Label_MyAnswerTitle->isHidden());
    // Part 4: the model text under its one row.
    auto* talk = static_cast<TPartBDisplayScoreChoiceFrame*>(views[3]);
    EXPECT_EQ(talk->OrderId.first()->text(), QStringLiteral("此部分"));
    EXPECT_FALSE(talk->Label_ReferContent->isHidden());
    EXPECT_GT(DesignRect(talk->Label_ReferContent).y(), DesignRect(talk->Score.first()).y());
    // Matching: the pairs drawn around arrows.
    EXPECT_FALSE(views[6]->findChildren<QLabel*>(QStringLiteral("Label_Split")).isEmpty());

    frame->findChild<QWidget*>(QStringLiteral("Layout_Button"))->show();
    EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_result_page")));
    auto* box = frame->findChild<QScrollArea*>(QStringLiteral("VertScrollBox_DisplayScore"));
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
    EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_result_page_middle")));

    // The page built again frees what the last one made.
    frame->DisplayExamScoreNew();
    EXPECT_EQ(frame->ScoreViews().size(), 12u);
    int views2 = 0;
    // Counts the views among the frame's child widgets rather than in its list, so views left over
    // from the first build would show up as 24. One still waiting for deleteLater counts too, as
    // it is still a child.
    for (QWidget* w : frame->findChildren<QWidget*>())
        views2 += dynamic_cast<TExamScoreView*>(w) ? 1 : 0;
    EXPECT_EQ(views2, 12);
}
