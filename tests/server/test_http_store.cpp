// The stand-in server's file storage: key rules, the HTTP it speaks, its form reader,
// and the vocendo-server program's command line.

#include "FormDataReader.h"
#include "HttpFileStore.h"
#include "StoreThread.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include "RawHttp.h"

#include <gtest/gtest.h>

namespace {

// Speaks raw HTTP to the file store over local sockets, so the tests see status lines and headers
// as they are sent, and starts vocendo-server as a process to check its command line and output. A
// key such as avatar/12_a.png is tested for its form and its owner, then stands for a file under
// the data folder's "files" and for an address under /files/. The HTTP tests start a TStoreThread,
// put files into its store and read answers through Get. StatusOf takes the three digits after the
// nine characters "HTTP/1.1 "; an empty answer gives 0.
int StatusOf(const QByteArray& Answer)
{
    return Answer.mid(9, 3).toInt();
}

// The body starts four bytes after the start of the blank line. An answer without one gives an
// empty body, so an empty result says nothing without the status.
QByteArray BodyOf(const QByteArray& Answer)
{
    const qsizetype end = Answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : Answer.mid(end + 4);
}

// Extra must be whole header lines, each with its "\r\n", because the blank line that ends the
// header follows it directly.
QByteArray Get(quint16 Port, const QByteArray& Target, const QByteArray& Extra = {}, const QByteArray& Method = "GET")
{
    return Exchange(Port, Method + " " + Target + " HTTP/1.1\r\nHost: x\r\n" + Extra + "\r\n");
}

} // namespace

// Checks two methods against one table: IsValidKey judges the key, and FilePath must return an
// empty path for exactly the keys that are refused.
TEST(HttpFileStoreKeys, ValidKeys)
{
    struct TCase
    {
        QString Key;
        bool Valid;
    };
    // The key with a null character is given its length of 10; without it the text would end at
    // the null and the valid "avatar/a" would be tested.
    const TCase cases[] = {
        {QStringLiteral("avatar/12_a.png"), true},
        {QStringLiteral("goodVoice/12/x y.mp3"), true},
        {QString(), false},
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("avatar/../../x"), false},
        {QStringLiteral("avatar/./x"), false},
        {QStringLiteral("avatar//x"), false},
        {QStringLiteral("avatar/x/"), false},
        {QStringLiteral("avatar\\..\\x"), false},
        {QStringLiteral("C:x"), false},
        {QString::fromLatin1("avatar/a\0b", 10), false},
        {QStringLiteral("avatar/a\nb"), false},
    };
    QTemporaryDir dir;
    THttpFileStore store(dir.path(), "k");
    for (const TCase& c : cases) {
        EXPECT_EQ(THttpFileStore::IsValidKey(c.Key), c.Valid) << c.Key.toStdString();
        const QString path = store.FilePath(c.Key);
        EXPECT_EQ(path.isEmpty(), !c.Valid) << c.Key.toStdString();
        if (!path.isEmpty()) {
            // The closing slash belongs to the test: a neighbouring folder such as "files2" would
            // otherwise pass as well.
            EXPECT_TRUE(path.startsWith(QDir(dir.path()).absoluteFilePath(QStringLiteral("files")) + QLatin1Char('/')));
        }
    }
}

TEST(HttpFileStoreKeys, KeysBelongToTheirUser)
{
    struct TCase
    {
        const char* Key;
        qint64 Uid;
        bool Mine;
    };
    // The user number must match as a whole: avatar/123_a.png is not user 12's, and
    // avatar/12_a.png is not user 123's. Folder names are case-sensitive, and a key that is not
    // valid is refused even where it begins with the right number.
    const TCase cases[] = {
        {"avatar/12_a.png", 12, true},       {"review/12/a.mp3", 12, true},
        {"material/12.mp3", 12, true},       {"examAnswer/12_p.7z", 12, true},
        {"goodVoice/12_x", 12, true},        {"raceVoice/12_x", 12, true},
        {"avatar/123_a.png", 12, false},     {"avatar/12_a.png", 123, false},
        {"avatar/12", 12, false},            {"other/12_a", 12, false},
        {"Avatar/12_a", 12, false},          {"avatar/12_a", 0, false},
        {"avatar/12/../13_a", 12, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(THttpFileStore::IsKeyOfUser(QString::fromLatin1(c.Key), c.Uid), c.Mine) << c.Key;
    QTemporaryDir dir;
    THttpFileStore store(dir.path(), "k");
    QString error;
    // User 12 asks to upload under a key of user 13: the result is empty and the reason is in
    // error.
    EXPECT_TRUE(store.IssueUpload(12, QStringLiteral("avatar/13_a.png"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(HttpFileStoreForms, ReadsFieldsRaw)
{
    // The first field claims quoted-printable, which would turn "a=3D" into "a="; the reader must
    // hand the bytes over as they came. The second holds "--Bx", which starts like a delimiter but
    // is data.
    const QByteArray body = "--B\r\n"
                            "Content-Disposition: form-data; name=\"key\"\r\n"
                            "Content-Type: text/plain\r\n"
                            "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                            "a=3D\r\nline2\r\n"
                            "--B\r\n"
                            "Content-Disposition: form-data; name=\"file\"; filename=\"v.mp3\"\r\n\r\n"
                            "\r\n--Bx\r\n"
                            "--B--\r\n";
    QList<TFormPart> parts;
    ASSERT_TRUE(ParseFormData(body, FormDataBoundary("multipart/form-data; boundary=B"), &parts));
    // An ASSERT, because the lines below index both parts.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].Name, "key");
    EXPECT_EQ(parts[0].Data, "a=3D\r\nline2"); // not decoded
    EXPECT_EQ(parts[1].FileName, "v.mp3");
    // The line break before "--B--" belongs to the delimiter and not to the data.
    EXPECT_EQ(parts[1].Data, "\r\n--Bx");
    // In turn: a part header that does not end, no delimiter at all, and a part without a closing
    // delimiter.
    for (const QByteArray& bad : {QByteArray("--B\r\nno header end"), QByteArray("garbage"),
                                  QByteArray("--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nunterminated")})
        EXPECT_FALSE(ParseFormData(bad, "B", &parts)) << bad.constData();
}

TEST(HttpFileStoreHttp, ServesRangesHeadAndRefusals)
{
    TStoreThread server;
    ASSERT_TRUE(server.IsValid());
    const quint16 port = server.Store().Port();
    // Ten bytes whose digits equal their offsets, so a body shows at once which range was sent.
    server.Put(QStringLiteral("avatar/7_x.bin"), "0123456789");
    const QByteArray target = "/files/avatar/7_x.bin";

    struct TCase
    {
        QByteArray Range;
        int Status;
        QByteArray Body;
        QByteArray ContentRange;
    };
    // For 10 bytes, "-3" means the last three, 7 to 9; "8-100" is cut off at 9; "10-" starts one
    // past the last byte and gets 416 with the size alone.
    const TCase cases[] = {
        {"", 200, "0123456789", ""},
        {"bytes=0-5", 206, "012345", "bytes 0-5/10"},
        {"bytes=6-", 206, "6789", "bytes 6-9/10"},
        {"bytes=-3", 206, "789", "bytes 7-9/10"},
        {"bytes=8-100", 206, "89", "bytes 8-9/10"},
        {"bytes=10-", 416, "", "bytes */10"},
        {"bytes=0-1,4-5", 200, "0123456789", ""}, // several ranges: the whole file
        {"pages=1-2", 200, "0123456789", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Range.constData());
        // The empty case sends no Range header at all, instead of one with an empty value.
        const QByteArray answer = Get(port, target, c.Range.isEmpty() ? QByteArray() : "Range: " + c.Range + "\r\n");
        EXPECT_EQ(StatusOf(answer), c.Status) << answer.constData();
        EXPECT_EQ(BodyOf(answer), c.Body);
        if (!c.ContentRange.isEmpty())
            EXPECT_TRUE(answer.contains("Content-Range: " + c.ContentRange + "\r\n")) << answer.constData();
        else
            EXPECT_FALSE(answer.contains("Content-Range"));
    }

    const QByteArray head = Get(port, target, {}, "HEAD");
    EXPECT_EQ(StatusOf(head), 200);
    // HEAD reports the size that GET would send, but no body follows.
    EXPECT_TRUE(head.contains("Content-Length: 10\r\n"));
    EXPECT_TRUE(BodyOf(head).isEmpty());
    // Blocks HEAD for this key alone; GET on the same address still answers 200.
    server.Store().ForbidHead(QStringLiteral("avatar/7_x.bin"));
    EXPECT_EQ(StatusOf(Get(port, target, {}, "HEAD")), 403);
    EXPECT_EQ(StatusOf(Get(port, target)), 200);

    // Nothing outside the files folder, however the name is spelled.
    QFile outside(server.DataDir() + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    // Closing writes the text to disk, so a request that did get out of the folder would find it.
    outside.close();
    // The parent steps and slashes come plain, percent-encoded and as backslashes. They are
    // answered 400 as bad keys, while a well-formed key without a file gets 404 below.
    for (const QByteArray& t : {QByteArray("/files/../secret.txt"), QByteArray("/files/..%2Fsecret.txt"),
                                QByteArray("/files/avatar%2F..%2F..%2Fsecret.txt"), QByteArray("/files/%2Fetc%2Fpasswd"),
                                QByteArray("/files/avatar%5C..%5Csecret.txt"), QByteArray("/files/a%00b")}) {
        const QByteArray answer = Get(port, t);
        EXPECT_EQ(StatusOf(answer), 400) << t.constData();
        // Several of these targets contain the word themselves, so the answer must not repeat the
        // requested name either.
        EXPECT_FALSE(answer.contains("secret")) << t.constData();
    }
    EXPECT_EQ(StatusOf(Get(port, "/files/avatar/7_none")), 404);
    EXPECT_EQ(StatusOf(Get(port, "/elsewhere")), 404);
    EXPECT_EQ(StatusOf(Get(port, "/upload")), 405);
    EXPECT_EQ(StatusOf(Exchange(port, "POST /upload HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nabc")),
              400);
    EXPECT_EQ(StatusOf(Exchange(port, "nonsense\r\n\r\n")), 400);
    // No address is handed out for a file that does not exist or for a key that is not valid.
    EXPECT_TRUE(server.Store().DownloadUrl(QStringLiteral("avatar/7_none")).isEmpty());
    EXPECT_TRUE(server.Store().DownloadUrl(QStringLiteral("../secret.txt")).isEmpty());
    EXPECT_EQ(server.Store().DownloadUrl(QStringLiteral("avatar/7_x.bin")),
              server.Store().BaseUrl() + QStringLiteral("/files/avatar/7_x.bin"));
}

TEST(HttpFileStoreHttp, PrivateFilesOpenOnlyThroughTheAddressHandedOut)
{
    TStoreThread server;
    ASSERT_TRUE(server.IsValid());
    const quint16 port = server.Store().Port();
    server.Put(QStringLiteral("goodVoice/7/a.mp3"), "voice");
    server.Put(QStringLiteral("examAnswer/7/a.dat"), "answers");
    server.Put(QStringLiteral("pics/a.png"), "picture");

    // A learner's recording: the address carries an expiring signature; the bare key,
    // another key's signature, an altered or expired one are refused.
    const QUrl voice(server.Store().DownloadUrl(QStringLiteral("goodVoice/7/a.mp3")));
    const QUrl answers(server.Store().DownloadUrl(QStringLiteral("examAnswer/7/a.dat")));
    ASSERT_TRUE(voice.hasQuery());
    // Dropping scheme and authority leaves the encoded path and query, which is what a request
    // line needs.
    const auto target = [](const QUrl& Url) { return Url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority); };
    EXPECT_EQ(BodyOf(Get(port, target(voice))), "voice");
    // The signed address also serves ranges and HEAD requests, so the signature is not bound to
    // one method.
    EXPECT_EQ(StatusOf(Get(port, target(voice), "Range: bytes=0-1\r\n")), 206);
    EXPECT_EQ(StatusOf(Get(port, target(voice), {}, "HEAD")), 200);
    QUrl swapped = voice;
    // The voice path with the expiry and signature made for the answers file.
    swapped.setQuery(answers.query());
    QUrl altered = voice;
    // Puts a 9 before the number, so "expires=1700" would become "expires=91700". That is a later
    // time, so the refusal must come from the signature and not from the expiry.
    altered.setQuery(voice.query().replace(QStringLiteral("expires="), QStringLiteral("expires=9")));
    QUrl expired = voice;
    expired.setQuery(QStringLiteral("expires=1&signature=00"));
    for (const QByteArray& t : {QByteArray("/files/goodVoice/7/a.mp3"), target(swapped), target(altered), target(expired)}) {
        const QByteArray answer = Get(port, t);
        EXPECT_EQ(StatusOf(answer), 403) << t.constData();
        // "voice" is the file's content. The path has "goodVoice" with a capital V, so an echoed
        // path would not match.
        EXPECT_FALSE(answer.contains("voice")) << t.constData();
    }
    // Pictures are for any user, with a plain address.
    EXPECT_FALSE(QUrl(server.Store().DownloadUrl(QStringLiteral("pics/a.png"))).hasQuery());
    EXPECT_EQ(BodyOf(Get(port, "/files/pics/a.png")), "picture");
}

TEST(HttpFileStoreHttp, ConnectionsAreBoundedInNumberAndTime)
{
    TStoreThread server;
    ASSERT_TRUE(server.IsValid()) << server.Error().toStdString();
    THttpLimits limits;
    limits.MaxConnectionsPerAddress = 3;
    limits.HeaderMs = 300;
    limits.BodyIdleMs = 300;
    // Runs SetLimits in the store's own thread and waits for it, so the limits hold before the
    // first connection. The wait also keeps the captured reference valid.
    QMetaObject::invokeMethod(&server.Store(), [&] { server.Store().SetLimits(limits); }, Qt::BlockingQueuedConnection);
    server.Put(QStringLiteral("avatar/1_a.png"), "picture");
    const quint16 port = server.Store().Port();

    // A header that never ends, and a body that stops: answered 408 and closed.
    QTcpSocket slowHead, slowBody;
    for (QTcpSocket* s : {&slowHead, &slowBody}) {
        s->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(s->waitForConnected(5000));
    }
    // The blank line that would end the header is missing, so HeaderMs runs out.
    slowHead.write("GET /files/avatar/1_a.png HTTP/1.1\r\nHost: x\r\n");
    // Announces 100 bytes of body and sends three, so BodyIdleMs runs out.
    slowBody.write("POST /upload HTTP/1.1\r\nContent-Length: 100\r\nContent-Type: multipart/form-data; boundary=b\r\n\r\n--b");
    for (QTcpSocket* s : {&slowHead, &slowBody}) {
        s->waitForBytesWritten(2000);
        QByteArray answer;
        // Reads until the server closes the connection; the readAll() below picks up what arrived
        // together with the close.
        while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(5000))
            answer += s->readAll();
        EXPECT_EQ(StatusOf(answer + s->readAll()), 408);
    }

    // Three connections at once from one address; the fourth is closed unanswered.
    QTcpSocket held[3];
    for (QTcpSocket& s : held) {
        s.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(s.waitForConnected(5000));
    }
    // A connection can be complete for the client before the store has taken it, so the store gets
    // time to count all three. The pause must stay well below HeaderMs, or the held connections
    // would be timed out first.
    QThread::msleep(100);
    // The limit is met by closing the connection without any HTTP answer, so there is no status to
    // test.
    EXPECT_TRUE(Get(port, "/files/avatar/1_a.png").isEmpty());
    for (QTcpSocket& s : held)
        s.abort();
    // The store needs a moment to notice the aborted connections and free their places.
    QThread::msleep(100);
    EXPECT_EQ(StatusOf(Get(port, "/files/avatar/1_a.png")), 200);
}

TEST(VocendoServer, ReportsItsPortAndServes)
{
    const QString program = qEnvironmentVariable("VOCENDO_BIN_DIR") + QStringLiteral("/vocendo-server");
    QTemporaryDir data;
    QProcess server;
    // Port 0 lets the system choose a free port, so the test has to learn the number from the
    // program's output.
    server.start(program, {QStringLiteral("--http"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--listen"),
                           QStringLiteral("127.0.0.1:0"), QStringLiteral("--data"), data.path()});
    ASSERT_TRUE(server.waitForStarted(5000));
    QByteArray output;
    // The output may come in pieces, so it is gathered until the "ready" line. The loop also ends
    // when nothing comes for ten seconds or the program exits.
    while (!output.contains("ready\n") && server.waitForReadyRead(10000))
        output += server.readAllStandardOutput();
    quint16 port = 0;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("http 127.0.0.1:"))
            port = quint16(line.trimmed().mid(15).toUInt());
    ASSERT_GT(port, 0) << output.constData();
    QFile ports(data.filePath(QStringLiteral("ports.json")));
    ASSERT_TRUE(ports.open(QIODevice::ReadOnly));
    // ports.json in the data folder must name the same port as the printed line.
    EXPECT_EQ(QJsonDocument::fromJson(ports.readAll()).object().value(QStringLiteral("http")).toInt(), port);

    // The file is put straight into the data folder while the server runs, and is served without
    // being announced to it.
    QDir().mkpath(data.filePath(QStringLiteral("files/avatar")));
    QFile f(data.filePath(QStringLiteral("files/avatar/1_a.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    const QByteArray answer = Get(port, "/files/avatar/1_a.txt", "Range: bytes=1-2\r\n");
    EXPECT_EQ(StatusOf(answer), 206);
    EXPECT_EQ(BodyOf(answer), "el");
    // The server runs until it is stopped, so the test ends it and waits for the process to go.
    server.kill();
    server.waitForFinished(5000);
}

TEST(VocendoServer, RefusesBadCommandLines)
{
    const QString program = qEnvironmentVariable("VOCENDO_BIN_DIR") + QStringLiteral("/vocendo-server");
    QTemporaryDir data;
    // In turn: no port, a port above 65535, a host that is not an address, no --data, and an
    // unknown option.
    const QStringList bad[] = {
        {QStringLiteral("--http"), QStringLiteral("127.0.0.1"), QStringLiteral("--data"), data.path()},
        {QStringLiteral("--http"), QStringLiteral("127.0.0.1:70000"), QStringLiteral("--data"), data.path()},
        {QStringLiteral("--http"), QStringLiteral("nohost:1"), QStringLiteral("--data"), data.path()},
        {QStringLiteral("--http"), QStringLiteral("127.0.0.1:0")},
        {QStringLiteral("--bogus")},
    };
    for (const QStringList& args : bad) {
        QProcess p;
        p.start(program, args);
        // A program that accepted its arguments would keep serving and fail here by running past
        // the five seconds.
        ASSERT_TRUE(p.waitForFinished(5000)) << args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
}
