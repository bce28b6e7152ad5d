// The attribute change.
#include "commands/edit/ProcessChange.h"

#include "dialogs/BmpBrushChoice.h"
#include "dialogs/DataSelectDlg.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kKeep = -1;

// What the paste-backs take: -1 or an empty file keeps the shape's own.
struct TNewAttributes {
    int Color = kKeep, LineType = kKeep, Layer = kKeep, TextKind = kKeep;
    int Bold = 0, Italic = 0, Underline = 0, StrikeOut = 0;
    std::string Brush;
};

TNewAttributes AttributesChosen(TCommandKit& kit, const TDataSelectDlg& choice) {
    const TScaleCanvas& sc = kit.SC;
    TNewAttributes a;
    if (choice.ChangeColor) a.Color = sc.DocumentSettings().CurrentColor;
    if (choice.ChangeStyle) a.LineType = sc.DocumentSettings().CurrentLineType;
    if (choice.ChangeLayar) a.Layer = sc.Layers().CurrentLayer;
    if (choice.ChangeTextKind) {
        a.TextKind = sc.TextStyle().TextNo;
        a.Bold = kit.Tools.TextBold, a.Italic = kit.Tools.TextItalic;
        a.Underline = kit.Tools.TextUnderline, a.StrikeOut = kit.Tools.TextStrikeOut;
    }
    if (choice.ChangeBrush) {
        const std::string& file = BmpBrushChoice().CurrentFile;
        if (!file.empty() && FileExists(file)) a.Brush = file;
    }
    return a;
}

// The selection replaced by copies with the new attributes, kind by kind; the work buffer keeps
// the copies as they were.
void ChangeSelection(TScaleCanvas& sc, const TNewAttributes& a) {
    sc.ClearBuffers();
    sc.CopySelectedToBuffer();
    sc.DeleteSelected();
    sc.DeselectAll();
    sc.PasteLineBufferWithAttributes(a.Color, a.LineType, 0, 0, 0, 0, 0, 1, 1, a.Layer);
    sc.PasteImageBufferWithAttributes(a.Color, a.LineType, 0, 0, 0, 0, 0, 1, 1, a.Layer);
    sc.PasteArcBufferWithAttributes(a.Color, a.LineType, 0, 0, 0, 0, 0, 1, 1, a.Layer);
    sc.PasteTextBufferWithAttributes(a.TextKind, a.Layer, a.Bold, a.Italic, a.Underline,
                                     a.StrikeOut, std::string(), 0, 0, 0, 0, 0, 1, 1);
    sc.PastePointBufferWithAttributes(a.Color, a.Layer, 0, 0, 0, 0, 0, 1, 1);
    sc.PastePolygonBufferWithAttributes(a.Color, a.LineType, 0, 0, 0, 0, 0, 1, 1, a.Layer, a.Brush);
}

} // namespace

void TProcessChange::ClickAfterRange(TCommandKit& kit, const TClick& click) {
    (void)click;
    ChooseAndChange(kit);
}

void TProcessChange::RangeClosed(TCommandKit& kit) {
    ChooseAndChange(kit);
}

void TProcessChange::Confirm(TCommandKit& kit) {
    if (kit.Step() == 3) {
        ChooseAndChange(kit);
        return;
    }
    if (kit.Step() != 2) return;
    kit.GoTo(3, true);
    kit.Doc.EnableRangeActions(false);
}

void TProcessChange::ChooseAndChange(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    TDataSelectDlg choice;
    const bool ok = ShowDataSelectDlg(choice) == mrOk;
    if (ok) ChangeSelection(kit.SC, AttributesChosen(kit, choice));
    doc.EnableRangeActions(false);
    kit.GoTo(0, ok);
    doc.Host.RedrawAll();
}

void TProcessChange::Back(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() == 3) return; // the closed range waits for its choice
    if (BackInRange(kit)) return;
    // Step 0 after an applied change: the changed shapes (still selected) give way to the
    // unchanged copies, which stay selected for another choice.
    sc.DeleteSelected();
    sc.PasteBuffer(0, 0, 1, 1, 0, 0, 0);
    doc.Host.RedrawAll();
    ShowSelection(kit);
    doc.EnableRangeActions(true);
    kit.GoTo(2, true);
}
