#pragma once
// A sprite's render node: the per-node record the sprite renderer (and the sprite mask) attach,
// the node bounds used when sprites sort by their pivot, and the draw callbacks: one sprite
// through the dynamic vertex buffer, a run of small sprites merged by dynamic batching, and the
// draw description for instanced drawing.
#include <cstdint>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/InstancedPropertyPacking.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2.h"

class GfxBuffer;
class GfxDevice;
class MeshBuffers;
class SharedMeshData;
class Sprite;
class VertexData;
struct DrawRangeRecord;
struct MeshDrawBuffers;

// The sprite node record of the device's batch and instancing paths.
using SpriteRenderNodeData = SpriteNodeRecord;

inline ColorRGBAf GetSpriteNodeColor(const SpriteRenderNodeData& record)
{
    return ColorRGBAf(record.color[0], record.color[1], record.color[2], record.color[3]);
}

// The per-type flags word of a sprite node from the preparation passes.
inline constexpr uint32_t kSpriteNodeTypeFlags = 3;
// Runs of dynamically batched sprites.
inline constexpr uint32_t kSpriteBatchStartMaxVertices = 300;
inline constexpr uint32_t kSpriteBatchStartMaxAttributes = 900;
inline constexpr uint32_t kSpriteBatchMaxVertices = 65535;
inline constexpr uint32_t kSpriteBatchMaxIndices = 32000;

// How one sprite mesh's vertices are written for a set of channels: the output layout (position,
// normal, tangent, colour, then the copied channels), the transform flags of the channels, and
// the block of source bytes copied after the colour.
struct SpriteVertexLayout
{
    VertexChannelsInfo output{};
    uint32_t outputStride = 0;
    uint32_t outputChannels = 0;
    uint32_t flagBits = 0;
    int32_t extraStream = -1;
    uint32_t extraOffset = 0;
    uint32_t extraSize = 0;
};

// False when the positions are not three floats at the start of stream 0.
bool LayoutSpriteVertices(const VertexData& vertices, uint32_t usedChannels, SpriteVertexLayout& layout);
// The transform flags of a node: sprite vertices, its flips and the channel bits.
uint32_t SpriteNodeTransformFlags(const SpriteRenderNodeData& record, const SpriteVertexLayout& layout);

// The node's local box, and its world box through the node's world matrix.
void SetNodeBounds(RenderNode& node, const AABB& localBox);
// A box re-centred on the pivot (mirrored per flipped axis) so the node sorts by its pivot.
void SetNodeBoundsAroundPivot(RenderNode& node, const AABB& box, Vector2f pivot, bool flipX, bool flipY);
void SetNodeBoundsFromSprite(const Sprite& sprite, RenderNode& node, bool flipX, bool flipY);

// The draw callbacks as the node batcher calls them: the pass id is what applying the pass
// returned, the vertex channels its vertex program reads (-1 draws nothing).
void DrawSpriteDynamic(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh);
void DrawSpriteBatch(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t passId);
// The buffers and single draw range of a sprite node's geometry for an instanced draw.
bool GetSpriteInstancedDraw(GfxDevice& device, const RenderNode& node, uint32_t channelMask, uint32_t subMesh, MeshDrawBuffers& buffers,
    DrawRangeRecord& range);
// Hands the node's per-renderer sheet for the sub-mesh to the device.
void ApplySpriteNodeSheet(GfxDevice& device, const RenderNode& node, int32_t subMesh);
void ReleaseSpriteNode(RenderNodeQueue& queue, uint32_t nodeIndex);

// The record a node points at; null for a node without one.
inline const SpriteRenderNodeData* GetSpriteNodeData(const RenderNode& node)
{
    return static_cast<const SpriteRenderNodeData*>(node.customData);
}
