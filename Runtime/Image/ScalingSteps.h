#pragma once
// 16.16 start positions and steps of the scaling blits along one axis.
#include <algorithm>
#include <cstdint>

inline constexpr int32_t kLargestScaledSource = 32768;

struct ScaleAxis
{
    uint32_t start;
    uint32_t step;
};

// Each destination pixel samples the source pixel under its centre.
inline ScaleAxis PointAxis(int32_t sourceSize, int32_t destinationSize)
{
    const uint32_t step = (uint32_t(sourceSize) << 16) / uint32_t(destinationSize);
    return {step >> 1, step};
}

// Reducing: the destination pixel's centre less half a source pixel. Enlarging: the first and last
// destination pixels on the first and (on or just before) the last source pixels.
inline ScaleAxis BilinearAxis(int32_t sourceSize, int32_t destinationSize)
{
    if (destinationSize < sourceSize)
    {
        const uint32_t step = (uint32_t(sourceSize) << 16) / uint32_t(destinationSize);
        return {(step >> 1) - 32768u, step};
    }
    return {0, ((uint32_t(sourceSize) << 16) - 65536u) / uint32_t(std::max(destinationSize - 1, 1))};
}
