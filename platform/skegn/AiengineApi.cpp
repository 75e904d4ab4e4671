// libaiengine: the local-library face of the scoring engine (see aiengine.h).

#include "aiengine.h"

#include "Engine.h"
#include "ResultShapes.h"
#include "skegn.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

// What a caller's handle points to. The callback receives a pointer into Message, so the text has
// to outlive the call, and MessageLock keeps two results from writing it at once.
struct aiengine {
  std::unique_ptr<scoring::TEngine> Engine;
  std::mutex MessageLock;
  std::string Message;  // the last message, kept until the next start or delete
};

namespace {

// Shared by all engines in the process, so two engines never hand out the same number until the
// counter wraps.
std::atomic<unsigned> RequestCounter{0};

// The engine's error codes, in this library's range.
int ErrorCode(int skegnCode) { return skegnCode - SKEGN_ERR_REQUEST + AIENGINE_ERR_REQUEST; }

// Translates the request's type name into the scorer's. An unknown name gives an empty string,
// which aiengine_start treats as a bad request.
std::string CoreType(const QString& aiengineType) {
  if (aiengineType == "en.word.score") return "word.eval";
  if (aiengineType == "en.sent.score") return "sent.eval";
  if (aiengineType == "en.pred.exam") return "para.eval";
  if (aiengineType == "en.sent.rec") return "choice.rec";
  return std::string();
}

std::string ErrorText(int errId, const std::string& error) {
  return QJsonDocument(QJsonObject{{"errId", errId}, {"error", QString::fromStdString(error)}})
      .toJson(QJsonDocument::Compact)
      .toStdString();
}

}  // namespace

extern "C" {

// A missing or unreadable config counts as an empty one. Without modelDir the default directory is
// looked up from this function's own address. Returns null when the engine cannot be created, with
// the reason on stderr.
AIENGINE_EXPORT aiengine* aiengine_new(const char* config) {
  QJsonObject cfg;
  if (config && *config) cfg = QJsonDocument::fromJson(QByteArray(config)).object();
  std::string dir = cfg.value("modelDir").toString().toStdString();
  if (dir.empty()) dir = scoring::DefaultModelDir(reinterpret_cast<const void*>(&aiengine_new));
  std::string error;
  auto engine = scoring::TEngine::Create(dir, &error);
  if (!engine) {
    std::fprintf(stderr, "aiengine: %s\n", error.c_str());
    return nullptr;
  }
  aiengine* e = new aiengine;
  e->Engine = std::move(engine);
  return e;
}

// Starts a request whose outcome reaches the callback as JSON, for a result and an error alike.
AIENGINE_EXPORT int aiengine_start(aiengine* engine, const char* request, char* id, aiengine_callback callback,
                                   const void* usrdata) {
  if (!engine || !callback) return AIENGINE_ERR_STATE;
  char buf[AIENGINE_ID_SIZE];
  std::snprintf(buf, sizeof buf, "aiengine-%d-%u", static_cast<int>(getpid()), ++RequestCounter);
  // The caller's buffer must have room for the id and its terminator, at most AIENGINE_ID_SIZE
  // bytes. Process 1234 gets "aiengine-1234-1" for its first request.
  if (id) std::memcpy(id, buf, std::strlen(buf) + 1);
  const std::string rid = buf;

  const QJsonObject root = QJsonDocument::fromJson(QByteArray(request ? request : "")).object();
  const QJsonObject req = root.value("request").toObject();
  scoring::TScoreRequest r;
  const QString type = req.value("coreType").toString();
  r.CoreType = CoreType(type);
  const QJsonValue ref = req.value("refText");
  // The reference text is either a plain string or an object that carries it under "lm".
  r.RefText = (ref.isObject() ? ref.toObject().value("lm").toString() : ref.toString()).toStdString();

  // Holds its own copy of the id, because it can run after this function has returned. A null
  // scorer marks an error. The lock stays held during the callback, so the text cannot change
  // while the caller reads it.
  auto done = [engine, callback, usrdata, rid](const scoring::TScorer* scorer, int errId, const std::string& error) {
    std::lock_guard<std::mutex> g(engine->MessageLock);
    engine->Message = scorer ? scoring::CommonResultJson(*scorer) : ErrorText(ErrorCode(errId), error);
    callback(usrdata, rid.c_str(), AIENGINE_MESSAGE_TYPE_JSON, engine->Message.c_str(),
             static_cast<int>(engine->Message.size()));
  };
  // The engine is never started for such a request, so anything in progress is cancelled and the
  // error is delivered here, through the callback as well as the return value.
  if (r.CoreType.empty()) {
    engine->Engine->Cancel();
    done(nullptr, SKEGN_ERR_REQUEST, type.isEmpty() ? "request has no core type" : "unknown core type: " + type.toStdString());
    return AIENGINE_ERR_REQUEST;
  }
  const int rc = engine->Engine->Start(r, done);
  return rc ? ErrorCode(rc) : 0;
}

AIENGINE_EXPORT int aiengine_feed(aiengine* engine, const void* data, int size) {
  // An empty feed may have a null pointer; a null pointer with a positive size is refused.
  if (!engine || size < 0 || (size > 0 && !data)) return AIENGINE_ERR_STATE;
  const int rc = engine->Engine->Feed(data, static_cast<size_t>(size));
  return rc ? ErrorCode(rc) : 0;
}

AIENGINE_EXPORT int aiengine_stop(aiengine* engine) {
  if (!engine) return AIENGINE_ERR_STATE;
  const int rc = engine->Engine->Stop();
  return rc ? ErrorCode(rc) : 0;
}

AIENGINE_EXPORT int aiengine_cancel(aiengine* engine) {
  if (!engine) return AIENGINE_ERR_STATE;
  engine->Engine->Cancel();
  return 0;
}

AIENGINE_EXPORT int aiengine_delete(aiengine* engine) {
  if (!engine) return AIENGINE_ERR_STATE;
  // Engine is the first member and would be destroyed last. Resetting it here keeps MessageLock
  // and Message alive while it shuts down, in case a result still comes in through the done
  // function.
  engine->Engine.reset();
  delete engine;
  return 0;
}

}  // extern "C"
