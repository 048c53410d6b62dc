#pragma once
// The small value records a light shares with culling and the render paths.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4.h"

// A light's baked state as culling copies it.
struct LightBakingOutput
{
    int32_t probeOcclusionLightIndex = -1;
    int32_t occlusionMaskChannel = -1;
    int32_t lightmapBakeType = 4;
    int32_t mixedLightingMode = 0;
    bool isBaked = false;
};

// A texture as a light binds it: id and dimension, sizes and HDR decode values.
struct LightTextureBinding
{
    TextureID texture = 0;
    int32_t dimension = 0;
    Vector4f texelSize = Vector4f(0, 0, 0, 0);
    Vector4f hdrDecode = Vector4f(0, 0, 0, 0);
};
