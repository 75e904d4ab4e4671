#pragma once
// The sound engine reports the end of a playback from the sound library's own thread
// (SetSndStopProc); a screen may act on it only on the main thread. The notice made
// here hops there: called on any thread, it queues Action on Guard (the screen) in the
// main thread's event loop, once per call. Calls still waiting when Guard goes are
// dropped with it, so none is left in the application's queue for after the module's
// library is unloaded (the call's code is the library's).
//
//   Engine->SetSndStopProc(HopToMainThread(this, [this] { TopVoicePlayStop(); }));
//   ... and in the screen's destructor: Engine->SetSndStopProc({});
//
// Action always runs later, never inside the call, on whichever thread the call comes.

#include "FundoraGlobal.h"

class QObject;

FUNDORA_EXPORT TNotifyEvent HopToMainThread(QObject* Guard, std::function<void()> Action);
