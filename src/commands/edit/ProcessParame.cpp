// Stretch.
#include "commands/edit/ProcessParame.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"

namespace {

constexpr int kBackground = 0;     // palette entry 0
constexpr int kCaughtLineType = 9; // lines that move only a caught end

} // namespace

void TProcessParame::ShowSelection(TCommandKit& kit) {
    kit.SC.HighlightSelectedWithEnds(pmCopy, 0, kBackground, 0);
    kit.SC.HighlightSelectedWithEnds(pmCopy, 0, kRangeHighlightColor, kCaughtLineType);
}

void TProcessParame::FillBuffer(TCommandKit& kit) {
    kit.SC.CopySelectedWithEndsToBuffer(); // no preview: the members stay highlighted
}

void TProcessParame::Place(TCommandKit& kit, const TClick& click) {
    TFloatPoint p;
    if (!TakeDestination(kit, click, p)) return;
    // The fixed distance serves only a free destination.
    Stretch(kit, PlacementTo(kit, p, click.Button == mbLeft));
    PlacementDone(kit);
    kit.Doc.Host.RedrawAll();
}

void TProcessParame::Stretch(TCommandKit& kit, const TPlacementValues& v) {
    kit.SC.DeleteSelectedWithEnds();
    Paste(kit, v, true);
}

void TProcessParame::Displace(TCommandKit& kit, float dx, float dy) {
    const TPlacementValues v = TypedPlacement(kit, dx, dy);
    TScaleCanvas& sc = kit.SC;
    sc.ClearBuffers();
    sc.CopySelectedWithEndsToBuffer();
    Journal.Clear();
    Base = {};
    Stretch(kit, v);
    PlacementDone(kit);
    kit.Doc.Host.RedrawAll();
    kit.Doc.NumericMoveDone = true;
}

void TProcessParame::Back(TCommandKit& kit) {
    if (BackInRange(kit)) return;
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() == 0) {
        // The stretched shapes go and the work buffer, pasted unchanged, puts them back as they
        // were, with their caught ends.
        kit.TakeBack();
        kit.SC.PasteBufferStretched(0, 0, 1, 1, 0, 0, 0);
        BackFromPlacement(kit, !doc.NumericMoveDone);
        // Drawn at the step it lands on: at the destination step the members show highlighted,
        // as every later paint shows them.
        doc.Host.RedrawAll();
        return;
    }
    if (kit.Step() != 4) return;
    kit.Band();
    ShowSelection(kit);
    doc.CopyCount = 1;
    kit.GoTo(3, true);
}
