// The colour and kind change.
#include "commands/edit/ProcessPropertyChange.h"

#include "commands/edit/AttributeUndo.h"
#include "dialogs/BmpBrushChoice.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/TextState.h"
#include "platform/UserQuestions.h"

namespace {

// False when the text would measure 0 wide with the kind's sizes: it then stays as it is.
bool ChangeText(TCommandKit& kit, TAText& text) {
    TScaleCanvas& sc = kit.SC;
    const TToolState& tools = kit.Tools;
    // The kind comes from the current text style, not from the text itself. The sizes below begin
    // as the text's own and are then replaced by those of that kind.
    const int kind = sc.TextStyle().TextNo;
    int color = text.COLOR;
    float width = text.WIDTH, height = text.HEIGHT, spacing = text.DISTANCE;
    sc.GetTextKind(kind, color, width, height, spacing);
    const TAText before = text;
    // SetText reports success with 0. On a refusal the function leaves before KeepForUndo, so an
    // earlier change can still be taken back. Position, angle, anchor, layer and vertical writing
    // are passed back from the record unchanged.
    if (sc.SetText(&text, text.TEXT, text.Name, (text.Flags & kVerticalFlag) ? 1 : 0, text.Font,
                   text.Show, text.Search, text.LAYAR, tools.TextBold, tools.TextItalic,
                   tools.TextUnderline, tools.TextStrikeOut, kind, color, text.Anchor,
                   float(text.Angle), width, height, spacing, text.X1, text.Y1) != 0)
        return false;
    KeepForUndo(kit.Doc.Undo, before, text);
    return true;
}

void ChangePolygon(TCommandKit& kit, TAPolygon& polygon) {
    TScaleCanvas& sc = kit.SC;
    const TDocumentSettings& now = sc.DocumentSettings();
    // A chosen picture file leads only to this message; the line and fill change below still goes
    // ahead with the polygon's own texture.
    if (!BmpBrushChoice().CurrentFile.empty())
        kit.Doc.ShowStatus(QStringLiteral("このコマンドでは画像ファイルを変更できません。"
                                          "線色種、ﾌﾞﾗｼ色種を変更します。"));
    const TAPolygon before = polygon;
    sc.SetPolygon(&polygon, now.CurrentColor, now.CurrentLineType, now.CurrentBrushColor,
                  now.CurrentBrushStyle, polygon.LAYAR, polygon.Show, polygon.Search, polygon.Name,
                  polygon.TextureFile, polygon.TextureWidth, polygon.TextureHeight,
                  polygon.TextureAngle);
    KeepForUndo(kit.Doc.Undo, before, polygon);
}

} // namespace

QString NothingFoundText() {
    return QStringLiteral("検索できませんでした。");
}

void TProcessPropertyChange::Click(TCommandKit& kit, const TClick& click) {
    // Other buttons leave before the status is cleared, so neither the message nor the Esc state
    // changes.
    if (click.Button != mbLeft && click.Button != mbRight) return;
    kit.Doc.ShowStatus(QString());
    const bool changed = click.Button == mbLeft ? ChangeLeft(kit, click) : ChangeRight(kit, click);
    // Esc stays on after a miss when an earlier change is still held in the undo copy.
    kit.GoTo(0, changed || kit.Doc.EscEnabled);
}

bool TProcessPropertyChange::ChangeLeft(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    const int color = sc.DocumentSettings().CurrentColor;
    const int lineType = sc.DocumentSettings().CurrentLineType;
    // Points are tried before lines and lines before arcs; the first hit takes the change.
    if (sc.FindPointAt(click.X, click.Y) && sc.FoundPoint) {
        TAPoint& p = *sc.FoundPoint;
        const TAPoint before = p;
        sc.SetPoint(&p, color, p.X, p.Y, p.LAYAR, p.Show, p.Search);
        KeepForUndo(u, before, p);
        // ShowChanged gets the old and the new state of this one shape; the left button path makes
        // no RedrawAll call of its own.
        ShowChanged(sc, before, p);
    } else if (sc.FindLineAt(click.X, click.Y) && sc.FoundLine) {
        TALine& l = *sc.FoundLine;
        const TALine before = l;
        sc.SetLine(&l, color, l.X1, l.Y1, l.X2, l.Y2, lineType, l.LAYAR, l.Show, l.Search);
        KeepForUndo(u, before, l);
        ShowChanged(sc, before, l);
    } else if (sc.FindArcAt(click.X, click.Y) && sc.FoundArc) {
        TAArc& a = *sc.FoundArc;
        const TAArc before = a;
        // Colour and line type go straight into the record instead of through SetArc, so the
        // geometry is not set again and Modified has to be raised by hand.
        a.COLOR = color;
        a.STYLE = lineType;
        sc.Modified = true;
        KeepForUndo(u, before, a);
        ShowChanged(sc, before, a);
    } else {
        // Nothing was copied for undo here, so Click can keep the previous Esc state.
        return false;
    }
    return true;
}

bool TProcessPropertyChange::ChangeRight(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    bool changed = false;
    if (sc.FindTextAt(click.X, click.Y) && sc.FoundText) {
        changed = ChangeText(kit, *sc.FoundText);
    } else if (sc.FindImageAt(click.X, click.Y) && sc.FoundImage) {
        // A picture found here ends the search, so a polygon under it is not reached, and changed
        // stays false.
        UserQuestions().ShowMessage(QString(), QStringLiteral("画像は変更できません"),
                                    TMessageKind::Warning);
    } else if (sc.FindPolygonAt(click.X, click.Y) && sc.FoundPolygon) {
        ChangePolygon(kit, *sc.FoundPolygon);
        changed = true;
    } else {
        kit.Doc.ShowStatus(NothingFoundText());
    }
    sc.Modified = true;
    if (changed) kit.Doc.Host.RedrawAll();
    return changed;
}

void TProcessPropertyChange::Back(TCommandKit& kit) {
    // The redraw depends on RestoreAttributes reporting that it put something back; Esc is
    // switched off in either case.
    if (RestoreAttributes(kit)) kit.Doc.Host.RedrawAll();
    kit.GoTo(0, false);
}
