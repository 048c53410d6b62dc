/*
 * Fills in surface records for GL objects that already exist, and for surfaces that have no GPU
 * storage at all. Both kinds take their size through one helper and end up with a shared reference
 * count. Wrapping also writes the format and size into the texture record, where the surface has
 * one. Registering a texture reads the format and size back from the surface, so these must be set
 * beforehand.
 */
#include "Runtime/GfxDevice/opengles/GlesNativeSurfaces.h"

#include <algorithm>
#include <bit>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIDPool.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// An existing count is kept, so describing a surface again does not reset it while others share
// it; a new count starts at 1 for the surface itself.
void EnsureSharedCount(RenderSurfaceGLES* surface)
{
    if (surface->sharedRefCount != nullptr)
        return;
    surface->sharedRefCount = static_cast<uint32_t*>(ORVAN_MALLOC(kMemGfxDevice, sizeof(uint32_t)));
    *surface->sharedRefCount = 1;
}

// Sizes are cut to 16 bits, so callers must stay at or below 65535; 65536 would be stored as 0.
// The scaled size starts out equal to the real one.
void TakeSize(RenderSurfaceBase* surface, const GlesNativeSurfaceSize& size)
{
    surface->width = surface->scaledWidth = static_cast<uint16_t>(size.width);
    surface->height = surface->scaledHeight = static_cast<uint16_t>(size.height);
    surface->backBuffer = size.backBuffer ? 1 : 0;
}
}

void InitNoStorageSurface(RenderSurfaceBase* surface, const GlesNativeSurfaceSize& size)
{
    if (surface == nullptr)
        return;
    TakeSize(surface, size);
    // Assigned rather than OR-ed in, so flags from an earlier use of the record are dropped.
    surface->flags = kSurfaceNoGpuStorage;
    EnsureSharedCount(static_cast<RenderSurfaceGLES*>(surface));
}

RenderSurfaceBase* CreateNoStorageSurface(GfxDeviceGLES& device, bool isColour, const GlesNativeSurfaceSize& size)
{
    RenderSurfaceBase* surface = device.AllocateSurfaceRecord(isColour);
    // A failed allocation passes through here: the initialiser ignores null and the caller
    // receives null.
    InitNoStorageSurface(surface, size);
    return surface;
}

TextureID RegisterSurfaceTexture(RenderSurfaceBase* surface, GLuint glName)
{
    TextureID texture = surface != nullptr ? surface->textureID : 0;
    // An ID is allocated only when there is a GL name to enter. A surface that already has an ID
    // keeps it, and its record is then overwritten even with name 0.
    if (texture == 0 && glName != 0)
    {
        texture = GetTextureIDPool().Allocate();
        if (surface != nullptr)
            surface->textureID = texture;
    }
    GlesTextureRecord* record = texture != 0 ? GetOrCreateGlesTextureRecord(texture) : nullptr;
    if (record == nullptr)
        return texture;
    record->name = glName;
    record->format = surface != nullptr ? static_cast<RenderSurfaceGLES*>(surface)->graphicsFormat : static_cast<uint32_t>(kFormatRGBA8_UNorm);
    record->width = surface != nullptr ? surface->width : 1u;
    record->height = surface != nullptr ? surface->height : 1u;
    record->depth = 1;
    record->mipCount = 1;
    return texture;
}

RenderSurfaceBase* WrapNativeSurface(GfxDeviceGLES& device, RenderSurfaceBase* surface, bool isColour, int dimension, TextureID texture,
                                     GLuint renderbuffer, GLenum glFormat, uint32_t flags, const GlesNativeSurfaceSize& size)
{
    const uint32_t format = static_cast<uint32_t>(GraphicsFormatFromInternalFormat(glFormat));
    if (surface == nullptr)
        surface = device.AllocateSurfaceRecord(isColour);
    if (surface == nullptr)
        return nullptr;
    // Leaves before the texture, renderbuffer and format are looked at, so those arguments have no
    // effect on a surface without storage.
    if ((flags & kSurfaceNoGpuStorage) != 0)
    {
        InitNoStorageSurface(surface, size);
        return surface;
    }

    RenderSurfaceGLES* gles = static_cast<RenderSurfaceGLES*>(surface);
    TakeSize(surface, size);
    surface->textureID = texture;
    surface->depth = static_cast<uint16_t>(std::max(size.layers, 1u));
    // The limit is raised to at least 1 because std::clamp needs its lower bound not to exceed the
    // upper. With a limit of 4, a request for 8 samples gives 4 and a request for 0 gives 1.
    const int maxSamples = std::max(device.GetApi().Caps().gles.maxSamples, 1);
    surface->samples = static_cast<uint8_t>(std::clamp(static_cast<int>(size.samples), 1, maxSamples));
    surface->flags = flags;
    surface->dim = dimension;
    if ((flags & kSurfaceCreateMemoryless) != 0)
    {
        surface->loadAction = kLoadActionDontCare;
        surface->storeAction = kStoreActionDontCare;
    }
    // Length of a full mip chain, taken from the larger side: 1024x512 gives bit_width(1024) = 11
    // levels, and 1000x512 gives 10.
    if ((flags & kSurfaceCreateMipmap) != 0)
        surface->mipCount = static_cast<uint8_t>(std::bit_width(std::max({size.width, size.height, 1u})));
    EnsureSharedCount(gles);
    gles->renderbuffer = renderbuffer;
    gles->graphicsFormat = format;
    // Cleared so that a reused record does not keep the stencil renderbuffer of its earlier
    // surface.
    gles->stencilRenderbuffer = 0;

    // A renderbuffer surface only updates a record someone registered already.
    if (GlesTextureRecord* record = device.PrepareSurfaceTextureRecord(surface, renderbuffer == 0))
    {
        record->format = format;
        record->width = surface->width;
        record->height = surface->height;
        record->depth = 1;
        record->mipCount = 1;
    }
    return surface;
}
