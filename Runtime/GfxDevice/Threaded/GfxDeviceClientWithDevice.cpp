// Operations the client does not record: geometry jobs and dynamic batches carry more than their
// commands hold here (a job's data, a function per write job, a mesh's layouts and sprite words),
// and a reservation must land in the buffers of the thread that maps it. They run on the real
// device directly when the client does not serialise, and otherwise with the device borrowed from
// the worker for the call: slower than a recorded command, but in order with everything before it.
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"

GeometryReservation* GfxDeviceClient::ReserveGeometryBufferSpace(int target, int count, int stride)
{
    return WithRealDevice([&](GfxDevice& device) { return device.ReserveGeometryBufferSpace(target, count, stride); });
}

void GfxDeviceClient::RunBufferWriteJobs(const BufferWriteJob* jobs, int count)
{
    WithRealDevice([&](GfxDevice& device) { device.RunBufferWriteJobs(jobs, count); });
}

int GfxDeviceClient::ScheduleGeometryJob(int fence, JobForEachFunction itemJob, JobFunction combine, void (*scheduleHook)(JobGroupHandle&), void* jobData, GeometryJobItem* items, int count, const GeometryBufferRef& vertices, const GeometryBufferRef& indices)
{
    return WithRealDevice([&](GfxDevice& device) { return device.ScheduleGeometryJob(fence, itemJob, combine, scheduleHook, jobData, items, count, vertices, indices); });
}

void GfxDeviceClient::OpenDynamicBatch(uint32_t valueA, uint32_t valueB, int vertexStride, VertexDeclaration* declaration, int maxVertices, int maxIndices, int topology)
{
    WithRealDevice([&](GfxDevice& device) { device.OpenDynamicBatch(valueA, valueB, vertexStride, declaration, maxVertices, maxIndices, topology); });
}

void GfxDeviceClient::AppendBatchMesh(const DynamicBatchMesh& mesh)
{
    WithRealDevice([&](GfxDevice& device) { device.AppendBatchMesh(mesh); });
}

void GfxDeviceClient::CloseDynamicBatch(int transformType)
{
    WithRealDevice([&](GfxDevice& device) { device.CloseDynamicBatch(transformType); });
}

GPUSkinPoseBuffer* GfxDeviceClient::MakeSkinPoseBuffer()
{
    return m_RealDevice->MakeSkinPoseBuffer();
}

void GfxDeviceClient::ClearPendingResolveOnActiveTargets()
{
    for (RenderSurfaceBase* target : m_ColorTargets)
        MarkSurfaceUsage(target, 0);
    MarkSurfaceUsage(m_DepthTarget, 0);
    WithRealDevice([&](GfxDevice& device) { device.ClearPendingResolveOnActiveTargets(); });
}

void GfxDeviceClient::ClearPendingResolve(RenderSurfaceBase* surface)
{
    MarkSurfaceUsage(surface, 0);
    WithRealDevice([&](GfxDevice& device) { device.ClearPendingResolve(RealSurfaceOf(surface)); });
}

