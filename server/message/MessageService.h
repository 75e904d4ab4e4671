#pragma once
// The TCP message service of vocendo-server: JSON requests framed by "$_", one reply per
// request with "apiCode" = request code + 1. It keeps one session per logged-in user;
// a connection acts for the user whose live session it adopted (the client reconnects
// after the login reply and after a dropped link and never logs in again there).
// For tests it injects faults per request code, records what it received and tells the
// phone and reset codes it issued. Everything runs on the thread that owns it.

#include "AccountStore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <functional>

class IFileStorage;
class QTcpServer;
class TMessageConnection;

// One injected fault. Kind: "noreply", "delay" (Arg ms), "split" (at byte Arg, 0 = half),
// "splitdollar" (between "$" and "_"), "double" (a heartbeat reply and the reply in one
// write), "close" (close instead of replying), "replyclose" (reply, then close).
// Count: how many requests it hits, 0 = every one until cleared.
struct TFault
{
    QString Kind;
    int Arg = 0;
    int Count = 0;
};

class TMessageService : public QObject
{
public:
    TMessageService(TAccountStore& Store, IFileStorage* Files, QObject* Parent = nullptr);
    ~TMessageService() override;

    // The first port (the one clients connect to first) and the second one a login reply
    // names. Port 0 takes a free port; Port()/Port2() tell which.
    bool Listen(const QHostAddress& Address, quint16 Port, QString* Error);
    bool Listen2(const QHostAddress& Address, quint16 Port, QString* Error);
    quint16 Port() const;
    quint16 Port2() const;

    void SetEngineType(const QString& EngineType) { FEngineType = EngineType; }
    QString EngineType() const { return FEngineType; }
    void SetSessionIdleSeconds(int Seconds) { FSessionIdleMs = qint64(Seconds) * 1000; }
    void SetMaxFrameBytes(qsizetype Bytes) { FMaxFrameBytes = Bytes; }

    void SetFault(qint64 ApiCode, const TFault& Fault) { FFaults.insert(ApiCode, Fault); }
    void ClearFaults() { FFaults.clear(); }
    // "CODE:KIND[:ARG[:COUNT]]", as the command line and the admin channel give it.
    static bool ParseFault(const QString& Spec, qint64& ApiCode, TFault& Fault, QString* Error);

    // Closes the listeners (connects are refused) or opens them again on the same ports.
    bool SetRefuseConnections(bool Refuse, QString* Error = nullptr);
    bool RefuseConnections() const { return FRefusing; }

    // Every request received, passwords masked: {"conn","peer","apiCode","uid","request"}.
    QJsonArray ReceivedRequests() const;
    void ClearReceivedRequests() { FRequests.clear(); }
    // Every phone and reset code issued: {"kind","uid","login","cellphone","code"}.
    QJsonArray IssuedCodes() const { return FIssuedCodes; }
    // Ends a user's session as if it had run out.
    bool ExpireSession(qint64 Uid);

    // Told each code line as it is issued (the program prints them for the demo user).
    void SetCodeReporter(std::function<void(const QString&)> Reporter) { FCodeReporter = std::move(Reporter); }

private:
    struct TSession
    {
        qint64 Id = 0;
        QHostAddress Peer;
        qint64 LastSeenMs = 0;
    };
    struct TPendingCode
    {
        QString Code;
        QString Cellphone;
        qint64 ExpiresMs = 0;
        int WrongTries = 0;
    };

    void AcceptConnections(QTcpServer* Server);
    void ReadConnection(TMessageConnection* C);
    void HandleFrame(TMessageConnection* C, const QByteArray& Frame);
    void Deliver(TMessageConnection* C, const QByteArray& Bytes, const TFault* Fault);
    void Write(TMessageConnection* C, const QByteArray& Bytes);
    bool TakeFault(qint64 ApiCode, TFault& Fault);
    void Record(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QJsonValue& Request);
    QJsonObject CheckIdentity(TMessageConnection* C, qint64 ApiCode, qint64 Uid);
    TSession* LiveSession(qint64 Uid);
    QString IssueCode(const QString& Kind, const TAccount& Account, const QString& Cellphone,
                      QHash<qint64, TPendingCode>& Codes);
    QJsonObject CheckCode(QHash<qint64, TPendingCode>& Codes, qint64 Uid, const QString& Code);
    qint64 NowMs() const { return FClock.elapsed(); }

    QJsonObject Dispatch(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QJsonObject& Req);
    QJsonObject UserLogin(TMessageConnection* C, const QJsonObject& Req);
    QJsonObject UserLogout(TMessageConnection* C, qint64 Uid);
    QJsonObject QueryUserCard(qint64 Uid, const QJsonObject& Req);
    QJsonObject QueryStudentRecord(qint64 Uid, const QJsonObject& Req);
    QJsonObject QueryTeacherRecord(qint64 Uid, const QJsonObject& Req);
    QJsonObject ChangeProfile(qint64 Uid, const QJsonObject& Req, int Role);
    QJsonObject AskPhoneCode(qint64 Uid, const QJsonObject& Req);
    QJsonObject BindPhone(qint64 Uid, const QJsonObject& Req);
    QJsonObject ChangeUserAccount(qint64 Uid, const QJsonObject& Req);
    QJsonObject AskResetCode(const QJsonObject& Req);
    QJsonObject CheckResetCode(TMessageConnection* C, const QJsonObject& Req);
    QJsonObject SetNewPassword(TMessageConnection* C, const QJsonObject& Req);
    QJsonObject QueryUploadToken(qint64 Uid, const QJsonObject& Req);
    QJsonObject QueryDownloadUrl(const QJsonObject& Req);
    bool FindResetAccount(const QJsonObject& Req, TAccount& Account, QJsonObject& Refusal) const;
    QJsonObject UserCard(const TAccount& Account) const;
    QJsonObject OwnRecord(const TAccount& Account) const;

    TAccountStore& FStore;
    IFileStorage* FFiles;
    QTcpServer* FServer = nullptr;
    QTcpServer* FServer2 = nullptr;
    QHostAddress FAddress, FAddress2;
    quint16 FPort = 0, FPort2 = 0;  // kept: a closed listener (refusing) reports 0
    bool FRefusing = false;
    QString FEngineType = QStringLiteral("cloud");
    qint64 FSessionIdleMs = 600 * 1000;
    qsizetype FMaxFrameBytes = 1024 * 1024;
    QElapsedTimer FClock;
    qint64 FNextSessionId = 1;
    int FNextConnectionId = 1;
    QHash<qint64, TSession> FSessions;
    QHash<qint64, TPendingCode> FPhoneCodes;
    QHash<qint64, TPendingCode> FResetCodes;
    QHash<qint64, TFault> FFaults;
    QList<QJsonObject> FRequests;  // oldest first, capped
    QJsonArray FIssuedCodes;
    std::function<void(const QString&)> FCodeReporter;
};
