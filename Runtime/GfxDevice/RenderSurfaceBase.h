#pragma once
// The header every render surface record starts with; the back end's own fields follow it and
// QuerySurfaceRecordSize reports the whole size.
#include <atomic>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

enum RenderSurfaceFlags : uint32_t
{
    kSurfaceCreateMipmap = 1u << 1,
    kSurfaceCreateFailed = 1u << 6,
    kSurfaceCreateDynamicScale = 1u << 8,
    kSurfaceCreateNoDynamicScale = 1u << 12,
    kSurfaceCreateMemoryless = 1u << 13,
    kSurfaceCreateTopDown = 1u << 15,
};

// Load actions before a surface is used and store actions after.
enum RenderBufferLoadAction : uint8_t
{
    kLoadActionLoad = 0,
    kLoadActionClear = 1,
    kLoadActionDontCare = 2,
};

enum RenderBufferStoreAction : uint8_t
{
    kStoreActionStore = 0,
    kStoreActionResolve = 1,
    kStoreActionStoreAndResolve = 2,
    kStoreActionDontCare = 3,
};

struct RenderSurfaceBase
{
    TextureID textureID;
    uint16_t width;
    uint16_t height;
    uint16_t scaledWidth;
    uint16_t scaledHeight;
    uint16_t depth;
    uint8_t samples;
    uint8_t mipCount;
    uint32_t flags;
    int32_t dim;
    uint8_t loadAction;
    uint8_t storeAction;
    uint8_t colorSurface;
    uint8_t backBuffer;
    uint8_t clientRecord;
    RenderSurfaceBase* resolveSurface;
};
static_assert(sizeof(RenderSurfaceBase) == 40);

// A threaded device's worker marks a failed storage on a record the engine may be reading on
// its own thread: the mark and the reads of the flags that can meet it are atomic.
inline void MarkSurfaceStorageFailed(RenderSurfaceBase& surface)
{
    std::atomic_ref<uint32_t>(surface.flags).fetch_or(kSurfaceCreateFailed, std::memory_order_relaxed);
}
inline uint32_t LoadSurfaceFlags(const RenderSurfaceBase& surface)
{
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(surface.flags)).load(std::memory_order_relaxed);
}
