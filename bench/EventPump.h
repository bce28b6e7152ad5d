// The event pump of the benchmarks that wait for a window: one pass over the pending events,
// timed, so that a run can report the longest the user-interface thread was busy in one go
// (KS_BENCH_TRACE=1 lists every pass over 30 ms with its time since `clock` started).
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

// The pass's length in milliseconds.
inline double PumpEventsOnce(const QElapsedTimer& clock) {
    QElapsedTimer busy;
    busy.start();
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = busy.nsecsElapsed() / 1e6;
    if (ms > 30 && std::getenv("KS_BENCH_TRACE"))
        std::printf("  busy %.1f ms at %.1f ms\n", ms, clock.nsecsElapsed() / 1e6);
    return ms;
}
