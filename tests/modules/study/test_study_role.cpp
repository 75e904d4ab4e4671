// Role play and the study score report, headless on the kit:
// - the role tiles of a lesson, a line's place, the score of a line, the result picture;
// - the turn engine on a real lesson package with a fake view, the kit's sound fake
//   raising end-of-playback events and the scripted grade engine: whole dialogues, the
//   end and the reset during them, the microphone out of turn, replays, a turn that fails;
// - the score report's range, request, paging, kinds and rows, and the acceptance of its
//   replies.

#include "StudyKit.h"

#include "AppPath.h"
#include "StudyActions.h"
#include "StudyRole.h"
#include "StudyScoreReport.h"
#include "StudySentence.h"
#include "TestWait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

// Runs the role play rules, the turn engine and the score report against fakes of the page, the
// sound device, the grade engine and the clock. OpenLesson packs a small lesson and makes it the
// current one in the study state; TRoleRun does so for a four-line dialogue and binds the engine
// to a recording view. Its Start and Record press the buttons and wait until neither work nor a
// follow-up action is left, and only then does a test read the view, the state and the call logs.
// The report tests call the formatting functions directly and feed replies to a query by hand.
const QString NothingRecorded = QStringLiteral("这次对话您还没有录音，没有成绩。");

// Builds the smallest reply of the grade engine that carries a score: Result(80) gives
// {"result":{"overall":80}}. Tests queue these in Kit.Grade->Results, one for each recording that
// is to be scored.
QString Result(double Overall)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"result", QJsonObject{{"overall", Overall}}}}).toJson(QJsonDocument::Compact));
}

// One sentence: role, its character's picture name, text.
struct TLine
{
    // The engine tests tell roles apart by this name, while Gif picks the tile and the talking
    // animation. One role may therefore change pictures between lines, as Amy does in TRoleRun.
    QString Role;
    QString Gif;
    QString Text;
};

// A lesson of one part written as a package and opened as the current lesson of State.
bool OpenLesson(const TStudyKit& Kit, TStudyState& State, const QList<TLine>& Lines, bool WithAudio = true)
{
    // The password is set before the package is written and read back further down, so that both
    // steps run with the same one.
    Kit.UsePackagePassword();
    QJsonArray sentences;
    QHash<QString, QByteArray> entries;
    // The ids nest: unit 101, lesson 1011, part 10111. The audio entries below are filed under the
    // same three numbers, so a change here has to be made in the entry path and in the JSON
    // together.
    const qint64 partId = 10111;
    for (int i = 0; i < Lines.size(); ++i) {
        // Sentence ids are the part id followed by a two-digit number from 1: the first line gets
        // 10111 * 100 + 1 = 1011101. They stay within this part's range up to 99 lines.
        sentences.append(QJsonObject{{"sentenceId", partId * 100 + i + 1},
                                     {"lessonRoleName", Lines[i].Role},
                                     {"usedGif", Lines[i].Gif},
                                     {"content", Lines[i].Text},
                                     {"lessonPartId", partId}});
        // The entry is named by the cleaned text of the line, not by its id, so two lines with the
        // same text share one audio entry. Without audio the lesson still opens, which is how a
        // test gets a line that cannot be played.
        if (WithAudio)
            entries.insert(QStringLiteral("101/1011/%1/%2.mp3").arg(partId).arg(TeduPack_Sentence::CleanContent(Lines[i].Text)),
                           QByteArray("ID3 model audio"));
    }
    const QJsonArray parts{QJsonObject{{"lessonPartId", partId}, {"SentenceCount", Lines.size()}, {"Sentences", sentences}}};
    const QJsonObject lesson{{"lessonId", 1011}, {"lessonName", "Lesson 1"}, {"PartCount", 1}, {"Parts", parts}};
    const QJsonObject unit{{"lessonId", 101}, {"lessonName", "Unit 1"}, {"LessonCount", 1}, {"Lessons", QJsonArray{lesson}}};
    const QJsonObject data{{"lessonName", "Book"}, {"version", "1"}, {"UnitCount", 1}, {"Units", QJsonArray{unit}}};
    QDir().mkpath(Kit.Path("Data"));
    // On a failed write the function leaves before State is touched, so the caller keeps whatever
    // book and selection it had.
    if (!Kit.WritePackage(Kit.Path("Data/role.7z"), data, entries))
        return false;
    auto book = std::make_unique<TeduPack_Book>();
    book->funcDecodeResourceFile(Kit.Path("Data/role.7z"));
    // State takes ownership of the book. Both indexes are 0 because the package holds one unit
    // with one lesson.
    State.PackBook = std::move(book);
    State.curselectUnitButtonIndex = 0;
    State.curSelectLessonButtonIndex = 0;
    return true;
}

// ---- the rules ------------------------------------------------------------------------------

TEST(StudyRoleRules, TheTilesTakeTheFirstEightRolesByFirstAppearance)
{
    TStudyKit kit;
    TStudyState state;
    QList<TLine> lines;
    // Role0 to Role8 make nine roles for eight tiles, so the last one must be left out. Only Role0
    // has the cartoon picture, spelled with a capital to show that its case does not matter.
    for (int i = 0; i < 9; ++i)
        lines.append({QStringLiteral("Role%1").arg(i), i == 0 ? QStringLiteral("Cartoon") : QStringLiteral("boy.gif"),
                      QStringLiteral("Line %1.").arg(i)});
    // After both insertions the order is Role0, ROLE0, Nobody, Role1 and so on. If either extra
    // line took a tile, Role1 would no longer be at place 1 and Role7 would fall off the end.
    lines.insert(1, {QStringLiteral("ROLE0"), QStringLiteral("girl.gif"), QStringLiteral("Again.")});
    lines.insert(2, {QStringLiteral("Nobody"), QString(), QStringLiteral("No picture.")});
    ASSERT_TRUE(OpenLesson(kit, state, lines));
    TRoleSlots tiles;
    FillRoleSlots(tiles, StudyLessonAt(state.PackBook.get(), 0, 0));
    EXPECT_EQ(tiles.Filled(), 8) << "the ninth role gets no tile";
    EXPECT_EQ(tiles.At(0).RoleName, QStringLiteral("Role0"));
    EXPECT_EQ(tiles.At(0).Picture, QStringLiteral("ani\\robot\\0001.png")) << "the cartoon's tile is the robot";
    EXPECT_EQ(tiles.At(0).Tag, QStringLiteral("0001"));
    EXPECT_EQ(tiles.At(1).RoleName, QStringLiteral("Role1")) << "ROLE0 is Role0 in other letters; Nobody has no picture";
    EXPECT_EQ(tiles.At(1).Picture, QStringLiteral("ani\\boytalk\\0001.png"));
    EXPECT_EQ(tiles.At(7).RoleName, QStringLiteral("Role7"));
    EXPECT_TRUE(tiles.FindRole(QStringLiteral("role3")));
    EXPECT_FALSE(tiles.FindRole(QStringLiteral("Role8")));
    // Load gives the index of the tile it filled, or -1 when none is free; the empty set below
    // returns 0 for its first one.
    EXPECT_EQ(tiles.Load(QStringLiteral("x.png"), QStringLiteral("Late")), -1) << "all eight are taken";

    TRoleSlots loose;
    EXPECT_EQ(loose.Load(QStringLiteral("ani\\nodot"), QStringLiteral("Tom")), 0);
    EXPECT_EQ(loose.At(0).Tag, QString()) << "a picture name without a dot gives an empty tag";
    EXPECT_EQ(RoleSentenceCount(StudyLessonAt(state.PackBook.get(), 0, 0), QStringLiteral("Role0")), 1)
        << "counted by exact name";
    EXPECT_EQ(RoleSentenceCountText(2), QStringLiteral("该角色共 2 句话"));
    EXPECT_EQ(RoleTalkAnimation(QStringLiteral("cartoon")), QStringLiteral("robot"));
    EXPECT_EQ(RoleTalkAnimation(QStringLiteral("Girl.gif")), QStringLiteral("girltalk"));
    // The bubble photo of the cartoon comes from its own cartoontalk folder, while its tile and
    // its talking animation use robot. The two mappings must not be merged.
    EXPECT_EQ(RoleBubblePhoto(QStringLiteral("cartoon")), QStringLiteral("ani\\cartoontalk\\0001.png"));
}

TEST(StudyRoleRules, LinesScoresAndResultPictures)
{
    TStudyKit kit;
    TStudyState state;
    ASSERT_TRUE(OpenLesson(kit, state,
                           {{"Tom", "boy.gif", "Hello."}, {"Amy", "girl.gif", "Hi there."}, {"Tom", "boy.gif", "Bye."}}));
    // Filled by RoleDialogue with the number of lines that belong to the chosen role: Tom has the
    // first and the third, so 2 of 3.
    int own = 0;
    const QList<TRoleLine> lines = RoleDialogue(StudyLessonAt(state.PackBook.get(), 0, 0), QStringLiteral("Tom"), &own);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(own, 2);
    EXPECT_TRUE(lines[0].Own);
    EXPECT_FALSE(lines[1].Own);
    EXPECT_EQ(GetPlaySentenceOrder(lines, 0, 2), 2);
    EXPECT_EQ(GetPlaySentenceOrder(lines, 3, 0), 0) << "no such line";

    EXPECT_DOUBLE_EQ(DecodeScoreSentence(Result(88.5)), 88.5);
    // The score is found whether "result" is an object or a string that itself holds JSON, which
    // needs a second parse. A missing "overall" and an empty reply both count as 0, as the next
    // two checks show.
    EXPECT_DOUBLE_EQ(DecodeScoreSentence(QStringLiteral("{\"result\":\"{\\\"overall\\\":88.5}\"}")), 88.5)
        << "\"result\" as a JSON text";
    EXPECT_DOUBLE_EQ(DecodeScoreSentence(QStringLiteral("{\"result\":{\"details\":[]}}")), 0);
    EXPECT_DOUBLE_EQ(DecodeScoreSentence(QString()), 0);

    // Both limits belong to the better picture: 85 is excellent and 84.9 good, 60 is good and 59.9
    // is not. The names are compared letter by letter, so the uneven capitals are part of the
    // expected value.
    const struct
    {
        double Average;
        const char* Picture;
    } pictures[] = {{100, "RobotExcellent"}, {85, "RobotExcellent"}, {84.9, "RoBotGood"},
                    {60, "RoBotGood"},        {59.9, "RobotYouCanDoBetter"}, {0, "RobotYouCanDoBetter"}};
    for (const auto& row : pictures)
        EXPECT_EQ(RolePlayResultPicture(row.Average), QStringLiteral("png\\study\\play\\%1.png").arg(row.Picture))
            << row.Average;
}

// ---- the turn engine ------------------------------------------------------------------------

// The page as the engine drives it, as a record of what shows.
class TFakeRoleView : public IStudyRoleView
{
public:
    // Keeps the order of the events that a test may look for later, such as an animation that has
    // already stopped. The other fields hold just the latest value the engine set.
    QStringList Calls;
    // One flag for each line of the dialogue, true once its bubble was shown. BuildDialogue clears
    // them all, so a second start in the same run is judged afresh.
    QVector<bool> Bubbles;
    bool Notice = false;
    bool Selection = true;
    QString Speaker;
    QString Talk;
    QString Result;
    QString Count;
    bool Recording = false;
    bool Microphone = true;
    // ShowBubble of this line throws (a failing page).
    int ThrowAt = -1;

    void ShowRoleSlots(const TRoleSlots&) override { Calls << "tiles"; }
    void ShowRoleSelection(bool Visible) override { Selection = Visible; }
    void ShowRoleCount(const QString& Text) override { Count = Text; }
    void BuildDialogue(const QList<TRoleLine>& Lines) override { Bubbles = QVector<bool>(Lines.size(), false); }
    void ShowBubble(int Index) override
    {
        // Throws before the flag is set, so the line counts as not shown and the exception goes up
        // into the engine's turn.
        if (Index == ThrowAt)
            throw std::runtime_error("page gone");
        Bubbles[Index] = true;
        Calls << QStringLiteral("bubble %1").arg(Index);
    }
    void ShowNotice(bool Visible) override { Notice = Visible; }
    void SetSpeakerName(const QString& Name) override { Speaker = Name; }
    void PlayTalk(const QString& Animation) override
    {
        // An empty name clears Talk but is not logged, so Calls holds the animations that started
        // and not their ends.
        Talk = Animation;
        if (!Animation.isEmpty())
            Calls << QStringLiteral("talk ") + Animation;
    }
    void ShowLearnerPhoto() override { Calls << "photo"; }
    void ClearPhoto(bool) override { Calls << "clear photo"; }
    void BubbleVoice(int Index, bool Playing) override
    {
        if (Playing)
            Calls << QStringLiteral("voice %1").arg(Index);
    }
    void ShowRecording(bool On) override { Recording = On; }
    void SetMicrophoneEnabled(bool Enabled) override { Microphone = Enabled; }
    void ShowResult(const QString& Picture) override { Result = Picture; }
};

// Amy speaks first; the learner (Tom, by default) has lines 1 and 3.
struct TRoleRun
{
    // The order of these members matters: they are destroyed from the last to the first, so the
    // engine goes while the view, the core and the kit it works with still exist.
    TStudyKit Kit;
    std::unique_ptr<TStudyCore> Core = Kit.MakeCore();
    TFakeRoleView View;
    std::unique_ptr<TStudyRolePlay> Engine;

    explicit TRoleRun(bool WithAudio = true)
    {
        // Amy's lines play without blocking and the turn goes on at the end-of-playback event.
        // Without these events the dialogue would stay at her first line.
        Kit.Sound->EndEvents = true;
        // An EXPECT and not an ASSERT, because ASSERT returns from the function with a value and a
        // constructor cannot do that.
        EXPECT_TRUE(OpenLesson(Kit, State(),
                               {{"Amy", "girl.gif", "Shall we go home?"},
                                {"Tom", "boy.gif", "Peter has a beautiful hat."},
                                {"Amy", "cartoon", "She was not here."},
                                {"Tom", "boy.gif", "Billy loves America."}},
                               WithAudio));
        Engine = std::make_unique<TStudyRolePlay>(State(), Core->Ports(), Core->Actions());
        // The view is set before the lesson is loaded, so that the tiles filled by DoUpdateLV_Role
        // reach it; the first test relies on "tiles" being the first call.
        Engine->SetView(&View);
        Engine->DoUpdateLV_Role(0, 0);
    }
    TStudyState& State() { return Core->State(); }
    // An idle WorkState alone is not enough: between two turns the next step may be waiting as a
    // requested action while nothing runs. A test that looked then would see a half-finished
    // dialogue.
    bool Idle() const
    {
        const TStudyActions& a = Core->Actions();
        return Core->State().WorkState == wsIdle && !a.Pending(saRolePlayContinue) && !a.Pending(saPlayRecord) &&
               !a.Pending(saRolePlay);
    }
    // Chooses the role of a tile and starts; waits for the learner's first turn.
    bool Start(int Slot = 1)
    {
        // Tile 0 is Amy, who speaks first, so the default tile 1 is Tom. A refused role or start
        // gives false without waiting.
        if (!Engine->SelectRole(Slot) || !Engine->RectangleConfirmOnClick())
            return false;
        // A dialogue that halts shows no notice and does not finish, so this wait cannot succeed
        // for it. Tests of a halt press the buttons themselves and wait for Idle alone.
        return WaitUntil([&] { return Idle() && (View.Notice || State().bFinish); });
    }
    // The microphone; the recording runs to its end (the fake engine's 60 s pass at once).
    bool Record()
    {
        Engine->PlayStartRecordOnClick();
        return WaitUntil([&] { return Idle() && !Core->Actions().Pending(saPlayRecord); });
    }
    int Played(const QString& File) const { return Kit.Sound->Count(QStringLiteral("PlaySound ") + File); }
    // The model audio of different lines is played from this one file, so counting its playbacks
    // gives the number of model lines heard so far, not which ones.
    QString Model() const { return TAppPath::ProgramPath("tmp/temp.mp3"); }
};

TEST(StudyRolePlay, AWholeDialogueEndsWithTheAverageItsPictureAndSound)
{
    TRoleRun run;
    // The average (80 + 90) / 2 = 85 lies exactly on the limit of the best picture.
    run.Kit.Grade->Results = {Result(80), Result(90)};
    EXPECT_EQ(run.View.Calls.first(), QStringLiteral("tiles"));
    EXPECT_EQ(run.Engine->Slots().At(1).RoleName, QStringLiteral("Tom"));
    ASSERT_TRUE(run.Start(1));
    EXPECT_EQ(run.View.Count, QStringLiteral("该角色共 2 句话"));
    EXPECT_FALSE(run.View.Selection);
    EXPECT_EQ(run.State().StudyModule, smStudyRole);

    // Amy's line played with her talking animation, then the learner's turn.
    EXPECT_TRUE(run.View.Calls.contains("talk girltalk"));
    EXPECT_TRUE(run.View.Calls.contains("voice 0"));
    EXPECT_EQ(run.Played(run.Model() + " 0 0"), 1) << "played without blocking, the turn waits for its end";
    EXPECT_EQ(run.View.Bubbles, (QVector<bool>{true, false, false, false}));
    EXPECT_TRUE(run.View.Notice);
    EXPECT_EQ(run.State().CurSentenceOrder_Play, 1);

    ASSERT_TRUE(run.Record());
    // The engine is given the text of the line on turn, with a limit of 60 seconds.
    EXPECT_EQ(run.Kit.Grade->Calls.first(), QStringLiteral("Excute 1 Peter has a beautiful hat. 60"));
    EXPECT_EQ(run.Kit.Sound->Count("StartRecord " + run.Engine->RoleRecordFile(1)), 1);
    EXPECT_TRUE(QFile::exists(run.Kit.Path("tmp/study/Role/1.wav")));
    EXPECT_TRUE(run.View.Calls.contains("talk robot")) << "the cartoon talks as the robot";
    ASSERT_TRUE(run.View.Notice) << "the learner's second line";
    EXPECT_EQ(run.View.Bubbles, (QVector<bool>{true, true, true, false}));

    // The last line sets the end and still goes on once, to the result.
    ASSERT_TRUE(run.Record());
    // bFinish is set with the last line, before the result is there, so the wait asks for the
    // picture as well as for an idle frame.
    ASSERT_TRUE(WaitUntil([&] { return !run.Engine->ResultPicture().isEmpty() && run.Idle(); }));
    EXPECT_TRUE(run.State().bFinish);
    EXPECT_DOUBLE_EQ(run.State().PersonTotalScore, 85);
    EXPECT_EQ(run.View.Result, QStringLiteral("png\\study\\play\\RobotExcellent.png"));
    EXPECT_TRUE(run.Kit.Sound->Calls.contains("PlayScore 85 0")) << "the score's sound, not blocking";
    EXPECT_FALSE(run.View.Microphone);
    EXPECT_EQ(run.View.Bubbles, (QVector<bool>(4, true)));
    EXPECT_TRUE(run.Kit.Sent->Texts.isEmpty()) << "role play sends nothing";
    QDirIterator files(run.Kit.Path("Fail"), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << "and writes no result file";

    // The microphone after the end.
    run.Engine->PlayStartRecordOnClick();
    // The refusal comes within the click itself, so no wait is needed before the message is read.
    EXPECT_EQ(run.Kit.Msg->Shown.last(), QStringLiteral("对话已结束，请重选角色"));
}

TEST(StudyRolePlay, AveragesAndTheEndOfTheDialogueByHand)
{
    // The sum is divided by the two lines the learner has, not by the number recorded: one line at
    // 80 gives 80 / 2 = 40, and a reply without a score gives (0 + 100) / 2 = 50.
    const struct
    {
        const char* Why;
        QStringList Scores; // recorded lines, in order; fewer than two: "结束对话" at the next turn
        double Average;
        const char* Picture;
    } rows[] = {
        {"one line at 80, then the end", {Result(80)}, 40, "RobotYouCanDoBetter"},
        {"exactly 60", {Result(50), Result(70)}, 60, "RoBotGood"},
        {"exactly 85", {Result(85), Result(85)}, 85, "RobotExcellent"},
        {"a result without overall counts 0", {QStringLiteral("{\"result\":{}}"), Result(100)}, 50, "RobotYouCanDoBetter"},
    };
    for (const auto& row : rows) {
        TRoleRun run;
        run.Kit.Grade->Results = row.Scores;
        ASSERT_TRUE(run.Start()) << row.Why;
        for (int i = 0; i < row.Scores.size(); ++i)
            ASSERT_TRUE(run.Record()) << row.Why;
        // Two recordings finish the dialogue by themselves. With one, the run stops at Tom's
        // second turn and has to be ended by hand.
        if (row.Scores.size() < 2) {
            ASSERT_TRUE(run.View.Notice) << row.Why;
            run.Engine->RectangleEndPlayMouseUp(); // at the learner's turn: the ending at once
        }
        ASSERT_TRUE(WaitUntil([&] { return !run.Engine->ResultPicture().isEmpty() && run.Idle(); })) << row.Why;
        EXPECT_DOUBLE_EQ(run.State().PersonTotalScore, row.Average) << row.Why;
        EXPECT_EQ(run.View.Result, QStringLiteral("png\\study\\play\\%1.png").arg(row.Picture)) << row.Why;
        EXPECT_FALSE(run.View.Notice) << row.Why;
        EXPECT_EQ(run.State().WorkState, wsIdle) << row.Why;
    }
    // Ended before a line was recorded: nothing to rate, no result picture, a word why.
    TRoleRun run;
    ASSERT_TRUE(run.Start());
    run.Engine->RectangleEndPlayMouseUp();
    ASSERT_TRUE(WaitUntil([&] { return run.State().bFinish && run.Idle(); }));
    EXPECT_TRUE(run.Engine->ResultPicture().isEmpty());
    EXPECT_TRUE(run.View.Result.isEmpty());
    // The whole list is compared, so the message must appear exactly once and no other may come
    // with it.
    EXPECT_EQ(run.Kit.Msg->Shown, QStringList(NothingRecorded));
    EXPECT_EQ(run.Kit.Sound->Count("PlaySound 0"), 0) << "no score sound";
}

TEST(StudyRolePlay, TheEndDuringAnotherRolesSpeechOrARecording)
{
    {
        TRoleRun run;
        run.Kit.Sound->PlayMs = 5000;
        // The press is booked on the kit's clock before the dialogue starts, so it falls one
        // second into Amy's five-second speech. Left alone, the speech would bring the clock past
        // the 4000 checked below.
        run.Kit.Clock->After(1000, [&] { run.Engine->RectangleEndPlayMouseUp(); });
        run.Engine->SelectRole(1);
        run.Engine->RectangleConfirmOnClick();
        ASSERT_TRUE(WaitUntil([&] { return run.State().bFinish && run.Idle(); }));
        EXPECT_TRUE(run.Engine->ResultPicture().isEmpty()) << "nothing recorded, nothing rated";
        EXPECT_LT(run.Kit.Clock->Elapsed(), 4000) << "Amy's speech ended at the press";
        EXPECT_DOUBLE_EQ(run.State().PersonTotalScore, 0);
        EXPECT_EQ(run.Played(run.Model()), 1) << "nothing further played";
    }
    {
        // "结束对话" during the learner's recording: the recording is scored and counts.
        TRoleRun run;
        run.Kit.Grade->Results = {Result(70)};
        ASSERT_TRUE(run.Start());
        // Two seconds into a recording that could run for 60. Its 70 is kept and the line never
        // reached counts 0: 70 / 2 = 35.
        run.Kit.Clock->After(2000, [&] { run.Engine->RectangleEndPlayMouseUp(); });
        ASSERT_TRUE(run.Record());
        ASSERT_TRUE(WaitUntil([&] { return !run.Engine->ResultPicture().isEmpty() && run.Idle(); }));
        EXPECT_DOUBLE_EQ(run.State().PersonTotalScore, 35);
        EXPECT_EQ(run.Played(run.Model()), 1) << "the rest of the dialogue is not played";
    }
}

TEST(StudyRolePlay, TheMicrophoneOutOfTurnAndTheResetDuringASpeech)
{
    TRoleRun run;
    run.Kit.Sound->PlayMs = 5000;
    bool outOfTurn = false;
    run.Kit.Clock->After(500, [&] {
        run.Engine->PlayStartRecordOnClick();
        // Read at once and kept in a flag, because a later message would replace the last one. The
        // empty check comes first since last() must not be called on an empty list.
        outOfTurn = !run.Kit.Msg->Shown.isEmpty() && run.Kit.Msg->Shown.last() == QStringLiteral("还没到您哦");
        run.Engine->RectangleReselectRoleMouseUp();
    });
    run.Engine->SelectRole(1);
    run.Engine->RectangleConfirmOnClick();
    // Waits for the reselect state too, as an idle frame alone would not tell the reset from a
    // dialogue that had merely halted.
    ASSERT_TRUE(WaitUntil([&] { return run.Idle() && run.State().StudyRoleState == rsReSelectRole; }));
    EXPECT_TRUE(outOfTurn);
    EXPECT_LT(run.Kit.Clock->Elapsed(), 4000) << "the speech stopped at once";
    EXPECT_GE(run.Kit.Sound->Count("StopSound"), 1);
    EXPECT_TRUE(run.View.Selection) << "the tiles again";
    EXPECT_EQ(run.State().StudyModule, smRoleSelect);
    const int played = run.Kit.Sound->Count("PlaySound");
    // Lets queued events run, then moves the clock well past the five seconds the speech would
    // have taken. A leftover end event would start Amy's next line here and raise the count.
    QTest::qWait(100);
    run.Kit.Clock->Advance(10000);
    EXPECT_EQ(run.Kit.Sound->Count("PlaySound"), played) << "nothing further plays";
    EXPECT_FALSE(run.Core->Actions().Pending(saRolePlayContinue));
    EXPECT_TRUE(run.Engine->ResultPicture().isEmpty());

    // A new start runs the dialogue from its beginning.
    run.Kit.Sound->PlayMs = 1000;
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.View.Bubbles, (QVector<bool>{true, false, false, false}));
    // A stop flag still set from the earlier run would hold up the new dialogue.
    EXPECT_FALSE(run.State().bStop);
}

TEST(StudyRolePlay, AReplayOfTheLatestLinePausesTheRunWhichThenGoesOn)
{
    TRoleRun run;
    run.Kit.Grade->Results = {Result(80)};
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Record()); // line 1; line 2 (Amy's) plays next
    ASSERT_TRUE(run.View.Notice);
    const int turns = run.Played(run.Model() + " 0 0");
    EXPECT_EQ(turns, 2);

    // Line 2 again, by its voice icon, at the learner's turn: the notice goes while it plays
    // and comes back after it.
    run.Engine->PlayTrumpetOnMouseDown(2);
    run.Engine->PlayTrumpetOnClick(2);
    // Checked before any event is processed: the click itself switches the run to manual play, and
    // the wait below then sees it switch back.
    EXPECT_EQ(run.State().StudyRoleState, rsManualPlay);
    ASSERT_TRUE(WaitUntil([&] { return run.Idle() && run.View.Notice; }));
    EXPECT_EQ(run.Played(run.Model() + " 1 0"), 1) << "the replay plays the model audio, blocking";
    EXPECT_EQ(run.State().StudyRoleState, rsAutoPlay) << "the run went on";
    EXPECT_EQ(run.State().CurSentenceOrder_Play, 3);

    // The learner's own recorded line plays its recording; an older line halts the run.
    run.Engine->PlayTrumpetOnMouseDown(1);
    run.Engine->PlayTrumpetOnClick(1);
    ASSERT_TRUE(WaitUntil([&] { return run.Idle(); }));
    EXPECT_EQ(run.Played(run.Engine->RoleRecordFile(1) + " 1 0"), 1);
    EXPECT_FALSE(run.View.Notice) << "an older line: the run stays where it is";
}

TEST(StudyRolePlay, AReplayThatStartsNothingDoesNotWait)
{
    TRoleRun run;
    ASSERT_TRUE(run.Start());
    // Tom's line 1 was never recorded: his photo shows and goes, nothing plays or waits.
    const qint64 before = run.Kit.Clock->Elapsed();
    run.Engine->PlayTrumpetOnMouseDown(1);
    run.Engine->PlayTrumpetOnClick(1);
    ASSERT_TRUE(WaitUntil([&] { return run.Idle(); }));
    EXPECT_EQ(run.Kit.Sound->Count("PlaySound " + run.Engine->RoleRecordFile(1)), 0);
    EXPECT_TRUE(run.View.Calls.contains("photo"));
    EXPECT_LT(run.Kit.Clock->Elapsed() - before, 1000) << "no wait for an end that never comes";
}

TEST(StudyRolePlay, AMissingAudioHaltsTheRunAndAFailingTurnLeavesTheFrameIdle)
{
    {
        // Without model audio Amy's bubble appears but nothing can be played, so no end event
        // comes and the turn never passes to Tom.
        TRoleRun run(false);
        run.Engine->SelectRole(1);
        ASSERT_TRUE(run.Engine->RectangleConfirmOnClick());
        ASSERT_TRUE(WaitUntil([&] { return run.Idle(); }));
        EXPECT_EQ(run.View.Bubbles, (QVector<bool>{true, false, false, false})) << "halted at Amy's line";
        EXPECT_FALSE(run.View.Notice);
        EXPECT_EQ(run.Kit.Sound->Count("PlaySound"), 0);
        run.Engine->RectangleEndPlayMouseUp();
        ASSERT_TRUE(WaitUntil([&] { return run.State().bFinish && run.Idle(); })) << "the end still works";
        EXPECT_EQ(run.Kit.Msg->Shown, QStringList(NothingRecorded));
    }
    {
        TRoleRun run;
        run.View.ThrowAt = 0;
        run.Engine->SelectRole(1);
        ASSERT_TRUE(run.Engine->RectangleConfirmOnClick());
        ASSERT_TRUE(WaitUntil([&] { return run.Idle(); }));
        EXPECT_EQ(run.State().WorkState, wsIdle);
        EXPECT_TRUE(run.Kit.LogLines().filter(QStringLiteral("error:StartPlay_New: page gone")).size() == 1)
            << run.Kit.LogLines().join('\n').toStdString();
    }
}

TEST(StudyRolePlay, StartingNeedsARoleAndTheEngineLetsGoOfItsHandlers)
{
    TRoleRun run;
    // Two roles fill tiles 0 and 1, so 5 is free. The refused choice leaves the role name empty,
    // which is why the start below is refused as well.
    EXPECT_FALSE(run.Engine->SelectRole(5)) << "an empty tile";
    EXPECT_TRUE(run.State().sCurRoleName.isEmpty());
    EXPECT_FALSE(run.Engine->RectangleConfirmOnClick());
    EXPECT_EQ(run.Kit.Msg->Shown.last(), QStringLiteral("您需要选择一个角色，才能开始哦"));
    // The engine hangs its end-of-playback handler on the sound device. It must take it off when
    // destroyed, or the device would later call into a deleted object.
    EXPECT_TRUE(run.Kit.Sound->GetSndStopProc() != nullptr);
    run.Engine.reset();
    EXPECT_TRUE(run.Kit.Sound->GetSndStopProc() == nullptr);
    // With the engine gone, the action must still be taken off the queue without calling a handler
    // of the old object.
    run.Core->Actions().Request(saRolePlayContinue);
    ASSERT_TRUE(WaitUntil([&] { return !run.Core->Actions().Pending(saRolePlayContinue); }));
}

// ---- the score report -----------------------------------------------------------------------

TEST(StudyScoreReport, RangeRequestPagingAndKinds)
{
    // The later date is passed first. The range runs from midnight of the earlier day to the last
    // second of the later one, so both days count in full, and a single date covers its whole day.
    const TStudyScoreRange range = StudyScoreRange(QDate(2024, 5, 10), QDate(2024, 5, 3));
    EXPECT_EQ(range.Start, QStringLiteral("2024-05-03 00:00:00"));
    EXPECT_EQ(range.End, QStringLiteral("2024-05-10 23:59:59")) << "the dates exchanged";
    const TStudyScoreRange same = StudyScoreRange(QDate(2024, 5, 3), QDate(2024, 5, 3));
    EXPECT_EQ(same.End, QStringLiteral("2024-05-03 23:59:59"));

    // The text is parsed and compared as an object, so the order of the keys does not matter but a
    // missing or additional key fails. The flag true becomes isMax 1.
    const QJsonObject request =
        QJsonDocument::fromJson(StudyQueryScoreRequest(TStudyKit::Uid, range, true, 10, 2).toUtf8()).object();
    EXPECT_EQ(request, (QJsonObject{{"apiCode", 1061}, {"uid", TStudyKit::Uid}, {"studentId", TStudyKit::Uid},
                                    {"startTime", range.Start}, {"endTime", range.End}, {"pointCaseType", 0},
                                    {"isMax", 1}, {"pageSize", 10}, {"pageNum", 2}}));

    // 0 stands for "no such page". With 10 rows a page, 10 rows fill one page and 11 need a
    // second; 25 need three, so page 2 leads to 1 and 3. A label that is not a number counts as
    // page 1.
    const struct
    {
        qint64 Total;
        const char* Label;
        int Previous, Next;
    } pages[] = {{10, "1", 0, 0}, {11, "1", 0, 2}, {11, "2", 1, 0}, {25, "2", 1, 3}, {25, "x", 0, 2}, {0, "0", 0, 0}};
    for (const auto& p : pages) {
        EXPECT_EQ(StudyScorePreviousPage(QLatin1String(p.Label)), p.Previous) << p.Total << " " << p.Label;
        EXPECT_EQ(StudyScoreNextPage(QLatin1String(p.Label), p.Total, 10), p.Next) << p.Total << " " << p.Label;
    }
    // Kinds outside the table give an empty text rather than an error.
    for (const auto& [kind, text] : std::initializer_list<std::pair<int, const char*>>{
             {3, "单词"}, {5, "朗读"}, {6, "强化"}, {7, "复诵"}, {8, "扮演"}, {4, ""}, {2, ""}})
        EXPECT_EQ(StudyScoreKindText(kind), QString::fromUtf8(text)) << kind;
}

TEST(StudyScoreReport, ThePageLabelsAndRows)
{
    QJsonArray items;
    // The second row has kind 4, which has no text, so its Kind must come out empty while the
    // others show theirs.
    for (int i = 0; i < 5; ++i)
        items.append(QJsonObject{{"bookName", "Book"}, {"unitName", "Unit 1"}, {"lessonName", QStringLiteral("Lesson %1").arg(i)},
                                 {"score", 84.3}, {"lastTime", "2024-05-03 16:10:00"}, {"pointCaseType", i == 1 ? 4 : 5}});
    // A row's number goes on across pages: page 3 starts at (3 - 1) * 10 + 1 = 21. The page total
    // rounds up, 25 / 10 to 3, and the unreadable label starts at 1 again.
    const struct
    {
        qint64 Total;
        const char* Label;
        const char* TotalText;
        const char* First;
    } rows[] = {{25, "3", "/3", "21"}, {10, "1", "/1", "1"}, {11, "2", "/2", "11"}, {25, "x", "/3", "1"}};
    for (const auto& r : rows) {
        const TStudyScorePage page =
            ReadStudyScorePage(QJsonObject{{"total", r.Total}, {"items", items}}, QLatin1String(r.Label), 10);
        EXPECT_EQ(page.TotalPageText, QLatin1String(r.TotalText)) << r.Total;
        ASSERT_EQ(page.Rows.size(), 5);
        EXPECT_EQ(page.Rows[0].Order, QLatin1String(r.First)) << r.Total << " page " << r.Label;
    }
    const TStudyScorePage page = ReadStudyScorePage(QJsonObject{{"total", 25}, {"items", items}}, "3", 10);
    // The fifth row of page 3: 21 + 4 = 25, the last of the total.
    EXPECT_EQ(page.Rows[4].Order, QStringLiteral("25"));
    EXPECT_EQ(page.Rows[0].LessonName, QStringLiteral("Unit 1 Lesson 0"));
    // 84.3 doubled is 168.6, which rounds to 169, and half of that is 84.5.
    EXPECT_EQ(page.Rows[0].Score, QStringLiteral("84.5")) << "rounded to halves";
    EXPECT_EQ(page.Rows[0].Kind, QStringLiteral("朗读"));
    EXPECT_EQ(page.Rows[1].Kind, QString());
    EXPECT_EQ(page.Rows[0].Time, QStringLiteral("2024-05-03 16:10:00"));
    EXPECT_EQ(page.CurrentPageText, QStringLiteral("3"));

    // With no rows the asked page 1 is shown as 0, so the labels read 0 and /0.
    const TStudyScorePage none = ReadStudyScorePage(QJsonObject{{"total", 0}, {"items", QJsonArray{}}}, "1", 10);
    EXPECT_EQ(none.TotalPageText, QStringLiteral("/0"));
    EXPECT_EQ(none.CurrentPageText, QStringLiteral("0"));
    EXPECT_TRUE(none.Rows.isEmpty());
}

TEST(StudyScoreReport, OnlyTheNewestQueryOfAnOpenReportIsAnswered)
{
    TStudyKit kit;
    auto core = kit.MakeCore();
    const TStudyScoreRange range = StudyScoreRange(QDate(2024, 5, 1), QDate(2024, 5, 21));
    // The reply names no page or query, so the same object can stand for either answer. Which one
    // it is follows from the order of arrival alone.
    const QJsonObject reply{{"apiCode", 1062}, {"errorCode", 0}, {"total", 1}, {"items", QJsonArray{}}};
    auto query = std::make_unique<TStudyScoreQuery>(core->State(), core->Ports());
    query->Query(range, false, 1);
    query->Query(range, false, 2);
    ASSERT_EQ(kit.Sent->Count(1061), 2);
    EXPECT_EQ(kit.Sent->Json(1061).last().value("pageNum").toInt(), 2);
    // Each Take uses up one awaited answer, so the order of these two checks matters: the first
    // reply belongs to page 1, which the query for page 2 has replaced.
    EXPECT_FALSE(query->Take(reply)) << "the answer to the older query";
    EXPECT_TRUE(query->Take(reply)) << "the answer to the newest";
    query->Query(range, true, 1);
    query->Close();
    EXPECT_FALSE(query->Take(reply)) << "the report was closed";
    query.reset();
    // Asks the shared list of awaited replies directly: once the query is destroyed, a late answer
    // must find no entry there.
    EXPECT_FALSE(core->State().Awaited.Take(1062, reply)) << "nothing is waiting any more";
}

} // namespace

// A sound device that fails halts the dialogue where it stands, told once each time: a
// line of another role that was not heard does not lead on; the learner's turn stays the
// learner's with nothing scored; a dialogue ended with nothing recorded is not rated.
TEST(StudyRolePlay, AFailingDeviceHaltsTheDialogueWithoutAScore)
{
    {
        TRoleRun run;
        run.Kit.Sound->RefusePlayback = true;
        run.Engine->SelectRole(1);
        ASSERT_TRUE(run.Engine->RectangleConfirmOnClick());
        ASSERT_TRUE(WaitUntil([&] { return run.Idle(); }));
        EXPECT_EQ(run.View.Bubbles, (QVector<bool>{true, false, false, false})) << "halted at Amy's line";
        EXPECT_FALSE(run.View.Notice);
        EXPECT_EQ(run.Kit.Sound->Told.size(), 1);
        // With the device back, the line's voice icon plays it and the dialogue goes on.
        run.Kit.Sound->RefusePlayback = false;
        run.Engine->PlayTrumpetOnMouseDown(0);
        run.Engine->PlayTrumpetOnClick(0);
        ASSERT_TRUE(WaitUntil([&] { return run.Idle() && run.View.Notice; })) << "Tom's turn";
    }
    {
        TRoleRun run;
        // The 90 is ready in the grade engine but must never be used, so a total of 0 at the end
        // shows that neither failed recording was scored.
        run.Kit.Grade->Results = {Result(90)};
        ASSERT_TRUE(run.Start());
        run.Kit.Sound->RefuseRecording = true;
        // Record waits for an idle frame and not for a score, so it is true for a refused
        // recording too; the checks after it tell what happened.
        ASSERT_TRUE(run.Record());
        EXPECT_TRUE(run.View.Notice) << "still the learner's turn";
        EXPECT_FALSE(run.Engine->Recording());
        EXPECT_TRUE(run.Kit.Grade->Calls.isEmpty());
        run.Kit.Sound->RefuseRecording = false;
        // This time the recording starts and is lost after one second, so the engine has to drop a
        // line already under way. Together with the refusal before it, that makes two messages
        // told.
        run.Kit.Sound->LoseRecordAfterMs = 1000;
        ASSERT_TRUE(run.Record());
        EXPECT_TRUE(run.View.Notice);
        EXPECT_FALSE(run.View.Bubbles[1]) << "no line shown for a recording cut off";
        EXPECT_EQ(run.Kit.Sound->Told.size(), 2);
        EXPECT_DOUBLE_EQ(run.State().PersonTotalScore, 0);
        run.Engine->RectangleEndPlayMouseUp();
        ASSERT_TRUE(WaitUntil([&] { return run.State().bFinish && run.Idle(); }));
        EXPECT_TRUE(run.Engine->ResultPicture().isEmpty()) << "nothing recorded, nothing rated";
    }
}
