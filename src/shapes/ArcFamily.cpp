// TScaleCanvas: the arc family. Storing elliptic arcs with their three angle normalisations,
// the redraw passes, reads, 4-pixel picks and finds, range selections by the arc's extent,
// highlights, deletions, work-buffer copies, pastes that refit the ellipse, and previews.
#include "engine/Intersections.h"
#include "engine/ScaleCanvas.h"
#include "shapes/ShapeFamily.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

using namespace ShapeFamily;

namespace {

// Angles up to this size are raised by whole turns one 32-bit addition at a time, exactly as
// they were always stored (each addition registers, and at most 200 are needed); larger ones
// are reduced modulo 360 first, so that no angle, however large, keeps the loop going.
constexpr float kOrdinaryAngle = 36000;
// Length of the axis through an arc's centre about which a negative scale factor mirrors it;
// only its direction matters.
constexpr float kMirrorAxisLength = 10000;
// Start and end of a mirrored full circle closer than this (after reduction) make it whole.
constexpr double kFullTurnTolerance = 1e-6;

struct TArcTraits : TKindTraitsBase {
    static int Coverage(const TAArc& arc, const TABox& box) { return ArcInsideBox(arc, box); }
};

bool AllFinite(std::initializer_list<float> values) {
    for (const float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The end angle raised by 360 until it exceeds the start; both are left unreduced unless they
// are too large for the stepping to be sound. False for an angle that is not finite.
bool RaiseEndAboveStart(float& start, float& end) {
    if (!std::isfinite(start) || !std::isfinite(end)) return false;
    if (std::fabs(start) > kOrdinaryAngle || std::fabs(end) > kOrdinaryAngle) {
        start = std::fmod(start, 360.0f); // exact, and whole turns do not change the arc
        end = std::fmod(end, 360.0f);
    }
    while (end <= start)
        end += 360;
    return true;
}

// Raised by 360 while negative, then reduced modulo 360; constant time for any finite angle.
float RaiseAndReduce(float angle) {
    if (angle < 0) angle = std::fmod(angle, 360.0f) + 360;
    return std::fmod(angle, 360.0f);
}

void ComputeEndPoints(TAArc& arc) {
    PointOnArc(arc.SX, arc.SY, arc.X, arc.Y, arc.R, arc.Flatness, arc.SA, arc.TA);
    PointOnArc(arc.EX, arc.EY, arc.X, arc.Y, arc.R, arc.Flatness, arc.EA, arc.TA);
}

bool ArcIsFinite(const TAArc& arc) {
    return AllFinite({arc.X, arc.Y, arc.R, arc.Flatness, arc.SA, arc.EA, arc.TA, arc.SX, arc.SY,
                      arc.EX, arc.EY});
}

// Builds the arc in a scratch record: centre, radius, angles as given (the caller normalises
// them), attributes and flags. The scratch is copied into the list only when it is sound.
TAArc MakeArcRecord(int color, int lineType, float x, float y, float r, float start, float end,
                    float flatness, float tilt, int layer, int visible, int searchable,
                    TByte flags) {
    TAArc arc;
    arc.X = x, arc.Y = y, arc.R = r, arc.Flatness = flatness;
    arc.SA = start, arc.EA = end, arc.TA = tilt;
    arc.COLOR = color;
    arc.STYLE = lineType;
    arc.LAYAR = layer;
    arc.Show = static_cast<TByte>(visible);
    arc.Search = static_cast<TByte>(searchable);
    arc.Flags = flags;
    return arc;
}

// Same modulo 360, whatever the signs and whole turns of the two.
bool SameDirection(float a, float b) {
    return WrapAngle(a, 360) == WrapAngle(b, 360);
}

// Whether an arc runs a whole turn, allowing for the rounding of the 32-bit addition that
// raised its end by a turn (the spacing of floats at the size of its angles).
bool SpansFullTurn(float start, float end) {
    const double spread = std::fabs(WrapAngle(start, 360) - WrapAngle(end, 360));
    const float size = std::max(std::fabs(start), std::fabs(end));
    const double slack =
        2.0 * (std::nextafter(size, std::numeric_limits<float>::infinity()) - size) +
        kFullTurnTolerance;
    return std::min(spread, 360 - spread) <= slack;
}

bool IsFullCircle(const TAArc& arc) {
    return arc.Flatness == 1 && SameDirection(arc.SA, arc.EA);
}

// A negative factor mirrors the arc about the axis through its centre in that direction first,
// so that the refit sees only non-negative factors.
void MirrorForNegativeFactor(TAArc& arc, float axisDx, float axisDy) {
    TAArc rebuilt = MakeArcFromAngles(arc.X, arc.Y, arc.R, arc.SA, arc.EA, arc.Flatness, arc.TA);
    MirrorArc(rebuilt, MakeLine(arc.X, arc.Y, arc.X + axisDx, arc.Y + axisDy), rebuilt);
    arc.X = rebuilt.X, arc.Y = rebuilt.Y, arc.R = rebuilt.R, arc.Flatness = rebuilt.Flatness;
    arc.SA = rebuilt.SA, arc.EA = rebuilt.EA, arc.TA = rebuilt.TA;
    arc.SX = rebuilt.SX, arc.SY = rebuilt.SY, arc.EX = rebuilt.EX, arc.EY = rebuilt.EY;
}

// Scale, then rotate, then move one buffer arc, refitting its ellipse to the scaled shape.
void PlaceArc(TAArc& arc, const TPlacement& p) {
    if (!(p.Sx == 1 && p.Sy == 1)) {
        const bool wholeTurn = SpansFullTurn(arc.SA, arc.EA);
        float fx = p.Sx, fy = p.Sy;
        if (fx < 0) {
            MirrorForNegativeFactor(arc, 0, kMirrorAxisLength);
            fx = -fx;
        }
        if (fy < 0) {
            MirrorForNegativeFactor(arc, kMirrorAxisLength, 0);
            fy = -fy;
        }
        float a = 0, b = 0, start = 0, end = 0, tilt = 0;
        ScaleEllipse(arc.R, arc.R * arc.Flatness, arc.SA, arc.EA, arc.TA, fx, fy, a, b, start, end,
                     tilt);
        arc.R = a;
        arc.Flatness = a == 0 ? 1 : b / a;
        arc.SA = RaiseAndReduce(start);
        arc.EA = RaiseAndReduce(end);
        arc.TA = RaiseAndReduce(tilt);
        // The refit moves both ends by the same angle, but rounding can part the ends of a whole
        // turn by a hair, which would leave a sliver: a whole turn stays whole.
        if (wholeTurn) arc.EA = arc.SA;
        ScalePointAbout(arc.X, arc.Y, p.Cx, p.Cy, p.Sx, p.Sy);
        ComputeEndPoints(arc);
    }
    if (p.Angle != 0) {
        RotatePoint(arc.X, arc.Y, p.Cx, p.Cy, p.Angle);
        if (IsFullCircle(arc)) {
            // A circle has no tilt to turn: it starts again at the point right of its centre.
            arc.TA = 0, arc.SA = 0, arc.EA = 0;
            arc.SX = arc.EX = arc.X + arc.R;
            arc.SY = arc.EY = arc.Y;
        } else {
            RotatePoint(arc.SX, arc.SY, p.Cx, p.Cy, p.Angle);
            RotatePoint(arc.EX, arc.EY, p.Cx, p.Cy, p.Angle);
            arc.TA = std::fmod(arc.TA + p.Angle, 360.0f);
        }
    }
    MovePoint(arc.X, arc.Y, p.Dx, p.Dy);
    MovePoint(arc.SX, arc.SY, p.Dx, p.Dy);
    MovePoint(arc.EX, arc.EY, p.Dx, p.Dy);
}

// The mirror image of a buffer arc in the line through the axis's ends. Mirroring reverses the
// sense of rotation, so the mirrored end point starts the new arc.
void MirrorBufferArc(const TAArc& b, TAArc& c, const TALine& axis) {
    MirrorPoint(axis, c.X, c.Y, b.X, b.Y);
    MirrorPoint(axis, c.SX, c.SY, b.EX, b.EY);
    MirrorPoint(axis, c.EX, c.EY, b.SX, b.SY);
    const double spread = std::fabs(WrapAngle(b.SA, 360) - WrapAngle(b.EA, 360));
    if (b.Flatness == 1 && spread < kFullTurnTolerance) {
        c.SA = 0, c.EA = 360, c.TA = 0;
        return;
    }
    // Points at distance R from the old centre in the world directions of the tilt, the start
    // and the end, mirrored; the new angles are read off them from the new centre.
    const float directions[3] = {b.TA, b.SA + b.TA, b.EA + b.TA};
    float px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        PointOnArc(px[i], py[i], b.X, b.Y, b.R, 1, directions[i], 0);
        MirrorPoint(axis, px[i], py[i], px[i], py[i]);
    }
    const float tilt = SegmentAngle(c.X, c.Y, px[0], py[0]);
    c.SA = RaiseAndReduce(SegmentAngle(c.X, c.Y, px[2], py[2]) - tilt);
    c.EA = RaiseAndReduce(SegmentAngle(c.X, c.Y, px[1], py[1]) - tilt);
    c.TA = std::fmod(tilt, 360.0f);
    // The start and end directions of a whole turn coincide; read off separately they may differ
    // by a hair, which would leave a sliver: a whole turn stays whole.
    if (SpansFullTurn(b.SA, b.EA)) c.EA = c.SA;
}

// A refit under an extreme but finite factor can overflow; such copies are taken out again, so
// that no arc with a value that is not finite is ever stored.
void DropOverflowedCopies(TScaleCanvas& sc, int firstCopy) {
    bool dropped = false;
    for (int i = firstCopy; i < sc.Arcs.Count(); ++i) {
        TAArc* copy = sc.Arcs[i];
        if (!copy || ArcIsFinite(*copy)) continue;
        sc.ForgetRecord(copy);
        sc.Arcs.Delete(i);
        dropped = true;
    }
    if (dropped) {
        sc.Arcs.Pack();
        sc.CurrentArc = sc.Arcs.Empty() ? nullptr : sc.Arcs[sc.Arcs.Count() - 1];
    }
}

// The walk of picks and finds: the cursor follows every arc considered, and the walk stops at
// the first one the click lies within reach of. True on a hit.
template <class Considered>
bool WalkToFirstHit(const TScaleCanvas& sc, const TShapeList<TAArc>& arcs, TAArc*& cursor, int x,
                    int y, Considered&& considered) {
    TAPoint click;
    PixelToWorld(sc, x, y, click.X, click.Y);
    // Without a scale there is no pixel to measure with: only an exact hit counts.
    const float reach = PickTolerance(sc, kArcPixels);
    for (const auto& slot : arcs) {
        TAArc* arc = slot.get();
        if (!arc) continue;
        cursor = arc;
        if (considered(*arc) && PointNearArc(click, *arc, reach)) return true;
    }
    return false;
}

} // namespace

// --- Drawing -------------------------------------------------------------------------------

void TScaleCanvas::PaintArcOnControlAndBackBuffer(const TAArc& arc, int color, int lineType) {
    SetPenMode(pmCopy);
    SetPenStyle(lineType);
    SetPenColor(color, 0);
    DrawArc(arc.X, arc.Y, arc.R, arc.Flatness, arc.SA, arc.EA, arc.TA);
    SetBitmapPenMode(&BackBuffer, pmCopy);
    SetBitmapPenStyle(&BackBuffer, lineType);
    SetBitmapPenColor(&BackBuffer, color, 0);
    DrawArcToBitmap(&BackBuffer, arc.X, arc.Y, arc.R, arc.Flatness, arc.SA, arc.EA, arc.TA);
    Invalidate();
}

int TScaleCanvas::DrawArcs(TBitmap* bitmap) {
    const TABox view = ViewBox(*this);
    SetBitmapPenMode(bitmap, pmCopy);
    return RunPass(
        *this, Arcs, CurrentArc,
        [&](const TAArc& a) { return IsVisible(a) && ArcMeetsBox(a, view); },
        [&](const TAArc& a) {
            SetBitmapPenStyle(bitmap, a.STYLE);
            SetBitmapPenColor(bitmap, IsSearchable(a) ? a.COLOR : NoSearchShapeColor, 0);
            DrawArcToBitmap(bitmap, a.X, a.Y, a.R, a.Flatness, a.SA, a.EA, a.TA);
        });
}

int TScaleCanvas::DrawArcsOfLayer(int layer) {
    const TABox view = ViewBox(*this);
    return RunPass(
        *this, Arcs, CurrentArc,
        [&](const TAArc& a) { return a.LAYAR == layer && ArcMeetsBox(a, view); },
        [&](const TAArc& a) {
            SetLayerBitmapPenStyle(a.STYLE);
            SetLayerBitmapPenColor(IsSearchable(a) ? a.COLOR : NoSearchShapeColor, 0);
            DrawArcToLayerBitmap(a.X, a.Y, a.R, a.Flatness, a.SA, a.EA, a.TA);
        });
}

int TScaleCanvas::RedrawArc(TAArc* arc, int color) {
    if (!arc || Arcs.Empty()) return 0;
    return DrawnToTheEnd([&] { PaintArcOnControlAndBackBuffer(*arc, color, arc->STYLE); }) ? 0 : -1;
}

int TScaleCanvas::RedrawCurrentArc() {
    return CurrentArc ? RedrawArc(CurrentArc, CurrentArc->COLOR) : 0;
}

int TScaleCanvas::RedrawLastArc(int color) {
    Arcs.Pack();
    if (Arcs.Empty()) return 0;
    CurrentArc = Arcs[Arcs.Count() - 1];
    return RedrawArc(CurrentArc, color);
}

int TScaleCanvas::ShowCurrentArcSelection(int color) {
    if (!CurrentArc) return 0;
    const TColor penColor = ControlCanvas().Pen.Color;
    RedrawArc(CurrentArc, IsSelected(*CurrentArc) ? color : CurrentArc->COLOR);
    ControlCanvas().Pen.Color = penColor;
    return 0;
}

// --- Storing -------------------------------------------------------------------------------

int TScaleCanvas::AddArc(int color, int lineType, float x, float y, float r, float start, float end,
                         float flatness, float tilt, int layer, int visible, int searchable) {
    TAArc arc = MakeArcRecord(color, lineType, x, y, r, start, end, flatness, tilt, layer, visible,
                              searchable, NewShapeFlags(*this));
    // Equal angles become a full turn; all three are then reduced keeping their sign.
    if (!NormalizeArc(arc) || !ArcIsFinite(arc)) return kRefused;
    Modified = true;
    return AddRecord(Arcs, CurrentArc, [&](TAArc& a) { a = arc; });
}

bool TScaleCanvas::MakeNewArc(TAArc& a) const {
    TAArc arc = MakeArcRecord(a.COLOR, a.STYLE, a.X, a.Y, a.R, a.SA, a.EA, a.Flatness, a.TA,
                              a.LAYAR, a.Show, a.Search, NewShapeFlags(*this));
    if (!NormalizeArc(arc) || !ArcIsFinite(arc)) return false;
    arc.Name = std::move(a.Name);
    a = std::move(arc);
    return true;
}

void TScaleCanvas::AdoptNew(std::span<std::unique_ptr<TAArc>> records) {
    if (AdoptRecords(Arcs, CurrentArc, records) > 0) Modified = true;
}

int TScaleCanvas::AddArcToBuffer(int color, int lineType, float x, float y, float r, float start,
                                 float end, float flatness, float tilt, int layer, int visible,
                                 int searchable) {
    if (!RaiseEndAboveStart(start, end)) return kRefused;
    TAArc arc = MakeArcRecord(color, lineType, x, y, r, start, end, flatness, tilt, layer, visible,
                              searchable, kSelectedFlag);
    ComputeEndPoints(arc);
    if (!ArcIsFinite(arc)) return kRefused;
    Modified = true;
    return AddRecord(ArcBuffer, CurrentBufferArc, [&](TAArc& a) { a = arc; });
}

int TScaleCanvas::SetArc(TAArc* arc, int color, float x, float y, float r, float start, float end,
                         float flatness, float tilt, int lineType, int layer, int visible,
                         int searchable) {
    if (!arc || !RaiseEndAboveStart(start, end)) return kRefused;
    TAArc set = MakeArcRecord(color, lineType, x, y, r, start, end, flatness, tilt, layer, visible,
                              searchable, arc->Flags);
    ComputeEndPoints(set);
    if (!ArcIsFinite(set)) return kRefused;
    Modified = true;
    set.Name = std::move(arc->Name);
    *arc = std::move(set);
    return kStored;
}

int TScaleCanvas::AddArcAndDraw(int color, int lineType, float x, float y, float r, float start,
                                float end, float flatness, float tilt, int layer, int visible,
                                int searchable) {
    if (r == 0) return kRefused;
    if (AddArc(color, lineType, x, y, r, start, end, flatness, tilt, layer, visible, searchable) !=
        kStored)
        return kRefused;
    // Drawn from the arguments as given; the stored angles differ only by whole turns.
    const TAArc given = MakeArcRecord(color, lineType, x, y, r, start, end, flatness, tilt, layer,
                                      visible, searchable, 0);
    PaintArcOnControlAndBackBuffer(given, color, lineType);
    return kStored;
}

// --- Reading and removing ------------------------------------------------------------------

int TScaleCanvas::GetArcCount() {
    return PackedCount(Arcs);
}
TAArc* TScaleCanvas::GetArc(int position) {
    return GetAt(Arcs, position, CurrentArc);
}
TAArc* TScaleCanvas::GetBufferArc(int position) {
    return GetAt(ArcBuffer, position, CurrentBufferArc);
}

std::unique_ptr<TAArc> TScaleCanvas::DeleteArc(TAArc* arc) {
    Modified = true;
    return Unlink(*this, Arcs, arc);
}

std::unique_ptr<TAArc> TScaleCanvas::DeleteLastArc() {
    Modified = true;
    if (!CurrentArc) return nullptr;
    std::unique_ptr<TAArc> taken = UnlinkLast(*this, Arcs);
    // The taken arc no longer counts as current; the last arc left takes its place, so that a
    // run of back-steps goes on removing (their guard asks for a current arc).
    if (!CurrentArc && !Arcs.Empty()) CurrentArc = Arcs[Arcs.Count() - 1];
    return taken;
}

std::unique_ptr<TAArc> TScaleCanvas::DeleteLastBufferArc() {
    Modified = true;
    return UnlinkLast(*this, ArcBuffer);
}

int TScaleCanvas::DeleteSelectedArcs() {
    Modified = true;
    return DeleteWhere(*this, Arcs, [](const TAArc& a) { return IsSelected(a); });
}

int TScaleCanvas::ClearArcBuffer() {
    Modified = true;
    return ClearList(*this, ArcBuffer);
}

void TScaleCanvas::NameSelectedArcs(const std::string& name) {
    NameSelected(Arcs, CurrentArc, name);
}

// --- Picking and finding -------------------------------------------------------------------

bool TScaleCanvas::PickArc(int x, int y) {
    if (!WalkToFirstHit(*this, Arcs, CurrentArc, x, y, IsSearchable<TAArc>)) return false;
    SetSelected(*CurrentArc, !IsSelected(*CurrentArc));
    return true;
}

bool TScaleCanvas::PickVisibleArc(int x, int y) {
    if (!WalkToFirstHit(*this, Arcs, CurrentArc, x, y, IsVisible<TAArc>)) return false;
    SetSelected(*CurrentArc, !IsSelected(*CurrentArc));
    return true;
}

bool TScaleCanvas::FindArcAt(int x, int y) {
    return WalkToFirstHit(*this, Arcs, FoundArc, x, y, IsVisible<TAArc>);
}

// --- Rectangle selections ------------------------------------------------------------------

void TScaleCanvas::SelectArcsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TArcTraits>(Arcs, CurrentArc, SelectionBox(*this, x1, y1, x2, y2), TRectOp::Select);
}

void TScaleCanvas::IncludeArcsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TArcTraits>(Arcs, CurrentArc, SelectionBox(*this, x1, y1, x2, y2),
                            TRectOp::Include);
}

void TScaleCanvas::ExcludeArcsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TArcTraits>(Arcs, CurrentArc, SelectionBox(*this, x1, y1, x2, y2),
                            TRectOp::Exclude);
}

void TScaleCanvas::SelectArcsOutsideRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TArcTraits>(Arcs, CurrentArc, SelectionBox(*this, x1, y1, x2, y2),
                            TRectOp::Outside);
}

void TScaleCanvas::SelectArcsInRectByAttributes(int x1, int y1, int x2, int y2, int color,
                                                int lineType, int layer) {
    SelectInBox<TArcTraits>(Arcs, CurrentArc, SelectionBox(*this, x1, y1, x2, y2),
                            TRectOp::Filtered, [&](const TAArc& a) {
                                return PassesAttributeFilter(a.COLOR, a.STYLE, a.LAYAR, color,
                                                             lineType, layer);
                            });
}

// --- Highlighting --------------------------------------------------------------------------

void TScaleCanvas::HighlightSelectedArcs(int penMode, int lineType, int color) {
    Arcs.Pack();
    TBitmap* target = &BackBuffer;
    SetBitmapPenMode(target, penMode);
    SetBitmapPenColor(target, color, 0);
    ForEachRecord(Arcs, CurrentArc, [&](const TAArc& a) {
        if (!IsVisible(a) || !IsSelected(a)) return;
        SetBitmapPenStyle(target, lineType == 0 ? a.STYLE : lineType);
        DrawArcToBitmap(target, a.X, a.Y, a.R, a.Flatness, a.SA, a.EA, a.TA);
    });
    // Later passes draw into the same bitmap and expect copy.
    SetBitmapPenMode(target, pmCopy);
}

void TScaleCanvas::UnhighlightSelectedArcs() {
    Arcs.Pack();
    TBitmap* target = &BackBuffer;
    SetBitmapPenMode(target, pmCopy);
    ForEachRecord(Arcs, CurrentArc, [&](const TAArc& a) {
        if (!IsVisible(a) || !IsSelected(a)) return;
        SetBitmapPenStyle(target, a.STYLE);
        SetBitmapPenColor(target, a.COLOR, 0);
        DrawArcToBitmap(target, a.X, a.Y, a.R, a.Flatness, a.SA, a.EA, a.TA);
    });
}

// --- Work buffer ---------------------------------------------------------------------------

namespace {

// Appends a selected copy, name included, of every selected arc to the buffer; adjust may move
// it. 0, or -1 after an exception.
template <class Adjust>
int CopySelectedArcs(const TShapeList<TAArc>& arcs, TAArc*& cursor, TShapeList<TAArc>& buffer,
                     TAArc*& bufferCursor, Adjust&& adjust) {
    return RanWithinMemory([&] {
        ForEachRecord(arcs, cursor, [&](const TAArc& a) {
            if (!IsSelected(a)) return;
            auto copy = std::make_unique<TAArc>(a);
            copy->Flags = kSelectedFlag;
            adjust(*copy);
            bufferCursor = buffer.Add(std::move(copy));
        });
    })
               ? kDone
               : kStopped;
}

} // namespace

int TScaleCanvas::CopySelectedArcsToBuffer() {
    Modified = true;
    return CopySelectedArcs(Arcs, CurrentArc, ArcBuffer, CurrentBufferArc, [](TAArc&) {});
}

int TScaleCanvas::CopySelectedArcsToBufferOffset(float& minX, float& minY, float dx, float dy,
                                                 float& maxX, float& maxY) {
    Modified = true;
    return CopySelectedArcs(Arcs, CurrentArc, ArcBuffer, CurrentBufferArc, [&](TAArc& c) {
        MovePoint(c.X, c.Y, dx, dy);
        MovePoint(c.SX, c.SY, dx, dy);
        MovePoint(c.EX, c.EY, dx, dy);
        // The whole circle of radius R, whatever the flatness or the span of the arc.
        minX = std::min(minX, c.X - c.R);
        minY = std::min(minY, c.Y - c.R);
        maxX = std::max(maxX, c.X + c.R);
        maxY = std::max(maxY, c.Y + c.R);
    });
}

namespace {

// The transforming pastes: each buffer arc placed, given its attributes by the variant and
// selected. Copies whose refit overflowed are taken out again.
template <class Attributes>
int PasteTransformed(TScaleCanvas& sc, const TPlacement& p, Attributes&& attributes) {
    if (!p.IsFinite()) return kStopped;
    const int firstCopy = sc.Arcs.Count();
    const int result = PasteEach(sc.ArcBuffer, sc.Arcs, sc.CurrentArc, [&](const TAArc&, TAArc& c) {
        PlaceArc(c, p);
        attributes(c);
        SetSelected(c, true);
    });
    DropOverflowedCopies(sc, firstCopy);
    return result;
}

} // namespace

int TScaleCanvas::PasteArcBuffer(float dx, float dy, float cx, float cy, float angle, float sx,
                                 float sy) {
    return PasteArcBuffer(TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PasteArcBuffer(const TPlacement& place) {
    Modified = true;
    return PasteTransformed(*this, place, [](TAArc&) {});
}

int TScaleCanvas::PasteArcBufferToLayer(int layer, float dx, float dy, float cx, float cy,
                                        float angle, float sx, float sy) {
    return PasteArcBufferToLayer(layer, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PasteArcBufferToLayer(int layer, const TPlacement& place) {
    Modified = true;
    return PasteTransformed(*this, place, [&](TAArc& c) { PutOnLayer(*this, c, layer); });
}

int TScaleCanvas::PasteArcBufferWithAttributes(int color, int lineType, float dx, float dy,
                                               float cx, float cy, float angle, float sx, float sy,
                                               int layer) {
    Modified = true;
    const TPlacement place = TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy);
    return PasteTransformed(*this, place, [&](TAArc& c) {
        if (color >= 0) c.COLOR = color;
        if (lineType >= 0) c.STYLE = lineType;
        if (layer >= 0) c.LAYAR = layer;
        TakeLayerState(*this, c);
    });
}

int TScaleCanvas::PasteArcBufferMirrored(const TALine& axis) {
    Modified = true;
    return PasteEach(ArcBuffer, Arcs, CurrentArc, [&](const TAArc& b, TAArc& c) {
        MirrorBufferArc(b, c, axis);
        SetSelected(c, true);
    });
}

void TScaleCanvas::PreviewArcs(int penMode, int lineType, const TPlacement& p, int color,
                               bool ownColorWhenZero) {
    Modified = true;
    ArcBuffer.Pack();
    if (!p.IsFinite()) return;
    SetPenMode(penMode);
    for (const auto& slot : ArcBuffer) {
        TAArc placed = *slot;
        PlaceArc(placed, p);
        SetPenStyle(lineType == 0 ? placed.STYLE : lineType);
        SetPenColor(ownColorWhenZero && color == 0 ? placed.COLOR : color, 0);
        DrawArc(placed.X, placed.Y, placed.R, placed.Flatness, placed.SA, placed.EA, placed.TA);
    }
    Invalidate();
}

void TScaleCanvas::PreviewArcBuffer(int penMode, int lineType, float cx, float cy, float angle,
                                    float sx, float sy, int color) {
    PreviewArcs(penMode, lineType, TPlacement::MoveFirst(0, 0, cx, cy, angle, sx, sy), color, true);
}

void TScaleCanvas::PreviewArcBufferMoved(int penMode, int lineType, float dx, float dy, float cx,
                                         float cy, float angle, float sx, float sy, int color) {
    PreviewArcs(penMode, lineType, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy), color,
                false);
}

void TScaleCanvas::PreviewArcBuffer(int penMode, int lineType, const TPlacement& place, int color) {
    PreviewArcs(penMode, lineType, place, color, true);
}

void TScaleCanvas::PreviewArcBufferMoved(int penMode, int lineType, const TPlacement& place,
                                         int color) {
    PreviewArcs(penMode, lineType, place, color, false);
}
