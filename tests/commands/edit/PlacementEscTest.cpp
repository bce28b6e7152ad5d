// Esc right after a placement takes it back and waits for a new destination. The pointer has
// left the drawing for the Esc button: nothing of the placement stays on the screen, which shows
// what a fresh paint of the drawing shows; once the pointer is back over the drawing, the ghost
// follows it, and the screen is that paint with the ghost at the pointer.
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

// The screen against a fresh paint of the window, with the ghost at the pointer when asked (the
// paint leaves the ghost shown as before).
void ExpectFreshPaint(TRangeEditing& t, bool ghost, const QString& name) {
    const QImage shown = t.sc.ControlSurface.Image().copy();
    t.window->RedrawAll();
    if (ghost) t.doc->Host.DrawRubberBand();
    const QImage painted = t.sc.ControlSurface.Image();
    const int differing = Differing(shown, painted);
    EXPECT_EQ(differing, 0);
    if (differing != 0) {
        QDir().mkpath(KS_ARTIFACTS_DIR);
        shown.save(QString(KS_ARTIFACTS_DIR) + "/placement-esc-" + name + ".png");
        painted.save(QString(KS_ARTIFACTS_DIR) + "/placement-esc-" + name + "-painted.png");
    }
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
        ASSERT_TRUE(t.Esc()); // the pointer is on the Esc button, off the drawing
        ASSERT_EQ(t.Step(), 4);
        ExpectFreshPaint(t, false, QString(c.Name) + "-away");
        t.Move(-120, -100); // back over the drawing
        ExpectFreshPaint(t, true, QString(c.Name) + "-back");
        t.Left(-120, -100); // and placed there
        EXPECT_EQ(t.Step(), 0);
    }
}

} // namespace
