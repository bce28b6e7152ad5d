// File copies through POSIX calls on the resolved paths, to a temporary file in the target's
// folder that is renamed over the target only when all of it was written; folders through QDir.
#include "platform/FileSystem.h"

#include "platform/Cp932.h"
#include "platform/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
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

// Every byte, or false; a short write is retried, as the file system may take part of it.
bool WriteAll(int fd, const char* data, size_t left) {
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Every byte of in appended to out, or false.
bool CopyBytes(int in, int out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        if (!WriteAll(out, buffer, static_cast<size_t>(got))) return false;
    }
}

// A new file beside target, opened for writing, or -1.
int CreateTemporaryBeside(const QByteArray& target, mode_t mode, QByteArray& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".~" + QByteArray::number(getpid()) + "_" + QByteArray::number(counter++);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool CopyOpenFile(int in, const struct stat& status, const QByteArray& target) {
    QByteArray temp;
    const int out = CreateTemporaryBeside(target, status.st_mode & 0777, temp);
    if (out < 0) return false;
    bool ok = CopyBytes(in, out) && ::fsync(out) == 0;
    ok = ::close(out) == 0 && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok) ::unlink(temp.constData());
    return ok;
}

} // namespace

bool CopyFileReplacing(std::string_view source, std::string_view target) {
    const QByteArray from = FileSystemName(source);
    QByteArray to = FileSystemName(target);
    if (from.isEmpty() || to.isEmpty() || SameFile(source, target)) return false;
    // Replace the file a link points at, not the link.
    const QFileInfo info(QFile::decodeName(to));
    if (info.isSymLink() && info.exists()) to = QFile::encodeName(info.canonicalFilePath());
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat status;
    const bool ok =
        ::fstat(in, &status) == 0 && S_ISREG(status.st_mode) && CopyOpenFile(in, status, to);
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
