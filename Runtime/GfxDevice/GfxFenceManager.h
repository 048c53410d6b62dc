#pragma once
// Device fence records handed to the device around work on another queue: a pool of records (32 made up
// front) and two pending stacks. Acquisition is on the main thread; release may come from the graphics
// worker, so the stacks are lock-free and the counts atomic.
//
//     GfxFenceRecord* fence = AcquireFence();     // once per buffer that runs on another queue
//     ... the device fills fence->handle ...
//     PollFences();                               // at the graphics-job sync points
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Threads/LockFreeNode.h"

class GfxDevice;

struct alignas(16) GfxFenceRecord
{
    LockFreeNode link;
    void* handle = nullptr;
    std::atomic<int32_t> referenceCount{0};
    std::atomic<int32_t> passedCount{1};
};
static_assert(sizeof(GfxFenceRecord) == 48, "fence records are 48-byte blocks");
static_assert(offsetof(GfxFenceRecord, link) == 0, "the stacks link records through their first field");

// What the device answers for a filled handle; without a device layer for it a handle counts as passed and
// releasing it does nothing.
struct GfxFenceDeviceHooks
{
    bool (*hasFencePassed)(void* handle) = nullptr;
    void (*releaseFenceHandle)(void* handle) = nullptr;
};

// Hooks that ask the current graphics device (a handle counts as passed while there is none).
GfxFenceDeviceHooks GetCurrentDeviceFenceHooks();

// Made with the graphics device, destroyed with it; a second create keeps the first manager.
void CreateGfxFenceManager(const GfxFenceDeviceHooks& hooks = {});
void DestroyGfxFenceManager();
bool IsGfxFenceManagerCreated();

// A record from the pool (or a new one) with one more reference, pending on the current stack; null
// without a manager. That reference belongs to the pending stack: PollFences drops it once the fence passed,
// so the caller does not release it (a record must never be in the pool while still pending).
GfxFenceRecord* AcquireFence();
// One reference less; the last returns the record, its handle released, to the pool.
void ReleaseFenceRecord(GfxFenceRecord* record);
// Records whose handle passed gain a passed count and are released; the others stay pending.
void PollFences();
// The brackets around one command buffer's work on a queue: a fence acquired and handed to the device. Work
// on queue 3 runs without one, as does all work without a manager: the answer is null and nothing is
// bracketed. The end takes what the begin answered.
GfxFenceRecord* BeginFencedQueueWork(GfxDevice& device, int32_t queue);
void EndFencedQueueWork(GfxDevice& device, GfxFenceRecord* fence);

// Records in the pool now (for checks).
size_t GetPooledFenceCount();
