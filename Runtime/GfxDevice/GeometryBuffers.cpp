/*
 * Hands out GPU buffer space for geometry in two ways. Each thread owns a vertex slot and an index
 * slot that its reservations fill by appending or restarting, under a mode fixed once for the
 * process. Frame allocations are separate buffers that RecycleFrameGeometryBuffers returns to
 * pools for reuse. A reference to a thread slot holds no offset, so GetGeometryBufferOffset reads
 * it from the calling thread's slot and reports the latest reservation only.
 * ReleaseAllGeometryBuffersOf frees both kinds, reaching other threads' slots through a shared
 * registry.
 */
#include "Runtime/GfxDevice/GeometryBuffers.h"

#include <algorithm>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeStack.h"

namespace
{
// Leaves the undecided value once, at the first reservation, and keeps the chosen mode from then
// on.
std::atomic<int32_t> s_Mode{kGeometryBufferModeUndecided};
// Stays valid for the thread's life, because releasing buffers empties the record but does not
// free it.
thread_local ThreadGeometryBuffers* t_Buffers = nullptr;

// Every thread's record, so that device shutdown can reach buffers of threads that are idle.
LockFreeStack& Registry()
{
    static LockFreeStack* registry = CreateLockFreeStack();
    return *registry;
}

// Frame allocations and the pools they return to. Only the rendering thread touches these.
struct FrameGeometryState
{
    dynamic_array<GeometryBufferRef> frameAllocations{kMemGfxDevice};
    dynamic_array<GeometryBufferRef> scratchPools[2] = {dynamic_array<GeometryBufferRef>(kMemGfxDevice), dynamic_array<GeometryBufferRef>(kMemGfxDevice)};
    // Whole buffers of non-scratch devices, kept for reuse by size and target.
    dynamic_array<GfxBuffer*> freeBuffers{kMemGfxDevice};
};

FrameGeometryState& FrameState()
{
    static FrameGeometryState state;
    return state;
}

dynamic_array<GeometryBufferRef>& ScratchPool(uint32_t target)
{
    return FrameState().scratchPools[target == kGeometryTargetVertex ? 0 : 1];
}

void CreateThreadGeometryBuffer(GfxDevice& device, GeometryBufferRef& ref, uint32_t target, uint64_t bytes, GeometryBufferMode mode)
{
    const uint64_t minimum = target == kGeometryTargetVertex ? kMinThreadVertexBufferSize : kMinThreadIndexBufferSize;
    const uint64_t size = RoundGeometryBufferSize(target, std::max(bytes, minimum));
    // Cleared first because the test below relies on it: a null after creation means the device
    // supplied no scratch memory.
    ref.scratch = nullptr;
    ref.buffer = device.CreateDynamicBuffer(&ref.scratch, size, target, mode);
    if (ref.scratch == nullptr && ref.buffer != nullptr)
        device.FillNewGpuBuffer(ref.buffer, nullptr, 0);
}

void ReleaseGeometryBufferRef(GfxDevice& device, GeometryBufferRef& ref)
{
    if (ref.scratch != nullptr)
        ORVAN_DELETE(ref.scratch, kMemGfxDevice);
    if (ref.buffer != nullptr)
        device.ReleaseGpuBuffer(ref.buffer);
    ref.buffer = nullptr;
    ref.scratch = nullptr;
    ref.mapped = nullptr;
    // The target is wiped too, so a caller that goes on using the slot has to set it again.
    ref.target = kGeometryTargetNone;
}

void ReleaseAllGeometryBuffersCallback() { ReleaseAllGeometryBuffers(); }

void DecideGeometryBufferMode(const GfxDevice& device)
{
    int32_t expected = kGeometryBufferModeUndecided;
    if (s_Mode.load(std::memory_order_acquire) != kGeometryBufferModeUndecided)
        return;
    // The final mode is computed before it is published, so no thread can see "append" on a
    // renderer that must restart.
    const GeometryBufferMode mode = ChooseGeometryBufferMode(device.GetRenderer(), GetGraphicsCaps().keepGLGeometryBuffersAppending);
    // Threads may race to this point; only the one whose exchange succeeds registers the cleanup
    // callback, so it is registered once.
    if (s_Mode.compare_exchange_strong(expected, mode, std::memory_order_acq_rel))
        GetGlobalCallbacks().engineCleanupBegin.Register(&ReleaseAllGeometryBuffersCallback);
}
}

// Rounds up to a whole multiple, leaving zero at zero; with a granularity of 1024, 1025 would
// become 2048. Frame buffers depend on this, as they are reused by exact rounded size.
uint64_t RoundGeometryBufferSize(uint32_t target, uint64_t size)
{
    const uint64_t granularity = target == kGeometryTargetVertex ? kVertexBufferSizeGranularity : kIndexBufferSizeGranularity;
    return (size + granularity - 1) / granularity * granularity;
}

// Metal restarts at the buffer's beginning for every reservation, the GL renderers do so unless
// told to keep appending, and the remaining renderers append.
GeometryBufferMode ChooseGeometryBufferMode(int renderer, bool keepAppending)
{
    if (renderer == ApiKindMetal)
        return kGeometryBufferModeRestart;
    const bool gl = renderer == ApiKindGLES2 || renderer == ApiKindGLES3 || renderer == ApiKindDesktopGL;
    return gl && !keepAppending ? kGeometryBufferModeRestart : kGeometryBufferModeAppend;
}

GeometryBufferMode GetGeometryBufferMode() { return static_cast<GeometryBufferMode>(s_Mode.load(std::memory_order_acquire)); }

bool UsesScratchGeometryMemory(const GfxDevice& device) { return device.GetRenderer() == ApiKindMetal; }

ThreadGeometryBuffers& GetThreadGeometryBuffers()
{
    if (t_Buffers == nullptr)
    {
        void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(ThreadGeometryBuffers), 8);
        ThreadGeometryBuffers* record = new (memory) ThreadGeometryBuffers();
        record->vertex.ref.target = kGeometryTargetVertex;
        record->index.ref.target = kGeometryTargetIndex;
        // The link points back to its record so that ReleaseAllThreadGeometryBuffers can get from
        // a registry node to the slots. The record is filled in before the push makes it visible
        // to other threads.
        record->link.data[0] = record;
        Registry().Push(&record->link);
        t_Buffers = record;
    }
    return *t_Buffers;
}

// Moves the slot to a new range of the requested bytes, creating or enlarging its buffer when
// needed. The previous range is forgotten, so its offset must have been read before this call.
void ReserveInGeometrySlot(GfxDevice& device, GeometryReservation& slot, uint32_t target, uint64_t bytes, uint32_t stride, GeometryBufferMode mode)
{
    GeometryBufferRef& ref = slot.ref;
    if (ref.buffer == nullptr)
    {
        CreateThreadGeometryBuffer(device, ref, target, bytes, mode);
        ref.target = target;
        slot.end = 0;
    }
    if (ref.scratch != nullptr)
    {
        // Scratch-backed buffers get memory for this request alone, so the range begins at 0 and
        // the mode does not matter.
        device.AllocateDynamicBufferMemory(ref.scratch, ref.buffer, bytes);
        slot.start = 0;
        slot.end = bytes;
        return;
    }
    // A missing buffer counts as capacity zero, so a non-empty request tries the creation again
    // below.
    const uint64_t capacity = ref.buffer != nullptr ? ref.buffer->GetDesc().size : 0;
    if (mode == kGeometryBufferModeAppend)
    {
        const uint64_t step = stride != 0 ? stride : 1;
        // The start is aligned to the stride so that it is a whole vertex or index number: an end
        // of 100 with stride 32 starts at 128, and 64 bytes then end at 192.
        const uint64_t offset = (slot.end + step - 1) / step * step;
        // Testing the offset first keeps the subtraction from wrapping below zero.
        if (offset <= capacity && bytes <= capacity - offset)
        {
            slot.start = offset;
            slot.end = offset + bytes;
            return;
        }
    }
    // Reached in restart mode or when appending ran out of room. A request that fits reuses the
    // buffer from 0; a larger one replaces it, and the old contents are not copied.
    if (bytes > capacity)
    {
        if (ref.buffer != nullptr)
            device.ReleaseGpuBuffer(ref.buffer);
        ref.buffer = nullptr;
        CreateThreadGeometryBuffer(device, ref, target, bytes, mode);
    }
    slot.start = 0;
    slot.end = bytes;
}

GeometryReservation* ReserveThreadGeometrySpace(GfxDevice& device, uint32_t target, int count, int stride)
{
    GeometryReservation& slot = GetThreadGeometryBuffers().ForTarget(target);
    // The mode has to be settled before GetGeometryBufferMode is read below. A slot that already
    // has a buffer has been through here, so the check is skipped.
    if (slot.ref.buffer == nullptr)
        DecideGeometryBufferMode(device);
    // Negative counts or strides become zero, and the product is taken in 64 bits so that large
    // requests do not overflow.
    const uint64_t bytes = uint64_t(uint32_t(std::max(count, 0))) * uint64_t(uint32_t(std::max(stride, 0)));
    ReserveInGeometrySlot(device, slot, target, bytes, uint32_t(std::max(stride, 0)), GetGeometryBufferMode());
    return &slot;
}

// Reserves through the device and returns a copy of the slot's reference, marked as thread memory
// so that offset lookups go to the slot. If the device returns null, the slot's present reference
// is used.
GeometryBufferRef ReserveThreadGeometryBuffer(GfxDevice& device, uint32_t target, int count, int stride)
{
    GeometryReservation* slot = device.ReserveGeometryBufferSpace(int(target), count, stride);
    GeometryBufferRef ref = slot != nullptr ? slot->ref : GetThreadGeometryBuffers().ForTarget(target).ref;
    ref.frameAllocation = 0;
    ref.target = target;
    return ref;
}

uint64_t GetGeometryBufferOffset(const GeometryBufferRef& ref)
{
    if (ref.frameAllocation != 0 || ref.target == kGeometryTargetNone)
        return 0;
    return GetThreadGeometryBuffers().ForTarget(ref.target).start;
}

// Growing a slot swaps its buffer, so a stored copy of a thread reference may name a released one;
// this fetches the calling thread's current buffer. Frame allocations come back unchanged.
GeometryBufferRef ResolveGeometryBufferRef(const GeometryBufferRef& ref)
{
    if (ref.frameAllocation != 0 || ref.target == kGeometryTargetNone)
        return ref;
    GeometryBufferRef own = GetThreadGeometryBuffers().ForTarget(ref.target).ref;
    own.frameAllocation = 0;
    own.target = ref.target;
    return own;
}

GeometryBufferRef AllocateFrameGeometryBuffer(GfxDevice& device, uint32_t target, uint64_t size)
{
    FrameGeometryState& state = FrameState();
    const uint64_t rounded = RoundGeometryBufferSize(target, size);
    GeometryBufferRef ref;
    ref.frameAllocation = 1;
    ref.target = target;
    if (UsesScratchGeometryMemory(device))
    {
        dynamic_array<GeometryBufferRef>& pool = ScratchPool(target);
        if (pool.empty())
        {
            GeometryBufferRef entry;
            entry.target = target;
            entry.buffer = device.CreateDynamicBuffer(&entry.scratch, rounded, target, kGeometryBufferModeRestart);
            pool.push_back(entry);
        }
        // Any pooled entry will do whatever its earlier size, because its memory is allocated anew
        // for this request just below.
        const GeometryBufferRef entry = pool.back();
        pool.pop_back();
        ref.buffer = entry.buffer;
        ref.scratch = entry.scratch;
        device.AllocateDynamicBufferMemory(ref.scratch, ref.buffer, rounded);
        ref.mapped = device.GetDynamicBufferPointer(ref.buffer);
    }
    else
    {
        dynamic_array<GfxBuffer*>& free = state.freeBuffers;
        auto match = std::find_if(free.begin(), free.end(), [&](GfxBuffer* buffer) {
            return buffer->GetDesc().size == rounded && buffer->GetDesc().target == target;
        });
        if (match != free.end())
        {
            // The last entry fills the gap, so removal is cheap but the list keeps no order.
            ref.buffer = *match;
            *match = free.back();
            free.pop_back();
        }
        else
        {
            GfxBufferDesc desc;
            desc.size = rounded;
            desc.target = target;
            desc.usage = kGfxBufferModeDynamic;
            ref.buffer = device.AllocateGpuBuffer(desc);
            if (ref.buffer != nullptr)
                device.FillNewGpuBuffer(ref.buffer, nullptr, 0);
        }
    }
    // Recorded even if creation failed; recycling skips entries with neither scratch nor buffer.
    state.frameAllocations.push_back(ref);
    return ref;
}

// Returns the frame's buffers to their pools, from which the next allocation may hand them out
// again, so references from before this call must no longer be used.
void RecycleFrameGeometryBuffers(GfxDevice&)
{
    FrameGeometryState& state = FrameState();
    for (const GeometryBufferRef& ref : state.frameAllocations)
    {
        if (ref.scratch != nullptr)
        {
            GeometryBufferRef entry = ref;
            // The pointer belonged to the finished allocation; the next one asks the device for a
            // fresh pointer.
            entry.mapped = nullptr;
            entry.frameAllocation = 0;
            ScratchPool(ref.target).push_back(entry);
        }
        else if (ref.buffer != nullptr)
            state.freeBuffers.push_back(ref.buffer);
    }
    state.frameAllocations.clear();
}

void ReleaseAllThreadGeometryBuffers(GfxDevice& device)
{
    // Detaches the whole chain, empties each record's slots and pushes the same chain back, so
    // threads keep their records and create new buffers on their next reservation. No lock guards
    // the slots, so their threads must not be reserving meanwhile.
    LockFreeNode* first = Registry().PopAll();
    LockFreeNode* last = nullptr;
    for (LockFreeNode* node = first; node != nullptr; node = node->next)
    {
        ThreadGeometryBuffers* record = static_cast<ThreadGeometryBuffers*>(node->data[0]);
        for (GeometryReservation* slot : {&record->vertex, &record->index})
        {
            const uint32_t target = slot == &record->vertex ? kGeometryTargetVertex : kGeometryTargetIndex;
            ReleaseGeometryBufferRef(device, slot->ref);
            slot->ref.target = target;
            slot->start = 0;
            slot->end = 0;
        }
        last = node;
    }
    if (first != nullptr)
        Registry().PushAll(first, last);
}

// Does nothing when no device exists.
void ReleaseAllGeometryBuffers()
{
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        ReleaseAllGeometryBuffersOf(*device);
}

void ReleaseAllGeometryBuffersOf(GfxDevice& device)
{
    // Must come first: it moves outstanding frame allocations into the pools, where the loops
    // below release them. Clearing the list directly would lose those buffers.
    RecycleFrameGeometryBuffers(device);
    FrameGeometryState& state = FrameState();
    state.frameAllocations.clear_dealloc();
    for (dynamic_array<GeometryBufferRef>& pool : state.scratchPools)
    {
        for (GeometryBufferRef& entry : pool)
            ReleaseGeometryBufferRef(device, entry);
        pool.clear_dealloc();
    }
    for (GfxBuffer* buffer : state.freeBuffers)
        device.ReleaseGpuBuffer(buffer);
    state.freeBuffers.clear_dealloc();
    device.EnsureDynamicVBO().ResetThreadBuffers();
}
