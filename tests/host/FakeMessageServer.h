#pragma once
// A small message server for the link's tests: records every request, and answers
// by a rule the test sets (a reply, nothing, a reply in pieces, or a close).

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

class TFakeMessageServer : public QObject
{
    Q_OBJECT
public:
    // What to write back for one request (its text without the frame end): the bytes
    // to write, split into the given pieces; empty pieces mean no reply.
    struct TAnswer
    {
        QList<QByteArray> Pieces;
        bool Close = false;
    };
    using TRule = std::function<TAnswer(const QByteArray& Request)>;

    TFakeMessageServer();
    ~TFakeMessageServer() override;
    quint16 Port() const { return FServer.serverPort(); }
    void SetRule(TRule Rule) { FRule = std::move(Rule); }
    // Replies {"apiCode":code+1,"errorCode":0,...} to every request.
    static TAnswer Echo(const QByteArray& Request);

    QList<QByteArray> Requests() const { return FRequests; }
    int Connections() const { return FConnections; }
    void CloseAll();
    void Stop() { CloseAll(); FServer.close(); }

private:
    void OnConnection();
    QTcpServer FServer;
    TRule FRule;
    QList<QByteArray> FRequests;
    QList<QTcpSocket*> FSockets;
    int FConnections = 0;
};
