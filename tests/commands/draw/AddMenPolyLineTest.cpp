// The polylines with rounded corners driven by clicks on a document window: the corners and the
// last piece they commit, the corner lock of front R and back R, the clicks they refuse, and
// back-steps that take back exactly what the chain added.
#include "commands/draw/AddMenPolyLine.h"
#include "commands/CommandList.h"
#include "document/DirectionLock.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TSeg {
    float X1, Y1, X2, Y2;
};
struct TCircle {
    float X, Y, R;
};

struct AddMenPolyLineTest : TDocumentWindowFixture, ::testing::Test {
    AddMenPolyLineTest() {
        InstallCommandList();
        // As the command's action leaves the tool state: the corner lock on at 45 degrees.
        tools.SetAngleButton = {true, true};
        tools.CornerAngle = 45;
        tools.ChamferA = 10;
    }
    ~AddMenPolyLineTest() override { ModeHandlers().Clear(); }

    void Chain(int mode, const std::vector<TFloatPoint>& points, bool quit) {
        Start(mode);
        for (const TFloatPoint& p : points)
            Left(p.X, p.Y);
        if (quit) {
            ASSERT_EQ(doc->CommandStep, 2);
            doc->Finish();
        }
    }
    void ExpectShapes(const std::vector<TSeg>& lines, const std::vector<TCircle>& arcs,
                      const std::string& what) {
        ASSERT_EQ(sc.Lines.Count(), int(lines.size())) << what;
        for (size_t i = 0; i < lines.size(); ++i) {
            const TALine& l = Line(int(i));
            EXPECT_NEAR(l.X1, lines[i].X1, 1e-3) << what << ", line " << i;
            EXPECT_NEAR(l.Y1, lines[i].Y1, 1e-3) << what << ", line " << i;
            EXPECT_NEAR(l.X2, lines[i].X2, 1e-3) << what << ", line " << i;
            EXPECT_NEAR(l.Y2, lines[i].Y2, 1e-3) << what << ", line " << i;
        }
        ASSERT_EQ(sc.Arcs.Count(), int(arcs.size())) << what;
        for (size_t i = 0; i < arcs.size(); ++i) {
            const TAArc& a = *sc.Arcs[int(i)];
            EXPECT_NEAR(a.X, arcs[i].X, 1e-3) << what << ", arc " << i;
            EXPECT_NEAR(a.Y, arcs[i].Y, 1e-3) << what << ", arc " << i;
            EXPECT_NEAR(a.R, arcs[i].R, 1e-3) << what << ", arc " << i;
        }
    }
};

// Corners are committed as the chain grows, the last piece at Quit; front R and back R draw the
// same chain while the lock finds nothing to move.
TEST_F(AddMenPolyLineTest, CornersAndTheLastPiece) {
    // clang-format off
    struct Case {
        const char* name;
        std::vector<TFloatPoint> points;
        float size;
        std::vector<TSeg> lines;
        std::vector<TCircle> arcs;
    } const cases[] = {
        {"one corner", {{0, 0}, {100, 0}, {100, 100}}, 10,
         {{0, 0, 90, 0}, {100, 10, 100, 100}}, {{90, 10, 10}}},
        {"two points give one line", {{0, 0}, {100, 0}}, 10, {{0, 0, 100, 0}}, {}},
        {"the radius is half the distance from the previous line", {{0, 0}, {100, 0}, {100, 50}}, 60,
         {{0, 0, 75, 0}, {100, 25, 100, 50}}, {{75, 25, 25}}},
        {"two corners", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10,
         {{0, 0, 90, 0}, {100, 10, 100, 90}, {90, 100, 0, 100}}, {{90, 10, 10}, {90, 90, 10}}},
    };
    // clang-format on
    for (int mode : {cmAddMenPolyLine, cmAddMenPolyLine2})
        for (const Case& k : cases) {
            const std::string what = std::string(k.name) + ", mode " + std::to_string(mode);
            sc.ClearShapes();
            tools.ChamferA = k.size;
            Chain(mode, k.points, true);
            ExpectShapes(k.lines, k.arcs, what);
            EXPECT_EQ(doc->CommandStep, 0) << what;
            EXPECT_FALSE(frame.Enabled("ProcessQuitAction")) << what;
        }
    // The quarter arc lies inside the corner: from (90, 0) round to (100, 10).
    const TAArc& arc = *sc.Arcs[0];
    EXPECT_NEAR(arc.SA, 270, 1e-3);
    EXPECT_NEAR(arc.EA, 0, 1e-3);
}

TEST_F(AddMenPolyLineTest, CornerStepFromTheCornerAngle) {
    struct Case {
        bool checked;
        float angle, step;
    } const cases[] = {
        {false, 45, 90}, {true, 22.5f, 23}, {true, 90, 90}, {true, 0, 90}, {true, 135, 45}};
    for (const Case& k : cases) {
        tools.SetAngleButton.Checked = k.checked;
        tools.CornerAngle = k.angle;
        EXPECT_FLOAT_EQ(CornerStep(tools), k.step) << k.angle << (k.checked ? "" : ", unchecked");
    }
}

// With the lock, front R moves the clicked point onto the locked direction; back R keeps the
// click and moves the new piece's start, so that the corner lies where the previous piece's line
// meets the line through the click.
TEST_F(AddMenPolyLineTest, LockMovesTheEndOrTheStart) {
    tools.CornerAngle = 90;
    Chain(cmAddMenPolyLine, {{0, 0}, {10, 1}}, false);
    EXPECT_FLOAT_EQ(doc->Points[1].X, 10);
    EXPECT_NEAR(doc->Points[1].Y, 0, 1e-5);

    // clang-format off
    struct Case {
        int mode;
        std::vector<TSeg> lines;
        std::vector<TCircle> arcs;
    } const cases[] = {
        {cmAddMenPolyLine, {{0, -50, 0, -5}, {5, 0, 10, 0}}, {{5, -5, 5}}},
        {cmAddMenPolyLine2, {{0, -50, 0, -4}, {5, 1, 10, 1}}, {{5, -4, 5}}},
    };
    // clang-format on
    for (const Case& k : cases) {
        sc.ClearShapes();
        Chain(k.mode, {{0, -50}, {0, 0}, {10, 1}}, true);
        ExpectShapes(k.lines, k.arcs, "mode " + std::to_string(k.mode));
    }
}

// Clicks that give no corner add nothing and count nothing.
TEST_F(AddMenPolyLineTest, ClicksWithoutACornerAddNothing) {
    tools.SetAngleButton.Down = false;
    struct Case {
        const char* name;
        TFloatPoint point;
        const char* status;
        bool directionsTold; // back R's message box "<d1> / <d2>"
    } const cases[] = {
        {"straight on", {100, 0}, nullptr, true},
        {"straight back", {20, 0}, nullptr, false},
        {"on the chain's end", {50, 0}, "同一点です!!!", false},
    };
    for (int mode : {cmAddMenPolyLine, cmAddMenPolyLine2})
        for (const Case& k : cases) {
            const std::string what = std::string(k.name) + ", mode " + std::to_string(mode);
            sc.ClearShapes();
            questions.Shown.clear();
            Chain(mode, {{0, 0}, {50, 0}}, false);
            Left(k.point.X, k.point.Y);
            EXPECT_EQ(sc.Lines.Count() + sc.Arcs.Count(), 0) << what;
            EXPECT_EQ(doc->PointCount, 2) << what;
            if (k.status) {
                EXPECT_EQ(frame.status[0], QString::fromUtf8(k.status)) << what;
            }
            const bool told = k.directionsTold && mode == cmAddMenPolyLine2;
            ASSERT_EQ(questions.Shown.size(), told ? 1u : 0u) << what;
            if (told) {
                EXPECT_EQ(questions.Shown[0].text, QStringLiteral("0 / 0")) << what;
            }
        }
}

// Back-steps: a corner at a time, the finishing piece with the last corner after Quit, and back R
// from three points to its first one.
TEST_F(AddMenPolyLineTest, BackStepsTakeBackCorners) {
    const std::vector<TFloatPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    Chain(cmAddMenPolyLine, square, false);
    ASSERT_TRUE(Esc());
    ExpectShapes({{0, 0, 90, 0}}, {{90, 10, 10}}, "front R, one corner back");
    EXPECT_EQ(doc->CommandStep, 2);
    EXPECT_EQ(doc->PointCount, 3);
    Left(150, 100); // the corner is built again, now toward the new point
    ExpectShapes({{0, 0, 90, 0}, {100, 10, 100, 90}}, {{90, 10, 10}, {110, 90, 10}},
                 "front R, corner rebuilt");
    doc->Finish();
    ASSERT_TRUE(Esc());
    ExpectShapes({{0, 0, 90, 0}}, {{90, 10, 10}}, "after Quit");
    EXPECT_EQ(doc->CommandStep, 2);
    EXPECT_TRUE(frame.Enabled("ProcessQuitAction"));
    ASSERT_TRUE(Esc());
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(sc.Lines.Count() + sc.Arcs.Count(), 0);

    sc.ClearShapes();
    Chain(cmAddMenPolyLine2, {{0, 0}, {100, 0}, {100, 100}}, false);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(doc->PointCount, 1);
    EXPECT_EQ(sc.Lines.Count() + sc.Arcs.Count(), 0);
}

// A corner whose piece has no length is refused whole ("計算エラー"), so that the later
// back-steps after Quit take back exactly the finishing piece and the corner before it.
TEST_F(AddMenPolyLineTest, RefusedCornerLeavesNothingBehind) {
    Chain(cmAddMenPolyLine, {{0, 0}, {100, 0}, {100, 20}, {0, 20}}, false);
    EXPECT_EQ(frame.status[0], QStringLiteral("計算エラー"));
    ExpectShapes({{0, 0, 90, 0}}, {{90, 10, 10}}, "refused corner");
    EXPECT_EQ(doc->PointCount, 3);
    EXPECT_FALSE(doc->EscEnabled);
    doc->Finish();
    ExpectShapes({{0, 0, 90, 0}, {100, 10, 100, 20}}, {{90, 10, 10}}, "Quit");
    ASSERT_TRUE(Esc());
    ExpectShapes({}, {}, "back after Quit");
    EXPECT_EQ(doc->PointCount, 2);
}

// The 51st point is refused with a message; the chain stays open.
TEST_F(AddMenPolyLineTest, FiftyPointsAtMost) {
    tools.ChamferA = 1;
    std::vector<TFloatPoint> stairs;
    for (int i = 0; i < 50; ++i)
        stairs.push_back({float(5 * ((i + 1) / 2)), float(5 * (i / 2))});
    Chain(cmAddMenPolyLine, stairs, false);
    ASSERT_EQ(doc->PointCount, 50);
    Left(-50, 100);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_EQ(questions.Shown[0].text, QStringLiteral("線数は50本まで一度に書けます。"));
    EXPECT_EQ(doc->PointCount, 50);
    EXPECT_EQ(sc.Arcs.Count(), 48);
}

// The band follows the mouse in NOT-XOR and every handler erases it before it changes the
// chain.
TEST_F(AddMenPolyLineTest, RubberBandLeavesNoTrace) {
    for (int mode : {cmAddMenPolyLine, cmAddMenPolyLine2}) {
        sc.ClearShapes();
        Start(mode);
        Left(-100, -100);
        Move(-20, -90);
        Left(0, -100);
        Move(10, 40);
        Move(20, 50);
        Left(0, 0);
        Move(-60, 20);
        Left(-60, 20);
        Move(-70, 40);
        ASSERT_TRUE(Esc());
        Move(-50, 10);
        doc->Finish();
        EXPECT_EQ(ControlTraces(-100, -100, 5), 0) << mode;
    }
}

} // namespace
