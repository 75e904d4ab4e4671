// CPU cost of the audio paths per second of audio processed:
//  - capture: the capture thread's blocks, the append to the recording stream, and the
//    level meter's FFT read 30 times per second of audio;
//  - playback: the mixer with four streams playing, one of them tempo-changed.
// Goal: well under 0.05 CPU seconds per second of audio for each. On the sound library's
// fake devices, so no sound card is needed.
//   build/bench/bench_audio [--quick]     (--quick: 2 s of audio each instead of 60 s)

#include "BenchRun.h"

#include "Bass.h"
#include "BassBackend.h"
#include "RecordStream.h"
#include "SoundFixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

// A bound on the waits for the audio threads: far above what the audio takes to run.
constexpr auto WaitBound = std::chrono::seconds(120);

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU seconds per audio second; -1 when the capture did not run.
double Capture(double seconds, TBenchRun& bench)
{
    using namespace bass;
    SelectFakeBackend({{"out", true}}, {{"mic", true}}, 1.0);
    if (!bench.Expect(RecordInit(-1), "capture: the fake microphone did not open"))
        return -1;
    TRecordStream& stream = TRecordStream::Shared();
    const quint64 gen = stream.Begin(QByteArray(44, 0));
    const HRECORD h = RecordStart(16000, 1, 0, [gen](HRECORD, const void* buf, DWORD len) {
        TRecordStream::Shared().Append(gen, static_cast<const char*>(buf), qint64(len));
        return true;
    });
    if (!bench.Expect(h != 0, "capture: the recording did not start")) {
        RecordFree();
        return -1;
    }
    const QVector<int16_t> voice = SoundFixtures::Tone(16000, 1.0 / 30, 220, 0.5);  // one meter period
    float fft[1024];
    const double start = CpuSeconds();
    const int periods = int(seconds * 30);
    for (int i = 0; i < periods; ++i) {
        FakeFeedCapture(voice.constData(), size_t(voice.size()));
        ChannelGetData(h, fft, BASS_DATA_FFT2048);
    }
    const qint64 want = 44 + qint64(periods) * voice.size() * 2;
    const auto deadline = std::chrono::steady_clock::now() + WaitBound;
    while (stream.Size() < want && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double cpu = CpuSeconds() - start;
    const qint64 got = stream.Size();
    ChannelStop(h);
    stream.Finish();
    RecordFree();
    if (!bench.Expect(got >= want, "capture: " + std::to_string(got) + " of " + std::to_string(want) +
                                       " bytes reached the recording stream"))
        return -1;
    return cpu / (double(periods) / 30);
}

// CPU seconds per audio second; -1 when the mix did not run.
double Mix(double seconds, const QString& folder, TBenchRun& bench)
{
    using namespace bass;
    SelectFakeBackend({{"out", true}}, {{"mic", true}}, 0.0);  // the output takes audio at once
    if (!bench.Expect(Init(-1, 44100, 0, 0), "mix: the fake output did not open"))
        return -1;
    const int rates[] = {16000, 22050, 44100, 48000};
    for (int i = 0; i < 4; ++i) {
        const QString file = folder + QString("/s%1.wav").arg(i);
        SoundFixtures::WriteWav(file, rates[i], i % 2 + 1, SoundFixtures::Tone(rates[i], 2.0, 200 + 100 * i, 0.2, i % 2 + 1));
        HSTREAM d = StreamCreateFile(file.toStdString(), 0, 0, BASS_STREAM_DECODE);
        HSTREAM t = d ? FX_TempoCreate(d, BASS_FX_FREESOURCE | BASS_SAMPLE_LOOP) : 0;
        if (!bench.Expect(t != 0, "mix: stream " + std::to_string(i) + " did not open")) {
            Free();
            return -1;
        }
        if (i == 0)
            ChannelSetAttribute(t, BASS_ATTRIB_TEMPO, 30.0f);
        bench.Expect(ChannelPlay(t, false), "mix: stream " + std::to_string(i) + " did not play");
    }
    const uint64_t from = FakeOutputFrames();
    const uint64_t frames = uint64_t(seconds * 44100);
    const double start = CpuSeconds();
    const auto deadline = std::chrono::steady_clock::now() + WaitBound;
    while (FakeOutputFrames() - from < frames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double cpu = CpuSeconds() - start;
    const uint64_t done = FakeOutputFrames() - from;
    Free();
    if (!bench.Expect(done >= frames, "mix: " + std::to_string(done) + " of " + std::to_string(frames) +
                                          " frames reached the output"))
        return -1;
    return cpu / (double(done) / 44100);
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const double seconds = bench.Pick(60.0, 2.0);
    const double capture = Capture(seconds, bench);
    if (capture >= 0 && bench.Positive(capture, "capture CPU per audio second"))
        std::printf("capture + append + FFT level at 30 Hz: %.4f CPU s per audio s (goal < 0.05)\n", capture);
    const double mix = Mix(seconds, dir.path(), bench);
    if (mix >= 0 && bench.Positive(mix, "mix CPU per audio second"))
        std::printf("mix of 4 streams, 1 tempo-changed:     %.4f CPU s per audio s (goal < 0.05)\n", mix);
    return bench.Exit();
}
