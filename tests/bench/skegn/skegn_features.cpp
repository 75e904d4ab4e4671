// What the scorer measures of each recording of a rated corpus, for scripts/fit-scorer:
// each recording scored against its text as a sentence (cut into segments as the
// engine cuts it), one JSON line each with the scores as the built-in map gives them and
// the measures they were worked out from.
//   skegn_features [--jobs N] LIST OUT
// LIST: one recording a line, "id TAB text TAB audio file" (any file libsndfile reads,
// 16 kHz mono). OUT: JSON lines in LIST's order. Exits non-zero when a recording cannot
// be read or scored.

#include "Decoder.h"
#include "Engine.h"
#include "Scorer.h"

#include <sndfile.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace scoring;

namespace {

// Scores a list of recordings in parallel and writes one compact JSON line for each. The main
// thread reads the list into items. Worker threads, each with its own decoder and scorer, take
// items by a shared counter and store each result in the slot of the same index, so the output
// keeps the list's order. An empty result means failure, and a recorded failure stops the output
// from being written.
struct TItem {
  std::string Id, Text, Path;
};

bool LoadAudio(const std::string& path, std::vector<int16_t>* out, std::string* error) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    *error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info.samplerate != 16000 || info.channels != 1) {
    sf_close(f);
    *error = path + ": not 16 kHz mono";
    return false;
  }
  // With one channel a frame is one sample, so the frame count is also the buffer size.
  out->resize(static_cast<size_t>(info.frames));
  const sf_count_t got = sf_readf_short(f, out->data(), info.frames);
  sf_close(f);
  // The header's frame count can exceed what was decoded; cutting to the count read keeps padding
  // zeros from being scored as silence.
  out->resize(static_cast<size_t>(std::max<sf_count_t>(0, got)));
  return true;
}

double ThreadCpuSeconds() {
  rusage u;
  getrusage(RUSAGE_THREAD, &u);
  // User and system time together: 1 s 500000 us plus 0 s 250000 us gives 1.75.
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QJsonArray Numbers(const std::vector<int>& v) {
  QJsonArray a;
  for (int x : v) a.append(x);
  return a;
}

std::string Measure(TScorer& scorer, const TItem& item, std::string* error) {
  std::vector<int16_t> audio;
  if (!LoadAudio(item.Path, &audio, error)) return {};
  // Taken after loading, so the reported cost leaves out reading the file.
  const double cpu0 = ThreadCpuSeconds();
  TScoreRequest request;
  request.CoreType = "sent.eval";
  request.RefText = item.Text;
  if (!scorer.Begin(request, error)) {
    *error = item.Id + ": " + *error;
    return {};
  }
  size_t pos = 0;
  // A zero end means no further cut. With ends 48000 and then 0, samples 0 to 47999 go in here as
  // a non-final segment and the rest goes in below as the final one.
  for (size_t end; (end = NextSegmentEnd(audio, pos, audio.size())) != 0; pos = end)
    scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.begin() + long(end)), false);
  scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.end()), true);
  const TReadingScore r = scorer.Reading();
  const double cpu = ThreadCpuSeconds() - cpu0;
  QJsonArray words;
  for (const TWordScore& w : r.Words) {
    const TWordMeasure& m = w.Measure;
    QJsonArray phones;
    // Phones are written by position, not by key: phone, gop, frames. A reader of the output
    // depends on this order.
    for (const TPhoneMeasure& p : m.Phones) phones.append(QJsonArray{p.Phone, p.Gop, p.Frames});
    words.append(QJsonObject{{"token", int(w.Token)}, {"text", QString::fromStdString(w.Text)}, {"read", w.Read},
                             {"score", w.Score}, {"placed", m.PlacedGop}, {"aligned", m.AlignedGop}, {"frames", m.Frames},
                             {"base", m.Base}, {"ids", Numbers(m.PhoneIds)}, {"phones", phones}});
  }
  const TFlow& f = r.Flow;
  const QJsonObject out{{"id", QString::fromStdString(item.Id)},
                        {"overall", r.Overall},
                        {"pronunciation", r.Pronunciation},
                        {"fluency", r.Fluency},
                        {"integrity", r.Integrity},
                        {"extra", r.ExtraSpeechFactor},
                        {"flow", QJsonArray{double(f.Span), double(f.Pauses), double(f.Breaks), double(f.Garbage), double(f.Phones)}},
                        {"seconds", double(audio.size()) / 16000.0},
                        {"cpu", cpu},
                        {"words", words}};
  // Compact form has no line breaks, which keeps each recording on one line.
  return QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  int jobs = 1;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Zero or text that is not a number becomes one job; without a value after it, the option
    // counts as a plain argument.
    if (a == "--jobs" && i + 1 < argc) jobs = std::max(1, std::atoi(argv[++i]));
    else args.push_back(a);
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: skegn_features [--jobs N] LIST OUT\n");
    return 2;
  }
  std::vector<TItem> items;
  std::ifstream list(args[0]);
  for (std::string line; std::getline(list, line);) {
    // For "u1 TAB hello TAB x.wav", a is 2 and b is 8. Lines with fewer than two tabs are skipped,
    // and further tabs stay in the path.
    const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    items.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  // Sized before the threads start, so workers write separate elements without locking.
  std::vector<std::string> lines(items.size());
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::string failure;
  auto work = [&] {
    TDecoder decoder;
    std::string error;
    if (!decoder.Open(DefaultModelDir(nullptr), &error)) {
      std::lock_guard<std::mutex> g(lock);
      failure = error;
      return;
    }
    TScorer scorer(decoder);
    // The atomic increment gives each index to one worker only.
    for (size_t i; (i = next++) < items.size();) {
      lines[i] = Measure(scorer, items[i], &error);
      if (lines[i].empty()) {
        std::lock_guard<std::mutex> g(lock);
        failure = error;
        return;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < jobs; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  // All workers have been joined, so this read needs no lock.
  if (!failure.empty()) {
    std::fprintf(stderr, "skegn_features: %s\n", failure.c_str());
    return 1;
  }
  std::ofstream out(args[1]);
  for (const std::string& l : lines) out << l << '\n';
  return out ? 0 : 1;
}
