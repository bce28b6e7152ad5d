// POSIX calls on the file-system name of the path: the temporary is made with O_EXCL under a name
// no other writer uses (process id and a counter), in the folder of the file finally replaced, so
// that the rename stays on one file system and is atomic. A temporary's owner is known from its
// name, so one left by a process that is gone can be told from one being written. A file the
// rename would change (its owner, group, access list, links) is written in place from the
// temporary instead, with a copy of its old bytes kept until the new ones are all in.
#include "platform/ReplacingFile.h"

#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <tuple>
#include <utility>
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

// The process id of a writer's mark "PID_N.HOST" that ends the name of what it writes, or 0 for
// none; host, when given, is set to its HOST (see HostTag). Marks before the host were "PID_N".
pid_t WriterOf(std::string_view mark, std::string_view* host = nullptr) {
    const size_t underscore = mark.find('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore > 9) return 0;
    std::string_view counter = mark.substr(underscore + 1), tag;
    const size_t dot = counter.find('.');
    if (dot != std::string_view::npos)
        tag = counter.substr(dot + 1), counter = counter.substr(0, dot);
    const auto digits = [](std::string_view s, std::string_view of) {
        return !s.empty() && s.find_first_not_of(of) == std::string_view::npos;
    };
    if (!digits(mark.substr(0, underscore), "0123456789") || !digits(counter, "0123456789") ||
        (dot != std::string_view::npos && (tag.size() != 8 || !digits(tag, "0123456789abcdef"))))
        return 0;
    if (host) *host = tag;
    return pid_t(std::stol(std::string(mark.substr(0, underscore))));
}

// The process id of a temporary's name "STEM.~PID_N.HOST" when its STEM is that of fileName
// (any, when empty), or 0 for any other name; host as WriterOf sets it. Writers before the stem
// named a temporary "NAME.~PID_N", with the file's own name; those are recognised too.
pid_t TemporaryOwner(std::string_view name, std::string_view fileName,
                     std::string_view* host = nullptr) {
    const size_t mark = name.rfind(".~");
    if (mark == std::string_view::npos || mark == 0) return 0;
    if (!fileName.empty() && name.substr(0, mark) != fileName &&
        name.substr(0, mark) != TemporaryStem(fileName))
        return 0;
    return WriterOf(name.substr(mark + 2), host);
}

// True while a process of that id runs (one of another user's too, which refuses the signal).
bool ProcessRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// The text of a small file (up to 4 096 bytes: a system file of /proc, a record of copies);
// nothing when it cannot be read.
std::optional<std::string> SmallFileText(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char text[4096];
    ssize_t got;
    do
        got = ::read(fd, text, sizeof text);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got < 0) return std::nullopt;
    return std::string(text, size_t(got));
}

std::string FirstLineOf(const std::string& name) {
    const std::string text = SmallFileText(name).value_or(std::string());
    return text.substr(0, text.find('\n'));
}

// What tells a saving process apart from every other that holds or will hold its number: the
// host it runs on, the boot of that host, and when it started after that boot (clock ticks).
// Any may be empty where the system does not tell it.
struct TSaver {
    std::string Host, Boot, Started;
};

const std::string& ThisHost() {
    static const std::string host = [] {
        char name[256] = {};
        return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
    }();
    return host;
}

const std::string& ThisBoot() {
    static const std::string boot = FirstLineOf("/proc/sys/kernel/random/boot_id");
    return boot;
}

// When the process pid started: the 22nd field of its stat line, counted after its name in
// brackets (which may hold spaces and brackets itself); empty when it cannot be read.
std::string StartOf(pid_t pid) {
    const std::string line = FirstLineOf("/proc/" + std::to_string(pid) + "/stat");
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return {};
    std::string_view rest = std::string_view(line).substr(nameEnd + 1);
    for (int field = 2; field < 22; ++field) {
        const size_t space = rest.find(' ');
        if (space == std::string_view::npos) return {};
        rest.remove_prefix(space + 1);
    }
    return std::string(rest.substr(0, rest.find(' ')));
}

// What the names of this host's temporaries end with: a hash of the host's name, so that the
// temporaries of a save running on another machine, in a folder shared between them, are known
// for theirs and never taken for those of a process here that has ended.
const std::string& HostTag() {
    static const std::string tag = NameHash(ThisHost());
    return tag;
}

TSaver ThisSaver() {
    return {ThisHost(), ThisBoot(), StartOf(::getpid())};
}

// Whether the saver of that process number still runs. A saver on another host (a folder shared
// between machines) cannot be seen from here and is never judged ended; on this host one of an
// earlier boot has ended, and so has one whose number another process holds now, which started
// at another time. What the system does not tell counts as running.
bool SaverRuns(pid_t pid, const TSaver& saver) {
    if (!saver.Host.empty() && saver.Host != ThisHost()) return true;
    if (!saver.Boot.empty() && !ThisBoot().empty() && saver.Boot != ThisBoot()) return false;
    if (!ProcessRuns(pid)) return false;
    if (saver.Started.empty()) return true;
    const std::string started = StartOf(pid);
    return started.empty() || started == saver.Started;
}

// The names an in-place save gives, beside its temporary TEMP of the new bytes, to the copy of
// the file's old bytes and to the record of the file they belong to: a link to the file, made
// once the copy is whole and flushed, so that a copy with its record holds all the old bytes.
constexpr char kOldCopySuffix[] = ".old";
constexpr char kRecordSuffix[] = ".file";
// A record being written: it takes the record's name only once it is whole.
constexpr char kRecordDraftSuffix[] = ".file~";
// A link in the program's folder of copies to the record of copies kept beside the file: an open
// through another of the file's names, in another folder, finds them by it.
constexpr char kIndexSuffix[] = ".at";

bool IsRegularFile(const std::string& name) {
    struct stat status;
    return ::lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool NameExists(const std::string& name) {
    struct stat status;
    return ::lstat(name.c_str(), &status) == 0;
}

std::string WithoutSuffix(std::string_view name, std::string_view suffix) {
    return std::string(name.substr(0, name.size() - suffix.size()));
}

// The same on file-system names: folder without its trailing '/'.
int RemoveStaleIn(const std::string& folder, std::string_view fileName) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // A copy of the old bytes is recorded once it is whole: one without its record was cut
        // short by its process's end, while the file was still whole. So was a record's draft,
        // "STEM.~PID_N.HOST.file~WRITER", of its writer's end: any process that marks or moves
        // the record writes one, marked "PID_N.HOST" as a temporary is (earlier drafts had no
        // mark, and were their saver's).
        const size_t draftAt = name.rfind(kRecordDraftSuffix);
        const bool draft = draftAt != std::string_view::npos;
        const size_t stemEnd = draft ? draftAt
                               : name.ends_with(kOldCopySuffix)
                                   ? name.size() - std::strlen(kOldCopySuffix)
                                   : name.size();
        const std::string_view stem = name.substr(0, stemEnd);
        std::string_view host;
        pid_t owner = TemporaryOwner(stem, fileName, &host);
        const std::string_view writer =
            draft ? name.substr(draftAt + std::strlen(kRecordDraftSuffix)) : "";
        if (owner > 0 && !writer.empty()) owner = WriterOf(writer, &host);
        if (owner <= 0 || (!host.empty() && host != HostTag()) || owner == ::getpid() ||
            ProcessRuns(owner))
            continue;
        const std::string at = folder.empty() ? std::string() : folder + "/";
        // The copies of an in-place save killed while it overwrote the file stay with their
        // record: the file may hold neither the old bytes nor the new ones whole.
        if (!draft && NameExists(at + std::string(stem) + kRecordSuffix)) continue;
        const std::string path = at + std::string(name);
        if (IsRegularFile(path) && ::unlink(path.c_str()) == 0) ++removed;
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

// The folder for the temporary and the copies of an in-place save whose file's own folder cannot
// take them: in the user's program folder, which a restart keeps (the system's temporary folder
// may be emptied), and open to the file's owner and group as far as each copy's mode allows.
std::string CopiesFolder() {
    return SystemPathBytes(ProgramFolder()) + "SaveCopies/";
}

std::string AbsoluteName(const std::string& name) {
    char current[PATH_MAX];
    if (name.starts_with('/') || !::getcwd(current, sizeof current)) return name;
    return std::string(current) + "/" + name;
}

// The folder a file name is in, with its trailing '/' ("./" for a bare name).
std::string FolderOfName(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? "./" : name.substr(0, slash + 1);
}

// The id a file system gives itself (statfs's f_fsid), in hex, where it tells the volume: ext4
// and btrfs derive it from the volume's UUID, which stays when the volume is mounted again through
// another device (a share or a USB disk after a restart, a loop device). Empty where it tells
// nothing more than the device it is mounted from (major and minor as the kernel encodes them),
// which another mount changes, or gives none (zero).
std::string VolumeId(const struct statfs& system, unsigned major, unsigned minor) {
    uint32_t words[2];
    static_assert(sizeof words == sizeof system.f_fsid);
    std::memcpy(words, &system.f_fsid, sizeof words);
    const uint64_t id = uint64_t(words[1]) << 32 | words[0];
    const uint64_t device = (minor & 0xffu) | uint64_t(major) << 8 | uint64_t(minor & ~0xffu) << 12;
    if (id == 0 || id == device) return {};
    char text[24];
    std::snprintf(text, sizeof text, "%08x%08x", words[0], words[1]);
    return text;
}

// The VolumeId of the file system of the file name, or of the open file fd when fd >= 0, which
// is mounted from device; empty where the system does not tell it.
std::string VolumeOf(const std::string& name, int fd, dev_t device) {
    struct statfs system;
    if ((fd >= 0 ? ::fstatfs(fd, &system) : ::statfs(name.c_str(), &system)) != 0) return {};
    return VolumeId(system, major(device), minor(device));
}

// Which folder stands at that name now: its file system's volume (see VolumeId) and its inode,
// "vVOLUME-INODE", or where the volume is not told its device and inode, "DEVICE-INODE", in hex;
// empty when none can be looked at. deviceMark, when given, takes the device's form always (the
// only one of earlier runs).
std::string FolderMark(const std::string& folder, std::string* deviceMark = nullptr) {
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
    char mark[40];
    std::snprintf(mark, sizeof mark, "%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    if (deviceMark) *deviceMark = mark;
    const std::string volume = VolumeOf(folder, -1, status.st_dev);
    if (volume.empty()) return mark;
    std::snprintf(mark, sizeof mark, "%llx", static_cast<unsigned long long>(status.st_ino));
    return "v" + volume + "-" + mark;
}

// The name of the index of a record of copies (kept beside their file): ".ksHASH.MARK.at", HASH
// of the record's name, MARK the FolderMark of its folder, by which a sweep tells whether a
// record missing from that name is gone (see RecordGone). Earlier runs' names had no MARK, and
// later ones the device's form of it alone.
std::string IndexName(const std::string& record) {
    const std::string mark = FolderMark(FolderOfName(record));
    return CopiesFolder() + ".ks" + NameHash(AbsoluteName(record)) +
           (mark.empty() ? "" : "." + mark) + kIndexSuffix;
}

// The FolderMark an index's name keeps, empty for an earlier run's name without one.
std::string_view IndexFolderMark(std::string_view index) {
    const std::string_view stem = index.substr(0, index.size() - std::strlen(kIndexSuffix));
    const size_t dot = stem.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : stem.substr(dot + 1);
}

// The access list of a file as the system keeps it (a version word, then entries of a tag, the
// permission bits and an id, little-endian), empty for a file without one.
constexpr char kAccessListAttribute[] = "system.posix_acl_access";
constexpr size_t kAccessListHeader = 4, kAccessListEntry = 8;
constexpr unsigned kOwningGroupEntry = 0x04; // the tag of the entry of the file's own group

constexpr unsigned kNamedUserEntry = 0x02, kNamedGroupEntry = 0x08, kMaskEntry = 0x10;

// The whole list, however long: its size is asked first, and again when it grew meanwhile.
std::string AccessListOf(const std::string& name, int fd) {
    const auto get = [&](char* value, size_t size) {
        return fd >= 0 ? ::fgetxattr(fd, kAccessListAttribute, value, size)
                       : ::getxattr(name.c_str(), kAccessListAttribute, value, size);
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size <= ssize_t(kAccessListHeader)) return {};
        std::string list(size_t(size), '\0');
        const ssize_t got = get(list.data(), list.size());
        if (got > ssize_t(kAccessListHeader)) return list.substr(0, size_t(got));
        if (got >= 0 || errno != ERANGE) return {};
    }
    return {};
}

// The permission bits of the access list's entry of that tag, held at its offset; -1 for none.
int AccessEntry(const std::string& list, unsigned tag, size_t* offset = nullptr) {
    const auto byte = [&](size_t at) { return unsigned(static_cast<unsigned char>(list[at])); };
    for (size_t at = kAccessListHeader; at + kAccessListEntry <= list.size();
         at += kAccessListEntry) {
        if ((byte(at) | byte(at + 1) << 8) != tag) continue;
        if (offset) *offset = at + 2;
        return int(byte(at + 2) | byte(at + 3) << 8);
    }
    return -1;
}

unsigned EntryTag(const std::string& list, size_t at) {
    return unsigned(static_cast<unsigned char>(list[at])) |
           unsigned(static_cast<unsigned char>(list[at + 1])) << 8;
}

uint32_t EntryId(const std::string& list, size_t at) {
    uint32_t id = 0;
    for (int i = 3; i >= 0; --i)
        id = id << 8 | static_cast<unsigned char>(list[at + 4 + size_t(i)]);
    return id;
}

std::string AccessEntryBytes(unsigned tag, unsigned bits, uint32_t id) {
    const char bytes[kAccessListEntry] = {
        char(tag & 0xff),     char(tag >> 8),        char(bits),    0, char(id & 0xff),
        char(id >> 8 & 0xff), char(id >> 16 & 0xff), char(id >> 24)};
    return std::string(bytes, kAccessListEntry);
}

// Lets the file's owner (the user `owner`) read a copy through the access list, when read is 04
// (0: nothing is given): the owner reads the file, so reads what a colleague's save kept of it. The
// mask the mode shows (mask, the file's) then takes read as well, so every other named entry and
// the group's are held to the file's mask in their own bits: no one else gains anything. The list
// stays in the order the system wants (by tag, named entries by id). Gives the copy's mask.
unsigned GiveOwnerReading(std::string& list, uid_t owner, unsigned read, unsigned mask) {
    if (read == 0) return mask;
    size_t ownerAt = std::string::npos, insertAt = list.size();
    bool hasMask = false;
    for (size_t at = kAccessListHeader; at + kAccessListEntry <= list.size();
         at += kAccessListEntry) {
        const unsigned tag = EntryTag(list, at);
        if (tag == kNamedUserEntry || tag == kNamedGroupEntry || tag == kOwningGroupEntry)
            list[at + 2] = char(static_cast<unsigned char>(list[at + 2]) & mask);
        if (tag == kNamedUserEntry && EntryId(list, at) == owner) ownerAt = at;
        if (insertAt == list.size() &&
            (tag > kNamedUserEntry || (tag == kNamedUserEntry && EntryId(list, at) > owner)))
            insertAt = at;
        hasMask = hasMask || tag == kMaskEntry;
    }
    if (ownerAt != std::string::npos)
        list[ownerAt + 2] = char(read);
    else
        list.insert(insertAt, AccessEntryBytes(kNamedUserEntry, read, owner));
    mask |= read;
    if (!hasMask) { // a list of the mode's entries alone has none, and named entries need one
        size_t at = kAccessListHeader;
        while (at + kAccessListEntry <= list.size() && EntryTag(list, at) < kMaskEntry)
            at += kAccessListEntry;
        list.insert(at, AccessEntryBytes(kMaskEntry, mask, uint32_t(-1)));
    }
    return mask;
}

// Gives a copy of the file's bytes that this process owns (the new bytes waiting for an in-place
// save, or the old ones kept aside) the file's group and access list, or its mode where it has
// none, so that it is read by those who read the file and by no one else. Where the group cannot
// be given (a group the user is no member of), the copy's group reads as the file lets everyone
// read; where the copy's file system takes no access list, its group bits are the file's group's
// own, not the access list's mask, which names users and groups the copy cannot. The owner (the
// saver) reads and writes it whatever the file's mode; the file's owner, when another, reads it
// through the access list where the file has one and lets its owner read.
bool FollowFileAccess(int fd, const struct stat& file, std::string accessList) {
    struct stat own;
    if (::fstat(fd, &own) != 0) return false;
    const bool sameGroup = own.st_gid == file.st_gid || ::fchown(fd, uid_t(-1), file.st_gid) == 0;
    const mode_t others = file.st_mode & 0006;
    mode_t group = sameGroup ? file.st_mode & 0060 : others << 3;
    size_t groupAt = 0;
    const int owningGroup = AccessEntry(accessList, kOwningGroupEntry, &groupAt);
    if (owningGroup >= 0) {
        if (!sameGroup) accessList[groupAt] = char(others), accessList[groupAt + 1] = 0;
        unsigned mask = (file.st_mode & 0060) >> 3;
        if (own.st_uid != file.st_uid)
            mask = GiveOwnerReading(accessList, file.st_uid, (file.st_mode >> 6) & 04, mask);
        // The mode then sets the list's owner, mask and everyone entries: the saver's own, the
        // file's mask (its group bits, with the owner's reading), the file's others.
        if (::fsetxattr(fd, kAccessListAttribute, accessList.data(), accessList.size(), 0) == 0)
            return ::fchmod(fd, 0600 | mode_t(mask) << 3 | others) == 0;
        if (sameGroup) group &= mode_t(owningGroup) << 3;
    } else if (::fremovexattr(fd, kAccessListAttribute) != 0 && errno != ENODATA &&
               errno != ENOTSUP) {
        return false; // one the folder's default list gave, naming users the file does not
    }
    return ::fchmod(fd, 0600 | group | others) == 0;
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

// The bytes of the file named from written over the open file out itself, from its start, and
// the rest of it cut off, all flushed to disk: false with errno when any of it failed. The file
// stays the same file, whatever its owner, links and access list.
bool OverwriteInPlace(const std::string& from, int out) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    size_t size = 0;
    const bool ok = ::lseek(out, 0, SEEK_SET) == 0 && CopyAll(in, out, size) &&
                    ::ftruncate(out, off_t(size)) == 0 && CallFsync(out) == 0;
    const int reason = errno;
    ::close(in);
    errno = reason;
    return ok;
}

// Locks the file open as fd against the saves of other programs (this one's other saves too):
// exclusively (F_WRLCK) for a save writing into it, which other programs writing a file in place
// take as well; shared (F_RDLCK) for a save replacing it by a rename, which keeps it from under
// a save writing into it. A lock of the open file description: it holds across processes and
// over a network share, and goes when fd is closed. False, errno kFileBeingSaved, while another
// save holds a lock that stands against it; a file system that keeps no locks refuses none.
bool LockAgainstOtherSaves(int fd, short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET; // the whole file: start 0, length 0
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES)) return true;
    errno = kFileBeingSaved;
    return false;
}

// Renames the temporary over the target, holding a shared lock on the file it replaces the while
// (held: the target open since the save began, its lock taken then; else it is taken now): a save
// writing into that file at the moment is not undone under it (nor its bytes lost with the old
// file). False with errno.
bool RenameOverTarget(const std::string& temporary, const std::string& target, int held) {
    const int old =
        held >= 0 ? held : ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old >= 0 && !LockAgainstOtherSaves(old, F_RDLCK)) {
        if (old != held) ::close(old);
        errno = kFileBeingSaved;
        return false;
    }
    const bool renamed = CallRename(temporary.c_str(), target.c_str()) == 0;
    const int reason = errno;
    if (old >= 0 && old != held) ::close(old);
    errno = reason;
    return renamed;
}

// Where the old bytes of files whose in-place save failed and could not be put back are kept,
// by the file's system name.
std::mutex keptMutex;
std::map<std::string, std::string> keptOriginals;

// A later save that succeeds leaves nothing to put back: the copy stays where the failed save's
// message named it while this process runs, but its record goes, so that no open offers it in
// place of the newer file; a save of the file in a later run sweeps it as any unrecorded copy.
void NoteKeptOriginal(const std::string& target, const std::string& copy) {
    const std::lock_guard lock(keptMutex);
    if (!copy.empty()) {
        keptOriginals[target] = copy;
        return;
    }
    const auto kept = keptOriginals.find(target);
    if (kept == keptOriginals.end()) return;
    const std::string record = WithoutSuffix(kept->second, kOldCopySuffix) + kRecordSuffix;
    ::unlink(IndexName(record).c_str());
    ::unlink(record.c_str());
    keptOriginals.erase(kept);
}

// Which file copies belong to: its file system and inode, whatever name it is given later, and
// what a file that later takes up its inode number (once it is removed) does not share: when it
// was made, and the inode's generation number, where the file system tells them. The file system
// is told by its volume where it tells one (see VolumeId): its device is that of one mount only.
struct TFileId {
    dev_t Device = 0;
    std::string Volume; // empty where not known, as in the records of earlier runs
    ino_t Inode = 0;
    std::string Born;       // "SECONDS.NANOSECONDS", empty where not known
    std::string Generation; // empty where not known
};

// Whether a record's file is the file: a file system that tells neither when a file was made
// nor its generation (an ext4 of small inodes tells the generation only; a share, often
// neither) leaves a file on the same number that cannot be told from the record's own.
enum class TSameFile { Yes, No, CannotTell };

TSameFile SameFile(const TFileId& recorded, const TFileId& file) {
    const bool byVolume = !recorded.Volume.empty() && !file.Volume.empty();
    if (recorded.Inode != file.Inode ||
        (byVolume ? recorded.Volume != file.Volume : recorded.Device != file.Device))
        return TSameFile::No;
    bool told = false;
    for (const auto field : {&TFileId::Born, &TFileId::Generation}) {
        if ((recorded.*field).empty() || (file.*field).empty()) continue;
        if (recorded.*field != file.*field) return TSameFile::No;
        told = true;
    }
    return told ? TSameFile::Yes : TSameFile::CannotTell;
}

// The generation number of the open file fd, empty where its file system does not give it.
std::string GenerationOf(int fd) {
    int generation = 0;
    return ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0
               ? std::to_string(static_cast<unsigned>(generation))
               : std::string();
}

// The identity of the file name (links followed), or of the open file fd when fd >= 0.
std::optional<TFileId> FileIdOf(const std::string& name, int fd = -1) {
    struct statx status;
    TFileId id;
    if (::statx(fd >= 0 ? fd : AT_FDCWD, fd >= 0 ? "" : name.c_str(), fd >= 0 ? AT_EMPTY_PATH : 0,
                STATX_INO | STATX_BTIME, &status) == 0) {
        id = {makedev(status.stx_dev_major, status.stx_dev_minor), {}, status.stx_ino, {}, {}};
        if (status.stx_mask & STATX_BTIME)
            id.Born = std::to_string(status.stx_btime.tv_sec) + "." +
                      std::to_string(status.stx_btime.tv_nsec);
    } else {
        struct stat plain; // a system without statx
        if ((fd >= 0 ? ::fstat(fd, &plain) : ::stat(name.c_str(), &plain)) != 0)
            return std::nullopt;
        id = {plain.st_dev, {}, plain.st_ino, {}, {}};
    }
    id.Volume = VolumeOf(name, fd, id.Device);
    // The generation is asked of an open file; one that cannot be opened to read gives none.
    const int opened =
        fd >= 0 ? fd : ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened >= 0) id.Generation = GenerationOf(opened);
    if (opened >= 0 && fd < 0) ::close(opened);
    return id;
}

// The record of a set of copies: the file they belong to, the saver that left them, whether the
// user has answered for them (put one back and kept them), and what the file held when a later
// save of it succeeded ("SIZE DIGEST", see TContent), empty while none has.
struct TRecord {
    TFileId File;
    TSaver Saver;
    bool Answered = false;
    std::string Saved;
};

// Settles what saves killed on the way left of the file target, once a later save of it
// succeeded; before is the file that save replaced. See the definition.
void SettleLeftCopies(const std::string& target, const TFileId& before, bool retire, bool whole);
// Whether the records of those copies could follow the file to a new inode. See the definition.
bool LeftRecordsFollow(const std::string& target);

constexpr std::string_view kRecordHeader = "KorvelShaper in-place save copies\n";

std::string RecordText(const TRecord& record) {
    return std::string(kRecordHeader) + "file " + std::to_string(record.File.Device) + " " +
           std::to_string(record.File.Inode) + "\n" +
           (record.File.Volume.empty() ? "" : "volume " + record.File.Volume + "\n") + "born " +
           record.File.Born + "\ngeneration " + record.File.Generation + "\nhost " +
           record.Saver.Host + "\nboot " + record.Saver.Boot + "\nstarted " + record.Saver.Started +
           "\n" + (record.Answered ? "answered\n" : "") +
           (record.Saved.empty() ? "" : "saved " + record.Saved + "\n");
}

// The record of that name; nothing for a missing or unreadable one, or one of another form.
// Earlier runs recorded copies as a link to the file's name: the file it leads to is theirs.
std::optional<TRecord> ReadRecord(const std::string& name) {
    struct stat status;
    if (::lstat(name.c_str(), &status) != 0) return std::nullopt;
    if (S_ISLNK(status.st_mode)) {
        const std::optional<TFileId> file = FileIdOf(name);
        return file ? std::optional(TRecord{*file, {}, false, {}}) : std::nullopt;
    }
    const std::optional<std::string> text = SmallFileText(name);
    if (!text || !text->starts_with(kRecordHeader)) return std::nullopt;
    TRecord record;
    bool identified = false;
    std::string_view rest = std::string_view(*text).substr(kRecordHeader.size());
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        const std::string_view key = line.substr(0, line.find(' '));
        const std::string value(line.substr(std::min(line.size(), key.size() + 1)));
        if (key == "file") {
            unsigned long long device = 0, inode = 0;
            identified = std::sscanf(value.c_str(), "%llu %llu", &device, &inode) == 2;
            record.File.Device = dev_t(device), record.File.Inode = ino_t(inode);
        } else if (key == "volume") {
            record.File.Volume = value;
        } else if (key == "born") {
            record.File.Born = value;
        } else if (key == "generation") {
            record.File.Generation = value;
        } else if (key == "host") {
            record.Saver.Host = value;
        } else if (key == "boot") {
            record.Saver.Boot = value;
        } else if (key == "started") {
            record.Saver.Started = value;
        } else if (key == "answered") {
            record.Answered = true;
        } else if (key == "saved") {
            record.Saved = value;
        }
    }
    return identified ? std::optional(record) : std::nullopt;
}

// Flushes to disk the folder of the file name, so that a rename into it outlives a crash. A
// folder this process may not open for reading cannot be flushed by it, and is left to the
// system; one whose file system keeps no folder to flush says so, and is no failure either.
bool FlushFolderOf(const std::string& name) {
    const int fd = ::open(FolderOfName(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool flushed = CallFsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int reason = errno;
    ::close(fd);
    errno = reason;
    return flushed;
}

// What became of a record written: it is not in place (the old one, if any, stands); it is, but
// the flush of its folder failed, so that a crash may yet bring the old one back; it is, and on
// the disk.
enum class TRecordWritten { No, NotFlushed, Flushed };

// Writes the record whole under its name: a draft of this writer's own, flushed, renamed over
// it, and the rename flushed. Readable by all, as the link of earlier runs was: whoever may open
// the file finds its copies. Where it is not Flushed, errno says why. The draft is
// "RECORD~PID_N.HOST" (see WriterOf): any process may mark or move a record, and the sweep must
// tell whose draft it finds.
TRecordWritten WriteRecord(const std::string& name, const TRecord& record) {
    std::string draft;
    const int fd = CreateTemporary(WithoutSuffix(name, kRecordSuffix) + kRecordDraftSuffix +
                                       std::to_string(::getpid()) + "_",
                                   "." + HostTag(), 0644, draft);
    if (fd < 0) return TRecordWritten::No;
    const std::string text = RecordText(record);
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written >= 0 && size_t(written) < text.size()) errno = ENOSPC;
    bool ok = size_t(written) == text.size() && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    int reason = errno;
    if (::close(fd) != 0 && ok) ok = false, reason = errno;
    if (ok && CallRename(draft.c_str(), name.c_str()) == 0)
        return FlushFolderOf(name) ? TRecordWritten::Flushed : TRecordWritten::NotFlushed;
    if (ok) reason = errno;
    ::unlink(draft.c_str());
    errno = reason;
    return TRecordWritten::No;
}

// Makes the record of the copies beside whose new bytes record stands, naming the open file fd
// and this process as their saver, and, for copies kept beside the file (indexed), its index in
// the program's folder of copies. Only the record must be made, and on the disk, before the file
// is touched: a crash on the way must leave it. Without the index the copies are still found
// through the folder they are in. False with errno.
bool RecordCopies(const std::string& record, int fd, bool indexed) {
    const std::optional<TFileId> file = FileIdOf({}, fd);
    if (!file || WriteRecord(record, {*file, ThisSaver(), false, {}}) != TRecordWritten::Flushed)
        return false;
    if (indexed) {
        ::mkdir(CopiesFolder().c_str(), 0755);
        ::symlink(AbsoluteName(record).c_str(), IndexName(record).c_str());
    }
    return true;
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
    fd = CreateTemporary(target.substr(0, nameStart) + stem, "." + HostTag(),
                         permissions.value_or(0666), temp);
    // A folder the user may not write, holding a file the user may, or a path so near the
    // system's length limit that a temporary's name beside the file would pass it: the new bytes
    // wait in the program's folder of copies and go into the file itself. The stem there is of
    // the file's whole name, files of one name in other folders being saved there too.
    if (fd < 0 && replacing && (errno == EACCES || errno == EPERM || errno == ENAMETOOLONG)) {
        inPlace_ = true;
        copiesFolder_ = CopiesFolder();
        ::mkdir(copiesFolder_.c_str(), 0755);
        fd = CreateTemporary(copiesFolder_ + TemporaryStem(target) + ".~" +
                                 std::to_string(::getpid()) + "_",
                             "." + HostTag(), 0600, temp);
    }
    if (fd < 0) {
        NoteError();
        return;
    }
    // A rename that could not take the records of the copies killed saves left of the file along
    // to its new inode would lose those copies from sight: such a file is written in place too.
    if (replacing && !inPlace_)
        inPlace_ = !TakeOverIdentity(fd, target, old, !permissions) || !LeftRecordsFollow(target);
    if (inPlace_ && !FollowFileAccess(fd, old, AccessListOf(target, -1))) {
        NoteError();
        Abandon();
        return;
    }
    if (replacing && !HoldAgainstOtherSaves()) {
        NoteError();
        Abandon();
    }
}

// The lock is taken as the save begins, not only as it goes into the file: a save of another
// program that began and ended while this one wrote its new bytes (slowly, over a share) would
// otherwise be undone by this one's end, though both were reported done. A file that cannot be
// opened here is left to the commit, which meets the same reason.
bool TReplacingFile::HoldAgainstOtherSaves() {
    held_ = ::open(target.c_str(),
                   (inPlace_ ? O_RDWR : O_RDONLY | O_NONBLOCK | O_NOCTTY) | O_CLOEXEC);
    return held_ < 0 || LockAgainstOtherSaves(held_, inPlace_ ? F_WRLCK : F_RDLCK);
}

void TReplacingFile::ReleaseHold() {
    if (held_ >= 0) ::close(held_);
    held_ = -1;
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
    const std::optional<TFileId> before = FileIdOf(target);
    if (!flushed || !closed ||
        (inPlace_ ? !WriteInPlace() : !RenameOverTarget(temp, target, held_))) {
        NoteError();
        failed = true;
        Abandon();
        return false;
    }
    ReleaseHold();
    if (inPlace_) ::unlink(temp.c_str());
    temp.clear();
    NoteKeptOriginal(target, {});
    if (before) SettleLeftCopies(target, *before, retiresLeftCopies_, writesWholeDrawing_);
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        RemoveStaleIn({}, target);
    else
        RemoveStaleIn(target.substr(0, slash), std::string_view(target).substr(slash + 1));
    if (!copiesFolder_.empty())
        RemoveStaleIn(copiesFolder_.substr(0, copiesFolder_.size() - 1), target);
    return true;
}

// The old bytes go to a copy beside the new ones first, recorded as the file's once they are all
// in; only then is the file overwritten, and when that fails the copy is written back. A copy
// that could not be written back stays, and is named to the user (KeptOriginalOf). A save killed
// on the way leaves the copy, its record and the new bytes for the next open to offer
// (LeftInPlaceCopies).
bool TReplacingFile::WriteInPlace() {
    // The one descriptor reads the old bytes and writes the new: a file that cannot be opened so
    // is left as it was, with nothing kept aside. It holds the file against other saves until the
    // new bytes are flushed or the old ones put back: one of another program under way leaves it
    // as it is, to that save, and so does one that replaced it by a rename since it was opened.
    const int file = OpenToWriteInPlace();
    if (file < 0) return false;
    struct stat locked, named;
    if (!LockAgainstOtherSaves(file, F_WRLCK) ||
        (::fstat(file, &locked) == 0 && ::stat(target.c_str(), &named) == 0 &&
         (locked.st_dev != named.st_dev || locked.st_ino != named.st_ino))) {
        ::close(file);
        errno = kFileBeingSaved;
        return false;
    }
    const std::string copy = temp + kOldCopySuffix, record = temp + kRecordSuffix;
    struct stat status;
    const int out = ::fstat(file, &status) != 0
                        ? -1
                        : ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    size_t size = 0;
    // The copy keeps the file's times: the box that offers it shows when the drawing it holds
    // was written.
    const timespec times[2] = {status.st_atim, status.st_mtim};
    bool kept = out >= 0 && FollowFileAccess(out, status, AccessListOf({}, file)) &&
                CopyAll(file, out, size) && ::futimens(out, times) == 0 && CallFsync(out) == 0;
    int reason = errno;
    if (out >= 0 && CallClose(out) != 0 && kept) kept = false, reason = errno;
    // A copy no open could find is no rescue: the file is not touched without the record.
    if (kept && !RecordCopies(record, file, copiesFolder_.empty())) kept = false, reason = errno;
    if (!kept) {
        if (out >= 0) ::unlink(copy.c_str());
        ::unlink(record.c_str()); // renamed in, where only the flush of its folder failed
        ::close(file);
        errno = reason;
        return false;
    }
    bool written = OverwriteInPlace(temp, file);
    if (!written) {
        NoteError();
        if (OverwriteInPlace(copy, file))
            kept = false;
        else
            NoteKeptOriginal(target, copy);
    }
    ::close(file); // flushed already: what could fail has been seen
    if (written || !kept) {
        ::unlink(IndexName(record).c_str());
        ::unlink(record.c_str());
        ::unlink(copy.c_str());
    }
    return written;
}

int TReplacingFile::OpenToWriteInPlace() {
    const int file = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (file < 0 || held_ < 0) return file;
    // Opened anew all the same, so that a file made read-only since the save began is refused
    // as it would have been then; the one held since carries the lock. (A lock of the open file
    // description stays as the other descriptor closes.)
    ::close(file);
    return std::exchange(held_, -1);
}

void TReplacingFile::NoteError() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void TReplacingFile::Abandon() {
    failed = true;
    ReleaseHold();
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

namespace {

// A set of copies left by a killed in-place save, by file-system names: base is the name of its
// new bytes, the copy of the old ones and the record being base + their suffixes. Unconfirmed:
// its record names the file's number, on a file system that cannot tell whether the file is
// the one the record was made of (see SameFile).
struct TLeftSet {
    std::string Base, Index;
    TRecord Record;
    bool Unconfirmed = false;
};

std::string LinkText(const std::string& name) {
    char text[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), text, sizeof text);
    return length > 0 && size_t(length) < sizeof text ? std::string(text, size_t(length))
                                                      : std::string();
}

// Whether the record an index leads to is gone: missing from the very folder it was written into,
// which the index's name marks (its volume, or where that is not told its device, and its inode).
// A record that cannot be looked at is not: its folder unreadable for a moment, or away, or
// another folder on its name, as the empty mount point of a share not mounted is. (A share whose
// volume is not told, mounted again on another device number, keeps the index of a record removed
// later: a small link left, where a rule by the name alone would lose the copies; see
// kAwayIndexesKept.) An index of an earlier run, without the mark, goes when any folder there
// lacks it.
bool RecordGone(const std::string& record, std::string_view folderMark) {
    struct stat status;
    if (::lstat(record.c_str(), &status) == 0 || errno != ENOENT) return false;
    if (record.rfind('/') == std::string::npos) return false;
    std::string deviceMark;
    const std::string mark = FolderMark(FolderOfName(record), &deviceMark);
    return !mark.empty() && (folderMark.empty() || mark == folderMark || deviceMark == folderMark);
}

// Adds to found the copy sets in folder (a file-system name with its trailing '/') recorded as the
// file's, through their records or their indexes, that savers no longer running left; those of
// its number that cannot be told to be its own or another's too, marked unconfirmed. An index
// whose record is gone is removed, and so are the oldest of those whose record is away past
// kAwayIndexesKept. 0, or the errno of a folder that cannot be looked through.
int FindLeftCopies(const std::string& folder, const TFileId& file, std::vector<TLeftSet>& found) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return errno;
    // The indexes whose record cannot be looked at now, by when each was made.
    std::vector<std::tuple<time_t, long, std::string>> away;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const bool index = name.ends_with(kIndexSuffix);
        if (!index && !name.ends_with(kRecordSuffix)) continue;
        const std::string record =
            index ? LinkText(folder + std::string(name)) : folder + name.data();
        struct stat link;
        if (index && RecordGone(record, IndexFolderMark(name)))
            ::unlink((folder + std::string(name)).c_str());
        else if (index && !NameExists(record) &&
                 ::lstat((folder + name.data()).c_str(), &link) == 0)
            away.emplace_back(link.st_mtim.tv_sec, link.st_mtim.tv_nsec, name);
        if (!record.ends_with(kRecordSuffix)) continue;
        const std::string base = WithoutSuffix(record, kRecordSuffix);
        const pid_t owner = TemporaryOwner(std::string_view(base).substr(base.rfind('/') + 1), {});
        const std::optional<TRecord> recorded = owner > 0 ? ReadRecord(record) : std::nullopt;
        const TSameFile same = recorded ? SameFile(recorded->File, file) : TSameFile::No;
        if (same == TSameFile::No || SaverRuns(owner, recorded->Saver) ||
            !IsRegularFile(base + kOldCopySuffix))
            continue;
        const auto known = std::find_if(found.begin(), found.end(),
                                        [&](const TLeftSet& set) { return set.Base == base; });
        TLeftSet& set =
            known != found.end()
                ? *known
                : found.emplace_back(TLeftSet{base, {}, *recorded, same == TSameFile::CannotTell});
        if (index) set.Index = folder + std::string(name);
    }
    ::closedir(dir);
    // Those of a disk never mounted again would pile up: the newest stay.
    if (away.size() > kAwayIndexesKept) {
        std::sort(away.begin(), away.end());
        for (size_t drop = 0; drop < away.size() - kAwayIndexesKept; ++drop)
            ::unlink((folder + std::get<std::string>(away[drop])).c_str());
    }
    return 0;
}

// The copy sets left for the file target (links followed) that is file: those beside it, those of
// the program's folder of copies, and those beside another of its names. unread, when given,
// takes the folders that could not be looked through (a program's folder of copies not made yet
// is none).
std::vector<TLeftSet> LeftSetsOf(const std::string& target, const TFileId& file,
                                 std::vector<TUnreadCopiesFolder>* unread = nullptr) {
    std::vector<TLeftSet> found;
    const size_t nameStart = target.rfind('/') + 1; // npos + 1 is 0
    for (const std::string& folder :
         {nameStart == 0 ? std::string("./") : target.substr(0, nameStart), CopiesFolder()}) {
        const int error = FindLeftCopies(folder, file, found);
        if (error != 0 && error != ENOENT && unread)
            unread->push_back({PathFromSystemBytes(folder.size() > 1 && folder.ends_with('/')
                                                       ? folder.substr(0, folder.size() - 1)
                                                       : folder),
                               error});
    }
    return found;
}

// Told the name (CP932) of a file before its bytes are read whole; may be empty.
using TReadingNote = std::function<void(const std::string& name)>;

// What a file holds, told from what another holds by its size and, where the sizes are equal,
// by the digest of its bytes, read once when first asked (and told to reading first, when given).
// A record keeps it as "SIZE DIGEST" (Text). A file that cannot be read holds nothing known,
// equal to nothing. Its status (zeros for no file) is looked at once, here.
class TContent {
  public:
    explicit TContent(std::string name, const TReadingNote* reading = nullptr)
        : name_(std::move(name)), reading_(reading) {
        if (!name_.empty() && ::stat(name_.c_str(), &status_) != 0) status_ = {};
        if (S_ISREG(status_.st_mode)) size_ = status_.st_size;
    }
    const struct stat& Status() const { return status_; }
    bool Same(TContent& other) {
        return size_ >= 0 && size_ == other.size_ && !Digest().empty() &&
               Digest() == other.Digest();
    }
    bool Is(std::string_view text) {
        return size_ >= 0 && text.starts_with(std::to_string(size_) + " ") && text == Text();
    }
    std::string Text() {
        return Digest().empty() ? std::string() : std::to_string(size_) + " " + Digest();
    }

  private:
    const std::string& Digest() {
        static const std::string none;
        if (digest_ || size_ < 0) return digest_ ? *digest_ : none;
        digest_.emplace();
        if (reading_ && *reading_) (*reading_)(PathFromSystemBytes(name_));
        const int fd = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return *digest_;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            hash.addData(QByteArrayView(buffer, got));
        }
        ::close(fd);
        if (got == 0) *digest_ = hash.result().toHex().toStdString();
        return *digest_;
    }
    std::string name_;
    const TReadingNote* reading_;
    struct stat status_ = {};
    off_t size_ = -1;
    std::optional<std::string> digest_;
};

// Removes the copies of a set and their record and index; 0, or the errno of the first that could
// not be removed (the others are removed still). The index and the record first: copies without
// them are never offered again, whatever else remains.
int RemoveSet(const std::string& index, const std::string& base, bool withNew) {
    int error = 0;
    const std::string names[] = {index, base + kRecordSuffix, base + kOldCopySuffix,
                                 withNew ? base : std::string()};
    for (const std::string& name : names)
        if (!name.empty() && ::unlink(name.c_str()) != 0 && errno != ENOENT && error == 0)
            error = errno;
    return error;
}

// With retire, the copies the user has answered for go. The others may hold the only whole
// drawing left, and stay the file's: where the save replaced the file by a rename, under the new
// inode, which is the same drawing to its user. With whole (a save, or a copy put back that is
// known whole), their records take what the save left in the file, so that an open tells that
// whole drawing from a mix. (A record that could not be rewritten kept the save from the rename:
// see LeftRecordsFollow. One that fails here all the same, the disk filled meanwhile, leaves its
// copies to be offered as a possibly broken drawing's, where the save wrote in place.)
void SettleLeftCopies(const std::string& target, const TFileId& before, bool retire, bool whole) {
    const std::optional<TFileId> after = FileIdOf(target);
    if (!after) return;
    std::optional<std::string> saved;
    for (const TLeftSet& set : LeftSetsOf(target, before)) {
        if (set.Unconfirmed) continue;
        if (retire && set.Record.Answered) {
            RemoveSet(set.Index, set.Base, IsRegularFile(set.Base));
            continue;
        }
        TRecord settled = set.Record;
        settled.File = *after;
        if (whole && !saved) saved = TContent(target).Text();
        settled.Saved = whole ? *saved : std::string();
        WriteRecord(set.Base + kRecordSuffix, settled);
    }
}

// Whether the records of what killed saves left of the file target can follow it to a new inode:
// each is rewritten as it is, which fails where it could not be moved (another user's record in
// a folder whose sticky bit keeps it theirs, a folder this user may not write). One whose folder
// could not be flushed counts as not following: the file then keeps its inode, which the record
// names whatever a crash brings back.
bool LeftRecordsFollow(const std::string& target) {
    const std::optional<TFileId> file = FileIdOf(target);
    if (!file) return true;
    for (const TLeftSet& set : LeftSetsOf(target, *file))
        if (!set.Unconfirmed &&
            WriteRecord(set.Base + kRecordSuffix, set.Record) != TRecordWritten::Flushed)
            return false;
    return true;
}

// The system name of the file the path (CP932) names, links followed; empty for none.
std::string FileOfPath(const std::string& path) {
    const std::string name = SystemPathBytes(path);
    return name.empty() ? std::string() : FollowLinks(name);
}

// A set of copies as an open weighs them: what each copy holds, and when its save ran, told by
// the later of the copies' times (nanoseconds: two saves killed within a second keep their order).
struct TLeftLook {
    TLeftLook(const TLeftSet& set, const TReadingNote& reading)
        : Set(&set), WithNew(IsRegularFile(set.Base)), Old(set.Base + kOldCopySuffix, &reading),
          New(WithNew ? set.Base : std::string(), &reading) {
        const timespec& old = Old.Status().st_mtim;
        const timespec& next = New.Status().st_mtim;
        Ran = std::max(std::pair(old.tv_sec, old.tv_nsec), std::pair(next.tv_sec, next.tv_nsec));
    }
    const TLeftSet* Set;
    bool WithNew;
    TContent Old, New;
    std::pair<time_t, long> Ran;
};

} // namespace

// The sets are weighed oldest first: the old bytes of each are what the file held when its save
// began, whole where they are the bytes the save before it left whole (its new bytes, or a later
// save's), or that save's old bytes when those were whole. The oldest set's are taken for whole.
std::vector<TInPlaceCopies> LeftInPlaceCopies(const std::string& path, const TReadingNote& reading,
                                              std::vector<TUnreadCopiesFolder>* unread) {
    const std::string target = FileOfPath(path);
    const std::optional<TFileId> id = target.empty() ? std::nullopt : FileIdOf(target);
    if (!id) return {};
    const std::vector<TLeftSet> sets = LeftSetsOf(target, *id, unread);
    // Most files have none: the file itself is looked at only when there are.
    if (sets.empty()) return {};
    std::vector<TLeftLook> looks;
    for (const TLeftSet& set : sets)
        looks.emplace_back(set, reading);
    std::sort(looks.begin(), looks.end(),
              [](const TLeftLook& a, const TLeftLook& b) { return a.Ran < b.Ran; });
    TContent file(target, &reading);
    std::vector<TInPlaceCopies> found;
    TLeftLook* before = nullptr;
    bool oldWhole = true;
    for (TLeftLook& look : looks) {
        const TLeftSet& set = *look.Set;
        TInPlaceCopies copies{PathFromSystemBytes(set.Base + kOldCopySuffix),
                              look.WithNew ? PathFromSystemBytes(set.Base) : std::string(),
                              PathFromSystemBytes(set.Base + kRecordSuffix),
                              set.Index.empty() ? std::string() : PathFromSystemBytes(set.Index),
                              look.Old.Status().st_mtime,
                              look.WithNew ? look.New.Status().st_mtime : 0,
                              file.Status().st_mtime};
        copies.Answered = set.Record.Answered;
        copies.Unconfirmed = set.Unconfirmed;
        if (!set.Unconfirmed) {
            if (before)
                oldWhole = look.Old.Same(before->New) || look.Old.Is(before->Set->Record.Saved) ||
                           (oldWhole && look.Old.Same(before->Old));
            before = &look;
            copies.OldMayBeBroken = !oldWhole;
        }
        if (!set.Record.Answered && !set.Unconfirmed) {
            copies.Stale = file.Same(look.WithNew ? look.New : look.Old);
            copies.FileUntouched = look.WithNew && file.Same(look.Old);
            copies.FileSavedLater = file.Is(set.Record.Saved);
        }
        found.push_back(std::move(copies));
    }
    std::reverse(found.begin(), found.end());
    return found;
}

TPutBack PutBackCopy(const std::string& copy, const std::string& path, bool whole) {
    const int in = ::open(SystemPathBytes(copy).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {errno, true};
    TReplacingFile file(path);
    file.retiresLeftCopies_ = false;
    file.writesWholeDrawing_ = whole;
    char buffer[65536];
    TPutBack back;
    for (ssize_t got = 1; got != 0 && back.Error == 0;) {
        got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno != EINTR)
            back = {errno, true};
        else if (got > 0 && !file.Write(buffer, size_t(got)))
            back.Error = file.Error();
    }
    ::close(in);
    if (back.Error == 0 && !file.Commit()) back.Error = file.Error();
    return back;
}

int KeepInPlaceCopies(const TInPlaceCopies& copies, const std::string& path) {
    const std::string target = FileOfPath(path);
    const std::optional<TFileId> file = target.empty() ? std::nullopt : FileIdOf(target);
    if (!file) return errno != 0 ? errno : ENOENT;
    const std::string record = SystemPathBytes(copies.Record);
    // A copy put back by a rename (the saver could give the file its owner) made it a new inode.
    TRecord kept = ReadRecord(record).value_or(TRecord{});
    kept.File = *file, kept.Answered = true;
    // A mark in place is made, even where the flush of its folder failed: a crash that brought
    // the record without it back would only have the copies asked of again, as they were before.
    return WriteRecord(record, kept) == TRecordWritten::No ? errno : 0;
}

int RemoveInPlaceCopies(const TInPlaceCopies& copies) {
    return RemoveSet(copies.Index.empty() ? std::string() : SystemPathBytes(copies.Index),
                     WithoutSuffix(SystemPathBytes(copies.Record), kRecordSuffix),
                     !copies.NewBytes.empty());
}

void SetReplaceFileCalls(const TReplaceFileCalls& calls) {
    replaceCalls = calls;
}
