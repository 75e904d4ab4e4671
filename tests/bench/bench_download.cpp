// Two-part download of a 200 MB file from a vocendo-server on loopback, against curl
// fetching the same file from the same server in the same run. The file is a teacher's
// material, which the file storage serves only through the address the message service
// hands out: both ask for it as the program does (request 13 with the file's key, the
// signed address in reply 14) before each download. Prints both speeds, their ratio
// (ours / curl; the goal is at least 0.5) and the growth of this process's resident
// memory during the download (the goal is flat: streamed to disk).
//
// Usage: bench_download [--quick] [size in MB, default 200]
// (--quick: 16 MB, one round.) Fails when a download fails or brings other bytes than
// the file's, or when the two-part download fell back to one stream.

#include "BenchRun.h"

#include "AppPath.h"
#include "MultiDownload.h"
#include "ServerProcess.h"
#include "ServerRequest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// teacher1 of the demo school, and a material of its own: only its owner (and whom a
// material naming it is given to) is handed the address.
constexpr qint64 Teacher = 20001;
const QString Key = QStringLiteral("material/20001/bench-download.bin");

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

// The file's address as the program gets it: request 13 on the logged-in link; empty
// (and Why set) when the server refused or handed out none.
QString TicketedUrl(TWireClient& Wire, QString* Why)
{
    const QString text = ServerRequest(13, Teacher).AddString(QLatin1String("key"), Key).Text();
    const QJsonObject reply = Wire.Request(QJsonDocument::fromJson(text.toUtf8()).object(), 10000);
    const TServerRefusal refusal = ReadRefusal(reply);
    const QString url = reply.value(QLatin1String("url")).toString();
    if (reply.isEmpty())
        *Why = QStringLiteral("no reply to request 13");
    else if (refusal.Refused())
        *Why = QStringLiteral("request 13 refused: ") + refusal.DisplayText();
    else if (url.isEmpty())
        *Why = QStringLiteral("request 13 handed out no address for ") + Key;
    return refusal.Refused() ? QString() : url;
}

double CurlSeconds(const QString& Url, const QString& Out, QString* Why)
{
    QElapsedTimer t;
    t.start();
    QProcess curl;
    // --fail: a refusal (403) is an error, not a page saved as the file.
    curl.start(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--show-error"), QStringLiteral("--fail"),
                                        QStringLiteral("-o"), Out, Url});
    if (!curl.waitForFinished(600000) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        // The program's own word when it ran; the process's when it could not run or end.
        const QString said = QString::fromLocal8Bit(curl.readAllStandardError()).trimmed();
        *Why = curl.error() == QProcess::UnknownError && !said.isEmpty() ? said : curl.errorString() + QLatin1Char(' ') + said;
        return -1;
    }
    return t.elapsed() / 1000.0;
}

struct TOurs
{
    double Seconds = -1;
    qint64 RssGrowthKb = 0;
    bool TwoParts = false;
};

TOurs OurSeconds(const QString& Url, const QString& Out, QString* Why)
{
    TOurs r;
    const qint64 rssBefore = StatusKb("VmRSS:");
    qint64 rssPeak = rssBefore;
    QElapsedTimer t;
    t.start();
    TMultiPartDownload d;
    d.SetDownloadURL(Url);
    if (d.DownloadURLError()) {
        *Why = QStringLiteral("the size query failed (see the log in the program folder)");
        return r;
    }
    r.TwoParts = !d.SingleDownload();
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
    else
        *Why = QStringLiteral("the two-part download reported an error");
    r.RssGrowthKb = rssPeak - rssBefore;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QCoreApplication app(argc, argv);
    const qint64 mb = argc > 1 ? std::max(1LL, QByteArray(argv[1]).toLongLong()) : bench.Pick(200, 16);
    const int rounds = bench.Pick(3, 1);
    const qint64 size = mb * 1024 * 1024;
    QTemporaryDir dir;
    // The downloader's log and settings in a folder of this run's.
    TAppPath::SetProgramFolder(dir.filePath(QStringLiteral("program")));

    TServerProcess server;
    if (!server.Start()) {
        bench.Fail("server: " + server.Error().toStdString());
        return bench.Exit();
    }
    const QString source = server.DataDir() + QStringLiteral("/files/") + Key;
    {
        QDir().mkpath(QFileInfo(source).absolutePath());
        QFile f(source);
        if (!bench.Expect(f.open(QIODevice::WriteOnly), "cannot write " + source.toStdString()))
            return bench.Exit();
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(7);
        for (qint64 done = 0; done < size; done += block.size()) {
            gen.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            f.write(block.constData(), std::min<qint64>(block.size(), size - done));
        }
    }
    const QByteArray sourceMd5 = Md5(source);

    TWireClient login, wire;
    if (!bench.Expect(login.Connect(server.Port()) && login.Login("teacher1", "teach123", 2).value("errorCode").toInt(-1) == 0 &&
                          wire.Connect(server.Port2()),
                      "teacher1 cannot log in"))
        return bench.Exit();

    const QString curlFile = dir.filePath(QStringLiteral("curl.bin")), oursFile = dir.filePath(QStringLiteral("ours.bin"));
    double curlBest = 1e9, oursBest = 1e9;
    qint64 rssGrowth = 0;
    for (int round = 0; round < rounds; ++round) {
        // Fresh targets for both: replacing the last round's file is not the download's cost.
        QFile::remove(curlFile);
        QFile::remove(oursFile);
        QString why;
        QString url = TicketedUrl(wire, &why);
        const double c = url.isEmpty() ? -1 : CurlSeconds(url, curlFile, &why);
        if (!bench.Expect(c > 0, "curl's download: " + why.toStdString()))
            break;
        url = TicketedUrl(wire, &why);
        const TOurs o = url.isEmpty() ? TOurs() : OurSeconds(url, oursFile, &why);
        if (!bench.Expect(o.Seconds > 0, "our download: " + why.toStdString()))
            break;
        // What was fetched is the file, whole, by both: not a refusal's page, not a part.
        bench.Expect(Md5(curlFile) == sourceMd5, "curl fetched other bytes than the file's");
        bench.Expect(Md5(oursFile) == sourceMd5, "the two-part download fetched other bytes than the file's");
        bench.Expect(o.TwoParts, "the server refused the size query: one stream was measured, not two parts");
        curlBest = std::min(curlBest, c);
        oursBest = std::min(oursBest, o.Seconds);
        rssGrowth = std::max(rssGrowth, o.RssGrowthKb);
        std::printf("round %d: curl %.3f s, two-part %.3f s, resident memory +%lld kB\n", round + 1, c, o.Seconds,
                    static_cast<long long>(o.RssGrowthKb));
    }
    if (bench.Failed())
        return bench.Exit();
    const double mbs = double(size) / (1024 * 1024);
    std::printf("file %lld MB: curl %.0f MB/s, two-part %.0f MB/s, ratio %.2f (goal >= 0.50), "
                "resident memory growth at most %lld kB, files identical to the source: yes\n",
                static_cast<long long>(mb), mbs / curlBest, mbs / oursBest, curlBest / oursBest,
                static_cast<long long>(rssGrowth));
    TAppPath::SetProgramFolder(QString());
    return bench.Exit();
}
