// The text outline command.
#include "commands/draw/AddOutLineText.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"

namespace {

// The world window the glyphs are traced in: the precision of the outlines follows from it.
constexpr double kTraceWindow = 14;

} // namespace

void TAddOutLineText::Click(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (kit.Step() != 0) return;
    if (!sc.PickText(click.X, click.Y)) return kit.Doc.ShowStatus(QStringLiteral("文字なし！"));
    TAText& text = *sc.CurrentText;
    kit.Doc.Undo.PickedText.Set(&text);
    sc.DeselectAll();

    // The face of the text's kind, the text's own sizes, angle, direction and style.
    const size_t kind = static_cast<size_t>(text.NO);
    const std::string face =
        kind < sc.TextStyle().TextKindFont.size() ? sc.TextStyle().TextKindFont[kind] : text.Font;
    sc.SetFontStyle(text.Bold, text.Italic, text.Underline, text.StrikeOut);
    const TDocumentSettings& d = sc.DocumentSettings();
    // The top-left corner of the cell the renderer fills from the base corner, whose box may
    // have been measured with other sizes than the ones the text keeps.
    const auto angle = static_cast<float>(text.Angle);
    const TFloatPoint top = sc.ComputeTextBox(2, text.X1, text.Y1, 1, text.HEIGHT, angle)[1];
    const TViewState saved = sc.View();
    sc.View().SetViewWindow(0, 0, kTraceWindow, kTraceWindow);
    sc.TextToOutlineLines(text.TEXT, face, top.X, top.Y, text.WIDTH, text.HEIGHT, text.DISTANCE,
                          angle, (text.Flags & kVerticalFlag) ? 1 : 0, d.CurrentColor,
                          d.CurrentLineType, sc.Layers().CurrentLayer, 1, 1);
    sc.View() = saved;
    // What was drawn while the glyphs were traced lay at the tracing view: the drawing is drawn
    // again at the user's, the new lines with it, as every later redraw shows them.
    kit.Doc.Host.RedrawAll();
    kit.GoTo(0);
    kit.Band();
}
