#pragma once
// Controls of the tests' stand-in for the speech library (libskegn.so built from
// FakeSkegn.cpp): how and when it calls back, and what it was given.

#ifdef __cplusplus
extern "C" {
#endif

#define FAKE_SKEGN_EXPORT __attribute__((visibility("default")))

enum FakeSkegnMode {
    fsAnswer = 0,        // the final message DelayMs after stop, from the library's thread
    fsSilent = 1,        // never calls back
    fsBeforeStop = 2,    // the final message at the first feed, before stop
    fsInterimFinal = 3,  // an interim message at stop, the final one DelayMs later
    fsRefuseStart = 4,   // start fails; its error message comes during start
    fsLate = 5           // no answer at stop; the final message comes during the next session's first feed
};

FAKE_SKEGN_EXPORT void fake_skegn_reset(void);
FAKE_SKEGN_EXPORT void fake_skegn_set_mode(int mode, int delayMs);
// skegn_new answers NULL while set.
FAKE_SKEGN_EXPORT void fake_skegn_refuse_new(int refuse);
// The "result" object of the final message (JSON text); default {"overall": 50}.
FAKE_SKEGN_EXPORT void fake_skegn_set_result(const char* json);
// Calls by name ("new", "delete", "start", "feed", "stop", "cancel", "null": calls with a null engine).
FAKE_SKEGN_EXPORT int fake_skegn_calls(const char* name);
// Bytes fed to the session started last, and the largest single feed.
FAKE_SKEGN_EXPORT long fake_skegn_fed(void);
FAKE_SKEGN_EXPORT int fake_skegn_largest_feed(void);
// Copies of the texts last given (into buf, NUL-terminated).
FAKE_SKEGN_EXPORT void fake_skegn_last_config(char* buf, int size);
FAKE_SKEGN_EXPORT void fake_skegn_last_request(char* buf, int size);
// The bytes fed to the session started last.
FAKE_SKEGN_EXPORT int fake_skegn_fed_bytes(char* buf, int size);

#ifdef __cplusplus
}
#endif
