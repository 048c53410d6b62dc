#pragma once
// A render surface as the GLES device keeps it: the engine's header, then the GL objects.
// Aliased surfaces share their GL objects through the shared reference count.
#include <cstdint>

#include "Runtime/GfxDevice/RenderSurfaceBase.h"

// The surface has no GL storage of its own (a display surface the platform owns, or one whose
// storage failed).
constexpr uint32_t kSurfaceNoGpuStorage = 1u << 6;
constexpr uint32_t kSurfaceSRGB = 1u << 2;
constexpr uint32_t kSurfaceDepthCompare = 1u << 3;
// With mipmaps: they are made when rendering to the surface ends.
constexpr uint32_t kSurfaceAutoGenerateMips = 1u << 7;
// A 2D array whose layers are the views of one multiview pass.
constexpr uint32_t kSurfaceMultiview = 1u << 9;
// Sampled as a multisampled texture rather than resolved.
constexpr uint32_t kSurfaceBoundMultisampled = 1u << 14;

struct RenderSurfaceGLES : RenderSurfaceBase
{
    uint32_t* sharedRefCount;
    uint32_t renderbuffer;      // colour, or depth when the surface is not a texture
    uint32_t graphicsFormat;
    uint32_t stencilRenderbuffer;
};
static_assert(sizeof(RenderSurfaceGLES) == 64);

inline bool HasGpuStorage(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceNoGpuStorage) == 0;
}
