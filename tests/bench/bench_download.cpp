// Two-part download of a 200 MB file from a vocendo-server on loopback, against curl
// fetching the same file from the same server in the same run. Prints both speeds,
// their ratio (ours / curl; the goal is at least 0.5) and the growth of this process's
// resident memory during the download (the goal is flat: streamed to disk).
//
// Usage: bench_download [size in MB, default 200]

#include "MultiDownload.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

qint64 StatusKb(const char* Field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(Field))
            return line.mid(int(strlen(Field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

QByteArray Md5(const QString& Path)
{
    QFile f(Path);
    QCryptographicHash h(QCryptographicHash::Md5);
    if (f.open(QIODevice::ReadOnly))
        h.addData(&f);
    return h.result().toHex();
}

double CurlSeconds(const QString& Url, const QString& Out)
{
    QElapsedTimer t;
    t.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), Out, Url});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return -1;
    return t.elapsed() / 1000.0;
}

struct TOurs
{
    double Seconds = -1;
    qint64 RssGrowthKb = 0;
};

TOurs OurSeconds(const QString& Url, const QString& Out)
{
    TOurs r;
    const qint64 rssBefore = StatusKb("VmRSS:");
    qint64 rssPeak = rssBefore;
    QElapsedTimer t;
    t.start();
    TMultiPartDownload d;
    d.SetDownloadURL(Url);
    if (d.DownloadURLError())
        return r;
    d.SetLocalFileName(Out);
    QEventLoop loop;
    bool ok = false;
    d.SetOnFinish([&](QObject*) { ok = true; loop.quit(); });
    d.SetOnDownloadError([&](QObject*) { loop.quit(); });
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { rssPeak = std::max(rssPeak, StatusKb("VmRSS:")); });
    sample.start(20);
    d.StartDownload();
    loop.exec();
    if (ok)
        r.Seconds = t.elapsed() / 1000.0;
    r.RssGrowthKb = rssPeak - rssBefore;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    const qint64 size = mb * 1024 * 1024;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString key = QStringLiteral("material/1_bench.bin");
    QDir().mkpath(data + QStringLiteral("/files/material"));
    {
        QFile f(data + QStringLiteral("/files/") + key);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(7);
        for (qint64 done = 0; done < size; done += block.size()) {
            for (char& c : block)
                c = char(gen.generate());
            f.write(block.constData(), std::min<qint64>(block.size(), size - done));
        }
    }

    QProcess server;
    server.start(QStringLiteral(VOCENDO_SERVER), {QStringLiteral("--http"), QStringLiteral("127.0.0.1:0"),
                                                  QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                                  QStringLiteral("--data"), data});
    QByteArray output;
    while (!output.contains("ready\n") && server.waitForReadyRead(10000))
        output += server.readAllStandardOutput();
    QByteArray port;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("http 127.0.0.1:"))
            port = line.trimmed().mid(15);
    if (port.isEmpty()) {
        std::fprintf(stderr, "server did not start: %s\n", output.constData());
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port) + QStringLiteral("/files/") + key;

    double curlBest = 1e9, oursBest = 1e9;
    qint64 rssGrowth = 0;
    for (int round = 0; round < 3; ++round) {
        const double c = CurlSeconds(url, dir.filePath(QStringLiteral("curl.bin")));
        const TOurs o = OurSeconds(url, dir.filePath(QStringLiteral("ours.bin")));
        if (c < 0 || o.Seconds < 0) {
            std::fprintf(stderr, "download failed (curl %.2f s, ours %.2f s)\n", c, o.Seconds);
            return 1;
        }
        curlBest = std::min(curlBest, c);
        oursBest = std::min(oursBest, o.Seconds);
        rssGrowth = std::max(rssGrowth, o.RssGrowthKb);
        std::printf("round %d: curl %.3f s, two-part %.3f s, resident memory +%lld kB\n", round + 1, c, o.Seconds,
                    static_cast<long long>(o.RssGrowthKb));
    }
    const bool same = Md5(dir.filePath(QStringLiteral("curl.bin"))) == Md5(dir.filePath(QStringLiteral("ours.bin")));
    const double mbs = double(size) / (1024 * 1024);
    std::printf("file %lld MB: curl %.0f MB/s, two-part %.0f MB/s, ratio %.2f (goal >= 0.50), "
                "resident memory growth at most %lld kB, files identical: %s\n",
                static_cast<long long>(mb), mbs / curlBest, mbs / oursBest, curlBest / oursBest,
                static_cast<long long>(rssGrowth), same ? "yes" : "NO");
    server.kill();
    server.waitForFinished(5000);
    return same ? 0 : 1;
}
