#pragma once
// GPU memory that CPU and job-thread geometry is written into. Every thread that reserves vertex or
// index space gets its own pair of dynamic buffers (no lock per reservation); whole buffers can
// also be taken for one frame and are recycled at the graphics-job sync point.
#include <atomic>
#include <cstdint>

#include "Runtime/Threads/LockFreeNode.h"

class GfxDevice;
class GfxBuffer;

// CPU-visible memory that backs a dynamic buffer on devices with scratch memory; the device makes
// and fills it, this layer only frees it.
struct DynamicBufferScratch
{
    virtual ~DynamicBufferScratch() = default;
};

enum GeometryBufferTarget : uint32_t
{
    kGeometryTargetNone = 0,
    kGeometryTargetVertex = 1,
    kGeometryTargetIndex = 2,
};

// Decided once per process: 5 → 2, and 1 when appending is not allowed.
enum GeometryBufferMode : int32_t
{
    kGeometryBufferModeRestart = 1,
    kGeometryBufferModeAppend = 2,
    kGeometryBufferModeUndecided = 5,
};

struct GeometryBufferRef
{
    GfxBuffer* buffer = nullptr;
    uint8_t frameAllocation = 0;
    uint32_t target = kGeometryTargetNone;
    DynamicBufferScratch* scratch = nullptr;
    void* mapped = nullptr;
};
static_assert(sizeof(GeometryBufferRef) == 32, "geometry references are passed around as 32-byte records");

// One target's buffer of a thread and the byte range of its current reservation.
struct GeometryReservation
{
    GeometryBufferRef ref;
    uint64_t start = 0;
    uint64_t end = 0;
};

struct ThreadGeometryBuffers
{
    LockFreeNode link{};
    GeometryReservation vertex;
    GeometryReservation index;

    GeometryReservation& ForTarget(uint32_t target) { return target == kGeometryTargetIndex ? index : vertex; }
};

// Minimum per-thread buffer sizes and the rounding of every buffer size.
constexpr uint64_t kMinThreadVertexBufferSize = 0x100000;
constexpr uint64_t kMinThreadIndexBufferSize = 0x20000;
constexpr uint64_t kVertexBufferSizeGranularity = 64 * 1024;
constexpr uint64_t kIndexBufferSizeGranularity = 2 * 1024;

uint64_t RoundGeometryBufferSize(uint32_t target, uint64_t size);
// The mode a renderer needs; keepAppending is the capability that lets GL keep appending.
GeometryBufferMode ChooseGeometryBufferMode(int renderer, bool keepAppending);
GeometryBufferMode GetGeometryBufferMode();
bool UsesScratchGeometryMemory(const GfxDevice& device);

// The calling thread's record, created and registered on first use.
ThreadGeometryBuffers& GetThreadGeometryBuffers();

// The body of GfxDevice::ReserveGeometryBufferSpace: reserves count × stride bytes in the calling
// thread's buffer of the target and answers that thread's slot.
GeometryReservation* ReserveThreadGeometrySpace(GfxDevice& device, uint32_t target, int count, int stride);
// One reservation in a given slot under a given mode (the step after the mode is known).
void ReserveInGeometrySlot(GfxDevice& device, GeometryReservation& slot, uint32_t target, uint64_t bytes, uint32_t stride, GeometryBufferMode mode);

GeometryBufferRef ReserveThreadGeometryBuffer(GfxDevice& device, uint32_t target, int count, int stride);
uint64_t GetGeometryBufferOffset(const GeometryBufferRef& ref);
GeometryBufferRef ResolveGeometryBufferRef(const GeometryBufferRef& ref);

GeometryBufferRef AllocateFrameGeometryBuffer(GfxDevice& device, uint32_t target, uint64_t size);
void RecycleFrameGeometryBuffers(GfxDevice& device);
void ReleaseAllThreadGeometryBuffers(GfxDevice& device);
// Shutdown release of the frame allocations, the pools and every thread's buffers of the current device.
void ReleaseAllGeometryBuffers();
void ReleaseAllGeometryBuffersOf(GfxDevice& device);
