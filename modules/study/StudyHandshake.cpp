#include "StudyHandshake.h"

#include "StudyProtocol.h"
#include "tools.h"

#include <QTimer>

namespace {

constexpr int CloseTickMs = 200;
constexpr int ReturnTickMs = 200;

QTimer* MakeTimer(QObject* Owner, const char* Name, int Ms)
{
    auto* timer = new QTimer(Owner);
    timer->setObjectName(QLatin1String(Name));
    timer->setInterval(Ms);
    return timer;
}

} // namespace

TStudyHandshake::TStudyHandshake(TStudyState& State, TStudyPorts& Ports, QObject* Parent)
    : QObject(Parent), FState(State), FPorts(Ports)
{
    Timer_Close = MakeTimer(this, "Timer_Close", CloseTickMs);
    Timer_Return = MakeTimer(this, "Timer_Return", ReturnTickMs);
    connect(Timer_Close, &QTimer::timeout, this, &TStudyHandshake::Timer_CloseTimer);
    connect(Timer_Return, &QTimer::timeout, this, &TStudyHandshake::Timer_ReturnTimer);
}

void TStudyHandshake::AskLeave(const QString& ExitMode)
{
    FState.ExitMode = ExitMode;
    FState.bCloseForm = true;
    FState.bStop = true; // every run ends at its next test, every wait returns
    if (FPorts.Sound) {
        FPorts.Sound->StopRecord();
        FPorts.Sound->StopSound();
    }
    Timer_Close->start();
}

void TStudyHandshake::Timer_CloseTimer()
{
    if (FState.WorkState != wsIdle)
        return; // a run is still on its way out; asked again at the next tick
    Timer_Close->stop();
    const bool close = FState.ExitMode == QLatin1String("close");
    CallStrProc(FPorts.DoJob, StudyCommandText(close ? StudyCode::ExitReady : StudyCode::SwitchReady));
}

void TStudyHandshake::StartReturn()
{
    Timer_Return->start();
}

void TStudyHandshake::Timer_ReturnTimer()
{
    if (FState.WorkState != wsIdle)
        return;
    // A close or switch asked for meanwhile keeps everything stopped: the module is going.
    FState.bStop = FState.bCloseForm;
    FState.isAssignmentSkip = false;
    Timer_Return->stop();
    const bool toHome = FState.curSelectBookType == QLatin1String("materials");
    FState.StudyModule = toHome ? smHome : smBookUnit;
    if (FOnReturned)
        FOnReturned(toHome);
    if (FPorts.Sound)
        FPorts.Sound->SetSndStopProc({});
}
