// bench_contest_home: the contest home panel's grid for 60 contests, from reply 2010
// to the last tile sorted, with the badges fetched one after the other over loopback
// HTTP through the screen's own downloader. The server's replies come as soon as asked
// (queued, as the link delivers them). Uncached: an empty program folder; cached: the
// badges of the run before are on disk, so no address is asked. Prints the median of each.
//   bench_contest_home [--quick] [runs]   (default 5; --quick: one)

#include "BenchRun.h"

#include "ContestKit.h"
#include "PictureHttp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Contests = 60;

QJsonObject SixtyContests()
{
    QJsonArray Net, School, Area;
    for (int I = 0; I < Contests; ++I) {
        const QJsonObject C = Contest(1000 + I, QStringLiteral("竞赛 %1").arg(I), "2024-05-01 08:00:00",
                                      QStringLiteral("2030-%1-15 22:00:00").arg(1 + (I * 7) % 12, 2, 10, QLatin1Char('0')));
        (I % 3 == 0 ? Net : I % 3 == 1 ? School : Area).append(C);
    }
    return {{"apiCode", 2010}, {"errorCode", 0}, {"serverTime", "2024-05-20 09:30:00"},
            {"netRaces", Net}, {"schoolRaces", School}, {"areaRaces", Area}};
}

// One grid in a fresh screen; the badges are copied from and back to Cache. The
// milliseconds from reply 2010 to the sorted grid; -1 when it did not end in 60 s.
double BuildOnce(int Port, const QString& Cache, int* Addresses)
{
    TContestKit Kit;
    Kit.Frame()->SetDownloader({});
    const QString Tmp = Kit.Path(QStringLiteral("tmp/"));
    QDir().mkpath(Tmp);
    for (const QString& F : QDir(Cache).entryList(QDir::Files))
        QFile::copy(Cache + QLatin1Char('/') + F, Tmp + F);
    Kit.Module.SetSendMsg([&Kit, Port](const QString& Text) {
        const QJsonObject Request = QJsonDocument::fromJson(Text.toUtf8()).object();
        if (Request.value("apiCode").toInt() != 13)
            return;
        Kit.Sent << Text;
        const QJsonObject Reply = UrlReply(QStringLiteral("http://127.0.0.1:%1/%2").arg(Port).arg(Request.value("key").toString()));
        QTimer::singleShot(0, Kit.Frame(), [&Kit, Reply] { Kit.Reply(Reply); });
    });
    Kit.GiveUser();
    QElapsedTimer Clock;
    Clock.start();
    Kit.Reply(SixtyContests());
    const bool Done = WaitUntil([&Kit] { return !Kit.Frame()->Building(); }, 60000);
    const double Ms = Clock.nsecsElapsed() / 1e6;
    *Addresses = Kit.SentCount(13);
    if (Kit.Frame()->RaceTiles().size() != Contests)
        return -1;
    for (const QString& F : QDir(Tmp).entryList(QDir::Files))
        QFile::copy(Tmp + F, Cache + QLatin1Char('/') + F);
    return Done ? Ms : -1;
}

double Median(QList<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.isEmpty() ? 0 : Values.at(Values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(5, 1);
    TPictureServer server(150, 150);
    QList<double> uncached, cached;
    int asked = 0;
    for (int r = 0; r < runs; ++r) {
        QTemporaryDir cache;
        const double cold = BuildOnce(server.Port(), cache.path(), &asked);
        if (cold < 0 || asked != Contests) {
            bench.Fail("uncached run " + std::to_string(r) + " failed (" + std::to_string(asked) + " addresses asked)");
            return bench.Exit();
        }
        uncached << cold;
        const double warm = BuildOnce(server.Port(), cache.path(), &asked);
        if (warm < 0 || asked != 0) {
            bench.Fail("cached run " + std::to_string(r) + " failed (" + std::to_string(asked) + " addresses asked)");
            return bench.Exit();
        }
        cached << warm;
    }
    std::printf("contest home grid, reply 2010 to the sorted grid, %d contests, %d runs\n", Contests, runs);
    std::printf("  uncached (%d addresses, %d downloads): median %.1f ms  (goal 3000 ms)\n", Contests, Contests, Median(uncached));
    std::printf("  cached   (no address asked):           median %.1f ms  (goal 300 ms)\n", Median(cached));
    bench.Positive(Median(uncached), "uncached grid");
    bench.Positive(Median(cached), "cached grid");
    return bench.Exit();
}
