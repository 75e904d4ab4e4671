#include "MessageService.h"

#include "FrameCodec.h"
#include "RequestRouter.h"
#include "ServerJson.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <tuple>

using namespace ServerJson;

// One client connection: its bytes not yet framed, the user whose session it adopted, and
// the user the reset road cleared it for (a successful 303 or a 510 login).
class TMessageConnection : public QObject
{
public:
    explicit TMessageConnection(QTcpSocket* Socket, int Id) : Socket(Socket), Id(Id), Peer(Socket->peerAddress())
    {
        Socket->setParent(this);
    }

    QTcpSocket* Socket;
    int Id;
    QHostAddress Peer;
    QByteArray In;
    qint64 BoundUid = 0;
    qint64 BoundSession = 0;
    qint64 ResetUid = 0;
    // While the second half of a split frame waits, later replies wait behind it.
    bool Holding = false;
    QByteArray Held;
};

namespace
{
constexpr int MaxRecordedRequests = 20000;
constexpr int SplitGapMs = 100;

const QString NoSessionText = QStringLiteral("未登录或登录已过期，请重新登录");

bool SamePeer(const QHostAddress& A, const QHostAddress& B)
{
    return A.isEqual(B, QHostAddress::ConvertV4MappedToIPv4);
}

QJsonObject MaskSecrets(QJsonObject Request)
{
    for (const char* Key : {"password", "newPassword", "oldPassword"})
        if (Request.contains(QLatin1String(Key)))
            Request.insert(QLatin1String(Key), QStringLiteral("***"));
    return Request;
}
}

// What a handler may do with the transport: the sessions and the connection the request
// came on. One per request, living while the handler runs.
class TMessageService::TLink : public IRequestLink
{
public:
    TLink(TMessageService& Service, TMessageConnection* C) : S(Service), C(C) {}

    void OpenSession(qint64 Uid) override
    {
        S.FSessions.insert(Uid, TSession{S.FNextSessionId++, C->Peer, S.NowMs()});
        S.FStore.SaveSession(Uid, C->Peer.toString());
        C->BoundUid = Uid;
        C->BoundSession = S.FSessions.value(Uid).Id;
    }
    void CloseSession(qint64 Uid) override
    {
        S.ExpireSession(Uid);
        if (C->BoundUid == Uid)
        {
            C->BoundUid = 0;
            C->BoundSession = 0;
        }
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
        S.FIssuedCodes.append(Code);
        if (S.FCodeReporter)
            S.FCodeReporter(Line);
    }

private:
    TMessageService& S;
    TMessageConnection* C;
};

TMessageService::TMessageService(TRequestRouter& Router, TAccountStore& Store, std::function<qint64()> Clock,
                                 QObject* Parent)
    : QObject(Parent), FRouter(Router), FStore(Store), FNowMs(std::move(Clock))
{
    // Sessions outlive a restart: a client that was logged in keeps working.
    for (const TStoredSession& S : FStore.Sessions())
        FSessions.insert(S.Uid, TSession{FNextSessionId++, QHostAddress(S.Peer), NowMs()});
}

TMessageService::~TMessageService() = default;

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
                                      QStringLiteral("close"), QStringLiteral("replyclose")};
    const QStringList Parts = Spec.split(QLatin1Char(':'));
    bool CodeOk = false, ArgOk = true, CountOk = true;
    if (Parts.size() >= 2 && Parts.size() <= 4)
    {
        ApiCode = Parts[0].toLongLong(&CodeOk);
        Fault.Kind = Parts[1];
        Fault.Arg = Parts.size() > 2 && !Parts[2].isEmpty() ? Parts[2].toInt(&ArgOk) : 0;
        Fault.Count = Parts.size() > 3 ? Parts[3].toInt(&CountOk) : 0;
    }
    if (!CodeOk || !ArgOk || !CountOk || !Kinds.contains(Fault.Kind) || Fault.Arg < 0 || Fault.Count < 0)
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
    FStore.DeleteSession(Uid);
    return FSessions.remove(Uid) > 0;
}

void TMessageService::AcceptConnections(QTcpServer* Server)
{
    while (QTcpSocket* Socket = Server->nextPendingConnection())
    {
        Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto* C = new TMessageConnection(Socket, FNextConnectionId++);
        C->setParent(this);
        connect(Socket, &QTcpSocket::readyRead, C, [this, C] { ReadConnection(C); });
        connect(Socket, &QTcpSocket::disconnected, C, &QObject::deleteLater);
        if (Socket->bytesAvailable() > 0)
            ReadConnection(C);
    }
}

void TMessageService::ReadConnection(TMessageConnection* C)
{
    C->In.append(C->Socket->readAll());
    QList<QByteArray> Frames;
    const FrameCodec::TTakeResult Result = FrameCodec::TakeFrames(C->In, Frames, FMaxFrameBytes);
    QPointer<TMessageConnection> Guard(C);
    for (const QByteArray& Frame : Frames)
    {
        if (!Guard || C->Socket->state() != QAbstractSocket::ConnectedState)
            return;
        HandleFrame(C, Frame);
    }
    if (Result == FrameCodec::TTakeResult::Oversized && Guard)
    {
        Record(C, 0, 0, QStringLiteral("<frame over %1 bytes>").arg(FMaxFrameBytes));
        QJsonObject Reply = Refuse(ecTooLarge, QStringLiteral("message too large (over %1 bytes)").arg(FMaxFrameBytes));
        Reply.insert(QStringLiteral("apiCode"), 0);
        Write(C, FrameCodec::EncodeFrame(Reply));
        C->Socket->disconnectFromHost();
    }
}

void TMessageService::HandleFrame(TMessageConnection* C, const QByteArray& Frame)
{
    QJsonObject Req;
    QString Error;
    qint64 ApiCode = 0;
    if (FrameCodec::DecodeFrame(Frame, Req, &Error))
    {
        ApiCode = Int64Of(Req, QStringLiteral("apiCode"));
        if (ApiCode <= 0)
            Error = QStringLiteral("no \"apiCode\"");
    }
    if (!Error.isEmpty())
    {
        Record(C, 0, 0, QString::fromUtf8(Frame.left(200)));
        QJsonObject Reply = Refuse(ecBadRequest, QStringLiteral("bad request: %1").arg(Error));
        Reply.insert(QStringLiteral("apiCode"), 0);
        Write(C, FrameCodec::EncodeFrame(Reply));
        return;
    }
    const qint64 Uid = Int64Of(Req, QStringLiteral("uid"));
    Record(C, ApiCode, Uid, MaskSecrets(Req));

    TFault Fault;
    const bool Faulty = TakeFault(ApiCode, Fault);
    if (Faulty && Fault.Kind == QLatin1String("close"))
    {
        C->Socket->disconnectFromHost();
        return;
    }

    QJsonObject Reply = Answer(C, ApiCode, Uid, Frame, Req);
    Reply.insert(QStringLiteral("apiCode"), ApiCode + 1);
    if (!Reply.contains(QStringLiteral("errorCode")))
        Reply.insert(QStringLiteral("errorCode"), 0);
    Deliver(C, FrameCodec::EncodeFrame(Reply), Faulty ? &Fault : nullptr);
}

QJsonObject TMessageService::Answer(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QByteArray& Frame,
                                    const QJsonObject& Req)
{
    // The heartbeat stays with the transport: before login (uid 0) it only keeps the
    // link alive; with a uid it is a request of that user's session like any other.
    const bool Heartbeat = ApiCode == 1;
    const bool Open = Heartbeat ? Uid == 0 : !FRouter.NeedsSession(ApiCode);
    TLink Link(*this, C);
    TCaller Caller;
    Caller.Link = &Link;
    if (!Open)
    {
        QString Why;
        QJsonObject Refusal = CheckIdentity(C, Uid, &Why);
        // The session's user: the account, read afresh for every request.
        if (Refusal.isEmpty() && !FStore.FindByUid(Uid, Caller.User))
        {
            Why = QStringLiteral("no such account");
            Refusal = Refuse(ecNoSession, NoSessionText);
        }
        if (!Refusal.isEmpty())
        {
            MarkRefused(C, ApiCode, Uid, Why);
            return Refusal;
        }
    }
    if (Heartbeat)
        return Ok();
    const TRouted Routed = FRouter.Route(ApiCode, Frame, Req, Caller);
    if (!Routed.Refusal.isEmpty())
        MarkRefused(C, ApiCode, Uid, Routed.Refusal);
    if (Routed.Repeat && !FRequests.isEmpty())
        FRequests.last().insert(QStringLiteral("repeat"), true);
    return Routed.Reply;
}

QJsonObject TMessageService::CheckIdentity(TMessageConnection* C, qint64 Uid, QString* Why)
{
    if (C->BoundUid != 0 && Uid != C->BoundUid)
    {
        *Why = QStringLiteral("the connection belongs to user %1").arg(C->BoundUid);
        return Refuse(ecForbidden, QStringLiteral("该连接属于另一用户"));
    }
    // A connection stays with its user; it adopts that user's session (again, after a new
    // login replaced it) only from the address the session was opened from.
    TSession* S = LiveSession(Uid);
    if (!S)
    {
        *Why = QStringLiteral("no session");
        return Refuse(ecNoSession, NoSessionText);
    }
    if (C->BoundSession != S->Id)
    {
        if (!SamePeer(S->Peer, C->Peer))
        {
            *Why = QStringLiteral("the session was opened from another address");
            return Refuse(ecNoSession, NoSessionText);
        }
        C->BoundUid = Uid;
        C->BoundSession = S->Id;
    }
    S->LastSeenMs = NowMs();
    return {};
}

TMessageService::TSession* TMessageService::LiveSession(qint64 Uid)
{
    auto It = FSessions.find(Uid);
    if (It == FSessions.end())
        return nullptr;
    if (FSessionIdleMs > 0 && NowMs() - It->LastSeenMs > FSessionIdleMs)
    {
        FSessions.erase(It);
        FStore.DeleteSession(Uid);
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
    if (Kind == QLatin1String("delay"))
    {
        QTimer::singleShot(Fault->Arg, C, [this, C, Bytes] { Write(C, Bytes); });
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
    C->Socket->flush();
    C->Holding = true;
    const QByteArray Rest = Bytes.mid(At);
    QTimer::singleShot(SplitGapMs, C, [this, C, Rest] {
        C->Holding = false;
        const QByteArray Tail = Rest + C->Held;
        C->Held.clear();
        Write(C, Tail);
    });
}

void TMessageService::Write(TMessageConnection* C, const QByteArray& Bytes)
{
    if (C->Holding)
        C->Held.append(Bytes);
    else if (C->Socket->state() == QAbstractSocket::ConnectedState)
        C->Socket->write(Bytes);
}

QJsonArray TMessageService::ReceivedRequests() const
{
    QJsonArray Items;
    for (const QJsonObject& Item : FRequests)
        Items.append(Item);
    return Items;
}

void TMessageService::MarkRefused(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QString& Why)
{
    // The request was recorded just before it was answered, on this thread.
    if (!FRequests.isEmpty())
        FRequests.last().insert(QStringLiteral("refused"), Why);
    if (FLogger)
    {
        const TRequestRow* Row = FRouter.Find(ApiCode);
        FLogger(QStringLiteral("refused %1%2 uid %3 conn %4: %5")
                    .arg(ApiCode)
                    .arg(Row ? QLatin1Char(' ') + Row->Name : QString())
                    .arg(Uid)
                    .arg(C->Id)
                    .arg(Why));
    }
}

void TMessageService::Record(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QJsonValue& Request)
{
    if (FRequests.size() >= MaxRecordedRequests)
        FRequests.removeFirst();
    FRequests.append(QJsonObject{{QStringLiteral("conn"), C->Id},
                                 {QStringLiteral("peer"), C->Peer.toString()},
                                 {QStringLiteral("apiCode"), ApiCode},
                                 {QStringLiteral("uid"), Uid},
                                 {QStringLiteral("request"), Request}});
}

