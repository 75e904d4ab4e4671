// The runners' steps on the fake clock: the countdown's trace, the flags that end a step,
// steps of 0 and negative seconds, the paper audio player's branches, the recording step,
// the container description and the answer wait of an objective item; then the steps on
// the real frame, rendered to PNG (the countdown, the recording animation).

#include "ExamStepFakes.h"
#include "ExamUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The trace assertions compare whole strings, so the trailing dots and blank are part of the
// expected text and must match what the step shows.
const QString AnswerTime = QStringLiteral("答题时间... ");

// Fixture for the runs on the fake clock. Clock, State, View, Sound and Msg come from the base
// class; the tests write to State, make one blocking call on Steps and then read what the fakes
// logged. Expected times with no start offset rely on the clock standing at 0 when a test begins.
class ExamSteps : public TExamStepTest
{
protected:
    // A countdown of Seconds with the answer-time notice; returns the fake time it took.
    qint64 CountDown(int Seconds)
    {
        // Several countdowns can share one clock within a test, so the result is a difference and
        // not the absolute time.
        const qint64 start = Clock->Elapsed();
        // StartCountDownMethod has no parameters and takes its length and notice from State, so
        // both must be set before the call. It returns when the step is over, which is why the
        // clock can be read right after it. The flags are left as they are: a test that needs them
        // clear must reset them itself.
        State.TotalCountTime = Seconds;
        State.CountDownContent = AnswerTime;
        Steps->StartCountDownMethod();
        return Clock->Elapsed() - start;
    }
    TeduExamPart1s* AddContainer(const QString& Title, const QString& Description, const QString& Voice)
    {
        // The first container creates the paper and later ones are appended to it. The order of
        // the calls therefore gives the index that DisplayPartType0Description takes: the first
        // container added is 0.
        if (!State.ExamPaper)
            State.ExamPaper = std::make_unique<TeduExamPaper>();
        TeduExamPart1s* c = State.ExamPaper->GetExamPart1s().Add();
        c->Settitle(Title);
        c->Setdescription(Description);
        c->Setdescvoice(Voice);
        return c;
    }
};

// ---- the countdown ------------------------------------------------------------------------------

TEST_F(ExamSteps, ACountdownShowsTDownToOneEndsOnTheNextTickAndStopsRecordingAndPlayback)
{
    struct TCase
    {
        int Seconds;
        // Measured from the start of the countdown. With 12 seconds the ticks at 1000, 2000 and
        // 3000 show 12, 11 and 10, so blinking begins at 3000; with 3 seconds the first tick is
        // already below 10, so it begins at 1000.
        qint64 BlinkFromMs; // the tick that shows 10 (or the first)
    };
    for (const TCase& c : {TCase{3, 1000}, TCase{12, 3000}}) {
        SCOPED_TRACE(c.Seconds);
        View->Trace.clear();
        Sound->Calls.clear();
        const qint64 start = Clock->Elapsed();
        // The second case starts with bNextStep still set by the expiry of the first, and yet must
        // run its full 13 seconds: a countdown may not be ended by a bNextStep left over from the
        // step before.
        const qint64 took = CountDown(c.Seconds);
        EXPECT_EQ(took, (c.Seconds + 1) * 1000);

        QStringList expected;
        // There is one more tick than there are seconds. For 3 seconds the entries are 3 at 1000,
        // 2 at 2000, 1 at 3000 and 0 at 4000, the same tick that hides the countdown, which gives
        // a length of (3 + 1) * 1000 ms.
        for (int k = 1; k <= c.Seconds + 1; ++k)
            expected << QStringLiteral("%1 show %2|%3").arg(start + k * 1000).arg(c.Seconds + 1 - k).arg(AnswerTime);
        EXPECT_EQ(View->Shown(), expected);
        EXPECT_TRUE(View->Trace.contains(QStringLiteral("%1 blink on").arg(start + c.BlinkFromMs))) << View->Trace.join('\n').toStdString();
        // Blinking is switched on once and not again on each later tick.
        EXPECT_EQ(View->Trace.filter(QStringLiteral("blink on")).size(), 1);
        EXPECT_FALSE(View->Blinking);
        EXPECT_EQ(View->Trace.last(), QStringLiteral("%1 hide").arg(start + took));
        // The expiry tick stops the recording and the playback.
        const qint64 end = start + took;
        EXPECT_TRUE(Sound->Calls.contains(QStringLiteral("%1 StopRecord").arg(end)));
        EXPECT_TRUE(Sound->Calls.contains(QStringLiteral("%1 StopSound").arg(end)));
        EXPECT_EQ(Sound->Calls.size(), 2);
        EXPECT_TRUE(State.bNextStep);
        EXPECT_FALSE(Clock->TickerActive(QStringLiteral("Timer_CountDown")));
    }
    // The tick count runs on across both cases: 3 + 1 ticks and 12 + 1 ticks. A ticker left
    // running after an expiry would make the sum larger.
    EXPECT_EQ(Clock->Ticks(QStringLiteral("Timer_CountDown")), 4 + 13);
}

TEST_F(ExamSteps, TheButtonsAndAStopEndAStepAtOnce)
{
    // Pointers to members let one body run for each of the three flags. They are cleared at the
    // top of each round because the countdown leaves the flag that ended it set, as the check
    // after the run requires.
    for (bool TExamState::*flag : {&TExamState::bNextStep, &TExamState::bNextPart, &TExamState::bStop}) {
        State.bNextStep = State.bNextPart = State.bStop = false;
        View->Trace.clear();
        const qint64 start = Clock->Elapsed();
        // The event must be scheduled before the blocking call. 2500 lies between the ticks at
        // 2000 and 3000, so a countdown that looked at the flags on its ticks alone would end at
        // 3000 and fail here.
        SetAt(start + 2500, flag);
        EXPECT_EQ(CountDown(10), 2500);
        EXPECT_TRUE(State.*flag);
        EXPECT_FALSE(View->Blinking);
        EXPECT_EQ(View->Trace.last(), QStringLiteral("%1 hide").arg(start + 2500));
        EXPECT_FALSE(Clock->TickerActive(QStringLiteral("Timer_CountDown")));
    }
}

TEST_F(ExamSteps, StepsOfZeroEndAtOnceAndNegativeStepsOnTheFirstTick)
{
    // 0: nothing counts, nothing waits; the step is over as its expiry would end it.
    EXPECT_EQ(CountDown(0), 0);
    EXPECT_TRUE(State.bNextStep);
    EXPECT_TRUE(View->Shown().isEmpty());
    // -1 (an audio entry that could not be measured): nothing shown, over on the first tick.
    EXPECT_EQ(CountDown(-1), 1000);
    // The trace has not been cleared since the step of 0, so this covers both steps.
    EXPECT_TRUE(View->Shown().isEmpty());
    EXPECT_TRUE(State.bNextStep);

    // A recording step of 0 records nothing; one of -1 ends on the first tick.
    Sound->Calls.clear();
    // The result says whether the step ran: false for a length of 0 or a flag already set. The
    // empty last argument means that there is no live call to make.
    EXPECT_FALSE(Steps->RecordStep(0, TExamSteps::RecordingNotice, Folder.filePath("zero.wav"), {}));
    EXPECT_TRUE(Sound->CallsNamed(QStringLiteral("StartRecord")).isEmpty());
    const qint64 start = Clock->Elapsed();
    EXPECT_TRUE(Steps->RecordStep(-1, TExamSteps::RecordingNotice, Folder.filePath("neg.wav"), {}));
    EXPECT_EQ(Clock->Elapsed() - start, 1000);
    // Unlike a step of 0, a negative one does start the recorder, so its second of recording
    // leaves a file.
    EXPECT_TRUE(QFile::exists(Folder.filePath("neg.wav")));
}

// ---- the recording step ------------------------------------------------------------------------------

TEST_F(ExamSteps, TheRecordingStepRecordsForItsTimeWithTheLiveCallAndTheAnimation)
{
    const QString wav = Folder.filePath(QStringLiteral("tmp/exam/g1.wav"));
    QDir().mkpath(QFileInfo(wav).absolutePath());
    // 0 is the time expected for the call, so the initial value has to be one the clock cannot
    // give; -1 means the callback never ran.
    qint64 calledAt = -1;
    bool recordingDuringCall = false;
    EXPECT_TRUE(Steps->RecordStep(5, TExamSteps::RecordingNotice, wav, [&] {
        calledAt = Clock->Elapsed();
        recordingDuringCall = Sound->Recording;
    }));
    // The live call comes at the very start, before the first tick at 1000, but with the recorder
    // already running. Making it before StartRecord would leave recordingDuringCall false.
    EXPECT_EQ(calledAt, 0);
    EXPECT_TRUE(recordingDuringCall);
    // A recording step is timed like a countdown: 5 seconds take six ticks, so recording,
    // animation and notice end at 6000.
    EXPECT_EQ(Clock->Elapsed(), 6000);
    EXPECT_EQ(Sound->CallsNamed(QStringLiteral("StartRecord")), QStringList{QStringLiteral("0 StartRecord g1.wav")});
    EXPECT_EQ(Sound->CallsNamed(QStringLiteral("StopRecord")).first(), QStringLiteral("6000 StopRecord"));
    EXPECT_TRUE(QFile::exists(wav));
    EXPECT_EQ(View->Trace.first(), QStringLiteral("0 animation on"));
    EXPECT_TRUE(View->Trace.contains(QStringLiteral("1000 show 5|正在录音中... ")));
    EXPECT_TRUE(View->Trace.contains(QStringLiteral("6000 animation off")));
    EXPECT_EQ(View->Trace.last(), QStringLiteral("6000 notice cleared"));
    EXPECT_FALSE(View->Animating);

    // A step whose flag is already set records nothing.
    for (bool TExamState::*flag : {&TExamState::bNextPart, &TExamState::bStop}) {
        State.bNextPart = State.bStop = false;
        State.*flag = true;
        Sound->Calls.clear();
        EXPECT_FALSE(Steps->RecordStep(5, TExamSteps::RecordingNotice, wav, {}));
        EXPECT_TRUE(Sound->Calls.isEmpty());
    }
}

TEST_F(ExamSteps, ARecordingEndedByAButtonOrAHandInKeepsWhatWasRecorded)
{
    struct TCase
    {
        const char* Name;
        std::function<void()> Act;
    };
    const QList<TCase> cases = {
        {"next step", [this] { State.bNextStep = true; }},
        {"next part", [this] { State.bNextPart = true; }},
        {"hand-in", [this] { State.bStop = State.bFinishExam = true; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        State.bNextStep = State.bNextPart = State.bStop = State.bFinishExam = false;
        // Each case gets its own file, for example next_step.wav, so that the check for its
        // existence cannot be met by the recording of an earlier case.
        const QString wav = Folder.filePath(QStringLiteral("%1.wav").arg(QString::fromLatin1(c.Name).replace(' ', '_')));
        const qint64 start = Clock->Elapsed();
        // 2300 is off the tick grid, so the step has to react to the flag itself and not to the
        // next tick at 3000.
        Clock->At(start + 2300, c.Act);
        EXPECT_TRUE(Steps->RecordStep(20, TExamSteps::RecordingNotice, wav, {}));
        EXPECT_EQ(Clock->Elapsed() - start, 2300);
        EXPECT_FALSE(Sound->Recording);
        EXPECT_TRUE(QFile::exists(wav));
        EXPECT_FALSE(View->Animating);
        EXPECT_FALSE(Clock->TickerActive(QStringLiteral("Timer_CountDown")));
    }
}

TEST_F(ExamSteps, EndingTheExamInTheRecordingErrorQuestionStopsTheRun)
{
    Sound->NextRecordError = QStringLiteral("confirm");
    // The result is true although no file is made: it tells that the step was entered, not that
    // anything was recorded. Whether there is a recording shows in the file and in RecordingHeard.
    EXPECT_TRUE(Steps->RecordStep(5, TExamSteps::RecordingNotice, Folder.filePath("e.wav"), {}));
    EXPECT_TRUE(State.bStop);
    EXPECT_EQ(Clock->Elapsed(), 0);
    EXPECT_FALSE(QFile::exists(Folder.filePath("e.wav")));
    // "继续考试": the step runs its time without a recording, and says so, not "recording".
    State.bStop = false;
    Sound->NextRecordError = QStringLiteral("cancel");
    bool called = false;
    EXPECT_TRUE(Steps->RecordStep(2, TExamSteps::RecordingNotice, Folder.filePath("c.wav"), [&] { called = true; }));
    EXPECT_FALSE(State.bStop);
    // The first step took no time, so this absolute time is the length of the second one: 2
    // seconds and the expiry tick.
    EXPECT_EQ(Clock->Elapsed(), 3000);
    EXPECT_FALSE(QFile::exists(Folder.filePath("c.wav")));
    EXPECT_FALSE(Steps->RecordingHeard());
    EXPECT_FALSE(called) << "no engine call for a recording that did not start";
    // Show entries have the form "time show number|notice". Searching with the bar in front ties
    // the match to a notice shown beside the countdown.
    EXPECT_TRUE(View->Trace.join('\n').contains(QStringLiteral("|") + TExamSteps::NoRecordingNotice));
    EXPECT_FALSE(View->Trace.join('\n').contains(QStringLiteral("|") + TExamSteps::RecordingNotice));
}

// A microphone that stops in the middle of an answer ends the step there and asks the
// recording question; nothing of the answer is kept; "结束考试" ends the exam.
TEST_F(ExamSteps, ARecordingDeviceLostInTheMiddleEndsTheStepAndAsks)
{
    for (int answer : {mrCancel, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "end the exam" : "go on");
        State.bStop = false;
        Msg->Asked.clear();
        Msg->Answers = {answer};
        // The device goes at 1500, between the ticks at 1000 and 2000. The limit of 2500 further
        // down leaves room for the loss to be noticed on a tick, without fixing the exact moment.
        Sound->LoseNextRecordingAfterMs = 1500;
        const QString wav = Folder.filePath(QStringLiteral("lost%1.wav").arg(answer));
        const qint64 start = Clock->Elapsed();
        EXPECT_TRUE(Steps->RecordStep(20, TExamSteps::RecordingNotice, wav, {}));
        EXPECT_LE(Clock->Elapsed() - start, 2500) << "not the whole 20 s";
        EXPECT_FALSE(QFile::exists(wav));
        EXPECT_FALSE(Steps->RecordingHeard());
        // This has to be an ASSERT, since the next line indexes the list and would read past its
        // end if no question had been asked.
        ASSERT_EQ(Msg->Asked.size(), 1);
        EXPECT_TRUE(Msg->Asked[0].startsWith(QStringLiteral("录音错误将导致您的音频无法采集")));
        EXPECT_EQ(Msg->Title, QStringLiteral("录音错误"));
        EXPECT_EQ(State.bStop, answer == mrYes);
        EXPECT_EQ(State.bEndedAtSoundError, answer == mrYes) << "the run goes home";
        State.bEndedAtSoundError = false;
    }
    // The next answer records as ever.
    State.bStop = false;
    EXPECT_TRUE(Steps->RecordStep(1, TExamSteps::RecordingNotice, Folder.filePath("next.wav"), {}));
    // RecordingHeard was false after the lost recordings, so it must describe the latest step and
    // not stay false once a recording has failed.
    EXPECT_TRUE(Steps->RecordingHeard());
    EXPECT_TRUE(QFile::exists(Folder.filePath("next.wav")));
}

// ---- paper audio ----------------------------------------------------------------------------------

TEST_F(ExamSteps, ThePaperAudioPlayerTakesTheEntryByItsFileNameAndStopsTheOldClipFirst)
{
    const QList<QPair<QString, QString>> names = {
        {QStringLiteral("audio/part1/q1.mp3"), QStringLiteral("q1.mp3")},
        {QStringLiteral("audio\\part2\\q2.mp3"), QStringLiteral("q2.mp3")},
        {QStringLiteral("q3.mp3"), QStringLiteral("q3.mp3")},
    };
    for (const auto& [name, entry] : names) {
        Extracted.clear();
        Sound->Calls.clear();
        // Lengths are keyed by temp.mp3 and not by the entry's name, because each entry is
        // extracted to that one file before it is played. The 2.5 set here is the 2500 ms expected
        // below.
        Sound->Lengths[QStringLiteral("temp.mp3")] = 2.5;
        const qint64 start = Clock->Elapsed();
        Steps->ExamPlayAudio(name, true);
        EXPECT_EQ(Extracted, QStringList{entry});
        EXPECT_EQ(Clock->Elapsed() - start, 2500);
        QStringList calls;
        // Log entries begin with the time; section(' ', 1) drops it, so "0 StopSound" becomes
        // "StopSound" and the order can be compared whatever the start time.
        for (const QString& c : Sound->Calls)
            calls << c.section(' ', 1);
        EXPECT_EQ(calls, (QStringList{QStringLiteral("StopSound"), QStringLiteral("PlayWait temp.mp3"),
                                      QStringLiteral("StopSound")}));
    }
    EXPECT_TRUE(QFile::exists(Folder.filePath(QStringLiteral("tmp/temp.mp3"))));

    // Started without waiting.
    Sound->Calls.clear();
    const qint64 start = Clock->Elapsed();
    Steps->ExamPlayAudio(QStringLiteral("v.mp3"), false);
    EXPECT_EQ(Clock->Elapsed(), start);
    // Play must be the last entry. The StopSound that closes a waited clip would cut this one off
    // at once, as the call returns while it is still playing.
    EXPECT_EQ(Sound->Calls.last().section(' ', 1), QStringLiteral("Play temp.mp3"));

    // Nothing for a stopped run or a name without a file part.
    for (const QString& name : {QStringLiteral("dir/"), QString()}) {
        Extracted.clear();
        Steps->ExamPlayAudio(name, true);
        EXPECT_TRUE(Extracted.isEmpty());
    }
    State.bStop = true;
    Steps->ExamPlayAudio(QStringLiteral("v.mp3"), true);
    EXPECT_TRUE(Extracted.isEmpty());
}

TEST_F(ExamSteps, TheAudioPlayersFailurePaths)
{
    // An entry that is missing: 3 s instead, no playing; a stop cuts the pause short.
    Missing << QStringLiteral("gone.mp3");
    Steps->ExamPlayAudio(QStringLiteral("gone.mp3"), true);
    EXPECT_EQ(Clock->Elapsed(), 3000);
    EXPECT_TRUE(Sound->CallsNamed(QStringLiteral("PlayWait")).isEmpty());
    // The clock stands at 3000 here, so the stop falls one second into the second pause of three.
    SetAt(4000, &TExamState::bStop);
    Steps->ExamPlayAudio(QStringLiteral("gone.mp3"), true);
    EXPECT_EQ(Clock->Elapsed(), 4000);
    State.bStop = false;

    // "结束考试" in the playback-error question stops the run (waiting or not).
    for (bool wait : {true, false}) {
        State.bStop = false;
        Sound->NextPlayError = QStringLiteral("confirm");
        Steps->ExamPlayAudio(QStringLiteral("a.mp3"), wait);
        EXPECT_TRUE(State.bStop) << wait;
    }
    State.bStop = false;

    // "继续考试": as long as the clip would have played (4.7 s: 4 s), cut short by a button.
    Sound->Lengths[QStringLiteral("temp.mp3")] = 4.7;
    Sound->NextPlayError = QStringLiteral("cancel");
    qint64 start = Clock->Elapsed();
    Steps->ExamPlayAudio(QStringLiteral("a.mp3"), true);
    EXPECT_EQ(Clock->Elapsed() - start, 4000);
    // An injected error is used up by one play, so it is set again for this run; the last run
    // below sets none and plays normally.
    Sound->NextPlayError = QStringLiteral("cancel");
    start = Clock->Elapsed();
    SetAt(start + 1500, &TExamState::bNextStep);
    Steps->ExamPlayAudio(QStringLiteral("a.mp3"), true);
    EXPECT_EQ(Clock->Elapsed() - start, 1500);
    // The next clip that plays fine has no pause after it.
    State.bNextStep = false;
    start = Clock->Elapsed();
    Steps->ExamPlayAudio(QStringLiteral("a.mp3"), true);
    EXPECT_EQ(Clock->Elapsed() - start, 4700);
    EXPECT_FALSE(State.bStop);
}

// ---- the container description ---------------------------------------------------------------------

TEST_F(ExamSteps, AContainerDescriptionPlaysItsAudioOrPausesFiveSeconds)
{
    // The doubled backslashes put the characters \r\n into the text literally, as four characters.
    // The trace below expects a real line break, so the step has to convert them before display.
    AddContainer(QStringLiteral("一、听对话"), QStringLiteral("Listen.\\r\\nThen answer."), QStringLiteral("d/desc.mp3"));
    AddContainer(QStringLiteral("二、阅读"), QStringLiteral("Read."), QString());
    AddContainer(QStringLiteral("三、空"), QString(), QString());

    Sound->Lengths[QStringLiteral("temp.mp3")] = 6;
    Steps->DisplayPartType0Description(0);
    EXPECT_EQ(Clock->Elapsed(), 6000);
    EXPECT_EQ(Extracted, QStringList{QStringLiteral("desc.mp3")});
    EXPECT_TRUE(View->Trace.contains(QStringLiteral("0 description 一、听对话|Listen.\r\nThen answer.")));
    EXPECT_EQ(View->Trace.last(), QStringLiteral("6000 description cleared"));

    // Without audio, five seconds, also right after a step that its countdown ended.
    State.bNextStep = true;
    qint64 start = Clock->Elapsed();
    Steps->DisplayPartType0Description(1);
    EXPECT_EQ(Clock->Elapsed() - start, 5000);
    start = Clock->Elapsed();
    SetAt(start + 2000, &TExamState::bNextPart);
    Steps->DisplayPartType0Description(1);
    EXPECT_EQ(Clock->Elapsed() - start, 2000);

    // Nothing to show: nothing shown, no wait; nothing during a stop.
    View->Trace.clear();
    start = Clock->Elapsed();
    Steps->DisplayPartType0Description(2);
    // The clock is compared once for both calls: neither the empty container nor the one shown
    // during a stop may take time.
    State.bStop = true;
    Steps->DisplayPartType0Description(0);
    EXPECT_EQ(Clock->Elapsed(), start);
    // The filters include the first character of the title, so a "description cleared" entry is
    // still allowed.
    EXPECT_TRUE(View->Trace.filter(QStringLiteral("description 一")).isEmpty());
    EXPECT_TRUE(View->Trace.filter(QStringLiteral("description 三")).isEmpty());
}

// ---- the answer wait of an objective item --------------------------------------------------------------

TEST_F(ExamSteps, TheAnswerWaitTakesTheAudioLengthWhenTheItemHasNoTime)
{
    struct TCase
    {
        const char* Name;
        // Passed by reference and possibly rewritten by the step; FinishAfter is the value
        // expected in it afterwards. An item's own time stays, while a non-reading item with 0 or
        // less receives the audio length in whole seconds, or -1 if there is no entry.
        int FinishTimes;
        double AudioLength; // -1: no such entry
        bool Reading;
        bool Official;
        qint64 ButtonAt;    // a step button at this time after the wait began (0: none)
        qint64 Waited;      // the answer wait's length
        int FinishAfter;
    };
    // Waits follow the countdown rule of seconds plus one tick: 9.8 is cut to 9 and waits 10000,
    // 5.2 to 5 and waits 6000, while 0.4 becomes 0 and ends at once. Reading items ignore the 30
    // seconds of audio: with 0 the official one counts 120 and waits 121000, the mock one stays
    // open until the button at 42000, and in both the 0 is kept.
    const QList<TCase> cases = {
        {"own time", 7, 3, false, false, 0, 8000, 7},
        {"0: the audio's 9.8 s rounded down, written back", 0, 9.8, false, false, 0, 10000, 9},
        {"negative: the audio's length", -4, 5.2, false, false, 0, 6000, 5},
        {"0 and audio under a second: over at once", 0, 0.4, false, false, 0, 0, 0},
        {"0 and no audio: over on the first tick", 0, -1, false, false, 0, 1000, -1},
        {"reading 0, mock: the buttons end it", 0, 30, true, false, 42000, 42000, 0},
        {"reading 0, official: 120 s", 0, 30, true, true, 0, 121000, 0},
        {"reading keeps its time", 15, 30, true, false, 0, 16000, 15},
    };
    TeduExam official;
    official.SetexamType(QStringLiteral("O"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        State.bNextStep = State.bNextPart = State.bStop = false;
        State.SelectedExamPaper = c.Official ? &official : nullptr;
        EntryLengths.clear();
        // Leaving the key out, instead of storing -1, is what makes the entry count as not found.
        if (c.AudioLength >= 0)
            EntryLengths[QStringLiteral("item.mp3")] = c.AudioLength;
        Sound->Lengths[QStringLiteral("temp.mp3")] = 1; // the instruction plays 1 s
        Sound->Calls.clear();
        const qint64 start = Clock->Elapsed();
        if (c.ButtonAt > 0)
            SetAt(start + 1000 + c.ButtonAt, &TExamState::bNextStep);
        int finish = c.FinishTimes;
        Steps->ItemWaitStep(QStringLiteral("desc.mp3"), QStringLiteral("audio/item.mp3"), finish, c.Reading);
        EXPECT_EQ(Clock->Elapsed() - start - 1000, c.Waited);
        EXPECT_EQ(finish, c.FinishAfter);
        // The flag that ended the wait, by expiry or by button, must be cleared on return, or it
        // would carry over into whatever step comes next.
        EXPECT_FALSE(State.bNextStep);
        // It ends with the recording and the playback stopped.
        EXPECT_EQ(Sound->Calls.mid(Sound->Calls.size() - 2).join(',').remove(QRegularExpression("\\d+ ")),
                  QStringLiteral("StopRecord,StopSound"));
        // "PlayWait temp.mp3" does not contain this text, so a clip started without waiting is
        // required in every case.
        EXPECT_TRUE(Sound->Calls.join(',').contains(QStringLiteral("Play temp.mp3")));
    }
    // official lives on this test's stack, so State must not keep a pointer to it beyond the test.
    State.SelectedExamPaper = nullptr;
}

TEST_F(ExamSteps, TheAnswerWaitOfAStoppedRunOrASkippedPartPlaysNothing)
{
    State.bNextPart = true;
    int finish = 10;
    Steps->ItemWaitStep(QStringLiteral("desc.mp3"), QStringLiteral("item.mp3"), finish, false);
    EXPECT_TRUE(Extracted.isEmpty());
    EXPECT_EQ(Clock->Elapsed(), 0);
    State.bNextPart = false;
    State.bStop = true;
    // Sound calls made for the skipped part are dropped unchecked; the requirement of no calls at
    // all holds for the stopped run.
    Sound->Calls.clear();
    Steps->ItemWaitStep(QStringLiteral("desc.mp3"), QStringLiteral("item.mp3"), finish, false);
    EXPECT_TRUE(Extracted.isEmpty());
    EXPECT_TRUE(Sound->Calls.isEmpty()) << "a stopped run returns before stopping anything";
}

// ---- on the frame -----------------------------------------------------------------------------------

// The frame on the part-1 panel of a mock exam, its waits and ticks on the kit's clock.
struct TFramePage
{
    explicit TFramePage(TExamFrameKit& Kit) : Frame(Kit.MakeFrame(false))
    {
        Frame->QuerySpokenExam(1, 0, 1);
        Frame->GetMsg(ExamListReply({{7001, QStringLiteral("口语模拟考试（一）"), QStringLiteral("S"), 1}}, {}));
        // The tile is looked up after the list reply because its name carries the exam number from
        // that reply.
        QWidget* tile = Frame->findChild<QWidget*>(QStringLiteral("ExamTile_7001"));
        // The paper's reply is queued before the click, so that it can arrive while the click is
        // being handled on the fake clock. The lambda holds this and Kit by reference, so both
        // must still exist when it runs.
        Kit.Clock->After(100, [&Kit, this] {
            Frame->GetMsg(SpokenPaperReply({QStringLiteral("一、朗读短文")}, QString(), QString()));
        });
        Frame->ExamTileMouseUp(false, ecSpoken, tile);
        Frame->SetExamingPanel(eipPart1);
        Frame->findChild<QLabel*>(QStringLiteral("Text_PartTitle"))->setText(QStringLiteral("一、朗读短文"));
        Frame->findChild<QLabel*>(QStringLiteral("Memo_Part1Content"))
            ->setText(QStringLiteral("        Every morning I get up at six. I read English for half an hour."));
    }
    std::unique_ptr<TExamFrame> Frame;
};

TEST(ExamStepsOnTheFrame, TheCountdownBlinksInItsLastTenSecondsAndTheRecordingAnimates)
{
    TExamFrameKit kit;
    // Declared after the kit so that it is destroyed first: the frame uses the kit's clock and
    // must not outlive it.
    TFramePage page(kit);
    TExamFrame& frame = *page.Frame;
    auto* countdown = frame.findChild<QLabel*>(QStringLiteral("Text_PartCountdown"));
    auto* notice = frame.findChild<QLabel*>(QStringLiteral("Label_ExamNotice"));
    auto* timer = frame.findChild<QTimer*>(QStringLiteral("Timer_CountDown"));
    ASSERT_NE(timer, nullptr);

    // A 12-second reading countdown: 12 shown, not blinking; 10 blinks.
    bool seen12 = false, seen10 = false;
    // The checks are scheduled before the blocking call and fall between ticks: 1500 comes after
    // the tick that shows 12, 3500 after the one that shows 10. The flags start false, so a check
    // that never runs fails the test too.
    kit.Clock->At(kit.Clock->Elapsed() + 1500, [&] {
        // isHidden() reads the label's own state. isVisible() would also depend on its parents
        // being shown.
        seen12 = countdown->text() == QLatin1String("12") && !countdown->isHidden() && !frame.CountdownBlinking()
                 && notice->text() == QStringLiteral("学生阅读,不录音... ");
        EXPECT_TRUE(SaveShot(&frame, QStringLiteral("exam_step_countdown")));
    });
    kit.Clock->At(kit.Clock->Elapsed() + 3500, [&] { seen10 = countdown->text() == QLatin1String("10") && frame.CountdownBlinking(); });
    frame.State().TotalCountTime = 12;
    frame.State().CountDownContent = QStringLiteral("学生阅读,不录音... ");
    frame.StartCountDownMethod();
    EXPECT_TRUE(seen12);
    EXPECT_TRUE(seen10);
    EXPECT_TRUE(countdown->isHidden());
    EXPECT_TRUE(notice->text().isEmpty());
    EXPECT_FALSE(frame.CountdownBlinking());
    EXPECT_FALSE(timer->isActive()) << "the fake clock ticks, the frame's timer stays off";

    // The recording step: the animation over the page, the notice beside the countdown.
    bool animating = false;
    kit.Clock->At(kit.Clock->Elapsed() + 1500, [&] {
        animating = frame.RecordAnimationPlaying() && notice->text() == TExamSteps::RecordingNotice;
        EXPECT_TRUE(SaveShot(&frame, QStringLiteral("exam_step_recording")));
    });
    EXPECT_TRUE(frame.Steps().RecordStep(4, TExamSteps::RecordingNotice, kit.Path(QStringLiteral("tmp/exam/a.wav")), {}));
    EXPECT_TRUE(animating);
    EXPECT_FALSE(frame.RecordAnimationPlaying());
    auto* image = frame.findChild<QLabel*>(QStringLiteral("BitmapListAnimation_Image"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->pixmap().isNull()) << "the frames come from png/RecordAnimation.png";
}

TEST(ExamStepsOnTheFrame, TheScoreBadgeByScoreAndItsSound)
{
    // Each limit is tested with the lowest score that earns the badge and one half a point below:
    // 85 is gold and 84.5 silver, 75 silver and 74.5 copper, 65 copper and 64.5 bad.
    const QList<QPair<double, QString>> badges = {
        {100, QStringLiteral("ScoreBackGold")},  {85, QStringLiteral("ScoreBackGold")},
        {84.5, QStringLiteral("ScoreBackSilver")}, {75, QStringLiteral("ScoreBackSilver")},
        {74.5, QStringLiteral("ScoreBackCopper")}, {65, QStringLiteral("ScoreBackCopper")},
        {64.5, QStringLiteral("ScoreBackBad")},  {0, QStringLiteral("ScoreBackBad")},
    };
    for (const auto& [score, badge] : badges)
        EXPECT_EQ(TExamFrame::ScoreBadge(score), badge) << score;

    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    auto* target = frame->findChild<QWidget*>(QStringLiteral("Rectangle_DisplayScoreAnimationBack"));
    frame->PlayScoreAni(target, 88);
    auto* picture = target->findChild<QLabel*>(QStringLiteral("Image_ScoreBadge"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->property("badge").toString(), QStringLiteral("ScoreBackGold"));
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_TRUE(QFile::exists(kit.Path(QStringLiteral("data/ScoreBackGold.mp3"))));
    EXPECT_TRUE(kit.Sound->Calls.contains(QStringLiteral("PlaySound ") + kit.Path(QStringLiteral("data/ScoreBackGold.mp3"))));

    // A run stopped without handing in shows no badge.
    frame->State().bStop = true;
    frame->PlayScoreAni(target, 50);
    // Still the badge from the score of 88; 50 would have changed it to ScoreBackBad, so the call
    // left the picture alone.
    EXPECT_EQ(picture->property("badge").toString(), QStringLiteral("ScoreBackGold"));
    // bStop stays set: handing in is enough for the badge to be shown although the run has
    // stopped.
    frame->State().bFinishExam = true;
    frame->PlayScoreAni(target, 50);
    EXPECT_EQ(picture->property("badge").toString(), QStringLiteral("ScoreBackBad"));
}

} // namespace
