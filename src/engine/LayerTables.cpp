// TLayerTables: the saved copy of the layer and group flag tables, and the groups' drawing
// scales with the refusal of a scale a table cannot hold.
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

void TLayerTables::SaveLayerStates() {
    SavedLayerStates = {SearchGroup, SearchLayer, ShowGroup, ShowLayer, WriteLayer};
}

void TLayerTables::RestoreLayerStates() {
    SearchGroup = SavedLayerStates.SearchGroup;
    SearchLayer = SavedLayerStates.SearchLayer;
    ShowGroup = SavedLayerStates.ShowGroup;
    ShowLayer = SavedLayerStates.ShowLayer;
}

namespace {

TGroupScaleResult RefuseGroupScale(double value) {
    UserQuestions().ShowMessage(QStringLiteral("縮尺"), GroupScaleRefusedMessage(value),
                                TMessageKind::Warning);
    return TGroupScaleResult::Refused;
}

} // namespace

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
