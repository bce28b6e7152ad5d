// A macro interpreter on a small headless drawing: an A3 canvas, a command engine with a fake
// window, scripted questions, and helpers that run a program or a formula and read the log as
// UTF-8.
#pragma once

#include "document/CommandEngine.h"
#include "macro/Macro.h"
#include "platform/Cp932.h"
#include "support/CanvasFixtures.h"
#include "support/FakeCommandHost.h"
#include "support/ScriptedQuestions.h"

#include <string>

struct TMacroFixture : TA3Canvas {
    TScriptedQuestions questions;
    TFakeCommandHost host;
    TCommandEngine engine{sc, host};
    TMacro macro{engine};

    // Runs a program (UTF-8 source) and gives the log as UTF-8.
    std::string Run(const std::string& utf8Source) {
        macro.RunMacroSource(Utf8ToCp932(utf8Source));
        return Cp932ToUtf8(macro.LogText());
    }
    // A formula's value as UTF-8, or "!" followed by the log's message when it failed.
    std::string Formula(const std::string& utf8Formula) {
        const size_t logged = macro.LogText().size();
        const std::optional<std::string> value = macro.RunMacroText(Utf8ToCp932(utf8Formula));
        if (value) return Cp932ToUtf8(*value);
        return "!" + ErrorOf(Cp932ToUtf8(macro.LogText().substr(logged)));
    }
    // The message of the first error report in a log ("" when there is none).
    static std::string ErrorOf(const std::string& log) {
        const size_t at = log.find("エラー:");
        if (at == std::string::npos) return {};
        const size_t from = at + std::string("エラー:").size();
        return log.substr(from, log.find(", ポジション:", from) - from);
    }
    // A variable of the last run (number part).
    double Number(const std::string& name) const {
        for (const auto& slot : macro.Vars)
            if (slot.Name == name) return slot.Number;
        return -12345;
    }
    std::string Text(const std::string& name) const {
        for (const auto& slot : macro.Vars)
            if (slot.Name == name) return Cp932ToUtf8(slot.Text);
        return "<none>";
    }
};
