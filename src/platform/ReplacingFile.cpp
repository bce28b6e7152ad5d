// POSIX calls on the file-system name of the path: the temporary is made with O_EXCL under a name
// no other writer uses (process id and a counter), in the folder of the file finally replaced, so
// that the rename stays on one file system and is atomic.
#include "platform/ReplacingFile.h"

#include "platform/Cp932.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TReplaceFileCalls replaceCalls;

ssize_t CallWrite(int fd, const void* data, size_t size) {
    return replaceCalls.Write ? replaceCalls.Write(fd, data, size) : ::write(fd, data, size);
}
int CallFsync(int fd) {
    return replaceCalls.Fsync ? replaceCalls.Fsync(fd) : ::fsync(fd);
}
int CallClose(int fd) {
    return replaceCalls.Close ? replaceCalls.Close(fd) : ::close(fd);
}
int CallRename(const char* from, const char* to) {
    return replaceCalls.Rename ? replaceCalls.Rename(from, to) : ::rename(from, to);
}

// The name a link chain ends at (the name itself when it is no link), or empty for a loop or an
// unreadable link. The end may not exist yet.
std::string FollowLinks(std::string name) {
    for (int hop = 0; hop < 40; ++hop) { // the kernel's own limit for a chain
        struct stat status;
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(name.c_str(), buffer, sizeof buffer);
        if (length <= 0 || size_t(length) >= sizeof buffer) return {};
        std::string next(buffer, size_t(length));
        if (next[0] != '/') { // relative to the link's own folder
            const size_t slash = name.rfind('/');
            next = (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + next;
        }
        name = std::move(next);
    }
    return {};
}

} // namespace

TReplacingFile::TReplacingFile(const std::string& path, std::optional<mode_t> permissions) {
    const QByteArray name = QFile::encodeName(Cp932ToQString(path));
    if (name.isEmpty()) return;
    target = FollowLinks(std::string(name.constData(), size_t(name.size())));
    if (target.empty()) return;
    static std::atomic<unsigned> counter{0};
    const std::string prefix = target + ".~" + std::to_string(::getpid()) + "_";
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = prefix + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    permissions.value_or(0666));
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return;
    struct stat old;
    if (!permissions && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
}

TReplacingFile::~TReplacingFile() {
    Abandon();
}

bool TReplacingFile::Write(std::string_view bytes) {
    if (!Ok()) return false;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = CallWrite(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        // A write that takes nothing and reports no error would be retried for ever.
        if (written <= 0) {
            Abandon();
            return false;
        }
        data += written;
        left -= size_t(written); // the file system may take part of it: write the rest
        size_ += size_t(written);
    }
    // A large file is sent on to the disk while the rest is still coming, so that the flush of
    // Commit has little left to wait for. Only a hint: a file system that refuses it still
    // flushes everything in Commit.
    constexpr size_t kWritebackStep = 8 << 20;
    if (size_ - sent_ >= kWritebackStep) {
        ::sync_file_range(fd, off_t(sent_), off_t(size_ - sent_), SYNC_FILE_RANGE_WRITE);
        sent_ = size_;
    }
    return true;
}

bool TReplacingFile::Commit() {
    if (!Ok()) {
        Abandon();
        return false;
    }
    const bool flushed = CallFsync(fd) == 0;
    const bool closed = CallClose(fd) == 0; // a full disk may only show here, on some file systems
    fd = -1;
    if (!flushed || !closed || CallRename(temp.c_str(), target.c_str()) != 0) {
        failed = true;
        Abandon();
        return false;
    }
    temp.clear();
    return true;
}

void TReplacingFile::Abandon() {
    failed = true;
    if (fd >= 0) CallClose(fd);
    fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
}

void SetReplaceFileCalls(const TReplaceFileCalls& calls) {
    replaceCalls = calls;
}
