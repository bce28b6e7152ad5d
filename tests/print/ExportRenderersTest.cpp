// The export transform and renderers, drawn onto a bitmap of the picture's size at 96 dpi: a
// world rectangle (0, 0)-(100, 50) as a picture 100 mm x 50 mm, 3.78 dots per mm.
#include "print/ExportRenderers.h"

#include "engine/DocumentSettings.h"
#include "engine/Polygon.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "platform/PictureFile.h"
#include "platform/TileCanvas.h"
#include "print/RegionExport.h"

#include "support/CanvasFixtures.h"
#include "support/ScriptedEscPoller.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr int kRedIndex = 12;
constexpr double kDotsPerMm = 96 / 25.4;

TEST(ExportTransformTest, FitsTheHeightAndMapsTheTopLeftCorner) {
    struct TCase {
        const char* Name;
        float Height, X1, Y1, X2, Y2;
        float ScaleX, ScaleY;
    };
    // clang-format off
    const TCase cases[] = {
        {"100 mm over 50 mm",         100, 0, 0, 100, 50,  7.559f, -7.559f},
        {"corners in the other order", 100, 100, 50, 0, 0, 7.559f, -7.559f},
        {"no height",                 100, 0, 5, 100, 5,   1, 1},
        {"a factor beyond 300",       100, 0, 0, 1, 0.01f, -1, 1},
    };
    // clang-format on
    for (const TCase& c : cases) {
        TExportTransformState t;
        ResetExportTransform(t, 200, c.Height);
        FitExportTransform(t, 96, 96, c.X1, c.Y1, c.X2, c.Y2);
        EXPECT_NEAR(t.ExportScaleX, c.ScaleX, 0.001) << c.Name;
        EXPECT_NEAR(t.ExportScaleY, c.ScaleY, 0.001) << c.Name;
    }
    TExportTransformState t;
    ResetExportTransform(t, 100, 50);
    FitExportTransform(t, 96, 96, 0, 0, 100, 50);
    float x = 0, y = 50;
    ExportWorldToDevice(t, true, x, y);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    x = 100, y = 0;
    ExportWorldToDevice(t, true, x, y);
    EXPECT_NEAR(x, 378, 0.5);
    EXPECT_NEAR(y, 189, 0.5);
}

class ExportRenderersTest : public ::testing::Test {
  public:
    ExportRenderersTest() : sc(400, 300) {
        MakePixelCanvas(sc, 400, 300);
        sc.Real = true;
        sc.Palette[1] = 0;
        sc.Palette[kRedIndex] = kRed;
        sc.PenWidths.fill(0);
    }

    TALine* Line(float x1, float y1, float x2, float y2, int style = 1, int color = 1) {
        auto l = std::make_unique<TALine>();
        l->X1 = x1, l->Y1 = y1, l->X2 = x2, l->Y2 = y2, l->STYLE = style, l->COLOR = color;
        return sc.Lines.Add(std::move(l));
    }
    TAArc* Circle(float x, float y, float r, int style = 1, float tilt = 0) {
        auto a = std::make_unique<TAArc>();
        a->X = x, a->Y = y, a->R = r, a->SA = 0, a->EA = 360, a->TA = tilt, a->STYLE = style;
        a->COLOR = 1;
        return sc.Arcs.Add(std::move(a));
    }
    TAPolygon* Box(float x1, float y1, float x2, float y2, int fillKind, int colour) {
        auto p = std::make_unique<TAPolygon>();
        p->AddVertex(x1, y1);
        p->AddVertex(x2, y1);
        p->AddVertex(x2, y2);
        p->AddVertex(x1, y2);
        p->BStyle = fillKind, p->BColor = colour, p->LColor = colour;
        return sc.Polygons.Add(std::move(p));
    }

    // The region (0, 0)-(100, 50) exported 100 mm x 50 mm; count is what the renderers gave.
    TBitmap Export(int& count,
                   const std::function<int(TExportTarget&)>& render = ExportRegionShapes) {
        TExportTransformState t;
        ResetExportTransform(t, 100, 50);
        FitExportTransform(t, 96, 96, 0, 0, 100, 50);
        TTileCanvas tile(ExportDots(100), ExportDots(50), 0, 0);
        TABox region;
        region.X1 = 0, region.Y1 = 0, region.X2 = 100, region.Y2 = 50;
        TExportTarget target{sc, tile, t, region, kDotsPerMm};
        count = render(target);
        return tile.Bitmap();
    }
    static bool IsWhite(const TBitmap& b, int x, int y) { return b.Pixel(x, y) == 0xFFFFFF; }
    static int DarkCount(const TBitmap& b) {
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                n += b.Pixel(x, y) == 0;
        return n;
    }
    // The run of non-white pixels of a row through x0, counted rightwards.
    static int RunFrom(const TBitmap& b, int x0, int y) {
        int n = 0;
        while (x0 + n < b.Width() && !IsWhite(b, x0 + n, y))
            ++n;
        return n;
    }

    TScaleCanvas sc;
};

// Mono: lines and arcs black, polygons in their colours.
TEST_F(ExportRenderersTest, MonoLeavesPolygonsColoured) {
    Box(10, 10, 30, 40, 0, kRedIndex);
    Line(50, 25, 90, 25, 1, kRedIndex);
    sc.Mono = true;
    int count = 0;
    const TBitmap b = Export(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(b.Pixel(ExportDots(20), ExportDots(25)), kRed);
    EXPECT_EQ(b.Pixel(ExportDots(70), ExportDots(25)), 0u);
    sc.Mono = false;
    EXPECT_EQ(Export(count).Pixel(ExportDots(70), ExportDots(25)), kRed);
}

// A line crossing the region is cut at its border and counted; one wholly outside is not.
// Points are never exported; hidden lines (type 10) never, auxiliary ones (9) as they are.
TEST_F(ExportRenderersTest, LinesAreCutAtTheRegionAndHiddenOnesLeftOut) {
    struct TCase {
        const char* Name;
        std::function<void(ExportRenderersTest&)> Add;
        int Count;
    };
    const TCase cases[] = {
        {"crossing", [](ExportRenderersTest& t) { t.Line(-50, 25, 50, 25); }, 1},
        {"outside", [](ExportRenderersTest& t) { t.Line(-50, 60, 150, 60); }, 0},
        {"hidden type", [](ExportRenderersTest& t) { t.Line(10, 25, 90, 25, 10); }, 0},
        {"auxiliary type", [](ExportRenderersTest& t) { t.Line(10, 25, 90, 25, 9); }, 1},
        {"hidden arc", [](ExportRenderersTest& t) { t.Circle(50, 25, 10, 10); }, 0},
        {"point",
         [](ExportRenderersTest& t) {
             auto p = std::make_unique<TAPoint>();
             p->X = 50, p->Y = 25;
             t.sc.Points.Add(std::move(p));
         },
         0},
    };
    for (const TCase& c : cases) {
        sc.NewDocument();
        c.Add(*this);
        int count = -2;
        const TBitmap b = Export(count);
        EXPECT_EQ(count, c.Count) << c.Name;
        EXPECT_EQ(DarkCount(b) > 0, c.Count > 0) << c.Name;
    }
    sc.NewDocument();
    Line(-50, 25, 50, 25);
    int count = 0;
    const TBitmap b = Export(count);
    EXPECT_EQ(b.Pixel(0, ExportDots(25)), 0u);
    EXPECT_EQ(b.Pixel(ExportDots(49), ExportDots(25)), 0u);
    EXPECT_TRUE(IsWhite(b, ExportDots(51), ExportDots(25)));
}

// A dashed circle and a tilted one drawn as chords lie on the solid circle's ring, whatever the
// screen's zoom (the chords follow the picture's scale: far zoomed out they are still drawn).
TEST_F(ExportRenderersTest, ArcsAsChordsLieWhereTheSolidCircleDoes) {
    struct TCase {
        const char* Name;
        int Style;
        float Tilt;
    };
    const TCase cases[] = {{"solid", 1, 0}, {"dashed", 2, 0}, {"tilted, dash-dotted", 3, 30}};
    sc.View().Fact = 0.001; // one world mm a thousandth of a pixel on the screen
    sc.DocumentSettings().DocumentDot = 1;
    sc.DocumentSettings().DocumentDash = 3;
    const double cx = 50 * kDotsPerMm, cy = 25 * kDotsPerMm, r = 20 * kDotsPerMm;
    int solidDark = 0;
    for (const TCase& c : cases) {
        sc.NewDocument();
        sc.View().Fact = 0.001;
        Circle(50, 25, 20, c.Style, c.Tilt);
        int count = 0;
        const TBitmap b = Export(count);
        EXPECT_EQ(count, 1) << c.Name;
        int dark = 0, off = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
                if (b.Pixel(x, y) != 0) continue;
                ++dark;
                off += std::abs(std::hypot(x - cx, y - cy) - r) > 2;
            }
        if (c.Style == 1) solidDark = dark;
        EXPECT_EQ(off, 0) << c.Name;
        EXPECT_GT(dark, solidDark / 3) << c.Name;
    }
    // The upper half (0 to 180 degrees counter-clockwise) stays above the centre's row, drawn as
    // the canvas's arc and as chords alike.
    for (const int style : {1, 2}) {
        sc.NewDocument();
        TAArc* half = Circle(50, 25, 20, style);
        half->EA = 180;
        int count = 0;
        const TBitmap b = Export(count);
        int above = 0, below = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (b.Pixel(x, y) == 0) (y <= cy + 1 ? above : below) += 1;
        EXPECT_GT(above, 20) << style;
        EXPECT_EQ(below, 0) << style;
    }
}

// Polygon outlines take the pen width of their colour at the picture's 96 dpi, whatever the last
// print left; lines after them are one dot wide again; a hatch fill stays hatched.
TEST_F(ExportRenderersTest, PenWidthsAndFillKindsFollowThePicture) {
    sc.PrintSettings().DotsPerMmY = 600 / 25.4; // a print at 600 dpi before
    sc.PenWidths[1] = 1;                        // 3 dots at 96 dpi, 23 at 600
    TAPolygon* box = Box(10, 10, 40, 40, -1, 1);
    box->BStyle = -1; // no fill: the outline alone
    Line(50, 10, 50, 40);
    int count = 0;
    TBitmap b = Export(count);
    EXPECT_EQ(count, 2);
    const int row = ExportDots(25);
    EXPECT_EQ(RunFrom(b, ExportDots(10) - 1, row), 3);
    EXPECT_EQ(RunFrom(b, ExportDots(50), row), 1);

    sc.NewDocument();
    Box(10, 10, 40, 40, 2, 1); // horizontal hatching
    b = Export(count);
    int white = 0;
    for (int y = ExportDots(15); y < ExportDots(35); ++y)
        white += IsWhite(b, ExportDots(25), y);
    EXPECT_GT(white, 0);
    EXPECT_LT(white, ExportDots(35) - ExportDots(15));
}

// Pictures fill their box, or keep their proportions from its top-left corner; a missing one is
// left out. A texture fills its polygon; a translucent fill blends over the paper.
TEST_F(ExportRenderersTest, PicturesAndFillsLandInTheirBoxes) {
    QTemporaryDir dir;
    sc.DocumentSettings().DocumentFolder = (dir.path() + "/").toStdString();
    TBitmap red(8, 8);
    red.Fill(kRed);
    ASSERT_TRUE(WriteBmpFile((dir.path() + "/red.bmp").toStdString(), red));
    auto picture = [&](const char* file, int mode) {
        auto g = std::make_unique<TAGazou>();
        g->X1 = 10, g->Y1 = 10, g->X2 = 30, g->Y2 = 40, g->FileName = file, g->Mode = mode;
        sc.Images.Add(std::move(g));
    };
    struct TCase {
        const char* Name;
        std::function<void()> Add;
        int Count;
        TColor At20x30, At20x15; // world points inside the box, high and low
    };
    const TColor white = 0xFFFFFF;
    const TCase cases[] = {
        {"filling", [&] { picture("./red.bmp", 0); }, 1, kRed, kRed},
        {"proportions", [&] { picture("./red.bmp", 1); }, 1, kRed, white},
        {"missing", [&] { picture("./none.bmp", 0); }, 0, white, white},
        {"texture",
         [&] {
             TAPolygon* p = Box(10, 10, 30, 40, 0, 1);
             p->TextureFile = "./red.bmp";
             p->TextureWidth = p->TextureHeight = 5;
         },
         1, kRed, kRed},
        {"translucent",
         [&] {
             TAPolygon* p = Box(10, 10, 30, 40, 0, kRedIndex);
             p->BAlpha = 128;
         },
         1, RGBColor(255, 127, 127), RGBColor(255, 127, 127)},
    };
    for (const TCase& c : cases) {
        sc.NewDocument();
        sc.DocumentSettings().DocumentFolder = (dir.path() + "/").toStdString();
        c.Add();
        int count = -2;
        const TBitmap b = Export(count);
        EXPECT_EQ(count, c.Count) << c.Name;
        EXPECT_EQ(b.Pixel(ExportDots(20), ExportDots(50 - 30)), c.At20x30) << c.Name;
        EXPECT_EQ(b.Pixel(ExportDots(20), ExportDots(50 - 15)), c.At20x15) << c.Name;
    }
}

// Esc stops the renderer that sees it and every later one: the export gives -1.
TEST_F(ExportRenderersTest, EscStopsTheExport) {
    Line(10, 25, 90, 25);
    Circle(50, 25, 10);
    TScriptedEscPoller esc(1);
    sc.ESCOK = true;
    int count = 0;
    Export(count);
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(sc.ESC);
    int arcs = 0;
    Export(arcs, ExportArcs);
    EXPECT_EQ(arcs, -1);
}

} // namespace
