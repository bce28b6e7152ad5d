// The all-kinds operations of TScaleCanvas: each editing action on the selection or the work
// buffer calls the member of every shape kind, in an order of its own. One table says what each
// kind offers each operation, another in which order the kinds are visited.
#include "engine/ScaleCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

// Images have no caught ends, no clipping, no attribute filter and no stretched paste: the
// stretch rows pass them over, except the stretched preview, which outlines them too.
constexpr TKindMembers ImageMembers() {
    TKindMembers m{};
    m[opCopyClipped] = [](TScaleCanvas& sc, TArgs&) { return sc.CopySelectedImagesToBuffer(); };
    m[opSelectCrossing] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectImagesInRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opSelectIn] = m[opSelectCrossing];
    m[opSelectOutside] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectImagesOutsideRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opPreview] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewImageBuffer(a.PenMode, a.Color, a.Place);
        return 0;
    };
    m[opPreviewMoved] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewImageBufferMoved(a.PenMode, a.Color, a.Place);
        return 0;
    };
    m[opPreviewStretched] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewImageBufferStretched(a.PenMode, a.Color, a.Place);
        return 0;
    };
    m[opClearBuffer] = [](TScaleCanvas& sc, TArgs&) { return sc.ClearImageBuffer(); };
    m[opHighlight] = [](TScaleCanvas& sc, TArgs& a) {
        sc.HighlightSelectedImages(a.PenMode, a.Color);
        return 0;
    };
    m[opUnhighlight] = [](TScaleCanvas& sc, TArgs&) {
        sc.UnhighlightSelectedImages();
        return 0;
    };
    m[opDeleteSelected] = [](TScaleCanvas& sc, TArgs&) { return sc.DeleteSelectedImages(); };
    m[opCopySelected] = m[opCopyClipped];
    m[opCopySelectedOffset] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.CopySelectedImagesToBufferOffset(*a.MinX, *a.MinY, a.Dx, a.Dy, *a.MaxX, *a.MaxY);
    };
    m[opPaste] = [](TScaleCanvas& sc, TArgs& a) { return sc.PasteImageBuffer(a.Place); };
    m[opPasteToLayer] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.PasteImageBufferToLayer(a.Layer, a.Place);
    };
    return m;
}

constexpr TKindMembers LineMembers() {
    TKindMembers m{};
    m[opCopyClipped] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.CopyClippedLinesToBuffer(a.X1, a.Y1, a.X2, a.Y2);
    };
    m[opSelectCrossing] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectLinesCrossingRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opSelectIn] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectLinesInRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opSelectOutside] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectLinesOutsideRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opSelectByAttributes] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectLinesInRectByAttributes(a.Px1, a.Py1, a.Px2, a.Py2, a.Color, a.LineType, a.Layer);
        return 0;
    };
    m[opPreview] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewLineBuffer(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    m[opPreviewMoved] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewLineBufferMoved(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    m[opPreviewStretched] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewLineBufferStretched(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    m[opClearBuffer] = [](TScaleCanvas& sc, TArgs&) { return sc.ClearLineBuffer(); };
    m[opHighlight] = [](TScaleCanvas& sc, TArgs& a) {
        sc.HighlightSelectedLines(a.PenMode, a.LineType, a.Color);
        return 0;
    };
    m[opUnhighlight] = [](TScaleCanvas& sc, TArgs&) {
        sc.UnhighlightSelectedLines();
        return 0;
    };
    m[opHighlightWithEnds] = [](TScaleCanvas& sc, TArgs& a) {
        sc.HighlightSelectedLinesWithEnds(a.PenMode, a.LineType, a.EndLineType, a.Color);
        return 0;
    };
    m[opUnhighlightWithEnds] = [](TScaleCanvas& sc, TArgs&) {
        sc.UnhighlightSelectedLinesWithEnds();
        return 0;
    };
    m[opDeleteSelected] = [](TScaleCanvas& sc, TArgs&) { return sc.DeleteSelectedLines(); };
    m[opDeleteSelectedWithEnds] = [](TScaleCanvas& sc, TArgs&) {
        return sc.DeleteSelectedLinesWithEnds();
    };
    m[opCopySelected] = [](TScaleCanvas& sc, TArgs&) { return sc.CopySelectedLinesToBuffer(); };
    m[opCopySelectedOffset] = [](TScaleCanvas& sc, TArgs& a) {
        // Its result is the line count, not a status.
        sc.CopySelectedLinesToBufferOffset(*a.MinX, *a.MinY, a.Dx, a.Dy, *a.MaxX, *a.MaxY);
        return 0;
    };
    m[opCopySelectedWithEnds] = [](TScaleCanvas& sc, TArgs&) {
        return sc.CopySelectedLinesWithEndsToBuffer();
    };
    m[opPaste] = [](TScaleCanvas& sc, TArgs& a) { return sc.PasteLineBuffer(a.Place); };
    m[opPasteStretched] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.PasteLineBufferStretched(a.Place);
    };
    m[opPasteToLayer] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.PasteLineBufferToLayer(a.Layer, a.Place);
    };
    return m;
}

constexpr TKindMembers ArcMembers() {
    TKindMembers m{};
    const TMember copy = [](TScaleCanvas& sc, TArgs&) { return sc.CopySelectedArcsToBuffer(); };
    const TMember selectIn = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectArcsInRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    const TMember previewMoved = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewArcBufferMoved(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    const TMember highlight = [](TScaleCanvas& sc, TArgs& a) {
        sc.HighlightSelectedArcs(a.PenMode, a.LineType, a.Color);
        return 0;
    };
    const TMember unhighlight = [](TScaleCanvas& sc, TArgs&) {
        sc.UnhighlightSelectedArcs();
        return 0;
    };
    const TMember deleteSelected = [](TScaleCanvas& sc, TArgs&) { return sc.DeleteSelectedArcs(); };
    const TMember paste = [](TScaleCanvas& sc, TArgs& a) { return sc.PasteArcBuffer(a.Place); };
    // Arcs have no caught ends and no clipping: the stretch and clip rows take the plain members.
    m[opCopyClipped] = copy;
    m[opSelectCrossing] = selectIn;
    m[opSelectIn] = selectIn;
    m[opSelectOutside] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectArcsOutsideRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opSelectByAttributes] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectArcsInRectByAttributes(a.Px1, a.Py1, a.Px2, a.Py2, a.Color, a.LineType, a.Layer);
        return 0;
    };
    m[opPreview] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewArcBuffer(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    m[opPreviewMoved] = previewMoved;
    m[opPreviewStretched] = previewMoved;
    m[opClearBuffer] = [](TScaleCanvas& sc, TArgs&) { return sc.ClearArcBuffer(); };
    m[opHighlight] = highlight;
    m[opUnhighlight] = unhighlight;
    m[opHighlightWithEnds] = highlight;
    m[opUnhighlightWithEnds] = unhighlight;
    m[opDeleteSelected] = deleteSelected;
    m[opDeleteSelectedWithEnds] = deleteSelected;
    m[opCopySelected] = copy;
    m[opCopySelectedOffset] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.CopySelectedArcsToBufferOffset(*a.MinX, *a.MinY, a.Dx, a.Dy, *a.MaxX, *a.MaxY);
    };
    m[opCopySelectedWithEnds] = copy;
    m[opPaste] = paste;
    m[opPasteStretched] = paste;
    m[opPasteToLayer] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.PasteArcBufferToLayer(a.Layer, a.Place);
    };
    return m;
}

constexpr TKindMembers TextMembers() {
    TKindMembers m{};
    const TMember copy = [](TScaleCanvas& sc, TArgs&) { return sc.CopySelectedTextsToBuffer(); };
    const TMember selectIn = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectTextsInRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    const TMember previewMoved = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewTextBufferMoved(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    // Texts are drawn in the highlight colour whatever the pen mode and line type.
    const TMember highlight = [](TScaleCanvas& sc, TArgs& a) {
        sc.HighlightSelectedTexts(a.Color);
        return 0;
    };
    const TMember unhighlight = [](TScaleCanvas& sc, TArgs&) {
        sc.UnhighlightSelectedTexts();
        return 0;
    };
    const TMember deleteSelected = [](TScaleCanvas& sc, TArgs&) {
        return sc.DeleteSelectedTexts();
    };
    const TMember paste = [](TScaleCanvas& sc, TArgs& a) { return sc.PasteTextBuffer(a.Place); };
    // Texts have no caught ends and no clipping: the stretch and clip rows take the plain
    // members.
    m[opCopyClipped] = copy;
    m[opSelectCrossing] = selectIn;
    m[opSelectIn] = selectIn;
    m[opSelectOutside] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectTextsOutsideRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    // Kind -1, which no text carries: texts pass the filter by their layer alone.
    m[opSelectByAttributes] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectTextsInRectByAttributes(a.Px1, a.Py1, a.Px2, a.Py2, a.Layer, -1);
        return 0;
    };
    m[opPreview] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewTextBuffer(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    m[opPreviewMoved] = previewMoved;
    m[opPreviewStretched] = previewMoved;
    m[opClearBuffer] = [](TScaleCanvas& sc, TArgs&) { return sc.ClearTextBuffer(); };
    m[opHighlight] = highlight;
    m[opUnhighlight] = unhighlight;
    m[opHighlightWithEnds] = highlight;
    m[opUnhighlightWithEnds] = unhighlight;
    m[opDeleteSelected] = deleteSelected;
    m[opDeleteSelectedWithEnds] = deleteSelected;
    m[opCopySelected] = copy;
    m[opCopySelectedOffset] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.CopySelectedTextsToBufferOffset(*a.MinX, *a.MinY, a.Dx, a.Dy, *a.MaxX, *a.MaxY);
    };
    m[opCopySelectedWithEnds] = copy;
    m[opPaste] = paste;
    m[opPasteStretched] = paste;
    m[opPasteToLayer] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.PasteTextBufferToLayer(a.Layer, a.Place);
    };
    return m;
}

constexpr TKindMembers PointMembers() {
    TKindMembers m{};
    // The clipped copy and the crossing selection take points like the plain ones.
    m[opCopyClipped] = [](TScaleCanvas& sc, TArgs&) { return sc.CopySelectedPointsToBuffer(); };
    m[opSelectCrossing] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectPointsInRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opSelectIn] = m[opSelectCrossing];
    m[opSelectOutside] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectPointsOutsideRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opSelectByAttributes] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectPointsInRectByAttributes(a.Px1, a.Py1, a.Px2, a.Py2, a.Color, a.Layer);
        return 0;
    };
    m[opPreview] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewPointBuffer(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    m[opPreviewMoved] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewPointBufferMoved(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    m[opPreviewStretched] = m[opPreviewMoved];
    m[opClearBuffer] = [](TScaleCanvas& sc, TArgs&) { return sc.ClearPointBuffer(); };
    m[opHighlight] = [](TScaleCanvas& sc, TArgs& a) {
        sc.HighlightSelectedPoints(a.PenMode, a.LineType, a.Color);
        return 0;
    };
    m[opUnhighlight] = [](TScaleCanvas& sc, TArgs&) {
        sc.UnhighlightSelectedPoints();
        return 0;
    };
    m[opHighlightWithEnds] = m[opHighlight];
    m[opUnhighlightWithEnds] = m[opUnhighlight];
    m[opDeleteSelected] = [](TScaleCanvas& sc, TArgs&) { return sc.DeleteSelectedPoints(); };
    m[opDeleteSelectedWithEnds] = m[opDeleteSelected];
    m[opCopySelected] = m[opCopyClipped];
    m[opCopySelectedOffset] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.CopySelectedPointsToBufferOffset(*a.MinX, *a.MinY, a.Dx, a.Dy, *a.MaxX, *a.MaxY);
    };
    m[opCopySelectedWithEnds] = m[opCopyClipped];
    m[opPaste] = [](TScaleCanvas& sc, TArgs& a) { return sc.PastePointBuffer(a.Place); };
    m[opPasteStretched] = m[opPaste];
    m[opPasteToLayer] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.PastePointBufferToLayer(a.Layer, a.Place);
    };
    return m;
}

constexpr TKindMembers PolygonMembers() {
    TKindMembers m{};
    // Polygons have no caught ends and no clipping: the stretch and clip rows take the plain
    // members, and the crossing selection the plain one.
    m[opCopyClipped] = [](TScaleCanvas& sc, TArgs&) { return sc.CopySelectedPolygonsToBuffer(); };
    m[opSelectCrossing] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectPolygonsInRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opSelectIn] = m[opSelectCrossing];
    m[opSelectOutside] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectPolygonsOutsideRect(a.Px1, a.Py1, a.Px2, a.Py2);
        return 0;
    };
    m[opSelectByAttributes] = [](TScaleCanvas& sc, TArgs& a) {
        sc.SelectPolygonsInRectByAttributes(a.Color, a.LineType, float(a.Px1), float(a.Py1),
                                            float(a.Px2), float(a.Py2), a.Layer);
        return 0;
    };
    m[opPreview] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewPolygonBuffer(a.PenMode, a.LineType, a.Place, a.Color);
        return 0;
    };
    // The moved preview takes no line type.
    m[opPreviewMoved] = [](TScaleCanvas& sc, TArgs& a) {
        sc.PreviewPolygonBufferMoved(a.PenMode, a.Place, a.Color);
        return 0;
    };
    m[opPreviewStretched] = m[opPreviewMoved];
    m[opClearBuffer] = [](TScaleCanvas& sc, TArgs&) { return sc.ClearPolygonBuffer(); };
    m[opHighlight] = [](TScaleCanvas& sc, TArgs& a) {
        sc.HighlightSelectedPolygons(a.PenMode, a.Color);
        return 0;
    };
    m[opUnhighlight] = [](TScaleCanvas& sc, TArgs&) {
        sc.UnhighlightSelectedPolygons();
        return 0;
    };
    m[opHighlightWithEnds] = m[opHighlight];
    m[opUnhighlightWithEnds] = m[opUnhighlight];
    m[opDeleteSelected] = [](TScaleCanvas& sc, TArgs&) { return sc.DeleteSelectedPolygons(); };
    m[opDeleteSelectedWithEnds] = m[opDeleteSelected];
    m[opCopySelected] = m[opCopyClipped];
    m[opCopySelectedOffset] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.CopySelectedPolygonsToBufferOffset(*a.MinX, *a.MinY, a.Dx, a.Dy, *a.MaxX,
                                                     *a.MaxY);
    };
    m[opCopySelectedWithEnds] = m[opCopyClipped];
    m[opPaste] = [](TScaleCanvas& sc, TArgs& a) { return sc.PastePolygonBuffer(a.Place); };
    m[opPasteStretched] = m[opPaste];
    m[opPasteToLayer] = [](TScaleCanvas& sc, TArgs& a) {
        return sc.PastePolygonBufferToLayer(a.Layer, a.Place);
    };
    return m;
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
