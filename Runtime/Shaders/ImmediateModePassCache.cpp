/*
 * Keeps one process-wide cache and invalidates it per shader.
 */
#include "Runtime/Shaders/ImmediateModePassCache.h"

ImmediateModePassCache& GetImmediateModePassCache()
{
    static ImmediateModePassCache cache;
    return cache;
}

void ResetImmediateModePassCacheFor(int32_t shaderInstanceID)
{
    ImmediateModePassCache& cache = GetImmediateModePassCache();
    // Without the zero test, ID 0 would match a cache not yet filled.
    if (shaderInstanceID != 0 && cache.shaderInstanceID == shaderInstanceID)
        cache.channels = -1;
}
