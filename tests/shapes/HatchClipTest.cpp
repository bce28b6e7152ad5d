// Hatch clipping: buffer lines cut by a ring of points (convex, concave, through vertices) and by
// boundary lines and circles, the pieces' order, attributes, selection and pixels, the refused
// boundaries, the crossing limit and the Modified flag.
#include "engine/GeometryValues.h"
#include "engine/ScaleCanvas.h"
#include "shapes/ShapeFamily.h"

#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace {

// Used in two ways: as a bad coordinate that must be refused or skipped, and as filler in places
// the clipping must not read, where it would spoil any result computed from it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The direction counts: a piece from x 10 to x 0 does not match an expected one from 0 to 10.
struct TSeg {
    float X1, Y1, X2, Y2;
};
struct TVertex {
    float x, y;
};

// Vertices in cells 1..n of n + 2 cells, the layout the clipping reads.
std::vector<PolyPoint> Ring(const std::vector<TVertex>& vertices) {
    // The two extra cells, 0 and n + 1, are left for the clipping, which writes the closing copies
    // there. The ring must therefore be handed over as a vector that may be changed.
    std::vector<PolyPoint> cells(vertices.size() + 2);
    for (size_t i = 0; i < vertices.size(); ++i)
        MakeVertex(cells[i + 1], vertices[i].x, vertices[i].y);
    return cells;
}
// Undoes the n + 2 of Ring: 6 cells mean 4 vertices. It no longer holds once further cells are
// appended.
int RingCount(const std::vector<PolyPoint>& cells) {
    return static_cast<int>(cells.size()) - 2;
}

// Boundary lines in entries 1..n; entry 0 holds values the clipping must not read.
std::vector<TALine> BoundaryLines(const std::vector<TSeg>& segs) {
    std::vector<TALine> lines{MakeLine(kNaN, kNaN, kNaN, kNaN)};
    for (const TSeg& s : segs)
        lines.push_back(MakeLine(s.X1, s.Y1, s.X2, s.Y2));
    return lines;
}
// The sides run around the rectangle, each beginning where the one before ends. A corner thus
// belongs to two sides, and a line through it gets two crossings at the same place.
std::vector<TALine> RectangleSides(float x1, float y1, float x2, float y2) {
    return BoundaryLines({{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}});
}
std::vector<TAArc> Circles(const std::vector<TAArc>& arcs) {
    // Entry 0 is filler, as with the boundary lines, so circle k of the argument, counted from 0,
    // sits in entry k + 1.
    std::vector<TAArc> all{MakeArc(kNaN, kNaN, kNaN, 1, 0)};
    all.insert(all.end(), arcs.begin(), arcs.end());
    return all;
}
// Leaves out the filler entry: a list built from no shapes has size 1 and counts as 0. It must not
// be given 0, which would yield -1.
int EntryCount(size_t size) {
    return static_cast<int>(size) - 1;
}

const std::vector<TVertex> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// A U open at the top: arms 0..10 and 20..30 wide from y 10 to 20 over a base 0..30 by 0..10.
const std::vector<TVertex> kU{{0, 0},   {30, 0},  {30, 20}, {20, 20},
                              {20, 10}, {10, 10}, {10, 20}, {0, 20}};
const std::vector<TVertex> kDiamond{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
const std::vector<TVertex> kTriangle{{0, 0}, {10, 0}, {5, 10}};

struct HatchCanvas : TPixelCanvasBase {
    // Expects each line to be accepted, including those with infinite coordinates or values that
    // are not numbers. Such lines do reach the buffer, and it is the clipping that has to pass
    // over them.
    void Buffer(const std::vector<TSeg>& segs) {
        for (const TSeg& s : segs)
            EXPECT_EQ(sc.AddLineToBuffer(1, 1, s.X1, s.Y1, s.X2, s.Y2, 0, 1, 1), 0);
    }
    // Copies the coordinates of all stored lines in list order, counted from 1, so the result does
    // not depend on the records afterwards.
    std::vector<TSeg> Lines() {
        std::vector<TSeg> out;
        const int n = sc.GetLineCount();
        for (int i = 1; i <= n; ++i) {
            const TALine* l = sc.GetLine(i);
            out.push_back({l->X1, l->Y1, l->X2, l->Y2});
        }
        return out;
    }
};

// Order and direction of the pieces must match, not just their number. A wrong count leaves this
// helper before an index could run past the shorter list; the caller then goes on with its next
// case.
void ExpectPieces(const std::vector<TSeg>& got, const std::vector<TSeg>& want, const char* name) {
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].X1, want[i].X1, 1e-4) << name << " piece " << i;
        EXPECT_NEAR(got[i].Y1, want[i].Y1, 1e-4) << name << " piece " << i;
        EXPECT_NEAR(got[i].X2, want[i].X2, 1e-4) << name << " piece " << i;
        EXPECT_NEAR(got[i].Y2, want[i].Y2, 1e-4) << name << " piece " << i;
    }
}

// --- Cut by a ring ---------------------------------------------------------------------------

TEST(HatchClipPolygon, PiecesInsideTheRingInBufferAndSortedOrder) {
    struct Case {
        const char* name;
        const std::vector<TVertex>& ring;
        // An end inside the ring joins the crossings as a cut point. In the U, a line from (5, 15)
        // to (35, 15) crosses at x 10, 20 and 30; with its inner end at 5 there are four points,
        // paired from the right as 30 to 20 and 10 to 5.
        std::vector<TSeg> buffer;
        // Cut pieces run from larger to smaller x, and steep ones from larger to smaller y. The
        // steep line moves 2 in x over 20 in y, so it meets y 10 at x 5.5 and y 0 at x 4.5. A line
        // wholly inside is taken over as it is, with its own direction.
        std::vector<TSeg> want;
    } const cases[] = {
        {"square, across", kSquare, {{-5, 5, 15, 5}}, {{10, 5, 0, 5}}},
        {"square, end 1 inside", kSquare, {{5, 5, 15, 5}}, {{10, 5, 5, 5}}},
        {"square, end 2 inside", kSquare, {{15, 5, 5, 5}}, {{10, 5, 5, 5}}},
        {"square, wholly inside keeps its direction", kSquare, {{2, 2, 8, 8}}, {{2, 2, 8, 8}}},
        {"square, wholly inside leftwards", kSquare, {{2, 5, 8, 5}}, {{2, 5, 8, 5}}},
        {"square, wholly outside", kSquare, {{20, 5, 30, 5}}, {}},
        {"square, vertical runs top to bottom", kSquare, {{5, -5, 5, 15}}, {{5, 10, 5, 0}}},
        {"square, steep line sorted by y", kSquare, {{4, -5, 6, 15}}, {{5.5f, 10, 4.5f, 0}}},
        {"square, lines in buffer order",
         kSquare,
         {{-5, 2, 15, 2}, {-5, 8, 15, 8}, {20, 1, 30, 1}},
         {{10, 2, 0, 2}, {10, 8, 0, 8}}},
        {"U, through both arms", kU, {{-5, 15, 35, 15}}, {{30, 15, 20, 15}, {10, 15, 0, 15}}},
        {"U, through the base", kU, {{-5, 5, 35, 5}}, {{30, 5, 0, 5}}},
        {"U, both ends inside with crossings",
         kU,
         {{5, 15, 25, 15}},
         {{25, 15, 20, 15}, {10, 15, 5, 15}}},
        {"U, end 1 inside, three crossings",
         kU,
         {{5, 15, 35, 15}},
         {{30, 15, 20, 15}, {10, 15, 5, 15}}},
        {"diamond, clear of the vertices",
         kDiamond,
         {{-5, 2.5f, 15, 2.5f}},
         {{7.5f, 2.5f, 2.5f, 2.5f}}},
    };
    for (const Case& k : cases) {
        HatchCanvas c;
        c.Buffer(k.buffer);
        // Built anew for each case because the call writes into the cells; the shared shapes stay
        // as they are.
        std::vector<PolyPoint> ring = Ring(k.ring);
        // The result 1 says that the ring was usable, not that there are pieces: the line wholly
        // outside gives 1 as well.
        EXPECT_EQ(c.sc.ClipHatchToPolygon(ring, RingCount(ring), 1, 1, 0), 1) << k.name;
        ExpectPieces(c.Lines(), k.want, k.name);
    }
}

TEST(HatchClipPolygon, LinesThroughVerticesYieldNothingOrTheEdge) {
    struct Case {
        const char* name;
        const std::vector<TVertex>& ring;
        // The diagonal of the square meets (0, 0) and (10, 10) twice each. Sorted, the four
        // crossings pair up as (10, 10) with (10, 10) and (0, 0) with (0, 0), so no piece has any
        // length.
        TSeg line;
        std::vector<TSeg> want;
    } const cases[] = {
        // Each vertex is met on both of its edges: the pairs have no length.
        {"square, along the diagonal", kSquare, {-5, -5, 15, 15}, {}},
        {"diamond, through both side tips", kDiamond, {-5, 5, 15, 5}, {}},
        {"triangle, touching the apex", kTriangle, {-5, 10, 15, 10}, {}},
        // End 1 inside but an even count: the tests contradict, nothing is cut.
        {"diamond, from inside through a tip", kDiamond, {5, 5, 15, 5}, {}},
        // Along an edge: the crossings are its ends.
        {"square, along the bottom edge", kSquare, {-5, 0, 15, 0}, {{10, 0, 0, 0}}},
    };
    for (const Case& k : cases) {
        HatchCanvas c;
        c.Buffer({k.line});
        std::vector<PolyPoint> ring = Ring(k.ring);
        EXPECT_EQ(c.sc.ClipHatchToPolygon(ring, RingCount(ring), 1, 1, 0), 1) << k.name;
        ExpectPieces(c.Lines(), k.want, k.name);
    }
}

TEST(HatchClipPolygon, WritesTheClosingCellsAndReadsNoFurther) {
    HatchCanvas c;
    c.Buffer({{-5, 5, 15, 5}});
    std::vector<PolyPoint> cells = Ring(kSquare);
    cells.push_back(PolyPoint{kNaN, kNaN, 0}); // beyond count + 2: never read
    // The count is written out, since RingCount would take the extra cell for a vertex and give 5.
    EXPECT_EQ(c.sc.ClipHatchToPolygon(cells, 4, 1, 1, 0), 1);
    // Cell 0 receives the last vertex, (0, 10), and cell 5 the first, (0, 0), which closes the
    // ring at both ends of the row.
    EXPECT_EQ(cells[0].x, 0);
    EXPECT_EQ(cells[0].y, 10);
    EXPECT_EQ(cells[5].x, 0);
    EXPECT_EQ(cells[5].y, 0);
    ExpectPieces(c.Lines(), {{10, 5, 0, 5}}, "square");
}

// A ring whose top zigzags across y = 5 between x 0 and x teeth: teeth + 2 crossings there.
std::vector<PolyPoint> Zigzag(int teeth) {
    std::vector<TVertex> v;
    // An even number of teeth is needed: the last top vertex then lies at y 10, and the right side
    // going down from it crosses y 5. With 198 teeth the zigzag gives 198 crossings and the two
    // sides 2 more, 200 in all.
    for (int i = 0; i <= teeth; ++i)
        v.push_back({float(i), i % 2 ? 0.0f : 10.0f});
    // The bottom lies at y -10, well below the teeth, so a line at y -5 meets just the left and
    // right sides.
    v.push_back({float(teeth), -10});
    v.push_back({0, -10});
    return Ring(v);
}

TEST(HatchClipPolygon, ALineCrossingMoreThanTheLimitIsLeftUncut) {
    struct Case {
        const char* name;
        int teeth;
        // Pieces of the first buffer line. 200 crossings make 100 pairs; with 202 the line gives
        // no pieces at all, not the first 100.
        size_t wantPieces;
    } const cases[] = {
        {"200 crossings are all paired", 198, 100},
        {"202 crossings: the line is left alone", 200, 0},
    };
    for (const Case& k : cases) {
        HatchCanvas c;
        // The second line comes after the one over the limit and shows that the clipping goes on
        // with the rest of the buffer.
        c.Buffer({{-5, 5, float(k.teeth) + 5, 5}, {-5, -5, float(k.teeth) + 5, -5}});
        std::vector<PolyPoint> ring = Zigzag(k.teeth);
        EXPECT_EQ(c.sc.ClipHatchToPolygon(ring, RingCount(ring), 1, 1, 0), 1) << k.name;
        const std::vector<TSeg> lines = c.Lines();
        // The second buffer line crosses only the two sides and is always cut.
        ASSERT_EQ(lines.size(), k.wantPieces + 1) << k.name;
        // Pieces follow the order of the buffer lines, so the last one belongs to the second line.
        ExpectPieces({lines.back()}, {{float(k.teeth), -5, 0, -5}}, k.name);
        for (size_t i = 0; i < k.wantPieces; ++i)
            EXPECT_GT(lines[i].X1, lines[i].X2) << k.name << " piece " << i;
    }
}

TEST(HatchClipPolygon, UnusableRingsAreRefused) {
    // The rings are named variables because the cases below hold spans, which own no cells and
    // need the vectors to stay alive.
    std::vector<PolyPoint> square = Ring(kSquare);
    std::vector<PolyPoint> nan = Ring({{0, 0}, {10, 0}, {kNaN, 10}, {0, 10}});
    std::vector<PolyPoint> inf = Ring({{0, 0}, {10, 0}, {10, kInf}, {0, 10}});
    std::vector<PolyPoint> two = Ring({{0, 0}, {10, 0}});
    struct Case {
        const char* name;
        std::span<PolyPoint> cells;
        // A count of n needs n + 2 cells and at least three vertices. The square has 6 cells,
        // enough for a count of 4; a count of 5 would need 7, and 5 cells are too few for 4.
        int count;
    } const cases[] = {
        {"no cells", {}, 4},
        {"one cell short of the closing copy", std::span(square).first(5), 4},
        {"count beyond the cells", square, 5},
        {"count zero", square, 0},
        {"count negative", square, -3},
        {"two vertices", two, 2},
        {"a vertex not a number", nan, 4},
        {"an infinite vertex", inf, 4},
    };
    for (const Case& k : cases) {
        HatchCanvas c;
        c.Buffer({{-5, 5, 15, 5}});
        // Cleared once the buffer is filled, so a true value below can only come from the refused
        // call.
        c.sc.Modified = false;
        // The buffer line would be cut by the proper square, so the missing pieces are due to the
        // refusal.
        EXPECT_EQ(c.sc.ClipHatchToPolygon(k.cells, k.count, 1, 1, 0), -1) << k.name;
        EXPECT_EQ(c.sc.GetLineCount(), 0) << k.name;
        EXPECT_TRUE(c.sc.Modified) << k.name;
    }
}

// --- Cut by lines and circles ----------------------------------------------------------------

TEST(HatchClipBoundary, CrossingsArePairedAlongTheLine) {
    struct Case {
        const char* name;
        std::vector<TALine> lines;
        std::vector<TAArc> arcs;
        // Unlike with a ring, the ends of the line are not cut points: from (5, 5), inside the
        // rectangle, to (25, 5) there is one crossing and no piece.
        std::vector<TSeg> buffer;
        // Crossings of lines and circles are sorted together: with the hole, x 20, 12, 8 and 0
        // pair up as 20 to 12 and 8 to 0. Through one corner, the line meets (10, 5) once and (0,
        // 0) twice; the first pair is the piece and the third crossing is left over.
        std::vector<TSeg> want;
    } const cases[] = {
        {"rectangle, slanting line",
         RectangleSides(0, 0, 10, 10),
         Circles({}),
         {{-5, 2, 15, 4}},
         {{10, 3.5f, 0, 2.5f}}},
        {"rectangle, vertical line",
         RectangleSides(0, 0, 10, 10),
         Circles({}),
         {{5, -5, 5, 15}},
         {{5, 10, 5, 0}}},
        {"circle alone",
         BoundaryLines({}),
         Circles({MakeArc(5, 5, 3, 1, 0)}),
         {{-5, 5, 15, 5}},
         {{8, 5, 2, 5}}},
        {"rectangle with a round hole",
         RectangleSides(0, 0, 20, 10),
         Circles({MakeArc(10, 5, 2, 1, 0)}),
         {{-5, 5, 25, 5}},
         {{20, 5, 12, 5}, {8, 5, 0, 5}}},
        {"an arc counts as its whole circle",
         BoundaryLines({}),
         Circles({MakeArcFromAngles(5, 5, 3, 0, 90, 1, 0)}),
         {{-5, 5, 15, 5}},
         {{8, 5, 2, 5}}},
        {"an ellipse gives no crossing",
         BoundaryLines({}),
         Circles({MakeArc(5, 5, 3, 0.5f, 0)}),
         {{-5, 5, 15, 5}},
         {}},
        {"one crossing stays unpaired",
         RectangleSides(0, 0, 20, 10),
         Circles({}),
         {{5, 5, 25, 5}},
         {}},
        {"lines in buffer order",
         RectangleSides(0, 0, 10, 10),
         Circles({}),
         {{-5, 2, 15, 2}, {20, 2, 30, 2}, {-5, 8, 15, 8}},
         {{10, 2, 0, 2}, {10, 8, 0, 8}}},
        // A corner is met on both of its sides: the pair there has no length and is refused.
        {"diagonal through two corners",
         RectangleSides(0, 0, 10, 10),
         Circles({}),
         {{-5, -5, 15, 15}},
         {}},
        {"through one corner",
         RectangleSides(0, 0, 10, 10),
         Circles({}),
         {{-5, -2.5f, 15, 7.5f}},
         {{10, 5, 0, 0}}},
        {"no boundary", BoundaryLines({}), Circles({}), {{-5, 5, 15, 5}}, {}},
    };
    for (const Case& k : cases) {
        HatchCanvas c;
        c.Buffer(k.buffer);
        EXPECT_EQ(c.sc.ClipHatchToBoundary(k.lines, EntryCount(k.lines.size()), k.arcs,
                                           EntryCount(k.arcs.size()), 1, 1, 0),
                  1)
            << k.name;
        ExpectPieces(c.Lines(), k.want, k.name);
    }
}

TEST(HatchClipBoundary, ALineCrossingMoreThanTheLimitIsLeftUncut) {
    struct Case {
        const char* name;
        int walls;   // vertical boundary lines at x = 0, 1, ...
        int circles; // circles about (0.5, 5), (2.5, 5) ... after them
        // Line and circle crossings share one limit: 198 + 2 = 200 still gives 100 pieces, 199 + 2
        // = 201 gives none.
        size_t wantPieces;
    } const cases[] = {
        {"200 line crossings", 200, 0, 100},
        {"201 line crossings", 201, 0, 0},
        {"198 line and 2 circle crossings", 198, 1, 100},
        {"199 line and 2 circle crossings", 199, 1, 0},
    };
    for (const Case& k : cases) {
        std::vector<TSeg> walls;
        // The walls stand one unit apart from x 0 to at most x 200, all within the reach of the
        // buffer line, which runs from -20 to 300.
        for (int i = 0; i < k.walls; ++i)
            walls.push_back({float(i), 0, float(i), 10});
        std::vector<TAArc> arcs;
        // Circle j has radius 1 and its centre at x -10.5 - 3 * j. Circle 0 is met at -11.5 and
        // -9.5, to the left of every wall, so its crossings coincide with none of theirs.
        for (int j = 0; j < k.circles; ++j)
            arcs.push_back(MakeArc(-10.5f - 3 * j, 5, 1, 1, 0));
        const std::vector<TALine> lines = BoundaryLines(walls);
        const std::vector<TAArc> circles = Circles(arcs);
        HatchCanvas c;
        c.Buffer({{-20, 5, 300, 5}});
        EXPECT_EQ(c.sc.ClipHatchToBoundary(lines, k.walls, circles, k.circles, 1, 1, 0), 1)
            << k.name;
        EXPECT_EQ(c.Lines().size(), k.wantPieces) << k.name;
    }
}

TEST(HatchClipBoundary, UnusableBoundariesAreRefused) {
    const std::vector<TALine> square = RectangleSides(0, 0, 10, 10);
    // One bad coordinate in the second line is enough to refuse the whole boundary, whereas the
    // same value in entry 0 does no harm.
    const std::vector<TALine> nanLine = BoundaryLines({{0, 0, 10, 0}, {10, 0, 10, kNaN}});
    const std::vector<TAArc> circle = Circles({MakeArc(5, 5, 3, 1, 0)});
    const std::vector<TAArc> infCircle = Circles({MakeArc(5, 5, kInf, 1, 0)});
    // The tilt is checked even though the flatness of 1 makes this a circle, which looks the same
    // at any tilt.
    const std::vector<TAArc> nanTilt = Circles({MakeArc(5, 5, 3, 1, kNaN)});
    struct Case {
        const char* name;
        std::span<const TALine> lines;
        // A count of n needs n + 1 entries because entry 0 is not used. The rectangle has 5
        // entries, so 4 is the largest count it allows, and the single circle allows 1.
        int lineCount;
        std::span<const TAArc> arcs;
        int arcCount;
    } const cases[] = {
        {"more lines than entries", square, 5, circle, 1},
        {"lines but no entries", {}, 1, circle, 1},
        {"more arcs than entries", square, 4, circle, 2},
        {"negative line count", square, -1, circle, 1},
        {"negative arc count", square, 4, circle, -1},
        {"a line not a number", nanLine, 2, circle, 1},
        {"an infinite radius", square, 4, infCircle, 1},
        {"a tilt not a number", square, 4, nanTilt, 1},
    };
    for (const Case& k : cases) {
        HatchCanvas c;
        c.Buffer({{-5, 5, 15, 5}});
        c.sc.Modified = false;
        // The count is refused before any piece is stored, and -1 sets this apart from a usable
        // boundary that cuts off everything, which returns 1.
        EXPECT_EQ(c.sc.ClipHatchToBoundary(k.lines, k.lineCount, k.arcs, k.arcCount, 1, 1, 0), -1)
            << k.name;
        EXPECT_EQ(c.sc.GetLineCount(), 0) << k.name;
        EXPECT_TRUE(c.sc.Modified) << k.name;
    }
}

// --- What both share -------------------------------------------------------------------------

// Runs one of the two clippings on the square (0, 0)-(10, 10) in the given attributes.
using TClip = int (*)(TScaleCanvas&, int color, int lineType, int layer);
// The ring is local because the clipping writes its closing cells; the pieces are stored in the
// canvas and outlive it.
int ClipBySquareRing(TScaleCanvas& sc, int color, int lineType, int layer) {
    std::vector<PolyPoint> ring = Ring(kSquare);
    return sc.ClipHatchToPolygon(ring, 4, color, lineType, layer);
}
int ClipBySquareSides(TScaleCanvas& sc, int color, int lineType, int layer) {
    const std::vector<TALine> lines = RectangleSides(0, 0, 10, 10);
    // An empty span with a count of 0 is accepted for the arcs, so a boundary may consist of lines
    // alone.
    return sc.ClipHatchToBoundary(lines, 4, {}, 0, color, lineType, layer);
}
// Large enough to leave whole pixels inside and outside the cut for the drawing test.
int ClipByBigSquareRing(TScaleCanvas& sc, int color, int lineType, int layer) {
    std::vector<PolyPoint> ring = Ring({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    return sc.ClipHatchToPolygon(ring, 4, color, lineType, layer);
}
int ClipByBigSquareSides(TScaleCanvas& sc, int color, int lineType, int layer) {
    const std::vector<TALine> lines = RectangleSides(100, 100, 200, 200);
    return sc.ClipHatchToBoundary(lines, 4, {}, 0, color, lineType, layer);
}

TEST(HatchClip, PiecesAreNewSelectedLinesInTheGivenAttributes) {
    // clang-format off
    struct Case {
        const char* name;
        TClip clip;
    } const cases[] = {
        {"ring", ClipBySquareRing},
        {"boundary", ClipBySquareSides},
    };
    // clang-format on
    for (const Case& k : cases) {
        HatchCanvas c;
        // With this off, the line added next stays unselected, as the last check expects, while
        // the pieces must come out selected all the same.
        c.sc.PickUpFlg = false;
        ASSERT_EQ(c.sc.AddLine(2, 2, 50, 50, 60, 60, 3, 1, 1), 0);
        // Colour, style, layer, Show and Search all differ from what the pieces should have, so a
        // value taken over from the buffer line would be noticed. A Show of 0 does not keep a
        // buffer line from being cut.
        c.sc.AddLineToBuffer(9, 9, -5, 5, 15, 5, 8, 0, 0);
        c.sc.AddLineToBuffer(9, 9, -5, 7, 15, 7, 8, 0, 0);
        // Remembered to show that adding pieces moves CurrentLine but leaves the buffer's own
        // current line alone.
        TALine* lastBuffer = c.sc.CurrentBufferLine;
        EXPECT_EQ(k.clip(c.sc, 5, 3, 12), 1) << k.name;
        ASSERT_EQ(c.sc.GetLineCount(), 3) << k.name;
        EXPECT_EQ(c.sc.GetLine(1)->X1, 50) << k.name << ": the old line stays first";
        for (int i = 2; i <= 3; ++i) {
            const TALine* l = c.sc.GetLine(i);
            EXPECT_EQ(l->COLOR, 5) << k.name;
            EXPECT_EQ(l->STYLE, 3) << k.name;
            EXPECT_EQ(l->LAYAR, 12) << k.name;
            EXPECT_EQ(l->Show, 1) << k.name;
            EXPECT_EQ(l->Search, 1) << k.name;
            EXPECT_EQ(l->Flags, kSelectedFlag) << k.name << ": selected, not yet hatch";
            EXPECT_EQ(l->Ends, 0) << k.name;
            EXPECT_TRUE(l->Name.empty()) << k.name;
        }
        c.sc.GetLineCount();
        EXPECT_EQ(c.sc.CurrentLine, c.sc.GetLine(3)) << k.name;
        EXPECT_EQ(c.sc.CurrentBufferLine, lastBuffer) << k.name;
        // The buffer is read, not changed.
        ASSERT_EQ(c.sc.LineBuffer.Count(), 2) << k.name;
        EXPECT_EQ(c.sc.LineBuffer[0]->X1, -5) << k.name;
        EXPECT_EQ(c.sc.LineBuffer[0]->X2, 15) << k.name;
        EXPECT_EQ(c.sc.LineBuffer[0]->COLOR, 9) << k.name;
        // Goes by the selection, so it has to run while the pieces are still selected: they gain
        // the hatch flag and keep the selected flag, and the older, unselected line is passed
        // over.
        c.sc.MarkSelectedLinesAsHatch();
        EXPECT_EQ(c.sc.GetLine(2)->Flags, kSelectedFlag | kHatchFlag) << k.name;
        EXPECT_EQ(c.sc.GetLine(1)->Flags, 0) << k.name;
    }
}

TEST(HatchClip, PiecesAreDrawnOnTheControlAndTheBackBuffer) {
    // clang-format off
    struct Case {
        const char* name;
        TClip clip;
    } const cases[] = {
        {"ring", ClipByBigSquareRing},
        {"boundary", ClipByBigSquareSides},
    };
    // clang-format on
    for (const Case& k : cases) {
        TA3Canvas c(420, 297);
        // Runs from x 50 to 250 through the square from 100 to 200. The pixel at 150 lies in the
        // piece that is kept, those at 75 and 225 in the parts cut off.
        c.sc.AddLineToBuffer(1, 1, 50, 150, 250, 150, 0, 1, 1);
        // Taken after the setup, so that only requests made by the clipping are counted.
        const int before = c.sc.RepaintRequests;
        EXPECT_EQ(k.clip(c.sc, 7, 1, 0), 1) << k.name;
        EXPECT_EQ(c.ControlAt(150, 150), 0x000080u) << k.name;
        EXPECT_EQ(c.BackAt(150, 150), 0x000080u) << k.name;
        // The background colour here shows that neither the cut-off parts nor the buffer line
        // itself gets drawn.
        EXPECT_EQ(c.ControlAt(75, 150), c.sc.Palette[0]) << k.name << ": cut off";
        EXPECT_EQ(c.BackAt(225, 150), c.sc.Palette[0]) << k.name << ": cut off";
        EXPECT_GT(c.sc.RepaintRequests, before) << k.name;
    }
}

TEST(HatchClip, ModifiedIsSetEvenWhenNothingIsAdded) {
    struct Case {
        const char* name;
        TClip clip;
        std::vector<TSeg> buffer;
    } const cases[] = {
        {"ring, empty buffer", ClipBySquareRing, {}},
        {"ring, line outside", ClipBySquareRing, {{20, 5, 30, 5}}},
        {"boundary, empty buffer", ClipBySquareSides, {}},
        {"boundary, line outside", ClipBySquareSides, {{20, 5, 30, 5}}},
    };
    for (const Case& k : cases) {
        HatchCanvas c;
        c.Buffer(k.buffer);
        c.sc.Modified = false;
        // An empty buffer is no error: the boundary is usable, so the result is 1, and Modified is
        // set although no line was added.
        EXPECT_EQ(k.clip(c.sc, 1, 1, 0), 1) << k.name;
        EXPECT_EQ(c.sc.GetLineCount(), 0) << k.name;
        EXPECT_TRUE(c.sc.Modified) << k.name;
    }
}

TEST(HatchClip, BufferLinesWithValuesNotFiniteAreSkipped) {
    // clang-format off
    struct Case {
        const char* name;
        TClip clip;
    } const cases[] = {
        {"ring", ClipBySquareRing},
        {"boundary", ClipBySquareSides},
    };
    // clang-format on
    for (const Case& k : cases) {
        HatchCanvas c;
        // The three bad lines come first, so the piece of the fourth proves that each is skipped
        // by itself. A bad value in the boundary, by contrast, refuses the whole call.
        c.Buffer({{-kInf, 5, 15, 5}, {-5, 5, kInf, 5}, {kNaN, 5, 15, 5}, {-5, 2, 15, 2}});
        EXPECT_EQ(k.clip(c.sc, 1, 1, 0), 1) << k.name;
        ExpectPieces(c.Lines(), {{10, 2, 0, 2}}, k.name);
    }
}

} // namespace
