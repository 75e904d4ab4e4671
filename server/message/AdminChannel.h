#pragma once
// The control channel of vocendo-server for tests, on loopback only. It speaks the same
// framing as the message service; each request is a JSON object with "cmd":
//   {"cmd":"fault","fault":"CODE:KIND[:ARG[:COUNT]]"}   inject a fault
//   {"cmd":"clearFaults"}
//   {"cmd":"refuse","on":true|false}                    refuse / accept connections
//   {"cmd":"requests"}  {"cmd":"clearRequests"}         what the service received
//   {"cmd":"codes"}                                      phone and reset codes issued
//   {"cmd":"engine","value":"skegn"|"cloud"}            the run's engine type
//   {"cmd":"expire","uid":N}                            end a user's session
// Every answer carries "ok" (and "error" or "items").

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>

class QTcpServer;
class QTcpSocket;
class TMessageService;

class TAdminChannel : public QObject
{
public:
    explicit TAdminChannel(TMessageService& Service, QObject* Parent = nullptr);

    // Only a loopback address is accepted: the channel has no authentication.
    bool Listen(const QHostAddress& Address, quint16 Port, QString* Error);
    quint16 Port() const;

    QJsonObject Execute(const QJsonObject& Command);

private:
    void Read(QTcpSocket* Socket);

    TMessageService& FService;
    QTcpServer* FServer = nullptr;
};
