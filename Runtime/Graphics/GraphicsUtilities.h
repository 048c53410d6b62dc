#pragma once
// Small routines several renderers share: sprite-mask stencil states, barycentric weights,
// sprite texture coordinates, the renderer update manager's default job record and the test for
// compressed formats the GPU cannot sample.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemLabel.h"

class GfxDevice;
class SpriteRenderData;

// The stencil description of a renderer's mask interaction: 0 none, 1 visible inside the mask,
// 2 visible outside it. False for any other value.
bool BuildSpriteMaskStencilState(int32_t interaction, GfxStencilState& out);
// The device's state object for the interaction; null for an unknown interaction.
DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int32_t interaction);
// Sets the state with reference 1.
void ApplySpriteMaskStencil(GfxDevice& device, const DeviceStencilState* state);
// Sprite masks always set their own stencil state.
inline bool SpriteMaskUsesExternalStencil()
{
    return false;
}

// A sprite vertex colour as bytes: in a linear project its red, green and blue go from sRGB to
// linear first; alpha stays.
ColorRGBA32 ToActiveColorSpaceBytes(const ColorRGBAf& colour);

// Weights of a, b and c (c's is 1 minus the other two) of p, computed in the plane that leaves
// out the axis along which the triangle's normal is largest.
Vector3f ComputeTriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p);

// Texture coordinates of sprite positions on a texture of textureWidth x textureHeight.
// scaleOffset is (x scale, x offset, y scale, y offset); flip 1 mirrors u, 2 v, 3 both about the
// sprite's rectangle; a flip above 3 writes nothing.
void GenerateSpriteUVs(Vector2f* outUVs, const Vector3f* positions, int32_t count, int32_t textureWidth, int32_t textureHeight,
                       const float scaleOffset[4], const Rectf& rect, const Vector2f& size, const Vector2f& pivot,
                       const Vector2f& offset, int32_t flip);

// The job data of renderer types that keep no per-batch data: exactly the header every renderer
// update job data begins with.
struct RendererUpdateRecord
{
    void* argument;
    int32_t frame;
    uint64_t systemBit;
};
void InitRendererUpdateRecord(RendererUpdateRecord& header, void* argument);
RendererUpdateRecord* CreateRendererUpdateRecord(void* argument, MemLabelId label);
void FreeRendererUpdateRecord(RendererUpdateRecord* record, MemLabelId label);

// True for a compressed format whose graphics format the GPU cannot sample.
bool CompressedFormatLacksGpuSupport(int32_t textureFormat, bool sRGB);

// Whether the back buffer's depth may be memoryless: set at start and by every scene unload,
// cleared by the Metal back end when it must grab the frame while the depth is memoryless.
bool* GetMemorylessDepthAllowedFlag();
void SetMemorylessDepthAllowed(bool allowed);
// The player settings' memoryless-depth mode 1 (always), or mode 2 (automatic) with the flag set.
bool UsesMemorylessDepth(bool allowed);
bool MemorylessDepthForced();
// Sets the flag again after every scene unload.
void InstallMemorylessDepthReset();

// Marks every live sprite's render data for refresh, in instance-ID order: textures were released
// from and reloaded to the device at another mip level.
void RefreshAllSprites();

// Resizes the sprite mesh's vertices to `count`, keeping only positions and UV set 0 (either added
// when missing); the render data is marked for new UVs and a new upload.
void ResizeSpriteVertexData(SpriteRenderData& data, uint32_t count);
// Resizes the sprite mesh's 16-bit indices to `count`.
void ResizeSpriteIndices(SpriteRenderData& data, uint32_t count);
