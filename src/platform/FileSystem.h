// Files and folders as the system's file operations need them: copying a file over another,
// making a folder with its parents, telling whether two names are one file, the current folder.
// Paths are model paths (platform/PathForm.h), resolved by ResolveFilePath. Every operation
// reaches the file by the bytes of its system name (SystemPathBytes), so a name that is no UTF-8
// is reached as well.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A model path as the path of the file system. A path that names an existing file or folder as
// it stands is that file: a name the system gave is a name, whatever characters it holds. A name
// written inside a drawing or a macro by another system ("./plan.files\brick.jpg") has its
// backslashes (byte 0x5C outside double-byte pairs; a backslash the system gave is escaped in
// the path form) turned into slashes, and an existing file is then found whatever the case of
// each part of its name. A name with no match comes back with its separators turned and its
// case as given.
std::string ResolveFilePath(std::string_view path);
bool FileExists(std::string_view path); // an existing regular file, after ResolveFilePath

// What a picture cache compares to tell whether a file changed: whether the path (after
// ResolveFilePath) is an existing regular file, its size and its last write time.
struct TFileStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedMs = 0; // milliseconds since the epoch
    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};
TFileStamp FileStampOf(std::string_view path);

// The file of the model path as it stands (no resolution) opened for reading by its system
// name: a file descriptor (close-on-exec), or -1 with errno set.
int OpenForReading(std::string_view path);

// Copies source over target, replacing a file of that name: the bytes go to a temporary file
// beside the target (every read, write, the flush and the close checked), which is then renamed
// over it. False when anything failed, when source is no regular file, and when source and target
// are one file; the target is then untouched.
bool CopyFileReplacing(std::string_view source, std::string_view target);
// The folder part of a path with its separator ("" when it has none); the trail byte 0x5C of a
// double-byte pair is no separator.
std::string FolderPartOf(std::string_view path);
// The folder part without its separator ("" when the path has none).
std::string FolderOf(std::string_view path);
// The name after the folder part: the whole path when it has no separator.
std::string_view FileNameOf(std::string_view path);
// The longest file name (without its folder) the system takes, in bytes of its own form.
inline constexpr size_t kMaxFileNameBytes = 255;
// The bytes a file name (without its folder) takes in the system's own form.
size_t SystemNameBytes(std::string_view name);
// The longest path the system's calls take, in bytes of its own form (PATH_MAX less the end).
inline constexpr size_t kMaxPathBytes = PATH_MAX - 1;
// True when the system reaches no file by this path: its own form passes kMaxPathBytes, or one
// of its names kMaxFileNameBytes.
bool PathTooLong(std::string_view path);
// prefix + stem + ending, the stem cut after a whole character where the whole would pass
// kMaxFileNameBytes.
std::string FileNameWithin(std::string_view prefix, std::string_view stem, std::string_view ending);
// Eight hex digits of a hash of the name, the same in every run: a short stand-in for a name that
// leaves no room for more.
std::string NameHash(std::string_view name);
// Creates the folder and every missing parent; true when it is a folder afterwards.
bool MakeFolders(std::string_view folder);
bool FolderExists(std::string_view path); // an existing folder, after ResolveFilePath
// Removes a file; true when no file of that name is left.
bool RemoveFile(std::string_view path);
// True when both name existing files and they are the same file (the same device and inode),
// whatever their spelling, links or case.
bool SameFile(std::string_view a, std::string_view b);
// Makes the folder the process's current folder; false when it cannot.
bool SetCurrentFolder(std::string_view folder);
// The path made absolute against the current folder, after ResolveFilePath; empty stays empty.
std::string AbsoluteFilePath(std::string_view path);
// The path made absolute against the current folder with its bytes as given (no part looked up
// or turned), its "." and empty parts dropped and each ".." taking the part before it away.
// Empty for an empty path, and for a relative one when the current folder cannot be told (it
// was removed).
std::string AbsolutePathAsGiven(std::string_view path);

// One entry of a folder as a file list shows it: the name (CP932), the size in bytes, the last
// write time in local time as a day count (days since 1899-12-30, the fraction the time of day)
// and the attribute bits (kFolderAttribute for a folder).
inline constexpr unsigned kFolderAttribute = 0x10;
struct TFolderEntry {
    std::string Name;
    unsigned long long Size = 0;
    double Date = 0;
    unsigned Attributes = 0;
};
// Every entry of the folder but "." and "..", in no particular order. False, with the system's
// text for the error, when the folder cannot be read.
bool ReadFolderEntries(std::string_view folder, std::vector<TFolderEntry>& entries,
                       std::string& error);
// The system's text for an errno value, as CP932 bytes.
std::string ErrorText(int code);
// Renames a file or folder; never replaces an existing one. False with the system's text for the
// error (an existing target gives the text of EEXIST).
bool RenameWithoutReplacing(std::string_view from, std::string_view to, std::string& error);
