// The snapshot undo of a document window: what it writes comes back, header settings included;
// each window has its own files and removes them when it closes; a snapshot that cannot be
// written stops the change with a message; the Undo action is shown through the host.
#include "document/SnapshotUndo.h"

#include "engine/LayerTables.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/PictureFile.h"
#include "platform/TextFile.h"
#include "support/CanvasFixtures.h"
#include "support/FakeCommandHost.h"
#include "support/ScriptedQuestions.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct SnapshotWindow : TA3Canvas {
    TFakeCommandHost host;
    TSnapshotUndo undo{sc, host};
};

TEST(SnapshotUndo, RestoresTheDrawingAndItsSettingsAsWritten) {
    SnapshotWindow w;
    w.sc.AddLine(1, 1, 0, 0, 100, 50, 0, 1, 1);
    w.sc.AddPoint(2, 0, 10, 10, 1, 1);
    w.sc.Layers().CurrentScale = 2;
    w.sc.Modified = false;
    ASSERT_TRUE(w.undo.Write(TSnapshotSlot::Undo));
    EXPECT_FALSE(w.sc.Modified); // a snapshot is no save, and no change either
    EXPECT_TRUE(FileExists(w.undo.Path(TSnapshotSlot::Undo)));

    w.sc.ClearShapes();
    w.sc.AddLine(3, 1, 5, 5, 6, 6, 0, 1, 1);
    w.sc.Layers().CurrentScale = 1;
    ASSERT_TRUE(w.undo.Restore(TSnapshotSlot::Undo));
    ASSERT_EQ(w.sc.Lines.Count(), 1);
    EXPECT_FLOAT_EQ(w.sc.Lines[0]->X2, 100);
    EXPECT_EQ(w.sc.Points.Count(), 1);
    EXPECT_FLOAT_EQ(w.sc.Layers().CurrentScale, 2);
    // The other slot was never written: nothing to restore, the drawing stays.
    EXPECT_FALSE(w.undo.Restore(TSnapshotSlot::PolygonsToLines));
    EXPECT_EQ(w.sc.Lines.Count(), 1);
}

TEST(SnapshotUndo, EachWindowHasItsOwnFilesAndRemovesThemWhenItCloses) {
    std::string first, second;
    {
        SnapshotWindow a;
        SnapshotWindow b;
        first = a.undo.Path(TSnapshotSlot::Undo);
        second = b.undo.Path(TSnapshotSlot::Undo);
        EXPECT_NE(first, second);
        EXPECT_NE(first, a.undo.Path(TSnapshotSlot::PolygonsToLines));
        EXPECT_NE(first.find("lastundo"), std::string::npos);
        EXPECT_NE(a.undo.Path(TSnapshotSlot::PolygonsToLines).find("lastpP2L"), std::string::npos);
        a.sc.AddLine(1, 1, 0, 0, 1, 1, 0, 1, 1);
        ASSERT_TRUE(a.undo.Write(TSnapshotSlot::Undo));
        ASSERT_TRUE(b.undo.Write(TSnapshotSlot::Undo));
        // b's undo brings back b's empty drawing, not a's line.
        ASSERT_TRUE(b.undo.Restore(TSnapshotSlot::Undo));
        EXPECT_EQ(b.sc.Lines.Count(), 0);
    }
    EXPECT_FALSE(FileExists(first));
    EXPECT_FALSE(FileExists(second));
}

TEST(SnapshotUndo, AFailedWriteIsToldAndStopsTheChange) {
    TScriptedQuestions questions;
    SnapshotWindow w;
    const std::string path = w.undo.Path(TSnapshotSlot::Undo);
    // A folder of that name: the file cannot be put in its place.
    ASSERT_TRUE(MakeFolders(path));
    w.sc.Modified = true;
    EXPECT_FALSE(w.undo.Write(TSnapshotSlot::Undo));
    EXPECT_TRUE(w.sc.Modified);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_TRUE(questions.Shown[0].text.startsWith(SnapshotWriteMessage(path, {})));
    EXPECT_FALSE(w.undo.Restore(TSnapshotSlot::Undo));
    QDir(Cp932ToQString(path)).removeRecursively();
}

// A snapshot spoilt after it was written (here its numbers garbled from the LINE section on)
// cannot be read: the undo fails and the drawing stays whole, for the full restore and the texts
// alike.
TEST(SnapshotUndo, ASnapshotThatCannotBeReadLeavesTheDrawing) {
    TScriptedQuestions questions;
    SnapshotWindow w;
    w.sc.AddLine(1, 1, 0, 0, 100, 50, 0, 1, 1);
    w.sc.AddText("abc", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 2, 3, 0, 5, 5);
    ASSERT_TRUE(w.undo.Write(TSnapshotSlot::Undo));
    const std::string path = w.undo.Path(TSnapshotSlot::Undo);
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    const size_t lines = bytes.find("LINE");
    ASSERT_NE(lines, std::string::npos);
    std::replace(bytes.begin() + std::ptrdiff_t(lines), bytes.end(), '5', 'x');
    ASSERT_TRUE(SaveFileBytes(path, bytes));

    w.sc.AddLine(3, 1, 5, 5, 6, 6, 0, 1, 1);
    for (bool textsOnly : {false, true}) {
        EXPECT_FALSE(textsOnly ? w.undo.RestoreTexts(TSnapshotSlot::Undo)
                               : w.undo.Restore(TSnapshotSlot::Undo));
        EXPECT_EQ(w.sc.Lines.Count(), 2) << textsOnly;
        EXPECT_EQ(w.sc.GetTextCount(), 1) << textsOnly;
    }
    EXPECT_EQ(questions.Shown.size(), 2u);
}

TEST(SnapshotUndo, OffersAndDropsTheUndoAction) {
    SnapshotWindow w;
    w.undo.OfferUndo(QStringLiteral("元に戻る(&U)－文字貼付"));
    EXPECT_TRUE(w.host.FrameActionEnabled(Control::UndoAction));
    EXPECT_EQ(w.host.ActionCaptions["UndoAction"], QStringLiteral("元に戻る(&U)－文字貼付"));
    w.undo.DropUndo();
    EXPECT_FALSE(w.host.FrameActionEnabled(Control::UndoAction));
    EXPECT_EQ(w.host.ActionCaptions["UndoAction"], QStringLiteral("元に戻る(&U)"));
}

} // namespace
