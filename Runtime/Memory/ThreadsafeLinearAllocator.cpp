/*
 * Hands out short-lived memory by advancing an offset in a shared current block, and reuses a
 * block as a whole once its live count is back to zero. Allocate writes a header in front of the
 * user pointer, and Deallocate, Reallocate and GetPtrSize work from that header, so they need a
 * pointer that came from here. Carving and freeing are atomic adds, while the mutex covers the
 * change of current block and the record of overflow pointers. FrameMaintenance steps through a
 * ring of frame numbers and uses per-thread counts to notice allocations that outlived it.
 */
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/CheckedZeroedAllocation.h"
#include "Runtime/Memory/MemoryManager.h"

// Each allocation is preceded by its size (8 bytes) and a header word: bits 0-7 block index,
// bit 8 overflow, bits 9-31 distance from the raw start to the user pointer, bits 32-59 the
// magic, bits 60-63 the frame of allocation.
namespace
{
// These 16 bytes end exactly where the user pointer starts, which is what HeaderOf relies on.
struct AllocationHeader
{
    uint64_t size;
    uint64_t word;
};

AllocationHeader* HeaderOf(const void* ptr)
{
    return reinterpret_cast<AllocationHeader*>(static_cast<char*>(const_cast<void*>(ptr)) - sizeof(AllocationHeader));
}

uint32_t BlockIndexOf(uint64_t word) { return static_cast<uint32_t>(word & 0xFF); }
bool IsOverflow(uint64_t word) { return (word >> 8) & 1; }
uint32_t DistanceOf(uint64_t word) { return static_cast<uint32_t>((word >> 9) & 0x7FFFFF); }
uint32_t MagicOf(uint64_t word) { return static_cast<uint32_t>((word >> 32) & 0xFFFFFFF); }
int FrameOf(uint64_t word) { return static_cast<int>(word >> 60); }

// The masks cut off what does not fit, so a block index must stay below 256 and a distance below
// 8388608. Block 2, no overflow, distance 24, the live magic and frame 3 give 0x3D06F00D00003002.
uint64_t MakeWord(uint32_t block, bool overflow, uint32_t distance, uint32_t magic, int frame)
{
    return (block & 0xFFu) | (static_cast<uint64_t>(overflow) << 8) | (static_cast<uint64_t>(distance & 0x7FFFFF) << 9) |
           (static_cast<uint64_t>(magic & 0xFFFFFFF) << 32) | (static_cast<uint64_t>(frame & 15) << 60);
}

void FreeNode(void* ptr)
{
    std::free(ptr);
}

// The frame slots the calling thread has claimed, by allocator number + 1 (0 = empty). A thread
// serves the two job allocators; a few more entries cover allocators made for a while.
struct FrameSlotCacheEntry
{
    uint32_t allocatorKey;
    int slot;
};
constexpr int kFrameSlotCacheEntries = 4;
constinit thread_local FrameSlotCacheEntry t_FrameSlotCache[kFrameSlotCacheEntries] = {};

const char* const kLeakDebugHint = "Define TLA_DEBUG_STACK_LEAK to print the call stacks of the leaked allocations.";
}

// If either array cannot be allocated, m_MaxBlocks becomes 0, no block is ever made current, and
// requests go to the overflow path. The initializer of m_MaxBlocks reads both arrays, so they must
// stay declared before it.
ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, bool warnOldAllocations, const char* name)
    : BaseAllocator(name)
    , m_Blocks(maxBlocks > 0 ? static_cast<Block*>(std::aligned_alloc(alignof(Block), sizeof(Block) * maxBlocks)) : nullptr)
    , m_BlockMemory(maxBlocks > 0 ? static_cast<char**>(std::calloc(static_cast<size_t>(maxBlocks), sizeof(char*))) : nullptr)
    , m_BlockSize(blockSize)
    , m_MaxBlocks(m_Blocks && m_BlockMemory ? maxBlocks : 0)
    , m_WarnOldAllocations(warnOldAllocations)
    , m_OverflowBlocks(AddressBitmap::kMaxBanks, &AllocateZeroedChecked, &FreeNode)
{
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{{0}};
    // MakeBlockCurrent expects its caller to hold the mutex, here as well as in Allocate.
    Mutex::AutoLock lock(m_Mutex);
    MakeBlockCurrent();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    for (int i = 0; i < m_BlockCount.load(); ++i)
        std::free(m_BlockMemory[i]);
    std::free(m_BlockMemory);
    std::free(m_Blocks);
}

// Under the mutex. Only a full block stops being current, and a carve counts itself in with the
// same add that takes its bytes, so a block with no live allocations has no carve in progress
// that could succeed: resetting its used bytes never pulls room from under a live allocation.
bool ThreadsafeLinearAllocator::MakeBlockCurrent()
{
    int32_t current = m_CurrentBlock.load();
    int32_t count = m_BlockCount.load();
    // A drained block is taken before a new one is allocated, so memory grows only when the other
    // blocks still hold live allocations.
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != current && LiveOf(m_Blocks[i].usedAndLive.load()) == 0)
        {
            // Only the used bytes: a thread that read an old current block may be counted in
            // for a moment (its add fails on the full block and takes itself out again).
            m_Blocks[i].usedAndLive.fetch_and(kLiveMask);
            m_CurrentBlock.store(i);
            return true;
        }
    }
    if (count >= m_MaxBlocks)
        return false;
    char* memory = static_cast<char*>(std::malloc(m_BlockSize));
    if (memory == nullptr)
        return false;
    // The address and the counters are in place before the count is raised, because Contains reads
    // the count without the lock and then the addresses below it. The current index comes last, as
    // carving threads start using the block from that moment.
    m_BlockMemory[count] = memory;
    m_Blocks[count].usedAndLive.store(0);
    m_BlockCount.store(count + 1);
    SetReserved(static_cast<size_t>(count + 1) * m_BlockSize);
    m_CurrentBlock.store(count);
    return true;
}

inline int ThreadsafeLinearAllocator::ThreadFrameSlot()
{
    const uint32_t key = m_Number + 1;
    if (t_FrameSlotCache[0].allocatorKey == key)
        return t_FrameSlotCache[0].slot;
    return ClaimFrameSlot(key);
}

// A miss of the first cache entry: an entry further down moves to the front, else the thread
// claims a slot of this allocator.
int ThreadsafeLinearAllocator::ClaimFrameSlot(uint32_t key)
{
    int found = 0;
    while (found < kFrameSlotCacheEntries && t_FrameSlotCache[found].allocatorKey != key)
        ++found;
    FrameSlotCacheEntry entry;
    if (found < kFrameSlotCacheEntries)
    {
        entry = t_FrameSlotCache[found];
    }
    else
    {
        int claimed = m_ClaimedFrameSlots.load(std::memory_order_relaxed);
        // A failed exchange reloads claimed, so the loop ends with a slot number no other claim
        // received, or with claimed at kOwnedFrameSlots, which the counter never passes.
        while (claimed < kOwnedFrameSlots && !m_ClaimedFrameSlots.compare_exchange_weak(claimed, claimed + 1, std::memory_order_relaxed))
        {
        }
        entry = FrameSlotCacheEntry{key, claimed < kOwnedFrameSlots ? claimed : kOwnedFrameSlots};
        // A miss overwrites the last entry. If the evicted allocator is used again, the thread
        // claims another slot; the old slot keeps its counts and stays part of the sums.
        found = kFrameSlotCacheEntries - 1;
    }
    // Shifts the entries above the found one down to free the front. With keys 5, 6, 7, 8, a hit
    // on 7 leaves 7, 5, 6, 8, and a miss for 9 leaves 9, 5, 6, 7.
    for (int i = found; i > 0; --i)
        t_FrameSlotCache[i] = t_FrameSlotCache[i - 1];
    t_FrameSlotCache[0] = entry;
    return entry.slot;
}

// An owned slot has one writer, so a separate load and store lose no update; the shared slot has
// many and needs the atomic add. A thread that frees another thread's allocation can take its own
// count from 0 to 4294967295, yet the sum with the other slot's 1 wraps to 0.
void ThreadsafeLinearAllocator::CountInFrame(int frame, uint32_t delta)
{
    const int slot = ThreadFrameSlot();
    std::atomic<uint32_t>& count = m_FrameSlots[slot].counts[frame];
    if (slot == kOwnedFrameSlots)
        count.fetch_add(delta, std::memory_order_relaxed);
    else
        count.store(count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    // Room for the worst case: the 16-byte header plus up to alignment - 1 bytes of padding. Size
    // 100 at alignment 16 needs 131.
    size_t need = size + alignment + 15;
    char* raw = nullptr;
    int32_t blockIndex = -1;
    if (need < m_BlockSize)
    {
        for (;;)
        {
            int32_t current = m_CurrentBlock.load();
            if (current < 0)
                break;
            Block& block = m_Blocks[current];
            // fetch_add returns the value before the add, so adding the same amount again gives
            // the state just after this carve. With 1000 bytes used and a need of 131, used is
            // 1131 and the piece starts at offset 1000.
            uint64_t word = block.usedAndLive.fetch_add(kOneLive + need) + kOneLive + need;
            uint32_t used = UsedOf(word);
            if (used <= m_BlockSize)
            {
                raw = m_BlockMemory[current] + used - need;
                blockIndex = current;
                break;
            }
            // Takes back only the live count. The used bytes stay, so the block remains full for
            // later carves until it is reset.
            block.usedAndLive.fetch_sub(kOneLive);
            Mutex::AutoLock lock(m_Mutex);
            // Another thread may have switched blocks while this one waited for the lock; then the
            // loop just tries the new current block.
            if (m_CurrentBlock.load() == current && !MakeBlockCurrent())
            {
                int32_t expected = current;
                // With -1 later calls skip the blocks and overflow at once, until Deallocate
                // drains a block and makes it current again.
                m_CurrentBlock.compare_exchange_strong(expected, -1);
                break;
            }
        }
    }
    bool overflow = raw == nullptr;
    if (overflow)
    {
        // Raised before the pointer is recorded, because Contains skips the overflow lookup while
        // the count is 0.
        m_OverflowCount.fetch_add(1);
        raw = static_cast<char*>(AllocateOverflow(need));
        if (raw == nullptr)
        {
            m_OverflowCount.fetch_sub(1);
            return nullptr;
        }
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    // Lands at least 16 and at most alignment + 15 bytes after start, so both header and data fit
    // in need. The alignment must be a power of two. For start 1000 and alignment 16, 1031 rounds
    // down to 1024, a distance of 24; 100 bytes then end at 1124, within the 1131 reserved.
    uintptr_t user = (start + alignment + 15) & ~static_cast<uintptr_t>(alignment - 1);
    if (overflow)
    {
        Mutex::AutoLock lock(m_Mutex);
        // Without a record Contains could not recognize the pointer, so the allocation is undone
        // and reported as null.
        if (m_OverflowBlocks.Set(reinterpret_cast<void*>(user), nullptr) != AddressBitmap::SetResult::kRecorded)
        {
            m_OverflowCount.fetch_sub(1);
            DeallocateOverflow(raw);
            return nullptr;
        }
    }
    // Read once, so the header and the count name the same frame even if maintenance advances it
    // in between.
    int frame = m_FrameIndex.load(std::memory_order_relaxed);
    AllocationHeader* header = HeaderOf(reinterpret_cast<void*>(user));
    header->size = size;
    header->word = MakeWord(overflow ? 0 : static_cast<uint32_t>(blockIndex), overflow, static_cast<uint32_t>(user - start), kLiveMagic, frame);
    CountInFrame(frame, 1u);
    return reinterpret_cast<void*>(user);
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    AllocationHeader* header = HeaderOf(ptr);
    uint64_t word = header->word;
    if (MagicOf(word) != kLiveMagic)
    {
        DebugStringToFile("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", __FILE__, __LINE__, kError);
        return;
    }
    // Must come before the live count drops or the overflow memory is returned, since after that
    // the header bytes may belong to another allocation. The changed magic makes a repeated free
    // fail the check above while these bytes are untouched.
    header->word = MakeWord(BlockIndexOf(word), IsOverflow(word), DistanceOf(word), kFreedMagic, FrameOf(word));
    CountInFrame(FrameOf(word), ~0u); // minus one
    if (IsOverflow(word))
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            // Cleared before the memory goes back; otherwise another thread could receive and
            // record the same address, and this call would erase its record.
            m_OverflowBlocks.Clear(ptr, nullptr);
        }
        DeallocateOverflow(static_cast<char*>(ptr) - DistanceOf(word));
        m_OverflowCount.fetch_sub(1);
        return;
    }
    Block& block = m_Blocks[BlockIndexOf(word)];
    // fetch_sub returns the earlier value, so 1 means this was the last live allocation. The lock
    // is needed only when no block is current; otherwise the drained block waits for
    // MakeBlockCurrent to find it.
    if (LiveOf(block.usedAndLive.fetch_sub(kOneLive)) == 1 && m_CurrentBlock.load() < 0)
    {
        Mutex::AutoLock lock(m_Mutex);
        // Both conditions are tested again under the lock, as another thread may have installed a
        // current block meanwhile.
        if (LiveOf(block.usedAndLive.load()) == 0 && m_CurrentBlock.load() < 0)
        {
            block.usedAndLive.fetch_and(kLiveMask);
            m_CurrentBlock.store(static_cast<int32_t>(&block - m_Blocks));
        }
    }
}

// Only pointers of this allocator are released; others are left to the caller's lookup by
// pointer instead of having their bytes read as a header.
bool ThreadsafeLinearAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    size_t oldSize = HeaderOf(ptr)->size;
    // The block is kept when it is large enough and suitably aligned. The header keeps the old
    // size, so shrinking from 100 to 40 and growing back to 90 both return the same pointer.
    if (size <= oldSize && (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) == 0)
        return ptr;
    return MoveToNewBlock(ptr, size, alignment);
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr) const
{
    const char* at = static_cast<const char*>(ptr);
    int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        if (at >= m_BlockMemory[i] && at < m_BlockMemory[i] + m_BlockSize)
            return true;
    }
    // The count spares lookups the mutex while nothing has overflowed.
    return m_OverflowCount.load() > 0 && ContainsOverflow(ptr);
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr) const
{
    return HeaderOf(ptr)->size;
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        uint64_t word = m_Blocks[i].usedAndLive.load();
        // Used bytes include headers, padding and pieces already freed, because a block gives back
        // nothing until it is empty. A drained block counts as 0 even before its used bytes are
        // reset, and overflow allocations are not included.
        if (LiveOf(word) > 0)
            total += UsedOf(word);
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedSize() const
{
    return static_cast<size_t>(m_BlockCount.load()) * m_BlockSize;
}

void ThreadsafeLinearAllocator::ReportLeak(const char* message)
{
    DebugStringToFile(message, __FILE__, __LINE__, kAssetImportWarning | kDontExtractStacktrace);
    DebugStringToFile(kLeakDebugHint, __FILE__, __LINE__, kAssetImportWarning | kDontExtractStacktrace);
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    // The next frame number was last current a full ring ago, so what is still counted under it
    // has expired. It is examined before the store below lets new allocations use that number.
    int next = (m_FrameIndex.load() + 1) % kFrameCount;
    // Slot counts only ever move by their owners, so the frame's count is taken by remembering
    // the sum rather than zeroing slots under their owners' plain stores.
    const int claimed = std::min(m_ClaimedFrameSlots.load(), kOwnedFrameSlots);
    uint32_t sum = m_FrameSlots[kOwnedFrameSlots].counts[next].load();
    for (int i = 0; i < claimed; ++i)
        sum += m_FrameSlots[i].counts[next].load();
    // If 10 were taken before and the sum is now 12, two allocations expired. A late free of one
    // already taken can make the difference negative, which reports nothing; the signed cast keeps
    // this right across wrap-around.
    const int32_t expired = static_cast<int32_t>(sum - m_TakenFrameCounts[next]);
    m_TakenFrameCounts[next] = sum;
    if (expired > 0 && m_WarnOldAllocations)
        ReportLeak("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak");
    m_FrameIndex.store(next);
    if (!cleanup)
        return;
    // Cleanup looks at live counts whatever their frame, and one leftover block is enough for the
    // report.
    int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        if (LiveOf(m_Blocks[i].usedAndLive.load()) > 0)
        {
            ReportLeak("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance");
            return;
        }
    }
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size)
{
    // Alignment 16 is enough here, because Allocate passes a size that already has room for the
    // requested alignment.
    return GetAllocatorRegistry().Allocate(size, 16, kMemTempOverflow, kAllocateOptionNone, "", __LINE__);
}

void ThreadsafeLinearAllocator::DeallocateOverflow(void* ptr)
{
    GetAllocatorRegistry().Free(ptr, kMemTempOverflow);
}

bool ThreadsafeLinearAllocator::ContainsOverflow(const void* ptr) const
{
    // Set and Clear change the record under this mutex, so the test takes it too.
    Mutex::AutoLock lock(m_Mutex);
    return m_OverflowBlocks.Test(ptr);
}
