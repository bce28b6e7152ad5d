// The converter program started for one metafile with posix_spawn (this process has many
// threads: no fork without exec), its input a file in memory, its output read through a pipe
// until it ends, under a limit of processor time the kernel keeps and a wall-time limit of our
// own for a converter that waits rather than works.
#include "platform/MetafileConverter.h"

#include "platform/PictureFile.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kConverterName[] = "korvelshaper-emf2svg";
// A converter that is stopped or blocked uses no processor time, so its limit never comes; it is
// given up after ten times that time on the clock, far more than a loaded machine adds to a
// conversion within its limit.
constexpr int kWallTimePerProcessorTime = 10;
// The SVG is read whole into memory, as a picture file is.
constexpr qsizetype kMaxSvgBytes = qsizetype(kMaxPictureFileBytes);

std::mutex converterLock;
std::string converterOverride;

} // namespace

std::string MetafileConverterPath() {
    {
        const std::lock_guard lock(converterLock);
        if (!converterOverride.empty()) return converterOverride;
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path() / kConverterName).string();
}

namespace {

// A file descriptor closed with its owner.
class TDescriptor {
  public:
    explicit TDescriptor(int fd = -1) : Fd(fd) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() { Close(); }
    void Close() {
        if (Fd >= 0) close(Fd);
        Fd = -1;
    }
    int Fd;
};

// The metafile as a file in memory read from its start: the converter reads it at its own pace,
// and nothing is written to a pipe a crashed converter has left.
int MetafileInput(std::string_view contents) {
    TDescriptor input(memfd_create("metafile", MFD_CLOEXEC));
    if (input.Fd < 0) return -1;
    for (size_t at = 0; at < contents.size();) {
        const ssize_t put = write(input.Fd, contents.data() + at, contents.size() - at);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return -1;
        at += size_t(put);
    }
    if (lseek(input.Fd, 0, SEEK_SET) != 0) return -1;
    const int fd = input.Fd;
    input.Fd = -1;
    return fd;
}

// The converter started with the metafile as its standard input, the pipe as its standard output
// and nothing else of the program's: no file or lock, and not its standard error, where a
// converter's crash (a refused picture, which the program tells itself) would read as the
// program's. Signals come to it as to any new program, whatever this thread blocks or ignores.
// Returns posix_spawn's error, 0 when it started.
int StartConverter(const std::string& path, char* const arguments[], int input, int output,
                   pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed;
}

// The errors of a start for want of a program to run: none at the path, or none that may be run.
bool NoProgramThere(int startError) {
    return startError == ENOENT || startError == ENOTDIR || startError == EACCES;
}

// The kernel kills the converter once it has used its processor time: the hard limit equals the
// soft one, so the end is SIGKILL, with no SIGXCPU to catch and no core to write. Should the
// limit not be set, the wall-time limit still ends the converter.
void LimitProcessorTime(pid_t pid, std::chrono::milliseconds time) {
    const auto seconds = rlim_t(std::max<long long>(1, (time.count() + 999) / 1000));
    const rlimit limit{seconds, seconds};
    prlimit(pid, RLIMIT_CPU, &limit, nullptr);
}

// Reads the converter's output until the converter has ended and closed it. False when it wrote
// more than a picture may hold or was still at work at the deadline.
bool ReadUntilEnded(int output, pid_t pid, Clock::time_point deadline, QByteArray& svg) {
    // The converter's end is watched through a process descriptor (asked for through syscall:
    // the C library's declaration of pidfd_open lacks C linkage in some versions). Without one (an
    // old kernel) the end of the output stands for the end of the converter, and waiting for it
    // is left to the caller.
    TDescriptor process(int(syscall(SYS_pidfd_open, pid, 0)));
    pollfd watched[2] = {{output, POLLIN, 0}, {process.Fd, POLLIN, 0}};
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        const int ready = poll(watched, 2, int(left));
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        if (watched[1].revents) watched[1].fd = -1;
        if (!watched[0].revents) continue;
        char buffer[65536];
        const ssize_t got = read(output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) watched[0].fd = -1;
        if (got > kMaxSvgBytes - svg.size()) return false;
        svg.append(buffer, qsizetype(got));
    }
    return true;
}

// True when the converter ended by itself with status 0.
bool EndedWell(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::optional<QByteArray> ConvertMetafileToSvg(std::string_view contents, size_t length, int width,
                                               int height,
                                               std::chrono::milliseconds processorTime) {
    const std::string path = MetafileConverterPath();
    if (path.empty()) throw EMetafileConverterMissing(kConverterName);
    const TDescriptor input(MetafileInput(contents));
    int pipeEnds[2];
    if (input.Fd < 0 || pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    const TDescriptor output(pipeEnds[0]);
    TDescriptor converterOutput(pipeEnds[1]);
    std::string numbers[] = {std::to_string(width), std::to_string(height), std::to_string(length)};
    char* const arguments[] = {const_cast<char*>(path.c_str()), numbers[0].data(),
                               numbers[1].data(), numbers[2].data(), nullptr};
    pid_t pid = -1;
    const int startError = StartConverter(path, arguments, input.Fd, converterOutput.Fd, pid);
    // The converter's end of the pipe is closed here, so the pipe ends when the converter does.
    converterOutput.Close();
    if (NoProgramThere(startError)) throw EMetafileConverterMissing(path);
    if (startError != 0) return std::nullopt;
    LimitProcessorTime(pid, processorTime);
    QByteArray svg;
    const bool whole = ReadUntilEnded(
        output.Fd, pid, Clock::now() + kWallTimePerProcessorTime * processorTime, svg);
    if (!whole) kill(pid, SIGKILL);
    if (!EndedWell(pid) || !whole || svg.isEmpty()) return std::nullopt;
    return svg;
}

std::string SetMetafileConverter(const std::string& path) {
    const std::lock_guard lock(converterLock);
    return std::exchange(converterOverride, path);
}
