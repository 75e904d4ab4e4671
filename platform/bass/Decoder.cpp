/*
 * Decodes a sound through libsndfile, either from a path or from bytes the decoder owns. Each
 * factory stores its source in a new object and runs Open; when that fails, the half-built object
 * is destroyed and nullptr returned. For memory, libsndfile calls the Vio functions, which serve
 * FBytes with FMemPos as the cursor, both reached through the pointer pair in TDecoderVio. Read
 * and Rewind use the handle unchecked and so rely on the factories handing out only objects whose
 * Open succeeded.
 */
#include "Decoder.h"

#include "Bass.h"

#include <sndfile.h>

namespace bass {

namespace {

// libsndfile's virtual I/O over the decoder's own copy of the bytes.
sf_count_t VioLength(void* user)
{
    auto* bytes = static_cast<std::pair<std::vector<char>*, int64_t*>*>(user);
    return sf_count_t(bytes->first->size());
}
sf_count_t VioSeek(sf_count_t offset, int whence, void* user)
{
    auto* p = static_cast<std::pair<std::vector<char>*, int64_t*>*>(user);
    const int64_t size = int64_t(p->first->size());
    int64_t pos = *p->second;
    if (whence == SEEK_SET)
        pos = offset;
    else if (whence == SEEK_CUR)
        pos += offset;
    else
        pos = size + offset;
    if (pos < 0)
        pos = 0;
    // Clamping keeps the cursor within 0..size, which VioRead relies on: with 100 bytes, a seek to
    // 250 lands on 100 and the next read gives 0.
    if (pos > size)
        pos = size;
    *p->second = pos;
    return pos;
}
sf_count_t VioRead(void* ptr, sf_count_t count, void* user)
{
    auto* p = static_cast<std::pair<std::vector<char>*, int64_t*>*>(user);
    const int64_t size = int64_t(p->first->size());
    int64_t n = std::min<int64_t>(count, size - *p->second);
    if (n <= 0)
        return 0;
    std::copy(p->first->data() + *p->second, p->first->data() + *p->second + n, static_cast<char*>(ptr));
    *p->second += n;
    return n;
}
sf_count_t VioWrite(const void*, sf_count_t, void*)
{
    return 0;
}
sf_count_t VioTell(void* user)
{
    auto* p = static_cast<std::pair<std::vector<char>*, int64_t*>*>(user);
    return *p->second;
}

} // namespace

struct TDecoderVio
{
    std::pair<std::vector<char>*, int64_t*> user;
};

TDecoder::~TDecoder()
{
    // The handle goes first, since libsndfile may still call the Vio functions through FVio while
    // closing.
    if (FFile)
        sf_close(static_cast<SNDFILE*>(FFile));
    delete static_cast<TDecoderVio*>(FVio);
}

std::unique_ptr<TDecoder> TDecoder::OpenFile(const std::string& path, int* error)
{
    std::unique_ptr<TDecoder> d(new TDecoder);
    d->FPath = path;
    if (!d->Open(error))
        return nullptr;
    return d;
}

std::unique_ptr<TDecoder> TDecoder::OpenMemory(std::vector<char> bytes, int* error)
{
    std::unique_ptr<TDecoder> d(new TDecoder);
    d->FBytes = std::move(bytes);
    d->FFromMemory = true;
    if (!d->Open(error))
        return nullptr;
    return d;
}

bool TDecoder::Open(int* error)
{
    SF_INFO info{};
    SNDFILE* f = nullptr;
    if (FFromMemory) {
        static SF_VIRTUAL_IO vio = {VioLength, VioSeek, VioRead, VioWrite, VioTell};
        // These pointers lead into this very object, so it must stay at its address while the
        // handle is open.
        auto* v = new TDecoderVio{{&FBytes, &FMemPos}};
        FVio = v;
        FMemPos = 0;
        f = sf_open_virtual(&vio, SFM_READ, &info, &v->user);
        if (!f) {
            *error = FBytes.empty() ? BASS_ERROR_FILEOPEN : BASS_ERROR_FILEFORM;
            return false;
        }
    } else {
        // libsndfile's open alone would not tell the two errors apart, so a plain open first
        // separates an unreachable path from an unreadable format.
        FILE* probe = fopen(FPath.c_str(), "rb");
        if (!probe) {
            *error = BASS_ERROR_FILEOPEN;
            return false;
        }
        fclose(probe);
        f = sf_open(FPath.c_str(), SFM_READ, &info);
        if (!f) {
            *error = BASS_ERROR_FILEFORM;
            return false;
        }
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(f);
        *error = BASS_ERROR_FILEFORM;
        return false;
    }
    // Set only after the checks above, which close the handle themselves; set earlier, the
    // destructor would close it twice.
    FFile = f;
    FRate = info.samplerate;
    FChannels = info.channels;
    FFrames = info.frames;
    return true;
}

size_t TDecoder::Read(float* frames, size_t count)
{
    sf_count_t n = sf_readf_float(static_cast<SNDFILE*>(FFile), frames, sf_count_t(count));
    return n > 0 ? size_t(n) : 0;
}

bool TDecoder::Rewind()
{
    return sf_seek(static_cast<SNDFILE*>(FFile), 0, SEEK_SET) == 0;
}

} // namespace bass
