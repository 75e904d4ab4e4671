#pragma once
// The stand-in server's HTTP file storage: download addresses with ranged GET and HEAD,
// and form-POST uploads answered 204. It stores only under keys it handed out itself
// (a signed upload ticket bound to the key, the user and an expiry), each key with a
// known folder word and the user's id, and every key maps to a file inside the data
// folder's "files" folder.
//
// Every connection is bounded: how many in all and per address, the time its header may
// take, the time its body may stay silent, the time a download may wait for a client that
// does not read. An upload's ticket is checked from the form fields that come before the
// file, before the file is taken in; tickets end at their expiry, when their user's
// session ends or its key changes (EndTickets: logout, a login elsewhere, a password change
// or reset, expiry) and with the process (their signing key lives only in memory).
//
// Threads: the object serves on the thread it lives on. The configuration calls
// (IssueUpload, EndTickets, DownloadUrl, ForbidHead, the faults, Received) may come from
// any thread.

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QMap>
#include <QElapsedTimer>
#include <QHash>

class QTcpServer;
class QTimer;

// The bounds of the file storage's connections; the defaults are the program's.
struct THttpLimits
{
    int MaxConnections = 512;
    int MaxConnectionsPerAddress = 128;  // a school's pupils share one address
    qint64 HeaderMs = 10 * 1000;         // from the connection to the end of the header
    qint64 BodyIdleMs = 30 * 1000;       // a body that stops coming
    qint64 StuckReaderMs = 60 * 1000;    // a download whose client stops reading
    int MaxTicketsPerUser = 64;          // live upload tickets kept per user
};
class QTcpSocket;

class THttpFileStore : public QObject
{
    Q_OBJECT
public:
    // SigningKey signs the upload tickets; it never leaves the process.
    THttpFileStore(const QString& DataDir, const QByteArray& SigningKey, QObject* Parent = nullptr);
    ~THttpFileStore() override;

    // Before Listen.
    void SetLimits(const THttpLimits& Limits) { FLimits = Limits; }
    bool Listen(const QHostAddress& Address, quint16 Port, QString* Error);
    quint16 Port() const;
    // "http://host:port", the host as clients reach it.
    QString BaseUrl() const;

    // What reply 12 carries for an upload of Key by user Uid:
    // {"uploadurl": ..., "fields": {"expires", "key", "signature", "uid"}}.
    // Empty when the key is not one this user may write (Error says why).
    QJsonObject IssueUpload(qint64 Uid, const QString& Key, QString* Error = nullptr,
                            qint64 LifetimeSeconds = 3600);
    // Every ticket issued to Uid so far stops working.
    void EndTickets(qint64 Uid);
    // Reply 14's "url" for a stored key; empty when the key is invalid or not stored.
    QString DownloadUrl(const QString& Key) const;
    // HEAD for this key is answered 403 (GET still serves it).
    void ForbidHead(const QString& Key);
    // The file a valid key maps to (stored or not); empty for an invalid key.
    QString FilePath(const QString& Key) const;

    // A key is a relative path of plain names: no "..", ".", empty names, absolute
    // paths, backslashes, NUL or other control characters.
    static bool IsValidKey(const QString& Key);
    // A key of Uid: a known folder word ("avatar/", "review/", "material/",
    // "examAnswer/", "goodVoice/", "raceVoice/"), then Uid, then a non-digit.
    static bool IsKeyOfUser(const QString& Key, qint64 Uid);

    // Faults, for tests of the clients.
    void SetIgnoreRange(bool Value);          // answer every GET 200 with the whole file
    void SetUploadStatus(int Status);         // status of an accepted upload (204)
    void SetStallAfter(qint64 Bytes);         // stop sending a body after so many bytes; -1 off
    void SetHeadWithoutLength(bool Value);    // answer HEAD without Content-Length
    void AddRedirect(const QString& Key, const QString& Location); // GET/HEAD of Key -> 302

    // What was received, in order.
    struct TRecord
    {
        QByteArray Method;
        QByteArray Target;
        QByteArray Range;                               // the Range header, if any
        QList<QPair<QByteArray, QByteArray>> Fields;    // upload text fields, raw, in order
        QList<QByteArray> PartNames;                    // every upload part's name, in order
        int Status = 0;
    };
    // The latest requests (at most 10000).
    QList<TRecord> Received() const;

signals:
    void Uploaded(const QString& Key, qint64 Uid);

private:
    struct TConnection;
    void OnNewConnection();
    void OnReadyRead(TConnection* C);
    void Handle(TConnection* C);
    void HandleFile(TConnection* C, bool Head);
    void HandleUpload(TConnection* C);
    void Reply(TConnection* C, int Status, const QByteArray& Body = {},
               const QList<QPair<QByteArray, QByteArray>>& Headers = {});
    void Pump(TConnection* C);
    void Record(TConnection* C, int Status);
    void Sweep();
    bool CheckUploadEarly(TConnection* C);
    int TicketStatus(const QMap<QByteArray, QByteArray>& Fields, QString* Key, qint64* Uid);
    QByteArray Sign(const QString& Key, qint64 Uid, qint64 Expires) const;
    QByteArray SignDownload(const QString& Key, qint64 Expires) const;
    // Keys whose download address carries a signature that expires.
    static bool IsPrivateKey(const QString& Key);
    static constexpr qint64 DownloadLifetimeSeconds = 2 * 3600;

    QString FFilesDir;
    QByteArray FSigningKey;
    QTcpServer* FServer = nullptr;
    QString FHost;

    mutable QMutex FLock;
    QSet<QString> FForbidHead;
    QMap<QString, QString> FRedirects;
    bool FIgnoreRange = false;
    int FUploadStatus = 204;
    qint64 FStallAfter = -1;
    bool FHeadWithoutLength = false;
    QList<TRecord> FReceived;
    THttpLimits FLimits;
    QElapsedTimer FClock;
    QTimer* FSweep = nullptr;
    QList<TConnection*> FConnections;
    QHash<QString, int> FPerAddress;
    // The live tickets per user: signature and expiry, oldest first.
    QHash<qint64, QList<QPair<QByteArray, qint64>>> FTickets;
};
