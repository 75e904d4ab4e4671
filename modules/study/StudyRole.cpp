/*
 * Runs the role-play dialogue of a lesson: the learner picks a role, the program plays the other
 * roles' lines, and the learner's own lines are recorded and scored. Confirming a role builds the
 * line list and requests the first turn. Turn handles the first line not yet shown, either playing
 * it and requesting the next turn or handing over to the microphone, whose handler scores the line
 * and requests the next turn. Waits can be overtaken by button presses, so handlers set flags,
 * raise FWake and, for a new dialogue, advance FGeneration, which the waiting code compares
 * afterwards. Ending averages the scores.
 */
#include "StudyRole.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "StudyActions.h"
#include "StudyRun.h"
#include "StudySentence.h"
#include "tools.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// Every line of the learner gets a minute at most.
constexpr int RoleMinTime = 60;
// How long a wait for the end of playback steps when no event wakes it: the leaving flags
// are set by others and are seen at the next step.
constexpr unsigned WaitStepMs = 100;
// A wait for a sound whose length is unknown.
constexpr qint64 UnknownLengthMs = 60000;

// Turn and RolePlayMethod play this one path for any model line, right after that line's
// SaveToFile succeeded; the save and the play belong together.
QString TempModelAudio()
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/temp.mp3"));
}

} // namespace

// ---- role tiles -----------------------------------------------------------------------------

void TRoleSlots::Clear()
{
    FSlots = {};
}

// An empty Picture marks a free slot. The first free one is filled and its index returned; -1
// means that all slots are taken.
int TRoleSlots::Load(const QString& Picture, const QString& RoleName)
{
    for (int i = 0; i < RoleSlotCount; ++i) {
        if (!FSlots[i].Picture.isEmpty())
            continue;
        FSlots[i] = {Picture, RoleSlotTag(Picture), RoleName};
        return i;
    }
    return -1;
}

// Role names are compared without regard to case, and free slots are passed over, so an empty name
// does not match them.
bool TRoleSlots::FindRole(const QString& RoleName) const
{
    return std::any_of(FSlots.begin(), FSlots.end(), [&RoleName](const TRoleSlot& s) {
        return !s.Picture.isEmpty() && s.RoleName.compare(RoleName, Qt::CaseInsensitive) == 0;
    });
}

int TRoleSlots::Filled() const
{
    return int(std::count_if(FSlots.begin(), FSlots.end(), [](const TRoleSlot& s) { return !s.Picture.isEmpty(); }));
}

// The file name up to its first dot: "ani\x\0001.png" gives "0001", and "a.b.png" gives "a". A
// name without a dot gives an empty tag.
QString RoleSlotTag(const QString& Picture)
{
    QString name = Picture;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

// "cartoon" is the exception and uses the "robot" animation; any other name gets "talk" appended,
// so "x" becomes "xtalk".
QString RoleTalkAnimation(const QString& UsedGif)
{
    const QString name = GetRoleName(UsedGif);
    return name == QLatin1String("cartoon") ? QStringLiteral("robot") : name + QStringLiteral("talk");
}

QString RoleTilePicture(const QString& UsedGif)
{
    return QStringLiteral("ani\\") + RoleTalkAnimation(UsedGif) + QStringLiteral("\\0001.png");
}

// Unlike the tile picture, this makes no exception for "cartoon", which gives
// "ani\cartoontalk\0001.png".
QString RoleBubblePhoto(const QString& UsedGif)
{
    return QStringLiteral("ani\\") + GetRoleName(UsedGif) + QStringLiteral("talk\\0001.png");
}

namespace {

// Visits sentences part by part, in order, with zero-based part and sentence indexes. A null
// lesson visits nothing, so the callers need no check of their own.
template <typename F>
void ForEachSentence(const TeduPack_Lesson* Lesson, F Visit)
{
    if (!Lesson)
        return;
    const auto& parts = Lesson->Pack_LessonParts();
    for (int p = 0; p < static_cast<int>(parts.size()); ++p) {
        const auto& sentences = parts[p]->Pack_Sentences();
        for (int s = 0; s < static_cast<int>(sentences.size()); ++s)
            Visit(p, s, *sentences[s]);
    }
}

} // namespace

void FillRoleSlots(TRoleSlots& Slots, const TeduPack_Lesson* Lesson)
{
    Slots.Clear();
    ForEachSentence(Lesson, [&Slots](int, int, const TeduPack_Sentence& s) {
        // The first sentence of a role decides its picture. Sentences without a picture name make
        // no tile, and roles beyond the last free slot are dropped because Load's -1 is ignored.
        if (s.usedGif().isEmpty() || Slots.FindRole(s.lessonRoleName()))
            return;
        Slots.Load(RoleTilePicture(s.usedGif()), s.lessonRoleName());
    });
}

int RoleSentenceCount(const TeduPack_Lesson* Lesson, const QString& RoleName)
{
    int count = 0;
    ForEachSentence(Lesson, [&](int, int, const TeduPack_Sentence& s) {
        if (s.lessonRoleName() == RoleName)
            ++count;
    });
    return count;
}

QString RoleSentenceCountText(int Count)
{
    return QStringLiteral("该角色共 ") + QString::number(Count) + QStringLiteral(" 句话");
}

// ---- the dialogue ---------------------------------------------------------------------------

QList<TRoleLine> RoleDialogue(const TeduPack_Lesson* Lesson, const QString& RoleName, int* OwnCount)
{
    QList<TRoleLine> lines;
    int own = 0;
    ForEachSentence(Lesson, [&](int p, int s, const TeduPack_Sentence& sentence) {
        TRoleLine line;
        line.Part = p;
        line.Sentence = s;
        // Taken before the append, so Index equals the line's position in the list. FShown, the
        // bubbles and the recording file names all count on that.
        line.Index = lines.size();
        line.Own = sentence.lessonRoleName() == RoleName;
        line.RoleName = sentence.lessonRoleName();
        line.Text = sentence.content();
        line.UsedGif = sentence.usedGif();
        // Points into the lesson, not to a copy, so the lines may be used only while the lesson's
        // pack is alive.
        line.Source = &sentence;
        own += line.Own ? 1 : 0;
        lines.append(line);
    });
    if (OwnCount)
        *OwnCount = own;
    return lines;
}

int GetPlaySentenceOrder(const QList<TRoleLine>& Lines, int Part, int Sentence)
{
    for (const TRoleLine& line : Lines)
        if (line.Part == Part && line.Sentence == Sentence)
            return line.Index;
    return 0;
}

// An unreadable result scores 0 instead of being left out, so the line still pulls the average
// down.
double DecodeScoreSentence(const QString& Result)
{
    const TSentenceScore score = ReadSentenceScore(Result);
    return score.Valid ? score.Overall : 0;
}

// The limits are inclusive: 85 earns the top picture, 84.9 and 60 the middle one, 59.9 the last.
QString RolePlayResultPicture(double Average)
{
    if (Average >= 85)
        return QStringLiteral("png\\study\\play\\RobotExcellent.png");
    if (Average >= 60)
        return QStringLiteral("png\\study\\play\\RoBotGood.png");
    return QStringLiteral("png\\study\\play\\RobotYouCanDoBetter.png");
}

// ---- the turn engine ------------------------------------------------------------------------

TStudyRolePlay::TStudyRolePlay(TStudyState& State, TStudyPorts& Ports, TStudyActions& Actions)
    : FState(State), FPorts(Ports), FActions(Actions)
{
    FActions.SetMethod(saRolePlayContinue, [this] { StartPlay_New(); });
    FActions.SetMethod(saPlayRecord, [this] { PlayRecordMethod(); });
    FActions.SetMethod(saRolePlay, [this] { RolePlayMethod(); });
    FActions.SetTurnNotice([this] { return FNotice; });
    if (FPorts.Sound) {
        // The sound engine's callback holds a weak reference to FLife, so an end of playback
        // reported after this object is gone does nothing. The action methods above have no such
        // guard and are cleared in the destructor instead.
        std::weak_ptr<int> life = FLife;
        FPorts.Sound->SetSndStopProc([this, life](QObject*) {
            if (life.lock())
                SoundPlayFinished();
        });
    }
}

TStudyRolePlay::~TStudyRolePlay()
{
    // The timers are stopped before the methods are cleared, so a request still pending cannot run
    // on a destroyed object.
    for (TStudyAction action : {saRolePlayContinue, saPlayRecord, saRolePlay}) {
        FActions.Timer(action)->stop();
        FActions.SetMethod(action, {});
    }
    FActions.SetTurnNotice({});
    if (FPorts.Sound)
        FPorts.Sound->SetSndStopProc({});
}

// Looked up on each call from the current unit and lesson selection, so the answer can change
// between calls.
const TeduPack_Lesson* TStudyRolePlay::Lesson() const
{
    return StudyLessonAt(FState.PackBook.get(), FState.curselectUnitButtonIndex, FState.curSelectLessonButtonIndex);
}

QString TStudyRolePlay::RoleRecordFile(int Index) const
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/study/Role/") + QString::number(Index) + QStringLiteral(".wav"));
}

int TStudyRolePlay::GetLastIndexOfFinishedSentence() const
{
    for (int i = 0; i < FShown.size(); ++i)
        if (!FShown[i])
            return i;
    return std::numeric_limits<int>::max();
}

// The slots are filled from the indexes passed in, which need not be the selection stored in
// FState.
void TStudyRolePlay::DoUpdateLV_Role(int UnitIndex, int LessonIndex)
{
    FillRoleSlots(FSlots, StudyLessonAt(FState.PackBook.get(), UnitIndex, LessonIndex));
    if (FView)
        FView->ShowRoleSlots(FSlots);
}

// An index out of range or a free slot is refused and leaves the current role as it was.
bool TStudyRolePlay::SelectRole(int Slot)
{
    if (Slot < 0 || Slot >= RoleSlotCount || FSlots.At(Slot).Picture.isEmpty())
        return false;
    FState.sCurRoleName = FSlots.At(Slot).RoleName;
    if (FView)
        FView->ShowRoleCount(RoleSentenceCountText(RoleSentenceCount(Lesson(), FState.sCurRoleName)));
    return true;
}

bool TStudyRolePlay::RectangleConfirmOnClick()
{
    if (FState.sCurRoleName.isEmpty()) {
        FPorts.ShowMessage(QStringLiteral("您需要选择一个角色，才能开始哦"));
        return false;
    }
    // A turn of the previous dialogue may still be waiting for its sound. The new generation makes
    // it return without touching the new dialogue, and FWake lets it notice at once.
    ++FGeneration;
    FWake = true;
    if (FView)
        FView->SetMicrophoneEnabled(true);
    // The dialogue, every line hidden until its turn.
    int own = 0;
    FLines = RoleDialogue(Lesson(), FState.sCurRoleName, &own);
    FState.PersonSentenceTotalCount = own;
    // FShown must have one entry per line, because it is what decides the next turn.
    FShown = QVector<bool>(FLines.size(), false);
    FPlayingIcons.clear();
    FNotice = false;
    FResultPicture.clear();
    if (FView) {
        FView->BuildDialogue(FLines);
        FView->ShowRoleSelection(false);
        FView->ClearPhoto(true);
        FView->SetSpeakerName(QString());
        FView->ShowResult(QString());
        FView->ShowNotice(false);
    }
    // These flags have to be reset before the first turn: a leftover bFinish would send it
    // straight to the ending, and a leftover bStop would keep scores from being added.
    FState.bStop = false;
    FState.isPlayPause = false;
    FState.bFinish = false;
    FState.PersonTotalScore = 0;
    FRecordedLines = 0;
    FRoleSender = -1;
    // The recordings of an earlier dialogue go.
    QDir role(TAppPath::ProgramPath(QStringLiteral("tmp/study/Role")));
    role.mkpath(QStringLiteral("."));
    for (const QString& file : role.entryList(QDir::Files))
        role.remove(file);
    FState.StudyModule = smStudyRole;
    FState.StudyRoleState = rsAutoPlay;
    Continue();
    return true;
}

// True asks about recording, false about playback. Without a sound engine the answer is false.
bool TStudyRolePlay::SoundFailed(bool Recording) const
{
    ISoundEngine* sound = FPorts.Sound.get();
    return sound && (Recording ? bool(sound->GetRecordFault()) : bool(sound->GetPlayFault()));
}

// The next turn is requested through FActions instead of called, so Turn does not call itself line
// after line.
void TStudyRolePlay::Continue()
{
    FActions.Request(saRolePlayContinue);
}

// Showing a line also marks it as done, which moves the next turn past it.
void TStudyRolePlay::ShowLine(int Index)
{
    if (Index < 0 || Index >= FShown.size())
        return;
    FShown[Index] = true;
    if (FView)
        FView->ShowBubble(Index);
}

void TStudyRolePlay::SetNotice(bool Visible)
{
    FNotice = Visible;
    if (FView)
        FView->ShowNotice(Visible);
}

void TStudyRolePlay::SetRecordingLook(bool On)
{
    FRecordingTag = On ? 1 : 0;
    if (FView)
        FView->ShowRecording(On);
}

// Done is tested before the first wait and after each step, so a sound that has already ended
// costs no time. A length of 2.5 seconds gives a limit of 2500 ms plus the margin; an unknown
// length uses the fixed limit.
void TStudyRolePlay::WaitForPlayback(const QString& File, const std::function<bool()>& Done)
{
    const double seconds = FPorts.Sound ? FPorts.Sound->SoundLength(File) : -1;
    // The end of playback is the engine's event; should it never come (a device that
    // stalls), the dialogue still goes on a little after the sound's length.
    const qint64 bound = seconds > 0 ? qint64(seconds * 1000) + PlayEndMarginSeconds * 1000 : UnknownLengthMs;
    const IStudyClock& clock = FPorts.Waiter->Clock();
    const qint64 start = clock.Elapsed();
    while (!Done()) {
        // The last step is shortened to what is left: with 40 ms remaining it waits 40, not 100.
        // Reaching the limit is logged and treated like a normal end.
        const qint64 left = bound - (clock.Elapsed() - start);
        if (left <= 0) {
            procSaveLog(QStringLiteral("info:StartPlay_New: no end of playback heard for ") + File);
            return;
        }
        // Cleared just before the wait, because a wake left over from an earlier event would end
        // this step at once.
        FWake = false;
        FPorts.Waiter->WaitTime(unsigned(std::min<qint64>(left, WaitStepMs)), &FWake);
    }
}

void TStudyRolePlay::StartPlay_New()
{
    RunStudyAction(FState, QStringLiteral("StartPlay_New"), [this] { Turn(); });
}

void TStudyRolePlay::Turn()
{
    // wsBusy tells the end button that a turn is running and will reach the ending by itself.
    FState.WorkState = wsBusy;
    const int i = GetLastIndexOfFinishedSentence();
    if (i >= FLines.size() || FState.bFinish) {
        Ending();
        return;
    }
    // A copy, since FLines can be rebuilt by a new dialogue while this turn waits.
    const TRoleLine line = FLines[i];
    FState.CurSentenceOrder_Play = i;
    // The learner's line stays hidden until it has been recorded, so the next turn finds the same
    // line again if nothing was taken. PlayRecordMethod reads the line to record from
    // CurSentenceOrder_Play, set just above.
    if (line.Own) {
        // The learner's turn: the microphone takes it from here.
        SetNotice(true);
        if (FView)
            FView->SetSpeakerName(QString());
        FState.WorkState = wsIdle;
        return;
    }
    ShowLine(i);
    SetNotice(false);
    if (FPorts.Sound)
        FPorts.Sound->StopSound();
    if (!line.Source || !line.Source->SaveToFile()) {
        // The dialogue halts here; "结束对话" and "重置角色" still work.
        procSaveLog(QStringLiteral("error:StartPlay_New: no model audio for line ") + QString::number(i));
        FState.WorkState = wsIdle;
        return;
    }
    const int generation = FGeneration;
    // Cleared after the old sound is stopped and before the new one starts. Clearing it later
    // could lose the end of a very short sound and leave the wait to run to its limit.
    FState.isPlayFinish = false;
    if (FView) {
        FView->PlayTalk(RoleTalkAnimation(line.UsedGif));
        FView->SetSpeakerName(line.RoleName);
        FView->BubbleVoice(i, true);
    }
    const QString file = TempModelAudio();
    if (FPorts.Sound)
        FPorts.Sound->PlaySound(file, 0, 0);
    // After a playback fault no end would be reported, so the wait is skipped and the fault
    // handled below.
    if (!SoundFailed(false))
        WaitForPlayback(file, [this, generation] {
            return FState.isPlayFinish || FState.StudyRoleState == rsManualPlay ||
                   FState.StudyRoleState == rsReSelectRole || FState.bFinish || FState.bStop ||
                   StudyLeaving(FState) || generation != FGeneration;
        });
    if (generation != FGeneration)
        return; // a new dialogue has begun meanwhile: nothing of this one is touched
    if (FView) {
        FView->BubbleVoice(i, false);
        FView->PlayTalk(QString());
    }
    if (SoundFailed(false)) {
        // The line was not heard: the dialogue halts on it (the engine has said why). Its
        // voice icon plays it again and goes on; "结束对话" and "重置角色" still work.
        FState.WorkState = wsIdle;
        return;
    }
    // A manual replay or a role change takes over from here, so no further turn is requested. With
    // bFinish set, the requested turn goes to Ending, which is how the end button works while a
    // line is playing.
    if (FState.StudyRoleState != rsManualPlay && FState.StudyRoleState != rsReSelectRole && !StudyLeaving(FState))
        Continue();
}

void TStudyRolePlay::Ending()
{
    // Leaving the page or choosing another role ends the dialogue without a result.
    if (FState.bStop || StudyLeaving(FState))
        return;
    FState.bFinish = true;
    SetNotice(false);
    if (FRecordedLines == 0) {
        // Not one line of the learner's was recorded: there is nothing to rate.
        if (FView) {
            FView->SetMicrophoneEnabled(false);
            FView->ClearPhoto(false);
            FView->SetSpeakerName(QString());
            FView->ShowResult(QString());
        }
        FPorts.ShowMessage(QStringLiteral("这次对话您还没有录音，没有成绩。"));
        return;
    }
    // The divisor counts all the learner's lines, recorded or not: scores of 80 and 90 in a role
    // with four lines give 170 / 4 = 42.5 and so the lowest picture.
    const int count = FState.PersonSentenceTotalCount;
    // The role always has a line (its tile came from one); a lesson changed under the page
    // must still not divide by nothing.
    const double average = count > 0 ? FState.PersonTotalScore / count : 0;
    // From here on PersonTotalScore holds the average and no longer the sum, so this step must run
    // once per dialogue.
    FState.PersonTotalScore = average;
    FResultPicture = RolePlayResultPicture(average);
    if (FView) {
        FView->SetMicrophoneEnabled(false);
        FView->ClearPhoto(false);
        FView->SetSpeakerName(QString());
        FView->ShowResult(FResultPicture);
    }
    if (FPorts.Sound)
        FPorts.Sound->PlaySound(average, 0, false);
}

void TStudyRolePlay::RectangleEndPlayMouseUp()
{
    // A second press, or one after the natural end, does nothing.
    if (FState.bFinish)
        return;
    if (FView) {
        FView->ShowResult(QString());
        FView->PlayTalk(QString());
    }
    if (FPorts.Sound) {
        FPorts.Sound->StopRecord();
        FPorts.Sound->StopSound();
    }
    // Set before the direct call below, since Turn reads it to go to Ending. A turn that is
    // waiting wakes, sees it and requests that ending itself, so calling it here as well would end
    // the dialogue twice.
    FState.bFinish = true;
    FWake = true;
    if (FState.WorkState == wsIdle)
        StartPlay_New(); // no turn runs: straight to the ending
    SetNotice(false);
}

void TStudyRolePlay::RectangleReselectRoleMouseUp()
{
    // Advanced before recording and playback are stopped, so whatever was waiting on them finds
    // its generation outdated and leaves quietly.
    ++FGeneration;
    FWake = true;
    if (FView) {
        FView->ShowResult(QString());
        FView->ClearPhoto(true);
        FView->SetSpeakerName(QString());
        FView->PlayTalk(QString());
    }
    if (FPorts.Sound) {
        FPorts.Sound->StopRecord();
        FPorts.Sound->StopSound();
    }
    SetRecordingLook(false);
    SetNotice(false);
    // The cloud grading call was given the address of this flag, so setting it is visible to a
    // grading still under way.
    FState.bStop = true;
    FState.StudyModule = smRoleSelect;
    FState.StudyRoleState = rsReSelectRole;
    if (FView)
        FView->ShowRoleSelection(true);
}

// ---- the learner's line ---------------------------------------------------------------------

void TStudyRolePlay::PlayStartRecordOnClick()
{
    FState.bStop = false;
    // The order of the tests matters. While a recording runs the notice is hidden, so the
    // recording state is tested too; otherwise the second press, which ends the recording, would
    // be turned away as out of turn.
    if (FState.bFinish)
        FPorts.ShowMessage(QStringLiteral("对话已结束，请重选角色"));
    else if (FState.WorkState != wsRecording && !FNotice)
        FPorts.ShowMessage(QStringLiteral("还没到您哦"));
    else
        FActions.Request(saPlayRecord);
}

void TStudyRolePlay::PlayRecordMethod()
{
    // This method is entered twice for one line: the first call stays in the grade engine below
    // while the second press comes through here, stops the recording and returns. The first call
    // then goes on with the score.
    if (!(FRecordingTag == 0 && FState.WorkState == wsIdle)) {
        // The second press: the recording waiting in the engine ends and is scored there.
        SetRecordingLook(false);
        if (FPorts.Sound)
            FPorts.Sound->StopRecord();
        return;
    }
    const int i = FState.CurSentenceOrder_Play;
    if (i < 0 || i >= FLines.size())
        return;
    // The line and the generation are kept locally because "重置角色" and a new dialogue can intervene
    // while the engine works.
    const TRoleLine line = FLines[i];
    const int generation = FGeneration;
    SetRecordingLook(true);
    // Set before the engine is started, so that presses on the voice icons are ignored from here
    // on.
    FState.WorkState = wsRecording;
    SetNotice(false);
    const QString file = RoleRecordFile(i);
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (FPorts.Sound)
        FPorts.Sound->StartRecord(file);
    if (SoundFailed(true)) {
        // Nothing records (the engine has said why): still the learner's turn, the
        // microphone ready for another try.
        SetRecordingLook(false);
        FState.WorkState = wsIdle;
        SetNotice(true);
        return;
    }
    if (FView) {
        FView->ShowLearnerPhoto();
        FView->SetSpeakerName(line.RoleName);
    }
    FPorts.Waiter->DelayTime(100);

    const QString text = SentenceEngineText(line.Text);
    QString result;
    if (!FPorts.Grade) {
        procSaveLog(QStringLiteral("error:PlayRecordMethod: no grade engine"));
    } else {
        // The two engine calls take their arguments in different order: Excute_Second wants the
        // text before the file, Excute the file before the text. Where both are strings, a swap
        // would go unnoticed by the compiler.
        if (EngineType == 2) {
            // The cloud evaluator's waiting window.
            FPorts.Grade->SetTempParameter(
                QJsonObject{{QStringLiteral("Title"), QStringLiteral(" ")}, {QStringLiteral("Description"), QStringLiteral("获取数据…")}});
            FPorts.Grade->Excute_Second(stSent, text, file, RoleMinTime, &FState.bStop);
        } else {
            FPorts.Grade->Excute(stSent, file, text, RoleMinTime);
        }
        result = FPorts.Grade->GetScore();
    }
    SetRecordingLook(false);
    if (FPorts.Sound)
        FPorts.Sound->StopRecord();
    // Tested before the line is shown or scored, because index and score belong to a dialogue that
    // is no longer on screen.
    if (generation != FGeneration)
        return; // "重置角色" came during the recording
    if (SoundFailed(true)) {
        // The device stopped in the middle: no line, no score; the turn stays the learner's.
        FState.WorkState = wsIdle;
        if (!FState.bStop && !StudyLeaving(FState))
            SetNotice(true);
        return;
    }
    ShowLine(i);
    // A stopped recording adds neither score nor count. FRecordedLines is kept apart from the sum
    // so that Ending can tell a total of 0 points from no recording at all.
    if (!FState.bStop) {
        FState.PersonTotalScore += DecodeScoreSentence(result);
        ++FRecordedLines;
    }
    FState.WorkState = wsIdle;
    if (FState.bStop || StudyLeaving(FState))
        return;
    // With five lines, index 3 moves on to 4, while index 4 is the last and sets bFinish, so the
    // turn requested below goes to the ending.
    if (FState.CurSentenceOrder_Play < FLines.size() - 1)
        ++FState.CurSentenceOrder_Play;
    else
        FState.bFinish = true;
    Continue();
}

// ---- playing a line again -------------------------------------------------------------------

void TStudyRolePlay::PlayTrumpetOnMouseDown(int)
{
    // Stopping the recorder here would cut off the learner's line, so the icons do nothing during
    // a recording.
    if (FState.WorkState == wsRecording)
        return;
    FState.isPlayPause = true;
    FState.isBreak_Play = true;
    if (FPorts.Sound) {
        FPorts.Sound->StopSound();
        FPorts.Sound->StopRecord();
    }
    for (int i = 0; i < FLines.size(); ++i)
        if (FView)
            FView->BubbleVoice(i, false);
    FPlayingIcons.clear();
}

void TStudyRolePlay::PlayTrumpetOnClick(int Index)
{
    if (FState.WorkState == wsRecording)
        return;
    FRoleSender = Index;
    // Together with FWake this ends the wait of a running turn, which then requests no next turn
    // and leaves the sound to RolePlayMethod.
    FState.StudyRoleState = rsManualPlay;
    FWake = true;
    FActions.Request(saRolePlay);
}

void TStudyRolePlay::RolePlayMethod()
{
    if (FPorts.Sound) {
        FPorts.Sound->StopSound();
        FPorts.Sound->StopRecord();
    }
    SetNotice(false);
    const int i = FRoleSender;
    if (i < 0 || i >= FLines.size())
        return;
    FState.CurSentenceOrder_Play = i;
    if (FPlayingIcons.contains(i)) {
        // Pressed while its line sounds: that line stops.
        FPlayingIcons.removeAll(i);
        if (FView)
            FView->BubbleVoice(i, false);
        return;
    }
    const TRoleLine line = FLines[i];
    if (!FState.bFinish && FView)
        FView->SetSpeakerName(line.RoleName);
    if (!line.Source || !line.Source->SaveToFile())
        return; // no audio in the package: nothing plays and the dialogue does not go on
    // Remembered before playback, so the end of the wait can tell whether the dialogue was
    // replaced meanwhile.
    const int generation = FGeneration;
    FPlayingIcons.append(i);
    if (FView)
        FView->BubbleVoice(i, true);
    // Cleared before either playback below starts, for the same reason as in Turn: an end reported
    // early must not be lost.
    FState.isPlayFinish = false;
    FState.WorkState = wsBusy;
    // Stays empty when nothing is played, which later skips both the fault test and the wait. An
    // old fault of the engine is thus not blamed on a line without a recording.
    QString file;
    if (line.Own) {
        if (FView)
            FView->ShowLearnerPhoto();
        const QString recording = RoleRecordFile(i);
        // A line never recorded plays nothing.
        if (QFileInfo::exists(recording) && FPorts.Sound) {
            file = recording;
            FPorts.Sound->PlaySound(file, 1, 0);
        }
        if (FView)
            FView->ClearPhoto(true);
    } else {
        if (FView)
            FView->PlayTalk(RoleTalkAnimation(line.UsedGif));
        file = TempModelAudio();
        if (FPorts.Sound)
            FPorts.Sound->PlaySound(file, 1, 0);
        if (FView)
            FView->PlayTalk(QString());
    }
    FPlayingIcons.removeAll(i);
    if (FView)
        FView->BubbleVoice(i, false);
    // Nothing started, nothing to wait for; a device that failed was told of by the engine
    // and the dialogue does not go on from an unheard line.
    const bool failed = !file.isEmpty() && SoundFailed(false);
    if (!file.isEmpty() && !failed)
        WaitForPlayback(file, [this, generation] {
            return FState.isPlayFinish || FState.bStop || FState.bFinish || StudyLeaving(FState) ||
                   generation != FGeneration;
        });
    FState.WorkState = wsIdle;
    if (generation != FGeneration)
        return;
    if (FView)
        FView->SetSpeakerName(QString());
    if (failed || FState.bFinish || FState.bStop || StudyLeaving(FState))
        return;
    // The run goes on when the replayed line is the latest shown (or every line shows).
    const int last = GetLastIndexOfFinishedSentence();
    if (last - 1 == i || last > FLines.size())
        Continue();
}

// Called through the engine's stop callback. It just sets flags; the waiting code tests
// isPlayFinish once FWake has cut its current step short.
void TStudyRolePlay::SoundPlayFinished()
{
    FState.isPlayPause = false;
    FState.isPlayFinish = true;
    FWake = true;
}
