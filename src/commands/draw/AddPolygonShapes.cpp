// The fixed-shape polygon commands.
#include "commands/draw/AddPolygonShapes.h"

#include "commands/draw/AddCircle.h"
#include "commands/draw/AddRectangle.h"
#include "document/CommandKit.h"
#include "document/DirectionLock.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "platform/UserQuestions.h"
#include "shapes/ShapeFamily.h"

namespace {

constexpr int kCircleSegments = 32;
// Compared with world radii, with paper sizes and, for the free ellipse, with the product of the
// half axes.
constexpr float kShortestRadius = 1e-5f;
constexpr float kShortestSide = 1e-6f;

// Always returns false, so a caller can show the warning and refuse the commit in one return.
bool NoArea() {
    UserQuestions().ShowMessage(QString(), QStringLiteral("面積がありません。"),
                                TMessageKind::Warning);
    return false;
}

// The arc outline as a polygon; an outline of fewer than three vertices (a radius under a pixel
// at this zoom) has no area and leaves nothing.
bool AddOutline(TCommandKit& kit, TFloatPoint centre, float radius, float start, float end,
                float flatness, float tilt, int segments) {
    if (!kit.AddArcPolygon(centre.X, centre.Y, radius, start, end, flatness, tilt, segments))
        return NoArea();
    return true;
}

// Given two opposite corners of a box this is its centre, at whatever angle the box is turned.
TFloatPoint Midpoint(TFloatPoint a, TFloatPoint b) {
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

} // namespace

bool TAddPolygonBox::Commit(TCommandKit& kit, TFloatPoint r) {
    const TToolState& t = kit.Tools;
    const float angle = BoxSideAngle(t);
    // Without placing, the first click and r are opposite corners; with placing, r is the base
    // point of a frame of fixed size.
    if (!Placing(kit)) return kit.AddBoxPolygon(kit.Doc.GX1, kit.Doc.GY1, r.X, r.Y, angle);
    const float width = WorldOfPaper(t.FixedWidth, kit.SC);
    const float height = WorldOfPaper(t.FixedHeight, kit.SC);
    // The sizes are tested after conversion to world units, and a refusal here is silent, unlike
    // NoArea. The negated form refuses NaN as well.
    if (!(width >= kShortestSide && height >= kShortestSide)) return false; // no flat rectangles
    return kit.AddFramePolygon(t.BasePos, r.X, r.Y, width, height, angle);
}

bool TAddPolygonCircle::Commit(TCommandKit& kit, TFloatPoint r) {
    const TCircleParameters p = CircleParameters(kit.Tools, kit.SC);
    TCommandEngine& doc = kit.Doc;
    const bool placing = Placing(kit);
    const TFloatPoint centre = placing ? r : TFloatPoint{doc.GX1, doc.GY1};
    // Placing puts the centre on the click and takes the set radius. Otherwise the first point is
    // the centre and the click lies on the circle: (0,0) to (3,4) gives radius 5.
    const float radius = placing ? p.FixedRadius : Distance(doc.GX1, doc.GY1, r.X, r.Y);
    // Stored before the check, so a refused circle updates it too.
    doc.GhostDX = radius;
    if (!(radius >= kShortestRadius)) return NoArea();
    return AddOutline(kit, centre, radius, p.Start, p.End, p.Flatness, p.Tilt, kCircleSegments);
}

bool TAddPolygonArc::Commit(TCommandKit& kit, TFloatPoint r) {
    const TToolState& t = kit.Tools;
    const float angle = BoxSideAngle(t);
    const TCommandEngine& doc = kit.Doc;
    if (Placing(kit)) {
        // The test comes first because the height is divided by the width below.
        if (!(t.FixedWidth > kShortestRadius && t.FixedHeight > kShortestRadius)) return NoArea();
        const TTextCorners box =
            kit.SC.ComputeTextBox(t.BasePos, r.X, r.Y, WorldOfPaper(t.FixedWidth, kit.SC),
                                  WorldOfPaper(t.FixedHeight, kit.SC), angle);
        // Opposite corners of the box give the centre, so the base position is already allowed
        // for. A frame 40 wide and 20 high passes half of 40 as the radius and 0.5 as the
        // flatness.
        return AddOutline(kit, Midpoint(box[0], box[2]), WorldOfPaper(t.FixedWidth * 0.5f, kit.SC),
                          0, 360, t.FixedHeight / t.FixedWidth, angle, kCircleSegments);
    }
    // The feet of the second corner on the sides through the first give the two half axes.
    const auto corners = ShapeFamily::RotatedBoxCorners(doc.GX1, doc.GY1, r.X, r.Y, angle);
    // Corners 1 and 3 are the neighbours of the first corner, so these are half the side lengths:
    // sides of 8 and 4 give rx 4, ry 2 and flatness 0.5.
    const float rx = Distance(doc.GX1, doc.GY1, corners[1].X, corners[1].Y) / 2;
    const float ry = Distance(doc.GX1, doc.GY1, corners[3].X, corners[3].Y) / 2;
    // The product is tested, not each axis: 0.001 by 0.02 gives 2e-5 and passes, 0.001 by 0.001
    // gives 1e-6 and is refused. A zero rx never reaches the division.
    if (!(rx * ry > kShortestRadius)) return NoArea();
    return AddOutline(kit, Midpoint({doc.GX1, doc.GY1}, r), rx, 0, 360, ry / rx, angle,
                      kCircleSegments);
}

bool TAddTakaku::Commit(TCommandKit& kit, TFloatPoint r) {
    const TToolState& t = kit.Tools;
    const TCircleParameters p = CircleParameters(t, kit.SC);
    TCommandEngine& doc = kit.Doc;
    const bool placing = Placing(kit);
    const TFloatPoint centre = placing ? r : TFloatPoint{doc.GX1, doc.GY1};
    const float radius = placing ? p.FixedRadius : Distance(doc.GX1, doc.GY1, r.X, r.Y);
    doc.GhostDX = radius;
    // The set number of sides counts only while the angle button is down; otherwise the shape is a
    // triangle.
    const int sides = t.SetAngleButton.Down ? t.PolygonSides : 3;
    // Of the circle parameters only flatness and tilt shape the outline: it runs the full 0 to
    // 360, whatever start and end angles are set.
    return AddOutline(kit, centre, radius, 0, 360, p.Flatness, p.Tilt, sides);
}
