// Timing of the text pass: a full rebuild of a 1600 x 1000 back buffer at the fit view of an A3
// paper holding short random texts, every character drawn with its own font.
#include "engine/ScaleCanvas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kWidth = 1600, kHeight = 1000;
constexpr float kPaperWidth = 420, kPaperHeight = 297;

// One drawing per size, made once from a fixed seed and shared by the runs.
TScaleCanvas& Drawing(int texts) {
    static std::map<int, std::unique_ptr<TScaleCanvas>> drawings;
    std::unique_ptr<TScaleCanvas>& d = drawings[texts];
    if (d) return *d;
    d = std::make_unique<TScaleCanvas>(kWidth, kHeight);
    TScaleCanvas& sc = *d;
    sc.NewDocument();
    sc.Real = true;
    sc.ResetView();
    sc.SetViewWindow(0, 0, kPaperWidth, kPaperHeight);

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

void RebuildTexts(benchmark::State& state) {
    TScaleCanvas& sc = Drawing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(sc.Redraw(true, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(RebuildTexts)->Arg(10'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Glyphs need the font database of a GUI application; no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
