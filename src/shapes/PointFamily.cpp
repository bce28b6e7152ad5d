// TScaleCanvas: the point family and the markers. Storing, drawing, reading, picking, range
// selections, highlights, deletions, work-buffer copies, pastes and previews of points, and the
// temporary marker squares commands show on the control while they collect vertices.
#include "engine/Containment.h"
#include "engine/ScaleCanvas.h"
#include "engine/Transforms.h"
#include "shapes/ShapeFamily.h"

#include <algorithm>

using namespace ShapeFamily;

namespace {

// Pick and find radius of points, in control pixels.
constexpr double kPointPixels = 4;
// Brush and pen style a point is drawn back with when its highlight is taken off.
constexpr int kPlainStyle = 1;

// Template argument of the five rectangle selections, which hand it to SelectInBox together with
// the box and the operation.
struct TPointTraits : TKindTraitsBase {
    // The clearing selections clear only the points they may select.
    static constexpr bool kClearsAll = false;
    // A point has no extent, so it is either wholly in the box or not in it at all; no partial
    // coverage is ever reported.
    static int Coverage(const TAPoint& point, const TABox& box) {
        return PointInBox(point, box) ? kAllInside : 0;
    }
};

// Common filler for drawing points, buffer points and markers. The flags come from the caller
// because they differ by use: AddPointToBuffer passes the selected flag, AddMarker passes 0, and
// SetPoint hands back the flags the point already has.
void FillPoint(TAPoint& point, int color, int layer, float x, float y, int visible, int searchable,
               TByte flags) {
    point.COLOR = color;
    point.LAYAR = layer;
    point.X = x, point.Y = y;
    point.Show = static_cast<TByte>(visible);
    point.Search = static_cast<TByte>(searchable);
    point.Flags = flags;
}

// Used by the two full passes, DrawPoints and DrawPointsOfLayer, so that points that cannot be
// picked stand out in one common colour. The single-point redraws take their colour from the
// caller instead.
int PassColor(const TScaleCanvas& sc, const TAPoint& point) {
    return IsSearchable(point) ? point.COLOR : sc.NoSearchShapeColor;
}

// The visible and searchable bytes a point takes in a layer: those of the layer's tables, and
// hidden and unsearchable in a layer the tables do not know.
// After a record left its list the cursor was cleared; the last record left takes its place, so
// that a run of back-steps goes on removing (their guard asks for a current record).
template <class T> void CursorToLast(TShapeList<T>& list, T*& cursor) {
    // A cursor that is still set belongs to a record that was not removed, so it stays where it
    // is. With three records left and a null cursor, the record at index 2 becomes current; with
    // none left the cursor stays null.
    if (cursor || list.Empty()) return;
    cursor = list[list.Count() - 1];
}

} // namespace

// --- Drawing -------------------------------------------------------------------------------

void TScaleCanvas::PaintPointOnControlAndBackBuffer(const TAPoint& point, int color) {
    // PreviewPoints leaves its own pen mode set on the control, so copy mode is set again before
    // painting.
    SetPenMode(pmCopy);
    SetBrushColor(color, 0);
    SetPenColor(color, 0);
    DrawPointMark(point.X, point.Y);
    // The same mark goes into the back buffer, otherwise the next presentation of that buffer
    // would wipe the point off the control, as it does with markers.
    SetBitmapPenMode(&BackBuffer, pmCopy);
    SetBitmapBrushColor(&BackBuffer, color, 0);
    SetBitmapPenColor(&BackBuffer, color, 0);
    DrawPointMarkToBitmap(&BackBuffer, point.X, point.Y);
    Invalidate();
}

int TScaleCanvas::DrawPoints(TBitmap* bitmap) {
    SetBitmapPenMode(bitmap, pmCopy);
    return RunPass(
        *this, Points, CurrentPoint, [](const TAPoint& p) { return IsVisible(p); },
        [&](const TAPoint& p) {
            // Brush and pen are set for each point because the colour can change from one record
            // to the next; the pen mode is the same for the whole pass and is set once.
            const int color = PassColor(*this, p);
            SetBitmapBrushColor(bitmap, color, 0);
            SetBitmapPenColor(bitmap, color, 0);
            DrawPointMarkToBitmap(bitmap, p.X, p.Y);
        });
}

// The filter handed to RunPass compares the layer number alone, where the one in DrawPoints asks
// for visibility.
int TScaleCanvas::DrawPointsOfLayer(int layer) {
    SetBitmapPenMode(LayerBitmap.get(), pmCopy);
    return RunPass(
        *this, Points, CurrentPoint, [&](const TAPoint& p) { return p.LAYAR == layer; },
        [&](const TAPoint& p) {
            const int color = PassColor(*this, p);
            SetLayerBitmapBrushColor(color, 0);
            SetLayerBitmapPenColor(color, 0);
            DrawPointMarkToLayerBitmap(p.X, p.Y);
        });
}

// Does nothing for a null point, nor while the drawing holds no points, even if the caller passes
// a record of its own.
void TScaleCanvas::RedrawPoint(const TAPoint* point, int color) {
    if (!point || Points.Empty()) return;
    PaintPointOnControlAndBackBuffer(*point, color);
}

void TScaleCanvas::RedrawCurrentPoint() {
    if (CurrentPoint) RedrawPoint(CurrentPoint, CurrentPoint->COLOR);
}

void TScaleCanvas::RedrawLastPoint(int color) {
    // Packing first drops emptied slots, so that Count() - 1 is the index of a real record.
    Points.Pack();
    if (Points.Empty()) return;
    // The last point also becomes the current one, so later calls that work on CurrentPoint act on
    // it.
    CurrentPoint = Points[Points.Count() - 1];
    RedrawPoint(CurrentPoint, color);
}

void TScaleCanvas::ShowCurrentPointSelection(int color) {
    if (!CurrentPoint) return;
    // RedrawPoint changes the control's pen colour, so the caller's colour is kept here and put
    // back afterwards. Only the pen colour is restored, not the brush colour or the pen mode.
    const TColor penColor = ControlCanvas().Pen.Color;
    // A selected point is painted in the highlight colour, an unselected one in its own, so
    // calling this after a toggle either shows or removes the highlight.
    RedrawPoint(CurrentPoint, IsSelected(*CurrentPoint) ? color : CurrentPoint->COLOR);
    ControlCanvas().Pen.Color = penColor;
}

// --- Storing -------------------------------------------------------------------------------

int TScaleCanvas::AddPoint(int color, int layer, float x, float y, int visible, int searchable) {
    // Set before the record is stored, so the drawing counts as changed even when AddRecord
    // refuses the point.
    Modified = true;
    const TByte flags = NewShapeFlags(*this);
    return AddRecord(Points, CurrentPoint, [&](TAPoint& p) {
        FillPoint(p, color, layer, x, y, visible, searchable, flags);
    });
}

// Prepares a record the caller owns: its values stay and only its flags are replaced by those of a
// new shape. The list is untouched; the record enters the drawing through a call such as AdoptNew.
bool TScaleCanvas::MakeNewPoint(TAPoint& p) const {
    FillPoint(p, p.COLOR, p.LAYAR, p.X, p.Y, p.Show, p.Search, NewShapeFlags(*this));
    return true;
}

void TScaleCanvas::AdoptNew(std::span<std::unique_ptr<TAPoint>> records) {
    // Unlike AddPoint, the drawing is marked changed only when at least one record was really
    // taken over.
    if (AdoptRecords(Points, CurrentPoint, records) > 0) Modified = true;
}

int TScaleCanvas::AddPointToBuffer(int color, int layer, float x, float y, int visible,
                                   int searchable) {
    Modified = true;
    return AddRecord(PointBuffer, CurrentBufferPoint, [&](TAPoint& p) {
        // Buffer points always start selected, the same state CopySelectedPoints gives its copies.
        FillPoint(p, color, layer, x, y, visible, searchable, kSelectedFlag);
    });
}

int TScaleCanvas::AddPointAndDraw(int color, int layer, float x, float y, int visible,
                                  int searchable) {
    // Nothing is painted for a refused point. After kStored, CurrentPoint is the new record, which
    // the next line relies on.
    if (AddPoint(color, layer, x, y, visible, searchable) != kStored) return kRefused;
    PaintPointOnControlAndBackBuffer(*CurrentPoint, color);
    return kStored;
}

// Overwrites a point in place but keeps its flags, so a selected point stays selected. The result
// is 0 for a null point too, so it tells the caller nothing about success.
int TScaleCanvas::SetPoint(TAPoint* point, int color, float x, float y, int layer, int visible,
                           int searchable) {
    Modified = true;
    if (!point) return 0;
    FillPoint(*point, color, layer, x, y, visible, searchable, point->Flags);
    return 0;
}

// --- Reading and removing ------------------------------------------------------------------

int TScaleCanvas::GetPointCount() {
    return PackedCount(Points);
}
TAPoint* TScaleCanvas::GetPoint(int position) {
    return GetAt(Points, position, CurrentPoint);
}
TAPoint* TScaleCanvas::GetBufferPoint(int position) {
    return GetAt(PointBuffer, position, CurrentBufferPoint);
}

// The removed record passes to the caller, who may keep it; a caller that ignores the result frees
// it.
std::unique_ptr<TAPoint> TScaleCanvas::DeletePoint(TAPoint* point) {
    Modified = true;
    return Unlink(*this, Points, point);
}

std::unique_ptr<TAPoint> TScaleCanvas::DeleteLastPoint() {
    Modified = true;
    Points.Pack();
    // A current point is required even though the last one is removed: with points in the list but
    // a null cursor, nothing is taken and the result is null.
    if (Points.Empty() || !CurrentPoint) return nullptr;
    std::unique_ptr<TAPoint> taken = UnlinkLast(*this, Points);
    // Keeps repeated calls working. With three points and the cursor on the third, the third goes
    // and the second becomes current, so the next call passes the guard above and removes the
    // second.
    CursorToLast(Points, CurrentPoint);
    return taken;
}

// Needs no current buffer point, in contrast to DeleteLastPoint.
std::unique_ptr<TAPoint> TScaleCanvas::DeleteLastBufferPoint() {
    Modified = true;
    return UnlinkLast(*this, PointBuffer);
}

int TScaleCanvas::DeleteSelectedPoints() {
    Modified = true;
    return DeleteWhere(*this, Points, [](const TAPoint& p) { return IsSelected(p); });
}

// --- Picking and finding -------------------------------------------------------------------

namespace {

// Walks the points in order, each one visited becoming the cursor's, up to the first searchable
// point strictly nearer than the tolerance to the world point of the pixel; null on a miss.
TAPoint* FirstPointNear(TScaleCanvas& sc, int x, int y, TAPoint*& cursor) {
    float px = 0, py = 0;
    PixelToWorld(sc, x, y, px, py);
    // The pixel radius is turned into a world distance, so the reach looks the same on screen at
    // any scale. If a pixel covered 0.5 world units, the 4 pixels would give 2, and a point
    // exactly 2 away would be missed.
    const float reach = PickTolerance(sc, kPointPixels);
    for (const auto& slot : sc.Points) {
        TAPoint* p = slot.get();
        // The list is not packed before this walk, so emptied slots can turn up.
        if (!p) continue;
        // Set before the test, so on a hit the cursor is the hit. On a miss it rests on the last
        // point visited, and with no points it is unchanged.
        cursor = p;
        // List order decides, not closeness: with a reach of 2, an earlier point 1.5 away wins
        // over a later one 0.1 away.
        if (IsSearchable(*p) && Distance(p->X, p->Y, px, py) < reach) return p;
    }
    return nullptr;
}

} // namespace

bool TScaleCanvas::PickPoint(int x, int y) {
    TAPoint* hit = FirstPointNear(*this, x, y, CurrentPoint);
    if (!hit) return false;
    // Each pick toggles, so picking the same point twice restores its state. Nothing is redrawn
    // here; ShowCurrentPointSelection can do that, as the hit is now current.
    SetSelected(*hit, !IsSelected(*hit));
    return true;
}

// Walks with FoundPoint as the cursor, so the current point and the selection stay as they are.
// FoundPoint moves on a miss too, so only a true result means it is the point at the pixel.
bool TScaleCanvas::FindPointAt(int x, int y) {
    return FirstPointNear(*this, x, y, FoundPoint) != nullptr;
}

// --- Rectangle selections ------------------------------------------------------------------

void TScaleCanvas::SelectPointsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TPointTraits>(Points, CurrentPoint, SelectionBox(*this, x1, y1, x2, y2),
                              TRectOp::Select);
}

void TScaleCanvas::IncludePointsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TPointTraits>(Points, CurrentPoint, SelectionBox(*this, x1, y1, x2, y2),
                              TRectOp::Include);
}

void TScaleCanvas::ExcludePointsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TPointTraits>(Points, CurrentPoint, SelectionBox(*this, x1, y1, x2, y2),
                              TRectOp::Exclude);
}

void TScaleCanvas::SelectPointsOutsideRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TPointTraits>(Points, CurrentPoint, SelectionBox(*this, x1, y1, x2, y2),
                              TRectOp::Outside);
}

void TScaleCanvas::SelectPointsInRectByAttributes(int x1, int y1, int x2, int y2, int color,
                                                  int layer) {
    // Either attribute is enough. With colour 5 and layer 2, a point of colour 5 in layer 7 passes
    // the filter, while one of colour 3 in layer 7 does not.
    SelectInBox<TPointTraits>(
        Points, CurrentPoint, SelectionBox(*this, x1, y1, x2, y2), TRectOp::Filtered,
        [&](const TAPoint& p) { return p.COLOR == color || p.LAYAR == layer; });
}

// --- Highlighting --------------------------------------------------------------------------

// Unlike the other kinds' highlights, the point highlights mark the drawing changed.
void TScaleCanvas::HighlightSelectedPoints(int penMode, int lineType, int color) {
    Modified = true;
    Points.Pack();
    // Highlights go into the back buffer only and nothing is invalidated here, so they show once
    // the buffer is next presented.
    TBitmap* target = &BackBuffer;
    SetBitmapPenMode(target, penMode);
    // One line type serves as both brush and pen style, and both stay set on the bitmap
    // afterwards; UnhighlightSelectedPoints sets the plain style again.
    SetBitmapBrushStyle(target, lineType);
    SetBitmapPenStyle(target, lineType);
    SetBitmapBrushColor(target, color, 0);
    SetBitmapPenColor(target, color, 0);
    ForEachRecord(Points, CurrentPoint, [&](const TAPoint& p) {
        if (IsVisible(p) && IsSelected(p)) DrawPointMarkToBitmap(target, p.X, p.Y);
    });
    // Later passes draw into the same bitmap and expect copy.
    SetBitmapPenMode(target, pmCopy);
}

void TScaleCanvas::UnhighlightSelectedPoints() {
    Modified = true;
    Points.Pack();
    TBitmap* target = &BackBuffer;
    SetBitmapPenMode(target, pmCopy);
    SetBitmapBrushStyle(target, kPlainStyle);
    SetBitmapPenStyle(target, kPlainStyle);
    ForEachRecord(Points, CurrentPoint, [&](const TAPoint& p) {
        // Points are found by their selected flag, so this has to run before the selection is
        // cleared; afterwards there would be nothing left to draw back.
        if (!IsVisible(p) || !IsSelected(p)) return;
        SetBitmapBrushColor(target, p.COLOR, 0);
        SetBitmapPenColor(target, p.COLOR, 0);
        DrawPointMarkToBitmap(target, p.X, p.Y);
    });
}

// --- Work buffer ---------------------------------------------------------------------------

namespace {

// Appends a selected copy of every selected point to the buffer; move adjusts each copy.
// 0, or -1 after an exception.
template <class Move>
int CopySelectedPoints(const TShapeList<TAPoint>& points, TAPoint*& cursor,
                       TShapeList<TAPoint>& buffer, TAPoint*& bufferCursor, Move&& move) {
    return RanWithinMemory([&] {
        // The buffer is not emptied first, and copies added before an exception stay in it when
        // kStopped is returned.
        ForEachRecord(points, cursor, [&](const TAPoint& p) {
            if (!IsSelected(p)) return;
            auto copy = std::make_unique<TAPoint>(p);
            copy->Flags = kSelectedFlag; // a copy carries no other mark of its source
            move(*copy);
            // The buffer takes over the copy, and the buffer cursor follows to the record just
            // added.
            bufferCursor = buffer.Add(std::move(copy));
        });
    })
               ? kDone
               : kStopped;
}

} // namespace

int TScaleCanvas::CopySelectedPointsToBuffer() {
    Modified = true;
    return CopySelectedPoints(Points, CurrentPoint, PointBuffer, CurrentBufferPoint,
                              [](TAPoint&) {});
}

// The four bounds are both input and output and are only ever widened, so the caller must give
// them starting values and can gather one extent over several calls.
int TScaleCanvas::CopySelectedPointsToBufferOffset(float& minX, float& minY, float dx, float dy,
                                                   float& maxX, float& maxY) {
    Modified = true;
    return CopySelectedPoints(Points, CurrentPoint, PointBuffer, CurrentBufferPoint,
                              [&](TAPoint& c) {
                                  // Moved before it is measured, so the bounds describe the
                                  // shifted copies. With minX at 10, a point at X 3 and dx 4, the
                                  // copy lands at 7 and minX becomes 7.
                                  c.X += dx, c.Y += dy;
                                  minX = std::min(minX, c.X);
                                  minY = std::min(minY, c.Y);
                                  maxX = std::max(maxX, c.X);
                                  maxY = std::max(maxY, c.Y);
                              });
}

int TScaleCanvas::PastePointBuffer(float dx, float dy, float cx, float cy, float angle, float sx,
                                   float sy) {
    return PastePointBuffer(TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PastePointBuffer(const TPlacement& p) {
    Modified = true;
    return PasteEach(PointBuffer, Points, CurrentPoint, [&](const TAPoint&, TAPoint& c) {
        p.Apply(c.X, c.Y);
        // The pasted points are selected, so a following command on the selection reaches them.
        SetSelected(c, true);
    });
}

int TScaleCanvas::PastePointBufferToLayer(int layer, float dx, float dy, float cx, float cy,
                                          float angle, float sx, float sy) {
    return PastePointBufferToLayer(layer, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PastePointBufferToLayer(int layer, const TPlacement& p) {
    Modified = true;
    return PasteEach(PointBuffer, Points, CurrentPoint, [&](const TAPoint&, TAPoint& c) {
        p.Apply(c.X, c.Y);
        // The layer is given to the pasted copy only; the buffer point is const here and keeps its
        // own for the next paste.
        PutOnLayer(*this, c, layer);
        SetSelected(c, true);
    });
}

int TScaleCanvas::PastePointBufferWithAttributes(int color, int layer, float dx, float dy, float cx,
                                                 float cy, float angle, float sx, float sy) {
    Modified = true;
    const TPlacement p = TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy);
    return PasteEach(PointBuffer, Points, CurrentPoint, [&](const TAPoint&, TAPoint& c) {
        p.Apply(c.X, c.Y);
        // A negative colour or layer means keep the copied one. Colour -1 with layer 3 moves the
        // copy to layer 3 in its old colour.
        if (color >= 0) c.COLOR = color;
        if (layer >= 0) c.LAYAR = layer;
        // Comes after the layer is settled, because the state is taken for the layer the copy ends
        // up in, be it the given one or the kept one.
        TakeLayerState(*this, c);
        SetSelected(c, true);
    });
}

int TScaleCanvas::PastePointBufferMirrored(const TALine& axis) {
    Modified = true;
    return PasteEach(PointBuffer, Points, CurrentPoint, [&](const TAPoint& b, TAPoint& c) {
        // Reads the untouched buffer point and writes the copy, so no coordinate is overwritten
        // while it is still needed as input.
        MirrorPoint(axis, c.X, c.Y, b.X, b.Y);
        SetSelected(c, true);
    });
}

// Draws each buffer point at the position place gives, in the colour it gives, on the control.
template <class Place> void TScaleCanvas::PreviewPoints(int penMode, int lineType, Place&& place) {
    Modified = true;
    PointBuffer.Pack();
    for (const auto& slot : PointBuffer) {
        // Dereferenced without a null test, which is sound only because the buffer was packed just
        // above.
        const TAPoint& b = *slot;
        // Local copies: place moves these, so the buffer keeps its coordinates and can be
        // previewed again or pasted.
        float x = b.X, y = b.Y;
        const int color = place(b, x, y);
        SetPenMode(penMode);
        SetPenStyle(lineType);
        SetPenColor(color, 0);
        DrawPointMark(x, y);
    }
    Invalidate();
}

void TScaleCanvas::PreviewPointBuffer(int penMode, int lineType, float cx, float cy, float angle,
                                      float sx, float sy, int color) {
    PreviewPointBuffer(penMode, lineType, TPlacement::MoveFirst(0, 0, cx, cy, angle, sx, sy),
                       color);
}

void TScaleCanvas::PreviewPointBuffer(int penMode, int lineType, const TPlacement& p, int color) {
    PreviewPoints(penMode, lineType, [&](const TAPoint& b, float& x, float& y) {
        p.Apply(x, y);
        // Colour 0 stands for each point's own colour here, so it cannot be asked for as a drawing
        // colour.
        return color == 0 ? b.COLOR : color;
    });
}

void TScaleCanvas::PreviewPointBufferMoved(int penMode, int lineType, float dx, float dy, float cx,
                                           float cy, float angle, float sx, float sy, int color) {
    PreviewPointBufferMoved(penMode, lineType, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy),
                            color);
}

// Takes the colour as given, 0 included, where PreviewPointBuffer would fall back to the point's
// own.
void TScaleCanvas::PreviewPointBufferMoved(int penMode, int lineType, const TPlacement& p,
                                           int color) {
    PreviewPoints(penMode, lineType, [&](const TAPoint&, float& x, float& y) {
        p.Apply(x, y);
        return color;
    });
}

int TScaleCanvas::ClearPointBuffer() {
    Modified = true;
    return ClearList(*this, PointBuffer);
}

void TScaleCanvas::NameSelectedPoints(const std::string& name) {
    NameSelected(Points, CurrentPoint, name);
}

// --- Markers -------------------------------------------------------------------------------

// Markers go on the control alone: the next presentation of the back buffer removes them.
void TScaleCanvas::PaintMarker(const TAPoint& marker, int color) {
    SetPenMode(pmCopy);
    SetBrushColor(color, 0);
    SetPenColor(color, 0);
    DrawSquareMark(marker.X, marker.Y);
    Invalidate();
}

int TScaleCanvas::AddMarker(int color, int layer, float x, float y, int visible, int searchable) {
    Modified = true;
    // Flags of 0 mean a marker starts unselected, whatever a new shape in the drawing would get.
    return AddRecord(Markers, CurrentMarker,
                     [&](TAPoint& m) { FillPoint(m, color, layer, x, y, visible, searchable, 0); });
}

int TScaleCanvas::AddMarkerAndDraw(int color, int layer, float x, float y, int visible,
                                   int searchable) {
    if (AddMarker(color, layer, x, y, visible, searchable) != kStored) return kRefused;
    PaintMarker(*CurrentMarker, color);
    return kStored;
}

// Every marker is painted in the given colour whatever colour or visibility it was stored with,
// and CurrentMarker does not move.
int TScaleCanvas::DrawMarkers(int color) {
    Markers.Pack();
    for (const auto& slot : Markers)
        PaintMarker(*slot, color);
    return 0;
}

int TScaleCanvas::RedrawMarker(int index, int color) {
    // An empty list or a missing current marker counts as nothing to do and gives 0; -1 is kept
    // for an index that names no marker. The index counts packed records.
    if (Markers.Empty() || !CurrentMarker) return 0;
    Markers.Pack();
    TAPoint* marker = Markers.Get(index);
    if (!marker) return -1;
    // Redrawing also selects the marker as the current one.
    CurrentMarker = marker;
    PaintMarker(*marker, color);
    return 0;
}

// The marker leaves the list freed: nobody else holds markers.
int TScaleCanvas::DeleteMarker(int index) {
    if (Markers.Empty() || !CurrentMarker) return 0;
    Modified = true;
    Markers.Pack();
    TAPoint* marker = Markers.Get(index);
    if (!marker) return -1;
    // Has to come before Delete, which frees the marker: after that its address must no longer be
    // used.
    ForgetRecord(marker);
    Markers.Delete(index);
    // Closes the gap, so later markers move down: after deleting index 1 of three, the former
    // index 2 answers to 1. Callers deleting several should go from the highest index down.
    Markers.Pack();
    // Without a new current marker the guard at the top would turn every further deletion into a
    // no-op.
    CursorToLast(Markers, CurrentMarker);
    return 0;
}

int TScaleCanvas::ClearMarkers() {
    Modified = true;
    return ClearList(*this, Markers);
}
