/*
 * Carries waits and user messages to the services the ports hold and falls back where one is
 * absent: a system clock, user id 0, a log entry alone, or the answer no.
 */
#include "ExamPorts.h"

#include "tools.h"

TExamWaiter::TExamWaiter(std::shared_ptr<IExamClock> Clock) : FClock(std::move(Clock))
{
    if (!FClock)
        FClock = std::make_shared<TSystemExamClock>();
}

void TExamWaiter::WaitTime(unsigned Ms, const bool* Stop) const
{
    if (Stop && *Stop)
        return;
    FClock->Pass(Ms, Stop);
}

void TExamWaiter::DelayTime(unsigned Ms) const
{
    FClock->Pass(Ms, nullptr);
}

bool TExamWaiter::WaitSteps(int Steps, unsigned StepMs, const std::function<bool()>& Done, const bool* Stop) const
{
    for (int step = 0; step < Steps; ++step) {
        // Done is asked before the stop flag, so a condition already met wins over a stop.
        if (Done && Done())
            return true;
        if (Stop && *Stop)
            return false;
        FClock->Pass(StepMs, Stop);
    }
    // One last question after the final pause; with Steps 0 it is the sole one.
    return Done && Done();
}

qint64 TExamPorts::Uid() const
{
    return Login ? Login->GetUID() : 0;
}

void TExamPorts::ShowMessage(const QString& Text) const
{
    procSaveLog(QStringLiteral("info:exam message:") + Text);
    if (Msg)
        Msg->ShowMessage(Text);
}

bool TExamPorts::Ask(const QString& Text, const QString& Yes, const QString& No) const
{
    if (!Msg)
        return false;
    Msg->SetConfirmButtonText(Yes);
    Msg->SetCancelButtonText(No);
    return Msg->MessageDialog(Text, TMsgDlgButtons(mbYes) | mbNo) == mrYes;
}
