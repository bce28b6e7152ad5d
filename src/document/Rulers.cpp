// Ruler painting: the spacing rule, the labels and the tick runs of both rulers.
#include "document/Rulers.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/RasterCanvas.h"

#include <cmath>

namespace {

// Paints the two rulers into bitmaps. Both painters lay the ground, take their spacing from the
// height of the view and then make three runs of ticks: major ones with labels, half ones and
// minor ones. TickRun walks in world coordinates as doubles, and a lambda turns a tick into a
// pixel through the view, so scrolling and zooming need no handling of their own. A black line
// along the outer edge comes last, because it changes the pen colour that the ticks use.
constexpr int kLabelFontHeight = 10;
constexpr int kLabelCharWidth = 5;
constexpr int kMinorTickLength = 3;
// A view so far out that a step no longer moves the coordinate, or so wide that the ticks would
// be countless, ends a run instead of spinning.
constexpr int kMaxTicksPerRun = 20000;

// The character width set here is also what RulerLabelWidth multiplies by, so the two must change
// together. The escapement is in tenths of a degree.
TFont LabelFont(TColor ink, int escapement) {
    TFont font;
    font.Name = Cp932Literal("ＭＳ ゴシック");
    font.Height = kLabelFontHeight;
    font.Width = kLabelCharWidth;
    font.Weight = 400;
    font.Escapement = escapement;
    font.Color = ink;
    return font;
}

// The ruler's ground: palette entry 0, framed in the ink colour.
void PrepareRuler(TRasterCanvas& canvas, TBitmap& ruler, TColor background, TColor ink) {
    // The pen set here stays in force for the ticks; the brush is cleared once the ground is
    // filled.
    canvas.Pen = TPen{pmCopy, psSolid, ink, 1};
    canvas.Brush = TBrush{bsSolid, background};
    canvas.Rectangle(0, 0, ruler.Width(), ruler.Height());
    canvas.Brush.Style = bsClear;
}

// Runs f over from, from + step, ... while below end.
template <class F> void TickRun(double from, double end, double step, F&& f) {
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (!(step > 0) || !std::isfinite(from) || !std::isfinite(end)) return;
    double v = from;
    for (int i = 0; i < kMaxTicksPerRun && v < end; ++i) {
        f(v);
        // Far from the origin the step can be smaller than the gap between neighbouring doubles;
        // the sum then equals v and the run would repeat one tick.
        const double next = v + step;
        if (next == v) break;
        v = next;
    }
}

int RoundPixel(float v) {
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

// Takes the power of ten at or below the height: 297 has a logarithm of about 2.47, cut to 2, so
// Major is 100 and Minor 10. Heights under 100 keep the default Major of 10, as do zero and
// non-finite ones. The sign is dropped because the callers pass Wy2 - Wy1, which is negative when
// Wy1 is the top edge.
TRulerSpacing RulerSpacing(double viewHeight) {
    TRulerSpacing spacing;
    const double h = std::fabs(viewHeight);
    if (h > 0 && std::isfinite(h)) {
        const double exponent = std::trunc(std::log10(h));
        const double major = std::pow(10.0, exponent);
        if (major >= 10 && std::isfinite(major)) spacing.Major = major;
    }
    spacing.Minor = std::floor(spacing.Major / 10);
    return spacing;
}

// At major 100 and fact 2 the ticks stand 200 pixels apart and the limit is 100. The cap comes
// before the cast, since converting a double beyond the int range is undefined; NaN fails the
// comparison and gets the cap too.
int RulerLabelLimit(double major, double fact) {
    const double limit = std::fabs(major * fact) * 0.5;
    return limit < 1e9 ? static_cast<int>(limit) : 1000000000;
}

// Major ticks lie on multiples of 10, so the centimetre value is whole and no decimals are lost:
// 250 becomes 25.
std::string RulerLabel(double v, bool centimetres) {
    return FloatToStrF(centimetres ? v * 0.1 : v, ffFixed, 6, 0);
}

int RulerLabelWidth(const std::string& label) {
    return kLabelCharWidth * static_cast<int>(label.size());
}

void PaintTopRuler(const TScaleCanvas& sc, TBitmap& ruler, bool centimetres) {
    const TColor background = sc.Palette[0], ink = RulerInk(background);
    TRasterCanvas canvas(ruler);
    PrepareRuler(canvas, ruler, background, ink);
    const TRulerSpacing spacing = RulerSpacing(sc.View().Wy2 - sc.View().Wy1);
    const int limit = RulerLabelLimit(spacing.Major, sc.View().Fact);
    const int h = ruler.Height();
    // Starting on a multiple of the major step gives round labels: Wx1 = 130 at major 100 starts
    // at 100.
    const double first = std::floor(sc.View().Wx1 / spacing.Major + 0.5) * spacing.Major;
    // WorldToScreen converts a pair in place, so the top edge is passed as a companion y and its
    // result is ignored.
    auto pixelX = [&](double x) {
        float sx = static_cast<float>(x), sy = static_cast<float>(sc.View().Wy1);
        sc.View().WorldToScreen(sx, sy);
        return RoundPixel(sx);
    };
    float topX = static_cast<float>(sc.View().Wx1), topY = static_cast<float>(sc.View().Wy1);
    sc.View().WorldToScreen(topX, topY);
    const int labelY = RoundPixel(topY) + 1;

    canvas.Font = LabelFont(ink, 0);
    canvas.TextAlign = TA_LEFT + TA_TOP;
    canvas.BeginTextRun();
    TickRun(first, sc.View().Wx2, spacing.Major, [&](double x) {
        const int px = pixelX(x);
        canvas.MoveTo(px, h);
        canvas.LineTo(px, 0);
        const std::string label = RulerLabel(x, centimetres);
        // A label that does not fit is left out, but its tick is still drawn. At 5 pixels a
        // character, "1000" needs 20 and is dropped when the limit is 20.
        if (RulerLabelWidth(label) < limit) canvas.TextOut(px + 1, labelY, label);
    });
    canvas.EndTextRun();
    // Same step as the major run, begun half a step later: 50, 150, 250 for a major step of 100.
    TickRun(first + std::trunc(spacing.Major / 2), sc.View().Wx2, spacing.Major, [&](double x) {
        const int px = pixelX(x);
        canvas.MoveTo(px, h / 2);
        canvas.LineTo(px, h);
    });
    TickRun(first, sc.View().Wx2, spacing.Minor, [&](double x) {
        const int px = pixelX(x);
        canvas.MoveTo(px, h - kMinorTickLength);
        canvas.LineTo(px, h);
    });
    canvas.Pen.Color = 0;
    canvas.MoveTo(0, 0);
    canvas.LineTo(ruler.Width(), 0);
}

void PaintLeftRuler(const TScaleCanvas& sc, TBitmap& ruler, bool centimetres) {
    const TColor background = sc.Palette[0], ink = RulerInk(background);
    TRasterCanvas canvas(ruler);
    PrepareRuler(canvas, ruler, background, ink);
    const TRulerSpacing spacing = RulerSpacing(sc.View().Wy2 - sc.View().Wy1);
    const int limit = RulerLabelLimit(spacing.Major, sc.View().Fact);
    const int w = ruler.Width();
    // Wy1 is the top edge: the run goes up from the bottom edge Wy2.
    const double first = std::floor(sc.View().Wy2 / spacing.Major + 0.5) * spacing.Major;
    // The mirror of pixelX: here x is the companion value and only the converted y is used.
    auto pixelY = [&](double y) {
        float sx = static_cast<float>(sc.View().Wx1), sy = static_cast<float>(y);
        sc.View().WorldToScreen(sx, sy);
        return RoundPixel(sy);
    };

    // 900 tenths of a degree is a quarter turn, which makes the text read upwards.
    canvas.Font = LabelFont(ink, 900);
    canvas.TextAlign = TA_LEFT + TA_TOP;
    canvas.BeginTextRun();
    TickRun(first, sc.View().Wy1, spacing.Major, [&](double y) {
        const int py = pixelY(y);
        canvas.MoveTo(0, py);
        canvas.LineTo(w, py);
        const std::string label = RulerLabel(y, centimetres);
        // Read upwards from just above the tick: the top ruler's label turned a quarter, as
        // far from its tick and from the ruler's edge (the glyphs' tops face the edge).
        if (RulerLabelWidth(label) < limit) canvas.TextOut(2, py, label);
    });
    canvas.EndTextRun();
    TickRun(first + std::trunc(spacing.Major / 2), sc.View().Wy1, spacing.Major, [&](double y) {
        const int py = pixelY(y);
        canvas.MoveTo(w / 2, py);
        canvas.LineTo(w, py);
    });
    TickRun(first, sc.View().Wy1, spacing.Minor, [&](double y) {
        const int py = pixelY(y);
        canvas.MoveTo(w - kMinorTickLength, py);
        canvas.LineTo(w, py);
    });
    canvas.Pen.Color = 0;
    canvas.MoveTo(0, 0);
    canvas.LineTo(0, ruler.Height());
}
