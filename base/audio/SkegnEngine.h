#pragma once
// The grade engine that scores while the learner speaks: it drives the speech engine of
// the native bridge Scorlink.so (loaded from the program folder), feeds it the recording
// in progress from the shared recording stream and renames the engine's reply into the
// common result JSON.
//
// Live evaluation: the module starts recording, then calls Excute / Excute_Second on the
// main thread; they feed what is recorded, stop the recording after MinTime seconds (or
// when it stops on its own), feed the rest of that recording, and take the result.
// Only the recording that was live when the session started is fed, so a call while no
// recording runs scores nothing: a stored recording is scored with EvaluateFile
// (IFileEvaluator), which decodes it to the recording format and feeds it whole, with
// the request its live call would have made. Its result may take longer than a live
// answer's (the scorer works through the whole file after it was fed): it is waited for
// up to the settings' BridgeFileWaitMs, or until the caller closes it through the
// outside-operation callback ("close"), which the evaluation sets while it runs.
//
// Waits keep the window alive (the event loop runs while the engine scores) and do not
// re-enter: a call while an evaluation runs returns -1 or empty text at once. On any
// other thread (the host's engine thread runs InitializeEngine) no event loop is run.

#include "GradeEngineBase.h"

#include <QString>
#include <atomic>
#include <memory>

class QLibrary;

class FUNDORA_EXPORT TSkegnEngine : public TGradeEngineBase, public IFileEvaluator
{
public:
    TSkegnEngine();
    ~TSkegnEngine() override;

    // The engine's reply renamed into the common result JSON for a score type; an empty
    // or non-JSON reply comes back unchanged.
    static QString RenameResult(TScoreType AScoreType, const QString& Reply);
    // The request JSON of one evaluation (the keyword form when KeywordForm).
    static QString BuildRequest(TScoreType AScoreType, const QString& RefText, bool KeywordForm,
                                const QString& Keywords, int QType);

    QString GetScore() override;
    void InitializeEngine() override;
    bool FinalizeEngine() override;
    bool GetReady() override;
    int Excute(TScoreType AScoreType, QString AVedioName, QString AVedioContent, int MinTime) override;
    QString Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                          bool* flag) override;
    QString Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime, bool* flag,
                          bool* gradeFlag) override;
    void StartExecute(TScoreType AScoreType, QString AVedioContent) override;
    void StartExecute(TScoreType AScoreType, QString AVedioContent, QString keywords, int qtype) override;
    void FeedExecute() override;
    void FinishExecute() override;

    QString EvaluateFile(TScoreType AScoreType, const QString& Content, const QString& Keywords,
                         const QString& FileName) override;

    TSkegnEngine(const TSkegnEngine&) = delete;
    TSkegnEngine& operator=(const TSkegnEngine&) = delete;

private:
    using TInitEngine = int (*)(const char*);
    using TRunEngine = const char* (*)(const char*, const void*, int, const char**);
    using TStartEngine = int (*)(const char*, const char**);
    using TFeedEngine = int (*)(const void*, int);
    using TStopEngine = void (*)(const char**);
    using TReleaseEngine = void (*)();
    using TEngineCancel = void (*)();

    bool Busy() const;
    void Start(TScoreType AScoreType, const QString& Content, bool KeywordForm, const QString& Keywords, int QType);
    void Feed();
    void Finish();
    // Feeds while recording (at most MinTime seconds), stops the recording, feeds the rest, finishes.
    void LiveEvaluation(int MinTime);
    bool SoundRecording();
    void StopRecording();
    void UnloadBridge();

    TInitEngine InitEngine = nullptr;
    TRunEngine RunEngine = nullptr;
    TStartEngine StartEngine = nullptr;
    TFeedEngine FeedEngine = nullptr;
    TStopEngine StopEngine = nullptr;
    TReleaseEngine ReleaseEngine = nullptr;
    TEngineCancel EngineCancel = nullptr; // optional: ends a whole-file evaluation that was closed

    TScoreType FCoreType = stWord;
    std::unique_ptr<QLibrary> DllH;
    QString FResultString;
    // Written by the start-up (the host's engine thread), read on the main thread.
    std::atomic<bool> FReady{false};
    qint64 FRecPos = 0;
    // The recording this session feeds from (0: none) and whether the engine took the request.
    quint64 FRecGeneration = 0;
    bool FSessionStarted = false;
    bool FEvaluating = false;  // Excute / Excute_Second / EvaluateFile running
    bool FFinishing = false;   // waiting for the engine's result
    bool FFinalizePending = false;
};
