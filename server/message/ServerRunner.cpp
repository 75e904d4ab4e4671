/*
 * Turns a command line into server options and brings the server up from them. ParseServerOptions
 * fills a TServerOptions from the arguments and then from the settings file; TServerRunner::Start
 * builds the parts in the order they depend on each other: database, stores, router and context,
 * modules, seeds, then the listeners. The message ports open only after tables and seeds are in
 * place, so the first request finds them complete. The parts read one clock, a running timer plus
 * an offset, so AdvanceClock moves them together. SetEval, PortLines and WritePortsFile come after
 * a successful Start, which creates what they use.
 */
#include "ServerRunner.h"
#include "Clock.h"

#include "AdminChannel.h"
#include "ClassStore.h"
#include "IFileStorage.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerModules.h"

#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace
{
// Splits at the last colon, so an IPv6 address keeps its own colons: "[::1]:9001" gives the host
// "::1" and the port 9001. Port is written last, once everything else has been accepted.
bool ParseHostPort(const QString& Text, QHostAddress& Host, quint16& Port)
{
    const qsizetype Colon = Text.lastIndexOf(QLatin1Char(':'));
    // Refuses both a text without a colon (-1) and an empty host (0): ":9001" is an error and does
    // not stand for every interface.
    if (Colon <= 0)
        return false;
    bool Ok = false;
    // An empty or negative port fails the conversion. The range check has to come before the cast
    // to quint16, which would turn 65537 into 1.
    const uint Number = Text.mid(Colon + 1).toUInt(&Ok);
    if (!Ok || Number > 65535)
        return false;
    QString HostText = Text.left(Colon);
    if (HostText.startsWith(QLatin1Char('[')) && HostText.endsWith(QLatin1Char(']')))
        HostText = HostText.mid(1, HostText.size() - 2);
    // setAddress reads literal addresses and looks up no names, so "localhost" is translated by
    // hand and is the one name accepted.
    if (HostText == QLatin1String("localhost"))
        HostText = QStringLiteral("127.0.0.1");
    if (!Host.setAddress(HostText))
        return false;
    Port = static_cast<quint16>(Number);
    return true;
}

// The server's values of its settings file. False with Message on a value it cannot use:
// a mistyped cost must not quietly become another.
bool ReadServerSettings(const TProgramSettings& Settings, TServerOptions& O, QString& Message)
{
    const QString CostKey = QStringLiteral("StandInServer/PasswordHashIterations");
    const QString Cost = Settings.Value(CostKey).trimmed();
    // A blank value keeps the cost already in O.
    if (!Cost.isEmpty())
    {
        bool Ok = false;
        // The number lands in O before it is checked, so the options are not to be used after a
        // false return.
        O.Passwords.HashIterations = Cost.toInt(&Ok);
        if (!Ok || O.Passwords.HashIterations < PasswordHash::MinIterations
            || O.Passwords.HashIterations > PasswordHash::MaxIterations)
        {
            Message = QStringLiteral("%1 of %2: a number from %3 to %4, got \"%5\"")
                          .arg(CostKey, Settings.FileName())
                          .arg(PasswordHash::MinIterations)
                          .arg(PasswordHash::MaxIterations)
                          .arg(Cost);
            return false;
        }
    }
    // The current value is passed as the default, so a settings file without this key changes
    // nothing.
    O.Passwords.ResetPassword = Settings.Value(QStringLiteral("StandInServer/ResetPassword"), O.Passwords.ResetPassword);
    return true;
}

// The reverse of ParseHostPort: "::1" and 9001 become "[::1]:9001". Without the brackets the port
// would read as one more group of the IPv6 address.
QString HostPort(const QHostAddress& Host, quint16 Port)
{
    return Host.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]:%2").arg(Host.toString()).arg(Port)
                                                             : QStringLiteral("%1:%2").arg(Host.toString()).arg(Port);
}
}

// Works on O in place. An option left out keeps the value O came with, and the first failure ends
// the parse with Message set and O partly filled, so only Run means that O can be used. SeedDir is
// written only for "--seed"; its default has to be put there by the caller, as Start refuses an
// empty one.
TParseResult ParseServerOptions(const QStringList& Arguments, TServerOptions& O, QString& Message)
{
    QCommandLineParser P;
    P.setApplicationDescription(QStringLiteral(
        "vocendo-server: the local stand-in for the school server (message service, accounts, file storage).\n"
        "Every listener accepts port 0; the ports bound are printed and written to DIR/ports.json."));
    const QCommandLineOption Help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption Listen(QStringLiteral("listen"), QStringLiteral("Message service address (default 127.0.0.1:9001)."), QStringLiteral("HOST:PORT"));
    const QCommandLineOption Listen2(QStringLiteral("listen2"), QStringLiteral("Second message port, the one a login reply names (default: the first)."), QStringLiteral("HOST:PORT"));
    const QCommandLineOption Http(QStringLiteral("http"), QStringLiteral("HTTP file storage address."), QStringLiteral("HOST:PORT"));
    const QCommandLineOption Eval(QStringLiteral("eval"), QStringLiteral("Cloud evaluator address (POST /eval/mp3; the demo serves 8085)."), QStringLiteral("HOST:PORT"));
    const QCommandLineOption Data(QStringLiteral("data"), QStringLiteral("Data folder; created when it does not exist. At every start it gains the seed rows it lacks."), QStringLiteral("DIR"));
    const QCommandLineOption Seed(QStringLiteral("seed"), QStringLiteral("Seed folder: a folder per module with its rows and files (default: server-seed/ beside the program)."), QStringLiteral("DIR"));
    const QCommandLineOption SeedExtra(QStringLiteral("seed-extra"), QStringLiteral("A further seed folder of the same layout, added after the seed (repeatable; tests' fixtures)."), QStringLiteral("DIR"));
    const QCommandLineOption Admin(QStringLiteral("admin"), QStringLiteral("Control channel for tests (loopback only): faults, received requests, issued codes."), QStringLiteral("HOST:PORT"));
    const QCommandLineOption Engine(QStringLiteral("engine"), QStringLiteral("\"engineType\" of login replies: skegn or cloud (default cloud); an account may name its own."), QStringLiteral("TYPE"));
    const QCommandLineOption Fault(QStringLiteral("fault"), QStringLiteral("Inject a fault, repeatable. KIND: noreply, delay (ARG ms), split (at byte ARG, 0 = half), splitdollar, double, close, replyclose, error (reply errorCode ARG only, not carried out), strip (ARG: a reply member left out). COUNT: requests hit, 0 = all."), QStringLiteral("CODE:KIND[:ARG[:COUNT]]"));
    const QCommandLineOption Refuse(QStringLiteral("refuse"), QStringLiteral("Start with the message ports refusing connections (the admin channel can open them)."));
    const QCommandLineOption Idle(QStringLiteral("session-idle"), QStringLiteral("Seconds without a request after which a session ends (default 600, 0 = never)."), QStringLiteral("SECONDS"));
    const QCommandLineOption MaxFrame(QStringLiteral("max-frame"), QStringLiteral("Largest accepted message in bytes (default 1048576)."), QStringLiteral("BYTES"));
    const QCommandLineOption MaxConnections(QStringLiteral("max-connections"), QStringLiteral("Message connections accepted at once, both ports together (default 4096)."), QStringLiteral("N"));
    const QCommandLineOption MaxPerAddress(QStringLiteral("max-per-address"), QStringLiteral("Message connections accepted at once from one address (default 512)."), QStringLiteral("N"));
    const QCommandLineOption Allowance(QStringLiteral("address-allowance"), QStringLiteral("What one address may try before it is held off: wrong passwords in 15 minutes, codes sent and wrong codes in an hour (default 1000,300,300: a school behind one address)."), QStringLiteral("LOGINS,CODES,WRONGCODES"));
    const QCommandLineOption Clock(QStringLiteral("clock"), QStringLiteral("Start the server's clock at this local date and time and let it run on from there (tests): what it stamps, the seed's dates, deadlines and windows."), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QCommandLineOption Settings(QStringLiteral("settings"), QStringLiteral("The settings file read instead of config/Settings.ini beside the program (the evaluator's key and model folder, [StandInServer] values such as the password hash cost)."), QStringLiteral("FILE"));
    P.addOptions({Help, Listen, Listen2, Http, Eval, Data, Seed, SeedExtra, Admin, Engine, Fault, Refuse, Idle, MaxFrame,
                  MaxConnections, MaxPerAddress, Allowance, Clock, Settings});
    // parse() reports a bad command line to us, where process() would print the error and end the
    // program; the caller decides what to print and how to exit.
    if (!P.parse(Arguments))
    {
        Message = P.errorText();
        return TParseResult::Error;
    }
    // Comes before the checks below, so that "--help" works without the required "--data".
    if (P.isSet(Help))
    {
        Message = P.helpText();
        return TParseResult::Help;
    }
    // Catches a value given to an option that takes none: in "--refuse 5" the 5 is left over as a
    // positional argument.
    if (!P.positionalArguments().isEmpty())
    {
        Message = QStringLiteral("unexpected argument \"%1\" (see --help)").arg(P.positionalArguments().first());
        return TParseResult::Error;
    }
    auto Address = [&](const QCommandLineOption& Opt, QHostAddress& Host, quint16& Port) {
        if (ParseHostPort(P.value(Opt), Host, Port))
            return true;
        Message = QStringLiteral("--%1: expected HOST:PORT, got \"%2\"").arg(Opt.names().first(), P.value(Opt));
        return false;
    };
    if (P.isSet(Listen) && !Address(Listen, O.ListenHost, O.ListenPort))
        return TParseResult::Error;
    // The assignment inside the condition records whether the option was given; when it was not,
    // the address is not parsed at all. The flag is needed beside the port because port 0 is a
    // valid request, for any free port.
    if ((O.HasListen2 = P.isSet(Listen2)) && !Address(Listen2, O.Listen2Host, O.Listen2Port))
        return TParseResult::Error;
    if ((O.HasHttp = P.isSet(Http)) && !Address(Http, O.HttpHost, O.HttpPort))
        return TParseResult::Error;
    if ((O.HasEval = P.isSet(Eval)) && !Address(Eval, O.EvalHost, O.EvalPort))
        return TParseResult::Error;
    if ((O.HasAdmin = P.isSet(Admin)) && !Address(Admin, O.AdminHost, O.AdminPort))
        return TParseResult::Error;
    // An empty value is refused too: QDir takes an empty path as the current folder, and the
    // database would be created there.
    if (!P.isSet(Data) || P.value(Data).isEmpty())
    {
        Message = QStringLiteral("--data DIR is required (see --help)");
        return TParseResult::Error;
    }
    // Made absolute, so a later change of the working directory cannot move it. The folder need
    // not exist yet; Start creates it.
    O.DataDir = QDir(P.value(Data)).absolutePath();
    // Seed folders must exist: a mistyped one would quietly start an empty school.
    auto SeedFolder = [&](const QCommandLineOption& Opt, const QString& Value, QString& Out) {
        if (!Value.isEmpty() && QFileInfo(Value).isDir())
        {
            Out = QDir(Value).absolutePath();
            return true;
        }
        Message = QStringLiteral("--%1: no such folder \"%2\"").arg(Opt.names().first(), Value);
        return false;
    };
    if (P.isSet(Seed) && !SeedFolder(Seed, P.value(Seed), O.SeedDir))
        return TParseResult::Error;
    // The order of the command line is kept, and RunSeeds and SeedFiles go through the folders in
    // it.
    for (const QString& Value : P.values(SeedExtra))
    {
        QString Folder;
        if (!SeedFolder(SeedExtra, Value, Folder))
            return TParseResult::Error;
        O.ExtraSeedDirs << Folder;
    }
    if (P.isSet(Engine))
    {
        O.EngineType = P.value(Engine);
        if (O.EngineType != QLatin1String("skegn") && O.EngineType != QLatin1String("cloud"))
        {
            Message = QStringLiteral("--engine: skegn or cloud, got \"%1\"").arg(O.EngineType);
            return TParseResult::Error;
        }
    }
    // Faults are only parsed and collected here; Start hands them to the message service once that
    // exists.
    for (const QString& Spec : P.values(Fault))
    {
        qint64 Code = 0;
        TFault F;
        if (!TMessageService::ParseFault(Spec, Code, F, &Message))
            return TParseResult::Error;
        O.Faults.append({Code, F});
    }
    O.Refuse = P.isSet(Refuse);
    // Without the option the assignment is skipped and ClockStart stays invalid, which stands for
    // the system clock.
    if (P.isSet(Clock) && !(O.ClockStart = TClock::FromText(P.value(Clock))).isValid())
    {
        Message = QStringLiteral("--clock: a local date and time like 2026-03-18T10:00:00, got \"%1\"").arg(P.value(Clock));
        return TParseResult::Error;
    }
    bool Ok = true;
    // The comma operator converts first and then tests, so the range check sees the new value. Ok
    // is needed beside it: "abc" converts to 0, which on its own would pass as "never".
    if (P.isSet(Idle) && ((O.SessionIdleSeconds = P.value(Idle).toInt(&Ok)), !Ok || O.SessionIdleSeconds < 0))
    {
        Message = QStringLiteral("--session-idle: a number of seconds, got \"%1\"").arg(P.value(Idle));
        return TParseResult::Error;
    }
    if (P.isSet(MaxFrame) && ((O.MaxFrameBytes = P.value(MaxFrame).toLongLong(&Ok)), !Ok || O.MaxFrameBytes < 64))
    {
        Message = QStringLiteral("--max-frame: a number of bytes (64 or more), got \"%1\"").arg(P.value(MaxFrame));
        return TParseResult::Error;
    }
    // An option left out counts as success and keeps the built-in limit. A given one must be at
    // least 1, so 0 is refused and does not mean "no limit".
    auto Count = [&](const QCommandLineOption& Opt, int& Out) {
        if (!P.isSet(Opt))
            return true;
        Out = P.value(Opt).toInt(&Ok);
        if (Ok && Out >= 1)
            return true;
        Message = QStringLiteral("--%1: a number (1 or more), got \"%2\"").arg(Opt.names().first(), P.value(Opt));
        return false;
    };
    if (!Count(MaxConnections, O.Limits.MaxConnections) || !Count(MaxPerAddress, O.Limits.MaxConnectionsPerAddress))
        return TParseResult::Error;
    if (P.isSet(Allowance))
    {
        const QStringList Parts = P.value(Allowance).split(QLatin1Char(','));
        bool Ok = Parts.size() == 3;
        int Values[3] = {};
        // Ok is part of the loop condition, so Parts is indexed only when it holds exactly three
        // entries, and the loop stops at the first bad one: "1000,300" never enters it,
        // "1000,0,300" ends at the second. The values are passed on by position, in the order
        // typed.
        for (int I = 0; Ok && I < 3; ++I)
        {
            Values[I] = Parts[I].toInt(&Ok);
            Ok = Ok && Values[I] >= 1;
        }
        if (!Ok)
        {
            Message = QStringLiteral("--address-allowance: three numbers (1 or more) such as 1000,300,300, got \"%1\"")
                          .arg(P.value(Allowance));
            return TParseResult::Error;
        }
        O.Allowance = {Values[0], Values[1], Values[2]};
    }
    if (P.isSet(Settings))
    {
        // A mistyped name would quietly run on the built-in values.
        if (!QFileInfo(P.value(Settings)).isFile())
        {
            Message = QStringLiteral("--settings: no such file \"%1\"").arg(P.value(Settings));
            return TParseResult::Error;
        }
        O.SettingsFile = QFileInfo(P.value(Settings)).absoluteFilePath();
    }
    // Has to be the last step, after "--settings" has chosen the file.
    if (!ReadServerSettings(LoadServerSettings(O), O, Message))
        return TParseResult::Error;
    return TParseResult::Run;
}

// Depends only on SettingsFile, so a later call with the parsed options reads the same file that
// ParseServerOptions checked. Each call loads it anew.
TProgramSettings LoadServerSettings(const TServerOptions& Options)
{
    return Options.SettingsFile.isEmpty() ? TProgramSettings::Load() : TProgramSettings::LoadFrom(Options.SettingsFile);
}

// Defined here and not in the header, where several unique_ptr members point to types that are
// only declared; their deletion needs the full types included above.
TServerRunner::TServerRunner() = default;

// FFiles is set only once Start has got past the seeds, so a runner that never came that far
// touches no storage here; otherwise the storage must still be alive. The members then go in
// reverse order of declaration: admin channel and message service before the context, router,
// stores and database they were built on.
TServerRunner::~TServerRunner()
{
    // The storage may outlive the runner: no upload may reach the modules after it.
    if (FFiles)
        FFiles->SetUploadListener({});
}

// Returns false with *Error set at the first step that fails. What was built until then stays in
// the members and is released by the destructor. Error is written through without a check, so it
// must not be null.
bool TServerRunner::Start(const TServerOptions& Options, IFileStorage* Files, QString* Error)
{
    FOptions = Options;
    // The time handed to the parts below counts from here, so the timer has to run before any of
    // them can ask for it.
    FClock.start();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(Options.DataDir))
    {
        *Error = QStringLiteral("cannot create the data folder %1").arg(Options.DataDir);
        return false;
    }
    // ParseServerOptions checks only a folder named by "--seed"; this covers the default and
    // options filled in by other code.
    if (!QFileInfo(Options.SeedDir).isDir())
    {
        *Error = QStringLiteral("no seed folder %1").arg(Options.SeedDir);
        return false;
    }
    FDatabase = std::make_unique<TServerDatabase>();
    if (!FDatabase->Open(QDir(Options.DataDir).filePath(QStringLiteral("vocendo.db")), Error))
        return false;
    // The accounts and the classes come first: the transport and the router's rights read them.
    FStore = std::make_unique<TAccountStore>(*FDatabase);
    FClasses = std::make_unique<TClassStore>(*FDatabase);
    if (!FStore->CreateTables(Error) || !FClasses->CreateTables(Error))
        return false;
    // Milliseconds since Start plus what AdvanceClock has added: 5000 ms of running and an advance
    // of 60000 read as 65000. The offset is read at each call, so an advance reaches every holder
    // of the lambda at once. It captures this, so no holder may call it after the runner is gone.
    auto NowMs = [this] { return FClock.elapsed() + FClockOffsetMs; };
    FRouter = std::make_unique<TRequestRouter>(*FStore, *FClasses, NowMs);
    FContext = std::make_unique<TServerContext>(*FDatabase, *FStore, *FClasses, Files, NowMs);
    // Both are set before the modules register and the seeds run, so that these already work with
    // the configured values.
    FContext->SetAddressAllowance(Options.Allowance);
    FContext->SetPasswords(Options.Passwords);
    RegisterServerModules(*FRouter, *FContext);
    // SetExtraRegistration has to be called before Start; a function set later is not run.
    if (FExtraRegistration)
        FExtraRegistration(*FRouter, *FContext);
    // Registration collects its errors instead of stopping, so one message can name them all,
    // those of the extra requests included. The check stands before the seeds, so modules that do
    // not fit together add no rows.
    if (const QStringList Errors = FRouter->Errors() + FContext->Errors(); !Errors.isEmpty())
    {
        *Error = QStringLiteral("the server's modules do not fit together: %1").arg(Errors.join(QStringLiteral("; ")));
        return false;
    }
    if (!RunSeeds(Error))
        return false;
    if (Files && !SeedFiles(Files, Error))
        return false;
    // Uploads reach the modules that keep track of their files.
    FFiles = Files;
    // Set after SeedFiles, so the seed's own files cannot reach the modules as uploads. The lambda
    // holds a plain pointer to the context, which is why the destructor takes the listener away
    // again.
    if (Files)
        Files->SetUploadListener([Context = FContext.get()](const QString& Key, qint64 Uid) { Context->Uploaded(Key, Uid); });

    // The service is configured completely before Listen, so that even the first connection meets
    // the limits, the frame size and the faults.
    FService = std::make_unique<TMessageService>(*FRouter, *FStore, NowMs);
    FService->SetEngineType(Options.EngineType);
    FService->SetSessionIdleSeconds(Options.SessionIdleSeconds);
    FService->SetMaxFrameBytes(Options.MaxFrameBytes);
    FService->SetLimits(Options.Limits);
    // Upload tickets end with the key they were issued under.
    if (Files)
        FService->SetSessionEndListener([Files](qint64 Uid) { Files->EndTickets(Uid); });
    for (const auto& [Code, Fault] : Options.Faults)
        FService->SetFault(Code, Fault);
    QString Why;
    if (!FService->Listen(Options.ListenHost, Options.ListenPort, &Why))
    {
        *Error = QStringLiteral("--listen %1: %2").arg(HostPort(Options.ListenHost, Options.ListenPort), Why);
        return false;
    }
    if (Options.HasListen2 && !FService->Listen2(Options.Listen2Host, Options.Listen2Port, &Why))
    {
        *Error = QStringLiteral("--listen2 %1: %2").arg(HostPort(Options.Listen2Host, Options.Listen2Port), Why);
        return false;
    }
    // FAdmin stays null without "--admin", and the methods below take that as "no admin channel".
    if (Options.HasAdmin)
    {
        FAdmin = std::make_unique<TAdminChannel>(*FService);
        FAdmin->SetClockAdvance([this](qint64 Ms) { AdvanceClock(Ms); });
        // The modules left their commands in the context when they registered. They are added
        // before Listen, so a test that connects at once finds them.
        for (const auto& [Name, Command] : FContext->AdminCommands())
            FAdmin->AddCommand(Name, Command);
        if (!FAdmin->Listen(Options.AdminHost, Options.AdminPort, &Why))
        {
            *Error = QStringLiteral("--admin %1: %2").arg(HostPort(Options.AdminHost, Options.AdminPort), Why);
            return false;
        }
    }
    // Comes last, when the admin channel that can open the ports again is already listening.
    if (Options.Refuse && !FService->SetRefuseConnections(true, Error))
        return false;
    return true;
}

bool TServerRunner::RunSeeds(QString* Error)
{
    // Every start adds what is missing, so a data folder kept from an earlier run gains
    // the rows added to the seed since; rows already there stay as the users left them.
    for (const QString& Root : QStringList{FOptions.SeedDir} + FOptions.ExtraSeedDirs)
    {
        for (const auto& [Folder, Seeder] : FContext->Seeds())
        {
            const QString ModuleFolder = QDir(Root).filePath(Folder);
            // A seed folder need not cover every module; a fixture may bring rows for just one.
            if (!QFileInfo(ModuleFolder).isDir())
                continue;
            QString Why;
            if (!Seeder(ModuleFolder, &Why))
            {
                *Error = QStringLiteral("seed %1: %2").arg(ModuleFolder, Why);
                return false;
            }
        }
    }
    return true;
}

// Goes by the folders found on disk, not by the registered modules. The module's name is not part
// of the key: "study/files/a/b.mp3" is stored as "a/b.mp3". All modules and seed folders therefore
// share one set of keys, and the first file stored under a key stays; an extra seed cannot replace
// a file of the main seed.
bool TServerRunner::SeedFiles(IFileStorage* Files, QString* Error) const
{
    // Each module's "files/" tree is laid into the storage under its path below files/,
    // where nothing is stored under that key yet (a data folder from before the storage
    // existed gets them too).
    for (const QString& Root : QStringList{FOptions.SeedDir} + FOptions.ExtraSeedDirs)
    {
        // Sorted by name, so the same module comes first on every start when two bring the same
        // key.
        for (const QString& Module : QDir(Root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        {
            const QDir FilesDir(QDir(Root).filePath(Module + QStringLiteral("/files")));
            if (!FilesDir.exists())
                continue;
            QDirIterator It(FilesDir.path(), QDir::Files, QDirIterator::Subdirectories);
            while (It.hasNext())
            {
                const QString Path = It.next();
                const QString Key = FilesDir.relativeFilePath(Path);
                // An empty download address is taken as the sign that nothing is stored under the
                // key.
                if (!Files->DownloadUrl(Key).isEmpty())
                    continue;
                QFile F(Path);
                // The file is read into memory whole. A file that cannot be opened and one the
                // storage does not take end the start with the same message.
                if (!F.open(QIODevice::ReadOnly) || !Files->PutFile(Key, F.readAll()))
                {
                    *Error = QStringLiteral("cannot store the seed file %1").arg(Path);
                    return false;
                }
            }
        }
    }
    return true;
}

// Call it after Start and before the ports are reported. Without an admin channel the fault switch
// is dropped, while the port is still kept for PortLines and WritePortsFile.
void TServerRunner::SetEval(quint16 Port, std::function<bool(const QString&)> SetFault)
{
    FEvalPort = Port;
    if (FAdmin)
        FAdmin->SetEvalFault(std::move(SetFault));
}

QStringList TServerRunner::PortLines(quint16 HttpPort) const
{
    QStringList Lines;
    Lines << QStringLiteral("listen %1").arg(HostPort(FOptions.ListenHost, FService->Port()));
    if (FOptions.HasListen2)
        Lines << QStringLiteral("listen2 %1").arg(HostPort(FOptions.Listen2Host, FService->Port2()));
    if (HttpPort)
        Lines << QStringLiteral("http %1").arg(HostPort(FOptions.HttpHost, HttpPort));
    if (FEvalPort)
        Lines << QStringLiteral("eval %1").arg(HostPort(FOptions.EvalHost, FEvalPort));
    if (FAdmin)
        Lines << QStringLiteral("admin %1").arg(HostPort(FOptions.AdminHost, FAdmin->Port()));
    return Lines;
}

// Lists the same listeners under the same conditions as PortLines, but only their port numbers,
// without hosts. A listener added to one belongs in the other as well.
bool TServerRunner::WritePortsFile(quint16 HttpPort, QString* Error) const
{
    QJsonObject Ports{{QStringLiteral("listen"), FService->Port()}};
    if (FOptions.HasListen2)
        Ports.insert(QStringLiteral("listen2"), FService->Port2());
    if (HttpPort)
        Ports.insert(QStringLiteral("http"), HttpPort);
    if (FEvalPort)
        Ports.insert(QStringLiteral("eval"), FEvalPort);
    if (FAdmin)
        Ports.insert(QStringLiteral("admin"), FAdmin->Port());
    // QSaveFile writes to a temporary file and puts it in place at commit, so a program waiting
    // for ports.json sees the old file or the complete new one, never half of it.
    QSaveFile F(QDir(FOptions.DataDir).filePath(QStringLiteral("ports.json")));
    if (!F.open(QIODevice::WriteOnly) || F.write(QJsonDocument(Ports).toJson()) < 0 || !F.commit())
    {
        *Error = QStringLiteral("cannot write ports.json: %1").arg(F.errorString());
        return false;
    }
    return true;
}
