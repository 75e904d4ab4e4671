// Results of a run: the no-answer records of every part type, the answer content, the
// score maths of the submission record and the result page, the listening scorers, and
// the result files (.spn through base's record, .lsn through base's line files).

#include "ExamTestKit.h"

#include "CustomClass_Vxk.h"
#include "ExamJudges.h"
#include "ExamJsonText.h"
#include "ExamPaperDecoder.h"
#include "ExamResults.h"
#include "LineFile.h"

#include <limits>

namespace {

using TResultsTest = TExamCoreTest;

// Decodes the kit's rich reply into a fresh paper for the caller to own. A test that changes the
// paper, as the submission test does, cannot disturb another.
std::unique_ptr<TeduExamPaper> RichPaper()
{
    // The check is EXPECT because gtest's ASSERT macros return without a value and so cannot stand
    // in a function that returns one. The decoder's own error text goes into the failure message.
    TSpokenPaperResult r = DecodeSpokenExamPaper(RichPaperReply());
    EXPECT_NE(r.Paper, nullptr) << r.Error.toStdString();
    // The paper is a member of the local result, not a local variable itself, so the return would
    // not move it implicitly, and a unique_ptr cannot be copied.
    return std::move(r.Paper);
}

// Opens without the Text flag, so that CR LF pairs and the leading byte order mark reach the
// comparison untranslated.
QByteArray ReadBytes(const QString& FileName)
{
    QFile f(FileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return f.readAll();
}

// A score record with one record of every list, each marked by its guid.
std::unique_ptr<TeduExamScore> OneOfEach(TeduExamPaper& Paper)
{
    auto s = std::make_unique<TeduExamScore>();
    // Shows up as "repeatData": true in the records of the spoken parts. The matching, sorting,
    // blank filling and reading records are expected without it.
    s->SetisExistRepeatData(true);
    // filled in reverse group order: the content's order must not depend on it
    s->GetExamScore_ReadUnderstand() << QJsonObject{{"partType", 20001}, {"guid", "r1"}, {"RunSequence", 11},
                                                    {"Level1Title", "t"}, {"Level2Title", "t"}, {"Level1guid", ""},
                                                    {"Level2guid", "r1"}, {"Question", QJsonArray{}}};
    // RunSequence and displayDetail serve the display and are dropped from the content. The empty
    // answerDetail array stays, so an empty value alone is no reason to leave a member out.
    s->GetExamScore_FillBlanks() << QJsonObject{{"partType", 10004}, {"guid", "f1"}, {"RunSequence", 8},
                                                {"displayDetail", QJsonArray{}}, {"answerDetail", QJsonArray{}}};
    s->GetExamScore_Sorts() << QJsonObject{{"partType", 10003}, {"guid", "s1"}, {"Level1Title", "x"}};
    // Only two left items are given, 11 joined to 22 and 12 joined to 21. The third, 13, has to
    // come from the paper's own part, which is what makes the summary's "3-" a real check.
    s->GetExamScore_ConnectionLines() << Paper.GetExamPart1s()[6]->GeteduConnectionLine()[0]->GetJudgeResult(
        QJsonObject{{"left", QJsonArray{QJsonObject{{"oid", "11"}, {"ItemString", "B"}, {"ItemStringOid", "22"}},
                                        QJsonObject{{"oid", "12"}, {"ItemString", "A"}, {"ItemStringOid", "21"}}}}});
    // The detail has the wrong type on purpose: the content must still carry this record, with
    // both summary texts empty.
    s->GetExamScore_ConnectionLines() << QJsonObject{{"partType", 10002}, {"guid", "m2"}, {"answerDetail", "not an array"},
                                                     {"RunSequence", 6}};
    TeduExamScoreListen_Select* l = s->GetExamScoreListen_Select().Add();
    l->SetpartType(10001);
    l->Setguid(QStringLiteral("l1"));
    // The setter takes the text of an object that wraps the array. The content is expected to hold
    // the inner array itself, not this text as a string.
    l->SetanswerDetail(QStringLiteral(R"({"answerDetail":[{"orderNo":1,"serialNo":"1","score":1.5,"rightAnswer":"A.","userAnswer":"A"}]})"));
    // A record without a guid or any answers still takes its place in the content, which is why
    // the expected guid list has an empty entry after "l1".
    s->GetExamScoreListen_Select().Add()->SetanswerDetail(QStringLiteral("{}"));
    // The no-answer listening list is separate from the answered one, and AsString leaves it out.
    // The expected guid list proves this by not containing the marker.
    s->GetExamNoAnswerScoreListen_Select().Add()->Setguid(QStringLiteral("never written"));
    TeduExamScore_Part5* six = s->GetExamScore_Part6s().Add();
    six->SetpartType(10005);
    six->Setguid(QStringLiteral("t1"));
    six->SetanswerString(QStringLiteral("not written for 10005"));
    TeduExamScore_Part5* five = s->GetExamScore_Part5s().Add();
    five->SetpartType(5);
    five->Setguid(QStringLiteral("p5-retell"));
    five->SetSecondTotalTruescore(8.5);
    // The score record refers to the paper's part instead of owning it, and the content reads the
    // retelling's full marks from there. The paper must therefore outlive each AsString call.
    five->SeteduExamPart5(Paper.GetExamPart1s()[4]->GeteduExamPart5()[0]);
    five->SetanswerString(QStringLiteral("Tom likes apples |He loves apples "));
    five->GetExamScore_Questions().Add()->SetCurrent(QStringLiteral("apples"));
    TeduExamScore_Part4* four = s->GetExamScore_Part4s().Add();
    four->SetpartType(4);
    four->Setguid(QStringLiteral("p4-talk"));
    // Set off the half-point grid so that the content has to show the rounding: 7.3 is written as
    // 7.5.
    four->SettrueScore(7.3);
    TeduExamScore_Part3* three = s->GetExamScore_Part3s().Add();
    three->SetpartType(3);
    three->Setguid(QStringLiteral("p3-answer"));
    three->SetHumanTypeMachineScore(true); // only a machine-scored item's answer waits for an engine
    TeduExamScore_Question* pending = three->GetExamScore_Questions().Add();
    // The value holds two backslash characters and a Chinese letter, the cases that need escaping.
    // It must read back unchanged although the content text may contain neither a double backslash
    // nor a non-ASCII character.
    pending->SetEngineJudgeContent(QStringLiteral("{\"Grammar\":\"中\\\\x\"}"));
    pending->SetAnswerString(QStringLiteral("an apple"));
    // Has no engine content, so nothing is pending, and the record must come out without an
    // answerString even though its part is machine-scored.
    three->GetExamScore_Questions().Add()->SetStandard(QStringLiteral("done"));
    TeduExamScore_Part2* two = s->GetExamScore_Part2s().Add();
    two->SetpartType(2);
    two->Setguid(QStringLiteral("p2-choice"));
    // Leaves the answers text unset, so that the pending question shows "answers" as an empty
    // string. The plain question added next must have neither "answers" nor "engineJudgeContent".
    two->GetExamScore_Questions().Add()->SetEngineJudgeContent(QStringLiteral("apple|pear"));
    two->GetExamScore_Questions().Add();
    TeduExamScore_Part1* one = s->GetExamScore_Part1s().Add();
    one->SetpartType(1);
    one->Setguid(QStringLiteral("p1-read"));
    one->Setorigiscore(10);
    one->SettrueScore(8.5);
    // This 85 is not what the content shows under "score": there the expected value is 8.5, in
    // points out of 10.
    one->Setscore(85);
    one->Setvoice(QStringLiteral("p1-read.mp3"));
    return s;
}

} // namespace

// Runs each no-answer builder over the same paper. The spoken parts come back as owned lists, the
// JSON kinds as lists of objects, and the listening records are added to a score record passed in.
TEST_F(TResultsTest, NoAnswerRecordsStandForEveryItemOfThePaper)
{
    // The const covers the pointer, not the paper behind it, so the builders can still write into
    // the paper, as the part 2 check relies on.
    const auto paper = RichPaper();
    const auto p1 = GetPart1NoAnswerResult(*paper);
    ASSERT_EQ(p1.Count(), 1);
    EXPECT_EQ(p1[0]->Gettitle(), QStringLiteral("一、朗读"));
    EXPECT_EQ(p1[0]->Getsubtitle(), QStringLiteral("短文朗读"));
    // Every sentence ends in CR LF, the last one included. The space before the third sentence is
    // kept, and its three dots do not split it further.
    EXPECT_EQ(p1[0]->Getresult(), QStringLiteral("Hello there.\r\nHow are you?\r\n Fine...\r\n"));
    EXPECT_EQ(p1[0]->GettrueScore(), 0);
    EXPECT_TRUE(p1[0]->Getvoice().isEmpty());

    const auto p2 = GetPart2NoAnswerResult(*paper);
    ASSERT_EQ(p2.Count(), 1);
    // RunSequence counts from 0: this part sits in group 1 of the paper, and the matching part
    // below, with RunSequence 6, in group 6.
    EXPECT_EQ(p2[0]->GetRunSequence(), 1);
    EXPECT_EQ(p2[0]->Gettitle(), QString()); // a single part: its container has no title
    EXPECT_EQ(p2[0]->Getsubtitle(), QStringLiteral("二、情景问答"));
    ASSERT_EQ(p2[0]->GetExamScore_Questions().Count(), 2);
    EXPECT_EQ(p2[0]->GetExamScore_Questions()[0]->GetStandard(), QStringLiteral("A"));
    EXPECT_EQ(p2[0]->GetExamScore_Questions()[1]->GetStandard(), QStringLiteral("B")); // letters given...
    EXPECT_EQ(paper->GetExamPart1s()[1]->GeteduExamPart2()[0]->GeteduQuestions()[1]->GeteduAnswers()[1]->GetorderId(),
              QStringLiteral("B")); // ...and written back into the paper
    EXPECT_EQ(p2[0]->GetExamScore_Questions()[1]->Getorigiscore(), 2);
    EXPECT_FALSE(p2[0]->GetisReadSentence());

    const auto p3 = GetPart3NoAnswerResult(*paper);
    EXPECT_EQ(p3[0]->GetExamScore_Questions()[0]->GetStandard(), QStringLiteral("an apple"));
    // The paper's own item is machine-scored, as the submission test shows, yet the flag is not
    // carried into its no-answer record.
    EXPECT_FALSE(p3[0]->GetHumanTypeMachineScore());
    const auto p4 = GetPart4NoAnswerResult(*paper);
    EXPECT_EQ(p4[0]->Getstandard(), QStringLiteral("I like red apples."));
    EXPECT_EQ(p4[0]->GetpartType(), 4);
    const auto p5 = GetPart5NoAnswerResult(*paper);
    // Several accepted answers to one question are joined with "|" into a single text.
    EXPECT_EQ(p5[0]->GetExamScore_Questions()[1]->GetStandard(), QStringLiteral("ten|10"));
    // Part 5 keeps two full marks apart, 4 here and 10 for the retelling. The latter is the figure
    // the answer content later reports as "repostscore".
    EXPECT_EQ(p5[0]->GetFirstTotalorigiscore(), 4);
    EXPECT_EQ(p5[0]->GetSecondTotalorigiscore(), 10);
    EXPECT_EQ(p5[0]->Getstandard(), QStringLiteral("Tom likes apples."));
    const auto p6 = GetPart6NoAnswerResult(*paper);
    ASSERT_EQ(p6.Count(), 1);
    EXPECT_EQ(p6[0]->GetpartType(), 10005);
    EXPECT_TRUE(p6[0]->Getstandard().isEmpty());
    EXPECT_EQ(p6[0]->GetRunSequence(), 10);

    const QList<QJsonObject> matching = GetPartConnectionLineNoAnswerResult(*paper);
    ASSERT_EQ(matching.size(), 1);
    EXPECT_EQ(matching[0].value("RunSequence").toInt(), 6);
    EXPECT_EQ(matching[0].value("Level2Title").toString(), QStringLiteral("七、连线"));
    EXPECT_EQ(matching[0].value("Level2guid").toString(), QStringLiteral("m1"));
    EXPECT_EQ(matching[0].value("answerDetail").toArray().at(2).toObject().value("rightAnswer").toString(), QStringLiteral("C"));
    // Matching records carry no mark per item, while the sorting record below does, so a reader of
    // these objects must not count on the member being there.
    EXPECT_FALSE(matching[0].contains("eachorigiscore"));
    const QList<QJsonObject> sorts = GetPartSortNoAnswerResult(*paper);
    EXPECT_EQ(sorts[0].value("eachorigiscore").toDouble(), 1);
    EXPECT_EQ(sorts[0].value("rightAnswer").toArray().size(), 3);
    const QList<QJsonObject> blanks = GetPartFillBlankNoAnswerResult(*paper);
    ASSERT_EQ(blanks.size(), 2);
    EXPECT_EQ(blanks[0].value("displayDetail").toArray().size(), 2); // single: a pair each
    // The right letters of a multiple-choice blank share one entry, joined with a comma, where a
    // single-choice part has one entry for each blank.
    EXPECT_EQ(blanks[1].value("displayDetail").toArray().at(0).toObject().value("standard").toString(), QStringLiteral("A,C"));
    EXPECT_EQ(blanks[1].value("RunSequence").toInt(), 9);
    const QList<QJsonObject> reading = GetPartReadUnderstandNoAnswerResult(*paper);
    EXPECT_EQ(reading[0].value("Question").toArray().at(0).toObject().value("Standard").toString(), QStringLiteral("A"));
    // The two letters differ in their dot, so code that compares Standard with a picked letter has
    // to allow for both "A" and "A.".
    EXPECT_EQ(reading[0].value("Question").toArray().at(1).toObject().value("Standard").toString(), QStringLiteral("A."));

    TeduExamScore score;
    GetListenSelectNoAnswerResult(*paper, score);
    ASSERT_EQ(score.GetExamNoAnswerScoreListen_Select().Count(), 1);
    const TeduExamScoreListen_Select* l = score.GetExamNoAnswerScoreListen_Select()[0];
    EXPECT_EQ(l->GetorigiScore(), 3); // 1.5 for each of two questions
    EXPECT_EQ(l->Gettitle(), QStringLiteral("六、听力"));
    EXPECT_EQ(l->Getsubtitle(), QStringLiteral("听对话"));
    EXPECT_EQ(l->GetserialNo(), QStringLiteral("1."));
    EXPECT_EQ(l->GetRunSequence(), 5);
    const QJsonArray details = ParseObject(l->GetanswerDetail()).value("answerDetail").toArray();
    ASSERT_EQ(details.size(), 2);
    // Comparing the whole object also fixes the types: here orderNo is a number and serialNo a
    // string. The older listening form writes orderNo as a string and has no serialNo.
    EXPECT_EQ(details.at(0).toObject(), (QJsonObject{{"orderNo", 1}, {"serialNo", "1"}, {"score", 0}, {"rightAnswer", "A."},
                                                     {"userAnswer", ""}}));
    EXPECT_EQ(details.at(1).toObject().value("rightAnswer").toString(), QString()); // no right option
}

// Positions in the parsed array follow the order of the guid list, so the later checks by index
// hold only while that list does.
TEST_F(TResultsTest, TheAnswerContentKeepsItsGroupOrderAndOptionalMembers)
{
    const auto paper = RichPaper();
    // Declared after the paper, so it is destroyed before the paper it points into.
    const auto score = OneOfEach(*paper);
    const QString text = score->AsString();
    EXPECT_TRUE(IsPrintableAscii(text));
    EXPECT_FALSE(text.contains(QStringLiteral("\\\\")));
    const QJsonArray content = ParseArray(text);
    QStringList guids;
    for (const QJsonValue& v : content)
        guids << v.toObject().value("guid").toString();
    // This is the order of the part types, listening after 10005 and reading last, although the
    // lists were filled the other way round.
    EXPECT_EQ(guids, (QStringList{"p1-read", "p2-choice", "p3-answer", "p4-talk", "p5-retell", "t1", "l1", "", "m1", "m2",
                                  "s1", "f1", "r1"}));

    const QJsonObject one = content.at(0).toObject();
    EXPECT_EQ(one, (QJsonObject{{"partType", 1}, {"guid", "p1-read"}, {"origiScore", 10}, {"trueScore", 8.5}, {"score", 8.5},
                                {"voice", "p1-read.mp3"}, {"repeatData", true}}));
    const QJsonArray twoQuestions = content.at(1).toObject().value("Question").toArray();
    EXPECT_EQ(twoQuestions.at(0).toObject().value("engineJudgeContent").toString(), QStringLiteral("apple|pear"));
    EXPECT_EQ(twoQuestions.at(0).toObject().value("answers").toString(), QString()); // written even when empty
    EXPECT_EQ(KeysOf(twoQuestions.at(1).toObject()),
              (QSet<QString>{"Current", "oid", "origiScore", "Standard", "trueScore", "voice"}));
    const QJsonArray threeQuestions = content.at(2).toObject().value("Question").toArray();
    EXPECT_EQ(threeQuestions.at(0).toObject().value("engineJudgeContent").toString(), QStringLiteral("{\"Grammar\":\"中\\\\x\"}"));
    EXPECT_EQ(threeQuestions.at(0).toObject().value("answerString").toString(), QStringLiteral("an apple"));
    EXPECT_FALSE(threeQuestions.at(0).toObject().contains("keywordString"));
    EXPECT_FALSE(threeQuestions.at(1).toObject().contains("answerString"));
    EXPECT_EQ(KeysOf(content.at(2).toObject()),
              (QSet<QString>{"partType", "guid", "origiScore", "trueScore", "eachorigiScore", "Question", "repeatData"}));
    EXPECT_EQ(content.at(3).toObject().value("trueScore").toDouble(), 7.5); // 7.3 rounded to halves
    // An unset engine content leaves the member out altogether instead of writing an empty string.
    EXPECT_FALSE(content.at(3).toObject().contains("engineJudgeContent"));
    const QJsonObject five = content.at(4).toObject();
    EXPECT_EQ(five.value("secondScore").toDouble(), 8.5);
    EXPECT_EQ(five.value("repostscore").toDouble(), 10); // from the paper part
    // The space on either side of the text's parts and the "|" between them must survive; a trim
    // anywhere on the way would fail here.
    EXPECT_EQ(five.value("answerString").toString(), QStringLiteral("Tom likes apples |He loves apples "));
    EXPECT_EQ(KeysOf(five.value("Question").toArray().at(0).toObject()),
              (QSet<QString>{"Current", "oid", "origiScore", "Standard", "trueScore", "voice"}));
    EXPECT_EQ(KeysOf(content.at(5).toObject()), (QSet<QString>{"partType", "guid", "origiScore", "secondScore", "trueScore",
                                                               "eachorigiScore", "voice", "Question", "repeatData"}));
    EXPECT_EQ(content.at(6).toObject().value("answerDetail").toArray().at(0).toObject().value("rightAnswer").toString(),
              QStringLiteral("A."));
    EXPECT_TRUE(content.at(7).toObject().value("answerDetail").toArray().isEmpty()); // no array in its detail

    // matching: the display members go, the detail becomes two summary texts
    const QJsonObject matching = content.at(8).toObject();
    EXPECT_EQ(KeysOf(matching), (QSet<QString>{"answerDetail", "partType", "origiScore", "trueScore", "score", "guid"}));
    // The left items are numbered from 1 and paired with what the user chose: 11 with 22 is "1-B"
    // and "11-22", 12 with 21 is "2-A" and "12-21". The unanswered third keeps its dash with
    // nothing behind it.
    EXPECT_EQ(matching.value("answerDetail").toObject(),
              (QJsonObject{{"userAnswer", "1-B 2-A 3-"}, {"userAnswerOid", "11-22 12-21 13-"}}));
    EXPECT_EQ(content.at(9).toObject().value("answerDetail").toObject(),
              (QJsonObject{{"userAnswer", ""}, {"userAnswerOid", ""}}));
    // Level1Title is gone here, and no missing member is filled in with a default: these JSON
    // records are copied less their display members.
    EXPECT_EQ(KeysOf(content.at(10).toObject()), (QSet<QString>{"partType", "guid"}));
    EXPECT_EQ(KeysOf(content.at(11).toObject()), (QSet<QString>{"partType", "guid", "answerDetail"}));
    EXPECT_EQ(KeysOf(content.at(12).toObject()), (QSet<QString>{"partType", "guid", "Question"}));

    // the record is not changed: a second call gives the same text
    EXPECT_EQ(score->AsString(), text);
    // The summary texts and the dropped members must be made on copies. If AsString edited the
    // stored objects, the array would be gone here and a second call would give empty summaries.
    EXPECT_TRUE(score->GetExamScore_ConnectionLines()[0].value("answerDetail").isArray());
    EXPECT_TRUE(score->GetExamScore_FillBlanks()[0].contains("displayDetail"));
    EXPECT_EQ(TeduExamScore().AsString(), QStringLiteral("[]"));
}

// Results are rounded to the nearest half, and a quarter goes up: 33.5 of 40 is 83.75 percent and
// becomes 84, while 7.2 falls to 7. Zero or negative full marks give 0 instead of a division.
TEST_F(TResultsTest, RoundingToHalvesAndPercentages)
{
    struct TCase
    {
        const char* Name;
        double Got;
        double Want;
    };
    // Mind the argument order: PaperScore takes the full marks first, PercentScore the points
    // first. All values are computed while this table is built, before the loop sets a trace, so
    // the trace names only a failed comparison.
    const TCase cases[] = {
        {"33.5 of 40", PaperScore(40, 33.5), 84},
        {"33 of 40", PaperScore(40, 33), 82.5},
        {"7 of 9 (the percentage of 153)", PaperScore(9, 7), 78},
        {"8 of 15", PaperScore(15, 8), 53.5},
        {"7 of 9", PercentScore(7, 9), 78},
        {"8 of 15", PercentScore(8, 15), 53.5},
        {"11.5 of 40: 28.749999... in doubles", PercentScore(11.5, 40), 29},
        {"20.5 of 40: 51.249999... in doubles", PercentScore(20.5, 40), 51.5},
        {"6 of 10", PercentScore(6, 10), 60},
        {"full marks 0", PercentScore(3, 0), 0},
        {"full marks below 0", PaperScore(-5, 3), 0},
        {"lines score 83 on a retelling worth 10", PointsOfEngineScore(83, 10), 8.5},
        {"lines score 100 on 15", PointsOfEngineScore(100, 15), 15},
        {"lines score 0", PointsOfEngineScore(0, 15), 0},
        {"7.3", RoundToHalves(7.3), 7.5},
        {"7.2", RoundToHalves(7.2), 7},
        {"not a number", RoundToHalves(std::numeric_limits<double>::quiet_NaN()), 0},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        // Exact equality works on these doubles because halves have an exact binary form. It also
        // catches a result that missed its rounding by a tiny amount.
        EXPECT_EQ(t.Got, t.Want);
    }
}

// The human score doubles as a state: -2 when no open answer awaits a teacher, -1 when a
// teacher-marked item was reached, otherwise the machine's points for the open parts. The negative
// values must not enter the true score.
TEST_F(TResultsTest, TheSubmissionRecordAndItsSentinels)
{
    struct TCase
    {
        const char* Name;
        double Part1, Part3, Part4;
        bool MachineScored, Reached;
        double Machine, Human, True, Score;
    };
    // In the last row the open points are added before they are rounded: 1.2 + 1.1 = 2.3 gives
    // 2.5, while rounding each first would give 2. The total is then 22.5, or 56.25 percent of 40,
    // which becomes 56.5.
    const TCase cases[] = {
        {"only machine parts", 33.5, 0, 0, false, false, 33.5, -2, 33.5, 84},
        {"a teacher-marked item reached", 30, 0, 0, false, true, 30, -1, 30, 75},
        {"a machine-scored part 4", 20, 0, 13, true, true, 20, 13, 33, 82.5},
        {"machine-scored open answers, none reached", 20, 0, 0, true, false, 20, 0, 20, 50},
        {"open answers rounded", 20, 1.2, 1.1, true, true, 20, 2.5, 22.5, 56.5},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        TeduExamScore s;
        s.SetTotolOrigiScore(40);
        s.SetPart1TrueTotalScore(t.Part1);
        s.SetPart3TrueTotalScore(t.Part3);
        s.SetPart4TrueTotalScore(t.Part4);
        TExamSubmission run;
        run.UserId = 7;
        // This is 2^32 + 1, so an id cut to 32 bits anywhere on the way would arrive as 1.
        run.ExamId = Q_INT64_C(4294967297);
        run.ExamType = QStringLiteral("O");
        run.ExamPaperId = 12;
        run.HumanTypeMachineScore = t.MachineScored;
        run.HumanEvaluation = t.Reached;
        run.BaseName = ExamResultBaseName(7, run.ExamId, QStringLiteral("A1B2C3D4-0000-0000-0000-000000000000"));
        TeduReq_ExamScore r;
        FillExamSubmission(r, s, run);
        EXPECT_EQ(r.GetmachineScore(), t.Machine);
        EXPECT_EQ(r.GethumanScore(), t.Human);
        EXPECT_EQ(r.GettrueScore(), t.True);
        EXPECT_EQ(r.Getscore(), t.Score);
        EXPECT_EQ(r.GetorigiScore(), 40);
        EXPECT_EQ(r.GetexamId(), Q_INT64_C(4294967297));
        EXPECT_FALSE(r.GetisOldExamPaper());
        EXPECT_EQ(r.Getcontent(), QStringLiteral("[]"));
        EXPECT_TRUE(r.GetpaperFile().isEmpty()); // no answer files, no package
        // the result page shows the figures that are sent
        const TExamHeadline h = ExamHeadline(s);
        // Both must derive their figures from the same rounding, or the user would see another
        // score than the one submitted.
        EXPECT_EQ(h.TrueScore, r.GettrueScore());
        EXPECT_EQ(h.Score, r.Getscore());
    }

    // names: the base, the package (with "," while unjudged) and its key (never with it)
    const QString base = ExamResultBaseName(7, 9, QStringLiteral("A1B2C3D4-0000-0000-0000-000000000000"));
    EXPECT_EQ(base, QStringLiteral("7-9_A1B2C3D4-0000-0000-0000-000000000000"));
    // Without a given guid the function makes its own: "7-9_" is four characters, and 36 is a guid
    // with its dashes but no braces.
    EXPECT_EQ(ExamResultBaseName(7, 9).size(), 4 + 36);
    EXPECT_EQ(ExamResultPackName(base, true), QStringLiteral(",7-9_A1B2C3D4-0000-0000-0000-000000000000.dat"));
    // The key drops the leading comma, so a package keeps the same key before and after it is
    // judged.
    EXPECT_EQ(ExamAnswerKey(7, ExamResultPackName(base, true)),
              QStringLiteral("examAnswer/7/7-9_A1B2C3D4-0000-0000-0000-000000000000.dat"));
    TeduExamScore empty;
    TExamSubmission run;
    run.UserId = 7;
    run.BaseName = base;
    // Fills in the package's key and checksum, which the runs above left empty.
    run.AnswersRecorded = true;
    run.PackageMd5 = QStringLiteral("0CC175B9C0F1B6A831C399E269772661");
    TeduReq_ExamScore r;
    FillExamSubmission(r, empty, run);
    EXPECT_EQ(r.GetpaperFile(), QStringLiteral("examAnswer/7/7-9_A1B2C3D4-0000-0000-0000-000000000000.dat"));
    EXPECT_EQ(r.Getmd5Code(), run.PackageMd5);
    EXPECT_EQ(r.Getscore(), 0); // full marks 0: no division
    EXPECT_EQ(r.GethumanScore(), -2);

    const auto paper = RichPaper();
    EXPECT_TRUE(PaperHasMachineScoredOpenAnswer(*paper)); // its part 3 has "yun" 1
    // Switching off this one item turns the answer to false, so nothing else in the paper counts
    // as a machine-scored open answer.
    paper->GetExamPart1s()[2]->GeteduExamPart3()[0]->SetHumanTypeMachineScore(false);
    EXPECT_FALSE(PaperHasMachineScoredOpenAnswer(*paper));
}

// Checks the older scorer, which writes one JSON text for all parts, the newer one, which adds a
// record per part, and the one-page form, which takes its parts from a whole paper.
TEST_F(TResultsTest, ListeningScoresOldAndNewQuestionObjects)
{
    // a part worth 2 a question with five questions, three answered right
    TOwnedList<TeduListenPart> parts;
    // The list owns the part and Add returns a plain pointer for filling it in. The same holds for
    // the subparts, questions and answers below.
    TeduListenPart* part = parts.Add();
    part->Setguid(QStringLiteral("L1"));
    part->SetserialNo(QStringLiteral("一、"));
    part->Setcontent(QStringLiteral("听对话"));
    part->SeteachScore(2);
    part->SetRunSequence(4);
    TeduListenSubPart* sub = part->GetSubParts().Add();
    for (int q = 0; q < 5; ++q) {
        TeduListenQuestion* question = sub->GetQuestions().Add();
        question->SetorderNo(q + 1);
        question->SetserialNo(QString::number(q + 1));
        for (const char* letter : {"A.", "B."}) {
            TeduListenAnswer* a = question->GetAnswers().Add();
            a->SetserialNo(QString::fromLatin1(letter));
            // B is right in the first four questions, and the fifth has no right option, so no
            // pick can earn its two points although they still count towards the full marks.
            const bool rightOne = q < 4 && QString::fromLatin1(letter) == QLatin1String("B.");
            a->SetisRight(rightOne ? QStringLiteral("True") : QStringLiteral("false"));
        }
    }
    // picks: B B B A (wrong) none(5th has no right option anyway)
    const QList<int> picks{1, 1, 1, 0, 1};
    // The callback gets the part, the subpart index and the question index, and returns the index
    // of the picked option, with -1 for none.
    const TPickedOption picked = [&](const TeduListenPart&, int, int Question) { return picks.value(Question, -1); };

    QString detail;
    const TListenTotals old = GetListenScore(parts, picked, &detail);
    EXPECT_EQ(old.OrigiScore, 10);
    // Picks 1, 1 and 1 are right, 0 is wrong, and the fifth has nothing to match: 3 questions of 2
    // points make 6 of 10, hence the 60 below.
    EXPECT_EQ(old.TrueScore, 6);
    const QJsonObject oldPart = ParseObject(detail).value("Details").toArray().at(0).toObject();
    EXPECT_EQ(oldPart.value("score").toDouble(), 60);
    EXPECT_EQ(oldPart.value("title").toString(), QStringLiteral("一、 听对话"));
    // The right answer keeps its dot and the user's answer loses it, so the two texts cannot be
    // compared directly.
    EXPECT_EQ(oldPart.value("answerDetail").toArray().at(3).toObject(),
              (QJsonObject{{"orderNo", "4"}, {"score", 0}, {"rightAnswer", "B."}, {"userAnswer", "A"}}));
    EXPECT_EQ(oldPart.value("answerDetail").toArray().at(4).toObject().value("rightAnswer").toString(), QString());
    EXPECT_TRUE(IsPrintableAscii(detail));

    TOwnedList<TeduExamScoreListen_Select> records;
    const TListenTotals fresh = GetListenScore_New(parts, [](const TeduListenPart&, int, int) { return -1; },
                                                   QStringLiteral("六、听力"), records);
    EXPECT_EQ(fresh.TrueScore, 0);
    ASSERT_EQ(records.Count(), 1);
    const TeduExamScoreListen_Select* r = records[0];
    // The title comes from the argument, and the subtitle is the part's content without its serial
    // number. The older form joins serial number and content into one title.
    EXPECT_EQ(r->Gettitle(), QStringLiteral("六、听力"));
    EXPECT_EQ(r->Getsubtitle(), QStringLiteral("听对话"));
    EXPECT_EQ(r->GetRunSequence(), 4);
    EXPECT_EQ(r->GetpartType(), 10001);
    const QJsonObject first = ParseObject(r->GetanswerDetail()).value("answerDetail").toArray().at(0).toObject();
    EXPECT_EQ(first, (QJsonObject{{"orderNo", 1}, {"serialNo", "1"}, {"score", 0}, {"rightAnswer", "B."}, {"userAnswer", ""}}));

    // the one-page form walks the paper's listening items
    const auto paper = RichPaper();
    TOwnedList<TeduExamScoreListen_Select> page;
    const TListenTotals all = GetListenScore_New_AllDisplay(
        *paper, [](const TeduListenPart&, int, int Question) { return Question == 0 ? 0 : 1; }, QString(), page);
    EXPECT_EQ(all.OrigiScore, 3);
    // Option 0 is right in the first question, and the second has no right option: 1.5 of 3
    // points, so the record's score is 50.
    EXPECT_EQ(all.TrueScore, 1.5);
    ASSERT_EQ(page.Count(), 1);
    EXPECT_EQ(page[0]->Getscore(), 50);

    // the values of 153
    TeduExam exam;
    exam.SethearPaperId(Q_INT64_C(5000000000));
    exam.SetexamId(9);
    exam.SetexamType(QStringLiteral("O"));
    // The totals are given as points, then full marks: 7 of 9 is 77.8 percent and rounds to 78.
    const TListenScoreRecord submit = MakeListenSubmission(7, exam, detail, TListenTotals{7, 9});
    EXPECT_EQ(submit.score, 78);
    EXPECT_EQ(submit.hearPaperId, Q_INT64_C(5000000000));
    EXPECT_EQ(submit.examAnswerId, 0);
    EXPECT_EQ(submit.userId, 7);
}

// Position is all that tells the values of this file apart, so a change in their order or number
// breaks files already saved.
TEST_F(TResultsTest, TheListeningFileIsNineLinesOfBasesLineFile)
{
    QDir().mkpath(Dir.filePath(QStringLiteral("Fail/Exam")));
    const QString file = Dir.filePath(QStringLiteral("Fail/Exam/7-9_A1B2C3D4-0000-0000-0000-000000000000.lsn"));
    TListenScoreRecord r;
    r.uid = 7;
    r.hearPaperId = Q_INT64_C(5000000000);
    r.score = 85.5;
    r.trueScore = 32;
    r.origiScore = 37.5;
    r.answerDetail = QStringLiteral("{\"Details\": [{\"title\": \"一、 听\\u005c说\"}]}\r\n");
    r.examType = QStringLiteral("O");
    r.examId = 9;
    r.userId = 7;
    ASSERT_TRUE(SaveFile_Listen(file, r));
    // The byte order mark stands in a literal of its own because a hex escape takes in every hex
    // digit after it, so a following "7" would become part of it. The true total of 32 has no
    // line.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") +
                                "7\r\n0\r\n5000000000\r\n85.5\r\n37.5\r\n" +
                                QStringLiteral("{\"Details\":[{\"title\":\"一、 听\\u005c说\"}]}").toUtf8() +
                                "\r\nO\r\n9\r\n7\r\n";
    EXPECT_EQ(ReadBytes(file), expected);

    // base's line-file reader gives the nine lines back; ours the record without its true total
    QStringList lines;
    ASSERT_TRUE(ReadLineFile(file, 9, lines));
    EXPECT_EQ(lines.at(3), QStringLiteral("85.5"));
    TListenScoreRecord back;
    ASSERT_TRUE(ReadFile_Listen(file, &back));
    EXPECT_FALSE(back.HasTrueScore);
    EXPECT_EQ(back.uid, r.uid);
    EXPECT_EQ(back.hearPaperId, r.hearPaperId);
    EXPECT_EQ(back.score, r.score);
    EXPECT_EQ(back.origiScore, r.origiScore);
    // Compared as parsed objects because saving removed the spacing between the members, so the
    // texts differ.
    EXPECT_EQ(ParseObject(back.answerDetail), ParseObject(r.answerDetail));
    EXPECT_EQ(back.examType, r.examType);
    EXPECT_EQ(back.examId, r.examId);
    EXPECT_EQ(back.userId, r.userId);
    EXPECT_FALSE(ParseObject(back.AsString()).contains("trueScore")); // re-sent without it

    // a short or damaged file is refused whole and kept
    QFile cut(file);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first "O" before a line break is the exam type, so six of the nine lines remain.
    cut.write(expected.left(expected.indexOf("O\r\n")));
    cut.close();
    TListenScoreRecord untouched;
    // A marker value: if the reader filled the record line by line before finding the end missing,
    // it would be lost.
    untouched.examId = 42;
    EXPECT_FALSE(ReadFile_Listen(file, &untouched));
    EXPECT_EQ(untouched.examId, 42);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(Log().contains(QStringLiteral("error:listen Score Read fail:")));
    QFile bad(file);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The line count is right this time, but a decimal comma is no valid number, and that alone
    // must make the read fail. The copy is needed because replace changes the array it is called
    // on.
    bad.write(QByteArray(expected).replace("85.5", "85,5"));
    bad.close();
    EXPECT_FALSE(ReadFile_Listen(file, &untouched));
}

// Saves a submission with a record of every kind and reads it back, to show that base's file
// format does not alter the long content text.
TEST_F(TResultsTest, TheSpnFileCarriesTheAnswerContentWhole)
{
    QDir().mkpath(Dir.filePath(QStringLiteral("Fail/Exam")));
    const QString file = Dir.filePath(QStringLiteral("Fail/Exam/7-9_A1B2C3D4-0000-0000-0000-000000000000.spn"));
    const auto paper = RichPaper();
    const auto score = OneOfEach(*paper);
    score->SetTotolOrigiScore(40);
    // Must be set before FillExamSubmission, which works out the figures at the time of the call.
    score->SetPart1TrueTotalScore(8.5);
    TExamSubmission run;
    run.UserId = 7;
    run.ExamId = 9;
    run.ExamType = QStringLiteral("S");
    run.BaseName = ExamResultBaseName(7, 9, QStringLiteral("A1B2C3D4-0000-0000-0000-000000000000"));
    // Gives the submission a package key, so that the round trip compares a filled paperFile and
    // not two empty ones.
    run.AnswersRecorded = true;
    TeduReq_ExamScore written;
    FillExamSubmission(written, *score, run);
    ASSERT_TRUE(written.SaveToFile(file));
    TeduReq_ExamScore back;
    ASSERT_TRUE(back.ReadFromFile(file));
    EXPECT_EQ(back.Getcontent(), written.Getcontent()); // ASCII JSON on one line: unchanged
    EXPECT_EQ(ParseArray(back.Getcontent()), ParseArray(score->AsString()));
    EXPECT_EQ(back.AsString(), written.AsString());
    EXPECT_EQ(back.GetpaperFile(), written.GetpaperFile());
    // 8.5 of 40 is 21.25 percent, and the quarter rounds up to the next half.
    EXPECT_EQ(back.Getscore(), 21.5); // 8.5 of 40
}
