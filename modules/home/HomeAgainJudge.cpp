#include "HomeAgainJudge.h"

#include "AgainJudgeUnit.h"
#include "AppPath.h"
#include "AudioEngine.h"
#include "CustomClass_Vxk.h"
#include "ExamGrammar.h"
#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamRejudgeRun.h"
#include "ExamRejudgeWrite.h"
#include "ExamResults.h"
#include "ExamSpokenScores.h"
#include "JclArchive.h"
#include "JsonValues.h"
#include "KeyFileName.h"
#include "ProgramSettings.h"
#include "tools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <cmath>

namespace {

// The pauses before and inside each try: the window settles, the bar is reset.
constexpr unsigned TryPauseMs = TRejudgeRun::TryPauseMs;
// How long, at most, re-judging waits for the grade engine to get ready.
constexpr unsigned EngineStepMs = 250;
constexpr unsigned EngineWaitMs = 20000;

QString Text(const QJsonObject& Object, QLatin1String Key)
{
    return JsonValueText(Object.value(Key));
}

// A number member; false when it is missing or no number.
bool NumberOf(const QJsonObject& Object, QLatin1String Key, double* Value)
{
    const QJsonValue v = Object.value(Key);
    bool ok = v.isDouble();
    double d = v.toDouble();
    if (v.isString())
        d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *Value = d;
    return true;
}

} // namespace

// One pending answer of the answer content, for the re-judging's writers: its members,
// its part's "trueScore" (parts 2 and 3) and the record's figures that count it.
class THomeAgainJudge::TContentAnswer : public IRejudgeAnswer
{
public:
    TContentAnswer(THomeAgainJudge& Owner, const TJob& Job) : FOwner(Owner), FJob(Job) {}

    int PartType() const override { return JsonInt(FOwner.FParts.at(FJob.Part), ExamKey::partType); }
    double FullMarks() const override
    {
        double full = 0;
        NumberOf(FOwner.Answer(FJob), PartType() == 5 ? ExamKey::repostscore : ExamKey::origiScore, &full);
        return full;
    }
    QString Standard() const override { return Text(FOwner.Answer(FJob), ExamKey::Standard); }
    QString OptionOf(const QString& Recognised) const override
    {
        return GetAnswerOrderID(Recognised, FOwner.Answer(FJob).value(ExamKey::answers));
    }
    double FirstPoints() const override
    {
        const QJsonObject answer = FOwner.Answer(FJob);
        return JsonDouble(answer, ExamKey::trueScore) - JsonDouble(answer, ExamKey::secondScore);
    }
    double CountedPoints() const override
    {
        return JsonDouble(FOwner.Answer(FJob), PartType() == 5 ? ExamKey::secondScore : ExamKey::trueScore);
    }
    void Judged(const TRejudgedScores& S) override
    {
        const int type = PartType();
        QJsonObject answer = FOwner.Answer(FJob);
        answer.remove(ExamKey::engineJudgeContent);
        answer.insert(ExamKey::trueScore, S.TrueScore);
        bool machine = true;
        switch (type) {
        case 1:
            // A passage's "score" in the answer content is its points.
            answer.insert(ExamKey::score, S.TrueScore);
            break;
        case 2:
            answer.insert(ExamKey::Current, S.Current);
            answer.remove(ExamKey::answers);
            break;
        case 3:
            answer.remove(ExamKey::answerString);
            answer.remove(ExamKey::keywordString);
            machine = false;
            break;
        case 4:
            answer.remove(ExamKey::answerString);
            machine = false;
            break;
        default:
            answer.insert(ExamKey::secondScore, S.Points);
            answer.remove(ExamKey::answerString);
            answer.remove(ExamKey::repostscore);
            break;
        }
        QJsonObject& part = FOwner.FParts[FJob.Part];
        if (FJob.Sub < 0) {
            part = answer;
        } else {
            FOwner.FQuestions[FJob.Part][FJob.Sub] = answer;
            part.insert(ExamKey::trueScore, JsonDouble(part, ExamKey::trueScore) + S.Added);
        }
        TeduReq_ExamScore& record = *FOwner.FRecord;
        if (machine)
            record.SetmachineScore(record.GetmachineScore() + S.Added);
        else if (record.GethumanScore() >= 0)
            record.SethumanScore(record.GethumanScore() + S.Added);
        record.SettrueScore(record.GettrueScore() + S.Added);
    }

private:
    THomeAgainJudge& FOwner;
    TJob FJob;
};

THomeAgainJudge::THomeAgainJudge() = default;

THomeAgainJudge::~THomeAgainJudge()
{
    FWait.Cancel();
    if (FPorts.Engine) {
        FPorts.Engine->SetOnProgressValueMax({});
        FPorts.Engine->SetOnProgressValueChange({});
    }
    delete FFrame.data();
}

void THomeAgainJudge::SetPorts(THomeJudgePorts Ports)
{
    FPorts = std::move(Ports);
    FWait.SetClock(FPorts.Clock);
}

// ---- decoders -------------------------------------------------------------------------

int THomeAgainJudge::GetCountAgainJudge(const QJsonArray& Content)
{
    return CountPendingContentAnswers(Content);
}

double THomeAgainJudge::GetPart1Score(const QString& Result)
{
    return ::GetPart1Score(Result);
}

QString THomeAgainJudge::GetAnswerOrderID(const QString& Recognised, const QJsonValue& Answers)
{
    const QString answer = ChoiceKey(Recognised);
    if (answer.isEmpty())
        return QString();
    QJsonArray options;
    if (!ReadJsonArray(Answers, &options)) {
        procSaveLog(QStringLiteral("error:HomeGetAnswerOrderID:the options are no JSON array"));
        return QString();
    }
    for (const QJsonValue& v : options) {
        const QJsonObject option = v.toObject();
        if (ChoiceKey(Text(option, ExamKey::content)) == answer)
            return Text(option, ExamKey::orderId);
    }
    return QString();
}

QString THomeAgainJudge::GetFileFromPackage(const QString& Package, const QString& Entry) const
{
    auto fail = [&](const QString& Why) {
        procSaveLog(QStringLiteral("error:Home_GetFileFromPackage") + Why + QStringLiteral(";packname:") + Package +
                    QStringLiteral(";picture:") + Entry);
        return QString();
    };
    // The entry's name comes from a file on disk: it names a file of tmp/ only.
    const QString name = KeyFileName(Entry);
    if (name.isEmpty())
        return fail(QStringLiteral("the entry's name is refused"));
    if (!QFileInfo::exists(Package))
        return QString(); // no package: the answer stays pending
    const IArchivePtr archive =
        FPorts.OpenPackage ? FPorts.OpenPackage(Package)
                           : OpenArchive(Package, TProgramSettings::Load().PackagePassword());
    if (!archive)
        return fail(QStringLiteral("the package cannot be opened"));
    const std::unique_ptr<QBuffer> stream = archive->ExtractFileToStream(Entry);
    if (!stream)
        return QString(); // not in the package (or unreadable): the answer stays pending
    const QString folder = TAppPath::ProgramPath(QStringLiteral("tmp/"));
    QDir().mkpath(folder);
    const QString file = folder + name;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(stream->data()) != stream->data().size()) {
        out.close();
        QFile::remove(file);
        return fail(QStringLiteral("cannot write ") + file);
    }
    return file;
}

// ---- the run over one record ------------------------------------------------------------

void THomeAgainJudge::AgainJudgeMethod(TeduReq_ExamScore* Record, TDone Done)
{
    if (!Record || Running()) {
        if (Done)
            Done(false);
        return;
    }
    QJsonArray content;
    if (!ParseJsonArray(Record->Getcontent(), &content) || GetCountAgainJudge(content) == 0) {
        if (Done)
            Done(true); // nothing pending: the record stays exactly as it was
        return;
    }
    const int count = GetCountAgainJudge(content);
    FRecord = Record;
    FDone = std::move(Done);
    FResult = true;
    FHostStop = false;
    FFrameCancel = false;
    FCancelFlag = false;
    FParts.clear();
    FQuestions.clear();
    FJobs.clear();
    for (int i = 0; i < content.size(); ++i) {
        const QJsonObject part = content.at(i).toObject();
        const int type = JsonInt(part, ExamKey::partType);
        QJsonArray questions;
        if (HasSubAnswers(type) && ReadJsonArray(part.value(ExamKey::Question), &questions)) {
            for (int j = 0; j < questions.size(); ++j)
                if (IsPendingContentAnswer(questions.at(j).toObject(), type))
                    FJobs.append({i, j});
        } else if (type >= 1 && type <= 5 && !HasSubAnswers(type) && IsPendingContentAnswer(part, type)) {
            FJobs.append({i, -1});
        }
        FParts.append(part);
        FQuestions.append(questions);
    }

    CallStrProc(FPorts.DoJob, QStringLiteral("show module"));
    delete FFrame.data();
    FFrame = FPorts.MakeFrame ? FPorts.MakeFrame() : nullptr;
    if (FFrame) {
        FFrame->ProgressBar1()->setRange(0, count);
        FFrame->ProgressBar1()->setValue(0);
        FFrame->SetOnClose([this](QObject*) { AgainJudgeFrameOnClose(); });
        FFrame->SetGradeEngine(FPorts.Engine);
        if (FPorts.Engine) {
            QPointer<TAgainJudgeFrame> frame = FFrame;
            FPorts.Engine->SetOnProgressValueMax([frame](const QString& s) {
                if (frame)
                    frame->Progress2ValueMax(s);
            });
            FPorts.Engine->SetOnProgressValueChange([frame](const QString& s) {
                if (frame)
                    frame->ChangeProgress2Value(s);
            });
        }
    }
    FEngineWaitMs = 0;
    WaitForEngine();
}

void THomeAgainJudge::WaitForEngine()
{
    // The engine chosen at login starts on its own thread: right after login it may still
    // be getting ready. Judging waits for it, a while.
    if (!FPorts.Engine || FPorts.Engine->GetReady() || Cancelled() || FEngineWaitMs >= EngineWaitMs) {
        RunJobs();
        return;
    }
    FEngineWaitMs += EngineStepMs;
    Pause(EngineStepMs, [this] { WaitForEngine(); });
}

void THomeAgainJudge::Stop()
{
    FHostStop = true;
    FCancelFlag = true;
    // A pause ends at once; a running engine call sees the flag.
    if (FWait.Waiting() && FNext)
        FWait.Start(0, FNext);
}

void THomeAgainJudge::AgainJudgeFrameOnClose()
{
    if (!Running())
        return;
    FFrameCancel = true;
    FCancelFlag = true;
    // The cloud evaluator and the bridge-backed engine's stored-file scoring end their
    // running evaluation on "close".
    if (FPorts.Engine) {
        const TGetStrProc operate = FPorts.Engine->GetOnReceiveOutsideOperate();
        if (operate)
            operate(QStringLiteral("close"));
    }
    if (FWait.Waiting() && FNext)
        FWait.Start(0, FNext);
}

void THomeAgainJudge::Pause(unsigned Ms, std::function<void()> Next)
{
    FNext = std::move(Next);
    FWait.Start(Cancelled() ? 0 : Ms, FNext);
}

void THomeAgainJudge::RunJobs()
{
    // The package while answers in it lack their results: ",<base of the .spn>.dat".
    QString base = QFileInfo(QString(FRecord->GetFileName()).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    base.chop(4);
    const QString package = TAppPath::ProgramPath(QStringLiteral("Fail/Exam/")) + QLatin1Char(',') + base +
                            QStringLiteral(".dat");
    QList<TRejudgeAnswer> answers;
    for (const TJob& job : FJobs) {
        // The recording is taken out of the package when its turn comes, and goes after it.
        auto extracted = std::make_shared<QString>();
        answers.append({[this, job, package, extracted] {
                            *extracted = GetFileFromPackage(package, Text(Answer(job), ExamKey::voice));
                            return *extracted;
                        },
                        [this, job](const QString& File) { return Evaluate(job, File); },
                        [answer = std::make_shared<TContentAnswer>(*this, job)](const QString& Result) {
                            return WriteRejudgeTry(*answer, Result);
                        },
                        [extracted] {
                            if (!extracted->isEmpty())
                                QFile::remove(*extracted);
                        }});
    }
    TRejudgePorts ports;
    ports.Pause = [this](unsigned Ms, std::function<void()> Next) { Pause(Ms, std::move(Next)); };
    ports.Cancelled = [this] { return Cancelled(); };
    ports.ResetTry = [this] {
        if (FFrame)
            FFrame->ProgressBar2()->setValue(0);
    };
    ports.Judged = [this] {
        if (FFrame)
            FFrame->ProgressBar1()->setValue(FFrame->ProgressBar1()->value() + 1);
    };
    FRun = std::make_unique<TRejudgeRun>(std::move(ports));
    FRun->Start(std::move(answers), [this](bool AllJudged) {
        FResult = AllJudged;
        Finish();
    });
}

QJsonObject THomeAgainJudge::Answer(const TJob& Job) const
{
    return Job.Sub < 0 ? FParts.at(Job.Part) : FQuestions.at(Job.Part).at(Job.Sub).toObject();
}

QString THomeAgainJudge::Evaluate(const TJob& Job, const QString& VoiceFile)
{
    const int type = JsonInt(FParts.at(Job.Part), ExamKey::partType);
    const QJsonObject answer = Answer(Job);
    const TScoreType scoreType = RejudgeScoreType(type);
    const QString judgeContent = Text(answer, ExamKey::engineJudgeContent);
    const IAudioEnginePtr engine = FPorts.Engine;
    if (!engine)
        return QString();
    // The engine keeps the window alive while it works: the page may go meanwhile.
    const std::weak_ptr<int> alive = FAlive;
    FInEngine = true;
    // Each call's own answer: a call the engine refused (another evaluation runs) returns
    // nothing and leaves an older result in GetScore, which is none of this answer's. A
    // call that ran has its result in GetScore (the evaluator's reply made into the
    // result of its score type).
    QString result;
    if (FPorts.EngineType() == 2) {
        engine->SetTempParameter(QJsonObject());
        QJsonObject parameter = engine->GetTempParameter();
        parameter.insert(QStringLiteral("AgainJudge"), 1);
        engine->SetTempParameter(parameter);
        bool finished = false;
        const bool ran = !engine->Excute_Second(scoreType, judgeContent, VoiceFile, 0, &FCancelFlag, &finished).isEmpty();
        if (alive.expired())
            return QString();
        result = ran ? engine->GetScore() : QString();
    } else {
        QString content = judgeContent;
        QString keywords;
        if (type == 3) {
            content = Text(answer, ExamKey::answerString);
            keywords = Text(answer, ExamKey::keywordString);
            if (keywords.isEmpty())
                keywords = QStringLiteral("6");
        } else if (type == 4 || type == 5) {
            content = Text(answer, ExamKey::answerString);
        }
        if (auto* files = dynamic_cast<IFileEvaluator*>(engine.get()))
            result = files->EvaluateFile(scoreType, content, keywords, VoiceFile);
        else if (type <= 2)
            result = engine->Excute(scoreType, VoiceFile, content, 0) < 0 || alive.expired() ? QString() : engine->GetScore();
        else if (!engine->Excute_Second(scoreType, content, keywords, 0, &FCancelFlag).isEmpty() && !alive.expired())
            result = engine->GetScore();
    }
    if (alive.expired())
        return QString();
    FInEngine = false;
    return result;
}

void THomeAgainJudge::Finish()
{
    CallStrProc(FPorts.DoJob, QStringLiteral("close module"));
    // The frame's own cancel ends here; a stop of the host stays.
    FFrameCancel = false;
    FCancelFlag = FHostStop;
    Pause(TryPauseMs, [this] { EndFrame(); });
}

void THomeAgainJudge::EndFrame()
{
    if (FPorts.Engine) {
        // The frame goes: the engine must not call it any more.
        FPorts.Engine->SetOnProgressValueMax({});
        FPorts.Engine->SetOnProgressValueChange({});
    }
    delete FFrame.data();
    FFrame = nullptr;

    QJsonArray content;
    for (int i = 0; i < FParts.size(); ++i) {
        QJsonObject part = FParts.at(i);
        // Parts 2 and 3 keep their sub-answers as an array from now on.
        if (HasSubAnswers(JsonInt(part, ExamKey::partType)) && !FQuestions.at(i).isEmpty())
            part.insert(ExamKey::Question, FQuestions.at(i));
        content.append(part);
    }
    FRecord->Setcontent(ExamJsonText(content));
    FRecord->Setscore(PaperScore(FRecord->GetorigiScore(), FRecord->GettrueScore()));

    TDone done = std::move(FDone);
    const bool result = FResult;
    FRecord = nullptr;
    FDone = nullptr;
    FParts.clear();
    FQuestions.clear();
    FJobs.clear();
    if (done)
        done(result);
}
