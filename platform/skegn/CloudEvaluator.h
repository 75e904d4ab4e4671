#pragma once
// The scorer behind vocendo-server's cloud evaluator endpoint: given the posted mode
// letter, the posted text and the voice decoded to 16 kHz mono samples, it answers
// with the evaluator's "lines" reply:
//   {"lines": [{"sample", "score", "pronunciation", "integrity", "fluency" (0-100),
//               "words": [{"text", "score" (0-10), "type", "phonetic",
//                          "subwords": [{"subtext" (phoneme code), "score" (0-10)}]}]}]}
// Modes: "G" one word (its word entry's text is the sample, with subwords);
// "A" a sentence, or an open-answer document (a keyword grammar with "Grammar", or a
// retelling reference with "Reference") scored as an open answer; "E" a passage, one
// line per piece between the literal two characters backslash and n; "H" a choice
// among the pieces between backslash-n, one line whose "sample" is the recognised
// option exactly as posted (empty with score 0 for none). Any other letter is "A".
// A text with nothing to score gives {"errId", "error"} and no "lines".
//
// Thread-safe: calls are serialised on the one decoder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scoring {

class TCloudEvaluator {
 public:
  static std::unique_ptr<TCloudEvaluator> Create(const std::string& modelDir, std::string* error);
  ~TCloudEvaluator();
  std::string Evaluate(const std::string& mode, const std::string& text, const std::vector<int16_t>& samples);

 private:
  TCloudEvaluator();
  struct TImpl;
  std::unique_ptr<TImpl> d;
};

}  // namespace scoring
