// Stopping a run: Esc polled between statements and inside the commands that work through many
// texts, and a redraw stopped by Esc, each end the run through the error exit with their message;
// every drawing keeps its shapes.
#include "MacroFixture.h"

#include "document/LayerBand.h"
#include "engine/ScaleCanvas.h"
#include "platform/EscPoller.h"
#include "support/ScriptedEscPoller.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr char kEscMessage[] = "Escキーでマクロの実行を中断しました";

struct TDrawingsWindow : TMacroWindow {
    explicit TDrawingsWindow(TScaleCanvas& sc) : band(sc), drawings{&sc} {}
    TLayerBand band;
    std::vector<TScaleCanvas*> drawings;
    TLayerBand& Band() override { return band; }
    void SetSaveTimer(int) override {}
    std::vector<TScaleCanvas*> OpenDrawings() override { return drawings; }
    TTextToggles TextToggles() const override { return {}; }
};

void AddTexts(TScaleCanvas& sc, int count) {
    for (int i = 0; i < count; ++i)
        sc.AddText("a b", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 3, 3, 0, float(10 + i),
                   float(10 + i));
}

// A redraw of the window stopped by Esc, as the canvas notes it.
struct TEscInRedrawHost : TFakeCommandHost {
    explicit TEscInRedrawHost(TScaleCanvas& sc) : sc_(sc) {}
    void RedrawAll() override {
        TFakeCommandHost::RedrawAll();
        sc_.ESC = true;
    }
    TScaleCanvas& sc_;
};

TEST(MacroEsc, ARunawayReplacementStopsSoonAfterEscAndKeepsEveryDrawing) {
    TMacroFixture f;
    std::vector<std::unique_ptr<TA3Canvas>> others;
    TDrawingsWindow window(f.sc);
    AddTexts(f.sc, 20);
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::make_unique<TA3Canvas>());
        AddTexts(others.back()->sc, 20);
        window.drawings.push_back(&others.back()->sc);
    }
    f.macro.Window = &window;
    // Esc after some thirty rounds of the loop (a poll before each statement and each text):
    // long enough for every text to reach the value limit. The key stays down from then on.
    constexpr int kEscAfterPolls = 30 * (3 + 4 * 20);
    TScriptedEscPoller esc(kEscAfterPolls);
    // A run that went on after the key ends at the step cap, with its message, not for ever.
    f.macro.MaxSteps = 100 * 3;
    const std::string log =
        f.Run("label a\nrep_text_text_all_files(\"a\",\"aaaaaaaa\",0)\ngoto a\n");
    EXPECT_EQ(esc.Polls() - kEscAfterPolls, 1) << "the first poll that sees the key ends the run";
    EXPECT_EQ(TMacroFixture::ErrorOf(log), kEscMessage);
    for (TScaleCanvas* sc : window.drawings) {
        ASSERT_EQ(sc->GetTextCount(), 20);
        EXPECT_TRUE(sc->Modified);
        for (int i = 1; i <= 20; ++i) {
            const std::string& text = sc->GetText(i)->TEXT;
            EXPECT_LE(text.size(), kMacroValueBytes);
            EXPECT_GT(text.size(), 3u) << "every text was replaced before Esc";
        }
    }
}

TEST(MacroEsc, EscEndsTheRunWhereverItRuns) {
    struct TCase {
        const char* name;
        const char* program;
        int escAfterPolls;
        double i;     // the value of i left behind
        int replaced; // texts that became "x b"
    };
    const TCase cases[] = {
        // Polled before every statement (newlines count): the first two pass.
        {"a loop", "i = 0\nlabel a i = i + 1 goto a", 2, 0, 0},
        {"a loop later", "i = 0\nlabel a i = i + 1 goto a", 200, 99, 0},
        // Polled before each text of a replacement: the statement stops within it.
        {"a replacement", "i = 1\nrep_text_text_all(\"a\", \"x\", 0)\ni = 2", 5, 1, 2},
        {"no Esc", "i = 0\nlabel a i = i + 1 if i < 100 then goto a", -1, 100, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMacroFixture f;
        AddTexts(f.sc, 5);
        struct TCountingPoller : TEscPoller {
            int escAfter = -1, polls = 0;
            bool EscPressed() override { return escAfter >= 0 && ++polls > escAfter; }
        } poller;
        poller.escAfter = c.escAfterPolls;
        TEscPollerInstaller installed(poller);
        const std::string log = f.Run(c.program);
        EXPECT_EQ(TMacroFixture::ErrorOf(log), c.escAfterPolls >= 0 ? kEscMessage : "");
        EXPECT_EQ(f.Number("i"), c.i);
        ASSERT_EQ(f.sc.GetTextCount(), 5);
        int replaced = 0;
        for (int i = 1; i <= 5; ++i)
            replaced += f.sc.GetText(i)->TEXT == "x b" ? 1 : 0;
        EXPECT_EQ(replaced, c.replaced);
    }
}

TEST(MacroEsc, EscThatStoppedARedrawStopsTheRun) {
    TMacroFixture f;
    TEscInRedrawHost host(f.sc);
    TCommandEngine engine(f.sc, host);
    TMacro macro(engine);
    macro.RunMacroSource(Utf8ToCp932("i = 1\ndraw_all()\ni = 2\n"));
    EXPECT_EQ(TMacroFixture::ErrorOf(Cp932ToUtf8(macro.LogText())), kEscMessage);
    EXPECT_EQ(host.Redraws, 1);
    ASSERT_FALSE(macro.Vars.empty());
    EXPECT_EQ(macro.Vars[0].Name, "i");
    EXPECT_EQ(macro.Vars[0].Number, 1);
    // A redraw that ran to its end leaves the run going.
    f.sc.ESC = true; // left by an earlier redraw
    f.Run("i = 1\ndraw_all()\ni = 2\n");
    EXPECT_EQ(f.Number("i"), 2);
}

} // namespace
