// The dimension command driven by clicks on a document window: the value in the drawing's number
// style whatever the user's locale, the chain's dimension and extension lines, the text's angle,
// the end marks and points projected onto the dimension line.
#include "commands/draw/AddSunpou.h"

#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "support/DocumentWindowFixture.h"

#include <QLocale>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

struct AddSunpouTest : TDocumentWindowFixture, ::testing::Test {
    AddSunpouTest() {
        InstallCommandList();
        sc.Layers().CurrentScale = 100;
        auto& d = sc.DocumentSettings().DimensionSettings;
        d.Floats[kDimTextGap] = 1;
        d.Floats[kDimExtension] = 2;
        d.Floats[kDimArrowLength] = 3;
        d.Floats[kDimArrowAngle] = 15;
        Style(0, 0, 2, 1);
        Start(cmAddSunpou);
    }
    ~AddSunpouTest() override { ModeHandlers().Clear(); }

    void Style(int comma, int metres, int decimals, int arrows) {
        auto& ints = sc.DocumentSettings().DimensionSettings.Ints;
        ints[kDimComma] = comma;
        ints[kDimLengthUnit] = metres;
        ints[kDimDecimals] = decimals;
        ints[kDimArrowEnds] = arrows;
    }
    // A horizontal chain: the leader base below, the dimension line at y = 10, the first point.
    void BeginChain(float x) {
        Left(0, 0);
        Left(x, -20);
        Left(x, 10);
        Left(x, 0);
        ASSERT_EQ(doc->CommandStep, 4);
    }
    // A snapped click on a point shape put there: points off the pixel grid.
    void Snap(float x, float y) {
        sc.AddPoint(0, 0, x, y, 1, 1);
        TAPoint* mark = sc.Points[sc.Points.Count() - 1];
        Right(x, y);
        sc.DeletePoint(mark);
    }
    const TAText& LastText() { return *sc.GetText(sc.GetTextCount()); }
    // The x of the vertical lines: the extension lines of a horizontal chain.
    std::set<float> ExtensionXs() {
        std::set<float> xs;
        for (int i = 0; i < sc.Lines.Count(); ++i) {
            const TALine& l = *sc.Lines[i];
            if (std::fabs(l.X1 - l.X2) < 1e-4f && l.Y1 != l.Y2)
                xs.insert(std::round(l.X1 * 1000) / 1000);
        }
        return xs;
    }
};

// The user's locale writes "1.250,00"; the drawing's values keep '.' and ','.
struct TGermanLocale {
    std::string before = std::setlocale(LC_ALL, nullptr);
    QLocale qtBefore;
    TGermanLocale() {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "de_DE");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~TGermanLocale() {
        std::setlocale(LC_ALL, before.c_str());
        QLocale::setDefault(qtBefore);
    }
};

TEST_F(AddSunpouTest, TheValueFollowsTheDrawingsStyleNotTheLocale) {
    const TGermanLocale german;
    struct Case {
        int comma, metres, decimals;
        const char* text;
    } const cases[] = {
        {0, 0, 2, "1250.00"},
        {1, 0, 2, "1,250.00"},
        {0, 1, 2, "1.25"},
        {0, 0, 0, "1250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Style(c.comma, c.metres, c.decimals, 1);
        Start(cmAddSunpou);
        BeginChain(0);
        Snap(12.5f, 0);
        EXPECT_EQ(LastText().TEXT, c.text);
        doc->Finish();
    }
}

TEST_F(AddSunpouTest, AChainAddsExtensionLinesAndQuitTheLastOne) {
    BeginChain(0);
    Snap(12.5f, 0); // B
    Left(30, 0);    // C
    EXPECT_EQ(ExtensionXs(), (std::set<float>{0, 12.5f}));
    EXPECT_EQ(doc->PointCount, 2);
    EXPECT_TRUE(frame.Enabled("ProcessQuitAction"));
    EXPECT_FALSE(frame.Enabled("ToolSetAngleAction"));
    doc->Finish();
    EXPECT_EQ(ExtensionXs(), (std::set<float>{0, 12.5f, 30}));
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_TRUE(frame.Enabled("ToolSetAngleAction"));
    // The extension lines start on the leader guide and end 2 mm past the dimension line.
    for (int i = 0; i < sc.Lines.Count(); ++i) {
        const TALine& l = *sc.Lines[i];
        if (std::fabs(l.X1 - l.X2) > 1e-4f) continue;
        EXPECT_FLOAT_EQ(std::min(l.Y1, l.Y2), -20);
        EXPECT_FLOAT_EQ(std::max(l.Y1, l.Y2), 12);
    }
    // The values sit bottom-centre 1 mm above their dimension lines.
    const TAText& value = LastText();
    EXPECT_EQ(value.TEXT, "1750.00");
    EXPECT_NEAR((value.X1 + value.X4) / 2, 21.25, 1e-3);
    EXPECT_NEAR(value.Y1, 11, 1e-4);
    EXPECT_EQ(value.Angle, 0);
}

TEST_F(AddSunpouTest, EscAtTheChainClosesItAndGoesBackToTheLeaderBase) {
    BeginChain(0);
    Snap(12.5f, 0);
    EXPECT_TRUE(Esc());
    EXPECT_EQ(ExtensionXs(), (std::set<float>{0, 12.5f}));
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(doc->PointCount, 0);
}

TEST_F(AddSunpouTest, TheBandRunsFromTheLastPointAlongTheDimensionLine) {
    BeginChain(0);
    Move(40, -50);
    // The band lies on the dimension line (y = 10) from x = 0 to the cursor's foot at x = 40.
    const TPoint on = Pixel(20, 10), off = Pixel(20, -50);
    EXPECT_NE(sc.ControlSurface.Pixel(on.X, on.Y), sc.BackBuffer.Pixel(on.X, on.Y));
    EXPECT_EQ(sc.ControlSurface.Pixel(off.X, off.Y), sc.BackBuffer.Pixel(off.X, off.Y));
}

TEST_F(AddSunpouTest, RightToLeftGivesAngle180) {
    BeginChain(30);
    Left(10, 0);
    EXPECT_EQ(LastText().Angle, 180);
    EXPECT_EQ(LastText().TEXT, "2000.00");
}

TEST_F(AddSunpouTest, EndMarksArePointsOrArrows) {
    struct Case {
        int arrows, points, lines;
    } const cases[] = {{0, 2, 2}, {1, 0, 6}}; // the dimension line, its extension line, 2 x 2 barbs
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrows);
        sc.ClearShapes();
        Style(0, 0, 2, c.arrows);
        Start(cmAddSunpou);
        BeginChain(0);
        Snap(12.5f, 0);
        EXPECT_EQ(sc.Points.Count(), c.points);
        EXPECT_EQ(sc.Lines.Count(), c.lines);
    }
}

TEST_F(AddSunpouTest, PointsOffTheLineAreProjectedOntoIt) {
    Left(0, 0);
    Left(0, -20);
    Left(0, 10);
    Left(0, 37); // the first point above the line
    Snap(12.5f, -6);
    EXPECT_EQ(LastText().TEXT, "1250.00");
    const TALine& dimension = *sc.Lines[0];
    EXPECT_FLOAT_EQ(dimension.Y1, 10);
    EXPECT_FLOAT_EQ(dimension.Y2, 10);
}

TEST_F(AddSunpouTest, ALineBaseOnTheLeaderBaseIsAskedAgain) {
    Left(0, 0);
    Left(5, 5);
    Left(5, 5);
    EXPECT_EQ(doc->CommandStep, 2);
    Left(5, 15);
    EXPECT_EQ(doc->CommandStep, 3);
}

} // namespace
