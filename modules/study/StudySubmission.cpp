/*
 * Carries a finished attempt to the server and, if wanted, its recording to the shared voices.
 * SendPartScore computes the score, keeps result and MP3 in the fail folder, sends the record and
 * deletes both files once it is accepted. ShareAudio then works from what that run left in the
 * state: the recording's path and the result id. The runs block in SendAndWait while the
 * dispatcher hands replies to ScoreArrived and ShareArrived, which pass them to the open wait.
 * FState.bStop ends the waits, and both runs set WorkState to wsBusy at their start and back to
 * wsIdle at their end.
 */
#include "StudySubmission.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "ServerRequest.h"
#include "StudyFiles.h"
#include "StudyPorts.h"
#include "StudyProtocol.h"
#include "StudyResendFiles.h"
#include "StudyResults.h"
#include "StudyState.h"
#include "StudyWholeText.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// 80 steps of 100 ms: a reply is awaited for about 8 seconds before the learner is asked whether
// to send again.
constexpr int ReplyWaitSteps = 80;
constexpr unsigned ReplyWaitStepMs = 100;
constexpr unsigned Mp3PollMs = 300;

const QString ResultQuestion = QStringLiteral("上传成绩失败，是否重新上传？");
const QString UploadQuestion = QStringLiteral("上传失败，是否重新上传？");
const QString SharedText = QStringLiteral("上传成功，可以继续使用");
const QString NotSavedText = QStringLiteral("成绩文件保存失败，请检查磁盘空间；成绩仍会上传");

// The "overall" of an evaluation result, "result" an object or the JSON text of one.
double Overall(const QJsonValue& Entry)
{
    // An entry that is not an object becomes an empty one here, so the scorer gets "{}".
    const QJsonObject entry = Entry.toObject();
    return GetSingleWordScore(QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
}

} // namespace

// ---- the result -----------------------------------------------------------------------------

double PartAttemptScore(const QString& Attempt, int Count, TPointType Type)
{
    // Keeps the division below from a zero count, and makes the score 0 for the other types too.
    if (Count == 0)
        return 0;
    const QJsonObject attempt = ParsedResult(Attempt);
    double sum = 0;
    if (Type == ptWord) {
        // The mean is taken over Count, not over the results present, so a word without a result
        // weighs as 0: scores 80 and 90 with Count 4 give 42.5.
        for (const QJsonValue& word : attempt.value(QStringLiteral("wordResult")).toArray())
            sum += Overall(word);
        sum /= Count;
    } else {
        // The scores of the parts are added up without dividing; Count has no part in this branch
        // beyond the zero test.
        for (const QJsonValue& part : attempt.value(QStringLiteral("parts")).toArray())
            sum += Overall(part);
    }
    return PrecisionChange(sum);
}

// A word record holds just the score, with its fixed type 3; the others also carry the whole
// attempt text as content.
TeduPartScore PartScoreRecord(const QString& Attempt, qint64 ObjectId, int Count, TPointType Type, qint64 Uid)
{
    TeduPartScore record;
    record.Setuuid(QString());
    record.SetachivementId(0);
    if (Type == ptWord) {
        record.SetachiveType(QStringLiteral("W"));
        record.SetpointCaseType(3);
    } else {
        // Whatever is not exactly "S", a missing field included, is recorded as "L".
        const bool material =
            ParsedResult(Attempt).value(QStringLiteral("achiveType")).toString() == QLatin1String("S");
        record.SetachiveType(material ? QStringLiteral("S") : QStringLiteral("L"));
        record.SetpointCaseType(Type);
        record.Setcontent(Attempt);
    }
    record.SetobjectId(ObjectId);
    record.Setscore(PartAttemptScore(Attempt, Count, Type));
    record.Setaccuracy(0);
    record.Setfluent(0);
    record.Setintegrity(0);
    record.Setuid(Uid);
    return record;
}

// The time goes down to the second, so names differ for one user and object only when the attempts
// lie in different seconds.
QString PartScoreBaseName(qint64 Uid, const QDateTime& When, qint64 ObjectId)
{
    return QStringLiteral("%1-%2-%3").arg(Uid).arg(When.toString(QStringLiteral("yyMMddHHmmss"))).arg(ObjectId);
}

QString GoodVoiceKey(qint64 Uid, const QString& FileName)
{
    return QStringLiteral("goodVoice/%1/%2").arg(Uid).arg(FileName);
}

QString TTSAudioRequest(const QString& Text)
{
    return TJsonText().AddInt(ServerKey::ApiCode, StudyCode::QueryTTSAudio).AddString(StudyKey::Text, Text).Text();
}

// ---- the runs -------------------------------------------------------------------------------

TStudySubmission::TStudySubmission(TStudyState& State, TStudyPorts& Ports, TStudyFiles& Files)
    : FState(State), FPorts(Ports), FFiles(Files), FMp3(waveToMp3)
{
}

// Ends with a slash: callers append the file name directly.
QString TStudySubmission::FailStudyFolder() const
{
    return TAppPath::ProgramPath(QStringLiteral("Fail/Study/"));
}

// True means that the file was found free, not that it exists, so callers test for existence
// themselves. A stop raised during the pause can still end in true, so they must look at bStop as
// well.
bool TStudySubmission::WaitMp3Free(const QString& File)
{
    // At least one pause after the conversion; then until the writer let go of the file,
    // the page is left, or the bound is reached.
    const qint64 start = FPorts.Waiter->Clock().Elapsed();
    while (!FState.bStop) {
        FPorts.Waiter->WaitTime(Mp3PollMs, &FState.bStop);
        if (!IsFileInUse(File))
            return true;
        // The bound is tested only after a failed check, so the wait can run past it by about one
        // pause.
        if (FPorts.Waiter->Clock().Elapsed() - start >= Mp3FreeWaitMs) {
            procSaveLog(QStringLiteral("error:SendPartScore: the recording stayed in use: ") + File);
            return false;
        }
    }
    return false;
}

// Runs from score to server reply in one blocking call. Saving comes before sending, so that a
// refused, unanswered or stopped submission leaves its files in the fail folder.
void TStudySubmission::SendPartScore(qint64 ObjectId, int Count, const QString& Json, TPointType PointType)
{
    // The last attempt's path and id are dropped first; otherwise a share after a failed
    // submission would offer the old recording.
    FState.ShareAudioGuid.clear();
    FState.WorkState = wsBusy;
    FState.ReceiveAchivementId = 0;

    const qint64 uid = FPorts.Uid();
    const TeduPartScore record = PartScoreRecord(Json, ObjectId, Count, PointType, uid);
    FState.CurScore = record.Getscore();
    FState.curpointCaseType = PointType;
    // Shown before the threshold is looked at, so a score too low to be sent still appears.
    if (FHooks.ShowScore)
        FHooks.ShowScore(FState.CurScore);

    const QString folder = FailStudyFolder();
    const QString base = PartScoreBaseName(uid, FPorts.Waiter->Clock().Now(), ObjectId);
    const QString mp3 = folder + base + QStringLiteral(".mp3");
    const QString stypt = folder + base + QStringLiteral(".stypt");
    // Strictly greater: a score equal to the threshold is neither saved nor sent.
    const bool send = FState.CurScore > PartSendThreshold;
    bool notSaved = false;
    if (send) {
        QString error;
        if (!QDir().mkpath(folder) || !record.SaveToUTF8File(stypt, &error)) {
            procSaveLog(QStringLiteral("error:SendPartScore: the result file was not written: ") + stypt + QStringLiteral(" ") + error);
            notSaved = true;
        }
    }

    // Word attempts have no joined recording, so they skip this step and leave ShareAudioGuid
    // empty.
    if (send && PointType != ptWord) {
        const QString programFolder = TAppPath::ProgramFolder();
        // A resumed attempt is joined from the kept part recordings named in AudioFileJson, a
        // straight one from the program folder. Either way the conversion reads tmp/temp.wav.
        const bool resumed = FState.PartResultJson &&
                             FState.PartResultJson->value(QStringLiteral("bContinue")).toInt() == 1;
        const bool joined = resumed ? MergeWaveBackups(programFolder, FState.AudioFileJson) : MergeWavePart(programFolder);
        if (joined) {
            FState.ShareAudioGuid = mp3;
            const bool made = FMp3 && FMp3(TAppPath::ProgramPath(QStringLiteral("tmp/temp.wav")), mp3, &FState.bStop);
            // A conversion broken off by a stop is not a failure and is not reported.
            if (!made && !FState.bStop) {
                procSaveLog(QStringLiteral("error:SendPartScore: the recording was not converted: ") + mp3);
                notSaved = true;
            }
            // A recording still held by its writer past the bound counts as not made.
            if (!WaitMp3Free(mp3) || !QFileInfo::exists(mp3))
                FState.ShareAudioGuid.clear();
        }
    }
    // One message covers both the result file and the MP3, and none appears while the page is
    // being left.
    if (notSaved && !FState.bStop)
        FPorts.ShowMessage(NotSavedText);

    if (!FState.bStop && send) {
        // By the time this returns true, ScoreArrived has stored the result id that a share needs.
        // If a stop came in meanwhile, the files stay even though the result was accepted.
        if (SendStudyPartResult(record.AsString()) && !FState.bStop) {
            QFile::remove(mp3);
            QFile::remove(stypt);
            // Sharing starts by itself only for a homework part that beats the best earlier score;
            // an equal score does not count. The MP3 is already deleted here, which is why
            // ShareAudio can make it again.
            if (FState.CurScore > FState.iMaxScore_Assignment && FState.isAssignment && FState.curpointCaseType == ptPart &&
                FHooks.ShareNow)
                FHooks.ShareNow();
        }
    }
    FState.WorkState = wsIdle;
}

// Sends until the reply is accepted, the learner declines or a stop comes; only acceptance gives
// true. Silence and refusal lead to the same question.
bool TStudySubmission::SendAndWait(int ReplyCode, const QString& Json, const QString& Question, const char* What)
{
    // The wait is opened before the first send, so that even a very quick reply finds it.
    TReplyWait wait = FState.Awaited.Await(ReplyCode);
    for (;;) {
        wait.Send(FPorts.SendMsg, Json);
        FPorts.Waiter->WaitSteps(ReplyWaitSteps, ReplyWaitStepMs, wait.ArrivedFlag(), &FState.bStop);
        if (wait.Arrived()) {
            const QJsonObject reply = wait.Reply();
            if (!ReadRefusal(reply).Refused())
                return true;
            procSaveLog(QStringLiteral("error:%1 refused: ").arg(QLatin1String(What)) +
                        QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
            // A refusal is final for this request: a new one gets a wait of its own.
            wait = FState.Awaited.Await(ReplyCode);
        }
        if (FState.bStop)
            return false;
        // Without a message port nobody can agree to a retry, so that counts as no.
        if (!FPorts.Msg || FPorts.Msg->MessageDialog(Question, mbYes | mbNo) != mrYes)
            return false;
        // Tested again because the stop can be raised while the question is open.
        if (FState.bStop)
            return false;
    }
}

bool TStudySubmission::SendStudyPartResult(const QString& Json)
{
    return SendAndWait(StudyCode::PartScoreTaken, Json, ResultQuestion, "SendStudyPartResult");
}

// The share's file goes only after acceptance; a refusal or a stop leaves it on disk.
bool TStudySubmission::SendShareRequest(const QString& Json, const QString& FileName)
{
    if (!SendAndWait(StudyCode::VoiceShared, Json, UploadQuestion, "SendShareRequest") || FState.bStop)
        return false;
    QFile::remove(FileName);
    return true;
}

// Makes the MP3 if it is gone, uploads it, then tells the server the key under which it lies. It
// relies on tmp/temp.wav still holding the joined recording of the same attempt.
void TStudySubmission::ShareAudio(qint64 AchivementId)
{
    if (FState.ShareAudioGuid.isEmpty())
        return;
    FState.WorkState = wsBusy;
    // Another round runs only when an upload failed and the learner chose to repeat it.
    for (bool again = true; again;) {
        again = false;
        QString file = FState.ShareAudioGuid;
        if (!QFileInfo::exists(file)) {
            // The submission's MP3 went with the accepted result: the share is made anew
            // from the joined recording, named by the result the server gave.
            const QFileInfo old(file);
            // With result 55, "a.mp3" becomes "55_a.mp3" in the same folder. The new path is
            // stored in the state, so a repeat finds the file and does not convert again.
            file = old.absolutePath() + QLatin1Char('/') + QString::number(FState.ReceiveAchivementId) +
                   QLatin1Char('_') + old.fileName();
            FState.ShareAudioGuid = file;
            QDir().mkpath(old.absolutePath());
            if (FMp3)
                FMp3(TAppPath::ProgramPath(QStringLiteral("tmp/temp.wav")), file, &FState.bStop);
        }
        // A recording that is missing, still in use or overtaken by a stop ends the share without
        // a message.
        if (!WaitMp3Free(file) || !QFileInfo::exists(file) || FState.bStop)
            break;
        // Set before the upload, since the state's load type tells what the next address reply is
        // for.
        FState.NowLoadType = LTShareGoodVoice;
        const QString name = QFileInfo(file).fileName();
        const QString key = GoodVoiceKey(FPorts.Uid(), name);
        if (!FFiles.UploadShared(key, file)) {
            if (FState.bStop)
                break;
            again = FPorts.Msg && FPorts.Msg->MessageDialog(UploadQuestion, mbYes | mbNo) == mrYes;
            // Jumps to the loop's test of "again", so a "no" ends the loop here.
            continue;
        }
        if (FState.bStop)
            break;
        // The request below carries only the key, so the local MP3 is no longer needed after the
        // upload.
        QFile::remove(file);
        const TStudyVoiceShare share{FPorts.Uid(), FState.ReceiveAchivementId, key};
        const QString shareFile = FailStudyFolder() + QString::number(FState.ReceiveAchivementId) + QStringLiteral(".stymth");
        QString error;
        // A failed save is only logged; the request goes out all the same.
        if (!SaveMatchFile(share, shareFile, &error))
            procSaveLog(QStringLiteral("error:Study SaveMatchFile fail:") + error);
        if (SendShareRequest(share.AsString(), shareFile))
            FPorts.ShowMessage(SharedText);
    }
    (void)AchivementId; // the share is of the accepted result the frame holds
    FState.WorkState = wsIdle;
}

// Only sends the request and does not wait; the address comes later through SpokenArrived. Blank
// text sends nothing.
void TStudySubmission::GetTTSAudio(const QString& Text)
{
    if (Text.trimmed().isEmpty())
        return;
    CallStrProc(FPorts.SendMsg, TTSAudioRequest(Text));
}

// ---- the replies ----------------------------------------------------------------------------

void TStudySubmission::ScoreArrived(const TStudyMessage& Message)
{
    // Only the submission that sent it takes it; an accepted one fills the score page.
    if (!FState.Awaited.Take(StudyCode::PartScoreTaken, Message.Json))
        return;
    // A refused result has already been handed to the wait above, so the waiting run sees the
    // refusal, but the id and the score page stay as they were.
    if (JsonInt(Message.Json, ServerKey::ErrorCode) != 0)
        return;
    FState.ReceiveAchivementId = JsonInt64(Message.Json, StudyKey::AchivementId);
    if (FHooks.Accepted)
        FHooks.Accepted(Message.Json);
}

void TStudySubmission::ShareArrived(const TStudyMessage& Message)
{
    // The outcome of Take is not needed: SendAndWait reads the reply from its own wait, and a
    // reply nobody awaits changes nothing else here.
    FState.Awaited.Take(StudyCode::VoiceShared, Message.Json);
}

// Not tied to a wait: each reply without an error and with an address is played, so a late one
// plays too.
void TStudySubmission::SpokenArrived(const TStudyMessage& Message)
{
    if (JsonInt(Message.Json, ServerKey::ErrorCode) != 0)
        return;
    const QString url = JsonString(Message.Json, StudyKey::Url);
    if (!url.isEmpty() && FHooks.PlaySpoken)
        FHooks.PlaySpoken(url);
}
