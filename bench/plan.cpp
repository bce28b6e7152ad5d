// Timing of the full redraw of a realistic plan (PlanDrawing.h): the whole plan and each kind
// alone, written as a native file and read back, redrawn into a 1600 x 1000 back buffer at the
// fit view of the A3 paper; beside each, Qt drawing the same screen shapes in the same run (one
// drawText per text in the same faces, sizes and styles, drawPolygon with the same brushes).
// The plan with the plan's own texts, the plan with texts as drafters write them, and those
// texts case by case: upright, turned, vertical, in the second face, and all of them small on
// screen (the view zoomed out to half). The plan's size is 1 000 000 shapes unless
// KS_PLAN_SHAPES says otherwise.
#include "GuiMain.h"
#include "PaperDrawing.h"
#include "PlanDrawing.h"
#include "ScreenTexts.h"
#include "SideBySide.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPointMarkRadius = 2; // the canvas's point mark, in pixels

int PlanShapes() {
    const char* shapes = std::getenv("KS_PLAN_SHAPES");
    return shapes ? std::max(kPlanShapesPerRoom, std::atoi(shapes)) : 1'000'000;
}

// Which plan a series draws, and at which view.
struct TPlanKey {
    unsigned Kinds;
    TTextMix Mix = TTextMix::Own;
    unsigned TextCases = tcAllTexts;
    bool Small = false; // the view zoomed out to half the fit
    friend bool operator==(const TPlanKey&, const TPlanKey&) = default;
};

// The plan, generated, written to a native file and read back into a canvas at the fit view of
// the paper (or at half of it). The last one is kept: the series of one plan run one after
// another, and a million shapes are not held twice.
TScaleCanvas& Plan(const TPlanKey& key) {
    static std::unique_ptr<TScaleCanvas> plan;
    static TPlanKey planKey{0};
    if (plan && planKey == key) return *plan;
    plan.reset();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("plan.KST")).toStdString();
    {
        const auto source = NewPaperCanvas();
        TPlanGenerator(*source, key.Kinds, kPaperWidth, kPaperHeight, key.Mix, key.TextCases)
            .Generate(PlanShapes());
        TScaleCanvasIO(*source).WriteDrawing(path);
    }
    plan = NewPaperCanvas();
    TScaleCanvasIO(*plan).ReadDrawing(path);
    plan->Real = true;
    plan->View().ResetView();
    if (key.Small)
        plan->View().SetViewWindow(-kPaperWidth / 2, -kPaperHeight / 2, kPaperWidth * 1.5f,
                                   kPaperHeight * 1.5f);
    else
        plan->View().SetViewWindow(0, 0, kPaperWidth, kPaperHeight);
    planKey = key;
    return *plan;
}

// What Qt is given: the shapes in pixels with their colours, in the canvas's pass order.
struct TScreenPolygon {
    QPolygon Points;
    QBrush Brush;
};
struct TScreenPlan {
    std::vector<TScreenPolygon> Polygons;
    std::vector<std::pair<QLine, QRgb>> Lines;
    std::vector<std::pair<QRect, std::pair<int, int>>> Arcs; // box, start and span in 1/16°
    std::vector<QRgb> ArcPens;
    TScreenTexts Texts;
    std::vector<std::pair<QPoint, QRgb>> Points;
};

QRgb PaletteRgb(const TScaleCanvas& sc, int index) {
    return ColorToPixel(sc.Palette[size_t(std::max(0, index)) % sc.Palette.size()]);
}

// Qt's brush of a fill kind: solid, or the hatch of the same direction; translucent with the
// polygon's density.
QBrush BrushOf(const TScaleCanvas& sc, const TAPolygon& p) {
    static constexpr Qt::BrushStyle kStyles[8] = {
        Qt::SolidPattern, Qt::SolidPattern,     Qt::BDiagPattern, Qt::FDiagPattern,
        Qt::CrossPattern, Qt::DiagCrossPattern, Qt::HorPattern,   Qt::VerPattern,
    };
    QColor color = QColor::fromRgb(PaletteRgb(sc, p.BColor));
    const bool translucent = p.BAlpha >= 1 && p.BAlpha <= 255;
    if (translucent) color.setAlpha(p.BAlpha);
    return QBrush(color, translucent ? Qt::SolidPattern : kStyles[p.BStyle & 7]);
}

// Each text in its face at its kind's size on screen, bold, italic and underlined as it is
// stored or tagged; a vertical text one character under the other.
void AddScreenTexts(TScaleCanvas& sc, TScreenPlan& out) {
    std::map<std::tuple<std::string, int, int>, int> fontIndex;
    for (const auto& slot : sc.Texts) {
        if (!slot) continue;
        const TAText& t = *slot;
        const double height = sc.TextStyle().TextKindHeight[size_t(t.NO) % 11] * 0.1;
        const int pixels = int(std::floor(std::abs(sc.View().Fact) * height));
        const bool tagged = t.TEXT.starts_with("<B>");
        const int style = (tagged || t.Bold ? 1 : 0) | (t.Italic ? 2 : 0) | (t.Underline ? 4 : 0);
        auto [at, added] =
            fontIndex.try_emplace({t.Font, pixels, style}, int(out.Texts.Fonts.size()));
        if (added) {
            QFont font = FontOfFace(t.Font);
            font.setPixelSize(std::max(1, pixels));
            font.setWeight(style & 1 ? QFont::Bold : QFont::Normal);
            font.setItalic(style & 2);
            font.setUnderline(style & 4);
            font.setStyleStrategy(QFont::NoAntialias);
            out.Texts.Fonts.push_back(font);
        }
        std::string body = t.TEXT;
        if (tagged) body = body.substr(3, body.size() - 7);
        const TPoint p = sc.WorldToPixel(t.X1, t.Y1);
        const QString text = Cp932ToQString(body);
        if (!(t.Flags & kVerticalFlag)) {
            out.Texts.Texts.push_back(
                {QPoint(p.X, p.Y), double(t.Angle), at->second, PaletteRgb(sc, t.COLOR), text});
            continue;
        }
        for (qsizetype c = 0; c < text.size(); ++c)
            out.Texts.Texts.push_back({QPoint(p.X, p.Y + int(c) * pixels), double(t.Angle),
                                       at->second, PaletteRgb(sc, t.COLOR), text.mid(c, 1)});
    }
}

TScreenPlan ScreenPlan(TScaleCanvas& sc) {
    TScreenPlan out;
    for (const auto& slot : sc.Polygons) {
        if (!slot || !slot->TextureFile.empty()) continue; // missing textures draw nothing
        TScreenPolygon on;
        for (const PolyPoint& v : slot->Vertices) {
            const TPoint pixel = sc.WorldToPixel(v.x, v.y);
            on.Points.append(QPoint(pixel.X, pixel.Y));
        }
        on.Brush = BrushOf(sc, *slot);
        out.Polygons.push_back(std::move(on));
    }
    for (const auto& slot : sc.Lines) {
        if (!slot) continue;
        const TPoint a = sc.WorldToPixel(slot->X1, slot->Y1),
                     b = sc.WorldToPixel(slot->X2, slot->Y2);
        out.Lines.push_back({QLine(a.X, a.Y, b.X, b.Y), PaletteRgb(sc, slot->COLOR)});
    }
    for (const auto& slot : sc.Arcs) {
        if (!slot) continue;
        const TAArc& a = *slot;
        const TPoint c = sc.WorldToPixel(a.X, a.Y);
        const int rx = int(a.R * std::abs(sc.View().Fact)), ry = int(float(rx) * a.Flatness);
        const int span = a.SA == a.EA ? 360 * 16 : int(std::fmod(a.EA - a.SA + 360, 360) * 16);
        out.Arcs.push_back({QRect(c.X - rx, c.Y - ry, 2 * rx, 2 * ry), {int(a.SA * 16), span}});
        out.ArcPens.push_back(PaletteRgb(sc, a.COLOR));
    }
    AddScreenTexts(sc, out);
    for (const auto& slot : sc.Points) {
        if (!slot) continue;
        const TPoint p = sc.WorldToPixel(slot->X, slot->Y);
        out.Points.push_back({QPoint(p.X, p.Y), PaletteRgb(sc, slot->COLOR)});
    }
    return out;
}

// Without antialiasing and with one-pixel pens, as the canvas draws.
void DrawWithQPainter(QImage& image, const TScreenPlan& plan) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (const TScreenPolygon& polygon : plan.Polygons) {
        painter.setBrush(polygon.Brush);
        painter.drawPolygon(polygon.Points, Qt::OddEvenFill);
    }
    painter.setBrush(Qt::NoBrush);
    for (const auto& [line, pen] : plan.Lines) {
        painter.setPen(QColor::fromRgb(pen));
        painter.drawLine(line);
    }
    for (size_t i = 0; i < plan.Arcs.size(); ++i) {
        painter.setPen(QColor::fromRgb(plan.ArcPens[i]));
        painter.drawArc(plan.Arcs[i].first, plan.Arcs[i].second.first, plan.Arcs[i].second.second);
    }
    DrawScreenTexts(painter, plan.Texts);
    // A point is marked by a small filled circle.
    painter.resetTransform();
    for (const auto& [point, pen] : plan.Points) {
        painter.setPen(QColor::fromRgb(pen));
        painter.setBrush(QColor::fromRgb(pen));
        painter.drawEllipse(point, kPointMarkRadius, kPointMarkRadius);
    }
}

void TimePlan(benchmark::State& state, const TPlanKey& key) {
    TScaleCanvas& sc = Plan(key);
    const TScreenPlan screen = ScreenPlan(sc);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    TimeSideBySide(
        state, [&] { benchmark::DoNotOptimize(sc.Redraw(true, false)); },
        [&] { DrawWithQPainter(image, screen); });
    state.counters["shapes"] = double(sc.GetLineCount() + sc.GetArcCount() + sc.GetTextCount() +
                                      sc.GetPointCount() + sc.GetPolygonCount());
}

// The plan with its own texts, whole and kind by kind.
void RedrawPlan(benchmark::State& state) {
    TimePlan(state, {unsigned(state.range(0))});
}

// The plan with texts as drafters write them, whole and its texts alone.
void RedrawRealisticPlan(benchmark::State& state) {
    TimePlan(state, {unsigned(state.range(0)), TTextMix::Realistic});
}

// The realistic texts case by case; case 0 is all of them small on screen.
void RedrawTextCase(benchmark::State& state) {
    const auto textCase = unsigned(state.range(0));
    TimePlan(state,
             {pkTexts, TTextMix::Realistic, textCase == 0 ? tcAllTexts : textCase, textCase == 0});
}

// The realistic plan redrawn at a new scale each time, as a wheel zoom redraws it: its glyphs are
// made anew at new sizes. The scales go on from run to run, so no run finds another's glyphs.
void RedrawRealisticPlanZooming(benchmark::State& state) {
    TScaleCanvas& sc = Plan({pkAll, TTextMix::Realistic});
    static int step = 0;
    for (auto _ : state) {
        const float f = 1.0f + 0.045f * float(++step);
        const float w = kPaperWidth / f, h = kPaperHeight / f;
        sc.View().SetViewWindow((kPaperWidth - w) / 2, (kPaperHeight - h) / 2,
                                (kPaperWidth + w) / 2, (kPaperHeight + h) / 2);
        benchmark::DoNotOptimize(sc.Redraw(true, false));
    }
    sc.View().SetViewWindow(0, 0, kPaperWidth, kPaperHeight);
}

} // namespace

BENCHMARK(RedrawRealisticPlanZooming)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawPlan)
    ->Arg(pkAll)
    ->Arg(pkLines)
    ->Arg(pkArcs)
    ->Arg(pkTexts)
    ->Arg(pkPoints)
    ->Arg(pkPolygons)
    ->ArgName("kinds")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawRealisticPlan)
    ->Arg(pkAll)
    ->Arg(pkTexts)
    ->ArgName("kinds")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawTextCase)
    ->Arg(tcUpright)
    ->Arg(tcTurned)
    ->Arg(tcVertical)
    ->Arg(tcSecondFace)
    ->Arg(0)
    ->ArgName("case")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
