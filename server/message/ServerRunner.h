#pragma once
// The whole vocendo-server run behind its command line: the data folder (created and
// seeded with the demo school on first use), the message service on one or two ports,
// the admin channel, faults from the command line, and the bound ports reported on
// standard output and in <data>/ports.json.

#include "MessageService.h"

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IFileStorage;
class TAdminChannel;

struct TServerOptions
{
    QHostAddress ListenHost{QHostAddress::LocalHost};
    quint16 ListenPort = 9001;
    bool HasListen2 = false;
    QHostAddress Listen2Host;
    quint16 Listen2Port = 0;
    bool HasHttp = false;
    QHostAddress HttpHost;
    quint16 HttpPort = 0;
    bool HasEval = false;
    QHostAddress EvalHost;
    quint16 EvalPort = 0;
    bool HasAdmin = false;
    QHostAddress AdminHost;
    quint16 AdminPort = 0;
    QString DataDir;
    QString SeedDir;  // the folder with school.json and the seed pictures
    QString EngineType = QStringLiteral("cloud");
    QList<QPair<qint64, TFault>> Faults;
    bool Refuse = false;
    int SessionIdleSeconds = 600;
    qsizetype MaxFrameBytes = 1024 * 1024;
};

enum class TParseResult
{
    Run,
    Help,   // the help text is in Error
    Error
};

// Reads the command line (Arguments[0] is the program). "--help" gives the help text.
TParseResult ParseServerOptions(const QStringList& Arguments, TServerOptions& Options, QString& Message);

class TServerRunner
{
public:
    TServerRunner();
    ~TServerRunner();

    // Opens (and on first use seeds) the data folder and starts listening.
    // Files may be null: then uploads are refused and no download address is known.
    bool Start(const TServerOptions& Options, IFileStorage* Files, QString* Error);

    // "listen 127.0.0.1:9001" lines for every bound port, and the same as JSON written to
    // <data>/ports.json. HttpPort is the file storage's bound port (0: none).
    QStringList PortLines(quint16 HttpPort) const;
    bool WritePortsFile(quint16 HttpPort, QString* Error) const;

    TMessageService* Service() const { return FService.get(); }

    // The cloud evaluator listener (started by the program): its bound port is reported
    // with the others, and its fault switch is reached through the admin channel.
    void SetEval(quint16 Port, std::function<bool(const QString&)> SetFault);

private:
    bool SeedPictures(IFileStorage* Files, QString* Error) const;

    TServerOptions FOptions;
    std::unique_ptr<TAccountStore> FStore;
    std::unique_ptr<TMessageService> FService;
    std::unique_ptr<TAdminChannel> FAdmin;
    quint16 FEvalPort = 0;
};
