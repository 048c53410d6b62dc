#pragma once
// The tracing stage of the outline generator: the corner mask of the opaque pixels and the walk
// that takes one outline after another off a working copy of it.
#include <cstdint>

#include "Runtime/Geometry/AlphaOutline.h"

// Fills corners with the (width + 1) x (height + 1) corner mask of the pixels whose alpha is above
// the threshold, after growing them by `dilation`; false when the masks cannot be allocated.
bool BuildCornerMask(PixelBitMask& corners, const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold, uint32_t dilation);

struct TracedOutline
{
    int32_t kind = kOutlineOuter;
    float signedArea = 0.0f;
    dynamic_array<OutlineVertex> vertices{kMemDefault};
};

// Takes the next outline off the generator's working mask. False when no set corner is left.
// An outline enclosing less than 4 square pixels comes back without vertices and with area 0;
// otherwise the vertices run so that outer outlines have positive and holes negative signed area.
bool TraceNextOutline(AlphaOutlineGenerator& generator, size_t& searchFrom, TracedOutline& traced);
