#pragma once
// The exam module's side of the server protocol: its request codes, one builder per
// request, and TExamDispatch, which reads every reply and host command the module gets
// and hands it to the frame.
//
// Every request text carries "apiCode" and "uid" (64-bit), is written by base's
// TJsonText (keys in the order given, numbers exact, a backslash inside a string as
// \u005c, so the host's backslash rewrite leaves it whole). Request 85 is base's
// TeduReq_ExamScore::AsString.

#include "ExamDataTypeUnit.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>

namespace ExamApi {
inline constexpr int QueryUploadToken = 11;
inline constexpr int QueryUploadTokenReply = 12;
inline constexpr int QueryDownloadUrl = 13;
inline constexpr int QueryDownloadUrlReply = 14;
inline constexpr int SubmitExamScore = 85;
inline constexpr int SubmitExamScoreReply = 86;
inline constexpr int SubmitListenScore = 153;
inline constexpr int SubmitListenScoreReply = 154;
inline constexpr int QuerySpokenExamDone = 1135;
inline constexpr int QuerySpokenExamDoneReply = 1136;
inline constexpr int QueryListenExamDone = 1137;
inline constexpr int QueryListenExamDoneReply = 1138;
inline constexpr int QueryExamList = 1185;
inline constexpr int QueryExamListReply = 1186;
inline constexpr int QueryExamPaper = 2079;
inline constexpr int QueryExamPaperReply = 2080;
inline constexpr int QueryExamScore = 2085;
inline constexpr int QueryExamScoreReply = 2086;
inline constexpr int QueryHearPaper = 2147;
inline constexpr int QueryHearPaperReply = 2148;
// Host commands.
inline constexpr int OpenAssignment = 10000;
inline constexpr int AskExit = 10003;
inline constexpr int ExitReady = 10004;
inline constexpr int AskSwitch = 10005;
inline constexpr int SwitchReady = 10006;
inline constexpr int RepaintMain = 10007;
// The server's answer to a result it already holds (the same user and paper file):
// the record is stored, so the sender treats it as accepted.
inline constexpr int AlreadyStored = 8501;
} // namespace ExamApi

// Whether a reply 86 means the server holds the record, for the exam module and the home
// page's re-send alike: 0, or 8501 (held before). Any other code, a negative one too, is
// a record the server may not hold: its file stays to be sent again (a repeat that did
// reach the server is answered 8501, so nothing is stored twice).
inline bool ExamScoreAccepted(qint64 ErrorCode)
{
    return ErrorCode == 0 || ErrorCode == ExamApi::AlreadyStored;
}

// ---- requests -----------------------------------------------------------------------

// 1185: the exams of one kind ("isOral") and scope ("objectType", "objectId").
QString QuerySpokenExamRequest(qint64 Uid, int ObjectType, qint64 ObjectId, int IsOral);
// 1135 / 1137: whether the user already sat an official spoken / listening exam.
QString QueryIsFinishSpokenRequest(qint64 Uid, qint64 ExamId);
QString QueryIsFinishListenRequest(qint64 Uid, qint64 ExamId);
// 2079: one spoken paper.
QString QuerySingleSpokenRequest(qint64 Uid, qint64 ExamPaperId);
// 2147: one listening paper of an exam.
QString QuerySingleListenPaperRequest(qint64 Uid, qint64 HearPaperId, qint64 ExamId, const QString& ExamType);
// 13: the download address of a stored file.
QString QueryDownloadUrlRequest(qint64 Uid, const QString& Key);
// 11: the upload address and form fields for a stored file.
QString QueryUploadTokenRequest(qint64 Uid, const QString& Key);
// 2085: one page of the user's exam results of a kind in a period.
QString ExamQueryScoreRequest(qint64 Uid, const QString& StartTime, const QString& EndTime, bool IsMax,
                              int PageSize, int PageNum, int IsOral);

// The result of an old-format listening paper: request 153 and the nine values of its
// pending-upload file (.lsn), which keeps everything but the true total.
struct TListenScoreRecord
{
    qint64 uid = 0;
    qint64 examAnswerId = 0;
    qint64 hearPaperId = 0;
    double score = 0; // percentage
    double trueScore = 0; // points earned; not kept in the file
    bool HasTrueScore = true; // false for a record read back from a file
    double origiScore = 0; // full marks
    QString answerDetail; // JSON text
    QString examType;
    qint64 examId = 0;
    qint64 userId = 0;

    // The text of request 153 ("trueScore" only when HasTrueScore).
    QString AsString() const;
};

// ---- replies ------------------------------------------------------------------------

// The requests whose replies set a success flag.
enum class TExamRequest {
    SendResult, // 85, answered by 86: iSuccessFlag_SendResult
    SendFile, // 11, answered by 12: iSuccessFlag_SendFile and sUptokenContent
    SendListenResult // 153, answered by 154: iSuccessFlag_SendListenResult
};

// Reads every text the module gets (server replies and host commands) and hands each
// code of the module to the handler the frame set for it. Main thread only.
//
// A text that is not a JSON object is ignored. A reply whose "errorCode" is above 0 is
// refused: its "errorText" is logged as it stands and nothing else happens, except that
// 86 with 8501 (the result is already stored) is accepted. 12 and 154 are accepted only
// with "errorCode" 0; 86 with 0 or 8501 (ExamScoreAccepted). 14 with a negative code is a refusal
// shown through the error callback and logged "error:" + errorText; 2148 with one is
// ignored; the other codes treat a negative code like 0.
//
// Correlation: 86, 12 and 154 set their flag (0 or 1) only while their request is
// outstanding (between RequestSent and RequestEnded); 14 is handed on only while a 13
// is pending (DownloadAsked), and only once.
//
// A handler that throws is logged as "error:Exam.GetMsg:" + the error + ":" + the
// message, with "uploadurl", "fields" and the query of any address replaced by "***".
class TExamDispatch
{
public:
    // Reply: the message as an object; Text: the whole text as it came.
    using THandler = std::function<void(const QJsonObject& Reply, const QString& Text)>;

    // The handler of one code of the module (12, 14, 86, 154, 1136, 1138, 1186, 2080,
    // 2086, 2148, 10000, 10003, 10005). Other codes are never handed on.
    void SetHandler(int ApiCode, THandler Handler);
    // Shows a refusal to the user (the message service).
    void SetShowError(std::function<void(const QString&)> Show) { FShowError = std::move(Show); }
    // Whether an accepted 154 may still count (the run was not left without handing in).
    void SetListenResultGate(std::function<bool()> Gate) { FListenGate = std::move(Gate); }

    // The frame's GetMsg.
    void GetMsg(const QString& Text);

    // The sender of 85, 11 or 153: its flag becomes 0 and its reply is awaited.
    void RequestSent(TExamRequest Request);
    // The sender stopped waiting; a late reply sets nothing.
    void RequestEnded(TExamRequest Request);
    // The sender of 13: the next 14 is for Purpose.
    void DownloadAsked(TDownLoadType Purpose);
    // The pending 13 is given up (the run was left).
    void DownloadEnded() { FDownloadPending = false; }

    int iSuccessFlag_SendResult() const { return Flag(TExamRequest::SendResult); }
    int iSuccessFlag_SendFile() const { return Flag(TExamRequest::SendFile); }
    int iSuccessFlag_SendListenResult() const { return Flag(TExamRequest::SendListenResult); }
    int Flag(TExamRequest Request) const { return FState[Index(Request)].Flag; }
    bool Outstanding(TExamRequest Request) const { return FState[Index(Request)].Outstanding; }
    // The whole text of the last accepted 12 (its "uploadurl" and "fields").
    QString sUptokenContent() const { return FUptokenContent; }
    bool bFllowDownload() const { return FFllowDownload; }
    bool bFllowUpload() const { return FFllowUpload; }
    TDownLoadType DownLoadType() const { return FDownLoadType; }
    bool DownloadPending() const { return FDownloadPending; }

    // A message for the log: "uploadurl", "fields" and the query of every address
    // replaced by "***".
    static QString RedactedText(const QJsonObject& Message);

private:
    struct TRequestState
    {
        int Flag = 0;
        bool Outstanding = false;
    };
    static int Index(TExamRequest Request) { return static_cast<int>(Request); }
    void Dispatch(int ApiCode, qint64 ErrorCode, const QJsonObject& Message, const QString& Text);
    void Accept(TExamRequest Request);
    void Hand(int ApiCode, const QJsonObject& Message, const QString& Text);

    std::map<int, THandler> FHandlers;
    std::function<void(const QString&)> FShowError;
    std::function<bool()> FListenGate;
    TRequestState FState[3];
    QString FUptokenContent;
    bool FFllowDownload = false;
    bool FFllowUpload = false;
    bool FDownloadPending = false;
    TDownLoadType FDownLoadType = DTNewSpoken;
};
