#pragma once
// The process-wide device records: the device instance the engine talks to, the real (back-end)
// device, the thread that owns the real device and the threading mode. They are read from any
// thread without a lock, so each is an atomic (acquire loads, release stores).
#include <mutex>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Threads/CurrentThread.h"

class GfxDevice;

bool IsGfxDeviceCreated();
GfxDevice& GetGfxDeviceInstance();
GfxDevice& GetGfxDeviceInstanceTwin();
GfxDevice* GetGfxDeviceInstancePointer();
void SetGfxDeviceInstance(GfxDevice* device);
// Releases every thread's geometry buffers, deletes the device instance, then the graphics
// globals that outlive a device. Nothing when there is no device instance.
void DestroyGfxDeviceInstance();

GfxDevice& GetBackendDevice();
GfxDevice& GetBackendDeviceTwin();
GfxDevice* GetBackendDevicePointer();
void SetBackendDevice(GfxDevice* device);
void DestroyBackendDevice();

bool IsBackendDeviceOwnerThread();
ThreadID GetBackendDeviceOwnerThread();
// Records the owner, then tells the real device (when one exists).
void SetBackendDeviceOwnerThread(ThreadID thread);

// The process-wide recursive graphics-device mutex (taken where a device creates shared
// objects on first use from any thread).
std::recursive_mutex& GetGfxDeviceMutex();

DeviceThreadingMode GetGfxThreadingMode();
void SetGfxThreadingMode(DeviceThreadingMode mode);

bool HasGpuFencePassedOnBackend(uint64_t fence);
void WaitForGpuFenceOnBackend(uint64_t fence);
// Hook for the worker thread when it takes the real device over; does nothing.
GfxDevice* OnWorkerDeviceAttached(GfxDevice* device);

// Work that device destruction runs for globals other areas own (geometry buffers, the
// capability tables, the render-surface record and release queue). Each is optional.
struct GfxDeviceTeardownHooks
{
    void (*releaseAllGeometryBuffers)() = nullptr;
    void (*releaseCapsTables)() = nullptr;
    void (*releaseRenderSurfaceGlobals)() = nullptr;
};
void SetGfxDeviceTeardownHooks(const GfxDeviceTeardownHooks& hooks);
