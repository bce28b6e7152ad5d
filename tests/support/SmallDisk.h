// A small file system of the test's own that fills up for real, for the saves that meet a full
// disk.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A small file system that a save fills up: a tmpfs of 2 MB of its own, mounted on a temporary
// folder and unmounted at the end (root only). Where mounting is refused, the process's file size
// limit stands in for it while it is filled, a write past the limit refused with EFBIG.
class TSmallDisk {
  public:
    TSmallDisk() {
        mounted_ = ::mount("tmpfs", Name().c_str(), "tmpfs", 0, "size=2m") == 0;
        reason_ = mounted_ ? ENOSPC : EFBIG;
    }
    ~TSmallDisk() {
        if (mounted_) ::umount2(Name().c_str(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    QString Path() const { return dir_.path(); }
    // Whether the tmpfs is there (else the file size limit stands in for it).
    bool Mounted() const { return mounted_; }
    // The errno of a write that meets the full disk.
    int Reason() const { return reason_; }

    // Leaves room bytes free until the filling is taken back: the tmpfs filled with a file of
    // zeros, or a write past room bytes into any file refused.
    class TFilled {
      public:
        TFilled(const TSmallDisk& disk, off_t room) : disk_(disk) {
            if (!disk.mounted_) {
                ::getrlimit(RLIMIT_FSIZE, &limit_);
                savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
                const rlimit small{rlim_t(room), limit_.rlim_max};
                ::setrlimit(RLIMIT_FSIZE, &small);
                return;
            }
            struct statvfs space;
            ::statvfs(disk.Name().c_str(), &space);
            const int fd = ::open((disk.Name() + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
            ::posix_fallocate(fd, 0, off_t(space.f_bavail * space.f_frsize) - room);
            ::close(fd);
        }
        ~TFilled() {
            if (disk_.mounted_) {
                ::unlink((disk_.Name() + "/filler").c_str());
                return;
            }
            ::setrlimit(RLIMIT_FSIZE, &limit_);
            std::signal(SIGXFSZ, savedSignal_);
        }
        TFilled(const TFilled&) = delete;
        TFilled& operator=(const TFilled&) = delete;

      private:
        const TSmallDisk& disk_;
        rlimit limit_{};
        void (*savedSignal_)(int) = SIG_DFL;
    };

  private:
    std::string Name() const { return QFile::encodeName(dir_.path()).toStdString(); }

    QTemporaryDir dir_;
    bool mounted_ = false;
    int reason_ = 0;
};
