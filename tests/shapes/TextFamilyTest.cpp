// The text family: storing with the measured box, the kind's sizes and the rounded angle,
// refusals of texts of no width, reads and deletions by position, picks by box containment,
// selections by the four corners, pastes that re-measure the box, and the sums of texts and
// named lines.
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"
#include "shapes/ShapeFamily.h"

#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr TByte kSel = kSelectedFlag;
constexpr TByte kVert = kVerticalFlag;

// A pixel canvas (world = pixels) whose kind 1 writes 4 mm wide, 5 mm high characters in colour
// 3 without spacing, so that "ABCDE" (single bytes, half width each) measures 10 mm.
struct TextCanvas : TPixelCanvasBase {
    // The kind tables hold tenths of a millimetre: 40 and 50 become a stored WIDTH of 4 and HEIGHT
    // of 5. Kind 2 is twice as large in both directions, so a box measured with the wrong kind is
    // off by a factor of two. Filling the surfaces with palette entry 0 gives the pixel counts a
    // plain background.
    TextCanvas() : TPixelCanvasBase(200, 150) {
        sc.TextStyle().TextKindPen[1] = 3;
        sc.TextStyle().TextKindWidth[1] = 40;
        sc.TextStyle().TextKindHeight[1] = 50;
        sc.TextStyle().TextKindSpace[1] = 0;
        sc.TextStyle().TextKindPen[2] = 6;
        sc.TextStyle().TextKindWidth[2] = 80;
        sc.TextStyle().TextKindHeight[2] = 100;
        sc.TextStyle().TextKindSpace[2] = 0;
        FillSurfaces(sc, sc.Palette[0]);
    }
    // A kind-1 text with its base point at (x, y); searchable, visible, layer 0 unless said.
    TAText* Add(float x, float y, const std::string& text = "ABCDE", float angle = 0, int layer = 0,
                int show = 1, int search = 1) {
        // The colour 3 and the size 4 x 5 passed here equal what kind 1 prescribes, so texts made
        // by this helper cannot show whether the kind overrides the arguments. The tests about
        // that call AddText themselves with other values.
        EXPECT_EQ(sc.AddText(text, 2, "", 0, "", show, search, layer, 0, 0, 0, 0, 1, 3, angle, 4, 5,
                             0, x, y),
                  0);
        // A successful add leaves the new text current. After a refused one this would return
        // whatever was current before, which is why the result code is checked first.
        return sc.CurrentText;
    }
    TAText* AddToBuffer(float x, float y, const std::string& text = "ABCDE", float angle = 0) {
        EXPECT_EQ(
            sc.AddTextToBuffer(text, 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 3, angle, 4, 5, 0, x, y),
            0);
        return sc.CurrentBufferText;
    }
};

// Corners are numbered from 1, as in the field names, hence the shift by one when indexing.
void ExpectCorner(const TAText& t, int corner, float x, float y, const char* name) {
    const float xs[4] = {t.X1, t.X2, t.X3, t.X4};
    const float ys[4] = {t.Y1, t.Y2, t.Y3, t.Y4};
    EXPECT_NEAR(xs[corner - 1], x, 1e-3) << name << " corner " << corner;
    EXPECT_NEAR(ys[corner - 1], y, 1e-3) << name << " corner " << corner;
}

// The box of an upright w x h text whose base point is (x, y).
void ExpectUprightBox(const TAText& t, float x, float y, float w, float h, const char* name) {
    // The corners run from the base point up, across and down again. World y grows upwards here,
    // so the base point is the lower left corner of an upright text.
    ExpectCorner(t, 1, x, y, name);
    ExpectCorner(t, 2, x, y + h, name);
    ExpectCorner(t, 3, x + w, y + h, name);
    ExpectCorner(t, 4, x + w, y, name);
}

// --- Storing -------------------------------------------------------------------------------

TEST(TextAdd, StoresTheMeasuredBoxAndRoundsTheAngle) {
    // clang-format off
    struct Case {
        // The angle is rounded to tenths first and the fraction is then cut off, which is not the
        // same as rounding to whole degrees. 12.96 becomes 13.0 and is stored as 13, while 29.94
        // becomes 29.9 and is stored as 29. Cutting works toward zero, so -45.5 gives -45. A whole
        // turn is taken off as well: 389.96 becomes 390.0 and then 30.
        const char* name;
        float angle;
        int stored;
    } const cases[] = {
        {"plain", 12.345f, 12},
        {"rounds up through tenths", 12.96f, 13},
        {"negative", -12.96f, -13},
        {"whole turn off", 370, 10},
        {"turn and tenths", 389.96f, 30},
        {"half toward zero", -45.5f, -45},
        {"below the tenth", 29.94f, 29},
    };
    // clang-format on
    for (const Case& c : cases) {
        TextCanvas t;
        TAText* text = t.Add(10, 20, "ABCDE", c.angle);
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_EQ(text->Angle, c.stored) << c.name;
    }
    TextCanvas t;
    ExpectUprightBox(*t.Add(10, 20), 10, 20, 10, 5, "upright");
}

TEST(TextAdd, TakesTheKindsColourAndSizesAndTheColoursPaletteEntry) {
    // Each row passes a colour that differs from the pen of the kind, where the kind exists, so it
    // is clear which of the two was stored. Kind 20 has no entry, and the given colour and sizes
    // stay.
    struct Case {
        const char* name;
        int kind, color;
        int storedColor;
        float width, height;
    } const cases[] = {
        {"kind 1 overrides", 1, 9, 3, 4, 5},
        {"kind 2", 2, 9, 6, 8, 10},
        {"no such kind keeps the given", 20, 231, 231, 4, 5},
    };
    for (const Case& c : cases) {
        TextCanvas t;
        ASSERT_EQ(t.sc.AddText("ABCDE", 5, "n", 0, "F", 1, 1, 4, 1, 0, 1, 0, c.kind, c.color, 0, 4,
                               5, 0, 10, 20),
                  0)
            << c.name;
        const TAText& r = *t.sc.CurrentText;
        EXPECT_EQ(r.COLOR, c.storedColor) << c.name;
        EXPECT_FLOAT_EQ(r.WIDTH, c.width) << c.name;
        EXPECT_FLOAT_EQ(r.HEIGHT, c.height) << c.name;
        // COLOR keeps the index as given, and only the palette lookup wraps at 230: 231 is stored
        // as 231 but shows entry 231 - 230 = 1.
        EXPECT_EQ(r.RGBColor, t.sc.Palette[static_cast<size_t>(c.storedColor % 230)]) << c.name;
        EXPECT_EQ(r.NO, c.kind) << c.name;
        EXPECT_EQ(r.Anchor, 5) << c.name;
        EXPECT_EQ(r.LAYAR, 4) << c.name;
        EXPECT_EQ(r.Bold, 1) << c.name;
        EXPECT_EQ(r.Underline, 1) << c.name;
        EXPECT_EQ(r.Name, "n") << c.name;
        EXPECT_EQ(r.Font, "F") << c.name;
    }
    // Colour 231 wraps to palette entry 1; a negative index is the canvas colour.
    TextCanvas t;
    // A colour that comes from the kind's pen has to wrap in the same way as one passed in.
    t.sc.TextStyle().TextKindPen[1] = 231;
    EXPECT_EQ(t.Add(0, 0)->RGBColor, t.sc.Palette[1]);
    // Kind 20 is used so that no pen replaces the -1 before it reaches the colour lookup.
    ASSERT_EQ(t.sc.AddText("A", 0, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 20, -1, 0, 4, 5, 0, 0, 0), 0);
    EXPECT_EQ(t.sc.CurrentText->RGBColor, t.sc.Color);
}

TEST(TextAdd, FlagsFollowPickUpTheBufferAndTheVerticalFlag) {
    for (const bool pickUp : {false, true}) {
        TextCanvas t;
        t.sc.PickUpFlg = pickUp;
        const int index = t.sc.TextStyle().TextIndex;
        t.Add(0, 0);
        // In pick-up mode a text added to the drawing starts out selected. A text added to the
        // buffer is selected in both modes.
        EXPECT_EQ(t.sc.CurrentText->Flags, pickUp ? kSel : 0) << "pick up " << pickUp;
        ASSERT_EQ(t.sc.AddText("AB", 0, "", 1, "", 1, 1, 0, 0, 0, 0, 0, 1, 3, 0, 4, 5, 0, 0, 0), 0);
        EXPECT_EQ(t.sc.CurrentText->Flags, (pickUp ? kSel : 0) | kVert) << "pick up " << pickUp;
        t.AddToBuffer(0, 0);
        EXPECT_EQ(t.sc.CurrentBufferText->Flags, kSel) << "pick up " << pickUp;
        // Only the adds to the drawing count.
        EXPECT_EQ(t.sc.TextStyle().TextIndex, index + 2) << "pick up " << pickUp;
        EXPECT_TRUE(t.sc.Modified);
    }
}

TEST(TextAdd, TextsOfNoWidthOrNotFiniteAreRefusedAndChangeNothing) {
    // Refusal has two causes: a measured width of 0, which includes text made of markup alone, and
    // a number that is not finite in the angle or the base point. Add, add with drawing, add to
    // the buffer and set must all answer 1 for either.
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::string text;
        float angle, x;
    } const cases[] = {
        {"empty", "", 0, 0},
        {"markup only", "<B></B>", 0, 0},
        {"angle not finite", "AB", nan, 0},
        {"base point not finite", "AB", 0, INFINITY},
    };
    for (const Case& c : cases) {
        TextCanvas t;
        TAText* kept = t.Add(1, 2, "KEEP");
        // The setup add has set the flag and raised the counter, so both are taken from here on,
        // and a refused call must leave them as they are.
        t.sc.Modified = false;
        const int index = t.sc.TextStyle().TextIndex;
        EXPECT_EQ(
            t.sc.AddText(c.text, 0, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 3, c.angle, 4, 5, 0, c.x, 0),
            1)
            << c.name;
        EXPECT_EQ(t.sc.AddTextAndDraw(c.text, 0, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 3, c.angle, 4,
                                      5, 0, c.x, 0),
                  1)
            << c.name;
        EXPECT_EQ(t.sc.AddTextToBuffer(c.text, 0, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 3, c.angle, 4,
                                       5, 0, c.x, 0),
                  1)
            << c.name;
        // The new name "x" is passed along with the bad text. Name and text must both be unchanged
        // afterwards, so the refusal has to come before any field is written.
        EXPECT_EQ(t.sc.SetText(kept, c.text, "x", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 3, 0, c.angle, 4,
                               5, 0, c.x, 0),
                  1)
            << c.name;
        EXPECT_EQ(kept->TEXT, "KEEP") << c.name;
        EXPECT_TRUE(kept->Name.empty()) << c.name;
        EXPECT_EQ(t.sc.GetTextCount(), 1) << c.name;
        EXPECT_TRUE(t.sc.TextBuffer.Empty()) << c.name;
        EXPECT_EQ(t.sc.TextStyle().TextIndex, index) << c.name;
        EXPECT_FALSE(t.sc.Modified) << c.name;
    }
}

TEST(TextSet, KeepsSelectionAndFormulaAndTakesTheKindOnlyWithACurrentText) {
    TextCanvas t;
    TAText* text = t.Add(0, 0);
    // Selection and formula are no arguments of SetText, so they are put on the record beforehand
    // to see that they survive. The vertical flag does come from the arguments and is added to the
    // selection.
    text->Flags = kSel;
    text->Formula = "=1+1";
    text->IsFormula = 1;
    ASSERT_EQ(
        t.sc.SetText(text, "AB", "nm", 1, "", 1, 1, 3, 0, 0, 0, 0, 2, 9, 0, 91, 4, 5, 0, 30, 40),
        0);
    EXPECT_EQ(text->Flags, kSel | kVert);
    EXPECT_EQ(text->Formula, "=1+1");
    EXPECT_EQ(text->IsFormula, 1);
    // Colour 9 was passed, but the pen of kind 2 is 6.
    EXPECT_EQ(text->COLOR, 6); // kind 2's, as a current text exists
    EXPECT_EQ(text->Angle, 91);
    EXPECT_EQ(text->Name, "nm");
    ExpectCorner(*text, 1, 30, 40, "set");

    // Without a current text the given colour and sizes stay.
    t.sc.CurrentText = nullptr;
    // The record is still owned by the list; only the current-text pointer was cleared. Kind 2 is
    // passed again, yet colour 9 and width 4 are now stored instead of 6 and 8.
    ASSERT_EQ(t.sc.SetText(text, "AB", "", 0, "", 1, 1, 0, 0, 0, 0, 0, 2, 9, 0, 0, 4, 5, 0, 0, 0),
              0);
    EXPECT_EQ(text->COLOR, 9);
    EXPECT_FLOAT_EQ(text->WIDTH, 4);
}

// --- Reading and removing ------------------------------------------------------------------

TEST(TextGet, BelowOneGivesTheCurrentTextAndPastTheEndNull) {
    TextCanvas t;
    EXPECT_EQ(t.sc.GetText(1), nullptr) << "empty list, no current text";
    TAText* a = t.Add(0, 0);
    TAText* b = t.Add(50, 0);
    // The order of these checks matters, because reading a position makes that text current. After
    // the adds b is current; this read moves it to a, which is what 0 and -3 return next. Position
    // 3 returns null without moving it, and position 2 finally makes b current.
    EXPECT_EQ(t.sc.GetText(1), a);
    EXPECT_EQ(t.sc.GetText(0), a) << "position 0 gives the current text";
    EXPECT_EQ(t.sc.GetText(-3), a);
    EXPECT_EQ(t.sc.GetText(3), nullptr);
    EXPECT_EQ(t.sc.CurrentText, a) << "a position past the end leaves the current text";
    EXPECT_EQ(t.sc.GetText(2), b);
    t.AddToBuffer(0, 0);
    EXPECT_EQ(t.sc.GetBufferText(0), t.sc.CurrentBufferText);
    EXPECT_EQ(t.sc.GetBufferText(2), nullptr);
}

TEST(TextDelete, ByIndexFreesTheTextLowersTheCounterAndRefusesOutsidePositions) {
    struct Case {
        const char* name;
        int position;
        int result, countAfter;
    } const cases[] = {
        {"first", 1, 0, 2},
        {"last", 3, 0, 2},
        {"zero", 0, -1, 3},
        {"past the end", 4, -1, 3},
    };
    for (const Case& c : cases) {
        TextCanvas t;
        t.Add(0, 0, "A");
        t.Add(0, 0, "B");
        t.Add(0, 0, "C");
        // In the rows that succeed this points the find cursor at the very text about to be freed,
        // so the deletion has to reset it.
        t.sc.FoundText = t.sc.GetText(c.position);
        t.sc.Modified = false;
        const int index = t.sc.TextStyle().TextIndex;
        EXPECT_EQ(t.sc.DeleteTextByIndex(c.position), c.result) << c.name;
        EXPECT_EQ(t.sc.GetTextCount(), c.countAfter) << c.name;
        // The counter goes down by one just when a text was really removed. The changed flag is
        // set either way, even for the refused positions 0 and 4.
        EXPECT_EQ(t.sc.TextStyle().TextIndex, index - (c.result == 0 ? 1 : 0)) << c.name;
        EXPECT_TRUE(t.sc.Modified) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(t.sc.FoundText, nullptr) << c.name << ": no cursor dangles";
        }
    }
}

TEST(TextDelete, DeleteTextHandsTheRecordOverAndKeepsTheCounter) {
    TextCanvas t;
    TAText* a = t.Add(0, 0);
    t.sc.Modified = false;
    const int index = t.sc.TextStyle().TextIndex;
    // Unlike deletion by index, this hands ownership to the caller, frees nothing and leaves the
    // counter alone.
    std::unique_ptr<TAText> taken = t.sc.DeleteText(a);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(t.sc.GetTextCount(), 0);
    EXPECT_EQ(t.sc.TextStyle().TextIndex, index);
    EXPECT_TRUE(t.sc.Modified);
    EXPECT_EQ(t.sc.CurrentText, nullptr);
    t.sc.Modified = false;
    // The record is still alive in taken, so passing its address again is valid; it is simply not
    // found, and the result is null.
    EXPECT_EQ(t.sc.DeleteText(a), nullptr) << "not in the list";
    EXPECT_TRUE(t.sc.Modified) << "marked changed also on an empty list";
}

// --- Picking -------------------------------------------------------------------------------

TEST(TextPick, HitsByBoxContainmentTheFirstInListOrder) {
    // The first box spans x 10..20 and the second x 12..22, both y 20..25, so (14, 22) lies in
    // both and (22, 22) on the right border of the second, which counts as a hit. PickText passes
    // over unsearchable texts and FindTextAt over invisible ones, so the two can settle on
    // different texts at the same point: with the first unsearchable, the pick gives position 1
    // and the find gives text 0.
    struct Case {
        const char* name;
        int x, y;
        bool firstSearchable, firstVisible;
        bool picked;
        int position; // of the text picked
        bool found;
        int foundIndex;
    } const cases[] = {
        {"overlap takes the first", 14, 22, true, true, true, 0, true, 0},
        {"only the second holds it", 22, 22, true, true, true, 1, true, 1},
        {"unsearchable first is passed over", 14, 22, false, true, true, 1, true, 0},
        {"invisible first is not found", 14, 22, true, false, true, 0, true, 1},
        {"outside both", 50, 50, true, true, false, 0, false, 0},
        {"just below the box", 14, 19, true, true, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        TextCanvas t;
        TAText* first =
            t.Add(10, 20, "ABCDE", 0, 0, c.firstVisible ? 1 : 0, c.firstSearchable ? 1 : 0);
        TAText* second = t.Add(12, 20);
        TAText* texts[2] = {first, second};
        // A value no pick can produce, so that a miss can be seen to leave the position untouched.
        t.sc.TextStyle().TextPosition = -7;
        EXPECT_EQ(t.sc.PickText(c.x, c.y), c.picked) << c.name;
        if (c.picked) {
            EXPECT_EQ(t.sc.TextStyle().TextPosition, c.position) << c.name;
            EXPECT_EQ(texts[c.position]->Flags, kSel) << c.name;
            EXPECT_EQ(texts[1 - c.position]->Flags, 0) << c.name << ": only one toggled";
        } else {
            EXPECT_EQ(t.sc.TextStyle().TextPosition, -7) << c.name;
        }
        EXPECT_EQ(t.sc.FindTextAt(c.x, c.y), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(t.sc.FoundText, texts[c.foundIndex]) << c.name;
        }
    }
    // A turned text is hit inside its turned box, not its upright one.
    TextCanvas t;
    // Turned by 90 degrees about its base point, the 10 x 5 box reaches 10 up and 5 to the left: x
    // 95..100 and y 100..110. Unturned it would cover x 100..110 and y 100..105. Each point below
    // lies in just one of the two.
    t.Add(100, 100, "ABCDE", 90);
    EXPECT_FALSE(t.sc.PickText(105, 102)) << "inside the upright box only";
    EXPECT_TRUE(t.sc.PickText(98, 105)) << "inside the turned box";
}

// --- Rectangle selections ------------------------------------------------------------------

TEST(TextSelect, ByTheFourCornersOfTheBox) {
    // The text's box spans x 10..20 and y 20..25.
    struct Case {
        // All four corners have to lie within the range, borders included; a partly covered text
        // counts as outside. The corners of the range are not put in order, so a range given the
        // wrong way round contains nothing, and the selection of outside texts then takes the
        // text.
        const char* name;
        int x1, y1, x2, y2;
        bool inside;
    } const cases[] = {
        {"all corners inside", 5, 15, 30, 30, true},
        {"borders count as inside", 10, 20, 20, 25, true},
        {"right edge outside", 5, 15, 19, 30, false},
        {"top edge outside", 5, 15, 30, 24, false},
        {"corners the wrong way round", 30, 30, 5, 15, false},
    };
    for (const Case& c : cases) {
        TextCanvas t;
        TAText* text = t.Add(10, 20);
        t.sc.SelectTextsInRect(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(text->Flags, c.inside ? kSel : 0) << c.name << ": select";
        // The flags are set by hand so that include starts from an unselected text and exclude
        // from a selected one; otherwise an operation that does nothing could look right.
        text->Flags = 0;
        t.sc.IncludeTextsInRect(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(text->Flags, c.inside ? kSel : 0) << c.name << ": include";
        text->Flags = kSel;
        t.sc.ExcludeTextsInRect(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(text->Flags, c.inside ? 0 : kSel) << c.name << ": exclude";
        t.sc.SelectTextsOutsideRect(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(text->Flags, c.inside ? 0 : kSel) << c.name << ": outside";
    }
}

TEST(TextSelect, ClearingVariantsLeaveUnsearchableTextsAndTheFilterTakesKindOrLayer) {
    TextCanvas t;
    // Unsearchable and selected beforehand, in the middle of the range. The selections below must
    // neither choose it nor clear it.
    TAText* hidden = t.Add(10, 20, "ABCDE", 0, 0, 1, 0);
    hidden->Flags = kSel;
    TAText* kindOne = t.Add(10, 40, "ABCDE", 0, 5);
    TAText* layerSeven = t.Add(10, 60, "ABCDE", 0, 7);
    // Kind 2 on layer 9, so that in the first filter neither the layer nor the kind matches.
    ASSERT_EQ(t.sc.AddText("AB", 0, "", 0, "", 1, 1, 9, 0, 0, 0, 0, 2, 3, 0, 8, 10, 0, 10, 80), 0);
    TAText* other = t.sc.CurrentText;
    other->Flags = kSel;

    t.sc.SelectTextsInRect(0, 0, 100, 100);
    EXPECT_EQ(hidden->Flags, kSel) << "select leaves an unsearchable text's selection";
    t.sc.SelectTextsOutsideRect(0, 0, 100, 100);
    EXPECT_EQ(hidden->Flags, kSel) << "select outside too";

    // Kind 1 or layer 7: kind 1 texts (layer 0, 5, 7) pass, the kind-2 text of layer 9 does not.
    t.sc.SelectTextsInRectByAttributes(0, 0, 100, 100, 7, 1);
    // Passing one of the two conditions is enough: this text is on layer 5, not 7, but its kind is
    // 1.
    EXPECT_EQ(kindOne->Flags, kSel);
    EXPECT_EQ(layerSeven->Flags, kSel);
    EXPECT_EQ(other->Flags, 0) << "cleared, and neither kind nor layer matches";
    EXPECT_EQ(hidden->Flags, kSel);
    // Kind -1, as the all-kinds operation passes it: the layer alone.
    t.sc.SelectTextsInRectByAttributes(0, 0, 100, 100, 9, -1);
    EXPECT_EQ(other->Flags, kSel);
    // No kind equals -1, so kind 1 no longer helps this text, and on layer 5 it loses its
    // selection.
    EXPECT_EQ(kindOne->Flags, 0);
}

// --- Work buffer and pastes ----------------------------------------------------------------

TEST(TextCopy, CopiesKeepOnlyTheVerticalFlagAndTheOffsetWidensTheBox) {
    TextCanvas t;
    TAText* a = t.Add(10, 20);
    a->Flags = kSel | kVert;
    a->Flags2 = 5;
    a->Name = "nm";
    a->Formula = "f";
    t.Add(50, 50); // not selected
    t.sc.Modified = false;
    // The limits start the wrong way round, so the first copied text replaces all four. They are
    // widened by the moved box, not by the original one.
    float minX = 1000, minY = 1000, maxX = -1000, maxY = -1000;
    ASSERT_EQ(t.sc.CopySelectedTextsToBufferOffset(minX, minY, 5, -5, maxX, maxY), 0);
    ASSERT_EQ(t.sc.TextBuffer.Count(), 1);
    const TAText& c = *t.sc.CurrentBufferText;
    EXPECT_EQ(c.Flags, kVert);
    EXPECT_EQ(c.Flags2, 0);
    EXPECT_EQ(c.Name, "nm");
    EXPECT_EQ(c.Formula, "f");
    // The base point (10, 20) moved by (5, -5) gives (15, 15), and the 10 x 5 box reaches to (25,
    // 20), which are the limits expected below.
    ExpectUprightBox(c, 15, 15, 10, 5, "moved copy");
    EXPECT_FLOAT_EQ(minX, 15);
    EXPECT_FLOAT_EQ(minY, 15);
    EXPECT_FLOAT_EQ(maxX, 25);
    EXPECT_FLOAT_EQ(maxY, 20);
    EXPECT_TRUE(t.sc.Modified);
}

TEST(TextPaste, ScaleMovesTheBasePointAndReMeasuresTheBox) {
    // The base point is scaled about the centre and then moved: from (20, 30), centre (10, 10) and
    // factor 2 come 10 + 2 * 10 = 30 and 10 + 2 * 20 = 50, and the move by 1 gives (31, 51).
    // Moving first would give (32, 52). Scaling shifts the text but not its characters, so the box
    // stays 10 x 5.
    struct Case {
        const char* name;
        float dx, dy, angle, sx, sy;
        float x, y;      // base point of the copy
        int storedAngle; // from a buffer text at 300 degrees when turned
        bool turned;
    } const cases[] = {
        {"pure move", 3, 4, 0, 1, 1, 23, 34, 0, false},
        {"doubled about the centre", 0, 0, 0, 2, 2, 30, 50, 0, false},
        {"doubled and moved", 1, 1, 0, 2, 2, 31, 51, 0, false},
        {"turned past a whole turn", 0, 0, 90, 1, 1, 0, 0, 390, true},
    };
    for (const Case& c : cases) {
        TextCanvas t;
        // Buffer text with its base point at (20, 30); the centre is (10, 10).
        TAText* b = t.AddToBuffer(20, 30, "ABCDE", c.turned ? 300 : 0);
        b->Flags = kSel | kVert;
        b->Name = "nm";
        ASSERT_EQ(t.sc.PasteTextBuffer(c.dx, c.dy, 10, 10, c.angle, c.sx, c.sy), 0) << c.name;
        ASSERT_EQ(t.sc.GetTextCount(), 1) << c.name;
        const TAText& p = *t.sc.CurrentText;
        EXPECT_EQ(p.Flags, kSel | kVert) << c.name;
        EXPECT_EQ(p.Name, "nm") << c.name;
        EXPECT_FLOAT_EQ(p.WIDTH, 4) << c.name << ": characters keep their size";
        EXPECT_FLOAT_EQ(p.HEIGHT, 5) << c.name;
        // A paste adds the angles without taking off a whole turn: 300 + 90 is stored as 390,
        // whereas an add would reduce it.
        EXPECT_EQ(p.Angle, c.storedAngle) << c.name;
        if (!c.turned) ExpectUprightBox(p, c.x, c.y, 10, 5, c.name);
    }
}

TEST(TextPaste, ToLayerAndWithAttributes) {
    TextCanvas t;
    // The two layer switches are set differently, so that a paste which mixes them up or keeps the
    // text's own values is noticed. The buffer text itself is visible and searchable on layer 0.
    t.sc.Layers().ShowLayer[4] = 1;
    t.sc.Layers().SearchLayer[4] = 0;
    t.AddToBuffer(20, 30);
    ASSERT_EQ(t.sc.PasteTextBufferToLayer(4, 0, 0, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(t.sc.CurrentText->LAYAR, 4);
    EXPECT_EQ(t.sc.CurrentText->Show, 1);
    EXPECT_EQ(t.sc.CurrentText->Search, 0);

    // Kind 2 doubles the characters: the box is measured again at the new size, turned by the
    // rotation, and the angle is rounded.
    ASSERT_EQ(t.sc.PasteTextBufferWithAttributes(2, 4, 1, 1, 0, 0, "G", 5, 0, 20, 30, 0, 1, 1), 0);
    const TAText& w = *t.sc.CurrentText;
    EXPECT_EQ(w.NO, 2);
    EXPECT_EQ(w.COLOR, 6);
    EXPECT_FLOAT_EQ(w.WIDTH, 8);
    // The base point (20, 30) is also the centre, so just the move by 5 in x shows. Five
    // half-width characters of width 8 measure 5 * 4 = 20, and the height is that of kind 2.
    ExpectUprightBox(w, 25, 30, 20, 10, "kind 2");
    EXPECT_EQ(w.Bold, 1);
    EXPECT_EQ(w.Italic, 1);
    EXPECT_EQ(w.Font, "G");
    EXPECT_EQ(w.LAYAR, 4);
    EXPECT_EQ(w.Search, 0);
    // A negative kind keeps the text's.
    ASSERT_EQ(t.sc.PasteTextBufferWithAttributes(-1, -1, 0, 0, 0, 0, "", 0, 0, 0, 0, 0, 1, 1), 0);
    // The buffer text was not altered by the two pastes before, so kind 1 and layer 0 are still
    // there to be kept.
    EXPECT_EQ(t.sc.CurrentText->NO, 1);
    EXPECT_EQ(t.sc.CurrentText->LAYAR, 0);
}

TEST(TextPaste, MirroredAboutTheYAxisStaysReadable) {
    TextCanvas t;
    // Ten single-byte characters: the box spans x 10..30 and y 0..5.
    t.AddToBuffer(10, 0, "ABCDEFGHIJ");
    // The axis is x = 0, so the box 10..30 lands on -30..-10. Reflecting the base point alone
    // would put it at -10 with the text running off to the right; to fill the mirrored box and
    // still read forwards, it has to start at -30.
    ASSERT_EQ(t.sc.PasteTextBufferMirrored(MakeLine(0, -10, 0, 10)), 0);
    const TAText& m = *t.sc.CurrentText;
    EXPECT_EQ(m.Angle, 0);
    ExpectUprightBox(m, -30, 0, 20, 5, "mirrored");
}

TEST(TextPaste, ATextOfNoWidthDoesNotStopThePaste) {
    TextCanvas t;
    t.AddToBuffer(0, 0, "A");
    // Put straight into the list, since AddTextToBuffer would refuse a text without characters.
    t.sc.TextBuffer.Add(std::make_unique<TAText>()); // read from a file, say: no characters
    t.AddToBuffer(40, 0, "B");
    ASSERT_EQ(t.sc.PasteTextBuffer(0, 0, 0, 0, 0, 2, 2), 0);
    ASSERT_EQ(t.sc.GetTextCount(), 3);
    EXPECT_EQ(t.sc.GetText(3)->TEXT, "B");
    // B started at x = 40 and is doubled about the origin, so finding it at 80 shows that it was
    // still transformed after the empty text.
    ExpectCorner(*t.sc.GetText(3), 1, 80, 0, "after the empty text");
    ASSERT_EQ(t.sc.PasteTextBufferMirrored(MakeLine(0, -10, 0, 10)), 0);
    // The mirrored paste adds another copy of all three buffer texts, the empty one included, to
    // the three already there.
    EXPECT_EQ(t.sc.GetTextCount(), 6);
}

TEST(TextPaste, ATransformThatIsNotFiniteStoresNothing) {
    TextCanvas t;
    t.AddToBuffer(0, 0);
    // A refused paste answers -1, not the 1 used by the adds, and must not leave a
    // half-transformed text in the drawing.
    EXPECT_EQ(t.sc.PasteTextBuffer(0, 0, 0, 0, std::nanf(""), 1, 1), -1);
    EXPECT_EQ(t.sc.GetTextCount(), 0);
}

// --- Naming and sums -----------------------------------------------------------------------

TEST(TextSums, SelectedTextsThroughTheEvaluator) {
    TextCanvas t;
    // The full-width digits count as 12 and "abc" as 0, which gives 12 + 3.5 + 0 = 15.5. The
    // unselected 100 would show at once if it were included.
    for (const std::string& s : {Cp932Literal("１２"), std::string("3.5"), std::string("abc")})
        t.Add(0, 0, s)->Flags = kSel;
    t.Add(0, 0, "100"); // not selected
    EXPECT_NEAR(static_cast<double>(t.sc.SumSelectedTexts()), 15.5, 1e-9);

    t.sc.Modified = false;
    t.sc.NameSelectedTexts("Cost");
    EXPECT_FALSE(t.sc.Modified) << "naming texts does not mark the drawing changed";
    EXPECT_EQ(t.sc.GetText(4)->Name, "");
    // Takes the first text out of the name, so the sum by name covers the second and third: 3.5
    // and the "abc" that counts as 0.
    t.sc.GetText(1)->Name = "other";
    EXPECT_NEAR(static_cast<double>(t.sc.TextSumOf("COST")), 3.5, 1e-9)
        << "names compared without case; full-width digits are not read here";
}

TEST(TextSums, NamedLinesTimesTheirGroupScale) {
    // The named line from (0,0) to (6,8) is 10 long. Layer 17 belongs to group 1, so the result is
    // 10 * 100 with the float table and 10 * 50 with the integer one. Layer 40 belongs to group 2,
    // whose scale is 0; taking that literally would wipe out the sum, so 1 is used.
    struct Case {
        const char* name;
        int scaleKind;
        int layer;
        double expected;
    } const cases[] = {
        {"float scales", 2, 17, 1000},
        {"integer scales", 0, 17, 500},
        {"scale 0 counts as 1", 2, 40, 10},
        {"layer outside the tables counts as 1", 2, 300, 10},
    };
    for (const Case& c : cases) {
        TextCanvas t;
        t.sc.Layers().GroupScaleKind = c.scaleKind;
        t.sc.Layers().GroupScales[1] = 100;
        t.sc.Layers().GroupScalesInt[1] = 50;
        t.sc.Layers().GroupScales[2] = 0;
        ASSERT_EQ(t.sc.AddLine(1, 1, 0, 0, 6, 8, c.layer, 1, 1), 0);
        t.sc.CurrentLine->Name = "Wall";
        // This line gets no name. Were it counted, its length of 100 would swamp the expected
        // sums.
        ASSERT_EQ(t.sc.AddLine(1, 1, 0, 0, 100, 0, c.layer, 1, 1), 0);
        EXPECT_NEAR(static_cast<double>(t.sc.LineSumOf("wall")), c.expected, 1e-4) << c.name;
    }
}

// --- Passes and the all-kinds operations ---------------------------------------------------

TEST(TextPass, JoinsTheRedrawAndStopsOnEsc) {
    TextCanvas t;
    t.Add(10, 20);
    t.Add(50, 20);
    // The pass uses the current text as its cursor, so starting from null shows how far it came:
    // the last text after a full pass, still null when it was stopped before the first.
    t.sc.CurrentText = nullptr;
    EXPECT_EQ(t.sc.DrawTexts(&t.sc.BackBuffer), 0);
    EXPECT_EQ(t.sc.CurrentText, t.sc.GetText(2)) << "the pass visits every text";
    t.sc.ESC = true;
    t.sc.CurrentText = nullptr;
    EXPECT_EQ(t.sc.DrawTexts(&t.sc.BackBuffer), -1);
    EXPECT_EQ(t.sc.DrawTextsOfLayer(0), -1);
    EXPECT_EQ(t.sc.CurrentText, nullptr);
}

// Counts exact matches only, so a pixel blended with the background would not be included.
int CountPixels(const TBitmap& b, TColor color) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.Pixel(x, y) == color ? 1 : 0;
    return n;
}

TEST(TextDrawing, PassesAddsAndHighlightsPaintTheGlyphsInTheirColours) {
    // Magnified 4 times, so that a 4 x 5 mm character covers about 16 x 20 pixels.
    TextCanvas t;
    ZoomPixelView(t.sc, 4);
    const TColor kindColor = t.sc.Palette[3];
    const TColor greyed = t.sc.Palette[static_cast<size_t>(t.sc.NoSearchShapeColor % 230)];
    const TColor highlight = t.sc.Palette[12];
    // The counts tell the texts apart by colour alone, so equal colours would make them
    // meaningless.
    ASSERT_NE(kindColor, greyed);

    t.Add(2, 10, "HH", 0, 0, 1, 1);
    t.Add(20, 10, "HH", 0, 0, 1, 0); // not searchable: greyed
    t.Add(2, 25, "HH", 0, 0, 0, 1);  // not visible: not drawn by the pass
    EXPECT_EQ(t.sc.DrawTexts(&t.sc.BackBuffer), 0);
    // Only the first text contributes: the second is painted grey and the third not at all. The
    // number then serves as the reference for the same glyphs in other colours.
    const int shown = CountPixels(t.sc.BackBuffer, kindColor);
    EXPECT_GT(shown, 0);
    EXPECT_GT(CountPixels(t.sc.BackBuffer, greyed), 0);

    // Wipes the first pass, so that the pixels counted next come from the highlighting, which
    // paints just the selected text.
    t.sc.BackBuffer.Fill(t.sc.Palette[0]);
    t.sc.GetText(1)->Flags = kSel;
    t.sc.HighlightSelectedTexts(12);
    EXPECT_EQ(CountPixels(t.sc.BackBuffer, highlight), shown) << "the same glyphs, highlighted";
    // Paints the same glyphs again in their own colour over the highlighted ones, so no wipe is
    // needed in between.
    t.sc.UnhighlightSelectedTexts();
    EXPECT_EQ(CountPixels(t.sc.BackBuffer, kindColor), shown);

    TextCanvas d;
    ZoomPixelView(d.sc, 4);
    // Same text, size, place and magnification as the reference, so the count has to be equal.
    // Colour 9 is passed, but the pen of kind 1 decides.
    ASSERT_EQ(d.sc.AddTextAndDraw("HH", 0, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 9, 0, 4, 5, 0, 2, 10),
              0);
    EXPECT_EQ(CountPixels(d.sc.BackBuffer, kindColor), shown) << "drawn in the kind's colour";
}

TEST(TextAllKinds, SelectionCopyPasteAndDeleteReachTexts) {
    TextCanvas t;
    t.Add(10, 20);
    t.sc.SelectInRect(0, 0, 100, 100);
    EXPECT_EQ(t.sc.GetText(1)->Flags, kSel);
    ASSERT_EQ(t.sc.CopySelectedToBuffer(), 0);
    ASSERT_EQ(t.sc.TextBuffer.Count(), 1);
    // The arguments are ordered differently from PasteTextBuffer: here the move, 5 and 0, comes
    // last.
    ASSERT_EQ(t.sc.PasteBuffer(0, 0, 1, 1, 0, 5, 0), 0);
    ASSERT_EQ(t.sc.GetTextCount(), 2);
    ExpectCorner(*t.sc.GetText(2), 1, 15, 20, "all-kinds paste");
    // Both texts go, since the original is still selected and the paste selects its copy.
    ASSERT_EQ(t.sc.DeleteSelected(), 0);
    EXPECT_EQ(t.sc.GetTextCount(), 0);
    ASSERT_EQ(t.sc.ClearBuffers(), 0);
    EXPECT_TRUE(t.sc.TextBuffer.Empty());
}

} // namespace
