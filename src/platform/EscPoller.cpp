// The Qt Esc poller: an application event filter, active only while the poller pumps.
#include "platform/EscPoller.h"

#include "platform/VectorState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <ctime>
#include <deque>
#include <utility>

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

// The coarse monotonic clock (a few milliseconds of resolution, plenty for a 20 ms interval)
// costs a fraction of the precise one, and a redraw polls before every shape.
long long CoarseNowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Whether a key pressed during a loop's pump may fire its shortcut, whose action then waits.
bool ShortcutWaitsForTheLoop(const QKeyEvent& key) {
    return key.key() != Qt::Key_Escape && !key.isAutoRepeat() &&
           !(key.modifiers() & Qt::AltModifier);
}

} // namespace

class TQtEscPoller::TFilter : public QObject {
  public:
    bool pumping = false;
    bool escSeen = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsUserInput(event->type())) return QObject::eventFilter(watched, event);
        const bool press = event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonDblClick;
        const bool release = event->type() == QEvent::MouseButtonRelease;
        const Qt::MouseButton button =
            press || release ? static_cast<QMouseEvent*>(event)->button() : Qt::NoButton;
        // Mouse input comes to the window first, then the window sends it on to its widget:
        // the widget's copy is the one that counts.
        const bool toWidget = watched->isWidgetType();
        if (!pumping) {
            if (press && toWidget) delivered_ |= button;
            if (release && toWidget) delivered_ &= ~button;
            return QObject::eventFilter(watched, event);
        }
        // The release of a press its widget has seen reaches it: a scroll bar pressed before a
        // long redraw would otherwise repeat its step for ever.
        if (release && (delivered_ & button)) {
            if (toWidget) delivered_ &= ~button;
            return QObject::eventFilter(watched, event);
        }
        const bool key =
            event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) escSeen = true;
        // A key comes first as its shortcut override. Left alone, it goes on to the shortcut
        // map: a shortcut of the frame (Ctrl+Z, PgUp) triggers its action, which waits for the
        // loop's end (RunOutsideEscLoops), as a button released meanwhile does. Taken here, it
        // fires no shortcut, and the key press that follows is dropped with the rest of the
        // input: Esc, which stops the loop instead; a held key's repeats, which would heap up
        // steps behind the loop; Alt, whose menu would open in the middle of the loop.
        if (event->type() == QEvent::ShortcutOverride) {
            if (ShortcutWaitsForTheLoop(*static_cast<QKeyEvent*>(event))) return false;
            event->accept();
        }
        return true;
    }

    // The buttons held when the poller starts were pressed before it: their presses were seen.
    void NoteHeldButtons() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            delivered_ = QGuiApplication::mouseButtons();
    }

  private:
    Qt::MouseButtons delivered_; // pressed outside a pump, not released yet
};

TQtEscPoller::TQtEscPoller() : TQtEscPoller(CoarseNowNs) {}

TQtEscPoller::TQtEscPoller(TClock clock) : filter_(new TFilter), clock_(std::move(clock)) {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(filter_);
    filter_->NoteHeldButtons();
}

TQtEscPoller::~TQtEscPoller() {
    delete filter_;
}

bool TQtEscPoller::ReadClock() {
    pollsToClock_ = kPollsPerClock - 1;
    if (!QCoreApplication::instance()) return false;
    const long long now = clock_();
    if (lastClockNs_ >= 0 && now - lastClockNs_ >= kSlowPollsNs) pollsToClock_ = 0;
    lastClockNs_ = now;
    if (lastPumpNs_ < 0 || now - lastPumpNs_ >= kPumpIntervalNs) {
        lastPumpNs_ = now;
        // A loop may start within the pump of another (a paint of a second drawing redraws it):
        // when the inner pump ends, the outer one still holds its input back.
        const bool outerPumping = std::exchange(filter_->pumping, true);
        QCoreApplication::processEvents();
        filter_->pumping = outerPumping;
        // The events may have painted through Qt; the loop polling goes back to drawing.
        ReleaseUpperVectorState();
    }
    const bool pressed = filter_->escSeen;
    filter_->escSeen = false;
    return pressed;
}

TEscPoller* SetEscPoller(TEscPoller* poller) {
    TEscPoller* previous = EscPolling::installed;
    EscPolling::installed = poller;
    return previous;
}

// --- Loops that poll Esc -------------------------------------------------------------------------

namespace {

// How often the waiting actions look again whether the modal box or pop-up before them has gone.
constexpr int kModalRetryMs = 100;

struct TWaitingAction {
    QPointer<QObject> Context;
    std::function<void()> Run;
};

struct TEscLoops {
    int Depth = 0;
    std::deque<TWaitingAction> Waiting;
    bool RunScheduled = false;
    bool Running = false; // a waiting action runs
};

TEscLoops& EscLoops() {
    static TEscLoops loops;
    return loops;
}

bool OnInterfaceThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void RunNextWaiting();

void ScheduleWaiting(int delayMs) {
    TEscLoops& loops = EscLoops();
    if (loops.RunScheduled || loops.Waiting.empty()) return;
    loops.RunScheduled = true;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] { RunNextWaiting(); });
}

void RunNextWaiting() {
    TEscLoops& loops = EscLoops();
    loops.RunScheduled = false;
    // Within a loop its end schedules them again; within an action its return does.
    if (loops.Depth > 0 || loops.Running) return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return ScheduleWaiting(kModalRetryMs);
    TWaitingAction next = std::move(loops.Waiting.front());
    loops.Waiting.pop_front();
    if (next.Context) {
        loops.Running = true;
        struct TEndRun {
            ~TEndRun() { EscLoops().Running = false; }
        } endRun;
        next.Run();
    }
    ScheduleWaiting(0);
}

} // namespace

TEscLoopScope::TEscLoopScope() : counted_(OnInterfaceThread()) {
    if (counted_) ++EscLoops().Depth;
}

TEscLoopScope::~TEscLoopScope() {
    if (counted_ && --EscLoops().Depth == 0) ScheduleWaiting(0);
}

bool InEscLoop() {
    return EscLoops().Depth > 0;
}

void RunOutsideEscLoops(QObject* context, std::function<void()> action) {
    const TEscLoops& loops = EscLoops();
    // An action that a waiting one runs belongs to it and runs at once.
    const bool nothingBefore = loops.Waiting.empty() || loops.Running;
    if (!OnInterfaceThread() || (loops.Depth == 0 && nothingBefore)) return action();
    EscLoops().Waiting.push_back({context, std::move(action)});
}
