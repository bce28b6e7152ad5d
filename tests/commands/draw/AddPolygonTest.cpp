// The polygons by vertices (mode 72) and from lines (mode 73) driven by clicks on a document
// window: the constrained next vertex, closing on the first vertex, the vertex limit, the picks
// and their crossings, the finishes that make too few vertices, and the back-steps after a finish.
#include "commands/draw/AddPolygon.h"
#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

struct AddPolygonTest : TDocumentWindowFixture, ::testing::Test {
    AddPolygonTest() { InstallCommandList(); }
    ~AddPolygonTest() override { ModeHandlers().Clear(); }

    void Quit() {
        ASSERT_EQ(doc->CommandStep, 1);
        doc->Finish();
    }
    const TAPolygon& Polygon(int i) { return *sc.Polygons[i]; }
};

void ExpectVertices(const TAPolygon& polygon, const std::vector<TFloatPoint>& want) {
    ASSERT_EQ(polygon.Count(), static_cast<int>(want.size()));
    for (int i = 0; i < polygon.Count(); ++i) {
        EXPECT_NEAR(polygon.Vertex(i).x, want[size_t(i)].X, 1e-3) << i;
        EXPECT_NEAR(polygon.Vertex(i).y, want[size_t(i)].Y, 1e-3) << i;
    }
}

// The vertex placed from (0, 0) toward the pointer under the tools.
TEST_F(AddPolygonTest, ConstrainedNextVertex) {
    const auto projected = [](double px, double py, double direction) {
        const double a = std::atan2(py, px) / kDegree;
        const double d = std::hypot(px, py) * std::cos((a - direction) * kDegree);
        return TFloatPoint{float(d * std::cos(direction * kDegree)),
                           float(d * std::sin(direction * kDegree))};
    };
    struct Case {
        const char* name;
        bool angleDown, angleChecked, x, length;
        TFloatPoint pointer, vertex;
    } const cases[] = {
        {"free", false, false, false, false, {77, 65}, {77, 65}},
        {"angle step 90 unchecked, pointer at 40 degrees: 0 degrees at d cos 40",
         true,
         false,
         false,
         false,
         {77, 65},
         {77, 0}},
        {"X button, base 10 checked, pointer at 30 degrees: direction 15",
         false,
         true,
         true,
         false,
         {87, 50},
         projected(87, 50, 15)},
        {"X button wins over the angle step",
         true,
         true,
         true,
         false,
         {87, 50},
         projected(87, 50, 15)},
        {"fixed length 30 alone: the pointer's direction",
         false,
         false,
         false,
         true,
         {30, 40},
         {18, 24}},
        {"fixed length 30 and angle step 90", true, false, false, true, {77, 65}, {30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        tools.SetAngleButton = {c.angleDown, c.angleChecked};
        tools.AngleStep = 90;
        tools.BaseAngle = 10;
        tools.XButton.Down = c.x;
        tools.SetLengthButton.Down = c.length;
        tools.FixedLength = 30;
        Start(cmAddPolygon);
        Left(0, 0);
        Left(c.pointer.X, c.pointer.Y);
        ASSERT_EQ(doc->PointCount, 2);
        EXPECT_NEAR(doc->Points[1].X, c.vertex.X, 1e-3);
        EXPECT_NEAR(doc->Points[1].Y, c.vertex.Y, 1e-3);
        ASSERT_EQ(sc.Lines.Count(), 1); // the outline edge, selected
        EXPECT_NEAR(Line(0).X2, c.vertex.X, 1e-3);
        EXPECT_TRUE(Line(0).Flags & 0x02);
    }
}

// A snapped click on the first vertex closes the polygon without a duplicate vertex and takes its
// outline away; with a single vertex it makes none. Lines another tool selected meanwhile stay.
TEST_F(AddPolygonTest, ClosingOnTheFirstVertex) {
    sc.AddLine(3, 1, -100, -100, -50, -100, 0, 1, 1);
    Start(cmAddPolygon);
    Left(0, 0);
    Left(50, 0);
    sc.Lines[0]->Flags |= 0x02; // selected by a range tool while the command runs
    Left(50, 40);
    EXPECT_TRUE(frame.Enabled("ProcessQuitAction"));
    Right(1, 1); // snaps onto the first edge's start
    ASSERT_EQ(sc.Polygons.Count(), 1);
    ExpectVertices(Polygon(0), {{0, 0}, {50, 0}, {50, 40}});
    EXPECT_EQ(Polygon(0).LColor, sc.DocumentSettings().CurrentColor);
    EXPECT_EQ(Polygon(0).BColor, sc.DocumentSettings().CurrentBrushColor);
    ASSERT_EQ(sc.Lines.Count(), 1);
    EXPECT_FLOAT_EQ(Line(0).X1, -100);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(frame.Enabled("ProcessQuitAction"));

    Left(10, 10);
    Left(10, 10);
    EXPECT_EQ(sc.Polygons.Count(), 1);
    EXPECT_EQ(doc->CommandStep, 0);
}

// 51 vertices are taken, the 52nd is refused with "Count Over!" and Quit makes the polygon of 51.
TEST_F(AddPolygonTest, FiftyOneVerticesAtMost) {
    Start(cmAddPolygon);
    Left(0, 0);
    for (int i = 1; i <= 51; ++i)
        Left(float(2 * i), float(i % 2 ? 20 : 0));
    EXPECT_EQ(doc->PointCount, 51);
    EXPECT_EQ(sc.Lines.Count(), 50);
    ASSERT_EQ(questions.Texts().size(), 1u);
    EXPECT_EQ(questions.Texts()[0], "Count Over!");
    Quit();
    ASSERT_EQ(sc.Polygons.Count(), 1);
    EXPECT_EQ(Polygon(0).Count(), 51);
    EXPECT_EQ(sc.Lines.Count(), 0);
}

// Esc at step 1 takes the last edge back; Esc after a finish takes the polygon back and brings the
// outline again, from where the polygon can be finished anew.
TEST_F(AddPolygonTest, BackStepsAroundTheFinish) {
    Start(cmAddPolygon);
    Left(0, 0);
    Left(40, 0);
    Left(40, 30);
    Left(20, 50);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->PointCount, 3);
    EXPECT_EQ(sc.Lines.Count(), 2);
    EXPECT_FLOAT_EQ(doc->GX1, 40);
    EXPECT_FLOAT_EQ(doc->GY1, 30);
    Quit();
    ASSERT_EQ(sc.Polygons.Count(), 1);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.Polygons.Count(), 0);
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_FLOAT_EQ(Line(1).X2, 40);
    EXPECT_FLOAT_EQ(Line(1).Y2, 30);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_TRUE(frame.Enabled("ProcessQuitAction"));
    Left(0, 30);
    Quit();
    ASSERT_EQ(sc.Polygons.Count(), 1);
    ExpectVertices(Polygon(0), {{0, 0}, {40, 0}, {40, 30}, {0, 30}});
    EXPECT_EQ(sc.Lines.Count(), 0);
}

// --- Mode 73 -----------------------------------------------------------------------------------

struct AddPolygon2Test : AddPolygonTest {
    // A 60 x 40 rectangle drawn corner to corner from (0, 0); the first side reversed on request.
    void Rectangle(bool reversedFirst) {
        if (reversedFirst)
            sc.AddLine(2, 1, 60, 0, 0, 0, 0, 1, 1);
        else
            sc.AddLine(2, 1, 0, 0, 60, 0, 0, 1, 1);
        sc.AddLine(2, 1, 60, 0, 60, 40, 0, 1, 1);
        sc.AddLine(2, 1, 60, 40, 0, 40, 0, 1, 1);
        sc.AddLine(2, 1, 0, 40, 0, 0, 0, 1, 1);
    }
    void PickSides(int last) { // the four sides, the last with the given button
        Left(30, 0);
        Left(60, 20);
        Left(30, 40);
        Click(last, 0, 20);
    }
};

TEST_F(AddPolygon2Test, RectangleFromItsSides) {
    struct Case {
        const char* name;
        bool reversedFirst;
        std::vector<TFloatPoint> vertices;
    } const cases[] = {
        {"sides drawn corner to corner", false, {{0, 0}, {60, 0}, {60, 40}, {0, 40}}},
        {"the first side reversed: its start is the second corner, the first corner missing",
         true,
         {{60, 0}, {60, 0}, {60, 40}, {0, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        Rectangle(c.reversedFirst);
        Start(cmAddPolygon2);
        PickSides(mbRight);
        ASSERT_EQ(sc.Polygons.Count(), 1);
        ExpectVertices(Polygon(0), c.vertices);
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_EQ(sc.LineBuffer.Count(), 0);
        EXPECT_EQ(sc.Markers.Count(), 0);
        EXPECT_EQ(sc.Lines.Count(), 4);
    }
}

// The same line twice: the message, and nothing changes; a click on nothing is told on the
// status bar.
TEST_F(AddPolygon2Test, PicksThatGiveNoVertex) {
    Rectangle(false);
    Start(cmAddPolygon2);
    Left(30, 0);
    Left(60, 20);
    const int buffered = sc.LineBuffer.Count();
    Left(60, 25);
    ASSERT_EQ(questions.Texts().size(), 1u);
    EXPECT_EQ(questions.Texts()[0],
              QStringLiteral("交点が計算できません。\n同一線か平行線の可能性があります。"));
    EXPECT_EQ(doc->PointCount, 2);
    EXPECT_EQ(sc.LineBuffer.Count(), buffered);
    Left(30, 20);
    EXPECT_EQ(frame.status[0], QStringLiteral("検索線なし！"));
    EXPECT_EQ(doc->PointCount, 2);
}

// Esc after a finish takes the polygon back and returns to the picks before the finishing one;
// a finish with fewer than three vertices makes no polygon and keeps the picks the same way.
TEST_F(AddPolygon2Test, BackStepsAfterTheFinish) {
    Rectangle(false);
    Start(cmAddPolygon2);
    PickSides(mbRight);
    ASSERT_EQ(sc.Polygons.Count(), 1);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.Polygons.Count(), 0);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(doc->PointCount, 3);
    EXPECT_EQ(sc.Markers.Count(), 2);
    EXPECT_EQ(frame.status[0], QStringLiteral("点要素数:3残線数：3本"));
    Right(0, 20);
    ASSERT_EQ(sc.Polygons.Count(), 1);
    ExpectVertices(Polygon(0), {{0, 0}, {60, 0}, {60, 40}, {0, 40}});

    Start(cmAddPolygon2);
    Left(30, 0);
    Right(60, 20);
    EXPECT_EQ(sc.Polygons.Count(), 1); // two vertices: none made
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(doc->PointCount, 1);
    Left(60, 20);
    Left(30, 40);
    doc->Finish();
    EXPECT_EQ(sc.Polygons.Count(), 2);
    ExpectVertices(Polygon(1), {{0, 0}, {60, 0}, {60, 40}});
}

} // namespace
