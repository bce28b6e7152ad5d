// The area, perimeter and text-sum commands driven by clicks on a real document window.
#include "commands/edit/MeasureCommands.h"

#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "files/Scalecanvasio.h"
#include "platform/Clipboard.h"
#include "platform/Cp932.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

namespace {

// Each test builds its own window, but the mode handlers are reached through a free function and
// so are not part of the fixture. The constructor fills them before Start can run a command, and
// the destructor empties them so that nothing installed here carries over into the next test.
struct MeasureTest : TDocumentWindowFixture {
    MeasureTest() { InstallCommandList(); }
    ~MeasureTest() { ModeHandlers().Clear(); }

    // Area unit 0 mm2 / 1 m2, length unit 0 mm / 1 m, decimals, thousands comma.
    void SetStyle(int areaUnit, int lengthUnit, int decimals, int comma = 0) {
        auto& ints = sc.DocumentSettings().DimensionSettings.Ints;
        ints[kDimAreaUnit] = areaUnit;
        ints[kDimLengthUnit] = lengthUnit;
        ints[kDimDecimals] = decimals;
        ints[kDimComma] = comma;
    }
    void AddLine(float x1, float y1, float x2, float y2) {
        sc.AddLine(7, 1, x1, y1, x2, y2, 0, 1, 1);
    }
    // Texts are counted from 1, so the text at index GetTextCount() is the one just added. The
    // canvas keeps ownership: the returned pointer can be used until the text is deleted from it.
    TAText* AddText(const std::string& body, float x, float y) {
        sc.AddText(body, 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 2, 2, 0, x, y);
        return sc.GetText(sc.GetTextCount());
    }
    // A click into the middle of a text's box.
    void ClickText(int button, const TAText& text) {
        // Corners 1 and 3 lie diagonally across the box, so their average is its centre, also for
        // a text that was made wider.
        Click(button, (text.X1 + text.X3) / 2, (text.Y1 + text.Y3) / 2);
    }
    // The latest question, or an empty string when none was asked, so that a comparison fails with
    // a readable difference instead of calling back() on an empty list.
    QString Asked() const {
        return questions.Shown.empty() ? QString() : questions.Shown.back().text;
    }
};

// clang-format off
struct TRingCase {
    const char* Name;
    int Mode;
    std::vector<TFloatPoint> Vertices;
    bool CloseOnFirst; // a snapped click on the first vertex; else the frame's Quit
    int AreaUnit, LengthUnit, Decimals;
    const char* Question;
};
// clang-format on

// The style the measures read is the one the drawing file keeps: HEAD3 fields 6, 9 and 10 are
// the thousands comma, the length unit and the decimals (fields 5 and 7 are kept values, field 8
// the dimension ends), whichever way it goes.
TEST(MeasureCommands, TheStyleReadIsTheStyleTheFileKeeps) {
    TScaleCanvas written;
    written.NewDocument();
    auto& ints = written.DocumentSettings().DimensionSettings.Ints;
    // The values are chosen so that a shifted slot shows up. The seven slots become the six fields
    // 7,1,8,0,1,2: the sixth slot, a 0 here, is left out between the length unit and the decimals.
    ints = {7, 1, 8, 0, 1, 0, 2};
    const std::string bytes = TScaleCanvasIO(written).DrawingBytes();
    const std::string head3 = "<HEAD3>\r\n0,0,2,15,";
    const size_t at = bytes.find(head3 + "7,1,8,0,1,2,");
    ASSERT_NE(at, std::string::npos) << "fields 5..10 as the slots hold them";

    const struct {
        std::string Ints; // HEAD3 fields 5..10
        TMeasureStyle Expected;
    } cases[] = {
        {"7,1,8,0,1,2", {true, false, 2, true}},
        {"0,0,1,1,0,3", {false, false, 3, false}},
        {"1,0,1,0,0,0", {false, false, 0, false}},
    };
    // The second and third cases set fields 5, 7 or 8 to 1 while fields 6 and 9 stay 0, so a
    // reader that took a neighbouring field for the comma or the length unit would fail.
    for (const auto& c : cases) {
        std::string changed = bytes;
        // The 11 characters are six one-digit fields and the five commas between them. The comma
        // after field 10 stays in place, so a case with a two-digit value would still fit, but the
        // searched text must keep this length.
        changed.replace(at, head3.size() + 11, head3 + c.Ints);
        TScaleCanvas read;
        read.NewDocument();
        TScaleCanvasIO io(read);
        io.ShowMessages = io.ShowProgress = false;
        ASSERT_EQ(io.ReadDrawingBytes(changed, "style.KST"), 0) << c.Ints;
        const TMeasureStyle style = MeasureStyleOf(read);
        EXPECT_EQ(style.ThousandsComma, c.Expected.ThousandsComma) << c.Ints;
        EXPECT_EQ(style.LengthInMetres, c.Expected.LengthInMetres) << c.Ints;
        EXPECT_EQ(style.Decimals, c.Expected.Decimals) << c.Ints;
        // The cases replace fields 5 to 10, none of which is the area unit, so it must come back
        // as it was written from the slots above.
        EXPECT_FALSE(style.AreaInSquareMetres) << "the area unit the file keeps: mm2 as written";
    }
}

// The 10 x 20 ring gives 200 mm2 and 60 mm; in metres these are 0.0002 and 0.060, which is why
// those cases ask for four and three decimals. The perimeter includes the closing edge, so two
// vertices 10 apart count the way out and back: 20 mm.
TEST(MeasureCommands, AreaAndPerimeterOfClickedRings) {
    const std::vector<TFloatPoint> rect{{0, 0}, {10, 0}, {10, 20}, {0, 20}};
    // clang-format off
    const TRingCase cases[] = {
        {"area of 10 x 20 closed on the first vertex", cmGetArea, rect, true, 0, 0, 0, "面積は、200 mm2 です。\nクリップボードにコピーしますか？"},
        {"perimeter of 10 x 20 closed on the first vertex", cmGetSumLength, rect, true, 0, 0, 0, "周長は、60 mm です。\nクリップボードにコピーしますか？"},
        {"area finished by Quit, two decimals", cmGetArea, rect, false, 0, 0, 2, "面積は、200.00 mm2 です。\nクリップボードにコピーしますか？"},
        {"area in square metres", cmGetArea, rect, false, 1, 0, 4, "面積は、0.0002 ｍ2 です。\nクリップボードにコピーしますか？"},
        {"perimeter in metres", cmGetSumLength, rect, false, 0, 1, 3, "周長は、0.060 ｍ です。\nクリップボードにコピーしますか？"},
        {"area of two vertices is 0", cmGetArea, {{0, 0}, {10, 0}}, false, 0, 0, 0, "面積は、0 mm2 です。\nクリップボードにコピーしますか？"},
        {"perimeter of two vertices doubles the edge", cmGetSumLength, {{0, 0}, {10, 0}}, false, 0, 0, 0, "周長は、20 mm です。\nクリップボードにコピーしますか？"},
        {"area of one vertex is 0", cmGetArea, {{5, 5}}, false, 0, 0, 0, "面積は、0 mm2 です。\nクリップボードにコピーしますか？"},
    };
    // clang-format on
    for (const TRingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MeasureTest t;
        t.SetStyle(c.AreaUnit, c.LengthUnit, c.Decimals);
        // The right button takes a snapped point, so the closing click needs something to snap to
        // at (0, 0). The line's other end points away from the ring, clear of the other vertices.
        t.AddLine(0, 0, -30, -30); // a search point on the first vertex
        t.questions.Answers = {mrNo};
        t.Start(c.Mode);
        for (const TFloatPoint& p : c.Vertices)
            t.Left(p.X, p.Y);
        // Checked before the ring is closed: one marker for each vertex, and Quit is available
        // from the first vertex on, even where the area can only be 0.
        EXPECT_EQ(t.doc->PointCount, static_cast<int>(c.Vertices.size()));
        EXPECT_EQ(t.sc.Markers.Count(), static_cast<int>(c.Vertices.size()));
        EXPECT_TRUE(t.frame.Enabled("ProcessQuitAction"));
        if (c.CloseOnFirst)
            t.Right(0, 0);
        else
            t.doc->Finish();
        ASSERT_EQ(t.questions.Shown.size(), 1u);
        EXPECT_EQ(t.Asked(), QString::fromUtf8(c.Question));
        // No: back to the first vertex, nothing collected, no markers left.
        EXPECT_EQ(t.doc->CommandStep, 0);
        EXPECT_EQ(t.doc->PointCount, 0);
        EXPECT_EQ(t.sc.Markers.Count(), 0);
        EXPECT_FALSE(t.frame.Enabled("ProcessQuitAction"));
        EXPECT_EQ(t.frame.Prompt(), TMode(c.Mode, 0).Prompt);
    }
}

// Nearness alone does not close a ring. A left click one pixel off the first vertex is taken as a
// fourth vertex, and no result is asked about.
TEST(MeasureCommands, FreeClickNextToTheFirstVertexAddsAVertex) {
    MeasureTest t;
    t.SetStyle(0, 0, 0);
    t.Start(cmGetArea);
    for (const TFloatPoint p : {TFloatPoint{0, 0}, {10, 0}, {10, 10}})
        t.Left(p.X, p.Y);
    t.Left(1, 0); // one pixel beside the first vertex
    EXPECT_EQ(t.doc->PointCount, 4);
    EXPECT_TRUE(t.questions.Shown.empty());
}

TEST(MeasureCommands, The52ndVertexIsRefused) {
    MeasureTest t;
    t.Start(cmGetArea);
    // The zigzag runs from x = -100 to x = 50 in steps of 3, with y alternating between 0 and 10,
    // so no two vertices coincide. It fills the scratch points exactly: 51 of them.
    for (int i = 0; i < kScratchCapacity; ++i)
        t.Left(static_cast<float>(-100 + 3 * i), static_cast<float>(i % 2 == 0 ? 0 : 10));
    ASSERT_EQ(t.doc->PointCount, 51);
    EXPECT_TRUE(t.questions.Shown.empty());
    t.Left(90, 50);
    ASSERT_EQ(t.questions.Shown.size(), 1u);
    EXPECT_EQ(t.questions.Shown[0].text, "Count Over!");
    // The refused click changes neither the points, the markers nor the step, so the ring
    // collected so far is still there to be finished.
    EXPECT_EQ(t.doc->PointCount, 51);
    EXPECT_EQ(t.doc->CommandStep, 1);
    EXPECT_EQ(t.sc.Markers.Count(), 51);
}

TEST(MeasureCommands, YesCopiesTheNumberAndTheNextClickWritesIt) {
    MeasureTest t;
    t.SetStyle(0, 0, 0);
    t.questions.Answers = {mrYes};
    t.Start(cmGetArea);
    for (const TFloatPoint p : {TFloatPoint{0, 0}, {10, 0}, {10, 20}, {0, 20}})
        t.Left(p.X, p.Y);
    t.doc->Finish();
    // The clipboard gets the bare number, without the unit that the question shows, and the next
    // click writes that same content as a text.
    EXPECT_EQ(ClipboardText().value_or(""), "200");
    EXPECT_EQ(t.doc->CommandStep, 2);
    EXPECT_EQ(t.frame.Prompt(), TMode(cmGetArea, 2).Prompt);
    t.Left(50, 50);
    ASSERT_EQ(t.sc.GetTextCount(), 1);
    EXPECT_EQ(t.sc.GetText(1)->TEXT, "200");
    // Writing does not end the step, so the number can be placed again elsewhere.
    EXPECT_EQ(t.doc->CommandStep, 2);
    // Esc leaves the writing step; nothing more is placed.
    EXPECT_TRUE(t.Esc());
    // Esc here ends the writing but does not take back the text already placed.
    EXPECT_EQ(t.doc->CommandStep, 0);
    EXPECT_EQ(t.sc.GetTextCount(), 1);
}

TEST(MeasureCommands, BackStepRemovesTheLastVertex) {
    MeasureTest t;
    t.Start(cmGetSumLength);
    for (const TFloatPoint p : {TFloatPoint{0, 0}, {10, 0}, {10, 10}})
        t.Left(p.X, p.Y);
    ASSERT_TRUE(t.Esc());
    EXPECT_EQ(t.doc->PointCount, 2);
    EXPECT_EQ(t.sc.Markers.Count(), 2);
    EXPECT_EQ(t.doc->CommandStep, 1);
    // The presses take the count from 3 to 2, 1 and 0, one vertex each.
    t.Esc();
    t.Esc();
    EXPECT_EQ(t.doc->PointCount, 0);
    t.Esc(); // no vertex left: back to the start
    EXPECT_EQ(t.doc->CommandStep, 0);
    EXPECT_FALSE(t.doc->EscEnabled);
}

TEST(MeasureCommands, LengthLockFixesTheNextVertex) {
    MeasureTest t;
    t.SetStyle(0, 0, 0);
    // At scale 1 a locked length of 25 is also 25 in drawing coordinates. The second click then
    // gives just the direction: (40, 0) from (0, 0) becomes (25, 0).
    t.sc.Layers().CurrentScale = 1;
    t.tools.SetLengthButton.Down = true;
    t.tools.FixedLength = 25;
    t.Start(cmGetSumLength);
    t.Left(0, 0);
    t.Left(40, 0);
    EXPECT_FLOAT_EQ(t.doc->Points[1].X, 25);
    EXPECT_FLOAT_EQ(t.doc->Points[1].Y, 0);
}

// --- Text sum -----------------------------------------------------------------------------------

TEST(TextSum, FullWidthTwelveAndFiveCopySeventeen) {
    MeasureTest t;
    t.AddText("\x82\x50\x82\x51", 10, 10); // full-width 1 2
    t.AddText("5", 10, -10);
    // Were this text counted, the sum would be 117 instead of 17.
    t.AddText("100", 150, 100); // outside the range
    t.Start(cmGetSumText);
    t.Left(-50, -50);
    EXPECT_EQ(t.doc->CommandStep, 1);
    t.Right(50, 50); // the right button goes straight to the use of the sum
    EXPECT_EQ(t.doc->CommandStep, 3);
    EXPECT_EQ(t.frame.Prompt(), TMode(cmGetSumText, 3).Prompt);
    // At step 3 the button decides the use of the sum: left copies it to the clipboard, right
    // writes it into the text under the click. A copy changes nothing in the drawing, so Esc has
    // nothing to undo afterwards.
    t.Left(0, 0);
    EXPECT_EQ(ClipboardText().value_or(""), "17");
    EXPECT_EQ(t.frame.StatusText(0), QStringLiteral("数値 17 をクリップボードにコピーしました。"));
    EXPECT_EQ(t.doc->CommandStep, 0);
    EXPECT_FALSE(t.doc->EscEnabled);
}

TEST(TextSum, WrittenSumKeepsTheAnchorAndEscPutsTheOldTextBack) {
    MeasureTest t;
    t.sc.DocumentSettings().DimensionSettings.Ints[kDimDecimals] = 1;
    t.AddText("\x82\x50\x82\x51", 10, 10);
    t.AddText("5", 10, -10);
    TAText* target = t.AddText("00", 100, 50);
    // Taken by value, because the sum is written into this same text object and the old corners
    // would otherwise be lost for the comparison.
    const TAText before = *target;
    t.Start(cmGetSumText);
    t.Left(-50, -50);
    t.Left(50, 50);
    EXPECT_EQ(t.doc->CommandStep, 2);
    t.doc->CommandStep = 3; // what the frame's Enter does at step 2
    t.ClickText(mbRight, *target);
    EXPECT_EQ(target->TEXT, "17.0");
    EXPECT_FLOAT_EQ(target->X1, before.X1); // base position 2: the box's first corner
    EXPECT_FLOAT_EQ(target->Y1, before.Y1);
    EXPECT_GT(target->X4, before.X4); // wider for the longer content
    EXPECT_EQ(t.frame.StatusText(0), QStringLiteral("数値 17.0 でデータを変更しました。"));
    EXPECT_EQ(t.doc->CommandStep, 0);
    ASSERT_TRUE(t.Esc());
    EXPECT_EQ(target->TEXT, "00");
    // The undo restores the box along with the content, not the string alone.
    EXPECT_FLOAT_EQ(target->X4, before.X4);
    EXPECT_FALSE(t.doc->EscEnabled);
}

TEST(TextSum, UndoOfAWrittenSumLastsUntilTheNextClickAndSkipsADeletedText) {
    {
        MeasureTest t;
        t.AddText("5", 10, -10);
        TAText* target = t.AddText("00", 100, 50);
        t.Start(cmGetSumText);
        t.Right(-50, -50);
        t.Right(50, 50);
        t.ClickText(mbRight, *target);
        ASSERT_EQ(target->TEXT, "5");
        t.Left(-60, -60); // the next range starts: the undo is gone
        // Put back to step 0 so that the Esc is not spent on leaving the range just begun. If the
        // written sum could still be undone, this Esc would turn the "5" back into "00".
        t.doc->CommandStep = 0;
        t.Esc();
        EXPECT_EQ(target->TEXT, "5");
    }
    {
        MeasureTest t;
        t.AddText("5", 10, -10);
        TAText* target = t.AddText("00", 100, 50);
        t.Start(cmGetSumText);
        t.Right(-50, -50);
        t.Right(50, 50);
        t.ClickText(mbRight, *target);
        // DeleteText hands the text over to the caller and reset destroys it at once, so target
        // must not be used below this line.
        t.sc.DeleteText(target).reset(); // gone before the Esc
        EXPECT_TRUE(t.Esc());
        // The Esc is still accepted, but the deleted text is not brought back: the one left is the
        // "5" that was summed.
        EXPECT_EQ(t.sc.GetTextCount(), 1);
    }
}

TEST(TextSum, NoTextUnderTheWritingClickDoesNothing) {
    MeasureTest t;
    t.AddText("5", 10, -10);
    t.Start(cmGetSumText);
    t.Right(-50, -50);
    t.Right(50, 50);
    t.Right(150, 120);
    // A miss keeps the sum waiting at step 3, so the user can click again on a text.
    EXPECT_EQ(t.doc->CommandStep, 3);
    EXPECT_EQ(t.sc.GetText(1)->TEXT, "5");
}

} // namespace
