/*
 * Buffers the audio of one session and scores it on a worker thread, answering through the
 * session's finish handler. The public calls change the session's fields under M, and the worker
 * loop in Run prepares the scorer, cuts segments from the buffer and scores them with M released.
 * Because the session may be replaced during that work, the generation number read beforehand
 * decides afterwards whether a result may still be delivered. Where both locks are needed,
 * CallbackLock is taken before M, never while M is held.
 */
#include "Engine.h"

#include "Decoder.h"
#include "TextWords.h"
#include "WavStream.h"

#include <QFileInfo>
#include <QSettings>

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <thread>

#include "skegn.h"

namespace scoring {

namespace {
// The worker looks for a finished segment each time this much new audio arrived.
constexpr size_t kSegmentCheckSamples = 1600;
}  // namespace

struct TEngine::TImpl {
  TDecoder Decoder;
  std::thread Worker;
  std::mutex M;                 // guards everything below except CallbackLock
  std::condition_variable Wake;
  std::mutex CallbackLock;      // held while a finish handler runs
  bool Quit = false;

  // The session.
  unsigned Generation = 0;      // bumped by every start and cancel
  bool Active = false;          // started and not yet answered
  bool Stopped = false;
  TScoreRequest Request;
  TFinish Done;
  TWavStream Wav;
  std::vector<int16_t> Samples;
  size_t Scored = 0;            // samples already scored
  size_t Checked = 0;           // samples seen by the last segment check

  void Run() {
    TScorer scorer(Decoder);
    unsigned begun = 0;  // generation the scorer was prepared for
    std::unique_lock<std::mutex> lock(M);
    for (;;) {
      // Once stopped, the condition stays true until the session is answered, so the loop runs on
      // through the remaining segments without another wake-up.
      Wake.wait(lock, [&] {
        return Quit || (Active && (begun != Generation || Stopped || Samples.size() >= Checked + kSegmentCheckSamples));
      });
      if (Quit) return;
      const unsigned gen = Generation;
      if (begun != gen) {
        // Copied because Start may overwrite Request while Begin runs without M.
        const TScoreRequest req = Request;
        lock.unlock();
        std::string error;
        const bool ok = scorer.Begin(req, &error);
        lock.lock();
        begun = gen;
        if (!ok && gen == Generation && Active) {
          Active = false;
          Finish(lock, gen, nullptr, SKEGN_ERR_TEXT, error);
        }
        // Back to the wait even after success: if Start ran during Begin, begun no longer equals
        // Generation and the scorer is prepared again before it sees audio.
        continue;
      }
      // A finished segment while audio still arrives, or the rest at stop.
      std::vector<int16_t> segment;
      bool last = false;
      if (scorer.Streams() && !Stopped) {
        // Moves the mark even when no segment is found, so the worker sleeps until 1600 more
        // samples arrive instead of searching the same audio again.
        Checked = Samples.size();
        const size_t end = NextSegmentEnd(Samples, Scored, Samples.size());
        if (end == 0) continue;
        // Both bounds index the whole buffer: with Scored at 16000 and end at 40000 the segment
        // has 24000 samples. It is a copy, since Feed may reallocate Samples during scoring.
        segment.assign(Samples.begin() + static_cast<long>(Scored), Samples.begin() + static_cast<long>(end));
        Scored = end;
      } else if (Stopped) {
        if (scorer.Streams()) {
          // Segments as they would have been cut while recording, then the rest.
          const size_t end = NextSegmentEnd(Samples, Scored, Samples.size());
          if (end != 0) {
            segment.assign(Samples.begin() + static_cast<long>(Scored), Samples.begin() + static_cast<long>(end));
            Scored = end;
          } else {
            last = true;
          }
        } else {
          last = true;
        }
        if (last) {
          segment.assign(Samples.begin() + static_cast<long>(Scored), Samples.end());
          Scored = Samples.size();
        }
      } else {
        // A scorer that does not stream gets the whole recording at stop; until then only the mark
        // advances.
        Checked = Samples.size();
        continue;
      }
      lock.unlock();
      // The last segment is passed on even when empty, which happens when the previous cut fell at
      // the very end of the audio.
      if (!segment.empty() || last) scorer.ScoreSegment(segment, last);
      lock.lock();
      if (last && gen == Generation && Active) {
        Active = false;
        Finish(lock, gen, &scorer, 0, std::string());
      }
    }
  }

  // Calls the finish handler without holding M, unless the session was cancelled.
  void Finish(std::unique_lock<std::mutex>& lock, unsigned gen, const TScorer* scorer, int errId,
              const std::string& error) {
    // Expects M held and returns with it held again. Done is copied first because a new Start may
    // replace it once M is released.
    TFinish done = Done;
    lock.unlock();
    {
      std::lock_guard<std::mutex> cb(CallbackLock);
      bool current;
      {
        // Checked under CallbackLock: a cancel that bumped Generation earlier is seen here, and
        // one that comes later waits in Drain until the handler returns.
        std::lock_guard<std::mutex> g(M);
        current = gen == Generation;
      }
      if (current && done) done(scorer, errId, error);
    }
    lock.lock();
  }

  // Makes sure no handler of an old session is running or will run.
  void Drain() {
    // A handler running on the worker may itself call Start or Cancel; waiting here would block on
    // the lock its own thread holds.
    if (std::this_thread::get_id() == Worker.get_id()) return;
    std::lock_guard<std::mutex> cb(CallbackLock);
  }
};

TEngine::TEngine() : d(new TImpl) {}

std::unique_ptr<TEngine> TEngine::Create(const std::string& modelDir, std::string* error) {
  std::unique_ptr<TEngine> e(new TEngine);
  // The decoder is opened before the thread exists, so the two never use it at once.
  if (!e->d->Decoder.Open(modelDir, error)) return nullptr;
  e->d->Worker = std::thread([impl = e->d.get()] { impl->Run(); });
  return e;
}

TEngine::~TEngine() {
  if (!d) return;
  {
    std::lock_guard<std::mutex> g(d->M);
    ++d->Generation;
    d->Active = false;
    // Quit is noticed only at the next wait, so the join below lasts until any scoring in progress
    // is done.
    d->Quit = true;
  }
  d->Wake.notify_all();
  d->Drain();
  if (d->Worker.joinable()) d->Worker.join();
}

bool TEngine::HasWords(const TScoreRequest& request) {
  if (request.CoreType == "choice.rec" || request.CoreType == "open.eval") {
    // One piece with words is enough; empty alternatives beside it do not refuse the request.
    for (const std::string& piece : SplitList(request.RefText, '|'))
      if (!SplitWords(piece).empty()) return true;
    return false;
  }
  return !SplitWords(request.RefText).empty();
}

int TEngine::Start(const TScoreRequest& request, TFinish done) {
  {
    std::lock_guard<std::mutex> g(d->M);
    // Happens before the request is checked, so even a refused request ends the previous session.
    ++d->Generation;  // cancels a session still being scored
    d->Active = false;
  }
  d->Drain();
  static const char* const kTypes[] = {"word.eval", "sent.eval", "para.eval", "choice.rec", "open.eval"};
  bool known = false;
  for (const char* t : kTypes) known = known || request.CoreType == t;
  int errId = 0;
  std::string error;
  if (!known) {
    errId = SKEGN_ERR_REQUEST;
    error = request.CoreType.empty() ? "request has no core type" : "unknown core type: " + request.CoreType;
  } else if (!(error = LimitError(request)).empty()) {
    errId = SKEGN_ERR_TEXT;
  } else if (!HasWords(request)) {
    errId = SKEGN_ERR_TEXT;
    error = "reference text has no words to score";
  }
  if (errId) {
    done(nullptr, errId, error);
    return errId;
  }
  std::lock_guard<std::mutex> g(d->M);
  // On a new engine this makes the generation 2, which differs from the worker's initial 0 and so
  // triggers Begin.
  ++d->Generation;
  d->Active = true;
  d->Stopped = false;
  d->Request = request;
  d->Done = std::move(done);
  d->Wav = TWavStream();
  d->Samples.clear();
  d->Scored = d->Checked = 0;
  d->Wake.notify_all();
  return 0;
}

int TEngine::Feed(const void* data, size_t size) {
  std::lock_guard<std::mutex> g(d->M);
  if (!d->Active || d->Stopped) return SKEGN_ERR_STATE;
  // A refusal leaves the session active; the handler is not called from here.
  if (!d->Wav.Feed(static_cast<const uint8_t*>(data), size, &d->Samples)) return SKEGN_ERR_AUDIO;
  if (d->Samples.size() >= d->Checked + kSegmentCheckSamples) d->Wake.notify_all();
  return 0;
}

int TEngine::Stop() {
  std::unique_lock<std::mutex> lock(d->M);
  if (!d->Active || d->Stopped) return SKEGN_ERR_STATE;
  int errId = 0;
  std::string error;
  // Tested before the empty buffer, so a stream error is reported as such even if it yielded no
  // samples.
  if (!d->Wav.Error().empty()) {
    errId = SKEGN_ERR_AUDIO;
    error = d->Wav.Error();
  } else if (d->Samples.empty()) {
    errId = SKEGN_ERR_NO_AUDIO;
    error = "no audio was fed";
  }
  if (errId) {
    // Answered at once on this thread; the worker drops the session.
    const unsigned gen = d->Generation;
    // Cleared before Finish releases M, so the worker cannot answer the same session too.
    d->Active = false;
    d->Finish(lock, gen, nullptr, errId, error);
    return 0;
  }
  d->Stopped = true;
  d->Wake.notify_all();
  return 0;
}

void TEngine::Cancel() {
  {
    std::lock_guard<std::mutex> g(d->M);
    ++d->Generation;
    d->Active = false;
  }
  d->Drain();
}

// For a library at /opt/app/libx.so this reads /opt/app/config/Settings.ini. A failed lookup,
// missing file or empty value falls through to the fixed path.
std::string DefaultModelDir(const void* addressInLibrary) {
  Dl_info info;
  if (dladdr(addressInLibrary, &info) && info.dli_fname) {
    const QString ini = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + "/config/Settings.ini";
    if (QFileInfo::exists(ini)) {
      QSettings settings(ini, QSettings::IniFormat);
      const QString dir = settings.value("Skegn/ModelDir").toString();
      if (!dir.isEmpty()) return dir.toStdString();
    }
  }
  // TDecoder::Open appends its own "/en-us" for the acoustic model, so the repeated folder name is
  // intended.
  return "/usr/share/pocketsphinx/model/en-us";
}

}  // namespace scoring
