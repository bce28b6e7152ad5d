// The line family: storing and its refusals, reads, picks and finds, the rectangle selections
// with end flags, pastes and previews, boxes, frames, arrow heads, the erase inside an area,
// deletions and the pixels drawn on the control and the back buffer.
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "shapes/ShapeFamily.h"

#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// The checks compare Flags as a whole byte against this value, so a stray second bit such as
// kHatchFlag fails them too.
constexpr TByte kSel = kSelectedFlag;

// The order of the ends matters: a caught end is recorded as end 1 or end 2, so {20, 20, 90, 90}
// and {90, 90, 20, 20} are different cases in the tables below.
struct TSeg {
    float X1, Y1, X2, Y2;
};

// A 400 x 300 pixel canvas (magnification 1, y down): pick distances read as pixels.
struct PixelCanvas : TPixelCanvasBase {
    PixelCanvas() : TPixelCanvasBase(400, 300) {}
    // The layer comes before the colour here, while AddLine takes colour and line type first and
    // the layer after the coordinates. A refused line only records a failure, because the fatal
    // ASSERT macros need a void function. The returned pointer is the canvas's own cursor to the
    // line just stored, so the tests can set its fields directly.
    TALine* Add(TSeg s, int layer = 0, int color = 1, int lineType = 1, int search = 1) {
        EXPECT_EQ(sc.AddLine(color, lineType, s.X1, s.Y1, s.X2, s.Y2, layer, 1, search), 0);
        return sc.CurrentLine;
    }
};

// An empty A3 drawing viewed whole on a 200 x 150 control, surfaces filled with the background.
struct A3Canvas : TA3Canvas {
    A3Canvas() : TA3Canvas(200, 150) {}
};

// Ends are compared in order, so a segment stored back to front fails. The tolerance absorbs float
// rounding from rotations and cuts. On a null line the ASSERT leaves only this helper, and the
// calling test runs on, which is why callers check list counts first where a missing line would
// matter.
void ExpectSegment(const TALine* l, TSeg want, const char* what) {
    ASSERT_NE(l, nullptr) << what;
    EXPECT_NEAR(l->X1, want.X1, 1e-4) << what;
    EXPECT_NEAR(l->Y1, want.Y1, 1e-4) << what;
    EXPECT_NEAR(l->X2, want.X2, 1e-4) << what;
    EXPECT_NEAR(l->Y2, want.Y2, 1e-4) << what;
}

// --- Storing ---------------------------------------------------------------------------------

TEST(LineAdd, NewLinesFollowPickUpAndBufferLinesAreSelected) {
    // PickUpFlg decides whether a new line in the drawing starts selected. A buffer line must come
    // out selected under both settings, so the same three additions run twice on fresh canvases.
    for (const bool pickUp : {false, true}) {
        PixelCanvas c;
        c.sc.PickUpFlg = pickUp;
        TALine* plain = c.Add({0, 0, 10, 0});
        EXPECT_TRUE(c.sc.Modified);
        ASSERT_EQ(c.sc.AddLineAndDraw(3, 2, 0, 5, 10, 5, 4, 1, 1), 0);
        TALine* drawn = c.sc.CurrentLine;
        ASSERT_EQ(c.sc.AddLineToBuffer(3, 2, 0, 5, 10, 5, 4, 1, 1), 0);
        EXPECT_EQ(plain->Flags, pickUp ? kSel : 0) << "pick up " << pickUp;
        EXPECT_EQ(drawn->Flags, pickUp ? kSel : 0) << "pick up " << pickUp;
        EXPECT_EQ(c.sc.CurrentBufferLine->Flags, kSel) << "pick up " << pickUp;
        EXPECT_EQ(drawn->COLOR, 3);
        EXPECT_EQ(drawn->STYLE, 2);
        EXPECT_EQ(drawn->LAYAR, 4);
        EXPECT_TRUE(drawn->Name.empty());
    }
}

TEST(LineAdd, DegenerateLinesAreRefused) {
    PixelCanvas c;
    c.Add({0, 0, 10, 0});
    // Add has already set Modified, so it is reset here. Otherwise the check that a refused line
    // leaves the drawing unchanged could not hold.
    c.sc.Modified = false;
    EXPECT_EQ(c.sc.AddLineAndDraw(1, 1, 5, 5, 5, 5.0000001f, 0, 1, 1), 1);
    EXPECT_EQ(c.sc.AddLineAndDraw(1, 1, 5, 5, 5, 5, 0, 1, 1), 1);
    EXPECT_EQ(c.sc.GetLineCount(), 1);
    EXPECT_FALSE(c.sc.Modified);
    // The selected variant marks the drawing changed before its test.
    EXPECT_EQ(c.sc.AddSelectedLineAndDraw(1, 1, 5, 5, 5, 5, 0, 1, 1), 1);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(c.sc.GetLineCount(), 1);
    // PickUpFlg is not touched in this test: the selected variant sets the flag by itself, and a
    // length of 4 is enough for the line to be stored.
    EXPECT_EQ(c.sc.AddSelectedLineAndDraw(1, 1, 5, 5, 9, 5, 0, 1, 1), 0);
    EXPECT_EQ(c.sc.CurrentLine->Flags, kSel);
}

// Two numberings meet here: GetLine counts from 1, while IndexOfCurrentLine counts from 0.
// GetLine(2) therefore makes the second line current and the index reads 1.
TEST(LineRead, GetIsOneBasedAndNullOutside) {
    PixelCanvas empty;
    EXPECT_EQ(empty.sc.GetLine(1), nullptr);
    EXPECT_EQ(empty.sc.GetLine(0), nullptr);
    // With no lines at all the index is 0, not -1. The -1 appears further down, where lines exist
    // but none is current, so 0 alone does not prove that there is a current line.
    EXPECT_EQ(empty.sc.IndexOfCurrentLine(), 0);

    PixelCanvas c;
    TALine* first = c.Add({0, 0, 1, 0});
    TALine* second = c.Add({0, 1, 1, 1});
    struct Case {
        const char* name;
        int position;
        TALine* want;
    } const cases[] = {{"zero", 0, nullptr},
                       {"first", 1, first},
                       {"second", 2, second},
                       {"past", 3, nullptr},
                       {"negative", -1, nullptr}};
    for (const Case& k : cases)
        EXPECT_EQ(c.sc.GetLine(k.position), k.want) << k.name;
    // The result is dropped on purpose: GetLine also moves CurrentLine, and that side effect is
    // what the next checks read. Code that only wants to look at a line loses its cursor this way.
    c.sc.GetLine(1);
    EXPECT_EQ(c.sc.CurrentLine, first);
    EXPECT_EQ(c.sc.IndexOfCurrentLine(), 0);
    c.sc.GetLine(2);
    EXPECT_EQ(c.sc.IndexOfCurrentLine(), 1);
    c.sc.CurrentLine = nullptr;
    EXPECT_EQ(c.sc.IndexOfCurrentLine(), -1);
    EXPECT_EQ(c.sc.GetBufferLine(1), nullptr);
}

// --- Picking and finding --------------------------------------------------------------------

TEST(LinePick, IsolatedLineTogglesAndMissChangesNothing) {
    PixelCanvas c;
    TALine* l = c.Add({0, 100, 200, 100});
    c.sc.Modified = false;
    // The line lies at y = 100, so this pick is 7 pixels off and misses, while the one at 104 is 4
    // pixels off and hits. The pick reach must stay between those two distances for this test.
    EXPECT_FALSE(c.sc.PickLine(100, 107));
    EXPECT_EQ(l->Flags, 0);
    EXPECT_TRUE(c.sc.PickLine(100, 104));
    EXPECT_EQ(l->Flags, kSel);
    EXPECT_EQ(c.sc.CurrentLine, l);
    // Picking the same line again takes the selection back. Neither change counts as an edit, so
    // Modified stays false throughout.
    EXPECT_TRUE(c.sc.PickLine(100, 104));
    EXPECT_EQ(l->Flags, 0);
    EXPECT_FALSE(c.sc.Modified);
}

// The pick is at y = 100, so lines at 102 and 97 are 2 and 3 pixels away and the first wins. Lines
// at 97 and 103 are both 3 away, and then the later one in the list wins, the reverse of what a
// find does on a tie.
TEST(LinePick, NearestOfTheCurrentLayerWinsAndTiesGoToTheLater) {
    struct Case {
        const char* name;
        float firstY, secondY; // both lines cross the pick point's column
        int want;              // 0 first, 1 second
    } const cases[] = {
        {"nearer first", 102, 97, 0},
        {"nearer second", 97, 102, 1},
        {"tie", 97, 103, 1},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        // A braced list is evaluated from left to right, so the first line is stored before the
        // second. The tie case depends on that order.
        TALine* lines[2] = {c.Add({0, k.firstY, 200, k.firstY}),
                            c.Add({0, k.secondY, 200, k.secondY})};
        ASSERT_TRUE(c.sc.PickLine(100, 100)) << k.name;
        EXPECT_EQ(lines[k.want]->Flags, kSel) << k.name;
        EXPECT_EQ(lines[1 - k.want]->Flags, 0) << k.name;
    }
}

TEST(LinePick, OtherLayersGiveTheFirstInListOrder) {
    PixelCanvas c;
    c.sc.Layers().CurrentLayer = 0;
    TALine* far = c.Add({0, 105, 200, 105}, 3);
    TALine* near = c.Add({0, 101, 200, 101}, 4);
    TALine* hidden = c.Add({0, 100, 200, 100}, 0, 1, 1, /*search*/ 0);
    ASSERT_TRUE(c.sc.PickLine(100, 100));
    EXPECT_EQ(far->Flags, kSel);
    EXPECT_EQ(near->Flags, 0);
    EXPECT_EQ(hidden->Flags, 0);
}

// A pick on a line with a caught end only releases that end. The line is selected by the second
// pick and deselected by the third, so three picks are needed to go through all the states.
TEST(LinePick, CaughtEndsAreReleasedBeforeSelecting) {
    PixelCanvas c;
    TALine* l = c.Add({0, 100, 200, 100});
    l->Ends = kEnd2Caught;
    const struct { TByte flags, ends; } steps[] = {{0, 0}, {kSel, 0}, {0, 0}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(c.sc.PickLine(100, 101));
        EXPECT_EQ(l->Flags, steps[i].flags) << "pick " << i + 1;
        EXPECT_EQ(l->Ends, steps[i].ends) << "pick " << i + 1;
    }
    // With both ends caught, one pick releases end 1 alone and end 2 stays caught, so the releases
    // go one end at a time.
    l->Ends = kEnd1Caught | kEnd2Caught;
    c.sc.PickLine(100, 101);
    EXPECT_EQ(l->Ends, kEnd2Caught);
}

// This pick takes neither the search flag nor the distance into account: the first line is
// unsearchable and 4 pixels away, the second lies right under the point, and list order still
// decides.
TEST(LinePick, VisiblePickTakesTheFirstHitEvenUnsearchable) {
    PixelCanvas c;
    TALine* first = c.Add({0, 104, 200, 104}, 0, 1, 1, 0);
    TALine* second = c.Add({0, 100, 200, 100});
    ASSERT_TRUE(c.sc.PickVisibleLine(100, 100));
    EXPECT_EQ(first->Flags, kSel);
    EXPECT_EQ(second->Flags, 0);
}

// A line of the current layer 4 pixels away beats one of another layer at distance 0. Once the
// current layer is 7, which holds no line, the other layers are searched and the one at distance 0
// is found.
TEST(LineFind, PrefersTheCurrentLayerAndChangesNoFlag) {
    PixelCanvas c;
    c.sc.Layers().CurrentLayer = 2;
    TALine* other = c.Add({0, 100, 200, 100}, 5);
    TALine* own = c.Add({0, 104, 200, 104}, 2);
    ASSERT_TRUE(c.sc.FindLineAt(100, 100));
    EXPECT_EQ(c.sc.FoundLine, own);
    c.sc.Layers().CurrentLayer = 7;
    TALine* nearer = c.Add({0, 101, 200, 101}, 5);
    ASSERT_TRUE(c.sc.FindLineAt(100, 100));
    EXPECT_EQ(c.sc.FoundLine, other);
    for (TALine* l : {other, own, nearer})
        EXPECT_EQ(l->Flags, 0);
    // A miss also clears FoundLine, so the result of an earlier find does not survive a failed
    // one.
    EXPECT_FALSE(c.sc.FindLineAt(100, 200));
    EXPECT_EQ(c.sc.FoundLine, nullptr);
}

// The distances from y = 100 decide within a pass. For 103, 97 and 104 they are 3, 3 and 4, and
// the first of the equal pair is kept. In the last case the current layer's line at distance 5 is
// found although a line of layer 4 lies at distance 0.
TEST(LineFind, NearestWinsInEachLayerPassAndTheFirstOnATie) {
    // Unlike a pick, a find takes the nearest line of the other layers too.
    struct Case {
        const char* name;
        int currentLayer;
        float y[3];
        int layer[3];
        int want; // index of the found line
    } const cases[] = {
        {"own layer nearest", 0, {104, 101, 103}, {0, 0, 0}, 1},
        {"own layer tie goes to the first", 0, {103, 97, 104}, {0, 0, 0}, 0},
        {"other layers nearest, not first", 9, {104, 101, 103}, {1, 2, 3}, 1},
        {"own layer before a nearer other", 0, {100, 105, 101}, {4, 0, 4}, 1},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        c.sc.Layers().CurrentLayer = k.currentLayer;
        TALine* lines[3];
        for (int i = 0; i < 3; ++i)
            lines[i] = c.Add({0, k.y[i], 200, k.y[i]}, k.layer[i]);
        ASSERT_TRUE(c.sc.FindLineAt(100, 100)) << k.name;
        EXPECT_EQ(c.sc.FoundLine, lines[k.want]) << k.name;
    }
}

// --- Rectangle selections -------------------------------------------------------------------

enum class Op { Select, Include, Exclude, Outside, Crossing };

// Gives the five selections one signature so that a single table can drive them. The corners are
// passed on unchanged, smaller coordinates first, because the selections do not sort them.
void RunOp(TScaleCanvas& sc, Op op, int x1, int y1, int x2, int y2) {
    switch (op) {
    case Op::Select:
        sc.SelectLinesInRect(x1, y1, x2, y2);
        break;
    case Op::Include:
        sc.IncludeLinesInRect(x1, y1, x2, y2);
        break;
    case Op::Exclude:
        sc.ExcludeLinesInRect(x1, y1, x2, y2);
        break;
    case Op::Outside:
        sc.SelectLinesOutsideRect(x1, y1, x2, y2);
        break;
    case Op::Crossing:
        sc.SelectLinesCrossingRect(x1, y1, x2, y2);
        break;
    }
}

// A line with both ends in the box is selected as a whole, while one with a single end in it gets
// only that end marked in Ends. Outside and Crossing can set both fields at once: the line from
// (20, 20) to (90, 90) becomes selected with end 1 caught under Outside. Crossing marks both ends
// of a line that merely passes through, although neither end lies in the box.
TEST(LineRectSelection, FlagsByOperationAndCoverage) {
    // The box spans pixels (10, 10) to (50, 50); world equals pixels.
    struct Case {
        const char* name;
        Op op;
        TSeg seg;
        // The starting state matters as much as the place: Select, Outside and Crossing replace
        // earlier marks, whereas Include only adds and Exclude only removes. An unsearchable line
        // loses its marks under Select but keeps them under Exclude.
        TByte flagsBefore, endsBefore;
        TByte search;
        TByte flags, ends;
    } const cases[] = {
        {"select inside", Op::Select, {20, 20, 30, 30}, 0, 0, 1, kSel, 0},
        {"select end 1", Op::Select, {20, 20, 90, 90}, 0, 0, 1, 0, kEnd1Caught},
        {"select end 2", Op::Select, {90, 90, 50, 50}, 0, 0, 1, 0, kEnd2Caught},
        {"select clears outside", Op::Select, {90, 90, 95, 95}, kSel, kEnd1Caught, 1, 0, 0},
        {"select clears unsearchable", Op::Select, {20, 20, 30, 30}, kSel, kEnd2Caught, 0, 0, 0},
        {"include keeps", Op::Include, {90, 90, 95, 95}, kSel, kEnd1Caught, 1, kSel, kEnd1Caught},
        {"include end 2", Op::Include, {90, 90, 30, 30}, kSel, 0, 1, kSel, kEnd2Caught},
        {"exclude inside", Op::Exclude, {20, 20, 30, 30}, kSel, 0, 1, 0, 0},
        {"exclude end 1",
         Op::Exclude,
         {20, 20, 90, 90},
         kSel,
         kEnd1Caught | kEnd2Caught,
         1,
         kSel,
         kEnd2Caught},
        {"exclude unsearchable", Op::Exclude, {20, 20, 30, 30}, kSel, 0, 0, kSel, 0},
        {"outside one end in", Op::Outside, {20, 20, 90, 90}, 0, 0, 1, kSel, kEnd1Caught},
        {"outside wholly in", Op::Outside, {20, 20, 30, 30}, kSel, kEnd2Caught, 1, 0, 0},
        {"outside wholly out", Op::Outside, {90, 90, 95, 95}, 0, 0, 1, kSel, 0},
        {"crossing through",
         Op::Crossing,
         {0, 30, 90, 30},
         0,
         0,
         1,
         kSel,
         kEnd1Caught | kEnd2Caught},
        {"crossing away", Op::Crossing, {60, 60, 90, 90}, kSel, kEnd1Caught, 1, 0, 0},
        {"select on border", Op::Select, {10, 10, 50, 50}, 0, 0, 1, kSel, 0},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        TALine* l = c.Add(k.seg, 0, 1, 1, k.search);
        // Set after Add, since storing the line writes the flags itself, and before Modified is
        // reset, so that the last check sees only what the selection did.
        l->Flags = k.flagsBefore;
        l->Ends = k.endsBefore;
        c.sc.Modified = false;
        RunOp(c.sc, k.op, 10, 10, 50, 50);
        EXPECT_EQ(l->Flags, k.flags) << k.name;
        EXPECT_EQ(l->Ends, k.ends) << k.name;
        EXPECT_FALSE(c.sc.Modified) << k.name;
    }
}

// The line lies well within the 10 to 50 square, but with the larger corner given first no point
// satisfies both limits. A caller with a rectangle dragged backwards has to order the corners
// itself.
TEST(LineRectSelection, CornersInTheWrongOrderHoldNothing) {
    for (const Op op : {Op::Select, Op::Include}) {
        PixelCanvas c;
        TALine* l = c.Add({20, 20, 30, 30});
        RunOp(c.sc, op, 50, 50, 10, 10);
        EXPECT_EQ(l->Flags, 0);
        EXPECT_EQ(l->Ends, 0);
    }
}

TEST(LineRectSelection, ByAttributes) {
    struct Line {
        TSeg seg;
        int color, lineType, layer;
    };
    const Line lines[] = {
        {{20, 20, 30, 30}, 3, 2, 0}, // 0
        {{20, 20, 30, 30}, 3, 1, 0}, // 1
        {{20, 20, 30, 30}, 5, 2, 9}, // 2
        {{20, 20, 30, 30}, 7, 7, 4}, // 3
        {{20, 20, 30, 30}, 5, 1, 1}, // 4
        {{20, 20, 90, 90}, 3, 2, 0}, // 5: one end outside
    };
    struct Case {
        const char* name;
        int color, lineType, layer;
        std::vector<int> selected;
    } const cases[] = {
        {"colour and type", 3, 2, 4, {0}},
        {"type or layer", -1, 2, 4, {0, 2, 3}},
        {"colour or layer", 5, -1, 4, {2, 3, 4}},
        {"layer only", -1, -1, 1, {4}},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        std::vector<TALine*> made;
        for (const Line& l : lines)
            made.push_back(c.Add(l.seg, l.layer, l.color, l.lineType));
        made[1]->Flags = kSel; // cleared first
        c.sc.SelectLinesInRectByAttributes(10, 10, 50, 50, k.color, k.lineType, k.layer);
        for (size_t i = 0; i < made.size(); ++i) {
            const bool want =
                std::find(k.selected.begin(), k.selected.end(), int(i)) != k.selected.end();
            EXPECT_EQ(made[i]->Flags, want ? kSel : 0) << k.name << ", line " << i;
        }
    }
}

// --- Pastes and copies ---------------------------------------------------------------------

TEST(LinePaste, UnitScaleAndNoAngleIsAPureMove) {
    // The hatch flag, the caught end and the name are set by hand so that the test can tell
    // whether both the copy to the buffer and the paste carry them along.
    PixelCanvas c;
    TALine* source = c.Add({1, 2, 3, 4}, 6, 5, 4);
    source->Name = "n";
    source->Flags = kSel | kHatchFlag;
    source->Ends = kEnd2Caught;
    ASSERT_EQ(c.sc.CopySelectedLinesToBuffer(), 0);
    ASSERT_EQ(c.sc.LineBuffer.Count(), 1);
    // clang-format off
    struct Case {
        const char* name;
        float dx, dy;
    } const cases[] = {
        {"move", 10.5f, -3},
        {"in place", 0, 0},
    };
    // clang-format on
    for (const Case& k : cases) {
        // The point (100, 100) is the centre for scaling and turning. With scale 1 and angle 0 it
        // must have no effect, so the result is the source plus the offset alone.
        ASSERT_EQ(c.sc.PasteLineBuffer(k.dx, k.dy, 100, 100, 0, 1, 1), 0);
        const TALine* p = c.sc.CurrentLine;
        ExpectSegment(p, {1 + k.dx, 2 + k.dy, 3 + k.dx, 4 + k.dy}, k.name);
        EXPECT_EQ(p->Flags, kSel | kHatchFlag) << k.name;
        EXPECT_EQ(p->Ends, kEnd2Caught) << k.name;
        EXPECT_EQ(p->Name, "n") << k.name;
        EXPECT_EQ(p->LAYAR, 6) << k.name;
    }
    // The source line plus one pasted line for each of the two cases.
    EXPECT_EQ(c.sc.GetLineCount(), 3);
    EXPECT_EQ(c.sc.LineBuffer.Count(), 1); // a buffer pastes many times
}

// The order shows in the numbers: moving first would take end 1 from (1, 0) to (2, 1), then to (4,
// 2) when doubled and to (-2, 4) when turned, instead of (1, 3).
TEST(LinePaste, ScaleThenRotateThenMove) {
    PixelCanvas c;
    c.sc.AddLineToBuffer(1, 1, 1, 0, 2, 0, 0, 1, 1);
    // Doubled about the origin: (2, 0)-(4, 0); turned 90: (0, 2)-(0, 4); moved by (1, 1).
    c.sc.PasteLineBuffer(1, 1, 0, 0, 90, 2, 2);
    ExpectSegment(c.sc.CurrentLine, {1, 3, 1, 5}, "transform");
}

TEST(LinePaste, LayerAndAttributeVariants) {
    PixelCanvas c;
    // The two layers get opposite show and search settings, and the buffer line itself is stored
    // with both set to 1. The values on the pasted lines can therefore only come from the tables
    // of the target layer.
    c.sc.Layers().ShowLayer[8] = 1;
    c.sc.Layers().SearchLayer[8] = 0;
    c.sc.Layers().ShowLayer[2] = 0;
    c.sc.Layers().SearchLayer[2] = 1;
    c.sc.AddLineToBuffer(4, 3, 0, 0, 1, 0, 2, 1, 1);
    c.sc.PasteLineBufferToLayer(8, 0, 0, 0, 0, 0, 1, 1);
    TALine* p = c.sc.CurrentLine;
    EXPECT_EQ(p->LAYAR, 8);
    EXPECT_EQ(p->Show, 1);
    EXPECT_EQ(p->Search, 0);
    EXPECT_EQ(p->COLOR, 4);
    // Colour 9 replaces the stored 4, while -1 for the line type and for the layer keeps the
    // buffer line's own 3 and 2. Keeping the layer still takes Show and Search anew from the
    // tables.
    c.sc.PasteLineBufferWithAttributes(9, -1, 0, 0, 0, 0, 0, 1, 1, -1);
    p = c.sc.CurrentLine;
    EXPECT_EQ(p->COLOR, 9);
    EXPECT_EQ(p->STYLE, 3);
    EXPECT_EQ(p->LAYAR, 2);
    EXPECT_EQ(p->Show, 0);
    EXPECT_EQ(p->Search, 1);
    EXPECT_EQ(p->Flags, kSel);
}

// The buffer line runs from (0, 0) to (5, 0) and the offset is 10 along x. Only caught ends move,
// so catching end 2 gives (0, 0) to (15, 0). A selected line moves whole, and its caught end must
// not get the offset a second time, which would put it at 25. A line with no mark is still pasted,
// at its old place.
TEST(LinePaste, StretchedMovesCaughtEndsOnce) {
    struct Case {
        const char* name;
        TByte flags, ends;
        TSeg want;
    } const cases[] = {
        {"end 2 caught", 0, kEnd2Caught, {0, 0, 15, 0}},
        {"end 1 caught", 0, kEnd1Caught, {10, 0, 5, 0}},
        {"selected and caught", kSel, kEnd2Caught, {10, 0, 15, 0}},
        {"neither", 0, 0, {0, 0, 5, 0}},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        c.sc.AddLineToBuffer(1, 1, 0, 0, 5, 0, 0, 1, 1);
        c.sc.CurrentBufferLine->Flags = k.flags;
        c.sc.CurrentBufferLine->Ends = k.ends;
        c.sc.PasteLineBufferStretched(10, 0, 0, 0, 0, 1, 1);
        ExpectSegment(c.sc.CurrentLine, k.want, k.name);
        EXPECT_EQ(c.sc.CurrentLine->Flags, k.flags) << k.name;
    }
}

TEST(LinePaste, MirroredClearsEnds) {
    PixelCanvas c;
    c.sc.AddLineToBuffer(1, 1, 1, 1, 3, 2, 0, 1, 1);
    c.sc.CurrentBufferLine->Ends = kEnd1Caught;
    // The axis is a free-standing line that is never stored. It lies on the x axis, so mirroring
    // only changes the sign of y and the expected ends are easy to check.
    TALine axis;
    axis.X1 = 0, axis.Y1 = 0, axis.X2 = 10, axis.Y2 = 0;
    c.sc.PasteLineBufferMirrored(axis);
    ExpectSegment(c.sc.CurrentLine, {1, -1, 3, -2}, "mirror");
    EXPECT_EQ(c.sc.CurrentLine->Ends, 0);
    EXPECT_EQ(c.sc.CurrentLine->Flags, kSel);
}

// The result is 2 both with and without a selected line, so it does not tell whether anything was
// copied; the buffer does. An empty selection must leave the caller's box alone, as the box can
// already hold the extent of other shapes.
TEST(LineCopy, OffsetWidensTheBoxAndEmptySelectionKeepsIt) {
    PixelCanvas c;
    c.Add({1, 2, 3, 4});
    c.Add({-5, 0, 0, 9});
    float minX = 0, minY = 0, maxX = 1, maxY = 1;
    EXPECT_EQ(c.sc.CopySelectedLinesToBufferOffset(minX, minY, 10, 10, maxX, maxY), 2);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxY, 1);
    EXPECT_TRUE(c.sc.LineBuffer.Empty());
    c.sc.GetLine(1)->Flags = kSel;
    // The box grows by the moved copy, not by the source: (3, 4) plus (10, 10) gives the new
    // maximum of 13 and 14. The second line is not selected and would have raised maxY to 19.
    EXPECT_EQ(c.sc.CopySelectedLinesToBufferOffset(minX, minY, 10, 10, maxX, maxY), 2);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, 13);
    EXPECT_EQ(maxY, 14);
    ExpectSegment(c.sc.CurrentBufferLine, {11, 12, 13, 14}, "offset copy");
    EXPECT_EQ(c.sc.CurrentBufferLine->Flags, kSel);
}

TEST(LineCopy, WithEndsAndClipped) {
    PixelCanvas c;
    TALine* caught = c.Add({0, 0, 20, 0});
    caught->Ends = kEnd1Caught;
    c.Add({0, 5, 20, 5});
    TALine* hidden = c.Add({0, 6, 20, 6});
    hidden->Show = 0;
    // A caught end is enough to be copied, and the copy keeps that mark without becoming selected.
    // The other two lines have no mark and stay behind.
    c.sc.CopySelectedLinesWithEndsToBuffer();
    ASSERT_EQ(c.sc.LineBuffer.Count(), 1);
    EXPECT_EQ(c.sc.CurrentBufferLine->Ends, kEnd1Caught);
    EXPECT_EQ(c.sc.CurrentBufferLine->Flags, 0);
    // Clearing also resets the buffer cursor, which would otherwise point at a line that is no
    // longer in the buffer.
    c.sc.ClearLineBuffer();
    EXPECT_EQ(c.sc.CurrentBufferLine, nullptr);
    // The clipped copy needs no selection: the second line has no mark at all and is taken too.
    // Both are cut to x from 5 to 10, while the hidden line at y = 6 is beyond the upper limit of
    // 5.5.
    c.sc.CopyClippedLinesToBuffer(5, -1, 10, 5.5f);
    ASSERT_EQ(c.sc.LineBuffer.Count(), 2);
    ExpectSegment(c.sc.LineBuffer[0], {5, 0, 10, 0}, "clipped first");
    ExpectSegment(c.sc.LineBuffer[1], {5, 5, 10, 5}, "clipped second");
}

// --- Shapes made of lines ------------------------------------------------------------------

TEST(LineShapes, FrameByAnchor) {
    struct Case {
        const char* name;
        int anchor;
        // The two sizes are not treated alike. A height of 0 is refused with result 1 and stores
        // nothing, whereas a width of 0 still stores four sides, two of them without length.
        float w, h;
        int result;
        std::vector<TSeg> sides;
    } const cases[] = {
        {"centre", 8, 10, 4, 0, {{-5, -2, -5, 2}, {-5, 2, 5, 2}, {5, 2, 5, -2}, {5, -2, -5, -2}}},
        {"left bottom", 2, 10, 4, 0, {{0, 0, 0, 4}, {0, 4, 10, 4}, {10, 4, 10, 0}, {10, 0, 0, 0}}},
        {"other code",
         42,
         10,
         4,
         0,
         {{0, -4, 0, 0}, {0, 0, 10, 0}, {10, 0, 10, -4}, {10, -4, 0, -4}}},
        {"no height", 8, 10, 0, 1, {}},
        {"no width", 8, 0, 4, 0, {{0, -2, 0, 2}, {0, 2, 0, 2}, {0, 2, 0, -2}, {0, -2, 0, -2}}},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        EXPECT_EQ(c.sc.AddFrameAndDraw(k.anchor, 1, 0, 0, k.w, k.h, 0, 1, 0, 1, 1), k.result)
            << k.name;
        ASSERT_EQ(c.sc.GetLineCount(), int(k.sides.size())) << k.name;
        for (size_t i = 0; i < k.sides.size(); ++i)
            ExpectSegment(c.sc.GetLine(int(i) + 1), k.sides[i], k.name);
    }
}

TEST(LineShapes, BoxAndArrowHead) {
    PixelCanvas c;
    // Unlike a frame, a box starts along the bottom from its first corner. The four sides form a
    // closed path, each beginning where the one before it ended. Two equal corners are refused
    // with 1.
    EXPECT_EQ(c.sc.AddBoxAndDraw(1, 1, 0, 0, 10, 5, 0, 0, 1, 1), 0);
    const std::vector<TSeg> want = {{0, 0, 10, 0}, {10, 0, 10, 5}, {10, 5, 0, 5}, {0, 5, 0, 0}};
    ASSERT_EQ(c.sc.GetLineCount(), 4);
    for (int i = 0; i < 4; ++i)
        ExpectSegment(c.sc.GetLine(i + 1), want[size_t(i)], "box side");
    EXPECT_EQ(c.sc.AddBoxAndDraw(1, 1, 3, 3, 3, 3, 0, 0, 1, 1), 1);

    // A second canvas, so that the line count and the one-based positions belong to the arrow head
    // alone.
    PixelCanvas a;
    // Length 2 and half-angle 15 of a new drawing; end 1 is the tip.
    EXPECT_EQ(a.sc.AddArrowHeadAndDraw(1, 1, 0, 0, 10, 0, 0, 1, 1), 0);
    ASSERT_EQ(a.sc.GetLineCount(), 2);
    // The length of 2 is measured along the segment from the tip, not along the barb. The barb's
    // sideways distance is thus 2 times tan 15, about 0.54.
    const float side = 2 * std::tan(15 * 3.14159265f / 180);
    const TALine* l1 = a.sc.GetLine(1);
    const TALine* l2 = a.sc.GetLine(2);
    // Which barb comes first is left open: the sign of the first one's Y2 picks its side, and the
    // second must then lie on the opposite side.
    ExpectSegment(l1, {0, 0, 2, l1->Y2 > 0 ? side : -side}, "barb 1");
    ExpectSegment(l2, {0, 0, 2, l1->Y2 > 0 ? -side : side}, "barb 2");
    EXPECT_EQ(a.sc.AddArrowHeadAndDraw(1, 1, 0, 0, 0, 0, 0, 1, 1), 1);
    EXPECT_EQ(a.sc.GetLineCount(), 2);
}

TEST(LineShapes, ArrowHeadStoresNothingWhenItCannotBeMade) {
    // A refusal reports 1 and leaves the drawing unchanged, a negative half-angle included.
    struct Case {
        const char* name;
        // A half-angle of 0 is still valid and gives two lines. NaN needs a case of its own
        // because any ordering comparison with it is false, so a plain test for a negative angle
        // would let it pass.
        float halfAngle;
        TSeg seg;
        int result, lines;
    } const cases[] = {
        {"ordinary", 15, {0, 0, 10, 0}, 0, 2},
        {"right angle of zero", 0, {0, 0, 0, 10}, 0, 2},
        {"segment too short", 15, {0, 0, 0, 5e-7f}, 1, 0},
        {"negative half-angle", -5, {0, 0, 10, 0}, 1, 0},
        {"half-angle not a number", std::numeric_limits<float>::quiet_NaN(), {0, 0, 10, 0}, 1, 0},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        // Element 3 of these settings is the half-angle the arrow head uses. It has to be set
        // before the call, as there is no argument for it.
        c.sc.DocumentSettings().DimensionSettings.Floats[3] = k.halfAngle;
        c.sc.Modified = false;
        EXPECT_EQ(c.sc.AddArrowHeadAndDraw(1, 1, k.seg.X1, k.seg.Y1, k.seg.X2, k.seg.Y2, 0, 1, 1),
                  k.result)
            << k.name;
        EXPECT_EQ(c.sc.GetLineCount(), k.lines) << k.name;
        // Modified must follow what was stored. This differs from AddSelectedLineAndDraw, which
        // marks the drawing changed even when it refuses the line.
        EXPECT_EQ(c.sc.Modified, k.lines > 0) << k.name;
    }
}

// A line that meets the area leaves the drawing, and what remains of it outside goes to the line
// buffer. Each piece starts at the original outer end and stops at the border, so the line from
// (-5, 5) to (15, 5) gives (-5, 5) to (0, 5) and then (15, 5) to (10, 5), the second one running
// backwards.
TEST(LineErase, EachLineByHowItMeetsTheArea) {
    // The area is the square (0, 0)-(10, 10); only visible lines are cut or removed.
    struct Case {
        const char* name;
        TSeg seg;
        TByte show;
        bool stays;
        std::vector<TSeg> pieces;
    } const cases[] = {
        {"through", {-5, 5, 15, 5}, 1, false, {{-5, 5, 0, 5}, {15, 5, 10, 5}}},
        {"end 1 inside", {5, 5, 15, 5}, 1, false, {{15, 5, 10, 5}}},
        {"end 2 inside", {5, 15, 5, 5}, 1, false, {{5, 15, 5, 10}}},
        {"inside", {2, 2, 8, 8}, 1, false, {}},
        {"outside", {20, 0, 30, 10}, 1, true, {}},
        {"hidden through", {-5, 5, 15, 5}, 0, true, {}},
        {"hidden inside", {2, 2, 8, 8}, 0, true, {}},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        TALine* l = c.Add(k.seg, 3, 4, 2);
        l->Show = k.show;
        // The hatch flag and the name are there to be lost: pieces come out merely selected and
        // unnamed, while colour, line type and layer are carried over from the line that was cut.
        l->Flags = kHatchFlag;
        l->Name = "n";
        // The corners are one-based and fill places 1 to 4, with a spare place at either end of
        // the array. The count passed to the erase is the number of corners, not the array size.
        PolyPoint area[6];
        const float corners[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
        for (int i = 0; i < 4; ++i)
            area[i + 1] = {corners[i][0], corners[i][1], 0};
        EXPECT_EQ(c.sc.EraseLinesInArea(area, 4), 0) << k.name;
        EXPECT_EQ(c.sc.GetLineCount(), k.stays ? 1 : 0) << k.name;
        ASSERT_EQ(c.sc.LineBuffer.Count(), int(k.pieces.size())) << k.name;
        for (size_t i = 0; i < k.pieces.size(); ++i) {
            const TALine* piece = c.sc.LineBuffer[int(i)];
            ExpectSegment(piece, k.pieces[i], k.name);
            EXPECT_EQ(piece->Flags, kSel) << k.name << ": selected, no hatch flag";
            EXPECT_TRUE(piece->Name.empty()) << k.name;
            EXPECT_EQ(piece->COLOR, 4) << k.name;
            EXPECT_EQ(piece->STYLE, 2) << k.name;
            EXPECT_EQ(piece->LAYAR, 3) << k.name;
        }
    }
}

// All three kinds of line together: the removals must not disturb the line that stays, and the
// pieces must be in the buffer only, so the drawing ends with one line and not three.
TEST(LineErase, CutsAtTheAreaAndKeepsOutsidePieces) {
    PixelCanvas c;
    c.Add({-5, 5, 15, 5});  // cut
    c.Add({2, 2, 8, 8});    // inside
    c.Add({20, 0, 30, 10}); // outside
    PolyPoint area[6];
    const float corners[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (int i = 0; i < 4; ++i)
        area[i + 1] = {corners[i][0], corners[i][1], 0};
    EXPECT_EQ(c.sc.EraseLinesInArea(area, 4), 0);
    ASSERT_EQ(c.sc.GetLineCount(), 1);
    ExpectSegment(c.sc.GetLine(1), {20, 0, 30, 10}, "outside stays");
    ASSERT_EQ(c.sc.LineBuffer.Count(), 2);
    ExpectSegment(c.sc.LineBuffer[0], {-5, 5, 0, 5}, "left piece");
    ExpectSegment(c.sc.LineBuffer[1], {15, 5, 10, 5}, "right piece");
    for (const auto& piece : c.sc.LineBuffer)
        EXPECT_EQ(piece->Flags, kSel);
}

// --- Deletions -----------------------------------------------------------------------------

TEST(LineDelete, OneIsHandedOverAndCursorsForgetIt) {
    PixelCanvas c;
    TALine* a = c.Add({0, 0, 1, 0});
    TALine* b = c.Add({0, 1, 1, 1});
    c.sc.FoundLine = b;
    c.sc.Modified = false;
    // Ownership passes to the caller, so b stays a valid pointer while taken holds it. Both
    // cursors pointed at b, CurrentLine because it was added last, and both must be null
    // afterwards.
    std::unique_ptr<TALine> taken = c.sc.DeleteLine(b);
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(c.sc.CurrentLine, nullptr);
    EXPECT_EQ(c.sc.FoundLine, nullptr);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(c.sc.GetLineCount(), 1);
    EXPECT_EQ(c.sc.DeleteLine(b), nullptr); // no longer in the list
    // The canvas takes the line over and hands back a plain pointer. After the move taken is
    // empty, so the line is read through kept.
    TALine* kept = c.sc.KeepDetached(std::move(taken));
    EXPECT_EQ(kept->Y1, 1);
    // Only a is left in the list, so the second call meets an empty list and returns null, as the
    // buffer variant does too.
    EXPECT_EQ(c.sc.DeleteLastLine().get(), a);
    EXPECT_EQ(c.sc.DeleteLastLine(), nullptr);
    EXPECT_EQ(c.sc.DeleteLastBufferLine(), nullptr);
}

// The first deletion looks at Flags alone and must spare the line with a caught end. The second
// takes that line as well. FoundLine points at the selected line beforehand to show that bulk
// deletions clear the cursor too.
TEST(LineDelete, SelectedAndWithEnds) {
    PixelCanvas c;
    TALine* sel = c.Add({0, 0, 1, 0});
    TALine* caught = c.Add({0, 1, 1, 1});
    TALine* plain = c.Add({0, 2, 1, 2});
    sel->Flags = kSel;
    caught->Ends = kEnd2Caught;
    c.sc.FoundLine = sel;
    EXPECT_EQ(c.sc.DeleteSelectedLines(), 0);
    EXPECT_EQ(c.sc.FoundLine, nullptr);
    EXPECT_EQ(c.sc.GetLineCount(), 2);
    EXPECT_EQ(c.sc.DeleteSelectedLinesWithEnds(), 0);
    ASSERT_EQ(c.sc.GetLineCount(), 1);
    EXPECT_EQ(c.sc.GetLine(1), plain);
}

// Naming and hatch marking change stored lines without setting Modified, so a caller that wants
// the change noticed has to set it. The hatch mark is added to the flags and leaves the selection
// in place.
TEST(LineNaming, NamesOnlySelectedAndLeavesModified) {
    PixelCanvas c;
    TALine* a = c.Add({0, 0, 1, 0});
    TALine* b = c.Add({0, 1, 1, 1});
    a->Flags = kSel;
    c.sc.Modified = false;
    c.sc.NameSelectedLines("wall");
    EXPECT_EQ(a->Name, "wall");
    EXPECT_TRUE(b->Name.empty());
    EXPECT_FALSE(c.sc.Modified);
    c.sc.MarkSelectedLinesAsHatch();
    EXPECT_EQ(a->Flags, kSel | kHatchFlag);
    EXPECT_FALSE(c.sc.Modified);
}

// --- Drawing -------------------------------------------------------------------------------

TEST(LineDraw, AddAndDrawPaintsControlAndBackBuffer) {
    A3Canvas c;
    ASSERT_EQ(c.sc.AddLineAndDraw(7, 1, 100, 100, 300, 100, 0, 1, 1), 0);
    // The whole sheet is scaled down to the control, so world positions have to be converted
    // before reading pixels. The second point, 50 units off the line, shows that the background
    // was not painted over.
    const TPoint mid = c.sc.WorldToPixel(200, 100);
    EXPECT_EQ(c.sc.ControlSurface.Pixel(mid.X, mid.Y), 0x000080u);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(mid.X, mid.Y), 0x000080u);
    const TPoint off = c.sc.WorldToPixel(200, 150);
    EXPECT_EQ(c.sc.ControlSurface.Pixel(off.X, off.Y), c.sc.Palette[0]);
    EXPECT_GT(c.sc.RepaintRequests, 0);
}

// The hatch flag decides which pass draws a line: the plain pass skips hatch lines and leaves them
// to the hatch pass. An unsearchable line is still drawn, but in palette colour 229 instead of its
// own.
TEST(LineDraw, PassesDrawVisibleLinesOfTheirKindAndStopOnEsc) {
    struct Case {
        const char* name;
        TByte show, search, flags;
        bool hatchPass;
        TColor want; // at the line's middle; 0 = background
    } const cases[] = {
        {"plain", 1, 1, 0, false, 0x000080},
        {"unsearchable", 1, 0, 0, false, kDefaultPalette[229]},
        {"hidden", 0, 1, 0, false, 0},
        {"hatch in plain pass", 1, 1, kHatchFlag, false, 0},
        {"hatch in hatch pass", 1, 1, kHatchFlag, true, 0x000080},
    };
    for (const Case& k : cases) {
        A3Canvas c;
        // AddLine stores without drawing, so whatever appears on the back buffer comes from the
        // pass under test.
        c.sc.AddLine(7, 1, 100, 100, 300, 100, 0, k.show, k.search);
        c.sc.CurrentLine->Flags = k.flags;
        const int result =
            k.hatchPass ? c.sc.DrawHatchLines(&c.sc.BackBuffer) : c.sc.DrawLines(&c.sc.BackBuffer);
        EXPECT_EQ(result, 0) << k.name;
        const TPoint mid = c.sc.WorldToPixel(200, 100);
        const TColor want = k.want ? k.want : c.sc.Palette[0];
        EXPECT_EQ(c.sc.BackBuffer.Pixel(mid.X, mid.Y), want) << k.name;
        // A pass draws on the surface it is given and nowhere else; the control must still show
        // background.
        EXPECT_EQ(c.sc.ControlSurface.Pixel(mid.X, mid.Y), c.sc.Palette[0]) << k.name;
    }
    A3Canvas c;
    c.sc.AddLine(7, 1, 100, 100, 300, 100, 0, 1, 1);
    // ESC is set before the pass begins, so it must return -1 without having drawn the line.
    c.sc.ESC = true;
    EXPECT_EQ(c.sc.DrawLines(&c.sc.BackBuffer), -1);
    const TPoint mid = c.sc.WorldToPixel(200, 100);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(mid.X, mid.Y), c.sc.Palette[0]);
}

TEST(LineDraw, OneLayerPassDrawsHiddenLinesOfItsLayerOnly) {
    A3Canvas c;
    // The layer pass draws on a bitmap of its own, which the test has to supply at the size of the
    // control. It is filled first so that an untouched pixel can be compared with the background.
    c.sc.LayerBitmap = std::make_unique<TBitmap>(200, 150);
    c.sc.LayerBitmap->Fill(c.sc.Palette[0]);
    // The line of the requested layer is hidden and the other one visible. The pass must go by the
    // layer and not by the show flag, so the hidden line is the one that appears.
    c.sc.AddLine(7, 1, 100, 100, 300, 100, 3, /*visible*/ 0, 1);
    c.sc.AddLine(7, 1, 100, 200, 300, 200, 4, 1, 1);
    EXPECT_EQ(c.sc.DrawLinesOfLayer(3), 0);
    const TPoint own = c.sc.WorldToPixel(200, 100);
    const TPoint other = c.sc.WorldToPixel(200, 200);
    EXPECT_EQ(c.sc.LayerBitmap->Pixel(own.X, own.Y), 0x000080u);
    EXPECT_EQ(c.sc.LayerBitmap->Pixel(other.X, other.Y), c.sc.Palette[0]);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(own.X, own.Y), c.sc.Palette[0]);
    c.sc.ESC = true;
    EXPECT_EQ(c.sc.DrawHatchLinesOfLayer(3), -1);
}

TEST(LineDraw, HighlightXorTwiceRestoresTheBackBuffer) {
    A3Canvas c;
    c.sc.AddLine(7, 1, 100, 100, 300, 100, 0, 1, 1);
    c.sc.CurrentLine->Flags = kSel;
    // The line has to be on the back buffer first, since XOR combines with what is already there.
    // The same highlight twice then gives (p ^ c) ^ c = p, which is how it is removed without
    // redrawing.
    c.sc.DrawLines(&c.sc.BackBuffer);
    c.sc.Modified = false;
    const TPoint mid = c.sc.WorldToPixel(200, 100);
    c.sc.HighlightSelectedLines(pmXor, 0, 2);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(mid.X, mid.Y), 0x000080u ^ c.sc.Palette[2]);
    c.sc.HighlightSelectedLines(pmXor, 0, 2);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(mid.X, mid.Y), 0x000080u);
    EXPECT_FALSE(c.sc.Modified);
}

// The selection counts as one drawing and each caught end as another. Selected with both ends
// caught makes three, an odd number, so the pixel ends up flipped; selected with one end makes two
// and cancels out. A hidden line is not drawn whatever its marks.
TEST(LineDraw, HighlightWithEndsDrawsOncePerMark) {
    // With XOR each drawing flips the pixel: an even number of marks leaves it as it was.
    struct Case {
        const char* name;
        TByte show, flags, ends;
        bool flipped;
    } const cases[] = {
        {"selected", 1, kSel, 0, true},
        {"end 1 caught", 1, 0, kEnd1Caught, true},
        {"selected and end 2 caught", 1, kSel, kEnd2Caught, false},
        {"both ends caught", 1, 0, kEnd1Caught | kEnd2Caught, false},
        {"selected and both ends caught", 1, kSel, kEnd1Caught | kEnd2Caught, true},
        {"unmarked", 1, 0, 0, false},
        {"hidden", 0, kSel, 0, false},
    };
    for (const Case& k : cases) {
        A3Canvas c;
        c.sc.AddLine(7, 1, 100, 100, 300, 100, 0, k.show, 1);
        c.sc.CurrentLine->Flags = k.flags;
        c.sc.CurrentLine->Ends = k.ends;
        c.sc.DrawLines(&c.sc.BackBuffer);
        const TPoint mid = c.sc.WorldToPixel(200, 100);
        // Read after the plain pass, because the starting pixel differs: it has the line's colour
        // for visible lines and the background for the hidden one.
        const TColor before = c.sc.BackBuffer.Pixel(mid.X, mid.Y);
        c.sc.Modified = false;
        c.sc.HighlightSelectedLinesWithEnds(pmXor, 0, 0, 2);
        const TColor after = c.sc.BackBuffer.Pixel(mid.X, mid.Y);
        EXPECT_EQ(after, k.flipped ? before ^ c.sc.Palette[2] : before) << k.name;
        EXPECT_EQ(c.sc.ControlSurface.Pixel(mid.X, mid.Y), c.sc.Palette[0]) << k.name;
        EXPECT_FALSE(c.sc.Modified) << k.name;
    }
}

TEST(LineDraw, PreviewDrawsOnTheControlOnlyAndMarksModified) {
    A3Canvas c;
    c.sc.AddLineToBuffer(7, 1, 100, 100, 300, 100, 0, 1, 1);
    c.sc.Modified = false;
    // The buffer line lies at y = 100 and the preview is moved by 50 in y, so the pixel to test is
    // at y = 150. Modified becomes true although nothing is stored and the back buffer is
    // untouched.
    c.sc.PreviewLineBufferMoved(pmCopy, 0, 0, 50, 0, 0, 0, 1, 1, 7);
    const TPoint mid = c.sc.WorldToPixel(200, 150);
    EXPECT_EQ(c.sc.ControlSurface.Pixel(mid.X, mid.Y), 0x000080u);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(mid.X, mid.Y), c.sc.Palette[0]);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(c.sc.Lines.Count(), 0);
}

} // namespace
