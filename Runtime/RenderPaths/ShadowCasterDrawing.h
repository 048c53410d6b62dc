#pragma once
// A light's shadow casters as draws: which materials of a caster node have a shadow-caster pass,
// the draw items of one shadow-map pass in their sort order, and the drawing of those items with
// the shadow-caster passes through the node batcher.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"

class RenderNodeQueue;
struct RenderNode;
struct ShaderPassContext;
struct ShadowCullData;

// Appends the node's caster materials and its caster record; false when it has none.
bool AddShadowCasterMaterials(dynamic_array<ShadowCasterRecord>& casters, dynamic_array<ShadowCasterMaterial>& materials, const RenderNode& node,
    int32_t nodeIndex, const Object* replacementShader, int32_t replacementTag);

struct ShadowCasterDrawItem
{
    uint64_t key = 0;
    uint32_t nodeIndex = 0;
    uint32_t materialIndex = 0;
};

// Bits 0-13 depth, 16-23 sub-mesh, 24-38 instancing key, 39 mirrored, 40-61 shader, 63 two-sided.
uint64_t MakeShadowCasterSortKey(const RenderNode& node, const ShadowCasterMaterial& material, const Matrix4x4f& shadowWorldToClip);
// Items of the casters whose mask has the pass's bit, then of every pass-only caster.
void BuildShadowCasterDrawItems(int32_t passIndex, const ShadowCullData& cullData, const ShadowCasterRecord* common, const uint8_t* commonMasks,
    size_t commonCount, const ShadowCasterRecord* passOnly, size_t passOnlyCount, const dynamic_array<ShadowCasterMaterial>& materials,
    const RenderNode* nodes, dynamic_array<ShadowCasterDrawItem>& out);
void SortShadowCasterDrawItems(ShadowCasterDrawItem* items, size_t count);

// Why a draw cannot join the previous one: 9 two-sided, 10 shader, 5 mirrored, 1 otherwise.
int32_t ShadowCasterStateBreak(uint64_t previousKey, uint64_t key);

// Draws one shadow-map pass's casters with depth bias (1, 1). The device's view and world
// matrices, depth bias and forced cull mode are as before afterwards.
void DrawShadowCasters(int32_t passIndex, const ShadowCullData& cullData, ShaderPassContext& passContext, const ShadowCasterRecord* common,
    const uint8_t* commonMasks, size_t commonCount, const ShadowCasterRecord* passOnly, size_t passOnlyCount,
    const dynamic_array<ShadowCasterMaterial>& materials, RenderNodeQueue& nodeQueue, bool dynamicBatching);
