/*
 * A worker thread runs one curl transfer and appends what arrives to a body buffer that the owner
 * can copy from while it grows. The curl callbacks and the owner share the body and the start
 * state under one mutex, while the abort, done and failed flags are atomics. The start state
 * leaves -2 once, at the first body bytes or at the end of the transfer, and that change is what
 * WaitForStart waits for.
 */
#include "NetFetch.h"

#include "Bass.h"

#include <curl/curl.h>

namespace bass {

TNetFetch::TNetFetch(std::string url) : FUrl(std::move(url))
{
    // A function-local static is initialised once even when two fetches are constructed at the
    // same moment. It has to come before the thread starts, because Run creates a curl handle.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)curlReady;
    FThread = std::thread([this] { Run(); });
}

TNetFetch::~TNetFetch()
{
    // The flag must be set before the join: curl polls OnProgress, which then returns 1 and ends
    // the transfer. Without it the join would last as long as the download.
    FAbort = true;
    if (FThread.joinable())
        FThread.join();
}

int TNetFetch::WaitForStart(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(FMutex);
    // A time-out here leaves the download running, so a later call can still return 0.
    if (!FStarted.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FStartState != -2; }))
        return BASS_ERROR_TIMEOUT;
    return FStartState;
}

std::vector<char> TNetFetch::TakeBody()
{
    std::lock_guard<std::mutex> lock(FMutex);
    return std::move(FBody);
}

size_t TNetFetch::CopyFrom(size_t offset, std::vector<char>* out)
{
    std::lock_guard<std::mutex> lock(FMutex);
    if (offset >= FBody.size())
        return 0;
    out->insert(out->end(), FBody.begin() + long(offset), FBody.end());
    return FBody.size() - offset;
}

size_t TNetFetch::OnData(char* p, size_t size, size_t n, void* user)
{
    auto* self = static_cast<TNetFetch*>(user);
    std::lock_guard<std::mutex> lock(self->FMutex);
    if (self->FStartState == -2) {
        // The first body bytes arrive only after a 2xx status (errors fail the transfer).
        self->FStartState = 0;
        self->FStarted.notify_all();
    }
    // Taking fewer bytes than offered makes curl end the transfer with a write error. The start
    // state is already 0 by then, so an oversized body shows up in Failed() and not in
    // WaitForStart.
    if (self->FBody.size() + size * n > MaxBytes)
        return 0;
    self->FBody.insert(self->FBody.end(), p, p + size * n);
    return size * n;
}

int TNetFetch::OnProgress(void* user, long long, long long, long long, long long)
{
    return static_cast<TNetFetch*>(user)->FAbort ? 1 : 0;
}

void TNetFetch::Run()
{
    CURL* c = curl_easy_init();
    CURLcode rc = CURLE_FAILED_INIT;
    if (c) {
        curl_easy_setopt(c, CURLOPT_URL, FUrl.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
        // A stalled server ends the download instead of holding it for ever.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
        // No proxy (the engine asks for none).
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TNetFetch::OnData);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TNetFetch::OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
        // Curl calls the progress function only while this option is 0, and the abort depends on
        // that call.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        rc = curl_easy_perform(c);
        curl_easy_cleanup(c);
    }
    std::lock_guard<std::mutex> lock(FMutex);
    if (rc != CURLE_OK) {
        FFailed = true;
        if (FStartState == -2) {
            switch (rc) {
            case CURLE_OPERATION_TIMEDOUT: FStartState = BASS_ERROR_TIMEOUT; break;
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_CONNECT: FStartState = BASS_ERROR_NONET; break;
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION: FStartState = BASS_ERROR_SSL; break;
            default: FStartState = BASS_ERROR_FILEOPEN; break;
            }
        }
    } else if (FStartState == -2) {
        FStartState = FBody.empty() ? BASS_ERROR_EMPTY : 0;
    }
    // Set after FFailed, so whoever sees Done() as true also reads the final Failed().
    FDone = true;
    FStarted.notify_all();
}

} // namespace bass
