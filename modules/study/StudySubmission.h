#pragma once
// The end of every scored attempt of the whole-text, repeat and word-study modes: the
// study result (request 41) with its pending-upload files, the wait for its acceptance
// with the retry question, sharing the recording as a good voice (upload under
// goodVoice/<uid>/, then request 1083 with its own pending-upload file), and the spoken
// audio of a word clicked on a result page (request 281).
//
// A submission writes <uid>-<yymmddhhmmss>-<objectId>.stypt and .mp3 (the joined
// recording) under Fail/Study/ before it sends, and deletes them only once the server
// took the result: a reply 42 with "errorCode" 0 to this very request (the wait's token,
// StudyReplies.h, so a late 42 never accepts the next result). A refusal, no reply or a
// stop leaves both files for the home module's re-send. Results of 30 or less are neither
// written nor sent.
//
// The runs keep the event loop running while they wait; WorkState is wsBusy throughout,
// and bStop (leaving the page, closing, another action) ends every wait without a
// question. Main thread only.

#include "CommonConst.h"
#include "CustomClass_Vxk.h"
#include "StudyDispatcher.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>

struct TStudyPorts;
struct TStudyState;
class TStudyFiles;

// ---- the result ---------------------------------------------------------------------------

// Results above this are stored and sent.
inline constexpr double PartSendThreshold = 30;
// The score of an attempt: the sum of the "overall" of its "parts" (whole text, repeat),
// or of its "wordResult" entries divided by Count (words); 0 when Count is 0; rounded to
// halves.
double PartAttemptScore(const QString& Attempt, int Count, TPointType Type);
// The study result of an attempt: "achiveType" "S" for a material's attempt, else "L"
// (words "W"), the point case of the type (words 3), the attempt as content (words none).
TeduPartScore PartScoreRecord(const QString& Attempt, qint64 ObjectId, int Count, TPointType Type, qint64 Uid);
// "<uid>-<yymmddhhmmss>-<objectId>".
QString PartScoreBaseName(qint64 Uid, const QDateTime& When, qint64 ObjectId);
// "goodVoice/<uid>/<file name>".
QString GoodVoiceKey(qint64 Uid, const QString& FileName);
// Request 281: {"apiCode":281,"text":Text}.
QString TTSAudioRequest(const QString& Text);

// What the submission asks of the pages.
struct TStudyScoreHooks
{
    // The score animation and the total on the score page.
    std::function<void(double Score)> ShowScore;
    // The accepted reply 42: the medal, experience and coins, the share button.
    std::function<void(const QJsonObject& Reply)> Accepted;
    // A homework reading better than before shares by itself: the share button pressed.
    std::function<void()> ShareNow;
    // Reply 282: the spoken word's address, to play.
    std::function<void(const QString& Url)> PlaySpoken;
};

class TStudySubmission
{
public:
    using TMp3Converter = std::function<bool(const QString& Wav, const QString& Mp3, const bool* Stop)>;

    TStudySubmission(TStudyState& State, TStudyPorts& Ports, TStudyFiles& Files);

    TStudyScoreHooks& Hooks() { return FHooks; }
    // base's waveToMp3 unless a test gives another.
    void SetMp3Converter(TMp3Converter Converter) { FMp3 = std::move(Converter); }
    // How long the MP3 may stay in its writer's hands before it counts as not made.
    static constexpr int Mp3FreeWaitMs = 10000;

    // A finished attempt: score, files, send, wait, retry, clean up, and for a homework
    // reading better than before, the share.
    void SendPartScore(qint64 ObjectId, int Count, const QString& Json, TPointType PointType);
    // Sends a result and waits for its acceptance (80 x 100 ms), asking
    // "上传成绩失败，是否重新上传？" as long as the learner says yes. True when accepted.
    bool SendStudyPartResult(const QString& Json);
    // The same for a share request; FileName (its .stymth) goes once it was accepted.
    bool SendShareRequest(const QString& Json, const QString& FileName);
    // Uploads the attempt's recording under goodVoice/<uid>/ and publishes it (1083).
    void ShareAudio(qint64 AchivementId);
    // Request 281 for a word; an empty word sends nothing.
    void GetTTSAudio(const QString& Text);

    // The dispatcher's rows: 42, 1084, 282.
    void ScoreArrived(const TStudyMessage& Message);
    void ShareArrived(const TStudyMessage& Message);
    void SpokenArrived(const TStudyMessage& Message);

private:
    bool SendAndWait(int ReplyCode, const QString& Json, const QString& Question, const char* What);
    bool WaitMp3Free(const QString& File);
    QString FailStudyFolder() const;

    TStudyState& FState;
    TStudyPorts& FPorts;
    TStudyFiles& FFiles;
    TStudyScoreHooks FHooks;
    TMp3Converter FMp3;
};
