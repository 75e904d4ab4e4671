#include "Decoder.h"

#include "ScoreTuning.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <sys/stat.h>

extern "C" {
#include <flite/cst_lexicon.h>
#include <flite/cst_val.h>
cst_lexicon* cmu_lex_init(void);
}

namespace scoring {

namespace {

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The recogniser's 39 phones (CMU set) as words of their own, for the phone alignment.
const char* const kPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH",
                               "EH", "ER", "EY", "F",  "G",  "HH", "IH", "IY", "JH", "K",
                               "L",  "M",  "N",  "NG", "OW", "OY", "P",  "R",  "S",  "SH",
                               "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};

bool IsVowel(const std::string& phone) {
  for (const char* v : {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY", "UH", "UW"})
    if (phone == v) return true;
  return false;
}

std::string PhoneWord(const std::string& phone) {
  std::string w = "+ph_" + phone;
  for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return w;
}

}  // namespace

TDecoder::TDecoder() = default;

TDecoder::~TDecoder() {
  if (Ps) ps_free(Ps);
  // The flite lexicon is a static table of libflite_cmulex; nothing to free.
}

bool TDecoder::Open(const std::string& modelDir, std::string* error) {
  const std::string hmm = modelDir + "/en-us";
  const std::string dict = modelDir + "/cmudict-en-us.dict";
  if (!FileExists(hmm + "/mdef") || !FileExists(dict)) {
    *error = "speech model not found in " + modelDir;
    return false;
  }
  // The decoder's log is one stream for the whole process: it is switched off once
  // here, never set per decoder (setting a log file closes the one other decoders,
  // on other threads, are writing to).
  static std::once_flag quiet;
  std::call_once(quiet, [] { err_set_logfp(nullptr); });
  // -remove_silence no: dropping non-speech frames shifts word times and hides pauses.
  // -remove_noise no, -dither no: both carry state from earlier utterances, which makes
  // a score depend on what was decoded before. Dither is applied by us, re-seeded.
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                                 "-remove_silence", "no", "-remove_noise", "no", "-dither", "no",
                                 "-allphone_ci", "yes", "-beam", kBeam, "-wbeam", kWordBeam,
                                 "-pbeam", kPhoneBeam, "-lpbeam", kWordBeam, "-lponlybeam", kWordBeam,
                                 "-bestpath", "no", "-fillprob", kFillerProb, "-silprob", kSilenceProb,
                                 "-cmn", "batch", "-maxhmmpf", kMaxHmmPerFrame, nullptr);
  if (!config) {
    *error = "speech decoder configuration refused";
    return false;
  }
  Ps = ps_init(config);
  cmd_ln_free_r(config);
  if (!Ps) {
    *error = "speech decoder could not load the model in " + modelDir;
    return false;
  }
#ifdef SKEGN_TUNABLE
  // The benchmark can try a transform of the model's means (SKEGN_MLLR=file).
  if (const char* mllrPath = std::getenv("SKEGN_MLLR")) {
    ps_mllr_t* mllr = ps_mllr_read(mllrPath);
    if (!mllr || !ps_update_mllr(Ps, mllr)) {
      *error = std::string("speech model transform not usable: ") + mllrPath;
      return false;
    }
  }
#endif
  // Phone words for the alignment pass; "+" keeps them apart from real words.
  const int n = static_cast<int>(sizeof(kPhones) / sizeof(kPhones[0]));
  for (int i = 0; i < n; ++i) {
    if (ps_add_word(Ps, PhoneWord(kPhones[i]).c_str(), kPhones[i], i == n - 1) < 0) {
      *error = "speech decoder refused its phone words";
      return false;
    }
  }
  if (ps_set_allphone_file(Ps, "loop", nullptr) != 0) {
    *error = "speech decoder could not build its phone loop";
    return false;
  }
  Lts = cmu_lex_init();
  return true;
}

std::vector<std::string> TDecoder::PhoneWords() {
  std::vector<std::string> out;
  for (const char* p : kPhones) out.push_back(PhoneWord(p));
  return out;
}

int TDecoder::FrameCount(size_t samples) const {
  return static_cast<int>(samples / kSamplesPerFrame);
}

int TDecoder::ToLogBase(double naturalLog) const {
  logmath_t* lm = ps_get_logmath(Ps);
  return static_cast<int>(std::lround(naturalLog / std::log(logmath_get_base(lm))));
}

bool TDecoder::LetterToSound(const std::string& word, std::vector<std::string>* phones) {
  if (!Lts) return false;
  cst_val* list = lex_lookup(Lts, word.c_str(), nullptr, nullptr);
  phones->clear();
  for (const cst_val* v = list; v; v = val_cdr(v)) {
    std::string p = val_string(val_car(v));
    while (!p.empty() && std::isdigit(static_cast<unsigned char>(p.back()))) p.pop_back();
    if (p == "pau" || p.empty()) continue;
    if (p == "ax") p = "ah";  // flite's schwa; the recogniser folds it into AH
    phones->push_back(Upper(p));
  }
  delete_val(list);
  return !phones->empty();
}

bool TDecoder::EnsureWord(const std::string& word, std::vector<std::string>* phones) {
  auto it = Pronunciations.find(word);
  if (it != Pronunciations.end()) {
    *phones = it->second;
    return !phones->empty();
  }
  std::vector<std::string> result;
  if (char* pron = ps_lookup_word(Ps, word.c_str())) {
    std::string s = pron;
    ckd_free(pron);
    size_t pos = 0;
    while (pos < s.size()) {
      size_t end = s.find(' ', pos);
      if (end == std::string::npos) end = s.size();
      if (end > pos) result.push_back(s.substr(pos, end - pos));
      pos = end + 1;
    }
  } else if (LetterToSound(word, &result)) {
    std::string joined;
    for (const auto& p : result) joined += (joined.empty() ? "" : " ") + p;
    if (ps_add_word(Ps, word.c_str(), joined.c_str(), TRUE) < 0) result.clear();
  }
  // Pronunciations learners whose first language ends syllables in few consonants
  // give a word, each as the next free variant: a final r after a vowel left unsaid
  // ("car" said "ca"), a final t or d after a consonant left unsaid ("just" said
  // "jus"). Added without rebuilding the searches, as word copies are: each grammar
  // pass builds its own.
  auto addVariant = [&](const std::vector<std::string>& ph) {
    int v = 2;
    for (char* known; v <= 9 && (known = ps_lookup_word(Ps, (word + "(" + std::to_string(v) + ")").c_str())); ++v) ckd_free(known);
    std::string joined;
    for (const auto& p : ph) joined += (joined.empty() ? "" : " ") + p;
    if (v <= 9) ps_add_word(Ps, (word + "(" + std::to_string(v) + ")").c_str(), joined.c_str(), FALSE);
  };
  const size_t n = result.size();
  if (kFinalRDropped > 0 && n >= 2 && result[n - 1] == "R" && IsVowel(result[n - 2]))
    addVariant(std::vector<std::string>(result.begin(), result.end() - 1));
  if (kFinalStopDropped > 0 && n >= 3 && (result[n - 1] == "T" || result[n - 1] == "D") && !IsVowel(result[n - 2]))
    addVariant(std::vector<std::string>(result.begin(), result.end() - 1));
  Pronunciations[word] = result;
  *phones = result;
  return !result.empty();
}

bool TDecoder::AddWord(const std::string& word, const std::vector<std::string>& phones) {
  auto it = Pronunciations.find(word);
  if (it != Pronunciations.end() && it->second == phones) return true;
  if (phones.empty()) return false;
  std::string joined;
  for (const auto& p : phones) joined += (joined.empty() ? "" : " ") + p;
  if (char* known = ps_lookup_word(Ps, word.c_str())) {
    const bool same = joined == known;
    ckd_free(known);
    if (same) {
      Pronunciations[word] = phones;
      return true;
    }
  }
  if (ps_add_word(Ps, word.c_str(), joined.c_str(), TRUE) < 0) return false;
  Pronunciations[word] = phones;
  return true;
}

std::string TDecoder::WordCopy(const std::string& word, int n) {
  if (n <= 0) return word;
  const std::string name = word + "#" + std::to_string(n);
  auto it = Copies.find(name);
  if (it == Copies.end()) {
    // The word's pronunciations in the dictionary's order: "word", "word(2)", ...
    // Added without rebuilding the searches: the next grammar pass builds its own.
    bool ok = false;
    for (int v = 1; v <= 9; ++v) {
      const std::string suffix = v == 1 ? std::string() : "(" + std::to_string(v) + ")";
      char* pron = ps_lookup_word(Ps, (word + suffix).c_str());
      if (!pron) break;
      const bool added = ps_add_word(Ps, (name + suffix).c_str(), pron, FALSE) >= 0;
      ckd_free(pron);
      if (v == 1) ok = added;
      if (!ok) break;
    }
    it = Copies.emplace(name, ok).first;
  }
  return it->second ? name : word;
}

std::vector<std::string> TDecoder::DecodedPhones(const TDecodedWord& word) const {
  std::vector<std::string> out;
  const std::string name = word.Variant <= 1 ? word.Word : word.Word + "(" + std::to_string(word.Variant) + ")";
  if (char* pron = ps_lookup_word(Ps, name.c_str())) {
    const std::string s = pron;
    ckd_free(pron);
    for (size_t pos = 0; pos < s.size();) {
      size_t end = s.find(' ', pos);
      if (end == std::string::npos) end = s.size();
      if (end > pos) out.push_back(s.substr(pos, end - pos));
      pos = end + 1;
    }
  }
  return out;
}

int TDecoder::PhoneIndex(const std::string& phone) {
  const int n = static_cast<int>(sizeof(kPhones) / sizeof(kPhones[0]));
  for (int i = 0; i < n; ++i)
    if (phone == kPhones[i]) return i;
  return -1;
}

void TDecoder::Run(const std::vector<int16_t>& audio) {
  // +-1 LSB dither from a generator seeded afresh for every pass, so the same audio
  // always gives the same features.
  std::vector<int16_t> buf(audio);
  uint32_t state = kDitherSeed;
  for (int16_t& s : buf) {
    state = state * 1664525u + 1013904223u;
    const int d = (state >> 31) ? 1 : -1;
    const int v = s + d;
    s = static_cast<int16_t>(std::clamp(v, -32768, 32767));
  }
  ps_start_utt(Ps);
  // full_utt: the whole segment at once, so cepstral mean normalisation is batch.
  ps_process_raw(Ps, buf.data(), buf.size(), FALSE, TRUE);
  ps_end_utt(Ps);
}

std::vector<TDecodedWord> TDecoder::Segments() {
  std::vector<TDecodedWord> out;
  for (ps_seg_t* seg = ps_seg_iter(Ps); seg; seg = ps_seg_next(seg)) {
    TDecodedWord w;
    const char* word = ps_seg_word(seg);
    if (!word || std::strcmp(word, "(NULL)") == 0) continue;  // a null transition
    w.Word = word;
    const size_t paren = w.Word.find('(');
    if (paren != std::string::npos && paren > 0) {
      w.Variant = std::max(1, std::atoi(w.Word.c_str() + paren + 1));
      w.Word.erase(paren);
    }
    ps_seg_frames(seg, &w.StartFrame, &w.EndFrame);
    int32 ascr = 0, lscr = 0, lback = 0;
    ps_seg_prob(seg, &ascr, &lscr, &lback);
    w.AcousticScore = ascr;
    w.Filler = w.Word.empty() || w.Word[0] == '<' || w.Word[0] == '[' || IsPhoneWord(w.Word);
    out.push_back(w);
  }
  return out;
}

std::vector<double> TDecoder::LoopPass(const std::vector<int16_t>& audio) {
  const int frames = FrameCount(audio.size());
  std::vector<double> perFrame(static_cast<size_t>(std::max(frames, 1)), 0.0);
  if (ps_set_search(Ps, "loop") != 0) return perFrame;
  Run(audio);
  for (const TDecodedWord& w : Segments()) {
    const int len = w.EndFrame - w.StartFrame + 1;
    if (len <= 0) continue;
    for (int f = w.StartFrame; f <= w.EndFrame; ++f)
      if (f >= 0 && f < static_cast<int>(perFrame.size())) perFrame[static_cast<size_t>(f)] = double(w.AcousticScore) / len;
  }
  return perFrame;
}

std::vector<TDecodedWord> TDecoder::GrammarPass(const TGrammar& grammar, const std::vector<int16_t>& audio) {
  logmath_t* lm = ps_get_logmath(Ps);
  fsg_model_t* fsg = fsg_model_init("read", lm, 1.0f, grammar.StateCount);
  fsg->start_state = 0;
  fsg->final_state = 1;
  bool hasNull = false;
  for (const TGrammar::TArc& a : grammar.Arcs) {
    const int logp = ToLogBase(a.LogProb);
    if (a.Word.empty()) {
      fsg_model_null_trans_add(fsg, a.From, a.To, logp);
      hasNull = true;
    } else {
      const int wid = fsg_model_word_add(fsg, a.Word.c_str());
      fsg_model_trans_add(fsg, a.From, a.To, logp, wid);
    }
  }
  if (hasNull) {
    glist_t nulls = fsg_model_null_trans_closure(fsg, nullptr);
    glist_free(nulls);
  }
  // The loop search is current while the grammar is replaced, so the old grammar
  // search can be freed safely.
  ps_set_search(Ps, "loop");
  const int rc = ps_set_fsg(Ps, "read", fsg);
  fsg_model_free(fsg);
  PathScore = std::numeric_limits<int>::min();
  if (rc != 0 || ps_set_search(Ps, "read") != 0) return {};
  Run(audio);
  int32 score = 0;
  if (ps_get_hyp(Ps, &score)) PathScore = score;
  return Segments();
}

std::vector<TDecodedWord> TDecoder::PhonePass(const std::vector<std::string>& phones,
                                              const std::vector<int16_t>& audio) {
  TGrammar g;
  int prev = 0;
  for (size_t i = 0; i < phones.size(); ++i) {
    const int next = (i + 1 == phones.size()) ? 1 : g.AddState();
    g.Word(prev, next, PhoneWord(phones[i]));
    prev = next;
  }
  std::vector<TDecodedWord> out;
  for (TDecodedWord& w : GrammarPass(g, audio)) {
    if (!IsPhoneWord(w.Word)) continue;
    w.Word = Upper(w.Word.substr(4));  // "+ph_aa" -> "AA"
    out.push_back(w);
  }
  return out;
}

}  // namespace scoring
