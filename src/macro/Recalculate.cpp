// The recalculation of formula texts.
#include "macro/Recalculate.h"

#include "document/CommandEngine.h"
#include "engine/ScaleCanvas.h"
#include "macro/Macro.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

namespace {

// The text shows the value; every other attribute of the text stays.
bool Rewrite(TScaleCanvas& sc, TAText& text, const std::string& value) {
    // A text already showing the value succeeds without a call to SetText, and the caller still
    // counts it as rewritten.
    if (value == text.TEXT) return true;
    // SetText answers 0 on success, turned here into true.
    return sc.SetText(&text, value, text.Name, (text.Flags & kVerticalFlag) != 0 ? 1 : 0, text.Font,
                      text.Show, text.Search, text.LAYAR, text.Bold, text.Italic, text.Underline,
                      text.StrikeOut, text.NO, text.COLOR, text.Anchor, float(text.Angle),
                      text.WIDTH, text.HEIGHT, text.DISTANCE, text.X1, text.Y1) == 0;
}

} // namespace

TRecalculation Recalculate(TCommandEngine& document, int passes) {
    TRecalculation done;
    if (passes <= 0) return done;
    TScaleCanvas& sc = document.SC;
    TMacro macro(document);
    const std::string textLabel = Cp932Literal("文字");
    // Values are written as the loop goes: if text 1 reads text 2, pass 1 gives it the old value
    // of text 2 and pass 2 the new one.
    for (int pass = 0; pass < passes; ++pass) {
        const int count = sc.GetTextCount();
        // Texts are numbered from 1, so the label of the third is "文字3".
        for (int i = 1; i <= count; ++i) {
            TAText* text = sc.GetText(i);
            if (!text || text->IsFormula != 1) continue;
            const std::string label = textLabel + std::to_string(i);
            const std::optional<std::string> value = macro.RunMacroText(text->Formula, label);
            // Without a value Rewrite is not reached, and the text keeps what it shows.
            if (value && Rewrite(sc, *text, *value)) {
                ++done.Rewritten;
                continue;
            }
            ++done.Failed;
            // A value the text cannot show (one of no width) is reported like a failing formula.
            if (value)
                macro.WriteLog(label + '\n' + Cp932Literal("エラー:計算結果を文字に書けません") +
                               '\n');
        }
    }
    return done;
}

// The settings file is read at each call; a count of zero or less makes Recalculate return at once
// with both counts 0.
int ReCalcCount() {
    return TIniFile(SettingsFilePath()).ReadInteger("Calc", "ReCalcCount", 1);
}
