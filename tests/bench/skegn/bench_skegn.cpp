// Quality and latency of the speech scorer, on the learner recordings:
// - own text vs another recording's text: AUC of the overall score;
// - one reference word replaced: the replaced word scores below the true word (ties half);
// - own text: share of words scored 0, median overall;
// - an unread clause appended: integrity error against the share actually read;
// - latency after stop, CPU real-time factor and peak memory for joined recordings.

#include "Decoder.h"
#include "Engine.h"
#include "Scorer.h"
#include "WavStream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace scoring;

namespace {

struct TItem {
  std::string Id, Text;
  std::vector<int16_t> Audio;
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string Join(const std::vector<std::string>& w) {
  std::string s;
  for (const auto& x : w) s += (s.empty() ? "" : " ") + x;
  return s;
}

bool LoadWav(const std::string& path, std::vector<int16_t>* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TWavStream wav;
  return !bytes.empty() && wav.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

// Scores a whole recording the way the engine does: segments cut at pauses, then the rest.
TReadingScore Score(TScorer& scorer, const std::string& core, const std::string& text, const std::vector<int16_t>& audio) {
  TScoreRequest r;
  r.CoreType = core;
  r.RefText = text;
  std::string error;
  if (!scorer.Begin(r, &error)) return {};
  size_t pos = 0;
  if (scorer.Streams())
    for (size_t end; (end = NextSegmentEnd(audio, pos, audio.size())) != 0; pos = end)
      scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.begin() + long(end)));
  scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.end()));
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

// Latency through the engine: recordings joined to the given lengths, fed in
// 1024-byte chunks at `pace` times real time, then stopped. Run before the quality
// figures, so the peak memory is that of one engine.
void Latency(const std::vector<TItem>& items, double pace) {
  const size_t n = items.size();
  std::string error;
  std::printf("length_s  latency_after_stop_s  cpu_rtf  peak_rss_mb\n");
  for (double seconds : {10.0, 30.0, 90.0, 180.0}) {
    std::vector<int16_t> audio;
    std::string text;
    for (size_t i = 0; audio.size() < seconds * 16000; i = (i + 1) % n) {
      audio.insert(audio.end(), items[i].Audio.begin(), items[i].Audio.end());
      text += (text.empty() ? "" : " ") + items[i].Text + ".";
    }
    audio.resize(size_t(seconds * 16000));
    const std::vector<uint8_t> bytes = WavBytes(audio);
    auto engine = TEngine::Create(DefaultModelDir(nullptr), &error);
    if (!engine) {
      std::fprintf(stderr, "bench_skegn: %s\n", error.c_str());
      return;
    }
    std::mutex m;
    std::condition_variable c;
    bool done = false;
    TScoreRequest r;
    r.CoreType = seconds <= 10 ? "sent.eval" : "para.eval";
    r.RefText = text;
    const double cpuStart = CpuSeconds();
    engine->Start(r, [&](const TScorer*, int, const std::string&) {
      std::lock_guard<std::mutex> g(m);
      done = true;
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
      c.wait_for(g, std::chrono::seconds(300), [&] { return done; });
    }
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
    const double rtf = (CpuSeconds() - cpuStart) / seconds;
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    std::printf("%8.0f  %20.2f  %7.3f  %11.0f\n", seconds, after, rtf, u.ru_maxrss / 1024.0);
    engine.reset();
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = "/work/shared/data/learner-speech";
  size_t limit = 1000;
  bool latency = true;
  double pace = 4.0;  // feeding speed for the latency runs, times real time
  int jobs = 1;       // threads for the quality figures (one decoder each)
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--limit" && i + 1 < argc) limit = std::stoul(argv[++i]);
    else if (a == "--no-latency") latency = false;
    else if (a == "--pace" && i + 1 < argc) pace = std::stod(argv[++i]);
    else if (a == "--jobs" && i + 1 < argc) jobs = std::max(1, std::stoi(argv[++i]));
  }
  std::vector<TItem> items;
  std::ifstream tsv(data + "/text.tsv");
  for (std::string line; std::getline(tsv, line) && items.size() < limit;) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    TItem it{line.substr(0, tab), line.substr(tab + 1), {}};
    if (LoadWav(data + "/wav/" + it.Id + ".wav", &it.Audio)) items.push_back(std::move(it));
  }
  if (items.size() < 3) {
    std::fprintf(stderr, "bench_skegn: no recordings in %s\n", data.c_str());
    return 1;
  }
  std::string error;
  {
    TDecoder probe;
    if (!probe.Open(DefaultModelDir(nullptr), &error)) {
      std::fprintf(stderr, "bench_skegn: %s\n", error.c_str());
      return 1;
    }
  }
  if (latency) Latency(items, pace);
  const size_t n = items.size();
  // Per recording: own text, another recording's text, one word replaced, an unread
  // clause appended. Recordings are shared out to `jobs` threads, a decoder each.
  struct TOutcome {
    TReadingScore Mine, Theirs;
    bool SubCase = false;
    double SubHit = 0;
    double IntegrityErr = 0;
  };
  std::vector<TOutcome> outcomes(n);
  std::atomic<size_t> next{0};
  const double cpu0 = CpuSeconds();
  auto work = [&] {
    TDecoder decoder;
    std::string err;
    if (!decoder.Open(DefaultModelDir(nullptr), &err)) return;
    TScorer scorer(decoder);
    for (size_t i; (i = next++) < n;) {
      const TItem& it = items[i];
      TOutcome& o = outcomes[i];
      o.Mine = Score(scorer, "sent.eval", it.Text, it.Audio);
      // Another recording's text (a different one).
      size_t j = (i + 7) % n;
      while (items[j].Text == it.Text) j = (j + 1) % n;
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
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < jobs; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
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
    audioSeconds += items[i].Audio.size() / 16000.0;
    own.push_back(o.Mine.Overall);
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
  const long integrityCases = long(n);
  double auc = 0;
  for (double p : own)
    for (double q : other) auc += p > q ? 1.0 : (p == q ? 0.5 : 0.0);
  auc /= double(own.size() * other.size());
  std::vector<double> sorted = own;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];

  std::printf("recordings                               %zu (%.0f s of audio)\n", n, audioSeconds);
  std::printf("AUC own text vs other text               %.3f   (goal >= 0.97)\n", auc);
  std::printf("replaced word below true word            %.1f%%  (goal >= 85%%; %ld cases, ties half)\n", 100.0 * subHits / std::max(1L, subCases), subCases);
  std::printf("words scored 0 against own text          %.1f%%  (goal <= 5%%)\n", 100.0 * zeros / std::max(1L, words));
  std::printf("median overall against own text          %.0f     (goal >= 60)\n", median);
  std::printf("integrity error, unread clause appended  %.1f    (goal <= 10 points mean absolute error)\n", integrityErr / std::max(1L, integrityCases));
  std::printf("CPU per audio second, 4 passes each      %.3f  (each recording scored 4 times)\n", cpu / (4 * audioSeconds));
  return 0;
}
