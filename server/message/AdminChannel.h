#pragma once
// The control channel of vocendo-server for tests, on loopback only. It speaks the same
// framing as the message service; each request is a JSON object with "cmd":
//   {"cmd":"fault","fault":"CODE:KIND[:ARG[:COUNT]]"}   inject a fault
//   {"cmd":"clearFaults"}
//   {"cmd":"refuse","on":true|false}                    refuse / accept connections
//   {"cmd":"requests"}  {"cmd":"clearRequests"}         what the service received
//   {"cmd":"codes"}                                      phone and reset codes issued
//   {"cmd":"engine","value":"skegn"|"cloud"}            the run's engine type
//   {"cmd":"expire","uid":N}                            end a user's session (its connections close)
//   {"cmd":"connections"}                                the open connections {"conn","peer","uid"}
//   {"cmd":"cut","uid":N}                               reset the user's connections
//   {"cmd":"evalFault","value":"none"|"500"|"garbage"|"delay:MS"}  the cloud evaluator's answers
//   {"cmd":"advanceClock","ms":N}                        the server's clock moved on N ms
// and the commands the server's modules add (AddCommand), such as the exam module's
//   {"cmd":"examAnswers"[,"uid":N]}  {"cmd":"listenAnswers"[,"uid":N]}
// Every answer carries "ok" (and "error" or "items").

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>

#include <QHash>

#include <functional>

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

    // The cloud evaluator's fault switch (false for an unknown value); unset: no evaluator.
    void SetEvalFault(std::function<bool(const QString&)> SetFault) { FEvalFault = std::move(SetFault); }
    void SetClockAdvance(std::function<void(qint64)> Advance) { FClockAdvance = std::move(Advance); }
    // A module's command; it answers with "ok" and what it lists.
    void AddCommand(const QString& Name, std::function<QJsonObject(const QJsonObject&)> Command)
    {
        FCommands.insert(Name, std::move(Command));
    }

private:
    void Read(QTcpSocket* Socket);

    TMessageService& FService;
    QTcpServer* FServer = nullptr;
    std::function<bool(const QString&)> FEvalFault;
    std::function<void(qint64)> FClockAdvance;
    QHash<QString, std::function<QJsonObject(const QJsonObject&)>> FCommands;
};
