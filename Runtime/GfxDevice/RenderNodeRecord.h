#pragma once
// One drawable prepared for one frame: the record culling collects, the render paths sort and
// draw, and the device's batch and instanced drawing read in place. Renderers fill it; the
// routines that do are with the renderers. The renderer flag bits live here because the node
// carries a copy of them and the device reads the renderer kind from that copy.
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class BaseRenderer;
class BatchMesh;
class RenderNodeQueue;
struct RenderNode;
struct ShaderPassContext;
struct RenderNodeBatch;
struct SharedMaterialData;

// Bits of a renderer's flags (and of the node's copy).
inline constexpr uint32_t kRendererTypeMask = 0x3Fu;
inline constexpr uint32_t kRendererShadowCastingShift = 6;
inline constexpr uint32_t kRendererShadowCastingMask = 0x3u << kRendererShadowCastingShift;
inline constexpr uint32_t kRendererReceiveShadowsBit = 1u << 8;
inline constexpr uint32_t kRendererMotionVectorsShift = 10;
inline constexpr uint32_t kRendererMotionVectorsMask = 0x3u << kRendererMotionVectorsShift;
inline constexpr uint32_t kRendererVisibleBit = 1u << 12;
inline constexpr uint32_t kRendererReflectionProbeUsageShift = 13;
inline constexpr uint32_t kRendererReflectionProbeUsageMask = 0x3u << kRendererReflectionProbeUsageShift;
inline constexpr uint32_t kRendererLightProbeUsageShift = 15;
inline constexpr uint32_t kRendererLightProbeUsageMask = 0x7u << kRendererLightProbeUsageShift;
inline constexpr uint32_t kRendererDynamicOccludeeBit = 1u << 18;

// Bit 2 of a node's transform type: the world matrix mirrors.
inline constexpr uint32_t kTransformOddNegativeScale = 1u << 2;

struct RenderNodeSortKeys
{
    uint16_t staticBatchFirstSubMesh = 0;
    // 0: the node is not in a static batch.
    uint16_t staticBatchSubMeshCount = 0;
    int32_t meshID = 0;
    // Static and dynamic lightmap indices packed in 32 bits, compared unsigned.
    uint32_t lightmapIndices = 0xFFFFFFFFu;
    // Set by canvas batches only.
    uint16_t batchOrder = 0;
};

// One sheet: the sheet, its full hash << 1 (bit 0 clear) and its layout hash. One sheet per
// material: `sheet` points at an array of entries of the single form, word 1, layout hash 0.
struct RenderNodeSheetRef
{
    const void* sheet = nullptr;
    uint32_t word = 0;
    uint32_t layoutHash = 0;

    bool IsArray() const { return (word & 1u) != 0; }
    uint32_t GetHash() const { return word >> 1; }
};
static_assert(sizeof(RenderNodeSheetRef) == 16);

struct RenderNodeMaterial
{
    SharedMaterialData* sharedData = nullptr;
    // -1 for the fallback material.
    int32_t customRenderQueue = -1;
};
static_assert(sizeof(RenderNodeMaterial) == 16);

struct LightProbeSample
{
    float weights[4] = {};
    int32_t tetrahedronIndex = -1;
    uint8_t interpolated = 0;
};

enum RenderNodeKind : uint32_t
{
    kRenderNodeRenderer = 0,
    kRenderNodeBoundsFromCustomData = 1,
    kRenderNodeProjector = 2,
};

// The node type's draws with the applied pass: one node, or a batch of compatible ones.
using RenderNodeDrawFunction = void (*)(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh);
using RenderNodeBatchDrawFunction = void (*)(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t passId);
using RenderNodeCleanupFunction = void (*)(RenderNodeQueue& queue, uint32_t nodeIndex);
// A projector node's draw, which the render loops call in a step of their own.
using RenderNodeProjectorDrawFunction = void (*)(RenderNodeQueue& queue, uint32_t nodeIndex, ShaderPassContext& context);

struct RenderNode
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldAABB;
    AABB localAABB;
    uint32_t transformType = 0;
    uint32_t lastMatrixUpdateFrame = 0;
    // Static batch info and both lightmap indices (lightmap index in the low half), where the
    // sort orders read them; meshID and batchOrder belong to the renderer types that set them.
    RenderNodeSortKeys sortKeys;
    uint32_t sortingKey = 0;
    uint32_t sortingGroupWord = 0;
    Vector4f lightmapScaleOffset;
    Vector4f realtimeLightmapScaleOffset;
    uint32_t flags = 0;
    uint32_t renderingLayerMask = 0;
    int32_t rendererPriority = 0;
    // The renderer's sorting bias for transparent distance sorting; 0 for renderers without one.
    float sortingFudge = 0.0f;
    uint32_t kind = kRenderNodeRenderer;
    int32_t layer = 0;
    int32_t materialCount = 0;
    // The renderer type's own value, also the node's draw key: nodes with equal keys draw the
    // same geometry (a sprite node's sprite ID).
    uint32_t typeWordA = 0;
    float lodFade = 0.0f;
    uint8_t lodMask = 0;
    // The second batch-compatibility word; the first is typeFlags.
    uint32_t typeWordB = 0;
    RenderNodeSheetRef sheets;
    // Entries of the array form, so the release matches what was taken.
    uint32_t sheetCount = 0;
    uint16_t lightProbeProxyVolumeIndex = 0xFFFF;
    int16_t anchorProbeIndex = -1;
    int16_t anchorProbeImportance = -1;
    AABB probeSelectionBounds;
    LightProbeSample lightProbeSample;
    RenderNodeMaterial* materials = nullptr;
    // The meshes of renderer kinds that draw one (kind 1 with its additional vertex streams,
    // kinds 12 and above the mesh alone).
    BatchMesh* mesh = nullptr;
    BatchMesh* additionalStreams = nullptr;
    void* customData = nullptr;
    // The draw callbacks; the alternate single draw serves batchers that ask for it (flag bit 1).
    RenderNodeDrawFunction prepareDraw = nullptr;
    RenderNodeDrawFunction alternateDraw = nullptr;
    RenderNodeBatchDrawFunction batchDraw = nullptr;
    RenderNodeCleanupFunction cleanup = nullptr;
    RenderNodeProjectorDrawFunction projectorDraw = nullptr;
    // The renderer type's flags word, also its first batch-compatibility word: bit 0 batchable,
    // bits 1-2 the instancing kinds; with an alternate single draw, bit 1 lets batchers that ask
    // for it use that draw.
    uint32_t typeFlags = 0;
    uint32_t typeWordC = 0;
    int32_t instanceID = 0;
    BaseRenderer* renderer = nullptr;

    uint32_t GetRendererKind() const { return flags & kRendererTypeMask; }
    uint32_t GetDrawKey() const { return typeWordA; }
    uint16_t GetFirstSubMesh() const { return sortKeys.staticBatchFirstSubMesh; }
    bool IsStaticBatched() const { return sortKeys.staticBatchSubMeshCount != 0; }
    bool HasOddNegativeScale() const { return (transformType & kTransformOddNegativeScale) != 0; }
    uint16_t GetLightmapIndex() const { return static_cast<uint16_t>(sortKeys.lightmapIndices); }
    uint16_t GetRealtimeLightmapIndex() const { return static_cast<uint16_t>(sortKeys.lightmapIndices >> 16); }
    uint32_t GetLightProbeUsage() const { return (flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift; }
};
