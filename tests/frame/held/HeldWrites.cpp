// Preloaded into the program (LD_PRELOAD) by the tests that need a write lasting as long as they
// say, as on a slow network share: every write into a regular file under the folder
// $KS_HOLD_WRITES_IN waits while the file $KS_HOLD_WHILE exists. The first write it holds makes
// the file "$KS_HOLD_WHILE.reached", so that the test knows the program is writing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool InHeldFolder(int fd) {
    const char* folder = std::getenv("KS_HOLD_WRITES_IN");
    if (!folder || !*folder) return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char name[4096];
    const ssize_t length = ::readlink(link, name, sizeof name);
    const std::string prefix = std::string(folder) + "/";
    return length > ssize_t(prefix.size()) &&
           std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
}

void WaitWhileHeld() {
    const char* gate = std::getenv("KS_HOLD_WHILE");
    if (!gate || ::access(gate, F_OK) != 0) return;
    const std::string reached = std::string(gate) + ".reached";
    const int marker = ::open(reached.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0) ::close(marker);
    const timespec pause{0, 10 * 1000 * 1000};
    while (::access(gate, F_OK) == 0)
        ::nanosleep(&pause, nullptr);
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    using TWrite = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<TWrite>(::dlsym(RTLD_NEXT, "write"));
    if (InHeldFolder(fd)) WaitWhileHeld();
    return real(fd, data, size);
}
