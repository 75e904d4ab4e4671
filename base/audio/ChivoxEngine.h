#pragma once
// The grade engine of every run whose login reply does not name the bridge-backed
// engine: after the recording ends it converts the WAV file to MP3, posts it with the
// reference text and the mode letter to the cloud evaluator (TfrmAudioEngine_Second)
// and turns the evaluator's reply into the common result JSON (EvalResult.h).
// Its local-library path scores live over the aiengine face of the speech scorer.
//
// Threads: InitializeEngine may run on the host's engine thread; everything else runs
// on the main thread. The objects the main thread drives (the stop timer, the judging
// window) live on the main thread.

#include "GradeEngineBase.h"

#include <memory>

class FUNDORA_EXPORT TChivoxEngine : public TGradeEngineBase
{
public:
    TChivoxEngine();
    ~TChivoxEngine() override;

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

    // The bound of one judging phase (40 s); tests shorten it.
    void SetJudgeBoundMs(int Ms);

    // The evaluator's mode letter of a score type.
    static QString ModeLetter(TScoreType AScoreType);
    // The evaluator's raw reply turned into the result JSON of a score type. A reply
    // without "lines" gives "{}", a failure the empty text (both logged as the system does).
    static QString Type2Transform_Word(const QString& Reply);
    static QString Type2Transform_Sentence(const QString& Reply);
    static QString Type2Transform_Part(const QString& Reply);
    static QString Type2Transform_Choice(const QString& Reply);

private:
    QString CloudExcute(TScoreType AScoreType, const QString& sContent, const QString& sVoiceFile, int TimerMs,
                        bool* flag, bool* gradeFlag);

    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};
