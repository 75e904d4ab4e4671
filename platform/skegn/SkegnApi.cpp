// libskegn: the C face of the scoring engine (see skegn.h for the contract).

#include "skegn.h"

#include "Engine.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

// What the opaque pointer in skegn.h refers to. skegn_new fills Engine before handing the handle
// out, so the other calls test only the handle for null.
struct skegn {
  std::unique_ptr<scoring::TEngine> Engine;
  // Held while Message is replaced and the callback reads it, so the text cannot change under the
  // callback.
  std::mutex MessageLock;
  std::string Message;  // the last message, kept until the next start or delete
};

namespace {

// Shared by all engines in the process and atomic, so starts on different threads still get
// different ids.
std::atomic<unsigned> RequestCounter{0};

// A null scorer selects the error form. Otherwise the scorer's JSON is parsed again, so that
// "result" nests as an object and not as a quoted string.
std::string MessageText(const std::string& id, const scoring::TScorer* scorer, int errId, const std::string& error) {
  QJsonObject msg;
  msg["eof"] = 1;
  msg["recordId"] = QString::fromStdString(id);
  if (scorer) {
    msg["result"] = QJsonDocument::fromJson(QByteArray::fromStdString(scorer->ResultJson())).object();
  } else {
    msg["errId"] = errId;
    msg["error"] = QString::fromStdString(error);
  }
  return QJsonDocument(msg).toJson(QJsonDocument::Compact).toStdString();
}

// Request members that are not plain strings are read leniently: numbers as text.
std::string Text(const QJsonValue& v) {
  if (v.isString()) return v.toString().toStdString();
  if (v.isDouble()) return QString::number(v.toDouble()).toStdString();
  // A missing member, a boolean, an array or an object ends up here and counts as empty.
  return std::string();
}

}  // namespace

extern "C" {

SKEGN_EXPORT skegn* skegn_new(const char* config) {
  QJsonObject cfg;
  // Null, empty or unparsable config leaves cfg empty, which leads to the default model folder.
  if (config && *config) cfg = QJsonDocument::fromJson(QByteArray(config)).object();
  std::string dir = cfg.value("modelDir").toString().toStdString();
  if (dir.empty()) dir = scoring::DefaultModelDir(reinterpret_cast<const void*>(&skegn_new));
  std::string error;
  auto engine = scoring::TEngine::Create(dir, &error);
  if (!engine) {
    std::fprintf(stderr, "skegn: %s\n", error.c_str());
    return nullptr;
  }
  skegn* e = new skegn;
  e->Engine = std::move(engine);
  return e;
}

SKEGN_EXPORT int skegn_start(skegn* engine, const char* request, char* id, skegn_callback callback,
                             const void* usrdata) {
  if (!engine || !callback) return SKEGN_ERR_STATE;
  char buf[SKEGN_ID_SIZE];
  std::snprintf(buf, sizeof buf, "skegn-%d-%u", static_cast<int>(getpid()), ++RequestCounter);
  if (id) std::memcpy(id, buf, std::strlen(buf) + 1);
  // The callback below may run after this function has returned, when buf is gone, so it captures
  // this copy.
  const std::string rid = buf;

  const QJsonObject root = QJsonDocument::fromJson(QByteArray(request ? request : "")).object();
  const QJsonObject req = root.value("request").toObject();
  scoring::TScoreRequest r;
  r.CoreType = req.value("coreType").toString().toStdString();
  r.RefText = Text(req.value("refText"));
  r.Keywords = Text(req.value("keywords"));
  r.QType = req.value("qType").toInt();

  // Captures by value because it can outlive this call. The engine and usrdata are bare pointers,
  // though, and must stay valid until the final message or until the session is cancelled.
  auto done = [engine, callback, usrdata, rid](const scoring::TScorer* scorer, int errId, const std::string& error) {
    std::lock_guard<std::mutex> g(engine->MessageLock);
    engine->Message = MessageText(rid, scorer, errId, error);
    callback(usrdata, rid.c_str(), SKEGN_MESSAGE_TYPE_JSON, engine->Message.c_str(),
             static_cast<int>(engine->Message.size()));
  };

  // The audio the request announces must be what the library reads.
  const QJsonObject audio = root.value("audio").toObject();
  // A missing member counts as the accepted value: {"sampleRate": 8000} is refused, {"channel": 1}
  // alone passes.
  if (!audio.isEmpty()) {
    const bool ok = audio.value("audioType").toString("wav") == "wav" && audio.value("sampleRate").toInt(16000) == 16000 &&
                    audio.value("channel").toInt(1) == 1 && audio.value("sampleBytes").toInt(2) == 2;
    if (!ok) {
      // Ends the previous session first, so its result cannot arrive after this refusal.
      engine->Engine->Cancel();
      done(nullptr, SKEGN_ERR_AUDIO, "audio must be 16 kHz mono 16-bit PCM WAV");
      return SKEGN_ERR_AUDIO;
    }
  }
  return engine->Engine->Start(r, done);
}

SKEGN_EXPORT int skegn_feed(skegn* engine, const void* data, int size) {
  // Null data is accepted only with size 0. A negative size would turn into a huge size_t below.
  if (!engine || size < 0 || (size > 0 && !data)) return SKEGN_ERR_STATE;
  return engine->Engine->Feed(data, static_cast<size_t>(size));
}

SKEGN_EXPORT int skegn_stop(skegn* engine) {
  if (!engine) return SKEGN_ERR_STATE;
  return engine->Engine->Stop();
}

SKEGN_EXPORT int skegn_cancel(skegn* engine) {
  if (!engine) return SKEGN_ERR_STATE;
  engine->Engine->Cancel();
  return 0;
}

SKEGN_EXPORT int skegn_delete(skegn* engine) {
  if (!engine) return SKEGN_ERR_STATE;
  // The engine goes first, while MessageLock and Message still exist, because a callback in
  // progress uses both. Plain member destruction runs in reverse order and would destroy them
  // before the engine.
  engine->Engine.reset();
  delete engine;
  return 0;
}

}  // extern "C"
