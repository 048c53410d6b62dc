#pragma once
// The render nodes of particle renderers and their draws: one node per visible renderer with a
// copy of what the geometry stage set up for it, drawn alone or with every compatible node of a
// batch in one ranged draw (billboards in chunks of 16384 quads over one 16-bit index pattern).
#include <cstdint>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"

class GfxDevice;
struct PagedLinearBuffer;
struct RenderNode;
struct RenderNodeDrawRecord;

// The per-node block: the draw record, the vertex layout's channels, the render mode and the
// mask interaction.
struct ParticleNodeRecord
{
    ParticleDrawRecord draw;
    VertexChannelsInfo channels{};
    uint32_t renderMode = 0;
    int32_t maskInteraction = 0;
};

// Material slot 1 of a particle renderer draws its trails.
constexpr uint32_t kParticleTrailMaterialSlot = 1;
// Particles per chunk of a ranged billboard draw.
constexpr uint32_t kParticleQuadsPerRange = 16384;

// Copies the record into the node buffer and sets the callbacks (by render mode and mask
// interaction), the sorting bias, the batching key and flags. False when the buffer has no room.
bool SetParticleRenderNode(RenderNode& node, PagedLinearBuffer& buffer, const ParticleNodeRecord& record, float sortingFudge, uint32_t batchingKey,
    bool instancingEnabled);
// The batching flags of a node: 1 for billboards; for meshes 1 with 16-bit indices, plus 12 when
// instancing is enabled.
uint32_t ParticleNodeBatchingFlags(const ParticleNodeRecord& record, bool instancingEnabled);

// The ranges of one billboard node's particles, appended to out (at most `capacity`); returns
// the count written.
uint32_t AppendParticleBillboardRanges(const ParticleNodeRecord& record, DrawRangeRecord* out, uint32_t capacity);

// The batched draws, for a list of (node, material slot) records of one kind and mask variant.
void DrawParticleBillboardNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawRecord* records, uint32_t count, int32_t maskInteraction);
// Instanced mesh nodes draw each mesh's sub-mesh with the channels the pass asks for, one
// instance per particle, "orvan_BaseInstanceID" telling the shader where its instances start.
void DrawParticleMeshNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawRecord* records, uint32_t count, int32_t maskInteraction,
    uint32_t channelMask = ~0u);

void RegisterParticleNodePreparation();
