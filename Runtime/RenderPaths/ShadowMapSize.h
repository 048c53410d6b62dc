#pragma once
// How big a light's shadow map is and how its cascades split the shadowed range.
#include <cstdint>

#include "Runtime/Math/Vector2.h"

struct GraphicsCaps;
struct ShadowCullData;

// The smallest power of two at or above x, on int32 (1 for x <= 1).
int32_t ShadowMapPowerOfTwo(int32_t x);
// 3 minus the light's resolution, or minus the quality level's when the light's is -1.
int32_t GetShadowResolutionShift(int32_t lightResolution, int32_t qualityResolution);
int32_t GetMaxShadowMapSize(const GraphicsCaps& caps, int32_t lightType, int32_t customResolution, int32_t resolutionShift);
// lightRectSize: the light's normalised screen-rectangle size (the larger of the eyes' per axis).
int32_t CalculateShadowMapSize(const GraphicsCaps& caps, const ShadowCullData& cullData, int32_t lightType, const Vector2f& lightRectSize,
    int32_t resolutionShift, int32_t customResolution);

// What the split computation reads of the quality level.
struct ShadowSplitSettings
{
    int32_t cascades = 1;
    float cascade2Split = 1.0f / 3.0f;
    float cascade4Split[3] = {1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
};

// The cascade count; distances and fractions get five entries, those past the count 1.01 times
// the one before.
int32_t ComputeShadowSplits(bool directional, bool orthographic, bool cascadedMaps, float nearClip, float shadowDistance,
    const ShadowSplitSettings& settings, float distances[5], float fractions[5]);
