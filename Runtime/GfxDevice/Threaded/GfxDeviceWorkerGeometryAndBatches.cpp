// The worker's side of geometry jobs and dynamic batches: reservations land in the worker
// thread's own geometry buffers, and the references a job or its draw names are resolved to
// those buffers, since the client wrote them on its own thread.
#include <cstring>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// A reference that resolves to no buffer goes to the job as no reference at all.
GeometryBufferRef ResolveForJob(const GeometryBufferRef& ref)
{
    // Either a buffer or mapped memory is enough to keep the resolved reference. Only when both
    // are null is an empty GeometryBufferRef passed on, so nothing else left in the resolved value
    // reaches the job.
    const GeometryBufferRef resolved = ResolveGeometryBufferRef(ref);
    return resolved.buffer != nullptr || resolved.mapped != nullptr ? resolved : GeometryBufferRef{};
}
}

// Returns true once the id is one of its own, even if the command held nothing to run. For other
// ids it returns false without touching the stream, so the caller can still offer the command
// elsewhere.
bool GfxDeviceWorker::ExecuteGeometryJobCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    switch (id)
    {
        case kGfxCmd_ReserveGeometryBufferSpace:
        {
            const gfxpayload::GeometryReserve reserve = gfxstream::Read<gfxpayload::GeometryReserve>(stream, 8);
            device.ReserveGeometryBufferSpace(static_cast<int>(reserve.target), static_cast<int>(reserve.count), static_cast<int>(reserve.stride));
            return true;
        }
        case kGfxCmd_DrawGeometryAfterJob:
        {
            const gfxpayload::GeometryAfterJob header = gfxstream::Read<gfxpayload::GeometryAfterJob>(stream, 8);
            // The count in the header sets the length of the block that follows it: n range
            // records packed back to back.
            const uint32_t n = static_cast<uint32_t>(header.rangeCount);
            // The temporary copy lives until the end of this case, so the ranges handed to the
            // draw are valid only during the call.
            dynamic_array<DrawRangeRecord> ranges(kMemTempAlloc);
            ranges.resize_uninitialized(n);
            if (const void* source = gfxstream::ReadBlock(stream, n * static_cast<uint32_t>(sizeof(DrawRangeRecord)), 4); source != nullptr && n != 0)
                std::memcpy(ranges.data(), source, n * sizeof(DrawRangeRecord));
            device.DrawGeometryAfterJob(ResolveGeometryBufferRef(header.vertices), static_cast<int>(header.vertexStride), ResolveGeometryBufferRef(header.indices),
                static_cast<int>(header.indexStride), header.fence, ranges.data(), static_cast<int>(n), header.declaration);
            return true;
        }
        case kGfxCmd_RunBufferWriteJobs:
        {
            const gfxpayload::BufferWriteJobs header = gfxstream::Read<gfxpayload::BufferWriteJobs>(stream, 8);
            // The records follow the header as one block, so all of them are read at once: a count
            // of 3 takes three record sizes in a single ReadBlock.
            const uint32_t bytes = header.count * static_cast<uint32_t>(sizeof(gfxpayload::BufferWriteRecord));
            const auto* records = static_cast<const gfxpayload::BufferWriteRecord*>(gfxstream::ReadBlock(stream, bytes, 8));
            // An empty command counts as handled, and RunBufferWriteJobs is not called with zero
            // jobs.
            if (records == nullptr || header.count == 0)
                return true;
            dynamic_array<BufferWriteJob> jobs(kMemTempAlloc);
            jobs.resize_initialized(header.count);
            for (uint32_t i = 0; i < header.count; ++i)
            {
                gfxpayload::BufferWriteRecord record;
                // Copied out byte by byte, so the fields are read from a real BufferWriteRecord
                // and not straight from stream memory.
                std::memcpy(&record, records + i, sizeof(record));
                // One function from the header serves the whole command. The fence, the data and
                // the two buffer ranges come from the record, its first range in slot 0 and its
                // second in slot 1.
                jobs[i].function = header.function;
                jobs[i].fence = record.fence;
                jobs[i].jobData = record.jobData;
                jobs[i].buffers[0] = record.first;
                jobs[i].offsets[0] = record.firstOffset;
                jobs[i].sizes[0] = record.firstSize;
                jobs[i].buffers[1] = record.second;
                jobs[i].offsets[1] = record.secondOffset;
                jobs[i].sizes[1] = record.secondSize;
            }
            // The shared body, whatever the device would do in its own.
            device.GfxDevice::RunBufferWriteJobs(jobs.data(), static_cast<int>(header.count));
            return true;
        }
        case kGfxCmd_ScheduleGeometryJob:
        {
            const gfxpayload::GeometryJob job = gfxstream::Read<gfxpayload::GeometryJob>(stream, 8);
            // The data pointer is a stream entry of its own behind the fixed payload, so it has to
            // be read second.
            void* jobData = gfxstream::ReadPointer(stream);
            // The GfxDevice:: qualifier switches off virtual dispatch, so the base class body runs
            // even on a device that overrides the method.
            device.GfxDevice::ScheduleGeometryJob(job.fence, job.itemJob, job.combine, job.scheduleHook, jobData, job.items, static_cast<int>(job.count),
                ResolveForJob(job.vertices), ResolveForJob(job.indices));
            gfxstream::ReleaseRead(stream);
            return true;
        }
        case kGfxCmd_OpenDynamicBatch:
        {
            // A batch is spread over three kinds of command: the open fixes stride, declaration,
            // limits and topology, each append adds one mesh, and the close ends it. Nothing about
            // the open batch is kept here, so the device depends on the stream's order alone.
            const gfxpayload::DynamicBatchOpen open = gfxstream::Read<gfxpayload::DynamicBatchOpen>(stream, 8);
            device.OpenDynamicBatch(open.valueA, open.valueB, static_cast<int>(open.vertexStride), open.declaration, static_cast<int>(open.maxVertices),
                static_cast<int>(open.maxIndices), static_cast<int>(open.topology));
            return true;
        }
        case kGfxCmd_AppendBatchMesh:
            // The mesh is read and appended in one expression, and the read is released only after
            // the device has returned from it.
            device.AppendBatchMesh(gfxstream::Read<DynamicBatchMesh>(stream, 8));
            gfxstream::ReleaseRead(stream);
            return true;
        case kGfxCmd_CloseDynamicBatch: device.CloseDynamicBatch(gfxstream::Read<int32_t>(stream)); return true;
        default:
            return false;
    }
}
