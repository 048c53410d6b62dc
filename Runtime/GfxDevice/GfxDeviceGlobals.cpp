/*
 * Keeps two device records that name the same object in direct mode, and a client and its real
 * device in client modes. Start-up fills them, and the two destroy functions empty them. The
 * getters that return a reference dereference without a check, so callers must know a device
 * exists or use the pointer getters. Each atomic is independent, so reading two of them gives no
 * joint snapshot.
 */
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxFenceManager.h"

#include <atomic>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/GfxDevice/RenderSurfaceOwners.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
std::atomic<GfxDevice*> s_DeviceInstance{nullptr};
std::atomic<GfxDevice*> s_BackendDevice{nullptr};
// The thread that runs static initialisation: the main thread.
std::atomic<ThreadID> s_OwnerThread{GetCurrentThreadID()};
std::atomic<int32_t> s_ThreadingMode{ThreadingDirect};
GfxDeviceTeardownHooks s_TeardownHooks;

// Accepts null. Ends the object and frees its memory in two steps, so every device stored in the
// records must come from kMemGfxDevice.
void DeleteDevice(GfxDevice* device)
{
    if (device == nullptr)
        return;
    device->~GfxDevice();
    ORVAN_FREE(kMemGfxDevice, device);
}
}

bool IsGfxDeviceCreated()
{
    return s_DeviceInstance.load(std::memory_order_acquire) != nullptr;
}

GfxDevice& GetGfxDeviceInstance()
{
    return *s_DeviceInstance.load(std::memory_order_acquire);
}

GfxDevice& GetGfxDeviceInstanceTwin()
{
    return *s_DeviceInstance.load(std::memory_order_acquire);
}

GfxDevice* GetGfxDeviceInstancePointer()
{
    return s_DeviceInstance.load(std::memory_order_acquire);
}

// The map is created before the pointer is published, so a thread that sees the device also finds
// the map.
void SetGfxDeviceInstance(GfxDevice* device)
{
    // The surface-owner map lives as long as the device; a replaced device keeps it.
    if (device != nullptr)
        CreateRenderSurfaceOwners();
    s_DeviceInstance.store(device, std::memory_order_release);
}

void DestroyGfxDeviceInstance()
{
    GfxDevice* device = s_DeviceInstance.load(std::memory_order_acquire);
    if (device == nullptr)
        return;
    // Runs while the device is still alive and published, so listeners can use it to release their
    // own resources.
    GetGfxDeviceLifecycleCallbacks().beforeCleanup.Invoke();
    if (s_TeardownHooks.releaseAllGeometryBuffers != nullptr)
        s_TeardownHooks.releaseAllGeometryBuffers();
    // A direct device is also the real device: clear that record too, so nothing reaches the
    // freed object through it.
    GfxDevice* expected = device;
    // With a client device the comparison fails and the real device stays recorded.
    s_BackendDevice.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    DeleteDevice(device);
    // Cleared after the delete, so code that the destructor calls can still look the instance up.
    s_DeviceInstance.store(nullptr, std::memory_order_release);
    DestroyGfxFenceManager();
    DestroyRenderSurfaceOwners();
    if (s_TeardownHooks.releaseCapsTables != nullptr)
        s_TeardownHooks.releaseCapsTables();
    TextureIdMap::ReleasePages();
    if (s_TeardownHooks.releaseRenderSurfaceGlobals != nullptr)
        s_TeardownHooks.releaseRenderSurfaceGlobals();
}

GfxDevice& GetBackendDevice()
{
    return *s_BackendDevice.load(std::memory_order_acquire);
}

GfxDevice& GetBackendDeviceTwin()
{
    return *s_BackendDevice.load(std::memory_order_acquire);
}

GfxDevice* GetBackendDevicePointer()
{
    return s_BackendDevice.load(std::memory_order_acquire);
}

void SetBackendDevice(GfxDevice* device)
{
    s_BackendDevice.store(device, std::memory_order_release);
}

void DestroyBackendDevice()
{
    // Takes the pointer and clears the record in one atomic step, so two callers cannot both
    // delete the same device.
    GfxDevice* device = s_BackendDevice.exchange(nullptr, std::memory_order_acq_rel);
    DeleteDevice(device);
}

bool IsBackendDeviceOwnerThread()
{
    // POSIX leaves the thread ID type opaque, so IDs are compared with pthread_equal instead of
    // ==.
    return pthread_equal(s_OwnerThread.load(std::memory_order_acquire), GetCurrentThreadID()) != 0;
}

ThreadID GetBackendDeviceOwnerThread()
{
    return s_OwnerThread.load(std::memory_order_acquire);
}

void SetBackendDeviceOwnerThread(ThreadID thread)
{
    // Stored before the device is told, so a handler that reads the record back sees the new
    // owner.
    s_OwnerThread.store(thread, std::memory_order_release);
    if (GfxDevice* device = s_BackendDevice.load(std::memory_order_acquire))
        device->OnOwnerThreadChanged(thread);
}

std::recursive_mutex& GetGfxDeviceMutex()
{
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}

DeviceThreadingMode GetGfxThreadingMode()
{
    return static_cast<DeviceThreadingMode>(s_ThreadingMode.load(std::memory_order_acquire));
}

void SetGfxThreadingMode(DeviceThreadingMode mode)
{
    s_ThreadingMode.store(mode, std::memory_order_release);
}

bool HasGpuFencePassedOnBackend(uint64_t fence)
{
    // Asks the real device directly, bypassing any client, so a back-end device must be recorded.
    return GetBackendDevice().HasGpuFencePassed(fence);
}

void WaitForGpuFenceOnBackend(uint64_t fence)
{
    GetBackendDevice().WaitForGpuFence(fence);
}

GfxDevice* OnWorkerDeviceAttached(GfxDevice* device)
{
    return device;
}

void SetGfxDeviceTeardownHooks(const GfxDeviceTeardownHooks& hooks)
{
    // Replaces the whole set: an entry left null drops the hook installed earlier.
    s_TeardownHooks = hooks;
}
