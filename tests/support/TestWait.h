#pragma once
// Runs the event loop until a condition holds, at most Ms milliseconds: the tests' way
// to wait for queued calls, timers and sockets. The default is generous: a wait only runs
// out when a test fails, and the machine may be busy.

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

inline bool WaitUntil(const std::function<bool()>& Condition, int Ms = 10000)
{
    QDeadlineTimer deadline(Ms);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // deleteLater() is only carried out by the loop that was running when it was called
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the event loop for Ms milliseconds.
inline void Pump(int Ms)
{
    WaitUntil([] { return false; }, Ms);
}
