/*
 * Tracks the jobs that fill mapped device buffers, one table entry per fence number. Scheduling
 * grows the table, maps the buffers, marks the entry pending and starts the job; closing the fence
 * waits for the job, hands the written buffers back to the device and clears the entry. Entries
 * are read and changed under the table's read lock, while growing or releasing the array takes the
 * write lock. At a sync point the fences counted so far are closed, the shared counter returns to
 * zero and the device fences are polled.
 */
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/GfxFenceManager.h"

#include <algorithm>
#include <mutex>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

namespace
{
constexpr int32_t kFenceTableGranularity = 128;
// The only sync point a device is configured with.
constexpr int kDeviceSyncPoint = 0;
constexpr int kAlwaysSyncPoint = 4;

struct JobFenceTable
{
    dynamic_array<JobFenceEntry> entries{kMemGfxDevice};
    // Guards the array's storage, not the entries' content: code that fills entries holds only the
    // read side, so two threads must not fill the same fence at once.
    ReadWriteSpinLock lock;
    // Makes each commit atomic with respect to other completions.
    std::mutex completion;
};

JobFenceTable& FenceTable()
{
    static JobFenceTable table;
    return table;
}

// Works by division, so the alignment need not be a power of two: 100 at 12 gives 111 / 12 * 12 =
// 108. An alignment of 0 returns the value unchanged and avoids dividing by zero.
uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    if (alignment == 0)
        return value;
    return (value + alignment - 1) / alignment * alignment;
}

// A running offset that places items one after another, each at the offset rounded up to its
// stride. After an item that did not wrap past 32 bits the total is a multiple of its stride, so
// a run of items with one stride needs no division (the rounding's divide is what the layout of a
// large batch would wait on, item after item).
struct GeometryRunningOffset
{
    uint32_t total = 0;
    uint32_t multipleOf = 0; // 0: nothing known of the total

    uint32_t Place(uint32_t count, uint32_t stride)
    {
        const uint32_t start = stride == multipleOf ? total : AlignUp(total, stride);
        // Computed in 64 bits to notice a total past 32 bits. A wrapped total is no longer known
        // to be a multiple of the stride, so the next item is rounded again.
        const uint64_t end = uint64_t(start) + uint64_t(count) * stride;
        total = static_cast<uint32_t>(end);
        multipleOf = end == total ? stride : 0;
        return start;
    }
};
}

// CompleteAllGraphicsJobs takes the value as the number of fences to close, from 0 up to value -
// 1, and starts it again at 0.
std::atomic<int32_t>& GraphicsJobCounter()
{
    static std::atomic<int32_t> counter{0};
    return counter;
}

// Must not be called with the table's read lock held, since growing takes the write lock. Growth
// can move the entries, so a reference to one is good only while a read lock is held. A count of
// 129 gives 256 entries.
void EnsureJobFenceCapacity(int32_t count)
{
    if (count <= 0)
        return;
    const size_t wanted = static_cast<size_t>(AlignUp(static_cast<uint32_t>(count), kFenceTableGranularity));
    JobFenceTable& table = FenceTable();
    {
        ReadWriteSpinLock::AutoReadLock read(table.lock);
        if (table.entries.size() >= wanted)
            return;
    }
    ReadWriteSpinLock::AutoWriteLock write(table.lock);
    if (table.entries.size() < wanted)
        table.entries.resize(wanted);
}

size_t GetJobFenceCapacity()
{
    JobFenceTable& table = FenceTable();
    ReadWriteSpinLock::AutoReadLock read(table.lock);
    return table.entries.size();
}

// Does not grow the table: a number outside it is ignored, so EnsureJobFenceCapacity has to come
// first. The entry becomes pending whatever its own flag says.
void OpenJobFence(int32_t fence, const JobFenceEntry& entry)
{
    JobFenceTable& table = FenceTable();
    ReadWriteSpinLock::AutoReadLock read(table.lock);
    if (fence < 0 || static_cast<size_t>(fence) >= table.entries.size())
        return;
    table.entries[fence] = entry;
    table.entries[fence].pending = 1;
}

JobFenceEntry QueryJobFence(int32_t fence)
{
    JobFenceTable& table = FenceTable();
    ReadWriteSpinLock::AutoReadLock read(table.lock);
    if (fence < 0 || static_cast<size_t>(fence) >= table.entries.size())
        return JobFenceEntry();
    return table.entries[fence];
}

namespace
{
// Waits for fence f's job and closes the fence; with a device its mapped buffers are committed.
void CloseJobFence(GfxDevice* device, int32_t fence)
{
    JobFenceTable& table = FenceTable();
    JobGroupHandle job;
    {
        ReadWriteSpinLock::AutoReadLock read(table.lock);
        // A number taken but never scheduled may lie past the table.
        if (fence < 0 || static_cast<size_t>(fence) >= table.entries.size())
            return;
        if (!table.entries[fence].pending)
            return;
        // The handle is copied so that the wait below runs without the lock; otherwise a thread
        // that needs to grow the table would be held up until the job ended.
        job = table.entries[fence].job;
    }
    if (!job.IsNull())
        SyncJobGroup(job);

    ReadWriteSpinLock::AutoReadLock read(table.lock);
    std::lock_guard<std::mutex> commit(table.completion);
    // The table may have been released while the job was waited for.
    if (static_cast<size_t>(fence) >= table.entries.size())
        return;
    JobFenceEntry& entry = table.entries[fence];
    entry.job = job;
    // Another thread may have closed the fence during the wait; this test under the mutex lets
    // only one of them commit the buffers.
    if (!entry.pending)
        return;
    if (entry.kind == kJobFenceMappedBuffers && device != nullptr)
    {
        if (entry.first != nullptr)
            device->FinishBufferWrite(static_cast<GfxBuffer*>(entry.first), entry.firstSize);
        if (entry.second != nullptr)
            device->FinishBufferWrite(static_cast<GfxBuffer*>(entry.second), entry.secondSize);
    }
    entry.first = nullptr;
    entry.second = nullptr;
    entry.pending = 0;
}
}

void CompleteJobFence(GfxDevice& device, int32_t fence)
{
    CloseJobFence(&device, fence);
}

// Still waits for each pending job, but with no device the mapped buffers are dropped without a
// commit.
void AbandonJobFences(int32_t count)
{
    for (int32_t f = 0; f < count; ++f)
        CloseJobFence(nullptr, f);
}

void GfxDevice::RunBufferWriteJobs(const BufferWriteJob* jobs, int count)
{
    if (jobs == nullptr || count <= 0)
        return;
    int32_t largest = -1;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, jobs[i].fence);
    // Done once for the largest number because the loop below runs under the read lock. Fences 2
    // and 130 ask for 131 entries and get 256; with only negative numbers the count is 0 and
    // nothing grows.
    EnsureJobFenceCapacity(largest + 1);

    JobFenceTable& table = FenceTable();
    ReadWriteSpinLock::AutoReadLock read(table.lock);
    for (int i = 0; i < count; ++i)
    {
        const BufferWriteJob& job = jobs[i];
        if (job.fence < 0)
            continue;
        JobFenceEntry& entry = table.entries[job.fence];
        entry.kind = kJobFenceMappedBuffers;
        entry.pending = 1;
        // A buffer is recorded for the commit only if its mapping succeeded. The slots are not
        // cleared here, so the fence's previous use must have been closed, which sets them to
        // null.
        void** objects[2] = {&entry.first, &entry.second};
        uint32_t* sizes[2] = {&entry.firstSize, &entry.secondSize};
        for (int b = 0; b < 2; ++b)
        {
            void* address = nullptr;
            if (job.buffers[b] != nullptr)
            {
                address = BeginBufferWrite(job.buffers[b], job.offsets[b], job.sizes[b]);
                if (address != nullptr)
                {
                    *objects[b] = job.buffers[b];
                    *sizes[b] = job.sizes[b];
                }
            }
            // The job finds its addresses here, so they are set before it is scheduled. An absent
            // or unmapped buffer leaves a null address beside the requested size, so the job has
            // to test the address.
            if (job.jobData != nullptr)
            {
                job.jobData->mapped[b] = address;
                job.jobData->mappedSize[b] = job.sizes[b];
            }
        }
        if (job.function != nullptr)
            ScheduleJob(entry.job, job.function, job.jobData);
    }
}

namespace
{
void* MapGeometryReservation(GfxDevice& device, const GeometryBufferRef& ref, uint32_t bytes)
{
    if (ref.mapped != nullptr)
        return ref.mapped;
    if (ref.buffer == nullptr)
        return nullptr;
    return device.BeginBufferWrite(ref.buffer, GetGeometryBufferOffset(ref), bytes);
}
}

int GfxDevice::ScheduleGeometryJob(int fence, JobForEachFunction itemJob, JobFunction combine, void (*scheduleHook)(JobGroupHandle&), void* jobData,
    GeometryJobItem* items, int count, const GeometryBufferRef& vertices, const GeometryBufferRef& indices)
{
    if (fence < 0 || items == nullptr || count <= 0)
        return 0;
    dynamic_array<GeometryItemLayout> layouts(kMemTempAlloc);
    layouts.resize_uninitialized(size_t(count));
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    // The layout comes first because its totals are the byte counts to map.
    LayoutGeometryJobItems(items, count, layouts.data(), vertexTotal, indexTotal);
    uint8_t* vertexBase = static_cast<uint8_t*>(MapGeometryReservation(*this, vertices, vertexTotal));
    uint8_t* indexBase = static_cast<uint8_t*>(MapGeometryReservation(*this, indices, indexTotal));
    for (int i = 0; i < count; ++i)
    {
        items[i].vertexOutput = vertexBase != nullptr && items[i].vertexCount != 0 ? vertexBase + layouts[size_t(i)].vertexOffset : nullptr;
        items[i].indexOutput = indexBase != nullptr && items[i].indexCount != 0 ? indexBase + layouts[size_t(i)].indexOffset : nullptr;
    }
    EnsureJobFenceCapacity(fence + 1);
    JobFenceTable& table = FenceTable();
    ReadWriteSpinLock::AutoReadLock read(table.lock);
    JobFenceEntry& entry = table.entries[size_t(fence)];
    entry.kind = kJobFenceMappedBuffers;
    entry.pending = 1;
    entry.first = vertices.buffer;
    entry.second = indices.buffer;
    entry.firstSize = vertexTotal;
    entry.secondSize = indexTotal;
    if (itemJob != nullptr)
        ScheduleJobForEach(entry.job, itemJob, jobData, count, combine);
    else if (combine != nullptr)
        ScheduleJob(entry.job, combine, jobData);
    // Runs under the table's read lock, so the hook must not grow or release the table.
    if (scheduleHook != nullptr)
        scheduleHook(entry.job);
    return 0;
}

void GfxDevice::WaitGeometryJob(int* fenceSlot)
{
    if (fenceSlot == nullptr || *fenceSlot == -1)
        return;
    CompleteJobFence(*this, *fenceSlot);
    *fenceSlot = -1;
}

void GfxDevice::CompleteJobFences(int count)
{
    for (int f = 0; f < count; ++f)
        CompleteJobFence(*this, f);
}

void WaitOnAllDeviceGraphicsJobs()
{
    if (IsGfxDeviceCreated())
        GetGfxDeviceInstance().WaitAllJobFences();
}

void CompleteAllGraphicsJobs(GfxDevice& device)
{
    RecycleFrameGeometryBuffers(device);
    // Reading and resetting in one step keeps a number taken at the same moment from being lost:
    // it counts for this batch or the next.
    const int32_t taken = GraphicsJobCounter().exchange(0, std::memory_order_acq_rel);
    device.CompleteJobFences(taken);
}

void SyncGraphicsJobsAtPoint(int point)
{
    if (point != kAlwaysSyncPoint && point != kDeviceSyncPoint)
        return;
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    device.WaitAllJobFences();
    CompleteAllGraphicsJobs(device);
    PollFences();
}

// The write lock waits for current readers. Fences still pending are forgotten without a wait, and
// a CloseJobFence that was waiting for its job then finds the table empty and returns.
void ReleaseJobFenceTable()
{
    JobFenceTable& table = FenceTable();
    ReadWriteSpinLock::AutoWriteLock write(table.lock);
    table.entries.clear_dealloc();
}

// Vertices and indices are laid out separately. 100 vertices of 12 bytes end at 1200; 10 of 32
// bytes then start at 1216 and end at 1536, which is the total, gaps included.
void LayoutGeometryJobItems(const GeometryJobItem* items, int count, GeometryItemLayout* outLayouts, uint32_t& outVertexTotal,
    uint32_t& outIndexTotal)
{
    GeometryRunningOffset vertices;
    GeometryRunningOffset indices;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t vertexOffset = vertices.Place(static_cast<uint32_t>(items[i].vertexCount), static_cast<uint32_t>(items[i].vertexStride));
        const uint32_t indexOffset = indices.Place(static_cast<uint32_t>(items[i].indexCount), static_cast<uint32_t>(items[i].indexStride));
        outLayouts[i] = {vertexOffset, indexOffset};
    }
    outVertexTotal = vertices.total;
    outIndexTotal = indices.total;
}
