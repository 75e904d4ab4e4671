// The re-judging of empty results on the fake clock with a scripted grade engine: nothing
// pending, answers that fail and answers that get a result, the dialog closed during a
// try, a choice that matches no option, teacher-marked answers, the bridge-backed engine
// through IFileEvaluator, the notice after a failed re-judging; and the dialog over the
// host's window rendered to PNG; and the one loop both re-judgings run, with a table of its cases.

#include "AgainJudgeUnit.h"
#include "ExamJudges.h"
#include "ExamPaperDecoder.h"
#include "ExamRejudgeRun.h"
#include "ExamStepFakes.h"
#include "ExamTestKit.h"
#include "ExamUnit.h"

#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// Stored answers are put into a score object, the grade engine's replies are scripted, and one
// re-judging run is checked by its engine calls, elapsed time, points and pending count. The
// fixture tests go through Rejudge->AgainJudgeMethod, the dialog test through a whole frame inside
// a shown host window, and the RejudgeLoop tests drive TRejudgeRun alone through hand-made ports.
// An answer is pending while it keeps both its recording file and its reference text, and a result
// that judges it clears both. Replies have to be scripted before the run starts, because they are
// used up in call order, one for each call.
const QString Overall90 = QStringLiteral(R"({"result":"{\"overall\":90}"})");
// Here the score lies in a plain nested array, while the result in Overall90 is a string that
// itself holds JSON. The 60 is a share of 100: for an answer worth 10 it gives 6 points.
const QString Lines60 = QStringLiteral(R"({"lines":[{"score":60}]})");

// Holds a freshly decoded paper for each test, since GoogleTest builds a new fixture object every
// time. Tests can therefore change paper items and scores without affecting one another.
class ExamRejudge : public TExamStepTest
{
protected:
    ExamRejudge()
    {
        TSpokenPaperResult decoded = DecodeSpokenExamPaper(RichPaperReply());
        // An ASSERT macro cannot be used in a constructor, so a failed decoding is recorded with
        // its error text and construction goes on. The check comes before the move, which takes
        // the paper out of the decoded result.
        EXPECT_TRUE(decoded.Paper) << decoded.Error.toStdString();
        State.ExamPaper = std::move(decoded.Paper);
        // Opening a QFile for writing does not create missing folders, so the folder has to be
        // there before Stored writes into it.
        QDir().mkpath(TAppPath::ProgramPath(QStringLiteral("tmp/exam")));
    }
    // A stored answer: its MP3 (and WAV when asked) in tmp/exam.
    QString Stored(const QString& Name, bool WithWav = false)
    {
        const QString base = TAppPath::ProgramPath(QStringLiteral("tmp/exam/") + Name);
        for (const QString& ext : WithWav ? QStringList{".mp3", ".wav"} : QStringList{".mp3"}) {
            QFile f(base + ext);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            // The replies are scripted and do not depend on the audio, so a few bytes are enough
            // to make the file exist.
            f.write("ID3");
        }
        // The MP3 path is returned even when a WAV was written too. The score stores the MP3, and
        // the bridge route finds the WAV beside it by the same base name.
        return base + QStringLiteral(".mp3");
    }
    // Makes an answer that counts as pending: an existing recording, a reference text and no
    // result yet. Origi is the full mark the engine's percentage is applied to, so 90 with the
    // default of 10 becomes 9 points.
    TeduExamScore_Part1* PendingPart1(const QString& Name, double Origi = 10)
    {
        TeduExamScore_Part1* r = State.ExamScore->GetExamScore_Part1s().Add();
        r->Setorigiscore(Origi);
        r->SetRecordVoiceFile(Stored(Name));
        r->SetEngineJudgeContent(QStringLiteral("reference of ") + Name);
        return r;
    }
    TeduExamPart1s* Container(int I) { return State.ExamPaper->GetExamPart1s()[I]; }
    QStringList EngineCalls() const
    {
        QStringList out;
        // A logged call begins with the clock time and a space, as in "400 Excute_Second2 2 |
        // ...". Dropping the first section leaves the call itself, so the expected lists do not
        // depend on timing.
        for (const QString& c : Grade->Calls)
            out << c.section(QLatin1Char(' '), 1);
        return out;
    }
};

TEST_F(ExamRejudge, NothingPendingIsASuccessWithoutDialogOrCommand)
{
    // A judged answer, one whose MP3 is gone, and one without a reference are not pending.
    TeduExamScore_Part1* judged = State.ExamScore->GetExamScore_Part1s().Add();
    judged->Setvoice(QStringLiteral("a.mp3"));
    PendingPart1(QStringLiteral("gone"));
    // The score still names the file after it is removed. A stored path alone is therefore not
    // enough to make an answer pending.
    QFile::remove(TAppPath::ProgramPath(QStringLiteral("tmp/exam/gone.mp3")));
    TeduExamScore_Part1* noReference = PendingPart1(QStringLiteral("b"));
    noReference->SetEngineJudgeContent(QString());
    EXPECT_TRUE(Rejudge->AgainJudgeMethod());
    EXPECT_TRUE(Jobs.Texts.isEmpty());
    EXPECT_FALSE(View->Trace.join(' ').contains(QStringLiteral("rejudge")));
    EXPECT_TRUE(Grade->Calls.isEmpty());
    // Not even the pauses that come before a try are run when there is nothing to judge.
    EXPECT_EQ(Clock->Elapsed(), 0);
}

TEST_F(ExamRejudge, AnAnswerThatFailsTwiceStaysPendingTheNextOneIsJudgedAndTotalled)
{
    UseBridge(false);
    TeduExamScore_Part1* first = PendingPart1(QStringLiteral("first"));
    TeduExamScore_Part1* second = PendingPart1(QStringLiteral("second"));
    const QString firstFile = first->GetRecordVoiceFile();
    // Points from before the re-judging. The new ones are added to them and the total is not
    // summed afresh, which would give 9 here and not 12.
    State.ExamScore->SetPart1TrueTotalScore(3);
    // The two empty replies use up both tries of the first answer, so the third reply reaches the
    // second answer.
    Grade->Results = {QString(), QString(), Overall90};

    // One answer left pending makes the whole run return false, although the second was judged and
    // its points count.
    EXPECT_FALSE(Rejudge->AgainJudgeMethod());
    EXPECT_EQ(Jobs.Texts, (QStringList{QStringLiteral("show module"), QStringLiteral("close module")}));
    // Two tries of the first (each after 2 x 200 ms), one of the second; then 200 ms.
    EXPECT_EQ(EngineCalls(), (QStringList{
                                 QStringLiteral("Excute_Second2 2 | reference of first | first.mp3 | 0"),
                                 QStringLiteral("Excute_Second2 2 | reference of first | first.mp3 | 0"),
                                 QStringLiteral("Excute_Second2 2 | reference of second | second.mp3 | 0"),
                             }));
    EXPECT_EQ(Grade->Calls.first().section(' ', 0, 0), QStringLiteral("400"));
    EXPECT_EQ(Clock->Elapsed(), 3 * 400 + 200);
    EXPECT_EQ(Grade->LastTempParameter.value(QStringLiteral("AgainJudge")).toInt(), 1);
    // A failed answer keeps its file and its reference, so a later run can pick it up again.
    EXPECT_EQ(first->GetRecordVoiceFile(), firstFile);
    EXPECT_FALSE(first->GetEngineJudgeContent().isEmpty());
    // Clearing the file and the reference is what takes the answer out of the pending count and
    // keeps it from being judged and added twice.
    EXPECT_TRUE(second->GetRecordVoiceFile().isEmpty());
    EXPECT_TRUE(second->GetEngineJudgeContent().isEmpty());
    EXPECT_EQ(second->Getscore(), 90);
    EXPECT_EQ(second->GettrueScore(), 9);
    EXPECT_EQ(second->Getresult(), Overall90);
    EXPECT_EQ(State.ExamScore->GetPart1TrueTotalScore(), 12);
    // The maximum is the number of pending answers, the steps are the judged ones and the tries
    // are the engine calls: 2 answers, 1 judged, 2 + 1 calls.
    EXPECT_EQ(View->RejudgeMax, 2);
    EXPECT_EQ(View->RejudgeSteps, 1);
    EXPECT_EQ(View->RejudgeTries, 3);
    EXPECT_FALSE(View->RejudgeShown) << "the dialog is freed";
    EXPECT_FALSE(State.bStop);
    EXPECT_EQ(Rejudge->AgainJudge_ExamPart1(), false) << "the first is still pending";
}

TEST_F(ExamRejudge, ARefusedCallIsNoResultEvenWithAnOlderOneInTheEngine)
{
    for (bool bridge : {true, false}) {
        UseBridge(bridge);
        // A new score object for each engine route, since the refused answer of the first pass
        // stays pending and would be tried again in the second.
        State.ExamScore = std::make_unique<TeduExamScore>();
        // The engine holds an older result; every call of the re-judging is refused.
        Grade->Refuse = false;
        Grade->Results = {Overall90};
        Grade->EvaluateFile(stPred, QStringLiteral("x"), QString(), QStringLiteral("x.mp3"));
        Grade->Refuse = true;
        TeduExamScore_Part1* r = PendingPart1(QStringLiteral("refused"));
        EXPECT_FALSE(Rejudge->AgainJudgeMethod()) << bridge;
        EXPECT_FALSE(r->GetRecordVoiceFile().isEmpty());
        // Had the older reply been read after the refused call, the answer would have received 9
        // of its 10 points.
        EXPECT_EQ(r->GettrueScore(), 0);
    }
    Grade->Refuse = false;
}

TEST_F(ExamRejudge, ClosingTheDialogDuringTheFirstTryStopsEverythingAndClearsTheStop)
{
    UseBridge(false);
    PendingPart1(QStringLiteral("a"));
    PendingPart1(QStringLiteral("b"));
    // Runs inside the engine call, so the close arrives while a try is under way and its reply has
    // not yet been handled.
    Grade->During = [this] {
        if (View->RejudgeClose)
            View->RejudgeClose();
    };
    EXPECT_FALSE(Rejudge->AgainJudgeMethod());
    EXPECT_EQ(Grade->Calls.size(), 1) << "no second try, no second answer";
    EXPECT_EQ(Grade->Cancels, 1) << "the running cloud evaluation is cancelled";
    // The stop flag has to be down again after the run, or the next re-judging would end before it
    // began. The second run below relies on this.
    EXPECT_FALSE(State.bStop);
    EXPECT_EQ(GetCountAgainJudge(*State.ExamScore), 2);

    // Closed during the pause before a try: no engine call at all.
    Grade->During = {};
    Grade->Calls.clear();
    // A try waits twice 200 ms, so 250 ms falls into the second wait, before the first engine call
    // would come at 400 ms.
    Clock->After(250, [this] { View->RejudgeClose(); });
    EXPECT_FALSE(Rejudge->AgainJudgeMethod());
    EXPECT_TRUE(Grade->Calls.isEmpty());
    EXPECT_FALSE(State.bStop);
}

TEST_F(ExamRejudge, AChoiceThatMatchesNoOptionIsJudgedWithNoPoints)
{
    UseBridge(false);
    TeduExamPart2* item = Container(1)->GeteduExamPart2()[0];
    TeduExamScore_Part2* r = State.ExamScore->GetExamScore_Part2s().Add();
    r->Seteachorigiscore(2);
    for (int i = 0; i < 2; ++i) {
        TeduQuestion* q = item->GeteduQuestions()[i];
        TeduExamScore_Question* sq = r->GetExamScore_Questions().Add();
        sq->SeteduQuestion(q);
        // The run's judging gave the answers their letters.
        sq->SetStandard(Part2Standard(*q));
        sq->SetRecordVoiceFile(Stored(QStringLiteral("p2_%1").arg(i + 1)));
        // The double backslash puts a backslash and the letter n into the text, not a line break.
        sq->SetEngineJudgeContent(QStringLiteral("apple\\npear"));
    }
    // One reply for each question. "a melon" fits no option, while "banana." leads to option B in
    // spite of its full stop.
    Grade->Results = {QStringLiteral(R"({"result":{"conf":85,"rec":"a melon"}})"),
                      QStringLiteral(R"({"result":{"conf":85,"rec":"banana."}})")};
    // Success means that each pending answer got a result, not that it earned points. The first
    // question is finished with 0, so the item total is 0 + 2 = 2.
    EXPECT_TRUE(Rejudge->AgainJudgeMethod());
    const TeduExamScore_Question* none = r->GetExamScore_Questions()[0];
    const TeduExamScore_Question* right = r->GetExamScore_Questions()[1];
    EXPECT_EQ(none->GettrueScore(), 0);
    EXPECT_TRUE(none->GetCurrent().isEmpty());
    EXPECT_TRUE(none->GetRecordVoiceFile().isEmpty()) << "a result came: judged";
    EXPECT_EQ(right->GetCurrent(), QStringLiteral("B"));
    EXPECT_EQ(right->GettrueScore(), 2);
    EXPECT_EQ(r->GettrueScore(), 2);
    EXPECT_EQ(State.ExamScore->GetPart2TrueTotalScore(), 2);
}

TEST_F(ExamRejudge, TeacherMarkedOpenAnswersAreNeitherCountedNorJudged)
{
    UseBridge(false);
    TeduExamPart3* item = Container(2)->GeteduExamPart3()[0];
    // The first pass adds a teacher-marked answer at index 0 and the second a machine-marked one
    // at index 1. The checks at the end rely on that order.
    for (bool machine : {false, true}) {
        TeduExamScore_Part3* r = State.ExamScore->GetExamScore_Part3s().Add();
        r->SetHumanTypeMachineScore(machine);
        r->Seteachorigiscore(2);
        TeduExamScore_Question* q = r->GetExamScore_Questions().Add();
        q->SeteduQuestion(item->GeteduQuestions()[0]);
        q->SetRecordVoiceFile(Stored(machine ? QStringLiteral("machine") : QStringLiteral("teacher")));
        q->SetEngineJudgeContent(item->GeteduQuestions()[0]->GetJSGF());
    }
    TeduExamScore_Part4* r4 = State.ExamScore->GetExamScore_Part4s().Add();
    r4->SeteduExamPart4(Container(3)->GeteduExamPart4()[0]); // teacher-marked in the paper
    r4->SetRecordVoiceFile(Stored(QStringLiteral("p4")));
    r4->SetEngineJudgeContent(QStringLiteral("x"));
    // Three answers have a recording and a reference, but the marking kind leaves just the
    // machine-marked one.
    EXPECT_EQ(GetCountAgainJudge(*State.ExamScore), 1);
    Grade->Results = {Lines60};
    // The teacher-marked answers still hold their recordings afterwards, and this does not turn
    // the run into a failure.
    EXPECT_TRUE(Rejudge->AgainJudgeMethod());
    EXPECT_EQ(EngineCalls(), QStringList{QStringLiteral("Excute_Second2 4 | ") +
                                         item->GeteduQuestions()[0]->GetJSGF() + QStringLiteral(" | machine.mp3 | 0")});
    // 60 percent of 2 points is 1.2, which is rounded to 1 before it enters the item and part
    // totals.
    EXPECT_EQ(State.ExamScore->GetExamScore_Part3s()[1]->GetExamScore_Questions()[0]->GettrueScore(), 1);
    EXPECT_EQ(State.ExamScore->GetExamScore_Part3s()[1]->GettrueScore(), 1);
    EXPECT_EQ(State.ExamScore->GetPart3TrueTotalScore(), 1);
    EXPECT_FALSE(State.ExamScore->GetExamScore_Part3s()[0]->GetExamScore_Questions()[0]->GetRecordVoiceFile().isEmpty());
}

TEST_F(ExamRejudge, TheBridgeEngineJudgesTheStoredRecordingThroughItsFileEvaluator)
{
    UseBridge(true);
    TeduExamPart3* p3 = Container(2)->GeteduExamPart3()[0];
    TeduExamPart4* p4 = Container(3)->GeteduExamPart4()[0];
    TeduExamPart5* p5 = Container(4)->GeteduExamPart5()[0];
    // The paper marks this item for the teacher. Without the switch its answer would be left out
    // of the count and the run.
    p4->SetHumanTypeMachineScore(true);

    TeduExamScore_Part1* r1 = PendingPart1(QStringLiteral("p1")); // MP3 only
    TeduExamScore_Part3* r3 = State.ExamScore->GetExamScore_Part3s().Add();
    r3->SetHumanTypeMachineScore(true);
    r3->Seteachorigiscore(2);
    for (int i = 0; i < 2; ++i) {
        TeduExamScore_Question* q = r3->GetExamScore_Questions().Add();
        q->SeteduQuestion(p3->GeteduQuestions()[i]);
        q->SetRecordVoiceFile(Stored(QStringLiteral("p3_%1").arg(i + 1), true));
        q->SetEngineJudgeContent(p3->GeteduQuestions()[i]->GetJSGF());
    }
    TeduExamScore_Part4* r4 = State.ExamScore->GetExamScore_Part4s().Add();
    r4->SeteduExamPart4(p4);
    r4->Setorigiscore(10);
    r4->SetRecordVoiceFile(Stored(QStringLiteral("p4"), true));
    // The stored reference is the oral composition, yet the expected bridge call carries the
    // answer string. The same holds for part 5 below.
    r4->SetEngineJudgeContent(p4->GetOralComposition());
    r4->SetanswerString(p4->GetAnswerStr());
    TeduExamScore_Part5* r5 = State.ExamScore->GetExamScore_Part5s().Add();
    r5->SeteduExamPart5(p5);
    r5->SetFirstTotalTruescore(2);
    r5->SetRecordVoiceFile(Stored(QStringLiteral("p5"), true));
    r5->SetEngineJudgeContent(p5->GetOralComposition());
    // Five replies in call order: one for part 1, two for the part 3 questions, then one each for
    // parts 4 and 5.
    Grade->Results = {Overall90, Lines60, Lines60, Lines60, Lines60};

    EXPECT_TRUE(Rejudge->AgainJudgeMethod());
    // The live call's texts; the WAV while it is there, else the MP3.
    EXPECT_EQ(EngineCalls(), (QStringList{
                                 QStringLiteral("EvaluateFile 2 | reference of p1 |  @ p1.mp3 | 0"),
                                 QStringLiteral("EvaluateFile 4 | an apple|a fruit|apple | apple|apples|red @ p3_1.wav | 0"),
                                 QStringLiteral("EvaluateFile 4 |  | 6 @ p3_2.wav | 0"),
                                 QStringLiteral("EvaluateFile 4 | ") + p4->GetAnswerStr() + QStringLiteral(" |  @ p4.wav | 0"),
                                 QStringLiteral("EvaluateFile 4 | ") + p5->GetAnswerStr() + QStringLiteral(" |  @ p5.wav | 0"),
                             }));
    EXPECT_EQ(r1->GettrueScore(), 9);
    EXPECT_EQ(r3->GettrueScore(), 2.0); // 60 of 2 is 1.2 -> 1 each
    EXPECT_EQ(r4->GettrueScore(), 6);
    EXPECT_TRUE(r4->GetanswerString().isEmpty());
    EXPECT_EQ(r5->GetSecondTotalTruescore(), 6);
    // Part 5 adds its two halves: the 2 points set beforehand stay, and the re-judged second half
    // brings 6, which makes 8. The second half also has a part total of its own.
    EXPECT_EQ(r5->GettrueScore(), 8);
    EXPECT_EQ(State.ExamScore->GetPart5TrueTotalScore_Second(), 6);
    EXPECT_EQ(GetCountAgainJudge(*State.ExamScore), 0);
}

TEST_F(ExamRejudge, AFailedRejudgingShowsItsNoticeOnTheFirstTickOfItsTimer)
{
    // Starting the notice just arms the timer. The message must not appear before the first tick.
    Rejudge->StartAgainFailNotice();
    EXPECT_TRUE(Clock->TickerActive(QStringLiteral("Timer_AgainFail")));
    EXPECT_TRUE(Msg->Shown.isEmpty());
    Clock->Pass(1000, nullptr);
    EXPECT_EQ(Msg->Shown, QStringList{QStringLiteral("本次有部分成绩上传失败，可切换到首页进行补传")});
    // A single tick in the whole second, with the ticker off afterwards, shows that the timer
    // stops itself and the notice is not repeated.
    EXPECT_EQ(Clock->Ticks(QStringLiteral("Timer_AgainFail")), 1);
    EXPECT_FALSE(Clock->TickerActive(QStringLiteral("Timer_AgainFail")));
}

// ---- the dialog over the host's window ----------------------------------------------------------

TEST(ExamRejudgeDialog, TheDialogSitsOverTheHostsWindowWhileItRunsAndClosingItStops)
{
    TExamFrameKit kit;
    QWidget host;
    host.setObjectName(QStringLiteral("Layout_Host"));
    host.resize(1024, 700);
    // The selector names the host by its object name, so the background does not spread to the
    // frame and dialog inside it.
    host.setStyleSheet(QStringLiteral("#Layout_Host{background:#F2F4F7;}"));
    auto frame = kit.MakeFrame(false);
    frame->setParent(&host);
    frame->move(0, 74);
    frame->SetFather(&host);
    // A child widget reports itself visible just when its ancestors are shown, so the dialog's
    // visibility check needs the host on screen.
    host.show();
    auto sound = std::make_shared<TStepSound>(kit.Clock);
    auto grade = std::make_shared<TScriptedGrade>(kit.Clock, sound);
    frame->SetGradeEngine(grade);
    frame->State().ExamScore = std::make_unique<TeduExamScore>();
    for (const char* name : {"a", "b", "c"}) {
        TeduExamScore_Part1* r = frame->State().ExamScore->GetExamScore_Part1s().Add();
        const QString mp3 = kit.Path(QStringLiteral("tmp/exam/%1.mp3").arg(QLatin1String(name)));
        QDir().mkpath(QFileInfo(mp3).absolutePath());
        QFile f(mp3);
        f.open(QIODevice::WriteOnly);
        f.write("ID3");
        r->SetRecordVoiceFile(mp3);
        r->SetEngineJudgeContent(QStringLiteral("ref"));
        r->Setorigiscore(10);
    }
    EXPECT_EQ(frame->GetCountAgainJudge(), 3);
    UseSkegnEngine = false;
    // One reply, meant for the first answer. The dialog is closed during the second call, so two
    // of the three answers stay pending.
    grade->Results = {QStringLiteral(R"({"result":"{\"overall\":70}"})")};
    int calls = 0;
    grade->During = [&] {
        ++calls;
        TAgainJudgeFrame* dialog = frame->AgainJudgeDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &host);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->ProgressBar1()->maximum(), 3);
        // The engine's progress reaches the second bar.
        grade->GetOnProgressValueMax()(QStringLiteral("200"));
        grade->GetOnProgressValueChange()(QStringLiteral("120"));
        EXPECT_EQ(dialog->ProgressBar2()->value(), 120);
        if (calls == 2) {
            // The first bar counts finished answers, so during the second answer's call it stands
            // at 1 of 3.
            EXPECT_EQ(dialog->ProgressBar1()->value(), 1);
            EXPECT_TRUE(SaveShot(&host, QStringLiteral("exam_rejudge_dialog")));
            // The user closes it.
            dialog->findChild<QPushButton*>(QStringLiteral("CornerButton1"))->click();
        }
    };
    EXPECT_FALSE(frame->AgainJudgeMethod());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(frame->AgainJudgeDialog(), nullptr);
    EXPECT_FALSE(grade->GetOnProgressValueMax()) << "the engine no longer reaches the freed dialog";
    // Other job texts may be logged in a whole frame, so the list is narrowed to the pair that
    // opens and closes the dialog's module.
    EXPECT_EQ(kit.Jobs->Texts.filter(QStringLiteral("module")),
              (QStringList{QStringLiteral("show module"), QStringLiteral("close module")}));
    EXPECT_FALSE(frame->State().bStop);
    EXPECT_EQ(frame->GetCountAgainJudge(), 2);
}

} // namespace

// The one re-judging loop the exam module and the home page's re-send both run
// (ExamRejudgeRun.h), on its own: tries, pauses, cancels and what an answer reports.
TEST(RejudgeLoop, TriesPausesAndCancelsPerAnswer)
{
    struct TAnswerCase
    {
        // False makes the answer's file name empty, which the loop takes as having nothing to try.
        bool Recorded;
        QStringList Results; // the engine's result texts, one a call
        int CancelAtCall = 0; // the call (from 1) during which a cancel comes; 0: none
    };
    struct TCase
    {
        const char* Name;
        QList<TAnswerCase> Answers;
        QList<int> Calls;     // engine calls per answer
        QStringList Writes;   // "<answer>:<result>:<judged>"
        int Judged;
        // What the final callback receives. An answer without a recording does not spoil it, but
        // one left untried after a cancel does.
        bool All;
        // The waits in order: 200 and 200 before each try, and a single 0 for an answer that is
        // skipped. Skipping one and judging the next at once gives 0, 200, 200.
        QList<unsigned> Pauses;
    };
    // A cancel during a call does not discard that call's reply: it is still written and can still
    // judge the answer. The cancel takes effect afterwards, by preventing a second try and any
    // later answer's call.
    const TCase cases[] = {
        {"judged at the first try", {{true, {"r1"}}}, {1}, {"0:r1:1"}, 1, true, {200, 200}},
        {"judged at the second try", {{true, {"", "r2"}}}, {2}, {"0::0", "0:r2:1"}, 1, true, {200, 200, 200, 200}},
        {"two empty results fail it", {{true, {"", ""}}}, {2}, {"0::0", "0::0"}, 0, false, {200, 200, 200, 200}},
        {"no recording: no try, and no failure", {{false, {}}, {true, {"r"}}}, {0, 1}, {"1:r:1"}, 1, true, {0, 200, 200}},
        {"a cancel in the first answer's call: no try more", {{true, {""}, 1}, {true, {"r"}}}, {1, 0}, {"0::0"}, 0, false,
         {200, 200}},
        {"a cancel in a call that judged: the next gets no try", {{true, {"r"}, 1}, {true, {"r"}}}, {1, 0}, {"0:r:1"}, 1,
         false, {200, 200}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool cancelled = false;
        QList<unsigned> pauses;
        int resets = 0, judged = 0, calls = 0;
        QList<int> callsOf(c.Answers.size(), 0);
        QList<int> ended(c.Answers.size(), 0);
        QStringList writes;
        TRejudgePorts ports;
        ports.Pause = [&](unsigned Ms, std::function<void()> Next) {
            pauses << Ms;
            // The continuation runs at once, so the whole loop is over when Start returns and the
            // checks can follow directly.
            Next();
        };
        ports.Cancelled = [&] { return cancelled; };
        ports.ResetTry = [&] { ++resets; };
        ports.Judged = [&] { ++judged; };
        QList<TRejudgeAnswer> answers;
        for (int i = 0; i < c.Answers.size(); ++i) {
            const TAnswerCase a = c.Answers.at(i);
            // The four functions of an answer are, in order: give the file, call the engine, write
            // the reply and say whether it judged, and report the end.
            answers.append({[a, i] { return a.Recorded ? QStringLiteral("answer%1.mp3").arg(i) : QString(); },
                            [&, a, i](const QString& File) {
                                EXPECT_EQ(File, QStringLiteral("answer%1.mp3").arg(i));
                                ++calls;
                                const int n = callsOf[i]++;
                                // n counts this answer's calls from 0 while CancelAtCall counts
                                // from 1, so 1 matches the first call and 0 matches none.
                                if (a.CancelAtCall == n + 1)
                                    cancelled = true;
                                // value() gives an empty string past the end of the list, so an
                                // unexpected extra call shows up in the counts and does not stop
                                // the test.
                                return a.Results.value(n);
                            },
                            [&writes, i](const QString& Result) {
                                // This writer takes any text for a result.
                                const bool judged = !Result.isEmpty();
                                writes << QStringLiteral("%1:%2:%3").arg(i).arg(Result).arg(judged ? 1 : 0);
                                return judged;
                            },
                            [&ended, i] { ++ended[i]; }});
        }
        TRejudgeRun run(ports);
        int done = 0;
        bool all = false;
        run.Start(answers, [&](bool All) {
            ++done;
            all = All;
        });
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(run.Running());
        EXPECT_EQ(callsOf, c.Calls);
        EXPECT_EQ(writes, c.Writes);
        EXPECT_EQ(judged, c.Judged);
        EXPECT_EQ(all, c.All);
        EXPECT_EQ(pauses, c.Pauses);
        // Each try has two 200 ms waits and one reset, so four such waits mean two resets. The 0
        // wait of a skipped answer is not counted.
        EXPECT_EQ(resets, int(std::count(c.Pauses.begin(), c.Pauses.end(), 200u)) / 2);
        for (int i = 0; i < c.Answers.size(); ++i)
            EXPECT_EQ(ended[i], c.Answers.at(i).Recorded ? 1 : 0) << i;
    }
}

TEST(RejudgeLoop, ALoopDeletedDuringAnEngineCallDoesNothingMore)
{
    QList<std::function<void()>> later;
    TRejudgePorts ports;
    // Continuations are kept and run later, so Start returns at the first pause and the test
    // decides when the loop goes on.
    ports.Pause = [&](unsigned, std::function<void()> Next) { later << Next; };
    auto run = std::make_unique<TRejudgeRun>(ports);
    int writes = 0, done = 0;
    run->Start({{[] { return QStringLiteral("a.mp3"); },
                 [&](const QString&) {
                     // This destroys the loop while its own step is still waiting for the return
                     // value. The reply "r" must then be dropped without touching the loop's
                     // members.
                     run.reset(); // the page went while the engine worked
                     return QStringLiteral("r");
                 },
                 [&](const QString&) {
                     ++writes;
                     return true;
                 },
                 {}}},
               [&](bool) { ++done; });
    // The two pauses before the call, then the call.
    while (!later.isEmpty() && run)
        later.takeFirst()();
    EXPECT_FALSE(run);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(done, 0);
}

// Pauses that end before they return (the exam module's waits in place) carry a whole
// paper of answers through the loop without one pause inside another: the loop goes on in
// a loop, not by calling itself.
TEST(RejudgeLoop, PausesThatEndInPlaceNeverNest)
{
    int depth = 0, deepest = 0, pauses = 0;
    TRejudgePorts ports;
    ports.Pause = [&](unsigned, std::function<void()> Next) {
        ++pauses;
        // Depth goes up on entry and down after the continuation returns. A pause started from
        // within that continuation would raise it to 2, and with 2000 pauses such nesting could
        // exhaust the stack.
        deepest = std::max(deepest, ++depth);
        Next();
        --depth;
    };
    QList<TRejudgeAnswer> answers;
    int calls = 0;
    for (int i = 0; i < 500; ++i)
        answers.append({[] { return QStringLiteral("a.mp3"); },
                        [&calls](const QString&) { return ++calls % 2 ? QString() : QStringLiteral("r"); },
                        [](const QString& Result) { return !Result.isEmpty(); },
                        {}});
    TRejudgeRun run(ports);
    int done = 0;
    bool all = false;
    run.Start(answers, [&](bool All) {
        ++done;
        all = All;
    });
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(all);
    EXPECT_EQ(calls, 1000) << "a failed try and a judged one each";
    EXPECT_EQ(pauses, 2000) << "two before each try";
    EXPECT_EQ(deepest, 1);
}

// The page (and its loop) goes while a pause runs the event loop, the pause then returns
// and its continuation runs: nothing of the loop is touched any more.
TEST(RejudgeLoop, ALoopDeletedDuringAPauseDoesNothingMore)
{
    // Pauses 1 and 2 come before the first try, 3 and 4 before the second, so the loop is deleted
    // at each point where it can be waiting.
    for (const int goneAt : {1, 2, 3, 4}) {
        SCOPED_TRACE(goneAt);
        std::unique_ptr<TRejudgeRun> run;
        int pauses = 0, calls = 0, writes = 0, ended = 0, done = 0;
        TRejudgePorts ports;
        ports.Pause = [&](unsigned, std::function<void()> Next) {
            if (++pauses == goneAt)
                run.reset(); // the page went while the window was kept alive
            // The continuation still runs after the deletion. It has to notice that the loop is
            // gone without reading anything from it.
            Next();
        };
        ports.ResetTry = [] {};
        // The pointer is set before Start, because the pauses run inside Start and one of them
        // resets it. Start itself must therefore survive the deletion of its object.
        run = std::make_unique<TRejudgeRun>(ports);
        run->Start({{[] { return QStringLiteral("a.mp3"); },
                     [&](const QString&) {
                         ++calls;
                         // The empty reply forces a second try, without which pauses 3 and 4 would
                         // not be reached.
                         return QString();
                     },
                     [&](const QString&) {
                         ++writes;
                         return false;
                     },
                     [&] { ++ended; }}},
                   [&](bool) { ++done; });
        EXPECT_FALSE(run);
        EXPECT_EQ(pauses, goneAt) << "no pause after the page went";
        // With whole-number division, deletion at pause 1 or 2 gives 0 calls, and at 3 or 4 gives
        // 1, the finished first try.
        EXPECT_EQ(calls, (goneAt - 1) / 2) << "an engine call only after both pauses of a try";
        EXPECT_EQ(writes, calls);
        // Unlike a cancel, a deletion reports neither the answer's end nor the end of the run,
        // since whoever would receive these may be gone as well.
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(done, 0);
    }
}
