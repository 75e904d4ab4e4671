// vocendo-server: parses the command line, starts the file storage and the message
// service, reports the bound ports, and runs until it is stopped.

#include "AppPath.h"
#include "IFileStorage.h"
#include "ServerRunner.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace
{
void PrintLine(const QString& Line)
{
    std::fputs(qPrintable(Line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    TServerOptions Options;
    QString Message;
    switch (ParseServerOptions(App.arguments(), Options, Message))
    {
    case TParseResult::Help:
        PrintLine(Message);
        return 0;
    case TParseResult::Error:
        std::fprintf(stderr, "vocendo-server: %s\n", qPrintable(Message));
        return 2;
    case TParseResult::Run:
        break;
    }
    // The seed is laid beside the program by the build, never read from the sources.
    Options.SeedDir = TAppPath::ProgramPath(QStringLiteral("server-seed/"));

    // ---- The HTTP file storage: created here and handed to the message service as its
    // IFileStorage (replies 12 and 14, the seed pictures). ----
    std::unique_ptr<IFileStorage> Files;
    quint16 HttpPort = 0;
    if (Options.HasHttp)
    {
        std::fprintf(stderr, "vocendo-server: --http is not available in this build\n");
        return 2;
    }

    TServerRunner Runner;
    QString Error;
    if (!Runner.Start(Options, Files.get(), &Error) || !Runner.WritePortsFile(HttpPort, &Error))
    {
        std::fprintf(stderr, "vocendo-server: %s\n", qPrintable(Error));
        return 1;
    }
    Runner.Service()->SetCodeReporter([](const QString& Line) { PrintLine(QStringLiteral("code ") + Line); });
    PrintLine(QStringLiteral("data %1").arg(Options.DataDir));
    for (const QString& Line : Runner.PortLines(HttpPort))
        PrintLine(Line);
    PrintLine(QStringLiteral("ready"));
    return App.exec();
}
