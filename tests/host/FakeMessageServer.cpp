/*
 * Collects the bytes of each connection, cuts them into requests at the "$_" frame end, records
 * every request and writes back what the current rule returns. Everything runs in socket signals,
 * so the thread that owns the server needs a running event loop.
 */
#include "FakeMessageServer.h"

#include <QJsonDocument>
#include <QJsonObject>

TFakeMessageServer::TFakeMessageServer()
    : FRule(&TFakeMessageServer::Echo)
{
    // Port 0 lets the system pick a free port, which Port() then reports.
    FServer.listen(QHostAddress::LocalHost, 0);
    connect(&FServer, &QTcpServer::newConnection, this, &TFakeMessageServer::OnConnection);
}

TFakeMessageServer::TAnswer TFakeMessageServer::Echo(const QByteArray& Request)
{
    QJsonObject in = QJsonDocument::fromJson(Request).object();
    QJsonObject out;
    out.insert(QStringLiteral("apiCode"), in.value(QStringLiteral("apiCode")).toInt() + 1);
    out.insert(QStringLiteral("errorCode"), 0);
    out.insert(QStringLiteral("echo"), QString::fromUtf8(Request));
    // "$" is written as a JSON escape, so an echoed request cannot contain the frame end; a parser
    // turns it back.
    return {{QJsonDocument(out).toJson(QJsonDocument::Compact).replace("$", "\\u0024") + "$_"}, false};
}

void TFakeMessageServer::OnConnection()
{
    while (QTcpSocket* s = FServer.nextPendingConnection()) {
        ++FConnections;
        FSockets << s;
        // Shared with the handler, so a half-received request waits here for the next readyRead.
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            *buffer += s->readAll();
            int end;
            while ((end = buffer->indexOf("$_")) >= 0) {
                const QByteArray request = buffer->left(end);
                buffer->remove(0, end + 2);
                FRequests << request;
                const TAnswer a = FRule(request);
                for (const QByteArray& piece : a.Pieces) {
                    s->write(piece);
                    s->flush();
                    s->waitForBytesWritten(100);
                }
                if (a.Close) {
                    s->disconnectFromHost();
                    return;
                }
            }
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            FSockets.removeAll(s);
            s->deleteLater();
        });
    }
}

void TFakeMessageServer::CloseAll()
{
    const QList<QTcpSocket*> sockets = FSockets;
    FSockets.clear();
    for (QTcpSocket* s : sockets) {
        // Disconnected before abort(), whose signal would otherwise run the cleanup handler too.
        QObject::disconnect(s, nullptr, this, nullptr);
        s->abort();
        s->deleteLater();
    }
}

TFakeMessageServer::~TFakeMessageServer()
{
    CloseAll();
}
