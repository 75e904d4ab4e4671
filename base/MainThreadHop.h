#pragma once
// The sound engine reports the end of a playback from the sound library's own thread
// (SetSndStopProc); a screen may act on it only on the main thread. The notice made
// here hops there: called on any thread, it queues Action to the main thread's event
// loop, where it runs only while Guard (the screen) still exists; a notice that comes
// after the screen is gone is dropped.
//
//   Engine->SetSndStopProc(HopToMainThread(this, [this] { TopVoicePlayStop(); }));
//   ... and in the screen's destructor: Engine->SetSndStopProc({});
//
// Action always runs later, never inside the call, on whichever thread the call comes.

#include "FundoraGlobal.h"

FUNDORA_EXPORT TNotifyEvent HopToMainThread(QObject* Guard, std::function<void()> Action);
