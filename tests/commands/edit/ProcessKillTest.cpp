// The erasing commands driven by clicks on a document window, their question answered by a
// script: erase range and erase area taken back from the window's snapshot (header settings
// included, never another window's drawing), the cuts of erase area, polygons to lines and its
// undo, which removes the lines it added, and a snapshot that cannot be written stopping the
// change.
#include "commands/edit/ProcessKill.h"
#include "RangeEditing.h"
#include "commands/edit/ConfirmStrip.h"

#include "engine/LayerTables.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <gtest/gtest.h>

#include <deque>

namespace {

using TEnds = TRangeEditing::TEnds;
using TLines = std::vector<TEnds>;

// Answers the OK/Cancel strip from a queue (OK when it runs out) and keeps the questions.
struct TScriptedStrip {
    TScriptedStrip() {
        previous_ = SetConfirmStripRunner([this](const QString& question) {
            Questions.push_back(question);
            if (Answers.empty()) return true;
            const bool ok = Answers.front();
            Answers.pop_front();
            return ok;
        });
    }
    ~TScriptedStrip() { SetConfirmStripRunner(std::move(previous_)); }
    std::deque<bool> Answers;
    std::vector<QString> Questions;

  private:
    TConfirmStripRunner previous_;
};

struct Erasing : TRangeEditing {
    explicit Erasing(int mode) : TRangeEditing(mode) {}
    TScriptedStrip strip;
    std::string Bytes() { return TScaleCanvasIO(sc).DrawingBytes(); }
    // What the frame's Enter does at step 2 of erase range and polygons to lines.
    void EnterAtStep2() {
        doc->CommandStep = 3;
        doc->Confirm();
    }
    void AddSquarePolygon(float x, float y) {
        std::vector<PolyPoint> cells(4);
        const float corners[4][2] = {{x, y}, {x, y + 5}, {x + 5, y + 5}, {x + 5, y}};
        for (size_t i = 0; i < 4; ++i)
            cells[i].x = corners[i][0], cells[i].y = corners[i][1];
        ASSERT_EQ(sc.AddPolygon(cells, 4, 3, 1, 2, 0, 0, 1, 1, "", 1, 1, 0), 0);
    }
};

struct EraseRange : Erasing, ::testing::Test {
    EraseRange() : Erasing(cmProcessKill) {
        AddLine(0, 0, 10, 10);
        AddLine(50, 0, 60, 10);
    }
};

TEST_F(EraseRange, EscBeforeTheFirstEraseAndAfterAnUndoDoesNothing) {
    EXPECT_FALSE(Esc());
    Range(-5, -5, 15, 15);
    EXPECT_EQ(strip.Questions,
              std::vector<QString>{"再度確認します。消去をしてよいですか．．．？"});
    EXPECT_EQ(Lines(), (TLines{{50, 0, 60, 10}}));
    EXPECT_EQ(Step(), 0);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(Lines(), (TLines{{0, 0, 10, 10}, {50, 0, 60, 10}}));
    EXPECT_FALSE(Esc());
}

// Either way of closing the range asks; OK with nothing selected still writes the snapshot, and
// its undo gives the same drawing.
TEST_F(EraseRange, AnEmptyEraseAndItsUndoGiveTheSameDrawing) {
    const std::string before = Bytes();
    Range(100, 100, 120, 120, mbLeft);
    EnterAtStep2();
    EXPECT_EQ(strip.Questions.size(), 1u);
    EXPECT_TRUE(FileExists(doc->Snapshots.Path(TSnapshotSlot::Undo)));
    ASSERT_TRUE(Esc());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(EraseRange, CancelGoesBackToThePicksAndChangesNothing) {
    strip.Answers = {false};
    Range(-5, -5, 15, 15);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(sc.GetLineCount(), 2);
}

// The undo brings back the names, scales and palette the drawing had at the erase.
TEST_F(EraseRange, TheUndoBringsBackNamesScalesAndPalette) {
    TLayerTables& layers = sc.Layers();
    layers.LayerNames[3] = {'w', 'a', 'l', 'l'};
    layers.GroupNames[1] = {'p', 'l', 'a', 'n'};
    layers.GroupScales[1] = 50;
    sc.Palette[7] = 0x123456;
    Range(-5, -5, 15, 15);
    layers.LayerNames[3] = {'x'};
    layers.GroupNames[1] = {'y'};
    layers.GroupScales[1] = 20;
    sc.Palette[7] = 0;
    ASSERT_TRUE(Esc());
    EXPECT_EQ(std::string(layers.LayerNames[3].data(), 4), "wall");
    EXPECT_EQ(std::string(layers.GroupNames[1].data(), 4), "plan");
    EXPECT_FLOAT_EQ(layers.GroupScales[1], 50);
    EXPECT_EQ(sc.Palette[7], 0x123456u);
}

// Two windows each erase; the undo in the second brings back its own drawing only.
TEST_F(EraseRange, AnUndoInOneOfTwoWindowsNeverChangesTheOther) {
    TMDIChild other;
    other.Commands = std::make_unique<TDocumentEngine>(other);
    TCommandEngine& otherDoc = *CommandEngineOf(&other);
    other.SC.NewDocument();
    ViewCentredPixels(other.SC, kWidth, kHeight);
    ASSERT_EQ(other.SC.AddLine(1, 1, -50, -50, -40, -40, 0, 1, 1), 0);
    otherDoc.StartCommand(cmProcessKill);
    Range(-5, -5, 15, 15);
    for (TPoint p : {Pixel(-60, -60), Pixel(-30, -30)})
        otherDoc.Click({p == Pixel(-60, -60) ? mbLeft : mbRight, 0, p.X, p.Y});
    ASSERT_EQ(other.SC.GetLineCount(), 0);
    ASSERT_TRUE(otherDoc.EscEnabled);
    otherDoc.Back();
    ASSERT_EQ(other.SC.Lines.Count(), 1);
    EXPECT_FLOAT_EQ(other.SC.Lines[0]->X1, -50);
    EXPECT_EQ(Lines(), (TLines{{50, 0, 60, 10}}));
}

// The snapshot cannot be written (a folder stands at its name): the user is told and nothing is
// erased.
TEST_F(EraseRange, ASnapshotThatCannotBeWrittenStopsTheErase) {
    const std::string path = doc->Snapshots.Path(TSnapshotSlot::Undo);
    ASSERT_TRUE(MakeFolders(path));
    Range(-5, -5, 15, 15);
    QDir(Cp932ToQString(path)).removeRecursively();
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Step(), 2);
    EXPECT_FALSE(questions.Shown.empty());
}

struct EraseArea : Erasing, ::testing::Test {
    EraseArea() : Erasing(cmProcessKillArea) {}
};

TEST_F(EraseArea, CutsTheLinesAtTheRectangleAndKeepsOtherKindsWhole) {
    AddLine(-20, 5, 30, 5);  // through: two pieces
    AddLine(5, 2, 5, 30);    // one end inside: its outside piece
    AddLine(2, 2, 8, 8);     // inside: gone
    AddLine(40, 40, 50, 50); // outside: kept
    ASSERT_EQ(sc.AddArc(1, 1, 10, 5, 8, 0, 0, 1, 0, 0, 1, 1), 0); // a circle across
    ASSERT_EQ(sc.AddArc(1, 1, 5, 5, 1, 0, 0, 1, 0, 0, 1, 1), 0);  // a circle inside
    Left(0, 0);
    Right(10, 10);
    EXPECT_EQ(Lines(), (TLines{{-20, 5, 0, 5}, {5, 30, 5, 10}, {30, 5, 10, 5}, {40, 40, 50, 50}}));
    ASSERT_EQ(sc.GetArcCount(), 1);
    EXPECT_FLOAT_EQ(sc.Arcs[0]->R, 8);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[0], (TEnds{-20, 5, 30, 5}));
    EXPECT_EQ(sc.GetArcCount(), 2);
}

TEST_F(EraseArea, CancelEndsTheUndoOfTheEraseBefore) {
    AddLine(2, 2, 8, 8);
    Left(0, 0);
    Left(10, 10);
    ASSERT_TRUE(doc->EscEnabled);
    strip.Answers = {false};
    Left(20, 20);
    Left(30, 30);
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(Esc());
    EXPECT_TRUE(Lines().empty());
}

struct PolygonsToLines : Erasing, ::testing::Test {
    PolygonsToLines() : Erasing(cmProcessP2L) {
        AddSquarePolygon(0, 0);
        AddSquarePolygon(50, 0);
        AddLine(100, 100, 110, 100);
    }
};

// The undo brings the polygons back and removes exactly the lines the conversion added.
TEST_F(PolygonsToLines, EscBringsThePolygonsBackAndRemovesTheirLines) {
    const std::string before = Bytes();
    Range(-5, -5, 80, 20);
    EXPECT_EQ(strip.Questions,
              std::vector<QString>{"再度確認します。変換してよいですか．．．？元には戻せません。"});
    EXPECT_EQ(sc.GetPolygonCount(), 0);
    ASSERT_EQ(sc.GetLineCount(), 9);
    EXPECT_EQ(sc.Lines[1]->COLOR, 3) << "in the polygon's line colour";
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.GetPolygonCount(), 2);
    EXPECT_EQ(Lines(), (TLines{{100, 100, 110, 100}}));
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(Esc());
}

// Step 2 picks only polygons, with the right button.
TEST_F(PolygonsToLines, PicksOnlyPolygons) {
    Range(-5, -5, 20, 20, mbLeft);
    Left(100, 100);  // the line: no pick
    Right(52, 2.5f); // inside the second polygon: picked
    EnterAtStep2();
    EXPECT_EQ(sc.GetLineCount(), 1 + 8);
    EXPECT_EQ(sc.GetPolygonCount(), 0);
}

} // namespace
