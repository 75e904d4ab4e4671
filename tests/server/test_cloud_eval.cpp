// vocendo-server's cloud evaluator endpoint with a fake scorer: what it passes to the
// scorer for each posted body, the key check, the MP3 decoding, the fault switches, and
// the cloud grade engine posting to it.

#include "AppPath.h"
#include "ChivoxEngine.h"
#include "CommonConst.h"
#include "CloudEvalService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include "RawHttp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The same key goes to the service, to the posted requests and into the settings file written for
// the grade engine below, so a 401 can come only from a request that changes or omits it.
const QByteArray Key = "server-key-42";

// What the fake scorer was last given, and how often it was called. The scorer writes it while the
// test thread reads it, so both hold Mutex. The scorer keeps a reference, so a TSeen has to be
// declared before the TEvalThread that uses it and so be destroyed after it.
struct TSeen
{
    std::mutex Mutex;
    std::string Mode, Text;
    size_t Samples = 0;
    int Calls = 0;
};

// The service on its own thread, with a scorer that records what it was given and
// answers one line whose sample is the text.
class TEvalThread
{
public:
    // The service is built here, moved to FThread, and only then told to listen, so that its
    // sockets are created on the thread whose event loop serves them. Port 0 lets the system pick
    // a free port.
    explicit TEvalThread(TSeen& Seen)
    {
        FService = new TCloudEvalService(Key, [&Seen](const std::string& Mode, const std::string& Text,
                                                      const std::vector<int16_t>& Samples) {
            std::lock_guard<std::mutex> l(Seen.Mutex);
            Seen.Mode = Mode;
            Seen.Text = Text;
            Seen.Samples = Samples.size();
            ++Seen.Calls;
            QJsonObject line{{"sample", QString::fromStdString(Text)}, {"score", 80}, {"pronunciation", 81},
                             {"integrity", 100}, {"fluency", 70}};
            return QJsonDocument(QJsonObject{{"lines", QJsonArray{line}}}).toJson(QJsonDocument::Compact).toStdString();
        });
        FService->moveToThread(&FThread);
        FThread.start();
        // Blocking until Listen has run means FOk and the port are settled when the constructor
        // returns. The thread must already be started, or this call would wait forever.
        QMetaObject::invokeMethod(FService, [this] { FOk = FService->Listen(QHostAddress::LocalHost, 0, nullptr); },
                                  Qt::BlockingQueuedConnection);
    }
    // The service is deleted on its own thread while that event loop still runs; after quit()
    // nobody would take the queued call and it would block for good. The wait is needed because a
    // QThread must not be destroyed while running.
    ~TEvalThread()
    {
        QMetaObject::invokeMethod(FService, [this] { delete FService; }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }
    bool Ok() const { return FOk; }
    quint16 Port() { return FService->Port(); }
    TCloudEvalService& Service() { return *FService; }

private:
    QThread FThread;
    TCloudEvalService* FService = nullptr;
    bool FOk = false;
};

// A second of a 440 Hz tone at 16 kHz, as MP3 made by lame (as the client makes them).
QByteArray ToneMp3(const QTemporaryDir& Dir)
{
    const QString raw = Dir.filePath(QStringLiteral("tone.raw"));
    QFile f(raw);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < 16000; ++i) {
        // The peak of 8000 is well inside the 16-bit range, so the tone isn't clipped. 16000
        // samples of two bytes make a raw file of 32000 bytes.
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / 16000.0));
        f.write(reinterpret_cast<const char*>(&v), 2);
    }
    // Closing writes out what QFile still buffers; lame opens the file by name next and would
    // otherwise read a shortened tone.
    f.close();
    // The MP3 stays in Dir under this name after the function returns, and the grade engine's test
    // relies on that to pass it by path.
    const QString mp3 = Dir.filePath(QStringLiteral("tone.mp3"));
    QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"),
                                               QStringLiteral("16"), QStringLiteral("-m"), QStringLiteral("m"),
                                               QStringLiteral("--bitwidth"), QStringLiteral("16"), raw, mp3});
    QFile m(mp3);
    m.open(QIODevice::ReadOnly);
    return m.readAll();
}

// Builds a complete HTTP request as raw bytes. A null argument leaves its part or header out
// altogether, while an empty but non-null one is still sent with no content. TextQp goes out as
// given, so the caller must already have quoted-printable encoded it.
QByteArray Post(const QByteArray& AppKey, const QByteArray& TextQp, const QByteArray& Mode, const QByteArray& Voice,
                const QByteArray& Path = "/eval/mp3")
{
    // Each part opens with two more dashes before this boundary, and the last line also has two
    // after it; the Content-Type header names it without either. The contents of a part must not
    // contain it.
    const QByteArray b = "---------------------------121726031145984";
    QByteArray body;
    if (!TextQp.isNull())
        body += "--" + b + "\r\nContent-Disposition: form-data; name=\"text\"\r\nContent-Type: text/plain; "
                "charset=\"UTF-8\"\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" + TextQp + "\r\n";
    body += "--" + b + "\r\nContent-Disposition: form-data; name=\"mode\"\r\nContent-Type: text/plain; "
            "charset=\"UTF-8\"\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" + Mode + "\r\n";
    if (!Voice.isNull())
        body += "--" + b + "\r\nContent-Disposition: form-data; name=\"voice\"; filename=\"a.mp3\"\r\n"
                "Content-Type: audio/mpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n" + Voice + "\r\n";
    body += "--" + b + "--\r\n";
    QByteArray head = "POST " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!AppKey.isNull())
        head += "appkey: " + AppKey + "\r\n";
    // The length is taken from the finished body, in bytes, so this must come after the closing
    // boundary has been added.
    head += "Content-Type: multipart/form-data; boundary=" + b + "\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n";
    return head + body;
}

} // namespace

TEST(CloudEvalService, QuotedPrintableDecoding)
{
    // An escape is two hex digits in either case: =3D gives one equals sign, and six escapes give
    // the six UTF-8 bytes of two Chinese characters. An equals sign at a line's end is a soft
    // break and vanishes with it, but a plain line break stays. Malformed escapes such as =ZZ come
    // through unchanged, as does a literal backslash-n.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"plain", "plain"},
        {"a=3Db", "a=b"},
        {"=E4=BD=A0=e5=a5=bd", "\xe4\xbd\xa0\xe5\xa5\xbd"},
        {QByteArray(75, 'x') + "=\r\nyy", QByteArray(75, 'x') + "yy"},
        {"line\r\nnext", "line\r\nnext"},
        {"bad=ZZ=", "bad=ZZ="},
        {"It is.\\nGo.", "It is.\\nGo."},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecodeQuotedPrintable(in), out) << in.toStdString();
}

TEST(CloudEvalService, PostedBodiesReachTheScorerPerMode)
{
    QTemporaryDir dir;
    const QByteArray mp3 = ToneMp3(dir);
    // The tone is empty if lame could not write its file; stopping here keeps every case below
    // from failing for that reason.
    ASSERT_FALSE(mp3.isEmpty());
    TSeen seen;
    TEvalThread server(seen);
    ASSERT_TRUE(server.Ok());

    struct TCase
    {
        const char* Name;
        QByteArray Request;
        int Status;
        const char* Mode;  // what the scorer got; nullptr: not called
        QByteArray Text;
    };
    // Accepted cases list the text after decoding: in the long sentence =27 becomes an apostrophe
    // and both soft breaks vanish, so "lines=", break, ", y=", break, "es" reads "lines, yes".
    // Each refused case spoils one thing in an otherwise good request, so its status can be put
    // down to that.
    const TCase cases[] = {
        {"word", Post(Key, "hello", "G", mp3), 200, "G", "hello"},
        {"sentence with soft breaks and escapes",
         Post(Key, "Hello, world. It=27s a long sentence that the writer has to break into two lines=\r\n, y=\r\nes",
              "A", mp3),
         200, "A", "Hello, world. It's a long sentence that the writer has to break into two lines, yes"},
        {"passage keeps the literal backslash-n", Post(Key, "It is.\\nGo.", "E", mp3), 200, "E", "It is.\\nGo."},
        {"choice", Post(Key, "A. red\\nB. blue", "H", mp3), 200, "H", "A. red\\nB. blue"},
        {"open answer document", Post(Key, "{\"Grammar\":\"#JSGF V1.0;\"}", "A", mp3), 200, "A",
         "{\"Grammar\":\"#JSGF V1.0;\"}"},
        {"wrong key", Post("nope", "hello", "G", mp3), 401, nullptr, {}},
        {"no key", Post(QByteArray(), "hello", "G", mp3), 401, nullptr, {}},
        {"wrong path", Post(Key, "hello", "G", mp3, "/eval/wav"), 404, nullptr, {}},
        {"no voice", Post(Key, "hello", "G", QByteArray()), 400, nullptr, {}},
        {"voice that is not audio", Post(Key, "hello", "G", "not an mp3 at all"), 400, nullptr, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The lock is held only for this reading. Keeping it during the exchange would block the
        // scorer on the same mutex, and the answer would not come.
        int before;
        {
            std::lock_guard<std::mutex> l(seen.Mutex);
            before = seen.Calls;
        }
        const QByteArray answer = Exchange(server.Port(), c.Request);
        // "HTTP/1.1 " is nine characters long, so the three digits of the status start at index 9.
        EXPECT_EQ(answer.mid(9, 3).toInt(), c.Status) << answer.left(200).toStdString();
        std::lock_guard<std::mutex> l(seen.Mutex);
        if (!c.Mode) {
            EXPECT_EQ(seen.Calls, before);
            continue;
        }
        EXPECT_EQ(seen.Calls, before + 1);
        EXPECT_EQ(seen.Mode, c.Mode);
        EXPECT_EQ(QByteArray::fromStdString(seen.Text), c.Text);
        // One second at 16 kHz, give or take the encoder's delay and padding (up to two frames).
        EXPECT_NEAR(double(seen.Samples), 16000.0, 2000.0);
        // The JSON starts four bytes after the start of the blank line that ends the headers. The
        // fake scorer returns its text as the sample, so finding it here shows that the scorer's
        // reply reached the client.
        const QJsonObject reply = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
        EXPECT_EQ(reply.value("lines").toArray().first().toObject().value("sample").toString().toUtf8(), c.Text);
    }
}

// A fault stays on until another value replaces it, so each step sets its own before posting. An
// unknown name is refused with false.
TEST(CloudEvalService, FaultSwitches)
{
    QTemporaryDir dir;
    const QByteArray mp3 = ToneMp3(dir);
    TSeen seen;
    TEvalThread server(seen);
    ASSERT_TRUE(server.Ok());
    EXPECT_FALSE(server.Service().SetFault(QStringLiteral("explode")));

    ASSERT_TRUE(server.Service().SetFault(QStringLiteral("500")));
    EXPECT_EQ(Exchange(server.Port(), Post(Key, "hi", "A", mp3)).mid(9, 3), "500");
    ASSERT_TRUE(server.Service().SetFault(QStringLiteral("garbage")));
    QByteArray answer = Exchange(server.Port(), Post(Key, "hi", "A", mp3));
    EXPECT_EQ(answer.mid(9, 3), "200");
    // The garbage fault keeps the 200 status and spoils only the body, which no longer parses as
    // JSON.
    EXPECT_TRUE(QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).isNull());
    ASSERT_TRUE(server.Service().SetFault(QStringLiteral("delay:300")));
    answer = Exchange(server.Port(), Post(Key, "hi", "A", mp3));
    EXPECT_EQ(answer.mid(9, 3), "200");
    ASSERT_TRUE(server.Service().SetFault(QStringLiteral("none")));
    EXPECT_EQ(Exchange(server.Port(), Post(Key, "hi", "A", mp3)).mid(9, 3), "200");
}

TEST(CloudEvalService, ScoresOnAFewWorkersWithABoundedQueueAndDropsWorkWhoseClientLeft)
{
    QTemporaryDir dir;
    const QByteArray mp3 = ToneMp3(dir);
    // A scorer that holds every evaluation until the test lets them go.
    std::mutex mutex;
    // Used in both directions: the scorer announces that it has started, and the test announces
    // the release. The list, the counter and the flag below are all guarded by the mutex.
    std::condition_variable changed;
    QStringList scored;
    int running = 0;
    bool released = false;
    TEvalLimits limits;
    limits.Workers = 2;
    limits.MaxWaiting = 2;
    QThread thread;
    auto* service = new TCloudEvalService(Key, [&](const std::string&, const std::string& text, const std::vector<int16_t>&) {
        // A unique_lock is needed because the wait below gives the mutex up while it sleeps. If it
        // were kept, the second worker could not enter and running would never reach 2.
        std::unique_lock<std::mutex> l(mutex);
        scored << QString::fromStdString(text);
        ++running;
        changed.notify_all();
        changed.wait(l, [&] { return released; });
        return std::string(R"({"lines":[]})");
    });
    // The limits are set before the service moves to its thread and listens, so they hold from the
    // first request on.
    service->SetLimits(limits);
    service->moveToThread(&thread);
    thread.start();
    bool ok = false;
    QMetaObject::invokeMethod(service, [&] { ok = service->Listen(QHostAddress::LocalHost, 0, nullptr); },
                              Qt::BlockingQueuedConnection);
    ASSERT_TRUE(ok);
    const quint16 port = service->Port();

    // Sends a request without waiting for its answer and hands back the open socket. The caller
    // has to keep it, since destroying the socket closes the connection, which the service takes
    // as the client leaving.
    auto send = [&](const QByteArray& text) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(s->waitForConnected(5000));
        s->write(Post(Key, text, "A", mp3));
        EXPECT_TRUE(s->waitForBytesWritten(5000));
        return s;
    };
    // Collects the answer until the server closes the connection or nothing arrives for ten
    // seconds, then picks out the status. No answer at all gives 0.
    auto answer = [](QTcpSocket& s) {
        QByteArray a;
        while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(10000))
            a += s.readAll();
        return (a + s.readAll()).mid(9, 3).toInt();
    };
    // Two evaluations run at once, each on its own worker.
    auto first = send("one");
    auto second = send("two");
    {
        std::unique_lock<std::mutex> l(mutex);
        // Both workers must be busy before more is sent, or the third request could take a worker
        // instead of a place in the queue. The time limit turns a missing worker into a failure
        // rather than a hang.
        ASSERT_TRUE(changed.wait_for(l, std::chrono::seconds(10), [&] { return running == 2; }));
    }
    // Two wait; a fifth finds the queue full.
    auto waiting = send("three");
    auto gone = send("four");
    // Each request has its own connection, so their order of arrival isn't fixed; the pause lets
    // "three" and "four" take the two waiting places before "five" comes.
    QThread::msleep(200);
    auto refused = send("five");
    // The refusal arrives while both workers are still held, so it doesn't wait for one to come
    // free.
    EXPECT_EQ(answer(*refused), 503);
    // One waiting client gives up; its evaluation is never made.
    gone->abort();
    // Gives the service time to notice the closed connection while "four" is still waiting.
    // Releasing the workers at once could let one of them start it.
    QThread::msleep(300);
    {
        std::lock_guard<std::mutex> l(mutex);
        // Changed under the mutex so that a scorer between testing the flag and falling asleep
        // can't miss the notification. It stays true, so "three" runs through without stopping
        // when its turn comes.
        released = true;
    }
    changed.notify_all();
    EXPECT_EQ(answer(*first), 200);
    EXPECT_EQ(answer(*second), 200);
    EXPECT_EQ(answer(*waiting), 200);
    QMetaObject::invokeMethod(service, [&] { delete service; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    std::lock_guard<std::mutex> l(mutex);
    // The two workers may start in either order, so the list is sorted before it is compared.
    // "four" was dropped and "five" refused, so neither may appear.
    scored.sort();
    EXPECT_EQ(scored, (QStringList{"one", "three", "two"}));
}

// Calls the check directly with the default limits, without a server. An overlong word gives 400,
// and too much text, too many options or too many alternatives give 413.
TEST(CloudEvalService, TextsOverTheLimitsAreRefusedBeforeTheScorer)
{
    const TEvalLimits limits;
    struct TCase
    {
        const char* Name;
        QByteArray Mode, Text;
        int Status;  // 0: accepted
    };
    // Most limits are tried from both sides. The phrase of 8 bytes passes 2400 times (19200 bytes)
    // and fails 2600 times (20800). 25 repeats and a last option make the 26 that pass; 199 and a
    // last one make 200 alternatives. The 27 lines in mode E pass because the limit on options is
    // for mode H. The 70 characters of another script count as one word.
    const TCase cases[] = {
        {"a sentence", "A", "Hello, world. It's a sentence.", 0},
        {"the longest English words", "A", "pneumonoultramicroscopicsilicovolcanoconiosis antidisestablishmentarianism", 0},
        {"a word of 65 letters", "A", QByteArray(65, 'a'), 400},
        {"a word of digits and letters", "A", "x" + QByteArray(64, '7'), 400},
        {"a word in another script", "A", QString(70, QChar(0x4e2d)).toUtf8(), 400},
        {"long, but in words", "E", QByteArray("go home ").repeated(2400), 0},
        {"too long", "E", QByteArray("go home ").repeated(2600), 413},
        {"26 options", "H", QByteArray("A. yes\\n").repeated(25) + "Z. no", 0},
        {"27 options", "H", QByteArray("A. yes\\n").repeated(26) + "Z. no", 413},
        {"27 lines of a passage", "E", QByteArray("It is.\\n").repeated(26) + "Go.", 0},
        {"a grammar of 200 alternatives", "A", "{\"Grammar\":\"(" + QByteArray("a|").repeated(199) + "b)\"}", 0},
        {"a grammar of 201 alternatives", "A", "{\"Grammar\":\"(" + QByteArray("a|").repeated(200) + "b)\"}", 413},
    };
    for (const TCase& c : cases) {
        int status = 0;
        QString why;
        const bool accepted = CheckEvalText(c.Mode, c.Text, limits, &status, &why);
        EXPECT_EQ(accepted ? 0 : status, c.Status) << c.Name << ": " << why.toStdString();
    }
}

TEST(CloudEvalService, TheCloudEngineScoresThroughIt)
{
    QTemporaryDir dir;
    const QByteArray mp3Bytes = ToneMp3(dir);
    const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
    TSeen seen;
    TEvalThread server(seen);
    ASSERT_TRUE(server.Ok());
    TAppPath::SetProgramFolder(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    QFile ini(dir.filePath(QStringLiteral("config/Settings.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The port is known only once the server listens, so the settings are written after it has
    // started and before the engine is initialised.
    ini.write("[Evaluator]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(server.Port()) + "\r\nAppKey=" + Key
              + "\r\n");
    ini.close();

    EngineType = 2;
    TChivoxEngine engine;
    engine.InitializeEngine();
    bool flag = false;
    engine.SetTempParameter(QJsonObject{{QStringLiteral("HideForm"), 1}});
    engine.Excute_Second(stChoc, QStringLiteral("A. red\r\nB. blue"), mp3, 0, &flag);
    const QJsonObject result = QJsonDocument::fromJson(engine.GetScore().toUtf8()).object().value("result").toObject();
    // The options went in on separate lines and come back joined by a literal backslash-n, the
    // form in which the scorer got them. The fake scorer's sample turns up as rec and its score of
    // 80 as conf.
    EXPECT_EQ(result.value("rec").toString(), QStringLiteral("A. red\\nB. blue"));
    EXPECT_EQ(result.value("conf").toInt(), 80);
    {
        std::lock_guard<std::mutex> l(seen.Mutex);
        EXPECT_EQ(seen.Mode, "H");
    }
    // The program folder is shared by the whole process, so it is reset before the temporary
    // folder is removed.
    TAppPath::SetProgramFolder(QString());
}

// ---- the program ------------------------------------------------------------------

#include "ProgramSettings.h"
#include "ServerProcess.h"

#include <QRegularExpression>

namespace {

quint16 EvalPortOf(const TServerProcess& Server)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^eval 127\\.0\\.0\\.1:(\\d+)$"), QRegularExpression::MultilineOption)
            .match(Server.Output());
    return m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
}

} // namespace

TEST(ServerEval, PortZeroIsReportedAndFaultsGoThroughTheAdminChannel)
{
    TServerProcess server;
    ASSERT_TRUE(server.Start({QStringLiteral("--eval"), QStringLiteral("127.0.0.1:0")})) << server.Error().toStdString();
    const quint16 port = EvalPortOf(server);
    ASSERT_NE(port, 0) << server.Output().toStdString();
    QFile ports(QDir(server.DataDir()).filePath(QStringLiteral("ports.json")));
    ASSERT_TRUE(ports.open(QIODevice::ReadOnly));
    // The port is reported twice, in the output and in ports.json, and both must name the port
    // really chosen, not the 0 that was asked for.
    EXPECT_EQ(QJsonDocument::fromJson(ports.readAll()).object().value("eval").toInt(), port);

    // The key the server accepts is the one shipped in its settings.
    const QByteArray key =
        TProgramSettings::LoadFrom(QString::fromLocal8Bit(qgetenv("VOCENDO_BIN_DIR")) + "/config/Settings.ini")
            .EvaluatorAppKey()
            .toUtf8();
    ASSERT_FALSE(key.isEmpty());
    QTemporaryDir dir;
    const QByteArray mp3 = ToneMp3(dir);

    EXPECT_FALSE(server.Admin(QJsonObject{{"cmd", "evalFault"}, {"value", "melt"}}).value("ok").toBool());
    EXPECT_TRUE(server.Admin(QJsonObject{{"cmd", "evalFault"}, {"value", "500"}}).value("ok").toBool());
    EXPECT_EQ(Exchange(port, Post(key, "hello", "G", mp3)).mid(9, 3), "500");
    // With the 500 fault still on, a wrong key gets 401, so the key is checked ahead of the fault.
    EXPECT_EQ(Exchange(port, Post("wrong", "hello", "G", mp3)).mid(9, 3), "401");
    EXPECT_TRUE(server.Admin(QJsonObject{{"cmd", "evalFault"}, {"value", "none"}}).value("ok").toBool());
    EXPECT_EQ(Exchange(port, Post(key, "hello", "G", mp3)).mid(9, 3), "200");
}
