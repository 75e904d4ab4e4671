#pragma once
// One PocketSphinx decoder configured once, and the passes the scorer runs on it.
// Not thread-safe: the engine's worker thread is its only user.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ps_decoder_s;
struct logmath_s;
struct lexicon_struct;

namespace scoring {

// A word grammar under construction: states, word arcs and null arcs with natural-log
// costs. Built by the scorer, turned into the decoder's grammar by TDecoder.
struct TGrammar {
  struct TArc { int From; int To; double LogProb; std::string Word; };  // empty Word = null arc
  int StateCount = 2;  // 0 = start, 1 = final
  std::vector<TArc> Arcs;
  int AddState() { return StateCount++; }
  void Word(int from, int to, const std::string& word, double logProb = 0.0) { Arcs.push_back({from, to, logProb, word}); }
  void Null(int from, int to, double logProb = 0.0) { Arcs.push_back({from, to, logProb, std::string()}); }
};

// One decoded word (or filler) with its frames (inclusive) and acoustic score.
struct TDecodedWord {
  std::string Word;  // dictionary word without its "(2)" variant marker
  int Variant = 1;   // which of the word's pronunciations was decoded (1 = the first)
  int StartFrame = 0;
  int EndFrame = 0;
  int AcousticScore = 0;
  bool Filler = false;  // <sil>, [NOISE], [SPEECH], sentence markers
  bool IsSilence() const { return Word == "<sil>" || Word == "<s>" || Word == "</s>"; }
};

class TDecoder {
 public:
  TDecoder();
  ~TDecoder();
  TDecoder(const TDecoder&) = delete;
  TDecoder& operator=(const TDecoder&) = delete;

  // Loads the model folder (acoustic model in <dir>/en-us, dictionary
  // <dir>/cmudict-en-us.dict). False with a message when anything is missing.
  bool Open(const std::string& modelDir, std::string* error);

  // The recogniser's phones of a lower-case dictionary word. A word the dictionary
  // lacks gets a pronunciation from letter-to-sound rules and is added. False when
  // no pronunciation can be made.
  bool EnsureWord(const std::string& word, std::vector<std::string>* phones);
  // Adds (or keeps) a word with a known pronunciation, e.g. "25" said as two words.
  bool AddWord(const std::string& word, const std::vector<std::string>& phones);
  // The name of copy `n` of a dictionary word: the word itself for 0, else "word#n",
  // said as the word is (its variants too). A grammar names each place of a word in
  // the text apart, so the decoded words say which places were read.
  std::string WordCopy(const std::string& word, int n);
  // The phones of a decoded word's pronunciation (its variant); empty when unknown.
  std::vector<std::string> DecodedPhones(const TDecodedWord& word) const;
  // The index of a recogniser phone among PhoneWords(), or -1.
  static int PhoneIndex(const std::string& phone);

  // Free phone loop: the best score any phone sequence reaches, per frame.
  std::vector<double> LoopPass(const std::vector<int16_t>& audio);
  // Decodes against a grammar; words in time order (fillers included).
  std::vector<TDecodedWord> GrammarPass(const TGrammar& grammar, const std::vector<int16_t>& audio);
  // The score of the best path of the last grammar pass (acoustic and grammar costs, in
  // the decoder's log units; the lowest int when the pass found no path); comparable
  // between grammars decoded on the same audio.
  int LastPathScore() const { return PathScore; }
  // Aligns a phone sequence (recogniser phones) with optional silences; one entry per phone.
  std::vector<TDecodedWord> PhonePass(const std::vector<std::string>& phones, const std::vector<int16_t>& audio);

  int FrameCount(size_t samples) const;
  // The phone words ("+ph_aa" ...) that stand for speech that is not the reference.
  static std::vector<std::string> PhoneWords();
  static bool IsPhoneWord(const std::string& word) { return word.rfind("+ph_", 0) == 0; }

 private:
  void Run(const std::vector<int16_t>& audio);
  std::vector<TDecodedWord> Segments();
  int ToLogBase(double naturalLog) const;
  bool LetterToSound(const std::string& word, std::vector<std::string>* phones);

  ps_decoder_s* Ps = nullptr;
  std::map<std::string, std::vector<std::string>> Pronunciations;  // cache of looked-up words
  std::map<std::string, bool> Copies;  // word copies added, and whether that worked
  lexicon_struct* Lts = nullptr;
  int PathScore = 0;
};

}  // namespace scoring
