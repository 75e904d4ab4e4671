#pragma once
// The scoring of one session: the request's reference text turned into grammars, the
// passes over each finished segment of audio, and the raw result JSON.
// Used on the engine's worker thread only (it drives the one TDecoder).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scoring {

class TDecoder;

// What a session is asked to score (members of the request's "request" object).
struct TScoreRequest {
  std::string CoreType;  // word.eval, sent.eval, para.eval, choice.rec, open.eval
  std::string RefText;
  std::string Keywords;  // open.eval with question type 6
  int QType = 0;
};

// What one request may hold (the evaluator server allows no more): a reference text,
// and keywords, of at most kMaxTextChars characters, words of at most kMaxWordLetters
// letters, digits and apostrophes, and a choice of at most kMaxOptions options. More is
// refused before any word is looked up: letter-to-sound rules on an endless word run
// out of stack, and every option costs a decoding of its own.
constexpr size_t kMaxTextChars = 20000;
constexpr size_t kMaxWordLetters = 64;
constexpr size_t kMaxOptions = 26;
// Why a request goes beyond those limits; empty when it does not.
std::string LimitError(const TScoreRequest& request);

// What the passes measured of one word of a sentence or passage, from which its fitted
// score is worked out (FittedScores.h). Goodness is (aligned score - phone-loop score)
// per frame, in the decoder's scaled log units (about 0.1 nat).
struct TPhoneMeasure {
  int Phone = -1;  // index among TDecoder::PhoneWords()
  double Gop = 0;
  int Frames = 0;
};
struct TWordMeasure {
  double PlacedGop = 0;   // the word where the reading pass placed it
  double AlignedGop = 0;  // the word in the alignment of the words read to all of the speech
  int Frames = 0;         // the aligned word's length
  double Base = 0;        // the two blended and mapped onto 0-100 (the score choices and answers use)
  std::vector<int> PhoneIds;           // the phones of the pronunciation read
  std::vector<TPhoneMeasure> Phones;   // each phone aligned; empty when that failed
};
// The time line in fluency terms: frames from the first to the last speech, pauses
// inside it, breaks between sentences (pauses after a word closing a sentence),
// garbage, and the phones of the words read.
struct TFlow { long Span = 0, Pauses = 0, Breaks = 0, Garbage = 0, Phones = 0; };

// The 0-100 judgement of one reading (also used by the other faces).
struct TWordScore {
  std::string Text;        // the reference word as written
  size_t Token = 0;        // its place among the text's words (SplitWords); words that cannot be said are left out
  bool Read = false;
  int Score = 0;
  std::vector<std::pair<std::string, int>> Phones;  // (phoneme code, score), word.eval only
  TWordMeasure Measure;    // sentences and passages: what its score was worked out from
};
struct TReadingScore {
  int Overall = 0, Pronunciation = 0, Integrity = 0, Fluency = 0;
  double ExtraSpeechFactor = 1.0;  // below 1 when the speech runs far longer than the text needs
  TFlow Flow;
  std::vector<TWordScore> Words;
  std::vector<std::pair<std::string, std::vector<int>>> Sentences;  // text, word indexes
};

class TScorer {
 public:
  explicit TScorer(TDecoder& decoder);
  ~TScorer();

  // Prepares a session. False with a message when the request cannot be scored
  // (unknown core type, a text with no words).
  bool Begin(const TScoreRequest& request, std::string* error);
  // Whether finished segments may be scored while audio still arrives.
  bool Streams() const;
  // Scores one finished stretch of audio; segments come in time order, the last one
  // (the rest at stop, possibly empty) marked. A segment cut in the middle of speech
  // may leave its end to be decoded with the next one.
  void ScoreSegment(const std::vector<int16_t>& audio, bool last);
  // The raw result JSON's "result" object text for the core type ({"overall":...}).
  std::string ResultJson() const;

  // Final judgements, for the faces that shape their own results.
  TReadingScore Reading() const;
  int ChoiceConfidence() const;
  // Choices: each option's judgement, in the order given.
  std::vector<TReadingScore> OptionScores() const;
  std::string ChoiceText() const;
  int OpenOverall() const;
  const TScoreRequest& Request() const;

 private:
  struct TImpl;
  TImpl* d;
};

// The audio from shortly before its first to shortly after its last loud frame; `lead`
// (if given) receives the number of samples cut from the start.
std::vector<int16_t> TrimSilence(const std::vector<int16_t>& audio, size_t* lead = nullptr);

// Whether the audio ends in a pause as NextSegmentEnd cuts at one.
bool EndsInPause(const std::vector<int16_t>& audio);

// Overall of a sentence or passage reading from its parts (0-100 each), scaled by the
// extra-speech factor.
int ReadingOverall(double pronunciation, double fluency, double integrity, double extraSpeechFactor);

// Splits the buffered audio at pauses, by sample position only, so the segments do
// not depend on how the audio was chunked. Returns the end sample of the next
// segment that is complete within the first `available` samples from `start`, or 0.
size_t NextSegmentEnd(const std::vector<int16_t>& audio, size_t start, size_t available);

}  // namespace scoring
