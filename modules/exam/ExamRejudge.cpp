#include "ExamRejudge.h"

#include "AudioEngine.h"
#include "ExamGrammar.h"
#include "ExamRejudgeRun.h"
#include "tools.h"

#include <QFileInfo>
#include <QJsonObject>

const QString TExamRejudge::FailNotice = QStringLiteral("本次有部分成绩上传失败，可切换到首页进行补传");

namespace {

constexpr int AgainFailIntervalMs = 100;

// The WAV beside an answer's MP3 while it is there, else the MP3.
QString StoredRecording(const QString& Mp3File)
{
    const QFileInfo mp3(Mp3File);
    const QString wav = mp3.path() + QLatin1Char('/') + mp3.completeBaseName() + QStringLiteral(".wav");
    return QFileInfo(wav).isFile() ? wav : Mp3File;
}

} // namespace

TExamRejudge::TExamRejudge(TExamState& State, TExamPorts& Ports, IExamRejudgeView& View, QObject* TimerOwner)
    : FState(State), FPorts(Ports), FView(View), FTimerOwner(TimerOwner),
      FUseBridge([] { return UseSkegnEngine.load(); })
{
}

TExamRejudge::~TExamRejudge() = default;

bool TExamRejudge::AgainJudgeMethod()
{
    if (!FState.ExamScore || GetCountAgainJudge(*FState.ExamScore) <= 0)
        return true;
    const int count = GetCountAgainJudge(*FState.ExamScore);
    FPorts.DoJob(QStringLiteral("show module"));
    FView.ShowRejudge(count, [this] { AgainJudgeFrameOnClose(); });
    // Every part type has its turn, also after one failed.
    bool ok = AgainJudge_ExamPart1();
    ok = AgainJudge_ExamPart2() && ok;
    ok = AgainJudge_ExamPart3() && ok;
    ok = AgainJudge_ExamPart4() && ok;
    ok = AgainJudge_ExamPart5() && ok;
    FPorts.DoJob(QStringLiteral("close module"));
    FState.bStop = false;
    FPorts.Waiter->DelayTime(TryPauseMs);
    FView.HideRejudge();
    FState.bStop = false;
    return ok;
}

void TExamRejudge::AgainJudgeFrameOnClose()
{
    FState.bStop = true;
    if (FPorts.Grade) {
        const TGetStrProc cancel = FPorts.Grade->GetOnReceiveOutsideOperate();
        if (cancel)
            cancel(QStringLiteral("close"));
    }
}

QString TExamRejudge::Judge(TScoreType ScoreType, const QString& CloudContent, const QString& BridgeContent,
                            const QString& BridgeKeywords, const QString& Mp3File)
{
    IAudioEngine* engine = FPorts.Grade.get();
    if (!engine)
        return QString();
    if (FUseBridge()) {
        auto* files = dynamic_cast<IFileEvaluator*>(engine);
        if (!files) {
            procSaveLog(QStringLiteral("error:AgainJudge: the engine cannot score a stored recording"));
            return QString();
        }
        // Its own answer: an evaluation refused while another runs leaves an older result
        // in GetScore.
        return files->EvaluateFile(ScoreType, BridgeContent, BridgeKeywords, StoredRecording(Mp3File));
    }
    QJsonObject parameter;
    parameter.insert(QStringLiteral("AgainJudge"), 1);
    engine->SetTempParameter(parameter);
    if (engine->Excute_Second(ScoreType, CloudContent, Mp3File, 0, &FState.bStop, &FState.bFinishExam).isEmpty())
        return QString();
    return engine->GetScore();
}

bool TExamRejudge::RunAnswers(QList<TRejudgeAnswer> Answers)
{
    TRejudgePorts ports;
    // The run waits in place: each pause returns before the loop goes on.
    ports.Pause = [this](unsigned Ms, std::function<void()> Next) {
        if (Ms > 0)
            FPorts.Waiter->WaitTime(Ms, &FState.bStop);
        Next();
    };
    ports.Cancelled = [this] { return FState.bStop; };
    ports.ResetTry = [this] { FView.ResetRejudgeTry(); };
    ports.Judged = [this] { FView.StepRejudge(); };
    TRejudgeRun run(std::move(ports));
    bool all = true;
    run.Start(std::move(Answers), [&all](bool AllJudged) { all = AllJudged; });
    return all;
}

bool TExamRejudge::AgainJudge_ExamPart1()
{
    if (!FState.ExamScore)
        return true;
    TeduExamScore& score = *FState.ExamScore;
    QList<TRejudgeAnswer> answers;
    for (TeduExamScore_Part1* r : PendingAnswers(score).Part1)
        answers.append({[r] { return r->GetRecordVoiceFile(); },
                        [this, r](const QString& File) {
                            return Judge(stPred, r->GetEngineJudgeContent(), r->GetEngineJudgeContent(), QString(), File);
                        },
                        [&score, r](const QString& Text, bool Judged) {
                            ApplyPart1Result(*r, Text);
                            if (!Judged)
                                return;
                            r->SetEngineJudgeContent(QString());
                            r->SetRecordVoiceFile(QString());
                            score.SetPart1TrueTotalScore(score.GetPart1TrueTotalScore() + r->GettrueScore());
                        },
                        {}});
    return RunAnswers(std::move(answers));
}

bool TExamRejudge::AgainJudge_ExamPart2()
{
    if (!FState.ExamScore)
        return true;
    TeduExamScore& score = *FState.ExamScore;
    QList<TRejudgeAnswer> answers;
    for (const auto& [r, q] : PendingAnswers(score).Part2)
        answers.append({[q = q] { return q->GetRecordVoiceFile(); },
                        [this, q = q](const QString& File) {
                            return Judge(stChoc, q->GetEngineJudgeContent(), q->GetEngineJudgeContent(), QString(), File);
                        },
                        [&score, r = r, q = q](const QString& Text, bool Judged) {
                            const QString label =
                                q->GeteduQuestion() ? GetAnswerOrderID(DecodePart2Score(Text), *q->GeteduQuestion()) : QString();
                            q->SettrueScore(RejudgedPart2Points(q->GetStandard(), label, r->Geteachorigiscore()));
                            if (!Judged)
                                return;
                            // The answer now judged is the student's answer (an empty label:
                            // none of the options was said, which is judged too).
                            q->SetCurrent(label);
                            q->SetEngineJudgeContent(QString());
                            q->SetRecordVoiceFile(QString());
                            r->SettrueScore(r->GettrueScore() + q->GettrueScore());
                            score.SetPart2TrueTotalScore(score.GetPart2TrueTotalScore() + q->GettrueScore());
                        },
                        {}});
    return RunAnswers(std::move(answers));
}

bool TExamRejudge::AgainJudge_ExamPart3()
{
    if (!FState.ExamScore)
        return true;
    TeduExamScore& score = *FState.ExamScore;
    QList<TRejudgeAnswer> answers;
    for (const auto& [r, q] : PendingAnswers(score).Part3) {
        const TeduQuestion* question = q->GeteduQuestion();
        const QString accepted = question ? question->GetAnswerStr() : q->GetAnswerString();
        QString keywords = question ? Part3BridgeKeywords(*question) : q->GetKeywordString();
        if (keywords.isEmpty())
            keywords = QStringLiteral("6");
        answers.append({[q = q] { return q->GetRecordVoiceFile(); },
                        [this, q = q, accepted, keywords](const QString& File) {
                            return Judge(stNone, q->GetEngineJudgeContent(), accepted, keywords, File);
                        },
                        [&score, r = r, q = q](const QString& Text, bool Judged) {
                            q->SettrueScore(OpenAnswerPoints(Text, r->Geteachorigiscore()));
                            if (!Judged)
                                return;
                            q->SetEngineJudgeContent(QString());
                            q->SetRecordVoiceFile(QString());
                            q->SetAnswerString(QString());
                            q->SetKeywordString(QString());
                            r->SettrueScore(r->GettrueScore() + q->GettrueScore());
                            score.SetPart3TrueTotalScore(score.GetPart3TrueTotalScore() + q->GettrueScore());
                        },
                        {}});
    }
    return RunAnswers(std::move(answers));
}

bool TExamRejudge::AgainJudge_ExamPart4()
{
    if (!FState.ExamScore)
        return true;
    TeduExamScore& score = *FState.ExamScore;
    QList<TRejudgeAnswer> answers;
    for (TeduExamScore_Part4* r : PendingAnswers(score).Part4) {
        const TeduExamPart4* item = r->GeteduExamPart4();
        const QString reference = item ? item->GetOralComposition() : r->GetEngineJudgeContent();
        const QString accepted = item ? item->GetAnswerStr() : r->GetanswerString();
        answers.append({[r] { return r->GetRecordVoiceFile(); },
                        [this, reference, accepted](const QString& File) {
                            return Judge(stNone, reference, accepted, QString(), File);
                        },
                        [&score, r](const QString& Text, bool Judged) {
                            r->SettrueScore(OpenAnswerPoints(Text, r->Getorigiscore()));
                            if (!Judged)
                                return;
                            r->SetEngineJudgeContent(QString());
                            r->SetRecordVoiceFile(QString());
                            r->SetanswerString(QString());
                            score.SetPart4TrueTotalScore(score.GetPart4TrueTotalScore() + r->GettrueScore());
                        },
                        {}});
    }
    return RunAnswers(std::move(answers));
}

bool TExamRejudge::AgainJudge_ExamPart5()
{
    if (!FState.ExamScore)
        return true;
    TeduExamScore& score = *FState.ExamScore;
    QList<TRejudgeAnswer> answers;
    for (TeduExamScore_Part5* r : PendingAnswers(score).Part5) {
        const TeduExamPart5* item = r->GeteduExamPart5();
        const QString reference = item ? item->GetOralComposition() : r->GetEngineJudgeContent();
        const QString accepted = item ? item->GetAnswerStr() : r->GetanswerString();
        const double full = item ? item->Getrepostscore() : r->GetSecondTotalorigiscore();
        answers.append({[r] { return r->GetRecordVoiceFile(); },
                        [this, reference, accepted](const QString& File) {
                            return Judge(stNone, reference, accepted, QString(), File);
                        },
                        [&score, r, full](const QString& Text, bool Judged) {
                            if (!(full > 0))
                                procSaveLog(QStringLiteral("error:Part5SecondTruescore=0"));
                            r->SetSecondTotalTruescore(full > 0 ? OpenAnswerPoints(Text, full) : 0);
                            r->SettrueScore(r->GetSecondTotalTruescore() + r->GetFirstTotalTruescore());
                            if (!Judged)
                                return;
                            r->SetEngineJudgeContent(QString());
                            r->SetRecordVoiceFile(QString());
                            r->SetanswerString(QString());
                            score.SetPart5TrueTotalScore_Second(score.GetPart5TrueTotalScore_Second() +
                                                                r->GetSecondTotalTruescore());
                        },
                        {}});
    }
    return RunAnswers(std::move(answers));
}

// ---- the notice after a failed re-judging ----------------------------------------------------

IExamTicker& TExamRejudge::Ticker()
{
    IExamClock* clock = &FPorts.Waiter->Clock();
    if (!FTicker || FTickerClock != clock) {
        FTicker.reset();
        FTicker = clock->MakeTicker(FTimerOwner, QStringLiteral("Timer_AgainFail"), AgainFailIntervalMs,
                                    [this] { Timer_AgainFailTimer(); });
        FTickerClock = clock;
    }
    return *FTicker;
}

void TExamRejudge::StartAgainFailNotice()
{
    Ticker().Start();
}

void TExamRejudge::Timer_AgainFailTimer()
{
    Ticker().Stop();
    AgainFailShowMessage();
}

void TExamRejudge::AgainFailShowMessage()
{
    procSaveLog(QStringLiteral("info:exam message:") + FailNotice);
    if (!FPorts.Msg)
        return;
    FPorts.Msg->SetMsgButtonText(QStringLiteral("知道了"));
    FPorts.Msg->ShowMessage(FailNotice);
}
