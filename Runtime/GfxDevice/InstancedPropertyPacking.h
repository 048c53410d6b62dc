#pragma once
// Packing per-instance values into mapped instancing buffers: from a batch of render nodes (their
// own sheets, per-instance probe and lightmap items, the node itself for the built-ins), or from
// the arrays of a per-call sheet for an explicit instanced draw. Both packers write only the
// memory they are given and allocate nothing.
#include <cstdint>

#include "Runtime/GfxDevice/InstancedProperties.h"
#include "Runtime/Math/Vector4.h"

class ShaderPropertySheet;
struct BatchItem;
struct RenderNode;

class GfxBuffer;
class MeshBuffers;
class SharedMeshData;

// The record a sprite renderer's node carries as its type data: the geometry drawn (one counted
// reference each on the mesh and its device buffers), the renderer's colour, flips and mask
// interaction, and a renderer-owned vertex buffer (none is ever made, so always null).
struct SpriteNodeRecord
{
    MeshBuffers* buffers = nullptr;
    SharedMeshData* mesh = nullptr;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t flipX = 0;
    uint8_t flipY = 0;
    // 0 none, 1 inside masks, 2 outside masks; other values bind no stencil state.
    int32_t maskInteraction = 0;
    GfxBuffer* customVertexBuffer = nullptr;
};

// The render-node batch the node packer reads. Each instance owns itemsPerInstance 16-byte items:
// the node reference first, the four-float vectors at the given positions after it.
struct InstancedBatchData
{
    // A contiguous group whose lead bit is set here is still written member by member.
    uint32_t groupSplitMask = 0;
    const BatchItem* items = nullptr;
    uint32_t itemsPerInstance = 1;
    uint32_t shItem = 0;
    uint32_t occlusionItem = 0;
    uint32_t lightmapItem = 0;
    const RenderNode* nodes = nullptr;
};

// The groups of sprite values and lightmap vectors, which the explicit path never writes as blocks.
constexpr uint32_t kExplicitSplitMask = (1u << 2) | (1u << 12);
constexpr uint32_t kSplitSHASet = 1u << 4;
constexpr uint32_t kSplitSHBSet = 1u << 7;

enum InstancingExtraPresence : uint8_t
{
    kExtraHasSHA = 1u << 0,
    kExtraHasSHB = 1u << 1,
    kExtraHasOcclusion = 1u << 2,
};

// The per-call input of the array packer. It holds a reference on its per-call sheet.
class InstancingExtraData
{
public:
    InstancingExtraData();
    // Missing sets take the default coefficients and split their block; a given occlusion vector
    // replaces the occlusion channel (-1).
    InstancingExtraData(const ShaderPropertySheet* sheet, const Vector4f* shaSet, const Vector4f* shbSet, const Vector4f* occlusion, int32_t occlusionChannel);
    InstancingExtraData(const InstancingExtraData& other);
    InstancingExtraData& operator=(const InstancingExtraData& other);
    ~InstancingExtraData() { Release(); }

    void Release();

    uint32_t groupSplitMask = kExplicitSplitMask;
    const ShaderPropertySheet* sheet = nullptr;
    Vector4f sha[3];
    Vector4f shb[4];
    Vector4f occlusion;
    int32_t occlusionChannel = 0;
    uint8_t presence = 0;
};

enum InstancedValueSource
{
    kInstancedValueInInstanceSheet = 0,
    kInstancedValueInFallbackSheet = 1,
    kInstancedValueMissing = 2,
};

// Looks the name up in the instance sheet, then the fallback sheet; out index and value offset
// are those of the sheet it was found in (offset 0 when missing).
InstancedValueSource FindInstancedPropertyValue(int32_t name, InstancedLookupKind kind, const ShaderPropertySheet* instanceSheet,
    const ShaderPropertySheet* fallbackSheet, int* outPropertyIndex, uint32_t* outValueOffset);

// True when the item's node was made by a sprite renderer for its plain-sprite draw; otherwise
// posts the sprite warning with the node's instance ID.
bool CheckSpriteInstancing(const BatchItem& item, const RenderNode* nodes);

void PackInstancedPropertiesFromNodes(const InstancedPropertyList& layout, void* const* buffers, uint32_t first, uint32_t count,
    const ShaderPropertySheet* fallbackSheet, const InstancedBatchData& batch);
void PackInstancedPropertiesFromArrays(const InstancedPropertyList& layout, void* const* buffers, uint32_t first, uint32_t count,
    const ShaderPropertySheet* fallbackSheet, const InstancingExtraData& extra);
