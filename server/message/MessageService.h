#pragma once
// The TCP message service of vocendo-server: JSON requests framed by "$_", one reply per
// request with "apiCode" = request code + 1. It keeps one session per logged-in user;
// a connection acts for the user whose live session it adopted (the client reconnects
// after the login reply and after a dropped link and never logs in again there). What a
// request means is the request router's business: the service finds the session's user
// and asks the router (router/RequestRouter.h).
// For tests it injects faults per request code, records what it received (marking what
// was refused) and tells the phone and reset codes it issued. Everything runs on the
// thread that owns it.

#include "AccountStore.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <functional>

class QTcpServer;
class TMessageConnection;
class TRequestRouter;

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
    // Clock: milliseconds, monotonic, for sessions (the router's clock).
    TMessageService(TRequestRouter& Router, TAccountStore& Store, std::function<qint64()> Clock,
                    QObject* Parent = nullptr);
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

    // Every request received, passwords masked: {"conn","peer","apiCode","uid","request"},
    // with "refused" (why) when the caller was turned away and "repeat" when a re-sent
    // write was answered with its first reply.
    QJsonArray ReceivedRequests() const;
    void ClearReceivedRequests() { FRequests.clear(); }
    // Every phone and reset code issued: {"kind","uid","login","cellphone","code"}.
    QJsonArray IssuedCodes() const { return FIssuedCodes; }
    // Ends a user's session as if it had run out.
    bool ExpireSession(qint64 Uid);

    // Told each code line as it is issued (the program prints them for the demo user).
    void SetCodeReporter(std::function<void(const QString&)> Reporter) { FCodeReporter = std::move(Reporter); }
    // Told a line for each refused request (the program prints them to its log).
    void SetLogger(std::function<void(const QString&)> Logger) { FLogger = std::move(Logger); }

private:
    class TLink;
    friend class TLink;

    struct TSession
    {
        qint64 Id = 0;
        QHostAddress Peer;
        qint64 LastSeenMs = 0;
    };

    void AcceptConnections(QTcpServer* Server);
    void ReadConnection(TMessageConnection* C);
    void HandleFrame(TMessageConnection* C, const QByteArray& Frame);
    QJsonObject Answer(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QByteArray& Frame, const QJsonObject& Req);
    void Deliver(TMessageConnection* C, const QByteArray& Bytes, const TFault* Fault);
    void Write(TMessageConnection* C, const QByteArray& Bytes);
    bool TakeFault(qint64 ApiCode, TFault& Fault);
    void Record(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QJsonValue& Request);
    void MarkRefused(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QString& Why);
    QJsonObject CheckIdentity(TMessageConnection* C, qint64 Uid, QString* Why);
    TSession* LiveSession(qint64 Uid);
    qint64 NowMs() const { return FNowMs(); }

    TRequestRouter& FRouter;
    TAccountStore& FStore;
    std::function<qint64()> FNowMs;
    QTcpServer* FServer = nullptr;
    QTcpServer* FServer2 = nullptr;
    QHostAddress FAddress, FAddress2;
    quint16 FPort = 0, FPort2 = 0;  // kept: a closed listener (refusing) reports 0
    bool FRefusing = false;
    QString FEngineType = QStringLiteral("cloud");
    qint64 FSessionIdleMs = 600 * 1000;
    qsizetype FMaxFrameBytes = 1024 * 1024;
    qint64 FNextSessionId = 1;
    int FNextConnectionId = 1;
    QHash<qint64, TSession> FSessions;
    QHash<qint64, TFault> FFaults;
    QList<QJsonObject> FRequests;  // oldest first, capped
    QJsonArray FIssuedCodes;
    std::function<void(const QString&)> FCodeReporter;
    std::function<void(const QString&)> FLogger;
};
