#include "HomeClock.h"

#include <QHash>
#include <QObject>
#include <QTimer>

struct THomeTimerClock::TPrivate
{
    QObject Owner; // parent of every timer: they go with the clock
    QHash<quint64, QTimer*> Timers;
    quint64 Next = 0;
};

THomeTimerClock::THomeTimerClock() : d(std::make_unique<TPrivate>()) {}

THomeTimerClock::~THomeTimerClock() = default;

quint64 THomeTimerClock::After(unsigned Ms, std::function<void()> Tick)
{
    const quint64 id = ++d->Next;
    auto* timer = new QTimer(&d->Owner);
    timer->setSingleShot(true);
    timer->setInterval(int(qMin<unsigned>(Ms, 24u * 3600u * 1000u)));
    QObject::connect(timer, &QTimer::timeout, &d->Owner, [this, id, Tick = std::move(Tick)]() mutable {
        QTimer* t = d->Timers.take(id);
        if (!t)
            return;
        t->deleteLater();
        // Tick may start new timers or end the clock's owner (and this lambda with it):
        // it runs from a local, and nothing of the clock is touched after it.
        const std::function<void()> tick = std::move(Tick);
        tick();
    });
    d->Timers.insert(id, timer);
    timer->start();
    return id;
}

void THomeTimerClock::Cancel(quint64 Id)
{
    if (QTimer* t = d->Timers.take(Id)) {
        t->stop();
        t->deleteLater();
    }
}

void THomeWait::Start(unsigned Ms, std::function<void()> Tick)
{
    Cancel();
    if (!FClock)
        return;
    // The id is cleared before Tick runs, so Tick may start the next wait.
    quint64* slot = &FId;
    FId = FClock->After(Ms, [slot, Tick = std::move(Tick)] {
        *slot = 0;
        Tick();
    });
}

void THomeWait::Cancel()
{
    if (FId != 0 && FClock)
        FClock->Cancel(FId);
    FId = 0;
}
