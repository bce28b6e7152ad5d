// POSIX calls on the file-system name of the path: the temporary is made with O_EXCL under a name
// no other writer uses (process id and a counter), in the folder of the file finally replaced, so
// that the rename stays on one file system and is atomic. A temporary's owner is known from its
// name, so one left by a process that is gone can be told from one being written. A file the
// rename would change (its owner, group, access list, links) is written in place from the
// temporary instead, with a copy of its old bytes kept until the new ones are all in.
#include "platform/ReplacingFile.h"

#include "platform/FileSystem.h"
#include "platform/PathForm.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

TReplaceFileCalls replaceCalls;

ssize_t CallWrite(int fd, const void* data, size_t size) {
    return replaceCalls.Write ? replaceCalls.Write(fd, data, size) : ::write(fd, data, size);
}
// Every byte through the replaceable write: a short write's rest is written, an interrupted one
// again. False with errno (EIO for a write that took nothing, which would be retried for ever).
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = CallWrite(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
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

// The stem of the temporaries of the file fileName: ".ks" and a hash of the name. The name itself
// would not do: a name near the system's limit of 255 bytes leaves no room for a suffix.
std::string TemporaryStem(std::string_view fileName) {
    return ".ks" + NameHash(fileName);
}

// The process id of a temporary's name "STEM.~PID_N" when its STEM is that of fileName (any,
// when empty), or 0 for any other name. Writers before the stem named a temporary "NAME.~PID_N",
// with the file's own name; those are recognised too.
pid_t TemporaryOwner(std::string_view name, std::string_view fileName) {
    const size_t mark = name.rfind(".~");
    if (mark == std::string_view::npos || mark == 0) return 0;
    if (!fileName.empty() && name.substr(0, mark) != fileName &&
        name.substr(0, mark) != TemporaryStem(fileName))
        return 0;
    const std::string_view rest = name.substr(mark + 2);
    const size_t underscore = rest.find('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore > 9 ||
        underscore + 1 == rest.size())
        return 0;
    const auto digits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(rest.substr(0, underscore)) || !digits(rest.substr(underscore + 1))) return 0;
    return pid_t(std::stol(std::string(rest.substr(0, underscore))));
}

// True while a process of that id runs (one of another user's too, which refuses the signal).
bool ProcessRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// The same on file-system names: folder without its trailing '/'.
int RemoveStaleIn(const std::string& folder, std::string_view fileName) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name, fileName);
        if (owner <= 0 || owner == ::getpid() || ProcessRuns(owner)) continue;
        const std::string path = (folder.empty() ? std::string() : folder + "/") + entry->d_name;
        struct stat status;
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

// The errno that writing into the existing file itself would meet, 0 when it may be written. The
// system's check of the running user (permission, a read-only file system, an immutable file)
// comes first; then a file with no write bit at all counts as refused, also to a privileged user
// whom the system would let write it.
int WriteRefusal(const std::string& name, const struct stat& status) {
    if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return (status.st_mode & 0222) == 0 ? EACCES : 0;
}

// A new file that no other writer uses, prefix and a counter as its name (the name in name), or -1
// with errno.
int CreateTemporary(const std::string& prefix, std::string_view suffix, mode_t mode,
                    std::string& name) {
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = prefix + std::to_string(counter++) + std::string(suffix);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) name.clear();
    return fd;
}

// The folder for a temporary whose file's own folder cannot be written.
std::string SystemTemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string name = folder && *folder ? folder : "/tmp";
    if (name.back() != '/') name += '/';
    return name;
}

// The names of the extended attributes of a file (its access list among them); empty for none
// and for a file system without them.
std::vector<std::string> AttributeNames(const std::string& name, int fd) {
    const ssize_t size =
        fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(name.c_str(), nullptr, 0);
    if (size <= 0) return {};
    std::string list(size_t(size), '\0');
    const ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                : ::listxattr(name.c_str(), list.data(), list.size());
    std::vector<std::string> names;
    for (size_t at = 0; got > 0 && at < size_t(got);) {
        const size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// Gives the temporary fd the extended attributes of the file `from` has, and only those: false
// when one cannot be copied or one of its own (a folder's default access list) removed.
bool CopyAttributes(const std::string& from, int fd) {
    const std::vector<std::string> wanted = AttributeNames(from, -1);
    for (const std::string& name : wanted) {
        const ssize_t size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::string value(size_t(size), '\0');
        if (::getxattr(from.c_str(), name.c_str(), value.data(), value.size()) != size ||
            ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    for (const std::string& name : AttributeNames({}, fd))
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return false;
    return true;
}

// Makes the temporary fd what the file it replaces is: its owner, group, extended attributes and
// mode. False when the rename would still change the file: it has other names (hard links), or
// the owner, the group or an attribute cannot be given (another user's file, a group the user
// is no member of, a file system that refuses an attribute).
bool TakeOverIdentity(int fd, const std::string& target, const struct stat& old, bool keepMode) {
    if (old.st_nlink > 1) return false;
    struct stat own;
    if (::fstat(fd, &own) != 0) return false;
    if ((own.st_uid != old.st_uid || own.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    if (!CopyAttributes(target, fd)) return false;
    // Last: a change of owner clears the set-id bits, and an access list sets the group bits.
    return !keepMode || ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Every byte from the start of in appended to out through the replaceable write; false with errno.
bool CopyAll(int in, int out, size_t& copied) {
    char buffer[65536];
    copied = 0;
    if (::lseek(in, 0, SEEK_SET) != 0) return false;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!WriteAll(out, buffer, size_t(got))) return false;
        copied += size_t(got);
    }
}

// The bytes of the file named from written over the file target itself, from its start, and the
// rest of target cut off, all flushed to disk: false with errno when any of it failed. The file
// stays the same file, whatever its owner, links and access list.
bool OverwriteInPlace(const std::string& from, const std::string& target) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    size_t size = 0;
    bool ok = out >= 0 && CopyAll(in, out, size) && ::ftruncate(out, off_t(size)) == 0 &&
              CallFsync(out) == 0;
    int reason = errno;
    if (out >= 0 && CallClose(out) != 0 && ok) ok = false, reason = errno;
    ::close(in);
    errno = reason;
    return ok;
}

// Where the old bytes of files whose in-place save failed and could not be put back are kept,
// by the file's system name.
std::mutex keptMutex;
std::map<std::string, std::string> keptOriginals;

void NoteKeptOriginal(const std::string& target, const std::string& copy) {
    const std::lock_guard lock(keptMutex);
    if (copy.empty())
        keptOriginals.erase(target);
    else
        keptOriginals[target] = copy;
}

} // namespace

TReplacingFile::TReplacingFile(const std::string& path, std::optional<mode_t> permissions) {
    Open(SystemPathBytes(path), permissions);
}

TReplacingFile::TReplacingFile(const TSystemName& name, std::optional<mode_t> permissions) {
    Open(name.Bytes, permissions);
}

void TReplacingFile::Open(std::string name, std::optional<mode_t> permissions) {
    const bool unnamed = name.empty();
    target = unnamed ? std::string() : FollowLinks(std::move(name));
    if (target.empty()) {
        error_ = unnamed ? ENOENT : ELOOP;
        return;
    }
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing) {
        if (const int refusal = WriteRefusal(target, old)) {
            error_ = refusal;
            return;
        }
    }
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string stem = TemporaryStem(std::string_view(target).substr(nameStart)) + ".~" +
                             std::to_string(::getpid()) + "_";
    fd = CreateTemporary(target.substr(0, nameStart) + stem, {}, permissions.value_or(0666), temp);
    // A folder the user may not write, holding a file the user may, or a path so near the
    // system's length limit that a temporary's name beside the file would pass it: the new bytes
    // wait in the system's temporary folder and go into the file itself.
    if (fd < 0 && replacing && (errno == EACCES || errno == EPERM || errno == ENAMETOOLONG)) {
        inPlace_ = true;
        fd = CreateTemporary(SystemTemporaryFolder() + stem, {}, 0600, temp);
    }
    if (fd < 0) {
        NoteError();
        return;
    }
    if (replacing && !inPlace_) inPlace_ = !TakeOverIdentity(fd, target, old, !permissions);
}

TReplacingFile::~TReplacingFile() {
    Abandon();
}

bool TReplacingFile::Write(std::string_view bytes) {
    if (!Ok()) return false;
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
        NoteError();
        Abandon();
        return false;
    }
    size_ += bytes.size();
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
    if (!flushed) NoteError();
    const bool closed = CallClose(fd) == 0; // a full disk may only show here, on some file systems
    if (!closed) NoteError();
    fd = -1;
    if (!flushed || !closed ||
        (inPlace_ ? !WriteInPlace() : CallRename(temp.c_str(), target.c_str()) != 0)) {
        NoteError();
        failed = true;
        Abandon();
        return false;
    }
    if (inPlace_) ::unlink(temp.c_str());
    temp.clear();
    NoteKeptOriginal(target, {});
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        RemoveStaleIn({}, target);
    else
        RemoveStaleIn(target.substr(0, slash), std::string_view(target).substr(slash + 1));
    return true;
}

// The old bytes go to a copy beside the new ones first; only then is the file overwritten, and
// when that fails the copy is written back. A copy that could not be written back stays, and is
// named to the user (KeptOriginalOf).
bool TReplacingFile::WriteInPlace() {
    const std::string prefix =
        temp.substr(0, temp.rfind(".~") + 2) + std::to_string(::getpid()) + "_";
    std::string copy;
    const int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = in < 0 ? -1 : CreateTemporary(prefix, ".old", 0600, copy);
    size_t size = 0;
    bool kept = out >= 0 && CopyAll(in, out, size) && CallFsync(out) == 0;
    const int reason = errno;
    if (out >= 0 && CallClose(out) != 0) kept = false;
    if (in >= 0) ::close(in);
    if (!kept) {
        if (!copy.empty()) ::unlink(copy.c_str());
        errno = reason;
        return false;
    }
    if (OverwriteInPlace(temp, target)) {
        ::unlink(copy.c_str());
        return true;
    }
    NoteError();
    if (OverwriteInPlace(copy, target))
        ::unlink(copy.c_str());
    else
        NoteKeptOriginal(target, copy);
    return false;
}

void TReplacingFile::NoteError() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void TReplacingFile::Abandon() {
    failed = true;
    if (fd >= 0) CallClose(fd);
    fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
}

int ReplaceRefusal(const std::string& path) {
    const std::string name = SystemPathBytes(path);
    const std::string target = name.empty() ? std::string() : FollowLinks(name);
    struct stat status;
    if (target.empty() || ::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0; // the writer itself tells what it meets
    return WriteRefusal(target, status);
}

std::string KeptOriginalOf(const std::string& path) {
    const std::string name = SystemPathBytes(path);
    const std::string target = name.empty() ? std::string() : FollowLinks(name);
    const std::lock_guard lock(keptMutex);
    const auto kept = keptOriginals.find(target);
    return kept == keptOriginals.end() ? std::string() : PathFromSystemBytes(kept->second);
}

int RemoveStaleTemporaries(const std::string& folder, std::string_view fileName) {
    std::string path = SystemPathBytes(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return RemoveStaleIn(path, SystemPathBytes(fileName));
}

void SetReplaceFileCalls(const TReplaceFileCalls& calls) {
    replaceCalls = calls;
}
