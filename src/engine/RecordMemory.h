// The memory of the shape records. Every record kind the lists hold takes its memory through
// NewRecordMemory and gives it back through FreeRecordMemory (the kinds' own operator new and
// delete), so that a reader can make a great many records in one large block (TRecordSlots)
// instead of one allocation each, and every record still leaves a list the ordinary way.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <vector>

// Records are at most this aligned: the tag word before each record keeps them so.
inline constexpr std::size_t kRecordAlign = alignof(void*);

// A record's memory from the heap, tagged as such.
void* NewRecordMemory(std::size_t size);
// Gives a record's memory back: to the heap, or to its block, which goes with its last record.
void FreeRecordMemory(void* record) noexcept;

class TRecordBlock;

// Room for a known number of records of one kind in one large block, filled in order, one
// record after the other. A reader that makes a section's records in parts on several threads
// takes one slots object per part (ForParts), all in one block; each part is filled by one
// thread. Each record made here belongs to whoever holds it, like any other (a list, a
// unique_ptr), and may be freed on any thread; the block lives until every slots object and
// every record made in it are gone. Beyond the slots reserved, and without a block, records come
// from the heap.
class TRecordSlots {
  public:
    TRecordSlots() = default;
    TRecordSlots(TRecordSlots&& other) noexcept { *this = std::move(other); }
    TRecordSlots& operator=(TRecordSlots&& other) noexcept;
    TRecordSlots(const TRecordSlots&) = delete;
    TRecordSlots& operator=(const TRecordSlots&) = delete;
    ~TRecordSlots() { Close(); }

    // One slots object per part, with room for counts[i] records of type T, in one block. No
    // block for a handful of records: they come from the heap.
    template <class T>
    static std::vector<TRecordSlots> ForParts(std::span<const std::size_t> counts) {
        return Open(SlotBytes<T>(), counts);
    }

    // A new record, value-initialised: in the next free slot when there is one for a T.
    template <class T> std::unique_ptr<T> Make() {
        static_assert(alignof(T) <= kRecordAlign);
        if (next_ != end_ && slotBytes_ == SlotBytes<T>()) {
            void* at = Take();
            return std::unique_ptr<T>(::new (at) T());
        }
        return std::make_unique<T>();
    }

  private:
    template <class T> static constexpr std::size_t SlotBytes() {
        return (sizeof(T) + kRecordAlign + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
    }
    static std::vector<TRecordSlots> Open(std::size_t slotBytes,
                                          std::span<const std::size_t> counts);
    // Gives back the slots left unused and this object's own hold on the block.
    void Close() noexcept;
    // The next slot, tagged with its block: the record's address.
    void* Take() noexcept;

    TRecordBlock* block_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t slotBytes_ = 0;
};

// Inside each record kind: its records take their memory as above.
#define KS_RECORD_MEMORY                                                                           \
    static void* operator new(std::size_t size) {                                                  \
        return NewRecordMemory(size);                                                              \
    }                                                                                              \
    static void operator delete(void* record) noexcept {                                           \
        FreeRecordMemory(record);                                                                  \
    }
