// The entries by typing: the texts and fields by the kinds of the running command's row, one apply
// step per entry.
#include "frame/ParameterEntry.h"

#include "document/Command.h"
#include "document/InputDlg.h"
#include "document/Mode.h"
#include "document/NumericDisplacement.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/ViewState.h"
#include "platform/NumberText.h"
#include "platform/UserQuestions.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Lets the user type the lengths, angles, scales, rotation, distances and grid spacing of the
// running command into an input bar. An Execute function takes the active document, builds a
// request whose texts suit the command's row, and writes the accepted numbers to the shared
// ToolState, the document's settings or its view, along with the button's caption. For the
// toggling entries, pressing a checked button just releases it, a cancel puts ToolState values
// back to defaults, and an accepted but empty text leaves the values alone. The band is painted
// off before the bar opens, so it has to be painted again once the values are stored.
constexpr TControlName kLength = Control::ToolSetLengthAction;
constexpr TControlName kAngle = Control::ToolSetAngleAction;
constexpr TControlName kScale = Control::ToolSetScaleAction;
constexpr TControlName kRotate = Control::ToolSetRotateAction;
constexpr TControlName kDistance = Control::ToolSetXYAction;
constexpr TControlName kGrid = Control::ToolSetGridAction;

// Has to stay above the two tails below: they are built from it at start-up, and statics of one
// source file are initialised in the order they are written.
const QString kEnterTail = QStringLiteral("を指定して[Ent]/[Esc]");
const QString kLengthTail = QStringLiteral("[mm」又はXY方向の長さ(dx,dy)[mm]") + kEnterTail;
const QString kAngleTail = QStringLiteral("基準角度[度」") + kEnterTail;

// The kinds the running command's row gives its entries.
const TCommandRow& RowOf(const TCommandEngine& doc) {
    return CommandRowOf(doc.CommandMode);
}

// Both kinds keep their sizes in ChamferA and ChamferB; they differ only in the text LengthRequest
// proposes, two values for Chamfer and one for Corner.
bool IsChamfer(TLengthKind kind) {
    return kind == TLengthKind::Chamfer || kind == TLengthKind::Corner;
}

QString General(double value) {
    return QString::fromStdString(FloatToStr(value));
}
QString Joined(const QString& a, const QString& b) {
    return a + QLatin1Char(',') + b;
}
// name（a,b） for two values, name（v） for one.
QString Caption(const QString& name, const std::vector<double>& v, bool both = true) {
    // Reads v[0], so v must not be empty. With both set to false a second typed value is left out
    // of the caption: {30, 20} shows just the 30.
    if (v.size() >= 2 && both) return ValueCaption(name, {ValueText(v[0]), ValueText(v[1])});
    return ValueCaption(name, {ValueText(v[0])});
}

// Item 1 and item 2, or the one item twice.
float First(const std::vector<double>& v) {
    return static_cast<float>(v[0]);
}
float Second(const std::vector<double>& v) {
    return static_cast<float>(v.size() >= 2 ? v[1] : v[0]);
}
// True for "0" and "0,0", false for "0,5". Like First and Second it reads v[0], so callers test
// empty() before it.
bool AllZero(const std::vector<double>& v) {
    return v[0] == 0 && (v.size() < 2 || v[1] == 0);
}

// Down and Checked move together; BeginToggleEntry decides by Checked whether the next press
// releases the button or opens the bar.
void Press(TToolToggle& toggle, bool down) {
    toggle.Down = toggle.Checked = down;
}

// The common frame of the toggling entries: with the action checked the constraint goes off;
// otherwise the bar opens between two paintings of the band. Gives the document to enter for,
// or null when the entry is over.
TCommandEngine* BeginToggleEntry(TFrameContext& f, TToolToggle& toggle) {
    TCommandEngine* doc = f.ActiveDocument;
    if (!doc) return nullptr;
    if (toggle.Checked) {
        // The first painting takes the band off while the old constraint still holds, the second
        // draws it without the constraint, so the release has to sit between them. The stored
        // numbers and the caption stay as they are.
        doc->Host.DrawRubberBand();
        Press(toggle, false);
        doc->Host.DrawRubberBand();
        return nullptr;
    }
    return doc;
}

// Opens the bar, hiding the band meanwhile; the accepted items' values, nullopt on cancel.
std::optional<std::vector<double>> AskValues(TCommandEngine& doc, const TInputBarRequest& ask) {
    // This single painting leaves the band hidden on return, after a cancel too. The caller owes
    // the matching DrawRubberBand on every path, and owes it last, so that the band appears with
    // the new values.
    doc.Host.DrawRubberBand();
    const TInputBarAnswer answer = RunInputBar(ask);
    if (!answer.Accepted()) return std::nullopt;
    // An accepted text without items gives an empty vector, which callers treat differently from
    // nullopt: empty keeps the old values, nullopt resets them.
    return EntryValues(answer.Text);
}

// --- Length -----------------------------------------------------------------------------------

TInputBarRequest LengthRequest(const TCommandEngine& doc, TLengthKind kind) {
    const TToolState& t = ToolState();
    TInputBarRequest ask;
    ask.Prompt = QStringLiteral("基準") + LengthKindName(kind) + kLengthTail;
    switch (kind) {
    case TLengthKind::Offset:
        ask.Prompt = QStringLiteral("基準ｵﾌｾｯﾄ[mm」") + kEnterTail;
        // The proposal comes from the document's settings, not from ToolState, so the last
        // distance is offered again even after a cancel has cleared ToolState's OffsetDistance.
        ask.Text = General(doc.SC.DocumentSettings().OffsetDistance);
        ask.ShowPresets = true;
        for (size_t i = 0; i < 5; ++i)
            ask.Presets[i] = General(doc.SC.DocumentSettings().OffsetPresets[i]);
        break;
    case TLengthKind::Chamfer:
        ask.Text = Joined(ValueText(t.ChamferA), ValueText(t.ChamferB));
        break;
    case TLengthKind::Corner:
        ask.Text = ValueText(t.ChamferA);
        break;
    case TLengthKind::WidthHeight:
        ask.Text = Joined(ValueText(t.FixedWidth), ValueText(t.FixedHeight));
        break;
    // The single-value kinds, Radius among them, are served by FixedWidth, since ApplyLength
    // stores the first item there and in FixedLength alike.
    default:
        ask.Text = ValueText(t.FixedWidth);
        break;
    }
    return ask;
}

// The offset presets list the distances used before, newest first, without repeats.
void UpdateOffsetPresets(TScaleCanvas& sc, float x) {
    // The new distance x is looked up in the list, but the distance being replaced is what goes in
    // front. With presets 10, 20, 30, 40, 50 and a current 5, entering 7 gives 5, 10, 20, 30, 40
    // and a current 7. Entering 20 instead leaves the list alone and just makes 20 current. x is
    // already a float, so the exact comparison matches a stored preset typed the same way.
    bool listed = false;
    for (float p : sc.DocumentSettings().OffsetPresets)
        listed = listed || p == x;
    if (!listed) {
        // Runs from the back so that a slot is copied onward before it is overwritten; the last
        // preset drops out.
        for (size_t i = sc.DocumentSettings().OffsetPresets.size() - 1; i > 0; --i)
            sc.DocumentSettings().OffsetPresets[i] = sc.DocumentSettings().OffsetPresets[i - 1];
        sc.DocumentSettings().OffsetPresets[0] = sc.DocumentSettings().OffsetDistance;
    }
    sc.DocumentSettings().OffsetDistance = x;
}

// Expects at least one value and not all zero, which the caller has checked. The values go where
// the kind keeps them, and the button goes down last for every kind.
void ApplyLength(TFrameContext& f, TCommandEngine& doc, TLengthKind kind,
                 const std::vector<double>& v) {
    TToolState& t = ToolState();
    const QString name = LengthKindName(kind);
    if (IsChamfer(kind)) {
        t.ChamferA = First(v);
        t.ChamferB = Second(v);
        f.Controls.SetCaption(kLength, Caption(name, v));
    } else if (kind == TLengthKind::Offset) {
        // Kept in two places: ToolState holds the fixed value that a cancel clears, the document's
        // settings hold the distance and presets offered next time.
        t.OffsetDistance = First(v);
        UpdateOffsetPresets(doc.SC, First(v));
        f.Controls.SetCaption(kLength, Caption(name, v, false));
    } else {
        // "30" gives length, width and height 30; "30,20" gives length and width 30 and height 20.
        // A Radius caption shows the first value alone, though the height is stored as well.
        t.FixedLength = t.FixedWidth = First(v);
        t.FixedHeight = Second(v);
        f.Controls.SetCaption(kLength, Caption(name, v, kind != TLengthKind::Radius));
    }
    Press(t.SetLengthButton, true);
}

// --- Angle ------------------------------------------------------------------------------------

TInputBarRequest AngleRequest(TAngleKind kind) {
    const TToolState& t = ToolState();
    TInputBarRequest ask;
    // The preset list is shown for every angle kind; Sides replaces its contents with side counts,
    // the others keep the request's own presets.
    ask.ShowPresets = true;
    ask.Prompt = kAngleTail;
    switch (kind) {
    case TAngleKind::StartEnd:
        ask.Text = Joined(ValueText(t.StartAngle), ValueText(t.EndAngle));
        ask.Prompt = QStringLiteral("始角，終角[度」") + kEnterTail;
        break;
    case TAngleKind::Sides:
        ask.Text = QString::number(t.PolygonSides);
        ask.Prompt = QStringLiteral("ﾎﾟﾘｺﾞﾝ（多角形）の辺数") + kEnterTail;
        ask.Presets = {"3", "4", "5", "6", "7"};
        break;
    // Proposes zero rather than the CornerAngle entered last.
    case TAngleKind::Corner:
        ask.Text = QStringLiteral("0.000");
        break;
    case TAngleKind::Angle:
        ask.Text = ValueText(t.StartAngle);
        break;
    }
    return ask;
}

// Needs at least one value. Zero is let through, unlike for lengths, because 0 degrees is a usable
// angle.
void ApplyAngle(TFrameContext& f, TAngleKind kind, const std::vector<double>& v) {
    TToolState& t = ToolState();
    if (kind == TAngleKind::Sides) {
        // The value truncates, the caption rounds.
        t.PolygonSides = static_cast<int>(std::trunc(v[0]));
        f.Controls.SetCaption(kAngle, QStringLiteral("辺数（") +
                                          QString::fromStdString(FloatToStrF(v[0], ffFixed, 2, 0)) +
                                          "）");
    } else if (kind == TAngleKind::Corner) {
        t.BaseAngle = t.CornerAngle = First(v);
        f.Controls.SetCaption(kAngle, Caption(QStringLiteral("角度"), v, false));
    } else {
        // A single item serves as start and end: "30" sets both to 30, "30,90" sets 30 and 90.
        // BaseAngle follows the start.
        t.BaseAngle = t.StartAngle = First(v);
        t.EndAngle = Second(v);
        f.Controls.SetCaption(kAngle, Caption(QStringLiteral("角度"), v));
    }
    Press(t.SetAngleButton, true);
}

// Leaves the button alone: BeginToggleEntry lets an entry proceed only when it is not checked, so
// it is already up. Sides falls back to 3, the smallest polygon; the other kinds clear all four
// angles together, whichever of them was asked for.
void CancelAngle(TFrameContext& f, TAngleKind kind) {
    TToolState& t = ToolState();
    if (kind == TAngleKind::Sides) {
        t.PolygonSides = 3;
        f.Controls.SetCaption(kAngle, QStringLiteral("辺数(3)"));
        return;
    }
    t.BaseAngle = t.CornerAngle = t.StartAngle = t.EndAngle = 0;
    f.Controls.SetCaption(kAngle, QStringLiteral("角度"));
}

// --- Scale ------------------------------------------------------------------------------------

constexpr double kMaxPictureScale = 5000;

// Accepts values above 0 up to and including 5000; anything else becomes 1, so 6000, -2 and 0 all
// give 1. A NaN fails both comparisons and gives 1 too.
float PictureScale(double value) {
    return value > 0 && value <= kMaxPictureScale ? static_cast<float>(value) : 1.0f;
}

// Four fixed decimals hide the float's rounding: a stored 0.4f is proposed as 0.4000.
QString PictureScaleText(double value) {
    return QString::fromStdString(FloatToStrF(value, ffFixed, 8, 4));
}

} // namespace

void ToolSetLengthActionExecute(TFrameContext& f) {
    TToolState& t = ToolState();
    TCommandEngine* doc = BeginToggleEntry(f, t.SetLengthButton);
    if (!doc) return;
    const TLengthKind kind = RowOf(*doc).Length;
    const auto values = AskValues(*doc, LengthRequest(*doc, kind));
    if (!values) {
        // A cancel clears the lengths of every kind, not just the one asked for, so no fixed
        // length survives for another command. The document's own offset distance and presets are
        // untouched.
        t.ChamferA = t.ChamferB = t.FixedLength = t.FixedWidth = t.FixedHeight = 0;
        t.OffsetDistance = 0;
        f.Controls.SetCaption(kLength, LengthKindName(kind));
    } else if (!values->empty() && !AllZero(*values)) {
        ApplyLength(f, *doc, kind, *values);
    }
    doc->Host.DrawRubberBand();
}

void ToolSetAngleActionExecute(TFrameContext& f) {
    TToolState& t = ToolState();
    TCommandEngine* doc = BeginToggleEntry(f, t.SetAngleButton);
    if (!doc) return;
    const TAngleKind kind = RowOf(*doc).Angle;
    const auto values = AskValues(*doc, AngleRequest(kind));
    if (!values)
        CancelAngle(f, kind);
    else if (!values->empty())
        ApplyAngle(f, kind, *values);
    // Runs after a cancel and an empty entry as well, so the command moves on whatever the answer
    // was; only releasing the button skips it. The step is set before its prompt is shown and
    // before the band returns.
    if (const int step = RowOf(*doc).StepAfterAngle; step != kNoRouteStep) {
        doc->CommandStep = step;
        doc->ShowStepPrompt();
    }
    doc->Host.DrawRubberBand();
}

void ToolSetScaleActionExecute(TFrameContext& f) {
    TToolState& t = ToolState();
    TCommandEngine* doc = BeginToggleEntry(f, t.SetScaleButton);
    if (!doc) return;
    const TScaleKind kind = RowOf(*doc).Scale;
    // Pictures has its own pair of scales in ToolState; the other kinds share ScaleX and ScaleY.
    const bool pictures = kind == TScaleKind::Pictures;
    const bool flatness = kind == TScaleKind::Flatness;
    const QString name = flatness ? QStringLiteral("扁平率") : QStringLiteral("倍率");
    TInputBarRequest ask;
    ask.Prompt = name + QStringLiteral("[倍]") + kEnterTail;
    if (flatness) {
        ask.Text = ScaleValueText(t.ScaleX);
    } else if (pictures) {
        ask.Text = Joined(PictureScaleText(t.PictureScaleX), PictureScaleText(t.PictureScaleY));
        Press(t.SetScaleButton, true); // the pattern paint shows its scales as taken at once
    } else {
        ask.Text = Joined(ScaleValueText(t.ScaleX), ScaleValueText(t.ScaleY));
    }
    const auto values = AskValues(*doc, ask);
    if (!values) {
        if (pictures) {
            // The button was pressed before the bar opened and stays down after a cancel, so the
            // caption names the default scales now in force instead of the bare title.
            t.PictureScaleX = t.PictureScaleY = 0.4f;
            f.Controls.SetCaption(kScale, QStringLiteral("倍率（0.400,0.400）"));
        } else {
            t.ScaleX = t.ScaleY = 1;
            f.Controls.SetCaption(kScale, name);
        }
    } else if (!values->empty() && !AllZero(*values)) {
        const std::vector<double>& v = *values;
        if (pictures) {
            // The zero test above refuses only entries that are zero throughout. "0,2" gets here,
            // and PictureScale turns its first value into 1 while the second stays 2.
            t.PictureScaleX = PictureScale(v[0]);
            t.PictureScaleY = PictureScale(v.size() >= 2 ? v[1] : v[0]);
        } else {
            t.ScaleX = First(v);
            t.ScaleY = Second(v);
        }
        Press(t.SetScaleButton, true);
        f.Controls.SetCaption(kScale, Caption(name, v));
    }
    doc->Host.DrawRubberBand();
}

void ToolSetRotateActionExecute(TFrameContext& f) {
    TToolState& t = ToolState();
    TCommandEngine* doc = BeginToggleEntry(f, t.SetRotateButton);
    if (!doc) return;
    TInputBarRequest ask;
    ask.Prompt = QStringLiteral("回転角度[度」") + kEnterTail;
    ask.Text = General(t.RotateAngle);
    ask.ShowPresets = true;
    const auto values = AskValues(*doc, ask);
    if (!values) {
        t.RotateAngle = 0;
        f.Controls.SetCaption(kRotate, QStringLiteral("回転"));
    } else if (!values->empty()) {
        // Zero is accepted and still presses the button, holding the rotation at 0 degrees; a
        // cancel also stores 0 but leaves the button up. Items after the first are ignored.
        t.RotateAngle = First(*values);
        Press(t.SetRotateButton, true);
        f.Controls.SetCaption(kRotate, Caption(QStringLiteral("回転"), *values, false));
    }
    doc->Host.DrawRubberBand();
}

void ToolSetXYActionExecute(TFrameContext& f) {
    TToolState& t = ToolState();
    TCommandEngine* doc = BeginToggleEntry(f, t.SetDisButton);
    if (!doc) return;
    // The kind decides where the pair lives: DoubleLine in its two widths, Displacement in the
    // frame's services, any other kind in DistanceX and DistanceY.
    const TDistanceKind kind = RowOf(*doc).Distance;
    const QString name =
        kind == TDistanceKind::DoubleLine ? QStringLiteral("ｵﾌｾｯﾄ") : QStringLiteral("距離");
    TInputBarRequest ask;
    ask.Prompt = name + QStringLiteral("（⊿ｘ,⊿ｙ)[mm]") + kEnterTail;
    if (kind == TDistanceKind::DoubleLine) {
        ask.Text = Joined(ValueText(t.DoubleLineWidth1), ValueText(t.DoubleLineWidth2));
    } else if (kind == TDistanceKind::Displacement) {
        const auto [x, y] = f.Services.MoveDistance();
        ask.Text = Joined(ValueText(x), ValueText(y));
    } else {
        ask.Text = Joined(ScaleValueText(t.DistanceX), ScaleValueText(t.DistanceY));
    }
    const auto values = AskValues(*doc, ask);
    if (!values) {
        t.DistanceX = t.DistanceY = 0;
        f.Controls.SetCaption(kDistance, QStringLiteral("距離"));
    } else if (!values->empty() && !AllZero(*values)) {
        const std::vector<double>& v = *values;
        f.Controls.SetCaption(kDistance, Caption(name, v));
        if (kind == TDistanceKind::DoubleLine) {
            t.DoubleLineWidth1 = First(v);
            t.DoubleLineWidth2 = Second(v);
            Press(t.SetDisButton, true);
        } else if (kind == TDistanceKind::Displacement) {
            // Applied at once to the running command, which remembers it; no fixed value stays.
            f.Services.SetMoveDistance(First(v), Second(v));
            Press(t.SetDisButton, false);
            // Runs while the band is still hidden; the painting at the end then shows it for the
            // command as the displacement has left it.
            ApplyNumericDisplacement(*doc, First(v), Second(v));
        } else {
            t.DistanceX = First(v);
            t.DistanceY = Second(v);
            Press(t.SetDisButton, true);
        }
    }
    doc->Host.DrawRubberBand();
}

// Shown for any refused spacing, which includes values that are not finite.
QString ZeroGridMessage() {
    return QStringLiteral("グリッド間隔に０は指定できません。");
}

// Not a toggle: there is no button state to release, and a cancel keeps the present grid just as
// an empty entry does.
void ToolSetGridActionExecute(TFrameContext& f) {
    TCommandEngine* doc = f.ActiveDocument;
    if (!doc) return;
    TScaleCanvas& sc = doc->SC;
    TInputBarRequest ask;
    ask.Prompt = QStringLiteral("グリッド間隔[mm」") + kEnterTail;
    const auto oneDecimal = [](double v) {
        return QString::fromStdString(FloatToStrF(v, ffFixed, 15, 1));
    };
    ask.Text = Joined(oneDecimal(sc.View().Grid_dx), oneDecimal(sc.View().Grid_dy));
    doc->Host.DrawRubberBand();
    // Asks directly instead of through AskValues because the caption needs the items' texts
    // besides their values.
    const TInputBarAnswer answer = RunInputBar(ask);
    const std::vector<QString> items =
        answer.Accepted() ? EntryItems(answer.Text) : std::vector<QString>{};
    if (!items.empty()) {
        const std::vector<double> v = EntryValues(answer.Text);
        // The sign is dropped, so "-5" gives a spacing of 5, and a single item serves both
        // directions. The check below tests the value as the float that gets stored: 1e-50 is
        // above zero as a double but becomes 0 as a float and is refused. Its negated comparisons
        // also catch NaN.
        const double dx = std::fabs(v[0]), dy = std::fabs(v.size() >= 2 ? v[1] : v[0]);
        // A spacing of 0 would leave the grid without a step: refused, the old grid stays.
        if (!(static_cast<float>(dx) > 0) || !(static_cast<float>(dy) > 0) || !std::isfinite(dx) ||
            !std::isfinite(dy)) {
            UserQuestions().ShowMessage(QStringLiteral("グリッド"), ZeroGridMessage(),
                                        TMessageKind::Warning);
        } else {
            sc.View().Grid_dx = static_cast<float>(dx);
            sc.View().Grid_dy = static_cast<float>(dy);
            const QString second = items.size() >= 2 ? items[1] : items[0];
            f.Controls.SetCaption(kGrid, QStringLiteral("グリッド間隔（") + items[0] + "," +
                                             second + QStringLiteral("）[mm]"));
            // The whole drawing is repainted for the new grid while the band is off, so the
            // closing DrawRubberBand puts the band on top of the fresh picture.
            doc->Host.RedrawAll();
        }
    }
    doc->Host.DrawRubberBand();
}
