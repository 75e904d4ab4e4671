// The sound engine on the fake audio backend: configuration and device fallback, the
// device form, playback rules, score sounds, recording into the shared stream and the
// level meter.

#include "AppPath.h"
#include "AudioFakes.h"
#include "Bass.h"
#include "BassBackend.h"
#include "BASSEngine.h"
#include "Clock.h"
#include "IniFile.h"
#include "OneShotHttp.h"
#include "RecordStream.h"
#include "SndCfgForm.h"
#include "SoundFixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Gives each test its own program folder, a fake audio backend and an engine that is wired up but
// not yet initialised. A test writes audio.cfg first if it wants one and then calls EngineInit
// itself, because what happens at that moment is often the thing under test.
class SoundEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The engine's audio.cfg, daily log and testrec.wav are looked for in this folder by the
        // tests below, so it has to be set before any EngineInit.
        TAppPath::SetProgramFolder(Dir.path());
        // Output 0 opens and output 1, "Broken", does not. Of the two inputs "Mic" is the default
        // and "Headset" is not, so a test can tell a configured device from a fallback.
        bass::SelectFakeBackend({{"Speakers", true}, {"Broken", false, true}},
                                {{"Mic", true}, {"Headset", false}}, 20.0);
        // The version is kept outside the fixture; the tempo test leaves its last value behind,
        // and this puts it back for whichever test runs next.
        bass::SetFxVersionForTest(0);
        Msg = std::make_shared<TRecordingMessage>();
        QDir().mkpath(Dir.filePath("skin/Audio"));
        Archive = std::make_shared<TFolderArchive>(Dir.filePath("skin"));
        Engine.SetMyMsg(Msg);
        Engine.SetSndArchive(Archive);
    }
    void TearDown() override
    {
        Engine.EngineFree();
        Engine.SetSndStopProc(nullptr);
        // Faults belong to the fake backend, not to Engine, so without this they would carry over
        // into the next test.
        bass::ClearDeviceFaults();
    }
    // Writes the configuration a start reads. Having the file is also what keeps the device form
    // away at EngineInit(7): the tests of a first start leave this call out. A device of -1 means
    // the default one. The extra lines come last and so land in the [Sound Input] section, for
    // example "Microphone=0\nVolume=0.5\n".
    void WriteCfg(int playDevice, int recDevice, const QString& extra = {})
    {
        QFile f(Dir.filePath("audio.cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("[Sound Output]\nDevice=%1\nVolume=1\n[Sound Input]\nDevice=%2\n%3")
                    .arg(playDevice)
                    .arg(recDevice)
                    .arg(extra)
                    .toUtf8());
    }
    QString Wav(const QString& name, double seconds, int rate = 16000)
    {
        // One channel of a 440 Hz tone at half scale, so 0.5 s at the default rate is 8000
        // samples. The path is absolute, ready to be played as a file.
        QString p = Dir.filePath(name);
        EXPECT_TRUE(SoundFixtures::WriteWav(p, rate, 1, SoundFixtures::Tone(rate, seconds, 440, 0.5)));
        return p;
    }
    // Feeds samples and waits until the shared stream holds them all.
    void Record(const QVector<int16_t>& samples)
    {
        // Worked out before feeding, while the size still lacks these samples. Each takes two
        // bytes: after the 44-byte header, 1600 samples make the stream 3244 bytes long. The
        // capture arrives on its own time, so stopping right after the feed could cut off the end.
        const qint64 want = TRecordStream::Shared().Size() + samples.size() * 2;
        bass::FakeFeedCapture(samples.constData(), size_t(samples.size()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return TRecordStream::Shared().Size() >= want; }, 10000));
    }

    // Members are destroyed from the last to the first, so Engine goes while the message service,
    // the archive and the folder still exist.
    QTemporaryDir Dir;
    std::shared_ptr<TRecordingMessage> Msg;
    std::shared_ptr<TFolderArchive> Archive;
    TBASSEngine Engine;
};

} // namespace

// Both kinds of scoring call 85 and above excellent. With itype 1 good starts at 70, with itype 0
// at 60, so 65 is "You can do better" for the first and "good" for the second. The values sit on
// each limit and just below it, as 70 and 69.99, to catch a wrong comparison.
TEST(SoundEngineScore, ScoreToSoundTable)
{
    struct Case
    {
        double score;
        int itype;
        const char* entry;
    };
    const Case cases[] = {
        {100, 1, "Audio\\excellent.mp3"}, {85, 1, "Audio\\excellent.mp3"}, {85, 0, "Audio\\excellent.mp3"},
        {84.99, 1, "Audio\\good.mp3"},    {70, 1, "Audio\\good.mp3"},      {70, 0, "Audio\\good.mp3"},
        {69.99, 1, "Audio\\You can do better.mp3"}, {65, 1, "Audio\\You can do better.mp3"},
        {65, 0, "Audio\\good.mp3"},       {60, 0, "Audio\\good.mp3"},      {59.99, 0, "Audio\\You can do better.mp3"},
        {0, 1, "Audio\\You can do better.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBASSEngine::ScoreSoundEntry(c.score, c.itype), c.entry) << c.score << " " << c.itype;
}

TEST_F(SoundEngine, OpensTheConfiguredDevices)
{
    // Input 1 is the headset, not the default, so opening it shows that the configured number was
    // followed.
    WriteCfg(0, 1, "Microphone=0\nVolume=0.5\n");
    Engine.EngineInit(7);
    EXPECT_TRUE(Engine.GetPlayerInit());
    EXPECT_TRUE(Engine.GetRecorderInit());
    EXPECT_TRUE(Engine.GetMicrophoneInit());
    float volume = 0;
    // A clear OFF bit means that the input is switched on; the same call fills in the volume,
    // which must be the 0.5 from the file.
    EXPECT_EQ(bass::RecordGetInput(0, &volume) & bass::BASS_INPUT_OFF, 0u);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    EXPECT_TRUE(Msg->Messages.isEmpty());
    EXPECT_EQ(Engine.ErrorText(23), "设备不可用");
    EXPECT_EQ(Engine.ErrorText(12345), "未知错误");
}

TEST_F(SoundEngine, MissingDevicesFallBackToTheDefaultAndWriteMinusOne)
{
    WriteCfg(1, 9);  // a broken output, a recording device that is gone
    Engine.EngineInit(7);
    EXPECT_TRUE(Engine.GetPlayerInit());
    EXPECT_TRUE(Engine.GetRecorderInit());
    TIniFile ini(Dir.filePath("audio.cfg"));
    // The default of 99 stands for a missing key, so reading -1 proves that the fallback was
    // written into the file.
    EXPECT_EQ(ini.ReadInteger("Sound Output", "Device", 99), -1);
    EXPECT_EQ(ini.ReadInteger("Sound Input", "Device", 99), -1);
    EXPECT_EQ(ini.ReadInteger("Sound Input", "Microphone", 99), 0);
    // A fallback that works is silent: the messages are for when no device could be opened at all.
    EXPECT_TRUE(Msg->Messages.isEmpty());
}

TEST_F(SoundEngine, FallbackWithoutMicrophoneSwitchesNothingOn)
{
    // The one input is of the line type. The recorder still opens on it, but there is no
    // microphone to switch on, so the Microphone key must stay out of the file.
    bass::SelectFakeBackend({{"Speakers", true}}, {{"Line only", true, false, bass::BASS_INPUT_TYPE_LINE}}, 20.0);
    WriteCfg(-1, 4);
    Engine.EngineInit(7);
    EXPECT_TRUE(Engine.GetRecorderInit());
    TIniFile ini(Dir.filePath("audio.cfg"));
    EXPECT_EQ(ini.ReadInteger("Sound Input", "Device", 99), -1);
    EXPECT_FALSE(ini.ValueExists("Sound Input", "Microphone"));
}

TEST_F(SoundEngine, NoDevicesAtAllShowBothMessages)
{
    // Replaces the backend from SetUp before the engine opens anything. The file carries no
    // NoDevice mark, so both kinds are reported, playback first; the form tests further down cover
    // the marked case, which stays silent.
    bass::SelectFakeBackend({}, {}, 20.0);
    WriteCfg(-1, 3);
    Engine.EngineInit(7);
    EXPECT_FALSE(Engine.GetPlayerInit());
    EXPECT_FALSE(Engine.GetRecorderInit());
    EXPECT_EQ(Msg->Messages, QStringList({"初始化播放设备错误：设备不可用", "初始化录音设备错误：设备不可用"}));
}

TEST_F(SoundEngine, TenSecondsOfRecordingGiveTheExactFile)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    EXPECT_EQ(Engine.GetRecordingVol(), 0);  // no recording yet
    // Neither folder exists yet, so saving has to create them.
    const QString file = Dir.filePath("tmp/part/rec.wav");
    Engine.StartRecord(file);
    ASSERT_TRUE(Engine.GetisRecording());
    // Names this recording for the later reads: once another one starts, the same number must
    // answer rsGone instead of giving the new bytes.
    const quint64 gen = TRecordStream::Shared().Generation();
    Record(QVector<int16_t>(160000, 1234));
    Engine.StopRecord();
    EXPECT_FALSE(Engine.GetisRecording());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 160000 samples at 16000 a second are 10 s, or 320000 bytes at two bytes each, after a
    // 44-byte header. The RIFF size leaves out its first 8 bytes, which gives 320000 + 36 =
    // 320036; the data size at offset 40 is the bare 320000.
    ASSERT_EQ(bytes.size(), 44 + 320000);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 320036u);
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 24), 16000u);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), 320000u);
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 44), 1234);
    EXPECT_DOUBLE_EQ(Engine.GetRecordFileLength(), 10.0);
    // The finished recording stays readable, byte for byte the saved file, until the next one.
    QByteArray read;
    // Reading from position 0 includes the header, which is why the stream can be compared with
    // the whole file.
    EXPECT_EQ(TRecordStream::Shared().Read(gen, 0, &read), TRecordStream::rsFinished);
    EXPECT_EQ(read, bytes);
    Engine.StartRecord(file);
    EXPECT_EQ(TRecordStream::Shared().Read(gen, 0, &read), TRecordStream::rsGone);
    EXPECT_FALSE(QFile::exists(file));  // the stale file went at the start
    Engine.StopRecord();
    // Nothing recorded: no file, no length of an older one, the stream keeps its header.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Engine.GetRecordFileLength(), -1);
    // The header alone: the stream begins with its 44 bytes before any sample arrives.
    EXPECT_EQ(TRecordStream::Shared().Size(), 44);
}

TEST_F(SoundEngine, RecordingWithoutFileNameFillsTheStreamOnly)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    // An empty name still records: 1600 samples give 3200 bytes in the stream, but with no file
    // there is no file length either.
    Engine.StartRecord(QString());
    Record(QVector<int16_t>(1600, 5));
    Engine.StopRecord();
    EXPECT_EQ(TRecordStream::Shared().Size(), 44 + 3200);
    EXPECT_EQ(Engine.GetRecordFileLength(), -1);
}

TEST_F(SoundEngine, LevelOfSilenceAndOfAFullScaleTone)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    Engine.StartRecord(Dir.filePath("level.wav"));
    // 4000 zero samples, a quarter of a second. Silence during a recording reads -4, which differs
    // from the 0 given before any recording has begun.
    Record(QVector<int16_t>(4000, 0));
    EXPECT_EQ(Engine.GetRecordingVol(), -4);
    // Another 4000 samples, now at full scale; the silence recorded before them must not pull the
    // level down.
    Record(SoundFixtures::Tone(16000, 0.25, 700, 1.0));
    EXPECT_EQ(Engine.GetRecordingVol(), 100);
    Engine.StopRecord();
}

// A recording that cannot start says which device failed and what to try, once; the
// exam's start asks its question with the same description instead.
TEST_F(SoundEngine, RecordingThatCannotStartTellsTheUser)
{
    struct TCase
    {
        const char* Name;
        std::vector<bass::TFakeDevice> Captures;
        bass::TDeviceFault Fault;
        TSoundFault::TWhat What;
        QString Message;
    };
    const TCase cases[] = {
        {"no device", {}, {}, TSoundFault::NoDevice,
         "录音错误：没有找到可用的录音设备。请接好麦克风或耳麦，再到 设置 → 声音设置 中选择录音设备，然后重试。"},
        {"taken", {{"Mic", true}}, {bass::TDeviceFault::Refuse}, TSoundFault::Refused,
         "录音错误：录音设备“Mic”无法开始录音（设备被占用）。请检查麦克风或耳麦，或到 设置 → 声音设置 中选择其他录音设备，然后重试。"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bass::SelectFakeBackend({{"Speakers", true}}, c.Captures, 20.0);
        // Outputs get no fault, so what goes wrong below is down to the capture side.
        bass::SetDeviceFaults({}, c.Fault);
        WriteCfg(-1, -1);
        Engine.EngineInit(7);
        // Starting without a capture device can show a message of its own; clearing here leaves
        // just what StartRecord says.
        Msg->Messages.clear();
        Msg->Dialogs.clear();
        Engine.StartRecord(Dir.filePath("a.wav"));
        EXPECT_FALSE(Engine.GetisRecording());
        EXPECT_EQ(Msg->Messages, QStringList(c.Message));
        EXPECT_EQ(Engine.GetRecordFault().What, c.What);
        EXPECT_TRUE(Engine.GetRecordFault().Recording);
        // A recording that could not start leaves not even the header in the stream.
        EXPECT_EQ(TRecordStream::Shared().Size(), 0);
        Engine.StopRecord();
        EXPECT_FALSE(QFile::exists(Dir.filePath("a.wav")));

        Msg->Answer = mrYes;
        // The second argument makes this an exam's recording, which asks through a dialog instead
        // of showing a message.
        Engine.StartRecord(Dir.filePath("a.wav"), true);
        EXPECT_FALSE(Engine.GetisRecording());
        ASSERT_EQ(Msg->Dialogs.size(), 1);
        EXPECT_TRUE(Msg->Dialogs[0].startsWith("录音错误将导致您的音频无法采集"));
        EXPECT_EQ(Msg->GetMsgTitle(), "录音错误");
        // Skips the five characters of "录音错误：", since the dialog carries those words as its title.
        EXPECT_EQ(Msg->GetMsgDescription(), c.Message.mid(5)) << "the same words, under the title";
        EXPECT_EQ(Msg->GetConfirmButtonText(), "结束考试");
        EXPECT_TRUE(Engine.GetisSelectConfirmButton());
        EXPECT_EQ(Msg->Messages.size(), 1) << "no second message";
        // The next round selects another backend, so the devices of this one are released first.
        Engine.EngineFree();
        bass::ClearDeviceFaults();
    }
}

// A microphone that stops in the middle ends the recording where it stands: nothing of it
// is saved, the fault says so, and the user is told once (from the event loop; an exam's
// recording leaves the telling to the exam).
TEST_F(SoundEngine, RecordingDeviceLostInTheMiddleSavesNothing)
{
    // The microphone goes after 0.05 s of sound, which is 800 samples at 16000 a second, well
    // within the full second fed below.
    bass::SetDeviceFaults({}, {bass::TDeviceFault::Lose, 0.05});
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    for (bool exam : {false, true}) {
        SCOPED_TRACE(exam ? "exam" : "study");
        Msg->Messages.clear();
        const QString file = Dir.filePath("lost.wav");
        exam ? Engine.StartRecord(file, true) : Engine.StartRecord(file);
        ASSERT_TRUE(Engine.GetisRecording());
        // On the second pass this also shows that a new start clears the fault left by the first.
        EXPECT_FALSE(Engine.GetRecordFault());
        const QVector<int16_t> speech = SoundFixtures::Tone(16000, 1.0, 300, 0.5);
        // Fed directly, not through Record, which would wait for the whole second to reach the
        // stream; the device is lost long before that.
        bass::FakeFeedCapture(speech.constData(), size_t(speech.size()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Engine.GetisRecording(); }, 10000));
        EXPECT_EQ(Engine.GetRecordFault().What, TSoundFault::Lost);
        // Stopping after the loss must not save what had arrived up to then.
        Engine.StopRecord();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_LT(Engine.GetRecordFileLength(), 0);
        if (exam) {
            // The message comes from the event loop, so the loop has to run for a while before an
            // empty list means anything.
            QTest::qWait(50);
            EXPECT_TRUE(Msg->Messages.isEmpty());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !Msg->Messages.isEmpty(); }, 5000));
            EXPECT_EQ(Msg->Messages, QStringList("录音错误：录音设备“Mic”在录音中途停止了工作，这次录音没有保存。"
                                                 "请检查麦克风或耳麦的连接，或到 设置 → 声音设置 中选择其他录音设备，然后重试。"));
        }
    }
}

// Playback without a device, or on one that stops: the user's sounds say so once and the
// wait ends (with the end-of-playback handler, so nobody waits on); the program's own
// sounds (animations, score sounds) stay quiet; the exam's playback asks its question.
TEST_F(SoundEngine, PlaybackFaultsTellTheUserAndEndTheWait)
{
    // Serves two calls below: the copy is the archive's sound for a score of 85 or more, and
    // skin.wav itself stays in the folder. No device is there to play either, so it does not
    // matter that the copy is WAV data.
    QFile::copy(Wav("skin.wav", 0.2), Dir.filePath("skin/Audio/excellent.mp3"));
    bass::SelectFakeBackend({}, {{"Mic", true}}, 20.0);
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    Msg->Messages.clear();
    int ends = 0;
    Engine.SetSndStopProc([&](QObject*) { ++ends; });
    const QString model = Wav("model.wav", 1.0);
    // The overload tells whose sound it is: (file, int, int) is the user's and shows a message,
    // (file, bool, bool) is the program's own and stays quiet, and (file, int) is the exam's and
    // opens a dialog.
    Engine.PlaySound(model, 1, 0);
    const QString none = "播放错误：没有找到可用的播放设备。请接好耳机或音箱，再到 设置 → 声音设置 中选择播放设备，然后重试。";
    EXPECT_EQ(Msg->Messages, QStringList(none));
    EXPECT_EQ(Engine.GetPlayFault().What, TSoundFault::NoDevice);
    Engine.PlaySound(Dir.filePath("skin.wav"), true, false);  // a sound of the program's own
    Engine.PlaySound(90.0, true);
    EXPECT_EQ(Msg->Messages.size(), 1);
    Engine.PlaySound(Dir.filePath("missing.wav"), 1, 0);
    EXPECT_EQ(Msg->Messages.size(), 1) << "a file that is not there plays nothing, silently";
    // The missing file also clears the fault of the call before it; without that the old NoDevice
    // would still be reported.
    EXPECT_FALSE(Engine.GetPlayFault());
    Msg->Answer = mrCancel;
    Engine.PlaySound(model, 1);
    ASSERT_EQ(Msg->Dialogs.size(), 1);
    EXPECT_EQ(Msg->GetMsgTitle(), "播放错误");
    // Drops the five characters of "播放错误：", which the dialog shows as its title.
    EXPECT_EQ(Msg->GetMsgDescription(), none.mid(5));
    EXPECT_TRUE(Engine.GetisSelectCancelButton());
    Engine.EngineFree();

    // Lost after 0.1 s of sound: the blocking playback returns at once, told once.
    bass::SelectFakeBackend({{"Speakers", true}}, {{"Mic", true}}, 1.0);
    // The fault is on the output alone, 0.1 s into a sound that lasts 1 s.
    bass::SetDeviceFaults({bass::TDeviceFault::Lose, 0.1}, {});
    Engine.EngineInit(7);
    Msg->Messages.clear();
    Engine.SetSndStopProc([&](QObject*) { ++ends; });
    // Ends counted while there was no device are dropped, so the check below sees this playback
    // alone.
    ends = 0;
    QElapsedTimer took;
    took.start();
    Engine.PlaySound(model, 1, 0);
    // The sound lasts 1000 ms, so a call that sat through all of it could not come in under 900.
    EXPECT_LT(took.elapsed(), 900) << "not the whole second";
    EXPECT_EQ(Engine.GetPlayFault().What, TSoundFault::Lost);
    EXPECT_EQ(Msg->Messages, QStringList("播放错误：播放设备“Speakers”在播放中途停止了工作。"
                                         "请检查耳机或音箱的连接，或到 设置 → 声音设置 中选择其他播放设备，然后重试。"));
    // The handler runs for a failed playback too, and once: a caller that waits for it goes on.
    EXPECT_EQ(ends, 1);
    // Nothing plays on the lost output until it is opened anew.
    Engine.PlaySound(model, 1, 0);
    // The second attempt reports Refused instead of Lost, and as the user's own sound it brings a
    // second message.
    EXPECT_EQ(Engine.GetPlayFault().What, TSoundFault::Refused);
    EXPECT_EQ(Msg->Messages.size(), 2);
    bass::ClearDeviceFaults();
}

TEST_F(SoundEngine, BlockingPlaybackEndsAndCallsTheHandlerOnTheMainThread)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    int ends = 0;
    bool mainThread = true;
    Engine.SetSndStopProc([&](QObject* sender) {
        ++ends;
        // Combined over every call, so a single call from another thread or with a sender would
        // leave it false.
        mainThread = mainThread && QThread::currentThread() == qApp->thread() && sender == nullptr;
    });
    Engine.PlaySound(Wav("a.wav", 0.5), 1);
    // Even though PlaySound waits for the sound, the handler may still be queued for the main
    // thread, so the event loop gets a chance to deliver it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 10000));
    EXPECT_TRUE(mainThread);
    EXPECT_TRUE(Msg->Dialogs.isEmpty());
}

TEST_F(SoundEngine, MissingFileAsksOnceWhetherToEndTheExam)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    // "Yes" is what sets the confirm flag, the sign that the user wants to end the exam.
    Msg->Answer = mrYes;
    Engine.PlaySound(Dir.filePath("missing.mp3"), 0);
    ASSERT_EQ(Msg->Dialogs.size(), 1);
    EXPECT_TRUE(Engine.GetisSelectConfirmButton());
    EXPECT_EQ(Msg->GetMsgTitle(), "播放错误");
    // The title still says so: no second dialog.
    Engine.PlaySound(Dir.filePath("missing.mp3"), 0);
    EXPECT_EQ(Msg->Dialogs.size(), 1);
    // The second call cleared the answer of the first, so an old "yes" cannot end the exam again.
    EXPECT_FALSE(Engine.GetisSelectConfirmButton());
}

TEST_F(SoundEngine, TempoGateFollowsTheLibraryVersion)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    const QString file = Wav("t.wav", 1.0, 44100);
    struct Case
    {
        bass::DWORD version;
        double frames;
    };
    // The sound is 44100 frames long and is asked for at tempo 100. Version 0x02040000 plays it in
    // half the frames, 22050; the versions before and after it ignore the tempo and play all
    // 44100. The tolerance of 2500 is far smaller than the gap between the two.
    for (Case c : {Case{0x02040000, 22050}, Case{0x02030000, 44100}, Case{0x02050000, 44100}}) {
        bass::SetFxVersionForTest(c.version);
        // The frame count adds up over playbacks, so each case starts it afresh.
        bass::FakeResetOutputStats();
        Engine.PlaySound(file, 1, 100);
        EXPECT_NEAR(double(bass::FakeOutputAudibleFrames()), c.frames, 2500) << std::hex << c.version;
    }
}

TEST_F(SoundEngine, ArchiveSoundsEndLeaveTheListAndPlayAgain)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    ASSERT_TRUE(SoundFixtures::WriteWav(Dir.filePath("skin/Audio/ding.wav"), 16000, 1,
                                        SoundFixtures::Tone(16000, 0.2, 880, 0.5)));
    int ends = 0;
    Engine.SetSndStopProc([&](QObject*) { ++ends; });
    // The first flag takes the sound from the archive, the second one would loop it.
    Engine.PlaySound("Audio\\ding.wav", true, false);
    // Still playing: the same name is refused.
    Engine.PlaySound("Audio\\ding.wav", true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 10000));
    Engine.PlaySound("Audio\\ding.wav", true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 2; }, 10000));
    // Leaves time for a third end, which would show that the refused call had been put off instead
    // of dropped.
    QTest::qWait(50);
    EXPECT_EQ(ends, 2);
    // Three calls but two requests: the refused one did not get as far as the archive.
    EXPECT_EQ(Archive->Requests.count("Audio\\ding.wav"), 2);

    // A looping one tells every pass and keeps playing until stopped.
    ends = 0;
    // Without the second flag an archive sound loops, unlike the calls above that pass false.
    Engine.PlaySound("Audio\\ding.wav", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends >= 3; }, 10000));
    Engine.StopSound("Audio\\ding.wav");
    // Ends already on their way may still arrive after the stop. They are let through before the
    // count is taken, and the next wait then has to add nothing.
    QTest::qWait(50);
    const int after = ends;
    QTest::qWait(100);
    EXPECT_EQ(ends, after);
    // An entry the archive does not hold plays nothing.
    Engine.PlaySound("Audio\\none.wav", true, false);
}

TEST_F(SoundEngine, ScoreSoundsComeFromTheArchive)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    const QString wav = Wav("e.wav", 0.3, 44100);
    // A real MP3, so this also covers decoding one that comes from the archive.
    ASSERT_TRUE(SoundFixtures::MakeMp3(wav, Dir.filePath("skin/Audio/excellent.mp3")));
    bass::FakeResetOutputStats();
    Engine.PlaySound(92.0, true);
    // Read without waiting, so the call must have played the sound before it returned. The tone is
    // 13230 frames long; the limit of 11025 leaves room for what MP3 coding does to its edges.
    EXPECT_GT(bass::FakeOutputAudibleFrames(), 0.25 * 44100);
    EXPECT_EQ(Archive->Requests, QStringList("Audio\\excellent.mp3"));
    // 50 is below the limit of either kind. The archive is still asked for the entry, which is how
    // the choice can be checked without any sound.
    Engine.PlaySound(50.0, 0, false);  // not in this archive: logged, nothing plays
    EXPECT_EQ(Archive->Requests.last(), "Audio\\You can do better.mp3");
}

TEST_F(SoundEngine, SoundLengths)
{
    // EngineInit has not been called: measuring a length needs no open device.
    EXPECT_EQ(Engine.SoundLength(Dir.filePath("missing.wav")), -1);
    const QString file = Wav("l.wav", 1.5);
    EXPECT_DOUBLE_EQ(Engine.SoundLength(file), 1.5);
    // The cast picks the buffer overload; a bare nullptr would not say which one is meant.
    EXPECT_EQ(Engine.SoundLength(static_cast<QBuffer*>(nullptr)), -1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QBuffer buffer;
    buffer.setData(f.readAll());
    EXPECT_DOUBLE_EQ(Engine.SoundLength(&buffer), 1.5);
}

// ---- the device form ----

namespace {

// With VOCENDO_SCREENSHOT_DIR set, keeps a picture of the widget there for a person to look at.
void SaveScreenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("VOCENDO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name, "PNG");
}

// Runs Step on the form once it is shown by EngineInit.
void OnForm(TBASSEngine& engine, std::function<void(TSndConfig*)> Step)
{
    // Has to be set up before EngineInit: the timer fires in the event loop that the open form
    // runs inside that call. Step must close the form, or EngineInit does not return. If no form
    // appears within 5 s Step is skipped without a failure, which is why the tests keep a flag
    // that it ran.
    QTimer::singleShot(0, [&engine, Step] {
        (void)QTest::qWaitFor([&] { return engine.GetConfigForm() && engine.GetConfigForm()->isVisible(); }, 5000);
        TSndConfig* form = engine.GetConfigForm();
        if (form)
            Step(form);
    });
}

} // namespace

TEST_F(SoundEngine, FirstStartShowsTheFormAndOkWritesTheChoice)
{
    // Set in the step and checked after EngineInit; otherwise the expectations inside would pass
    // unnoticed when no form came up.
    bool checked = false;
    // There is no audio.cfg in this test, so EngineInit(7) takes it for a first start and shows
    // the form.
    OnForm(Engine, [&](TSndConfig* f) {
        EXPECT_EQ(f->windowTitle(), "录放设备配置");
        EXPECT_EQ(f->PlayDevice()->currentIndex(), -1);  // nothing preselected
        EXPECT_EQ(f->RecordDevice()->currentIndex(), -1);
        EXPECT_FALSE(f->DevSelected()->isEnabled());
        f->PlayDevice()->setCurrentIndex(0);
        EXPECT_TRUE(f->PlayVol()->isEnabled());
        EXPECT_FALSE(f->DevSelected()->isEnabled());  // no input chosen yet
        f->RecordDevice()->setCurrentIndex(1);
        f->RecordDeviceInput()->setCurrentIndex(0);
        // The sliders run in percent and the file holds fractions: 40 is written as "0.4" and 80
        // as "0.8".
        f->RecordVol()->setValue(40);
        f->PlayVol()->setValue(80);
        EXPECT_TRUE(f->DevSelected()->isEnabled());
        SaveScreenshot(f, "sndcfg.png");
        checked = true;
        // This click both saves the choice and closes the form, so that EngineInit can go on.
        QTest::mouseClick(f->DevSelected(), Qt::LeftButton);
    });
    Engine.EngineInit(7);
    EXPECT_TRUE(checked);
    TIniFile ini(Dir.filePath("audio.cfg"));
    ASSERT_TRUE(ini.Exists());
    EXPECT_EQ(ini.ReadInteger("Sound Output", "Device", 99), 0);
    EXPECT_EQ(ini.ReadString("Sound Output", "Volume"), "0.8");
    EXPECT_EQ(ini.ReadInteger("Sound Input", "Device", 99), 1);
    EXPECT_EQ(ini.ReadInteger("Sound Input", "Microphone", 99), 0);
    EXPECT_EQ(ini.ReadString("Sound Input", "Volume"), "0.4");
    EXPECT_TRUE(Engine.GetPlayerInit());
    EXPECT_TRUE(Engine.GetRecorderInit());
}

TEST_F(SoundEngine, ClosingTheFormWritesNothingButKeepsTheDevices)
{
    OnForm(Engine, [&](TSndConfig* f) {
        // Choosing a device opens it at once, so the broken one reports its error while the form
        // is still up.
        f->PlayDevice()->setCurrentIndex(1);  // fails to open
        EXPECT_EQ(Msg->Messages, QStringList("初始化播放设备错误：设备不可用"));
        EXPECT_FALSE(f->PlayVol()->isEnabled());
        f->PlayDevice()->setCurrentIndex(0);
        QTest::mouseClick(f->findChild<QPushButton*>("CloseCfg"), Qt::LeftButton);
    });
    Engine.EngineInit(7);
    EXPECT_FALSE(QFile::exists(Dir.filePath("audio.cfg")));
    // The output chosen last stays open although nothing was saved; no input was chosen, so the
    // recorder stays closed.
    EXPECT_TRUE(Engine.GetPlayerInit());
    EXPECT_FALSE(Engine.GetRecorderInit());
}

TEST_F(SoundEngine, ConfigurationRequestPreselectsTheSavedDevices)
{
    WriteCfg(0, 1, "Microphone=0\nVolume=0.3\n");
    bool checked = false;
    OnForm(Engine, [&](TSndConfig* f) {
        EXPECT_EQ(f->PlayDevice()->currentIndex(), 0);
        EXPECT_EQ(f->RecordDevice()->currentIndex(), 1);
        EXPECT_EQ(f->RecordDeviceInput()->currentIndex(), 0);
        // 0.3 in the file becomes 30 on the slider; the output's volume of 1 becomes 100.
        EXPECT_EQ(f->RecordVol()->value(), 30);
        EXPECT_EQ(f->PlayVol()->value(), 100);
        EXPECT_TRUE(f->DevSelected()->isEnabled());
        checked = true;
        f->done(2);
    });
    // With 1 the form opens although audio.cfg exists; 7 with the same file would open the devices
    // without it.
    Engine.EngineInit(1);
    EXPECT_TRUE(checked);
}

// Without a device of a kind the form says so and lets the user go on, by "确定" or by
// the close button; the next starts ask nothing and say nothing about the missing kind,
// until a device of that kind appears and the form comes back.
TEST_F(SoundEngine, FormWithoutDevicesLetsTheUserGoOnUntilOneAppears)
{
    struct TCase
    {
        const char* Name;
        std::vector<bass::TFakeDevice> Outputs, Inputs;
        bool Ok;            // "确定"; else the close button
        const char* Note;   // what the note names as missing
        bool PlayerAfter;   // the next start opens the output
    };
    const std::vector<TCase> Cases = {
        {"none, ok", {}, {}, true, "没有找到播放设备和录音设备", false},
        {"none, closed", {}, {}, false, "没有找到播放设备和录音设备", false},
        {"no microphone, ok", {{"Speakers", true}}, {}, true, "没有找到录音设备", true},
        {"no speakers, closed", {}, {{"Mic", true}}, false, "没有找到播放设备", false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // Each case begins as a first start, whatever the one before it saved.
        QFile::remove(Dir.filePath("audio.cfg"));
        Msg->Messages.clear();
        bass::SelectFakeBackend(c.Outputs, c.Inputs, 20.0);
        bool shown = false;
        OnForm(Engine, [&](TSndConfig* f) {
            shown = true;
            EXPECT_TRUE(f->NoDeviceNote()->isVisible());
            EXPECT_TRUE(f->NoDeviceNote()->text().startsWith(QString::fromUtf8(c.Note)))
                << f->NoDeviceNote()->text().toStdString();
            EXPECT_EQ(f->PlayDevice()->isEnabled(), !c.Outputs.empty());
            EXPECT_EQ(f->RecordDevice()->isEnabled(), !c.Inputs.empty());
            // Usable before anything is chosen: with a kind of device missing, the usual demand
            // for both choices would keep the user here.
            EXPECT_TRUE(f->DevSelected()->isEnabled());
            if (!c.Outputs.empty()) {
                // Opening the device there is keeps "确定" usable without a microphone.
                f->PlayDevice()->setCurrentIndex(0);
                EXPECT_TRUE(f->DevSelected()->isEnabled());
                EXPECT_FALSE(f->RecordTest()->isEnabled());
            }
            // The distance from the start of the list numbers the pictures, here 0 and 2. It needs
            // c to be a reference into Cases, not a copy.
            if (c.Ok)
                SaveScreenshot(f, QStringLiteral("sndcfg_nodevice_%1.png").arg(&c - Cases.data()));
            // Both sides of the choice need one common type, hence the cast to QWidget.
            QTest::mouseClick(c.Ok ? static_cast<QWidget*>(f->DevSelected()) : f->findChild<QPushButton*>("CloseCfg"),
                              Qt::LeftButton);
        });
        Engine.EngineInit(7);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(Msg->Messages.isEmpty()) << Msg->Messages.join('|').toStdString();
        TIniFile ini(Dir.filePath("audio.cfg"));
        // Closing writes the file here too, unlike closing with both kinds of device present,
        // because the missing kind has to be remembered for the next start.
        ASSERT_TRUE(ini.Exists());
        EXPECT_EQ(ini.ReadBool("Sound Output", "NoDevice", false), c.Outputs.empty());
        EXPECT_EQ(ini.ReadBool("Sound Input", "NoDevice", false), c.Inputs.empty());
        Engine.EngineFree();

        // The next start: no form, no message about what is missing.
        // (A form would run the event loop, and the timer would close it.)
        shown = false;
        // OnForm would not do here: it waits up to 5 s for a form, while this start should show
        // none.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (TSndConfig* f = Engine.GetConfigForm(); f && f->isVisible()) {
                shown = true;
                f->done(2);
            }
        });
        closer.start(0);
        Engine.EngineInit(7);
        // A timer that has not fired would go off in the event loop of the next form, further
        // down, and close it before its own step had run.
        closer.stop();
        EXPECT_FALSE(shown);
        EXPECT_TRUE(Msg->Messages.isEmpty()) << Msg->Messages.join('|').toStdString();
        // True just for the case without a microphone, where speakers exist and were chosen.
        EXPECT_EQ(Engine.GetPlayerInit(), c.PlayerAfter);
        Engine.EngineFree();

        // Devices appear: the form comes back, nothing preselected, no note.
        bass::SelectFakeBackend({{"Speakers", true}}, {{"Mic", true}}, 20.0);
        // An input or output that was marked as missing now exists, and that alone brings the form
        // back although audio.cfg is there.
        OnForm(Engine, [&](TSndConfig* f) {
            shown = true;
            EXPECT_FALSE(f->NoDeviceNote()->isVisible());
            EXPECT_EQ(f->PlayDevice()->currentIndex(), -1);
            EXPECT_FALSE(f->DevSelected()->isEnabled());
            f->PlayDevice()->setCurrentIndex(0);
            f->RecordDevice()->setCurrentIndex(0);
            f->RecordDeviceInput()->setCurrentIndex(0);
            QTest::mouseClick(f->DevSelected(), Qt::LeftButton);
        });
        Engine.EngineInit(7);
        EXPECT_TRUE(shown);
        TIniFile after(Dir.filePath("audio.cfg"));
        // Read with a default of true, so false means that the mark was rewritten by the new
        // choice and not merely taken out of the file.
        EXPECT_FALSE(after.ReadBool("Sound Output", "NoDevice", true));
        EXPECT_FALSE(after.ReadBool("Sound Input", "NoDevice", true));
        Engine.EngineFree();
    }
}

TEST_F(SoundEngine, RecordAndPlayTestsInTheForm)
{
    bool checked = false;
    OnForm(Engine, [&](TSndConfig* f) {
        f->PlayDevice()->setCurrentIndex(0);
        f->RecordDevice()->setCurrentIndex(0);
        f->RecordDeviceInput()->setCurrentIndex(0);
        // No test recording yet: the text toggles, nothing plays.
        f->Playtest()->setEnabled(true);
        QTest::mouseClick(f->Playtest(), Qt::LeftButton);
        EXPECT_EQ(f->Playtest()->text(), "停止播放");
        QTest::mouseClick(f->Playtest(), Qt::LeftButton);
        EXPECT_EQ(f->Playtest()->text(), "播放录制音");

        QTest::mouseClick(f->RecordTest(), Qt::LeftButton);
        EXPECT_EQ(f->RecordTest()->text(), "停止录音");
        // The device cannot be changed while the test recording runs on it.
        EXPECT_FALSE(f->PlayDevice()->isEnabled());
        QVector<int16_t> voice = SoundFixtures::Tone(16000, 0.3, 300, 0.5);
        bass::FakeFeedCapture(voice.constData(), size_t(voice.size()));
        // 0.3 s at 16000 a second is 4800 samples or 9600 bytes, 9644 with the header. Waiting for
        // them keeps the second click from ending a recording that is still empty.
        EXPECT_TRUE(QTest::qWaitFor([&] { return TRecordStream::Shared().Size() >= 44 + voice.size() * 2; }, 5000));
        QTest::mouseClick(f->RecordTest(), Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(Dir.filePath("testrec.wav")));
        EXPECT_TRUE(f->Playtest()->isEnabled());

        QTest::mouseClick(f->Playtest(), Qt::LeftButton);
        EXPECT_EQ(f->Playtest()->text(), "停止播放");
        // Recording is locked while the test sound plays, and opened again once it ends.
        EXPECT_FALSE(f->RecordTest()->isEnabled());
        // The test sound ends by itself: the button and the controls come back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f->Playtest()->text() == "播放录制音"; }, 10000));
        EXPECT_TRUE(f->RecordTest()->isEnabled());
        EXPECT_TRUE(f->PlayDevice()->isEnabled());
        checked = true;
        f->done(2);
    });
    Engine.EngineInit(1);
    EXPECT_TRUE(checked);
    // Called here and not left to TearDown, because the removal of the test recording is part of
    // what is checked.
    Engine.EngineFree();
    EXPECT_FALSE(QFile::exists(Dir.filePath("testrec.wav")));
}

TEST_F(SoundEngine, NetSoundsPlayAndFailuresAreLogged)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    const QByteArray wav = SoundFixtures::WavBytes(16000, 1, SoundFixtures::Tone(16000, 0.3, 440, 0.5));
    TOneShotServer server("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(wav.size()) + "\r\n\r\n" + wav);
    int ends = 0;
    Engine.SetSndStopProc([&](QObject*) { ++ends; });
    bass::FakeResetOutputStats();
    Engine.PlayNetSound(server.Url("/voice.wav"), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 10000));
    // Output frames are counted at 44100 a second whatever the rate of the source, so 0.3 s
    // recorded at 16000 comes out as 13230 frames.
    EXPECT_NEAR(double(bass::FakeOutputAudibleFrames()), 0.3 * 44100, 10);

    TOneShotServer missing("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    Engine.PlayNetSound(missing.Url("/none.mp3"), false);
    // The log has one file per day, named after TClock's date, in the Log folder below the program
    // folder.
    QFile log(Dir.filePath("Log/" + TClock::Today().toString("yyyy-MM-dd") + ".txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("error:CreateNetStream( error code + 2)"));
}

TEST_F(SoundEngine, StopRules)
{
    WriteCfg(-1, -1);
    Engine.EngineInit(7);
    ASSERT_TRUE(SoundFixtures::WriteWav(Dir.filePath("skin/Audio/loop.wav"), 16000, 1,
                                        SoundFixtures::Tone(16000, 0.1, 500, 0.5)));
    const QString b = Wav("b.wav", 0.1);
    // Tells whether the output stays silent for the given number of frames. 8192 frames are about
    // 0.19 s at 44100 a second, longer than the 0.1 s sounds used here, so one that still loops
    // cannot slip through between two passes.
    auto silentFor = [](uint64_t frames) {
        // Let a block mixed before the last call reach the device first.
        const uint64_t settle = bass::FakeOutputFrames() + 2048;
        EXPECT_TRUE(QTest::qWaitFor([&] { return bass::FakeOutputFrames() >= settle; }, 10000));
        bass::FakeResetOutputStats();
        EXPECT_TRUE(QTest::qWaitFor([&] { return bass::FakeOutputFrames() >= frames; }, 10000));
        return bass::FakeOutputAudibleFrames() == 0;
    };
    // Sounds that loop play side by side until something stops them.
    Engine.PlaySound("Audio\\loop.wav", true);
    // Played as a plain file with looping switched on; the first flag is false because b is a path
    // and not an archive entry.
    Engine.PlaySound(b, false, true);
    EXPECT_FALSE(silentFor(8192));
    // A file played once (#23) stops every other sound first.
    int ends = 0;
    Engine.SetSndStopProc([&](QObject*) { ++ends; });
    // Both loops must be gone after this: if either went on, the silence check below would hear
    // it.
    Engine.PlaySound(Wav("c.wav", 0.1), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends >= 1; }, 10000));
    QTest::qWait(20);
    EXPECT_TRUE(silentFor(8192));
    // Stopped names play again; stopping all silences them all.
    Engine.PlaySound("Audio\\loop.wav", true);
    Engine.PlaySound(b, false, true);
    EXPECT_FALSE(silentFor(8192));
    // One is paused and the other stopped, so the silence needs both to have worked. Resuming then
    // has to bring b back alone, and stopping all without a name has to end it.
    Engine.PlayPause(b);
    Engine.StopSound("Audio\\loop.wav");
    EXPECT_TRUE(silentFor(8192));
    Engine.PlayResume(b);
    EXPECT_FALSE(silentFor(8192));
    Engine.StopSound();
    EXPECT_TRUE(silentFor(8192));
}
