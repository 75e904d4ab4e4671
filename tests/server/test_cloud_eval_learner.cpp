// A whole cloud evaluation of real learner recordings: the grade engine converts the
// WAV to MP3 with lame, posts it to a real vocendo-server (--eval on port 0), which
// decodes it and scores it with the speech scorer; the reply comes back normalised.

#include "AppPath.h"
#include "ChivoxEngine.h"
#include "CommonConst.h"
#include "EvalResult.h"
#include "ProgramSettings.h"
#include "ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString LearnerDir = QStringLiteral(LEARNER_SPEECH_DIR);

class CloudEvalLearner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start({QStringLiteral("--eval"), QStringLiteral("127.0.0.1:0")}))
            << Server.Error().toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^eval 127\\.0\\.0\\.1:(\\d+)$"), QRegularExpression::MultilineOption)
                .match(Server.Output());
        ASSERT_TRUE(m.hasMatch()) << Server.Output().toStdString();
        // The client's settings name that server and the key it ships with.
        const TProgramSettings shipped = TProgramSettings::LoadFrom(
            QString::fromLocal8Bit(qgetenv("VOCENDO_BIN_DIR")) + QStringLiteral("/config/Settings.ini"));
        QDir().mkpath(Dir.filePath(QStringLiteral("config")));
        QFile ini(Dir.filePath(QStringLiteral("config/Settings.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Evaluator]\r\nHost=127.0.0.1\r\nPort=" + m.captured(1).toUtf8() + "\r\nAppKey="
                  + shipped.EvaluatorAppKey().toUtf8() + "\r\n");
        ini.close();
        // The phoneme table the word transform reads.
        QFile::copy(QString::fromLocal8Bit(qgetenv("VOCENDO_BIN_DIR")) + QStringLiteral("/config/Phonetic.ini"),
                    Dir.filePath(QStringLiteral("config/Phonetic.ini")));
        TAppPath::SetProgramFolder(Dir.path());
        EngineType = 2;
        Engine.InitializeEngine();
    }
    void TearDown() override
    {
        EngineType = 0;
        TAppPath::SetProgramFolder(QString());
    }

    // A copy of a learner recording (the MP3 is written beside it, never into the corpus).
    QString Copy(const QString& Id)
    {
        const QString target = Dir.filePath(Id + QStringLiteral(".wav"));
        QFile::remove(target);
        QFile::remove(Dir.filePath(Id + QStringLiteral(".mp3")));
        EXPECT_TRUE(QFile::copy(LearnerDir + QStringLiteral("/wav/") + Id + QStringLiteral(".wav"), target));
        return target;
    }
    TEvalResult Judge(TScoreType Type, const QString& Text, const QString& Wav)
    {
        bool flag = false;
        Engine.SetTempParameter(QJsonObject{{QStringLiteral("HideForm"), 1}});
        Engine.Excute_Second(Type, Text, Wav, 0, &flag);
        return ReadEvalResult(Engine.GetScore());
    }

    QTemporaryDir Dir;
    TServerProcess Server;
    TChivoxEngine Engine;
};

TEST_F(CloudEvalLearner, SentenceScoredAgainstTheRightTextAndAWrongOne)
{
    const QString wav = Copy(QStringLiteral("000010149")); // BOB LIVES IN CAIRO NOW
    const TEvalResult right = Judge(stSent, QStringLiteral("Bob lives in Cairo now."), wav);
    ASSERT_TRUE(right.HasResult) << Engine.GetScore().toStdString();
    ASSERT_TRUE(right.Overall && right.Fluency && right.Accuracy);
    QStringList words;
    for (const QJsonValue& v : right.Details)
        words << v.toObject().value(QStringLiteral("char")).toString().toLower();
    EXPECT_EQ(words.join(QLatin1Char(' ')), QStringLiteral("bob lives in cairo now"));
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("000010149.mp3"))));

    // The stored MP3 is posted as it is (re-judging), with a text the learner did not read.
    const TEvalResult wrong =
        Judge(stSent, QStringLiteral("The weather was cold."), Dir.filePath(QStringLiteral("000010149.mp3")));
    ASSERT_TRUE(wrong.HasResult) << Engine.GetScore().toStdString();
    EXPECT_GT(*right.Overall, *wrong.Overall + 15);
}

TEST_F(CloudEvalLearner, ChoiceRecognisesTheOptionRead)
{
    const QString wav = Copy(QStringLiteral("000050024")); // BILLY LOVES AMERICA
    const TEvalResult r =
        Judge(stChoc, QStringLiteral("A. Billy loves America.\r\nB. The shop is closed on Sunday."), wav);
    ASSERT_TRUE(r.HasResult) << Engine.GetScore().toStdString();
    ASSERT_TRUE(r.Rec && r.Conf);
    EXPECT_EQ(*r.Rec, QStringLiteral("A. Billy loves America."));
    EXPECT_GE(*r.Conf, 30);
}

TEST_F(CloudEvalLearner, WordWithItsPhonemes)
{
    // A spoken word made at test time (flite), as 16 kHz mono like the recorder's.
    const QString raw = Dir.filePath(QStringLiteral("word8k.wav"));
    const QString wav = Dir.filePath(QStringLiteral("word.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("flite"), {QStringLiteral("-t"), QStringLiteral("water"),
                                                          QStringLiteral("-o"), raw}), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {raw, QStringLiteral("-r"), QStringLiteral("16000"),
                                                        QStringLiteral("-c"), QStringLiteral("1"),
                                                        QStringLiteral("-b"), QStringLiteral("16"), wav}), 0);
    const TEvalResult r = Judge(stWord, QStringLiteral("water"), wav);
    ASSERT_TRUE(r.HasResult && r.Overall) << Engine.GetScore().toStdString();
    ASSERT_EQ(r.Details.size(), 1);
    const QJsonObject word = r.Details.first().toObject();
    EXPECT_EQ(word.value(QStringLiteral("char")).toString(), QStringLiteral("water"));
    const QJsonArray phone = word.value(QStringLiteral("phone")).toArray();
    EXPECT_GE(phone.size(), 3) << Engine.GetScore().toStdString();
    for (const QJsonValue& p : phone)
        EXPECT_FALSE(p.toObject().value(QStringLiteral("char")).toString().isEmpty());
}

} // namespace
