// The Qt Esc poller, and the input door: an application event filter that holds the user's input
// back while a loop that polls Esc runs or the poller pumps, and delivers it after the loop.
#include "platform/EscPoller.h"

#include "platform/ModalOwner.h"
#include "platform/VectorState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <ctime>
#include <deque>
#include <iterator>
#include <memory>
#include <private/qeventpoint_p.h>
#include <private/qguiapplication_p.h>
#include <private/qhighdpiscaling_p.h>
#include <private/qwindow_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <utility>
#include <vector>

// Runs a key sent to an object of the program (not brought by the window system) through the
// application's shortcut map: first as a shortcut override to the object with the focus, then to
// the map. True when a shortcut took the key. Qt Gui exports it (its test library declares it).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace {

// Pumping costs far more than drawing one small shape, so polls closer than this reuse the
// last answer; Esc is still seen well within a human reaction time.
constexpr long long kPumpIntervalNs = 20'000'000;
// Polls that pass between two readings of the clock while polls come quickly. Between pumps
// nothing can be pressed, and such polls make a pump at most a few milliseconds late. Few, since
// the polls that come next may be slow ones: a print's circles of thousands of chords, its tiles.
constexpr unsigned kPollsPerClock = 4;
// Polls that took this long between two readings of the clock come slowly: the next ones read
// it every time, or a pump would be late by several of them.
constexpr long long kSlowPollsNs = kPumpIntervalNs / 4;
// How often what waits looks again whether the box, pop-up or pump before it has gone.
constexpr int kRetryMs = 100;

// The coarse monotonic clock (a few milliseconds of resolution, plenty for a 20 ms interval)
// costs a fraction of the precise one, and a redraw polls before every shape.
long long CoarseNowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

bool IsKey(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride;
}

// Input that is delivered after the loop, as it came.
bool IsHeldInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// Input the program does not take: dropped while held.
bool IsUnusedInput(QEvent::Type type) {
    switch (type) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

struct TWaitingAction {
    QPointer<QObject> Context; // for held input, its receiver
    std::function<void()> Run;
    std::shared_ptr<QEvent> Input; // held input, delivered to Context
};

struct TEscLoops {
    int Depth = 0; // loops that poll Esc
    int Pumps = 0; // pumps of the program's poller under way
    int Waits = 0; // waits the user can type into (TInputWait)
    std::deque<TWaitingAction> Waiting;
    bool RunScheduled = false;
    bool ContinuationPosted = false;
    bool RunningAction = false; // a waiting action runs
    int Delivering = 0;         // deliveries of held input under way, nested in each other's loops
    int DeliveringLevel = -1;   // the event loop level of the innermost one
    int ClosedBoxLevel = 0;     // of the loop of a box a delivery closed, until it has returned
    int HeldInputs = 0;         // of the waiting ones
    bool EscSeen = false;
    bool FocusOwed = false;  // a delivery closed the box that had the focus (AskFocusForTheKey)
    bool FocusAsked = false; // for a held key that waits for it
    // The application whose changes of the focus window run what waits (WatchTheFocus).
    QPointer<QGuiApplication> FocusWatched;
    QPointer<QWidget> ModalAtHold;        // the modal box open when input began to be held
    std::vector<QPointer<QObject>> Forms; // forms run modally (TKeysForAForm), the innermost last
    // Deferred deletes a pump would have run within the loop, to be posted again after it.
    std::vector<QPointer<QObject>> HeldDeletes;
};

TEscLoops& EscLoops() {
    static TEscLoops loops;
    return loops;
}

bool Holding() {
    const TEscLoops& loops = EscLoops();
    return loops.Depth > 0 || loops.Pumps > 0 || loops.Waits > 0;
}

// Esc is polled: a loop or a pump of the poller runs (a wait alone takes Esc as a key).
bool PollingEsc() {
    const TEscLoops& loops = EscLoops();
    return loops.Depth > 0 || loops.Pumps > 0;
}

bool HasWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The modal box open now, unless it was open already when input began to be held. One opened
// within the loop belongs to the loop's own code (its message): it gets its input, or it could
// never be answered; one opened after it (by held input) is where the held input goes next.
QWidget* ModalOpenedWhileHeld() {
    if (!HasWidgets()) return nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != EscLoops().ModalAtHold ? modal : nullptr;
}

// A copy of input to hold. A pointer event's points are Qt's persistent points of the device,
// shared, which the next events move: the copy keeps points of its own, where this event was.
std::shared_ptr<QEvent> CopyToHold(const QEvent& event) {
    std::shared_ptr<QEvent> copy(event.clone());
    if (copy->isPointerEvent()) {
        auto& pointer = static_cast<QPointerEvent&>(*copy);
        for (qsizetype i = 0; i < pointer.pointCount(); ++i)
            QMutableEventPoint::detach(pointer.point(i));
    }
    return copy;
}

// The key last held, or the queue's end.
std::deque<TWaitingAction>::iterator LastHeldKey() {
    std::deque<TWaitingAction>& waiting = EscLoops().Waiting;
    for (auto held = waiting.rbegin(); held != waiting.rend(); ++held)
        if (held->Input && IsKey(held->Input->type())) return std::prev(held.base());
    return waiting.end();
}

// The key as a press or release of its own, not a repeat.
std::shared_ptr<QEvent> AsNewKey(const QKeyEvent& key) {
    auto copy = std::make_shared<QKeyEvent>(
        key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
        key.nativeModifiers(), key.text(), false, key.count(), key.device());
    copy->setTimestamp(key.timestamp());
    return copy;
}

// A held key's repeats are dropped, so that steps (a zoom by a held PgUp) do not heap up behind
// the loop. Qt marks a release and a press of the same key within a few milliseconds of it as a
// repeat; the window system makes a repeat's release and press at one moment, but a letter typed
// twice quickly has its second press later than the first one's release: that press is a key,
// and the release before it is held as one. True when the key is dropped.
bool DropsRepeat(QObject* receiver, const QKeyEvent& key) {
    // A repeat's release waits in the queue for the press after it, which tells what the pair is.
    if (!key.isAutoRepeat() || key.type() != QEvent::KeyPress) return false;
    TEscLoops& loops = EscLoops();
    const auto release = LastHeldKey();
    if (release == loops.Waiting.end() || release->Context != receiver) return true;
    const auto& released = static_cast<const QKeyEvent&>(*release->Input);
    if (released.type() != QEvent::KeyRelease || !released.isAutoRepeat() ||
        released.key() != key.key())
        return true;
    if (released.timestamp() != key.timestamp()) {
        release->Input = AsNewKey(released);
        return false;
    }
    loops.Waiting.erase(release);
    --loops.HeldInputs;
    return true;
}

void HoldInput(QObject* receiver, const QEvent& event) {
    std::deque<TWaitingAction>& waiting = EscLoops().Waiting;
    // Of moves in a row to one receiver only the last one counts: where the pointer is now.
    if (event.type() == QEvent::MouseMove && !waiting.empty()) {
        TWaitingAction& last = waiting.back();
        if (last.Input && last.Input->type() == QEvent::MouseMove && last.Context == receiver) {
            last.Input = CopyToHold(event);
            return;
        }
    }
    // A window closes once: a close of a window whose close already waits adds nothing.
    if (event.type() == QEvent::Close)
        for (const TWaitingAction& held : waiting)
            if (held.Input && held.Input->type() == QEvent::Close && held.Context == receiver)
                return;
    const auto* key = IsKey(event.type()) ? static_cast<const QKeyEvent*>(&event) : nullptr;
    if (key && key->isAutoRepeat() && key->type() == QEvent::KeyPress)
        waiting.push_back({receiver, nullptr, AsNewKey(*key)});
    else
        waiting.push_back({receiver, nullptr, CopyToHold(event)});
    ++EscLoops().HeldInputs;
}

// A key that comes while input is held, or behind held input: Esc goes to the poll of a loop, a
// held key's repeat is dropped, any other key is held.
void HoldKey(QObject* receiver, const QKeyEvent& key) {
    if (key.key() == Qt::Key_Escape && Holding() && PollingEsc()) {
        if (key.type() != QEvent::KeyRelease) EscLoops().EscSeen = true;
        return;
    }
    // Taken as an override, the key fires no shortcut now; the key itself is held and goes
    // through the shortcut map when it is delivered.
    if (key.type() == QEvent::ShortcutOverride || DropsRepeat(receiver, key)) return;
    HoldInput(receiver, key);
}

// A box open that held input must not answer: one the loop's own code shows at its end, which the
// user answers first. A box open before the loop gets the held input typed for it, and so does one
// an earlier held event opened (its delivery still runs, in the box's loop).
bool HeldInputWaitsForABox() {
    return EscLoops().Delivering == 0 && ModalOpenedWhileHeld();
}

// An action waits while a box or a pop-up is open.
bool ActionWaitsForABox() {
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

// A key the window system brought to a window, or one whose receiver has gone since: it goes
// where the window system sends keys now.
bool IsWindowSystemKey(const TWaitingAction& held) {
    return held.Input && IsKey(held.Input->type()) &&
           (!held.Context || qobject_cast<QWindow*>(held.Context.data()));
}

// The window that is to have the focus for a held key: the one it was brought to, while it shows,
// else the program's main window. None when no window shows.
QWindow* WindowForTheKey(const TWaitingAction& held) {
    auto* aimed = qobject_cast<QWindow*>(held.Context.data());
    if (aimed && aimed->isVisible()) return aimed;
    QWidget* owner = HasWidgets() ? ModalOwner() : nullptr;
    QWindow* main = owner ? owner->windowHandle() : nullptr;
    return main && main->isVisible() ? main : nullptr;
}

// True while a window of the program that shows has the focus.
bool FocusShows() {
    const QWindow* focus = QGuiApplication::focusWindow();
    return focus && focus->isVisible();
}

// Such a key waits while no window of the program has the focus and no box or pop-up is open (a
// box takes the keys typed for it, focused or not): Qt matches a shortcut only in the active
// window, and sent now, the key would be lost. The user switched to another program while the
// keys were held (they act once the program has the focus again), or the delivery of held input
// closed the box that had the focus (the comments form a held Return closed) and the window below
// it, to which the box gives the activation back, has not been given it yet (a Ctrl+S typed after
// the Return). Not when no window shows.
bool KeyWaitsForTheFocus(const TWaitingAction& held) {
    if (!IsWindowSystemKey(held)) return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    return !FocusShows() && WindowForTheKey(held);
}

// The first of the waiting in line: the first held input or action, in order, except that an
// action waiting for a box or a pop-up lets the held input behind it go on (the answer typed for
// the box a held click opens reaches it whole; the action runs once the box has gone).
std::deque<TWaitingAction>::iterator NextInLine() {
    std::deque<TWaitingAction>& waiting = EscLoops().Waiting;
    for (auto next = waiting.begin(); next != waiting.end(); ++next)
        if (next->Input || !ActionWaitsForABox()) return next;
    return waiting.end();
}

// True when the one in line is a key that waits for the focus.
bool KeyInLineWaitsForTheFocus() {
    const auto next = NextInLine();
    return next != EscLoops().Waiting.end() && KeyWaitsForTheFocus(*next);
}

// What of the waiting runs next: the one in line, unless it is held input for a box above, or a
// key that waits for the focus. Behind such a key, input waits with it, in its order, but not
// the work that does not come from input (an autosave's tick, a drop): the user may be in another
// program for long. The end when nothing can run now.
std::deque<TWaitingAction>::iterator NextToRun() {
    std::deque<TWaitingAction>& waiting = EscLoops().Waiting;
    const auto next = NextInLine();
    if (next == waiting.end() || !next->Input) return next;
    if (HeldInputWaitsForABox()) return waiting.end();
    if (!KeyWaitsForTheFocus(*next)) return next;
    return std::find_if(next, waiting.end(),
                        [](const TWaitingAction& behind) { return !behind.Input; });
}

// A key that waits for the focus after the delivery of held input has closed the box that had it
// asks for it once for the window it is for: the window system gives it (the window manager may
// refuse, and then the key waits until the program has the focus again). A key that waits since
// the user went to another program asks nothing: the keys act once the user has come back.
void AskFocusForTheKey() {
    TEscLoops& loops = EscLoops();
    const auto next = NextInLine();
    if (!loops.FocusOwed || loops.FocusAsked || next == loops.Waiting.end() ||
        !KeyWaitsForTheFocus(*next))
        return;
    loops.FocusAsked = true;
    WindowForTheKey(*next)->requestActivate();
}

// True for the events a held event's delivery itself makes (the key sent on to the widget with
// the focus): they pass the door. Input that a box's loop brings meanwhile is new.
bool DeliveringHere() {
    const TEscLoops& loops = EscLoops();
    return loops.Delivering > 0 && QThread::currentThread()->loopLevel() == loops.DeliveringLevel;
}

// Input that comes after the loop while held input still waits goes behind it, so that what the
// user did arrives in the order it was done (a click behind a key that waits for the focus too);
// not while what waits waits for a box the user answers first (its input goes to it at once, or
// it could not be answered).
bool HeldInputWaits() {
    if (EscLoops().HeldInputs == 0 || DeliveringHere()) return false;
    const auto next = NextInLine();
    return next != EscLoops().Waiting.end() && !(next->Input && HeldInputWaitsForABox());
}

// The window a held key goes to now, as the window system sends keys: a pop-up or a box an earlier
// held event opened has them although the window manager may not have focused it yet (a key sent
// to the window the box blocks would be lost).
QWindow* KeyWindow(QWindow* aimed) {
    QWidget* box = QApplication::activePopupWidget();
    if (!box) box = QApplication::activeModalWidget();
    if (QWindow* window = box ? box->windowHandle() : nullptr) return window;
    if (QWindow* focus = QGuiApplication::focusWindow()) return focus;
    return aimed;
}

// While it lives, what is handed to the window-system interface is sent on at once, not queued
// (the interface's handlers without a delivery of choice queue it): one event only. Sent on at
// once, an event bypasses the window-system event handler (TKeysForABox); so the flag ends as
// soon as Qt begins to send the event on (the door sees it first and calls End), before
// a box or form it opens runs its loop within the delivery: the keys the window system brings
// meanwhile are queued, and reach that handler, as always.
class TSynchronousDelivery {
  public:
    TSynchronousDelivery() {
        if (!std::exchange(QWindowSystemInterfacePrivate::synchronousWindowSystemEvents, true))
            current_ = this;
    }
    ~TSynchronousDelivery() { End(); }
    TSynchronousDelivery(const TSynchronousDelivery&) = delete;
    TSynchronousDelivery& operator=(const TSynchronousDelivery&) = delete;

    static void End() {
        if (!std::exchange(current_, nullptr)) return;
        QWindowSystemInterfacePrivate::synchronousWindowSystemEvents = false;
    }

  private:
    static inline TSynchronousDelivery* current_ = nullptr;
};

// Hands input the window system brought to a window back to Qt's window-system interface, as it
// would come now: Qt sends it on as it sends live input (a key through the shortcut map and to
// the focus, a click to the widget under it or to an open pop-up). False for input it does not
// bring that way.
bool DeliverFromWindowSystem(QWindow* window, const QEvent& event) {
    using Interface = QWindowSystemInterface;
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // With its native codes, as the window system brought it: the shortcut map matches a
        // shifted symbol or a key of another layout by them. The interface queues it; sent
        // synchronously it comes now, in its place.
        const auto& key = static_cast<const QKeyEvent&>(event);
        const TSynchronousDelivery now;
        Interface::handleExtendedKeyEvent(KeyWindow(window), key.timestamp(), key.type(), key.key(),
                                          key.modifiers(), key.nativeScanCode(),
                                          key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                                          false, key.count());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        // Qt recorded the pointer where a held move took it when the move came, and would drop
        // the move now as one that goes nowhere; no widget has seen it (a drag would end as a
        // click where it began). Qt forgets the position, as before the pointer's first move.
        if (event.type() == QEvent::MouseMove) QGuiApplicationPrivate::lastCursorPosition.reset();
        Interface::handleMouseEvent<Interface::SynchronousDelivery>(
            window, mouse.timestamp(), mouse.pointingDevice(),
            QHighDpi::toNativeLocalPosition(mouse.position(), window),
            QHighDpi::toNativeGlobalPosition(mouse.globalPosition(), window), mouse.buttons(),
            mouse.button(), mouse.type(), mouse.modifiers(), mouse.source());
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true; // Qt makes it again from the presses' times and places
    case QEvent::Wheel: {
        // The interface queues a wheel; sent synchronously it comes now, in its place.
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        const TSynchronousDelivery now;
        Interface::handleWheelEvent(
            window, wheel.timestamp(), wheel.pointingDevice(),
            QHighDpi::toNativeLocalPosition(wheel.position(), window),
            QHighDpi::toNativeGlobalPosition(wheel.globalPosition(), window), wheel.pixelDelta(),
            wheel.angleDelta(), wheel.modifiers(), wheel.phase(), wheel.source(), wheel.inverted());
        return true;
    }
    case QEvent::Close:
        // A close from the window system: the window closes as its close box closes it.
        Interface::handleCloseEvent<Interface::SynchronousDelivery>(window);
        return true;
    default:
        return false;
    }
}

// Delivers held input as the window system would deliver it now. Input sent to an object of the
// program rather than brought to a window (a synthesized click or key) goes back to that object.
// A key brought to a window that has gone since (a form closed by a Return held before it) goes
// to the window with the focus now, as the window system sends it keys typed then; other input
// for a gone window is not delivered (a click's place means nothing in another window).
void DeliverHeldInput(QObject* receiver, QEvent& event) {
    if (!receiver) {
        DeliverFromWindowSystem(nullptr, event);
        return;
    }
    if (auto* window = qobject_cast<QWindow*>(receiver))
        if (DeliverFromWindowSystem(window, event)) return;
    if (event.type() == QEvent::Close) {
        if (auto* widget = qobject_cast<QWidget*>(receiver)) widget->close();
        return;
    }
    if (event.type() == QEvent::KeyPress) {
        // No shortcut fired while the key was held: it goes through the shortcut map now, while
        // the actions are what they are after the loop (a zoom enabled again).
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (qt_sendShortcutOverrideEvent(receiver, key.timestamp(), key.key(), key.modifiers(),
                                         key.text(), false, key.count()))
            return;
    }
    QCoreApplication::sendEvent(receiver, &event);
}

void ScheduleWaiting(int delayMs);

// Keys the window system brings for a box that held input opened, typed before the box showed or
// before the window manager focused it, come to the window the box blocks, where Qt would drop
// them before any filter sees them: they go to the box, behind the held input still waiting.
class TKeysForABox final : public QWindowSystemEventHandler {
  public:
    TKeysForABox() : previous_(QWindowSystemInterfacePrivate::eventHandler) {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::Key) {
            auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            QWindow* aimed =
                key->nullWindow() ? QGuiApplication::focusWindow() : key->window.data();
            if (HeldBehindTheWaitsBox(aimed, *key)) return true;
            if (QWindow* box = BoxBlocking(aimed)) {
                key->window = box;
                key->flags &= ~QWindowSystemInterfacePrivate::WindowSystemEvent::NullWindow;
            }
        }
        return previous_ ? previous_->sendEvent(event)
                         : QWindowSystemEventHandler::sendEvent(event);
    }

  private:
    // A box that a wait or a loop shows from inside it (its own message or question) blocks the
    // window the user was typing into: keys that come for that window were typed before the box
    // showed, or before the window manager focused it, for something else. They must not answer
    // the box, and Qt would drop them: they are held with the rest, and act after the wait, once
    // the box has been answered, in the order typed. True when the key is held.
    static bool HeldBehindTheWaitsBox(QWindow* aimed,
                                      const QWindowSystemInterfacePrivate::KeyEvent& key) {
        if (!Holding()) return false;
        const QWidget* box = ModalOpenedWhileHeld();
        QWindow* blocking = nullptr;
        if (!box || !aimed ||
            !QGuiApplicationPrivate::instance()->isWindowBlocked(aimed, &blocking) ||
            blocking != box->windowHandle())
            return false;
        QKeyEvent typed(key.keyType, key.key, key.modifiers, key.nativeScanCode,
                        key.nativeVirtualKey, key.nativeModifiers, key.unicode, key.repeat,
                        key.repeatCount, key.device);
        typed.setTimestamp(key.timestamp);
        HoldKey(aimed, typed);
        return true;
    }

    // The window of the box that blocks the window given, when the keys are for that box: one a
    // delivery of held input opened, or the form run modally now.
    static QWindow* BoxBlocking(QWindow* window) {
        QWindow* blocking = nullptr;
        if (!window || !QGuiApplicationPrivate::instance()->isWindowBlocked(window, &blocking) ||
            !blocking)
            return nullptr;
        const TEscLoops& loops = EscLoops();
        QWidget* heldInputsBox = loops.Delivering > 0 ? ModalOpenedWhileHeld() : nullptr;
        if (heldInputsBox && heldInputsBox->windowHandle() == blocking) return blocking;
        auto* form = loops.Forms.empty() ? nullptr : qobject_cast<QWidget*>(loops.Forms.back());
        return form && form->windowHandle() == blocking ? blocking : nullptr;
    }

    QWindowSystemEventHandler* previous_;
};

// The door: an application event filter that sees every event first while input is held.
class TInputDoor final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        TSynchronousDelivery::End();
        const bool holding = Holding();
        if (!holding && !HeldInputWaits()) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::DeferredDelete) return holding && HoldsDelete(watched);
        if (type == QEvent::Timer) return holding && HoldsTimer(watched);
        const bool windowClosed =
            type == QEvent::Close && event->spontaneous() && !ClosedByTheProgram(watched);
        if (!IsHeldInput(type) && !IsUnusedInput(type) && !windowClosed && !IsKey(type))
            return false;
        if (holding && ModalOpenedWhileHeld()) return false;
        if (IsUnusedInput(type)) return true;
        if (IsKey(type)) {
            event->accept();
            HoldKey(watched, *static_cast<QKeyEvent*>(event));
        } else {
            HoldInput(watched, *event);
        }
        if (!holding) ScheduleWaiting(0);
        return true;
    }

  private:
    // A pump runs the deletes that Qt deferred to an event loop at its level or outside it (a
    // window closed in an event's handler, a closed document window among them): within a loop
    // the object could be what the loop works on (a redraw's window with its canvas and bands).
    // Every deferred delete waits for the outermost loop's end (ReleaseHeldDeletes).
    static bool HoldsDelete(QObject* watched) {
        EscLoops().HeldDeletes.emplace_back(watched);
        return true;
    }

    // A top-level window the program closes itself (QWindow::close) has its close brought back
    // through the window-system interface, as one from the window manager: it acts at once, as
    // the program meant (code that closes a box until it has gone would never end).
    static bool ClosedByTheProgram(QObject* watched) {
        auto* window = qobject_cast<QWindow*>(watched);
        return window && QWindowPrivate::get(window)->inClose;
    }

    // A control's own timer (the repeat of a scroll arrow or a button held down, whose release
    // is held) would act within the loop. Such timers repeat until stopped: the tick comes
    // again after the loop. A box opened within the loop keeps its timers.
    static bool HoldsTimer(QObject* watched) {
        if (!watched->isWidgetType()) return false;
        QWidget* modal = ModalOpenedWhileHeld();
        return !(modal && static_cast<QWidget*>(watched)->window() == modal);
    }
};

// The window-system handler that brings a box the keys typed for it, installed once.
void InstallKeysForABox() {
    static TKeysForABox keysForABox;
}

// Input begins to be held: the door goes before every other application filter (a window's own
// filter must not act on input either).
void BeginHolding() {
    TEscLoops& loops = EscLoops();
    loops.EscSeen = false;
    if (!HasWidgets()) return;
    static TInputDoor door;
    InstallKeysForABox();
    loops.ModalAtHold = QApplication::activeModalWidget();
    QCoreApplication::instance()->installEventFilter(&door);
}

bool OnInterfaceThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void RunWaiting();

// A key that waits for the focus waits for a change of the focus window, which runs what waits:
// the keys act as soon as a window of the program has the focus again, however late.
void WatchTheFocus() {
    QPointer<QGuiApplication>& watched = EscLoops().FocusWatched;
    if (!qGuiApp || watched == qGuiApp) return;
    watched = qGuiApp;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp,
                     [] { ScheduleWaiting(0); });
}

void ScheduleWaiting(int delayMs) {
    TEscLoops& loops = EscLoops();
    if (loops.RunScheduled || loops.Waiting.empty()) return;
    loops.RunScheduled = true;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
        EscLoops().RunScheduled = false;
        RunWaiting();
    });
}

// Posted before held input is delivered: when its delivery opens a box or a menu and runs the
// box's loop, the rest is delivered within that loop, to the box, as the window system would.
void PostContinuation() {
    TEscLoops& loops = EscLoops();
    if (std::exchange(loops.ContinuationPosted, true)) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        EscLoops().ContinuationPosted = false;
        RunWaiting();
    });
}

// Once input is no longer held, the deferred deletes held meanwhile are posted again from the
// event loop: Qt runs them once the code that ran the loop has returned to it. When a later loop
// has begun meanwhile, they wait for its end.
void ReleaseHeldDeletes() {
    if (EscLoops().HeldDeletes.empty()) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (Holding()) return;
        for (const QPointer<QObject>& held : std::exchange(EscLoops().HeldDeletes, {}))
            if (held) held->deleteLater();
    });
}

// Input is no longer held: what waited for the outermost loop's end goes on.
void EndHolding() {
    ReleaseHeldDeletes();
    ScheduleWaiting(0);
}

void RunOne(TWaitingAction next) {
    TEscLoops& loops = EscLoops();
    if (next.Input) --loops.HeldInputs;
    if (!next.Context && !IsWindowSystemKey(next)) return;
    if (!next.Input) {
        loops.RunningAction = true;
        struct TEndRun {
            ~TEndRun() { EscLoops().RunningAction = false; }
        } endRun;
        return next.Run();
    }
    struct TEndDelivery {
        int Level = EscLoops().DeliveringLevel;
        ~TEndDelivery() {
            --EscLoops().Delivering;
            EscLoops().DeliveringLevel = Level;
        }
    } endDelivery;
    ++loops.Delivering;
    loops.DeliveringLevel = QThread::currentThread()->loopLevel();
    const bool boxOpen = QApplication::activeModalWidget() != nullptr;
    DeliverHeldInput(next.Context, *next.Input);
    if (boxOpen && !QApplication::activeModalWidget() && !FocusShows()) loops.FocusOwed = true;
}

void RunWaiting() {
    TEscLoops& loops = EscLoops();
    // Within an action its return schedules them again; within a loop its end. Within the
    // delivery of held input, the loop of a box or menu it opened runs: the rest goes on there.
    if (loops.RunningAction || loops.Depth > 0 || loops.Waits > 0) return;
    // Within a pump of the poller outside a loop (a macro's run): once its run has ended.
    if (loops.Pumps > 0) return ScheduleWaiting(kRetryMs);
    while (!loops.Waiting.empty()) {
        // Within the loop of a box that held input closed (the Return of the comments form):
        // once the code that ran the box has taken its answer, so that a Ctrl+S typed after the
        // Return saves the comment.
        if (loops.ClosedBoxLevel > 0) {
            if (QThread::currentThread()->loopLevel() >= loops.ClosedBoxLevel)
                return ScheduleWaiting(kRetryMs);
            loops.ClosedBoxLevel = 0;
        }
        if (FocusShows()) loops.FocusOwed = loops.FocusAsked = false;
        // A box open at the loop's end (its own message) is answered first. Held input goes
        // where Qt sends it now (a pop-up its press opened takes its release); an action waits
        // for a pop-up too.
        const auto nextToRun = NextToRun();
        if (nextToRun == loops.Waiting.end()) {
            if (!KeyInLineWaitsForTheFocus()) return ScheduleWaiting(kRetryMs);
            WatchTheFocus();
            return AskFocusForTheKey();
        }
        TWaitingAction next = std::move(*nextToRun);
        loops.Waiting.erase(nextToRun);
        const bool input = next.Input != nullptr;
        const QWidget* box = input ? QApplication::activeModalWidget() : nullptr;
        if (input) PostContinuation();
        RunOne(std::move(next));
        // What it started may hold input again: the rest waits for that to end.
        if (Holding()) return;
        // This runs within the loop of the box open before the delivery: closed, the box's loop
        // ends once this has returned to it, and the rest goes on after it. The program's own
        // loop is the first; a box that runs none of its own leaves no loop to end.
        const int level = QThread::currentThread()->loopLevel();
        if (box && QApplication::activeModalWidget() != box && level > 1 &&
            !loops.Waiting.empty()) {
            loops.ClosedBoxLevel = level;
            return;
        }
        // Input in a row is delivered in a row when nothing nests, as it came: a control's repeat
        // must not tick between a press and its release. An action lets the event loop run
        // before the next.
        if (!input) return ScheduleWaiting(0);
    }
    loops.ClosedBoxLevel = 0;
}

// Counts one more loop, pump or wait that holds input (count is its kind's), on the interface
// thread only: a worker's loop pumps nothing. True when counted.
bool EnterHolding(int& count) {
    if (!OnInterfaceThread()) return false;
    if (!Holding()) BeginHolding();
    ++count;
    return true;
}

void LeaveHolding(int& count) {
    if (--count == 0 && !Holding()) EndHolding();
}

// One more of a kind that holds input for the life of the object, however it ends: an event's
// handler that throws out of a pump (an allocation that fails) leaves input held no more.
class THeldFor {
  public:
    explicit THeldFor(int& count) : count_(EnterHolding(count) ? &count : nullptr) {}
    ~THeldFor() {
        if (count_) LeaveHolding(*count_);
    }
    THeldFor(const THeldFor&) = delete;
    THeldFor& operator=(const THeldFor&) = delete;

  private:
    int* count_;
};

} // namespace

TQtEscPoller::TQtEscPoller() : TQtEscPoller(CoarseNowNs) {}

TQtEscPoller::TQtEscPoller(TClock clock) : clock_(std::move(clock)) {}

bool TQtEscPoller::ReadClock() {
    pollsToClock_ = kPollsPerClock - 1;
    if (!QCoreApplication::instance()) return false;
    const long long now = clock_();
    if (lastClockNs_ >= 0 && now - lastClockNs_ >= kSlowPollsNs) pollsToClock_ = 0;
    lastClockNs_ = now;
    TEscLoops& loops = EscLoops();
    if (lastPumpNs_ < 0 || now - lastPumpNs_ >= kPumpIntervalNs) {
        lastPumpNs_ = now;
        // A loop may start within the pump of another (a paint of a second drawing redraws it
        // inside the first one's redraw): the outer pump still holds its input back.
        const THeldFor pump(loops.Pumps);
        QCoreApplication::processEvents();
        // The events may have painted through Qt; the loop polling goes back to drawing.
        ReleaseUpperVectorState();
    }
    return std::exchange(loops.EscSeen, false);
}

TEscPoller* SetEscPoller(TEscPoller* poller) {
    TEscPoller* previous = EscPolling::installed;
    EscPolling::installed = poller;
    return previous;
}

// --- Loops that poll Esc -------------------------------------------------------------------------

TEscLoopScope::TEscLoopScope() : counted_(EnterHolding(EscLoops().Depth)) {}

TEscLoopScope::~TEscLoopScope() {
    if (counted_) LeaveHolding(EscLoops().Depth);
}

TInputWait::TInputWait() : counted_(EnterHolding(EscLoops().Waits)) {}

TInputWait::~TInputWait() {
    if (!counted_) return;
    // Nothing took input from the window system meanwhile: what it brought is taken in now, while
    // the door still holds it. Later, a box the wait's end opens would block the window the keys
    // were aimed at, and Qt would drop them.
    QCoreApplication::processEvents();
    LeaveHolding(EscLoops().Waits);
}

TKeysForAForm::TKeysForAForm(QObject& form) {
    if (HasWidgets()) InstallKeysForABox();
    EscLoops().Forms.emplace_back(&form);
}

TKeysForAForm::~TKeysForAForm() {
    std::vector<QPointer<QObject>>& forms = EscLoops().Forms;
    if (!forms.empty()) forms.pop_back();
}

bool InEscLoop() {
    return EscLoops().Depth > 0;
}

bool HoldingInput() {
    return Holding();
}

void RunOutsideEscLoops(QObject* context, std::function<void()> action) {
    TEscLoops& loops = EscLoops();
    // What waits for a context that has gone comes before nothing; a key goes to the focus.
    while (!loops.Waiting.empty() && !loops.Waiting.front().Context &&
           !IsWindowSystemKey(loops.Waiting.front())) {
        if (loops.Waiting.front().Input) --loops.HeldInputs;
        loops.Waiting.pop_front();
    }
    // An action that a waiting one runs belongs to it and runs at once.
    const bool nothingBefore = loops.Waiting.empty() || loops.RunningAction || loops.Delivering > 0;
    if (!OnInterfaceThread() || (!Holding() && nothingBefore)) return action();
    loops.Waiting.push_back({context, std::move(action), nullptr});
    if (!Holding()) ScheduleWaiting(0);
}
