// Runs the event loop for a while, so that the posted events, timers and paints of the widgets
// under test are handled before the test looks at them.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

inline void Pump(int milliseconds = 50) {
    QElapsedTimer clock;
    clock.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (clock.elapsed() < milliseconds);
}
