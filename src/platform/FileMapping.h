// A large file mapped into memory read-only, for the drawing reader: its pages come straight
// from the system's file cache, neither zeroed nor copied into a buffer of the program's own.
// Should another program cut the file short while it is mapped (or the disk fail under it),
// touching the pages beyond its new end would end the program; a guard on that signal puts
// zero pages in their place and marks the mapping changed instead, so that a reader sees zeros,
// never a crash, and asks Changed() once it is done.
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
    // True when pages went away under the mapping since it was made: what View showed since
    // then may hold zeros where the file was.
    bool Changed() const;

  private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    int guard_ = -1; // the guard's slot for this mapping
};
