#include "Scorer.h"

#include "Decoder.h"
#include "FittedScores.h"
#include "PhoneCodes.h"
#include "ScoreFit.h"
#include "ScoreTuning.h"
#include "TextWords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#ifdef SKEGN_TUNABLE
#include <cstdio>
#endif

namespace scoring {

namespace {

struct TRefWord {
  std::string Display;
  std::string DictWord;
  std::vector<std::string> Phones;
  bool SentenceEnd = false;
  size_t Token = 0;  // its place among the text's words
  bool Common = false;  // a word any talk is full of (IsCommonWord)
};

// A stretch of decoded audio on the session's time line (frames from its first
// sample, inclusive).
struct TStretch {
  enum TKind { kWord, kGarbage, kSilence };
  long Start = 0, End = 0;
  TKind Kind = kSilence;
  bool SentenceEnd = false;  // a word that closes a sentence of the text
  int Phones = 0;            // a word's phones
};

constexpr double kNoPath = -1e300;  // a choice option not read as a sentence

// One alternative the learner may say: the text to read, a choice option, an
// accepted answer or a keyword.
struct TBranch {
  std::vector<TRefWord> Words;
  bool Keyword = false;
  std::string Text;                 // as given (choice options are answered with it)
  std::vector<bool> Read;           // per word
  std::vector<double> Score;        // per word, 0-100
  std::vector<std::vector<std::pair<std::string, int>>> Phones;
  std::vector<TWordMeasure> Measure;  // per word: what its score was worked out from
  std::vector<TStretch> Timeline;   // choices: what its own decoding heard
  size_t Next = 0;                  // open answers: the word after the last one said
  struct TSaid { size_t Index; double Score; };
  std::vector<TSaid> Said;          // open answers: the words placed and their scores, in the order said
  double PathScore = kNoPath;       // choices: the best path of its reading pass
};

int Clamp100(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 100.0))); }

double Logistic(double x, double mid, double scale) { return 100.0 / (1.0 + std::exp(-(x - mid) / scale)); }
double GopToScore(double gop) { return Logistic(gop, kGopMid, kGopScale); }

int BlendOverall(double pronunciation, double fluency, double integrity, double pronunciationWeight,
                 double extraSpeechFactor, double integrityExponent) {
  const double blended = pronunciationWeight * pronunciation + (1.0 - pronunciationWeight) * fluency;
  return Clamp100(blended * std::pow(std::clamp(integrity, 0.0, 100.0) / 100.0, integrityExponent) *
                  std::clamp(extraSpeechFactor, 0.0, 1.0));
}

}  // namespace

struct TScorer::TImpl {
  explicit TImpl(TDecoder& dec) : Decoder(dec) {}
  TDecoder& Decoder;
  TScoreRequest Request;
  std::vector<TBranch> Branches;
  // Reading: per word of the text, the first word of its sentence and the word after
  // its sentence's last.
  std::vector<size_t> SentenceFirst, SentenceAfter;
  size_t Position = 0;  // reading: the word after the last one read
  // Everything decoded so far, on the session's time line, in time order.
  std::vector<TStretch> Timeline;
  long FedSamples = 0;          // samples of all segments so far
  std::vector<int16_t> Carry;   // the end of the previous segment, decoded again with the next
  // The names of the current grammar's words: (branch, word index) of each.
  std::map<std::string, std::pair<size_t, size_t>> Names;
  const std::vector<std::string> GarbageWords = TDecoder::PhoneWords();
  double ReadingPathScore = 0;  // of the last reading pass

  bool Reading() const { return Request.CoreType == "sent.eval" || Request.CoreType == "para.eval" || Request.CoreType == "word.eval"; }
  bool Sentences() const { return Request.CoreType == "sent.eval" || Request.CoreType == "para.eval"; }
  // Judged as a sentence is: sentences, passages, and each option of a choice.
  bool AsSentence() const { return Sentences() || Choice(); }
  bool Choice() const { return Request.CoreType == "choice.rec"; }
  bool Open() const { return Request.CoreType == "open.eval"; }
  bool Streams() const { return Request.CoreType != "word.eval" && !Choice(); }

  bool AddBranch(const std::string& text, bool keyword) {
    TBranch b;
    b.Keyword = keyword;
    b.Text = text;
    const std::vector<TTextWord> words = SplitWords(text);
    for (size_t t = 0; t < words.size(); ++t) {
      const TTextWord& w = words[t];
      TRefWord r;
      r.Token = t;
      r.Display = w.Display;
      r.SentenceEnd = w.SentenceEnd;
      r.Common = IsCommonWord(w.Key);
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
    b.Measure.assign(b.Words.size(), {});
    for (size_t k = 0; k < b.Words.size(); ++k)
      for (const std::string& p : b.Words[k].Phones) b.Measure[k].PhoneIds.push_back(TDecoder::PhoneIndex(p));
    Branches.push_back(std::move(b));
    return true;
  }

  void MarkSentences() {
    const std::vector<TRefWord>& w = Branches[0].Words;
    SentenceFirst.assign(w.size(), 0);
    SentenceAfter.assign(w.size(), w.size());
    size_t first = 0;
    for (size_t k = 0; k < w.size(); ++k) {
      SentenceFirst[k] = first;
      if (w[k].SentenceEnd || k + 1 == w.size()) {
        for (size_t j = first; j <= k; ++j) SentenceAfter[j] = k + 1;
        first = k + 1;
      }
    }
  }

  // The grammar's name for a word of a branch: a word that comes again gets a copy of
  // its own, so each decoded word names the place it was read at.
  std::string Name(size_t branch, size_t k, std::map<std::string, int>& uses) {
    const std::string& word = Branches[branch].Words[k].DictWord;
    const std::string name = Decoder.WordCopy(word, uses[word]++);
    Names.emplace(name, std::make_pair(branch, k));  // a copy that could not be made keeps the first place
    return name;
  }

  // The reading grammar of one segment: the text from where the reading stands, with
  // the ways learners read a passage. Word k follows state S(k) (after word k - 1);
  // a jump over words lands on the entry E(k), which leads only into the word, so
  // jumps cannot chain and the decoder's closure of null transitions stays small.
  // Passages add dearer moves between sentences as word transitions (the decoder
  // keeps those within its beam of 147 nats, null transitions only within the word
  // beam of 69): a sentence skipped, read again, or begun again.
  TGrammar ReadingGrammar(size_t branch, double seconds) {
    TGrammar g;
    const size_t n = Branches[branch].Words.size();
    const size_t pos = std::min(Position, n);
    // Only the words this segment can hold: a long text would otherwise make every
    // segment's grammar (and its cost) grow with the whole text. It starts at the
    // sentence read last, which may be read again.
    const size_t window = kWindowWords + static_cast<size_t>(seconds * kWindowWordsPerSecond);
    // A text of several sentences; a single sentence keeps the moves it was tuned with.
    const bool passage = branch == 0 && Passage();
    const double garbage = Choice() ? kChoiceGarbagePhoneLogProb : kGarbagePhoneLogProb;
    const size_t lo = passage && pos > 0 ? SentenceFirst[pos - 1] : 0;
    const size_t hi = std::min(n, pos + window);
    std::vector<int> s(hi - lo + 1), e(hi - lo);
    for (int& x : s) x = g.AddState();
    for (int& x : e) x = g.AddState();
    auto S = [&](size_t k) { return s[k - lo]; };
    auto E = [&](size_t k) { return e[k - lo]; };
    std::map<std::string, int> uses;
    std::vector<std::string> names;
    for (size_t k = lo; k < hi; ++k) names.push_back(Name(branch, k, uses));
    auto read = [&](int from, size_t k, double cost) { g.Word(from, S(k + 1), names[k - lo], cost); };
    g.Null(0, S(pos));
    if (passage && lo < pos) read(0, lo, kRereadLogProb);
    for (size_t k = lo; k <= hi; ++k) {
      // Garbage: any phone, at a price per phone; an accented word is still a read word.
      for (const std::string& p : GarbageWords) g.Word(S(k), S(k), p, garbage);
      // Ending before the window's end costs a little per unread word, so a segment cut
      // at a pause ends where the reading stopped (squeezing more words into it would
      // cost far more acoustically).
      g.Null(S(k), 1, kStopEarlyLogProb * double(std::min(hi - k, kStopEarlyMaxWords)));
      if (k < hi) {
        g.Null(S(k), E(k));
        read(E(k), k, 0.0);
        // Jumps over 2 to kMaxJump + 1 words, the first word free (the costs were
        // measured so: a single word is not skipped, it is read or taken by garbage).
        for (size_t d = 1; d <= size_t(kMaxJump) && k + d + 1 <= hi; ++d)
          g.Null(S(k), k + d + 1 < hi ? E(k + d + 1) : S(hi), kSkipLogProb * double(d));
      }
      if (!passage) continue;
      // Where a sentence starts (or the segment): the next sentence or two skipped.
      if (k < n && (k == pos || SentenceFirst[k] == k)) {
        size_t j = SentenceAfter[k];
        for (int m = 1; m <= 2 && j < hi; ++m, j = SentenceAfter[j]) read(S(k), j, m * kSentenceSkipLogProb);
      }
      // After a sentence's last word, or early in a sentence: back to its first word (the
      // sentence read again, or begun again).
      if (k > lo) {
        const size_t first = SentenceFirst[k - 1];
        if (SentenceAfter[k - 1] == k || k - first <= kRestartWords) read(S(k), first, kRereadLogProb);
      }
    }
    return g;
  }

  // Open answer: any answer or keyword, in any order, as often as said, and speech that
  // is none of them. Every answer leaves to one hub (after any word) and is entered
  // from it where it stands (its first word, or the word after the last one said), or
  // at any other word for more; the hub alone holds the garbage loop. So the grammar
  // grows by two word arcs per answer word, and no null transition leads from one
  // answer's word into another's: a garbage loop at every word and null entries into
  // every word (their closure joins every word to every other) made 30 s against
  // three answer lines cost two minutes of CPU, and a retelling against longer lines
  // never finish. As a reading's, a segment's grammar holds only the words of each
  // answer it can hold, from where the answer stands: the decoder follows every entry,
  // and 180 s against three lines of 300 words cost 0.48 s of CPU per audio second.
  TGrammar AnswerGrammar(double seconds) {
    TGrammar g;
    std::map<std::string, int> uses;
    const int hub = g.AddState();
    g.Null(0, hub);
    // Ending in speech that is no answer, or having said none, costs a little: free, the
    // empty reading of a short answer said briefly ("car") beat the answer by under a nat.
    g.Null(hub, 1, kAnswerEndOutsideLogProb);
    for (const std::string& p : GarbageWords) g.Word(hub, hub, p, kAnswerGarbagePhoneLogProb);
    const size_t window = kWindowWords + static_cast<size_t>(seconds * kAnswerWordsPerSecond);
    for (size_t bi = 0; bi < Branches.size(); ++bi) {
      const TBranch& b = Branches[bi];
      const size_t n = b.Words.size();
      const size_t pos = std::min(b.Next, n);
      // Half a window back too: where speech that is no answer was taken for words
      // further on, the answer is found again.
      const size_t lo = pos > window / 2 ? pos - window / 2 : 0;
      const size_t hi = std::min(n, pos + window);
      int from = hub;
      for (size_t k = lo; k < hi; ++k) {
        const std::string name = Name(bi, k, uses);
        const int to = g.AddState();
        const double entry = k == 0 || k == pos ? 0.0 : kLateEntryLogProb;
        if (from != hub) g.Word(from, to, name);
        g.Word(hub, to, name, entry);
        // An answer said to its last word is left freely; left earlier, it costs an exit.
        const double exit = k + 1 == n ? 0.0 : kAnswerExitLogProb;
        g.Null(to, hub, exit);
        g.Null(to, 1, exit);
        from = to;
      }
    }
    return g;
  }

  double Gop(const TDecodedWord& w, const std::vector<double>& loop) const {
    double sum = 0;
    const int last = std::min<int>(w.EndFrame, static_cast<int>(loop.size()) - 1);
    for (int f = std::max(0, w.StartFrame); f <= last; ++f) sum += loop[static_cast<size_t>(f)];
    const int frames = std::max(1, w.EndFrame - w.StartFrame + 1);
    return (w.AcousticScore - sum) / frames;
  }

  // One segment as decoded: the audio with its carried start (`Whole`), the part decoded
  // (trimmed of silence, `Lead` samples in), its phone-loop scores, and where it lies.
  struct TPiece {
    const std::vector<int16_t>& Whole;
    size_t Lead;
    const std::vector<int16_t>& Audio;
    std::vector<double> Loop;
    int Frames;
    long Origin;  // its first frame on the session's time line
    bool EndsInPause, Last;
  };

  void Segment(const std::vector<int16_t>& fresh, bool last) {
    // The carried end of the previous segment comes first.
    std::vector<int16_t> whole;
    whole.swap(Carry);
    const long base = FedSamples - static_cast<long>(whole.size());
    const bool endsInPause = EndsInPause(fresh);
    whole.insert(whole.end(), fresh.begin(), fresh.end());
    FedSamples += static_cast<long>(fresh.size());
    // Long silence around the speech would dominate the batch normalisation and
    // make the speech itself score worse; only a margin of it is decoded.
    size_t lead = 0;
    const std::vector<int16_t> audio = TrimSilence(whole, &lead);
    const int frames = Decoder.FrameCount(audio.size());
    if (frames < 10) {
      if (!last) Carry.swap(whole);  // too short to decode alone: it goes with the next segment
      return;
    }
    TPiece piece{whole, lead, audio, Decoder.LoopPass(audio), frames, (base + static_cast<long>(lead)) / kSamplesPerFrame,
                 endsInPause, last};
    const double seconds = double(audio.size()) / (kFrameRate * kSamplesPerFrame);
    if (Choice()) {
      // Each option read as a sentence is, and the one whose reading explains the speech
      // best named (ChosenOption). One grammar of all options, with the looser garbage
      // and skips of answers, let a part of a wrong option win over a learner's accented
      // reading of the right one (learner recordings among three other texts: 90% named,
      // vs 97% so). Of many options only the likeliest few are read so.
      for (size_t bi : OptionsToJudge(piece)) {
        Names.clear();
        Judge(ReadingGrammar(bi, seconds), piece, Branches[bi].Timeline);
        Branches[bi].PathScore = ReadingPathScore;
      }
      return;
    }
    Names.clear();
    Judge(Reading() ? ReadingGrammar(0, seconds) : AnswerGrammar(seconds), piece, Timeline);
    if (Request.CoreType == "word.eval") ScorePhones(audio, piece.Loop);
  }

  // A place of the text the speech is judged at: the decoded word read there, or none
  // for a word said too badly to beat the garbage loop (WithWordsSaidBadly).
  struct TPlace { size_t Branch, Index; const TDecodedWord* Word; std::string Name; };

  // The places' words aligned in their order to all of the audio, without garbage (their
  // acoustic scores are then comparable with the phone loop over the same frames);
  // fewer than the places when the alignment fails.
  std::vector<TDecodedWord> Align(const std::vector<TPlace>& places, const std::vector<int16_t>& audio) {
    std::vector<TDecodedWord> aligned;
    if (places.empty()) return aligned;
    TGrammar chain;
    int prev = 0;
    for (size_t i = 0; i < places.size(); ++i) {
      const int next = (i + 1 == places.size()) ? 1 : chain.AddState();
      chain.Word(prev, next, places[i].Name);
      prev = next;
    }
    for (const TDecodedWord& w : Decoder.GrammarPass(chain, audio))
      if (!w.Filler) aligned.push_back(w);
    return aligned;
  }

  // Choices: the options worth reading as sentences. Beyond kJudgedOptions, those whose
  // words fit the speech best when aligned to all of it (a cheap pass without garbage).
  std::vector<size_t> OptionsToJudge(const TPiece& piece) {
    std::vector<size_t> all(Branches.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    if (all.size() <= static_cast<size_t>(kJudgedOptions)) return all;
    std::vector<double> fit(Branches.size(), -1e300);
    for (size_t bi = 0; bi < Branches.size(); ++bi) {
      std::map<std::string, int> uses;
      std::vector<TPlace> words;
      for (size_t k = 0; k < Branches[bi].Words.size(); ++k) words.push_back({bi, k, nullptr, Name(bi, k, uses)});
      double sum = 0;
      long frames = 0;
      for (const TDecodedWord& w : Align(words, piece.Audio)) {
        const int len = w.EndFrame - w.StartFrame + 1;
        sum += Gop(w, piece.Loop) * len;
        frames += len;
      }
      if (frames > 0) fit[bi] = sum / double(frames);
    }
    std::stable_sort(all.begin(), all.end(), [&](size_t a, size_t b) { return fit[a] > fit[b]; });
    all.resize(static_cast<size_t>(kJudgedOptions));
    return all;
  }

  // Passages: a word the reading left to the garbage loop between two words read one
  // after the other (at most kMaxWordsSaidBadly of them), with speech between those, was
  // said, though badly: it is aligned onto that speech and scored there, not counted as
  // left out. Weak readers lose many words so, and a passage read whole then counted
  // as read in part. A word passed over without speech stays left out.
  std::vector<TPlace> WithWordsSaidBadly(const std::vector<TPlace>& places, const std::vector<TDecodedWord>& words) const {
    std::map<std::pair<size_t, size_t>, std::string> nameOf;
    for (const auto& [name, at] : Names) nameOf.emplace(at, name);
    std::vector<TPlace> out;
    for (size_t i = 0; i < places.size(); ++i) {
      out.push_back(places[i]);
      if (i + 1 == places.size()) break;
      const TPlace& p = places[i];
      const TPlace& q = places[i + 1];
      if (p.Branch != 0 || q.Branch != 0 || q.Index <= p.Index + 1 || double(q.Index - p.Index - 1) > kMaxWordsSaidBadly) continue;
      bool speech = false;
      for (const TDecodedWord& w : words)
        speech = speech || (w.Filler && !w.IsSilence() && w.StartFrame > p.Word->EndFrame && w.EndFrame < q.Word->StartFrame);
      // Only words of the sentences of those two: a sentence between them was not read.
      for (size_t k = p.Index + 1; speech && k < q.Index; ++k)
        if (SentenceFirst[k] == SentenceFirst[p.Index] || SentenceFirst[k] == SentenceFirst[q.Index])
          if (const auto it = nameOf.find({0, k}); it != nameOf.end()) out.push_back({0, k, nullptr, it->second});
    }
    return out;
  }

  // Decodes a segment against a grammar (whose words' names are in Names) and judges
  // the words read: their scores into their branches, what was decoded into `timeline`.
  void Judge(const TGrammar& grammar, const TPiece& piece, std::vector<TStretch>& timeline) {
    const std::vector<int16_t>& audio = piece.Audio;
    const std::vector<double>& loop = piece.Loop;
    const int frames = piece.Frames;
    // Reading pass: which words were said (garbage competes with them).
    const std::vector<TDecodedWord> words = Decoder.GrammarPass(grammar, audio);
    const int path = Decoder.LastPathScore();
    ReadingPathScore = path == std::numeric_limits<int>::min() ? kNoPath : path;
#ifdef SKEGN_TUNABLE
    // The benchmark's build prints each reading pass with SKEGN_TRACE=1: where the segment
    // lies on the time line, where the reading stood, and each decoded word with its
    // frames and its place in the text.
    if (std::getenv("SKEGN_TRACE")) {
      std::fprintf(stderr, "segment origin %ld frames %d pos %zu last %d pause %d\n", piece.Origin, frames, Position,
                   int(piece.Last), int(piece.EndsInPause));
      for (const TDecodedWord& w : words) {
        const auto it = Names.find(w.Word);
        std::fprintf(stderr, "  %5ld-%5ld %-14s %s\n", piece.Origin + w.StartFrame, piece.Origin + w.EndFrame, w.Word.c_str(),
                     it != Names.end() ? std::to_string(it->second.second).c_str() : "");
      }
    }
#endif
    std::vector<TPlace> places;
    for (const TDecodedWord& w : words) {
      if (w.Filler) continue;
      const auto it = Names.find(w.Word);
      if (it != Names.end()) places.push_back({it->second.first, it->second.second, &w, w.Word});
    }
    // A segment cut in the middle of speech (no pause to cut at) may have cut a word:
    // its last word and what follows are decoded again at the start of the next one.
    // Speech after the last word read (the segment ended inside a sentence, speech the
    // text does not account for) is decoded again too, with what follows it.
    int cut = frames;
    if (!piece.Last && Streams() && !places.empty()) {
      const TDecodedWord& tail = *places.back().Word;
      int from = frames;
      if (!piece.EndsInPause) from = tail.StartFrame;
      else
        for (const TDecodedWord& w : words)
          if (w.StartFrame > tail.EndFrame && w.Filler && !w.IsSilence()) {
            from = tail.EndFrame + 1;
            break;
          }
      if (from > 0 && from >= frames - static_cast<int>(kMaxCarrySeconds * kFrameRate)) cut = from;
    }
    if (cut < frames)
      Carry.assign(piece.Whole.begin() + static_cast<long>(piece.Lead + size_t(cut) * kSamplesPerFrame), piece.Whole.end());
    if (Passage()) places = WithWordsSaidBadly(places, words);
    // Alignment pass of the words read, without garbage: their acoustic scores are then
    // comparable with the phone loop over the same frames. One pass for all of them:
    // the words of an open answer's lines and keywords follow one another in time as
    // the reading pass placed them.
    std::vector<TDecodedWord> aligned = Align(places, audio);
    if (aligned.size() != places.size() && std::any_of(places.begin(), places.end(), [](const TPlace& p) { return !p.Word; })) {
      // The words said badly did not fit: the words read are aligned without them.
      places.erase(std::remove_if(places.begin(), places.end(), [](const TPlace& p) { return !p.Word; }), places.end());
      aligned = Align(places, audio);
    }
    const bool alignedAll = aligned.size() == places.size();
    // Sentences and passages: each word's phones aligned too, for their fitted scores.
    const std::vector<std::vector<TPhoneMeasure>> phones =
        Sentences() && alignedAll && kPhoneMeasures > 0 ? PhoneMeasures(aligned, piece) : std::vector<std::vector<TPhoneMeasure>>();
    for (size_t i = 0; i < places.size(); ++i) {
      if (!places[i].Word && !alignedAll) continue;  // a word said badly needs its alignment
      const TDecodedWord& w = alignedAll ? aligned[i] : *places[i].Word;
      const TDecodedWord& placed = places[i].Word ? *places[i].Word : w;
      if (placed.StartFrame >= cut) break;  // decoded again with the next segment
      TBranch& b = Branches[places[i].Branch];
      const size_t q = places[i].Index;
      // In a sentence the reading pass places a word among garbage and skips, the
      // alignment pass fits the words read to all of the speech: a word truly read
      // fits well in both; a word of an open answer forced onto talk on another topic
      // fits badly in the reading pass. A single word: the alignment alone.
      const double alignedGop = Gop(w, loop);
      const double placedGop = Gop(placed, loop);
      const double score = AsSentence() || Open() ? Logistic(kReadingGopWeight * placedGop + (1.0 - kReadingGopWeight) * alignedGop,
                                                             kReadingGopMid, kReadingGopScale)
                                                  : GopToScore(alignedGop);
      // A word read twice (a sentence read again) keeps its better reading.
      if (!b.Read[q] || score > b.Score[q]) {
        b.Read[q] = true;
        b.Score[q] = score;
        TWordMeasure& m = b.Measure[q];
        m.PlacedGop = placedGop;
        m.AlignedGop = alignedGop;
        m.Frames = w.EndFrame - w.StartFrame + 1;
        m.Base = score;
        m.Phones = i < phones.size() ? phones[i] : std::vector<TPhoneMeasure>();
        if (!m.Phones.empty()) {
          m.PhoneIds.clear();
          for (const TPhoneMeasure& p : m.Phones) m.PhoneIds.push_back(p.Phone);
        }
      }
      if (Open()) b.Said.push_back({q, score});
      if (Reading()) Position = q + 1;
      // An answer moves on where two of its words were said one after the other: a
      // single word placed further on (a common word forced onto other speech) would
      // move its window away from where the learner is.
      else if (i > 0 && places[i - 1].Branch == places[i].Branch && places[i - 1].Index + 1 == q)
        b.Next = std::max(b.Next, q + 1);
    }
    // The time line of what was decoded (the carried end is placed with the next segment).
    for (const TDecodedWord& w : words) {
      if (w.StartFrame >= cut) break;
      TStretch t;
      t.Start = piece.Origin + w.StartFrame;
      t.End = piece.Origin + w.EndFrame;
      t.Kind = w.IsSilence() ? TStretch::kSilence : w.Filler ? TStretch::kGarbage : TStretch::kWord;
      const auto it = Names.find(w.Word);
      if (it != Names.end()) {
        const TRefWord& r = Branches[it->second.first].Words[it->second.second];
        t.SentenceEnd = r.SentenceEnd;
        t.Phones = static_cast<int>(r.Phones.size());
      }
      timeline.push_back(t);
    }
  }

  // The phones of the aligned words (each as the pronunciation the alignment took)
  // aligned in their order to the same audio, and each phone's goodness; per word, or
  // none when the phones could not be aligned.
  std::vector<std::vector<TPhoneMeasure>> PhoneMeasures(const std::vector<TDecodedWord>& aligned, const TPiece& piece) {
    std::vector<std::string> chain;
    std::vector<size_t> counts;
    for (const TDecodedWord& w : aligned) {
      const std::vector<std::string> ph = Decoder.DecodedPhones(w);
      chain.insert(chain.end(), ph.begin(), ph.end());
      counts.push_back(ph.size());
    }
    std::vector<std::vector<TPhoneMeasure>> out(aligned.size());
    if (chain.empty()) return out;
    const std::vector<TDecodedWord> found = Decoder.PhonePass(chain, piece.Audio);
    if (found.size() != chain.size()) return out;
    size_t at = 0;
    for (size_t i = 0; i < aligned.size(); ++i)
      for (size_t k = 0; k < counts[i]; ++k, ++at)
        out[i].push_back({TDecoder::PhoneIndex(found[at].Word), Gop(found[at], piece.Loop),
                          found[at].EndFrame - found[at].StartFrame + 1});
    return out;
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

  // The time line in fluency terms: the span from the first to the last speech, the
  // pauses inside it, the breaks between sentences (pauses after a word that closes a
  // sentence: they belong to reading a passage and cost nothing), garbage, and the
  // phones of the words read.
  TFlow Flow(const TBranch& b) const {
    TFlow f;
    const TStretch* prev = nullptr;
    long first = 0;
    for (const TStretch& t : Choice() ? b.Timeline : Timeline) {
      if (t.Kind == TStretch::kSilence) continue;
      if (!prev) first = t.Start;
      else {
        const long gap = t.Start - prev->End - 1;
        if (gap >= kPauseMinFrames) (Reading() && prev->Kind == TStretch::kWord && prev->SentenceEnd ? f.Breaks : f.Pauses) += gap;
      }
      if (t.Kind == TStretch::kGarbage) f.Garbage += t.End - t.Start + 1;
      f.Phones += t.Phones;
      f.Span = t.End - first + 1;
      prev = &t;
    }
    return f;
  }

  int FluencyScore(const TBranch& b) const {
    const TFlow f = Flow(b);
    const double span = double(f.Span - f.Breaks);
    if (span <= 0) return 0;
    const double pauseShare = f.Pauses / span;
    const double garbageShare = f.Garbage / span;
    const double speaking = std::max(1.0, span - f.Pauses) / kFrameRate;
    const double rate = f.Phones / speaking;
    double v = 100.0 - kPausePenalty * pauseShare - kGarbagePenalty * garbageShare;
    if (rate < kSlowPhonesPerSecond) v -= (kSlowPhonesPerSecond - rate) * kRatePenaltyPerPhone;
    return Clamp100(v);
  }

  // Speech far longer than the text needs (the text's phones per second of speech,
  // pauses left out, well below any reading pace) is speech the text does not account
  // for: the overall is scaled down. Sentences and passages only: a single word may
  // well be drawn out.
  double ExtraSpeechFactor(const TBranch& b) const {
    const TFlow f = Flow(b);
    if (!AsSentence() || f.Span <= 0) return 1.0;
    long textPhones = 0;
    for (const TRefWord& w : b.Words) textPhones += static_cast<long>(w.Phones.size());
    const double speaking = std::max(1L, f.Span - f.Pauses - f.Breaks) / double(kFrameRate);
    const double rate = textPhones / speaking;
    return rate >= kTextPhonesPerSecond ? 1.0 : std::pow(rate / kTextPhonesPerSecond, kExtraSpeechExponent);
  }

  bool Passage() const { return Sentences() && !SentenceAfter.empty() && SentenceAfter[0] < Branches[0].Words.size(); }

  // Passages: a sentence of which the reading placed few words, or whose words score
  // far below the passage's usual sentence, is taken for other speech forced onto the
  // text (the learner read something else there): its words count as not read. The
  // usual sentence is the median of the sentences mostly read, so a learner who reads
  // every sentence alike, well or badly, keeps them all.
  std::vector<bool> NotRead(const TBranch& b) const {
    std::vector<bool> out(b.Words.size(), false);
    if (&b != &Branches[0] || !Passage()) return out;
    struct TSentence { size_t First, After, Read = 0; double Sum = 0; };
    std::vector<TSentence> sentences;
    for (size_t k = 0; k < b.Words.size(); k = SentenceAfter[k]) {
      TSentence t{k, SentenceAfter[k]};
      for (size_t j = t.First; j < t.After; ++j)
        if (b.Read[j]) {
          ++t.Read;
          t.Sum += b.Score[j];
        }
      sentences.push_back(t);
    }
    std::vector<double> mostlyRead;
    for (const TSentence& t : sentences)
      if (2 * t.Read >= t.After - t.First) mostlyRead.push_back(t.Sum / double(t.Read));
    double usual = 0;
    if (!mostlyRead.empty()) {
      std::sort(mostlyRead.begin(), mostlyRead.end());
      const size_t m = mostlyRead.size();
      usual = m % 2 ? mostlyRead[m / 2] : (mostlyRead[m / 2 - 1] + mostlyRead[m / 2]) / 2;
    }
    for (const TSentence& t : sentences) {
      const double mean = t.Read ? t.Sum / double(t.Read) : 0.0;
      const bool forced = double(t.Read) < kSentenceMinReadShare * double(t.After - t.First) || mean < kSentenceBelowUsual * usual;
      for (size_t j = t.First; j < t.After; ++j) out[j] = forced;
    }
    return out;
  }

  // Reading judgement of one branch.
  TReadingScore BranchScore(const TBranch& b) const {
    TReadingScore r;
    double sum = 0;
    int read = 0;
    const std::vector<bool> notRead = NotRead(b);
    // Sentences and passages are scored by the map fitted to human raters.
    const bool fitted = Sentences() && &b == &Branches[0];
    for (size_t k = 0; k < b.Words.size(); ++k) {
      TWordScore w;
      w.Text = b.Words[k].Display;
      w.Token = b.Words[k].Token;
      w.Read = b.Read[k] && !notRead[k];
      w.Measure = b.Measure[k];
      const double score = fitted ? FittedWordScore(b.Measure[k]) : b.Score[k];
      w.Score = w.Read ? std::max(1, Clamp100(score)) : 0;  // a read word is never 0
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
    r.Fluency = read ? FluencyScore(b) : 0;
    r.ExtraSpeechFactor = ExtraSpeechFactor(b);
    r.Flow = Flow(b);
    // A passage weighs what was left unread more than a sentence does: half of a
    // passage read is a reading of the other half, not of the passage.
    const double integrityExponent = Passage() ? kPassageIntegrityExponent : kIntegrityExponent;
    if (fitted) {
      const TReadingFeatures features = ReadingFeatures(r.Words, r.Flow, integrity);
      const TFittedReading f = FittedReading(features);
      for (size_t k = 0; k < r.Words.size(); ++k) {
        TWordScore& w = r.Words[k];
        if (!w.Read) continue;
        w.Score = std::max(1, Clamp100(fit::kFittedWordShare * FittedWordScore(w.Measure, 100.0 * features[1]) +
                                       (1.0 - fit::kFittedWordShare) * b.Score[k]));
        if (b.Phones[k].empty())
          for (auto& phone : w.Phones) phone.second = w.Score;
      }
      // The overall is the fitted one blended with the passes' goodness as it stands
      // without a map (ScoreFit.h says why).
      double base = 0;
      for (size_t k = 0; k < b.Words.size(); ++k)
        if (r.Words[k].Read) base += std::max(1, Clamp100(b.Score[k]));
      const double goodness = kReadingPronunciationWeight * (read ? base / read : 0.0) + (1.0 - kReadingPronunciationWeight) * r.Fluency;
      const double share = fit::kFittedOverallShare;
      r.Overall = read ? Clamp100((share * f.Overall + (1.0 - share) * goodness) * std::pow(integrity / 100.0, integrityExponent) *
                                  std::clamp(r.ExtraSpeechFactor, 0.0, 1.0))
                       : 0;
      r.Pronunciation = read ? Clamp100(f.Pronunciation) : 0;
      r.Fluency = read ? Clamp100(f.Fluency) : 0;
    } else {
      r.Overall = AsSentence() ? BlendOverall(pron, r.Fluency, integrity, kReadingPronunciationWeight, r.ExtraSpeechFactor,
                                             integrityExponent)
                               : BlendOverall(pron, r.Fluency, integrity, kPronunciationWeight, 1.0, kIntegrityExponent);
    }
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

  // Open answers: how well an answer line was said, 0-100. Its words count in the order
  // they were said (of the words placed, the run that follows the line's order and
  // scores most, each word by its score where it was placed there), each by its weight:
  // a common word (IsCommonWord) weighs kCommonWordWeight, any other 1, so talk on
  // another topic, which shares "I", "like" and "the" with every line, earns little (a
  // line of common words only weighs them all alike). The run's mean score is scaled by
  // the share of the line's weight it holds to the power kAnswerShareExponent: two words
  // of a short line found in other talk are not two thirds of an answer.
  double AnswerValue(const TBranch& b) const {
    const size_t n = b.Words.size();
    bool content = false;
    for (const TRefWord& w : b.Words) content = content || !w.Common;
    std::vector<double> weight(n);
    double total = 0;
    for (size_t k = 0; k < n; ++k) total += weight[k] = content && b.Words[k].Common ? kCommonWordWeight : 1.0;
    // The best run ending at each word said: a word earlier in the line said earlier.
    const size_t said = b.Said.size();
    std::vector<double> run(said);
    std::vector<size_t> prev(said, said);
    size_t end = said;
    for (size_t i = 0; i < said; ++i) {
      for (size_t j = 0; j < i; ++j)
        if (b.Said[j].Index < b.Said[i].Index && (prev[i] == said || run[j] > run[prev[i]])) prev[i] = j;
      run[i] = (prev[i] < said ? run[prev[i]] : 0.0) + weight[b.Said[i].Index] * b.Said[i].Score;
      if (end == said || run[i] > run[end]) end = i;
    }
    double held = 0;
    for (size_t i = end; i < said; i = prev[i]) held += weight[b.Said[i].Index];
    if (held <= 0 || total <= 0) return 0;
    return run[end] / held * std::pow(held / total, kAnswerShareExponent);
  }

  // The option named: the one whose reading explains the speech best (the best path of
  // its reading pass: words read and garbage between them, on the same audio for every
  // option), so long as any of its words was heard; else the one judged best. None when
  // no option was heard.
  size_t ChosenOption() const {
    size_t path = Branches.size();
    for (size_t i = 0; i < Branches.size(); ++i)
      if (Branches[i].PathScore > kNoPath && (path == Branches.size() || Branches[i].PathScore > Branches[path].PathScore)) path = i;
    if (path < Branches.size() && BranchScore(Branches[path]).Overall > 0) return path;
    size_t best = Branches.size();
    int bestOverall = 0;
    for (size_t i = 0; i < Branches.size(); ++i) {
      const int overall = BranchScore(Branches[i]).Overall;
      if (overall > bestOverall) {
        best = i;
        bestOverall = overall;
      }
    }
    return best;
  }
};

TScorer::TScorer(TDecoder& decoder) : d(new TImpl(decoder)) {}
TScorer::~TScorer() { delete d; }

std::string LimitError(const TScoreRequest& request) {
  for (const std::string* text : {&request.RefText, &request.Keywords}) {
    size_t chars = 0;  // UTF-8: every byte but a continuation byte starts a character
    for (const char c : *text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (chars > kMaxTextChars) return "reference text longer than " + std::to_string(kMaxTextChars) + " characters";
    for (const TTextWord& w : SplitWords(*text))
      if (w.Key.size() > kMaxWordLetters)
        return "a word of the reference text longer than " + std::to_string(kMaxWordLetters) + " letters";
  }
  if (request.CoreType == "choice.rec" && SplitList(request.RefText, '|', false).size() > kMaxOptions)
    return "a choice of more than " + std::to_string(kMaxOptions) + " options";
  return std::string();
}

bool TScorer::Begin(const TScoreRequest& request, std::string* error) {
  d->Request = request;
  d->Branches.clear();
  d->Position = 0;
  d->Timeline.clear();
  d->FedSamples = 0;
  d->Carry.clear();
  if (std::string limit = LimitError(request); !limit.empty()) {
    *error = std::move(limit);
    return false;
  }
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
    d->MarkSentences();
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
bool TScorer::Streams() const { return d->Streams(); }

void TScorer::ScoreSegment(const std::vector<int16_t>& audio, bool last) { d->Segment(audio, last); }

const TScoreRequest& TScorer::Request() const { return d->Request; }

TReadingScore TScorer::Reading() const { return d->BranchScore(d->Branches[0]); }

std::vector<TReadingScore> TScorer::OptionScores() const {
  std::vector<TReadingScore> out;
  for (const TBranch& b : d->Branches) out.push_back(d->BranchScore(b));
  return out;
}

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
      best = std::max(best, d->AnswerValue(b));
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

namespace {

// Frame levels in dB of the mean square sample value.
std::vector<double> FrameLevels(const std::vector<int16_t>& audio, size_t start, size_t frames) {
  std::vector<double> level(frames);
  for (size_t f = 0; f < frames; ++f) {
    double e = 0;
    const int16_t* s = audio.data() + start + f * kSamplesPerFrame;
    for (int i = 0; i < kSamplesPerFrame; ++i) e += double(s[i]) * s[i];
    level[f] = 10.0 * std::log10(e / kSamplesPerFrame + 1.0);
  }
  return level;
}

}  // namespace

std::vector<int16_t> TrimSilence(const std::vector<int16_t>& audio, size_t* lead) {
  if (lead) *lead = 0;
  const size_t frames = audio.size() / kSamplesPerFrame;
  const std::vector<double> level = FrameLevels(audio, 0, frames);
  double peak = 0;
  for (double l : level) peak = std::max(peak, l);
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
  if (lead) *lead = a * kSamplesPerFrame;
  return std::vector<int16_t>(audio.begin() + long(a * kSamplesPerFrame),
                              b >= frames ? audio.end() : audio.begin() + long(b * kSamplesPerFrame));
}

bool EndsInPause(const std::vector<int16_t>& audio) {
  // As NextSegmentEnd sees it: a cut in the middle of a pause leaves at least half of
  // the pause it looks for at the end of the segment.
  const size_t frames = audio.size() / kSamplesPerFrame;
  const size_t need = static_cast<size_t>(kCutPauseFrames / 2);
  if (frames < need) return false;
  const std::vector<double> level = FrameLevels(audio, 0, frames);
  double peak = 0;
  for (double l : level) peak = std::max(peak, l);
  for (size_t f = frames - need; f < frames; ++f)
    if (level[f] >= peak - kQuietBelowPeakDb) return false;
  return true;
}

int ReadingOverall(double pronunciation, double fluency, double integrity, double extraSpeechFactor) {
  return BlendOverall(pronunciation, fluency, integrity, kReadingPronunciationWeight, extraSpeechFactor, kIntegrityExponent);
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
