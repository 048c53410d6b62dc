/*
 * Keeps three block allocators in static slots, which runtime initialisation fills and clean-up
 * empties through callbacks that receive their slot as user data. The release store in CreatePool
 * pairs with the acquire loads in the getters, so a thread that sees a pointer also sees the
 * finished allocator.
 */
#include "Runtime/GfxDevice/IntermediateRendererPools.h"

#include <atomic>
#include <new>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/FixedBlockAllocator.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
struct PoolSlot
{
    const char* name;
    int blockSize;
    std::atomic<FixedBlockAllocator*> pool{nullptr};
};

PoolSlot s_MeshPool{"MeshIntermediateRenderer", kMeshIntermediateRendererBlockSize};
PoolSlot s_InstancedPool{"InstancedMeshIntermediateRenderer", kIntermediateRendererBlockSize};
PoolSlot s_IndirectPool{"IndirectMeshIntermediateRenderer", kIntermediateRendererBlockSize};

void CreatePool(void* userData)
{
    PoolSlot* slot = static_cast<PoolSlot*>(userData);
    void* memory = ORVAN_MALLOC(kMemPoolAlloc, sizeof(FixedBlockAllocator));
    FixedBlockAllocator* pool = new (memory) FixedBlockAllocator(kMemPoolAlloc, slot->name, slot->blockSize,
        kIntermediateRendererChunkSize, kIntermediateRendererAlignment);
    slot->pool.store(pool, std::memory_order_release);
}

void DestroyPool(void* userData)
{
    PoolSlot* slot = static_cast<PoolSlot*>(userData);
    // The slot is emptied before the allocator is destroyed, so later getter calls return null; a
    // second clean-up finds null and does nothing.
    FixedBlockAllocator* pool = slot->pool.exchange(nullptr, std::memory_order_acq_rel);
    if (pool == nullptr)
        return;
    // The allocator was built by placement new in labelled memory, so its destructor is called by
    // hand and the memory goes back under the same label.
    pool->~FixedBlockAllocator();
    ORVAN_FREE(kMemPoolAlloc, pool);
}

RuntimeInitRegistration s_MeshRegistration(&CreatePool, &DestroyPool, -1, &s_MeshPool);
RuntimeInitRegistration s_InstancedRegistration(&CreatePool, &DestroyPool, -1, &s_InstancedPool);
RuntimeInitRegistration s_IndirectRegistration(&CreatePool, &DestroyPool, -1, &s_IndirectPool);
}

FixedBlockAllocator* GetMeshIntermediateRendererPool()
{
    return s_MeshPool.pool.load(std::memory_order_acquire);
}

FixedBlockAllocator* GetInstancedMeshIntermediateRendererPool()
{
    return s_InstancedPool.pool.load(std::memory_order_acquire);
}

FixedBlockAllocator* GetIndirectMeshIntermediateRendererPool()
{
    return s_IndirectPool.pool.load(std::memory_order_acquire);
}
