#pragma once
// One blocking HTTP request over libcurl, for the transfer classes' worker threads.
// Addresses come from the server, so every request is held to the same rules: only
// http and https, redirects followed by hand (never from https to http, at most
// MaxRedirects), TLS peer and host verification always on.
//
// Threads: Perform runs on the calling thread and calls the request's callbacks there.

#include "FundoraGlobal.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <atomic>
#include <functional>

namespace CurlHttp {

// True for an absolute http or https address with a host.
FUNDORA_EXPORT bool IsAllowedUrl(const QUrl& Url);
// True when a redirect from From to To may be followed: To is allowed and a secure
// address never leads to a plain one.
FUNDORA_EXPORT bool IsAllowedRedirect(const QUrl& From, const QUrl& To);

enum class TMethod { Get, Head, Post };

struct TRequest
{
    QUrl Url;
    TMethod Method = TMethod::Get;
    QList<QByteArray> Headers;          // extra "Name: value" lines
    QByteArray Range;                   // "a-b" or "a-"; empty for none
    long ConnectTimeoutMs = 10000;
    long ReadTimeoutMs = 5000;          // longest stretch without any byte moving
    int MaxRedirects = 5;               // 0: a redirect is an answer like any other
    // Body of the final 2xx answer, chunk by chunk; false stops the transfer.
    std::function<bool(const char* Data, size_t Size)> OnBody;
    // Called once the final answer's headers are in; false stops the transfer.
    std::function<bool(long Status, qint64 ContentLength, const QByteArray& ContentRange)> OnHeaders;
    // Request body for Post: read callback and its size; Rewind restarts it.
    std::function<qint64(char* Data, qint64 MaxSize)> ReadBody;
    std::function<bool()> RewindBody;
    qint64 BodySize = 0;
    // Bytes sent so far (uploads).
    std::function<void(qint64 Sent)> OnSent;
    // Set from any thread to stop the transfer; checked by libcurl's progress callback.
    const std::atomic<bool>* Abort = nullptr;
};

struct TResult
{
    bool Completed = false;   // the exchange ended normally (any status)
    bool Aborted = false;     // stopped by Abort or a callback
    long Status = 0;          // status of the final answer, 0 when none
    qint64 ContentLength = -1;
    QByteArray ContentRange;
    QString Error;            // why it did not complete
};

FUNDORA_EXPORT TResult Perform(const TRequest& Request);

} // namespace CurlHttp
