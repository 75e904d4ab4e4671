#pragma once
// The decoders of the exam module's replies: the spoken paper (2080) into the paper tree,
// the listening paper (2148) into listening parts, and the exam lists (1186) into list
// entries. Each takes the whole reply text and returns what it built, or an error: a
// paper that cannot be decoded is discarded whole, so nobody ever sits half a paper
// scored against the full total.

#include "ExamDataTypeUnit.h"

#include <QString>

#include <memory>

// The spoken, mixed or objective paper of reply 2080.
struct TSpokenPaperResult
{
    // The paper; null when the reply could not be decoded (Error says why; logged as
    // "error:DecodeExamPaper:..."). A reply without items gives an empty paper.
    std::unique_ptr<TeduExamPaper> Paper;
    // The paper is of the older two-part layout (never run).
    bool isOldExamPaper = false;
    QString Error;
};

// Line breaks that the server writes as the six characters \\r\\n become CR LF; the
// paper's JsonString keeps the reply as received. Besides the format's own faults (no
// JSON, a missing or broken "content", "questions" or "answers"), a part of types 1-5
// whose guid cannot be a plain file name (".", "..", a "/" or "\", a control character,
// over 100 characters) fails the paper: guids become the names of recording files.
TSpokenPaperResult DecodeSpokenExamPaper(const QString& Reply);

// The listening parts of a listening paper (reply 2148).
struct TListenContentResult
{
    TOwnedList<TeduListenPart> Parts; // empty when the reply could not be decoded
    bool Ok = false;
    QString Error; // logged as "error:Msg_HearPaperQueryResponse:..."
};
TListenContentResult DecodeListenContent(const QString& Reply);

// The entries of one column of an exam list reply (1186).
struct TExamListResult
{
    // The entries in reply order. After an error the entries read before it stay.
    TOwnedList<TeduExam> Entries;
    QString Error; // logged as "error:" + the decoder's name + the error + ";sjson" + the reply
};
// LogName names the decoder in the log ("Decode_OfficialsListen"); the reply is logged
// cut to 2000 characters.
TExamListResult Decode_Officials(const QString& Reply, const QString& LogName = QStringLiteral("Decode_Officials"));
TExamListResult Decode_Simulateds(const QString& Reply, const QString& LogName = QStringLiteral("Decode_Simulateds"));

// Whether a paper guid can name recording files (see DecodeSpokenExamPaper).
bool IsSafeGuid(const QString& Guid);
