#pragma once
// The depth and depth-normals textures a deferred path makes from its G-buffer instead of the camera's own depth
// pass: the resolved "Deferred Depth", the ES 2.0 device's "Deferred BasePassDepth", the forward-only opaque
// objects added to the depth texture, and "Camera DepthNormals" combined by "Hidden/Internal-CombineDepthNormals".
// Every texture is a built-in temporary of the current camera stack, which releases it. Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Cameras/RenderItems.h"

class GfxDevice;
class RenderTexture;
struct RenderLoopContext;
struct RenderSurfaceBase;
struct ShaderPassContext;

// On the GL ES 3 and desktop GL devices only (else the outputs stay as they are).
void ResolveDeferredDepthTexture(GfxDevice& device, int32_t depthFormat, RenderTexture*& texture, TextureID& textureID, bool& hasDepthTexture);
// Draws the "PREPASSBASE" passes of the listed objects, in the order of the indices, into its own texture.
RenderTexture* RenderDeferredBasePassDepth(RenderLoopContext& context, const dynamic_array<RenderObject>& list,
    const dynamic_array<int32_t>& sortedIndices, ShaderPassContext& passContext);
// Without depth asked for, only shadow receivers whose shaders cast shadows are drawn; the global depth bias is 0
// afterwards whatever it was.
void RenderForwardOpaqueDepth(RenderLoopContext& context, RenderTexture* target, const dynamic_array<RenderObject>* list,
    RenderSurfaceBase* color, RenderSurfaceBase* depth, bool depthRequested);
// Null without the combine shader or the texture.
RenderTexture* CombineDepthNormalsTexture(RenderLoopContext& context);
// The combine material is kept for the process; this forgets it (runtime clean-up and tests).
void ForgetDepthNormalsMaterial();
