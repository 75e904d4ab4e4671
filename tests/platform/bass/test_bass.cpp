// The audio library on its fake backend: streams, mixing, tempo, looping, end events,
// capture, gain, the FFT level, and on-disk/memory/http sources.

#include "Bass.h"
#include "BassBackend.h"
#include "Dsp.h"
#include "OneShotHttp.h"
#include "SoundFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace bass;
using namespace std::chrono_literals;

namespace {

// Counts end events and lets a test wait for them (bounded).
struct TEndCounter
{
    // Guards count, which is raised from the library's callback and read by the test's thread.
    std::mutex m;
    std::condition_variable cv;
    int count = 0;
    // The returned function keeps a bare pointer to this counter, so the counter has to outlive
    // the last event that can reach it.
    SyncProc Proc()
    {
        return [this](HSYNC, DWORD, DWORD) {
            std::lock_guard<std::mutex> l(m);
            ++count;
            cv.notify_all();
        };
    }
    // The count is never reset, so events that came before the call are included: after
    // WaitFor(1), WaitFor(2) waits for one more. False means the limit passed first.
    bool WaitFor(int n, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, limit, [&] { return count >= n; });
    }
};

class BassFake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Output 0 is the default device and output 1 is listed but will not open. Capture 0 has a
        // microphone and capture 1 a line input. The tests address them by these indexes.
        SelectFakeBackend({{"Speakers", true}, {"Broken", false, true}},
                          {{"Mic", true}, {"Line", false, false, BASS_INPUT_TYPE_LINE}}, 20.0);
        SetFxVersionForTest(0);
        ASSERT_TRUE(Dir.isValid());
    }
    // The library's state is global, so whatever a test left open, faulty or turned down is put
    // back here. Results are ignored because RecordFree and Free return false when nothing is
    // open, which is normal after some tests.
    void TearDown() override
    {
        RecordFree();
        Free();
        ClearDeviceFaults();
        SetConfig(BASS_CONFIG_GVOL_STREAM, 10000);
    }
    // Writes a 440 Hz tone and returns its path. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    QString Wav(const QString& name, int rate, int channels, double seconds, double amp = 0.5)
    {
        QString p = Dir.filePath(name);
        EXPECT_TRUE(SoundFixtures::WriteWav(p, rate, channels, SoundFixtures::Tone(rate, seconds, 440, amp, channels)));
        return p;
    }
    // The file is opened as a decode-only source and the tempo stream around it is what gets
    // played. With BASS_FX_FREESOURCE the source is freed together with the tempo stream, so
    // callers keep one handle.
    HSTREAM TempoStream(const QString& file, DWORD flags = BASS_FX_FREESOURCE)
    {
        HSTREAM d = StreamCreateFile(file.toStdString(), 0, 0, BASS_UNICODE | BASS_STREAM_DECODE);
        EXPECT_NE(d, 0u) << ErrorGetCode();
        return FX_TempoCreate(d, flags);
    }
    // Audible output frames of one stream played to its end.
    uint64_t PlayedFrames(HSTREAM h, float tempo = 0)
    {
        TEndCounter end;
        // Set before playback starts; a short stream could otherwise end before anyone listens.
        EXPECT_NE(ChannelSetSync(h, BASS_SYNC_END, 0, end.Proc()), 0u);
        if (tempo != 0) {
            EXPECT_TRUE(ChannelSetAttribute(h, BASS_ATTRIB_TEMPO, tempo));
        }
        // Reset just before playing, so sound from earlier streams in the same test is not
        // counted.
        FakeResetOutputStats();
        EXPECT_TRUE(ChannelPlay(h, false));
        EXPECT_TRUE(end.WaitFor(1));
        // The end event can arrive before the last block reaches the output. Counting at once
        // could miss the tail.
        WaitForOutput(2 * 1024);
        return FakeOutputAudibleFrames();
    }
    // Lets the mixer write a few more blocks (the last one of a stream may still be on its way).
    static void WaitForOutput(uint64_t frames)
    {
        // The goal is relative to the frames written so far. The loop gives up after 10000 sleeps
        // of 1 ms without reporting it, so a stopped output shows up in the caller's own checks.
        const uint64_t until = FakeOutputFrames() + frames;
        for (int i = 0; i < 10000 && FakeOutputFrames() < until; ++i)
            std::this_thread::sleep_for(1ms);
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(BassFake, DevicesAndInitErrors)
{
    DeviceInfo info;
    ASSERT_TRUE(GetDeviceInfo(0, &info));
    EXPECT_EQ(info.name, "Speakers");
    EXPECT_EQ(info.flags & BASS_DEVICE_DEFAULT, BASS_DEVICE_DEFAULT);
    ASSERT_TRUE(GetDeviceInfo(1, &info));
    EXPECT_EQ(info.flags & BASS_DEVICE_DEFAULT, 0u);
    // Two outputs were set up, so index 2 is the first one past the end.
    EXPECT_FALSE(GetDeviceInfo(2, &info));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_DEVICE);

    EXPECT_FALSE(Init(1, 44100, 0, 0));  // the broken one
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_DEVICE);
    EXPECT_FALSE(Init(7, 44100, 0, 0));
    // -1 picks the default device. A second Init is refused until Free, and a second Free fails in
    // turn because nothing is open any more.
    EXPECT_TRUE(Init(-1, 44100, 0, 0));
    EXPECT_FALSE(Init(-1, 44100, 0, 0));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_TRUE(Free());
    EXPECT_FALSE(Free());
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_INIT);
}

TEST_F(BassFake, StreamErrors)
{
    EXPECT_EQ(StreamCreateFile(Dir.filePath("missing.wav").toStdString(), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_FILEOPEN);
    QFile junk(Dir.filePath("junk.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a sound file at all");
    // Closed before the library opens it, so that the text is on disk and the failure is about the
    // format, not an empty file.
    junk.close();
    EXPECT_EQ(StreamCreateFile(junk.fileName().toStdString(), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_FALSE(ChannelPlay(12345678, false));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_HANDLE);
    // Without an open output nothing plays.
    HSTREAM h = TempoStream(Wav("a.wav", 16000, 1, 0.2));
    ASSERT_NE(h, 0u);
    // Creating streams needs no open output, playing them does. The handle is valid here, so the
    // error is INIT and not HANDLE.
    EXPECT_FALSE(ChannelPlay(h, false));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_INIT);
}

TEST_F(BassFake, LengthOfFileAndMemoryStreams)
{
    struct Case
    {
        int rate, channels;
        double seconds;
    };
    // The durations give whole frame counts, for example 0.25 s at 44100 Hz is 11025 frames, so
    // the length can be compared as an exact double.
    for (Case c : {Case{16000, 1, 1.5}, Case{44100, 2, 0.25}, Case{22050, 1, 3.0}}) {
        QString p = Wav("len.wav", c.rate, c.channels, c.seconds);
        HSTREAM h = StreamCreateFile(p.toStdString(), 0, 0, BASS_UNICODE | BASS_STREAM_PRESCAN);
        ASSERT_NE(h, 0u);
        EXPECT_DOUBLE_EQ(ChannelBytes2Seconds(h, ChannelGetLength(h, BASS_POS_BYTE)), c.seconds);
        // Freed before the next round writes "len.wav" again under the same name.
        EXPECT_TRUE(StreamFree(h));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        h = StreamCreateMemory(bytes.constData(), uint64_t(bytes.size()), BASS_STREAM_AUTOFREE);
        bytes.fill('x');  // the library keeps its own copy
        ASSERT_NE(h, 0u);
        EXPECT_DOUBLE_EQ(ChannelBytes2Seconds(h, ChannelGetLength(h, BASS_POS_BYTE)), c.seconds);
        StreamFree(h);
    }
}

TEST_F(BassFake, Mp3DecodesToItsLength)
{
    QString wav = Wav("m.wav", 44100, 2, 2.0);
    QString mp3 = Dir.filePath("m.mp3");
    ASSERT_TRUE(SoundFixtures::MakeMp3(wav, mp3));
    HSTREAM h = StreamCreateFile(mp3.toStdString(), 0, 0, BASS_UNICODE | BASS_STREAM_PRESCAN);
    ASSERT_NE(h, 0u) << ErrorGetCode();
    // MP3 frames pad the ends a little.
    EXPECT_NEAR(ChannelBytes2Seconds(h, ChannelGetLength(h, BASS_POS_BYTE)), 2.0, 0.1);
}

TEST_F(BassFake, PlaysToTheEndAtTheDeviceRateAndTempo)
{
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    // 0.5 s of 16 kHz mono becomes 0.5 s at 44.1 kHz: 22050 output frames.
    const uint64_t normal = PlayedFrames(TempoStream(Wav("n.wav", 16000, 1, 0.5)));
    EXPECT_NEAR(double(normal), 22050.0, 10.0);
    // +100 % tempo halves the time (the stretcher's windows blur the ends a little).
    const uint64_t fast = PlayedFrames(TempoStream(Wav("f.wav", 16000, 1, 1.0)), 100.0f);
    // One second at double speed is half a second, again 22050 frames. The tolerance of 1500
    // frames is about 34 ms.
    EXPECT_NEAR(double(fast), 22050.0, 1500.0);
    // -50 % doubles it.
    const uint64_t slow = PlayedFrames(TempoStream(Wav("s.wav", 44100, 2, 0.5)), -50.0f);
    // Half a second at half speed is one second, 44100 frames, here with about 68 ms of tolerance.
    EXPECT_NEAR(double(slow), 44100.0, 3000.0);
    EXPECT_DOUBLE_EQ(FX_GetVersion() >> 16, 0x0204);
}

TEST_F(BassFake, SeveralStreamsMixWithTheGlobalVolume)
{
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    // Both streams loop so that neither ends while the level is measured. 0.6 s of 440 Hz is
    // exactly 264 cycles, so the tone joins itself at the loop without a jump.
    HSTREAM a = TempoStream(Wav("a.wav", 44100, 2, 0.6, 0.4), BASS_FX_FREESOURCE | BASS_SAMPLE_LOOP);
    HSTREAM b = TempoStream(Wav("b.wav", 44100, 2, 0.6, 0.4), BASS_FX_FREESOURCE | BASS_SAMPLE_LOOP);
    ASSERT_TRUE(ChannelPlay(a, false));
    ASSERT_TRUE(ChannelPlay(b, false));
    // Lets both streams reach the output before the statistics are reset. Otherwise the measured
    // stretch could include blocks with one stream or none.
    WaitForOutput(2048);
    FakeResetOutputStats();
    WaitForOutput(8192);
    // Two equal sines in phase add up: 0.8.
    EXPECT_NEAR(FakeOutputPeak(), 0.8, 0.02);
    // 5000 of 10000 is half the volume, so the peak has to fall from 0.8 to 0.4. The wait that
    // follows drops blocks mixed at the old volume.
    SetConfig(BASS_CONFIG_GVOL_STREAM, 5000);
    WaitForOutput(2048);
    FakeResetOutputStats();
    WaitForOutput(8192);
    EXPECT_NEAR(FakeOutputPeak(), 0.4, 0.02);
    EXPECT_EQ(GetConfig(BASS_CONFIG_GVOL_STREAM), 5000u);
}

TEST_F(BassFake, LoopingStreamTellsEveryPassAndKeepsPlaying)
{
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    HSTREAM h = TempoStream(Wav("l.wav", 44100, 1, 0.05), BASS_FX_FREESOURCE | BASS_SAMPLE_LOOP);
    TEndCounter end;
    ChannelSetSync(h, BASS_SYNC_END, 0, end.Proc());
    ASSERT_TRUE(ChannelPlay(h, false));
    // A looping stream reports its end on each pass, so three events arrive although playback
    // never stops, as the next check confirms.
    EXPECT_TRUE(end.WaitFor(3));
    EXPECT_EQ(ChannelIsActive(h), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(ChannelPause(h));
    EXPECT_EQ(ChannelIsActive(h), BASS_ACTIVE_PAUSED);
    EXPECT_TRUE(ChannelPlay(h, false));
    EXPECT_TRUE(ChannelStop(h));
    EXPECT_EQ(ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    EXPECT_TRUE(StreamFree(h));
    // The first StreamFree made the handle invalid, so freeing it again is reported as a failure
    // and does no more than that.
    EXPECT_FALSE(StreamFree(h));
}

// Once StreamFree returns, no end event of the stream runs any more, not even one queued
// for an earlier pass: what the handler captured may go with its caller. A slow handler
// lets the passes of a short looping stream queue up behind it; events run in order, so
// once the end of a stream played afterwards arrives, any late one would have run.
TEST_F(BassFake, NoEndEventOfAFreedStreamRunsAfterwards)
{
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    // One pass is 441 frames, about 10 ms of sound.
    HSTREAM h = TempoStream(Wav("q.wav", 44100, 1, 0.01), BASS_FX_FREESOURCE | BASS_SAMPLE_LOOP);
    std::atomic<bool> freed{false};
    std::atomic<int> late{0};
    TEndCounter passes;
    const SyncProc count = passes.Proc();
    // freed is checked on entry, before the sleep, so a run that began before StreamFree returned
    // is not counted as late.
    ChannelSetSync(h, BASS_SYNC_END, 0, [&](HSYNC s, DWORD c, DWORD d) {
        if (freed)
            ++late;
        std::this_thread::sleep_for(5ms);
        count(s, c, d);
    });
    ASSERT_TRUE(ChannelPlay(h, false));
    ASSERT_TRUE(passes.WaitFor(3));
    ASSERT_TRUE(StreamFree(h));
    freed = true;
    TEndCounter marker;
    HSTREAM m = TempoStream(Wav("m.wav", 44100, 1, 0.05));
    ChannelSetSync(m, BASS_SYNC_END, 0, marker.Proc());
    ASSERT_TRUE(ChannelPlay(m, false));
    ASSERT_TRUE(marker.WaitFor(1));
    EXPECT_EQ(late, 0);
}

TEST_F(BassFake, EndedStreamStaysUntilFreedAndAutofreeGoes)
{
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    HSTREAM h = TempoStream(Wav("e.wav", 44100, 1, 0.05));
    TEndCounter ends;
    ChannelSetSync(h, BASS_SYNC_END, 0, ends.Proc());
    ASSERT_TRUE(ChannelPlay(h, false));
    ASSERT_TRUE(ends.WaitFor(1));
    EXPECT_EQ(ChannelIsActive(h), BASS_ACTIVE_STOPPED);
    // The STOPPED state alone would not show that the handle still exists. BASS_OK does, and the
    // autofree case below is told apart by BASS_ERROR_HANDLE.
    EXPECT_EQ(ErrorGetCode(), BASS_OK);
    // An ended stream plays again from its start.
    ASSERT_TRUE(ChannelPlay(h, false));
    // The counter still holds the first end, so 2 means that the second playback also ran to its
    // end.
    EXPECT_TRUE(ends.WaitFor(2));

    QString p = Wav("auto.wav", 44100, 1, 0.05);
    HSTREAM a = StreamCreateFile(p.toStdString(), 0, 0, BASS_STREAM_AUTOFREE);
    TEndCounter end;
    ChannelSetSync(a, BASS_SYNC_END, 0, end.Proc());
    ASSERT_TRUE(ChannelPlay(a, false));
    ASSERT_TRUE(end.WaitFor(1));
    // The event may be sent shortly before the stream is freed, so the handle is given a moment to
    // disappear.
    std::this_thread::sleep_for(20ms);
    ChannelIsActive(a);
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(BassFake, EndHandlerMayCallBackIntoTheLibrary)
{
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    HSTREAM h = TempoStream(Wav("c.wav", 44100, 1, 0.05));
    std::atomic<bool> freed{false};
    std::mutex m;
    std::condition_variable cv;
    ChannelSetSync(h, BASS_SYNC_END, 0, [&](HSYNC, DWORD ch, DWORD) {
        // The stream is freed from inside its own end event. This would hang if the library held a
        // lock during the callback, or if StreamFree waited for the handler it was called from.
        freed = StreamFree(ch);
        // Taking the mutex before notifying closes the gap between the waiter's check and its
        // sleep. If the handler runs before the wait begins, the predicate is already true.
        std::lock_guard<std::mutex> l(m);
        cv.notify_all();
    });
    ASSERT_TRUE(ChannelPlay(h, false));
    std::unique_lock<std::mutex> l(m);
    EXPECT_TRUE(cv.wait_for(l, 10s, [&] { return freed.load(); }));
}

TEST_F(BassFake, CaptureDeliversExactlyTheSamplesWithGain)
{
    ASSERT_TRUE(RecordInit(-1));
    float vol = 0;
    EXPECT_EQ(RecordGetInput(0, &vol) & BASS_INPUT_TYPE_MASK, BASS_INPUT_TYPE_MIC);
    EXPECT_FLOAT_EQ(vol, 1.0f);
    std::string name;
    EXPECT_TRUE(RecordGetInputName(0, &name));
    // The device has a single input, so index 1 is an error, which RecordGetInput reports as all
    // bits set.
    EXPECT_EQ(RecordGetInput(1, nullptr), DWORD(-1));
    EXPECT_FALSE(RecordGetInputName(1, &name));

    struct Case
    {
        DWORD flags;
        float volume;
        int16_t in, out;
    };
    // The gain is applied to each sample: 1000 at 0.5 gives 500. A volume of -1 leaves the level
    // alone, so the zero comes from switching the input off. -32768 at full volume must come
    // through without wrapping round.
    for (Case c : {Case{BASS_INPUT_ON, 1.0f, 1000, 1000}, Case{0, 0.5f, 1000, 500},
                   Case{BASS_INPUT_OFF, -1.0f, 1000, 0}, Case{BASS_INPUT_ON, 1.0f, -32768, -32768}}) {
        ASSERT_TRUE(RecordSetInput(0, c.flags, c.volume));
        std::mutex m;
        std::vector<int16_t> got;
        HRECORD r = RecordStart(16000, 1, 0, [&](HRECORD, const void* buf, DWORD len) {
            std::lock_guard<std::mutex> l(m);
            auto* s = static_cast<const int16_t*>(buf);
            // len counts bytes and a sample has two, hence the division.
            got.insert(got.end(), s, s + len / 2);
            return true;
        });
        ASSERT_NE(r, 0u);
        EXPECT_EQ(RecordStart(16000, 1, 0, nullptr), 0u);  // one recording at a time
        // 16001 samples are 100 blocks of 160 and one more. An input that does not divide evenly
        // shows whether a short remainder is delivered too.
        std::vector<int16_t> feed(16001, c.in);
        FakeFeedCapture(feed.data(), feed.size());
        for (int i = 0; i < 1000; ++i) {
            {
                // The lock is held for the size check alone. Kept through the sleep, it would
                // block the callback that fills got.
                std::lock_guard<std::mutex> l(m);
                if (got.size() >= feed.size())
                    break;
            }
            std::this_thread::sleep_for(5ms);
        }
        // got is read without the lock from here on, so the recording has to be stopped first.
        ASSERT_TRUE(ChannelStop(r));
        ASSERT_EQ(got.size(), feed.size());
        EXPECT_EQ(got.front(), c.out);
        EXPECT_EQ(got.back(), c.out);
    }
}

TEST_F(BassFake, RecordDeviceWithoutMicrophoneAndFailures)
{
    EXPECT_EQ(RecordStart(16000, 1, 0, nullptr), 0u);
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_INIT);
    ASSERT_TRUE(RecordInit(1));
    EXPECT_EQ(RecordGetInput(0, nullptr) & BASS_INPUT_TYPE_MASK, BASS_INPUT_TYPE_LINE);
    // A recording device is already open, and even a different one is refused until RecordFree.
    EXPECT_FALSE(RecordInit(0));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_TRUE(RecordFree());
    EXPECT_FALSE(RecordInit(5));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_DEVICE);
}

TEST_F(BassFake, FftOfSilenceAndOfAFullScaleTone)
{
    ASSERT_TRUE(RecordInit(-1));
    std::atomic<size_t> got{0};
    HRECORD r = RecordStart(16000, 1, 0, [&](HRECORD, const void*, DWORD len) {
        got += len / 2;
        return true;
    });
    ASSERT_NE(r, 0u);
    float fft[1024];
    // A 2048-point transform gives 1024 floats, which is 4096 bytes. Nothing has been captured
    // yet, and the call still succeeds with silence.
    ASSERT_EQ(ChannelGetData(r, fft, BASS_DATA_FFT2048), 4096u);
    float sum = 0;
    for (float v : fft)
        sum += v;
    EXPECT_EQ(sum, 0.0f);

    // 1000 Hz sits on bin 128 of a 2048-point FFT at 16 kHz.
    QVector<int16_t> tone = SoundFixtures::Tone(16000, 0.2, 1000, 1.0);
    // 0.2 s at 16 kHz is 3200 samples, more than the 2048 the transform looks at, so the whole
    // window is tone once they have been delivered.
    FakeFeedCapture(tone.constData(), size_t(tone.size()));
    for (int i = 0; i < 1000 && got < size_t(tone.size()); ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(ChannelGetData(r, fft, BASS_DATA_FFT2048), 4096u);
    // The window holds exactly 128 cycles of the tone, so its energy gathers around one bin with a
    // full-scale value near 1. Bin 300 lies at about 2344 Hz, far from the tone, and must stay
    // almost empty.
    EXPECT_NEAR(fft[128], 1.0f, 0.02f);
    EXPECT_LT(fft[300], 0.001f);
    ChannelStop(r);
    EXPECT_EQ(ChannelGetData(r, fft, BASS_DATA_FFT2048), DWORD(-1));
}

TEST(BassDsp, ResamplerKeepsLengthAndAmplitude)
{
    struct Case
    {
        int in, out;
    };
    // The rates go down and up, by whole ratios such as 48000 to 16000, which is 3, and by uneven
    // ones such as 44100 to 16000, which is about 2.76.
    for (Case c : {Case{48000, 16000}, Case{44100, 16000}, Case{16000, 44100}, Case{22050, 44100}}) {
        TResampler rs(c.in, c.out, 1);
        QVector<int16_t> tone = SoundFixtures::Tone(c.in, 1.0, 300, 0.5);
        std::vector<float> in(tone.begin(), tone.end());
        for (float& v : in)
            v /= 32768.0f;
        std::vector<float> out;
        // In uneven blocks, as a device delivers them.
        for (size_t pos = 0; pos < in.size();) {
            // 48000 samples make 151 blocks of 317 and a last one of 133. The resampler has to
            // carry its position from block to block, or the errors would add up in the length.
            size_t n = std::min<size_t>(in.size() - pos, 317);
            rs.Process(in.data() + pos, n, out);
            pos += n;
        }
        // The input lasts one second, so the output should have as many samples as its rate, give
        // or take two.
        EXPECT_NEAR(double(out.size()), double(c.out), 2.0) << c.in << "->" << c.out;
        float peak = 0;
        for (float v : out)
            peak = std::max(peak, std::fabs(v));
        EXPECT_NEAR(peak, 0.5f, 0.03f) << c.in << "->" << c.out;
    }
}

TEST_F(BassFake, UrlStreamsPlayAndErrorsFail)
{
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    QByteArray wav = SoundFixtures::WavBytes(16000, 1, SoundFixtures::Tone(16000, 0.3, 440, 0.5));
    {
        // A server answers for one request, so the two cases have one each, in a scope of its own.
        TOneShotServer server("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(wav.size()) + "\r\n\r\n" + wav);
        HSTREAM h = StreamCreateURL(server.Url("/a.wav").toStdString(), 0,
                                    BASS_UNICODE | BASS_STREAM_BLOCK | BASS_STREAM_AUTOFREE);
        ASSERT_NE(h, 0u) << ErrorGetCode();
        // 0.3 s become 13230 frames at the device rate, the same as for a file on disk.
        EXPECT_NEAR(double(PlayedFrames(h)), 0.3 * 44100, 10.0);
    }
    {
        TOneShotServer server("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(StreamCreateURL(server.Url("/missing.mp3").toStdString(), 0, BASS_STREAM_AUTOFREE), 0u);
        // An HTTP error status is reported like a file that cannot be opened. The file address
        // below gives ILLPARAM instead, since that kind of address is not accepted here.
        EXPECT_EQ(ErrorGetCode(), BASS_ERROR_FILEOPEN);
    }
    EXPECT_EQ(StreamCreateURL("file:///etc/passwd", 0, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST_F(BassFake, Mp3FromAnAddressPlaysWhileItDownloads)
{
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    QString wav = Wav("long.wav", 44100, 1, 2.0);
    QString mp3 = Dir.filePath("long.mp3");
    ASSERT_TRUE(SoundFixtures::MakeMp3(wav, mp3));
    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray body = f.readAll();
    const int half = body.size() / 2;
    // The header announces the full length, but the second half is held until ReleaseRest. The
    // library therefore knows that more is to come and has to stall instead of ending.
    TOneShotServer server("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body.left(half),
                          body.mid(half));
    HSTREAM h = StreamCreateURL(server.Url("/long.mp3").toStdString(), 0, BASS_STREAM_AUTOFREE);
    ASSERT_NE(h, 0u) << ErrorGetCode();
    TEndCounter end;
    ChannelSetSync(h, BASS_SYNC_END, 0, end.Proc());
    FakeResetOutputStats();
    ASSERT_TRUE(ChannelPlay(h, false));
    // The first half plays while the second is held back, then the stream waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ChannelIsActive(h) == BASS_ACTIVE_STALLED && FakeOutputAudibleFrames() > 0; }, 10000));
    // Half of the MP3 is about one second of sound. Staying below 1.5 s, 66150 frames, shows that
    // the held part has not been played.
    EXPECT_LT(FakeOutputAudibleFrames(), uint64_t(1.5 * 44100));
    {
        std::lock_guard<std::mutex> l(end.m);
        // Running out of data is not the end of the stream, so no end event may have come yet.
        EXPECT_EQ(end.count, 0);
    }
    server.ReleaseRest();
    ASSERT_TRUE(end.WaitFor(1));
    // In all, the two seconds are played once: 88200 frames, with 4410 allowed for the padding of
    // the MP3.
    EXPECT_NEAR(double(FakeOutputAudibleFrames()), 2.0 * 44100, 0.1 * 44100);
}

// A capture playlist: each recording plays the next file of the list, wrapping; relative
// names are beside the list, blank lines and "#" lines are skipped.
TEST_F(BassFake, ACapturePlaylistGivesEachRecordingTheNextFileWrapping)
{
    // A file of one constant value can be recognised from any single sample, wherever in the
    // recording it is taken.
    auto constant = [this](const QString& name, int16_t value) {
        const QString p = Dir.filePath(name);
        EXPECT_TRUE(SoundFixtures::WriteWav(p, 16000, 1, QVector<int16_t>(1600, value)));
        return p;
    };
    constant(QStringLiteral("a.wav"), 1000);
    const QString b = constant(QStringLiteral("b.wav"), -2000);
    const QString list = Dir.filePath(QStringLiteral("answers.lst"));
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The list mixes a relative name, an absolute one with spaces around it, both kinds of
        // line end, a blank line and a comment.
        f.write(("a.wav\r\n\n# the second answer\n  " + b + "  \n").toUtf8());
    }
    SetCaptureFile(list.toStdString());
    ASSERT_TRUE(RecordInit(-1));
    // The list names two files, so the third recording has to start over with 1000.
    for (int16_t expected : {int16_t(1000), int16_t(-2000), int16_t(1000)}) {
        std::mutex m;
        std::vector<int16_t> got;
        HRECORD r = RecordStart(16000, 1, 0, [&](HRECORD, const void* buf, DWORD len) {
            std::lock_guard<std::mutex> l(m);
            auto* s = static_cast<const int16_t*>(buf);
            got.insert(got.end(), s, s + len / 2);
            return true;
        });
        ASSERT_NE(r, 0u) << ErrorGetCode();
        for (int i = 0; i < 1000; ++i) {
            {
                std::lock_guard<std::mutex> l(m);
                // Half of the 1600 samples in a file are enough to tell which one is playing, so
                // the loop need not wait for the rest.
                if (got.size() >= 800)
                    break;
            }
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_TRUE(ChannelStop(r));
        ASSERT_GE(got.size(), 800u);
        EXPECT_EQ(got[100], expected);
    }
    // A list that names nothing gives no recording.
    const QString empty = Dir.filePath(QStringLiteral("empty.lst"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# nothing\n\n");
    }
    // The list is changed while the recording device stays open, so it is RecordStart that has to
    // find it empty and fail.
    SetCaptureFile(empty.toStdString());
    EXPECT_EQ(RecordStart(16000, 1, 0, nullptr), 0u);
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // TearDown does not touch this setting, so it is reset here.
    SetCaptureFile(std::string());
}

// A stored recording decoded as the speech scorer takes it: mono 16-bit at 16 kHz.
TEST_F(BassFake, AFileDecodesToMono16BitAtTheRateAsked)
{
    std::vector<int16_t> samples;
    const QString stereo = Wav(QStringLiteral("stereo8k.wav"), 8000, 2, 0.5, 0.5);
    ASSERT_TRUE(DecodeFileMono16(stereo.toStdString(), 16000, &samples));
    // Half a second at 16 kHz is 8000 samples, twice the 4000 frames in the file. Counting the
    // channels separately would give 16000.
    EXPECT_NEAR(double(samples.size()), 8000, 16);
    int16_t peak = 0;
    for (int16_t s : samples)
        peak = std::max<int16_t>(peak, std::abs(s));
    // Joining two channels must not change the level. Half of full scale is about 16384, and 5 %
    // of full scale, about 1638, is allowed either way.
    EXPECT_NEAR(peak, 0.5 * 32767, 0.05 * 32767);

    const QString wav16 = Wav(QStringLiteral("mono16k.wav"), 16000, 1, 1.0, 0.5);
    const QString mp3 = Dir.filePath(QStringLiteral("mono16k.mp3"));
    ASSERT_TRUE(SoundFixtures::MakeMp3(wav16, mp3));
    ASSERT_TRUE(DecodeFileMono16(mp3.toStdString(), 16000, &samples));
    EXPECT_NEAR(double(samples.size()), 16000, 1200) << "an MP3 keeps its length within a frame or two";

    EXPECT_FALSE(DecodeFileMono16(Dir.filePath(QStringLiteral("none.wav")).toStdString(), 16000, &samples));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // samples still held the decoded MP3 before this call, so a failed decode has to clear the
    // vector and not just leave it.
    EXPECT_TRUE(samples.empty());
    // The file itself is good here; it is the requested rate of 100 Hz that is refused, with an
    // error code of its own.
    EXPECT_FALSE(DecodeFileMono16(wav16.toStdString(), 100, &samples));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_FREQ);
}

// The faults a classroom meets, laid over the devices: none there, a device that will not
// start, a device that stops in the middle.
TEST_F(BassFake, DeviceFaultsNoDeviceRefusedStartAndLostInTheMiddle)
{
    DeviceInfo info;
    // The first argument is the fault of the outputs, the second that of the captures. With
    // NoDevice even index 0 is gone from both lists.
    SetDeviceFaults({TDeviceFault::NoDevice}, {TDeviceFault::NoDevice});
    EXPECT_FALSE(GetDeviceInfo(0, &info));
    EXPECT_FALSE(RecordGetDeviceInfo(0, &info));
    EXPECT_FALSE(Init(-1, 44100, 0, 0));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_DEVICE);
    EXPECT_FALSE(RecordInit(-1));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_DEVICE);

    // Listed and opened, but taken: the output will not open, the capture will not start.
    SetDeviceFaults({TDeviceFault::Refuse}, {TDeviceFault::Refuse});
    EXPECT_TRUE(GetDeviceInfo(0, &info));
    EXPECT_FALSE(Init(-1, 44100, 0, 0));
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_BUSY);
    // For a capture the refusal comes one step later than for an output: RecordInit succeeds and
    // RecordStart reports BUSY.
    ASSERT_TRUE(RecordInit(-1));
    EXPECT_EQ(RecordStart(16000, 1, 0, nullptr), 0u);
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_BUSY);
    // The device opened above has to be released, or the RecordInit further down would fail with
    // ALREADY.
    ASSERT_TRUE(RecordFree());

    // Lost: the output after 0.1 s of sound, the capture after 0.05 s of each recording.
    SetDeviceFaults({TDeviceFault::Lose, 0.1}, {TDeviceFault::Lose, 0.05});
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    // One second of sound, well beyond the 0.1 s after which the output is lost, so the stream is
    // certain to be cut off.
    HSTREAM h = TempoStream(Wav("long.wav", 44100, 2, 1.0));
    TEndCounter end, failed;
    ASSERT_NE(ChannelSetSync(h, BASS_SYNC_END, 0, end.Proc()), 0u);
    ASSERT_NE(ChannelSetSync(h, BASS_SYNC_DEV_FAIL, 0, failed.Proc()), 0u);
    ASSERT_TRUE(ChannelPlay(h, false));
    EXPECT_TRUE(failed.WaitFor(1));
    EXPECT_EQ(ChannelIsActive(h), BASS_ACTIVE_PAUSED_DEVICE);
    // This waits for an event that must not come, so the limit is short; the test always spends
    // these 300 ms when it passes.
    EXPECT_FALSE(end.WaitFor(1, 300ms)) << "a stream cut off did not end";
    HSTREAM again = TempoStream(Wav("again.wav", 44100, 2, 0.2));
    EXPECT_FALSE(ChannelPlay(again, false)) << "nothing plays on the lost output";
    EXPECT_EQ(ErrorGetCode(), BASS_ERROR_DEVICE);

    ASSERT_TRUE(RecordInit(-1));
    std::atomic<size_t> got{0};
    HRECORD r = RecordStart(16000, 1, 0, [&](HRECORD, const void*, DWORD len) {
        got += len / 2;
        return true;
    });
    ASSERT_NE(r, 0u);
    // One second is offered, but the device stops after 0.05 s. At 16 kHz that is 800 samples, and
    // exactly these must have been delivered.
    std::vector<int16_t> feed(16000, 1000);
    FakeFeedCapture(feed.data(), feed.size());
    for (int i = 0; i < 2000 && ChannelIsActive(r) != BASS_ACTIVE_PAUSED_DEVICE; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(ChannelIsActive(r), BASS_ACTIVE_PAUSED_DEVICE);
    EXPECT_EQ(got.load(), 800u) << "what came before the device stopped";
    // A recording whose device is gone still has a valid handle and can be stopped in the normal
    // way.
    EXPECT_TRUE(ChannelStop(r));

    // Opened anew without the fault, the output plays again.
    ClearDeviceFaults();
    // Clearing the fault is not enough for an output that was already lost. It has to be closed
    // and opened again before anything plays.
    ASSERT_TRUE(Free());
    ASSERT_TRUE(Init(-1, 44100, 0, 0));
    EXPECT_GT(PlayedFrames(TempoStream(Wav("after.wav", 44100, 2, 0.1))), 0u);
}

TEST(BassDeviceFaults, TheEnvironmentsForm)
{
    struct TCase
    {
        const char* Text;
        bool Ok;
        // For a text that is refused, both kinds are expected to be None, so a failed parse must
        // not leave a half-applied setting.
        TDeviceFault::TKind Output, Capture;
        double Seconds;
    };
    const TCase cases[] = {
        {"", true, TDeviceFault::None, TDeviceFault::None, 0},
        {"output=nodevice", true, TDeviceFault::NoDevice, TDeviceFault::None, 0},
        {"capture=refuse", true, TDeviceFault::None, TDeviceFault::Refuse, 0},
        {" output=refuse ; capture=lose:1.5 ", true, TDeviceFault::Refuse, TDeviceFault::Lose, 1.5},
        {"capture=lose:", false, TDeviceFault::None, TDeviceFault::None, 0},
        {"capture=lose:-1", false, TDeviceFault::None, TDeviceFault::None, 0},
        {"speaker=nodevice", false, TDeviceFault::None, TDeviceFault::None, 0},
        {"output", false, TDeviceFault::None, TDeviceFault::None, 0},
    };
    for (const TCase& c : cases) {
        TDeviceFault out, cap;
        EXPECT_EQ(ParseDeviceFaults(c.Text, &out, &cap), c.Ok) << c.Text;
        EXPECT_EQ(out.kind, c.Output) << c.Text;
        EXPECT_EQ(cap.kind, c.Capture) << c.Text;
        // The seconds are compared for the capture alone, as no row gives a time for the output.
        // In "capture=lose:1.5" the number after the colon becomes 1.5; a missing or negative one
        // makes the text invalid.
        EXPECT_DOUBLE_EQ(cap.loseAfterSeconds, c.Seconds) << c.Text;
    }
}
