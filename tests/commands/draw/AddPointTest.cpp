// The point command driven by clicks on a document window: one point per click, free or snapped,
// and back-steps that remove this run's points newest first.
#include "commands/draw/AddPoint.h"
#include "commands/CommandList.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

namespace {

struct AddPointTest : TDocumentWindowFixture, ::testing::Test {
    AddPointTest() {
        InstallCommandList();
        Start(cmAddPoint);
    }
    ~AddPointTest() override { ModeHandlers().Clear(); }
};

// Five clicks, five Esc: every point is gone, from the screen too, and a sixth Esc is not offered.
TEST_F(AddPointTest, FiveClicksFiveBackSteps) {
    sc.AddPoint(1, 0, -150, -100, 1, 1); // a point drawn before stays
    for (int i = 0; i < 5; ++i)
        Left(-80.0f + 40 * i, 20);
    ASSERT_EQ(sc.Points.Count(), 6);
    EXPECT_EQ(sc.Points[3]->X, 0);
    EXPECT_EQ(sc.Points[3]->Y, 20);
    const TPoint p = Pixel(0, 20);
    EXPECT_NE(sc.BackBuffer.Pixel(p.X, p.Y), sc.Palette[0]);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Esc()) << i;
        EXPECT_EQ(frame.prompt, TMode(cmAddPoint, 0).Prompt);
    }
    EXPECT_EQ(sc.Points.Count(), 1);
    EXPECT_FALSE(doc->EscEnabled);
    EXPECT_FALSE(frame.Enabled("ESCAction"));
    EXPECT_FALSE(Esc());
    EXPECT_EQ(sc.BackBuffer.Pixel(p.X, p.Y), sc.Palette[0]);
}

// A back-step takes back the point its click added, not the newest point of the drawing: a point
// that came in since (a paste, a macro) stays, and a point of the run deleted since is passed over.
TEST_F(AddPointTest, BackStepsTakeBackOnlyThisRunsPoints) {
    Left(-80, 20);
    Left(-40, 20);
    sc.AddPoint(1, 0, 100, 100, 1, 1); // not the command's
    sc.DeletePoint(sc.Points[0]);      // the run's first point, gone meanwhile
    ASSERT_TRUE(Esc());
    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Points.Count(), 1);
    EXPECT_FLOAT_EQ(sc.Points[0]->X, 100);
    EXPECT_FALSE(Esc());
}

// A right click on a point's search point adds a second point on it; a right click on nothing
// adds nothing.
TEST_F(AddPointTest, SnappedPoints) {
    sc.AddPoint(1, 0, 12.5f, 7.25f, 1, 1);
    Right(14, 5);
    ASSERT_EQ(sc.Points.Count(), 2);
    EXPECT_FLOAT_EQ(sc.Points[1]->X, 12.5f);
    EXPECT_FLOAT_EQ(sc.Points[1]->Y, 7.25f);
    Right(-150, -120);
    EXPECT_EQ(sc.Points.Count(), 2);
    EXPECT_EQ(frame.status[0], "検索点なし！！");
    EXPECT_EQ(doc->PointCount, 1);
}

} // namespace
