// Cut-copy.
#include "commands/edit/ProcessCutCopy.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"

namespace {

constexpr int kBackground = 0; // palette entry 0
constexpr int kCrossingLineType = 2;

} // namespace

void TProcessCutCopy::ShowSelection(TCommandKit& kit) {
    kit.SC.HighlightSelectedWithEnds(pmCopy, 0, kBackground, 0);
    kit.SC.HighlightSelectedWithEnds(pmCopy, kCrossingLineType, kRangeHighlightColor,
                                     kCrossingLineType);
}

void TProcessCutCopy::ReleaseSelection(TScaleCanvas& sc) {
    sc.UnhighlightSelectedWithEnds();
    sc.DeselectAll();
}

void TProcessCutCopy::FillBuffer(TCommandKit& kit) {
    kit.SC.CopyClippedToBuffer(Range.X1, Range.Y1, Range.X2, Range.Y2);
    ShowBuffer(kit);
}

void TProcessCutCopy::Place(TCommandKit& kit, const TClick& click) {
    TFloatPoint p;
    if (!TakeDestination(kit, click, p)) return;
    TCommandEngine& doc = kit.Doc;
    ReleaseSelection(kit.SC);
    // The n-th placing of a continuous run lies n fixed distances from the base point.
    Paste(kit, PlacementTo(kit, p, true, doc.CopyCount));
    // The placed pieces are the result, not a range: they show in their own colours, never
    // highlighted as the selection of the step they were placed at.
    kit.SC.DeselectAll();
    lastWithoutRepeat_ = false;
    doc.Host.RedrawAll();
    if (kit.Tools.RenzokuButton.Down) {
        ++doc.CopyCount;
        WaitForDestination(kit);
        return;
    }
    PlacementDone(kit);
}

void TProcessCutCopy::Mirror(TCommandKit& kit, const TClick& click) {
    TALine axis;
    if (!TakeMirrorAxis(kit, click, axis)) return;
    TScaleCanvas& sc = kit.SC;
    sc.CopyClippedToBuffer(Range.X1, Range.Y1, Range.X2, Range.Y2);
    ReleaseSelection(sc);
    PasteMirrored(kit, axis, false);
    sc.UnhighlightSelected(); // the mirrored shapes in their own colours
    lastWithoutRepeat_ = true;
    PlacementDone(kit);
}

void TProcessCutCopy::Displace(TCommandKit& kit, float dx, float dy) {
    const TPlacementValues v = TypedPlacement(kit, dx, dy);
    TScaleCanvas& sc = kit.SC;
    sc.ClearBuffers();
    sc.CopyClippedLinesToBuffer(Range.X1, Range.Y1, Range.X2, Range.Y2);
    Journal.Clear();
    kit.BeginCommit();
    const TCommandKit::TShapeCounts before = kit.Counts();
    sc.PasteLineBuffer(v.DX, v.DY, 0, 0, 0, 1, 1);
    kit.RecordSince(before);
    ReleaseSelection(sc);
    lastWithoutRepeat_ = true;
    PlacementDone(kit);
    kit.Doc.Host.RedrawAll();
    kit.Doc.NumericMoveDone = true;
}

void TProcessCutCopy::Back(TCommandKit& kit) {
    kit.CancelMidSnap();
    if (BackInRange(kit)) return;
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() == 0) {
        kit.TakeBack(); // the source shapes never changed
        BackFromPlacement(kit, !lastWithoutRepeat_ && !doc.NumericMoveDone);
        // The drawing as every later paint shows it; the ghost comes with the pointer.
        doc.Host.RedrawAll();
        return;
    }
    if (kit.Step() != 4) return;
    kit.Band();
    doc.EnableTransformActions(true);
    if (doc.CopyCount < 2) {
        kit.GoTo(3, true);
        doc.EnableRangeActions(true);
        return;
    }
    doc.CopyCount = 1;
    ShowBuffer(kit);
    kit.TakeBack();
    WaitForDestination(kit);
}
