#pragma once
// Reference-counted records that renderers hand to the device. With a client device the last
// reference may be dropped on the worker thread, so the device owns their release.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Memory/MemoryManager.h"

class GfxDevice;

// Bone matrices produced by a skinning job.
struct BoneMatrixRecord
{
    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    Matrix4x4f* bones = nullptr;
    int32_t boneCount = 0;
    JobGroupHandle job{};
};

struct SharedTextureData
{
    explicit SharedTextureData(MemLabelId memoryLabel) : label(memoryLabel), bytes(memoryLabel) {}
    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    dynamic_array<uint8_t> bytes;
};

// Arguments of an asynchronous render command; subclasses carry the command's data.
struct GfxDeviceAsyncCommandArg
{
    explicit GfxDeviceAsyncCommandArg(MemLabelId memoryLabel) : label(memoryLabel) {}
    virtual ~GfxDeviceAsyncCommandArg() = default;
    MemLabelId label;
    std::atomic<int32_t> refCount{1};
};

// One job's argument of an asynchronous render command: the device sets the device the job draws with
// before the job and calls ReleaseAfterJob once the job is done with it.
struct GfxDeviceAsyncCommandArgScratch : GfxDeviceAsyncCommandArg
{
    using GfxDeviceAsyncCommandArg::GfxDeviceAsyncCommandArg;
    // Subclasses drop what only the job needed, then call this to forget the device.
    virtual void ReleaseAfterJob() { device = nullptr; }
    GfxDevice* device = nullptr;
};

// True for the caller that dropped the last reference (after a full barrier). On x86-64 the locked decrement
// itself is that barrier; a separate fence would only add a second locked instruction per release.
inline bool DropSharedReference(std::atomic<int32_t>& refCount)
{
    if (refCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return false;
#if !defined(__x86_64__)
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
    return true;
}

// The last reference destroys the record and frees it with its own label.
template<class TRecord>
void DropAndFreeRecord(TRecord* record)
{
    if (record == nullptr || !DropSharedReference(record->refCount))
        return;
    const MemLabelId label = record->label;
    ORVAN_DELETE(record, label);
}
