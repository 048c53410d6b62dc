#pragma once
// Drawing a run of mesh render nodes that share one material pass: instanced when the pass has an
// instancing record, static batches in one draw over merged index ranges, small meshes merged into
// world space by graphics jobs, and everything else one node at a time.
#include <cstdint>

#include "Runtime/GfxDevice/BatchRenderNode.h"

struct InstancingDrawParams;

struct MeshBatch
{
    const BatchItem* items = nullptr;
    uint32_t count = 0;
    bool dynamicBatchingAllowed = true;
    const InstancingDrawParams* instancing = nullptr;
    // The applied pass, handed on to the nodes' own draw callbacks; -1 (nothing applied) makes
    // them draw nothing.
    int32_t passId = -1;
};

constexpr uint32_t kStaticBatchIndexLimit = 0x60000;
constexpr uint32_t kDynamicBatchMaxVertices = 300;
constexpr uint32_t kDynamicBatchMaxAttributes = 900;
constexpr uint32_t kDynamicBatchIndexLimit = 32000;
constexpr uint32_t kDynamicBatchVertexLimit = 65536;
constexpr uint32_t kDynamicBatchRecordsPerBlock = 88;
constexpr uint32_t kDynamicBatchMeshesPerRecord = 64;

void DrawMeshRendererBatch(GfxDevice& device, BatchRenderNodeQueue& queue, const MeshBatch& batch, uint32_t channelMask);
bool CanDynamicBatchMesh(const BatchMesh& mesh, uint32_t channelMask, uint32_t vertexCount, uint32_t baseVertex);
bool IsPackedFloatVertexLayout(const VertexChannelsInfo& layout);
// Texture-coordinate channels 3 to 11 widened to a gap-free run.
uint32_t WidenBatchChannelMask(uint32_t channelMask);
// Indices each job may take: max(4000, 32000 / workers).
uint32_t DynamicBatchIndexBudget(int32_t workerCount);
void DrawStaticBatch(GfxDevice& device, const Matrix4x4f& worldMatrix, const BatchMesh& mesh, const MeshDrawBuffers& buffers, const BatchItem* items,
    uint32_t count);
void DrawDynamicBatchWithJobs(GfxDevice& device, const RenderNode* nodes, const BatchItem* items, uint32_t count, uint32_t channelMask,
    uint32_t availableChannels, const VertexChannelsInfo& firstLayout, int32_t topology);
