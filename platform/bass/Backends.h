#pragma once
// Inside the audio library: the backends it can run on.

#include "BassBackend.h"

namespace bass {

std::unique_ptr<TAudioBackend> MakePortAudioBackend();
std::unique_ptr<TAudioBackend> MakeFakeBackend(const std::vector<TFakeDevice>& outputs,
                                               const std::vector<TFakeDevice>& captures, double speed);
// A source that plays a sound file (mixed to mono) at the real-time rate, then silence.
std::unique_ptr<TInputSource> MakeFileInput(const std::string& path, int* error);

// The device faults: a sink that stops taking audio after seconds of audible frames, a
// source that stops delivering after seconds of audio (both fail for good then).
std::unique_ptr<TOutputSink> LoseOutputAfter(std::unique_ptr<TOutputSink> sink, double seconds);
std::unique_ptr<TInputSource> LoseInputAfter(std::unique_ptr<TInputSource> source, double seconds);

} // namespace bass
