/*
 * Keeps a mutex-guarded list of the display surfaces that exist, so that a plain render surface
 * pointer can be recognised as one of them by its address alone. Creation adds to the list, the
 * lookup only compares pointers and never reads through them, and deletion goes through the same
 * list, leaving records of another kind alone.
 */
#include "Runtime/GfxDevice/metal/MetalDisplaySurface.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Display surfaces are few (two per screen) and made rarely.
std::mutex gMutex;
std::vector<MetalDisplaySurface*> gSurfaces;
}

std::shared_ptr<host::metal::Texture> MetalDisplaySurface::RenderTexture() const
{
    if (acquireDrawable != nullptr && provider != nullptr)
        return acquireDrawable(provider);
    return texture;
}

MetalDisplaySurface* NewMetalDisplaySurface()
{
    auto* surface = ORVAN_NEW(MetalDisplaySurface, kMemGfxDevice);
    std::lock_guard lock(gMutex);
    gSurfaces.push_back(surface);
    return surface;
}

MetalDisplaySurface* AsMetalDisplaySurface(RenderSurfaceBase* surface)
{
    std::lock_guard lock(gMutex);
    const auto found = std::find(gSurfaces.begin(), gSurfaces.end(), surface);
    return found != gSurfaces.end() ? *found : nullptr;
}

void DeleteMetalDisplaySurface(RenderSurfaceBase* surface)
{
    MetalDisplaySurface* display = nullptr;
    {
        std::lock_guard lock(gMutex);
        const auto found = std::find(gSurfaces.begin(), gSurfaces.end(), surface);
        if (found == gSurfaces.end())
            return;
        display = *found;
        // Unlisted before it is freed, so a lookup on another thread can't find a surface whose
        // memory is already gone.
        gSurfaces.erase(found);
    }
    ORVAN_DELETE(display, kMemGfxDevice);
}
