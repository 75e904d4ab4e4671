// vocendo-server under attack, as a program on port 0: what an attacker on the school's
// network tries (taking over a pupil's session by naming its uid from the same address,
// guessing codes and passwords, flooding, holding connections, never reading) is refused,
// while the roads the client walks (the move to the second port after login, the
// reconnect after a lost link, both with the session's key) keep working. Time windows
// are walked on the server's clock (advanceClock).

#include "ServerProcess.h"
#include "ServerTestKit.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace ServerTestKit;

class Attack : public ::testing::Test
{
protected:
    // The address allowances small enough to reach in a test.
    void SetUp() override
    {
        S.SetPasswordHashIterations(HashIterations());
        ASSERT_TRUE(S.Start({"--address-allowance", "100,60,50"})) << S.Error().toStdString();
    }
    virtual int HashIterations() const { return TServerProcess::TestPasswordHashIterations; }

    bool Advance(qint64 Ms) { return S.Admin({{"cmd", "advanceClock"}, {"ms", Ms}}).value("ok").toBool(); }

    // Why the server refused the last request it recorded for ApiCode (empty: not refused).
    QString LastRefusal(int ApiCode)
    {
        QString Why = "<not recorded>";
        for (const QJsonValue& V : S.Admin({{"cmd", "requests"}}).value("items").toArray())
            if (V.toObject().value("apiCode").toInt() == ApiCode)
                Why = V.toObject().value("refused").toString();
        return Why;
    }

    static QJsonObject Login(const QString& User, const QString& Password, int UserType = 1)
    {
        return {{"apiCode", 5}, {"uid", 0}, {"username", User}, {"password", Password}, {"userType", UserType}};
    }

    TServerProcess S;
};

TEST_F(Attack, NamingALoggedInUidGetsNothingWithoutTheSessionKey)
{
    // A connection opened before the victim logs in, from the same address.
    TWireClient Early;
    Early.SetPresentKeys(false);
    ASSERT_TRUE(Early.Connect(S.Port2()));

    // The victim logs in; before it has moved to the second port, others from the same
    // address name its uid (uids are sequential, a school shares one address).
    TWireClient Login;
    ASSERT_TRUE(Login.Connect(S.Port()));
    const QJsonObject Reply = Login.Login("student1", "study123", 1);
    ASSERT_EQ(Err(Reply), 0);
    const QString Key = Reply.value("sessionKey").toString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(Key).hasMatch()) << Key.toStdString();
    TWireClient Attacker;
    Attacker.SetPresentKeys(false);
    ASSERT_TRUE(Attacker.Connect(S.Port2()));
    QString WrongKey = Key;
    WrongKey[0] = Key[0] == '0' ? '1' : '0';
    struct TTry
    {
        const char* Name;
        TWireClient* From;
        QJsonObject Request;
    };
    const TTry Tries[] = {
        {"read the record", &Attacker, Req(2017, Student1, {{"studentId", Student1}})},
        {"bind a phone", &Attacker, Req(295, Student1, {{"userId", Student1}, {"cellphone", "13912345678"}})},
        {"a heartbeat", &Attacker, Req(1, Student1)},
        {"opened before the login", &Early, Req(2017, Student1, {{"studentId", Student1}})},
        {"the key named with another user", &Attacker, Req(2017, Student2, {{"studentId", Student1}, {"sessionKey", Key}})},
        {"a key that is no text", &Attacker, Req(2017, Student1, {{"studentId", Student1}, {"sessionKey", 1}})},
        {"a key one digit off", &Attacker, Req(2017, Student1, {{"studentId", Student1}, {"sessionKey", WrongKey}})},
    };
    for (const TTry& Try : Tries)
    {
        const QJsonObject Reply = Try.From->Request(Try.Request);
        EXPECT_EQ(Err(Reply), 401) << Try.Name;
        EXPECT_EQ(Reply.value("errorText").toString(), QStringLiteral("未登录或登录已过期，请重新登录")) << Try.Name;
        EXPECT_FALSE(Reply.contains("items")) << Try.Name;
        EXPECT_FALSE(LastRefusal(Try.Request.value("apiCode").toInt()).isEmpty()) << Try.Name;
    }
    EXPECT_TRUE(S.Admin({{"cmd", "codes"}}).value("items").toArray().isEmpty()) << "no code went to the attacker's phone";
    EXPECT_TRUE(LastRefusal(2017).contains("wrong session key")) << LastRefusal(2017).toStdString();
    // Neither the key nor a password reaches the record of what came in.
    const QByteArray Recorded = QJsonDocument(S.Admin({{"cmd", "requests"}})).toJson();
    EXPECT_FALSE(Recorded.contains(Key.toLatin1()));
    EXPECT_FALSE(Recorded.contains(WrongKey.toLatin1()));

    // The victim moves with its key and is served; the login connection it left is closed.
    TWireClient Victim;
    ASSERT_TRUE(Victim.Connect(S.Port2()));
    EXPECT_EQ(Err(Victim.Request(Req(2015, Student1, {{"userId", Student1}, {"sessionKey", Key}}))), 0);
    EXPECT_TRUE(Login.WaitClosed());
    EXPECT_EQ(Err(Attacker.Request(Req(1, Student1))), 401);
    EXPECT_EQ(Err(Victim.Request(Req(1, Student1))), 0);
}

TEST_F(Attack, TheSessionKeyResumesTheSessionAfterALostLinkUntilLogout)
{
    TWireClient Login;
    ASSERT_TRUE(Login.Connect(S.Port()));
    ASSERT_EQ(Err(Login.Login("student2", "study123", 1)), 0);
    const QString Key = TWireClient::SessionKey(Student2);
    auto Resume = [&Key](TWireClient& C) { return Err(C.Request(Req(1, Student2, {{"sessionKey", Key}}))); };

    // The server closed the link after a reply; the client comes back minutes later.
    TWireClient First;
    ASSERT_TRUE(First.Connect(S.Port2()));
    ASSERT_EQ(Resume(First), 0);
    ASSERT_TRUE(S.Admin({{"cmd", "fault"}, {"fault", "2015:replyclose:0:1"}}).value("ok").toBool());
    EXPECT_EQ(Err(First.Request(Req(2015, Student2, {{"userId", Student2}}))), 0);
    ASSERT_TRUE(First.WaitClosed());
    ASSERT_TRUE(Advance(5 * 60 * 1000));
    TWireClient Back;
    ASSERT_TRUE(Back.Connect(S.Port2()));
    EXPECT_EQ(Resume(Back), 0);

    // The link died without a close (the server never saw its end): the client's next
    // connection takes the session over at once, and the dead one is closed.
    TWireClient Again;
    ASSERT_TRUE(Again.Connect(S.Port2()));
    EXPECT_EQ(Resume(Again), 0);
    EXPECT_TRUE(Back.WaitClosed());
    EXPECT_EQ(Err(Again.Request(Req(2015, Student2, {{"userId", Student2}}))), 0);
    // From another address too: the key decides, not where it comes from.
    TWireClient Moved;
    ASSERT_TRUE(Moved.Connect(S.Port2(), "127.0.0.2"));
    EXPECT_EQ(Resume(Moved), 0);
    EXPECT_TRUE(Again.WaitClosed());

    // A connection that logs in as someone else lets go of the session it held, which
    // goes on with its key elsewhere.
    ASSERT_EQ(Err(Moved.Login("student1", "study123", 1)), 0);
    Moved.Close();
    TWireClient Resumed;
    ASSERT_TRUE(Resumed.Connect(S.Port2()));
    EXPECT_EQ(Resume(Resumed), 0);
    EXPECT_EQ(Err(Resumed.Request(Req(2015, Student2, {{"userId", Student2}}))), 0);

    // Logout ends the key.
    EXPECT_EQ(Err(Resumed.Request(Req(9, Student2))), 0);
    TWireClient AfterLogout;
    ASSERT_TRUE(AfterLogout.Connect(S.Port2()));
    EXPECT_EQ(Resume(AfterLogout), 401);
    // A new login hands out a new key; the old one stays ended.
    ASSERT_TRUE(Login.Connect(S.Port()));
    ASSERT_EQ(Err(Login.Login("student2", "study123", 1)), 0);
    EXPECT_NE(TWireClient::SessionKey(Student2), Key);
    TWireClient Old;
    ASSERT_TRUE(Old.Connect(S.Port2()));
    EXPECT_EQ(Resume(Old), 401);
}

TEST_F(Attack, CodeGuessingIsStoppedByTheLimits)
{
    auto Ask = [](const QString& User, const QString& Phone) {
        return QJsonObject{{"apiCode", 301}, {"uid", 0}, {"username", User}, {"cellphone", Phone}};
    };
    auto Check = [](const QString& User, const QString& Code) {
        return QJsonObject{{"apiCode", 303}, {"uid", 0}, {"username", User}, {"code", Code}};
    };
    TWireClient X;
    ASSERT_TRUE(X.Connect(S.Port()));

    // One code a minute, five an hour per account.
    ASSERT_EQ(Err(X.Request(Ask("student1", "13800000001"))), 0);
    const QJsonObject TooSoon = X.Request(Ask("student1", "13800000001"));
    EXPECT_EQ(Err(TooSoon), 1011);
    EXPECT_EQ(TooSoon.value("errorText").toString(), QStringLiteral("获取验证码过于频繁，请稍后再试"));
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(Advance(61000));
        EXPECT_EQ(Err(X.Request(Ask("student1", "13800000001"))), 0) << i;
    }
    ASSERT_TRUE(Advance(61000));
    EXPECT_EQ(Err(X.Request(Ask("student1", "13800000001"))), 1011) << "a sixth code within the hour";

    // Each code takes five tries; ten wrong in an hour lock the account's codes, the
    // right code included.
    const QString Code = S.LastCode("reset", "student1");
    const QString Wrong = Code == "000000" ? "111111" : "000000";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Err(X.Request(Check("student1", Wrong))), i < 5 ? 1003 : 1004) << i;
    ASSERT_TRUE(Advance(3600 * 1000));
    ASSERT_EQ(Err(X.Request(Ask("student1", "13800000001"))), 0);
    const QString Fresh = S.LastCode("reset", "student1");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(Err(X.Request(Check("student1", Fresh == "000000" ? "111111" : "000000"))), 1003);
    ASSERT_TRUE(Advance(1000));
    const QString Other = Fresh == "999999" ? "888888" : "999999";
    for (int i = 0; i < 6; ++i)
        X.Request(Check("student1", Other));
    const QJsonObject Locked = X.Request(Check("student1", Fresh));
    EXPECT_EQ(Err(Locked), 1012);
    EXPECT_EQ(Locked.value("errorText").toString(), QStringLiteral("验证码错误次数过多，请1小时后再试"));

    // Fifty wrong codes from one address lock the address, whichever names it tries;
    // another address is not held up.
    TWireClient Y;
    ASSERT_TRUE(Y.Connect(S.Port()));
    for (int i = 0; i < 60; ++i)
        Y.Request(Check(QStringLiteral("guess%1").arg(i), "123456"));
    EXPECT_EQ(Err(Y.Request(Check("student2", "123456"))), 1012);
    TWireClient Z;
    ASSERT_TRUE(Z.Connect(S.Port(), "127.0.0.2"));
    EXPECT_EQ(Err(Z.Request(Check("student2", "123456"))), 1004);

    // The reset of the attack: the code cannot be found, the password stays.
    TWireClient Owner;
    ASSERT_TRUE(Owner.Connect(S.Port(), "127.0.0.3"));
    EXPECT_EQ(Err(Owner.Login("student1", "study123", 1)), 0);
}

TEST_F(Attack, PasswordGuessingLocksTheNameAndTheAddressForAWhile)
{
    TWireClient X;
    ASSERT_TRUE(X.Connect(S.Port()));
    // A name that is no account is answered as a wrong password, and locked the same way.
    for (const char* Name : {"student1", "nobody"})
    {
        SCOPED_TRACE(Name);
        for (int i = 0; i < 10; ++i)
        {
            const QJsonObject Reply = X.Request(Login(Name, "guess" + QString::number(i)));
            EXPECT_EQ(Err(Reply), 1001) << i;
            EXPECT_EQ(Reply.value("errorText").toString(), QStringLiteral("用户名或密码错误"));
        }
        const QJsonObject Locked = X.Request(Login(Name, "study123"));
        EXPECT_EQ(Err(Locked), 1013);
        EXPECT_EQ(Locked.value("errorText").toString(), QStringLiteral("密码错误次数过多，请15分钟后再试"));
    }
    // Another account from the same address still logs in; the locked one after 15 minutes.
    EXPECT_EQ(Err(X.Request(Login("student2", "study123"))), 0);
    ASSERT_TRUE(Advance(15 * 60 * 1000));
    EXPECT_EQ(Err(X.Request(Login("student1", "study123"))), 0);

    // A hundred wrong logins from one address lock the address; others log in.
    std::vector<std::unique_ptr<TWireClient>> Y;
    for (int c = 0; c < 10; ++c)
    {
        Y.push_back(std::make_unique<TWireClient>());
        ASSERT_TRUE(Y.back()->Connect(S.Port(), "127.0.0.2"));
        for (int i = 0; i < 10; ++i)
            Y.back()->SendRaw(QJsonDocument(Login(QStringLiteral("made-up%1-%2").arg(c).arg(i), "x")).toJson(QJsonDocument::Compact)
                              + "$_");
    }
    for (auto& C : Y)
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(Err(C->Next(20000).value_or(QJsonObject())), 1001) << i;
    EXPECT_EQ(Err(Y.front()->Request(Login("student3", "study123"))), 1013);
    EXPECT_EQ(Err(X.Request(Login("student4", "study123"))), 0);
}

// A flood's logins at the cost they have on a school's server: their hashes are what
// could hold the others up.
class AttackAtTheShippedCost : public Attack
{
protected:
    int HashIterations() const override { return 0; }
};

TEST_F(AttackAtTheShippedCost, AFloodOfWrongLoginsDoesNotHoldUpOtherClients)
{
    TWireClient Logged;
    ASSERT_TRUE(Logged.Connect(S.Port()));
    ASSERT_EQ(Err(Logged.Login("teacher1", "teach123", 2)), 0);

    // Twenty connections from another address pipeline 300 logins of names that exist.
    std::vector<std::unique_ptr<TWireClient>> Flood;
    for (int c = 0; c < 20; ++c)
    {
        auto F = std::make_unique<TWireClient>();
        ASSERT_TRUE(F->Connect(S.Port(), "127.0.0.2"));
        QByteArray Burst;
        for (int i = 0; i < 15; ++i)
            Burst += QJsonDocument(Login(QStringLiteral("student%1").arg(5 + (c * 15 + i) % 20), "wrong"))
                         .toJson(QJsonDocument::Compact)
                     + "$_";
        ASSERT_TRUE(F->SendRaw(Burst));
        Flood.push_back(std::move(F));
    }
    // The others are answered while it lasts: a heartbeat well within a client's patience,
    // and a login (its hash queued behind the flood's at most a few deep).
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Err(Logged.Request(Req(1, Teacher1), 1500)), 0) << i;
    TWireClient Other;
    ASSERT_TRUE(Other.Connect(S.Port()));
    EXPECT_EQ(Err(Other.Request(Login("student2", "study123"), 5000)), 0);
    // Every flood request is answered, in order, each with a refusal.
    for (auto& F : Flood)
        for (int i = 0; i < 15; ++i)
        {
            const int Code = Err(F->Next(30000).value_or(QJsonObject()));
            ASSERT_TRUE(Code == 1001 || Code == 1013 || Code == 503) << Code;
        }
}

TEST(AttackConnections, ConnectionsAreBoundedInNumberAndTime)
{
    TServerProcess S;
    ASSERT_TRUE(S.Start({"--max-per-address", "4"})) << S.Error().toStdString();
    std::vector<std::unique_ptr<TWireClient>> Held;
    for (int i = 0; i < 4; ++i)
    {
        Held.push_back(std::make_unique<TWireClient>());
        ASSERT_TRUE(Held.back()->Connect(S.Port()));
        ASSERT_EQ(Err(Held.back()->Request(Req(1, 0))), 0);
    }
    TWireClient Fifth;
    ASSERT_TRUE(Fifth.Connect(S.Port()));
    EXPECT_TRUE(Fifth.WaitClosed(3000)) << "one address holds four at most";
    TWireClient Elsewhere;
    ASSERT_TRUE(Elsewhere.Connect(S.Port(), "127.0.0.2"));
    EXPECT_EQ(Err(Elsewhere.Request(Req(1, 0))), 0);

    // A frame begun and never ended goes after 30 s; a silent connection after 120 s.
    ASSERT_TRUE(Held[0]->SendRaw("{\"apiCode\":1,"));
    EXPECT_EQ(Err(Held[1]->Request(Req(1, 0))), 0);
    ASSERT_TRUE(S.Admin({{"cmd", "advanceClock"}, {"ms", 31000}}).value("ok").toBool());
    EXPECT_TRUE(Held[0]->WaitClosed(3000));
    EXPECT_TRUE(Held[1]->IsConnected());
    EXPECT_EQ(Err(Held[1]->Request(Req(1, 0))), 0);
    ASSERT_TRUE(S.Admin({{"cmd", "advanceClock"}, {"ms", 121000}}).value("ok").toBool());
    EXPECT_TRUE(Held[2]->WaitClosed(3000));
    EXPECT_TRUE(Held[3]->WaitClosed(3000));
    // The room they held is free again.
    TWireClient Next;
    ASSERT_TRUE(Next.Connect(S.Port()));
    EXPECT_EQ(Err(Next.Request(Req(1, 0))), 0);
}

TEST(AttackConnections, AClientThatNeverReadsIsHeldBackAndThenDropped)
{
    TServerProcess S;
    ASSERT_TRUE(S.Start()) << S.Error().toStdString();
    // Bad frames sent without reading a reply: the server stops reading them once its
    // replies pile up, so the sender is held back instead of the server growing.
    QTcpSocket Flooder;
    Flooder.setReadBufferSize(1);
    Flooder.connectToHost(QHostAddress::LocalHost, S.Port());
    ASSERT_TRUE(Flooder.waitForConnected(5000));
    const QByteArray Chunk = QByteArray("x$_").repeated(64 * 1024);
    qint64 Sent = 0;
    QElapsedTimer Clock;
    Clock.start();
    while (Sent < 32ll * 1024 * 1024 && !Clock.hasExpired(4000))
    {
        if (Flooder.bytesToWrite() < 1024 * 1024)
        {
            Flooder.write(Chunk);
            Sent += Chunk.size();
        }
        Flooder.waitForBytesWritten(50);
    }
    EXPECT_GT(Flooder.bytesToWrite(), 0) << "the server took all " << Sent << " bytes: nothing holds the flood back";

    TWireClient Normal;
    ASSERT_TRUE(Normal.Connect(S.Port()));
    EXPECT_EQ(Err(Normal.Request(Req(1, 0), 2000)), 0);

    // Replies not taken for a minute: the client is dropped.
    ASSERT_TRUE(S.Admin({{"cmd", "advanceClock"}, {"ms", 61000}}).value("ok").toBool());
    Clock.restart();
    while (Flooder.state() == QAbstractSocket::ConnectedState && !Clock.hasExpired(5000))
        Flooder.waitForDisconnected(200);
    EXPECT_NE(Flooder.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(Err(Normal.Request(Req(1, 0), 2000)), 0);
}
}

// ---- the file storage and the evaluator of the program ------------------------------

#include "ProgramSettings.h"
#include "RawHttp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace
{
int StatusOf(const QByteArray& Answer)
{
    return Answer.mid(9, 3).toInt();
}

// The upload form the client sends: the ticket's fields in order, then the file.
QByteArray UploadBody(const QJsonObject& Fields, const QByteArray& File, const QByteArray& Boundary)
{
    QByteArray Body;
    for (const char* Name : {"key", "uid", "expires", "signature"})
        Body += "--" + Boundary + "\r\nContent-Disposition: form-data; name=\"" + Name + "\"\r\n\r\n"
                + Fields.value(QLatin1String(Name)).toString().toUtf8() + "\r\n";
    Body += "--" + Boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.mp3\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n"
            + File + "\r\n--" + Boundary + "--\r\n";
    return Body;
}

QByteArray UploadRequest(const QJsonObject& Fields, const QByteArray& File, qint64 ClaimedLength = -1)
{
    const QByteArray Boundary = "----vocendo-test-boundary";
    const QByteArray Body = UploadBody(Fields, File, Boundary);
    return "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + Boundary
           + "\r\nContent-Length: " + QByteArray::number(ClaimedLength >= 0 ? ClaimedLength : Body.size())
           + "\r\n\r\n" + Body;
}

// Sends Bytes and reads what comes back within TimeoutMs, without sending more.
QByteArray SendAndRead(quint16 Port, const QByteArray& Bytes, int TimeoutMs = 5000)
{
    QTcpSocket S;
    S.connectToHost(QHostAddress::LocalHost, Port);
    if (!S.waitForConnected(5000))
        return {};
    S.write(Bytes);
    S.waitForBytesWritten(2000);
    QByteArray Answer;
    QElapsedTimer Clock;
    Clock.start();
    while (!Answer.contains("\r\n\r\n") && !Clock.hasExpired(TimeoutMs) && S.state() == QAbstractSocket::ConnectedState)
        if (S.waitForReadyRead(100))
            Answer += S.readAll();
    return Answer + S.readAll();
}
}

TEST_F(Attack, TheFileStorageChecksTicketsBeforeBodiesAndEndsThemAtLogout)
{
    TWireClient A;
    ASSERT_TRUE(A.Connect(S.Port()));
    ASSERT_EQ(Err(A.Login("student1", "study123", 1)), 0);

    // A key the user may not write is refused, not answered with an empty form.
    for (const char* Key : {"review/30002/a.mp3", "music/30001/a.mp3"})
    {
        const QJsonObject Reply = A.Request(Req(11, Student1, {{"key", Key}}));
        EXPECT_EQ(Err(Reply), 403) << Key;
        EXPECT_FALSE(Reply.contains("fields")) << Key;
    }
    const QJsonObject Ticket = A.Request(Req(11, Student1, {{"key", "review/30001/a.mp3"}}));
    ASSERT_EQ(Err(Ticket), 0);
    const QJsonObject Fields = Ticket.value("fields").toObject();
    EXPECT_EQ(StatusOf(Exchange(S.HttpPort(), UploadRequest(Fields, "ID3 first"))), 204);

    // A forged ticket is turned away as soon as the file begins: the 60 MB the header
    // announces are never sent, and the answer comes all the same.
    QJsonObject Forged = Fields;
    Forged.insert("signature", QString(64, '0'));
    QByteArray Start = UploadRequest(Forged, QByteArray(1024, 'x'), 60 * 1024 * 1024);
    EXPECT_EQ(StatusOf(SendAndRead(S.HttpPort(), Start)), 403);

    // A header of 20 KB in one read is over the 16 KB cap.
    const QByteArray Big = "GET /files/x HTTP/1.1\r\nX-Filler: " + QByteArray(20 * 1024, 'a') + "\r\n\r\n";
    EXPECT_EQ(StatusOf(Exchange(S.HttpPort(), Big)), 431);

    // Logout ends the user's tickets.
    const QJsonObject Kept = A.Request(Req(11, Student1, {{"key", "review/30001/b.mp3"}}));
    ASSERT_EQ(Err(Kept), 0);
    ASSERT_EQ(Err(A.Request(Req(9, Student1))), 0);
    EXPECT_EQ(StatusOf(Exchange(S.HttpPort(), UploadRequest(Kept.value("fields").toObject(), "ID3 later"))), 403);
}

namespace
{
// A tone or silence of Seconds at 16 kHz, as MP3 made by lame (as the client makes them).
QByteArray Mp3Of(const QTemporaryDir& Dir, int Seconds, bool Tone)
{
    const QString Raw = Dir.filePath(QStringLiteral("sound%1.raw").arg(Seconds));
    QFile F(Raw);
    if (!F.open(QIODevice::WriteOnly))
        return {};
    QByteArray Samples(Seconds * 16000 * 2, '\0');
    if (Tone)
        for (int i = 0; i < Seconds * 16000; ++i)
        {
            const qint16 V = qint16(8000 * std::sin(2 * M_PI * 440 * i / 16000.0));
            memcpy(Samples.data() + 2 * i, &V, 2);
        }
    F.write(Samples);
    F.close();
    const QString Mp3 = Dir.filePath(QStringLiteral("sound%1.mp3").arg(Seconds));
    QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"),
                                               QStringLiteral("16"), QStringLiteral("-m"), QStringLiteral("m"),
                                               QStringLiteral("--bitwidth"), QStringLiteral("16"), Raw, Mp3});
    QFile M(Mp3);
    return M.open(QIODevice::ReadOnly) ? M.readAll() : QByteArray();
}

QByteArray EvalPost(const QByteArray& AppKey, const QByteArray& Text, const QByteArray& Mode, const QByteArray& Voice)
{
    const QByteArray B = "---------------------------9051914041544843365972754266";
    QByteArray Body;
    Body += "--" + B + "\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\n" + Text + "\r\n";
    Body += "--" + B + "\r\nContent-Disposition: form-data; name=\"mode\"\r\n\r\n" + Mode + "\r\n";
    Body += "--" + B + "\r\nContent-Disposition: form-data; name=\"voice\"; filename=\"voice.mp3\"\r\n"
            "Content-Type: audio/mpeg\r\n\r\n" + Voice + "\r\n";
    Body += "--" + B + "--\r\n";
    return "POST /eval/mp3 HTTP/1.1\r\nHost: 127.0.0.1\r\nappkey: " + AppKey
           + "\r\nContent-Type: multipart/form-data; boundary=" + B + "\r\nContent-Length: " + QByteArray::number(Body.size())
           + "\r\n\r\n" + Body;
}

// A WAV whose header says 1 Hz, mono, 16 bits, with a second of data.
QByteArray OneHertzWav()
{
    QByteArray W;
    auto U32 = [&W](quint32 V) { W.append(reinterpret_cast<const char*>(&V), 4); };
    auto U16 = [&W](quint16 V) { W.append(reinterpret_cast<const char*>(&V), 2); };
    const quint32 Data = 32000;
    W += "RIFF";
    U32(36 + Data);
    W += "WAVEfmt ";
    U32(16);
    U16(1);
    U16(1);
    U32(1);
    U32(2);
    U16(2);
    U16(16);
    W += "data";
    U32(Data);
    W += QByteArray(Data, '\x10');
    return W;
}
}

TEST(AttackEvaluator, EachCrashInputIsAnsweredWithAnErrorWhileOthersAreServed)
{
    TServerProcess S;
    ASSERT_TRUE(S.Start({"--eval", "127.0.0.1:0"})) << S.Error().toStdString();
    const QRegularExpressionMatch M =
        QRegularExpression(QStringLiteral("^eval 127\\.0\\.0\\.1:(\\d+)$"), QRegularExpression::MultilineOption).match(S.Output());
    ASSERT_TRUE(M.hasMatch()) << S.Output().toStdString();
    const quint16 Port = quint16(M.captured(1).toUInt());
    const QByteArray Key =
        TProgramSettings::LoadFrom(qEnvironmentVariable("VOCENDO_BIN_DIR") + "/config/Settings.ini").EvaluatorAppKey().toUtf8();
    QTemporaryDir Dir;
    const QByteArray Second = Mp3Of(Dir, 1, true);
    ASSERT_FALSE(Second.isEmpty());
    const QByteArray Long = Mp3Of(Dir, 200, false);
    ASSERT_FALSE(Long.isEmpty());

    struct TCase
    {
        const char* Name;
        QByteArray Text, Mode, Voice;
        int Status;
    };
    const TCase Cases[] = {
        {"one word of 750,000 letters", QByteArray(750000, 'a'), "A", Second, 413},
        {"one word of 200 letters", "say " + QByteArray(200, 'b'), "A", Second, 400},
        {"150,000 options", QByteArray("yes\\n").repeated(150000), "H", Second, 413},
        {"30 options", QByteArray("yes\\n").repeated(30), "H", Second, 413},
        {"a WAV whose header says 1 Hz", "hello", "G", OneHertzWav(), 400},
        {"an MP3 of 200 seconds", "hello", "A", Long, 413},
        {"bytes that are no sound", "hello", "G", QByteArray(5000, '\xff'), 400},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const QByteArray Answer = Exchange(Port, EvalPost(Key, Case.Text, Case.Mode, Case.Voice), 30000);
        EXPECT_EQ(StatusOf(Answer), Case.Status) << Answer.left(300).toStdString();
        // The server lives on: a normal evaluation and the message service answer.
        const QByteArray Normal = Exchange(Port, EvalPost(Key, "hello", "G", Second), 30000);
        EXPECT_EQ(StatusOf(Normal), 200) << Normal.left(300).toStdString();
        TWireClient C;
        ASSERT_TRUE(C.Connect(S.Port()));
        EXPECT_EQ(Err(C.Request(Req(1, 0))), 0);
    }
}

// However a session ends, what was handed out under its key ends with it: the connections
// that held it are closed (the client learns at once instead of collecting refusals, and a
// refused heartbeat can no longer keep a dead connection from the idle sweep), and an upload
// ticket issued before the end is refused after it. A password change renews the key: the
// connection that made it goes on, but the tickets of the old key end all the same.
TEST(SessionEnd, TakesTheSessionsConnectionsAndUploadTicketsWithIt)
{
    const QString Phone = QStringLiteral("13800000001");
    struct TCase
    {
        const char* Name;
        std::function<bool(TServerProcess&, TWireClient&)> End;
        bool Closes; // the session's connection is closed
    };
    const TCase Cases[] = {
        {"logout",
         [](TServerProcess&, TWireClient& A) { return Err(A.Request(Req(9, Student1))) == 0; }, true},
        {"a login elsewhere",
         [](TServerProcess& S, TWireClient&) {
             TWireClient B;
             return B.Connect(S.Port()) && Err(B.Login("student1", "study123", 1)) == 0;
         },
         true},
        {"a logout elsewhere",
         [](TServerProcess& S, TWireClient&) {
             TWireClient B;
             return B.Connect(S.Port()) && Err(B.Login("student1", "study123", 1)) == 0 &&
                    Err(B.Request(Req(9, Student1))) == 0;
         },
         true},
        {"the user's own password change",
         [](TServerProcess&, TWireClient& A) {
             return Err(A.Request(Req(1077, Student1, {{"userId", Student1}, {"mode", "newPwd"},
                                                       {"newPassword", "newpass1"}, {"oldPassword", "study123"}}))) == 0;
         },
         false},
        {"a teacher's reset",
         [](TServerProcess& S, TWireClient&) {
             TWireClient T;
             return T.Connect(S.Port()) && Err(T.Login("teacher1", "teach123", 2)) == 0 &&
                    Err(T.Request(Req(1077, Teacher1, {{"userId", Student1}, {"mode", "reset"}}))) == 0;
         },
         true},
        {"the reset road",
         [Phone](TServerProcess& S, TWireClient&) {
             TWireClient X;
             if (!X.Connect(S.Port()) ||
                 Err(X.Request({{"apiCode", 301}, {"uid", 0}, {"username", "student1"}, {"cellphone", Phone}})) != 0)
                 return false;
             const QString Code = S.LastCode("reset", "student1");
             return Err(X.Request({{"apiCode", 303}, {"uid", 0}, {"username", "student1"}, {"code", Code}})) == 0 &&
                    Err(X.Request({{"apiCode", 1195}, {"uid", 0}, {"username", "student1"}, {"password", "again123"}})) == 0;
         },
         true},
        {"expiry by the admin channel",
         [](TServerProcess& S, TWireClient&) { return S.Admin({{"cmd", "expire"}, {"uid", Student1}}).value("ok").toBool(); },
         true},
        {"running out (found by the session's next request)",
         [](TServerProcess& S, TWireClient& A) {
             return S.Admin({{"cmd", "advanceClock"}, {"ms", 11 * 60 * 1000}}).value("ok").toBool() &&
                    Err(A.Request(Req(1, Student1))) == 401;
         },
         true},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TServerProcess S;
        ASSERT_TRUE(S.Start()) << S.Error().toStdString();
        // The client's road: the login, then the move to the second port with the key.
        TWireClient Login, A;
        ASSERT_TRUE(Login.Connect(S.Port()));
        ASSERT_EQ(Err(Login.Login("student1", "study123", 1)), 0);
        ASSERT_TRUE(A.Connect(S.Port2()));
        ASSERT_EQ(Err(A.Request(Req(1, Student1))), 0);
        const QJsonObject Ticket = A.Request(Req(11, Student1, {{"key", "review/30001/before.mp3"}}));
        ASSERT_EQ(Err(Ticket), 0);
        int Conn = 0;
        for (const QJsonValue& V : S.Admin({{"cmd", "connections"}}).value("items").toArray())
            if (V.toObject().value("uid").toInteger() == Student1)
                Conn = V.toObject().value("conn").toInt();
        EXPECT_NE(Conn, 0) << "the session's connection is listed";

        ASSERT_TRUE(Case.End(S, A));

        EXPECT_EQ(StatusOf(Exchange(S.HttpPort(), UploadRequest(Ticket.value("fields").toObject(), "ID3 after"))), 403)
            << "a ticket of the ended key";
        bool Listed = false;
        if (Case.Closes)
        {
            EXPECT_TRUE(A.WaitClosed()) << "the session's connection stays open";
            for (const QJsonValue& V : S.Admin({{"cmd", "connections"}}).value("items").toArray())
                Listed |= V.toObject().value("conn").toInt() == Conn;
            EXPECT_FALSE(Listed) << "the server still holds the connection";
        }
        else
        {
            // The connection goes on with its new key, and tickets issued now work.
            EXPECT_EQ(Err(A.Request(Req(1, Student1))), 0);
            const QJsonObject Fresh = A.Request(Req(11, Student1, {{"key", "review/30001/after.mp3"}}));
            ASSERT_EQ(Err(Fresh), 0);
            EXPECT_EQ(StatusOf(Exchange(S.HttpPort(), UploadRequest(Fresh.value("fields").toObject(), "ID3 new"))), 204);
        }
    }
}
