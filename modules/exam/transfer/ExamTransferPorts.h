#pragma once
// What the exam module's transfers reach outside themselves, as ports: the host's send
// and job channels, the transfer form, the waits, the message service and the user.
// The module fills them from the host's services and base's transfer form
// (HttpTransfers); tests fill them with fakes, so every road runs headless.
// Main thread only.

#include "BaseMessage.h"
#include "CommonInterface.h"
#include "TransferPort.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;

// One file transfer (base's transfer form behind its port, TransferPort.h): a download
// or an upload shown modally, or a quiet download.
using IExamTransfer = ITransferForm;
using TExamTransferFactory = TTransferFactory;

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
    TExamTransferFactory Transfers = HttpTransfers();
    std::shared_ptr<IExamClock> Clock = std::make_shared<TSystemExamClock>();
    ICustomMessagePtr Msg;            // none: messages are only logged, questions answered no
    std::function<qint64()> Uid = [] { return qint64(0); };
    QWidget* Owner = nullptr;         // the transfer forms' owner (the exam frame)

    // A message through the message service (and the log).
    void ShowMessage(const QString& Text) const;
    // A yes/no question; true for yes.
    bool Ask(const QString& Text) const;
};
