#pragma once
// What the exam module's transfers reach outside themselves, as ports: the host's send
// and job channels, the transfer form, the waits, the message service and the user.
// The module fills them from the host's services and base's transfer form
// (HttpExamTransfers); tests fill them with fakes, so every road runs headless.
// Main thread only.

#include "BaseMessage.h"
#include "CommonInterface.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;

// One file transfer as the exam module uses the transfer form (THttpTransfer): a
// download or an upload shown modally, or a quiet download.
class IExamTransfer
{
public:
    virtual ~IExamTransfer() = default;
    // Told "show module" and "close module" around the form.
    virtual void SetDoSomething(const TGetStrProc& Proc) = 0;
    virtual void SetDownloadURL(const QString& Url) = 0;
    virtual void SetSaveFile(const QString& Path) = 0;
    virtual void SetDescription(const QString& Text) = 0;
    virtual void SetUploadServer(const QString& Url) = 0;
    // A text part of the upload, in call order.
    virtual void AddField(const QString& Name, const QString& Value) = 0;
    // The file part "file" (after the fields).
    virtual void SetUploadFile(const QString& FileName, const QString& ContentType) = 0;
    // Shows the form modally; it downloads or uploads and closes itself.
    virtual void ShowModal() = 0;
    // Downloads without a form.
    virtual void DownloadingQuiet() = 0;
    virtual bool DownloadResult() const = 0;
    virtual bool UploadResult() const = 0;
};

// Makes a transfer whose form belongs to Owner.
using TExamTransferFactory = std::function<std::unique_ptr<IExamTransfer>(QWidget* Owner)>;
// base's transfer form (THttpTransfer) behind the port.
TExamTransferFactory HttpExamTransfers();

// A repeating tick of the exam module's clock (the countdown, the re-judging notice):
// while started, OnTick runs every interval on the main thread.
class IExamTicker
{
public:
    virtual ~IExamTicker() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// The passing of time while the module waits with the event loop running, and the
// ticks that come meanwhile: every wait and tick of the exam module goes through one
// clock, which tests replace by one on virtual time.
class IExamClock
{
public:
    virtual ~IExamClock() = default;
    // Lets Ms milliseconds pass while the event loop runs (replies, timers and clicks are
    // handled meanwhile), returning early as soon as *Stop is true (Stop may be null).
    virtual void Pass(unsigned Ms, const bool* Stop) = 0;
    // The same, returning early as soon as any of the given flags is true (each may be
    // null). The default waits in slices of Pass.
    virtual void PassAny(unsigned Ms, const bool* A, const bool* B, const bool* C);
    // A ticker named Name calling OnTick every IntervalMs while started; stopped when
    // made. On the real clock it runs Owner's QTimer of that name (made when Owner has
    // none).
    virtual std::unique_ptr<IExamTicker> MakeTicker(QObject* Owner, const QString& Name, int IntervalMs,
                                                    std::function<void()> OnTick);
};

// base's nested-event-loop wait and QTimers.
class TSystemExamClock : public IExamClock
{
public:
    void Pass(unsigned Ms, const bool* Stop) override;
    void PassAny(unsigned Ms, const bool* A, const bool* B, const bool* C) override;
};

struct TExamTransferPorts
{
    // The host's channels; never empty (what goes out while the host gave none is dropped).
    TGetStrProc SendMsg = [](const QString&) {};
    TGetStrProc DoJob = [](const QString&) {};
    TExamTransferFactory Transfers = HttpExamTransfers();
    std::shared_ptr<IExamClock> Clock = std::make_shared<TSystemExamClock>();
    ICustomMessagePtr Msg;            // none: messages are only logged, questions answered no
    std::function<qint64()> Uid = [] { return qint64(0); };
    QWidget* Owner = nullptr;         // the transfer forms' owner (the exam frame)

    // A message through the message service (and the log).
    void ShowMessage(const QString& Text) const;
    // A yes/no question; true for yes.
    bool Ask(const QString& Text) const;
};
