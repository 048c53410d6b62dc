/*
 * Frees reference-counted GPU geometry buffers once their last holder lets go, and swaps a shared
 * set for an empty one before a holder writes.
 */
#include "Runtime/GfxDevice/MeshBuffers.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"

void MeshBuffers::Release(GfxDevice& device)
{
    if (!DropSharedReference(refCount))
        return;
    DeleteBuffers(device);
    // The label is a member of the object being freed, so it is copied out first.
    const MemLabelId memoryLabel = label;
    MeshBuffers* self = this;
    ORVAN_DELETE(self, memoryLabel);
}

void MeshBuffers::DeleteBuffers(GfxDevice& device)
{
    if (indexBuffer != nullptr)
        device.ReleaseGpuBuffer(indexBuffer);
    indexBuffer = nullptr;
    for (MeshBufferStream& stream : streams)
    {
        if (stream.buffer != nullptr)
            device.ReleaseGpuBuffer(stream.buffer);
        if (stream.computeBufferID != 0)
            device.ReleaseComputeBufferID(stream.computeBufferID);
        stream = MeshBufferStream{};
    }
    // The format is only forgotten, because the format manager owns it.
    format = nullptr;
}

bool MeshBuffers::HasBuffers() const
{
    if (indexBuffer != nullptr)
        return true;
    for (const MeshBufferStream& stream : streams)
    {
        if (stream.buffer != nullptr)
            return true;
    }
    return false;
}

void MakeMeshBuffersExclusive(MeshBuffers*& buffers, MemLabelId label, GfxDevice& device)
{
    // A count of one means the caller is the sole holder and keeps its set, buffers included; null
    // falls through to a new set.
    if (buffers != nullptr && buffers->refCount.load(std::memory_order_acquire) == 1)
        return;
    MeshBuffers* fresh = ORVAN_NEW(MeshBuffers, label, label);
    if (buffers != nullptr)
        buffers->Release(device);
    buffers = fresh;
}
