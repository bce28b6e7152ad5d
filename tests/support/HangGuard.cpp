#include "support/HangGuard.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

double SecondsOf(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

double ThreadSeconds() {
    return SecondsOf(CLOCK_THREAD_CPUTIME_ID);
}

THangGuard::THangGuard(std::string what, double limitSeconds)
    : what_(std::move(what)), limit_(limitSeconds) {
    pthread_getcpuclockid(pthread_self(), &clock_);
    start_ = SecondsOf(clock_);
    watcher_ = std::thread([this] { Watch(); });
}

THangGuard::~THangGuard() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    done_.notify_one();
    watcher_.join();
}

double THangGuard::Seconds() const {
    return SecondsOf(clock_) - start_;
}

// Looks at the guarded thread's processor time now and then; a thread past the limit is in a
// loop that does not end, and nothing but the end of the program takes it out of there.
void THangGuard::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_.wait_for(lock, std::chrono::milliseconds(100), [this] { return finished_; })) {
        if (Seconds() < limit_) continue;
        std::fprintf(stderr, "\nHANG: %s: still running after %.1f s of processor time\n",
                     what_.c_str(), Seconds());
        std::fflush(stderr);
        std::abort();
    }
}
