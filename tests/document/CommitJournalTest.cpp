// The commit journal and the command kit that fills it: a back-step takes back exactly the shapes
// of the newest commit that are still in the drawing, erased from the screen; a click without a
// window picks the canvas's general search point.
#include "document/CommandKit.h"

#include "LocalCommandRows.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "support/CanvasFixtures.h"
#include "support/FakeCommandHost.h"

#include <gtest/gtest.h>

namespace {

struct KitFixture : TA3Canvas {
    TLocalCommandRows rows; // the line mode's prompts
    TToolState tools;
    TToolStateInstaller installer{tools};
    TFakeCommandHost host;
    TCommandEngine doc{sc, host};
    TCommitJournal journal;
    TCommandKit kit{doc, tools, &journal};
};

TEST(CommitJournal, TakesBackTheNewestCommitShapeByShape) {
    KitFixture f;
    f.sc.AddLine(1, 1, -90, -90, -80, -80, 0, 1, 1); // not the command's
    f.kit.BeginCommit();
    ASSERT_TRUE(f.kit.AddLine(20, 60, 120, 60));
    f.kit.BeginCommit();
    ASSERT_TRUE(f.kit.AddLine(20, 160, 120, 160));
    ASSERT_TRUE(f.kit.AddPoint(300, 250));
    ASSERT_TRUE(f.kit.AddArc(300, 100, 30, 0, 90, 1, 0));
    f.kit.BeginCommit();
    EXPECT_FALSE(f.kit.AddArc(0, 0, 0, 0, 90, 1, 0)); // refused: an empty commit
    ASSERT_EQ(f.sc.Lines.Count(), 3);
    const TColor ink = f.sc.Palette[size_t(f.sc.DocumentSettings().CurrentColor)];
    ASSERT_EQ(f.BackAt(70, 160), ink);

    EXPECT_EQ(f.journal.NewestLine(f.sc), nullptr); // the empty commit holds none
    ASSERT_TRUE(f.kit.TakeBack());                  // the empty commit is passed over
    EXPECT_EQ(f.sc.Lines.Count(), 2);
    EXPECT_EQ(f.sc.Points.Count(), 0);
    EXPECT_EQ(f.sc.Arcs.Count(), 0);
    EXPECT_EQ(f.BackAt(70, 160), f.sc.Palette[0]); // erased, not only unlinked
    EXPECT_EQ(f.BackAt(70, 60), ink);

    // A shape another command deleted since is passed over; the others of its commit go.
    f.kit.BeginCommit();
    ASSERT_TRUE(f.kit.AddLine(0, 20, 50, 20));
    ASSERT_TRUE(f.kit.AddLine(0, 30, 50, 30));
    EXPECT_FLOAT_EQ(f.journal.NewestLine(f.sc)->Y1, 30);
    f.sc.DeleteLine(f.sc.Lines[f.sc.Lines.Count() - 1]);
    EXPECT_FLOAT_EQ(f.journal.NewestLine(f.sc)->Y1, 20);
    ASSERT_TRUE(f.kit.TakeBack());
    ASSERT_EQ(f.sc.Lines.Count(), 2);
    ASSERT_TRUE(f.kit.TakeBack());
    ASSERT_EQ(f.sc.Lines.Count(), 1);
    EXPECT_FLOAT_EQ(f.sc.Lines[0]->X1, -90); // never the command's
    EXPECT_FALSE(f.kit.TakeBack());
    EXPECT_TRUE(f.journal.Empty());
}

// A paste recorded through Counts and RecordSince is one commit, however large: taking it back
// removes its shapes of every kind (list by list once it is large) and nothing else, also when
// one of them was deleted meanwhile.
TEST(CommitJournal, TakesBackALargePasteAndOnlyIt) {
    KitFixture f;
    f.sc.AddLine(1, 1, -90, -90, -80, -80, 0, 1, 1);
    f.sc.AddPoint(1, 0, 5, 5, 1, 1);
    for (const int n : {3, 200}) {
        f.kit.BeginCommit();
        const TCommandKit::TShapeCounts before = f.kit.Counts();
        for (int i = 0; i < n; ++i) {
            f.sc.AddLine(1, 1, float(i), 0, float(i), 10, 0, 1, 1);
            f.sc.AddPoint(1, 0, float(i), 20, 1, 1);
        }
        f.kit.RecordSince(before);
        f.sc.DeleteLine(f.sc.Lines[1]); // another command took one away
        ASSERT_TRUE(f.kit.TakeBack()) << n;
        ASSERT_EQ(f.sc.Lines.Count(), 1) << n;
        EXPECT_FLOAT_EQ(f.sc.Lines[0]->X1, -90);
        ASSERT_EQ(f.sc.Points.Count(), 1) << n;
        EXPECT_FLOAT_EQ(f.sc.Points[0]->Y, 5);
    }
}

TEST(CommandKit, GoesToAStepWithItsPromptAndBackStep) {
    KitFixture f;
    f.doc.StartCommand(cmAddLine);
    f.kit.GoTo(1, true);
    EXPECT_EQ(f.doc.CommandStep, 1);
    EXPECT_EQ(f.host.LastPrompt(), TMode(cmAddLine, 1).Prompt);
    EXPECT_TRUE(f.doc.EscEnabled);
    EXPECT_TRUE(f.host.EscAction);
    f.kit.GoTo(0);
    EXPECT_TRUE(f.doc.EscEnabled); // the flag only where asked
}

// Without a window the right button takes the canvas's general search point: the end of a line
// near the click, and nothing where no shape is near; the one-shot snap kind goes back.
TEST(CommandKit, PicksWithoutAWindowByTheGeneralSearchPoint) {
    KitFixture f;
    f.sc.AddLine(1, 1, 0, 0, 40, 0, 0, 1, 1);
    f.tools.SetSnapKind(skMidPoint);
    const TPoint near = f.sc.WorldToPixel(40, 0);
    TFloatPoint p;
    ASSERT_TRUE(f.kit.Point({mbRight, 0, near.X + 1, near.Y + 1}, p));
    EXPECT_FLOAT_EQ(p.X, 40);
    EXPECT_FLOAT_EQ(p.Y, 0);
    EXPECT_EQ(f.tools.SnapKind, skIntersection);
    const TPoint far = f.sc.WorldToPixel(-150, 100);
    EXPECT_FALSE(f.kit.Point({mbRight, 0, far.X, far.Y}, p));
    EXPECT_FALSE(f.kit.PointConstrained({mbRight, 0, far.X, far.Y}, p));
    EXPECT_FALSE(f.kit.HasConstraint());
    // The left button: the world point of the pixel, whatever lies there.
    ASSERT_TRUE(f.kit.Point({mbLeft, 0, far.X, far.Y}, p));
    EXPECT_NEAR(p.X, -150, 1);
    EXPECT_FALSE(f.kit.Point({2, 0, far.X, far.Y}, p)); // the middle button picks nothing
}

} // namespace
