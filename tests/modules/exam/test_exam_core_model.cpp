// The paper model: drawing an exam's paper, the matching lookups, the objective loaders,
// the ordering of fill-blank answers, and the ownership of the paper and score trees.

#include "ExamTestKit.h"

#include "ExamDataTypeUnit.h"
#include "ExamPaperDecoder.h"

namespace {

using TModelTest = TExamCoreTest;

// Renders each pair as "start=end" in list order, so one comparison covers both order and content,
// and an empty pair shows as a bare "=".
QStringList Pairs(const TOwnedList<TeduPoint>& Points)
{
    QStringList out;
    for (const TeduPoint* p : Points)
        out << p->GetstartPoint() + QLatin1Char('=') + p->GetendPoint();
    return out;
}

QStringList Oids(const TOwnedList<TeduExamItem>& Items)
{
    QStringList out;
    for (const TeduExamItem* i : Items)
        out << i->Getoid();
    return out;
}

} // namespace

TEST_F(TModelTest, GetPaperIdDrawsOnceAndKeepsThePaper)
{
    // a fixed source: it always picks the last paper, and counts its calls
    int draws = 0;
    // A source gets the number of papers and returns a zero-based index. With the three papers
    // below it returns 2, which selects paperId 5000000000.
    const TeduExam::TPick last = [&draws](int Count) {
        ++draws;
        return Count - 1;
    };
    TeduExam several;
    // The ids lie above 2^32 so that a cut to 32 bits shows: 4294967299 would come back as 3.
    several.SetexamPapers(QStringLiteral(
        R"({"examId":4294967299,"examType":"O","examPapers":[{"paperId":11},{"paperId":12},{"paperId":5000000000}]})"));
    EXPECT_EQ(several.GetPaperID(last), Q_INT64_C(5000000000));
    EXPECT_EQ(several.GetPaperID(last), Q_INT64_C(5000000000));
    EXPECT_EQ(draws, 1); // drawn once, then kept
    EXPECT_EQ(several.GetexamId(), Q_INT64_C(4294967299));
    EXPECT_EQ(several.GetexamType(), QStringLiteral("O"));

    TeduExam one;
    one.SetexamPapers(QStringLiteral(R"({"examPapers":"[{\"paperId\":8}]"})")); // the array as text
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(one.GetPaperID(), 8);

    // the default source draws every paper sooner or later
    QSet<qint64> seen;
    // A drawn id is kept by its object, so each try needs a fresh TeduExam. The loop stops once
    // three ids were seen; 200 tries make it very unlikely that an even draw misses one.
    for (int i = 0; i < 200 && seen.size() < 3; ++i) {
        TeduExam fresh;
        fresh.SetexamPapers(several.GetexamPapers());
        seen.insert(fresh.GetPaperID());
    }
    EXPECT_EQ(seen, (QSet<qint64>{11, 12, Q_INT64_C(5000000000)}));

    // An empty array, a missing array, text that is no JSON and a string holding a broken array
    // all give 0, which stands for no paper.
    for (const char* bad : {R"({"examPapers":[]})", R"({"examId":1})", "not json", R"({"examPapers":"[{"})"}) {
        SCOPED_TRACE(bad);
        TeduExam empty;
        empty.SetexamPapers(QString::fromUtf8(bad));
        EXPECT_EQ(empty.GetPaperID(last), 0);
        EXPECT_EQ(empty.GetPaperID(), 0); // nothing kept: the next call tries again
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("error:getPaperId")));
}

TEST_F(TModelTest, MatchingItemsAlternateBetweenColumnsAndLookupsPreferTheLeft)
{
    TeduExamConnectionLine line;
    // The two literals join into one JSON text with five items, while rightAnswer is an array kept
    // as a string.
    const QJsonObject part = ParseObject(QStringLiteral(
        R"({"eachorigiscore":1.5,"origiitem":[{"orderId":"1","oid":"7"},{"orderId":"A","oid":"7"},{"orderId":"2","oid":8},)"
        R"({"orderId":"B","oid":"9"},{"orderId":"3","oid":"10"}],"rightAnswer":"[{\"start\":\"7\",\"end\":\"9\"}]"})"));
    line.SetLeftRightItem(part);
    line.SetrightAnswer(part);
    EXPECT_EQ(Oids(line.GetleftItem()), (QStringList{"7", "8", "10"})); // positions 0, 2, 4; a number read as text
    EXPECT_EQ(Oids(line.GetrightItem()), (QStringList{"7", "9"}));
    EXPECT_EQ(line.GetleftItem()[2]->Getscore(), 1.5);
    EXPECT_EQ(Pairs(line.GetrightAnswer()), (QStringList{"7=9"}));
    EXPECT_EQ(line.GetOrderIdByOid(QStringLiteral("7")), QStringLiteral("1")); // in both columns: the left one
    EXPECT_EQ(line.GetOrderIdByOid(QStringLiteral("9")), QStringLiteral("B"));
    EXPECT_EQ(line.GetOrderIdByOid(QStringLiteral("99")), QString());

    // loading again replaces the columns
    line.SetLeftRightItem(ParseObject(QStringLiteral(R"({"origiitem":[{"orderId":"1","oid":"1"}]})")));
    // The single item has position 0 and goes left, so the right column must end up empty instead
    // of keeping 7 and 9.
    EXPECT_EQ(line.GetleftItem().Count(), 1);
    EXPECT_EQ(line.GetrightItem().Count(), 0);
}

TEST_F(TModelTest, LoadersReadArraysOrTheirTextAndSkipWhatIsNoArray)
{
    struct TCase
    {
        const char* Part;
        QStringList Pairs;
        bool Logged;
    };
    // The oid becomes the start point and orderId the end point. In the last row the string "x"
    // ends the load: the pair before it stays, the one after it is not taken.
    const TCase cases[] = {
        {R"({"rightAnswer":[{"oid":"1","orderId":"A"}]})", {"1=A"}, false},
        {R"({"rightAnswer":"[{\"oid\":3,\"orderId\":\"B\"}]"})", {"3=B"}, false}, // the array as text; "oid" 3 read as "3"
        {R"({})", {}, false},
        {R"({"rightAnswer":{"oid":1}})", {}, false},
        {R"({"rightAnswer":"not json"})", {}, false},
        {R"({"rightAnswer":[{"oid":"1","orderId":"A"},"x",{"oid":"2","orderId":"B"}]})", {"1=A"}, true},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Part);
        TeduExamSort sort;
        sort.SetRightAnswer(ParseObject(QString::fromUtf8(t.Part)));
        EXPECT_EQ(Pairs(sort.GetrightAnswer()), t.Pairs);
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("error:ExamSort.SetrightAnswer:{\"rightAnswer\"")));

    TeduExamFillBlank blank;
    blank.SetrightAnswer(ParseObject(QStringLiteral(R"({"rightAnswer":[{"oid":3,"orderId":"C"}]})")));
    // Loading already puts the pairs in blank order. Without the multi flag the list has one slot
    // per loaded pair, here one, so blank 3 finds no slot and slot 0 stays empty.
    EXPECT_EQ(blank.GetrightAnswer()[0]->GetstartPoint(), QString()); // blank 3 of 1: an empty pair
    TeduExamFillBlank multi;
    // The flag goes in before the answers, because the load orders them by it.
    multi.SetisMulti(1);
    multi.SetrightAnswer(ParseObject(QStringLiteral(R"({"rightAnswer":[{"oid":3,"orderId":"C"}]})")));
    EXPECT_EQ(Pairs(multi.GetrightAnswer()), (QStringList{"3=C"})); // "oid" 3 yields "3"
    blank.Setorigiitem(ParseObject(QStringLiteral(R"({"origiitem":[{"content":"have","orderId":"A"}]})")));
    EXPECT_EQ(Pairs(blank.Getorigiitem()), (QStringList{"have=A"}));
}

TEST_F(TModelTest, RightAnswerSortOrdersByBlankNumber)
{
    struct TCase
    {
        const char* Name;
        int Multi;
        QStringList Blanks; // startPoint of the pairs in list order; endPoint = blank + "#" + index
        QStringList Expected;
    };
    // The number after # is the position at which a pair was added, so "2=2#0" in second place
    // shows that the first pair moved. Blanks 2, 1, 5 make three slots; 5 lies past them and drops
    // out, leaving slot 3 empty.
    const TCase cases[] = {
        {"single: one pair per blank, an empty pair for a missing blank", 0, {"2", "1", "5"}, {"1=1#1", "2=2#0", "="}},
        {"multi: the pairs of one blank stay together in their order", 1, {"2", "1", "2"}, {"1=1#1", "2=2#0", "2=2#2"}},
        // a line without answers: blank 3 of two pairs follows, nothing is copied or lost
        {"multi: a blank past the pair count follows the others", 1, {"3", "1"}, {"1=1#1", "3=3#0"}},
        {"single: two pairs of one blank keep the first", 0, {"1", "1"}, {"1=1#0", "="}},
        {"a non-numeric blank number", 0, {"x", "1"}, {"1=1#1", "="}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        TeduExamFillBlank blank;
        blank.SetisMulti(t.Multi);
        for (int i = 0; i < t.Blanks.size(); ++i) {
            // Pairs go straight into the list, not through the loader, so the order seen below
            // comes from the explicit sort.
            TeduPoint* p = blank.GetrightAnswer().Add();
            p->SetstartPoint(t.Blanks.at(i));
            p->SetendPoint(t.Blanks.at(i) + QLatin1Char('#') + QString::number(i));
        }
        blank.RightAnswerSort();
        EXPECT_EQ(Pairs(blank.GetrightAnswer()), t.Expected);
    }
}

TEST_F(TModelTest, ScoreRecordsAndThePaperFreeInEitherOrder)
{
    // the score record points into the paper without owning it
    for (bool paperFirst : {true, false}) {
        SCOPED_TRACE(paperFirst ? "paper first" : "score first");
        TSpokenPaperResult decoded = DecodeSpokenExamPaper(RichPaperReply());
        ASSERT_NE(decoded.Paper, nullptr);
        auto score = std::make_unique<TeduExamScore>();
        // A borrowed pointer into the paper tree, good only while decoded.Paper lives. The indexes
        // 1, 3 and 4 rely on the order of the parts in RichPaperReply.
        TeduExamPart1s* choiceItem = decoded.Paper->GetExamPart1s()[1];
        TeduExamScore_Part2* p2 = score->GetExamScore_Part2s().Add();
        TeduExamScore_Question* q = p2->GetExamScore_Questions().Add();
        q->SeteduQuestion(choiceItem->GeteduExamPart2()[0]->GeteduQuestions()[0]);
        score->GetExamScore_Part4s().Add()->SeteduExamPart4(decoded.Paper->GetExamPart1s()[3]->GeteduExamPart4()[0]);
        score->GetExamScore_Part5s().Add()->SeteduExamPart5(decoded.Paper->GetExamPart1s()[4]->GeteduExamPart5()[0]);
        score->GetExamScore_ConnectionLines().append(QJsonObject{{"guid", "m1"}});
        if (paperFirst) {
            // From here the score's pointers to the question, part 4 and part 5 dangle. Only lists
            // the score owns may be read, and its destruction must not follow those pointers.
            decoded.Paper.reset();
            EXPECT_EQ(score->GetExamScore_Part2s()[0]->GetExamScore_Questions().Count(), 1);
            score.reset();
        } else {
            // Reading the paper afterwards shows that the score's destruction left the question
            // and part 4 alone; freeing them is up to the paper.
            score.reset();
            EXPECT_EQ(choiceItem->GeteduExamPart2()[0]->GeteduQuestions()[0]->GetorderId(), QStringLiteral("1"));
            EXPECT_EQ(decoded.Paper->GetExamPart1s()[3]->GeteduExamPart4().Count(), 1);
            decoded.Paper.reset();
        }
    }
}
