// The range-editing step protocol.
#include "document/RangeCommand.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"

#include <algorithm>
#include <utility>

namespace {

// A presentation stopped by Esc leaves the pick standing and says so.
void PresentAfterPick(TCommandKit& kit) {
    if (kit.SC.Redraw(false, true) < 0) kit.Doc.ShowStatus(QStringLiteral("描画中断"));
}

} // namespace

// Steps are counted from the first corner, so both kinds of start share the corner branches. After
// an own step, step 0 gives -1 and goes to ClickBeforeRange, while steps 1 and 2 give 0 and 1 and
// take the corners. The test for step 2 is therefore reached just by commands that start at step
// 0.
void TRangeCommand::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    const int step = kit.Step() - FirstCornerStep();
    if (step < 0)
        ClickBeforeRange(kit, click);
    else if (step == 0)
        TakeFirstCorner(kit, click);
    else if (step == 1)
        TakeSecondCorner(kit, click);
    else if (kit.Step() == 2)
        PickSingle(kit, click);
    else
        ClickAfterRange(kit, click);
}

void TRangeCommand::TakeFirstCorner(TCommandKit& kit, const TClick& click) {
    const TFloatPoint w = kit.World(click);
    // The band is anchored at the click's pixel, while the corner itself is kept in world
    // coordinates for the second click.
    kit.AnchorBand({click.X, click.Y});
    kit.Doc.GX1 = w.X;
    kit.Doc.GY1 = w.Y;
    kit.GoTo(FirstCornerStep() + 1, true);
}

void TRangeCommand::TakeSecondCorner(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    kit.Band();
    const TFloatPoint w = kit.World(click);
    doc.GX2 = w.X;
    doc.GY2 = w.Y;
    // The corners may come in any order: (30, 10) and then (5, 40) become (5, 10)-(30, 40), which
    // gives Range its ordering.
    if (doc.GX1 > doc.GX2) std::swap(doc.GX1, doc.GX2);
    if (doc.GY1 > doc.GY2) std::swap(doc.GY1, doc.GY2);
    Range = {doc.GX1, doc.GY1, doc.GX2, doc.GY2};
    // This runs before SelectRange deselects, so an override still finds the earlier selection in
    // place.
    RangeTaken(kit);
    SelectRange(kit);
    kit.SC.ClearBuffers();
    ShowSelection(kit);
    // After an own step, step 2 was this very corner, so either button goes on to step 3.
    const bool picks = start_ == TRangeStart::AtStep0 && click.Button == mbLeft;
    kit.GoTo(picks ? 2 : 3, true);
    doc.EnableRangeActions(picks || start_ == TRangeStart::AfterOwnStep);
    EnableTransforms(kit, true);
    // Called last, so an override finds the step and the actions already set. It also runs for
    // either button after an own step, but Confirm does not call it.
    if (!picks) RangeClosed(kit);
}

void TRangeCommand::EnableTransforms(TCommandKit& kit, bool enabled) const {
    if (UsesTransforms()) kit.Doc.EnableTransformActions(enabled);
}

void TRangeCommand::SelectRange(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    // The corners are ordered in world coordinates and are not sorted again after the conversion
    // to pixels.
    const TPoint low = sc.WorldToPixel(Range.X1, Range.Y1);
    const TPoint high = sc.WorldToPixel(Range.X2, Range.Y2);
    const float x1 = float(low.X), y1 = float(low.Y), x2 = float(high.X), y2 = float(high.Y);
    // The new range replaces the old selection instead of adding to it, whichever rule follows.
    sc.DeselectAll();
    switch (rule_) {
    case TRangeRule::Filter:
        kit.Doc.SelectInRange(x1, y1, x2, y2);
        break;
    case TRangeRule::Inside:
        sc.SelectInRect(x1, y1, x2, y2);
        break;
    case TRangeRule::Crossing:
        sc.SelectCrossingRect(x1, y1, x2, y2);
        break;
    case TRangeRule::Polygons:
        sc.SelectPolygonsInRect(low.X, low.Y, high.X, high.Y);
        break;
    case TRangeRule::Texts:
        sc.IncludeTextsInRect(low.X, low.Y, high.X, high.Y);
        break;
    }
}

void TRangeCommand::ShowSelection(TCommandKit& kit) {
    kit.SC.HighlightSelected(pmCopy, 0, kRangeHighlightColor);
}

void TRangeCommand::PickSingle(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    const int x = click.X, y = click.Y;
    if (click.Button == mbLeft) {
        // The first hit ends the search, so a point lying on a line is taken before the line. A
        // left click that hits nothing still reaches the redraw below.
        if (PicksPoints() && sc.PickPoint(x, y))
            sc.ShowCurrentPointSelection(kRangeHighlightColor);
        else if (sc.PickLine(x, y))
            sc.ShowCurrentLineSelection(kRangeHighlightColor);
        else if (sc.PickArc(x, y))
            sc.ShowCurrentArcSelection(kRangeHighlightColor);
    } else {
        // Text goes before picture and picture before polygon, so a polygon is reached where
        // neither of the others is hit.
        if (sc.PickText(x, y))
            sc.ShowCurrentTextSelection(kRangeHighlightColor);
        else if (sc.PickImage(x, y))
            sc.RedrawImage(sc.CurrentImage, TScaleCanvas::kImageDrawHighlight);
        else if (PicksPolygons() && sc.PickPolygon(x, y))
            sc.ShowCurrentPolygonSelection(kRangeHighlightColor);
        else
            return; // a right click on nothing changes nothing
    }
    PresentAfterPick(kit);
}

void TRangeCommand::Confirm(TCommandKit& kit) {
    // After an own step, step 2 still waits for the second corner, so Enter must not close the
    // range there.
    if (kit.Step() != 2 || start_ != TRangeStart::AtStep0) return;
    kit.GoTo(3, true);
    kit.Doc.EnableRangeActions(false);
    EnableTransforms(kit, true);
}

void TRangeCommand::ReArea(TCommandKit& kit) {
    if (kit.Step() != 0 || start_ != TRangeStart::AtStep0) return;
    // The selection is deliberately left alone and Range is not recomputed: it keeps the corners
    // of the last step 1, which need not enclose the shapes now selected.
    kit.SC.ClearBuffers();
    ShowSelection(kit);
    kit.GoTo(2, true);
    kit.Doc.EnableRangeActions(false);
    EnableTransforms(kit, true);
}

bool TRangeCommand::BackInRange(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    const int step = kit.Step();
    // False leaves the step and the selection untouched, so a command can handle its other steps
    // itself.
    if (step < 1 || step > 3) return false;
    if (start_ == TRangeStart::AfterOwnStep && step > 1) {
        // The corners again; what the range selected stays until the next range replaces it.
        kit.Band();
        kit.GoTo(1, true);
        doc.EnableRangeActions(false);
        EnableTransforms(kit, false);
        return true;
    }
    // Just commands starting at step 0 get here, as the branch above has returned for the others.
    // The selection stays, so picking goes on with the same shapes.
    if (step == 3) {
        sc.ClearBuffers();
        kit.GoTo(2, true);
        doc.EnableRangeActions(true);
        EnableTransforms(kit, true);
        return true;
    }
    if (step == 1) kit.Band();
    // Deselecting comes before the redraw below, which would otherwise still find the shapes
    // selected.
    sc.DeselectAll();
    sc.ClearBuffers();
    // The highlight goes; after an own step the command's step 0 shows the drawing afresh.
    if (step == 2 || start_ == TRangeStart::AfterOwnStep) doc.Host.RedrawAll();
    kit.GoTo(0, false);
    doc.EnableRangeActions(false);
    EnableTransforms(kit, false);
    return true;
}
