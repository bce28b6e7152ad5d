// Range hatching driven by clicks on a document window: the hatch file kept or chosen, a range
// that selects a square with a hole, the run that fills between them, the back-steps of every
// step, and the back-step after a run that removes exactly the run's lines.
#include "commands/draw/RangeHatch.h"
#include "HatchWindow.h"

#include <QDir>
#include <cmath>
#include <map>

namespace {

// Pattern lines every 2 mm, none through a corner of the square (a crossing at a corner counts
// once for each side that meets there).
struct RangeHatchTest : THatchWindow, ::testing::Test {
    RangeHatchTest() : THatchWindow("2", "0.5") {
        // A square 0..60 with a circle of radius 10 about its middle, and a line far away.
        sc.AddLine(1, 1, -100, -100, -90, -100, 0, 1, 1);
        const float square[][4] = {{0, 0, 60, 0}, {60, 0, 60, 60}, {60, 60, 0, 60}, {0, 60, 0, 0}};
        for (const auto& s : square)
            sc.AddLine(1, 1, s[0], s[1], s[2], s[3], 0, 1, 1);
        sc.AddArc(1, 1, 30, 30, 10, 0, 0, 1, 0, 0, 1, 1);
        Start(cmProcessHachi2);
    }
    // The range about the square, closed at step 3.
    void RangeAboutTheSquare() {
        Left(-10, -10);
        Left(70, 70);
    }
};

TEST_F(RangeHatchTest, TheSquareHatchedAroundItsHoleTakenBackAndHatchedAgain) {
    ChooseHatch();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].FilterIndex, 5);
    ASSERT_EQ(doc->CommandStep, 1);
    Left(-10, -10);
    EXPECT_EQ(doc->CommandStep, 2);
    Right(70, 70); // either button closes the range
    ASSERT_EQ(doc->CommandStep, 3);
    EXPECT_TRUE(frame.Enabled("ProcessAreaAddAction")) << "the range can still grow";
    Right(30, 30); // either button runs
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(frame.status[0], QString::fromUtf8("ハッチ完了"));
    EXPECT_EQ(doc->Area.X1, -10);
    EXPECT_EQ(doc->Area.Y2, 70);
    const int made = HatchLines();
    ASSERT_GT(made, 20);
    // The pieces of each pattern line x - y = s add up to its chord in the square less its chord
    // in the hole.
    std::map<long, double> lengths;
    for (int i = 6; i <= sc.GetLineCount(); ++i) {
        const TALine& l = *sc.GetLine(i);
        lengths[std::lround((l.X1 - l.Y1) * 10)] += std::hypot(l.X2 - l.X1, l.Y2 - l.Y1);
    }
    EXPECT_EQ(lengths.size(), 60u);
    for (auto [key, length] : lengths) {
        const double s = double(key) / 10, d = std::fabs(s) / std::sqrt(2.0);
        const double hole = d < 10 ? 2 * std::sqrt(100 - d * d) : 0;
        EXPECT_NEAR(length, std::sqrt(2.0) * (60 - std::fabs(s)) - hole, 0.01) << s;
    }
    QDir().mkpath(KS_ARTIFACTS_DIR);
    EXPECT_TRUE(sc.BackBuffer.Image().save(KS_ARTIFACTS_DIR "/range-hatch.png"));
    // The back-step removes the run's lines only, also when other shapes are selected.
    sc.Lines[0]->Flags |= kSelectedFlag;
    ASSERT_TRUE(Esc());
    EXPECT_EQ(HatchLines(), 0);
    EXPECT_EQ(sc.GetLineCount(), 5);
    EXPECT_EQ(doc->CommandStep, 1);
    RangeAboutTheSquare();
    Left(30, 30);
    EXPECT_EQ(HatchLines(), made);
    // A left click at step 0 keeps the file without asking.
    Left(0, 0);
    EXPECT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(doc->CommandStep, 1);
}

TEST_F(RangeHatchTest, BackStepsOfEveryStep) {
    struct Case {
        int clicks; // of: file, first corner, second corner
        int stepAfterEsc;
        bool escStillOn;
    };
    for (const Case c : {Case{1, 0, false}, Case{2, 1, true}, Case{3, 1, true}}) {
        Start(cmProcessHachi2);
        dialogs.Choose({hatch}, 5);
        const float points[][2] = {{0, 0}, {-10, -10}, {70, 70}};
        for (int i = 0; i < c.clicks; ++i)
            Right(points[i][0], points[i][1]);
        ASSERT_EQ(doc->CommandStep, c.clicks) << c.clicks;
        ASSERT_TRUE(Esc());
        EXPECT_EQ(doc->CommandStep, c.stepAfterEsc) << c.clicks;
        EXPECT_EQ(doc->EscEnabled, c.escStillOn) << c.clicks;
        EXPECT_EQ(sc.GetLineCount(), 5);
    }
}

TEST_F(RangeHatchTest, ACancelledChoiceOrAMissingFileRunsNothing) {
    Right(0, 0); // the dialog cancelled
    EXPECT_EQ(doc->CommandStep, 0);
    ChooseHatch();
    RangeAboutTheSquare();
    QFile::remove(QString::fromStdString(hatch));
    Left(30, 30);
    EXPECT_EQ(questions.Texts().back(), QString::fromUtf8("ハッチングファイルが存在しません."));
    EXPECT_EQ(doc->CommandStep, 3);
    EXPECT_EQ(sc.GetLineCount(), 5);
}

} // namespace
