#pragma once
// Everything the study frame reaches outside itself, as one set of ports: the host's
// send and job channels, the waiter the runs wait in, the sound and grade engines, the
// skin archive, the file transfers, the message and hint services and the login and user
// records. The module fills them from the host's services; tests fill them with fakes
// (tests/modules/study/StudyKit.h), so every area of the module runs headless.
// Main thread only.

#include "AudioEngine.h"
#include "BaseHint.h"
#include "BaseMessage.h"
#include "CommonInterface.h"
#include "InterfaceArchive.h"
#include "SoundEngine.h"
#include "TransferPort.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Time as the study runs see it: the wall clock (result file names) and the passing of
// time while a run waits with the event loop running.
class IStudyClock
{
public:
    virtual ~IStudyClock() = default;
    // The local date and time.
    virtual QDateTime Now() const = 0;
    // Milliseconds on a monotonic scale.
    virtual qint64 Elapsed() const = 0;
    // Lets Ms milliseconds pass while the event loop runs (replies, timers and clicks are
    // handled meanwhile), returning early as soon as *Stop is true (Stop may be null).
    virtual void Pass(unsigned Ms, const bool* Stop) = 0;
};

// The program's clock: the system's time, and base's nested-event-loop waits.
class TSystemStudyClock : public IStudyClock
{
public:
    QDateTime Now() const override;
    qint64 Elapsed() const override;
    void Pass(unsigned Ms, const bool* Stop) override;
};

// The waits of the study runs, on a clock that tests may replace. Every wait runs the
// event loop, so the dispatcher runs while a run waits; every wait ends early on its
// stop flag.
class TStudyWaiter
{
public:
    explicit TStudyWaiter(std::shared_ptr<IStudyClock> Clock = std::make_shared<TSystemStudyClock>());

    IStudyClock& Clock() const { return *FClock; }
    std::shared_ptr<IStudyClock> SharedClock() const { return FClock; }

    // Waits Ms, or until *Stop.
    void WaitTime(unsigned Ms, const bool* Stop) const;
    // Waits Ms whatever happens.
    void DelayTime(unsigned Ms) const;
    // Waits in at most Steps steps of StepMs until *Done or *Stop (either may be null).
    // After each step that left neither set, AfterStep (when given) is called with the
    // step's number from 1, so a caller can re-send every n steps. True when *Done was set.
    bool WaitSteps(int Steps, unsigned StepMs, const bool* Done, const bool* Stop,
                   const std::function<void(int Step)>& AfterStep = {}) const;

private:
    std::shared_ptr<IStudyClock> FClock;
};

// One file transfer (base's transfer form behind its port, TransferPort.h): a download
// or an upload shown modally, or a quiet download. The frame gives the program's
// transfer form (HttpTransfers); tests give scripted ones.
using IStudyTransfer = ITransferForm;
using TStudyTransferFactory = TTransferFactory;

struct TStudyPorts
{
    // The host's channels; never empty (what goes out while the host gave none is dropped).
    TGetStrProc SendMsg = [](const QString&) {};
    TGetStrProc DoJob = [](const QString&) {};
    std::shared_ptr<TStudyWaiter> Waiter = std::make_shared<TStudyWaiter>();
    ISoundEnginePtr Sound;
    IAudioEnginePtr Grade; // none before the engine is ready to be given
    IArchivePtr Skin;      // UI.data
    TStudyTransferFactory Transfers;
    ICustomMessagePtr Msg;
    ICustomHintPtr Hint;
    ILoginInfoPtr Login;
    IUserInfoPtr User;

    // The logged-in user's id (0 before the login record is given).
    qint64 Uid() const;
    // A message through the message service, or a log line when there is none.
    void ShowMessage(const QString& Text) const;
};
