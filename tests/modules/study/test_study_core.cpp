// The study core without the frame: the dispatcher's common steps, the log masking, the
// close and switch handshakes (also while a run records, and after a run threw), the
// jumps from the home module, the lost-request table and the waits.

#include "StudyKit.h"

#include "StudyProtocol.h"
#include "StudyRun.h"
#include "TestWait.h"

#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Matches a part of a line, so callers need not know what the log puts before the text.
bool LogHas(const TStudyKit& Kit, const QString& Text)
{
    for (const QString& line : Kit.LogLines())
        if (line.contains(Text))
            return true;
    return false;
}

} // namespace

// ---- the common steps -------------------------------------------------------------------------

TEST(StudyDispatcher, RecordsTheCodeLogsServerErrorsAndRunsTheRowOfTheCode)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    QList<int> handled;
    // Code 2128 is taken by the book page's area, which the bare core does not bring along, so
    // this row is free here.
    core->Dispatcher().Add(2128, [&](const TStudyMessage& m) { handled << m.ApiCode; });

    core->GetMsg(R"({"apiCode":2128,"errorCode":0,"items":[]})");
    EXPECT_EQ(handled, QList<int>{2128});
    EXPECT_EQ(core->State().curMsgCode, 2128);

    // A code without a row changes nothing beyond the common steps; a refusal's text is
    // logged on its own.
    core->GetMsg(R"({"apiCode":2004,"errorCode":404,"errorText":"unknown request 2003"})");
    // The code is recorded even without a row for it, while the handled list stays at one entry.
    EXPECT_EQ(core->State().curMsgCode, 2004);
    EXPECT_EQ(handled.size(), 1);
    EXPECT_TRUE(LogHas(kit, QStringLiteral("  unknown request 2003")));

    // A frame end left attached is no reason to drop a reply.
    core->GetMsg(QStringLiteral("{\"apiCode\":2128,\"errorCode\":0}$_"));
    EXPECT_EQ(handled.size(), 2);
}

TEST(StudyDispatcher, TextThatIsNoJsonIsLoggedAndDropped)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    // A value no message here carries. It stays 7 after the text, which shows that the text is
    // dropped before the code is recorded.
    core->State().curMsgCode = 7;
    core->GetMsg(QStringLiteral("resize"));
    EXPECT_EQ(core->State().curMsgCode, 7);
    EXPECT_TRUE(LogHas(kit, QStringLiteral("error:Study Getmsg: not a JSON message: resize")));
}

TEST(StudyDispatcher, AFailingRowIsLoggedWithTheMaskedMessageAndGoesNoFurther)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    // A fixture code: the core has rows of its own for the real replies.
    core->Dispatcher().Add(90012, [](const TStudyMessage&) { throw std::runtime_error("no upload form"); });
    core->GetMsg(R"({"apiCode":90012,"uploadurl":"http://files.example/up?sig=abc","fields":{"policy":"p0l1cy"}})");
    // Without this flag the loop below would pass when no error line was logged at all.
    bool found = false;
    // The message goes into the log together with the exception's text, so the upload policy and
    // the query of the address must be masked on this path as well.
    for (const QString& line : kit.LogLines()) {
        if (!line.contains(QStringLiteral("error:Study Getmsg:")))
            continue;
        found = true;
        EXPECT_TRUE(line.contains(QStringLiteral("e:no upload form"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("p0l1cy"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("sig=abc"))) << line.toStdString();
    }
    EXPECT_TRUE(found);

    // The dispatcher goes on with the next message.
    core->GetMsg(R"({"apiCode":10002,"lessonId":5,"lessonName":"Unit 1"})");
    // Code 10002 is handled by a row of the core itself, so the flag proves that the exception
    // neither left GetMsg nor ended the dispatching.
    EXPECT_TRUE(core->State().isUsually_Skip);
}

TEST(StudyDispatcher, ACodeHasOneRow)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    int first = 0, second = 0;
    // A code no area of the module handles.
    core->Dispatcher().Add(7001, [&](const TStudyMessage&) { ++first; });
    core->Dispatcher().Add(7001, [&](const TStudyMessage&) { ++second; });
    core->GetMsg(R"({"apiCode":7001})");
    // The first row registered for a code stays and a later Add for the same code has no effect.
    // To replace a handler, the first registration has to change; adding another one is not
    // enough.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(StudyDispatcher, MasksUploadFieldsAddressQueriesAndPasswords)
{
    struct TCase
    {
        QString Message;
        QStringList Hidden; // must not appear
        QStringList Kept;   // must appear
    };
    // Masking goes by place and not by name alone. The "key" inside "fields" disappears with the
    // whole object, while the "key" at the top level of the second case stays readable. An address
    // keeps its path and loses what follows the question mark. Password members are found in
    // nested objects and under longer names such as newPassword. In the last case the text does
    // not parse, and the same rules work on the raw characters.
    const QList<TCase> cases = {
        {R"({"apiCode":12,"uploadurl":"https://store.example/up?token=t0k","fields":{"key":"goodVoice/1/a.mp3","policy":"P1"}})",
         {"t0k", "P1", "goodVoice/1/a.mp3"},
         {"https://store.example/up?***", "\"fields\":\"***\""}},
        {R"({"apiCode":14,"key":"package/L3.7z","url":"http://127.0.0.1:9080/files/package/L3.7z?e=9&s=x"})",
         {"e=9&s=x"},
         {"package/L3.7z", "http://127.0.0.1:9080/files/package/L3.7z?***"}},
        {R"({"apiCode":6,"username":"student1","password":"study123","nested":{"newPassword":"abc"}})",
         {"study123", "abc"},
         {"student1"}},
        // Not JSON: the same members found in the text.
        {R"(half {"fields":{"policy":"P1"},"password":"pw1","url":"http://x/y?z=1")",
         {"P1", "pw1", "z=1"},
         {"\"fields\":\"***\"", "\"password\":\"***\"", "http://x/y?***"}},
    };
    for (const TCase& c : cases) {
        const QString masked = MaskedForLog(c.Message);
        for (const QString& hidden : c.Hidden)
            EXPECT_FALSE(masked.contains(hidden)) << masked.toStdString();
        for (const QString& kept : c.Kept)
            EXPECT_TRUE(masked.contains(kept)) << masked.toStdString() << " lacks " << kept.toStdString();
    }
}

// ---- the close and switch handshakes -------------------------------------------------------------

TEST(StudyHandshake, IdleModuleAnswersAtTheFirstTickOnceAndStopsEverything)
{
    struct TCase
    {
        int Ask;
        int Answer;
        const char* Mode;
    };
    for (const TCase& c : {TCase{10003, 10004, "close"}, TCase{10005, 10006, "change"}}) {
        // A fresh kit and core for the two requests, because the stop flags stay set after an
        // answer and would spoil the second case.
        TStudyKit kit;
        auto core = kit.MakeCore();
        core->GetMsg(StudyCommandText(c.Ask));
        // Asked: everything stops at once, the answer waits for the timer's first tick.
        EXPECT_TRUE(core->State().bStop);
        EXPECT_TRUE(core->State().bCloseForm);
        EXPECT_EQ(core->State().ExitMode, QLatin1String(c.Mode));
        EXPECT_EQ(kit.Sound->Count(QStringLiteral("StopRecord")), 1);
        EXPECT_EQ(kit.Sound->Count(QStringLiteral("StopSound")), 1);
        EXPECT_TRUE(core->Handshake().CloseTimer()->isActive());
        EXPECT_EQ(core->Handshake().CloseTimer()->interval(), 200);
        // Nothing has been answered yet since the timer needs the event loop to run, which first
        // happens in the WaitUntil below.
        EXPECT_EQ(kit.Jobs->Count(c.Answer), 0);

        ASSERT_TRUE(WaitUntil([&] { return kit.Jobs->Count(c.Answer) == 1; }));
        EXPECT_FALSE(core->Handshake().CloseTimer()->isActive());
        EXPECT_EQ(kit.Jobs->Texts.last(), StudyCommandText(c.Answer));
        // Long enough for two more ticks of 200 ms, so a timer that went on would have answered
        // again.
        Pump(450);
        EXPECT_EQ(kit.Jobs->Count(c.Answer), 1) << "answered once";
        EXPECT_TRUE(core->State().bStop) << "the module is about to go: nothing starts again";
    }
}

TEST(StudyHandshake, ASwitchDuringARecordingIsAnsweredOnlyOnceTheRunIsIdle)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    kit.Grade->Result = QStringLiteral(R"({"result":{"overall":80}})");
    // A second into a recording of up to a minute, the host asks to switch.
    kit.Clock->At(1000, [&] { core->GetMsg(StudyCommandText(StudyCode::AskSwitch)); });

    // Starts at -1, so a run whose body was never reached is not mistaken for one that saw 0
    // answers.
    int answersDuringRun = -1;
    bool recordingStoppedByAsk = false;
    // RunStudyWork holds the work state at wsRecording while the body runs and sets it back to
    // idle afterwards. The close timer waits for that idle state, which is why the answer cannot
    // come from inside the body.
    RunStudyWork(core->State(), QStringLiteral("test recording"), wsRecording, [&] {
        kit.Sound->StartRecord(kit.Path(QStringLiteral("tmp/part/0.wav")));
        // Blocks on the kit's clock for up to 60 seconds. The switch request scheduled for 1000 ms
        // is delivered during this wait and stops the recording, so the call returns well before
        // the limit.
        kit.Grade->Excute(stPred, QString(), QStringLiteral("Hello there."), 60);
        recordingStoppedByAsk = !kit.Sound->Recording() && kit.Clock->Elapsed() < 60000;
        // Still inside the run: the frame is not idle, so nothing was answered.
        Pump(450);
        answersDuringRun = kit.Jobs->Count(StudyCode::SwitchReady);
    });
    EXPECT_TRUE(recordingStoppedByAsk) << "the switch request stopped the recording";
    EXPECT_EQ(answersDuringRun, 0);
    EXPECT_EQ(core->State().WorkState, wsIdle);
    ASSERT_TRUE(WaitUntil([&] { return kit.Jobs->Count(StudyCode::SwitchReady) == 1; }));
    // The score is there although the switch request cut the recording short: the fake engine
    // still judges what was recorded.
    EXPECT_EQ(kit.Grade->GetScore(), kit.Grade->Result);
}

TEST(StudyHandshake, ARunThatThrowsStillLetsTheModuleAnswer)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    kit.Clock->At(500, [&] { core->GetMsg(StudyCommandText(StudyCode::AskExit)); });
    // The exception does not leave RunStudyWork. It is logged under the name given here, the state
    // goes back to idle and the return value is false, so callers see a failure through the result
    // and not through a catch.
    const bool finished = RunStudyWork(core->State(), QStringLiteral("PartRecordMethod"), wsRecording, [&] {
        kit.Sound->StartRecord(kit.Path(QStringLiteral("tmp/part/0.wav")));
        kit.Grade->Excute(stPred, QString(), QStringLiteral("Hello."), 60);
        throw std::runtime_error("the recording could not be read");
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(core->State().WorkState, wsIdle);
    EXPECT_TRUE(LogHas(kit, QStringLiteral("error:PartRecordMethod: the recording could not be read")));
    // Depends on the reset to idle above: with the state left at wsRecording the timer would go on
    // waiting and the host would get no answer.
    ASSERT_TRUE(WaitUntil([&] { return kit.Jobs->Count(StudyCode::ExitReady) == 1; }));
}

TEST(StudyHandshake, TheReturnWaitsForIdleThenGoesHomeAfterAMaterialElseToTheBook)
{
    struct TCase
    {
        QString BookType;
        bool Home;
        TStudyModule Module;
    };
    for (const TCase& c : {TCase{QStringLiteral("materials"), true, smHome},
                           TCase{QStringLiteral("mycourse"), false, smBookUnit}}) {
        TStudyKit kit;
        auto core = kit.MakeCore();
        TStudyState& state = core->State();
        state.curSelectBookType = c.BookType;
        state.bStop = true;
        state.isAssignmentSkip = true;
        state.WorkState = wsPlaying;
        // A callback that is really set, so the last check of this test can see it being taken
        // away.
        kit.Sound->SetSndStopProc([](QObject*) {});
        // The optional separates "not called yet" from "called with false", which is the expected
        // value for a return to the book.
        std::optional<bool> returned;
        core->Handshake().SetOnReturned([&](bool ToHome) { returned = ToHome; });

        core->Handshake().StartReturn();
        Pump(450);
        EXPECT_FALSE(returned.has_value()) << "a run still plays";
        state.WorkState = wsIdle;
        ASSERT_TRUE(WaitUntil([&] { return returned.has_value(); }));
        EXPECT_EQ(*returned, c.Home);
        EXPECT_EQ(state.StudyModule, c.Module);
        // Unlike a close or switch, a return keeps the module alive, so the stop flags must be
        // cleared or no later run could start.
        EXPECT_FALSE(state.bStop);
        EXPECT_FALSE(state.isAssignmentSkip);
        EXPECT_FALSE(core->Handshake().ReturnTimer()->isActive());
        EXPECT_EQ(kit.Sound->Calls.last(), QStringLiteral("SetSndStopProc none"));
    }
}

TEST(StudyHandshake, AReturnThatEndsAfterACloseRequestLeavesEverythingStopped)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    core->State().WorkState = wsPlaying;
    // The return is already under way when the close request arrives, so both timers wait for the
    // same idle state.
    core->Handshake().StartReturn();
    core->GetMsg(StudyCommandText(StudyCode::AskExit));
    core->State().WorkState = wsIdle;
    ASSERT_TRUE(WaitUntil([&] { return kit.Jobs->Count(StudyCode::ExitReady) == 1; }));
    // The return's end is awaited too, because it is the step that normally clears bStop. Checking
    // right after the answer could come too early to see that.
    ASSERT_TRUE(WaitUntil([&] { return !core->Handshake().ReturnTimer()->isActive(); }));
    EXPECT_TRUE(core->State().bStop) << "no run may start while the module is being closed";
}

// ---- jumps from the home module -----------------------------------------------------------------

TEST(StudyJumps, OpenAssignmentKeepsTheHomeworkWithA64BitUnitId)
{
    // The ids exceed 32 bits on purpose: 6000000001 cut to 32 bits would become 1705032705, and
    // the check on AssignmentUnitId would catch it.
    const QString assignment = QStringLiteral(
        R"({"assignmentId":7,"assignType":"L","assignDetails":[{"unitId":6000000001,"lessonId":6000000002,"bookId":3}]})");
    // The home module sends "content" as the assignment's text; an object is read the same.
    for (const QString& content : {QString(JsonQuoted(assignment)), assignment}) {
        TStudyKit kit;
        auto core = kit.MakeCore();
        core->GetMsg(QStringLiteral(R"({"apiCode":10000,"assignType":"L","unitId":6000000001,"content":%1})").arg(content));
        const TStudyState& state = core->State();
        EXPECT_TRUE(state.isAssignmentSkip);
        ASSERT_TRUE(state.LastAssignMent);
        EXPECT_EQ(state.LastAssignMent->GetassignmentId(), 7);
        EXPECT_EQ(state.AssignmentUnitId, Q_INT64_C(6000000001));
        EXPECT_TRUE(kit.Sent->Texts.isEmpty()) << "the homework opens when the course list arrives";
    }
}

TEST(StudyJumps, NoJumpIsTakenWhileTheModuleIsBeingLeft)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    // The switch request comes first and marks the module as leaving; the jump after it must
    // change none of the three values checked below.
    core->GetMsg(StudyCommandText(StudyCode::AskSwitch));
    core->GetMsg(R"({"apiCode":10000,"content":"{\"assignDetails\":[{\"unitId\":5}]}"})");
    EXPECT_FALSE(core->State().isAssignmentSkip);
    EXPECT_FALSE(core->State().LastAssignMent);
    EXPECT_EQ(core->State().AssignmentUnitId, 0);
}

TEST(StudyJumps, OpenLessonKeepsTheFrequentlyUsedLesson)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    // The id is 2^32 + 6, so a 32-bit step on the way would leave 6.
    core->GetMsg(R"({"apiCode":10002,"isUsually":1,"lessonId":4294967302,"lessonName":"Lesson 2 At school"})");
    EXPECT_TRUE(core->State().isUsually_Skip);
    EXPECT_EQ(core->State().UsuallyLessonId_Skip, Q_INT64_C(4294967302));
    EXPECT_EQ(core->State().UsuallyName_Skip, QStringLiteral("Lesson 2 At school"));
}

// ---- a request without an answer (99999) -------------------------------------------------------

TEST(StudyNoAnswer, PictureRunsEndWithTheNetworkMessagePackagesOnlyTellIt)
{
    // An index beyond the end of whatever list a picture run walks through, so the run finds
    // nothing more to load.
    constexpr int End = std::numeric_limits<int>::max();
    struct TCase
    {
        TLoadType Type;
        bool Message;
        bool RunsEnd;
    };
    // Three groups: picture loads and the frequently used lesson show the message and end the
    // runs; the two package loads show the message and leave the runs alone; voices and a
    // material's content pictures do neither.
    const QList<TCase> cases = {
        {LTRecommPic, true, true},      {LTMaterialsPic, true, true},   {LTMyCoursePic, true, true},
        {LTMyCourse_OutsidePic, true, true}, {LTMyCourse_Usually, true, true}, {LTWordPackage, true, false},
        {LTLessonPackage, true, false}, {LTMaterialVoic, false, false}, {LTShareGoodVoice, false, false},
        {LTMaterialContentPic, false, false},
    };
    for (const TCase& c : cases) {
        TStudyKit kit;
        auto core = kit.MakeCore();
        TStudyState& state = core->State();
        state.NowLoadType = c.Type;
        // Three different start values, so an index that is untouched can be told from one that
        // was overwritten by a neighbour.
        state.MyCourseIndex = 1;
        state.MaterialsIndex = 2;
        state.RecommandIndex = 3;
        core->GetMsg(R"({"apiCode":99999,"errorCode":0})");
        EXPECT_EQ(kit.Msg->Shown, c.Message ? QStringList{QStringLiteral("网络故障，请检查网络")} : QStringList())
            << int(c.Type);
        EXPECT_EQ(state.MyCourseIndex, c.RunsEnd ? End : 1) << int(c.Type);
        EXPECT_EQ(state.MaterialsIndex, c.RunsEnd ? End : 2) << int(c.Type);
        EXPECT_EQ(state.RecommandIndex, c.RunsEnd ? End : 3) << int(c.Type);
    }
}

// ---- the waits --------------------------------------------------------------------------------

TEST(StudyWaiter, StepsUntilDoneOrStoppedAndCallsBackBetweenSteps)
{
    TStudyKit kit;
    bool done = false, stop = false;
    QList<int> resends;
    // The callback gets the number of the step just finished, counted from 1. With 61 steps it
    // fires after 25 and 50, that is after 5 and 10 seconds; 75 is not reached.
    auto resendEvery25 = [&](int Step) {
        if (Step % 25 == 0)
            resends << Step;
    };

    // Nothing comes: 61 steps of 200 ms, re-sent after the 25th and the 50th.
    EXPECT_FALSE(kit.Waiter->WaitSteps(61, 200, &done, &stop, resendEvery25));
    EXPECT_EQ(resends, (QList<int>{25, 50}));
    EXPECT_EQ(kit.Clock->Elapsed(), 61 * 200);

    // The reply comes at 1.1 s: the wait ends after the step it came in.
    resends.clear();
    kit.Clock->After(1100, [&] { done = true; });
    const qint64 start = kit.Clock->Elapsed();
    EXPECT_TRUE(kit.Waiter->WaitSteps(61, 200, &done, &stop, resendEvery25));
    // The reply at 1100 ms falls into the sixth step, which runs from 1000 to 1200 ms. The done
    // flag is looked at when a step ends, hence 1200 and not 1100.
    EXPECT_EQ(kit.Clock->Elapsed() - start, 1200);

    // A stop ends the step it comes in at once.
    done = false;
    // 350 ms lies in the middle of the second step. The wait ends right there instead of at 400,
    // so leaving a page does not have to wait for the step to finish.
    kit.Clock->After(350, [&] { stop = true; });
    const qint64 again = kit.Clock->Elapsed();
    EXPECT_FALSE(kit.Waiter->WaitSteps(61, 200, &done, &stop));
    EXPECT_EQ(kit.Clock->Elapsed() - again, 350);
}

// ---- the kit's fakes, as the areas rely on them ------------------------------------------------

TEST(StudyKitFakes, PlaybackBlocksUntilStopSoundAndTheEngineUntilTheRecordingStops)
{
    TStudyKit kit;
    kit.Sound->PlayMs = 5000;
    // Scheduled before PlaySound because that call blocks: the stop has to come from the clock
    // while the 5000 ms playback is waiting.
    kit.Clock->After(300, [&] { kit.Sound->StopSound(); });
    kit.Sound->PlaySound(QStringLiteral("a.mp3"), 1, 0);
    EXPECT_EQ(kit.Clock->Elapsed(), 300);
    EXPECT_FALSE(kit.Sound->Playing());

    // The cloud form: judged unless the run's stop flag is set by the time the recording
    // ends, announcing the judging through its job channel.
    QStringList jobs;
    kit.Grade->SetDoJob([&](const QString& Text) { jobs << Text; });
    // Results are handed out one for each judged recording. The stopped call in between uses none,
    // which is why the last recording of this test still gets "second".
    kit.Grade->Results = {QStringLiteral("first"), QStringLiteral("second")};
    bool stop = false;
    const QString wav = kit.Path(QStringLiteral("tmp/part/1.wav"));
    kit.Sound->StartRecord(wav);
    kit.Clock->After(2000, [&] { kit.Sound->StopRecord(); });
    EXPECT_EQ(kit.Grade->Excute_Second(stSent, QStringLiteral("Hi."), wav, 60, &stop), QStringLiteral("first"));
    EXPECT_TRUE(QFileInfo::exists(wav)) << "the fake microphone leaves a recording";
    EXPECT_EQ(jobs, QStringList{QStringLiteral("engine start judge")});

    kit.Sound->StartRecord(wav);
    // The flag is set before the recording stops, since it is read at the moment the recording
    // ends. In the opposite order the recording could still be judged.
    kit.Clock->After(100, [&] { stop = true; kit.Sound->StopRecord(); });
    EXPECT_EQ(kit.Grade->Excute_Second(stSent, QStringLiteral("Hi."), wav, 60, &stop), QString());
    // The earlier score "first" is gone: a stopped run leaves an empty score and not the previous
    // one.
    EXPECT_EQ(kit.Grade->GetScore(), QString());

    // Nothing stops it: the engine's time limit does.
    const qint64 start = kit.Clock->Elapsed();
    kit.Sound->StartRecord(wav);
    EXPECT_EQ(kit.Grade->Excute(stWord, QString(), QStringLiteral("apple"), 3), 0);
    // The limit is given in seconds and the clock counts milliseconds: 3 becomes 3000.
    EXPECT_EQ(kit.Clock->Elapsed() - start, 3000);
    EXPECT_EQ(kit.Grade->GetScore(), QStringLiteral("second"));
    EXPECT_FALSE(kit.Sound->Recording());
}

TEST(StudyKitFakes, ScriptedDialogsAndTransfers)
{
    TStudyKit kit;
    kit.Msg->Answers.insert(QStringLiteral("是否下载？"), mrYes);
    EXPECT_EQ(kit.Msg->MessageDialog(QStringLiteral("是否下载？"), mbYes | mbNo), mrYes);
    // A question without a scripted answer is answered with mrCancel, so a test that forgets to
    // script a dialog takes the cancelling path. It is still recorded in Asked.
    EXPECT_EQ(kit.Msg->MessageDialog(QStringLiteral("别的问题"), mbYes | mbNo), mrCancel);
    EXPECT_EQ(kit.Msg->Asked.size(), 2);

    TStudyPorts ports;
    kit.Fill(ports);
    // An address is known to the fake once it is scripted. The second transfer below asks for
    // b.png, which is not, and that is how a failed download is produced.
    kit.Transfers->ScriptDownload(QStringLiteral("http://files/pics/a.png"), QByteArray("PNG"));
    auto ok = ports.Transfers(nullptr);
    ok->SetDownloadURL(QStringLiteral("http://files/pics/a.png"));
    ok->SetSaveFile(kit.Path(QStringLiteral("pics/book/a.png")));
    ok->DownloadingQuiet();
    EXPECT_TRUE(ok->DownloadResult());
    EXPECT_TRUE(QFileInfo::exists(kit.Path(QStringLiteral("pics/book/a.png"))));
    auto missing = ports.Transfers(nullptr);
    missing->SetDownloadURL(QStringLiteral("http://files/pics/b.png"));
    missing->SetSaveFile(kit.Path(QStringLiteral("pics/book/b.png")));
    missing->ShowModal();
    EXPECT_FALSE(missing->DownloadResult());
    // Failed transfers are recorded as well, in the order they ran, with the way they were
    // started: DownloadingQuiet for the first and ShowModal for the second.
    ASSERT_EQ(kit.Transfers->Done.size(), 2);
    EXPECT_TRUE(kit.Transfers->Done[0].Quiet);
    EXPECT_TRUE(kit.Transfers->Done[1].Modal);
}
