#pragma once
// The shared routines every renderer fills its render node with, and what they read. A node holds
// one reference on each property sheet and each shared material record it points to; its arrays
// live in the frame's paged buffer.
#include <atomic>
#include <cstdint>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Cameras/RenderItems.h"

class ShaderPropertySheet;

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

// One draw the batcher is asked for: a node and a sub-mesh, and a value for the draw callback's use.
struct RenderNodeDrawRecord
{
    uint32_t nodeIndex = 0;
    uint32_t subMesh = 0;
    uint64_t userValue = 0;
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
