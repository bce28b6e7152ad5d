// The tool state's defaults, its small setters, the accessor and the texts that show it.
#include "document/ToolState.h"

#include "platform/Cp932.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float kDefaultPenWidth = 0.15f;

// Not owned: whoever installs a state must keep it alive until another one or nullptr replaces it.
TToolState* installedTools = nullptr;

// Built on the first call that finds nothing installed, and kept until the process ends.
TToolState& ProcessTools() {
    static TToolState tools;
    return tools;
}

// The snap kind each of SearchButton1..SearchButton5 stands for (the grid button has its own
// action and is not part of the group).
constexpr std::array<int, 6> kSearchButtonKind = {0,          skIntersection, skCircleDivision,
                                                  skMidPoint, skGrid,         skOnLine};

const char* const kBasePosGlyphs[] = {"┌", "├", "└", "┴", "┘", "┤", "┐", "┬", "┼"};
const char* const kArrowStyleTexts[] = {"線", "＜", "＞", "<－>"};
// Indexed by filter item, so the order must follow Area0..Area10. Fewer entries than
// kRangeFilterCount would still compile and leave null pointers at the end.
const char* const kRangeFilterCaptions[kRangeFilterCount] = {
    "内　全て　　 (&A)", "外　全て　　 (&B)", "内　線色　　 (&C)", "内　線種　　 (&S)",
    "内　線色・種 (&E)", "内　レイヤ 　(&L)", "内　文字種 　(&T)", "内　線分全て (&F)",
    "内　円弧全て (&G)", "内　文字全て (&H)", "内　点全て　 (&I)",
};
constexpr size_t kRangeButtonBytes = 12;

} // namespace

TToolState::TToolState() {
    PenWidth.fill(kDefaultPenWidth);
}

void TToolState::SetSnapKind(int kind) {
    SnapKind = kind;
    // Index 4 is left out because its kind is skGrid: choosing the grid matches none of these
    // four, so all of them go up.
    for (int button : {1, 2, 3, 5})
        SearchButtonDown[button] = kSearchButtonKind[button] == kind;
}

void TToolState::SetBasePos(int value) {
    // The fallback is 0, not the starting value 2: a value of 9 gives anchor 0.
    BasePos = value >= 0 && value <= 8 ? value : 0;
}

void TToolState::SetArrowStyle(int value) {
    ArrowStyle = value >= 0 && value <= 3 ? value : 0;
}

void TToolState::SetRangeFilter(int item) {
    // Unlike the two setters above, a bad item changes nothing, so the checked item and
    // AreaToolButtonDown stay as they were.
    if (item < 0 || item >= kRangeFilterCount) return;
    RangeFilterItems.fill(false);
    RangeFilterItems[item] = true;
    AreaToolButtonDown = false;
}

int TToolState::ActiveRangeFilter() const {
    // The flags can also be written directly, so several may be set; the lowest wins, 3 and 7
    // giving 3.
    for (int item = 1; item < kRangeFilterCount; ++item)
        if (RangeFilterItems[item]) return item;
    return 0;
}

TToolState& ToolState() {
    return installedTools ? *installedTools : ProcessTools();
}

TToolState* SetToolState(TToolState* tools) {
    // The returned pointer is what TToolStateInstaller puts back, so nested installers must end in
    // reverse order.
    return std::exchange(installedTools, tools);
}

QString ValueText(double value) {
    return QString::fromStdString(FloatToStrF(value, ffFixed, 5, 3));
}

QString ScaleValueText(double value) {
    return QString::fromStdString(FloatToStrF(value, ffFixed, 6, 3));
}

QString ValueCaption(const QString& name, std::initializer_list<QString> values) {
    QString caption = name + QStringLiteral("（");
    bool first = true;
    for (const QString& value : values) {
        if (!first) caption += QLatin1Char(',');
        caption += value;
        first = false;
    }
    return caption + QStringLiteral("）");
}

QString BasePosGlyph(int value) {
    return QString::fromUtf8(kBasePosGlyphs[value >= 0 && value <= 8 ? value : 0]);
}

QString ArrowStyleText(int style) {
    return QString::fromUtf8(kArrowStyleTexts[style >= 0 && style <= 3 ? style : 0]);
}

QString RangeFilterCaption(int item) {
    // Out-of-range items go to the nearest end, 11 giving the caption of item 10.
    return QString::fromUtf8(kRangeFilterCaptions[std::clamp(item, 0, kRangeFilterCount - 1)]);
}

QString RangeFilterButtonCaption(int item) {
    const std::string bytes = QStringToCp932(RangeFilterCaption(item));
    // Item 5 shows the split case: five double-byte characters and a space make 11 bytes, the next
    // character would need bytes 12 and 13, so the cut falls at 11.
    const size_t cut = Cp932CutLength(bytes, kRangeButtonBytes);
    return QStringLiteral("範囲") + Cp932ToQString(std::string_view(bytes).substr(0, cut));
}
