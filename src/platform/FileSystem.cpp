// Every operation goes through POSIX calls on the bytes of the system's name (SystemPathBytes),
// which QString cannot hold for a name that is no UTF-8; file copies write through
// TReplacingFile.
#include "platform/FileSystem.h"

#include "platform/Cp932.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ReplacingFile.h"

#include <QString>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FileSystemName(std::string_view path) {
    return SystemPathBytes(ResolveFilePath(path));
}

bool StatOf(const std::string& name, struct stat& status) {
    return !name.empty() && ::stat(name.c_str(), &status) == 0;
}

// True when the model path, as it stands, names something that exists.
bool ExistsAsGiven(std::string_view path) {
    struct stat status;
    return StatOf(SystemPathBytes(path), status);
}

// The separators of another system's name turned: each byte 0x5C outside double-byte pairs and
// escapes (a backslash the system gave is an escape) becomes a slash.
std::string WithSlashes(std::string_view path) {
    std::string bytes(path);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(bytes[i])))
            ++i; // the trail byte of a pair may be 0x5C
        else if (bytes[i] == '\\')
            bytes[i] = '/';
    }
    return bytes;
}

std::string JoinName(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    return folder.back() == '/' ? folder + std::string(name) : folder + '/' + std::string(name);
}

// The name in folder equal to name without regard to case (the least such name when there are
// several), or an empty string.
std::string FindNameIgnoringCase(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : SystemPathBytes(folder).c_str());
    if (!dir) return {};
    const QString wanted = PathToQString(name);
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = PathFromSystemBytes(entry->d_name);
        if (PathToQString(entryName).compare(wanted, Qt::CaseInsensitive) == 0 &&
            (found.empty() || entryName < found))
            found = entryName;
    }
    ::closedir(dir);
    return found;
}

// Every byte of in written to out, or false.
bool CopyBytes(int in, TReplacingFile& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        if (!out.Write(buffer, size_t(got))) return false;
    }
}

} // namespace

std::string ResolveFilePath(std::string_view path) {
    if (path.empty() || ExistsAsGiven(path)) return std::string(path);
    const std::string given = WithSlashes(path);
    if (ExistsAsGiven(given)) return given;
    std::string found = given.front() == '/' ? "/" : "";
    for (size_t from = 0; from < given.size();) {
        size_t end = given.find('/', from);
        if (end == std::string::npos) end = given.size();
        const std::string_view part = std::string_view(given).substr(from, end - from);
        from = end + 1;
        if (part.empty()) continue;
        const std::string exact = JoinName(found, part);
        if (part == "." || part == ".." || ExistsAsGiven(exact)) {
            found = exact;
            continue;
        }
        const std::string match = FindNameIgnoringCase(found, part);
        if (match.empty()) return given;
        found = JoinName(found, match);
    }
    return found;
}

namespace {

// The status of what the model path names after ResolveFilePath. A path that names something as
// it stands (nearly every one) is that file: one call, with no second look by ResolveFilePath.
// A picture's stamp is taken at every draw of it.
bool StatResolved(std::string_view path, struct stat& status) {
    if (StatOf(SystemPathBytes(path), status)) return true;
    const std::string resolved = ResolveFilePath(path);
    return resolved != path && StatOf(SystemPathBytes(resolved), status);
}

} // namespace

bool FileExists(std::string_view path) {
    struct stat status;
    return StatResolved(path, status) && S_ISREG(status.st_mode);
}

TFileStamp FileStampOf(std::string_view path) {
    struct stat status;
    if (!StatResolved(path, status) || !S_ISREG(status.st_mode)) return {};
    return {true, std::int64_t(status.st_size),
            std::int64_t(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000};
}

int OpenForReading(std::string_view path) {
    const std::string name = SystemPathBytes(path);
    if (name.empty()) {
        errno = ENOENT;
        return -1;
    }
    return ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
}

bool CopyFileReplacing(std::string_view source, std::string_view target) {
    const std::string from = FileSystemName(source);
    const std::string to = ResolveFilePath(target);
    if (from.empty() || to.empty() || SameFile(source, target)) return false;
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat status;
    bool ok = ::fstat(in, &status) == 0 && S_ISREG(status.st_mode);
    if (ok) {
        TReplacingFile out(to, status.st_mode & 0777);
        ok = CopyBytes(in, out) && out.Commit();
    }
    ::close(in);
    return ok;
}

bool MakeFolders(std::string_view folder) {
    const std::string path = FileSystemName(folder);
    if (path.empty()) return false;
    // Each parent in turn; one that exists already fails with EEXIST, which is no matter.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0777);
    ::mkdir(path.c_str(), 0777);
    return FolderExists(folder);
}

bool FolderExists(std::string_view path) {
    struct stat status;
    return StatResolved(path, status) && S_ISDIR(status.st_mode);
}

bool RemoveFile(std::string_view path) {
    const std::string name = FileSystemName(path);
    struct stat status;
    return name.empty() || ::unlink(name.c_str()) == 0 || !StatOf(name, status);
}

bool SameFile(std::string_view a, std::string_view b) {
    struct stat first, second;
    return StatOf(FileSystemName(a), first) && StatOf(FileSystemName(b), second) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool SetCurrentFolder(std::string_view folder) {
    const std::string path = FileSystemName(folder);
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

std::string AbsoluteFilePath(std::string_view path) {
    return AbsolutePathAsGiven(ResolveFilePath(path));
}

std::string AbsolutePathAsGiven(std::string_view path) {
    if (path.empty()) return {};
    std::string whole(path);
    if (path.front() != '/') {
        char* current = ::getcwd(nullptr, 0);
        if (!current) return {};
        whole = PathFromSystemBytes(current) + "/" + whole;
        std::free(current);
    }
    // "." and empty parts dropped, ".." taking the part before it away, as QDir::cleanPath does;
    // '/' is never a byte of a double-byte pair or an escape.
    std::vector<std::string_view> parts;
    for (size_t from = 0; from <= whole.size();) {
        size_t end = whole.find('/', from);
        if (end == std::string::npos) end = whole.size();
        const std::string_view part = std::string_view(whole).substr(from, end - from);
        from = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string absolute;
    for (std::string_view part : parts)
        absolute += "/" + std::string(part);
    return absolute.empty() ? "/" : absolute;
}

std::string ErrorText(int code) {
    if (code == kFileBeingSaved)
        return QStringToCp932(QStringLiteral("他のプログラムがこのファイルを保存している最中です。"
                                             "しばらくしてから保存し直してください。"));
    return QStringToCp932(QString::fromLocal8Bit(std::strerror(code)));
}

namespace {

// Local time in days since 1899-12-30, the day count the file lists keep.
double LocalDayCount(const struct timespec& time) {
    struct tm local {};
    const time_t seconds = time.tv_sec;
    localtime_r(&seconds, &local);
    const double utcDays = (static_cast<double>(seconds) + time.tv_nsec * 1e-9) / 86400.0;
    return utcDays + static_cast<double>(local.tm_gmtoff) / 86400.0 + 25569.0;
}

} // namespace

bool ReadFolderEntries(std::string_view folder, std::vector<TFolderEntry>& entries,
                       std::string& error) {
    entries.clear();
    const std::string name = FileSystemName(folder);
    DIR* dir = name.empty() ? nullptr : ::opendir(name.c_str());
    if (!dir) {
        error = ErrorText(name.empty() ? ENOENT : errno);
        return false;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        struct stat status {};
        if (::fstatat(dirFd, entry->d_name, &status, 0) != 0) continue; // gone or a broken link
        TFolderEntry e;
        e.Name = PathFromSystemBytes(entry->d_name);
        e.Attributes = S_ISDIR(status.st_mode) ? kFolderAttribute : 0;
        e.Size = S_ISDIR(status.st_mode) ? 0 : static_cast<unsigned long long>(status.st_size);
        e.Date = LocalDayCount(status.st_mtim);
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    return true;
}

bool RenameWithoutReplacing(std::string_view from, std::string_view to, std::string& error) {
    const std::string source = FileSystemName(from);
    const std::string target = SystemPathBytes(to);
    if (source.empty() || target.empty()) {
        error = ErrorText(ENOENT);
        return false;
    }
    // RENAME_NOREPLACE makes the test and the rename one step, so no file that appears meanwhile
    // is lost.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    error = ErrorText(errno);
    return false;
}

namespace {
// Where the name begins: just after the last separator that is not the trail byte of a
// double-byte character.
size_t NameStartOf(std::string_view path) {
    size_t after = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(c))
            ++i;
        else if (c == '\\' || c == '/')
            after = i + 1;
    }
    return after;
}
} // namespace

std::string FolderPartOf(std::string_view path) {
    return std::string(path.substr(0, NameStartOf(path)));
}

std::string FolderOf(std::string_view path) {
    const size_t start = NameStartOf(path);
    return std::string(path.substr(0, start == 0 ? 0 : start - 1));
}

std::string_view FileNameOf(std::string_view path) {
    return path.substr(NameStartOf(path));
}

size_t SystemNameBytes(std::string_view name) {
    return SystemPathBytes(name).size();
}

bool PathTooLong(std::string_view path) {
    const std::string name = SystemPathBytes(path);
    if (name.size() > kMaxPathBytes) return true;
    for (size_t from = 0; from <= name.size();) {
        size_t end = name.find('/', from);
        if (end == std::string::npos) end = name.size();
        if (end - from > kMaxFileNameBytes) return true;
        from = end + 1;
    }
    return false;
}

std::string FileNameWithin(std::string_view prefix, std::string_view stem,
                           std::string_view ending) {
    std::string name = std::string(prefix) + std::string(stem) + std::string(ending);
    if (SystemNameBytes(name) <= kMaxFileNameBytes) return name;
    // The model path itself is cut: a name that is no UTF-8 has no text that gives its bytes back.
    const std::vector<size_t> ends = PathCharacterEnds(stem);
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        name = std::string(prefix) + std::string(stem.substr(0, *end)) + std::string(ending);
        if (SystemNameBytes(name) <= kMaxFileNameBytes) return name;
    }
    return std::string(prefix) + std::string(ending);
}

std::string NameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", unsigned(hash));
    return digits;
}
