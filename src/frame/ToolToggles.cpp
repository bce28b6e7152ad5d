// The tool state's toggles and cycles on the frame.
#include "frame/ToolToggles.h"
#include "engine/ViewState.h"

#include <cmath>

namespace {

// Handlers that change the one shared tool state behind ToolState() and bring captions, checks and
// the active document's rubber band into line with it. Settings that shape the band go through
// WithBand, which does nothing without a document; the plain inversions write the state directly.
// The two cycles pass the current value plus one to a setter that wraps it, then build the caption
// from what was stored. The table pairs button and action names with a pointer to the toggle
// member they show.
const TToolToggleControl kToolToggleControls[] = {
    {"SetLengthButton", "ToolSetLengthAction", &TToolState::SetLengthButton},
    {"SetAngleButton", "ToolSetAngleAction", &TToolState::SetAngleButton},
    {"SetDisButton", "ToolSetXYAction", &TToolState::SetDisButton},
    {"SetScaleButton", "ToolSetScaleAction", &TToolState::SetScaleButton},
    {"SetRotateButton", "ToolSetRotateAction", &TToolState::SetRotateButton},
    {"XButton", "ToolSetXButtonAction", &TToolState::XButton},
    {"YButton", "ToolSetYButtonAction", &TToolState::YButton},
    {"SetHantenButton", "ProcessHantenAction", &TToolState::SetHantenButton},
    {"RenzokuButton", "ProcessRenzokuAction", &TToolState::RenzokuButton},
};

// Runs change between two paintings of the active document's band, so that the band follows the
// new setting; nothing at all without a document.
template <class F> void WithBand(TFrameContext& frame, F&& change) {
    TCommandEngine* doc = frame.ActiveDocument;
    if (!doc) return;
    // The same call erases and draws, so this one must run while the old setting still holds;
    // after the change it would no longer match the band on the canvas.
    doc->Host.DrawRubberBand();
    change(*doc);
    doc->Host.DrawRubberBand();
}

// Inverts the action's check; its button follows.
void Invert(TToolToggle& toggle) {
    toggle.Checked = !toggle.Checked;
    // Copied from Checked rather than flipped, so a pair that was out of step agrees again.
    toggle.Down = toggle.Checked;
}

constexpr int kMirrorStep = 3;

} // namespace

std::span<const TToolToggleControl> ToolToggleControls() {
    // The span views a static array, so it stays valid for the whole run.
    return kToolToggleControls;
}

void GetPointActionExecute(TFrameContext&, int kind) {
    ToolState().SetSnapKind(kind);
}

void GetPointAction4Execute(TFrameContext& frame) {
    TToolState& t = ToolState();
    // Flipped before the document check: without a document only this flag changes, and the snap
    // kind and button stay as they were.
    t.GridChecked = !t.GridChecked;
    TCommandEngine* doc = frame.ActiveDocument;
    if (!doc) return;
    doc->SC.View().Grid = t.GridChecked;
    // Switching the grid off selects intersection, not the kind in use before the grid.
    t.SetSnapKind(t.GridChecked ? skGrid : skIntersection);
    t.SearchButtonDown[4] = t.GridChecked;
    doc->Host.RedrawAll();
    // The full redraw has already wiped the band, so one call draws it; no erasing call comes
    // first.
    doc->Host.DrawRubberBand();
}

void SeachPointSelectMenuClick(TFrameContext&, float angle) {
    ToolState().DivisionAngle = angle;
}

void ToolSetXButtonActionExecute(TFrameContext& frame) {
    WithBand(frame, [](TCommandEngine&) { Invert(ToolState().XButton); });
}

void ToolSetYButtonActionExecute(TFrameContext& frame) {
    WithBand(frame, [](TCommandEngine&) { Invert(ToolState().YButton); });
}

// Switched on while copy or move waits for its base point, the mirror asks for a mirror line.
void ProcessHantenActionExecute(TFrameContext& frame) {
    WithBand(frame, [](TCommandEngine& doc) {
        TToolToggle& mirror = ToolState().SetHantenButton;
        Invert(mirror);
        const bool copyOrMove =
            doc.CommandMode == cmProcessCopy || doc.CommandMode == cmProcessMove;
        // Tested after the inversion, so switching the mirror off prompts nothing.
        if (mirror.Checked && copyOrMove && doc.CommandStep == kMirrorStep)
            doc.ShowPrompt(QString::fromUtf8(PromptText(9)));
    });
}

void ProcessRenzokuActionExecute(TFrameContext& frame) {
    WithBand(frame, [](TCommandEngine&) { Invert(ToolState().RenzokuButton); });
}

void ToolSetMenActionExecute(TFrameContext&) {
    ToolState().RoundChamfer = !ToolState().RoundChamfer;
}

void ToolSetImageRatioActionExecute(TFrameContext& frame) {
    TToolState& t = ToolState();
    t.KeepImageRatio = !t.KeepImageRatio;
    frame.Controls.SetChecked(Control::ToolSetImageRatioAction, t.KeepImageRatio);
}

void ProcessTextBoldActionExecute(TFrameContext&) {
    ToolState().TextBold = !ToolState().TextBold;
}

void ProcessTextItalicActionExecute(TFrameContext&) {
    ToolState().TextItalic = !ToolState().TextItalic;
}

void ProcessTextUnderActionExecute(TFrameContext&) {
    ToolState().TextUnderline = !ToolState().TextUnderline;
}

void SetBasePos(TFrameContext& frame, int value) {
    TToolState& t = ToolState();
    t.SetBasePos(value);
    // Reads the stored position, not value: 9 is stored as 0, and the glyph must be that of 0.
    frame.Controls.SetCaption(Control::SetMojiBasePosButton, BasePosGlyph(t.BasePos));
}

void ToolSetBasePosActionExecute(TFrameContext& frame) {
    WithBand(frame, [&](TCommandEngine&) { SetBasePos(frame, ToolState().BasePos + 1); });
}

void BasePosMenuClick(TFrameContext& frame, int tag) {
    WithBand(frame, [&](TCommandEngine&) { SetBasePos(frame, tag); });
}

void SetArrowStyle(TFrameContext& frame, int value) {
    TToolState& t = ToolState();
    t.SetArrowStyle(value);
    frame.Controls.SetCaption(Control::Label1, ArrowStyleText(t.ArrowStyle));
}

void Label1Click(TFrameContext& frame) {
    // From style 3 this passes 4, which the setter stores as 0.
    WithBand(frame, [&](TCommandEngine&) { SetArrowStyle(frame, ToolState().ArrowStyle + 1); });
}

void SetRotate90ButtonClick(TFrameContext& frame) {
    WithBand(frame, [&](TCommandEngine&) {
        TToolState& t = ToolState();
        if (t.SetRotateButton.Checked) {
            // Keeps the sum below a full turn: 270 + 90 gives 0, 300 + 90 gives 30.
            t.RotateAngle = std::fmod(t.RotateAngle + 90.0f, 360.0f);
        } else {
            // With rotation off, the earlier angle is dropped and the turn starts at 90.
            t.RotateAngle = 90;
            t.SetRotateButton.Checked = t.SetRotateButton.Down = true;
        }
        // Pads to three characters: 0 shows as 000, 90 as 090, while 22.5 stays 22.5.
        frame.Controls.SetCaption(
            Control::ToolSetRotateAction,
            QStringLiteral("回転（%1）").arg(QString::asprintf("%03g", double(t.RotateAngle))));
    });
}

void Area0Click(TFrameContext& frame, int item) {
    // An item out of range leaves both filter and caption untouched.
    if (item < 0 || item >= kRangeFilterCount) return;
    ToolState().SetRangeFilter(item);
    frame.Controls.SetCaption(Control::AreaToolButton, RangeFilterButtonCaption(item));
}

void HideShape(TFrameContext& frame) {
    // One call per mouse event: the press erases and the release draws, so the calls must stay
    // paired.
    if (frame.ActiveDocument) frame.ActiveDocument->Host.DrawRubberBand();
}
