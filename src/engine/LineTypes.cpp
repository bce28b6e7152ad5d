// Line types drawn by the canvas itself: each dashed or dotted type is a cyclic pattern of marks
// and gaps in device pixels, run along a segment by one pattern engine whose phase (Offset)
// carries on from segment to segment, so a polyline's pattern runs on around its corners.
#include "engine/ScaleCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The lengths a pattern element is made of.
enum TPatternLength { plDot, plDash, plLength, plSpace, plOne };

// One element: factor x length, less the pen width beyond one pixel for the short marks that a
// wide pen would otherwise swell.
struct TPatternElement {
    TPatternLength Of;
    double Factor;
    bool LessPenWidth;
};

struct TPattern {
    int Count; // 0: a plain line
    std::array<TPatternElement, 6> Elements;
};

constexpr TPatternElement kSpaceGap{plSpace, 1, false};
constexpr TPatternElement kDotMark{plDot, 1, true};

// Patterns of line types 0..10, marks and gaps alternating from a mark.
constexpr TPattern kPatterns[11] = {
    {0, {}},                                                                    // 0 solid
    {0, {}},                                                                    // 1 solid
    {2, {kDotMark, kSpaceGap}},                                                 // 2 dots
    {2, {TPatternElement{plDash, 1, true}, kSpaceGap}},                         // 3 dashes
    {2, {TPatternElement{plDash, 2, true}, kSpaceGap}},                         // 4 long dashes
    {4, {TPatternElement{plLength, 1, false}, kSpaceGap, kDotMark, kSpaceGap}}, // 5 dash-dot
    {4, {TPatternElement{plLength, 2, false}, kSpaceGap, kDotMark, kSpaceGap}}, // 6 long dash-dot
    {6,
     {TPatternElement{plLength, 1, false}, kSpaceGap, kDotMark, kSpaceGap, kDotMark,
      kSpaceGap}}, // 7 dash-dot-dot
    {6,
     {TPatternElement{plLength, 2, false}, kSpaceGap, kDotMark, kSpaceGap, kDotMark,
      kSpaceGap}}, // 8 long dash-dot-dot
    {2, {TPatternElement{plOne, 1, false}, TPatternElement{plSpace, 2.5, false}}}, // 9 sparse
    {0, {}},                                                                       // 10 hidden
};
constexpr int kHiddenLineType = 10;

// Segments needing more periods than this are drawn plain: the pattern is then far below one
// pixel, and running it would take unbounded time for a vanishing period.
constexpr double kMaxPeriods = 1 << 22;

// Device coordinates of the pattern are truncated toward zero, unlike the primitives' rounding.
int TruncateToPixel(double v) {
    constexpr double kLimit = 1 << 30;
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// The phase reduced into one period: a phase above the period loses whole periods (a phase equal
// to the period stays and counts as the start of the next); a negative or non-finite one is
// taken into the period too.
double ReducePhase(double phase, double period) {
    if (!std::isfinite(phase)) return 0;
    if (phase > period) {
        phase = std::fmod(phase, period);
        if (phase == 0) phase = period;
    } else if (phase < 0) {
        phase = std::fmod(phase, period) + period;
        if (phase >= period) phase = 0;
    }
    return phase;
}

void PlainLine(TDrawCanvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// Runs the pattern e[0..n) along the segment from phase offset; every mark is one LineTo and every
// gap one MoveTo. Returns the phase for the next segment.
double RunPattern(TDrawCanvas& canvas, int x1, int y1, int x2, int y2, const double* e, int n,
                  double offset, double period) {
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double c = length > 0 ? dx / length : 1, s = length > 0 ? dy / length : 0;
    const double reduced = ReducePhase(offset, period);
    double phase = reduced;

    // The element holding the phase; spans are half-open, so a phase at an element's end
    // belongs to the next one and a phase equal to the period to the first.
    int k = 0;
    double elementEnd = e[0];
    while (!(phase < elementEnd) && k + 1 < n)
        elementEnd += e[++k];
    if (!(phase < elementEnd)) k = 0, elementEnd = e[0], phase = 0;

    canvas.MoveTo(x1, y1);
    double run = 0;                   // distance along the segment
    double rest = elementEnd - phase; // what is left of element k
    for (;;) {
        const double next = run + rest;
        if (next > length) {
            if (k % 2 == 0) canvas.LineTo(x2, y2);
            return reduced + length;
        }
        run = next;
        const int px = TruncateToPixel(x1 + run * c), py = TruncateToPixel(y1 + run * s);
        if (k % 2 == 0)
            canvas.LineTo(px, py);
        else
            canvas.MoveTo(px, py);
        if (!(run < length)) return k + 1 == n ? 0 : elementEnd; // ends on an element's end
        if (++k == n) k = 0, elementEnd = 0;
        rest = e[k];
        elementEnd += rest;
    }
}

} // namespace

void TScaleCanvas::DrawStyledSegment(TDrawCanvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.Pen.Style = psSolid;
    if (LineStyle == kHiddenLineType) return;
    const bool patterned = LineStyle >= 0 && LineStyle < kHiddenLineType;
    const TPattern& pattern = kPatterns[patterned ? LineStyle : 0];
    if (pattern.Count == 0) return PlainLine(canvas, x1, y1, x2, y2);

    const double w = canvas.Pen.Width - 1;
    const double lengths[] = {Dot, Dash, Length, Space, 1};
    std::array<double, 6> e{};
    double period = 0;
    for (int i = 0; i < pattern.Count; ++i) {
        const TPatternElement& element = pattern.Elements[static_cast<size_t>(i)];
        e[static_cast<size_t>(i)] =
            element.Factor * lengths[element.Of] - (element.LessPenWidth ? w : 0);
        period += e[static_cast<size_t>(i)];
    }
    Total = period;

    // No gap and no short mark, or a pen so wide that the period vanishes: a plain line.
    const bool noPattern = pattern.Count == 2 ? e[0] == 0 && e[1] == 0 : e[1] == 0 && e[2] == 0;
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    if (noPattern || !(period > 0) || std::sqrt(dx * dx + dy * dy) / period > kMaxPeriods)
        return PlainLine(canvas, x1, y1, x2, y2);
    Offset = RunPattern(canvas, x1, y1, x2, y2, e.data(), pattern.Count, Offset, period);
}
