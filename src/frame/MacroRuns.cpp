// The frame's macro commands: the recalculation of the active drawing's formula texts and the
// macro editor.
#include "frame/Main.h"

#include "dialogs/MacroDlg.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "macro/Macro.h"
#include "macro/Recalculate.h"

#include <QAction>
#include <QApplication>
#include <memory>

void TKsMainForm::BindMacroCommands() {
    TMacro::BeepSink = [] { QApplication::beep(); };
    SetActionHandler("CalcAction", [this] { CalcActionExecute(); });
    SetActionHandler("ToolMacroAction", [this] { ToolMacroActionExecute(); });
    if (QAction* action = FindAction("ToolMacroAction")) {
        action->setToolTip(QStringLiteral("マクロファイルの編集"));
        action->setStatusTip(
            QStringLiteral("コマンドラインの命令を編集する。実行することもできます。"));
    }
}

void TKsMainForm::Recalculate() {
    if (TCommandEngine* engine = CommandEngineOf(ActiveDocument()))
        ::Recalculate(*engine, ReCalcCount());
}

void TKsMainForm::CalcActionExecute() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    Recalculate();
    document->RedrawAll();
}

void TKsMainForm::ToolMacroActionExecute() {
    TMDIChild* document = ActiveDocument();
    TCommandEngine* engine = CommandEngineOf(document);
    if (!engine) return;
    engine->CommandStep = 0;
    auto editor = std::make_unique<TMacroDlg>(this);
    if (editor->ShowModal() == mrOk) {
        // The run is the text the editor shows: read from "MacroCom.txt" when the close saved
        // it there (so the run knows its file), else from memory with no file behind it.
        TMacro macro(*engine);
        if (editor->ScratchSaved())
            macro.RunMacroFile(MacroScratchPath());
        else
            macro.RunMacroSource(editor->MacroText());
    }
    document->RedrawAll();
}
