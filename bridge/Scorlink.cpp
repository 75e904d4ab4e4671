// The bridge over the speech library. The library calls back on its own thread with a
// text it keeps only during the callback, so the callback copies the final message of
// the current session under a lock and wakes the waiting caller; the caller's thread
// never holds that lock while it calls into the library (stop may answer at once, on
// the calling thread).

#include "Scorlink.h"

#include "skegn.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace {

enum class TSession { None, Running, Stopped, Refused };

struct TBridge
{
    // Touched by the caller's thread only.
    skegn* Engine = nullptr;
    TSession Session = TSession::None;
    std::string Handed;  // the text last handed out
    char IdBuffer[SKEGN_ID_SIZE] = {};

    // Shared with the library's thread.
    std::mutex Lock;
    std::condition_variable Arrived;
    std::uintptr_t Token = 0;  // the current session; 0 = none
    std::string Id;            // its request id, once the start has returned
    bool HasResult = false;
    std::string Result;
};

TBridge& B()
{
    static TBridge b;
    return b;
}

bool IsFinal(const void* message, int size)
{
    if (!message || size <= 0)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(static_cast<const char*>(message), size));
    return doc.isObject() && doc.object().value(QStringLiteral("eof")).toInt() == 1;
}

int OnMessage(const void* usrdata, const char* id, int type, const void* message, int size)
{
    if (type != SKEGN_MESSAGE_TYPE_JSON || !IsFinal(message, size))
        return 0;
    TBridge& b = B();
    const std::uintptr_t token = reinterpret_cast<std::uintptr_t>(usrdata);
    std::lock_guard<std::mutex> hold(b.Lock);
    // A message of an earlier session (late, or cancelled) never becomes this one's.
    if (token == 0 || token != b.Token || b.HasResult)
        return 0;
    if (!b.Id.empty() && (!id || b.Id != id))
        return 0;
    b.Result.assign(static_cast<const char*>(message), size_t(size));
    b.HasResult = true;
    b.Arrived.notify_all();
    return 0;
}

// Opens a new session slot: results of every earlier session are dropped from now on.
std::uintptr_t NewSession()
{
    static std::uintptr_t next = 0;
    TBridge& b = B();
    std::lock_guard<std::mutex> hold(b.Lock);
    b.Token = ++next;
    b.Id.clear();
    b.HasResult = false;
    b.Result.clear();
    return b.Token;
}

void CloseSession()
{
    TBridge& b = B();
    std::lock_guard<std::mutex> hold(b.Lock);
    b.Token = 0;
    b.Id.clear();
    b.HasResult = false;
    b.Result.clear();
    b.Session = TSession::None;
}

int Start(const char* request)
{
    TBridge& b = B();
    const std::uintptr_t token = NewSession();
    std::memset(b.IdBuffer, 0, sizeof b.IdBuffer);
    const int rc = skegn_start(b.Engine, request ? request : "", b.IdBuffer, OnMessage,
                               reinterpret_cast<const void*>(token));
    b.IdBuffer[SKEGN_ID_SIZE - 1] = 0;
    b.Session = rc == 0 ? TSession::Running : TSession::Refused;
    if (rc == 0) {
        std::lock_guard<std::mutex> hold(b.Lock);
        b.Id = b.IdBuffer;
    }
    return rc;
}

// Waits until the session's final message came or the deadline passed; the text
// handed out, or null.
const char* TakeResult(std::chrono::steady_clock::time_point deadline, bool wait)
{
    TBridge& b = B();
    std::unique_lock<std::mutex> hold(b.Lock);
    if (wait)
        b.Arrived.wait_until(hold, deadline, [&] { return b.HasResult; });
    if (!b.HasResult)
        return nullptr;
    b.Handed = b.Result;
    return b.Handed.c_str();
}

const char* Stop()
{
    TBridge& b = B();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SCORLINK_WAIT_MS);
    switch (b.Session) {
    case TSession::Running:
        b.Session = TSession::Stopped;
        skegn_stop(b.Engine);
        return TakeResult(deadline, true);
    case TSession::Stopped:
    case TSession::Refused:
        // Nothing more will come: a refused start answered before it returned.
        return TakeResult(deadline, false);
    case TSession::None:
        break;
    }
    return nullptr;
}

} // namespace

extern "C" {

SCORLINK_EXPORT int InitEngine(const char* config)
{
    TBridge& b = B();
    if (b.Engine) {
        skegn_delete(b.Engine);
        b.Engine = nullptr;
    }
    CloseSession();
    b.Engine = skegn_new(config ? config : "{}");
    return b.Engine ? 1 : 0;
}

SCORLINK_EXPORT int StartEngine(const char* request, const char** status)
{
    TBridge& b = B();
    int rc = -1;
    if (b.Engine)
        rc = Start(request);
    else
        CloseSession();
    if (status)
        *status = rc == 0 ? "OK" : "NO";
    return rc;
}

SCORLINK_EXPORT int FeedEngine(const void* data, int size)
{
    TBridge& b = B();
    if (!b.Engine || b.Session != TSession::Running || !data || size <= 0)
        return -1;
    return skegn_feed(b.Engine, data, size);
}

SCORLINK_EXPORT void StopEngine(const char** result)
{
    const char* text = B().Engine ? Stop() : nullptr;
    if (result)
        *result = text;
}

SCORLINK_EXPORT const char* RunEngine(const char* request, const void* data, int size, const char** result)
{
    TBridge& b = B();
    const char* text = nullptr;
    if (b.Engine) {
        if (Start(request) == 0 && data && size > 0)
            skegn_feed(b.Engine, data, size);
        text = Stop();
    } else {
        CloseSession();
    }
    if (result)
        *result = text;
    return text;
}

SCORLINK_EXPORT void ReleaseEngine(void)
{
    TBridge& b = B();
    if (b.Engine) {
        skegn_delete(b.Engine);
        b.Engine = nullptr;
    }
    CloseSession();
}

SCORLINK_EXPORT void EngineCancel(void)
{
    TBridge& b = B();
    if (!b.Engine)
        return;
    skegn_cancel(b.Engine);
    if (b.Session == TSession::Running)
        b.Session = TSession::Stopped;
    // The cancelled session has no result; a message already taken stays readable.
}

} // extern "C"
