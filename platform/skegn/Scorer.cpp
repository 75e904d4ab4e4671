#include "Scorer.h"

#include "Decoder.h"
#include "PhoneCodes.h"
#include "ScoreTuning.h"
#include "TextWords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace scoring {

namespace {

struct TRefWord {
  std::string Display;
  std::string DictWord;
  std::vector<std::string> Phones;
  bool SentenceEnd = false;
};

// One alternative the learner may say: the text to read, a choice option, an
// accepted answer or a keyword.
struct TBranch {
  std::vector<TRefWord> Words;
  bool Keyword = false;
  std::string Text;                 // as given (choice options are answered with it)
  std::vector<bool> Read;           // per word
  std::vector<double> Score;        // per word, 0-100
  std::vector<std::vector<std::pair<std::string, int>>> Phones;
};

int Clamp100(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 100.0))); }

double Logistic(double x, double mid, double scale) { return 100.0 / (1.0 + std::exp(-(x - mid) / scale)); }
double GopToScore(double gop) { return Logistic(gop, kGopMid, kGopScale); }

int BlendOverall(double pronunciation, double fluency, double integrity, double pronunciationWeight,
                 double extraSpeechFactor) {
  const double blended = pronunciationWeight * pronunciation + (1.0 - pronunciationWeight) * fluency;
  return Clamp100(blended * std::pow(std::clamp(integrity, 0.0, 100.0) / 100.0, kIntegrityExponent) *
                  std::clamp(extraSpeechFactor, 0.0, 1.0));
}

}  // namespace

struct TScorer::TImpl {
  explicit TImpl(TDecoder& dec) : Decoder(dec) {}
  TDecoder& Decoder;
  TScoreRequest Request;
  std::vector<TBranch> Branches;
  size_t Position = 0;  // reading: next reference word
  // Fluency, summed over segments.
  long SpanFrames = 0, PauseFrames = 0, GarbageFrames = 0, Phones = 0;
  bool AnySpeech = false;
  const std::vector<std::string> GarbageWords = TDecoder::PhoneWords();

  bool Reading() const { return Request.CoreType == "sent.eval" || Request.CoreType == "para.eval" || Request.CoreType == "word.eval"; }
  bool Sentences() const { return Request.CoreType == "sent.eval" || Request.CoreType == "para.eval"; }
  bool Choice() const { return Request.CoreType == "choice.rec"; }
  bool Open() const { return Request.CoreType == "open.eval"; }

  bool AddBranch(const std::string& text, bool keyword) {
    TBranch b;
    b.Keyword = keyword;
    b.Text = text;
    for (const TTextWord& w : SplitWords(text)) {
      TRefWord r;
      r.Display = w.Display;
      r.SentenceEnd = w.SentenceEnd;
      if (w.Spoken.size() == 1 && w.Spoken[0] == w.Key) {
        if (!Decoder.EnsureWord(w.Key, &r.Phones)) continue;  // unsayable token: left out
        r.DictWord = w.Key;
      } else {
        for (const std::string& s : w.Spoken) {
          std::vector<std::string> ph;
          if (Decoder.EnsureWord(s, &ph)) r.Phones.insert(r.Phones.end(), ph.begin(), ph.end());
        }
        if (r.Phones.empty() || !Decoder.AddWord(w.Key, r.Phones)) continue;
        r.DictWord = w.Key;
      }
      b.Words.push_back(r);
    }
    if (b.Words.empty()) return false;
    b.Read.assign(b.Words.size(), false);
    b.Score.assign(b.Words.size(), 0.0);
    b.Phones.assign(b.Words.size(), {});
    Branches.push_back(std::move(b));
    return true;
  }

  // The states of a branch's words [from, to), entered from `entry` (at a later word
  // for lateEntry), left for `exit` after any word at endPerWord per unread word
  // plus exitExtra; with skips and a garbage loop at every state.
  void AddChain(TGrammar& g, const TBranch& b, size_t from, size_t to, int entry, int exit, double lateEntry,
                double endPerWord, double exitExtra) const {
    // Reading a known text, garbage and skips are dear (an accented word is still a
    // read word); between answers, off-topic speech must find its way to garbage.
    const double garbage = Reading() ? kGarbagePhoneLogProb : kAnswerGarbagePhoneLogProb;
    const double skip = Reading() ? kSkipLogProb : kAnswerSkipLogProb;
    const size_t n = to;
    std::vector<int> st(n - from + 1);
    for (auto& s : st) s = g.AddState();
    for (size_t k = from; k <= n; ++k) {
      const size_t i = k - from;
      if (k < n) {
        if (k == from) g.Null(entry, st[i]);
        else if (lateEntry != 0.0) g.Null(entry, st[i], lateEntry);
        g.Word(st[i], st[i + 1], b.Words[k].DictWord);
      }
      // Garbage: any phone, at a price per phone, for speech that is not the text.
      for (const std::string& p : GarbageWords) g.Word(st[i], st[i], p, garbage);
      for (size_t j = k + 2; j <= std::min(n, k + 1 + kMaxJump); ++j) g.Null(st[i], st[j - from], skip * double(j - k - 1));
      g.Null(st[i], exit, endPerWord * double(std::min(n - k, kStopEarlyMaxWords)) + exitExtra);
    }
  }

  TGrammar BuildGrammar(double seconds) {
    TGrammar g;
    if (Reading()) {
      // Only the words this segment can hold: a long text would otherwise make every
      // segment's grammar (and its cost) grow with the whole text.
      const size_t window = kWindowWords + static_cast<size_t>(seconds * kWindowWordsPerSecond);
      const size_t to = std::min(Branches[0].Words.size(), Position + window);
      // The text from where the previous segment ended. Ending early costs a little
      // per unread word, so a segment cut at a pause ends where the reading stopped
      // (squeezing more words into it would cost far more acoustically).
      AddChain(g, Branches[0], Position, to, 0, 1, 0.0, kStopEarlyLogProb, 0.0);
    } else if (Choice()) {
      // One option, said whole or in part; or nothing but fillers.
      for (const TBranch& b : Branches) AddChain(g, b, 0, b.Words.size(), 0, 1, kLateEntryLogProb, kStopEarlyLogProb, 0.0);
      g.Null(0, 1, kNoOptionLogProb);
    } else {
      // Open answer: any answer or keyword, in any order, as often as said.
      const int hub = g.AddState();
      g.Null(0, hub);
      g.Null(hub, 1);
      for (const TBranch& b : Branches) AddChain(g, b, 0, b.Words.size(), hub, hub, kLateEntryLogProb, 0.0, -1.0);
    }
    return g;
  }

  // Matches the decoded words to a branch's positions, in order, from `from`.
  std::vector<std::pair<size_t, const TDecodedWord*>> Match(const TBranch& b, size_t from,
                                                            const std::vector<TDecodedWord>& words) const {
    std::vector<std::pair<size_t, const TDecodedWord*>> out;
    size_t cur = from;
    for (const TDecodedWord& w : words) {
      if (w.Filler) continue;
      for (size_t q = cur; q < b.Words.size(); ++q) {
        if (b.Words[q].DictWord == w.Word) {
          out.emplace_back(q, &w);
          cur = q + 1;
          break;
        }
      }
    }
    return out;
  }

  double Gop(const TDecodedWord& w, const std::vector<double>& loop) const {
    double sum = 0;
    const int last = std::min<int>(w.EndFrame, static_cast<int>(loop.size()) - 1);
    for (int f = std::max(0, w.StartFrame); f <= last; ++f) sum += loop[static_cast<size_t>(f)];
    const int frames = std::max(1, w.EndFrame - w.StartFrame + 1);
    return (w.AcousticScore - sum) / frames;
  }

  void Fluency(const std::vector<TDecodedWord>& words) {
    int first = -1, last = -1;
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i].IsSilence()) continue;
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
    if (first < 0) return;
    AnySpeech = true;
    SpanFrames += words[static_cast<size_t>(last)].EndFrame - words[static_cast<size_t>(first)].StartFrame + 1;
    for (int i = first; i <= last; ++i) {
      const TDecodedWord& w = words[static_cast<size_t>(i)];
      const int len = w.EndFrame - w.StartFrame + 1;
      if (w.IsSilence() && len >= kPauseMinFrames) PauseFrames += len;
      else if (w.Filler && !w.IsSilence()) GarbageFrames += len;
    }
  }

  void Segment(const std::vector<int16_t>& whole) {
    // Long silence around the speech would dominate the batch normalisation and
    // make the speech itself score worse; only a margin of it is decoded.
    const std::vector<int16_t> audio = TrimSilence(whole);
    if (Decoder.FrameCount(audio.size()) < 10) return;
    const std::vector<double> loop = Decoder.LoopPass(audio);
    // Reading pass: which reference words were said (garbage competes with them).
    const std::vector<TDecodedWord> words = Decoder.GrammarPass(BuildGrammar(double(audio.size()) / (kFrameRate * kSamplesPerFrame)), audio);
    Fluency(words);
    for (size_t bi = 0; bi < Branches.size(); ++bi) {
      TBranch& b = Branches[bi];
      const size_t from = Reading() ? Position : 0;
      const auto matched = Match(b, from, words);
      if (matched.empty()) continue;
      // Alignment pass of the words read, without garbage: their acoustic scores are
      // then comparable with the phone loop over the same frames.
      TGrammar chain;
      int prev = 0;
      for (size_t i = 0; i < matched.size(); ++i) {
        const int next = (i + 1 == matched.size()) ? 1 : chain.AddState();
        chain.Word(prev, next, b.Words[matched[i].first].DictWord);
        prev = next;
      }
      std::vector<TDecodedWord> aligned;
      for (const TDecodedWord& w : Decoder.GrammarPass(chain, audio))
        if (!w.Filler) aligned.push_back(w);
      for (size_t i = 0; i < matched.size(); ++i) {
        const size_t q = matched[i].first;
        const TDecodedWord& w = aligned.size() == matched.size() ? aligned[i] : *matched[i].second;
        // In a sentence the reading pass places a word among garbage and skips, the
        // alignment pass fits the words read to all of the speech: a word truly read
        // fits well in both. Single words, choices and answers: the alignment alone.
        const double alignedGop = Gop(w, loop);
        const double placedGop = Gop(*matched[i].second, loop);
        const double score = Sentences() ? Logistic(kReadingGopWeight * placedGop + (1.0 - kReadingGopWeight) * alignedGop,
                                                    kReadingGopMid, kReadingGopScale)
                                         : GopToScore(alignedGop);
        if (!b.Read[q] || score > b.Score[q]) {
          b.Read[q] = true;
          b.Score[q] = score;
        }
        if (Reading()) Position = q + 1;
        Phones += static_cast<long>(b.Words[q].Phones.size());
      }
    }
    if (Request.CoreType == "word.eval") ScorePhones(audio, loop);
  }

  // word.eval: per-phone scores from a phone alignment, blended with the word score.
  void ScorePhones(const std::vector<int16_t>& audio, const std::vector<double>& loop) {
    TBranch& b = Branches[0];
    for (size_t k = 0; k < b.Words.size(); ++k) {
      b.Phones[k].clear();
      std::vector<TDecodedWord> aligned;
      if (b.Read[k]) aligned = Decoder.PhonePass(b.Words[k].Phones, audio);
      for (size_t p = 0; p < b.Words[k].Phones.size(); ++p) {
        int score = 0;
        if (b.Read[k] && aligned.size() == b.Words[k].Phones.size())
          score = Clamp100(kPhoneOwnWeight * GopToScore(Gop(aligned[p], loop)) + (1.0 - kPhoneOwnWeight) * b.Score[k]);
        else if (b.Read[k])
          score = Clamp100(b.Score[k]);
        b.Phones[k].emplace_back(PhoneCode(b.Words[k].Phones[p]), score);
      }
    }
  }

  int FluencyScore() const {
    if (!AnySpeech || SpanFrames <= 0) return 0;
    const double span = double(SpanFrames);
    const double pauseShare = PauseFrames / span;
    const double garbageShare = GarbageFrames / span;
    const double speaking = std::max(1.0, span - PauseFrames) / kFrameRate;
    const double rate = Phones / speaking;
    double v = 100.0 - kPausePenalty * pauseShare - kGarbagePenalty * garbageShare;
    if (rate < kSlowPhonesPerSecond) v -= (kSlowPhonesPerSecond - rate) * kRatePenaltyPerPhone;
    return Clamp100(v);
  }

  // Speech far longer than the text needs (the text's phones per second of speech,
  // pauses left out, well below any reading pace) is speech the text does not account
  // for: the overall is scaled down. Sentences and passages only: a single word may
  // well be drawn out.
  double ExtraSpeechFactor(const TBranch& b) const {
    if (!Sentences() || !AnySpeech) return 1.0;
    long textPhones = 0;
    for (const TRefWord& w : b.Words) textPhones += static_cast<long>(w.Phones.size());
    const double speaking = std::max(1L, SpanFrames - PauseFrames) / double(kFrameRate);
    const double rate = textPhones / speaking;
    return rate >= kTextPhonesPerSecond ? 1.0 : std::pow(rate / kTextPhonesPerSecond, kExtraSpeechExponent);
  }

  // Reading judgement of one branch.
  TReadingScore BranchScore(const TBranch& b) const {
    TReadingScore r;
    double sum = 0;
    int read = 0;
    for (size_t k = 0; k < b.Words.size(); ++k) {
      TWordScore w;
      w.Text = b.Words[k].Display;
      w.Read = b.Read[k];
      w.Score = b.Read[k] ? std::max(1, Clamp100(b.Score[k])) : 0;  // a read word is never 0
      w.Phones = b.Phones[k];
      if (w.Phones.empty())  // without a phone alignment each phone carries its word's score
        for (const std::string& p : b.Words[k].Phones) w.Phones.emplace_back(PhoneCode(p), w.Score);
      if (w.Read) {
        sum += w.Score;
        ++read;
      }
      r.Words.push_back(w);
    }
    const double integrity = b.Words.empty() ? 0.0 : 100.0 * read / double(b.Words.size());
    const double pron = read ? sum / read : 0.0;
    r.Pronunciation = Clamp100(pron);
    r.Integrity = Clamp100(integrity);
    r.Fluency = read ? FluencyScore() : 0;
    r.ExtraSpeechFactor = ExtraSpeechFactor(b);
    r.Overall = Sentences() ? ReadingOverall(pron, r.Fluency, integrity, r.ExtraSpeechFactor)
                            : BlendOverall(pron, r.Fluency, integrity, kPronunciationWeight, 1.0);
    // Sentences: split where the text closes one.
    std::vector<int> current;
    std::string text;
    for (size_t k = 0; k < b.Words.size(); ++k) {
      current.push_back(static_cast<int>(k));
      text += (text.empty() ? "" : " ") + b.Words[k].Display;
      if (b.Words[k].SentenceEnd || k + 1 == b.Words.size()) {
        r.Sentences.emplace_back(text, current);
        current.clear();
        text.clear();
      }
    }
    return r;
  }

  size_t ChosenOption() const {
    size_t best = Branches.size();
    int bestRead = 0;
    double bestSum = 0;
    for (size_t i = 0; i < Branches.size(); ++i) {
      int read = 0;
      double sum = 0;
      for (size_t k = 0; k < Branches[i].Words.size(); ++k)
        if (Branches[i].Read[k]) {
          ++read;
          sum += Branches[i].Score[k];
        }
      if (read > bestRead || (read == bestRead && read > 0 && sum > bestSum)) {
        best = i;
        bestRead = read;
        bestSum = sum;
      }
    }
    return best;
  }
};

TScorer::TScorer(TDecoder& decoder) : d(new TImpl(decoder)) {}
TScorer::~TScorer() { delete d; }

bool TScorer::Begin(const TScoreRequest& request, std::string* error) {
  d->Request = request;
  d->Branches.clear();
  d->Position = 0;
  d->SpanFrames = d->PauseFrames = d->GarbageFrames = d->Phones = 0;
  d->AnySpeech = false;
  const std::string& type = request.CoreType;
  if (d->Reading()) {
    std::string text = request.RefText;
    if (type == "word.eval") {
      // One word: the first word of the text.
      const auto words = SplitWords(text);
      text = words.empty() ? std::string() : words.front().Display;
    }
    if (!d->AddBranch(text, false)) {
      *error = "reference text has no words to score";
      return false;
    }
  } else if (d->Choice() || d->Open()) {
    // A choice answers with its option exactly as given, blanks included.
    for (const std::string& piece : SplitList(request.RefText, '|', !d->Choice())) d->AddBranch(piece, false);
    const size_t answers = d->Branches.size();
    if (d->Open() && request.QType == 6 && request.Keywords != "6")
      for (const std::string& k : SplitList(request.Keywords, '|')) d->AddBranch(k, true);
    if (answers == 0) {
      *error = d->Choice() ? "choice has no options with words" : "open answer has no reference answers with words";
      return false;
    }
  } else {
    *error = type.empty() ? "request has no core type" : "unknown core type: " + type;
    return false;
  }
  return true;
}

// A word and a choice are short; everything else may run for minutes.
bool TScorer::Streams() const { return d->Request.CoreType != "word.eval" && !d->Choice(); }

void TScorer::ScoreSegment(const std::vector<int16_t>& audio) { d->Segment(audio); }

const TScoreRequest& TScorer::Request() const { return d->Request; }

TReadingScore TScorer::Reading() const { return d->BranchScore(d->Branches[0]); }

int TScorer::ChoiceConfidence() const {
  const size_t i = d->ChosenOption();
  if (i >= d->Branches.size()) return 0;
  return d->BranchScore(d->Branches[i]).Overall;
}

std::string TScorer::ChoiceText() const {
  const size_t i = d->ChosenOption();
  return i < d->Branches.size() ? d->Branches[i].Text : std::string();
}

int TScorer::OpenOverall() const {
  double best = 0;
  int hits = 0, keywords = 0;
  for (const TBranch& b : d->Branches) {
    const TReadingScore r = d->BranchScore(b);
    if (b.Keyword) {
      ++keywords;
      if (r.Integrity == 100) ++hits;
    } else {
      best = std::max(best, double(r.Pronunciation) * r.Integrity / 100.0);
    }
  }
  if (keywords == 0) return Clamp100(best);
  const double keywordShare = std::min(1.0, hits / double(std::min(keywords, kKeywordsForFullMarks)));
  return Clamp100(std::max(best, (1.0 - kKeywordWeight) * best + kKeywordWeight * 100.0 * keywordShare));
}

std::string TScorer::ResultJson() const {
  const std::string& type = d->Request.CoreType;
  QJsonObject result;
  if (type == "choice.rec") {
    result["confidence"] = ChoiceConfidence();
    result["recognition"] = QString::fromStdString(ChoiceText());
  } else if (type == "open.eval") {
    result["overall"] = OpenOverall();
  } else {
    const TReadingScore r = Reading();
    result["overall"] = r.Overall;
    if (type == "word.eval") {
      QJsonArray words;
      for (const TWordScore& w : r.Words) {
        QJsonArray phonemes;
        for (const auto& [code, score] : w.Phones)
          phonemes.append(QJsonObject{{"phoneme", QString::fromStdString(code)}, {"pronunciation", score}});
        words.append(QJsonObject{{"word", QString::fromStdString(w.Text)}, {"phonemes", phonemes}});
      }
      result["words"] = words;
    } else {
      result["pronunciation"] = r.Pronunciation;
      result["integrity"] = r.Integrity;
      result["fluency"] = r.Fluency;
      if (type == "sent.eval") {
        QJsonArray words;
        for (const TWordScore& w : r.Words)
          words.append(QJsonObject{{"word", QString::fromStdString(w.Text)}, {"scores", QJsonObject{{"overall", w.Score}}}});
        result["words"] = words;
      } else {
        QJsonArray sentences;
        for (const auto& [text, indexes] : r.Sentences) {
          QJsonArray details;
          double sum = 0;
          for (int k : indexes) {
            const TWordScore& w = r.Words[static_cast<size_t>(k)];
            details.append(QJsonObject{{"word", QString::fromStdString(w.Text)}, {"overall", w.Score}});
            sum += w.Score;
          }
          sentences.append(QJsonObject{{"sentence", QString::fromStdString(text)},
                                       {"overall", Clamp100(sum / double(std::max<size_t>(1, indexes.size())))},
                                       {"details", details}});
        }
        result["sentences"] = sentences;
      }
    }
  }
  return QJsonDocument(result).toJson(QJsonDocument::Compact).toStdString();
}

std::vector<int16_t> TrimSilence(const std::vector<int16_t>& audio) {
  const size_t frames = audio.size() / kSamplesPerFrame;
  std::vector<double> level(frames);
  double peak = 0;
  for (size_t f = 0; f < frames; ++f) {
    double e = 0;
    const int16_t* s = audio.data() + f * kSamplesPerFrame;
    for (int i = 0; i < kSamplesPerFrame; ++i) e += double(s[i]) * s[i];
    level[f] = 10.0 * std::log10(e / kSamplesPerFrame + 1.0);
    peak = std::max(peak, level[f]);
  }
  size_t first = frames, last = 0;
  for (size_t f = 0; f < frames; ++f)
    if (level[f] >= peak - kSpeechBelowPeakDb && level[f] >= kSpeechFloorDb) {
      first = std::min(first, f);
      last = f;
    }
  if (first >= frames) return audio;  // no speech: all of it, so silence is seen as silence
  const size_t margin = static_cast<size_t>(kSilenceMarginSeconds * kFrameRate);
  const size_t a = first > margin ? first - margin : 0;
  const size_t b = std::min(frames, last + 1 + margin);
  if (a == 0 && b >= frames) return audio;
  return std::vector<int16_t>(audio.begin() + long(a * kSamplesPerFrame),
                              b >= frames ? audio.end() : audio.begin() + long(b * kSamplesPerFrame));
}

int ReadingOverall(double pronunciation, double fluency, double integrity, double extraSpeechFactor) {
  return BlendOverall(pronunciation, fluency, integrity, kReadingPronunciationWeight, extraSpeechFactor);
}

size_t NextSegmentEnd(const std::vector<int16_t>& audio, size_t start, size_t available) {
  const size_t minFrames = static_cast<size_t>(kMinSegmentSeconds * kFrameRate);
  const size_t maxFrames = static_cast<size_t>(kMaxSegmentSeconds * kFrameRate);
  const size_t frames = (std::min(available, audio.size()) - std::min(start, available)) / kSamplesPerFrame;
  const size_t lookBack = static_cast<size_t>(kQuietestSearchSeconds * kFrameRate);
  std::vector<double> level;
  double peak = 0;
  size_t quietRun = 0;
  for (size_t f = 0; f < frames; ++f) {
    double e = 0;
    const int16_t* s = audio.data() + start + f * kSamplesPerFrame;
    for (int i = 0; i < kSamplesPerFrame; ++i) e += double(s[i]) * s[i];
    const double db = 10.0 * std::log10(e / kSamplesPerFrame + 1.0);
    level.push_back(db);
    peak = std::max(peak, db);
    quietRun = (db < peak - kQuietBelowPeakDb) ? quietRun + 1 : 0;
    if (f >= minFrames && quietRun >= static_cast<size_t>(kCutPauseFrames))
      return start + (f + 1 - quietRun / 2) * kSamplesPerFrame;  // the middle of the pause
    if (f + 1 >= maxFrames) {
      // No pause: cut at the quietest frame of the last stretch (the first of equals),
      // so a word is rarely split.
      size_t best = f + 1 - lookBack;
      for (size_t k = best; k <= f; ++k)
        if (level[k] < level[best]) best = k;
      return start + (best + 1) * kSamplesPerFrame;
    }
  }
  return 0;
}

}  // namespace scoring
