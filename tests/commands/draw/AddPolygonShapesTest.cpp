// The fixed-shape polygons driven by clicks on a document window: sectors and full circles, the
// ellipse of a rectangle, the regular polygon's side count, rectangles, fixed-size placements and
// their back-step, and the shapes too small to have an area.
#include "commands/draw/AddPolygonShapes.h"
#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Drives the polygon shape commands through simulated clicks and checks the polygons they leave in
// `sc`. Each test sets the tool buttons and sizes, calls `Start` with a mode, clicks the points,
// and then reads the polygon list, the command step and the Esc state. The mode handlers are
// installed before a test body runs and cleared after it, so one test's registrations do not reach
// the next. Document, tools and recorded messages carry over between the cases of a loop, so each
// case resets what it depends on.
struct AddPolygonShapesTest : TDocumentWindowFixture, ::testing::Test {
    AddPolygonShapesTest() { InstallCommandList(); }
    ~AddPolygonShapesTest() override { ModeHandlers().Clear(); }
    // The index must exist, so the tests assert the polygon count before calling this.
    const TAPolygon& Polygon(int i) { return *sc.Polygons[i]; }
};

// Starts inverted, so the first vertex replaces both ends on each axis; a polygon without vertices
// keeps X0 above X1.
struct TExtent {
    float X0 = 1e9f, Y0 = 1e9f, X1 = -1e9f, Y1 = -1e9f;
};
TExtent ExtentOf(const TAPolygon& p) {
    TExtent e;
    for (const PolyPoint& v : p.Vertices) {
        e.X0 = std::min(e.X0, v.x), e.X1 = std::max(e.X1, v.x);
        e.Y0 = std::min(e.Y0, v.y), e.Y1 = std::max(e.Y1, v.y);
    }
    return e;
}

// Two points each (first at the origin); the polygon's first vertex, its extent and its fill. A
// closed outline may repeat its first vertex at the end.
TEST_F(AddPolygonShapesTest, ShapesFromTwoPoints) {
    struct Case {
        const char* name;
        // For the sided shapes the second point is a vertex at radius 30: the triangle's other two
        // lie at x = 30 cos 120 = -15 and y = ±30 sin 120 = ±25.98, while six sides also reach x =
        // -30.
        int mode;
        bool angleDown;
        float start, end;
        TFloatPoint second;
        TFloatPoint firstVertex;
        TExtent extent;
        int minCount, maxCount;
    } const cases[] = {
        {"circle, angles 0 to 90: a quarter sector from the centre",
         cmAddPolygonCircle,
         true,
         0,
         90,
         {50, 0},
         {0, 0},
         {0, 0, 50, 50},
         9,
         11},
        {"circle, equal angles: the full circle",
         cmAddPolygonCircle,
         true,
         30,
         30,
         {50, 0},
         {50, 0},
         {-50, -50, 50, 50},
         32,
         33},
        {"ellipse of the corners (0, 0) and (40, 20)",
         cmAddPolygonArc,
         false,
         0,
         0,
         {40, 20},
         {40, 10},
         {0, 0, 40, 20},
         32,
         33},
        {"regular polygon, angle button up: a triangle",
         cmAddTakaku,
         false,
         0,
         0,
         {30, 0},
         {30, 0},
         {-15, -25.98f, 30, 25.98f},
         3,
         4},
        {"regular polygon of 6 sides",
         cmAddTakaku,
         true,
         0,
         0,
         {30, 0},
         {30, 0},
         {-30, -25.98f, 30, 25.98f},
         6,
         7},
        {"rectangle", cmAddPolygonBox, false, 0, 0, {30, 20}, {0, 0}, {0, 0, 30, 20}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, index 0 would still be the polygon of the first case.
        sc.ClearShapes();
        tools.SetAngleButton.Down = c.angleDown;
        tools.StartAngle = c.start;
        tools.EndAngle = c.end;
        // Set to 6 even for the triangle case, which shows that the count is ignored while the
        // angle button is up.
        tools.PolygonSides = 6;
        Start(c.mode);
        Left(0, 0);
        Left(c.second.X, c.second.Y);
        // Stops here on a wrong count, because the next line dereferences the first polygon.
        ASSERT_EQ(sc.Polygons.Count(), 1);
        const TAPolygon& p = Polygon(0);
        EXPECT_GE(p.Count(), c.minCount);
        EXPECT_LE(p.Count(), c.maxCount);
        EXPECT_NEAR(p.Vertex(0).x, c.firstVertex.X, 1e-3);
        EXPECT_NEAR(p.Vertex(0).y, c.firstVertex.Y, 1e-3);
        const TExtent e = ExtentOf(p);
        // Looser than the vertex check, since the table rounds 25.9808 to 25.98.
        EXPECT_NEAR(e.X0, c.extent.X0, 1e-2);
        EXPECT_NEAR(e.Y0, c.extent.Y0, 1e-2);
        EXPECT_NEAR(e.X1, c.extent.X1, 1e-2);
        EXPECT_NEAR(e.Y1, c.extent.Y1, 1e-2);
        EXPECT_EQ(p.BColor, sc.DocumentSettings().CurrentBrushColor);
        EXPECT_EQ(p.BStyle, sc.DocumentSettings().CurrentBrushStyle);
        EXPECT_EQ(p.BAlpha, c.mode == cmAddPolygonBox ? 0 : 256);
        EXPECT_EQ(p.ImageIndex, -1);
        // The second point completes the shape and returns the command to its first step, with Esc
        // still on offer.
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_TRUE(doc->EscEnabled);
    }
}

// The ellipse's vertices lie on the ellipse of centre (20, 10), radius 20 and flatness 0.5.
TEST_F(AddPolygonShapesTest, EllipseFromItsRectangle) {
    Start(cmAddPolygonArc);
    Left(0, 0);
    Left(40, 20);
    ASSERT_EQ(sc.Polygons.Count(), 1);
    for (const PolyPoint& v : Polygon(0).Vertices) {
        // Dividing by the half-axes, 20 and 20 x 0.5 = 10, maps the ellipse to the unit circle:
        // vertex (40, 10) gives u = 1, w = 0 and a sum of 1.
        const double u = (v.x - 20) / 20.0, w = (v.y - 10) / 10.0;
        EXPECT_NEAR(u * u + w * w, 1, 1e-4);
    }
}

// Three fixed-size placements; Esc takes back only the third and offers no further back-step.
TEST_F(AddPolygonShapesTest, FixedSizePlacementsAndTheBackStep) {
    for (const int mode : {cmAddPolygonBox, cmAddPolygonCircle, cmAddPolygonArc, cmAddTakaku}) {
        SCOPED_TRACE(mode);
        sc.ClearShapes();
        tools.SetLengthButton.Down = true;
        tools.FixedWidth = 20;
        tools.FixedHeight = 10;
        Start(mode);
        // This click only takes the command to step 1; the three that follow place one polygon
        // each.
        Left(0, 0);
        // Spaced 80 apart for a width of 20, so the copies can be told apart by their extent.
        for (const float x : {-80.0f, 0.0f, 80.0f})
            Left(x, 0);
        ASSERT_EQ(sc.Polygons.Count(), 3);
        EXPECT_EQ(doc->CommandStep, 1);
        ASSERT_TRUE(Esc());
        ASSERT_EQ(sc.Polygons.Count(), 2);
        // The copy placed at x = 0 ends below 40, whereas the one placed at 80 would not, so this
        // proves the last one went.
        EXPECT_LT(ExtentOf(Polygon(1)).X1, 40);
        EXPECT_FALSE(Esc());
    }
}

// Shapes without an area: the message (where the shape has one) and nothing added, no back-step.
TEST_F(AddPolygonShapesTest, ShapesWithoutArea) {
    struct Case {
        const char* name;
        int mode;
        float width, height;
        float scale;
        bool message;
    } const cases[] = {
        {"fixed ellipse of height 0", cmAddPolygonArc, 20, 0, 1, true},
        {"fixed ellipse of height 0 at scale 1/100", cmAddPolygonArc, 20, 0, 0.01f, true},
        {"circle under a pixel", cmAddPolygonCircle, 0.4f, 0, 1, true},
        {"regular polygon under a pixel", cmAddTakaku, 0.4f, 0, 1, true},
        {"fixed box of width 0", cmAddPolygonBox, 0, 10, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        // Cleared for each case, so the message count below belongs to this case alone.
        questions.Shown.clear();
        tools.SetLengthButton.Down = true;
        tools.FixedWidth = c.width;
        tools.FixedHeight = c.height;
        // Assigned in each case, or the 1/100 scale would carry over into the cases after it.
        sc.Layers().CurrentScale = c.scale;
        Start(c.mode);
        Left(0, 0);
        Left(10, 10);
        EXPECT_EQ(sc.Polygons.Count(), 0);
        EXPECT_FALSE(doc->EscEnabled);
        if (c.message) {
            // Exactly one message for two clicks: the first click raises none or the second adds
            // none.
            ASSERT_EQ(questions.Texts().size(), 1u);
            EXPECT_EQ(questions.Texts()[0], QStringLiteral("面積がありません。"));
        } else {
            EXPECT_TRUE(questions.Shown.empty());
        }
    }
}

} // namespace
