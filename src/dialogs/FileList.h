// The file browser's list as a plain object: which files of a folder it shows (six type filters),
// their TSortData, the sort kinds, the text of the size and date columns and the rename in place.
// The browser window (Viewer) only shows it; thumbnails are made elsewhere (Thumbnails).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The sort key of one listed entry.
struct TSortData {
    std::string Extension;  // with its dot; "" when the name has none
    std::uint64_t Size = 0; // bytes
    double Date = 0;        // last write, local time, days since 1899-12-30
    std::uint32_t Attributes = 0;
    bool IsFolder() const;
};

// What a listed file is previewed as, by its extension.
enum class TThumbnailKind { None, Picture, JwDrawing, NativeDrawing };

struct TListedFile {
    std::string Name; // CP932
    TSortData Data;
    TThumbnailKind Thumbnail = TThumbnailKind::None;
    // The two comments of a drawing (JW_CAD or native), once its thumbnail has been read.
    std::string Comment1, Comment2;
};

// The sort kinds, as the view menu numbers them.
enum TSortKind { skName = 0, skExtension = 1, skSize = 2, skDate = 3 };

class TFileList {
  public:
    // Filters of .bmp, .jpg, .jwc, .jwk, .KST and .abl: 0 lists the type, 2 does not. The
    // browser never lists .emf; the brush dialog's picture lists do.
    int BmpFilter = 2, JpgFilter = 2, JwcFilter = 2, JwkFilter = 2, KstFilter = 2, AblFilter = 2;
    int EmfFilter = 2;
    int SortKind = skName;
    std::string Folder; // the folder listed, ending in "/" once set
    std::vector<TListedFile> Items;

    // Whether an entry of this name is listed: its extension (from the last dot) equals, without
    // regard to case, that of a type whose filter is 0. Folders are judged by name alone.
    bool Listed(std::string_view name) const;
    // Lists the folder: the matching entries by name, case ignored. An empty path gives an
    // empty list. False with the system's text for the error when the folder cannot be read;
    // the items are then kept.
    bool List(const std::string& folder, std::string& error);
    // Sorts by the kind (the sort is stable, so equal keys keep the name order).
    void Sort(int kind);
    // The comparison of the sort: folders first, then by the kind; <0, 0 or >0.
    static int Compare(const TListedFile& a, const TListedFile& b, int kind);
    // Renames item `index` in the folder to newName; a file of that name is never replaced.
    // False with the message for the user when it fails.
    bool Rename(size_t index, const std::string& newName, QString& message) const;
    std::string PathOf(size_t index) const { return Folder + Items[index].Name; }
};

// The extension of a name with its dot, "" when it has none.
std::string_view NameExtension(std::string_view name);
// A folder path ending in "/" (empty stays empty).
std::string WithTrailingSlash(std::string path);
// The size column: "#,###,###" (thousands commas; nothing for 0).
QString SizeText(std::uint64_t size);
// The date column: the local date and time of a day count.
QString DateText(double date);
