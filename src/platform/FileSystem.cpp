// File copies read through POSIX calls on the resolved paths and write through TReplacingFile;
// folders through QDir.
#include "platform/FileSystem.h"

#include "platform/Cp932.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray FileSystemName(std::string_view path) {
    return QFile::encodeName(PathToQString(ResolveFilePath(path)));
}

bool StatOf(const QByteArray& name, struct stat& status) {
    return !name.isEmpty() && ::stat(name.constData(), &status) == 0;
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

bool CopyFileReplacing(std::string_view source, std::string_view target) {
    const QByteArray from = FileSystemName(source);
    const std::string to = ResolveFilePath(target);
    if (from.isEmpty() || to.empty() || SameFile(source, target)) return false;
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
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
    const QString path = PathToQString(ResolveFilePath(folder));
    if (path.isEmpty()) return false;
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

bool FolderExists(std::string_view path) {
    const QString resolved = PathToQString(ResolveFilePath(path));
    return !resolved.isEmpty() && QFileInfo(resolved).isDir();
}

bool RemoveFile(std::string_view path) {
    const QString resolved = PathToQString(ResolveFilePath(path));
    return resolved.isEmpty() || QFile::remove(resolved) || !QFileInfo::exists(resolved);
}

bool SameFile(std::string_view a, std::string_view b) {
    struct stat first, second;
    return StatOf(FileSystemName(a), first) && StatOf(FileSystemName(b), second) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool SetCurrentFolder(std::string_view folder) {
    const QString path = PathToQString(ResolveFilePath(folder));
    return !path.isEmpty() && QDir::setCurrent(path);
}

std::string AbsoluteFilePath(std::string_view path) {
    const QString resolved = PathToQString(ResolveFilePath(path));
    return resolved.isEmpty() ? std::string()
                              : PathFromQString(QFileInfo(resolved).absoluteFilePath());
}

std::string ErrorText(int code) {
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
    const QByteArray name = FileSystemName(folder);
    DIR* dir = name.isEmpty() ? nullptr : ::opendir(name.constData());
    if (!dir) {
        error = ErrorText(name.isEmpty() ? ENOENT : errno);
        return false;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        struct stat status {};
        if (::fstatat(dirFd, entry->d_name, &status, 0) != 0) continue; // gone or a broken link
        TFolderEntry e;
        e.Name = PathFromQString(QFile::decodeName(QByteArray(entry->d_name)));
        e.Attributes = S_ISDIR(status.st_mode) ? kFolderAttribute : 0;
        e.Size = S_ISDIR(status.st_mode) ? 0 : static_cast<unsigned long long>(status.st_size);
        e.Date = LocalDayCount(status.st_mtim);
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    return true;
}

bool RenameWithoutReplacing(std::string_view from, std::string_view to, std::string& error) {
    const QByteArray source = FileSystemName(from);
    const QByteArray target = QFile::encodeName(PathToQString(std::string(to)));
    if (source.isEmpty() || target.isEmpty()) {
        error = ErrorText(ENOENT);
        return false;
    }
    // RENAME_NOREPLACE makes the test and the rename one step, so no file that appears meanwhile
    // is lost.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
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
    return size_t(QFile::encodeName(PathToQString(name)).size());
}

std::string FileNameWithin(std::string_view prefix, std::string_view stem,
                           std::string_view ending) {
    std::string name = std::string(prefix) + std::string(stem) + std::string(ending);
    if (SystemNameBytes(name) <= kMaxFileNameBytes) return name;
    QString kept = PathToQString(stem);
    do {
        kept.chop(kept.size() > 1 && kept.back().isLowSurrogate() ? 2 : 1);
        name = std::string(prefix) + PathFromQString(kept) + std::string(ending);
    } while (!kept.isEmpty() && SystemNameBytes(name) > kMaxFileNameBytes);
    return name;
}

std::string NameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", unsigned(hash));
    return digits;
}
