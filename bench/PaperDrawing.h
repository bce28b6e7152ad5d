// The drawing the redraw, snap, text and polygon benchmarks share: an A3 paper fitted to a
// 1600 x 1000 back buffer, and the random short lines (fixed seed) of the line benchmarks.
#pragma once

#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"

#include <cmath>
#include <memory>
#include <random>

constexpr int kWidth = 1600, kHeight = 1000;
constexpr float kPaperWidth = 420, kPaperHeight = 297;

// An empty drawing at real scale with the whole paper in view.
inline std::unique_ptr<TScaleCanvas> NewPaperCanvas() {
    auto canvas = std::make_unique<TScaleCanvas>(kWidth, kHeight);
    canvas->NewDocument();
    canvas->Real = true;
    canvas->View().ResetView();
    canvas->View().SetViewWindow(0, 0, kPaperWidth, kPaperHeight);
    return canvas;
}

// Lines of 0.5 to 10 mm at random places and angles, pens and line types in turn.
inline void AddSeededLines(TScaleCanvas& sc, int lines) {
    constexpr float kMaxLineLength = 10;
    std::mt19937 random(20240607);
    std::uniform_real_distribution<float> x(0, kPaperWidth), y(0, kPaperHeight);
    std::uniform_real_distribution<float> length(0.5f, kMaxLineLength), turn(0, 6.2831853f);
    for (int i = 0; i < lines; ++i) {
        const float x1 = x(random), y1 = y(random), l = length(random), a = turn(random);
        sc.AddLine(1 + i % 8, 1 + i % 3, x1, y1, x1 + l * std::cos(a), y1 + l * std::sin(a), 0, 1,
                   1);
    }
}
