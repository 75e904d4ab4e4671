#include "ExamSubmit.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "CustomClass_Vxk.h"
#include "ExamKeptResults.h"
#include "ExamProtocol.h"
#include "ExamResults.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString TExamSubmit::ResultRetryQuestion = QStringLiteral("上传考试成绩失败，是否重新上传？");
const QString TExamSubmit::FileRetryQuestion = QStringLiteral("上传考卷失败，是否重新上传？");

namespace {

const QString Yes = QStringLiteral("是");
const QString No = QStringLiteral("否");

QString AnswerFolder()
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/exam/"));
}

// A file moved into Folder; copied and removed where a rename cannot (another file system).
bool MoveInto(const QString& File, const QString& Folder)
{
    const QString target = Folder + QFileInfo(File).fileName();
    QFile::remove(target);
    if (QFile::rename(File, target))
        return true;
    return QFile::copy(File, target) && QFile::remove(File);
}

} // namespace

TExamSubmit::TExamSubmit(TExamState& State, TExamPorts& Ports, TExamDispatch& Dispatch,
                         std::function<TExamTransfers&()> Transfers)
    : FState(State), FPorts(Ports), FDispatch(Dispatch), FTransfers(std::move(Transfers))
{
    FPacker = [this](const QString& PackName) { return FTransfers().PackAnswers(PackName); };
}

TExamSubmit::~TExamSubmit() = default;

QString TExamSubmit::FailFolder()
{
    return TAppPath::ProgramPath(QStringLiteral("Fail/Exam/"));
}

// ---- the result files ---------------------------------------------------------------------

TExamSubmit::TResultFiles TExamSubmit::MakeResultFiles(bool RejudgeOk)
{
    TResultFiles files;
    // What an earlier run could not pack becomes the usual pair first.
    RepackFailedFolders();
    if (!FState.ExamScore)
        FState.ExamScore = std::make_unique<TeduExamScore>();
    TeduExamScore& score = *FState.ExamScore;
    const qint64 uid = FPorts.Uid();
    files.BaseName = ExamResultBaseName(uid, score.GetExamId());
    files.PackName = ExamResultPackName(files.BaseName, !RejudgeOk);
    score.SetExamResultPackName(files.PackName);

    const TAnswerPackage package = FPacker(files.PackName);

    TExamSubmission run;
    run.UserId = uid;
    run.ExamId = score.GetExamId();
    run.ExamType = score.GetexamType();
    run.ExamPaperId = score.GetexamPaperId();
    run.HumanTypeMachineScore = FState.bHumanTypeMachineScore;
    run.HumanEvaluation = FState.bHumanEvaluation;
    run.BaseName = files.BaseName;
    run.AnswersRecorded = package.AnswersRecorded;
    run.PackageMd5 = package.Packed ? package.Md5 : QString();
    FState.Req_ExamScore = std::make_unique<TeduReq_ExamScore>();
    FillExamSubmission(*FState.Req_ExamScore, score, run);

    QDir().mkpath(FailFolder());
    files.SpnFile = FailFolder() + files.BaseName + QStringLiteral(".spn");
    if (package.AnswersRecorded && !package.Packed) {
        // Kept whole for the next run to pack; nothing is sent that names a package which
        // would never arrive.
        files.PackFailed = true;
        const QString folder = FailFolder() + files.PackName.chopped(4) + QLatin1Char('/');
        QDir().mkpath(folder);
        const QDir answers(AnswerFolder());
        for (const QString& name : answers.entryList({QStringLiteral("*.mp3")}, QDir::Files))
            if (!MoveInto(answers.filePath(name), folder))
                procSaveLog(QStringLiteral("error:exam answer not kept: ") + answers.filePath(name));
        files.SpnFile = folder + files.BaseName + QStringLiteral(".spn");
        procSaveLog(QStringLiteral("error:exam answers not packed, kept in ") + folder);
    }
    files.Saved = FState.Req_ExamScore->SaveToFile(files.SpnFile);
    return files;
}

QList<TRepackedResult> TExamSubmit::RepackFailedFolders()
{
    return RepackFailedExamFolders(FailFolder());
}

void TExamSubmit::SendRepackedResults()
{
    QStringList kept;
    for (const TRepackedResult& result : RepackFailedFolders())
        kept << QFileInfo(result.SpnFile).fileName();
    if (!kept.isEmpty() && !FState.bStop) {
        // The road every kept result goes by (the home page's re-send takes it too), with
        // this module's transport and no questions: what is not taken now stays for the
        // home page's re-send, and so do records whose answers await judging (no judge
        // is given here).
        TKeptExamPorts ports;
        ports.Uid = [this] { return FPorts.Uid(); };
        ports.SendRecord = [this](const QString& Text, std::function<void(TKeptReply)> Then) {
            const bool taken = SendRecordOnce(Text);
            Then(taken ? TKeptReply::Taken : FState.bStop ? TKeptReply::Stopped : TKeptReply::NotTaken);
        };
        ports.Upload = [this](const QString&, const QString& File, std::function<void(TKeptReply)> Then) {
            const TUpload upload = UploadPackageOnce(QFileInfo(File).fileName());
            Then(upload == TUpload::Done ? TKeptReply::Taken
                 : FState.bStop          ? TKeptReply::Stopped
                                         : TKeptReply::NotTaken);
        };
        ports.Stopped = [this] { return FState.bStop; };
        // The waits run in place: the road has ended when Start returns, unless the page
        // went meanwhile (and the road with it).
        const std::weak_ptr<int> alive = FAlive;
        FKept = std::make_unique<TKeptExamRoad>(std::move(ports));
        FKept->Start(FailFolder(), kept, {});
        if (alive.expired())
            return;
        FKept.reset();
    }
    EndSubmission();
}

// ---- the submission -----------------------------------------------------------------------

bool TExamSubmit::AwaitReply(int Steps, int (TExamDispatch::*Flag)() const)
{
    return FPorts.Waiter->WaitSteps(
        Steps, WaitStepMs, [this, Flag] { return (FDispatch.*Flag)() == 1; }, &FState.bStop);
}

void TExamSubmit::EndSubmission()
{
    FState.isInTheExam = false;
    FState.WorkState = wsIdle;
}

bool TExamSubmit::SendRecordOnce(const QString& Request)
{
    FDispatch.RequestSent(TExamRequest::SendResult);
    FPorts.SendMsg(Request);
    const bool accepted = AwaitReply(ResultWaitSteps, &TExamDispatch::iSuccessFlag_SendResult);
    FDispatch.RequestEnded(TExamRequest::SendResult);
    return accepted;
}

TExamSubmit::TUpload TExamSubmit::UploadPackageOnce(const QString& PackName)
{
    FTransfers().GetUpLoadURLResource(ExamAnswerKey(FPorts.Uid(), PackName));
    const bool addressed = AwaitReply(FileWaitSteps, &TExamDispatch::iSuccessFlag_SendFile);
    FDispatch.RequestEnded(TExamRequest::SendFile);
    if (FState.bStop || !addressed)
        return TUpload::Failed;
    FState.WorkState = wsBusy;
    const QString package = FailFolder() + PackName;
    if (!QFileInfo(package).isFile()) {
        procSaveLog(QStringLiteral("error:不存在") + package);
        return TUpload::NoFile;
    }
    if (!FTransfers().UpLoadDataFile(FDispatch.sUptokenContent(), package))
        return TUpload::Failed;
    QFile::remove(package);
    return TUpload::Done;
}

void TExamSubmit::SendSpokenExamResult(const QString& SpnFile)
{
    if (!FState.Req_ExamScore) {
        EndSubmission();
        return;
    }
    // Each "是" sends the record again; a late reply to an earlier request counts no more.
    for (;;) {
        const bool accepted = SendRecordOnce(FState.Req_ExamScore->AsString());
        if (accepted)
            QFile::remove(SpnFile);
        if (FState.bStop)
            break; // left meanwhile: what is not sent stays for the re-send
        if (!accepted) {
            if (FPorts.Ask(ResultRetryQuestion, Yes, No))
                continue;
            break;
        }
        if (!FState.Req_ExamScore->GetpaperFile().isEmpty() && FState.ExamScore)
            SendSpokenExamAudioFile(FState.ExamScore->GetExamResultPackName());
        break;
    }
    EndSubmission();
}

void TExamSubmit::SendSpokenExamAudioFile(const QString& PackName)
{
    for (;;) {
        if (UploadPackageOnce(PackName) != TUpload::Failed || FState.bStop)
            break;
        if (!FPorts.Ask(FileRetryQuestion, Yes, No))
            break;
    }
    EndSubmission();
}
