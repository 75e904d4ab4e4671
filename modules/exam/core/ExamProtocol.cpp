/*
 * Builds the JSON text of the exam module's requests and sorts the messages that come back. The
 * builders hold no state: each starts from its request code and the user id and adds its own
 * fields. On the way in, GetMsg parses a text, Dispatch applies the error rules of its code, and
 * Hand calls the handler set for that code. The sender's calls and the replies meet in shared
 * state: RequestSent or DownloadAsked has to run before the reply is read, or the reply is
 * dropped.
 */
#include "ExamProtocol.h"

#include "ExamJsonText.h"
#include "ExamKeys.h"

#include "JsonValues.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "tools.h"

#include <exception>

// ---- requests -----------------------------------------------------------------------

QString QuerySpokenExamRequest(qint64 Uid, int ObjectType, qint64 ObjectId, int IsOral)
{
    return ServerRequest(ExamApi::QueryExamList, Uid)
        .AddInt(ExamKey::studentId, Uid)
        .AddInt(ExamKey::objectType, ObjectType)
        .AddInt(ExamKey::objectId, ObjectId)
        .AddInt(ExamKey::isOral, IsOral)
        .Text();
}

QString QueryIsFinishSpokenRequest(qint64 Uid, qint64 ExamId)
{
    // Uid goes in twice, once as the sender through ServerRequest and once as the "userId" the
    // question is about.
    return ServerRequest(ExamApi::QuerySpokenExamDone, Uid)
        .AddInt(ExamKey::userId, Uid)
        .AddInt(ExamKey::examId, ExamId)
        .Text();
}

QString QueryIsFinishListenRequest(qint64 Uid, qint64 ExamId)
{
    return ServerRequest(ExamApi::QueryListenExamDone, Uid)
        .AddInt(ExamKey::userId, Uid)
        .AddInt(ExamKey::examId, ExamId)
        .Text();
}

QString QuerySingleSpokenRequest(qint64 Uid, qint64 ExamPaperId)
{
    return ServerRequest(ExamApi::QueryExamPaper, Uid)
        .AddString(ExamKey::queryType, QStringLiteral("single"))
        .AddInt(ExamKey::examPaperId, ExamPaperId)
        .Text();
}

QString QuerySingleListenPaperRequest(qint64 Uid, qint64 HearPaperId, qint64 ExamId, const QString& ExamType)
{
    return ServerRequest(ExamApi::QueryHearPaper, Uid)
        .AddString(ExamKey::queryType, QStringLiteral("single"))
        .AddInt(ExamKey::hearPaperId, HearPaperId)
        .AddInt(ExamKey::examId, ExamId)
        .AddString(ExamKey::examType, ExamType)
        .Text();
}

QString QueryDownloadUrlRequest(qint64 Uid, const QString& Key)
{
    return ServerRequest(ExamApi::QueryDownloadUrl, Uid).AddString(ExamKey::key, Key).Text();
}

QString QueryUploadTokenRequest(qint64 Uid, const QString& Key)
{
    return ServerRequest(ExamApi::QueryUploadToken, Uid).AddString(ExamKey::key, Key).Text();
}

QString ExamQueryScoreRequest(qint64 Uid, const QString& StartTime, const QString& EndTime, bool IsMax,
                              int PageSize, int PageNum, int IsOral)
{
    // "list" asks for a page, where the paper requests send "single". IsMax travels as the number
    // 1 or 0, not as a JSON boolean, and the two times are passed on as the caller formatted them.
    return ServerRequest(ExamApi::QueryExamScore, Uid)
        .AddString(ExamKey::queryType, QStringLiteral("list"))
        .AddInt(ExamKey::userId, Uid)
        .AddString(ExamKey::startTime, StartTime)
        .AddString(ExamKey::endTime, EndTime)
        .AddInt(ExamKey::isMax, IsMax ? 1 : 0)
        .AddInt(ExamKey::pageSize, PageSize)
        .AddInt(ExamKey::pageNum, PageNum)
        .AddInt(ExamKey::isOral, IsOral)
        .Text();
}

QString TListenScoreRecord::AsString() const
{
    // Kept in a variable because one field in the middle is optional; a single chain could not
    // skip it and still keep the key order.
    TJsonText json = ServerRequest(ExamApi::SubmitListenScore, uid);
    json.AddInt(ExamKey::examAnswerId, examAnswerId)
        .AddInt(ExamKey::hearPaperId, hearPaperId)
        .AddDouble(ExamKey::score, score);
    // A record read back from its file has trueScore at its default 0; sending that would report
    // no points earned, so the key is left out.
    if (HasTrueScore)
        json.AddDouble(ExamKey::trueScore, trueScore);
    json.AddDouble(ExamKey::origiScore, origiScore)
        .AddString(ExamKey::answerDetail, answerDetail)
        .AddString(ExamKey::examType, examType)
        .AddInt(ExamKey::examId, examId)
        .AddInt(ExamKey::userId, userId);
    return json.Text();
}

// ---- replies ------------------------------------------------------------------------

void TExamDispatch::SetHandler(int ApiCode, THandler Handler)
{
    // A second call for the same code replaces the earlier handler.
    FHandlers[ApiCode] = std::move(Handler);
}

void TExamDispatch::RequestSent(TExamRequest Request)
{
    // Resetting the flag keeps the success of an earlier send from being read as the answer to
    // this one.
    TRequestState& s = FState[Index(Request)];
    s.Flag = 0;
    s.Outstanding = true;
    if (Request == TExamRequest::SendFile) {
        FFllowUpload = true;
        // Drops the previous upload address and fields, so until a new 12 is accepted the sender
        // finds an empty text, not the old one.
        FUptokenContent.clear();
    }
}

void TExamDispatch::RequestEnded(TExamRequest Request)
{
    // Flag is left as it is, so the result can still be read after the wait has ended.
    FState[Index(Request)].Outstanding = false;
}

void TExamDispatch::DownloadAsked(TDownLoadType Purpose)
{
    FFllowDownload = true;
    FDownloadPending = true;
    FDownLoadType = Purpose;
}

void TExamDispatch::GetMsg(const QString& Text)
{
    QJsonObject message;
    if (!ReadServerMessage(Text, &message))
        return;
    const int apiCode = JsonInt(message, ServerKey::ApiCode);
    const qint64 errorCode = JsonInt64(message, ServerKey::ErrorCode);
    // An exception from a handler ends here and does not reach the caller of GetMsg. State changed
    // before the throw stays: an accepted 86 keeps its flag at 1.
    try {
        Dispatch(apiCode, errorCode, message, Text);
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:Exam.GetMsg:") + QString::fromLocal8Bit(e.what()) + QLatin1Char(':') +
                    RedactedText(message));
    } catch (...) {
        procSaveLog(QStringLiteral("error:Exam.GetMsg:unknown error:") + RedactedText(message));
    }
}

void TExamDispatch::Accept(TExamRequest Request)
{
    TRequestState& s = FState[Index(Request)];
    // Outstanding stays true here; only RequestEnded closes the wait.
    if (s.Outstanding)
        s.Flag = 1;
}

void TExamDispatch::Hand(int ApiCode, const QJsonObject& Message, const QString& Text)
{
    const auto it = FHandlers.find(ApiCode);
    // Calling an empty std::function would throw, so a code set with an empty handler is passed
    // over like one never set.
    if (it != FHandlers.end() && it->second)
        it->second(Message, Text);
}

void TExamDispatch::Dispatch(int ApiCode, qint64 ErrorCode, const QJsonObject& Message, const QString& Text)
{
    const QString errorText = JsonString(Message, ServerKey::ErrorText);
    const bool alreadyStored = ApiCode == ExamApi::SubmitExamScoreReply && ErrorCode == ExamApi::AlreadyStored;
    // Positive codes end here, so the cases below see only 0, a negative code, or 8501 on an 86.
    // For example, 8501 on a 12 stops here, while on an 86 it goes on. A refused 86, 12 or 154
    // leaves its flag at 0 and its request outstanding.
    if (ErrorCode > 0 && !alreadyStored) {
        procSaveLog(errorText);
        // The request has its answer: a 14 that follows is not for it.
        if (ApiCode == ExamApi::QueryDownloadUrlReply)
            FDownloadPending = false;
        return;
    }
    switch (ApiCode) {
    case ExamApi::SubmitExamScoreReply: // the score record of 85 was accepted
        // Only negative codes can fail this test, since other positive ones have already returned.
        if (!ExamScoreAccepted(ErrorCode)) {
            // Not held by the server: the record stays on disk for another try.
            procSaveLog(QStringLiteral("error:") + errorText);
            return;
        }
        if (!Outstanding(TExamRequest::SendResult))
            return;
        // The flag is set before the handler runs, so the handler already sees the send as
        // successful.
        Accept(TExamRequest::SendResult);
        Hand(ApiCode, Message, Text);
        return;
    case ExamApi::QueryUploadTokenReply: // "uploadurl" and "fields" of the answer package's upload
        if (ErrorCode != 0) {
            procSaveLog(errorText);
            return;
        }
        if (!Outstanding(TExamRequest::SendFile))
            return;
        // Stored before the flag is set and the handler called, so whoever sees the flag at 1
        // finds the matching text.
        FUptokenContent = Text;
        Accept(TExamRequest::SendFile);
        Hand(ApiCode, Message, Text);
        return;
    case ExamApi::SubmitListenScoreReply: // the listening result of 153 was accepted
        if (ErrorCode != 0) {
            procSaveLog(errorText);
            return;
        }
        // Without a gate an outstanding 154 counts. A closed gate leaves the flag at 0 and the
        // handler uncalled.
        if (!Outstanding(TExamRequest::SendListenResult) || (FListenGate && !FListenGate()))
            return;
        Accept(TExamRequest::SendListenResult);
        Hand(ApiCode, Message, Text);
        return;
    case ExamApi::QueryDownloadUrlReply: // the "url" of the file asked with 13
        // Tested before the error code, so a late refusal of a download already given up is not
        // shown to the user.
        if (!FDownloadPending)
            return;
        // Cleared before the handler is called: a handler that asks for the next file through
        // DownloadAsked sets the mark again, and clearing it afterwards would lose that request's
        // reply.
        FDownloadPending = false;
        if (ErrorCode < 0) {
            if (FShowError)
                FShowError(errorText);
            procSaveLog(QStringLiteral("error:") + errorText);
            return;
        }
        Hand(ApiCode, Message, Text);
        return;
    case ExamApi::QueryHearPaperReply: // a listening paper
        if (ErrorCode != 0)
            return;
        Hand(ApiCode, Message, Text);
        return;
    case ExamApi::QuerySpokenExamDoneReply: // "examAnswerCount" of an official exam
    case ExamApi::QueryListenExamDoneReply:
    case ExamApi::QueryExamListReply: // "officials" and "simulateds"
    case ExamApi::QueryExamPaperReply: // a spoken paper
    case ExamApi::QueryExamScoreReply: // a page of the score sheet
    case ExamApi::OpenAssignment: // the home module's assignment jump
    case ExamApi::AskExit:
    case ExamApi::AskSwitch:
        Hand(ApiCode, Message, Text);
        return;
    default:
        return; // among them 88888, 99999 and 10010: nothing to do here
    }
}

QString TExamDispatch::RedactedText(const QJsonObject& Message)
{
    const QString hidden = QStringLiteral("***");
    QJsonObject out = Message;
    for (auto it = out.begin(); it != out.end(); ++it) {
        // Replaced whole, whatever the JSON type of the value.
        if (it.key() == ExamKey::uploadurl || it.key() == ExamKey::fields) {
            it.value() = hidden;
            continue;
        }
        if (!it.value().isString())
            continue;
        // A download address may carry its access token in the query.
        const QString text = it.value().toString();
        const qsizetype query = text.indexOf(QLatin1Char('?'));
        if (query >= 0 && (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)))
            it.value() = text.left(query + 1) + hidden;
    }
    return ExamJsonText(out);
}
