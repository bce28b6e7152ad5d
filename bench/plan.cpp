// Timing of the full redraw of a realistic plan (PlanDrawing.h): the whole plan and each kind
// alone, written as a native file and read back, redrawn into a 1600 x 1000 back buffer at the
// fit view of the A3 paper; beside each, Qt drawing the same screen shapes in the same run (one
// drawText per text in the same faces, sizes and styles, drawPolygon with the same brushes).
// The plan with the plan's own texts, the plan with texts as drafters write them, and those
// texts case by case: upright, turned, vertical, in the second face, and all of them small on
// screen (the view zoomed out to half); these plans pack their rooms into the paper. Then the
// plan at its real size (rooms of 2.5 to 6 m at 1/100, far larger than the paper) in the views a
// drafter uses: the whole plan fitted (texts of a pixel or two), a sheet in its middle, and a
// quarter of a sheet (texts large enough to read), whole and its texts alone; Qt is given only
// the shapes that reach into the window. The plan's size is 1 000 000 shapes unless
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
#include <chrono>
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

// The view of a series: the paper fitted, zoomed out to half of that, or, on the plan at its
// real size, the whole plan fitted, a sheet in its middle or a quarter of a sheet there.
enum class TPlanView { Paper, Small, Whole, Sheet, Quarter };

// Which plan a series draws, and at which view.
struct TPlanKey {
    unsigned Kinds;
    TTextMix Mix = TTextMix::Own;
    unsigned TextCases = tcAllTexts;
    TPlanView View = TPlanView::Paper;
    TPlanLayout Layout() const {
        return View == TPlanView::Paper || View == TPlanView::Small ? TPlanLayout::Sheet
                                                                    : TPlanLayout::RealSize;
    }
    bool SamePlan(const TPlanKey& o) const {
        return Kinds == o.Kinds && Mix == o.Mix && TextCases == o.TextCases &&
               Layout() == o.Layout();
    }
};

// The plan, generated, written to a native file and read back into a canvas, at the key's view.
// The last one is kept: the series of one plan run one after another, and a million shapes are
// not held twice.
TScaleCanvas& Plan(const TPlanKey& key) {
    static std::unique_ptr<TScaleCanvas> plan;
    static TPlanKey planKey{0};
    static TPlanBox extent{};
    if (!plan || !planKey.SamePlan(key)) {
        plan.reset();
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("plan.KST")).toStdString();
        {
            const auto source = NewPaperCanvas();
            TPlanGenerator generator(*source, key.Kinds, kPaperWidth, kPaperHeight, key.Mix,
                                     key.TextCases, key.Layout());
            generator.Generate(PlanShapes());
            extent = generator.Extent();
            TScaleCanvasIO(*source).WriteDrawing(path);
        }
        plan = NewPaperCanvas();
        TScaleCanvasIO(*plan).ReadDrawing(path);
        plan->Real = true;
    }
    planKey = key;
    plan->View().ResetView();
    // A window of the given half width about (x, y), as tall as the back buffer's proportions.
    const auto window = [&](float x, float y, float halfWidth) {
        const float halfHeight = halfWidth * kHeight / kWidth;
        plan->View().SetViewWindow(x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight);
    };
    const float middleX = (extent.Left + extent.Right) / 2,
                middleY = (extent.Bottom + extent.Top) / 2;
    switch (key.View) {
    case TPlanView::Paper:
        plan->View().SetViewWindow(0, 0, kPaperWidth, kPaperHeight);
        break;
    case TPlanView::Small:
        plan->View().SetViewWindow(-kPaperWidth / 2, -kPaperHeight / 2, kPaperWidth * 1.5f,
                                   kPaperHeight * 1.5f);
        break;
    case TPlanView::Whole:
        plan->View().SetViewWindow(extent.Left, extent.Bottom, extent.Right, extent.Top);
        break;
    case TPlanView::Sheet:
        window(middleX, middleY, kPaperWidth / 2);
        break;
    case TPlanView::Quarter:
        window(middleX, middleY, kPaperWidth / 8);
        break;
    }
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

// Whether a shape whose pixels span from a to b (either order), with a margin, reaches into the
// back buffer: the shapes Qt is given, as a drawing program would draw only those.
bool OnScreen(TPoint a, TPoint b, int margin) {
    return std::max(a.X, b.X) >= -margin && std::min(a.X, b.X) <= kWidth + margin &&
           std::max(a.Y, b.Y) >= -margin && std::min(a.Y, b.Y) <= kHeight + margin;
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
        const TPoint p = sc.WorldToPixel(t.X1, t.Y1);
        if (!OnScreen(p, p, pixels * int(t.TEXT.size() + 1))) continue;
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
        const QRect box = on.Points.boundingRect();
        if (!OnScreen({box.left(), box.top()}, {box.right(), box.bottom()}, 0)) continue;
        on.Brush = BrushOf(sc, *slot);
        out.Polygons.push_back(std::move(on));
    }
    for (const auto& slot : sc.Lines) {
        if (!slot) continue;
        const TPoint a = sc.WorldToPixel(slot->X1, slot->Y1),
                     b = sc.WorldToPixel(slot->X2, slot->Y2);
        if (!OnScreen(a, b, 0)) continue;
        out.Lines.push_back({QLine(a.X, a.Y, b.X, b.Y), PaletteRgb(sc, slot->COLOR)});
    }
    for (const auto& slot : sc.Arcs) {
        if (!slot) continue;
        const TAArc& a = *slot;
        const TPoint c = sc.WorldToPixel(a.X, a.Y);
        const int rx = int(a.R * std::abs(sc.View().Fact)), ry = int(float(rx) * a.Flatness);
        if (!OnScreen(c, c, std::max(rx, ry))) continue;
        const int span = a.SA == a.EA ? 360 * 16 : int(std::fmod(a.EA - a.SA + 360, 360) * 16);
        out.Arcs.push_back({QRect(c.X - rx, c.Y - ry, 2 * rx, 2 * ry), {int(a.SA * 16), span}});
        out.ArcPens.push_back(PaletteRgb(sc, a.COLOR));
    }
    AddScreenTexts(sc, out);
    for (const auto& slot : sc.Points) {
        if (!slot) continue;
        const TPoint p = sc.WorldToPixel(slot->X, slot->Y);
        if (!OnScreen(p, p, kPointMarkRadius)) continue;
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

// Qt draws the screen shapes made once before the loop. In a view of part of the plan at its
// real size, the walk that finds and places them (ScreenPlan) is timed in the loop too, as our
// redraw walks the whole drawing to find what is in view: baseline_ms and ratio count it, and
// qt_walk_ms and draw_only_ratio show it apart.
void TimePlan(benchmark::State& state, const TPlanKey& key) {
    TScaleCanvas& sc = Plan(key);
    TScreenPlan screen = ScreenPlan(sc);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const bool walked = key.View == TPlanView::Sheet || key.View == TPlanView::Quarter;
    std::chrono::duration<double> walkTime{}, ownTime{};
    TimeSideBySide(
        state,
        [&] {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(sc.Redraw(true, false));
            ownTime += std::chrono::steady_clock::now() - start;
        },
        [&] {
            if (walked) {
                const auto start = std::chrono::steady_clock::now();
                screen = ScreenPlan(sc);
                walkTime += std::chrono::steady_clock::now() - start;
            }
            DrawWithQPainter(image, screen);
        });
    if (walked) {
        const double iterations = double(state.iterations());
        const double walkMs = walkTime.count() * 1000 / iterations;
        state.counters["qt_walk_ms"] = walkMs;
        state.counters["draw_only_ratio"] =
            ownTime.count() * 1000 / iterations / (state.counters["baseline_ms"] - walkMs);
    }
    state.counters["shapes"] = double(sc.GetLineCount() + sc.GetArcCount() + sc.GetTextCount() +
                                      sc.GetPointCount() + sc.GetPolygonCount());
    state.counters["texts_in_view"] = double(screen.Texts.Texts.size());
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
    TimePlan(state, {pkTexts, TTextMix::Realistic, textCase == 0 ? tcAllTexts : textCase,
                     textCase == 0 ? TPlanView::Small : TPlanView::Paper});
}

// The plan at its real size, whole and its texts alone, in a drafter's views (0 the whole plan,
// 1 a sheet, 2 a quarter sheet): the views of one plan one after another.
void RedrawRealSizePlan(benchmark::State& state) {
    TimePlan(state, {unsigned(state.range(0)), TTextMix::Realistic, tcAllTexts,
                     TPlanView(int(TPlanView::Whole) + state.range(1))});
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
BENCHMARK(RedrawRealSizePlan)
    ->ArgsProduct({{pkAll, pkTexts}, {0, 1, 2}})
    ->ArgNames({"kinds", "view"})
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
