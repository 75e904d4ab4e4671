/*
 * Starts page actions from polling timers instead of from the button press itself. A request
 * switches a timer on; its ticks turn the shared work state and leaving flags into a step record,
 * then carry that record out in a fixed order. The timer stays on while the step neither runs nor
 * drops, so a press made during playback is retried until the frame allows it. A method has to be
 * set for an action before its tick can start anything.
 */
#include "StudyActions.h"

#include "StudyRun.h"
#include "tools.h"

#include <QTimer>

namespace {

constexpr int TickMs = 10;

// Indexed by TStudyAction, so the entries must keep the order of that enum; a swapped pair would
// mislabel timers and log lines without a compile error.
const char* const TimerNames[saActionCount] = {
    "Timer_SentencePlay", "Timer_SentenceRecord", "Timer_SentenceReplay", "Timer_PartPlay",
    "Timer_PartRecord",   "Timer_PartReplay",     "Timer_RepeatPlay",     "Timer_RepeatRecord",
    "Timer_RepeatReplay", "Timer_RolePlay",       "Timer_PlayRecord",     "Timer_RolePlayContinue",
};

} // namespace

bool StudyLeaving(const TStudyState& State)
{
    return State.bCloseForm || State.isStudyModeReturn || State.isStudyModeChange;
}

TStudyActionKind StudyActionKind(TStudyAction Action)
{
    switch (Action) {
    case saSentenceRecord:
    case saPartRecord:
    case saRepeatRecord:
        return akRecord;
    case saPlayRecord:
        return akTurnRecording;
    case saRolePlayContinue:
        return akContinue;
    default:
        return akPlay;
    }
}

QString StudyActionTimerName(TStudyAction Action)
{
    return Action >= 0 && Action < saActionCount ? QLatin1String(TimerNames[Action]) : QString();
}

TStudyActionStep DecideStudyAction(TStudyActionKind Kind, TWorkState WorkState, bool Stop, bool Leaving,
                                   bool TurnNotice)
{
    TStudyActionStep step;
    switch (Kind) {
    case akPlay:
        // A press during playback takes two kinds of tick: with wsPlaying it sets the stop flag
        // and stays pending, and once WorkState is wsIdle it runs and clears that flag.
        if (WorkState == wsIdle && !Leaving) {
            step.Run = step.ClearStop = true;
        } else if (Leaving) {
            step.Drop = true;
        } else {
            step.SetStop = step.StopSound = step.StopRecord = true;
        }
        break;
    case akRecord:
        if (WorkState != wsPlaying && !Leaving) {
            step.Run = step.ClearStop = true;
        } else if (Leaving) {
            step.Drop = true;
        } else {
            step.SetStop = step.StopSound = true;
        }
        break;
    case akTurnRecording:
        // Unlike the other kinds, a set stop flag cancels this request rather than being cleared
        // by it.
        if (WorkState != wsPlaying && !Stop && !Leaving && TurnNotice) {
            step.Run = true;
        } else if (Stop || Leaving) {
            step.Drop = true;
        } else if (WorkState == wsRecording) {
            step.Run = true; // the second press ends the learner's recording
        } else {
            step.StopSound = true;
        }
        break;
    case akContinue:
        step.Run = true;
        break;
    }
    return step;
}

TStudyActions::TStudyActions(TStudyState& State, TStudyPorts& Ports, QObject* Parent)
    : QObject(Parent), FState(State), FPorts(Ports)
{
    for (int i = 0; i < saActionCount; ++i) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QLatin1String(TimerNames[i]));
        timer->setInterval(TickMs);
        const auto action = static_cast<TStudyAction>(i);
        connect(timer, &QTimer::timeout, this, [this, action] { Tick(action); });
        FTimers[i] = timer;
    }
}

void TStudyActions::SetMethod(TStudyAction Action, std::function<void()> Method)
{
    FMethods[Action] = std::move(Method);
}

void TStudyActions::Request(TStudyAction Action)
{
    FTimers[Action]->start();
}

bool TStudyActions::Pending(TStudyAction Action) const
{
    return FTimers[Action]->isActive();
}

void TStudyActions::Tick(TStudyAction Action)
{
    const bool notice = FTurnNotice && FTurnNotice();
    const TStudyActionStep step =
        DecideStudyAction(StudyActionKind(Action), FState.WorkState, FState.bStop, StudyLeaving(FState), notice);
    // The timer goes off before the method is called, so a method that spins an event loop is not
    // started again by its own timer, and a Request made inside it stays in force.
    if (step.Run || step.Drop)
        FTimers[Action]->stop();
    if (step.SetStop)
        FState.bStop = true;
    if (FPorts.Sound) {
        if (step.StopSound)
            FPorts.Sound->StopSound();
        if (step.StopRecord)
            FPorts.Sound->StopRecord();
    }
    if (!step.Run)
        return;
    if (step.ClearStop)
        FState.bStop = false;
    if (Action == saRolePlayContinue)
        FState.StudyRoleState = rsAutoPlay;
    // The copy keeps the callable alive even if SetMethod replaces the entry while it runs.
    const std::function<void()> method = FMethods[Action];
    if (!method) {
        procSaveLog(QStringLiteral("info:") + StudyActionTimerName(Action) + QStringLiteral(": no page to act on"));
        return;
    }
    RunStudyAction(FState, StudyActionTimerName(Action), method);
}
