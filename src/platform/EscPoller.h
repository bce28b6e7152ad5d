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
// TEscLoopScope on the interface thread. While one runs, and while the program's poller pumps
// (a macro's run polls Esc too), the user's input is held back in one place, the input door: no
// click, key, wheel, shortcut or close of a window reaches a control, and no control's own timer
// (a held scroll arrow's or button's repeat) fires. Esc is noted for the poll instead; a held
// key's repeats are dropped, so that steps do not heap up. The rest is delivered after the
// outermost loop has ended, in the order it came, as if it came then: a button pressed before the
// loop and released in it gets its release, and its click then. A control need not know of loops.
// A modal box that opens within a loop (its own message) gets its input.
class TEscLoopScope {
  public:
    TEscLoopScope();
    ~TEscLoopScope();
    TEscLoopScope(const TEscLoopScope&) = delete;
    TEscLoopScope& operator=(const TEscLoopScope&) = delete;

  private:
    bool counted_; // entered on the interface thread; a worker's loop pumps nothing
};

// A wait the user can type into that takes no input meanwhile: a save, an open or an import
// that keeps the interface thread busy. While one lives on the interface thread the user's input
// is held as within a loop that polls Esc, Esc among it (nothing polls it: it is a key for after
// the wait). What the window system brought during the wait is taken in at its end, before any
// window it was aimed at is blocked by a box the wait's end opens, and the whole is delivered
// once the outermost wait or loop has ended, in the order it came, as after a redraw: a shortcut
// typed during a save opens its form, and the keys typed after it reach that form. Keys that come
// for a window blocked by a box the wait shows from inside it (its message) are held too, never
// given to that box: they act once it has been answered and the wait has ended.
class TInputWait {
  public:
    TInputWait();
    ~TInputWait();
    TInputWait(const TInputWait&) = delete;
    TInputWait& operator=(const TInputWait&) = delete;

  private:
    bool counted_; // entered on the interface thread
};

// For the life of a form's modal run: keys the window system brings to a window the form blocks
// (typed while the form was being built, or before the window manager focused it), which Qt would
// drop, go to the form, in their order, to the field its showing focused. A form with no field to
// type into (a message box, a confirmation strip) asks a question and is no such form: what was
// typed for something else must not answer it (ExecModal gives only forms with a field one).
class TKeysForAForm {
  public:
    explicit TKeysForAForm(QObject& form);
    ~TKeysForAForm();
    TKeysForAForm(const TKeysForAForm&) = delete;
    TKeysForAForm& operator=(const TKeysForAForm&) = delete;
};

// True while a loop that polls Esc runs on the interface thread.
bool InEscLoop();

// True while input is held back: within a loop that polls Esc, a pump of the program's poller or
// a wait (TInputWait).
bool HoldingInput();

// For work that does not come from input (a timer's, a file handed over by a later start, a
// drop): runs the action now when input is not held and nothing held or waiting comes before it.
// Otherwise the action waits behind what came before it: held input and waiting actions run in
// order from the event loop once the outermost loop has ended, never between two pumps of a loop,
// and a waiting action not while a modal box or a pop-up is open (a box the loop's own code shows
// at its end, before that code has finished, or one held input opened): held input behind it
// goes on meanwhile, in its order, so that the answer typed for the box reaches it whole. Held
// keys that wait for a window of the program to have the focus (the user went to another program
// while they were held) hold no action back: it runs meanwhile. An action whose context has gone
// is dropped.
void RunOutsideEscLoops(QObject* context, std::function<void()> action);

// Pumps the application's pending events at most every few milliseconds, with the input held
// back (see above), and reports an Esc pressed meanwhile.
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
    // Between two readings of the clock a poll answers at once, where it is made: a macro
    // polls before every statement.
    bool EscPressed() override {
        if (pollsToClock_ == 0) return ReadClock();
        --pollsToClock_;
        return false;
    }

  private:
    bool ReadClock();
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
