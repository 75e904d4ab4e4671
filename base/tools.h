#pragma once
// The day log and the waits that keep the user interface alive.

#include "FundoraGlobal.h"

// Appends one line to Log/<yyyy-mm-dd>.txt beside the program: the time stamp
// "yyyy-mm-dd hh:mm:ss:zzz", two blanks, the text, CR LF. Safe from any thread (lines
// never interleave); never throws; a failure to write is swallowed. Lines about
// failures begin "error:", notes "info:".
FUNDORA_EXPORT void procSaveLog(const QString& text) noexcept;

// The following run the main thread's event loop while they wait, so timers, input
// and queued calls are processed (and may re-enter the caller). Main thread only.
// They sleep in the event loop between events; they never spin.

// Returns after ms milliseconds.
FUNDORA_EXPORT void DelayTime(unsigned ms);
// Returns after ms milliseconds, or as soon as *stop is true (at once when it already is).
FUNDORA_EXPORT void WaitTime(unsigned ms, const bool* stop);
// The same with three flags: returns when any of them is true.
FUNDORA_EXPORT void WaitTime(unsigned ms, const bool* stop1, const bool* stop2, const bool* stop3);
