// The all-kinds operations of TScaleCanvas: each editing action on the selection or the work
// buffer calls the member of every shape kind, in an order of its own. One table says what each
// kind offers each operation, built from each kind's members in the forms all kinds share (only
// where a kind differs is its row written by hand); another says in which order kinds are visited.
#include "engine/ScaleCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace {

enum TKind : std::int8_t { kImage, kLine, kArc, kText, kPoint, kPolygon, kKindCount };

enum TOperation {
    opCopyClipped,
    opSelectCrossing,
    opSelectIn,
    opSelectOutside,
    opSelectByAttributes,
    opPreview,
    opPreviewMoved,
    opPreviewStretched,
    opClearBuffer,
    opHighlight,
    opUnhighlight,
    opHighlightWithEnds,
    opUnhighlightWithEnds,
    opDeleteSelected,
    opDeleteSelectedWithEnds,
    opCopySelected,
    opCopySelectedOffset,
    opCopySelectedWithEnds,
    opPaste,
    opPasteStretched,
    opPasteToLayer,
    opCount
};

// The arguments of every operation; each member reads those its operation gives.
struct TArgs {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0; // world box of the clipped copy
    int Px1 = 0, Py1 = 0, Px2 = 0, Py2 = 0;
    int PenMode = 0, LineType = 0, Color = 0, EndLineType = 0, Layer = 0;
    TPlacement Place;     // of the pastes and previews
    float Dx = 0, Dy = 0; // the move of the offset copy
    float *MinX = nullptr, *MinY = nullptr, *MaxX = nullptr, *MaxY = nullptr;
};

// A kind's member for one operation: 0, or -1 when it failed. Null where the kind has none.
using TMember = int (*)(TScaleCanvas&, TArgs&);
using TKindMembers = std::array<TMember, opCount>;

// --- The forms every kind's members share ---------------------------------------------------
// Each turns a member of that form into a TMember; a member that gives no status counts as done.

template <class Call> int StatusOf(Call&& call) {
    if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
        call();
        return 0;
    } else {
        return call();
    }
}

template <auto Member> int Plain(TScaleCanvas& sc, TArgs&) {
    return StatusOf([&] { return (sc.*Member)(); });
}
template <auto Member> int InRect(TScaleCanvas& sc, TArgs& a) {
    return StatusOf([&] { return (sc.*Member)(a.Px1, a.Py1, a.Px2, a.Py2); });
}
// The previews of every kind but images, in their placement form.
template <void (TScaleCanvas::*Member)(int, int, const TPlacement&, int)>
int Preview(TScaleCanvas& sc, TArgs& a) {
    (sc.*Member)(a.PenMode, a.LineType, a.Place, a.Color);
    return 0;
}
template <auto Member> int Highlight(TScaleCanvas& sc, TArgs& a) {
    return StatusOf([&] { return (sc.*Member)(a.PenMode, a.LineType, a.Color); });
}
template <auto Member> int CopyOffset(TScaleCanvas& sc, TArgs& a) {
    return StatusOf([&] { return (sc.*Member)(*a.MinX, *a.MinY, a.Dx, a.Dy, *a.MaxX, *a.MaxY); });
}
template <int (TScaleCanvas::*Member)(const TPlacement&)> int Paste(TScaleCanvas& sc, TArgs& a) {
    return (sc.*Member)(a.Place);
}
template <int (TScaleCanvas::*Member)(int, const TPlacement&)>
int PasteToLayer(TScaleCanvas& sc, TArgs& a) {
    return (sc.*Member)(a.Layer, a.Place);
}

// The members of one kind, each in its shared form where the kind has that form.
struct TKindTraits {
    TMember CopySelected, SelectIn, SelectOutside, SelectByAttributes, Preview, PreviewMoved,
        ClearBuffer, Highlight, Unhighlight, DeleteSelected, CopySelectedOffset, Paste,
        PasteToLayer;
};

// The rows of a kind that has no caught ends, no clipping and no stretch of its own: the clip,
// crossing, ends and stretch rows take its plain members.
constexpr TKindMembers PlainRows(const TKindTraits& k) {
    TKindMembers m{};
    m[opCopyClipped] = k.CopySelected;
    m[opSelectCrossing] = k.SelectIn;
    m[opSelectIn] = k.SelectIn;
    m[opSelectOutside] = k.SelectOutside;
    m[opSelectByAttributes] = k.SelectByAttributes;
    m[opPreview] = k.Preview;
    m[opPreviewMoved] = k.PreviewMoved;
    m[opPreviewStretched] = k.PreviewMoved;
    m[opClearBuffer] = k.ClearBuffer;
    m[opHighlight] = k.Highlight;
    m[opUnhighlight] = k.Unhighlight;
    m[opHighlightWithEnds] = k.Highlight;
    m[opUnhighlightWithEnds] = k.Unhighlight;
    m[opDeleteSelected] = k.DeleteSelected;
    m[opDeleteSelectedWithEnds] = k.DeleteSelected;
    m[opCopySelected] = k.CopySelected;
    m[opCopySelectedOffset] = k.CopySelectedOffset;
    m[opCopySelectedWithEnds] = k.CopySelected;
    m[opPaste] = k.Paste;
    m[opPasteStretched] = k.Paste;
    m[opPasteToLayer] = k.PasteToLayer;
    return m;
}

// --- Each kind: its members, and by hand only where it differs ------------------------------

using S = TScaleCanvas;

// Images have no line type, no attribute filter, no caught ends and no stretched paste: the
// ends and stretch rows pass them over, except the stretched preview, which outlines them too.
constexpr TKindMembers ImageMembers() {
    TKindMembers m = PlainRows({
        .CopySelected = Plain<&S::CopySelectedImagesToBuffer>,
        .SelectIn = InRect<&S::SelectImagesInRect>,
        .SelectOutside = InRect<&S::SelectImagesOutsideRect>,
        .SelectByAttributes = nullptr,
        .Preview =
            [](S& sc, TArgs& a) {
                sc.PreviewImageBuffer(a.PenMode, a.Color, a.Place);
                return 0;
            },
        .PreviewMoved =
            [](S& sc, TArgs& a) {
                sc.PreviewImageBufferMoved(a.PenMode, a.Color, a.Place);
                return 0;
            },
        .ClearBuffer = Plain<&S::ClearImageBuffer>,
        .Highlight =
            [](S& sc, TArgs& a) {
                sc.HighlightSelectedImages(a.PenMode, a.Color);
                return 0;
            },
        .Unhighlight = Plain<&S::UnhighlightSelectedImages>,
        .DeleteSelected = Plain<&S::DeleteSelectedImages>,
        .CopySelectedOffset = CopyOffset<&S::CopySelectedImagesToBufferOffset>,
        .Paste = Paste<&S::PasteImageBuffer>,
        .PasteToLayer = PasteToLayer<&S::PasteImageBufferToLayer>,
    });
    m[opPreviewStretched] = [](S& sc, TArgs& a) {
        sc.PreviewImageBufferStretched(a.PenMode, a.Color, a.Place);
        return 0;
    };
    for (TOperation op : {opHighlightWithEnds, opUnhighlightWithEnds, opDeleteSelectedWithEnds,
                          opCopySelectedWithEnds, opPasteStretched})
        m[op] = nullptr;
    return m;
}

// Lines are the kind with caught ends, clipping and a stretch of their own.
constexpr TKindMembers LineMembers() {
    TKindMembers m = PlainRows({
        .CopySelected = Plain<&S::CopySelectedLinesToBuffer>,
        .SelectIn = InRect<&S::SelectLinesInRect>,
        .SelectOutside = InRect<&S::SelectLinesOutsideRect>,
        .SelectByAttributes =
            [](S& sc, TArgs& a) {
                sc.SelectLinesInRectByAttributes(a.Px1, a.Py1, a.Px2, a.Py2, a.Color, a.LineType,
                                                 a.Layer);
                return 0;
            },
        .Preview = Preview<&S::PreviewLineBuffer>,
        .PreviewMoved = Preview<&S::PreviewLineBufferMoved>,
        .ClearBuffer = Plain<&S::ClearLineBuffer>,
        .Highlight = Highlight<&S::HighlightSelectedLines>,
        .Unhighlight = Plain<&S::UnhighlightSelectedLines>,
        .DeleteSelected = Plain<&S::DeleteSelectedLines>,
        .CopySelectedOffset =
            [](S& sc, TArgs& a) {
                // Its result is the line count, not a status.
                sc.CopySelectedLinesToBufferOffset(*a.MinX, *a.MinY, a.Dx, a.Dy, *a.MaxX, *a.MaxY);
                return 0;
            },
        .Paste = Paste<&S::PasteLineBuffer>,
        .PasteToLayer = PasteToLayer<&S::PasteLineBufferToLayer>,
    });
    m[opCopyClipped] = [](S& sc, TArgs& a) {
        return sc.CopyClippedLinesToBuffer(a.X1, a.Y1, a.X2, a.Y2);
    };
    m[opSelectCrossing] = InRect<&S::SelectLinesCrossingRect>;
    m[opPreviewStretched] = Preview<&S::PreviewLineBufferStretched>;
    m[opHighlightWithEnds] = [](S& sc, TArgs& a) {
        sc.HighlightSelectedLinesWithEnds(a.PenMode, a.LineType, a.EndLineType, a.Color);
        return 0;
    };
    m[opUnhighlightWithEnds] = Plain<&S::UnhighlightSelectedLinesWithEnds>;
    m[opDeleteSelectedWithEnds] = Plain<&S::DeleteSelectedLinesWithEnds>;
    m[opCopySelectedWithEnds] = Plain<&S::CopySelectedLinesWithEndsToBuffer>;
    m[opPasteStretched] = Paste<&S::PasteLineBufferStretched>;
    return m;
}

constexpr TKindMembers ArcMembers() {
    return PlainRows({
        .CopySelected = Plain<&S::CopySelectedArcsToBuffer>,
        .SelectIn = InRect<&S::SelectArcsInRect>,
        .SelectOutside = InRect<&S::SelectArcsOutsideRect>,
        .SelectByAttributes =
            [](S& sc, TArgs& a) {
                sc.SelectArcsInRectByAttributes(a.Px1, a.Py1, a.Px2, a.Py2, a.Color, a.LineType,
                                                a.Layer);
                return 0;
            },
        .Preview = Preview<&S::PreviewArcBuffer>,
        .PreviewMoved = Preview<&S::PreviewArcBufferMoved>,
        .ClearBuffer = Plain<&S::ClearArcBuffer>,
        .Highlight = Highlight<&S::HighlightSelectedArcs>,
        .Unhighlight = Plain<&S::UnhighlightSelectedArcs>,
        .DeleteSelected = Plain<&S::DeleteSelectedArcs>,
        .CopySelectedOffset = CopyOffset<&S::CopySelectedArcsToBufferOffset>,
        .Paste = Paste<&S::PasteArcBuffer>,
        .PasteToLayer = PasteToLayer<&S::PasteArcBufferToLayer>,
    });
}

constexpr TKindMembers TextMembers() {
    return PlainRows({
        .CopySelected = Plain<&S::CopySelectedTextsToBuffer>,
        .SelectIn = InRect<&S::SelectTextsInRect>,
        .SelectOutside = InRect<&S::SelectTextsOutsideRect>,
        // Kind -1, which no text carries: texts pass the filter by their layer alone.
        .SelectByAttributes =
            [](S& sc, TArgs& a) {
                sc.SelectTextsInRectByAttributes(a.Px1, a.Py1, a.Px2, a.Py2, a.Layer, -1);
                return 0;
            },
        .Preview = Preview<&S::PreviewTextBuffer>,
        .PreviewMoved = Preview<&S::PreviewTextBufferMoved>,
        .ClearBuffer = Plain<&S::ClearTextBuffer>,
        // Texts are drawn in the highlight colour whatever the pen mode and line type.
        .Highlight =
            [](S& sc, TArgs& a) {
                sc.HighlightSelectedTexts(a.Color);
                return 0;
            },
        .Unhighlight = Plain<&S::UnhighlightSelectedTexts>,
        .DeleteSelected = Plain<&S::DeleteSelectedTexts>,
        .CopySelectedOffset = CopyOffset<&S::CopySelectedTextsToBufferOffset>,
        .Paste = Paste<&S::PasteTextBuffer>,
        .PasteToLayer = PasteToLayer<&S::PasteTextBufferToLayer>,
    });
}

constexpr TKindMembers PointMembers() {
    return PlainRows({
        .CopySelected = Plain<&S::CopySelectedPointsToBuffer>,
        .SelectIn = InRect<&S::SelectPointsInRect>,
        .SelectOutside = InRect<&S::SelectPointsOutsideRect>,
        .SelectByAttributes =
            [](S& sc, TArgs& a) {
                sc.SelectPointsInRectByAttributes(a.Px1, a.Py1, a.Px2, a.Py2, a.Color, a.Layer);
                return 0;
            },
        .Preview = Preview<&S::PreviewPointBuffer>,
        .PreviewMoved = Preview<&S::PreviewPointBufferMoved>,
        .ClearBuffer = Plain<&S::ClearPointBuffer>,
        .Highlight = Highlight<&S::HighlightSelectedPoints>,
        .Unhighlight = Plain<&S::UnhighlightSelectedPoints>,
        .DeleteSelected = Plain<&S::DeleteSelectedPoints>,
        .CopySelectedOffset = CopyOffset<&S::CopySelectedPointsToBufferOffset>,
        .Paste = Paste<&S::PastePointBuffer>,
        .PasteToLayer = PasteToLayer<&S::PastePointBufferToLayer>,
    });
}

constexpr TKindMembers PolygonMembers() {
    return PlainRows({
        .CopySelected = Plain<&S::CopySelectedPolygonsToBuffer>,
        .SelectIn = InRect<&S::SelectPolygonsInRect>,
        .SelectOutside = InRect<&S::SelectPolygonsOutsideRect>,
        .SelectByAttributes =
            [](S& sc, TArgs& a) {
                sc.SelectPolygonsInRectByAttributes(a.Color, a.LineType, float(a.Px1), float(a.Py1),
                                                    float(a.Px2), float(a.Py2), a.Layer);
                return 0;
            },
        .Preview = Preview<&S::PreviewPolygonBuffer>,
        // The moved preview takes no line type.
        .PreviewMoved =
            [](S& sc, TArgs& a) {
                sc.PreviewPolygonBufferMoved(a.PenMode, a.Place, a.Color);
                return 0;
            },
        .ClearBuffer = Plain<&S::ClearPolygonBuffer>,
        .Highlight =
            [](S& sc, TArgs& a) {
                sc.HighlightSelectedPolygons(a.PenMode, a.Color);
                return 0;
            },
        .Unhighlight = Plain<&S::UnhighlightSelectedPolygons>,
        .DeleteSelected = Plain<&S::DeleteSelectedPolygons>,
        .CopySelectedOffset = CopyOffset<&S::CopySelectedPolygonsToBufferOffset>,
        .Paste = Paste<&S::PastePolygonBuffer>,
        .PasteToLayer = PasteToLayer<&S::PastePolygonBufferToLayer>,
    });
}

// What each kind offers the operations. A kind joins here when its family is built.
constexpr std::array<TKindMembers, kKindCount> kMembers = [] {
    std::array<TKindMembers, kKindCount> rows{};
    rows[kImage] = ImageMembers();
    rows[kLine] = LineMembers();
    rows[kArc] = ArcMembers();
    rows[kText] = TextMembers();
    rows[kPoint] = PointMembers();
    rows[kPolygon] = PolygonMembers();
    return rows;
}();

// The order in which an operation visits the kinds: later kinds paint over earlier ones and
// their pastes follow the earlier kinds' in the lists. Kinds an operation passes over are
// left out; kKindCount ends a shorter order.
using TOrder = std::array<TKind, kKindCount>;
constexpr TOrder kSelectionOrder = {kImage, kLine, kArc, kText, kPoint, kPolygon};
constexpr TOrder kPolygonsFirst = {kPolygon, kImage, kLine, kArc, kText, kPoint};
constexpr TOrder kStretchOrder = {kPolygon, kLine, kArc, kText, kPoint, kKindCount};

constexpr std::array<TOrder, opCount> kOrders = [] {
    std::array<TOrder, opCount> o{};
    o[opCopyClipped] = {kLine, kPolygon, kImage, kArc, kText, kPoint};
    o[opSelectCrossing] = kSelectionOrder;
    o[opSelectIn] = kSelectionOrder;
    o[opSelectOutside] = kSelectionOrder;
    o[opSelectByAttributes] = {kLine, kArc, kText, kPoint, kPolygon, kKindCount};
    o[opPreview] = kSelectionOrder;
    o[opPreviewMoved] = kSelectionOrder;
    o[opPreviewStretched] = kPolygonsFirst;
    o[opClearBuffer] = kSelectionOrder;
    o[opHighlight] = kPolygonsFirst;
    o[opUnhighlight] = kPolygonsFirst;
    o[opHighlightWithEnds] = kStretchOrder;
    o[opUnhighlightWithEnds] = kStretchOrder;
    o[opDeleteSelected] = kPolygonsFirst;
    o[opDeleteSelectedWithEnds] = kStretchOrder;
    o[opCopySelected] = kPolygonsFirst;
    o[opCopySelectedOffset] = {kPolygon, kImage, kPoint, kText, kArc, kLine};
    o[opCopySelectedWithEnds] = kStretchOrder;
    o[opPaste] = kPolygonsFirst;
    o[opPasteStretched] = kStretchOrder;
    o[opPasteToLayer] = kPolygonsFirst;
    return o;
}();

// Sets Modified, then calls every kind's member in the operation's order. A kind whose member
// fails does not keep the others from running; the result tells of the failure.
int RunAllKinds(TScaleCanvas& sc, TOperation op, TArgs& args) {
    sc.Modified = true;
    int result = 0;
    for (TKind kind : kOrders[op]) {
        if (kind == kKindCount) break;
        if (TMember member = kMembers[kind][op])
            if (member(sc, args) < 0) result = -1;
    }
    return result;
}

// A pixel coordinate given as a float, truncated toward zero; one that an int cannot hold is
// held at the nearest int that can, and NaN becomes 0.
int TruncatePixel(float v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

TArgs PixelRect(float x1, float y1, float x2, float y2) {
    TArgs a;
    a.Px1 = TruncatePixel(x1);
    a.Py1 = TruncatePixel(y1);
    a.Px2 = TruncatePixel(x2);
    a.Py2 = TruncatePixel(y2);
    return a;
}

TArgs Transform(float cx, float cy, float sx, float sy, float angle, float dx, float dy) {
    TArgs a;
    a.Place = TPlacement::CentreFirst(cx, cy, sx, sy, angle, dx, dy);
    return a;
}

TArgs Pen(int penMode, int lineType, int color) {
    TArgs a;
    a.PenMode = penMode, a.LineType = lineType, a.Color = color;
    return a;
}

TArgs PreviewArgs(int penMode, int lineType, int color, float cx, float cy, float sx, float sy,
                  float angle, float dx, float dy) {
    TArgs a = Transform(cx, cy, sx, sy, angle, dx, dy);
    a.PenMode = penMode, a.LineType = lineType, a.Color = color;
    return a;
}

} // namespace

int TScaleCanvas::CopyClippedToBuffer(float x1, float y1, float x2, float y2) {
    TArgs a;
    a.X1 = x1, a.Y1 = y1, a.X2 = x2, a.Y2 = y2;
    return RunAllKinds(*this, opCopyClipped, a);
}

void TScaleCanvas::SelectCrossingRect(float x1, float y1, float x2, float y2) {
    TArgs a = PixelRect(x1, y1, x2, y2);
    RunAllKinds(*this, opSelectCrossing, a);
}

void TScaleCanvas::SelectInRect(float x1, float y1, float x2, float y2) {
    TArgs a = PixelRect(x1, y1, x2, y2);
    RunAllKinds(*this, opSelectIn, a);
}

void TScaleCanvas::SelectOutsideRect(float x1, float y1, float x2, float y2) {
    TArgs a = PixelRect(x1, y1, x2, y2);
    RunAllKinds(*this, opSelectOutside, a);
}

void TScaleCanvas::SelectInRectByAttributes(int color, int lineType, int layer, float x1, float y1,
                                            float x2, float y2) {
    TArgs a = PixelRect(x1, y1, x2, y2);
    a.Color = color, a.LineType = lineType, a.Layer = layer;
    RunAllKinds(*this, opSelectByAttributes, a);
}

void TScaleCanvas::PreviewBuffer(int penMode, int lineType, int color, float cx, float cy, float sx,
                                 float sy, float angle) {
    TArgs a = PreviewArgs(penMode, lineType, color, cx, cy, sx, sy, angle, 0, 0);
    RunAllKinds(*this, opPreview, a);
}

void TScaleCanvas::PreviewBufferMoved(int penMode, int lineType, int color, float cx, float cy,
                                      float sx, float sy, float angle, float dx, float dy) {
    TArgs a = PreviewArgs(penMode, lineType, color, cx, cy, sx, sy, angle, dx, dy);
    RunAllKinds(*this, opPreviewMoved, a);
}

void TScaleCanvas::PreviewBufferStretched(int penMode, int lineType, int color, float cx, float cy,
                                          float sx, float sy, float angle, float dx, float dy) {
    TArgs a = PreviewArgs(penMode, lineType, color, cx, cy, sx, sy, angle, dx, dy);
    RunAllKinds(*this, opPreviewStretched, a);
}

int TScaleCanvas::ClearBuffers() {
    TArgs a;
    return RunAllKinds(*this, opClearBuffer, a);
}

void TScaleCanvas::HighlightSelected(int penMode, int lineType, int color) {
    TArgs a = Pen(penMode, lineType, color);
    RunAllKinds(*this, opHighlight, a);
    Redraw(false, true);
}

void TScaleCanvas::UnhighlightSelected() {
    TArgs a;
    RunAllKinds(*this, opUnhighlight, a);
    Redraw(false, true);
}

void TScaleCanvas::HighlightSelectedWithEnds(int penMode, int lineType, int color,
                                             int endLineType) {
    TArgs a = Pen(penMode, lineType, color);
    a.EndLineType = endLineType;
    RunAllKinds(*this, opHighlightWithEnds, a);
    Redraw(false, true);
}

void TScaleCanvas::UnhighlightSelectedWithEnds() {
    Modified = true;
    SetPenMode(pmCopy);
    ControlCanvas().Brush.Style = bsSolid;
    TArgs a;
    RunAllKinds(*this, opUnhighlightWithEnds, a);
    Redraw(false, true);
}

int TScaleCanvas::DeleteSelected() {
    TArgs a;
    return RunAllKinds(*this, opDeleteSelected, a);
}

int TScaleCanvas::DeleteSelectedWithEnds() {
    TArgs a;
    return RunAllKinds(*this, opDeleteSelectedWithEnds, a);
}

int TScaleCanvas::CopySelectedToBuffer() {
    TArgs a;
    return RunAllKinds(*this, opCopySelected, a);
}

void TScaleCanvas::CopySelectedToBufferOffset(float& minX, float& minY, float& maxX, float& maxY,
                                              float dx, float dy) {
    TArgs a;
    a.MinX = &minX, a.MinY = &minY, a.MaxX = &maxX, a.MaxY = &maxY, a.Dx = dx, a.Dy = dy;
    RunAllKinds(*this, opCopySelectedOffset, a);
}

int TScaleCanvas::CopySelectedWithEndsToBuffer() {
    TArgs a;
    return RunAllKinds(*this, opCopySelectedWithEnds, a);
}

int TScaleCanvas::PasteBuffer(float cx, float cy, float sx, float sy, float angle, float dx,
                              float dy) {
    TArgs a = Transform(cx, cy, sx, sy, angle, dx, dy);
    return RunAllKinds(*this, opPaste, a);
}

int TScaleCanvas::PasteBufferStretched(float cx, float cy, float sx, float sy, float angle,
                                       float dx, float dy) {
    TArgs a = Transform(cx, cy, sx, sy, angle, dx, dy);
    return RunAllKinds(*this, opPasteStretched, a);
}

int TScaleCanvas::PasteBufferToLayer(int layer, float cx, float cy, float sx, float sy, float angle,
                                     float dx, float dy) {
    TArgs a = Transform(cx, cy, sx, sy, angle, dx, dy);
    a.Layer = layer;
    return RunAllKinds(*this, opPasteToLayer, a);
}
