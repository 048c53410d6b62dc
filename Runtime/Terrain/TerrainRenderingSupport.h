#pragma once
// What the terrain and tree renderers keep from start-up to shutdown: their node pools, the splat
// material data, the patch buffer slots, the shader property IDs of the terrain, grass and tree
// shaders and the hashes of the tree wind property layouts. No terrain
// or tree renderer exists here: the pools stay empty.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderTags.h"

class FixedBlockAllocator;

struct SplatMaterialData
{
    FastPropertyName control;
    dynamic_array<int32_t> lists[12];
    FastPropertyName dstBlend;
    dynamic_array<int32_t> extra;
    uint32_t normalMapKeyword = 0;
    uint32_t maskMapKeyword = 0;
    ShaderTagID splatCountTag;
    ShaderTagID nameTag;
    ShaderTagID formatTag;
    ShaderTagID sizeTag;
    explicit SplatMaterialData(MemLabelId label);
};

struct TerrainPatchBufferSlot
{
    int32_t count;
    void* buffer;
};
constexpr int kTerrainPatchBufferSlotCount = 16;

struct TreeWindLayoutHashes
{
    uint32_t full = 0;       // "_WindEnabled" and the fifteen wind vectors
    uint32_t reduced = 0;    // "_WindEnabled", "_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranchAdherences"
};

// Each null before its start-up record is made and after shutdown.
const FixedBlockAllocator* GetQuadTreeNodeRendererPool();
const FixedBlockAllocator* GetQuadTreeBatchedNodeRendererPool();
const SplatMaterialData* GetSplatMaterialData();
TerrainPatchBufferSlot* GetTerrainPatchBufferSlots();
const TreeWindLayoutHashes& GetTreeWindLayoutHashes();

// The property ID of a name the start-up registered ("_ST_WindVector", "_TerrainHeightmapTexture"...);
// an invalid ID for any other name.
FastPropertyName GetTerrainPropertyID(const char* name);
