/*
 * Hands out short-lived pieces of GPU buffers by advancing a write offset through the current
 * chunk. When that chunk belongs to another frame or lacks room, Allocate has NextChunk move it to
 * the back of m_Pool and take the oldest pooled chunk, if the frame clock reports it done, or make
 * another. UpdateFrame turns the number of chunk switches into a target pool size and lets Trim
 * free idle chunks. NextChunk and the buffer creation below it take no lock themselves and rely on
 * Allocate holding m_Lock. A current chunk still in use at Reset can move to a retired list, which
 * is swept separately.
 */
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/metal/MetalFrameClock.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t power = 1;
    // Rounds up, so 5 gives 8 and 0 gives 1. The second test stops at the top bit; for a larger
    // value another shift would make power 0 and the loop would never end.
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}
}

RetiredScratchChunks::~RetiredScratchChunks()
{
    for (ScratchChunk* chunk : m_Chunks)
        ORVAN_DELETE(chunk, kMemGfxDevice);
}

void RetiredScratchChunks::Add(ScratchChunk* chunk)
{
    std::lock_guard lock(m_Mutex);
    m_Chunks.push_back(chunk);
}

size_t RetiredScratchChunks::Count() const
{
    std::lock_guard lock(m_Mutex);
    return m_Chunks.size();
}

void SweepRetiredScratchChunks(RetiredScratchChunks& list, bool force, const MetalFrameClock& clock)
{
    // Unforced sweeps do their work only on frames whose counter is a multiple of 10. A forced one
    // runs at once and deletes chunks whether or not their frame is done.
    if (!force && clock.FrameCounter() % 10 != 0)
        return;
    std::lock_guard lock(list.m_Mutex);
    // The predicate itself deletes the chunk. Pointers left behind the new end may be stale, so
    // they are erased without being read, still under the same lock.
    auto kept = std::remove_if(list.m_Chunks.begin(), list.m_Chunks.end(), [&](ScratchChunk* chunk) {
        if (!force && !clock.IsDone(chunk->frame))
            return false;
        ORVAN_DELETE(chunk, kMemGfxDevice);
        return true;
    });
    list.m_Chunks.erase(kept, list.m_Chunks.end());
}

MetalScratchBuffer::MetalScratchBuffer(int32_t kind, uint32_t chunkSize, int32_t maximumChunks, int32_t minimumKept,
                                       const MetalScratchEnvironment& environment)
    : m_Kind(kind), m_ChunkSize(chunkSize), m_MaximumChunks(maximumChunks), m_MinimumKept(minimumKept),
      m_HeapSize(chunkSize), m_Environment(environment)
{
    // The clock is used without a null check everywhere else in the class, so it has to be filled
    // in here.
    if (m_Environment.clock == nullptr)
        m_Environment.clock = &GetMetalFrameClock();
    m_StatisticsStart = m_Environment.timeSinceStartup != nullptr ? m_Environment.timeSinceStartup() : 0.0;
}

MetalScratchBuffer::~MetalScratchBuffer()
{
    Reset();
}

bool MetalScratchBuffer::IsDone(const ScratchChunk& chunk) const
{
    return m_Environment.clock->IsDone(chunk.frame);
}

void MetalScratchBuffer::FreeChunk(ScratchChunk* chunk)
{
    ORVAN_DELETE(chunk, kMemGfxDevice);
}

size_t MetalScratchBuffer::PoolSize() const
{
    // The current chunk is not counted, as it joins the pool only when NextChunk replaces it.
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    return m_Pool.size();
}

void* MetalScratchBuffer::Allocate(uint32_t size, ScratchAllocation* out, uint32_t alignment)
{
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    // The rounding works only for powers of two; 0 and 1 mean no alignment. With writeOffset 100
    // and alignment 256 the mask is 255, and the offset becomes 256. The sums are 64-bit, so
    // offset plus size cannot wrap before it is compared with the capacity.
    const uint64_t mask = alignment > 1 ? alignment - 1 : 0;
    auto aligned = [&] { return m_Current ? (uint64_t{m_Current->writeOffset} + mask) & ~mask : 0; };
    uint64_t offset = aligned();
    const int32_t frame = m_Environment.clock->FrameCounter();
    // A chunk serves a single frame, so its frame number alone tells when all its pieces are
    // finished with.
    if (m_Current == nullptr || m_Current->frame != frame || m_Current->capacity < offset + size)
    {
        NextChunk(size);
        offset = 0;
    }
    // Tested again because NextChunk installs a chunk even when no buffer could be made; that
    // chunk has capacity 0 and null contents.
    if (m_Current == nullptr || m_Current->contents == nullptr || m_Current->capacity < offset + size)
        return nullptr;
    if (out != nullptr)
    {
        out->buffer = m_Current->buffer;
        out->contents = m_Current->contents;
        out->offset = static_cast<uint32_t>(offset);
        out->size = size;
        out->frame = frame;
    }
    m_Current->writeOffset = static_cast<uint32_t>(offset + size);
    return m_Current->contents + offset;
}

void MetalScratchBuffer::GiveBuffer(ScratchChunk& chunk, uint32_t size)
{
    chunk.buffer = CreateChunkBuffer(size);
    // The capacity is the buffer's real length, which may exceed the requested size, so later
    // allocations can use the rest.
    chunk.capacity = chunk.buffer ? static_cast<uint32_t>(chunk.buffer->Length()) : 0;
    chunk.contents = chunk.buffer ? static_cast<uint8_t*>(chunk.buffer->Contents()) : nullptr;
}

void MetalScratchBuffer::NextChunk(uint32_t size)
{
    if (m_Current != nullptr)
        m_Pool.push_back(m_Current);
    m_Current = nullptr;

    ScratchChunk* chunk = nullptr;
    // The oldest chunk is at the front. Below the target size it is left alone even when idle, so
    // the pool grows first: with a target of 6 and 4 pooled chunks, a new one is made, provided
    // the maximum allows it.
    if ((m_TargetPoolSize == 0 || static_cast<int32_t>(m_Pool.size()) >= m_TargetPoolSize) && !m_Pool.empty() &&
        IsDone(*m_Pool.front()))
    {
        chunk = m_Pool.front();
        m_Pool.pop_front();
        chunk->writeOffset = 0;
    }
    // An empty pool permits a new chunk whatever the maximum is, which also ensures that the
    // branch below finds a front chunk to take.
    if (chunk == nullptr && (static_cast<int32_t>(m_Pool.size()) < m_MaximumChunks || m_Pool.empty()))
    {
        chunk = ORVAN_NEW(ScratchChunk, kMemGfxDevice);
        chunk->kind = m_Kind;
        GiveBuffer(*chunk, size);
    }
    else if (chunk == nullptr || chunk->capacity < size)
    {
        if (chunk == nullptr)
        {
            // The pool is full: its oldest chunk gets a new buffer; the old one lives on as long as
            // the command buffers that use it.
            chunk = m_Pool.front();
            m_Pool.pop_front();
        }
        GiveBuffer(*chunk, size);
    }
    chunk->writeOffset = 0;
    chunk->frame = m_Environment.clock->FrameCounter();
    m_Current = chunk;
    ++m_SwitchesThisFrame;
}

std::shared_ptr<host::metal::Buffer> MetalScratchBuffer::CreateChunkBuffer(uint32_t size)
{
    const std::shared_ptr<host::metal::Device>& device = m_Environment.device;
    if (!device)
        return nullptr;
    // Requests above the chunk size are rounded up: with a chunk size of 65536, a request for
    // 70000 gets 131072 bytes.
    const uint32_t bufferSize = size > m_ChunkSize ? NextPowerOfTwo(size) : m_ChunkSize;
    std::shared_ptr<host::metal::Buffer> buffer;
    if (m_Kind == kHeapKind && m_Environment.heapsAvailable)
    {
        if (!m_Heap)
        {
            host::metal::HeapDescriptor descriptor;
            descriptor.storageMode = 2;
            descriptor.size = host::metal::HeapSizeAndAlign(m_HeapSize).size;
            m_Heap = device->NewHeap(descriptor);
            if (m_Heap)
            {
                m_Heap->SetPurgeableState(host::metal::kPurgeableStateVolatile);
                const std::string label = "HeapScratchBuffer" + std::to_string(m_Kind);
                m_Heap->SetLabel(label);
                device->RecordLabel("H" + std::to_string(m_Heap->Id()), label);
                m_HeapFence = device->NewFence();
            }
        }
        if (m_Heap)
            buffer = m_Heap->NewBuffer(bufferSize, host::metal::kResourceStorageModePrivate);
    }
    // Also reached when the heap could not be made or could not supply the buffer; the chunk then
    // gets an ordinary device buffer.
    if (!buffer)
        buffer = device->NewBuffer(bufferSize, m_Kind == kWriteCombinedKind ? host::metal::kResourceCPUCacheModeWriteCombined
                                                                            : host::metal::kResourceOptionsDefault);
    if (!buffer)
        return nullptr;
    ++m_ChunksCreated;
    char label[64];
    std::snprintf(label, sizeof(label), "ScratchBuffer%d_%i", m_Kind, m_ChunksCreated);
    buffer->SetLabel(label);
    device->RecordLabel("B" + std::to_string(buffer->Id()), label);
    return buffer;
}

void MetalScratchBuffer::UpdateFrame()
{
    const int32_t frame = m_Environment.clock->FrameCounter();
    // Further calls within the same frame do nothing, so the frame's switches are counted once.
    if (m_LastFrameUpdated == frame)
        return;
    m_LastFrameUpdated = frame;
    const double now = m_Environment.timeSinceStartup != nullptr ? m_Environment.timeSinceStartup() : 0.0;
    if (now - m_StatisticsStart >= kStatisticsWindowSeconds)
    {
        m_StatisticsStart = now;
        m_FramesCounted = 0;
        m_SwitchesCounted = 0;
    }
    // Frames without a switch stay out of the average. With 10 switches over 5 counted frames the
    // average is 2 and the target pool size 6.
    if (m_SwitchesThisFrame != 0)
    {
        ++m_FramesCounted;
        m_SwitchesCounted += m_SwitchesThisFrame;
        m_AverageSwitches = m_SwitchesCounted / m_FramesCounted;
        m_TargetPoolSize = static_cast<int32_t>(3 * m_AverageSwitches);
        m_SwitchesThisFrame = 0;
    }
    // Trim takes m_Lock itself, so it runs before the lock is taken here.
    Trim();
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    for (const std::shared_ptr<host::metal::Buffer>& buffer : m_Aliasable)
        buffer->MakeAliasable();
    m_Aliasable.clear();
}

void MetalScratchBuffer::Trim()
{
    if (++m_FrameUpdates < kTrimInterval)
        return;
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    const int32_t idle = static_cast<int32_t>(
        std::count_if(m_Pool.begin(), m_Pool.end(), [&](const ScratchChunk* chunk) { return IsDone(*chunk); }));
    m_SmallestIdleCount = std::min(m_SmallestIdleCount, idle);
    if (m_SmallestIdleCount >= 2)
    {
        // Frees about a third of the idle chunks at a time: 10 idle give 3, and 2 idle still give
        // 1.
        int32_t toFree = std::max(1, (m_SmallestIdleCount - 1) / 3);
        for (auto it = m_Pool.begin(); it != m_Pool.end() && toFree > 0;)
        {
            const int32_t poolSize = static_cast<int32_t>(m_Pool.size());
            // The size is read again for each chunk, because every erase brings the pool closer to
            // the minimum or the target it must not fall below.
            if (poolSize <= m_MinimumKept || (m_TargetPoolSize != 0 && poolSize <= m_TargetPoolSize))
                break;
            if (!IsDone(**it))
            {
                ++it;
                continue;
            }
            FreeChunk(*it);
            it = m_Pool.erase(it);
            --toFree;
        }
    }
    m_SmallestIdleCount = m_MaximumChunks;
    m_FrameUpdates = 0;
}

bool MetalScratchBuffer::QueueAliasable(const ScratchAllocation& allocation)
{
    // Only buffers that came from a heap can be made aliasable. A buffer queued twice is stored
    // once but still returns true; UpdateFrame does the actual call in a later frame update.
    if (!m_Environment.heapsAvailable || !allocation.buffer || !allocation.buffer->GetHeap())
        return false;
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    if (std::find(m_Aliasable.begin(), m_Aliasable.end(), allocation.buffer) == m_Aliasable.end())
        m_Aliasable.push_back(allocation.buffer);
    return true;
}

void MetalScratchBuffer::Reset()
{
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    for (ScratchChunk* chunk : m_Pool)
        FreeChunk(chunk);
    m_Pool.clear();
    m_Aliasable.clear();
    if (m_Current != nullptr)
    {
        // An unfinished current chunk goes to the retired list, to be deleted by a later sweep;
        // without such a list it is freed here.
        if (IsDone(*m_Current) || m_Environment.retired == nullptr)
            FreeChunk(m_Current);
        else
            m_Environment.retired->Add(m_Current);
        m_Current = nullptr;
    }
    m_HeapFence.reset();
    m_Heap.reset();
    m_SmallestIdleCount = m_MaximumChunks;
    m_FrameUpdates = 0;
}
