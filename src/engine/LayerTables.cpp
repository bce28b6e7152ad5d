// TLayerTables: the saved copy of the layer and group flag tables with the exclusive mode that
// hides them, and the groups' drawing scales with the refusal of a scale a table cannot hold.
#include "engine/LayerTables.h"

#include "platform/NumberText.h"
#include "platform/UserQuestions.h"

#include <cfloat>
#include <cmath>
#include <limits>

QString GroupScaleRefusedMessage(double value) {
    return QStringLiteral("縮尺 ") + QString::fromLatin1(FloatToStr(value)) +
           QStringLiteral(" は設定できません。縮尺は変更されません。");
}

namespace {

TGroupScaleResult RefuseGroupScale(double value) {
    UserQuestions().ShowMessage(QStringLiteral("縮尺"), GroupScaleRefusedMessage(value),
                                TMessageKind::Warning);
    return TGroupScaleResult::Refused;
}

TLayerStates LiveStates(const TLayerTables& t) {
    return {t.SearchGroup, t.SearchLayer, t.ShowGroup, t.ShowLayer, t.WriteLayer};
}

} // namespace

void TLayerTables::SaveLayerStates() {
    SavedLayerStates = LiveStates(*this);
}

void TLayerTables::RestoreLayerStates() {
    SearchGroup = SavedLayerStates.SearchGroup;
    SearchLayer = SavedLayerStates.SearchLayer;
    ShowGroup = SavedLayerStates.ShowGroup;
    ShowLayer = SavedLayerStates.ShowLayer;
}

void TLayerTables::EnterExclusiveMode() {
    if (ExclusiveMode == 0) SaveLayerStates();
    ExclusiveMode = 1;
    ShowOnlyCurrentLayer();
}

void TLayerTables::LeaveExclusiveMode() {
    if (ExclusiveMode != 0) RestoreLayerStates();
    ExclusiveMode = 0;
}

void TLayerTables::ShowOnlyCurrentLayer() {
    if (CurrentLayer < 0 || CurrentLayer >= static_cast<int>(ShowLayer.size())) CurrentLayer = 0;
    const auto layer = static_cast<size_t>(CurrentLayer);
    const size_t group = layer / (ShowLayer.size() / ShowGroup.size());
    CurrentGroup = static_cast<int>(group);
    SearchGroup.fill(0);
    SearchLayer.fill(0);
    ShowGroup.fill(0);
    ShowLayer.fill(0);
    ShowGroup[group] = SearchGroup[group] = 1;
    ShowLayer[layer] = SearchLayer[layer] = 1;
    WriteLayer[group] = static_cast<TByte>(layer);
}

TLayerStates TLayerTables::UserLayerStates() const {
    if (ExclusiveMode == 0) return LiveStates(*this);
    TLayerStates user = SavedLayerStates;
    user.WriteLayer = WriteLayer; // chosen by the user in the mode too, and kept when it ends
    return user;
}

void TLayerTables::SettleReadLayerStates() {
    SaveLayerStates();
    if (ExclusiveMode != 0) ShowOnlyCurrentLayer();
}

TGroupScaleResult TLayerTables::StoreGroupScale(int group, double value) {
    if (value == 0 || group < 0 || group >= static_cast<int>(GroupScales.size()))
        return TGroupScaleResult::Ignored;
    const auto g = static_cast<size_t>(group);
    // Every length typed in the group is divided by its scale, so a scale that would become 0
    // (or cannot be represented) is refused and the old one kept.
    if (!std::isfinite(value)) return RefuseGroupScale(value);
    if (GroupScaleKind == 2) {
        if (std::fabs(value) > FLT_MAX || static_cast<float>(value) == 0)
            return RefuseGroupScale(value);
        GroupScales[g] = static_cast<float>(value);
        return TGroupScaleResult::Stored;
    }
    const double whole = std::trunc(value);
    if (whole == 0 || whole < std::numeric_limits<std::int16_t>::min() ||
        whole > std::numeric_limits<std::int16_t>::max())
        return RefuseGroupScale(value);
    GroupScalesInt[g] = static_cast<std::int16_t>(whole);
    return TGroupScaleResult::Stored;
}
