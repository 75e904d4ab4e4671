// The device faults laid over any backend: a sink that stops taking audio and a source
// that stops delivering after a given amount of audio, and the environment's form.

#include "Backends.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace bass {

namespace {

// Passes audio on until the budget of audible frames is spent, then fails for good. Half a second
// at 48000 Hz gives 24000 frames. The block that uses up the last one still goes through; the next
// audible frame sets FLost, and the whole block holding it is refused.
class TLosingOutput : public TOutputSink
{
public:
    TLosingOutput(std::unique_ptr<TOutputSink> Sink, double Seconds)
        : FSink(std::move(Sink)), FLeft(uint64_t(std::llround(std::max(0.0, Seconds) * FSink->Rate())))
    {
    }
    int Rate() const override { return FSink->Rate(); }
    bool Write(const float* frames, int count) override
    {
        if (FLost)
            return false;
        // Only audible frames count: the mixer writes silence while nothing plays.
        for (int i = 0; i < count && !FLost; ++i)
            if (frames[2 * i] != 0.0f || frames[2 * i + 1] != 0.0f) {
                if (FLeft == 0)
                    FLost = true;
                else
                    --FLeft;
            }
        return !FLost && FSink->Write(frames, count);
    }

private:
    // Must stay declared before FLeft: members are initialised in this order, and FLeft is
    // computed from FSink's rate.
    std::unique_ptr<TOutputSink> FSink;
    uint64_t FLeft;
    bool FLost = false;
};

// Unlike the output, silent frames count here too. The budget starts anew with each wrapped
// source.
class TLosingInput : public TInputSource
{
public:
    TLosingInput(std::unique_ptr<TInputSource> Source, double Seconds)
        : FSource(std::move(Source)), FLeft(int64_t(std::llround(std::max(0.0, Seconds) * FSource->Rate())))
    {
    }
    int Rate() const override { return FSource->Rate(); }
    int Read(float* frames, int count) override
    {
        if (FLeft <= 0)
            return 0;
        // The request is cut to what is left, so the loss falls on the exact frame: with 100
        // frames left, a request for 480 reads at most 100, and once the budget is used up Read
        // returns 0 without waiting on the source.
        const int n = FSource->Read(frames, int(std::min<int64_t>(count, FLeft)));
        FLeft -= n;
        return n;
    }
    void Abort() override { FSource->Abort(); }

private:
    std::unique_ptr<TInputSource> FSource;
    int64_t FLeft;
};

bool ParseOne(const std::string& value, TDeviceFault* fault)
{
    if (value == "nodevice") {
        fault->kind = TDeviceFault::NoDevice;
        return true;
    }
    if (value == "refuse") {
        fault->kind = TDeviceFault::Refuse;
        return true;
    }
    if (value.rfind("lose:", 0) == 0) {
        const std::string number = value.substr(5);
        char* end = nullptr;
        const double seconds = std::strtod(number.c_str(), &end);
        // The whole rest must be a number: "lose:2x" stops at the x and is refused. strtod also
        // accepts "inf" and "nan", which could not be turned into a frame count.
        if (number.empty() || !end || *end != '\0' || !std::isfinite(seconds) || seconds < 0)
            return false;
        fault->kind = TDeviceFault::Lose;
        fault->loseAfterSeconds = seconds;
        return true;
    }
    return false;
}

} // namespace

std::unique_ptr<TOutputSink> LoseOutputAfter(std::unique_ptr<TOutputSink> sink, double seconds)
{
    // A failed open passes through as nullptr; the wrapper's constructor would call Rate on it.
    return sink ? std::make_unique<TLosingOutput>(std::move(sink), seconds) : nullptr;
}

std::unique_ptr<TInputSource> LoseInputAfter(std::unique_ptr<TInputSource> source, double seconds)
{
    return source ? std::make_unique<TLosingInput>(std::move(source), seconds) : nullptr;
}

bool ParseDeviceFaults(const std::string& text, TDeviceFault* output, TDeviceFault* capture)
{
    TDeviceFault out;
    TDeviceFault cap;
    std::stringstream parts(text);
    for (std::string part; std::getline(parts, part, ';');) {
        // For a part of blanks only, the first erase removes everything and the second gets npos +
        // 1, which wraps to 0. Such parts are skipped, so a trailing ";" does no harm. Blanks
        // around "=" are not trimmed, and "output = refuse" is malformed.
        part.erase(0, part.find_first_not_of(" \t"));
        part.erase(part.find_last_not_of(" \t") + 1);
        if (part.empty())
            continue;
        const size_t eq = part.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string device = part.substr(0, eq);
        TDeviceFault* fault = device == "output" ? &out : device == "capture" ? &cap : nullptr;
        if (!fault || !ParseOne(part.substr(eq + 1), fault))
            return false;
    }
    // Copied only once the whole text has parsed, so a malformed text leaves the caller's values
    // as they were. Either pointer may be null.
    if (output)
        *output = out;
    if (capture)
        *capture = cap;
    return true;
}

} // namespace bass
