// Re-judging of stored exam answers before their result is re-sent (THomeAgainJudge),
// headless: a fake clock, a grade engine with scripted results, answer packages served
// from memory and base's re-judging frame offscreen. What counts as pending, how each
// part type is judged and scored (as the exam module scores: ExamCore's maths), what is
// written back, the frame and the host jobs around it, cancelling and the engines' ways.

#include "ResendKit.h"

#include "CustomClass_Vxk.h"
#include "ExamJsonText.h"
#include "ExamResults.h"

#include <QJsonArray>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The stem that ties a record to its recordings: the fixture names the record's file after it, and
// the tests register the package as a comma, this stem and ".dat". If the two stop agreeing, the
// answers simply stay pending.
const QString Base = QStringLiteral("5000000001-9001_0f8fad5b-d9cb-469f-a165-70867728950e");

// Malformed JSON gives an empty object instead of an error, so a typo in a literal shows up later
// as a part without its partType.
QJsonObject O(const char* Json)
{
    return QJsonDocument::fromJson(QByteArray(Json)).object();
}

// Engine result for a read passage. The pron member is fixed at 80, so a score that follows the
// argument can only have come from overall.
QString Result1(double Overall)
{
    return QStringLiteral("{\"result\":{\"overall\":%1,\"pron\":80}}").arg(Overall);
}
// Engine result for a choice answer: the confidence and the recognised text. In the cases below 80
// and 90 let the text name an option, while 20 and 25 count as no answer.
QString Choice(int Conf, const char* Rec)
{
    return QStringLiteral("{\"result\":{\"conf\":%1,\"rec\":\"%2\"}}").arg(Conf).arg(QLatin1String(Rec));
}
// Engine result for the spoken answers of parts 3, 4 and 5, whose score is read from the lines and
// applied as a percentage of the points available.
QString Lines(double Score)
{
    return QStringLiteral("{\"lines\":[{\"score\":%1}]}").arg(Score);
}

// A record of the exam file Base.spn whose answers' recordings are in ",Base.dat".
struct TRecordFixture
{
    // The record carries the parts as JSON text, and judging rewrites that text. Content keeps the
    // array as it was passed in, so after a run only Parts() shows the new state.
    TeduReq_ExamScore Record;
    QJsonArray Content;

    // The default figures are 5 points out of 20, a paper score of 25. The score is derived here
    // from the same two numbers, so the record starts out consistent and any change to it comes
    // from judging.
    TRecordFixture(const QJsonArray& Parts, double Origi = 20, double True = 5, double Machine = 5, double Human = 0)
        : Content(Parts)
    {
        Record.SetFileName(TAppPath::ProgramPath(QStringLiteral("Fail/Exam/")) + Base + QStringLiteral(".spn"));
        Record.Setcontent(ExamJsonText(Parts));
        Record.SetorigiScore(Origi);
        Record.SettrueScore(True);
        Record.SetmachineScore(Machine);
        Record.SethumanScore(Human);
        Record.Setscore(PaperScore(Origi, True));
    }
    // Parses the record's current text on every call, so values written back by judging are seen
    // without refreshing anything.
    QJsonArray Parts() const
    {
        QJsonArray a;
        ParseJsonArray(Record.Getcontent(), &a);
        return a;
    }
    // An index out of range gives an empty object, not a crash, so a lost part appears as missing
    // members.
    QJsonObject Part(int I) const { return Parts().at(I).toObject(); }
    // Works only once Question is a real array. Where it is still JSON text, toArray() yields an
    // empty array and the result is an empty object.
    QJsonObject Sub(int I, int J) const { return Part(I).value("Question").toArray().at(J).toObject(); }
};

// Runs the method to its end; its result.
std::optional<bool> Judge(TResendKit& Kit, TeduReq_ExamScore& Record)
{
    // Stays empty if the callback never comes, and an empty optional equals neither true nor
    // false. A run that never answers therefore fails both kinds of expectation.
    std::optional<bool> result;
    // The callback writes into a local variable, so the clock has to be run before this function
    // returns.
    Kit.Run().Judge().AgainJudgeMethod(&Record, [&result](bool All) { result = All; });
    Kit.RunClock();
    return result;
}

// A pending passage: it has both a recording and engineJudgeContent, the member that disappears
// once the answer is judged. The nested note means nothing to judging and is there to prove that
// foreign members survive the rewrite.
const QJsonObject Part1 = O(R"({"partType":1,"guid":"p1","origiScore":10,"trueScore":0,"score":0,"voice":"p1.mp3",
    "engineJudgeContent":"I like reading books.","repeatData":false,"note":{"kept":[1,2,{"x":"y"}]}})");

} // namespace

TEST(Rejudge, NothingPendingLeavesTheRecordAsItWas)
{
    TResendKit kit;
    // A judged passage, a part-2 answer without a recording, a part-3 answer without its
    // references, and parts of other types.
    TRecordFixture f(QJsonArray{
        O(R"({"partType":1,"guid":"a","origiScore":10,"trueScore":8,"score":8,"voice":"a.mp3"})"),
        O(R"({"partType":2,"guid":"b","Question":[{"oid":1,"engineJudgeContent":"x|y","voice":""}]})"),
        O(R"({"partType":3,"guid":"c","Question":"[{\"oid\":1,\"voice\":\"c.mp3\"}]"})"),
        O(R"({"partType":10002,"guid":"d","engineJudgeContent":"z","voice":"d.mp3"})")});
    // Kept as text, not as parsed parts, so even a rewrite that changed nothing but the formatting
    // would be caught.
    const QString before = f.Record.Getcontent();
    EXPECT_EQ(THomeAgainJudge::GetCountAgainJudge(f.Content), 0);

    // Calls the method directly and does not run the clock, unlike Judge(), so the callback has to
    // arrive before the call returns.
    bool called = false, all = false;
    kit.Run().Judge().AgainJudgeMethod(&f.Record, [&](bool All) {
        called = true;
        all = All;
    });
    EXPECT_TRUE(called) << "answered at once";
    EXPECT_TRUE(all);
    EXPECT_EQ(f.Record.Getcontent(), before);
    EXPECT_EQ(f.Record.Getscore(), 25);
    // With nothing pending there must be no side effects at all: no frame, no host job, no engine
    // call and no package opened.
    EXPECT_EQ(kit.FramesMade, 0);
    EXPECT_TRUE(kit.Jobs.isEmpty());
    EXPECT_TRUE(kit.Engine->Calls.isEmpty());
    EXPECT_TRUE(kit.Opened.isEmpty());
}

TEST(Rejudge, APassageJudgedOnTheSecondTry)
{
    TResendKit kit;
    TRecordFixture f(QJsonArray{Part1});
    kit.AddPackage("," + Base + ".dat", {{"p1.mp3", "ID3 p1"}});
    // The empty first result counts as a failed try, and the second try delivers the score.
    // Results are handed out in call order.
    kit.Engine->Results = {QString(), Result1(83.7)};
    // Optional, so that a second call that never happened is not mistaken for a bar standing at 0.
    std::optional<int> bar1AtSecondCall;
    // Runs inside each engine call with a zero-based call number, the only moment at which the
    // extracted file and the live frame can both be observed.
    kit.Engine->During = [&](int Call) {
        // The recording is in tmp/ while it is judged.
        EXPECT_TRUE(kit.Engine->FileExisted);
        EXPECT_EQ(kit.Engine->FileOfLastCall, TAppPath::ProgramPath("tmp/p1.mp3"));
        if (Call == 1)
            bar1AtSecondCall = kit.Frame->ProgressBar1()->value();
    };

    EXPECT_EQ(Judge(kit, f.Record), true);
    EXPECT_EQ(kit.Engine->Evaluations, 2);
    // A failed try does not move the bar, because the answer is not finished yet.
    EXPECT_EQ(bar1AtSecondCall, 0);
    const QJsonObject p = f.Part(0);
    // 83.7 rounds to 83.5; 83.5 of 10 points is 8.35, rounded to halves 8.5.
    EXPECT_EQ(p.value("trueScore").toDouble(), 8.5);
    EXPECT_EQ(p.value("score").toDouble(), 8.5) << "a passage's score in the content is its points";
    EXPECT_FALSE(p.contains("engineJudgeContent"));
    EXPECT_EQ(p.value("voice").toString(), "p1.mp3");
    EXPECT_EQ(p.value("note").toObject(), Part1.value("note").toObject()) << "members not named are kept";
    // The record starts at 5 and gains the passage's 8.5 points, giving 13.5. Adding them once per
    // try would give 22.
    EXPECT_EQ(f.Record.GetmachineScore(), 13.5) << "raised once";
    EXPECT_EQ(f.Record.GettrueScore(), 13.5);
    EXPECT_EQ(f.Record.Getscore(), PaperScore(20, 13.5));
    // The frame came and went between the host jobs; the recording is gone from tmp/.
    EXPECT_EQ(kit.FramesMade, 1);
    EXPECT_TRUE(kit.Frame.isNull());
    EXPECT_EQ(kit.Jobs, (QStringList{"show module", "close module"}));
    EXPECT_FALSE(QFileInfo::exists(TAppPath::ProgramPath("tmp/p1.mp3")));
    // The cloud evaluator's way: the MP3 as it is, with "AgainJudge": 1.
    ASSERT_EQ(kit.Engine->TempParameters.size(), 2);
    EXPECT_EQ(kit.Engine->TempParameters.at(1), O(R"({"AgainJudge":1})"));
    EXPECT_EQ(kit.Engine->Calls.at(1), QStringLiteral("Excute_Second2 2 I like reading books. | p1.mp3"));
}

// Each part type as the exam module scores it: one answer judged from one engine result.
TEST(Rejudge, EachPartTypeScoresAsTheExamModuleDoes)
{
    struct TCase
    {
        const char* Name;
        QJsonObject Part;
        QString Result;
        double Human;               // the record's humanScore before
        QJsonObject Expected;       // members of the part, or of its first sub-answer
        QStringList Removed;        // members gone
        double PartTrue;            // the part's trueScore after (parts 2, 3, 5)
        // Where the gained points go depends on the part. Parts 2 and 5 raise machineScore and
        // part 4 raises humanScore. Part 3 with humanScore -1 changes neither, so the marker for
        // pending marking survives, and only trueScore grows.
        double Machine, Human2, True; // the record's figures after (before: 5, Human, 5)
    };
    // Worked figures, rounded to halves. Part 2: a match earns 2, so the part goes from 2 to 4 and
    // the record from 5 to 7. Part 3: 80% of 5 is 4, so the part goes from 1 to 5 and the record's
    // trueScore from 5 to 9. Part 4: 66% of 10 is 6.6, kept as 6.5. Part 5: 71% of 15 is 10.65,
    // kept as 10.5, which joins the 3 already earned to make 13.5.
    const TCase cases[] = {
        {"part 2, \"B.\" matches \"b\"",
         O(R"({"partType":2,"guid":"q","trueScore":2,"Question":[{"oid":7,"origiScore":2,"Standard":"B","Current":"",
              "trueScore":0,"voice":"q1.mp3","engineJudgeContent":"A. apple|B.",
              "answers":"[{\"content\":\"A. apple\",\"orderId\":\"A\"},{\"content\":\"B.\",\"orderId\":\"B\"}]"}]})"),
         Choice(80, "b"), 0, O(R"({"Current":"B","trueScore":2,"oid":7})"), {"engineJudgeContent", "answers"}, 4, 7, 0, 7},
        {"part 2 with conf 25: no answer, judged all the same",
         O(R"({"partType":2,"guid":"q","trueScore":0,"Question":[{"oid":7,"origiScore":2,"Standard":"B","Current":"",
              "trueScore":0,"voice":"q1.mp3","engineJudgeContent":"A|B",
              "answers":[{"content":"A","orderId":"A"},{"content":"B","orderId":"B"}]}]})"),
         Choice(25, "B"), 0, O(R"({"Current":"","trueScore":0})"), {"engineJudgeContent", "answers"}, 0, 5, 0, 5},
        {"part 2 whose standard is empty: an empty answer equals it, full marks",
         O(R"({"partType":2,"guid":"q","trueScore":0,"Question":[{"oid":7,"origiScore":2,"Standard":"","Current":"",
              "trueScore":0,"voice":"q1.mp3","engineJudgeContent":"A|B","answers":"[]"}]})"),
         Choice(20, "A"), 0, O(R"({"Current":"","trueScore":2})"), {"engineJudgeContent"}, 2, 7, 0, 7},
        {"part 2 whose standard is empty: a named option scores nothing",
         O(R"({"partType":2,"guid":"q","trueScore":0,"Question":[{"oid":7,"origiScore":2,"Standard":"","Current":"",
              "trueScore":0,"voice":"q1.mp3","engineJudgeContent":"A|B",
              "answers":[{"content":"A","orderId":"A"},{"content":"B","orderId":"B"}]}]})"),
         Choice(80, "A"), 0, O(R"({"Current":"A","trueScore":0})"), {"engineJudgeContent", "answers"}, 0, 5, 0, 5},
        {"part 3 with humanScore -1 (a teacher's marking pending)",
         O(R"({"partType":3,"guid":"r","trueScore":1,"Question":"[{\"oid\":3,\"origiScore\":5,\"trueScore\":0,\"voice\":\"r.mp3\",\"engineJudgeContent\":\"#JSGF\",\"answerString\":\"It is sunny\",\"keywordString\":\"6\"}]"})"),
         Lines(80), -1, O(R"({"trueScore":4})"), {"engineJudgeContent", "answerString", "keywordString"}, 5, 5, -1, 9},
        {"part 4 with humanScore 0",
         O(R"({"partType":4,"guid":"s","origiScore":10,"trueScore":0,"voice":"s.mp3","engineJudgeContent":"doc",
              "answerString":"We like sports"})"),
         Lines(66), 0, O(R"({"trueScore":6.5})"), {"engineJudgeContent", "answerString"}, 6.5, 5, 6.5, 11.5},
        {"part 5: the retelling's points of repostscore",
         O(R"({"partType":5,"guid":"t","origiScore":20,"trueScore":3,"secondScore":0,"repostscore":15,"voice":"t.mp3",
              "engineJudgeContent":"doc","answerString":"a line"})"),
         Lines(71), 0, O(R"({"secondScore":10.5,"trueScore":13.5})"), {"engineJudgeContent", "answerString", "repostscore"},
         13.5, 15.5, 0, 15.5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh kit for each case, so scripted results, recorded calls and extracted files do
        // not carry over.
        TResendKit kit;
        TRecordFixture f(QJsonArray{c.Part}, 40, 5, 5, c.Human);
        // One package serves every case; each part names just one of the four recordings.
        kit.AddPackage("," + Base + ".dat", {{"q1.mp3", "a"}, {"r.mp3", "b"}, {"s.mp3", "c"}, {"t.mp3", "d"}});
        kit.Engine->Results = {c.Result};
        // A failure here leaves the whole test, so the cases after it are not run.
        ASSERT_EQ(Judge(kit, f.Record), true);
        const int type = c.Part.value("partType").toInt();
        // Parts 2 and 3 keep their answers in Question, whereas the other types hold the answer in
        // the part itself.
        const QJsonObject answer = type == 2 || type == 3 ? f.Sub(0, 0) : f.Part(0);
        for (auto it = c.Expected.begin(); it != c.Expected.end(); ++it)
            EXPECT_EQ(answer.value(it.key()), it.value()) << it.key().toStdString();
        for (const QString& key : c.Removed)
            EXPECT_FALSE(answer.contains(key)) << key.toStdString();
        EXPECT_EQ(answer.value("voice").toString().isEmpty(), false) << "the recording's name stays";
        EXPECT_EQ(f.Part(0).value("trueScore").toDouble(), c.PartTrue);
        if (type == 2 || type == 3) {
            EXPECT_TRUE(f.Part(0).value("Question").isArray()) << "sub-answers are an array from now on";
        }
        EXPECT_EQ(f.Record.GetmachineScore(), c.Machine);
        EXPECT_EQ(f.Record.GethumanScore(), c.Human2);
        EXPECT_EQ(f.Record.GettrueScore(), c.True);
        EXPECT_EQ(f.Record.Getscore(), PaperScore(40, c.True));
    }
}

TEST(Rejudge, GetAnswerOrderIdMatchesTheLetters)
{
    // The options are passed as JSON text inside a string value, one of the two forms in which
    // stored answers occur; the other is a plain array.
    const QJsonValue options = QString::fromUtf8(
        R"j([{"content":"A. apple juice","orderId":"A"},{"content":"B.","orderId":"B"},{"content":"1)","orderId":"C"},{"content":"coffee!","orderId":"D"}])j");
    struct TCase
    {
        const char* Recognised;
        const char* OrderId;
    };
    // The expectations fit a comparison of letters only, ignoring case, spaces and punctuation:
    // "b" and " b " both find "B.", and "Coffee" finds "coffee!". Option C, "1)", has no letters,
    // so neither "1" nor "..." nor an empty text may match it. Otherwise silence would select an
    // option.
    const TCase cases[] = {
        {"b", "B"},  {"B.", "B"}, {" b ", "B"}, {"a. apple juice", "A"}, {"Coffee", "D"},
        {"", ""},    {"1", ""},   {"tea", ""},  {"...", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(THomeAgainJudge::GetAnswerOrderID(QString::fromUtf8(c.Recognised), options), QString::fromUtf8(c.OrderId))
            << c.Recognised;
    // Options that cannot be parsed give no match instead of an error.
    EXPECT_EQ(THomeAgainJudge::GetAnswerOrderID("b", QStringLiteral("not json")), QString());
}

TEST(Rejudge, Part1ScoreReadsOverall)
{
    // Empty and unparsable results both read as 0, so the caller needs no separate error path for
    // the score.
    EXPECT_EQ(THomeAgainJudge::GetPart1Score(QString()), 0);
    EXPECT_EQ(THomeAgainJudge::GetPart1Score(Result1(77.25)), 77.25);
    EXPECT_EQ(THomeAgainJudge::GetPart1Score(R"({"result":"{\"overall\":61}"})"), 61) << "result as a JSON text";
    EXPECT_EQ(THomeAgainJudge::GetPart1Score("garbage"), 0);
}

TEST(Rejudge, ClosingTheFrameDuringTheFirstOfThreeKeepsTheRest)
{
    TResendKit kit;
    // Each copy gets its own recording name, so the extraction list and the engine calls can be
    // told apart.
    QJsonObject second = Part1, third = Part1;
    second.insert("guid", "p2");
    second.insert("voice", "p2.mp3");
    third.insert("guid", "p3");
    third.insert("voice", "p3.mp3");
    TRecordFixture f(QJsonArray{Part1, second, third});
    kit.AddPackage("," + Base + ".dat", {{"p1.mp3", "1"}, {"p2.mp3", "2"}, {"p3.mp3", "3"}});
    // Enough good results for all three answers, so a single evaluation can only be due to the
    // cancel and not to a lack of results.
    kit.Engine->Results = {Result1(90), Result1(90), Result1(90)};
    // The click lands while the first answer is still being evaluated. Although the engine has a
    // score of 90 ready, that answer too must stay pending, and the record's machineScore stays at
    // 5.
    kit.Engine->During = [&](int Call) {
        if (Call == 0)
            kit.Frame->findChild<QPushButton*>("CornerButton1")->click(); // 取消
    };

    EXPECT_EQ(Judge(kit, f.Record), false);
    EXPECT_EQ(kit.Engine->Evaluations, 1) << "no second try, no later answer";
    EXPECT_EQ(kit.Engine->Outside, QStringList{"close"}) << "the cloud evaluator is told to cancel";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f.Part(i).contains("engineJudgeContent")) << i;
    // Every recording was taken out and deleted again.
    EXPECT_EQ(kit.Extracted, (QStringList{"p1.mp3", "p2.mp3", "p3.mp3"}));
    EXPECT_TRUE(QDir(TAppPath::ProgramPath("tmp/")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(f.Record.GetmachineScore(), 5);
    EXPECT_TRUE(kit.Frame.isNull());

    // The frame's cancel was its own: the next record is judged.
    TRecordFixture g(QJsonArray{Part1});
    // The same kit is used again, so the hook has to go first; otherwise it would cancel this run
    // as well.
    kit.Engine->During = nullptr;
    kit.Engine->Results = {Result1(90)};
    EXPECT_EQ(Judge(kit, g.Record), true);
}

TEST(Rejudge, TheHostsStopEndsTheRunningTryAndStays)
{
    TResendKit kit;
    QJsonObject second = Part1;
    second.insert("voice", "p2.mp3");
    TRecordFixture f(QJsonArray{Part1, second});
    kit.AddPackage("," + Base + ".dat", {{"p1.mp3", "1"}, {"p2.mp3", "2"}});
    kit.Engine->Results = {Result1(90), Result1(90)};
    // Stops through the judge itself and not through the frame's button. The stop comes during the
    // first try, so neither a second try nor the second answer may follow.
    kit.Engine->During = [&](int) { kit.Run().Judge().Stop(); };
    EXPECT_EQ(Judge(kit, f.Record), false);
    EXPECT_EQ(kit.Engine->Evaluations, 1);
    EXPECT_TRUE(f.Part(1).contains("engineJudgeContent"));
}

TEST(Rejudge, ARecordingMissingFromThePackageStaysPendingWithoutFailing)
{
    TResendKit kit;
    QJsonObject second = Part1;
    second.insert("voice", "gone.mp3");
    QJsonObject unsafe = Part1;
    unsafe.insert("voice", "../../escape.mp3");
    TRecordFixture f(QJsonArray{Part1, second, unsafe});
    // The package lacks gone.mp3 but does hold the entry with the leading dots under its full
    // name, so that recording can be found and only its place on disk is in question.
    kit.AddPackage("," + Base + ".dat", {{"p1.mp3", "1"}, {"../../escape.mp3", "x"}});
    // Two results for three pending answers: the one without a recording never reaches the engine
    // and uses none.
    kit.Engine->Results = {Result1(60), Result1(60)};
    // True does not mean that every answer was judged. A missing recording leaves its answer
    // pending without counting as a failure, unlike two empty engine results.
    EXPECT_EQ(Judge(kit, f.Record), true);
    EXPECT_FALSE(f.Part(0).contains("engineJudgeContent"));
    EXPECT_TRUE(f.Part(1).contains("engineJudgeContent"));
    // A name that leads out of tmp/ is taken out under its file name only.
    EXPECT_FALSE(f.Part(2).contains("engineJudgeContent"));
    EXPECT_FALSE(QFileInfo::exists(TAppPath::ProgramPath("escape.mp3")));
    EXPECT_EQ(kit.Engine->Evaluations, 2);

    // Without the package, nothing is judged and nothing fails.
    TResendKit bare;
    TRecordFixture g(QJsonArray{Part1});
    EXPECT_EQ(Judge(bare, g.Record), true);
    EXPECT_EQ(bare.Engine->Evaluations, 0);
    EXPECT_TRUE(g.Part(0).contains("engineJudgeContent"));
}

TEST(Rejudge, TwoEmptyResultsFailTheAnswer)
{
    TResendKit kit;
    // Full marks of 0 leave a percentage without a divisor, which the last expectation relies on
    // being handled.
    TRecordFixture f(QJsonArray{Part1}, 0, 0, 0, 0);
    kit.AddPackage("," + Base + ".dat", {{"p1.mp3", "1"}});
    // No results are scripted, so both tries come back empty. After the second the answer is given
    // up, keeps its engineJudgeContent and can be judged in a later run.
    EXPECT_EQ(Judge(kit, f.Record), false);
    EXPECT_EQ(kit.Engine->Evaluations, 2);
    EXPECT_TRUE(f.Part(0).contains("engineJudgeContent"));
    EXPECT_EQ(f.Part(0).value("trueScore").toDouble(), 0);
    EXPECT_EQ(f.Record.Getscore(), 0) << "full marks of 0 give 0";
}

TEST(Rejudge, TheBridgeJudgesTheStoredFileWithTheLiveReferences)
{
    // The argument selects the other engine path: calls arrive as EvaluateFile with the stored
    // file, not as Excute_Second2 with temporary parameters.
    TResendKit kit(1);
    // The second answer of part 3 has no engineJudgeContent, yet it is pending because its
    // answerString and keywordString are there.
    TRecordFixture f(QJsonArray{
        Part1,
        O(R"({"partType":2,"Question":[{"oid":1,"origiScore":1,"Standard":"A","voice":"c.mp3","engineJudgeContent":"yes|no",
              "answers":"[{\"content\":\"yes\",\"orderId\":\"A\"}]"}]})"),
        O(R"({"partType":3,"Question":[{"oid":1,"origiScore":1,"voice":"k1.mp3","engineJudgeContent":"#JSGF","answerString":"It is red","keywordString":""},
                                        {"oid":2,"origiScore":1,"voice":"k2.mp3","answerString":"blue","keywordString":"blue|sky"}]})"),
        O(R"({"partType":4,"origiScore":4,"voice":"o.mp3","engineJudgeContent":"doc","answerString":"I go by bus"})"),
        O(R"({"partType":5,"origiScore":4,"repostscore":4,"voice":"t.mp3","engineJudgeContent":"doc","answerString":"He ran"})")});
    kit.AddPackage("," + Base + ".dat",
                   {{"p1.mp3", "1"}, {"c.mp3", "2"}, {"k1.mp3", "3"}, {"k2.mp3", "4"}, {"o.mp3", "5"}, {"t.mp3", "6"}});
    // One result per answer, in the order of the parts and of their sub-answers. A skipped or
    // repeated evaluation would shift every later result.
    kit.Engine->Results = {Result1(70), Choice(90, "yes"), Lines(50), Lines(50), Lines(50), Lines(50)};
    EXPECT_EQ(Judge(kit, f.Record), true);
    // Parts 1 and 2 are sent with engineJudgeContent, but parts 3 to 5 with answerString, so
    // "#JSGF" and "doc" must not appear. For part 3 the keywords go along as well: an empty
    // keywordString becomes "6", while "blue|sky" passes unchanged.
    EXPECT_EQ(kit.Engine->Calls, (QStringList{
                                     "EvaluateFile 2 I like reading books. |  | p1.mp3",
                                     "EvaluateFile 3 yes|no |  | c.mp3",
                                     "EvaluateFile 4 It is red | 6 | k1.mp3",
                                     "EvaluateFile 4 blue | blue|sky | k2.mp3",
                                     "EvaluateFile 4 I go by bus |  | o.mp3",
                                     "EvaluateFile 4 He ran |  | t.mp3",
                                 }));
    EXPECT_TRUE(kit.Engine->TempParameters.isEmpty());
    // The recognised "yes" is stored as the option's orderId, not as the spoken text.
    EXPECT_EQ(f.Sub(1, 0).value("Current").toString(), "A");
}

TEST(Rejudge, WaitsForAnEngineStillGettingReady)
{
    TResendKit kit;
    TRecordFixture f(QJsonArray{Part1});
    kit.AddPackage("," + Base + ".dat", {{"p1.mp3", "1"}});
    kit.Engine->Results = {Result1(90)};
    kit.Engine->Ready = false;
    // The engine becomes ready only as the fake clock advances, so the judge has to wait on that
    // clock and not block.
    kit.Clock->After(3000, [&] { kit.Engine->Ready = true; });
    // Starts at -1 so that an answer that was never judged fails the lower bound below.
    qint64 judgedAt = -1;
    kit.Engine->During = [&](int) { judgedAt = kit.Clock->Now(); };
    EXPECT_EQ(Judge(kit, f.Record), true);
    EXPECT_GE(judgedAt, 3000);
    // The upper bound requires readiness to be noticed within 1000 units of the clock, so a single
    // long wait would not do.
    EXPECT_LT(judgedAt, 4000);

    // One that never gets ready: the answers stay pending, after a bounded wait.
    TResendKit never;
    TRecordFixture g(QJsonArray{Part1});
    never.AddPackage("," + Base + ".dat", {{"p1.mp3", "1"}});
    never.Engine->Ready = false;
    // Here the result is false, unlike for a missing package: an engine that is not ready counts
    // as a failure of the run.
    EXPECT_EQ(Judge(never, g.Record), false);
    EXPECT_LE(never.Clock->Now(), 25000);
}
