/*
 * Turns WAV bytes arriving in pieces of arbitrary size into 16-bit samples. Until the data chunk
 * is found, Feed collects bytes in Header and ParseHeader walks them again from the start; after
 * that, bytes go straight to the sample loop. InData marks the switch, Pending carries half a
 * sample into the next call, and a non-empty Err makes later calls fail.
 */
#include "WavStream.h"

#include <cstring>

namespace scoring {

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A header longer than this is not a recording of ours.
constexpr size_t kMaxHeaderBytes = 65536;

}  // namespace

// True means either that the data chunk was found or that more bytes are needed; InData tells
// which.
bool TWavStream::ParseHeader() {
  const size_t n = Header.size();
  if (n >= 4 && std::memcmp(Header.data(), "RIFF", 4) != 0) {
    Err = "audio is not a WAV stream (no RIFF header)";
    return false;
  }
  if (n >= 12 && std::memcmp(Header.data() + 8, "WAVE", 4) != 0) {
    Err = "audio is not a WAV stream (no WAVE form)";
    return false;
  }
  size_t pos = 12;
  while (pos + 8 <= n) {
    const uint8_t* c = Header.data() + pos;
    const uint32_t size = Le32(c + 4);
    // Tested before size is used, because the data chunk's size may still be unpatched.
    if (std::memcmp(c, "data", 4) == 0) {
      if (!HaveFormat) {
        Err = "WAV stream has no format chunk before its data";
        return false;
      }
      InData = true;
      // Keep what followed the chunk header: it is audio.
      std::vector<uint8_t> rest(Header.begin() + static_cast<long>(pos + 8), Header.end());
      Header.swap(rest);
      return true;
    }
    // RIFF pads chunks to an even length: a size of 17 takes up 18 bytes.
    const size_t body = size + (size & 1);
    if (pos + 8 + body > n) break;  // wait for the rest of this chunk
    if (std::memcmp(c, "fmt ", 4) == 0) {
      // The bits field read below ends 16 bytes into the body.
      if (size < 16) {
        Err = "WAV format chunk is too short";
        return false;
      }
      const uint16_t tag = Le16(c + 8), channels = Le16(c + 10), bits = Le16(c + 22);
      const uint32_t rate = Le32(c + 12);
      if ((tag != 1 && tag != 0xFFFE) || channels != 1 || rate != 16000 || bits != 16) {
        Err = "audio must be 16 kHz mono 16-bit PCM (got format " + std::to_string(tag) + ", " +
              std::to_string(rate) + " Hz, " + std::to_string(channels) + " channel(s), " +
              std::to_string(bits) + " bits)";
        return false;
      }
      HaveFormat = true;
    }
    pos += 8 + body;
  }
  if (n > kMaxHeaderBytes) {
    Err = "WAV stream has no data chunk";
    return false;
  }
  return true;
}

bool TWavStream::Feed(const uint8_t* data, size_t size, std::vector<int16_t>* samples) {
  if (!Err.empty()) return false;
  if (!InData) {
    Header.insert(Header.end(), data, data + size);
    if (!ParseHeader()) return false;
    if (!InData) return true;
    std::vector<uint8_t> audio;
    audio.swap(Header);
    data = nullptr;
    size = 0;
    return Feed(audio.data(), audio.size(), samples);
  }
  size_t i = 0;
  // Samples are little-endian: 0x34 ending one feed and 0x12 opening the next make 0x1234.
  if (HavePending && size > 0) {
    samples->push_back(static_cast<int16_t>(Pending | (data[0] << 8)));
    HavePending = false;
    i = 1;
  }
  for (; i + 1 < size; i += 2) samples->push_back(static_cast<int16_t>(data[i] | (data[i + 1] << 8)));
  if (i < size) {
    Pending = data[i];
    HavePending = true;
  }
  return true;
}

}  // namespace scoring
