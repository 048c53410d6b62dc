#pragma once
// Render surfaces over GL objects the platform layer or a native plug-in made: surfaces without
// storage of their own, and surfaces that wrap an existing GL texture or renderbuffer.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

class GfxDeviceGLES;
struct RenderSurfaceBase;

// The size and kind the platform describes a surface with.
struct GlesNativeSurfaceSize
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t layers = 1;
    uint32_t samples = 1;
    bool backBuffer = false;
};

// The surface takes the size and back-buffer flag and has no GPU storage (flags only bit 6).
void InitNoStorageSurface(RenderSurfaceBase* surface, const GlesNativeSurfaceSize& size);
RenderSurfaceBase* CreateNoStorageSurface(GfxDeviceGLES& device, bool isColour, const GlesNativeSurfaceSize& size);
// Enters `glName` as the texture of the surface's texture ID (a new ID when the surface has none);
// 0 when there is no ID and glName is 0. A null surface registers a 1x1 RGBA8 texture.
TextureID RegisterSurfaceTexture(RenderSurfaceBase* surface, GLuint glName);
// Describes `surface` (allocated when null) as the given GL texture or renderbuffer.
RenderSurfaceBase* WrapNativeSurface(GfxDeviceGLES& device, RenderSurfaceBase* surface, bool isColour, int dimension, TextureID texture,
                                     GLuint renderbuffer, GLenum glFormat, uint32_t flags, const GlesNativeSurfaceSize& size);
