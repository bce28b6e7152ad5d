// The attribute change driven by clicks on a document window with the choice dialog answered:
// what each tick replaces per kind, the fill picture that must exist, the Esc that brings the old
// attributes back for another choice, and a text that cannot be laid out again.
#include "commands/edit/ProcessChange.h"
#include "RangeEditing.h"
#include "dialogs/BmpBrushChoice.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "support/FieldDialogCases.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr float kInside = 40; // every shape lies within (0, 0)-(40, 40)

// One shape of each kind but pictures, all on layer 2 in colour 3 and line type 2; the text is of
// kind 2, bold.
struct AttributeChange : TRangeEditing, ::testing::Test {
    AttributeChange() : TRangeEditing(cmProcessChange) {
        AddOneOfEachKind(3, 2, 2);
        TDocumentSettings& now = sc.DocumentSettings();
        now.CurrentColor = 5, now.CurrentLineType = 4;
        sc.Layers().CurrentLayer = 37;
        sc.TextStyle().TextNo = 3;
        tools.TextItalic = true;
    }
    // The range about every shape, closed by the right button: the choice opens at once.
    std::shared_ptr<bool> ChangeAll(std::vector<std::pair<const char*, QString>> ticks,
                                    TDialogEnd end = TDialogEnd::Ok) {
        auto answered = AnswerNextFieldDialog(std::move(ticks), end);
        Range(-1, -1, kInside, kInside);
        return answered;
    }
    // Colour, line type and layer of the five kinds in a row: line, arc, point, text, polygon.
    std::vector<std::array<int, 3>> Attributes() {
        return {{sc.Lines[0]->COLOR, sc.Lines[0]->STYLE, sc.Lines[0]->LAYAR},
                {sc.Arcs[0]->COLOR, sc.Arcs[0]->STYLE, sc.Arcs[0]->LAYAR},
                {sc.Points[0]->COLOR, 0, sc.Points[0]->LAYAR},
                {sc.Texts[0]->COLOR, sc.Texts[0]->NO, sc.Texts[0]->LAYAR},
                {sc.Polygons[0]->LColor, sc.Polygons[0]->LStyle, sc.Polygons[0]->LAYAR}};
    }
    int KindColor(int kind) {
        int color = 0;
        float w = 0, h = 0, d = 0;
        sc.GetTextKind(kind, color, w, h, d);
        return color;
    }
    void Pack() {
        sc.Lines.Pack(), sc.Arcs.Pack(), sc.Points.Pack(), sc.Texts.Pack(), sc.Polygons.Pack();
    }
};

using TAttributes = std::vector<std::array<int, 3>>;

TEST_F(AttributeChange, EachTickReplacesItsAttributeOnly) {
    const int two = KindColor(2), three = KindColor(3);
    // clang-format off
    const struct {
        const char* Name;
        std::vector<std::pair<const char*, QString>> Ticks;
        TAttributes Expected;
        bool Bold, Italic; // of the text afterwards
    } cases[] = {
        {"colour", {}, {{5, 2, 2}, {5, 2, 2}, {5, 0, 2}, {two, 2, 2}, {5, 2, 2}}, false, false},
        {"layer only", {{"CheckBox1", "0"}, {"CheckBox3", "1"}},
         {{3, 2, 37}, {3, 2, 37}, {3, 0, 37}, {two, 2, 37}, {3, 2, 37}}, false, false},
        {"line type", {{"CheckBox1", "0"}, {"CheckBox2", "1"}},
         {{3, 4, 2}, {3, 4, 2}, {3, 0, 2}, {two, 2, 2}, {3, 4, 2}}, false, false},
        {"text kind", {{"CheckBox1", "0"}, {"CheckBox4", "1"}},
         {{3, 2, 2}, {3, 2, 2}, {3, 0, 2}, {three, 3, 2}, {3, 2, 2}}, false, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(*ChangeAll(c.Ticks));
        Pack();
        EXPECT_EQ(Attributes(), c.Expected);
        const TAText& text = *sc.Texts[0];
        EXPECT_EQ(text.Bold != 0, c.Bold);
        EXPECT_EQ(text.Italic != 0, c.Italic);
        EXPECT_EQ(Step(), 0);
        EXPECT_TRUE(doc->EscEnabled);
        EXPECT_TRUE(Esc()); // back as they were, for the next case
        Pack();
        EXPECT_EQ(Attributes(),
                  (TAttributes{{3, 2, 2}, {3, 2, 2}, {3, 0, 2}, {two, 2, 2}, {3, 2, 2}}));
        EXPECT_EQ(sc.Texts[0]->Bold, 1);
        EXPECT_EQ(Step(), 2);
        doc->Back(); // the selection dropped: step 0
    }
}

// The fill picture is taken only when the brush's file exists; otherwise the polygons keep theirs.
TEST_F(AttributeChange, FillPictureOnlyFromAnExistingFile) {
    TPictureFolder folder;
    const std::string brick = folder.Bmp("brick.bmp", TwoColourBitmap(4, 4, 0, 0xFFFFFF));
    const std::string before = BmpBrushChoice().CurrentFile;
    for (const auto& [file, expected] :
         {std::pair{folder.Path() + "gone.bmp", std::string()}, std::pair{brick, brick}}) {
        BmpBrushChoice().CurrentFile = file;
        EXPECT_TRUE(*ChangeAll({{"CheckBox1", "0"}, {"CheckBox5", "1"}}));
        Pack();
        EXPECT_EQ(sc.Polygons[0]->TextureFile, expected) << file;
        EXPECT_EQ(sc.Polygons[0]->LColor, 3);
    }
    BmpBrushChoice().CurrentFile = before;
}

// Esc at step 0 brings the old attributes back, selected at step 2; Enter closes the range and a
// second Enter opens the choice again for the same shapes.
TEST_F(AttributeChange, EscThenEnterChoosesAgainForTheSameShapes) {
    EXPECT_TRUE(*ChangeAll({}));
    ASSERT_TRUE(Esc());
    EXPECT_EQ(Step(), 2);
    EXPECT_TRUE(frame.Enabled("ProcessAreaAddAction"));
    Pack();
    EXPECT_EQ(sc.Lines.Count(), 1);
    EXPECT_EQ(sc.Lines[0]->COLOR, 3);
    EXPECT_TRUE(sc.Lines[0]->Flags & kSelectedFlag);
    Enter();
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(frame.prompt, TMode(cmProcessChange, 3).Prompt);
    sc.DocumentSettings().CurrentColor = 9;
    auto answered = AnswerNextFieldDialog({}, TDialogEnd::Ok);
    Enter();
    EXPECT_TRUE(*answered);
    Pack();
    EXPECT_EQ(sc.Lines.Count(), 1);
    EXPECT_EQ(sc.Lines[0]->COLOR, 9);
    EXPECT_EQ(sc.Arcs[0]->COLOR, 9);
    EXPECT_EQ(sc.Points.Count(), 1);
}

// Cancel changes nothing, keeps the selection and offers no back-step.
TEST_F(AttributeChange, CancelChangesNothing) {
    EXPECT_TRUE(*ChangeAll({{"CheckBox3", "1"}}, TDialogEnd::Cancel));
    EXPECT_EQ(Attributes(),
              (TAttributes{{3, 2, 2}, {3, 2, 2}, {3, 0, 2}, {KindColor(2), 2, 2}, {3, 2, 2}}));
    EXPECT_TRUE(sc.Lines[0]->Flags & kSelectedFlag);
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(doc->EscEnabled);
}

// A text that measures 0 wide with its new kind's sizes (an empty one) stays as it was while the
// other text of the selection takes the kind.
TEST_F(AttributeChange, TextThatCannotBeLaidOutStaysAsItWas) {
    auto empty = std::make_unique<TAText>(*sc.Texts[0]);
    empty->TEXT.clear();
    empty->LAYAR = 2;
    empty->X1 = empty->X2 = 20, empty->Y1 = empty->Y2 = 28;
    empty->X3 = empty->X4 = 20, empty->Y3 = empty->Y4 = 28;
    const TAText before = *empty;
    sc.Texts.Add(std::move(empty));
    EXPECT_TRUE(*ChangeAll({{"CheckBox1", "0"}, {"CheckBox4", "1"}, {"CheckBox3", "1"}}));
    Pack();
    ASSERT_EQ(sc.Texts.Count(), 2);
    const auto emptyNow = std::find_if(sc.Texts.begin(), sc.Texts.end(),
                                       [](const auto& t) { return t->TEXT.empty(); });
    ASSERT_NE(emptyNow, sc.Texts.end());
    EXPECT_EQ((*emptyNow)->NO, before.NO);
    EXPECT_EQ((*emptyNow)->LAYAR, before.LAYAR);
    EXPECT_EQ((*emptyNow)->X1, before.X1);
    const auto other = std::find_if(sc.Texts.begin(), sc.Texts.end(),
                                    [](const auto& t) { return !t->TEXT.empty(); });
    EXPECT_EQ((*other)->NO, 3);
    EXPECT_EQ((*other)->LAYAR, 37);
    ASSERT_TRUE(Esc());
    Pack();
    EXPECT_EQ(sc.Texts.Count(), 2);
}

} // namespace
