#pragma once
// The action timers of the mode pages. No button of the sentence, whole-text, repeat or
// role-play page runs its action itself: it asks for it (Request) and one of twelve 10 ms
// timers starts the action once the frame is free for it. While the frame is busy the
// timer asks the running action to stop (bStop, and the sound engine's StopSound or
// StopRecord) and keeps polling, so a press during playback or recording ends what runs
// and then starts what was asked; leaving the page (a close, a return, a mode switch)
// drops a pending request.
//
// The timers come in four kinds, by what they wait for:
//   play      starts when WorkState is wsIdle; while busy it stops sound and recording;
//   record    starts whenever nothing plays (a press while recording re-enters the
//             record method, which then ends the recording); while playing it stops sound;
//   turn      the learner's turn in role play: starts when nothing plays and the turn
//             notice shows, ends a running recording, else stops sound and waits;
//   continue  goes on with the role-play dialogue at once.
// What a tick does is one pure decision over the work state and the leaving flags
// (DecideStudyAction), tested as a table; the class only carries it out.
//
// Every action runs through the core's run guard (RunStudyAction), so an action that
// throws never leaves the frame busy. Main thread only.

#include "StudyPorts.h"
#include "StudyState.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QTimer;

enum TStudyActionKind { akPlay, akRecord, akTurnRecording, akContinue };

// The twelve timers, in the order of the frame's layout.
enum TStudyAction {
    saSentencePlay,
    saSentenceRecord,
    saSentenceReplay,
    saPartPlay,
    saPartRecord,
    saPartReplay,
    saRepeatPlay,
    saRepeatRecord,
    saRepeatReplay,
    saRolePlay,
    saPlayRecord,
    saRolePlayContinue,
    saActionCount
};

// What one tick does.
struct TStudyActionStep
{
    bool Run = false;        // switch the timer off and start the action
    bool Drop = false;       // switch the timer off without starting anything
    bool ClearStop = false;  // bStop := false before the action starts
    bool SetStop = false;    // bStop := true (the running action ends at its next test)
    bool StopSound = false;
    bool StopRecord = false;

    bool operator==(const TStudyActionStep& O) const
    {
        return Run == O.Run && Drop == O.Drop && ClearStop == O.ClearStop && SetStop == O.SetStop &&
               StopSound == O.StopSound && StopRecord == O.StopRecord;
    }
};

// Any of bCloseForm, isStudyModeReturn, isStudyModeChange: the page is being left.
bool StudyLeaving(const TStudyState& State);
TStudyActionKind StudyActionKind(TStudyAction Action);
// "Timer_SentencePlay", ...
QString StudyActionTimerName(TStudyAction Action);
// One tick of a timer of that kind. TurnNotice: the role-play page shows "Hi , 到你了哦".
TStudyActionStep DecideStudyAction(TStudyActionKind Kind, TWorkState WorkState, bool Stop, bool Leaving,
                                   bool TurnNotice);

class TStudyActions : public QObject
{
public:
    TStudyActions(TStudyState& State, TStudyPorts& Ports, QObject* Parent = nullptr);

    // The method a timer starts (a mode page sets the rows it has; a timer without one
    // drops its requests with a log line).
    void SetMethod(TStudyAction Action, std::function<void()> Method);
    // Whether the role-play page shows the learner's turn notice.
    void SetTurnNotice(std::function<bool()> Visible) { FTurnNotice = std::move(Visible); }

    // A button asks for its action: the timer is switched on.
    void Request(TStudyAction Action);
    bool Pending(TStudyAction Action) const;
    QTimer* Timer(TStudyAction Action) const { return FTimers[Action]; }
    // One tick of the timer (its timeout; public for the tests).
    void Tick(TStudyAction Action);

private:
    TStudyState& FState;
    TStudyPorts& FPorts;
    std::array<QTimer*, saActionCount> FTimers{};
    std::array<std::function<void()>, saActionCount> FMethods;
    std::function<bool()> FTurnNotice;
};
