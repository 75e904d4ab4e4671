// Quality and latency of the speech scorer, on the learner recordings.
// Sentences (each recording against texts):
// - own text vs another recording's text: AUC of the overall score;
// - one reference word replaced: the replaced word scores below the true word (ties half);
// - own text: share of words scored 0, median overall;
// - an unread clause appended: integrity error against the share actually read.
// Agreement with human raters (scores.jsonl beside the recordings): Pearson correlation
// of the overall, pronunciation, fluency and each word's score of the readings of their
// own texts with the raters' mean total, accuracy, fluency and word accuracy.
// Passages, read as learners read them: a speaker's recordings joined with 0.5 s
// pauses (cycled when the speaker has fewer than four), and flite readings of the
// recordings' texts with pauses of 0.3-2 s:
// - own passage vs the same passage with every other sentence replaced by another
//   text: AUC, and integrity against the share of the text actually read;
// - the passage's overall against its sentences scored one by one;
// - cut into segments as a live session is vs scored in one piece;
// - a sentence skipped (integrity against its share), repeated, restarted, speech that
//   is not in the text, long silence around the reading: the overall against the plain
//   reading's.
// Choices: each recording's own text among three others of similar length, and four
// other texts (none read): option named, confidence.
// Open answers: each recording against its own text among two others, and against
// three others; long answers (retellings) through the engine with the latency figures.
// Latency after stop, CPU real-time factor and peak memory through the engine.
// --quick: three recordings scored (among six, whose texts serve as the other texts),
// one short passage, a 12 s reading and a 10 s answer through the engine, no flite
// passages (the raters' correlations on six recordings); it fails when a section scored
// nothing or a correlation cannot be worked out, never on a goal missed.

#include "BenchRun.h"

#include "Decoder.h"
#include "Engine.h"
#include "Scorer.h"
#include "WavStream.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace scoring;

namespace {

constexpr double kRate = 16000.0;

struct TItem {
  std::string Id, Text, Speaker;
  std::vector<int16_t> Audio;
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string Join(const std::vector<std::string>& w, const char* sep = " ") {
  std::string s;
  for (const auto& x : w) s += (s.empty() ? "" : sep) + x;
  return s;
}

bool LoadWav(const std::string& path, std::vector<int16_t>* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TWavStream wav;
  return !bytes.empty() && wav.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

// Scores a whole recording the way the engine does: segments cut at pauses, then the
// rest; or, unsegmented, all of it as one piece.
void Run(TScorer& scorer, const std::string& core, const std::string& text, const std::vector<int16_t>& audio,
         bool segmented = true) {
  TScoreRequest r;
  r.CoreType = core;
  r.RefText = text;
  std::string error;
  if (!scorer.Begin(r, &error)) {
    std::fprintf(stderr, "bench_skegn: %s: %s\n", error.c_str(), text.c_str());
    std::exit(1);
  }
  size_t pos = 0;
  if (segmented && scorer.Streams())
    for (size_t end; (end = NextSegmentEnd(audio, pos, audio.size())) != 0; pos = end)
      scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.begin() + long(end)), false);
  scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.end()), true);
}

TReadingScore Score(TScorer& scorer, const std::string& core, const std::string& text, const std::vector<int16_t>& audio,
                    bool segmented = true) {
  Run(scorer, core, text, audio, segmented);
  return scorer.Reading();
}

double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::vector<uint8_t> WavBytes(const std::vector<int16_t>& audio) {
  std::vector<uint8_t> b(44, 0);
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i)); };
  auto put16 = [&](size_t at, uint16_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); };
  std::copy_n("RIFF", 4, b.begin());
  std::copy_n("WAVEfmt ", 8, b.begin() + 8);
  put32(16, 16); put16(20, 1); put16(22, 1); put32(24, 16000); put32(28, 32000); put16(32, 2); put16(34, 16);
  std::copy_n("data", 4, b.begin() + 36);  // sizes left 0, as while recording
  for (int16_t s : audio) { b.push_back(uint8_t(s)); b.push_back(uint8_t(uint16_t(s) >> 8)); }
  return b;
}

double Auc(const std::vector<double>& pos, const std::vector<double>& neg) {
  double auc = 0;
  for (double p : pos)
    for (double q : neg) auc += p > q ? 1.0 : (p == q ? 0.5 : 0.0);
  return pos.empty() || neg.empty() ? 0.0 : auc / double(pos.size() * neg.size());
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0.0 : s / double(v.size());
}

// Quiet room noise (about -66 dBFS), deterministic.
std::vector<int16_t> RoomNoise(double seconds, uint32_t seed) {
  std::vector<int16_t> out(size_t(seconds * kRate));
  for (int16_t& s : out) {
    seed = seed * 1664525u + 1013904223u;
    s = int16_t(int((seed >> 16) % 33) - 16);
  }
  return out;
}

// Runs tasks on `jobs` threads, each with its own decoder and scorer. Fails the run
// unless every task ran.
void Parallel(int jobs, std::vector<std::function<void(TScorer&)>>& tasks, TBenchRun& bench) {
  std::atomic<size_t> next{0}, done{0};
  std::mutex errorLock;
  std::string error;
  auto work = [&] {
    TDecoder decoder;
    std::string err;
    if (!decoder.Open(DefaultModelDir(nullptr), &err)) {
      std::lock_guard<std::mutex> g(errorLock);
      error = err;
      return;
    }
    TScorer scorer(decoder);
    for (size_t i; (i = next++) < tasks.size(); ++done) tasks[i](scorer);
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < jobs; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  bench.Expect(done == tasks.size(), std::to_string(done) + " of " + std::to_string(tasks.size()) +
                                         " scorings ran (" + error + ")");
}

std::string PassageText(const std::vector<std::string>& texts);
size_t WordCount(const std::string& text);

// One recording through the engine: fed in 1024-byte chunks at `pace` times real
// time, then stopped. Latency after stop, CPU per audio second, the process's peak
// memory so far, and the result.
struct TEngineRun {
  bool Finished = false;
  double After = 0, Rtf = 0, PeakMb = 0;
  TReadingScore Reading;
  int OpenOverall = 0;
};

TEngineRun EngineRun(const TScoreRequest& request, const std::vector<int16_t>& audio, double pace) {
  TEngineRun out;
  std::string error;
  auto engine = TEngine::Create(DefaultModelDir(nullptr), &error);
  if (!engine) {
    std::fprintf(stderr, "bench_skegn: %s\n", error.c_str());
    std::exit(1);
  }
  const std::vector<uint8_t> bytes = WavBytes(audio);
  std::mutex m;
  std::condition_variable c;
  const double cpuStart = CpuSeconds();
  engine->Start(request, [&](const TScorer* scorer, int, const std::string&) {
    std::lock_guard<std::mutex> g(m);
    if (scorer && request.CoreType == "open.eval") out.OpenOverall = scorer->OpenOverall();
    else if (scorer) out.Reading = scorer->Reading();
    out.Finished = true;
    c.notify_all();
  });
  const auto t0 = std::chrono::steady_clock::now();
  const double bytesPerSecond = 32000.0 * pace;
  for (size_t pos = 0; pos < bytes.size(); pos += 1024) {
    engine->Feed(bytes.data() + pos, std::min<size_t>(1024, bytes.size() - pos));
    const auto due = t0 + std::chrono::duration<double>((pos + 1024) / bytesPerSecond);
    std::this_thread::sleep_until(due);
  }
  const auto stop = std::chrono::steady_clock::now();
  engine->Stop();
  {
    std::unique_lock<std::mutex> g(m);
    c.wait_for(g, std::chrono::seconds(300), [&] { return out.Finished; });
  }
  out.After = std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
  if (!out.Finished) {
    // Not waited for further: the process ends without the engine's worker.
    std::printf("no result 300 s after stop\n");
    std::fflush(stdout);
    std::_Exit(1);
  }
  out.Rtf = (CpuSeconds() - cpuStart) / (audio.size() / kRate);
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  out.PeakMb = u.ru_maxrss / 1024.0;
  return out;
}

// The texts of consecutive recordings, joined until their audio reaches `seconds`
// (cut there), from recording `first` on.
std::vector<int16_t> Joined(const std::vector<TItem>& items, size_t first, double seconds, std::vector<std::string>* texts) {
  std::vector<int16_t> audio;
  for (size_t i = first; audio.size() < seconds * kRate; i = (i + 1) % items.size()) {
    audio.insert(audio.end(), items[i].Audio.begin(), items[i].Audio.end());
    texts->push_back(items[i].Text);
  }
  audio.resize(size_t(seconds * kRate));
  return audio;
}

// Latency through the engine: recordings joined to the given lengths, read as a
// passage. Run before the quality figures, so the peak memory is that of one engine.
void Latency(const std::vector<TItem>& items, double pace, const std::vector<double>& lengths, TBenchRun& bench) {
  std::printf("length_s  latency_after_stop_s  cpu_rtf  peak_rss_mb  overall  integrity  (goal at 180 s: <= 2 s, <= 0.15, < 200 MB)\n");
  for (double seconds : lengths) {
    std::vector<std::string> texts;
    const std::vector<int16_t> audio = Joined(items, 0, seconds, &texts);
    TScoreRequest r;
    r.CoreType = seconds <= 10 ? "sent.eval" : "para.eval";
    r.RefText = PassageText(texts);
    const TEngineRun run = EngineRun(r, audio, pace);
    std::printf("%8.0f  %20.2f  %7.3f  %11.0f  %7d  %9d\n", seconds, run.After, run.Rtf, run.PeakMb, run.Reading.Overall,
                run.Reading.Integrity);
    bench.Positive(run.Rtf, "the engine's CPU per audio second");
    bench.Expect(!run.Reading.Words.empty(), "the engine's reading of " + std::to_string(int(seconds)) + " s scored no word");
  }
  std::printf("\n");
}

// Long open answers (retellings) through the engine: the recordings said against three
// answer lines, the texts said and two of other recordings' texts of about as many words;
// then the same speech against three lines of other texts (none said).
void AnswerLatency(const std::vector<TItem>& items, double pace, const std::vector<double>& lengths, TBenchRun& bench) {
  std::printf("Open answers through the engine (three answer lines, the first said; goal as above; overall when none is said)\n");
  std::printf("length_s  words_per_line  latency_after_stop_s  cpu_rtf  peak_rss_mb  overall  none_said\n");
  for (double seconds : lengths) {
    std::vector<std::string> said, other1, other2, other3;
    const std::vector<int16_t> audio = Joined(items, 0, seconds, &said);
    const size_t words = WordCount(Join(said));
    // Three lines of other recordings' texts (from the middle of the list on), as long.
    size_t start = items.size() / 2;
    for (std::vector<std::string>* line : {&other1, &other2, &other3}) {
      size_t i = start % items.size();
      for (; WordCount(Join(*line)) < words; i = (i + 1) % items.size()) line->push_back(items[i].Text);
      start = i + 1;
    }
    TScoreRequest r;
    r.CoreType = "open.eval";
    r.RefText = Join(said) + "|" + Join(other1) + "|" + Join(other2);
    const TEngineRun run = EngineRun(r, audio, pace);
    r.RefText = Join(other1) + "|" + Join(other2) + "|" + Join(other3);
    const TEngineRun none = EngineRun(r, audio, pace);
    std::printf("%8.0f  %14zu  %20.2f  %7.3f  %11.0f  %7d  %9d\n", seconds, words, run.After, run.Rtf, run.PeakMb, run.OpenOverall,
                none.OpenOverall);
    bench.Positive(run.Rtf, "the engine's CPU per audio second");
    bench.Positive(run.OpenOverall, "the engine's open answer of " + std::to_string(int(seconds)) + " s (said, scored 0)");
  }
  std::printf("\n");
}

// The first `scored` recordings are scored; the others' texts serve as other texts.
void Sentences(const std::vector<TItem>& items, size_t scored, int jobs, std::vector<int>* ownOverall,
               std::vector<TReadingScore>* ownReadings, TBenchRun& bench) {
  const size_t n = std::min(scored, items.size());
  // Per recording: own text, another recording's text, one word replaced, an unread
  // clause appended.
  struct TOutcome {
    TReadingScore Mine, Theirs;
    bool SubCase = false;
    double SubHit = 0;
    double IntegrityErr = 0;
  };
  std::vector<TOutcome> outcomes(n);
  std::vector<std::function<void(TScorer&)>> tasks;
  for (size_t i = 0; i < n; ++i)
    tasks.push_back([&, i](TScorer& scorer) {
      const TItem& it = items[i];
      TOutcome& o = outcomes[i];
      o.Mine = Score(scorer, "sent.eval", it.Text, it.Audio);
      // Another recording's text (a different one).
      size_t j = (i + 7) % items.size();
      while (items[j].Text == it.Text) j = (j + 1) % items.size();
      o.Theirs = Score(scorer, "sent.eval", items[j].Text, it.Audio);
      // One word replaced by a word of another text.
      std::vector<std::string> ref = Words(it.Text);
      const size_t k = ref.size() / 2;
      std::string swap;
      for (const std::string& w : Words(items[j].Text))
        if (std::find(ref.begin(), ref.end(), w) == ref.end()) { swap = w; break; }
      if (!swap.empty() && k < o.Mine.Words.size()) {
        std::vector<std::string> changed = ref;
        changed[k] = swap;
        const TReadingScore s = Score(scorer, "sent.eval", Join(changed), it.Audio);
        if (k < s.Words.size()) {
          o.SubCase = true;
          const int a = s.Words[k].Score, b = o.Mine.Words[k].Score;
          o.SubHit = a < b ? 1.0 : (a == b ? 0.5 : 0.0);
        }
      }
      // An unread clause appended.
      const std::vector<std::string> clause = Words("AND THEN WE WALKED HOME SLOWLY TOGETHER");
      std::vector<std::string> longer = ref;
      longer.insert(longer.end(), clause.begin(), clause.end());
      const TReadingScore l = Score(scorer, "sent.eval", Join(longer), it.Audio);
      o.IntegrityErr = std::abs(l.Integrity - 100.0 * ref.size() / longer.size());
    });
  const double cpu0 = CpuSeconds();
  Parallel(jobs, tasks, bench);
  const double cpu = CpuSeconds() - cpu0;

  std::vector<double> own, other;
  long words = 0, zeros = 0;
  double subHits = 0;
  long subCases = 0;
  double integrityErr = 0;
  double audioSeconds = 0;
  // Component scores for trying other overall formulas offline (not part of the figures).
  FILE* dump = std::getenv("BENCH_SKEGN_DUMP") ? std::fopen(std::getenv("BENCH_SKEGN_DUMP"), "w") : nullptr;
  for (size_t i = 0; i < n; ++i) {
    const TOutcome& o = outcomes[i];
    audioSeconds += items[i].Audio.size() / kRate;
    own.push_back(o.Mine.Overall);
    ownOverall->push_back(o.Mine.Overall);
    ownReadings->push_back(o.Mine);
    other.push_back(o.Theirs.Overall);
    for (const TWordScore& w : o.Mine.Words) {
      ++words;
      zeros += w.Score == 0;
    }
    if (o.SubCase) {
      ++subCases;
      subHits += o.SubHit;
    }
    integrityErr += o.IntegrityErr;
    if (dump) {
      for (const TReadingScore* r : {&o.Mine, &o.Theirs}) {
        std::fprintf(dump, "%s\t%s\t%d\t%d\t%d\t%d\t", items[i].Id.c_str(), r == &o.Mine ? "own" : "other", r->Overall,
                     r->Pronunciation, r->Integrity, r->Fluency);
        for (const TWordScore& w : r->Words) std::fprintf(dump, "%d,", w.Score);
        std::fprintf(dump, "\n");
      }
    }
  }
  if (dump) std::fclose(dump);
  std::printf("Sentences\n");
  std::printf("recordings                               %zu (%.0f s of audio)\n", n, audioSeconds);
  std::printf("AUC own text vs other text               %.3f   (goal >= 0.97)\n", Auc(own, other));
  std::printf("replaced word below true word            %.1f%%  (goal >= 85%%; %ld cases, ties half)\n", 100.0 * subHits / std::max(1L, subCases), subCases);
  std::printf("words scored 0 against own text          %.1f%%  (goal <= 5%%)\n", 100.0 * zeros / std::max(1L, words));
  std::printf("median overall against own text          %.0f     (goal >= 60)\n", Median(own));
  std::printf("integrity error, unread clause appended  %.1f    (goal <= 10 points mean absolute error)\n", integrityErr / double(n));
  std::printf("CPU per audio second, 4 passes each      %.3f  (each recording scored 4 times)\n\n", cpu / (4 * audioSeconds));
  // Figures of nothing: no word scored, every reading of its own text scored 0.
  bench.Expect(words > 0, "sentences: no word scored");
  bench.Positive(*std::max_element(own.begin(), own.end()), "sentences: the best overall against the own text");
  bench.Positive(cpu / (4 * audioSeconds), "sentences: CPU per audio second");
}

double Pearson(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = double(x.size());
  if (x.size() < 3 || x.size() != y.size()) return std::nan("");
  const double mx = Mean(x), my = Mean(y);
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxx > 0 && syy > 0 && n > 0 ? sxy / std::sqrt(sxx * syy) : std::nan("");
}

// The human raters' marks of one recording (scores.jsonl beside the recordings): the
// raters' means on 0-100, per word too (empty when the raters' words are not the text's).
struct TRating {
  double Total = 0, Accuracy = 0, Fluency = 0;
  std::vector<double> Words;
};

std::map<std::string, TRating> LoadRatings(const std::string& path, const std::vector<TItem>& items) {
  std::map<std::string, TRating> out;
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return out;
  auto mean = [](const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    double s = 0;
    for (const QJsonValue& x : a) s += x.toDouble();
    return a.isEmpty() ? std::nan("") : 10.0 * s / a.size();
  };
  auto letters = [](std::string w) {
    std::string k;
    for (char c : w)
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'') k += char(std::tolower(static_cast<unsigned char>(c)));
    return k;
  };
  std::map<std::string, const TItem*> byId;
  for (const TItem& it : items) byId[it.Id] = &it;
  while (!f.atEnd()) {
    const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
    const auto it = byId.find(o["id"].toString().toStdString());
    if (it == byId.end()) continue;
    TRating r{mean(o["total"]), mean(o["accuracy"]), mean(o["fluency"]), {}};
    const QJsonArray words = o["words"].toArray();
    const std::vector<std::string> text = Words(it->second->Text);
    bool same = size_t(words.size()) == text.size();
    for (qsizetype k = 0; same && k < words.size(); ++k)
      same = letters(words[k].toObject()["text"].toString().toStdString()) == letters(text[size_t(k)]);
    for (qsizetype k = 0; same && k < words.size(); ++k) r.Words.push_back(mean(words[k].toObject()["accuracy"]));
    out[it->first] = r;
  }
  return out;
}

// How the scores of readings of their own texts agree with the human raters: Pearson
// correlation with the raters' mean. Readings the sentence figures scored are taken as
// they are; the others are scored here.
void Raters(const std::vector<TItem>& items, const std::string& data, std::vector<TReadingScore>* own, int jobs, TBenchRun& bench) {
  const std::map<std::string, TRating> ratings = LoadRatings(data + "/scores.jsonl", items);
  if (!bench.Expect(!ratings.empty(), "no ratings in " + data + "/scores.jsonl")) return;
  const size_t done = own->size();
  own->resize(items.size());
  std::vector<std::function<void(TScorer&)>> tasks;
  for (size_t i = done; i < items.size(); ++i)
    tasks.push_back([&, i](TScorer& scorer) { (*own)[i] = Score(scorer, "sent.eval", items[i].Text, items[i].Audio); });
  Parallel(jobs, tasks, bench);
  std::vector<double> overall, pron, flu, total, accuracy, fluency, word, wordRated;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto it = ratings.find(items[i].Id);
    if (it == ratings.end()) continue;
    const TReadingScore& r = (*own)[i];
    overall.push_back(r.Overall);
    pron.push_back(r.Pronunciation);
    flu.push_back(r.Fluency);
    total.push_back(it->second.Total);
    accuracy.push_back(it->second.Accuracy);
    fluency.push_back(it->second.Fluency);
    for (const TWordScore& w : r.Words)
      if (w.Token < it->second.Words.size()) {
        word.push_back(w.Score);
        wordRated.push_back(it->second.Words[w.Token]);
      }
  }
  const double figures[] = {Pearson(overall, total), Pearson(pron, accuracy), Pearson(flu, fluency), Pearson(word, wordRated)};
  std::printf("Agreement with human raters (own texts; Pearson correlation with the raters' mean; the map was\n"
              "fitted on the corpus these recordings come from, so these are not held-out figures)\n");
  std::printf("recordings / words rated                 %zu / %zu\n", overall.size(), word.size());
  std::printf("overall ~ raters' total                  %.3f\n", figures[0]);
  std::printf("pronunciation ~ raters' accuracy         %.3f\n", figures[1]);
  std::printf("fluency ~ raters' fluency                %.3f\n", figures[2]);
  std::printf("each word's overall ~ raters' word acc.  %.3f\n\n", figures[3]);
  const char* names[] = {"overall", "pronunciation", "fluency", "word"};
  for (size_t k = 0; k < 4; ++k) bench.Finite(figures[k], std::string("raters: the correlation of the ") + names[k]);
}

// A passage: sentences read one after another.
struct TPassage {
  std::string Name;
  std::vector<std::string> Texts;              // one per sentence, without the full stop
  std::vector<std::vector<int16_t>> Pieces;    // the audio of each sentence
  std::vector<double> Pauses;                  // seconds after each sentence
  std::vector<int> OneByOne;                   // each sentence scored alone (sent.eval)
  std::vector<std::string> Others;             // other texts, for the half-replaced passage
  std::vector<int16_t> Extra;                  // speech that is not in the text
};

std::string PassageText(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += (s.empty() ? "" : " ") + t + ".";
  return s;
}

size_t WordCount(const std::string& text) { return Words(text).size(); }

// The audio of the passage's sentences in `order` (indexes; -1 for the extra speech),
// with the passage's pauses.
std::vector<int16_t> PassageAudio(const TPassage& p, const std::vector<int>& order, double lead = 0, double tail = 0) {
  std::vector<int16_t> a = RoomNoise(lead, 7);
  for (size_t k = 0; k < order.size(); ++k) {
    const int i = order[k];
    const std::vector<int16_t>& piece = i < 0 ? p.Extra : p.Pieces[size_t(i)];
    a.insert(a.end(), piece.begin(), piece.end());
    if (k + 1 < order.size()) {
      const double pause = p.Pauses[size_t(std::max(0, i)) % p.Pauses.size()];
      const std::vector<int16_t> gap = RoomNoise(pause, uint32_t(k + 1));
      a.insert(a.end(), gap.begin(), gap.end());
    }
  }
  const std::vector<int16_t> t = RoomNoise(tail, 11);
  a.insert(a.end(), t.begin(), t.end());
  return a;
}

// The first `share` of a piece's speech (from its first loud frame): a sentence begun
// and broken off.
std::vector<int16_t> Beginning(const std::vector<int16_t>& piece, double share) {
  const std::vector<int16_t> speech = TrimSilence(piece);
  return std::vector<int16_t>(speech.begin(), speech.begin() + long(speech.size() * share));
}

struct TPassageOutcome {
  double Seconds = 0;
  TReadingScore Own, Whole, Half, Skip, Repeat, Restart, Extra, Silence;
  double HalfShare = 0, SkipShare = 0;
};

void Passages(const char* title, std::vector<TPassage>& passages, int jobs, bool compareWhole, TBenchRun& bench) {
  const size_t n = passages.size();
  if (!bench.Expect(n > 0, std::string(title) + ": no passage to score"))
    return;
  std::vector<TPassageOutcome> out(n);
  std::vector<std::function<void(TScorer&)>> tasks;
  std::atomic<long> scoredSamples{0};
  for (size_t i = 0; i < n; ++i)
    tasks.push_back([&, i](TScorer& scorer) {
      const TPassage& p = passages[i];
      TPassageOutcome& o = out[i];
      std::vector<int> all;
      for (size_t k = 0; k < p.Pieces.size(); ++k) all.push_back(int(k));
      const std::string text = PassageText(p.Texts);
      const std::vector<int16_t> audio = PassageAudio(p, all);
      o.Seconds = audio.size() / kRate;
      auto score = [&](const std::string& t, const std::vector<int16_t>& a, bool segmented = true) {
        scoredSamples += long(a.size());
        return Score(scorer, "para.eval", t, a, segmented);
      };
      o.Own = score(text, audio);
      if (compareWhole) o.Whole = score(text, audio, false);
      // Every other sentence replaced by another text.
      std::vector<std::string> half = p.Texts;
      size_t kept = 0, total = 0;
      for (size_t k = 0; k < half.size(); ++k) {
        if (k % 2) half[k] = p.Others[k % p.Others.size()];
        else kept += WordCount(half[k]);
        total += WordCount(half[k]);
      }
      o.HalfShare = 100.0 * kept / double(total);
      o.Half = score(PassageText(half), audio);
      // The middle sentence skipped, repeated, restarted; speech not in the text after
      // it; long silence around the reading.
      const int mid = int(p.Pieces.size() / 2);
      std::vector<int> skip, repeat, extra;
      for (int k : all) {
        if (k != mid) skip.push_back(k);
        repeat.push_back(k);
        extra.push_back(k);
        if (k == mid) {
          repeat.push_back(k);
          extra.push_back(-1);
        }
      }
      o.SkipShare = 100.0 * WordCount(p.Texts[size_t(mid)]) / double(WordCount(Join(p.Texts)));
      o.Skip = score(text, PassageAudio(p, skip));
      o.Repeat = score(text, PassageAudio(p, repeat));
      o.Extra = score(text, PassageAudio(p, extra));
      o.Silence = score(text, PassageAudio(p, all, 5.0, 5.0));
      // Restart: the middle sentence begun, broken off after 40% of it, then read whole.
      TPassage restarted = p;
      restarted.Extra = Beginning(p.Pieces[size_t(mid)], 0.4);
      std::vector<int> order;
      for (int k : all) {
        if (k == mid) order.push_back(-1);
        order.push_back(k);
      }
      o.Restart = score(text, PassageAudio(restarted, order));
    });
  const double cpu0 = CpuSeconds();
  Parallel(jobs, tasks, bench);
  const double cpu = CpuSeconds() - cpu0;

  std::vector<double> own, half, intOwn, intHalf, seconds, passageOverall, sentenceOverall, nearSentences, wholeDiff,
      wholeIntDiff, skipErr, repeatD, restartD, extraD, silenceD;
  size_t zeroOwn = 0, ownAbove = 0;
  for (size_t i = 0; i < n; ++i) {
    const TPassageOutcome& o = out[i];
    seconds.push_back(o.Seconds);
    own.push_back(o.Own.Overall);
    half.push_back(o.Half.Overall);
    zeroOwn += o.Own.Overall == 0;
    ownAbove += o.Own.Overall > o.Half.Overall;
    intOwn.push_back(std::abs(o.Own.Integrity - 100.0));
    intHalf.push_back(std::abs(o.Half.Integrity - o.HalfShare));
    passageOverall.push_back(o.Own.Overall);
    std::vector<double> ones(passages[i].OneByOne.begin(), passages[i].OneByOne.end());
    sentenceOverall.insert(sentenceOverall.end(), ones.begin(), ones.end());
    nearSentences.push_back(std::abs(o.Own.Overall - Median(ones)));
    if (compareWhole) {
      wholeDiff.push_back(std::abs(o.Own.Overall - o.Whole.Overall));
      wholeIntDiff.push_back(std::abs(o.Own.Integrity - o.Whole.Integrity));
    }
    skipErr.push_back(std::abs((100.0 - o.Skip.Integrity) - o.SkipShare));
    repeatD.push_back(o.Repeat.Overall - o.Own.Overall);
    restartD.push_back(o.Restart.Overall - o.Own.Overall);
    extraD.push_back(o.Extra.Overall - o.Own.Overall);
    silenceD.push_back(o.Silence.Overall - o.Own.Overall);
  }
  // Per sentence of the own, half-replaced and skipped passages: words, whether it was
  // read, words counted read and their mean score, and the reading's fluency, extra-speech
  // factor and overall, for trying other judgements offline (not part of the figures).
  if (const char* path = std::getenv("BENCH_SKEGN_PASSAGE_DUMP")) {
    FILE* f = std::fopen(path, "a");
    for (size_t i = 0; f && i < n; ++i) {
      const TPassage& p = passages[i];
      const int mid = int(p.Pieces.size() / 2);
      for (int v = 0; v < 3; ++v) {
        const TReadingScore& r = v == 0 ? out[i].Own : v == 1 ? out[i].Half : out[i].Skip;
        size_t first = 0;
        for (size_t k = 0; k < p.Texts.size(); ++k) {
          const size_t words = WordCount(k % 2 && v == 1 ? p.Others[k % p.Others.size()] : p.Texts[k]);
          const int truth = v == 0 ? 1 : v == 1 ? !(k % 2) : int(k) != mid;
          int read = 0;
          double sum = 0;
          for (size_t j = first; j < first + words && j < r.Words.size(); ++j)
            if (r.Words[j].Read) {
              ++read;
              sum += r.Words[j].Score;
            }
          std::fprintf(f, "%s\t%s\t%zu\t%d\t%zu\t%zu\t%d\t%d\t%.1f\t%d\t%.3f\t%d\n", title, p.Name.c_str(), i, v, k, words,
                       truth, read, read ? sum / read : 0.0, r.Fluency, r.ExtraSpeechFactor, r.Overall);
          first += words;
        }
      }
    }
    if (f) std::fclose(f);
  }
  std::vector<double> allInt = intOwn;
  allInt.insert(allInt.end(), intHalf.begin(), intHalf.end());
  auto minOf = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); };
  auto maxOf = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
  std::printf("%s\n", title);
  std::printf("passages                                 %zu (%.0f-%.0f s, %.0f s in all)\n", n, minOf(seconds), maxOf(seconds),
              Mean(seconds) * double(n));
  std::printf("AUC own vs every other sentence replaced %.3f   (goal >= 0.99; all passages against all; each above its own: %zu of %zu)\n",
              Auc(own, half), ownAbove, n);
  std::printf("integrity error vs share read            %.1f    (goal <= 15; own %.1f, half replaced %.1f)\n", Mean(allInt),
              Mean(intOwn), Mean(intHalf));
  std::printf("median overall: passages / sentences     %.0f / %.0f (goal within 10; per passage vs its sentences' median %.1f)\n",
              Median(passageOverall), Median(sentenceOverall), Mean(nearSentences));
  std::printf("median overall, half replaced            %.0f     (own passages scored 0: %zu)\n", Median(half), zeroOwn);
  if (compareWhole)
    std::printf("segmented vs one piece                   %.1f    (mean |overall difference|; integrity %.1f, largest %.0f)\n",
                Mean(wholeDiff), Mean(wholeIntDiff), maxOf(wholeDiff));
  std::printf("a sentence skipped: integrity error      %.1f    (lost integrity vs the sentence's share, mean |error|)\n", Mean(skipErr));
  std::printf("overall change: repeated / restarted     %+.1f / %+.1f (mean; lowest %+.0f / %+.0f)\n", Mean(repeatD), Mean(restartD),
              minOf(repeatD), minOf(restartD));
  std::printf("overall change: other speech / silence  %+.1f / %+.1f (mean; lowest %+.0f / %+.0f)\n", Mean(extraD), Mean(silenceD),
              minOf(extraD), minOf(silenceD));
  std::printf("CPU per audio second, all passes         %.3f\n\n", cpu / (double(scoredSamples) / kRate));
  bench.Positive(maxOf(own), std::string(title) + ": the best overall of an own passage");
  bench.Positive(cpu / (double(scoredSamples) / kRate), std::string(title) + ": CPU per audio second");
}

// Runs a program with arguments, quietly; true when it succeeded.
bool Tool(const std::vector<std::string>& args) {
  std::string cmd;
  for (const std::string& a : args) {
    std::string q = "'";
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    cmd += q + "' ";
  }
  return std::system((cmd + ">/dev/null 2>&1").c_str()) == 0;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The learner recordings' texts read by flite (voice slt), 16 kHz; empty when flite fails.
std::vector<std::vector<int16_t>> FliteReadings(const std::vector<TItem>& items) {
  char dir[] = "/tmp/bench_skegn_XXXXXX";
  if (!mkdtemp(dir)) return {};
  std::vector<std::vector<int16_t>> out;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string raw = std::string(dir) + "/raw.wav", wav = std::string(dir) + "/s.wav";
    std::vector<int16_t> a;
    if (!Tool({"flite", "-voice", "slt", "-t", Lower(items[i].Text), "-o", raw}) ||
        !Tool({"sox", raw, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", wav}) || !LoadWav(wav, &a))
      return {};
    out.push_back(std::move(a));
  }
  Tool({"rm", "-rf", dir});
  return out;
}

// Up to `count` other recordings' texts whose word counts come nearest recording i's own.
std::vector<std::string> SimilarTexts(const std::vector<TItem>& items, size_t i, size_t count) {
  const size_t n = items.size();
  std::vector<size_t> idx;
  for (size_t j = 0; j < n; ++j)
    if (items[j].Text != items[i].Text) idx.push_back(j);
  const long len = long(WordCount(items[i].Text));
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
    const long da = std::labs(long(WordCount(items[a].Text)) - len), db = std::labs(long(WordCount(items[b].Text)) - len);
    if (da != db) return da < db;
    return (a + n - i) % n < (b + n - i) % n;  // nearest by position among equals, varied per recording
  });
  std::vector<std::string> texts;
  for (size_t k = 0; k < idx.size() && texts.size() < count; ++k)
    if (std::find(texts.begin(), texts.end(), items[idx[k]].Text) == texts.end()) texts.push_back(items[idx[k]].Text);
  return texts;
}

void Choices(const std::vector<TItem>& items, size_t scored, int jobs, TBenchRun& bench) {
  const size_t n = std::min(scored, items.size());
  auto similar = [&](size_t i, size_t count) { return SimilarTexts(items, i, count); };
  // Per option of the choices with the option read: whether it is the one read, overall,
  // pronunciation, integrity, fluency, extra-speech factor, sum of word scores, words,
  // whether it was named
  // (for trying other ways of naming the option offline; not part of the figures).
  FILE* dump = std::getenv("BENCH_SKEGN_CHOICE_DUMP") ? std::fopen(std::getenv("BENCH_SKEGN_CHOICE_DUMP"), "w") : nullptr;
  std::mutex dumpLock;
  struct TChoice { bool Named = false; int ReadConf = 0, NoneConf = 0; bool NoneNamed = false; };
  std::vector<TChoice> out(n);
  std::vector<std::function<void(TScorer&)>> tasks;
  for (size_t i = 0; i < n; ++i)
    tasks.push_back([&, i](TScorer& scorer) {
      std::vector<std::string> others = similar(i, 4);
      std::vector<std::string> options(others.begin(), others.begin() + 3);
      options.insert(options.begin() + long(i % 4), items[i].Text);
      Run(scorer, "choice.rec", Join(options, "|"), items[i].Audio);
      out[i].Named = scorer.ChoiceText() == items[i].Text;
      if (dump) {
        std::lock_guard<std::mutex> g(dumpLock);
        const std::vector<TReadingScore> scores = scorer.OptionScores();
        for (size_t k = 0; k < scores.size(); ++k) {
          const TReadingScore& r = scores[k];
          double sum = 0;
          for (const TWordScore& w : r.Words) sum += w.Score;
          std::fprintf(dump, "%zu\t%d\t%d\t%d\t%d\t%d\t%.3f\t%.1f\t%zu\t%d\n", i, int(options[k] == items[i].Text), r.Overall,
                       r.Pronunciation, r.Integrity, r.Fluency, r.ExtraSpeechFactor, sum, r.Words.size(),
                       int(options[k] == scorer.ChoiceText()));
        }
      }
      out[i].ReadConf = scorer.ChoiceConfidence();
      Run(scorer, "choice.rec", Join(others, "|"), items[i].Audio);
      out[i].NoneConf = scorer.ChoiceConfidence();
    });
  const double cpu0 = CpuSeconds();
  Parallel(jobs, tasks, bench);
  const double cpu = CpuSeconds() - cpu0;
  if (dump) std::fclose(dump);
  double audioSeconds = 0;
  for (size_t i = 0; i < n; ++i) audioSeconds += 2 * items[i].Audio.size() / kRate;
  std::vector<double> read, none;
  size_t named = 0, noneAbove = 0, readBelow = 0;
  for (const TChoice& c : out) {
    named += c.Named;
    read.push_back(c.ReadConf);
    none.push_back(c.NoneConf);
    noneAbove += c.NoneConf >= 30;
    readBelow += c.ReadConf < 30;
  }
  std::printf("Choices (four options of similar length)\n");
  std::printf("option read named                        %.1f%%  (goal >= 98%%; %zu recordings)\n", 100.0 * named / double(n), n);
  std::printf("confidence, option read / none read      %.0f / %.0f (medians)\n", Median(read), Median(none));
  std::printf("AUC confidence read vs none read         %.3f   (goal >= 0.99)\n", Auc(read, none));
  std::printf("below 30 when read / 30 or more for none %.1f%% / %.1f%%\n", 100.0 * readBelow / double(n),
              100.0 * noneAbove / double(n));
  std::printf("CPU per audio second, four options       %.3f\n\n", cpu / audioSeconds);
  bench.Expect(named > 0, "choices: no option named");
  bench.Positive(cpu / audioSeconds, "choices: CPU per audio second");
}

// Open answers: each recording against three answer lines, its own text and two
// others of similar length, and against three other texts (none said).
void Answers(const std::vector<TItem>& items, size_t scored, int jobs, TBenchRun& bench) {
  const size_t n = std::min(scored, items.size());
  std::vector<double> own(n), none(n);
  std::vector<std::function<void(TScorer&)>> tasks;
  for (size_t i = 0; i < n; ++i)
    tasks.push_back([&, i](TScorer& scorer) {
      const std::vector<std::string> others = SimilarTexts(items, i, 3);
      std::vector<std::string> lines(others.begin(), others.begin() + 2);
      lines.insert(lines.begin() + long(i % 3), items[i].Text);
      Run(scorer, "open.eval", Join(lines, "|"), items[i].Audio);
      own[i] = scorer.OpenOverall();
      Run(scorer, "open.eval", Join(others, "|"), items[i].Audio);
      none[i] = scorer.OpenOverall();
    });
  const double cpu0 = CpuSeconds();
  Parallel(jobs, tasks, bench);
  const double cpu = CpuSeconds() - cpu0;
  double audioSeconds = 0;
  for (size_t i = 0; i < n; ++i) audioSeconds += 2 * items[i].Audio.size() / kRate;
  size_t ownBelow = 0, noneAbove = 0;
  for (size_t i = 0; i < n; ++i) {
    ownBelow += own[i] < 30;
    noneAbove += none[i] >= 30;
  }
  // Each recording's overall with its own line and with none, its text and the other
  // lines (for looking into the cases that overlap; not part of the figures).
  if (const char* path = std::getenv("BENCH_SKEGN_ANSWER_DUMP")) {
    FILE* f = std::fopen(path, "w");
    for (size_t i = 0; f && i < n; ++i)
      std::fprintf(f, "%zu\t%.0f\t%.0f\t%s\t%s\n", i, own[i], none[i], items[i].Text.c_str(),
                   Join(SimilarTexts(items, i, 3), "|").c_str());
    if (f) std::fclose(f);
  }
  std::printf("Open answers (three answer lines of similar length)\n");
  std::printf("AUC own line among them vs none          %.3f   (goal >= 0.97; %zu recordings)\n", Auc(own, none), n);
  std::printf("overall, own line / none (medians)       %.0f / %.0f (goal own >= 60)\n", Median(own), Median(none));
  std::printf("below 30 with own line / 30 or more none %.1f%% / %.1f%% (goal none <= 10%%)\n", 100.0 * ownBelow / double(n),
              100.0 * noneAbove / double(n));
  std::printf("CPU per audio second, three lines        %.3f\n\n", cpu / audioSeconds);
  bench.Positive(*std::max_element(own.begin(), own.end()), "open answers: the best overall with the own line");
  bench.Positive(cpu / audioSeconds, "open answers: CPU per audio second");
}

}  // namespace

int main(int argc, char** argv) {
  TBenchRun bench(argc, argv);
  // The learner recordings: --data, else the environment's VOCENDO_LEARNER_SPEECH_DIR,
  // else the folder the build was configured with (cmake -DVOCENDO_LEARNER_SPEECH_DIR=...).
  std::string data = std::getenv("VOCENDO_LEARNER_SPEECH_DIR") ? std::getenv("VOCENDO_LEARNER_SPEECH_DIR") : LEARNER_SPEECH_DIR;
  size_t limit = bench.Pick<size_t>(1000, 6);
  const size_t scored = bench.Pick<size_t>(1000, 3);
  bool latency = true;
  std::string only;  // sentences, passages, flite or choices: that section alone
  double pace = 4.0;  // feeding speed for the latency runs, times real time
  int jobs = 1;       // threads for the quality figures (one decoder each)
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--limit" && i + 1 < argc) limit = std::stoul(argv[++i]);
    else if (a == "--no-latency") latency = false;
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--pace" && i + 1 < argc) pace = std::stod(argv[++i]);
    else if (a == "--jobs" && i + 1 < argc) jobs = std::max(1, std::stoi(argv[++i]));
    else {
      std::fprintf(stderr,
                   "usage: bench_skegn [--quick] [--data DIR] [--limit N] [--jobs N] [--no-latency] [--pace X] "
                   "[--only sentences|raters|passages|flite|choices|answers|latency|retell]\n");
      return 2;
    }
  }
  std::vector<TItem> items;
  std::ifstream tsv(data + "/text.tsv");
  for (std::string line; std::getline(tsv, line) && items.size() < limit;) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    TItem it{line.substr(0, tab), line.substr(tab + 1), line.substr(0, 5), {}};
    if (LoadWav(data + "/wav/" + it.Id + ".wav", &it.Audio)) items.push_back(std::move(it));
  }
  if (items.size() < 3) {
    bench.Fail("fewer than three recordings in " + data);
    return bench.Exit();
  }
  std::string error;
  {
    TDecoder probe;
    if (!probe.Open(DefaultModelDir(nullptr), &error)) {
      bench.Fail(error);
      return bench.Exit();
    }
  }
  // The quick run leaves out the flite readings (two programs run per recording).
  auto want = [&](const std::string& section) {
    return only.empty() ? !(bench.Quick() && section == "flite") : only == section;
  };
  // Above 10 s a reading is scored as a passage.
  const std::vector<double> readingLengths = bench.Pick(std::vector<double>{10, 30, 90, 180}, std::vector<double>{12});
  const std::vector<double> answerLengths = bench.Pick(std::vector<double>{10, 30, 120, 180}, std::vector<double>{10});
  if (latency && want("latency")) Latency(items, pace, readingLengths, bench);
  if (latency && (want("latency") || only == "retell")) AnswerLatency(items, pace, answerLengths, bench);

  // Each recording scored alone: the sentence figures, and the passages' sentences one by one.
  std::vector<int> oneByOne;
  std::vector<TReadingScore> ownReadings;
  // BENCH_SKEGN_PICK (passage numbers, "3,17"): those learner passages alone, for
  // looking into them; the sentences are then not scored (their medians read 0).
  const char* pick = std::getenv("BENCH_SKEGN_PICK");
  if (pick) oneByOne.assign(items.size(), 0);
  else if (want("sentences") || want("passages")) Sentences(items, scored, jobs, &oneByOne, &ownReadings, bench);
  if (!pick && (want("sentences") || only == "raters")) Raters(items, data, &ownReadings, jobs, bench);

  if (want("passages")) {
    // A speaker's scored recordings (the first five digits of the name name the
    // speaker), cycled until there are at least four and 20 s, at most ten (the quick
    // run: three pieces).
    const size_t minPieces = bench.Pick<size_t>(4, 3);
    const double minSeconds = bench.Pick(20.0, 0.0);
    std::map<std::string, std::vector<size_t>> bySpeaker;
    for (size_t i = 0; i < oneByOne.size(); ++i) bySpeaker[items[i].Speaker].push_back(i);
    std::vector<TPassage> passages;
    size_t shortest = 0;
    for (size_t i = 1; i < items.size(); ++i)
      if (items[i].Audio.size() < items[shortest].Audio.size()) shortest = i;
    for (const auto& [speaker, idx] : bySpeaker) {
      if (idx.size() < 2) continue;
      TPassage p;
      p.Name = speaker;
      double seconds = 0;
      for (size_t k = 0; p.Pieces.size() < 10 && (p.Pieces.size() < minPieces || seconds < minSeconds); ++k) {
        const TItem& it = items[idx[k % idx.size()]];
        p.Texts.push_back(it.Text);
        p.Pieces.push_back(it.Audio);
        p.OneByOne.push_back(oneByOne[idx[k % idx.size()]]);
        seconds += it.Audio.size() / kRate + 0.5;
      }
      p.Pauses = {0.5};
      for (size_t k = 0; p.Others.size() < 5; ++k) {
        const TItem& o = items[(idx[0] * 31 + k * 17) % items.size()];
        if (o.Speaker != speaker && std::find(p.Texts.begin(), p.Texts.end(), o.Text) == p.Texts.end()) p.Others.push_back(o.Text);
      }
      p.Extra = items[shortest].Speaker != speaker ? items[shortest].Audio : items[(shortest + 1) % items.size()].Audio;
      passages.push_back(std::move(p));
    }
    if (pick) {
      std::vector<TPassage> chosen;
      std::string list = std::string(",") + pick + ",";
      for (size_t i = 0; i < passages.size(); ++i)
        if (list.find("," + std::to_string(i) + ",") != std::string::npos) chosen.push_back(passages[i]);
      passages.swap(chosen);
    }
    // The quick run: one passage, enough to see the passage figures come out.
    if (bench.Quick() && passages.size() > 1) passages.resize(1);
    Passages("Passages: a learner's recordings joined with 0.5 s pauses", passages, jobs, true, bench);
  }

  if (want("flite")) {
    const std::vector<std::vector<int16_t>> readings = FliteReadings(items);
    if (readings.empty()) {
      bench.Fail("flite and sox are needed for the flite passages");
      return bench.Exit();
    }
    // Each sentence scored alone, then passages of 60-180 s from consecutive texts.
    std::vector<int> alone(items.size());
    std::vector<std::function<void(TScorer&)>> tasks;
    for (size_t i = 0; i < items.size(); ++i)
      tasks.push_back([&, i](TScorer& s) { alone[i] = Score(s, "sent.eval", items[i].Text, readings[i]).Overall; });
    Parallel(jobs, tasks, bench);
    std::vector<TPassage> passages;
    uint32_t seed = 12345;
    size_t start = 0;
    for (double target : {60.0, 90.0, 120.0, 150.0, 180.0, 60.0, 120.0, 180.0}) {
      TPassage p;
      p.Name = "flite";
      double seconds = 0;
      for (size_t k = start; seconds < target; ++k) {
        const size_t i = k % items.size();
        if (std::find(p.Texts.begin(), p.Texts.end(), items[i].Text) != p.Texts.end()) continue;
        seed = seed * 1664525u + 1013904223u;
        const double pause = 0.3 + 1.7 * ((seed >> 8) % 1000) / 999.0;
        p.Texts.push_back(items[i].Text);
        p.Pieces.push_back(readings[i]);
        p.Pauses.push_back(pause);
        p.OneByOne.push_back(alone[i]);
        seconds += readings[i].size() / kRate + pause;
        start = k + 1;
      }
      for (size_t k = 0; p.Others.size() < 7; ++k) {
        const std::string& t = items[(start + 40 + k * 13) % items.size()].Text;
        if (std::find(p.Texts.begin(), p.Texts.end(), t) == p.Texts.end()) p.Others.push_back(t);
      }
      p.Extra = items[start % items.size()].Audio;  // a learner's voice: not the reader, not the text
      passages.push_back(std::move(p));
    }
    Passages("Passages: flite readings with pauses of 0.3-2 s", passages, jobs, false, bench);
  }

  if (want("choices")) Choices(items, scored, jobs, bench);
  if (want("answers")) Answers(items, scored, jobs, bench);
  return bench.Exit();
}
