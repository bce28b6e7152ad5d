// The browser's list: filters by extension, the order by name (the folder reading gives none),
// the sort comparison on 64-bit sizes and full times, and the rename that never replaces.
#include "dialogs/FileList.h"

#include "platform/FileSystem.h"
#include "platform/PathForm.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

struct TTypeRow {
    std::string_view Extension;
    int TFileList::*Filter;
    TThumbnailKind Thumbnail;
};
// The types in the order the filters are tried.
constexpr std::array<TTypeRow, 7> kTypes = {{
    {".bmp", &TFileList::BmpFilter, TThumbnailKind::Picture},
    {".emf", &TFileList::EmfFilter, TThumbnailKind::Picture},
    {".jpg", &TFileList::JpgFilter, TThumbnailKind::Picture},
    {".jwk", &TFileList::JwkFilter, TThumbnailKind::JwDrawing},
    {".jwc", &TFileList::JwcFilter, TThumbnailKind::JwDrawing},
    {".KST", &TFileList::KstFilter, TThumbnailKind::NativeDrawing},
    {".abl", &TFileList::AblFilter, TThumbnailKind::NativeDrawing},
}};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte order without regard to ASCII case; CP932 bytes otherwise compare as they are.
int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(Lower(a[i]));
        const auto y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <class T> int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

TThumbnailKind ThumbnailOf(std::string_view extension) {
    for (const TTypeRow& type : kTypes)
        if (CompareNoCase(extension, type.Extension) == 0) return type.Thumbnail;
    return TThumbnailKind::None;
}

} // namespace

bool TSortData::IsFolder() const {
    return (Attributes & kFolderAttribute) != 0;
}

std::string_view NameExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string WithTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

bool TFileList::Listed(std::string_view name) const {
    const std::string_view extension = NameExtension(name);
    for (const TTypeRow& type : kTypes)
        if (this->*type.Filter == 0 && CompareNoCase(extension, type.Extension) == 0) return true;
    return false;
}

bool TFileList::List(const std::string& folder, std::string& error) {
    Folder = folder;
    if (folder.empty()) {
        Items.clear();
        return true;
    }
    std::vector<TFolderEntry> entries;
    if (!ReadFolderEntries(folder, entries, error)) return false;
    Items.clear();
    for (TFolderEntry& e : entries) {
        if (!Listed(e.Name)) continue;
        TListedFile item;
        item.Data.Extension = std::string(NameExtension(e.Name));
        item.Data.Size = e.Size;
        item.Data.Date = e.Date;
        item.Data.Attributes = e.Attributes;
        item.Thumbnail = ThumbnailOf(item.Data.Extension);
        item.Name = std::move(e.Name);
        Items.push_back(std::move(item));
    }
    // The folder reading has no order of its own: a new listing is by name, case ignored.
    std::sort(Items.begin(), Items.end(), [](const TListedFile& a, const TListedFile& b) {
        const int order = CompareNoCase(a.Name, b.Name);
        return order != 0 ? order < 0 : a.Name < b.Name;
    });
    return true;
}

int TFileList::Compare(const TListedFile& a, const TListedFile& b, int kind) {
    if (a.Data.IsFolder() != b.Data.IsFolder()) return a.Data.IsFolder() ? -1 : 1;
    switch (kind) {
    case skExtension:
        return CompareNoCase(a.Data.Extension, b.Data.Extension);
    case skSize:
        return Sign(a.Data.Size, b.Data.Size);
    case skDate:
        return Sign(a.Data.Date, b.Data.Date);
    default:
        return CompareNoCase(a.Name, b.Name);
    }
}

void TFileList::Sort(int kind) {
    SortKind = kind;
    std::stable_sort(
        Items.begin(), Items.end(),
        [kind](const TListedFile& a, const TListedFile& b) { return Compare(a, b, kind) < 0; });
}

bool TFileList::Rename(size_t index, const std::string& newName, QString& message) const {
    const std::string from = PathOf(index);
    const std::string to = Folder + newName;
    std::string error;
    // A new name is a name in this folder, never a path that would move the file elsewhere.
    const bool plainName = !newName.empty() && newName != "." && newName != ".." &&
                           newName.find('/') == std::string::npos;
    if (newName == Items[index].Name) return true;
    if (plainName && RenameWithoutReplacing(from, to, error)) return true;
    message = QStringLiteral("ファイルの変換に失敗しました。\n変更前：") + PathToQString(from) +
              QStringLiteral("\n変更後：") + PathToQString(to);
    return false;
}

QString SizeText(std::uint64_t size) {
    if (size == 0) return QString();
    QString digits = QString::number(size);
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

QString DateText(double date) {
    const double ms = std::round((date - 25569.0) * 86400000.0);
    // The day count is local time; read it back as UTC to keep the clock reading it stands for.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC);
    return time.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}
