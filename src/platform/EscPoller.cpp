// The Qt Esc poller: an application event filter, active only while the poller pumps.
#include "platform/EscPoller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

TEscPoller* installed = nullptr;

// Pumping costs far more than drawing one small shape, so polls closer than this reuse the
// last answer; Esc is still seen well within a human reaction time.
constexpr std::chrono::milliseconds kPumpInterval{20};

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

} // namespace

class TQtEscPoller::TFilter : public QObject {
  public:
    bool pumping = false;
    bool escSeen = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!pumping || !IsUserInput(event->type())) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escSeen = true;
        return true;
    }
};

// Raises `due` once the pump interval has passed since the poll that last took it down. Even
// the cheapest clock read costs tens of nanoseconds, many times the flag read; and the thread
// sleeps while nobody polls, so an idle program is not woken every interval.
class TQtEscPoller::TTicker {
  public:
    TTicker() : thread_([this] { Run(); }) {}
    ~TTicker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    TTicker(const TTicker&) = delete;
    TTicker& operator=(const TTicker&) = delete;

    bool Due() const { return due_.load(std::memory_order_acquire); }
    // The poll that pumps takes the flag down; the interval starts now.
    void Restart() {
        {
            std::lock_guard lock(mutex_);
            due_.store(false, std::memory_order_relaxed);
        }
        wake_.notify_one();
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !Due(); });
            if (stop_ || wake_.wait_for(lock, kPumpInterval, [this] { return stop_; })) return;
            due_.store(true, std::memory_order_release);
        }
    }

    std::atomic<bool> due_{true}; // the first poll pumps at once
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_; // last: starts once the members above exist
};

TQtEscPoller::TQtEscPoller() : filter_(new TFilter), ticker_(new TTicker) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(filter_);
}

TQtEscPoller::~TQtEscPoller() {
    delete ticker_;
    delete filter_;
}

bool TQtEscPoller::EscPressed() {
    // Esc is noted only while pumping, so between pumps there is nothing to report.
    if (!ticker_->Due() && !filter_->escSeen) return false;
    if (!QCoreApplication::instance()) return false;
    if (ticker_->Due()) {
        ticker_->Restart();
        filter_->pumping = true;
        QCoreApplication::processEvents();
        filter_->pumping = false;
    }
    bool pressed = filter_->escSeen;
    filter_->escSeen = false;
    return pressed;
}

TEscPoller& EscPoller() {
    if (installed) return *installed;
    static TQtEscPoller qtPoller;
    return qtPoller;
}

TEscPoller* SetEscPoller(TEscPoller* poller) {
    TEscPoller* previous = installed;
    installed = poller;
    return previous;
}
