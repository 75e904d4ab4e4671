// The audio library's state: channels, the mixer thread, capture and the end events.
//
// One mutex guards the channel table and device state. The mixer thread takes it for
// each block it mixes (decoding, resampling and tempo happen there, never on a device
// thread), then writes the block to the sink outside the lock. End events and other
// callbacks run on the event thread, so a handler may call back into the library.

#include "Backends.h"
#include "Decoder.h"
#include "Dsp.h"
#include "FeedDecoder.h"
#include "NetFetch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace bass {

namespace {

// Result code of the last library call on this thread. Ok writes it as well as Fail, so a later
// success wipes an earlier failure: read it before making another call. Being per thread, it needs
// no lock.
thread_local int tError = BASS_OK;

// Stores the code and hands the value through, so one return statement does both. T comes from the
// value, which is why callers spell out HSTREAM(0) or DWORD(-1).
template <typename T>
T Fail(int code, T value)
{
    tError = code;
    return value;
}

template <typename T>
T Ok(T value)
{
    tError = BASS_OK;
    return value;
}

constexpr DWORD kFxVersion24 = 0x02040000;
// Atomic because FX_GetVersion and SetFxVersionForTest touch it without the state mutex.
std::atomic<DWORD> gFxVersion{kFxVersion24};
constexpr int kMixFrames = 1024;       // ~23 ms at 44.1 kHz
constexpr int kRecordBlockMs = 20;     // capture block handed to the recording procedure
// Longest time StreamCreateURL blocks its caller while the download gets going.
constexpr int kUrlStartTimeoutMs = 10000;
// An output that has refused every block for this long is taken as gone (a single late or
// refused block is not: the streams go on).
constexpr int kOutputLostAfterMs = 250;

// ---- callbacks off the audio threads ----

// The end events of the channels, run one after another. A channel's events are
// forgotten when its owner frees it, and the call that frees it waits for one that is
// running: once StreamFree returns, the handler's captures may go (an event queued for an
// earlier pass of a looping stream would otherwise run after its owner went away).
class TEventThread
{
public:
    // FStop goes up under the mutex so the waiting thread cannot miss it. Events still queued are
    // run before the join returns, because Run leaves only on an empty queue.
    ~TEventThread()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
            FWake.notify_all();
        }
        if (FThread.joinable())
            FThread.join();
    }
    // Queues one handler for the event thread, which is started by the first event. Callers post
    // while holding the state mutex; that cannot deadlock, because FMutex is released before a
    // handler runs.
    void Post(DWORD channel, std::function<void()> f)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (!FThread.joinable())
            FThread = std::thread([this] { Run(); });
        FQueue.push_back({channel, std::move(f)});
        FWake.notify_all();
    }
    // Drops the channel's queued events.
    void Forget(DWORD channel)
    {
        // An event already taken from the queue is out of reach here, so whoever frees a channel
        // calls WaitDone afterwards.
        std::lock_guard<std::mutex> lock(FMutex);
        FQueue.erase(std::remove_if(FQueue.begin(), FQueue.end(), [channel](const TEvent& e) { return e.channel == channel; }),
                     FQueue.end());
    }
    // Waits until no event of the channel runs. Returns at once on the event thread: a
    // handler may free its own stream. The caller holds none of the library's locks (the
    // running handler may call into the library).
    void WaitDone(DWORD channel)
    {
        std::unique_lock<std::mutex> lock(FMutex);
        // The id is compared under the mutex because Post assigns FThread under it. If no event
        // was ever posted, FThread has the empty id, which equals no running thread's.
        if (std::this_thread::get_id() == FThread.get_id())
            return;
        FDone.wait(lock, [&] { return FRunning != channel; });
    }

private:
    // A handler with the handle of its channel, by which Forget and WaitDone pick out one
    // channel's events.
    struct TEvent
    {
        DWORD channel;
        std::function<void()> f;
    };
    void Run()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        while (true) {
            FWake.wait(lock, [&] { return FStop || !FQueue.empty(); });
            // The wait ends with an empty queue only when FStop is set. With events left the loop
            // goes on, so stopping drains the queue first.
            if (FQueue.empty())
                return;
            TEvent e = std::move(FQueue.front());
            FQueue.pop_front();
            // Set in the same locked stretch that takes the event off the queue. Otherwise a
            // Forget followed by WaitDone could find it neither queued nor running and return too
            // early.
            FRunning = e.channel;
            // The handler runs unlocked, so it can cause further events to be posted or free its
            // own stream.
            lock.unlock();
            e.f();
            e.f = nullptr;  // the handler's captures go before its channel counts as done
            lock.lock();
            // Handles start at 1, so 0 stands for no running event.
            FRunning = 0;
            FDone.notify_all();
        }
    }
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FDone;
    std::deque<TEvent> FQueue;
    DWORD FRunning = 0;
    bool FStop = false;
    std::thread FThread;
};

// ---- channels ----

struct TRecordChannel;

// One record for three kinds of channel. A decode channel just holds its decoder until a tempo
// stream takes it. A play channel is pulled by the mixer through decoder or feed, resampler,
// pending and perhaps stretch. A recording uses little more than its format and record. The state
// mutex guards the fields; what the capture thread needs sits in TRecordChannel.
struct TChannel
{
    enum TKind { kDecode, kPlay, kRecord };
    TKind kind = kPlay;
    DWORD handle = 0;
    DWORD flags = 0;
    // Null in a decode channel whose decoder was taken over, and in a URL stream until its whole
    // body has been downloaded; an MP3 played through feed does not use it.
    std::unique_ptr<TDecoder> decoder;
    // Non-zero also marks a tempo stream: the attribute calls refuse a channel without it.
    DWORD sourceHandle = 0;  // play: the decoding stream it took over (freed with it)
    bool freeSource = false;
    // Set once the decoder has moved to a tempo stream; a second FX_TempoCreate on this handle is
    // refused.
    bool usedAsSource = false;
    int rate = 0;
    int chans = 0;
    // Length in source frames; ChannelGetLength counts a negative value as zero.
    int64_t frames = 0;
    // playing
    DWORD state = BASS_ACTIVE_STOPPED;
    bool loop = false;
    bool autofree = false;
    // Change of speed in percent: 0 is normal, 50 is one and a half times as fast. Kept within -90
    // to 400.
    float tempo = 0.0f;
    std::unique_ptr<TResampler> resampler;
    // Made at the first non-zero tempo and kept from then on, even when the tempo returns to 0.
    std::unique_ptr<soundtouch::SoundTouch> stretch;
    // The stretcher has been told that no more input comes; once it is empty too, the stream is
    // over.
    bool stretchFlushed = false;
    std::vector<float> decoded;  // one block of source frames
    std::vector<float> stereo;   // the same as stereo
    // Interleaved, two floats a frame, whereas pendingPos counts frames: index the vector with
    // pendingPos * 2.
    std::vector<float> pending;  // resampled stereo frames not yet mixed
    size_t pendingPos = 0;
    // The source has nothing more to give. ChannelPlay uses it to tell a stream that ran out from
    // one stopped midway.
    bool sourceEnded = false;
    std::vector<std::pair<HSYNC, SyncProc>> endSyncs;
    std::vector<std::pair<HSYNC, SyncProc>> failSyncs;
    // http/https
    std::shared_ptr<TNetFetch> fetch;
    std::unique_ptr<TFeedDecoder> feed;  // MP3 decoded while it downloads
    // Also the offset in the body from which the next copy starts.
    size_t fed = 0;                      // body bytes handed to it
    bool notMp3 = false;                 // other formats play once downloaded
    bool stalled = false;                // waiting for bytes
    // recording
    std::shared_ptr<TRecordChannel> record;
};

// What the library and the capture thread share. Both hold it by shared_ptr, so it outlives its
// entry in the channel table. Values that change while the thread runs are atomic or under
// ringMutex; handle, proc, source and outRate are set before it starts.
struct TRecordChannel
{
    DWORD handle = 0;
    // Called on the capture thread with each converted block; returning false ends the recording.
    RecordProc proc;
    std::unique_ptr<TInputSource> source;
    std::thread thread;
    std::atomic<bool> run{true};
    int outRate = 16000;
    // Written by ApplyGainLocked and read once a block by the capture thread.
    std::atomic<float> gain{1.0f};
    std::mutex ringMutex;
    // The newest 2048 delivered samples, for the spectrum in ChannelGetData. It starts as silence,
    // so a spectrum asked for early is taken over leading zeros.
    std::vector<float> ring = std::vector<float>(2048, 0.0f);
    // Next place to write, which is also the oldest sample.
    size_t ringPos = 0;
    // The device stopped delivering (set on the capture thread, before run goes false).
    std::atomic<bool> failed{false};
};

struct TInputState
{
    TInputLine line;
    bool on = true;
    float volume = 1.0f;
};

// Everything the library knows, one instance in S(). The mutex guards it, except for mixerRun,
// which is atomic, and events, which has its own lock. Where both locks are needed the state mutex
// is taken first.
struct TState
{
    std::mutex mutex;
    // Made at first use by Backend() or set by SelectFakeBackend.
    std::unique_ptr<TAudioBackend> backend;
    bool fakeSelected = false;
    std::string captureFile;
    // A capture playlist (".lst"): the next line each recording takes, wrapping.
    std::string captureList;
    // Index of the line to take next; it goes back to 0 when captureList changes.
    size_t captureListNext = 0;

    // Faults laid on by SetDeviceFaults (else the environment's).
    bool faultsSet = false;
    TDeviceFault outputFault;
    TDeviceFault captureFault;

    bool outputInit = false;
    // The output stopped taking audio: streams cannot play until it is opened again.
    bool outputLost = false;
    // The mixer writes to it without holding the mutex, so it may be destroyed only after the
    // mixer has been joined.
    std::unique_ptr<TOutputSink> sink;
    std::thread mixer;
    std::atomic<bool> mixerRun{false};
    // The rate the opened sink reports, which may differ from the one asked for in Init; streams
    // are resampled to it.
    int outRate = 44100;
    // Volume of all streams, 0 to 10000, where 10000 leaves them unchanged.
    DWORD gvol = 10000;
    DWORD netPlaylist = 0;

    bool recordInit = false;
    // The number given to RecordInit, kept as it came: a negative one is passed on to OpenCapture
    // too.
    int recordDevice = -1;
    std::vector<TInputState> inputs;

    // Shared ownership lets a caller keep using a channel that has just been taken out of the
    // table.
    std::map<DWORD, std::shared_ptr<TChannel>> channels;
    // One counter for streams and recordings, so a handle names a single channel of either sort.
    DWORD nextHandle = 1;
    DWORD nextSync = 1;

    // Declared last, so destroyed first: its thread is joined while the mutex and the channel
    // table still exist for a handler that is running.
    TEventThread events;

    ~TState()
    {
        // At program exit no thread may be left running on this state.
        mixerRun = false;
        // Joined without holding the mutex, which the mixer needs to finish its current block.
        if (mixer.joinable())
            mixer.join();
        for (auto& [h, c] : channels)
            if (c->kind == TChannel::kRecord) {
                // Lowered before Abort, so the read that Abort ends is taken as a stop and not as
                // a device that failed.
                c->record->run = false;
                if (c->record->source)
                    c->record->source->Abort();
                if (c->record->thread.joinable())
                    c->record->thread.join();
            }
    }
};

// Built on the first call; the language makes that first call thread-safe.
TState& S()
{
    static TState s;
    return s;
}

// Chooses the backend on first use and keeps it, so a later change of the environment has no
// effect until SelectDefaultBackend drops it. Callers hold the state mutex.
TAudioBackend& Backend()
{
    TState& s = S();
    if (!s.backend) {
        const char* env = std::getenv("VOCENDO_AUDIO_BACKEND");
        if (env && std::string(env) == "fake") {
            // The demo's device-free run: one output taking audio in real time, one input.
            s.backend = MakeFakeBackend({{"Fake output", true, false, 0}},
                                        {{"Fake input", true, false, BASS_INPUT_TYPE_MIC}}, 1.0);
        } else {
            s.backend = MakePortAudioBackend();
        }
    }
    return *s.backend;
}

// The device faults in force: those laid on by a test, else the environment's.
void FaultsLocked(TDeviceFault* output, TDeviceFault* capture)
{
    TState& s = S();
    if (s.faultsSet) {
        *output = s.outputFault;
        *capture = s.captureFault;
        // Faults set by a call hide the environment's completely, even where the ones set are
        // empty.
        return;
    }
    *output = {};
    *capture = {};
    const char* env = std::getenv("VOCENDO_AUDIO_FAULTS");
    if (env && *env)
        ParseDeviceFaults(env, output, capture);  // a malformed text lays nothing on
}

TDeviceFault OutputFaultLocked()
{
    TDeviceFault out, cap;
    FaultsLocked(&out, &cap);
    return out;
}

TDeviceFault CaptureFaultLocked()
{
    TDeviceFault out, cap;
    FaultsLocked(&out, &cap);
    return cap;
}

// Path of the file that stands in for the capture device: the one set by call first, then the
// environment's. Empty means a real device is used.
std::string CaptureFile()
{
    TState& s = S();
    if (!s.captureFile.empty())
        return s.captureFile;
    const char* env = std::getenv("VOCENDO_CAPTURE_FILE");
    return env ? std::string(env) : std::string();
}

// Case-sensitive, and something must precede the ending: "a.lst" is a playlist, while ".lst" and
// "A.LST" are taken as sound files.
bool IsPlaylist(const std::string& file)
{
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".lst") == 0;
}

// The WAV file the next recording plays: the capture file itself, or, for a playlist
// (one WAV path a line, relative paths beside the list; blank lines and "#" lines
// skipped), its next line, wrapping, so one exam run answers each question differently.
// Empty when the playlist cannot be read or names nothing.
std::string NextCaptureFileLocked(const std::string& file)
{
    if (!IsPlaylist(file))
        return file;
    TState& s = S();
    // A different list starts at its first line. SetCaptureFile clears captureList, so naming the
    // same list again starts it over as well.
    if (s.captureList != file) {
        s.captureList = file;
        s.captureListNext = 0;
    }
    // The list is read again for each recording, so an edit between two recordings counts.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Takes off the carriage return of a file with Windows line ends, along with trailing
        // blanks.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        line.erase(0, first);
        // With the list "/x/exam.lst" the line "a.wav" becomes "/x/a.wav". If the list's own path
        // has no slash, the line stays relative to the working directory.
        if (line.front() != '/') {
            const size_t slash = file.find_last_of('/');
            if (slash != std::string::npos)
                line = file.substr(0, slash + 1) + line;
        }
        lines.push_back(line);
    }
    if (lines.empty())
        return std::string();
    // The remainder is taken again because the list may have become shorter since last time: with
    // captureListNext at 4 and three lines now, line index 1 is played and 2 comes next.
    const std::string chosen = lines[s.captureListNext % lines.size()];
    s.captureListNext = (s.captureListNext + 1) % lines.size();
    return chosen;
}

// The capture devices as callers see them. A NoDevice fault empties the list even when a capture
// file is set; a capture file replaces the real devices with one default device that has a single
// microphone line.
std::vector<TCaptureDevice> CaptureDevicesLocked()
{
    if (CaptureFaultLocked().kind == TDeviceFault::NoDevice)
        return {};
    std::string file = CaptureFile();
    if (!file.empty())
        return {{{"File input", file, BASS_DEVICE_ENABLED | BASS_DEVICE_DEFAULT}, {{"Microphone", BASS_INPUT_TYPE_MIC}}}};
    return Backend().CaptureDevices();
}

DWORD NewHandleLocked()
{
    TState& s = S();
    // Handles are never 0 and never reused within a run of the program.
    return s.nextHandle++;
}

std::shared_ptr<TChannel> FindLocked(DWORD h)
{
    auto it = S().channels.find(h);
    return it == S().channels.end() ? nullptr : it->second;
}

// Empties each stage that may still hold audio, so that no tail of the earlier pass is heard after
// the rewind. The tempo and the syncs stay as they are.
void ResetPlayback(TChannel& c)
{
    if (c.decoder)
        c.decoder->Rewind();
    if (c.resampler)
        c.resampler->Reset();
    if (c.stretch)
        c.stretch->clear();
    c.stretchFlushed = false;
    c.pending.clear();
    c.pendingPos = 0;
    c.sourceEnded = false;
}

// Posts one event for each handler. The handler is copied into the event, so it can still run when
// the channel has been freed by the mixer.
void QueueSyncsLocked(const std::vector<std::pair<HSYNC, SyncProc>>& syncs, DWORD h)
{
    for (const auto& [sync, proc] : syncs) {
        // Named copies, because a lambda cannot capture structured bindings before C++20.
        HSYNC id = sync;
        SyncProc p = proc;
        S().events.Post(h, [p, id, h] { p(id, h, 0); });
    }
}

// The output stopped taking audio: every stream that was playing stops and is told.
void OutputLostLocked()
{
    TState& s = S();
    s.outputLost = true;
    // Stalled streams count as playing here. Leaving both states makes the mixer pass over them;
    // paused and stopped streams keep their state and hear nothing.
    for (auto& [h, c] : s.channels)
        if (c->kind == TChannel::kPlay && (c->state == BASS_ACTIVE_PLAYING || c->state == BASS_ACTIVE_STALLED)) {
            c->state = BASS_ACTIVE_PAUSED_DEVICE;
            QueueSyncsLocked(c->failSyncs, h);
        }
}

void QueueEndLocked(TChannel& c)
{
    QueueSyncsLocked(c.endSyncs, c.handle);
}

// Decodes the next block into c.pending at the output rate. False at the end of the
// source (after queuing the end event of a pass when looping and rewinding).
bool FillFromFeed(TChannel& c, int outRate)
{
    // Hands the decoder the bytes that arrived since the last call, then asks it for one block.
    std::vector<char> bytes;
    c.fed += c.fetch->CopyFrom(c.fed, &bytes);
    c.feed->Feed(bytes.data(), bytes.size());
    const size_t block = 1024;
    // Room for two channels, since the channel count is read only after a block has been decoded.
    c.decoded.resize(block * 2);
    bool needMore = false;
    const size_t n = c.feed->Read(c.decoded.data(), block, &needMore);
    // Done is asked before the second copy, so bytes that came in after the first one are noticed
    // and the stream is not ended early. They are not fed here: fed stays put and the next call
    // picks them up.
    if (n == 0) {
        // Out of bytes: wait while more may come, else this is the end.
        c.stalled = needMore && !(c.fetch->Done() && c.fetch->CopyFrom(c.fed, &bytes) == 0);
        if (!c.stalled)
            c.sourceEnded = true;
        return false;
    }
    c.rate = c.feed->Rate();
    c.chans = c.feed->Channels();
    // Kept from block to block, and replaced only when passing through unchanged no longer fits
    // the rates. At 44100 Hz in and out it is an identity; with a 48000 Hz output an identity
    // would be wrong, so a new one is made.
    if (!c.resampler || c.resampler->IsIdentity() != (c.rate == outRate))
        c.resampler = std::make_unique<TResampler>(c.rate, outRate, 2);
    c.stereo.resize(n * 2);
    // Mono goes to both sides; of more than two channels the first two are used.
    for (size_t i = 0; i < n; ++i) {
        const float l = c.decoded[i * size_t(c.chans)];
        c.stereo[i * 2] = l;
        c.stereo[i * 2 + 1] = c.chans > 1 ? c.decoded[i * size_t(c.chans) + 1] : l;
    }
    // Produce asks for more only when pending is used up, so this empties it and the vector does
    // not grow with the length of the stream.
    c.pending.erase(c.pending.begin(), c.pending.begin() + long(c.pendingPos * 2));
    c.pendingPos = 0;
    c.resampler->Process(c.stereo.data(), n, c.pending);
    return true;
}

// True means a block was read, though the resampler may not have given any frames for it yet, so
// callers look at pending again. False comes with stalled set when more bytes are expected, or
// with sourceEnded set when the source ran out.
bool FillPending(TChannel& c, int outRate)
{
    c.stalled = false;
    if (c.feed && c.fetch)
        return FillFromFeed(c, outRate);
    if (!c.decoder)
        return false;
    if (!c.resampler || c.resampler->IsIdentity() != (c.rate == outRate))
        c.resampler = std::make_unique<TResampler>(c.rate, outRate, 2);
    const size_t block = 1024;
    c.decoded.resize(block * size_t(c.chans));
    // The second attempt reads after the rewind of a looping stream. There is no third, so a
    // looping source that yields nothing at all ends instead of spinning here with the mutex held.
    for (int attempt = 0; attempt < 2; ++attempt) {
        size_t n = c.decoder->Read(c.decoded.data(), block);
        if (n > 0) {
            c.stereo.resize(n * 2);
            for (size_t i = 0; i < n; ++i) {
                float l = c.decoded[i * size_t(c.chans)];
                float r = c.chans > 1 ? c.decoded[i * size_t(c.chans) + 1] : l;
                c.stereo[i * 2] = l;
                c.stereo[i * 2 + 1] = r;
            }
            c.pending.erase(c.pending.begin(), c.pending.begin() + long(c.pendingPos * 2));
            c.pendingPos = 0;
            c.resampler->Process(c.stereo.data(), n, c.pending);
            return true;
        }
        if (!c.loop)
            break;
        // One pass of a looping stream ended: tell, and go round again.
        QueueEndLocked(c);
        c.decoder->Rewind();
    }
    c.sourceEnded = true;
    return false;
}

// Up to n stereo frames of channel c at the output rate.
size_t Produce(TChannel& c, float* out, size_t n, int outRate)
{
    // Pulls through the stages until n frames are there, the source ends or the download has to be
    // waited for. The count may fall short; stalled tells the caller which of the two it was.
    c.stalled = false;
    // A URL stream gets its decoder here, on the mixer thread, once enough of the body has come in
    // to tell its format.
    if (!c.decoder && !c.feed && c.fetch) {
        std::vector<char> head;
        c.fetch->CopyFrom(0, &head);
        // With fewer than four bytes the question stays open until the next block. Once answered,
        // feed or notMp3 keeps the answer, so the start is not examined again.
        if (!c.notMp3 && head.size() >= 4) {
            if (TFeedDecoder::LooksLikeMp3(head.data(), head.size()))
                c.feed = TFeedDecoder::Create();
            c.notMp3 = !c.feed;
        }
        if (!c.feed) {
            if (!c.fetch->Done()) {
                c.stalled = true;  // silence while the download goes on
                return 0;
            }
            int err = 0;
            // After a failed download there is still no decoder: the function returns 0 without
            // stalled, and the mixer ends the stream with its end event.
            if (!c.fetch->Failed())
                c.decoder = TDecoder::OpenMemory(c.fetch->TakeBody(), &err);
            // With fetch gone, this block is not entered again and the stream behaves like one
            // opened from a file.
            c.fetch.reset();
            if (!c.decoder)
                return 0;
            c.rate = c.decoder->Rate();
            c.chans = c.decoder->Channels();
            c.frames = c.decoder->Frames();
        }
    }
    size_t got = 0;
    while (got < n) {
        // Takes what the stretcher has ready before giving it more. It may need several blocks of
        // input before it yields anything, so the loop feeds it until it does.
        if (c.stretch) {
            uint avail = c.stretch->numSamples();
            if (avail > 0) {
                uint k = c.stretch->receiveSamples(out + got * 2, uint(n - got));
                got += k;
                continue;
            }
            if (c.stretchFlushed)
                break;
            if (c.pendingPos * 2 < c.pending.size() || FillPending(c, outRate)) {
                size_t frames = c.pending.size() / 2 - c.pendingPos;
                c.stretch->putSamples(c.pending.data() + c.pendingPos * 2, uint(frames));
                c.pendingPos += frames;
            } else {
                // Pushes out the frames the stretcher still holds; without it the end of the sound
                // would be cut off. Only streams from FX_TempoCreate have a stretcher, and those
                // have a decoder, so a failed fill means the end here, not a slow download.
                c.stretch->flush();
                c.stretchFlushed = true;
            }
        } else {
            size_t avail = c.pending.size() / 2 - c.pendingPos;
            if (avail == 0) {
                if (!FillPending(c, outRate))
                    break;
                // The block just read may have produced no frames yet, so pending is checked again
                // before copying.
                continue;
            }
            size_t k = std::min(avail, n - got);
            std::memcpy(out + got * 2, c.pending.data() + c.pendingPos * 2, k * 2 * sizeof(float));
            c.pendingPos += k;
            got += k;
        }
    }
    return got;
}

void FreeChannelLocked(DWORD h);

// Body of the mixer thread: each round mixes one block of all playing streams under the mutex,
// then offers it to the sink without the mutex, so other calls are not held up while the sink
// takes it.
void MixerRun()
{
    TState& s = S();
    std::vector<float> mix(size_t(kMixFrames) * 2);
    std::vector<float> one(size_t(kMixFrames) * 2);
    int refusedMs = 0;
    while (s.mixerRun) {
        TOutputSink* sink = nullptr;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            // The plain pointer stays valid outside the lock: Init sets the sink before starting
            // this thread, and Free drops it after joining.
            sink = s.sink.get();
            std::fill(mix.begin(), mix.end(), 0.0f);
            // Read for each block, so a new volume is heard from the next one on; 2500 gives a
            // factor of 0.25.
            const float vol = float(s.gvol) / 10000.0f;
            // Channels to free are gathered first, since erasing one inside the loop would
            // invalidate its iterator.
            std::vector<DWORD> ended;
            for (auto& [h, c] : s.channels) {
                if (c->kind != TChannel::kPlay || (c->state != BASS_ACTIVE_PLAYING && c->state != BASS_ACTIVE_STALLED))
                    continue;
                std::fill(one.begin(), one.end(), 0.0f);
                size_t got = Produce(*c, one.data(), kMixFrames, s.outRate);
                // A short block is mixed as well, so the last frames before a stall or the end are
                // heard.
                for (size_t i = 0; i < got * 2; ++i)
                    mix[i] += one[i] * vol;
                // Tested before the length: a stalled stream also comes up short, and would
                // otherwise be stopped as if it had ended.
                if (c->stalled) {
                    c->state = BASS_ACTIVE_STALLED;  // more bytes are on their way
                    continue;
                }
                c->state = BASS_ACTIVE_PLAYING;
                if (got < size_t(kMixFrames)) {
                    c->state = BASS_ACTIVE_STOPPED;
                    QueueEndLocked(*c);
                    if (c->autofree)
                        ended.push_back(h);
                }
            }
            // Just removed, without Forget: the end event queued a moment ago must still reach its
            // handler.
            for (DWORD h : ended)
                FreeChannelLocked(h);
            // Streams are summed without scaling, so two at 0.8 make 1.6, which is cut to 1.0.
            for (float& v : mix)
                v = std::clamp(v, -1.0f, 1.0f);
        }
        if (!sink || !sink->Write(mix.data(), kMixFrames)) {
            // A device error must not stop the streams at once: keep time, try again; an
            // output that refuses everything for a while is gone.
            const int blockMs = std::max(1, 1000 * kMixFrames / std::max(1, s.outRate));
            std::this_thread::sleep_for(std::chrono::milliseconds(blockMs));
            // At 44100 Hz a block counts as 1024000 / 44100 = 23 ms, so the eleventh refusal in a
            // row, at 253 ms, reaches the limit. One accepted block starts the count again.
            refusedMs += blockMs;
            if (sink && refusedMs >= kOutputLostAfterMs) {
                std::lock_guard<std::mutex> lock(s.mutex);
                // Refusals go on after the loss; the flag makes sure the streams are told once.
                if (!s.outputLost)
                    OutputLostLocked();
            }
        } else {
            refusedMs = 0;
        }
    }
}

// Ends a recording and waits for its thread. Lowering run comes first, then Abort ends a read that
// is still waiting. Call it without the state mutex: the recording procedure may be inside a
// library call that needs it, and the join would then not return.
void StopRecordChannel(const std::shared_ptr<TRecordChannel>& r)
{
    r->run = false;
    if (r->source)
        r->source->Abort();
    if (r->thread.joinable()) {
        // A thread cannot join itself. Once detached it is kept going by its own shared_ptr and
        // leaves its loop when the procedure returns.
        if (r->thread.get_id() == std::this_thread::get_id())
            r->thread.detach();  // stopped from its own procedure
        else
            r->thread.join();
    }
}

// Takes a channel out of the table, and with it the source it was told to free. An unknown handle
// is ignored. Queued events are left alone: StreamFree and ChannelStop drop them, the mixer wants
// them to run.
void FreeChannelLocked(DWORD h)
{
    TState& s = S();
    auto it = s.channels.find(h);
    if (it == s.channels.end())
        return;
    // Keeps the channel alive past the erase, as its fields are still read below.
    std::shared_ptr<TChannel> c = it->second;
    s.channels.erase(it);
    if (c->freeSource && c->sourceHandle)
        s.channels.erase(c->sourceHandle);
}

// Body of a capture thread: reads about 20 ms, converts to the asked rate, applies the gain, notes
// the samples for the spectrum and calls the procedure. The parameter is a shared_ptr by value, so
// the recording stays alive while this runs.
void RecordRun(std::shared_ptr<TRecordChannel> r)
{
    const int inRate = r->source->Rate();
    // 48000 Hz gives 48000 * 20 / 1000 = 960 frames; at least one frame keeps the buffer from
    // being empty.
    const int block = std::max(1, inRate * kRecordBlockMs / 1000);
    std::vector<float> in(static_cast<size_t>(block), 0.0f);
    std::vector<float> conv;
    TResampler rs(inRate, r->outRate, 1);
    std::vector<int16_t> pcm;
    while (r->run) {
        int n = r->source->Read(in.data(), block);
        // run is looked at again because the stop may have come during the read; that block is
        // then dropped.
        if (n <= 0 || !r->run)
            break;
        conv.clear();
        rs.Process(in.data(), size_t(n), conv);
        // The resampler may hold back a block completely; the procedure is not called with
        // nothing.
        if (conv.empty())
            continue;
        const float g = r->gain;
        pcm.resize(conv.size());
        {
            // Released before the procedure is called, so the procedure may itself ask for the
            // spectrum, which takes this mutex.
            std::lock_guard<std::mutex> lock(r->ringMutex);
            for (size_t i = 0; i < conv.size(); ++i) {
                // The upper limit is one step below 1.0: 1.0 * 32768 would not fit a 16-bit
                // sample, while -1.0 gives exactly -32768.
                float v = std::clamp(conv[i] * g, -1.0f, 32767.0f / 32768.0f);
                pcm[i] = int16_t(std::lrint(v * 32768.0f));
                // Stored after gain and rounding, so the spectrum shows what the procedure was
                // given.
                r->ring[r->ringPos] = float(pcm[i]) / 32768.0f;
                r->ringPos = (r->ringPos + 1) % r->ring.size();
            }
        }
        // The length passed is in bytes: 320 samples are reported as 640.
        if (r->proc && !r->proc(r->handle, pcm.data(), DWORD(pcm.size() * sizeof(int16_t))))
            break;
    }
    if (r->run)
        r->failed = true;  // not asked to stop: the device stopped delivering
    r->run = false;
}

// Volume of the first input line that is switched on. With lines present but all off the gain is
// 0, so the recording goes on in silence; a device without lines records at full level.
float InputGainLocked()
{
    for (const TInputState& i : S().inputs)
        if (i.on)
            return i.volume;
    return S().inputs.empty() ? 1.0f : 0.0f;
}

// Hands the gain to recordings already running; they use it from their next block.
void ApplyGainLocked()
{
    const float g = InputGainLocked();
    for (auto& [h, c] : S().channels)
        if (c->kind == TChannel::kRecord)
            c->record->gain = g;
}

// Gives up the caller's lock during the join, because the mixer takes the mutex for each block and
// could not finish otherwise. Other calls can change the state meanwhile, so nothing read before
// this call may be relied on after it.
void StopMixer(std::unique_lock<std::mutex>& lock)
{
    TState& s = S();
    s.mixerRun = false;
    std::thread t = std::move(s.mixer);
    lock.unlock();
    if (t.joinable())
        t.join();
    lock.lock();
}

// Puts an opened decoder into the table as a decode or a play channel, depending on the flags. It
// starts out stopped; the mixer ignores it until ChannelPlay.
HSTREAM AddStreamLocked(std::unique_ptr<TDecoder> d, DWORD flags)
{
    auto c = std::make_shared<TChannel>();
    c->kind = (flags & BASS_STREAM_DECODE) ? TChannel::kDecode : TChannel::kPlay;
    c->handle = NewHandleLocked();
    c->flags = flags;
    c->rate = d->Rate();
    c->chans = d->Channels();
    c->frames = d->Frames();
    c->decoder = std::move(d);
    c->loop = flags & BASS_SAMPLE_LOOP;
    c->autofree = flags & BASS_STREAM_AUTOFREE;
    S().channels[c->handle] = c;
    return c->handle;
}

} // namespace

// ---- general ----

int ErrorGetCode()
{
    return tError;
}

DWORD FX_GetVersion()
{
    return gFxVersion;
}

// 0 puts the built-in version back.
void SetFxVersionForTest(DWORD version)
{
    gFxVersion = version ? version : kFxVersion24;
}

bool SetConfig(DWORD option, DWORD value)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    switch (option) {
    // Larger values are cut to 10000 without an error.
    case BASS_CONFIG_GVOL_STREAM: S().gvol = std::min<DWORD>(value, 10000); return Ok(true);
    case BASS_CONFIG_NET_PLAYLIST: S().netPlaylist = value; return Ok(true);
    default: return Fail(BASS_ERROR_ILLTYPE, false);
    }
}

DWORD GetConfig(DWORD option)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    switch (option) {
    case BASS_CONFIG_GVOL_STREAM: return Ok(S().gvol);
    case BASS_CONFIG_NET_PLAYLIST: return Ok(S().netPlaylist);
    // 0 is a proper setting, so failure is reported as -1.
    default: return Fail(BASS_ERROR_ILLTYPE, DWORD(-1));
    }
}

bool SetConfigPtr(DWORD option, const void* value)
{
    // Downloads never go through a proxy; only "none" is accepted.
    if (option == BASS_CONFIG_NET_PROXY && value == nullptr)
        return Ok(true);
    return Fail(BASS_ERROR_ILLTYPE, false);
}

// ---- output ----

bool GetDeviceInfo(DWORD device, DeviceInfo* info)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::vector<DeviceInfo> list;
    // The devices are asked for anew on each call, so callers can count up until the first false.
    // Under a NoDevice fault the list stays empty and even index 0 fails.
    if (OutputFaultLocked().kind != TDeviceFault::NoDevice)
        list = Backend().OutputDevices();
    if (device >= list.size())
        return Fail(BASS_ERROR_DEVICE, false);
    if (info)
        *info = list[device];
    return Ok(true);
}

bool Init(int device, DWORD freq, DWORD, uintptr_t)
{
    TState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // This holds after a lost output too: outputInit is still set then, so Free must be called
    // before the output can be opened again.
    if (s.outputInit)
        return Fail(BASS_ERROR_ALREADY, false);
    if (freq < 8000 || freq > 192000)
        return Fail(BASS_ERROR_FREQ, false);
    const TDeviceFault fault = OutputFaultLocked();
    if (fault.kind == TDeviceFault::NoDevice)
        return Fail(BASS_ERROR_DEVICE, false);
    if (fault.kind == TDeviceFault::Refuse)
        return Fail(BASS_ERROR_BUSY, false);
    int err = BASS_ERROR_DEVICE;
    std::unique_ptr<TOutputSink> sink = Backend().OpenOutput(device, int(freq), &err);
    if (!sink)
        return Fail(err, false);
    if (fault.kind == TDeviceFault::Lose)
        sink = LoseOutputAfter(std::move(sink), fault.loseAfterSeconds);
    s.outputLost = false;
    // Taken from the sink and not from freq, since the resamplers must aim at the rate really in
    // use.
    s.outRate = sink->Rate();
    s.sink = std::move(sink);
    s.outputInit = true;
    s.mixerRun = true;
    // Started last, when sink and rate are in place. Its first block waits for the mutex, which is
    // held until this function returns.
    s.mixer = std::thread(MixerRun);
    return Ok(true);
}

bool Free()
{
    TState& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.outputInit)
        return Fail(BASS_ERROR_INIT, false);
    // The mixer must have ended before the sink goes, as it writes to it without the mutex.
    StopMixer(lock);
    s.sink.reset();
    s.outputInit = false;
    s.outputLost = false;
    // Streams belong to the output: they go with it, and so do their end events.
    std::vector<DWORD> freed;
    // Decoding streams go as well as playing ones; recordings stay until RecordFree or
    // ChannelStop.
    for (auto it = s.channels.begin(); it != s.channels.end();) {
        if (it->second->kind == TChannel::kRecord) {
            ++it;
            continue;
        }
        freed.push_back(it->first);
        s.events.Forget(it->first);
        it = s.channels.erase(it);
    }
    lock.unlock();
    // Done after unlocking, because a handler still running may need the mutex to finish.
    for (DWORD h : freed)
        s.events.WaitDone(h);
    return Ok(true);
}

// ---- capture ----

bool RecordGetDeviceInfo(DWORD device, DeviceInfo* info)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::vector<TCaptureDevice> list = CaptureDevicesLocked();
    if (device >= list.size())
        return Fail(BASS_ERROR_DEVICE, false);
    if (info)
        *info = list[device].info;
    return Ok(true);
}

bool RecordInit(int device)
{
    TState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.recordInit)
        return Fail(BASS_ERROR_ALREADY, false);
    std::vector<TCaptureDevice> list = CaptureDevicesLocked();
    int index = device;
    // A negative number asks for the default device. If several carry the flag the last one is
    // taken; if none does, index stays -1.
    if (device < 0) {
        index = -1;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].info.flags & BASS_DEVICE_DEFAULT)
                index = int(i);
    }
    // A capture file needs an index from the list. For a real device the probe decides alone, so
    // one that is not in the list can be accepted; it then has no input lines and records at full
    // gain.
    if (!CaptureFile().empty()) {
        if (index < 0 || size_t(index) >= list.size())
            return Fail(BASS_ERROR_DEVICE, false);
    } else {
        int err = BASS_ERROR_DEVICE;
        if (CaptureFaultLocked().kind == TDeviceFault::NoDevice || !Backend().ProbeCapture(device, &err))
            return Fail(err, false);
    }
    s.recordDevice = device;
    s.inputs.clear();
    if (index >= 0 && size_t(index) < list.size())
        for (const TInputLine& l : list[size_t(index)].inputs)
            s.inputs.push_back({l, true, 1.0f});
    s.recordInit = true;
    return Ok(true);
}

// Takes the recordings out of the table under the mutex and stops them after releasing it, as
// StopRecordChannel requires.
bool RecordFree()
{
    TState& s = S();
    std::vector<std::shared_ptr<TRecordChannel>> running;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.recordInit)
            return Fail(BASS_ERROR_INIT, false);
        for (auto it = s.channels.begin(); it != s.channels.end();) {
            if (it->second->kind == TChannel::kRecord) {
                running.push_back(it->second->record);
                it = s.channels.erase(it);
            } else {
                ++it;
            }
        }
        s.recordInit = false;
        s.inputs.clear();
    }
    for (auto& r : running)
        StopRecordChannel(r);
    return Ok(true);
}

// Changes one input line. Flags with neither on nor off leave the switch as it is, and a negative
// volume leaves the volume, so each can be set alone. Running recordings follow at once through
// ApplyGainLocked.
bool RecordSetInput(int input, DWORD flags, float volume)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!S().recordInit)
        return Fail(BASS_ERROR_INIT, false);
    if (input < 0 || size_t(input) >= S().inputs.size())
        return Fail(BASS_ERROR_ILLPARAM, false);
    TInputState& in = S().inputs[size_t(input)];
    if (flags & BASS_INPUT_ON)
        in.on = true;
    else if (flags & BASS_INPUT_OFF)
        in.on = false;
    if (volume >= 0)
        in.volume = std::min(volume, 1.0f);
    ApplyGainLocked();
    return Ok(true);
}

// Returns the line's type with the off bit added when it is switched off, or -1 on failure. volume
// may be null.
DWORD RecordGetInput(int input, float* volume)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!S().recordInit)
        return Fail(BASS_ERROR_INIT, DWORD(-1));
    if (input < 0 || size_t(input) >= S().inputs.size())
        return Fail(BASS_ERROR_ILLPARAM, DWORD(-1));
    const TInputState& in = S().inputs[size_t(input)];
    if (volume)
        *volume = in.volume;
    return Ok(in.line.type | (in.on ? 0 : BASS_INPUT_OFF));
}

bool RecordGetInputName(int input, std::string* name)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!S().recordInit)
        return Fail(BASS_ERROR_INIT, false);
    if (input < 0 || size_t(input) >= S().inputs.size())
        return Fail(BASS_ERROR_ILLPARAM, false);
    if (name)
        *name = S().inputs[size_t(input)].line.name;
    return Ok(true);
}

HRECORD RecordStart(DWORD freq, DWORD chans, DWORD, RecordProc proc)
{
    TState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.recordInit)
        return Fail(BASS_ERROR_INIT, HRECORD(0));
    if (chans != 1)
        return Fail(BASS_ERROR_FORMAT, HRECORD(0));
    if (freq < 8000 || freq > 192000)
        return Fail(BASS_ERROR_FREQ, HRECORD(0));
    // One recording at a time. One whose thread has ended by itself does not count, though its
    // handle remains until it is stopped.
    for (auto& [h, c] : s.channels)
        if (c->kind == TChannel::kRecord && c->record->run)
            return Fail(BASS_ERROR_BUSY, HRECORD(0));
    const TDeviceFault fault = CaptureFaultLocked();
    if (fault.kind == TDeviceFault::Refuse)
        return Fail(BASS_ERROR_BUSY, HRECORD(0));
    int err = BASS_ERROR_DEVICE;
    std::unique_ptr<TInputSource> source;
    std::string file = CaptureFile();
    if (!file.empty()) {
        // This moves the playlist on, so a line whose file cannot be opened is used up and the
        // next recording takes the one after it.
        const std::string take = NextCaptureFileLocked(file);
        err = BASS_ERROR_FILEOPEN;
        if (!take.empty())
            source = MakeFileInput(take, &err);
    }
    else
        source = Backend().OpenCapture(s.recordDevice, int(freq), &err);
    if (!source)
        return Fail(err, HRECORD(0));
    if (fault.kind == TDeviceFault::Lose)
        source = LoseInputAfter(std::move(source), fault.loseAfterSeconds);
    auto r = std::make_shared<TRecordChannel>();
    r->handle = NewHandleLocked();
    r->proc = std::move(proc);
    r->source = std::move(source);
    r->outRate = int(freq);
    // Starts with the current switch and volume settings; later changes come through
    // ApplyGainLocked.
    r->gain = InputGainLocked();
    auto c = std::make_shared<TChannel>();
    c->kind = TChannel::kRecord;
    c->handle = r->handle;
    c->rate = int(freq);
    c->chans = 1;
    c->record = r;
    c->state = BASS_ACTIVE_PLAYING;
    s.channels[c->handle] = c;
    // The procedure may be called before this function has returned the handle, which is why it
    // gets the handle as an argument.
    r->thread = std::thread(RecordRun, r);
    return Ok(r->handle);
}

// ---- streams ----

HSTREAM StreamCreateFile(const std::string& file, uint64_t, uint64_t, DWORD flags)
{
    // The file is opened before the mutex is taken, so slow reading does not hold up the mixer.
    int err = BASS_ERROR_FILEOPEN;
    std::unique_ptr<TDecoder> d = TDecoder::OpenFile(file, &err);
    if (!d)
        return Fail(err, HSTREAM(0));
    std::lock_guard<std::mutex> lock(S().mutex);
    return Ok(AddStreamLocked(std::move(d), flags));
}

HSTREAM StreamCreateMemory(const void* data, uint64_t length, DWORD flags)
{
    if (!data || length == 0)
        return Fail(BASS_ERROR_ILLPARAM, HSTREAM(0));
    int err = BASS_ERROR_FILEFORM;
    const char* p = static_cast<const char*>(data);
    // The bytes are copied, so the caller may release its buffer as soon as this returns.
    std::unique_ptr<TDecoder> d = TDecoder::OpenMemory(std::vector<char>(p, p + length), &err);
    if (!d)
        return Fail(err, HSTREAM(0));
    std::lock_guard<std::mutex> lock(S().mutex);
    return Ok(AddStreamLocked(std::move(d), flags));
}

HSTREAM StreamCreateURL(const std::string& url, DWORD, DWORD flags)
{
    const std::string lower = [&] {
        std::string l = url.substr(0, 8);
        std::transform(l.begin(), l.end(), l.begin(), ::tolower);
        return l;
    }();
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        return Fail(BASS_ERROR_ILLPARAM, HSTREAM(0));
    {
        // Checked early to avoid a pointless download. The lock is released again before the wait,
        // which can last ten seconds and would otherwise silence the mixer.
        std::lock_guard<std::mutex> lock(S().mutex);
        if (!S().outputInit && !(flags & BASS_STREAM_DECODE))
            return Fail(BASS_ERROR_INIT, HSTREAM(0));
    }
    auto fetch = std::make_shared<TNetFetch>(url);
    int err = fetch->WaitForStart(kUrlStartTimeoutMs);
    if (err != 0)
        return Fail(err, HSTREAM(0));
    std::lock_guard<std::mutex> lock(S().mutex);
    // Has neither decoder nor format yet: rate and chans stay 0 until Produce has seen enough of
    // the body.
    auto c = std::make_shared<TChannel>();
    c->kind = TChannel::kPlay;
    c->handle = NewHandleLocked();
    c->flags = flags;
    c->fetch = fetch;
    c->loop = flags & BASS_SAMPLE_LOOP;
    c->autofree = flags & BASS_STREAM_AUTOFREE;
    S().channels[c->handle] = c;
    return Ok(c->handle);
}

HSTREAM FX_TempoCreate(DWORD chan, DWORD flags)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::shared_ptr<TChannel> src = FindLocked(chan);
    if (!src)
        return Fail(BASS_ERROR_HANDLE, HSTREAM(0));
    // The source must be a decoding stream that still has its decoder; one decoder cannot feed two
    // streams, as each would advance the other's position.
    if (src->kind != TChannel::kDecode || src->usedAsSource || !src->decoder)
        return Fail(BASS_ERROR_DECODE_CHANNEL, HSTREAM(0));
    auto c = std::make_shared<TChannel>();
    c->kind = TChannel::kPlay;
    c->handle = NewHandleLocked();
    c->flags = flags;
    c->rate = src->rate;
    c->chans = src->chans;
    c->frames = src->frames;
    // The source keeps its entry without a decoder, so its handle remains valid until it is freed
    // by itself or, with BASS_FX_FREESOURCE, along with this stream.
    c->decoder = std::move(src->decoder);
    src->usedAsSource = true;
    c->sourceHandle = chan;
    c->freeSource = flags & BASS_FX_FREESOURCE;
    c->loop = flags & BASS_SAMPLE_LOOP;
    c->autofree = flags & BASS_STREAM_AUTOFREE;
    S().channels[c->handle] = c;
    return Ok(c->handle);
}

bool StreamFree(HSTREAM handle)
{
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        std::shared_ptr<TChannel> c = FindLocked(handle);
        // Recordings are ended by ChannelStop or RecordFree, which also stop their thread.
        if (!c || c->kind == TChannel::kRecord)
            return Fail(BASS_ERROR_HANDLE, false);
        FreeChannelLocked(handle);
        // With the channel out of the table and the mutex held, the mixer cannot queue another
        // event for it, so nothing is left once these are dropped.
        S().events.Forget(handle);
    }
    S().events.WaitDone(handle);
    return Ok(true);
}

// ---- channels ----

bool ChannelPlay(DWORD handle, bool restart)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::shared_ptr<TChannel> c = FindLocked(handle);
    if (!c)
        return Fail(BASS_ERROR_HANDLE, false);
    if (c->kind == TChannel::kDecode)
        return Fail(BASS_ERROR_DECODE_CHANNEL, false);
    // A recording runs from RecordStart on; there is nothing to start.
    if (c->kind == TChannel::kRecord)
        return Ok(true);
    if (!S().outputInit)
        return Fail(BASS_ERROR_INIT, false);
    if (S().outputLost)
        return Fail(BASS_ERROR_DEVICE, false);
    // A stream that played to its end starts again from the beginning.
    if (restart || (c->sourceEnded && c->state == BASS_ACTIVE_STOPPED))
        ResetPlayback(*c);
    // While a download is attached the stream begins as stalled; the mixer changes that to playing
    // with the first block that does not stall.
    c->state = c->fetch ? BASS_ACTIVE_STALLED : BASS_ACTIVE_PLAYING;
    return Ok(true);
}

bool ChannelPause(DWORD handle)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::shared_ptr<TChannel> c = FindLocked(handle);
    if (!c)
        return Fail(BASS_ERROR_HANDLE, false);
    if (c->kind != TChannel::kPlay)
        return Fail(BASS_ERROR_NOTAVAIL, false);
    if (c->state != BASS_ACTIVE_PLAYING && c->state != BASS_ACTIVE_STALLED)
        return Fail(BASS_ERROR_NOPLAY, false);
    // Buffers and decoder stay as they are, so a later ChannelPlay without restart goes on at the
    // same spot.
    c->state = BASS_ACTIVE_PAUSED;
    return Ok(true);
}

bool ChannelStop(DWORD handle)
{
    // Declared outside the locked block, so the recording survives its removal from the table and
    // can be joined without the mutex.
    std::shared_ptr<TRecordChannel> record;
    bool freed = false;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        std::shared_ptr<TChannel> c = FindLocked(handle);
        if (!c)
            return Fail(BASS_ERROR_HANDLE, false);
        if (c->kind == TChannel::kRecord) {
            // A stopped recording channel is gone, as with the devices' own.
            record = c->record;
            S().channels.erase(handle);
        } else {
            // The position is kept: after a stop midway, ChannelPlay without restart goes on from
            // there.
            c->state = BASS_ACTIVE_STOPPED;
            if (c->autofree) {
                FreeChannelLocked(handle);
                S().events.Forget(handle);
                freed = true;
            }
        }
    }
    if (record)
        StopRecordChannel(record);  // after this no recording block arrives any more
    if (freed)
        S().events.WaitDone(handle);
    return Ok(true);
}

DWORD ChannelIsActive(DWORD handle)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::shared_ptr<TChannel> c = FindLocked(handle);
    if (!c)
        return Fail(BASS_ERROR_HANDLE, BASS_ACTIVE_STOPPED);
    // The failure is looked at first, since a recording that lost its device has run lowered as
    // well and would otherwise count as an ordinary stop.
    if (c->kind == TChannel::kRecord)
        return Ok(c->record->failed ? BASS_ACTIVE_PAUSED_DEVICE
                                    : c->record->run ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED);
    if (c->kind == TChannel::kDecode)
        return Ok(c->usedAsSource || c->sourceEnded ? BASS_ACTIVE_STOPPED : BASS_ACTIVE_PLAYING);
    return Ok(c->state);
}

HSYNC ChannelSetSync(DWORD handle, DWORD type, uint64_t, SyncProc proc)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::shared_ptr<TChannel> c = FindLocked(handle);
    if (!c)
        return Fail(BASS_ERROR_HANDLE, HSYNC(0));
    // An empty handler is refused here, as the event thread calls handlers without checking them.
    if (!proc || (type != BASS_SYNC_END && type != BASS_SYNC_DEV_FAIL) || c->kind == TChannel::kRecord)
        return Fail(BASS_ERROR_ILLTYPE, HSYNC(0));
    HSYNC id = S().nextSync++;
    (type == BASS_SYNC_END ? c->endSyncs : c->failSyncs).emplace_back(id, std::move(proc));
    return Ok(id);
}

bool ChannelSetAttribute(DWORD handle, DWORD attrib, float value)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::shared_ptr<TChannel> c = FindLocked(handle);
    if (!c)
        return Fail(BASS_ERROR_HANDLE, false);
    if (attrib != BASS_ATTRIB_TEMPO || c->kind != TChannel::kPlay || !c->sourceHandle)
        return Fail(BASS_ERROR_ILLTYPE, false);
    c->tempo = std::clamp(value, -90.0f, 400.0f);
    // Setting 0 on a stream that never changed speed makes no stretcher, so its frames keep going
    // straight to the mix.
    if (!c->stretch && c->tempo != 0.0f) {
        c->stretch = std::make_unique<soundtouch::SoundTouch>();
        c->stretch->setChannels(2);
        // The output rate, not the file's, because the stretcher comes after the resampler.
        c->stretch->setSampleRate(uint(S().outRate));
        // Frames already at the output rate go through the stretcher first.
        size_t frames = c->pending.size() / 2 - c->pendingPos;
        if (frames)
            c->stretch->putSamples(c->pending.data() + c->pendingPos * 2, uint(frames));
        c->pendingPos += frames;
    }
    if (c->stretch)
        c->stretch->setTempoChange(double(c->tempo));
    return Ok(true);
}

bool ChannelGetAttribute(DWORD handle, DWORD attrib, float* value)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::shared_ptr<TChannel> c = FindLocked(handle);
    if (!c)
        return Fail(BASS_ERROR_HANDLE, false);
    if (attrib != BASS_ATTRIB_TEMPO || !c->sourceHandle)
        return Fail(BASS_ERROR_ILLTYPE, false);
    if (value)
        *value = c->tempo;
    return Ok(true);
}

uint64_t ChannelGetLength(DWORD handle, DWORD mode)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::shared_ptr<TChannel> c = FindLocked(handle);
    if (!c)
        return Fail(BASS_ERROR_HANDLE, uint64_t(-1));
    if (mode != BASS_POS_BYTE)
        return Fail(BASS_ERROR_ILLPARAM, uint64_t(-1));
    // A URL stream has no known length while it downloads.
    if (c->kind == TChannel::kRecord || (!c->decoder && c->fetch))
        return Fail(BASS_ERROR_NOTAVAIL, uint64_t(-1));
    // Bytes of the stream as 16-bit samples in the file's own rate and channels.
    return Ok(uint64_t(std::max<int64_t>(c->frames, 0)) * uint64_t(c->chans) * 2u);
}

double ChannelBytes2Seconds(DWORD handle, uint64_t pos)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    std::shared_ptr<TChannel> c = FindLocked(handle);
    if (!c)
        return Fail(BASS_ERROR_HANDLE, -1.0);
    if (c->rate <= 0 || c->chans <= 0)
        return Fail(BASS_ERROR_NOTAVAIL, -1.0);
    // Undoes the counting of ChannelGetLength: three seconds of mono at 22050 Hz are 66150 frames
    // or 132300 bytes, and 132300 / (22050 * 1 * 2) gives 3 again.
    return Ok(double(pos) / (double(c->rate) * c->chans * 2.0));
}

DWORD ChannelGetData(DWORD handle, void* buffer, DWORD length)
{
    std::shared_ptr<TRecordChannel> r;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        std::shared_ptr<TChannel> c = FindLocked(handle);
        if (!c)
            return Fail(BASS_ERROR_HANDLE, DWORD(-1));
        // The one supported request is the spectrum of a recording. The buffer must have room for
        // 1024 floats, that is 4096 bytes.
        if (c->kind != TChannel::kRecord || length != BASS_DATA_FFT2048 || !buffer)
            return Fail(BASS_ERROR_NOTAVAIL, DWORD(-1));
        r = c->record;
    }
    // A copy, so the transform runs without ringMutex and the capture thread is not kept waiting.
    // With ringPos at 100 it starts with ring[100] and ends with ring[99].
    std::vector<float> samples(2048);
    {
        std::lock_guard<std::mutex> lock(r->ringMutex);
        // Oldest first.
        for (size_t i = 0; i < 2048; ++i)
            samples[i] = r->ring[(r->ringPos + i) % 2048];
    }
    Fft2048Magnitudes(samples.data(), static_cast<float*>(buffer));
    return Ok(DWORD(1024 * sizeof(float)));
}

// Decodes a whole file on the calling thread, without the state mutex and without an opened
// output. samples is emptied first, so an unsuitable rate or an unreadable file leaves it empty.
bool DecodeFileMono16(const std::string& file, DWORD freq, std::vector<int16_t>* samples)
{
    if (!samples)
        return Fail(BASS_ERROR_ILLPARAM, false);
    samples->clear();
    if (freq < 8000 || freq > 192000)
        return Fail(BASS_ERROR_FREQ, false);
    int err = BASS_ERROR_FILEOPEN;
    std::unique_ptr<TDecoder> d = TDecoder::OpenFile(file, &err);
    if (!d)
        return Fail(err, false);
    const int chans = std::max(1, d->Channels());
    TResampler resampler(d->Rate(), int(freq), 1);
    std::vector<float> block(4096 * size_t(chans));
    std::vector<float> mono;
    std::vector<float> out;
    for (;;) {
        const size_t n = d->Read(block.data(), 4096);
        if (n == 0)
            break;
        mono.resize(n);
        // All channels are averaged, unlike in playback, which uses the first two: 0.5 and 0.25
        // become 0.375.
        for (size_t i = 0; i < n; ++i) {
            float sum = 0;
            for (int c = 0; c < chans; ++c)
                sum += block[i * size_t(chans) + size_t(c)];
            mono[i] = sum / float(chans);
        }
        out.clear();
        resampler.Process(mono.data(), n, out);
        // Scaled by 32767, so full level in either direction fits: 1.0 gives 32767 and -1.0 gives
        // -32767.
        for (float v : out)
            samples->push_back(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    }
    return Ok(true);
}

// ---- choosing the backend ----

void SelectFakeBackend(const std::vector<TFakeDevice>& outputs, const std::vector<TFakeDevice>& captures,
                       double speed)
{
    // Recordings and output are closed first, so no thread is still using the old backend's
    // devices when it is replaced. If they were not open, the calls fail without effect.
    RecordFree();
    Free();
    std::lock_guard<std::mutex> lock(S().mutex);
    S().backend = MakeFakeBackend(outputs, captures, speed);
    S().fakeSelected = true;
}

void SelectDefaultBackend()
{
    RecordFree();
    Free();
    std::lock_guard<std::mutex> lock(S().mutex);
    // The next call that needs a backend chooses one afresh from the environment.
    S().backend.reset();
    S().fakeSelected = false;
}

// Counts for device lists and for openings from now on; an output or recording already open is not
// changed.
void SetDeviceFaults(const TDeviceFault& output, const TDeviceFault& capture)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().faultsSet = true;
    S().outputFault = output;
    S().captureFault = capture;
}

void ClearDeviceFaults()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().faultsSet = false;
    S().outputFault = {};
    S().captureFault = {};
}

void SetCaptureFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().captureFile = path;
    // Makes a playlist begin at its first line again, even when the path is the same as before.
    S().captureList.clear();
}

} // namespace bass
