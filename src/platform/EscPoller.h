// The Esc key that stops long loops (redraws, prints, exports) is polled through TEscPoller.
// The program's poller pumps pending input and notes an Esc press; tests script it.
#pragma once

#include <functional>

class QObject;

class TEscPoller {
  public:
    virtual ~TEscPoller() = default;
    // True when the user pressed Esc since the previous poll.
    virtual bool EscPressed() = 0;
};

// Installs `poller` (not owned; nullptr goes back to the Qt one) and returns the previous.
TEscPoller* SetEscPoller(TEscPoller* poller);

// Installs a poller for the lifetime of this object.
class TEscPollerInstaller {
  public:
    explicit TEscPollerInstaller(TEscPoller& poller) : previous_(SetEscPoller(&poller)) {}
    ~TEscPollerInstaller() { SetEscPoller(previous_); }
    TEscPollerInstaller(const TEscPollerInstaller&) = delete;
    TEscPollerInstaller& operator=(const TEscPollerInstaller&) = delete;

  private:
    TEscPoller* previous_;
};

// --- Loops that poll Esc -------------------------------------------------------------------------
// A loop that polls Esc while it walks a drawing's lists (a redraw, a print, an export) holds a
// TEscLoopScope on the interface thread. Its pumps let through what must not wait for it: the
// release of a button pressed before it, timers, a file handed over by a later start. An action
// they bring (a tool button's or menu item's command, an autosave, opening a file) could change or
// free the lists under the loop, so the frame's actions go through RunOutsideEscLoops.
class TEscLoopScope {
  public:
    TEscLoopScope();
    ~TEscLoopScope();
    TEscLoopScope(const TEscLoopScope&) = delete;
    TEscLoopScope& operator=(const TEscLoopScope&) = delete;

  private:
    bool counted_; // entered on the interface thread; a worker's loop pumps nothing
};

// True while a loop that polls Esc runs on the interface thread.
bool InEscLoop();

// Runs the action now when no loop that polls Esc runs and no earlier action waits. Otherwise
// the action waits, after those before it: the waiting actions run in order from the event loop
// once the outermost loop has ended, one at a time, never between two pumps of a loop, and not
// while a modal box or a pop-up is open (a box the loop's own code shows at its end, before
// that code has finished). An action whose context has gone meanwhile is dropped.
void RunOutsideEscLoops(QObject* context, std::function<void()> action);

// Pumps the application's pending events at most every few milliseconds. While it pumps, an
// Esc key press is noted and swallowed, and other keyboard and mouse input is dropped: a click
// must not start another command in the middle of a redraw. Only the release of a button pressed
// before the pump reaches its widget, which would otherwise stay pressed, and a key's shortcut
// (but Esc's, a held key's repeats and Alt's), whose frame action then waits for the loop's end.
// A redraw polls before every shape, so between pumps only every few polls read a coarse clock;
// the others answer at once. Polls that come slowly (a print's large circles, thousands of chords
// each, or its tiles) read the clock every time, so that the pumps keep their pace.
class TQtEscPoller final : public TEscPoller {
  public:
    // A monotonic clock in nanoseconds.
    using TClock = std::function<long long()>;
    // The program's poller reads the coarse monotonic clock.
    TQtEscPoller();
    // A poller that reads `clock` instead, so that its pace can be followed step by step.
    explicit TQtEscPoller(TClock clock);
    ~TQtEscPoller() override;
    // Between two readings of the clock a poll answers at once, where it is made: a macro
    // polls before every statement.
    bool EscPressed() override {
        if (pollsToClock_ == 0) return ReadClock();
        --pollsToClock_;
        return false;
    }

  private:
    bool ReadClock();
    class TFilter;
    TFilter* filter_;
    TClock clock_;
    long long lastPumpNs_ = -1;
    long long lastClockNs_ = -1;
    unsigned pollsToClock_ = 0;
};

namespace EscPolling {
inline TEscPoller* installed = nullptr;
inline TQtEscPoller& QtPoller() {
    static TQtEscPoller poller;
    return poller;
}
} // namespace EscPolling

// The poller in use: the installed one, else the Qt one.
inline TEscPoller& EscPoller() {
    return EscPolling::installed ? *EscPolling::installed : EscPolling::QtPoller();
}
// Polls the poller in use.
inline bool EscPressed() {
    if (TEscPoller* poller = EscPolling::installed) return poller->EscPressed();
    return EscPolling::QtPoller().EscPressed();
}
