// vocendo-server: parses the command line, starts the file storage and the message
// service, reports the bound ports, and runs until it is stopped.

#include "AppPath.h"
#include "Clock.h"
#include "CloudEvalService.h"
#include "EvalScorer.h"
#include "ProgramSettings.h"
#include "HttpFileStore.h"
#include "HttpStorage.h"
#include "ServerRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <algorithm>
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
    // Every listener caps its connections below what the process may open; the soft
    // limit is raised to the hard one so that the caps, not the limit, decide.
    rlimit OpenFiles{};
    qint64 FileBudget = 1 << 20;
    if (getrlimit(RLIMIT_NOFILE, &OpenFiles) == 0) {
        if (OpenFiles.rlim_cur < OpenFiles.rlim_max) {
            OpenFiles.rlim_cur = OpenFiles.rlim_max;
            setrlimit(RLIMIT_NOFILE, &OpenFiles);
            getrlimit(RLIMIT_NOFILE, &OpenFiles);
        }
        if (OpenFiles.rlim_cur != RLIM_INFINITY)
            FileBudget = std::max<qint64>(64, qint64(OpenFiles.rlim_cur) - 64); // the database, the seed, the log
    }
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
    if (Options.ClockStart.isValid())
        TClock::Set(Options.ClockStart);
    // Seven tenths of what may be opened for the message service, two for the file storage,
    // one for the evaluator.
    Options.Limits.MaxConnections = int(std::min<qint64>(Options.Limits.MaxConnections, FileBudget * 7 / 10));
    THttpLimits HttpLimits;
    HttpLimits.MaxConnections = int(std::min<qint64>(HttpLimits.MaxConnections, FileBudget * 2 / 10));
    TEvalLimits EvalLimits;
    EvalLimits.MaxConnections = int(std::min<qint64>(EvalLimits.MaxConnections, FileBudget / 10));
    // The seed is laid beside the program by the build, never read from the sources.
    if (Options.SeedDir.isEmpty())
        Options.SeedDir = TAppPath::ProgramPath(QStringLiteral("server-seed/"));
    if (!QDir().mkpath(Options.DataDir))
    {
        std::fprintf(stderr, "vocendo-server: cannot create %s\n", qPrintable(Options.DataDir));
        return 1;
    }

    // The HTTP file storage, handed to the message service for replies 12 and 14 and
    // the seed pictures. Upload tickets are signed with a key that lives only as long
    // as this process.
    std::unique_ptr<THttpFileStore> Store;
    std::unique_ptr<IFileStorage> Files;
    quint16 HttpPort = 0;
    if (Options.HasHttp)
    {
        QByteArray SigningKey(32, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(SigningKey.data()), 8);
        Store = std::make_unique<THttpFileStore>(Options.DataDir, SigningKey);
        Store->SetLimits(HttpLimits);
        QString Error;
        if (!Store->Listen(Options.HttpHost, Options.HttpPort, &Error))
        {
            std::fprintf(stderr, "vocendo-server: --http: %s\n", qPrintable(Error));
            return 1;
        }
        HttpPort = Store->Port();
        Files = std::make_unique<THttpStorage>(Store.get());
    }

    TServerRunner Runner;
    QString Error;
    if (!Runner.Start(Options, Files.get(), &Error))
    {
        std::fprintf(stderr, "vocendo-server: %s\n", qPrintable(Error));
        return 1;
    }

    // The cloud evaluator: the key it accepts is the evaluator key of the server's settings
    // (an empty key accepts nothing).
    std::unique_ptr<TCloudEvalService> Eval;
    if (Options.HasEval)
    {
        const TProgramSettings Settings = LoadServerSettings(Options);
        TEvalScorer Scorer = MakeEvalScorer(EvalLimits.Workers, Settings.SpeechModelDir(), &Error);
        if (!Scorer)
        {
            std::fprintf(stderr, "vocendo-server: --eval: %s\n", qPrintable(Error));
            return 1;
        }
        Eval = std::make_unique<TCloudEvalService>(Settings.EvaluatorAppKey().toUtf8(), std::move(Scorer));
        Eval->SetLimits(EvalLimits);
        if (!Eval->Listen(Options.EvalHost, Options.EvalPort, &Error))
        {
            std::fprintf(stderr, "vocendo-server: --eval: %s\n", qPrintable(Error));
            return 1;
        }
        TCloudEvalService* Service = Eval.get();
        Runner.SetEval(Eval->Port(), [Service](const QString& Fault) { return Service->SetFault(Fault); });
    }
    if (!Runner.WritePortsFile(HttpPort, &Error))
    {
        std::fprintf(stderr, "vocendo-server: %s\n", qPrintable(Error));
        return 1;
    }
    Runner.Service()->SetCodeReporter([](const QString& Line) { PrintLine(QStringLiteral("code ") + Line); });
    Runner.Service()->SetLogger(PrintLine);
    PrintLine(QStringLiteral("data %1").arg(Options.DataDir));
    for (const QString& Line : Runner.PortLines(HttpPort))
        PrintLine(Line);
    PrintLine(QStringLiteral("ready"));
    return App.exec();
}
