// A save that writes a drawing in place and stops part way through the file, for the tests of
// what a save killed there leaves: it says "stopped" once that many bytes are in the file, then
// waits to be killed. Given ids, it saves as that user.
// Usage: ks_save_in_place program-folder file new-bytes-file stop-after [uid gid group]
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t fileInode = 0;
size_t stopAfter = 0, written = 0;

ssize_t StopInTheFile(int fd, const void* data, size_t size) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || status.st_ino != fileInode) return ::write(fd, data, size);
    const size_t room = stopAfter - written;
    if (room == 0) {
        std::puts("stopped");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    const ssize_t done = ::write(fd, data, size < room ? size : room);
    if (done > 0) written += size_t(done);
    return done;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 8) {
        std::fprintf(stderr, "usage: ks_save_in_place program-folder file new-bytes-file "
                             "stop-after [uid gid group]\n");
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
    stopAfter = size_t(std::atol(argv[4]));
    SetReplaceFileCalls({.Write = StopInTheFile});
    std::string error;
    SaveFileBytes(PathFromSystemBytes(argv[2]), bytes, error);
    std::fprintf(stderr, "not stopped: %s\n", error.c_str());
    return 1;
}
