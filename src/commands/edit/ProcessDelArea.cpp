// The partial delete command.
#include "commands/edit/ProcessDelArea.h"

#include "commands/edit/SingleShapeEdit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/Trims.h"

#include <cmath>

namespace {

// Compared on each axis by itself, in drawing coordinates. Neighbouring float values lie further
// apart than this from 16 upwards, so out there the two points must be exactly equal to count as
// one.
constexpr float kSamePoint = 1e-6f;

// An arc piece whose ends meet would be stored as a full turn: it is no piece at all.
bool HasSweep(const TAArc& arc) {
    // The difference is taken modulo whole turns, so 90 to 450 gives 360, then 0, and is no piece,
    // while 350 to 10 gives -340 and is one. Subtracting in double keeps float rounding out of the
    // comparison.
    return std::fabs(std::fmod(double(arc.EA) - arc.SA, 360.0)) >= kGeometryTolerance;
}

} // namespace

// Three clicks make a cut: step 0 picks the shape, step 1 takes the start point, step 2 takes the
// end point and cuts at once. The kind stored by PickShape in the shared undo record decides which
// cut runs. A point that cannot be taken leaves the step as it is, so the click can be repeated.
void TProcessDelArea::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    kit.SC.ClearBuffers();
    if (kit.Step() == 0) {
        PickShape(kit, click);
        return;
    }
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() == 1) {
        // Replaces the pick position that PickShape left here; from now on the pair is the start
        // of the cut, which CutLine and CutArc read back.
        doc.GX1 = p.X;
        doc.GY1 = p.Y;
        kit.GoTo(2);
        return;
    }
    doc.GX2 = p.X;
    doc.GY2 = p.Y;
    cutPieceCount_ = 0;
    if (doc.Undo.LastChangeKind == ckLine)
        CutLine(kit, p);
    else if (doc.Undo.LastChangeKind == ckArc)
        CutArc(kit, p);
    else
        kit.GoTo(0, false);
}

// A miss leaves the step, the kind and the saved shapes untouched. A hit keeps both a handle, to
// find the shape again later, and a copy by value, which outlives the deletion of the shape.
void TProcessDelArea::PickShape(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TUndoCopy& u = doc.Undo;
    kit.SC.DeselectAll();
    if (TALine* line = PickHighlightedLine(kit, click)) {
        u.LastChangeKind = ckLine;
        u.PickedLine[2].Set(line);
        u.SavedLines[1] = *line;
    } else if (TAArc* arc = PickHighlightedArc(kit, click)) {
        u.LastChangeKind = ckArc;
        u.PickedArc[2].Set(arc);
        u.SavedArcs[1] = *arc;
    } else {
        doc.ShowStatus(NoShapeText());
        return;
    }
    const TFloatPoint w = kit.World(click);
    doc.GX1 = w.X;
    doc.GY1 = w.Y;
    cutPieceCount_ = 0;
    kit.GoTo(1, true);
}

// Works out the pieces from the saved copy first, and only then swaps the line for them. The
// pieces are written to saved slots 3 and 4, so slot 1 still holds the whole line for Back.
void TProcessDelArea::CutLine(TCommandKit& kit, TFloatPoint end) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = doc.Undo;
    const TALine& saved = u.SavedLines[1];
    TALine& piece1 = u.SavedLines[3];
    TALine& piece2 = u.SavedLines[4];
    const bool onePoint =
        std::fabs(doc.GX1 - end.X) < kSamePoint && std::fabs(doc.GY1 - end.Y) < kSamePoint;
    // The gap is a length on the drawing as it stands, not divided by the scale.
    const float halfGap = kit.Tools.SetLengthButton.Down ? kit.Tools.FixedLength / 2 : 0;
    // A fixed length of 10 goes in as 5, the share of each side of the point. Between two
    // different points the fixed length plays no part.
    const int count =
        onePoint ? CutLineAtPoint(saved, piece1, piece2, end.X, end.Y, halfGap)
                 : CutLineBetweenPoints(saved, piece1, piece2, doc.GX1, doc.GY1, end.X, end.Y);
    sc.DeselectAll();
    // Checked before anything is erased: when the cut yields nothing, or the line has left the
    // drawing since the pick, the drawing stays as it is.
    if (count == 0 || !u.PickedLine[2].In(sc.Lines)) {
        kit.GoTo(0, false);
        return;
    }
    EraseAndRemove(sc, u.PickedLine[2]);
    u.PickedLine[3].Clear(); // what an earlier change produced is not this cut's to take back
    bool allAdded = true;
    // A piece cut down to nothing (a cut reaching an end) is left out rather than refused.
    for (int i = 0; i < count; ++i) {
        const TALine& piece = i == 0 ? piece1 : piece2;
        if (!HasLength(piece)) continue;
        TALine* added = AddLineLike(sc, piece, saved, false);
        // The slot follows the pieces added, not the loop index. If the first piece has no length,
        // the second goes to slot 2; if both are added they take 2 and 3, the two slots Back
        // removes.
        u.PickedLine[size_t(2 + cutPieceCount_)].Set(added);
        allAdded = allAdded && added;
        cutPieceCount_ += added ? 1 : 0;
    }
    // Also true when no piece had any length: the line is then gone altogether, which is still a
    // change.
    kit.GoTo(0, allAdded);
}

void TProcessDelArea::CutArc(TCommandKit& kit, TFloatPoint end) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = doc.Undo;
    const TAArc& saved = u.SavedArcs[1];
    TAArc& piece1 = u.SavedArcs[2];
    TAArc& piece2 = u.SavedArcs[3];
    const int count = CutArcBetweenPoints(saved, piece1, piece2, doc.GX1, doc.GY1, end.X, end.Y);
    // piece2 counts only when there are two pieces. With two pieces and no sweep in either, the
    // cut goes on and the arc disappears without a remainder.
    const bool anyPiece = count > 0 && (HasSweep(piece1) || (count == 2 && HasSweep(piece2)));
    sc.DeselectAll();
    // A full circle cut between two points of the same angle loses nothing.
    if (count == 0 || (count == 1 && !anyPiece) || !u.PickedArc[2].In(sc.Arcs)) {
        kit.GoTo(0, false);
        return;
    }
    EraseAndRemove(sc, u.PickedArc[2]);
    u.PickedArc[3].Clear();
    bool allAdded = true;
    for (int i = 0; i < count; ++i) {
        const TAArc& piece = i == 0 ? piece1 : piece2;
        if (!HasSweep(piece)) continue;
        TAArc* added = AddArcLike(sc, piece, saved, false);
        // Slots are filled as in CutLine, so a skipped first piece leaves no hole before the
        // second.
        u.PickedArc[size_t(2 + cutPieceCount_)].Set(added);
        allAdded = allAdded && added;
        cutPieceCount_ += added ? 1 : 0;
    }
    kit.GoTo(0, allAdded);
}

// Step 2 returns to the choice of the start point with the pick kept. Step 1 gives up the pick,
// and only its highlight has to go. At step 0 the pieces are removed and the saved shape is added
// again.
void TProcessDelArea::Back(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    if (kit.Step() == 2) {
        kit.GoTo(1);
        return;
    }
    sc.DeselectAll();
    const bool line = u.LastChangeKind == ckLine;
    if (kit.Step() == 1) {
        if (TALine* l = line ? u.PickedLine[2].In(sc.Lines) : nullptr) sc.RedrawLine(l, l->COLOR);
        if (TAArc* a = line ? nullptr : u.PickedArc[2].In(sc.Arcs)) sc.RedrawArc(a, a->COLOR);
    } else if (line) {
        EraseAndRemove(sc, u.PickedLine[2]);
        EraseAndRemove(sc, u.PickedLine[3]);
        // The whole line comes back as it was, its name with it.
        u.PickedLine[2].Set(AddLineLike(sc, u.SavedLines[1], u.SavedLines[1], true));
    } else {
        EraseAndRemove(sc, u.PickedArc[2]);
        EraseAndRemove(sc, u.PickedArc[3]);
        u.PickedArc[2].Set(AddArcLike(sc, u.SavedArcs[1], u.SavedArcs[1], true));
    }
    cutPieceCount_ = 0;
    kit.GoTo(0, false);
}
