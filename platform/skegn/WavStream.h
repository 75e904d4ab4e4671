#pragma once
// Parses a WAV byte stream as it arrives: the recorder feeds the growing file from
// byte 0, header first, with its size fields not yet patched, so the data chunk is
// taken to run to the end of whatever has arrived.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scoring {

class TWavStream {
 public:
  // Appends bytes; the samples found so far go to `samples`. False (with Error())
  // once the stream is not a 16 kHz mono 16-bit PCM WAV; later calls keep failing.
  bool Feed(const uint8_t* data, size_t size, std::vector<int16_t>* samples);
  const std::string& Error() const { return Err; }
  bool HeaderDone() const { return InData; }

 private:
  bool ParseHeader();
  std::vector<uint8_t> Header;  // bytes before the data chunk
  bool InData = false;
  bool HaveFormat = false;
  bool HavePending = false;
  uint8_t Pending = 0;  // odd byte of a sample split between feeds
  std::string Err;
};

}  // namespace scoring
