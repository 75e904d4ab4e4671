#pragma once
// A real vocendo-server for one test, started from the build's program folder on port 0
// with its own data folder, and a client that speaks the server's framing.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <optional>

class TServerProcess
{
public:
    TServerProcess();
    ~TServerProcess();

    // The cost of the password hashes tests' servers make: every login works one out, and
    // at the shipped cost a test that logs in a few hundred times spends a minute on them.
    static constexpr int TestPasswordHashIterations = 1000;

    // Starts the server with "--listen 127.0.0.1:0 --listen2 127.0.0.1:0 --admin 127.0.0.1:0 --http 127.0.0.1:0
    // --data <DataDir> --settings <file>" plus Extra, and waits (bounded) for its "ready"
    // line. The settings file is the build's with the password hash cost set below.
    // DataDir empty: a folder inside this object's temporary folder.
    bool Start(const QStringList& Extra = {}, const QString& DataDir = {});
    // The password hash cost of the next Start (TestPasswordHashIterations unless set);
    // 0: the build's settings as they are, for a benchmark that measures logins.
    void SetPasswordHashIterations(int Iterations) { FHashIterations = Iterations; }
    // Ends the server and waits for it (bounded).
    void Stop();
    // Kills the server at once (SIGKILL: no clean-up of its own) and waits for it.
    void Kill();

    QString Error() const { return FError; }
    QString Output() const { return FOutput; }  // standard output so far
    QString DataDir() const { return FDataDir; }
    QString TempFolder() const { return FTemp.path(); }
    quint16 Port() const { return FPort; }
    quint16 Port2() const { return FPort2; }
    quint16 AdminPort() const { return FAdminPort; }
    quint16 HttpPort() const { return FHttpPort; }
    quint16 EvalPort() const { return FEvalPort; } // 0 unless started with --eval

    // One admin command ({"cmd": ...}); an empty object when it did not answer.
    QJsonObject Admin(const QJsonObject& Command);
    // The code the server last issued for Login ("phone" or "reset").
    QString LastCode(const QString& Kind, const QString& Login);

    static QString ProgramPath();

private:
    QTemporaryDir FTemp;
    QProcess FProcess;
    QString FDataDir, FError, FOutput;
    int FHashIterations = TestPasswordHashIterations;
    quint16 FPort = 0, FPort2 = 0, FAdminPort = 0, FHttpPort = 0, FEvalPort = 0;
};

// Session keys: the key of a login reply (or of a password change) is kept for its user,
// process-wide, and the first request that names that user on any other connection
// presents it ("sessionKey"), as the client does when it moves to the second port and
// when it reconnects. A connection told not to present keys is a stranger's.
class TWireClient
{
public:
    // Binds the local end to From when it is given (for a second peer address).
    bool Connect(quint16 Port, const QString& From = {});
    void Close();
    bool IsConnected() const { return FSocket.state() == QAbstractSocket::ConnectedState; }

    bool SendRaw(const QByteArray& Bytes);
    bool Send(const QJsonObject& Request);
    // The next frame (without "$_") parsed as JSON, within TimeoutMs.
    std::optional<QJsonObject> Next(int TimeoutMs = 5000);
    std::optional<QByteArray> NextRaw(int TimeoutMs = 5000);
    // Send and wait for the next frame; an empty object when none came.
    QJsonObject Request(const QJsonObject& Request, int TimeoutMs = 5000);
    // True when the server closed the connection within TimeoutMs.
    bool WaitClosed(int TimeoutMs = 5000);

    // Every chunk as it was read, for the split and double-frame faults.
    const QList<QByteArray>& Chunks() const { return FChunks; }
    void ClearChunks() { FChunks.clear(); }

    // Logs in; the login reply (an empty object when none came).
    QJsonObject Login(const QString& User, const QString& Password, int UserType);

    void SetPresentKeys(bool Present) { FPresentKeys = Present; }
    // The key last handed out for Uid (empty: none).
    static QString SessionKey(qint64 Uid);

private:
    bool ReadMore(int TimeoutMs);
    void KeepSessionKey(const QJsonObject& Reply);
    bool FPresentKeys = true;
    QList<qint64> FPresented;  // users whose key this connection presented or was given
    qint64 FLastUid = 0;       // the user the last request named

    QTcpSocket FSocket;
    QByteArray FBuffer;
    QList<QByteArray> FChunks;
};
