// The print and export text renderers on a canvas that records what reaches it.
#include "print/PrintText.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"

#include "support/CanvasFixtures.h"

#include "support/NullCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every glyph and mark with the canvas state it was drawn in.
class TRecordingCanvas : public TNullCanvas {
  public:
    struct TGlyph {
        TPoint At;
        std::string Text;
        TFont Font;
        int Align;
        TBrush Brush;
    };
    struct TMark {
        TPoint From, To;
        TPen Pen;
    };
    std::vector<TGlyph> Glyphs;
    std::vector<TMark> Marks;

    void LineTo(int x, int y) override {
        Marks.push_back({penPos_, {x, y}, Pen});
        penPos_ = {x, y};
    }
    void TextOut(int x, int y, const std::string& text) override {
        Glyphs.push_back({{x, y}, text, Font, TextAlign, Brush});
    }
};

class PrintTextTest : public ::testing::Test {
  protected:
    PrintTextTest() : sc(100, 100) {
        MakePixelCanvas(sc, 100, 100);
        sc.PrintSettings().PrintDotsPerMMX = sc.PrintSettings().PrintDotsPerMMY = 200 / 25.4;
        sc.PrintSettings().DotsPerMmX = sc.PrintSettings().DotsPerMmY = 200 / 25.4;
        sc.Palette[7] = 0x123456;
        sc.Palette[1] = 0x00AA00;
        sc.TextStyle().FontColor = 7;
        sc.SetFontStyle(0, 0, 0, 0);
    }
    enum TTarget { Printer, Tile, Export };
    void Draw(TTarget target, const std::string& text, const TPrintTextFlags& flags = {},
              int vertical = 0) {
        switch (target) {
        case Printer:
            return DrawTextToPrinter(sc, page, text, face, 10, 20, 3, 3, 0, 0, vertical, flags);
        case Tile:
            return DrawTextToPrintTile(sc, page, text, face, 10, 20, 3, 3, 0, 0, vertical, flags);
        case Export:
            return DrawTextToExportCanvas(sc, page, {4, -4, 1, 500}, false, text, face, 10, 20, 3,
                                          3, 0, 0, vertical);
        }
    }
    TScaleCanvas sc;
    TRecordingCanvas page;
    std::string face = "Face";
};

// A bold tag switches the weight on the printer; a tile and an export draw the tag's characters
// in the kind's style. Sizes come from the printer's dots and the screen's 96 pixels per inch,
// or from the export transform.
TEST_F(PrintTextTest, TargetsDifferInTagsSizesAndPlaces) {
    Draw(Printer, "A<B>X</B>");
    ASSERT_EQ(page.Glyphs.size(), 2u);
    EXPECT_EQ(page.Glyphs[0].Font.Weight, 0);
    EXPECT_EQ(page.Glyphs[1].Font.Weight, 700);
    EXPECT_EQ(page.Glyphs[0].Font.Height, -24); // 3 mm at 200 dpi
    EXPECT_EQ(page.Glyphs[0].Font.Width, -6);   // a half-width advance of 1.5 mm
    EXPECT_EQ(page.Glyphs[0].At, (TPoint{79, 157}));
    EXPECT_EQ(page.Glyphs[0].Align, TA_LEFT + TA_BOTTOM);
    EXPECT_EQ(page.Glyphs[1].At.X, 91); // one half-width advance on, no spacing between runs
    EXPECT_EQ(sc.TextStyle().FontWeight, 0);

    for (const TTarget target : {Tile, Export}) {
        page.Glyphs.clear();
        Draw(target, "A<B>X</B>");
        ASSERT_EQ(page.Glyphs.size(), 9u) << target;
        for (const auto& glyph : page.Glyphs)
            EXPECT_EQ(glyph.Font.Weight, 0);
    }
    EXPECT_EQ(page.Glyphs[0].Font.Height, -12); // 3 mm at 4 pixels per mm
    EXPECT_EQ(page.Glyphs[0].At, (TPoint{41, 420}));
}

// Colour mode 1 prints the text's palette colour (a tag's colour on the printer), any other mode
// black; the underline of a colour index outside the palette takes colour 1; background cells
// are white.
TEST_F(PrintTextTest, ColoursBackgroundsAndLines) {
    Draw(Printer, "<color=FF0000>A", {0, false, false});
    Draw(Tile, "A", {0, false, false});
    Draw(Printer, "A<color=FF0000>B", {1, false, true});
    Draw(Tile, "A", {1, false, false});
    ASSERT_EQ(page.Glyphs.size(), 5u);
    EXPECT_EQ(page.Glyphs[0].Font.Color, 0u);
    EXPECT_EQ(page.Glyphs[1].Font.Color, 0u);
    EXPECT_EQ(page.Glyphs[2].Font.Color, 0x123456u);
    EXPECT_EQ(page.Glyphs[3].Font.Color, 0x0000FFu);
    EXPECT_EQ(page.Glyphs[3].Brush.Style, bsSolid);
    EXPECT_EQ(page.Glyphs[3].Brush.Color, 0xFFFFFFu);
    EXPECT_EQ(page.Glyphs[4].Font.Color, 0x123456u);
    EXPECT_EQ(page.Glyphs[4].Brush.Style, bsClear);

    sc.TextStyle().FontColor = -1;
    sc.SetFontStyle(0, 0, 1, 1);
    Draw(Printer, "AB", {1, false, false});
    ASSERT_FALSE(page.Marks.empty());
    for (const auto& mark : page.Marks) {
        EXPECT_EQ(mark.Pen.Color, 0x00AA00u);
        EXPECT_EQ(mark.Pen.Width, 2); // floor(3 x 0.1 x 100 x 7.87 / 96)
    }
    // Underline along the base and strike through the middle, each the run's width.
    EXPECT_EQ(page.Marks.front().From.X - page.Marks.front().To.X, 23);
}

// A colour tag that does not read as a colour leaves the colour alone and the text ends with the
// run state it started with; the angle may be negated; vertical writing takes the "@" face on the
// printer and a quarter turn more on a tile.
TEST_F(PrintTextTest, BadColourTagAnglesAndVerticalWriting) {
    sc.SetFontStyle(1, 0, 0, 0);
    EXPECT_NO_THROW(Draw(Printer, "<color=#GG0000><B>A</B>", {1, true, false}));
    ASSERT_EQ(page.Glyphs.size(), 1u);
    EXPECT_EQ(page.Glyphs[0].Font.Color, 0x123456u);
    EXPECT_EQ(sc.TextStyle().FontWeight, 700);
    EXPECT_EQ(sc.TextStyle().TextColorSet, 0);

    page.Glyphs.clear();
    DrawTextToPrinter(sc, page, "A", face, 0, 0, 3, 3, 0, 30, 0, {1, true, false});
    DrawTextToPrinter(sc, page, "A", face, 0, 0, 3, 3, 0, 30, 1, {1, false, false});
    DrawTextToPrintTile(sc, page, "A", face, 0, 0, 3, 3, 0, 30, 1, {1, false, false});
    ASSERT_EQ(page.Glyphs.size(), 3u);
    EXPECT_EQ(page.Glyphs[0].Font.Escapement, -300);
    EXPECT_EQ(page.Glyphs[1].Font.Escapement, 300);
    EXPECT_EQ(page.Glyphs[1].Font.Name, "@Face");
    EXPECT_EQ(page.Glyphs[1].Align, TA_BOTTOM);
    EXPECT_EQ(page.Glyphs[2].Font.Escapement, 1200);
    EXPECT_EQ(page.Glyphs[2].Align, TA_LEFT + TA_TOP);
}

// Leaders spread a run on the printer as on the screen: the last character ends where the
// leaders would have ended, and the leaders are not drawn.
TEST_F(PrintTextTest, LeadersSpreadTheRun) {
    const std::string leader = Cp932Literal("・");
    Draw(Printer, "ABC" + leader + leader + leader + leader);
    ASSERT_EQ(page.Glyphs.size(), 3u);
    // A at 10 mm, C 16.5 - 1.5 = 15 mm further on, B midway.
    EXPECT_EQ(page.Glyphs[0].At.X, 79);
    EXPECT_EQ(page.Glyphs[1].At.X, 138);
    EXPECT_EQ(page.Glyphs[2].At.X, 197);
}

} // namespace
