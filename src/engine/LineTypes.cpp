// Line types drawn by the canvas itself: each dashed or dotted type is a cyclic pattern of marks
// and gaps in device pixels, run along a segment by one pattern engine whose phase (Offset)
// carries on from segment to segment, so a polyline's pattern runs on around its corners.
#include "engine/LineTypes.h"

#include "engine/LineStyleState.h"
#include "engine/ScaleCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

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
constexpr int kPixelLimit = 1 << 30;
int TruncateToPixel(double v) {
    constexpr double kLimit = kPixelLimit;
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// When no element of the pattern is negative every mark ends between the segment's ends (give
// or take far less than a pixel), so for a segment whose ends lie within the pixel limit a
// mark end truncated plainly is what TruncateToPixel gives, without its guards: they cost a
// dotted arc much of its time.
bool WithinPixelLimit(int x1, int y1, int x2, int y2) {
    auto within = [](int v) { return v >= -kPixelLimit && v <= kPixelLimit; };
    return within(x1) && within(y1) && within(x2) && within(y2);
}
template <bool Guarded> int TruncateMarkEnd(double v) {
    if constexpr (Guarded)
        return TruncateToPixel(v);
    else
        return static_cast<int>(v);
}

// fmod(x, y) for 0 < y < x < kShortRemainderReach y, at a fraction of the library call's cost
// (a dotted arc reduces its phase on every segment). With q the whole number of periods in x,
// x - q y is what fmod gives and is a double, so one fused multiply-add gets it exactly. The
// rounded quotient may reach the next whole number when the true one lies just below it, which
// the sign of the result shows; it never falls short.
constexpr double kShortRemainderReach = 1 << 20;
double ShortRemainder(double x, double y) {
    const double q = std::floor(x / y);
    const double r = std::fma(-q, y, x);
    return r < 0 ? std::fma(-(q - 1), y, x) : r;
}

// The phase reduced into one period: a phase above the period loses whole periods (a phase equal
// to the period stays and counts as the start of the next); a negative or non-finite one is
// taken into the period too.
double ReducePhase(double phase, double period) {
    if (!std::isfinite(phase)) return 0;
    if (phase > period) {
        // Below two periods one period comes off exactly (the operands are within a factor of
        // two): what the remainder gives, without the division that would otherwise chain
        // one segment's phase to the next.
        if (phase < 2 * period) return phase - period;
        phase = phase < kShortRemainderReach * period ? ShortRemainder(phase, period)
                                                      : std::fmod(phase, period);
        if (phase == 0) phase = period;
    } else if (phase < 0) {
        phase = std::fmod(phase, period) + period;
        if (phase >= period) phase = 0;
    }
    return phase;
}

void PlainLine(TMarkBatch& marks, int x1, int y1, int x2, int y2) {
    marks.MoveTo(x1, y1);
    marks.LineTo(x2, y2);
}

// Runs the pattern e[0..n) along the segment from phase offset; every mark is one LineTo and every
// gap one MoveTo. Returns the phase for the next segment. Guarded: the ends may lie beyond the
// pixel limit.
template <bool Guarded>
double RunPattern(TMarkBatch& canvas, int x1, int y1, int x2, int y2, double length,
                  const double* e, int n, double offset, double period) {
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
    int px = x1, py = y1;             // the pixel at run, once an element has ended
    bool endKnown = false;
    double c = 0, s = 0; // the segment's direction, worked out when the first element ends on it
    for (;;) {
        const double next = run + rest;
        if (next > length) {
            if (k % 2 == 0) canvas.LineTo(x2, y2);
            return reduced + length;
        }
        // An element of no length ends where the one before did, at the same pixel.
        if (next != run || !endKnown) {
            if (!endKnown) {
                // Most chords of a dashed arc end inside one mark and need no division.
                const double dx = double(x2) - x1, dy = double(y2) - y1;
                c = length > 0 ? dx / length : 1, s = length > 0 ? dy / length : 0;
            }
            run = next;
            px = TruncateMarkEnd<Guarded>(x1 + run * c);
            py = TruncateMarkEnd<Guarded>(y1 + run * s);
            endKnown = true;
        }
        if (k % 2 == 0)
            canvas.LineTo(px, py);
        else
            canvas.MoveTo(px, py);
        if (!(run < length)) return k + 1 == n ? 0 : elementEnd; // ends on an element's end
        // A gap of no length (every gap while the space length is 0) is passed over: its pass
        // would move to where the mark before ended, which changes nothing.
        do {
            if (++k == n) k = 0, elementEnd = 0;
            rest = e[k];
            elementEnd += rest;
        } while (k % 2 == 1 && rest == 0);
    }
}

} // namespace

// One buffer per level of batches open at once: a batch that stays open across a call which
// draws with a batch of its own (an arc's chords around a clipped one) keeps its marks. Beyond
// the levels kept, a batch draws each mark at once rather than share a buffer.
namespace {
constexpr size_t kBatchLevels = 4;
thread_local std::array<std::array<TPoint, 256>, kBatchLevels> markBuffers;
thread_local size_t openBatches = 0;
} // namespace

TMarkBatch::TMarkBatch(TDrawCanvas& canvas)
    : canvas_(canvas),
      ends_(openBatches < kBatchLevels ? markBuffers[openBatches].data() : nullptr),
      capacity_(openBatches < kBatchLevels ? markBuffers[openBatches].size() : 0) {
    ++openBatches;
}

TMarkBatch::~TMarkBatch() {
    --openBatches;
}

void TMarkBatch::Flush() {
    if (count_ > 0) canvas_.LineSegments(std::span<const TPoint>(ends_, count_));
    count_ = 0;
}

void TMarkBatch::DrawAtOnce(int x, int y) {
    canvas_.MoveTo(at_.X, at_.Y);
    canvas_.LineTo(x, y);
    at_ = {x, y};
    moved_ = true;
}

void TMarkBatch::Finish() {
    Flush();
    if (moved_) canvas_.MoveTo(at_.X, at_.Y);
    moved_ = false;
}

TLinePattern LinePatternOf(const TScaleCanvas& sc, const TDrawCanvas& canvas) {
    TLinePattern out;
    const int lineStyle = sc.LinePattern().LineStyle;
    out.Hidden = lineStyle == kHiddenLineType;
    const bool patterned = lineStyle >= 0 && lineStyle < kHiddenLineType;
    const TPattern& pattern = kPatterns[patterned ? lineStyle : 0];
    out.Count = out.Hidden ? 0 : pattern.Count;
    const double w = canvas.Pen.Width - 1;
    const double lengths[] = {sc.LinePattern().Dot, sc.LinePattern().Dash, sc.LinePattern().Length,
                              sc.LinePattern().Space, 1};
    for (int i = 0; i < out.Count; ++i) {
        const TPatternElement& element = pattern.Elements[static_cast<size_t>(i)];
        out.Elements[static_cast<size_t>(i)] =
            element.Factor * lengths[element.Of] - (element.LessPenWidth ? w : 0);
        out.Period += out.Elements[static_cast<size_t>(i)];
        out.Advancing = out.Advancing && out.Elements[static_cast<size_t>(i)] >= 0;
    }
    // No gap and no short mark, or a pen so wide that the period vanishes: a plain line.
    const auto& e = out.Elements;
    out.Plain = out.Count == 2 ? e[0] == 0 && e[1] == 0 : e[1] == 0 && e[2] == 0;
    out.Plain = out.Plain || !(out.Period > 0);
    return out;
}

TStyledRunKind BeginStyledRun(TScaleCanvas& sc, TMarkBatch& marks, const TLinePattern& pattern) {
    marks.Canvas().Pen.Style = psSolid;
    if (pattern.Hidden) return TStyledRunKind::Hidden;
    if (pattern.Count == 0) return TStyledRunKind::Plain;
    sc.LinePattern().Total = pattern.Period;
    return pattern.Plain ? TStyledRunKind::Plain : TStyledRunKind::Patterned;
}

double AddPatternedSegment(TMarkBatch& marks, const TLinePattern& pattern, int x1, int y1, int x2,
                           int y2, double offset) {
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A segment needing too many periods is drawn plain. The quotient is only worked out for
    // a segment of more than half as many periods (the factor is a power of two, so the
    // product is exact): below that it cannot round up past the limit.
    if (length > kMaxPeriods / 2 * pattern.Period && length / pattern.Period > kMaxPeriods) {
        PlainLine(marks, x1, y1, x2, y2);
        return offset;
    }
    if (pattern.Advancing && WithinPixelLimit(x1, y1, x2, y2))
        return RunPattern<false>(marks, x1, y1, x2, y2, length, pattern.Elements.data(),
                                 pattern.Count, offset, pattern.Period);
    return RunPattern<true>(marks, x1, y1, x2, y2, length, pattern.Elements.data(), pattern.Count,
                            offset, pattern.Period);
}

void AddStyledSegment(TScaleCanvas& sc, TMarkBatch& marks, const TLinePattern& pattern, int x1,
                      int y1, int x2, int y2) {
    switch (BeginStyledRun(sc, marks, pattern)) {
    case TStyledRunKind::Hidden:
        return;
    case TStyledRunKind::Plain:
        return PlainLine(marks, x1, y1, x2, y2);
    case TStyledRunKind::Patterned:
        sc.LinePattern().Offset =
            AddPatternedSegment(marks, pattern, x1, y1, x2, y2, sc.LinePattern().Offset);
        return;
    }
}

void TScaleCanvas::DrawStyledSegment(TDrawCanvas& canvas, int x1, int y1, int x2, int y2) {
    TMarkBatch marks(canvas);
    AddStyledSegment(*this, marks, LinePatternOf(*this, canvas), x1, y1, x2, y2);
    marks.Finish();
}
