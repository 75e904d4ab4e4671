// The sound engine on real devices: PortAudio over an ALSA configuration of the test's
// own (null playback, a capture device fed from a raw file), and the paced file input
// that stands in for a microphone when a recording must take real time.

#include "AppPath.h"
#include "BASSEngine.h"
#include "BassBackend.h"
#include "RecordStream.h"
#include "SoundFixtures.h"
#include "tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

class EngineDevices : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        Known = SoundFixtures::Tone(16000, 0.75, 311, 0.7);
        ASSERT_TRUE(SoundFixtures::UseFileCaptureAlsa(Dir->path(), Known));
    }
    static void TearDownTestSuite() { delete Dir; }

    void SetUp() override
    {
        ASSERT_TRUE(Program.isValid());
        TAppPath::SetProgramFolder(Program.path());
        QFile cfg(Program.filePath("audio.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("[Sound Output]\nDevice=-1\nVolume=1\n[Sound Input]\nDevice=-1\nMicrophone=0\nVolume=1\n");
    }
    void TearDown() override
    {
        Engine.EngineFree();
        bass::SetCaptureFile(std::string());
    }
    static QByteArray Pcm(const QVector<int16_t>& s)
    {
        return QByteArray(reinterpret_cast<const char*>(s.constData()), s.size() * 2);
    }

    static QTemporaryDir* Dir;
    static QVector<int16_t> Known;
    QTemporaryDir Program;
    TBASSEngine Engine;
};

QTemporaryDir* EngineDevices::Dir = nullptr;
QVector<int16_t> EngineDevices::Known;

} // namespace

TEST_F(EngineDevices, PlaysWavAndMp3MadeNow)
{
    Engine.EngineInit(7);
    ASSERT_TRUE(Engine.GetPlayerInit());
    const QString wav = Program.filePath("model.wav");
    ASSERT_TRUE(SoundFixtures::WriteWav(wav, 22050, 1, SoundFixtures::Tone(22050, 0.4, 440, 0.5)));
    const QString mp3 = Program.filePath("model.mp3");
    ASSERT_TRUE(SoundFixtures::MakeMp3(wav, mp3));
    int ends = 0;
    Engine.SetSndStopProc([&](QObject*) { ++ends; });
    Engine.PlaySound(wav, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 20000));
    Engine.PlaySound(mp3, 1, 30);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends == 2; }, 20000));
    EXPECT_NEAR(Engine.SoundLength(mp3), 0.4, 0.1);
}

TEST_F(EngineDevices, RecordsTheCaptureDeviceIntoTheWavExactly)
{
    Engine.EngineInit(7);
    ASSERT_TRUE(Engine.GetRecorderInit());
    const QString file = Program.filePath("tmp/part/answer.wav");
    Engine.StartRecord(file);
    ASSERT_TRUE(Engine.GetisRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TRecordStream::Shared().Size() >= 44 + Known.size() * 2; }, 20000));
    Engine.StopRecord();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_GE(bytes.size(), 44 + Known.size() * 2);
    EXPECT_EQ(bytes.mid(44, Known.size() * 2), Pcm(Known));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), quint32(bytes.size() - 44));
    EXPECT_DOUBLE_EQ(Engine.GetRecordFileLength(), (bytes.size() - 44) / 32000.0);
}

TEST_F(EngineDevices, PacedFileInputRecordsInRealTimeUntilATimerStops)
{
    struct Case
    {
        int rate;
        bool exact;  // a 16 kHz file arrives unchanged; others are resampled
    };
    for (Case c : {Case{16000, true}, Case{48000, false}}) {
        const QVector<int16_t> voice = SoundFixtures::Tone(c.rate, 0.3, 250, 0.6);
        const QString source = Program.filePath(QString("voice%1.wav").arg(c.rate));
        ASSERT_TRUE(SoundFixtures::WriteWav(source, c.rate, 1, voice));
        bass::SetCaptureFile(source.toStdString());
        Engine.EngineInit(7);
        ASSERT_TRUE(Engine.GetRecorderInit());
        const QString file = Program.filePath("timed.wav");
        Engine.StartRecord(file);
        // A page's timer ends the recording; the input arrived no faster than a microphone.
        QElapsedTimer clock;
        clock.start();
        const qint64 sizeAtStart = TRecordStream::Shared().Size();
        DelayTime(150);
        // Never more than the time that passed (one 20 ms block may be on its way).
        EXPECT_LE(TRecordStream::Shared().Size() - sizeAtStart, 32 * (clock.elapsed() + 40));
        DelayTime(450);
        Engine.StopRecord();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // 0.3 s of voice, then silence until the stop.
        ASSERT_GT(bytes.size(), 44 + 9600 + 3200);
        if (c.exact) {
            EXPECT_EQ(bytes.mid(44, 9600), Pcm(voice));
        }
        EXPECT_EQ(bytes.mid(bytes.size() - 640), QByteArray(640, 0));
        Engine.EngineFree();
    }
}
