/*
 * Posts a multipart body from a worker thread and reports back on the owner's thread. Fields and
 * the file are added first, then StartUpload copies the timeouts and starts Run, which performs
 * the POST and queues Ended; Ended joins the thread and calls one of the end handlers. The body,
 * server address and timeouts are shared without a lock, so they must not change between
 * StartUpload and the end.
 */
#include "Uploader.h"

#include "CurlHttp.h"
#include "IdMultipartFormDataSkegn.h"
#include "ProgramSettings.h"
#include "tools.h"

#include <QUrl>

#include <thread>

// Started and Delivered belong to the owner's thread and are plain; Abort and ProgressPending are
// used by both threads and are atomic.
struct TUploader::TThread
{
    std::thread Thread;
    std::atomic<bool> Abort{false};
    std::atomic<bool> ProgressPending{false};
    bool Started = false;
    bool Delivered = false;
    long Status = 0;
};

TUploader::TUploader(QObject* Parent)
    : QObject(Parent)
    , FUploadData(std::make_unique<IdMultipartFormDataSkegn::TIdMultiPartFormDataStream>())
    , FThread(std::make_unique<TThread>())
{
}

TUploader::~TUploader()
{
    FOnUploading = nullptr;
    FOnUploadEnd = nullptr;
    FOnUploadError = nullptr;
    // The worker uses this object's members, so it must have finished before they are destroyed.
    // Destroying a std::thread that is still joinable would also terminate the program.
    FThread->Abort = true;
    if (FThread->Thread.joinable())
        FThread->Thread.join();
}

void TUploader::AddField(const QString& FieldName, const QString& FieldValue)
{
    FUploadData->AddFormField(FieldName, FieldValue);
    // Taken again after each part, because Run announces this number as the length of the body.
    FUploadSize = FUploadData->size();
}

void TUploader::AddFile(const QString& FieldName, const QString& FileName, const QString& ContentType)
{
    try {
        FUploadData->AddFile(FieldName, FileName, ContentType);
    } catch (const std::exception& e) {
        // The failure is only remembered here; StartUpload turns it into the error event. A later
        // file that opens does not clear it.
        FBadFile = true;
        FErrorText = QString::fromStdString(e.what());
        procSaveLog(QStringLiteral("error:TUploader AddFile: ") + FErrorText);
    }
    FUploadSize = FUploadData->size();
}

void TUploader::StartUpload()
{
    if (FThread->Started)
        return; // one object serves one upload
    FThread->Started = true;
    const TProgramSettings settings = TProgramSettings::Load();
    FConnectTimeoutMs = settings.TransferConnectTimeoutMs();
    FReadTimeoutMs = settings.UploadReadTimeoutMs();
    FUploadCount = 0;
    FUploadError = false;
    if (FBadFile) {
        FUploadError = true;
        // Queued even though no thread runs, so the error handler is called after StartUpload has
        // returned, as with a real POST.
        QMetaObject::invokeMethod(this, [this] { Ended(); }, Qt::QueuedConnection);
        return;
    }
    FThread->Thread = std::thread([this] { Run(); });
}

void TUploader::StopUpload()
{
    FThread->Abort = true;
}

// Worker thread.
void TUploader::Run()
{
    CurlHttp::TRequest request;
    request.Url = QUrl(FUploadServer);
    request.Method = CurlHttp::TMethod::Post;
    request.ConnectTimeoutMs = FConnectTimeoutMs;
    request.ReadTimeoutMs = FReadTimeoutMs;
    // The answer to a post is final: a redirect is not 204, so it is a failure.
    request.MaxRedirects = 0;
    request.Headers << ("Content-Type: " + FUploadData->RequestContentType().toLatin1());
    request.BodySize = FUploadSize;
    request.ReadBody = [this](char* Data, qint64 MaxSize) { return FUploadData->read(Data, MaxSize); };
    request.RewindBody = [this] { return FUploadData->seek(0); };
    request.Abort = &FThread->Abort;
    request.OnSent = [this](qint64 Sent) {
        if (Sent == FUploadCount.load())
            return;
        // Stored before the pending flag is tested, so a progress call already waiting will read
        // the newest count.
        FUploadCount = Sent;
        // At most one progress call waits at a time. If 1000, 2000 and 3000 bytes are reported
        // while the owner is busy, one call follows and UploadCount gives 3000.
        if (FThread->ProgressPending.exchange(true))
            return;
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before the handler runs, so bytes sent during the handler can queue the next
            // call.
            FThread->ProgressPending = false;
            if (!FThread->Delivered && FOnUploading)
                FOnUploading(this);
        }, Qt::QueuedConnection);
    };
    FUploadData->seek(0);
    const CurlHttp::TResult result = CurlHttp::Perform(request);
    FThread->Status = result.Status;
    FUploadError = !(result.Completed && result.Status == 204);
    // An answer of 500 gives "status 500"; a request that did not complete gives the transport's
    // own error text.
    if (FUploadError)
        FErrorText = result.Completed ? QStringLiteral("status %1").arg(result.Status) : result.Error;
    // Queued after the progress calls from the same thread, so it arrives behind them.
    QMetaObject::invokeMethod(this, [this] { Ended(); }, Qt::QueuedConnection);
}

// Owner's thread.
void TUploader::Ended()
{
    if (FThread->Delivered)
        return;
    // The join also makes the worker's error text visible here. It is skipped for a bad file,
    // where no thread was started.
    if (FThread->Thread.joinable())
        FThread->Thread.join();
    FThread->Delivered = true;
    if (FUploadError) {
        // The address is cut at the first question mark, which keeps its query out of the log.
        procSaveLog(QStringLiteral("error:TUploader ") + FUploadServer.section(QLatin1Char('?'), 0, 0)
                    + QStringLiteral(": ") + FErrorText);
        if (FOnUploadError)
            FOnUploadError(this);
    } else if (FOnUploadEnd) {
        FOnUploadEnd(this);
    }
}
