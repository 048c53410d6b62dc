#pragma once
// Render surfaces over Metal textures a native plug-in made itself: the surface takes the
// plug-in's description, and its texture is entered under the surface's texture id.
#include <cstdint>
#include <memory>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace host::metal
{
class Texture;
}
class GfxDeviceMetal;
struct RenderSurfaceBase;

// What a plug-in says of a surface it made.
struct MetalExternalSurfaceDesc
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t samples = 1;
    uint32_t mipCount = 1;
    bool backBuffer = false;
};

// Enters `texture` under the surface's texture id, a new id when the surface has none (which the
// surface then keeps). Returns the id; 0 without a surface.
TextureID RegisterSurfaceTexture(GfxDeviceMetal& device, RenderSurfaceBase* surface, std::shared_ptr<host::metal::Texture> texture);
// Describes `surface` (allocated through the engine's device when null) as the plug-in's; with
// flag 0x40 (no storage) it becomes a storage-less surface of that size instead.
RenderSurfaceBase* SetUpExternalSurface(GfxDeviceMetal& device, RenderSurfaceBase* surface, bool color, int32_t dimension, TextureID texture,
                                        uint32_t flags, const MetalExternalSurfaceDesc& desc);
RenderSurfaceBase* AllocExternalSurface(GfxDeviceMetal& device, bool color, const MetalExternalSurfaceDesc& desc);
// The surface lets go of its textures and keeps only the size and back-buffer flag, without storage.
void ResetExternalSurface(GfxDeviceMetal& device, RenderSurfaceBase* surface, const MetalExternalSurfaceDesc& desc);
