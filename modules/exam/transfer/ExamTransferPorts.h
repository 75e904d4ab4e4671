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

// The passing of time while a transfer waits with the event loop running.
class IExamClock
{
public:
    virtual ~IExamClock() = default;
    // Lets Ms milliseconds pass while the event loop runs (replies, timers and clicks are
    // handled meanwhile), returning early as soon as *Stop is true (Stop may be null).
    virtual void Pass(unsigned Ms, const bool* Stop) = 0;
};

// base's nested-event-loop wait.
class TSystemExamClock : public IExamClock
{
public:
    void Pass(unsigned Ms, const bool* Stop) override;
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
