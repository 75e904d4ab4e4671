#pragma once
// The one way a study run starts. A run (a recording, a playback, a submission, a wait
// for the server or a transfer) works with WorkState away from wsIdle, and the host's
// close and switch requests are answered only once it is back at wsIdle: a run that
// threw and left it busy would keep the module from ever being left. So every run goes
// through RunStudyWork, which sets the run's state, runs it, and whatever happens inside
// sets wsIdle again; a failure is logged as "error:<Name>: <reason>" and goes no further.

#include "StudyState.h"

#include <functional>

// Runs Work with WorkState := During (the run may change it as it goes). False when Work
// threw.
bool RunStudyWork(TStudyState& State, const QString& Name, TWorkState During, const std::function<void()>& Work);

// Runs one action of a mode page (a play, a recording, a replay) started by an action
// timer. The action sets WorkState itself as it goes (a recording's second press re-enters
// the method while the first one still waits in the engine, and must not touch it). Only
// when the outermost action is over is the frame idle for certain: then WorkState :=
// wsIdle, also when the action threw (logged as "error:<Name>: <reason>"). False when the
// action threw.
bool RunStudyAction(TStudyState& State, const QString& Name, const std::function<void()>& Action);
