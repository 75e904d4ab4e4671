// The link's TCP client against a loopback server run by the test.

#include "TcpClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include "TestWait.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

using namespace hpsocket;

namespace {

// One listener callback as a value. Op and Error are set by close events; the other kinds keep the
// defaults.
struct TEvent
{
    QString Kind;
    quint64 Id;
    QByteArray Data;
    TSocketOperation Op = TSocketOperation::soUnknown;
    int Error = 0;
};

// Turns callbacks into a list that a test can poll. Writing and copying the list both take the
// lock, so callbacks may come from another thread than the test's.
class TRecorder : public ITcpClientListener
{
public:
    void OnConnect(quint64 id) override { Add({QStringLiteral("connect"), id, {}}); }
    void OnHandShake(quint64 id) override { Add({QStringLiteral("handshake"), id, {}}); }
    void OnReceive(quint64 id, const QByteArray& data) override { Add({QStringLiteral("receive"), id, data}); }
    void OnClose(quint64 id, TSocketOperation op, int error) override
    {
        Add({QStringLiteral("close"), id, {}, op, error});
    }

    // Returns a copy, so callers walk a stable snapshot without holding the lock while new events
    // arrive.
    std::vector<TEvent> Events()
    {
        std::lock_guard<std::mutex> g(Lock);
        return List;
    }
    // TCP keeps no message boundaries, so a reply may arrive in several receive events; joining
    // them in order gives the byte stream.
    QByteArray Received()
    {
        QByteArray all;
        for (const TEvent& e : Events())
            if (e.Kind == QLatin1String("receive"))
                all += e.Data;
        return all;
    }
    bool Has(const QString& kind)
    {
        for (const TEvent& e : Events())
            if (e.Kind == kind)
                return true;
        return false;
    }

private:
    void Add(TEvent e)
    {
        std::lock_guard<std::mutex> g(Lock);
        List.push_back(std::move(e));
    }
    std::mutex Lock;
    std::vector<TEvent> List;
};

} // namespace

TEST(TcpClient, ConnectsSendsReceivesAndSeesThePeerClose)
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, which serverPort() then reports.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    TRecorder rec;
    TTcpClient client(&rec);
    EXPECT_FALSE(client.Send("too early"));
    const quint64 id = client.Start(QStringLiteral("127.0.0.1"), server.serverPort(), 3000);
    ASSERT_TRUE(WaitUntil([&] { return rec.Has(QStringLiteral("handshake")); }));
    ASSERT_TRUE(WaitUntil([&] { return server.hasPendingConnections(); }));
    QTcpSocket* peer = server.nextPendingConnection();
    EXPECT_TRUE(client.IsConnected());
    // The handshake has already been seen here, so the list is not empty, and connect must have
    // come before it.
    EXPECT_EQ(rec.Events()[0].Kind, QStringLiteral("connect"));
    EXPECT_EQ(rec.Events()[0].Id, id);

    // A large send arrives whole and in order.
    QByteArray big(3 * 1024 * 1024, 'x');
    // Marks every 997th byte with a changing letter, so lost or swapped blocks show up in the
    // comparison: offset 0 becomes 'a', offset 997 becomes 'j' because 997 % 26 is 9.
    for (int i = 0; i < big.size(); i += 997)
        big[i] = char('a' + i % 26);
    ASSERT_TRUE(client.Send("hello "));
    ASSERT_TRUE(client.Send(big));
    QByteArray got;
    // Each poll appends what has arrived so far. The 6 is the length of "hello ", so the wait ends
    // at 3145734 bytes.
    ASSERT_TRUE(WaitUntil([&] {
        got += peer->readAll();
        return got.size() >= big.size() + 6;
    }));
    EXPECT_EQ(got, "hello " + big);

    peer->write("reply one$_");
    peer->flush();
    ASSERT_TRUE(WaitUntil([&] { return rec.Received() == "reply one$_"; }));

    peer->disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return rec.Has(QStringLiteral("close")); }));
    // Taken after the close was seen; being last in the list shows that nothing was reported after
    // it.
    const TEvent last = rec.Events().back();
    EXPECT_EQ(last.Op, TSocketOperation::soClose);
    EXPECT_EQ(last.Id, id);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Send("after close"));
}

TEST(TcpClient, RefusedConnectIsReportedAsAConnectClose)
{
    // Borrows a free port from the system and releases it again, so the connect below meets a
    // closed port.
    quint16 port;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    } // closed: nothing listens there now
    TRecorder rec;
    TTcpClient client(&rec);
    client.Start(QStringLiteral("127.0.0.1"), port, 3000);
    ASSERT_TRUE(WaitUntil([&] { return rec.Has(QStringLiteral("close")); }));
    const std::vector<TEvent> events = rec.Events();
    // A single event means that neither connect nor handshake was reported before the failure.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Op, TSocketOperation::soConnect);
    EXPECT_NE(events[0].Error, 0);
}

TEST(TcpClient, StopEndsTheConnectionWithoutCallbacksAndRestartGetsANewId)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    TRecorder rec;
    TTcpClient client(&rec);
    const quint64 first = client.Start(QStringLiteral("localhost"), server.serverPort(), 3000);
    ASSERT_TRUE(WaitUntil([&] { return rec.Has(QStringLiteral("handshake")); }));
    client.Stop();
    // Marks where the second connection's events begin in the shared recorder.
    const size_t count = rec.Events().size();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(rec.Has(QStringLiteral("close"))); // a stop is not a close event

    const quint64 second = client.Start(QStringLiteral("127.0.0.1"), server.serverPort(), 3000);
    EXPECT_GT(second, first);
    // Two more events are the connect and handshake of the new connection. A late event of the
    // stopped one would carry the first id and fail the loop below.
    ASSERT_TRUE(WaitUntil([&] { return rec.Events().size() >= count + 2; }));
    for (size_t i = count; i < rec.Events().size(); ++i)
        EXPECT_EQ(rec.Events()[i].Id, second);
}
