// The canvas object: default tables and properties, the back buffer, the clear operations,
// picture texts, the text angle rounding and the cursor upkeep when records are freed.
#include "engine/ScaleCanvas.h"

#include "engine/LayerTables.h"
#include "engine/LineStyleState.h"
#include "engine/PrintSettings.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks a canvas through its public tables, record lists and cursors. Three of the tests start
// from FilledCanvas, which puts records in both the drawing and the work buffer and points cursors
// at some of them; the others build the canvas they need. Records are handed to the lists as
// unique_ptr, while a cursor such as CurrentLine is a plain pointer to a record in a list. The
// clearing and ownership tests therefore remove records first and then look at the cursors: those
// on a removed record must be null, those on a surviving record unchanged.
std::unique_ptr<TAText> MakeText(const std::string& text) {
    auto t = std::make_unique<TAText>();
    t->TEXT = text;
    return t;
}

// The four corners run counter-clockwise with y up, and the first one is not repeated at the end,
// so the list holds four vertices and not five.
std::unique_ptr<TAPolygon> MakeSquare() {
    auto p = std::make_unique<TAPolygon>();
    p->Vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    return p;
}

// Colours are TColor values with red in the lowest byte, so 0x000080 in entry 7 is a half-bright
// red and not a blue. The three parts of the table are checked in turn: the sixteen base colours,
// the cube in 16 to 231, and the tail that copies the base colours.
TEST(ScaleCanvasPalette, DefaultTable) {
    TScaleCanvas sc;
    EXPECT_EQ(sc.Palette[0], 0xFFFFFFu);
    EXPECT_EQ(sc.Palette[7], 0x000080u);
    // Two base entries share one colour, so a colour cannot be turned back into a unique entry
    // number.
    EXPECT_EQ(sc.Palette[4], sc.Palette[7]);
    // Cube rows: first, a middle one and the last entries.
    struct Case {
        // Index into the whole table of 256, not into the cube: the cube's first entry is 16.
        int index;
        TColor color;
    } const cases[] = {{16, 0x990033},  {27, 0xFF99CC},  {28, 0xFF66CC},  {100, 0x0099CC},
                       {111, 0x00CCCC}, {156, 0x00FF00}, {219, 0x660000}, {220, 0x990000},
                       {229, 0x333333}, {230, 0xFFFFFF}, {231, 0x000000}};
    for (const Case& c : cases)
        EXPECT_EQ(sc.Palette[c.index], c.color) << "entry " << c.index;
    // Entry 232 + i repeats base entry i, so 232 is white like entry 0 and 239 equals entry 7. The
    // entries are compared with each other, so a change to a base colour must reach its copy too.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(sc.Palette[232 + i], sc.Palette[i]) << "entry " << i;
    // The last eight entries follow the sixteen copies and stay black.
    for (int i = 248; i < 256; ++i)
        EXPECT_EQ(sc.Palette[i], 0u) << "entry " << i;
}

// The order of the cube is left open here; only its content is fixed. There are 216 entries and
// 216 possible cells, so if no cell is hit twice, each one has been hit, and no second pass over
// the flags is needed.
TEST(ScaleCanvasPalette, CubeHoldsEveryCubeColourOnce) {
    TScaleCanvas sc;
    std::vector<bool> seen(216, false);
    for (int i = 16; i < 232; ++i) {
        const TColor c = sc.Palette[i];
        const int r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
        // Each component must be one of the six steps 0, 51, 102, 153, 204 and 255. Any other
        // value would be rounded down by the divisions below and counted as a neighbouring cell,
        // so the test stops here instead of reporting a false repeat.
        ASSERT_TRUE(r % 51 == 0 && g % 51 == 0 && b % 51 == 0) << "entry " << i;
        // The three steps are read as the digits of a number in base 6. Entry 16 is 0x990033,
        // which has red 51, green 0 and blue 153, so its cell is 1 * 36 + 0 * 6 + 3 = 39; white
        // gives 5 * 36 + 5 * 6 + 5 = 215, the last cell.
        const int cell = (r / 51) * 36 + (g / 51) * 6 + b / 51;
        EXPECT_FALSE(seen[cell]) << "entry " << i << " repeats a colour";
        seen[cell] = true;
    }
}

TEST(ScaleCanvasTables, PenWidthsAndTextKinds) {
    TScaleCanvas sc;
    for (int i = 0; i < 256; ++i)
        EXPECT_FLOAT_EQ(sc.PenWidths[i], 0.15f) << "colour " << i;
    // Width, height and space are whole tenths of the unit that FontWidth, FontHeight and
    // TextSpace use: kind 4 holds 40, 40 and 5, which SelectTextKind turns into 4.0, 4.0 and 0.5.
    // The rows are a sample of the kinds from 1 to 10.
    struct Kind {
        int kind, pen, width, height, space;
    } const kinds[] = {{1, 1, 20, 20, 0},
                       {3, 2, 30, 30, 0},
                       {4, 2, 40, 40, 5},
                       {7, 4, 70, 70, 10},
                       {10, 5, 100, 100, 10}};
    for (const Kind& k : kinds) {
        EXPECT_EQ(sc.TextStyle().TextKindPen[k.kind], k.pen) << "kind " << k.kind;
        EXPECT_EQ(sc.TextStyle().TextKindWidth[k.kind], k.width) << "kind " << k.kind;
        EXPECT_EQ(sc.TextStyle().TextKindHeight[k.kind], k.height) << "kind " << k.kind;
        EXPECT_EQ(sc.TextStyle().TextKindSpace[k.kind], k.space) << "kind " << k.kind;
        // An empty name means that the kind brings no face of its own after construction.
        EXPECT_TRUE(sc.TextStyle().TextKindFont[k.kind].empty()) << "kind " << k.kind;
    }
    // Entry 0 belongs to no kind; the texts of kind 0 that JW_CAD files carry draw with it, so it
    // holds kind 1's values.
    EXPECT_EQ(sc.TextStyle().TextKindPen[0], 1);
    EXPECT_EQ(sc.TextStyle().TextKindWidth[0], 20);
    EXPECT_EQ(sc.TextStyle().TextKindHeight[0], 20);
    EXPECT_EQ(sc.TextStyle().TextKindSpace[0], 0);
}

// Pins the starting state that other code may rely on before a drawing is opened. A property added
// to the constructor needs a row here, and a changed default has to be changed here as well.
TEST(ScaleCanvasProperties, ValuesAfterConstruction) {
    TScaleCanvas sc;
    // Everything is widened to double so that flags, integers, colours and floats fit in one
    // table. The values are read once, while the array is built, so nothing done later in the test
    // could alter what the rows compare.
    struct Case {
        const char* name;
        double actual, expected;
    } const cases[] = {
        {"LineStyle", double(sc.LinePattern().LineStyle), 1},
        {"Length", sc.LinePattern().Length, 0},
        {"Dot", sc.LinePattern().Dot, 0},
        {"Dash", sc.LinePattern().Dash, 0},
        {"Space", sc.LinePattern().Space, 0},
        {"Offset", sc.LinePattern().Offset, 0},
        {"Total", sc.LinePattern().GetTotal(), 0},
        {"Waku", double(sc.Waku), 1},
        {"ESC", double(sc.ESC), 0},
        {"ESCOK", double(sc.ESCOK), 1},
        {"Mono", double(sc.Mono), 1},
        {"Wx1", sc.View().Wx1, 0},
        {"Wx2", sc.View().Wx2, 0},
        {"Wy1", sc.View().Wy1, 0},
        {"Wy2", sc.View().Wy2, 0},
        {"Fact", sc.View().Fact, 0},
        {"DirY", double(sc.View().DirY), 1},
        {"Count", double(sc.Count), 1},
        {"Color", double(sc.Color), 0xFFFFFF},
        {"Lpx", sc.View().Lpx, 0},
        {"Lpy", sc.View().Lpy, 0},
        {"Angle", sc.View().Angle, 0},
        {"TextNo", double(sc.TextStyle().TextNo), 0},
        {"FontColor", double(sc.TextStyle().FontColor), 1},
        {"FontHeight", sc.TextStyle().FontHeight, 3.0},
        {"FontWidth", sc.TextStyle().FontWidth, 3.0},
        {"TextSpace", sc.TextStyle().TextSpace, 0},
        {"FontShowHeight", sc.TextStyle().FontShowHeight, 2.0},
        {"Real", double(sc.Real), 0},
        {"Grid", double(sc.View().Grid), 0},
        {"Grid_x0", sc.View().Grid_x0, 0},
        {"Grid_y0", sc.View().Grid_y0, 0},
        {"Grid_dx", sc.View().Grid_dx, 0},
        {"Grid_dy", sc.View().Grid_dy, 0},
        {"Modified", double(sc.Modified), 0},
        {"TextIndex", double(sc.TextStyle().TextIndex), 0},
        {"ArcDetail", sc.ArcDetail, 1.0},
        {"VectorText", double(sc.TextStyle().VectorText), 0},
        {"TextPosition", double(sc.TextStyle().TextPosition), 0},
        {"TabSpace", double(sc.TextStyle().TabSpace), 2},
        {"FastShow", double(sc.FastShow), 1},
        {"TexFileCopy", double(sc.TexFileCopy), 1},
        {"PRotate", double(sc.PrintSettings().PRotate), 0},
        {"NoSearchShapeColor", double(sc.NoSearchShapeColor), 229},
        {"UseImageList", double(sc.UseImageList), 1},
        {"PickUpFlg", double(sc.PickUpFlg), 0},
        {"FontColorIsRed", double(sc.TextStyle().FontColorIsRed), 0},
        {"BMP_Print", double(sc.PrintSettings().BMP_Print), 0},
        {"PrintableWidth", sc.PrintSettings().PrintableWidth, 0},
        {"PrintAreaPenColor", double(sc.PrintSettings().PrintAreaPenColor), 0},
        {"PrintableHeight", sc.PrintSettings().PrintableHeight, 0},
        {"PrintDPIX", sc.PrintSettings().PrintDPIX, 0},
        {"PrintDPIY", sc.PrintSettings().PrintDPIY, 0},
        {"PrintWidth", sc.PrintSettings().PrintWidth, 0},
        {"PrintHeight", sc.PrintSettings().PrintHeight, 0},
        {"PrintLeftMargin", sc.PrintSettings().PrintLeftMargin, 0},
        {"PrintTopMargin", sc.PrintSettings().PrintTopMargin, 0},
        {"PrintRightMargin", sc.PrintSettings().PrintRightMargin, 0},
        {"PrintBottomMargin", sc.PrintSettings().PrintBottomMargin, 0},
        {"PrintPaperX0", sc.PrintSettings().PrintPaperX0, 0},
        {"PrintPaperY0", sc.PrintSettings().PrintPaperY0, 0},
        {"ImagePrintDPI", sc.PrintSettings().ImagePrintDPI, 200},
        // Further state the constructor sets.
        {"PrintLineSetting", double(sc.PrintSettings().PrintLineSetting), 4},
        {"DataCount", double(sc.DataCount), 0},
        {"ExclusiveMode", double(sc.Layers().ExclusiveMode), 0},
        {"FontWeight", double(sc.TextStyle().FontWeight), 0},
        {"GroupScaleKind", double(sc.Layers().GroupScaleKind), 0},
    };
    // The near-exact double comparison works for float members because the expected values, such
    // as 3.0 or 200, have an exact float form. A default like 0.15f would fail against 0.15 here
    // and needs a float comparison, as PenWidths has.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.name;
    // The layer tables stay zero until a host starts a drawing.
    for (int l = 0; l < 256; ++l)
        ASSERT_EQ(sc.Layers().ShowLayer[l] | sc.Layers().SearchLayer[l], 0) << l;
    // The bitwise or is zero only when each of its operands is zero, so one check covers the three
    // tables of a group.
    for (int g = 0; g < 16; ++g)
        ASSERT_EQ(sc.Layers().ShowGroup[g] | sc.Layers().SearchGroup[g] | sc.Layers().WriteLayer[g],
                  0)
            << g;
}

// SetArcDetail keeps 1 as its lower limit and stores larger values as given. NaN needs a row of
// its own because it compares false with every number, so a plain "less than 1" test would let it
// through.
TEST(ScaleCanvasProperties, Setters) {
    TScaleCanvas sc;
    struct Case {
        const char* name;
        float given, stored;
    } const cases[] = {{"below one", 0.5f, 1.0f},
                       {"above one", 2.5f, 2.5f},
                       {"one", 1.0f, 1.0f},
                       {"negative", -3.0f, 1.0f},
                       {"not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    // One canvas serves all the rows, so each starts from the value the row before it stored: 2.5
    // has to replace the 1 left by the first row, and the third row has to bring it back down to
    // 1.
    for (const Case& c : cases) {
        sc.SetArcDetail(c.given);
        EXPECT_FLOAT_EQ(sc.ArcDetail, c.stored) << c.name;
    }
    sc.LinePattern().SetLineStyle(7);
    EXPECT_EQ(sc.LinePattern().LineStyle, 7);
    sc.SetUseImageList(false);
    EXPECT_FALSE(sc.UseImageList);
}

// Each side is raised to one pixel on its own, so 40 by 0 becomes 40 by 1 and keeps its width. An
// empty control therefore still has a pixel at (0, 0) that can be read and drawn.
TEST(ScaleCanvasBuffers, BackBufferIsAtLeastOnePixelAndBackgroundFilled) {
    // clang-format off
    struct Case {
        const char* name;
        int width, height, bufferWidth, bufferHeight;
    } const cases[] = {
        {"empty control", 0, 0, 1, 1},
        {"zero height", 40, 0, 40, 1},
        {"ordinary", 30, 20, 30, 20},
    };
    // clang-format on
    for (const Case& c : cases) {
        TScaleCanvas sc(c.width, c.height);
        EXPECT_EQ(sc.BackBuffer.Width(), c.bufferWidth) << c.name;
        EXPECT_EQ(sc.BackBuffer.Height(), c.bufferHeight) << c.name;
        // The first and the last pixel stand for the whole fill; in the 1 by 1 buffer they are the
        // same pixel.
        EXPECT_EQ(sc.BackBuffer.Pixel(0, 0), sc.Palette[0]) << c.name;
        EXPECT_EQ(sc.BackBuffer.Pixel(c.bufferWidth - 1, c.bufferHeight - 1), sc.Palette[0])
            << c.name;
    }
}

TEST(ScaleCanvasBuffers, ControlSurfaceFollowsTheControlSize) {
    TScaleCanvas sc;
    // One call has to update the view's size and the surface together, because both are checked
    // against the same numbers.
    sc.SetControlSize(64, 48);
    EXPECT_EQ(sc.View().Width, 64);
    EXPECT_EQ(sc.View().Height, 48);
    EXPECT_EQ(sc.ControlSurface.Width(), 64);
    EXPECT_EQ(sc.ControlSurface.Height(), 48);
    // Shrinking to nothing after a real size must leave a one-pixel surface, neither the old 64 by
    // 48 one nor an empty one.
    sc.SetControlSize(0, 0);
    EXPECT_EQ(sc.ControlSurface.Width(), 1);
}

// A canvas with one record of each kind in the drawing and in the work buffer.
struct FilledCanvas {
    TScaleCanvas sc;
    // Add returns a plain pointer to the record whose ownership it has just taken, and that
    // pointer is stored as the cursor. The records of the drawing get cursors only for the line,
    // the polygon and the marker, which is enough to tell the clear operations apart.
    FilledCanvas() {
        sc.Points.Add(std::make_unique<TAPoint>());
        sc.Lines.Add(std::make_unique<TALine>());
        sc.Arcs.Add(std::make_unique<TAArc>());
        sc.Texts.Add(MakeText("abc"));
        sc.Images.Add(std::make_unique<TAGazou>());
        sc.Polygons.Add(MakeSquare());
        sc.Markers.Add(std::make_unique<TAPoint>());
        sc.TempLines.Add(std::make_unique<TALine>());
        sc.CurrentBufferPoint = sc.PointBuffer.Add(std::make_unique<TAPoint>());
        sc.CurrentBufferLine = sc.LineBuffer.Add(std::make_unique<TALine>());
        sc.CurrentBufferArc = sc.ArcBuffer.Add(std::make_unique<TAArc>());
        sc.CurrentBufferText = sc.TextBuffer.Add(MakeText("buffered"));
        sc.CurrentBufferImage = sc.ImageBuffer.Add(std::make_unique<TAGazou>());
        sc.CurrentBufferPolygon = sc.PolygonBuffer.Add(MakeSquare());
        sc.ImageBuffer.Add(nullptr); // an empty slot is skipped
        // These three point into the drawing, so ClearShapes has to null them while DiscardBuffers
        // has to leave them alone.
        sc.CurrentLine = sc.Lines[0];
        sc.FoundPolygon = sc.Polygons[0];
        sc.CurrentMarker = sc.Markers[0];
    }
};

TEST(ScaleCanvasClear, DiscardBuffersEmptiesOnlyTheWorkBuffer) {
    FilledCanvas f;
    TScaleCanvas& sc = f.sc;
    // The count is taken after the fixture has added its records, so that only requests made by
    // DiscardBuffers itself are seen. How many it makes is left open; it must be at least one.
    const int repaints = sc.RepaintRequests;
    sc.DiscardBuffers();
    EXPECT_TRUE(sc.PointBuffer.Empty() && sc.LineBuffer.Empty() && sc.ArcBuffer.Empty() &&
                sc.TextBuffer.Empty() && sc.ImageBuffer.Empty() && sc.PolygonBuffer.Empty());
    // A cursor left on a discarded record would point to freed memory.
    EXPECT_EQ(sc.CurrentBufferImage, nullptr);
    EXPECT_EQ(sc.CurrentBufferPolygon, nullptr);
    EXPECT_EQ(sc.CurrentBufferText, nullptr);
    EXPECT_GT(sc.RepaintRequests, repaints);
    EXPECT_EQ(sc.Lines.Count(), 1);
    EXPECT_EQ(sc.Polygons.Count(), 1);
    EXPECT_EQ(sc.Images.Count(), 1);
    EXPECT_EQ(sc.CurrentLine, sc.Lines[0]);
}

TEST(ScaleCanvasClear, ClearShapesKeepsTheWorkBufferAndCounters) {
    FilledCanvas f;
    TScaleCanvas& sc = f.sc;
    // Both values differ from the defaults of 0 and false, so a reset inside ClearShapes would
    // show up below.
    sc.TextStyle().TextIndex = 5;
    sc.Modified = true;
    sc.ClearShapes();
    EXPECT_TRUE(sc.Points.Empty() && sc.Lines.Empty() && sc.Arcs.Empty() && sc.Texts.Empty() &&
                sc.Images.Empty() && sc.Polygons.Empty() && sc.Markers.Empty() &&
                sc.TempLines.Empty());
    EXPECT_EQ(sc.CurrentLine, nullptr);
    EXPECT_EQ(sc.FoundPolygon, nullptr);
    EXPECT_EQ(sc.CurrentMarker, nullptr);
    EXPECT_EQ(sc.PolygonBuffer.Count(), 1);
    // Reading the text through the list shows that the buffered record itself survived, not just
    // its slot.
    EXPECT_EQ(sc.TextBuffer[0]->TEXT, "buffered");
    EXPECT_EQ(sc.CurrentBufferText, sc.TextBuffer[0]);
    EXPECT_EQ(sc.TextStyle().TextIndex, 5);
    EXPECT_TRUE(sc.Modified);
}

TEST(ScaleCanvasClear, RemoveTexts) {
    // The records given go, whatever they hold; the others stay, a picture reference in them too.
    struct Case {
        const char* name;
        std::string text;
        bool removed;
    } const cases[] = {
        {"given picture text", "^@BMplan.bmp,0,0", true},
        {"user's text with the mark", "note ^@BM here", false},
        {"given plain text", "plan", true},
        {"text at the start of the mark", "^@BMx", false},
        {"plain text", "kept", false},
    };
    TScaleCanvas sc;
    std::vector<TAText*> given;
    for (const Case& c : cases) {
        TAText* record = sc.Texts.Add(MakeText(c.text));
        // The list is filled by the removed flag and never by looking at the text, which matches
        // what RemoveTexts is meant to go by.
        if (c.removed) given.push_back(record);
    }
    // The empty slot shifts the records behind it by one, so "plan" moves from index 2 to 3 and a
    // removal by remembered position would hit the wrong record. The slot has to be gone
    // afterwards too, since the loop below reads through each entry.
    sc.Texts.Insert(2, nullptr);
    sc.TextStyle().TextIndex = 10;
    sc.Modified = false;
    // Two different cursors are set on two different removed records, so clearing the cursors of
    // just the first one would not be enough. From the call on, nothing reads through the pointers
    // in the given list.
    sc.CurrentText = given[0];
    sc.FoundText = given[1];
    sc.RemoveTexts(given);

    std::vector<std::string> left;
    for (const auto& t : sc.Texts)
        left.push_back(t->TEXT);
    // Built in table order, so the comparison also requires that the remaining texts keep their
    // order.
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (!c.removed) expected.push_back(c.text);
    EXPECT_EQ(left, expected);
    // Removed as records, not by position: the drawing changed, the text counter stays.
    EXPECT_TRUE(sc.Modified);
    EXPECT_EQ(sc.TextStyle().TextIndex, 10);
    EXPECT_EQ(sc.CurrentText, nullptr);
    EXPECT_EQ(sc.FoundText, nullptr);

    // Nothing to remove: the drawing stays unchanged.
    sc.Modified = false;
    sc.RemoveTexts({});
    EXPECT_FALSE(sc.Modified);
    EXPECT_EQ(sc.Texts.Count(), static_cast<int>(expected.size()));
}

// The finite rows fit rounding to a tenth, then dropping the tenths: 12.96 becomes 13.0 and gives
// 13, while 12.94 becomes 12.9 and gives 12. Whole turns are taken off and the sign is kept, so
// -370 gives -10 and not 350. NaN and infinity have no remainder and give 0.
TEST(ScaleCanvasText, RoundTextAngle) {
    struct Case {
        const char* name;
        double given;
        int stored;
    } const cases[] = {
        {"tenths dropped", 12.345, 12},
        {"rounds up to a whole degree", 12.96, 13},
        {"negative keeps its sign", -12.96, -13},
        {"reduced modulo 360", 370, 10},
        {"negative reduced", -370, -10},
        {"just below a tenth", 12.94, 12},
        {"full turn", 720, 0},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
        {"infinity", std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTextAngle(c.given), c.stored) << c.name;
    const int huge = RoundTextAngle(-1e300); // reduced before the conversion to int
    // The remainder of a negative number is negative or zero, which gives the open lower and
    // closed upper limit. The exact degree is not fixed for a number this large.
    EXPECT_TRUE(huge > -360 && huge <= 0) << huge;
}

TEST(ScaleCanvasText, SelectTextKind) {
    TScaleCanvas sc;
    // Kind 4 is used because its pen, size and space all differ from the defaults of the style, so
    // each field that is copied shows.
    sc.SelectTextKind(4);
    EXPECT_EQ(sc.TextStyle().FontColor, 2);
    EXPECT_FLOAT_EQ(sc.TextStyle().FontWidth, 4.0f);
    EXPECT_FLOAT_EQ(sc.TextStyle().FontHeight, 4.0f);
    EXPECT_FLOAT_EQ(sc.TextStyle().TextSpace, 0.5f);
    EXPECT_EQ(sc.TextStyle().TextNo, 0);
    sc.SelectTextKind(11); // no such kind: nothing changes
    EXPECT_EQ(sc.TextStyle().FontColor, 2);
    // A negative kind would index in front of the tables; like 11, it must leave the style of kind
    // 4 in place.
    sc.SelectTextKind(-1);
    EXPECT_FLOAT_EQ(sc.TextStyle().FontWidth, 4.0f);
}

TEST(ScaleCanvasOwnership, ForgetRecordClearsEveryCursorOnIt) {
    FilledCanvas f;
    TScaleCanvas& sc = f.sc;
    TALine* line = sc.Lines[0];
    sc.FoundLine = line;
    sc.CurrentTempLine = sc.TempLines[0];
    // The cursors are cleared before the record is deleted, so at no moment does one of them point
    // to freed memory. CurrentLine comes from the fixture and FoundLine from this test, and one
    // call has to clear both.
    sc.ForgetRecord(line);
    sc.Lines.Delete(0);
    EXPECT_EQ(sc.CurrentLine, nullptr);
    EXPECT_EQ(sc.FoundLine, nullptr);
    EXPECT_NE(sc.CurrentTempLine, nullptr); // other records keep their cursors
    EXPECT_NE(sc.FoundPolygon, nullptr);

    TAPolygon* buffered = sc.PolygonBuffer[0];
    // The same call serves records of the work buffer and of other types; the caller does not say
    // which list the record is in.
    sc.ForgetRecord(buffered);
    sc.PolygonBuffer.Remove(0);
    EXPECT_EQ(sc.CurrentBufferPolygon, nullptr);
}

TEST(ScaleCanvasOwnership, DetachedRecordsLiveUntilNewDocument) {
    TScaleCanvas sc;
    sc.Arcs.Add(std::make_unique<TAArc>());
    sc.Arcs[0]->R = 7;
    // Extract gives up ownership without destroying the arc, and KeepDetached takes it over and
    // returns the plain pointer. Without that second step the arc would die with the temporary
    // unique_ptr at the end of the statement.
    TAArc* kept = sc.KeepDetached(sc.Arcs.Extract(0));
    sc.FoundArc = kept;
    sc.Arcs.Pack();
    sc.ClearShapes();
    sc.FoundArc = kept;          // a command still holds it after the clear
    EXPECT_FLOAT_EQ(kept->R, 7); // still alive: ASan would report a use after free
    // A second record of another type, with no cursor on it, shows that the store takes mixed
    // records. NewDocument ends the life of what is kept, so below only the cursor is compared and
    // kept is not read through again.
    sc.KeepDetached(MakeSquare());
    sc.NewDocument();
    EXPECT_EQ(sc.FoundArc, nullptr);
}

} // namespace
