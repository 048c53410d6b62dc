#pragma once
// Where a camera draws, as camera stacks group cameras: consecutive cameras with equal keys render
// as one stack.
#include <cstdint>

#include "Runtime/Math/Rect.h"

class RenderTexture;

struct CameraTargetKey
{
    Rectf viewport;
    const RenderTexture* targetTexture = nullptr;
    const void* colorBuffers[8] = {};
    const void* depthBuffer = nullptr;
    int32_t offscreenColorBufferCount = 0;
    bool stereo = false;
    int32_t stereoMode = 0;
};

// Exact float comparison of the viewports, the same texture and surfaces, the same stereo flag;
// the count and the stereo mode are not compared.
inline bool CameraTargetKeysEqual(const CameraTargetKey& a, const CameraTargetKey& b)
{
    if (a.viewport.x != b.viewport.x || a.viewport.y != b.viewport.y || a.viewport.width != b.viewport.width ||
        a.viewport.height != b.viewport.height || a.targetTexture != b.targetTexture || a.depthBuffer != b.depthBuffer || a.stereo != b.stereo)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.colorBuffers[i] != b.colorBuffers[i])
            return false;
    return true;
}

// Each an OR over a stack's cameras.
struct CameraStackFlags
{
    bool forceIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool dynamicResolution = false;
    bool commandBuffers = false;
};
