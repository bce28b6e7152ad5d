// Reads go through QFile. A save writes a temporary file in the target's folder with every
// write, the flush to disk and the close checked, and only then renames it over the target.
#include "platform/TextFile.h"

#include "platform/Cp932.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every byte, or false; a short write is retried, as the file system may take part of it.
bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

mode_t StatMode(const QByteArray& path) {
    struct stat status;
    return ::stat(path.constData(), &status) == 0 ? (status.st_mode & 07777) : 0666;
}

} // namespace

bool LoadFileBytes(const std::string& path, std::string& bytes) {
    QFile file(Cp932ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Read until the end rather than trusting size(): some files do not know their size. The
    // size only spares the copies of a growing buffer.
    bytes.clear();
    if (file.size() > 0) bytes.reserve(static_cast<size_t>(file.size()));
    char buffer[65536];
    for (;;) {
        qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

bool SaveFileBytes(const std::string& path, std::string_view bytes) {
    QString targetName = Cp932ToQString(path);
    // Replace the file a link points at, not the link.
    QFileInfo info(targetName);
    if (info.isSymLink() && info.exists()) targetName = info.canonicalFilePath();
    const QByteArray target = QFile::encodeName(targetName);

    static std::atomic<unsigned> counter{0};
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".~" + QByteArray::number(getpid()) + "_" + QByteArray::number(counter++);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    if (info.exists()) ::fchmod(fd, StatMode(target)); // keep the permissions of the old file

    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok) ::unlink(temp.constData());
    return ok;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 2;
    std::string bytes;
    bytes.reserve(total);
    for (const std::string& line : lines)
        bytes.append(line).append("\r\n");
    return bytes;
}

bool LoadTextFile(const std::string& path, std::vector<std::string>& lines) {
    std::string bytes;
    if (!LoadFileBytes(path, bytes)) return false;
    lines = SplitLines(bytes);
    return true;
}

bool SaveTextFile(const std::string& path, const std::vector<std::string>& lines) {
    return SaveFileBytes(path, JoinLines(lines));
}
