// The grade engine's local-library path over the real libaiengine, fed a learner
// recording through the shared recording stream as the sound engine writes it.

#include "AppPath.h"
#include "ChivoxEngine.h"
#include "CommonConst.h"
#include "EvalResult.h"
#include "FakeSound.h"
#include "RecordStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TStreamSound : public TRecordingSound
{
public:
    bool GetisRecording() override { return TRecordStream::Shared().IsLive(); }
    void StopRecord() override
    {
        if (TRecordStream::Shared().IsLive())
            TRecordStream::Shared().Finish();
    }
};

} // namespace

TEST(ChivoxLocalReal, ScoresALearnerRecordingAsItGrows)
{
    // The library and its settings in a program folder of the test's own.
    QTemporaryDir dir;
    const QString bin = QString::fromLocal8Bit(qgetenv("VOCENDO_BIN_DIR"));
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/libaiengine.so"), dir.filePath(QStringLiteral("libaiengine.so"))));
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/config/Settings.ini"), dir.filePath(QStringLiteral("config/Settings.ini"))));
    TAppPath::SetProgramFolder(dir.path());
    EngineType = 1;

    QFile wav(QStringLiteral(LEARNER_SPEECH_DIR "/wav/000010149.wav")); // BOB LIVES IN CAIRO NOW
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray bytes = wav.readAll();
    ASSERT_GT(bytes.size(), 44);

    auto sound = std::make_shared<TStreamSound>();
    TChivoxEngine engine;
    engine.SetSndEngine(sound);
    engine.SetAccount(QStringLiteral("student1"));
    engine.InitializeEngine();
    ASSERT_TRUE(engine.GetReady());

    auto score = [&](const QString& Text) {
        // The recording arrives in two halves, the second while the engine feeds.
        TRecordStream& stream = TRecordStream::Shared();
        const quint64 gen = stream.Begin(bytes.left(44));
        const qsizetype half = 44 + (bytes.size() - 44) / 2;
        stream.Append(gen, bytes.constData() + 44, half - 44);
        QTimer::singleShot(600, [&stream, gen, &bytes, half] {
            stream.Append(gen, bytes.constData() + half, bytes.size() - half);
            stream.Finish();
        });
        EXPECT_EQ(engine.Excute(stSent, QString(), Text, 10), 0);
        return ReadEvalResult(engine.GetScore());
    };
    const TEvalResult right = score(QStringLiteral("Bob lives in Cairo now."));
    ASSERT_TRUE(right.HasResult && right.Overall) << engine.GetScore().toStdString();
    EXPECT_EQ(right.Details.size(), 5);
    const TEvalResult wrong = score(QStringLiteral("The weather was cold."));
    ASSERT_TRUE(wrong.HasResult && wrong.Overall) << engine.GetScore().toStdString();
    EXPECT_GT(*right.Overall, *wrong.Overall + 15);

    EngineType = 0;
    TAppPath::SetProgramFolder(QString());
}
