// Load on vocendo-server: N clients on loopback (default 200), each sending heartbeats
// and user-card requests one after another for a while (default 10 s). Prints requests
// per second and the latency percentiles. Usage: bench_server_load [CLIENTS] [SECONDS]

#include "ServerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr qint64 Uid = 30001;

struct TLoadClient
{
    QTcpSocket Socket;
    QByteArray Buffer;
    qint64 SentNs = 0;
    int Sent = 0;
};

QByteArray RequestBytes(int Index)
{
    const QJsonObject Request = Index % 2 == 0 ? QJsonObject{{"apiCode", 1}, {"uid", Uid}}
                                               : QJsonObject{{"apiCode", 2015}, {"uid", Uid}, {"userId", Uid}};
    return QJsonDocument(Request).toJson(QJsonDocument::Compact) + "$_";
}
}

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    const int Clients = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int Seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    if (qEnvironmentVariableIsEmpty("VOCENDO_BIN_DIR"))
        qputenv("VOCENDO_BIN_DIR", DEFAULT_BIN_DIR);

    TServerProcess Server;
    if (!Server.Start())
    {
        std::fprintf(stderr, "cannot start the server: %s\n", qPrintable(Server.Error()));
        return 1;
    }
    TWireClient Login;
    if (!Login.Connect(Server.Port()) || Login.Login("student1", "study123", 1).value("errorCode").toInt(-1) != 0)
    {
        std::fprintf(stderr, "cannot log in\n");
        return 1;
    }

    QElapsedTimer Clock;
    Clock.start();
    bool Running = true;
    std::vector<qint64> LatenciesNs;
    LatenciesNs.reserve(2000000);
    qint64 Errors = 0;
    std::vector<std::unique_ptr<TLoadClient>> Pool;
    int Connected = 0;
    for (int i = 0; i < Clients; ++i)
    {
        auto C = std::make_unique<TLoadClient>();
        TLoadClient* Raw = C.get();
        QObject::connect(&Raw->Socket, &QTcpSocket::connected, [&, Raw] {
            ++Connected;
            Raw->SentNs = Clock.nsecsElapsed();
            Raw->Socket.write(RequestBytes(Raw->Sent++));
        });
        QObject::connect(&Raw->Socket, &QTcpSocket::readyRead, [&, Raw] {
            Raw->Buffer.append(Raw->Socket.readAll());
            for (qsizetype End; (End = Raw->Buffer.indexOf("$_")) >= 0;)
            {
                const QByteArray Reply = Raw->Buffer.left(End);
                Raw->Buffer.remove(0, End + 2);
                LatenciesNs.push_back(Clock.nsecsElapsed() - Raw->SentNs);
                if (!Reply.contains("\"errorCode\":0"))
                    ++Errors;
                if (!Running)
                    return;
                Raw->SentNs = Clock.nsecsElapsed();
                Raw->Socket.write(RequestBytes(Raw->Sent++));
            }
        });
        Raw->Socket.connectToHost(QHostAddress::LocalHost, Server.Port2());
        Pool.push_back(std::move(C));
    }
    QElapsedTimer Measured;
    Measured.start();
    QTimer::singleShot(Seconds * 1000, [&] {
        Running = false;
        App.quit();
    });
    App.exec();
    const double Elapsed = Measured.nsecsElapsed() / 1e9;

    std::sort(LatenciesNs.begin(), LatenciesNs.end());
    auto Percentile = [&](double P) {
        if (LatenciesNs.empty())
            return 0.0;
        const size_t At = std::min(LatenciesNs.size() - 1, static_cast<size_t>(P * LatenciesNs.size()));
        return LatenciesNs[At] / 1e6;
    };
    std::printf("clients connected   %d of %d\n", Connected, Clients);
    std::printf("requests answered   %zu in %.1f s (%lld refused)\n", LatenciesNs.size(), Elapsed,
                static_cast<long long>(Errors));
    std::printf("requests per second %.0f\n", LatenciesNs.size() / Elapsed);
    std::printf("latency ms          p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", Percentile(0.5), Percentile(0.9),
                Percentile(0.99), Percentile(1.0));
    return 0;
}
