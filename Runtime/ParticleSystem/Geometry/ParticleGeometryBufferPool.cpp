/*
 * Keeps vertex and index buffers mapped across frames so that a threaded device client can be
 * handed memory to write at once. A request marks a mapped, large enough buffer as used in the
 * current slot; a miss returns an empty ref and raises the pool's target count or size. The device
 * callback acts on those targets later: phase 0 replaces and adds buffers, any other phase maps
 * them and clears the used marks. Two slots alternate, so marks made since one phase 0 call are
 * cleared while new requests mark the other slot.
 */
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryBufferPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ReadWriteLock.h"

namespace
{
// An entry with a null `mapped` is owned by the pool but cannot be handed out until a mapping pass
// has run. `inUse` has one mark per slot.
struct PooledGeometryBuffer
{
    GfxBuffer* buffer = nullptr;
    void* mapped = nullptr;
    uint8_t inUse[2] = {0, 0};
};

// Index 0 of the paired arrays is the vertex pool, index 1 the index pool. Requests only raise the
// targets; the buffers themselves are created and replaced in Create and phase 0.
struct GeometryPoolState
{
    dynamic_array<PooledGeometryBuffer> pools[2]{dynamic_array<PooledGeometryBuffer>(kMemParticles), dynamic_array<PooledGeometryBuffer>(kMemParticles)};
    uint32_t targetSize[2] = {ParticleGeometryBufferPool::kInitialVertexBufferSize, ParticleGeometryBufferPool::kInitialIndexBufferSize};
    std::atomic<uint32_t> targetCount[2] = {1, 1};
    std::atomic<bool> closing{false};
    std::atomic<bool> resize{false};
    // Both slots start at 0 and flip separately, this one after phase 0 and `remapSlot` after the
    // mapping pass, so the phases have to alternate for the mapping pass to clear the marks just
    // made.
    int acquireSlot = 0;
    int remapSlot = 0;
    dynamic_array<GfxBuffer*> pendingRelease{kMemParticles};
    dynamic_array<GfxBuffer*> pendingUnmap{kMemParticles};
    ReadWriteLock lock;
    ParticleGeometryPoolDevice* device = nullptr;
    bool shutdownRegistered = false;
};

GeometryPoolState& PoolState()
{
    static GeometryPoolState s_State;
    return s_State;
}

void ShutdownGeometryPoolCallback() { ParticleGeometryBufferPool::Shutdown(); }
}

// Rounds up to a power of 1.5, cut to an integer, so slightly rising requests don't each force a
// new size. For 100 bytes, log base 1.5 is about 11.36, the exponent 12 and the result 129; 130
// bytes needs exponent 13 and gives 194.
uint32_t ParticlePoolGrowthSize(uint32_t bytes)
{
    // Zero has no logarithm, so it is answered before the division.
    if (bytes <= 1)
        return 1;
    const float exponent = std::ceil(std::log(float(bytes)) / std::log(1.5f));
    return uint32_t(std::pow(1.5f, exponent));
}

GeometryBufferRef ParticleGeometryBufferPool::Acquire(GfxDevice& device, uint32_t, uint32_t)
{
    // The engine's device layer has no device-thread frame callback, which keeps pooled buffers
    // mapped between frames; a threaded client that could use the pool says so once and takes
    // transient buffers like every other device.
    auto* client = dynamic_cast<GfxDeviceClient*>(&device);
    if (client != nullptr && client->IsThreaded() && !UsesScratchGeometryMemory(device))
    {
        static std::atomic<bool> s_Said{false};
        // The exchange lets just one caller see false, even when several threads arrive together.
        if (!s_Said.exchange(true))
            LogString("Particle geometry buffer pool: not supported by this threaded device; transient buffers are used.");
    }
    return GeometryBufferRef();
}

GeometryBufferRef ParticleGeometryBufferPool::Acquire(ParticleGeometryPoolDevice& device, uint32_t kind, uint32_t bytes)
{
    if (!device.IsThreadedClient() || device.UsesScratchGeometryBuffers() || device.GetFrameSyncMode() != 0)
        return GeometryBufferRef();
    GeometryPoolState& state = PoolState();
    // The pool is made on first demand. Its entries start unmapped, so a request that gets here
    // before a mapping pass finds nothing usable.
    if (state.pools[0].empty())
        Create(device);
    if (state.pools[0].empty())
        return GeometryBufferRef();
    state.lock.ReadLockAcquire();
    const int p = kind == kGeometryTargetVertex ? 0 : 1;
    const int slot = state.acquireSlot;
    bool sawFree = false;
    for (PooledGeometryBuffer& entry : state.pools[p])
    {
        // An unmapped entry does not count as free: with one unmapped entry and a target count of
        // 1, a request raises the target to 2 and returns empty.
        if (entry.inUse[slot] != 0 || entry.mapped == nullptr)
            continue;
        if (state.device->GetBufferSize(entry.buffer) >= bytes)
        {
            entry.inUse[slot] = 1;
            GeometryBufferRef ref;
            ref.buffer = entry.buffer;
            ref.frameAllocation = 1;
            ref.target = kind;
            ref.mapped = entry.mapped;
            state.lock.ReadLockRelease();
            return ref;
        }
        sawFree = true;
    }
    // A free but too small buffer calls for a larger size, not for more buffers, so the count
    // grows only when no free one was seen.
    if (!sawFree)
        state.targetCount[p].fetch_add(1, std::memory_order_relaxed);
    // Entry 0 stands for the whole pool, because a size change replaces every entry together.
    if (!state.pools[p].empty() && state.device->GetBufferSize(state.pools[p][0].buffer) < bytes)
        state.targetSize[p] = std::max(state.targetSize[p], ParticlePoolGrowthSize(bytes));
    state.lock.ReadLockRelease();
    return GeometryBufferRef();
}

void ParticleGeometryBufferPool::Create(ParticleGeometryPoolDevice& device)
{
    if (!device.IsThreadedClient())
        return;
    GeometryPoolState& state = PoolState();
    state.device = &device;
    const uint32_t initial[2] = {kInitialVertexBufferSize, kInitialIndexBufferSize};
    for (int p = 0; p < 2; ++p)
    {
        state.targetSize[p] = initial[p];
        state.targetCount[p].store(1);
        PooledGeometryBuffer entry;
        entry.buffer = device.AcquirePoolBuffer(initial[p], p == 0 ? kGeometryTargetVertex : kGeometryTargetIndex);
        state.pools[p].push_back(entry);
    }
    state.acquireSlot = 0;
    state.remapSlot = 0;
    device.RegisterFrameCallback(&ParticleGeometryBufferPool::OnDeviceFrame);
    // The flag outlives Shutdown, so creating the pool again does not register the cleanup
    // callback twice.
    if (!state.shutdownRegistered)
    {
        GetGlobalCallbacks().engineCleanupBegin.Register(&ShutdownGeometryPoolCallback);
        state.shutdownRegistered = true;
    }
}

void ParticleGeometryBufferPool::OnDeviceFrame(int phase)
{
    GeometryPoolState& state = PoolState();
    ParticleGeometryPoolDevice* device = state.device;
    // There is no device before Create or after Shutdown, and a callback arriving then does
    // nothing.
    if (device == nullptr)
        return;
    if (phase != 0)
    {
        // These buffers were replaced while mapped and not handed out, so their writes are ended
        // here, before a later phase 0 releases them.
        for (GfxBuffer* buffer : state.pendingUnmap)
            device->EndBufferWrite(buffer);
        state.pendingUnmap.clear();
        state.lock.ReadLockAcquire();
        const int s = state.remapSlot;
        const bool closing = state.closing.load();
        for (auto& pool : state.pools)
            for (PooledGeometryBuffer& entry : pool)
            {
                if (closing)
                {
                    // Only a mapping that was not handed out in this slot is ended here.
                    if (entry.inUse[s] == 0 && entry.mapped != nullptr)
                        device->EndBufferWrite(entry.buffer);
                    entry.mapped = nullptr;
                }
                else if (entry.inUse[s] != 0 || entry.mapped == nullptr)
                {
                    entry.mapped = device->BeginBufferWrite(entry.buffer);
                    entry.inUse[s] = 0;
                }
            }
        state.lock.ReadLockRelease();
        state.remapSlot ^= 1;
        state.closing.store(false);
        return;
    }
    // Runs before the loop below queues more, so a replaced buffer lives until the next phase 0
    // call or Shutdown.
    for (GfxBuffer* buffer : state.pendingRelease)
        device->ReleasePoolBuffer(buffer);
    state.pendingRelease.clear();
    const bool resize = state.resize.exchange(false);
    for (int p = 0; p < 2; ++p)
    {
        auto& pool = state.pools[p];
        const uint32_t usage = p == 0 ? kGeometryTargetVertex : kGeometryTargetIndex;
        if (!pool.empty() && (device->GetBufferSize(pool[0].buffer) < state.targetSize[p] || resize))
        {
            state.lock.WriteLockAcquire();
            for (PooledGeometryBuffer& entry : pool)
            {
                state.pendingRelease.push_back(entry.buffer);
                if (entry.mapped != nullptr && entry.inUse[state.acquireSlot] == 0)
                    state.pendingUnmap.push_back(entry.buffer);
                entry.buffer = device->AcquirePoolBuffer(state.targetSize[p], usage);
                // The null pointer makes Acquire skip the new buffer until the mapping pass
                // reaches it.
                entry.mapped = nullptr;
            }
            state.lock.WriteLockRelease();
        }
        const uint32_t target = state.targetCount[p].load();
        if (pool.size() < target)
        {
            state.lock.WriteLockAcquire();
            // Added after any replacement above, so new entries get the same target size as the
            // existing ones.
            while (pool.size() < target)
            {
                PooledGeometryBuffer entry;
                entry.buffer = device->AcquirePoolBuffer(state.targetSize[p], usage);
                pool.push_back(entry);
            }
            state.lock.WriteLockRelease();
        }
    }
    state.acquireSlot ^= 1;
}

void ParticleGeometryBufferPool::Shutdown()
{
    GeometryPoolState& state = PoolState();
    if (state.pools[0].empty() || state.device == nullptr)
        return;
    // Waits for requests holding the read lock to finish before closing is announced.
    state.lock.WriteLockAcquire();
    state.closing.store(true);
    state.lock.WriteLockRelease();
    ParticleGeometryPoolDevice* device = state.device;
    device->RunOnDevice([] { ParticleGeometryBufferPool::OnDeviceFrame(1); });
    // The closing pass must have finished on the device before the buffers it touches are released
    // below.
    device->InsertAndWaitCPUFence();
    for (GfxBuffer* buffer : state.pendingRelease)
        device->ReleasePoolBuffer(buffer);
    for (GfxBuffer* buffer : state.pendingUnmap)
        device->EndBufferWrite(buffer);
    state.pendingRelease.clear_dealloc();
    state.pendingUnmap.clear_dealloc();
    for (auto& pool : state.pools)
    {
        for (PooledGeometryBuffer& entry : pool)
            device->ReleasePoolBuffer(entry.buffer);
        pool.clear_dealloc();
    }
    state.targetSize[0] = kInitialVertexBufferSize;
    state.targetSize[1] = kInitialIndexBufferSize;
    state.targetCount[0].store(1);
    state.targetCount[1].store(1);
    state.device = nullptr;
}

// The vertex pool answers for both, since Create fills the two together and Shutdown empties them
// together.
bool ParticleGeometryBufferPool::Exists() { return !PoolState().pools[0].empty(); }
size_t ParticleGeometryBufferPool::GetEntryCount(int pool) { return PoolState().pools[pool].size(); }
uint32_t ParticleGeometryBufferPool::GetTargetSize(int pool) { return PoolState().targetSize[pool]; }
uint32_t ParticleGeometryBufferPool::GetTargetCount(int pool) { return PoolState().targetCount[pool].load(); }
