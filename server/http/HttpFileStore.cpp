/*
 * A small HTTP/1.x server that stores uploaded files in a folder and sends them back. A connection
 * carries one request: OnReadyRead gathers header and body, Handle routes by path, and HandleFile
 * or HandleUpload answers. IssueUpload signs a ticket that an upload must return in its form
 * fields, while DownloadUrl signs the addresses of private keys. Listen must succeed before either
 * hands out an address. The ticket lists, the switches and the request records are shared under
 * FLock; connections are handled without it, from socket and timer signals.
 */
#include "HttpFileStore.h"

#include "Clock.h"
#include "FormDataReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace {

constexpr qsizetype MaxHeaderBytes = 16 * 1024;
// An upload is held in memory until it is complete, so this also bounds what one connection's body
// can take.
constexpr qint64 MaxUploadBytes = 64 * 1024 * 1024;
constexpr qint64 ChunkBytes = 256 * 1024;
// Pump stops filling a socket at this mark and goes on when bytesWritten reports progress.
constexpr qint64 HighWater = 1024 * 1024;
// The form fields an upload sends before its file: a ticket is a few hundred bytes.
constexpr qsizetype MaxFieldsBytes = 64 * 1024;
// Beyond this many, Record drops the oldest.
constexpr int MaxRecords = 10000;
constexpr int SweepMs = 1000;

QString AddressKey(const QHostAddress& Address)
{
    // An IPv4 client that reaches an IPv6 listener shows up in the mapped form. Turning it back
    // into plain IPv4 gives both forms one key, so they share one count per address.
    bool V4 = false;
    const quint32 Ip4 = Address.toIPv4Address(&V4);
    return V4 ? QHostAddress(Ip4).toString() : Address.toString();
}

// The folders a user may upload to. Each ends in a slash because IsKeyOfUser puts the uid right
// behind it.
const char* const KeyFolders[] = {"avatar/", "review/", "material/", "examAnswer/", "goodVoice/", "raceVoice/"};

// Compares in time that does not depend on where two signatures differ.
bool SameSignature(const QByteArray& Given, const QByteArray& Wanted)
{
    // The early return tells nothing useful: a signature is the hex text of a SHA-256 value and
    // always 64 characters long.
    if (Given.size() != Wanted.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < Wanted.size(); ++i)
        diff |= uchar(Given[i] ^ Wanted[i]);
    return diff == 0;
}

QByteArray ReasonOf(int Status)
{
    // A code not listed, such as the 500 of a failed store, gets the word "Status"; HTTP clients
    // go by the number.
    switch (Status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    default: return "Status";
    }
}

// A single "bytes=" range against a file of Size bytes. False when the header asks
// for something this server does not serve partially (several ranges, bad syntax):
// then the whole file is sent. *Unsatisfiable when the range lies beyond the file.
bool ParseRange(const QByteArray& Header, qint64 Size, qint64* First, qint64* Last, bool* Unsatisfiable)
{
    *Unsatisfiable = false;
    // For a file of 1000 bytes, "bytes=200-299" gives 200 to 299, "bytes=900-" gives 900 to 999,
    // "bytes=-100" also gives 900 to 999, and "bytes=500-5000" is cut to 500 to 999. "bytes=1000-"
    // is unsatisfiable.
    QByteArray h = Header.trimmed();
    if (!h.toLower().startsWith("bytes=") || h.contains(','))
        return false;
    h = h.mid(6).trimmed();
    const int dash = h.indexOf('-');
    if (dash < 0)
        return false;
    const QByteArray a = h.left(dash).trimmed();
    const QByteArray b = h.mid(dash + 1).trimmed();
    bool ok = true;
    if (a.isEmpty()) {
        const qint64 suffix = b.toLongLong(&ok);
        // "bytes=-0" is well formed but asks for nothing, so it is unsatisfiable and returns true;
        // "bytes=-x" is bad syntax and returns false, which sends the whole file.
        if (!ok || suffix <= 0) {
            *Unsatisfiable = ok;
            return ok;
        }
        *First = std::max<qint64>(0, Size - suffix);
        *Last = Size - 1;
    } else {
        *First = a.toLongLong(&ok);
        if (!ok || *First < 0)
            return false;
        if (*First >= Size) {
            *Unsatisfiable = true;
            return true;
        }
        *Last = b.isEmpty() ? Size - 1 : b.toLongLong(&ok);
        // A reversed range such as "bytes=5-2" counts as bad syntax. First and Last have been
        // written by then, so a caller must not use them after false.
        if (!ok || *Last < *First)
            return false;
        *Last = std::min(*Last, Size - 1);
    }
    // Catches a suffix range on an empty file, where First and Size are both 0.
    if (*First >= Size)
        *Unsatisfiable = true;
    return true;
}

} // namespace

// The state of one socket and its single request. OnNewConnection creates it and the socket's
// destroyed signal deletes it, so no other code may delete it or keep it longer.
struct THttpFileStore::TConnection
{
    QTcpSocket* Socket = nullptr;
    QString PeerKey;
    qint64 OpenedMs = 0;
    // The three times are readings of FClock in milliseconds, which Sweep compares with the
    // limits.
    qint64 LastReadMs = 0;
    qint64 LastWrittenMs = 0;
    // Set once the early check has passed, so later reads of the same upload do not search the
    // buffer again.
    bool TicketChecked = false;
    // Holds the header at first; once that is parsed it is cut off, and only body bytes remain.
    QByteArray Buffer;
    bool HaveHeader = false;
    QByteArray Method;
    QByteArray Target;
    QMap<QByteArray, QByteArray> Headers; // lower-case names
    qint64 BodyLength = 0;
    // Set when an answer has been started. Input after that is thrown away, and Sweep then watches
    // only for a reader that has stopped taking data.
    bool Done = false;
    // A file body being sent.
    std::unique_ptr<QFile> File;
    qint64 Remaining = 0;
    qint64 Sent = 0;
    // Bytes of the body after which Pump goes silent; -1 for no stall.
    qint64 StallAfter = -1;
    TRecord Rec;
};

THttpFileStore::THttpFileStore(const QString& DataDir, const QByteArray& SigningKey, QObject* Parent)
    : QObject(Parent)
    , FFilesDir(QDir(DataDir).absoluteFilePath(QStringLiteral("files")))
    , FSigningKey(SigningKey)
{
    // The folder path is absolute because FilePath tests that each cleaned path begins with it.
    QDir().mkpath(FFilesDir);
    FClock.start();
    FServer = new QTcpServer(this);
    connect(FServer, &QTcpServer::newConnection, this, &THttpFileStore::OnNewConnection);
}

THttpFileStore::~THttpFileStore() = default;

bool THttpFileStore::Listen(const QHostAddress& Address, quint16 Port, QString* Error)
{
    // The timer is made once, so Listen can be called again after a failure, for instance with
    // another port.
    if (!FSweep) {
        FSweep = new QTimer(this);
        FSweep->setInterval(SweepMs);
        connect(FSweep, &QTimer::timeout, this, &THttpFileStore::Sweep);
        FSweep->start();
    }
    if (!FServer->listen(Address, Port)) {
        if (Error)
            *Error = FServer->errorString();
        return false;
    }
    // A wildcard address is for listening and cannot stand in a URL, so the loopback address of
    // the same family takes its place. An IPv6 host needs brackets to keep its colons apart from
    // the port.
    QHostAddress host = Address;
    if (host == QHostAddress::Any || host == QHostAddress::AnyIPv4)
        host = QHostAddress::LocalHost;
    else if (host == QHostAddress::AnyIPv6)
        host = QHostAddress::LocalHostIPv6;
    FHost = host.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + host.toString() + QLatin1Char(']')
                                                              : host.toString();
    return true;
}

quint16 THttpFileStore::Port() const
{
    // Asks the server and not the caller's argument, so after listening on port 0 this is the port
    // the system chose.
    return FServer->serverPort();
}

QString THttpFileStore::BaseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(FHost).arg(Port());
}

bool THttpFileStore::IsValidKey(const QString& Key)
{
    // Keys are relative paths with forward slashes. Refusing backslash and colon also keeps out
    // Windows separators and drive letters.
    if (Key.isEmpty() || Key.size() > 512 || Key.startsWith(QLatin1Char('/')))
        return false;
    for (QChar c : Key)
        if (c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    // An empty name covers both "a//b" and a trailing slash; "." and ".." are refused so that a
    // key cannot climb out of its folder.
    for (const QString& name : Key.split(QLatin1Char('/')))
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
    return true;
}

bool THttpFileStore::IsKeyOfUser(const QString& Key, qint64 Uid)
{
    if (!IsValidKey(Key) || Uid <= 0)
        return false;
    const QString uid = QString::number(Uid);
    for (const char* folder : KeyFolders) {
        const QString prefix = QLatin1String(folder) + uid;
        // The character after the uid must exist and not be a digit, or user 12 could write the
        // files of user 123. For uid 12, "avatar/12_a.png" passes, while "avatar/123.png" and the
        // bare "avatar/12" do not.
        if (Key.startsWith(prefix) && Key.size() > prefix.size() && !Key.at(prefix.size()).isDigit())
            return true;
    }
    return false;
}

QString THttpFileStore::FilePath(const QString& Key) const
{
    // An empty result means a refused key. Whether the file exists is left to the caller.
    if (!IsValidKey(Key))
        return {};
    const QString path = QDir::cleanPath(FFilesDir + QLatin1Char('/') + Key);
    // Belt and braces: whatever passed the key rules must still lie inside the folder.
    if (!path.startsWith(FFilesDir + QLatin1Char('/')))
        return {};
    return path;
}

bool THttpFileStore::IsPrivateKey(const QString& Key)
{
    // Learners' recordings, answer packages, teachers' reviews and materials, and the
    // course packages: the message service decides who is handed their address, so the
    // address itself must not be guessable from the key. Pictures, spoken words, avatars
    // and paper packages (encrypted) are for any user.
    static const char* const Private[] = {"goodVoice/", "examAnswer/", "review/", "material/", "package/"};
    for (const char* prefix : Private)
        if (Key.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

QByteArray THttpFileStore::SignDownload(const QString& Key, qint64 Expires) const
{
    // Another domain than the upload tickets': a download address is never an upload ticket.
    return Sign(QStringLiteral("download:") + Key, 0, Expires);
}

QString THttpFileStore::DownloadUrl(const QString& Key) const
{
    // An empty address tells the caller that the key is refused or nothing is stored under it. A
    // signed address stays good until it expires; EndTickets has no effect on it.
    const QString path = FilePath(Key);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    // Slashes stay unencoded so that the path keeps its shape; HandleFile decodes the rest.
    QString url = BaseUrl() + QStringLiteral("/files/") + QString::fromLatin1(QUrl::toPercentEncoding(Key, "/"));
    if (IsPrivateKey(Key)) {
        const qint64 expires = TClock::SecsSinceEpoch() + DownloadLifetimeSeconds;
        url += QStringLiteral("?expires=%1&signature=%2").arg(expires).arg(QString::fromLatin1(SignDownload(Key, expires)));
    }
    return url;
}

QByteArray THttpFileStore::Sign(const QString& Key, qint64 Uid, qint64 Expires) const
{
    // The line breaks keep the three values apart, so key, uid and time cannot be shifted into one
    // another; a valid key contains no control characters. HandleFile and TicketStatus compute
    // this again to compare, so a change of format ends all addresses and tickets in use.
    const QByteArray text = Key.toUtf8() + '\n' + QByteArray::number(Uid) + '\n' + QByteArray::number(Expires);
    return QMessageAuthenticationCode::hash(text, FSigningKey, QCryptographicHash::Sha256).toHex();
}

// The numbers go out as texts because the client copies them unchanged into form fields. On a
// refused key the result is an empty object.
QJsonObject THttpFileStore::IssueUpload(qint64 Uid, const QString& Key, QString* Error, qint64 LifetimeSeconds)
{
    if (!IsKeyOfUser(Key, Uid)) {
        if (Error)
            *Error = QStringLiteral("key not allowed for this user: ") + Key;
        return {};
    }
    const qint64 expires = TClock::SecsSinceEpoch() + LifetimeSeconds;
    QJsonObject fields;
    fields.insert(QStringLiteral("key"), Key);
    fields.insert(QStringLiteral("uid"), QString::number(Uid));
    fields.insert(QStringLiteral("expires"), QString::number(expires));
    fields.insert(QStringLiteral("signature"), QString::fromLatin1(Sign(Key, Uid, expires)));
    {
        QMutexLocker lock(&FLock);
        QList<QPair<QByteArray, qint64>>& tickets = FTickets[Uid];
        const qint64 now = TClock::SecsSinceEpoch();
        // Expired tickets are cleared out whenever a new one is issued. The test is the one
        // TicketStatus uses, so a ticket still counts in the second it expires.
        tickets.erase(std::remove_if(tickets.begin(), tickets.end(), [now](const auto& t) { return t.second < now; }),
                      tickets.end());
        tickets.append({Sign(Key, Uid, expires), expires});
        // Over the limit the oldest tickets go first, and an upload still using one of them is
        // then refused although its signature matches.
        while (tickets.size() > FLimits.MaxTicketsPerUser)
            tickets.removeFirst();
    }
    QJsonObject reply;
    reply.insert(QStringLiteral("uploadurl"), BaseUrl() + QStringLiteral("/upload"));
    reply.insert(QStringLiteral("fields"), fields);
    return reply;
}

void THttpFileStore::EndTickets(qint64 Uid)
{
    QMutexLocker lock(&FLock);
    // TicketStatus wants a ticket that is both signed and listed, so emptying the list ends the
    // user's tickets before their time. An upload already under way is refused too, as
    // HandleUpload checks again at the end.
    FTickets.remove(Uid);
}

void THttpFileStore::ForbidHead(const QString& Key)
{
    QMutexLocker lock(&FLock);
    // Affects HEAD alone; a GET of the same key is still served.
    FForbidHead.insert(Key);
}

void THttpFileStore::SetIgnoreRange(bool Value)
{
    QMutexLocker lock(&FLock);
    // When on, a request with a Range header gets status 200 and the whole file.
    FIgnoreRange = Value;
}

void THttpFileStore::SetUploadStatus(int Status)
{
    QMutexLocker lock(&FLock);
    // Changes what the client is told after a file has been stored; the file is kept and Uploaded
    // is emitted whatever the status.
    FUploadStatus = Status;
}

void THttpFileStore::SetStallAfter(qint64 Bytes)
{
    QMutexLocker lock(&FLock);
    // Copied into a connection when its file request is handled, so downloads already running keep
    // their old value. A negative number turns the stall off; 0 sends the header and no body.
    FStallAfter = Bytes;
}

void THttpFileStore::SetHeadWithoutLength(bool Value)
{
    QMutexLocker lock(&FLock);
    FHeadWithoutLength = Value;
}

void THttpFileStore::AddRedirect(const QString& Key, const QString& Location)
{
    QMutexLocker lock(&FLock);
    // A redirect is answered before the key is checked or the file looked for, so the key need not
    // exist.
    FRedirects.insert(Key, Location);
}

QList<THttpFileStore::TRecord> THttpFileStore::Received() const
{
    QMutexLocker lock(&FLock);
    return FReceived;
}

void THttpFileStore::Record(TConnection* C, int Status)
{
    // Rec is copied here as it stands, so whatever should show up in Received must be filled in
    // before the answer.
    C->Rec.Status = Status;
    QMutexLocker lock(&FLock);
    FReceived.append(C->Rec);
    while (FReceived.size() > MaxRecords)
        FReceived.removeFirst();
}

void THttpFileStore::OnNewConnection()
{
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        const QString key = AddressKey(socket->peerAddress());
        // Both limits are tested before any state exists for the socket, so a refused one needs no
        // bookkeeping undone. value() does not create an entry for a new address.
        if (FConnections.size() >= FLimits.MaxConnections || FPerAddress.value(key) >= FLimits.MaxConnectionsPerAddress) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* c = new TConnection;
        c->Socket = socket;
        c->PeerKey = key;
        // All three start at the present, or the first Sweep would take the connection for an idle
        // one.
        c->OpenedMs = c->LastReadMs = c->LastWrittenMs = FClock.elapsed();
        FConnections.append(c);
        ++FPerAddress[key];
        connect(socket, &QTcpSocket::readyRead, this, [this, c] {
            c->LastReadMs = FClock.elapsed();
            OnReadyRead(c);
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, c] {
            c->LastWrittenMs = FClock.elapsed();
            Pump(c);
        });
        // The connection's state lives exactly as long as its socket.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The disconnected signal only schedules the deletion, so C is still valid in a method
        // after Reply or abort has closed the socket. By the time of destroyed the socket is going
        // away, so this uses c and the counters, not c->Socket.
        connect(socket, &QObject::destroyed, this, [this, c] {
            FConnections.removeOne(c);
            // The entry is removed at zero so that the map does not grow with every address ever
            // seen.
            if (--FPerAddress[c->PeerKey] <= 0)
                FPerAddress.remove(c->PeerKey);
            delete c;
        });
    }
}

void THttpFileStore::Sweep()
{
    const qint64 now = FClock.elapsed();
    // Walks a copy, so the loop does not depend on FConnections staying unchanged while
    // connections are closed.
    const QList<TConnection*> all = FConnections;
    for (TConnection* c : all) {
        if (c->Socket->state() != QAbstractSocket::ConnectedState)
            continue;
        // Measured from opening and not from the last read, so sending the header a byte at a time
        // does not win more time.
        if (!c->Done && !c->HaveHeader && now - c->OpenedMs > FLimits.HeaderMs) {
            Reply(c, 408);
        } else if (!c->Done && c->HaveHeader && now - c->LastReadMs > FLimits.BodyIdleMs) {
            // A body may take long as long as bytes keep arriving; each read starts this limit
            // anew.
            Reply(c, 408);
        } else if (c->Done && c->Socket->bytesToWrite() > 0 && now - c->LastWrittenMs > FLimits.StuckReaderMs) {
            // Reached only with bytes still queued, so a download stalled on purpose, whose queue
            // has drained, is left open. The file is released first so that Pump has nothing more
            // to send.
            c->File.reset();
            c->Socket->abort();
        }
    }
}

// Runs for every piece that arrives, so each step must cope with a partial request and simply
// return to wait for more.
void THttpFileStore::OnReadyRead(TConnection* C)
{
    if (C->Done) {
        C->Socket->readAll(); // one request per connection; the rest is ignored
        return;
    }
    C->Buffer += C->Socket->readAll();
    if (!C->HaveHeader) {
        const qsizetype end = C->Buffer.indexOf("\r\n\r\n");
        // The cap holds however the header arrives, in one read or in many.
        if ((end < 0 && C->Buffer.size() > MaxHeaderBytes) || end > MaxHeaderBytes) {
            Reply(C, 431);
            return;
        }
        if (end < 0)
            return;
        const QList<QByteArray> lines = C->Buffer.left(end).split('\n');
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        // The request line must be method, target and version, with single spaces between them.
        if (request.size() != 3 || !request[2].startsWith("HTTP/1.")) {
            Reply(C, 400);
            return;
        }
        C->Method = request[0];
        C->Target = request[1];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            // Lines without a name before the colon are skipped. When a header is repeated, the
            // last one counts.
            if (colon > 0)
                C->Headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // Cuts the header and its blank line, so the buffer's size can be compared with BodyLength
        // directly.
        C->Buffer.remove(0, end + 4);
        C->HaveHeader = true;
        C->Rec.Method = C->Method;
        C->Rec.Target = C->Target;
        C->Rec.Range = C->Headers.value("range");
        // The body is measured by Content-Length alone, so a chunked one could not be delimited
        // and is refused.
        if (C->Headers.contains("transfer-encoding")) {
            Reply(C, 411);
            return;
        }
        bool ok = true;
        // Without the header the length is 0, so a plain GET goes on to Handle at once.
        C->BodyLength = C->Headers.value("content-length", "0").toLongLong(&ok);
        if (!ok || C->BodyLength < 0) {
            Reply(C, 400);
            return;
        }
        // Refused on the announced length, before the body is gathered.
        if (C->BodyLength > MaxUploadBytes) {
            Reply(C, 413);
            return;
        }
    }
    if (C->Buffer.size() < C->BodyLength) {
        // An upload's ticket is checked before its file is taken in.
        if (!C->TicketChecked && C->Method == "POST" && C->Target.split('?').first() == "/upload")
            CheckUploadEarly(C);
        return;
    }
    // Drops bytes sent beyond the announced body, which would otherwise be parsed as part of it.
    C->Buffer.truncate(C->BodyLength);
    Handle(C);
}

void THttpFileStore::Handle(TConnection* C)
{
    const QByteArray path = C->Target.left(C->Target.indexOf('?') < 0 ? C->Target.size() : C->Target.indexOf('?'));
    if (path.startsWith("/files/")) {
        if (C->Method == "GET" || C->Method == "HEAD")
            HandleFile(C, C->Method == "HEAD");
        else
            Reply(C, 405);
    } else if (path == "/upload") {
        if (C->Method == "POST")
            HandleUpload(C);
        else
            Reply(C, 405);
    } else {
        Reply(C, 404);
    }
}

void THttpFileStore::HandleFile(TConnection* C, bool Head)
{
    // The query is cut off before decoding, so an encoded question mark stays part of the key. The
    // 7 is the length of "/files/".
    const QString key = QUrl::fromPercentEncoding(C->Target.split('?').first().mid(7));
    QString redirect;
    bool forbidHead = false;
    bool ignoreRange = false;
    bool headWithoutLength = false;
    {
        // The switches are copied together so that one request sees one state. The lock is
        // released before any answer, because Record takes it as well.
        QMutexLocker lock(&FLock);
        redirect = FRedirects.value(key);
        forbidHead = FForbidHead.contains(key);
        ignoreRange = FIgnoreRange;
        headWithoutLength = FHeadWithoutLength;
        C->StallAfter = FStallAfter;
    }
    if (!redirect.isEmpty()) {
        Reply(C, 302, {}, {{"Location", redirect.toUtf8()}});
        return;
    }
    const QString path = FilePath(key);
    if (path.isEmpty()) {
        Reply(C, 400);
        return;
    }
    if (Head && forbidHead) {
        Reply(C, 403);
        return;
    }
    auto file = std::make_unique<QFile>(path);
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
        Reply(C, 404);
        return;
    }
    if (IsPrivateKey(key)) {
        // Only the address the message service handed out, while it lasts (a missing
        // file is a 404 as for any key: keys name nothing secret).
        const qsizetype mark = C->Target.indexOf('?');
        const QUrlQuery query(mark < 0 ? QString() : QString::fromLatin1(C->Target.mid(mark + 1)));
        bool ok = false;
        // A missing or unreadable number leaves ok false, and the request is refused with 403 like
        // a wrong signature.
        const qint64 expires = query.queryItemValue(QStringLiteral("expires")).toLongLong(&ok);
        const QByteArray given = query.queryItemValue(QStringLiteral("signature")).toLatin1();
        const QByteArray wanted = SignDownload(key, expires);
        if (!ok || expires < TClock::SecsSinceEpoch() || !SameSignature(given, wanted)) {
            Reply(C, 403);
            return;
        }
    }
    const qint64 size = file->size();
    qint64 first = 0, last = size - 1;
    bool unsatisfiable = false;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers = {{"Accept-Ranges", "bytes"}};
    const QByteArray range = C->Headers.value("range");
    // A HEAD request ignores Range and reports the whole size.
    if (!Head && !range.isEmpty() && !ignoreRange && ParseRange(range, size, &first, &last, &unsatisfiable)) {
        if (unsatisfiable) {
            Reply(C, 416, {}, {{"Content-Range", "bytes */" + QByteArray::number(size)}});
            return;
        }
        status = 206;
        headers.append({"Content-Range", "bytes " + QByteArray::number(first) + "-" + QByteArray::number(last)
                                             + "/" + QByteArray::number(size)});
    } else {
        // ParseRange may have changed both before returning false, as with "bytes=5-2", so they
        // are set back to the whole file.
        first = 0;
        last = size - 1;
    }
    // Both ends are included: 200 to 299 is 100 bytes. An empty file has last = -1 and so length
    // 0.
    const qint64 length = last - first + 1;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + ReasonOf(status) + "\r\n";
    for (const auto& h : headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    if (!(Head && headWithoutLength))
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // This path does not use Reply, as the body is streamed, so it must record the request and set
    // Done itself.
    Record(C, status);
    C->Done = true;
    C->Socket->write(head);
    if (Head || length == 0) {
        C->Socket->disconnectFromHost();
        return;
    }
    // The header has already gone out, so an error can no longer be reported by a status; the
    // connection is cut instead.
    if (!file->seek(first)) {
        C->Socket->abort();
        return;
    }
    // The connection now owns the file, because sending goes on from bytesWritten after this
    // method has returned.
    C->File = std::move(file);
    C->Remaining = length;
    Pump(C);
}

// Keeps about a megabyte queued on the socket while a file body is sent, so memory
// stays flat whatever the file's size.
void THttpFileStore::Pump(TConnection* C)
{
    // Called whenever any answer makes progress, also for answers without a file.
    if (!C->File)
        return;
    while (C->Remaining > 0 && C->Socket->bytesToWrite() < HighWater) {
        qint64 want = std::min(ChunkBytes, C->Remaining);
        if (C->StallAfter >= 0) {
            // With a stall after 300000 bytes, the first chunk is 262144, the second is cut to
            // 37856, and the next pass stops here.
            want = std::min(want, C->StallAfter - C->Sent);
            if (want <= 0)
                return; // stalled on purpose: the connection stays open, silent
        }
        const QByteArray chunk = C->File->read(want);
        // The file gave less than was promised, for instance because it was shortened meanwhile.
        // Aborting lets the client see a broken transfer instead of a seemingly complete one.
        if (chunk.isEmpty()) {
            C->Socket->abort();
            return;
        }
        C->Socket->write(chunk);
        C->Remaining -= chunk.size();
        C->Sent += chunk.size();
    }
    if (C->Remaining == 0) {
        // disconnectFromHost still sends what is queued before it closes.
        C->File.reset();
        C->Socket->disconnectFromHost();
    }
}

void THttpFileStore::HandleUpload(TConnection* C)
{
    QList<TFormPart> parts;
    const QByteArray boundary = FormDataBoundary(C->Headers.value("content-type"));
    if (boundary.isEmpty() || !ParseFormData(C->Buffer, boundary, &parts)) {
        Reply(C, 400, "malformed form data\n");
        return;
    }
    QMap<QByteArray, QByteArray> fields;
    const TFormPart* file = nullptr;
    for (const TFormPart& part : parts) {
        C->Rec.PartNames.append(part.Name);
        if (part.Name == "file") {
            // Points into parts, which must therefore stay unchanged until the data is written.
            // With several "file" parts, the last one is stored. Its bytes are not put in the
            // record, only its name.
            file = &part;
        } else {
            C->Rec.Fields.append({part.Name, part.Data});
            fields.insert(part.Name, part.Data);
        }
    }
    QString key;
    qint64 uid = 0;
    // Needed even after CheckUploadEarly: a body that came in one read never went through it, and
    // the ticket may have been ended since.
    const int ticket = TicketStatus(fields, &key, &uid);
    if (!file || ticket == 400) {
        Reply(C, 400, "missing form fields\n");
        return;
    }
    if (ticket != 0) {
        Reply(C, 403, "upload not allowed\n");
        return;
    }
    const QString path = FilePath(key);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier file of the same key intact.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file->Data) != file->Data.size() || !out.commit()) {
        Reply(C, 500, "cannot store\n");
        return;
    }
    int status;
    {
        QMutexLocker lock(&FLock);
        status = FUploadStatus;
    }
    Reply(C, status, status == 204 ? QByteArray() : QByteArray("stored\n"));
    // Emitted only once the file is in place, so a receiver can open it.
    emit Uploaded(key, uid);
}

// Returns 0 for a valid ticket, 400 when key, uid or expires is missing or unreadable, and 403
// when it is refused. Key and Uid are written in every case, so they mean something only with 0.
int THttpFileStore::TicketStatus(const QMap<QByteArray, QByteArray>& Fields, QString* Key, qint64* Uid)
{
    *Key = QString::fromUtf8(Fields.value("key"));
    bool uidOk = false, expiresOk = false;
    *Uid = Fields.value("uid").toLongLong(&uidOk);
    const qint64 expires = Fields.value("expires").toLongLong(&expiresOk);
    const QByteArray signature = Fields.value("signature");
    if (!uidOk || !expiresOk || Key->isEmpty())
        return 400;
    // Only a ticket this server signed for this key and user, still valid and not ended
    // by a logout, is honoured.
    const QByteArray expected = Sign(*Key, *Uid, expires);
    if (!SameSignature(signature, expected) || expires < TClock::SecsSinceEpoch()
        || !IsKeyOfUser(*Key, *Uid))
        return 403;
    QMutexLocker lock(&FLock);
    // The signature alone is not enough: the ticket must still be in the user's list, which
    // EndTickets empties.
    for (const auto& t : FTickets.value(*Uid))
        if (t.first == expected)
            return 0;
    return 403;
}

// Called again on each read until the ticket passes. On failure it has already answered, so the
// caller has nothing more to send.
bool THttpFileStore::CheckUploadEarly(TConnection* C)
{
    // The client sends the ticket's fields first and the file last: once the file part
    // begins, everything before it must be a valid ticket.
    const QByteArray boundary = FormDataBoundary(C->Headers.value("content-type"));
    if (boundary.isEmpty()) {
        Reply(C, 400, "malformed form data\n");
        return false;
    }
    const QByteArray delimiter = "--" + boundary;
    qsizetype filePart = -1;
    // Looks at the headers of each part in turn. A part whose headers have not fully arrived ends
    // the search until the next read.
    for (qsizetype at = C->Buffer.indexOf(delimiter); at >= 0; at = C->Buffer.indexOf(delimiter, at + 1)) {
        const qsizetype headEnd = C->Buffer.indexOf("\r\n\r\n", at);
        if (headEnd < 0)
            break;
        const QByteArray head = C->Buffer.mid(at, headEnd - at).toLower();
        if (head.contains("name=\"file\"") || head.contains("name=file")) {
            filePart = at;
            break;
        }
    }
    if (filePart < 0) {
        // Keeps a client from sending endless fields without ever reaching its file.
        if (C->Buffer.size() > MaxFieldsBytes) {
            Reply(C, 400, "the ticket's fields must come before the file\n");
            return false;
        }
        return true; // not there yet
    }
    QList<TFormPart> parts;
    // ParseFormData wants a complete body, so the part before the file is closed with a final
    // delimiter. If the file comes first, this gives a form without parts, the key is missing and
    // the answer is 400.
    const QByteArray fieldsOnly = C->Buffer.left(filePart) + delimiter + "--\r\n";
    QMap<QByteArray, QByteArray> fields;
    if (ParseFormData(fieldsOnly, boundary, &parts))
        for (const TFormPart& part : parts)
            fields.insert(part.Name, part.Data);
    QString key;
    qint64 uid = 0;
    const int status = TicketStatus(fields, &key, &uid);
    if (status != 0) {
        // A refused upload never gets to HandleUpload, so its fields are recorded here, before
        // Reply copies the record.
        C->Rec.PartNames.clear();
        for (const TFormPart& part : parts) {
            C->Rec.PartNames.append(part.Name);
            C->Rec.Fields.append({part.Name, part.Data});
        }
        Reply(C, status == 400 ? 400 : 403, status == 400 ? "missing form fields\n" : "upload not allowed\n");
        return false;
    }
    C->TicketChecked = true;
    return true;
}

// Sends a complete short answer and ends the request, so a caller must return right after it.
void THttpFileStore::Reply(TConnection* C, int Status, const QByteArray& Body,
                           const QList<QPair<QByteArray, QByteArray>>& Headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(Status) + " " + ReasonOf(Status) + "\r\n";
    for (const auto& h : Headers)
        head += h.first + ": " + h.second + "\r\n";
    // A 204 answer has no body, so it carries no length.
    if (Status != 204)
        head += "Content-Length: " + QByteArray::number(Body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    Record(C, Status);
    C->Done = true;
    C->Socket->write(head);
    // A HEAD answer states the length the body would have but must not send it.
    if (C->Method != "HEAD")
        C->Socket->write(Body);
    C->Socket->disconnectFromHost();
}
