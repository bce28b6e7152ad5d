// The guard is one process-wide handler of SIGBUS over a small table of the mapped ranges. A
// fault inside a range gets a zero page mapped over the faulting one (through the raw system
// call, which is safe in a signal handler) and the range marked; any other fault goes to the
// handler that was there before, or ends the program as it would have.
#include "platform/FileMapping.h"

#include "platform/PathForm.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct TGuardSlot {
    std::atomic<std::uintptr_t> Begin{0};
    std::atomic<std::uintptr_t> End{0};
    std::atomic<bool> Changed{false};
};

// Mappings at once: readers map one file each; beyond that a file is read the ordinary way.
constexpr std::size_t kGuardSlots = 16;

std::array<TGuardSlot, kGuardSlots> guardSlots;
std::mutex guardMutex; // taking and giving back slots, installing the handler
struct sigaction previousAction {};
bool guardInstalled = false;
std::uintptr_t pageBytes = 4096;

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // Only a fault has an address: a bus error sent by a program (kill) is no business of ours.
    const bool fault = info->si_code > 0;
    for (TGuardSlot& slot : guardSlots) {
        if (!fault) break;
        const std::uintptr_t begin = slot.Begin.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= slot.End.load(std::memory_order_acquire)) continue;
        const std::uintptr_t page = at / pageBytes * pageBytes;
        const long mapped = syscall(SYS_mmap, page, pageBytes, PROT_READ,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (mapped == static_cast<long>(page)) {
            slot.Changed.store(true, std::memory_order_release);
            return; // the access is made again and reads zeros
        }
    }
    if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler == SIG_IGN && !fault) return;
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // Not ours and nobody else's: the default action, as without the guard (the signal stays
    // blocked until the handler returns).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

// A free slot for [begin, begin + size), the handler installed first; -1 when none is free.
int TakeGuardSlot(const char* begin, std::size_t size) {
    std::lock_guard lock(guardMutex);
    if (!guardInstalled) {
        pageBytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGBUS, &action, &previousAction) != 0) return -1;
        guardInstalled = true;
    }
    for (std::size_t i = 0; i < guardSlots.size(); ++i) {
        TGuardSlot& slot = guardSlots[i];
        if (slot.Begin.load(std::memory_order_relaxed) != 0) continue;
        slot.Changed.store(false, std::memory_order_relaxed);
        slot.End.store(reinterpret_cast<std::uintptr_t>(begin) + size, std::memory_order_release);
        slot.Begin.store(reinterpret_cast<std::uintptr_t>(begin), std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void GiveBackGuardSlot(int index) {
    std::lock_guard lock(guardMutex);
    TGuardSlot& slot = guardSlots[static_cast<std::size_t>(index)];
    slot.Begin.store(0, std::memory_order_release);
    slot.End.store(0, std::memory_order_release);
}

} // namespace

bool TFileMapping::Map(const std::string& path, std::size_t minBytes) {
    Unmap();
    const int fd = open(SystemPathBytes(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    void* mapped = MAP_FAILED;
    std::size_t size = 0;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        static_cast<std::size_t>(status.st_size) >= minBytes) {
        size = static_cast<std::size_t>(status.st_size);
        // The pages are entered at once: the readers then fault on none of them.
        mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    }
    const int guard =
        mapped == MAP_FAILED ? -1 : TakeGuardSlot(static_cast<const char*>(mapped), size);
    if (guard < 0) {
        if (mapped != MAP_FAILED) munmap(mapped, size);
        close(fd);
        return false;
    }
    data_ = static_cast<const char*>(mapped);
    size_ = size;
    guard_ = guard;
    file_ = fd;
    modifiedSeconds_ = status.st_mtim.tv_sec;
    modifiedNanoseconds_ = status.st_mtim.tv_nsec;
    return true;
}

TFileMapping& TFileMapping::operator=(TFileMapping&& other) noexcept {
    if (this != &other) {
        Unmap();
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(guard_, other.guard_);
        std::swap(file_, other.file_);
        std::swap(modifiedSeconds_, other.modifiedSeconds_);
        std::swap(modifiedNanoseconds_, other.modifiedNanoseconds_);
    }
    return *this;
}

void TFileMapping::Unmap() {
    if (!data_) return;
    GiveBackGuardSlot(guard_);
    munmap(const_cast<char*>(data_), size_);
    close(file_);
    data_ = nullptr;
    size_ = 0;
    guard_ = -1;
    file_ = -1;
}

bool TFileMapping::Changed() const {
    if (!data_) return false;
    if (guardSlots[static_cast<std::size_t>(guard_)].Changed.load(std::memory_order_acquire))
        return true;
    // Cut short or written over by another program, before any page told of it.
    struct stat status {};
    return fstat(file_, &status) != 0 || static_cast<std::size_t>(status.st_size) != size_ ||
           status.st_mtim.tv_sec != modifiedSeconds_ ||
           status.st_mtim.tv_nsec != modifiedNanoseconds_;
}
