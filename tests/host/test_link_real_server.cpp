// The link and the host's dispatcher against the real vocendo-server and its faults:
// the login road to the second port with the session's key, split and doubled frames, a
// lost reply, a refused connect, a reconnect whose key has ended.

#include "AppPath.h"
#include "FakeHostViews.h"
#include "HostDispatcher.h"
#include "ServiceFakes.h"
#include "LoginInfo.h"
#include "ServerMessage.h"
#include "ServerProcess.h"
#include "UserInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include "TestWait.h"

#include <gtest/gtest.h>

namespace {

struct TArrival
{
    int ApiCode;
    TLinkParty Party;
};

class LinkWithServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();
        TAppPath::SetProgramFolder(Program.path());
        Login->SetServerAddress(QStringLiteral("127.0.0.1"));
        Login->SetServerPort(Server.Port());
        Link = std::make_unique<TServerLink>(Login);
        TLinkTimings t;
        t.ReplyTimeoutMs = 5000; // a login checks a slow password hash; the machine may be busy
        t.HeartbeatMs = 300;
        Link->SetTimings(t);
        Dispatcher = std::make_unique<THostDispatcher>(Link.get(), Login, User);
        Dispatcher->SetView(&View);
        Dispatcher->SetModuleGate(&Gate);
        Dispatcher->SetMessageService(Messages);
    }
    void TearDown() override
    {
        Dispatcher.reset();
        Link.reset();
        TAppPath::SetProgramFolder(QString());
    }
    bool Fault(const QString& spec) { return Server.Admin({{"cmd", "fault"}, {"fault", spec}}).value("ok").toBool(); }
    int Received(int code)
    {
        int n = 0;
        for (const QJsonValue& v : Server.Admin({{"cmd", "requests"}}).value("items").toArray())
            n += v.toObject().value("apiCode").toInt() == code;
        return n;
    }
    void LogIn()
    {
        Link->Send(QStringLiteral(R"({"apiCode":5,"username":"student1","password":"study123","clientType":1,"userType":1})"),
                   TLinkParty::Neutral);
        ASSERT_TRUE(WaitUntil([this] { return View.MenuArrivals == 1; }, 20000));
    }

    TServerProcess Server;
    QTemporaryDir Program;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::unique_ptr<TServerLink> Link;
    std::unique_ptr<THostDispatcher> Dispatcher;
    TFakeHostView View;
    TFakeLoginGate Gate{Login};
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
};

} // namespace

TEST_F(LinkWithServerTest, LoginMovesToTheSecondPortAndFetchesCardAndAvatar)
{
    // the first replies come split between "$" and "_" and doubled with a heartbeat reply
    ASSERT_TRUE(Fault("5:splitdollar:0:1"));
    ASSERT_TRUE(Fault("2015:double:0:1"));
    LogIn();
    EXPECT_EQ(Login->GetServerPort(), Server.Port2());
    EXPECT_TRUE(Dispatcher->LoggedIn());
    EXPECT_FALSE(View.Card.Name.isEmpty());
    // the avatar came over HTTP from the server's storage into pics/photos
    EXPECT_TRUE(QFileInfo(View.Avatar).isFile()) << View.Avatar.toStdString();
    EXPECT_TRUE(View.Avatar.startsWith(Program.path() + QStringLiteral("/pics/photos/")));
    EXPECT_EQ(Gate.Codes.count(6), 1);

    // The login reply's session key stayed with the link: the module read the reply
    // without it, and the move's first request presented it (the server records it masked).
    EXPECT_TRUE(Link->HasSessionKey());
    for (const QString& text : Gate.Received)
        EXPECT_FALSE(text.contains(QStringLiteral("sessionKey"))) << text.toStdString();
    int moveConn = 0;
    QList<int> codesOnMove;
    for (const QJsonValue& v : Server.Admin({{"cmd", "requests"}}).value("items").toArray()) {
        const QJsonObject r = v.toObject();
        if (r.value("request").toObject().value("sessionKey").toString() == QStringLiteral("***"))
            moveConn = r.value("conn").toInt();
        if (moveConn != 0 && r.value("conn").toInt() == moveConn)
            codesOnMove << r.value("apiCode").toInt();
    }
    ASSERT_FALSE(codesOnMove.isEmpty());
    EXPECT_EQ(codesOnMove.first(), 1);
    EXPECT_TRUE(codesOnMove.contains(2015));
}

TEST_F(LinkWithServerTest, AReconnectWhoseKeyEndedGoesBackToTheLogin)
{
    LogIn();
    Gate.Key = QStringLiteral("Home");
    Link->SetModuleName(QStringLiteral("Home"));
    ASSERT_TRUE(Server.Admin({{"cmd", "expire"}, {"uid", Login->GetUID()}}).value("ok").toBool());
    Link->Reconnect();
    ASSERT_TRUE(WaitUntil([this] { return View.BackToLogin == 1; }, 20000));
    EXPECT_FALSE(Link->LoggedIn());
    EXPECT_FALSE(Link->HasSessionKey());
    EXPECT_FALSE(Link->Connected());
    EXPECT_EQ(Link->Outstanding(), 0);
    EXPECT_TRUE(User->GetTruename().isEmpty()) << "the next login asks for the card again";
    EXPECT_TRUE(Messages->Shown.contains(QStringLiteral("未登录或登录已过期，请重新登录")));
}

TEST_F(LinkWithServerTest, ALostReplyIsSentOnceMoreThen99999AndTheLinkRecovers)
{
    LogIn();
    Gate.Key = QStringLiteral("Home");
    Link->SetModuleName(QStringLiteral("Home"));
    Gate.Codes.clear();
    TLinkTimings t = Link->Timings();
    t.ReplyTimeoutMs = 500;
    Link->SetTimings(t);
    ASSERT_TRUE(Server.Admin({{"cmd", "clearRequests"}}).value("ok").toBool());
    ASSERT_TRUE(Fault("2015:noreply:0:2"));
    const qint64 uid = Login->GetUID();
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":%1,"userId":%1})").arg(uid), TLinkParty::Module);
    ASSERT_TRUE(WaitUntil([this] { return Gate.Codes.contains(99999); }, 20000));
    EXPECT_EQ(Received(2015), 2);
    // reconnected, and the same user's next request is answered
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":%1,"userId":%1})").arg(uid), TLinkParty::Module);
    ASSERT_TRUE(WaitUntil([this] { return Gate.Codes.contains(2016); }, 20000));
    EXPECT_EQ(Received(2015), 3); // the given-up request was not sent a third time
}

TEST_F(LinkWithServerTest, ARefusedConnectGives88888AndTheBeatReconnectsLater)
{
    ASSERT_TRUE(Server.Admin({{"cmd", "refuse"}, {"on", true}}).value("ok").toBool());
    Link->ConnectServer();
    ASSERT_TRUE(WaitUntil([this] { return Gate.Codes.contains(88888); }, 20000));
    EXPECT_TRUE(Link->ConnectFailed());
    ASSERT_TRUE(Server.Admin({{"cmd", "refuse"}, {"on", false}}).value("ok").toBool());
    ASSERT_TRUE(WaitUntil([this] { return Link->Connected(); }, 20000));
}
