// bench_home_load: the home page's load, from the user record to "HomeOK", with 10
// courses and 5 messages whose pictures come over loopback HTTP through the page's own
// downloader. The replies of the server come as soon as asked (queued, as the link
// delivers them). Uncached: an empty program folder; cached: the pictures of the run
// before are on disk, so no address is asked. Prints the median of each.
//   bench_home_load [--quick] [runs]   (default 5; --quick: one)

#include "BenchRun.h"

#include "HomeKit.h"
#include "PictureHttp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

QJsonObject BenchHomePage()
{
    QJsonObject page = HomePageReply(10, 5, 10);
    QJsonArray messages;
    for (int i = 0; i < 5; ++i)
        messages.append(QJsonObject{{"systemMessageId", 101 + i},
                                    {"title", QStringLiteral("消息 %1").arg(i)},
                                    {"sysMessPic", QStringLiteral("pics/sysmsg/m%1.png").arg(i)},
                                    {"url", ""}});
    page.insert("systemmessage", JsonText({{"items", messages}}));
    return page;
}

// One load in a fresh page; the program folder's files are copied from and back to Cache.
// The milliseconds from the user record to "HomeOK"; -1 when it did not end in 20 s.
double LoadOnce(int Port, const QString& Cache, int* Addresses)
{
    THomeKit kit;
    kit.Frame()->SetDownloader({});
    const QString folder = kit.Path(QString());
    for (const QString& rel : {QStringLiteral("tmp"), QStringLiteral("pics/book")}) {
        QDir().mkpath(folder + rel);
        for (const QString& f : QDir(Cache + QLatin1Char('/') + rel).entryList(QDir::Files))
            QFile::copy(Cache + QLatin1Char('/') + rel + QLatin1Char('/') + f, folder + rel + QLatin1Char('/') + f);
    }
    const QJsonObject homePage = BenchHomePage();
    kit.Module.SetSendMsg([&kit, Port, homePage](const QString& Text) {
        const QJsonObject request = QJsonDocument::fromJson(Text.toUtf8()).object();
        QJsonObject reply;
        switch (request.value("apiCode").toInt()) {
        case 2015: reply = UserCardReply(); break;
        case 2001: reply = homePage; break;
        case 13:
            reply = UrlReply(QStringLiteral("http://127.0.0.1:%1/%2").arg(Port).arg(request.value("key").toString()));
            kit.Sent << Text;
            break;
        default: return;
        }
        QTimer::singleShot(0, kit.Frame(), [&kit, reply] { kit.Reply(reply); });
    });
    QElapsedTimer clock;
    clock.start();
    kit.GiveUser();
    const bool done = WaitUntil([&kit] { return !kit.JobsWith("HomeOK").isEmpty(); }, 20000);
    const double ms = clock.nsecsElapsed() / 1e6;
    *Addresses = kit.SentCount(13);
    for (const QString& rel : {QStringLiteral("tmp"), QStringLiteral("pics/book")}) {
        QDir().mkpath(Cache + QLatin1Char('/') + rel);
        for (const QString& f : QDir(folder + rel).entryList(QDir::Files))
            QFile::copy(folder + rel + QLatin1Char('/') + f, Cache + QLatin1Char('/') + rel + QLatin1Char('/') + f);
    }
    return done ? ms : -1;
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
    TPictureServer server(320, 180);
    QList<double> uncached, cached;
    int asked = 0;
    for (int r = 0; r < runs; ++r) {
        QTemporaryDir cache;
        const double cold = LoadOnce(server.Port(), cache.path(), &asked);
        if (cold < 0 || asked != 15) {
            bench.Fail("uncached run " + std::to_string(r) + " failed (" + std::to_string(asked) + " addresses asked)");
            return bench.Exit();
        }
        uncached << cold;
        const double warm = LoadOnce(server.Port(), cache.path(), &asked);
        if (warm < 0 || asked != 0) {
            bench.Fail("cached run " + std::to_string(r) + " failed (" + std::to_string(asked) + " addresses asked)");
            return bench.Exit();
        }
        cached << warm;
    }
    std::printf("home load, user record to HomeOK, 10 courses and 5 messages, %d runs\n", runs);
    std::printf("  uncached (15 addresses, 15 downloads): median %.1f ms  (goal 2000 ms)\n", Median(uncached));
    std::printf("  cached   (no address asked):           median %.1f ms  (goal 1000 ms)\n", Median(cached));
    bench.Positive(Median(uncached), "uncached load");
    bench.Positive(Median(cached), "cached load");
    return bench.Exit();
}
