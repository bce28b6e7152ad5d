// File modes in tests: a umask set for the life of an object, a file's permission bits, owner
// and access list, and an ordinary user's ids taken on by the calling thread.
#pragma once

#include <algorithm>

#include <cstdint>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

// Sets the process's umask and puts the earlier one back however the test ends.
class TUmaskGuard {
  public:
    explicit TUmaskGuard(mode_t mask) : saved_(::umask(mask)) {}
    ~TUmaskGuard() { ::umask(saved_); }
    TUmaskGuard(const TUmaskGuard&) = delete;
    TUmaskGuard& operator=(const TUmaskGuard&) = delete;

  private:
    mode_t saved_;
};

// The permission bits of a file by its file-system name; -1 when it is missing.
inline int FileModeOf(const std::string& name) {
    struct stat status;
    return ::stat(name.c_str(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Owner, group, mode and link count of a file, as a test compares them.
struct TFileIdentity {
    uid_t Owner = 0;
    gid_t Group = 0;
    int Mode = -1;
    nlink_t Links = 0;
    ino_t Inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};
inline void PrintTo(const TFileIdentity& file, std::ostream* out) {
    *out << file.Owner << ":" << file.Group << " mode " << std::oct << file.Mode << std::dec << ", "
         << file.Links << " links, inode " << file.Inode;
}
inline TFileIdentity FileIdentityOf(const std::string& name) {
    struct stat status;
    if (::stat(name.c_str(), &status) != 0) return {};
    return {status.st_uid, status.st_gid, int(status.st_mode & 07777), status.st_nlink,
            status.st_ino};
}

// The access list of a file as the system stores it (the attribute getfacl reads), or empty.
inline std::string AccessListOf(const std::string& name) {
    const ssize_t size = ::getxattr(name.c_str(), "system.posix_acl_access", nullptr, 0);
    std::string value(size_t(std::max<ssize_t>(size, 0)), '\0');
    const ssize_t got =
        ::getxattr(name.c_str(), "system.posix_acl_access", value.data(), value.size());
    return got > 0 ? value.substr(0, size_t(got)) : std::string();
}
// Gives a file the access list of its mode's owner, group and other bits plus read and write for
// the user `extraUser` (as `setfacl -m u:UID:rw` does); false where the file system has none.
inline bool GiveAccessList(const std::string& name, uid_t extraUser) {
    struct stat status;
    if (::stat(name.c_str(), &status) != 0) return false;
    const auto bits = [&](int shift) { return uint16_t((status.st_mode >> shift) & 7); };
    struct TEntry {
        uint16_t Tag, Perm;
        uint32_t Id;
    };
    constexpr uint32_t kNoId = 0xFFFFFFFF;
    const uint32_t header = 2; // the version of the stored form
    const TEntry entries[] = {{0x01, bits(6), kNoId},
                              {0x02, 6, uint32_t(extraUser)},
                              {0x04, bits(3), kNoId},
                              {0x10, 6, kNoId},
                              {0x20, bits(0), kNoId}};
    std::string value(reinterpret_cast<const char*>(&header), sizeof header);
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return ::setxattr(name.c_str(), "system.posix_acl_access", value.data(), value.size(), 0) == 0;
}

// The calling thread runs as an ordinary user (uid, gid and the supplementary groups) for the
// life of the object, the rest of the process staying as it is: the system's calls change only
// the calling thread's ids (the C library's would change every thread's). Only root can do it;
// Active() tells whether it did.
class TAsUser {
  public:
    TAsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups) {
        root_ = ::geteuid() == 0;
        if (!root_) return;
        saved_.resize(size_t(::getgroups(0, nullptr)));
        saved_.resize(size_t(::getgroups(int(saved_.size()), saved_.data())));
        savedGid_ = ::getegid();
        // The saved ids stay root's, so that the thread can be root again.
        active_ = syscall(SYS_setgroups, groups.size(), groups.data()) == 0 &&
                  syscall(SYS_setresgid, gid, gid, 0) == 0 &&
                  syscall(SYS_setresuid, uid, uid, 0) == 0;
    }
    ~TAsUser() {
        if (!root_) return;
        syscall(SYS_setresuid, 0, 0, 0);
        syscall(SYS_setresgid, savedGid_, savedGid_, savedGid_);
        syscall(SYS_setgroups, saved_.size(), saved_.data());
    }
    TAsUser(const TAsUser&) = delete;
    TAsUser& operator=(const TAsUser&) = delete;
    bool Active() const { return active_; }

  private:
    std::vector<gid_t> saved_;
    gid_t savedGid_ = 0;
    bool root_ = false;
    bool active_ = false;
};
