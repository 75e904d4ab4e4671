#pragma once
// TUploader: posts one file with server-given form fields as multipart/form-data on a
// worker thread; success is an answer with status 204 and nothing else.
//
// Threads: every public member is called on the owner's (main) thread. The POST runs on
// one std::thread; progress and the end are delivered on the owner's thread by queued
// calls, the end exactly once, never after the object was destroyed.

#include "FundoraGlobal.h"

#include <QObject>
#include <atomic>
#include <memory>

namespace IdMultipartFormDataSkegn {
class TIdMultiPartFormDataStream;
}

class FUNDORA_EXPORT TUploader : public QObject
{
    Q_OBJECT
public:
    explicit TUploader(QObject* Parent = nullptr);
    // Detaches the handlers, stops a running POST and waits for its thread.
    ~TUploader() override;

    // A text part (written raw), in call order.
    void AddField(const QString& FieldName, const QString& FieldValue);
    // The file part (binary; "audio/mpeg" unless told otherwise). A file that cannot be
    // opened makes the upload fail with the error event.
    void AddFile(const QString& FieldName, const QString& FileName,
                 const QString& ContentType = QStringLiteral("audio/mpeg"));
    void SetUploadServer(const QString& Url) { FUploadServer = Url; }
    void SetOnUploading(const TNotifyEvent& Event) { FOnUploading = Event; }
    void SetOnUploadEnd(const TNotifyEvent& Event) { FOnUploadEnd = Event; }
    void SetOnUploadError(const TNotifyEvent& Event) { FOnUploadError = Event; }
    void StartUpload();
    // Stops a running POST; the error event follows.
    void StopUpload();

    qint64 UploadSize() const { return FUploadSize; }
    qint64 UploadCount() const { return FUploadCount.load(); }
    bool UploadError() const { return FUploadError; }
    // The body as it will be sent (tests and callers that log its shape).
    IdMultipartFormDataSkegn::TIdMultiPartFormDataStream* UploadData() const { return FUploadData.get(); }

private:
    void Run();
    void Ended();

    std::unique_ptr<IdMultipartFormDataSkegn::TIdMultiPartFormDataStream> FUploadData;
    QString FUploadServer;
    qint64 FUploadSize = 0;
    std::atomic<qint64> FUploadCount{0};
    std::atomic<bool> FUploadError{false};
    bool FBadFile = false;
    long FConnectTimeoutMs = 10000;
    long FReadTimeoutMs = 10000;
    QString FErrorText;
    TNotifyEvent FOnUploading;
    TNotifyEvent FOnUploadEnd;
    TNotifyEvent FOnUploadError;
    struct TThread;
    std::unique_ptr<TThread> FThread;
};
