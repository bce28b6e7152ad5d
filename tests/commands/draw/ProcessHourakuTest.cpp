// Line joining driven by clicks on a document window: which lines a range joins, what comes back
// unchanged, and clicks that change nothing.
#include "commands/draw/ProcessHouraku.h"
#include "commands/CommandList.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two ends in drawing coordinates. A TSeg in a case's want list also fixes which end comes
// first, because X1, Y1 and X2, Y2 are compared one by one.
struct TSeg {
    float X1, Y1, X2, Y2;
};
// Colour and line type default to 1, so cases that give only the ends have lines that match in
// both.
struct TInLine {
    TSeg Seg;
    int Color = 1, LineType = 1;
};

struct ProcessHourakuTest : TDocumentWindowFixture, ::testing::Test {
    ProcessHourakuTest() {
        InstallCommandList();
        Start(cmProcessHouraku);
    }
    ~ProcessHourakuTest() override { ModeHandlers().Clear(); }
};

TEST_F(ProcessHourakuTest, RangeJoinsCollinearPieces) {
    // clang-format off
    struct Case {
        const char* name;
        std::vector<TInLine> lines;
        TSeg range; // the two clicked corners
        std::vector<TSeg> want; // the line list afterwards, every line selected
    } const cases[] = {
        {"a gap bridged", {{{0, 0, 40, 0}}, {{60, 0, 100, 0}}}, {30, -5, 70, 5}, {{0, 0, 100, 0}}},
        {"corners clicked the other way", {{{0, 0, 40, 0}}, {{60, 0, 100, 0}}}, {70, 5, 30, -5}, {{0, 0, 100, 0}}},
        {"other colours join nothing", {{{0, 0, 40, 0}, 1}, {{60, 0, 100, 0}, 2}}, {30, -5, 70, 5},
         {{0, 0, 40, 0}, {60, 0, 100, 0}}},
        {"other line types join nothing", {{{0, 0, 40, 0}, 1, 1}, {{60, 0, 100, 0}, 1, 2}}, {30, -5, 70, 5},
         {{0, 0, 40, 0}, {60, 0, 100, 0}}},
        {"overlapping pieces", {{{0, 0, 60, 0}}, {{40, 0, 100, 0}}}, {30, -5, 70, 5}, {{0, 0, 100, 0}}},
        {"a line wholly inside comes back", {{{40, 0, 60, 0}}}, {30, -5, 70, 5}, {{40, 0, 60, 0}}},
        {"0.01 apart over 100 is not collinear", {{{-100, 0, 0, 0}}, {{0, 0.01f, 100, 0.01f}}}, {-5, -5, 5, 5},
         {{-100, 0, 0, 0}, {0, 0.01f, 100, 0.01f}}},
        {"vertical pieces", {{{5, 0, 5, 40}}, {{5, 60, 5, 100}}}, {0, 30, 10, 70}, {{5, 0, 5, 100}}},
        {"three pieces give one line", {{{0, 0, 40, 0}}, {{35, 0, 100, 0}}, {{50, 0, 120, 0}}}, {30, -5, 70, 5},
         {{0, 0, 120, 0}}},
    };
    // clang-format on
    for (const Case& k : cases) {
        // Without this the previous case's result would stay in the list and shift the indexes
        // compared below.
        sc.ClearShapes();
        for (const TInLine& l : k.lines)
            sc.AddLine(l.Color, l.LineType, l.Seg.X1, l.Seg.Y1, l.Seg.X2, l.Seg.Y2, 0, 1, 1);
        Left(k.range.X1, k.range.Y1);
        EXPECT_EQ(doc->CommandStep, 1) << k.name;
        EXPECT_FALSE(frame.Enabled("ProcessAreaAddAction")) << k.name;
        Left(k.range.X2, k.range.Y2);
        EXPECT_EQ(doc->CommandStep, 0) << k.name;
        // Fatal on a mismatch, because the loop below indexes the line list up to the size of
        // want.
        ASSERT_EQ(sc.Lines.Count(), int(k.want.size())) << k.name;
        for (size_t i = 0; i < k.want.size(); ++i) {
            const TALine& l = Line(int(i));
            const std::string what = std::string(k.name) + ", line " + std::to_string(i);
            // The tolerance is a hundred times smaller than the 0.01 offset in the non-collinear
            // case, so a line moved onto its neighbour would still fail.
            EXPECT_NEAR(l.X1, k.want[i].X1, 1e-4) << what;
            EXPECT_NEAR(l.Y1, k.want[i].Y1, 1e-4) << what;
            EXPECT_NEAR(l.X2, k.want[i].X2, 1e-4) << what;
            EXPECT_NEAR(l.Y2, k.want[i].Y2, 1e-4) << what;
            EXPECT_TRUE(l.Flags & kSelectedFlag) << what;
        }
    }
}

// The clicks fall on the corners that bridge the gap when clicked with the left button, here with
// a point lying on each.
TEST_F(ProcessHourakuTest, RightClicksChangeNothing) {
    sc.AddLine(1, 1, 0, 0, 40, 0, 0, 1, 1);
    sc.AddLine(1, 1, 60, 0, 100, 0, 0, 1, 1);
    sc.AddPoint(1, 0, 30, -5, 1, 1);
    sc.AddPoint(1, 0, 70, 5, 1, 1);
    Right(30, -5);
    Right(70, 5);
    // Step 0 alone proves little, since two accepted corners also end there; the line count and
    // the inner ends at 40 and 60 show that nothing was joined.
    EXPECT_EQ(doc->CommandStep, 0);
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_FLOAT_EQ(Line(0).X2, 40);
    EXPECT_FLOAT_EQ(Line(1).X1, 60);
}

} // namespace
