#pragma once
// Rendering what GI needs of a system's surfaces: every object of the system is drawn with the
// "META" pass of its material into a temporary render texture, with its lightmap UVs as positions,
// and the result is read back into a CPU image, dilated and halved to the system's output size.
// Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector4.h"

struct GIImage;
struct ImageReference;
class Material;

// One object of a system: its instance ID and its rectangle in the system's UV space.
struct GIRenderEntry
{
    int32_t instanceID = 0;
    Vector4f lightmapST{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f moduleST{1.0f, 1.0f, 0.0f, 0.0f};
};
static_assert(sizeof(GIRenderEntry) == 36, "render entries are 36 bytes");

using GIRenderEntries = dynamic_array<GIRenderEntry>;

enum GIMetaPassFlags : int32_t
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
    kGIMetaFirstLightmapUVs = 8,
};

// width x height texels of 8-bit RGBA (albedo) or four half floats (emission) into output, or
// after dilation the (width >> downsampleCount) x (height >> downsampleCount) result. False
// without a graphics device (albedo: logged) or when nothing could be rendered.
bool RenderGIAlbedo(int32_t width, int32_t height, const GIRenderEntries& entries, uint8_t* output, int32_t downsampleCount, int32_t dilationPasses,
                    int32_t flags, bool dilate, const GIImage* chartMap);
bool RenderGIEmission(int32_t width, int32_t height, const GIRenderEntries& entries, uint8_t* output, int32_t downsampleCount, int32_t dilationPasses,
                      int32_t flags, bool dilate, const GIImage* chartMap);
// Mode 0 albedo, 1 emission: draws the entries into a temporary target and reads it back into the
// image (one read-back); the result is the read-back's.
bool RenderMetaPassToImage(int32_t mode, const GIRenderEntries& entries, int32_t flags, ImageReference& image, bool swapToRGBA);
// Draws every entry twice with the current device state, the second time in wireframe.
void DrawMetaPass(int32_t flags, const GIRenderEntries& entries, int32_t mode);
// What one renderer draws: per material slot its material (null for a broken reference) and the
// sub-mesh, the renderer's first sub-mesh plus the slot, the slot clamped to the sub-mesh count
// when the renderer draws part of a combined mesh.
struct GIMetaDrawItem
{
    Material* material = nullptr;
    int32_t subMesh = 0;
};
class MeshRenderer;
void CollectMetaDrawItems(const MeshRenderer& renderer, dynamic_array<GIMetaDrawItem>& items);
// Whether the emission pass draws a material with these lightmap flags under the pass flags.
bool MetaPassDrawsEmission(int32_t passFlags, uint32_t lightmapFlags);

// The last pass of the active subshader whose light mode is "META"; -1 when none or no shader.
int32_t FindMetaPass(const Material* material);
