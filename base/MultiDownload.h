#pragma once
// TMultiPartDownload: fetches one server-given address into a local file as two byte
// ranges on two worker threads, or as one stream when the server refuses the size
// query (403), gives no size, or the file is too small to split.
//
// Threads: every public member is called on the thread that owns the object (the main
// thread). The parts run on two std::threads; the events are delivered on the owner's
// thread by queued calls, each at most once, never after the object was destroyed.
// The counters may be read at any time.

#include "BaseMessage.h"
#include "FundoraGlobal.h"

#include <QObject>
#include <atomic>
#include <memory>

class FUNDORA_EXPORT TMultiPartDownload : public QObject
{
    Q_OBJECT
public:
    explicit TMultiPartDownload(QObject* Parent = nullptr);
    // Stops both parts and waits for their threads (they stop within about a second).
    ~TMultiPartDownload() override;

    // Stores the address and asks the server for the size (HEAD, blocking, bounded by
    // the 10 s connect and 5 s read time-outs).
    void SetDownloadURL(const QString& Url);
    // Stores the target and creates its folder.
    void SetLocalFileName(const QString& Name);
    void SetOnProgress(const TNotifyEvent& Event) { FOnProgress = Event; }
    void SetOnFinish(const TNotifyEvent& Event) { FOnFinish = Event; }
    void SetOnDownloadError(const TNotifyEvent& Event) { FOnDownloadError = Event; }
    void SetDownloadURLError(bool Value) { FDownloadURLError = Value; }
    // Where the two "nothing set" notices of StartDownload go; without one they are
    // shown in a plain message box.
    void SetMsgForm(const ICustomMessagePtr& Msg) { FMsg = Msg; }

    void StartDownload();
    // Stops the running parts; they then fail and the error event follows once.
    void StopDownload();

    qint64 DownloadSize() const { return FDownloadSize.load(); }
    qint64 DownloadCount() const { return FDownloadCount.load(); }
    bool DownloadURLError() const { return FDownloadURLError; }
    bool SingleDownload() const { return bSingleDownload; }
    QString DownloadURL() const { return FDownloadURL; }
    QString LocalFileName() const { return FLocalFileName; }
    // The temporary file the parts are written into before it becomes the target.
    QString LocalFile1() const { return FLocalFile1; }

private:
    struct TRun;
    void RunPart(const std::shared_ptr<TRun>& Run, int Part);
    void PostProgress(const std::shared_ptr<TRun>& Run);
    void PartEnded(const std::shared_ptr<TRun>& Run);
    void Join(const std::shared_ptr<TRun>& Run);
    void StopThreads();
    void ShowPlain(const QString& Text);

    QString FDownloadURL;
    QString FLocalFileName;
    QString FLocalFile1;
    QString FLocalFile2;
    std::atomic<qint64> FDownloadSize{0};
    qint64 FDownloadPartSize = 0;
    std::atomic<qint64> FDownloadCount{0};
    bool bSingleDownload = false;
    bool FDownloadURLError = false;
    long FConnectTimeoutMs = 10000;
    long FReadTimeoutMs = 5000;
    TNotifyEvent FOnProgress;
    TNotifyEvent FOnFinish;
    TNotifyEvent FOnDownloadError;
    ICustomMessagePtr FMsg;
    std::shared_ptr<TRun> FRun;
};
