// The work protocol of the mode pages and single-sentence practice:
// - headless: the action timers' decision as a table over the work state and the leaving
//   flags, the action guard, the mode switch as a state machine, the tab texts, the
//   rules of a sentence attempt (its time, its study result, the send threshold), the
//   speed cycle, the score colours and medals, a sentence's character;
// - on a frame offscreen with the kit's fakes and a real lesson package: the sentence
//   page built from a lesson's mode label (rows, tags, counter), choosing, playing and
//   recording a sentence with the scripted engine (the toggle, the score panel, request
//   41), the edge cases of the action timers as one table, switching modes (also during
//   a recording), the return to the book page, and the figures.

#include "StudyKit.h"

#include "AppPath.h"
#include "LoginInfo.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SkinFolderArchive.h"
#include "StudyColourLabel.h"
#include "StudyProtocol.h"
#include "StudyRun.h"
#include "StudySentence.h"
#include "StudySentenceUnit.h"
#include "StudyUnit.h"
#include "TestWait.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// ---- the action timers, headless ------------------------------------------------------------

TStudyActionStep Step(std::initializer_list<const char*> Flags)
{
    // Turns the words of a table row into the step expected. Flags not named keep their default,
    // and an unknown word is skipped without a sign, so a misspelt one shows up only as a failed
    // comparison.
    TStudyActionStep s;
    for (const char* f : Flags) {
        const QByteArray flag(f);
        if (flag == "run") s.Run = true;
        if (flag == "drop") s.Drop = true;
        if (flag == "clear") s.ClearStop = true;
        if (flag == "stop") s.SetStop = true;
        if (flag == "sound") s.StopSound = true;
        if (flag == "record") s.StopRecord = true;
    }
    return s;
}

TEST(StudyActions, ATickIsOneDecisionOverTheWorkStateAndTheLeavingFlags)
{
    // The inputs of one tick and the step it must give. Stop, Leaving and Notice are passed in as
    // plain values, so no frame, timer or sound is needed.
    struct TRow
    {
        const char* Name;
        TStudyActionKind Kind;
        TWorkState State;
        bool Stop;
        bool Leaving;
        bool Notice;
        TStudyActionStep Expected;
    };
    // With "run" the action starts and with "drop" the request is forgotten. With neither the
    // request stays and the next tick decides again: a play asked for during a recording first
    // gives stop, sound and record, and once the state is idle the same request gives run and
    // clear.
    const TRow rows[] = {
        {"play on an idle frame starts", akPlay, wsIdle, true, false, false, Step({"run", "clear"})},
        {"play while recording stops it and waits", akPlay, wsRecording, false, false, false, Step({"stop", "sound", "record"})},
        {"play while playing stops it and waits", akPlay, wsPlaying, false, false, false, Step({"stop", "sound", "record"})},
        {"play during a submission cuts it short", akPlay, wsBusy, false, false, false, Step({"stop", "sound", "record"})},
        {"play while leaving is dropped", akPlay, wsIdle, false, true, false, Step({"drop"})},
        {"play while leaving a busy frame is dropped", akPlay, wsRecording, false, true, false, Step({"drop"})},
        {"record on an idle frame starts", akRecord, wsIdle, false, false, false, Step({"run", "clear"})},
        {"record while recording re-enters to end it", akRecord, wsRecording, true, false, false, Step({"run", "clear"})},
        {"record during a submission runs (and finds the frame busy)", akRecord, wsBusy, false, false, false, Step({"run", "clear"})},
        {"record while playing stops the sound only", akRecord, wsPlaying, false, false, false, Step({"stop", "sound"})},
        {"record while leaving is dropped", akRecord, wsPlaying, false, true, false, Step({"drop"})},
        {"the turn starts on the notice", akTurnRecording, wsIdle, false, false, true, Step({"run"})},
        {"the turn without the notice waits", akTurnRecording, wsIdle, false, false, false, Step({"sound"})},
        {"the turn is dropped on stop", akTurnRecording, wsIdle, true, false, true, Step({"drop"})},
        {"the turn is dropped while leaving", akTurnRecording, wsRecording, false, true, false, Step({"drop"})},
        {"the turn ends a recording", akTurnRecording, wsRecording, false, false, false, Step({"run"})},
        {"the turn stops a playing line", akTurnRecording, wsPlaying, false, false, true, Step({"sound"})},
        {"continue goes on whatever the state", akContinue, wsPlaying, true, true, false, Step({"run"})},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(DecideStudyAction(row.Kind, row.State, row.Stop, row.Leaving, row.Notice), row.Expected) << row.Name;

    // The twelve timers, by kind.
    EXPECT_EQ(StudyActionKind(saSentencePlay), akPlay);
    // A replay is a play: it stops whatever runs before it starts. The turn and the continuation
    // have kinds of their own, because they belong to a running role play and must not stop it.
    EXPECT_EQ(StudyActionKind(saRepeatReplay), akPlay);
    EXPECT_EQ(StudyActionKind(saRolePlay), akPlay);
    EXPECT_EQ(StudyActionKind(saPartRecord), akRecord);
    EXPECT_EQ(StudyActionKind(saSentenceRecord), akRecord);
    EXPECT_EQ(StudyActionKind(saPlayRecord), akTurnRecording);
    EXPECT_EQ(StudyActionKind(saRolePlayContinue), akContinue);
}

// Without a guard around the action an exception would leave the work state at recording or
// playing, and later plays would wait for an idle that does not come.
TEST(StudyActions, AnActionThatThrowsNeverLeavesTheFrameBusy)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    TStudyState& state = core->State();
    // The second press of a recording runs inside the first one's wait: only the outer
    // one's end makes the frame idle.
    bool innerSawRecording = false;
    RunStudyAction(state, QStringLiteral("outer"), [&] {
        state.WorkState = wsRecording;
        // The inner action ends normally while the outer one is still recording. If it set the
        // state to idle, a waiting play could start in the middle of the recording.
        RunStudyAction(state, QStringLiteral("inner"), [] {});
        innerSawRecording = state.WorkState == wsRecording;
    });
    EXPECT_TRUE(innerSawRecording);
    EXPECT_EQ(state.WorkState, wsIdle);

    // The exception ends in the guard, which returns false and logs the action's name with the
    // exception's text. Nothing reaches the caller.
    EXPECT_FALSE(RunStudyAction(state, QStringLiteral("SentenceRecordMethod"), [&] {
        state.WorkState = wsRecording;
        throw std::runtime_error("device lost");
    }));
    EXPECT_EQ(state.WorkState, wsIdle);
    // Nesting is counted. The count has to be back at 0 after a throw as well, or the next action
    // would be taken for an inner one and would not reset the state.
    EXPECT_EQ(state.ActionDepth, 0);
    EXPECT_TRUE(kit.LogLines().join('\n').contains("error:SentenceRecordMethod: device lost"));

    // Through a timer: a thrown action leaves the frame free for the next one.
    int runs = 0;
    core->Actions().SetMethod(saSentencePlay, [&] {
        ++runs;
        state.WorkState = wsPlaying;
        throw std::runtime_error("no audio");
    });
    core->Actions().Request(saSentencePlay);
    // runs goes up before the throw, so the test also waits until the request is cleared;
    // otherwise it could look at the state while the action is still on its way out.
    ASSERT_TRUE(WaitUntil([&] { return runs == 1 && !core->Actions().Pending(saSentencePlay); }));
    EXPECT_EQ(state.WorkState, wsIdle);
    core->Actions().Request(saSentencePlay);
    ASSERT_TRUE(WaitUntil([&] { return runs == 2; }));
}

TEST(StudyActions, TheTimersAreTheLayoutsTwelveAtTenMilliseconds)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    // The timers are found by enum value, so this loop also checks that names and values go
    // together.
    for (int i = 0; i < saActionCount; ++i) {
        QTimer* timer = core->Actions().Timer(static_cast<TStudyAction>(i));
        EXPECT_EQ(timer->objectName(), StudyActionTimerName(static_cast<TStudyAction>(i)));
        EXPECT_EQ(timer->interval(), 10);
        // A timer is at rest until something is requested.
        EXPECT_FALSE(timer->isActive());
    }
    // A timer without a page to act on drops its request.
    core->Actions().Request(saPartPlay);
    ASSERT_TRUE(WaitUntil([&] { return !core->Actions().Pending(saPartPlay); }));
    EXPECT_TRUE(kit.LogLines().join('\n').contains("info:Timer_PartPlay: no page to act on"));
}

// ---- the mode switch, headless -------------------------------------------------------------

TEST(StudyModeSwitch, StopsTheModeWaitsForIdleThenBuildsTheChosenPage)
{
    // The handlers only note their names, so the list of events is the order in which the switch
    // called them.
    TStudyKit kit;
    auto core = kit.MakeCore();
    TStudyState& state = core->State();
    TStudyModeSwitch& modes = core->ModeSwitch();
    QStringList events;
    modes.SetOnStop([&] { events << "stop"; });
    modes.SetOnFreePages([&] { events << "free"; });
    modes.SetOnBuilt([&] { events << "shown"; });
    modes.SetBuilder(StudyModeName::Sentence, [&] { events << "sentence built"; });
    // An empty handler, installed only so that its removal by the switch can be seen.
    kit.Sound->SetSndStopProc([](QObject*) {});

    // The old mode's leftovers, set by hand: a running recording, a chosen role and a best score.
    state.WorkState = wsRecording; // a recording runs
    state.sCurRoleName = QStringLiteral("tom");
    state.iMaxScore_Assignment = 88;
    // The call only asks the running mode to stop and starts the timer. The building is left to
    // the ticks, because the old mode's loop may still be on the stack and using its page.
    modes.ChangeUp(StudyModeName::Sentence);
    EXPECT_TRUE(state.bStop);
    EXPECT_TRUE(state.isStudyModeChange);
    EXPECT_TRUE(state.sCurRoleName.isEmpty());
    EXPECT_EQ(state.curModeName, StudyModeName::Sentence);
    EXPECT_TRUE(kit.Sound->Calls.contains("StopRecord"));
    EXPECT_TRUE(kit.Sound->Calls.contains("StopSound"));
    EXPECT_TRUE(modes.Timer()->isActive());
    EXPECT_EQ(modes.Timer()->interval(), 200);

    // Ticked by hand; the event loop does not run here, so no tick of the timer itself can
    // interfere. Two ticks show that the waiting is repeated, not done once.
    modes.Tick();
    modes.Tick();
    EXPECT_EQ(events, QStringList{"stop"}) << "nothing is built while the old mode runs";
    // The best score belongs to the old mode and stays until that mode has ended.
    EXPECT_EQ(state.iMaxScore_Assignment, 88);

    state.WorkState = wsIdle; // the old loop has ended
    modes.Tick();
    // The old pages are freed before the new one is built, so two mode pages do not exist side by
    // side.
    EXPECT_EQ(events, (QStringList{"stop", "free", "sentence built", "shown"}));
    EXPECT_FALSE(state.bStop);
    EXPECT_FALSE(state.isStudyModeChange);
    EXPECT_EQ(state.iMaxScore_Assignment, 0);
    // The handler belonged to the old page. Left in place, it could be called for a page that has
    // been freed.
    EXPECT_FALSE(kit.Sound->GetSndStopProc()) << "the end-of-playback handler is cleared";
    EXPECT_FALSE(modes.Timer()->isActive());
    EXPECT_EQ(modes.Builds(), 1);

    // A mode whose page the module does not have yet builds nothing and says so.
    events.clear();
    // No builder is registered for this mode. The old page is freed and the switch still ends
    // properly, only without a "built" event.
    modes.ChangeUp(StudyModeName::Repeat);
    modes.Tick();
    EXPECT_EQ(events, (QStringList{"stop", "free", "shown"}));
    EXPECT_TRUE(kit.LogLines().join('\n').contains("info:curModeName Rectangle_Repeat: no page to build"));
}

TEST(StudyModeSwitch, TheModeLabelsOpenTheirTabsWithTheirTitles)
{
    // The name is compared without case. A name that fits none of the first three, even an empty
    // one, opens the role play.
    const QList<QPair<QString, QString>> labels = {
        {"Label_Sentence", "Text_TabSentence"}, {"label_part", "Text_TabPart"}, {"LABEL_REPEAT", "Text_TabRepeat"},
        {"Label_Role", "Text_TabRole"},         {"Label_Other", "Text_TabRole"}, {"", "Text_TabRole"},
    };
    for (const auto& [label, tab] : labels)
        EXPECT_EQ(StudyModeTabOfLabel(label), tab) << label.toStdString();
    EXPECT_EQ(StudyModeTitle("Text_TabSentence"), QStringLiteral("请点击短文中的单句然后按下话筒开始录音。（单句练习不计成绩）"));
    EXPECT_EQ(StudyModeTitle("Text_TabPart"), QStringLiteral("先全文试听 , 然后点击话筒进行全文朗读。"));
    EXPECT_EQ(StudyModeTitle("Text_TabRepeat"), QStringLiteral("先全文试听 , 然后点击话筒进行复诵。"));
    // Role play has no title text of its own here.
    EXPECT_TRUE(StudyModeTitle("Text_TabRole").isEmpty());
    EXPECT_EQ(StudyModeOfTab("Text_TabRole"), StudyModeName::Role);
}

// ---- sentence rules, headless --------------------------------------------------------------

QString SentenceResult(double Overall, const QJsonValue& Fluency = 80, bool AsText = false)
{
    // Four words with scores on both sides of the colour bands, and a fixed accuracy and integrity
    // that the tests can recognise on the panel.
    const QJsonObject result{{"overall", Overall},
                             {"accuracy", 77},
                             {"integrity", 100},
                             {"fluency", Fluency},
                             {"details", QJsonArray{QJsonObject{{"char", "Shall"}, {"score", 90}},
                                                   QJsonObject{{"char", "we"}, {"score", 72.5}},
                                                   QJsonObject{{"char", "go"}, {"score", 61}},
                                                   QJsonObject{{"char", "home"}, {"score", 40}}}}};
    // The engine's result can come as an object or as JSON text inside the JSON. AsText gives the
    // second form, so both can be tested.
    const QJsonValue value =
        AsText ? QJsonValue(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact))) : QJsonValue(result);
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"result", value}}).toJson(QJsonDocument::Compact));
}

TEST(StudySentenceRules, ARecordingGetsSixTenthsOfASecondAWordAndTwoMore)
{
    // Five words give 5 * 0.6 + 2 = 5 seconds.
    EXPECT_EQ(SentenceMinTime("Peter has a beautiful hat."), 5);
    // One word gives 2.6, rounded up to 3. Four words give 4.4, rounded down to 4, so the rule is
    // the nearest whole second.
    EXPECT_EQ(SentenceMinTime("Hello!"), 3);
    // A text without a word still gets the two extra seconds.
    EXPECT_EQ(SentenceMinTime("..."), 2);
    EXPECT_EQ(SentenceMinTime(""), 2);
    EXPECT_EQ(SentenceMinTime("Shall we go home?"), 4);
    // The run of dots becomes a space, or the two words around it would reach the engine as one;
    // the full stop at the end stays.
    EXPECT_EQ(SentenceEngineText("Well...I see."), QStringLiteral("Well I see."));
}

TEST(StudySentenceRules, AnAttemptAboveThirtyIsAStudyResultOfPointCaseTwo)
{
    // The limit itself is not enough: exactly 30 is shown but not sent.
    EXPECT_FALSE(SentenceScoreSent(30));
    EXPECT_TRUE(SentenceScoreSent(30.5));
    // The awkward form on purpose: the result is text inside JSON, and its fluency is again text
    // holding an object with an "overall" of its own.
    const QString result = SentenceResult(86.5, QStringLiteral("{\"overall\":71}"), true);
    const TeduPartScore r = SentenceStudyResult(result, 192911102, TStudyKit::Uid);
    // The message is parsed back, so the checks are on what the server would read and not on the
    // fields of the class.
    const QJsonObject sent = QJsonDocument::fromJson(r.AsString().toUtf8()).object();
    EXPECT_EQ(sent.value("apiCode").toInt(), 41);
    EXPECT_EQ(sent.value("uid").toInteger(), TStudyKit::Uid);
    EXPECT_EQ(sent.value("uuid").toString(), QString());
    EXPECT_EQ(sent.value("achivementId").toInteger(), 0);
    EXPECT_EQ(sent.value("achiveType").toString(), QStringLiteral("L"));
    EXPECT_EQ(sent.value("pointCaseType").toInt(), 2);
    EXPECT_EQ(sent.value("objectId").toInteger(), 192911102);
    EXPECT_DOUBLE_EQ(sent.value("score").toDouble(), 86.5);
    EXPECT_EQ(sent.value("accuracy").toInt(), 77);
    EXPECT_EQ(sent.value("integrity").toInt(), 100);
    // 71 comes from the "overall" inside the fluency text.
    EXPECT_EQ(sent.value("fluent").toInt(), 71);
    EXPECT_EQ(sent.value("content").toObject().value("result").toString(),
              QJsonDocument::fromJson(result.toUtf8()).object().value("result").toString())
        << "the whole engine result is the content";
}

TEST(StudySentenceRules, TheSpeedCyclesAndScoresTakeTheirBandsAndMedals)
{
    // The speed is the difference from normal in percent: "x1.25" gives 25 and "x0.75" gives -25.
    EXPECT_EQ(GetSpeedPlay("x1.0"), 0);
    EXPECT_EQ(GetSpeedPlay("x1.25"), 25);
    EXPECT_EQ(GetSpeedPlay("x0.75"), -25);
    EXPECT_EQ(GetSpeedPlay("xfast"), 0) << "not a number: speed 0";
    EXPECT_EQ(GetSpeedPlay(""), 0);
    QString text;
    int speed = 0;
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        // The speed returned goes in again at the next step: 0, 25, -25 and back to 0, with the
        // label's text written through the pointer.
        speed = NextSpeedPlay(speed, &text);
        shown << text;
    }
    EXPECT_EQ(shown, (QStringList{"x1.25", "x0.75", "x1.0"}));
    EXPECT_EQ(speed, 0);

    // The lower bound belongs to the band: 85, 70 and 60 open a new colour, and half a point less
    // is still the band below.
    const QList<QPair<double, quint32>> bands = {{85, 0xFF000000u},   {84.5, 0xFFFFB512u}, {70, 0xFFFFB512u},
                                                 {69.5, 0xFFC832FAu}, {60, 0xFFC832FAu},   {59.5, 0xFFFF0202u}};
    for (const auto& [score, argb] : bands)
        EXPECT_EQ(StudyScoreArgb(score), argb) << score;
    // The medals change at 85, 75 and 65, not where the colours do: 74.9 has the colour that runs
    // from 70 to 85 but gets the copper medal.
    const QList<QPair<double, QString>> medals = {{84.9, "ScoreBackSilver"}, {85, "ScoreBackGold"}, {75, "ScoreBackSilver"},
                                                  {74.9, "ScoreBackCopper"}, {65, "ScoreBackCopper"}, {64.9, "ScoreBackBad"}};
    for (const auto& [score, medal] : medals)
        EXPECT_EQ(ScoreMedalName(score), medal) << score;
    // The spoken word has two bounds only, 85 and 70.
    EXPECT_EQ(SentenceScoreSound(85), QStringLiteral("Audio\\excellent.mp3"));
    EXPECT_EQ(SentenceScoreSound(70), QStringLiteral("Audio\\good.mp3"));
    EXPECT_EQ(SentenceScoreSound(69.9), QStringLiteral("Audio\\You can do better.mp3"));
    // The name is what stands before the first dot, in lower case, so "Boy.v2.gif" gives "boy" and
    // not "boy.v2".
    EXPECT_EQ(GetRoleName("Tom.gif"), QStringLiteral("tom"));
    EXPECT_EQ(GetRoleName("cartoon"), QStringLiteral("cartoon"));
    EXPECT_EQ(GetRoleName("Boy.v2.gif"), QStringLiteral("boy"));
}

// ---- the sentence page on a frame -----------------------------------------------------------

QByteArray Png(const QColor& Colour)
{
    // QImage does not initialise its pixels, so they are filled before use. The buffer writes
    // straight into the byte array, so no file is needed.
    QImage img(64, 32, QImage::Format_ARGB32);
    img.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A lesson of Parts parts with PerPart sentences each (sentence ids 1011101 ...), packed
// with its model audio and picture, open on a frame offscreen.
struct TSentencePage
{
    // The ids below are built from these: part p has the id 1011 * 10 + p + 1, so the first is
    // 10111, and its second sentence is 10111 * 100 + 2 = 1011102.
    static constexpr qint64 UnitId = 101;
    static constexpr qint64 LessonId = 1011;

    // Declared before the frame and so destroyed after it: the frame uses the kit's fakes until
    // its end.
    TStudyKit Kit;
    std::unique_ptr<TStudyFrame> Frame;

    explicit TSentencePage(int Parts = 2, int PerPart = 3, const QString& FirstRole = QStringLiteral("Tom"))
    {
        Kit.UsePackagePassword();
        QJsonArray parts;
        QHash<QString, QByteArray> entries;
        // Entries lie under unit id and lesson id. The file's base name is the lesson's
        // courseCode, "pic".
        entries.insert(QStringLiteral("101/1011/pic.png"), Png(QColor(0x2E, 0x7F, 0xB8)));
        for (int p = 0; p < Parts; ++p) {
            const qint64 partId = LessonId * 10 + p + 1;
            QJsonArray sentences;
            for (int s = 0; s < PerPart; ++s) {
                const QString content = QStringLiteral("Sentence %1 of part %2 is here.").arg(s + 1).arg(p + 1);
                // Only the very first sentence takes FirstRole, so a test can give it an empty
                // role. The others alternate, Amy at odd places and Tom at even ones.
                const QString role = p == 0 && s == 0 ? FirstRole : (s % 2 ? QStringLiteral("Amy") : QStringLiteral("Tom"));
                sentences.append(QJsonObject{{"sentenceId", partId * 100 + s + 1},
                                             {"lessonRoleName", role},
                                             {"usedGif", s % 2 ? "girl.gif" : "boy.gif"},
                                             {"content", content},
                                             {"lessonPartId", partId}});
                // The file name is the sentence cleaned by the program's own function, so that the
                // page finds it. For the first sentence the entry is 101/1011/10111/Sentence 1 of
                // part 1 is here_.mp3, with the full stop turned into an underscore.
                entries.insert(QStringLiteral("101/1011/%1/%2.mp3").arg(partId).arg(TeduPack_Sentence::CleanContent(content)),
                               QByteArray("ID3 model audio"));
            }
            parts.append(QJsonObject{{"lessonPartId", partId}, {"SentenceCount", PerPart}, {"Sentences", sentences}});
        }
        const QJsonObject lesson{{"lessonId", LessonId}, {"lessonName", "Lesson 1 Home"}, {"courseCode", "pic"},
                                 {"PartCount", Parts}, {"Parts", parts}};
        const QJsonObject unit{{"lessonId", UnitId}, {"lessonName", "Unit 1"}, {"LessonCount", 1}, {"Lessons", QJsonArray{lesson}}};
        const QJsonObject data{{"lessonName", "Book"}, {"version", "1"}, {"UnitCount", 1}, {"Units", QJsonArray{unit}}};
        QDir().mkpath(Kit.Path("Data"));
        const bool written = Kit.WritePackage(Kit.Path("Data/sp.7z"), data, entries);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(written);
        Frame = Kit.MakeFrame(false);
        Frame->resize(1024, 626);
        Frame->show();
        // The test loads the package itself instead of going through a tile click and its
        // download.
        auto book = std::make_unique<TeduPack_Book>();
        book->funcDecodeResourceFile(Kit.Path("Data/sp.7z"));
        // The state takes over the book. It has to be there, with the two indices below, before
        // the mode is opened, since the page is built from the selected lesson.
        Frame->State().PackBook = std::move(book);
        Frame->State().curselectUnitButtonIndex = 0;
        Frame->State().curSelectLessonButtonIndex = 0;
        EXPECT_TRUE(OpenMode("Label_Sentence"));
    }

    bool OpenMode(const QString& Label)
    {
        // The page is not built within the click but in a later tick of the switch's timer. The
        // count from before the click tells a new build from an old one.
        const int builds = Frame->Core().ModeSwitch().Builds();
        // The handler goes by the sender's object name, so a bare object with the right name can
        // stand in for the label.
        QObject sender;
        sender.setObjectName(Label);
        Frame->StudyModeButtonUp(&sender, Qt::LeftButton, Qt::NoModifier, 5, 5);
        return WaitUntil([&] { return Frame->Core().ModeSwitch().Builds() > builds; });
    }
    // Null while a mode without a sentence page is open.
    TStudySentenceFrame* Page() const { return Frame->StudySentenceFrame(); }
    QLabel* Row(int I) const { return Page()->SentenceContent().at(I); }
    QString Text(const char* Name) const { return Frame->findChild<QLabel*>(QLatin1String(Name))->text(); }
    TStudyState& State() const { return Frame->State(); }
    // The work state alone is not enough. After a press the request is pending while the state is
    // still idle, and a test that looked only at the state would go on before the action had
    // begun.
    bool Idle() const { return State().WorkState == wsIdle && !Frame->Core().Actions().Pending(saSentencePlay) &&
                                !Frame->Core().Actions().Pending(saSentenceRecord); }
    // Chooses a sentence (which plays it) and waits until its playback is over.
    bool Choose(int I)
    {
        Frame->SentenceContentMouseUp(Row(I));
        // Idle waits for the play that the click asked for. The count makes sure that the model
        // has really been played, since a dropped request also ends in idle.
        return WaitUntil([&] { return Idle() && Kit.Sound->Count(QStringLiteral("PlaySound ") + Model()) > 0; });
    }
    // The tail of a recorded call. The last number is the tempo, so this matches playback at
    // normal speed only.
    QString Model() const { return TAppPath::ProgramPath("tmp/temp.mp3") + " 1 0"; }
    // Presses the microphone and waits until the attempt is over.
    bool Record()
    {
        Frame->Button_RecordOnClick();
        // The count covers all starts since the calls were last cleared. From a second attempt on
        // it is already met, and the pending request within Idle does the waiting.
        return WaitUntil([&] { return Kit.Sound->Count("StartRecord " + TAppPath::ProgramPath("tmp/temp.wav")) > 0 && Idle(); });
    }
    // Press and tick of an action timer inside a run's wait (the fake clock's events run
    // there, where the real timer cannot tick).
    void PressNow(void (TStudyFrame::*Button)(), TStudyAction Action)
    {
        (Frame.get()->*Button)();
        // The tick is made by hand and sees the state of the moment. A play pressed while
        // something runs only stops it and stays pending; a record pressed during a recording runs
        // at once, inside the first one.
        Frame->Core().Actions().Tick(Action);
    }
};

TEST(StudySentencePage, ALessonsModeLabelBuildsItsRowsWithTheirTags)
{
    // Two parts of three sentences, with an empty role name for the first.
    TSentencePage page(2, 3, QString());
    ASSERT_NE(page.Page(), nullptr);
    EXPECT_EQ(page.Frame->PageIndex(), TStudyFrame::PageStudy);
    auto* title = page.Frame->findChild<QLabel*>("Label_Title");
    EXPECT_EQ(title->text(), QStringLiteral("请点击短文中的单句然后按下话筒开始录音。（单句练习不计成绩）"));
    // A tag of 1 marks the open tab, and the others have 0.
    EXPECT_EQ(page.Frame->findChild<QLabel*>("Text_TabSentence")->property("tag").toInt(), 1);
    EXPECT_EQ(page.Frame->findChild<QLabel*>("Text_TabPart")->property("tag").toInt(), 0);
    EXPECT_FALSE(page.Frame->findChild<QWidget*>("Rectangle_Word")->isVisibleTo(page.Frame.get()));
    EXPECT_EQ(page.Frame->findChild<QLabel*>("Text1")->text(), QStringLiteral("句子"));

    ASSERT_EQ(page.Page()->SentenceContent().size(), 6);
    ASSERT_EQ(page.Page()->SentenceRoleName().size(), 6);
    ASSERT_EQ(page.Page()->SentenceTrumpet().size(), 6);
    ASSERT_EQ(page.Page()->TrumpetGlowEffect().size(), 6);
    EXPECT_EQ(page.Page()->SentenceRoleName()[0]->text(), QStringLiteral(" :")) << "an empty role still has its colon";
    EXPECT_EQ(page.Page()->SentenceRoleName()[1]->text(), QStringLiteral("Amy :"));
    QLabel* fourth = page.Row(3);
    // Row 3 is 3 / 3 = part 1 and 3 % 3 = sentence 0. The row carries the part as its text tag,
    // the sentence within the part as its number tag, and its place in the whole list as its float
    // tag.
    EXPECT_EQ(fourth->property("tagString").toString(), QStringLiteral("1"));
    EXPECT_EQ(fourth->property("tag").toInt(), 0);
    EXPECT_EQ(fourth->property("tagFloat").toInt(), 3);
    // Role, text and speaker icon of one row share the same top. The rectangles are in design
    // units, so the frame's actual scale does not matter.
    EXPECT_EQ(DesignRect(fourth), QRect(86, 202, 489, 48));
    EXPECT_EQ(DesignRect(page.Page()->SentenceRoleName()[3]), QRect(10, 202, 70, 48));
    EXPECT_EQ(DesignRect(page.Page()->SentenceTrumpet()[3]), QRect(581, 202, 19, 17));
    EXPECT_EQ(page.Page()->SentenceTrumpet()[3]->property("tag").toInt(), 3);
    // The page opens on the first sentence, chosen and coloured as the counter says, not played.
    EXPECT_EQ(page.State().curSelectPartIndex, 0);
    EXPECT_EQ(page.State().curSelectSentenceIndex, 0);
    EXPECT_EQ(dynamic_cast<TColourLabel*>(page.Row(0))->Colour(), 0xFFFFA417u);
    EXPECT_EQ(dynamic_cast<TColourLabel*>(page.Row(1))->Colour(), 0xFF000000u);
    EXPECT_FALSE(page.Page()->SelectSentenceContent().isEmpty());
    // Building the page selects a sentence but must not play it; only a click does.
    EXPECT_EQ(page.State().WorkState, wsIdle);
    EXPECT_EQ(page.Text("Text_SelectSentenceIndex"), QStringLiteral("1"));
    EXPECT_EQ(page.Text("Text_SentenceTotalCount"), QStringLiteral("6"));
    EXPECT_TRUE(page.Frame->findChild<QLabel*>("Text_SentenceTotalCount")->isVisibleTo(page.Frame.get()));
    EXPECT_FALSE(page.Page()->Rectangle_Score()->isVisibleTo(page.Page()));
    EXPECT_FALSE(GetFillBitmap(page.Page()->Rectangle_SentencePicture()).isNull()) << "the lesson's picture";
    EXPECT_FALSE(GetFillBitmap(page.Page()->Rectangle_Start()).isNull()) << "the microphone at rest";
    SaveShot(page.Frame.get(), QStringLiteral("study-sentence-page"));

    // Choosing the fifth sentence: its row turns orange, the counter says 5, it plays.
    ASSERT_TRUE(page.Choose(4));
    EXPECT_EQ(page.Text("Text_SelectSentenceIndex"), QStringLiteral("5"));
    EXPECT_EQ(page.State().curSelectPartIndex, 1);
    EXPECT_EQ(page.State().curSelectSentenceIndex, 1);
    EXPECT_EQ(dynamic_cast<TColourLabel*>(page.Row(4))->Colour(), 0xFFFFA417u);
    EXPECT_EQ(dynamic_cast<TColourLabel*>(page.Row(0))->Colour(), 0xFF000000u);
    // The model's file name after cleaning, with the full stop turned into an underscore.
    EXPECT_TRUE(page.Page()->SelectSentenceContent().endsWith("Sentence 2 of part 2 is here_.mp3"));
    EXPECT_TRUE(QFile::exists(page.Kit.Path("tmp/temp.mp3"))) << "the model audio came out of the package";

    // A speaker icon chooses its row the same way and lights its glow.
    page.Frame->SentenceTrumpetMouseUp(page.Page()->SentenceTrumpet()[2]);
    // The model was already played for the fifth sentence, so a play count above zero would say
    // nothing here; the wait is for idle alone.
    ASSERT_TRUE(WaitUntil([&] { return page.Idle(); }));
    EXPECT_EQ(page.Text("Text_SelectSentenceIndex"), QStringLiteral("3"));
    EXPECT_TRUE(page.Page()->TrumpetGlowEffect()[2]->isEnabled());
    page.Frame->SentenceTrumpetMouseLeave(page.Page()->SentenceTrumpet()[2]);
    // Leaving the icon turns its glow off although the sentence stays selected.
    EXPECT_FALSE(page.Page()->TrumpetGlowEffect()[2]->isEnabled());
}

TEST(StudySentencePage, PlayingShowsTheCharacterAndLoopsWhileTheLoopSwitchIsOn)
{
    TSentencePage page;
    // Without a sentence (as in a lesson that has none): a message, nothing played.
    page.State().curSelectSentenceIndex = -1;
    page.Frame->Button_ListenOnClick();
    ASSERT_TRUE(WaitUntil([&] { return !page.Kit.Msg->Shown.isEmpty(); }));
    EXPECT_EQ(page.Kit.Msg->Shown.last(), QStringLiteral("请先选择要朗读的句子"));
    page.Frame->Button_RecordOnClick();
    // Waits for the second message, so that the first cannot be taken for it.
    ASSERT_TRUE(WaitUntil([&] { return page.Kit.Msg->Shown.size() == 2; }));
    EXPECT_EQ(page.Kit.Msg->Shown.last(), QStringLiteral("请先选择要录音的句子"));
    // The check comes before the device is opened.
    EXPECT_EQ(page.Kit.Sound->Count("StartRecord " + TAppPath::ProgramPath("tmp/temp.wav")), 0);
    EXPECT_EQ(page.State().WorkState, wsIdle);

    // The character reads while the model plays, then idles.
    page.Kit.Sound->PlayMs = 2000;
    // Scheduled before the click, since it is run by the fake clock while the playback waits. The
    // ASSERT inside leaves the lambda only.
    page.Kit.Clock->After(1000, [&] {
        EXPECT_EQ(page.State().WorkState, wsPlaying);
        ASSERT_NE(page.Frame->ReadAniNow(), nullptr);
        EXPECT_GT(page.Frame->ReadAniNow()->FrameCount(), 0) << "the boy's reading animation";
    });
    ASSERT_TRUE(page.Choose(0));
    ASSERT_NE(page.Frame->ReadAniNow(), nullptr) << "the idle figure stays";
    // The reading figure's box is 90 by 136. The recording figure has a different one, so the size
    // tells which of them was set up last.
    EXPECT_EQ(DesignRect(page.Frame->findChild<QWidget*>("Rectangle_AnimationBackground_Study")).size(), QSize(90, 136));

    // With the loop switch on the model plays again until a stop; twice off again.
    page.Page()->Rectangle_LoopPlayClick();
    EXPECT_EQ(page.Page()->Rectangle_LoopPlay()->property("tag").toInt(), 1);
    // The sentence was already played once; only the plays after this point show the loop.
    const int before = page.Kit.Sound->Count(QStringLiteral("PlaySound ") + page.Model());
    // With 2000 ms for one play, the press at 5000 ms finds the third running: starts at about 0,
    // 2000 and 4000 ms, hence at least three below. The replay is itself a play action, so it
    // stops the loop and runs once the frame is idle.
    page.Kit.Clock->After(5000, [&] { page.PressNow(&TStudyFrame::Button_ReplayOnClick, saSentenceReplay); });
    page.Frame->Button_ListenOnClick();
    // Nothing was recorded yet: the replay says so instead of playing.
    ASSERT_TRUE(WaitUntil([&] {
        return page.Kit.Msg->Shown.contains(QStringLiteral("还没有录音，请先点击话筒录音")) && page.Idle();
    }));
    EXPECT_EQ(page.Kit.Sound->Count(QStringLiteral("PlaySound ") + TAppPath::ProgramPath("tmp/temp.wav")), 0);
    EXPECT_GE(page.Kit.Sound->Count(QStringLiteral("PlaySound ") + page.Model()) - before, 3) << "looped until the replay";
    page.Page()->Rectangle_LoopPlayClick();
    EXPECT_EQ(page.Page()->Rectangle_LoopPlay()->property("tag").toInt(), 0);
}

TEST(StudySentencePage, TheSpeedLabelCyclesAndAppliesToTheAudioPlaying)
{
    TSentencePage page;
    // Something must have been played first: the label's click then applies the new tempo to that
    // file.
    ASSERT_TRUE(page.Choose(0));
    QLabel* speed = page.Page()->Label_SpeedPlay();
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        // Three clicks go once round, so each of the three tempos is applied exactly once.
        page.Frame->Label_SpeedPlayOnClick(speed);
        shown << speed->text();
    }
    EXPECT_EQ(shown, (QStringList{"x1.25", "x0.75", "x1.0"}));
    const QString file = TAppPath::ProgramPath("tmp/temp.mp3");
    EXPECT_EQ(page.Kit.Sound->Count("PlaySpeed " + file + " 25"), 1);
    EXPECT_EQ(page.Kit.Sound->Count("PlaySpeed " + file + " -25"), 1);
    EXPECT_EQ(page.Kit.Sound->Count("PlaySpeed " + file + " 0"), 1);
    // The next playback takes the label's tempo.
    page.Frame->Label_SpeedPlayOnClick(speed);
    // The wait inside is met by the earlier play at normal speed together with the idle frame; the
    // check after it looks for the new tempo.
    ASSERT_TRUE(page.Choose(1));
    EXPECT_GT(page.Kit.Sound->Count("PlaySound " + file + " 1 25"), 0);
}

TEST(StudySentencePage, ARecordingIsScoredShownAndAboveThirtySent)
{
    TSentencePage page;
    ASSERT_TRUE(page.Choose(1));
    // Drops the calls of the model's playback, so what is found below belongs to the recordings.
    page.Kit.Sound->Calls.clear();
    // One result for each of the three attempts, in order: clearly above the limit, exactly on it
    // and just over it.
    page.Kit.Grade->Results = {SentenceResult(86.5), SentenceResult(30), SentenceResult(30.5)};
    // Looks at the page in the middle of the recording, while the fake clock runs its wait.
    page.Kit.Clock->After(500, [&] {
        EXPECT_EQ(page.State().WorkState, wsRecording);
        EXPECT_EQ(page.Page()->Rectangle_Start()->property("tag").toInt(), 1);
        EXPECT_EQ(page.Page()->Label_Start()->text(), QStringLiteral("点击话筒 , 停止录音"));
        EXPECT_TRUE(page.Frame->RecordAnimationPlaying()) << "the microphone pulses";
        ASSERT_NE(page.Frame->RecordAniNow(), nullptr) << "the recording figure";
        EXPECT_EQ(DesignRect(page.Frame->findChild<QWidget*>("Rectangle_AnimationBackground_Study")).size(), QSize(85, 160));
    });
    ASSERT_TRUE(page.Record());
    // The numbers in the text do not count as words. "Sentence", "of", "part", "is" and "here" are
    // five, and 5 * 0.6 + 2 = 5 seconds is the last argument.
    EXPECT_EQ(page.Kit.Grade->Calls.last(), QStringLiteral("Excute 1 Sentence 2 of part 1 is here. 5"))
        << "scored as a sentence, with 5 words' time";
    EXPECT_FALSE(page.Frame->RecordAnimationPlaying());
    EXPECT_EQ(page.Frame->RecordAniNow(), nullptr) << "the figure goes with the score";
    // The tag and the text of the microphone have to go back together; the tag shows whether it is
    // recording.
    EXPECT_EQ(page.Page()->Rectangle_Start()->property("tag").toInt(), 0);
    EXPECT_EQ(page.Page()->Label_Start()->text(), QStringLiteral("点击话筒 , 开始录音"));
    EXPECT_TRUE(page.Page()->Rectangle_Score()->isVisibleTo(page.Page()));
    EXPECT_EQ(page.Page()->Text_SentenceScore()->text(), QStringLiteral("86.5"));
    EXPECT_EQ(page.Page()->Label_AccuracyScore()->text(), QStringLiteral("77"));
    EXPECT_EQ(page.Page()->Label_FluencyScore()->text(), QStringLiteral("80"));
    EXPECT_EQ(page.Page()->Label_IntegrityScore()->text(), QStringLiteral("100"));
    EXPECT_TRUE(page.Kit.Sound->Calls.contains("PlayScore 86.5")) << "the score's word, not interrupting";
    ASSERT_EQ(page.Kit.Sent->Count(41), 1);
    const QJsonObject sent = page.Kit.Sent->Json(41).first();
    EXPECT_EQ(sent.value("pointCaseType").toInt(), 2);
    // The second sentence of part 10111: 10111 * 100 + 2.
    EXPECT_EQ(sent.value("objectId").toInteger(), 1011102);
    EXPECT_EQ(sent.value("uid").toInteger(), TStudyKit::Uid);
    EXPECT_DOUBLE_EQ(sent.value("score").toDouble(), 86.5);
    // One row for each word in the result's details.
    EXPECT_EQ(page.Page()->DisplayScoreContent().size(), 4) << "the details popup's rows";
    SaveShot(page.Frame.get(), QStringLiteral("study-sentence-scored"));
    page.Page()->Label_DetailMouseUp();
    page.Page()->Label_DetailClick();
    SaveShot(page.Frame.get(), QStringLiteral("study-sentence-details"));
    page.Page()->Rectangle_SentenceScoreExitMouseUp();

    // Exactly 30: shown, not sent. 30.5: sent. Nothing is kept on disk, nothing awaited.
    ASSERT_TRUE(page.Record());
    EXPECT_EQ(page.Page()->Text_SentenceScore()->text(), QStringLiteral("30"));
    // Still 1, from the first attempt.
    EXPECT_EQ(page.Kit.Sent->Count(41), 1);
    ASSERT_TRUE(page.Record());
    EXPECT_EQ(page.Kit.Sent->Count(41), 2);
    // No copy of the result is stored for a later try; a practice result that gets lost is not
    // sent again.
    EXPECT_TRUE(QDir(page.Kit.Path("Fail/Study")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(page.State().WorkState, wsIdle);

    // A result without "overall" leaves the panel as it was and sends nothing.
    page.Kit.Grade->Results = {QStringLiteral("{\"result\":{\"details\":[]}}")};
    ASSERT_TRUE(page.Record());
    EXPECT_EQ(page.Page()->Text_SentenceScore()->text(), QStringLiteral("30.5"));
    EXPECT_EQ(page.Kit.Sent->Count(41), 2);
}

TEST(StudySentencePage, TheSecondPressEndsTheRecordingWhichIsStillScoredAndSent)
{
    TSentencePage page;
    ASSERT_TRUE(page.Choose(0));
    page.Kit.Grade->Result = SentenceResult(72);
    // Time on the fake clock, so the duration below does not depend on the speed of the machine.
    const qint64 start = page.Kit.Clock->Elapsed();
    // The second press runs inside the first one's wait. It tells the running recording to end and
    // does not start another.
    page.Kit.Clock->After(1500, [&] { page.PressNow(&TStudyFrame::Button_RecordOnClick, saSentenceRecord); });
    ASSERT_TRUE(page.Record());
    // Left alone, the recording would take its full 5 seconds and go past this bound.
    EXPECT_LT(page.Kit.Clock->Elapsed() - start, 4000) << "ended by the press, before the sentence's 5 s";
    // One evaluation for two presses: the outer action scores, the inner one only ends the
    // recording.
    EXPECT_EQ(page.Kit.Grade->Calls.size(), 1);
    EXPECT_EQ(page.Page()->Text_SentenceScore()->text(), QStringLiteral("72"));
    EXPECT_EQ(page.Kit.Sent->Count(41), 1);
}

// A sound device that fails: the engine tells once; the page scores and sends nothing for
// a recording that did not happen, stops a looping playback at the failure and keeps its
// buttons free for another try.
TEST(StudySentencePage, AFailingDeviceLeavesNoScoreAndTheButtonsFree)
{
    TSentencePage page;
    ASSERT_TRUE(page.Choose(0));
    TFakeSoundEngine& sound = *page.Kit.Sound;
    page.Kit.Grade->Result = SentenceResult(72);

    // The replay before any recording says so.
    page.PressNow(&TStudyFrame::Button_ReplayOnClick, saSentenceReplay);
    ASSERT_TRUE(WaitUntil([&] { return page.Idle(); }));
    EXPECT_EQ(page.Kit.Msg->Shown.last(), QStringLiteral("还没有录音，请先点击话筒录音"));

    // The start refused: no evaluation, no score, the microphone back to its start.
    sound.RefuseRecording = true;
    // The refused start is still noted among the fake's calls, which is why the wait in Record is
    // met.
    ASSERT_TRUE(page.Record());
    EXPECT_TRUE(page.Kit.Grade->Calls.isEmpty());
    EXPECT_EQ(sound.Told.size(), 1);
    EXPECT_FALSE(page.Page()->Rectangle_Score()->isVisibleTo(page.Page()));
    // The button was switched to its recording look for the attempt and has to come back on the
    // failure path too, or the next press would look like a stop.
    EXPECT_EQ(page.Page()->Rectangle_Start()->property("tag").toInt(), 0);
    EXPECT_EQ(page.Page()->Label_Start()->text(), QStringLiteral("点击话筒 , 开始录音"));
    EXPECT_FALSE(page.Frame->RecordAnimationPlaying());

    // Lost in the middle: the engine's result is no score either.
    sound.RefuseRecording = false;
    // The device works for a second and then fails, so the evaluation has been started by then.
    sound.LoseRecordAfterMs = 1000;
    ASSERT_TRUE(page.Record());
    // The engine was called this time and would return 72, but the page throws that result away
    // because the recording was lost.
    EXPECT_EQ(page.Kit.Grade->Calls.size(), 1);
    EXPECT_EQ(sound.Told.size(), 2);
    EXPECT_FALSE(page.Page()->Rectangle_Score()->isVisibleTo(page.Page()));
    EXPECT_EQ(page.Kit.Sent->Count(41), 0);
    // No partial recording is left behind in the replay's file.
    EXPECT_FALSE(QFile::exists(TAppPath::ProgramPath("tmp/temp.wav")));

    // The model refused with the loop switch on: one try, one word, and the page is free.
    sound.LoseRecordAfterMs = 0;
    sound.RefusePlayback = true;
    page.Page()->Rectangle_LoopPlayClick();
    const int before = sound.Count(QStringLiteral("PlaySound ") + page.Model());
    page.Frame->Button_ListenOnClick();
    // Waits for a call beyond the earlier ones. Idle by itself could also mean that the request
    // ended without a try.
    ASSERT_TRUE(WaitUntil([&] { return page.Idle() && sound.Count(QStringLiteral("PlaySound ") + page.Model()) > before; }));
    // Exactly one more, although the loop switch is on. A loop that ignored the failure would try
    // again without end and tell the user each time.
    EXPECT_EQ(sound.Count(QStringLiteral("PlaySound ") + page.Model()), before + 1);
    EXPECT_EQ(sound.Told.size(), 3);
    page.Page()->Rectangle_LoopPlayClick();

    // With the device back, the same buttons work.
    sound.RefusePlayback = false;
    // None of the failures above may leave a stop flag, a depth or a pending request behind that
    // would spoil this attempt.
    ASSERT_TRUE(page.Record());
    EXPECT_EQ(page.Page()->Text_SentenceScore()->text(), QStringLiteral("72"));
    EXPECT_EQ(page.Kit.Sent->Count(41), 1);
    EXPECT_EQ(page.State().WorkState, wsIdle);
}

TEST(StudySentencePage, ActionsRequestedDuringOthersCutThemShortAndFollow)
{
    // Act presses the buttons and sets up what happens meanwhile; Check reads the fakes after
    // everything has come to rest.
    struct TRow
    {
        const char* Name;
        std::function<void(TSentencePage&)> Act;
        std::function<void(TSentencePage&)> Check;
    };
    const TRow rows[] = {
        {"Listen during a recording: the recording stops, nothing is shown or sent, the model plays",
         [](TSentencePage& P) {
             // The tick finds a recording, so it asks it to stop and leaves the request waiting.
             // The real timer starts the model once the recording action has returned.
             P.Kit.Clock->After(1000, [&P] { P.PressNow(&TStudyFrame::Button_ListenOnClick, saSentencePlay); });
             P.Frame->Button_RecordOnClick();
         },
         [](TSentencePage& P) {
             const int stop = P.Kit.Sound->Calls.indexOf("StopRecord");
             // The last play, since the order asked for is recording stopped first, model played
             // after.
             const int play = P.Kit.Sound->Calls.lastIndexOf("PlaySound " + P.Model());
             EXPECT_GE(stop, 0);
             EXPECT_GT(play, stop) << "the model plays after the recording stopped";
             // A recording cut short by another action is thrown away, unlike one ended by its own
             // button, which is scored.
             EXPECT_EQ(P.Kit.Sent->Count(41), 0);
             EXPECT_FALSE(P.Page()->Rectangle_Score()->isVisibleTo(P.Page()));
         }},
        {"Record during playback: the audio stops, the recording starts once idle",
         [](TSentencePage& P) {
             // The playback must still be running when the press comes at 1000 ms.
             P.Kit.Sound->PlayMs = 8000;
             P.Kit.Clock->After(1000, [&P] { P.PressNow(&TStudyFrame::Button_RecordOnClick, saSentenceRecord); });
             P.Frame->Button_ListenOnClick();
         },
         [](TSentencePage& P) {
             const QString wav = TAppPath::ProgramPath("tmp/temp.wav");
             const int play = P.Kit.Sound->Calls.indexOf("PlaySound " + P.Model());
             // Searched from the play onwards, so an earlier stop of the sound does not count.
             const int stop = P.Kit.Sound->Calls.indexOf("StopSound", play);
             const int record = P.Kit.Sound->Calls.indexOf("StartRecord " + wav);
             EXPECT_GE(play, 0);
             EXPECT_GT(stop, play);
             EXPECT_GT(record, stop);
             // The recording that follows is a full attempt: its score of 80 is above 30 and is
             // sent.
             EXPECT_EQ(P.Kit.Sent->Count(41), 1);
         }},
        {"Leaving while a request is pending: it is dropped",
         [](TSentencePage& P) {
             P.Frame->Button_ListenOnClick();
             // Set between the press and the tick: the decision is made at the tick, with the
             // flags of that moment.
             P.State().isStudyModeReturn = true;
             P.Frame->Core().Actions().Tick(saSentencePlay);
             // Put back by hand, because this test does not go through the real return, which
             // would clear it.
             P.State().isStudyModeReturn = false;
         },
         [](TSentencePage& P) { EXPECT_EQ(P.Kit.Sound->Count("PlaySound " + P.Model()), 0); }},
        {"Listen during a submission: it is asked to stop and the model plays once it has",
         [](TSentencePage& P) {
             // Sets the state by hand, as no submission is running. While it holds, the tick may
             // only ask for a stop and has to keep the request.
             P.State().WorkState = wsBusy;
             P.Frame->Button_ListenOnClick();
             P.Frame->Core().Actions().Tick(saSentencePlay);
             EXPECT_TRUE(P.State().bStop);
             EXPECT_TRUE(P.Frame->Core().Actions().Pending(saSentencePlay));
             EXPECT_EQ(P.Kit.Sound->Count("PlaySound " + P.Model()), 0);
             // From here the action's own timer finds the frame idle and plays the model, exactly
             // once.
             P.State().WorkState = wsIdle; // the submission has ended
         },
         [](TSentencePage& P) { EXPECT_EQ(P.Kit.Sound->Count("PlaySound " + P.Model()), 1); }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // A new page for each row, so that flags and calls of one case cannot reach the next.
        TSentencePage page;
        ASSERT_TRUE(page.Choose(1));
        // Choosing played the model already; without this the counts of the model's plays would be
        // one too high.
        page.Kit.Sound->Calls.clear();
        page.Kit.Grade->Result = SentenceResult(80);
        row.Act(page);
        ASSERT_TRUE(WaitUntil([&] { return page.Idle(); }));
        // A frame can be idle for a moment between two actions. The pause gives the 10 ms timers
        // time to tick, and the second wait then catches whatever followed.
        Pump(50);
        ASSERT_TRUE(WaitUntil([&] { return page.Idle(); }));
        row.Check(page);
    }
}

// The page must not be freed while its recording is still on the stack, so the build waits for the
// recording action to return.
TEST(StudySentencePage, ASwitchDuringARecordingStopsItAndRebuildsThePageOnceIdle)
{
    TSentencePage page;
    ASSERT_TRUE(page.Choose(0));
    // The guarded pointer becomes null when the page is deleted, which makes the freeing visible
    // below.
    const QPointer<TStudySentenceFrame> first = page.Page();
    // A role and a best score as another mode would leave them; the switch has to clear both.
    page.State().sCurRoleName = QStringLiteral("amy");
    page.State().iMaxScore_Assignment = 91;
    page.Kit.Grade->Result = SentenceResult(88);
    QLabel* tab = page.Frame->findChild<QLabel*>("Text_TabSentence");
    // Starts as true, so the check below also fails if the scheduled step never runs.
    bool builtDuring = true;
    page.Kit.Clock->After(1000, [&] {
        page.Frame->Text_TabSentenceMouseDown(tab);
        // This is real time, not the fake clock: 450 ms are enough for two ticks of the 200 ms
        // timer, both of which find the frame still recording.
        Pump(450); // the switch's timer ticks while the recording is on its way out
        // The fixture's own opening was the first build, so anything above 1 would be the new
        // page.
        builtDuring = page.Frame->Core().ModeSwitch().Builds() > 1;
    });
    page.Frame->Button_RecordOnClick();
    ASSERT_TRUE(WaitUntil([&] { return page.Frame->Core().ModeSwitch().Builds() == 2; }));
    EXPECT_FALSE(builtDuring) << "nothing is built before the recording has ended";
    EXPECT_TRUE(page.Kit.Sound->Calls.contains("StopRecord"));
    // The score would be 88, well above the limit, so it is the switch that keeps it from being
    // sent.
    EXPECT_EQ(page.Kit.Sent->Count(41), 0) << "nothing sent";
    EXPECT_TRUE(first.isNull()) << "the old page is freed at the build";
    ASSERT_NE(page.Page(), nullptr);
    EXPECT_FALSE(page.Page()->Rectangle_Score()->isVisibleTo(page.Page())) << "nothing shown";
    EXPECT_TRUE(page.State().sCurRoleName.isEmpty());
    EXPECT_EQ(page.State().iMaxScore_Assignment, 0);
    EXPECT_FALSE(page.State().bStop);
    EXPECT_FALSE(page.State().isStudyModeChange);

    // The selected tab again rebuilds it from scratch; a mode without a page yet builds
    // nothing and leaves its tab marked.
    const QPointer<TStudySentenceFrame> second = page.Page();
    ASSERT_TRUE(page.OpenMode("Label_Sentence"));
    EXPECT_TRUE(second.isNull());
    EXPECT_NE(page.Page(), nullptr);
    // The switch counts this as a build even though no page is made, which is why OpenMode
    // returns.
    ASSERT_TRUE(page.OpenMode("Label_Part"));
    EXPECT_EQ(page.Page(), nullptr);
    EXPECT_EQ(page.Frame->findChild<QLabel*>("Label_Title")->text(), QStringLiteral("先全文试听 , 然后点击话筒进行全文朗读。"));
    EXPECT_FALSE(page.Frame->findChild<QLabel*>("Text_SentenceTotalCount")->isVisibleTo(page.Frame.get()));
    ASSERT_TRUE(page.OpenMode("Label_Somewhere"));
    EXPECT_EQ(page.Frame->findChild<QLabel*>("Text_TabRole")->property("tag").toInt(), 1) << "an unknown label means role play";
}

// The way back uses the same stopping as a mode switch, but ends on the book page.
TEST(StudySentencePage, TheReturnLeavesTheModeOnceIdleForTheBookPage)
{
    TSentencePage page;
    ASSERT_TRUE(page.Choose(0));
    page.Kit.Grade->Result = SentenceResult(88);
    // Pressed in the middle of the recording, so the return has to wait for its end before the
    // page goes.
    page.Kit.Clock->After(1000, [&] { page.Frame->ModeFrameReturnUp(); });
    page.Frame->Button_RecordOnClick();
    ASSERT_TRUE(WaitUntil([&] { return page.Frame->PageIndex() == TStudyFrame::PageBook; }));
    EXPECT_EQ(page.Page(), nullptr) << "the mode page goes";
    EXPECT_EQ(page.Kit.Sent->Count(41), 0);
    EXPECT_FALSE(page.State().bStop);
    // Both flags have to be cleared at the end; if they stayed set, the actions of the next mode
    // would be dropped.
    EXPECT_FALSE(page.State().isStudyModeReturn);
    EXPECT_EQ(page.State().StudyModule, smBookUnit);
}

TEST(StudyFigures, TheMedalsPictureAndSoundComeOnceAndNotWhileLeaving)
{
    TSentencePage page;
    // Any rectangle can carry the figure; this one stands in for a score panel.
    TRectangle host;
    host.resize(200, 140);
    // 84.9 is just below gold, so the silver picture and sound are used.
    page.Frame->PlayScoreAni(84.9, &host);
    const QString silver = TAppPath::ProgramPath("Data/ScoreBackSilver.mp3");
    EXPECT_TRUE(QFile::exists(silver)) << "taken out of the skin once";
    EXPECT_TRUE(page.Kit.Sound->Calls.contains("PlaySound " + silver + " 1 loop 0")) << "from memory, once";
    EXPECT_FALSE(GetFillBitmap(&host).isNull());
    // Later medals of the kind play from the saved file.
    QFile::resize(silver, 3);
    page.Frame->PlayScoreAni(80, &host);
    EXPECT_EQ(QFileInfo(silver).size(), 3);
    page.Frame->PlayScoreAni(64.9, &host);
    EXPECT_TRUE(QFile::exists(TAppPath::ProgramPath("Data/ScoreBackBad.mp3")));

    page.Kit.Sound->Calls.clear();
    // This message puts the frame into the switching state that has to keep the medal away.
    page.Frame->GetMsg(QStringLiteral("{\"apiCode\":10005}"));
    page.Frame->PlayScoreAni(90, &host);
    // 90 would be a gold medal, so its sound is the one to look for.
    EXPECT_TRUE(page.Kit.Sound->Calls.filter("ScoreBackGold").isEmpty()) << "no sound while switching";
    EXPECT_EQ(page.Frame->ScoreAniNow(), nullptr);

    // While the frame stops, the figures go and none comes back.
    page.State().bStop = true;
    page.Frame->PlayReadAni("boy", page.Frame->findChild<QWidget*>("Rectangle_AnimationBackground_Study"));
    EXPECT_EQ(page.Frame->ReadAniNow(), nullptr);
    EXPECT_EQ(page.Frame->RecordAniNow(), nullptr);

    // The whole-text and repeat pages' idle figure: the book's first character.
    page.State().bStop = false;
    page.Frame->PlayModeIdleAni(QStringLiteral("Rectangle_Part"));
    ASSERT_NE(page.Frame->ReadAniNow(), nullptr);
    EXPECT_GT(page.Frame->ReadAniNow()->FrameCount(), 0) << "boyIdle";
    // The idle figure comes from the book, so without one there is no character to show. The call
    // must survive that and leave an error line with the mode's name.
    page.State().PackBook.reset();
    page.Frame->PlayModeIdleAni(QStringLiteral("Rectangle_Repeat"));
    EXPECT_TRUE(page.Kit.LogLines().join('\n').contains("error:curModeName Rectangle_Repeat"));
}

} // namespace
