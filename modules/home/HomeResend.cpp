#include "HomeResend.h"

#include "AppPath.h"
#include "ContestResendFiles.h"
#include "CustomClass_Vxk.h"
#include "ExamJsonText.h"
#include "ExamKeptResults.h"
#include "ExamProtocol.h"
#include "ExamResults.h"
#include "HomeMessages.h"
#include "HomeProtocol.h"
#include "HomeState.h"
#include "JsonValues.h"
#include "KeyFileName.h"
#include "ServerRequest.h"
#include "StudyResendFiles.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <exception>

namespace {

const QString AskUploadText = QStringLiteral("有未上传的成绩或音频，是否上传？");
const QString RetryText = QStringLiteral("上传成绩或音频失败，是否重新上传？");
const QString RejudgeFailedText =
    QStringLiteral("本次上传仍有部分成绩未传成功，可再次切换到首页进行补传，或者联系客服人工处理");
const QString UploadFailedText = QStringLiteral("上传文件时出错，请稍后再试。");

const QString StudyKind = QStringLiteral("Study");
const QString ExamKind = QStringLiteral("Exam");
const QString ContestKind = QStringLiteral("Contest");

// The user a file name starts with: the text before its first "-" (0 when that is no
// number). A study recording carries it after its first "_".
qint64 UidOfName(const QString& Name)
{
    const int dash = Name.indexOf(QLatin1Char('-'));
    bool ok = false;
    const qint64 uid = (dash < 0 ? Name : Name.left(dash)).toLongLong(&ok);
    return ok ? uid : 0;
}

bool HasEntries(const QString& Folder)
{
    const QDir dir(Folder);
    return dir.exists() && !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

bool IsWebAddress(const QString& Url)
{
    return Url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           Url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString ErrorText(const QJsonObject& Reply)
{
    return JsonString(Reply, ServerKey::ErrorText);
}

} // namespace

THomeResend::THomeResend(THomeExit& Exit) : FExit(Exit) {}

THomeResend::~THomeResend() = default;

void THomeResend::SetPorts(THomeResendPorts Ports)
{
    FPorts = std::move(Ports);
    FWait.SetClock(FPorts.Clock);
}

QString THomeResend::StoreFolder(const QString& Kind)
{
    return TAppPath::ProgramPath(QStringLiteral("Fail/") + Kind + QLatin1Char('/'));
}

bool THomeResend::Stopped() const
{
    return FExit.bStop;
}

// ---- waits ------------------------------------------------------------------------------

void THomeResend::Await(TAwait What, int ReplyCode, unsigned Ms, TThen Then, const QString& UploadKey)
{
    FAwait = What;
    FAwaitCode = ReplyCode;
    FAwaitKey = UploadKey;
    FThen = std::move(Then);
    FWait.Start(Ms, [this] { EndWait(TOutcome::Failed); });
}

void THomeResend::EndWait(TOutcome Outcome)
{
    if (FAwait == TAwait::None)
        return;
    FAwait = TAwait::None;
    FAwaitCode = 0;
    FAwaitKey.clear();
    FWait.Cancel();
    const TThen then = std::move(FThen);
    FThen = nullptr;
    if (then)
        then(Outcome);
}

void THomeResend::Stop()
{
    // THomeExit::bStop is set: the re-judging ends its try, a wait ends as stopped.
    if (FJudge.Running())
        FJudge.Stop();
    // An upload under way ends its wait itself when its form closes.
    if (!FUploading)
        EndWait(TOutcome::Stopped);
}

// ---- the run ----------------------------------------------------------------------------

void THomeResend::RepairUpload()
{
    if (FStarted)
        return;
    // Answers a spoken exam could not pack wait in a folder of their own: packed now, they
    // are the usual record and package that the exam steps send.
    RepackFailedExamFolders(StoreFolder(ExamKind));
    if (!HasEntries(StoreFolder(ExamKind)) && !HasEntries(StoreFolder(ContestKind)) &&
        !HasEntries(StoreFolder(StudyKind)))
        return;
    FStarted = true;
    // Working while the question is open: the page is not left under its dialog.
    FExit.WorkState = 1;
    // Anything but Yes: the files stay, and the question comes at the next home page.
    if (!FPorts.Ask(AskUploadText)) {
        FExit.WorkState = 2;
        return;
    }
    FListenSkip.clear();
    FContestSkip.clear();
    FStepsRunning = true;
    StartStudy();
}

void THomeResend::StartStudy()
{
    if (!Stopped() && HasEntries(StoreFolder(StudyKind)))
        BeginStep(TStep::Study1);
    else
        StartExam();
}

void THomeResend::StartExam()
{
    const QDir dir(StoreFolder(ExamKind));
    if (Stopped() || !HasEntries(dir.path())) {
        StartContest();
        return;
    }
    if (!dir.entryList({QStringLiteral("*.spn"), QStringLiteral("*.dat")}, QDir::Files).isEmpty())
        BeginStep(TStep::Exam1);
    else
        AfterExamSteps();
}

void THomeResend::AfterExamSteps()
{
    if (!Stopped() && !QDir(StoreFolder(ExamKind)).entryList({QStringLiteral("*.lsn")}, QDir::Files).isEmpty())
        RepairUploadResult_ListenExam();
    StartContest();
}

void THomeResend::StartContest()
{
    FStep = TStep::Idle;
    if (!Stopped() && HasEntries(StoreFolder(ContestKind)))
        RepairUploadResult_Contest();
    FinishSteps();
}

void THomeResend::FinishSteps()
{
    FStepsRunning = false;
    FStep = TStep::Idle;
    FList.clear();
    FExit.WorkState = 2;
}

QStringList THomeResend::WorkList(const QString& Kind, const QString& Pattern, bool ByNameUid) const
{
    const QStringList names =
        QDir(StoreFolder(Kind)).entryList({Pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList list;
    const qint64 uid = Uid();
    for (const QString& name : names)
        if (!ByNameUid || UidOfName(name) == uid)
            list << name;
    return list;
}

void THomeResend::BeginStep(TStep Step)
{
    FStep = Step;
    FFailures = 0;
    switch (Step) {
    case TStep::Study1:
        FList = WorkList(StudyKind, QStringLiteral("*.stypt"), true);
        Study1();
        break;
    case TStep::Study2:
        // The uid of a recording is after its first "_": the step looks at it.
        FList = WorkList(StudyKind, QStringLiteral("*.mp3"), false);
        Study2();
        break;
    case TStep::Study3:
        // Voice share and word score files carry their uid inside.
        FList = WorkList(StudyKind, QStringLiteral("*.stymth"), false);
        Study3();
        break;
    case TStep::Study4:
        FList = WorkList(StudyKind, QStringLiteral("*.sws"), false);
        Study4();
        break;
    case TStep::Exam1:
        FList = WorkList(ExamKind, QStringLiteral("*.spn"), true);
        Exam1();
        break;
    case TStep::Exam2: {
        FList.clear();
        // A package named ",..." still waits for its answers' scores.
        for (const QString& name : WorkList(ExamKind, QStringLiteral("*.dat"), true))
            if (!name.startsWith(QLatin1Char(',')))
                FList << name;
        Exam2();
        break;
    }
    case TStep::Idle:
        break;
    }
}

void THomeResend::NextStep()
{
    switch (FStep) {
    case TStep::Study1: BeginStep(TStep::Study2); break;
    case TStep::Study2: BeginStep(TStep::Study3); break;
    case TStep::Study3: BeginStep(TStep::Study4); break;
    case TStep::Study4: StartExam(); break;
    case TStep::Exam1: BeginStep(TStep::Exam2); break;
    case TStep::Exam2: AfterExamSteps(); break;
    case TStep::Idle: break;
    }
}

void THomeResend::Drop()
{
    if (!FList.isEmpty())
        FList.removeFirst();
}

// ---- study ------------------------------------------------------------------------------

// Each study step tries a file twice, and a file once when the one before it needed two:
// at two failures the first entry is dropped and the count starts again.
#define STUDY_STEP_TOP()                                                                                               \
    if (Stopped() || FList.isEmpty()) {                                                                                \
        NextStep();                                                                                                    \
        return;                                                                                                        \
    }                                                                                                                  \
    if (FFailures >= 2) {                                                                                              \
        Drop();                                                                                                        \
        FFailures = 0;                                                                                                 \
        continue;                                                                                                      \
    }

void THomeResend::Study1()
{
    for (;;) {
        STUDY_STEP_TOP()
        const QString name = FList.first();
        const QString path = StoreFolder(StudyKind) + name;
        bSendSuccess_Score = false;
        ReceiveAchivementId = 0;
        TeduPartScore score;
        // An unreadable file is logged (by the reader) and kept.
        if (!score.ReadUTF8File(path)) {
            Drop();
            continue;
        }
        if (score.Getuid() != Uid()) {
            procSaveLog(QStringLiteral("warning:home RepairUpload: another user's result kept: ") + name);
            Drop();
            continue;
        }
        Send(score.AsString());
        Await(TAwait::Score, HomeCode::PartScore, ReplyWaitMs, [this, name, path](TOutcome Outcome) {
            if (Outcome == TOutcome::Accepted) {
                // The recording of the same name now belongs to the stored result.
                const QString base = name.left(name.size() - 6); // without ".stypt"
                const QString folder = StoreFolder(StudyKind);
                const QString recording = folder + base + QStringLiteral(".mp3");
                if (QFile::exists(recording))
                    QFile::rename(recording, folder + QString::number(ReceiveAchivementId) + QLatin1Char('_') + base +
                                                 QStringLiteral(".mp3"));
                QFile::remove(path);
                Drop();
            } else if (Outcome == TOutcome::Failed) {
                ++FFailures;
            }
            Study1();
        });
        return;
    }
}

void THomeResend::Study2()
{
    for (;;) {
        STUDY_STEP_TOP()
        const QString name = FList.first();
        const QString path = StoreFolder(StudyKind) + name;
        const int underscore = name.indexOf(QLatin1Char('_'));
        // Not renamed yet: the recording still waits for its score (step 1 renames it).
        if (underscore <= 0) {
            Drop();
            continue;
        }
        const int dash = name.indexOf(QLatin1Char('-'), underscore + 1);
        const QString uidText = name.mid(underscore + 1, dash < 0 ? -1 : dash - underscore - 1);
        if (uidText.toLongLong() != Uid() || Uid() <= 0) {
            Drop();
            continue;
        }
        bSendSuccess_Voice = false;
        bool ok = false;
        const qint64 achivementId = name.left(underscore).toLongLong(&ok);
        ReceiveAchivementId = ok ? achivementId : 0;
        sUploadType = QStringLiteral("LTShareGoodVoice");
        UploadFileName = path;
        const QString key = QStringLiteral("goodVoice/") + uidText + QLatin1Char('/') + name;
        GetUpLoadURLResource(key);
        const qint64 shareId = ReceiveAchivementId;
        Await(
            TAwait::Voice, HomeCode::UploadToken, ReplyWaitMs,
            [this, path, key, shareId](TOutcome Outcome) {
                if (Outcome == TOutcome::Accepted) {
                    QFile::remove(path);
                    Drop();
                    TStudyVoiceShare share;
                    share.uid = Uid();
                    share.achivementId = shareId;
                    share.uuid = key;
                    QString error;
                    if (!SaveMatchFile(share, StoreFolder(StudyKind) + QString::number(shareId) +
                                                  QStringLiteral(".stymth"),
                                       &error))
                        procSaveLog(QStringLiteral("error:home SaveMatchFile fail:") + error);
                } else if (Outcome == TOutcome::Failed) {
                    ++FFailures;
                }
                Study2();
            },
            key);
        return;
    }
}

void THomeResend::Study3()
{
    for (;;) {
        STUDY_STEP_TOP()
        const QString name = FList.first();
        const QString path = StoreFolder(StudyKind) + name;
        bSendSuccess_Match = false;
        TStudyVoiceShare share;
        QString error;
        if (!ReadMatchFile(path, &share, &error)) {
            procSaveLog(QStringLiteral("error:home ReadMatchFile Read Fail:") + error);
            Drop();
            continue;
        }
        if (share.uid != Uid()) {
            Drop();
            continue;
        }
        // A share without a result id can never be sent.
        if (share.achivementId == 0) {
            QFile::remove(path);
            Drop();
            continue;
        }
        Send(share.AsString());
        Await(TAwait::Match, HomeCode::StudyVoice, ReplyWaitMs, [this, path](TOutcome Outcome) {
            if (Outcome == TOutcome::Accepted) {
                QFile::remove(path);
                Drop();
            } else if (Outcome == TOutcome::Failed) {
                ++FFailures;
            }
            Study3();
        });
        return;
    }
}

void THomeResend::Study4()
{
    for (;;) {
        STUDY_STEP_TOP()
        const QString name = FList.first();
        const QString path = StoreFolder(StudyKind) + name;
        bSendSuccess_Score = false;
        TSingleWordScore score;
        QString error;
        // Never sent half-read: the file waits for a look at it.
        if (!ReadSingleWordFile(path, &score, &error)) {
            procSaveLog(QStringLiteral("error :THomeFrame.ReadSingleWordFile ") + error);
            Drop();
            continue;
        }
        if (score.uid != Uid()) {
            Drop();
            continue;
        }
        Send(score.AsString());
        Await(TAwait::Score, HomeCode::WordScore, ReplyWaitMs, [this, path](TOutcome Outcome) {
            if (Outcome == TOutcome::Accepted) {
                QFile::remove(path);
                Drop();
            } else if (Outcome == TOutcome::Failed) {
                ++FFailures;
            }
            Study4();
        });
        return;
    }
}

#undef STUDY_STEP_TOP

// ---- exam -------------------------------------------------------------------------------

void THomeResend::Exam1()
{
    // The exam module's road for a kept result (ExamKeptResults.h), with this page's
    // re-judging, waits and questions.
    TKeptExamPorts ports;
    ports.Uid = [this] { return Uid(); };
    ports.Judge = [this](TeduReq_ExamScore& Record, std::function<void(bool)> Done) {
        FJudge.AgainJudgeMethod(&Record, [this, Done](bool AllJudged) {
            // A re-judging ends by clearing the stop, whatever set it: a leave asked
            // meanwhile (the host's question is answered once the run is idle) or the
            // progress frame's close. The run goes on with its next file, so nothing waits
            // for another home page.
            FExit.bStop = false;
            Done(AllJudged);
        });
    };
    ports.SendRecord = [this](const QString& Text, std::function<void(TKeptReply)> Then) {
        SendResultMethod(Text, [Then](TOutcome Outcome) {
            Then(Outcome == TOutcome::Accepted  ? TKeptReply::Taken
                 : Outcome == TOutcome::Stopped ? TKeptReply::Stopped
                                                : TKeptReply::NotTaken);
        });
    };
    // A package whose upload fails is taken by exam step 2.
    ports.Upload = [this](const QString&, const QString& File, std::function<void(TKeptReply)> Then) {
        RepairUploadFile_Exam(QFileInfo(File).fileName(),
                              [Then](bool Uploaded) { Then(Uploaded ? TKeptReply::Taken : TKeptReply::NotTaken); });
    };
    ports.NotJudged = [this] {
        if (Stopped())
            return;
        FPorts.SetMsgButtonText(QStringLiteral("知道了"));
        FPorts.ShowMessage(RejudgeFailedText);
    };
    // Yes keeps it first: read, re-judged and sent again.
    ports.SendAgain = [this] { return !Stopped() && FPorts.Ask(RetryText); };
    ports.Stopped = [this] { return Stopped(); };
    FKept = std::make_unique<TKeptExamRoad>(std::move(ports));
    const QStringList files = FList;
    FList.clear();
    FKept->Start(StoreFolder(ExamKind), files, [this] { NextStep(); });
}

void THomeResend::Exam2()
{
    for (;;) {
        if (Stopped() || FList.isEmpty()) {
            NextStep();
            return;
        }
        RepairUploadFile_Exam(FList.first(), [this](bool Uploaded) {
            if (Uploaded) {
                Drop();
            } else if (Stopped()) {
                NextStep();
                return;
            } else if (!FPorts.Ask(RetryText)) {
                Drop(); // Yes: the same package again
            }
            Exam2();
        });
        return;
    }
}

void THomeResend::RepairUploadFile_Exam(const QString& Name, std::function<void(bool)> Done)
{
    if (Stopped()) {
        Done(false);
        return;
    }
    if (!Name.contains(QLatin1Char('_'))) {
        QFile::remove(StoreFolder(ExamKind) + Name);
        Done(true);
        return;
    }
    const qint64 uid = UidOfName(Name);
    if (uid <= 0) {
        Done(false);
        return;
    }
    // Nothing to upload (it went up before): no form to ask for.
    if (!QFileInfo::exists(StoreFolder(ExamKind) + Name)) {
        Done(true);
        return;
    }
    UploadFileName = Name;
    sUploadType = QStringLiteral("exam");
    bSendSuccess_Voice = false;
    const QString key = ExamAnswerKey(uid, Name);
    GetUpLoadURLResource(key);
    Await(
        TAwait::Voice, HomeCode::UploadToken, PackageWaitMs,
        [this, Name, Done](TOutcome Outcome) {
            if (Outcome != TOutcome::Accepted) {
                Done(false);
                return;
            }
            QFile::remove(StoreFolder(ExamKind) + Name); // gone already after its upload
            Done(true);
        },
        key);
}

void THomeResend::SendResultMethod(const QString& Request, TThen Then)
{
    bSendSuccess_Score = false;
    Send(Request);
    Await(TAwait::Score, HomeCode::ExamScore, ReplyWaitMs, std::move(Then));
}

void THomeResend::GetUpLoadURLResource(const QString& Key)
{
    Send(HomeMessages::UploadToken(Uid(), Key));
}

bool THomeResend::UpLoadDataFile(const QJsonObject& Reply, const QString& Text, const QString& Path,
                                 const QString& ContentType)
{
    try {
        const QString url = JsonString(Reply, HomeKey::UploadUrl);
        // The log names the file, never the form's signed fields.
        if (!IsWebAddress(url) || !FPorts.Upload) {
            procSaveLog(QStringLiteral("error:home UpLoadDataFile:") + Path);
            FPorts.ShowMessage(UploadFailedText);
            return false;
        }
        // The fields in the order the server sent them (an object, or the JSON text of one).
        const QList<QPair<QString, QString>> form =
            UploadFormFields(Text.isEmpty() ? QString::fromUtf8(QJsonDocument(Reply).toJson(QJsonDocument::Compact)) : Text);
        if (!FPorts.Upload(url, form, Path, ContentType)) {
            procSaveLog(QStringLiteral("error:home UpLoadDataFile:") + Path);
            FPorts.ShowMessage(UploadFailedText);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:home UpLoadDataFile:") + Path + QLatin1Char(':') +
                    QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// ---- listening chain ----------------------------------------------------------------------

void THomeResend::RepairUploadResult_ListenExam()
{
    ListenFileName.clear();
    for (;;) {
        if (Stopped())
            return;
        const QString name = FirstFile(ExamKind, QStringLiteral("*.lsn"), FListenSkip);
        if (name.isEmpty())
            return;
        const QString path = StoreFolder(ExamKind) + name;
        if (!name.contains(QLatin1Char('_'))) {
            QFile::remove(path);
            return;
        }
        TListenScoreRecord record;
        // Logged by the reader; kept, and the chain goes on with the next file.
        if (!ReadFile_Listen(path, &record) || record.uid != Uid() || record.userId != Uid()) {
            FListenSkip.insert(name);
            continue;
        }
        ListenFileName = path;
        Send(record.AsString());
        return;
    }
}

void THomeResend::ListenReply(const QJsonObject& Reply)
{
    if (ListenFileName.isEmpty())
        return; // not asked for (or the chain ended)
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (refusal.Refused()) {
        // Not taken: the file stays for a later run, the chain ends.
        procSaveLog(QStringLiteral("error:") + refusal.Text);
        ListenFileName.clear();
        return;
    }
    QFile::remove(ListenFileName);
    RepairUploadResult_ListenExam();
}

// ---- contest chain ------------------------------------------------------------------------

void THomeResend::RepairUploadResult_Contest()
{
    sContestFileName.clear();
    for (;;) {
        if (Stopped())
            return;
        const QString name = FirstFile(ContestKind, QStringLiteral("*.cnts"), FContestSkip);
        if (name.isEmpty()) {
            RepairUploadFile_Contest();
            return;
        }
        const QString path = StoreFolder(ContestKind) + name;
        if (!name.contains(QLatin1Char('_'))) {
            QFile::remove(path);
            return;
        }
        TContestScore score;
        QString error;
        if (!ReadContestResultFile(path, &score, &error)) {
            procSaveLog(QStringLiteral("error:Contest Score Read Fail:") + error);
            FContestSkip.insert(name);
            continue;
        }
        if (score.uid != Uid()) {
            FContestSkip.insert(name);
            continue;
        }
        sContestFileName = name;
        Send(score.AsString());
        return;
    }
}

void THomeResend::ContestScoreReply(const QJsonObject& Reply)
{
    if (sContestFileName.isEmpty())
        return;
    const QString name = sContestFileName;
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (refusal.Refused()) {
        procSaveLog(QStringLiteral("error:") + refusal.Text);
        sContestFileName.clear();
        return;
    }
    const qint64 raceScoreId = JsonInt64(Reply, HomeKey::RaceScoreId);
    if (raceScoreId < 1) {
        // Taken, but without the attempt's id its recording could not be attached: the
        // score file stays for the next run, which asks again.
        procSaveLog(QStringLiteral("warning:home contest attempt taken without an id, kept: ") + name);
        FContestSkip.insert(name);
        RepairUploadResult_Contest();
        return;
    }
    const QString folder = StoreFolder(ContestKind);
    QFile::remove(folder + name);
    // The attempt's recording carries the attempt id from now on: -0_ becomes -{id}_.
    sContestResultGuid = name.mid(name.indexOf(QLatin1Char('_')) + 1);
    sContestResultGuid.chop(5); // ".cnts"
    const QString ending = QLatin1Char('_') + sContestResultGuid + QStringLiteral(".mp3");
    for (const QString& recording : WorkList(ContestKind, QStringLiteral("*.mp3"), false))
        if (recording.endsWith(ending, Qt::CaseInsensitive)) {
            const QString final = ContestRecordingFinalName(recording, raceScoreId);
            if (final != recording)
                QFile::rename(folder + recording, folder + final);
            break;
        }
    RepairUploadResult_Contest();
}

void THomeResend::RepairUploadFile_Contest()
{
    FContestUploadKey.clear();
    const QString folder = StoreFolder(ContestKind);
    for (;;) {
        if (Stopped())
            return;
        const QString name = FirstFile(ContestKind, QStringLiteral("*.mp3"), FContestSkip);
        if (name.isEmpty()) {
            RepairUplaodSuccessData_Contest();
            return;
        }
        const int underscore = name.indexOf(QLatin1Char('_'));
        if (underscore < 0) {
            QFile::remove(folder + name);
            return;
        }
        const int dash = name.indexOf(QLatin1Char('-'));
        const qint64 racescoreId = dash >= 0 && dash < underscore ? name.mid(dash + 1, underscore - dash - 1).toLongLong() : 0;
        if (racescoreId == 0) {
            // The attempt has no id yet: its recording waits while its score file waits;
            // without one it can never be attached to an attempt.
            QString guid = name.mid(underscore + 1);
            guid.chop(4);
            bool waiting = false;
            for (const QString& score : WorkList(ContestKind, QStringLiteral("*.cnts"), false))
                waiting = waiting || score.endsWith(QLatin1Char('_') + guid + QStringLiteral(".cnts"), Qt::CaseInsensitive);
            if (!waiting) {
                procSaveLog(QStringLiteral("error:tmpScoreId=") + name);
                QFile::remove(folder + name);
            }
            FContestSkip.insert(name);
            continue;
        }
        UploadFileName = name;
        sUploadType = QStringLiteral("contest");
        const QString key = ContestVoiceKey(Uid(), name);
        FContestUploadKey = key;
        GetUpLoadURLResource(key);
        // The share is written before the upload: whatever happens next, request 1109
        // can be sent once the recording is stored.
        TContestVoiceShare share;
        share.uid = Uid();
        share.racescoreId = racescoreId;
        share.uuid = key;
        QString error;
        if (!SaveContestShareFile(share, folder + ContestShareFileName(name), &error))
            procSaveLog(QStringLiteral("error:contest SuccessData Save fail:") + error);
        return;
    }
}

void THomeResend::RepairUplaodSuccessData_Contest()
{
    sSuccessDataFilename.clear();
    for (;;) {
        if (Stopped())
            return;
        const QString name = FirstFile(ContestKind, QStringLiteral("*.ssd"), FContestSkip);
        if (name.isEmpty())
            return;
        const QString path = StoreFolder(ContestKind) + name;
        if (!name.contains(QLatin1Char('_'))) {
            QFile::remove(path);
            return;
        }
        TContestVoiceShare share;
        QString error;
        if (!ReadContestShareFile(path, &share, &error)) {
            procSaveLog(QStringLiteral("error:Contest Score Read Fail:") + error);
            FContestSkip.insert(name);
            continue;
        }
        if (share.uid != Uid()) {
            FContestSkip.insert(name);
            continue;
        }
        // A share without an attempt id can never be sent.
        if (share.racescoreId == 0) {
            QFile::remove(path);
            continue;
        }
        sSuccessDataFilename = path;
        Send(share.AsString());
        return;
    }
}

void THomeResend::RaceVoiceReply(const QJsonObject& Reply)
{
    if (sSuccessDataFilename.isEmpty())
        return;
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (refusal.Refused()) {
        // The share file stays; the chain ends.
        procSaveLog(refusal.Text);
        sSuccessDataFilename.clear();
        return;
    }
    QFile::remove(sSuccessDataFilename);
    RepairUplaodSuccessData_Contest();
}

QString THomeResend::FirstFile(const QString& Kind, const QString& Pattern, const QSet<QString>& Skip) const
{
    for (const QString& name : WorkList(Kind, Pattern, true))
        if (!Skip.contains(name))
            return name;
    return QString();
}

// ---- replies ------------------------------------------------------------------------------

bool THomeResend::GetMsg(int ApiCode, const QJsonObject& Reply, const QString& Text)
{
    switch (ApiCode) {
    case HomeCode::UploadToken: // an upload form: for the awaited recording or package
        if (!Stopped())
            UploadReply(Reply, Text);
        return true;
    case HomeCode::PartScore: // 41 taken: "achivementId"
    case HomeCode::WordScore: // 75 taken
        ScoreReply(ApiCode, Reply);
        return true;
    case HomeCode::ExamScore: // 85 taken, or stored before (8501)
        if (!Stopped())
            ExamScoreReply(Reply);
        return true;
    case HomeCode::StudyVoice: // 1083 taken
        MatchReply(Reply);
        return true;
    case HomeCode::ListenScore: // 153 taken: the next listening file
        if (!Stopped())
            ListenReply(Reply);
        return true;
    case HomeCode::ContestScore: // 47 taken: "raceScoreId"
        if (!Stopped())
            ContestScoreReply(Reply);
        return true;
    case HomeCode::RaceVoice: // 1109 taken: the next share file
        RaceVoiceReply(Reply);
        return true;
    default:
        return false;
    }
}

void THomeResend::ScoreReply(int ApiCode, const QJsonObject& Reply)
{
    if (FAwait != TAwait::Score || FAwaitCode != ApiCode)
        return; // late, or for nothing this run sent
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (refusal.Refused()) {
        procSaveLog(QStringLiteral("error:") + refusal.Text);
        EndWait(TOutcome::Failed);
        return;
    }
    if (ApiCode == HomeCode::PartScore)
        ReceiveAchivementId = JsonInt64(Reply, HomeKey::AchivementId);
    bSendSuccess_Score = true;
    EndWait(TOutcome::Accepted);
}

void THomeResend::ExamScoreReply(const QJsonObject& Reply)
{
    if (FAwait != TAwait::Score || FAwaitCode != HomeCode::ExamScore)
        return;
    const TServerRefusal refusal = ReadRefusal(Reply);
    // A result the server already holds (8501) is no failure; any other refusal keeps the
    // record for another try.
    const bool accepted = ExamScoreAccepted(refusal.Code);
    if (!accepted)
        procSaveLog(QStringLiteral("error:") + refusal.Text);
    bSendSuccess_Score = accepted;
    EndWait(accepted ? TOutcome::Accepted : TOutcome::Failed);
}

void THomeResend::MatchReply(const QJsonObject& Reply)
{
    if (FAwait != TAwait::Match)
        return;
    const TServerRefusal refusal = ReadRefusal(Reply);
    if (refusal.Refused())
        procSaveLog(QStringLiteral("error:") + refusal.Text);
    bSendSuccess_Match = !refusal.Refused();
    EndWait(refusal.Refused() ? TOutcome::Failed : TOutcome::Accepted);
}

void THomeResend::EndUpload()
{
    FUploading = false;
    FExit.WorkState = FStepsRunning ? 1 : 2;
}

void THomeResend::UploadReply(const QJsonObject& Reply, const QString& Text)
{
    // The form of the awaited upload only: one the server echoes for another key, or one
    // that comes after its wait ended, would post the wrong file.
    // A second form while one uploads (a re-sent request's reply) posts nothing.
    if (FUploading)
        return;
    const QString key = JsonString(Reply, HomeKey::Key);
    const bool forWait = FAwait == TAwait::Voice && (key.isEmpty() || key == FAwaitKey);
    const bool forContest = FAwait == TAwait::None && !FContestUploadKey.isEmpty() &&
                            sUploadType == QLatin1String("contest") && (key.isEmpty() || key == FContestUploadKey);
    if (!forWait && !forContest)
        return;
    // Working while the form uploads; afterwards idle unless the steps still work.
    FExit.WorkState = 1;
    FUploading = true;
    const bool refused = ReadRefusal(Reply).Refused();
    if (refused)
        procSaveLog(QStringLiteral("error:home upload form refused: ") + ErrorText(Reply));

    if (forContest) {
        FContestUploadKey.clear();
        const QString path = StoreFolder(ContestKind) + UploadFileName;
        if (!QFileInfo::exists(path)) {
            procSaveLog(QStringLiteral("error:不存在") + path);
            EndUpload();
            RepairUploadFile_Contest();
            return;
        }
        const bool uploaded = !refused && UpLoadDataFile(Reply, Text, path, QStringLiteral("audio/mpeg"));
        // Still working while the question is open.
        const bool again = !uploaded && !Stopped() && FPorts.Ask(RetryText);
        EndUpload();
        if (uploaded) {
            QFile::remove(path);
            RepairUploadFile_Contest();
        } else if (again) {
            RepairUploadFile_Contest(); // the same recording again
        }
        return;
    }

    // The wait now lasts as long as the upload form: the form has its own time-outs.
    FWait.Cancel();
    bool uploaded = false;
    if (sUploadType == QLatin1String("exam")) {
        const QString path = StoreFolder(ExamKind) + UploadFileName;
        if (!QFileInfo::exists(path))
            procSaveLog(QStringLiteral("error:不存在") + path);
        else if (!refused && UpLoadDataFile(Reply, Text, path, QStringLiteral("application/x-7z-compressed")))
            uploaded = QFile::remove(path) || !QFileInfo::exists(path);
    } else if (sUploadType == QLatin1String("LTShareGoodVoice")) {
        if (!QFileInfo::exists(UploadFileName))
            procSaveLog(QStringLiteral("error:不存在") + UploadFileName);
        else
            uploaded = !refused && UpLoadDataFile(Reply, Text, UploadFileName, QStringLiteral("audio/mpeg"));
    }
    EndUpload();
    bSendSuccess_Voice = uploaded;
    EndWait(uploaded ? TOutcome::Accepted : Stopped() ? TOutcome::Stopped : TOutcome::Failed);
}
