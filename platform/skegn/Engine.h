#pragma once
// The scoring engine behind every face: one decoder, one worker thread, one session
// at a time. Audio is buffered as it is fed; while it arrives the worker scores the
// segments that are complete (split at pauses by sample position), so little is
// left to do at stop.
//
// Threads: Start, Feed, Stop, Cancel and the destructor are called by the owner's
// thread. The finish handler runs on the worker thread, or on the caller's thread
// during Start/Stop for errors known at once. After Cancel, a new Start or the
// destructor returns, the handler of the old session is never called again.

#include "Scorer.h"

#include <functional>
#include <memory>
#include <string>

namespace scoring {

class TEngine {
 public:
  // scorer is null for an error (errId non-zero, error text set).
  using TFinish = std::function<void(const TScorer* scorer, int errId, const std::string& error)>;

  static std::unique_ptr<TEngine> Create(const std::string& modelDir, std::string* error);
  ~TEngine();

  // 0 when started; otherwise an error code, and `done` has been called with it.
  int Start(const TScoreRequest& request, TFinish done);
  // 0, or an error code once the audio is refused.
  int Feed(const void* data, size_t size);
  // 0; the result follows through the finish handler.
  int Stop();
  void Cancel();

  // Whether the request's text has words (checked before a session starts).
  static bool HasWords(const TScoreRequest& request);

 private:
  TEngine();
  struct TImpl;
  std::unique_ptr<TImpl> d;
};

// Model folder: [Skegn] ModelDir of config/Settings.ini beside the given library
// file's folder, else the Debian path.
std::string DefaultModelDir(const void* addressInLibrary);

}  // namespace scoring
