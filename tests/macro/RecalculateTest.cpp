// The recalculation of formula texts on a drawing read from a native file: sound formulas show
// their values, formulas that would run a program, clear or delete shapes, or divide by zero
// keep their texts and are logged by number; the passes follow ReCalcCount.
#include "MacroFixture.h"

#include "files/Scalecanvasio.h"
#include "macro/Recalculate.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

namespace {

// The formulas of the fixture drawing, one text each, in list order; every text shows "?".
const char* const kFormulas[] = {
    "1+2",                       // 1
    "round(2/3, 2)",             // 2
    "execute(\"xterm\")",        // 3
    "clear_data_all()",          // 4
    "LINE(1).DELETE",            // 5
    "1/0",                       // 6
    "val(get_text_text(8))+1",   // 7: reads text 8 as the pass before left it
    "get_line_count()*5 # note", // 8
};

void AddFormulaTexts(TScaleCanvas& sc) {
    sc.AddLine(1, 1, 10, 10, 50, 10, 0, 1, 1);
    float y = 20;
    for (const char* formula : kFormulas) {
        sc.AddText("?", 2, "", 0, "", 1, 1, 3, 0, 0, 0, 0, 1, 2, 0, 3, 3, 0, 20, y);
        TAText* text = sc.GetText(sc.GetTextCount());
        text->Formula = Utf8ToCp932(formula);
        text->IsFormula = 1;
        y += 10;
    }
    // A text without its flag is left alone whatever its formula says.
    sc.AddText("plain", 2, "", 0, "", 1, 1, 3, 0, 0, 0, 0, 1, 2, 0, 3, 3, 0, 20, y);
    sc.GetText(sc.GetTextCount())->Formula = "1+1";
}

std::vector<std::string> Shown(TScaleCanvas& sc) {
    std::vector<std::string> texts;
    for (int i = 1; i <= sc.GetTextCount(); ++i)
        texts.push_back(Cp932ToUtf8(sc.GetText(i)->TEXT));
    return texts;
}

struct RecalculateTest : ::testing::Test {
    TMacroFixture f;
    void SetUp() override {
        const std::string path = ProgramFolder() + "formulas.KST";
        {
            TScaleCanvas source(200, 150);
            source.NewDocument();
            AddFormulaTexts(source);
            TScaleCanvasIO writer(source);
            writer.ShowMessages = false;
            ASSERT_EQ(writer.WriteDrawing(path), 0);
        }
        TScaleCanvasIO reader(f.sc);
        reader.ShowMessages = false;
        ASSERT_EQ(reader.ReadDrawing(path), 0);
        ASSERT_EQ(f.sc.GetTextCount(), 9);
    }
};

TEST_F(RecalculateTest, SoundFormulasShowTheirValuesTheOthersKeepTheirTexts) {
    const TAText before = *f.sc.GetText(1);
    const TRecalculation done = Recalculate(f.engine, 1);
    EXPECT_EQ(Shown(f.sc),
              (std::vector<std::string>{"3", "0.67", "?", "?", "?", "?", "1", "5", "plain"}));
    EXPECT_EQ(done.Rewritten, 4);
    EXPECT_EQ(done.Failed, 4);
    // Nothing else changed, started or asked.
    EXPECT_EQ(f.sc.GetLineCount(), 1);
    EXPECT_TRUE(f.questions.Shown.empty());
    const TAText& after = *f.sc.GetText(1);
    EXPECT_EQ(after.X1, before.X1);
    EXPECT_EQ(after.Y1, before.Y1);
    EXPECT_EQ(after.LAYAR, 3);
    EXPECT_EQ(after.IsFormula, 1);
    EXPECT_EQ(Cp932ToUtf8(after.Formula), "1+2");
    // Each failing formula is logged under its text's number.
    std::string log;
    ASSERT_TRUE(LoadFileBytes(ProgramFolder() + kMacroLogName, log));
    log = Cp932ToUtf8(log);
    for (const char* expected : {"文字3\nexecute\nエラー:Expression syntax error",
                                 "文字4\nclear_data_all\nエラー:Expression syntax error",
                                 "文字5\nLINE(1).DELETE\nエラー:計算式では図形を削除できません",
                                 "文字6\n1/0\nエラー:０除算エラー"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
}

TEST_F(RecalculateTest, PassesFollowReCalcCount) {
    TIniFile settings(SettingsFilePath());
    struct TPassCase {
        int count;
        const char* seventh; // the text that reads text 8
        const char* first;
    };
    for (const TPassCase c : {TPassCase{0, "?", "?"}, TPassCase{2, "6", "3"}}) {
        ASSERT_TRUE(settings.WriteInteger("Calc", "ReCalcCount", c.count));
        Recalculate(f.engine, ReCalcCount());
        EXPECT_EQ(Shown(f.sc)[6], c.seventh) << c.count;
        EXPECT_EQ(Shown(f.sc)[0], c.first) << c.count;
    }
    settings.DeleteKey("Calc", "ReCalcCount");
    EXPECT_EQ(ReCalcCount(), 1);
}

TEST_F(RecalculateTest, TheValuesReachTheSavedFile) {
    Recalculate(f.engine, 1);
    const std::string path = ProgramFolder() + "computed.KST";
    TScaleCanvasIO writer(f.sc);
    writer.ShowMessages = false;
    ASSERT_EQ(writer.WriteDrawing(path), 0);
    TScaleCanvas back(200, 150);
    back.NewDocument();
    TScaleCanvasIO reader(back);
    reader.ShowMessages = false;
    ASSERT_EQ(reader.ReadDrawing(path), 0);
    EXPECT_EQ(Shown(back), Shown(f.sc));
    EXPECT_EQ(back.GetText(2)->IsFormula, 1);
}

} // namespace
