#pragma once
// Leaving the study module, and leaving the study page, only once nothing runs.
//
// The host never closes the program or switches away from the study module directly:
// it sends 10003 (close) or 10005 (switch), and the module answers 10004 or 10006 only
// when WorkState is wsIdle. AskLeave stops the running work (bStop, bCloseForm, the
// recording and the playback) and switches Timer_Close on; every 200 ms it looks
// whether the frame is idle and, once it is, answers once and stops. bStop and
// bCloseForm stay set: the module is about to go.
//
// The study page's return works the same way: StartReturn switches Timer_Return on,
// which waits for idle, clears bStop and the homework jump, and hands the frame the page
// to show (the home page after a material, the book page after a lesson).
// Main thread only.

#include "StudyPorts.h"
#include "StudyState.h"

#include <QObject>

#include <functional>

class QTimer;

class TStudyHandshake : public QObject
{
public:
    TStudyHandshake(TStudyState& State, TStudyPorts& Ports, QObject* Parent = nullptr);

    // 10003 ("close") and 10005 ("change").
    void AskLeave(const QString& ExitMode);
    // The study page's return: switched on by its return button after it stopped the run.
    void StartReturn();
    // Called when the return found the frame idle, with true for the home page and false
    // for the book page; the frame shows it and frees the mode pages.
    void SetOnReturned(std::function<void(bool ToHome)> Proc) { FOnReturned = std::move(Proc); }

    QTimer* CloseTimer() const { return Timer_Close; }
    QTimer* ReturnTimer() const { return Timer_Return; }

private:
    void Timer_CloseTimer();
    void Timer_ReturnTimer();

    TStudyState& FState;
    TStudyPorts& FPorts;
    QTimer* Timer_Close;
    QTimer* Timer_Return;
    std::function<void(bool ToHome)> FOnReturned;
};
