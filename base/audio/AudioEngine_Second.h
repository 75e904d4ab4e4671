#pragma once
// The cloud evaluator's judging window: posts the reference text, the mode letter and the
// MP3 to the evaluator on a worker thread and keeps the raw reply. Shown modally, or
// never shown when the caller waits in the background (hidden or re-judging mode).
//
// Threads: everything here runs on the main thread except the post, which runs on the
// window's own worker thread; the worker hands progress, the reply and the end to the
// main thread with queued calls bound to the window, and the window stops (aborts) and
// joins the worker before it is destroyed.

#include "FundoraGlobal.h"

#include <QDialog>
#include <QJsonObject>
#include <QPointer>
#include <QProgressBar>
#include <atomic>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

class FUNDORA_EXPORT TfrmAudioEngine_Second : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAudioEngine_Second(QWidget* Parent = nullptr);
    ~TfrmAudioEngine_Second() override;

    void SetUploadtext(const QString& Text) { FUploadtext = Text; }
    void SetVoiceFilename(const QString& File) { FVoiceFilename = File; }
    void SetScoreType(const QString& Mode) { FScoreType = Mode; }
    void SetAccount(const QString& Account) { FAccount = Account; }
    void SetTempParameter(const QJsonObject& Parameter) { FTempParameter = Parameter; }
    void SetProgressBarOutside(QProgressBar* Bar) { FProgressBarOutside = Bar; }
    void SetOnWorkEnd(const TNotifyEvent& Event) { FOnWorkEnd = Event; }
    void SetOnProgressValueChange(const TGetStrProc& Proc) { FOnProgressValueChange = Proc; }
    void SetOnProgressValueMax(const TGetStrProc& Proc) { FOnProgressValueMax = Proc; }
    // The bound of the judging phase (40 s); tests shorten it.
    void SetCloseIntervalMs(int Ms);

    // Posts when the MP3 exists and the text is not empty: true. Otherwise the window is
    // closed, the judging has ended with an empty reply, and false is returned.
    bool Start();
    // The cancel procedure handed to modules while judging runs (the text is ignored).
    void ResponseOutsideOperate(const QString& Text);
    // Stops the post (its failure path gives the empty reply) and closes the window.
    void CloseBeforeMethod();

    QString ResponseString() const { return FResponseString; }
    bool IsResponse() const { return FisResponse; }
    // Set when a hidden or re-judging run has ended; the caller's background wait reads it.
    const bool* JudgeEndFlag() const { return &FJudgeEnd; }

    QLabel* Label_Title() const { return FLabel_Title; }
    QLabel* Label_Description() const { return FLabel_Description; }
    QProgressBar* ProgressBar1() const { return FProgressBar1; }

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void JudgeMethod();
    void WorkBegin(qint64 Total);
    void Work(qint64 Count);
    void Finished(const QString& Reply, bool Ok, const QString& Error, int Step);
    void StopWorker();

    QString FUploadtext;
    QString FVoiceFilename;
    QString FResponseString;
    bool bContentError = false;
    bool FisResponse = false;
    QString FScoreType;
    QJsonObject FTempParameter;
    qint64 FWorkCountMax = 0;
    qint64 FWorkCount = 0;
    QPointer<QProgressBar> FProgressBarOutside;
    TNotifyEvent FOnWorkEnd;
    TGetStrProc FOnProgressValueChange;
    TGetStrProc FOnProgressValueMax;
    bool FJudgeEnd = false;
    QString FAccount;
    bool FAgainJudge = false;
    bool FHideForm = false;
    bool FCancelled = false;

    QProgressBar* FProgressBar1;
    QLabel* FLabel_Title;
    QLabel* FLabel_Description;
    QPushButton* FCornerButton1;
    QPushButton* FButton_CloseRecommandContent;
    QTimer* FTimer_Close;

    struct TWorker;
    std::unique_ptr<TWorker> FWorker;
};
