// The figure commands driven by clicks on a document window: range copy into the local figure
// clipboard, paste from either slot (real size across scales, Shift keeping layers, continuous
// placements and their back-steps), figure registration into a .jwk file, and the import of a
// JW_CAD drawing chosen in the file browser.
#include "RangeEditing.h"
#include "commands/edit/FigureClipboard.h"

#include "dialogs/Viewer.h"
#include "engine/LayerTables.h"
#include "files/Jwcfile.h"
#include "platform/FileSystem.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedFileDialogs.h"

#include <gtest/gtest.h>

namespace {

using TEnds = TRangeEditing::TEnds;
using TLines = std::vector<TEnds>;

struct FigureWindow : TRangeEditing {
    explicit FigureWindow(int mode) : TRangeEditing(mode) {
        RemoveFile(FigureSlotPath(TFigureSlot::Newest));
        RemoveFile(FigureSlotPath(TFigureSlot::Previous));
    }
    // Range copy of everything within (-50, -50)-(50, 50) about the base point (bx, by).
    void CopyAll(float bx = 0, float by = 0) {
        Start(cmProcessCopy2);
        Range(-50, -50, 50, 50);
        Left(bx, by);
    }
    void LineOnLayer(float x1, float y1, float x2, float y2, int layer) {
        ASSERT_EQ(sc.AddLine(1, 1, x1, y1, x2, y2, layer, 1, 1), 0);
    }
};

struct Paste : FigureWindow, ::testing::Test {
    Paste() : FigureWindow(cmProcessCopy2) {}
};

TEST_F(Paste, TheFirstCaptureLeavesNoPreviousSlotToPaste) {
    AddLine(0, 0, 10, 0);
    CopyAll();
    EXPECT_EQ(frame.status[0], "コピーしました");
    EXPECT_EQ(Step(), 0);
    Start(cmEditPaste);
    Right(0, 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(sc.LineBuffer.Count(), 0);
    Left(0, 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(sc.LineBuffer.Count(), 1);
}

// A figure copied at 1/100 and pasted at 1/50 keeps its real size: twice as long on paper.
TEST_F(Paste, KeepsTheRealSizeAcrossScales) {
    sc.Layers().CurrentScale = 100;
    AddLine(0, 0, 10, 0);
    CopyAll();
    sc.Layers().CurrentScale = 50;
    Start(cmEditPaste);
    Left(0, 0);
    EXPECT_TRUE(frame.status[0].startsWith(QStringLiteral(
        "【ワンポイントアドバイス】図形のスケールは、1 / 100 で保存されています。")));
    Left(100, 100);
    EXPECT_EQ(Lines(), (TLines{{0, 0, 10, 0}, {100, 100, 120, 100}}));
}

TEST_F(Paste, ShiftKeepsTheLayersTheShapesCameFrom) {
    LineOnLayer(0, 0, 10, 0, 3);
    LineOnLayer(0, 5, 10, 5, 5);
    CopyAll();
    sc.Layers().CurrentLayer = 7;
    Start(cmEditPaste);
    struct TCase {
        int Shift;
        std::vector<int> Layers;
    };
    for (const TCase& c : {TCase{1, {3, 5}}, TCase{0, {7, 7}}}) {
        Left(0, 0);
        Click(mbLeft, 100, 0, c.Shift);
        std::vector<int> layers;
        for (int i = sc.Lines.Count() - 2; i < sc.Lines.Count(); ++i)
            layers.push_back(sc.Lines[i]->LAYAR);
        EXPECT_EQ(layers, c.Layers) << c.Shift;
    }
}

TEST_F(Paste, EscTakesBackOnlyTheLastOfThreeContinuousPlacements) {
    AddLine(0, 0, 10, 0);
    CopyAll();
    tools.RenzokuButton.Down = true;
    Start(cmEditPaste);
    Left(0, 0);
    for (float y : {10.0f, 20.0f, 30.0f})
        Left(0, y);
    EXPECT_EQ(Step(), 1);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(Lines(), (TLines{{0, 0, 10, 0}, {0, 10, 10, 10}, {0, 20, 10, 20}}));
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(Esc());
}

// After a placement that ended the run, Esc removes it and offers the same figure again.
TEST_F(Paste, EscAfterThePlacementOffersTheFigureAgain) {
    AddLine(0, 0, 10, 0);
    CopyAll();
    Start(cmEditPaste);
    Left(0, 0);
    Left(0, 10);
    EXPECT_EQ(Step(), 0);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(Lines(), (TLines{{0, 0, 10, 0}}));
    EXPECT_EQ(Step(), 1);
    Left(0, 40);
    EXPECT_EQ(Lines(), (TLines{{0, 0, 10, 0}, {0, 40, 10, 40}}));
}

struct Registration : FigureWindow, ::testing::Test {
    Registration() : FigureWindow(cmFileSaveZukei) {}
    TScriptedFileDialogs dialogs;
    std::string Figure(const char* name) { return ProgramFolder() + name; }
};

// The dialog's name decides: only an extension written exactly ".jwk" is written.
TEST_F(Registration, WritesOnlyANameEndingInJwk) {
    AddLine(0, 0, 10, 5);
    struct TCase {
        const char* Name;
        bool Written;
    };
    for (const TCase& c : {TCase{"door.JWK", false}, TCase{"door.jwk", true}}) {
        RemoveFile(Figure(c.Name));
        dialogs.Choose({Figure(c.Name)});
        Range(-50, -50, 50, 50);
        Left(0, 0);
        EXPECT_EQ(FileExists(Figure(c.Name)), c.Written) << c.Name;
        EXPECT_EQ(frame.status[0], c.Written ? "保存しました" : "") << c.Name;
        EXPECT_EQ(Step(), 0);
    }
    EXPECT_EQ(dialogs.Requests.back().Filter, "JW_CAD図形ファイル形式(*.jwk)|*.jwk");
}

TEST_F(Registration, AVerticalLineWithItsBasePointOnItIsRefused) {
    AddLine(5, -10, 5, 10);
    Range(-50, -50, 50, 50);
    Left(5, 0);
    EXPECT_EQ(questions.Texts().back(), "登録できる図形がありません");
    EXPECT_TRUE(dialogs.Requests.empty());
    EXPECT_EQ(Step(), 0);
}

struct Import : FigureWindow, ::testing::Test {
    Import() : FigureWindow(cmAddJwInport) {
        previous_ = SetFileBrowserRunner([this](const TFileBrowserRequest& request) {
            EXPECT_TRUE(request.Jwc && !request.Kst && !request.Jwk);
            TFileBrowserResult result;
            result.Chosen = !chosen.empty();
            result.FileName = chosen;
            result.Folder = ProgramFolder();
            return result;
        });
    }
    ~Import() { SetFileBrowserRunner(std::move(previous_)); }
    std::string chosen;

  private:
    TFileBrowserRunner previous_;
};

TEST_F(Import, PlacesTheChosenDrawingAndStaysAtStep0WithoutOne) {
    AddLine(0, 0, 10, 0);
    const std::string drawing = ProgramFolder() + "part.jwc";
    ASSERT_EQ(WriteJwDrawing(sc, drawing).Code, 0);
    sc.ClearShapes();

    Left(0, 0); // the browser closed without a choice
    EXPECT_EQ(Step(), 0);
    chosen = ProgramFolder() + "part.JWC";
    Left(0, 0);
    EXPECT_EQ(questions.Texts().back(), "図形ファイルではありません");
    EXPECT_EQ(Step(), 0);
    chosen = drawing;
    Left(0, 0);
    ASSERT_EQ(Step(), 1);
    Left(20, 30);
    EXPECT_EQ(Lines(), (TLines{{20, 30, 30, 30}}));
    ASSERT_TRUE(Esc());
    EXPECT_TRUE(Lines().empty());
}

} // namespace
