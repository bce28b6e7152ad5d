// The group and layer band: button states from the tables, selection, the show and search
// cycles, scales, names, the paper cycle and the exclusive mode.
#include "document/LayerBand.h"

#include "document/InputDlg.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "files/PaperCodes.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/UserQuestions.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Runs a row of 16 group buttons and 16 layer buttons on top of the drawing's layer tables. A
// press changes the tables, copies the outcome into the Show and Search flags of the shapes and
// calls the RedrawAll callback; the refresh methods rebuild button states and marks from the
// tables. Layers are numbered 0 to 255 across the groups, so layer 37 is layer 5 of group 2.
// CurrentLayer leads: the group refresh derives CurrentGroup from it, so code that changes the
// group must move CurrentLayer as well.
constexpr int kGroups = 16;
constexpr int kLayersPerGroup = 16;
constexpr int kLayers = kGroups * kLayersPerGroup;
// Applies to the scale typed in ScaleTextClick; SetGroupScale has its own test against 0.
constexpr double kSmallestScale = 1e-6;

const QString kGroupHint = QStringLiteral(
    "グループ設定|<L>読み取り・表示・非表示グループの設定  <R>書き込みグループの設定");
const QString kLayerHint =
    QStringLiteral("レイヤ設定|<L>読み取り・表示・非表示レイヤの設定  <R>書き込みレイヤの設定");
const QString kExclusiveGroupHint = QStringLiteral("グループ設定|<L><R>書き込みグループの設定");
const QString kExclusiveLayerHint = QStringLiteral("グループ設定|<L><R>書き込みレイヤの設定");

// The second modulo brings negative numbers into range: -1 gives -1 + 16 = 15, and 16 gives 0.
int Wrap16(int n) {
    return ((n % 16) + 16) % 16;
}

// A name slot up to its first zero byte.
template <size_t N> QString SlotText(const std::array<char, N>& slot) {
    // A name that fills the slot has no zero byte after it, so the search must stop at N.
    const size_t length = strnlen(slot.data(), N);
    return Cp932ToQString(std::string_view(slot.data(), length));
}

template <size_t N> void StoreSlot(std::array<char, N>& slot, const std::string& text) {
    // Cleared as a whole first, or a shorter name would leave the tail of the longer one before it
    // in the slot.
    slot.fill(0);
    const size_t length = Cp932CutLength(text, N); // never half a double-byte character
    std::memcpy(slot.data(), text.data(), length);
}

// Visits every shape list of the drawing.
template <class F> void ForEachList(TScaleCanvas& sc, F&& f) {
    f(sc.Lines);
    f(sc.Arcs);
    f(sc.Texts);
    f(sc.Points);
    f(sc.Images);
    f(sc.Polygons);
}

// The layers that hold at least one shape, in one pass over the drawing (a scan per layer would
// walk a large drawing 256 times, and would move the canvas's cursors).
std::array<bool, 256> OccupiedLayers(TScaleCanvas& sc) {
    std::array<bool, 256> occupied{};
    // Lists can hold null entries, and a layer number outside 0 to 255 must not be used as an
    // index.
    ForEachList(sc, [&](const auto& list) {
        for (const auto& record : list)
            if (record && record->LAYAR >= 0 && record->LAYAR < 256)
                occupied[size_t(record->LAYAR)] = true;
    });
    return occupied;
}

// Every shape hidden and not searchable, in one pass.
void HideAllShapes(TScaleCanvas& sc) {
    ForEachList(sc, [](const auto& list) {
        for (const auto& record : list)
            if (record) record->Show = record->Search = 0;
    });
}

// Every shape's flags from its group's and its layer's tables, in one pass: shown when both are
// shown, searchable when its group is shown and searchable and its layer searchable, as the
// group buttons apply them.
void ApplyTablesToAllShapes(TScaleCanvas& sc) {
    const TLayerTables& t = sc.Layers();
    std::array<TByte, 256> show{}, search{};
    // Both tables are folded into one answer per layer first, so each shape costs a single lookup.
    // If group 2 is shown but not searchable, layer 37 with both flags set gets show 1 and search
    // 0.
    for (size_t l = 0; l < show.size(); ++l) {
        const size_t g = l / kLayersPerGroup;
        const bool groupShown = t.ShowGroup[g] == 1;
        show[l] = TByte(groupShown && t.ShowLayer[l] == 1);
        search[l] = TByte(groupShown && t.SearchGroup[g] == 1 && t.SearchLayer[l] == 1);
    }
    ForEachList(sc, [&](const auto& list) {
        for (const auto& record : list) {
            // Shapes with a layer number outside the tables keep the flags they have.
            if (!record || record->LAYAR < 0 || record->LAYAR >= kLayers) continue;
            record->Show = show[size_t(record->LAYAR)];
            record->Search = search[size_t(record->LAYAR)];
        }
    });
}

// A name typed over the current one in the input bar, in the drawing's code page; nothing when
// the user cancels.
std::optional<std::string> AskName(const QString& prompt, int editWidth, const QString& current) {
    TInputBarRequest ask;
    ask.Prompt = prompt;
    ask.EditWidth = editWidth;
    ask.Text = current;
    const TInputBarAnswer answer = RunInputBar(ask);
    // Cancelling has to stay distinct from an empty name, which would clear the slot.
    if (!answer.Accepted()) return std::nullopt;
    return QStringToCp932(answer.Text);
}

} // namespace

// A left press steps the state number 0, 1, 2 and back to 0. The write state stays put, so a left
// press cannot hide the current group or layer.
int PressedButtonState(int state, bool right) {
    if (right) return lbWrite;
    if (state == lbWrite) return lbWrite;
    return (state + 1) % 3;
}

QString GroupScaleCaption(const TScaleCanvas& sc, int group) {
    group = Wrap16(group);
    // Kind 2 takes the scale from the float table, every other kind from the integer table.
    if (sc.Layers().GroupScaleKind != 2)
        return "1/" + QString::number(sc.Layers().GroupScalesInt[size_t(group)]);
    const float x = sc.Layers().GroupScales[size_t(group)];
    // A scale below 1 is an enlargement and is written the other way round: 0.5 gives 2/1, while
    // 50 gives 1/50. The reciprocal is rounded, so 0.3 (3.33) shows as 3/1; one too large for an
    // int falls through to the 1/x form.
    if (x > 0 && x < 1) {
        const double n = std::floor(static_cast<float>(1.0f / x) + 0.5);
        if (n < 2147483647.0) return QString::fromStdString(FloatToStr(int(n))) + "/1";
    }
    return "1/" + QString::fromStdString(FloatToStr(x));
}

QString ScaleRefusedMessage() {
    return QStringLiteral("縮尺は０以下を指定できません。");
}

TLayerBand::TLayerBand(TScaleCanvas& canvas) : SC(canvas) {
    // Starting values only; the tables are first read when a refresh method runs.
    GroupButtons.fill(lbSearchable);
    LayerButtons.fill(lbSearchable);
    GroupHint = kGroupHint;
    LayerHint = kLayerHint;
}

bool TLayerBand::Redraw() const {
    if (RedrawAll) RedrawAll();
    return true;
}

int TLayerBand::StateOf(int show, int search) const {
    // With flags of 0 and 1, both set give 2 and lbSearchable, shown alone gives 1 and lbShown;
    // any sum other than 1 or 2 counts as hidden.
    const int sum = show + search;
    return sum == 1 ? lbShown : sum == 2 ? lbSearchable : lbHidden;
}

// The layer's flags and its shapes' flags together.
void TLayerBand::ApplyLayer(int layer, int show, int search) {
    SC.Layers().ShowLayer[size_t(layer)] = TByte(show);
    SC.Layers().SearchLayer[size_t(layer)] = TByte(search);
    SC.SetLayerShapeFlags(layer, TByte(show), TByte(search));
}

// The shapes of a group's layers as the layer tables say; not searchable unless asked.
void TLayerBand::ApplyGroupLayers(int group, bool searchable) {
    // The group's own show flag is not looked at here, so callers use this for a shown group and
    // clear the shapes' flags themselves for a hidden one.
    for (int l = group * kLayersPerGroup; l < (group + 1) * kLayersPerGroup; ++l)
        SC.SetLayerShapeFlags(l, TByte(SC.Layers().ShowLayer[size_t(l)] == 1),
                              TByte(searchable && SC.Layers().SearchLayer[size_t(l)] == 1));
}

// The exclusive mode's tables; the shapes hidden, for SelectGroup and SelectLayer to show the
// current layer's.
void TLayerBand::ShowOnlyCurrentLayer() {
    SC.Layers().ShowOnlyCurrentLayer();
    HideAllShapes(SC);
}

// The write layer of a group, always one of that group's own layers.
static int WriteLayerOf(const TScaleCanvas& sc, int group) {
    // The table may hold a full layer number, as SelectLayer stores it, or one within the group;
    // the modulo takes both. For group 2, a stored 37 and a stored 5 both give 2 * 16 + 5 = 37.
    return group * kLayersPerGroup + sc.Layers().WriteLayer[size_t(group)] % kLayersPerGroup;
}

void TLayerBand::RefreshGroupButtons() {
    RefreshGroupButtons(OccupiedLayers(SC));
}

void TLayerBand::RefreshGroupButtons(const std::array<bool, 256>& occupied) {
    // An invalid layer falls back to 0 before the group is worked out, which keeps CurrentGroup
    // within 0 to 15.
    if (SC.Layers().CurrentLayer < 0 || SC.Layers().CurrentLayer >= kLayers)
        SC.Layers().CurrentLayer = 0;
    SC.Layers().CurrentGroup = SC.Layers().CurrentLayer / kLayersPerGroup;
    for (int g = 0; g < kGroups; ++g) {
        GroupButtons[size_t(g)] =
            g == SC.Layers().CurrentGroup
                ? lbWrite
                : StateOf(SC.Layers().ShowGroup[size_t(g)], SC.Layers().SearchGroup[size_t(g)]);
        // A group is marked as soon as one of its layers holds a shape, hidden or not; the loop
        // stops at the first.
        bool marked = false;
        for (int l = g * kLayersPerGroup; l < (g + 1) * kLayersPerGroup && !marked; ++l)
            marked = occupied[size_t(l)];
        GroupMarked[size_t(g)] = marked;
    }
}

void TLayerBand::RefreshLayerButtons(int group) {
    RefreshLayerButtons(group, OccupiedLayers(SC));
}

void TLayerBand::RefreshLayerButtons(int group, const std::array<bool, 256>& occupied) {
    group = Wrap16(group);
    // The refresh also moves CurrentLayer to the group's write layer. Code that picks another
    // layer must therefore store it in WriteLayer before calling this, or the choice is lost.
    SC.Layers().CurrentLayer = WriteLayerOf(SC, group);
    for (int i = 0; i < kLayersPerGroup; ++i) {
        const int l = group * kLayersPerGroup + i;
        LayerButtons[size_t(i)] =
            l == SC.Layers().CurrentLayer
                ? lbWrite
                : StateOf(SC.Layers().ShowLayer[size_t(l)], SC.Layers().SearchLayer[size_t(l)]);
        LayerMarked[size_t(i)] = occupied[size_t(l)];
    }
}

void TLayerBand::RefreshAll() {
    // One walk over the drawing serves both rows of buttons: a million shapes take tens of
    // milliseconds to walk, and this runs on every drawing read and window activated.
    const std::array<bool, 256> occupied = OccupiedLayers(SC);
    // The order matters: this call settles CurrentGroup, which the next steps read, and the layer
    // refresh settles CurrentLayer before its name is shown.
    RefreshGroupButtons(occupied);
    ShowGroupScale(SC.Layers().CurrentGroup);
    RefreshLayerButtons(SC.Layers().CurrentGroup, occupied);
    ShowGroupName(SC.Layers().CurrentGroup);
    ShowLayerName(SC.Layers().CurrentLayer);
    ShowSheetSize();
    ExclusiveLayerMode = SC.Layers().ExclusiveMode != 0;
    PageCaption = ExclusiveLayerMode ? "P" : "A";
    if (Changed) Changed();
}

void TLayerBand::ShowGroupScale(int group) {
    // CurrentScale follows the group of CurrentLayer, while the caption follows the group passed
    // in. The two agree only if CurrentLayer has been moved beforehand, as SelectGroup does.
    const size_t current = size_t(Wrap16(SC.Layers().CurrentLayer / kLayersPerGroup));
    SC.Layers().CurrentScale = SC.Layers().GroupScaleKind == 2
                                   ? SC.Layers().GroupScales[current]
                                   : float(SC.Layers().GroupScalesInt[current]);
    ScaleText = GroupScaleCaption(SC, group);
}

void TLayerBand::ShowGroupName(int group) {
    GroupText = SlotText(SC.Layers().GroupNames[size_t(Wrap16(group))]);
}

void TLayerBand::ShowLayerName(int layer) {
    // An invalid layer leaves the previous name standing.
    if (layer >= 0 && layer < kLayers) LayarText = SlotText(SC.Layers().LayerNames[size_t(layer)]);
}

void TLayerBand::ShowSheetSize() {
    // Sizes other than 0 to 4, 8 and 9 leave the caption unchanged.
    const int n = SC.DocumentSettings().PaperSize;
    if (n >= 0 && n < 5)
        SheetSizeText = "A-" + QString::number(n);
    else if (n == 8)
        SheetSizeText = "2A";
    else if (n == 9)
        SheetSizeText = "3A";
}

void TLayerBand::SelectGroup(int n) {
    const int g = Wrap16(n);
    SC.Layers().CurrentGroup = g;
    // Must come before the scale and the refreshes: with CurrentLayer still in the old group,
    // RefreshGroupButtons would set CurrentGroup back to that group.
    SC.Layers().CurrentLayer = WriteLayerOf(SC, g);
    SC.Layers().ShowGroup[size_t(g)] = SC.Layers().SearchGroup[size_t(g)] = 1;
    ShowGroupScale(g);
    const std::array<bool, 256> occupied = OccupiedLayers(SC);
    RefreshGroupButtons(occupied);
    RefreshLayerButtons(g, occupied);
    ShowGroupName(g);
    ShowLayerName(SC.Layers().CurrentLayer);
    // The layers follow their own table entries here, so a hidden write layer stays hidden until
    // SelectLayer switches it on.
    ApplyGroupLayers(g, true);
}

void TLayerBand::SelectLayer(int n) {
    // Takes a number within the group or a full layer number: in group 2, both 5 and 37 lead to
    // layer 37.
    const int l = SC.Layers().CurrentGroup * kLayersPerGroup + Wrap16(n);
    SC.Layers().CurrentLayer = l;
    SC.Layers().ShowLayer[size_t(l)] = SC.Layers().SearchLayer[size_t(l)] = 1;
    // Stored before the refresh below, which reads CurrentLayer back from this table.
    SC.Layers().WriteLayer[size_t(SC.Layers().CurrentGroup)] = TByte(l);
    RefreshLayerButtons(SC.Layers().CurrentGroup);
    ShowLayerName(l);
    SC.SetLayerShapeFlags(l, 1, 1);
}

void TLayerBand::SetGroupScale(int group, double value) {
    // A scale that is not above 0 would fold or mirror the drawing: ignored like 0.
    if (!(value > 0) || group < 0 || group >= kGroups) return;
    if (SC.Layers().StoreGroupScale(group, value) != TGroupScaleResult::Stored) return;
    if (value != SC.Layers().CurrentScale) {
        // Without a scale of its own yet (0), the group's shapes keep their size.
        if (SC.Layers().CurrentScale > 0)
            for (int l = group * kLayersPerGroup; l < (group + 1) * kLayersPerGroup; ++l)
                SC.ScaleLayer(l, SC.Layers().CurrentScale / value);
        // Set after the loop, which still needs the old scale.
        SC.Layers().CurrentScale = float(value);
    }
}

void TLayerBand::SetGroupName(const std::string& text) {
    StoreSlot(SC.Layers().GroupNames[size_t(Wrap16(SC.Layers().CurrentGroup))], text);
    // Read back from the slot, so the band shows the name as stored, cut if it was too long.
    ShowGroupName(SC.Layers().CurrentGroup);
    SC.Modified = true;
}

void TLayerBand::SetLayerName(const std::string& text) {
    // There is no wrapping here as there is for groups: without a valid current layer the name is
    // dropped and the drawing is not marked modified.
    if (SC.Layers().CurrentLayer < 0 || SC.Layers().CurrentLayer >= kLayers) return;
    StoreSlot(SC.Layers().LayerNames[size_t(SC.Layers().CurrentLayer)], text);
    ShowLayerName(SC.Layers().CurrentLayer);
    SC.Modified = true;
}

void TLayerBand::GroupMouseDown(int group, int button) {
    const int t = Wrap16(group);
    const bool right = button == 1;
    int& state = GroupButtons[size_t(t)];
    // The current group's button is normally lbWrite already and keeps that state, so the early
    // return below needs no refresh.
    state = PressedButtonState(state, right);
    if ((ExclusiveLayerMode || right) && t == SC.Layers().CurrentGroup) { // the name dialog instead
        if (EditGroupNames) EditGroupNames(t);
        SC.Count = true;
        return;
    }
    if (ExclusiveLayerMode) {
        // Restarts the all-groups cycle, so the next GAllMouseDown begins at 1, shown but not
        // searchable.
        GAllTag = 0;
        SC.Layers().CurrentGroup = t;
        SC.Layers().CurrentLayer = WriteLayerOf(SC, t);
        ShowOnlyCurrentLayer();
        SelectGroup(t);
        // SelectGroup goes by the layer tables alone; this call makes sure the write layer itself
        // is shown and searchable.
        SelectLayer(SC.Layers().CurrentLayer);
    } else if (right) {
        SelectGroup(t);
    } else {
        // A left press changes the group's two flags and its shapes but not the layer tables, so a
        // group hidden and shown again gets its layers back as they were set.
        const bool shown = state != lbHidden,
                   searchable = state == lbSearchable || state == lbWrite;
        SC.Layers().ShowGroup[size_t(t)] = TByte(shown);
        SC.Layers().SearchGroup[size_t(t)] = TByte(searchable);
        if (shown)
            ApplyGroupLayers(t, searchable);
        else
            for (int l = t * kLayersPerGroup; l < (t + 1) * kLayersPerGroup; ++l)
                SC.SetLayerShapeFlags(l, 0, 0);
    }
    Redraw();
}

void TLayerBand::LayerMouseDown(int layer, int button) {
    const int tag = Wrap16(layer);
    const int b = SC.Layers().CurrentGroup * kLayersPerGroup + tag;
    const bool right = button == 1;
    int& state = LayerButtons[size_t(tag)];
    state = PressedButtonState(state, right);
    if ((ExclusiveLayerMode || right) && b == SC.Layers().CurrentLayer) {
        if (EditLayerNames) EditLayerNames(b);
        SC.Count = true;
        return;
    }
    if (ExclusiveLayerMode) {
        LAllTag = 0;
        // Everything goes off in both the tables and the shapes, then SelectLayer turns the one
        // chosen layer back on.
        SC.Layers().ShowLayer.fill(0);
        SC.Layers().SearchLayer.fill(0);
        HideAllShapes(SC);
        SelectLayer(tag);
        RefreshLayerButtons(SC.Layers().CurrentGroup);
    } else if (right) {
        SelectLayer(tag);
    } else {
        // The state has already been advanced, so this applies the new state, not the one the user
        // saw before pressing.
        ApplyLayer(b, state != lbHidden, state == lbSearchable || state == lbWrite);
    }
    Redraw();
}

void TLayerBand::GAllMouseDown() {
    GAllTag = (GAllTag + 1) % 3;
    for (int g = 0; g < kGroups; ++g) {
        // Counter 0 hides, 1 shows and 2 also makes searchable. The current group is held at 2, so
        // it stays usable through the whole cycle.
        const int counter = g == SC.Layers().CurrentGroup ? 2 : GAllTag;
        SC.Layers().ShowGroup[size_t(g)] = TByte(counter >= 1);
        SC.Layers().SearchGroup[size_t(g)] = TByte(counter == 2);
        if (counter == 0)
            for (int l = g * kLayersPerGroup; l < (g + 1) * kLayersPerGroup; ++l)
                SC.SetLayerShapeFlags(l, 0, 0);
        else
            ApplyGroupLayers(g, counter == 2);
    }
    Redraw();
    RefreshGroupButtons();
    SC.Modified = true;
}

void TLayerBand::LAllMouseDown() {
    LAllTag = (LAllTag + 1) % 3;
    for (int l = SC.Layers().CurrentGroup * kLayersPerGroup;
         l < (SC.Layers().CurrentGroup + 1) * kLayersPerGroup; ++l) {
        const int counter = l == SC.Layers().CurrentLayer ? 2 : LAllTag;
        // Unlike the group cycle, this overwrites the layer tables, so flags set one by one in
        // this group are replaced. The write layer is held at 2.
        ApplyLayer(l, counter >= 1, counter == 2);
    }
    RefreshLayerButtons(SC.Layers().CurrentGroup);
    Redraw();
}

void TLayerBand::ScaleTextClick() {
    TInputBarRequest ask;
    ask.Prompt = QStringLiteral("グループ縮尺の分母（数値）を入力してください。[Ent]/[Esc]");
    ask.EditWidth = 150;
    ask.ShowPresets = true;
    ask.Presets = {"30", "50", "100", "200", "500"};
    ask.Text = QString::fromStdString(FloatToStr(SC.Layers().CurrentScale));
    const TInputBarAnswer answer = RunInputBar(ask);
    const std::vector<double> values =
        answer.Accepted() ? EntryValues(answer.Text) : std::vector<double>{};
    // Cancelling and an entry without a number both end here with an empty list; of several values
    // only the first counts.
    if (!values.empty()) {
        const double value = values[0];
        // Written as a negated comparison so that a NaN is refused as well.
        if (!(value >= kSmallestScale)) {
            UserQuestions().ShowMessage(QStringLiteral("縮尺"), ScaleRefusedMessage(),
                                        TMessageKind::Warning);
        } else if (SC.Layers().StoreGroupScale(SC.Layers().CurrentGroup, value) ==
                   TGroupScaleResult::Stored) {
            // The caption is built from the table just stored, so it is right even when the scale
            // turns out unchanged and the block below is skipped.
            ScaleText = GroupScaleCaption(SC, SC.Layers().CurrentGroup);
            if (value != SC.Layers().CurrentScale) {
                // With a current scale of 0 there is no ratio to scale by: the shapes keep their
                // size and only the new scale is taken over.
                if (SC.Layers().CurrentScale > 0)
                    for (int l = SC.Layers().CurrentGroup * kLayersPerGroup;
                         l < (SC.Layers().CurrentGroup + 1) * kLayersPerGroup; ++l)
                        SC.ScaleLayer(l, SC.Layers().CurrentScale / value);
                SC.Layers().CurrentScale = float(value);
                Redraw();
            }
        }
    }
    SC.Modified = true; // whatever the outcome, as the band has always done
}

void TLayerBand::GroupTextClick(int editWidth) {
    if (const auto name = AskName(QStringLiteral("グループ名を入力してください。[Ent]/[Esc]"),
                                  editWidth, GroupText))
        SetGroupName(*name);
}

void TLayerBand::LayarTextClick(int editWidth) {
    if (const auto name = AskName(QStringLiteral("レイヤ名を入力してください。[Ent]/[Esc]"),
                                  editWidth, LayarText))
        SetLayerName(*name);
}

void TLayerBand::SheetSizeTextClick() {
    int n = SC.DocumentSettings().PaperSize + 1;
    // Size 4 steps to 5 and wraps to 0, 8 steps to 9, and 9 steps to 10 and wraps to 0.
    if (!(n < 5 || n == 8 || n == 9)) n = 0;
    // A negative stored size passes the test above as less than 5 and is caught here.
    if (n < 0) n = 0;
    SetPaperSize(SC, n);
    ShowSheetSize();
    SC.Modified = true;
}

void TLayerBand::PageChangeButtonClick() {
    ExclusiveLayerMode = !ExclusiveLayerMode;
    SetExclusiveLayerMode(ExclusiveLayerMode);
    Redraw();
}

void TLayerBand::SetExclusiveLayerMode(bool on) {
    // Judged by the tables and not by ExclusiveLayerMode, which PageChangeButtonClick has already
    // flipped, and read before LeaveExclusiveMode runs.
    const bool leaving = !on && SC.Layers().ExclusiveMode != 0;
    ExclusiveLayerMode = on;
    PageCaption = on ? "P" : "A";
    if (on) {
        SC.Layers().CurrentLayer = WriteLayerOf(SC, Wrap16(SC.Layers().CurrentGroup));
        SC.Layers().EnterExclusiveMode();
        HideAllShapes(SC);
    } else {
        // The groups and layers the user had set up come back as they were before the mode
        // hid them; the write layers stay as the mode left them, so the current group and
        // layer are where the user is now.
        SC.Layers().LeaveExclusiveMode();
    }
    // Needed in both directions: on entering, these calls bring back the current layer after all
    // shapes were hidden; on leaving, they rebuild buttons, scale and names from the restored
    // tables.
    SelectGroup(SC.Layers().CurrentGroup);
    SelectLayer(SC.Layers().CurrentLayer);
    // The two calls above reach only shapes of the current group. Those of the other groups are
    // still hidden from the mode, so the restored tables are applied to the whole drawing.
    if (leaving) ApplyTablesToAllShapes(SC);
    GroupHint = on ? kExclusiveGroupHint : kGroupHint;
    LayerHint = on ? kExclusiveLayerHint : kLayerHint;
}
