#include "MessageService.h"

#include "FrameCodec.h"
#include "PasswordHash.h"
#include "RequestRouter.h"
#include "ServerJson.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace ServerJson;

// One client connection: its bytes not yet framed and the frames not yet answered, the
// user whose session it holds, the user the reset road cleared it for (a successful 303
// or a 510 login), and the times its bounds are measured from.
class TMessageConnection : public QObject
{
public:
    TMessageConnection(QTcpSocket* Socket, int Id, qint64 NowMs)
        : Socket(Socket), Id(Id), Peer(Socket->peerAddress()), PeerKey(AddressKey(Peer)), PeerText(Peer.toString()),
          OpenedMs(NowMs),
          LastReadMs(NowMs), LastWrittenMs(NowMs)
    {
        Socket->setParent(this);
    }

    static QString AddressKey(const QHostAddress& Address)
    {
        bool V4 = false;
        const quint32 Ip4 = Address.toIPv4Address(&V4);
        return V4 ? QHostAddress(Ip4).toString() : Address.toString();
    }

    QTcpSocket* Socket;
    int Id;
    QHostAddress Peer;
    QString PeerKey;
    QString PeerText;  // as the record of requests shows it
    QByteArray In;
    std::deque<QByteArray> Frames;
    qint64 BoundUid = 0;
    qint64 BoundSession = 0;
    qint64 ResetUid = 0;
    qint64 OpenedMs = 0;
    qint64 LastReadMs = 0;
    qint64 LastWrittenMs = 0;
    qint64 UnfinishedSinceMs = -1;  // a frame begun and not ended, since
    bool Busy = false;              // slow work of one of its requests is running
    bool Paused = false;            // too many reply bytes wait for the client
    bool Throttled = false;         // it sent faster than a client does: its frames wait
    bool TurnPending = false;       // its next frames wait for the others' turn
    double Tokens = 0;
    qint64 TokensAtMs = 0;
    bool Closed = false;
    // Its session ended with this request (a logout): closed once the reply is written.
    bool CloseAfterReply = false;
    // While the second half of a split frame waits, later replies wait behind it.
    bool Holding = false;
    QByteArray Held;
};

namespace
{
constexpr int MaxRecordedRequests = 20000;
constexpr qsizetype MaxRecordedBytes = 32 * 1024 * 1024;
constexpr qsizetype MaxRecordedFrameBytes = 16 * 1024;
constexpr int MaxIssuedCodes = 1000;
constexpr int SplitGapMs = 100;
constexpr int SweepMs = 1000;
constexpr qint64 SocketReadBuffer = 64 * 1024;

const QString NoSessionText = QStringLiteral("未登录或登录已过期，请重新登录");
const QString BusyText = QStringLiteral("服务器繁忙，请稍后再试");

const QString SessionKeyName = QStringLiteral("sessionKey");
constexpr int SessionKeyBytes = 32;

QJsonObject MaskSecrets(QJsonObject Request)
{
    for (const char* Key : {"password", "newPassword", "oldPassword", "sessionKey"})
        if (Request.contains(QLatin1String(Key)))
            Request.insert(QLatin1String(Key), QStringLiteral("***"));
    return Request;
}

// Slow work runs below the event thread's priority: a flood of password hashes may
// keep every worker busy, and the thread that answers all clients must still get a core
// at once when a request comes.
void YieldToTheEventThread()
{
    thread_local bool Lowered = false;
    if (Lowered)
        return;
    Lowered = true;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
}

QByteArray KeyDigest(const QString& Key)
{
    return QCryptographicHash::hash(Key.toUtf8(), QCryptographicHash::Sha256);
}
}

// What a handler may do with the transport: the sessions and the connection the request
// came on. One per request (and one more for its later answer), living while the handler runs.
class TMessageService::TLink : public IRequestLink
{
public:
    TLink(TMessageService& Service, TMessageConnection* C) : S(Service), C(C) {}

    QString OpenSession(qint64 Uid) override
    {
        // A session this login replaces ends here: its connections and its tickets.
        S.KeyEnded(Uid, C, nullptr, QStringLiteral("the user logged in again"));
        TSession Session;
        Session.Id = S.FNextSessionId++;
        Session.Peer = C->Peer;
        Session.LastSeenMs = S.NowMs();
        const QString Key = S.NewSessionKey(Uid, *S.FSessions.insert(Uid, Session), C);
        S.FRouter.Active(Uid, true);
        return Key;
    }
    QString RenewSessionKey(qint64 Uid) override
    {
        TSession* Session = S.LiveSession(Uid, C);
        if (!Session || Session->Holder != C)
            return {};
        const QString Key = S.NewSessionKey(Uid, *Session, C);
        // The connection goes on with the new key; what the old one was given ends.
        S.KeyEnded(Uid, C, nullptr, QStringLiteral("the password changed"));
        return Key;
    }
    void CloseSession(qint64 Uid) override
    {
        S.EndSession(Uid, C, C->BoundUid == Uid ? QStringLiteral("logged out") : QStringLiteral("the password was reset"));
    }
    qint64 ResetUid() const override { return C->ResetUid; }
    void SetResetUid(qint64 Uid) override { C->ResetUid = Uid; }
    QString ReconnectHost() const override
    {
        // The second port when there is one; a wildcard listener names the address reached.
        QHostAddress Host = S.FServer2 ? S.FAddress2 : S.FAddress;
        if (Host == QHostAddress::Any || Host == QHostAddress::AnyIPv4 || Host == QHostAddress::AnyIPv6)
            Host = C->Socket->localAddress();
        return Host.toString();
    }
    quint16 ReconnectPort() const override { return S.FServer2 ? S.Port2() : S.Port(); }
    QString EngineType() const override { return S.FEngineType; }
    void ReportCode(const QJsonObject& Code, const QString& Line) override
    {
        S.FIssuedCodes.push_back(Code);
        while (S.FIssuedCodes.size() > MaxIssuedCodes)
            S.FIssuedCodes.pop_front();
        if (S.FCodeReporter)
            S.FCodeReporter(Line);
    }
    QString PeerAddress() const override { return C->PeerKey; }
    void Later(std::function<void()> Work, std::function<QJsonObject(const TCaller&)> Then) override
    {
        FWork = std::move(Work);
        FThen = std::move(Then);
    }

    bool HasLater() const { return FWork && FThen; }
    std::function<void()> FWork;
    std::function<QJsonObject(const TCaller&)> FThen;

private:
    TMessageService& S;
    TMessageConnection* C;
};

TMessageService::TMessageService(TRequestRouter& Router, TAccountStore& Store, std::function<qint64()> Clock,
                                 QObject* Parent)
    : QObject(Parent), FRouter(Router), FStore(Store), FNowMs(std::move(Clock))
{
    // Sessions outlive a restart: a client that was logged in reconnects and keeps
    // working, as after any lost link.
    for (const TStoredSession& S : FStore.Sessions())
    {
        TSession Session;
        Session.Id = FNextSessionId++;
        Session.Peer = QHostAddress(S.Peer);
        Session.KeyDigest = S.KeyDigest;
        Session.LastSeenMs = NowMs();
        FSessions.insert(S.Uid, Session);
    }
    FRealTime.start();
    FPool = new QThreadPool(this);
    FPool->setMaxThreadCount(FLimits.Workers);
    FSweep = new QTimer(this);
    FSweep->setInterval(SweepMs);
    connect(FSweep, &QTimer::timeout, this, [this] { Sweep(); });
    FSweep->start();
}

TMessageService::~TMessageService()
{
    // Slow work still running answers into this object: it ends first.
    FPool->waitForDone();
}

void TMessageService::SetLimits(const TMessageLimits& Limits)
{
    FLimits = Limits;
    FPool->setMaxThreadCount(qMax(1, Limits.Workers));
    StartWaitingWork();
}

bool TMessageService::Listen(const QHostAddress& Address, quint16 Port, QString* Error)
{
    FServer = new QTcpServer(this);
    connect(FServer, &QTcpServer::newConnection, this, [this] { AcceptConnections(FServer); });
    if (!FServer->listen(Address, Port))
    {
        if (Error)
            *Error = FServer->errorString();
        return false;
    }
    FAddress = Address;
    FPort = FServer->serverPort();
    return true;
}

bool TMessageService::Listen2(const QHostAddress& Address, quint16 Port, QString* Error)
{
    FServer2 = new QTcpServer(this);
    connect(FServer2, &QTcpServer::newConnection, this, [this] { AcceptConnections(FServer2); });
    if (!FServer2->listen(Address, Port))
    {
        if (Error)
            *Error = FServer2->errorString();
        return false;
    }
    FAddress2 = Address;
    FPort2 = FServer2->serverPort();
    return true;
}

quint16 TMessageService::Port() const
{
    return FPort;
}

quint16 TMessageService::Port2() const
{
    return FPort2;
}

bool TMessageService::SetRefuseConnections(bool Refuse, QString* Error)
{
    if (Refuse == FRefusing)
        return true;
    FRefusing = Refuse;
    for (auto [Server, Address, Port] : {std::tuple{FServer, FAddress, FPort}, std::tuple{FServer2, FAddress2, FPort2}})
    {
        if (!Server)
            continue;
        if (Refuse)
            Server->close();
        else if (!Server->listen(Address, Port))
        {
            if (Error)
                *Error = Server->errorString();
            return false;
        }
    }
    return true;
}

bool TMessageService::ParseFault(const QString& Spec, qint64& ApiCode, TFault& Fault, QString* Error)
{
    static const QStringList Kinds = {QStringLiteral("noreply"), QStringLiteral("delay"), QStringLiteral("split"),
                                      QStringLiteral("splitdollar"), QStringLiteral("double"),
                                      QStringLiteral("close"), QStringLiteral("replyclose"),
                                      QStringLiteral("error"), QStringLiteral("strip")};
    const QStringList Parts = Spec.split(QLatin1Char(':'));
    bool CodeOk = false, ArgOk = true, CountOk = true;
    if (Parts.size() >= 2 && Parts.size() <= 4)
    {
        ApiCode = Parts[0].toLongLong(&CodeOk);
        Fault.Kind = Parts[1];
        // "strip" names a reply member where the others give a number.
        if (Fault.Kind == QLatin1String("strip"))
        {
            Fault.Key = Parts.size() > 2 ? Parts[2] : QString();
            ArgOk = !Fault.Key.isEmpty();
        }
        else
            Fault.Arg = Parts.size() > 2 && !Parts[2].isEmpty() ? Parts[2].toInt(&ArgOk) : 0;
        Fault.Count = Parts.size() > 3 ? Parts[3].toInt(&CountOk) : 0;
    }
    // Only an injected error code may be negative (a refusal the client must tell apart).
    const bool ArgInRange = Fault.Arg >= 0 || Fault.Kind == QLatin1String("error");
    if (!CodeOk || !ArgOk || !CountOk || !Kinds.contains(Fault.Kind) || !ArgInRange || Fault.Count < 0)
    {
        if (Error)
            *Error = QStringLiteral("bad fault \"%1\": expected CODE:KIND[:ARG[:COUNT]] with KIND one of %2")
                         .arg(Spec, Kinds.join(QLatin1Char(' ')));
        return false;
    }
    return true;
}

bool TMessageService::ExpireSession(qint64 Uid)
{
    return EndSession(Uid, nullptr, QStringLiteral("the session was ended"));
}

bool TMessageService::EndSession(qint64 Uid, TMessageConnection* Asking, const QString& Why)
{
    const bool Had = FSessions.remove(Uid) > 0;
    FStore.DeleteSession(Uid);
    KeyEnded(Uid, nullptr, Asking, Why);
    return Had;
}

void TMessageService::KeyEnded(qint64 Uid, TMessageConnection* Keep, TMessageConnection* Asking, const QString& Why)
{
    if (FSessionEnded)
        FSessionEnded(Uid);
    // A connection left bound to an ended session would only be answered with refusals
    // (which also keep it from ever being swept as idle) while its client believes itself
    // logged in: closed, it makes the client find out at once.
    const QList<TMessageConnection*> All = FConnections;
    for (TMessageConnection* C : All)
    {
        if (C->Closed || C == Keep || C->BoundUid != Uid)
            continue;
        C->BoundUid = 0;
        C->BoundSession = 0;
        if (C == Asking)
        {
            C->CloseAfterReply = true;
            continue;
        }
        Log(QStringLiteral("closed conn %1 of user %2: %3").arg(C->Id).arg(Uid).arg(Why));
        C->Socket->abort();
        ConnectionClosed(C);
    }
}

QJsonArray TMessageService::Connections() const
{
    QJsonArray Items;
    for (const TMessageConnection* C : FConnections)
        if (!C->Closed)
            Items.append(QJsonObject{{QStringLiteral("conn"), C->Id},
                                     {QStringLiteral("peer"), C->PeerText},
                                     {QStringLiteral("uid"), C->BoundUid}});
    return Items;
}

bool TMessageService::CutConnections(qint64 Uid)
{
    bool Cut = false;
    const QList<TMessageConnection*> All = FConnections;
    for (TMessageConnection* C : All)
        if (!C->Closed && C->BoundUid == Uid)
        {
            Log(QStringLiteral("cut conn %1 of user %2").arg(C->Id).arg(Uid));
            C->Socket->abort();
            ConnectionClosed(C);
            Cut = true;
        }
    return Cut;
}

QJsonArray TMessageService::IssuedCodes() const
{
    QJsonArray Items;
    for (const QJsonObject& Item : FIssuedCodes)
        Items.append(Item);
    return Items;
}

void TMessageService::Log(const QString& Line)
{
    if (!FLogger)
        return;
    // A flood is logged by its first lines each second and a count of the rest.
    const qint64 Second = FRealTime.elapsed() / 1000;
    if (Second != FLogSecond)
    {
        if (FLogQuiet > 0)
            FLogger(QStringLiteral("... %1 more lines not logged").arg(FLogQuiet));
        FLogSecond = Second;
        FLogLines = 0;
        FLogQuiet = 0;
    }
    if (++FLogLines > 50)
    {
        ++FLogQuiet;
        return;
    }
    FLogger(Line);
}

void TMessageService::AcceptConnections(QTcpServer* Server)
{
    while (QTcpSocket* Socket = Server->nextPendingConnection())
    {
        const QString Key = TMessageConnection::AddressKey(Socket->peerAddress());
        if (FConnections.size() >= FLimits.MaxConnections || FPerAddress.value(Key) >= FLimits.MaxConnectionsPerAddress)
        {
            Log(QStringLiteral("refused a connection from %1: %2 connections in all, %3 from that address")
                    .arg(Key)
                    .arg(FConnections.size())
                    .arg(FPerAddress.value(Key)));
            Socket->abort();
            Socket->deleteLater();
            continue;
        }
        Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Bytes a busy or unread connection sends wait in the kernel, not here.
        Socket->setReadBufferSize(SocketReadBuffer);
        auto* C = new TMessageConnection(Socket, FNextConnectionId++, NowMs());
        C->setParent(this);
        C->Tokens = FLimits.RequestBurst;
        C->TokensAtMs = FRealTime.elapsed();
        FConnections.append(C);
        ++FPerAddress[C->PeerKey];
        connect(Socket, &QTcpSocket::readyRead, C, [this, C] {
            C->LastReadMs = NowMs();
            ReadConnection(C);
        });
        connect(Socket, &QTcpSocket::bytesWritten, C, [this, C] {
            C->LastWrittenMs = NowMs();
            if (C->Paused && C->Socket->bytesToWrite() <= FLimits.ReplyHighWater / 2)
            {
                C->Paused = false;
                ReadConnection(C);
            }
        });
        connect(Socket, &QTcpSocket::disconnected, C, [this, C] { ConnectionClosed(C); });
        if (Socket->bytesAvailable() > 0)
            ReadConnection(C);
    }
}

void TMessageService::ConnectionClosed(TMessageConnection* C)
{
    if (C->Closed)
        return;
    C->Closed = true;
    FConnections.removeOne(C);
    if (--FPerAddress[C->PeerKey] <= 0)
        FPerAddress.remove(C->PeerKey);
    // The session it held waits for the client's next connection, which presents its key.
    if (C->BoundUid != 0)
    {
        auto It = FSessions.find(C->BoundUid);
        if (It != FSessions.end() && It->Holder == C)
            It->Holder = nullptr;
    }
    C->deleteLater();
}

void TMessageService::Drop(TMessageConnection* C, const QString& Why)
{
    Log(QStringLiteral("dropped conn %1 from %2: %3").arg(C->Id).arg(C->PeerKey, Why));
    C->Socket->abort();
    ConnectionClosed(C);
}

void TMessageService::Sweep()
{
    const qint64 Now = NowMs();
    const QList<TMessageConnection*> All = FConnections;
    for (TMessageConnection* C : All)
    {
        if (C->Closed)
            continue;
        const qint64 Waiting = C->Socket->bytesToWrite();
        if (Waiting > 0 && Now - C->LastWrittenMs > FLimits.StuckReaderMs)
            Drop(C, QStringLiteral("%1 reply bytes not taken for %2 s").arg(Waiting).arg((Now - C->LastWrittenMs) / 1000));
        else if (C->UnfinishedSinceMs >= 0 && Now - C->UnfinishedSinceMs > FLimits.UnfinishedFrameMs)
            Drop(C, QStringLiteral("a frame left unfinished for %1 s").arg((Now - C->UnfinishedSinceMs) / 1000));
        else if (!C->Busy && Waiting == 0 && Now - C->LastReadMs > FLimits.IdleMs)
            Drop(C, QStringLiteral("silent for %1 s").arg((Now - C->LastReadMs) / 1000));
    }
}

void TMessageService::ReadConnection(TMessageConnection* C)
{
    ReadFrames(C);
    // The replies of this turn go out now, together, rather than on the socket's next
    // write notice: a round of the event loop and two notifier changes fewer per request.
    // What the kernel does not take waits in the socket as before.
    if (!C->Closed && C->Socket->bytesToWrite() > 0)
        C->Socket->flush();
}

void TMessageService::ReadFrames(TMessageConnection* C)
{
    // Frames left from the last read go first; new bytes wait (in the kernel, holding the
    // client back) while a slow answer is being made, while the client leaves its replies
    // unread, and while it sends faster than a client does.
    ProcessFrames(C);
    if (C->Closed || C->Busy || C->Paused || C->Throttled || C->TurnPending || !C->Frames.empty()
        || C->Socket->bytesAvailable() <= 0)
        return;
    C->In.append(C->Socket->readAll());
    QList<QByteArray> Frames;
    const FrameCodec::TTakeResult Result = FrameCodec::TakeFrames(C->In, Frames, FMaxFrameBytes);
    for (QByteArray& Frame : Frames)
        C->Frames.push_back(std::move(Frame));
    if (C->In.isEmpty())
        C->UnfinishedSinceMs = -1;
    else if (C->UnfinishedSinceMs < 0 || !Frames.isEmpty())
        C->UnfinishedSinceMs = NowMs();
    if (Result == FrameCodec::TTakeResult::Oversized)
    {
        C->Frames.clear();
        Record(C, 0, 0, QStringLiteral("<frame over %1 bytes>").arg(FMaxFrameBytes), 0);
        QJsonObject Reply = Refuse(ecTooLarge, QStringLiteral("message too large (over %1 bytes)").arg(FMaxFrameBytes));
        Reply.insert(QStringLiteral("apiCode"), 0);
        Write(C, FrameCodec::EncodeFrame(Reply));
        C->Socket->disconnectFromHost();
        return;
    }
    ProcessFrames(C);
}

bool TMessageService::TakeToken(TMessageConnection* C)
{
    const qint64 Now = FRealTime.elapsed();
    C->Tokens = std::min<double>(FLimits.RequestBurst,
                                 C->Tokens + double(Now - C->TokensAtMs) * FLimits.RequestsPerSecond / 1000.0);
    C->TokensAtMs = Now;
    if (C->Tokens < 1)
        return false;
    C->Tokens -= 1;
    return true;
}

void TMessageService::ProcessFrames(TMessageConnection* C)
{
    QPointer<TMessageConnection> Guard(C);
    int Turn = FLimits.FramesPerTurn;
    while (Guard && !C->Closed && !C->Busy && !C->Paused && !C->Throttled && !C->TurnPending && !C->Frames.empty())
    {
        if (C->Socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (Turn-- <= 0)
        {
            // The others' events come first; this connection goes on after them.
            C->TurnPending = true;
            QMetaObject::invokeMethod(C, [this, C] {
                C->TurnPending = false;
                ReadConnection(C);
            }, Qt::QueuedConnection);
            return;
        }
        if (!TakeToken(C))
        {
            C->Throttled = true;
            const int WaitMs = qMax(1, int(std::ceil((1 - C->Tokens) * 1000.0 / FLimits.RequestsPerSecond)));
            QTimer::singleShot(WaitMs, C, [this, C] {
                C->Throttled = false;
                ReadConnection(C);
            });
            return;
        }
        const QByteArray Frame = std::move(C->Frames.front());
        C->Frames.pop_front();
        HandleFrame(C, Frame);
    }
}

void TMessageService::HandleFrame(TMessageConnection* C, const QByteArray& Frame)
{
    QJsonObject Req;
    QString Error;
    TAnswering A;
    if (FrameCodec::DecodeFrame(Frame, Req, &Error))
    {
        A.ApiCode = Int64Of(Req, QStringLiteral("apiCode"));
        if (A.ApiCode <= 0)
            Error = QStringLiteral("no \"apiCode\"");
    }
    if (!Error.isEmpty())
    {
        Record(C, 0, 0, QString::fromUtf8(Frame.left(200)), 200);
        QJsonObject Reply = Refuse(ecBadRequest, QStringLiteral("bad request: %1").arg(Error));
        Reply.insert(QStringLiteral("apiCode"), 0);
        Write(C, FrameCodec::EncodeFrame(Reply));
        return;
    }
    A.Uid = Int64Of(Req, QStringLiteral("uid"));
    // A request that names no user (the spoken word's 281 carries only its text) is one of
    // the user this connection was logged in for: the session, not the client, says who.
    if (A.Uid == 0 && A.ApiCode != 1 && C->BoundUid != 0)
        A.Uid = C->BoundUid;
    // A large request is recorded by its code alone: the record stays small whatever comes.
    A.Recorded = Frame.size() > MaxRecordedFrameBytes
                     ? Record(C, A.ApiCode, A.Uid,
                              QJsonObject{{QStringLiteral("apiCode"), A.ApiCode},
                                          {QStringLiteral("uid"), A.Uid},
                                          {QStringLiteral("bytes"), Frame.size()}},
                              128)
                     : Record(C, A.ApiCode, A.Uid, MaskSecrets(Req), Frame.size());

    A.Faulty = TakeFault(A.ApiCode, A.Fault);
    if (A.Faulty && A.Fault.Kind == QLatin1String("close"))
    {
        C->Socket->disconnectFromHost();
        return;
    }
    if (A.Faulty && A.Fault.Kind == QLatin1String("error"))
    {
        // A failure of the server's own: nothing is stored, the reply says only the code.
        Finish(C, A, QJsonObject{{QStringLiteral("errorCode"), A.Fault.Arg},
                                 {QStringLiteral("errorText"), QStringLiteral("injected error %1").arg(A.Fault.Arg)}});
        return;
    }

    TLink Link(*this, C);
    TAccount User;
    const QJsonObject Reply = Answer(C, Link, A, Frame, Req, User);
    if (Reply.isEmpty() && Link.HasLater())
        StartLater(C, Link, A, Frame, User);
    else
        Finish(C, A, Reply);
}

void TMessageService::Finish(TMessageConnection* C, const TAnswering& A, QJsonObject Reply)
{
    Reply.insert(QStringLiteral("apiCode"), A.ApiCode + 1);
    if (!Reply.contains(QStringLiteral("errorCode")))
        Reply.insert(QStringLiteral("errorCode"), 0);
    if (A.Faulty && A.Fault.Kind == QLatin1String("strip"))
        Reply.remove(A.Fault.Key);
    Deliver(C, FrameCodec::EncodeFrame(Reply), A.Faulty ? &A.Fault : nullptr);
    if (C->CloseAfterReply && !C->Closed)
    {
        Log(QStringLiteral("closed conn %1: its session ended").arg(C->Id));
        C->Socket->disconnectFromHost();
    }
}

QJsonObject TMessageService::Answer(TMessageConnection* C, TLink& Link, const TAnswering& A, const QByteArray& Frame,
                                    const QJsonObject& Req, TAccount& User)
{
    // The heartbeat stays with the transport: before login (uid 0) it only keeps the
    // link alive; with a uid it is a request of that user's session like any other.
    const bool Heartbeat = A.ApiCode == 1;
    const bool Open = Heartbeat ? A.Uid == 0 : !FRouter.NeedsSession(A.ApiCode);
    TCaller Caller;
    Caller.Link = &Link;
    if (!Open)
    {
        QString Why;
        QJsonObject Refusal = CheckIdentity(C, A.Uid, Req.value(SessionKeyName), &Why);
        // The session's user: the account, read afresh for every request.
        if (Refusal.isEmpty() && !FStore.FindByUid(A.Uid, Caller.User))
        {
            Why = QStringLiteral("no such account");
            Refusal = Refuse(ecNoSession, NoSessionText);
        }
        if (!Refusal.isEmpty())
        {
            MarkRefused(C, A.Recorded, A.ApiCode, A.Uid, Why);
            return Refusal;
        }
    }
    User = Caller.User;
    if (Caller.User.Uid > 0)
        FRouter.Active(Caller.User.Uid, false);
    if (Heartbeat)
        return Ok();
    const TRouted Routed = FRouter.Route(A.ApiCode, Frame, Req, Caller);
    if (!Routed.Refusal.isEmpty())
        MarkRefused(C, A.Recorded, A.ApiCode, A.Uid, Routed.Refusal);
    if (Routed.Repeat)
    {
        const qint64 At = A.Recorded - FFirstRecorded;
        if (At >= 0 && At < qint64(FRequests.size()))
            FRequests[size_t(At)].Item.insert(QStringLiteral("repeat"), true);
    }
    if (Routed.Later && !Link.HasLater())
        return Refuse(ecInternal, QStringLiteral("服务器内部错误"));
    return Routed.Reply;
}

void TMessageService::StartLater(TMessageConnection* C, TLink& Link, const TAnswering& A, const QByteArray& Frame,
                                 const TAccount& User)
{
    const QString Key = C->PeerKey;
    if (FQueuedWork >= FLimits.MaxQueuedWork || FQueuedWorkPerAddress.value(Key) >= FLimits.MaxQueuedWorkPerAddress)
    {
        MarkRefused(C, A.Recorded, A.ApiCode, A.Uid,
                    QStringLiteral("slow work queue full (%1 in all, %2 from %3)")
                        .arg(FQueuedWork)
                        .arg(FQueuedWorkPerAddress.value(Key))
                        .arg(Key));
        Finish(C, A, Refuse(ecBusy, BusyText));
        return;
    }
    ++FQueuedWork;
    ++FQueuedWorkPerAddress[Key];
    C->Busy = true;
    QPointer<TMessageConnection> Guard(C);
    auto Work = std::move(Link.FWork);
    auto Then = std::move(Link.FThen);
    auto Done = [this, Guard, Key, A, Frame, User, Then](bool Failed) {
        --FQueuedWork;
        if (--FQueuedWorkPerAddress[Key] <= 0)
            FQueuedWorkPerAddress.remove(Key);
        // The client has gone: nothing is applied for it.
        if (!Guard || Guard->Closed)
            return;
        TMessageConnection* C = Guard.data();
        C->Busy = false;
        TLink Link(*this, C);
        TCaller Caller;
        Caller.User = User;
        Caller.Link = &Link;
        QJsonObject Reply = Failed ? Refuse(ecInternal, QStringLiteral("服务器内部错误")) : Then(Caller);
        if (Reply.isEmpty())
            Reply = Refuse(ecInternal, QStringLiteral("服务器内部错误"));
        FRouter.Answered(A.ApiCode, Frame, Caller, Reply);
        Finish(C, A, Reply);
        if (Guard && !Guard->Closed)
            ReadConnection(Guard);
    };
    QueueWork(Key, [this, Work, Done] {
        YieldToTheEventThread();
        bool Failed = false;
        try
        {
            Work();
        }
        catch (...)
        {
            Failed = true;
        }
        // The service waits for its workers before it goes, so it is there to be told.
        QMetaObject::invokeMethod(
            this,
            [this, Done, Failed] {
                --FRunningWork;
                Done(Failed);
                StartWaitingWork();
            },
            Qt::QueuedConnection);
    });
}

void TMessageService::QueueWork(const QString& Key, std::function<void()> Job)
{
    auto& Waiting = FWaitingWork[Key];
    if (Waiting.empty())
        FWorkTurns.push_back(Key);
    Waiting.push_back(std::move(Job));
    StartWaitingWork();
}

void TMessageService::StartWaitingWork()
{
    while (FRunningWork < qMax(1, FLimits.Workers) && !FWorkTurns.empty())
    {
        const QString Key = FWorkTurns.front();
        FWorkTurns.pop_front();
        auto& Waiting = FWaitingWork[Key];
        std::function<void()> Job = std::move(Waiting.front());
        Waiting.pop_front();
        if (Waiting.empty())
            FWaitingWork.remove(Key);
        else
            FWorkTurns.push_back(Key);
        ++FRunningWork;
        FPool->start(std::move(Job));
    }
}

QJsonObject TMessageService::CheckIdentity(TMessageConnection* C, qint64 Uid, const QJsonValue& Key, QString* Why)
{
    if (C->BoundUid != 0 && Uid != C->BoundUid)
    {
        *Why = QStringLiteral("the connection belongs to user %1").arg(C->BoundUid);
        return Refuse(ecForbidden, QStringLiteral("该连接属于另一用户"));
    }
    TSession* S = LiveSession(Uid, C);
    if (!S)
    {
        *Why = QStringLiteral("no session");
        return Refuse(ecNoSession, NoSessionText);
    }
    if (!Key.isUndefined())
    {
        // The uid only says which session to check the key against; the key decides.
        if (!Key.isString() || S->KeyDigest.isEmpty()
            || !PasswordHash::ConstantTimeEqual(KeyDigest(Key.toString()), S->KeyDigest))
        {
            *Why = QStringLiteral("a wrong session key");
            return Refuse(ecNoSession, NoSessionText);
        }
        if (S->Holder != C)
            TakeOver(Uid, *S, C);
    }
    if (S->Holder != C)
    {
        *Why = C->BoundUid == Uid ? QStringLiteral("the session went on on another connection")
                                  : QStringLiteral("no session key presented");
        return Refuse(ecNoSession, NoSessionText);
    }
    S->LastSeenMs = NowMs();
    return {};
}

QString TMessageService::NewSessionKey(qint64 Uid, TSession& Session, TMessageConnection* C)
{
    QByteArray Raw(SessionKeyBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(Raw.data()), SessionKeyBytes / 4);
    const QString Key = QString::fromLatin1(Raw.toHex());
    // A connection that logs in as another user lets go of the session it held.
    if (C->BoundUid != 0 && C->BoundUid != Uid)
    {
        auto Held = FSessions.find(C->BoundUid);
        if (Held != FSessions.end() && Held->Holder == C)
            Held->Holder = nullptr;
    }
    Session.KeyDigest = KeyDigest(Key);
    Session.Holder = C;
    C->BoundUid = Uid;
    C->BoundSession = Session.Id;
    FStore.SaveSession(Uid, Session.Peer.toString(), Session.KeyDigest);
    return Key;
}

void TMessageService::TakeOver(qint64 Uid, TSession& Session, TMessageConnection* C)
{
    TMessageConnection* Old = Session.Holder;
    Session.Holder = C;
    C->BoundUid = Uid;
    C->BoundSession = Session.Id;
    // The client left that connection for this one: whatever it still sends is not the
    // client's, and nothing more is answered on it.
    if (Old && Old != C && !Old->Closed)
    {
        Log(QStringLiteral("conn %1 took the session of user %2 over from conn %3").arg(C->Id).arg(Uid).arg(Old->Id));
        Old->BoundUid = 0;
        Old->Socket->abort();
        ConnectionClosed(Old);
    }
}

TMessageService::TSession* TMessageService::LiveSession(qint64 Uid, TMessageConnection* Asking)
{
    auto It = FSessions.find(Uid);
    if (It == FSessions.end())
        return nullptr;
    if (FSessionIdleMs > 0 && NowMs() - It->LastSeenMs > FSessionIdleMs)
    {
        EndSession(Uid, Asking, QStringLiteral("the session ran out"));
        return nullptr;
    }
    return &It.value();
}

bool TMessageService::TakeFault(qint64 ApiCode, TFault& Fault)
{
    auto It = FFaults.find(ApiCode);
    if (It == FFaults.end())
        return false;
    Fault = *It;
    if (It->Count > 0 && --It->Count == 0)
        FFaults.erase(It);
    return true;
}

void TMessageService::Deliver(TMessageConnection* C, const QByteArray& Bytes, const TFault* Fault)
{
    if (!Fault)
    {
        Write(C, Bytes);
        return;
    }
    const QString& Kind = Fault->Kind;
    if (Kind == QLatin1String("noreply"))
        return;
    // These changed what the reply says, not how it travels.
    if (Kind == QLatin1String("error") || Kind == QLatin1String("strip"))
    {
        Write(C, Bytes);
        return;
    }
    QPointer<TMessageConnection> Guard(C);
    if (Kind == QLatin1String("delay"))
    {
        QTimer::singleShot(Fault->Arg, C, [this, Guard, Bytes] {
            if (Guard && !Guard->Closed)
                Write(Guard, Bytes);
        });
        return;
    }
    if (Kind == QLatin1String("double"))
    {
        QJsonObject Beat{{QStringLiteral("apiCode"), 2}, {QStringLiteral("errorCode"), 0}};
        Write(C, FrameCodec::EncodeFrame(Beat) + Bytes);
        return;
    }
    if (Kind == QLatin1String("replyclose"))
    {
        Write(C, Bytes);
        if (Guard && !C->Closed)
            C->Socket->disconnectFromHost();
        return;
    }
    // split / splitdollar: two writes far enough apart that the client reads them apart.
    qsizetype At = Bytes.size() / 2;
    if (Kind == QLatin1String("splitdollar"))
        At = Bytes.size() - 1;
    else if (Fault->Arg > 0)
        At = qMin<qsizetype>(Fault->Arg, Bytes.size() - 1);
    Write(C, Bytes.left(At));
    if (!Guard || C->Closed)
        return;
    C->Socket->flush();
    C->Holding = true;
    const QByteArray Rest = Bytes.mid(At);
    QTimer::singleShot(SplitGapMs, C, [this, Guard, Rest] {
        if (!Guard || Guard->Closed)
            return;
        Guard->Holding = false;
        const QByteArray Tail = Rest + Guard->Held;
        Guard->Held.clear();
        Write(Guard, Tail);
    });
}

void TMessageService::Write(TMessageConnection* C, const QByteArray& Bytes)
{
    if (C->Closed)
        return;
    if (C->Holding)
    {
        C->Held.append(Bytes);
        return;
    }
    if (C->Socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (C->Socket->bytesToWrite() == 0)
        C->LastWrittenMs = NowMs();
    C->Socket->write(Bytes);
    // A client that sends and never reads: its requests wait, and past the cap it goes.
    const qint64 Waiting = C->Socket->bytesToWrite();
    if (Waiting > FLimits.MaxReplyBacklog)
        Drop(C, QStringLiteral("%1 reply bytes not taken").arg(Waiting));
    else if (Waiting > FLimits.ReplyHighWater)
        C->Paused = true;
}

QJsonArray TMessageService::ReceivedRequests() const
{
    QJsonArray Items;
    for (const TRecorded& R : FRequests)
        Items.append(R.Item);
    return Items;
}

void TMessageService::ClearReceivedRequests()
{
    FFirstRecorded += qint64(FRequests.size());
    FRequests.clear();
    FRecordedBytes = 0;
}

void TMessageService::MarkRefused(TMessageConnection* C, qint64 Recorded, qint64 ApiCode, qint64 Uid, const QString& Why)
{
    const qint64 At = Recorded - FFirstRecorded;
    if (At >= 0 && At < qint64(FRequests.size()))
        FRequests[size_t(At)].Item.insert(QStringLiteral("refused"), Why);
    if (FLogger)
    {
        const TRequestRow* Row = FRouter.Find(ApiCode);
        Log(QStringLiteral("refused %1%2 uid %3 conn %4: %5")
                .arg(ApiCode)
                .arg(Row ? QLatin1Char(' ') + Row->Name : QString())
                .arg(Uid)
                .arg(C->Id)
                .arg(Why));
    }
}

qint64 TMessageService::Record(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QJsonValue& Request,
                               qsizetype Bytes)
{
    while (!FRequests.empty()
           && (FRequests.size() >= MaxRecordedRequests || FRecordedBytes + Bytes > MaxRecordedBytes))
    {
        FRecordedBytes -= FRequests.front().Bytes;
        FRequests.pop_front();
        ++FFirstRecorded;
    }
    FRequests.push_back(TRecorded{QJsonObject{{QStringLiteral("conn"), C->Id},
                                              {QStringLiteral("peer"), C->PeerText},
                                              {QStringLiteral("apiCode"), ApiCode},
                                              {QStringLiteral("uid"), Uid},
                                              {QStringLiteral("request"), Request}},
                                  Bytes});
    FRecordedBytes += Bytes;
    return FFirstRecorded + qint64(FRequests.size()) - 1;
}
