#pragma once
// Results of the study runs as the pages and the re-send files need them: the files a
// word score and a shared voice are kept in until the server took them (the formats are
// base's, StudyResendFiles.h), the overall score of a word result, and the phoneme
// display of a word (its transcription split into the symbols of config/Phonetic.ini).

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Writes the word score file (.sws) of a request 75 object. False, logged as
// "error:Study SaveSingleWordResultFile fail:<reason>", when it could not be written;
// the run then sends the score all the same.
bool SaveSingleWordResultFile(const QJsonObject& Request, const QString& FileName);
// Writes the voice share file (.stymth) of a request 1083 object, making its folder.
// False, logged as "error:Study SaveMatchFile fail:<reason>", when it could not be
// written; the share request goes out all the same.
bool SaveMatchFile(const QJsonObject& Request, const QString& FileName);

// The "overall" of the "result" of an evaluation result ("result" an object or the JSON
// text of one); 0 for a text that is no evaluation result.
double GetSingleWordScore(const QString& Result);

// The key names of section [phonemes] of MainPath + "config/Phonetic.ini", in file
// order; empty when the file or the section is missing.
QStringList GetPhonemeArrayFromConfig(const QString& MainPath);

// The phoneme display JSON of a word: {"Version":1, "DisplayText": the trimmed word,
// "Markers":[{"Type":"phone", "Position":{"Start":0,"Length": its length}, "Value":
// [the symbols found in Transcription, in order, joined by "·"]}]}. Symbols are tried
// in list order at each place, case-insensitively, each taken literally; characters
// that match none (slashes, stress marks, blanks) are dropped. No symbols: "".
QString PhonemeEvaluateJson(const QString& Word, const QString& Transcription, const QStringList& Symbols);
// The same with the symbols of the program's config/Phonetic.ini.
QString PhonemeEvaluateJson(const QString& MainPath, const QString& Word, const QString& Transcription);
