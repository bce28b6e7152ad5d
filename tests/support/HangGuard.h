// Guards a computation that must end, on bad input too, against a hang: not a speed check. The
// limit is the processor time of the guarded thread, so a slow, loaded or descheduled machine
// does not reach it; a loop that never ends does, and stops the test program with a message
// there instead of holding it until the test's time-out.
#pragma once

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

// The processor time the calling thread has spent, in seconds: what a computation costs,
// whatever else the machine is busy with.
double ThreadSeconds();

class THangGuard {
  public:
    // Far above what the guarded computations take in the sanitizer build here (at most some tens
    // of milliseconds), so out of reach of a machine ten times slower, and far below what a loop
    // that does not end takes.
    static constexpr double kLimitSeconds = 10;

    explicit THangGuard(std::string what, double limitSeconds = kLimitSeconds);
    ~THangGuard();
    THangGuard(const THangGuard&) = delete;
    THangGuard& operator=(const THangGuard&) = delete;

    // The processor seconds the guarded thread has spent since the guard was made.
    double Seconds() const;

  private:
    void Watch();

    const std::string what_;
    const double limit_;
    clockid_t clock_{};
    double start_ = 0;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread watcher_;
};
