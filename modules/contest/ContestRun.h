#pragma once
// One contest attempt without widgets: the recording with its countdown, the engine's
// scoring of the reading as a passage, the submission (request 47) with its copy on disk,
// the decision after the server's answer (reply 48), and the sharing of the recording
// (request 11, the upload, request 1109 with its copy on disk).
//
// The run keeps the user interface alive while it waits (the ports' Wait runs the event
// loop), so replies, the countdown's ticks, "完成竞赛" and the host's close request are
// handled inside it; every wait is bounded and ends at once when bStop is set. A retry
// the user asks for is a turn of a loop, never a nested call.
//
// The frame gives the ports (widgets, timers, the upload form); tests give a fake clock,
// a scripted engine and a sound fake. Main thread only.

#include "ContestRecords.h"
#include "ContestRules.h"

#include "AudioEngine.h"
#include "SoundEngine.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// ---- the rules of an attempt ----

// The recording time of a passage in seconds: 0.6 s a word, rounded, and 5 s more.
int ContestRecordSeconds(const QString& Content);
// The passage as the cloud evaluator reads it: the passage's "\r\n" marks as blanks, and
// a line break after every "...", "?", "." and "!" (in that order, so the dots of "..."
// get one each).
QString ContestCloudText(const QString& Content);
// The passage as the bridge-backed engine reads it: "..." as a blank, "\r\n" marks gone.
QString ContestBridgeText(const QString& Content);
// The passage as the race panel shows it: indented by eight blanks at every line.
QString ContestPassageText(const QString& Content);

// The score object of an engine result: its "result", an object or the JSON text of one.
std::optional<QJsonObject> ContestScoreObject(const QString& ResultText);
// Request 47 of an engine result; nothing when it holds no score object.
struct TContestSubmission
{
    QString Request;  // the text of request 47
    double Overall = 0; // the engine's overall score, unrounded
    double Score = 0;   // the one sent, rounded to halves
};
std::optional<TContestSubmission> ContestSubmissionOf(const QString& ResultText, qint64 Uid, qint64 RaceId);

// The score background and sound of a score: "ScoreBackGold" from 85, "ScoreBackSilver"
// from 75, "ScoreBackCopper" from 65, else "ScoreBackBad".
QString ScoreBackName(double Score);

// What becomes of an accepted attempt's recording about a second after reply 48.
enum class TRecordingFate
{
    Share,     // a new best: shared at once
    Offer,     // at least 80: "上传好声音" is enabled
    Delete,    // below 80
    NoAttempt  // the server gave no attempt id yet: kept, and the attempt asked for again
};
TRecordingFate RecordingFate(bool IsMax, double TotalScore, qint64 RaceScoreId);

// ---- the countdown ----

// What one tick of the countdown shows.
struct TCountdownView
{
    bool Visible = false;
    QString Notice;  // "正在录音中... "
    QString Number;  // the seconds left, "0" on the last tick
    bool Blink = false;
};

// The recording's countdown: a tick a second from the start; the display runs T, T - 1,
// ..., 0 and blinks from 10 on; the tick that shows 0 ends the recording.
class TContestCountdown
{
public:
    void Start(int TotalSeconds, const QString& Content);
    // One tick: what to show; Ended is set on the tick that ends the recording.
    TCountdownView Tick(bool* Ended);
    int Total() const { return FTotal; }
    int Elapsed() const { return FElapsed; }

private:
    int FTotal = 0;
    int FElapsed = 0;
    QString FContent;
};

// ---- the run ----

struct TContestRunPorts
{
    // Waits up to Ms milliseconds while the user interface runs, returning early when one
    // of the flags (any may be null) becomes true. Base's WaitTime when not set.
    std::function<void(unsigned Ms, const bool* A, const bool* B, const bool* C)> Wait;
    std::function<void(const QString&)> Send;
    std::function<void(const QString&)> Show;
    // A question with yes and no: true for yes.
    std::function<bool(const QString&)> Ask;
    // The race and score panels.
    std::function<void(TContestPanel)> ShowPanel;
    std::function<void(bool Recording)> ShowRecording; // record animation, passage colour
    std::function<void(bool On)> CountdownTimer;       // the 1 s countdown timer
    std::function<void(const TCountdownView&)> ShowCountdown;
    std::function<void()> ResetScore;                  // empties the numbers, shows the two buttons, disables sharing
    std::function<void(const QString& Name)> ShowScoreBack; // picture and sound
    std::function<void(const QString& Score)> ShowTotalScore;
    // Reply 48's numbers: experience, coins, rank, and whether the attempt is a new best.
    std::function<void(const QString& Point, const QString& Coins, const QString& Rank, bool IsMax)> ShowTaken;
    std::function<void()> ShowScoreButtons;            // "返回竞赛场" and "再来一次"
    std::function<void(bool)> EnableShare;             // "上传好声音"
    std::function<void(bool On)> AutoShareTimer;       // one tick 1 s after an accepting reply 48
    // The welcome page of the open contest again ("再来一次").
    std::function<void()> ShowWelcome;
    // Posts the file to the address of reply 12 (its "uploadurl" and "fields"): true when
    // the server took it.
    std::function<bool(const QString& Reply12, const QString& File)> Upload;
    // Base's conversion, file check and GUID when not set.
    std::function<bool(const QString& Wav, const QString& Mp3, const bool* Stop)> ToMp3;
    std::function<bool(const QString& File)> FileInUse;
    std::function<QString()> NewGuid;
};

class TContestRun
{
public:
    static constexpr int ReplySteps = 80; // a reply is waited for 80 x 100 ms
    // An attempt taken without an id is sent again at most this many times.
    static constexpr int MaxIdRequests = 5;

    TContestRun(TContestExit& State, TContestRunPorts Ports);

    void SetEngines(const ISoundEnginePtr& Sound, const IAudioEnginePtr& Grade);
    void SetUser(qint64 Uid) { FUid = Uid; }
    void SetContest(const TRaceDetailInfo& Contest) { FContest = Contest; }

    // ---- the run ----
    // One attempt at the open contest, from the recording to the submission's end.
    void StartContest();
    // A tick of the countdown timer.
    void CountDownTick();
    // "完成竞赛": the recording ends now.
    void FinishClick();
    // Replies 48, 12 and 1110.
    void ScoreTaken(const QJsonObject& Reply, const QString& Text);
    void UploadToken(const QJsonObject& Reply, const QString& Text);
    void VoiceShared(const QJsonObject& Reply);
    // The tick 1 s after an accepting reply 48.
    void AutoShareTick();
    // The score panel's buttons.
    // True when the home panel is shown (the run was idle).
    bool ReturnHomeClick();
    void AgainClick();
    void SharedAudioClick();

    // ---- what tests and the frame read ----
    TContestExit& State() { return FState; }
    double TotalScore() const { return FTotalScore; }
    qint64 RaceScoreId() const { return FRaceScoreId; }
    QString RaceScoreRequestContent() const { return FRequest; }
    const TContestCountdown& Countdown() const { return FCountdown; }
    bool Recording() const { return FRecording; }
    // The working recording and its stale MP3.
    static QString WavFile();
    static QString Mp3File();
    static QString FailFolder();

private:
    void Wait(unsigned Ms, const bool* A = nullptr, const bool* B = nullptr);
    bool Ask(const QString& Question);
    // The recording did not start, or its device stopped in the middle (the engine has
    // said what failed and what to try).
    bool RecordingFailed() const;
    QString RunEngine(int Seconds);
    void DisplayScore(const QString& Result);
    void SendContestResult(const QString& Request);
    bool WaitFlag(const int& Flag);
    void WaitWhileInUse(const QString& File);
    void SharedAudio(const QString& File);
    void SendShareSuccessData(const QString& ShareFile, const QString& Request);
    bool LeaveScorePanel();

    TContestExit& FState;
    TContestRunPorts FPorts;
    ISoundEnginePtr FSound;
    IAudioEnginePtr FGrade;
    qint64 FUid = 0;
    TRaceDetailInfo FContest;
    TContestCountdown FCountdown;
    bool bNext = false;
    bool bFinish = false;
    bool FRecording = false;
    double FTotalScore = 0;
    qint64 FRaceScoreId = 0;
    int FIdRequests = 0; // the attempt sent again for its id
    QString FRequest;
    int iSuccessFlag_SendResult = 0;
    int iSuccessFlag_SendFile = 0;
    int iSuccessFlag_SuccessData = 0;
    QString sUptokenContent;
};
