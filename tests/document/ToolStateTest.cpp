// The tool state: its start values, the setters that keep buttons and values together, the
// accessor, and the texts the frame shows for it.
#include "document/ToolState.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Pins what a fresh tool state holds, then drives its setters and reads the fields back to show
// which of them move together. Each test works on its own local state, so the tests need no order
// among themselves. The accessor test alone touches the state behind ToolState(), and it does so
// by installing a local state for one scope. The caption and value texts come from free functions
// and are compared as exact strings.
TEST(ToolState, StartValues) {
    const TToolState t;
    EXPECT_EQ(t.SnapKind, skIntersection);
    EXPECT_EQ(t.BasePos, 2);
    EXPECT_FLOAT_EQ(t.FixedLength, 100);
    EXPECT_FLOAT_EQ(t.CornerAngle, 45);
    EXPECT_FLOAT_EQ(t.EndAngle, 90);
    EXPECT_FLOAT_EQ(t.DoubleLineWidth1, 75);
    EXPECT_FLOAT_EQ(t.AngleStep, 90);
    EXPECT_FLOAT_EQ(t.PictureScaleX, 0);
    EXPECT_TRUE(t.KeepImageRatio);
    EXPECT_EQ(t.PolygonSides, 3);
    EXPECT_FLOAT_EQ(t.PenWidth[0], 0.15f);
    EXPECT_FLOAT_EQ(t.PenWidth[255], 0.15f);
    EXPECT_TRUE(t.SearchButtonDown[1]);
    EXPECT_EQ(t.ActiveRangeFilter(), 0);
    // ActiveRangeFilter also answers 0 when nothing is ticked, so the tick on item 0 needs its own
    // check.
    EXPECT_TRUE(t.RangeFilterItems[0]);
}

TEST(ToolState, SnapKindPutsItsButtonDown) {
    struct Case {
        const char* name;
        int kind;
        int buttonDown; // 0: none of the group
    } cases[] = {
        {"intersection", skIntersection, 1},
        {"midpoint", skMidPoint, 3},
        {"circle division", skCircleDivision, 2},
        {"on a line", skOnLine, 5},
        {"grid has no button of the group", skGrid, 0},
        {"unknown kind", 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TToolState t;
        t.SetSnapKind(c.kind);
        EXPECT_EQ(t.GetSnapKind(), c.kind);
        // A fresh state has button 1 down, so the cases also show that the old button is released:
        // for the midpoint, 3 must be down and 1 up. A buttonDown of 0 matches none of the four,
        // so all must be up.
        for (int b : {1, 2, 3, 5})
            EXPECT_EQ(t.SearchButtonDown[b], b == c.buttonDown) << "SearchButton" << b;
    }
}

TEST(ToolState, BasePosAndArrowStyleFallBackToTheFirstValue) {
    TToolState t;
    t.SetBasePos(8);
    EXPECT_EQ(t.BasePos, 8);
    // 8 is the last value taken. One step past either end stores 0 instead of keeping the 8 set
    // before.
    t.SetBasePos(9);
    EXPECT_EQ(t.BasePos, 0);
    t.SetBasePos(-1);
    EXPECT_EQ(t.BasePos, 0);
    t.SetArrowStyle(3);
    EXPECT_EQ(t.ArrowStyle, 3);
    t.SetArrowStyle(4);
    EXPECT_EQ(t.ArrowStyle, 0);
    EXPECT_EQ(BasePosGlyph(0), QStringLiteral("┌"));
    EXPECT_EQ(BasePosGlyph(8), QStringLiteral("┼"));
    EXPECT_EQ(ArrowStyleText(3), QStringLiteral("<－>"));
    EXPECT_EQ(ArrowStyleText(0), QStringLiteral("線"));
}

TEST(ToolState, RangeFilterIsARadioGroup) {
    TToolState t;
    // Set by hand so that the check below shows SetRangeFilter releasing it.
    t.AreaToolButtonDown = true;
    t.SetRangeFilter(7);
    EXPECT_EQ(t.ActiveRangeFilter(), 7);
    EXPECT_FALSE(t.RangeFilterItems[0]);
    EXPECT_FALSE(t.AreaToolButtonDown);
    t.SetRangeFilter(11); // no such item: nothing changes
    EXPECT_EQ(t.ActiveRangeFilter(), 7);
    // Writing the array directly bypasses the setter and gives states it would not leave behind:
    // no tick, then two.
    t.RangeFilterItems.fill(false);
    EXPECT_EQ(t.ActiveRangeFilter(), 0) << "no ticked item behaves as Area0";
    t.RangeFilterItems[3] = t.RangeFilterItems[9] = true;
    EXPECT_EQ(t.ActiveRangeFilter(), 3) << "the first ticked item in menu order";
}

TEST(ToolState, RangeFilterButtonCaptionCutsTwelveBytes) {
    struct Case {
        int item;
        const char* caption;
    } cases[] = {
        {0, "範囲内　全て　　"}, {5, "範囲内　レイヤ "},   {6, "範囲内　文字種 "},
        {7, "範囲内　線分全て"}, {10, "範囲内　点全て　"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeFilterButtonCaption(c.item), QString::fromUtf8(c.caption)) << c.item;
    EXPECT_EQ(RangeFilterCaption(5), QStringLiteral("内　レイヤ 　(&L)"));
}

TEST(ToolState, ValueTexts) {
    struct Case {
        double value;
        const char* fiveDigits;
        const char* sixDigits;
    } cases[] = {
        {100, "100.000", "100.000"},
        {0.4, "0.400", "0.400"},
        {1, "1.000", "1.000"},
        {123.456, "123.460", "123.456"},
        {-2.5, "-2.500", "-2.500"},
        {99999, "99999.000", "99999.000"},
        {123456, "1.2346E5", "123456.000"},
        {1234567, "1.2346E6", "1.23457E6"},
    };
    // ValueText keeps five significant digits and ScaleValueText six, then both pad to three
    // decimals: 123.456 becomes 123.46 and shows as 123.460. A number with more integer digits
    // than that changes to the exponent form, so 123456 is 1.2346E5 in one and still 123456.000 in
    // the other.
    for (const Case& c : cases) {
        EXPECT_EQ(ValueText(c.value), QString::fromUtf8(c.fiveDigits)) << c.value;
        EXPECT_EQ(ScaleValueText(c.value), QString::fromUtf8(c.sixDigits)) << c.value;
    }
    EXPECT_EQ(ValueCaption(QStringLiteral("面取り"), {ValueText(3), ValueText(3)}),
              QStringLiteral("面取り（3.000,3.000）"));
    EXPECT_EQ(ValueCaption(QStringLiteral("角度"), {}), QStringLiteral("角度（）"));
}

TEST(ToolState, AccessorGivesTheInstalledState) {
    TToolState& own = ToolState();
    {
        TToolState frames;
        // Declared after frames, so it is destroyed first and the accessor is back on the old
        // state before frames goes.
        TToolStateInstaller installer(frames);
        EXPECT_EQ(&ToolState(), &frames);
    }
    EXPECT_EQ(&ToolState(), &own);
}

} // namespace
