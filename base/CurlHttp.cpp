/*
 * Performs one blocking HTTP request with libcurl, streaming the bodies through the caller's
 * callbacks. Perform runs a loop with one easy handle and one THop per address, following
 * redirects itself so that it can check the target first. During a transfer the callbacks record
 * status and headers in the THop, pass on the final answer's body, and watch for aborts and
 * stalls. Afterwards Perform turns the libcurl code and the THop into a TResult, or goes round
 * again for a redirect.
 */
#include "CurlHttp.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace CurlHttp {

namespace {

// Makes libcurl's global set-up run once, even when several threads make their first request
// together.
std::once_flag GlobalInit;

// The state of one transfer, handed to the callbacks as their user pointer. A redirect starts with
// a fresh one, so nothing of the earlier answer carries over.
struct THop
{
    const TRequest* Request = nullptr;
    CURL* Handle = nullptr;
    bool FollowRedirects = false;
    // The answer being received (reset at every status line: 100 Continue, redirects).
    long Status = 0;
    // -1 means that the length is unknown.
    qint64 ContentLength = -1;
    QByteArray ContentRange;
    QByteArray Location;
    bool HeadersDone = false;
    bool Final = false;          // headers of the final answer are in
    bool StoppedByCallback = false;
    // Read time-out: the longest stretch without a byte moving once connected.
    std::chrono::steady_clock::time_point LastMove = std::chrono::steady_clock::now();
    // No real count is -1, so the first comparison sees a change and starts the wait.
    curl_off_t LastDown = -1;
    curl_off_t LastUp = -1;
    bool TimedOut = false;
};

bool IsRedirect(long Status)
{
    return Status == 301 || Status == 302 || Status == 303 || Status == 307 || Status == 308;
}

// libcurl calls this once per header line, status lines and the closing blank line included. A
// return value other than the number of bytes given ends the transfer with an error.
size_t HeaderCallback(char* Buffer, size_t Size, size_t Count, void* User)
{
    auto* hop = static_cast<THop*>(User);
    const size_t n = Size * Count;
    const QByteArray line = QByteArray(Buffer, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        // "HTTP/1.1 206 Partial Content" gives 206; a line without a second part gives 0.
        hop->Status = parts.size() > 1 ? parts[1].toLong() : 0;
        hop->ContentLength = -1;
        hop->ContentRange.clear();
        hop->Location.clear();
        hop->HeadersDone = false;
        return n;
    }
    if (line.isEmpty()) {
        hop->HeadersDone = true;
        // Answers below 200 are interim, and a redirect about to be followed is not the caller's
        // answer. A redirect without a Location, or with following turned off, counts as final and
        // is reported.
        if (hop->Status >= 200 && !(hop->FollowRedirects && IsRedirect(hop->Status) && !hop->Location.isEmpty())) {
            hop->Final = true;
            if (hop->Request->OnHeaders
                && !hop->Request->OnHeaders(hop->Status, hop->ContentLength, hop->ContentRange)) {
                // Tells Perform that the caller stopped the transfer, which libcurl itself would
                // report as a write error.
                hop->StoppedByCallback = true;
                return 0;
            }
        }
        return n;
    }
    const int colon = line.indexOf(':');
    if (colon <= 0)
        return n;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        // A length that doesn't parse or is negative counts as unknown.
        hop->ContentLength = ok && v >= 0 ? v : -1;
    } else if (name == "content-range") {
        hop->ContentRange = value;
    } else if (name == "location") {
        hop->Location = value;
    }
    return n;
}

// Returning n for dropped bytes matters: a smaller number would end the transfer as a write error,
// and Perform would not complete with the server's status.
size_t WriteCallback(char* Data, size_t Size, size_t Count, void* User)
{
    auto* hop = static_cast<THop*>(User);
    const size_t n = Size * Count;
    // Only the final successful answer's body is data; error pages and redirect
    // bodies are read and dropped.
    if (!hop->Final || hop->Status < 200 || hop->Status > 299 || !hop->Request->OnBody)
        return n;
    if (!hop->Request->OnBody(Data, n)) {
        hop->StoppedByCallback = true;
        return 0;
    }
    return n;
}

size_t ReadCallback(char* Data, size_t Size, size_t Count, void* User)
{
    auto* hop = static_cast<THop*>(User);
    // A POST must supply ReadBody, which is called here without a test. It gives the number of
    // bytes stored, 0 at the end of the body, or a negative number to abort.
    const qint64 got = hop->Request->ReadBody(Data, qint64(Size * Count));
    if (got < 0)
        return CURL_READFUNC_ABORT;
    return size_t(got);
}

int SeekCallback(void* User, curl_off_t Offset, int Origin)
{
    auto* hop = static_cast<THop*>(User);
    // libcurl seeks when it has to send the body again, so going back to the start is the one move
    // supported.
    if (Offset != 0 || Origin != SEEK_SET || !hop->Request->RewindBody)
        return CURL_SEEKFUNC_CANTSEEK;
    return hop->Request->RewindBody() ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

int ProgressCallback(void* User, curl_off_t, curl_off_t DownloadNow, curl_off_t, curl_off_t UploadNow)
{
    auto* hop = static_cast<THop*>(User);
    // libcurl calls this about once a second even when nothing moves, so an abort also takes
    // effect on a stalled connection.
    if (hop->Request->Abort && hop->Request->Abort->load())
        return 1;
    const auto now = std::chrono::steady_clock::now();
    curl_off_t connected = 0;
    curl_easy_getinfo(hop->Handle, CURLINFO_CONNECT_TIME_T, &connected);
    // The connect time stays 0 until the connection stands, which keeps the read time-out from
    // running during connecting.
    if (connected == 0 || DownloadNow != hop->LastDown || UploadNow != hop->LastUp) {
        // Connecting has its own time-out; any byte moving restarts the wait.
        hop->LastMove = now;
        hop->LastDown = DownloadNow;
        hop->LastUp = UploadNow;
    } else if (now - hop->LastMove > std::chrono::milliseconds(hop->Request->ReadTimeoutMs)) {
        // Time-out and abort both return 1 and give the same libcurl code; this flag lets Perform
        // tell them apart.
        hop->TimedOut = true;
        return 1;
    }
    // Reports a running total, possibly the same number several times; a new hop counts from 0
    // again.
    if (hop->Request->OnSent && hop->Request->Method == TMethod::Post)
        hop->Request->OnSent(qint64(UploadNow));
    return 0;
}

} // namespace

bool IsAllowedUrl(const QUrl& Url)
{
    if (!Url.isValid() || Url.isRelative() || Url.host().isEmpty())
        return false;
    const QString scheme = Url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool IsAllowedRedirect(const QUrl& From, const QUrl& To)
{
    if (!IsAllowedUrl(To))
        return false;
    // Going from http to https is allowed, but a request that began encrypted must not continue in
    // plain text.
    return !(From.scheme().toLower() == QLatin1String("https") && To.scheme().toLower() != QLatin1String("https"));
}

TResult Perform(const TRequest& Request)
{
    std::call_once(GlobalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    TResult result;
    QUrl url = Request.Url;
    if (!IsAllowedUrl(url)) {
        // User info and query are left out because they may carry credentials, and error texts
        // tend to end up in logs.
        result.Error = QStringLiteral("not an http or https address: ") + url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        return result;
    }
    int redirects = 0;
    for (;;) {
        CURL* curl = curl_easy_init();
        if (!curl) {
            result.Error = QStringLiteral("libcurl could not start");
            return result;
        }
        THop hop;
        hop.Request = &Request;
        hop.Handle = curl;
        hop.FollowRedirects = Request.MaxRedirects > 0;
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        const QByteArray urlText = url.toEncoded();
        curl_easy_setopt(curl, CURLOPT_URL, urlText.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // libcurl must not follow redirects itself, or the target would skip IsAllowedRedirect.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for time-outs, which don't work well in a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // libcurl writes into this buffer while the handle lives, so it is declared in the same
        // round of the loop.
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Request.ConnectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, HeaderCallback);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &hop);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteCallback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &hop);
        // Without this the progress callback isn't called, and with it aborts and the read
        // time-out would stop working. No limit is set on the total time: a slow transfer may go
        // on while bytes move.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressCallback);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &hop);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024L);
        if (!Request.Range.isEmpty())
            curl_easy_setopt(curl, CURLOPT_RANGE, Request.Range.constData());
        // libcurl uses this list without copying it, so it is freed after the transfer.
        curl_slist* headers = nullptr;
        for (const QByteArray& h : Request.Headers)
            headers = curl_slist_append(headers, h.constData());
        switch (Request.Method) {
        case TMethod::Head:
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            break;
        case TMethod::Post:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadCallback);
            curl_easy_setopt(curl, CURLOPT_READDATA, &hop);
            curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, SeekCallback);
            curl_easy_setopt(curl, CURLOPT_SEEKDATA, &hop);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Request.BodySize));
            // The body follows at once; waiting for "100 Continue" only adds a pause.
            headers = curl_slist_append(headers, "Expect:");
            break;
        case TMethod::Get:
            break;
        }
        if (headers)
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        // Must come before the clean-up, which destroys the handle.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);

        if (code != CURLE_OK) {
            // A time-out is a failure, not an abort, although it too ends through a callback.
            result.Aborted = !hop.TimedOut && (hop.StoppedByCallback || code == CURLE_ABORTED_BY_CALLBACK
                                               || (Request.Abort && Request.Abort->load()));
            // A connection lost in the middle of a 200 answer gives Status 200 with Completed
            // unset, so callers must test Completed and not just the status.
            result.Status = hop.Final ? hop.Status : 0;
            if (hop.TimedOut)
                result.Error = QStringLiteral("no data for %1 ms").arg(Request.ReadTimeoutMs);
            else
                result.Error = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer)
                                              : QString::fromLatin1(curl_easy_strerror(code));
            return result;
        }
        if (hop.FollowRedirects && IsRedirect(status) && !hop.Location.isEmpty()) {
            // A relative Location is completed from the current address: "/b" keeps its scheme and
            // host.
            const QUrl next = url.resolved(QUrl::fromEncoded(hop.Location));
            if (!IsAllowedRedirect(url, next)) {
                result.Status = status;
                result.Error = QStringLiteral("redirect refused: ") + next.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
                return result;
            }
            // With MaxRedirects 3 the fourth redirect ends the request, which also breaks redirect
            // loops.
            if (++redirects > Request.MaxRedirects) {
                result.Status = status;
                result.Error = QStringLiteral("too many redirects");
                return result;
            }
            url = next;
            continue;
        }
        // Completed means that the exchange ran to its end, not that it succeeded: a 404 arrives
        // here too, with its status.
        result.Completed = true;
        result.Status = status;
        result.ContentLength = hop.ContentLength;
        result.ContentRange = hop.ContentRange;
        return result;
    }
}

} // namespace CurlHttp
