// The link and the host's dispatcher against the real vocendo-server and its faults:
// the login road to the second port, split and doubled frames, a lost reply, a refused
// connect.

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
