/*
 * Keeps a camera's shadow data in an array sorted by light instance ID, so a lookup is a binary
 * search. Find and insert share LowerBound, which works only while that order holds. A pointer
 * from a find is good until the next insert or release.
 */
#include "Runtime/Cameras/CameraShadowCache.h"

#include <algorithm>

#include "Runtime/Graphics/RenderBufferManager.h"

namespace
{
CameraShadowCacheEntry* LowerBound(CameraShadowCache& cache, int32_t id)
{
    return std::lower_bound(cache.entries.begin(), cache.entries.end(), id,
        [](const CameraShadowCacheEntry& entry, int32_t key) { return entry.lightInstanceID < key; });
}
}

CameraShadowData* CameraShadowCacheFind(CameraShadowCache& cache, int32_t lightInstanceID)
{
    CameraShadowCacheEntry* found = LowerBound(cache, lightInstanceID);
    return found != cache.entries.end() && found->lightInstanceID == lightInstanceID ? &found->data : nullptr;
}

void CameraShadowCacheInsert(CameraShadowCache& cache, int32_t lightInstanceID, const CameraShadowData& data)
{
    CameraShadowCacheEntry* found = LowerBound(cache, lightInstanceID);
    if (found != cache.entries.end() && found->lightInstanceID == lightInstanceID)
    {
        found->data = data;
        return;
    }
    // Kept as an index because push_back may move the storage and leave the found pointer
    // dangling.
    const size_t at = size_t(found - cache.entries.begin());
    if (!cache.entries.push_back(CameraShadowCacheEntry{lightInstanceID, data}))
        return;
    // With IDs 3, 7, 12 and a new 5, at is 1: appending gives 3, 7, 12, 5 and the rotation 3, 5,
    // 7, 12.
    std::rotate(cache.entries.begin() + at, cache.entries.end() - 1, cache.entries.end());
}

void CameraShadowCacheReleaseAll(CameraShadowCache& cache)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    for (CameraShadowCacheEntry& entry : cache.entries)
        if (entry.data.shadowMap != nullptr && pool != nullptr)
            pool->ReleaseTemporary(entry.data.shadowMap);
    cache.entries.clear();
}
