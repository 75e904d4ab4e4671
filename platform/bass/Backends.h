#pragma once
// Inside the audio library: the backends it can run on.

#include "BassBackend.h"

namespace bass {

std::unique_ptr<TAudioBackend> MakePortAudioBackend();
std::unique_ptr<TAudioBackend> MakeFakeBackend(const std::vector<TFakeDevice>& outputs,
                                               const std::vector<TFakeDevice>& captures, double speed);
// A source that plays a sound file (mixed to mono) at the real-time rate, then silence.
std::unique_ptr<TInputSource> MakeFileInput(const std::string& path, int* error);

} // namespace bass
