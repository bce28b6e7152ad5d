// Timing of the text pass: a full rebuild of a 1600 x 1000 back buffer at the fit view of an A3
// paper holding short random texts, every character drawn with its own font; beside it Qt
// drawing each text as one string in the same face, pixel size and weight.
#include "GuiMain.h"
#include "PaperDrawing.h"
#include "ScreenTexts.h"
#include "SideBySide.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// One drawing per size, made once from a fixed seed and shared by the runs.
TScaleCanvas& Drawing(int texts) {
    static std::map<int, std::unique_ptr<TScaleCanvas>> drawings;
    std::unique_ptr<TScaleCanvas>& d = drawings[texts];
    if (d) return *d;
    d = NewPaperCanvas();
    TScaleCanvas& sc = *d;

    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> x(0, kPaperWidth), y(0, kPaperHeight);
    std::uniform_int_distribution<int> letter('A', 'Z'), length(3, 8), angle(0, 7);
    std::string text;
    for (int i = 0; i < texts; ++i) {
        text.clear();
        for (int n = length(random); n > 0; --n)
            text.push_back(static_cast<char>(letter(random)));
        // One text in eight turned, as drawings have them.
        const float a = angle(random) == 0 ? 30.0f : 0.0f;
        sc.AddText(text, 2, "", 0, "", 1, 1, 0, i % 3 == 0, 0, 0, 0, 1 + i % 4, 1 + i % 8, a, 3, 3,
                   0.5f, x(random), y(random));
    }
    sc.GetTextCount();
    return sc;
}

// The face of the canvas's own texts at the pixel size of each text's kind, plain or bold and
// without antialiasing, as the canvas makes its fonts.
TScreenTexts ScreenTexts(TScaleCanvas& sc) {
    TScreenTexts out;
    std::map<std::pair<int, bool>, int> fontIndex;
    for (const auto& slot : sc.Texts) {
        if (!slot) continue;
        const TAText& t = *slot;
        const auto kind = size_t(t.NO);
        const int pixels =
            int(std::floor(std::abs(sc.View().Fact) * sc.TextStyle().TextKindHeight[kind] * 0.1));
        auto [at, added] = fontIndex.try_emplace({pixels, t.Bold != 0}, int(out.Fonts.size()));
        if (added) {
            QFont font = FontOfFace(sc.ControlCanvas().Font.Name);
            font.setPixelSize(std::max(1, pixels));
            font.setWeight(t.Bold != 0 ? QFont::Bold : QFont::Normal);
            font.setStyleStrategy(QFont::NoAntialias);
            out.Fonts.push_back(font);
        }
        const TPoint p = sc.WorldToPixel(t.X1, t.Y1);
        const TColor color =
            sc.Palette[size_t(sc.TextStyle().TextKindPen[kind]) % sc.Palette.size()];
        out.Texts.push_back({QPoint(p.X, p.Y), double(t.Angle), at->second, ColorToPixel(color),
                             Cp932ToQString(t.TEXT)});
    }
    return out;
}

void DrawWithQPainter(QImage& image, const TScreenTexts& texts) {
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawScreenTexts(painter, texts);
}

void RebuildTexts(benchmark::State& state) {
    TScaleCanvas& sc = Drawing(int(state.range(0)));
    const TScreenTexts texts = ScreenTexts(sc);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    TimeSideBySide(
        state, [&] { benchmark::DoNotOptimize(sc.Redraw(true, false)); },
        [&] { DrawWithQPainter(image, texts); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(RebuildTexts)->Arg(10'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
