#pragma once
// The TCP message service of vocendo-server: JSON requests framed by "$_", one reply per
// request with "apiCode" = request code + 1. It keeps one session per logged-in user,
// held by one connection at a time. The login reply carries the session's key (random,
// 256 bits, kept here only as a digest); the client never logs in again on the
// connections it opens afterwards (the move right after the login, the reconnects after
// a lost link) but presents the key ("sessionKey") on the first request of each, and
// that alone binds a connection to the session: not the uid it names, not the address
// it comes from. A connection that presents the key takes the session over at once and
// the connection that held it is closed (the client holds one connection at a time, so
// the old one is dead to it, whether or not its end has reached the server). Logout ends
// the key; a password change ends it and hands the connection a new one. Anything else
// is refused as not logged in and recorded.
// A session that ends (logout, a login elsewhere that replaces it, a password reset by a
// teacher or by the reset road, expiry) takes its connections with it: each is closed (the
// one that asked after its reply), so the client finds out at once rather than through
// refusals; and whatever was handed out under an ended key (upload tickets) ends too,
// through the session-end listener, as it does when a password change renews the key. What a request means is the request
// router's business: the service finds the session's user and asks the router
// (router/RequestRouter.h).
// Every connection is bounded (TMessageLimits): how many in all and per address, how long
// it may stay silent or leave a frame unfinished, how many reply bytes may wait for a
// client that does not read (its further requests wait meanwhile; past a cap it is
// dropped). Slow work (password hashes) runs on a few worker threads; the requests after
// it on the same connection wait, so replies keep their order.
// For tests it injects faults per request code, records what it received (marking what
// was refused, session keys and passwords masked) and tells the phone and reset codes it
// issued. Everything but the slow work runs on the thread that owns it.

#include "AccountStore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <deque>
#include <functional>

class QThreadPool;
class QTimer;
class QTcpServer;
class TMessageConnection;
class TRequestRouter;

// One injected fault. Kind: "noreply", "delay" (Arg ms), "split" (at byte Arg, 0 = half),
// "splitdollar" (between "$" and "_"), "double" (a heartbeat reply and the reply in one
// write), "close" (close instead of replying), "replyclose" (reply, then close),
// "error" (the request is not carried out; the reply carries only "errorCode" Arg, which
// may be negative, and an "errorText"), "strip" (carried out; the reply lacks its member
// Key, as "CODE:strip:KEY[:COUNT]" names it).
// Count: how many requests it hits, 0 = every one until cleared.
struct TFault
{
    QString Kind;
    int Arg = 0;
    QString Key;
    int Count = 0;
};

// The bounds of the message service; the defaults are the program's.
struct TMessageLimits
{
    int MaxConnections = 4096;            // both ports together
    int MaxConnectionsPerAddress = 512;   // a school's pupils share one address
    qint64 IdleMs = 120 * 1000;           // nothing received (the client beats every 13 s)
    qint64 UnfinishedFrameMs = 30 * 1000; // a frame begun and not ended
    qint64 StuckReaderMs = 60 * 1000;     // replies waiting and none taken
    qsizetype ReplyHighWater = 256 * 1024;       // above it the connection's requests wait
    qsizetype MaxReplyBacklog = 8 * 1024 * 1024; // above it the client is dropped
    // Fairness: a connection's frames are answered a few at a time, taking turns with the
    // others, and no faster than a client ever sends (beyond that its frames wait).
    int FramesPerTurn = 8;
    int RequestsPerSecond = 100;
    int RequestBurst = 200;
    // Threads for slow work: half the cores, the other half for the event thread and
    // whatever else the machine runs.
    int Workers = std::max(2, QThread::idealThreadCount() / 2);
    int MaxQueuedWork = 256;              // slow jobs waiting or running, in all
    int MaxQueuedWorkPerAddress = 64;     // a class of 50 logging in at once, one address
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
    // Before Listen.
    void SetLimits(const TMessageLimits& Limits);
    const TMessageLimits& Limits() const { return FLimits; }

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
    void ClearReceivedRequests();
    // The phone and reset codes issued (the latest ones): {"kind","uid","login","cellphone","code"}.
    QJsonArray IssuedCodes() const;
    // Ends a user's session as if it had run out; its connections are closed.
    bool ExpireSession(qint64 Uid);
    // The connections open now: {"conn","peer","uid"} (uid 0: bound to no session).
    QJsonArray Connections() const;
    // Told the user whenever a key of that user's ends: the session ended or was replaced,
    // or a password change renewed the key. What was issued under the old key ends with it.
    void SetSessionEndListener(std::function<void(qint64 Uid)> Listener) { FSessionEnded = std::move(Listener); }
    // Cuts the connections bound to a user (the one holding its session, and any left
    // from an earlier login) as a broken link would: reset, no reply. The session stays
    // for the client's next connection. False when there was none.
    bool CutConnections(qint64 Uid);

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
        QHostAddress Peer;                     // where it logged in (kept, never checked)
        QByteArray KeyDigest;                  // SHA-256 of its key
        qint64 LastSeenMs = 0;
        TMessageConnection* Holder = nullptr;  // the live connection acting for it, if any
    };
    struct TRecorded
    {
        QJsonObject Item;
        qsizetype Bytes = 0;
    };
    // One request's answer on its way: the fault it drew, and where it was recorded.
    struct TAnswering
    {
        qint64 ApiCode = 0;
        qint64 Uid = 0;
        qint64 Recorded = 0;
        bool Faulty = false;
        TFault Fault;
    };

    void AcceptConnections(QTcpServer* Server);
    void ConnectionClosed(TMessageConnection* C);
    void ReadConnection(TMessageConnection* C);
    void ReadFrames(TMessageConnection* C);
    void ProcessFrames(TMessageConnection* C);
    void HandleFrame(TMessageConnection* C, const QByteArray& Frame);
    QJsonObject Answer(TMessageConnection* C, TLink& Link, const TAnswering& A, const QByteArray& Frame,
                       const QJsonObject& Req, TAccount& User);
    void StartLater(TMessageConnection* C, TLink& Link, const TAnswering& A, const QByteArray& Frame,
                    const TAccount& User);
    void Finish(TMessageConnection* C, const TAnswering& A, QJsonObject Reply);
    void Deliver(TMessageConnection* C, const QByteArray& Bytes, const TFault* Fault);
    void Write(TMessageConnection* C, const QByteArray& Bytes);
    void Drop(TMessageConnection* C, const QString& Why);
    void Sweep();
    bool TakeToken(TMessageConnection* C);
    bool TakeFault(qint64 ApiCode, TFault& Fault);
    qint64 Record(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QJsonValue& Request, qsizetype Bytes);
    void MarkRefused(TMessageConnection* C, qint64 Recorded, qint64 ApiCode, qint64 Uid, const QString& Why);
    void Log(const QString& Line);
    QJsonObject CheckIdentity(TMessageConnection* C, qint64 Uid, const QJsonValue& Key, QString* Why);
    // A new key for Uid's session (held by C from now on); the old key, if any, ends.
    QString NewSessionKey(qint64 Uid, TSession& Session, TMessageConnection* C);
    void TakeOver(qint64 Uid, TSession& Session, TMessageConnection* C);
    // Uid's session, unless it ran out (then it ends here, Asking being the connection
    // that found out).
    TSession* LiveSession(qint64 Uid, TMessageConnection* Asking);
    // Ends Uid's session: the session and its stored row go, what was issued under its key
    // ends, and every connection bound to it is closed (Asking after its reply).
    bool EndSession(qint64 Uid, TMessageConnection* Asking, const QString& Why);
    // What an ended key leaves behind: the listener is told, and the connections bound to
    // Uid other than Keep are closed (Asking after its reply).
    void KeyEnded(qint64 Uid, TMessageConnection* Keep, TMessageConnection* Asking, const QString& Why);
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
    TMessageLimits FLimits;
    QHash<qint64, TSession> FSessions;
    QHash<qint64, TFault> FFaults;
    QList<TMessageConnection*> FConnections;
    QHash<QString, int> FPerAddress;
    QTimer* FSweep = nullptr;
    QElapsedTimer FRealTime;  // request rates are measured on it, whatever the clock says
    qint64 FLogSecond = -1;
    int FLogLines = 0;
    qint64 FLogQuiet = 0;
    QThreadPool* FPool = nullptr;
    int FQueuedWork = 0;
    QHash<QString, int> FQueuedWorkPerAddress;
    // Slow work waits here by address and the workers take the addresses in turn, so a
    // flood from one address delays another address's job by one job at most per worker.
    QHash<QString, std::deque<std::function<void()>>> FWaitingWork;
    std::deque<QString> FWorkTurns;
    int FRunningWork = 0;
    void QueueWork(const QString& Key, std::function<void()> Job);
    void StartWaitingWork();
    std::deque<TRecorded> FRequests;  // oldest first, capped in count and bytes
    qint64 FFirstRecorded = 1;        // the number of FRequests.front()
    qsizetype FRecordedBytes = 0;
    std::deque<QJsonObject> FIssuedCodes;  // oldest first, capped
    std::function<void(const QString&)> FCodeReporter;
    std::function<void(const QString&)> FLogger;
    std::function<void(qint64)> FSessionEnded;
};
