// Line-deformation patterns: reading patterns from a pattern file (separators and their preview
// scales, name rows and line counts, the 60-row limit, expressions, attributes left to the
// operation) and laying them into a drawing (the results 0, 1, 10, 20, 30, full circles, the
// text question, and the fitted application at every drawing scale).
#include "dialogs/Sendata.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "support/CanvasFixtures.h"
#include "support/ScriptedQuestions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const std::string kFixture = std::string(KS_TEST_SOURCE_DIR) + "/data/senhen/patterns.dat";

struct SendataTest : ::testing::Test {
    TScriptedQuestions questions;
    TScaleCanvas sc;
    QTemporaryDir dir;

    SendataTest() {
        MakePixelCanvas(sc, 200, 200);
        sc.DocumentSettings().CurrentColor = 4;
        sc.DocumentSettings().CurrentLineType = 2;
        sc.Layers().CurrentGroup = 1;
        sc.Layers().CurrentLayer = 21;
    }
    // A pattern file of the lines (UTF-8 here, CP932 in the file), pattern `number` loaded.
    TASenData Load(const std::vector<std::string>& lines, int number = 1) {
        std::vector<std::string> cp932;
        for (const std::string& l : lines)
            cp932.push_back(Utf8ToCp932(l));
        const std::string path = QStringToCp932(dir.filePath("p.dat"));
        EXPECT_TRUE(SaveTextFile(path, cp932));
        return TASenData(sc, path, number);
    }
    // A one-pattern file: a separator, then the rows.
    TASenData Pattern(std::vector<std::string> rows) {
        rows.insert(rows.begin(), {"*data", "1", "990"});
        return Load(rows);
    }
};

// The fixture's four patterns: names, line counts, preview scales (from the separator that ends
// each; the last keeps 1.0), rows; a number past the last separator gives an empty pattern.
TEST_F(SendataTest, FixturePatterns) {
    // clang-format off
    struct Case { int number; const char* name; int lineCount; float scale; int rows; } const cases[] = {
        {1, "置換", 1, 0.6f, 2},
        {2, "合わせ", 0, 1.0f, 2},
        {3, "角", 2, 0.8f, 2},
        {4, "片側", 2, 1.0f, 1},
        {5, "", 0, 1.0f, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const TASenData d(sc, kFixture, c.number);
        EXPECT_EQ(d.LoadResult, TSenLoad::Loaded);
        EXPECT_EQ(Cp932ToQString(d.PatternName), QString::fromUtf8(c.name));
        EXPECT_EQ(d.LineCount, c.lineCount);
        EXPECT_FLOAT_EQ(d.PreviewScale, c.scale);
        EXPECT_EQ(d.RowCount, c.rows);
    }
    EXPECT_TRUE(questions.Shown.empty());
}

// The fixture saved by an editor in UTF-8, with its mark or without, gives the same patterns.
TEST_F(SendataTest, PatternsOfAFileSavedInUtf8) {
    std::string cp932;
    ASSERT_TRUE(LoadFileBytes(kFixture, cp932));
    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(mark.empty() ? "without the mark" : "with the mark");
        const std::string path = QStringToCp932(dir.filePath("utf8.dat"));
        ASSERT_TRUE(SaveFileBytes(path, mark + Cp932ToUtf8(cp932)));
        for (int number = 1; number <= 4; ++number) {
            const TASenData fromUtf8(sc, path, number), fromCp932(sc, kFixture, number);
            EXPECT_EQ(fromUtf8.PatternName, fromCp932.PatternName) << number;
            EXPECT_EQ(fromUtf8.RowCount, fromCp932.RowCount) << number;
        }
    }
}

// "#995" is a comment and separates nothing; "995x" separates (three characters count).
TEST_F(SendataTest, SeparatorsAndComments) {
    const std::vector<std::string> file = {
        "*data", "2", "990",           "00,00,0,0,1,1", "#995",
        "  # x", "",  "00,00,0,0,2,2", "995x",          "00,00,0,0,3,3"};
    const TASenData first = Load(file, 1);
    EXPECT_EQ(first.RowCount, 2);
    EXPECT_FLOAT_EQ(first.PreviewScale, 0.6f);
    const TASenData second = Load(file, 2);
    ASSERT_EQ(second.RowCount, 1);
    EXPECT_FLOAT_EQ(second.Rows[0].X2, 3);
    EXPECT_FLOAT_EQ(second.PreviewScale, 1.0f);
}

// Name rows: the name is the row from its second character; a digit 0..2 is the line count, a
// letter counts 0, 3 or more counts the rows tied to a line (point code 10 or 20 in either code).
TEST_F(SendataTest, NameRowsAndLineCounts) {
    const std::vector<std::string> tied = {"10,00,0,0,1,1", "00,20,0,0,1,1", "00,00,0,0,1,1",
                                           "110,00,0,0,1,1"};
    // clang-format off
    struct Case { const char* name; std::vector<std::string> rows; const char* patternName; int lineCount; } const cases[] = {
        {"digit 2", {"2 word", "00,00,0,0,1,1"}, "word", 2},
        {"letter", {"a word", "00,00,0,0,1,1"}, "word", 0},
        {"digit 5 counts", {"5 counted", tied[0], tied[1], tied[2], tied[3]}, "counted", 3},
        {"5 wins over a later 1", {"5 x", tied[0], "2 y"}, "y", 1},
        {"no name row", {"00,00,0,0,1,1"}, "", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TASenData d = Pattern(c.rows);
        EXPECT_EQ(d.PatternName, c.patternName);
        EXPECT_EQ(d.LineCount, c.lineCount);
    }
}

// 61 data rows load 60; a coordinate may be an expression; a row of codes and coordinates alone
// leaves colour, line type and layer 0 for the operation, present but empty fields take the
// current ones at once.
TEST_F(SendataTest, RowsAndFields) {
    std::vector<std::string> many;
    for (int i = 0; i < 61; ++i)
        many.push_back("00,00,0,0," + std::to_string(i + 1) + ",0");
    EXPECT_EQ(Pattern(many).RowCount, 60);

    TASenData d = Pattern({"00,00,10*2,0,1,1", "00,00,0,0,1,1,,,,", "00,00,1,1,2,2,7,3,5,abc,2.5"});
    ASSERT_EQ(d.RowCount, 3);
    EXPECT_FLOAT_EQ(d.Rows[0].X1, 20);
    EXPECT_EQ(d.Rows[0].Color, 0);
    EXPECT_EQ(d.Rows[0].LineType, 0);
    EXPECT_EQ(d.Rows[0].Layer, 0);
    EXPECT_EQ(d.Rows[1].Color, 4);
    EXPECT_EQ(d.Rows[1].LineType, 2);
    EXPECT_EQ(d.Rows[1].Layer, 21);
    EXPECT_EQ(d.Rows[2].Color, 7);
    EXPECT_EQ(d.Rows[2].Text, "abc");
    EXPECT_FLOAT_EQ(d.Rows[2].Value, 2.5f);

    // The applications' rule: colour and line type below 1 current, layer in the current group.
    d.FillAttributes(d.Rows[0], TSenFill::Apply, nullptr);
    EXPECT_EQ(d.Rows[0].Color, 4);
    EXPECT_EQ(d.Rows[0].LineType, 2);
    EXPECT_EQ(d.Rows[0].Layer, 16);
    d.FillAttributes(d.Rows[2], TSenFill::Apply, nullptr);
    EXPECT_EQ(d.Rows[2].Layer, 21);
}

// One-line application: a row tied to both ends becomes the line itself (30); parallel lines give
// the two-line application nothing to do (0); Cancel on the text question abandons it (1).
TEST_F(SendataTest, ApplicationResults) {
    sc.AddLine(3, 1, 0, 0, 40, 0, 5, 1, 1);
    TALine& line = *sc.Lines[0];
    TASenData both = Pattern({"1 r", "10,10,0,0,0,0"});
    EXPECT_EQ(both.ApplyToLine(line, 5, 1, 30, 1, 1, 1), 30);
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_FLOAT_EQ(sc.Lines[1]->X1, 0);
    EXPECT_FLOAT_EQ(sc.Lines[1]->X2, 40);
    EXPECT_EQ(sc.Lines[1]->COLOR, 4);

    sc.AddLine(3, 1, 0, 10, 40, 10, 5, 1, 1);
    const int lines = sc.Lines.Count();
    TASenData two = Pattern({"2 r", "10,20,0,0,0,0"});
    EXPECT_EQ(two.ApplyBetweenLines(*sc.Lines[0], *sc.Lines[2], 1, 0, 1, 10, 1, 1), 0);
    EXPECT_EQ(sc.Lines.Count(), lines);

    questions.Inputs.push_back(std::nullopt);
    TASenData asked = Pattern({"1 t", "10,10,0,0,0,0", "20000,00,0,0,10,0,10000,2,0,x"});
    EXPECT_EQ(asked.ApplyToLine(*sc.Lines[0], 5, 1, 30, 1, 1, 1), 1);
    EXPECT_EQ(sc.Lines.Count(), lines);
    EXPECT_EQ(sc.Texts.Count(), 0);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_EQ(questions.Shown[0].caption, QString::fromUtf8("入力ダイアログ"));
    EXPECT_EQ(questions.Shown[0].text, QString::fromUtf8("文字を入力してください"));

    // Answered, the text is laid at the base point's foot.
    sc.ClearBuffers();
    questions.Inputs.push_back(QStringLiteral("AB"));
    TASenData answered = Pattern({"1 t", "20000,00,0,0,10,0,10000,2,0,x"});
    EXPECT_EQ(answered.ApplyToLine(*sc.Lines[0], 5, 1, 30, 1, 1, 1), 0);
    ASSERT_EQ(sc.Texts.Count(), 1);
    EXPECT_EQ(sc.Texts[0]->TEXT, "AB");
    EXPECT_EQ(sc.Texts[0]->Font, Cp932Literal("ＭＳ ゴシック"));
}

// Text rows: the anchor digit reads like a keypad from the bottom, the last two digits are the
// text kind (one the drawing lacks takes the current kind), the thousands vertical writing (whose
// anchor is always bottom left). The text stands on its box's bottom-left corner; a preview scale
// multiplies the kind's sizes.
TEST_F(SendataTest, TextRows) {
    sc.TextStyle().TextNo = 3;
    const TASenData d = Pattern({"01,01,0,0,10,0,10000,2,0,AB"});
    ASSERT_EQ(d.Rows[0].Kind, TSenData::KindText);
    // clang-format off
    struct Case { int lineType, anchor, kind, vertical; } const cases[] = {
        {2, 2, 2, 0},
        {102, 3, 2, 0},
        {402, 8, 2, 0},
        {605, 0, 5, 0},
        {802, 6, 2, 0},
        {902, 2, 2, 0},
        {1502, 2, 2, 1},
        {499, 8, 3, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineType);
        TSenData row = d.Rows[0];
        row.LineType = c.lineType;
        TSenTextShape t;
        ASSERT_TRUE(d.TextShapeOf(row, 10, 20, 0, 1, t));
        EXPECT_EQ(t.Anchor, c.anchor);
        EXPECT_EQ(t.Kind, c.kind);
        EXPECT_EQ(t.Vertical, c.vertical);
    }
    TSenData row = d.Rows[0];
    TSenTextShape full, half;
    ASSERT_TRUE(d.TextShapeOf(row, 10, 20, 0, 1, full));
    ASSERT_TRUE(d.TextShapeOf(row, 10, 20, 0, 0.5f, half));
    EXPECT_FLOAT_EQ(full.X, 10);
    EXPECT_FLOAT_EQ(full.Y, 20);
    EXPECT_FLOAT_EQ(half.Height, full.Height / 2);
    row.Text.clear();
    EXPECT_FALSE(d.TextShapeOf(row, 10, 20, 0, 1, full)) << "no width";
}

// The picker's preview: real shapes at the separator's scale, by the row's own values (a text
// row with a value is a line, a preview-only row a line in colour 30000); a text of no width
// ends the drawing.
TEST_F(SendataTest, Preview) {
    TASenData d = Load({"*data", "1", "990", "01,01,0,0,10,0", "101,01,0,0,0,10,3,2,5",
                        "01,01,2,2,90,180,5,1,0,E,4", "01,01,0,0,2,2,30000",
                        "01,01,0,0,6,0,10000,201,0,x,3", "01,01,4,4,4,4,10000,1,0,AB",
                        "01,01,4,4,4,4,10000,201,0,,0", "01,01,0,0,3,3", "994"});
    ASSERT_FLOAT_EQ(d.PreviewScale, 0.5f);
    ASSERT_TRUE(d.DrawPreview());
    // clang-format off
    struct Line { float x2, y2; int color, lineType, layer; } const lines[] = {
        {5, 0, 4, 2, 21}, {0, 5, 15, 1, 0}, {1, 1, 30000, 2, 21}, {3, 0, 10000, 201, 21},
    };
    // clang-format on
    ASSERT_EQ(sc.Lines.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TALine& l = *sc.Lines[i];
        EXPECT_FLOAT_EQ(l.X2, lines[i].x2) << i;
        EXPECT_FLOAT_EQ(l.Y2, lines[i].y2) << i;
        EXPECT_EQ(l.COLOR, lines[i].color) << i;
        EXPECT_EQ(l.STYLE, lines[i].lineType) << i;
        EXPECT_EQ(l.LAYAR, lines[i].layer) << i;
    }
    ASSERT_EQ(sc.Arcs.Count(), 1);
    EXPECT_FLOAT_EQ(sc.Arcs[0]->R, 2);
    EXPECT_FLOAT_EQ(sc.Arcs[0]->X, 1);
    EXPECT_FLOAT_EQ(sc.Arcs[0]->SA, 90);
    ASSERT_EQ(sc.Texts.Count(), 1);
    EXPECT_EQ(sc.Texts[0]->TEXT, "AB");
    // The canvas gives a text its kind's sizes; the base point follows the scale.
    EXPECT_FLOAT_EQ(sc.Texts[0]->X1, 2);
    EXPECT_FLOAT_EQ(sc.Texts[0]->Y1, 2);
    EXPECT_FALSE(Pattern({"*"}).DrawPreview());
}

// The command's rubber-band rows: the reference rows (10 and/or 20 as met) with the angle of the
// line ordered by x, and the raw line rows; arcs are passed over, "1xx" rows take the line's
// attributes in the guide lines.
TEST_F(SendataTest, GuideAndPatternLines) {
    TALine line;
    line.X1 = 0, line.Y1 = 0, line.X2 = 40, line.Y2 = 10, line.COLOR = 9, line.STYLE = 3;
    const std::vector<std::string> rows = {"110,00,0,0,1,1", "00,10,0,0,2,2", "01,00,0,0,3,3",
                                           "00,00,0,0,4,4", "01,01,0,0,0,90,0,0,0,e,5"};
    TASenData guide = Pattern(rows);
    float angle = 0;
    EXPECT_EQ(guide.AddGuideLines(line, angle), 30);
    EXPECT_NEAR(angle, -165.9638f, 1e-3);
    ASSERT_EQ(sc.LineBuffer.Count(), 3);
    EXPECT_EQ(sc.LineBuffer[0]->COLOR, 9);
    EXPECT_EQ(sc.LineBuffer[1]->COLOR, 4);
    EXPECT_FLOAT_EQ(sc.LineBuffer[2]->X2, 3);
    sc.ClearBuffers();
    TASenData raw = Pattern(rows);
    EXPECT_EQ(raw.AddPatternLines(), 1);
    EXPECT_EQ(sc.LineBuffer.Count(), 4);
    EXPECT_EQ(sc.ArcBuffer.Count(), 0);
    EXPECT_EQ(Pattern({"*"}).AddPatternLines(), 0);
}

// Two-line application: rows coded 2 turn with line 2 less the pattern's own angle for it, which
// the last row tied to line 2 gives; a second point tied to line 2 takes its end (20).
TEST_F(SendataTest, BetweenLinesTurnsWithLine2) {
    // clang-format off
    struct Case { const char* name; std::vector<std::string> rows; int result; float x2, y2; } const cases[] = {
        {"no own angle: turned by line 2 less 90", {"2 t", "02,02,0,0,0,10"}, 0, 7.0710678f, 7.0710678f},
        {"own angle of line 2 taken off", {"2 t", "00,20,0,0,10,10", "02,02,0,0,0,10"}, 20, 0, 10},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        sc.ClearBuffers();
        sc.AddLine(3, 1, -50, 0, -10, 0, 5, 1, 1);
        sc.AddLine(3, 1, 10, 10, 40, 40, 5, 1, 1);
        TASenData d = Pattern(c.rows);
        EXPECT_EQ(d.ApplyBetweenLines(*sc.Lines[0], *sc.Lines[1], -30, 0, 30, 30, 1, 1), c.result);
        const TALine& turned = *sc.Lines[sc.Lines.Count() - 1];
        EXPECT_NEAR(turned.X1, 0, 1e-4);
        EXPECT_NEAR(turned.Y1, 0, 1e-4);
        EXPECT_NEAR(turned.X2, c.x2, 1e-4);
        EXPECT_NEAR(turned.Y2, c.y2, 1e-4);
        if (c.result == 20) {
            EXPECT_NEAR(sc.Lines[2]->X2, 40, 1e-4);
            EXPECT_NEAR(sc.Lines[2]->Y2, 40, 1e-4);
        }
    }
}

// Arcs: ends that meet after the turn make a full circle, a radius scaled by sx; "e" with value 0
// is a line.
TEST_F(SendataTest, ArcRows) {
    sc.AddLine(3, 1, 0, 0, 0, 40, 5, 1, 1); // direction 90 degrees
    TASenData d = Pattern({"1 a", "01,01,0,0,45,405,0,0,0,e,5", "01,01,0,0,0,90,0,0,0,e,5",
                           "00,00,0,0,10,0,0,0,0,e,0"});
    EXPECT_EQ(d.Rows[0].Kind, TSenData::KindArc);
    EXPECT_EQ(d.Rows[2].Kind, TSenData::KindLine);
    EXPECT_EQ(d.ApplyToLine(*sc.Lines[0], 0, 1, 0, 20, 2, 2), 0);
    ASSERT_EQ(sc.Arcs.Count(), 2);
    EXPECT_FLOAT_EQ(sc.Arcs[0]->R, 10);
    EXPECT_FLOAT_EQ(sc.Arcs[0]->X, 0);
    EXPECT_FLOAT_EQ(sc.Arcs[0]->Y, 20);
    EXPECT_FLOAT_EQ(sc.Arcs[0]->SA, 0) << "a full circle";
    EXPECT_FLOAT_EQ(sc.Arcs[0]->EA, 360) << "a full circle";
    EXPECT_NE(sc.Arcs[1]->SA, sc.Arcs[1]->EA) << "a quarter stays an arc";
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_FLOAT_EQ(sc.Lines[1]->Y1, 20);
    EXPECT_FLOAT_EQ(sc.Lines[1]->X2, 20);
}

// The fitted application lays the pattern from the end nearer the click: a reference row runs to
// the far end at every drawing scale, other rows are divided by the scale.
TEST_F(SendataTest, FittedAtEveryScale) {
    for (const float scale : {1.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        sc.ClearShapes();
        sc.ClearBuffers();
        sc.Layers().CurrentScale = scale;
        sc.AddLine(3, 1, 0, 0, 40, 0, 5, 1, 1);
        TASenData d = Pattern({"0 f", "10,00,0,0,0,0", "01,01,-4,0,-4,8"});
        EXPECT_EQ(d.AddFittedToLine(*sc.Lines[0], 38, 1), 10);
        ASSERT_EQ(sc.Lines.Count(), 3);
        const TALine& ref = *sc.Lines[1];
        EXPECT_NEAR(std::min(ref.X1, ref.X2), 0, 1e-4);
        EXPECT_NEAR(std::max(ref.X1, ref.X2), 40, 1e-4);
        const TALine& tick = *sc.Lines[2];
        EXPECT_NEAR(tick.X1, 40 - 4 / scale, 1e-4);
        EXPECT_NEAR(tick.Y2, 8 / scale, 1e-4) << "the pattern's x axis points at the nearer end";
    }
}

// The file name: empty is told at once; a file that cannot be read is left to the caller.
TEST_F(SendataTest, UnreadableFiles) {
    const TASenData none(sc, "", 1);
    EXPECT_EQ(none.LoadResult, TSenLoad::NoFileName);
    ASSERT_EQ(questions.Texts().size(), 1u);
    EXPECT_EQ(questions.Texts()[0],
              QString::fromUtf8("ファイル名が不正、\nまたは指定されていません"));
    const TASenData missing(sc, QStringToCp932(dir.filePath("gone.dat")), 1);
    EXPECT_EQ(missing.LoadResult, TSenLoad::Unreadable);
    EXPECT_EQ(missing.RowCount, 0);
    EXPECT_EQ(questions.Texts().size(), 1u);
}

} // namespace
