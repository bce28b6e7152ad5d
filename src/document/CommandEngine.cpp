// The command-mode engine: start, suspend, resume and set a command, keep the back-step flag in
// step with the frame's Esc action, and select in a range by the frame's range filter.
#include "document/CommandEngine.h"

#include "document/Command.h"
#include "document/CommandKit.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"

namespace {

// Guards the mode-indexed arrays, which hold kCommandModeCount entries: -1 and kCommandModeCount
// itself both fail, 0 and kCommandModeCount - 1 pass.
bool IsMode(int mode) {
    return mode >= 0 && mode < kCommandModeCount;
}

// The zoom window interrupts a command without disturbing its collected points or back-step.
bool KeepsCommandProgress(int mode) {
    return mode == cmShowZoom;
}

// The cast drops the fraction towards zero: 10.9 gives 10, and -0.5 gives 0, not -1.
int TruncatePixel(float v) {
    return static_cast<int>(v);
}

} // namespace

// --- Click handlers --------------------------------------------------------------------------

void TModeHandlers::SetClick(int mode, TClickHandler handler) {
    // A mode outside the table is ignored without a sign to the caller; a later handler for the
    // same mode replaces the earlier one.
    if (IsMode(mode)) click_[mode] = handler;
}

TClickHandler TModeHandlers::Click(int mode) const {
    return IsMode(mode) ? click_[mode] : nullptr;
}

void TModeHandlers::SetRows(std::span<const TCommandRow> rows) {
    rows_ = rows.data();
    rowCount_ = rows.size();
}

std::span<const TCommandRow> TModeHandlers::Rows() const {
    return {rows_, rowCount_};
}

// Searches by the row's Mode field, not by position, so rows may stand in any order; of two rows
// with the same mode the first one wins.
const TCommandRow* TModeHandlers::Row(int mode) const {
    for (const TCommandRow& row : Rows())
        if (row.Mode == mode) return &row;
    return nullptr;
}

bool TModeHandlers::HasClick(int mode) const {
    if (Click(mode)) return true;
    const TCommandRow* row = Row(mode);
    // A row alone is not enough: one whose Make is null counts as having no command.
    return row && row->Make;
}

void TModeHandlers::Clear() {
    click_.fill(nullptr);
    rows_ = nullptr;
    rowCount_ = 0;
}


TModeHandlers& ModeHandlers() {
    // Built on the first call and shared by every engine, so handlers installed once serve all
    // windows.
    static TModeHandlers handlers;
    return handlers;
}

// --- Starting, parking and restoring ---------------------------------------------------------

TCommandEngine::TCommandEngine(TScaleCanvas& canvas, TCommandHost& host) : SC(canvas), Host(host) {}

TCommandEngine::~TCommandEngine() = default;

void TCommandEngine::StartCommand(int mode) {
    const TMode record(mode, 0);
    Host.ResetMouseState();
    BandCursor = BandPoint1 = BandPoint2 = TPoint{};
    RangeBox = TRangeBox{};
    GhostDX = GhostDY = 0;
    CopyCount = 1;
    CommandMode = mode;
    CommandStep = 0;
    // An interrupting zoom leaves the flag, the point count and the command objects alone; the
    // band points and range box above are cleared even then.
    if (!KeepsCommandProgress(mode)) {
        SetEscEnabled(false);
        PointCount = 0;
        // Destroys this mode's object, so a pointer got from Command() does not survive a restart
        // of the same mode. Objects of other modes stay, and Command() makes the new one when it
        // is first needed.
        if (IsMode(mode)) commands_[mode].reset(); // a new run starts with a new object
    }
    ShowPrompt(record.Prompt);
}

// A second suspend before a resume overwrites the first. The picked points GX1 to GY4 are not part
// of the slot; only their count is.
void TCommandEngine::SuspendCommand() {
    SavedEscEnabled = EscEnabled;
    SavedCommandMode = CommandMode;
    SavedCommandStep = CommandStep;
    SavedPrompt = Prompt;
    SavedPointCount = PointCount;
    // Asked of the host instead of derived from EscEnabled, so that the action gets its own state
    // back even where the two differ.
    SavedEscActionEnabled = Host.EscActionEnabled() ? 1 : 0;
    BandCursor = TPoint{};
}

void TCommandEngine::ResumeCommand() {
    // Sets both the flag and the frame's action; the two are then overwritten below with their
    // separately saved values, so this call has to come before them.
    SetEscEnabled(SavedEscEnabled != 0);
    CommandMode = SavedCommandMode;
    CommandStep = SavedCommandStep;
    Prompt = SavedPrompt;
    PointCount = SavedPointCount;
    EscEnabled = SavedEscEnabled;
    Host.SetEscActionEnabled(SavedEscActionEnabled != 0);
    Host.SetCommandCaption(ToolState().NowCommandCaption);
    // The prompt of the restored step, not the text the command showed last: a tool may have
    // changed the state the prompt depends on.
    ShowStepPrompt();
}

// Unlike StartCommand, this leaves the points, the back-step flag and the command object as they
// are, and shows the given text instead of the prompt of the mode and step.
void TCommandEngine::SetCommandState(int mode, int step, const QString& text) {
    CommandMode = mode;
    CommandStep = step;
    Prompt = text;
    ShowPrompt(text);
    if (mode == cmMacro) Host.SetCommandCaption(text);
}

void TCommandEngine::SetEscEnabled(bool enabled) {
    EscEnabled = enabled ? 1 : 0;
    Host.SetEscActionEnabled(enabled);
}

void TCommandEngine::ShowStepPrompt() {
    ShowPrompt(TMode(CommandMode, CommandStep).Prompt);
}

// The pixels are computed once from the world points, so call this again after GX1 to GY2 change.
void TCommandEngine::UpdateBandPoints() {
    BandPoint1 = SC.WorldToPixel(GX1, GY1);
    BandPoint2 = BandCursor = SC.WorldToPixel(GX2, GY2);
}

// Makes the object on first request and keeps it in commands_, which owns it; the caller must not
// delete it. Without a usable row the slot stays empty and the next call looks again.
TCommand* TCommandEngine::Command() {
    if (!IsMode(CommandMode)) return nullptr;
    std::unique_ptr<TCommand>& command = commands_[CommandMode];
    if (!command)
        if (const TCommandRow* row = ModeHandlers().Row(CommandMode); row && row->Make)
            command = row->Make();
    return command.get();
}

void TCommandEngine::Click(const TClick& click) {
    // A command object takes precedence; the click handler runs only when the mode has none.
    if (TCommand* command = Command()) {
        // The kit lives for this one call, but the journal belongs to the command, so commits of
        // one click can still be taken back at a later step.
        TCommandKit kit(*this, ToolState(), &command->Journal);
        command->Click(kit, click);
    } else if (TClickHandler handler = ModeHandlers().Click(CommandMode)) {
        handler(*this, click);
    }
}

void TCommandEngine::RunStep(void (TCommand::*step)(TCommandKit& kit)) {
    if (TCommand* command = Command()) {
        TCommandKit kit(*this, ToolState(), &command->Journal);
        (command->*step)(kit);
    }
}

void TCommandEngine::Back() {
    RunStep(&TCommand::Back);
}
void TCommandEngine::Finish() {
    RunStep(&TCommand::Finish);
}
void TCommandEngine::Confirm() {
    RunStep(&TCommand::Confirm);
}
void TCommandEngine::ReArea() {
    RunStep(&TCommand::ReArea);
}

// --- Range selection -------------------------------------------------------------------------

namespace {

// A range in control pixels as the caller gives it, and truncated to whole pixels for the
// single-kind filters.
struct TRange {
    float X1, Y1, X2, Y2;
    int Px1, Py1, Px2, Py2;
};
using TRangeFilter = void (*)(TScaleCanvas& sc, const TRange& r);

constexpr int kAnyAttribute = -1; // no colour, line type or layer carries it: criterion off

// Area0..Area10, in the order of the range menu.
const std::array<TRangeFilter, kRangeFilterCount> kRangeFilters = {
    [](TScaleCanvas& sc, const TRange& r) { sc.SelectInRect(r.X1, r.Y1, r.X2, r.Y2); },
    [](TScaleCanvas& sc, const TRange& r) { sc.SelectOutsideRect(r.X1, r.Y1, r.X2, r.Y2); },
    [](TScaleCanvas& sc, const TRange& r) {
        sc.SelectInRectByAttributes(sc.DocumentSettings().CurrentColor, kAnyAttribute,
                                    kAnyAttribute, r.X1, r.Y1, r.X2, r.Y2);
    },
    [](TScaleCanvas& sc, const TRange& r) {
        sc.SelectInRectByAttributes(kAnyAttribute, sc.DocumentSettings().CurrentLineType,
                                    kAnyAttribute, r.X1, r.Y1, r.X2, r.Y2);
    },
    [](TScaleCanvas& sc, const TRange& r) {
        sc.SelectInRectByAttributes(sc.DocumentSettings().CurrentColor,
                                    sc.DocumentSettings().CurrentLineType, kAnyAttribute, r.X1,
                                    r.Y1, r.X2, r.Y2);
    },
    [](TScaleCanvas& sc, const TRange& r) {
        sc.SelectInRectByAttributes(kAnyAttribute, kAnyAttribute, sc.Layers().CurrentLayer, r.X1,
                                    r.Y1, r.X2, r.Y2);
    },
    [](TScaleCanvas& sc, const TRange& r) {
        sc.SelectTextsInRectByAttributes(r.Px1, r.Py1, r.Px2, r.Py2, kAnyAttribute,
                                         sc.TextStyle().TextNo);
    },
    [](TScaleCanvas& sc, const TRange& r) { sc.SelectLinesInRect(r.Px1, r.Py1, r.Px2, r.Py2); },
    [](TScaleCanvas& sc, const TRange& r) { sc.SelectArcsInRect(r.Px1, r.Py1, r.Px2, r.Py2); },
    [](TScaleCanvas& sc, const TRange& r) { sc.SelectTextsInRect(r.Px1, r.Py1, r.Px2, r.Py2); },
    [](TScaleCanvas& sc, const TRange& r) { sc.SelectPointsInRect(r.Px1, r.Py1, r.Px2, r.Py2); },
};

} // namespace

void TCommandEngine::SelectInRange(float x1, float y1, float x2, float y2) {
    const TRange range{
        x1, y1, x2, y2, TruncatePixel(x1), TruncatePixel(y1), TruncatePixel(x2), TruncatePixel(y2)};
    // The filter number is the table index, so it must lie in 0 to kRangeFilterCount - 1 and
    // follow the table's order. Entries 0 to 5 take the float corners, entries 6 to 10 the
    // truncated ones.
    kRangeFilters[ToolState().ActiveRangeFilter()](SC, range);
}
