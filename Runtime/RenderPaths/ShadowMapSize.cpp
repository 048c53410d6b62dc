/*
 * Turns a light's screen coverage, its resolution setting and the device's limits into the side
 * length of a shadow map, and divides the shadowed depth range into cascades.
 * CalculateShadowMapSize derives a wanted size and then clamps it with the cap that
 * GetMaxShadowMapSize finds for the same light type, shift and custom size. Nothing is kept
 * between calls, and ComputeShadowSplits works apart from the sizing, answering through the
 * caller's arrays.
 */
#include "Runtime/RenderPaths/ShadowMapSize.h"

#include <algorithm>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr int32_t kMaxShadowMapSize = 16384;
constexpr float kVideoMemoryThresholdMB = 480.0f;
}

// Taking one off first keeps exact powers as they are: 1024 becomes 1023 and comes back as 1024,
// while 1025 fills up to 2047 and gives 2048. Inputs above 2^30 have no int32 answer.
int32_t ShadowMapPowerOfTwo(int32_t x)
{
    if (x <= 1)
        return 1;
    uint32_t v = uint32_t(x - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int32_t(v + 1);
}

int32_t GetShadowResolutionShift(int32_t lightResolution, int32_t qualityResolution)
{
    const int32_t resolution = lightResolution == -1 ? qualityResolution : lightResolution;
    return 3 - std::min(std::max(resolution, 0), 3);
}

int32_t GetMaxShadowMapSize(const GraphicsCaps& caps, int32_t lightType, int32_t customResolution, int32_t resolutionShift)
{
    const int32_t deviceLimit = lightType == kLightPoint ? caps.maxCubemapSize : caps.maxRenderTextureSize;
    const int32_t limit = std::min(kMaxShadowMapSize, deviceLimit);
    // A custom size skips the per-type caps below and is held only by the device and
    // kMaxShadowMapSize.
    if (customResolution > 0)
        return limit;
    const bool small = caps.videoMemoryMB < kVideoMemoryThresholdMB;
    int32_t size;
    switch (lightType)
    {
    case kLightSpot: size = small ? 1024 : 2048; break;
    case kLightPoint: size = small ? 512 : 1024; break;
    case kLightDirectional:
        size = resolutionShift > 0 ? (small ? 1024 : 2048) : (small ? 2048 : 4096);
        break;
    default: return kMaxShadowMapSize;
    }
    return std::min(size, limit);
}

int32_t CalculateShadowMapSize(const GraphicsCaps& caps, const ShadowCullData& cullData, int32_t lightType, const Vector2f& lightRectSize,
    int32_t resolutionShift, int32_t customResolution)
{
    int32_t wanted;
    int32_t lower = 16;
    if (lightType == kLightDirectional)
        lower = 32;
    const float pixelWidth = float(cullData.cameraPixelWidth);
    const float pixelHeight = float(cullData.cameraPixelHeight);
    if (customResolution >= 1)
    {
        // Clamped first: a huge value from data must not overflow the power of two.
        wanted = ShadowMapPowerOfTwo(std::min(customResolution, kMaxShadowMapSize));
    }
    else
    {
        switch (lightType)
        {
        case kLightSpot:
            // A spot light over half of a 1920x1080 view wants 2 * 960 = 1920, rounded up to 2048;
            // a shift of 1 makes that 1024.
            wanted = ShadowMapPowerOfTwo(int32_t(2.0f * std::max(lightRectSize.x * pixelWidth, lightRectSize.y * pixelHeight))) >> resolutionShift;
            break;
        case kLightPoint:
            wanted = ShadowMapPowerOfTwo(int32_t(std::max(lightRectSize.x * pixelWidth, lightRectSize.y * pixelHeight))) >> resolutionShift;
            break;
        case kLightDirectional:
            wanted = ShadowMapPowerOfTwo(int32_t(3.8f * float(int32_t(std::max(pixelWidth, pixelHeight))))) >> resolutionShift;
            break;
        default: return 128;
        }
    }
    const int32_t upper = GetMaxShadowMapSize(caps, lightType, customResolution, resolutionShift);
    // The lower bound is applied last, so it wins even when the shift has brought the wanted size
    // down to 0.
    return std::max(std::min(wanted, upper), lower);
}

int32_t ComputeShadowSplits(bool directional, bool orthographic, bool cascadedMaps, float nearClip, float shadowDistance,
    const ShadowSplitSettings& settings, float distances[5], float fractions[5])
{
    int32_t n = 1;
    if (directional && !orthographic && cascadedMaps)
        n = settings.cascades;
    if (n != 1 && n != 2 && n != 4)
        n = 1;
    distances[0] = nearClip;
    distances[n] = shadowDistance;
    fractions[0] = 0.0f;
    fractions[n] = 1.0f;
    if (n == 2)
        fractions[1] = settings.cascade2Split;
    else if (n == 4)
        for (int k = 1; k < 4; ++k)
            fractions[k] = settings.cascade4Split[k - 1];
    for (int k = 1; k < n; ++k)
        distances[k] = nearClip + (shadowDistance - nearClip) * fractions[k];
    // Fills the unused tail so that all five entries are defined: one cascade to 100 gives 101,
    // 102.01 and 103.0301 after it.
    for (int k = n; k <= 3; ++k)
    {
        distances[k + 1] = distances[k] * 1.01f;
        fractions[k + 1] = fractions[k] * 1.01f;
    }
    return n;
}
