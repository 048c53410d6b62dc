#pragma once
// Per-frame GPU memory: a bump allocator over a pool of buffer chunks. Each frame allocates from a
// chunk of its own; the first allocation of a frame retires the previous chunk to the pool, where
// it waits until the GPU has finished the frame that used it. The pool grows on demand up to a
// limit and is trimmed of idle chunks now and then. A heap-backed instance takes its chunks from
// a heap and makes them aliasable once the frame is over.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Runtime/Threads/ReadWriteSpinLock.h"

namespace host::metal
{
class Buffer;
class Device;
class Fence;
class Heap;
}
class MetalFrameClock;

struct ScratchChunk
{
    int32_t kind = 0;
    std::shared_ptr<host::metal::Buffer> buffer;
    int32_t frame = 0;
    uint32_t writeOffset = 0;
    uint32_t capacity = 0;
    uint8_t* contents = nullptr;
};

struct ScratchAllocation
{
    std::shared_ptr<host::metal::Buffer> buffer;
    uint8_t* contents = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    int32_t frame = 0;
};

// Chunks a scratch buffer let go of while the GPU may still read them; the device sweeps them.
class RetiredScratchChunks
{
public:
    ~RetiredScratchChunks();
    void Add(ScratchChunk* chunk);
    size_t Count() const;

private:
    friend void SweepRetiredScratchChunks(RetiredScratchChunks& list, bool force, const MetalFrameClock& clock);
    mutable std::mutex m_Mutex;
    std::vector<ScratchChunk*> m_Chunks;
};

// Unless forced, only on frames whose number is a multiple of 10: frees the chunks the GPU is done
// with (every chunk when forced).
void SweepRetiredScratchChunks(RetiredScratchChunks& list, bool force, const MetalFrameClock& clock);

// What a scratch buffer works with: the device, whether it has heaps, the frame clock, the clock
// of the statistics (seconds) and the device's retired list.
struct MetalScratchEnvironment
{
    std::shared_ptr<host::metal::Device> device;
    bool heapsAvailable = false;
    MetalFrameClock* clock = nullptr;
    double (*timeSinceStartup)() = nullptr;
    RetiredScratchChunks* retired = nullptr;
};

class MetalScratchBuffer
{
public:
    static constexpr uint32_t kDefaultChunkSize = 4194304;
    static constexpr int32_t kHeapKind = 5;
    static constexpr int32_t kWriteCombinedKind = 6;
    static constexpr int kTrimInterval = 60;
    static constexpr double kStatisticsWindowSeconds = 10.0;

    MetalScratchBuffer(int32_t kind, uint32_t chunkSize, int32_t maximumChunks, int32_t minimumKept,
                       const MetalScratchEnvironment& environment);
    virtual ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    // `size` bytes of this frame's memory at a multiple of `alignment` (a power of two), or null.
    void* Allocate(uint32_t size, ScratchAllocation* out = nullptr, uint32_t alignment = 16);
    // Once per frame: statistics, trimming, aliasable heap buffers.
    void UpdateFrame();
    // Queues a heap buffer to be made aliasable at the next frame update; false when it has no heap.
    bool QueueAliasable(const ScratchAllocation& allocation);
    // Frees everything; a current chunk the GPU may still read goes to the retired list.
    void Reset();
    void SetHeapSize(uint32_t size) { m_HeapSize = size; }

    int32_t Kind() const { return m_Kind; }
    size_t PoolSize() const;
    int32_t TargetPoolSize() const { return m_TargetPoolSize; }
    const ScratchChunk* CurrentChunk() const { return m_Current; }
    const std::shared_ptr<host::metal::Heap>& GetHeap() const { return m_Heap; }
    const std::shared_ptr<host::metal::Fence>& GetHeapFence() const { return m_HeapFence; }

private:
    void NextChunk(uint32_t size);
    std::shared_ptr<host::metal::Buffer> CreateChunkBuffer(uint32_t size);
    void GiveBuffer(ScratchChunk& chunk, uint32_t size);
    void Trim();
    bool IsDone(const ScratchChunk& chunk) const;
    static void FreeChunk(ScratchChunk* chunk);

    int32_t m_Kind;
    int32_t m_ChunksCreated = -1;
    int32_t m_LastFrameUpdated = -1;
    uint32_t m_ChunkSize;
    int32_t m_MaximumChunks;
    int32_t m_MinimumKept;
    int32_t m_TargetPoolSize = 0;
    uint32_t m_FramesCounted = 0;
    uint32_t m_SwitchesCounted = 0;
    uint32_t m_SwitchesThisFrame = 0;
    uint32_t m_AverageSwitches = 0;
    double m_StatisticsStart = 0.0;
    int32_t m_SmallestIdleCount = 1;
    int32_t m_FrameUpdates = 0;
    ScratchChunk* m_Current = nullptr;
    std::deque<ScratchChunk*> m_Pool;
    std::shared_ptr<host::metal::Heap> m_Heap;
    std::shared_ptr<host::metal::Fence> m_HeapFence;
    uint32_t m_HeapSize;
    std::vector<std::shared_ptr<host::metal::Buffer>> m_Aliasable;
    MetalScratchEnvironment m_Environment;
    // Guards the current chunk, the pool and the aliasable list. Held for a bump of the write
    // offset nearly always (a new chunk buffer now and then), so waiters spin: an uncontended
    // allocation then costs one atomic exchange and a store.
    mutable ReadWriteSpinLock m_Lock;
};
