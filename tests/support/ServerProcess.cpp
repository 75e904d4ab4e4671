/*
 * Runs a server process for a test and talks to it over TCP in JSON frames that end with "$_".
 * Start launches the program, gathers its standard output up to the ready line and reads the ports
 * the system picked from it, so the ports count only after Start returned true. Admin and LastCode
 * then open a short-lived TWireClient on the admin port. In the client, Request is Send followed
 * by Next; Next stores session keys from replies in a table shared by the whole process, and Send
 * adds them to requests.
 */
#include "ServerProcess.h"

#include "Clock.h"
#include "IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>

namespace
{
constexpr int StartTimeoutMs = 20000;

QByteArray Frame(const QJsonObject& Object)
{
    // As the server does: a "$" inside a string goes as \u0024 so "$_" only ends frames.
    return QJsonDocument(Object).toJson(QJsonDocument::Compact).replace("$", "\\u0024") + "$_";
}

// Guards Keys, which clients on different threads may share; a newer key for the same user
// replaces the older one.
QMutex KeysLock;
QHash<qint64, QString> Keys;  // the last session key handed out per user
}

TServerProcess::TServerProcess()
{
    // Start parses standard output line by line, so error output must not mix into it; that is
    // read only for the failure text.
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
}

TServerProcess::~TServerProcess()
{
    Stop();
}

QString TServerProcess::ProgramPath()
{
    return qEnvironmentVariable("VOCENDO_BIN_DIR") + QStringLiteral("/vocendo-server");
}

bool TServerProcess::Start(const QStringList& Extra, const QString& DataDir)
{
    FDataDir = DataDir.isEmpty() ? FTemp.filePath(QStringLiteral("data")) : DataDir;
    FOutput.clear();
    // Clears the ports of an earlier run, which would otherwise pass the check at the end of
    // Start.
    FPort = FPort2 = FAdminPort = FHttpPort = FEvalPort = 0;
    QStringList Args{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),  QStringLiteral("--listen2"),
                     QStringLiteral("127.0.0.1:0"), QStringLiteral("--admin"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--http"), QStringLiteral("127.0.0.1:0"),
                     QStringLiteral("--data"),      FDataDir};
    // The server goes by the test's clock, so that what it stamps and the seed's dates
    // agree with the program's.
    if (TClock::IsSet() && !Extra.contains(QStringLiteral("--clock")))
        Args << QStringLiteral("--clock") << TClock::ToText(TClock::Now());
    if (FHashIterations > 0)
    {
        // The build's settings with the test's cost: everything else stays as shipped.
        const QString Settings = FTemp.filePath(QStringLiteral("server-settings.ini"));
        // QFile::copy does not overwrite, so without this a second Start on the same object would
        // fail.
        QFile::remove(Settings);
        if (!QFile::copy(QFileInfo(ProgramPath()).absolutePath() + QStringLiteral("/config/Settings.ini"), Settings))
        {
            FError = QStringLiteral("cannot copy the build's settings to %1").arg(Settings);
            return false;
        }
        TIniFile Ini(Settings);
        Ini.WriteInteger(QStringLiteral("StandInServer"), QStringLiteral("PasswordHashIterations"), FHashIterations);
        if (!Ini.UpdateFile())
        {
            FError = QStringLiteral("cannot write %1").arg(Settings);
            return false;
        }
        Args << QStringLiteral("--settings") << Settings;
    }
    FProcess.start(ProgramPath(), Args + Extra);
    if (!FProcess.waitForStarted(StartTimeoutMs))
    {
        FError = QStringLiteral("cannot start %1: %2").arg(ProgramPath(), FProcess.errorString());
        return false;
    }
    QDeadlineTimer Deadline(StartTimeoutMs);
    // Matches "ready" only as a whole line, at the start of the output or after a newline. The
    // ports are parsed once, after this loop, so the server has to print them no later than this
    // line.
    while (!FOutput.contains(QLatin1String("\nready\n")) && !FOutput.startsWith(QLatin1String("ready\n")))
    {
        if (Deadline.hasExpired() || FProcess.state() != QProcess::Running)
        {
            FProcess.waitForFinished(1000);
            FError = QStringLiteral("server did not get ready: %1 %2")
                         .arg(FOutput, QString::fromUtf8(FProcess.readAllStandardError()));
            return false;
        }
        FProcess.waitForReadyRead(100);
        FOutput += QString::fromUtf8(FProcess.readAllStandardOutput());
    }
    static const QRegularExpression Line(QStringLiteral("^(listen|listen2|admin|http|eval) 127\\.0\\.0\\.1:(\\d+)$"),
                                         QRegularExpression::MultilineOption);
    for (auto It = Line.globalMatch(FOutput); It.hasNext();)
    {
        const auto M = It.next();
        const quint16 P = static_cast<quint16>(M.captured(2).toUInt());
        const QString kind = M.captured(1);
        (kind == QLatin1String("listen")    ? FPort
         : kind == QLatin1String("listen2") ? FPort2
         : kind == QLatin1String("http")    ? FHttpPort
         : kind == QLatin1String("eval")    ? FEvalPort
                                            : FAdminPort) = P;
    }
    // The HTTP and eval ports may stay 0; the other three are required.
    if (!FPort || !FPort2 || !FAdminPort)
    {
        FError = QStringLiteral("ports missing in: %1").arg(FOutput);
        return false;
    }
    return true;
}

void TServerProcess::Stop()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    // Asks first and kills only after 5 s, so the server can close its data; what it wrote
    // meanwhile is added to FOutput.
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000))
    {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    FOutput += QString::fromUtf8(FProcess.readAllStandardOutput());
}

void TServerProcess::Kill()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.kill();
    FProcess.waitForFinished(5000);
    FOutput += QString::fromUtf8(FProcess.readAllStandardOutput());
}

QJsonObject TServerProcess::Admin(const QJsonObject& Command)
{
    TWireClient Client;
    if (!Client.Connect(FAdminPort))
        return {};
    return Client.Request(Command);
}

QString TServerProcess::LastCode(const QString& Kind, const QString& Login)
{
    // The loop does not stop at a match, so the last matching item in the reply wins; no match
    // gives an empty string.
    QString Code;
    for (const QJsonValue& V : Admin({{QStringLiteral("cmd"), QStringLiteral("codes")}}).value(QLatin1String("items")).toArray())
    {
        const QJsonObject O = V.toObject();
        if (O.value(QLatin1String("kind")).toString() == Kind && O.value(QLatin1String("login")).toString() == Login)
            Code = O.value(QLatin1String("code")).toString();
    }
    return Code;
}

QString TWireClient::SessionKey(qint64 Uid)
{
    QMutexLocker Lock(&KeysLock);
    return Keys.value(Uid);
}

// Runs for each frame read through Next, but not for NextRaw; a reply without a key changes
// nothing.
void TWireClient::KeepSessionKey(const QJsonObject& Reply)
{
    const QString Key = Reply.value(QLatin1String("sessionKey")).toString();
    if (Key.isEmpty())
        return;
    // A login reply names its user; a password change's is the user its request named.
    const qint64 Uid = Reply.contains(QLatin1String("uid")) ? Reply.value(QLatin1String("uid")).toInteger() : FLastUid;
    {
        QMutexLocker Lock(&KeysLock);
        Keys.insert(Uid, Key);
    }
    if (!FPresented.contains(Uid))
        FPresented.append(Uid);
}

bool TWireClient::Connect(quint16 Port, const QString& From)
{
    // Also forgets which users presented a key, so a new connection presents them again.
    Close();
    if (!From.isEmpty() && !FSocket.bind(QHostAddress(From)))
        return false;
    FSocket.connectToHost(QHostAddress::LocalHost, Port);
    return FSocket.waitForConnected(5000);
}

void TWireClient::Close()
{
    FSocket.abort();
    FBuffer.clear();
    FChunks.clear();
    FPresented.clear();
}

bool TWireClient::SendRaw(const QByteArray& Bytes)
{
    if (FSocket.write(Bytes) != Bytes.size())
        return false;
    // waitForBytesWritten also returns false when nothing is left to write, which counts as
    // success here.
    return FSocket.waitForBytesWritten(5000) || FSocket.bytesToWrite() == 0;
}

bool TWireClient::Send(const QJsonObject& Request)
{
    // The uid may be a string or a number, "42" or 42; a missing one gives 0, which means no user.
    const QJsonValue UidValue = Request.value(QLatin1String("uid"));
    FLastUid = UidValue.isString() ? UidValue.toString().toLongLong() : UidValue.toInteger();
    // Goes out unchanged for a login (apiCode 5), a request that brings its own key, or a user
    // already presented on this connection.
    if (!FPresentKeys || FLastUid == 0 || Request.contains(QLatin1String("sessionKey"))
        || Request.value(QLatin1String("apiCode")).toInt() == 5 || FPresented.contains(FLastUid))
        return SendRaw(Frame(Request));
    const QString Key = SessionKey(FLastUid);
    if (Key.isEmpty())
        return SendRaw(Frame(Request));
    FPresented.append(FLastUid);
    QJsonObject WithKey = Request;
    WithKey.insert(QLatin1String("sessionKey"), Key);
    return SendRaw(Frame(WithKey));
}

bool TWireClient::ReadMore(int TimeoutMs)
{
    // Checks for buffered bytes first, because waitForReadyRead waits for new ones.
    if (FSocket.bytesAvailable() == 0 && !FSocket.waitForReadyRead(TimeoutMs))
        return false;
    const QByteArray Chunk = FSocket.readAll();
    FChunks.append(Chunk);
    FBuffer.append(Chunk);
    return true;
}

std::optional<QByteArray> TWireClient::NextRaw(int TimeoutMs)
{
    QDeadlineTimer Deadline(TimeoutMs);
    for (;;)
    {
        // Searching the joined buffer finds an end mark split over two chunks. With {"a":1}$_{"b"
        // in it, End is 7, 9 bytes are removed and {"b" waits for the next call.
        const qsizetype End = FBuffer.indexOf("$_");
        if (End >= 0)
        {
            const QByteArray Text = FBuffer.left(End);
            FBuffer.remove(0, End + 2);
            return Text;
        }
        if (Deadline.hasExpired() || !ReadMore(static_cast<int>(qMax<qint64>(1, Deadline.remainingTime()))))
            return std::nullopt;
    }
}

std::optional<QJsonObject> TWireClient::Next(int TimeoutMs)
{
    const auto Raw = NextRaw(TimeoutMs);
    if (!Raw)
        return std::nullopt;
    const QJsonObject Reply = QJsonDocument::fromJson(*Raw).object();
    KeepSessionKey(Reply);
    return Reply;
}

// Replies are not matched to requests: a frame still in FBuffer from before is returned first.
QJsonObject TWireClient::Request(const QJsonObject& Request, int TimeoutMs)
{
    if (!Send(Request))
        return {};
    return Next(TimeoutMs).value_or(QJsonObject{});
}

bool TWireClient::WaitClosed(int TimeoutMs)
{
    QDeadlineTimer Deadline(TimeoutMs);
    while (FSocket.state() == QAbstractSocket::ConnectedState && !Deadline.hasExpired())
    {
        // Data that arrives before the close is kept in FBuffer for Next, but is not listed in
        // FChunks.
        if (FSocket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, Deadline.remainingTime()))))
            FBuffer.append(FSocket.readAll());
    }
    return FSocket.state() != QAbstractSocket::ConnectedState;
}

QJsonObject TWireClient::Login(const QString& User, const QString& Password, int UserType)
{
    return Request({{QStringLiteral("apiCode"), 5},
                    {QStringLiteral("username"), User},
                    {QStringLiteral("password"), Password},
                    {QStringLiteral("clientType"), 1},
                    {QStringLiteral("userType"), UserType}});
}
