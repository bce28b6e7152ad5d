// The main of the benchmarks that draw glyphs: they need the font database of a GUI
// application, but no display.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

inline int RunGuiBenchmarks(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
