#pragma once
// Closing the program in order, as one small state machine: a module that must agree
// first is asked (10003) and its answer (10004) closes again; a logged-in user is
// logged out and the reply awaited, at most the logout wait; the link is closed with its
// disconnect log; then the window tears down. Each step ends by asking the window to
// close again (close(), or the exit timer after the link went down), and the window's
// close handler asks MayClose() which step comes next. Main thread only.

#include <QObject>

#include <functional>

class QTimer;
class TMainParts;

class TCloseSequence : public QObject
{
    Q_OBJECT
public:
    enum class TState {
        Open,         // nothing asked yet
        AskingModule, // 10003 sent; the module's 10004 closes again
        LoggingOut,   // the logout sent; its reply, or the wait's end, closes the link
        ClosingLink,  // the link is going down; the exit timer closes again
        TornDown,     // everything freed
    };

    // CloseWindow closes the window again (its close handler calls MayClose).
    TCloseSequence(TMainParts& Parts, int LogoutWaitMs, std::function<void()> CloseWindow, QObject* Parent = nullptr);

    TState State() const { return FState; }

    // The user confirmed the exit dialog. Without a server to say goodbye to, the run
    // ends without a logout; otherwise the window closes (and so asks MayClose).
    void ExitConfirmed();
    bool ClickedClose() const { return FClickedClose; }

    // Whether the window may close now; when not, the next step has been started.
    bool MayClose();
    // Frees what the parts hold, in order: the socket and timers first, the module
    // before the sound engine it may be playing through, the libraries last; Window
    // runs between the module's removal and the libraries' unloading (the window's own
    // controls that belong to them).
    void TearDown(const std::function<void()>& Window);

private:
    void ExitTimerTimer();
    void LogoutWaitTimer();
    void CloseLink();

    TMainParts& FParts;
    std::function<void()> FCloseWindow;
    TState FState = TState::Open;
    bool FClickedClose = false;
    bool FLogoutSent = false; // asked once, not again on every close
    QTimer* FExitTimer = nullptr;   // 100 ms: closes the window after the link went down
    QTimer* FLogoutWait = nullptr;  // the bound on the logout's reply
};
