// Operations the client does not record. They run on the real device directly when the client
// does not serialise, and otherwise with the device borrowed from the worker for the call: slower
// than a recorded command, but in order with everything before it.
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"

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

