// The recent-file lists of the frame: the list file, the current file and the menu block.
#include "frame/FileHistory.h"
#include "platform/Cp932.h"
#include "platform/PathForm.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

// Keeps the recent paths in files_ and the path being worked on apart in current_, and mirrors
// files_ as a block of menu items. After loading, SetCurrentFile moves paths between the two,
// rebuilds the block and saves when the list file's content changes. Rebuild keeps items_ parallel
// to files_, so that Clicked can turn an item's position into its path for the callback.
TFileHistory::TFileHistory(int maximumCount, std::string listFile, QMenu* menu, QAction* anchor,
                           TClick click, bool nameOnly)
    : anchor_(anchor), menu_(menu), maximumCount_(size_t(std::max(maximumCount, 0))),
      listFile_(std::move(listFile)), click_(std::move(click)), nameOnly_(nameOnly) {
    std::vector<std::string> lines;
    if (!LoadTextFile(listFile_, lines)) return;
    for (std::string& line : lines)
        if (!line.empty()) files_.push_back(std::move(line));
    Rebuild();
}

TFileHistory::~TFileHistory() {
    Save();
}

std::vector<std::string> TFileHistory::SavedLines() const {
    std::vector<std::string> lines;
    lines.reserve(files_.size() + 1);
    if (!current_.empty()) lines.push_back(current_);
    lines.insert(lines.end(), files_.begin(), files_.end());
    // The current file takes one of the places: with a maximum of 3, current A and files B, C, D
    // give A, B, C, so D can stand in the menu without being in the file.
    if (lines.size() > maximumCount_) lines.resize(maximumCount_);
    return lines;
}

bool TFileHistory::Save() {
    std::string reason;
    const bool saved = SaveTextFile(listFile_, SavedLines(), reason);
    // A folder that cannot be written stays so: one message, not one per opened drawing, until
    // the list reaches its file again.
    if (BeginsStringOfFailures(listFile_, saved))
        UserQuestions().ShowMessage(QStringLiteral("エラー"),
                                    QStringLiteral("履歴を保存できません\n%1\n%2")
                                        .arg(PathToQString(listFile_), Cp932ToQString(reason)),
                                    TMessageKind::Error);
    return saved;
}

void TFileHistory::SetCurrentFile(const std::string& path) {
    const std::vector<std::string> before = SavedLines();
    // Goes in before the search below, so that making the same path current again, even in other
    // case, takes it straight back out instead of listing it.
    if (!current_.empty()) files_.insert(files_.begin(), current_);
    if (!path.empty()) {
        const auto it = std::find_if(files_.begin(), files_.end(), [&path](const std::string& f) {
            return Cp932SameText(f, path);
        });
        if (it != files_.end()) files_.erase(it);
    }
    current_ = path;
    Rebuild();
    if (SavedLines() != before) Save();
}

QString TFileHistory::Caption(size_t j) const {
    std::string shown = files_[j];
    if (nameOnly_) {
        const size_t slash = shown.find_last_of("/\\");
        if (slash != std::string::npos) shown.erase(0, slash + 1);
        // Searched after the folder is cut, so a dot in a folder name does not count. Entry 0
        // "C:/a.b/plan.v2.Kst" gives "&1 plan.v2"; a leading dot stays, as cutting there would
        // leave no name.
        const size_t dot = shown.find_last_of('.');
        if (dot != std::string::npos && dot > 0) shown.erase(dot);
    }
    // "&&" shows an ampersand of the path as itself.
    return "&" + QString::number(j + 1) + " " + PathToQString(shown).replace('&', "&&");
}

void TFileHistory::Rebuild() {
    // Trimmed before the menu check, so the list keeps its limit without a menu too.
    if (files_.size() > maximumCount_) files_.resize(maximumCount_);
    if (!menu_ || !anchor_) return;
    for (QAction* item : items_) {
        menu_->removeAction(item);
        delete item;
    }
    items_.clear();
    if (endSeparator_) {
        menu_->removeAction(endSeparator_);
        delete endSeparator_;
        endSeparator_ = nullptr;
    }
    if (files_.empty()) return;
    // Read only once the old block is gone, or the action after the anchor would be an old item. A
    // null before, when the anchor is last or not in this menu, appends the block at the menu's
    // end.
    const QList<QAction*> actions = menu_->actions();
    const qsizetype anchorAt = actions.indexOf(anchor_);
    QAction* before =
        anchorAt >= 0 && anchorAt + 1 < actions.size() ? actions[anchorAt + 1] : nullptr;
    for (size_t j = 0; j < files_.size(); ++j) {
        auto* item = new QAction(Caption(j), menu_);
        QObject::connect(item, &QAction::triggered, menu_, [this, item] { Clicked(item); });
        menu_->insertAction(before, item);
        items_.push_back(item);
    }
    endSeparator_ = new QAction(menu_);
    endSeparator_->setSeparator(true);
    menu_->insertAction(before, endSeparator_);
}

void TFileHistory::Clicked(QAction* item) {
    const auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end() || !click_) return;
    // Copies: the click may rebuild the block.
    const auto click = click_;
    const std::string path = files_[size_t(it - items_.begin())];
    click(path);
}
