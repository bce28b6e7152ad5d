// Marked-up texts drawn character by character: glyphs inside the text box at every anchor and
// angle, colour and style tags, half-size markers, leaders, run layout, vertical faces, texts
// that draw nothing and markup that is malformed. Glyph shapes depend on the font, so pictures
// are judged by where their lit pixels lie.
#include "engine/Expression.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"

#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kKindColor = 0x123456;

// "漢" and "字" in CP932, and the two leaders "・" and "･".
const std::string kKan = "\x8a\xbf", kJi = "\x8e\x9a";
const std::string kLeader = "\x81\x45", kHalfLeader = "\xa5";

// Where the lit pixels of a picture lie in the frame of a text box: u along the baseline from
// c1 to c4, v up from c1 to c2, both in pixels.
struct TLitExtent {
    int Count = 0;
    double MinU = 1e9, MaxU = -1e9, MinV = 1e9, MaxV = -1e9;
};

// A 400 x 300 control showing 200 x 150 mm: 2 pixels per millimetre, y up. Texts go into the
// back buffer, both surfaces white.
struct TTextCanvas {
    TScaleCanvas sc{400, 300};
    TTextCanvas() {
        sc.NewDocument();
        sc.SetControlSize(400, 300);
        sc.View().ResetView();
        EXPECT_EQ(sc.View().SetViewWindow(0, 0, 200, 150).Result, TViewResult::Changed);
        sc.Real = true;
        FillSurfaces(sc, kWhite);
        sc.SetBitmapTextAnchor(&sc.BackBuffer, 2);
        sc.Palette[1] = kKindColor;
        sc.TextStyle().FontColor = 1;
        sc.TextStyle().FontName = Cp932Literal("ＭＳ ゴシック");
    }
    void Draw(const std::string& text, float x, float y, float w, float h, float sp, float angle,
              int vertical = 0) {
        sc.DrawTextToBitmap(&sc.BackBuffer, text, sc.TextStyle().FontName, x, y, w, h, sp, angle,
                            vertical, 0);
    }
    TLitExtent Extent(const TBitmap& image, const TTextCorners& box) const {
        float x1 = box[0].X, y1 = box[0].Y, x2 = box[1].X, y2 = box[1].Y, x4 = box[3].X,
              y4 = box[3].Y;
        sc.View().WorldToScreen(x1, y1);
        sc.View().WorldToScreen(x2, y2);
        sc.View().WorldToScreen(x4, y4);
        const double lu = std::hypot(x4 - x1, y4 - y1), lv = std::hypot(x2 - x1, y2 - y1);
        const double ux = lu > 0 ? (x4 - x1) / lu : 1, uy = lu > 0 ? (y4 - y1) / lu : 0;
        const double vx = lv > 0 ? (x2 - x1) / lv : 0, vy = lv > 0 ? (y2 - y1) / lv : -1;
        TLitExtent e;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                if (image.Pixel(x, y) == kWhite) continue;
                // Pixel centres.
                const double px = x + 0.5 - x1, py = y + 0.5 - y1;
                const double u = px * ux + py * uy, v = px * vx + py * vy;
                ++e.Count;
                e.MinU = std::min(e.MinU, u);
                e.MaxU = std::max(e.MaxU, u);
                e.MinV = std::min(e.MinV, v);
                e.MaxV = std::max(e.MaxV, v);
            }
        return e;
    }
    int LitCount(const TBitmap& image) const {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                n += image.Pixel(x, y) != kWhite;
        return n;
    }
    bool AllLitAre(const TBitmap& image, TColor color) const {
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (image.Pixel(x, y) != kWhite && image.Pixel(x, y) != color) return false;
        return true;
    }
};

TEST(TextRender, GlyphsFillTheBoxAtEveryAnchorAndAngle) {
    const std::string text = kKan + "A" + kJi;
    constexpr float w = 12, h = 12, sp = 1;
    constexpr double kSlack = 2.5; // pixels: rounding of the base point and of the glyph cell
    for (int anchor = 0; anchor <= 8; ++anchor)
        for (float angle : {0.0f, 90.0f, 30.0f}) {
            TTextCanvas t;
            const float width = t.sc.MeasureTextWidth(text, w, h, sp, angle);
            const TTextCorners box = t.sc.ComputeTextBox(anchor, 100, 75, width, h, angle);
            t.Draw(text, box[0].X, box[0].Y, w, h, sp, angle);
            const TLitExtent e = t.Extent(t.sc.BackBuffer, box);
            const double boxU = width * 2, boxV = h * 2;
            const std::string name =
                "anchor " + std::to_string(anchor) + ", angle " + std::to_string(int(angle));
            ASSERT_GT(e.Count, 50) << name;
            EXPECT_GE(e.MinU, -kSlack) << name;
            EXPECT_LE(e.MaxU, boxU + kSlack) << name;
            EXPECT_GE(e.MinV, -kSlack) << name;
            EXPECT_LE(e.MaxV, boxV + kSlack) << name;
            // The glyphs fill the box: from near its start to near its end, most of its height.
            EXPECT_LE(e.MinU, boxU * 0.1) << name;
            EXPECT_GE(e.MaxU, boxU * 0.9) << name;
            EXPECT_GE(e.MaxV - e.MinV, boxV * 0.6) << name;
        }
}

TEST(TextRender, HalfSizeMarkersDrawInTheUpperOrLowerHalf) {
    struct Case {
        const char* name;
        std::string text;
        bool upper; // the glyph lies in the upper half, else in the lower half
    } const cases[] = {
        {"^u raises a half-size character", "^u8", true},
        {"^d keeps it on the baseline", "^d8", false},
        {"a second marker replaces the first", "^u^d8", false},
    };
    constexpr float w = 20, h = 20;
    for (const Case& c : cases) {
        TTextCanvas t;
        t.Draw(c.text, 50, 50, w, h, 0, 0);
        const TLitExtent e = t.Extent(t.sc.BackBuffer, t.sc.ComputeTextBox(2, 50, 50, w / 2, h, 0));
        ASSERT_GT(e.Count, 0) << c.name;
        const double half = h; // half the box height in pixels
        if (c.upper) {
            EXPECT_GE(e.MinV, half - 2) << c.name;
        } else {
            EXPECT_LE(e.MaxV, half + 2) << c.name;
        }
        EXPECT_LE(e.MaxU, w + 2) << c.name; // half a cell: a single-byte advance
    }
    // After a marker a double-byte character is drawn at full size.
    TTextCanvas t;
    t.Draw("^u" + kKan, 50, 50, w, h, 0, 0);
    const TLitExtent e = t.Extent(t.sc.BackBuffer, t.sc.ComputeTextBox(2, 50, 50, w, h, 0));
    EXPECT_GE(e.MaxV - e.MinV, h * 2 * 0.6);
}

TEST(TextRender, RunsAreLaidOutByTheirByteWidths) {
    struct Case {
        const char* name;
        std::string text;
        float w, sp;
        float penAfter; // the turtle pen's x after the text, from the base point
    } const cases[] = {
        // "A" is a one-character run: no spacing after it; "XY" starts where A ends.
        {"one-character run then a tagged run", "A<B>XY</B>", 3, 1, 1.5f + (1.5f + 1 + 1.5f) + 1},
        // The leaders are spread as spacing 6: C ends at 16.5, and one spacing follows.
        {"run ending in leaders", "ABC" + kLeader + kLeader + kLeader + kLeader, 3, 0, 16.5f + 6},
        {"half-width leaders", "ABC" + kHalfLeader + kHalfLeader, 3, 0, 7.5f + 1.5f},
        // One character before the leaders: all drawn as ordinary characters.
        {"one character and leaders", "A" + kLeader + kLeader, 3, 0, 7.5f},
        {"markers take no room", "m^u2", 3, 0, 3},
        {"double-byte characters", kKan + kJi, 3, 0.5f, 6.5f + 0.5f},
        {"an entity is a character, not a tag", "a&lt;b", 2, 0, 3},
    };
    for (const Case& c : cases) {
        TTextCanvas t;
        t.Draw(c.text, 10, 20, c.w, 4, c.sp, 0);
        EXPECT_NEAR(t.sc.View().Lpx, 10 + c.penAfter, 1e-4) << c.name;
        EXPECT_NEAR(t.sc.View().Lpy, 20, 1e-4) << c.name;
    }
}

TEST(TextRender, LeadersAreNotDrawnAndTheLastCharacterEndsWhereTheyEnd) {
    TTextCanvas t;
    const std::string text = kKan + "B" + kJi + kLeader + kLeader + kLeader + kLeader;
    constexpr float w = 10, h = 10;
    t.Draw(text, 20, 50, w, h, 0, 0);
    const float full = t.sc.MeasureTextWidth(text, w, h, 0, 0); // 10 + 5 + 10 + 40
    const TLitExtent e = t.Extent(t.sc.BackBuffer, t.sc.ComputeTextBox(2, 20, 50, full, h, 0));
    ASSERT_GT(e.Count, 0);
    // The last glyph ends at the leaders' end and starts one character width before it.
    EXPECT_GE(e.MaxU, (full - 2) * 2);
    EXPECT_LE(e.MaxU, full * 2 + 2.5);
    // Nothing lies in the gaps the spread spacing leaves after the first character.
    TTextCanvas alone;
    alone.Draw(kKan, 20, 50, w, h, 0, 0);
    const TLitExtent first =
        alone.Extent(alone.sc.BackBuffer, alone.sc.ComputeTextBox(2, 20, 50, w, h, 0));
    EXPECT_LE(first.MaxU, w * 2 + 2.5);
}

TEST(TextRender, ColourTagsChangeTheGlyphColour) {
    struct Case {
        const char* name;
        std::string text;
        TColor expected;
    } const cases[] = {
        {"six hexadecimal digits", "<font color=FF0000>" + kKan, 255},
        {"hash and six digits", "<font fill=#00FF00>" + kKan, 256 * 255},
        {"fewer than six characters", "<font color=12345>" + kKan, 12345},
        {"any case of the name", "<font COLOR=0000ff>" + kKan, 0xFF0000},
        {"rgb is evaluated", "<font color=rgb(1,2,3)>" + kKan,
         TColor(int(EvaluateExpression("rgb(1,2,3)", kExpressionKey)))},
        {"end tag returns to the kind's colour", "<font color=FF0000></color>" + kKan, kKindColor},
        {"bad hexadecimal digits keep the colour", "<font color=#GG0000>" + kKan, kKindColor},
        {"no colour tag", kKan, kKindColor},
    };
    for (const Case& c : cases) {
        TTextCanvas t;
        t.Draw(c.text, 20, 50, 20, 20, 0, 0);
        EXPECT_GT(t.LitCount(t.sc.BackBuffer), 0) << c.name;
        EXPECT_TRUE(t.AllLitAre(t.sc.BackBuffer, c.expected)) << c.name;
        EXPECT_EQ(t.sc.TextStyle().TextColorSet, 0) << c.name;
    }
}

TEST(TextRender, HighlightColourOverridesColourTags) {
    TTextCanvas t;
    t.sc.Color = 0x00AA00;
    t.sc.TextStyle().FontColor = -1;
    t.sc.TextStyle().FontColorIsRed = true;
    t.Draw("<font color=FF0000>" + kKan, 20, 50, 20, 20, 0, 0);
    EXPECT_GT(t.LitCount(t.sc.BackBuffer), 0);
    EXPECT_TRUE(t.AllLitAre(t.sc.BackBuffer, 0x00AA00));
}

TEST(TextRender, ColourValuesThatOverflowAreHeld) {
    struct Case {
        const char* name;
        const char* value;
        bool read;
        TColor expected;
    } const cases[] = {
        {"huge number", "9e99", true, TColor(2147483647)},
        {"huge negative number", "-9e99", true, TColor(-2147483647 - 1)},
        {"not a number", "abc", true, 0},
        {"long value ignores the rest", "#0102030405", true, RGBColor(1, 2, 3)},
        {"hexadecimal pair cut by a blank", "#01 203", false, 0},
        {"double-byte character", "\x82\xa0\x82\xa0\x82\xa0\x82\xa0", false, 0},
    };
    for (const Case& c : cases) {
        TColor color = 0;
        EXPECT_EQ(TScaleCanvas::ColorOfValue(c.value, color), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(color, c.expected) << c.name;
        }
    }
}

TEST(TextRender, StyleTagsLastUntilTheirEndTagAndNeverOutliveTheText) {
    struct Case {
        const char* name;
        std::string text;
        int styleBold;      // the text's style before it is drawn
        int weightAtTheEnd; // the weight of the last character's font
    } const cases[] = {
        {"start tag b", "x<b>y", 0, 700},
        {"capital B then end tag b", "<B>x</b>y", 0, 0},
        {"end tag restores the style's bold", "<b>x</b>y", 1, 700},
        {"an unknown tag name changes nothing", "<font>xy", 0, 0},
    };
    for (const Case& c : cases) {
        TTextCanvas t;
        t.sc.SetFontStyle(c.styleBold, 0, 0, 0);
        t.Draw(c.text, 20, 50, 10, 10, 0, 0);
        const TDrawCanvas* canvas = t.sc.TargetCanvas(TScaleCanvas::BitmapTarget(&t.sc.BackBuffer));
        EXPECT_EQ(canvas->Font.Weight, c.weightAtTheEnd) << c.name;
        EXPECT_EQ(t.sc.TextStyle().FontWeight, c.styleBold != 0 ? 700 : 0) << c.name;
    }
    // A face tag holding a blank reaches the font whole when quoted; the text's face returns.
    TTextCanvas t;
    const std::string face = t.sc.TextStyle().FontName;
    t.Draw("<font face=\"MS Mincho\">x", 20, 50, 10, 10, 0, 0);
    EXPECT_EQ(t.sc.TargetCanvas(TScaleCanvas::BitmapTarget(&t.sc.BackBuffer))->Font.Name,
              "MS Mincho");
    EXPECT_EQ(t.sc.TextStyle().FontName, face);
}

TEST(TextRender, UnderlineAndStrikeLinesFollowTheRunsBox) {
    TTextCanvas t;
    t.sc.SetFontStyle(0, 0, 1, 1);
    t.sc.Palette[1] = 0x0000FF;
    t.sc.DrawTextToCanvasAndBitmap(&t.sc.BackBuffer, "<font color=00FF00>" + kKan + kJi,
                                   t.sc.TextStyle().FontName, 20, 50, 10, 10, 0, 0, 0, 0);
    // The lines take the kind's colour, not the tag's; on the control only the lines appear.
    const TPoint under = t.sc.WorldToPixel(30, 50), strike = t.sc.WorldToPixel(30, 55);
    EXPECT_EQ(t.sc.BackBuffer.Pixel(under.X, under.Y), 0x0000FFu);
    EXPECT_EQ(t.sc.ControlSurface.Pixel(under.X, under.Y), 0x0000FFu);
    EXPECT_EQ(t.sc.ControlSurface.Pixel(strike.X, strike.Y), 0x0000FFu);
    EXPECT_TRUE(t.AllLitAre(t.sc.ControlSurface, 0x0000FF));
}

TEST(TextRender, VerticalWritingUsesTheVerticalFormOfTheFace) {
    struct Case {
        const char* name;
        std::string face;
        std::string expected;
    } const cases[] = {
        {"a face gets @", "MS Gothic", "@MS Gothic"},
        {"an empty face takes the control's font without @", "", "ControlFace"},
    };
    for (const Case& c : cases) {
        TTextCanvas t;
        t.sc.ControlCanvas().Font.Name = "ControlFace";
        t.sc.SetBitmapTextAnchor(&t.sc.BackBuffer, 0);
        t.sc.DrawTextToBitmap(&t.sc.BackBuffer, kKan + kJi, c.face, 50, 100, 10, 10, 0, -90, 1, 0);
        const TDrawCanvas* canvas = t.sc.TargetCanvas(TScaleCanvas::BitmapTarget(&t.sc.BackBuffer));
        EXPECT_EQ(canvas->Font.Name, c.expected) << c.name;
        EXPECT_EQ(canvas->TextAlign, TA_LEFT + TA_BOTTOM) << c.name;
        // Written downwards, the glyphs stay in the box.
        const TLitExtent e =
            t.Extent(t.sc.BackBuffer, t.sc.ComputeTextBox(2, 50, 100, 20, 10, -90));
        ASSERT_GT(e.Count, 0) << c.name;
        EXPECT_GE(e.MinU, -2.5) << c.name;
        EXPECT_LE(e.MaxU, 40 + 2.5) << c.name;
        EXPECT_GE(e.MinV, -2.5) << c.name;
        EXPECT_LE(e.MaxV, 20 + 2.5) << c.name;
    }
}

TEST(TextRender, TextsWithNothingToDrawAndMalformedMarkupFinish) {
    struct Case {
        const char* name;
        std::string text;
        bool draws;
    } const cases[] = {
        {"empty", "", false},
        {"tags only", "<b></b>", false},
        {"unclosed tag", "<font color=FF0000", false},
        {"tag without a name", "<>", false},
        {"lone less-than after text", "ab<", true},
        {"less-thans only", "<<<<", false},
        {"unclosed quote ends at the bracket", "<font face=\"x>ab", true},
        {"end tag without a name", "</>ab", true},
        {"lone caret", "^", false},
        {"markers only", "^u^d", false},
        {"a marker replaces a pending one", "^u^", false},
        {"cut-off lead byte", "a\x8a", true},
        {"leaders only", kLeader + kLeader, true},
        {"long run ending in leaders", std::string(3000, 'x') + kLeader + kLeader, true},
        {"line breaks", "\r\n<b>\r\n</b>", false},
    };
    for (const Case& c : cases) {
        TTextCanvas t;
        t.sc.SetFontStyle(0, 0, 0, 0);
        t.Draw(c.text, 20, 50, 10, 10, 0, 0);
        EXPECT_EQ(t.LitCount(t.sc.BackBuffer) > 0, c.draws) << c.name;
        EXPECT_EQ(t.sc.TextStyle().FontWeight, 0) << c.name;
        EXPECT_EQ(t.sc.TextStyle().TextColorSet, 0) << c.name;
    }
}

TEST(TextRender, SizesThatAreNotNumbersOrTooSmallDrawNothing) {
    struct Case {
        const char* name;
        float w, h, angle;
    } const cases[] = {
        {"NaN width", std::nanf(""), 10, 0},
        {"NaN angle", 10, 10, std::nanf("")},
        {"zero height", 10, 0, 0},
        {"infinite height", 10, INFINITY, 0},
    };
    for (const Case& c : cases) {
        TTextCanvas t;
        t.Draw(kKan + "ab", 20, 50, c.w, c.h, 0, c.angle); // must not crash nor trap
        EXPECT_EQ(t.LitCount(t.sc.BackBuffer), 0) << c.name;
        EXPECT_EQ(t.LitCount(t.sc.ControlSurface), 0) << c.name;
    }
}

TEST(TextRender, LeadersSplitOffAfterTwoCharacters) {
    struct Case {
        const char* name;
        std::string text;
        int lengthWithout, kept;
        size_t keptBytes;
    } const cases[] = {
        {"no leaders", "abc", 3, 3, 3},
        {"three characters and leaders", "ab" + kKan + kLeader + kHalfLeader, 3, 3, 4},
        {"one character and leaders", "a" + kLeader, 1, 0, 3},
        {"leaders inside are characters", "a" + kLeader + "b", 3, 3, 4},
        {"only leaders", kLeader + kLeader, 0, 0, 4},
        {"empty", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TScaleCanvas::LengthWithoutLeaders(c.text), c.lengthWithout) << c.name;
        const auto [text, kept] = TScaleCanvas::SplitLeaders(c.text);
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(text.size(), c.keptBytes) << c.name;
    }
}

TEST(TextRender, FullWidthFormsOfSingleByteCharacters) {
    EXPECT_EQ(TScaleCanvas::ToFullWidth("A"), "\x82\x60");
    EXPECT_EQ(TScaleCanvas::ToFullWidth(" "), "\x81\x40");
    EXPECT_EQ(TScaleCanvas::ToFullWidth("\xb1"), "\x83\x41"); // half-width a of katakana
    EXPECT_EQ(TScaleCanvas::ToFullWidth(kKan), kKan);
    EXPECT_EQ(TScaleCanvas::ToFullWidth("\x01"), "\x01");
    for (int c = 0x20; c <= 0xDF; ++c) {
        if (c > 0x7E && c < 0xA1) continue;
        const std::string one(1, char(c));
        const std::string_view full = TScaleCanvas::ToFullWidth(one);
        ASSERT_EQ(full.size(), 2u) << "byte " << c;
        EXPECT_TRUE(IsLeadByte(static_cast<unsigned char>(full[0]))) << "byte " << c;
    }
}

} // namespace
