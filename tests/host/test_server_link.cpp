// The server link against a loopback message server: framing, routing, time-outs,
// heartbeat, reconnection and the made-up 88888 and 99999.

#include "AppPath.h"
#include "FakeMessageServer.h"
#include "LoginInfo.h"
#include "ServerLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include "TestWait.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives one TServerLink over loopback against a scripted server and checks both sides: what the
// link signalled and what the server received. The fixture records each signal in Arrivals,
// Connects and Failures, and the tests spin the event loop with WaitUntil or Pump before reading
// them. A test that needs special answers sets the server's rule before its first request; the
// rule sees each request and returns the pieces to write back. The short timings from SetUp are
// the base for the waits and counts in the tests.
struct TArrival
{
    QString Text;
    TLinkParty Party;
    int RequestCode;
    // Cuts the text at the first frame end before parsing, because the made-up 88888 text carries
    // its "$_" while the 99999 text does not. Text that is no JSON object, or has no apiCode,
    // gives 0.
    int ApiCode() const { return QJsonDocument::fromJson(Text.section(QStringLiteral("$_"), 0, 0).toUtf8())
                                     .object().value(QStringLiteral("apiCode")).toInt(); }
};

class ServerLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the link is made, so that its logs go to this test's own temporary folder;
        // the tests count the files under its Log directory.
        TAppPath::SetProgramFolder(Dir.path());
        Login = std::make_shared<TLoginInfo>();
        Login->SetServerAddress(QStringLiteral("127.0.0.1"));
        Login->SetServerPort(Server.Port());
        Login->SetUID(17);
        Link = std::make_unique<TServerLink>(Login);
        // A request that is sent twice is given up after about 600 ms, one that is not re-sent
        // after about 300 ms; the waits in the tests build on these figures.
        TLinkTimings t;
        t.ReplyTimeoutMs = 300;
        t.HeartbeatMs = 200;
        t.ConnectTimeoutMs = 2000;
        Link->SetTimings(t);
        QObject::connect(Link.get(), &TServerLink::MessageArrived,
                         [this](const QString& text, TLinkParty party, int code) {
                             Arrivals.push_back({text, party, code});
                         });
        QObject::connect(Link.get(), &TServerLink::LinkConnected, [this] { ++Connects; });
        QObject::connect(Link.get(), &TServerLink::LinkConnectFailed, [this](bool first) { Failures << first; });
    }
    void TearDown() override
    {
        // The link goes first. Its handlers write to Arrivals, Connects and Failures, which are
        // declared after it and so would be destroyed before it; a signal raised while it closes
        // would then reach dead members.
        Link.reset();
        TAppPath::SetProgramFolder(QString());
    }
    // Useful for the first connection of a test only: Connects keeps counting up, so later the
    // wait would be met at once. Tests that expect a reconnection wait for Connects >= 2 instead.
    void Connect()
    {
        Link->ConnectServer();
        ASSERT_TRUE(WaitUntil([this] { return Connects > 0; }));
    }
    // Counts over everything the server has received in this test, earlier connections included.
    // Each comparison adds 1 or 0, and a request without a readable apiCode counts as code 0.
    int RequestsWithCode(int code) const
    {
        int n = 0;
        for (const QByteArray& r : Server.Requests())
            n += QJsonDocument::fromJson(r).object().value(QStringLiteral("apiCode")).toInt() == code;
        return n;
    }

    QTemporaryDir Dir;
    TFakeMessageServer Server;
    std::shared_ptr<TLoginInfo> Login;
    std::unique_ptr<TServerLink> Link;
    std::vector<TArrival> Arrivals;
    int Connects = 0;
    // The flag of each failed connect in order: true for the first failure of an outage, false for
    // the repeats.
    QList<bool> Failures;
};

} // namespace

TEST_F(ServerLinkTest, RequestWhileDisconnectedIsSentOnceConnectedAndAnswered)
{
    // There is no Connect() before this, so the request itself has to bring the connection up and
    // wait for it. The doubled backslash is a JSON escape: the note's value is a\$b $_, which has
    // a "$" behind a backslash and a whole frame end inside it.
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":17,"note":"a\\$b $_"})"), TLinkParty::Neutral);
    ASSERT_TRUE(WaitUntil([this] { return !Arrivals.empty(); }));
    EXPECT_EQ(Connects, 1);
    ASSERT_EQ(Server.Requests().size(), 1);
    // On the wire every "$" is escaped, so the only "$_" is the frame end.
    EXPECT_FALSE(Server.Requests()[0].contains('$'));
    // The escape must be one that JSON itself undoes, so plain parsing on the server's side gives
    // back the note with both dollar signs.
    const QJsonObject sent = QJsonDocument::fromJson(Server.Requests()[0]).object();
    EXPECT_EQ(sent.value(QStringLiteral("note")).toString(), QStringLiteral(R"(a\$b $_)"));
    // A reply carries its request's code plus one, here 2015 and 2016, while RequestCode keeps the
    // code that was asked.
    EXPECT_EQ(Arrivals[0].ApiCode(), 2016);
    EXPECT_EQ(Arrivals[0].Party, TLinkParty::Neutral);
    EXPECT_EQ(Arrivals[0].RequestCode, 2015);
    EXPECT_TRUE(QDir(Dir.path() + QStringLiteral("/Log")).entryList({QStringLiteral("connect_*.log")}).size() >= 1);
}

TEST_F(ServerLinkTest, RepliesAreSplitOnTheStreamNotOnTheChunk)
{
    Server.SetRule([](const QByteArray& request) {
        const int code = QJsonDocument::fromJson(request).object().value(QStringLiteral("apiCode")).toInt();
        if (code == 11) // "$" and "_" in separate writes, then two replies in one write
            return TFakeMessageServer::TAnswer{{R"({"apiCode":12,"errorCode":0,"n":"一"}$)",
                                                R"(_{"apiCode":14,"errorCode":0}$_{"apiCode":2016,)",
                                                R"("errorCode":0}$_)"},
                                               false};
        // An empty answer writes nothing, so 13 and 2015 stay outstanding until 11 releases all
        // three replies.
        return TFakeMessageServer::TAnswer{};
    });
    Connect();
    Link->SetLoggedIn(true);
    Link->Send(QStringLiteral(R"({"apiCode":13,"uid":17})"), TLinkParty::Host);
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":17})"), TLinkParty::Module);
    Link->Send(QStringLiteral(R"({"apiCode":11,"uid":17})"), TLinkParty::Host);
    // The write edges fall inside a frame end and inside a JSON text, yet three whole messages
    // must come out. They were asked as 13, 2015, 11 and are answered as 12, 14, 2016, so each
    // reply has to find its request by code and not by position.
    ASSERT_TRUE(WaitUntil([this] { return Arrivals.size() == 3; }));
    EXPECT_EQ(Arrivals[0].ApiCode(), 12);
    EXPECT_EQ(Arrivals[0].Party, TLinkParty::Host);
    // The character takes several bytes in UTF-8, so this also checks how the received bytes are
    // decoded.
    EXPECT_TRUE(Arrivals[0].Text.contains(QStringLiteral("一")));
    EXPECT_EQ(Arrivals[1].ApiCode(), 14);
    EXPECT_EQ(Arrivals[1].Party, TLinkParty::Host);
    EXPECT_EQ(Arrivals[2].ApiCode(), 2016);
    EXPECT_EQ(Arrivals[2].Party, TLinkParty::Module);
    // Each reply has retired its request; one left over would later time out and bring a 99999.
    EXPECT_EQ(Link->Outstanding(), 0);
}

TEST_F(ServerLinkTest, NoReplyOutsideTheQuietModulesIsSentAgainThenAnswered99999)
{
    Server.SetRule([](const QByteArray&) { return TFakeMessageServer::TAnswer{}; });
    // The module name decides what a time-out does: under this one the request is sent again,
    // under Study it is given up at the first time-out.
    Link->SetModuleName(QStringLiteral("Home"));
    Connect();
    Link->SetLoggedIn(true);
    QElapsedTimer clock;
    clock.start();
    Link->Send(QStringLiteral(R"({"apiCode":2033,"uid":17})"), TLinkParty::Module);
    ASSERT_TRUE(WaitUntil([this] { return !Arrivals.empty(); }));
    // The bound stays 50 ms below the full 600, which leaves room for timers that fire slightly
    // early.
    EXPECT_GE(clock.elapsed(), 550); // two time-outs of 300 ms
    EXPECT_EQ(Arrivals[0].Text, QStringLiteral(R"({"apiCode":99999,"errorCode":0})"));
    EXPECT_EQ(Arrivals[0].Party, TLinkParty::Module);
    EXPECT_EQ(Arrivals[0].RequestCode, 2033);
    EXPECT_EQ(RequestsWithCode(2033), 2); // sent, then once again

    // The link is rebuilt, and the given-up request is not sent a third time.
    ASSERT_TRUE(WaitUntil([this] { return Connects >= 2; }));
    // Longer than one reply time-out, so a third sending or a second 99999 would have shown by
    // now.
    Pump(400);
    EXPECT_EQ(RequestsWithCode(2033), 2);
    EXPECT_EQ(Arrivals.size(), 1u);
}

TEST_F(ServerLinkTest, InsideTheQuietModulesNothingIsResentAndANewerRequestReplacesTheOlder)
{
    Server.SetRule([](const QByteArray&) { return TFakeMessageServer::TAnswer{}; });
    Link->SetModuleName(QStringLiteral("Study"));
    Connect();
    Link->SetLoggedIn(true);
    Link->Send(QStringLiteral(R"({"apiCode":2101,"uid":17})"), TLinkParty::Module);
    // The first request would time out at 300 ms. The second one, sent at about 200 ms, takes its
    // place and starts its own 300 ms, so the single 99999 is due at about 500 ms.
    Pump(200);
    Link->Send(QStringLiteral(R"({"apiCode":2101,"uid":17,"again":1})"), TLinkParty::Module); // the module's own re-send
    ASSERT_TRUE(WaitUntil([this] { return !Arrivals.empty(); }));
    EXPECT_EQ(RequestsWithCode(2101), 2); // the link re-sent nothing
    // Leaves time for a second 99999, which would come if the older request still had a time-out
    // of its own.
    Pump(500);
    ASSERT_EQ(Arrivals.size(), 1u); // one 99999, for the newer request only
    EXPECT_EQ(Arrivals[0].ApiCode(), 99999);
}

TEST_F(ServerLinkTest, HostAndModuleRepliesAreRoutedToTheirSenders)
{
    // Replies come back in the opposite order of the requests.
    QList<QByteArray> held;
    Server.SetRule([&held](const QByteArray& request) {
        // Echo builds the normal reply, but it is only kept here; nothing goes out until a second
        // request has come.
        held << TFakeMessageServer::Echo(request).Pieces;
        if (held.size() < 2)
            return TFakeMessageServer::TAnswer{};
        // The second request releases both replies, newest first: 1077 and 2031 go out, 2032 and
        // 1078 come back. A link that paired replies by order would give each party the other's
        // answer.
        TFakeMessageServer::TAnswer a{{held[1], held[0]}, false};
        held.clear();
        return a;
    });
    Connect();
    Link->SetLoggedIn(true);
    Link->Send(QStringLiteral(R"({"apiCode":1077,"uid":17})"), TLinkParty::Host);
    Link->Send(QStringLiteral(R"({"apiCode":2031,"uid":17})"), TLinkParty::Module);
    ASSERT_TRUE(WaitUntil([this] { return Arrivals.size() == 2; }));
    EXPECT_EQ(Arrivals[0].ApiCode(), 2032);
    EXPECT_EQ(Arrivals[0].Party, TLinkParty::Module);
    EXPECT_EQ(Arrivals[1].ApiCode(), 1078);
    EXPECT_EQ(Arrivals[1].Party, TLinkParty::Host);
}

TEST_F(ServerLinkTest, LateReplyToAGivenUpHostRequestIsDroppedAndStrayRepliesGoToTheModule)
{
    int answered = 0;
    Server.SetRule([&answered](const QByteArray& request) {
        const int code = QJsonDocument::fromJson(request).object().value(QStringLiteral("apiCode")).toInt();
        if (code == 2025)
            return TFakeMessageServer::TAnswer{}; // never answered in time
        ++answered;
        // the answer to 2025 arrives late, followed by a reply nobody asked for
        return TFakeMessageServer::TAnswer{{R"({"apiCode":2026,"errorCode":0}$_)", R"({"apiCode":4242}$_)",
                                            TFakeMessageServer::Echo(request).Pieces[0]},
                                           false};
    });
    Connect();
    Link->SetLoggedIn(true);
    // The rule never answers this code, so the request ends in a 99999 for the host, and the link
    // no longer waits for a 2026.
    Link->Send(QStringLiteral(R"({"apiCode":2025,"uid":17})"), TLinkParty::Host);
    ASSERT_TRUE(WaitUntil([this] { return !Arrivals.empty(); }));
    EXPECT_EQ(Arrivals[0].ApiCode(), 99999);
    EXPECT_EQ(Arrivals[0].Party, TLinkParty::Host);
    EXPECT_EQ(Arrivals[0].RequestCode, 2025);
    // The next request must go out on the rebuilt connection, after 2025 has been given up.
    ASSERT_TRUE(WaitUntil([this] { return Connects >= 2; }));
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":17})"), TLinkParty::Module);
    // The three are the 99999 and two of the frames sent for 2015. The late 2026 belongs to a
    // given-up host request and is swallowed; 4242 fits no request at all and is passed to the
    // module.
    ASSERT_TRUE(WaitUntil([this] { return Arrivals.size() == 3; }));
    EXPECT_EQ(Arrivals[1].ApiCode(), 4242);
    EXPECT_EQ(Arrivals[1].Party, TLinkParty::Module);
    EXPECT_EQ(Arrivals[2].ApiCode(), 2016);
}

TEST_F(ServerLinkTest, HeartbeatOnlyWhenIdle)
{
    Server.SetRule([](const QByteArray& request) {
        const int code = QJsonDocument::fromJson(request).object().value(QStringLiteral("apiCode")).toInt();
        return code == 2040 ? TFakeMessageServer::TAnswer{} : TFakeMessageServer::Echo(request);
    });
    // Two values change. With 5000 ms to reply, 2040 stays outstanding to the end of the test
    // without timing out, and a beat of 100 ms would have about five chances to fire in the 500 ms
    // pumped below.
    TLinkTimings t = Link->Timings();
    t.ReplyTimeoutMs = 5000;
    t.HeartbeatMs = 100;
    Link->SetTimings(t);
    Connect();
    Link->SetLoggedIn(true);
    Link->SetHeartbeatEnabled(true);
    ASSERT_TRUE(WaitUntil([this] { return RequestsWithCode(1) >= 2; }));
    EXPECT_TRUE(Arrivals.empty()); // heartbeat replies are not delivered
    // With no session key to present, the first thing sent on the connection is a beat, and it
    // carries the uid that SetUp gave to Login.
    const QJsonObject beat = QJsonDocument::fromJson(Server.Requests()[0]).object();
    EXPECT_EQ(beat.value(QStringLiteral("uid")).toInt(), 17);

    Link->Send(QStringLiteral(R"({"apiCode":2040,"uid":17})"), TLinkParty::Module);
    // Lets a beat that was already on its way reach the server before the count is taken.
    Pump(50);
    const int beats = RequestsWithCode(1);
    Pump(500); // a request is outstanding all along
    EXPECT_EQ(RequestsWithCode(1), beats);
}

TEST_F(ServerLinkTest, RefusedConnectGives88888OncePerOutageAndTheHostRecovers)
{
    // Login keeps the port that was read in SetUp, so the connect now meets a port where nobody
    // listens.
    Server.Stop();
    Link->Send(QStringLiteral(R"({"apiCode":1077,"uid":17})"), TLinkParty::Host);
    ASSERT_TRUE(WaitUntil([this] { return Arrivals.size() >= 2; }));
    // Unlike the 99999 text, this one ends with the frame end, so it is compared as a whole, "$_"
    // included.
    EXPECT_EQ(Arrivals[0].Text, QStringLiteral("{\"apiCode\":88888,\"errorCode\":0}$_"));
    EXPECT_EQ(Arrivals[0].Party, TLinkParty::Host);
    EXPECT_EQ(Arrivals[0].RequestCode, 1077);
    EXPECT_EQ(Arrivals[1].Party, TLinkParty::Neutral); // the module hears of it too
    EXPECT_EQ(Arrivals[1].RequestCode, 0);
    EXPECT_TRUE(Link->ConnectFailed());
    // Nothing in the test enables the heartbeat: the failed connect turned it on, and its beats
    // make the further attempts.
    EXPECT_TRUE(Link->HeartbeatEnabled());
    ASSERT_TRUE(WaitUntil([this] { return Failures.size() >= 3; })); // the beat keeps trying
    // Three attempts fail, but only the first counts as a new outage, and the three leave a single
    // connect log.
    EXPECT_EQ(Failures.mid(0, 3), (QList<bool>{true, false, false}));
    EXPECT_EQ(QDir(Dir.path() + QStringLiteral("/Log")).entryList({QStringLiteral("connect_*.log")}).size(), 1);
}

TEST_F(ServerLinkTest, ServerCloseWhileLoggedInIsRepairedByTheNextBeat)
{
    Connect();
    Link->SetLoggedIn(true);
    Link->SetHeartbeatEnabled(true);
    // A client can be connected before the server has accepted the socket, and CloseAll would then
    // find nothing to close.
    ASSERT_TRUE(WaitUntil([this] { return Server.Connections() == 1; })); // the server has taken it
    Server.CloseAll();
    // The server's count includes connections that are already closed, so 2 means the old one and
    // its replacement.
    ASSERT_TRUE(WaitUntil([this] { return Connects >= 2 && Server.Connections() == 2; }));
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":17})"), TLinkParty::Module);
    ASSERT_TRUE(WaitUntil([this] { return !Arrivals.empty(); }));
    EXPECT_EQ(Arrivals[0].ApiCode(), 2016);
}

TEST_F(ServerLinkTest, NothingIsSentWhileClosingAndADisconnectThenAsksForTheExit)
{
    Connect();
    bool exit = false;
    QObject::connect(Link.get(), &TServerLink::ExitRequested, [&exit] { exit = true; });
    Link->SetClosing(true);
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":17})"), TLinkParty::Module);
    Pump(100);
    EXPECT_TRUE(Server.Requests().isEmpty());
    // While closing, a reconnect asks for the exit instead. The flag is read without pumping
    // events, so the signal has to be raised inside this call.
    Link->Reconnect();
    EXPECT_TRUE(exit);
    EXPECT_EQ(QDir(Dir.path() + QStringLiteral("/Log")).entryList({QStringLiteral("disconnect_*.log")}).size(), 1);
}

TEST_F(ServerLinkTest, TheSessionKeyIsTakenOutOfRepliesAndPresentedFirstOnEveryNewConnection)
{
    // Wherever the key stands in a reply, it is taken out and the rest reads as before.
    const char* const replies[] = {
        R"({"sessionKey":"k1","apiCode":6,"errorCode":0,"uid":17})",
        R"({"apiCode":6,"sessionKey":"k2","errorCode":0,"uid":17})",
        R"({"apiCode":6,"errorCode":0,"uid":17, "sessionKey" : "k3"})",
    };
    bool refuse = false;
    Server.SetRule([&](const QByteArray& request) {
        const QJsonObject r = QJsonDocument::fromJson(request).object();
        const int code = r.value(QStringLiteral("apiCode")).toInt();
        // The request's n picks the reply, so the three rounds receive k1, k2 and k3 in turn.
        if (code == 5)
            return TFakeMessageServer::TAnswer{{QByteArray(replies[r.value(QStringLiteral("n")).toInt()]) + "$_"}};
        // Refuses only the presentation of the key, and only once the test sets refuse; a beat
        // without a key is still echoed.
        if (code == 1 && r.contains(QStringLiteral("sessionKey")) && refuse)
            return TFakeMessageServer::TAnswer{{R"({"apiCode":2,"errorCode":401,"errorText":"gone"}$_)"}};
        return TFakeMessageServer::Echo(request);
    });
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(replies[n]);
        Arrivals.clear();
        Link->Send(QStringLiteral(R"({"apiCode":5,"n":%1})").arg(n), TLinkParty::Neutral);
        ASSERT_TRUE(WaitUntil([this] { return !Arrivals.empty(); }));
        EXPECT_FALSE(Arrivals[0].Text.contains(QStringLiteral("sessionKey")));
        const QJsonObject read = QJsonDocument::fromJson(Arrivals[0].Text.toUtf8()).object();
        // Comparing whole objects also shows that valid JSON was left. A key at the start must
        // take the comma after it along, one at the end the comma before it; a stray comma would
        // make the parse fail and give an empty object.
        EXPECT_EQ(read, (QJsonObject{{"apiCode", 6}, {"errorCode", 0}, {"uid", 17}}));
        EXPECT_TRUE(Link->HasSessionKey());
    }

    // Logged in, the link's new connection starts with the key; the kept request follows.
    Link->SetLoggedIn(true);
    // Marks where the new connection's traffic begins in the server's running list of requests.
    const int before = Server.Requests().size();
    Link->Reconnect();
    // Sent straight after the reconnect, so it has to be held back until the connection is up and
    // the key has gone out.
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":17})"), TLinkParty::Module);
    ASSERT_TRUE(WaitUntil([this] { return RequestsWithCode(2015) == 1; }));
    const QList<QByteArray> sent = Server.Requests().mid(before);
    // Exactly two requests: the key in a message of code 1, then 2015. The key is k3 because each
    // reply with a new key replaces the one before.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(sent[0]).object(),
              (QJsonObject{{"apiCode", 1}, {"uid", 17}, {"sessionKey", "k3"}}));
    EXPECT_TRUE(Link->LoggedIn());

    // A key the server refuses: told once, the key and the connection dropped.
    refuse = true;
    QStringList refusals;
    QObject::connect(Link.get(), &TServerLink::SessionRefused, [&](const QString& text) { refusals << text; });
    // The new connection presents k3 again, and this time the answer is 401.
    Link->Reconnect();
    ASSERT_TRUE(WaitUntil([&] { return !refusals.isEmpty(); }));
    EXPECT_EQ(refusals, QStringList{QStringLiteral("gone")});
    EXPECT_FALSE(Link->LoggedIn());
    EXPECT_FALSE(Link->HasSessionKey());
    EXPECT_FALSE(Link->Connected());
    EXPECT_EQ(Link->Outstanding(), 0);
}

// A session can end while its connection stays open: every later request of it is then
// refused with 401, a heartbeat included. Any such reply to a logged-in program, whoever
// sent the request, ends the session on the program's side too (the key, the connection
// and what was waiting go, told once); the refusal itself reaches nobody. Logged out, a
// 401 is only a reply like any other.
TEST_F(ServerLinkTest, A401ToALoggedInUserEndsTheSessionWhateverTheRequest)
{
    struct TCase
    {
        const char* Name;
        int Code;
        TLinkParty Party;
    };
    const TCase cases[] = {
        {"a heartbeat", 1, TLinkParty::Neutral},
        {"a module's request", 2039, TLinkParty::Module},
        {"a host request", 13, TLinkParty::Host},
    };
    // Code 5 hands out a key; everything else gets a 401 under its own reply code, so a heartbeat
    // is refused with code 2 and request 13 with code 14.
    Server.SetRule([](const QByteArray& request) {
        const QJsonObject r = QJsonDocument::fromJson(request).object();
        const int code = r.value(QStringLiteral("apiCode")).toInt();
        if (code == 5)
            return TFakeMessageServer::TAnswer{{R"({"apiCode":6,"errorCode":0,"uid":17,"sessionKey":"k"})" "$_"}};
        return TFakeMessageServer::TAnswer{{QStringLiteral(R"({"apiCode":%1,"errorCode":401,"errorText":"ended"})")
                                                .arg(code + 1).toUtf8() + "$_"}};
    });
    QStringList ended;
    QObject::connect(Link.get(), &TServerLink::SessionRefused, [&](const QString& text) { ended << text; });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ended.clear();
        Arrivals.clear();
        // Every round needs a new key and connection, because the round before ended with both
        // dropped.
        Link->Send(QStringLiteral(R"({"apiCode":5})"), TLinkParty::Neutral);
        ASSERT_TRUE(WaitUntil([this] { return !Arrivals.empty(); }));
        Link->SetLoggedIn(true);
        Link->SetHeartbeatEnabled(true);
        // Removes the reply to code 5, so that anything found here later can only be a refusal
        // that was passed on.
        Arrivals.clear();
        // Sends the beat directly instead of waiting for the timer; the case's Party plays no part
        // here.
        if (c.Code == 1)
            Link->SendHeartbeat();
        else
            Link->Send(QStringLiteral(R"({"apiCode":%1,"uid":17})").arg(c.Code), c.Party);
        ASSERT_TRUE(WaitUntil([&] { return !ended.isEmpty(); }, 3000)) << "the 401 was taken as an answer";
        // Longer than the 200 ms beat, so a second report, or a beat that is still running, would
        // have time to show.
        Pump(300);
        EXPECT_EQ(ended, QStringList{QStringLiteral("ended")});
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(Arrivals.empty()) << "the refusal reached " << Arrivals.front().Text.toStdString();
        EXPECT_FALSE(Link->LoggedIn());
        EXPECT_FALSE(Link->HasSessionKey());
        EXPECT_FALSE(Link->Connected());
        EXPECT_FALSE(Link->HeartbeatEnabled());
        EXPECT_EQ(Link->Outstanding(), 0);
    }

    // Before login (or after the end) a 401 is an ordinary reply to whoever asked.
    Arrivals.clear();
    ended.clear();
    // The last round left the link logged out, so the same kind of 401 now arrives as a plain
    // 2016, over a connection that this request opens.
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":17})"), TLinkParty::Neutral);
    ASSERT_TRUE(WaitUntil([this] { return !Arrivals.empty(); }));
    EXPECT_EQ(Arrivals[0].ApiCode(), 2016);
    EXPECT_TRUE(ended.isEmpty());
}
