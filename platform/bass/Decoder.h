#pragma once
// A sound file (WAV, MP3 and the other formats libsndfile reads) decoded as float frames,
// from a file or from a copy of bytes in memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bass {

class TDecoder
{
public:
    ~TDecoder();
    // nullptr when the file cannot be opened (*error: BASS_ERROR_FILEOPEN) or read
    // (BASS_ERROR_FILEFORM).
    static std::unique_ptr<TDecoder> OpenFile(const std::string& path, int* error);
    static std::unique_ptr<TDecoder> OpenMemory(std::vector<char> bytes, int* error);

    int Rate() const { return FRate; }
    int Channels() const { return FChannels; }
    int64_t Frames() const { return FFrames; }
    // Reads up to count frames (interleaved); 0 at the end.
    size_t Read(float* frames, size_t count);
    bool Rewind();

private:
    TDecoder() = default;
    bool Open(int* error);

    void* FFile = nullptr;  // SNDFILE*
    std::vector<char> FBytes;
    int64_t FMemPos = 0;
    bool FFromMemory = false;
    std::string FPath;
    int FRate = 0;
    int FChannels = 0;
    int64_t FFrames = 0;
    void* FVio = nullptr;
};

} // namespace bass
