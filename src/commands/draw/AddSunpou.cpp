// The dimension command.
#include "commands/draw/AddSunpou.h"

#include "commands/edit/MeasureCommands.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/GeometryValues.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "engine/Transforms.h"
#include "engine/Trims.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kGuideColor = 15, kGuideLineType = 9, kErase = -1;
constexpr int kValueAnchor = 3; // bottom-centre
constexpr float kGuideReach = 100000;
constexpr TControlName kAngleAction = Control::ToolSetAngleAction;

TFloatPoint Foot(const TALine& line, TFloatPoint p) {
    TFloatPoint f;
    PerpendicularFoot(line, f.X, f.Y, p.X, p.Y);
    return f;
}

TALine Segment(TFloatPoint a, TFloatPoint b) {
    TALine l;
    l.X1 = a.X, l.Y1 = a.Y, l.X2 = b.X, l.Y2 = b.Y;
    return l;
}

// The control pixels a line can touch: the box of its end pixels and one pixel more all round
// for the rounding of its ends.
TRect PixelBox(const TScaleCanvas& sc, const TALine& line) {
    constexpr int kMargin = 1;
    const TPoint a = sc.WorldToPixel(line.X1, line.Y1), b = sc.WorldToPixel(line.X2, line.Y2);
    // The far edges get two pixels, one for the margin and one because the edge itself lies
    // outside the rectangle: ends at 10 and 20 give 9 to 22.
    return {std::min(a.X, b.X) - kMargin, std::min(a.Y, b.Y) - kMargin,
            std::max(a.X, b.X) + 1 + kMargin, std::max(a.Y, b.Y) + 1 + kMargin};
}

void EnableAngleTool(TCommandKit& kit, bool enabled) {
    kit.Doc.Host.EnableFrameAction(kAngleAction, enabled);
}

} // namespace

std::string DimensionValueText(double length, float scale, const TMeasureStyle& style) {
    float v = static_cast<float>(length * scale);
    // A length of 25.4 at scale 100 is 2540 here and 2.54 in metres. The metres start from the
    // already rounded float, so they are rounded twice.
    if (style.LengthInMetres) v = static_cast<float>(static_cast<double>(v) * 0.001);
    return FloatToStrF(v, style.ThousandsComma ? ffNumber : ffFixed, 15, style.Decimals);
}

// --- Guides --------------------------------------------------------------------------------------

TALine TAddSunpou::Guide(const TCommandKit& kit, TFloatPoint p) const {
    const TViewState& view = kit.SC.View();
    const auto x1 = static_cast<float>(view.Wx1), x2 = static_cast<float>(view.Wx2);
    const auto y1 = static_cast<float>(view.Wy1), y2 = static_cast<float>(view.Wy2);
    if (direction_ == 0) return Segment({x1, p.Y}, {x2, p.Y});
    if (direction_ == 1) return Segment({p.X, y1}, {p.X, y2});
    // With the action unticked the angle is 0 and the guide lies horizontal. The guide runs
    // kGuideReach to both sides of the point, so a base angle of 90 gives a line from Y - 100000
    // to Y + 100000.
    const double a =
        (kit.Tools.SetAngleButton.Checked ? kit.Tools.BaseAngle : 0.0) * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    return Segment({p.X - kGuideReach * c, p.Y - kGuideReach * s},
                   {p.X + kGuideReach * c, p.Y + kGuideReach * s});
}

// The guide stays in the work buffer after drawing, because TakeGuidesAway finds there what to
// erase. Showing the second guide previews the first one again, which copy mode leaves looking the
// same.
void TAddSunpou::ShowGuide(TCommandKit& kit, const TALine& guide) {
    kit.SC.AddLineToBuffer(kGuideColor, kGuideLineType, guide.X1, guide.Y1, guide.X2, guide.Y2, 0,
                           1, 1);
    kit.SC.PreviewBuffer(pmCopy, 0, kGuideColor, 0, 0, 1, 1, 0);
}

void TAddSunpou::TakeGuidesAway(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    sc.PreviewBuffer(pmCopy, 0, kErase, 0, 0, 1, 1, 0);
    // The background colour took out what lay under the guides as well. The guides were drawn
    // on the control alone, so the back buffer still holds it and shows it there again.
    for (const auto& guide : sc.LineBuffer)
        if (guide) sc.RedrawArea(PixelBox(sc, *guide), false, true);
    // Cleared last, since both the erasing and the redrawing above read the guides from this
    // buffer.
    sc.ClearBuffers();
}

// Mirroring the leader base across the line gives a point on the opposite side, and the line is
// offset towards it. With the line at Y 50 and the leader base at Y 20, the mirrored point is at Y
// 80, so a distance of 3 gives Y 53.
TALine TAddSunpou::AwayFromLeader(const TCommandKit& kit, float distance) const {
    TFloatPoint m;
    MirrorPoint(kit.Doc.SavedLines[1], m.X, m.Y, kit.Doc.MeasureX1, kit.Doc.MeasureY1);
    TALine moved = kit.Doc.SavedLines[1];
    OffsetLine(kit.Doc.SavedLines[1], moved, m.X, m.Y, distance);
    return moved;
}

// --- Steps ---------------------------------------------------------------------------------------

void TAddSunpou::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (kit.Step() == 0) {
        // This click gives only a direction through its button; its position is not used, so it is
        // handled before any snapping.
        direction_ = click.Button == mbLeft ? 0 : 1;
        return kit.GoTo(1, true);
    }
    TFloatPoint p;
    if (!kit.Point(click, p)) return; // a snap that found nothing
    switch (kit.Step()) {
    case 1:
        return TakeLeaderBase(kit, p);
    case 2:
        return TakeLineBase(kit, p);
    case 3:
        return TakeFirstPoint(kit, click, p);
    case 4:
        return AddDimension(kit, p);
    default:
        return;
    }
}

void TAddSunpou::TakeLeaderBase(TCommandKit& kit, TFloatPoint p) {
    TakeGuidesAway(kit);
    kit.Doc.MeasureX1 = p.X;
    kit.Doc.MeasureY1 = p.Y;
    if (kit.Tools.SetAngleButton.Down) direction_ = 2;
    kit.Doc.SavedLines[0] = Guide(kit, p);
    ShowGuide(kit, kit.Doc.SavedLines[0]);
    kit.GoTo(2, true);
    // A base angle changed between the two guides would leave them not parallel. Back and
    // CloseChain switch the tool on again.
    EnableAngleTool(kit, false);
}

void TAddSunpou::TakeLineBase(TCommandKit& kit, TFloatPoint p) {
    TCommandEngine& doc = kit.Doc;
    doc.MeasureX2 = p.X;
    doc.MeasureY2 = p.Y;
    // A base on the leader base gives no line to measure along: the step is asked again.
    const bool apart = DistanceD(doc.MeasureX1, doc.MeasureY1, p.X, p.Y) *
                           static_cast<double>(kit.SC.Layers().CurrentScale) >
                       0;
    if (apart) {
        kit.Doc.SavedLines[1] = Guide(kit, p);
        ShowGuide(kit, kit.Doc.SavedLines[1]);
    }
    kit.GoTo(apart ? 3 : 2, true);
    kit.Band();
}

void TAddSunpou::TakeFirstPoint(TCommandKit& kit, const TClick& click, TFloatPoint p) {
    kit.AnchorBand({click.X, click.Y});
    TakeGuidesAway(kit);
    kit.SC.SetPenStyle(1);
    // Dropping the point onto the line makes the dimension measure along that line only: on a
    // horizontal one, clicks at (10, 3) and (40, 9) measure 30.
    const TFloatPoint g = Foot(kit.Doc.SavedLines[1], p);
    kit.Doc.GX1 = g.X;
    kit.Doc.GY1 = g.Y;
    kit.GoTo(4, true);
    if (kit.Tools.SetLengthButton.Down) kit.Band();
}

void TAddSunpou::AddDimension(TCommandKit& kit, TFloatPoint p) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    const TFloatPoint g1{doc.GX1, doc.GY1};
    const TFloatPoint g2 = Foot(kit.Doc.SavedLines[1], p);
    doc.GX2 = g2.X;
    doc.GY2 = g2.Y;
    // The dimension line is the segment from now on; a point that gives no length keeps the
    // line to measure along, so that the next point still has one.
    if (g1.X != g2.X || g1.Y != g2.Y) kit.Doc.SavedLines[1] = Segment(g1, g2);
    kit.Band();
    sc.SetPenMode(pmCopy);

    kit.BeginCommit();
    // The later calls stand to the left of "&& added", so a failed part does not stop the others
    // from being tried, and added ends true only if all of them succeeded.
    bool added = kit.AddLine(g1.X, g1.Y, g2.X, g2.Y);
    if (sc.DocumentSettings().DimensionSettings.Ints[kDimArrowEnds] != 0) {
        added = kit.AddArrowHead(g1.X, g1.Y, g2.X, g2.Y) && added;
        added = kit.AddArrowHead(g2.X, g2.Y, g1.X, g1.Y) && added;
    } else {
        added = kit.AddPoint(g1.X, g1.Y) && added;
        added = kit.AddPoint(g2.X, g2.Y) && added;
    }
    // Only the start gets its line here; the far end gets one from the next dimension or from
    // CloseChain. Three chained dimensions thus end with four extension lines.
    added = AddExtensionLine(kit) && added;

    // The value, bottom-centre on the text line at the segment's angle.
    const std::string value = DimensionValueText(DistanceD(g1.X, g1.Y, g2.X, g2.Y),
                                                 sc.Layers().CurrentScale, MeasureStyleOf(sc));
    int color = 0;
    float width = 0, height = 0, spacing = 0;
    sc.GetTextKind(sc.TextStyle().TextNo, color, width, height, spacing);
    const float w = sc.MeasureTextWidth(value, width, height, spacing, 0);
    // SavedLines 1 is now the measured segment, so the middle of its offset copy is the middle of
    // the dimension. For (10, 50) to (40, 50) with the leader base below and a gap of 2, the value
    // is anchored at (25, 52).
    kit.Doc.SavedLines[2] =
        AwayFromLeader(kit, sc.DocumentSettings().DimensionSettings.Floats[kDimTextGap]);
    const TFloatPoint mid{(kit.Doc.SavedLines[2].X1 + kit.Doc.SavedLines[2].X2) / 2,
                          (kit.Doc.SavedLines[2].Y1 + kit.Doc.SavedLines[2].Y2) / 2};
    const float angle = SegmentAngle(g1.X, g1.Y, g2.X, g2.Y);
    const TTextCorners box = sc.ComputeTextBox(kValueAnchor, mid.X, mid.Y, w, height, angle);
    // The values are written in the one face dimensions have always had, whatever the kind's.
    static const std::string valueFont = Cp932Literal("ＭＳ ゴシック");
    added = kit.AddPlainText(value, valueFont, box[0].X, box[0].Y, angle) && added;
    if (added) doc.Undo.PickedText.Set(sc.CurrentText);

    doc.SetEscEnabled(added);
    kit.EnableQuit(true);
    kit.ChainFrom(g2, 4);
}

// Runs from the leader base line to a little past the dimension line, through the foot of GX1, GY1
// on each. With those lines at Y 20 and Y 50 and an extension of 3, a point at X 10 gives (10, 20)
// to (10, 53).
bool TAddSunpou::AddExtensionLine(TCommandKit& kit) {
    const TFloatPoint g{kit.Doc.GX1, kit.Doc.GY1};
    kit.Doc.SavedLines[3] =
        AwayFromLeader(kit, kit.SC.DocumentSettings().DimensionSettings.Floats[kDimExtension]);
    const TFloatPoint from = Foot(kit.Doc.SavedLines[0], g), to = Foot(kit.Doc.SavedLines[3], g);
    return kit.AddLine(from.X, from.Y, to.X, to.Y);
}

void TAddSunpou::CloseChain(TCommandKit& kit, int step) {
    kit.Band();
    TakeGuidesAway(kit);
    kit.BeginCommit();
    const bool added = AddExtensionLine(kit);
    kit.GoTo(step, added);
    EnableAngleTool(kit, true);
}

void TAddSunpou::Finish(TCommandKit& kit) {
    CloseChain(kit, 0);
}

void TAddSunpou::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    switch (kit.Step()) {
    case 0:
    case 1:
        kit.Band();
        kit.GoTo(0, false);
        break;
    case 2:
    case 3:
        kit.Band();
        TakeGuidesAway(kit);
        kit.GoTo(1, true);
        break;
    default:
        // CloseChain sets the step and the angle tool itself, hence the return past the shared
        // ending below.
        CloseChain(kit, 1);
        return;
    }
    doc.PointCount = 0;
    EnableAngleTool(kit, true);
}
