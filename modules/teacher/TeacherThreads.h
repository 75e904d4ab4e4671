#pragma once
// The teacher frame's work off the main thread and its pauses, without widgets:
// - TListWorker: one list-building pass on a thread of its own (data only, never a
//   control); its end reaches the main thread through a 100 ms exit timer, and leaving
//   stops it with a bounded wait;
// - TCloseFlag: what GetCanClose reports, turning true only after a 300 ms pause.

#include "FundoraGlobal.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

class TListWorker : public QObject
{
public:
    // The work: runs on the worker's thread, reads Stop now and then and returns soon
    // after it turns true. It touches no control and no field of the frame.
    using TWork = std::function<void(const std::atomic<bool>& Stop)>;

    explicit TListWorker(const QString& Name, QObject* Parent = nullptr);
    // Stops a running pass (bounded wait).
    ~TListWorker() override;

    // Main thread. Starts one pass; false when a pass is still running. Done runs on the
    // main thread 100 ms after the work has returned, unless the worker was stopped.
    bool Start(TWork Work, std::function<void()> Done);
    // Main thread. True from Start until Done has run (or the worker was stopped).
    bool Running() const;
    // Main thread. Drops the end notification, asks the work to stop and waits for it at
    // most TimeoutMs; a pass that has not ended by then is left to end by itself (it
    // holds nothing of the frame). True when no pass is left running.
    bool Stop(int TimeoutMs = 2000);

private:
    struct TState;
    void Finished(quint64 Generation);

    QString FName;
    std::shared_ptr<TState> FState;
    quint64 FGeneration = 0;
    std::function<void()> FDone;
    QTimer* FExitTimer;
};

class TCloseFlag : public QObject
{
public:
    static constexpr int PauseMs = 300;
    explicit TCloseFlag(QObject* Parent = nullptr);
    // False at once; true after the pause (a true set while the pause runs keeps it).
    void Set(bool Value);
    bool Get() const { return FValue; }
    bool Pausing() const;

private:
    bool FValue = false;
    QTimer* FPause;
};
