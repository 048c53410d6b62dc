#pragma once
// Drawing one texture into a render texture through a material with a full-screen quad: the copy
// a camera stack makes of its intermediate texture, and the native side of scripted blits.
// Main thread (or the thread that owns the device).
//
//     BlitTexture(passContext, source, nullptr, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitBindTarget);
#include <cstdint>

#include "Runtime/Math/Vector2.h"

class Material;
class RenderTexture;
class Texture;
struct ShaderPassContext;

enum BlitFlags : uint32_t
{
    kBlitBindTarget = 1u << 0,
    kBlitSetMainTex = 1u << 1,
    // Handed to the binding as its flag 1: the caller set a viewport of its own.
    kBlitKeepViewport = 1u << 2,
};

// The built-in copy material ("Hidden/BlitCopy", or "Hidden/BlitCopyDepth" for a depth or
// shadow-map source) over all passes. A null source copies the back buffer (within the current
// camera's pixel rectangle) into the destination; a null destination is the back buffer.
void BlitTexture(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t slice, const Vector2f& scale,
    const Vector2f& offset, uint32_t flags);
// Every pass of the material's first sub-shader (pass -1), or the one pass given, over the
// destination; a pass out of range is refused with an error.
void BlitWithMaterial(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t slice, Material& material,
    int32_t pass, uint32_t flags, int32_t cubeFace, const Vector2f& scale, const Vector2f& offset);
// The material of "Hidden/ConvertTexture", which draws one cubemap face; null before its shader loads.
Material* GetConvertTextureMaterial();
// Whether the copy material can be had now (its shader is loaded), asked without logging.
bool CanBlitTextures();
// The built-in materials are forgotten, not destroyed: the runtime's clean-up destroys them with
// every other object.
void ForgetBlitMaterials();
// The camera-stack blit entries of the render-path steps: the shared pass context, all passes.
void InstallStackBlit();
