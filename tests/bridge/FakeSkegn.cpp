// The tests' speech library: the life cycle and callback contract of the real one,
// with the callback's timing chosen by the test and everything it was given recorded.

#include "FakeSkegn.h"

#include "skegn.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// Stands in for the speech scorer so that tests can steer when answers arrive. The fake_skegn_
// functions set the mode and result, and read back what was recorded under Lock. A session runs
// through start, feed and stop on one engine; depending on the mode, the final message leaves from
// start, feed, stop or a worker thread begun in stop. Cancelled and Join tie that thread to the
// engine, so start, cancel and delete first wait for it to end.
struct skegn
{
    std::thread Worker;
    // Atomic because the caller's thread sets it while the worker reads it.
    std::atomic<bool> Cancelled{false};
    skegn_callback Callback = nullptr;
    const void* UsrData = nullptr;
    std::string Id;
    bool Started = false;
    // Set once the final message is sent or handed to the worker, so stop does not answer a
    // session twice.
    bool Answered = false;
    // fsLate: the stopped session whose answer is still to come.
    skegn_callback LateCallback = nullptr;
    const void* LateUsrData = nullptr;
    std::string LateId;
    int Serial = 0;
};

namespace {

// Guards the settings and records below, which all engines share. It is not recursive: code
// holding it must not call Count or Final.
std::mutex Lock;
int Mode = fsAnswer;
int DelayMs = 0;
bool RefuseNew = false;
std::string ResultJson = "{\"overall\": 50}";
std::map<std::string, int> Calls;
std::string Fed;
int LargestFeed = 0;
std::string LastConfig, LastRequest;

void Count(const char* name)
{
    std::lock_guard<std::mutex> hold(Lock);
    ++Calls[name];
}

bool NullEngine(skegn* e)
{
    if (!e)
        Count("null");
    return !e;
}

// Takes Lock itself. After 5000 bytes with the default result it gives {"eof": 1, "fed": 5000,
// "result": {"overall": 50}}.
std::string Final()
{
    std::lock_guard<std::mutex> hold(Lock);
    return "{\"eof\": 1, \"fed\": " + std::to_string(Fed.size()) + ", \"result\": " + ResultJson + "}";
}

// Called without Lock held, so a callback may use the fake_skegn_ functions. The id and text
// pointers are valid only during the callback.
void Send(skegn_callback cb, const void* usr, const std::string& id, const std::string& text)
{
    if (cb)
        cb(usr, id.c_str(), SKEGN_MESSAGE_TYPE_JSON, text.c_str(), int(text.size()));
}

void Join(skegn* e)
{
    if (e->Worker.joinable())
        e->Worker.join();
}

// Cuts the text to fit with its NUL: "hello" into 4 bytes becomes "hel".
void CopyOut(const std::string& s, char* buf, int size)
{
    if (!buf || size <= 0)
        return;
    const size_t n = std::min(s.size(), size_t(size - 1));
    std::memcpy(buf, s.data(), n);
    buf[n] = 0;
}

} // namespace

extern "C" {

FAKE_SKEGN_EXPORT void fake_skegn_reset(void)
{
    std::lock_guard<std::mutex> hold(Lock);
    Mode = fsAnswer;
    DelayMs = 0;
    RefuseNew = false;
    ResultJson = "{\"overall\": 50}";
    Calls.clear();
    Fed.clear();
    LargestFeed = 0;
    LastConfig.clear();
    LastRequest.clear();
}

// Feed and stop read the mode afresh, so a change applies to a running session, but a worker
// already started keeps its own mode and delay.
FAKE_SKEGN_EXPORT void fake_skegn_set_mode(int mode, int delayMs)
{
    std::lock_guard<std::mutex> hold(Lock);
    Mode = mode;
    DelayMs = delayMs;
}

FAKE_SKEGN_EXPORT void fake_skegn_refuse_new(int refuse)
{
    std::lock_guard<std::mutex> hold(Lock);
    RefuseNew = refuse != 0;
}

FAKE_SKEGN_EXPORT void fake_skegn_set_result(const char* json)
{
    std::lock_guard<std::mutex> hold(Lock);
    ResultJson = json ? json : "{}";
}

FAKE_SKEGN_EXPORT int fake_skegn_calls(const char* name)
{
    std::lock_guard<std::mutex> hold(Lock);
    auto it = Calls.find(name);
    return it == Calls.end() ? 0 : it->second;
}

FAKE_SKEGN_EXPORT long fake_skegn_fed(void)
{
    std::lock_guard<std::mutex> hold(Lock);
    return long(Fed.size());
}

FAKE_SKEGN_EXPORT int fake_skegn_largest_feed(void)
{
    std::lock_guard<std::mutex> hold(Lock);
    return LargestFeed;
}

FAKE_SKEGN_EXPORT void fake_skegn_last_config(char* buf, int size)
{
    std::lock_guard<std::mutex> hold(Lock);
    CopyOut(LastConfig, buf, size);
}

FAKE_SKEGN_EXPORT void fake_skegn_last_request(char* buf, int size)
{
    std::lock_guard<std::mutex> hold(Lock);
    CopyOut(LastRequest, buf, size);
}

FAKE_SKEGN_EXPORT int fake_skegn_fed_bytes(char* buf, int size)
{
    std::lock_guard<std::mutex> hold(Lock);
    // A negative size becomes 0 before the cast, which would otherwise turn it into a huge length.
    const int n = int(std::min(Fed.size(), size_t(std::max(size, 0))));
    if (buf && n > 0)
        std::memcpy(buf, Fed.data(), size_t(n));
    return n;
}

SKEGN_EXPORT skegn* skegn_new(const char* config)
{
    // Counted before the lock is taken, as Count locks the same mutex.
    Count("new");
    std::lock_guard<std::mutex> hold(Lock);
    LastConfig = config ? config : "";
    return RefuseNew ? nullptr : new skegn;
}

SKEGN_EXPORT int skegn_start(skegn* e, const char* request, char* id, skegn_callback cb, const void* usr)
{
    if (NullEngine(e))
        return SKEGN_ERR_STATE;
    Count("start");
    // The old session's worker is told to keep quiet, then waited for, including what remains of
    // its delay. Clearing the flag before the join could let the old answer out.
    e->Cancelled = true;
    Join(e);
    e->Cancelled = false;
    int mode;
    {
        std::lock_guard<std::mutex> hold(Lock);
        LastRequest = request ? request : "";
        Fed.clear();
        LargestFeed = 0;
        mode = Mode;
    }
    // Serial grows with each start on this engine, giving "fake-1", then "fake-2", so sessions can
    // be told apart by id.
    e->Id = "fake-" + std::to_string(++e->Serial);
    std::snprintf(id, SKEGN_ID_SIZE, "%s", e->Id.c_str());
    e->Callback = cb;
    e->UsrData = usr;
    e->Answered = false;
    if (mode == fsRefuseStart) {
        // Leaves feed and stop answering SKEGN_ERR_STATE until a later start succeeds.
        e->Started = false;
        Send(cb, usr, e->Id, "{\"eof\": 1, \"errId\": 60001, \"error\": \"refused\"}");
        return SKEGN_ERR_REQUEST;
    }
    e->Started = true;
    return 0;
}

SKEGN_EXPORT int skegn_feed(skegn* e, const void* data, int size)
{
    if (NullEngine(e))
        return SKEGN_ERR_STATE;
    Count("feed");
    if (!e->Started)
        return SKEGN_ERR_STATE;
    int mode;
    bool first;
    {
        std::lock_guard<std::mutex> hold(Lock);
        // Read before the append; afterwards the first piece would no longer look like the first.
        first = Fed.empty();
        Fed.append(static_cast<const char*>(data), size_t(size));
        LargestFeed = std::max(LargestFeed, size);
        mode = Mode;
    }
    if (first && e->LateCallback) {
        // The earlier session's answer turns up inside this one.
        Send(e->LateCallback, e->LateUsrData, e->LateId, "{\"eof\": 1, \"result\": {\"overall\": 99}}");
        // Cleared so that the late answer goes out once; start and cancel leave it pending.
        e->LateCallback = nullptr;
    }
    if (first && mode == fsBeforeStop && !e->Answered) {
        e->Answered = true;
        // Reports just the first piece: 2048 bytes fed in pieces of 1024 give "fed": 1024.
        Send(e->Callback, e->UsrData, e->Id, Final());
    }
    return 0;
}

SKEGN_EXPORT int skegn_stop(skegn* e)
{
    if (NullEngine(e))
        return SKEGN_ERR_STATE;
    Count("stop");
    if (!e->Started)
        return SKEGN_ERR_STATE;
    e->Started = false;
    int mode, delay;
    bool empty;
    {
        std::lock_guard<std::mutex> hold(Lock);
        mode = Mode;
        delay = DelayMs;
        empty = Fed.empty();
    }
    if (e->Answered || mode == fsSilent)
        return 0;
    // Tested before the empty check, so a session without audio is held back too. The id is copied
    // because the next start overwrites it.
    if (mode == fsLate) {
        e->LateCallback = e->Callback;
        e->LateUsrData = e->UsrData;
        e->LateId = e->Id;
        return 0;
    }
    if (empty) {
        // Like the real library: no audio is answered at once, during stop.
        e->Answered = true;
        Send(e->Callback, e->UsrData, e->Id, "{\"eof\": 1, \"errId\": 60004, \"error\": \"no audio\"}");
        return 0;
    }
    const skegn_callback cb = e->Callback;
    const void* usr = e->UsrData;
    const std::string sid = e->Id;
    // Built now, so the worker sends the byte count and result as they stood at stop.
    const std::string text = Final();
    e->Answered = true;
    // Assigning to a std::thread that is still joinable would end the program.
    Join(e);
    e->Worker = std::thread([e, cb, usr, sid, text, mode, delay] {
        if (mode == fsInterimFinal && !e->Cancelled)
            Send(cb, usr, sid, "{\"eof\": 0, \"result\": {\"overall\": 1}}");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // Checked again because a cancel may have come during the sleep.
        if (!e->Cancelled)
            Send(cb, usr, sid, text);
    });
    return 0;
}

SKEGN_EXPORT int skegn_cancel(skegn* e)
{
    if (NullEngine(e))
        return SKEGN_ERR_STATE;
    Count("cancel");
    // Set before the join, so a sleeping worker wakes and sends nothing; after the join no
    // callback from it can follow.
    e->Cancelled = true;
    Join(e);
    e->Started = false;
    return 0;
}

SKEGN_EXPORT int skegn_delete(skegn* e)
{
    if (NullEngine(e))
        return SKEGN_ERR_STATE;
    Count("delete");
    e->Cancelled = true;
    // The worker reads Cancelled through e, so it must end before the engine is freed.
    Join(e);
    delete e;
    return 0;
}

} // extern "C"
