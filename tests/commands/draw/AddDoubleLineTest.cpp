// The double line driven by clicks on a document window of ten millimetres per pixel: the pairs
// and their mitred replacements, the sides by the widths and the direction, the lock, the slot
// limits by button, the clicks it refuses, and back-steps after which both sides stay joined.
#include "commands/draw/AddDoubleLine.h"
#include "commands/CommandList.h"
#include "engine/GeometryValues.h"
#include "engine/ViewState.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct TSeg {
    float X1, Y1, X2, Y2;
};

struct AddDoubleLineTest : TDocumentWindowFixture, ::testing::Test {
    AddDoubleLineTest() {
        InstallCommandList();
        sc.View().ResetView();
        sc.View().SetViewWindow(-2000, -1500, 2000, 1500);
        tools.DoubleLineWidth1 = tools.DoubleLineWidth2 = 75;
        Start(cmAddDoubleLine);
    }
    ~AddDoubleLineTest() override { ModeHandlers().Clear(); }

    void At(int button, float x, float y) {
        const TPoint p = sc.WorldToPixel(x, y);
        window->Commands->MouseDown({button, 0, p.X, p.Y});
        window->Commands->MouseUp({button, 0, p.X, p.Y});
    }
    void MoveTo(float x, float y) {
        const TPoint p = sc.WorldToPixel(x, y);
        window->Commands->MouseMove({mbLeft, 0, p.X, p.Y});
    }
    void Chain(const std::vector<TFloatPoint>& points) {
        for (const TFloatPoint& p : points)
            At(mbLeft, p.X, p.Y);
    }
    void ExpectLines(const std::vector<TSeg>& want, const std::string& what) {
        ASSERT_EQ(sc.Lines.Count(), int(want.size())) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            const TALine& l = Line(int(i));
            EXPECT_NEAR(l.X1, want[i].X1, 1e-2) << what << ", line " << i;
            EXPECT_NEAR(l.Y1, want[i].Y1, 1e-2) << what << ", line " << i;
            EXPECT_NEAR(l.X2, want[i].X2, 1e-2) << what << ", line " << i;
            EXPECT_NEAR(l.Y2, want[i].Y2, 1e-2) << what << ", line " << i;
        }
    }
};

// Side 1 lies the first width to the right of the direction of travel, side 2 the second to the
// left; a corner replaces the previous pair by one ending at the mitre points.
TEST_F(AddDoubleLineTest, PairsAndMitredCorners) {
    // clang-format off
    struct Case {
        const char* name;
        float width1, width2;
        std::vector<TFloatPoint> points;
        std::vector<TSeg> lines;
    } const cases[] = {
        {"one segment", 75, 75, {{0, 0}, {1000, 0}},
         {{0, -75, 1000, -75}, {0, 75, 1000, 75}}},
        {"a corner", 75, 75, {{0, 0}, {1000, 0}, {1000, 1000}},
         {{0, -75, 1075, -75}, {0, 75, 925, 75}, {1075, -75, 1075, 1000}, {925, 75, 925, 1000}}},
        {"unequal widths", 100, 50, {{0, 0}, {1000, 0}},
         {{0, -100, 1000, -100}, {0, 50, 1000, 50}}},
        {"unequal widths the other way", 100, 50, {{1000, 0}, {0, 0}},
         {{1000, 100, 0, 100}, {1000, -50, 0, -50}}},
        {"a point straight ahead continues the pair", 75, 75, {{0, 0}, {1000, 0}, {1500, 0}, {1500, 1000}},
         {{0, -75, 1000, -75}, {0, 75, 1000, 75}, {1000, -75, 1575, -75}, {1000, 75, 1425, 75},
          {1575, -75, 1575, 1000}, {1425, 75, 1425, 1000}}},
    };
    // clang-format on
    for (const Case& k : cases) {
        sc.ClearShapes();
        tools.DoubleLineWidth1 = k.width1;
        tools.DoubleLineWidth2 = k.width2;
        Start(cmAddDoubleLine);
        Chain(k.points);
        ExpectLines(k.lines, k.name);
        EXPECT_EQ(doc->CommandStep, 2) << k.name;
        EXPECT_TRUE(doc->EscEnabled) << k.name;
    }
}

// With the angle lock and base 30 a point at 80 degrees from the anchor gives a segment at 120.
TEST_F(AddDoubleLineTest, LockFromTheBaseAngle) {
    tools.SetAngleButton = {true, true};
    tools.BaseAngle = 30;
    Chain({{0, 0}, {200, 1130}}); // about 80 degrees
    ASSERT_EQ(sc.Lines.Count(), 2);
    const TALine& side1 = Line(0);
    EXPECT_NEAR(SegmentAngle(side1.X1, side1.Y1, side1.X2, side1.Y2), 120, 1e-3);
    EXPECT_NEAR(Distance(side1.X1, side1.Y1, 0, 0), 75, 1e-2);
}

// A chain begun with the right button starts in slot 0 and refuses its 51st point; begun with the
// left one it starts in slot 1, and the right button then refuses its 50th.
TEST_F(AddDoubleLineTest, SlotLimitsByButton) {
    std::vector<TFloatPoint> zigzag;
    for (int i = 0; i < 51; ++i) {
        zigzag.push_back({float(i * 70 - 1750), float((i % 2) * 500)});
        sc.AddPoint(1, 0, zigzag.back().X, zigzag.back().Y, 1, 1);
    }
    struct Case {
        const char* name;
        int firstButton;
        int accepted; // points of the chain
    } const cases[] = {{"right-begun", mbRight, 50}, {"left-begun", mbLeft, 49}};
    for (const Case& k : cases) {
        questions.Shown.clear();
        Start(cmAddDoubleLine);
        At(k.firstButton, zigzag[0].X, zigzag[0].Y);
        for (size_t i = 1; i < zigzag.size(); ++i)
            At(mbRight, zigzag[i].X, zigzag[i].Y);
        const int firstSlot = k.firstButton == mbRight ? 0 : 1;
        EXPECT_EQ(doc->PointCount - firstSlot, k.accepted) << k.name;
        ASSERT_FALSE(questions.Shown.empty()) << k.name;
        EXPECT_EQ(questions.Shown[0].text, QStringLiteral("Count Over!")) << k.name;
        EXPECT_EQ(questions.Shown.size(), size_t(51 - k.accepted)) << k.name;
        doc->Finish();
    }
}

// A click on the anchor or straight back is refused with a status text and changes nothing.
TEST_F(AddDoubleLineTest, RefusedClicks) {
    struct Case {
        const char* name;
        TFloatPoint point;
        const char* status;
    } const cases[] = {
        {"zero length", {1000, 0}, "同一点です!!!"},
        {"straight back", {500, 0}, "折り返す点は指示できません"},
    };
    for (const Case& k : cases) {
        sc.ClearShapes();
        Start(cmAddDoubleLine);
        Chain({{0, 0}, {1000, 0}, k.point});
        EXPECT_EQ(frame.status[0], QString::fromUtf8(k.status)) << k.name;
        ExpectLines({{0, -75, 1000, -75}, {0, 75, 1000, 75}}, k.name);
        EXPECT_EQ(doc->PointCount, 3) << k.name;
    }
}

// After a back-step the pair then newest is the one the next corner replaces, so both sides stay
// joined; a right-begun chain back at two points goes on with a mitre at its second point. Esc
// after Quit opens the chain again; at step 1 it drops the first point.
TEST_F(AddDoubleLineTest, BackStepsKeepTheSidesJoined) {
    sc.AddPoint(1, 0, 0, 0, 1, 1);
    At(mbRight, 0, 0);
    Chain({{1000, 0}, {1000, 1000}});
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 2);
    ExpectLines({{0, -75, 1075, -75}, {0, 75, 925, 75}}, "one pair back");
    Chain({{1000, -1000}});
    ExpectLines(
        {{0, -75, 925, -75}, {0, 75, 1075, 75}, {925, -75, 925, -1000}, {1075, 75, 1075, -1000}},
        "turned the other way");

    doc->Finish();
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(frame.Enabled("ProcessQuitAction"));
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 2);
    EXPECT_TRUE(frame.Enabled("ProcessQuitAction"));
    ExpectLines({{0, -75, 925, -75}, {0, 75, 1075, 75}}, "after Quit");
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(sc.Lines.Count(), 0);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(doc->EscEnabled);
}

// The band follows the mouse under the lock in NOT-XOR and every handler erases it before it
// changes the chain.
TEST_F(AddDoubleLineTest, RubberBandLeavesNoTrace) {
    tools.SetAngleButton = {true, true};
    Chain({{-1000, -1000}});
    MoveTo(-300, -900);
    Chain({{0, -1000}});
    MoveTo(100, 0);
    Chain({{100, 0}});
    MoveTo(-500, 200);
    ASSERT_TRUE(Esc());
    MoveTo(-600, 300);
    doc->Finish();
    // But for the square mark at the start: pixel (100, 250), (-100, -100) to ControlTraces.
    EXPECT_EQ(ControlTraces(-100, -100, 5), 0);
}

} // namespace
