// The spoken run headless on the fake clock: the running order of papers with two
// containers, an empty group, interleaved types and an unknown type (every item once,
// the walk ends); the trace of each part type (paper audio, plays, countdowns,
// recordings, engine calls) with both engine kinds; and the ends of a run: finished,
// handed in, stopped, "结束考试" after a sound error, a leave during the pause after the
// result page, and a re-judging that failed.

#include "ExamRunOrder.h"
#include "ExamRunnerFakes.h"
#include "ExamTestKit.h"
#include "ExamUnit.h"
#include "ProgramSettings.h"
#include "SevenZip.h"
#include "SkinFolderArchive.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

// The content goes in with a second arg() call, after the total, so a percent sign inside the
// items is not taken for a placeholder. The default total of 28 is the sum of the FourTypes()
// parts, 10 + 4 + 4 + 10; a test with other items passes its own total when the percentage
// matters.
QString PaperReply(const QString& Content, double Total = 28)
{
    return QStringLiteral(R"({"apiCode":2080,"errorCode":0,"items":[{"examPaperId":33001,"title":"t","paperFile":"",)"
                          R"("md5Code":"","totalScore":%1,"content":[%2]}]})")
        .arg(Total)
        .arg(Content);
}

// Extra lands directly behind the value of finishTimes, so it must be empty or begin with a comma,
// as in ,"voice":"p1.mp3". Guid and Extra are replaced in a single arg() call, which keeps a
// placeholder in one from being filled by the other.
QString Read(const QString& Guid, const QString& Extra = QString())
{
    return QStringLiteral(R"({"partType":1,"guid":"%1","title":"read %1","text":"Bob lives in Cairo now.","origiscore":10,)"
                          R"("readTimes":2,"finishTimes":3%2})")
        .arg(Guid, Extra);
}

// One question with three answers, of which the second is right. Just the first answer has a
// letter; the other two leave orderId empty, so a test can see that B and C are filled in by
// position. Extra follows the same comma rule as in Read().
QString Choice(const QString& Guid, const QString& Extra = QString())
{
    return QStringLiteral(
               R"({"partType":2,"guid":"%1","title":"choice %1","eachorigiscore":4,"origiscore":4,"readTimes":2,"finishTimes":3%2,)"
               R"("questions":[{"content":"What?","oid":1,"orderId":"1","voice":"q1.mp3","answers":[)"
               R"({"content":"She was not here.","isRight":"False","orderId":"A"},)"
               R"({"content":"Shall we go home.","isRight":"True","orderId":""},)"
               R"({"content":"Lucy likes running.","isRight":"False","orderId":""}]}]})")
        .arg(Guid, Extra);
}

// The expected answer and its key word are lists whose entries end in ^^^. Unlike Read() and
// Choice(), this item and the one from Talk() carry yun 1, and in the full run their points make
// up the human score.
QString Answer(const QString& Guid)
{
    return QStringLiteral(R"({"partType":3,"guid":"%1","title":"answer %1","yun":1,"eachorigiscore":4,"origiscore":4,)"
                          R"("readTimes":2,"finishTimes":3,"questions":[{"content":"What fruit?","oid":1,"orderId":"1",)"
                          R"("voice":"q3.mp3","answers":[],"rightAnswer":"I like apples^^^","keyWord":"apples^^^"}]})")
        .arg(Guid);
}

QString Talk(const QString& Guid)
{
    return QStringLiteral(R"({"partType":4,"guid":"%1","title":"talk %1","yun":1,"origiscore":10,"readTimes":2,)"
                          R"("finishTimes":3,"prompt":"Say.","standard":"We love apples.","rightAnswer":"We^^^love^^^apples^^^"})")
        .arg(Guid);
}

// An objective item: it asks for no recording, and its right answer links the oids of two entries,
// 11 to 21, rather than their letters.
QString Matching(const QString& Guid)
{
    return QStringLiteral(R"({"partType":10002,"guid":"%1","title":"match","eachorigiscore":1,"origiscore":1,"finishTimes":2,)"
                          R"("origiitem":[{"orderId":"1","oid":"11","content":"cat"},{"orderId":"A","oid":"21","content":"猫"}],)"
                          R"("rightAnswer":[{"start":"11","end":"21"}]})")
        .arg(Guid);
}

// Extra sits between guid and content, so it too must start with a comma. The title is used twice,
// for the title itself and for the guid, which becomes g- followed by the title.
QString Group(const QString& Title, const QStringList& Parts, const QString& Extra = QString())
{
    return QStringLiteral(R"({"partType":0,"title":"%1","guid":"g-%1"%2,"content":[%3]})")
        .arg(Title, Extra, Parts.join(QLatin1Char(',')));
}

// Every part type once: a group with a passage (and its description audio), then a
// choice, an open answer and a topic, each a part of its own.
QString FourTypes()
{
    // The group becomes container 0 and the three parts of their own become containers 1 to 3. The
    // choice carries its description, prompt, picture and description audio itself, having no
    // group to carry them.
    return PaperReply(Group(QStringLiteral("一、朗读"), {Read(QStringLiteral("r1"), QStringLiteral(R"(,"voice":"p1.mp3")"))},
                            QStringLiteral(R"(,"description":"Read.","descvoice":"d1.mp3")")) +
                      QLatin1Char(',') +
                      Choice(QStringLiteral("c1"), QStringLiteral(R"(,"description":"Choose.","prompt":"Listen.","picture":"c.png","descvoice":"c1d.mp3")")) +
                      QLatin1Char(',') + Answer(QStringLiteral("a1")) + QLatin1Char(',') + Talk(QStringLiteral("t1")));
}

// The three engine replies differ in shape, and that is why the quotes are escaped here: result is
// a string that holds JSON of its own. In ChoseB result is a plain object with the recognised
// sentence, and in Lines83 the scores stand at the top level under lines.
const QString Overall83 = QStringLiteral(
    R"({"result":"{\"overall\":83,\"details\":[{\"text\":\"Bob lives in Cairo now.\",\"score\":83}]}"})");
const QString ChoseB = QStringLiteral(R"({"result":{"conf":80,"rec":"Shall we go home"}})");
const QString Lines83 = QStringLiteral(R"({"lines":[{"score":83}]})");

QStringList Codes(const TExamChannel& Sent)
{
    QStringList codes;
    for (const int c : Sent.Codes())
        codes << QString::number(c);
    return codes;
}

} // namespace

// ---- the running order ---------------------------------------------------------------------------

TEST(ExamRunOrder, EveryItemOnceInRunningOrder)
{
    // Steps lists the expected steps in the field order of TRunStep: container, part type, item
    // indexes, first run sequence. The item indexes count within one part type of the container,
    // not within the container as a whole.
    struct TCase
    {
        const char* Name;
        QString Content;
        QList<TRunStep> Steps;
    };
    // With passage, choice, passage in one group, the last step is {0, 1, {1}, 2}: the second
    // passage has index 1 among the passages but is third in the run. Neighbours of one type share
    // a step, as the {0, 1} of the first case shows. An empty group takes no container number, so
    // the choice after it is container 1; an unknown part does take one, so the choice after it is
    // container 2. Neither uses up a run sequence.
    const TCase cases[] = {
        {"two containers",
         Group(QStringLiteral("g"), {Read(QStringLiteral("a")), Read(QStringLiteral("b")), Choice(QStringLiteral("c"))}) +
             QLatin1Char(',') + Answer(QStringLiteral("d")),
         {{0, 1, {0, 1}, 0}, {0, 2, {0}, 2}, {1, 3, {0}, 3}}},
        {"an empty group between",
         Read(QStringLiteral("a")) + QStringLiteral(R"(,{"partType":0,"title":"empty","content":[]},)") + Choice(QStringLiteral("b")),
         {{0, 1, {0}, 0}, {1, 2, {0}, 1}}},
        {"interleaved types",
         Group(QStringLiteral("g"), {Read(QStringLiteral("a")), Choice(QStringLiteral("b")), Read(QStringLiteral("c"))}),
         {{0, 1, {0}, 0}, {0, 2, {0}, 1}, {0, 1, {1}, 2}}},
        {"an unknown type",
         Read(QStringLiteral("a")) + QStringLiteral(R"(,{"partType":777,"title":"x"},)") + Choice(QStringLiteral("b")),
         {{0, 1, {0}, 0}, {2, 2, {0}, 1}}},
        {"objective items between",
         Group(QStringLiteral("g"), {Read(QStringLiteral("a")), Matching(QStringLiteral("m")), Talk(QStringLiteral("t"))}),
         {{0, 1, {0}, 0}, {0, 10002, {0}, 1}, {0, 4, {0}, 2}}},
        {"no items", QString(), {}},
    };
    for (const TCase& c : cases) {
        TSpokenPaperResult decoded = DecodeSpokenExamPaper(PaperReply(c.Content));
        // A paper without items must still decode to a paper, since the last case goes through
        // here as well. The error text is printed with the case name because all cases share this
        // one loop.
        ASSERT_TRUE(decoded.Paper) << c.Name << " " << decoded.Error.toStdString();
        const QList<TRunStep> steps = SpokenRunOrder(*decoded.Paper);
        // The sizes are asserted rather than expected, because the loop below indexes both lists
        // with the same i and would run past the end of the shorter one.
        ASSERT_EQ(steps.size(), c.Steps.size()) << c.Name;
        for (int i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].Container, c.Steps[i].Container) << c.Name << " step " << i;
            EXPECT_EQ(steps[i].PartType, c.Steps[i].PartType) << c.Name << " step " << i;
            EXPECT_EQ(steps[i].Items, c.Steps[i].Items) << c.Name << " step " << i;
            EXPECT_EQ(steps[i].FirstRunSequence, c.Steps[i].FirstRunSequence) << c.Name << " step " << i;
        }
    }
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ExamSpokenRunners : public TRunnerTest
{
};

TEST_F(ExamSpokenRunners, TheDriverRunsEachItemOnceAcrossAnEmptyGroupInterleavedAndUnknownTypes)
{
    // Container 0 interleaves types; an empty group and an unknown part follow (so the
    // last container's RunSequence is no longer its index); a matching item has its own
    // runner.
    UsePaper(PaperReply(Group(QStringLiteral("g"), {Read(QStringLiteral("a")), Choice(QStringLiteral("b")), Read(QStringLiteral("c"))}) +
                        QStringLiteral(R"(,{"partType":0,"title":"empty","content":[]},{"partType":777,"title":"x"},)") +
                        Matching(QStringLiteral("m")) + QLatin1Char(',') + Read(QStringLiteral("d"))));
    QStringList objective;
    // The callback notes the container index and the number of items, so 2:1 below means one
    // matching item in container 2. The group is container 0, the empty group has no number, and
    // the unknown part is container 1. The list is captured by reference and has to live until
    // Run() returns.
    Runner->SetTypeRunner(10002, [&objective](int Index, const QList<int>& Items) {
        objective << QStringLiteral("%1:%2").arg(Index).arg(Items.size());
    });
    Run();
    const TeduExamScore& score = *State.ExamScore;
    ASSERT_EQ(score.GetExamScore_Part1s().Count(), 3);
    // The passages a, c and d hold sequences 0, 2 and 4; the choice took 1 and the matching item
    // 3. The last passage therefore has sequence 4 although its container index is 3.
    EXPECT_EQ(score.GetExamScore_Part1s()[0]->GetRunSequence(), 0);
    EXPECT_EQ(score.GetExamScore_Part1s()[1]->GetRunSequence(), 2);
    EXPECT_EQ(score.GetExamScore_Part1s()[2]->GetRunSequence(), 4);
    ASSERT_EQ(score.GetExamScore_Part2s().Count(), 1);
    EXPECT_EQ(objective, QStringList{QStringLiteral("2:1")});
    // A passage is recorded under its guid alone, while a question adds its number, hence b_1.wav.
    // The matching item leaves no recording between c and d.
    EXPECT_EQ(ScriptOf({QStringLiteral("record")}),
              (QStringList{QStringLiteral("record a.wav"), QStringLiteral("record b_1.wav"), QStringLiteral("record c.wav"),
                           QStringLiteral("record d.wav")}));
    EXPECT_EQ(Page->Panels.last(), epScore);
    EXPECT_EQ(State.WorkState, wsIdle);
}

TEST_F(ExamSpokenRunners, ThePartControlSkipsTheRestOfOneContainerOnly)
{
    UsePaper(PaperReply(Group(QStringLiteral("g"), {Read(QStringLiteral("a")), Choice(QStringLiteral("b")), Talk(QStringLiteral("t"))}) +
                        QLatin1Char(',') + Read(QStringLiteral("d"))));
    // "下一大题" while the first passage is read before recording.
    Clock->After(2500, [this] { State.bNextPart = true; });
    Run();
    // The request falls before the recording of a starts, so container 0 leaves no recording at
    // all. That d is recorded shows the request is used up with its container and does not carry
    // over into the next one.
    EXPECT_EQ(ScriptOf({QStringLiteral("record")}), QStringList{QStringLiteral("record d.wav")});
    // A choice that was skipped leaves no record either, not even one with zero points.
    EXPECT_EQ(State.ExamScore->GetExamScore_Part2s().Count(), 0);
    EXPECT_TRUE(State.bHumanEvaluation) << "the topic was reached though skipped";
}

// ---- the trace of each part type --------------------------------------------------------------------

TEST_F(ExamSpokenRunners, EachPartTypeRunsItsStepsInOrder)
{
    UsePaper(FourTypes());
    // The clip length of 1.6 is not a whole number on purpose of the trace: the countdown expected
    // over this audio is 2, so it does not end before the clip does.
    EntryLengths.insert(QStringLiteral("p1.mp3"), 1.6);
    // The replies stand in the order in which the parts are judged: passage, choice, open answer,
    // topic. A change to the order of FourTypes() needs the same change here.
    Grade->Results = {Overall83, ChoseB, Lines83, Lines83};
    Run();
    // The script writes the engine's type argument as a number, so the enum values are turned into
    // digits before they are joined to the call's name.
    const QString pred = QString::number(stPred), choc = QString::number(stChoc), none = QString::number(stNone);
    const QStringList expected = {
        // part 1: the group's description audio, the passage's audio under its countdown,
        // the reading time, the recording judged while it runs
        QStringLiteral("panel 1"), QStringLiteral("audio d1.mp3"), QStringLiteral("wait temp.mp3"),
        QStringLiteral("audio p1.mp3"), QStringLiteral("play temp.mp3"), QStringLiteral("count 2|请仔细听短文"),
        QStringLiteral("count 2|学生阅读,不录音... "), QStringLiteral("record r1.wav"),
        QStringLiteral("count 3|正在录音中... "), QStringLiteral("Excute_Second2 ") + pred,
        // part 2: the preview with its question list, the item's description audio, the
        // browsing time, then the question with its audio and its recording
        QStringLiteral("panel 2"), QStringLiteral("questions 1 2 0"), QStringLiteral("audio c1d.mp3"),
        QStringLiteral("wait temp.mp3"), QStringLiteral("count 2|浏览考题中... "), QStringLiteral("question 1. What?"),
        QStringLiteral("audio q1.mp3"), QStringLiteral("wait temp.mp3"), QStringLiteral("record c1_1.wav"),
        QStringLiteral("count 3|正在录音中... "), QStringLiteral("Excute_Second2 ") + choc,
        // part 3: the open answer is judged after its recording
        QStringLiteral("panel 3"), QStringLiteral("questions 2 3 0"), QStringLiteral("count 2|浏览考题中... "),
        QStringLiteral("question 1. What fruit?"), QStringLiteral("audio q3.mp3"), QStringLiteral("wait temp.mp3"),
        QStringLiteral("record a1_1.wav"), QStringLiteral("count 3|正在录音中... "), QStringLiteral("Excute_Second2 ") + none,
        // part 4
        QStringLiteral("panel 4"), QStringLiteral("count 2|浏览考题中... "), QStringLiteral("record t1.wav"),
        QStringLiteral("count 3|正在录音中... "), QStringLiteral("Excute_Second2 ") + none,
        QStringLiteral("page score"), QStringLiteral("result page")};
    // The comparison covers the listed kinds of script line, in the order they happened. A new
    // kind of step in the runner goes unnoticed here until its word is added; question and
    // questions are separate words and both are needed.
    EXPECT_EQ(ScriptOf({QStringLiteral("panel"), QStringLiteral("audio"), QStringLiteral("play"), QStringLiteral("wait"),
                        QStringLiteral("count"), QStringLiteral("record"), QStringLiteral("Excute_Second2"),
                        QStringLiteral("question"), QStringLiteral("questions"), QStringLiteral("page"),
                        QStringLiteral("result")}),
              expected);
    // What the pages showed: the titles (a part of its own has no group title), the
    // passage as read, the previews, the answers with the letters they lacked.
    EXPECT_EQ(Page->Items, QStringList{QStringLiteral("1:read r1")});
    EXPECT_TRUE(Page->Titles.contains(QStringLiteral("choice c1")));
    // The eight blanks in front and the one behind are part of what the page receives for the
    // passage, so trimming the text anywhere on the way breaks this line.
    EXPECT_EQ(Page->Memo.last(), QStringLiteral("        Bob lives in Cairo now. "));
    // The choice is previewed twice: first with its description, then with the description blank
    // while prompt and picture stay. mid(0, 2) leaves out the previews of the later parts.
    EXPECT_EQ(Page->Previews.mid(0, 2), (QStringList{QStringLiteral("Choose.|Listen.|c.png"), QStringLiteral("|Listen.|c.png")}));
    // The second and third answers came without letters and are shown as B and C, continuing from
    // the A that the paper supplied.
    EXPECT_EQ(Page->Questions.first(), QStringLiteral("1. What?|        A : She was not here.|        B : Shall we go home.|"
                                                      "        C : Lucy likes running."));
    // One entry for the whole run, although both the choice and the open answer ask a question.
    EXPECT_EQ(Page->Notices, QStringList{TExamRunner::QuestionNotice});

    // The records and the page's figures: 8.5 + 4 + 3.5 + 8.5 of 28.
    const TeduExamScore& score = *State.ExamScore;
    // Points move in half steps: 83 percent of 10 is 8.3 and is booked as 8.5. The open answer
    // below works the same way, where 83 percent of 4 is 3.32 and becomes 3.5.
    EXPECT_EQ(score.GetPart1TrueTotalScore(), 8.5);
    EXPECT_EQ(score.GetPart2TrueTotalScore(), 4);
    // The recognised sentence, which lacks the final full stop of the answer, is still matched to
    // the second answer, and the letter stored is the one given by position. The match earns the
    // full 4 points, not a share by the confidence of 80.
    EXPECT_EQ(score.GetExamScore_Part2s()[0]->GetExamScore_Questions()[0]->GetCurrent(), QStringLiteral("B"));
    EXPECT_EQ(score.GetPart3TrueTotalScore(), 3.5);
    EXPECT_EQ(score.GetPart4TrueTotalScore(), 8.5);
    EXPECT_TRUE(State.bHumanTypeMachineScore);
    EXPECT_TRUE(State.bHumanEvaluation);
    ASSERT_TRUE(State.Req_ExamScore);
    // The total splits without a remainder: the machine score is passage plus choice, 8.5 + 4 =
    // 12.5, and the human score is open answer plus topic, 3.5 + 8.5 = 12. The last figure is a
    // percentage of the paper's total, 24.5 / 28 = 87.5.
    EXPECT_EQ(State.Req_ExamScore->GettrueScore(), 24.5);
    EXPECT_EQ(State.Req_ExamScore->GetmachineScore(), 12.5);
    EXPECT_EQ(State.Req_ExamScore->GethumanScore(), 12);
    EXPECT_EQ(State.Req_ExamScore->Getscore(), 87.5);
}

TEST_F(ExamSpokenRunners, EachEngineKindJudgesInItsPlace)
{
    // DuringRecording has one entry per engine call, in the order of Calls, and tells whether the
    // recording was still running when the call came.
    struct TCase
    {
        bool Bridge;
        QStringList Calls;
        QList<bool> DuringRecording;
    };
    const QString pred = QString::number(stPred), choc = QString::number(stChoc), none = QString::number(stNone);
    // The cloud engine gets the same call for all four parts, but the open answer and the topic
    // are judged after their recording has ended. The bridge is called while recording in all
    // four, with Excute for the passage and the choice and Excute_Second1 for the other two.
    const TCase cases[] = {
        {false,
         {QStringLiteral("Excute_Second2 ") + pred, QStringLiteral("Excute_Second2 ") + choc,
          QStringLiteral("Excute_Second2 ") + none, QStringLiteral("Excute_Second2 ") + none},
         {true, true, false, false}},
        {true,
         {QStringLiteral("Excute ") + pred, QStringLiteral("Excute ") + choc, QStringLiteral("Excute_Second1 ") + none,
          QStringLiteral("Excute_Second1 ") + none},
         {true, true, true, true}},
    };
    for (const TCase& c : cases) {
        // Both cases use the same fixture, so the script and the noted calls of the first run are
        // cleared and the replies are set anew; otherwise the second comparison would also see the
        // first run's calls.
        Script->clear();
        Grade->RecordingAtCall.clear();
        Grade->Results = {Overall83, ChoseB, Lines83, Lines83};
        UseBridge(c.Bridge);
        UsePaper(FourTypes());
        Run();
        EXPECT_EQ(ScriptOf({QStringLiteral("Excute"), QStringLiteral("Excute_Second1"), QStringLiteral("Excute_Second2")}),
                  c.Calls)
            << (c.Bridge ? "bridge" : "cloud");
        EXPECT_EQ(Grade->RecordingAtCall, c.DuringRecording) << (c.Bridge ? "bridge" : "cloud");
        // The engine kind changes when and how the topic is judged, not its points.
        EXPECT_EQ(State.ExamScore->GetPart4TrueTotalScore(), 8.5) << (c.Bridge ? "bridge" : "cloud");
    }
}

// ---- the ends of a run ---------------------------------------------------------------------------------

TEST_F(ExamSpokenRunners, AFinishedRunShowsItsPageSubmitsAndUploads)
{
    UsePaper(FourTypes());
    Grade->Results = {Overall83, ChoseB, Lines83, Lines83};
    Run();
    EXPECT_EQ(Page->Pages, 1);
    EXPECT_EQ(Page->ResultButtons, 1);
    EXPECT_TRUE(Page->RepeatVisible) << "a mock exam may be sat again";
    // The result goes out first with code 85, and the upload of the answer package is asked for
    // afterwards with code 11.
    EXPECT_EQ(Codes(Sent), (QStringList{QStringLiteral("85"), QStringLiteral("11")}));
    const QJsonObject sent = Sent.Json(85).first();
    // The package name ends in .dat; dropping these four characters gives the base shared by the
    // server path, the uploaded file and, when sending does not happen, the .spn file kept beside
    // it.
    const QString base = State.ExamScore->GetExamResultPackName().chopped(4);
    EXPECT_TRUE(base.startsWith(QStringLiteral("5000000123-33101_"))) << base.toStdString();
    EXPECT_EQ(sent.value(QStringLiteral("paperFile")).toString(), QStringLiteral("examAnswer/5000000123/") + base + ".dat");
    // An MD5 hash written as 32 hexadecimal digits.
    EXPECT_EQ(sent.value(QStringLiteral("md5Code")).toString().size(), 32);
    // This is the id of the paper, 33001, not that of the exam, 33101, which appears in the
    // package name.
    EXPECT_EQ(sent.value(QStringLiteral("examPaperId")).toInteger(), 33001);
    EXPECT_EQ(sent.value(QStringLiteral("trueScore")).toDouble(), 24.5);
    // The upload is requested under the very path that the result names as its paper file, so the
    // two messages point at the same package.
    EXPECT_EQ(Sent.Json(11).first().value(QStringLiteral("key")).toString(), sent.value(QStringLiteral("paperFile")).toString());
    EXPECT_EQ(Forms.Uploads, QStringList{QStringLiteral("http://127.0.0.1/upload <- ") + base + ".dat"});
    EXPECT_TRUE(Forms.Fields.contains(QStringLiteral("key=k")));
    // Once the result and the package are delivered, no copy may stay behind in the folder for
    // unsent exams.
    EXPECT_TRUE(FailFiles().isEmpty()) << FailFiles().join(' ').toStdString();
    EXPECT_FALSE(State.isInTheExam);
    EXPECT_EQ(State.WorkState, wsIdle);
}

TEST_F(ExamSpokenRunners, HandingInDuringARecordingKeepsThatAnswerAndSubmits)
{
    UsePaper(FourTypes());
    // Two replies are enough, as the open answer and the topic are not reached.
    Grade->Results = {Overall83, ChoseB};
    // "提交试卷" a second into the choice's recording (its question audio lasts a second).
    Page->OnQuestion = [this](const QString& Text) {
        if (Text == QLatin1String("1. What?"))
            Clock->After(2000, [this] {
                // The recording is ended first, so that the answer given so far is there to be
                // judged. bStop then breaks off the walk, and bFinishExam makes the difference
                // between handing in and leaving: the next test sets bStop without it and nothing
                // is sent.
                Sound->StopRecord();
                State.bStop = true;
                State.bFinishExam = true;
            });
    };
    Run();
    const TeduExamScore& score = *State.ExamScore;
    EXPECT_EQ(score.GetExamScore_Part1s().Count(), 1);
    ASSERT_EQ(score.GetExamScore_Part2s().Count(), 1);
    EXPECT_EQ(score.GetPart2TrueTotalScore(), 4) << "the answer being recorded is judged";
    // Parts that were not reached have no records at all, rather than records with zero points.
    EXPECT_EQ(score.GetExamScore_Part3s().Count(), 0);
    EXPECT_EQ(score.GetExamScore_Part4s().Count(), 0);
    EXPECT_EQ(Page->Pages, 1);
    EXPECT_EQ(Codes(Sent), (QStringList{QStringLiteral("85"), QStringLiteral("11")}));
    EXPECT_EQ(Page->Panels.last(), epScore);
    EXPECT_EQ(Page->ResultButtons, 1);
    // The runner takes the stop flag back itself; if it stayed set, it would still be standing
    // when the next run begins.
    EXPECT_FALSE(State.bStop);
    EXPECT_EQ(State.WorkState, wsIdle);
}

TEST_F(ExamSpokenRunners, AStopWhileAnsweringOrAfterASoundErrorWritesNothing)
{
    struct TCase
    {
        const char* Name;
        bool SoundError; // "结束考试" in the playback-error question; else a leave request
        TExamPanel Panel;
    };
    // Both ends skip the result page, but they stop on different panels: the leave request leaves
    // the score panel as the last one shown, the sound error goes back to the home panel.
    const TCase cases[] = {{"a leave request", false, epScore}, {"结束考试 after a sound error", true, epHome}};
    for (const TCase& c : cases) {
        // What the fakes collected is reset by hand for each case, since the checks below count
        // panels, pages, buttons and messages from zero.
        Script->clear();
        Sent.Clear();
        Page->Panels.clear();
        Page->Pages = 0;
        Page->ResultButtons = 0;
        Grade->Results = {Overall83, ChoseB};
        UsePaper(FourTypes());
        // The callback holds c by reference, which is valid because Run() ends within the same
        // pass of the loop and the next pass installs a new callback.
        Page->OnQuestion = [this, &c](const QString& Text) {
            if (Text != QLatin1String("1. What?"))
                return;
            if (c.SoundError) {
                Sound->NextPlayError = QStringLiteral("confirm"); // the question's audio fails
                return;
            }
            Clock->After(2000, [this] {
                Sound->StopRecord();
                State.bStop = true;
            });
        };
        Run();
        EXPECT_EQ(Page->Panels.last(), c.Panel) << c.Name;
        EXPECT_EQ(Page->Pages, 0) << c.Name;
        EXPECT_EQ(Page->ResultButtons, 0) << c.Name;
        // An exam broken off like this is dropped: neither a message nor a file for sending later,
        // in contrast to handing in, which submits the answers given so far.
        EXPECT_TRUE(Sent.Texts.isEmpty()) << c.Name;
        EXPECT_TRUE(FailFiles().isEmpty()) << c.Name;
        EXPECT_EQ(State.WorkState, wsIdle) << c.Name;
        // In the sound error case the question's audio fails before its recording begins, leaving
        // just the passage's recording. The leave request comes during the choice's recording,
        // which makes two.
        EXPECT_EQ(ScriptOf({QStringLiteral("record")}).size(), c.SoundError ? 1 : 2) << c.Name;
    }
}

TEST_F(ExamSpokenRunners, ALeaveDuringThePauseKeepsTheFinishedExamUnsent)
{
    UsePaper(FourTypes());
    Grade->Results = {Overall83, ChoseB, Lines83, Lines83};
    // The delay counts from the moment the result page shows, so the stop arrives when the exam is
    // complete and scored but not yet submitted.
    Page->OnPage = [this] { Clock->After(400, [this] { State.bStop = true; }); };
    Run();
    EXPECT_EQ(Page->Pages, 1);
    EXPECT_TRUE(Sent.Texts.isEmpty()) << "nothing is sent while the module is left";
    const QString base = State.ExamScore->GetExamResultPackName().chopped(4);
    // The kept exam is a pair with one base name: the answer package as .dat and the result record
    // as .spn. Both are needed to send it later.
    EXPECT_EQ(FailFiles(), (QStringList{base + ".dat", base + ".spn"}));
    TeduReq_ExamScore kept;
    ASSERT_TRUE(kept.ReadFromFile(Fail(base + ".spn")));
    EXPECT_EQ(kept.GettrueScore(), 24.5);
    // The record carries the hash of the very package lying next to it. Anything that rewrites the
    // .dat after the record is saved breaks the pair.
    EXPECT_EQ(kept.Getmd5Code(), CalFileHash(MD5, Fail(base + ".dat")));
    EXPECT_EQ(Page->ResultButtons, 0);
    EXPECT_EQ(State.WorkState, wsIdle);
    EXPECT_FALSE(State.isInTheExam);
}

TEST_F(ExamSpokenRunners, AFailedRejudgingKeepsTheFilesWithTheCommaAndShowsTheNotice)
{
    UsePaper(PaperReply(Read(QStringLiteral("r1")), 10));
    // No engine result, neither while answering nor when judged again.
    Grade->Results = {};
    Run();
    // The answer has a record even though no engine result came, so the package can still be made.
    ASSERT_EQ(State.ExamScore->GetExamScore_Part1s().Count(), 1);
    const QString pack = State.ExamScore->GetExamResultPackName();
    ASSERT_TRUE(pack.startsWith(QLatin1Char(','))) << pack.toStdString();
    // Two steps bring back the plain base: mid(1) drops the comma and chopped(4) drops the
    // extension, so ",x.dat" gives "x".
    const QString base = pack.mid(1).chopped(4);
    // The comma marks the package alone; the .spn file keeps the plain base. Code that looks for
    // the partner of a file has to allow for this difference.
    EXPECT_EQ(FailFiles(), (QStringList{pack, base + ".spn"}));
    EXPECT_TRUE(Sent.Texts.isEmpty());
    EXPECT_FALSE(Runner->RejudgeOk());
    // The notice comes with the first tick of its timer.
    Ports.Waiter->WaitTime(300, nullptr);
    EXPECT_EQ(Msg->Shown, QStringList{TExamRejudge::FailNotice});
    EXPECT_EQ(State.WorkState, wsIdle);
}

TEST_F(ExamSpokenRunners, AnOfficialRunIsInTheExamUntilItsSubmissionEnded)
{
    // The exam type is passed in both forms, the letter of the server's data and the program's own
    // constant.
    UsePaper(PaperReply(Read(QStringLiteral("r1")), 10), QStringLiteral("O"), etOSpoken);
    Grade->Results = {Overall83};
    bool during = false;
    // The flag has to be read while the page is being shown, because by the time Run() returns the
    // submission is over and the flag is down again.
    Page->OnPage = [this, &during] { during = State.isInTheExam; };
    Run();
    EXPECT_TRUE(during);
    EXPECT_FALSE(Page->RepeatVisible) << "an official exam is sat once";
    EXPECT_FALSE(State.isInTheExam);
    EXPECT_EQ(Codes(Sent), (QStringList{QStringLiteral("85"), QStringLiteral("11")}));
}

// ---- the pages on the frame --------------------------------------------------------------------------

namespace {

QByteArray Png(const QColor& Colour, const QSize& Size, const QString& Text)
{
    QImage image(Size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the whole area is filled before anything is drawn on
    // it.
    image.fill(QColor(0xFA, 0xF6, 0xEE));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Colour);
    p.setPen(Qt::NoPen);
    // The ellipse is centred by its margins, a fifth of the width on either side and 15 percent of
    // the height above and below: at 360 by 240 it starts at 72, 36 and measures 216 by 168.
    p.drawEllipse(QRectF(Size.width() * 0.2, Size.height() * 0.15, Size.width() * 0.6, Size.height() * 0.7));
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), Size), Qt::AlignCenter, Text);
    // The painter has to let go of the image before it is saved; the buffer then writes the PNG
    // straight into bytes.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ExamSpokenRunOnTheFrame, EachPartTypeShowsItsPage)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    // The paper's package with its pictures and audio, as the start button leaves it.
    QString error;
    QDir().mkpath(kit.Path(QStringLiteral("tmp/ExamPaper")));
    // The archive has the file name of the paper's paperFile, run.7z, and its entries have the
    // names that the paper's picture and voice fields use. Renaming an entry here without the
    // paper below would leave a page without its picture.
    ASSERT_TRUE(SevenZip::WriteArchive(kit.Path(QStringLiteral("tmp/ExamPaper/run.7z")),
                                       TProgramSettings::Load().PackagePassword(), 0, false,
                                       {{QStringLiteral("clock.png"), {}, Png(QColor(0x3F, 0x7F, 0xBF), {360, 240}, "7:00")},
                                        {QStringLiteral("apple.png"), {}, Png(QColor(0xD9, 0x34, 0x2B), {300, 300}, "apple")},
                                        {QStringLiteral("park.png"), {}, Png(QColor(0x4C, 0xAF, 0x50), {480, 320}, "park")},
                                        {QStringLiteral("q.mp3"), {}, QByteArray("ID3 question")}},
                                       &error))
        << error.toStdString();
    // In a raw string \\r\\n reaches the JSON as two escaped backslashes, so the decoded passage
    // holds the visible characters \r\n and not a line break. The parts add up to the total of 28:
    // 10, 4, two questions of 2 each, and 10.
    const QString paper = QStringLiteral(
        R"({"apiCode":2080,"errorCode":0,"items":[{"examPaperId":33001,"title":"测试口语卷","paperFile":"examPaper/t/run.7z","md5Code":"",)"
        R"("totalScore":28,"content":[
{"partType":0,"title":"一、朗读句子","description":"请朗读下面的句子。","content":[{"partType":1,"guid":"r1","title":"句子朗读",
 "text":"Bob lives in Cairo now. My school is not far from my home.\\r\\nEvery morning I walk there with my friend Lily.","origiscore":10,"readTimes":2,"finishTimes":3}]},
{"partType":2,"guid":"c1","title":"二、情景问答","description":"听录音，选择正确的答案并说出来。","prompt":"Listen to the dialogue and answer the question.",
 "picture":"clock.png","eachorigiscore":4,"origiscore":4,"readTimes":2,"finishTimes":3,"questions":[
 {"content":"What does the boy want to do?","oid":1,"orderId":"1.","voice":"q.mp3","answers":[{"content":"She was not here.","isRight":"False","orderId":"A"},
  {"content":"Shall we go home.","isRight":"True","orderId":"B"},{"content":"Lucy likes running.","isRight":"False","orderId":"C"}]}]},
{"partType":3,"guid":"a1","title":"三、回答问题","description":"听问题，用英语回答。","yun":1,"eachorigiscore":2,"origiscore":4,"readTimes":2,"finishTimes":3,
 "questions":[{"content":"What fruit do you like?","oid":1,"orderId":"1.","voice":"q.mp3","picture":"apple.png","answers":[],"rightAnswer":"I like apples^^^","keyWord":"apples^^^"},
 {"content":"Where do you often go at weekends?","oid":2,"orderId":"2.","answers":[],"rightAnswer":"the park^^^","keyWord":"park^^^"}]},
{"partType":4,"guid":"t1","title":"四、话题简述","description":"根据提示，谈一谈在公园度过的一天。","prompt":"Where did you go? What did you do? How did you feel?",
 "picture":"park.png","yun":1,"origiscore":10,"readTimes":2,"finishTimes":3,"standard":"Last Sunday I went to the park with my family.","rightAnswer":"park^^^happy^^^"}
]}]})");
    TSpokenPaperResult decoded = DecodeSpokenExamPaper(paper);
    ASSERT_TRUE(decoded.Paper) << decoded.Error.toStdString();
    // The paper moves into the frame's state, which owns it from here on; decoded.Paper is not to
    // be used afterwards.
    frame->State().ExamPaper = std::move(decoded.Paper);
    TeduExam exam;
    exam.SetexamId(33101);
    exam.SetexamType(QStringLiteral("S"));
    exam.Settitle(QStringLiteral("测试口语模拟"));
    exam.SetexamPapers(QStringLiteral(R"({"examId":33101,"examType":"S","examPapers":[{"paperId":33001}]})"));
    // The state keeps a plain pointer to a local object. The exam is declared after the frame and
    // so is destroyed before it, which is why the pointer is cleared at the end of the test.
    frame->State().SelectedExamPaper = &exam;
    frame->State().SelectedExamType = etSSpoken;
    // Sound that takes its time and records, a scripted engine, a server that takes the result.
    auto sound = std::make_shared<TStepSound>(kit.Clock);
    auto grade = std::make_shared<TScriptedGrade>(kit.Clock, sound);
    // Five replies for five recordings: the passage, the choice, the two open questions with 80
    // and 60, and the topic.
    grade->Results = {QStringLiteral(R"({"result":"{\"overall\":91,\"details\":[{\"text\":\"Bob lives in Cairo now.\",\"score\":91}]}"})"),
                      QStringLiteral(R"({"result":{"conf":80,"rec":"Shall we go home"}})"),
                      QStringLiteral(R"({"lines":[{"score":80}]})"), QStringLiteral(R"({"lines":[{"score":60}]})"),
                      QStringLiteral(R"({"lines":[{"score":90}]})")};
    frame->SetSoundEngine(sound);
    frame->SetGradeEngine(grade);
    // The server's answers are fed back from within the send callback: 86 accepts the result, and
    // 12 supplies the upload address that the request with code 11 asks for.
    kit.Sent->OnText = [&frame](const QString& Text) {
        if (Text.contains(QStringLiteral("\"apiCode\":85")))
            frame->GetMsg(QStringLiteral(R"({"apiCode":86,"errorCode":0})"));
        if (Text.contains(QStringLiteral("\"apiCode\":11")))
            frame->GetMsg(QStringLiteral(R"({"apiCode":12,"errorCode":0,"uploadurl":"http://127.0.0.1/up","fields":{}})"));
    };
    // Each part's page is rendered when it first shows a step: browsing, listening, recording.
    QStringList shots;
    auto* notice = frame->findChild<QLabel*>(QStringLiteral("Label_ExamNotice"));
    // All the looks at the page are booked before the run starts, because the call that starts the
    // exam does not return until it is over. One every 250 ms up to 59750 ms gives 239 of them.
    for (int ms = 250; ms < 60000; ms += 250)
        kit.Clock->At(ms, [&] {
            const QString text = notice->text().trimmed();
            // The stage is told from the first words of the notice: browsing, recording or
            // reading. Other notices give an empty stage and no picture.
            QString stage = text.startsWith(QStringLiteral("浏览")) ? QStringLiteral("browse")
                            : text.startsWith(QStringLiteral("正在录音")) ? QStringLiteral("record")
                            : text.startsWith(QStringLiteral("学生阅读")) ? QStringLiteral("read")
                                                                          : QString();
            if (stage.isEmpty() || frame->ExamPanel() == epScore)
                return;
            // The name joins panel number and stage, for example exam_run_part1_read. It also
            // serves as the key that keeps later ticks of the same step from taking the picture
            // again.
            const QString name = QStringLiteral("exam_run_part%1_%2").arg(int(frame->ExamingPanel())).arg(stage);
            if (shots.contains(name))
                return;
            shots << name;
            EXPECT_TRUE(SaveShot(frame.get(), name));
        });
    // The exam panel as the welcome page leaves it (the paper is there already).
    frame->findChild<QWidget*>(QStringLiteral("Panel_Home"))->hide();
    frame->findChild<QWidget*>(QStringLiteral("Panel_Exam"))->show();
    // Runs the whole exam on the fake clock, through to the submission, so the checks below
    // already see the final state.
    frame->Runner().TimerStartSpokenExamTimer();

    EXPECT_TRUE(shots.contains(QStringLiteral("exam_run_part1_read")));
    EXPECT_TRUE(shots.contains(QStringLiteral("exam_run_part2_browse")));
    EXPECT_TRUE(shots.contains(QStringLiteral("exam_run_part2_record")));
    EXPECT_TRUE(shots.contains(QStringLiteral("exam_run_part3_record")));
    EXPECT_TRUE(shots.contains(QStringLiteral("exam_run_part4_record")));
    EXPECT_EQ(frame->ExamPanel(), epScore);
    // One view for each of the paper's four parts; the two open questions share the view of their
    // part.
    EXPECT_EQ(frame->ScoreViews().size(), 4u);
    EXPECT_EQ(kit.Sent->Count(85), 1);
    EXPECT_EQ(kit.Transfers->Uploads.size(), 1);
    EXPECT_EQ(frame->State().WorkState, wsIdle);
    EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_run_result")));
    // The frame outlives the local exam object, so it must not be left holding its address.
    frame->State().SelectedExamPaper = nullptr;
}
