#pragma once
// Instanced draws of a run of render nodes and of a command buffer's mesh, the single-instance
// fill of an ordinary draw, whether a renderer's own sheet can be drawn instanced, and the jobs
// that pack per-instance values into the mapped buffers.
#include <cstdint>

#include "Runtime/GfxDevice/InstancedPropertyPacking.h"
#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"

// Gets a node's buffers and draw range for one sub-mesh; false when it cannot be drawn.
using InstancedNodePrepareFunction = bool (*)(GfxDevice& device, const RenderNode& node, uint32_t channelMask, uint32_t subMesh,
    MeshDrawBuffers& outBuffers, DrawRangeRecord& outRange);

// Items per instance for the built-ins a pass reads: the node reference, then seven probe
// coefficient vectors (rows 4-10), the occlusion vector (row 11), two lightmap vectors (12, 13).
uint32_t InstancedItemsPerInstance(uint32_t builtinMask);
// Where those vectors sit in an instance's items.
InstancedBatchData MakeInstancedBatchData(uint32_t builtinMask, const BatchItem* items, const RenderNode* nodes);

// A stretch of instances drawn with one call; bufferOffset is its first instance's slot in the
// mapped chunk (0 starts a new chunk).
struct InstancedDrawRun
{
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    uint32_t bufferOffset = 0;
    bool newDraw = false;
};
static_assert(sizeof(InstancedDrawRun) == 16, "draw runs are 16 bytes");

// Splits instances into runs: a new draw where the node's draw key or the sub-mesh changes, a new
// chunk where the current one holds maxInstances.
void SplitInstancedDrawRuns(const InstancedBatchData& batch, uint32_t instanceCount, uint32_t maxInstances, dynamic_array<InstancedDrawRun>& outRuns);

// False, with a warning, when the record fits no instance per draw; the caller then draws each
// node on its own.
bool DrawInstancedRenderNodes(const InstancingDrawParams& params, GfxDevice& device, BatchRenderNodeQueue& queue, const BatchItem* items,
    uint32_t itemCount, uint32_t channelMask, InstancedNodePrepareFunction prepare);

// The light-probe values of an explicit call; null where the call gives none.
struct InstancingLightProbeValues
{
    const Vector4f* shaSet = nullptr;
    const Vector4f* shbSet = nullptr;
    const Vector4f* occlusion = nullptr;
    int32_t occlusionChannel = 0;
};

// Draws the sub-mesh once per element of the call sheet's object-to-world matrix array. False
// when the sub-mesh cannot be drawn or no instance fits in one draw.
bool DrawMeshInstancedFromCommandBuffer(const InstancingDrawParams& params, GfxDevice& device, const ShaderPropertySheet* callSheet,
    const InstancingLightProbeValues& probes, BatchMesh& mesh, uint32_t subMesh, uint32_t channelMask);

// Fills the instanced buffers with one instance for an ordinary draw; false when the record is
// not run-time sized.
bool FillSingleInstanceConstants(const InstancingDrawParams& params, GfxDevice& device);

// Whether a renderer's own sheet can be drawn instanced: values only, single elements, and none
// that the pass reads as a plain value or as another kind.
bool IsSheetCompatibleWithInstancing(const InstancingDrawParams& params, const ShaderPropertySheet* sheet);

JobGroupHandle ScheduleNodePackingJob(const InstancedPropertyList& layout, void* const* mapped, uint32_t bufferCount, uint32_t first, uint32_t count,
    const ShaderPropertySheet* fallbackSheet, const InstancedBatchData& batch);
JobGroupHandle ScheduleArrayPackingJob(const InstancedPropertyList& layout, void* const* mapped, uint32_t bufferCount, uint32_t first, uint32_t count,
    const ShaderPropertySheet* fallbackSheet, const InstancingExtraData& extra);
