// Geometry jobs through the client: with a worker thread, reservations, buffer-write jobs and
// geometry jobs are performed by the worker in its own geometry buffers, which the job's draw then
// reads; without one they go straight to the real device.
#include <cstring>

#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRouting.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
bool IsGivenReference(const GeometryBufferRef& ref) { return ref.target != kGeometryTargetNone || ref.buffer != nullptr || ref.mapped != nullptr; }
}

GeometryReservation* GfxDeviceClient::ReserveGeometryBufferSpace(int target, int count, int stride)
{
    if (!IsThreaded())
        return m_RealDevice->ReserveGeometryBufferSpace(target, count, stride);
    gfxstream::WriteId(Stream(), kGfxCmd_ReserveGeometryBufferSpace);
    gfxstream::Write(Stream(), gfxpayload::GeometryReserve{static_cast<uint32_t>(target), static_cast<uint64_t>(count), static_cast<uint64_t>(stride)}, 8);
    Submit();
    // The space is the worker's: callers keep the reference to their own thread's buffer, which
    // the worker resolves to its own.
    return nullptr;
}

void GfxDeviceClient::RunBufferWriteJobs(const BufferWriteJob* jobs, int count)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(RunBufferWriteJobs(jobs, count));
    if (jobs == nullptr || count <= 0)
        return;
    // A command names one job function: each run of jobs that share one is its own command.
    for (int first = 0; first < count;)
    {
        int end = first + 1;
        while (end < count && jobs[end].function == jobs[first].function)
            ++end;
        const uint32_t n = static_cast<uint32_t>(end - first);
        gfxstream::WriteId(Stream(), kGfxCmd_RunBufferWriteJobs);
        gfxstream::Write(Stream(), gfxpayload::BufferWriteJobs{jobs[first].function, n}, 8);
        const uint32_t bytes = n * static_cast<uint32_t>(sizeof(gfxpayload::BufferWriteRecord));
        if (auto* records = static_cast<uint8_t*>(gfxstream::Reserve(Stream(), bytes, 8)))
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                const BufferWriteJob& job = jobs[first + static_cast<int>(i)];
                const gfxpayload::BufferWriteRecord record{job.fence, job.jobData, job.buffers[0], job.offsets[0], job.sizes[0], job.buffers[1], job.offsets[1],
                    job.sizes[1]};
                std::memcpy(records + i * sizeof(record), &record, sizeof(record));
            }
        }
        Submit();
        first = end;
    }
}

int GfxDeviceClient::ScheduleGeometryJob(int fence, JobForEachFunction itemJob, JobFunction combine, void (*scheduleHook)(JobGroupHandle&), void* jobData,
    GeometryJobItem* items, int count, const GeometryBufferRef& vertices, const GeometryBufferRef& indices)
{
    const bool vertexGiven = IsGivenReference(vertices);
    const bool indexGiven = IsGivenReference(indices);
    // Only space the worker must map goes to it; mapped frame memory is filled from here.
    const bool unmapped = (vertexGiven && vertices.mapped == nullptr) || (indexGiven && indices.mapped == nullptr);
    if (!IsThreaded() || !unmapped)
        return m_RealDevice->ScheduleGeometryJob(fence, itemJob, combine, scheduleHook, jobData, items, count, vertices, indices);
    gfxstream::WriteId(Stream(), kGfxCmd_ScheduleGeometryJob);
    gfxstream::Write(Stream(), gfxpayload::GeometryJob{fence, itemJob, combine, scheduleHook, items, static_cast<uint32_t>(count),
                                   vertexGiven ? vertices : GeometryBufferRef{}, indexGiven ? indices : GeometryBufferRef{}}, 8);
    gfxstream::WritePointer(Stream(), jobData);
    Submit();
    return 1;
}
