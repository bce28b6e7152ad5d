// The process's memory as Linux reports it, for the file benchmarks: the resident memory now, its
// peak since the last reset, and the heap bytes in use.
#pragma once

#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>

// The process's peak resident memory since it began, in megabytes.
inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
inline double StatusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field + ":") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// The bytes the heap has handed out and not taken back, in megabytes: what the live records
// hold, whatever memory the allocator keeps at hand besides.
inline double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Starts the peak resident memory (VmHWM) afresh from what the process holds now.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory of one piece of work above what the process held just before it, in
// megabytes; the heap's free memory is handed back to the system first.
template <class Work> double OwnPeakMegabytes(Work&& work) {
    malloc_trim(0);
    const double before = StatusMegabytes("VmRSS");
    ResetPeak();
    work();
    return StatusMegabytes("VmHWM") - before;
}
