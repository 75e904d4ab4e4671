/*
 * Turns the command line into server options, or into a text for the caller to show.
 * ParseServerOptions requires a data folder and an HTTP address, which it passes to ParseHostPort
 * to split and check. Options may already be partly filled when it returns false.
 */
#include "ServerOptions.h"

#include <QCommandLineParser>

bool ParseHostPort(const QString& Text, QHostAddress* Host, quint16* Port)
{
    // The last colon splits off the port, so those inside an IPv6 address stay with the host:
    // "[::1]:8080" gives "::1" and 8080.
    const int colon = Text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = Text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = Text.mid(colon + 1).toUInt(&ok);
    // Only literal addresses pass here; a host name such as "localhost" is refused, as no lookup
    // is made.
    if (!ok || port > 65535 || !Host->setAddress(host))
        return false;
    *Port = quint16(port);
    return true;
}

bool ParseServerOptions(const QStringList& Arguments, TServerOptions* Options, QString* Error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in server for the Vocendo client"));
    parser.addHelpOption();
    const QCommandLineOption http(QStringLiteral("http"),
                                  QStringLiteral("Serve file storage over HTTP on HOST:PORT (port 0: any)."),
                                  QStringLiteral("HOST:PORT"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder of the server's data."),
                                  QStringLiteral("DIR"));
    parser.addOption(http);
    parser.addOption(data);
    // Unlike process(), parse() neither prints nor exits, so errors and the help text go back
    // through Error.
    if (!parser.parse(Arguments)) {
        *Error = parser.errorText();
        return false;
    }
    // Checked before the required options, so that --help works alone.
    if (parser.isSet(QStringLiteral("help"))) {
        *Error = parser.helpText();
        return false;
    }
    if (!parser.isSet(data)) {
        *Error = QStringLiteral("--data DIR is required");
        return false;
    }
    Options->DataDir = parser.value(data);
    if (parser.isSet(http)) {
        Options->HttpEnabled = true;
        if (!ParseHostPort(parser.value(http), &Options->HttpHost, &Options->HttpPort)) {
            *Error = QStringLiteral("--http wants HOST:PORT, not ") + parser.value(http);
            return false;
        }
    }
    if (!Options->HttpEnabled) {
        *Error = QStringLiteral("nothing to serve: give --http HOST:PORT");
        return false;
    }
    return true;
}
