/*
 * Carries one contest attempt from recording to shared voice, as plain functions for texts and
 * thresholds, a countdown, and a run object that reaches its surroundings through ports.
 * StartContest records and scores, then DisplayScore saves, converts and submits; the server's
 * replies and timer ticks come back as separate calls that set members which the waiting loops
 * poll. An accepting reply starts a timer whose tick, AutoShareTick, decides the recording's fate
 * and may go on to SharedAudio. The TContestExit given by reference is shared with the frame:
 * bStop cuts the waits short, WorkState tells when the run is idle, and the two file names hold
 * what is still undelivered. SetEngines, SetUser and SetContest belong before StartContest.
 */
#include "ContestRun.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "CommonFunction.h"
#include "ContestResendFiles.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "KeyFileName.h"
#include "ServerRequest.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cmath>

namespace {

const QString Marker = QStringLiteral("\\r\\n"); // the four characters a passage marks its lines with
const QString LineBreak = QStringLiteral("\r\n");
const QString UploadFailedText = QStringLiteral("上传失败，是否重新上传？");

QString ReplyText(const QJsonObject& Reply, const char* Key)
{
    const QJsonValue V = Reply.value(QLatin1String(Key));
    if (V.isDouble())
        return QString::number(V.toDouble(), 'g', QLocale::FloatingPointShortest);
    return V.toVariant().toString();
}

} // namespace

// ---- the rules -----------------------------------------------------------------------------

int ContestRecordSeconds(const QString& Content)
{
    // lround rounds to the nearest whole second before the margin is added: 12 words give 7.2, so
    // 7 + 5 = 12 seconds. A count of 0 still leaves 5.
    return int(std::lround(GetWordCount(Content) * 0.6)) + 5;
}

QString ContestCloudText(const QString& Content)
{
    // The marks are literal backslash characters while LineBreak is a real CR LF, so the breaks
    // added below cannot be mistaken for marks.
    QString Text = Content;
    Text.replace(Marker, QStringLiteral(" "));
    // The dots are handled again by the "." step below, so "Hi..." ends with four breaks: one
    // after each dot and the one added here.
    Text.replace(QStringLiteral("..."), QStringLiteral("...") + LineBreak);
    Text.replace(QStringLiteral("?"), QStringLiteral("?") + LineBreak);
    Text.replace(QStringLiteral("."), QStringLiteral(".") + LineBreak);
    Text.replace(QStringLiteral("!"), QStringLiteral("!") + LineBreak);
    return Text;
}

QString ContestBridgeText(const QString& Content)
{
    // The dots are replaced before the marks go. The other way round, dots on both sides of a mark
    // would join and be taken for a "...".
    QString Text = Content;
    Text.replace(QStringLiteral("..."), QStringLiteral(" "));
    Text.remove(Marker);
    return Text;
}

QString ContestPassageText(const QString& Content)
{
    // The replacement indents the lines that follow a mark; the first line has no mark before it
    // and gets its indent in the return. A passage "A", mark, "B" becomes two lines, each led by
    // eight blanks.
    const QString Indent(8, QLatin1Char(' '));
    QString Text = Content;
    Text.replace(Marker, QStringLiteral("\n") + Indent);
    return Indent + Text;
}

std::optional<QJsonObject> ContestScoreObject(const QString& ResultText)
{
    QJsonParseError Error;
    const QJsonDocument Doc = QJsonDocument::fromJson(ResultText.toUtf8(), &Error);
    if (Error.error != QJsonParseError::NoError || !Doc.isObject())
        return std::nullopt;
    // Both shapes of "result" lead to the same object. A missing "result", a number, or text that
    // is not a JSON object all end in nullopt, which callers treat as no score.
    const QJsonValue Result = Doc.object().value(QLatin1String("result"));
    if (Result.isObject())
        return Result.toObject();
    if (Result.isString()) {
        const QJsonDocument Inner = QJsonDocument::fromJson(Result.toString().toUtf8());
        if (Inner.isObject())
            return Inner.object();
    }
    return std::nullopt;
}

std::optional<TContestSubmission> ContestSubmissionOf(const QString& ResultText, qint64 Uid, qint64 RaceId)
{
    const std::optional<QJsonObject> Score = ContestScoreObject(ResultText);
    if (!Score)
        return std::nullopt;
    // content carries the engine's whole text, not just its score object. isMax and raceScoreId go
    // out as 0 because the server decides them and returns them in its reply.
    TContestScore Request;
    Request.uid = Uid;
    Request.content = ResultText;
    Request.accuracy = JsonDouble(*Score, QStringLiteral("pron"));
    Request.fluent = JsonDouble(*Score, QStringLiteral("fluency"));
    Request.integrity = JsonDouble(*Score, QStringLiteral("integrity"));
    Request.isMax = 0;
    Request.raceId = RaceId;
    Request.raceScoreId = 0;
    TContestSubmission S;
    S.Overall = JsonDouble(*Score, QStringLiteral("overall"));
    // Overall stays unrounded beside the sent score, since the later thresholds are tested on the
    // engine's own number.
    S.Score = PrecisionChange(S.Overall);
    Request.score = S.Score;
    S.Request = Request.AsString();
    return S;
}

QString ScoreBackName(double Score)
{
    // The limits are inclusive and tested from the top down, so 85 is gold and 84.9 falls through
    // to silver.
    if (Score >= 85)
        return QStringLiteral("ScoreBackGold");
    if (Score >= 75)
        return QStringLiteral("ScoreBackSilver");
    if (Score >= 65)
        return QStringLiteral("ScoreBackCopper");
    return QStringLiteral("ScoreBackBad");
}

TRecordingFate RecordingFate(bool IsMax, double TotalScore, qint64 RaceScoreId)
{
    // The id is tested first because sharing sends it to the server: even a new best has to wait
    // for one. After that a best is shared whatever its score, so a best of 60 is shared while a
    // non-best 60 is deleted.
    if (RaceScoreId < 1)
        return TRecordingFate::NoAttempt;
    if (IsMax)
        return TRecordingFate::Share;
    return TotalScore >= 80 ? TRecordingFate::Offer : TRecordingFate::Delete;
}

// ---- the countdown -------------------------------------------------------------------------

void TContestCountdown::Start(int TotalSeconds, const QString& Content)
{
    // This resets the count but starts no timer; the caller switches the timer on and feeds Tick.
    FTotal = TotalSeconds;
    FElapsed = 0;
    FContent = Content;
}

TCountdownView TContestCountdown::Tick(bool* Ended)
{
    TCountdownView View;
    *Ended = false;
    // With a total of 12 the first tick shows 12, the third shows 10 and begins to blink, and the
    // twelfth shows 1. The thirteenth raises FElapsed to 13, beyond the total, so its view is
    // blanked and Ended is set. A total of 0 shows nothing and does not end.
    if (FTotal > 0) {
        View.Visible = true;
        if (!FContent.isEmpty()) {
            View.Notice = FContent;
            View.Number = QString::number(FTotal - FElapsed);
        }
        View.Blink = FTotal - FElapsed <= 10;
        ++FElapsed;
    }
    if (FElapsed > FTotal) {
        View = TCountdownView();
        *Ended = true;
    }
    return View;
}

// ---- the run -------------------------------------------------------------------------------

TContestRun::TContestRun(TContestExit& State, TContestRunPorts Ports) : FState(State), FPorts(std::move(Ports))
{
    // Fills an unset port that returns nothing with a call that ignores its arguments, so the run
    // can call its ports without testing them. Ports that return a value get their own defaults.
    auto Quiet = [](auto& Port) {
        if (!Port)
            Port = [](auto&&...) {};
    };
    // Flags left null are pointed at a constant false, so WaitTime receives three readable
    // addresses.
    if (!FPorts.Wait)
        FPorts.Wait = [](unsigned Ms, const bool* A, const bool* B, const bool* C) {
            static const bool Never = false;
            WaitTime(Ms, A ? A : &Never, B ? B : &Never, C ? C : &Never);
        };
    if (!FPorts.ToMp3)
        FPorts.ToMp3 = [](const QString& Wav, const QString& Mp3, const bool* Stop) { return waveToMp3(Wav, Mp3, Stop); };
    if (!FPorts.FileInUse)
        FPorts.FileInUse = [](const QString& File) { return IsFileInUse(File); };
    if (!FPorts.NewGuid)
        FPorts.NewGuid = [] { return GetGuid(); };
    // An unset question counts as "no", which ends the retry loops instead of repeating them
    // forever. An unset upload likewise counts as failed.
    if (!FPorts.Ask)
        FPorts.Ask = [](const QString&) { return false; };
    if (!FPorts.Upload)
        FPorts.Upload = [](const QString&, const QString&) { return false; };
    Quiet(FPorts.Send);
    Quiet(FPorts.Show);
    Quiet(FPorts.ShowPanel);
    Quiet(FPorts.ShowRecording);
    Quiet(FPorts.CountdownTimer);
    Quiet(FPorts.ShowCountdown);
    Quiet(FPorts.ResetScore);
    Quiet(FPorts.ShowScoreBack);
    Quiet(FPorts.ShowTotalScore);
    Quiet(FPorts.ShowTaken);
    Quiet(FPorts.ShowScoreButtons);
    Quiet(FPorts.EnableShare);
    Quiet(FPorts.AutoShareTimer);
    Quiet(FPorts.ShowWelcome);
}

void TContestRun::SetEngines(const ISoundEnginePtr& Sound, const IAudioEnginePtr& Grade)
{
    // Either engine may be null: without a sound engine nothing is recorded, and without a grade
    // engine the attempt ends as one that could not be scored.
    FSound = Sound;
    FGrade = Grade;
}

QString TContestRun::WavFile()
{
    // The path is the same for each attempt, so StartContest removes the old file first and
    // DisplayScore makes its own MP3 copy under a unique name.
    return TAppPath::ProgramPath(QStringLiteral("tmp/temp.wav"));
}

QString TContestRun::Mp3File()
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/temp.mp3"));
}

QString TContestRun::FailFolder()
{
    // The closing slash matters, because file names are appended to this text directly.
    return TAppPath::ProgramPath(QStringLiteral("Fail/Contest/"));
}

void TContestRun::Wait(unsigned Ms, const bool* A, const bool* B)
{
    // bStop takes the first flag of each wait, so a close or switch request ends it early whatever
    // else is awaited.
    FPorts.Wait(Ms, &FState.bStop, A, B);
}

bool TContestRun::Ask(const QString& Question)
{
    return FPorts.Ask(Question);
}

bool TContestRun::RecordingFailed() const
{
    // Asking whether it records lets the engine find a device that stopped delivering.
    return FSound && !FSound->GetisRecording() && FSound->GetRecordFault();
}

// ---- recording and scoring -----------------------------------------------------------------

QString TContestRun::RunEngine(int Seconds)
{
    // The empty result leads StartContest to its question about trying again, just as a failed
    // scoring does.
    if (!FGrade) {
        procSaveLog(QStringLiteral("error:contest run without a grade engine"));
        return {};
    }
    const QString Wav = WavFile();
    // Each engine needs its own form of the passage. This call also takes the address of bStop, so
    // a stop set during scoring can reach it.
    if (EngineType == 2)
        FGrade->Excute_Second(stPred, ContestCloudText(FContest.Content), Wav, Seconds, &FState.bStop);
    else
        FGrade->Excute(stPred, Wav, ContestBridgeText(FContest.Content), Seconds);
    return FGrade->GetScore();
}

void TContestRun::StartContest()
{
    // Any state but 2 keeps the close timer from answering the host. The loop's exits all lead to
    // the line below it that sets 2 again.
    FState.WorkState = 3;
    // "评分失败，是否再来一次？" answered yes records the same passage again.
    for (;;) {
        QString Result;
        if (!FState.bStop) {
            // Both flags must be cleared before the timer and the recording start. Left true from
            // the attempt before, they would end the wait for this recording at once.
            bNext = false;
            bFinish = false;
            const int Seconds = ContestRecordSeconds(FContest.Content);
            FCountdown.Start(Seconds, QStringLiteral("正在录音中... "));
            FPorts.CountdownTimer(true);
            QDir().mkpath(QFileInfo(WavFile()).absolutePath());
            // The old files go first, so a recording that fails to start cannot leave the previous
            // reading behind to be scored as this one.
            QFile::remove(WavFile());
            QFile::remove(Mp3File());
            FRecording = true;
            FPorts.ShowRecording(true);
            if (FSound)
                FSound->StartRecord(WavFile());
            // A failed start skips both the engine and the wait, and goes straight to the clean-up
            // and the failure branch.
            const bool started = !RecordingFailed();
            if (started)
                Result = RunEngine(Seconds);
            // The engines return once the recording ends; the countdown or "完成竞赛"
            // ends it. Each pass of the wait is bounded; the countdown's last tick sets bNext.
            while (started && !FState.bStop && !bNext && !bFinish && !RecordingFailed())
                Wait(100, &bNext, &bFinish);
            // The clean-up runs however the recording ended: by countdown, by click, by a stop or
            // by a device fault.
            FPorts.CountdownTimer(false);
            FRecording = false;
            FPorts.ShowRecording(false);
            FPorts.ShowCountdown(TCountdownView());
            // Tested again because the device can fail in the middle; a result the engine gave for
            // the cut-off recording is dropped with it.
            if (RecordingFailed()) {
                // No recording, or one cut off (the engine has said so): nothing is scored
                // or submitted; back to the contest's page, to start again or leave.
                if (FSound)
                    FSound->StopRecord();
                FPorts.ShowPanel(cpRaceWelcome);
                break;
            }
        }
        // A stop leaves here before the score panel is shown or a question asked. A stop that came
        // during the question below also ends here, since the next pass skips the recording.
        if (FState.bStop)
            break;
        FTotalScore = 0;
        FRaceScoreId = 0;
        // The files of an attempt before are done with: delivered, or left for the home
        // page's re-send. They must not pass for this attempt's (a kept best would be
        // deleted as a non-best one when this attempt ends without a score).
        FState.isMaxScore = false;
        FState.UplaodResultFileName.clear();
        FState.UploadFileName.clear();
        FPorts.ResetScore();
        if (!Result.isEmpty()) {
            FPorts.ShowPanel(cpScore);
            // Returns after the submission has been answered, given up or stopped, because the
            // waiting happens inside it.
            DisplayScore(Result);
            break;
        }
        if (Ask(QStringLiteral("评分失败，是否再来一次？")))
            continue;
        FPorts.ShowPanel(cpScore);
        break;
    }
    FState.WorkState = 2;
}

void TContestRun::CountDownTick()
{
    bool Ended = false;
    const TCountdownView View = FCountdown.Tick(&Ended);
    // The view is shown before the end is handled, so the blank view of the last tick clears the
    // display.
    FPorts.ShowCountdown(View);
    if (Ended) {
        // bNext releases the wait in StartContest, and StopRecord ends the recording the engine is
        // working on.
        bNext = true;
        FPorts.CountdownTimer(false);
        if (FSound)
            FSound->StopRecord();
    }
}

void TContestRun::FinishClick()
{
    if (FSound) {
        FSound->StopRecord();
        FSound->StopSound();
    }
    // Plays the part bNext has for the countdown, without waiting for the remaining seconds.
    bFinish = true;
}

// ---- submission ----------------------------------------------------------------------------

void TContestRun::DisplayScore(const QString& Result)
{
    FState.UplaodResultFileName.clear();
    FState.UploadFileName.clear();
    const std::optional<TContestSubmission> Submission = ContestSubmissionOf(Result, FUid, FContest.RaceID);
    // Nothing is saved or sent without a score, and the cleared file names keep later steps from
    // touching files of another attempt.
    if (!Submission) {
        procSaveLog(QStringLiteral("error:contest result without a score: ") + Result.left(200));
        return;
    }
    // Set before the first wait, so a close request arriving while the score is on its way can be
    // recognised as interrupting a submission.
    FState.curWorkState = QStringLiteral("sendscore");
    FTotalScore = Submission->Overall;

    // The copy on disk goes first: what the server does not take is sent again later.
    const QString Guid = FPorts.NewGuid();
    const QString Folder = FailFolder();
    QDir().mkpath(Folder);
    FState.UplaodResultFileName = Folder + ContestScoreFileName(FUid, FContest.RaceID, Guid);
    QString Error;
    // The copy is rebuilt from the request text itself, so the file holds the same attempt that is
    // sent. A failed save is logged and the submission still goes ahead.
    TContestScore Copy = TContestScore::FromRequest(QJsonDocument::fromJson(Submission->Request.toUtf8()).object());
    if (!SaveContestResultFile(Copy, FState.UplaodResultFileName, &Error))
        procSaveLog(QStringLiteral("error:contest Score Save fail:") + Error);

    // The picture follows the unrounded score and the text the rounded one.
    FPorts.ShowScoreBack(ScoreBackName(FTotalScore));
    FPorts.ShowTotalScore(ShortestText(PrecisionChange(FTotalScore)));

    // The recording shares the score file's GUID, which ties the two together on disk. The 0
    // stands in the id's place until AutoShareTick renames the file.
    FState.UploadFileName = Folder + ContestRecordingFileName(FUid, 0, Guid);
    if (!FPorts.ToMp3(WavFile(), FState.UploadFileName, &FState.bStop))
        procSaveLog(QStringLiteral("error:contest recording not converted: ") + WavFile());

    // Kept for two uses: ScoreTaken ignores replies while it is empty, and AutoShareTick sends it
    // again when an attempt came back without an id.
    FRequest = Submission->Request;
    FIdRequests = 0;
    SendContestResult(FRequest);
}

bool TContestRun::WaitFlag(const int& Flag)
{
    // A flag is 0 while unanswered, 1 when accepted and -1 when refused. It is taken by reference
    // because the reply handlers change the member while Wait runs the event loop. 80 steps of 100
    // ms give up after about 8 seconds, and a timeout returns false just like a refusal.
    for (int Step = 0; Step < ReplySteps && Flag == 0 && !FState.bStop; ++Step)
        Wait(100);
    return Flag == 1;
}

void TContestRun::SendContestResult(const QString& Request)
{
    for (;;) {
        // Cleared before sending, so an answer to an earlier request cannot count for this one.
        iSuccessFlag_SendResult = 0;
        FPorts.Send(Request);
        // Reply 48 deletes the score file once the attempt has its id.
        const bool Taken = WaitFlag(iSuccessFlag_SendResult);
        if (FState.bStop || Taken)
            return;
        if (Ask(QStringLiteral("上传比赛成绩失败，是否重新上传？")))
            continue;
        // The score file stays for the home page's re-send.
        FState.WorkState = 2;
        return;
    }
}

void TContestRun::ScoreTaken(const QJsonObject& Reply, const QString& Text)
{
    // Only an attempt this run submitted is answered here.
    if (FRequest.isEmpty())
        return;
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        // A refusal ends the wait at once, and the score file stays on disk.
        iSuccessFlag_SendResult = -1;
        procSaveLog(Refusal.Text);
    } else {
        iSuccessFlag_SendResult = 1;
        FRaceScoreId = JsonInt64(Reply, QStringLiteral("raceScoreId"));
        // The server holds the attempt: its copy on disk has done its work once the attempt
        // has its id. Without one the copy stays: the request is asked again, and should the
        // id never come, the home page's re-send asks for it (a repeat is answered with the
        // stored ids).
        if (FRaceScoreId < 1)
            procSaveLog(QStringLiteral("warning:") + Text);
        else if (!FState.UplaodResultFileName.isEmpty())
            QFile::remove(FState.UplaodResultFileName);
        FState.isMaxScore = JsonInt(Reply, QStringLiteral("isMax")) == 1;
        FPorts.ShowTaken(ReplyText(Reply, "point"), ReplyText(Reply, "eMoneys"), ReplyText(Reply, "rank"),
                         FState.isMaxScore);
        // Started for accepted attempts, including those without an id, since the tick is also
        // what asks for the id again.
        FPorts.AutoShareTimer(true);
    }
    // The buttons appear after a refusal too, so the user can leave the panel.
    FPorts.ShowScoreButtons();
}

void TContestRun::WaitWhileInUse(const QString& File)
{
    // Looks once a second until the file is free; a stop ends the loop with the file possibly
    // still in use, so callers test bStop where it matters.
    while (!FState.bStop && FPorts.FileInUse(File))
        Wait(1000);
}

void TContestRun::AutoShareTick()
{
    // Makes the timer fire once. The work below runs the event loop, where a second tick could
    // otherwise start it again.
    FPorts.AutoShareTimer(false);
    if (FState.bStop) {
        FState.WorkState = 2;
        return;
    }
    const TRecordingFate Fate = RecordingFate(FState.isMaxScore, FTotalScore, FRaceScoreId);
    if (Fate == TRecordingFate::NoAttempt) {
        // Taken without an attempt id: the recording is kept and the attempt sent again
        // (its reply starts this tick anew), a few times; after that the score file and
        // the recording stay for the home page's re-send, which attaches them.
        if (FIdRequests < MaxIdRequests) {
            // Counted before sending, because the reply arms the timer for the next tick. Five
            // replies without an id use up the resends, and the tick after the fifth gives up.
            ++FIdRequests;
            FState.WorkState = 1;
            SendContestResult(FRequest);
            // An accepted resend leaves the state at 1, as another tick is due and will settle it.
            // In the other cases no tick follows, so the run must be marked idle here.
            if (FState.bStop || iSuccessFlag_SendResult != 1)
                FState.WorkState = 2;
            return;
        }
        procSaveLog(QStringLiteral("error:contest attempt without an id, kept for the re-send: ") +
                    FState.UplaodResultFileName);
        FState.WorkState = 2;
        return;
    }
    const QFileInfo Recording(FState.UploadFileName);
    const QString Final = Recording.absolutePath() + QLatin1Char('/') +
                          ContestRecordingFinalName(Recording.fileName(), FRaceScoreId);
    // If the name already carries the id, removing Final would delete the recording itself.
    // Otherwise an older file of that name has to go first, because QFile::rename does not
    // overwrite. After a failed rename the old name stays in use.
    if (Final != Recording.absoluteFilePath()) {
        QFile::remove(Final);
        if (QFile::rename(Recording.absoluteFilePath(), Final))
            FState.UploadFileName = Final;
        else
            procSaveLog(QStringLiteral("error:contest recording not renamed: ") + Recording.absoluteFilePath());
    }
    switch (Fate) {
    case TRecordingFate::Share:
        WaitWhileInUse(FState.UploadFileName);
        // SharedAudio sets WorkState itself on each way out, so this branch returns without
        // reaching the reset at the end.
        if (!FState.bStop)
            SharedAudio(FState.UploadFileName);
        else
            FState.WorkState = 2;
        return;
    case TRecordingFate::Offer:
        WaitWhileInUse(FState.UploadFileName);
        FPorts.EnableShare(true);
        break;
    // NoAttempt has returned above, so this is the Delete case.
    default:
        QFile::remove(FState.UploadFileName);
        break;
    }
    FState.WorkState = 2;
}

// ---- sharing -------------------------------------------------------------------------------

void TContestRun::UploadToken(const QJsonObject& Reply, const QString& Text)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        iSuccessFlag_SendFile = -1;
        procSaveLog(QStringLiteral("error:") + Refusal.Text);
        return;
    }
    // The handler runs inside SharedAudio's wait on the same thread, so the text is stored before
    // the waiting code looks at the flag. The whole reply is kept because the Upload port reads
    // the address and fields from it.
    iSuccessFlag_SendFile = 1;
    sUptokenContent = Text;
}

void TContestRun::VoiceShared(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    // Either value ends the wait in SendShareSuccessData; a refusal leaves the share file in
    // place.
    iSuccessFlag_SuccessData = Refusal.Refused() ? -1 : 1;
    if (Refusal.Refused())
        procSaveLog(Refusal.Text);
}

void TContestRun::SharedAudio(const QString& File)
{
    for (;;) {
        // Each retry starts from here with a new token request, even when it was the upload that
        // failed.
        FState.WorkState = 1;
        iSuccessFlag_SendFile = 0;
        // Disabled before the waits, during which the user could otherwise click and start a
        // second share.
        FPorts.EnableShare(false);
        sUptokenContent.clear();
        const QString Name = KeyFileName(QFileInfo(File).fileName());
        // Tested on each pass, so a file that vanished while a question was open ends the share
        // instead of being uploaded.
        if (Name.isEmpty() || !QFileInfo(File).isFile()) {
            FPorts.Show(QStringLiteral("音频不存在，不能上传，请重新参加比赛"));
            procSaveLog(QStringLiteral("error:不存在") + File);
            FState.WorkState = 2;
            return;
        }
        const QString Key = ContestVoiceKey(FUid, Name);
        FPorts.Send(TJsonText()
                        .AddInt(QStringLiteral("apiCode"), 11)
                        .AddInt(QStringLiteral("uid"), FUid)
                        .AddString(QStringLiteral("key"), Key)
                        .Text());
        const bool Token = WaitFlag(iSuccessFlag_SendFile);
        // A stop is handled before the failure, so that closing brings up no question.
        if (FState.bStop) {
            FState.WorkState = 2;
            return;
        }
        if (!Token) {
            if (Ask(UploadFailedText)) {
                procSaveLog(QStringLiteral("info:contest GetUptoken Fail"));
                continue;
            }
            FState.WorkState = 2;
            return;
        }
        if (!FPorts.Upload(sUptokenContent, File)) {
            if (Ask(UploadFailedText)) {
                procSaveLog(QStringLiteral("info:contest Upload Audio Fail"));
                continue;
            }
            FState.WorkState = 2;
            return;
        }
        // Once uploaded, the local recording is no longer needed. What remains to be told is the
        // user, the attempt id and the key, which the share file keeps in the same folder.
        QFile::remove(File);
        TContestVoiceShare Share;
        Share.uid = FUid;
        Share.racescoreId = FRaceScoreId;
        Share.uuid = Key;
        const QString ShareFile = QFileInfo(File).absolutePath() + QLatin1Char('/') + ContestShareFileName(Name);
        QString Error;
        // Saved before sending, so an unanswered request leaves something to send again.
        if (!SaveContestShareFile(Share, ShareFile, &Error))
            procSaveLog(QStringLiteral("error:contest SuccessData Save fail:") + Error);
        SendShareSuccessData(ShareFile, Share.AsString());
        return;
    }
}

void TContestRun::SendShareSuccessData(const QString& ShareFile, const QString& Request)
{
    for (;;) {
        iSuccessFlag_SuccessData = 0;
        FPorts.Send(Request);
        const bool Taken = WaitFlag(iSuccessFlag_SuccessData);
        // Removed before the stop is looked at: a share accepted just as the frame closes must not
        // be left on disk and reported twice.
        if (Taken)
            QFile::remove(ShareFile);
        if (FState.bStop) {
            FState.WorkState = 2;
            return;
        }
        if (Taken) {
            FState.WorkState = 2;
            FPorts.Show(QStringLiteral("上传成功"));
            return;
        }
        // A retry repeats this request alone; the upload has succeeded and is not done again.
        if (Ask(UploadFailedText))
            continue;
        // The share file stays for the home page's re-send.
        FState.WorkState = 2;
        return;
    }
}

// ---- the score panel's buttons -------------------------------------------------------------

bool TContestRun::LeaveScorePanel()
{
    if (FSound)
        FSound->StopSound();
    // Leaving is refused while a submission or a share runs, since both still use the files and
    // the panel. Playback has already been stopped by then, even when the answer is no.
    if (FState.WorkState != 2) {
        FPorts.Show(QStringLiteral("正在上传竞赛成绩，请稍等"));
        return false;
    }
    // Only the recording of a non-best attempt goes: an undelivered score file stays for
    // the home page's re-send.
    FState.DeleteNonBestRecording();
    return true;
}

bool TContestRun::ReturnHomeClick()
{
    if (!LeaveScorePanel())
        return false;
    FPorts.ShowPanel(cpHome);
    return true;
}

void TContestRun::AgainClick()
{
    if (!LeaveScorePanel())
        return;
    // Leads back to the contest's welcome page; no recording starts from here.
    FPorts.ShowWelcome();
}

void TContestRun::SharedAudioClick()
{
    // UploadFileName is by now the name AutoShareTick left, with the attempt id in it if the
    // rename succeeded.
    SharedAudio(FState.UploadFileName);
}
