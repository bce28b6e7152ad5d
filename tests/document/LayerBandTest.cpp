// The group and layer band over a real canvas: the show and search cycles, the write group and
// layer, the all-buttons, scales, names, the paper cycle and the exclusive mode.
#include "document/LayerBand.h"

#include "document/InputDlg.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "support/CanvasFixtures.h"
#include "support/ScriptedQuestions.h"

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order, so the canvas must stay above the band constructed from
// it. The callbacks capture this, so a fixture must stay where it was built.
struct TBandFixture {
    TScaleCanvas sc;
    TLayerBand band{sc};
    int redraws = 0;
    int groupNameDialogs = 0;
    TBandFixture() {
        MakePixelCanvas(sc, 200, 200);
        band.RedrawAll = [this] { ++redraws; };
        band.EditGroupNames = [this](int) { ++groupNameDialogs; };
        band.RefreshAll();
    }
    // Lines are found by the order in which they were added. AddLine returns 0 for a second and
    // third line too, so its result is no index.
    const TALine& Line(int i) const { return *sc.Lines[size_t(i)]; }
};

// A scripted answer of the input bar for the lifetime of the object.
struct TBarAnswer {
    TInputBarRunner previous;
    TBarAnswer(int result, const QString& text) {
        // Result and text are captured by copy because the runner is called after the
        // constructor's parameters are gone.
        previous = SetInputBarRunner([=](const TInputBarRequest&) {
            return TInputBarAnswer{result, text, false};
        });
    }
    ~TBarAnswer() { SetInputBarRunner(previous); }
};

TEST(LayerBand, ThreeLeftClicksOnAHiddenGroupCycleIt) {
    TBandFixture f;
    // Layer numbers run through all groups, 16 to a group: 3 * 16 + 2 = 50 is layer 2 of group 3.
    ASSERT_EQ(f.sc.AddLine(1, 1, 0, 0, 10, 0, 3 * 16 + 2, 1, 1), 0);
    f.sc.Layers().ShowGroup[3] = f.sc.Layers().SearchGroup[3] = 0;
    f.band.RefreshGroupButtons();
    ASSERT_EQ(f.band.GroupButtons[3], lbHidden);
    EXPECT_TRUE(f.band.GroupMarked[3]);
    EXPECT_FALSE(f.band.GroupMarked[4]);
    // From hidden, the clicks lead to shown but not searchable, then to searchable, then back to
    // hidden. The tables, the button and the line's own flags must move together.
    const struct { int State, Show, Search; } steps[] = {{1, 1, 0}, {2, 1, 1}, {0, 0, 0}};
    for (const auto& s : steps) {
        f.band.GroupMouseDown(3, 0);
        EXPECT_EQ(f.band.GroupButtons[3], s.State);
        EXPECT_EQ(f.sc.Layers().ShowGroup[3], s.Show);
        EXPECT_EQ(f.sc.Layers().SearchGroup[3], s.Search);
        EXPECT_EQ(f.Line(0).Show, s.Show) << s.State;
        EXPECT_EQ(f.Line(0).Search, s.Search) << s.State;
    }
    EXPECT_EQ(f.redraws, 3);
    f.band.GroupMouseDown(0, 0); // the write group stays the write group
    EXPECT_EQ(f.band.GroupButtons[0], lbWrite);
}

TEST(LayerBand, RightClickChoosesTheWriteGroupOrOpensItsNames) {
    TBandFixture f;
    f.band.GroupMouseDown(0, 1);
    EXPECT_EQ(f.groupNameDialogs, 1);
    EXPECT_EQ(f.redraws, 0);
    f.band.GroupMouseDown(5, 1);
    EXPECT_EQ(f.sc.Layers().CurrentGroup, 5);
    EXPECT_EQ(f.sc.Layers().CurrentLayer, 5 * 16);
    EXPECT_EQ(f.band.GroupButtons[5], lbWrite);
    EXPECT_EQ(f.band.GroupButtons[0], lbSearchable);
    f.band.LayerMouseDown(7, 1);
    EXPECT_EQ(f.sc.Layers().CurrentLayer, 5 * 16 + 7);
    // WriteLayer holds the number counted over all groups, 87 here, while the button index 7
    // counts inside the write group.
    EXPECT_EQ(f.sc.Layers().WriteLayer[5], 5 * 16 + 7);
    EXPECT_EQ(f.band.LayerButtons[7], lbWrite);
}

TEST(LayerBand, ScaleCaptions) {
    TBandFixture f;
    // A scale below 1 is turned round for the caption: 1 / 0.5 gives 2/1, and 1 / 0.3 = 3.33 is
    // shown as the whole number 3. Zero keeps the plain form, so nothing is divided by it.
    const struct {
        float Scale;
        const char* Caption;
    } cases[] = {{0.5f, "2/1"}, {100, "1/100"}, {1, "1/1"}, {0.3f, "3/1"}, {0, "1/0"}};
    for (const auto& c : cases) {
        f.sc.Layers().GroupScales[2] = c.Scale;
        EXPECT_EQ(GroupScaleCaption(f.sc, 2), QString(c.Caption)) << c.Scale;
    }
}

TEST(LayerBand, ScaleEntryFrom100To50DoublesTheGroupsCoordinates) {
    TBandFixture f;
    f.sc.Layers().GroupScales[0] = 100;
    f.band.ShowGroupScale(0);
    ASSERT_EQ(f.sc.Layers().CurrentScale, 100);
    ASSERT_EQ(f.sc.AddLine(1, 1, 1, 2, 3, 4, 5, 1, 1), 0);
    ASSERT_EQ(f.sc.AddLine(1, 1, 1, 2, 3, 4, 16 + 5, 1, 1), 0); // another group
    {
        TBarAnswer bar(1, "50");
        f.band.ScaleTextClick();
    }
    // The factor is the old scale over the new, 100 / 50 = 2, so (1, 2)-(3, 4) becomes (2, 4)-(6,
    // 8). The second line is on layer 21, in group 1, and keeps its coordinates.
    EXPECT_EQ(f.Line(0).X1, 2);
    EXPECT_EQ(f.Line(0).Y2, 8);
    EXPECT_EQ(f.Line(1).X1, 1);
    EXPECT_EQ(f.sc.Layers().CurrentScale, 50);
    EXPECT_EQ(f.band.ScaleText, "1/50");
    EXPECT_TRUE(f.sc.Modified);

    for (const char* typed : {"0", "-3", "abc"}) {
        TScriptedQuestions questions;
        TBarAnswer bar(1, typed);
        f.band.ScaleTextClick();
        ASSERT_EQ(questions.Shown.size(), 1u) << typed;
        EXPECT_EQ(questions.Shown[0].text, ScaleRefusedMessage());
        EXPECT_EQ(f.sc.Layers().CurrentScale, 50) << typed;
        EXPECT_EQ(f.Line(0).X1, 2) << typed;
    }
}

TEST(LayerBand, AllGroupsCycleKeepsTheWriteGroupSearchable) {
    TBandFixture f;
    // The counter starts at 0: shown, searchable, hidden.
    const struct { int Show, Search, State; } steps[] = {{1, 0, 1}, {1, 1, 2}, {0, 0, 0}};
    for (const auto& s : steps) {
        f.band.GAllMouseDown();
        for (int g = 1; g < 16; ++g) {
            EXPECT_EQ(f.sc.Layers().ShowGroup[size_t(g)], s.Show) << g;
            EXPECT_EQ(f.band.GroupButtons[size_t(g)], s.State) << g;
        }
        EXPECT_EQ(f.sc.Layers().SearchGroup[1], s.Search);
        EXPECT_EQ(f.sc.Layers().ShowGroup[0], 1);
        EXPECT_EQ(f.sc.Layers().SearchGroup[0], 1);
        EXPECT_EQ(f.band.GroupButtons[0], lbWrite);
    }
}

TEST(LayerBand, NamesKeepTheirSlotAndNeverSplitACharacter) {
    TBandFixture f;
    f.band.SetGroupName("ABCDEFGHIJKLMNOPQRST");
    // Twenty letters are cut to the 16 bytes of the slot. A full slot has no room for a closing
    // zero, so the string is built with an explicit length.
    EXPECT_EQ(std::string(f.sc.Layers().GroupNames[0].data(), 16), "ABCDEFGHIJKLMNOP");
    f.band.SetGroupName("abc");
    EXPECT_EQ(f.band.GroupText, "abc");
    // The rest of the slot must be zeroed, or letters of the longer name before it would remain
    // behind the new one.
    for (size_t i = 3; i < 16; ++i)
        EXPECT_EQ(f.sc.Layers().GroupNames[0][i], 0);
    // Seven single bytes and a double-byte character: the pair is left out whole.
    f.band.SetLayerName(std::string("1234567") + "\x82\xa0");
    EXPECT_EQ(f.band.LayarText, "1234567");
    TBarAnswer bar(1, "壁");
    f.band.LayarTextClick(100);
    EXPECT_EQ(f.band.LayarText, "壁");
}

TEST(LayerBand, PaperCycle) {
    TBandFixture f;
    // The click moves to the next size and captions that one, so the caption belongs to To, not to
    // From. Sizes 4 and 9 both go back to 0.
    const struct {
        int From;
        const char* Caption;
        int To;
    } cases[] = {{0, "A-1", 1}, {3, "A-4", 4}, {4, "A-0", 0},
                 {7, "2A", 8},  {8, "3A", 9},  {9, "A-0", 0}};
    for (const auto& c : cases) {
        f.sc.DocumentSettings().PaperSize = c.From;
        f.band.SheetSizeTextClick();
        EXPECT_EQ(f.band.SheetSizeText, QString(c.Caption)) << c.From;
        EXPECT_EQ(f.sc.DocumentSettings().PaperSize, c.To) << c.From;
    }
}

TEST(LayerBand, ExclusiveModeShowsOnlyTheWriteLayer) {
    TBandFixture f;
    ASSERT_EQ(f.sc.AddLine(1, 1, 0, 0, 1, 1, 0, 1, 1), 0);      // layer 0
    ASSERT_EQ(f.sc.AddLine(1, 1, 0, 0, 1, 1, 3, 1, 1), 0);      // layer 3
    ASSERT_EQ(f.sc.AddLine(1, 1, 0, 0, 1, 1, 2 * 16, 1, 1), 0); // group 2
    f.band.PageChangeButtonClick();
    EXPECT_EQ(f.band.PageCaption, "P");
    EXPECT_EQ(f.sc.Layers().ExclusiveMode, 1);
    EXPECT_TRUE(f.band.GroupHint.startsWith("グループ設定|<L><R>"));
    // In this mode a left click chooses the write layer; in the normal mode a right click does so.
    f.band.LayerMouseDown(3, 0);
    EXPECT_EQ(f.sc.Layers().CurrentLayer, 3);
    EXPECT_EQ(f.Line(1).Show, 1);
    EXPECT_EQ(f.Line(0).Show, 0);
    EXPECT_EQ(f.Line(2).Show, 0);
    // The check runs over the layers of all 16 groups, so layer 32, which carries the line of
    // group 2, is covered too.
    for (int l = 0; l < 256; ++l) {
        if (l == 3) continue;
        EXPECT_EQ(f.sc.Layers().ShowLayer[size_t(l)], 0) << l;
    }
    f.band.PageChangeButtonClick();
    EXPECT_EQ(f.band.PageCaption, "A");
    EXPECT_EQ(f.sc.Layers().ExclusiveMode, 0);
}

TEST(LayerBand, DamagedCurrentLayerAndWriteLayersStayInTheirGroup) {
    TBandFixture f;
    // Layers run from 0 to 255, so 999 belongs to no group. The refresh puts it back to layer 0
    // and sets the group to match.
    f.sc.Layers().CurrentLayer = 999;
    f.band.RefreshGroupButtons();
    EXPECT_EQ(f.sc.Layers().CurrentLayer, 0);
    EXPECT_EQ(f.sc.Layers().CurrentGroup, 0);
    f.sc.Layers().WriteLayer[4] = 0; // a write layer of another group, as a damaged file may hold
    f.band.SelectGroup(4);
    // Layer 0 lies outside group 4, whose layers are 64 to 79, so the choice falls back to the
    // first of them.
    EXPECT_EQ(f.sc.Layers().CurrentLayer, 4 * 16);
}

TEST(LayerBand, GroupScaleOfTheMacroIgnoresZeroAndNegative) {
    TBandFixture f;
    ASSERT_EQ(f.sc.AddLine(1, 1, 1, 1, 2, 2, 0, 1, 1), 0);
    f.sc.Layers().CurrentScale = 1;
    for (double bad : {0.0, -2.0})
        f.band.SetGroupScale(0, bad);
    f.band.SetGroupScale(16, 5);
    EXPECT_EQ(f.Line(0).X2, 2);
    f.band.SetGroupScale(0, 0.5);
    // From scale 1 to 0.5 the factor is 1 / 0.5 = 2, so X2 goes from 2 to 4.
    EXPECT_EQ(f.Line(0).X2, 4);
    EXPECT_EQ(f.sc.Layers().CurrentScale, 0.5f);
}

} // namespace
