// The bridge-backed grade engine judging stored recordings (IFileEvaluator) on the real
// speech scorer: a learner's WAV and the MP3 made from it by lame, each against the
// sentence read and against one not read, as a passage and as an open answer.

#include "AppPath.h"
#include "FileEvaluator.h"
#include "SkegnEngine.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Learners = QStringLiteral(LEARNER_SPEECH_DIR);
const QString Wav = Learners + QStringLiteral("/wav/000010149.wav"); // "BOB LIVES IN CAIRO NOW"

double Overall(const QString& Result)
{
    const QJsonObject outer = QJsonDocument::fromJson(Result.toUtf8()).object();
    const QJsonValue inner = outer.value("result");
    const QJsonObject result =
        inner.isString() ? QJsonDocument::fromJson(inner.toString().toUtf8()).object() : inner.toObject();
    return result.value("overall").toDouble(-1);
}

double Lines(const QString& Result)
{
    return QJsonDocument::fromJson(Result.toUtf8()).object().value("lines").toArray().at(0).toObject().value("score").toDouble(-1);
}

class SkegnFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        if (!QFile::exists(Wav))
            GTEST_SKIP() << "no learner recordings";
        TAppPath::SetProgramFolder(Dir.path());
        for (const char* lib : {"Scorlink.so", "libskegn.so"})
            ASSERT_TRUE(QFile::copy(QString(SCORLINK_DIR "/") + lib, Dir.filePath(lib))) << lib;
        Mp3 = Dir.filePath("answer.mp3");
        const QString lame = QStandardPaths::findExecutable("lame");
        ASSERT_FALSE(lame.isEmpty());
        QProcess p;
        p.start(lame, {"--quiet", "-m", "m", Wav, Mp3});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0);
    }
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }

    QTemporaryDir Dir;
    QString Mp3;
};

} // namespace

TEST_F(SkegnFile, JudgesAStoredWavAndItsMp3AsItJudgesThemLive)
{
    QByteArray pcm;
    ASSERT_TRUE(TSkegnEngine::DecodeForScoring(Mp3, &pcm));
    EXPECT_GT(pcm.size(), 16000 * 2 * 2) << "more than two seconds at 16 kHz";
    QFile text(Dir.filePath("not-audio.mp3"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound");
    text.close();
    EXPECT_FALSE(TSkegnEngine::DecodeForScoring(text.fileName(), &pcm));

    TSkegnEngine engine;
    engine.InitializeEngine();
    ASSERT_TRUE(engine.GetReady());
    IFileEvaluator* files = &engine;

    const QString right = "Bob lives in Cairo now.";
    const QString wrong = "Seven green apples fell down.";
    const double wav = Overall(files->EvaluateFile(stPred, right, QString(), Wav));
    EXPECT_EQ(Overall(engine.GetScore()), wav) << "GetScore gives the same result";
    const double mp3 = Overall(files->EvaluateFile(stPred, right, QString(), Mp3));
    const double other = Overall(files->EvaluateFile(stPred, wrong, QString(), Mp3));
    std::fprintf(stderr, "passage: wav %.1f, mp3 %.1f, other text %.1f\n", wav, mp3, other);
    EXPECT_GT(wav, 30);
    EXPECT_NEAR(mp3, wav, 15) << "the MP3 scores close to its WAV";
    EXPECT_LT(other, mp3 - 10);

    // An open answer with keywords (question type 6), as part 3 is judged.
    const double open = Lines(files->EvaluateFile(stNone, right, "cairo|bob", Mp3));
    std::fprintf(stderr, "open answer: %.1f\n", open);
    EXPECT_GE(open, 0);

    // A file that is not there judges nothing.
    EXPECT_TRUE(files->EvaluateFile(stPred, right, QString(), Dir.filePath("gone.mp3")).isEmpty());
    engine.FinalizeEngine();
}
