// The objective judges: matching and ordering, single and multi fill blanks, reading,
// typed answers, the standard texts, and the small tag helpers of the listening page.

#include "ExamTestKit.h"

#include "ExamJudges.h"
#include "ExamPaperDecoder.h"

namespace {

using TJudgeTest = TExamCoreTest;

// The rich paper, decoded; items are looked up by their container's position.
class TPaper
{
public:
    // Each instance decodes the paper anew, so a test may change its items without touching
    // another test. The accessors return references into that paper, so keep the TPaper alive
    // while they are in use.
    TPaper() : FResult(DecodeSpokenExamPaper(RichPaperReply())) {}
    TeduExamPart1s& At(int Container) { return *FResult.Paper->GetExamPart1s()[Container]; }
    TeduExamConnectionLine& Matching() { return *At(6).GeteduConnectionLine()[0]; }
    TeduExamSort& Sort() { return *At(7).GeteduExamSort()[0]; }
    TeduExamFillBlank& Single() { return *At(8).GeteduExamFillBlank()[0]; }
    TeduExamFillBlank& Multi() { return *At(9).GeteduExamFillBlank()[0]; }
    TeduExamPart5& Typed() { return *At(10).GeteduExamPart6()[0]; }
    TeduExamReadUnderstand& Reading() { return *At(11).GeteduReadUnderstand()[0]; }

private:
    TSpokenPaperResult FResult;
};

// Picks one entry of a result array. An index past the end yields an empty object instead of a
// crash, so a comparison with an expected object then fails normally.
QJsonObject Detail(const QJsonObject& Result, int Index, QLatin1String Key = QLatin1String("answerDetail"))
{
    return Result.value(Key).toArray().at(Index).toObject();
}

// Builds the answer object by hand, with only the "left" member. Each link becomes an entry of its
// own, so the same oid can occur twice. The "o" before the label makes an oid that no item of the
// paper needs to have, which shows whether the judge hands it through.
QJsonObject LeftAnswer(std::initializer_list<std::pair<const char*, const char*>> Links)
{
    QJsonArray left;
    for (const auto& l : Links)
        left.append(QJsonObject{{"oid", l.first}, {"ItemString", l.second}, {"ItemStringOid", QStringLiteral("o") + l.second}});
    return QJsonObject{{"left", left}};
}

} // namespace

TEST_F(TJudgeTest, MatchingScoresOnlyTheExactPartnersOfAnItemThatHasSome)
{
    TPaper paper;
    TeduExamConnectionLine& m = paper.Matching();
    // item 1 (oid 11) gets two partners, item 3 (oid 13) none
    m.GetrightAnswer()[1]->SetstartPoint(QStringLiteral("11"));
    // No left item has the oid "x", so partner C now belongs to none. Item 2 lost its partner B to
    // item 1 in the step before, and the standard text still lists both items, with nothing after
    // the dash.
    m.GetrightAnswer()[2]->SetstartPoint(QStringLiteral("x"));
    EXPECT_EQ(GetStandardConnectionLineSubPart(m), QStringLiteral("1-A,B、2-、3-"));

    struct TCase
    {
        const char* Name;
        QJsonObject Answer;
        QList<double> Scores;
    };
    // Item 1 needs A and B together; A alone earns nothing. Linking item 3 to C earns nothing
    // either, as that item has no right partner any more.
    const TCase cases[] = {
        {"both partners, exactly", LeftAnswer({{"11", "A,B"}, {"13", "C"}}), {1, 0, 0}},
        {"one of two partners", LeftAnswer({{"11", "A"}}), {0, 0, 0}},
        {"linked without a right answer", LeftAnswer({{"12", "B"}}), {0, 0, 0}},
        {"the last link of an item wins", LeftAnswer({{"11", "B"}, {"11", "A,B"}}), {1, 0, 0}},
        {"no answer", QJsonObject(), {0, 0, 0}},
        {"a left member that is no array", QJsonObject{{"left", "A,B"}}, {0, 0, 0}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        const QJsonObject r = m.GetJudgeResult(t.Answer);
        double total = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Detail(r, i).value("score").toDouble(), t.Scores.at(i)) << i;
            total += t.Scores.at(i);
        }
        EXPECT_EQ(r.value("trueScore").toDouble(), total);
        // The percentage is rounded to halves. The condition only tells a total of 1 from 0; a new
        // case with two right items would need 66.5 here.
        EXPECT_EQ(r.value("score").toDouble(), total / 3 * 100 >= 33 ? 33.5 : 0); // 1 of 3 → 33.33 → 33.5
        EXPECT_EQ(r.value("partType").toInt(), 10002);
        EXPECT_EQ(r.value("guid").toString(), QStringLiteral("m1"));
    }
    const QJsonObject r = m.GetJudgeResult(LeftAnswer({{"11", "A,B"}}));
    // "rightAnswerOid" comes from the partners in the paper, while "userAnswerOid" repeats what
    // the answer object carried. "orderNo" is text and counts from 1.
    EXPECT_EQ(Detail(r, 0), (QJsonObject{{"orderNo", "1"}, {"serialNo", "11"}, {"rightAnswer", "A,B"}, {"rightAnswerOid", "21,22"},
                                          {"userAnswer", "A,B"}, {"userAnswerOid", "oA,B"}, {"score", 1}}));
    EXPECT_FALSE(Detail(r, 1).contains("userAnswerOid")); // unlinked: absent
    EXPECT_EQ(Detail(r, 1).value("userAnswer").toString(), QString());

    // full marks of 0: no percentage, the points still summed
    m.Setorigiscore(0);
    const QJsonObject zero = m.GetJudgeResult(LeftAnswer({{"11", "A,B"}}));
    EXPECT_EQ(zero.value("score").toDouble(), 0);
    EXPECT_EQ(zero.value("trueScore").toDouble(), 1);
}

TEST_F(TJudgeTest, TheMatchingWidgetsAnswerObjectJudgesLikeTheStandard)
{
    TPaper paper;
    const TeduExamConnectionLine& m = paper.Matching(); // 1-A、2-B、3-C
    EXPECT_EQ(GetStandardConnectionLineSubPart(m), QStringLiteral("1-A、2-B、3-C"));
    // left 1 → A, left 2 → C, left 3 unlinked
    const QJsonObject answer = GetConnectedResult(m, {0, 2, -1});
    const QJsonArray left = answer.value("left").toArray();
    EXPECT_EQ(left.at(0).toObject(), (QJsonObject{{"oid", "11"}, {"ItemString", "A"}, {"ItemStringOid", "21"},
                                                  {"lineItems", QJsonArray{QJsonObject{{"index", 0}}}}}));
    EXPECT_EQ(left.at(2).toObject().value("ItemString").toString(), QString());
    EXPECT_TRUE(left.at(2).toObject().value("lineItems").toArray().isEmpty());
    // The links are recorded from both sides. Right item C holds index 1, the position of left
    // item 2, just as that left item points to C.
    EXPECT_EQ(answer.value("right").toArray().at(2).toObject().value("lineItems").toArray(),
              (QJsonArray{QJsonObject{{"index", 1}}}));
    const QJsonObject r = m.GetJudgeResult(answer);
    // Only 1-A is right. Left 2 is linked to C instead of B and left 3 to nothing, so one point of
    // three remains.
    EXPECT_EQ(r.value("trueScore").toDouble(), 1);
    EXPECT_EQ(r.value("score").toDouble(), 33.5);
}

TEST_F(TJudgeTest, OrderingComparesPositionByPosition)
{
    TPaper paper;
    const TeduExamSort& s = paper.Sort(); // right order 31 32 33, one point each
    struct TCase
    {
        const char* Oids;
        double Total;
    };
    // The oid text is split at single blanks and each token compared with the right order at the
    // same position. In "31 33 32" only the first place agrees. A fourth token has no counterpart
    // and changes nothing.
    const TCase cases[] = {
        {"31 32 33", 3},
        {"31 33 32", 1},
        {"31  32 33", 1}, // a double blank: the empty token shifts the positions after it
        {"## 32 33", 2},
        {"31", 1}, // fewer tokens: only those present are compared
        {"31 32 33 31", 3},
        {"", 0},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Oids);
        // The "x" shows that the oids alone decide the points. The answer object comes back
        // unchanged as "answerDetail".
        const QJsonObject answer{{"userAnswer", "x"}, {"userAnswerOid", t.Oids}};
        const QJsonObject r = s.GetSortedJudgeResult(answer);
        EXPECT_EQ(r.value("trueScore").toDouble(), t.Total);
        EXPECT_EQ(r.value("answerDetail").toObject(), answer);
    }
    // An empty answer still brings the full right order, so the page can show it for an unanswered
    // item.
    const QJsonObject r = s.GetSortedJudgeResult(QJsonObject());
    EXPECT_EQ(r.value("rightAnswer").toArray().at(1).toObject(), (QJsonObject{{"orderId", "B."}, {"oid", "32"}}));
    EXPECT_EQ(r.value("score").toDouble(), 0);
    EXPECT_EQ(GetStandardSortSubPart(s), QStringLiteral("A.→B.→C."));

    // the widget's answer: slot 2 empty
    const QJsonObject answer = GetSortedResult(s, {0, -1, 2});
    EXPECT_EQ(answer, (QJsonObject{{"userAnswer", "A. ## C."}, {"userAnswerOid", "31 ## 33"}}));
    EXPECT_EQ(s.GetSortedJudgeResult(answer).value("trueScore").toDouble(), 2);
    EXPECT_EQ(s.GetSortedJudgeResult(answer).value("score").toDouble(), 66.5); // 66.67 rounded to halves
}

TEST_F(TJudgeTest, SingleFillBlanksJudgeEachSlot)
{
    TPaper paper;
    const TeduExamFillBlank& f = paper.Single(); // 1=A, 2=B, one point each, 2 points in all
    EXPECT_EQ(GetStandardSingleFillBlankSubPart(f), QStringLiteral("1.A、2.B"));
    struct TCase
    {
        QStringList Slots;
        double Total;
    };
    // A label counts only in its own blank, so {"A", "A"} earns the first point and not the
    // second. An empty slot keeps its place, and B after it still scores.
    const TCase cases[] = {
        {{"A", "B"}, 2},
        {{"A", "A"}, 1},
        {{"", "B"}, 1},
        {{"a", "B"}, 1}, // labels compare exactly
        {{"A", "B", "B"}, 2}, // a third blank without an answer pair never scores
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Slots.join('|').toStdString());
        const QJsonObject r = GetFillBlankResult_Single(f, t.Slots);
        EXPECT_EQ(r.value("trueScore").toDouble(), t.Total);
        // Two points are the full marks, so each point is worth 50 percent.
        EXPECT_EQ(r.value("score").toDouble(), t.Total * 50);
        // One entry for each slot passed in, whether it is empty or has no answer pair.
        EXPECT_EQ(r.value("answerDetail").toArray().size(), t.Slots.size());
    }
    // The two arrays serve different ends: "answerDetail" records what was put into a blank,
    // "displayDetail" sets it beside the standard and adds the points. For the third blank there
    // is no pair to take a standard from, so the member is absent and not empty.
    const QJsonObject r = GetFillBlankResult_Single(f, {"", "B", "B"});
    EXPECT_EQ(Detail(r, 0), (QJsonObject{{"oid", 1}, {"orderIds", ""}}));
    EXPECT_EQ(Detail(r, 0, QLatin1String("displayDetail")),
              (QJsonObject{{"oid", 1}, {"standard", "A"}, {"userAnswer", ""}, {"score", 0}}));
    EXPECT_FALSE(Detail(r, 2, QLatin1String("displayDetail")).contains("standard"));

    // the result without answers; a blank number that is no number reads 0
    EXPECT_EQ(f.GetNoAnswerResult_Single().value("displayDetail").toArray().at(1).toObject(),
              (QJsonObject{{"oid", 2}, {"standard", "B"}, {"userAnswer", ""}, {"score", 0}}));
    TeduExamFillBlank odd;
    TeduPoint* p = odd.GetrightAnswer().Add();
    p->SetstartPoint(QStringLiteral("x"));
    p->SetendPoint(QStringLiteral("C"));
    // The pair is kept in the result even though its blank number can't be read.
    EXPECT_EQ(odd.GetNoAnswerResult_Single().value("displayDetail").toArray().at(0).toObject().value("oid").toInt(), 0);
}

TEST_F(TJudgeTest, MultiFillBlanksJudgeTheSortedSetOfEachLine)
{
    TPaper paper;
    const TeduExamFillBlank& f = paper.Multi(); // line 1: A and C, line 2: B; two points a line
    EXPECT_EQ(GetStandardMultiFillBlankSubPart(f), QStringLiteral("1.AC、2.B"));
    struct TCase
    {
        QList<QStringList> Lines;
        double Total;
    };
    const TCase cases[] = {
        {{{"C", "A"}, {"B"}}, 4}, // shown sorted: A before C
        {{{"A"}, {"B"}}, 2},
        {{{"A", "C", "A"}, {}}, 2}, // a label once
        {{{"A", "B", "C"}, {"B"}}, 2},
        {{{}, {}}, 0},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Total);
        EXPECT_EQ(GetFillBlankResult_Multi(f, t.Lines).value("trueScore").toDouble(), t.Total);
    }
    // The labels come back sorted, "A,C" for the entered C and A. A line left empty still gets its
    // entry, with the standard and 0 points.
    const QJsonObject r = GetFillBlankResult_Multi(f, {{"C", "A"}, {}});
    EXPECT_EQ(Detail(r, 0), (QJsonObject{{"oid", 1}, {"orderIds", "A,C"}}));
    EXPECT_EQ(Detail(r, 1, QLatin1String("displayDetail")),
              (QJsonObject{{"oid", 2}, {"standard", "B"}, {"userAnswer", ""}, {"score", 0}}));

    // labels with dots: compared without them, kept in "orderIds"
    TeduExamFillBlank dots;
    // Both pairs name blank 1, so they form one line whose right set is A and C. It is worth one
    // point.
    dots.SetisMulti(1);
    dots.Seteachorigiscore(1);
    for (const char* label : {"A.", "C."}) {
        TeduPoint* p = dots.GetrightAnswer().Add();
        p->SetstartPoint(QStringLiteral("1"));
        p->SetendPoint(QString::fromLatin1(label));
    }
    const QJsonObject d = GetFillBlankResult_Multi(dots, {{"C.", "A."}});
    EXPECT_EQ(Detail(d, 0).value("orderIds").toString(), QStringLiteral("A.,C."));
    EXPECT_EQ(Detail(d, 0, QLatin1String("displayDetail")).value("userAnswer").toString(), QStringLiteral("A,C"));
    EXPECT_EQ(d.value("trueScore").toDouble(), 1);

    // without answers: pairs of blanks 1, 1, 2 give two entries; numbers past the pairs none
    TeduExamFillBlank pairs;
    // There are four pairs, and 7 lies above that count, so its pair gives no entry.
    for (const char* blank : {"1", "1", "2", "7"}) {
        TeduPoint* p = pairs.GetrightAnswer().Add();
        p->SetstartPoint(QString::fromLatin1(blank));
        p->SetendPoint(QStringLiteral("L") + QString::fromLatin1(blank));
    }
    const QJsonArray none = pairs.GetNoAnswerResult_Multi().value("displayDetail").toArray();
    ASSERT_EQ(none.size(), 2);
    // Equal labels of one blank are both listed in the standard; they aren't merged as the labels
    // a user enters are.
    EXPECT_EQ(none.at(0).toObject().value("standard").toString(), QStringLiteral("L1,L1"));
    EXPECT_EQ(none.at(1).toObject().value("oid").toInt(), 2);
}

TEST_F(TJudgeTest, ReadingScoresTheExactSetAndNeverAQuestionWithoutARightOption)
{
    TPaper paper;
    TeduExamReadUnderstand& reading = paper.Reading(); // q1: options without orderId, A right; q2: "A." right
    // An option without an orderId is named by its position, with a dot: index 1 gives "B.". The
    // choices passed to the judge must be written in this form.
    EXPECT_EQ(ReadUnderstandLabel(*reading.GeteduQuestions()[0], 1), QStringLiteral("B."));
    struct TCase
    {
        const char* Name;
        QList<QStringList> Selected;
        double Total;
    };
    // Each question is worth two points, all or nothing. A question with no entry in the list
    // counts as unanswered, and choosing the right option together with a wrong one scores
    // nothing.
    const TCase cases[] = {
        {"both right", {{"A."}, {"A."}}, 4},
        {"one wrong", {{"B."}, {"A."}}, 2},
        {"nothing chosen", {}, 0},
        {"two chosen for a single right option", {{"A.", "B."}, {"A."}}, 2},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        EXPECT_EQ(GetReadUnderstandResult(reading, t.Selected).value("trueScore").toDouble(), t.Total);
    }
    const QJsonObject r = GetReadUnderstandResult(reading, {{"A."}});
    EXPECT_EQ(r.value("Question").toArray().at(0).toObject(),
              (QJsonObject{{"oid", 1}, {"origiScore", 2}, {"Current", "A."}, {"Standard", "A."}, {"trueScore", 2}}));
    // The exact set of keys shows that this result carries no percentage: there is no "score"
    // member as in the fill blank results.
    EXPECT_EQ(KeysOf(r), (QSet<QString>{"partType", "guid", "origiScore", "eachorigiScore", "trueScore", "Question"}));

    // a question without a right option: no answer does not score
    TeduQuestionReadUnderstand* open = reading.GeteduQuestions().Add();
    open->GeteduAnswers().Add()->SetisRight(QStringLiteral("False"));
    // For the third question the chosen set and the right set are both empty. Comparing sets alone
    // would call that a match, so the total has to stay at 4.
    EXPECT_EQ(GetReadUnderstandResult(reading, {{"A."}, {"A."}, {}}).value("trueScore").toDouble(), 4);

    // several right options must all be chosen; the result without answers names them
    // by letter when they have no orderId
    TeduExamReadUnderstand multi;
    multi.Seteachorigiscore(1);
    TeduQuestionReadUnderstand* q = multi.GeteduQuestions().Add();
    // The flag is read in any letter case here, so the second and fourth options are right, and an
    // empty flag means wrong.
    for (const char* right : {"false", "True", "", "TRUE"})
        q->GeteduAnswers().Add()->SetisRight(QString::fromLatin1(right));
    EXPECT_EQ(GetReadUnderstandResult(multi, {{"B.", "D."}}).value("trueScore").toDouble(), 1);
    EXPECT_EQ(GetReadUnderstandResult(multi, {{"B."}}).value("trueScore").toDouble(), 0);
    // The letters stand without dots here, unlike the labels "B." and "D." that the judge accepts.
    EXPECT_EQ(multi.GetNoAnswerResult().value("Question").toArray().at(0).toObject().value("Standard").toString(),
              QStringLiteral("B,D"));
}

TEST_F(TJudgeTest, TypedAnswersMatchWordForWord)
{
    struct TCase
    {
        const char* Answer;
        const char* Standard;
        bool Right;
    };
    // Both sides are cut into words at anything that isn't part of a word, and the words must
    // agree in number and order. "it's" therefore becomes "it" and "s". Text without any word has
    // nothing to compare and fails, even against itself. "|" in the standard separates whole
    // alternatives, and one match is enough.
    const TCase cases[] = {
        {"tom smith", "Tom Smith", true}, // case
        {"  Tom,   smith!", "Tom Smith", true}, // blanks and punctuation between words
        {"well known", "well-known", true}, // a hyphen splits a word on both sides
        {"well-known", "well known", true},
        {"Tom", "Tom Smith", false}, // one word less
        {"Tom Smith Jr", "Tom Smith", false}, // one word more
        {"Smith Tom", "Tom Smith", false},
        {"!!!", "!!!", false}, // punctuation only never matches
        {"", "ten", false},
        {"ten", "", false},
        {"10", "ten|10", true}, // either alternative
        {"ten", "ten|10", true},
        {"it's", "it s", true},
    };
    for (const TCase& t : cases) {
        // One side has to be a std::string, since two character pointers can't be joined with +.
        SCOPED_TRACE(std::string(t.Answer) + " / " + t.Standard);
        EXPECT_EQ(CompareAnswerWhole(QString::fromUtf8(t.Answer), QString::fromUtf8(t.Standard)), t.Right);
    }
}

TEST_F(TJudgeTest, TheTypedAnswerRecordJudgesEveryQuestion)
{
    TPaper paper;
    TeduExamPart5& typed = paper.Typed(); // "Tom Smith", "ten|10"; one point each
    QList<bool> right;
    // The record is handed over to the caller, who owns it. The verdict for each question also
    // goes into the list behind the last argument, which may be left out, as the call at the end
    // of this test does.
    const std::unique_ptr<TeduExamScore_Part5> r = GetPart6Result(typed, {"  tom, SMITH ", "eleven"}, &right);
    EXPECT_EQ(right, (QList<bool>{true, false}));
    ASSERT_EQ(r->GetExamScore_Questions().Count(), 2);
    const TeduExamScore_Question* q1 = r->GetExamScore_Questions()[0];
    // The record keeps the text as typed, apart from the blanks around it. Letter case and the
    // comma are ignored for the comparison but not removed here.
    EXPECT_EQ(q1->GetCurrent(), QStringLiteral("tom, SMITH"));
    EXPECT_EQ(q1->GetStandard(), QStringLiteral("Tom Smith"));
    EXPECT_EQ(q1->GettrueScore(), 1);
    // The standard of a question with alternatives shows them all, joined by "|".
    EXPECT_EQ(r->GetExamScore_Questions()[1]->GetStandard(), QStringLiteral("ten|10"));
    // One right answer out of two. The points are found both in the first total and in the score
    // of the record, while the second total isn't used for this kind of item.
    EXPECT_EQ(r->GetFirstTotalTruescore(), 1);
    EXPECT_EQ(r->GetFirstTotalorigiscore(), 2);
    EXPECT_EQ(r->GettrueScore(), 1);
    EXPECT_EQ(r->GetSecondTotalorigiscore(), 0);
    EXPECT_EQ(r->Getsubtitle(), QStringLiteral("十一、听后记录"));
    // The same number by which Typed() finds the container, counted from 0.
    EXPECT_EQ(r->GetRunSequence(), 10);
    EXPECT_EQ(r->Getguid(), QStringLiteral("t1"));
    // the options got their letters in the paper
    EXPECT_EQ(typed.GeteduQuestions()[1]->GeteduAnswers()[0]->GetorderId(), QStringLiteral("A"));
    // nothing typed, nothing scored
    EXPECT_EQ(GetPart6Result(typed, {})->GettrueScore(), 0);
}

TEST_F(TJudgeTest, SpokenStandardsAndTags)
{
    TPaper paper;
    TeduQuestion& yellow = *paper.At(1).GeteduExamPart2()[0]->GeteduQuestions()[1];
    // A spoken standard is the bare letter, without the dot that the reading labels have.
    EXPECT_EQ(Part2Standard(yellow), QStringLiteral("B")); // options without orderId got letters
    EXPECT_EQ(yellow.GeteduAnswers()[0]->GetorderId(), QStringLiteral("A"));
    TeduQuestion lower;
    lower.GeteduAnswers().Add()->SetisRight(QStringLiteral("true")); // only "True" counts here
    EXPECT_EQ(Part2Standard(lower), QString());
    EXPECT_EQ(Part3Standard(*paper.At(2).GeteduExamPart3()[0]->GeteduQuestions()[0]), QStringLiteral("an apple"));
    EXPECT_EQ(Part3Standard(*paper.At(2).GeteduExamPart3()[0]->GeteduQuestions()[1]), QString());

    struct TTagCase
    {
        const char* Tag;
        int N;
        int Value;
    };
    // Every number in a tag is closed by a comma, and N counts from 1, so the third number of
    // "2,0,1," is 1. A number may have several digits. A part that is no number and an N past the
    // last part both give -1.
    const TTagCase tags[] = {{"2,0,1,", 1, 2}, {"2,0,1,", 3, 1}, {"12,7,", 2, 7}, {"2,x,", 2, -1}, {"2,", 3, -1}};
    for (const TTagCase& t : tags) {
        SCOPED_TRACE(t.Tag);
        EXPECT_EQ(GetArrayIndex(QString::fromLatin1(t.Tag), t.N), t.Value);
    }
    // Starts as true, so the check below passes only if the call itself clears it.
    bool ok = true;
    GetArrayIndex(QStringLiteral("a,"), 1, &ok);
    EXPECT_FALSE(ok);

    TOwnedList<TeduListenPart> parts;
    // One part, one sub part and one question, each owned by the list it was added to. The plain
    // pointer stays usable as long as parts exists.
    TeduListenQuestion* q = parts.Add()->GetSubParts().Add()->GetQuestions().Add();
    for (const char* right : {"false", "tRuE", "TRUE"})
        q->GetAnswers().Add()->SetisRight(QString::fromLatin1(right));
    EXPECT_EQ(GetRightAnswerIndex(0, 0, 0, parts), 1); // any letter case, the first one
    // Each level has a single element, so an index of 1 points past its end. The answer is then
    // -1, the same value for a missing question as for a missing part.
    EXPECT_EQ(GetRightAnswerIndex(0, 0, 1, parts), -1);
    EXPECT_EQ(GetRightAnswerIndex(1, 0, 0, parts), -1);
}
