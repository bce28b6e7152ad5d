// Drawing primitives: lines with window clipping and the Real switch, the dash phase between
// lines and inside arcs, marks, rectangles, arcs and arc polygons against reference pictures
// drawn vertex by vertex, and XOR drawing that undoes itself exactly.
#include "engine/ScaleCanvas.h"

#include "engine/LineStyleState.h"
#include "engine/ViewState.h"
#include "support/CanvasFixtures.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr double kPi = 3.141592653589793;

// A canvas whose window is its control (pixels are world units, y down) drawing white on black.
// No document is started: the drawing settings stay those of a fresh canvas.
struct TPixelCanvas {
    TScaleCanvas sc;
    explicit TPixelCanvas(int width = 40, int height = 30, bool real = true) : sc(width, height) {
        ViewPixels(sc, width, height);
        sc.Real = real;
        sc.ControlSurface.Fill(0);
        sc.SetPenColor(999, kWhite);
    }
    bool Lit(int x, int y) const { return sc.ControlSurface.Pixel(x, y) != 0; }
};

bool SameImage(const TBitmap& a, const TBitmap& b) {
    return a.Image() == b.Image();
}

// The reference: chords joining the rounded vertices, each leaving out its end pixel.
TBitmap Chords(int width, int height, const std::vector<TPoint>& vertices, TPenMode mode = pmCopy) {
    TBitmap bitmap(width, height);
    bitmap.Fill(0);
    TRasterCanvas canvas(bitmap);
    canvas.Pen.Color = kWhite;
    canvas.Pen.Mode = mode;
    canvas.MoveTo(vertices[0].X, vertices[0].Y);
    for (size_t i = 1; i < vertices.size(); ++i)
        canvas.LineTo(vertices[i].X, vertices[i].Y);
    return bitmap;
}

// Vertices of a circle arc at the given parameter angles (degrees), as the arc computes them.
std::vector<TPoint> ArcVertices(float cx, float cy, float r, std::vector<double> degrees) {
    std::vector<TPoint> out;
    for (double d : degrees) {
        const double a = d * kPi / 180;
        const float x = static_cast<float>(cx + r * std::cos(a));
        const float y = static_cast<float>(cy + r * std::sin(a));
        out.push_back({TScaleCanvas::RoundToPixel(x), TScaleCanvas::RoundToPixel(y)});
    }
    return out;
}

std::vector<double> Steps(double from, double to, double step) {
    std::vector<double> out;
    for (double d = from; d < to - 1e-9; d += step)
        out.push_back(d);
    out.push_back(to);
    return out;
}

TEST(PrimitiveLines, PixelAndWorldModesOnTheIdentityView) {
    for (bool real : {false, true}) {
        TPixelCanvas pc(40, 30, real);
        pc.sc.DrawLine(0, 0, 10, 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(pc.Lit(i, i)) << "real " << real << " at " << i;
        EXPECT_FALSE(pc.Lit(10, 10)) << "the end pixel is left out, real " << real;
        EXPECT_FALSE(pc.Lit(1, 0));
        EXPECT_DOUBLE_EQ(pc.sc.View().Lpx, 10);
        EXPECT_DOUBLE_EQ(pc.sc.View().Lpy, 10);
    }
    // Pixel lines keep the control's own pen style; world lines draw their pattern solid.
    TPixelCanvas dotted(40, 30, false);
    dotted.sc.SetPenStyle(2);
    dotted.sc.SetBrushStyle(-1); // gaps left open
    dotted.sc.DrawLine(0, 5, 30, 5);
    EXPECT_EQ(dotted.sc.ControlCanvas().Pen.Style, psDot);
    int lit = 0;
    for (int x = 0; x < 30; ++x)
        lit += dotted.Lit(x, 5) ? 1 : 0;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 30) << "drawn with the dotted pen";
}

TEST(PrimitiveLines, PixelModeDrawsOnTheTargetAsked) {
    TPixelCanvas pc(20, 20, false);
    TBitmap given(20, 20);
    given.Fill(0);
    pc.sc.SetBitmapPenColor(&given, 999, kWhite);
    pc.sc.DrawLineToBitmap(&given, 2.4f, 3.5f, 12, 3.5f); // rounded to (2, 4) .. (12, 4)
    EXPECT_NE(given.Pixel(2, 4), 0u);
    EXPECT_EQ(given.Pixel(12, 4), 0u);
    EXPECT_FALSE(pc.Lit(5, 4)) << "the back buffer's line stays off the control";
    pc.sc.DrawLineToLayerBitmap(2, 6, 12, 6);
    EXPECT_FALSE(pc.Lit(5, 6)) << "no one-layer bitmap: nothing drawn";
}

TEST(PrimitiveLines, ClippedAtTheWindowWhileThePenKeepsTheEnd) {
    // A bitmap wider than the control shows where the window ends.
    TPixelCanvas pc(40, 30);
    TBitmap wide(100, 30);
    wide.Fill(0);
    pc.sc.SetBitmapPenColor(&wide, 999, kWhite);
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        int lastLitX; // on row 5
        int litCount;
    } const cases[] = {
        {"crossing the right edge", 10, 5, 80, 5, 39, 30},
        {"coming in from the left", -50, 5, 20, 5, 19, 20},
        {"wholly outside", 50, 5, 90, 5, -1, 0},
    };
    for (const Case& c : cases) {
        wide.Fill(0);
        pc.sc.DrawLineToBitmap(&wide, c.x1, c.y1, c.x2, c.y2);
        int lit = 0, last = -1;
        for (int x = 0; x < 100; ++x)
            if (wide.Pixel(x, 5) != 0) ++lit, last = x;
        EXPECT_EQ(lit, c.litCount) << c.name;
        EXPECT_EQ(last, c.lastLitX) << c.name;
        EXPECT_FLOAT_EQ(float(pc.sc.View().Lpx), c.x2) << c.name;
        EXPECT_FLOAT_EQ(float(pc.sc.View().Lpy), c.y2) << c.name;
    }
}

TEST(PrimitiveLines, TargetsAndAbsentBitmaps) {
    TPixelCanvas pc(20, 20);
    TBitmap given(20, 20);
    given.Fill(0);
    pc.sc.SetBitmapPenColor(&given, 999, kWhite);
    pc.sc.DrawLineToBitmap(&given, 2, 3, 12, 3);
    EXPECT_NE(given.Pixel(5, 3), 0u);
    EXPECT_FALSE(pc.Lit(5, 3)) << "a bitmap line stays off the control";
    pc.sc.DrawLineToBitmap(nullptr, 2, 4, 12, 4);
    pc.sc.DrawLineToLayerBitmap(2, 4, 12, 4);
    EXPECT_FALSE(pc.Lit(5, 4)) << "absent bitmaps draw nothing anywhere";
    EXPECT_DOUBLE_EQ(pc.sc.View().Lpx, 12) << "but the pen moves";

    pc.sc.LayerBitmap = std::make_unique<TBitmap>(20, 20);
    pc.sc.LayerBitmap->Fill(0);
    pc.sc.SetLayerBitmapPenColor(999, kWhite);
    pc.sc.View().MoveTo(1, 6);
    pc.sc.LineToLayerBitmap(9, 6);
    EXPECT_NE(pc.sc.LayerBitmap->Pixel(4, 6), 0u);
    pc.sc.LineToBitmap(&given, 9, 12);
    EXPECT_NE(given.Pixel(9, 9), 0u);
}

TEST(PrimitiveLines, FarOffPointsAtHighZoomDoNotOverflow) {
    TPixelCanvas pc(40, 30);
    ASSERT_EQ(pc.sc.View().SetViewWindow(0, 0, 0.04, 0.03).Result, TViewResult::Changed); // x1000
    pc.sc.Real = false;
    pc.sc.DrawLine(-3e9f, 1e30f, 5e9f, -1e30f); // pixel mode: drawn unclipped, clamped
    pc.sc.Real = true;
    pc.sc.DrawPointMark(1e30f, 1e30f);
    pc.sc.DrawSquareMark(-1e30f, 1e30f);
    pc.sc.DrawRotatedRect(0, 0, 1e30f, 1e30f, 30);
    pc.sc.DrawRect(-1e30f, -1e30f, 1e30f, 1e30f);
    EXPECT_EQ(TScaleCanvas::RoundToPixel(1e300), 1 << 30);
    EXPECT_EQ(TScaleCanvas::RoundToPixel(-1e300), -(1 << 30));
    EXPECT_EQ(TScaleCanvas::RoundToPixel(std::nan("")), 0);
    EXPECT_EQ(TScaleCanvas::RoundToPixel(-2.5), -2);
    EXPECT_EQ(TScaleCanvas::RoundToPixel(2.5), 3);
}

TEST(PrimitiveLines, DashPhaseRestartsPerLineAndRunsOnWhenKept) {
    TPixelCanvas pc(60, 10);
    pc.sc.SetPenStyle(2);
    pc.sc.LinePattern().Dot = 3;
    pc.sc.LinePattern().Space = 2;
    pc.sc.DrawLine(0, 5, 11, 5);
    EXPECT_DOUBLE_EQ(pc.sc.LinePattern().Offset, 0);
    pc.sc.DrawLine(20, 5, 31, 5);
    EXPECT_TRUE(pc.Lit(22, 5)) << "a fresh line starts with a whole dot";
    EXPECT_FALSE(pc.Lit(23, 5));

    pc.sc.LinePattern().KeepDashPhase = 1;
    pc.sc.DrawLine(40, 5, 51, 5); // leaves phase 11, one pixel into the next dot
    EXPECT_DOUBLE_EQ(pc.sc.LinePattern().Offset, 11);
    pc.sc.LineTo(59, 5);
    pc.sc.LinePattern().KeepDashPhase = 0;
    EXPECT_TRUE(pc.Lit(52, 5));
    EXPECT_FALSE(pc.Lit(53, 5)) << "the dot begun before the corner ends after 2 pixels";
}

TEST(PrimitiveTurtle, ForwardFollowsTheHeadingAndDirY) {
    struct Case {
        const char* name;
        double angle;
        bool dirY;
        float x, y;
    } const cases[] = {
        {"up with y up", 90, true, 0, 10},
        {"up with y down", 90, false, 0, -10},
        {"along x", 0, true, 10, 0},
        {"backwards", 180, false, -10, 0},
    };
    for (const Case& c : cases) {
        TPixelCanvas pc;
        pc.sc.View().DirY = c.dirY;
        pc.sc.View().Angle = c.angle;
        pc.sc.View().MoveTo(0, 0);
        pc.sc.Forward(10);
        EXPECT_NEAR(pc.sc.View().Lpx, c.x, 1e-5) << c.name;
        EXPECT_NEAR(pc.sc.View().Lpy, c.y, 1e-5) << c.name;
    }
}

TEST(PrimitiveMarks, PointMarkSquareMarkAndMagnification) {
    TPixelCanvas pc(30, 30);
    pc.sc.DrawPointMark(10, 10);
    for (int d = -1; d <= 1; ++d)
        EXPECT_TRUE(pc.Lit(10 + d, 10)) << d;
    EXPECT_FALSE(pc.Lit(12, 10)) << "right edge of the 4-pixel box left out";
    EXPECT_EQ(pc.sc.ControlCanvas().Brush.Color, kWhite) << "filled in the pen colour";
    EXPECT_DOUBLE_EQ(pc.sc.View().Lpx, 10);

    pc.sc.ControlCanvas().Brush.Style = bsDiagCross;
    pc.sc.ControlCanvas().Pen.Style = psDot;
    pc.sc.LinePattern().Offset = 4;
    pc.sc.View().MoveTo(1, 1);
    pc.sc.DrawSquareMark(20, 20);
    EXPECT_TRUE(pc.Lit(18, 18));
    EXPECT_TRUE(pc.Lit(22, 22));
    EXPECT_FALSE(pc.Lit(20, 20)) << "hollow";
    EXPECT_EQ(pc.sc.ControlCanvas().Brush.Style, bsDiagCross);
    EXPECT_EQ(pc.sc.ControlCanvas().Pen.Style, psDot);
    EXPECT_DOUBLE_EQ(pc.sc.LinePattern().Offset, 0);
    EXPECT_DOUBLE_EQ(pc.sc.View().Lpx, 1) << "the square mark leaves the pen";

    TPixelCanvas small(30, 30);
    ASSERT_EQ(small.sc.View().SetViewWindow(0, 0, 600, 600).Result, TViewResult::Changed);
    ASSERT_NEAR(std::abs(small.sc.View().Fact), 0.05, 1e-12);
    small.sc.DrawPointMark(300, 300);
    TBitmap black(30, 30);
    black.Fill(0);
    EXPECT_TRUE(SameImage(small.sc.ControlSurface, black)) << "below 0.1 nothing is drawn";
    EXPECT_DOUBLE_EQ(small.sc.View().Lpx, 300);
}

TEST(PrimitiveMarks, BitmapPointMarksUseTheBrushOfTheTarget) {
    TPixelCanvas pc(30, 30);
    TBitmap given(30, 30);
    given.Fill(0);
    pc.sc.SetBitmapPenColor(&given, 999, 0x0000FF);
    pc.sc.SetBitmapBrushColor(&given, 999, 0x00FF00);
    pc.sc.SetBitmapBrushStyle(&given, -1);
    pc.sc.DrawPointMarkToBitmap(&given, 10, 10);
    EXPECT_EQ(given.Pixel(10, 10), 0x00FF00u) << "solid brush in its own colour";
    EXPECT_EQ(pc.sc.TargetCanvas(TScaleCanvas::BitmapTarget(&given))->Brush.Style, bsSolid);
    pc.sc.DrawPointMarkToBitmap(&given, 20000, 20000); // past the 16-bit range: skipped
    EXPECT_DOUBLE_EQ(pc.sc.View().Lpx, 20000);
}

TEST(PrimitiveRectangles, DrawRectAndRotatedRect) {
    // clang-format off
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
    } const cases[] = {
        {"down-right", 3, 4, 12, 9},
        {"up-left", 12, 9, 3, 4},
    };
    // clang-format on
    for (const Case& c : cases) {
        TPixelCanvas pc(20, 20);
        pc.sc.SetBrushStyle(-1);
        pc.sc.DrawRect(c.x1, c.y1, c.x2, c.y2);
        TBitmap expected(20, 20);
        expected.Fill(0);
        TRasterCanvas ref(expected);
        ref.Pen.Color = kWhite;
        ref.Brush.Style = bsClear;
        ref.Rectangle(int(c.x1), int(c.y1), int(c.x2) + 1, int(c.y2) + 1);
        EXPECT_TRUE(SameImage(pc.sc.ControlSurface, expected)) << c.name;
        EXPECT_FLOAT_EQ(float(pc.sc.View().Lpx), c.x2) << c.name;
    }
    // The rotated rectangle at angle 0 is the frame of the two corners.
    TPixelCanvas rect(20, 20);
    rect.sc.DrawRotatedRect(3, 4, 12, 9, 0);
    EXPECT_TRUE(SameImage(rect.sc.ControlSurface,
                          Chords(20, 20, {{3, 4}, {12, 4}, {12, 9}, {3, 9}, {3, 4}})));
    EXPECT_DOUBLE_EQ(rect.sc.View().Lpx, 0) << "the pen stays";

    // P2 on the 30-degree line through P1: the rectangle collapses onto that line.
    TPixelCanvas line(40, 40);
    const float x2 = float(5 + 20 * std::cos(kPi / 6)), y2 = float(5 + 20 * std::sin(kPi / 6));
    line.sc.DrawRotatedRect(5, 5, x2, y2, 30);
    const TPoint p1{5, 5}, p2 = line.sc.WorldToPixel(x2, y2);
    EXPECT_TRUE(SameImage(line.sc.ControlSurface, Chords(40, 40, {p1, p2, p2, p1, p1})));
}

TEST(PrimitiveRectangles, AnchoredBoxAndTextFrameFollowTheTextBox) {
    // The anchored box is the outline of the text box of the same arguments.
    TPixelCanvas box(40, 40);
    box.sc.DrawAnchoredBox(2, 5, 5, 20, 10, 0);
    std::vector<TPoint> corners;
    for (const TFloatPoint& p : box.sc.ComputeTextBox(2, 5, 5, 20, 10, 0))
        corners.push_back(box.sc.WorldToPixel(p.X, p.Y));
    corners.push_back(corners.front());
    EXPECT_TRUE(SameImage(box.sc.ControlSurface, Chords(40, 40, corners)));
    EXPECT_DOUBLE_EQ(box.sc.View().Lpx, 0) << "the pen stays";

    // A text frame measures the text first: "AB" at width 4 is 4 wide, an empty text draws
    // nothing.
    TPixelCanvas frame(40, 40), expected(40, 40);
    frame.sc.DrawTextFrame("AB", 5, 5, 4, 6, 0, 0);
    expected.sc.DrawAnchoredBox(2, 5, 5, 4, 6, 0);
    EXPECT_TRUE(SameImage(frame.sc.ControlSurface, expected.sc.ControlSurface));
    TPixelCanvas empty(40, 40);
    const TBitmap before = empty.sc.ControlSurface;
    empty.sc.DrawTextFrame("", 5, 5, 4, 6, 0, 0);
    EXPECT_TRUE(SameImage(empty.sc.ControlSurface, before));
}

TEST(PrimitiveArcs, ChordStepsAndNormalisation) {
    struct Case {
        const char* name;
        float r, start, end;
        std::vector<double> degrees;
    } const cases[] = {
        {"radius 5 is a decagon", 5, 0, 0, Steps(0, 360, 36)},
        {"radius 50 steps 9 degrees", 50, 0, 90, Steps(0, 90, 9)},
        {"radius 150 steps 5 degrees", 150, 10, 40, Steps(10, 40, 5)},
        {"radius 600 steps 1.25 degrees", 600, 0, 30, Steps(0, 30, 1.25)},
        {"350 to 10 is the 20 degrees through 0", 50, 350, 10, Steps(350, 370, 9)},
        {"last chord ends at the end angle", 50, 0, 40, {0, 9, 18, 27, 36, 40}},
    };
    for (const Case& c : cases) {
        const int size = int(c.r) + 20;
        TPixelCanvas pc(size, size);
        pc.sc.DrawArc(10, 10, c.r, 1, c.start, c.end, 0);
        const TBitmap expected = Chords(size, size, ArcVertices(10, 10, c.r, c.degrees));
        EXPECT_TRUE(SameImage(pc.sc.ControlSurface, expected)) << c.name;
        EXPECT_EQ(pc.sc.LinePattern().KeepDashPhase, 0) << c.name;
        EXPECT_DOUBLE_EQ(pc.sc.LinePattern().Offset, 0) << c.name;
    }
}

TEST(PrimitiveArcs, TurnsDrawnByTheControlAndTheBitmapForms) {
    // In XOR the part drawn twice vanishes: 700 degrees on the control, 340 on a bitmap.
    const int size = 130;
    TPixelCanvas pc(size, size);
    pc.sc.SetPenMode(pmXor);
    pc.sc.DrawArc(60, 60, 50, 1, -350, 350, 0);
    std::vector<TPoint> vertices;
    for (double d : Steps(10, 710, 9)) {
        const auto v = ArcVertices(60, 60, 50, {d});
        vertices.push_back(v[0]);
    }
    EXPECT_TRUE(SameImage(pc.sc.ControlSurface, Chords(size, size, vertices, pmXor)));

    TBitmap given(size, size);
    given.Fill(0);
    pc.sc.SetBitmapPenColor(&given, 999, kWhite);
    pc.sc.DrawArcToBitmap(&given, 60, 60, 50, 1, -350, 350, 0);
    EXPECT_TRUE(SameImage(given, Chords(size, size, ArcVertices(60, 60, 50, Steps(10, 350, 9)))));
}

TEST(PrimitiveArcs, DegenerateArcsDrawNothing) {
    TPixelCanvas pc(20, 20);
    TBitmap black(20, 20);
    black.Fill(0);
    pc.sc.DrawArc(10, 10, 0.5f, 1, 0, 0, 0);                       // under one pixel
    pc.sc.DrawArc(10, 10, 1e-7f, 1, 0, 0, 0);                      // under the tolerance
    pc.sc.DrawArc(10, 10, 5, 1, NAN, 0, 0);                        // not a number
    pc.sc.DrawArcToBitmap(&black, 10, 10, 5, 1, 1e30f, -1e30f, 0); // finishes at once
    pc.sc.DrawArcPolygon(0, 10, 10, 5, 1, 0, 0, 0);
    pc.sc.DrawArcPolygon(3, 10, 10, 0.5f, 1, 0, 0, 0);
    TBitmap control(20, 20);
    control.Fill(0);
    EXPECT_TRUE(SameImage(pc.sc.ControlSurface, control));
}

TEST(PrimitiveArcs, ArcPolygonChords) {
    struct Case {
        const char* name;
        int n;
        float start, end;
        std::vector<double> degrees;
    } const cases[] = {
        {"hexagon", 6, 0, 0, {0, 60, 120, 180, 240, 300, 360}},
        {"a quarter with one whole chord", 6, 0, 90, {0, 60, 90}},
        {"a triangle from 30", 3, 30, 30, {30, 150, 270, 390}},
        // Chords of about three pixels: every side shows.
        {"forty sides", 40, 0, 0,
         [] {
             std::vector<double> every9;
             for (int d = 0; d <= 360; d += 9)
                 every9.push_back(d);
             return every9;
         }()},
    };
    for (const Case& c : cases) {
        TPixelCanvas pc(50, 50);
        pc.sc.DrawArcPolygon(c.n, 25, 25, 20, 1, c.start, c.end, 0);
        EXPECT_TRUE(
            SameImage(pc.sc.ControlSurface, Chords(50, 50, ArcVertices(25, 25, 20, c.degrees))))
            << c.name;
    }
}

// A side count far beyond what the screen can show costs no more than one it can just show.
TEST(PrimitiveArcs, ArcPolygonWorkIsBoundedByWhatShows) {
    TPixelCanvas fine(50, 50), huge(50, 50);
    fine.sc.DrawArcPolygon(1000, 25, 25, 20, 1, 0, 0, 0);
    huge.sc.DrawArcPolygon(std::numeric_limits<int>::max(), 25, 25, 20, 1, 0, 0, 0);
    EXPECT_TRUE(SameImage(huge.sc.ControlSurface, fine.sc.ControlSurface));
    // ... and looks like the circle: every lit pixel on it, every direction lit.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if (huge.Lit(x, y)) {
                EXPECT_NEAR(std::hypot(x - 25, y - 25), 20, 1.2) << x << ", " << y;
            }
    for (int degrees = 0; degrees < 360; degrees += 5) {
        const double a = degrees * kPi / 180;
        const int x = int(std::lround(25 + 20 * std::cos(a))),
                  y = int(std::lround(25 + 20 * std::sin(a)));
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                near = near || huge.Lit(x + dx, y + dy);
        EXPECT_TRUE(near) << degrees << " degrees";
    }
    // A radius of a thousand million pixels with as many sides draws in a bounded time: its
    // sides one by one would take minutes.
    TPixelCanvas far(50, 50);
    const THangGuard guard("a circle of a thousand million sides");
    far.sc.DrawArcPolygon(std::numeric_limits<int>::max(), 25, 1e9f + 10, 1e9f, 1, 0, 0, 0);
}

// An arc is drawn one way when it lies wholly inside the window and chord by chord, each tested
// against the window, when its circle reaches past it: for chords that all lie inside both ways
// give the same pixels, the dash phase running on alike.
TEST(PrimitiveArcs, ArcReachingPastTheWindowDrawsAsOneInsideIt) {
    for (int lineType : {1, 2, 3, 5, 9}) {
        TPixelCanvas inside(100, 100), reaching(65, 65);
        for (TPixelCanvas* pc : {&inside, &reaching}) {
            pc->sc.LinePattern().Dot = 2;
            pc->sc.LinePattern().Dash = 4;
            pc->sc.LinePattern().Length = 6.5;
            pc->sc.LinePattern().Space = 1.5;
            pc->sc.SetPenStyle(lineType);
            // The quarter from 180 to 270 degrees lies within 30..50; the circle reaches 70.
            pc->sc.DrawArc(50, 50, 20, 1, 180, 270, 0);
        }
        int lit = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                lit += inside.Lit(x, y);
                EXPECT_EQ(inside.Lit(x, y), x < 65 && y < 65 && reaching.Lit(x, y))
                    << "line type " << lineType << " at " << x << ", " << y;
            }
        EXPECT_GT(lit, 5) << "line type " << lineType;
    }
}

TEST(PrimitiveArcs, EllipseTiltAndFlatness) {
    TPixelCanvas pc(80, 80);
    pc.sc.DrawArc(40, 40, 30, 0.5f, 0, 90, 90);
    // Tilted a quarter turn: parameter 0 lies straight along +y, parameter 90 along -x at 15.
    EXPECT_TRUE(pc.Lit(40, 70));
    EXPECT_FALSE(pc.Lit(70, 40));
    EXPECT_TRUE(pc.Lit(26, 41) || pc.Lit(26, 40) || pc.Lit(25, 41));
}

// Drawing twice in XOR restores the surface; drawing once inverts every shared vertex once.
TEST(PrimitiveXor, EveryPrimitiveTwiceLeavesTheSurface) {
    struct Case {
        const char* name;
        std::function<void(TScaleCanvas&)> draw;
        TPoint vertex; // a pixel the primitive inverts, {-1, -1} for none checked
    } const cases[] = {
        {"solid line", [](TScaleCanvas& s) { s.DrawLine(3, 4, 50, 33); }, {3, 4}},
        {"dashed line",
         [](TScaleCanvas& s) { s.SetPenStyle(5), s.DrawLine(3, 40, 60, 2); },
         {3, 40}},
        {"arc", [](TScaleCanvas& s) { s.DrawArc(30, 30, 20, 0.7f, 10, 10, 25); }, {-1, -1}},
        {"dashed arc",
         [](TScaleCanvas& s) { s.SetPenStyle(3), s.DrawArc(30, 30, 25, 1, 0, 0, 0); },
         {55, 30}},
        {"arc polygon",
         [](TScaleCanvas& s) { s.DrawArcPolygon(5, 30, 30, 20, 1, 0, 0, 0); },
         {50, 30}},
        {"rotated rectangle",
         [](TScaleCanvas& s) { s.DrawRotatedRect(10, 10, 40, 30, 30); },
         {10, 10}},
        {"anchored box",
         [](TScaleCanvas& s) { s.DrawAnchoredBox(8, 30, 20, 24, 12, 35); },
         {-1, -1}},
        {"rectangle", [](TScaleCanvas& s) { s.DrawRect(5, 5, 30, 20); }, {30, 20}},
        {"point mark", [](TScaleCanvas& s) { s.DrawPointMark(20, 20); }, {20, 20}},
        {"square mark", [](TScaleCanvas& s) { s.DrawSquareMark(20, 20); }, {18, 18}},
    };
    for (const Case& c : cases) {
        TPixelCanvas pc(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                pc.sc.ControlSurface.SetPixel(x, y, RGBColor(x * 4, y * 5, (x ^ y) * 3));
        const TBitmap before = pc.sc.ControlSurface;
        pc.sc.SetPenMode(pmXor);
        pc.sc.SetBrushColor(999, 0x00FFFF);
        c.draw(pc.sc);
        EXPECT_FALSE(SameImage(pc.sc.ControlSurface, before)) << c.name;
        if (c.vertex.X >= 0) {
            EXPECT_EQ(pc.sc.ControlSurface.Pixel(c.vertex.X, c.vertex.Y),
                      before.Pixel(c.vertex.X, c.vertex.Y) ^ kWhite)
                << c.name << ": the vertex is inverted exactly once";
        }
        c.draw(pc.sc);
        EXPECT_TRUE(SameImage(pc.sc.ControlSurface, before)) << c.name;
    }
}

} // namespace
