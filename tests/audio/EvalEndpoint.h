/*
 * Runs a small HTTP server on a thread of its own for as long as the object lives. Serve takes one
 * connection at a time: it reads a request up to its Content-Length, stores it, waits if asked to,
 * then replies and closes. Answer, Release and Requests share a mutex with it, so a test may call
 * them while the thread runs.
 */
#pragma once
// A small evaluator endpoint on 127.0.0.1 for the cloud engine's tests: it keeps every
// request it receives (head and body) and answers each with the configured status and
// body, optionally holding the answer back until Release (at most 10 s).

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class TEvalEndpoint
{
public:
    struct TRequest
    {
        QByteArray Head;
        QByteArray Body;
        QByteArray Header(const QByteArray& Name) const
        {
            // Splitting at the line feed leaves the carriage return at the end of each line;
            // trimmed() takes it off the value.
            for (const QByteArray& line : Head.split('\n')) {
                const int colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == Name.toLower())
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
    };

    // Binding to port 0 lets the system choose a free port, which getsockname reads back. The
    // socket listens before the thread starts, so a client can connect as soon as the constructor
    // returns.
    TEvalEndpoint()
    {
        FSock = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(FSock, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(FSock, 8);
        socklen_t len = sizeof a;
        getsockname(FSock, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TEvalEndpoint()
    {
        // Set before Release, so the thread finds it once a held reply has gone out; join then
        // waits for Serve to leave.
        FStop = true;
        Release();
        shutdown(FSock, SHUT_RDWR);
        close(FSock);
        FThread.join();
    }
    int Port() const { return FPort; }
    void Answer(int Status, QByteArray Body, bool Hold = false)
    {
        std::lock_guard<std::mutex> l(FMutex);
        FStatus = Status;
        FBody = std::move(Body);
        FHold = Hold;
        // A Release made before this call does not count for the new answer.
        FReleased = false;
    }
    void Release()
    {
        std::lock_guard<std::mutex> l(FMutex);
        FReleased = true;
        FWake.notify_all();
    }
    QList<TRequest> Requests()
    {
        std::lock_guard<std::mutex> l(FMutex);
        return FRequests;
    }

private:
    void Serve()
    {
        while (!FStop) {
            pollfd p{FSock, POLLIN, 0};
            // Waking every 100 ms lets the loop notice FStop without a connection.
            if (poll(&p, 1, 100) <= 0)
                continue;
            const int c = accept(FSock, nullptr, nullptr);
            if (c < 0)
                continue;
            TRequest r;
            QByteArray data;
            char buf[8192];
            qsizetype length = -1;
            for (;;) {
                if (length < 0) {
                    const qsizetype end = data.indexOf("\r\n\r\n");
                    if (end >= 0) {
                        r.Head = data.left(end);
                        data = data.mid(end + 4);
                        // Without the header this is 0, and the request ends with its head.
                        length = r.Header("content-length").toLongLong();
                    }
                }
                if (length >= 0 && data.size() >= length)
                    break;
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                data.append(buf, int(n));
            }
            r.Body = data;
            int status;
            QByteArray body;
            {
                std::unique_lock<std::mutex> l(FMutex);
                // Stored before the wait, so a test can look at the request while its answer is
                // held.
                FRequests << r;
                if (FHold)
                    FWake.wait_for(l, std::chrono::seconds(10), [this] { return FReleased; });
                status = FStatus;
                body = FBody;
            }
            const QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\n"
                                     "Connection: close\r\nContent-Length: " + QByteArray::number(body.size())
                                     + "\r\n\r\n" + body;
            // A client that has hung up gives an error here instead of a SIGPIPE that would end
            // the test program.
            send(c, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
            close(c);
        }
    }

    int FSock = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::mutex FMutex;
    std::condition_variable FWake;
    int FStatus = 200;
    QByteArray FBody;
    bool FHold = false;
    bool FReleased = false;
    QList<TRequest> FRequests;
    std::thread FThread;
};
