// The figure capture and the two-slot local figure clipboard: the preview's normalisation, the
// refusals, the slots moving on at each capture, and a failed write that leaves both slots.
#include "commands/edit/FigureClipboard.h"
#include "support/DocumentWindowFixture.h"

#include "engine/LayerTables.h"
#include "files/Shapesfile.h"
#include "platform/FileSystem.h"
#include "platform/PictureFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct FigureClipboard : TDocumentWindowFixture, ::testing::Test {
    FigureClipboard() {
        RemoveFile(FigureSlotPath(TFigureSlot::Newest));
        RemoveFile(FigureSlotPath(TFigureSlot::Previous));
    }
    // One selected line from (x1, y1) to (x2, y2), captured about base into the newest slot.
    bool Capture(float x1, float y1, float x2, float y2, TFloatPoint base = {0, 0}) {
        sc.ClearShapes();
        EXPECT_EQ(sc.AddLine(1, 1, x1, y1, x2, y2, 0, 1, 1), 0);
        sc.Lines[0]->Flags |= kSelectedFlag;
        TShapesBase values = kNoShapesBase;
        return CaptureToLocalClipboard(*doc, base, TBoxText::Copy, values);
    }
    // The first line's end x of a slot, or -1 without the slot.
    float SlotLineEnd(TFigureSlot slot) {
        TShapesBase values = kNoShapesBase;
        if (ReadLocalClipboard(sc, slot, values) != 1 || sc.LineBuffer.Count() == 0) return -1;
        return sc.LineBuffer[0]->X2;
    }
};

TEST(FigureNormalisation, LaysTheFigure88WideWithItsBasePointInTheSquare) {
    struct TCase {
        TFigureBox Box;
        bool Taken;
        TShapesBase Base;
    };
    const TCase cases[] = {
        {{0, 0, 44, 10}, true, {4, 4, 2, 2, 1}},
        {{-22, -11, 22, 0}, true, {48, 26, 2, 2, 1}},
        {{0, -50, 0, 50}, false, kNoShapesBase}, // a vertical line through the base point
        {{0, 0, 0, 0}, false, kNoShapesBase},    // nothing selected
    };
    for (const TCase& c : cases) {
        TShapesBase base = kNoShapesBase;
        EXPECT_EQ(NormaliseFigure(c.Box, base), c.Taken) << c.Box.MaxX;
        EXPECT_EQ(base, c.Base) << c.Box.MaxX;
    }
}

TEST_F(FigureClipboard, TheFirstCaptureWritesOnlyTheNewestSlot) {
    ASSERT_TRUE(Capture(0, 0, 10, 0));
    EXPECT_TRUE(FileExists(FigureSlotPath(TFigureSlot::Newest)));
    EXPECT_FALSE(FileExists(FigureSlotPath(TFigureSlot::Previous)));
    EXPECT_EQ(frame.status[0], "コピーしました");
    TShapesBase values = kNoShapesBase;
    EXPECT_EQ(ReadLocalClipboard(sc, TFigureSlot::Previous, values), 0);
}

TEST_F(FigureClipboard, ThreeCapturesLeaveTheLastTwo) {
    for (float end : {10.0f, 20.0f, 30.0f})
        ASSERT_TRUE(Capture(0, 0, end, 0));
    EXPECT_FLOAT_EQ(SlotLineEnd(TFigureSlot::Newest), 30);
    EXPECT_FLOAT_EQ(SlotLineEnd(TFigureSlot::Previous), 20);
}

TEST_F(FigureClipboard, ARefusedCaptureLeavesBothSlots) {
    ASSERT_TRUE(Capture(0, 0, 10, 0));
    ASSERT_TRUE(Capture(0, 0, 20, 0));
    EXPECT_FALSE(Capture(5, -5, 5, 5, {5, 0})); // a vertical line, its base point on it
    EXPECT_EQ(questions.Texts().back(), "登録できる図形がありません");
    EXPECT_EQ(frame.status[0], "");
    EXPECT_FLOAT_EQ(SlotLineEnd(TFigureSlot::Newest), 20);
    EXPECT_FLOAT_EQ(SlotLineEnd(TFigureSlot::Previous), 10);
}

// A newest slot that cannot be written (a folder stands in the way of its new file) keeps both.
TEST_F(FigureClipboard, AFailedWriteLeavesBothSlots) {
    ASSERT_TRUE(Capture(0, 0, 10, 0));
    ASSERT_TRUE(Capture(0, 0, 20, 0));
    const std::string blocker = FigureSlotPath(TFigureSlot::Newest) + ".new";
    ASSERT_TRUE(MakeFolders(blocker));
    EXPECT_FALSE(Capture(0, 0, 30, 0));
    std::filesystem::remove_all(blocker);
    EXPECT_FLOAT_EQ(SlotLineEnd(TFigureSlot::Newest), 20);
    EXPECT_FLOAT_EQ(SlotLineEnd(TFigureSlot::Previous), 10);
}

// The slot holds real-world millimetres and the scale it was written at.
TEST_F(FigureClipboard, TheSlotHoldsRealLengthsAndTheScale) {
    sc.Layers().CurrentScale = 100;
    ASSERT_TRUE(Capture(2, 0, 12, 0, {2, 0}));
    TShapesBase values = kNoShapesBase;
    ASSERT_EQ(ReadLocalClipboard(sc, TFigureSlot::Newest, values), 1);
    EXPECT_FLOAT_EQ(sc.LineBuffer[0]->X2, 1000);
    EXPECT_FLOAT_EQ(values[4], 100);
    EXPECT_FLOAT_EQ(values[0], 4);
}

} // namespace
