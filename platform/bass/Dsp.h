#pragma once
// Signal helpers of the audio library: rate conversion and the level FFT.

#include <cstddef>
#include <vector>

namespace bass {

// Streaming rate converter for interleaved float frames. Linear interpolation; when
// going down in rate a short moving-average pre-filter keeps the worst aliasing out
// (the capture path goes 48 kHz -> 16 kHz when a device refuses 16 kHz).
class TResampler
{
public:
    TResampler(int inRate, int outRate, int channels);
    bool IsIdentity() const { return FInRate == FOutRate; }
    // Converts count input frames, appending the output frames to out.
    void Process(const float* in, size_t count, std::vector<float>& out);
    void Reset();

private:
    int FInRate;
    int FOutRate;
    int FChannels;
    double FStep;       // input frames per output frame
    double FPos = 0.0;  // position of the next output frame, relative to FPrev
    int FTaps = 1;      // pre-filter length
    std::vector<float> FPrev;     // last input frame of the previous block
    std::vector<float> FHistory;  // pre-filter history (FTaps - 1 frames)
    std::vector<float> FFiltered;
    std::vector<float> FJoined;
    bool FHavePrev = false;
};

// 1024 magnitudes of the last 2048 samples (Hann window); a full-scale sine gives a
// peak near 1.0 on its bin.
void Fft2048Magnitudes(const float* samples2048, float* magnitudes1024);

} // namespace bass
