#pragma once
// Two of the study module's pending-upload files under Fail/Study/, written just before
// their request goes out and deleted once the server took it; the home module re-sends
// what is left. One codec per format, read and written here only:
//
//   .sws    one word's score, request 75 (SubmitWordScore): 9 lines, UTF-8 with a
//           byte-order mark, named after the local time of writing (yymmddhhmmss.sws;
//           a second file of the same second is yymmddhhmmss-2.sws, and so on)
//   .stymth a shared good voice, request 1083 (ShareStudyVoice): 3 lines, UTF-8
//           without a byte-order mark, named {achivementId}.stymth
//
// Lines end with CR LF, the last one too. Writing is atomic (LineFile.h), so a crash
// leaves the old file or the new one; a reader refuses a short or damaged file whole and
// leaves it where it is. Ids are 64-bit.

#include "FundoraGlobal.h"

#include <QString>

class QDateTime;
class QJsonObject;

// The values of request 75, in the .sws file's line order.
struct FUNDORA_EXPORT TSingleWordScore
{
    qint64 uid = 0;
    qint64 wordAchiveId = 0;
    int pointCaseType = 0;
    qint64 wordsId = 0;
    double score = 0;
    int accuracy = 0;
    int fluent = 0;
    int integrity = 0;
    QString content; // the word's evaluation result as JSON text

    // From a request 75 object: missing keys give 0 or empty; a "content" sent as an
    // object or array is kept as its JSON text.
    static TSingleWordScore FromRequest(const QJsonObject& Request);
    // The text of request 75 ("content" as a JSON string, as the server stores it).
    QString AsString() const;
};

// Writes the .sws file, replacing one of that name. The folder must exist. False, with
// the reason in *Error, when it could not be written.
FUNDORA_EXPORT bool SaveSingleWordResultFile(const TSingleWordScore& Score, const QString& FileName,
                                             QString* Error = nullptr);
// Reads a .sws file; false (Score untouched, the reason in *Error) when it is not one.
FUNDORA_EXPORT bool ReadSingleWordFile(const QString& FileName, TSingleWordScore* Score, QString* Error = nullptr);
// Folder + "yymmddhhmmss.sws" for the time When, or, when a file of that name is there,
// the same name with "-2", "-3", ... before the extension: two words scored within one
// second each keep their file.
FUNDORA_EXPORT QString NewSingleWordFileName(const QString& Folder, const QDateTime& When);

// The values of request 1083, in the .stymth file's line order.
struct FUNDORA_EXPORT TStudyVoiceShare
{
    qint64 uid = 0;
    qint64 achivementId = 0;
    QString uuid; // the object key of the uploaded recording

    static TStudyVoiceShare FromRequest(const QJsonObject& Request);
    // The text of request 1083.
    QString AsString() const;
};

// Writes the .stymth file, creating its folder when missing and replacing one of that
// name. False, with the reason in *Error, when it could not be written.
FUNDORA_EXPORT bool SaveMatchFile(const TStudyVoiceShare& Share, const QString& FileName, QString* Error = nullptr);
// Reads a .stymth file; false (Share untouched, the reason in *Error) when it is not one.
FUNDORA_EXPORT bool ReadMatchFile(const QString& FileName, TStudyVoiceShare* Share, QString* Error = nullptr);
