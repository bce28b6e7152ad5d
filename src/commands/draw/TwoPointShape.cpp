// The two-point shape commands' steps.
#include "commands/draw/TwoPointShape.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"

bool TTwoPointShape::Placing(const TCommandKit& kit) const {
    return kit.Tools.SetLengthButton.Down;
}

// Step 0: the first point, free or snapped; a constrained snap records its line or arc instead.
void TTwoPointShape::TakeFirstPoint(TCommandKit& kit, const TClick& click) {
    TFloatPoint q;
    if (!kit.TakeStartPoint(click, q)) return;
    if (AnchorOnPress()) kit.AnchorBand({click.X, click.Y});
    // Back-steps of fixed-size placements go back no further than this point.
    Journal.Clear();
    kit.Doc.CommandStep = 1;
    kit.Band();
    kit.GoTo(1, true);
}

// Step 1: the second point and the commit.
void TTwoPointShape::TakeSecondPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint r;
    if (!(SnapFromFirst() ? kit.PointFrom(click, {doc.GX1, doc.GY1}, r) : kit.Point(click, r)))
        return;
    if (kit.HasConstraint()) {
        doc.GX1 = r.X;
        doc.GY1 = r.Y;
        kit.ApplyConstraint(doc.GX1, doc.GY1);
    }
    kit.Band();
    kit.SC.SetPenMode(pmCopy);
    doc.GX2 = r.X;
    doc.GY2 = r.Y;
    doc.UpdateBandPoints();
    const bool placing = Placing(kit);
    Journal.Clear(); // only the last commit can be taken back
    kit.BeginCommit();
    const bool added = Commit(kit, r);
    const int next = placing ? 1 : StepAfterCommit(kit, added);
    if (next == 1) { // the band again for the next second point
        kit.Band();
        kit.GoTo(1, added || !placing);
        return;
    }
    kit.SC.Redraw(false, true);
    kit.GoTo(next, added);
}

int TTwoPointShape::StepAfterCommit(const TCommandKit&, bool) const {
    return 0;
}

void TTwoPointShape::Click(TCommandKit& kit, const TClick& click) {
    if (kit.Step() == 0)
        TakeFirstPoint(kit, click);
    else
        TakeSecondPoint(kit, click);
}

// After a two-point commit: its shape goes and the first point waits for a new second one.
// Placing: the last placed shape goes, once. Else the first point is dropped.
void TTwoPointShape::Back(TCommandKit& kit) {
    kit.CancelMidSnap();
    if (kit.Step() != 1) {
        kit.TakeBack();
        kit.GoTo(1, true);
        kit.Band();
        return;
    }
    kit.Band();
    if (Placing(kit) && kit.TakeBack()) {
        kit.Band();
        kit.GoTo(1, false);
        return;
    }
    kit.SC.Redraw(false, true);
    kit.GoTo(0, false);
}
