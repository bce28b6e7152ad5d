// Drawing primitives: lines, point and square marks, rectangles and elliptic arcs given in world
// millimetres, drawn on one of the three targets with the target's pen, brush and pen mode.
// World lines go through the line-type engine; every pixel coordinate is rounded once.
#include "engine/ScaleCanvas.h"

#include "engine/Containment.h"
#include "engine/GeometryValues.h"
#include "engine/LineStyleState.h"
#include "engine/LineTypes.h"
#include "engine/ViewState.h"
#include "engine/ViewTransform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

constexpr double kTwoPi = 2 * kPi;
constexpr double kMinRadius = 1e-6;

// The point marks are skipped when their coordinates reach the 16-bit range of the system's
// ellipse call.
constexpr std::int64_t kMarkLimit = 32768;
constexpr double kMarkMinMagnification = 0.1;
constexpr int kMarkRadius = 2;

// Chord step of an arc by its radius in pixels: coarse for small arcs, fine for large ones.
double ArcStep(double radiusPixels) {
    const double degrees = radiusPixels < 10    ? 36
                           : radiusPixels < 100 ? 9
                           : radiusPixels < 500 ? 5
                                                : 1.25;
    return degrees * kPi / 180;
}

// No turn of a polygon takes more than kMaxChordsPerTurn chords, which bounds the work for radii
// far beyond the screen.
constexpr double kMaxChordsPerTurn = 65536;

// The finest step between the vertices of a regular polygon of that radius (pixels) that can
// still show: a chord of at least one pixel. A polygon of fewer sides keeps every one of them.
double ShortestChordStep(double radiusPixels) {
    if (radiusPixels <= 0.5) return kTwoPi;
    return std::max(2 * std::asin(0.5 / radiusPixels), kTwoPi / kMaxChordsPerTurn);
}

// The arc's parameter range made increasing from a start in [0, 2 pi]: whole turns are taken off
// or added to both ends together, and an empty or reversed range gains one turn, so equal ends
// mean the whole ellipse. oneTurn also cuts a range longer than a turn down to under one.
// Constant time, equal to adding and subtracting turns one at a time for ordinary angles.
void NormaliseArcRange(double& start, double& end, bool oneTurn) {
    if (start > kTwoPi) {
        double reduced = std::fmod(start, kTwoPi);
        if (reduced <= 0) reduced += kTwoPi;
        end -= start - reduced;
        start = reduced;
    }
    if (start < 0) {
        double raised = std::fmod(start, kTwoPi);
        if (raised < 0) raised += kTwoPi;
        end += raised - start;
        start = raised;
    }
    if (oneTurn && end - start > kTwoPi) {
        double span = std::fmod(end - start, kTwoPi);
        if (span <= 0) span += kTwoPi;
        end = start + span;
    }
    if (end - start <= 1e-6) end += kTwoPi * (std::floor((1e-6 - (end - start)) / kTwoPi) + 1);
}

// The part of the segment inside the window. A segment wholly inside, as nearly all are, is
// taken as it stands, which is what the clipper would return for it.
bool ClipToWindow(const TABox& window, float x1, float y1, float x2, float y2, TALine& clipped) {
    clipped.X1 = x1, clipped.Y1 = y1, clipped.X2 = x2, clipped.Y2 = y2;
    if (InsideWindow(window, x1, y1) && InsideWindow(window, x2, y2)) return true;
    const TALine line = clipped;
    return ClipLineToBox(window, line, clipped);
}

// The cosine and sine of the last angle asked for: the chord steps are a handful of fixed
// angles and the arcs of a drawing often share a tilt, so most arcs find theirs here. The angle
// is matched by its bits, so the values are always those cos and sin give for it.
struct TCosSin {
    std::uint64_t Bits = 0x7FF8000000000001; // a NaN no angle is
    double Cos = 0, Sin = 0;
    const TCosSin& Of(double angle) {
        const auto bits = std::bit_cast<std::uint64_t>(angle);
        if (bits != Bits) Bits = bits, Cos = std::cos(angle), Sin = std::sin(angle);
        return *this;
    }
};
thread_local TCosSin tiltCosSin, stepCosSin;

bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

int TScaleCanvas::RoundToPixel(double v) {
    return RoundToPixelOf(v);
}

TPoint TScaleCanvas::WorldToPixel(float x, float y) const {
    return TScreenTransform(View()).Pixel(x, y);
}

// --- Lines ---------------------------------------------------------------------------------

// The window box taken either way up: after ResetView its top lies above its bottom.
TABox TScaleCanvas::WindowBox() const {
    TABox window;
    window.X1 = static_cast<float>(std::min(View().Wx1, View().Wx2));
    window.X2 = static_cast<float>(std::max(View().Wx1, View().Wx2));
    window.Y1 = static_cast<float>(std::min(View().Wy1, View().Wy2));
    window.Y2 = static_cast<float>(std::max(View().Wy1, View().Wy2));
    return window;
}

void TScaleCanvas::DrawTargetLine(TDrawTarget target, float x1, float y1, float x2, float y2) {
    DrawWindowLine(TargetCanvas(target), WindowBox(), x1, y1, x2, y2);
}

// The line drawing of every primitive, with the target's canvas (null: nothing is drawn) and
// the window box found once by the caller, since arcs draw many chords with the same ones.
void TScaleCanvas::DrawWindowLine(TDrawCanvas* canvas, const TABox& window, float x1, float y1,
                                  float x2, float y2) {
    View().Lpx = x2;
    View().Lpy = y2;
    TALine clipped;
    if (canvas != nullptr && ClipToWindow(window, x1, y1, x2, y2, clipped)) {
        if (Real) {
            const TPoint a = WorldToPixel(clipped.X1, clipped.Y1);
            const TPoint b = WorldToPixel(clipped.X2, clipped.Y2);
            DrawStyledSegment(*canvas, a.X, a.Y, b.X, b.Y);
        } else {
            // A pixel canvas: the given coordinates are the pixels, drawn whole.
            canvas->MoveTo(RoundToPixel(x1), RoundToPixel(y1));
            canvas->LineTo(RoundToPixel(x2), RoundToPixel(y2));
        }
    }
    if (LinePattern().KeepDashPhase == 0) LinePattern().Offset = 0;
}

void TScaleCanvas::DrawLine(float x1, float y1, float x2, float y2) {
    DrawTargetLine(ControlTarget(), x1, y1, x2, y2);
}
void TScaleCanvas::DrawLineToLayerBitmap(float x1, float y1, float x2, float y2) {
    DrawTargetLine(LayerBitmapTarget(), x1, y1, x2, y2);
}
void TScaleCanvas::DrawLineToBitmap(TBitmap* bitmap, float x1, float y1, float x2, float y2) {
    DrawTargetLine(BitmapTarget(bitmap), x1, y1, x2, y2);
}

void TScaleCanvas::LineTo(float x, float y) {
    DrawLine(float(View().Lpx), float(View().Lpy), x, y);
}
void TScaleCanvas::LineToLayerBitmap(float x, float y) {
    DrawLineToLayerBitmap(float(View().Lpx), float(View().Lpy), x, y);
}
void TScaleCanvas::LineToBitmap(TBitmap* bitmap, float x, float y) {
    DrawLineToBitmap(bitmap, float(View().Lpx), float(View().Lpy), x, y);
}

void TScaleCanvas::Forward(float distance) {
    const double a = View().Angle * kPi / 180;
    const double sign = View().DirY ? 1 : -1;
    const float x = static_cast<float>(View().Lpx + distance * std::cos(a));
    const float y = static_cast<float>(View().Lpy + sign * distance * std::sin(a));
    DrawLine(static_cast<float>(View().Lpx), static_cast<float>(View().Lpy), x, y);
}

// --- Marks ---------------------------------------------------------------------------------

void TScaleCanvas::DrawTargetPointMark(TDrawTarget target, float x, float y) {
    View().Lpx = x;
    View().Lpy = y;
    const TPoint p = WorldToPixel(x, y);
    if (!(std::abs(View().Fact) >= kMarkMinMagnification)) return;
    TDrawCanvas* canvas = TargetCanvas(target);
    if (canvas == nullptr) return;
    // The control fills its dots in the pen's colour; the point passes set the bitmaps' brush.
    if (target.Kind == TTargetKind::Control) canvas->Brush.Color = canvas->Pen.Color;
    canvas->Brush.Style = bsSolid;
    const std::int64_t rx = p.X, ry = p.Y;
    if (2 * rx < kMarkLimit && 2 * ry < kMarkLimit && 2 * (rx + ry) < kMarkLimit)
        canvas->Ellipse(p.X - kMarkRadius, p.Y - kMarkRadius, p.X + kMarkRadius, p.Y + kMarkRadius);
}

void TScaleCanvas::DrawPointMark(float x, float y) {
    DrawTargetPointMark(ControlTarget(), x, y);
}
void TScaleCanvas::DrawPointMarkToLayerBitmap(float x, float y) {
    DrawTargetPointMark(LayerBitmapTarget(), x, y);
}
void TScaleCanvas::DrawPointMarkToBitmap(TBitmap* bitmap, float x, float y) {
    DrawTargetPointMark(BitmapTarget(bitmap), x, y);
}

void TScaleCanvas::DrawSquareMark(float x, float y) {
    const TPoint p = WorldToPixel(x, y);
    TDrawCanvas& canvas = controlCanvas_;
    const TBrushStyle brushStyle = canvas.Brush.Style;
    const TPenStyle penStyle = canvas.Pen.Style;
    canvas.Brush.Style = bsClear;
    canvas.Pen.Style = psSolid;
    const int d = kMarkRadius;
    const TPoint corners[] = {
        {p.X - d, p.Y - d}, {p.X - d, p.Y + d}, {p.X + d, p.Y + d}, {p.X + d, p.Y - d}};
    canvas.Polygon(corners);
    canvas.Brush.Style = brushStyle;
    canvas.Pen.Style = penStyle;
    LinePattern().Offset = 0;
}

// --- Rectangles ----------------------------------------------------------------------------

void TScaleCanvas::DrawRotatedRect(float x1, float y1, float x2, float y2, float angle) {
    const double a = angle * kPi / 180;
    const double b = a - kPi / 2;
    const TALine side1 = MakeLine(x1, y1, static_cast<float>(x1 + 100 * std::cos(a)),
                                  static_cast<float>(y1 + 100 * std::sin(a)));
    const TALine side2 = MakeLine(x1, y1, static_cast<float>(x1 + 100 * std::cos(b)),
                                  static_cast<float>(y1 + 100 * std::sin(b)));
    float ax = x2, ay = y2, bx = x1, by = y1;
    PerpendicularFoot(side1, ax, ay, x2, y2);
    PerpendicularFoot(side2, bx, by, x2, y2);
    DrawClosedOutline({{{x1, y1}, {ax, ay}, {x2, y2}, {bx, by}}});
}

void TScaleCanvas::DrawAnchoredBox(int anchor, float x, float y, float width, float height,
                                   float angle) {
    DrawClosedOutline(ComputeTextBox(anchor, x, y, width, height, angle));
}

// The four corners joined in order and back to the first with plain device lines on the
// control. Each side leaves out its end pixel, so every corner is drawn once, also in XOR mode.
void TScaleCanvas::DrawClosedOutline(const std::array<TFloatPoint, 4>& corners) {
    const TPoint first = WorldToPixel(corners[0].X, corners[0].Y);
    controlCanvas_.MoveTo(first.X, first.Y);
    for (size_t i = 1; i <= corners.size(); ++i) {
        const TPoint p = i < corners.size() ? WorldToPixel(corners[i].X, corners[i].Y) : first;
        controlCanvas_.LineTo(p.X, p.Y);
    }
    LinePattern().Offset = 0;
}

void TScaleCanvas::DrawRect(float x1, float y1, float x2, float y2) {
    View().Lpx = x2;
    View().Lpy = y2;
    const TPoint a = WorldToPixel(x1, y1), b = WorldToPixel(x2, y2);
    // Rectangle leaves out its right and bottom edges; the second corner's pixel is wanted.
    controlCanvas_.Rectangle(a.X, a.Y, b.X + 1, b.Y + 1);
    LinePattern().Offset = 0;
}

// --- Arcs ----------------------------------------------------------------------------------

namespace {

// The vertices of an arc from its start: each inner one turns the previous one by the step
// instead of calling cos and sin for it (the redraw's dearest part); the drift over a turn stays
// far below a float's resolution, and the last vertex, at end, is computed exactly.
class TArcVertices {
  public:
    TArcVertices(float cx, float cy, float r, float flatness, double start, double end, double tilt,
                 double step)
        : cx_(cx), cy_(cy), r_(r), minor_(double(r) * flatness), end_(end), step_(step),
          phi_(start), c_(std::cos(start)), s_(std::sin(start)), cosEnd_(std::cos(end)),
          sinEnd_(std::sin(end)) {
        const TCosSin& tilted = tiltCosSin.Of(tilt);
        cosTilt_ = tilted.Cos, sinTilt_ = tilted.Sin;
        const TCosSin& stepped = stepCosSin.Of(step);
        cosStep_ = stepped.Cos, sinStep_ = stepped.Sin;
    }
    void First(float& x, float& y) const { Vertex(c_, s_, x, y); }
    // The next vertex; false after the one at end.
    bool Next(float& x, float& y) {
        if (!(phi_ < end_)) return false;
        if (phi_ + step_ < end_) {
            phi_ += step_;
            const double turned = c_ * cosStep_ - s_ * sinStep_;
            s_ = s_ * cosStep_ + c_ * sinStep_;
            c_ = turned;
            Vertex(c_, s_, x, y);
        } else {
            phi_ = end_;
            Vertex(cosEnd_, sinEnd_, x, y);
        }
        return true;
    }

  private:
    void Vertex(double c, double s, float& x, float& y) const {
        x = static_cast<float>(cx_ + r_ * c * cosTilt_ - minor_ * s * sinTilt_);
        y = static_cast<float>(cy_ + r_ * c * sinTilt_ + minor_ * s * cosTilt_);
    }

    float cx_, cy_, r_;
    double minor_, end_, step_, phi_, c_, s_, cosEnd_, sinEnd_;
    double cosTilt_, sinTilt_, cosStep_, sinStep_;
};

// Whether every vertex of the arc lies inside the window, judged by the circle about the centre
// through the ends of both axes, widened by far more than the error of a vertex worked out in
// double (a float vertex then rounds to the window's side of each edge, edges being floats).
bool ArcWithinWindow(const TABox& window, float cx, float cy, float r, float flatness) {
    const double reach = std::max(std::abs(double(r)), std::abs(double(r) * flatness)) * 1.001 +
                         1e-9 * (std::abs(double(cx)) + std::abs(double(cy)));
    const double left = double(cx) - reach, right = double(cx) + reach;
    const double low = double(cy) - reach, high = double(cy) + reach;
    return (left > window.X1) && (right < window.X2) && (low > window.Y1) && (high < window.Y2);
}

// Whether the segment lies wholly beyond one edge of the window box (taken the right way up):
// the out-codes of its ends share a bit, so the clipper leaves nothing of it.
bool BeyondOneEdge(const TABox& window, float x1, float y1, float x2, float y2) {
    return (x1 < window.X1 && x2 < window.X1) || (x1 > window.X2 && x2 > window.X2) ||
           (y1 < window.Y1 && y2 < window.Y1) || (y1 > window.Y2 && y2 > window.Y2);
}

// The chords after the first vertex (x, y) to the end of the arc, every one inside the window:
// add(from, to) gets each chord's end pixels, a chord's first pixel the last one of the chord
// before (the same vertex gives the same pixel). (x, y) is left at the last vertex.
template <class AddChord>
void ChordsWithinWindow(TArcVertices& vertices, const TScreenTransform& screen, float& x, float& y,
                        AddChord&& add) {
    TPoint from = screen.Pixel(x, y);
    while (vertices.Next(x, y)) {
        const TPoint to = screen.Pixel(x, y);
        add(from, to);
        from = to;
    }
}

} // namespace

// Chords from parameter start to end, step apart, the last one ending at end exactly; the
// turtle pen is moved and drawn with, so the dash phase runs on through the chords.
void TScaleCanvas::DrawChords(TDrawTarget target, float cx, float cy, float r, float flatness,
                              double start, double end, double tilt, double step) {
    TArcVertices vertices(cx, cy, r, flatness, start, end, tilt, step);
    float x, y;
    vertices.First(x, y);
    View().MoveTo(x, y);
    LinePattern().KeepDashPhase = 1;
    TDrawCanvas* canvas = TargetCanvas(target);
    const TABox window = WindowBox();
    // A chord wholly inside the window is drawn as DrawWindowLine draws it, with the transform
    // and the window test taken once for the arc, its first pixel the last one of the chord
    // before when that one was inside too (the same vertex gives the same pixel), and its marks
    // gathered with the other chords' for the target. A chord that needs clipping goes through
    // DrawWindowLine after the marks gathered so far.
    const TScreenTransform screen(View());
    std::optional<TMarkBatch> marks;
    TLinePattern pattern;
    if (canvas != nullptr && Real) {
        marks.emplace(*canvas);
        pattern = LinePatternOf(*this, *canvas);
    }
    if (marks && start < end && ArcWithinWindow(window, cx, cy, r, flatness)) {
        // Most arcs lie wholly inside: no chord is tested or clipped, and what the line type
        // decides is settled once for the arc.
        TMarkBatch& batch = *marks;
        switch (BeginStyledRun(*this, batch, pattern)) {
        case TStyledRunKind::Hidden:
            ChordsWithinWindow(vertices, screen, x, y, [](TPoint, TPoint) {});
            break;
        case TStyledRunKind::Plain:
            ChordsWithinWindow(vertices, screen, x, y, [&](TPoint from, TPoint to) {
                batch.MoveTo(from.X, from.Y);
                batch.LineTo(to.X, to.Y);
            });
            break;
        case TStyledRunKind::Patterned: {
            // The phase runs on in a local: Offset is cleared when the arc ends.
            double phase = LinePattern().Offset;
            ChordsWithinWindow(vertices, screen, x, y, [&](TPoint from, TPoint to) {
                phase = AddPatternedSegment(batch, pattern, from.X, from.Y, to.X, to.Y, phase);
            });
            break;
        }
        }
        View().MoveTo(x, y);
    } else {
        bool previousInside = false;
        TPoint previousEnd;
        while (vertices.Next(x, y)) {
            const float fromX = static_cast<float>(View().Lpx);
            const float fromY = static_cast<float>(View().Lpy);
            if (marks && BeyondOneEdge(window, fromX, fromY, x, y)) {
                // Nothing of the chord is drawn, so the marks gathered so far can wait: a large
                // arc reaching past the window has many such chords.
                View().Lpx = x;
                View().Lpy = y;
                previousInside = false;
                continue;
            }
            if (!marks || !InsideWindow(window, fromX, fromY) || !InsideWindow(window, x, y)) {
                if (marks) marks->Finish();
                DrawWindowLine(canvas, window, fromX, fromY, x, y);
                previousInside = false;
                continue;
            }
            View().Lpx = x;
            View().Lpy = y;
            const TPoint from = previousInside ? previousEnd : screen.Pixel(fromX, fromY);
            const TPoint to = screen.Pixel(x, y);
            AddStyledSegment(*this, *marks, pattern, from.X, from.Y, to.X, to.Y);
            previousInside = true;
            previousEnd = to;
        }
    }
    if (marks) marks->Finish();
    LinePattern().KeepDashPhase = 0;
    LinePattern().Offset = 0;
}

void TScaleCanvas::DrawTargetArc(TDrawTarget target, float cx, float cy, float r, float flatness,
                                 float start, float end, float tilt) {
    const bool control = target.Kind == TTargetKind::Control;
    if (!Finite({cx, cy, r, flatness, start, end, tilt})) return;
    // The control form reduces the angles modulo 360 first and may then draw up to two turns;
    // the bitmap forms never draw more than one.
    auto radians = [control](float degrees) {
        return (control ? std::fmod(double(degrees), 360.0) : double(degrees)) * kPi / 180;
    };
    double s = radians(start), e = radians(end);
    const double t = std::abs(double(r) * View().Fact);
    if (!(r >= kMinRadius) || !(t >= 1)) return;
    NormaliseArcRange(s, e, !control);
    DrawChords(target, cx, cy, r, flatness, s, e, radians(tilt), ArcStep(t));
}

void TScaleCanvas::DrawArc(float cx, float cy, float r, float flatness, float start, float end,
                           float tilt) {
    DrawTargetArc(ControlTarget(), cx, cy, r, flatness, start, end, tilt);
}
void TScaleCanvas::DrawArcToLayerBitmap(float cx, float cy, float r, float flatness, float start,
                                        float end, float tilt) {
    DrawTargetArc(LayerBitmapTarget(), cx, cy, r, flatness, start, end, tilt);
}
void TScaleCanvas::DrawArcToBitmap(TBitmap* bitmap, float cx, float cy, float r, float flatness,
                                   float start, float end, float tilt) {
    DrawTargetArc(BitmapTarget(bitmap), cx, cy, r, flatness, start, end, tilt);
}

void TScaleCanvas::DrawArcPolygon(int n, float cx, float cy, float r, float flatness, float start,
                                  float end, float tilt) {
    if (!Finite({cx, cy, r, flatness, start, end, tilt})) return;
    if (!(r >= kMinRadius) || n < 1 || !(std::abs(double(r) * View().Fact) >= 1)) return;
    double s = start * kPi / 180, e = end * kPi / 180;
    NormaliseArcRange(s, e, true);
    const double radiusPixels =
        std::max(std::abs(double(r)), std::abs(double(r) * flatness)) * std::abs(View().Fact);
    const double step = std::max(kTwoPi / n, ShortestChordStep(radiusPixels));
    DrawChords(ControlTarget(), cx, cy, r, flatness, s, e, tilt * kPi / 180, step);
}
