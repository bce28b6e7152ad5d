// The small worker pool of the file readers and writers: threads made for one batch of items,
// each taking the next item from a shared counter.
#include "files/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMaxThreads = 8;

size_t Cores() {
    return std::max<size_t>(1, std::thread::hardware_concurrency());
}

// Starts up to `wanted` threads running `body`; fewer when the system has no more to give.
template <class Body> std::vector<std::thread> StartThreads(size_t wanted, const Body& body) {
    std::vector<std::thread> threads;
    threads.reserve(wanted);
    for (size_t t = 0; t < wanted; ++t) {
        try {
            threads.emplace_back(body);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the others take the items
        }
    }
    return threads;
}

void JoinAll(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
}

// The shared state of RunInOrder: which item begins next, which have ended, and the item the
// calling thread waits for, which bounds how far the helpers may run ahead.
class TOrderedItems {
  public:
    TOrderedItems(size_t count, const std::function<void(size_t)>& work)
        : count_(count), work_(work), ended_(count, 0), errors_(count) {}

    // A helper's loop: the next item within the window, until none is left or Stop.
    void Help() {
        std::unique_lock lock(mutex_);
        for (;;) {
            mayBegin_.wait(lock, [&] { return stop_ || next_ >= count_ || next_ < limit_; });
            if (stop_ || next_ >= count_) return;
            const size_t i = next_++;
            lock.unlock();
            try {
                work_(i);
            } catch (...) {
                errors_[i] = std::current_exception();
            }
            lock.lock();
            ended_[i] = 1;
            if (i == waited_) hasEnded_.notify_one();
        }
    }

    // Waits until item i has ended, letting the helpers begin items up to i + kItemsAhead - 1.
    void WaitFor(size_t i) {
        std::unique_lock lock(mutex_);
        waited_ = i;
        limit_ = i + kItemsAhead;
        mayBegin_.notify_all();
        hasEnded_.wait(lock, [&] { return ended_[i] != 0; });
    }

    void Stop() {
        std::lock_guard lock(mutex_);
        stop_ = true;
        mayBegin_.notify_all();
    }

    const std::exception_ptr& Error(size_t i) const { return errors_[i]; }

  private:
    const size_t count_;
    const std::function<void(size_t)>& work_;
    std::mutex mutex_;
    std::condition_variable mayBegin_, hasEnded_;
    size_t next_ = 0, waited_ = 0, limit_ = kItemsAhead;
    bool stop_ = false;
    std::vector<char> ended_; // guarded by mutex_
    std::vector<std::exception_ptr> errors_;
};

} // namespace

void RunInParallel(size_t count, const std::function<void(size_t)>& work) {
    std::vector<std::exception_ptr> errors(count);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    const size_t helpers = std::min({kMaxThreads, Cores(), count}) - (count > 0 ? 1 : 0);
    std::vector<std::thread> threads = StartThreads(helpers, worker);
    worker();
    JoinAll(threads);
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

bool RunInOrder(size_t count, bool parallel, const std::function<void(size_t)>& work,
                const std::function<bool(size_t)>& done) {
    TOrderedItems items(count, work);
    std::vector<std::thread> threads;
    if (parallel && count > 1)
        threads = StartThreads(std::min({kMaxThreads, Cores(), count}), [&] { items.Help(); });
    const bool alone = threads.empty();
    bool finished = true;
    std::exception_ptr error;
    for (size_t i = 0; i < count; ++i) {
        if (alone) {
            try {
                work(i);
            } catch (...) {
                error = std::current_exception();
                break;
            }
        } else {
            items.WaitFor(i);
            if (items.Error(i)) {
                error = items.Error(i);
                break;
            }
        }
        try {
            finished = done(i);
        } catch (...) {
            error = std::current_exception();
            break;
        }
        if (!finished) break;
    }
    items.Stop();
    JoinAll(threads);
    if (error) std::rethrow_exception(error);
    return finished;
}
