#pragma once
// Scorlink: one speech-scoring engine for the whole process behind seven plain C
// functions, so the grade engine can load it at run time without knowing the speech
// library's callback model.
//
// Texts are UTF-8 and NUL-terminated. Texts handed out (status, result) belong to the
// bridge and stay valid until the next call into it.
//
// One caller, one session at a time. Every call checks the engine: without one
// (before InitEngine, after a refused create, after ReleaseEngine) nothing reaches the
// speech library, and the calls answer -1, "NO" or a null result.
//
// Results: only the final message of the session started last is kept (interim
// messages and a late message of an earlier session are dropped). StopEngine and
// RunEngine wait at most SCORLINK_WAIT_MS for it.

#ifdef __cplusplus
extern "C" {
#endif

#define SCORLINK_EXPORT __attribute__((visibility("default")))
#define SCORLINK_WAIT_MS 5000

// Creates the engine from its configuration JSON (an earlier engine is deleted first).
// 1 when an engine was created, else 0.
SCORLINK_EXPORT int InitEngine(const char* config);
// Starts a session. *status := "OK" when the library took the request, else "NO".
// Returns the library's start result (0 = started; -1 without an engine).
SCORLINK_EXPORT int StartEngine(const char* request, const char** status);
// Feeds audio bytes of the running session. The library's result; -1 without a session.
SCORLINK_EXPORT int FeedEngine(const void* data, int size);
// Ends the audio and waits for the session's final message: *result := it, or null.
// After a refused start the library's error message (if it sent one) comes back at once.
SCORLINK_EXPORT void StopEngine(const char** result);
// A whole session in one call: start, feed everything, stop, wait. Returns the result
// (also in *result when result is not null), or null.
SCORLINK_EXPORT const char* RunEngine(const char* request, const void* data, int size, const char** result);
// Deletes the engine.
SCORLINK_EXPORT void ReleaseEngine(void);
// Ends the running session without a result.
SCORLINK_EXPORT void EngineCancel(void);

#ifdef __cplusplus
}
#endif
