// Snapping a clicked pixel to a search point: the categories of each finder, their order and
// tie-breaks, ends, crossings, midpoints, circle division points, the grid, feet on lines, the
// 10-pixel radius, visible and searchable shapes, and the current pointers the finders move.
#include "engine/DocumentSettings.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "engine/ScaleCanvas.h"
#include "engine/Transforms.h"
#include "engine/ViewState.h"

#include "shapes/ShapeFamily.h"
#include "support/CanvasFixtures.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both outputs are set to this value before a finder runs, so a miss can be shown to have left
// them alone. It is negative and so lies off the 400 x 300 canvas, where no expected point of the
// tables lies, and a float holds it exactly.
constexpr float kUntouched = -777;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 400 x 300 pixel canvas at magnification 1 (y down): a click pixel is its own world point and
// the snap radius is 10 world units. The paper frame lies far off unless a case moves it.
struct TSnapCanvas : TPixelCanvasBase {
    TSnapCanvas() : TPixelCanvasBase(400, 300) {
        // The corners of the paper are search points too, even when the frame is not drawn. With
        // the frame near a click, a corner could answer where a case expects a shape or nothing at
        // all, so cases about the paper set their own frame.
        sc.DocumentSettings().PaperFrame = {5000, 5000, 5100, 5100};
    }
};

// The helpers that assert return void because gtest's ASSERT macros need it. A failed assertion
// leaves only the helper: the case goes on with a drawing that lacks the shape, and its own
// expectations then fail as well.
void Line(TScaleCanvas& sc, float x1, float y1, float x2, float y2, int show = 1, int search = 1) {
    ASSERT_EQ(sc.AddLine(1, 1, x1, y1, x2, y2, 0, show, search), 0);
}
// A full circle unless angles are given.
void Arc(TScaleCanvas& sc, float x, float y, float r, float sa = 0, float ea = 0,
         float flatness = 1, float tilt = 0, int show = 1, int search = 1) {
    // Equal angles, as in the default 0 and 0, stand for the whole curve, which has no ends to
    // snap to. The second semi-axis is the radius times the flatness: r = 50 with flatness 0.5
    // gives semi-axes 50 and 25.
    ASSERT_EQ(sc.AddArc(1, 1, x, y, r, sa, ea, flatness, tilt, 0, show, search), 0);
}
void Point(TScaleCanvas& sc, float x, float y, int show = 1, int search = 1) {
    ASSERT_EQ(sc.AddPoint(1, 0, x, y, show, search), 0);
}
void Polygon(TScaleCanvas& sc, std::initializer_list<PolyPoint> vertices, int show = 1,
             int search = 1) {
    // AddPolygon takes the vertices and their count as separate arguments, so the list is first
    // copied into a vector and the count taken from that same vector. The two can then not
    // disagree.
    const std::vector<PolyPoint> cells(vertices);
    ASSERT_EQ(sc.AddPolygon(cells, static_cast<int>(cells.size()), 1, 1, 2, 1, 0, show, search, "",
                            256, 256, 0),
              0);
}
// Vertices (x1, y1), (x2, y1), (x2, y2), (x1, y2): edge 0 runs along y1, edge 3 closes on x1.
void Square(TScaleCanvas& sc, float x1, float y1, float x2, float y2, int show = 1,
            int search = 1) {
    // The first corner named is vertex 0, and x1 may be greater than x2. Square(sc, 97, 100, 0,
    // 200) puts vertex 0 at (97, 100) and runs edge 0 to the left, which lets a case choose the
    // vertex near the click and keep the rest of the shape away from it.
    Polygon(sc, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, show, search);
}
// A text box by its corners: bottom-left, top-left, top-right, bottom-right.
void TextBox(TScaleCanvas& sc, TFloatPoint bottomLeft, TFloatPoint topLeft, TFloatPoint topRight,
             TFloatPoint bottomRight, int show = 1, int search = 1) {
    // The record is filled by hand and added to the list directly, so its four corners are exactly
    // the ones given and a case can place a turned box freely. The list takes over ownership
    // through the moved pointer.
    auto text = std::make_unique<TAText>();
    text->X1 = bottomLeft.X, text->Y1 = bottomLeft.Y, text->X2 = topLeft.X, text->Y2 = topLeft.Y;
    text->X3 = topRight.X, text->Y3 = topRight.Y, text->X4 = bottomRight.X;
    text->Y4 = bottomRight.Y;
    text->Show = static_cast<TByte>(show);
    text->Search = static_cast<TByte>(search);
    text->TEXT = "A";
    sc.Texts.Add(std::move(text));
}
// An unturned text box from (left, bottom) to (right, top).
void Text(TScaleCanvas& sc, float left, float bottom, float right, float top, int show = 1,
          int search = 1) {
    TextBox(sc, {left, bottom}, {left, top}, {right, top}, {right, bottom}, show, search);
}
// The box 42.4 long and 14.1 high turned by 45 degrees, bottom-left corner at (100, 100); its
// centre is (110, 120). Clicks inside it are kept off the rows of its corners, where the
// crossing count of the containment test skips the corner.
void TurnedText(TScaleCanvas& sc) {
    // The centre is the mean of the corners: (100 + 90 + 120 + 130) / 4 = 110 and (100 + 110 + 140
    // + 130) / 4 = 120. The upright box around the corners runs from (90, 100) to (130, 140) and
    // holds points that the turned text does not.
    TextBox(sc, {100, 100}, {90, 110}, {120, 140}, {130, 130});
}
// A placed picture by its two stored corners.
void Picture(TScaleCanvas& sc, float x1, float y1, float x2, float y2, int show = 1,
             int search = 1) {
    // Only two opposite corners are stored. The other two are made by mixing them, (x1, y2) and
    // (x2, y1), and are search points as well. The corners may come in any order: some cases pass
    // x1 greater than x2.
    auto image = std::make_unique<TAGazou>();
    image->X1 = x1, image->Y1 = y1, image->X2 = x2, image->Y2 = y2;
    image->FileName = "./a.bmp";
    image->Show = static_cast<TByte>(show);
    image->Search = static_cast<TByte>(search);
    sc.Images.Add(std::move(image));
}
// Origin 0 and step 10 put the grid points on the multiples of ten. A click at (13, 21) is then
// 3.16 from (10, 20), inside a third of a step (3.33), while (15, 25) is 7.07 from its nearest
// grid points.
void GridOf10(TScaleCanvas& sc) {
    sc.View().Grid = true;
    sc.View().Grid_x0 = sc.View().Grid_y0 = 0;
    sc.View().Grid_dx = sc.View().Grid_dy = 10;
}

using TBuild = void (*)(TScaleCanvas&);

// One click on a drawing and the point a finder should give (none when found is false).
struct TSnapCase {
    // The name is printed with each failed expectation. It is the only thing that tells which row
    // of a table went wrong, so it should stay distinct within its table.
    const char* name;
    TBuild build;
    int px, py;
    bool found;
    // The expected point may be left out of a row whose found is false, because RunCases then
    // compares with kUntouched instead.
    float x = 0, y = 0;
    // Wide enough for float rounding at coordinates of a few hundred. Rows whose point comes out
    // of the crossing of an ellipse and a circle widen it to 0.05.
    float tolerance = 1e-4f;
};

using TFinder = bool (*)(TScaleCanvas&, int, int, float&, float&);

// Each row is checked in three ways: the finder's return value, the point it gives, and, on a
// miss, that both outputs still hold what they held before the call.
void RunCases(const TSnapCase* begin, const TSnapCase* end, TFinder finder) {
    for (const TSnapCase* c = begin; c != end; ++c) {
        // A new canvas for each row, so that shapes, grid settings, the paper frame and the
        // current pointers of one row can't reach the next.
        TSnapCanvas canvas;
        c->build(canvas.sc);
        float x = kUntouched, y = kUntouched;
        const bool found = finder(canvas.sc, c->px, c->py, x, y);
        EXPECT_EQ(found, c->found) << c->name;
        // A miss is expected to leave the outputs as they were, so the wanted point falls back to
        // the value they were given before the call. A finder that wrote the click or a
        // half-computed point and then returned false would fail here.
        const float wantX = c->found ? c->x : kUntouched, wantY = c->found ? c->y : kUntouched;
        EXPECT_NEAR(x, wantX, c->tolerance) << c->name;
        EXPECT_NEAR(y, wantY, c->tolerance) << c->name;
    }
}

// Takes the number of rows from the array type, so a row can be added to a table without a count
// to keep in step.
template <size_t N> void RunCases(const TSnapCase (&cases)[N], TFinder finder) {
    RunCases(cases, cases + N, finder);
}

// These small functions bring the member functions to the one signature TFinder, so that the same
// runner serves four finders. The finders with further arguments, such as a step or a reference
// point, have their own loops instead.
bool SearchPoint(TScaleCanvas& sc, int px, int py, float& x, float& y) {
    return sc.FindSearchPoint(px, py, x, y);
}
bool ByPriority(TScaleCanvas& sc, int px, int py, float& x, float& y) {
    return sc.FindSearchPointByPriority(px, py, x, y);
}
bool MidPoint(TScaleCanvas& sc, int px, int py, float& x, float& y) {
    return sc.FindMidPoint(px, py, x, y);
}
bool OnLine(TScaleCanvas& sc, int px, int py, float& x, float& y) {
    return sc.FindPointOnLine(px, py, x, y);
}

// The ellipse of semi-axes 50 and 25 about (100, 100) meets the circle of radius 30 about
// (150, 100) at x = 100 + (100 - sqrt(3325)) / 1.5, y = 100 +- sqrt(625 - (x - 100)^2 / 4).
constexpr float kEllipseCircleX = 128.22478f, kEllipseCircleY = 120.63580f;

// --- FindSearchPoint ---------------------------------------------------------------------------

TEST(FindSearchPoint, CategoriesOrderAndTieBreaks) {
    // The expected order is: a grid point in reach wins at once, then the nearest point shape,
    // then the nearest of all the remaining candidates. Among those the order of collection
    // matters only at equal distances, because a later candidate must be strictly nearer to
    // replace an earlier one.
    const TSnapCase cases[] = {
        {"grid point within a third of a step", [](TScaleCanvas& sc) { GridOf10(sc); }, 13, 21,
         true, 10, 20},
        {"grid point 7.07 away: the ordinary search goes on",
         [](TScaleCanvas& sc) {
             // The line's end is 2.83 from the click at (15, 25). No grid point is within a third
             // of a step, so the grid gives no answer and must not end the search either.
             GridOf10(sc);
             Line(sc, 17, 27, 200, 200);
         },
         15, 25, true, 17, 27},
        {"grid off: no grid point",
         [](TScaleCanvas& sc) {
             // Origin and step stay set and only the switch is turned off. The click is the one
             // that gave (10, 20) above, so the switch alone decides.
             GridOf10(sc);
             sc.View().Grid = false;
         },
         13, 21, false},
        {"grid beats a point shape",
         [](TScaleCanvas& sc) {
             // The point shape lies exactly on the click and still loses to the grid point 3.16
             // away. Between these two categories rank counts, not distance.
             GridOf10(sc);
             Point(sc, 13, 21);
         },
         13, 21, true, 10, 20},
        {"point shape 8 away beats a line end 2 away",
         [](TScaleCanvas& sc) {
             // Point shapes are a rank of their own: one anywhere inside the radius ends the
             // search before line ends are compared, so the end only 2 away is not taken.
             Point(sc, 108, 100);
             Line(sc, 102, 100, 102, 250);
         },
         100, 100, true, 108, 100},
        {"nearest of two point shapes",
         [](TScaleCanvas& sc) {
             // The first point is 6 away and the second 3 away. This shows that the search does
             // not stop at the first point shape in reach, as it would by taking the first hit.
             Point(sc, 106, 100);
             Point(sc, 103, 100);
         },
         100, 100, true, 103, 100},
        {"point shapes at equal distances: the first",
         [](TScaleCanvas& sc) {
             // Both points are 6 away, on opposite sides of the click. The first stays because the
             // second is not strictly nearer; a comparison with "less or equal" would turn the
             // result round.
             Point(sc, 106, 100);
             Point(sc, 94, 100);
         },
         100, 100, true, 106, 100},
        {"point shape exactly 10 away is out", [](TScaleCanvas& sc) { Point(sc, 110, 100); }, 100,
         100, false},
        {"line end 9.9 away", [](TScaleCanvas& sc) { Line(sc, 109.9f, 100, 300, 100); }, 100, 100,
         true, 109.9f, 100},
        {"line end exactly 10 away: nothing within 10 pixels",
         [](TScaleCanvas& sc) { Line(sc, 110, 100, 300, 100); }, 100, 100, false},
        {"nearer end of a short line", [](TScaleCanvas& sc) { Line(sc, 95, 100, 103, 100); }, 100,
         100, true, 103, 100},
        {"crossing of two segments",
         [](TScaleCanvas& sc) {
             // The crossing is 3.6 from the click and the four ends are about 50 away, so the
             // crossing is the only candidate in reach.
             Line(sc, 50, 100, 150, 100);
             Line(sc, 100, 50, 100, 150);
         },
         103, 102, true, 100, 100},
        {"segments meeting only on an extension: the end, not the crossing",
         [](TScaleCanvas& sc) {
             // The vertical line starts at y = 108 and does not reach the horizontal one at y =
             // 100. Its extension would meet it exactly at the click, distance 0, yet the end 8
             // away is expected: a crossing must lie on both segments.
             Line(sc, 50, 100, 150, 100);
             Line(sc, 100, 108, 100, 250);
         },
         100, 100, true, 100, 108},
        {"line end and crossing at equal distance: the end, collected first",
         [](TScaleCanvas& sc) {
             // From the click at (103, 104) the crossing (100, 100) and the third line's end (106,
             // 108) are both a 3-4-5 triangle away, distance 5. Whole numbers make the tie exact,
             // so the row tests the order of collection and not rounding.
             Line(sc, 50, 100, 150, 100);
             Line(sc, 100, 50, 100, 150);
             Line(sc, 106, 108, 200, 300);
         },
         103, 104, true, 106, 108},
        {"full circle has no ends", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50); }, 150, 100,
         false},
        {"half circle gives its ends", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50, 0, 180); }, 148,
         103, true, 150, 100},
        {"line meets circle: the meeting nearer the click",
         [](TScaleCanvas& sc) {
             // The line meets the circle at x = 50 and at x = 150. From the click at (152, 104)
             // the second is 4.47 away and the first over 100, so both meetings have to be
             // weighed, not just the first one computed.
             Line(sc, 0, 100, 300, 100);
             Arc(sc, 100, 100, 50);
         },
         152, 104, true, 150, 100},
        {"two circles",
         [](TScaleCanvas& sc) {
             // The centres are 60 apart, so the circles meet halfway at x = 130, and with radius
             // 50 the height is sqrt(50 * 50 - 30 * 30) = 40. The meetings are (130, 140) and
             // (130, 60), and the click is 1.41 from the first.
             Arc(sc, 100, 100, 50);
             Arc(sc, 160, 100, 50);
         },
         131, 141, true, 130, 140},
        {"ellipse and circle",
         [](TScaleCanvas& sc) {
             Arc(sc, 100, 100, 50, 0, 0, 0.5f);
             Arc(sc, 150, 100, 30);
         },
         128, 118, true, kEllipseCircleX, kEllipseCircleY, 0.05f},
        {"circle and ellipse, listed the other way",
         [](TScaleCanvas& sc) {
             // The same two curves as in the row before, stored in the opposite order. The
             // expected point is the same, so the solution may not depend on which curve comes
             // first in the list.
             Arc(sc, 150, 100, 30);
             Arc(sc, 100, 100, 50, 0, 0, 0.5f);
         },
         128, 118, true, kEllipseCircleX, kEllipseCircleY, 0.05f},
        {"paper-frame corner with the frame off",
         [](TScaleCanvas& sc) {
             // The corner (100, 250) is 4.47 from the click. Waku switches the drawing of the
             // frame, and the row holds that a frame that is not drawn still gives its corners.
             sc.DocumentSettings().PaperFrame = {100, 100, 300, 250};
             sc.Waku = false;
         },
         104, 252, true, 100, 250},
        {"line end and paper-frame corner at equal distance: the end",
         [](TScaleCanvas& sc) {
             // The line's end (96, 98) and the corner (100, 100) are both 2 and 1 pixels from the
             // click at (98, 99). The paper's corners are collected after the shapes, so the line
             // keeps the tie.
             sc.DocumentSettings().PaperFrame = {100, 100, 300, 250};
             Line(sc, 96, 98, 0, 0);
         },
         98, 99, true, 96, 98},
    };
    RunCases(cases, SearchPoint);
}

TEST(FindSearchPoint, TextAndPictureCornersAfterTheArcsBeforeThePaper) {
    // Corners of texts and pictures compete by distance with line ends and arc ends here, unlike
    // in the search by priority below, where rank comes first. The ties in this table pin the
    // order of collection: arcs, texts, pictures, paper.
    const TSnapCase cases[] = {
        {"text corner", [](TScaleCanvas& sc) { Text(sc, 100, 100, 160, 120); }, 157, 117, true, 160,
         120},
        {"corner of a turned text box", [](TScaleCanvas& sc) { TurnedText(sc); }, 92, 107, true, 90,
         110},
        {"picture corner made of x1 and y2",
         [](TScaleCanvas& sc) { Picture(sc, 50, 50, 150, 120); }, 53, 117, true, 50, 120},
        {"picture corner made of x2 and y1",
         [](TScaleCanvas& sc) { Picture(sc, 50, 50, 150, 120); }, 147, 53, true, 150, 50},
        {"text corner exactly 10 away is out",
         [](TScaleCanvas& sc) { Text(sc, 110, 100, 200, 150); }, 100, 100, false},
        {"arc end and text corner at equal distance: the arc end, collected first",
         [](TScaleCanvas& sc) {
             // The text's corner at x = 156 and the arc's end at x = 150 are both 3 from the
             // click. The text is added first and the arc wins all the same, because texts and
             // arcs are kept in separate lists and the order of adding across them is not seen.
             Text(sc, 156, 100, 200, 130);
             Arc(sc, 100, 100, 50, 0, 180);
         },
         153, 100, true, 150, 100},
        {"text corner nearer than an arc end",
         [](TScaleCanvas& sc) {
             // The same drawing with the click moved by one pixel: the text's corner is now 2 away
             // and the arc's end 4, so the nearer one wins whatever its category.
             Text(sc, 156, 100, 200, 130);
             Arc(sc, 100, 100, 50, 0, 180);
         },
         154, 100, true, 156, 100},
        {"text and picture corners at equal distance: the text corner, whatever the lists hold",
         [](TScaleCanvas& sc) {
             // The picture's corner (106, 100) and the text's bottom-right corner (100, 100) are
             // each 3 away. The picture is added first to show that the order of the categories
             // decides, not the order of the calls.
             Picture(sc, 106, 100, 150, 140);
             Text(sc, 60, 100, 100, 130);
         },
         103, 100, true, 100, 100},
        {"picture and paper corners at equal distance: the picture corner",
         [](TScaleCanvas& sc) {
             // The picture's corner is at x = 94 and the paper's at x = 100, both 3 from the
             // click. In the next row the click is one pixel further right, which makes it 4
             // against 2 and gives the paper's corner.
             sc.DocumentSettings().PaperFrame = {100, 100, 300, 250};
             Picture(sc, 94, 100, 20, 50);
         },
         97, 100, true, 94, 100},
        {"paper corner nearer than a picture corner",
         [](TScaleCanvas& sc) {
             sc.DocumentSettings().PaperFrame = {100, 100, 300, 250};
             Picture(sc, 94, 100, 20, 50);
         },
         98, 100, true, 100, 100},
        {"hidden text and picture are never found; unsearchable ones are",
         [](TScaleCanvas& sc) {
             // The hidden text and picture are nearest, 1 and 2 away, so they would win if Show
             // were ignored. Of the two with Search 0, the picture at 6 beats the text at 7, so
             // Search does not keep a shape from being found.
             Text(sc, 101, 100, 200, 150, 0);
             Picture(sc, 102, 100, 200, 150, 0);
             Text(sc, 107, 100, 200, 150, 1, 0);
             Picture(sc, 106, 100, 200, 150, 1, 0);
         },
         100, 100, true, 106, 100},
        {"hidden text and picture only: nothing",
         [](TScaleCanvas& sc) {
             Text(sc, 101, 100, 200, 150, 0);
             Picture(sc, 102, 100, 200, 150, 0);
         },
         100, 100, false},
    };
    RunCases(cases, SearchPoint);
}

TEST(FindSearchPoint, OnlyVisibleShapesSearchableOrNot) {
    const TSnapCase cases[] = {
        {"hidden point, line, arc and crossing are never found",
         [](TScaleCanvas& sc) {
             // Each hidden shape would give a point in reach of (100, 104): the point shape 5
             // away, the line's end 6.4, the arc's start (100, 100) 4. The one visible line passes
             // 6 away with its ends far off, and its crossing at (100, 110) needs a hidden line.
             Point(sc, 103, 100, 0);
             Line(sc, 105, 100, 300, 100, 0);
             Arc(sc, 50, 100, 50, 0, 90, 1, 0, 0);
             Line(sc, 50, 110, 150, 110);
             Line(sc, 100, 50, 100, 150, 0);
         },
         100, 104, false},
        {"point that cannot be picked", [](TScaleCanvas& sc) { Point(sc, 103, 100, 1, 0); }, 100,
         100, true, 103, 100},
        {"line that cannot be picked", [](TScaleCanvas& sc) { Line(sc, 105, 100, 300, 100, 1, 0); },
         100, 100, true, 105, 100},
        {"crossing with an arc that cannot be picked",
         [](TScaleCanvas& sc) {
             // The arc is visible with Search 0. The flag bars it neither from being found itself
             // nor from taking part in a crossing with another shape.
             Line(sc, 0, 100, 300, 100);
             Arc(sc, 100, 100, 50, 0, 0, 1, 0, 1, 0);
         },
         152, 104, true, 150, 100},
    };
    RunCases(cases, SearchPoint);
}

TEST(FindSearchPoint, PolygonVerticesAndEdges) {
    // Polygons take part as their edges: a vertex counts like a line's end, and an edge crosses
    // lines, arcs and other edges like a segment. The ties place them after the lines and before
    // the arcs.
    const TSnapCase cases[] = {
        {"polygon vertex", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); }, 147, 53, true,
         150, 50},
        {"vertex of the closing edge", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); }, 52,
         147, true, 50, 150},
        {"polygon vertex nearer than a line end",
         [](TScaleCanvas& sc) {
             Line(sc, 106, 100, 300, 100);
             Square(sc, 97, 100, 0, 200);
         },
         100, 100, true, 97, 100},
        {"line end and polygon vertex at equal distance: the line end, collected first",
         [](TScaleCanvas& sc) {
             // The vertex at x = 96 and the line's end at x = 104 are both 4 away. The polygon is
             // added first and loses, so lines are collected before polygons whatever the order of
             // the calls.
             Square(sc, 96, 100, 0, 200);
             Line(sc, 104, 100, 300, 100);
         },
         100, 100, true, 104, 100},
        {"vertex and arc end at equal distance: the vertex, collected first",
         [](TScaleCanvas& sc) {
             // The arc about (54, 100) with radius 50 starts at (104, 100), and the vertex is at
             // (96, 100): both are 4 from the click. The vertex is kept, so polygons come before
             // arcs.
             Arc(sc, 54, 100, 50, 0, 90);
             Square(sc, 96, 100, 200, 200);
         },
         100, 100, true, 96, 100},
        {"polygons at equal distance: the later one's vertex, the list walked from its end",
         [](TScaleCanvas& sc) {
             // Both vertices are 4 away. Point shapes settle such a tie for the first in the list,
             // but polygons are walked backwards, so the last one is collected first and kept.
             // Turning the walk round would change which vertex a user gets.
             Square(sc, 104, 100, 200, 200);
             Square(sc, 96, 100, 0, 200);
         },
         100, 100, true, 96, 100},
        {"polygon edge crossing a line",
         [](TScaleCanvas& sc) {
             Square(sc, 50, 50, 150, 150);
             Line(sc, 100, 0, 100, 200);
         },
         103, 52, true, 100, 50},
        {"closing edge crossing a line",
         [](TScaleCanvas& sc) {
             // The edge from (50, 150) back to (50, 50) is not in the vertex list and exists only
             // by closing the ring. The line also crosses the slanted edge, at (100, 100), but
             // that is out of reach of the click.
             Polygon(sc, {{50, 50}, {150, 50}, {50, 150}});
             Line(sc, 0, 100, 200, 100);
         },
         52, 103, true, 50, 100},
        {"edges of two polygons crossing",
         [](TScaleCanvas& sc) {
             Square(sc, 50, 50, 150, 150);
             Square(sc, 100, 0, 200, 100);
         },
         103, 53, true, 100, 50},
        {"crossing edges of one polygon",
         [](TScaleCanvas& sc) {
             // The vertices run so that edge 0 and edge 2 are the two diagonals and cross at (100,
             // 100), 3 from the click. The search by priority gives nothing for the same drawing
             // and click.
             Polygon(sc, {{0, 0}, {200, 200}, {200, 0}, {0, 200}});
         },
         103, 100, true, 100, 100},
        {"polygon edge meets a circle",
         [](TScaleCanvas& sc) {
             Square(sc, 0, 100, 300, 200);
             Arc(sc, 100, 100, 50);
         },
         152, 104, true, 150, 100},
        {"polygon edge near the click with no point of its own in reach",
         [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); }, 100, 52, false},
        {"hidden polygon is never found",
         [](TScaleCanvas& sc) {
             // If the hidden polygon counted, its vertex (97, 100) would be 5 from the click. The
             // visible line passes 1 away but has its ends at y = 0 and y = 300, so it adds no
             // point of its own.
             Square(sc, 97, 100, 0, 200, 0);
             Line(sc, 100, 0, 100, 300);
         },
         101, 103, false},
        {"polygon that cannot be picked is found",
         [](TScaleCanvas& sc) { Square(sc, 97, 100, 0, 200, 1, 0); }, 100, 100, true, 97, 100},
        {"polygon without vertices",
         [](TScaleCanvas& sc) {
             // A polygon of no vertices is accepted and stored. The click is at the origin so that
             // a point made up from zeroes, or an edge read from an empty list, would show as a
             // false hit.
             ASSERT_EQ(sc.AddPolygon({}, 0, 1, 1, 2, 1, 0, 1, 1, "", 256, 256, 0), 0);
         },
         0, 0, false},
    };
    RunCases(cases, SearchPoint);
}

// A polygon far from the click is ruled out by its box before any edge is looked at, so a
// drawing of large polygons costs one box test each; the polygon near the click still counts.
// Clicks among a hundred large rings far away cost well below the same clicks inside a hundred
// such rings, whose edges must all be measured: both in this thread's processor time, on the same
// machine and build, so that the comparison holds at any speed and load. The boxes cost a fifth
// of the edges in the sanitizer build here, less in others; measuring the far rings' edges would
// cost as much.
TEST(FindSearchPoint, LargePolygonsFarFromTheClickCostOnlyTheirBoxes) {
    // A ring of 20000 vertices about a centre.
    const auto ring = [](float cx, float cy, float radius) {
        std::vector<PolyPoint> points(20000);
        for (size_t i = 0; i < points.size(); ++i) {
            // The angle is worked out in double and only the finished coordinate becomes a float.
            // With radius 500 an edge is only about 0.16 long, so rounding in the angle would
            // matter sooner than with large edges.
            const double a = 2 * 3.14159265358979 * static_cast<double>(i) / points.size();
            points[i] = {static_cast<float>(cx + radius * std::cos(a)),
                         static_cast<float>(cy + radius * std::sin(a))};
        }
        return points;
    };
    const auto add = [](TScaleCanvas& sc, const std::vector<PolyPoint>& points) {
        EXPECT_EQ(sc.AddPolygon(points, static_cast<int>(points.size()), 1, 1, 2, 1, 0, 1, 1, "",
                                256, 256, 0),
                  0);
    };
    // The processor time of five rounds of clicks by the square's corner, each kind of search.
    const auto clicks = [](TScaleCanvas& sc, const char* where) {
        SCOPED_TRACE(where);
        // Processor time of this thread, not time on the clock, so other tests or programs running
        // at the same time don't count.
        const double start = ThreadSeconds();
        float x = 0, y = 0;
        for (int i = 0; i < 5; ++i) {
            // EXPECT is used because this lambda returns a value, which ASSERT does not allow. The
            // four calls cover the finders that look at polygon edges: the vertex (150, 50) is
            // 4.24 from the first click, and edge 0 is 2 from the last one.
            EXPECT_TRUE(sc.FindSearchPoint(147, 53, x, y));
            EXPECT_TRUE(sc.FindSearchPointByPriority(147, 53, x, y));
            EXPECT_TRUE(sc.FindMidPoint(120, 52, x, y));
            EXPECT_TRUE(sc.FindPointOnLine(120, 52, x, y));
        }
        // The time is taken before the checks on x and y, so these are not part of what is
        // measured.
        const double seconds = ThreadSeconds() - start;
        // Every call writes the same x and y, so what is left is the answer of the last one,
        // FindPointOnLine: the foot of (120, 52) on the edge y = 50. It shows that the rings did
        // not change the result.
        EXPECT_EQ(x, 120);
        EXPECT_EQ(y, 50);
        return seconds;
    };
    // Both canvases hold the same number of rings, the same number of vertices and the same square
    // under the same clicks. Only the place of the rings differs, so the difference in time comes
    // from the edges that have to be measured.
    TSnapCanvas far, around;
    for (int p = 0; p < 100; ++p) {
        // The centres run from x = 3000 to 3990 with radius 500, so no box starts below 2500 on
        // either axis and a click near (147, 53) is far outside each of them.
        add(far.sc, ring(static_cast<float>(3000 + 10 * p), 3000, 500));
        // Boxes that hold the clicks, edges far from them.
        add(around.sc, ring(100, 100, static_cast<float>(400 + p)));
    }
    // The square gives each finder something to find, so a search that skipped too many polygons
    // would fail on its result and not merely look fast.
    Square(far.sc, 50, 50, 150, 150);
    Square(around.sc, 50, 50, 150, 150);
    const double amongFar = clicks(far.sc, "a hundred rings far away");
    const double insideAll = clicks(around.sc, "inside a hundred rings");
    EXPECT_LT(amongFar, insideAll / 2) << "seconds of work among the rings and inside them";
}

// The box test that every polygon gets first rules out only clicks that no edge is near: over
// a field of clicks, a polygon's edge is found exactly where some edge is near.
TEST(SnapReach, PolygonEdgesAreFoundExactlyWhereTheNearTestSaysSo) {
    struct Shape {
        const char* name;
        // The shapes include ones where the edge list degenerates. With one vertex the only edge
        // runs from the vertex to itself, and with two the edge and its closing edge lie on each
        // other. Their boxes can be thin or have no size at all, so the radius around them has to
        // count.
        std::vector<PolyPoint> vertices;
    } const polygons[] = {
        {"square", {{100, 80}, {300, 80}, {300, 220}, {100, 220}}},
        {"slanted triangle", {{60, 40}, {340, 120}, {150, 260}}},
        {"thin sliver", {{50, 150}, {350, 153}, {200, 151}}},
        {"one vertex", {{200, 150}}},
        {"two vertices", {{120, 100}, {280, 200}}},
    };
    for (const Shape& shape : polygons) {
        TSnapCanvas canvas;
        TScaleCanvas& sc = canvas.sc;
        ASSERT_EQ(sc.AddPolygon(shape.vertices, static_cast<int>(shape.vertices.size()), 1, 1, 2, 1,
                                0, 1, 1, "", 256, 256, 0),
                  0);
        // The comparison reads the vertices back from the stored polygon, so both sides work from
        // the same numbers even if storing had changed them.
        const TAPolygon& stored = *sc.Polygons[0];
        int disagreements = 0;
        // Every third pixel in both directions makes 100 rows of 134 clicks. That covers the
        // inside, the edges, the rim of the radius and the area beyond the box's corners.
        for (int py = 0; py < 300; py += 3) {
            for (int px = 0; px < 400; px += 3) {
                bool near = false;
                // The reference answer is found the slow way: each edge is measured by itself with
                // no box test before it. The remainder in the vertex index closes the ring. The
                // radius 10 has to match that of the finder, or the clicks along the rim would
                // disagree.
                for (int k = 0; k < stored.Count() && !near; ++k) {
                    const PolyPoint& a = stored.Vertex(k);
                    const PolyPoint& b = stored.Vertex((k + 1) % stored.Count());
                    near = ShapeFamily::NearLine(MakeLine(a.x, a.y, b.x, b.y), float(px), float(py),
                                                 10)
                               .Class > 0;
                }
                float x = 0, y = 0;
                // Clicks where the two answers differ are counted and checked once per shape,
                // since an expectation for each click could print thousands of failures. A miss
                // and a false hit both count.
                disagreements += sc.FindPointOnLine(px, py, x, y) != near;
            }
        }
        EXPECT_EQ(disagreements, 0) << shape.name;
    }
}

// Two ellipses tilted alike are solved in the frame of the second: the point found for the
// turned drawing is the turned point of the drawing before the turn.
TEST(FindSearchPoint, TwoTiltedEllipsesMeetWhereTheUnturnedOnesDo) {
    // The flat drawing can be solved by hand. With u and v measured from (150, 150), the ellipses
    // give 3.75 u^2 - 320 u + 5700 = 0, so u = (320 - 130) / 7.5 = 25.33 and v = 27.19. They meet
    // at (175.33, 177.19), right by the click at (175, 177).
    const float cx = 150, cy = 150, turn = 30;
    TSnapCanvas flat;
    Arc(flat.sc, cx, cy, 60, 0, 0, 0.5f, 0);
    // Radius 40 with tilt 90 sets the long axis upright, so this ellipse reaches 20 sideways and
    // 40 up and down about its centre.
    Arc(flat.sc, cx + 40, cy, 40, 0, 0, 0.5f, 90);
    float fx = 0, fy = 0;
    ASSERT_TRUE(flat.sc.FindSearchPoint(175, 177, fx, fy));

    TSnapCanvas turned;
    float ax = cx + 40, ay = cy;
    // Turning the whole drawing moves the second centre around the first and adds the turn to both
    // tilts. With only one of the two done it would be another drawing, and the points could not
    // be compared.
    RotatePoint(ax, ay, cx, cy, turn);
    Arc(turned.sc, cx, cy, 60, 0, 0, 0.5f, turn);
    Arc(turned.sc, ax, ay, 40, 0, 0, 0.5f, 90 + turn);
    float wantX = fx, wantY = fy;
    RotatePoint(wantX, wantY, cx, cy, turn);
    float x = 0, y = 0;
    // The click must be a whole pixel, so it is up to half a pixel off the wanted point on each
    // axis. That is well inside the snap radius, and the finder has to give the exact meeting
    // back.
    ASSERT_TRUE(turned.sc.FindSearchPoint(static_cast<int>(std::lround(wantX)),
                                          static_cast<int>(std::lround(wantY)), x, y));
    EXPECT_NEAR(x, wantX, 0.05);
    EXPECT_NEAR(y, wantY, 0.05);
    // And the point lies on both turned ellipses.
    const auto onEllipse = [&](float ex, float ey, float a, float b, float tilt) {
        // Turning the point back by the tilt puts it into the ellipse's own axes, where the sum of
        // the squared ratios is 1 on the curve. This check does not lean on the point found in the
        // flat drawing.
        float u = x, v = y;
        RotatePoint(u, v, ex, ey, -tilt);
        return (u - ex) * (u - ex) / (a * a) + (v - ey) * (v - ey) / (b * b);
    };
    EXPECT_NEAR(onEllipse(cx, cy, 60, 30, turn), 1, 0.01);
    EXPECT_NEAR(onEllipse(ax, ay, 40, 20, 90 + turn), 1, 0.01);
}

// Crossings are sought only among the shapes within reach of the click, so a large drawing
// costs one cheap test per shape.
TEST(FindSearchPoint, LargeDrawingIsWalkedOnce) {
    TSnapCanvas canvas;
    for (int i = 0; i < 100000; ++i) {
        // The shapes pile up on 300 columns, so a great many of them cross one another. Testing
        // each pair would mean about 20 billion pairs for 200000 shapes. They all lie hundreds of
        // units from the click, beyond its reach.
        const float x = 1000 + static_cast<float>(i % 300);
        Line(canvas.sc, x, 1000, x, 1300);
        Arc(canvas.sc, x, 1000, 50);
    }
    // The only two lines near the click are added last, so the walk has to get through the whole
    // drawing before it meets them.
    Line(canvas.sc, 50, 100, 150, 100);
    Line(canvas.sc, 100, 50, 100, 150);
    // Seeking crossings among all the shapes would not end in any time a user waits.
    const THangGuard guard("clicks on a drawing of 200000 shapes");
    float x = 0, y = 0;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(canvas.sc.FindSearchPoint(103, 102, x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
}

// The cheap reach test that every arc gets first rules out only clicks the near test would
// rule out too: over a field of clicks, an arc is found exactly where its curve is near.
TEST(SnapReach, ArcsAreFoundExactlyWhereTheNearTestSaysSo) {
    struct Shape {
        const char* name;
        // The rows cover both signs of the radius, a flatness above 1, where the second semi-axis
        // is the longer one, and a span of angles that leaves part of the curve out. Each of them
        // could make a simple bound by the radius too small or too wide.
        float r, sa, ea, flatness, tilt;
    } const arcs[] = {
        {"circle", 60, 0, 0, 1, 0},
        {"flat tilted ellipse", 80, 0, 0, 0.3f, 35},
        {"tall ellipse", 30, 0, 0, 2.5f, 0},
        {"circle smaller than the radius", 3, 0, 0, 1, 0},
        {"ellipse arc", 70, 200, 330, 0.6f, -20},
        {"negative radius", -50, 0, 0, 0.5f, 10},
    };
    for (const Shape& a : arcs) {
        TSnapCanvas canvas;
        TScaleCanvas& sc = canvas.sc;
        Arc(sc, 200, 150, a.r, a.sa, a.ea, a.flatness, a.tilt);
        const TAArc& stored = *sc.Arcs[0];
        int disagreements = 0;
        for (int py = 0; py < 300; py += 3) {
            for (int px = 0; px < 400; px += 3) {
                int kind = 0;
                TALine line;
                TAArc copy;
                // The canvas holds nothing but this arc, so any hit is the arc and kind need not
                // be looked at here.
                const bool found = sc.FindLineOrArcAt(px, py, kind, line, copy);
                // The near test measures the stored arc at the same radius of 10. A reach test
                // that is too tight shows up as a click that is near but not found.
                const bool near = PointNearArc(MakePoint(float(px), float(py)), stored, 10);
                disagreements += found != near;
            }
        }
        EXPECT_EQ(disagreements, 0) << a.name;
    }
}

// --- FindSearchPointByPriority
// --------------------------------------------------------------------

TEST(FindSearchPointByPriority, CategoriesOrderAndTieBreaks) {
    // Here the first category with an answer wins, even over a nearer point of a later one. Within
    // the lines, an end in reach is held as pending until the next visible line: that line
    // replaces it with an end as near or nearer, or settles it by having none.
    const TSnapCase cases[] = {
        {"grid first",
         [](TScaleCanvas& sc) {
             GridOf10(sc);
             Point(sc, 13, 21);
         },
         13, 21, true, 10, 20},
        {"point shape 8 away beats a line end 2 away",
         [](TScaleCanvas& sc) {
             Line(sc, 102, 100, 102, 250);
             Point(sc, 108, 100);
         },
         100, 100, true, 108, 100},
        {"pending end against a nearer end of the next line",
         [](TScaleCanvas& sc) {
             // The first end is 5 away and is held, then the next line's end at 3 takes its place.
             // The far line at the end of the list is neither a candidate nor the answer.
             Line(sc, 105, 100, 300, 100);
             Line(sc, 97, 100, 97, 250);
             Line(sc, 0, 0, 5, 0);
         },
         100, 100, true, 97, 100},
        {"pending end strictly nearer than the next line's end",
         [](TScaleCanvas& sc) {
             Line(sc, 103, 100, 300, 100);
             Line(sc, 95, 100, 95, 250);
             Line(sc, 0, 0, 5, 0);
         },
         100, 100, true, 103, 100},
        {"pending end and next line's end at equal distance: the next line's",
         [](TScaleCanvas& sc) {
             // Both ends are 4 away and the later line wins, the opposite of the tie in
             // FindSearchPoint. The pending end is kept only while it is strictly nearer.
             Line(sc, 104, 100, 300, 100);
             Line(sc, 96, 100, 96, 250);
             Line(sc, 0, 0, 5, 0);
         },
         100, 100, true, 96, 100},
        {"pending end decided by a far line: a later nearer end is not looked at",
         [](TScaleCanvas& sc) {
             // The far line comes directly after the pending end, 5 away, and settles it. The
             // third line's end is only 2 away but is not reached, so the result depends on the
             // order of the list.
             Line(sc, 105, 100, 300, 100);
             Line(sc, 0, 0, 5, 0);
             Line(sc, 98, 100, 98, 250);
         },
         100, 100, true, 105, 100},
        {"pending end decided by a body line: the crossing is not sought",
         [](TScaleCanvas& sc) {
             // The second line's end (104, 104) is 4.24 from the click and becomes pending. The
             // third line has only its body in reach and settles it, although it crosses the first
             // line at (100, 100), just 1.41 away.
             Line(sc, 50, 100, 150, 100);
             Line(sc, 104, 104, 300, 300);
             Line(sc, 100, 50, 100, 150);
         },
         101, 101, true, 104, 104},
        {"hidden line does not decide a pending end",
         [](TScaleCanvas& sc) {
             // The same ends as two rows above, with the line between them hidden. A hidden line
             // is skipped before it can settle anything, so the end 2 away gets to replace the one
             // 5 away.
             Line(sc, 105, 100, 300, 100);
             Line(sc, 0, 0, 5, 0, 0);
             Line(sc, 98, 100, 98, 250);
         },
         100, 100, true, 98, 100},
        {"end of the last line", [](TScaleCanvas& sc) { Line(sc, 105, 100, 300, 100); }, 100, 100,
         true, 105, 100},
        {"body lines: the crossing of their lines",
         [](TScaleCanvas& sc) {
             Line(sc, 50, 100, 150, 100);
             Line(sc, 100, 50, 100, 150);
         },
         103, 102, true, 100, 100},
        {"body lines: a nearer crossing with the first replaces a farther one",
         [](TScaleCanvas& sc) {
             // The first line is crossed at (100, 100) and at (104, 100), which are 4.24 and 3.16
             // from the click. The walk goes on after the first crossing and takes the nearer one.
             Line(sc, 50, 100, 150, 100);
             Line(sc, 100, 50, 100, 150);
             Line(sc, 104, 50, 104, 150);
         },
         103, 103, true, 104, 100},
        {"body lines nearly parallel: their crossing is out of reach",
         [](TScaleCanvas& sc) {
             // The second line falls by 0.01 per unit, so it meets y = 100 only at x = 400, which
             // is 300 from the click. Both bodies are near, but the crossing is held to the radius
             // and dropped.
             Line(sc, 0, 100, 200, 100);
             Line(sc, 0, 104, 200, 102);
         },
         100, 101, false},
        {"arc end exactly 10 away counts", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50, 0, 180); },
         150, 110, true, 150, 100},
        {"two circles meeting",
         [](TScaleCanvas& sc) {
             Arc(sc, 100, 100, 50);
             Arc(sc, 160, 100, 50);
         },
         131, 141, true, 130, 140},
        {"two circles near the click that do not meet: no point, not the click",
         [](TScaleCanvas& sc) {
             // The circles share a centre and have radii 50 and 55, so the click lies 2 and 3 from
             // the curves but there is no meeting. The outputs must stay as they were and not
             // receive the click.
             Arc(sc, 100, 100, 50);
             Arc(sc, 100, 100, 55);
         },
         152, 100, false},
        {"body line and circle",
         [](TScaleCanvas& sc) {
             Line(sc, 0, 100, 300, 100);
             Arc(sc, 100, 100, 50);
         },
         152, 104, true, 150, 100},
        {"ellipse and circle",
         [](TScaleCanvas& sc) {
             Arc(sc, 100, 100, 50, 0, 0, 0.5f);
             Arc(sc, 150, 100, 30);
         },
         128, 118, true, kEllipseCircleX, kEllipseCircleY, 0.05f},
        {"corner of a sheet beside and above the paper",
         [](TScaleCanvas& sc) {
             // The paper is taken as one sheet of a row and column of equal sheets. With a sheet
             // of 50 by 40, the one beside and above it ends at (100, 80), which is 3.6 from the
             // click.
             sc.DocumentSettings().PaperFrame = {0, 0, 50, 40};
         },
         103, 82, true, 100, 80},
        {"hidden shapes are never found; unsearchable ones are",
         [](TScaleCanvas& sc) {
             Point(sc, 101, 100, 0);
             Line(sc, 102, 100, 300, 100, 0);
             Line(sc, 106, 100, 300, 100, 1, 0);
         },
         100, 100, true, 106, 100},
        {"nothing within 10 pixels", [](TScaleCanvas& sc) { Line(sc, 111, 100, 300, 100); }, 100,
         100, false},
    };
    RunCases(cases, ByPriority);
}

TEST(FindSearchPointByPriority, TextAndPictureCornersAfterTheArcsBeforeThePages) {
    // Here the first corner in reach ends the walk, so neither a nearer text later in the list nor
    // a nearer corner of the same box is looked at. A corner exactly 10 away counts, while the
    // general search leaves it out.
    const TSnapCase cases[] = {
        {"text corner", [](TScaleCanvas& sc) { Text(sc, 100, 100, 160, 120); }, 157, 117, true, 160,
         120},
        {"first text in list order, not the nearest",
         [](TScaleCanvas& sc) {
             Text(sc, 108, 100, 200, 150);
             Text(sc, 102, 100, 200, 150);
         },
         100, 100, true, 108, 100},
        {"first corner in corner order, not the nearest",
         [](TScaleCanvas& sc) { Text(sc, 95, 95, 105, 103); }, 104, 102, true, 95, 103},
        {"text corner exactly 10 away counts",
         [](TScaleCanvas& sc) { Text(sc, 110, 100, 200, 150); }, 100, 100, true, 110, 100},
        {"picture corners in their order: x2 y2 before the nearer x2 y1",
         [](TScaleCanvas& sc) { Picture(sc, 100, 100, 109, 108); }, 112, 100, true, 109, 108},
        {"arc end outranks a nearer text corner",
         [](TScaleCanvas& sc) {
             // The text's corner is 1 from the click and the arc's end 2. The arc wins because
             // arcs are walked before texts.
             Text(sc, 153, 100, 200, 150);
             Arc(sc, 100, 100, 50, 0, 180);
         },
         152, 100, true, 150, 100},
        {"two arcs near the click that do not meet end the search before a text corner",
         [](TScaleCanvas& sc) {
             // Two curves in reach end the search even when they give no point. The text's corner,
             // only 1 away, is therefore not offered, and the result is a miss.
             Arc(sc, 100, 100, 50);
             Arc(sc, 100, 100, 55);
             Text(sc, 153, 100, 200, 150);
         },
         152, 100, false},
        {"text corner outranks a nearer picture corner",
         [](TScaleCanvas& sc) {
             Picture(sc, 101, 100, 200, 150);
             Text(sc, 108, 100, 200, 150);
         },
         100, 100, true, 108, 100},
        {"picture corner outranks a nearer paper corner",
         [](TScaleCanvas& sc) {
             // The paper's corner is 1 away and the picture's 8, and the picture still wins. In
             // the general search the nearer paper corner would be taken.
             sc.DocumentSettings().PaperFrame = {100, 100, 300, 250};
             Picture(sc, 109, 100, 200, 200);
         },
         101, 100, true, 109, 100},
        {"hidden text and picture are passed over; unsearchable ones are not",
         [](TScaleCanvas& sc) {
             Text(sc, 101, 100, 200, 150, 0);
             Picture(sc, 102, 100, 200, 150, 0);
             Picture(sc, 107, 100, 200, 150, 1, 0);
         },
         100, 100, true, 107, 100},
    };
    RunCases(cases, ByPriority);
}

TEST(FindSearchPointByPriority, PolygonEdgesAfterTheLines) {
    const TSnapCase cases[] = {
        {"polygon vertex", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); }, 147, 53, true,
         150, 50},
        {"vertex of the closing edge", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); }, 52,
         147, true, 50, 150},
        {"pending line end against a nearer vertex of the first edge",
         [](TScaleCanvas& sc) {
             // The hidden line behind it does not settle the pending end, so the end is carried
             // over into the polygon walk. There the vertex at 3 replaces the end at 5.
             Line(sc, 105, 100, 300, 100);
             Line(sc, 0, 0, 5, 0, 0);
             Square(sc, 97, 100, 0, 200);
         },
         100, 100, true, 97, 100},
        {"pending line end strictly nearer than the first edge's vertex",
         [](TScaleCanvas& sc) {
             Line(sc, 103, 100, 300, 100);
             Line(sc, 0, 0, 5, 0, 0);
             Square(sc, 95, 100, 0, 200);
         },
         100, 100, true, 103, 100},
        {"pending line end decided by a far polygon",
         [](TScaleCanvas& sc) {
             // Polygons are walked from the end of the list, so the far square is met first and
             // settles the line's end. The vertex of the other square, 2 from the click, is not
             // compared with it.
             Line(sc, 105, 100, 300, 100);
             Line(sc, 0, 0, 5, 0, 0);
             Square(sc, 98, 100, 0, 200);
             Square(sc, 250, 250, 300, 280);
         },
         100, 100, true, 105, 100},
        {"hidden polygon does not decide a pending line end",
         [](TScaleCanvas& sc) {
             Line(sc, 105, 100, 300, 100);
             Line(sc, 0, 0, 5, 0, 0);
             Square(sc, 98, 100, 0, 200, 0);
         },
         100, 100, true, 105, 100},
        {"a near vertex outranks a nearer arc end",
         [](TScaleCanvas& sc) {
             // The arc about (52, 100) starts at (102, 100), 2 from the click, and the vertex is 6
             // away. The vertex wins because polygons are walked before arcs.
             Square(sc, 106, 100, 200, 200);
             Arc(sc, 52, 100, 50, 0, 90);
         },
         100, 100, true, 106, 100},
        {"body line and body edge: the crossing of their lines",
         [](TScaleCanvas& sc) {
             // The edge used is the closing one, from (100, 200) back to (100, 0). It meets the
             // line at (100, 100), and the polygon's vertices are far out of reach.
             Line(sc, 50, 100, 150, 100);
             Square(sc, 100, 0, 200, 200);
         },
         103, 102, true, 100, 100},
        {"body edges of two polygons",
         [](TScaleCanvas& sc) {
             Square(sc, 100, 0, 200, 200);
             Square(sc, 0, 100, 300, 280);
         },
         103, 102, true, 100, 100},
        {"a polygon's own second body edge is passed over",
         [](TScaleCanvas& sc) {
             // Two edges of the same polygon are not paired with each other here, so the crossing
             // at (100, 100), 3 from the click, is not offered. FindSearchPoint does give it for
             // the same drawing.
             Polygon(sc, {{0, 0}, {200, 200}, {200, 0}, {0, 200}});
         },
         103, 100, false},
        {"body edge and circle",
         [](TScaleCanvas& sc) {
             Square(sc, 0, 100, 300, 200);
             Arc(sc, 100, 100, 50);
         },
         152, 104, true, 150, 100},
        {"polygon that cannot be picked is found",
         [](TScaleCanvas& sc) { Square(sc, 97, 100, 0, 200, 1, 0); }, 100, 100, true, 97, 100},
    };
    RunCases(cases, ByPriority);
}

// --- Current pointers --------------------------------------------------------------------------

TEST(SnapCursors, FindersMoveOnlyTheCursorsOfTheirWalks) {
    TSnapCanvas canvas;
    TScaleCanvas& sc = canvas.sc;
    // Two of each kind are stored so that the resting place of a cursor tells how far a walk went:
    // the first record means that it stopped early, the second that it went on.
    Point(sc, 300, 300);
    Point(sc, 310, 300);
    Line(sc, 50, 100, 150, 100);
    Line(sc, 200, 200, 250, 200);
    Arc(sc, 300, 50, 10);
    Arc(sc, 350, 50, 10);
    ASSERT_EQ(sc.AddLineToBuffer(1, 1, 10, 10, 30, 10, 0, 1, 1), 0);
    ASSERT_EQ(sc.AddLineToBuffer(1, 1, 60, 60, 80, 60, 0, 1, 1), 0);
    // Adding a shape also makes it the current one, and each finder may move the cursors again.
    // They are set to null before each call, so one that is still null afterwards was not touched.
    const auto clear = [&] {
        sc.CurrentPoint = nullptr;
        sc.CurrentLine = nullptr;
        sc.CurrentArc = nullptr;
        sc.CurrentBufferLine = nullptr;
    };
    float x = 0, y = 0;

    clear();
    ASSERT_TRUE(sc.FindSearchPoint(52, 101, x, y));
    EXPECT_EQ(sc.CurrentPoint, nullptr);
    EXPECT_EQ(sc.CurrentLine, nullptr);
    EXPECT_EQ(sc.CurrentArc, nullptr);

    // The point walk visits every point; the line walk stops at the line that decides.
    clear();
    ASSERT_TRUE(sc.FindSearchPointByPriority(52, 101, x, y));
    // No point shape is near the click, so the point walk runs to its end and leaves the cursor on
    // the second. The end of the first line, 2.24 away, is pending until the second line settles
    // it, and the arcs are then not reached.
    EXPECT_EQ(sc.CurrentPoint, sc.Points[1]);
    EXPECT_EQ(sc.CurrentLine, sc.Lines[1]);
    EXPECT_EQ(sc.CurrentArc, nullptr);

    clear();
    ASSERT_TRUE(sc.FindMidPoint(80, 101, x, y));
    // The line walk stops at the first line near the click. The arcs are walked all the same,
    // since an arc would outrank the line, and as none is near their cursor ends on the last one.
    EXPECT_EQ(sc.CurrentLine, sc.Lines[0]);
    EXPECT_EQ(sc.CurrentArc, sc.Arcs[1]);
    EXPECT_EQ(sc.CurrentPoint, nullptr);

    clear();
    ASSERT_TRUE(sc.FindPointOnLine(80, 101, x, y));
    EXPECT_EQ(sc.CurrentLine, nullptr);
    EXPECT_EQ(sc.CurrentArc, nullptr);

    clear();
    ASSERT_TRUE(sc.FindCircleDivisionPoint(300, 41, x, y, 90));
    EXPECT_EQ(sc.CurrentArc, nullptr);

    clear();
    // The buffer lines are a list of their own with a cursor of their own, so finding a start
    // there must leave the cursor of the drawing's lines alone.
    ASSERT_TRUE(sc.FindBufferLineStart(10, 11, x, y));
    EXPECT_EQ(sc.CurrentBufferLine, sc.LineBuffer[0]);
    EXPECT_EQ(sc.CurrentLine, nullptr);
}

// Only the walk by priority moves the text and picture cursors, to the last record it visits;
// the text box centre is found without moving the text cursor.
TEST(SnapCursors, TextAndPictureCursorsFollowOnlyThePriorityWalk) {
    TSnapCanvas canvas;
    TScaleCanvas& sc = canvas.sc;
    // The paper's corner (100, 100) is the only point near the click at (102, 102). The search by
    // priority has to pass every text and picture to get to it, which is why both cursors end on
    // the last record.
    sc.DocumentSettings().PaperFrame = {100, 100, 300, 250};
    Text(sc, 200, 200, 260, 220);
    Text(sc, 10, 10, 60, 30);
    Picture(sc, 20, 150, 60, 180);
    Picture(sc, 320, 20, 360, 60);
    const auto clear = [&] {
        sc.CurrentText = nullptr;
        sc.CurrentImage = nullptr;
    };
    float x = 0, y = 0;

    clear();
    ASSERT_TRUE(sc.FindSearchPoint(102, 102, x, y));
    EXPECT_EQ(sc.CurrentText, nullptr);
    EXPECT_EQ(sc.CurrentImage, nullptr);

    clear();
    ASSERT_TRUE(sc.FindSearchPointByPriority(102, 102, x, y));
    EXPECT_EQ(sc.CurrentText, sc.Texts[1]);
    EXPECT_EQ(sc.CurrentImage, sc.Images[1]);

    // The walk stops at the text whose corner is taken; the pictures are not reached.
    clear();
    // The corner (200, 200) of the first text is 4.24 from the click and ends the walk at once, so
    // the second text and the pictures are left unvisited.
    ASSERT_TRUE(sc.FindSearchPointByPriority(203, 203, x, y));
    EXPECT_EQ(sc.CurrentText, sc.Texts[0]);
    EXPECT_EQ(sc.CurrentImage, nullptr);

    clear();
    ASSERT_TRUE(sc.FindMidPoint(30, 20, x, y));
    EXPECT_EQ(x, 35);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(sc.CurrentText, nullptr);
    EXPECT_EQ(sc.CurrentImage, nullptr);
}

// The finders that walk the polygons leave their cursor at the last polygon visited; the general
// search leaves it alone.
TEST(SnapCursors, PolygonCursorFollowsTheWalksThatVisitPolygons) {
    TSnapCanvas canvas;
    TScaleCanvas& sc = canvas.sc;
    // The three squares lie apart, so each click is near only one of them. The index of the
    // polygon left current then tells both the direction of a walk and whether it stopped.
    Square(sc, 50, 50, 150, 150);
    Square(sc, 250, 50, 350, 150);
    Square(sc, 250, 200, 350, 280);
    struct Case {
        const char* name;
        bool (*find)(TScaleCanvas&, int, int);
        int px, py;
        int cursor; // index into the polygon list, -1: left alone
    } const cases[] = {
        {"general search",
         [](TScaleCanvas& sc, int px, int py) {
             float x = 0, y = 0;
             return sc.FindSearchPoint(px, py, x, y);
         },
         147, 53, -1},
        {"by priority: walked from the end to the deciding edge",
         [](TScaleCanvas& sc, int px, int py) {
             float x = 0, y = 0;
             // The click is near a vertex of the middle square. Walking backwards from index 2,
             // the search stops at index 1; a forward walk that went to the end would leave 2
             // there.
             return sc.FindSearchPointByPriority(px, py, x, y);
         },
         253, 53, 1},
        {"midpoint: every polygon",
         [](TScaleCanvas& sc, int px, int py) {
             float x = 0, y = 0;
             // The square near the click is the first one, but the cursor ends on the last. A
             // later polygon may overwrite the answer, so the walk cannot stop at the first hit.
             return sc.FindMidPoint(px, py, x, y);
         },
         100, 52, 2},
        {"on line: stops at the first near edge",
         [](TScaleCanvas& sc, int px, int py) {
             float x = 0, y = 0;
             return sc.FindPointOnLine(px, py, x, y);
         },
         100, 52, 0},
        {"line or arc at",
         [](TScaleCanvas& sc, int px, int py) {
             int kind = 0;
             TALine line;
             TAArc arc;
             return sc.FindLineOrArcAt(px, py, kind, line, arc);
         },
         300, 52, 1},
        {"on line from",
         [](TScaleCanvas& sc, int px, int py) {
             float x = 0, y = 0;
             return sc.FindPointOnLineFrom(px, py, 0, 0, x, y);
         },
         300, 52, 1},
    };
    for (const Case& c : cases) {
        // One canvas serves all the rows, so the cursor is cleared each time. Otherwise a row that
        // expects it to be left alone would see the polygon of the row before.
        sc.CurrentPolygon = nullptr;
        EXPECT_TRUE(c.find(sc, c.px, c.py)) << c.name;
        EXPECT_EQ(sc.CurrentPolygon, c.cursor < 0 ? nullptr : sc.Polygons[c.cursor]) << c.name;
    }
}

// --- FindMidPoint
// ---------------------------------------------------------------------------------

TEST(FindMidPoint, LaterCategoriesOverwriteEarlierOnes) {
    const TSnapCase cases[] = {
        {"midpoint of a line", [](TScaleCanvas& sc) { Line(sc, 50, 100, 150, 100); }, 120, 104,
         true, 100, 100},
        {"midpoint of the first line near the click",
         [](TScaleCanvas& sc) {
             // Both lines are 1 from the click, with midpoints (100, 100) and (100, 150). Lines
             // keep the first hit, unlike polygons, where a later one overwrites it.
             Line(sc, 50, 100, 150, 100);
             Line(sc, 100, 50, 100, 250);
         },
         101, 101, true, 100, 100},
        {"centre of an arc outranks a line",
         [](TScaleCanvas& sc) {
             // The radius applies to the curve, not to the answer: the click is 1 from the lowest
             // point of the arc, while the centre that is given lies 49 away.
             Arc(sc, 100, 150, 50, 180, 360);
             Line(sc, 50, 100, 150, 100);
         },
         100, 101, true, 100, 150},
        {"hidden line is passed over",
         [](TScaleCanvas& sc) {
             Line(sc, 50, 100, 150, 100, 0);
             Line(sc, 90, 102, 130, 102);
         },
         100, 101, true, 110, 102},
        {"nothing within 10 pixels", [](TScaleCanvas& sc) { Line(sc, 50, 100, 150, 100); }, 100,
         111, false},
        {"midpoint of a polygon edge", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); }, 120,
         52, true, 100, 50},
        {"midpoint of the closing edge", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); }, 52,
         120, true, 50, 100},
        {"first near edge of a polygon", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); },
         147, 53, true, 100, 50},
        {"polygon edge outranks a line",
         [](TScaleCanvas& sc) {
             Square(sc, 60, 102, 100, 200);
             Line(sc, 50, 100, 150, 100);
         },
         90, 101, true, 80, 102},
        {"arc outranks a polygon edge",
         [](TScaleCanvas& sc) {
             Arc(sc, 100, 150, 50, 180, 360);
             Square(sc, 50, 100, 150, 200);
         },
         100, 101, true, 100, 150},
        {"a later polygon overwrites an earlier one",
         [](TScaleCanvas& sc) {
             // Both edges are 2 from the click, with midpoints (100, 100) and (90, 104). Among
             // polygons the last near one in the list stays, even when it is no nearer.
             Square(sc, 50, 100, 150, 200);
             Square(sc, 80, 104, 100, 200);
         },
         90, 102, true, 90, 104},
        {"hidden polygon is passed over",
         [](TScaleCanvas& sc) {
             Square(sc, 50, 100, 150, 200);
             Square(sc, 80, 104, 100, 200, 0);
         },
         90, 102, true, 100, 100},
    };
    RunCases(cases, MidPoint);
}

TEST(FindMidPoint, TextBoxHoldingTheClickGivesItsCentreAboveEverything) {
    // A text counts when its box holds the click, and the radius plays no part: 2 pixels outside
    // the box gives nothing. For turned text the four corners decide, so (101, 138) is a miss
    // although the upright box around the corners holds it.
    const TSnapCase cases[] = {
        {"centre of a text box", [](TScaleCanvas& sc) { Text(sc, 100, 100, 160, 120); }, 110, 105,
         true, 130, 110},
        {"centre of a turned text box", [](TScaleCanvas& sc) { TurnedText(sc); }, 125, 131, true,
         110, 120},
        {"inside the corners' box but outside the turned text: nothing",
         [](TScaleCanvas& sc) { TurnedText(sc); }, 101, 138, false},
        {"near a text box but outside it: nothing",
         [](TScaleCanvas& sc) { Text(sc, 100, 100, 160, 120); }, 98, 110, false},
        {"near a line and inside a text box: the box centre",
         [](TScaleCanvas& sc) {
             Line(sc, 50, 100, 150, 100);
             Text(sc, 90, 95, 170, 115);
         },
         100, 101, true, 130, 105},
        {"near an arc and a polygon edge and inside a text box: the box centre",
         [](TScaleCanvas& sc) {
             Text(sc, 90, 95, 170, 115);
             Arc(sc, 100, 150, 50, 180, 360);
             Square(sc, 50, 100, 150, 200);
         },
         100, 101, true, 130, 105},
        {"the first text box holding the click",
         [](TScaleCanvas& sc) {
             // Both boxes hold the click, the second with its centre at (150, 100). Texts keep the
             // first hit, so a large box added later does not take over from a small one.
             Text(sc, 90, 95, 170, 115);
             Text(sc, 0, 0, 300, 200);
         },
         100, 101, true, 130, 105},
        {"hidden text is passed over; unsearchable text is not",
         [](TScaleCanvas& sc) {
             Text(sc, 90, 95, 170, 115, 0);
             Text(sc, 0, 0, 300, 200, 1, 0);
         },
         100, 101, true, 150, 100},
        {"a picture holding the click gives no centre",
         [](TScaleCanvas& sc) { Picture(sc, 0, 0, 300, 200); }, 100, 101, false},
    };
    RunCases(cases, MidPoint);
}

// --- FindCircleDivisionPoint ------------------------------------------------------------------

TEST(FindCircleDivisionPoint, NearestDivisionPointOfTheFirstArcNearTheClick) {
    struct Case {
        const char* name;
        TBuild build;
        int px, py;
        // In degrees, counted from the arc's own start axis. With radius 10 and step 45 the point
        // is 10 * cos(45) = 7.071 from the centre on each axis, which gives the 107.071 in the
        // first row.
        float step;
        bool found;
        float x = 0, y = 0;
    } const cases[] = {
        {"step 45", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 10); }, 107, 107, 45, true,
         107.0710678f, 107.0710678f},
        {"step 0 stands for 90", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 10); }, 108, 104, 0, true,
         110, 100},
        {"step 45 where 90 gives another point", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 10); },
         108, 104, 45, true, 107.0710678f, 107.0710678f},
        {"division point outside the arc's span",
         [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50, 10, 80); }, 149, 110, 90, true, 150, 100},
        {"angle counted from the tilted axis",
         [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50, 0, 0, 0.5f, 90); }, 101, 148, 90, true, 100,
         150},
        {"first visible arc near the click",
         [](TScaleCanvas& sc) {
             // The hidden arc and the visible one are both 1 from the click. The hidden one would
             // give (110, 100), so the expected (112, 100) shows that it was passed over.
             Arc(sc, 100, 100, 10, 0, 0, 1, 0, 0);
             Arc(sc, 100, 100, 12, 0, 0, 1, 0, 1, 0);
         },
         111, 100, 90, true, 112, 100},
        {"no arc near the click", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50); }, 100, 100, 45,
         false},
        // Steps the frame never passes: each still gives points on the circle.
        {"negative step steps the other way", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 10); }, 107,
         93, -45, true, 107.0710678f, 92.9289322f},
        {"step under one degree counts as 90", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 10); }, 101,
         109, 0.5f, true, 100, 110},
        {"step beyond a whole turn leaves angle 0", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 10); },
         101, 109, 720, true, 110, 100},
        {"step not a number counts as 90", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 10); }, 101,
         109, kNaN, true, 100, 110},
    };
    for (const Case& c : cases) {
        TSnapCanvas canvas;
        c.build(canvas.sc);
        float x = kUntouched, y = kUntouched;
        // The radius is held against the arc, not against the point that is given. With step 720
        // only angle 0 is left, and (110, 100) is accepted although it is 12.7 from the click at
        // (101, 109).
        EXPECT_EQ(canvas.sc.FindCircleDivisionPoint(c.px, c.py, x, y, c.step), c.found) << c.name;
        EXPECT_NEAR(x, c.found ? c.x : kUntouched, 1e-4) << c.name;
        EXPECT_NEAR(y, c.found ? c.y : kUntouched, 1e-4) << c.name;
    }
}

// --- Points on lines
// ------------------------------------------------------------------------------

TEST(FindPointOnLine, FootOfTheFirstLineNearTheClick) {
    // The foot is taken on the endless line through the segment: a click at (95, 103) near the end
    // (100, 100) gives (95, 100), which is 5 beyond that end. The walk takes the first line in
    // reach and does not compare distances.
    const TSnapCase cases[] = {
        {"foot on the body", [](TScaleCanvas& sc) { Line(sc, 50, 100, 150, 100); }, 120, 104, true,
         120, 100},
        {"foot on the extension beyond a near end",
         [](TScaleCanvas& sc) { Line(sc, 100, 100, 200, 100); }, 95, 103, true, 95, 100},
        {"first line near the click",
         [](TScaleCanvas& sc) {
             // The second line is only 1 from the click and the first 3, and the first is taken.
             // The order of the list decides, not the distance.
             Line(sc, 50, 100, 150, 100);
             Line(sc, 50, 104, 150, 104);
         },
         80, 103, true, 80, 100},
        {"hidden line is passed over, unsearchable one is not",
         [](TScaleCanvas& sc) {
             Line(sc, 50, 100, 150, 100, 0);
             Line(sc, 50, 104, 150, 104, 1, 0);
         },
         80, 101, true, 80, 104},
        // A line of no length has no direction: its foot is its point, not the origin.
        {"line of no length", [](TScaleCanvas& sc) { Line(sc, 100, 100, 100, 100); }, 103, 100,
         true, 100, 100},
        {"arcs are not searched", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50); }, 150, 101, false},
        {"foot on a polygon edge", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); }, 120, 54,
         true, 120, 50},
        {"foot on the closing edge", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); }, 53,
         120, true, 50, 120},
        {"a line before a polygon edge",
         [](TScaleCanvas& sc) {
             Square(sc, 50, 100, 150, 200);
             Line(sc, 50, 104, 150, 104);
         },
         80, 101, true, 80, 104},
        {"first polygon in list order",
         [](TScaleCanvas& sc) {
             // This walk goes forward and stops at the first near edge, so the earlier polygon
             // wins. FindSearchPoint and FindMidPoint both favour the later polygon in such a
             // case.
             Square(sc, 50, 100, 150, 200);
             Square(sc, 50, 104, 150, 200);
         },
         80, 103, true, 80, 100},
        {"hidden polygon is passed over",
         [](TScaleCanvas& sc) {
             Square(sc, 50, 100, 150, 200, 0);
             Square(sc, 50, 104, 150, 200);
         },
         80, 101, true, 80, 104},
        {"a polygon's interior is no edge", [](TScaleCanvas& sc) { Square(sc, 50, 50, 150, 150); },
         100, 100, false},
    };
    RunCases(cases, OnLine);
}

TEST(FindPointOnLineFrom, LinesFirstThenArcsTowardTheReference) {
    struct Case {
        const char* name;
        TBuild build;
        int px, py;
        // The reference matters only for arcs: the line through it and the arc's centre is met
        // with the curve. For a line or a polygon edge the foot of the click is given and the
        // reference is not used.
        float refX, refY;
        bool found;
        float x = 0, y = 0;
    } const cases[] = {
        {"foot on a line before any arc",
         [](TScaleCanvas& sc) {
             Arc(sc, 100, 100, 50);
             Line(sc, 140, 90, 160, 90);
         },
         150, 95, 300, 100, true, 150, 90},
        {"arc met by the line from its centre to the reference",
         [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50); }, 148, 106, 200, 100, true, 150, 100},
        {"the meeting nearer the click", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50); }, 52, 96,
         200, 100, true, 50, 100},
        {"reference at the centre: no line, next arc",
         [](TScaleCanvas& sc) {
             // For the first arc the reference is its own centre, so there is no direction and the
             // walk goes on. The second arc is met at x = 65 and x = 155 on the line through its
             // centre, and the click at (150, 103) picks the second.
             Arc(sc, 100, 100, 50);
             Arc(sc, 110, 100, 45);
         },
         150, 103, 100, 100, true, 155, 100},
        {"nothing near", [](TScaleCanvas& sc) { Arc(sc, 100, 100, 50); }, 100, 100, 200, 100,
         false},
    };
    for (const Case& c : cases) {
        TSnapCanvas canvas;
        c.build(canvas.sc);
        float x = kUntouched, y = kUntouched;
        EXPECT_EQ(canvas.sc.FindPointOnLineFrom(c.px, c.py, c.refX, c.refY, x, y), c.found)
            << c.name;
        EXPECT_NEAR(x, c.found ? c.x : kUntouched, 1e-3) << c.name;
        EXPECT_NEAR(y, c.found ? c.y : kUntouched, 1e-3) << c.name;
    }
}

TEST(FindLineOrArcAt, CopiesTheLineOrArcNearTheClick) {
    TSnapCanvas canvas;
    TScaleCanvas& sc = canvas.sc;
    Arc(sc, 100, 100, 50, 30, 120, 0.5f, 10);
    Line(sc, 140, 90, 160, 95);
    int kind = -1;
    TALine line;
    TAArc arc;

    ASSERT_TRUE(sc.FindLineOrArcAt(150, 95, kind, line, arc));
    // kind is 1 for a line and also for a polygon edge, 2 for an arc, and 0 when nothing is near.
    // Only the matching one of the two copies is checked after a hit.
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(line.X1, 140);
    EXPECT_EQ(line.Y1, 90);
    EXPECT_EQ(line.X2, 160);
    EXPECT_EQ(line.Y2, 95);

    const TAArc& stored = *sc.Arcs[0];
    float sx = stored.SX, sy = stored.SY;
    // The arc's stored start is used as the click, so the test needs no trigonometry of its own to
    // hit the curve. Rounding to a whole pixel keeps it well within the radius.
    ASSERT_TRUE(sc.FindLineOrArcAt(static_cast<int>(std::lround(sx)),
                                   static_cast<int>(std::lround(sy)), kind, line, arc));
    EXPECT_EQ(kind, 2);
    const float got[] = {arc.X,  arc.Y,  arc.R,  arc.Flatness, arc.SA, arc.EA,
                         arc.TA, arc.SX, arc.SY, arc.EX,       arc.EY};
    const float want[] = {stored.X,  stored.Y,  stored.R,  stored.Flatness, stored.SA, stored.EA,
                          stored.TA, stored.SX, stored.SY, stored.EX,       stored.EY};
    // The copied fields are compared exactly, without a tolerance, since nothing should be worked
    // out anew on the way from the stored arc to the copy.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(got[i], want[i]) << "arc field " << i;

    // Set to a value the finder does not give, so that the 0 below shows that it writes kind even
    // when it finds nothing.
    kind = -1;
    EXPECT_FALSE(sc.FindLineOrArcAt(300, 250, kind, line, arc));
    EXPECT_EQ(kind, 0);

    // A polygon edge comes before the arc: its two vertices, the closing edge back to vertex 0.
    const float ex = static_cast<float>(std::lround(sx)), ey = static_cast<float>(std::lround(sy));
    // The closing edge runs upright through the click with its ends 50 above and below, so it is
    // the near edge. The arc is still there under the click, which makes the result a matter of
    // order.
    Polygon(sc, {{ex, ey - 50}, {ex + 60, ey + 50}, {ex, ey + 50}});
    ASSERT_TRUE(sc.FindLineOrArcAt(static_cast<int>(ex), static_cast<int>(ey), kind, line, arc));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(line.X1, ex);
    // The copy follows the direction of the edge: it starts at the last vertex, at ey + 50, and
    // ends at vertex 0, at ey - 50.
    EXPECT_EQ(line.Y1, ey + 50);
    EXPECT_EQ(line.X2, ex);
    EXPECT_EQ(line.Y2, ey - 50);
}

TEST(FindBufferLineStart, OnlyTheStartOfAVisibleBufferLine) {
    struct Case {
        const char* name;
        int px, py;
        bool found;
        float x = 0, y = 0;
    } const cases[] = {
        {"at end 1", 51, 102, true, 50, 100},
        {"at end 2", 150, 101, false},
        {"at the body", 100, 101, false},
        {"at a line of the drawing, not of the buffer", 200, 201, false},
        {"at a hidden buffer line", 50, 151, false},
        {"at the second buffer line", 250, 52, true, 250, 50},
    };
    for (const Case& c : cases) {
        TSnapCanvas canvas;
        TScaleCanvas& sc = canvas.sc;
        ASSERT_EQ(sc.AddLineToBuffer(1, 1, 50, 100, 150, 100, 0, 1, 1), 0);
        // The second buffer line is hidden and its start must not be found. The third has Search 0
        // and is found all the same, so here too only Show decides.
        ASSERT_EQ(sc.AddLineToBuffer(1, 1, 50, 150, 150, 150, 0, 0, 1), 0);
        ASSERT_EQ(sc.AddLineToBuffer(1, 1, 250, 50, 350, 50, 0, 1, 0), 0);
        // This line starts 1 from the click at (200, 201), but it belongs to the drawing. The
        // finder looks only in the buffer, so the row expects a miss.
        Line(sc, 200, 200, 300, 200);
        float x = kUntouched, y = kUntouched;
        EXPECT_EQ(sc.FindBufferLineStart(c.px, c.py, x, y), c.found) << c.name;
        // Compared exactly: the answer is the stored start itself and not a computed point. On a
        // miss both outputs must still hold the value they were given.
        EXPECT_EQ(x, c.found ? c.x : kUntouched) << c.name;
        EXPECT_EQ(y, c.found ? c.y : kUntouched) << c.name;
    }
}

} // namespace
