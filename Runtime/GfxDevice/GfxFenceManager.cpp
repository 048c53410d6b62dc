/*
 * Recycles device fence records through a pool and two pending stacks. AcquireFence moves a record
 * from the pool to the current pending stack, the device fills its handle, and PollFences later
 * drains that stack: passed records lose the stack's reference and go back to the pool once none
 * is left, the rest move to the other stack, which becomes current. Acquire, release and poll
 * reach this state through one atomic pointer and do nothing while it is null.
 */
#include "Runtime/GfxDevice/GfxFenceManager.h"

#include <new>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeStack.h"

namespace
{
constexpr int kInitialFenceRecords = 32;

struct GfxFenceManager
{
    LockFreeStack* pool = nullptr;
    LockFreeStack* pending[2] = {nullptr, nullptr};
    std::atomic<LockFreeStack*> current{nullptr};
    GfxFenceDeviceHooks hooks;
    // Updated after each push or pop of the pool, so it can briefly differ from the stack's real
    // content.
    std::atomic<size_t> pooled{0};
};

std::atomic<GfxFenceManager*> s_FenceManager{nullptr};

GfxFenceRecord* NewFenceRecord()
{
    void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxFenceRecord), alignof(GfxFenceRecord));
    return memory != nullptr ? new (memory) GfxFenceRecord() : nullptr;
}

void FreeFenceRecord(GfxFenceRecord* record)
{
    record->~GfxFenceRecord();
    ORVAN_FREE(kMemGfxDevice, record);
}

GfxFenceRecord* AsRecord(LockFreeNode* node)
{
    // Valid because link is the first field of the record, which the header asserts.
    return reinterpret_cast<GfxFenceRecord*>(node);
}

void ReturnToPool(GfxFenceManager& manager, GfxFenceRecord* record)
{
    manager.pool->Push(&record->link);
    manager.pooled.fetch_add(1, std::memory_order_relaxed);
}

void FreeStack(LockFreeStack* stack)
{
    if (stack == nullptr)
        return;
    while (LockFreeNode* node = stack->Pop())
        FreeFenceRecord(AsRecord(node));
    DestroyLockFreeStack(stack);
}
}

GfxFenceDeviceHooks GetCurrentDeviceFenceHooks()
{
    GfxFenceDeviceHooks hooks;
    // The device is looked up at each call, not captured, so the hooks stay usable after the
    // device is gone or replaced.
    hooks.hasFencePassed = [](void* handle) {
        GfxDevice* device = GetGfxDeviceInstancePointer();
        return device == nullptr || device->HasFencePassed(handle);
    };
    hooks.releaseFenceHandle = [](void* handle) {
        if (GfxDevice* device = GetGfxDeviceInstancePointer())
            device->ReleaseFenceHandle(handle);
    };
    return hooks;
}

void CreateGfxFenceManager(const GfxFenceDeviceHooks& hooks)
{
    if (s_FenceManager.load(std::memory_order_acquire) != nullptr)
        return;
    void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxFenceManager), alignof(GfxFenceManager));
    if (memory == nullptr)
        return;
    GfxFenceManager* manager = new (memory) GfxFenceManager();
    manager->hooks = hooks;
    manager->pool = CreateLockFreeStack();
    manager->pending[0] = CreateLockFreeStack();
    manager->pending[1] = CreateLockFreeStack();
    manager->current.store(manager->pending[0], std::memory_order_relaxed);
    for (int i = 0; i < kInitialFenceRecords; ++i)
        if (GfxFenceRecord* record = NewFenceRecord())
            ReturnToPool(*manager, record);
    // Published last, so a thread that loads the pointer with acquire sees the stacks and hooks
    // filled in.
    s_FenceManager.store(manager, std::memory_order_release);
}

void DestroyGfxFenceManager()
{
    // Cleared first, so later calls find no manager; calls that already hold the pointer must have
    // ended before the stacks are freed.
    GfxFenceManager* manager = s_FenceManager.exchange(nullptr, std::memory_order_acq_rel);
    if (manager == nullptr)
        return;
    // Pending records are freed with their stacks: the device that could still signal them is going away.
    FreeStack(manager->pending[0]);
    FreeStack(manager->pending[1]);
    FreeStack(manager->pool);
    manager->~GfxFenceManager();
    ORVAN_FREE(kMemGfxDevice, manager);
}

bool IsGfxFenceManagerCreated()
{
    return s_FenceManager.load(std::memory_order_acquire) != nullptr;
}

GfxFenceRecord* AcquireFence()
{
    GfxFenceManager* manager = s_FenceManager.load(std::memory_order_acquire);
    if (manager == nullptr)
        return nullptr;
    GfxFenceRecord* record = nullptr;
    if (LockFreeNode* node = manager->pool->Pop())
    {
        manager->pooled.fetch_sub(1, std::memory_order_relaxed);
        record = AsRecord(node);
    }
    else
        record = NewFenceRecord();
    if (record == nullptr)
        return nullptr;
    record->referenceCount.fetch_add(1, std::memory_order_acq_rel);
    manager->current.load(std::memory_order_acquire)->Push(&record->link);
    return record;
}

void ReleaseFenceRecord(GfxFenceRecord* record)
{
    GfxFenceManager* manager = s_FenceManager.load(std::memory_order_acquire);
    if (record == nullptr || manager == nullptr)
        return;
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference; at 2 the
    // record stays out of the pool.
    if (record->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (record->handle != nullptr && manager->hooks.releaseFenceHandle != nullptr)
        manager->hooks.releaseFenceHandle(record->handle);
    // Cleared before the record is pooled, since its next user must not start with a released
    // handle.
    record->handle = nullptr;
    ReturnToPool(*manager, record);
}

void PollFences()
{
    GfxFenceManager* manager = s_FenceManager.load(std::memory_order_acquire);
    if (manager == nullptr)
        return;
    LockFreeStack* current = manager->current.load(std::memory_order_acquire);
    // Waiting records go to the other stack, not back onto the one being drained, or the loop
    // would pop them again and not end while a fence is outstanding. With A passed and B not on
    // pending[0], A is released, B lands on pending[1] and pending[1] becomes current.
    LockFreeStack* target = current == manager->pending[0] ? manager->pending[1] : manager->pending[0];
    while (LockFreeNode* node = current->Pop())
    {
        GfxFenceRecord* record = AsRecord(node);
        const bool passed = record->handle == nullptr || manager->hooks.hasFencePassed == nullptr || manager->hooks.hasFencePassed(record->handle);
        if (passed)
        {
            record->passedCount.fetch_add(1, std::memory_order_acq_rel);
            ReleaseFenceRecord(record);
        }
        else
            target->Push(node);
    }
    manager->current.store(target, std::memory_order_release);
}

size_t GetPooledFenceCount()
{
    GfxFenceManager* manager = s_FenceManager.load(std::memory_order_acquire);
    return manager != nullptr ? manager->pooled.load(std::memory_order_relaxed) : 0;
}

GfxFenceRecord* BeginFencedQueueWork(GfxDevice& device, int32_t queue)
{
    constexpr int32_t kUnfencedQueue = 3;
    if (queue == kUnfencedQueue)
        return nullptr;
    GfxFenceRecord* fence = AcquireFence();
    if (fence == nullptr)
        return nullptr;
    // The record is already pending here with a null handle, which a poll counts as passed, so
    // PollFences must not run until the device has filled it.
    device.BeginFencedWork(fence, 1);
    device.SetFencedWorkQueue(queue);
    return fence;
}

void EndFencedQueueWork(GfxDevice& device, GfxFenceRecord* fence)
{
    if (fence != nullptr)
        device.EndFencedWork(fence, 0);
}
