/*
 * Encodes a single-colour picture once, listens on a loopback port picked by the system, and runs
 * an accept loop on a thread. Connections are handled one after another: the request is read up to
 * its blank line, the same bytes are sent whatever the path, and the connection is closed. The
 * body and the port are set before the thread starts and stay unchanged, so only the stop flag
 * needs to be atomic.
 */
#pragma once
// A loopback HTTP server for benchmarks of pages that download pictures: answers every
// GET on 127.0.0.1 with one PNG of the given size, on its own thread, until destroyed.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

class TPictureServer
{
public:
    TPictureServer(int Width, int Height)
    {
        QImage picture(Width, Height, QImage::Format_RGB32);
        picture.fill(QColor(0x22, 0x99, 0x55));
        QBuffer buffer(&FBody);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        FSock = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(FSock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(FSock, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(FSock, 16);
        socklen_t len = sizeof a;
        // The bind left the port at 0, so the system chose one; it is read back here for Port().
        getsockname(FSock, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TPictureServer()
    {
        FStop = true;
        // On Linux this wakes an accept that is blocked, which then fails and ends Serve. Without
        // it the join could wait forever.
        shutdown(FSock, SHUT_RDWR);
        close(FSock);
        FThread.join();
    }
    int Port() const { return FPort; }

private:
    void Serve()
    {
        while (!FStop) {
            const int c = accept(FSock, nullptr, nullptr);
            if (c < 0)
                break;
            QByteArray request;
            char buf[4096];
            while (!request.contains("\r\n\r\n")) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                // A client that hangs up early ends the reading, not the server; MSG_NOSIGNAL
                // below keeps a send to a closed connection from raising SIGPIPE.
                if (n <= 0)
                    break;
                request.append(buf, int(n));
            }
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                                    QByteArray::number(FBody.size()) + "\r\n\r\n";
            const QByteArray reply = head + FBody;
            send(c, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
            close(c);
        }
    }

    QByteArray FBody;
    int FSock = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
