// Esc right after a placement takes it back and waits for a new destination: what the screen
// then shows, once the pointer has moved on, is what a fresh paint of that state shows (the
// drawing, the step's highlight and the ghost at the pointer), with nothing of the placement
// left behind.
#include "RangeEditing.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(PlacementEsc, NothingOfTheTakenBackPlacementStaysOnTheScreen) {
    struct TCase {
        const char* Name;
        int Mode;
    };
    const TCase cases[] = {
        {"move", cmProcessMove},
        {"stretch", cmProcessParame},
        {"copy", cmProcessCopy},
        {"cut-copy", cmProcessCutCopy},
    };
    QDir().mkpath(KS_ARTIFACTS_DIR);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRangeEditing t(c.Mode);
        t.AddLine(0, 0, 30, 0);
        t.AddLine(-60, 40, -20, 40);
        t.window->RedrawAll();
        t.Range(-5, -5, 35, 5);
        t.Move(0, 0);
        t.Left(0, 0);
        t.Move(10, 30);
        t.Left(10, 30);
        ASSERT_EQ(t.Step(), 0);
        ASSERT_TRUE(t.Esc());
        ASSERT_EQ(t.Step(), 4);
        t.Move(-120, -100); // the pointer goes on, well away
        const QImage shown = t.sc.ControlSurface.Image().copy();
        t.window->RedrawAll();
        t.doc->Host.DrawRubberBand(); // the ghost at the pointer
        const QImage painted = t.sc.ControlSurface.Image();
        const int differing = Differing(shown, painted);
        EXPECT_EQ(differing, 0);
        if (differing != 0) {
            const QString name = QString(KS_ARTIFACTS_DIR) + "/placement-esc-" + c.Name;
            shown.save(name + ".png");
            painted.save(name + "-painted.png");
        }
    }
}

} // namespace
