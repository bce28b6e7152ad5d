// Runs the event loop for a while, so that the posted events, timers and paints of the widgets
// under test are handled before the test looks at them.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

inline void Pump(int milliseconds = 50) {
    QElapsedTimer clock;
    clock.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (clock.elapsed() < milliseconds);
}

// Runs the event loop until done() holds or the limit has passed; answers done(). For what
// follows a user's step after an unknown delay (a worker's result, a message box), so that a
// loaded machine makes the test slower, not wrong. The limit only ends a wait that would not end:
// a minute, where a loaded sanitizer build here waits seconds at most.
inline bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMilliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}
