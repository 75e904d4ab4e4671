#pragma once
// The whole vocendo-server run behind its command line: the data folder and its one
// database (tables created and the seed rows that are missing added at every start), the
// request router with every module's requests (ServerModules.cpp), the message service
// on one or two ports, the admin channel, faults from the command line, and the bound
// ports reported on standard output and in <data>/ports.json.

#include "MessageService.h"
#include "ProgramSettings.h"
#include "ServerContext.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IFileStorage;
class TAdminChannel;
class TClassStore;
class TRequestRouter;
class TServerContext;
class TServerDatabase;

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
    // The seed: a folder with a subfolder per module ("account/", "study/", ...), each
    // with the module's rows and a "files/" tree laid into the file storage by key. The
    // program's default is server-seed/ beside it; extra seeds (tests' fixtures) have the
    // same layout and are added after it.
    QString SeedDir;
    QStringList ExtraSeedDirs;
    QString EngineType = QStringLiteral("cloud");
    QList<QPair<qint64, TFault>> Faults;
    bool Refuse = false;
    int SessionIdleSeconds = 600;
    // The instant the server's clock starts from (tests); invalid: the system clock.
    QDateTime ClockStart;
    qsizetype MaxFrameBytes = 1024 * 1024;
    // The message service's bounds (connections, time-outs, reply backlog, slow work).
    TMessageLimits Limits;
    // How much one address may try (wrong passwords, codes, wrong codes).
    TAddressAllowance Allowance;
    // The settings file the server reads ("--settings"; empty: config/Settings.ini beside
    // the program): the evaluator's key and model folder, and the passwords' values
    // ([StandInServer] PasswordHashIterations and ResetPassword).
    QString SettingsFile;
    TPasswordSettings Passwords;
};

enum class TParseResult
{
    Run,
    Help,   // the help text is in Error
    Error
};

// Reads the command line (Arguments[0] is the program) and the settings file it names.
// "--help" gives the help text.
TParseResult ParseServerOptions(const QStringList& Arguments, TServerOptions& Options, QString& Message);

// The settings file of these options.
TProgramSettings LoadServerSettings(const TServerOptions& Options);

class TServerRunner
{
public:
    TServerRunner();
    ~TServerRunner();

    // Opens the data folder, adds the seed rows it lacks and starts listening.
    // Files may be null: then uploads are refused and no download address is known.
    bool Start(const TServerOptions& Options, IFileStorage* Files, QString* Error);

    // Registered after the server's own modules at Start: a test's fixture requests.
    void SetExtraRegistration(std::function<void(TRequestRouter&, TServerContext&)> Register)
    {
        FExtraRegistration = std::move(Register);
    }

    // "listen 127.0.0.1:9001" lines for every bound port, and the same as JSON written to
    // <data>/ports.json. HttpPort is the file storage's bound port (0: none).
    QStringList PortLines(quint16 HttpPort) const;
    bool WritePortsFile(quint16 HttpPort, QString* Error) const;

    TMessageService* Service() const { return FService.get(); }

    // The server's clock (sessions, grace times, code and login limits) moved on, for
    // tests of what happens minutes or hours later.
    void AdvanceClock(qint64 Ms) { FClockOffsetMs += Ms; }

    // The cloud evaluator listener (started by the program): its bound port is reported
    // with the others, and its fault switch is reached through the admin channel.
    void SetEval(quint16 Port, std::function<bool(const QString&)> SetFault);

private:
    bool RunSeeds(QString* Error);
    bool SeedFiles(IFileStorage* Files, QString* Error) const;

    TServerOptions FOptions;
    QElapsedTimer FClock;
    qint64 FClockOffsetMs = 0;
    std::function<void(TRequestRouter&, TServerContext&)> FExtraRegistration;
    std::unique_ptr<TServerDatabase> FDatabase;
    std::unique_ptr<TAccountStore> FStore;
    std::unique_ptr<TClassStore> FClasses;
    std::unique_ptr<TRequestRouter> FRouter;
    std::unique_ptr<TServerContext> FContext;
    std::unique_ptr<TMessageService> FService;
    std::unique_ptr<TAdminChannel> FAdmin;
    IFileStorage* FFiles = nullptr;
    quint16 FEvalPort = 0;
};
