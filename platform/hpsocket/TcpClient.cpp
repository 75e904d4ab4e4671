/*
 * Each Start launches a worker thread that resolves the host, tries its addresses in turn and then
 * serves the socket until the peer closes, an error occurs or a stop is requested. The owner
 * thread talks to the worker through a mutex-guarded queue and flags, and writes to an eventfd to
 * wake it from poll. Received bytes, sent bytes and the end of the connection go to the listener
 * from the worker. Stop joins the worker, so a new connection starts only after the previous one
 * has ended.
 */
#include "TcpClient.h"

#include <QDeadlineTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hpsocket {

namespace {

constexpr int ReadChunk = 64 * 1024;

// Resetting fd to -1 makes a second call harmless and tells the connect loop that this address
// failed.
void CloseFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

// State shared by the owner thread and the worker. Listener and WakeFd are set before a worker
// exists and stay unchanged while one runs, so they are read without the lock.
struct TTcpClient::TPrivate
{
    ITcpClientListener* Listener = nullptr;
    std::thread Worker;
    int WakeFd = -1; // eventfd: stop requested or bytes queued

    std::mutex Lock; // guards the fields below
    std::deque<QByteArray> Outgoing;
    bool StopRequested = false;
    bool Connected = false;
    quint64 ConnId = 0;

    // The write result can be ignored: it fails with a full counter, and then the eventfd is
    // readable already.
    void Wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(WakeFd, &one, sizeof one);
    }

    bool ShouldStop()
    {
        std::lock_guard<std::mutex> g(Lock);
        return StopRequested;
    }

    // The connection ended: it is no longer usable before the listener hears of it.
    void Closed(quint64 id, TSocketOperation op, int error)
    {
        {
            std::lock_guard<std::mutex> g(Lock);
            Connected = false;
            Outgoing.clear();
        }
        // Called after the lock is released, so a listener that asks for the connection state does
        // not block on it.
        Listener->OnClose(id, op, error);
    }

    void Run(quint64 id, QByteArray host, quint16 port, int timeoutMs);
    int Connect(quint64 id, const QByteArray& host, quint16 port, int timeoutMs, int* error);
    void Serve(quint64 id, int fd);
};

// Returns a connected non-blocking socket, or -1 with *error holding the last failure. One
// deadline covers all addresses: if the first uses 3 of 5 seconds, the rest share the remaining 2.
int TTcpClient::TPrivate::Connect(quint64 id, const QByteArray& host, quint16 port, int timeoutMs, int* error)
{
    const QDeadlineTimer deadline(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    const int rc = ::getaddrinfo(host.constData(), service.constData(), &hints, &found);
    if (rc != 0 || !found) {
        *error = rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
        return -1;
    }
    Listener->OnPrepareConnect(id);

    int fd = -1;
    *error = ETIMEDOUT;
    for (addrinfo* a = found; a && fd < 0 && !ShouldStop(); a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            *error = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        if (errno != EINPROGRESS) {
            *error = errno;
            CloseFd(fd);
            continue;
        }
        // Wait for the connect, the deadline or a stop, whichever comes first.
        pollfd p[2] = {{fd, POLLOUT, 0}, {WakeFd, POLLIN, 0}};
        bool done = false;
        // Leaving this loop with fd at -1 lets the outer loop go on to the next address; an open
        // fd ends both loops.
        while (!done) {
            const qint64 left = deadline.remainingTime();
            if (left == 0) {
                *error = ETIMEDOUT;
                CloseFd(fd);
                break;
            }
            const int n = ::poll(p, 2, left < 0 ? -1 : static_cast<int>(left));
            if (n < 0 && errno == EINTR)
                continue;
            // Checked before the socket's result, so a stop wins when both arrive in the same
            // poll.
            if (ShouldStop()) {
                *error = ECANCELED;
                CloseFd(fd);
                break;
            }
            // A non-blocking connect makes the socket writable on success and on failure alike;
            // SO_ERROR tells which it was.
            if (n > 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
                int soError = 0;
                socklen_t len = sizeof soError;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
                if (soError != 0) {
                    *error = soError;
                    CloseFd(fd);
                }
                done = true;
            } else if (n > 0) {
                // only a queued send woke us: drain the wake counter and go on waiting
                uint64_t v;
                [[maybe_unused]] ssize_t r = ::read(WakeFd, &v, sizeof v);
            }
        }
    }
    ::freeaddrinfo(found);
    // Turns off the delay that gathers small writes, so short messages leave at once.
    if (fd >= 0) {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return fd;
}

// Moves bytes both ways until the connection ends or a stop is requested. It leaves fd open for
// Run to close, and on a stop it drops unsent bytes without calling the listener.
void TTcpClient::TPrivate::Serve(quint64 id, int fd)
{
    QByteArray pending; // bytes taken from the queue, not yet written
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    for (;;) {
        {
            // The queue is emptied before each poll. Send queues first and wakes afterwards, so
            // bytes added after this block leave the eventfd readable and the poll returns at
            // once.
            std::lock_guard<std::mutex> g(Lock);
            if (StopRequested)
                return;
            while (!Outgoing.empty()) {
                pending += Outgoing.front();
                Outgoing.pop_front();
            }
        }
        // POLLOUT is requested only with bytes pending; an idle socket is nearly always writable
        // and the loop would spin.
        pollfd p[2] = {{fd, static_cast<short>(POLLIN | (pending.isEmpty() ? 0 : POLLOUT)), 0}, {WakeFd, POLLIN, 0}};
        const int n = ::poll(p, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Closed(id, TSocketOperation::soUnknown, errno);
            return;
        }
        // Reading resets the counter to zero; left alone, it would make every later poll return
        // immediately.
        if (p[1].revents & POLLIN) {
            uint64_t v;
            [[maybe_unused]] ssize_t r = ::read(WakeFd, &v, sizeof v);
        }
        if (ShouldStop())
            return;
        // Hang-ups and errors go through recv too, because its result tells an orderly close (0)
        // from a failure (errno).
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (got > 0) {
                // The listener gets its own copy, since the next recv overwrites buffer.
                Listener->OnReceive(id, QByteArray(buffer.constData(), static_cast<int>(got)));
            } else if (got == 0) {
                Closed(id, TSocketOperation::soClose, 0);
                return;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                Closed(id, TSocketOperation::soReceive, errno);
                return;
            }
        }
        if (!pending.isEmpty() && (p[0].revents & POLLOUT)) {
            // The socket may take only part of the bytes: of 100 pending, 60 may go out now,
            // OnSend reports those 60 and 40 wait for the next round. MSG_NOSIGNAL turns a broken
            // connection into an error code instead of a SIGPIPE that would end the process.
            const ssize_t put = ::send(fd, pending.constData(), pending.size(), MSG_NOSIGNAL);
            if (put > 0) {
                Listener->OnSend(id, pending.left(static_cast<int>(put)));
                pending.remove(0, static_cast<int>(put));
            } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                Closed(id, TSocketOperation::soSend, errno);
                return;
            }
        }
    }
}

void TTcpClient::TPrivate::Run(quint64 id, QByteArray host, quint16 port, int timeoutMs)
{
    int error = 0;
    int fd = Connect(id, host, port, timeoutMs, &error);
    if (fd < 0) {
        // After a stop the failed connect is not reported, as the owner ended it.
        if (!ShouldStop())
            Listener->OnClose(id, TSocketOperation::soConnect, error);
        return;
    }
    {
        std::lock_guard<std::mutex> g(Lock);
        Connected = true;
    }
    Listener->OnConnect(id);
    Listener->OnHandShake(id);
    Serve(id, fd);
    {
        // Closed has done this already when the connection ended by itself; this covers the return
        // after a stop.
        std::lock_guard<std::mutex> g(Lock);
        Connected = false;
        Outgoing.clear();
    }
    CloseFd(fd);
}

TTcpClient::TTcpClient(ITcpClientListener* Listener)
    : d(new TPrivate)
{
    d->Listener = Listener;
    d->WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TTcpClient::~TTcpClient()
{
    // The worker must be joined before WakeFd is closed, because it polls that descriptor.
    Stop();
    CloseFd(d->WakeFd);
}

quint64 TTcpClient::Start(const QString& Host, quint16 Port, int ConnectTimeoutMs)
{
    // The old worker has to be gone before StopRequested is cleared below, or it could miss its
    // stop and keep running.
    Stop();
    quint64 id;
    {
        std::lock_guard<std::mutex> g(d->Lock);
        d->StopRequested = false;
        d->Outgoing.clear();
        id = ++d->ConnId;
    }
    // A negative time would make the deadline timer never expire, so zero and below become 1 ms.
    d->Worker = std::thread(&TPrivate::Run, d.get(), id, Host.toUtf8(), Port, std::max(1, ConnectTimeoutMs));
    return id;
}

bool TTcpClient::Send(const QByteArray& Data)
{
    {
        std::lock_guard<std::mutex> g(d->Lock);
        // Bytes offered before the connection is up are refused, not kept for later.
        if (!d->Connected || d->StopRequested)
            return false;
        d->Outgoing.push_back(Data);
    }
    d->Wake();
    return true;
}

void TTcpClient::Stop()
{
    // A worker that ended by itself is still joinable and gets joined below; a client never
    // started, or stopped already, has nothing to do.
    if (!d->Worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> g(d->Lock);
        d->StopRequested = true;
    }
    d->Wake();
    d->Worker.join();
    std::lock_guard<std::mutex> g(d->Lock);
    d->Connected = false;
    d->Outgoing.clear();
}

bool TTcpClient::IsConnected() const
{
    std::lock_guard<std::mutex> g(d->Lock);
    return d->Connected;
}

quint64 TTcpClient::ConnectionId() const
{
    std::lock_guard<std::mutex> g(d->Lock);
    return d->ConnId;
}

} // namespace hpsocket
