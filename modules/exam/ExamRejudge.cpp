/*
 * Judges the pending answers of a run once more and writes what comes back into its score record.
 * AgainJudgeMethod calls the five part methods in turn; each wraps its pending answers as a
 * recording, an engine call through Judge and a writer over TRecordAnswer, then gives them to
 * RunAnswers, which runs the loop in place. FState.bStop is the shared cancel flag: the dialog's
 * close sets it, and the pauses, the loop and the cloud evaluation watch it. Waits let other
 * handlers run, so the object may be gone when one returns, and FAlive is tested before members
 * are used again. The failure notice is a separate path, driven by a ticker that stops at its
 * first tick.
 */
#include "ExamRejudge.h"

#include "AudioEngine.h"
#include "ExamGrammar.h"
#include "ExamRejudgeRun.h"
#include "ExamRejudgeWrite.h"
#include "tools.h"

#include <QFileInfo>
#include <QJsonObject>

const QString TExamRejudge::FailNotice = QStringLiteral("本次有部分成绩上传失败，可切换到首页进行补传");

namespace {

// The ticker stops at its first tick, so this is in effect the delay between StartAgainFailNotice
// and the message.
constexpr int AgainFailIntervalMs = 100;

// The WAV beside an answer's MP3 while it is there, else the MP3.
QString StoredRecording(const QString& Mp3File)
{
    // Just the last suffix is exchanged: for "run/a.b.mp3" the complete base name is "a.b", so
    // "run/a.b.wav" is looked for. A directory of that name does not count as a recording.
    const QFileInfo mp3(Mp3File);
    const QString wav = mp3.path() + QLatin1Char('/') + mp3.completeBaseName() + QStringLiteral(".wav");
    return QFileInfo(wav).isFile() ? wav : Mp3File;
}

} // namespace

// The default bridge test reads the global flag at each call, not once here, so a change of engine
// takes effect with the next try. SetUseBridge replaces the test.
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
    // Counted before the parts run, because each judged answer leaves the pending set and a later
    // count would be too small for the dialog's first bar.
    const int count = GetCountAgainJudge(*FState.ExamScore);
    FPorts.DoJob(QStringLiteral("show module"));
    FView.ShowRejudge(count, [this] { AgainJudgeFrameOnClose(); });
    // Every part type has its turn, also after one failed. The waits keep the window
    // alive: a page gone meanwhile is touched no more.
    const std::weak_ptr<int> alive = FAlive;
    bool ok = true;
    for (bool (TExamRejudge::*part)() : {&TExamRejudge::AgainJudge_ExamPart1, &TExamRejudge::AgainJudge_ExamPart2,
                                         &TExamRejudge::AgainJudge_ExamPart3, &TExamRejudge::AgainJudge_ExamPart4,
                                         &TExamRejudge::AgainJudge_ExamPart5}) {
        // The call stands left of &&, so it is made even when ok is already false; with the
        // operands swapped, one failed part would skip all those after it.
        ok = (this->*part)() && ok;
        // The test comes before any member is read again. Only locals are used up to the return.
        if (alive.expired())
            return false;
    }
    FPorts.DoJob(QStringLiteral("close module"));
    FState.bStop = false;
    // A local share of the waiter keeps it alive through the delay, even if this object goes
    // meanwhile.
    const std::shared_ptr<TExamWaiter> waiter = FPorts.Waiter;
    waiter->DelayTime(TryPauseMs);
    if (alive.expired())
        return false;
    FView.HideRejudge();
    // Cleared a second time because the dialog is still open during the delay, and closing it then
    // sets the flag again. Left set, it would read as a stop to the caller.
    FState.bStop = false;
    return ok;
}

void TExamRejudge::AgainJudgeFrameOnClose()
{
    // The flag ends the pauses and further tries. An evaluation already under way is told
    // separately, through the callback the engine holds at this moment, if it has one.
    FState.bStop = true;
    if (FPorts.Grade) {
        const TGetStrProc cancel = FPorts.Grade->GetOnReceiveOutsideOperate();
        if (cancel)
            cancel(QStringLiteral("close"));
    }
}

// An empty return means the try gave no result, whether the engine is absent, cannot score files
// or returned nothing. The bridge test picks the content: BridgeContent with keywords on one
// route, CloudContent without them on the other.
QString TExamRejudge::Judge(TScoreType ScoreType, const QString& CloudContent, const QString& BridgeContent,
                            const QString& BridgeKeywords, const QString& Mp3File)
{
    IAudioEngine* engine = FPorts.Grade.get();
    if (!engine)
        return QString();
    if (FUseBridge()) {
        // The file evaluator is a second interface of the same engine object, so it is asked for
        // by cast. When the cast fails the try ends here and does not go on to the cloud route.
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
    // The stop flags go in by address, so a close during the evaluation is visible to it. The
    // returned text is tested for emptiness only; the result itself is read from GetScore.
    if (engine->Excute_Second(ScoreType, CloudContent, Mp3File, 0, &FState.bStop, &FState.bFinishExam).isEmpty())
        return QString();
    return engine->GetScore();
}

bool TExamRejudge::RunAnswers(QList<TRejudgeAnswer> Answers)
{
    TRejudgePorts ports;
    const std::shared_ptr<TExamWaiter> waiter = FPorts.Waiter;
    // The run waits in place: each pause returns before the loop goes on.
    ports.Pause = [this, waiter](unsigned Ms, std::function<void()> Next) {
        // A pause of 0 goes straight on without entering the event loop. Next is called after a
        // wait cut short too; the loop learns of the stop through Cancelled.
        if (Ms > 0)
            waiter->WaitTime(Ms, &FState.bStop);
        Next();
    };
    ports.Cancelled = [this] { return FState.bStop; };
    ports.ResetTry = [this] { FView.ResetRejudgeTry(); };
    ports.Judged = [this] { FView.StepRejudge(); };
    // The loop is the page's: should the page go during a wait, the loop goes with it.
    const std::weak_ptr<int> alive = FAlive;
    FRun = std::make_unique<TRejudgeRun>(std::move(ports));
    // Starts false, so a loop that ends without reporting counts as not all judged. The callback
    // shares ownership, which keeps the flag valid however long the callback is kept.
    auto all = std::make_shared<bool>(false);
    FRun->Start(std::move(Answers), [all](bool AllJudged) { *all = AllJudged; });
    // FRun is a member, so it may be reset only after this test.
    if (alive.expired())
        return false;
    FRun.reset();
    return *all;
}

namespace {

// One pending answer of a run's score record, for the re-judging's writers: its fields
// and the totals that count it (the record's part totals; the submission adds them up).
class TRecordAnswer : public IRejudgeAnswer
{
public:
    // Each constructor sets FType together with the one part pointer that the switches below use
    // for that type; the other part pointers stay null. Parts 2 and 3 also need the question.
    // Nothing here is owned, so the score record must outlive the adapter.
    TRecordAnswer(TeduExamScore& Score, TeduExamScore_Part1* R) : FScore(Score), FType(1), F1(R) {}
    TRecordAnswer(TeduExamScore& Score, TeduExamScore_Part2* R, TeduExamScore_Question* Q)
        : FScore(Score), FType(2), F2(R), FQuestion(Q)
    {
    }
    TRecordAnswer(TeduExamScore& Score, TeduExamScore_Part3* R, TeduExamScore_Question* Q)
        : FScore(Score), FType(3), F3(R), FQuestion(Q)
    {
    }
    TRecordAnswer(TeduExamScore& Score, TeduExamScore_Part4* R) : FScore(Score), FType(4), F4(R) {}
    TRecordAnswer(TeduExamScore& Score, TeduExamScore_Part5* R) : FScore(Score), FType(5), F5(R) {}

    int PartType() const override { return FType; }
    double FullMarks() const override
    {
        switch (FType) {
        case 1: return F1->Getorigiscore();
        case 2: return F2->Geteachorigiscore();
        case 3: return F3->Geteachorigiscore();
        case 4: return F4->Getorigiscore();
        // For part 5 the marks are those of the retelling alone: the paper item's repost score, or
        // the record's second total when the record has no paper item.
        default: {
            const TeduExamPart5* item = F5->GeteduExamPart5();
            return item ? item->Getrepostscore() : F5->GetSecondTotalorigiscore();
        }
        }
    }
    // Empty for parts 1, 4 and 5, whose constructors set no question.
    QString Standard() const override { return FQuestion ? FQuestion->GetStandard() : QString(); }
    QString OptionOf(const QString& Recognised) const override
    {
        return FQuestion && FQuestion->GeteduQuestion() ? GetAnswerOrderID(Recognised, *FQuestion->GeteduQuestion())
                                                        : QString();
    }
    double FirstPoints() const override { return FType == 5 ? F5->GetFirstTotalTruescore() : 0; }
    double CountedPoints() const override
    {
        switch (FType) {
        case 1: return F1->GettrueScore();
        case 2:
        case 3: return FQuestion->GettrueScore();
        case 4: return F4->GettrueScore();
        default: return F5->GetSecondTotalTruescore();
        }
    }
    // S.Added is added to the totals, not put in their place. If a part 2 question adds 1.5 while
    // its item stands at 4 and the part at 10, they become 5.5 and 11.5. The scores are stored
    // first, then the judge content and recording path are cleared, so the answer no longer offers
    // a recording to judge.
    void Judged(const TRejudgedScores& S) override
    {
        switch (FType) {
        case 1:
            F1->Setresult(S.Result);
            F1->Setscore(S.Score);
            F1->SettrueScore(S.TrueScore);
            F1->SetEngineJudgeContent(QString());
            F1->SetRecordVoiceFile(QString());
            FScore.SetPart1TrueTotalScore(FScore.GetPart1TrueTotalScore() + S.Added);
            break;
        case 2:
            FQuestion->SetCurrent(S.Current);
            FQuestion->SettrueScore(S.TrueScore);
            ClearQuestion();
            F2->SettrueScore(F2->GettrueScore() + S.Added);
            FScore.SetPart2TrueTotalScore(FScore.GetPart2TrueTotalScore() + S.Added);
            break;
        case 3:
            FQuestion->SettrueScore(S.TrueScore);
            ClearQuestion();
            F3->SettrueScore(F3->GettrueScore() + S.Added);
            FScore.SetPart3TrueTotalScore(FScore.GetPart3TrueTotalScore() + S.Added);
            break;
        case 4:
            F4->SettrueScore(S.TrueScore);
            F4->SetEngineJudgeContent(QString());
            F4->SetRecordVoiceFile(QString());
            F4->SetanswerString(QString());
            FScore.SetPart4TrueTotalScore(FScore.GetPart4TrueTotalScore() + S.Added);
            break;
        default:
            // S.Points is the retelling's own score and S.TrueScore the whole item's. Only the
            // second-stage part total grows; the first-stage total is not touched here.
            F5->SetSecondTotalTruescore(S.Points);
            F5->SettrueScore(S.TrueScore);
            F5->SetEngineJudgeContent(QString());
            F5->SetRecordVoiceFile(QString());
            F5->SetanswerString(QString());
            FScore.SetPart5TrueTotalScore_Second(FScore.GetPart5TrueTotalScore_Second() + S.Added);
            break;
        }
    }

private:
    // For parts 2 and 3 only, since FQuestion is null for the others.
    void ClearQuestion()
    {
        FQuestion->SetEngineJudgeContent(QString());
        FQuestion->SetRecordVoiceFile(QString());
        FQuestion->SetAnswerString(QString());
        FQuestion->SetKeywordString(QString());
    }

    TeduExamScore& FScore;
    int FType;
    TeduExamScore_Part1* F1 = nullptr;
    TeduExamScore_Part2* F2 = nullptr;
    TeduExamScore_Part3* F3 = nullptr;
    TeduExamScore_Part4* F4 = nullptr;
    TeduExamScore_Part5* F5 = nullptr;
    TeduExamScore_Question* FQuestion = nullptr;
};

// The loop's form of one answer: its recording, its engine call and its writer.
TRejudgeAnswer LoopAnswer(std::shared_ptr<TRecordAnswer> Answer, std::function<QString()> Recording,
                          std::function<QString(const QString&)> Evaluate)
{
    // The writer holds the shared pointer, so the adapter lives as long as the loop keeps this
    // entry.
    return {std::move(Recording), std::move(Evaluate),
            [Answer](const QString& Result) { return WriteRejudgeTry(*Answer, Result); }, {}};
}

} // namespace

bool TExamRejudge::AgainJudge_ExamPart1()
{
    if (!FState.ExamScore)
        return true;
    TeduExamScore& score = *FState.ExamScore;
    QList<TRejudgeAnswer> answers;
    // The list holds bare pointers into the score record. That works because RunAnswers returns
    // only after the loop has run, so the record must not be replaced during it.
    for (TeduExamScore_Part1* r : PendingAnswers(score).Part1)
        answers.append(LoopAnswer(std::make_shared<TRecordAnswer>(score, r), [r] { return r->GetRecordVoiceFile(); },
                                  [this, r](const QString& File) {
                                      return Judge(stPred, r->GetEngineJudgeContent(), r->GetEngineJudgeContent(),
                                                   QString(), File);
                                  }));
    return RunAnswers(std::move(answers));
}

bool TExamRejudge::AgainJudge_ExamPart2()
{
    if (!FState.ExamScore)
        return true;
    TeduExamScore& score = *FState.ExamScore;
    QList<TRejudgeAnswer> answers;
    // The init-capture copies the pointer under its own name, because C++17 lambdas cannot capture
    // a structured binding directly.
    for (const auto& [r, q] : PendingAnswers(score).Part2)
        answers.append(LoopAnswer(std::make_shared<TRecordAnswer>(score, r, q), [q = q] { return q->GetRecordVoiceFile(); },
                                  [this, q = q](const QString& File) {
                                      return Judge(stChoc, q->GetEngineJudgeContent(), q->GetEngineJudgeContent(),
                                                   QString(), File);
                                  }));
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
        // The paper's question is preferred, and the texts kept in the record stand in when the
        // record has no link to it. Both strings are captured by value, so they outlast this pass
        // of the loop.
        const QString accepted = question ? question->GetAnswerStr() : q->GetAnswerString();
        QString keywords = question ? Part3BridgeKeywords(*question) : q->GetKeywordString();
        // Replaced before the capture, so the bridge route does not get an empty keyword text for
        // part 3. The cloud route does not use keywords.
        if (keywords.isEmpty())
            keywords = QStringLiteral("6");
        answers.append(LoopAnswer(std::make_shared<TRecordAnswer>(score, r, q), [q = q] { return q->GetRecordVoiceFile(); },
                                  [this, q = q, accepted, keywords](const QString& File) {
                                      return Judge(stNone, q->GetEngineJudgeContent(), accepted, keywords, File);
                                  }));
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
        // The two routes need different texts: reference goes to the cloud evaluator, accepted to
        // the bridge. Each falls back to the record's own copy when the paper item is absent.
        const QString reference = item ? item->GetOralComposition() : r->GetEngineJudgeContent();
        const QString accepted = item ? item->GetAnswerStr() : r->GetanswerString();
        answers.append(LoopAnswer(std::make_shared<TRecordAnswer>(score, r), [r] { return r->GetRecordVoiceFile(); },
                                  [this, reference, accepted](const QString& File) {
                                      return Judge(stNone, reference, accepted, QString(), File);
                                  }));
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
        // The same choice of texts as in part 4, here for the retelling. The typed first stage is
        // not judged again, and its points reach the writer through FirstPoints.
        const QString reference = item ? item->GetOralComposition() : r->GetEngineJudgeContent();
        const QString accepted = item ? item->GetAnswerStr() : r->GetanswerString();
        answers.append(LoopAnswer(std::make_shared<TRecordAnswer>(score, r), [r] { return r->GetRecordVoiceFile(); },
                                  [this, reference, accepted](const QString& File) {
                                      return Judge(stNone, reference, accepted, QString(), File);
                                  }));
    }
    return RunAnswers(std::move(answers));
}

// ---- the notice after a failed re-judging ----------------------------------------------------

IExamTicker& TExamRejudge::Ticker()
{
    // The ticker belongs to the clock that made it, so it is rebuilt when the ports' waiter has
    // another clock. The old one is released first, so two tickers do not exist side by side.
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
    // Stopped before the message is shown, so one start gives one notice even if further ticks
    // fall due while the message is open.
    Ticker().Stop();
    AgainFailShowMessage();
}

void TExamRejudge::AgainFailShowMessage()
{
    // Logged before the service is tested, so a failed re-judging leaves a trace even with no
    // message service. The button text is set just ahead of the message it belongs to.
    procSaveLog(QStringLiteral("info:exam message:") + FailNotice);
    if (!FPorts.Msg)
        return;
    FPorts.Msg->SetMsgButtonText(QStringLiteral("知道了"));
    FPorts.Msg->ShowMessage(FailNotice);
}
