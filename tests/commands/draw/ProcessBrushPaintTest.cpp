// The paints of a picked polygon (modes 77, 78 and 79) driven by clicks on a document window with
// the brush choice set as the brush dialog leaves it: the pattern tiles at the picture scales,
// the part picture over the bounding box, the colour paint that keeps the brush kind, and the
// one-level back-step that restores the polygon exactly.
#include "commands/draw/ProcessBrushPaint.h"
#include "commands/CommandList.h"
#include "dialogs/BmpBrushChoice.h"
#include "engine/DocumentSettings.h"
#include "support/DocumentWindowFixture.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

struct ProcessBrushPaintTest : TDocumentWindowFixture, ::testing::Test {
    TPictureFolder folder;
    std::string picture; // 96 x 48 pixels

    ProcessBrushPaintTest() {
        InstallCommandList();
        SetScreenResolution(96, 96);
        picture = folder.Bmp("tile.bmp", TwoColourBitmap(96, 48, 0x0000FF, 0x00FF00));
        tools.PictureScaleX = tools.PictureScaleY = 0.4f;
        sc.DocumentSettings().CurrentColor = 5;
        sc.DocumentSettings().CurrentBrushColor = 7;
        // The rectangle x 10..50, y 20..30: outline colour 2, brush 3 of kind -1 (no fill), an
        // old texture that is not on disk, the part bit set.
        const PolyPoint v[] = {{10, 20, 0}, {50, 20, 0}, {50, 30, 0}, {10, 30, 0}};
        EXPECT_EQ(sc.AddPolygon(v, 4, 2, 1, 3, -1, 0, 1, 1, "old.bmp", 1, 2, 0), 0);
        Polygon().PartFlags = kPartPolygonFlag;
    }
    ~ProcessBrushPaintTest() override {
        BmpBrushChoice().CurrentFile.clear();
        SetScreenResolution(0, 0);
        ModeHandlers().Clear();
    }
    TAPolygon& Polygon() { return *sc.Polygons[0]; }
};

TEST_F(ProcessBrushPaintTest, Paints) {
    // clang-format off
    struct Case {
        const char* name;
        int mode;
        bool chosen;   // a picture chosen in the brush dialog
        bool textured; // the picture became the texture
        float width, height;
        bool part;
        int lineColor, brushColor;
    } const cases[] = {
        {"pattern: natural size x 0.4", cmProcessBrushBMPPaint, true, true, 10.16f, 5.08f, false, 2, 3},
        {"part: the bounding box", cmProcessBrushBMPPaint2, true, true, 40, 10, true, 2, 3},
        {"pattern without a picture: the colours", cmProcessBrushBMPPaint, false, false, 1, 2, false, 5, 7},
        {"colours", cmProcessBrushPaint, true, false, 1, 2, false, 5, 7},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAPolygon& p = Polygon();
        p.TextureFile = "old.bmp";
        p.TextureWidth = 1, p.TextureHeight = 2;
        p.PartFlags = kPartPolygonFlag;
        p.LColor = 2, p.BColor = 3;
        BmpBrushChoice().CurrentFile = c.chosen ? picture : std::string();
        Start(c.mode);
        Right(30, 25); // either button
        EXPECT_EQ(p.TextureFile, c.textured ? picture : std::string());
        EXPECT_NEAR(p.TextureWidth, c.width, 1e-4);
        EXPECT_NEAR(p.TextureHeight, c.height, 1e-4);
        EXPECT_EQ((p.PartFlags & kPartPolygonFlag) != 0, c.part);
        EXPECT_EQ(p.LColor, c.lineColor);
        EXPECT_EQ(p.BColor, c.brushColor);
        EXPECT_EQ(p.BStyle, -1) << "the brush kind stays";
        EXPECT_EQ(p.Count(), 4);
        EXPECT_TRUE(doc->EscEnabled);
    }
}

// Esc after each paint puts back the file, the part bit, the colours and the sizes exactly; a
// second Esc is not offered. A click beside every polygon changes nothing and offers none.
TEST_F(ProcessBrushPaintTest, BackStepAndMiss) {
    BmpBrushChoice().CurrentFile = picture;
    const TAPolygon before = Polygon();
    for (int mode : {cmProcessBrushBMPPaint, cmProcessBrushBMPPaint2, cmProcessBrushPaint}) {
        SCOPED_TRACE(mode);
        Start(mode);
        Left(30, 25);
        ASSERT_NE(Polygon().LColor + Polygon().TextureWidth + Polygon().PartFlags,
                  before.LColor + before.TextureWidth + before.PartFlags);
        ASSERT_TRUE(Esc());
        const TAPolygon& p = Polygon();
        EXPECT_EQ(p.TextureFile, before.TextureFile);
        EXPECT_EQ(p.PartFlags, before.PartFlags);
        EXPECT_EQ(p.LColor, before.LColor);
        EXPECT_EQ(p.BColor, before.BColor);
        EXPECT_EQ(p.TextureWidth, before.TextureWidth);
        EXPECT_EQ(p.TextureHeight, before.TextureHeight);
        EXPECT_EQ(p.ImageIndex, before.ImageIndex);
        EXPECT_FALSE(Esc());
    }
    Left(100, 100);
    EXPECT_EQ(frame.status[0], "検索できませんでした。");
    EXPECT_FALSE(doc->EscEnabled);
    EXPECT_EQ(Polygon().TextureFile, before.TextureFile);
}

} // namespace
