// skegn-score: drives libskegn as the bridge does (start, feed the WAV file in
// 1024-byte chunks, stop, wait for the final message) and prints that message.
//   skegn-score --core sent.eval --text "I LIKE APPLES" file.wav
// Options: --core, --text, --keywords (open.eval, question type 6), --chunk bytes,
// --model dir. Exit 0 for a result, 1 for an error message, 2 for bad usage.

#include "skegn.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Hands the final message from the callback to main; M guards Done and Message.
struct TWait {
  std::mutex M;
  std::condition_variable C;
  bool Done = false;
  std::string Message;
};

// Runs on the library's thread, or on main's own during skegn_start or skegn_stop, so main must
// not hold M around those calls. Dropping the const is valid because main passes a non-const
// TWait.
int OnMessage(const void* usrdata, const char*, int, const void* message, int size) {
  auto* w = static_cast<TWait*>(const_cast<void*>(usrdata));
  std::lock_guard<std::mutex> g(w->M);
  // Copied because the engine owns the text and main prints it after skegn_delete.
  w->Message.assign(static_cast<const char*>(message), static_cast<size_t>(size));
  w->Done = true;
  w->C.notify_all();
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: skegn-score --core TYPE --text TEXT [--keywords K] [--chunk N] [--model DIR] file.wav\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string core, text, keywords, model, file;
  bool haveKeywords = false;
  // The feed loop advances by this amount, so the option is raised to at least 1; "--chunk 0" or a
  // non-number gives 1.
  size_t chunk = 1024;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i onto the value, so the main loop does not take it for an option or the file. False
    // when the option is the last argument.
    auto next = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--core") { if (!next(&core)) return Usage(); }
    else if (a == "--text") { if (!next(&text)) return Usage(); }
    else if (a == "--keywords") { if (!next(&keywords)) return Usage(); haveKeywords = true; }
    else if (a == "--model") { if (!next(&model)) return Usage(); }
    else if (a == "--chunk") { if (!next(&v)) return Usage(); chunk = std::max<long>(1, std::atol(v.c_str())); }
    else if (!a.empty() && a[0] == '-') return Usage();
    else file = a;
  }
  if (core.empty() || file.empty()) return Usage();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "skegn-score: cannot read %s\n", file.c_str());
    return 2;
  }
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  QJsonObject config;
  if (!model.empty()) config["modelDir"] = QString::fromStdString(model);
  skegn* engine = skegn_new(QJsonDocument(config).toJson(QJsonDocument::Compact).constData());
  // The reason is already on stderr, printed by skegn_new.
  if (!engine) return 1;

  QJsonObject request{{"coreType", QString::fromStdString(core)}, {"refText", QString::fromStdString(text)}};
  if (core == "word.eval") request["phoneme_output"] = 1;
  if (core == "para.eval") request["paragraph_need_word_score"] = 1;
  if (core == "open.eval") {
    // Giving --keywords at all selects type 6, even with an empty value.
    request["qType"] = haveKeywords ? 6 : 7;
    request["keywords"] = QString::fromStdString(keywords);
  }
  // Of the request, skegn_start itself reads coreType, refText, keywords and qType, and it checks
  // the audio object against the accepted format.
  const QJsonObject root{{"coreProvideType", "cloud"},
                         {"app", QJsonObject{{"userId", "xxx"}}},
                         {"audio", QJsonObject{{"audioType", "wav"}, {"sampleRate", 16000}, {"channel", 1}, {"sampleBytes", 2}}},
                         {"request", request}};
  TWait wait;
  char id[SKEGN_ID_SIZE] = {0};
  const int rc = skegn_start(engine, QJsonDocument(root).toJson(QJsonDocument::Compact).constData(), id, OnMessage, &wait);
  // A refused start has already delivered its error through OnMessage, so the feed is skipped and
  // the wait below returns at once.
  if (rc == 0) {
    // With the default chunk, 2500 bytes go out as 1024, 1024 and 452. Return codes are not
    // checked, since refused audio still gets its error message at stop.
    for (size_t pos = 0; pos < bytes.size(); pos += chunk)
      skegn_feed(engine, bytes.data() + pos, static_cast<int>(std::min(chunk, bytes.size() - pos)));
    skegn_stop(engine);
  }
  const auto stopped = std::chrono::steady_clock::now();
  {
    // wait_for tests Done before sleeping, so a message that came during skegn_stop is not missed.
    std::unique_lock<std::mutex> g(wait.M);
    // The bridge gives up 5 s after stop; this tool waits longer so slow runs show.
    wait.C.wait_for(g, std::chrono::seconds(120), [&] { return wait.Done; });
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopped).count();
  // No callback arrives after this returns, so the lines below can read wait without the lock, and
  // wait may go out of scope.
  skegn_delete(engine);
  if (std::getenv("SKEGN_SCORE_TIMING")) std::fprintf(stderr, "latency_ms %.1f\n", ms);
  if (!wait.Done) {
    std::fprintf(stderr, "skegn-score: no result\n");
    return 1;
  }
  std::printf("%s\n", wait.Message.c_str());
  // An error message is printed like a result; only the "result" member separates exit code 0 from
  // 1.
  const QJsonObject msg = QJsonDocument::fromJson(QByteArray::fromStdString(wait.Message)).object();
  return msg.contains("result") ? 0 : 1;
}
