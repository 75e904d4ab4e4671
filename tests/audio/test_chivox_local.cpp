// The grade engine's local-library path over a stand-in library with the same C face:
// configuration and requests, feeding the growing recording, and the message rules.

#include "AppPath.h"
#include "ChivoxEngine.h"
#include "CommonConst.h"
#include "FakeSound.h"
#include "RecordStream.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

enum { FakeResult = 0, FakeStartFails = 1, FakeError = 2, FakeVadEnd = 3 };

// Records while the shared recording is live; stopping finishes it.
class TStreamSound : public TRecordingSound
{
public:
    // Counts each request to stop, even when the stream is already finished, so a test can tell
    // whether the engine asked at all.
    int Stops = 0;
    bool GetisRecording() override { return TRecordStream::Shared().IsLive(); }
    void StopRecord() override
    {
        ++Stops;
        // Finishing clears IsLive, so GetisRecording turns false with it; a repeated stop changes
        // only the counter.
        if (TRecordStream::Shared().IsLive())
            TRecordStream::Shared().Finish();
    }
};

// Each byte is 7 more than the one before, modulo 256: seed 2 gives 2, 9, 16. As 7 is odd, all 256
// values appear before the run repeats, so lost or swapped bytes show up in a comparison, and
// different seeds tell blocks apart.
QByteArray Pattern(int Size, int Seed)
{
    QByteArray b(Size, '\0');
    for (int i = 0; i < Size; ++i)
        b[i] = char((i * 7 + Seed) & 0xff);
    return b;
}

class ChivoxLocal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The engine looks for the library in the program folder, so the copy must be there before
        // InitializeEngine runs.
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_AIENGINE), Dir.filePath(QStringLiteral("libaiengine.so"))));
        QDir().mkpath(Dir.filePath(QStringLiteral("config")));
        QFile ini(Dir.filePath(QStringLiteral("config/Settings.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[LocalEngine]\r\nAppKey=local-app\r\nSecretKey=local-secret\r\n");
        // Closing flushes the settings to disk before the engine reads them.
        ini.close();
        TAppPath::SetProgramFolder(Dir.path());
        // Loading one file twice in a process gives one shared instance, so the mode set here and
        // the data read back belong to the library the engine drives.
        Fake.setFileName(Dir.filePath(QStringLiteral("libaiengine.so")));
        ASSERT_TRUE(Fake.load()) << Fake.errorString().toStdString();
        SetMode = reinterpret_cast<void (*)(int)>(Fake.resolve("fake_set_mode"));
        FakeConfig = reinterpret_cast<const char* (*)()>(Fake.resolve("fake_config"));
        FakeRequest = reinterpret_cast<const char* (*)()>(Fake.resolve("fake_request"));
        FedSize = reinterpret_cast<long (*)()>(Fake.resolve("fake_fed_size"));
        FedBytes = reinterpret_cast<const char* (*)()>(Fake.resolve("fake_fed"));
        SetMode(FakeResult);
        EngineType = 1; // any engine type but the cloud's
        Engine.SetSndEngine(Sound);
        Engine.SetAccount(QStringLiteral("student7"));
        // Comes last because it depends on the program folder, the settings and the engine type
        // set above.
        Engine.InitializeEngine();
    }
    void TearDown() override
    {
        // The engine type and program folder are global, so they are put back for whatever test
        // runs next in this process.
        EngineType = 0;
        TAppPath::SetProgramFolder(QString());
    }
    // A recording already made: Bytes in the shared stream, finished.
    QByteArray Recorded(int Size)
    {
        // The header is 44 bytes, so Recorded(1000) leaves 1044 bytes in the stream. The bytes
        // returned are taken after Finish, which rewrites the length fields in the header, so they
        // differ from header plus body there.
        const QByteArray header = Pattern(44, 1);
        const QByteArray body = Pattern(Size, 2);
        const quint64 gen = TRecordStream::Shared().Begin(header);
        TRecordStream::Shared().Append(gen, body.constData(), body.size());
        TRecordStream::Shared().Finish();
        return TRecordStream::Shared().Bytes();
    }
    // Text that is not valid JSON gives an empty object, so a broken request fails the value
    // checks instead of crashing the test.
    QJsonObject Request() { return QJsonDocument::fromJson(FakeRequest()).object(); }

    // Declared first and so destroyed last: the folder outlives the engine and the library handle
    // that use files in it.
    QTemporaryDir Dir;
    QLibrary Fake;
    void (*SetMode)(int) = nullptr;
    const char* (*FakeConfig)() = nullptr;
    const char* (*FakeRequest)() = nullptr;
    long (*FedSize)() = nullptr;
    const char* (*FedBytes)() = nullptr;
    // The fixture keeps its own reference so that tests can read Stops after handing the sound to
    // the engine.
    std::shared_ptr<TStreamSound> Sound = std::make_shared<TStreamSound>();
    TChivoxEngine Engine;
};

TEST_F(ChivoxLocal, ConfigurationFromTheSettings)
{
    ASSERT_TRUE(Engine.GetReady());
    // Finalising without a session neither stops anything nor waits for a result.
    EXPECT_FALSE(Engine.FinalizeEngine());
    const QJsonObject config = QJsonDocument::fromJson(FakeConfig()).object();
    EXPECT_EQ(config.value("appKey").toString(), QStringLiteral("local-app"));
    EXPECT_EQ(config.value("secretKey").toString(), QStringLiteral("local-secret"));
    EXPECT_EQ(config.value("provision").toString(), QStringLiteral("aiengine.provision"));
    EXPECT_EQ(config.value("vad").toObject().value("sampleRate").toInt(), 16000);
    EXPECT_EQ(config.value("native").toObject().value("en.pred.exam").toObject().value("res").toString(),
              QStringLiteral("resource/bin/eng.pred.0.0.8"));
}

TEST_F(ChivoxLocal, FeedsTheGrowingRecordingAndKeepsTheFinalMessage)
{
    const QByteArray header = Pattern(44, 1);
    const QByteArray first = Pattern(32000, 2);
    // A 128 KiB limit is 131072 bytes, so this block needs at least two feeds, for instance 131072
    // and then 68928.
    const QByteArray second = Pattern(200000, 3); // more than one 128 KiB feed
    const quint64 gen = TRecordStream::Shared().Begin(header);
    TRecordStream::Shared().Append(gen, first.constData(), first.size());
    // The recording grows during the call only because Excute lets the event loop run while it
    // waits; if it blocked the loop, this timer would not fire and the stream would never finish.
    QTimer::singleShot(700, [gen, &second] {
        TRecordStream::Shared().Append(gen, second.constData(), second.size());
        TRecordStream::Shared().Finish();
    });
    // The quotation marks must be escaped in the request; otherwise its JSON would not parse and
    // the checks below would find nothing.
    const QString text = QStringLiteral("He said \"go\".");
    EXPECT_EQ(Engine.Excute(stPred, QStringLiteral("unused"), text, 9), 0);

    // The header is expected as it was begun: the engine read it while the recording was live,
    // before Finish filled in the lengths.
    EXPECT_EQ(QByteArray(FedBytes(), int(FedSize())), header + first + second); // header first, nothing lost
    const QJsonObject request = Request();
    EXPECT_EQ(request.value("coreProvideType").toString(), QStringLiteral("native"));
    EXPECT_EQ(request.value("vad").toObject().value("refDuration").toInt(), 9);
    EXPECT_EQ(request.value("app").toObject().value("userId").toString(), QStringLiteral("student7"));
    EXPECT_EQ(request.value("app").toObject().value("applicationId").toString(), QStringLiteral("local-app"));
    const QJsonObject inner = request.value("request").toObject();
    EXPECT_EQ(inner.value("coreType").toString(), QStringLiteral("en.pred.exam"));
    EXPECT_EQ(inner.value("refText").toObject().value("lm").toString(), text);
    const QJsonObject score = QJsonDocument::fromJson(Engine.GetScore().toUtf8()).object();
    EXPECT_EQ(score.value("result").toObject().value("overall").toInt(), 77);
    // Only a lower bound, since the counter also rises for stops requested after the stream has
    // finished.
    EXPECT_GE(Sound->Stops, 1);
}

TEST_F(ChivoxLocal, RequestPerScoreType)
{
    struct TCase
    {
        TScoreType Type;
        const char* CoreType;
        bool HasUser;
        bool HasRank;
    };
    const TCase cases[] = {
        {stWord, "en.word.score", false, true},
        {stSent, "en.sent.score", false, true},
        {stChoc, "en.sent.rec", true, false},
    };
    // One engine runs the three sessions in a row, so a field left over from one request would
    // show up in the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.CoreType);
        Recorded(1000);
        EXPECT_EQ(Engine.Excute(c.Type, QString(), QStringLiteral("hello"), 3), 0);
        const QJsonObject inner = Request().value("request").toObject();
        EXPECT_EQ(inner.value("coreType").toString(), QString::fromLatin1(c.CoreType));
        EXPECT_EQ(inner.value("refText").toString(), QStringLiteral("hello"));
        // Both sides are booleans: where no user is expected, a missing userId reads as an empty
        // string and passes. The rank check below looks for the key itself.
        EXPECT_EQ(inner.value("userId").toString() == QStringLiteral("student7"), c.HasUser);
        EXPECT_EQ(inner.contains("rank"), c.HasRank);
    }
}

TEST_F(ChivoxLocal, MessageRules)
{
    // A start refused: its code, the recording left alone, no result.
    SetMode(FakeStartFails);
    // Left live on purpose: the refused start must not finish it, which is why the test appends to
    // it and finishes it itself.
    const quint64 gen = TRecordStream::Shared().Begin(Pattern(44, 1));
    EXPECT_EQ(Engine.Excute(stSent, QString(), QStringLiteral("x"), 3), 70001);
    EXPECT_EQ(Sound->Stops, 0);
    EXPECT_TRUE(TRecordStream::Shared().IsLive());
    const QByteArray data = Pattern(5000, 4);
    TRecordStream::Shared().Append(gen, data.constData(), data.size());
    TRecordStream::Shared().Finish();

    // An error message ends the session without a result.
    SetMode(FakeError);
    Recorded(1000);
    // Zero here means only that the session started; the failure shows in the empty score.
    EXPECT_EQ(Engine.Excute(stSent, QString(), QStringLiteral("x"), 3), 0);
    EXPECT_EQ(Engine.GetScore(), QString());

    // Speech ended ("vad_status" "2"): feeding stops after the first chunk though the
    // recording goes on.
    SetMode(FakeVadEnd);
    const quint64 live = TRecordStream::Shared().Begin(Pattern(44, 1));
    const QByteArray part = Pattern(8000, 5);
    TRecordStream::Shared().Append(live, part.constData(), part.size());
    QTimer::singleShot(600, [live, &part] { TRecordStream::Shared().Append(live, part.constData(), part.size()); });
    EXPECT_EQ(Engine.Excute(stSent, QString(), QStringLiteral("x"), 3), 0);
    // The header and the first part make 8044 bytes; feeding the late part as well would give
    // 16044.
    EXPECT_EQ(FedSize(), 44 + 8000);
    EXPECT_NE(Engine.GetScore(), QString());
}

// Uses no fixture, because SetUp would put a library in place; here the program folder is empty.
TEST(ChivoxLocalMissing, NoLibraryMeansNotReady)
{
    QTemporaryDir dir;
    TAppPath::SetProgramFolder(dir.path());
    EngineType = 1;
    TChivoxEngine engine;
    engine.InitializeEngine();
    EXPECT_FALSE(engine.GetReady());
    // With no library loaded, Excute returns -1 without a session, unlike a refused start, which
    // returns the library's own code.
    EXPECT_EQ(engine.Excute(stSent, QString(), QStringLiteral("x"), 3), -1);
    EXPECT_FALSE(engine.FinalizeEngine());
    EngineType = 0;
    TAppPath::SetProgramFolder(QString());
}

} // namespace
