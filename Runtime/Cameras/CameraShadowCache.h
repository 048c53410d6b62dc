#pragma once
// A camera's shadow maps of the current frame by light: a later render of the same camera in the
// frame (forward leftovers, the second eye) draws with them instead of rendering them again.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class RenderTexture;

struct CameraShadowData
{
    // A temporary texture of the pool, returned when the cache is emptied.
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
    int32_t cascadeCount = 0;
};

struct CameraShadowCacheEntry
{
    int32_t lightInstanceID = 0;
    CameraShadowData data;
};

// Kept sorted by light instance ID.
struct CameraShadowCache
{
    dynamic_array<CameraShadowCacheEntry> entries{kMemShadow};
};

CameraShadowData* CameraShadowCacheFind(CameraShadowCache& cache, int32_t lightInstanceID);
// Replaces an entry of the same light.
void CameraShadowCacheInsert(CameraShadowCache& cache, int32_t lightInstanceID, const CameraShadowData& data);
// Every map goes back to the temporary pool; the cache is empty afterwards.
void CameraShadowCacheReleaseAll(CameraShadowCache& cache);
