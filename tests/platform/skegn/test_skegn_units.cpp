// The scorer's parsers: the streamed WAV header and the reference text's words.

#include "IniFile.h"
#include "PhoneCodes.h"
#include "TextWords.h"
#include "WavStream.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace scoring;

namespace {

// Builds a WAV stream up to and including the data chunk's size field, so a caller appends sample
// bytes to what it returns. With extraChunk a LIST chunk stands before the fmt chunk, which a
// parser expecting fmt at a fixed offset would misread.
std::vector<uint8_t> Header(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool extraChunk) {
  std::vector<uint8_t> b;
  auto raw = [&](const char* s) { b.insert(b.end(), s, s + 4); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  raw("RIFF"); u32(0); raw("WAVE");
  // The size says 3 although four bytes follow, since RIFF pads odd chunks without counting the
  // pad byte. A reader skipping only 3 would look for the next chunk name one byte early.
  if (extraChunk) { raw("LIST"); u32(3); b.insert(b.end(), {'a', 'b', 'c', 0}); }  // odd size, padded
  // The last field is bytes per second: 16000 * 1 * 16 / 8 = 32000 for the accepted format.
  raw("fmt "); u32(16); u16(tag); u16(channels); u32(rate); u32(rate * channels * bits / 8);
  u16(uint16_t(channels * bits / 8)); u16(bits);
  raw("data"); u32(0);  // size not patched yet, as while recording
  return b;
}

}  // namespace

TEST(SkegnWavStream, AcceptsOnlySixteenKilohertzMonoPcm) {
  struct TCase { const char* name; uint16_t tag, channels; uint32_t rate; uint16_t bits; bool ok; };
  const TCase cases[] = {
      {"16 kHz mono 16-bit", 1, 1, 16000, 16, true},
      {"8 kHz", 1, 1, 8000, 16, false},
      {"stereo", 1, 2, 16000, 16, false},
      {"8-bit", 1, 1, 16000, 8, false},
      {"float", 3, 1, 16000, 32, false},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> bytes = Header(c.tag, c.channels, c.rate, c.bits, false);
    // Two little-endian signed samples: 10 00 is 16 and ff ff is -1.
    bytes.insert(bytes.end(), {0x10, 0x00, 0xff, 0xff});
    TWavStream wav;
    std::vector<int16_t> samples;
    EXPECT_EQ(wav.Feed(bytes.data(), bytes.size(), &samples), c.ok) << c.name;
    EXPECT_EQ(wav.Error().empty(), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(samples, (std::vector<int16_t>{16, -1})) << c.name;
    } else {
      // Each refusal has to name the wanted rate, even where the rate was right and the channels
      // or sample width were not.
      EXPECT_NE(wav.Error().find("16 kHz"), std::string::npos) << c.name << ": " << wav.Error();
    }
  }
}

TEST(SkegnWavStream, ByteByByteWithExtraChunkGivesTheSameSamples) {
  std::vector<uint8_t> bytes = Header(1, 1, 16000, 16, true);
  // The high byte is the index, so all 101 samples differ (number 1 is 0x0107, or 263) and a lost,
  // repeated or shifted byte shows up in the comparison.
  for (int i = 0; i < 101; ++i) { bytes.push_back(uint8_t(i * 7)); bytes.push_back(uint8_t(i)); }
  TWavStream whole, single;
  std::vector<int16_t> a, b;
  ASSERT_TRUE(whole.Feed(bytes.data(), bytes.size(), &a));
  // Each call may end inside a chunk name, a size or a sample, so the parser has to carry its
  // state over, and Feed has to append to the vector rather than replace it.
  for (uint8_t byte : bytes) ASSERT_TRUE(single.Feed(&byte, 1, &b));
  EXPECT_EQ(a.size(), 101u);
  EXPECT_EQ(a, b);
}

TEST(SkegnWavStream, RefusesWhatIsNotWav) {
  const char* raw = "this is not a wav stream at all";
  TWavStream wav;
  std::vector<int16_t> samples;
  EXPECT_FALSE(wav.Feed(reinterpret_cast<const uint8_t*>(raw), std::strlen(raw), &samples));
  EXPECT_FALSE(wav.Error().empty());
  EXPECT_TRUE(samples.empty());
}

TEST(SkegnTextWords, SplitsSaysNumbersAndMarksSentences) {
  const auto w = SplitWords("Hello, world! It's 25 well-known... \"apples\"? 你好 ok");
  std::vector<std::string> display, keys;
  for (const auto& x : w) { display.push_back(x.Display); keys.push_back(x.Key); }
  EXPECT_EQ(display, (std::vector<std::string>{"Hello", "world", "It's", "25", "well", "known", "apples", "ok"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"hello", "world", "it's", "25", "well", "known", "apples", "ok"}));
  // A number stays one word of the text but is spoken as several.
  EXPECT_EQ(w[3].Spoken, (std::vector<std::string>{"twenty", "five"}));
  EXPECT_TRUE(w[1].SentenceEnd);
  EXPECT_FALSE(w[0].SentenceEnd);
  // The closing quote stands between the word and its question mark, and the sentence still ends
  // there.
  EXPECT_TRUE(w[6].SentenceEnd);
  EXPECT_TRUE(SplitWords("... ?! 你好").empty());
  // A posted line break (backslash, n) separates words.
  const auto posted = SplitWords("apples.\\nThey");
  ASSERT_EQ(posted.size(), 2u);
  // A key of "nthey" would mean that only the backslash was taken as the break.
  EXPECT_EQ(posted[1].Key, "they");
}

TEST(SkegnTextWords, NumbersAndLists) {
  EXPECT_EQ(NumberWords("0"), (std::vector<std::string>{"zero"}));
  EXPECT_EQ(NumberWords("110"), (std::vector<std::string>{"one", "hundred", "ten"}));
  // Read as a quantity, not as a year ("twenty twenty four").
  EXPECT_EQ(NumberWords("2024"), (std::vector<std::string>{"two", "thousand", "twenty", "four"}));
  EXPECT_TRUE(NumberWords("12345678").empty());
  EXPECT_EQ(SplitList(" a | b||c |", '|'), (std::vector<std::string>{"a", "b", "c"}));
  // Without trimming, the spaces stay, but the empty items between the double bar and after the
  // last one are still dropped.
  EXPECT_EQ(SplitList(" a | b||c |", '|', false), (std::vector<std::string>{" a ", " b", "c "}));
}

TEST(SkegnTextWords, CommonWords) {
  // First, last and apostrophe words of the list are found (it is searched as sorted).
  for (const char* w : {"a", "i", "i'm", "i've", "it's", "like", "the", "you're", "your"}) EXPECT_TRUE(IsCommonWord(w)) << w;
  // The lookup is case-sensitive, so "The" fails where "the" is found; callers need lower-case
  // words such as the keys from SplitWords. The empty word and "zoo" sort outside the words above
  // and try both ends of the search.
  for (const char* w : {"", "football", "cairo", "likes'", "The", "yours", "zoo"}) EXPECT_FALSE(IsCommonWord(w)) << w;
}

// The codes the scorer reports are the codes config/Phonetic.ini knows, and the
// symbol table reads back to them.
TEST(SkegnPhonetic, ShippedTableCoversTheScorersCodes) {
  const TIniFile ini(QString(CONFIG_SOURCE_DIR) + "/Phonetic.ini");
  ASSERT_TRUE(ini.Exists());
  // Both lists keep the order in which Keys() gives the entries, and the prefix check at the end
  // depends on it.
  QStringList codes, symbols;
  for (const QString& key : ini.Keys()) {
    const QString section = key.section('/', 0, 0), name = key.section('/', 1);
    if (section == "phonetics") codes << name;
    if (section == "phonemes") symbols << name;
  }
  // More codes than the 39 phones below, so the table also holds codes that none of these phones
  // maps to.
  EXPECT_EQ(codes.size(), 45);
  EXPECT_EQ(symbols.size(), 45);
  const char* const phones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B", "CH", "D", "DH", "EH", "ER", "EY",
                                "F", "G", "HH", "IH", "IY", "JH", "K", "L", "M", "N", "NG", "OW", "OY",
                                "P", "R", "S", "SH", "T", "TH", "UH", "UW", "V", "W", "Y", "Z", "ZH"};
  for (const char* p : phones) EXPECT_TRUE(codes.contains(QString::fromStdString(PhoneCode(p)))) << p;
  for (const QString& code : codes) {
    const QString symbol = ini.ReadString("phonetics", code);
    // Two codes sharing one symbol would fail here, because the symbol can read back to only one
    // of them.
    EXPECT_EQ(ini.ReadString("phonemes", symbol), code) << code.toStdString();
  }
  EXPECT_EQ(ini.ReadString("phonetics", "iy"), QString::fromUtf8("i\xef\xbc\x9a"));  // full-width colon
  EXPECT_EQ(ini.ReadString("phonetics", "sh"), QString::fromUtf8("\xca\x83"));
  // A longer symbol comes before every symbol it starts with.
  for (int i = 0; i < symbols.size(); ++i)
    for (int j = i + 1; j < symbols.size(); ++j)
      EXPECT_FALSE(symbols[j].startsWith(symbols[i]) && symbols[j] != symbols[i])
          << symbols[i].toStdString() << " before " << symbols[j].toStdString();
}
