// The two-part download, the uploader and the transfer form against the real file
// storage on loopback.

#include "AppPath.h"
#include "BaseMessage.h"
#include "CurlHttp.h"
#include "HttpTransForm.h"
#include "IdMultipartFormDataSkegn.h"
#include "MultiDownload.h"
#include "StoreThread.h"
#include "Uploader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "ServiceFakes.h"

#include <gtest/gtest.h>

namespace {

// An unopenable file and an empty file both give an empty array, so a test that must know whether
// a file exists asks QFileInfo::exists as well.
QByteArray ReadFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts the events of one transfer.
struct TEvents
{
    int Progress = 0;
    int Finish = 0;
    int Error = 0;
    // Waiting on the sum ends a wait on either outcome, so a wrong outcome shows up in the
    // separate counts at once instead of as a time-out.
    int Ended() const { return Finish + Error; }
};

// The handlers hold E by reference, so E has to stay alive for as long as D can still deliver an
// event.
void Wire(TMultiPartDownload& D, TEvents& E)
{
    D.SetOnProgress([&E](QObject*) { ++E.Progress; });
    D.SetOnFinish([&E](QObject*) { ++E.Finish; });
    D.SetOnDownloadError([&E](QObject*) { ++E.Error; });
}

// Lets queued calls that should not come arrive if they were going to.
void Settle()
{
    // qWait keeps the event loop running, so a second finish or error that is already queued is
    // delivered and counted here. A plain sleep would leave it in the queue and the counts would
    // look right.
    QTest::qWait(100);
}

// Lists the recorded range of each GET, one entry per request. Other methods are left out, so the
// size query does not appear in the result.
QList<QByteArray> GetRanges(THttpFileStore& Store)
{
    QList<QByteArray> ranges;
    for (const THttpFileStore::TRecord& r : Store.Received())
        if (r.Method == "GET")
            ranges << r.Range;
    // The two parts are separate requests and may reach the server in either order. Sorting gives
    // a fixed order to compare with: "bytes=0-5" comes before "bytes=6-".
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

// The framework builds a new fixture for each test, so a stall, status or redirect set on Server
// does not carry over to the next one, and Local starts empty.
class HttpTransfer : public ::testing::Test
{
protected:
    // A fatal failure in SetUp skips the test body, so no test runs against a server that did not
    // start.
    void SetUp() override { ASSERT_TRUE(Server.IsValid()) << Server.Error().toStdString(); }
    // Only the path is built. The "sub" folder is not created by the tests, so a successful
    // download to the default target also shows that the downloader makes the missing folder.
    QString Target(const QString& Name = QStringLiteral("sub/out.bin")) const { return Local.filePath(Name); }

    TStoreThread Server;
    QTemporaryDir Local;
};

} // namespace

TEST(CurlRules, OnlyHttpAndNoDowngrade)
{
    EXPECT_TRUE(CurlHttp::IsAllowedUrl(QUrl(QStringLiteral("http://127.0.0.1:1/x"))));
    EXPECT_TRUE(CurlHttp::IsAllowedUrl(QUrl(QStringLiteral("HTTPS://example.org/x"))));
    // Besides foreign schemes, the list holds an address with no scheme and one with an http
    // scheme but no host: the scheme alone is not enough.
    for (const char* bad : {"file:///etc/passwd", "ftp://h/x", "gopher://h/", "/relative", "http:///nohost", ""})
        EXPECT_FALSE(CurlHttp::IsAllowedUrl(QUrl(QString::fromLatin1(bad)))) << bad;
    const QUrl http(QStringLiteral("http://a/x")), https(QStringLiteral("https://a/x"));
    // The rule looks at both ends. Moving up to https or staying on the same scheme is allowed,
    // while going from https to http is refused although each address would be allowed by itself.
    EXPECT_TRUE(CurlHttp::IsAllowedRedirect(http, https));
    EXPECT_TRUE(CurlHttp::IsAllowedRedirect(https, https));
    EXPECT_TRUE(CurlHttp::IsAllowedRedirect(http, http));
    EXPECT_FALSE(CurlHttp::IsAllowedRedirect(https, http));
    EXPECT_FALSE(CurlHttp::IsAllowedRedirect(http, QUrl(QStringLiteral("file:///etc/passwd"))));
}

TEST_F(HttpTransfer, DownloadsEverySizeWhole)
{
    // Odd and even sizes, and the sizes too small to split.
    const qint64 sizes[] = {0, 1, 2, 3, 4, 10, 11, 1000001, 1048576};
    for (qint64 size : sizes) {
        SCOPED_TRACE(size);
        const QString key = QStringLiteral("goodVoice/7_%1.bin").arg(size);
        // The second argument changes with the size, and each size also gets its own key and
        // target folder, so data left from an earlier round cannot pass for this one.
        const QByteArray bytes = PatternBytes(size, quint32(size) + 3);
        Server.Put(key, bytes);
        TMultiPartDownload d;
        TEvents e;
        Wire(d, e);
        d.SetDownloadURL(Server.Store().DownloadUrl(key));
        // The size query has ended by the time SetDownloadURL returns: its error state and size
        // are read here with no event loop run in between.
        ASSERT_FALSE(d.DownloadURLError());
        EXPECT_EQ(d.DownloadSize(), size);
        d.SetLocalFileName(Target(QStringLiteral("d%1/out.bin").arg(size)));
        d.StartDownload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.Ended() > 0; }, 20000));
        // The wait above returns at the first end event. Only after this pause does a count of
        // exactly one mean that the event was not repeated.
        Settle();
        EXPECT_EQ(e.Finish, 1);
        EXPECT_EQ(e.Error, 0);
        EXPECT_EQ(ReadFile(d.LocalFileName()), bytes);
        EXPECT_EQ(d.DownloadCount(), size);
        // LocalFile1 is a working file beside the target and must be gone once the download has
        // finished.
        EXPECT_FALSE(QFileInfo::exists(d.LocalFile1()));
    }
}

TEST_F(HttpTransfer, AsksForTheTwoHalves)
{
    struct TCase
    {
        qint64 Size;
        QList<QByteArray> Ranges;
    };
    // The first range ends at half the size, rounded up, and that end is inclusive. Size 10 gives
    // 0-5 (6 bytes) and leaves 4; size 11 gives 0-6 (7 bytes) and also leaves 4. The second range
    // is open-ended.
    const TCase cases[] = {{10, {"bytes=0-5", "bytes=6-"}}, {11, {"bytes=0-6", "bytes=7-"}}};
    for (const TCase& c : cases) {
        // A server for each case keeps its record to that case's requests; with the shared one,
        // the second comparison would also see the ranges of the first.
        TStoreThread server;
        const QString key = QStringLiteral("goodVoice/7_r.bin");
        server.Put(key, PatternBytes(c.Size));
        TMultiPartDownload d;
        TEvents e;
        Wire(d, e);
        d.SetDownloadURL(server.Store().DownloadUrl(key));
        d.SetLocalFileName(Target(QStringLiteral("r%1").arg(c.Size)));
        d.StartDownload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.Ended() > 0; }, 20000));
        EXPECT_EQ(e.Finish, 1);
        EXPECT_EQ(GetRanges(server.Store()), c.Ranges);
    }
}

TEST_F(HttpTransfer, ServerIgnoringRangeIsReadAsOneStream)
{
    const QString key = QStringLiteral("goodVoice/7_whole.bin");
    const QByteArray bytes = PatternBytes(3 * 1024 * 1024 + 1);
    Server.Put(key, bytes);
    // Each ranged request would now be answered with the whole file. Joining two such answers
    // would give 6 MiB + 2 bytes instead of 3 MiB + 1, which the comparison of the contents would
    // catch.
    Server.Store().SetIgnoreRange(true);
    TMultiPartDownload d;
    TEvents e;
    Wire(d, e);
    d.SetDownloadURL(Server.Store().DownloadUrl(key));
    d.SetLocalFileName(Target());
    d.StartDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.Ended() > 0; }, 20000));
    Settle();
    EXPECT_EQ(e.Finish, 1);
    EXPECT_EQ(e.Error, 0);
    EXPECT_EQ(ReadFile(Target()), bytes); // never joined twice
}

TEST_F(HttpTransfer, RefusedOrSizelessSizeQueryFallsBackToOnePlainGet)
{
    // In both rounds the file can still be fetched by GET; only the size query fails to give a
    // length. That must not count as an address error, unlike the cases in
    // FailedSizeQueryNeverStartsADownload.
    for (bool forbid : {true, false}) {
        SCOPED_TRACE(forbid ? "403" : "no Content-Length");
        TStoreThread server;
        const QString key = QStringLiteral("goodVoice/7_h.bin");
        const QByteArray bytes = PatternBytes(100001);
        server.Put(key, bytes);
        if (forbid)
            server.Store().ForbidHead(key);
        else
            server.Store().SetHeadWithoutLength(true);
        const QString target = Target(forbid ? QStringLiteral("a") : QStringLiteral("b"));
        TMultiPartDownload d;
        TEvents e;
        Wire(d, e);
        d.SetDownloadURL(server.Store().DownloadUrl(key));
        EXPECT_FALSE(d.DownloadURLError());
        EXPECT_TRUE(d.SingleDownload());
        // Zero stands for a size not yet known here, while a failed query gives -1.
        EXPECT_EQ(d.DownloadSize(), 0);
        d.SetLocalFileName(target);
        d.StartDownload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.Ended() > 0; }, 20000));
        EXPECT_EQ(e.Finish, 1);
        EXPECT_EQ(ReadFile(target), bytes);
        EXPECT_EQ(d.DownloadSize(), bytes.size()); // learnt from the answer
        // One empty entry means exactly one GET, sent without a range.
        EXPECT_EQ(GetRanges(server.Store()), QList<QByteArray>{QByteArray()});
    }
}

TEST_F(HttpTransfer, FailedSizeQueryNeverStartsADownload)
{
    // Three ways to fail: no connection, an answer that the file is missing, and a scheme that is
    // not allowed.
    const QString addresses[] = {
        QStringLiteral("http://127.0.0.1:%1/files/goodVoice/7_x").arg(RefusedPort()),
        Server.Store().BaseUrl() + QStringLiteral("/files/goodVoice/7_missing"),
        QStringLiteral("file:///etc/passwd"),
    };
    for (const QString& url : addresses) {
        SCOPED_TRACE(url.toStdString());
        TMultiPartDownload d;
        TEvents e;
        Wire(d, e);
        d.SetDownloadURL(url);
        EXPECT_TRUE(d.DownloadURLError());
        EXPECT_EQ(d.DownloadSize(), -1);
        d.SetLocalFileName(Target());
        // Starting after a failed query must still end in one error event, since a caller that
        // waits for an end would otherwise wait forever.
        d.StartDownload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.Ended() > 0; }, 5000));
        Settle();
        EXPECT_EQ(e.Error, 1);
        EXPECT_FALSE(QFileInfo::exists(Target()));
    }
    // Only the second address reaches this server, and its size query is not a GET, so an empty
    // list shows that no download was tried after the failure.
    EXPECT_TRUE(GetRanges(Server.Store()).isEmpty());
}

TEST_F(HttpTransfer, StoppingMidwayReportsTheErrorOnce)
{
    const QString key = QStringLiteral("goodVoice/7_stall.bin");
    Server.Put(key, PatternBytes(1024 * 1024));
    // The stall keeps the 1 MiB file from completing, so the stop below is sure to hit a running
    // transfer however fast the machine is.
    Server.Store().SetStallAfter(64 * 1024);
    TMultiPartDownload d;
    TEvents e;
    Wire(d, e);
    d.SetDownloadURL(Server.Store().DownloadUrl(key));
    d.SetLocalFileName(Target());
    d.StartDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.Progress > 0; }, 10000));
    d.StopDownload();
    // The end may be reported only after StopDownload has returned, so the test waits for it. A
    // stop counts as an error, not as a finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.Ended() > 0; }, 10000));
    Settle();
    EXPECT_EQ(e.Error, 1);
    EXPECT_EQ(e.Finish, 0);
    EXPECT_FALSE(QFileInfo::exists(Target()));
    EXPECT_FALSE(QFileInfo::exists(d.LocalFile1()));
}

TEST_F(HttpTransfer, SilentServerFailsAfterTheReadTimeOut)
{
    // The time-outs come from the settings beside the program.
    const QString saved = TAppPath::ProgramFolder();
    QTemporaryDir program;
    QDir().mkpath(program.filePath(QStringLiteral("config")));
    QFile ini(program.filePath(QStringLiteral("config/Settings.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Transfer]\r\nDownloadReadTimeoutMs=1000\r\n");
    // Closing writes out the buffered text; before that, a reader of the settings could find the
    // file empty.
    ini.close();
    TAppPath::SetProgramFolder(program.path());

    const QString key = QStringLiteral("goodVoice/7_silent.bin");
    Server.Put(key, PatternBytes(1024 * 1024));
    // Some bytes arrive before the silence, so the connection is made and answered, and what runs
    // out is the wait for more data.
    Server.Store().SetStallAfter(1000);
    TMultiPartDownload d;
    TEvents e;
    Wire(d, e);
    d.SetDownloadURL(Server.Store().DownloadUrl(key));
    d.SetLocalFileName(Target());
    d.StartDownload();
    // The outcome is kept in a variable because ASSERT_TRUE leaves the function on failure. The
    // program folder must be put back first, or later tests would look for their settings in a
    // deleted temporary folder.
    const bool ended = QTest::qWaitFor([&] { return e.Ended() > 0; }, 20000);
    TAppPath::SetProgramFolder(saved);
    ASSERT_TRUE(ended);
    Settle();
    EXPECT_EQ(e.Error, 1);
    EXPECT_EQ(e.Finish, 0);
    EXPECT_FALSE(QFileInfo::exists(Target()));
}

TEST_F(HttpTransfer, DestroyedDownloaderCallsNothing)
{
    const QString key = QStringLiteral("goodVoice/7_gone.bin");
    Server.Put(key, PatternBytes(1024 * 1024));
    Server.Store().SetStallAfter(64 * 1024);
    // Declared before the download and kept past its deletion, so that a late event would still
    // have a valid place to be counted.
    TEvents e;
    auto* d = new TMultiPartDownload;
    Wire(*d, e);
    d->SetDownloadURL(Server.Store().DownloadUrl(key));
    d->SetLocalFileName(Target());
    d->StartDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->DownloadCount() > 0; }, 10000));
    delete d; // stops and joins both parts
    // Taken after the delete: a progress event still queued at that point would be delivered
    // during Settle and raise the count above this value.
    const int progress = e.Progress;
    Settle();
    EXPECT_EQ(e.Progress, progress);
    EXPECT_EQ(e.Ended(), 0);
}

TEST_F(HttpTransfer, StartWithoutAddressOrTargetOnlyTellsTheUser)
{
    auto msg = std::make_shared<TFakeMessages>();
    TMultiPartDownload d;
    TEvents e;
    Wire(d, e);
    d.SetMsgForm(msg);
    d.StartDownload();
    // The address is refused but counts as set, so the second start complains about the missing
    // file name. With a target set, the same kind of address ends in an error event instead, so
    // the check for the target comes first.
    d.SetDownloadURL(QStringLiteral("file:///x"));
    d.StartDownload();
    Settle();
    EXPECT_EQ(msg->Shown, (QStringList{QStringLiteral("没有设置要下载的网址"), QStringLiteral("没有设置要保存的文件名")}));
    EXPECT_EQ(e.Ended(), 0);
}

namespace {

struct TUploadOutcome
{
    int End = 0;
    int Error = 0;
};

// Uploads File with the fields of a reply 12 (in the JSON reader's order), then Extra.
TUploadOutcome Upload(const QString& Url, const QJsonObject& Fields, const QString& File,
                      const QList<QPair<QString, QString>>& Extra = {})
{
    TUploadOutcome out;
    // Declared after out, so the uploader is destroyed first and its handlers do not outlive the
    // counts they refer to.
    TUploader u;
    u.SetUploadServer(Url);
    // QJsonObject iterates in the order of its sorted keys, the same order keys() gives, which is
    // what lets a test predict the order of the parts.
    for (auto it = Fields.begin(); it != Fields.end(); ++it)
        u.AddField(it.key(), it.value().toString());
    u.AddFile(QStringLiteral("file"), File);
    for (const auto& f : Extra)
        u.AddField(f.first, f.second);
    u.SetOnUploadEnd([&](QObject*) { ++out.End; });
    u.SetOnUploadError([&](QObject*) { ++out.Error; });
    u.StartUpload();
    // EXPECT rather than ASSERT, because ASSERT works only in functions returning void. After a
    // time-out both counts are returned as zero.
    EXPECT_TRUE(QTest::qWaitFor([&] { return out.End + out.Error > 0; }, 20000));
    Settle();
    return out;
}

} // namespace

TEST_F(HttpTransfer, UploadSucceedsOnlyOn204)
{
    const QString file = Local.filePath(QStringLiteral("voice.mp3"));
    const QByteArray bytes = PatternBytes(300001);
    {
        // The inner scope closes the file, so all its bytes are on disk before the upload reads
        // them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString key = QStringLiteral("goodVoice/7_up.mp3");
    const QJsonObject reply = Server.Store().IssueUpload(7, key);
    ASSERT_FALSE(reply.isEmpty());
    const QString url = reply.value(QStringLiteral("uploadurl")).toString();
    const QJsonObject fields = reply.value(QStringLiteral("fields")).toObject();

    // 204: stored, fields in order and raw, the field added after the file after it.
    const TUploadOutcome ok = Upload(url, fields, file, {{QStringLiteral("note"), QStringLiteral("a=b")}});
    EXPECT_EQ(ok.End, 1);
    EXPECT_EQ(ok.Error, 0);
    EXPECT_EQ(ReadFile(Server.Store().FilePath(key)), bytes);
    // A copy of the record, taken before the later uploads add their own.
    const THttpFileStore::TRecord last = Server.Store().Received().last();
    QList<QByteArray> expectedNames;
    for (const QString& name : fields.keys())
        expectedNames << name.toLatin1();
    expectedNames << "file" << "note";
    EXPECT_EQ(last.PartNames, expectedNames);
    // The "=" must arrive as it is; form URL encoding would have turned the value into "a%3Db".
    EXPECT_EQ(last.Fields.last(), qMakePair(QByteArray("note"), QByteArray("a=b")));
    EXPECT_EQ(last.Status, 204);

    // 200 with a body: an error.
    Server.Store().SetUploadStatus(200);
    const TUploadOutcome ok200 = Upload(url, fields, file);
    EXPECT_EQ(ok200.End, 0);
    EXPECT_EQ(ok200.Error, 1);
    // Put back so that the errors below come from their own causes and not from the 200 answer.
    Server.Store().SetUploadStatus(204);

    // A refused port: an error.
    const TUploadOutcome refused =
        Upload(QStringLiteral("http://127.0.0.1:%1/upload").arg(RefusedPort()), fields, file);
    EXPECT_EQ(refused.Error, 1);
    EXPECT_EQ(refused.End, 0);

    // A missing file: an error, nothing sent.
    const TUploadOutcome missing = Upload(url, fields, Local.filePath(QStringLiteral("none.mp3")));
    EXPECT_EQ(missing.Error, 1);

    // Not an http address: an error.
    EXPECT_EQ(Upload(QStringLiteral("file:///tmp/x"), fields, file).Error, 1);
}

TEST_F(HttpTransfer, FilePartCarriesItsContentType)
{
    // Recordings keep the byte-exact audio/mpeg part; pictures name their own type.
    const QString file = Local.filePath(QStringLiteral("me.jpg"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpg");
    }
    struct TCase
    {
        QString Given; // empty: the default
        QByteArray Expected;
    };
    const TCase cases[] = {{QString(), "audio/mpeg"}, {QStringLiteral("image/jpeg"), "image/jpeg"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected.constData());
        TUploader u;
        if (c.Given.isEmpty())
            u.AddFile(QStringLiteral("file"), file);
        else
            u.AddFile(QStringLiteral("file"), file, c.Given);
        // The assembled body is read directly, with nothing sent. Reading moves the device to its
        // end, so each case builds a new uploader.
        const QByteArray body = u.UploadData()->readAll();
        EXPECT_TRUE(body.contains("Content-Type: " + c.Expected + "\r\n")) << body.constData();
        // A given type replaces the default; it is not written as a second header.
        EXPECT_EQ(body.count("Content-Type:"), 1);
    }
}

TEST_F(HttpTransfer, StorageRefusesTicketsItDidNotIssue)
{
    const QString file = Local.filePath(QStringLiteral("v.mp3"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    const QString key = QStringLiteral("review/7_x.mp3");
    const QJsonObject reply = Server.Store().IssueUpload(7, key);
    const QString url = reply.value(QStringLiteral("uploadurl")).toString();
    const QJsonObject fields = reply.value(QStringLiteral("fields")).toObject();

    struct TCase
    {
        const char* Name;
        QString Field;
        QString Value;
    };
    // Each case changes one field of a valid ticket and keeps the rest, so the refusal can be
    // traced to that field. The later expiry is refused even though it only extends the ticket's
    // life.
    const TCase cases[] = {
        {"other key", QStringLiteral("key"), QStringLiteral("review/7_other.mp3")},
        {"other user", QStringLiteral("uid"), QStringLiteral("8")},
        {"later expiry", QStringLiteral("expires"), QString::number(fields.value(QStringLiteral("expires")).toString().toLongLong() + 100)},
        {"bad signature", QStringLiteral("signature"), QString(64, QLatin1Char('0'))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QJsonObject forged = fields;
        // insert replaces the value of an existing key, so the number of fields and their order
        // stay as issued.
        forged.insert(c.Field, c.Value);
        EXPECT_EQ(Upload(url, forged, file).Error, 1);
        EXPECT_EQ(Server.Store().Received().last().Status, 403);
    }
    // This ticket comes from the store itself with nothing altered, and is refused for its age
    // alone.
    const QJsonObject expired =
        Server.Store().IssueUpload(7, key, nullptr, -10).value(QStringLiteral("fields")).toObject();
    EXPECT_EQ(Upload(url, expired, file).Error, 1);
    EXPECT_FALSE(QFileInfo::exists(Server.Store().FilePath(key)));
    // The forged "other key" case names this path, so it is checked too.
    EXPECT_FALSE(QFileInfo::exists(Server.Store().FilePath(QStringLiteral("review/7_other.mp3"))));
}

TEST_F(HttpTransfer, FormDownloadsAndCloses)
{
    const QString key = QStringLiteral("material/7_book.zip");
    const QByteArray bytes = PatternBytes(2 * 1024 * 1024 + 1);
    Server.Put(key, bytes);
    QStringList said;
    THttpTransfer form;
    form.SetDoSomething([&](const QString& s) { said << s; });
    form.SetDownloadURL(Server.Store().DownloadUrl(key));
    form.SetSaveFile(Target());
    form.SetDescription(QStringLiteral("课本"));
    // exec blocks until the dialog closes. Nothing here clicks a button, so the form has to close
    // itself when the download ends.
    form.exec();
    EXPECT_TRUE(form.DownloadResult());
    EXPECT_EQ(ReadFile(Target()), bytes);
    EXPECT_EQ(said, (QStringList{QStringLiteral("show module"), QStringLiteral("close module")}));
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("TransferingProgress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(HttpTransfer, FormWithFailedSizeQueryClosesWithoutFile)
{
    THttpTransfer form;
    form.SetDownloadURL(QStringLiteral("http://127.0.0.1:%1/files/x").arg(RefusedPort()));
    form.SetSaveFile(Target());
    // The form must close by itself on failure too, otherwise this call would not return.
    form.exec();
    EXPECT_FALSE(form.DownloadResult());
    EXPECT_FALSE(QFileInfo::exists(Target()));
}

TEST_F(HttpTransfer, FormUploadResultFollowsTheStatus)
{
    const QString file = Local.filePath(QStringLiteral("a.mp3"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mp3");
    }
    // The same request is made both times and only the answer differs, so the result must depend
    // on the status being exactly 204, not on any success code.
    for (int status : {204, 200}) {
        SCOPED_TRACE(status);
        Server.Store().SetUploadStatus(status);
        const QJsonObject reply = Server.Store().IssueUpload(7, QStringLiteral("avatar/7_me.png"));
        THttpTransfer form;
        form.SetUploadServer(reply.value(QStringLiteral("uploadurl")).toString());
        const QJsonObject fields = reply.value(QStringLiteral("fields")).toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            form.AddField(it.key(), it.value().toString());
        form.SetUploadFile(file);
        form.exec();
        EXPECT_EQ(form.UploadResult(), status == 204);
    }
}

TEST_F(HttpTransfer, ClosingDuringUploadLeavesResultFalse)
{
    // A server that takes the post and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Connections are accepted but neither read nor answered. The sockets belong to the server
    // object and are freed with it.
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
    const QString file = Local.filePath(QStringLiteral("a.mp3"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mp3");
    }
    QStringList said;
    THttpTransfer form;
    form.SetDoSomething([&](const QString& s) { said << s; });
    form.SetUploadServer(QStringLiteral("http://127.0.0.1:%1/upload").arg(silent.serverPort()));
    form.AddField(QStringLiteral("key"), QStringLiteral("avatar/7_a"));
    form.SetUploadFile(file);
    // The zero timer fires once exec runs its event loop, which is the only way to act while exec
    // blocks. Waiting for the connection makes the click land during the upload; if none comes,
    // the click still follows after 5 seconds, so exec can return.
    QTimer::singleShot(0, &form, [&] {
        (void)QTest::qWaitFor([&] { return !held.isEmpty(); }, 5000);
        const QString shots = qEnvironmentVariable("VOCENDO_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            form.grab().save(shots + QStringLiteral("/transfer-upload.png"));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    });
    form.exec();
    EXPECT_FALSE(form.UploadResult());
    // One connection only: the post is not tried again after the close.
    EXPECT_EQ(held.size(), 1);
    EXPECT_EQ(said, (QStringList{QStringLiteral("show module"), QStringLiteral("close module")}));
}

TEST_F(HttpTransfer, QuietDownloadFollowsRedirectsAndWritesOnlyWholeFiles)
{
    const QString key = QStringLiteral("avatar/7_face.png");
    const QByteArray bytes = PatternBytes(5000);
    Server.Put(key, bytes);
    Server.Store().AddRedirect(QStringLiteral("avatar/7_moved.png"), Server.Store().DownloadUrl(key));
    {
        THttpTransfer form;
        form.SetDownloadURL(Server.Store().BaseUrl() + QStringLiteral("/files/avatar/7_moved.png"));
        form.SetSaveFile(Target(QStringLiteral("face.png")));
        // No exec is needed: the call returns with the download already finished and its result
        // set.
        form.DownloadingQuiet();
        EXPECT_TRUE(form.DownloadResult());
        EXPECT_EQ(ReadFile(Target(QStringLiteral("face.png"))), bytes);
    }
    // A redirect that leaves http(s), a missing file: nothing written.
    Server.Store().AddRedirect(QStringLiteral("avatar/7_local.png"), QStringLiteral("file:///etc/passwd"));
    // The first path exists on the server but redirects to a scheme that is not allowed, so the
    // check has to be applied to the redirect target and not just to the first address.
    const QString failing[] = {QStringLiteral("/files/avatar/7_local.png"), QStringLiteral("/files/avatar/7_none.png")};
    for (const QString& path : failing) {
        THttpTransfer form;
        form.SetDownloadURL(Server.Store().BaseUrl() + path);
        form.SetSaveFile(Target(QStringLiteral("bad.png")));
        form.DownloadingQuiet();
        EXPECT_FALSE(form.DownloadResult()) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("bad.png"))));
    }
}

TEST_F(HttpTransfer, ClosingDuringDownloadLeavesResultFalse)
{
    const QString key = QStringLiteral("material/7_big.zip");
    Server.Put(key, PatternBytes(2 * 1024 * 1024));
    // Size and stall belong together. The first range covers bytes 0 to 1048576, which is 1048577
    // bytes, and stalls one byte short; the second has 1048575 and completes. The bar stops at
    // 2097151 of 2097152, so changing one number means changing the other and the expected values.
    Server.Store().SetStallAfter(1024 * 1024);
    const QString shots = qEnvironmentVariable("VOCENDO_SCREENSHOT_DIR");
    THttpTransfer form;
    form.SetDownloadURL(Server.Store().DownloadUrl(key));
    form.SetSaveFile(Target());
    form.SetDescription(QStringLiteral("正在下载课本《英语》第一单元"));
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("TransferingProgress"));
    // Checked before exec, because the timer handler below uses the pointer.
    ASSERT_NE(bar, nullptr);
    int seen = 0;
    QTimer::singleShot(0, &form, [&] {
        // Each part stops after 1 MiB: the second (1 MiB - 1) is whole, the first waits.
        (void)QTest::qWaitFor([&] { return bar->value() >= 2 * 1024 * 1024 - 1; }, 10000);
        // Read before the click, so that closing the form cannot affect the value compared later.
        seen = bar->value();
        if (!shots.isEmpty())
            form.grab().save(shots + QStringLiteral("/transfer-download.png"));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    });
    form.exec();
    EXPECT_EQ(seen, 2 * 1024 * 1024 - 1);
    EXPECT_EQ(bar->maximum(), 2 * 1024 * 1024);
    EXPECT_FALSE(form.DownloadResult());
    EXPECT_FALSE(QFileInfo::exists(Target()));
}

TEST_F(HttpTransfer, FormRendersOffscreen)
{
    const QString dir = qEnvironmentVariable("VOCENDO_SCREENSHOT_DIR");
    THttpTransfer form;
    form.SetDescription(QStringLiteral("正在下载课本《英语》第一单元"));
    form.show();
    QTest::qWait(50);
    const QImage shot = form.grab().toImage();
    // The grabbed image is in device pixels, so the logical size of 420 by 320 is scaled: at a
    // ratio of 2 it is 840 by 640.
    EXPECT_EQ(shot.size(), QSize(420, 320) * form.devicePixelRatio());
    if (!dir.isEmpty())
        shot.save(dir + QStringLiteral("/transfer-idle.png"));
    form.close();
}
