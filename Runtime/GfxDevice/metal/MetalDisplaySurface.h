#pragma once
// The engine's record of a display's Metal texture: a render surface over the shell's texture,
// or over the displayable texture the shell hands out on first use (the drawable). Made and
// destroyed by the shell's display services; the device opens its back-buffer pass on them.
#include <memory>

#include "Runtime/GfxDevice/RenderSurfaceBase.h"

namespace host::metal
{
class Texture;
}

struct MetalDisplaySurface : RenderSurfaceBase
{
    std::shared_ptr<host::metal::Texture> texture;
    std::shared_ptr<host::metal::Texture> resolveTexture;
    // Answers the displayable texture of the frame (acquiring it the first time); null when the
    // surface is its own texture.
    std::shared_ptr<host::metal::Texture> (*acquireDrawable)(void* provider) = nullptr;
    void* provider = nullptr;

    // The texture to render into this frame: the drawable's when the surface has a provider.
    std::shared_ptr<host::metal::Texture> RenderTexture() const;
};

MetalDisplaySurface* NewMetalDisplaySurface();
void DeleteMetalDisplaySurface(RenderSurfaceBase* surface);
// The display surface behind a record, or null when the record is another kind.
MetalDisplaySurface* AsMetalDisplaySurface(RenderSurfaceBase* surface);
