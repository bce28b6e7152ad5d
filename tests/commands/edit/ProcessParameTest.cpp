// Stretch driven by clicks on a document window: caught ends move, whole shapes move, pictures
// stay, the range always follows the inside rule, and Esc puts the shapes back.
#include "commands/edit/ProcessParame.h"
#include "RangeEditing.h"
#include "document/ToolState.h"

#include <gtest/gtest.h>

namespace {

using TEnds = TRangeEditing::TEnds;
using TLines = std::vector<TEnds>;

// A range over the right end of the line (-50,0)-(10,0) and around the line (0,20)-(10,20),
// base point (0,0), destination by case.
TEST(ProcessParame, CaughtEndsMoveAndWholeShapesMoveWhole) {
    struct Case {
        const char* name;
        float dx, dy;
        int filter, button;
        bool fixed, turn;
        TLines want;
    } const cases[] = {
        {"right end 10 to the right",
         10,
         0,
         0,
         mbLeft,
         false,
         false,
         {{-50, 0, 20, 0}, {10, 20, 20, 20}, {100, 100, 100, 120}}},
        {"up: the crossing line turns oblique",
         0,
         10,
         0,
         mbLeft,
         false,
         false,
         {{-50, 0, 10, 10}, {0, 30, 10, 30}, {100, 100, 100, 120}}},
        {"lines-only filter: still the inside rule",
         0,
         10,
         7,
         mbLeft,
         false,
         false,
         {{-50, 0, 10, 10}, {0, 30, 10, 30}, {100, 100, 100, 120}}},
        {"turn 90 about the base point",
         0,
         0,
         0,
         mbLeft,
         false,
         true,
         {{-50, 0, 0, 10}, {-20, 0, -20, 10}, {100, 100, 100, 120}}},
        {"right button: the snapped point, not the fixed distance",
         100,
         100,
         0,
         mbRight,
         true,
         false,
         {{-50, 0, 110, 100}, {100, 100, 100, 120}, {100, 120, 110, 120}}},
    };
    for (const Case& c : cases) {
        TRangeEditing f(cmProcessParame);
        f.AddLine(-50, 0, 10, 0);
        f.AddLine(0, 20, 10, 20);
        f.AddLine(100, 100, 100, 120); // outside; its end (100, 100) is the snap target
        ASSERT_EQ(f.sc.AddImage("absent.bmp", 0, 2, 2, 8, 8, 0, 1, 1), 0);
        f.tools.SetRangeFilter(c.filter);
        f.tools.SetDisButton.Down = c.fixed;
        f.tools.DistanceX = 5, f.tools.DistanceY = 5;
        f.tools.SetRotateButton.Down = c.turn;
        f.tools.RotateAngle = 90;
        f.Range(-5, -5, 15, 25);
        f.Place(0, 0, c.dx, c.dy, c.button);
        EXPECT_EQ(f.Lines(), c.want) << c.name;
        ASSERT_EQ(f.sc.Images.Count(), 1);
        EXPECT_FLOAT_EQ(f.sc.Images[0]->X1, 2) << c.name << ": pictures never stretch";
        EXPECT_EQ(f.Step(), 0);
    }
}

// Esc after a stretch restores every line to its former ends and waits at step 4, where a new
// destination stretches the restored shapes again.
TEST(ProcessParame, EscRestoresAndWaitsForAnotherDestination) {
    TRangeEditing f(cmProcessParame);
    f.AddLine(-50, 0, 10, 0);
    f.AddLine(0, 20, 10, 20);
    const TLines before = f.Lines();
    f.Range(-5, -5, 15, 25);
    f.Place(0, 0, 10, 0);
    ASSERT_TRUE(f.Esc());
    EXPECT_EQ(f.Lines(), before);
    EXPECT_EQ(f.Step(), 4);
    f.Left(0, 10);
    EXPECT_EQ(f.Lines(), (TLines{{-50, 0, 10, 10}, {0, 30, 10, 30}}));
}

} // namespace
