// The macro mode's events.
#include "commands/draw/MacroMode.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "macro/Macro.h"

namespace {

// Passes clicks and Esc to a macro file through the window's MacroKey and point fields, which are
// filled before each run. Neither handler moves the step.
bool RunsAtStep(int step) {
    return step >= 0 && step <= 4;
}

} // namespace

void TMacroMode::Click(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    // Cleared first, so that an ignored click leaves key 0 and not the key of an earlier event.
    doc.MacroKey = 0;
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (!RunsAtStep(doc.CommandStep)) return;
    TFloatPoint p;
    if (!kit.Point(click, p)) return; // a right click on no search point
    doc.MacroKey = click.Button == mbLeft ? 1 : 2;
    kit.AnchorBand(TPoint{click.X, click.Y});
    switch (doc.CommandStep) {
    case 0:
        doc.GX1 = doc.GY1 = doc.GX2 = doc.GY2 = 0;
        break;
    case 1:
        doc.GX1 = p.X, doc.GY1 = p.Y;
        break;
    case 2:
        doc.GX2 = p.X, doc.GY2 = p.Y;
        break;
    case 3:
        doc.GX3 = p.X, doc.GY3 = p.Y;
        break;
    // Only step 4 gets here, as RunsAtStep has already turned away steps outside 0 to 4.
    default:
        doc.GX4 = p.X, doc.GY4 = p.Y;
        break;
    }
    RunMacroFileOn(doc, doc.MacroFile);
}

void TMacroMode::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    doc.MacroKey = 27;
    if (RunsAtStep(doc.CommandStep)) RunMacroFileOn(doc, doc.MacroFile);
    doc.MacroKey = 0;
}
