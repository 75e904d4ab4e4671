// A backend without devices for unit tests: outputs take audio at a chosen pace and keep
// a count and the peak, capture reads exactly the samples a test feeds.

#include "Backends.h"
#include "Decoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace bass {

namespace {

// One state for the whole process, which lets the free Fake functions reach devices they hold no
// pointer to. The mutex guards the samples and the generation; the output figures are atomics, so
// reading them never waits for a capture thread.
struct TFakeShared
{
    std::mutex mutex;
    std::condition_variable fed;
    std::deque<int16_t> samples;
    uint64_t generation = 0;  // bumped by Abort so that a waiting Read returns
    std::atomic<uint64_t> outFrames{0};
    std::atomic<float> outPeak{0.0f};
    std::atomic<uint64_t> outAudible{0};
};

TFakeShared& Shared()
{
    // Never destroyed: the library's threads may still use it while the program exits.
    static TFakeShared* s = new TFakeShared;
    return *s;
}

class TFakeOutput : public TOutputSink
{
public:
    TFakeOutput(int rate, double speed) : FRate(rate), FSpeed(speed) {}
    int Rate() const override { return FRate; }
    bool Write(const float* frames, int count) override
    {
        float peak = Shared().outPeak.load();
        uint64_t audible = 0;
        for (int i = 0; i < count; ++i) {
            peak = std::max({peak, std::fabs(frames[2 * i]), std::fabs(frames[2 * i + 1])});
            audible += (frames[2 * i] != 0.0f || frames[2 * i + 1] != 0.0f) ? 1 : 0;
        }
        // The figures are updated before the sleep below, so a block counts as soon as it is
        // handed over.
        Shared().outPeak = peak;
        Shared().outAudible += audible;
        Shared().outFrames += uint64_t(count);
        // FDue is the total playing time since construction, and sleeping until an absolute moment
        // keeps late wake-ups from adding up. At 48000 Hz and speed 2, 480 frames add 5 ms. Speed
        // 0 must skip this, as it would divide by zero.
        if (FSpeed > 0) {
            // Paced like a device: never ahead of the (sped-up) clock.
            FDue += std::chrono::duration<double>(double(count) / FRate / FSpeed);
            auto due = FStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(FDue);
            std::this_thread::sleep_until(due);
        }
        return true;
    }

private:
    int FRate;
    double FSpeed;
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    std::chrono::duration<double> FDue{0};
};

// Each input remembers the generation it was made in. Abort raises the shared number, which ends
// every fake input made before it, for good, while one opened later takes the new number and
// works.
class TFakeInput : public TInputSource
{
public:
    explicit TFakeInput(int rate) : FRate(rate)
    {
        std::lock_guard<std::mutex> lock(Shared().mutex);
        FGeneration = Shared().generation;
        // Samples fed for an earlier recording never leak into this one.
        Shared().samples.clear();
    }
    int Rate() const override { return FRate; }
    int Read(float* frames, int count) override
    {
        TFakeShared& s = Shared();
        std::unique_lock<std::mutex> lock(s.mutex);
        // Samples already queued satisfy the wait at once. After an Abort the result is 0 even if
        // samples are still queued.
        s.fed.wait(lock, [&] { return !s.samples.empty() || s.generation != FGeneration; });
        if (s.generation != FGeneration)
            return 0;
        // May return fewer than asked: with 100 samples fed, a request for 480 gives 100.
        int n = std::min<int>(count, int(s.samples.size()));
        for (int i = 0; i < n; ++i) {
            frames[i] = float(s.samples.front()) / 32768.0f;
            s.samples.pop_front();
        }
        return n;
    }
    void Abort() override
    {
        std::lock_guard<std::mutex> lock(Shared().mutex);
        ++Shared().generation;
        Shared().fed.notify_all();
    }

private:
    int FRate;
    uint64_t FGeneration = 0;
};

class TFakeBackend : public TAudioBackend
{
public:
    TFakeBackend(std::vector<TFakeDevice> outputs, std::vector<TFakeDevice> captures, double speed)
        : FOutputs(std::move(outputs)), FCaptures(std::move(captures)), FSpeed(speed)
    {
    }

    std::vector<DeviceInfo> OutputDevices() override
    {
        std::vector<DeviceInfo> list;
        for (const TFakeDevice& d : FOutputs)
            list.push_back(Info(d));
        return list;
    }

    std::vector<TCaptureDevice> CaptureDevices() override
    {
        std::vector<TCaptureDevice> list;
        for (const TFakeDevice& d : FCaptures) {
            TCaptureDevice c{Info(d), {}};
            // A device of input type 0 is still listed, but with no inputs.
            if (d.inputType)
                c.inputs.push_back({d.inputType == BASS_INPUT_TYPE_MIC ? "Microphone" : "Line In", d.inputType});
            list.push_back(c);
        }
        return list;
    }

    std::unique_ptr<TOutputSink> OpenOutput(int index, int rate, int* error) override
    {
        const TFakeDevice* d = Find(FOutputs, index, error);
        if (!d)
            return nullptr;
        // The requested rate is taken as it is, so a fake device never makes the caller resample.
        return std::make_unique<TFakeOutput>(rate, FSpeed);
    }

    bool ProbeCapture(int index, int* error) override { return Find(FCaptures, index, error) != nullptr; }

    std::unique_ptr<TInputSource> OpenCapture(int index, int rate, int* error) override
    {
        if (!Find(FCaptures, index, error))
            return nullptr;
        return std::make_unique<TFakeInput>(rate);
    }

private:
    static DeviceInfo Info(const TFakeDevice& d)
    {
        return {d.name, "fake", BASS_DEVICE_ENABLED | (d.isDefault ? BASS_DEVICE_DEFAULT : 0)};
    }

    // Resolves an index for outputs and captures alike. A negative index looks for the device
    // marked default: with several the last one wins, with none the call fails just like an index
    // past the end. Devices set to fail are listed normally and refused only here. *error is
    // written on failure only.
    static const TFakeDevice* Find(const std::vector<TFakeDevice>& list, int index, int* error)
    {
        const TFakeDevice* d = nullptr;
        if (index < 0) {
            for (const TFakeDevice& x : list)
                if (x.isDefault)
                    d = &x;
        } else if (size_t(index) < list.size()) {
            d = &list[size_t(index)];
        }
        if (!d || d->failsToOpen) {
            *error = BASS_ERROR_DEVICE;
            return nullptr;
        }
        return d;
    }

    std::vector<TFakeDevice> FOutputs;
    std::vector<TFakeDevice> FCaptures;
    double FSpeed;
};

// The file-fed capture input.
class TFileInput : public TInputSource
{
public:
    explicit TFileInput(std::unique_ptr<TDecoder> d) : FDecoder(std::move(d)) {}
    int Rate() const override { return FDecoder->Rate(); }
    // Always returns count frames until aborted. The clock starts at the first Read, not at
    // opening, so a pause before it does not let the file rush to catch up.
    int Read(float* frames, int count) override
    {
        std::unique_lock<std::mutex> lock(FMutex);
        if (!FStarted) {
            FStart = std::chrono::steady_clock::now();
            FStarted = true;
        }
        // Hand the frames out no earlier than a microphone would have them.
        FDelivered += uint64_t(count);
        // FDelivered already includes this block, so it is due when its last frame would have been
        // recorded: at 48000 Hz the first 480 frames come after 10 ms, the next after 20.
        auto due = FStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(double(FDelivered) / Rate()));
        // The wait releases the mutex, which lets Abort in to cut it short.
        FWake.wait_until(lock, due, [&] { return FAborted; });
        if (FAborted)
            return 0;
        const int ch = FDecoder->Channels();
        FBuf.resize(size_t(count * ch));
        size_t got = FEnded ? 0 : FDecoder->Read(FBuf.data(), size_t(count));
        // A short read marks the end, and the decoder is not asked again; the rest of this block
        // and all later ones are silence.
        if (got < size_t(count))
            FEnded = true;
        for (size_t i = 0; i < size_t(count); ++i) {
            float sum = 0;
            if (i < got)
                for (int c = 0; c < ch; ++c)
                    sum += FBuf[i * size_t(ch) + size_t(c)];
            // Channels are averaged, so the mono result cannot exceed the loudest channel: 0.5 and
            // 0.1 give 0.3.
            frames[i] = i < got ? sum / float(ch) : 0.0f;
        }
        return count;
    }
    void Abort() override
    {
        // Setting the flag under the mutex keeps the wake-up from slipping in between Read's check
        // and its wait.
        std::lock_guard<std::mutex> lock(FMutex);
        FAborted = true;
        FWake.notify_all();
    }

private:
    std::unique_ptr<TDecoder> FDecoder;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FAborted = false;
    bool FStarted = false;
    bool FEnded = false;
    uint64_t FDelivered = 0;
    std::chrono::steady_clock::time_point FStart;
    std::vector<float> FBuf;
};

} // namespace

std::unique_ptr<TAudioBackend> MakeFakeBackend(const std::vector<TFakeDevice>& outputs,
                                               const std::vector<TFakeDevice>& captures, double speed)
{
    return std::make_unique<TFakeBackend>(outputs, captures, speed);
}

std::unique_ptr<TInputSource> MakeFileInput(const std::string& path, int* error)
{
    std::unique_ptr<TDecoder> d = TDecoder::OpenFile(path, error);
    if (!d)
        return nullptr;
    // The input runs at the file's own rate, whatever the recording wants; conversion is left to
    // the caller.
    return std::make_unique<TFileInput>(std::move(d));
}

void FakeFeedCapture(const int16_t* samples, size_t count)
{
    // Feed only after the capture is opened, because TFakeInput's constructor empties the queue.
    std::lock_guard<std::mutex> lock(Shared().mutex);
    Shared().samples.insert(Shared().samples.end(), samples, samples + count);
    Shared().fed.notify_all();
}

uint64_t FakeOutputFrames()
{
    return Shared().outFrames;
}

float FakeOutputPeak()
{
    return Shared().outPeak;
}

uint64_t FakeOutputAudibleFrames()
{
    return Shared().outAudible;
}

void FakeResetOutputStats()
{
    Shared().outAudible = 0;
    Shared().outFrames = 0;
    Shared().outPeak = 0.0f;
}

} // namespace bass
