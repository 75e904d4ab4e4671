/*
 * Decodes MP3 bytes that arrive piece by piece, using mpg123 in feed mode with float output. Feed
 * queues bytes in the handle and Read draws frames until it asks for more; rate and channel count
 * stay unset until Read has met the first format report.
 */
#include "FeedDecoder.h"

#include <mpg123.h>

namespace bass {

TFeedDecoder::~TFeedDecoder()
{
    if (FHandle) {
        mpg123_close(static_cast<mpg123_handle*>(FHandle));
        mpg123_delete(static_cast<mpg123_handle*>(FHandle));
    }
}

std::unique_ptr<TFeedDecoder> TFeedDecoder::Create()
{
    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready)
        return nullptr;
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h)
        return nullptr;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0);
    if (mpg123_open_feed(h) != MPG123_OK) {
        mpg123_delete(h);
        return nullptr;
    }
    std::unique_ptr<TFeedDecoder> d(new TFeedDecoder);
    d->FHandle = h;
    return d;
}

bool TFeedDecoder::LooksLikeMp3(const char* b, size_t n)
{
    if (n >= 3 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        return true;
    // Without a tag, a frame must start with eleven set bits: FF FB passes, since FB & E0 is E0.
    return n >= 2 && static_cast<unsigned char>(b[0]) == 0xFF && (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0;
}

void TFeedDecoder::Feed(const char* bytes, size_t count)
{
    if (count)
        mpg123_feed(static_cast<mpg123_handle*>(FHandle), reinterpret_cast<const unsigned char*>(bytes), count);
}

size_t TFeedDecoder::Read(float* frames, size_t count, bool* needMore)
{
    *needMore = false;
    auto* h = static_cast<mpg123_handle*>(FHandle);
    // A few rounds: a format change or an empty read is followed by another try.
    for (int round = 0; round < 8; ++round) {
        // Until the format is known, the buffer is taken to hold stereo.
        const size_t ch = FChannels ? size_t(FChannels) : 2;
        size_t done = 0;
        const int rc = mpg123_read(h, reinterpret_cast<unsigned char*>(frames), count * ch * sizeof(float), &done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            FRate = int(rate);
            FChannels = channels;
            continue;
        }
        const size_t got = FChannels ? done / (size_t(FChannels) * sizeof(float)) : 0;
        // Frames are handed over even when mpg123 also wants more input; the next call reports
        // that.
        if (got > 0)
            return got;
        if (rc == MPG123_NEED_MORE)
            break;
        // Returning 0 with *needMore false tells the caller that feeding more is no use.
        if (rc != MPG123_OK)
            return 0;  // the end, or bytes that are not MP3
    }
    *needMore = true;
    return 0;
}

} // namespace bass
