// The extend command.
#include "commands/edit/ProcessElastic.h"

#include "commands/edit/SingleShapeEdit.h"
#include "document/DocumentCommands.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "engine/Trims.h"

namespace {

// Measured as a distance in drawing coordinates, not per axis.
constexpr float kEndTolerance = 1e-6f;

} // namespace

// The first click picks a line or an arc, the second gives the point to stretch it to. While
// Target finds no usable point the command stays at step 1 with the pick kept, and another click
// can be tried.
void TProcessElastic::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    StartClick(kit);
    if (kit.Step() == 0) {
        PickShape(kit, click);
        return;
    }
    TFloatPoint target;
    if (!Target(kit, click, target)) return;
    kit.Doc.GX2 = target.X;
    kit.Doc.GY2 = target.Y;
    if (kit.Doc.Undo.LastChangeKind == ckLine)
        StretchLine(kit, target);
    else if (kit.Doc.Undo.LastChangeKind == ckArc)
        StretchArc(kit, target);
    else
        kit.GoTo(0, false);
}

void TProcessElastic::PickShape(TCommandKit& kit, const TClick& click) {
    TUndoCopy& u = kit.Doc.Undo;
    kit.SC.DeselectAll();
    if (TALine* line = PickHighlightedLine(kit, click)) {
        u.LastChangeKind = ckLine;
        u.PickedLine[1].Set(line);
        // The stretch, and the putting back by Back, start from this ordered copy, not from the
        // line as it was picked.
        u.SavedLines[1] = OrderedByY(*line);
    } else if (TAArc* arc = PickHighlightedArc(kit, click)) {
        u.LastChangeKind = ckArc;
        u.PickedArc[1].Set(arc);
        u.SavedArcs[1] = *arc;
    } else {
        kit.Doc.ShowStatus(NoShapeText());
        // After a miss there is no kind, so Back does not take an earlier stretch for the current
        // one.
        u.LastChangeKind = ckNone;
        kit.GoTo(0);
        return;
    }
    const TFloatPoint w = kit.World(click);
    // The position of the pick itself, not snapped; the stretch functions get it along with the
    // target.
    kit.Doc.GX1 = w.X;
    kit.Doc.GY1 = w.Y;
    kit.GoTo(1, true);
}

// Left: the click; right: the snapped point, else the crossing with the line under the cursor.
bool TProcessElastic::Target(TCommandKit& kit, const TClick& click, TFloatPoint& target) {
    if (kit.Point(click, target)) return true;
    if (click.Button != mbRight) return false;
    TScaleCanvas& sc = kit.SC;
    const TUndoCopy& u = kit.Doc.Undo;
    if (!sc.PickLine(click.X, click.Y) || !sc.CurrentLine) return false;
    const TALine boundary = *sc.CurrentLine;
    // Toggling rather than clearing restores either state: if the line under the cursor was
    // selected, the pick cleared the flag and this sets it again.
    sc.CurrentLine->Flags ^= kSelectedFlag; // a boundary, not a pick: the pick's toggle undone
    // Goes in as the cursor position and comes out as the crossing. When there is none the
    // function returns false and Click does not use the value.
    target = kit.World(click);
    if (u.LastChangeKind == ckArc)
        return LineArcIntersection(target.X, target.Y, boundary, u.SavedArcs[1]);
    const TALine& picked = u.SavedLines[1];
    if (!LineIntersection(target.X, target.Y, picked, boundary)) return false;
    // Moving an end to where an end already lies would leave the line unchanged or shrink it to
    // nothing. A line from (0,0) to (10,0) is refused a boundary that crosses it at (10,0).
    if (Distance(target.X, target.Y, picked.X1, picked.Y1) < kEndTolerance ||
        Distance(target.X, target.Y, picked.X2, picked.Y2) < kEndTolerance) {
        kit.Doc.ShowStatus(QStringLiteral("端点は線上にあります!"));
        return false;
    }
    return true;
}

// The new line is computed before the old one is erased, so a failed calculation leaves the
// drawing unchanged. Handle 1 keeps the picked line and handle 2 the result, which is the one Back
// replaces.
void TProcessElastic::StretchLine(TCommandKit& kit, TFloatPoint target) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    const TALine& saved = u.SavedLines[1];
    if (!u.PickedLine[1].In(sc.Lines)) { // gone meanwhile: nothing to stretch
        kit.GoTo(0, false);
        return;
    }
    TALine out;
    if (!StretchLineToPoint(saved, out, kit.Doc.GX1, kit.Doc.GY1, target.X, target.Y)) {
        kit.Doc.ShowStatus(QStringLiteral("計算できません!"));
        sc.DeselectAll();
        kit.GoTo(0, false);
        return;
    }
    EraseAndRemove(sc, u.PickedLine[1]);
    TALine* line = AddLineLike(sc, out, saved, true);
    // Noted before the fallback below, which fills the same pointer with the unchanged line.
    const bool changed = line != nullptr;
    if (!line) line = AddLineLike(sc, saved, saved, true); // the line stays as it was
    u.PickedLine[2].Set(line);
    sc.DeselectAll();
    kit.GoTo(0, changed);
}

void TProcessElastic::StretchArc(TCommandKit& kit, TFloatPoint target) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    const TAArc& saved = u.SavedArcs[1];
    if (!u.PickedArc[1].In(sc.Arcs)) {
        kit.GoTo(0, false);
        return;
    }
    // Starts as a full copy, so whatever StretchArcToPoint does not set keeps the saved value.
    TAArc out = saved;
    StretchArcToPoint(saved, out, kit.Doc.GX1, kit.Doc.GY1, target.X, target.Y);
    EraseAndRemove(sc, u.PickedArc[1]);
    TAArc* arc = AddArcLike(sc, out, saved, true);
    const bool changed = arc != nullptr;
    if (!arc) arc = AddArcLike(sc, saved, saved, true);
    u.PickedArc[2].Set(arc);
    sc.DeselectAll();
    kit.GoTo(0, changed);
}

// Before a change the pick is only given up; after one, the stretched shape is replaced by the
// saved one.
void TProcessElastic::Back(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    // Nothing changed yet: the picked shape loses its highlight.
    if (StepBackBeforeChange(kit, [&] {
            TALine* line = u.PickedLine[1].In(sc.Lines);
            TAArc* arc = u.PickedArc[1].In(sc.Arcs);
            // The kind is tested as well as the handle, because the handle of the other kind may
            // still point to a shape from an earlier pick.
            if (u.LastChangeKind == ckLine && line) sc.RedrawLine(line, line->COLOR);
            if (u.LastChangeKind == ckArc && arc) sc.RedrawArc(arc, arc->COLOR);
        }))
        return;
    if (u.LastChangeKind == ckLine) {
        TALine& saved = u.SavedLines[1];
        // The name is read from the stretched line just before it is removed, so a name given to
        // it since the stretch survives the step back.
        if (const TALine* changed = u.PickedLine[2].In(sc.Lines)) saved.Name = changed->Name;
        // The saved line returns only in exchange for the stretched one: if that was deleted
        // meanwhile, Esc does not bring the line back.
        if (EraseAndRemove(sc, u.PickedLine[2]))
            u.PickedLine[2].Set(AddLineLike(sc, saved, saved, true));
    } else if (u.LastChangeKind == ckArc) {
        TAArc& saved = u.SavedArcs[1];
        if (const TAArc* changed = u.PickedArc[2].In(sc.Arcs)) saved.Name = changed->Name;
        if (EraseAndRemove(sc, u.PickedArc[2]))
            u.PickedArc[2].Set(AddArcLike(sc, saved, saved, true));
    }
    // Without a kind, a further Back finds nothing to replace.
    u.LastChangeKind = ckNone;
    kit.GoTo(0, false);
}
