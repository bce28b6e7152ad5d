// TScaleCanvas: collecting the picture files beside the drawing. Texture and picture files are
// copied into the drawing's picture folder and their references made relative to the drawing;
// a reference changes only once its file is really in that folder. The references of the files
// left where they are follow the drawing into its new folder.
#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QStringList>
#include <algorithm>
#include <cctype>

namespace {

// The position just after the last separator outside double-byte pairs (0 when there is none):
// the trail byte of a pair may be 0x5C and is no separator.
size_t AfterLastSeparator(std::string_view path) {
    size_t after = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(c))
            ++i;
        else if (c == '\\' || c == '/')
            after = i + 1;
    }
    return after;
}

// A reference that names its file whatever folder the drawing is in: a path from the root, or
// one a system with drive letters wrote ("\\server\...", "C:\...").
bool IsAbsoluteReference(std::string_view reference) {
    return reference.starts_with('/') || reference.starts_with('\\') ||
           (reference.size() >= 2 && std::isalpha(static_cast<unsigned char>(reference[0])) &&
            reference[1] == ':');
}

// The folder made absolute, with its separator: "/plans/" for "/plans".
std::string AbsoluteFolderPart(const std::string& folder) {
    const std::string absolute = AbsolutePathAsGiven(folder);
    return absolute.ends_with('/') ? absolute : absolute + "/";
}

// Every texture and picture reference of the drawing, in one order: the polygons' textures, then
// the pictures. The references taken, put back and moved are matched by it.
template <class Canvas, class Visit>
void ForEachPictureReference(Canvas& sc, Visit visit) {
    for (const auto& polygon : sc.Polygons)
        if (polygon) visit(polygon->TextureFile);
    for (const auto& image : sc.Images)
        if (image) visit(image->FileName);
}

void ShowFolderRefused(std::string_view folder) {
    UserQuestions().ShowMessage(QString(),
                                PathToQString(folder) + u'\n' +
                                    QStringLiteral("ディレクトリを作成できませんでした。 "),
                                TMessageKind::Error);
}

} // namespace

// What one collecting run has done: the resolved picture folder, every source file met with the
// reference it got (empty when its copy failed), and the references whose copy failed.
struct TScaleCanvas::TPictureCollection {
    struct TSource {
        std::string Path;      // resolved source file
        std::string Reference; // its new reference; empty when it was not copied
    };
    std::string Folder;     // absolute file-system path
    std::string FolderName; // its last part as it is spelled on disk
    std::vector<TSource> Sources;
    std::vector<std::string> Failed;
};

std::string TScaleCanvas::PictureFolderOf(std::string_view drawingPath) {
    const size_t nameStart = AfterLastSeparator(drawingPath);
    const size_t dot = drawingPath.rfind('.'); // '.' is never the trail byte of a pair
    const size_t stemEnd =
        dot != std::string_view::npos && dot >= nameStart ? dot : drawingPath.size();
    return std::string(drawingPath.substr(0, stemEnd)) + ".files";
}

std::string_view TScaleCanvas::FileNamePart(std::string_view path) {
    return path.substr(AfterLastSeparator(path));
}

void TScaleCanvas::CollectPictureFile(TPictureCollection& collection, std::string& reference) {
    const std::string source = ResolveFilePath(PictureFilePath(reference));
    if (!FileExists(source)) {
        ControlCanvas().TextOut(10, 50, reference + Cp932Literal("が存在しません"));
        Invalidate();
        return;
    }
    for (const TPictureCollection::TSource& met : collection.Sources) {
        if (met.Path != source) continue;
        if (!met.Reference.empty()) reference = met.Reference;
        return;
    }
    // An existing file of the name in another case is the one replaced, as on a file system
    // that ignores case, so that the folder never holds two spellings of one name.
    const std::string target =
        ResolveFilePath(collection.Folder + "/" + std::string(FileNamePart(reference)));
    // A file that already is its target stays as it is: it is where the new reference points.
    const bool there = SameFile(source, target) || CopyFileReplacing(source, target);
    std::string collected;
    if (there)
        collected = "./" + collection.FolderName + "\\" + std::string(FileNamePart(target));
    else
        collection.Failed.push_back(reference);
    collection.Sources.push_back({source, collected});
    if (there) reference = std::move(collected);
}

bool TScaleCanvas::HasPictureFiles(const std::string& documentFolder) const {
    SetCurrentFolder(documentFolder.empty() ? ProgramFolder() : documentFolder);
    const auto exists = [this](const std::string& reference) {
        return !reference.empty() && FileExists(ResolveFilePath(PictureFilePath(reference)));
    };
    for (const auto& polygon : Polygons)
        if (polygon && exists(polygon->TextureFile)) return true;
    for (const auto& image : Images)
        if (image && exists(image->FileName)) return true;
    return false;
}

int TScaleCanvas::CopyPictureFiles(const std::string& documentFolder,
                                   const std::string& drawingPath) {
    // With no drawing path the folder would land in the current folder: refuse it.
    const std::string folder = drawingPath.empty() ? std::string() : PictureFolderOf(drawingPath);
    if (folder.empty() || !MakeFolders(folder)) {
        ShowFolderRefused(folder);
        return 0;
    }
    TPictureCollection collection;
    // Absolute before the current folder changes, as the drawing path may be relative.
    collection.Folder = AbsoluteFilePath(folder);
    collection.FolderName = std::string(FileNamePart(collection.Folder));
    SetCurrentFolder(documentFolder.empty() ? ProgramFolder() : documentFolder);

    for (const auto& polygon : Polygons)
        if (polygon && !polygon->TextureFile.empty())
            CollectPictureFile(collection, polygon->TextureFile);
    for (const auto& image : Images) {
        if (!image) continue;
        if (image->FileName.empty())
            UserQuestions().ShowMessage(QString(), QStringLiteral("指定ファイルが存在しません。"),
                                        TMessageKind::Warning);
        else
            CollectPictureFile(collection, image->FileName);
    }
    if (!collection.Failed.empty()) {
        QStringList lines{QStringLiteral("次のファイルをコピーできませんでした。")};
        for (const std::string& reference : collection.Failed)
            lines << PathToQString(reference);
        UserQuestions().ShowMessage(QString(), lines.join(u'\n'), TMessageKind::Warning);
    }
    return 1;
}

std::vector<std::string> TScaleCanvas::PictureReferences() const {
    std::vector<std::string> references;
    ForEachPictureReference(*this, [&](const std::string& reference) {
        references.push_back(reference);
    });
    return references;
}

void TScaleCanvas::RestorePictureReferences(const std::vector<std::string>& references) {
    auto next = references.begin();
    ForEachPictureReference(*this, [&](std::string& reference) {
        if (next != references.end()) reference = *next++;
    });
    // Textures and pictures looked up meanwhile were found by the other references.
    SetUseImageList(UseImageList);
}

void TScaleCanvas::RebasePictureReferences(const std::vector<std::string>& before,
                                           const std::string& documentFolder,
                                           const std::string& drawingPath) {
    const std::string from =
        AbsoluteFolderPart(documentFolder.empty() ? ProgramFolder() : documentFolder);
    const std::string to = FolderPartOf(AbsolutePathAsGiven(drawingPath));
    if (to.empty() || from == to) return;
    auto next = before.begin();
    ForEachPictureReference(*this, [&](std::string& reference) {
        if (next == before.end()) return;
        // A reference the collection rewrote already names its copy beside the new file.
        if (reference != *next++ || reference.empty() || IsAbsoluteReference(reference)) return;
        std::string file = PictureFilePath(reference);
        if (!IsAbsoluteReference(file)) file = from + file;
        file = AbsoluteFilePath(file);
        if (file.size() > to.size() && file.starts_with(to)) {
            // Written as the collected references are, so that the drawing and the folder
            // holding its pictures move together.
            std::string below = file.substr(to.size());
            std::replace(below.begin(), below.end(), '/', '\\');
            reference = "./" + below;
        } else {
            reference = std::move(file);
        }
    });
}
