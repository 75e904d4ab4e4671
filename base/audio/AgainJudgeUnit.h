#pragma once
// The small progress panel modules show while they re-judge stored recordings: the
// first bar counts the recordings done (the caller steps it), the second follows the
// upload of the recording being judged, fed by the grade engine's progress callbacks.
// Main thread only (the engine hands its callbacks to the main thread).

#include "AudioEngine.h"

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

class FUNDORA_EXPORT TAgainJudgeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TAgainJudgeFrame(QWidget* Parent = nullptr);

    IAudioEnginePtr GradeEngine() const { return FGradeEngine; }
    void SetGradeEngine(const IAudioEnginePtr& Engine) { FGradeEngine = Engine; }
    TNotifyEvent OnClose() const { return FOnClose; }
    // Called with the frame by both the cancel and the close button.
    void SetOnClose(const TNotifyEvent& Event) { FOnClose = Event; }
    // Accepted and ignored: the first bar is stepped by the caller.
    void SetOnValueChange(const TNotifyEvent&) {}

    // The engine's progress callbacks in re-judging mode: the total bytes (value back to
    // 0), the bytes so far, and the end of the transfer. A text that is not a number
    // counts as 0.
    void Progress2ValueMax(const QString& s);
    void ChangeProgress2Value(const QString& s);
    void Progress2WorkEnd(QObject* Sender);

    QProgressBar* ProgressBar1() const { return FProgressBar1; }
    QProgressBar* ProgressBar2() const { return FProgressBar2; }

private:
    void CloseClick();

    IAudioEnginePtr FGradeEngine;
    TNotifyEvent FOnClose;
    QProgressBar* FProgressBar1;
    QProgressBar* FProgressBar2;
};
