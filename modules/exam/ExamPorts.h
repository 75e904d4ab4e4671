#pragma once
// Everything the exam frame reaches outside itself, as one set of ports: the host's send
// and job channels, the waiter every wait of the module goes through, the sound and grade
// engines, the skin archive, the file transfers, the message and hint services, the login
// and user records and the host's outer layout. The module fills them from the host's
// services; tests fill them with fakes (tests/modules/exam/ExamFrameKit.h), so the screens'
// logic runs headless. Main thread only.

#include "AudioEngine.h"
#include "BaseHint.h"
#include "BaseMessage.h"
#include "CommonInterface.h"
#include "ExamTransferPorts.h"
#include "InterfaceArchive.h"
#include "SoundEngine.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The waits of the exam module, on a clock that tests replace (the transfers wait on the
// same clock). Every wait runs the event loop, so replies, timers and clicks are handled
// while a handler waits; every wait ends early on its stop flag.
class TExamWaiter
{
public:
    explicit TExamWaiter(std::shared_ptr<IExamClock> Clock = std::make_shared<TSystemExamClock>());

    IExamClock& Clock() const { return *FClock; }
    std::shared_ptr<IExamClock> SharedClock() const { return FClock; }

    // Waits Ms, or until *Stop (Stop may be null).
    void WaitTime(unsigned Ms, const bool* Stop) const;
    // Waits Ms whatever happens.
    void DelayTime(unsigned Ms) const;
    // Waits in at most Steps steps of StepMs until Done() holds or *Stop is set; Done is
    // asked before the first step. True when Done() held.
    bool WaitSteps(int Steps, unsigned StepMs, const std::function<bool()>& Done, const bool* Stop) const;

private:
    std::shared_ptr<IExamClock> FClock;
};

struct TExamPorts
{
    // The host's channels; never empty (what goes out while the host gave none is dropped).
    TGetStrProc SendMsg = [](const QString&) {};
    TGetStrProc DoJob = [](const QString&) {};
    std::shared_ptr<TExamWaiter> Waiter = std::make_shared<TExamWaiter>();
    ISoundEnginePtr Sound;
    IAudioEnginePtr Grade; // none before the host has one
    IArchivePtr Skin;      // UI.data
    TExamTransferFactory Transfers = HttpTransfers();
    ICustomMessagePtr Msg;
    ICustomHintPtr Hint;
    ILoginInfoPtr Login;
    IUserInfoPtr User;
    // The host's outer layout (the re-judging dialog's place).
    QPointer<QWidget> Father;

    // The logged-in user's id (0 before the login record is given).
    qint64 Uid() const;
    // A message through the message service (and the log).
    void ShowMessage(const QString& Text) const;
    // A yes/no question with the two button texts; true for yes (answer 6).
    bool Ask(const QString& Text, const QString& Yes, const QString& No) const;
};
