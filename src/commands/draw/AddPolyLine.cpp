// The polyline command.
#include "commands/draw/AddPolyLine.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"

// Only the start is taken here, so PointCount does not change and no line is committed until the
// next click. When TakeStartPoint refuses the click, the command stays without a start.
void TAddPolyLine::ChainStart(TCommandKit& kit, const TClick& click) {
    TFloatPoint q;
    if (!kit.TakeStartPoint(click, q)) return;
    kit.EnableQuit(true);
    kit.Mark(q.X, q.Y);
    kit.WaitForEnd(q);
}

void TAddPolyLine::NextSegment(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint r;
    if (!kit.PointFrom(click, {doc.GX1, doc.GY1}, r)) return;
    kit.EnableQuit(true);
    // The band is called once while the old ends are still in GX1 to GY2 and again after
    // UpdateBandPoints, so every change of the ends lies between the two calls.
    kit.Band();
    if (kit.HasConstraint()) { // shapes the chain's first segment only
        doc.GX1 = r.X;
        doc.GY1 = r.Y;
        // The click becomes the start and the constraint may shift it, while r stays the target
        // for LockedEnd. Clearing the constraint lets later segments start at the chain's end.
        kit.ApplyConstraint(doc.GX1, doc.GY1);
        kit.ClearConstraint();
    }
    LockedEnd(kit.AngleLock(), doc.GX1, doc.GY1, r.X, r.Y, doc.GX2, doc.GY2);
    kit.SC.SetPenMode(pmCopy);
    // A refused segment (on the chain's end) counts nothing; the back-step stays on, since
    // what it would take back is unchanged.
    kit.BeginCommit();
    if (kit.AddLine(doc.GX1, doc.GY1, doc.GX2, doc.GY2)) ++doc.PointCount;
    doc.SetEscEnabled(true);
    // The end becomes the next start: after (0,0)-(10,0), a click at (10,5) without a lock adds
    // (10,0)-(10,5).
    doc.GX1 = doc.GX2;
    doc.GY1 = doc.GY2;
    doc.UpdateBandPoints();
    kit.Band();
    doc.ShowStepPrompt();
}

void TAddPolyLine::EndAtNewestSegment(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    if (const TALine* last = Journal.NewestLine(kit.SC)) {
        doc.GX1 = last->X1;
        doc.GY1 = last->Y1;
        doc.GX2 = last->X2;
        doc.GY2 = last->Y2;
        doc.UpdateBandPoints();
    }
}

void TAddPolyLine::Click(TCommandKit& kit, const TClick& click) {
    if (kit.Step() == 0)
        ChainStart(kit, click);
    else
        NextSegment(kit, click);
}

void TAddPolyLine::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    kit.CancelMidSnap();
    // After Quit the step is 0 and Finish has already dealt with the band, so it is left alone
    // here.
    if (kit.Step() == 1) kit.Band();
    if (doc.PointCount > 0) { // the newest segment goes; its start is the chain's end again
        // The segment must be read before TakeBack removes it, since its start becomes the anchor.
        EndAtNewestSegment(kit);
        kit.TakeBack();
        --doc.PointCount;
        kit.GoTo(1, true);
        kit.Band();
        kit.EnableQuit(true);
        return;
    }
    doc.PointCount = 0;
    kit.GoTo(0, false);
    kit.EnableQuit(false);
}

void TAddPolyLine::Finish(TCommandKit& kit) {
    kit.Band();
    kit.GoTo(0);
    kit.EnableQuit(false);
    if (kit.Doc.PointCount > 0) EndAtNewestSegment(kit);
}
