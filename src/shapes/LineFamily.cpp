// TScaleCanvas: the line family. Storing, drawing, reading, picking, range selections with end
// flags, highlights, batch deletions, the work-buffer copies, pastes and previews of lines, and
// the shapes made of lines (arrow heads, boxes, anchored frames).
#include "engine/ArrowsAndArrays.h"
#include "engine/DocumentSettings.h"
#include "engine/Intersections.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "shapes/ShapeFamily.h"

#include <cmath>
#include <numbers>

using namespace ShapeFamily;

namespace {

// Both end bits together mean the whole line. PlaceEnds tests each bit on its own, so the same
// mask serves for moving a complete line and for comparing what a box has caught.
constexpr TByte kBothEnds = kEnd1Caught | kEnd2Caught;
// Line type of a caught line in the stretch preview when the caller leaves it to the line.
constexpr int kCaughtPreviewLineType = 9;
// Used in a stretch preview for a buffer line with no caught end, whether it moves whole because
// it is selected or stays where it is.
constexpr int kPlainPreviewLineType = 1;

// Tells the shared box selection how lines behave. Coverage reports in the bits of TALine::Ends,
// so a result equal to kAllInside means both ends lie in the box, and a single bit names the one
// end that was caught.
struct TLineTraits : TKindTraitsBase {
    static constexpr bool kEndFlags = true;
    static constexpr int kAllInside = kBothEnds;
    static int Coverage(const TALine& line, const TABox& box) { return LineEndsInBox(line, box); }
};

bool IsHatch(const TALine& line) {
    return (line.Flags & kHatchFlag) != 0;
}

// Writes the complete record, so a fresh line starts with no caught end and exactly the flags
// handed in. The values arrive by copy, which lets MakeNewLine pass a line's own fields back in.
// SetLine is the counterpart that leaves Flags and Ends alone.
void FillLine(TALine& line, int color, int lineType, float x1, float y1, float x2, float y2,
              int layer, int visible, int searchable, TByte flags) {
    line.COLOR = color;
    line.STYLE = lineType;
    line.X1 = x1, line.Y1 = y1, line.X2 = x2, line.Y2 = y2;
    line.LAYAR = layer;
    line.Show = static_cast<TByte>(visible);
    line.Search = static_cast<TByte>(searchable);
    line.Flags = flags;
    line.Ends = 0;
}

// The ends a stretch moves: both of a selected line, else the caught ones.
TByte StretchedEnds(const TALine& line) {
    // Selection outranks the end bits: a selected line moves whole even if just one end is marked.
    // An unselected line with no marks gives 0, and PlaceEnds then leaves it in place.
    return IsSelected(line) ? kBothEnds : line.Ends;
}

// Applies the placement to the marked ends and leaves the others where they are, which is what
// stretches a line. With a pure shift of 5 in x and only end 2 marked, (0,0)-(10,0) becomes
// (0,0)-(15,0); with both marked it becomes (5,0)-(15,0).
void PlaceEnds(TALine& line, const TPlacement& placement, TByte ends) {
    if (ends & kEnd1Caught) placement.Apply(line.X1, line.Y1);
    if (ends & kEnd2Caught) placement.Apply(line.X2, line.Y2);
}

} // namespace

// How a preview draws each buffer line.
struct TScaleCanvas::TLinePreview {
    // The defaults describe a plain move of the whole line in copy mode. Each PreviewLineBuffer
    // variant changes just the fields in which it differs and then hands the structure to
    // PreviewLines.
    int PenMode = pmCopy;
    int LineType = 0; // 0: the line's own (see OwnTypeOfCaught)
    int Color = 0;
    // When this is false, a colour of 0 is taken literally and drawn as colour 0.
    // PreviewLineBuffer sets it; the moved and stretched previews do not.
    bool OwnColorWhenZero = false; // colour 0 means the line's own
    bool Stretched = false;        // move only the caught ends; line type 0 by the ends
    // Packs LineBuffer before drawing. PreviewLines skips empty slots anyway, so the picture does
    // not depend on it.
    bool Pack = false;
    TPlacement Placement;
};

// --- Drawing -------------------------------------------------------------------------------

void TScaleCanvas::PaintLineOnControlAndBackBuffer(const TALine& line, int color, int lineType) {
    // The control and BackBuffer have separate pens, so mode, style and colour are set on both
    // before each is drawn. The pens are left changed afterwards; a caller that needs the
    // control's old pen colour must save it, as ShowCurrentLineSelection does.
    SetPenMode(pmCopy);
    SetPenStyle(lineType);
    SetPenColor(color, 0);
    DrawLine(line.X1, line.Y1, line.X2, line.Y2);
    SetBitmapPenMode(&BackBuffer, pmCopy);
    SetBitmapPenStyle(&BackBuffer, lineType);
    SetBitmapPenColor(&BackBuffer, color, 0);
    DrawLineToBitmap(&BackBuffer, line.X1, line.Y1, line.X2, line.Y2);
    Invalidate();
}

// Draws the visible lines whose hatch flag equals the argument. DrawLines and DrawHatchLines call
// it with opposite values, so a visible line belongs to exactly one of the two passes and a full
// picture needs both.
int TScaleCanvas::LinePass(TBitmap* bitmap, bool hatch) {
    // Taken once before the pass, so that every line is tested against the same view.
    const TABox view = ViewBox(*this);
    return RunPass(
        *this, Lines, CurrentLine,
        [&](const TALine& l) {
            return IsVisible(l) && IsHatch(l) == hatch && LineMayMeetBox(l, view);
        },
        [&](const TALine& l) {
            SetBitmapPenStyle(bitmap, l.STYLE);
            // A line that cannot be searched is shown in NoSearchShapeColor; its stored colour is
            // left as it is and returns once the line is searchable again.
            SetBitmapPenColor(bitmap, IsSearchable(l) ? l.COLOR : NoSearchShapeColor, 0);
            DrawLineToBitmap(bitmap, l.X1, l.Y1, l.X2, l.Y2);
        });
}

// Same split by hatch flag as LinePass, but for one layer and into the layer bitmap. It does not
// ask IsVisible, so hidden lines of that layer are drawn too, and whether the layer should appear
// at all is up to the caller.
int TScaleCanvas::LayerLinePass(int layer, bool hatch) {
    const TABox view = ViewBox(*this);
    return RunPass(
        *this, Lines, CurrentLine,
        [&](const TALine& l) {
            return l.LAYAR == layer && IsHatch(l) == hatch && LineMayMeetBox(l, view);
        },
        [&](const TALine& l) {
            SetLayerBitmapPenStyle(l.STYLE);
            SetLayerBitmapPenColor(IsSearchable(l) ? l.COLOR : NoSearchShapeColor, 0);
            DrawLineToLayerBitmap(l.X1, l.Y1, l.X2, l.Y2);
        });
}

int TScaleCanvas::DrawLines(TBitmap* bitmap) {
    return LinePass(bitmap, false);
}
int TScaleCanvas::DrawHatchLines(TBitmap* bitmap) {
    return LinePass(bitmap, true);
}
int TScaleCanvas::DrawLinesOfLayer(int layer) {
    return LayerLinePass(layer, false);
}
int TScaleCanvas::DrawHatchLinesOfLayer(int layer) {
    return LayerLinePass(layer, true);
}

// Draws the line in its own style but in the colour given, without changing the record. A null
// line or an empty list returns 0, just as a finished drawing does; -1 means that the drawing
// broke off.
int TScaleCanvas::RedrawLine(TALine* line, int color) {
    if (!line || Lines.Empty()) return 0;
    return DrawnToTheEnd([&] { PaintLineOnControlAndBackBuffer(*line, color, line->STYLE); }) ? 0
                                                                                              : -1;
}

void TScaleCanvas::RedrawCurrentLine() {
    if (CurrentLine) RedrawLine(CurrentLine, CurrentLine->COLOR);
}

void TScaleCanvas::RedrawLastLine(int color) {
    // Slots can be empty until the list is packed. Packing first, and testing for an empty list
    // afterwards, makes Count() - 1 the position of a real line.
    Lines.Pack();
    if (Lines.Empty()) return;
    CurrentLine = Lines[Lines.Count() - 1];
    RedrawLine(CurrentLine, color);
}

void TScaleCanvas::ShowCurrentLineSelection(int color) {
    if (!CurrentLine) return;
    // RedrawLine changes the control's pen colour, so it is kept here and put back at the end. The
    // other pen settings are not restored.
    const TColor penColor = ControlCanvas().Pen.Color;
    // One call serves both directions: a selected line is drawn in the marking colour, a cleared
    // one in its own, which paints over an earlier mark.
    RedrawLine(CurrentLine, IsSelected(*CurrentLine) ? color : CurrentLine->COLOR);
    ControlCanvas().Pen.Color = penColor;
}

// --- Storing -------------------------------------------------------------------------------

int TScaleCanvas::AddLine(int color, int lineType, float x1, float y1, float x2, float y2,
                          int layer, int visible, int searchable) {
    Modified = true;
    const TByte flags = NewShapeFlags(*this);
    return AddRecord(Lines, CurrentLine, [&](TALine& l) {
        FillLine(l, color, lineType, x1, y1, x2, y2, layer, visible, searchable, flags);
    });
}

// Turns a filled record into a new one in place: colour, style, coordinates, layer and states are
// written back unchanged, while Flags are replaced by those of a new shape and Ends is cleared. An
// old selection or hatch mark therefore lasts only if NewShapeFlags sets it.
bool TScaleCanvas::MakeNewLine(TALine& l) const {
    FillLine(l, l.COLOR, l.STYLE, l.X1, l.Y1, l.X2, l.Y2, l.LAYAR, l.Show, l.Search,
             NewShapeFlags(*this));
    return true;
}

void TScaleCanvas::AdoptNew(std::span<std::unique_ptr<TALine>> records) {
    // The document counts as modified only if at least one record was really taken over, so an
    // empty batch leaves Modified as it was.
    if (AdoptRecords(Lines, CurrentLine, records) > 0) Modified = true;
}

// Buffer lines are stored with kSelectedFlag in place of the flags of a new shape. StretchedEnds
// therefore returns both ends for them, and a stretched paste moves them whole.
int TScaleCanvas::AddLineToBuffer(int color, int lineType, float x1, float y1, float x2, float y2,
                                  int layer, int visible, int searchable) {
    Modified = true;
    return AddRecord(LineBuffer, CurrentBufferLine, [&](TALine& l) {
        FillLine(l, color, lineType, x1, y1, x2, y2, layer, visible, searchable, kSelectedFlag);
    });
}

// Overwrites the geometry and attributes of an existing line but not its Flags or Ends, so an
// edited line stays selected, hatched or caught as it was. Nothing is redrawn here.
int TScaleCanvas::SetLine(TALine* line, int color, float x1, float y1, float x2, float y2,
                          int lineType, int layer, int visible, int searchable) {
    Modified = true;
    if (!line) return 0;
    line->COLOR = color;
    line->X1 = x1, line->Y1 = y1, line->X2 = x2, line->Y2 = y2;
    line->STYLE = lineType;
    line->LAYAR = layer;
    line->Show = static_cast<TByte>(visible);
    line->Search = static_cast<TByte>(searchable);
    return 0;
}

int TScaleCanvas::AddLineAndDrawChecked(bool selected, int color, int lineType, float x1, float y1,
                                        float x2, float y2, int layer, int visible,
                                        int searchable) {
    // Written as a negated >= so that a NaN distance is refused as well; a plain < would be false
    // for NaN and let the line through.
    if (!(Distance(x1, y1, x2, y2) >= kMinLength)) return kRefused;
    if (AddLine(color, lineType, x1, y1, x2, y2, layer, visible, searchable) != kStored)
        return kRefused;
    // Done after storing, because AddLine gives the line the flags of a new shape. The line is
    // still painted in the colour passed in, so the selection is not visible until something
    // highlights it.
    if (selected) SetSelected(*CurrentLine, true);
    PaintLineOnControlAndBackBuffer(*CurrentLine, color, lineType);
    return kStored;
}

int TScaleCanvas::AddLineAndDraw(int color, int lineType, float x1, float y1, float x2, float y2,
                                 int layer, int visible, int searchable) {
    return AddLineAndDrawChecked(false, color, lineType, x1, y1, x2, y2, layer, visible,
                                 searchable);
}

int TScaleCanvas::AddSelectedLineAndDraw(int color, int lineType, float x1, float y1, float x2,
                                         float y2, int layer, int visible, int searchable) {
    Modified = true; // even when the line is refused
    return AddLineAndDrawChecked(true, color, lineType, x1, y1, x2, y2, layer, visible, searchable);
}

// Stores the two barbs as separate lines that both start at (x1, y1), the tip; (x2, y2) only gives
// the direction. Length and angle are read from the dimension settings at this moment, and later
// changes to them do not reach the stored barbs.
int TScaleCanvas::AddArrowHeadAndDraw(int color, int lineType, float x1, float y1, float x2,
                                      float y2, int layer, int visible, int searchable) {
    if (!(Distance(x1, y1, x2, y2) >= kMinLength)) return kRefused;
    PolyPoint cells[3];
    const double length = DocumentSettings().DimensionSettings.Floats[kDimArrowLength];
    const double halfAngle = DocumentSettings().DimensionSettings.Floats[kDimArrowAngle];
    if (ArrowHeadPoints(cells, x2, y2, x1, y1, halfAngle, length) == 0) return kRefused;
    // cells[1] and cells[2] are the outer points of the barbs; cells[0] is not needed for drawing.
    // If the second barb cannot be stored, the first stays stored and drawn although the result is
    // kRefused.
    for (int barb = 1; barb <= 2; ++barb) {
        if (AddLine(color, lineType, x1, y1, cells[barb].x, cells[barb].y, layer, visible,
                    searchable) != kStored)
            return kRefused;
        PaintLineOnControlAndBackBuffer(*CurrentLine, color, lineType);
    }
    return kStored;
}

int TScaleCanvas::AddBoxAndDraw(int color, int lineType, float x1, float y1, float x2, float y2,
                                float angle, int layer, int visible, int searchable) {
    // Measures from the first given point to the second, not side by side. The ring does not check
    // lengths again, so a long, flat box still passes.
    if (!(Distance(x1, y1, x2, y2) >= kMinLength)) return kRefused;
    return AddClosedRingAndDraw(RotatedBoxCorners(x1, y1, x2, y2, angle), color, lineType, layer,
                                visible, searchable);
}

int TScaleCanvas::AddFrameAndDraw(int anchor, int color, float x, float y, float width,
                                  float height, float angle, int lineType, int layer, int visible,
                                  int searchable) {
    const auto corners = AnchoredFrameCorners(anchor, x, y, width, height, angle, View().DirY);
    // Only the side from corner 0 to corner 1 is measured, so the other dimension of the frame has
    // no influence on the refusal.
    if (!(Distance(corners[0].X, corners[0].Y, corners[1].X, corners[1].Y) >= kMinLength))
        return kRefused;
    return AddClosedRingAndDraw(corners, color, lineType, layer, visible, searchable);
}

// The four sides from each corner to the next, each drawn as it is stored; the first side that
// cannot be stored ends the ring.
int TScaleCanvas::AddClosedRingAndDraw(const std::array<TFloatPoint, 4>& corners, int color,
                                       int lineType, int layer, int visible, int searchable) {
    for (size_t i = 0; i < corners.size(); ++i) {
        const TFloatPoint& from = corners[i];
        // The remainder closes the ring: for i = 3, (3 + 1) % 4 is 0, so the fourth side runs back
        // to the first corner.
        const TFloatPoint& to = corners[(i + 1) % corners.size()];
        if (AddLine(color, lineType, from.X, from.Y, to.X, to.Y, layer, visible, searchable) !=
            kStored)
            return kRefused;
        PaintLineOnControlAndBackBuffer(*CurrentLine, color, lineType);
    }
    return kStored;
}

// --- Reading and removing ------------------------------------------------------------------

int TScaleCanvas::GetLineCount() {
    return PackedCount(Lines);
}
TALine* TScaleCanvas::GetLine(int position) {
    return GetAt(Lines, position, CurrentLine);
}
TALine* TScaleCanvas::GetBufferLine(int position) {
    return GetAt(LineBuffer, position, CurrentBufferLine);
}

// An empty list gives 0, and a filled list without a current line gives -1. A result of 0 alone
// thus does not prove that there is a line at position 0.
int TScaleCanvas::IndexOfCurrentLine() const {
    if (Lines.Empty()) return 0;
    return CurrentLine ? Lines.IndexOf(CurrentLine) : -1;
}

// Takes the line out of the list and hands its ownership to the caller. Keeping the result
// preserves the line, for example to put it back later; dropping the result destroys it.
std::unique_ptr<TALine> TScaleCanvas::DeleteLine(TALine* line) {
    Modified = true;
    return Unlink(*this, Lines, line);
}

std::unique_ptr<TALine> TScaleCanvas::DeleteLastLine() {
    Modified = true;
    return UnlinkLast(*this, Lines);
}

std::unique_ptr<TALine> TScaleCanvas::DeleteLastBufferLine() {
    Modified = true;
    return UnlinkLast(*this, LineBuffer);
}

int TScaleCanvas::DeleteSelectedLines() {
    Modified = true;
    return DeleteWhere(*this, Lines, [](const TALine& l) { return IsSelected(l); });
}

// Chooses by the same test as CopySelectedLinesWithEndsToBuffer. To replace lines by their
// stretched copies, the copy must come first, since afterwards the originals are gone from the
// list.
int TScaleCanvas::DeleteSelectedLinesWithEnds() {
    Modified = true;
    return DeleteWhere(*this, Lines, [](const TALine& l) { return IsSelected(l) || l.Ends != 0; });
}

// Removes visible lines that an edge of the polygon cuts and those lying inside with both ends.
// For each cut a piece is put into LineBuffer, not into Lines, so the list does not grow while
// DeleteWhere walks it. The pieces stay in the buffer when the method returns.
int TScaleCanvas::EraseLinesInArea(PolyPoint* area, int count) {
    Modified = true;
    if (!area || count < 1) return 0;
    // The polygon is counted from 1, and the position after the last wraps to the first. With
    // count = 4, vertex(4) is area[4] and vertex(5) is area[1], which gives the closing edge.
    auto vertex = [&](int k) { return area[(k - 1) % count + 1]; };
    auto doomed = [&](const TALine& l) {
        if (!IsVisible(l)) return false;
        bool cut = false;
        for (int k = 1; k <= count; ++k) {
            const PolyPoint a = vertex(k), b = vertex(k + 1);
            const TALine edge = MakeLine(a.x, a.y, b.x, b.y);
            float ix = 0, iy = 0;
            if (!SegmentIntersection(ix, iy, l, edge)) continue;
            cut = true;
            // Picks which end the kept piece starts from: end 1 if it lies on side 1 of the
            // cutting edge, otherwise end 2. The piece runs from there to the crossing point, so
            // the order of the polygon's vertices decides which part is kept.
            const bool fromEnd1 = PointSide(edge, l.X1, l.Y1) == 1;
            // Runs once per edge crossed, so a line cut by two edges leaves two pieces. Each takes
            // over colour, style, layer and states of the original.
            AddLineToBuffer(l.COLOR, l.STYLE, fromEnd1 ? l.X1 : l.X2, fromEnd1 ? l.Y1 : l.Y2, ix,
                            iy, l.LAYAR, l.Show, l.Search);
        }
        // A cut line is removed whole, since its pieces are already in the buffer. The test of
        // both ends below is for lines that no edge touches.
        if (cut) return true;
        PolyPoint e1, e2;
        MakeVertex(e1, l.X1, l.Y1);
        MakeVertex(e2, l.X2, l.Y2);
        return PointInPolygon(area, count, e1) == 1 && PointInPolygon(area, count, e2) == 1;
    };
    DeleteWhere(*this, Lines, doomed);
    return 0;
}

// --- Picking and finding -------------------------------------------------------------------

// A picked line steps from selected to clear, releases its caught ends one by one, and is
// selected only once none is left.
int TScaleCanvas::StepPickedLine(TALine* line) {
    CurrentLine = line;
    if (IsSelected(*line)) {
        SetSelected(*line, false);
        line->Ends = 0;
    } else if (line->Ends & kEnd1Caught) {
        // The complement is computed as an int, so it is cast back to TByte before it is combined
        // with the flags.
        line->Ends &= static_cast<TByte>(~kEnd1Caught);
    } else if (line->Ends & kEnd2Caught) {
        line->Ends &= static_cast<TByte>(~kEnd2Caught);
    } else {
        SetSelected(*line, true);
    }
    return 0;
}

// Picks among searchable lines and steps the state of the one hit. Lines of other layers are
// looked at only if the current layer has nothing within reach. A miss returns false and changes
// neither the selection nor CurrentLine.
bool TScaleCanvas::PickLine(int x, int y) {
    float px = 0, py = 0;
    PixelToWorld(*this, x, y, px, py);
    const float reach = PickTolerance(*this, kLinePixels);
    const int currentLayer = Layers().CurrentLayer;
    // The nearest line of the current layer; a later line wins a tie.
    float t = reach;
    TALine* hit = nullptr;
    for (const auto& slot : Lines) {
        TALine* l = slot.get();
        if (!l || !IsSearchable(*l) || l->LAYAR != currentLayer) continue;
        const TNearLine near = NearLine(*l, px, py, t);
        if (near.Class < 0) continue;
        hit = l;
        // The reach shrinks to the distance of the best line so far. With a reach of 5, a line at
        // distance 3 is taken, a later one at 4 no longer counts, and one at 2 replaces the first.
        t = near.Distance;
    }
    // Else the first line of another layer within reach.
    if (!hit) {
        for (const auto& slot : Lines) {
            TALine* l = slot.get();
            if (!l || !IsSearchable(*l) || l->LAYAR == currentLayer) continue;
            if (NearLine(*l, px, py, reach).Class < 0) continue;
            hit = l;
            break;
        }
    }
    if (!hit) return false;
    StepPickedLine(hit);
    return true;
}

// Goes by visibility instead of searchability, and takes the first line within reach in list order
// rather than the nearest. The current layer is searched completely before any other.
bool TScaleCanvas::PickVisibleLine(int x, int y) {
    float px = 0, py = 0;
    PixelToWorld(*this, x, y, px, py);
    const float reach = PickTolerance(*this, kLinePixels);
    const int currentLayer = Layers().CurrentLayer;
    for (const bool ownLayer : {true, false}) {
        for (const auto& slot : Lines) {
            TALine* l = slot.get();
            if (!l || !IsVisible(*l) || (l->LAYAR == currentLayer) != ownLayer) continue;
            if (NearLine(*l, px, py, reach).Class < 0) continue;
            StepPickedLine(l);
            return true;
        }
    }
    return false;
}

// Finds a line without changing its selection or CurrentLine; the answer is left in FoundLine.
bool TScaleCanvas::FindLineAt(int x, int y) {
    float px = 0, py = 0;
    PixelToWorld(*this, x, y, px, py);
    const float reach = PickTolerance(*this, kLinePixels);
    const int currentLayer = Layers().CurrentLayer;
    // Cleared before the search, so a miss does not leave the pointer from an earlier call. The
    // loop also relies on it: while FoundLine is null, best holds no valid value and is not
    // compared.
    FoundLine = nullptr;
    for (const bool ownLayer : {true, false}) {
        float best = 0;
        for (const auto& slot : Lines) {
            TALine* l = slot.get();
            if (!l || !IsVisible(*l) || (l->LAYAR == currentLayer) != ownLayer) continue;
            const TNearLine near = NearLine(*l, px, py, reach);
            // Ranks by Height, not by Distance as PickLine does. Only a strictly smaller value
            // replaces the line found, so the earlier line wins a tie.
            if (near.Class < 0 || (FoundLine && !(near.Height < best))) continue;
            FoundLine = l;
            best = near.Height;
        }
        if (FoundLine) return true;
    }
    return false;
}

// --- Rectangle selections ------------------------------------------------------------------

void TScaleCanvas::SelectLinesInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TLineTraits>(Lines, CurrentLine, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Select);
}

void TScaleCanvas::IncludeLinesInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TLineTraits>(Lines, CurrentLine, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Include);
}

void TScaleCanvas::ExcludeLinesInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TLineTraits>(Lines, CurrentLine, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Exclude);
}

void TScaleCanvas::SelectLinesOutsideRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TLineTraits>(Lines, CurrentLine, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Outside);
}

void TScaleCanvas::SelectLinesInRectByAttributes(int x1, int y1, int x2, int y2, int color,
                                                 int lineType, int layer) {
    SelectInBox<TLineTraits>(Lines, CurrentLine, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Filtered, [&](const TALine& l) {
                                 // The line's own values come first, the wanted ones after them,
                                 // each in the order colour, line type, layer. All are ints, so
                                 // the compiler would not notice a swap.
                                 return PassesAttributeFilter(l.COLOR, l.STYLE, l.LAYAR, color,
                                                              lineType, layer);
                             });
}

void TScaleCanvas::SelectLinesCrossingRect(int x1, int y1, int x2, int y2) {
    const TABox box = SelectionBox(*this, x1, y1, x2, y2);
    ForEachRecord(Lines, CurrentLine, [&](TALine& l) {
        // Every line is cleared before any test, so lines outside the box or not searchable lose
        // an earlier selection too.
        ClearSelection<TLineTraits>(l);
        if (!IsSearchable(l) || !LineMayMeetBox(l, box)) return;
        SetSelected(l, true);
        // The line is marked both as selected and with both ends caught, so methods that look at
        // either mark will take it. A later pick clears both marks at once.
        l.Ends = kBothEnds;
    });
}

// --- Highlighting --------------------------------------------------------------------------

void TScaleCanvas::HighlightSelectedLinesWithEnds(int penMode, int lineType, int endLineType,
                                                  int color) {
    Lines.Pack();
    TBitmap* target = &BackBuffer;
    SetBitmapPenMode(target, penMode);
    SetBitmapPenColor(target, color, 0);
    auto draw = [&](const TALine& l, int type) {
        SetBitmapPenStyle(target, type == 0 ? l.STYLE : type);
        DrawLineToBitmap(target, l.X1, l.Y1, l.X2, l.Y2);
    };
    ForEachRecord(Lines, CurrentLine, [&](const TALine& l) {
        if (!IsVisible(l)) return;
        if (IsSelected(l)) draw(l, lineType);
        if (l.Ends & kEnd1Caught) draw(l, endLineType);
        if (l.Ends & kEnd2Caught) draw(l, endLineType);
    });
    // Later passes draw into the same bitmap and expect copy.
    SetBitmapPenMode(target, pmCopy);
}

// Covers selected lines only; lines that merely have caught ends need
// HighlightSelectedLinesWithEnds.
void TScaleCanvas::HighlightSelectedLines(int penMode, int lineType, int color) {
    Lines.Pack();
    TBitmap* target = &BackBuffer;
    SetBitmapPenMode(target, penMode);
    SetBitmapPenColor(target, color, 0);
    ForEachRecord(Lines, CurrentLine, [&](const TALine& l) {
        if (!IsVisible(l) || !IsSelected(l)) return;
        SetBitmapPenStyle(target, lineType == 0 ? l.STYLE : lineType);
        DrawLineToBitmap(target, l.X1, l.Y1, l.X2, l.Y2);
    });
    SetBitmapPenMode(target, pmCopy);
}

// Removes the highlight by drawing the same lines again in copy mode with their own style and
// colour. It finds them by their selected flag, so it must run before the selection is cleared;
// otherwise the highlight stays in the bitmap.
void TScaleCanvas::UnhighlightSelectedLines() {
    Lines.Pack();
    TBitmap* target = &BackBuffer;
    SetBitmapPenMode(target, pmCopy);
    ForEachRecord(Lines, CurrentLine, [&](const TALine& l) {
        if (!IsVisible(l) || !IsSelected(l)) return;
        SetBitmapPenStyle(target, l.STYLE);
        SetBitmapPenColor(target, l.COLOR, 0);
        DrawLineToBitmap(target, l.X1, l.Y1, l.X2, l.Y2);
    });
}

void TScaleCanvas::UnhighlightSelectedLinesWithEnds() {
    Lines.Pack();
    TBitmap* target = &BackBuffer;
    SetBitmapPenMode(target, pmCopy);
    ForEachRecord(Lines, CurrentLine, [&](const TALine& l) {
        // The wider test matches the lines that HighlightSelectedLinesWithEnds draws, so those
        // with just a caught end are restored too.
        if (!IsVisible(l) || !(IsSelected(l) || l.Ends != 0)) return;
        SetBitmapPenStyle(target, l.STYLE);
        SetBitmapPenColor(target, l.COLOR, 0);
        DrawLineToBitmap(target, l.X1, l.Y1, l.X2, l.Y2);
    });
}

// Moves the lines from the pass of DrawLines to that of DrawHatchLines. Setting the bit again
// changes nothing, and the selection is kept.
void TScaleCanvas::MarkSelectedLinesAsHatch() {
    ForEachRecord(Lines, CurrentLine, [](TALine& l) {
        if (IsVisible(l) && IsSelected(l)) l.Flags |= kHatchFlag;
    });
}

// --- Work buffer ---------------------------------------------------------------------------

namespace {

// Appends copies of the lines taken to the buffer; adjust sets each copy's selected flag and
// coordinates. 0, or -1 after an exception.
template <class Take, class Adjust>
int CopyLines(const TShapeList<TALine>& lines, TALine*& cursor, TShapeList<TALine>& buffer,
              TALine*& bufferCursor, Take&& take, Adjust&& adjust) {
    return RanWithinMemory([&] {
        ForEachRecord(lines, cursor, [&](const TALine& l) {
            if (!take(l)) return;
            auto copy = std::make_unique<TALine>(l);
            // The copy is not in the buffer yet at this point, so returning here frees it and
            // leaves the buffer and its cursor alone. After a failure, copies already added stay
            // in the buffer.
            if (!adjust(*copy)) return;
            bufferCursor = buffer.Add(std::move(copy));
        });
    })
               ? 0
               : -1;
}

} // namespace

// The copies are added to what the buffer already holds; ClearLineBuffer must be called first if
// they are to stand alone.
int TScaleCanvas::CopySelectedLinesToBuffer() {
    Modified = true;
    return CopyLines(
        Lines, CurrentLine, LineBuffer, CurrentBufferLine,
        [](const TALine& l) { return IsSelected(l); }, [](TALine&) { return true; });
}

int TScaleCanvas::CopySelectedLinesWithEndsToBuffer() {
    Modified = true;
    // The copies keep their end marks, which PasteLineBufferStretched later reads from the buffer
    // to decide what moves.
    return CopyLines(
        Lines, CurrentLine, LineBuffer, CurrentBufferLine,
        [](const TALine& l) { return IsSelected(l) || l.Ends != 0; }, [](TALine&) { return true; });
}

// The four limits are widened, not set, so the caller must give them starting values. With minX =
// 100 and dx = 5, a line from x = 10 to x = 30 brings minX to 15. The return value is the count of
// Lines, not the number of copies or a sign of failure.
int TScaleCanvas::CopySelectedLinesToBufferOffset(float& minX, float& minY, float dx, float dy,
                                                  float& maxX, float& maxY) {
    Modified = true;
    CopyLines(
        Lines, CurrentLine, LineBuffer, CurrentBufferLine,
        [](const TALine& l) { return IsSelected(l); },
        [&](TALine& c) {
            c.X1 += dx, c.Y1 += dy, c.X2 += dx, c.Y2 += dy;
            minX = std::min({minX, c.X1, c.X2});
            minY = std::min({minY, c.Y1, c.Y2});
            maxX = std::max({maxX, c.X1, c.X2});
            maxY = std::max({maxY, c.Y1, c.Y2});
            return true;
        });
    return Lines.Count();
}

int TScaleCanvas::CopyClippedLinesToBuffer(float minX, float minY, float maxX, float maxY) {
    Modified = true;
    const TABox box = MakeBox(minX, minY, maxX, maxY);
    return CopyLines(
        Lines, CurrentLine, LineBuffer, CurrentBufferLine,
        [](const TALine& l) { return IsVisible(l); },
        [&](TALine& c) {
            // Clipping writes to a separate line and only its coordinates are taken over, so the
            // copy keeps the colour, layer and flags of its source. A line that leaves nothing in
            // the box is not copied.
            TALine clipped;
            if (!ClipLineToBox(box, c, clipped)) return false;
            c.X1 = clipped.X1, c.Y1 = clipped.Y1, c.X2 = clipped.X2, c.Y2 = clipped.Y2;
            return true;
        });
}

int TScaleCanvas::PasteLineBuffer(float dx, float dy, float cx, float cy, float angle, float sx,
                                  float sy) {
    return PasteLineBuffer(TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

// Moves both ends whatever the end marks say, and selects each pasted line so that it can be
// worked on further. The overload with single values only builds the placement.
int TScaleCanvas::PasteLineBuffer(const TPlacement& p) {
    Modified = true;
    return PasteEach(LineBuffer, Lines, CurrentLine, [&](const TALine&, TALine& c) {
        PlaceEnds(c, p, kBothEnds);
        SetSelected(c, true);
    });
}

int TScaleCanvas::PasteLineBufferToLayer(int layer, float dx, float dy, float cx, float cy,
                                         float angle, float sx, float sy) {
    return PasteLineBufferToLayer(layer, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PasteLineBufferToLayer(int layer, const TPlacement& p) {
    Modified = true;
    return PasteEach(LineBuffer, Lines, CurrentLine, [&](const TALine&, TALine& c) {
        PlaceEnds(c, p, kBothEnds);
        PutOnLayer(*this, c, layer);
        SetSelected(c, true);
    });
}

int TScaleCanvas::PasteLineBufferWithAttributes(int color, int lineType, float dx, float dy,
                                                float cx, float cy, float angle, float sx, float sy,
                                                int layer) {
    Modified = true;
    const TPlacement p = TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy);
    return PasteEach(LineBuffer, Lines, CurrentLine, [&](const TALine&, TALine& c) {
        PlaceEnds(c, p, kBothEnds);
        // A negative colour, line type or layer means that the copy keeps its own; 0 is a real
        // value and is applied.
        if (color >= 0) c.COLOR = color;
        if (lineType >= 0) c.STYLE = lineType;
        if (layer >= 0) c.LAYAR = layer;
        // Must follow the assignment of LAYAR, because it is given nothing but the line and has to
        // find the layer there. It also runs when the layer was kept.
        TakeLayerState(*this, c);
        SetSelected(c, true);
    });
}

int TScaleCanvas::PasteLineBufferStretched(float dx, float dy, float cx, float cy, float angle,
                                           float sx, float sy) {
    return PasteLineBufferStretched(TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PasteLineBufferStretched(const TPlacement& p) {
    Modified = true;
    // The ends are judged by the buffer line b, not by the new copy c. A line with one caught end
    // is thereby stretched, a selected one moved whole, and the paste itself does not select
    // anything.
    return PasteEach(LineBuffer, Lines, CurrentLine,
                     [&](const TALine& b, TALine& c) { PlaceEnds(c, p, StretchedEnds(b)); });
}

int TScaleCanvas::PasteLineBufferMirrored(const TALine& axis) {
    Modified = true;
    return PasteEach(LineBuffer, Lines, CurrentLine, [&](const TALine& b, TALine& c) {
        // Reads from the buffer line and writes to the copy, so no coordinate is overwritten while
        // it is still needed.
        MirrorPoint(axis, c.X1, c.Y1, b.X1, b.Y1);
        MirrorPoint(axis, c.X2, c.Y2, b.X2, b.Y2);
        // Both ends have been mirrored, so an end mark brought along from the source no longer
        // means anything; the copy is selected as a whole instead.
        c.Ends = 0;
        SetSelected(c, true);
    });
}

// Draws the buffer on the control as it would look after a paste, without storing anything and
// without touching BackBuffer. The pen mode stays as set here, so whoever draws next must choose
// its own.
void TScaleCanvas::PreviewLines(const TLinePreview& how) {
    Modified = true;
    if (how.Pack) LineBuffer.Pack();
    SetPenMode(how.PenMode);
    for (const auto& slot : LineBuffer) {
        if (!slot) continue;
        const TALine& b = *slot;
        // The placement is applied to a local copy, so repeated previews start from the same
        // buffer coordinates and do not add up.
        TALine moved = b;
        int type = how.LineType;
        if (how.Stretched) {
            PlaceEnds(moved, how.Placement, StretchedEnds(b));
            // With line type 0 a stretch shows caught lines apart from the rest and ignores their
            // stored style. Any other type is used for all lines alike.
            if (type == 0) type = b.Ends != 0 ? kCaughtPreviewLineType : kPlainPreviewLineType;
        } else {
            PlaceEnds(moved, how.Placement, kBothEnds);
            if (type == 0) type = b.STYLE;
        }
        SetPenStyle(type);
        SetPenColor(how.OwnColorWhenZero && how.Color == 0 ? b.COLOR : how.Color, 0);
        DrawLine(moved.X1, moved.Y1, moved.X2, moved.Y2);
    }
    Invalidate();
}

void TScaleCanvas::PreviewLineBuffer(int penMode, int lineType, float cx, float cy, float angle,
                                     float sx, float sy, int color) {
    PreviewLineBuffer(penMode, lineType, TPlacement::MoveFirst(0, 0, cx, cy, angle, sx, sy), color);
}

// Draws at the given placement, with 0 standing for each line's own type and own colour. The
// overload above it passes a shift of 0, so it turns and scales in place.
void TScaleCanvas::PreviewLineBuffer(int penMode, int lineType, const TPlacement& place,
                                     int color) {
    TLinePreview how;
    how.PenMode = penMode, how.LineType = lineType, how.Color = color;
    how.OwnColorWhenZero = true;
    how.Pack = true;
    how.Placement = place;
    PreviewLines(how);
}

void TScaleCanvas::PreviewLineBufferMoved(int penMode, int lineType, float dx, float dy, float cx,
                                          float cy, float angle, float sx, float sy, int color) {
    PreviewLineBufferMoved(penMode, lineType, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy),
                           color);
}

// Like PreviewLineBuffer, except that colour 0 is drawn as such; line type 0 still means the
// line's own.
void TScaleCanvas::PreviewLineBufferMoved(int penMode, int lineType, const TPlacement& place,
                                          int color) {
    TLinePreview how;
    how.PenMode = penMode, how.LineType = lineType, how.Color = color;
    how.Pack = true;
    how.Placement = place;
    PreviewLines(how);
}

void TScaleCanvas::PreviewLineBufferStretched(int penMode, int lineType, float dx, float dy,
                                              float cx, float cy, float angle, float sx, float sy,
                                              int color) {
    PreviewLineBufferStretched(penMode, lineType,
                               TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy), color);
}

// Moves the same ends as PasteLineBufferStretched, since both ask StretchedEnds. Given the same
// placement, the preview therefore matches the later paste.
void TScaleCanvas::PreviewLineBufferStretched(int penMode, int lineType, const TPlacement& place,
                                              int color) {
    TLinePreview how;
    how.PenMode = penMode, how.LineType = lineType, how.Color = color;
    how.Stretched = true;
    how.Placement = place;
    PreviewLines(how);
}

int TScaleCanvas::ClearLineBuffer() {
    Modified = true;
    return ClearList(*this, LineBuffer);
}

void TScaleCanvas::NameSelectedLines(const std::string& name) {
    NameSelected(Lines, CurrentLine, name);
}
