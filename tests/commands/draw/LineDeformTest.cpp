// Line deformation driven by clicks on a document window with the test data's pattern file: the
// picker's result through its seam, the pattern laid along one line (with the scale tool's
// factors), between two lines brought to their corner, fitted onto one line, and the back-step
// that takes back exactly the application's shapes and the instruction lines it removed.
#include "commands/draw/LineDeform.h"
#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/DocumentWindowFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct LineDeformTest : TDocumentWindowFixture, ::testing::Test {
    QTemporaryDir dir;
    std::string file;
    std::optional<TPatternChoice> choice;
    std::vector<std::string> offered; // the last file the picker was shown each time

    LineDeformTest() {
        InstallCommandList();
        const QString copy = dir.filePath("patterns.dat");
        QFile::copy(QStringLiteral(KS_TEST_SOURCE_DIR "/data/senhen/patterns.dat"), copy);
        file = QStringToCp932(copy);
        SetPatternPicker([this](TScaleCanvas&, const std::string& last) {
            offered.push_back(last);
            return choice;
        });
        sc.DocumentSettings().CurrentColor = 5;
        Start(cmProcessSenHenkei);
    }
    ~LineDeformTest() override {
        SetPatternPicker(nullptr);
        ModeHandlers().Clear();
    }
    // The picker's answer for pattern `number` of the fixture, then the click that chooses it.
    void Choose(int number, int lineCount) {
        choice = TPatternChoice{file, Utf8ToCp932("試験用"), number, lineCount};
        Left(0, 100);
    }
    TLineDeform& Command() { return *static_cast<TLineDeform*>(doc->Command()); }
    void ExpectLine(int i, float x1, float y1, float x2, float y2) {
        SCOPED_TRACE(i);
        ASSERT_LT(i, sc.Lines.Count());
        const TALine& l = Line(i);
        const auto at = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
        const bool same = at(l.X1, x1) && at(l.Y1, y1) && at(l.X2, x2) && at(l.Y2, y2);
        const bool reversed = at(l.X1, x2) && at(l.Y1, y2) && at(l.X2, x1) && at(l.Y2, y1);
        EXPECT_TRUE(same || reversed) << l.X1 << "," << l.Y1 << " " << l.X2 << "," << l.Y2;
    }
};

// A one-line pattern: the row tied to both ends replaces the indicated line (30), the tick is laid
// at the base point's foot with the scale tool's factors (1 and 1 while it is off). Esc puts the
// line back as it was picked and removes the pattern; a second Esc is not offered.
TEST_F(LineDeformTest, AlongOneLineWithItsScale) {
    struct Case {
        const char* name;
        bool scaleDown;
        float sx, sy;
    } const cases[] = {{"scale off", false, 1, 1}, {"scale on", true, 2, 0.5f}};
    tools.ScaleX = 2, tools.ScaleY = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools.SetScaleButton.Down = c.scaleDown;
        sc.ClearShapes();
        sc.AddLine(3, 2, -40, 0, 40, 0, 0, 1, 1);
        Start(cmProcessSenHenkei);
        Choose(1, 1);
        ASSERT_EQ(doc->CommandStep, 1);
        EXPECT_EQ(frame.prompt, QStringLiteral("【") + Cp932ToQString(file) +
                                    QStringLiteral("-試験用】-No【1】 指示線数【1】") +
                                    TMode(cmProcessSenHenkei, 1).Prompt);
        Left(-30, 0);
        ASSERT_EQ(doc->CommandStep, 2);
        EXPECT_EQ(frame.prompt,
                  QStringLiteral("[ 基準点 ]を指定してください。<L>任意点 <R>検索点"));
        Left(20, 5);
        EXPECT_EQ(doc->CommandStep, 1);
        EXPECT_FLOAT_EQ(Command().ScaleX, c.sx);
        EXPECT_FLOAT_EQ(Command().ScaleY, c.sy);
        ASSERT_EQ(sc.Lines.Count(), 2);
        ExpectLine(0, -40, 0, 40, 0);
        EXPECT_EQ(Line(0).COLOR, 5) << "the copy takes the current colour";
        ExpectLine(1, 20, 2 * c.sy, 20, -2 * c.sy);
        EXPECT_EQ(Line(1).COLOR, 3);

        ASSERT_TRUE(Esc());
        ASSERT_EQ(sc.Lines.Count(), 1);
        ExpectLine(0, -40, 0, 40, 0);
        EXPECT_EQ(Line(0).COLOR, 3);
        EXPECT_EQ(Line(0).STYLE, 2);
        EXPECT_EQ(doc->CommandStep, 1);
        EXPECT_FALSE(Esc());
    }
    // The file chosen is kept under [File] and offered to the picker next time.
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadString("File", "SenHenDataIn", ""), file);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], file);
}

// Two lines that stop short of each other are brought to their corner first; when the corner
// would cut line 1, line 1 keeps what it had. Esc restores exactly the lines the application
// removed (both after 30, only line 1 after 10), as they were picked.
TEST_F(LineDeformTest, BetweenTwoLines) {
    struct Case {
        const char* name;
        int pattern;
        float line1End;
        int linesAfter, linesBack;
    } const cases[] = {
        {"short of the corner, both replaced", 3, -10, 2, 2},
        {"corner would cut line 1, line 1 replaced", 4, 10, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        sc.AddLine(3, 1, -50, 0, c.line1End, 0, 0, 1, 1);
        sc.AddLine(4, 1, 0, 10, 0, 50, 0, 1, 1);
        Start(cmProcessSenHenkei);
        Choose(c.pattern, 2);
        Left(-30, 0);
        ASSERT_EQ(doc->CommandStep, 2);
        EXPECT_EQ(frame.prompt, TMode(cmProcessSenHenkei, 2).Prompt);
        Left(0, 30);
        EXPECT_EQ(doc->CommandStep, 1);
        ASSERT_EQ(sc.Lines.Count(), c.linesAfter);
        if (c.pattern == 3) {
            ExpectLine(0, -50, 0, 0, 0);
            ExpectLine(1, 0, 0, 0, 50);
        } else {
            ExpectLine(0, 0, 0, 0, 50); // line 2, brought to the corner, stays
            ExpectLine(1, -50, 0, 0, 0);
        }
        ASSERT_TRUE(Esc());
        ASSERT_EQ(sc.Lines.Count(), c.linesBack);
        if (c.pattern == 3) {
            ExpectLine(0, -50, 0, -10, 0);
            ExpectLine(1, 0, 10, 0, 50);
        } else {
            ExpectLine(0, 0, 0, 0, 50);
            ExpectLine(1, -50, 0, 10, 0);
            EXPECT_EQ(Line(1).COLOR, 3);
        }
        EXPECT_FALSE(Esc());
    }
}

// The same line picked twice leaves the command at step 2 and says so; a miss says so too.
TEST_F(LineDeformTest, SecondLineRefusals) {
    sc.AddLine(3, 1, -50, 0, -10, 0, 0, 1, 1);
    Choose(3, 2);
    Left(-30, 0);
    Left(-20, 0);
    EXPECT_EQ(doc->CommandStep, 2);
    EXPECT_EQ(frame.status[0], QStringLiteral("線１と同じ線です！"));
    Left(100, 100);
    EXPECT_EQ(doc->CommandStep, 2);
    EXPECT_EQ(frame.status[0], QStringLiteral("検索線なし！"));
    EXPECT_EQ(sc.Lines.Count(), 1);
}

// A count-0 pattern is fitted onto the picked line from its nearer end at once and replaces it;
// Esc brings the line back and removes exactly the pattern's lines, nothing of the preview.
TEST_F(LineDeformTest, FittedOntoOneLine) {
    sc.AddLine(3, 1, -40, 0, 40, 0, 0, 1, 1);
    Choose(2, 0);
    EXPECT_GT(sc.LineBuffer.Count(), 0) << "the raw pattern waits in the work buffer";
    Left(30, 0);
    EXPECT_EQ(doc->CommandStep, 1);
    ASSERT_EQ(sc.Lines.Count(), 2);
    ExpectLine(0, -40, 0, 40, 0);
    ExpectLine(1, 38, 0, 38, 3);
    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Lines.Count(), 1);
    ExpectLine(0, -40, 0, 40, 0);
    EXPECT_FALSE(Esc());
}

// A pattern file that went away is told and the command stays at its step; a cancelled picker
// leaves the command at step 0.
TEST_F(LineDeformTest, UnreadableFileAndCancel) {
    sc.AddLine(3, 1, -40, 0, 40, 0, 0, 1, 1);
    Choose(1, 1);
    Left(-30, 0);
    ASSERT_EQ(doc->CommandStep, 2);
    ASSERT_TRUE(QFile::remove(Cp932ToQString(file)));
    Left(20, 5);
    EXPECT_EQ(doc->CommandStep, 2);
    ASSERT_FALSE(questions.Texts().empty());
    EXPECT_EQ(questions.Texts().back(),
              QStringLiteral("線変形データファイルを開けません。\n") + Cp932ToQString(file));
    EXPECT_EQ(sc.Lines.Count(), 1);

    Start(cmProcessSenHenkei);
    choice.reset();
    Left(0, 100);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(offered.back(), "") << "a pattern file that no longer exists is not offered";
}

} // namespace
