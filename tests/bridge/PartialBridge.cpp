// A bridge that answers every call at once and lacks the one function named by OMIT
// (none when OMIT is empty): the grade engine must refuse it whichever is missing.

#define EXPORT extern "C" __attribute__((visibility("default")))



#define OMIT_InitEngine 1
#define OMIT_RunEngine 2
#define OMIT_StartEngine 3
#define OMIT_FeedEngine 4
#define OMIT_StopEngine 5
#define OMIT_ReleaseEngine 6

#if OMIT != OMIT_InitEngine
EXPORT int InitEngine(const char*) { return 1; }
#endif
#if OMIT != OMIT_RunEngine
EXPORT const char* RunEngine(const char*, const void*, int, const char** r) { return *r = "{\"eof\": 1}"; }
#endif
#if OMIT != OMIT_StartEngine
EXPORT int StartEngine(const char*, const char** status) { *status = "OK"; return 0; }
#endif
#if OMIT != OMIT_FeedEngine
EXPORT int FeedEngine(const void*, int) { return 0; }
#endif
#if OMIT != OMIT_StopEngine
EXPORT void StopEngine(const char** r) { *r = "{\"eof\": 1}"; }
#endif
#if OMIT != OMIT_ReleaseEngine
EXPORT void ReleaseEngine() {}
#endif
