#pragma once
// Role play ("智能对话") without widgets: the role tiles of a lesson, the dialogue built
// from its sentences, the reading of a line's score, the result picture, and the turn
// engine that runs the dialogue.
//
// The dialogue is one line per sentence of the lesson, in lesson order. The learner takes
// one role; a turn (StartPlay_New) takes the first line not shown yet: another role's line
// is shown and its model audio played (without blocking) while its character talks, and
// the turn waits for the end of playback; at the learner's own line the turn notice shows
// and the turn ends, and the microphone (PlayRecordMethod, a toggle) records the line into
// tmp/study/Role/<line>.wav, scores it as a sentence (at most 60 s), shows the line and
// adds its "overall" to the total. After the last line the average over the learner's
// lines (a line not recorded counts 0) is shown as a picture with its score sound. Role
// play sends nothing to the server and writes no result file.
//
// The buttons only ask for their actions (StudyActions.h: Timer_RolePlay for a replay,
// Timer_PlayRecord for the microphone, Timer_RolePlayContinue for the next turn); every
// action runs through the core's run guard, so a turn that throws is logged as
// "error:StartPlay_New" and leaves the frame idle. A wait for the end of playback ends on
// the sound engine's end-of-playback handler (SoundPlayFinished), on "结束对话", on
// "重置角色", on a replay asked for, on leaving the page, and at the latest some seconds
// after the sound's length; a replay that started nothing (a line never recorded, audio
// missing from the package) does not wait at all.
//
// The page shows what the engine decides through IStudyRoleView. Main thread only.

#include "EduPackage.h"
#include "StudyPorts.h"
#include "StudyState.h"

#include <QList>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <memory>

class TStudyActions;

// ---- role tiles ---------------------------------------------------------------------

inline constexpr int RoleSlotCount = 8;

struct TRoleSlot
{
    QString Picture;  // skin entry; empty: the slot is free
    QString Tag;      // the picture's file name up to its first "."
    QString RoleName; // also the slot's hint
};

class TRoleSlots
{
public:
    // Every slot free.
    void Clear();
    // Puts the role on the first free slot; its index, or -1 when all eight are taken.
    int Load(const QString& Picture, const QString& RoleName);
    // A slot's name equals RoleName without regard to letter case.
    bool FindRole(const QString& RoleName) const;
    const TRoleSlot& At(int Index) const { return FSlots[Index]; }
    int Filled() const;

private:
    std::array<TRoleSlot, RoleSlotCount> FSlots;
};

// The file name of a picture without its folder and without everything from its first
// "." on ("0001.png" in any folder gives "0001"); a name without "." gives an empty tag.
QString RoleSlotTag(const QString& Picture);
// The character's talking animation for a sentence's "usedGif": "robot" for the cartoon,
// else the character's name + "talk".
QString RoleTalkAnimation(const QString& UsedGif);
// The tile picture of a role: the first frame of its talking animation.
QString RoleTilePicture(const QString& UsedGif);
// A bubble's small photo of another role: "ani\<character>talk\0001.png".
QString RoleBubblePhoto(const QString& UsedGif);
// The roles of a lesson on the tiles, by first appearance: sentences without "usedGif"
// and roles already on a tile (any letter case) add none; beyond eight none is shown.
void FillRoleSlots(TRoleSlots& Slots, const TeduPack_Lesson* Lesson);
// The lesson's sentences of that role (exact comparison).
int RoleSentenceCount(const TeduPack_Lesson* Lesson, const QString& RoleName);
// "该角色共 n 句话".
QString RoleSentenceCountText(int Count);

// ---- the dialogue -------------------------------------------------------------------

struct TRoleLine
{
    int Part = 0;     // index of the part in the lesson
    int Sentence = 0; // index of the sentence in its part
    int Index = 0;    // place in the dialogue
    bool Own = false; // the learner's role
    QString RoleName;
    QString Text;
    QString UsedGif;
    const TeduPack_Sentence* Source = nullptr; // owned by the open book
};

// The dialogue of a lesson for the learner's role; *OwnCount (when given) gets the number
// of the learner's lines.
QList<TRoleLine> RoleDialogue(const TeduPack_Lesson* Lesson, const QString& RoleName, int* OwnCount = nullptr);
// The place of the line of (Part, Sentence) in the dialogue; 0 when there is none.
int GetPlaySentenceOrder(const QList<TRoleLine>& Lines, int Part, int Sentence);
// The "overall" of a sentence result ("result" an object or a JSON text); 0 when absent.
double DecodeScoreSentence(const QString& Result);
// The result picture of an average: from 85 "RobotExcellent", from 60 "RoBotGood", else
// "RobotYouCanDoBetter" (skin entries under png\study\play\).
QString RolePlayResultPicture(double Average);

// ---- the page as the engine drives it -------------------------------------------------

class IStudyRoleView
{
public:
    virtual ~IStudyRoleView() = default;
    // The role tiles (after a lesson is opened or the tiles are refilled).
    virtual void ShowRoleSlots(const TRoleSlots& Slots) = 0;
    // The role selection panel over the dialogue (true), or the dialogue (false).
    virtual void ShowRoleSelection(bool Visible) = 0;
    // A tile pressed: its sentence count text.
    virtual void ShowRoleCount(const QString& Text) = 0;
    // The dialogue's bubbles, all hidden, and the lesson picture.
    virtual void BuildDialogue(const QList<TRoleLine>& Lines) = 0;
    // Bubble Index shown, and scrolled to the top of the dialogue.
    virtual void ShowBubble(int Index) = 0;
    virtual void ShowNotice(bool Visible) = 0;
    // The role name under the photo (empty: none).
    virtual void SetSpeakerName(const QString& Name) = 0;
    // The speaker's photo: a talking animation ("robot", "girltalk" ...), the learner's own
    // photo, or nothing.
    virtual void PlayTalk(const QString& Animation) = 0;
    virtual void ShowLearnerPhoto() = 0;
    virtual void ClearPhoto(bool Visible) = 0;
    // A bubble's voice icon: its animation while its line sounds, its still picture after.
    virtual void BubbleVoice(int Index, bool Playing) = 0;
    // The microphone: recording (the stop caption and its animation) or at rest.
    virtual void ShowRecording(bool On) = 0;
    virtual void SetMicrophoneEnabled(bool Enabled) = 0;
    // The result picture (an entry), or none (empty) hidden.
    virtual void ShowResult(const QString& Picture) = 0;
};

// ---- the turn engine ----------------------------------------------------------------

class TStudyRolePlay
{
public:
    // Sets the three role-play actions and the sound engine's end-of-playback handler;
    // the destructor clears them again.
    TStudyRolePlay(TStudyState& State, TStudyPorts& Ports, TStudyActions& Actions);
    ~TStudyRolePlay();
    TStudyRolePlay(const TStudyRolePlay&) = delete;
    TStudyRolePlay& operator=(const TStudyRolePlay&) = delete;

    void SetView(IStudyRoleView* View) { FView = View; }

    // ---- role selection ----
    // The tiles of the lesson at (Unit, Lesson) of the open book (DoUpdateLV_Role).
    void DoUpdateLV_Role(int UnitIndex, int LessonIndex);
    // A tile pressed: a tile with a role makes it the learner's. False for a free tile.
    bool SelectRole(int Slot);
    // "开 始": the dialogue from its first line; false (and a message) without a role.
    bool RectangleConfirmOnClick();
    // "结束对话" and "重置角色".
    void RectangleEndPlayMouseUp();
    void RectangleReselectRoleMouseUp();

    // ---- the turns ----
    // One turn (Timer_RolePlayContinue's action).
    void StartPlay_New();
    // The microphone pressed, and its action (start or end of the learner's recording).
    void PlayStartRecordOnClick();
    void PlayRecordMethod();
    // A bubble's voice icon pressed and released: the line is played again.
    void PlayTrumpetOnMouseDown(int Index);
    void PlayTrumpetOnClick(int Index);
    void RolePlayMethod();
    // The sound engine's end of a playback.
    void SoundPlayFinished();

    // ---- what the page shows ----
    const TRoleSlots& Slots() const { return FSlots; }
    const QList<TRoleLine>& Lines() const { return FLines; }
    bool Shown(int Index) const { return Index >= 0 && Index < FShown.size() && FShown[Index]; }
    bool NoticeVisible() const { return FNotice; }
    bool Recording() const { return FRecordingTag != 0; }
    // The first hidden line, or the largest int when every line shows.
    int GetLastIndexOfFinishedSentence() const;
    // The result picture shown at the end (empty before).
    QString ResultPicture() const { return FResultPicture; }
    // The learner's recording of a line.
    QString RoleRecordFile(int Index) const;
    // How many seconds a wait for the end of playback lasts beyond the sound's length.
    static constexpr int PlayEndMarginSeconds = 10;

private:
    void Turn();
    void Ending();
    void Continue();
    void ShowLine(int Index);
    void SetNotice(bool Visible);
    void SetRecordingLook(bool On);
    // Waits with the event loop running until Done, or at the latest the sound's length
    // and PlayEndMarginSeconds more.
    void WaitForPlayback(const QString& File, const std::function<bool()>& Done);
    const TeduPack_Lesson* Lesson() const;
    // After a playback, or a recording's start or end: the sound device failed (the
    // engine has said what failed and what to try).
    bool SoundFailed(bool Recording) const;

    TStudyState& FState;
    TStudyPorts& FPorts;
    TStudyActions& FActions;
    IStudyRoleView* FView = nullptr;
    TRoleSlots FSlots;
    QList<TRoleLine> FLines;
    QVector<bool> FShown;
    bool FNotice = false;
    int FRecordingTag = 0; // Rectangle_Start's tag: 1 while the learner records
    int FRoleSender = -1;  // the line whose voice icon was pressed
    QVector<int> FPlayingIcons; // lines whose voice icon plays
    QString FResultPicture;
    // The learner's lines recorded and scored in this dialogue.
    int FRecordedLines = 0;
    bool FWake = false; // ends a wait early: set by every event that ends one
    // A new start or "重置角色": a turn or replay of the dialogue before ends and does
    // not go on.
    int FGeneration = 0;
    // The end-of-playback handler handed to the sound engine holds this weakly.
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};
