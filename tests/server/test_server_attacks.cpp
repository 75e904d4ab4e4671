// vocendo-server under attack, as a program on port 0: what an attacker on the school's
// network tries (taking over a pupil's session from the same address, guessing codes and
// passwords, flooding, holding connections, never reading) is refused, while the roads
// the client walks (the move to the second port after login, the reconnect after a lost
// link) keep working. Time windows are walked on the server's clock (advanceClock).

#include "ServerProcess.h"
#include "ServerTestKit.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace ServerTestKit;

class Attack : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(S.Start()) << S.Error().toStdString(); }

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

TEST_F(Attack, ASessionIsAdoptedOnlyByTheClientsOwnMoveAndReconnect)
{
    // A connection opened before the victim logs in, from the same address.
    TWireClient Early;
    ASSERT_TRUE(Early.Connect(S.Port2()));

    // The victim logs in and moves to the second port while its login connection is still open.
    TWireClient Login;
    ASSERT_TRUE(Login.Connect(S.Port()));
    ASSERT_EQ(Err(Login.Login("student1", "study123", 1)), 0);
    TWireClient Victim;
    ASSERT_TRUE(Victim.Connect(S.Port2()));
    ASSERT_EQ(Err(Victim.Request(Req(2015, Student1, {{"userId", Student1}}))), 0);

    // Others from the same address name the victim's uid: refused as not logged in, and
    // recorded. Neither the connection from before the login, nor a second move, nor the
    // login connection the client left behind takes the session over.
    TWireClient Attacker;
    ASSERT_TRUE(Attacker.Connect(S.Port2()));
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
        {"the login connection", &Login, Req(2017, Student1, {{"studentId", Student1}})},
    };
    for (const TTry& Try : Tries)
    {
        const QJsonObject Reply = Try.From->Request(Try.Request);
        EXPECT_EQ(Err(Reply), 401) << Try.Name;
        EXPECT_EQ(Reply.value("errorText").toString(), QStringLiteral("未登录或登录已过期，请重新登录")) << Try.Name;
        EXPECT_FALSE(LastRefusal(Try.Request.value("apiCode").toInt()).isEmpty()) << Try.Name;
    }
    EXPECT_TRUE(S.Admin({{"cmd", "codes"}}).value("items").toArray().isEmpty()) << "no code went to the attacker's phone";
    // The victim is served all along.
    EXPECT_EQ(Err(Victim.Request(Req(1, Student1))), 0);

    // Today's reconnect: the link drops (the server closes it after a reply), the client
    // comes back from its address and goes on.
    ASSERT_TRUE(S.Admin({{"cmd", "fault"}, {"fault", "2015:replyclose:0:1"}}).value("ok").toBool());
    EXPECT_EQ(Err(Victim.Request(Req(2015, Student1, {{"userId", Student1}}))), 0);
    ASSERT_TRUE(Victim.WaitClosed());
    ASSERT_TRUE(Advance(20000));
    TWireClient Back;
    ASSERT_TRUE(Back.Connect(S.Port2()));
    EXPECT_EQ(Err(Back.Request(Req(2015, Student1, {{"userId", Student1}}))), 0);
    // The client closes and reconnects at once (its old connection's end not yet read).
    Back.Close();
    TWireClient Again;
    ASSERT_TRUE(Again.Connect(S.Port2()));
    EXPECT_EQ(Err(Again.Request(Req(1, Student1))), 0);
    EXPECT_EQ(Err(Attacker.Request(Req(1, Student1))), 401);

    // Nobody reconnects within the grace time: the session is no one's to adopt.
    Again.Close();
    QThread::msleep(300);  // the server reads the close before its clock moves on
    ASSERT_TRUE(Advance(31000));
    TWireClient Late;
    ASSERT_TRUE(Late.Connect(S.Port2()));
    EXPECT_EQ(Err(Late.Request(Req(1, Student1))), 401);
    EXPECT_TRUE(LastRefusal(1).contains("let go")) << LastRefusal(1).toStdString();
}

TEST_F(Attack, TheMoveAfterLoginIsOnceAndWithinSecondsAndFromTheLoginsAddress)
{
    struct TCase
    {
        const char* Name;
        qint64 AfterMs;      // from the login to the move
        const char* From;    // the moving connection's address
        bool CloseLogin;     // the login connection closed before the move
        int First, Second;   // the move, then a second connection's try
    };
    const TCase Cases[] = {
        {"at once, login still open", 0, "127.0.0.1", false, 0, 401},
        {"at once, login closed", 0, "127.0.0.1", true, 0, 401},
        {"nine seconds later", 9000, "127.0.0.1", false, 0, 401},
        {"too late with the login open", 11000, "127.0.0.1", false, 401, 401},
        {"late, but the login closed moments ago", 11000, "127.0.0.1", true, 0, 401},
        {"from another address", 0, "127.0.0.2", false, 401, 0},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto LoginConn = std::make_unique<TWireClient>();
        ASSERT_TRUE(LoginConn->Connect(S.Port()));
        ASSERT_EQ(Err(LoginConn->Login("student2", "study123", 1)), 0);
        ASSERT_TRUE(Advance(Case.AfterMs));
        if (Case.CloseLogin)
            LoginConn->Close();
        TWireClient Move, Second;
        ASSERT_TRUE(Move.Connect(S.Port2(), Case.From));
        EXPECT_EQ(Err(Move.Request(Req(1, Student2))), Case.First);
        ASSERT_TRUE(Second.Connect(S.Port2()));
        EXPECT_EQ(Err(Second.Request(Req(1, Student2))), Case.Second);
    }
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

TEST_F(Attack, AFloodOfWrongLoginsDoesNotHoldUpOtherClients)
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
