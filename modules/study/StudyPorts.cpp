#include "StudyPorts.h"

#include "Clock.h"
#include "tools.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// One monotonic scale for every system clock of the process.
const QElapsedTimer& ProcessTimer()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

// ---- the system clock -----------------------------------------------------------------

QDateTime TSystemStudyClock::Now() const
{
    return TClock::Now();
}

qint64 TSystemStudyClock::Elapsed() const
{
    return ProcessTimer().elapsed();
}

void TSystemStudyClock::Pass(unsigned Ms, const bool* Stop)
{
    ::WaitTime(Ms, Stop);
}

// ---- the waiter -----------------------------------------------------------------------

TStudyWaiter::TStudyWaiter(std::shared_ptr<IStudyClock> Clock) : FClock(std::move(Clock))
{
    if (!FClock)
        FClock = std::make_shared<TSystemStudyClock>();
}

void TStudyWaiter::WaitTime(unsigned Ms, const bool* Stop) const
{
    FClock->Pass(Ms, Stop);
}

void TStudyWaiter::DelayTime(unsigned Ms) const
{
    FClock->Pass(Ms, nullptr);
}

bool TStudyWaiter::WaitSteps(int Steps, unsigned StepMs, const bool* Done, const bool* Stop,
                             const std::function<void(int Step)>& AfterStep) const
{
    auto done = [Done] { return Done && *Done; };
    auto stopped = [Stop] { return Stop && *Stop; };
    for (int step = 1; step <= Steps && !done() && !stopped(); ++step) {
        // A step ends early when the run is stopped; the awaited flag is looked at between
        // steps, as the waits of the study runs always have.
        FClock->Pass(StepMs, Stop);
        if (!done() && !stopped() && AfterStep)
            AfterStep(step);
    }
    return done();
}

// ---- ports ----------------------------------------------------------------------------

qint64 TStudyPorts::Uid() const
{
    return Login ? Login->GetUID() : 0;
}

void TStudyPorts::ShowMessage(const QString& Text) const
{
    if (Msg)
        Msg->ShowMessage(Text);
    else
        procSaveLog(QStringLiteral("info:Study message: ") + Text);
}
