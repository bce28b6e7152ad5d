// The Qt Esc poller, and the input door: an application event filter that holds the user's input
// back while a loop that polls Esc runs or the poller pumps, and delivers it after the loop.
#include "platform/EscPoller.h"

#include "platform/VectorState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <ctime>
#include <deque>
#include <memory>
#include <utility>

// Runs a key through the application's shortcut map as a key from the window system goes: first
// as a shortcut override to the object with the focus, then to the map. True when a shortcut took
// the key. Qt Gui exports it (its test library declares it); no public call does the same.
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
    std::deque<TWaitingAction> Waiting;
    bool RunScheduled = false;
    bool Running = false; // a waiting action or held input runs
    int HeldInputs = 0;   // of the waiting ones
    bool EscSeen = false;
    QPointer<QWidget> ModalAtHold; // the modal box open when input began to be held
};

TEscLoops& EscLoops() {
    static TEscLoops loops;
    return loops;
}

bool Holding() {
    const TEscLoops& loops = EscLoops();
    return loops.Depth > 0 || loops.Pumps > 0;
}

bool HasWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// A modal box that opened while input is held belongs to the loop's own code (its message): it
// gets its input, or it could never be answered.
QWidget* ModalOpenedWhileHeld() {
    if (!HasWidgets()) return nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != EscLoops().ModalAtHold ? modal : nullptr;
}

// The top-level widget shown in a window of the window system.
QWidget* WidgetOfWindow(QObject* window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window) return widget;
    return nullptr;
}

void HoldInput(QObject* receiver, const QEvent& event) {
    std::deque<TWaitingAction>& waiting = EscLoops().Waiting;
    // Of moves in a row to one receiver only the last one counts: where the pointer is now.
    if (event.type() == QEvent::MouseMove && !waiting.empty()) {
        TWaitingAction& last = waiting.back();
        if (last.Input && last.Input->type() == QEvent::MouseMove && last.Context == receiver) {
            last.Input.reset(event.clone());
            return;
        }
    }
    waiting.push_back({receiver, nullptr, std::shared_ptr<QEvent>(event.clone())});
    ++EscLoops().HeldInputs;
}

// Input that comes after the loop while held input still waits goes behind it, so that what the
// user did arrives in the order it was done; not while a box or pop-up is open (its input goes to
// it at once, or it could not be answered) or held input is being delivered.
bool HeldInputWaits() {
    const TEscLoops& loops = EscLoops();
    return loops.HeldInputs > 0 && !loops.Running && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

// Delivers held input as the window system would have delivered it now.
void DeliverHeldInput(QObject* receiver, QEvent& event) {
    if (event.type() == QEvent::Close) {
        // A close from the window system: the window's widget closes as its close box does.
        QWidget* widget = qobject_cast<QWidget*>(receiver);
        if (!widget) widget = WidgetOfWindow(receiver);
        if (widget) widget->close();
        return;
    }
    if (event.type() == QEvent::KeyPress) {
        // No shortcut fired while the key was held: it goes through the shortcut map now, while
        // the actions are what they are after the loop (a zoom enabled again).
        const auto& key = static_cast<const QKeyEvent&>(event);
        QObject* focus = receiver;
        if (auto* window = qobject_cast<QWindow*>(receiver))
            focus = window->focusObject() ? window->focusObject() : window;
        if (qt_sendShortcutOverrideEvent(focus, key.timestamp(), key.key(), key.modifiers(),
                                         key.text(), false, key.count()))
            return;
    }
    QCoreApplication::sendEvent(receiver, &event);
}

void ScheduleWaiting(int delayMs);

// The door: an application event filter that sees every event first while input is held.
class TInputDoor final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool holding = Holding();
        if (!holding && !HeldInputWaits()) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Timer) return holding && HoldsTimer(watched);
        const bool windowClosed = type == QEvent::Close && event->spontaneous();
        if (!IsHeldInput(type) && !IsUnusedInput(type) && !windowClosed && !IsKey(type))
            return false;
        if (holding && ModalOpenedWhileHeld()) return false;
        if (IsUnusedInput(type)) return true;
        if (IsKey(type)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (holding && key->key() == Qt::Key_Escape) {
                if (type != QEvent::KeyRelease) EscLoops().EscSeen = true;
                event->accept();
                return true;
            }
            // Taken as an override, the key fires no shortcut now; the key itself is held and
            // goes through the shortcut map when it is delivered.
            if (type == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (key->isAutoRepeat()) return true;
        }
        HoldInput(watched, *event);
        if (!holding) ScheduleWaiting(0);
        return true;
    }

  private:
    // A control's own timer (the repeat of a scroll arrow or a button held down, whose release
    // is held) would act within the loop. Such timers repeat until stopped: the tick comes
    // again after the loop. A box opened within the loop keeps its timers.
    static bool HoldsTimer(QObject* watched) {
        if (!watched->isWidgetType()) return false;
        QWidget* modal = ModalOpenedWhileHeld();
        return !(modal && static_cast<QWidget*>(watched)->window() == modal);
    }
};

// Input begins to be held: the door goes before every other application filter (a window's own
// filter must not act on input either).
void BeginHolding() {
    TEscLoops& loops = EscLoops();
    loops.EscSeen = false;
    if (!HasWidgets()) return;
    static TInputDoor door;
    loops.ModalAtHold = QApplication::activeModalWidget();
    QCoreApplication::instance()->installEventFilter(&door);
}

bool OnInterfaceThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void RunWaiting();

void ScheduleWaiting(int delayMs) {
    TEscLoops& loops = EscLoops();
    if (loops.RunScheduled || loops.Waiting.empty()) return;
    loops.RunScheduled = true;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] { RunWaiting(); });
}

void RunOne(TWaitingAction next) {
    TEscLoops& loops = EscLoops();
    if (next.Input) --loops.HeldInputs;
    if (!next.Context) return;
    loops.Running = true;
    struct TEndRun {
        ~TEndRun() { EscLoops().Running = false; }
    } endRun;
    if (next.Input)
        DeliverHeldInput(next.Context, *next.Input);
    else
        next.Run();
}

void RunWaiting() {
    TEscLoops& loops = EscLoops();
    loops.RunScheduled = false;
    // Within an action or held input its return schedules them again; within a loop its end.
    if (loops.Running || loops.Depth > 0) return;
    // Within a pump of the poller outside a loop (a macro's run): once its run has ended.
    if (loops.Pumps > 0) return ScheduleWaiting(kRetryMs);
    while (!loops.Waiting.empty()) {
        const bool input = loops.Waiting.front().Input != nullptr;
        // A box open at the loop's end (its own message) is answered first. Held input goes
        // where Qt sends it now (a pop-up its press opened takes its release); an action waits
        // for a pop-up too.
        if (QApplication::activeModalWidget() || (!input && QApplication::activePopupWidget()))
            return ScheduleWaiting(kRetryMs);
        TWaitingAction next = std::move(loops.Waiting.front());
        loops.Waiting.pop_front();
        RunOne(std::move(next));
        // What it started may hold input again: the rest waits for that to end.
        if (Holding()) return;
        // Input in a row is delivered in a row, as it came: a control's repeat must not tick
        // between a press and its release. An action lets the event loop run before the next.
        if (!input) return ScheduleWaiting(0);
    }
}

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
        if (!Holding()) BeginHolding();
        // A loop may start within the pump of another (a paint of a second drawing redraws it
        // inside the first one's redraw): the outer pump still holds its input back.
        ++loops.Pumps;
        QCoreApplication::processEvents();
        --loops.Pumps;
        // The events may have painted through Qt; the loop polling goes back to drawing.
        ReleaseUpperVectorState();
        if (!Holding()) ScheduleWaiting(0);
    }
    return std::exchange(loops.EscSeen, false);
}

TEscPoller* SetEscPoller(TEscPoller* poller) {
    TEscPoller* previous = EscPolling::installed;
    EscPolling::installed = poller;
    return previous;
}

// --- Loops that poll Esc -------------------------------------------------------------------------

TEscLoopScope::TEscLoopScope() : counted_(OnInterfaceThread()) {
    if (!counted_) return;
    if (!Holding()) BeginHolding();
    ++EscLoops().Depth;
}

TEscLoopScope::~TEscLoopScope() {
    if (counted_ && --EscLoops().Depth == 0 && !Holding()) ScheduleWaiting(0);
}

bool InEscLoop() {
    return EscLoops().Depth > 0;
}

bool HoldingInput() {
    return Holding();
}

void RunOutsideEscLoops(QObject* context, std::function<void()> action) {
    TEscLoops& loops = EscLoops();
    // What waits for a context that has gone comes before nothing.
    while (!loops.Waiting.empty() && !loops.Waiting.front().Context) {
        if (loops.Waiting.front().Input) --loops.HeldInputs;
        loops.Waiting.pop_front();
    }
    // An action that a waiting one runs belongs to it and runs at once.
    const bool nothingBefore = loops.Waiting.empty() || loops.Running;
    if (!OnInterfaceThread() || (!Holding() && nothingBefore)) return action();
    loops.Waiting.push_back({context, std::move(action), nullptr});
    if (!Holding()) ScheduleWaiting(0);
}
