// Load on vocendo-server: N normal clients on loopback (default 200), each a user of its
// own, who log in as a school's classes do at the start of a lesson (a class of 50 at
// once, from one address) and move to the second port with their session keys as the
// client does, then send heartbeats and user-card requests one after another for a while
// (default 10 s), and each stores a study result every R seconds (default 10, 20 a second
// from 200 pupils, more than a school's pupils send while they practise; each a new row, a
// commit of its own, on which the database's durability setting weighs; 0: none), while H
// hostile clients (default 50) from another address flood it:
// wrong logins of made-up names, takeovers of the normal users' sessions, bad frames,
// requests never read, frames never finished. Prints how long the classes' logins took,
// the normal clients' requests per second, latency percentiles and refusals, and what
// the hostile ones got. Passwords are hashed at the shipped cost.
// Usage: bench_server_load [--quick] [CLIENTS] [SECONDS] [HOSTILE] [R]
// (--quick: 10 clients for 2 s against 5 hostile ones, a result each every second.)
// Fails when a normal client cannot log in, when no normal request was answered or when
// one was refused or dropped, and when no result was stored although results were asked.

#include "BenchRun.h"

#include "ServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr qint64 FirstUid = 40001;
const QString Password = QStringLiteral("bench123");

struct TLoadClient
{
    QTcpSocket Socket;
    QByteArray Buffer;
    qint64 Uid = 0;
    qint64 SentNs = 0;
    int Sent = 0;
    qint64 NextResultNs = 0; // when its next result is due
    bool ResultOut = false;  // the request on its way stores a result
};

QByteArray Frame(const QJsonObject& Request)
{
    return QJsonDocument(Request).toJson(QJsonDocument::Compact) + "$_";
}

QByteArray RequestBytes(qint64 Uid, int Index)
{
    return Frame(Index % 2 == 0 ? QJsonObject{{"apiCode", 1}, {"uid", Uid}}
                                : QJsonObject{{"apiCode", 2015}, {"uid", Uid}, {"userId", Uid}});
}

// A lesson of the demo school's books, which every bench account's class holds.
constexpr qint64 Lesson = 120111;
qint64 ResultEveryNs = 2'000'000'000;

// A study result; results are stored once by content, so each of these is a new row.
QByteArray ResultBytes(qint64 Uid, int Index)
{
    const double Score = 60 + Index % 40;
    return Frame({{"apiCode", 41}, {"uid", Uid}, {"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson},
                  {"score", Score}, {"accuracy", 80}, {"fluent", 80}, {"integrity", 80},
                  {"content", QStringLiteral("{\"result\":{\"overall\":%1},\"n\":%2}").arg(Score).arg(Index)}});
}

// An extra seed with one student account per normal client (one password: one hash).
bool WriteSeed(const QString& Folder, int Clients)
{
    QJsonArray Accounts;
    for (int i = 0; i < Clients; ++i)
        Accounts.append(QJsonObject{{"uid", FirstUid + i},
                                    {"login", QStringLiteral("bench%1").arg(i + 1)},
                                    {"password", Password},
                                    {"role", 1},
                                    {"schoolId", 1001},
                                    {"classesId", 2001},
                                    {"truename", QStringLiteral("测试%1").arg(i + 1)},
                                    {"nickname", QStringLiteral("b%1").arg(i + 1)}});
    QDir().mkpath(Folder + "/account");
    QFile F(Folder + "/account/bench.json");
    return F.open(QIODevice::WriteOnly) && F.write(QJsonDocument(QJsonObject{{"accounts", Accounts}}).toJson()) > 0;
}

// Reads one reply frame (bounded) while setting up.
bool AwaitReply(QTcpSocket& Socket, QByteArray& Buffer, QByteArray* Reply)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Clock.hasExpired(10000))
    {
        const qsizetype End = Buffer.indexOf("$_");
        if (End >= 0)
        {
            *Reply = Buffer.left(End);
            Buffer.remove(0, End + 2);
            return true;
        }
        if (!Socket.waitForReadyRead(1000) && Socket.state() != QAbstractSocket::ConnectedState)
            return false;
        Buffer.append(Socket.readAll());
    }
    return false;
}
}

int main(int argc, char** argv)
{
    TBenchRun Bench(argc, argv);
    QCoreApplication App(argc, argv);
    const int Clients = argc > 1 ? std::max(1, atoi(argv[1])) : Bench.Pick(200, 10);
    const int Seconds = argc > 2 ? std::max(1, atoi(argv[2])) : Bench.Pick(10, 2);
    const int Hostile = argc > 3 ? std::max(0, atoi(argv[3])) : Bench.Pick(50, 5);
    const double ResultEvery = argc > 4 ? std::max(0.0, atof(argv[4])) : Bench.Pick(10.0, 1.0);
    ResultEveryNs = ResultEvery > 0 ? qint64(ResultEvery * 1e9) : std::numeric_limits<qint64>::max() / 2;

    QTemporaryDir Seed;
    if (!WriteSeed(Seed.path(), Clients))
    {
        Bench.Fail("cannot write the extra seed");
        return Bench.Exit();
    }
    TServerProcess Server;
    Server.SetPasswordHashIterations(0);  // logins and wrong guesses at the shipped cost
    if (!Server.Start({"--seed-extra", Seed.path()}))
    {
        Bench.Fail("cannot start the server: " + Server.Error().toStdString());
        return Bench.Exit();
    }

    // The normal clients log in a class at a time, all of a class together, on the first
    // port; each then moves to the second with its key, as the client does.
    constexpr int ClassSize = 50;
    std::vector<std::unique_ptr<TLoadClient>> Pool;
    QElapsedTimer SetUp;
    SetUp.start();
    double SlowestClassMs = 0;
    for (int First = 0; First < Clients; First += ClassSize)
    {
        const int Count = std::min(ClassSize, Clients - First);
        std::vector<std::unique_ptr<QTcpSocket>> Logins;
        QElapsedTimer Class;
        Class.start();
        for (int i = First; i < First + Count; ++i)
        {
            auto L = std::make_unique<QTcpSocket>();
            L->connectToHost(QHostAddress::LocalHost, Server.Port());
            // Sent at once (flush): a socket without an event loop would send it only when
            // its reply is awaited, one login after another, not a class together.
            if (!L->waitForConnected(5000)
                || L->write(Frame({{"apiCode", 5}, {"username", QStringLiteral("bench%1").arg(i + 1)},
                                   {"password", Password}, {"clientType", 1}, {"userType", 1}}))
                       <= 0
                || !L->flush())
            {
                Bench.Fail("client " + std::to_string(i + 1) + " cannot reach the server");
                return Bench.Exit();
            }
            Logins.push_back(std::move(L));
        }
        std::vector<QString> Keys;
        for (int i = 0; i < Count; ++i)
        {
            QByteArray Buffer, Reply;
            const QJsonObject Answer = AwaitReply(*Logins[size_t(i)], Buffer, &Reply)
                                           ? QJsonDocument::fromJson(Reply).object()
                                           : QJsonObject{};
            if (Answer.value("errorCode").toInt(-1) != 0 || Answer.value("sessionKey").toString().isEmpty())
            {
                Bench.Fail("client " + std::to_string(First + i + 1) + " cannot log in: " + Reply.toStdString());
                return Bench.Exit();
            }
            Keys.push_back(Answer.value("sessionKey").toString());
        }
        SlowestClassMs = std::max(SlowestClassMs, Class.nsecsElapsed() / 1e6);
        for (int i = 0; i < Count; ++i)
        {
            auto C = std::make_unique<TLoadClient>();
            C->Uid = FirstUid + First + i;
            C->Socket.connectToHost(QHostAddress::LocalHost, Server.Port2());
            QByteArray Reply;
            const QByteArray Move = Frame({{"apiCode", 1}, {"uid", C->Uid}, {"sessionKey", Keys[size_t(i)]}});
            if (!C->Socket.waitForConnected(5000) || C->Socket.write(Move) <= 0
                || !AwaitReply(C->Socket, C->Buffer, &Reply) || !Reply.contains("\"errorCode\":0"))
            {
                Bench.Fail("client " + std::to_string(First + i + 1) + " cannot move to the second port: "
                           + Reply.toStdString());
                return Bench.Exit();
            }
            Pool.push_back(std::move(C));
        }
    }
    std::printf("set-up              %d logins and moves in %.1f s; a class of %d logging in together waits %.2f s "
                "at most\n",
                Clients, SetUp.elapsed() / 1000.0, std::min(ClassSize, Clients), SlowestClassMs / 1000.0);

    QElapsedTimer Clock;
    Clock.start();
    bool Running = true;
    std::vector<qint64> LatenciesNs, ResultNs;
    LatenciesNs.reserve(4000000);
    qint64 Refused = 0;
    // The next request of a client: its result when one is due, else a heartbeat or a card.
    auto Next = [&](TLoadClient* C) {
        C->SentNs = Clock.nsecsElapsed();
        C->ResultOut = C->SentNs >= C->NextResultNs;
        if (C->ResultOut)
            C->NextResultNs += ResultEveryNs;
        C->Socket.write(C->ResultOut ? ResultBytes(C->Uid, C->Sent++) : RequestBytes(C->Uid, C->Sent++));
    };
    for (size_t i = 0; i < Pool.size(); ++i) // spread over the period
        Pool[i]->NextResultNs = ResultEvery > 0 ? qint64(i) * (ResultEveryNs / qint64(Pool.size()))
                                                : std::numeric_limits<qint64>::max();
    for (auto& C : Pool)
    {
        TLoadClient* Raw = C.get();
        QObject::connect(&Raw->Socket, &QTcpSocket::readyRead, [&, Raw] {
            Raw->Buffer.append(Raw->Socket.readAll());
            for (qsizetype End; (End = Raw->Buffer.indexOf("$_")) >= 0;)
            {
                const QByteArray Reply = Raw->Buffer.left(End);
                Raw->Buffer.remove(0, End + 2);
                LatenciesNs.push_back(Clock.nsecsElapsed() - Raw->SentNs);
                if (Raw->ResultOut)
                    ResultNs.push_back(LatenciesNs.back());
                if (!Reply.contains("\"errorCode\":0"))
                    ++Refused;
                if (!Running)
                    return;
                Next(Raw);
            }
        });
        QObject::connect(&Raw->Socket, &QTcpSocket::disconnected, [&] { ++Refused; });
    }

    // The hostile ones, from 127.0.0.2.
    std::vector<std::unique_ptr<QTcpSocket>> Attackers;
    qint64 HostileReplies = 0, HostileBytes = 0, HostileDropped = 0;
    for (int h = 0; h < Hostile; ++h)
    {
        auto S = std::make_unique<QTcpSocket>();
        QTcpSocket* Raw = S.get();
        Raw->bind(QHostAddress(QStringLiteral("127.0.0.2")));
        const int Kind = h % 5;
        auto Burst = [Raw, Kind, h, &Pool, Clients](int Count) {
            static int Serial = 0;
            QByteArray Bytes;
            for (int i = 0; i < Count; ++i, ++Serial)
            {
                if (Kind == 0)
                    Bytes += Frame({{"apiCode", 5}, {"username", QStringLiteral("made-up-%1").arg(Serial)}, {"password", "x"},
                                    {"userType", 1}});
                else if (Kind == 1)
                    Bytes += RequestBytes(Pool[size_t((h + Serial) % Clients)]->Uid, Serial);
                else
                    Bytes += "{\"apiCode\":1,\"uid\":0,\"junk\":\"" + QByteArray(200, 'j') + "\"}$_x$_";
            }
            Raw->write(Bytes);
        };
        if (Kind == 3)
            Raw->setReadBufferSize(1);  // never reads: its replies pile up
        QObject::connect(Raw, &QTcpSocket::connected, [Raw, Kind, Burst] {
            if (Kind == 4)
                Raw->write("{\"apiCode\":1,\"uid\":0,");  // a frame never finished
            else
                Burst(16);
        });
        QObject::connect(Raw, &QTcpSocket::readyRead, [&, Raw, Kind, Burst] {
            if (Kind == 3)
                return;
            const QByteArray Bytes = Raw->readAll();
            HostileBytes += Bytes.size();
            const int Replies = int(Bytes.count("$_"));
            HostileReplies += Replies;
            if (Running && Replies > 0)
                Burst(Replies);
        });
        QObject::connect(Raw, &QTcpSocket::bytesWritten, [&, Raw, Kind, Burst] {
            if (Kind == 3 && Running && Raw->bytesToWrite() < 64 * 1024)
                Burst(256);
        });
        QObject::connect(Raw, &QTcpSocket::disconnected, [&] { ++HostileDropped; });
        Raw->connectToHost(QHostAddress::LocalHost, Server.Port2());
        Attackers.push_back(std::move(S));
    }

    // The measured run.
    for (auto& C : Pool)
        Next(C.get());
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
    std::printf("normal clients      %d (each its own user, on the second port)\n", Clients);
    std::printf("hostile clients     %d (wrong logins, takeovers, bad frames, never reading, unfinished frames)\n", Hostile);
    std::printf("requests answered   %zu in %.1f s (%lld refused or dropped)\n", LatenciesNs.size(), Elapsed,
                static_cast<long long>(Refused));
    std::printf("requests per second %.0f\n", LatenciesNs.size() / Elapsed);
    std::printf("latency ms          p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", Percentile(0.5), Percentile(0.9),
                Percentile(0.99), Percentile(1.0));
    std::sort(ResultNs.begin(), ResultNs.end());
    std::printf("results stored      %zu, p99 %.2f ms\n", ResultNs.size(),
                ResultNs.empty() ? 0.0 : ResultNs[std::min(ResultNs.size() - 1, size_t(0.99 * ResultNs.size()))] / 1e6);
    std::printf("hostile             %lld replies read (%lld bytes), %lld connections dropped\n",
                static_cast<long long>(HostileReplies), static_cast<long long>(HostileBytes),
                static_cast<long long>(HostileDropped));
    Bench.Expect(!LatenciesNs.empty(), "no normal request was answered");
    Bench.Expect(ResultEvery == 0 || !ResultNs.empty(), "no result was stored");
    // The figures are of requests served: a refusal or a dropped connection of a normal
    // client is the hostile ones getting through.
    Bench.Expect(Refused == 0, std::to_string(Refused) + " normal requests refused or dropped");
    return Bench.Exit();
}
