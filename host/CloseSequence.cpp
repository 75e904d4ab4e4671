#include "CloseSequence.h"

#include "ExitCleanup.h"
#include "HostDispatcher.h"
#include "MainParts.h"
#include "ModuleHost.h"
#include "ModuleTable.h"
#include "ServerLink.h"
#include "tools.h"

#include <QTimer>

TCloseSequence::TCloseSequence(TMainParts& Parts, int LogoutWaitMs, std::function<void()> CloseWindow,
                               QObject* Parent)
    : QObject(Parent)
    , FParts(Parts)
    , FCloseWindow(std::move(CloseWindow))
{
    FExitTimer = new QTimer(this);
    FExitTimer->setObjectName(QStringLiteral("ExitTimer"));
    FExitTimer->setInterval(100);
    FExitTimer->setSingleShot(true);
    connect(FExitTimer, &QTimer::timeout, this, &TCloseSequence::ExitTimerTimer);
    FLogoutWait = new QTimer(this);
    FLogoutWait->setObjectName(QStringLiteral("LogoutWait"));
    FLogoutWait->setInterval(LogoutWaitMs);
    FLogoutWait->setSingleShot(true);
    connect(FLogoutWait, &QTimer::timeout, this, &TCloseSequence::LogoutWaitTimer);
    // The link went down while closing, or a send failed after the exit was confirmed.
    connect(FParts.Link(), &TServerLink::ExitRequested, this, [this] {
        FLogoutWait->stop(); // the link is closed: no more waiting for the logout
        if (FState != TState::TornDown)
            FState = TState::ClosingLink;
        FExitTimer->start();
    });
}

void TCloseSequence::ExitConfirmed()
{
    TServerLink* link = FParts.Link();
    if (link->ConnectFailed()) {
        // No server to say goodbye to: the run ends without a logout.
        link->SetLoggedIn(false);
        link->SetClosing(true);
        FState = TState::ClosingLink;
        FExitTimer->start();
        return;
    }
    FClickedClose = true;
    link->SetExitConfirmed(true);
    FCloseWindow();
}

bool TCloseSequence::MayClose()
{
    TModuleHost* host = FParts.ModuleHost();
    TServerLink* link = FParts.Link();
    // A module that must agree first is asked; its 10004 closes again.
    if (ModuleAskedBeforeLeaving(host->LastModName()) && !host->CanCloseApp()) {
        FState = TState::AskingModule;
        host->DeliverToModule(QStringLiteral("{\"apiCode\":10003}"));
        return false;
    }
    // A logged-in user is logged out once; the reply (or the wait's end) closes the link.
    if (link->LoggedIn()) {
        if (!FLogoutSent) {
            FLogoutSent = true;
            FState = TState::LoggingOut;
            FParts.Dispatcher()->SendLogout();
            FLogoutWait->start();
        }
        return false;
    }
    if (link->Closing())
        return true;
    // Close the link first (with its log); the exit timer closes again.
    CloseLink();
    return false;
}

void TCloseSequence::CloseLink()
{
    FState = TState::ClosingLink;
    FParts.Link()->SetClosing(true);
    FParts.Link()->Reconnect(); // the disconnect log, then the exit
}

void TCloseSequence::LogoutWaitTimer()
{
    // The logout's reply did not come in time: the program closes all the same.
    procSaveLog(QStringLiteral("info:TMainForm no reply to the logout; closing"));
    FParts.Link()->SetLoggedIn(false);
    CloseLink();
}

void TCloseSequence::ExitTimerTimer()
{
    FExitTimer->stop();
    FCloseWindow();
}

void TCloseSequence::TearDown(const std::function<void()>& Window)
{
    // Timers and the socket first: nothing may arrive while the rest goes.
    FParts.Link()->Shutdown();
    FExitTimer->stop();
    FLogoutWait->stop();
    // The module goes before the sound engine it may still be playing through; its
    // callbacks are cleared before its library is unloaded.
    FParts.ModuleHost()->UnloadModule();
    FParts.FreeSoundEngine();
    if (Window)
        Window();
    FParts.ModuleHost()->UnloadLibraries();
    RunExitCleanup();
    // The engine start-up thread ends with the dispatcher.
    FParts.Dispatcher()->SetView(nullptr);
    FParts.Dispatcher()->SetModuleGate(nullptr);
    FState = TState::TornDown;
}
