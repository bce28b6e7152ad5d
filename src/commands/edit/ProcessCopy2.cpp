// Range copy into the local figure clipboard.
#include "commands/edit/ProcessCopy2.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"

void TProcessCopy2::ClickAfterRange(TCommandKit& kit, const TClick& click) {
    if (kit.Step() != 3) return;
    TCommandEngine& doc = kit.Doc;
    doc.EnableRangeActions(false);
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    kit.AnchorBand(kit.SC.WorldToPixel(p.X, p.Y));
    CaptureToLocalClipboard(doc, p, click.Button == mbRight ? TBoxText::Copy : TBoxText::None,
                            base_);
    // Whatever the outcome the selection stays, in its own colours.
    kit.SC.UnhighlightSelected();
    kit.SC.ClearBuffers();
    kit.GoTo(0, true);
}

void TProcessCopy2::Back(TCommandKit& kit) {
    kit.CancelMidSnap();
    if (BackInRange(kit)) return;
    if (kit.Step() == 0) kit.GoTo(0, false);
}
