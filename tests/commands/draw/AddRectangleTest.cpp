// The rectangle command driven by clicks on a document window: two corners with and without the
// angle lock, fixed-size placements by anchor, and back-steps that take back only what the last
// commit added.
#include "commands/draw/AddRectangle.h"
#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct AddRectangleTest : TDocumentWindowFixture, ::testing::Test {
    AddRectangleTest() {
        InstallCommandList();
        Start(cmAddRectangle);
    }
    ~AddRectangleTest() override { ModeHandlers().Clear(); }

    // The start points of the lines from `first` on, in list order.
    std::vector<TFloatPoint> Starts(int first) {
        std::vector<TFloatPoint> starts;
        for (int i = first; i < sc.Lines.Count(); ++i)
            starts.push_back({Line(i).X1, Line(i).Y1});
        return starts;
    }
};

void ExpectPoints(const std::vector<TFloatPoint>& got, const std::vector<TFloatPoint>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].X, want[i].X, 1e-3) << i;
        EXPECT_NEAR(got[i].Y, want[i].Y, 1e-3) << i;
    }
}

// Each side starts where the one before it ends, and the last closes on the first.
void ExpectClosed(TScaleCanvas& sc) {
    const int n = sc.Lines.Count();
    for (int i = 0; i < n; ++i) {
        const TALine& a = *sc.Lines[i];
        const TALine& b = *sc.Lines[(i + 1) % n];
        EXPECT_NEAR(a.X2, b.X1, 1e-3) << i;
        EXPECT_NEAR(a.Y2, b.Y1, 1e-3) << i;
    }
}

// Two corners, or the first click and then a fixed-size placement at (20, 30) (scale 1): the four
// sides' start points in list order.
TEST_F(AddRectangleTest, CornersAndFixedSizePlacements) {
    struct Case {
        const char* name;
        bool angleLock, fixed;
        int anchor;
        TFloatPoint first, second;
        std::vector<TFloatPoint> starts;
    } const cases[] = {
        {"two corners", false, false, 2, {0, 0}, {10, 5}, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}},
        {"two corners, sides at the base angle 90: the same corners",
         true,
         false,
         2,
         {0, 0},
         {10, 5},
         {{0, 0}, {0, 5}, {10, 5}, {10, 0}}},
        {"fixed 100 x 50 at anchor 2 (bottom left)",
         false,
         true,
         2,
         {-100, -100},
         {20, 30},
         {{20, 30}, {20, 80}, {120, 80}, {120, 30}}},
        {"fixed 100 x 50 at anchor 8: the centre on the click",
         false,
         true,
         8,
         {-100, -100},
         {20, 30},
         {{-30, 5}, {-30, 55}, {70, 55}, {70, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        Start(cmAddRectangle);
        tools.SetAngleButton.Down = tools.SetAngleButton.Checked = c.angleLock;
        tools.BaseAngle = 90;
        tools.SetLengthButton.Down = c.fixed;
        tools.FixedWidth = 100;
        tools.FixedHeight = 50;
        tools.SetBasePos(c.anchor);
        Left(c.first.X, c.first.Y);
        ASSERT_EQ(doc->CommandStep, 1);
        Left(c.second.X, c.second.Y);
        ExpectPoints(Starts(0), c.starts);
        ExpectClosed(sc);
        EXPECT_EQ(doc->CommandStep, c.fixed ? 1 : 0);
        EXPECT_TRUE(doc->EscEnabled);
        EXPECT_EQ(sc.Lines[0]->COLOR, sc.DocumentSettings().CurrentColor);
    }
}

// Fixed size: each click places one more rectangle; Esc takes back only the last one, once.
// Two corners: Esc takes the rectangle back and waits for a new opposite corner.
TEST_F(AddRectangleTest, BackStepTakesBackOnlyTheLastRectangle) {
    tools.SetLengthButton.Down = true;
    tools.FixedWidth = 20;
    tools.FixedHeight = 10;
    Left(0, 0);
    Left(0, 0);
    Left(50, 50);
    ASSERT_EQ(sc.Lines.Count(), 8);
    ASSERT_TRUE(Esc());
    ExpectPoints(Starts(0), {{0, 0}, {0, 10}, {20, 10}, {20, 0}});
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_FALSE(Esc());

    tools.SetLengthButton.Down = false;
    Start(cmAddRectangle);
    Left(-50, -50);
    Left(-40, -40);
    ASSERT_EQ(sc.Lines.Count(), 8);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.Lines.Count(), 4);
    EXPECT_EQ(doc->CommandStep, 1);
    Left(-30, -45);
    ExpectPoints(Starts(4), {{-50, -50}, {-30, -50}, {-30, -45}, {-50, -45}});
}

// A commit that adds nothing offers no back-step, so Esc cannot take older lines; before the
// first fixed-size placement Esc only drops the first point.
TEST_F(AddRectangleTest, RefusedCommitsLeaveOlderLines) {
    struct Case {
        const char* name;
        bool fixed;
        float height;
        int clicks; // at (5, 5) after the first at (5, 5)
        bool escOffered;
        int stepAfterEsc;
    } const cases[] = {
        {"coinciding corners", false, 50, 1, false, 0},
        {"fixed height 0", true, 0, 1, false, 1},
        {"fixed size before the first placement", true, 50, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        sc.AddLine(2, 1, -100, -100, -50, -100, 0, 1, 1); // older lines of the drawing
        sc.AddLine(2, 1, -100, -90, -50, -90, 0, 1, 1);
        sc.AddLine(2, 1, -100, -80, -50, -80, 0, 1, 1);
        sc.AddLine(2, 1, -100, -70, -50, -70, 0, 1, 1);
        tools.SetLengthButton.Down = c.fixed;
        tools.FixedHeight = c.height;
        Start(cmAddRectangle);
        Left(5, 5);
        for (int i = 0; i < c.clicks; ++i)
            Left(5, 5);
        EXPECT_EQ(Esc(), c.escOffered);
        EXPECT_EQ(sc.Lines.Count(), 4);
        EXPECT_EQ(doc->CommandStep, c.stepAfterEsc);
        EXPECT_FALSE(Esc());
        EXPECT_EQ(sc.Lines.Count(), 4);
    }
}

} // namespace
