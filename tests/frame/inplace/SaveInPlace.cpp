// A save that writes a drawing in place and stops on the way, for the tests of what a save killed
// there leaves: it says "stopped" once that many bytes are in the file ("N"), once that many are
// in the copy of its old bytes ("copy:N"), or once the file is flushed whole ("flushed"), then
// waits to be killed. Held instead ("hold:N"), it waits for a line on its input once that many
// bytes are in the file, as a save over a slow share takes long, then goes on, and at the end
// says "saved", or "not saved" and the reason; "hold-new:N" holds it so once that many of the new
// bytes are in their temporary, before the file is touched. Given ids, it saves as that user.
// Usage: ks_save_in_place program-folder file new-bytes-file stop-at [uid gid group]
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t fileInode = 0;
size_t stopAfter = 0, written = 0;
enum class TStop { InTheFile, InTheCopy, InTheNew, Flushed } stop = TStop::InTheFile;
bool held = false; // stopped until a line comes, rather than for good

void Stop() {
    std::puts("stopped");
    std::fflush(stdout);
    if (held) {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) std::exit(5);
        held = false;
        stopAfter = SIZE_MAX;
        return;
    }
    for (;;)
        ::pause();
}

bool IsTheFile(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && status.st_ino == fileInode;
}

bool IsTheCopy(int fd) {
    const std::string name =
        QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget().toStdString();
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0;
}

// The temporary the new bytes are written into first: neither the file nor the copy of its old
// bytes, and written before either.
bool IsTheNew(int fd) {
    return !IsTheFile(fd) && !IsTheCopy(fd);
}

bool StopsIn(int fd) {
    switch (stop) {
    case TStop::InTheFile:
        return IsTheFile(fd);
    case TStop::InTheCopy:
        return IsTheCopy(fd);
    case TStop::InTheNew:
        return IsTheNew(fd);
    case TStop::Flushed:
        return false;
    }
    return false;
}

ssize_t StopOnTheWay(int fd, const void* data, size_t size) {
    if (!StopsIn(fd)) return ::write(fd, data, size);
    if (stopAfter == written) Stop(); // held, it goes on with no more stops
    const size_t room = stopAfter - written;
    const ssize_t done = ::write(fd, data, size < room ? size : room);
    if (done > 0) written += size_t(done);
    return done;
}

int StopOnceFlushed(int fd) {
    const int flushed = ::fsync(fd);
    if (stop == TStop::Flushed && flushed == 0 && IsTheFile(fd)) Stop();
    return flushed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 8) {
        std::fprintf(stderr, "usage: ks_save_in_place program-folder file new-bytes-file "
                             "stop-at [uid gid group]\n");
        return 2;
    }
    if (argc == 8) {
        const uid_t user = uid_t(std::atol(argv[5]));
        const gid_t own = gid_t(std::atol(argv[6])), member = gid_t(std::atol(argv[7]));
        if (::setgroups(1, &member) != 0 || ::setresgid(own, own, own) != 0 ||
            ::setresuid(user, user, user) != 0)
            return 3;
    }
    SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    std::string bytes;
    struct stat status;
    if (!LoadFileBytes(PathFromSystemBytes(argv[3]), bytes) || ::stat(argv[2], &status) != 0)
        return 4;
    fileInode = status.st_ino;
    const std::string stopAt = argv[4];
    if (stopAt == "flushed")
        stop = TStop::Flushed;
    else if (stopAt.starts_with("copy:"))
        stop = TStop::InTheCopy, stopAfter = size_t(std::atol(argv[4] + 5));
    else if (stopAt.starts_with("hold:"))
        held = true, stopAfter = size_t(std::atol(argv[4] + 5));
    else if (stopAt.starts_with("hold-new:"))
        held = true, stop = TStop::InTheNew, stopAfter = size_t(std::atol(argv[4] + 9));
    else
        stopAfter = size_t(std::atol(argv[4]));
    SetReplaceFileCalls({.Write = StopOnTheWay, .Fsync = StopOnceFlushed});
    std::string error;
    const bool saved = SaveFileBytes(PathFromSystemBytes(argv[2]), bytes, error);
    if (stopAfter == SIZE_MAX) { // held, and let go
        if (saved)
            std::puts("saved");
        else
            std::printf("not saved: %s\n", error.c_str());
        return saved ? 0 : 1;
    }
    std::fprintf(stderr, "not stopped: %s\n", error.c_str());
    return 1;
}
