// Pen, brush and colour state: the colour index rule on each target, the line-type and fill-kind
// style tables, the per-target setters and the text-kind and run-style state.
#include "engine/LineStyleState.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"

#include <gtest/gtest.h>

namespace {

// An index goes through three rules in turn: a negative one gives the canvas's own Color, 999
// gives the colour passed as second argument, and the rest wrap into the palette, modulo 246 for a
// screen pen and modulo 230 for a fill. So 231 stays 231 for a pen but becomes entry 1 in a fill.
TEST(ColourIndexRule, EveryUseAndBoundary) {
    TScaleCanvas sc;
    sc.Color = 0x123456;
    // Entries differ from one another and end in 0x0007, so none can equal 0x123456 or 0x0000FF
    // and a wrongly chosen entry or rule shows up.
    for (size_t i = 0; i < sc.Palette.size(); ++i)
        sc.Palette[i] = TColor(0x010000 * i + 7);
    using U = TScaleCanvas::TColorUse;
    struct Case {
        const char* name;
        int index;
        U use;
        TColor expected;
    } const cases[] = {
        {"negative is the canvas colour", -1, U::cuScreenPen, 0x123456},
        {"negative fill too", -200, U::cuFill, 0x123456},
        {"999 is the explicit colour", 999, U::cuScreenPen, 0x0000FF},
        {"999 in a fill", 999, U::cuFill, 0x0000FF},
        {"231 on screen is itself", 231, U::cuScreenPen, sc.Palette[231]},
        {"231 in a fill wraps to 1", 231, U::cuFill, sc.Palette[1]},
        {"230 in a fill wraps to 0", 230, U::cuFill, sc.Palette[0]},
        {"229 in a fill is itself", 229, U::cuFill, sc.Palette[229]},
        {"245 on screen is itself", 245, U::cuScreenPen, sc.Palette[245]},
        {"246 on screen wraps to 0", 246, U::cuScreenPen, sc.Palette[0]},
        {"247 on screen wraps to 1", 247, U::cuScreenPen, sc.Palette[1]},
        {"1000 on screen", 1000, U::cuScreenPen, sc.Palette[1000 % 246]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sc.IndexColor(c.index, 0x0000FF, c.use), c.expected) << c.name;
}

// Brushes wrap at 230 on each of the three targets. Pens wrap at 246 on the control and on a given
// bitmap, but at 230 on the layer bitmap, so 231 there gives entry 1.
TEST(PenAndBrushSetters, ColourModulusFollowsTheTarget) {
    TScaleCanvas sc(20, 20);
    TBitmap given(8, 8);
    // The layer bitmap must be in place before its canvas is looked up below, since the lookup
    // yields null without one.
    sc.LayerBitmap = std::make_unique<TBitmap>(8, 8);
    TDrawCanvas& control = sc.ControlCanvas();
    TDrawCanvas& layer = *sc.TargetCanvas(TScaleCanvas::LayerBitmapTarget());
    TDrawCanvas& bitmap = *sc.TargetCanvas(TScaleCanvas::BitmapTarget(&given));
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas that capture nothing, so the canvas and the
        // given bitmap come in as arguments.
        void (*set)(TScaleCanvas&, TBitmap*);
        // Points into the live canvas state and is read only after the setter has run.
        const TColor* actual;
        int expectedEntry;
    } const cases[] = {
        {"control pen", [](TScaleCanvas& s, TBitmap*) { s.SetPenColor(231, 0); },
         &control.Pen.Color, 231},
        {"control brush", [](TScaleCanvas& s, TBitmap*) { s.SetBrushColor(231, 0); },
         &control.Brush.Color, 1},
        {"layer pen", [](TScaleCanvas& s, TBitmap*) { s.SetLayerBitmapPenColor(231, 0); },
         &layer.Pen.Color, 1},
        {"layer brush", [](TScaleCanvas& s, TBitmap*) { s.SetLayerBitmapBrushColor(231, 0); },
         &layer.Brush.Color, 1},
        {"bitmap pen", [](TScaleCanvas& s, TBitmap* b) { s.SetBitmapPenColor(b, 231, 0); },
         &bitmap.Pen.Color, 231},
        {"bitmap brush", [](TScaleCanvas& s, TBitmap* b) { s.SetBitmapBrushColor(b, 231, 0); },
         &bitmap.Brush.Color, 1},
        {"wrap at 246", [](TScaleCanvas& s, TBitmap*) { s.SetPenColor(247, 0); },
         &control.Pen.Color, 1},
    };
    for (const Case& c : cases) {
        c.set(sc, &given);
        EXPECT_EQ(*c.actual, sc.Palette[static_cast<size_t>(c.expectedEntry)]) << c.name;
    }
    // The palette is read at call time.
    sc.Palette[1] = 0xABCDEF;
    // 231 wraps to entry 1, the one just overwritten, so a colour kept from the earlier brush call
    // would fail here.
    sc.SetBitmapBrushColor(&given, 231, 0);
    EXPECT_EQ(bitmap.Brush.Color, 0xABCDEFu);
    // The state of a given bitmap stays with it between calls.
    EXPECT_EQ(sc.TargetCanvas(TScaleCanvas::BitmapTarget(&given))->Brush.Color, 0xABCDEFu);
}

TEST(PenAndBrushSetters, StyleTables) {
    struct PenCase {
        int lineType;
        TPenStyle style;
    } const penCases[] = {{0, psSolid},      {1, psSolid},   {2, psDot},     {3, psDot},
                          {4, psDash},       {5, psDashDot}, {6, psDashDot}, {7, psDashDotDot},
                          {8, psDashDotDot}, {9, psSolid},   {10, psSolid},  {11, psDot},
                          {-4, psSolid}};
    TScaleCanvas sc(10, 10);
    for (const PenCase& c : penCases) {
        sc.SetPenStyle(c.lineType);
        EXPECT_EQ(sc.ControlCanvas().Pen.Style, c.style) << "line type " << c.lineType;
        // The line type is kept as given, even -4 and 11. The pen style alone could not tell it:
        // 2, 3 and 11 all give psDot.
        EXPECT_EQ(sc.LinePattern().LineStyle, c.lineType) << "line type " << c.lineType;
    }
    struct BrushCase {
        int kind;
        TBrushStyle style;
    } const brushCases[] = {{-3, bsClear},     {-1, bsClear},    {0, bsSolid},     {1, bsSolid},
                            {2, bsBDiagonal},  {3, bsFDiagonal}, {4, bsCross},     {5, bsDiagCross},
                            {6, bsHorizontal}, {7, bsVertical},  {10, bsBDiagonal}};
    for (const BrushCase& c : brushCases) {
        sc.SetBrushStyle(c.kind);
        EXPECT_EQ(sc.ControlCanvas().Brush.Style, c.style) << "fill kind " << c.kind;
    }
}

// Setters for a bitmap that does not exist leave the control's pen alone, yet the pen-style ones
// still record the line type, because the line pattern belongs to the canvas and is shared by its
// targets.
TEST(PenAndBrushSetters, AbsentBitmapsAndPenModes) {
    TScaleCanvas sc(10, 10);
    // A copy, not a reference, so that it keeps the values from before the calls.
    const TPen before = sc.ControlCanvas().Pen;
    sc.SetLayerBitmapPenStyle(5); // no one-layer render running
    EXPECT_EQ(sc.LinePattern().LineStyle, 5);
    sc.SetBitmapPenStyle(nullptr, 7);
    EXPECT_EQ(sc.LinePattern().LineStyle, 7);
    sc.SetLayerBitmapPenColor(3, 0);
    sc.SetLayerBitmapBrushStyle(2);
    sc.SetBitmapBrushColor(nullptr, 3, 0);
    sc.SetBitmapPenMode(nullptr, pmXor);
    EXPECT_EQ(sc.TargetCanvas(TScaleCanvas::LayerBitmapTarget()), nullptr);
    EXPECT_EQ(sc.ControlCanvas().Pen.Style, before.Style);
    EXPECT_EQ(sc.ControlCanvas().Pen.Color, before.Color);

    sc.SetPenMode(14);
    EXPECT_EQ(sc.ControlCanvas().Pen.Mode, pmXor);
    sc.SetPenMode(16); // not a pen mode: ignored
    sc.SetPenMode(-1);
    // Still the mode set by 14, so neither rejected number fell back to another mode.
    EXPECT_EQ(sc.ControlCanvas().Pen.Mode, pmXor);
    sc.SetBitmapPenMode(&sc.BackBuffer, pmNotXor);
    EXPECT_EQ(sc.TargetCanvas(TScaleCanvas::BitmapTarget(&sc.BackBuffer))->Pen.Mode, pmNotXor);
    // Each target has its own pen mode: pmNotXor on the back buffer does not reach the control.
    EXPECT_EQ(sc.ControlCanvas().Pen.Mode, pmXor);
}

TEST(PenAndBrushSetters, ANewLayerBitmapStartsWithDefaultPen) {
    TScaleCanvas sc(10, 10);
    sc.LayerBitmap = std::make_unique<TBitmap>(4, 4);
    sc.SetLayerBitmapPenColor(5, 0);
    sc.SetLayerBitmapBrushStyle(4);
    // Proves that the first bitmap's pen really changed; otherwise the default checks below would
    // prove nothing.
    EXPECT_EQ(sc.TargetCanvas(TScaleCanvas::LayerBitmapTarget())->Pen.Color, sc.Palette[5]);
    // Two bitmaps alive together cannot share an address, so the new one cannot be mistaken for
    // the old by its pointer.
    auto next = std::make_unique<TBitmap>(4, 4); // allocated while the first is alive
    sc.LayerBitmap = std::move(next);
    // Looked up again after the swap, as the assignment destroys the first bitmap.
    TDrawCanvas* fresh = sc.TargetCanvas(TScaleCanvas::LayerBitmapTarget());
    EXPECT_EQ(fresh->Pen.Color, TPen{}.Color);
    EXPECT_EQ(fresh->Brush.Style, TBrush{}.Style);
}

TEST(TextKinds, SelectGetAndRunStyle) {
    TScaleCanvas sc;
    sc.NewDocument();
    // Differs from kind 3's colour, 2, so a read that also selected the kind would be noticed.
    sc.TextStyle().FontColor = 9;
    int color = -7;
    float width = -1, height = -1, spacing = -1;
    ASSERT_TRUE(sc.GetTextKind(3, color, width, height, spacing));
    EXPECT_EQ(color, 2);
    EXPECT_FLOAT_EQ(width, 3.0f);
    EXPECT_FLOAT_EQ(height, 3.0f);
    EXPECT_FLOAT_EQ(spacing, 0.0f);
    EXPECT_EQ(sc.TextStyle().FontColor, 9) << "reading a kind leaves the current state";

    sc.SelectTextKind(3);
    EXPECT_EQ(sc.TextStyle().FontColor, 2);
    EXPECT_FLOAT_EQ(sc.TextStyle().FontWidth, 3.0f);
    EXPECT_FLOAT_EQ(sc.TextStyle().FontHeight, 3.0f);
    EXPECT_FLOAT_EQ(sc.TextStyle().TextSpace, 0.0f);

    // Reset to a value no earlier call returned, to show that a failed read leaves the colour
    // untouched.
    color = -7;
    EXPECT_FALSE(sc.GetTextKind(11, color, width, height, spacing));
    EXPECT_FALSE(sc.GetTextKind(-1, color, width, height, spacing));
    EXPECT_EQ(color, -7);

    sc.SetFontStyle(1, 0, 1, 0);
    EXPECT_EQ(sc.TextStyle().FontWeight, 700);
    EXPECT_EQ(sc.TextStyle().FontItalic, 0);
    EXPECT_EQ(sc.TextStyle().FontUnderline, 1);
    EXPECT_EQ(sc.TextStyle().FontStrikeOut, 0);
    // Reverses all four flags of the call before, so a stale one fails. Any non-zero value counts
    // as on: 5 and -2 are both stored as 1, while weight becomes 700 or 0.
    sc.SetFontStyle(0, 5, 0, -2);
    EXPECT_EQ(sc.TextStyle().FontWeight, 0);
    EXPECT_EQ(sc.TextStyle().FontItalic, 1);
    EXPECT_EQ(sc.TextStyle().FontUnderline, 0);
    EXPECT_EQ(sc.TextStyle().FontStrikeOut, 1);
}

} // namespace
