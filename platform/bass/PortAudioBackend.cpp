// The real devices: PortAudio's blocking streams (ALSA on Debian).

#include "Backends.h"

#include <portaudio.h>

#include <atomic>
#include <vector>

namespace bass {

namespace {

// Plays interleaved stereo floats through a stream that is already started. It owns the stream
// from construction on, so nobody else may close it.
class TPaOutput : public TOutputSink
{
public:
    TPaOutput(PaStream* s, int rate) : FStream(s), FRate(rate) {}
    ~TPaOutput() override
    {
        // Pa_StopStream waits until the buffers already written have been played, so the tail of
        // the sound is not cut off.
        Pa_StopStream(FStream);
        Pa_CloseStream(FStream);
    }
    int Rate() const override { return FRate; }
    // Blocks until the stream has taken count frames, which are count * 2 floats. False means the
    // stream can no longer be written to.
    bool Write(const float* frames, int count) override
    {
        PaError e = Pa_WriteStream(FStream, frames, unsigned(count));
        // An underflow only means we were late once; the stream goes on.
        return e == paNoError || e == paOutputUnderflowed;
    }

private:
    PaStream* FStream;
    int FRate;
};

// Records mono 16-bit samples from a started stream that it owns and hands them out as floats.
// Abort may come from another thread while Read is blocked, which is why the flag is atomic.
class TPaInput : public TInputSource
{
public:
    TPaInput(PaStream* s, int rate) : FStream(s), FRate(rate) {}
    ~TPaInput() override
    {
        Pa_StopStream(FStream);
        Pa_CloseStream(FStream);
    }
    int Rate() const override { return FRate; }
    // Returns count or 0, never a part of the request. An overflow means that older samples were
    // lost, but the ones just read are good, so reading goes on.
    int Read(float* frames, int count) override
    {
        if (FAborted)
            return 0;
        FPcm.resize(size_t(count));
        PaError e = Pa_ReadStream(FStream, FPcm.data(), unsigned(count));
        if (e != paNoError && e != paInputOverflowed)
            return 0;
        // Dividing by 32768 maps the 16-bit range into -1.0 up to just below 1.0: -32768 becomes
        // -1.0 and 16384 becomes 0.5.
        for (int i = 0; i < count; ++i)
            frames[i] = float(FPcm[size_t(i)]) / 32768.0f;
        // The flag is looked at again because Abort may have been called while the read was
        // blocked.
        return FAborted ? 0 : count;
    }
    // A blocked Pa_ReadStream returns within one period; the flag ends the next one.
    void Abort() override { FAborted = true; }

private:
    PaStream* FStream;
    int FRate;
    std::atomic<bool> FAborted{false};
    std::vector<int16_t> FPcm;
};

// Callers number the devices of one direction from 0, while PortAudio numbers inputs and outputs
// together. Devices builds the list for one direction and Resolve uses it to turn a caller's index
// into PortAudio's number.
class TPortAudioBackend : public TAudioBackend
{
public:
    // When initialisation fails the object still exists: the device lists are then empty and
    // opening a device reports BASS_ERROR_DRIVER.
    TPortAudioBackend() { FReady = Pa_Initialize() == paNoError; }
    ~TPortAudioBackend() override
    {
        // Pa_Terminate has to pair with a successful Pa_Initialize, so it is skipped after a
        // failed one.
        if (FReady)
            Pa_Terminate();
    }

    std::vector<DeviceInfo> OutputDevices() override
    {
        std::vector<DeviceInfo> list;
        for (int i : Devices(true))
            list.push_back(Info(i, Pa_GetDefaultOutputDevice()));
        return list;
    }

    std::vector<TCaptureDevice> CaptureDevices() override
    {
        std::vector<TCaptureDevice> list;
        for (int i : Devices(false))
            list.push_back({Info(i, Pa_GetDefaultInputDevice()), {{"Microphone", BASS_INPUT_TYPE_MIC}}});
        return list;
    }

    // On failure it returns null with *error set; on success *error is left as it was.
    std::unique_ptr<TOutputSink> OpenOutput(int index, int rate, int* error) override
    {
        int dev = Resolve(index, true, error);
        if (dev < 0)
            return nullptr;
        PaStreamParameters p{};
        p.device = dev;
        p.channelCount = 2;
        p.sampleFormat = paFloat32;
        p.suggestedLatency = Pa_GetDeviceInfo(dev)->defaultHighOutputLatency;
        PaStream* s = nullptr;
        // The null callback makes this a blocking stream, which Pa_WriteStream in TPaOutput needs.
        if (Pa_OpenStream(&s, nullptr, &p, rate, 1024, paClipOff, nullptr, nullptr) != paNoError) {
            *error = BASS_ERROR_FORMAT;
            return nullptr;
        }
        if (Pa_StartStream(s) != paNoError) {
            // No TPaOutput owns the stream yet, so it has to be closed here.
            Pa_CloseStream(s);
            *error = BASS_ERROR_DEVICE;
            return nullptr;
        }
        return std::make_unique<TPaOutput>(s, rate);
    }

    // Checks that the index names an input device without opening it, so OpenCapture can still
    // fail afterwards.
    bool ProbeCapture(int index, int* error) override { return Resolve(index, false, error) >= 0; }

    std::unique_ptr<TInputSource> OpenCapture(int index, int rate, int* error) override
    {
        int dev = Resolve(index, false, error);
        if (dev < 0)
            return nullptr;
        PaStreamParameters p{};
        p.device = dev;
        p.channelCount = 1;
        // 16-bit, the recording's own format: a file-fed ALSA device hands its bytes
        // over unconverted, and no conversion means the samples arrive exactly.
        p.sampleFormat = paInt16;
        p.suggestedLatency = Pa_GetDeviceInfo(dev)->defaultLowInputLatency;
        // Devices that refuse the asked rate are opened at their own; the library resamples.
        double useRate = rate;
        if (Pa_IsFormatSupported(&p, nullptr, rate) != paFormatIsSupported)
            useRate = Pa_GetDeviceInfo(dev)->defaultSampleRate;
        PaStream* s = nullptr;
        if (Pa_OpenStream(&s, &p, nullptr, useRate, paFramesPerBufferUnspecified, paClipOff, nullptr, nullptr)
            != paNoError) {
            *error = BASS_ERROR_FORMAT;
            return nullptr;
        }
        if (Pa_StartStream(s) != paNoError) {
            Pa_CloseStream(s);
            *error = BASS_ERROR_DEVICE;
            return nullptr;
        }
        // The source reports the rate really opened, which may differ from the requested one:
        // asking for 16000 on a device that refuses it and defaults to 44100 gives Rate() 44100.
        return std::make_unique<TPaInput>(s, int(useRate));
    }

private:
    // Lists PortAudio's numbers of the devices that have channels in the given direction. With
    // device 0 output only, 1 input only and 2 both, the outputs are {0, 2} and the inputs {1, 2}.
    // A negative count, PortAudio's way to report an error, gives an empty list.
    std::vector<int> Devices(bool output) const
    {
        std::vector<int> list;
        if (!FReady)
            return list;
        const int n = Pa_GetDeviceCount();
        for (int i = 0; i < n; ++i) {
            const PaDeviceInfo* d = Pa_GetDeviceInfo(i);
            if (d && (output ? d->maxOutputChannels : d->maxInputChannels) > 0)
                list.push_back(i);
        }
        return list;
    }

    // Expects a number that came from Devices, which has already checked that the device
    // information exists. Missing names become empty strings.
    DeviceInfo Info(int pa, int paDefault) const
    {
        const PaDeviceInfo* d = Pa_GetDeviceInfo(pa);
        DeviceInfo info;
        info.name = d->name ? d->name : "";
        const PaHostApiInfo* api = Pa_GetHostApiInfo(d->hostApi);
        info.driver = api && api->name ? api->name : "";
        info.flags = BASS_DEVICE_ENABLED | (pa == paDefault ? BASS_DEVICE_DEFAULT : 0);
        return info;
    }

    // Returns PortAudio's device number, or -1 with *error set. With outputs {0, 2}, index 1 gives
    // device 2 and index 2 is out of range.
    int Resolve(int index, bool output, int* error) const
    {
        if (!FReady) {
            *error = BASS_ERROR_DRIVER;
            return -1;
        }
        // A negative index asks for the system's default device of that direction.
        if (index < 0) {
            int dev = output ? Pa_GetDefaultOutputDevice() : Pa_GetDefaultInputDevice();
            if (dev == paNoDevice)
                *error = BASS_ERROR_DEVICE;
            return dev == paNoDevice ? -1 : dev;
        }
        std::vector<int> list = Devices(output);
        if (size_t(index) >= list.size()) {
            *error = BASS_ERROR_DEVICE;
            return -1;
        }
        return list[size_t(index)];
    }

    bool FReady = false;
};

} // namespace

std::unique_ptr<TAudioBackend> MakePortAudioBackend()
{
    return std::make_unique<TPortAudioBackend>();
}

} // namespace bass
