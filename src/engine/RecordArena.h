// Room for the shape records a reader adds one by one. While a TRecordArena lives on a thread,
// every record made on that thread (any kind, through any add) takes its memory from large
// blocks the arena takes as it goes, one record after the other, instead of an allocation of
// its own: a drawing of a million shapes faults in a few large pages, not a heap's worth of
// small ones. Each record still belongs to whoever holds it and may be freed on any thread at
// any time; a block lives until the arena has left it and its last record is gone. Arenas do
// not nest: one made while another lives on the same thread changes nothing.
#pragma once

#include "engine/RecordMemory.h"

#include <cstddef>

class TRecordArena {
  public:
    TRecordArena();
    ~TRecordArena();
    TRecordArena(const TRecordArena&) = delete;
    TRecordArena& operator=(const TRecordArena&) = delete;

    // The memory of a record of `size` bytes, tagged with its block, from the arena living on
    // this thread; null when there is none, or the record is too large for its blocks.
    static void* TakeOnThisThread(std::size_t size);

  private:
    void* Take(std::size_t size);
    // Gives back the block's holds for the room left unused.
    void Leave() noexcept;

    bool active_ = false;
    TRecordBlock* block_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t unusedHolds_ = 0;
    std::size_t nextBlockBytes_;
};
