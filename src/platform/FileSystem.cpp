// File copies read through POSIX calls on the resolved paths and write through TReplacingFile;
// folders through QDir.
#include "platform/FileSystem.h"

#include "platform/Cp932.h"
#include "platform/PictureFile.h"
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray FileSystemName(std::string_view path) {
    return QFile::encodeName(Cp932ToQString(ResolveFilePath(path)));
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
    const QString path = Cp932ToQString(ResolveFilePath(folder));
    if (path.isEmpty()) return false;
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

bool FolderExists(std::string_view path) {
    const QString resolved = Cp932ToQString(ResolveFilePath(path));
    return !resolved.isEmpty() && QFileInfo(resolved).isDir();
}

bool RemoveFile(std::string_view path) {
    const QString resolved = Cp932ToQString(ResolveFilePath(path));
    return resolved.isEmpty() || QFile::remove(resolved) || !QFileInfo::exists(resolved);
}

bool SameFile(std::string_view a, std::string_view b) {
    struct stat first, second;
    return StatOf(FileSystemName(a), first) && StatOf(FileSystemName(b), second) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool SetCurrentFolder(std::string_view folder) {
    const QString path = Cp932ToQString(ResolveFilePath(folder));
    return !path.isEmpty() && QDir::setCurrent(path);
}

std::string AbsoluteFilePath(std::string_view path) {
    const QString resolved = Cp932ToQString(ResolveFilePath(path));
    return resolved.isEmpty() ? std::string()
                              : QStringToCp932(QFileInfo(resolved).absoluteFilePath());
}
