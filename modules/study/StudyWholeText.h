#pragma once
// The rules of whole-text reading ("短文朗读") and repeat ("短文复诵") without widgets: the
// passage a page shows, the reference text each grade engine scores against, the
// recording's time limit, the attempt object a result page shows and submits, the
// resume record of a lesson reading and the name of its kept recording, and the joining
// of the numbered part recordings into the one WAV that becomes the shared MP3.

#include "EduPackage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// ---- texts --------------------------------------------------------------------------------

// The passage of a lesson as the whole-text page shows it: every sentence of every part
// in order, spaced by AddSpace with the tail ", ", a blank between sentences, and no line
// break (real or written as the four characters \r\n).
QString PartPassage(const TeduPack_Lesson& Lesson);
// The passage of the repeat mode: the sentences spaced by AddSpace with the tail ", ",
// run together as they come.
QString RepeatPassage(const TeduPack_Lesson& Lesson);
// A material's text as its page shows it: without line breaks, real or written.
QString MaterialPageText(const QString& Content);

// What the bridge-backed engine scores: the page's text without CR LF, every "..." a
// blank; a material also turns each written "\r\n" into a blank.
QString PartBridgeText(const QString& PageText);
QString MaterialBridgeText(const QString& PageText);
// What the cloud evaluator scores: a lesson's sentences as they are in the package, one
// a line (each followed by CR LF); a material's text broken after every "...", "?", ".",
// "!" (each dot of a "..." ends up followed by its own CR LF), a written "\r\n" a blank.
QString LessonCloudText(const TeduPack_Lesson& Lesson);
QString MaterialCloudText(const QString& PageText);

// Seconds a passage may be recorded: 0.6 s a word (runs of ASCII letters), rounded to the
// nearest second with a half to the even one, and 5 s more.
int PartMinTime(const QString& Text);

// ---- the attempt --------------------------------------------------------------------------

// The result of one recording as JSON: the engine's text parsed; an empty object when it
// is no JSON object.
QJsonObject ParsedResult(const QString& Result, bool* Ok = nullptr);
// The attempt a lesson reading shows and submits: {"parts", "audios", "achiveType" "L",
// "partcount" 1}.
QJsonObject LessonAttempt(const QJsonArray& Parts, const QJsonArray& Audios);
// A material's: {"parts": [Result], "achiveType" "S", "partcount" 1}.
QJsonObject MaterialAttempt(const QJsonObject& Result);
// A repeat's: {"parts": [the result] or [] when it is no JSON, "achiveType" "L",
// "partcount" 1}.
QJsonObject RepeatAttempt(const QString& Result);
QString AttemptText(const QJsonObject& Attempt);
// Puts Value at entry 0 of Array (replacing one that is there).
void SetFirstEntry(QJsonArray* Array, const QJsonValue& Value);

// The kept recording of a lesson attempt under backups/: "<book>-<unit>-<lesson>-<part>.wav"
// with the lesson's FIRST part. Empty when the lesson has no parts.
QString PartBackupName(qint64 BookId, qint64 UnitId, const TeduPack_Lesson& Lesson);
// The resume record of a lesson: "uid", "bookId", "unitId", "lessonId", "partTotalCount"
// 1, "partId" (the LAST part's id), "partIndex" (the part count), "partResult",
// "partAudio".
QJsonObject PartResumeRecord(qint64 Uid, qint64 BookId, qint64 UnitId, const TeduPack_Lesson& Lesson,
                             const QJsonArray& Parts, const QJsonArray& Audios);

// ---- joining the recordings ---------------------------------------------------------------

// Joins 16 kHz mono 16-bit PCM WAV files, in order, into Output: a 44-byte header and the
// sample data of each input. Each input's "data" chunk is found by walking its chunks
// (an input with a longer "fmt " chunk, or other chunks, joins as well); an input in
// another format, or no WAV at all, fails the join. False (nothing written, the reason in
// *Error) on any failure or when there are no inputs.
bool JoinWaves(const QStringList& Inputs, const QString& Output, QString* Error = nullptr);
// The numbered recordings of Folder ("0.wav", "1.wav", ...: regular files only; a name
// that is no number counts as 0, a later file of a number replaces an earlier one) in
// number order. False when the numbers leave a gap (or there are none).
bool NumberedWaves(const QString& Folder, QStringList* Files, QString* Error = nullptr);
// tmp/part/*.wav of the program folder joined into tmp/temp.wav.
bool MergeWavePart(const QString& ProgramFolder);
// The kept recordings an attempt lists ("audios": [{"audio": name}]) under backups/,
// joined into tmp/temp.wav. False for an empty attempt text or one without "audios".
bool MergeWaveBackups(const QString& ProgramFolder, const QString& AudioFileJson);
