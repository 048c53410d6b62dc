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
    std::atomic<FixedBlockAllocator*> pool{nullptr};
};

PoolSlot s_InstancedPool{"InstancedMeshIntermediateRenderer"};
PoolSlot s_IndirectPool{"IndirectMeshIntermediateRenderer"};

void CreatePool(void* userData)
{
    PoolSlot* slot = static_cast<PoolSlot*>(userData);
    void* memory = ORVAN_MALLOC(kMemPoolAlloc, sizeof(FixedBlockAllocator));
    FixedBlockAllocator* pool = new (memory) FixedBlockAllocator(kMemPoolAlloc, slot->name, kIntermediateRendererBlockSize,
        kIntermediateRendererChunkSize, kIntermediateRendererAlignment);
    slot->pool.store(pool, std::memory_order_release);
}

void DestroyPool(void* userData)
{
    PoolSlot* slot = static_cast<PoolSlot*>(userData);
    FixedBlockAllocator* pool = slot->pool.exchange(nullptr, std::memory_order_acq_rel);
    if (pool == nullptr)
        return;
    pool->~FixedBlockAllocator();
    ORVAN_FREE(kMemPoolAlloc, pool);
}

RuntimeInitRegistration s_InstancedRegistration(&CreatePool, &DestroyPool, -1, &s_InstancedPool);
RuntimeInitRegistration s_IndirectRegistration(&CreatePool, &DestroyPool, -1, &s_IndirectPool);
}

FixedBlockAllocator* GetInstancedMeshIntermediateRendererPool()
{
    return s_InstancedPool.pool.load(std::memory_order_acquire);
}

FixedBlockAllocator* GetIndirectMeshIntermediateRendererPool()
{
    return s_IndirectPool.pool.load(std::memory_order_acquire);
}
