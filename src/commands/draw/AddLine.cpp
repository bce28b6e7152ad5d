// The line and centre-line commands.
#include "commands/draw/AddLine.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"

// Step 0: the first point, free or snapped; a constrained snap records its line or arc instead.
void TAddLine::TakeFirstPoint(TCommandKit& kit, const TClick& click) {
    TFloatPoint q;
    if (!kit.TakeStartPoint(click, q)) return;
    if (centre_ || !kit.HasConstraint()) kit.Mark(q.X, q.Y);
    kit.WaitForEnd(q);
}

// Step 1: the second point, the lock, the commit; the command waits for the next first point.
void TAddLine::TakeSecondPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint r;
    if (!kit.PointFrom(click, {doc.GX1, doc.GY1}, r)) return;
    if (kit.HasConstraint()) {
        doc.GX1 = r.X;
        doc.GY1 = r.Y;
        kit.ApplyConstraint(doc.GX1, doc.GY1);
    }
    LockedEnd(kit.LineLock(click.Button == mbRight), doc.GX1, doc.GY1, r.X, r.Y, doc.GX2, doc.GY2);
    kit.Band();
    doc.UpdateBandPoints();
    kit.SC.SetPenMode(pmCopy);
    TFloatPoint s{doc.GX1, doc.GY1};
    if (centre_) s = {2 * doc.GX1 - doc.GX2, 2 * doc.GY1 - doc.GY2}; // mirrored about the middle
    // Only the last commit can be taken back.
    Journal.Clear();
    kit.BeginCommit();
    const int arrows = kit.Tools.ArrowStyle;
    if (arrows == 1 || arrows == 3) kit.AddArrowHead(s.X, s.Y, doc.GX2, doc.GY2);
    if (arrows == 2 || arrows == 3) kit.AddArrowHead(doc.GX2, doc.GY2, s.X, s.Y);
    const bool added = kit.AddLine(s.X, s.Y, doc.GX2, doc.GY2);
    kit.SC.Redraw(false, true);
    kit.GoTo(0, added);
}

void TAddLine::Click(TCommandKit& kit, const TClick& click) {
    if (kit.Step() == 0)
        TakeFirstPoint(kit, click);
    else
        TakeSecondPoint(kit, click);
}

void TAddLine::Back(TCommandKit& kit) {
    kit.CancelMidSnap();
    if (kit.Step() == 0) {
        kit.TakeBack();
        kit.GoTo(1, true);
        kit.Band();
        return;
    }
    kit.Band();
    kit.SC.Redraw(false, true);
    kit.GoTo(0, false);
}
