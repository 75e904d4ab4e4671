#include "MessageService.h"

#include "FrameCodec.h"
#include "IFileStorage.h"
#include "PasswordHash.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cmath>
#include <tuple>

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
// Error codes of refusals. 510 is the client's "password must be changed".
enum : int
{
    ecBadRequest = 400,
    ecNoSession = 401,
    ecForbidden = 403,
    ecNotFound = 404,
    ecTooLarge = 413,
    ecInternal = 500,
    ecMustChangePassword = 510,
    ecWrongLogin = 1001,
    ecWrongUserType = 1002,
    ecWrongCode = 1003,
    ecCodeFirst = 1004,
    ecWrongPhone = 1005,
    ecWrongOldPassword = 1006,
    ecNoBoundPhone = 1007,
    ecBadPassword = 1008,
    ecNoStorage = 1009,
    ecNoAvatarFile = 1010,
};

constexpr qint64 CodeLifetimeMs = 10 * 60 * 1000;
constexpr int MaxWrongCodeTries = 5;
constexpr int MaxRecordedRequests = 20000;
constexpr int SplitGapMs = 100;

QJsonObject Ok()
{
    return QJsonObject{{QStringLiteral("errorCode"), 0}};
}

QJsonObject Refuse(int Code, const QString& Text)
{
    return QJsonObject{{QStringLiteral("errorCode"), Code}, {QStringLiteral("errorText"), Text}};
}

// Numbers arrive as JSON numbers or as text; anything else reads as 0.
qint64 Int64Of(const QJsonObject& O, const QString& Key)
{
    const QJsonValue V = O.value(Key);
    if (V.isString())
        return V.toString().trimmed().toLongLong();
    // Beyond 2^53 a JSON number is no longer an exact integer (and beyond 2^63 the cast
    // would be undefined): such ids and codes read as 0, which nothing accepts.
    if (V.isDouble() && std::abs(V.toDouble()) < 9.0e15)
        return static_cast<qint64>(V.toDouble());
    return 0;
}

QString TextOf(const QJsonObject& O, const QString& Key)
{
    const QJsonValue V = O.value(Key);
    if (V.isDouble())
        return QString::number(static_cast<qint64>(V.toDouble()));
    return V.toString();
}

bool SamePeer(const QHostAddress& A, const QHostAddress& B)
{
    return A.isEqual(B, QHostAddress::ConvertV4MappedToIPv4);
}

// The passwords the client may set: 6 to 16 ASCII letters and digits.
bool IsValidNewPassword(const QString& Password)
{
    static const QRegularExpression Rule(QStringLiteral("^[A-Za-z0-9]{6,16}$"));
    return Rule.match(Password).hasMatch();
}

// Object keys handed to the file storage: relative, no "..", a small character set.
bool IsValidKey(const QString& Key)
{
    static const QRegularExpression Rule(QStringLiteral("^[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*$"));
    return Key.size() <= 200 && Rule.match(Key).hasMatch() && !Key.split(QLatin1Char('/')).contains(QStringLiteral(".."))
        && !Key.split(QLatin1Char('/')).contains(QStringLiteral("."));
}

QJsonObject MaskSecrets(QJsonObject Request)
{
    for (const char* Key : {"password", "newPassword", "oldPassword"})
        if (Request.contains(QLatin1String(Key)))
            Request.insert(QLatin1String(Key), QStringLiteral("***"));
    return Request;
}

bool IsPreLogin(qint64 ApiCode, qint64 Uid)
{
    return ApiCode == 5 || ApiCode == 301 || ApiCode == 303 || ApiCode == 1195 || (ApiCode == 1 && Uid == 0);
}

const char* const CardCounters[] = {"bronzeMedalCount", "cupCount", "goldCup", "silverCup", "bronzeCup",
                                    "flowerCount", "beFollowCount", "goldMedalCount", "howmuch",
                                    "silverMedalCount", "studyDuration", "studyNum", "totalMoney",
                                    "totalPoint", "totalScore", "userLevel", "lastMonthGold",
                                    "lastMonthCup", "lastMonthEmoney"};
}

TMessageService::TMessageService(TAccountStore& Store, IFileStorage* Files, QObject* Parent)
    : QObject(Parent), FStore(Store), FFiles(Files)
{
    FClock.start();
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

    QJsonObject Reply = CheckIdentity(C, ApiCode, Uid);
    if (Reply.isEmpty())
        Reply = Dispatch(C, ApiCode, Uid, Req);
    Reply.insert(QStringLiteral("apiCode"), ApiCode + 1);
    if (!Reply.contains(QStringLiteral("errorCode")))
        Reply.insert(QStringLiteral("errorCode"), 0);
    Deliver(C, FrameCodec::EncodeFrame(Reply), Faulty ? &Fault : nullptr);
}

QJsonObject TMessageService::CheckIdentity(TMessageConnection* C, qint64 ApiCode, qint64 Uid)
{
    if (IsPreLogin(ApiCode, Uid))
        return {};
    if (C->BoundUid != 0 && Uid != C->BoundUid)
        return Refuse(ecForbidden, QStringLiteral("该连接属于另一用户"));
    // A connection stays with its user; it adopts that user's session (again, after a new
    // login replaced it) only from the address the session was opened from.
    TSession* S = LiveSession(Uid);
    if (!S)
        return Refuse(ecNoSession, QStringLiteral("未登录或登录已过期，请重新登录"));
    if (C->BoundSession != S->Id)
    {
        if (!SamePeer(S->Peer, C->Peer))
            return Refuse(ecNoSession, QStringLiteral("未登录或登录已过期，请重新登录"));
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

QJsonObject TMessageService::Dispatch(TMessageConnection* C, qint64 ApiCode, qint64 Uid, const QJsonObject& Req)
{
    switch (ApiCode)
    {
    case 1: // Heartbeat: an empty success
        return Ok();
    case 5: // UserLogin: the server and port to reconnect to, the user id, version data, engine
        return UserLogin(C, Req);
    case 9: // UserLogout: ends the session
        return UserLogout(C, Uid);
    case 11: // QueryUploadToken: upload address and form fields
        return QueryUploadToken(Uid, Req);
    case 13: // QueryDownloadUrl: download address, empty when nothing is stored
        return QueryDownloadUrl(Req);
    case 17: // ChangeStudentInfo
        return ChangeProfile(Uid, Req, 1);
    case 25: // ChangeTeacherInfo
        return ChangeProfile(Uid, Req, 2);
    case 295: // AskPhoneCode: a code for the phone to be bound
        return AskPhoneCode(Uid, Req);
    case 297: // BindPhone
        return BindPhone(Uid, Req);
    case 301: // AskResetCode: a code to the account's bound phone
        return AskResetCode(Req);
    case 303: // CheckResetCode
        return CheckResetCode(C, Req);
    case 1077: // ChangeUserAccount: new avatar or new password
        return ChangeUserAccount(Uid, Req);
    case 1195: // SetNewPassword: the end of the reset road or of a forced change
        return SetNewPassword(C, Req);
    case 2015: // QueryUserCard: "items" with one card
        return QueryUserCard(Uid, Req);
    case 2017: // QueryStudentRecord: "items" with one record
        return QueryStudentRecord(Uid, Req);
    case 2025: // QueryTeacherRecord: "items" with one record
        return QueryTeacherRecord(Uid, Req);
    default:
        return Refuse(ecNotFound, QStringLiteral("unknown request %1").arg(ApiCode));
    }
}

QJsonObject TMessageService::UserLogin(TMessageConnection* C, const QJsonObject& Req)
{
    TAccount A;
    const QString Login = TextOf(Req, QStringLiteral("username")).trimmed();
    if (Login.isEmpty() || !FStore.FindByLogin(Login, A)
        || !PasswordHash::Verify(TextOf(Req, QStringLiteral("password")), A.PasswordHash))
        return Refuse(ecWrongLogin, QStringLiteral("用户名或密码错误"));
    if (Int64Of(Req, QStringLiteral("userType")) != A.Role)
        return Refuse(ecWrongUserType, A.Role == 1 ? QStringLiteral("这是学生账号，请选择“学生使用”后登录")
                                                   : QStringLiteral("这是教师账号，请选择“老师使用”后登录"));
    if (A.MustChange)
    {
        C->ResetUid = A.Uid;
        return Refuse(ecMustChangePassword, QStringLiteral("首次登录需要修改密码\\r\\n请设置新密码"));
    }

    // One session per user: a new login replaces the old one and its connections.
    FSessions.insert(A.Uid, TSession{FNextSessionId++, C->Peer, NowMs()});
    FStore.SaveSession(A.Uid, C->Peer.toString());
    C->BoundUid = A.Uid;
    C->BoundSession = FSessions.value(A.Uid).Id;

    // The second port when there is one; a wildcard listener names the address reached.
    const bool Second = FServer2 != nullptr;
    QHostAddress Host = Second ? FAddress2 : FAddress;
    if (Host == QHostAddress::Any || Host == QHostAddress::AnyIPv4 || Host == QHostAddress::AnyIPv6)
        Host = C->Socket->localAddress();
    QJsonObject R = Ok();
    R.insert(QStringLiteral("server"), Host.toString());
    R.insert(QStringLiteral("port"), Second ? Port2() : Port());
    R.insert(QStringLiteral("uid"), A.Uid);
    R.insert(QStringLiteral("version"), FStore.Meta(QStringLiteral("version")));
    R.insert(QStringLiteral("versionType"), FStore.Meta(QStringLiteral("versionType")).toInt());
    R.insert(QStringLiteral("versionId"), FStore.Meta(QStringLiteral("versionId")).toInt());
    R.insert(QStringLiteral("username"), A.Login);
    R.insert(QStringLiteral("schoolUserId"), A.SchoolUserId);
    R.insert(QStringLiteral("engineType"), A.EngineType.isEmpty() ? FEngineType : A.EngineType);
    return R;
}

QJsonObject TMessageService::UserLogout(TMessageConnection* C, qint64 Uid)
{
    ExpireSession(Uid);
    C->BoundUid = 0;
    C->BoundSession = 0;
    return Ok();
}

QJsonObject TMessageService::UserCard(const TAccount& A) const
{
    QJsonObject Card;
    for (const char* Key : CardCounters)
        Card.insert(QLatin1String(Key), A.Stats.value(QLatin1String(Key)).toDouble(0));
    Card.insert(QStringLiteral("levelName"), A.Stats.value(QLatin1String("levelName")).toString());
    Card.insert(QStringLiteral("nickname"), A.Nickname);
    Card.insert(QStringLiteral("truename"), A.Truename);
    Card.insert(QStringLiteral("schoolId"), A.SchoolId);
    Card.insert(QStringLiteral("schoolName"), FStore.SchoolName(A.SchoolId));
    Card.insert(QStringLiteral("avatar"), A.Avatar);
    Card.insert(QStringLiteral("email"), A.Email);
    Card.insert(QStringLiteral("areaid"), A.AreaId);

    TClassInfo Class;
    bool HasClass = false;
    if (A.Role == 1)
        HasClass = FStore.FindClass(A.ClassesId, Class);
    else if (const QList<TClassInfo> Taught = FStore.ClassesOfTeacher(A.Uid); !Taught.isEmpty())
    {
        Class = Taught.first();
        HasClass = true;
    }
    TAccount Teacher;
    if (HasClass && A.Role == 1)
        FStore.FindByUid(Class.TeacherUid, Teacher);
    else if (A.Role == 2)
        Teacher = A;
    Card.insert(QStringLiteral("classesId"), HasClass ? Class.Id : 0);
    Card.insert(QStringLiteral("className"), HasClass ? Class.Name : QString());
    Card.insert(QStringLiteral("classLevel"), HasClass ? Class.ClassLevel : 0);
    Card.insert(QStringLiteral("teacherId"), Teacher.Uid);
    Card.insert(QStringLiteral("teacherName"), Teacher.Truename);
    return Card;
}

QJsonObject TMessageService::OwnRecord(const TAccount& A) const
{
    // The password never leaves the server; the key stays for clients that echo it back.
    QJsonObject R{{QStringLiteral("areaId"), A.AreaId},
                  {QStringLiteral("address"), A.Address},
                  {QStringLiteral("avatar"), A.Avatar},
                  {QStringLiteral("cellphone"), A.Cellphone},
                  {QStringLiteral("email"), A.Email},
                  {QStringLiteral("nickname"), A.Nickname},
                  {QStringLiteral("password"), QString()},
                  {QStringLiteral("telephone"), A.Telephone},
                  {QStringLiteral("truename"), A.Truename},
                  {QStringLiteral("signature"), A.Signature},
                  {QStringLiteral("gender"), A.Gender},
                  {QStringLiteral("source"), A.Source},
                  {QStringLiteral("status"), A.Status}};
    if (A.Role == 1)
    {
        R.insert(QStringLiteral("studentId"), A.Uid);
        R.insert(QStringLiteral("recognizeCode"), A.Login);
        TClassInfo Class;
        TAccount Teacher;
        if (FStore.FindClass(A.ClassesId, Class) && FStore.FindByUid(Class.TeacherUid, Teacher))
        {
            const QJsonObject T{{QStringLiteral("teacherId"), Teacher.Uid}, {QStringLiteral("truename"), Teacher.Truename}};
            R.insert(QStringLiteral("teacher"), QString::fromUtf8(QJsonDocument(T).toJson(QJsonDocument::Compact)));
        }
    }
    else
    {
        R.insert(QStringLiteral("teacherId"), A.Uid);
        R.insert(QStringLiteral("schoolId"), A.SchoolId);
        R.insert(QStringLiteral("loginNo"), A.Login);
    }
    return R;
}

QJsonObject TMessageService::QueryUserCard(qint64 Uid, const QJsonObject& Req)
{
    const qint64 Wanted = Req.contains(QStringLiteral("userId")) ? Int64Of(Req, QStringLiteral("userId")) : Uid;
    TAccount Self, A;
    if (!FStore.FindByUid(Wanted, A) || (Wanted != Uid && !FStore.FindByUid(Uid, Self)))
        return Refuse(ecNotFound, QStringLiteral("用户不存在"));
    if (Wanted != Uid && A.SchoolId != Self.SchoolId)
        return Refuse(ecForbidden, QStringLiteral("无权查看该用户"));
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), QJsonArray{UserCard(A)});
    return R;
}

QJsonObject TMessageService::QueryStudentRecord(qint64 Uid, const QJsonObject& Req)
{
    const qint64 Wanted = Req.contains(QStringLiteral("studentId")) ? Int64Of(Req, QStringLiteral("studentId")) : Uid;
    TAccount A;
    if (!FStore.FindByUid(Wanted, A) || A.Role != 1)
        return Refuse(ecNotFound, QStringLiteral("学生不存在"));
    TClassInfo Class;
    const bool OwnTeacher = FStore.FindClass(A.ClassesId, Class) && Class.TeacherUid == Uid;
    if (A.Uid != Uid && !OwnTeacher)
        return Refuse(ecForbidden, QStringLiteral("无权查看该学生"));
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), QJsonArray{OwnRecord(A)});
    return R;
}

QJsonObject TMessageService::QueryTeacherRecord(qint64 Uid, const QJsonObject& Req)
{
    const qint64 Wanted = Req.contains(QStringLiteral("teacherId")) ? Int64Of(Req, QStringLiteral("teacherId")) : Uid;
    TAccount A, Self;
    if (!FStore.FindByUid(Wanted, A) || A.Role != 2)
        return Refuse(ecNotFound, QStringLiteral("教师不存在"));
    TClassInfo Class;
    const bool OwnStudent = FStore.FindByUid(Uid, Self) && Self.Role == 1 && FStore.FindClass(Self.ClassesId, Class)
        && Class.TeacherUid == A.Uid;
    if (A.Uid != Uid && !OwnStudent)
        return Refuse(ecForbidden, QStringLiteral("无权查看该教师"));
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), QJsonArray{OwnRecord(A)});
    return R;
}

QJsonObject TMessageService::ChangeProfile(qint64 Uid, const QJsonObject& Req, int Role)
{
    const QString IdKey = Role == 1 ? QStringLiteral("studentId") : QStringLiteral("teacherId");
    TAccount A;
    if (Int64Of(Req, IdKey) != Uid || !FStore.FindByUid(Uid, A) || A.Role != Role)
        return Refuse(ecForbidden, QStringLiteral("只能修改自己的信息"));
    // Only the profile: password, avatar, account and role stay whatever the request carries
    // (the client re-saves the record it was given, with the avatar key it had then).
    auto Take = [&Req](const char* Key, QString& Field) {
        if (Req.contains(QLatin1String(Key)))
            Field = TextOf(Req, QLatin1String(Key));
    };
    Take("truename", A.Truename);
    Take("address", A.Address);
    Take("telephone", A.Telephone);
    Take("email", A.Email);
    Take("signature", A.Signature);
    if (Req.contains(QStringLiteral("nickname")))
        A.Nickname = TextOf(Req, QStringLiteral("nickname")).trimmed();
    if (Req.contains(QStringLiteral("gender")))
    {
        // 0 is "not given" and stays so; the client sends it back when the user chose none.
        const qint64 Gender = Int64Of(Req, QStringLiteral("gender"));
        A.Gender = Gender == 1 ? 1 : Gender == 0 ? 0 : 2;
    }
    if (Req.contains(QStringLiteral("areaId")))
        A.AreaId = Int64Of(Req, QStringLiteral("areaId"));
    if (A.Nickname.isEmpty() || A.Nickname.size() > 10)
        return Refuse(ecBadRequest, QStringLiteral("昵称不能为空，最多10个字"));
    if (A.Signature.size() > 400 || A.Truename.size() > 50 || A.Address.size() > 200 || A.Email.size() > 100
        || A.Telephone.size() > 30)
        return Refuse(ecBadRequest, QStringLiteral("信息过长"));
    if (!FStore.UpdateProfile(A))
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    return Ok();
}

QString TMessageService::IssueCode(const QString& Kind, const TAccount& A, const QString& Cellphone,
                                   QHash<qint64, TPendingCode>& Codes)
{
    const QString Code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    Codes.insert(A.Uid, TPendingCode{Code, Cellphone, NowMs() + CodeLifetimeMs, 0});
    FIssuedCodes.append(QJsonObject{{QStringLiteral("kind"), Kind},
                                    {QStringLiteral("uid"), A.Uid},
                                    {QStringLiteral("login"), A.Login},
                                    {QStringLiteral("cellphone"), Cellphone},
                                    {QStringLiteral("code"), Code}});
    if (FCodeReporter)
        FCodeReporter(QStringLiteral("%1 code for %2 (phone %3): %4").arg(Kind, A.Login, Cellphone, Code));
    return Code;
}

QJsonObject TMessageService::CheckCode(QHash<qint64, TPendingCode>& Codes, qint64 Uid, const QString& Code)
{
    auto It = Codes.find(Uid);
    if (It == Codes.end())
        return Refuse(ecCodeFirst, QStringLiteral("请先获取验证码"));
    if (NowMs() > It->ExpiresMs)
    {
        Codes.erase(It);
        return Refuse(ecWrongCode, QStringLiteral("验证码已过期，请重新获取"));
    }
    if (Code.trimmed() != It->Code)
    {
        // A few tries only, so six digits cannot be walked through.
        if (++It->WrongTries >= MaxWrongCodeTries)
            Codes.erase(It);
        return Refuse(ecWrongCode, QStringLiteral("验证码错误"));
    }
    return {};
}

QJsonObject TMessageService::AskPhoneCode(qint64 Uid, const QJsonObject& Req)
{
    static const QRegularExpression Digits(QStringLiteral("^[0-9]{6,20}$"));
    TAccount A;
    if (Int64Of(Req, QStringLiteral("userId")) != Uid || !FStore.FindByUid(Uid, A))
        return Refuse(ecForbidden, QStringLiteral("只能绑定自己的手机"));
    const QString Cellphone = TextOf(Req, QStringLiteral("cellphone")).trimmed();
    if (!Digits.match(Cellphone).hasMatch())
        return Refuse(ecBadRequest, QStringLiteral("手机号格式不正确"));
    IssueCode(QStringLiteral("phone"), A, Cellphone, FPhoneCodes);
    return Ok();
}

QJsonObject TMessageService::BindPhone(qint64 Uid, const QJsonObject& Req)
{
    if (Int64Of(Req, QStringLiteral("userId")) != Uid)
        return Refuse(ecForbidden, QStringLiteral("只能绑定自己的手机"));
    QJsonObject Refusal = CheckCode(FPhoneCodes, Uid, TextOf(Req, QStringLiteral("code")));
    if (!Refusal.isEmpty())
        return Refusal;
    const QString Cellphone = FPhoneCodes.take(Uid).Cellphone;
    if (!FStore.SetCellphone(Uid, Cellphone))
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    return Ok();
}

QJsonObject TMessageService::ChangeUserAccount(qint64 Uid, const QJsonObject& Req)
{
    TAccount A;
    if (Int64Of(Req, QStringLiteral("userId")) != Uid || !FStore.FindByUid(Uid, A))
        return Refuse(ecForbidden, QStringLiteral("只能修改自己的账号"));
    const QString Mode = TextOf(Req, QStringLiteral("mode"));
    if (Mode == QLatin1String("newAvatar"))
    {
        // The client names the bare upload; the stored key is the one 2016 returns.
        static const QRegularExpression Name(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,99}$"));
        const QString Upload = TextOf(Req, QStringLiteral("avatar"));
        if (!Name.match(Upload).hasMatch())
            return Refuse(ecBadRequest, QStringLiteral("头像文件名不正确"));
        const QString Key = QStringLiteral("avatar/") + Upload;
        if (!FFiles || FFiles->DownloadUrl(Key).isEmpty())
            return Refuse(ecNoAvatarFile, QStringLiteral("头像文件不存在，请重新上传"));
        if (!FStore.SetAvatar(Uid, Key))
            return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
        return Ok();
    }
    if (Mode == QLatin1String("newPwd"))
    {
        if (A.Cellphone.isEmpty())
            return Refuse(ecNoBoundPhone, QStringLiteral("绑定手机后，才能修改密码"));
        if (!PasswordHash::Verify(TextOf(Req, QStringLiteral("oldPassword")), A.PasswordHash))
            return Refuse(ecWrongOldPassword, QStringLiteral("原密码错误"));
        const QString NewPassword = TextOf(Req, QStringLiteral("newPassword"));
        if (!IsValidNewPassword(NewPassword))
            return Refuse(ecBadPassword, QStringLiteral("新密码须为6到16位英文字母或数字"));
        if (!FStore.SetPasswordHash(Uid, PasswordHash::Make(NewPassword)))
            return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
        return Ok();
    }
    return Refuse(ecBadRequest, QStringLiteral("unknown mode \"%1\"").arg(Mode));
}

bool TMessageService::FindResetAccount(const QJsonObject& Req, TAccount& A, QJsonObject& Refusal) const
{
    const QString Login = TextOf(Req, QStringLiteral("username")).trimmed();
    if (Login.isEmpty() || !FStore.FindByLogin(Login, A))
    {
        Refusal = Refuse(ecWrongLogin, QStringLiteral("用户名不存在"));
        return false;
    }
    // "userType" is left out when the login form has no role chosen.
    if (Req.contains(QStringLiteral("userType")) && Int64Of(Req, QStringLiteral("userType")) != A.Role)
    {
        Refusal = Refuse(ecWrongUserType, QStringLiteral("用户类型不正确"));
        return false;
    }
    return true;
}

QJsonObject TMessageService::AskResetCode(const QJsonObject& Req)
{
    TAccount A;
    QJsonObject Refusal;
    if (!FindResetAccount(Req, A, Refusal))
        return Refusal;
    if (A.Cellphone.isEmpty())
        return Refuse(ecNoBoundPhone, QStringLiteral("该账号没有绑定手机，请联系老师重置密码"));
    if (TextOf(Req, QStringLiteral("cellphone")).trimmed() != A.Cellphone)
        return Refuse(ecWrongPhone, QStringLiteral("手机号与账号绑定的手机号不一致"));
    IssueCode(QStringLiteral("reset"), A, A.Cellphone, FResetCodes);
    return Ok();
}

QJsonObject TMessageService::CheckResetCode(TMessageConnection* C, const QJsonObject& Req)
{
    TAccount A;
    QJsonObject Refusal;
    if (!FindResetAccount(Req, A, Refusal))
        return Refusal;
    Refusal = CheckCode(FResetCodes, A.Uid, TextOf(Req, QStringLiteral("code")));
    if (!Refusal.isEmpty())
        return Refusal;
    FResetCodes.remove(A.Uid);
    C->ResetUid = A.Uid;
    return Ok();
}

QJsonObject TMessageService::SetNewPassword(TMessageConnection* C, const QJsonObject& Req)
{
    TAccount A;
    QJsonObject Refusal;
    if (!FindResetAccount(Req, A, Refusal))
        return Refusal;
    if (C->ResetUid != A.Uid)
        return Refuse(ecCodeFirst, QStringLiteral("请先验证手机验证码"));
    const QString NewPassword = TextOf(Req, QStringLiteral("password"));
    if (!IsValidNewPassword(NewPassword))
        return Refuse(ecBadPassword, QStringLiteral("新密码须为6到16位英文字母或数字"));
    if (!FStore.SetPasswordHash(A.Uid, PasswordHash::Make(NewPassword)))
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    C->ResetUid = 0;
    return Ok();
}

QJsonObject TMessageService::QueryUploadToken(qint64 Uid, const QJsonObject& Req)
{
    const QString Key = TextOf(Req, QStringLiteral("key"));
    if (!IsValidKey(Key))
        return Refuse(ecBadRequest, QStringLiteral("文件名不正确"));
    // Avatars are named after their owner; nobody replaces another user's picture.
    if (Key.startsWith(QLatin1String("avatar/")) && !Key.startsWith(QStringLiteral("avatar/%1_").arg(Uid)))
        return Refuse(ecForbidden, QStringLiteral("文件名不正确"));
    if (!FFiles)
        return Refuse(ecNoStorage, QStringLiteral("文件服务不可用"));
    QJsonObject R = FFiles->IssueUpload(Uid, Key);
    R.insert(QStringLiteral("errorCode"), 0);
    R.insert(QStringLiteral("key"), Key);
    return R;
}

QJsonObject TMessageService::QueryDownloadUrl(const QJsonObject& Req)
{
    const QString Key = TextOf(Req, QStringLiteral("key"));
    if (!IsValidKey(Key))
        return Refuse(ecBadRequest, QStringLiteral("文件名不正确"));
    // Without storage every key is simply not stored: the client falls back to its default.
    QJsonObject R = Ok();
    R.insert(QStringLiteral("url"), FFiles ? FFiles->DownloadUrl(Key) : QString());
    R.insert(QStringLiteral("key"), Key);
    return R;
}
