// vocendo-server: the stand-in for the vendor's server. Each service it runs reports
// the port it bound on standard output ("http 127.0.0.1:PORT") and in DIR/ports.txt
// ("http=PORT"), so tests can start it on port 0.

#include "HttpFileStore.h"
#include "ServerOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TServerOptions options;
    QString error;
    if (!ParseServerOptions(app.arguments(), &options, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (!QDir().mkpath(options.DataDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(options.DataDir));
        return 1;
    }

    QByteArray ports;
    // Upload tickets are signed with a key that lives only as long as this process.
    QByteArray signingKey(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(signingKey.data()), 8);
    THttpFileStore store(options.DataDir, signingKey);
    if (!store.Listen(options.HttpHost, options.HttpPort, &error)) {
        std::fprintf(stderr, "http: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("http %s:%u\n", qPrintable(options.HttpHost.toString()), unsigned(store.Port()));
    ports += "http=" + QByteArray::number(store.Port()) + "\n";

    QSaveFile portsFile(QDir(options.DataDir).filePath(QStringLiteral("ports.txt")));
    if (!portsFile.open(QIODevice::WriteOnly) || portsFile.write(ports) != ports.size() || !portsFile.commit()) {
        std::fprintf(stderr, "cannot write ports.txt\n");
        return 1;
    }
    std::fflush(stdout);
    return app.exec();
}
