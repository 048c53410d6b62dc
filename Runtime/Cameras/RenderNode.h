#pragma once
// One drawable prepared for one frame, as culling collects it and the render paths read it, and
// the shared routines every renderer fills its node with. A node holds one reference on each
// property sheet and each shared material record it points to; its arrays live in the frame's
// paged buffer.
#include <atomic>
#include <cstdint>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/RenderPaths/RenderItems.h"

class ShaderPropertySheet;
struct SharedMaterialData;
struct RenderNode;
class RenderNodeQueue;

// One sheet: the sheet, its full hash << 1 (bit 0 clear) and its layout hash. One sheet per
// material: `sheet` points at an array of entries of the single form, word 1, layout hash 0.
struct RenderNodeSheetRef
{
    const void* sheet = nullptr;
    uint32_t word = 0;
    uint32_t layoutHash = 0;

    bool IsArray() const { return (word & 1u) != 0; }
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

// Light-probe interpolation of the frame; a frame without light probes has none.
class LightProbeContext
{
public:
    virtual ~LightProbeContext() = default;
    // Fills the sample at the position, searching from the tetrahedron given.
    virtual void Interpolate(const Vector3f& position, int32_t startTetrahedron, LightProbeSample& sample) const = 0;
};

struct RenderNodePrepareContext
{
    float lodFade = 0.0f;
    uint32_t nodeIndex = 0;
    PagedLinearBuffer* buffer = nullptr;
    const LightProbeContext* lightProbes = nullptr;
    // The queue being built on the main thread: a renderer that writes more than one node makes
    // room through it (RenderNodeQueue::EnsureNodeCount) before writing. Null in jobs.
    RenderNodeQueue* queue = nullptr;
};

enum RenderNodeKind : uint32_t
{
    kRenderNodeRenderer = 0,
    kRenderNodeBoundsFromCustomData = 1,
    kRenderNodeProjector = 2,
};

// One draw the batcher is asked for: a node and a sub-mesh, and a value for the draw callback's use.
struct RenderNodeDrawRecord
{
    uint32_t nodeIndex = 0;
    uint32_t subMesh = 0;
    uint64_t userValue = 0;
};
struct RenderNodeBatch;

// The node type's draws with the applied pass: one node, or a batch of compatible ones.
using RenderNodeDrawFunction = void (*)(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh);
using RenderNodeBatchDrawFunction = void (*)(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t passId);
using RenderNodeCleanupFunction = void (*)(RenderNodeQueue& queue, uint32_t nodeIndex);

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
    // The renderer type's own value (a sprite node's sprite ID).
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
    void* customData = nullptr;
    // The draw callbacks; the alternate single draw serves batchers that ask for it (flag bit 1).
    RenderNodeDrawFunction prepareDraw = nullptr;
    RenderNodeDrawFunction alternateDraw = nullptr;
    RenderNodeBatchDrawFunction batchDraw = nullptr;
    RenderNodeCleanupFunction cleanup = nullptr;
    // The renderer type's flags word, also its first batch-compatibility word: bit 0 batchable,
    // bits 1-2 the instancing kinds; with an alternate single draw, bit 1 lets batchers that ask
    // for it use that draw.
    uint32_t typeFlags = 0;
    uint32_t typeWordC = 0;
    int32_t instanceID = 0;
    BaseRenderer* renderer = nullptr;

    uint16_t GetLightmapIndex() const { return static_cast<uint16_t>(sortKeys.lightmapIndices); }
    uint16_t GetRealtimeLightmapIndex() const { return static_cast<uint16_t>(sortKeys.lightmapIndices >> 16); }
    uint32_t GetLightProbeUsage() const { return (flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift; }
};

// The sort orders' view of a node array.
inline RenderNodeSortView MakeRenderNodeSortView(const RenderNode* nodes)
{
    return RenderNodeSortView(&nodes->sortKeys, sizeof(RenderNode));
}

// Bytes from the frame's buffer: a new page of max(size, 32768) bytes when the current one lacks
// room. Null when no page can be had.
void* AllocateFromNodeBuffer(PagedLinearBuffer& buffer, size_t size);

// The common fill: kinds and per-type words cleared, no probes yet, the transform and settings
// copied, LOD fade, layer and renderer stored.
void InitRenderNodeFromRenderer(BaseRenderer& renderer, RenderNode& node, float lodFade);
// Attaches the sheets with one reference each; two or more go into an array from the buffer.
// False (no sheets attached) when the array cannot be had.
bool SetRenderNodePropertySheets(ShaderPropertySheet* const* sheets, int32_t count, PagedLinearBuffer& buffer, RenderNode& node);
// The light-probe sample by the node's light probe usage; writes the found tetrahedron back
// (relaxed: queues built in parallel may both write it).
void SetupRenderNodeLightProbes(int32_t anchorInstanceID, std::atomic<int32_t>& cachedTetrahedron, int32_t proxyVolumeIndex,
    const LightProbeContext* lightProbes, RenderNode& node);
// No reflection or light probes for the node.
void ClearRenderNodeProbes(RenderNode& node);
// The material entries, one per material of the renderer; a missing material (or ID 0) gets the
// fallback material and queue -1. The threaded form never loads nor rebuilds a material.
void SetRenderNodeMaterials(BaseRenderer& renderer, PagedLinearBuffer& buffer, RenderNode& node);
void SetRenderNodeMaterialsThreaded(BaseRenderer& renderer, PagedLinearBuffer& buffer, RenderNode& node);
bool AreRenderNodeMaterialsReady(const BaseRenderer& renderer);
// Releases the node's sheet and material references (after its cleanup callback has run).
void ReleaseRenderNodeReferences(RenderNode& node);
// 0-5, as the render loops choose the lighting of a node. Context probe bits: bit 0 probes from a
// single anchor probe, bit 1 interpolated probes.
int GetRenderNodeLightingMode(uint32_t contextProbeBits, const RenderNode& node, bool allowProbeLOD);
