// Polygon painting: plain fills and outlines by line type, the blend of BAlpha over what lies
// below, the choices the three painters make for textured polygons (missing file, FastShow,
// tiny boxes, the cache, "./" names, part polygons), and the two pen-only outlines.
#include "engine/ScaleCanvas.h"

#include "engine/DocumentSettings.h"
#include "engine/ViewState.h"
#include "platform/PictureFile.h"
#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>

namespace {

// The tests compare whole pixels for equality, so the background, pen, brush and picture colours
// must stay distinct from one another.
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);
constexpr TColor kGreen = RGBColor(0, 255, 0);
constexpr int kPenIndex = 5, kBrushIndex = 6;

// BAlpha must be set here: a new polygon starts at 256, and the plain-fill tests rely on 0. The
// first vertex is not repeated at the end, since the painters close the outline themselves.
TAPolygon MakePolygon(std::initializer_list<std::pair<float, float>> vertices) {
    TAPolygon p;
    for (const auto& [x, y] : vertices)
        p.AddVertex(x, y);
    p.BColor = kBrushIndex;
    p.ImageIndex = -1;
    p.BAlpha = 0;
    return p;
}

// Takes two opposite corners, not a corner and a size: Square(100, 100, 104, 200) is 4 wide and
// 100 high.
TAPolygon Square(float x1, float y1, float x2, float y2) {
    return MakePolygon({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}});
}

// One pixel per millimetre, y up; palette entries for a blue pen and a red brush; white
// surfaces. Each target's pen and brush are set as the redraw passes set them.
class PolygonPaintTest : public TA3PaperTest {
  protected:
    // Table tests call this again for each row to get white surfaces and the usual palette and
    // pens back, so it must stand being run several times in one test. The layer bitmap is created
    // before SetPens, which works through the canvas of each target.
    void SetUp() override {
        TA3PaperTest::SetUp();
        sc.Palette[kPenIndex] = kBlue;
        sc.Palette[kBrushIndex] = kRed;
        FillSurfaces(sc, kWhite);
        sc.LayerBitmap = std::make_unique<TBitmap>(sc.View().Width, sc.View().Height);
        sc.LayerBitmap->Fill(kWhite);
        for (auto target : Targets())
            SetPens(target, 1, 0);
    }
    // Being static, this cannot name the fixture's back buffer, so the third target carries a null
    // bitmap until Fixed fills it in. The order (control, layer bitmap, back buffer) matters: the
    // texture table pairs its wanted results with these targets by index.
    static std::array<TScaleCanvas::TDrawTarget, 3> Targets() {
        return {TScaleCanvas::ControlTarget(), TScaleCanvas::LayerBitmapTarget(),
                TScaleCanvas::BitmapTarget(nullptr)};
    }
    // Works on its own copy of the target and points any Bitmap target at the back buffer,
    // whatever it held before; other kinds pass through unchanged.
    TScaleCanvas::TDrawTarget Fixed(TScaleCanvas::TDrawTarget t) {
        if (t.Kind == TScaleCanvas::TTargetKind::Bitmap) t.Given = &sc.BackBuffer;
        return t;
    }
    // The colours are palette indices, so a test that changes a palette entry calls this again
    // afterwards. Copy mode makes the pen write its own colour instead of combining it with the
    // pixel below, which the exact comparisons need.
    void SetPens(TScaleCanvas::TDrawTarget target, int lineType, int fillKind) {
        target = Fixed(target);
        sc.SetTargetPenStyle(target, lineType);
        sc.SetTargetPenColor(target, kPenIndex, 0);
        sc.SetTargetBrushStyle(target, fillKind);
        sc.SetTargetBrushColor(target, kBrushIndex, 0);
        sc.TargetCanvas(target)->Pen.Mode = pmCopy;
    }
    // The layer bitmap is replaced by every SetUp, so a reference taken from here must not be kept
    // across one.
    TBitmap& Surface(TScaleCanvas::TDrawTarget target) {
        switch (target.Kind) {
        case TScaleCanvas::TTargetKind::Control:
            return sc.ControlSurface;
        case TScaleCanvas::TTargetKind::LayerBitmap:
            return *sc.LayerBitmap;
        default:
            return sc.BackBuffer;
        }
    }
    // Goes by the kind alone: for a Bitmap target the bitmap it carries is ignored and the back
    // buffer is painted, the same surface that Surface returns.
    void Paint(TScaleCanvas::TDrawTarget target, const TAPolygon& p) {
        switch (target.Kind) {
        case TScaleCanvas::TTargetKind::Control:
            sc.DrawPolygon(p);
            break;
        case TScaleCanvas::TTargetKind::LayerBitmap:
            sc.DrawPolygonToLayerBitmap(p);
            break;
        default:
            sc.DrawPolygonToBitmap(&sc.BackBuffer, p);
            break;
        }
    }
    // Takes world coordinates and converts them with the canvas's own mapping, so expectations are
    // written in the same units as the vertices, with y up.
    TColor At(const TBitmap& b, float x, float y) const {
        const TPoint p = sc.WorldToPixel(x, y);
        return b.Pixel(p.X, p.Y);
    }
    static int Count(const TBitmap& b, TColor color) {
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                n += b.Pixel(x, y) == color;
        return n;
    }
};

const char* TargetName(TScaleCanvas::TTargetKind kind) {
    switch (kind) {
    case TScaleCanvas::TTargetKind::Control:
        return "control";
    case TScaleCanvas::TTargetKind::LayerBitmap:
        return "layer bitmap";
    default:
        return "back buffer";
    }
}

// Both edges are one pixel wide, at 100 and 200, which leaves 101 to 199 for the brush in each
// direction.
TEST_F(PolygonPaintTest, PlainSquareIsFilledWithTheBrushAndFramedWithThePen) {
    for (auto target : Targets()) {
        const char* name = TargetName(target.Kind);
        const TAPolygon square = Square(100, 100, 200, 200);
        Paint(target, square);
        const TBitmap& b = Surface(target);
        EXPECT_EQ(At(b, 150, 150), kRed) << name << " inside";
        EXPECT_EQ(At(b, 101, 150), kRed) << name << " just inside the left edge";
        EXPECT_EQ(At(b, 100, 150), kBlue) << name << " left edge";
        EXPECT_EQ(At(b, 150, 200), kBlue) << name << " top edge";
        EXPECT_EQ(At(b, 99, 150), kWhite) << name << " outside";
        EXPECT_EQ(At(b, 150, 202), kWhite) << name << " outside";
        // Nothing but the square changed: 99 x 99 inside, the outline, white elsewhere.
        EXPECT_EQ(Count(b, kRed) + Count(b, kBlue) + Count(b, kWhite), b.Width() * b.Height())
            << name;
        // A lower bound is enough here: the samples above fix where red ends, and this shows that
        // the inside has no gaps.
        EXPECT_GE(Count(b, kRed), 99 * 99) << name;
    }
}

TEST_F(PolygonPaintTest, OutlineFollowsThePenStyleOfTheLineType) {
    // clang-format off
    struct Case {
        const char* name;
        int lineType;
        bool solid;
    } const cases[] = {
        {"solid", 1, true},
        {"dotted", 2, false},
        {"dashed", 4, false},
    };
    // clang-format on
    for (const Case& k : cases) {
        // Clears what the previous row drew; otherwise its blue pixels would show through the gaps
        // of a dotted or dashed line.
        SetUp();
        SetPens(TScaleCanvas::BitmapTarget(&sc.BackBuffer), k.lineType, 0);
        sc.DrawPolygonToBitmap(&sc.BackBuffer, Square(100, 100, 200, 200));
        int pen = 0;
        // Samples the top edge at x = 110 to 189, which is 80 points, and keeps clear of the
        // corners, where the side edges would add blue of their own.
        for (float x = 110; x < 190; ++x)
            pen += At(sc.BackBuffer, x, 200) == kBlue;
        // A broken line must miss more than 10 of the 80 samples, yet the check after this still
        // wants some blue, so a line that was not drawn at all fails too.
        if (k.solid)
            EXPECT_EQ(pen, 80) << k.name;
        else
            EXPECT_LT(pen, 70) << k.name;
        EXPECT_GT(pen, 0) << k.name;
    }
}

// The wanted colours fit weights of alpha and 256 - alpha over 256, with each product cut to a
// whole number before adding. Half red over white gives 127 + 127 = 254 in red and 0 + 127 in the
// others. With alpha 1 the fill adds 255 / 256, cut to 0, so green over white is an even 254.
TEST_F(PolygonPaintTest, DensityBlendsTheFillColourIntoTheBackBufferWithoutOutline) {
    struct Case {
        const char* name;
        TColor below, fill;
        int alpha;
        TColor want;
    } const cases[] = {
        {"half red over white", kWhite, kRed, 128, RGBColor(254, 127, 127)},
        {"half white over black", kBlack, kWhite, 128, RGBColor(127, 127, 127)},
        {"faint green over white", kWhite, kGreen, 1, RGBColor(254, 254, 254)},
        {"full blue over white", kWhite, kBlue, 255, RGBColor(0, 0, 254)},
    };
    for (const Case& k : cases) {
        // The order counts: SetUp restores white surfaces and a red brush entry, so the row's
        // background and fill colour go in after it, and the pens are set last to pick up the new
        // entry.
        SetUp();
        FillSurfaces(sc, k.below);
        sc.LayerBitmap->Fill(k.below);
        sc.Palette[kBrushIndex] = k.fill;
        for (auto target : Targets())
            SetPens(target, 1, 0);
        // A triangle: its box holds pixels outside it that must stay as they were.
        TAPolygon p = MakePolygon({{100, 100}, {200, 100}, {100, 200}});
        p.BAlpha = k.alpha;
        for (auto target : Targets()) {
            Paint(target, p);
            const TBitmap& b = Surface(target);
            const std::string name = std::string(k.name) + " on " + TargetName(target.Kind);
            // BAlpha has no effect on the control, so it is checked for the pure fill colour and
            // for the outline that the other two targets leave out.
            if (target.Kind == TScaleCanvas::TTargetKind::Control) {
                // The control shows an opaque brush fill with its outline.
                EXPECT_EQ(At(b, 120, 120), k.fill) << name;
                EXPECT_EQ(At(b, 100, 150), kBlue) << name;
                continue;
            }
            EXPECT_EQ(At(b, 120, 120), k.want) << name << " inside";
            EXPECT_EQ(At(b, 101, 150), k.want) << name << " near the edge";
            // This holds for the blue row as well: at alpha 255 the blend gives 254 in blue, one
            // short of the pen's 255, so the fill is not counted as outline.
            EXPECT_EQ(Count(b, kBlue), 0) << name << " no outline";
            // The slanted edge is the line x + y = 300; 190 + 190 lies beyond it, while 120 + 120
            // lies inside.
            EXPECT_EQ(At(b, 190, 190), k.below) << name << " in the box, outside the triangle";
        }
    }
}

TEST_F(PolygonPaintTest, FillColourBeyondThePaletteBlendsByTheBrushRule) {
    TAPolygon p = Square(100, 100, 200, 200);
    p.BAlpha = 128;
    p.BColor = 999; // the explicit colour: no palette entry
    sc.DrawPolygonToBitmap(&sc.BackBuffer, p);
    // An even 127 over white means the fill went in as black: 0 from the fill plus 127 from the
    // background.
    EXPECT_EQ(At(sc.BackBuffer, 150, 150), RGBColor(127, 127, 127));
}

TEST_F(PolygonPaintTest, FreshPolygonGetsThePlainFillEverywhere) {
    for (auto target : Targets()) {
        TAPolygon p = Square(100, 100, 200, 200); // ImageIndex -1, BAlpha 0
        Paint(target, p);
        EXPECT_EQ(At(Surface(target), 150, 150), kRed) << TargetName(target.Kind);
        EXPECT_EQ(At(Surface(target), 100, 150), kBlue) << TargetName(target.Kind);
    }
}

// The polygon is built directly and not by MakePolygon, so it has the constructor's BAlpha of 256
// and must still leave every surface untouched.
TEST_F(PolygonPaintTest, PolygonWithoutVerticesPaintsNothing) {
    TAPolygon empty;
    for (auto target : Targets()) {
        Paint(target, empty);
        EXPECT_EQ(Count(Surface(target), kWhite), sc.View().Width * sc.View().Height)
            << TargetName(target.Kind);
    }
    // These two take no target and draw on the control, so only that surface is counted again.
    sc.DrawPolyline(empty);
    sc.DrawPolygonOutline(empty);
    EXPECT_EQ(Count(sc.ControlSurface, kWhite), sc.View().Width * sc.View().Height);
}

// What a painter left: nothing, the outline alone, or a fill.
enum class TShown { Nothing, Outline, Fill };
// Turns the result into a word, so that a failed comparison prints "outline" and not a bare enum
// value.
const char* ShownName(TShown s) {
    return s == TShown::Nothing ? "nothing" : s == TShown::Outline ? "outline" : "fill";
}

class TexturedPolygonTest : public PolygonPaintTest {
  protected:
    QTemporaryDir folder;
    std::string texture; // an existing picture file, by its full name

    // Runs once more for each table row. The folder is a member and lasts for the whole test, so
    // the picture is simply written again under the same name.
    void SetUp() override {
        PolygonPaintTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        texture = (folder.path() + "/tile.jpg").toStdString();
        // A green picture: the texture shows neither the brush's red nor the pen's blue.
        TBitmap green(8, 8);
        // JPEG is lossy and may return a slightly different green, so no test looks for this exact
        // colour; it only has to stay away from pure red and pure blue.
        green.Fill(kGreen);
        ASSERT_TRUE(WriteJpegFile(texture, green));
        sc.DocumentSettings().DocumentFolder = (folder.path() + "/").toStdString();
    }
    // Red is looked for first because a filled polygon has a blue outline too. Nothing means that
    // neither colour is present; a texture painted without an outline also counts as Nothing.
    TShown Shown(TScaleCanvas::TDrawTarget target) {
        const TBitmap& b = Surface(target);
        if (Count(b, kRed) > 0) return TShown::Fill;
        return Count(b, kBlue) > 0 ? TShown::Outline : TShown::Nothing;
    }
};

// The rows also fix which rule wins. A file that is not found is settled before size: the relative
// name has the same huge box as the FastShow row, yet the control shows only an outline. The size
// rule in turn beats the part flag, since a huge part polygon is filled where an ordinary one
// shows nothing.
TEST_F(TexturedPolygonTest, EachTargetChoosesItsFillAsTheTableSays) {
    using enum TShown;
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        const char* file; // "tex": the existing texture; "rel": it as "./tile.jpg"
        int imageIndex;
        bool fastShow;
        bool part;
        TShown control, layer, back;
    } const cases[] = {
        // The green texture counts for nothing here: where it is painted, the outline step shows.
        {"ordinary", 100, 100, 200, 200, "tex", -1, true, false, Outline, Nothing, Outline},
        {"missing file", 100, 100, 200, 200, "/no/such/tile.jpg", -1, true, false, Outline, Nothing,
         Nothing},
        {"tiny box", 100, 100, 104, 200, "tex", -1, true, false, Outline, Nothing, Outline},
        // Half the box (950 pixels wide) is larger than the control; its left edge shows.
        {"huge box with FastShow", 100, 100, 2000, 200, "tex", -1, true, false, Fill, Fill, Fill},
        {"huge box without FastShow", 100, 100, 2000, 200, "tex", -1, false, false, Outline,
         Nothing, Outline},
        {"cached", 100, 100, 200, 200, "tex", 3, true, false, Outline, Nothing, Nothing},
        {"part polygon", 100, 100, 200, 200, "tex", -1, true, true, Nothing, Nothing, Nothing},
        {"part polygon, huge", 100, 100, 2000, 200, "tex", -1, true, true, Fill, Fill, Fill},
        // "./" resolves against the drawing's folder in the back buffer only; elsewhere it is
        // looked for from the current folder, where it is not.
        {"relative name, huge", 100, 100, 2000, 200, "rel", -1, true, false, Outline, Nothing,
         Fill},
    };
    for (const Case& k : cases) {
        SetUp();
        sc.FastShow = k.fastShow;
        TAPolygon p = Square(k.x1, k.y1, k.x2, k.y2);
        const std::string file(k.file);
        // "tex" and "rel" are replaced by real names here because the temporary folder is not
        // known until the test runs; other entries are used as written.
        p.TextureFile = file == "tex" ? texture : file == "rel" ? "./tile.jpg" : file;
        p.ImageIndex = k.imageIndex;
        if (k.part) p.PartFlags = kPartPolygonFlag;
        const TShown want[3] = {k.control, k.layer, k.back};
        for (int i = 0; i < 3; ++i) {
            const auto target = Targets()[size_t(i)];
            Paint(target, p);
            EXPECT_EQ(ShownName(Shown(target)), ShownName(want[i]))
                << k.name << " on " << TargetName(target.Kind);
        }
    }
}

// The outline is drawn with a clear brush so that it does not cover the texture, and the brush
// stays that way afterwards. Code that fills a shape on this canvas next has to set the brush
// style again.
TEST_F(TexturedPolygonTest, OutlineStepLeavesTheBrushClear) {
    TAPolygon p = Square(100, 100, 200, 200);
    p.TextureFile = texture;
    sc.DrawPolygonToBitmap(&sc.BackBuffer, p);
    EXPECT_EQ(sc.TargetCanvas(TScaleCanvas::BitmapTarget(&sc.BackBuffer))->Brush.Style, bsClear);
}

TEST_F(PolygonPaintTest, OutlineClosesTheChainAndPolylineLeavesItOpen) {
    const TAPolygon triangle = MakePolygon({{100, 100}, {200, 100}, {150, 200}});
    sc.SetPenColor(kPenIndex, 0);
    sc.SetPenStyle(1);
    sc.DrawPolyline(triangle);
    // The closing edge runs from (150, 200) back to (100, 100).
    EXPECT_EQ(At(sc.ControlSurface, 150, 100), kBlue);
    // (125, 150) is the midpoint of the closing edge, so it stays white for as long as the chain
    // is open.
    EXPECT_EQ(At(sc.ControlSurface, 125, 150), kWhite);
    EXPECT_EQ(Count(sc.ControlSurface, kRed), 0);
    // The surface is not cleared in between, so the polyline's two edges are still there; only the
    // closing edge and the inside can tell the two calls apart.
    sc.DrawPolygonOutline(triangle);
    EXPECT_EQ(At(sc.ControlSurface, 125, 150), kBlue);
    EXPECT_EQ(At(sc.ControlSurface, 150, 150), kWhite) << "never filled";
}

} // namespace
