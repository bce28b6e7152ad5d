// The placing steps the copy family shares.
#include "commands/edit/PlacementCommand.h"

#include "document/CommandKit.h"
#include "document/DirectionLock.h"
#include "document/MouseProtocol.h"
#include "document/NumericDisplacement.h"
#include "document/ToolState.h"

namespace {

// A pointer far off the control: a ghost placed there leaves no pixel on it.
constexpr TPoint kParkedGhost{-1000000, -1000000};

} // namespace

void TPlacementCommand::ClickAfterRange(TCommandKit& kit, const TClick& click) {
    kit.Doc.NumericMoveDone = false;
    if (kit.Step() == 4) {
        Place(kit, click);
        return;
    }
    if (kit.Step() != 3) return;
    // Emptied before the mirror and the base point alike, so nothing from an earlier run is placed
    // again.
    kit.SC.ClearBuffers();
    if (HasMirror() && kit.Tools.SetHantenButton.Down) {
        Mirror(kit, click);
        return;
    }
    // When the snap finds nothing the command stays at step 3, and the journal still holds its
    // previous commit.
    if (!TakeBasePoint(kit, click)) return;
    Journal.Clear();
    FillBuffer(kit);
    WaitForDestination(kit);
}

bool TPlacementCommand::TakeBasePoint(TCommandKit& kit, const TClick& click) {
    TFloatPoint p;
    if (!kit.Point(click, p)) return false;
    TCommandEngine& doc = kit.Doc;
    doc.EnableRangeActions(false);
    doc.GX1 = p.X;
    doc.GY1 = p.Y;
    // Base is the command's own copy, the centre for the later paste, preview and placement; GX1
    // and GY1 hold the same point for the document.
    Base = p;
    // The document may have no mouse state; the ghost's base point is then left unset and the rest
    // goes on.
    if (doc.Mouse) {
        doc.Mouse->Bands.Inputs.BasePointX = p.X;
        doc.Mouse->Bands.Inputs.BasePointY = p.Y;
    }
    doc.CopyCount = 1;
    // The pixel is worked out from p and not taken from the click, so the band starts at the
    // snapped point.
    kit.AnchorBand(kit.SC.WorldToPixel(p.X, p.Y));
    return true;
}

bool TPlacementCommand::TakeDestination(TCommandKit& kit, const TClick& click, TFloatPoint& p) {
    if (!kit.Point(click, p)) return false;
    TCommandEngine& doc = kit.Doc;
    doc.GX2 = p.X;
    doc.GY2 = p.Y;
    // Band runs while BandCursor still holds the old position, where the ghost was drawn; only
    // afterwards do the cursor and the band's end move to the destination.
    kit.Band();
    doc.BandCursor = doc.BandPoint2 = kit.SC.WorldToPixel(p.X, p.Y);
    return true;
}

TPlacementValues TPlacementCommand::PlacementTo(TCommandKit& kit, TFloatPoint p, bool fixedDistance,
                                                int times) const {
    return PlacementOf(kit.Tools, kit.SC, Base, p, fixedDistance, times);
}

TPlacementValues TPlacementCommand::TypedPlacement(TCommandKit& kit, float dx, float dy) const {
    // Only DX and DY are filled in. Scale and angle stay as TPlacementValues starts them, so the
    // tool's settings for these do not enter here.
    TPlacementValues p;
    p.DX = WorldOfPaper(dx, kit.SC);
    p.DY = WorldOfPaper(dy, kit.SC);
    kit.Doc.GhostDX = p.DX;
    kit.Doc.GhostDY = p.DY;
    return p;
}

void TPlacementCommand::Paste(TCommandKit& kit, const TPlacementValues& p, bool stretched) {
    kit.BeginCommit();
    // The counts must be taken before the paste: RecordSince compares against them to find the
    // shapes that were added.
    const TCommandKit::TShapeCounts before = kit.Counts();
    if (stretched)
        kit.SC.PasteBufferStretched(Base.X, Base.Y, p.SX, p.SY, p.Angle, p.DX, p.DY);
    else
        kit.SC.PasteBuffer(Base.X, Base.Y, p.SX, p.SY, p.Angle, p.DX, p.DY);
    kit.RecordSince(before);
}

void TPlacementCommand::PasteMirrored(TCommandKit& kit, const TALine& axis, bool polygons) {
    TScaleCanvas& sc = kit.SC;
    // One BeginCommit and one RecordSince enclose all the kinds, so the whole mirror is a single
    // commit.
    kit.BeginCommit();
    const TCommandKit::TShapeCounts before = kit.Counts();
    sc.PasteLineBufferMirrored(axis);
    sc.PasteArcBufferMirrored(axis);
    sc.PasteTextBufferMirrored(axis);
    sc.PastePointBufferMirrored(axis);
    if (polygons) sc.PastePolygonBufferMirrored(axis);
    kit.RecordSince(before);
}

void TPlacementCommand::CopyMirroredKinds(TScaleCanvas& sc) {
    sc.ClearBuffers();
    sc.CopySelectedLinesToBuffer();
    sc.CopySelectedArcsToBuffer();
    sc.CopySelectedTextsToBuffer();
    sc.CopySelectedPointsToBuffer();
    sc.CopySelectedPolygonsToBuffer();
}

void TPlacementCommand::ShowBuffer(TCommandKit& kit) const {
    // Scale 1 and angle 0 about Base leave the shapes where they were copied from; this only draws
    // and adds nothing to the drawing.
    kit.SC.PreviewBuffer(pmCopy, 0, kRangeHighlightColor, Base.X, Base.Y, 1, 1, 0);
}

void TPlacementCommand::WaitForDestination(TCommandKit& kit) {
    kit.GoTo(4, true);
    kit.Doc.EnableTransformActions(true);
    kit.Doc.EnableRangeActions(false);
    kit.Band();
}

void TPlacementCommand::PlacementDone(TCommandKit& kit) {
    kit.Doc.CopyCount = 1;
    kit.Doc.EnableRangeActions(false);
    kit.Doc.EnableTransformActions(false);
    kit.GoTo(0, true);
}

void TPlacementCommand::BackFromPlacement(TCommandKit& kit, bool placeAgain) {
    if (placeAgain) {
        // The pointer is no longer where the placement was put (it went to the Esc button, or
        // anywhere): the ghost waits off the control and comes to the pointer at its next move
        // over the drawing, instead of standing where the placement was taken back from.
        kit.Doc.BandCursor = kParkedGhost;
        // The parked position has to be set before this call, because its Band step works from
        // BandCursor.
        WaitForDestination(kit);
        return;
    }
    kit.GoTo(0, false);
    kit.Doc.EnableRangeActions(false);
    kit.Doc.EnableTransformActions(false);
}

bool TPlacementCommand::TakeMirrorAxis(TCommandKit& kit, const TClick& click, TALine& axis) {
    if (!kit.SC.FindLineAt(click.X, click.Y) || !kit.SC.FoundLine) {
        kit.Doc.Host.RedrawAll();
        kit.GoTo(3);
        kit.Doc.EnableRangeActions(false);
        kit.Doc.EnableTransformActions(false);
        return false;
    }
    axis = *kit.SC.FoundLine;
    // Cleared only once a line is found, so a click that misses leaves the previous commit in the
    // journal.
    Journal.Clear();
    return true;
}

namespace {

void DisplaceRunningCommand(TCommandEngine& doc, float dx, float dy) {
    // Gives null both when no command is running and when the running one does not belong to this
    // family; the typed distance is then ignored.
    auto* command = dynamic_cast<TPlacementCommand*>(doc.Command());
    if (!command) return;
    // The kit is built on the command's own journal, so a typed placement is recorded in the same
    // place as a clicked one.
    TCommandKit kit(doc, ToolState(), &command->Journal);
    command->Displace(kit, dx, dy);
}

} // namespace

// Registers the function once; it looks up the running command at each call, so a change of
// command needs no new registration.
void InstallTypedDisplacement() {
    SetNumericDisplacement(DisplaceRunningCommand);
}
