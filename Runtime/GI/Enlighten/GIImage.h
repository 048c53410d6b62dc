#pragma once
// The engine's own GI image streams: the chart map of a system ("ecm": int32 width, int32 height,
// then width x height 32-bit texels) and a probe set's positions ("pos": uint32 count, then count
// entries of four floats). Stored sizes are checked against the bytes left before allocating.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

namespace Geo
{
class IGeoInputStream;
}

struct GIImage
{
    // width x height texels under the "GI" label, null when empty.
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// Empty for a size of 0 or less; null when the record or its texels cannot be allocated.
GIImage* CreateGIImage(int32_t width, int32_t height);
void DestroyGIImage(GIImage* image);
// An empty stored size (either side 0 or negative) reads as an empty 0 x 0 image. False when the
// stored texels are more than the data holds; the image is then left as it was.
bool ReadGIImage(GIImage& image, Geo::IGeoInputStream& stream);

struct alignas(16) ProbeSetPosition
{
    float v[4];
};
static_assert(sizeof(ProbeSetPosition) == 16, "probe positions are stored as four floats");

using ProbeSetPositionArray = dynamic_array<ProbeSetPosition, 16>;

// False when the stored count is more than the data holds; the array is then left as it was.
bool ReadProbeSetPositions(ProbeSetPositionArray& positions, Geo::IGeoInputStream& stream);

// A probe set's positions, an object of the kit's allocator.
struct ProbeSetPositions
{
    ProbeSetPositionArray positions{kMemDynamicArray};
};
// Null when the allocator refuses.
ProbeSetPositions* CreateProbeSetPositions();
// Frees the array, then the object. Null is ignored.
void DestroyProbeSetPositions(ProbeSetPositions* positions);
