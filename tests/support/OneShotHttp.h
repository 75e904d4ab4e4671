#pragma once
// A one-shot HTTP server on 127.0.0.1 that answers its first request with a fixed reply,
// on its own thread (the code under test may block the main thread while it asks).

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

class TOneShotServer
{
public:
    // With Rest, the reply's second part waits for ReleaseRest (at most 10 s): a slow download.
    explicit TOneShotServer(QByteArray reply, QByteArray Rest = {}) : FReply(std::move(reply)), FRest(std::move(Rest))
    {
        FSock = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(FSock, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(FSock, 4);
        socklen_t len = sizeof a;
        getsockname(FSock, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
        FThread = std::thread([this] {
            int c = accept(FSock, nullptr, nullptr);
            if (c < 0)
                return;
            char buf[4096];
            QByteArray req;
            while (!req.contains("\r\n\r\n")) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                req.append(buf, int(n));
            }
            send(c, FReply.constData(), size_t(FReply.size()), MSG_NOSIGNAL);
            if (!FRest.isEmpty()) {
                std::unique_lock<std::mutex> l(FMutex);
                FReleased.wait_for(l, std::chrono::seconds(10), [this] { return FRelease; });
                send(c, FRest.constData(), size_t(FRest.size()), MSG_NOSIGNAL);
            }
            close(c);
        });
    }
    void ReleaseRest()
    {
        std::lock_guard<std::mutex> l(FMutex);
        FRelease = true;
        FReleased.notify_all();
    }
    ~TOneShotServer()
    {
        ReleaseRest();
        shutdown(FSock, SHUT_RDWR);
        close(FSock);
        FThread.join();
    }
    QString Url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(FPort).arg(path); }

private:
    QByteArray FReply;
    QByteArray FRest;
    std::mutex FMutex;
    std::condition_variable FReleased;
    bool FRelease = false;
    int FSock = -1;
    int FPort = 0;
    std::thread FThread;
};
