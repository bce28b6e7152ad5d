// The frame's macro commands: the recalculation of the active drawing's formula texts.
#include "frame/Main.h"

#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "macro/Macro.h"
#include "macro/Recalculate.h"

#include <QApplication>

void TKsMainForm::BindMacroCommands() {
    TMacro::BeepSink = [] { QApplication::beep(); };
    SetActionHandler("CalcAction", [this] { CalcActionExecute(); });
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
