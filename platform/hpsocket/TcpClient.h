#pragma once
// A small TCP client with listener callbacks, for the program's one server link.
//
// Threads: Start, Send, Stop and the getters are called from one owner thread (the
// main thread). Every listener callback runs on the client's own worker thread, one
// connection at a time; a callback must not call Stop. Each Start opens a new
// connection with a new id, and every callback carries the id of the connection it
// is about, so a late event of an old connection can be told from the current one.
// After Stop returns, no callback of any earlier connection runs any more.

#include <QByteArray>
#include <QString>

#include <memory>

namespace hpsocket {

// What was being done when a connection ended.
enum class TSocketOperation { soUnknown, soConnect, soSend, soReceive, soClose };

class ITcpClientListener
{
public:
    virtual ~ITcpClientListener() = default;
    // About to connect (name resolved).
    virtual void OnPrepareConnect(quint64 ConnId) { (void)ConnId; }
    // The TCP connection is established.
    virtual void OnConnect(quint64 ConnId) { (void)ConnId; }
    // The connection is ready for use (right after OnConnect: there is no TLS here).
    virtual void OnHandShake(quint64 ConnId) { (void)ConnId; }
    // Bytes were written to the socket.
    virtual void OnSend(quint64 ConnId, const QByteArray& Data) { (void)ConnId, (void)Data; }
    // Bytes arrived; chunks are as the network delivers them, with no framing.
    virtual void OnReceive(quint64 ConnId, const QByteArray& Data) = 0;
    // The connection ended: a failed connect (soConnect), an error while sending or
    // receiving, or the peer's close (soClose, ErrorCode 0). Not called for Stop.
    virtual void OnClose(quint64 ConnId, TSocketOperation Operation, int ErrorCode) = 0;
};

class TTcpClient
{
public:
    explicit TTcpClient(ITcpClientListener* Listener);
    ~TTcpClient(); // stops
    TTcpClient(const TTcpClient&) = delete;
    TTcpClient& operator=(const TTcpClient&) = delete;

    // Stops any earlier connection, then connects in the background, giving up after
    // ConnectTimeoutMs. The outcome arrives as OnConnect + OnHandShake, or as OnClose
    // with soConnect. Returns the new connection's id.
    quint64 Start(const QString& Host, quint16 Port, int ConnectTimeoutMs);

    // Queues bytes for the current connection. False when it is not connected.
    bool Send(const QByteArray& Data);

    // Closes the connection and waits for the worker to end (it wakes at once).
    void Stop();

    bool IsConnected() const;
    quint64 ConnectionId() const;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

} // namespace hpsocket
