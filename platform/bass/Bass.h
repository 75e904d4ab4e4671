#pragma once
// Our audio library: output devices with a mixer of playing streams (resampled to the
// device rate, tempo changeable while playing, looping, end events), capture devices
// with one software-gain microphone input each, capture at any rate with resampling,
// a 2048-point FFT of the capture, streams from files, memory and http/https addresses.
//
// Threads: every call may come from any thread. End events and recording blocks are
// delivered on the library's own threads (never the device's real-time thread); a
// handler must not block for long and must not touch widgets.
//
// Errors: a failing call returns false / 0 and leaves its code for ErrorGetCode()
// (per calling thread); the codes are the ones the sound engine's message table knows.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#if defined(VOCBASS_LIBRARY)
#define VOCBASS_EXPORT __attribute__((visibility("default")))
#else
#define VOCBASS_EXPORT
#endif

namespace bass {

using DWORD = uint32_t;
using HSTREAM = uint32_t;
using HRECORD = uint32_t;
using HSYNC = uint32_t;

// Error codes.
enum : int {
    BASS_OK = 0,
    BASS_ERROR_MEM = 1,
    BASS_ERROR_FILEOPEN = 2,
    BASS_ERROR_DRIVER = 3,
    BASS_ERROR_HANDLE = 5,
    BASS_ERROR_FORMAT = 6,
    BASS_ERROR_POSITION = 7,
    BASS_ERROR_INIT = 8,
    BASS_ERROR_START = 9,
    BASS_ERROR_SSL = 10,
    BASS_ERROR_ALREADY = 14,
    BASS_ERROR_NOCHAN = 18,
    BASS_ERROR_ILLTYPE = 19,
    BASS_ERROR_ILLPARAM = 20,
    BASS_ERROR_DEVICE = 23,
    BASS_ERROR_NOPLAY = 24,
    BASS_ERROR_FREQ = 25,
    BASS_ERROR_NOTFILE = 27,
    BASS_ERROR_EMPTY = 31,
    BASS_ERROR_NONET = 32,
    BASS_ERROR_CREATE = 33,
    BASS_ERROR_TIMEOUT = 40,
    BASS_ERROR_FILEFORM = 41,
    BASS_ERROR_VERSION = 43,
    BASS_ERROR_DECODE_CHANNEL = 38,
    BASS_ERROR_CODEC = 44,
    BASS_ERROR_NOTAVAIL = 37,
    BASS_ERROR_ENDED = 45,
    BASS_ERROR_BUSY = 46,
    BASS_ERROR_UNKNOWN = -1,
};

// Device flags.
constexpr DWORD BASS_DEVICE_ENABLED = 1;
constexpr DWORD BASS_DEVICE_DEFAULT = 2;
constexpr DWORD BASS_DEVICE_INIT = 4;

// Stream flags.
constexpr DWORD BASS_SAMPLE_LOOP = 4;
constexpr DWORD BASS_FX_FREESOURCE = 0x10000;
constexpr DWORD BASS_STREAM_PRESCAN = 0x20000;
constexpr DWORD BASS_STREAM_AUTOFREE = 0x40000;
constexpr DWORD BASS_STREAM_BLOCK = 0x100000;
constexpr DWORD BASS_STREAM_DECODE = 0x200000;
constexpr DWORD BASS_UNICODE = 0x80000000u;

// Recording inputs.
constexpr DWORD BASS_INPUT_OFF = 0x10000;
constexpr DWORD BASS_INPUT_ON = 0x20000;
constexpr DWORD BASS_INPUT_TYPE_MASK = 0xFF000000u;
constexpr DWORD BASS_INPUT_TYPE_LINE = 0x02000000;
constexpr DWORD BASS_INPUT_TYPE_MIC = 0x03000000;

// Channel states.
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_STALLED = 2;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;
// Stopped because its device failed (the output stopped taking audio, the capture stopped
// delivering); a stream cannot play again until the output is opened anew.
constexpr DWORD BASS_ACTIVE_PAUSED_DEVICE = 4;

constexpr DWORD BASS_SYNC_END = 2;
// The output a playing stream runs on stopped working in the middle: the stream is
// BASS_ACTIVE_PAUSED_DEVICE (and gets no end event). Set on the stream.
constexpr DWORD BASS_SYNC_DEV_FAIL = 14;
constexpr DWORD BASS_ATTRIB_TEMPO = 0x10000;
constexpr DWORD BASS_POS_BYTE = 0;
constexpr DWORD BASS_DATA_FFT2048 = 0x80000003u;

// Options.
constexpr DWORD BASS_CONFIG_GVOL_STREAM = 5;
constexpr DWORD BASS_CONFIG_NET_PROXY = 17;
constexpr DWORD BASS_CONFIG_NET_PLAYLIST = 21;

struct DeviceInfo
{
    std::string name;
    std::string driver;
    DWORD flags = 0;
};

// Called once per pass at the end of a stream (every pass of a looping one), or once when
// its output failed (BASS_SYNC_DEV_FAIL).
using SyncProc = std::function<void(HSYNC handle, DWORD channel, DWORD data)>;
// Gets each block of 16-bit samples; returning false ends the recording.
using RecordProc = std::function<bool(HRECORD handle, const void* buffer, DWORD length)>;

VOCBASS_EXPORT int ErrorGetCode();
// Version of the tempo part: high word 0x0204.
VOCBASS_EXPORT DWORD FX_GetVersion();

VOCBASS_EXPORT bool GetDeviceInfo(DWORD device, DeviceInfo* info);
VOCBASS_EXPORT bool Init(int device, DWORD freq, DWORD flags, uintptr_t window);
VOCBASS_EXPORT bool Free();
VOCBASS_EXPORT bool SetConfig(DWORD option, DWORD value);
VOCBASS_EXPORT DWORD GetConfig(DWORD option);
VOCBASS_EXPORT bool SetConfigPtr(DWORD option, const void* value);

VOCBASS_EXPORT bool RecordGetDeviceInfo(DWORD device, DeviceInfo* info);
VOCBASS_EXPORT bool RecordInit(int device);
VOCBASS_EXPORT bool RecordFree();
// volume < 0 leaves the volume; flags 0 sets only the volume.
VOCBASS_EXPORT bool RecordSetInput(int input, DWORD flags, float volume);
// Type bits and BASS_INPUT_OFF when off; (DWORD)-1 after the last input.
VOCBASS_EXPORT DWORD RecordGetInput(int input, float* volume);
// Empty with error after the last input.
VOCBASS_EXPORT bool RecordGetInputName(int input, std::string* name);
VOCBASS_EXPORT HRECORD RecordStart(DWORD freq, DWORD chans, DWORD flags, RecordProc proc);

VOCBASS_EXPORT HSTREAM StreamCreateFile(const std::string& file, uint64_t offset, uint64_t length, DWORD flags);
// The bytes are copied; the caller may free its memory at once.
VOCBASS_EXPORT HSTREAM StreamCreateMemory(const void* data, uint64_t length, DWORD flags);
VOCBASS_EXPORT HSTREAM StreamCreateURL(const std::string& url, DWORD offset, DWORD flags);
VOCBASS_EXPORT HSTREAM FX_TempoCreate(DWORD chan, DWORD flags);
// Once it returns, no end event of the stream runs any more: those not yet delivered are
// dropped and one running is waited for (unless called from that handler itself). The
// same holds for a stream ChannelStop or Free frees.
VOCBASS_EXPORT bool StreamFree(HSTREAM handle);

VOCBASS_EXPORT bool ChannelPlay(DWORD handle, bool restart);
VOCBASS_EXPORT bool ChannelPause(DWORD handle);
VOCBASS_EXPORT bool ChannelStop(DWORD handle);
// A recording channel whose device stopped delivering, and a stream whose output stopped
// taking audio, are BASS_ACTIVE_PAUSED_DEVICE (a recording channel stays known until
// ChannelStop or RecordFree).
VOCBASS_EXPORT DWORD ChannelIsActive(DWORD handle);
// BASS_SYNC_END or BASS_SYNC_DEV_FAIL, on a playing stream.
VOCBASS_EXPORT HSYNC ChannelSetSync(DWORD handle, DWORD type, uint64_t param, SyncProc proc);
VOCBASS_EXPORT bool ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
VOCBASS_EXPORT bool ChannelGetAttribute(DWORD handle, DWORD attrib, float* value);
VOCBASS_EXPORT uint64_t ChannelGetLength(DWORD handle, DWORD mode);
VOCBASS_EXPORT double ChannelBytes2Seconds(DWORD handle, uint64_t pos);
// buffer receives 1024 floats for BASS_DATA_FFT2048; returns the bytes written or (DWORD)-1.
VOCBASS_EXPORT DWORD ChannelGetData(DWORD handle, void* buffer, DWORD length);

// Decodes a whole sound file (WAV, MP3) to mono 16-bit samples at freq, its channels
// mixed and resampled: a stored recording in the format the speech scorer takes.
// False (BASS_ERROR_FILEOPEN, BASS_ERROR_FILEFORM, BASS_ERROR_FREQ) when it cannot.
VOCBASS_EXPORT bool DecodeFileMono16(const std::string& file, DWORD freq, std::vector<int16_t>* samples);

} // namespace bass
