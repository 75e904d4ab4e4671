// The judging of spoken answers on the fake clock with a scripted grade engine: which
// engine call each part type makes with each engine kind, the score records and totals
// made from canned results, the pending marks, teacher-marked items, the recording names,
// a hand-in or a stop during a recording, and GetAnswerOrderID.

#include "ExamGrammar.h"
#include "ExamPaperDecoder.h"
#include "ExamSpokenScores.h"
#include "ExamStepFakes.h"
#include "ExamTestKit.h"

namespace {

// The value of "result" is itself JSON packed into a string, hence the escaped inner quotes. Part
// 1's score is read from this shape, while parts 3 to 5 take theirs from the "lines" shape below.
const QString Overall83 = QStringLiteral(R"({"result":"{\"overall\":83}"})");
const QString Lines83 = QStringLiteral(R"({"lines":[{"score":83}]})");

// Conf decides whether the choice counts at all: the default 80 is accepted, while the 20 used
// further down is treated as no answer. Rec goes into the JSON unescaped, so a quote or backslash
// in it would break the reply.
QString Choice(const QString& Rec, int Conf = 80)
{
    return QStringLiteral(R"({"result":{"conf":%1,"rec":"%2"}})").arg(Conf).arg(Rec);
}

// The fixture is built anew for each test, so changes to the paper, the flags or the scripted
// results do not leak into the next one. Within a test they stay, which is why loops over both
// engine kinds reset what they check.
class ExamJudging : public TExamStepTest
{
protected:
    ExamJudging()
    {
        TSpokenPaperResult decoded = DecodeSpokenExamPaper(RichPaperReply());
        // An ASSERT cannot be used in a constructor because it returns from the function, so the
        // decoder's error text is reported through an EXPECT.
        EXPECT_TRUE(decoded.Paper) << decoded.Error.toStdString();
        // State takes ownership of the paper here. The Part accessors below return raw pointers
        // into it, valid only while this paper stays in State.
        State.ExamPaper = std::move(decoded.Paper);
        Judging->BeginRun();
        // Short steps: the answers of parts 2 to 4 have no time in the paper.
        Part2()->SetfinishTimes(4);
        // The times set here come back as the last field of the expected engine calls: 4 for parts
        // 2 and 3, 6 for part 4, 8 for part 5. Part 1 keeps the 40 from the paper.
        Part3()->SetfinishTimes(4);
        Part4()->SetfinishTimes(6);
        // The retelling takes its length from repostTimes, not finishTimes. It must stay above 2
        // seconds, or the test that stops during the retelling would fire after its end.
        Part5()->SetrepostTimes(8);
    }
    // Containers count from 0, so part N sits in container N - 1. The accessors below take the
    // first item of each and rely on the paper having all five.
    TeduExamPart1s* Container(int I) { return State.ExamPaper->GetExamPart1s()[I]; }
    TeduExamPart1* Part1() { return Container(0)->GeteduExamPart1()[0]; }
    TeduExamPart2* Part2() { return Container(1)->GeteduExamPart2()[0]; }
    TeduExamPart3* Part3() { return Container(2)->GeteduExamPart3()[0]; }
    TeduExamPart4* Part4() { return Container(3)->GeteduExamPart4()[0]; }
    TeduExamPart5* Part5() { return Container(4)->GeteduExamPart5()[0]; }
    TeduExamScore& Score() { return *State.ExamScore; }
    // Gives the full path, the form a pending record keeps in RecordVoiceFile. Getvoice holds the
    // bare file name, so tests wrap it in Exam() before comparing or looking on disk.
    QString Exam(const QString& Name) const { return TAppPath::ProgramPath(QStringLiteral("tmp/exam/") + Name); }

    // Every answer of the paper's spoken items, in paper order.
    void AnswerAll()
    {
        // The order of these steps is the order in which scripted results are used up: part 1, two
        // questions of part 2, two of part 3, part 4, then the retelling. That is seven engine
        // calls when parts 3 and 4 are machine-scored.
        Judging->AnswerPart1(*Container(0), *Part1());
        // Begin hands out a record that the caller owns while the questions fill it. Finish takes
        // it back by move and stores it in the exam score, so p2 must not be used after that.
        auto p2 = Judging->BeginPart2(*Part2());
        for (TeduQuestion* q : Part2()->GeteduQuestions())
            Judging->AnswerPart2Question(*p2, *Part2(), *q);
        Judging->FinishPart2(*Container(1), *Part2(), std::move(p2));
        auto p3 = Judging->BeginPart3(*Container(2), *Part3());
        for (TeduQuestion* q : Part3()->GeteduQuestions())
            Judging->AnswerPart3Question(*p3, *Part3(), *q);
        // Unlike parts 2 and 5, the container was already given to BeginPart3, so Finish needs
        // only the item.
        Judging->FinishPart3(*Part3(), std::move(p3));
        Judging->AnswerPart4(*Container(3), *Part4());
        // The typed words are judged without the engine, so part 5 adds just one engine call, for
        // the retelling. Of these two words the first is right and the second wrong.
        auto p5 = Judging->JudgePart5Typed(*Part5(), {QStringLiteral("apples"), QStringLiteral("eleven")});
        Judging->AnswerPart5Retelling(*p5, *Part5());
        Judging->FinishPart5(*Container(4), *Part5(), std::move(p5));
    }
};

// ---- the engine calls ---------------------------------------------------------------------------

TEST_F(ExamJudging, EachPartTypeCallsTheEngineItsKindExpects)
{
    // Part 4 is teacher-marked in the decoded paper, and a teacher-marked part makes no engine
    // call. Without these flags the rows for parts 3 and 4 would have nothing to match.
    Part3()->SetHumanTypeMachineScore(true);
    Part4()->SetHumanTypeMachineScore(true);
    TeduQuestion* q3 = Part3()->GeteduQuestions()[0];
    TeduQuestion* noKeywords = Part3()->GeteduQuestions()[1];
    const QString passage = Part1()->Gettext();
    // The passage needs a line break, or the rows for part 1 would not show that the bridge gets
    // it flattened with blanks while the cloud gets the AddEnter form.
    ASSERT_TRUE(passage.contains(QStringLiteral("\r\n")));

    // "<call> <score type> | <content> | <keywords or file> | <time>", made during the
    // recording or after it.
    struct TCase
    {
        bool Bridge;
        QString Call;
        bool During;
    };
    // Rows stand in the order AnswerAll asks, seven for each engine kind, since they are filtered
    // by Bridge and compared as a list. The bridge is called during the recording in every row;
    // the cloud only for parts 1 and 2, and after the recording for parts 3 to 5, where it is
    // given the finished file. In part 2 the choices are joined by "|" for the bridge, but by a
    // backslash and the letter n, two characters, for the cloud.
    const QList<TCase> cases = {
        // part 1
        {true, QStringLiteral("Excute 2 |         Hello there. How are you?  Fine   | p1-read.wav | 40"), true},
        {false, QStringLiteral("Excute_Second2 2 | ") + AddEnter(passage) + QStringLiteral(" | p1-read.wav | 40"), true},
        // part 2, first question
        {true, QStringLiteral("Excute 3 | apple|pear | p2-choice_1.wav | 4"), true},
        {false, QStringLiteral("Excute_Second2 3 | apple\\npear | p2-choice_1.wav | 4"), true},
        // part 2, second question
        {true, QStringLiteral("Excute 3 | apple|banana | p2-choice_2.wav | 4"), true},
        {false, QStringLiteral("Excute_Second2 3 | apple\\nbanana | p2-choice_2.wav | 4"), true},
        // part 3: the accepted answers and keywords, or "6" without keywords; the grammar
        {true, QStringLiteral("Excute_Second1 4 | an apple|a fruit|apple | apple|apples|red | 4"), true},
        {false, QStringLiteral("Excute_Second2 4 | ") + q3->GetJSGF() + QStringLiteral(" | p3-answer_1.wav | 4"), false},
        {true, QStringLiteral("Excute_Second1 4 |  | 6 | 4"), true},
        {false, QStringLiteral("Excute_Second2 4 | ") + noKeywords->GetJSGF() + QStringLiteral(" | p3-answer_2.wav | 4"), false},
        // part 4: the answer lines without keywords; the retelling reference
        {true, QStringLiteral("Excute_Second1 4 | ") + Part4()->GetAnswerStr() + QStringLiteral(" |  | 6"), true},
        {false, QStringLiteral("Excute_Second2 4 | ") + Part4()->GetOralComposition() + QStringLiteral(" | p4-talk.wav | 6"), false},
        // part 5, the retelling
        {true, QStringLiteral("Excute_Second1 4 | ") + Part5()->GetAnswerStr() + QStringLiteral(" |  | 8"), true},
        {false, QStringLiteral("Excute_Second2 4 | ") + Part5()->GetOralComposition() + QStringLiteral(" | p5-retell.wav | 8"), false},
    };
    for (bool bridge : {true, false}) {
        SCOPED_TRACE(bridge ? "bridge" : "cloud");
        UseBridge(bridge);
        Judging->BeginRun();
        // Both lists grow with each call, so without clearing them the cloud pass would still see
        // the seven bridge calls. No results are scripted because only the calls matter here.
        Grade->Calls.clear();
        Grade->RecordingAtCall.clear();
        AnswerAll();
        QStringList expected, calls;
        QList<bool> during;
        for (const TCase& c : cases)
            if (c.Bridge == bridge) {
                expected << c.Call;
                during << c.During;
            }
        // The fake puts one extra word before each logged call. Cutting at the first blank leaves
        // text such as "Excute 3 | apple|pear | p2-choice_1.wav | 4", the form used in the table.
        for (const QString& c : Grade->Calls)
            calls << c.section(QLatin1Char(' '), 1);
        EXPECT_EQ(calls, expected);
        // RecordingAtCall has one entry per logged call, so it can be compared with the During
        // column position by position.
        EXPECT_EQ(Grade->RecordingAtCall, during);
    }
    // The expected rows for part 4 are built from these same getters. If both were empty, the
    // comparison above could pass without showing which text goes to which engine.
    ASSERT_FALSE(Part4()->GetAnswerStr().isEmpty());
    ASSERT_FALSE(Part4()->GetOralComposition().isEmpty());
}

TEST_F(ExamJudging, TeacherMarkedItemsGetNoEngineCallAndScoreNothing)
{
    // Part 4 must be teacher-marked as decoded, so only part 3 needs its flag set below.
    ASSERT_FALSE(Part4()->GetHumanTypeMachineScore());
    Part3()->SetHumanTypeMachineScore(false);
    for (bool bridge : {true, false}) {
        UseBridge(bridge);
        Grade->Calls.clear();
        // Good results lie ready for the two questions and the composition. Any engine call would
        // therefore turn into points, so the zeros below really mean that nothing was asked.
        Grade->Results = {Lines83, Lines83, Lines83};
        auto p3 = Judging->BeginPart3(*Container(2), *Part3());
        for (TeduQuestion* q : Part3()->GeteduQuestions())
            Judging->AnswerPart3Question(*p3, *Part3(), *q);
        Judging->FinishPart3(*Part3(), std::move(p3));
        Judging->AnswerPart4(*Container(3), *Part4());
        EXPECT_TRUE(Grade->Calls.isEmpty()) << Grade->Calls.join('\n').toStdString();
    }
    const TeduExamScore_Part3* r3 = Score().GetExamScore_Part3s()[0];
    EXPECT_FALSE(r3->GetHumanTypeMachineScore());
    for (const TeduExamScore_Question* q : r3->GetExamScore_Questions()) {
        EXPECT_EQ(q->GettrueScore(), 0);
        EXPECT_FALSE(q->Getvoice().isEmpty());
        // The recording waits for the teacher, not for the engine.
        EXPECT_EQ(q->GetRecordVoiceFile(), Exam(q->Getvoice()));
        // The grammar is stored even though no engine was called.
        EXPECT_EQ(q->GetEngineJudgeContent(), q->GeteduQuestion()->GetJSGF());
    }
    const TeduExamScore_Part4* r4 = Score().GetExamScore_Part4s()[0];
    EXPECT_EQ(r4->GettrueScore(), 0);
    EXPECT_EQ(Score().GetPart3TrueTotalScore() + Score().GetPart4TrueTotalScore(), 0);
    // These records do have a recording and a filled RecordVoiceFile, yet they are not counted.
    // The count covers only answers that wait for the engine.
    EXPECT_EQ(Judging->GetCountAgainJudge(), 0);
}

// ---- records and totals --------------------------------------------------------------------------

TEST_F(ExamJudging, CannedResultsMakeTheRecordsAndTotalsOfEveryPartType)
{
    Part3()->SetHumanTypeMachineScore(true);
    Part4()->SetHumanTypeMachineScore(true);
    UseBridge(true);
    // One entry per engine call, in AnswerAll's order. Leaving one out would shift every later
    // result onto the wrong part. The empty string for 3.2 is a real entry that stands for a call
    // without a result.
    Grade->Results = {
        Overall83,                                   // part 1: 83 of 10 points -> 8.5
        Choice(QStringLiteral("Apple.")),            // 2.1: "apple" is A, the right one
        Choice(QStringLiteral("banana"), 20),        // 2.2: too unsure: no answer
        Lines83,                                     // 3.1: 83 of 2 -> 1.5 (1.66 rounded to halves)
        QString(),                                   // 3.2: nothing: pending
        QStringLiteral(R"({"lines":[{"score":100}]})"), // 4: all of 10
        Lines83,                                     // 5: 83 of 10 -> 8.5
    };
    AnswerAll();

    const TeduExamScore_Part1* r1 = Score().GetExamScore_Part1s()[0];
    // Getscore keeps the engine's mark out of 100, while GettrueScore holds the points it is
    // worth.
    EXPECT_EQ(r1->Getscore(), 83);
    // 83 percent of 10 points is 8.3, and the nearest half is 8.5. For the 2-point question in
    // part 3 the same rule turns 1.66 into 1.5, so rounding can go either way.
    EXPECT_EQ(r1->GettrueScore(), 8.5);
    EXPECT_EQ(r1->Getresult(), Overall83);
    EXPECT_EQ(r1->Getvoice(), QStringLiteral("p1-read.mp3"));
    EXPECT_EQ(r1->Gettitle(), QStringLiteral("一、朗读"));
    EXPECT_EQ(r1->Getsubtitle(), QStringLiteral("短文朗读"));
    EXPECT_EQ(r1->GetRunSequence(), Part1()->GetRunSequence());
    // An empty RecordVoiceFile marks the answer as settled. The recording itself stays on disk, as
    // the next check shows.
    EXPECT_TRUE(r1->GetRecordVoiceFile().isEmpty());
    EXPECT_TRUE(QFile::exists(Exam(QStringLiteral("p1-read.mp3"))));
    EXPECT_EQ(Score().GetPart1TrueTotalScore(), 8.5);

    const TeduExamScore_Part2* r2 = Score().GetExamScore_Part2s()[0];
    ASSERT_EQ(r2->GetExamScore_Questions().Count(), 2);
    const TeduExamScore_Question* q21 = r2->GetExamScore_Questions()[0];
    const TeduExamScore_Question* q22 = r2->GetExamScore_Questions()[1];
    EXPECT_EQ(q21->GetStandard(), QStringLiteral("A"));
    // The engine heard "Apple." with a capital and a full stop, and it still matches the answer
    // "apple", whose letter is A.
    EXPECT_EQ(q21->GetCurrent(), QStringLiteral("A"));
    EXPECT_EQ(q21->GettrueScore(), 2);
    EXPECT_EQ(q22->GetStandard(), QStringLiteral("B")) << "the letters of answers without orderId";
    EXPECT_EQ(q22->GetCurrent(), QString());
    EXPECT_EQ(q22->GettrueScore(), 0);
    EXPECT_TRUE(q22->GetRecordVoiceFile().isEmpty()) << "an unsure choice is judged: no answer";
    EXPECT_EQ(q21->Getvoice(), QStringLiteral("p2-choice_1.mp3"));
    // 2 points for the first question and 0 for the unsure second one.
    EXPECT_EQ(r2->GettrueScore(), 2);
    // A part outside a group: its container has no title, the item's is the subtitle.
    EXPECT_EQ(r2->Gettitle(), QString());
    EXPECT_EQ(r2->Getsubtitle(), QStringLiteral("二、情景问答"));
    EXPECT_FALSE(r2->GetisReadSentence());
    EXPECT_EQ(Score().GetPart2TrueTotalScore(), 2);

    const TeduExamScore_Part3* r3 = Score().GetExamScore_Part3s()[0];
    EXPECT_TRUE(r3->GetHumanTypeMachineScore());
    EXPECT_EQ(r3->GetExamScore_Questions()[0]->GettrueScore(), 1.5);
    // The question accepts "an apple|a fruit|apple", and the record shows the first of these as
    // the standard.
    EXPECT_EQ(r3->GetExamScore_Questions()[0]->GetStandard(), QStringLiteral("an apple"));
    const TeduExamScore_Question* q32 = r3->GetExamScore_Questions()[1];
    EXPECT_EQ(q32->GettrueScore(), 0);
    // With no result the record keeps the full path of the recording, which is what makes the
    // answer pending.
    EXPECT_EQ(q32->GetRecordVoiceFile(), Exam(QStringLiteral("p3-answer_2.mp3")));
    // The bridge was called with empty content for this question, but the record stores the
    // grammar. The keywords "6" are stored as they were sent.
    EXPECT_EQ(q32->GetEngineJudgeContent(), q32->GeteduQuestion()->GetJSGF());
    EXPECT_EQ(q32->GetKeywordString(), QStringLiteral("6"));
    EXPECT_EQ(r3->GettrueScore(), 1.5);
    EXPECT_EQ(Score().GetPart3TrueTotalScore(), 1.5);

    EXPECT_EQ(Score().GetExamScore_Part4s()[0]->GettrueScore(), 10);
    EXPECT_EQ(Score().GetPart4TrueTotalScore(), 10);

    const TeduExamScore_Part5* r5 = Score().GetExamScore_Part5s()[0];
    // The first half is the typed words, the second the retelling. Two words share 4 points, so
    // one right word gives 2.
    EXPECT_EQ(r5->GetFirstTotalorigiscore(), 4);
    EXPECT_EQ(r5->GetFirstTotalTruescore(), 2) << "apples right, eleven wrong";
    EXPECT_EQ(r5->GetSecondTotalorigiscore(), 10);
    EXPECT_EQ(r5->GetSecondTotalTruescore(), 8.5);
    // 2 for the typed words plus 8.5 for the retelling.
    EXPECT_EQ(r5->GettrueScore(), 10.5);
    // The full mark of 18 is not the sum of the halves' full marks, 4 + 10, so do not derive one
    // from the other.
    EXPECT_EQ(r5->Getorigiscore(), 18);
    EXPECT_EQ(r5->Getvoice(), QStringLiteral("p5-retell.mp3"));
    EXPECT_EQ(Score().GetPart5TrueTotalScore_First(), 2);
    EXPECT_EQ(Score().GetPart5TrueTotalScore_Second(), 8.5);

    // Only question 3.2 is pending. The unsure choice in 2.2 also scored 0, but it counts as
    // judged.
    EXPECT_EQ(Judging->GetCountAgainJudge(), 1);
    // A pending answer whose recording is gone is not counted.
    QFile::remove(Exam(QStringLiteral("p3-answer_2.mp3")));
    EXPECT_EQ(Judging->GetCountAgainJudge(), 0);
}

TEST_F(ExamJudging, ChoiceStandardsTakeTheExactTrueOfTheFirstFiveAndTheLastWins)
{
    // Six answers: "true" in lower case is no right answer, the sixth is never read, and
    // of two right ones the last counts.
    struct TCase
    {
        const char* Name;
        QStringList IsRight; // per answer A..F
        QString Said;
        QString Standard;
        double Points;
    };
    // In the fourth row A and C are both right but the standard becomes C, so saying "a" earns
    // nothing. In the rows with an empty standard no answer earns points, even when the spoken
    // word is one of the choices.
    const QList<TCase> cases = {
        {"exact True", {"False", "True", "False", "False", "False", "False"}, "b", "B", 2},
        {"lower-case true is not right", {"False", "true", "False", "False", "False", "False"}, "b", "", 0},
        {"the sixth answer is not read", {"False", "False", "False", "False", "False", "True"}, "f", "", 0},
        {"the last right answer wins", {"True", "False", "True", "False", "False", "False"}, "a", "C", 0},
        {"the last right answer said", {"True", "False", "True", "False", "False", "False"}, "c.", "C", 2},
        {"nothing said matches", {"True", "False", "False", "False", "False", "False"}, "zebra", "A", 0},
    };
    // The cloud kind is needed because the last check expects the choices in its form, joined by a
    // backslash and n.
    UseBridge(false);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // This question is not part of the paper. Part2() is passed along only to supply the
        // recording time and the 2 points.
        TeduQuestion q;
        q.Setoid(9);
        for (int i = 0; i < 6; ++i) {
            TeduAnswer* a = q.GeteduAnswers().Add();
            // The contents are the letters a to f, and no orderId is set, so the labels A to F
            // come from the position.
            a->Setcontent(QString(QChar('a' + i)));
            a->SetisRight(c.IsRight[i]);
        }
        Grade->Results = {Choice(c.Said)};
        // The record stays local and is never passed to FinishPart2, so the cases do not add up in
        // the exam score.
        TeduExamScore_Part2 record;
        Judging->AnswerPart2Question(record, *Part2(), q);
        const TeduExamScore_Question* r = record.GetExamScore_Questions()[0];
        EXPECT_EQ(r->GetStandard(), c.Standard);
        EXPECT_EQ(r->GettrueScore(), c.Points);
        // The logged call is split at " | ", and field 1 is the content. Five choices appear there
        // although the question has six.
        EXPECT_EQ(Grade->Calls.last().section(" | ", 1, 1), QStringLiteral("a\\nb\\nc\\nd\\ne")) << "the first five";
    }
}

TEST(ExamJudgingText, GetAnswerOrderIDMatchesWithoutTrailingPunctuationCaseOrBlanks)
{
    TeduQuestion q;
    // The third answer ends in a number to show that it may be said with or without it.
    const QStringList contents = {QStringLiteral("An apple."), QStringLiteral("A pear"), QStringLiteral("I'm ten 10")};
    for (int i = 0; i < contents.size(); ++i) {
        TeduAnswer* a = q.GeteduAnswers().Add();
        a->Setcontent(contents[i]);
        a->SetorderId(QString(QChar('A' + i)));
    }
    // "  AN APPLE!  " loses its outer blanks, its capitals and the final mark, and then equals "an
    // apple", so the label is A. The whole text has to match: an extra word inside ("a big apple")
    // or after it ("an apple please") gives an empty label, and so does an empty text.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("an apple"), QStringLiteral("A")},
        {QStringLiteral("  AN APPLE!  "), QStringLiteral("A")},
        {QStringLiteral("A pear..."), QStringLiteral("B")},
        {QStringLiteral("I'm ten"), QStringLiteral("C")},
        {QStringLiteral("i'm ten 10"), QStringLiteral("C")},
        {QStringLiteral("a big apple"), QString()},
        {QStringLiteral("an apple please"), QString()},
        {QString(), QString()},
    };
    for (const auto& [said, label] : cases)
        EXPECT_EQ(GetAnswerOrderID(said, q), label) << said.toStdString();
}

// ---- pending marks --------------------------------------------------------------------------------

TEST_F(ExamJudging, AnEmptyResultWithARecordingLeavesTheAnswerPending)
{
    for (bool bridge : {true, false}) {
        SCOPED_TRACE(bridge ? "bridge" : "cloud");
        UseBridge(bridge);
        Judging->BeginRun();
        // A fresh score for each pass makes index 0 and the count of 2 below refer to this engine
        // kind alone.
        State.ExamScore = std::make_unique<TeduExamScore>();
        Part4()->SetHumanTypeMachineScore(true);
        Grade->Results.clear();
        Judging->AnswerPart1(*Container(0), *Part1());
        Judging->AnswerPart4(*Container(3), *Part4());
        const TeduExamScore_Part1* r1 = Score().GetExamScore_Part1s()[0];
        EXPECT_EQ(r1->Getscore(), 0);
        EXPECT_EQ(r1->GetRecordVoiceFile(), Exam(QStringLiteral("p1-read.mp3")));
        // For part 1 the stored text is the one the current engine kind was given, so it differs
        // between the passes.
        EXPECT_EQ(r1->GetEngineJudgeContent(), bridge ? Part1BridgeReference(Part1()->Gettext()) : AddEnter(Part1()->Gettext()));
        const TeduExamScore_Part4* r4 = Score().GetExamScore_Part4s()[0];
        // For part 4 the record keeps both texts whichever engine is in use: the retelling
        // reference that the cloud takes, and below it the answer lines that the bridge takes.
        EXPECT_EQ(r4->GetEngineJudgeContent(), Part4()->GetOralComposition());
        EXPECT_EQ(r4->GetanswerString(), Part4()->GetAnswerStr());
        EXPECT_EQ(Judging->GetCountAgainJudge(), 2);
        // Without a recording there is nothing to judge again.
        Sound->WriteRecordings = false;
        State.ExamScore = std::make_unique<TeduExamScore>();
        Judging->BeginRun();
        Judging->AnswerPart1(*Container(0), *Part1());
        EXPECT_TRUE(Score().GetExamScore_Part1s()[0]->Getvoice().isEmpty());
        EXPECT_TRUE(Score().GetExamScore_Part1s()[0]->GetRecordVoiceFile().isEmpty());
        // The second pass starts by expecting recordings again, so the fake must write them once
        // more.
        Sound->WriteRecordings = true;
    }
}

TEST_F(ExamJudging, AnEngineThatRefusesTheCallLeavesTheAnswerPendingNotWithAnOlderResult)
{
    Part4()->SetHumanTypeMachineScore(true);
    for (bool bridge : {true, false}) {
        SCOPED_TRACE(bridge ? "bridge" : "cloud");
        UseBridge(bridge);
        Judging->BeginRun();
        State.ExamScore = std::make_unique<TeduExamScore>();
        // A first answer leaves its result in the engine; the next calls are refused.
        Grade->Refuse = false;
        Grade->Results = {Overall83};
        Judging->AnswerPart1(*Container(0), *Part1());
        // The test proves something only if an older result is really there to be picked up by
        // mistake.
        ASSERT_EQ(Grade->GetScore(), Overall83);
        Grade->Refuse = true;
        Judging->AnswerPart4(*Container(3), *Part4());
        const TeduExamScore_Part4* r4 = Score().GetExamScore_Part4s()[0];
        EXPECT_EQ(r4->GettrueScore(), 0);
        // A zero alone could also be a judged answer. The kept recording path is what tells a
        // refused call apart from a bad mark.
        EXPECT_FALSE(r4->GetRecordVoiceFile().isEmpty()) << "pending, to be judged again";
        Grade->Refuse = false;
    }
}

// ---- hand-in, stop and the part control -------------------------------------------------------------

TEST_F(ExamJudging, AHandInDuringARecordingKeepsAndJudgesTheAnswerAStopDoesNot)
{
    // With the cloud the composition is judged only after the recording has ended, so this checks
    // that a hand-in does not skip that later call.
    UseBridge(false);
    Part4()->SetHumanTypeMachineScore(true);
    // Handing in 2 s into the composition: judged after the recording, the record kept.
    Grade->Results = {Lines83};
    // Both flags are set for a hand-in. bStop alone, as used further down, means leaving, and then
    // the answer is dropped.
    Clock->At(2000, [this] { State.bStop = State.bFinishExam = true; });
    Judging->AnswerPart4(*Container(3), *Part4());
    ASSERT_EQ(Score().GetExamScore_Part4s().Count(), 1);
    EXPECT_EQ(Score().GetExamScore_Part4s()[0]->GettrueScore(), 8.5);
    EXPECT_TRUE(QFile::exists(Exam(QStringLiteral("p4-talk.mp3"))));
    // The composition would last 6 seconds. A clock at 2000 ms shows that the recording ended at
    // the moment of the hand-in.
    EXPECT_EQ(Clock->Elapsed(), 2000);

    // Leaving 2 s into the retelling: the evaluator judges nothing, no record is kept.
    State.bStop = State.bFinishExam = false;
    auto p5 = Judging->JudgePart5Typed(*Part5(), {});
    // The record is dereferenced below, and JudgePart5Typed returns null while bStop is set, so
    // the flags had to be cleared first. An empty list of typed words still gives a record.
    ASSERT_TRUE(p5);
    // The composition's engine call is still in the log and would spoil the check for no calls.
    Grade->Calls.clear();
    Grade->Results = {Lines83};
    // At takes a time counted from the start of the clock, so the 2000 ms already passed are
    // added: this fires at 4000 ms.
    Clock->At(Clock->Elapsed() + 2000, [this] { State.bStop = true; });
    Judging->AnswerPart5Retelling(*p5, *Part5());
    // Finish is still called after a stop and takes the record, but does not add it to the exam
    // score.
    Judging->FinishPart5(*Container(4), *Part5(), std::move(p5));
    EXPECT_TRUE(Grade->Calls.isEmpty()) << Grade->Calls.join('\n').toStdString();
    EXPECT_EQ(Score().GetExamScore_Part5s().Count(), 0);
    EXPECT_EQ(Judging->JudgePart5Typed(*Part5(), {}), nullptr);
}

TEST_F(ExamJudging, AQuestionSkippedByThePartControlIsUnansweredWithoutAMark)
{
    UseBridge(true);
    Grade->Results = {Choice(QStringLiteral("apple"))};
    auto p2 = Judging->BeginPart2(*Part2());
    Judging->AnswerPart2Question(*p2, *Part2(), *Part2()->GeteduQuestions()[0]);
    // The flag is set between the two questions and stays set, so FinishPart2 also runs with it
    // and must still store the record.
    State.bNextPart = true;
    Judging->AnswerPart2Question(*p2, *Part2(), *Part2()->GeteduQuestions()[1]);
    Judging->FinishPart2(*Container(1), *Part2(), std::move(p2));
    EXPECT_EQ(Grade->Calls.size(), 1);
    const TeduExamScore_Part2* r2 = Score().GetExamScore_Part2s()[0];
    // A skipped question still gets its own entry, so the entries keep matching the paper's
    // questions by position.
    ASSERT_EQ(r2->GetExamScore_Questions().Count(), 2);
    const TeduExamScore_Question* skipped = r2->GetExamScore_Questions()[1];
    EXPECT_TRUE(skipped->GetCurrent().isEmpty());
    EXPECT_EQ(skipped->GettrueScore(), 0);
    // No recording was started, so there is no voice name and nothing that could be judged later.
    EXPECT_TRUE(skipped->Getvoice().isEmpty());
    EXPECT_TRUE(skipped->GetRecordVoiceFile().isEmpty());
    EXPECT_EQ(r2->GettrueScore(), 2) << "the first question's points stay";
}

// ---- recording names ----------------------------------------------------------------------------

TEST_F(ExamJudging, ALaterItemWithAGuidAlreadyUsedRecordsUnderItsOwnName)
{
    UseBridge(true);
    TeduExamPart1s* c = Container(0);
    TeduExamPart1* twin = c->GeteduExamPart1().Add();
    twin->Setguid(Part1()->Getguid());
    // The run sequence is what tells two items with the same guid apart, and it becomes the suffix
    // "_r90".
    twin->SetRunSequence(90);
    twin->Settext(QStringLiteral("Second passage."));
    twin->SetfinishTimes(3);
    twin->Setorigiscore(10);
    TeduExamPart1* unsafe = c->GeteduExamPart1().Add();
    // A guid with path parts cannot be used as a file name, since the recording would land outside
    // the exam folder. The name is built from the run sequence instead.
    unsafe->Setguid(QStringLiteral("../../etc/passwd"));
    unsafe->SetRunSequence(91);
    unsafe->SetfinishTimes(3);
    Grade->Results = {Overall83, Overall83, Overall83};
    // The order matters: the first item to use a guid gets the plain name, and only a later one
    // gets the suffix.
    for (TeduExamPart1* item : {Part1(), twin, unsafe})
        Judging->AnswerPart1(*c, *item);
    QStringList voices;
    for (const TeduExamScore_Part1* r : Score().GetExamScore_Part1s())
        voices << r->Getvoice();
    EXPECT_EQ(voices, (QStringList{QStringLiteral("p1-read.mp3"), QStringLiteral("p1-read_r90.mp3"),
                                   QStringLiteral("item91.mp3")}));
    // Three different files must exist, which shows that the twin's recording did not replace the
    // first one.
    for (const QString& v : voices)
        EXPECT_TRUE(QFile::exists(Exam(v))) << v.toStdString();
    // The same item asked again keeps its name.
    EXPECT_EQ(Judging->ItemBase(twin->Getguid(), 90), Exam(QStringLiteral("p1-read_r90")));
}

} // namespace
