// The region tracer on plain segments: the boundaries it finds (ends meeting, long lines,
// T-junctions), its refusals (nothing below the point, too many corners for the step limit), and
// the grid over the segments, which must give exactly the trace of a scan of the whole list.
#include "commands/draw/Pgenerate.h"
#include "engine/ScaleCanvas.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "support/ScriptedQuestions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct TSeg {
    float x1, y1, x2, y2;
};

void ExpectVertices(const TAPolygon& polygon, const std::vector<TFloatPoint>& want) {
    ASSERT_EQ(polygon.Count(), static_cast<int>(want.size()));
    for (int i = 0; i < polygon.Count(); ++i) {
        EXPECT_NEAR(polygon.Vertex(i).x, want[size_t(i)].X, 1e-3) << i;
        EXPECT_NEAR(polygon.Vertex(i).y, want[size_t(i)].Y, 1e-3) << i;
    }
}

// The closed outline of a regular n-gon of radius r about the origin, no vertex straight below it.
std::vector<TSeg> RegularOutline(int n, float r) {
    std::vector<TSeg> segs;
    const double step = 2 * 3.14159265358979323846 / n;
    for (int i = 0; i < n; ++i) {
        const double a = (i + 0.5) * step, b = (i + 1.5) * step;
        segs.push_back({float(r * std::cos(a)), float(r * std::sin(a)), float(r * std::cos(b)),
                        float(r * std::sin(b))});
    }
    return segs;
}

struct PgenerateTest : ::testing::Test {
    TScriptedQuestions questions;
    TScaleCanvas sc;
    bool Trace(TPolygonGenerator& g, const std::vector<TSeg>& segs, TFloatPoint p,
               int steps = 100) {
        for (const TSeg& s : segs)
            g.AddSegment(s.x1, s.y1, s.x2, s.y2);
        return g.TraceBoundary(steps, p.X, p.Y);
    }
};

const std::vector<TSeg> kSquare = {
    {0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100}, {0, 100, 0, 0}};

// The trace starts on the line below the point, runs right to left, turns right at every vertex
// and ends back at its start: first vertex bottom-left, last bottom-right.
TEST_F(PgenerateTest, BoundariesAroundThePoint) {
    struct Case {
        const char* name;
        std::vector<TSeg> segs;
        TFloatPoint point;
        std::vector<TFloatPoint> vertices;
    } const cases[] = {
        {"four lines meeting at their ends",
         kSquare,
         {50, 50},
         {{0, 0}, {0, 100}, {100, 100}, {100, 0}}},
        {"a long bottom line: the start and the first vertex at the crossings",
         {{-50, 0, 150, 0}, {100, 0, 100, 100}, {100, 100, 0, 100}, {0, 100, 0, 0}},
         {50, 50},
         {{0, 0}, {0, 100}, {100, 100}, {100, 0}}},
        {"a divider ending on the top line's middle, left of it (pushed through the top)",
         {{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100}, {0, 100, 0, 0}, {50, 0, 50, 100}},
         {25, 50},
         {{0, 0}, {0, 100}, {50, 100}, {50, 0}}},
        {"the same divider, right of it",
         {{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100}, {0, 100, 0, 0}, {50, 0, 50, 100}},
         {75, 50},
         {{50, 0}, {50, 100}, {100, 100}, {100, 0}}},
        {"a dangling line inside: walked out and back, its free end no vertex",
         {{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100}, {0, 100, 0, 0}, {0, 50, 40, 50}},
         {50, 20},
         {{0, 0}, {0, 50}, {0, 50}, {0, 100}, {100, 100}, {100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPolygonGenerator g(sc);
        ASSERT_TRUE(Trace(g, c.segs, c.point));
        ExpectVertices(g.GetPolygon(), c.vertices);
    }
    EXPECT_TRUE(questions.Shown.empty());
}

// No segment below the point: the range error. A boundary of more corners than the steps allow
// (98 of 100: a 99-gon closes, a 100-gon does not) fails without a message of the tracer's own.
TEST_F(PgenerateTest, RefusalsAndTheStepLimit) {
    {
        TPolygonGenerator g(sc);
        EXPECT_FALSE(Trace(g, kSquare, {50, -10}));
        ASSERT_EQ(questions.Texts().size(), 1u);
        EXPECT_EQ(questions.Texts()[0],
                  QStringLiteral("範囲エラー!\n最初の線分を検索できませんでした。"));
    }
    questions.Shown.clear();
    for (const int sides : {99, 100}) {
        SCOPED_TRACE(sides);
        TPolygonGenerator g(sc);
        EXPECT_EQ(Trace(g, RegularOutline(sides, 2000), {0, 0}), sides == 99);
        if (sides == 99) {
            EXPECT_EQ(g.GetPolygon().Count(), 99);
        }
    }
    EXPECT_TRUE(questions.Shown.empty());
    TPolygonGenerator g(sc);
    EXPECT_EQ(g.AddSegment(1, 1, 1.00005f, 1), 1); // shorter than the shortest segment
}

// Rooms of a plan with stubs, T-junctions and crossings: every point traces to the same polygon,
// and to the same result, with the grid as with a scan of the whole list.
TEST_F(PgenerateTest, GridTracesAsTheWholeList) {
    std::vector<TSeg> segs;
    std::uint32_t seed = 12345;
    auto next = [&](int n) { return int((seed = seed * 1664525u + 1013904223u) >> 8) % n; };
    for (int i = 0; i <= 12; ++i) { // walls every 40 mm, split into pieces at random places
        for (int j = 0; j < 12; ++j) {
            const float a = j * 40.0f, b = a + 40.0f;
            segs.push_back({a, i * 40.0f, b, i * 40.0f});
            segs.push_back({i * 40.0f, a, i * 40.0f, b});
        }
    }
    for (int k = 0; k < 150; ++k) { // stubs from walls into rooms, some across
        const float x = float(next(12) * 40 + 5 + next(30)), y = float(next(12) * 40);
        segs.push_back({x, y, x, y + float(10 + next(45))});
    }
    int closed = 0;
    for (int k = 0; k < 40; ++k) {
        const TFloatPoint p{float(next(470) + 3) + 0.37f, float(next(470) + 3) + 0.61f};
        TPolygonGenerator withGrid(sc), whole(sc);
        whole.UseGrid = false;
        const bool a = Trace(withGrid, segs, p), b = Trace(whole, segs, p);
        ASSERT_EQ(a, b) << p.X << "," << p.Y;
        closed += a;
        const TAPolygon &pa = withGrid.GetPolygon(), &pb = whole.GetPolygon();
        ASSERT_EQ(pa.Count(), pb.Count());
        for (int i = 0; i < pa.Count(); ++i) {
            EXPECT_EQ(pa.Vertex(i).x, pb.Vertex(i).x);
            EXPECT_EQ(pa.Vertex(i).y, pb.Vertex(i).y);
        }
    }
    EXPECT_GT(closed, 20);
}

// The log is written only on request, into the program folder, in its line formats.
TEST_F(PgenerateTest, LogOnlyOnRequest) {
    const std::string path = ProgramFolder() + "pgBebug.txt";
    std::remove(path.c_str());
    {
        TPolygonGenerator g(sc);
        ASSERT_TRUE(Trace(g, kSquare, {50, 50}));
    }
    std::string bytes;
    EXPECT_FALSE(LoadFileBytes(path, bytes));
    TPolygonGenerator g(sc);
    g.WriteLog = true;
    ASSERT_TRUE(Trace(g, kSquare, {50, 50}));
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    EXPECT_EQ(
        bytes.rfind("(nextPoint.X,nextPoint.Y)= (0,0)\n(currentPoint.X,currentPoint.Y)= (100,0)\n",
                    0),
        0u);
}

} // namespace
