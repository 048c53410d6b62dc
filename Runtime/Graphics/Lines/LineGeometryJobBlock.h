#pragma once
// The job block of one line or trail pass: a header with the instruction and job arrays, then n
// device instructions, then n job records, in one allocation under TempJobAlloc that the batch's
// free function releases after the last job. Also the pass's temporary pointer array (on the
// stack below about 2,000 bytes).
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/Lines/SharedLineArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/MemoryManager.h"

struct LineParameters;

// Asks for the cache line at address in a state that can be written, without waiting for it. The
// pass writes lines the previous batch's workers last held; fetching them ahead lets those misses
// overlap instead of stalling one after the other. (prefetchw decodes as a no-op where the processor
// lacks it; the portable builtin may only fetch the line for reading.)
inline void PrefetchLineForWrite(const void* address)
{
#if defined(__x86_64__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address, 1);
#endif
}

struct LineGeometryJob
{
    LineParameters* parameters;
    SharedLinePositions* positions;
    Matrix4x4f worldToFrame;
    Matrix4x4f frameToWorld;
    int32_t pointCount;
    float shadowBiasFactor;
    uint8_t loop;
};

struct TrailGeometryJob
{
    LineParameters* parameters;
    Matrix4x4f worldToFrame;
    Matrix4x4f frameToWorld;
    int32_t pointCount; // live points + the head
    int32_t head;
    SharedTrailPoints* points;
    Vector3f currentPosition;
    float time;
    float lifetime;
    float shadowBiasFactor;
    uint8_t emitting;
};

template<class TJob>
struct LineJobBlock
{
    GeometryJobItem* instructions;
    TJob* jobs;
};

template<class TJob>
LineJobBlock<TJob>* AllocateLineJobBlock(int count)
{
    const size_t header = (sizeof(LineJobBlock<TJob>) + 7) & ~size_t(7);
    const size_t instructions = (sizeof(GeometryJobItem) * size_t(count) + 15) & ~size_t(15);
    const size_t jobs = sizeof(TJob) * size_t(count);
    auto* memory = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, header + instructions + jobs, 16));
    if (memory == nullptr)
        return nullptr;
    auto* block = reinterpret_cast<LineJobBlock<TJob>*>(memory);
    block->instructions = reinterpret_cast<GeometryJobItem*>(memory + header);
    block->jobs = reinterpret_cast<TJob*>(memory + header + instructions);
    return block;
}

// offset rounded up to a multiple of stride; the two strides divide by constants.
inline uint64_t RoundUpToLineStride(uint64_t offset, uint32_t stride)
{
    if (stride == 24)
        return (offset + 23) / 24 * 24;
    if (stride == 52)
        return (offset + 51) / 52 * 52;
    return (offset + stride - 1) / stride * stride;
}

enum { kLinePrefetchAhead = 16 };

// The block's memory was last read by the workers of an earlier batch: asking for its lines ahead
// of the writes keeps the pass from stalling on each one. slot must lie inside the block.
template<class TJob>
inline void PrefetchLineJobSlot(LineJobBlock<TJob>* block, int slot)
{
    const char* job = reinterpret_cast<const char*>(block->jobs + slot);
    for (size_t at = 0; at < sizeof(TJob); at += 64)
        PrefetchLineForWrite(job + at);
    PrefetchLineForWrite(block->instructions + slot);
}

template<class T>
class LineScratchPointers
{
public:
    explicit LineScratchPointers(int count)
    {
        const size_t bytes = sizeof(T*) * size_t(count);
        m_Items = bytes < sizeof(m_Stack) ? m_Stack : static_cast<T**>(ORVAN_MALLOC(kMemTempAlloc, bytes));
    }
    ~LineScratchPointers()
    {
        if (m_Items != m_Stack && m_Items != nullptr)
            ORVAN_FREE(kMemTempAlloc, m_Items);
    }
    bool Valid() const { return m_Items != nullptr; }
    T*& operator[](int i) { return m_Items[i]; }
    LineScratchPointers(const LineScratchPointers&) = delete;
    LineScratchPointers& operator=(const LineScratchPointers&) = delete;

private:
    T* m_Stack[2000 / sizeof(T*)];
    T** m_Items;
};
