#include "HomeAgainJudge.h"

#include "AgainJudgeUnit.h"
#include "AppPath.h"
#include "AudioEngine.h"
#include "CustomClass_Vxk.h"
#include "ExamGrammar.h"
#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamRejudgeRun.h"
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

bool IsPending(const QJsonObject& Answer, int PartType)
{
    if (Text(Answer, ExamKey::voice).isEmpty())
        return false;
    if (PartType == 3)
        return !Text(Answer, ExamKey::engineJudgeContent).isEmpty() || !Text(Answer, ExamKey::answerString).isEmpty();
    return !Text(Answer, ExamKey::engineJudgeContent).isEmpty();
}

bool HasSubAnswers(int PartType)
{
    return PartType == 2 || PartType == 3;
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

// The text up to its last ASCII letter, trimmed and upper-cased: "b." and "B" are one
// answer.
QString ChoiceText(const QString& Text)
{
    int end = Text.size();
    while (end > 0) {
        const QChar c = Text.at(end - 1);
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            break;
        --end;
    }
    return Text.left(end).trimmed().toUpper();
}

} // namespace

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
    int count = 0;
    for (const QJsonValue& v : Content) {
        const QJsonObject part = v.toObject();
        const int type = JsonInt(part, ExamKey::partType);
        if (HasSubAnswers(type)) {
            QJsonArray questions;
            if (ReadJsonArray(part.value(ExamKey::Question), &questions))
                for (const QJsonValue& q : questions)
                    count += IsPending(q.toObject(), type) ? 1 : 0;
        } else if (type >= 1 && type <= 5) {
            count += IsPending(part, type) ? 1 : 0;
        }
    }
    return count;
}

double THomeAgainJudge::GetPart1Score(const QString& Result)
{
    if (Result.isEmpty())
        return 0;
    QJsonObject outer, result;
    if (!ParseJsonObject(Result, &outer) || !ReadJsonObject(outer.value(ExamKey::result), &result)) {
        procSaveLog(QStringLiteral("error:GetPart1TrueScore"));
        return 0;
    }
    return JsonDouble(result, ExamKey::overall);
}

QString THomeAgainJudge::GetAnswerOrderID(const QString& Recognised, const QJsonValue& Answers)
{
    const QString answer = ChoiceText(Recognised);
    if (answer.isEmpty())
        return QString();
    QJsonArray options;
    if (!ReadJsonArray(Answers, &options)) {
        procSaveLog(QStringLiteral("error:HomeGetAnswerOrderID:the options are no JSON array"));
        return QString();
    }
    for (const QJsonValue& v : options) {
        const QJsonObject option = v.toObject();
        if (ChoiceText(Text(option, ExamKey::content)) == answer)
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
                if (IsPending(questions.at(j).toObject(), type))
                    FJobs.append({i, j});
        } else if (type >= 1 && type <= 5 && !HasSubAnswers(type) && IsPending(part, type)) {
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
                        [this, job](const QString& Result, bool Judged) {
                            WriteTry(job, Result, Judged);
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
    const TScoreType scoreType = type == 1 ? stPred : type == 2 ? stChoc : stNone;
    const QString judgeContent = Text(answer, ExamKey::engineJudgeContent);
    const IAudioEnginePtr engine = FPorts.Engine;
    if (!engine)
        return QString();
    // The engine keeps the window alive while it works: the page may go meanwhile.
    const std::weak_ptr<int> alive = FAlive;
    FInEngine = true;
    if (FPorts.EngineType() == 2) {
        engine->SetTempParameter(QJsonObject());
        QJsonObject parameter = engine->GetTempParameter();
        parameter.insert(QStringLiteral("AgainJudge"), 1);
        engine->SetTempParameter(parameter);
        bool finished = false;
        engine->Excute_Second(scoreType, judgeContent, VoiceFile, 0, &FCancelFlag, &finished);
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
            files->EvaluateFile(scoreType, content, keywords, VoiceFile);
        else if (type <= 2)
            engine->Excute(scoreType, VoiceFile, content, 0);
        else
            engine->Excute_Second(scoreType, content, keywords, 0, &FCancelFlag);
    }
    if (alive.expired())
        return QString();
    FInEngine = false;
    return engine->GetScore();
}

void THomeAgainJudge::WriteTry(const TJob& Job, const QString& Result, bool Judged)
{
    QJsonObject& part = FParts[Job.Part];
    const int type = JsonInt(part, ExamKey::partType);
    QJsonObject answer = Job.Sub < 0 ? part : FQuestions.at(Job.Part).at(Job.Sub).toObject();
    double origi = 0;
    const bool hasOrigi = NumberOf(answer, ExamKey::origiScore, &origi);
    double points = 0; // what a judged answer adds to the record
    bool machine = true;
    switch (type) {
    case 1: {
        const double engineScore = RoundToHalves(GetPart1Score(Result));
        if (hasOrigi) {
            points = PointsOfEngineScore(engineScore, origi);
        } else {
            procSaveLog(QStringLiteral("error:Part1origiscore=0"));
            points = 0;
        }
        answer.insert(ExamKey::trueScore, points);
        // A passage's "score" in the answer content is its points.
        answer.insert(ExamKey::score, points);
        if (Judged)
            answer.remove(ExamKey::engineJudgeContent);
        break;
    }
    case 2: {
        const QString current = GetAnswerOrderID(DecodePart2Score(Result), answer.value(ExamKey::answers));
        const QString standard = Text(answer, ExamKey::Standard);
        answer.insert(ExamKey::Current, current);
        points = RejudgedPart2Points(standard, current, origi);
        answer.insert(ExamKey::trueScore, points);
        part.insert(ExamKey::trueScore, JsonDouble(part, ExamKey::trueScore) + points);
        if (Judged) {
            answer.remove(ExamKey::engineJudgeContent);
            answer.remove(ExamKey::answers);
        }
        break;
    }
    case 3:
        points = PointsOfEngineScore(DecodeJSGFScore(Result), origi);
        answer.insert(ExamKey::trueScore, points);
        part.insert(ExamKey::trueScore, JsonDouble(part, ExamKey::trueScore) + points);
        machine = false;
        if (Judged) {
            answer.remove(ExamKey::engineJudgeContent);
            answer.remove(ExamKey::answerString);
            answer.remove(ExamKey::keywordString);
        }
        break;
    case 4:
        points = PointsOfEngineScore(DecodeJSGFScore(Result), origi);
        answer.insert(ExamKey::trueScore, points);
        machine = false;
        if (Judged) {
            answer.remove(ExamKey::engineJudgeContent);
            answer.remove(ExamKey::answerString);
        }
        break;
    case 5: {
        double repost = 0;
        NumberOf(answer, ExamKey::repostscore, &repost);
        points = PointsOfEngineScore(DecodeJSGFScore(Result), repost);
        answer.insert(ExamKey::secondScore, points);
        answer.insert(ExamKey::trueScore, JsonDouble(answer, ExamKey::trueScore) + points);
        if (Judged) {
            answer.remove(ExamKey::engineJudgeContent);
            answer.remove(ExamKey::answerString);
            answer.remove(ExamKey::repostscore);
        }
        break;
    }
    default:
        return;
    }
    if (Job.Sub < 0)
        part = answer;
    else
        FQuestions[Job.Part][Job.Sub] = answer;

    if (!Judged)
        return;
    if (machine)
        FRecord->SetmachineScore(FRecord->GetmachineScore() + points);
    else if (FRecord->GethumanScore() >= 0)
        FRecord->SethumanScore(FRecord->GethumanScore() + points);
    FRecord->SettrueScore(FRecord->GettrueScore() + points);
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
