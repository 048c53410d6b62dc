#pragma once
// What the immediate-mode pass set-up remembers of the last material pass: the instance ID of its
// shader and the vertex channels of the applied pass (0 before any set-up, -1 after a failed one).
// A shader that destroys its runtime marks the channels unknown, so a stale pass is never reused.
// Main thread only.
#include <cstdint>

struct ImmediateModePassCache
{
    int32_t shaderInstanceID = 0;
    int32_t channels = 0;
};

ImmediateModePassCache& GetImmediateModePassCache();
// Sets the channels to -1 when the cache refers to this shader.
void ResetImmediateModePassCacheFor(int32_t shaderInstanceID);
