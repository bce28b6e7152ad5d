// The single-level undo copy: adding saved shapes again and removing produced ones.
#include "document/UndoCopy.h"

#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"

namespace {

constexpr int kEraseColor = -1; // the background, on the control and in the back buffer
constexpr int kStored = 0;

} // namespace

TALine* AddLineLike(TScaleCanvas& sc, const TALine& ends, const TALine& like, bool withName) {
    if (sc.AddLineAndDraw(like.COLOR, like.STYLE, ends.X1, ends.Y1, ends.X2, ends.Y2, like.LAYAR, 1,
                          1) != kStored)
        return nullptr;
    // The add call returns only a status, so the new record is fetched from CurrentLine, before
    // anything else can add a line.
    TALine* added = sc.CurrentLine;
    if (added && withName) added->Name = like.Name;
    return added;
}

TAArc* AddArcLike(TScaleCanvas& sc, const TAArc& shape, const TAArc& like, bool withName) {
    // Geometry, flatness and tilt come from shape, while colour, line type and layer come from
    // like; a saved copy passed as both comes back whole.
    if (sc.AddArcAndDraw(like.COLOR, like.STYLE, shape.X, shape.Y, shape.R, shape.SA, shape.EA,
                         shape.Flatness, shape.TA, like.LAYAR, 1, 1) != kStored)
        return nullptr;
    TAArc* added = sc.CurrentArc;
    if (added && withName) added->Name = like.Name;
    return added;
}

// Only three fields are filled, so the result serves as like and not as ends, and withName would
// copy just the default name.
TALine CurrentLineAttributes(TScaleCanvas& sc) {
    TALine like;
    like.COLOR = sc.DocumentSettings().CurrentColor;
    like.STYLE = sc.DocumentSettings().CurrentLineType;
    like.LAYAR = sc.Layers().CurrentLayer;
    return like;
}

TAArc CurrentArcAttributes(TScaleCanvas& sc) {
    TAArc like;
    like.COLOR = sc.DocumentSettings().CurrentColor;
    like.STYLE = sc.DocumentSettings().CurrentLineType;
    like.LAYAR = sc.Layers().CurrentLayer;
    return like;
}

bool EraseAndRemove(TScaleCanvas& sc, TShapeRef<TALine>& ref) {
    TALine* line = ref.In(sc.Lines);
    // Cleared even when the record is gone, so a second call returns false; the lookup has to come
    // first because this drops the pointer.
    ref.Clear();
    if (!line) return false;
    // The erasing needs the record's geometry, so it must come before DeleteLine frees it.
    sc.RedrawLine(line, kEraseColor);
    sc.DeleteLine(line);
    return true;
}

bool EraseAndRemove(TScaleCanvas& sc, TShapeRef<TAArc>& ref) {
    TAArc* arc = ref.In(sc.Arcs);
    ref.Clear();
    if (!arc) return false;
    // Drawn over before the delete for the same reason as with lines.
    sc.RedrawArc(arc, kEraseColor);
    sc.DeleteArc(arc);
    return true;
}
