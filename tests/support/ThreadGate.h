// A gate that work on other threads stops at until the test opens it, through a hook of the
// program's: what must not wait for that work is seen not to, on any machine and at any speed.
// Work held for kHoldLimit goes on by itself and is noted, so that a caller that does wait for
// it fails its test instead of hanging. The state is shared with the hook, which a worker may
// still run after the gate is gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TThreadGate {
  public:
    // Far beyond any wait of a test for the work it holds, however slow the machine.
    static constexpr std::chrono::seconds kHoldLimit{60};

    TThreadGate() : state_(std::make_shared<TState>()) {}
    ~TThreadGate() { Open(); }
    TThreadGate(const TThreadGate&) = delete;
    TThreadGate& operator=(const TThreadGate&) = delete;

    void Open() { state_->Set(true); }
    void Close() { state_->Set(false); }
    // What has come to the gate, held or let through, in its order.
    std::vector<std::string> Arrived() const {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->arrived;
    }
    // Waits until what has come holds `came`, at most kHoldLimit; answers whether it does.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& came) const {
        std::unique_lock<std::mutex> lock(state_->mutex);
        return state_->came.wait_for(lock, kHoldLimit, [&] { return came(state_->arrived); });
    }
    // True when work waited kHoldLimit at the closed gate and went on by itself.
    bool HeldTooLong() const {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->heldTooLong;
    }

  protected:
    // The hook's side: notes `what` has come, and holds it while the gate is closed.
    std::function<void(const std::string&)> Pass() const {
        return [state = state_](const std::string& what) { state->Pass(what); };
    }

  private:
    struct TState {
        mutable std::mutex mutex;
        mutable std::condition_variable opened, came;
        bool open = false;
        bool heldTooLong = false;
        std::vector<std::string> arrived;

        void Pass(const std::string& what) {
            std::unique_lock<std::mutex> lock(mutex);
            arrived.push_back(what);
            came.notify_all();
            if (!opened.wait_for(lock, kHoldLimit, [this] { return open; })) heldTooLong = true;
        }
        void Set(bool to) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                open = to;
            }
            opened.notify_all();
        }
    };
    std::shared_ptr<TState> state_;
};
