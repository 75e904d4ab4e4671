#pragma once
// The device side of the audio library, and how tests and the demo choose it.
//
// A backend lists devices and opens blocking sinks and sources: the library's mixer
// thread writes mixed audio into a sink (which blocks at the device's pace) and its
// capture thread reads from a source. No call of a sink or source runs on a device's
// real-time thread of ours, so decoding, tempo and FFT work never runs there.
//
// Choosing: the environment variable VOCENDO_AUDIO_BACKEND ("portaudio", the default,
// or "fake"), or SelectFakeBackend() from a test; VOCENDO_CAPTURE_FILE (or
// SetCaptureFile) replaces the capture devices by one input that plays a WAV file at
// the real-time rate and silence after its end. A name ending in ".lst" is a playlist
// (one WAV path a line, relative paths beside the list): each recording plays the next
// file, wrapping, so the answers of one exam differ.

#include "Bass.h"

#include <memory>
#include <vector>

namespace bass {

class TOutputSink
{
public:
    virtual ~TOutputSink() = default;
    virtual int Rate() const = 0;
    // Stereo float frames; blocks until the device has taken them. False on a device error.
    virtual bool Write(const float* frames, int count) = 0;
};

class TInputSource
{
public:
    virtual ~TInputSource() = default;
    virtual int Rate() const = 0;
    // Mono float frames -1..1; blocks until count frames arrived or Abort. Returns frames read.
    virtual int Read(float* frames, int count) = 0;
    // Wakes a blocked Read (from another thread); later Reads return 0.
    virtual void Abort() = 0;
};

struct TInputLine
{
    std::string name;
    DWORD type = BASS_INPUT_TYPE_MIC;
};

struct TCaptureDevice
{
    DeviceInfo info;
    std::vector<TInputLine> inputs;
};

class TAudioBackend
{
public:
    virtual ~TAudioBackend() = default;
    virtual std::vector<DeviceInfo> OutputDevices() = 0;
    virtual std::vector<TCaptureDevice> CaptureDevices() = 0;
    // index -1 = the system default. On failure nullptr and *error set.
    virtual std::unique_ptr<TOutputSink> OpenOutput(int index, int rate, int* error) = 0;
    // Checks that a capture device can be opened (RecordInit).
    virtual bool ProbeCapture(int index, int* error) = 0;
    // Opens at rate when the device takes it, else at a rate it takes (the caller resamples).
    virtual std::unique_ptr<TInputSource> OpenCapture(int index, int rate, int* error) = 0;
};

// ---- test and demo controls ----

struct TFakeDevice
{
    std::string name;
    bool isDefault = false;
    bool failsToOpen = false;
    // Capture devices: the type of their one input (0 = no input at all).
    DWORD inputType = BASS_INPUT_TYPE_MIC;
};

// Replaces the backend by the fake one (Free/RecordFree first). speed: how many times
// faster than real time the fake output takes audio; 0 takes it at once (benchmarks only).
VOCBASS_EXPORT void SelectFakeBackend(const std::vector<TFakeDevice>& outputs,
                                      const std::vector<TFakeDevice>& captures, double speed = 1.0);
// Faults of the devices, laid over whatever backend runs (the real devices, the fake
// ones, a capture file): tests and device-free demo runs meet what a classroom meets.
struct TDeviceFault
{
    enum TKind {
        None,
        NoDevice,  // no device is listed; opening one fails (BASS_ERROR_DEVICE)
        Refuse,    // listed, but the device will not start (BASS_ERROR_BUSY: taken by
                   // another program): the output at Init, the capture at RecordStart
        Lose,      // works, then stops after loseAfterSeconds of audio (the output: of
                   // audible audio; the capture: of each recording)
    };
    TKind kind = None;
    double loseAfterSeconds = 0;
};
// Lays the faults on (None, None: none, whatever the environment says). Without a call the environment variable
// VOCENDO_AUDIO_FAULTS names them, read at each device operation: "output=KIND" and/or
// "capture=KIND" separated by ";", KIND one of "nodevice", "refuse", "lose:SECONDS".
VOCBASS_EXPORT void SetDeviceFaults(const TDeviceFault& output, const TDeviceFault& capture);
// Back to the faults the environment names.
VOCBASS_EXPORT void ClearDeviceFaults();
// Parses the environment variable's form; false (faults left None) for a malformed text.
VOCBASS_EXPORT bool ParseDeviceFaults(const std::string& text, TDeviceFault* output, TDeviceFault* capture);

// Back to the backend the environment names.
VOCBASS_EXPORT void SelectDefaultBackend();
// Fake capture: blocks fed here are what the capture thread reads, in order; with none
// queued a Read waits (so a recording takes exactly the samples fed).
VOCBASS_EXPORT void FakeFeedCapture(const int16_t* samples, size_t count);
// Frames the fake output has taken so far, and the peak absolute sample among them.
VOCBASS_EXPORT uint64_t FakeOutputFrames();
VOCBASS_EXPORT float FakeOutputPeak();
// Frames of the fake output that were not silent.
VOCBASS_EXPORT uint64_t FakeOutputAudibleFrames();
VOCBASS_EXPORT void FakeResetOutputStats();
// The tempo part's reported version (tests of the version gate); 0 restores 2.4.
VOCBASS_EXPORT void SetFxVersionForTest(DWORD version);
// A WAV file or ".lst" playlist that replaces every capture device (empty: back to the
// devices); a playlist starts again at its first line.
VOCBASS_EXPORT void SetCaptureFile(const std::string& path);

} // namespace bass
