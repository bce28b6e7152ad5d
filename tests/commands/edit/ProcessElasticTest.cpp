// The extend command driven by clicks on a document window: which end moves by where the line
// was picked, the right button's boundary line, the arc's nearer end, and the back-step that
// gives the shape back with its name.
#include "commands/edit/ProcessElastic.h"
#include "SingleShapeFixture.h"

namespace {

using ProcessElasticTest = SingleShapeTest;

TEST_F(ProcessElasticTest, TheEndOnThePickedSideMovesToTheTarget) {
    struct Case {
        const char* name;
        float pickX;
        int button;
        TFloatPoint target;
        TEnds expected;
    } const cases[] = {
        {"lengthened past end 2", 8, mbLeft, {15, 0}, {0, 0, 15, 0}},
        {"shortened on the picked side", 8, mbLeft, {5, 0}, {0, 0, 5, 0}},
        {"picked near end 1", 2, mbLeft, {5, 0}, {10, 0, 5, 0}},
        {"to the crossing line under the right button", 8, mbRight, {30, 3}, {0, 0, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        AddLine({0, 0, 10, 0}, 3, "edge");
        AddLine({30, -60, 30, 60}, 4); // the boundary
        Start(cmProcessElastic);
        Left(c.pickX, 0);
        ASSERT_EQ(doc->CommandStep, 1);
        Click(c.button, c.target.X, c.target.Y);
        EXPECT_EQ(doc->CommandStep, 0);
        ASSERT_EQ(sc.Lines.Count(), 2);
        const TALine& changed = Line(1);
        ExpectEnds(changed, c.expected);
        EXPECT_EQ(changed.COLOR, 3);
        EXPECT_EQ(changed.Name, "edge");
        EXPECT_EQ(changed.Flags & kSelectedFlag, 0);

        ASSERT_TRUE(Esc());
        ASSERT_EQ(sc.Lines.Count(), 2);
        ExpectEnds(Line(1), {0, 0, 10, 0});
        EXPECT_EQ(Line(1).Name, "edge");
        EXPECT_FALSE(doc->EscEnabled);
    }
}

// The right button on a line parallel to the picked one, or on an end of it, changes nothing.
TEST_F(ProcessElasticTest, BoundariesThatGiveNoTargetChangeNothing) {
    AddLine({0, 0, 10, 0});
    AddLine({-100, 40, 100, 40}); // parallel
    AddLine({0, -60, 0, 60});     // through end 1
    Start(cmProcessElastic);
    Left(8, 0);
    Right(60, 40);
    EXPECT_EQ(doc->CommandStep, 1);
    Right(0, -30);
    EXPECT_EQ(Status(), QStringLiteral("端点は線上にあります!"));
    EXPECT_EQ(doc->CommandStep, 1);
    ExpectEnds(Line(0), {0, 0, 10, 0});
    ASSERT_TRUE(Esc()); // nothing to take back: the pick is dropped
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(sc.Lines.Count(), 3);
    EXPECT_EQ(Line(0).Flags & kSelectedFlag, 0);
}

// An arc's end nearer the pick moves to the target's angle; Esc gives the arc back.
TEST_F(ProcessElasticTest, TheArcEndNearerThePickMoves) {
    AddArc(0, 0, 10, 0, 90);
    Start(cmProcessElastic);
    Left(0, 10); // near the end at 90 degrees
    Left(-20, 0);
    ASSERT_EQ(sc.Arcs.Count(), 1);
    EXPECT_NEAR(Arc(0).SA, 0, 1e-3);
    EXPECT_NEAR(Arc(0).EA, 180, 1e-3);
    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Arcs.Count(), 1);
    EXPECT_NEAR(Arc(0).EA, 90, 1e-3);
}

} // namespace
