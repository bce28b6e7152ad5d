// The all-kinds operations: Modified set by each, the selection rectangles truncated to pixels,
// copies and pastes of the selection, highlights presented once, the attribute filter.
#include "engine/ScaleCanvas.h"

#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Exercises the canvas operations that act on the whole selection at once, with lines as the
// sample shapes. Each test adds lines, marks some by setting the kSelected bit in Flags or by a
// rectangle selection, runs an operation and then reads the records, the line buffer or the
// pixels. World y runs up while pixel y runs down, so a line at y 100 is looked for on row 197.
// The selection rectangles are given in pixels as left, bottom, right, top, which is why the
// larger y comes first.
constexpr TByte kSelected = 0x02;

// A 420 x 297 control at magnification 1: world (x, y) on pixel (x, 297 - y).
class AllKindsTest : public TA3PaperTest {
  protected:
    // Hands back the record that the add has just made current. The canvas keeps ownership, so
    // tests use the pointer only to set flags and to recognise the same record later through
    // GetLine.
    TALine* AddLine(float x1, float y1, float x2, float y2, int color = 3, int lineType = 1,
                    int layer = 0) {
        sc.AddLine(color, lineType, x1, y1, x2, y2, layer, 1, 1);
        return sc.CurrentLine;
    }
    static bool Selected(const TALine* l) { return (l->Flags & kSelected) != 0; }
};

TEST_F(AllKindsTest, EveryOperationSetsModified) {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The lambdas run in table order on one shared canvas, so each finds the selection and the
    // buffer as the earlier ones left them. An operation must therefore set Modified even when it
    // has nothing left to work on.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"CopyClippedToBuffer", [&] { sc.CopyClippedToBuffer(0, 0, 10, 10); }},
        {"SelectCrossingRect", [&] { sc.SelectCrossingRect(0, 297, 10, 0); }},
        {"SelectInRect", [&] { sc.SelectInRect(0, 297, 10, 0); }},
        {"SelectOutsideRect", [&] { sc.SelectOutsideRect(0, 297, 10, 0); }},
        {"SelectInRectByAttributes", [&] { sc.SelectInRectByAttributes(1, 1, 0, 0, 297, 10, 0); }},
        {"PreviewBuffer", [&] { sc.PreviewBuffer(pmNotXor, 0, 1, 0, 0, 1, 1, 0); }},
        {"PreviewBufferMoved", [&] { sc.PreviewBufferMoved(pmNotXor, 0, 1, 0, 0, 1, 1, 0, 1, 1); }},
        {"PreviewBufferStretched",
         [&] { sc.PreviewBufferStretched(pmNotXor, 0, 1, 0, 0, 1, 1, 0, 1, 1); }},
        {"ClearBuffers", [&] { sc.ClearBuffers(); }},
        {"HighlightSelected", [&] { sc.HighlightSelected(pmCopy, 0, 2); }},
        {"UnhighlightSelected", [&] { sc.UnhighlightSelected(); }},
        {"HighlightSelectedWithEnds", [&] { sc.HighlightSelectedWithEnds(pmCopy, 0, 2, 3); }},
        {"UnhighlightSelectedWithEnds", [&] { sc.UnhighlightSelectedWithEnds(); }},
        {"DeleteSelected", [&] { sc.DeleteSelected(); }},
        {"DeleteSelectedWithEnds", [&] { sc.DeleteSelectedWithEnds(); }},
        {"CopySelectedToBuffer", [&] { sc.CopySelectedToBuffer(); }},
        {"CopySelectedToBufferOffset",
         [&] { sc.CopySelectedToBufferOffset(minX, minY, maxX, maxY, 1, 1); }},
        {"CopySelectedWithEndsToBuffer", [&] { sc.CopySelectedWithEndsToBuffer(); }},
        {"PasteBuffer", [&] { sc.PasteBuffer(0, 0, 1, 1, 0, 0, 0); }},
        {"PasteBufferStretched", [&] { sc.PasteBufferStretched(0, 0, 1, 1, 0, 0, 0); }},
        {"PasteBufferToLayer", [&] { sc.PasteBufferToLayer(3, 0, 0, 1, 1, 0, 0, 0); }},
    };
    AddLine(100, 100, 200, 100);
    for (const auto& [name, operation] : operations) {
        // Cleared before each call, since otherwise the flag set by one operation would hide that
        // the next one does not set it.
        sc.Modified = false;
        operation();
        EXPECT_TRUE(sc.Modified) << name;
    }
}

TEST_F(AllKindsTest, CopyAndPasteMovesSelectedCopiesAfterTheExisting) {
    TALine* kept = AddLine(10, 10, 20, 10);
    TALine* chosen = AddLine(30, 30, 40, 50);
    chosen->Flags |= kSelected;
    ASSERT_EQ(sc.CopySelectedToBuffer(), 0);
    // The arguments are centre x and y, factors x and y, angle, then the move. With factors of 1
    // and no angle only the move of (5, -7) acts: (30, 30) becomes (35, 23) and (40, 50) becomes
    // (45, 43).
    ASSERT_EQ(sc.PasteBuffer(0, 0, 1, 1, 0, 5, -7), 0);

    ASSERT_EQ(sc.GetLineCount(), 3);
    EXPECT_EQ(sc.GetLine(1), kept);
    EXPECT_EQ(sc.GetLine(2), chosen);
    const TALine* copy = sc.GetLine(3);
    EXPECT_TRUE(Selected(copy));
    EXPECT_FLOAT_EQ(copy->X1, 35);
    EXPECT_FLOAT_EQ(copy->Y1, 23);
    EXPECT_FLOAT_EQ(copy->X2, 45);
    EXPECT_FLOAT_EQ(copy->Y2, 43);

    // The buffer stays for another paste; ClearBuffers empties it.
    EXPECT_EQ(sc.LineBuffer.Count(), 1);
    EXPECT_EQ(sc.ClearBuffers(), 0);
    EXPECT_TRUE(sc.LineBuffer.Empty());
}

TEST_F(AllKindsTest, CopyWithOffsetWidensTheBox) {
    AddLine(30, 30, 40, 50)->Flags |= kSelected;
    // The box starts inside what the copy should reach. Moved by (10, 0), the line spans (40, 30)
    // to (50, 50), so minY, maxX and maxY have to grow, while minX at 35 already lies far enough
    // left.
    float minX = 35, minY = 35, maxX = 36, maxY = 36;
    sc.CopySelectedToBufferOffset(minX, minY, maxX, maxY, 10, 0);
    EXPECT_EQ(sc.LineBuffer.Count(), 1);
    EXPECT_LE(minX, 40);
    EXPECT_LE(minY, 30);
    EXPECT_GE(maxX, 50);
    EXPECT_GE(maxY, 50);
}

TEST_F(AllKindsTest, RectanglePixelsAreTruncated) {
    // The line's right end lies on pixel 300; the rectangle's right edge is given between
    // pixels 299 and 300, so only truncation leaves that end outside.
    struct Case {
        const char* name;
        float right;
        bool selected;
        TByte ends;
    } const cases[] = {
        {"edge on the end's pixel", 300.9f, true, 0},
        {"edge just short of it", 299.9f, false, 0x01},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), false, 0},
        {"far beyond an int", 1e12f, true, 0},
    };
    // One line serves all cases, so each call must also overwrite the previous result: the second
    // case has to clear the selection, and the third has to take Ends from 0x01 back to 0.
    TALine* line = AddLine(100, 100, 300, 100);
    for (const Case& c : cases) {
        // The fractions also matter for the large value: 1e12 does not fit an int, and converting
        // such a float directly is undefined in C++, so the edge has to be limited before it
        // becomes a pixel. NaN selects nothing.
        sc.SelectInRect(50.5f, 250.7f, c.right, 20.2f);
        EXPECT_EQ(Selected(line), c.selected) << c.name;
        // With the right edge at 299 only the line's first end, at pixel 100, is inside, and Ends
        // records that as 0x01. A line wholly inside is selected instead and keeps Ends at 0.
        EXPECT_EQ(line->Ends, c.ends) << c.name;
    }
}

TEST_F(AllKindsTest, SelectByAttributesFiltersLines) {
    TALine* match = AddLine(100, 100, 120, 100, 3, 2, 9);
    TALine* otherType = AddLine(100, 110, 120, 110, 3, 1, 0);
    TALine* outside = AddLine(100, 290, 120, 290, 3, 2, 0);
    // With a colour and a line type both given, both must match. The three lines share colour 3,
    // so type 1 rules out the second, and the third fails by position: y 290 is row 7, above the
    // top edge at 50.
    sc.SelectInRectByAttributes(3, 2, -1, 50, 200, 200, 50);
    EXPECT_TRUE(Selected(match));
    EXPECT_FALSE(Selected(otherType));
    EXPECT_FALSE(Selected(outside));

    // Without both a colour and a line type, the layer suffices.
    sc.SelectInRectByAttributes(-1, 2, 0, 50, 200, 200, 50);
    // This line is on layer 9, so only its type can have selected it, while the next one has type
    // 1 and comes in through layer 0. With the colour at -1, either match is enough.
    EXPECT_TRUE(Selected(match)) << "line type 2";
    EXPECT_TRUE(Selected(otherType)) << "layer 0";
}

TEST_F(AllKindsTest, HighlightPaintsTheBackBufferAndPresentsIt) {
    TALine* chosen = AddLine(100, 100, 300, 100, 3);
    AddLine(100, 200, 300, 200, 4);
    chosen->Flags |= kSelected;
    ASSERT_EQ(sc.Redraw(true, true), 0);
    // The full redraw may already have asked for repaints, so the count is taken after it and only
    // an increase counts.
    const int requests = sc.RepaintRequests;

    sc.HighlightSelected(pmCopy, 0, 5);
    EXPECT_GT(sc.RepaintRequests, requests);
    for (const TBitmap* b : {&sc.BackBuffer, &sc.ControlSurface}) {
        EXPECT_EQ(b->Pixel(200, 197), sc.Palette[5]);
        // The unselected line at y 200, on row 97, must keep its own colour on both surfaces.
        EXPECT_EQ(b->Pixel(200, 97), sc.Palette[4]);
    }
    sc.UnhighlightSelected();
    EXPECT_EQ(sc.ControlSurface.Pixel(200, 197), sc.Palette[3]);
}

TEST_F(AllKindsTest, DeleteSelectedFreesTheSelection) {
    AddLine(10, 10, 20, 10)->Flags |= kSelected;
    TALine* kept = AddLine(30, 30, 40, 50);
    EXPECT_EQ(sc.DeleteSelected(), 0);
    ASSERT_EQ(sc.GetLineCount(), 1);
    // The survivor moves up to number 1 but remains the same record, so pointers to lines that
    // were not deleted stay valid.
    EXPECT_EQ(sc.GetLine(1), kept);
}

} // namespace
