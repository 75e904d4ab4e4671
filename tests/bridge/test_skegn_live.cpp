// The bridge-backed grade engine on the real speech scorer: a learner's recording played
// into the sound engine at the pace of a microphone, scored while it is recorded.

#include "../audio/AudioFakes.h"
#include "AppPath.h"
#include "BASSEngine.h"
#include "BassBackend.h"
#include "SkegnEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Learners = QStringLiteral(LEARNER_SPEECH_DIR);

QJsonObject Obj(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

class SkegnLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QFile::exists(Learners + "/wav/000010149.wav")) << "the learner recordings are missing from tests/data/learner-speech";
        TAppPath::SetProgramFolder(Dir.path());
        for (const char* lib : {"Scorlink.so", "libskegn.so"})
            ASSERT_TRUE(QFile::copy(QString(SCORLINK_DIR "/") + lib, Dir.filePath(lib))) << lib;
        QFile cfg(Dir.filePath("audio.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("[Sound Output]\nDevice=-1\nVolume=1\n[Sound Input]\nDevice=-1\n");
        cfg.close();
        bass::SelectFakeBackend({{"Speakers", true}}, {{"Mic", true}}, 20.0);
        Sound = std::make_shared<TBASSEngine>();
        Sound->SetMyMsg(std::make_shared<TRecordingMessage>());
        // Every recording plays the learner's file from its start.
        bass::SetCaptureFile((Learners + "/wav/000010149.wav").toStdString());
        Sound->EngineInit(7);
    }
    void TearDown() override
    {
        if (Sound)
            Sound->EngineFree();
        bass::SetCaptureFile(std::string());
    }
    // Plays the learner's recording into the microphone and scores it live against Text.
    QJsonObject ScoreLive(TSkegnEngine& engine, const QString& text)
    {
        Sound->StartRecord(QString());
        EXPECT_TRUE(Sound->GetisRecording());
        // The recording is about 3.3 s long; the page's time limit ends it.
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(engine.Excute(stSent, QString(), text, 4), 0);
        std::fprintf(stderr, "%s (%lld ms): %s\n", qPrintable(text), static_cast<long long>(clock.elapsed()),
                     qPrintable(engine.GetScore()));
        return Obj(engine.GetScore());
    }

    QTemporaryDir Dir;
    std::shared_ptr<TBASSEngine> Sound;
};

} // namespace

TEST_F(SkegnLive, ALearnerIsScoredWhileSpeaking)
{
    TSkegnEngine engine;
    engine.SetSndEngine(Sound);
    engine.InitializeEngine();
    ASSERT_TRUE(engine.GetReady());

    const QJsonObject right = ScoreLive(engine, "Bob lives in Cairo now");
    ASSERT_TRUE(right.value("result").isString()) << QJsonDocument(right).toJson().toStdString();
    const QJsonObject result = Obj(right.value("result").toString());
    const QJsonArray details = result.value("details").toArray();
    ASSERT_EQ(details.size(), 5);
    EXPECT_EQ(details.at(0).toObject().value("char").toString().toLower(), "bob");
    EXPECT_TRUE(Obj(result.value("fluency").toString()).contains("overall"));
    const double overall = result.value("overall").toDouble();
    EXPECT_GT(overall, 40);
    EXPECT_LE(overall, 100);

    // The same speech against words that were not said scores lower.
    const QJsonObject wrong = ScoreLive(engine, "Seven green apples fell down");
    ASSERT_TRUE(wrong.value("result").isString());
    const double wrongOverall = Obj(wrong.value("result").toString()).value("overall").toDouble();
    EXPECT_LT(wrongOverall, overall);
    engine.FinalizeEngine();
}
