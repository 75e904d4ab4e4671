// A stored recording scored by the bridge-backed engine on the real speech scorer
// (IFileEvaluator), against what the live path gives: a learner's recording played into
// the sound engine at a microphone's pace and scored while it is recorded, then the same
// recording from its WAV and its MP3; an open answer with keywords; files that are not
// judged; a closed evaluation and one asked for while another runs.

#include "../audio/AudioFakes.h"
#include "AppPath.h"
#include "BASSEngine.h"
#include "BassBackend.h"
#include "SkegnEngine.h"
#include "SoundFixtures.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString Learners = QStringLiteral(LEARNER_SPEECH_DIR);
const QString BobText = QStringLiteral("Bob lives in Cairo now");

// The overall of a passage result (its "result" is JSON text); -1 without one.
double Overall(const QString& Result)
{
    const QJsonObject o = QJsonDocument::fromJson(Result.toUtf8()).object();
    if (!o.value(QStringLiteral("result")).isString())
        return -1;
    return QJsonDocument::fromJson(o.value(QStringLiteral("result")).toString().toUtf8())
        .object()
        .value(QStringLiteral("overall"))
        .toDouble(-1);
}

class BridgeFileEvaluation : public ::testing::Test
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
        Wav = Dir.filePath(QStringLiteral("bob.wav"));
        ASSERT_TRUE(QFile::copy(Learners + "/wav/000010149.wav", Wav));
        Mp3 = Dir.filePath(QStringLiteral("bob.mp3"));
        ASSERT_TRUE(SoundFixtures::MakeMp3(Wav, Mp3));
        bass::SelectFakeBackend({{"Speakers", true}}, {{"Mic", true}}, 20.0);
        Sound = std::make_shared<TBASSEngine>();
        Sound->SetMyMsg(std::make_shared<TRecordingMessage>());
        bass::SetCaptureFile(Wav.toStdString());
        Sound->EngineInit(7);
        Engine.SetSndEngine(Sound);
        Engine.InitializeEngine();
        ASSERT_TRUE(Engine.GetReady());
    }
    void TearDown() override
    {
        Engine.FinalizeEngine();
        if (Sound)
            Sound->EngineFree();
        bass::SetCaptureFile(std::string());
        TAppPath::SetProgramFolder(QString());
    }

    QTemporaryDir Dir;
    QString Wav, Mp3;
    std::shared_ptr<TBASSEngine> Sound;
    TSkegnEngine Engine;
};

} // namespace

TEST_F(BridgeFileEvaluation, AStoredRecordingScoresCloseToTheLiveScoreOfTheSameSpeech)
{
    // Live: the learner speaks into the microphone, scored while recorded (4 s step).
    const QString recorded = Dir.filePath(QStringLiteral("live.wav"));
    Sound->StartRecord(recorded);
    ASSERT_TRUE(Sound->GetisRecording());
    ASSERT_EQ(Engine.Excute(stPred, recorded, BobText, 4), 0);
    const double live = Overall(Engine.GetScore());
    ASSERT_TRUE(QFile::exists(recorded));

    IFileEvaluator* files = &Engine;
    const double fromWav = Overall(files->EvaluateFile(stPred, BobText, QString(), Wav));
    EXPECT_EQ(Overall(Engine.GetScore()), fromWav) << "GetScore gives the file's result too";
    const double fromMp3 = Overall(files->EvaluateFile(stPred, BobText, QString(), Mp3));
    const double fromRecording = Overall(files->EvaluateFile(stPred, BobText, QString(), recorded));
    const double otherText = Overall(files->EvaluateFile(stPred, QStringLiteral("Peter has a beautiful hat"), QString(), Wav));
    std::fprintf(stderr, "live %.1f, WAV %.1f, MP3 %.1f, the live recording %.1f, another text %.1f\n", live, fromWav,
                 fromMp3, fromRecording, otherText);
    ASSERT_GT(live, 20);
    // Measured: live 51, WAV 52, MP3 53, the live recording 51, another text 14; the
    // margins leave four times that room.
    EXPECT_LE(std::fabs(fromWav - live), 8);
    EXPECT_LE(std::fabs(fromMp3 - live), 10);
    EXPECT_LE(std::fabs(fromRecording - live), 8);
    EXPECT_GT(fromWav, otherText + 15) << "the file is scored, not the text";

    // An open answer with keywords (question type 6) is judged from the file too.
    const QJsonObject open =
        QJsonDocument::fromJson(files->EvaluateFile(stNone, BobText, QStringLiteral("cairo|bob"), Mp3).toUtf8()).object();
    const QJsonValue lines = open.value(QStringLiteral("lines"));
    ASSERT_TRUE(lines.isArray()) << QJsonDocument(open).toJson().toStdString();
    EXPECT_GE(lines.toArray().at(0).toObject().value(QStringLiteral("score")).toDouble(-1), 0);

    // Files that are not judged: not there, not sound, longer than any answer (ten
    // minutes; silence at 8 kHz keeps the file small).
    QFile text(Dir.filePath(QStringLiteral("not-audio.mp3")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound");
    text.close();
    const QString tooLong = Dir.filePath(QStringLiteral("too-long.wav"));
    ASSERT_TRUE(SoundFixtures::WriteWav(tooLong, 8000, 1, QVector<int16_t>(601 * 8000, 0)));
    for (const QString& file : {Dir.filePath(QStringLiteral("none.wav")), text.fileName(), tooLong}) {
        EXPECT_TRUE(files->EvaluateFile(stPred, BobText, QString(), file).isEmpty()) << file.toStdString();
        EXPECT_TRUE(Engine.GetScore().isEmpty()) << file.toStdString();
    }
}

TEST_F(BridgeFileEvaluation, AClosedEvaluationEndsWithoutAResultAndNothingReentersMeanwhile)
{
    // Half a minute of speech judged as an open answer: the scorer works a while on it.
    QFile in(Wav);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray pcm = in.readAll().mid(44);
    QVector<int16_t> speech(pcm.size() / 2);
    std::memcpy(speech.data(), pcm.constData(), size_t(speech.size()) * 2);
    QVector<int16_t> long30;
    while (long30.size() < 30 * 16000)
        long30 += speech + QVector<int16_t>(8000, 0);
    const QString longWav = Dir.filePath(QStringLiteral("long.wav"));
    ASSERT_TRUE(SoundFixtures::WriteWav(longWav, 16000, 1, long30));

    QString second = QStringLiteral("not asked");
    int secondLive = 1;
    QTimer::singleShot(300, [&] {
        // Asked while the first runs: nothing, at once.
        second = Engine.EvaluateFile(stPred, BobText, QString(), Wav);
        secondLive = Engine.Excute(stPred, QString(), BobText, 1);
    });
    QTimer::singleShot(600, [&] {
        const TGetStrProc close = Engine.GetOnReceiveOutsideOperate();
        ASSERT_TRUE(close);
        close(QStringLiteral("close"));
    });
    const QString closed =
        Engine.EvaluateFile(stNone, QStringLiteral("bob lives in cairo now|billy loves america"), QString(), longWav);
    EXPECT_TRUE(closed.isEmpty()) << closed.toStdString();
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(secondLive, -1);
    EXPECT_FALSE(Engine.GetOnReceiveOutsideOperate()) << "the caller's callback is back";

    // The engine is free again.
    EXPECT_GT(Overall(Engine.EvaluateFile(stPred, BobText, QString(), Wav)), 20);
}
