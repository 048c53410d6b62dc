#pragma once
// A process-wide pool of persistently mapped vertex and index buffers for particle geometry, for
// devices whose commands are recorded on the main thread and run by a graphics worker. Each
// buffer is handed out at most once per frame slot; two slots are in flight, so a buffer the GPU
// may still read is never written. The pool grows between frames on the device's thread.
//
//     GeometryBufferRef ref = ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, bytes);
//     if (ref.buffer == nullptr) ref = AllocateFrameGeometryBuffer(device, kGeometryTargetVertex, bytes);
#include <cstdint>

#include "Runtime/GfxDevice/GeometryBuffers.h"

class GfxBuffer;
class GfxDevice;

// The device services the pool uses.
class ParticleGeometryPoolDevice
{
public:
    using FrameCallback = void (*)(int phase);
    using DeviceFunction = void (*)();

    virtual ~ParticleGeometryPoolDevice() = default;
    virtual bool IsThreadedClient() = 0;
    virtual bool UsesScratchGeometryBuffers() = 0;
    // 0: the client waits for the worker at frame start.
    virtual int GetFrameSyncMode() = 0;
    virtual GfxBuffer* AcquirePoolBuffer(uint32_t bytes, uint32_t usage) = 0;
    virtual void ReleasePoolBuffer(GfxBuffer* buffer) = 0;
    virtual uint64_t GetBufferSize(GfxBuffer* buffer) = 0;
    virtual void* BeginBufferWrite(GfxBuffer* buffer) = 0;
    virtual void EndBufferWrite(GfxBuffer* buffer) = 0;
    // Device slot 271: the device-thread frame callback.
    virtual void RegisterFrameCallback(FrameCallback callback) = 0;
    virtual void RunOnDevice(DeviceFunction function) = 0;
    virtual void InsertAndWaitCPUFence() = 0;
};

class ParticleGeometryBufferPool
{
public:
    static constexpr uint32_t kInitialVertexBufferSize = 32768;
    static constexpr uint32_t kInitialIndexBufferSize = 8192;

    // An empty record when the caller must use a transient buffer.
    static GeometryBufferRef Acquire(GfxDevice& device, uint32_t kind, uint32_t bytes);
    static GeometryBufferRef Acquire(ParticleGeometryPoolDevice& device, uint32_t kind, uint32_t bytes);
    static void Create(ParticleGeometryPoolDevice& device);
    // Phase 0 grows, any other phase remaps.
    static void OnDeviceFrame(int phase);
    static void Shutdown();

    // For inspection.
    static bool Exists();
    static size_t GetEntryCount(int pool);
    static uint32_t GetTargetSize(int pool);
    static uint32_t GetTargetCount(int pool);
};

// The smallest power of 1.5 not below bytes (single precision, truncated).
uint32_t ParticlePoolGrowthSize(uint32_t bytes);
