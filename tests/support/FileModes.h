// File modes in tests: a umask set for the life of an object, and a file's permission bits.
#pragma once

#include <string>
#include <sys/stat.h>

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
