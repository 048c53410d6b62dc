/*
 * Holds the fixed table of built-in properties that have a per-instance array, finds an entry by
 * its array name, and packs a LOD fade into two floats.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinParamNames.h"

// The position in this table is the index the lookup returns, so reordering rows changes those
// results.
const BuiltinInstancedProperty kBuiltinInstancedProperties[kBuiltinInstancedPropertyCount] = {
    {"orvan_RenderingLayer", "orvan_RenderingLayerArray", "float", 0},
    {"orvan_LODFade", "orvan_LODFadeArray", "float2", 0},
    {"orvan_SpriteFlipArray", "orvan_SpriteFlipArray", "float2", 2},
    {"orvan_SpriteRendererColorArray", "orvan_SpriteRendererColorArray", "float4", 0},
    {"orvan_SHAr", "orvan_SHArArray", "float4", 3},
    {"orvan_SHAg", "orvan_SHAgArray", "float4", 0},
    {"orvan_SHAb", "orvan_SHAbArray", "float4", 0},
    {"orvan_SHBr", "orvan_SHBrArray", "float4", 4},
    {"orvan_SHBg", "orvan_SHBgArray", "float4", 0},
    {"orvan_SHBb", "orvan_SHBbArray", "float4", 0},
    {"orvan_SHC", "orvan_SHCArray", "float4", 0},
    {"orvan_ProbesOcclusion", "orvan_ProbesOcclusionArray", "float4", 0},
    {"orvan_LightmapST", "orvan_LightmapSTArray", "float4", 2},
    {"orvan_DynamicLightmapST", "orvan_DynamicLightmapSTArray", "float4", 0},
    {"orvan_ObjectToWorldArray", "orvan_ObjectToWorldArray", "float4x4", 2},
    {"orvan_WorldToObjectArray", "orvan_WorldToObjectArray", "float4x4", 0},
};

// Matches the array name only: "orvan_SHArArray" gives 4, while "orvan_SHAr" gives -1.
int FindBuiltinInstancedProperty(const char* arrayName)
{
    if (arrayName == nullptr)
        return -1;
    for (int i = 0; i < kBuiltinInstancedPropertyCount; ++i)
        if (std::strcmp(kBuiltinInstancedProperties[i].arrayName, arrayName) == 0)
            return i;
    return -1;
}

void PackLODFade(float fade, float out[2])
{
    // The sign is dropped. A fade of -0.3 gives 0.3 and floor(4.8) / 16 = 0.25; the cap at 15
    // makes a fade of 1 give 0.9375 instead of 1.
    const float x = std::fabs(fade);
    out[0] = x;
    out[1] = std::min(std::floor(16.0f * x), 15.0f) / 16.0f;
}
