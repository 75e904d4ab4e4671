/*
 * Converts sample rates block by block and turns 2048 samples into a magnitude spectrum. The
 * resampler carries its read position, the last input frame and the filter history from one
 * Process call to the next, so a stream may be cut into blocks of any size; Reset must come
 * between unrelated streams. The spectrum function keeps no state but its window table: it windows
 * the samples, runs the in-place FFT and scales the lower half.
 */
#include "Dsp.h"

#include <cmath>
#include <complex>

namespace bass {

TResampler::TResampler(int inRate, int outRate, int channels)
    : FInRate(inRate), FOutRate(outRate), FChannels(channels),
      FStep(double(inRate) / double(outRate)), FPrev(size_t(channels), 0.0f)
{
    // The average spans one output step, rounded up: 48000 to 16000 gives a step of 3 and 3 taps,
    // 44100 to 16000 a step of about 2.76 and also 3. Going up, one tap means no filter and an
    // empty history.
    if (inRate > outRate)
        FTaps = int(std::ceil(FStep));
    FHistory.assign(size_t((FTaps - 1) * channels), 0.0f);
}

void TResampler::Reset()
{
    FPos = 0.0;
    FHavePrev = false;
    std::fill(FPrev.begin(), FPrev.end(), 0.0f);
    std::fill(FHistory.begin(), FHistory.end(), 0.0f);
}

void TResampler::Process(const float* in, size_t count, std::vector<float>& out)
{
    if (count == 0)
        return;
    const size_t ch = size_t(FChannels);
    if (IsIdentity()) {
        out.insert(out.end(), in, in + count * ch);
        return;
    }
    const float* src = in;
    if (FTaps > 1) {
        // Moving average over FTaps frames, continued across blocks: the history holds
        // the last FTaps - 1 input frames of the previous block.
        const size_t hist = size_t(FTaps - 1);
        FJoined.assign(FHistory.begin(), FHistory.end());
        FJoined.insert(FJoined.end(), in, in + count * ch);
        FFiltered.resize(count * ch);
        for (size_t i = 0; i < count; ++i) {
            for (size_t c = 0; c < ch; ++c) {
                float sum = 0.0f;
                for (size_t k = 0; k <= hist; ++k)
                    sum += FJoined[(i + k) * ch + c];
                FFiltered[i * ch + c] = sum / float(FTaps);
            }
        }
        // Taken from the joined buffer and not from the input, so a block shorter than the history
        // still keeps the older frames it needs.
        FHistory.assign(FJoined.end() - long(hist * ch), FJoined.end());
        src = FFiltered.data();
    }
    if (!FHavePrev) {
        // The first input frame is the reference for interpolation.
        for (size_t c = 0; c < ch; ++c)
            FPrev[c] = src[c];
        FHavePrev = true;
        src += ch;
        --count;
        FPos = 0.0;
        // Emit frame at position 0 (exactly FPrev).
        for (size_t c = 0; c < ch; ++c)
            out.push_back(FPrev[c]);
        FPos += FStep;
    }
    // Positions are measured from FPrev (index 0); src[i] is index i + 1.
    while (true) {
        // Interpolation needs the frame to the right, index idx + 1, so a position without one
        // waits for the next block, even if it falls exactly on a frame.
        const double idx = std::floor(FPos);
        if (idx + 1.0 > double(count))
            break;
        const size_t i = size_t(idx);
        const float frac = float(FPos - idx);
        for (size_t c = 0; c < ch; ++c) {
            const float a = (i == 0) ? FPrev[c] : src[(i - 1) * ch + c];
            const float b = src[i * ch + c];
            out.push_back(a + (b - a) * frac);
        }
        FPos += FStep;
    }
    // A first block of one frame has nothing left here: FPrev already holds it and the position
    // stands.
    if (count > 0) {
        for (size_t c = 0; c < ch; ++c)
            FPrev[c] = src[(count - 1) * ch + c];
        // Makes the position relative to the new FPrev. For 48000 to 16000 and a first block of
        // 480, count is 479 by now and positions 0 to 477 gave 160 frames; 480 - 479 leaves 1, the
        // first frame of the next block.
        FPos -= double(count);
    }
}

namespace {

// n must be a power of two; the bit reversal and the doubling of len depend on it.
void Fft(std::complex<float>* a, size_t n)
{
    // Iterative radix-2, in place.
    for (size_t i = 1, j = 0; i < n; ++i) {
        // j counts with its bits reversed, carrying downward from the top bit: for n = 8, i = 1,
        // 2, 3 give j = 4, 2, 6. Swapping only when i < j exchanges each pair once.
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const float ang = -2.0f * float(M_PI) / float(len);
        const std::complex<float> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<float> u = a[i + k];
                const std::complex<float> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

} // namespace

void Fft2048Magnitudes(const float* samples, float* magnitudes)
{
    constexpr size_t N = 2048;
    static const std::vector<float> window = [] {
        std::vector<float> w(N);
        for (size_t i = 0; i < N; ++i)
            w[i] = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * float(i) / float(N - 1));
        return w;
    }();
    static const float windowSum = [] {
        float s = 0;
        for (float v : window)
            s += v;
        return s;
    }();
    std::vector<std::complex<float>> buf(N);
    for (size_t i = 0; i < N; ++i)
        buf[i] = std::complex<float>(samples[i] * window[i], 0.0f);
    Fft(buf.data(), N);
    // A sine of amplitude 1 splits between its bin and the mirrored one, each getting half the
    // window's sum, so this factor brings the peak back to about 1.
    const float scale = 2.0f / windowSum;
    for (size_t k = 0; k < N / 2; ++k)
        magnitudes[k] = std::abs(buf[k]) * scale;
}

} // namespace bass
