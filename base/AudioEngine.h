#pragma once
// The grade engine: scores a recording against a reference text.

#include "CommonConst.h"
#include "SoundEngine.h"

#include <QJsonObject>

class QWidget;
class QProgressBar;

class FUNDORA_EXPORT IAudioEngine
{
public:
    virtual ~IAudioEngine();

    // The last result as JSON text; empty when there is none.
    virtual QString GetScore() = 0;
    virtual void InitializeEngine() = 0;
    virtual bool FinalizeEngine() = 0;
    virtual bool GetReady() = 0;
    virtual ISoundEnginePtr GetSndEngine() = 0;
    virtual void SetSndEngine(const ISoundEnginePtr& Engine) = 0;
    virtual QWidget* GetParentForm() = 0;
    virtual void SetParentForm(QWidget* Form) = 0;
    virtual QJsonObject GetTempParameter() = 0;
    virtual void SetTempParameter(const QJsonObject& Parameter) = 0;
    virtual TGetStrProc GetDoJob() = 0;
    virtual void SetDoJob(const TGetStrProc& Proc) = 0;
    virtual QProgressBar* GetProgressBarOutside() = 0;
    virtual void SetProgressBarOutside(QProgressBar* Bar) = 0;
    virtual qint64 GetWorkCount() = 0;
    virtual TNotifyEvent GetOnWorkEnd() = 0;
    virtual void SetOnWorkEnd(const TNotifyEvent& Event) = 0;
    virtual TGetStrProc GetOnProgressValueChange() = 0;
    virtual void SetOnProgressValueChange(const TGetStrProc& Proc) = 0;
    virtual TGetStrProc GetOnProgressValueMax() = 0;
    virtual void SetOnProgressValueMax(const TGetStrProc& Proc) = 0;
    virtual TGetStrProc GetOnReceiveOutsideOperate() = 0;
    virtual void SetOnReceiveOutsideOperate(const TGetStrProc& Proc) = 0;
    virtual QString GetAccount() = 0;
    virtual void SetAccount(const QString& Account) = 0;
    virtual int Excute(TScoreType AScoreType, QString AVedioName, QString AVedioContent, int MinTime) = 0;
    virtual QString Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                                  bool* flag) = 0;
    virtual QString Excute_Second(TScoreType AScoreType, QString sContent, QString sVoiceFile, int MinTime,
                                  bool* flag, bool* gradeFlag) = 0;
    virtual void StartExecute(TScoreType AScoreType, QString AVedioContent) = 0;
    virtual void StartExecute(TScoreType AScoreType, QString AVedioContent, QString keywords, int qtype) = 0;
    virtual void FeedExecute() = 0;
    virtual void FinishExecute() = 0;
};

using IAudioEnginePtr = std::shared_ptr<IAudioEngine>;

// Scores a stored recording (WAV or MP3) after the fact: the re-judging of answers whose
// live evaluation gave nothing. A grade engine that scores only while recording offers
// it beside IAudioEngine (ask with dynamic_cast); the cloud evaluator scores stored files
// through Excute_Second already.
class FUNDORA_EXPORT IFileEvaluator
{
public:
    virtual ~IFileEvaluator();

    // Scores FileName against Content as a live call of that score type would (an open
    // answer, stNone, with its Keywords; none: judged by the answer texts alone). Returns
    // the result JSON, which GetScore also gives afterwards; empty when nothing was
    // scored (no engine, a file that cannot be read, no result in time, or an evaluation
    // already running). Main thread: the window stays alive while it waits.
    virtual QString EvaluateFile(TScoreType AScoreType, const QString& Content, const QString& Keywords,
                                 const QString& FileName) = 0;
};
