/*
 * Takes framed JSON commands from TCP clients and turns them into calls on the message service or
 * on hooks installed from outside. Bytes go from a socket's readyRead to Read, which cuts them
 * into frames; each decoded object goes to Execute, and the object it returns is framed and
 * written back on the same socket. Unfinished bytes are kept per socket, while the service, the
 * hooks and the added commands are shared by all clients. Hooks and added commands are looked up
 * when a command arrives, so they may be installed after Listen.
 */
#include "AdminChannel.h"

#include "FrameCodec.h"
#include "MessageService.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>

namespace
{
// The cap counts a frame without its end mark: 65536 bytes still pass, 65537 do not.
constexpr qsizetype MaxCommandBytes = 64 * 1024;

QJsonObject Answer(bool Ok, const QString& Error = {})
{
    QJsonObject A{{QStringLiteral("ok"), Ok}};
    if (!Error.isEmpty())
        A.insert(QStringLiteral("error"), Error);
    return A;
}
}

TAdminChannel::TAdminChannel(TMessageService& Service, QObject* Parent) : QObject(Parent), FService(Service)
{
}

bool TAdminChannel::Listen(const QHostAddress& Address, quint16 Port, QString* Error)
{
    // Checked before the server is created, so a refused address leaves FServer null and Port() at
    // 0.
    if (!Address.isLoopback())
    {
        if (Error)
            *Error = QStringLiteral("the admin channel listens on a loopback address only");
        return false;
    }
    FServer = new QTcpServer(this);
    connect(FServer, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting clients, hence the loop.
        while (QTcpSocket* Socket = FServer->nextPendingConnection())
        {
            Socket->setParent(this);
            connect(Socket, &QTcpSocket::readyRead, this, [this, Socket] { Read(Socket); });
            connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
        }
    });
    if (!FServer->listen(Address, Port))
    {
        if (Error)
            *Error = FServer->errorString();
        return false;
    }
    return true;
}

quint16 TAdminChannel::Port() const
{
    // When Listen was given port 0, this is the port the system chose.
    return FServer ? FServer->serverPort() : 0;
}

void TAdminChannel::Read(QTcpSocket* Socket)
{
    QByteArray Buffer = Socket->property("buffer").toByteArray() + Socket->readAll();
    QList<QByteArray> Frames;
    // An oversized frame discards the whole read: complete commands taken ahead of it are not
    // executed either.
    if (FrameCodec::TakeFrames(Buffer, Frames, MaxCommandBytes) != FrameCodec::TTakeResult::Ok)
    {
        Socket->write(FrameCodec::EncodeFrame(Answer(false, QStringLiteral("command too large"))));
        Socket->disconnectFromHost();
        return;
    }
    Socket->setProperty("buffer", Buffer);
    for (const QByteArray& Frame : Frames)
    {
        QJsonObject Command;
        QString Error;
        // A frame that is not a JSON object costs only an error reply; the frames after it still
        // run.
        const QJsonObject Reply = FrameCodec::DecodeFrame(Frame, Command, &Error) ? Execute(Command) : Answer(false, Error);
        Socket->write(FrameCodec::EncodeFrame(Reply));
    }
}

QJsonObject TAdminChannel::Execute(const QJsonObject& Command)
{
    const QString Cmd = Command.value(QLatin1String("cmd")).toString();
    if (Cmd == QLatin1String("fault"))
    {
        qint64 ApiCode = 0;
        TFault Fault;
        QString Error;
        // "281:delay:500:2" gives ApiCode 281, Kind "delay", Arg 500 and Count 2; a left-out count
        // is 0, which TakeFault never counts down.
        if (!TMessageService::ParseFault(Command.value(QLatin1String("fault")).toString(), ApiCode, Fault, &Error))
            return Answer(false, Error);
        FService.SetFault(ApiCode, Fault);
        return Answer(true);
    }
    if (Cmd == QLatin1String("clearFaults"))
    {
        FService.ClearFaults();
        return Answer(true);
    }
    if (Cmd == QLatin1String("refuse"))
    {
        QString Error;
        // A missing "on" reads as false, so it means accept. Refusing closes only the listeners;
        // connections already open stay.
        const bool Ok = FService.SetRefuseConnections(Command.value(QLatin1String("on")).toBool(), &Error);
        return Answer(Ok, Error);
    }
    if (Cmd == QLatin1String("requests") || Cmd == QLatin1String("codes"))
    {
        QJsonObject A = Answer(true);
        A.insert(QStringLiteral("items"),
                 Cmd == QLatin1String("requests") ? FService.ReceivedRequests() : FService.IssuedCodes());
        return A;
    }
    if (Cmd == QLatin1String("clearRequests"))
    {
        FService.ClearReceivedRequests();
        return Answer(true);
    }
    if (Cmd == QLatin1String("engine"))
    {
        const QString Value = Command.value(QLatin1String("value")).toString();
        if (Value != QLatin1String("skegn") && Value != QLatin1String("cloud"))
            return Answer(false, QStringLiteral("engine is \"skegn\" or \"cloud\""));
        FService.SetEngineType(Value);
        return Answer(true);
    }
    if (Cmd == QLatin1String("evalFault"))
    {
        if (!FEvalFault)
            return Answer(false, QStringLiteral("no cloud evaluator (--eval)"));
        const QString Value = Command.value(QLatin1String("value")).toString();
        if (!FEvalFault(Value))
            return Answer(false, QStringLiteral("evalFault is \"none\", \"500\", \"garbage\" or \"delay:MS\""));
        return Answer(true);
    }
    if (Cmd == QLatin1String("advanceClock"))
    {
        // A missing or non-numeric "ms" becomes -1 and is refused below; the upper bound keeps the
        // cast to qint64 in range.
        const double Ms = Command.value(QLatin1String("ms")).toDouble(-1);
        if (!FClockAdvance || Ms < 0 || Ms > 1e12)
            return Answer(false, QStringLiteral("advanceClock needs \"ms\" (0 or more)"));
        FClockAdvance(static_cast<qint64>(Ms));
        return Answer(true);
    }
    // With no session for the uid the reply is "ok" false without an "error".
    if (Cmd == QLatin1String("expire"))
        return Answer(FService.ExpireSession(static_cast<qint64>(Command.value(QLatin1String("uid")).toDouble())));
    if (Cmd == QLatin1String("connections"))
    {
        QJsonObject A = Answer(true);
        A.insert(QStringLiteral("items"), FService.Connections());
        return A;
    }
    if (Cmd == QLatin1String("cut"))
    {
        // Unlike "expire", this leaves the session in place, so the client can reconnect and
        // present its key.
        const bool Cut = FService.CutConnections(static_cast<qint64>(Command.value(QLatin1String("uid")).toDouble()));
        return Answer(Cut, Cut ? QString() : QStringLiteral("no connection is bound to that user"));
    }
    // Built-in names are tested first, so an added command cannot replace one. Its reply goes out
    // unchanged and must carry "ok" itself.
    if (const auto It = FCommands.constFind(Cmd); It != FCommands.cend())
        return It.value()(Command);
    return Answer(false, QStringLiteral("unknown command \"%1\"").arg(Cmd));
}
