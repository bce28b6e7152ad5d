// Each record is preceded by one tag word: null for a record of its own on the heap, else the
// block it lies in. A block counts its holders (the slots that fill it, one per slot not yet
// taken, one per record made there and not yet freed) and frees itself at none.
#include "engine/RecordMemory.h"

#include "engine/RecordArena.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sys/mman.h>

class TRecordBlock {
  public:
    // A block for `count` slots of `slotBytes`, held once per slot and once per slots object
    // filling a part of it. Large blocks ask for pages of 2 MB, so that a read faults
    // in a few pages instead of one per 4 KB.
    static TRecordBlock* New(std::size_t slotBytes, std::size_t count, std::size_t fillers) {
        constexpr std::size_t kLargePage = std::size_t{2} << 20;
        const std::size_t bytes = kHeaderBytes + slotBytes * count;
        void* memory = nullptr;
        if (bytes >= kLargePage) {
            const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
            memory = std::aligned_alloc(kLargePage, rounded);
            if (memory) madvise(memory, rounded, MADV_HUGEPAGE); // a hint only
        } else {
            memory = std::malloc(bytes);
        }
        if (!memory) throw std::bad_alloc();
        return ::new (memory) TRecordBlock(count + fillers);
    }

    char* First() { return reinterpret_cast<char*>(this) + kHeaderBytes; }

    // The slots of `slotBytes` a block of `blockBytes` in all holds after its header.
    static std::size_t SlotsIn(std::size_t blockBytes, std::size_t slotBytes) {
        return (blockBytes - kHeaderBytes) / slotBytes;
    }

    void Release(std::size_t holds) noexcept {
        if (holds == 0) return;
        if (holders_.fetch_sub(holds, std::memory_order_acq_rel) == holds) {
            this->~TRecordBlock();
            std::free(this);
        }
    }

  private:
    explicit TRecordBlock(std::size_t holders) : holders_(holders) {}

    // The header keeps the slots after it as aligned as the records need, on a cache line of
    // their own.
    static constexpr std::size_t kHeaderBytes = 64;

    std::atomic<std::size_t> holders_;
};

namespace {

TRecordBlock*& TagOf(void* record) {
    return *reinterpret_cast<TRecordBlock**>(static_cast<char*>(record) - kRecordAlign);
}

} // namespace

void* NewRecordMemory(std::size_t size) {
    if (void* record = TRecordArena::TakeOnThisThread(size)) return record;
    void* memory = std::malloc(size + kRecordAlign);
    if (!memory) throw std::bad_alloc();
    void* record = static_cast<char*>(memory) + kRecordAlign;
    TagOf(record) = nullptr;
    return record;
}

void FreeRecordMemory(void* record) noexcept {
    if (!record) return;
    if (TRecordBlock* block = TagOf(record))
        block->Release(1);
    else
        std::free(static_cast<char*>(record) - kRecordAlign);
}

TRecordSlots& TRecordSlots::operator=(TRecordSlots&& other) noexcept {
    if (this != &other) {
        Close();
        block_ = other.block_;
        next_ = other.next_;
        end_ = other.end_;
        slotBytes_ = other.slotBytes_;
        other.block_ = nullptr;
        other.next_ = other.end_ = nullptr;
        other.slotBytes_ = 0;
    }
    return *this;
}

std::vector<TRecordSlots> TRecordSlots::Open(std::size_t slotBytes,
                                             std::span<const std::size_t> counts) {
    std::vector<TRecordSlots> parts(counts.size());
    std::size_t total = 0;
    for (std::size_t count : counts)
        total += count;
    // A handful of records is not worth a block of its own.
    constexpr std::size_t kFewest = 64;
    if (total < kFewest) return parts;
    TRecordBlock* block = TRecordBlock::New(slotBytes, total, parts.size());
    char* at = block->First();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        TRecordSlots& part = parts[i];
        part.block_ = block;
        part.slotBytes_ = slotBytes;
        part.next_ = at;
        at += slotBytes * counts[i];
        part.end_ = at;
    }
    return parts;
}

void TRecordSlots::Close() noexcept {
    if (block_) {
        const std::size_t unused = static_cast<std::size_t>(end_ - next_) / slotBytes_;
        block_->Release(unused + 1);
    }
    block_ = nullptr;
    next_ = end_ = nullptr;
    slotBytes_ = 0;
}

void* TRecordSlots::Take() noexcept {
    char* slot = next_;
    next_ += slotBytes_;
    void* record = slot + kRecordAlign;
    TagOf(record) = block_;
    return record;
}

namespace {

thread_local TRecordArena* arenaOfThread = nullptr;

// An arena's first block is small, so that a few records do not hold large pages; the blocks
// after it grow to one large page each.
constexpr std::size_t kFirstArenaBlock = std::size_t{64} << 10;
constexpr std::size_t kLargestArenaBlock = std::size_t{2} << 20;
// Larger records come from the heap.
constexpr std::size_t kLargestArenaRecord = 4096;

} // namespace

TRecordArena::TRecordArena() : nextBlockBytes_(kFirstArenaBlock) {
    if (arenaOfThread) return;
    arenaOfThread = this;
    active_ = true;
}

TRecordArena::~TRecordArena() {
    if (!active_) return;
    Leave();
    arenaOfThread = nullptr;
}

void* TRecordArena::TakeOnThisThread(std::size_t size) {
    return arenaOfThread ? arenaOfThread->Take(size) : nullptr;
}

void* TRecordArena::Take(std::size_t size) {
    // The tag word and the record, the next record as aligned as this one.
    const std::size_t bytes = (size + 2 * kRecordAlign - 1) / kRecordAlign * kRecordAlign;
    if (bytes > kLargestArenaRecord) return nullptr;
    if (static_cast<std::size_t>(end_ - next_) < bytes) {
        Leave();
        // Held once per word of room (every record takes at least two) and once by the arena.
        const std::size_t words = TRecordBlock::SlotsIn(nextBlockBytes_, kRecordAlign);
        try {
            block_ = TRecordBlock::New(kRecordAlign, words, 1);
        } catch (const std::bad_alloc&) {
            return nullptr; // the heap may still have room for this one record
        }
        next_ = block_->First();
        end_ = next_ + words * kRecordAlign;
        unusedHolds_ = words;
        nextBlockBytes_ = std::min(nextBlockBytes_ * 2, kLargestArenaBlock);
    }
    char* slot = next_;
    next_ += bytes;
    --unusedHolds_;
    void* record = slot + kRecordAlign;
    TagOf(record) = block_;
    return record;
}

void TRecordArena::Leave() noexcept {
    if (block_) block_->Release(unusedHolds_ + 1);
    block_ = nullptr;
    next_ = end_ = nullptr;
    unusedHolds_ = 0;
}
