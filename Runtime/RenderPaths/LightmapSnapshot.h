#pragma once
// The baked lightmaps and the realtime ones realtime GI published, one entry per atlas, as the
// draw jobs of a pass bind them; taken on the main thread before the jobs start.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"

struct LightmapSnapshot
{
    dynamic_array<LightmapTextureEntry> baked{kMemTempJobAlloc};
    dynamic_array<LightmapTextureEntry> dynamic{kMemTempJobAlloc};
    // Points into the two arrays.
    LightmapTextureData data;
};

// Empty without lightmap settings.
void TakeLightmapSnapshot(LightmapSnapshot& snapshot);
