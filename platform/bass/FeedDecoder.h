#pragma once
// MP3 decoding of bytes as they arrive (libmpg123's feed mode): a sound from an http
// address starts playing while the rest is still downloading.

#include <cstddef>
#include <memory>

namespace bass {

class TFeedDecoder
{
public:
    ~TFeedDecoder();
    static std::unique_ptr<TFeedDecoder> Create();
    // True when the bytes begin like an MP3 file (an ID3 tag or a frame header).
    static bool LooksLikeMp3(const char* bytes, size_t count);

    void Feed(const char* bytes, size_t count);
    // Up to count interleaved float frames (frames must hold count * 2 floats); 0 with
    // *needMore when it waits for bytes, 0 without it at the end or on an error.
    size_t Read(float* frames, size_t count, bool* needMore);
    // 0 until the first frame was decoded.
    int Rate() const { return FRate; }
    int Channels() const { return FChannels; }

private:
    TFeedDecoder() = default;
    void* FHandle = nullptr;  // mpg123_handle*
    int FRate = 0;
    int FChannels = 0;
};

} // namespace bass
