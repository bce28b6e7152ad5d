// A gate the picture decodes of the pool stop at, on their worker threads, until the test opens
// it: what must not wait for a decode is seen not to, on any machine and at any speed. A decode
// held for kHoldLimit goes on by itself and is noted, so that a caller that does wait for it
// fails its test instead of hanging.
#pragma once

#include "platform/PictureDecodes.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TDecodeGate {
  public:
    // Far beyond any wait of a test for the decodes it holds, however slow the machine.
    static constexpr std::chrono::seconds kHoldLimit{60};

    TDecodeGate() : state_(std::make_shared<TState>()) {
        SetPictureDecodeHook([state = state_](const std::string& path) { state->Pass(path); });
    }
    ~TDecodeGate() {
        Open();
        SetPictureDecodeHook({});
    }
    TDecodeGate(const TDecodeGate&) = delete;
    TDecodeGate& operator=(const TDecodeGate&) = delete;

    void Open() { state_->Set(true); }
    void Close() { state_->Set(false); }
    // The decodes that have come to the gate, held or let through, by path.
    std::vector<std::string> Arrived() const {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->arrived;
    }
    // Waits until a decode of a path ending in `name` has come to the gate, at most kHoldLimit;
    // answers whether it came.
    bool WaitFor(const std::string& name) const {
        std::unique_lock<std::mutex> lock(state_->mutex);
        return state_->came.wait_for(lock, kHoldLimit, [&] {
            for (const std::string& path : state_->arrived)
                if (path.ends_with(name)) return true;
            return false;
        });
    }
    // True when a decode waited kHoldLimit at the closed gate and went on by itself.
    bool HeldTooLong() const {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->heldTooLong;
    }

  private:
    // Shared with the hook, which a worker may still run after the gate is gone.
    struct TState {
        mutable std::mutex mutex;
        mutable std::condition_variable opened, came;
        bool open = false;
        bool heldTooLong = false;
        std::vector<std::string> arrived;

        void Pass(const std::string& path) {
            std::unique_lock<std::mutex> lock(mutex);
            arrived.push_back(path);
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
