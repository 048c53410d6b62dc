#pragma once
// The job-temporary allocator: threads carve allocations concurrently out of a current block
// with atomic adds; blocks are reused once all their allocations are gone. Allocations must die
// within four frames; older ones are reported. What does not fit goes to TempOverflow.
// The fast path is atomic adds only: the statistics are read from the blocks, not counted.
#include <atomic>
#include <cstdint>

#include "Runtime/Memory/AddressBitmap.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

class ThreadsafeLinearAllocator final : public BaseAllocator
{
public:
    static constexpr uint32_t kLiveMagic = 0xD06F00D;
    static constexpr uint32_t kFreedMagic = 0xDCDCDCD;
    static constexpr int kFrameCount = 4;

    ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, bool warnOldAllocations, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedSize() const override;
    // Advances the frame and reports allocations four frames old; with cleanup, reports leftovers.
    void FrameMaintenance(bool cleanup) override;

    virtual void* AllocateOverflow(size_t size);
    virtual void DeallocateOverflow(void* ptr);
    // Overflow allocations are recorded here: their user pointers lie inside TempOverflow blocks,
    // so that allocator cannot answer for them.
    virtual bool ContainsOverflow(const void* ptr) const;

    int GetBlockCount() const { return m_BlockCount.load(); }
    int GetOverflowCount() const { return m_OverflowCount.load(); }

private:
    static constexpr size_t kCacheLine = 64;
    // Threads that count their frames without a locked operation; later ones share one slot.
    static constexpr int kOwnedFrameSlots = 64;

    // The counters threads hammer get a cache line each, apart from the block addresses that
    // lookups read, so a carve on one block does not stall readers or another block. A block's
    // used bytes (low half) and live allocations (high half) share one word, so an allocation
    // counts itself in and carves its bytes with a single atomic add.
    struct alignas(kCacheLine) Block
    {
        std::atomic<uint64_t> usedAndLive;
    };
    // Each thread counts its allocations per frame (and its frees, by the frame of the
    // allocation) in a slot only it writes, so counting is a plain store; a frame's count is the
    // sum over the slots, less what earlier maintenance has already taken.
    // Unsigned: a thread that only allocates (others free) counts up for ever; the sums wrap
    // harmlessly.
    struct alignas(kCacheLine) FrameSlot
    {
        std::atomic<uint32_t> counts[kFrameCount];
    };

    static constexpr uint64_t kOneLive = uint64_t(1) << 32;
    static constexpr uint64_t kLiveMask = ~uint64_t(0) << 32;
    static uint32_t UsedOf(uint64_t word) { return static_cast<uint32_t>(word); }
    static uint32_t LiveOf(uint64_t word) { return static_cast<uint32_t>(word >> 32); }

    bool MakeBlockCurrent();
    void ReportLeak(const char* message);
    // The calling thread's frame slot; kOwnedFrameSlots is the shared one.
    int ThreadFrameSlot();
    int ClaimFrameSlot(uint32_t key);
    void CountInFrame(int frame, uint32_t delta);

    Block* m_Blocks;
    char** m_BlockMemory;
    size_t m_BlockSize;
    int m_MaxBlocks;
    bool m_WarnOldAllocations;
    alignas(kCacheLine) std::atomic<int32_t> m_CurrentBlock{-1};
    std::atomic<int32_t> m_BlockCount{0};
    std::atomic<int> m_FrameIndex{0};
    alignas(kCacheLine) std::atomic<int32_t> m_OverflowCount{0};
    mutable Mutex m_Mutex;
    AddressBitmap m_OverflowBlocks;
    FrameSlot m_FrameSlots[kOwnedFrameSlots + 1] = {};
    std::atomic<int> m_ClaimedFrameSlots{0};
    // What maintenance has taken of each frame's sum (only maintenance touches it).
    uint32_t m_TakenFrameCounts[kFrameCount] = {};
};
