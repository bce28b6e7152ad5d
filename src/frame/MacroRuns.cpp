// The frame's macro commands: running macro files on the active drawing (the file command, the
// recent-macro list, and the hatching and macro-mode commands through ExecuteMacroFile), the
// macro editor and the recalculation of the active drawing's formula texts.
#include "frame/Main.h"

#include "dialogs/MacroDlg.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/ToolState.h"
#include "frame/CommandBinding.h"
#include "frame/CommandDispatch.h"
#include "frame/FileHistory.h"
#include "macro/Macro.h"
#include "macro/Recalculate.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <memory>

namespace {

// What a run reaches of its document window and of the frame.
class TFrameMacroWindow : public TMacroWindow {
  public:
    TFrameMacroWindow(TKsMainForm& frame, TMDIChild& document)
        : frame_(frame), document_(document) {}
    TLayerBand& Band() override { return document_.Layers; }
    void SetSaveTimer(int milliseconds) override { document_.SetAutoSaveInterval(milliseconds); }
    std::vector<TScaleCanvas*> OpenDrawings() override {
        std::vector<TScaleCanvas*> drawings;
        for (TMDIChild* document : frame_.Documents())
            drawings.push_back(&document->SC);
        return drawings;
    }
    TTextToggles TextToggles() const override {
        const TToolState& t = ToolState();
        return {t.TextBold, t.TextItalic, t.TextUnderline, t.TextStrikeOut};
    }

  private:
    TKsMainForm& frame_;
    TMDIChild& document_;
};

// The last four characters are ".txt", without regard to case.
bool IsMacroFileName(const std::string& path) {
    return path.size() >= 4 &&
           SameMacroName(std::string_view(path).substr(path.size() - 4), ".txt");
}

} // namespace

void TKsMainForm::BindMacroCommands() {
    TMacro::BeepSink = [] { QApplication::beep(); };
    SetActionHandler("CalcAction", [this] { CalcActionExecute(); });
    SetActionHandler("ToolOpenMacroFileAction", [this] { ToolOpenMacroFileActionExecute(); });
    MacroFileClick = [this](const std::string& path) { RunRecentMacro(path); };
    // The hatching and the macro mode run their files as the frame runs the user's.
    SetMacroFileRunner([](TCommandEngine&, const std::string& path) {
        if (KsMainForm) KsMainForm->ExecuteMacroFile(path);
    });
    SetActionHandler("ToolMacroAction", [this] { ToolMacroActionExecute(); });
    if (QAction* action = FindAction(Control::ToolMacroAction)) {
        action->setToolTip(QStringLiteral("マクロファイルの編集"));
        action->setStatusTip(
            QStringLiteral("コマンドラインの命令を編集する。実行することもできます。"));
    }
}

void TKsMainForm::ExecuteMacroFile(const std::string& path) {
    RunMacroOnActiveDocument([&path](TMacro& macro) { macro.RunMacroFile(path); });
}

// Every run the user starts reaches the window and the frame the same way, whether its text comes
// from a file or from the editor.
void TKsMainForm::RunMacroOnActiveDocument(const std::function<void(TMacro&)>& run) {
    TMDIChild* document = ActiveDocument();
    TCommandEngine* engine = CommandEngineOf(document);
    if (!engine) return;
    if (Commands) ResetToolUI(Commands->Context);
    {
        // The run polls Esc, which lets events through now and then (a repaint, a timer): while
        // it goes on, the frame counts as busy, so that it does not close under the run and files
        // handed over wait.
        ++BusyDepth;
        struct TLeave {
            int& depth;
            ~TLeave() { --depth; }
        } leave{BusyDepth};
        TFrameMacroWindow window(*this, *document);
        TMacro macro(*engine);
        macro.Window = &window;
        run(macro);
    }
    document->RefreshToolState();
    document->SC.Modified = true;
    // What the run drew shows now, not at the next mouse event.
    document->PresentIfDrawn();
}

void TKsMainForm::RunRecentMacro(const std::string& path) {
    TCommandEngine* engine = CommandEngineOf(ActiveDocument());
    if (!engine) return;
    engine->CommandStep = 0;
    ExecuteMacroFile(path);
}

void TKsMainForm::ToolOpenMacroFileActionExecute() {
    TFileDialogRequest request;
    request.Folder = ProgramFolder();
    request.Filter = QString::fromUtf8("コマンドファイル(*.txt)|*.txt");
    request.Multiple = true;
    const TFileDialogResult chosen = FileDialogs().Open(request);
    if (!chosen.Accepted) return;
    for (const std::string& file : chosen.Files) {
        if (!IsMacroFileName(file)) continue;
        if (MacroHistory) MacroHistory->SetCurrentFile(file);
        if (TCommandEngine* engine = CommandEngineOf(ActiveDocument())) {
            engine->CommandStep = 0;
            ExecuteMacroFile(file);
        }
    }
    // No macro stays current: the last one run goes to the top of the list.
    if (MacroHistory) MacroHistory->SetCurrentFile({});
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
        if (editor->ScratchSaved())
            ExecuteMacroFile(MacroScratchPath());
        else
            RunMacroOnActiveDocument(
                [&editor](TMacro& macro) { macro.RunMacroSource(editor->MacroText()); });
    }
    document->RedrawAll();
}
