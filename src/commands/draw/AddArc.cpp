// The arc commands.
#include "commands/draw/AddArc.h"

#include "commands/draw/AddCircle.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/Trims.h"
#include "engine/ViewState.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

QString Real(double value) {
    return QString::fromStdString(FloatToStrF(value, ffFixed, 4, 2));
}

// The pixels the arc's ellipse may light: a box about its centre reaching its larger semi-axis,
// with a margin for the rounding of its chords, kept within an int far beyond any surface.
TRect PixelBoxOf(const TScaleCanvas& sc, const TAArc& arc) {
    constexpr double kMargin = 2;
    static constexpr double kFar = 1 << 30;
    const TPoint centre = sc.WorldToPixel(arc.X, arc.Y);
    const double reach = std::max(std::abs(double(arc.R)), std::abs(double(arc.R) * arc.Flatness)) *
                             std::abs(sc.View().Fact) +
                         kMargin;
    const auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    return {pixel(centre.X - reach), pixel(centre.Y - reach), pixel(centre.X + reach + 1),
            pixel(centre.Y + reach + 1)};
}

} // namespace

QString ArcStatusText(const TAArc& a) {
    return "-X:" + Real(a.X) + "-Y:" + Real(a.Y) + "-R:" + Real(a.R) + "-SA:" + Real(a.SA) +
           "-EA:" + Real(a.EA) + "-ASP:" + Real(a.Flatness) + "-TA:" + Real(a.TA) +
           "-COLOR:" + QString::number(a.COLOR) + "-STYLE:" + QString::number(a.STYLE) +
           "-LAY:" + QString::number(a.LAYAR);
}

// --- The centre arc ------------------------------------------------------------------------------

// Both the fixed radius and the tool's angles: a finished arc at every click.
bool TAddArc::Placing(const TCommandKit& kit) const {
    return kit.Tools.SetLengthButton.Down && kit.Tools.SetAngleButton.Down;
}

// A refused circle waits for another point on it; with the tool's angles the arc is done, else
// the temporary circle waits for the start point.
int TAddArc::StepAfterCommit(const TCommandKit& kit, bool added) const {
    if (!added) return 1;
    return kit.Tools.SetAngleButton.Down ? 0 : 2;
}

// Centred on the centre through r, or with the fixed radius on r.
bool TAddArc::Commit(TCommandKit& kit, TFloatPoint r) {
    const TCircleParameters p = CircleParameters(kit.Tools, kit.SC);
    const TCommandEngine& doc = kit.Doc;
    const bool fixed = kit.Tools.SetLengthButton.Down;
    const TFloatPoint c = fixed ? r : TFloatPoint{doc.GX1, doc.GY1};
    const float radius = fixed ? p.FixedRadius : Distance(c.X, c.Y, r.X, r.Y);
    if (!kit.AddArc(c.X, c.Y, radius, p.Start, p.End, p.Flatness, p.Tilt)) return false;
    circle_ = *kit.SC.Arcs[kit.SC.Arcs.Count() - 1];
    return true;
}

// Step 2: the start-angle point, seen from the centre.
void TAddArc::TakeStartPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint p;
    if (!kit.PointFrom(click, {doc.GX1, doc.GY1}, p)) return;
    doc.GX3 = p.X;
    doc.GY3 = p.Y;
    kit.GoTo(3, false);
}

// Step 3: the end-angle point; the temporary circle makes way for the arc between the two
// points' parameter angles. Points that coincide keep the circle and the step.
void TAddArc::TakeEndPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint p;
    if (!kit.PointFrom(click, {doc.GX1, doc.GY1}, p)) return;
    doc.GX4 = p.X;
    doc.GY4 = p.Y;
    TAArc first, second;
    if (CutArcBetweenPoints(circle_, first, second, doc.GX3, doc.GY3, p.X, p.Y) == 0) return;
    TakeBackCircle(kit);
    Journal.Clear();
    kit.BeginCommit();
    const bool added = kit.AddArc(circle_.X, circle_.Y, circle_.R, first.EA, second.SA,
                                  circle_.Flatness, circle_.TA);
    if (added) doc.ShowStatus(ArcStatusText(*kit.SC.Arcs[kit.SC.Arcs.Count() - 1]));
    kit.SC.SetPenMode(pmCopy);
    kit.SC.Redraw(false, true);
    kit.GoTo(0, added);
}

// The take-back erases the circle in the background colour, which takes with it the pixels of
// every shape it crossed (an older arc of the same circle whole): its part of the back buffer is
// then drawn afresh from the drawing and shown.
void TAddArc::TakeBackCircle(TCommandKit& kit) {
    kit.TakeBack();
    kit.SC.RedrawArea(PixelBoxOf(kit.SC, circle_), true, true);
}

// From the temporary circle's steps the back-step takes the circle away and the band comes back;
// from the others it goes as every two-point shape's does.
void TAddArc::Back(TCommandKit& kit) {
    if (kit.Step() != 2 && kit.Step() != 3) return TTwoPointShape::Back(kit);
    kit.CancelMidSnap();
    TakeBackCircle(kit);
    kit.GoTo(1, true);
    kit.Band();
}

void TAddArc::Click(TCommandKit& kit, const TClick& click) {
    kit.Doc.ShowStatus(QString());
    if (kit.Step() == 2)
        TakeStartPoint(kit, click);
    else if (kit.Step() == 3)
        TakeEndPoint(kit, click);
    else
        TTwoPointShape::Click(kit, click);
}

// --- The three-point arc
// ---------------------------------------------------------------------------

// Step 0: the first end, free or snapped.
void TAddArc2::TakeFirstEnd(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    kit.ClearConstraint();
    TFloatPoint q;
    if (!kit.Point(click, q)) return;
    kit.AnchorBand({click.X, click.Y});
    doc.GX1 = doc.GX2 = q.X;
    doc.GY1 = doc.GY2 = q.Y;
    doc.CommandStep = 1;
    kit.Band();
    kit.GoTo(1, true);
}

// Step 1: the other end; the band then shows the arc through the cursor.
void TAddArc2::TakeSecondEnd(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint q;
    if (!kit.PointFrom(click, {doc.GX1, doc.GY1}, q)) return;
    kit.Band();
    doc.GX2 = q.X;
    doc.GY2 = q.Y;
    kit.AnchorBand({click.X, click.Y});
    kit.Mark(doc.GX1, doc.GY1);
    doc.CommandStep = 2;
    kit.Band();
    kit.GoTo(2, true);
}

// Step 2: the point the arc passes through. It runs counter-clockwise, so it starts at the first
// end when the point lies right of the chord and at the second end otherwise. Points in one line
// make no arc: the step stays.
void TAddArc2::TakeThroughPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint t;
    if (!kit.PointFrom(click, {doc.GX1, doc.GY1}, t)) return;
    kit.Band();
    kit.SC.SetPenMode(pmCopy);
    const TALine chord = MakeLine(doc.GX1, doc.GY1, doc.GX2, doc.GY2);
    TAArc arc;
    const bool made =
        PointSide(chord, t.X, t.Y) == -1
            ? ArcThroughThreePoints(arc, doc.GX1, doc.GY1, t.X, t.Y, doc.GX2, doc.GY2)
            : ArcThroughThreePoints(arc, doc.GX2, doc.GY2, t.X, t.Y, doc.GX1, doc.GY1);
    if (!made) {
        kit.Band();
        return;
    }
    Journal.Clear();
    kit.BeginCommit();
    const bool added = kit.AddArc(arc.X, arc.Y, arc.R, arc.SA, arc.EA, 1, 0);
    kit.SC.Redraw(false, true);
    kit.GoTo(0, added);
}

void TAddArc2::Click(TCommandKit& kit, const TClick& click) {
    switch (kit.Step()) {
    case 0:
        return TakeFirstEnd(kit, click);
    case 1:
        return TakeSecondEnd(kit, click);
    default:
        return TakeThroughPoint(kit, click);
    }
}

// After an arc: it goes and both ends wait for a new third point. At the second end the first
// is dropped; at the third point the second.
void TAddArc2::Back(TCommandKit& kit) {
    kit.CancelMidSnap();
    if (kit.Step() == 0) {
        kit.TakeBack();
        kit.GoTo(2, true);
        kit.Band();
        return;
    }
    kit.Band();
    if (kit.Step() == 2) {
        kit.GoTo(1, false);
        kit.Band();
        return;
    }
    kit.SC.Redraw(false, true);
    kit.GoTo(0, false);
}
