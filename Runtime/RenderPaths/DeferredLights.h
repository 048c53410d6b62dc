#pragma once
// The lights of a deferred camera, one at a time: each visible light is drawn as a volume mesh or a
// screen quad with the light material's pass, blended into the light target; stencil tests keep
// it to G-buffer pixels of the layers it lights and, where it can, to pixels inside its volume
// (marked first). Shadows come from the light's shadow map, the camera's cache of this frame, or
// the screen-space collection of a cascaded directional light. The legacy deferred path draws its
// light buffer through the same routine. Main thread.
#include <cstdint>

#include "Runtime/Math/Vector4.h"

class GfxDevice;
class Material;
class RenderLoopCamera;
class RenderTexture;
struct CulledLight;
struct DeferredShadowMaps;
struct LayerStencilBits;
struct RenderLoopContext;
struct RenderSurfaceBase;
struct ShaderPassContext;

struct DeferredLightsSetup
{
    Material* material = nullptr;
    // The light target; the legacy path makes its light buffer on the first light (null here).
    RenderSurfaceBase* lightColor = nullptr;
    RenderTexture* lightTexture = nullptr;
    RenderSurfaceBase* depthBuffer = nullptr;
    // The normals the lights read (G-buffer target 2, or the legacy normals target); null: none.
    RenderTexture* normals = nullptr;
    Vector4f fade;
    const LayerStencilBits* layerStencilBits = nullptr;
    bool forwardReceivers = false;
    bool hdr = false;
    // Legacy: pass 1 under HDR else 0, no blend factors, light buffer made on first use.
    bool legacy = false;
};

// All lights, the main directional light last; returns the light target (the legacy light buffer,
// null when no light was drawn).
RenderTexture* RenderDeferredLights(RenderLoopContext& context, const DeferredShadowMaps& shadowMaps, const DeferredLightsSetup& setup,
    ShaderPassContext& passContext);

// The light's screen rectangle as a quad at the depth (mono), or its volume mesh; the pass is
// applied. False when the light's mesh is missing (nothing drawn).
bool DrawLightVolume(GfxDevice& device, RenderLoopCamera& camera, const CulledLight& light, bool asQuad, uint32_t channels);
// A quad over a normalised screen rectangle (x, y, width, height) whose normals carry the corners'
// world positions at the depth.
void DrawScreenRectQuad(GfxDevice& device, RenderLoopCamera& camera, const Vector4f& rect, float depth, uint32_t channels);
// Applies the stencil-write material's pass 0 with the marking states; returns its channels (-1:
// nothing applied).
int32_t SetupLightStencilMarkState(GfxDevice& device, ShaderPassContext& passContext, uint32_t exclude, uint32_t reference);
void RestoreColorWrites(GfxDevice& device);
