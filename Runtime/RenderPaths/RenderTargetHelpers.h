#pragma once
// Small services between the render code and the device: clearing the active target (natively, or
// with a quad of the internal clear shader), binding render targets with their pending load and
// store actions while keeping memoryless surfaces out of loads and stores, and the unit quad
// blits draw. Thread that owns the device.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;
struct RenderSurfaceBase;
struct RenderTargetSetup;
struct ShaderPassContext;

// A surface that lives only in tile memory.
bool IsMemorylessSurface(const RenderSurfaceBase& surface);

// Clears the part of the active target the viewport covers (flags: 1 colour, 2 depth, 4 stencil).
// The device does not keep the mip level of the bound target, so the caller names it.
void ClearRenderTarget(GfxDevice& device, uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, ShaderPassContext& context,
    int32_t mipLevel = 0);
// Whether a viewport covers a whole target of that size at that mip level.
bool ViewportCoversTarget(const RectInt& viewport, int32_t targetWidth, int32_t targetHeight, int32_t mipLevel);

// Load 0 on a memoryless surface becomes don't care, store 0 becomes don't care; each of the four
// cases warns once per process.
void DropMemorylessLoadStore(RenderTargetSetup& setup);
// Takes every surface's pending actions into a setup (an ordinary surface's load action is
// consumed), drops memoryless loads and stores, and binds it.
void SetRenderTargetsWithLoadStore(GfxDevice& device, int32_t colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int32_t mip,
    int32_t face, int32_t depthSlice, uint32_t flags);
// Binds a setup whose actions are filled in, after dropping memoryless loads and stores.
void ActivateRenderTargetSetup(GfxDevice& device, RenderTargetSetup& setup);

struct ScreenQuadVertex
{
    float x, y, z;
    float u, v;
};
static_assert(sizeof(ScreenQuadVertex) == 20);
// The unit quad at z 0.1 with the texture rectangle, its v range swapped when flipV is set.
void FillScreenQuad(ScreenQuadVertex (&vertices)[4], bool flipV, const Rectf& rect);
// Draws it through the device's dynamic vertex buffer; false when no chunk could be had.
bool DrawScreenQuad(GfxDevice& device, bool flipV, const Rectf& rect);
