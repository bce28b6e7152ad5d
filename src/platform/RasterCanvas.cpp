// The raster drawing target: raster modes, dash and hatch patterns, the one-pixel line path on
// the scanlines, closed shapes through a paint-once mask, and blits. Text is in RasterText.cpp.
#include "platform/RasterCanvas.h"

#include "platform/BoundedPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

using Word = std::uint32_t; // a pixel of the RGB32 image
using Wide = __int128;

constexpr Word kRgbMask = 0x00FFFFFF;
constexpr Word kAlpha = 0xFF000000;

// The raster modes as functions of pen P and destination D, in TPenMode order.
using Rop2Function = Word (*)(Word p, Word d);
constexpr Rop2Function kRop2[16] = {
    [](Word, Word) -> Word { return 0; },            // pmBlack
    [](Word, Word) -> Word { return ~Word(0); },     // pmWhite
    [](Word, Word d) -> Word { return d; },          // pmNop
    [](Word, Word d) -> Word { return ~d; },         // pmNot
    [](Word p, Word) -> Word { return p; },          // pmCopy
    [](Word p, Word) -> Word { return ~p; },         // pmNotCopy
    [](Word p, Word d) -> Word { return p | ~d; },   // pmMergePenNot
    [](Word p, Word d) -> Word { return p & ~d; },   // pmMaskPenNot
    [](Word p, Word d) -> Word { return ~p | d; },   // pmMergeNotPen
    [](Word p, Word d) -> Word { return ~p & d; },   // pmMaskNotPen
    [](Word p, Word d) -> Word { return p | d; },    // pmMerge
    [](Word p, Word d) -> Word { return ~(p | d); }, // pmNotMerge
    [](Word p, Word d) -> Word { return p & d; },    // pmMask
    [](Word p, Word d) -> Word { return ~(p & d); }, // pmNotMask
    [](Word p, Word d) -> Word { return p ^ d; },    // pmXor
    [](Word p, Word d) -> Word { return ~(p ^ d); }, // pmNotXor
};

inline void Apply(Word& d, TRasterCanvas::TRop rop) {
    d = (d & rop.And) ^ rop.Xor;
}

// A cosmetic pen pattern: bit i set means step i of the pattern is drawn.
struct TDash {
    int Length;
    std::uint32_t On;
};

constexpr TDash MakeDash(std::initializer_list<int> runs) {
    TDash dash{0, 0};
    bool on = true;
    for (int run : runs) {
        for (int i = 0; i < run; ++i, ++dash.Length)
            if (on) dash.On |= 1u << dash.Length;
        on = !on;
    }
    return dash;
}

// psDash, psDot, psDashDot, psDashDotDot: runs of drawn and skipped pixels.
constexpr TDash kDashes[4] = {
    MakeDash({18, 6}),
    MakeDash({3, 3}),
    MakeDash({9, 6, 3, 6}),
    MakeDash({9, 3, 3, 3, 3, 3}),
};

const TDash& DashOf(TPenStyle style) {
    const int index = std::clamp(int(style) - int(psDash), 0, 3);
    return kDashes[index];
}

inline bool DashOn(const TDash& dash, std::int64_t step) {
    return (dash.On >> (step % dash.Length)) & 1u;
}

// 8 x 8 hatch patterns aligned to the bitmap's origin; bit 0x80 is the leftmost pixel of a row.
constexpr std::uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}, // bsHorizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // bsVertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // bsFDiagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // bsBDiagonal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF}, // bsCross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // bsDiagCross
};

// The hatch rows of a brush style, or null for a solid brush.
const std::uint8_t* HatchOf(TBrushStyle style) {
    if (style < bsHorizontal || style > bsDiagCross) return nullptr;
    return kHatches[style - bsHorizontal];
}

inline bool HatchOn(const std::uint8_t* hatch, std::int64_t x, std::int64_t y) {
    return !hatch || (hatch[y & 7] & (0x80u >> (x & 7)));
}

Word* Bits(QImage& image) {
    return reinterpret_cast<Word*>(image.bits());
}
std::ptrdiff_t Stride(const QImage& image) {
    return image.bytesPerLine() / 4;
}

// Clips the segment to the box in doubles; false when nothing is left.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& box) {
    double t0, t1;
    if (!CutSegment(a, b, box, t0, t1)) return false;
    const QPointF start = a, along = b - a;
    a = start + along * t0;
    b = start + along * t1;
    return true;
}

// The centre line of a wide-pen figure in Qt's pixel coordinates (pixel centres at +0.5).
// Segments are clipped to the bounds widened by the pen, so far-away points stay harmless.
QPainterPath WidePenPath(std::span<const TPoint> points, bool closed, const TPixelBounds& bounds,
                         int width) {
    QPainterPath path;
    const double margin = width + 2.0;
    const QRectF box(QPointF(bounds.Left - margin, bounds.Top - margin),
                     QPointF(bounds.Right + 1 + margin, bounds.Bottom + 1 + margin));
    const size_t segments = closed ? points.size() : points.size() - 1;
    bool joined = false; // whether the path's current point is the last clipped end
    bool allInside = true;
    for (size_t i = 0; i < segments; ++i) {
        const TPoint& from = points[i];
        const TPoint& to = points[(i + 1) % points.size()];
        QPointF a(from.X + 0.5, from.Y + 0.5), b(to.X + 0.5, to.Y + 0.5);
        const QPointF a0 = a, b0 = b;
        if (!ClipSegment(a, b, box)) {
            joined = false;
            allInside = false;
            continue;
        }
        if (!joined || a != a0) path.moveTo(a);
        path.lineTo(b);
        joined = b == b0;
        allInside = allInside && joined && a == a0;
    }
    if (closed && allInside) path.closeSubpath();
    return path;
}

} // namespace

TRasterCanvas::TRop TRasterCanvas::MakeRop(TPenMode mode, TColor color) {
    const Word p = ColorToPixel(color) & kRgbMask;
    const Rop2Function f = kRop2[int(mode) & 15];
    const Word onZero = f(p, 0) & kRgbMask;
    const Word onOnes = f(p, kRgbMask) & kRgbMask;
    return {onZero ^ onOnes, onZero | kAlpha};
}

TPixelBounds TRasterCanvas::Bounds() const {
    TPixelBounds bounds{0, 0, bitmap_.Width() - 1, bitmap_.Height() - 1};
    if (clipRect_) {
        const TRect& clip = *clipRect_;
        bounds.Left = std::max(bounds.Left, std::min(clip.Left, clip.Right));
        bounds.Top = std::max(bounds.Top, std::min(clip.Top, clip.Bottom));
        bounds.Right = int(std::min<std::int64_t>(
            bounds.Right, std::int64_t(std::max(clip.Left, clip.Right)) - 1));
        bounds.Bottom = int(std::min<std::int64_t>(
            bounds.Bottom, std::int64_t(std::max(clip.Top, clip.Bottom)) - 1));
    }
    return bounds;
}

// ---- Lines ----

namespace {

// A solid one-pixel walk in the raster mode: plain stores when the mode ignores the pixel below.
void WalkSolid(Word* bits, std::ptrdiff_t stride, const TLineWalk& walk, TRasterCanvas::TRop pen) {
    if (pen.And == 0)
        WalkLine(bits, stride, walk, [c = pen.Xor](Word* p, std::int64_t) { *p = c; });
    else
        WalkLine(bits, stride, walk, [pen](Word* p, std::int64_t) { Apply(*p, pen); });
}

} // namespace

void TRasterCanvas::ThinLine(TPoint from, TPoint to, std::int64_t& dashPhase) {
    TLineWalk walk;
    if (PlanLine(from.X, from.Y, to.X, to.Y, Bounds(), walk)) {
        QImage& image = bitmap_.Image();
        Word* bits = Bits(image);
        const std::ptrdiff_t stride = Stride(image);
        const TRop pen = MakeRop(Pen.Mode, Pen.Color);
        if (Pen.Style == psSolid) {
            WalkSolid(bits, stride, walk, pen);
        } else {
            const TDash& dash = DashOf(Pen.Style);
            const bool gaps = OpaqueGaps();
            const TRop gap = MakeRop(Pen.Mode, Brush.Color);
            const std::int64_t phase = dashPhase;
            WalkLine(bits, stride, walk, [&](Word* p, std::int64_t step) {
                if (DashOn(dash, phase + step))
                    Apply(*p, pen);
                else if (gaps)
                    Apply(*p, gap);
            });
        }
    }
    dashPhase += walk.Steps;
}

// A solid thin pen draws every segment with the bounds, the scanlines and the raster mode found
// once; other pens go one LineTo at a time.
void TRasterCanvas::LineSegments(std::span<const TPoint> ends) {
    if (ends.size() < 2) return;
    if (Pen.Style != psSolid || WidePen()) {
        TDrawCanvas::LineSegments(ends);
        return;
    }
    penPos_ = ends[(ends.size() & ~size_t(1)) - 1];
    const TPixelBounds bounds = Bounds();
    QImage& image = bitmap_.Image();
    Word* bits = Bits(image);
    const std::ptrdiff_t stride = Stride(image);
    const TRop pen = MakeRop(Pen.Mode, Pen.Color);
    auto each = [&](auto&& plot) {
        for (size_t i = 0; i + 1 < ends.size(); i += 2) {
            const TPoint from = ends[i], to = ends[i + 1];
            // A one-step line lights its first pixel alone: the marks of dotted types are
            // mostly such.
            const std::int64_t dx = std::int64_t(to.X) - from.X, dy = std::int64_t(to.Y) - from.Y;
            if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
                if ((dx != 0 || dy != 0) && bounds.Contains(from.X, from.Y))
                    plot(bits + std::ptrdiff_t(from.Y) * stride + from.X, 0);
                continue;
            }
            TLineWalk walk;
            if (PlanLine(from.X, from.Y, to.X, to.Y, bounds, walk))
                WalkLine(bits, stride, walk, plot);
        }
    };
    if (pen.And == 0)
        each([c = pen.Xor](Word* p, std::int64_t) { *p = c; });
    else
        each([pen](Word* p, std::int64_t) { Apply(*p, pen); });
}

void TRasterCanvas::LineTo(int x, int y) {
    const TPoint from = penPos_;
    penPos_ = {x, y};
    if (Pen.Style == psClear) return;
    if (WidePen()) {
        const TPoint points[2] = {from, {x, y}};
        MarkWidePath(WidePenPath(points, false, Bounds(), Pen.Width));
        Composite();
        return;
    }
    std::int64_t dashPhase = 0; // every LineTo starts its dash pattern afresh
    ThinLine(from, {x, y}, dashPhase);
}

void TRasterCanvas::Polyline(std::span<const TPoint> points) {
    if (points.size() < 2 || Pen.Style == psClear) return;
    if (WidePen()) {
        MarkWidePath(WidePenPath(points, false, Bounds(), Pen.Width));
        Composite();
        return;
    }
    std::int64_t dashPhase = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        ThinLine(points[i], points[i + 1], dashPhase);
}

// ---- The paint-once mask ----

std::uint8_t* TRasterCanvas::Mask() {
    const int width = bitmap_.Width(), height = bitmap_.Height();
    if (width != maskWidth_ || height != maskHeight_) {
        maskWidth_ = width;
        maskHeight_ = height;
        maskStride_ = (width + 3) & ~3; // QImage wants 32-bit aligned rows
        mask_.assign(size_t(maskStride_) * size_t(height), maskNone);
        marked_ = {};
    }
    return mask_.data();
}

void TRasterCanvas::GrowMarked(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const TPixelBounds bounds = Bounds();
    const int left = int(std::max<std::int64_t>(x0, bounds.Left));
    const int top = int(std::max<std::int64_t>(y0, bounds.Top));
    const int right = int(std::min<std::int64_t>(x1, bounds.Right));
    const int bottom = int(std::min<std::int64_t>(y1, bounds.Bottom));
    if (left > right || top > bottom) return;
    if (marked_.Empty()) {
        marked_ = {left, top, right, bottom};
        return;
    }
    marked_.Left = std::min(marked_.Left, left);
    marked_.Top = std::min(marked_.Top, top);
    marked_.Right = std::max(marked_.Right, right);
    marked_.Bottom = std::max(marked_.Bottom, bottom);
}

void TRasterCanvas::MarkPenLine(TPoint from, TPoint to, std::int64_t& dashPhase) {
    TLineWalk walk;
    if (PlanLine(from.X, from.Y, to.X, to.Y, Bounds(), walk)) {
        std::uint8_t* mask = Mask();
        if (Pen.Style == psSolid) {
            WalkLine(mask, maskStride_, walk, [](std::uint8_t* p, std::int64_t) { *p = maskPen; });
        } else {
            const TDash& dash = DashOf(Pen.Style);
            const bool gaps = OpaqueGaps();
            const std::int64_t phase = dashPhase;
            WalkLine(mask, maskStride_, walk, [&](std::uint8_t* p, std::int64_t step) {
                if (DashOn(dash, phase + step))
                    *p = maskPen;
                else if (gaps && *p == maskNone)
                    *p = maskGap;
            });
        }
        GrowMarked(std::min(from.X, to.X), std::min(from.Y, to.Y), std::max(from.X, to.X),
                   std::max(from.Y, to.Y));
    }
    dashPhase += walk.Steps;
}

void TRasterCanvas::MarkWidePath(const QPainterPath& path) {
    const TPixelBounds bounds = Bounds();
    if (bounds.Empty() || path.isEmpty()) return;
    std::uint8_t* mask = Mask(); // sizes the mask before its size is read below
    QImage image(mask, maskWidth_, maskHeight_, maskStride_, QImage::Format_Grayscale8);
    QPainterPathStroker stroker;
    stroker.setWidth(Pen.Width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath outline = stroker.createStroke(path);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRect(QRect(bounds.Left, bounds.Top, bounds.Right - bounds.Left + 1,
                                  bounds.Bottom - bounds.Top + 1));
        painter.fillPath(outline, QColor(maskPen, maskPen, maskPen));
    }
    const QRectF box = outline.boundingRect();
    GrowMarked(std::int64_t(std::floor(box.left())) - 1, std::int64_t(std::floor(box.top())) - 1,
               std::int64_t(std::ceil(box.right())) + 1, std::int64_t(std::ceil(box.bottom())) + 1);
}

void TRasterCanvas::MarkSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, std::uint8_t value) {
    const TPixelBounds bounds = Bounds();
    if (y < bounds.Top || y > bounds.Bottom) return;
    x0 = std::max<std::int64_t>(x0, bounds.Left);
    x1 = std::min<std::int64_t>(x1, bounds.Right);
    if (x0 > x1) return;
    std::uint8_t* row = Mask() + std::ptrdiff_t(y) * maskStride_;
    if (value == maskPen) {
        std::memset(row + x0, maskPen, size_t(x1 - x0 + 1));
    } else {
        for (std::int64_t x = x0; x <= x1; ++x)
            if (row[x] == maskNone) row[x] = value;
    }
    GrowMarked(x0, y, x1, y);
}

void TRasterCanvas::Composite() {
    if (marked_.Empty()) return;
    QImage& image = bitmap_.Image();
    Word* bits = Bits(image);
    const std::ptrdiff_t stride = Stride(image);
    const TRop pen = MakeRop(Pen.Mode, Pen.Color);
    const TRop brush = MakeRop(Pen.Mode, Brush.Color);
    const bool brushOn = Brush.Style != bsClear;
    const std::uint8_t* hatch = HatchOf(Brush.Style);
    if (!hatch) {
        CompositeSolid(pen, brushOn ? brush : TRop{~Word(0), 0}, brush);
        return;
    }
    // With a hatch a brush mark paints only where the pattern is on: the table takes the
    // pattern's bit beside the mark, so that the row goes without a branch per pixel.
    Word ands[8], xors[8];
    const TRop keep{~Word(0), 0};
    for (int on = 0; on < 2; ++on) {
        const TRop* ops[4] = {&keep, brushOn && on ? &brush : &keep, &pen, &brush};
        for (int mark = 0; mark < 4; ++mark)
            ands[on << 2 | mark] = ops[mark]->And, xors[on << 2 | mark] = ops[mark]->Xor;
    }
    const size_t width = size_t(marked_.Right - marked_.Left + 1);
    for (int y = marked_.Top; y <= marked_.Bottom; ++y) {
        Word* row = bits + std::ptrdiff_t(y) * stride + marked_.Left;
        std::uint8_t* marks = mask_.data() + std::ptrdiff_t(y) * maskStride_ + marked_.Left;
        const unsigned pattern = hatch[y & 7];
        for (size_t i = 0; i < width; ++i) {
            const size_t x = size_t(marked_.Left) + i;
            const unsigned on = (pattern >> (7 - (x & 7))) & 1;
            const unsigned index = on << 2 | marks[i];
            row[i] = (row[i] & ands[index]) ^ xors[index];
        }
        std::memset(marks, maskNone, width);
    }
    marked_ = {};
}

// Without a hatch every mark stands for one raster operation: the marked box is composited
// row by row through a table of the four, without a branch per pixel (no mark leaves the pixel
// as it is), and the row's marks are then cleared at once.
void TRasterCanvas::CompositeSolid(TRop pen, TRop brush, TRop gap) {
    QImage& image = bitmap_.Image();
    Word* bits = Bits(image);
    const std::ptrdiff_t stride = Stride(image);
    Word ands[4], xors[4];
    ands[maskNone] = ~Word(0), xors[maskNone] = 0;
    ands[maskBrush] = brush.And, xors[maskBrush] = brush.Xor;
    ands[maskPen] = pen.And, xors[maskPen] = pen.Xor;
    ands[maskGap] = gap.And, xors[maskGap] = gap.Xor;
    const size_t width = size_t(marked_.Right - marked_.Left + 1);
    for (int y = marked_.Top; y <= marked_.Bottom; ++y) {
        Word* row = bits + std::ptrdiff_t(y) * stride + marked_.Left;
        std::uint8_t* marks = mask_.data() + std::ptrdiff_t(y) * maskStride_ + marked_.Left;
        for (size_t x = 0; x < width; ++x) {
            const Word mark = marks[x];
            const Word a = mark == maskNone    ? ands[maskNone]
                           : mark == maskBrush ? ands[maskBrush]
                           : mark == maskPen   ? ands[maskPen]
                                               : ands[maskGap];
            const Word b = mark == maskNone    ? xors[maskNone]
                           : mark == maskBrush ? xors[maskBrush]
                           : mark == maskPen   ? xors[maskPen]
                                               : xors[maskGap];
            row[x] = (row[x] & a) ^ b;
        }
        std::memset(marks, maskNone, width);
    }
    marked_ = {};
}

// ---- Closed shapes ----

void TRasterCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return;
    const int lastX = right - 1, lastY = bottom - 1;
    Mask();
    if (Pen.Style != psClear) {
        const TPoint corners[4] = {{left, top}, {lastX, top}, {lastX, lastY}, {left, lastY}};
        if (WidePen()) {
            MarkWidePath(WidePenPath(corners, true, Bounds(), Pen.Width));
        } else if (lastX == left || lastY == top) {
            // A one-pixel-thin rectangle is all frame.
            for (std::int64_t y = top; y <= lastY; ++y)
                MarkSpan(y, left, lastX, maskPen);
        } else {
            std::int64_t dashPhase = 0;
            for (int i = 0; i < 4; ++i)
                MarkPenLine(corners[i], corners[(i + 1) % 4], dashPhase);
        }
    }
    if (Brush.Style != bsClear) {
        const TPixelBounds bounds = Bounds();
        const int fromY = std::max(top, bounds.Top), toY = std::min(lastY, bounds.Bottom);
        for (int y = fromY; y <= toY; ++y)
            MarkSpan(y, left, lastX, maskBrush);
    }
    Composite();
}

void TRasterCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const std::int64_t width = std::int64_t(right) - left, height = std::int64_t(bottom) - top;
    // Beyond 2^31 pixels the exact span test would overflow; such an ellipse is never visible
    // as a curve anyway, so it is not drawn.
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return;
    Mask();
    if (WidePen()) {
        QPainterPath path;
        path.addEllipse(QRectF(left + 0.5, top + 0.5, double(width - 1), double(height - 1)));
        MarkWidePath(path);
    }
    MarkEllipse(left, top, right, bottom);
    Composite();
}

// Pixel (x, y) belongs to the ellipse inscribed in [left, right] x [top, bottom] when its
// centre (x + 0.5, y + 0.5) lies inside, except that a row or column touching a centre line is
// sampled on that line, so that the ellipse always reaches all four sides of its box however
// flat it is. The thin outline is the set's pixels that have a 4-neighbour outside it.
void TRasterCanvas::MarkEllipse(int left, int top, int right, int bottom) {
    const Wide w = Wide(right) - left, h = Wide(bottom) - top;
    const std::int64_t sumX = std::int64_t(left) + right, sumY = std::int64_t(top) + bottom;
    struct TSpan {
        std::int64_t Lo, Hi;
    };
    auto spanOf = [&](std::int64_t y) -> TSpan {
        if (y < top || y >= bottom) return {1, 0};
        Wide dy = 2 * Wide(y) + 1 - sumY;
        if (dy >= -1 && dy <= 1) dy = 0; // a row touching the centre line is sampled on it
        const Wide room = w * w * (h * h - dy * dy); // X^2 h^2 <= room, X = 2x + 1 - sumX
        const Wide hh = h * h;
        Wide reach = Wide(std::sqrt(double(room) / double(hh)));
        while (reach > 0 && reach * reach * hh > room)
            --reach;
        while ((reach + 1) * (reach + 1) * hh <= room)
            ++reach;
        const std::int64_t r = std::max<std::int64_t>(std::int64_t(reach), 1); // likewise columns
        // x >= ceil((sumX - 1 - r) / 2) and x <= floor((sumX - 1 + r) / 2)
        return {-((r + 1 - sumX) >> 1), (sumX - 1 + r) >> 1};
    };
    const TPixelBounds bounds = Bounds();
    const std::int64_t fromY = std::max<std::int64_t>(top, bounds.Top);
    const std::int64_t toY = std::min<std::int64_t>(std::int64_t(bottom) - 1, bounds.Bottom);
    const bool thinPen = Pen.Style != psClear && !WidePen();
    const bool brushOn = Brush.Style != bsClear;
    for (std::int64_t y = fromY; y <= toY; ++y) {
        const TSpan span = spanOf(y);
        if (span.Lo > span.Hi) continue;
        if (!thinPen) {
            if (brushOn) MarkSpan(y, span.Lo, span.Hi, maskBrush);
            continue;
        }
        const TSpan above = spanOf(y - 1), below = spanOf(y + 1);
        const std::int64_t innerLo = std::max({span.Lo + 1, above.Lo, below.Lo});
        const std::int64_t innerHi = std::min({span.Hi - 1, above.Hi, below.Hi});
        if (innerLo > innerHi) {
            MarkSpan(y, span.Lo, span.Hi, maskPen);
            continue;
        }
        MarkSpan(y, span.Lo, innerLo - 1, maskPen);
        MarkSpan(y, innerHi + 1, span.Hi, maskPen);
        if (brushOn) MarkSpan(y, innerLo, innerHi, maskBrush);
    }
}

void TRasterCanvas::Polygon(std::span<const TPoint> points) {
    if (points.size() < 2) return;
    if (PaintsOver()) {
        PolygonPaintedOver(points);
        return;
    }
    Mask();
    if (Pen.Style != psClear) {
        if (WidePen()) {
            MarkWidePath(WidePenPath(points, true, Bounds(), Pen.Width));
        } else {
            std::int64_t dashPhase = 0;
            for (size_t i = 0; i < points.size(); ++i)
                MarkPenLine(points[i], points[(i + 1) % points.size()], dashPhase);
        }
    }
    if (Brush.Style != bsClear && points.size() >= 3) MarkPolygonFill(points);
    Composite();
}

// A mode that sets the pixel whatever lies below (copy, black, white, not copy), a thin pen and
// a solid, clear or hatched brush: a pixel painted twice ends as painted last.
bool TRasterCanvas::PaintsOver() const {
    return MakeRop(Pen.Mode, 0).And == 0 && !WidePen() &&
           (Brush.Style == bsSolid || Brush.Style == bsClear || HatchOf(Brush.Style));
}

// With such a pen and brush the pixels the mask would give are painted straight, in an order
// that leaves each as the mask has it: the inside first (a hatch only where its pattern is
// on); then, for a patterned pen over a solid brush, the gaps in the brush's colour; then the
// pen's pixels over both.
void TRasterCanvas::PolygonPaintedOver(std::span<const TPoint> points) {
    const TPixelBounds bounds = Bounds();
    QImage& image = bitmap_.Image();
    Word* bits = Bits(image);
    const std::ptrdiff_t stride = Stride(image);
    const bool brushOn = Brush.Style == bsSolid;
    const Word brush = MakeRop(Pen.Mode, Brush.Color).Xor;
    const std::uint8_t* hatch = HatchOf(Brush.Style);
    if ((brushOn || hatch) && points.size() >= 3) {
        for (const TPolygonSpans::TSpan span : polygonSpans_.Spans(points, bounds)) {
            Word* row = bits + std::ptrdiff_t(span.Y) * stride;
            if (!hatch) {
                std::fill_n(row + span.X0, span.X1 - span.X0 + 1, brush);
                continue;
            }
            // The row's pattern repeats every 8 pixels: each of its lit columns is painted in
            // steps of 8.
            const unsigned pattern = hatch[span.Y & 7];
            for (int column = 0; column < 8; ++column) {
                if (!(pattern & (0x80u >> column))) continue;
                for (int x = span.X0 + ((column - span.X0) & 7); x <= span.X1; x += 8)
                    row[x] = brush;
            }
        }
    }
    if (Pen.Style == psClear) return;
    // Every edge walked as the mask's outline walks it, the pattern running on from edge to edge.
    auto eachEdge = [&](auto&& walkEdge) {
        std::int64_t dashPhase = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const TPoint from = points[i], to = points[i + 1 < points.size() ? i + 1 : 0];
            TLineWalk walk;
            if (PlanLine(from.X, from.Y, to.X, to.Y, bounds, walk)) walkEdge(walk, dashPhase);
            dashPhase += walk.Steps;
        }
    };
    const Word pen = MakeRop(Pen.Mode, Pen.Color).Xor;
    if (Pen.Style == psSolid) {
        eachEdge([&](const TLineWalk& walk, std::int64_t) {
            WalkLine(bits, stride, walk, [pen](Word* p, std::int64_t) { *p = pen; });
        });
        return;
    }
    const TDash& dash = DashOf(Pen.Style);
    if (brushOn)
        eachEdge([&](const TLineWalk& walk, std::int64_t phase) {
            WalkLine(bits, stride, walk, [&](Word* p, std::int64_t step) {
                if (!DashOn(dash, phase + step)) *p = brush;
            });
        });
    eachEdge([&](const TLineWalk& walk, std::int64_t phase) {
        WalkLine(bits, stride, walk, [&](Word* p, std::int64_t step) {
            if (DashOn(dash, phase + step)) *p = pen;
        });
    });
}

// Alternate filling sampled at pixel positions (TPolygonSpans).
void TRasterCanvas::MarkPolygonFill(std::span<const TPoint> points) {
    const std::span<const TPolygonSpans::TSpan> spans = polygonSpans_.Spans(points, Bounds());
    if (spans.empty()) return;
    // The spans lie within the bounds: each is marked without a test per pixel (a brush mark
    // is the least mark, so the larger of the two keeps a pen or gap mark), and the marked box
    // grows once by the spans' extent.
    std::uint8_t* const mask = Mask();
    int left = spans.front().X0, right = spans.front().X1;
    for (const TPolygonSpans::TSpan span : spans) {
        std::uint8_t* const row = mask + std::ptrdiff_t(span.Y) * maskStride_ + span.X0;
        const size_t count = size_t(span.X1 - span.X0 + 1);
        for (size_t x = 0; x < count; ++x)
            row[x] = std::max(row[x], std::uint8_t(maskBrush));
        left = std::min(left, span.X0), right = std::max(right, span.X1);
    }
    GrowMarked(left, spans.front().Y, right, spans.back().Y);
}

// ---- Brush-only fills (copy mode, as a pattern fill ignores the raster mode) ----

void TRasterCanvas::FillBrushSpanCopy(std::int64_t y, std::int64_t x0, std::int64_t x1) {
    const TPixelBounds bounds = Bounds();
    if (Brush.Style == bsClear || y < bounds.Top || y > bounds.Bottom) return;
    x0 = std::max<std::int64_t>(x0, bounds.Left);
    x1 = std::min<std::int64_t>(x1, bounds.Right);
    QImage& image = bitmap_.Image();
    Word* row = Bits(image) + std::ptrdiff_t(y) * Stride(image);
    const Word color = ColorToPixel(Brush.Color);
    const std::uint8_t* hatch = HatchOf(Brush.Style);
    if (!hatch) {
        if (x0 <= x1) std::fill(row + x0, row + x1 + 1, color);
        return;
    }
    for (std::int64_t x = x0; x <= x1; ++x)
        if (HatchOn(hatch, x, y)) row[x] = color;
}

void TRasterCanvas::FillRect(const TRect& rect) {
    const std::int64_t left = std::min(rect.Left, rect.Right),
                       right = std::max(rect.Left, rect.Right);
    const std::int64_t top = std::min(rect.Top, rect.Bottom),
                       bottom = std::max(rect.Top, rect.Bottom);
    const TPixelBounds bounds = Bounds();
    for (std::int64_t y = std::max<std::int64_t>(top, bounds.Top);
         y <= std::min<std::int64_t>(bottom - 1, bounds.Bottom); ++y)
        FillBrushSpanCopy(y, left, right - 1);
}

void TRasterCanvas::FrameRect(const TRect& rect) {
    const std::int64_t left = std::min(rect.Left, rect.Right),
                       right = std::max(rect.Left, rect.Right);
    const std::int64_t top = std::min(rect.Top, rect.Bottom),
                       bottom = std::max(rect.Top, rect.Bottom);
    if (left == right || top == bottom) return;
    FillBrushSpanCopy(top, left, right - 1);
    FillBrushSpanCopy(bottom - 1, left, right - 1);
    const TPixelBounds bounds = Bounds();
    for (std::int64_t y = std::max<std::int64_t>(top + 1, bounds.Top);
         y <= std::min<std::int64_t>(bottom - 2, bounds.Bottom); ++y) {
        FillBrushSpanCopy(y, left, left);
        FillBrushSpanCopy(y, right - 1, right - 1);
    }
}

// ---- Pixels and bitmaps ----

TColor TRasterCanvas::Pixel(int x, int y) const {
    return bitmap_.Pixel(x, y);
}

void TRasterCanvas::SetPixel(int x, int y, TColor color) {
    if (Bounds().Contains(x, y)) bitmap_.SetPixel(x, y, color);
}

void TRasterCanvas::Draw(int x, int y, const TBitmap& source) {
    Blit({x, y, int(std::min<std::int64_t>(std::int64_t(x) + source.Width(), INT_MAX)),
          int(std::min<std::int64_t>(std::int64_t(y) + source.Height(), INT_MAX))},
         source, {0, 0, source.Width(), source.Height()});
}

void TRasterCanvas::StretchDraw(const TRect& rect, const TBitmap& source) {
    Blit(rect, source, {0, 0, source.Width(), source.Height()});
}

void TRasterCanvas::CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
    Blit(dest, source, sourceRect);
}

// Nearest neighbour: destination pixel i of n samples source pixel floor((i + 0.5) m / n) of m.
// Destination pixels whose sample falls outside the source bitmap are left alone.
void TRasterCanvas::Blit(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
    if (&source == &bitmap_) { // copying within one bitmap: read from a snapshot
        TBitmap snapshot;
        snapshot.Image() = source.Image().copy();
        Blit(dest, snapshot, sourceRect);
        return;
    }
    const std::int64_t dw = std::int64_t(dest.Right) - dest.Left;
    const std::int64_t dh = std::int64_t(dest.Bottom) - dest.Top;
    const std::int64_t sw = std::int64_t(sourceRect.Right) - sourceRect.Left;
    const std::int64_t sh = std::int64_t(sourceRect.Bottom) - sourceRect.Top;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    const bool flipX = (dw < 0) != (sw < 0), flipY = (dh < 0) != (sh < 0);
    const std::int64_t n = std::llabs(dw), nh = std::llabs(dh);
    const std::int64_t m = std::llabs(sw), mh = std::llabs(sh);
    const std::int64_t dl = std::min(dest.Left, dest.Right), dt = std::min(dest.Top, dest.Bottom);
    const std::int64_t sl = std::min(sourceRect.Left, sourceRect.Right);
    const std::int64_t st = std::min(sourceRect.Top, sourceRect.Bottom);
    const TPixelBounds bounds = Bounds();
    const std::int64_t x0 = std::max<std::int64_t>(dl, bounds.Left);
    const std::int64_t x1 = std::min<std::int64_t>(dl + n - 1, bounds.Right);
    const std::int64_t y0 = std::max<std::int64_t>(dt, bounds.Top);
    const std::int64_t y1 = std::min<std::int64_t>(dt + nh - 1, bounds.Bottom);
    if (x0 > x1 || y0 > y1) return;
    auto sample = [](std::int64_t i, std::int64_t count, std::int64_t size, bool flip) {
        const std::int64_t s = std::int64_t((Wide(2 * i + 1) * size) / (2 * Wide(count)));
        return flip ? size - 1 - s : s;
    };
    columns_.resize(size_t(x1 - x0 + 1));
    for (std::int64_t x = x0; x <= x1; ++x) {
        const std::int64_t sx = sl + sample(x - dl, n, m, flipX);
        columns_[size_t(x - x0)] = sx >= 0 && sx < source.Width() ? int(sx) : -1;
    }
    // Unstretched and unmirrored with every column inside the source, column x samples
    // x - dl + sl: the rows are copied straight.
    const bool identity =
        n == m && !flipX && sl + (x0 - dl) >= 0 && sl + (x1 - dl) < source.Width();
    QImage& image = bitmap_.Image();
    Word* bits = Bits(image);
    const std::ptrdiff_t stride = Stride(image);
    const QImage& from = source.Image();
    for (std::int64_t y = y0; y <= y1; ++y) {
        const std::int64_t sy = st + sample(y - dt, nh, mh, flipY);
        if (sy < 0 || sy >= source.Height()) continue;
        const Word* in = reinterpret_cast<const Word*>(from.constScanLine(int(sy)));
        Word* out = bits + std::ptrdiff_t(y) * stride;
        if (identity) { // a plain copy of the row's pixels
            for (std::int64_t x = x0; x <= x1; ++x)
                out[x] = in[x - dl + sl] | kAlpha;
            continue;
        }
        for (std::int64_t x = x0; x <= x1; ++x) {
            const int sx = columns_[size_t(x - x0)];
            if (sx >= 0) out[x] = in[sx] | kAlpha;
        }
    }
}
