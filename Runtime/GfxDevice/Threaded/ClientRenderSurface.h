#pragma once
// The device client's render-surface record: the handle the engine holds for a surface. It starts
// with the surface description, kept current on the client, and holds the real device's surface
// once the worker has made it. Real surfaces carry 0 in the client-record mark.
#include <cstdint>
#include <cstring>

#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"

struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* real;
    uint32_t value;
    // 0 untouched, 1 cleared, 2 drawn into, 3 unbound after use.
    uint32_t usage;
};
static_assert(sizeof(ClientRenderSurface) == 56, "the client's surface record is 56 bytes");

inline bool IsClientSurfaceRecord(const RenderSurfaceBase* surface) { return surface != nullptr && surface->clientRecord != 0; }

// The real surface behind a handle: a record's real surface; a real surface (or null) stands for itself.
inline RenderSurfaceBase* RealSurfaceOf(const RenderSurfaceBase* surface)
{
    if (IsClientSurfaceRecord(surface))
        return static_cast<const ClientRenderSurface*>(surface)->real;
    return const_cast<RenderSurfaceBase*>(surface);
}

// Marks a record's usage; real surfaces carry none.
inline void MarkSurfaceUsage(RenderSurfaceBase* surface, uint32_t usage)
{
    if (IsClientSurfaceRecord(surface))
        static_cast<ClientRenderSurface*>(surface)->usage = usage;
}
inline uint32_t SurfaceUsage(const RenderSurfaceBase* surface)
{
    return IsClientSurfaceRecord(surface) ? static_cast<const ClientRenderSurface*>(surface)->usage : 0;
}

// The record's description goes to its real surface, which is no record itself.
inline void CopyDescriptionToReal(const RenderSurfaceBase* surface)
{
    RenderSurfaceBase* real = RealSurfaceOf(surface);
    if (real == nullptr || real == surface)
        return;
    std::memcpy(static_cast<void*>(real), surface, sizeof(RenderSurfaceBase));
    real->clientRecord = 0;
    real->resolveSurface = RealSurfaceOf(surface->resolveSurface);
}

// A real surface's resolve target is the real surface of its record's.
inline RenderSurfaceBase* RealSurfaceWithResolve(const RenderSurfaceBase* surface)
{
    RenderSurfaceBase* real = RealSurfaceOf(surface);
    if (real != nullptr && real != surface)
        real->resolveSurface = RealSurfaceOf(surface->resolveSurface);
    return real;
}

// The setup with every record replaced by its real surface; a bound target that is null, or a
// record without a real surface yet, stands for the device's back buffer.
inline RenderTargetSetup RealTargetSetup(const RenderTargetSetup& setup, RenderSurfaceBase* backColor, RenderSurfaceBase* backDepth)
{
    RenderTargetSetup real = setup;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        real.color[i] = RealSurfaceWithResolve(real.color[i]);
        if (real.color[i] == nullptr && i < setup.colorCount)
            real.color[i] = backColor;
    }
    real.depth = RealSurfaceWithResolve(real.depth);
    if (real.depth == nullptr)
        real.depth = backDepth;
    return real;
}

inline RenderPassSetup RealRenderPass(const RenderPassSetup& setup)
{
    RenderPassSetup real = setup;
    for (RenderPassAttachment& attachment : real.attachments)
        attachment.surface = RealSurfaceWithResolve(attachment.surface);
    return real;
}
