// Operations the client does not record: a dynamic batch's meshes carry more than their command
// holds (the source and batch layouts, the sprite words), and a batch lives on one thread from its
// open to its close. They run on the real device directly when the client does not serialise, and
// otherwise with the device borrowed from the worker for the call: slower than a recorded command,
// but in order with everything before it.
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"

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

