/*
 * Creates and destroys the long-lived data behind the terrain and tree getters. Three start-up
 * records pair a create callback with a destroy callback: one for the node pools, one for the
 * patch slots and one for the shading data. The shading step resolves the property names first,
 * since the wind layout hashes are then computed from sheets keyed by those IDs. The getters hand
 * out the file's own state and transfer no ownership.
 */
#include "Runtime/Terrain/TerrainRenderingSupport.h"

#include <cstring>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/FixedBlockAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Wind/TreeWind.h"

namespace
{
// Pairs a shader property name with its ID, which holds its default value until CreateShadingData
// resolves it.
struct PropertyID
{
    const char* name;
    FastPropertyName id;
};

// By group: grass and detail shading, tree wind, tree lighting and billboards, terrain patches.
PropertyID s_Properties[] = {
    {"_Cutoff", {}}, {"_MainTex", {}}, {"_maxDistanceSqr", {}}, {"_CameraPosition", {}}, {"_WaveAndDistance", {}},
    {"_WavingTint", {}}, {"_CameraRight", {}}, {"_CameraUp", {}},
    {"_ST_WindVector", {}}, {"_ST_WindGlobal", {}}, {"_ST_WindBranch", {}}, {"_ST_WindBranchTwitch", {}},
    {"_ST_WindBranchWhip", {}}, {"_ST_WindBranchAnchor", {}}, {"_ST_WindBranchAdherences", {}},
    {"_ST_WindTurbulences", {}}, {"_ST_WindLeaf1Ripple", {}}, {"_ST_WindLeaf1Tumble", {}}, {"_ST_WindLeaf1Twitch", {}},
    {"_ST_WindLeaf2Ripple", {}}, {"_ST_WindLeaf2Tumble", {}}, {"_ST_WindLeaf2Twitch", {}}, {"_ST_WindFrondRipple", {}},
    {"_ST_WindAnimation", {}}, {"_WindEnabled", {}}, {"_Wind", {}}, {"_WindQuality", {}}, {"_GlobalWindTime", {}},
    {"_TerrainTreeLightDirections", {}}, {"_TerrainTreeLightColors", {}}, {"_TreeBillboardCameraRight", {}},
    {"_TreeBillboardCameraUp", {}}, {"_TreeBillboardCameraFront", {}}, {"_TreeBillboardCameraPos", {}},
    {"_TreeBillboardDistances", {}},
    {"_TerrainPatchInstanceData", {}}, {"_TerrainHeightmapRecipSize", {}}, {"_TerrainHeightmapScale", {}},
    {"_TerrainNormalmapGenSize", {}}, {"_TerrainTilesScaleOffsets", {}}, {"_SpecColor", {}}, {"_Shininess", {}},
    {"_TerrainHeightmapTexture", {}}, {"_TerrainNormalmapTexture", {}},
};

FixedBlockAllocator* s_NodePool = nullptr;
FixedBlockAllocator* s_BatchedNodePool = nullptr;
SplatMaterialData* s_Splat = nullptr;
TerrainPatchBufferSlot* s_PatchSlots = nullptr;
TreeWindLayoutHashes s_LayoutHashes;

void CreatePools(void*)
{
    s_NodePool = ORVAN_NEW(FixedBlockAllocator, kMemTerrain, kMemTerrain, "QuadTreeNodeRenderer", 296, 3600, 16);
    s_BatchedNodePool =
        ORVAN_NEW(FixedBlockAllocator, kMemTerrain, kMemTerrain, "QuadTreeBatchedNodeRenderer", 352, 17600, 16);
}

void DestroyPools(void*)
{
    // Released in the reverse of the order of creation. The pointers are cleared so that the
    // getters answer null after shutdown.
    ORVAN_DELETE(s_BatchedNodePool, kMemTerrain);
    ORVAN_DELETE(s_NodePool, kMemTerrain);
    s_BatchedNodePool = nullptr;
    s_NodePool = nullptr;
}

void CreatePatchSlots(void*)
{
    s_PatchSlots = static_cast<TerrainPatchBufferSlot*>(
        ORVAN_MALLOC(kMemDefault, sizeof(TerrainPatchBufferSlot) * kTerrainPatchBufferSlotCount));
    // The array comes from a raw allocation that runs no constructors. DestroyPatchSlots hands
    // every buffer pointer to ORVAN_FREE, so each must hold a defined value from the start.
    for (int i = 0; i < kTerrainPatchBufferSlotCount; ++i)
        s_PatchSlots[i] = {0, nullptr};
}

void DestroyPatchSlots(void*)
{
    if (s_PatchSlots == nullptr)
        return;
    // Buffers are freed under kMemVertexData and the array under kMemDefault, so whoever fills a
    // slot has to allocate its buffer with the vertex data label.
    for (int i = 0; i < kTerrainPatchBufferSlotCount; ++i)
        ORVAN_FREE(kMemVertexData, s_PatchSlots[i].buffer);
    ORVAN_FREE(kMemDefault, s_PatchSlots);
    s_PatchSlots = nullptr;
}

FastPropertyName Property(const char* name) { return GetTerrainPropertyID(name); }

// Only the hashes of the tree shaders' wind layouts are kept: a sheet filled once, then dropped.
void ComputeLayoutHashes()
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    // Property only finds names listed in s_Properties and gives an invalid ID for others, so a
    // new wind output name has to be added to that table too.
    sheet.SetFloat(Property("_WindEnabled"), 0.0f);
    for (int i = 0; i < kTreeWindOutputCount; ++i)
        sheet.SetVector(Property(kTreeWindOutputNames[i]), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    s_LayoutHashes.full = sheet.ComputeHash();
    // The second sheet holds "_WindEnabled" and three of the wind vectors. The reduced hash
    // therefore stands for a smaller layout than the full one.
    ShaderPropertySheet reduced(kMemTempAlloc);
    reduced.SetFloat(Property("_WindEnabled"), 0.0f);
    for (const char* name : {"_ST_WindVector", "_ST_WindGlobal", "_ST_WindBranchAdherences"})
        reduced.SetVector(Property(name), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    s_LayoutHashes.reduced = reduced.ComputeHash();
}

void CreateShadingData(void*)
{
    // Must come before ComputeLayoutHashes, which reads the IDs back through GetTerrainPropertyID;
    // otherwise the sheets would be filled under unresolved IDs.
    for (PropertyID& property : s_Properties)
        InitFastPropertyName(property.id, property.name);
    s_Splat = ORVAN_NEW(SplatMaterialData, kMemTerrain, kMemTerrain);
    ComputeLayoutHashes();
}

void DestroyShadingData(void*)
{
    ORVAN_DELETE(s_Splat, kMemTerrain);
    s_Splat = nullptr;
    // The hashes return to 0, but the IDs in s_Properties stay, so GetTerrainPropertyID still
    // answers after shutdown.
    s_LayoutHashes = {};
}

RuntimeInitRegistration s_PoolsInit(&CreatePools, &DestroyPools, -1);
RuntimeInitRegistration s_PatchSlotsInit(&CreatePatchSlots, &DestroyPatchSlots, kRuntimeInitOrderDefault);
// This callback registers keywords and looks up shader tags, so it depends on those systems having
// started: GetShaderTagID gives 0 until InitializeShaderTags has published its map.
RuntimeInitRegistration s_ShadingInit(&CreateShadingData, &DestroyShadingData, kRuntimeInitOrderAfterDefault);
}

// The label is passed to each of the twelve lists separately, as an array has no single
// initialiser for all its elements. Changing the length of the array in the header means changing
// this list as well.
SplatMaterialData::SplatMaterialData(MemLabelId label)
    : lists{dynamic_array<int32_t>(label), dynamic_array<int32_t>(label), dynamic_array<int32_t>(label),
          dynamic_array<int32_t>(label), dynamic_array<int32_t>(label), dynamic_array<int32_t>(label),
          dynamic_array<int32_t>(label), dynamic_array<int32_t>(label), dynamic_array<int32_t>(label),
          dynamic_array<int32_t>(label), dynamic_array<int32_t>(label), dynamic_array<int32_t>(label)},
      extra(label)
{
    InitFastPropertyName(control, "_Control");
    InitFastPropertyName(dstBlend, "_DstBlend");
    normalMapKeyword = RegisterShaderKeyword("_NORMALMAP", kShaderKeywordEngineFeature);
    maskMapKeyword = RegisterShaderKeyword("_MASKMAP", kShaderKeywordEngineFeature);
    splatCountTag = GetShaderTagID("SplatCount");
    nameTag = GetShaderTagID("Name");
    formatTag = GetShaderTagID("Format");
    sizeTag = GetShaderTagID("Size");
}

const FixedBlockAllocator* GetQuadTreeNodeRendererPool() { return s_NodePool; }
const FixedBlockAllocator* GetQuadTreeBatchedNodeRendererPool() { return s_BatchedNodePool; }
const SplatMaterialData* GetSplatMaterialData() { return s_Splat; }
TerrainPatchBufferSlot* GetTerrainPatchBufferSlots() { return s_PatchSlots; }
const TreeWindLayoutHashes& GetTreeWindLayoutHashes() { return s_LayoutHashes; }

// Searches the table from the start and compares whole names with regard to case, so "_cutoff"
// does not find "_Cutoff". The name must not be null. The cost grows with the table, so a caller
// that needs an ID often does better to keep it.
FastPropertyName GetTerrainPropertyID(const char* name)
{
    for (const PropertyID& property : s_Properties)
        if (std::strcmp(property.name, name) == 0)
            return property.id;
    return FastPropertyName();
}
