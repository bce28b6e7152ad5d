// The autosave file names and the move of a killed run's autosaves into the rescue folder.
#include "document/AutosaveRescue.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"

#include <sys/stat.h>
#include <algorithm>

namespace {

constexpr std::string_view kPrefix = "Auto";
constexpr std::string_view kExtension = ".bak";
// Native drawings by their extension: 開く, the file browser and a later start all take them.
constexpr std::string_view kRescuedExtension = ".KST";
constexpr char kRescueFolderName[] = "rescued";
// Numbered names tried for one copy before it is given up as not movable.
constexpr int kMaxNumber = 999;
// Alternative autosave names tried for one document before it is given none.
constexpr int kMaxAlternative = 99;

// A rescued copy's name: the autosave's stem, its number from the second on, the extension.
std::string RescuedName(std::string_view stem, int number) {
    const std::string numbered = number > 1 ? "(" + std::to_string(number) + ")" : "";
    return FileNameWithin({}, stem, numbered + std::string(kRescuedExtension));
}

// Moves one autosave to the first free numbered name; the name it took, or empty with the
// reason.
std::string MoveAside(const std::string& from, const std::string& folder, std::string_view stem,
                      std::string& error) {
    for (int number = 1; number <= kMaxNumber; ++number) {
        const std::string name = RescuedName(stem, number);
        const std::string to = folder + name;
        if (RenameWithoutReplacing(from, to, error)) return name;
        // Something of that name is there: the next number; any other failure ends the tries.
        if (!FileExists(to) && !FolderExists(to)) return {};
    }
    return {};
}

// Whether anything stands at exactly that name, a link to nothing too. No lookup blind to case:
// an autosave writes that name and no other.
bool SomethingAt(const std::string& path) {
    struct stat status;
    return ::lstat(SystemPathBytes(path).c_str(), &status) == 0;
}

} // namespace

std::string AutosaveFileName(std::string_view documentName, int alternative) {
    std::string_view stem = documentName;
    if (const size_t dot = stem.find_last_of('.'); dot != std::string_view::npos)
        stem = stem.substr(0, dot);
    if (alternative > 0) {
        // A number of its own in the hash, so that the alternatives of one name differ.
        const std::string numbered = std::string(stem) + "(" + std::to_string(alternative) + ")";
        return FileNameWithin(kPrefix, stem, "~" + NameHash(numbered) + std::string(kExtension));
    }
    std::string name = std::string(kPrefix) + std::string(stem) + std::string(kExtension);
    if (SystemNameBytes(name) <= kMaxFileNameBytes) return name;
    // Cut, and ended by a hash of the whole stem, so that two long names that begin alike keep
    // autosaves of their own.
    return FileNameWithin(kPrefix, stem, "~" + NameHash(stem) + std::string(kExtension));
}

std::string TAutosaveFiles::PathOf(const TMDIChild& document, std::string_view documentName,
                                   const std::string& folder) {
    const auto held = held_.find(&document);
    if (held != held_.end() && held->second.Name == documentName &&
        held->second.Path.starts_with(folder) && Free(held->second.Path, document))
        return held->second.Path;
    for (int alternative = 0; alternative <= kMaxAlternative; ++alternative) {
        std::string path = folder + AutosaveFileName(documentName, alternative);
        if (!Free(path, document)) continue;
        held_[&document] = {std::string(documentName), path};
        return path;
    }
    // Every name taken by files of others: no autosave rather than one written over them.
    held_.erase(&document);
    return {};
}

bool TAutosaveFiles::Free(const std::string& path, const TMDIChild& document) const {
    for (const auto& [other, held] : held_)
        if (other != &document && held.Path == path) return false;
    return written_.contains(path) || !SomethingAt(path);
}

void TAutosaveFiles::Written(const std::string& path) {
    for (const auto& [document, held] : held_)
        if (held.Path == path) written_.insert(path);
}

std::string TAutosaveFiles::Release(const TMDIChild& document) {
    const auto held = held_.find(&document);
    if (held == held_.end()) return {};
    std::string path = std::move(held->second.Path);
    held_.erase(held);
    return written_.erase(path) ? path : std::string();
}

bool IsAutosaveFileName(std::string_view fileName) {
    return fileName.size() >= kPrefix.size() + kExtension.size() && fileName.starts_with(kPrefix) &&
           fileName.ends_with(kExtension);
}

std::string RescueFolderOf(const std::string& programFolder) {
    return programFolder + kRescueFolderName + "/";
}

TAutosaveRescue RescueAutosaves(const std::string& programFolder) {
    TAutosaveRescue rescue;
    rescue.Folder = RescueFolderOf(programFolder);
    std::vector<TFolderEntry> entries;
    std::string error;
    if (programFolder.empty() || !ReadFolderEntries(programFolder, entries, error)) return rescue;
    std::vector<std::string> autosaves;
    for (const TFolderEntry& entry : entries)
        if (!(entry.Attributes & kFolderAttribute) && IsAutosaveFileName(entry.Name))
            autosaves.push_back(entry.Name);
    if (autosaves.empty()) return rescue;
    std::sort(autosaves.begin(), autosaves.end());
    const bool folderMade = MakeFolders(rescue.Folder);
    for (const std::string& autosave : autosaves) {
        const std::string_view stem =
            std::string_view(autosave).substr(0, autosave.size() - kExtension.size());
        error.clear();
        const std::string path = programFolder + autosave;
        const std::string name = folderMade ? MoveAside(path, rescue.Folder, stem, error) : "";
        if (name.empty())
            rescue.Left.push_back({path, error});
        else
            rescue.Moved.push_back(name);
    }
    return rescue;
}
