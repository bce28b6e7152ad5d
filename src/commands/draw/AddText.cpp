// Text input and text edit.
#include "commands/draw/AddText.h"

#include "commands/draw/TextAnchors.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/InputDlg.h"
#include "document/ToolState.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"

#include <cmath>

namespace {

// Adds new texts and edits or moves existing ones, with the input bar supplying the content. Both
// commands find the text's base corner by measuring the content and solving its box from the tool
// state's anchor. Undo.PickedText carries the chosen text from one click to the next and on to the
// back-step. LastText is shared too: it is the content offered for the next new text and also the
// content the edit command's back-step restores. That back-step knows one earlier state, held in
// LastText, anchor_, oldAngle_, oldBase_ and moved_.
constexpr int kMarkerColor = 15;
constexpr int kHighlightColor = 15;
constexpr int kErase = -1;
constexpr int kBaseCorner = 2;                         // anchor code of a box given by its corner 1
constexpr int kInputReserve = 200, kEditReserve = 185; // what the bar keeps beside its edit line
const char kBarCaption[] = "文字を入力して[Ent]/[Esc]";

TInputBarRequest TextBar(TCommandKit& kit, const std::string& text, int reserve) {
    TInputBarRequest ask;
    ask.Prompt = QString::fromUtf8(kBarCaption);
    ask.Text = Cp932ToQString(text);
    ask.EditWidth = TextBarWidth(reserve);
    ask.TextEntry = true;
    ask.RecallCanvas = &kit.SC;
    return ask;
}

// The angle of new texts: the base angle while the angle tool is checked.
float ToolAngle(const TToolState& tools) {
    return tools.SetAngleButton.Checked ? tools.BaseAngle : 0.0f;
}

// Writes the record again with a new content, base corner and angle, everything else kept.
bool Rewrite(TScaleCanvas& sc, TAText& t, const std::string& body, TFloatPoint base, float angle,
             int anchor) {
    return sc.SetText(&t, body, t.Name, (t.Flags & kVerticalFlag) ? 1 : 0, t.Font, 1, 1, t.LAYAR,
                      t.Bold, t.Italic, t.Underline, t.StrikeOut, t.NO, t.COLOR, anchor, angle,
                      t.WIDTH, t.HEIGHT, t.DISTANCE, base.X, base.Y) == 0;
}

} // namespace

// --- Text input ----------------------------------------------------------------------------------

void TAddText::Click(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    TFloatPoint p;
    if (kit.Step() != 0 || !kit.Point(click, p)) return;
    TInputBarRequest ask = TextBar(kit, kit.Doc.LastText, kInputReserve);
    ask.ShowCheck = true;
    ask.CheckCaption = QStringLiteral("縦書き");
    ask.Checked = kit.Tools.VerticalText;
    sc.ClearMarkers();
    sc.AddMarkerAndDraw(kMarkerColor, sc.Layers().CurrentLayer, p.X, p.Y, 1, 0);
    const TInputBarAnswer answer = RunInputBar(ask);
    const std::string body = QStringToCp932(answer.Text);
    // A cancelled bar changes neither the remembered text nor the vertical setting. An accepted
    // text is remembered before it is measured, so one turned down below is still offered at the
    // next click.
    if (answer.Accepted()) {
        kit.Doc.LastText = body;
        kit.Tools.VerticalText = answer.Checked;
    }
    sc.RedrawMarker(0, 0);
    sc.ClearMarkers();

    int color = 0;
    float width = 0, height = 0, spacing = 0;
    sc.GetTextKind(sc.TextStyle().TextNo, color, width, height, spacing);
    const float angle = ToolAngle(kit.Tools);
    // The test below needs both of its checks on the width: a zero fails "w != 0", while a NaN
    // passes that comparison and is caught only by isfinite.
    const float w = sc.MeasureTextWidth(body, width, height, spacing, angle);
    // A text the canvas would refuse (nothing to measure) is taken as a cancel: the back-step
    // keeps taking back the text added before, never another one.
    if (!answer.Accepted() || body.empty() || !(w != 0) || !std::isfinite(w)) {
        sc.DeselectAll();
        return;
    }
    const TTextCorners box = sc.ComputeTextBox(kit.Tools.BasePos, p.X, p.Y, w, height, angle);
    // Begun only after the checks, so a cancelled or empty input starts no commit.
    kit.BeginCommit();
    if (!kit.AddText(body, box[0].X, box[0].Y, angle)) {
        sc.DeselectAll();
        return;
    }
    kit.Doc.Undo.PickedText.Set(sc.CurrentText);
    kit.GoTo(0, true);
    sc.Redraw(false, true);
}

void TAddText::Back(TCommandKit& kit) {
    kit.Doc.ShowStatus(QString());
    if (kit.Step() == 0) kit.TakeBack();
    kit.GoTo(0, false);
    kit.SC.DeselectAll();
    kit.Band();
}

// --- Text edit -----------------------------------------------------------------------------------

TAText* TProcessTextEdit::Picked(TCommandKit& kit) const {
    // The mark is looked up in the current text list at each use; callers must expect null and
    // then leave the texts alone.
    return kit.Doc.Undo.PickedText.In(kit.SC.Texts);
}

void TProcessTextEdit::Click(TCommandKit& kit, const TClick& click) {
    kit.SC.ClearBuffers();
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (kit.Step() == 0) return Pick(kit, click);
    TFloatPoint p;
    if (!kit.Point(click, p)) return; // a snap that found nothing: stay
    Move(kit, p);
}

void TProcessTextEdit::Pick(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    if (!sc.PickText(click.X, click.Y)) {
        if (click.Button == mbRight) kit.Doc.ShowStatus(QStringLiteral("文字なし！"));
        return;
    }
    TAText& text = *sc.CurrentText;
    // A left click edits at once and finishes within this call. A right click only marks the text,
    // and the next click moves it.
    if (click.Button == mbLeft) return EditContent(kit, text);
    kit.Doc.Undo.PickedText.Set(&text);
    sc.HighlightText(&text, kHighlightColor);
    kit.GoTo(1, true);
    kit.AnchorBand({click.X, click.Y});
    kit.Band();
}

void TProcessTextEdit::Move(TCommandKit& kit, TFloatPoint p) {
    TScaleCanvas& sc = kit.SC;
    const TToolState& tools = kit.Tools;
    TAText* picked = Picked(kit);
    kit.Band();
    if (!picked) return kit.GoTo(0, false);
    TAText& t = *picked;
    // Erased while the record still has its old position and angle; after the rewrite the old
    // image could no longer be found from it.
    sc.RedrawText(&t, kErase);
    sc.DeselectAll();
    // With the angle button up the text keeps its own angle. With the button down but its action
    // unticked, ToolAngle gives 0 and the text is turned level.
    const float angle = tools.SetAngleButton.Down ? ToolAngle(tools) : static_cast<float>(t.Angle);
    const float w = sc.MeasureTextWidth(t.TEXT, t.WIDTH, t.HEIGHT, t.DISTANCE, angle);
    const TFloatPoint a = AnchorPointOf(sc, t, tools.BasePos);
    const float dx = p.X - a.X, dy = p.Y - a.Y;
    const bool x = tools.XButton.Down, y = tools.YButton.Down;
    // With both buttons down the larger displacement wins: from (10, 10) to (30, 15) dx is 20 and
    // dy 5, so Y stays 10 and the text moves sideways. Equal displacements move it vertically.
    if (x && y) {
        if (std::fabs(dx) > std::fabs(dy))
            p.Y = a.Y;
        else
            p.X = a.X;
    } else if (x) {
        p.Y = a.Y;
    } else if (y) {
        p.X = a.X;
    }
    const TTextCorners box = sc.ComputeTextBox(tools.BasePos, p.X, p.Y, w, t.HEIGHT, angle);
    // Taken before Rewrite overwrites the record, and stored in the members only on success, so a
    // refused move leaves the earlier back-step data as it was.
    const float oldAngle = static_cast<float>(t.Angle);
    const TFloatPoint oldBase{t.X1, t.Y1};
    const bool rewritten = Rewrite(sc, t, t.TEXT, box[0], angle, tools.BasePos);
    if (rewritten) {
        anchor_ = tools.BasePos;
        oldAngle_ = oldAngle;
        oldBase_ = oldBase;
        moved_ = true;
        kit.Doc.LastText = t.TEXT;
    }
    sc.RedrawText(&t, t.COLOR);
    kit.Doc.Host.RedrawAll();
    kit.GoTo(0, rewritten);
}

void TProcessTextEdit::EditContent(TCommandKit& kit, TAText& text) {
    TScaleCanvas& sc = kit.SC;
    // The edited text becomes the last of the list, even when the edit is cancelled.
    const TAText saved = text;
    const std::unique_ptr<TAText> old = sc.DeleteText(&text);
    const int readded =
        sc.AddText(saved.TEXT, kBaseCorner, std::string(), (saved.Flags & kVerticalFlag) ? 1 : 0,
                   saved.Font, 1, 1, saved.LAYAR, saved.Bold, saved.Italic, saved.Underline,
                   saved.StrikeOut, saved.NO, saved.COLOR, static_cast<float>(saved.Angle),
                   saved.WIDTH, saved.HEIGHT, saved.DISTANCE, saved.X1, saved.Y1);
    if (readded != 0) { // the kind's sizes no longer fit it: the text stays as it was
        // The list gets a copy because old frees the removed record on return; a pointer to that
        // record must not be kept.
        sc.Texts.Add(std::make_unique<TAText>(*old));
        return kit.GoTo(0, false);
    }
    TAText& t = *sc.CurrentText;
    // The name was not passed to AddText above, so it is copied over from the saved record.
    t.Name = saved.Name;
    kit.Doc.Undo.PickedText.Set(&t);
    sc.HighlightText(&t, kHighlightColor);

    TInputBarRequest ask = TextBar(kit, t.TEXT, kEditReserve);
    const TInputBarAnswer answer = RunInputBar(ask);
    const std::string body = QStringToCp932(answer.Text);
    bool changed = false;
    if (answer.Accepted() && !body.empty()) {
        sc.RedrawText(&t, kErase);
        const float w = sc.MeasureTextWidth(body, t.WIDTH, t.HEIGHT, t.DISTANCE, 0);
        // The chosen anchor point stays in place while the width changes. For a level text
        // anchored at its centre, X 50, going from 20 to 30 wide moves its left end from 40 to 35.
        const TFloatPoint a = AnchorPointOf(sc, t, kit.Tools.BasePos);
        const TTextCorners box = sc.ComputeTextBox(kit.Tools.BasePos, a.X, a.Y, w, t.HEIGHT,
                                                   static_cast<float>(t.Angle));
        // The record is written over only when the canvas takes the new content; a refused
        // content leaves the old text as a cancel does.
        changed = Rewrite(sc, t, body, box[0], static_cast<float>(t.Angle), kBaseCorner);
    }
    if (!changed) {
        sc.RedrawText(&t, t.COLOR);
        moved_ = false;
        sc.DeselectAll();
        return kit.GoTo(0, false);
    }
    // This is the content before the edit, not the new one, because Undo writes LastText back.
    // After a move it is the unchanged content, so one path serves both.
    kit.Doc.LastText = saved.TEXT;
    // Undo must use the anchor this edit was made with; the tool state's anchor may have changed
    // by then.
    anchor_ = kit.Tools.BasePos;
    oldAngle_ = static_cast<float>(saved.Angle);
    moved_ = false;
    sc.DeselectAll();
    kit.GoTo(0, true);
    kit.Doc.Host.RedrawAll();
}

void TProcessTextEdit::Back(TCommandKit& kit) {
    kit.Doc.ShowStatus(QString());
    TAText* t = Picked(kit);
    if (kit.Step() == 1) {
        kit.Band();
        if (t) kit.SC.RedrawText(t, t->COLOR);
        kit.GoTo(0);
        kit.SC.DeselectAll();
    } else if (t) {
        Undo(kit, *t);
    }
    // Only one earlier state is kept, so Esc is switched off once it has been used.
    kit.Doc.SetEscEnabled(false);
}

// The content, base corner and angle the text had before the last edit or move.
void TProcessTextEdit::Undo(TCommandKit& kit, TAText& t) {
    TScaleCanvas& sc = kit.SC;
    const std::string& body = kit.Doc.LastText;
    sc.RedrawText(&t, kErase);
    const float w = sc.MeasureTextWidth(body, t.WIDTH, t.HEIGHT, t.DISTANCE, 0);
    // Read before the rewrite, while the record still has the edited box that this anchor point
    // belongs to.
    const TFloatPoint a = AnchorPointOf(sc, t, anchor_);
    const TTextCorners box =
        sc.ComputeTextBox(anchor_, a.X, a.Y, w, t.HEIGHT, static_cast<float>(t.Angle));
    // After a move the stored corner is put back directly. After an edit the corner comes from the
    // old content's width about the kept anchor: centred on X 50 and 20 wide again, the left end
    // returns from 35 to 40.
    Rewrite(sc, t, body, moved_ ? oldBase_ : box[0], oldAngle_, kBaseCorner);
    sc.RedrawText(&t, t.COLOR);
    kit.GoTo(0);
    sc.DeselectAll();
    kit.Band();
}
