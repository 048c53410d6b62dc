#pragma once
// Fences for GPU buffers filled on job threads. A caller takes a fence number from the graphics
// job counter, has the device map its buffers and schedule the fill job, and later completes the
// fence through the device, which waits for the job and unmaps the buffers. The table is
// process-wide and shared by every device; numbers restart at 0 at each frame sync point.
#include <atomic>
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"

class GfxBuffer;
class GfxDevice;

// What a buffer-write job finds at the start of its job data: the mapped addresses (null when a
// buffer could not be mapped) and their sizes.
struct BufferWriteJobData
{
    void* mapped[2];
    uint32_t mappedSize[2];
};

struct BufferWriteJob
{
    // The fill job; it runs with the job data once the buffers are mapped.
    JobFunction function = nullptr;
    int32_t fence = 0;
    BufferWriteJobData* jobData = nullptr;
    GfxBuffer* buffers[2] = {nullptr, nullptr};
    uint32_t offsets[2] = {0, 0};
    uint32_t sizes[2] = {0, 0};
};

enum JobFenceKind : int32_t
{
    kJobFenceMappedBuffers = 0,
    kJobFenceComputeUpload = 1,
};

struct JobFenceEntry
{
    int32_t kind = kJobFenceMappedBuffers;
    JobGroupHandle job;
    uint8_t pending = 0;
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstSize = 0;
    uint32_t secondSize = 0;
};

// The process-wide fence-number counter.
std::atomic<int32_t>& GraphicsJobCounter();
inline int32_t TakeGraphicsJobFence() { return GraphicsJobCounter().fetch_add(1, std::memory_order_acq_rel); }

// Grows the table to hold n fences, in steps of 128.
void EnsureJobFenceCapacity(int32_t count);
size_t GetJobFenceCapacity();
// Waits for fence f's job and commits its buffers once; a fence past the table or not pending
// returns at once.
void CompleteJobFence(GfxDevice& device, int32_t fence);
// Waits for the jobs of fences 0 to count - 1 and closes them without committing their buffers:
// for a device being torn down, whose back end and buffers are already gone.
void AbandonJobFences(int32_t count);
// Marks fence f open with its job and mapped objects (the table must hold f).
void OpenJobFence(int32_t fence, const JobFenceEntry& entry);
// Copy of entry f, for inspection; an empty entry past the table.
JobFenceEntry QueryJobFence(int32_t fence);

// Frame sync point: acts at point 4 or at the device's configured point (0).
void SyncGraphicsJobsAtPoint(int point);
// Waits for every fence of the device instance. The object model's WaitOnAllGraphicsJobs reaches
// it through the wait the start-up installs there (the object model sits below the device).
void WaitOnAllDeviceGraphicsJobs();
// Recycles the frame's geometry allocations and completes every fence taken so far on the device.
void CompleteAllGraphicsJobs(GfxDevice& device);
// Frees the table (at exit).
void ReleaseJobFenceTable();

// Where each geometry job item writes inside the reserved space.
struct GeometryItemLayout
{
    uint32_t vertexOffset;
    uint32_t indexOffset;
};
struct GeometryJobItem
{
    void* vertexOutput = nullptr;
    void* indexOutput = nullptr;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    int32_t vertexStride = 0;
    int32_t indexStride = 0;
};
// Aligns each item's start to its stride; returns the vertex and index totals.
void LayoutGeometryJobItems(const GeometryJobItem* items, int count, GeometryItemLayout* outLayouts, uint32_t& outVertexTotal,
    uint32_t& outIndexTotal);
