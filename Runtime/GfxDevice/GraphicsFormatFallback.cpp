/*
 * Looks up the next format to try when one is unsupported, one link per call, so callers repeat it
 * to walk a chain.
 */
#include "Runtime/GfxDevice/GraphicsFormat.h"

namespace
{
// Every chain must reach 0, or a caller's walk would never end. For example 67 leads to 66, then
// 8, then 0.
constexpr uint8_t kFallbackFormat[kGraphicsFormatCount] = {
    0, 4, 4, 4, 0, 8, 8, 8, 0, 12, 12, 12, 0, 16, 16, 16,
    0, 20, 20, 20, 0, 24, 24, 24, 0, 28, 28, 28, 0, 32, 32, 32,
    0, 36, 36, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 48, 48, 48,
    52, 52, 52, 52, 0, 8, 8, 54, 3, 4, 7, 8, 11, 12, 15, 16,
    19, 20, 8, 66, 7, 68, 8, 70, 71, 47, 47, 0, 0, 0, 75, 76,
    77, 0, 0, 0, 0, 0, 0, 4, 8, 52, 0, 0, 0, 0, 0, 0,
    4, 8, 4, 8, 4, 8, 8, 12, 8, 12, 48, 48, 4, 8, 4, 8,
    4, 8, 4, 8, 4, 8, 8, 4, 8, 4, 8, 4, 8, 5, 10, 6,
    10, 4, 8, 4, 8, 4, 8, 4, 8, 4, 8, 4, 8, 0, 66, 66,
    66, 66, 0,
};
}

GraphicsFormat GetGraphicsFormatFallback(GraphicsFormat format)
{
    if (format < 0 || format >= kGraphicsFormatCount)
        return kFormatNone;
    return static_cast<GraphicsFormat>(kFallbackFormat[format]);
}
