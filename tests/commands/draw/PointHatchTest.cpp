// Point hatching driven by clicks on a document window: the hatch file chosen or kept, a
// triangle's boundary closed by a click on its start or by Quit, the run through a hatch macro,
// the back-step that removes exactly the run's lines, and a boundary that reaches 50 entries.
#include "commands/draw/PointHatch.h"
#include "HatchWindow.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

namespace {

struct PointHatchTest : THatchWindow, ::testing::Test {
    PointHatchTest() : THatchWindow("4", "0") { Start(cmProcessHachi); }
    void Triangle() {
        Left(0, 0);
        Left(60, 0);
        Left(0, 60);
    }
    // Pixels of the control in the triangle's inside that differ from the background.
    int InkInside() const {
        int n = 0;
        for (int y = 5; y < 30; ++y)
            for (int x = 5; x < 30; ++x) {
                const TPoint p = Pixel(float(x), float(y));
                n += sc.ControlSurface.Pixel(p.X, p.Y) != sc.Palette[0];
            }
        return n;
    }
};

TEST_F(PointHatchTest, ATriangleHatchedTakenBackAndHatchedAgain) {
    sc.AddLine(1, 1, -100, -100, -90, -100, 0, 1, 1); // a line of the drawing, selected below
    ChooseHatch();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].FilterIndex, 5);
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadString("File", "Hatch", ""),
              folder.path().toStdString() + "/");
    ASSERT_EQ(doc->CommandStep, 1);
    Triangle();
    EXPECT_EQ(doc->CommandStep, 2);
    Left(0, 0); // on the start: closed
    ASSERT_EQ(doc->CommandStep, 3);
    Left(30, 30); // run
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(frame.status[0], QString::fromUtf8("ハッチ完了"));
    const int made = HatchLines();
    ASSERT_GT(made, 10);
    for (int i = 2; i <= sc.GetLineCount(); ++i) {
        const TALine& l = *sc.GetLine(i);
        for (auto [x, y] : {std::pair{l.X1, l.Y1}, std::pair{l.X2, l.Y2}}) {
            EXPECT_GE(x, -1e-3f);
            EXPECT_GE(y, -1e-3f);
            EXPECT_LE(x + y, 60.001f);
        }
    }
    EXPECT_EQ(doc->Area.X0, 0);
    EXPECT_EQ(doc->Area.X2, 60);
    EXPECT_GT(InkInside(), 0);
    // The back-step removes the run's lines only, also when other shapes are selected.
    sc.Lines[0]->Flags |= kSelectedFlag;
    ASSERT_TRUE(Esc());
    EXPECT_EQ(HatchLines(), 0);
    EXPECT_EQ(sc.GetLineCount(), 1);
    EXPECT_EQ(doc->CommandStep, 3);
    EXPECT_EQ(InkInside(), 0) << "the hatch is gone from the screen too";
    Left(30, 30); // the same file on the same boundary
    EXPECT_EQ(HatchLines(), made);
    // A left click at step 0 keeps the file without asking.
    Left(0, 0);
    EXPECT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(doc->CommandStep, 1);
}

TEST_F(PointHatchTest, ClosingRulesAndTheStatusLine) {
    ChooseHatch();
    // P1, P2, P1: too few points, still collecting.
    Left(10, 20);
    Left(50, 20);
    Left(10, 20);
    EXPECT_EQ(questions.Texts().back(), QString::fromUtf8("指示点が足りません。"));
    EXPECT_EQ(doc->CommandStep, 2);
    ASSERT_TRUE(Esc());
    Start(cmProcessHachi);
    Left(0, 0); // the file is kept
    Left(10, 20);
    Left(50, 20);
    Left(50, 60);
    doc->Finish(); // Quit closes the triangle
    ASSERT_EQ(doc->CommandStep, 3);
    EXPECT_EQ(doc->PointCount, 4);
    Left(20, 30);
    EXPECT_EQ(frame.status[0], QString::fromUtf8("ハッチ完了"));
    EXPECT_EQ(doc->Area.X1, 10);
    EXPECT_EQ(doc->Area.Y2, 60);
    EXPECT_EQ(doc->Area.X0, 10);
    EXPECT_EQ(doc->Area.Y0, 20);
}

// The boundary never passes 50 entries: the 50th closes it, and points clicked after going back
// to step 2, or Quit then, close it again on the same entry.
TEST_F(PointHatchTest, FiftyEntriesAtMost) {
    ChooseHatch();
    for (int i = 0; i < 50; ++i)
        Left(float(i * 2), float((i % 2) * 5));
    EXPECT_EQ(doc->PointCount, kHatchBoundaryEntries);
    EXPECT_EQ(doc->CommandStep, 3);
    EXPECT_EQ(questions.Texts().back(),
              QString::fromUtf8("要素数は５０点以内です。開始点を終了点にします。"));
    Right(50, 50); // back to step 2
    Left(20, 80);
    Left(30, 80);
    EXPECT_EQ(doc->PointCount, kHatchBoundaryEntries);
    Right(50, 50);
    doc->Finish();
    EXPECT_EQ(doc->PointCount, kHatchBoundaryEntries);
    EXPECT_EQ(doc->Points[kHatchBoundaryEntries].X, doc->Points[1].X);
    Left(10, 1); // runs on the 50 entries
    EXPECT_EQ(doc->CommandStep, 0);
}

TEST_F(PointHatchTest, AMissingHatchFileStaysAtTheRun) {
    ChooseHatch();
    Triangle();
    doc->Finish();
    QFile::remove(QString::fromStdString(hatch));
    Left(10, 10);
    EXPECT_EQ(questions.Texts().back(), QString::fromUtf8("ハッチングファイルが存在しません."));
    EXPECT_EQ(doc->CommandStep, 3);
    EXPECT_EQ(sc.GetLineCount(), 0);
}

} // namespace
