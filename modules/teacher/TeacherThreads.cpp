/*
 * Runs one pass of work at a time on its own thread and brings its end back to the worker's
 * thread, and delays a close permission by a pause. A pass goes from Start through the thread to a
 * queued Finished, then the exit timer, then Done. Stop cuts that path at whichever stage it has
 * reached.
 */
#include "TeacherThreads.h"

#include "tools.h"

#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Owned jointly by the worker and the thread's lambda, so a detached thread still has its flag and
// lock after the worker is gone.
struct TListWorker::TState
{
    std::atomic<bool> Stop{false};
    std::mutex Lock;
    std::condition_variable Ended;
    bool Finished = false;
    std::thread Thread;
};

TListWorker::TListWorker(const QString& Name, QObject* Parent) : QObject(Parent), FName(Name)
{
    setObjectName(Name);
    FExitTimer = new QTimer(this);
    FExitTimer->setObjectName(Name + QStringLiteral("ExitTimer"));
    FExitTimer->setSingleShot(true);
    FExitTimer->setInterval(100);
    connect(FExitTimer, &QTimer::timeout, this, [this] {
        // The callback is moved out and the state dropped before it runs, so Done sees Running()
        // as false and may call Start again.
        const std::function<void()> done = std::move(FDone);
        FDone = nullptr;
        FState.reset();
        if (done)
            done();
    });
}

TListWorker::~TListWorker()
{
    Stop();
}

bool TListWorker::Start(TWork Work, std::function<void()> Done)
{
    if (Running())
        return false;
    auto state = std::make_shared<TState>();
    FState = state;
    FDone = std::move(Done);
    const quint64 generation = ++FGeneration;
    state->Thread = std::thread([state, worker = this, generation, work = std::move(Work)] {
        // Runs without the lock, so Stop can take it and raise the flag meanwhile.
        work(state->Stop);
        std::lock_guard<std::mutex> lock(state->Lock);
        state->Finished = true;
        // The end is queued on the worker itself, so a worker that goes takes it along:
        // nothing of this library stays queued behind it. Stop sets the flag under this
        // lock before the worker may go, so a worker that has not stopped is still alive.
        if (!state->Stop)
            QMetaObject::invokeMethod(
                worker, [worker, generation] { worker->Finished(generation); }, Qt::QueuedConnection);
        state->Ended.notify_all();
    });
    return true;
}

bool TListWorker::Running() const
{
    return FState != nullptr;
}

void TListWorker::Finished(quint64 Generation)
{
    // A Stop, or a later Start, has raised the counter, so a stale notification ends here.
    if (Generation != FGeneration || !FState)
        return;
    if (FState->Thread.joinable())
        FState->Thread.join();
    FExitTimer->start();
}

bool TListWorker::Stop(int TimeoutMs)
{
    FExitTimer->stop();
    FDone = nullptr;
    ++FGeneration; // a finish already queued is no longer this pass's
    const std::shared_ptr<TState> state = std::move(FState);
    FState.reset();
    if (!state)
        return true;
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(state->Lock);
        state->Stop = true;
        // Waiting releases the lock, which the thread needs to mark itself finished; a pass
        // already finished returns at once.
        ended = state->Ended.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&] { return state->Finished; });
    }
    // Already joined if Finished ran. Otherwise it must be joined or detached, since destroying a
    // joinable std::thread terminates the program.
    if (state->Thread.joinable()) {
        if (ended) {
            state->Thread.join();
        } else {
            procSaveLog(QStringLiteral("error:TListWorker Stop: ") + FName +
                        QStringLiteral(" did not end in time; it ends by itself"));
            state->Thread.detach();
        }
    }
    return ended;
}

TCloseFlag::TCloseFlag(QObject* Parent) : QObject(Parent)
{
    FPause = new QTimer(this);
    FPause->setSingleShot(true);
    FPause->setInterval(PauseMs);
    connect(FPause, &QTimer::timeout, this, [this] { FValue = true; });
}

void TCloseFlag::Set(bool Value)
{
    if (!Value) {
        FPause->stop();
        FValue = false;
        return;
    }
    // A repeated true does not restart the pause, so the value turns true PauseMs after the first
    // one.
    if (!FValue && !FPause->isActive())
        FPause->start();
}

bool TCloseFlag::Pausing() const
{
    return FPause->isActive();
}
