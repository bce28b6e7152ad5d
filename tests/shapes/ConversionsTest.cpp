// Conversions between shape kinds and the layer sorts: lines of text pasted as texts, the text
// buffer in reading order and on the clipboard, arcs exploded into chords and appended to
// polygons as sectors, ellipses and polyline points, and the stable layer sorts of the lists.
#include "engine/GeometryValues.h"
#include "engine/LayerTables.h"
#include "engine/LineStyleState.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"
#include "shapes/ShapeFamily.h"

#include "support/CanvasFixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// No ordering comparison with it holds and it does not even equal itself, so the tests feed it to
// sorts and range checks, where it could slip past a comparison such as r < limit.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A pixel canvas (world = pixels, Fact 1) whose current text kind writes 4 x 5 mm characters.
struct ConversionCanvas : TPixelCanvasBase {
    // Every case builds its own canvas, so stored shapes and text settings do not carry over from
    // one case to the next. The clipboard is different: it belongs to the whole process.
    ConversionCanvas() : TPixelCanvasBase(400, 300) {
        FillSurfaces(sc, sc.Palette[0]);
        sc.TextStyle().TextNo = 1;
        sc.TextStyle().FontColor = 3;
        sc.TextStyle().FontWidth = 4;
        sc.TextStyle().FontHeight = 5;
        sc.TextStyle().TextSpace = 0;
        sc.Layers().CurrentLayer = 7;
    }
    // Hands back CurrentBufferText, which callers take to be the text just added; they then
    // overwrite its X1 and Y1 directly. The buffer keeps ownership. EXPECT_EQ does not stop the
    // test, so after a refused add the pointer is whatever CurrentBufferText held.
    TAText* AddToBuffer(float x, float y, const std::string& body) {
        EXPECT_EQ(
            sc.AddTextToBuffer(body, 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 3, 0, 4, 5, 0, x, y), 0);
        return sc.CurrentBufferText;
    }
};

// The angles are in degrees, and MakeArcFromAngles also supplies the end points SX, SY, EX, EY
// that the tests compare with. The three attributes differ from each other, so a value copied into
// the wrong field of a chord is noticed.
TAArc Arc(float x, float y, float r, float start, float end, float flatness = 1, float tilt = 0) {
    TAArc arc = MakeArcFromAngles(x, y, r, start, end, flatness, tilt);
    arc.COLOR = 4, arc.STYLE = 2, arc.LAYAR = 9;
    return arc;
}

// The clipboard holds Unicode while text bodies are CP932 bytes, so the text is converted back
// before it is compared with Cp932Literal values.
std::string ClipboardText() {
    return QStringToCp932(QGuiApplication::clipboard()->text());
}

// --- Lines of text -------------------------------------------------------------------------

TEST(PasteTextLines, OneTextPerLineDownByThePitchWithTabsExpanded) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // Number of blanks put in place of each tab, with no alignment to columns: with 4, a
        // leading tab gives four blanks, and with 0 the tab vanishes.
        int tabSpace;
        std::vector<std::string> bodies; // of the stored texts, in order
        // Must be as long as bodies, since both are read with the same index. In the row with the
        // empty line, C is the third line and lands at 50 - 2 * 7 = 36, although it is the second
        // stored text.
        std::vector<float> ys;           // their base lines
    } const cases[] = {
        {"tab of two", {"A\tB", "C"}, 2, {"A  B", "C"}, {50, 43}},
        {"tab of four", {"\tX"}, 4, {"    X"}, {50}},
        {"tab dropped", {"A\tB"}, 0, {"AB"}, {50}},
        {"empty line refused, pitch still taken", {"A", "", "C"}, 2, {"A", "C"}, {50, 36}},
        {"no lines", {}, 2, {}, {}},
    };
    for (const Case& c : cases) {
        ConversionCanvas canvas;
        TScaleCanvas& sc = canvas.sc;
        sc.TextStyle().TabSpace = c.tabSpace;
        EXPECT_EQ(sc.PasteTextLines(&c.lines, 10, 50, 7), 0) << c.name;
        EXPECT_TRUE(sc.Modified) << c.name;
        // A wrong count ends the whole test here, before GetText is asked for a text that does not
        // exist and its result is dereferenced.
        ASSERT_EQ(sc.GetTextCount(), static_cast<int>(c.bodies.size())) << c.name;
        for (size_t i = 0; i < c.bodies.size(); ++i) {
            // GetText counts from 1, the expected vectors from 0.
            const TAText& t = *sc.GetText(static_cast<int>(i) + 1);
            EXPECT_EQ(t.TEXT, c.bodies[i]) << c.name << " text " << i;
            EXPECT_FLOAT_EQ(t.X1, 10) << c.name << " text " << i;
            EXPECT_FLOAT_EQ(t.Y1, c.ys[i]) << c.name << " text " << i;
            EXPECT_EQ(t.LAYAR, 7) << c.name;
            EXPECT_EQ(t.Show, 1) << c.name;
            EXPECT_EQ(t.Search, 1) << c.name;
        }
    }
}

TEST(PasteTextLines, NullListIsRefusedButMarksTheDrawingModified) {
    ConversionCanvas canvas;
    // A null pointer is told apart from an empty list: the empty list in the table above returns
    // 0, the null pointer 1. Modified is set in both cases.
    EXPECT_EQ(canvas.sc.PasteTextLines(nullptr, 0, 0, 7), 1);
    EXPECT_TRUE(canvas.sc.Modified);
    EXPECT_EQ(canvas.sc.GetTextCount(), 0);
}

TEST(PasteTextLines, AnUnknownTextKindStillPastesWithoutReadingPastTheFonts) {
    ConversionCanvas canvas;
    canvas.sc.TextStyle().TextNo = 99;
    const std::vector<std::string> lines{"ABC"};
    EXPECT_EQ(canvas.sc.PasteTextLines(&lines, 10, 50, 7), 0);
}

// --- Reading order -------------------------------------------------------------------------

TEST(SortTextBuffer, TopLineFirstThenLeftToRight) {
    struct Case {
        const char* name;
        // A larger Y is a higher line, so in the first row the two texts at Y 20 come before the
        // one at Y 10, and X then orders them: 1, 2, 0.
        std::vector<TFloatPoint> corners; // bodies are "0", "1", ... in this order
        // One digit per text, so a row can hold at most ten corners. In the last row, texts 1 and
        // 3 share the line Y 1 in the order of their X, text 2 follows because its X is not a
        // number, and text 0 comes last because its Y is not one.
        std::string order;                // the bodies after the sort
    } const cases[] = {
        {"two lines", {{50, 10}, {10, 20}, {30, 20}}, "120"},
        {"one line right to left", {{30, 0}, {20, 0}, {10, 0}}, "210"},
        {"column bottom up", {{0, 0}, {0, 10}, {0, 20}}, "210"},
        {"equal corners keep their order", {{5, 5}, {0, 9}, {5, 5}, {5, 5}}, "1023"},
        {"no number sorts last", {{0, kNaN}, {0, 1}, {kNaN, 1}, {3, 1}}, "1320"},
    };
    for (const Case& c : cases) {
        ConversionCanvas canvas;
        for (size_t i = 0; i < c.corners.size(); ++i) {
            // The text is added at (0, 0) and moved afterwards, so a corner that is not a number
            // reaches the sort without passing through AddTextToBuffer.
            TAText* t = canvas.AddToBuffer(0, 0, std::to_string(i));
            t->X1 = c.corners[i].X, t->Y1 = c.corners[i].Y;
        }
        canvas.sc.SortTextBuffer();
        std::string order;
        // The sort rearranges the buffer itself, so walking it from front to back gives the
        // reading order.
        for (const auto& t : canvas.sc.TextBuffer)
            order += t->TEXT;
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST(CopyTextBufferToClipboard, JoinsInReadingOrderWithoutATrailingSeparator) {
    struct Case {
        const char* name;
        std::vector<std::pair<TFloatPoint, std::string>> texts;
        std::string separator;
        std::string clipboard;
    } const cases[] = {
        {"comma", {{{0, 0}, "x"}, {{0, 5}, "y"}}, ",", "y,x"},
        {"line breaks", {{{20, 0}, "c"}, {{0, 9}, "a"}, {{10, 0}, "b"}}, "\r\n", "a\r\nb\r\nc"},
        {"one text", {{{0, 0}, "only"}}, ",", "only"},
        {"tags kept", {{{0, 0}, "<R>red"}}, "", "<R>red"},
        {"Japanese", {{{0, 0}, Cp932Literal("図面")}}, ",", Cp932Literal("図面")},
        {"empty buffer", {}, ",", ""},
    };
    for (const Case& c : cases) {
        ConversionCanvas canvas;
        // The texts go in as listed, which is not always reading order, and the test does not call
        // SortTextBuffer. The copy has to bring about the order itself: c, a, b must come out as
        // a, b, c.
        for (const auto& [corner, body] : c.texts) {
            TAText* t = canvas.AddToBuffer(0, 0, body);
            t->X1 = corner.X, t->Y1 = corner.Y;
        }
        // Gives the empty buffer case something to replace: copying no texts must leave an empty
        // clipboard, not the earlier contents.
        QGuiApplication::clipboard()->setText("stale");
        canvas.sc.CopyTextBufferToClipboard(c.separator);
        EXPECT_EQ(ClipboardText(), c.clipboard) << c.name;
    }
}

// --- Arcs into chords ----------------------------------------------------------------------

TEST(ExplodeArcToLineBuffer, ChordsOfFivePointSixDegreesJoinStartToEnd) {
    struct Case {
        const char* name;
        float r, start, end;
        // Zoom factor. The size limit is measured in pixels, not world units: a radius of 0.5 is
        // half a pixel at factor 1 and gives no chords, but two pixels at factor 4 and gives all
        // 16.
        double fact;
        // The angle swept from start up to end, divided by 360 / 64 = 5.625 degrees and rounded
        // up. From 90 to 0 the arc sweeps 270 degrees, hence 48 chords; from 350 to 10 it sweeps
        // 20, and 20 / 5.625 = 3.6 gives 4.
        int chords;
    } const cases[] = {
        {"quarter", 10, 0, 90, 1, 16},
        {"half circle", 10, 0, 180, 1, 32},
        {"full turn by equal angles", 10, 30, 30, 1, 64},
        {"through zero", 10, 350, 10, 1, 4}, // 20 degrees: three whole chords and a short one
        {"three quarters backwards", 10, 90, 0, 1, 48},
        {"below a pixel", 0.5f, 0, 90, 1, 0},
        {"below a pixel no more when zoomed", 0.5f, 0, 90, 4, 16},
        {"no radius", 0, 0, 90, 1, 0},
        {"radius not a number", kNaN, 0, 90, 1, 0},
        {"start not a number", 10, kNaN, 90, 1, 0},
        {"end infinite", 10, 0, kInf, 1, 0},
    };
    for (const Case& c : cases) {
        ConversionCanvas canvas;
        TScaleCanvas& sc = canvas.sc;
        if (c.fact != 1) ZoomPixelView(sc, c.fact);
        // Any value but 0 will do. It makes the reset of the line pattern visible, which is
        // checked for arcs that yield chords.
        sc.LinePattern().Offset = 3;
        const TAArc arc = Arc(100, 100, c.r, c.start, c.end);
        sc.ExplodeArcToLineBuffer(arc);
        EXPECT_TRUE(sc.Modified) << c.name;
        ASSERT_EQ(sc.LineBuffer.Count(), c.chords) << c.name;
        // The checks below read the first and last chord, which an arc without chords does not
        // have. Modified has been checked by then, as it is set for refused arcs too.
        if (c.chords == 0) continue;
        EXPECT_EQ(sc.LinePattern().Offset, 0) << c.name;
        const TALine& first = *sc.LineBuffer[0];
        const TALine& last = *sc.LineBuffer[c.chords - 1];
        EXPECT_NEAR(first.X1, arc.SX, 1e-4) << c.name;
        EXPECT_NEAR(first.Y1, arc.SY, 1e-4) << c.name;
        EXPECT_NEAR(last.X2, arc.EX, 1e-4) << c.name;
        EXPECT_NEAR(last.Y2, arc.EY, 1e-4) << c.name;
        for (int i = 0; i < c.chords; ++i) {
            const TALine& l = *sc.LineBuffer[i];
            EXPECT_EQ(l.COLOR, 4) << c.name;
            EXPECT_EQ(l.STYLE, 2) << c.name;
            EXPECT_EQ(l.LAYAR, 9) << c.name;
            // Tests the one bit, so other flags on the chord do not matter.
            EXPECT_NE(l.Flags & kSelectedFlag, 0) << c.name << " chord " << i;
            EXPECT_NEAR(Distance(l.X1, l.Y1, 100, 100), c.r, 1e-3) << c.name;
            if (i > 0) {
                // Compared exactly, not with a tolerance: each chord must start at the very float
                // values where the previous one ended, or the chain would have tiny gaps.
                EXPECT_EQ(l.X1, sc.LineBuffer[i - 1]->X2) << c.name << " chord " << i;
                EXPECT_EQ(l.Y1, sc.LineBuffer[i - 1]->Y2) << c.name << " chord " << i;
            }
        }
    }
}

// --- Arcs into polygons --------------------------------------------------------------------

struct TOutlineCase {
    const char* name;
    float r, start, end;
    // Counts the steps of a full turn, not of the arc: 8 means steps of 45 degrees, so a half
    // circle gets 4 of them.
    int segments; // 0 for the polyline points
    int vertices;
    bool centre;    // the centre comes first
    bool endsAtEnd; // the last vertex is the end point
};

// Checks the vertices in the order they are appended: the one already there, the centre if
// expected, the start point twice, then points on the circle. The index i is carried from one
// check to the next. A failed ASSERT leaves just this helper, so the caller's next case still
// runs.
void ExpectOutline(const TOutlineCase& c) {
    ConversionCanvas canvas;
    TScaleCanvas& sc = canvas.sc;
    const TAArc arc = Arc(100, 100, c.r, c.start, c.end);
    TAPolygon polygon;
    polygon.AddVertex(1, 2); // what was there stays
    // Since 0 selects the other method here, a segment count of 0 cannot be tried on
    // AppendArcToPolygon through this helper and has a test of its own.
    if (c.segments > 0)
        sc.AppendArcToPolygon(arc, polygon, c.segments);
    else
        sc.AppendArcPointsToPolygon(arc, polygon);
    ASSERT_EQ(polygon.Count(), 1 + c.vertices) << c.name;
    EXPECT_EQ(polygon.Vertex(0).x, 1) << c.name;
    // For a refused arc the earlier vertex is all there is, and reading further would run past the
    // end.
    if (c.vertices == 0) return;
    int i = 1;
    if (c.centre) {
        EXPECT_EQ(polygon.Vertex(i).x, 100) << c.name;
        EXPECT_EQ(polygon.Vertex(i).y, 100) << c.name;
        ++i;
    }
    for (int k = 0; k < 2; ++k, ++i) {
        EXPECT_NEAR(polygon.Vertex(i).x, arc.SX, 1e-4) << c.name << " start " << k;
        EXPECT_NEAR(polygon.Vertex(i).y, arc.SY, 1e-4) << c.name << " start " << k;
    }
    for (; i < polygon.Count(); ++i)
        EXPECT_NEAR(Distance(polygon.Vertex(i).x, polygon.Vertex(i).y, 100, 100), c.r, 1e-3)
            << c.name << " vertex " << i;
    const PolyPoint& last = polygon.Vertex(polygon.Count() - 1);
    // A full turn's end point is its start point: there the vertex count tells it was left out.
    if (c.endsAtEnd) {
        EXPECT_NEAR(last.x, arc.EX, 1e-4) << c.name;
        EXPECT_NEAR(last.y, arc.EY, 1e-4) << c.name;
    }
}

TEST(AppendArcToPolygon, SectorsForPartialArcsAndClosedEllipsesForFullTurns) {
    // With 8 segments a step is 45 degrees, longer than the 20 degrees from 350 to 10, so no point
    // falls between: centre, start twice and end make 4. With one segment per turn just the
    // doubled start remains.
    const TOutlineCase cases[] = {
        // centre, start twice, 45, 90, 135, end
        {"half circle, 8 segments", 10, 0, 180, 8, 7, true, true},
        // start twice, 45 .. 315; the end would repeat the start
        {"full circle, 8 segments", 10, 0, 0, 8, 9, false, false},
        {"full circle given as 0 to 360", 10, 0, 360, 8, 9, false, false},
        {"20 degrees through zero in one step", 10, 350, 10, 8, 4, true, true},
        {"one segment per turn", 10, 0, 0, 1, 2, false, false},
        {"below a pixel", 0.5f, 0, 180, 8, 0, false, false},
        {"angle not a number", 10, kNaN, 180, 8, 0, false, false},
    };
    for (const TOutlineCase& c : cases)
        ExpectOutline(c);
}

TEST(AppendArcToPolygon, NoSegmentsOrNegativeSegmentsAppendNothing) {
    for (const int segments : {0, -8}) {
        ConversionCanvas canvas;
        TAPolygon polygon;
        // The polygon is empty beforehand, so a count of 0 shows that not even the centre or the
        // start point was appended before the refusal.
        canvas.sc.AppendArcToPolygon(Arc(100, 100, 10, 0, 180), polygon, segments);
        EXPECT_EQ(polygon.Count(), 0) << segments << " segments";
    }
}

TEST(AppendArcPointsToPolygon, StartTwiceThenEveryFivePointSixDegreesAndTheEnd) {
    // There is no centre here, even for a partial arc. A full turn gives the start twice, 63
    // points between and the end, 66 in all; the quarter has 90 / 5.625 = 16 steps and so 15
    // points between.
    const TOutlineCase cases[] = {
        {"quarter", 10, 0, 90, 0, 18, false, true},  // start twice, 15 between, end
        {"full turn", 10, 0, 0, 0, 66, false, true}, // the end repeats the start
        {"below a pixel", 0.5f, 0, 90, 0, 0, false, false},
        {"end infinite", 10, 0, kInf, 0, 0, false, false},
    };
    for (const TOutlineCase& c : cases)
        ExpectOutline(c);
}

TEST(AddArcPolygon, AddsAnUnselectedSectorOrEllipseAndDrawsIt) {
    struct Case {
        const char* name;
        // Equal angles and 0 to 360 both mean a full turn, which has no centre: start twice and 7
        // further points make 9. From -90 to 90 with 4 segments the step is 90 degrees, so just 0
        // lies between.
        float start, end;
        int segments;
        int vertices; // 0: refused
    } const cases[] = {
        {"350 to 10 runs through 0", 350, 10, 36, 5}, // centre, start twice, 0, end
        {"full circle", 0, 360, 8, 9},
        {"equal angles", 45, 45, 8, 9},
        {"negative start", -90, 90, 4, 5}, // centre, start twice, 0, end
        {"start not a number", kNaN, 90, 8, 0},
        {"no segments", 0, 90, 0, 0},
    };
    for (const Case& c : cases) {
        ConversionCanvas canvas;
        TScaleCanvas& sc = canvas.sc;
        // Left on so that the Flags check below means something: the new polygon must come out
        // unselected even with this set.
        sc.PickUpFlg = true;
        // The arguments 3, 2, 5, 1 and 6 return below as LColor, LStyle, BColor, BStyle and LAYAR.
        const int result =
            sc.AddArcPolygon(3, 2, 100, 100, 50, c.start, c.end, 1, 0, 5, 1, 6, 1, 1, c.segments);
        EXPECT_TRUE(sc.Modified) << c.name;
        // A refused call returns 1 and stores no polygon, so there is no record to look at; the
        // drawing is marked modified all the same.
        if (c.vertices == 0) {
            EXPECT_EQ(result, 1) << c.name;
            EXPECT_EQ(sc.GetPolygonCount(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(result, 0) << c.name;
        ASSERT_EQ(sc.GetPolygonCount(), 1) << c.name;
        const TAPolygon& p = *sc.GetPolygon(1);
        EXPECT_EQ(p.Count(), c.vertices) << c.name;
        EXPECT_EQ(p.Flags, 0) << c.name;
        EXPECT_EQ(p.PartFlags, 0) << c.name;
        EXPECT_EQ(p.ImageIndex, -1) << c.name;
        EXPECT_EQ(p.LColor, 3) << c.name;
        EXPECT_EQ(p.LStyle, 2) << c.name;
        EXPECT_EQ(p.BColor, 5) << c.name;
        EXPECT_EQ(p.BStyle, 1) << c.name;
        EXPECT_EQ(p.LAYAR, 6) << c.name;
        EXPECT_TRUE(p.Name.empty()) << c.name;
    }
}

TEST(AddArcPolygon, TheShortWayThroughZeroLiesRightOfTheCentre) {
    ConversionCanvas canvas;
    TScaleCanvas& sc = canvas.sc;
    ASSERT_EQ(sc.AddArcPolygon(3, 1, 100, 100, 50, 350, 10, 1, 0, 5, 1, 0, 1, 1, 36), 0);
    const TAPolygon& p = *sc.GetPolygon(1);
    ASSERT_EQ(p.Count(), 5);
    // Starts at 1 because vertex 0 is the centre at x 100. The lowest x on the short way is 100 +
    // 50 * cos 10 = 149.2, while the long way round would reach x 50. Vertices 1 and 2 are the
    // doubled start, which makes vertex 3 the point at 0 degrees.
    for (int i = 1; i < p.Count(); ++i)
        EXPECT_GT(p.Vertex(i).x, 145) << "vertex " << i;
    EXPECT_NEAR(p.Vertex(3).x, 150, 1e-3) << "the point at 0 degrees";
    EXPECT_NEAR(p.Vertex(3).y, 100, 1e-3) << "the point at 0 degrees";
}

// --- Layer sorts ---------------------------------------------------------------------------

struct TSortCase {
    const char* name;
    // Higher layers come first, so 3, 17, 5 sorts to 17, 5, 3, which are the input positions 1, 2,
    // 0.
    std::vector<int> layers; // -1 leaves an empty slot
    std::vector<int> order;  // positions in the input, after the sort
};

const TSortCase kSortCases[] = {
    {"three layers", {3, 17, 5}, {1, 2, 0}},
    {"ties keep their order", {1, 3, 1, 3, 2}, {1, 3, 4, 0, 2}},
    {"already in order", {9, 4, 4, 0}, {0, 1, 2, 3}},
    {"empty slots dropped", {2, -1, 5}, {2, 0}},
    {"empty", {}, {}},
};

// Takes the list and the sort as member pointers, so one table serves each of the three pairs
// passed in below. The two must belong together: a sort of another list would leave this one in
// input order.
template <class T, class Sort>
void ExpectSortedByLayer(TShapeList<T> TScaleCanvas::*list, Sort sort) {
    for (const TSortCase& c : kSortCases) {
        ConversionCanvas canvas;
        TScaleCanvas& sc = canvas.sc;
        // The address of each record in input order, with a null for an empty slot so that the
        // positions in order still fit. Comparing addresses shows that the sort moves the records
        // themselves and does not copy them.
        std::vector<const T*> made;
        for (const int layer : c.layers) {
            if (layer < 0) {
                (sc.*list).Add(nullptr);
                made.push_back(nullptr);
                continue;
            }
            // Ownership passes to the list. The plain pointer that Add returns is kept for
            // comparison and must not be deleted.
            auto record = std::make_unique<T>();
            record->LAYAR = layer;
            made.push_back((sc.*list).Add(std::move(record)));
        }
        (sc.*sort)();
        // Smaller than the input when there were empty slots: {2, -1, 5} goes in as three entries
        // and comes out as two.
        ASSERT_EQ((sc.*list).Count(), static_cast<int>(c.order.size())) << c.name;
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ((sc.*list)[static_cast<int>(i)], made[static_cast<size_t>(c.order[i])])
                << c.name << " position " << i;
    }
}

TEST(LayerSorts, HighestLayerFirstAndStable) {
    ExpectSortedByLayer(&TScaleCanvas::Polygons, &TScaleCanvas::SortPolygonsByLayer);
    ExpectSortedByLayer(&TScaleCanvas::PolygonBuffer, &TScaleCanvas::SortPolygonBufferByLayer);
    ExpectSortedByLayer(&TScaleCanvas::Images, &TScaleCanvas::SortImagesByLayer);
}

} // namespace
