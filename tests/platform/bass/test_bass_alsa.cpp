// The audio library on real devices: PortAudio over ALSA, with an ALSA configuration of
// this test's own (a null playback device and a capture device fed from a raw file).

#include "Bass.h"
#include "SoundFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace bass;
using namespace std::chrono_literals;

namespace {

// The samples are made once per suite and serve as both the capture device's content and the
// expected result, so changing them changes both sides.
class BassAlsa : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        // Known capture samples, delivered by the file capture device.
        Known = SoundFixtures::Tone(16000, 0.5, 523, 0.6);
        // Known must be filled before this call, because its samples become the content of the
        // capture device.
        ASSERT_TRUE(SoundFixtures::UseFileCaptureAlsa(Dir->path(), Known));
    }
    static void TearDownTestSuite() { delete Dir; }
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so the next test can initialise its device again.
        RecordFree();
        Free();
    }
    static QTemporaryDir* Dir;
    static QVector<int16_t> Known;
};

QTemporaryDir* BassAlsa::Dir = nullptr;
QVector<int16_t> BassAlsa::Known;

// Decodes the file, plays it through a tempo stream and returns true only if the end sync fires
// within 20 seconds.
bool PlayToEnd(const QString& file)
{
    HSTREAM d = StreamCreateFile(file.toStdString(), 0, 0, BASS_UNICODE | BASS_STREAM_DECODE);
    if (!d)
        return false;
    HSTREAM h = FX_TempoCreate(d, BASS_FX_FREESOURCE);
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    // Registered before playback starts, so even a very short file cannot end unnoticed.
    ChannelSetSync(h, BASS_SYNC_END, 0, [&](HSYNC, DWORD, DWORD) {
        std::lock_guard<std::mutex> l(m);
        ended = true;
        cv.notify_all();
    });
    ChannelSetAttribute(h, BASS_ATTRIB_TEMPO, 20.0f);
    if (!ChannelPlay(h, false))
        return false;
    std::unique_lock<std::mutex> l(m);
    // The predicate reads the flag under the lock, so an end signalled before the wait began still
    // counts.
    bool ok = cv.wait_for(l, 20s, [&] { return ended; });
    StreamFree(h);
    return ok;
}

} // namespace

TEST_F(BassAlsa, PlaysWavAndMp3OnTheDefaultOutput)
{
    bool sawDefault = false;
    DeviceInfo info;
    for (DWORD i = 0; GetDeviceInfo(i, &info); ++i)
        sawDefault = sawDefault || (info.flags & BASS_DEVICE_DEFAULT);
    EXPECT_TRUE(sawDefault);
    ASSERT_TRUE(Init(-1, 44100, 0, 0)) << ErrorGetCode();
    QString wav = Dir->filePath("play.wav");
    ASSERT_TRUE(SoundFixtures::WriteWav(wav, 22050, 2, SoundFixtures::Tone(22050, 0.4, 440, 0.5, 2)));
    QString mp3 = Dir->filePath("play.mp3");
    ASSERT_TRUE(SoundFixtures::MakeMp3(wav, mp3));
    EXPECT_TRUE(PlayToEnd(wav));
    EXPECT_TRUE(PlayToEnd(mp3));
}

TEST_F(BassAlsa, CapturesTheFileExactly)
{
    ASSERT_TRUE(RecordInit(-1)) << ErrorGetCode();
    std::mutex m;
    std::condition_variable cv;
    std::vector<int16_t> got;
    // The length is in bytes: a 200-byte buffer adds 100 samples. Returning true keeps the
    // recording going.
    HRECORD r = RecordStart(16000, 1, 0, [&](HRECORD, const void* buf, DWORD len) {
        std::lock_guard<std::mutex> l(m);
        auto* s = static_cast<const int16_t*>(buf);
        got.insert(got.end(), s, s + len / 2);
        cv.notify_all();
        return true;
    });
    ASSERT_NE(r, 0u) << ErrorGetCode();
    {
        // The lock ends with this block, so a callback still running during ChannelStop can take
        // it.
        std::unique_lock<std::mutex> l(m);
        ASSERT_TRUE(cv.wait_for(l, 20s, [&] { return got.size() >= size_t(Known.size()); }));
    }
    ChannelStop(r);
    ASSERT_GE(got.size(), size_t(Known.size()));
    // Capture may run past the known samples, so just the leading part is compared.
    EXPECT_TRUE(std::equal(Known.begin(), Known.end(), got.begin()));
}
