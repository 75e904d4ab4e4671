#pragma once
// Downloads one http/https address into memory on its own thread (libcurl).

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bass {

class TNetFetch
{
public:
    explicit TNetFetch(std::string url);
    ~TNetFetch();  // aborts and joins

    // Waits (at most timeoutMs) until the reply's status is known. 0 when the body is
    // coming, else the library error code (no network, not found, time-out, ...).
    int WaitForStart(int timeoutMs);
    // True when the whole body arrived (or the download failed: Failed()).
    bool Done() const { return FDone; }
    bool Failed() const { return FFailed; }
    std::vector<char> TakeBody();
    // Appends the body bytes from offset that have arrived so far; returns how many.
    size_t CopyFrom(size_t offset, std::vector<char>* out);

    // Downloads larger than this fail: sounds are small.
    static constexpr size_t MaxBytes = 64u << 20;

private:
    void Run();
    static size_t OnData(char* p, size_t size, size_t n, void* user);
    static int OnProgress(void* user, long long, long long, long long, long long);

    std::string FUrl;
    std::mutex FMutex;
    std::condition_variable FStarted;
    int FStartState = -2;  // -2 unknown, 0 body coming, > 0 error code
    std::vector<char> FBody;
    std::atomic<bool> FDone{false};
    std::atomic<bool> FFailed{false};
    std::atomic<bool> FAbort{false};
    std::thread FThread;
};

} // namespace bass
