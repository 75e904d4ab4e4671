// The host's handling of server replies: the login chain, the user card, the avatar,
// the engine start-up, and recovery when a host request is lost.

#include "AppPath.h"
#include "CommonConst.h"
#include "FakeHostViews.h"
#include "FakeMessageServer.h"
#include "ServiceFakes.h"
#include "HostDispatcher.h"
#include "LoginInfo.h"
#include "ServerMessage.h"
#include "UserInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include "TestWait.h"

#include <gtest/gtest.h>

namespace {

// Gives 0 for text that does not parse or has no apiCode: fromJson then yields an empty object and
// toInt falls back to 0. Answer has no branch for 0, so such a request gets the plain success
// reply with code 1.
int CodeOf(const QByteArray& request)
{
    return QJsonDocument::fromJson(request).object().value(QStringLiteral("apiCode")).toInt();
}

// The link reads a stream, so a reply needs the "$_" terminator that marks where one message ends.
// Compact JSON keeps the frame on one line.
QByteArray Frame(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + "$_";
}

// One program's worth of link, dispatcher and fakes against one fake server.
struct TWorld
{
    TWorld()
    {
        // Avatars are saved below the program folder, so pointing it at the temporary directory
        // keeps the test's files out of a real installation.
        TAppPath::SetProgramFolder(Dir.path());
        // The two engine settings are globals that outlive a world. They are cleared here and in
        // the destructor so that one login's choice cannot pass for the next one's.
        EngineType = 0;
        UseSkegnEngine = false;
        Login->SetServerAddress(QStringLiteral("127.0.0.1"));
        Login->SetServerPort(Server.Port());
        Link = std::make_unique<TServerLink>(Login);
        TLinkTimings t;
        // Short, because tests that silence a code have to wait for the link to give the request
        // up.
        t.ReplyTimeoutMs = 300;
        Link->SetTimings(t);
        Dispatcher = std::make_unique<THostDispatcher>(Link.get(), Login, User);
        Dispatcher->SetView(&View);
        Dispatcher->SetModuleGate(&Gate);
        Dispatcher->SetAccountDialogs(&Dialogs);
        Dispatcher->SetMessageService(Messages);
        Dispatcher->SetHomeWaitMs(2000);
        // Records which kind of engine was asked for and hands out the one shared fake, so a test
        // can compare GradeEngine() with Engine by pointer.
        Dispatcher->SetEngineFactory([this](bool bridge) {
            BridgeChosen = bridge;
            return Engine;
        });
        Dispatcher->SetDownloader([this](const QString& url, const QString& file) {
            Downloads << url;
            // Opening a file for writing does not create missing folders, so the download succeeds
            // only if the target folder exists by then.
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && f.write("png") == 3;
        });
        Server.SetRule([this](const QByteArray& r) { return Answer(r); });
    }
    ~TWorld()
    {
        // The dispatcher was built on the raw pointer Link.get(), so it has to go before the link
        // does.
        Dispatcher.reset();
        Link.reset();
        TAppPath::SetProgramFolder(QString());
        EngineType = 0;
        UseSkegnEngine = false;
    }

    TFakeMessageServer::TAnswer Answer(const QByteArray& request)
    {
        const int code = CodeOf(request);
        // Checked before a reply is built, so a listed code gets no frame at all and the link sees
        // a lost reply. The list is read at each request, so a test can silence a code halfway
        // through.
        if (Silent.contains(code))
            return {};
        // By default each request succeeds with its own code plus one, for example 2015 is
        // answered by 2016. The branches below add fields or overwrite the error code.
        QJsonObject o{{"apiCode", code + 1}, {"errorCode", 0}};
        if (code == 5) {
            // Replaces the whole object, so a test controls each field of the login reply, its
            // apiCode included.
            o = LoginReply;
        } else if (code == 2015) {
            // Counts down per card request: with CardErrors at 1 the first request fails and the
            // second gets the card.
            if (CardErrors > 0) {
                --CardErrors;
                o.insert("errorCode", 500);
                o.insert("errorText", "卡片错误");
            } else {
                o.insert("items", QJsonArray{QJsonObject{{"truename", "李伟"}, {"levelName", "青铜"}, {"userLevel", "L3"},
                                                         {"totalMoney", 12}, {"avatar", "avatar/u17.png"}}});
            }
        } else if (code == 13) {
            // Nothing has to listen at this address, because the downloader set in the constructor
            // writes the file itself.
            o.insert("url", QStringLiteral("http://127.0.0.1:1/avatar/u17.png"));
            o.insert("key", "avatar/u17.png");
        } else if (code == 11) {
            o.insert("errorCode", 403);
            o.insert("errorText", "文件名不正确");
        } else if (code == 1077) {
            o.insert("errorCode", 7);
            o.insert("errorText", "旧密码不对");
        }
        return {{Frame(o)}, false};
    }

    void StartLogin()
    {
        // Nothing in TWorld connects beforehand, so this request is also what brings the
        // connection up.
        Link->Send(QStringLiteral(R"({"apiCode":5,"username":"li","password":"x","clientType":1,"userType":1})"),
                   TLinkParty::Neutral);
    }
    bool ModuleGot(int apiCode) const
    {
        // Searches everything received so far, in any position. Texts that ReadServerMessage
        // rejects are skipped.
        for (const QString& text : Gate.Received) {
            QJsonObject o;
            if (ReadServerMessage(text, &o) && o.value("apiCode").toInt() == apiCode)
                return true;
        }
        return false;
    }

    QTemporaryDir Dir;
    TFakeMessageServer Server;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    TFakeHostView View;
    // Takes Login in its initialiser, so it must stay declared after Login.
    TFakeLoginGate Gate{Login};
    TFakeAccountDialogs Dialogs;
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TFakeEngine> Engine = std::make_shared<TFakeEngine>();
    bool BridgeChosen = false;
    QStringList Downloads;
    QList<int> Silent;
    int CardErrors = 0;
    // A reply that succeeds. The fake server's port is not known here, so tests that want the host
    // to reconnect insert it over the 0.
    QJsonObject LoginReply{{"apiCode", 6},       {"errorCode", 0},        {"server", "127.0.0.1"},
                           {"port", 0},          {"uid", 17},             {"version", "3.1"},
                           {"versionType", 1},   {"versionId", 9},        {"username", "li"},
                           {"schoolUserId", 5},  {"engineType", "skegn"}};
    std::unique_ptr<TServerLink> Link;
    std::unique_ptr<THostDispatcher> Dispatcher;
};

class HostDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override { W = std::make_unique<TWorld>(); }
    void TearDown() override { W.reset(); }
    // The old world must be gone before the new one is built. With a plain assignment the new
    // constructor would run first, and the old destructor would then clear the program folder and
    // engine settings it had just set.
    void Fresh()
    {
        W.reset();
        W = std::make_unique<TWorld>();
    }
    std::unique_ptr<TWorld> W;
};

} // namespace

TEST_F(HostDispatcherTest, LoginChainEndsWithTheMenuAndStartsTheChosenEngine)
{
    // Names the same fake server as the place to move to, so the move shows up as a second
    // connection.
    W->LoginReply.insert("port", W->Server.Port());
    W->StartLogin();
    ASSERT_TRUE(WaitUntil([this] { return W->View.MenuArrivals == 1; }));
    // the module saw the login reply first; the host reconnected and asked for the card
    EXPECT_TRUE(W->ModuleGot(6));
    EXPECT_TRUE(W->Dispatcher->LoggedIn());
    EXPECT_EQ(W->Server.Connections(), 2);
    EXPECT_EQ(W->Login->GetMainHWND(), 4711u);
    EXPECT_EQ(W->View.Version, QStringLiteral("版本号：3.1"));
    EXPECT_TRUE(W->View.SchoolRoom);
    EXPECT_EQ(W->View.Card.Name, QStringLiteral("姓名：李伟"));
    EXPECT_EQ(W->View.Card.LevelPicture, QStringLiteral("png\\center\\L3.png"));
    // The amount is right-aligned in eight characters: totalMoney 12 becomes six spaces and "12",
    // then the unit.
    EXPECT_EQ(W->View.Card.Coins, QStringLiteral("      12枚"));
    EXPECT_EQ(W->View.Card.RoleLabel, QStringLiteral("我是课代表"));
    EXPECT_EQ(W->Gate.UserInfosGiven, 1);
    EXPECT_EQ(W->Downloads, QStringList{QStringLiteral("http://127.0.0.1:1/avatar/u17.png")});
    // Only the last part of the key "avatar/u17.png" is kept as the file name under pics/photos.
    EXPECT_EQ(W->View.Avatar, W->Dir.path() + QStringLiteral("/pics/photos/u17.png"));

    // the bridge-backed engine was chosen, made, given the account and started
    EXPECT_EQ(EngineType.load(), 1);
    EXPECT_TRUE(UseSkegnEngine.load());
    EXPECT_TRUE(W->BridgeChosen);
    EXPECT_EQ(W->Dispatcher->GradeEngine(), W->Engine);
    EXPECT_EQ(W->Engine->Account, QStringLiteral("li"));
    // Initialisation may finish after the menu has arrived, so it is waited for rather than
    // checked at once.
    ASSERT_TRUE(WaitUntil([this] { return W->Engine->Initialized.load(); }));
    // not ready once the home module has loaded: the user is told, once
    W->Dispatcher->SetHomeLoaded();
    ASSERT_TRUE(WaitUntil([this] { return W->Dispatcher->EngineCheckDone() && !W->Messages->Shown.isEmpty(); }));
    EXPECT_TRUE(W->Messages->Shown.last().startsWith(QStringLiteral("语音引擎没有完成初始化")));
}

TEST_F(HostDispatcherTest, EngineChoiceAndLoginReplyRules)
{
    // Only the exact lower-case "skegn" selects 1. Another case, another name or a missing key all
    // give 2, never the unset 0.
    const struct
    {
        const char* engineType; // nullptr: key missing
        int expected;
    } cases[] = {{"skegn", 1}, {"SKEGN", 2}, {"cloud", 2}, {nullptr, 2}};
    for (const auto& c : cases) {
        Fresh();
        // The default reply already says "skegn", so the missing-key case has to remove it.
        if (c.engineType)
            W->LoginReply.insert("engineType", c.engineType);
        else
            W->LoginReply.remove("engineType");
        // a login reply naming no usable port keeps the current server
        W->LoginReply.insert("port", 70000);
        W->StartLogin();
        ASSERT_TRUE(WaitUntil([this] { return W->View.MenuArrivals == 1; })) << c.engineType;
        EXPECT_EQ(EngineType.load(), c.expected) << (c.engineType ? c.engineType : "missing");
        EXPECT_EQ(W->Login->GetServerPort(), W->Server.Port());
        EXPECT_EQ(W->Server.Connections(), 1); // went on over the same connection
    }
}

TEST_F(HostDispatcherTest, RefusedLoginIsLeftToTheLoginModule)
{
    W->LoginReply = QJsonObject{{"apiCode", 6}, {"errorCode", 510}, {"errorText", "请修改密码"}};
    W->StartLogin();
    ASSERT_TRUE(WaitUntil([this] { return !W->Gate.Received.isEmpty(); }));
    // Lets events still queued run first, so that the checks below that nothing happened do not
    // pass merely by being early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(W->Dispatcher->LoggedIn());
    EXPECT_EQ(EngineType.load(), 0);
    EXPECT_EQ(W->Server.Connections(), 1);
    EXPECT_TRUE(W->Messages->Shown.isEmpty());
}

TEST_F(HostDispatcherTest, AFailingUserCardIsAskedAgainThenTheLoginScreenReturns)
{
    W->LoginReply.insert("port", W->Server.Port());
    // More failures than the host puts up with: a sixth request would get the card, and the menu
    // would then arrive.
    W->CardErrors = 5;
    W->StartLogin();
    ASSERT_TRUE(WaitUntil([this] { return W->View.BackToLogin == 1; }));
    EXPECT_EQ(W->View.MenuArrivals, 0);
    // The whole list is compared, so several failed attempts must lead to a single message.
    EXPECT_EQ(W->Messages->Shown, QStringList{QStringLiteral("卡片错误")});
    EXPECT_FALSE(W->Dispatcher->LoggedIn());

    // one failure, then a card: the chain goes on
    Fresh();
    // Fresh also restored the default login reply, so the port has to be inserted again.
    W->LoginReply.insert("port", W->Server.Port());
    W->CardErrors = 1;
    W->StartLogin();
    ASSERT_TRUE(WaitUntil([this] { return W->View.MenuArrivals == 1; }));
    EXPECT_EQ(W->View.BackToLogin, 0);
}

TEST_F(HostDispatcherTest, LostOrRefusedHostRequestsRecover)
{
    W->LoginReply.insert("port", W->Server.Port());
    W->Silent << 13; // the avatar address never comes
    W->StartLogin();
    ASSERT_TRUE(WaitUntil([this] { return W->View.MenuArrivals == 1; }));
    // The missing avatar address does not hold up the menu; the default picture stands in.
    EXPECT_EQ(W->View.Avatar, QStringLiteral("default-student"));

    W->Dispatcher->SendAccountRequest(QStringLiteral(R"({"apiCode":1077,"uid":17,"mode":"newPwd"})"));
    // The dialogs are told the code of the request, 1077, although the refusal itself arrives as
    // 1078.
    ASSERT_TRUE(WaitUntil([this] { return W->Dialogs.Calls.contains("Lost 1077"); }));
    EXPECT_TRUE(W->Messages->Shown.contains(QStringLiteral("旧密码不对")));

    // Added after the login, so only the request sent next goes unanswered and runs into the 300
    // ms timeout.
    W->Silent << 17;
    W->Dispatcher->SendAccountRequest(QStringLiteral(R"({"apiCode":17,"uid":17})"));
    ASSERT_TRUE(WaitUntil([this] { return W->Dialogs.Calls.contains("ProfileSaveFailed"); }));

    // a refused upload address: shown with its code, and the dialogs give the avatar up
    W->Dispatcher->SendAccountRequest(QStringLiteral(R"({"apiCode":11,"uid":17,"key":"avatar/x.jpg"})"));
    ASSERT_TRUE(WaitUntil([this] { return W->Dialogs.Calls.contains("Lost 11"); }));
    // The message carries the reply's code 12, while the dialogs are given the request's code 11.
    EXPECT_TRUE(W->Messages->Shown.contains(QStringLiteral("12 Error;文件名不正确")));
    EXPECT_FALSE(W->Dialogs.Calls.contains("Upload"));
}

TEST_F(HostDispatcherTest, ConnectFailureIsShownOncePerOutageAndNeverInTheExamOrLoginModule)
{
    // Stopped before anything is sent, so the very first connect fails.
    W->Server.Stop();
    W->Gate.Key = QStringLiteral("Home");
    W->StartLogin();
    ASSERT_TRUE(WaitUntil([this] { return W->Gate.Received.size() >= 1; }));
    EXPECT_EQ(W->Gate.Received.first(), QStringLiteral("{\"apiCode\":88888,\"errorCode\":0}$_"));
    EXPECT_EQ(W->Messages->Shown, QStringList{QStringLiteral("连接服务器时出错")});
    // A second failure with no successful connect in between: the module is told again, but the
    // user sees no second message.
    W->Link->ConnectServer();
    ASSERT_TRUE(WaitUntil([this] { return W->Gate.Received.size() >= 2; }));
    EXPECT_EQ(W->Messages->Shown.size(), 1);

    Fresh();
    W->Server.Stop();
    W->Gate.Key = QStringLiteral("Exam");
    W->Link->ConnectServer();
    // The module still gets its notice in an exam. Waiting for it proves the failure was handled
    // before the empty message list is checked.
    ASSERT_TRUE(WaitUntil([this] { return !W->Gate.Received.isEmpty(); }));
    EXPECT_TRUE(W->Messages->Shown.isEmpty());

    // The login screen says "无法连接服务器" itself: one message, not two.
    Fresh();
    W->Server.Stop();
    W->Gate.Key = QStringLiteral("Login");
    W->Link->ConnectServer();
    ASSERT_TRUE(WaitUntil([this] { return !W->Gate.Received.isEmpty(); }));
    EXPECT_TRUE(W->Messages->Shown.isEmpty());
}
