#pragma once
// The contest module's pending-upload files under Fail/Contest/, written before their
// network step and deleted once the server took it; the home module re-sends what is
// left. One codec per format, read and written here only:
//
//   .cnts   one attempt's score, request 47 (SubmitContestScore): 9 lines in the order
//           uid, content, accuracy, fluent, integrity, isMax, raceId, raceScoreId,
//           score, named {uid}-{raceId}_{guid}.cnts
//   .ssd    a shared contest recording, request 1109 (ShareRaceVoice): 3 lines, uid,
//           racescoreId, uuid, named after the recording with ".ssd" for ".mp3"
//
// The attempt's recording is {uid}-0_{guid}.mp3 until the server gives the attempt id A,
// then {uid}-A_{guid}.mp3; its upload key is raceVoice/{uid}/{recording name}.
//
// UTF-8 with a byte-order mark (readers take a file without one too), lines ended by
// CR LF, the last one too; reals in the shortest form of at most 15 significant digits
// with "." (85.5, 90, 72.25). Writing is atomic (LineFile.h); a reader refuses a short,
// cut or damaged file whole and leaves it where it is. Ids are 64-bit.

#include "FundoraGlobal.h"

#include <QString>

class QJsonObject;

// The values of request 47, in the .cnts file's line order.
struct FUNDORA_EXPORT TContestScore
{
    qint64 uid = 0;
    QString content; // the engine's result as JSON text
    double accuracy = 0;
    double fluent = 0;
    double integrity = 0;
    int isMax = 0;
    qint64 raceId = 0;
    qint64 raceScoreId = 0;
    double score = 0; // already rounded to halves

    // From a request 47 object: missing keys give 0 or empty; a "content" sent as an
    // object or array is kept as its JSON text.
    static TContestScore FromRequest(const QJsonObject& Request);
    // The text of request 47 ("content" as a JSON string).
    QString AsString() const;
};

// Writes the .cnts file, creating its folder when missing and replacing one of that
// name. False, with the reason in *Error, when it could not be written.
FUNDORA_EXPORT bool SaveContestResultFile(const TContestScore& Score, const QString& FileName,
                                          QString* Error = nullptr);
// Reads a .cnts file; false (Score untouched, the reason in *Error) when it is not one.
FUNDORA_EXPORT bool ReadContestResultFile(const QString& FileName, TContestScore* Score, QString* Error = nullptr);

// The values of request 1109, in the .ssd file's line order.
struct FUNDORA_EXPORT TContestVoiceShare
{
    qint64 uid = 0;
    qint64 racescoreId = 0;
    QString uuid; // the upload key of the recording

    static TContestVoiceShare FromRequest(const QJsonObject& Request);
    // The text of request 1109.
    QString AsString() const;
};

// Writes the .ssd file, creating its folder when missing and replacing one of that name.
FUNDORA_EXPORT bool SaveContestShareFile(const TContestVoiceShare& Share, const QString& FileName,
                                         QString* Error = nullptr);
// Reads a .ssd file; false (Share untouched, the reason in *Error) when it is not one.
FUNDORA_EXPORT bool ReadContestShareFile(const QString& FileName, TContestVoiceShare* Share,
                                         QString* Error = nullptr);

// ---- names ----------------------------------------------------------------------------

// "{uid}-{raceId}_{guid}.cnts".
FUNDORA_EXPORT QString ContestScoreFileName(qint64 Uid, qint64 RaceId, const QString& Guid);
// "{uid}-{raceScoreId}_{guid}.mp3" (raceScoreId 0 until the server gave the attempt id).
FUNDORA_EXPORT QString ContestRecordingFileName(qint64 Uid, qint64 RaceScoreId, const QString& Guid);
// A recording's name once the attempt has its id: every "-0_" becomes "-{raceScoreId}_".
FUNDORA_EXPORT QString ContestRecordingFinalName(const QString& RecordingName, qint64 RaceScoreId);
// The share file of a recording: its name with ".ssd" for ".mp3".
FUNDORA_EXPORT QString ContestShareFileName(const QString& RecordingName);
// The upload key of a recording: "raceVoice/{uid}/{recording name}".
FUNDORA_EXPORT QString ContestVoiceKey(qint64 Uid, const QString& RecordingName);
