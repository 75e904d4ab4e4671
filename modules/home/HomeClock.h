#pragma once
// Time as the re-send run and the re-judging see it: one-shot timers on the event loop.
// The page gives the program's clock (QTimer); tests give a fake one whose time moves
// only when they say, so an 8-second wait for a reply costs no real time.
// Main thread only.

#include <QtGlobal>

#include <functional>
#include <memory>

class IHomeClock
{
public:
    virtual ~IHomeClock() = default;
    // Calls Tick once, Ms milliseconds from now (0: at the next turn of the event loop),
    // unless it is cancelled first. The id names the timer for Cancel (never 0).
    virtual quint64 After(unsigned Ms, std::function<void()> Tick) = 0;
    // A timer that has not run yet never runs; an id that ran or is unknown is ignored.
    virtual void Cancel(quint64 Id) = 0;
};

// The program's clock: single-shot QTimers owned by the clock (its destruction cancels
// every timer still waiting).
class THomeTimerClock : public IHomeClock
{
public:
    THomeTimerClock();
    ~THomeTimerClock() override;
    quint64 After(unsigned Ms, std::function<void()> Tick) override;
    void Cancel(quint64 Id) override;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

// One wait at a time on a clock: starting a wait ends the one before (it never runs).
class THomeWait
{
public:
    explicit THomeWait(std::shared_ptr<IHomeClock> Clock = {}) : FClock(std::move(Clock)) {}
    ~THomeWait() { Cancel(); }
    THomeWait(const THomeWait&) = delete;
    THomeWait& operator=(const THomeWait&) = delete;

    void SetClock(std::shared_ptr<IHomeClock> Clock)
    {
        Cancel();
        FClock = std::move(Clock);
    }
    // Ms from now, Tick runs (unless the wait is cancelled or started again first).
    void Start(unsigned Ms, std::function<void()> Tick);
    void Cancel();
    bool Waiting() const { return FId != 0; }

private:
    std::shared_ptr<IHomeClock> FClock;
    quint64 FId = 0;
};
