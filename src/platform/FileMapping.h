// A large file mapped into memory read-only, for the drawing reader: its pages come straight
// from the system's file cache, neither zeroed nor copied into a buffer of the program's own.
// Should another program cut the file short while it is mapped (or the disk fail under it),
// touching the pages beyond its new end would end the program; a guard on that signal puts
// zero pages in their place and marks the mapping changed instead, so that a reader sees zeros,
// never a crash, and asks Changed() once it is done. The file stays open while it is mapped, so
// that Changed() also sees a change no page fault told of yet.
#pragma once

#include <string>
#include <string_view>
#include <utility>

class TFileMapping {
  public:
    TFileMapping() = default;
    TFileMapping(TFileMapping&& other) noexcept { *this = std::move(other); }
    TFileMapping& operator=(TFileMapping&& other) noexcept;
    TFileMapping(const TFileMapping&) = delete;
    TFileMapping& operator=(const TFileMapping&) = delete;
    ~TFileMapping() { Unmap(); }

    // Maps the whole of a regular file of at least `minBytes`; false, with nothing mapped, for
    // anything else (no such file, a smaller file, a device, a pipe, no mapping to be had), which
    // the caller then reads the ordinary way.
    bool Map(const std::string& path, std::size_t minBytes);
    void Unmap();

    std::string_view View() const { return {data_, size_}; }
    // True when pages went away under the mapping since it was made, or the file's size or
    // modification time is no longer what it was then: what View showed since then may hold
    // zeros where the file was, or other bytes.
    bool Changed() const;

  private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    int guard_ = -1;                                          // the guard's slot for this mapping
    int file_ = -1;                                           // the file mapped, open while it is
    long long modifiedSeconds_ = 0, modifiedNanoseconds_ = 0; // when it was mapped
};
