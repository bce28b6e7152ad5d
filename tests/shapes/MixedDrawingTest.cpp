// A drawing of lines, arcs, circles and points rebuilt into the back buffer matches a picture
// drawn by hand with the same primitives in the fixed pass order, paper frame last.
#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

namespace {

struct TLineArgs {
    int Color, LineType;
    float X1, Y1, X2, Y2;
    int Show = 1, Search = 1;
};
struct TArcArgs {
    int Color, LineType;
    float X, Y, R, SA, EA, Flatness, TA;
    int Show = 1, Search = 1;
};
struct TPointArgs {
    int Color;
    float X, Y;
    int Show = 1, Search = 1;
};

const TLineArgs kLines[] = {
    {7, 1, 20, 20, 400, 270},
    {5, 3, 30, 250, 380, 40},       // dashed
    {9, 1, 50, 100, 350, 100, 0},   // hidden: not drawn
    {12, 1, 60, 60, 60, 260, 1, 0}, // not searchable: drawn in NoSearchShapeColor
};
const TArcArgs kArcs[] = {
    {9, 1, 210, 150, 80, 30, 200, 1, 0},  // arc
    {12, 1, 100, 200, 40, 0, 0, 1, 0},    // circle
    {3, 5, 300, 120, 60, 0, 0, 0.5f, 30}, // tilted dash-dot ellipse
};
const TPointArgs kPoints[] = {{3, 300, 80}, {11, 150, 60}};

TEST(MixedDrawing, RebuildMatchesThePictureDrawnPassByPass) {
    TA3Canvas drawing(210, 150);
    TScaleCanvas& sc = drawing.sc;
    sc.Waku = true;
    for (const TLineArgs& l : kLines)
        ASSERT_EQ(sc.AddLine(l.Color, l.LineType, l.X1, l.Y1, l.X2, l.Y2, 0, l.Show, l.Search), 0);
    for (const TArcArgs& a : kArcs)
        ASSERT_EQ(sc.AddArc(a.Color, a.LineType, a.X, a.Y, a.R, a.SA, a.EA, a.Flatness, a.TA, 0,
                            a.Show, a.Search),
                  0);
    for (const TPointArgs& p : kPoints)
        ASSERT_EQ(sc.AddPoint(p.Color, 0, p.X, p.Y, p.Show, p.Search), 0);
    ASSERT_EQ(sc.Redraw(true, true), 0);

    // The same picture by hand, on a canvas with the same view: lines, arcs, points, frame.
    TA3Canvas reference(210, 150);
    TScaleCanvas& ref = reference.sc;
    TBitmap expected(210, 150);
    expected.Fill(ref.Palette[0]);
    auto colorOf = [&](int color, int search) {
        return search == 1 ? color : ref.NoSearchShapeColor;
    };
    for (const TLineArgs& l : kLines) {
        if (l.Show != 1) continue;
        ref.SetBitmapPenStyle(&expected, l.LineType);
        ref.SetBitmapPenColor(&expected, colorOf(l.Color, l.Search), 0);
        ref.DrawLineToBitmap(&expected, l.X1, l.Y1, l.X2, l.Y2);
    }
    for (const TArcArgs& a : kArcs) {
        ref.SetBitmapPenStyle(&expected, a.LineType);
        ref.SetBitmapPenColor(&expected, colorOf(a.Color, a.Search), 0);
        ref.DrawArcToBitmap(&expected, a.X, a.Y, a.R, a.Flatness, a.SA, a.EA, a.TA);
    }
    for (const TPointArgs& p : kPoints) {
        ref.SetBitmapPenStyle(&expected, 1);
        ref.SetBitmapPenColor(&expected, p.Color, 0);
        ref.SetBitmapBrushColor(&expected, p.Color, 0);
        ref.DrawPointMarkToBitmap(&expected, p.X, p.Y);
    }
    // The paper frame: colour 15, line type 9, around the A3 paper.
    ref.SetBitmapPenStyle(&expected, 9);
    ref.SetBitmapPenColor(&expected, 15, 0);
    ref.DrawLineToBitmap(&expected, 0, 0, 0, 297);
    ref.DrawLineToBitmap(&expected, 0, 297, 420, 297);
    ref.DrawLineToBitmap(&expected, 420, 297, 420, 0);
    ref.DrawLineToBitmap(&expected, 420, 0, 0, 0);

    int differing = 0;
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            differing += sc.BackBuffer.Pixel(x, y) != expected.Pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels differing from the picture drawn pass by pass";
    // The rebuild is presented on the control as it is.
    EXPECT_TRUE(sc.ControlSurface.Image() == sc.BackBuffer.Image());
    // Something of every kind is there: the picture is not just the background and the frame.
    EXPECT_NE(drawing.BackAt(20, 20), sc.Palette[0]);
    EXPECT_EQ(drawing.BackAt(200, 100), sc.Palette[0]) << "the hidden line is not drawn";
}

} // namespace
