/*
 * Fills in render surface records for textures made outside the engine. A record comes from the
 * engine's device, then takes either a full description or, for a surface without storage, just a
 * size and a back-buffer flag. Whatever is written goes to both the engine's record and the real
 * surface behind it, so the two agree. The texture itself is entered separately, under the
 * surface's texture id.
 */
#include "Runtime/GfxDevice/metal/MetalExternalSurfaces.h"

#include <algorithm>

#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

namespace
{
constexpr uint32_t kNoStorage = 0x40;
constexpr uint32_t kMipmaps = 0x2;
constexpr uint32_t kMemoryless = 0x2000;

// The engine's device makes the record; a threaded one finishes making it before this returns.
RenderSurfaceBase* AllocateThroughEngine(GfxDeviceMetal& device, bool color)
{
    GfxDevice* engine = GetGfxDeviceInstancePointer();
    if (engine == nullptr)
        engine = &device;
    RenderSurfaceBase* surface = engine->AllocateSurfaceRecord(color);
    // Nothing is done while ownership is held: the pair serves only as the wait, since callers go
    // on to the real surface behind the record at once.
    engine->TakeDeviceOwnership();
    engine->HandBackDeviceOwnership();
    return surface;
}

// The engine's record and the real surface behind it take the same fields.
template <typename Apply>
void OnBothRecords(RenderSurfaceBase* surface, Apply apply)
{
    apply(*surface);
    // A surface may be its own real surface; the second test keeps the change from being applied
    // to it twice.
    if (RenderSurfaceBase* real = RealSurfaceOf(surface); real != nullptr && real != surface)
        apply(*real);
}
}

TextureID RegisterSurfaceTexture(GfxDeviceMetal& device, RenderSurfaceBase* surface, std::shared_ptr<host::metal::Texture> texture)
{
    if (surface == nullptr)
        return 0;
    // The id is allocated once, in the capture, so both records share it. Allocating inside the
    // body would give each record an id of its own.
    if (surface->textureID == 0)
        OnBothRecords(surface, [id = device.AllocateTextureID()](RenderSurfaceBase& s) { s.textureID = id; });
    device.GetTextures().SetTextureEntryTexture(surface->textureID, std::move(texture));
    return surface->textureID;
}

RenderSurfaceBase* SetUpExternalSurface(GfxDeviceMetal& device, RenderSurfaceBase* surface, bool color, int32_t dimension, TextureID texture,
                                        uint32_t flags, const MetalExternalSurfaceDesc& desc)
{
    if ((flags & kNoStorage) != 0)
    {
        // On this path the dimension, the texture id and the other flag bits are not used; the
        // reset stores 0x40 as the whole flag word.
        if (surface == nullptr)
            return AllocExternalSurface(device, color, desc);
        ResetExternalSurface(device, surface, desc);
        return surface;
    }
    if (surface == nullptr)
        surface = AllocateThroughEngine(device, color);
    if (surface == nullptr)
        return nullptr;
    // At most four samples, and four when the device cannot do the count given.
    const uint32_t wanted = std::clamp<uint32_t>(desc.samples, 1, 4);
    // The clamp turns 0 into 1 and 8 into 4; a count of 2 or 3 that the device refuses becomes 4.
    const auto samples = static_cast<uint8_t>(device.GetNativeDevice()->SupportsTextureSampleCount(wanted) ? wanted : 4);
    OnBothRecords(surface, [&](RenderSurfaceBase& s) {
        s.textureID = texture;
        s.width = s.scaledWidth = static_cast<uint16_t>(desc.width);
        s.height = s.scaledHeight = static_cast<uint16_t>(desc.height);
        s.depth = static_cast<uint16_t>(desc.depth);
        s.samples = samples;
        s.flags = flags;
        s.dim = dimension;
        s.backBuffer = desc.backBuffer ? 1 : 0;
        if ((flags & kMemoryless) != 0)
        {
            // Memoryless contents live only within a pass, so there is nothing to load before it
            // or keep after it.
            s.loadAction = kLoadActionDontCare;
            s.storeAction = kStoreActionDontCare;
        }
        if ((flags & kMipmaps) != 0)
            s.mipCount = static_cast<uint8_t>(desc.mipCount);
    });
    return surface;
}

RenderSurfaceBase* AllocExternalSurface(GfxDeviceMetal& device, bool color, const MetalExternalSurfaceDesc& desc)
{
    RenderSurfaceBase* surface = AllocateThroughEngine(device, color);
    if (surface != nullptr)
        ResetExternalSurface(device, surface, desc);
    return surface;
}

void ResetExternalSurface(GfxDeviceMetal& device, RenderSurfaceBase* surface, const MetalExternalSurfaceDesc& desc)
{
    if (surface == nullptr)
        return;
    // Released while the surface still has its old size and flags; the lines below overwrite them.
    device.GetSurfaces().ReleaseTextures(*RealSurfaceOf(surface));
    OnBothRecords(surface, [&](RenderSurfaceBase& s) {
        s.width = s.scaledWidth = static_cast<uint16_t>(desc.width);
        s.height = s.scaledHeight = static_cast<uint16_t>(desc.height);
        s.backBuffer = desc.backBuffer ? 1 : 0;
        s.flags = kNoStorage;
    });
}
