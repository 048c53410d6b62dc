/*
 * Turns down a readback request on its plain field checks first, then tests the box on each axis
 * against the size of the requested mip.
 */
#include "Runtime/GfxDevice/ReadbackDesc.h"

#include <algorithm>

#include "Runtime/GfxDevice/GraphicsFormatDesc.h"

namespace
{
// origin + extent within limit, compared so that nothing wraps: both are below 2^32, the sum is 64-bit.
bool FitsInside(uint32_t origin, uint32_t extent, uint32_t limit)
{
    return uint64_t(origin) + uint64_t(extent) <= uint64_t(limit);
}
}

bool ValidateReadbackDesc(const ReadbackDesc& desc, uint32_t width, uint32_t height, uint32_t depth, uint32_t mipCount)
{
    if (desc.sourceId == 0 || desc.destination == nullptr)
        return false;
    if ((desc.graphicsFormat == 0) != (desc.kind == 0))
        return false;
    if (IsCompressedFormat(GraphicsFormat(desc.graphicsFormat)))
        return false;
    // A negative level turns into a huge unsigned value and fails the next test.
    const uint32_t mip = uint32_t(desc.mipLevel);
    if (mip >= mipCount)
        return false;
    // Shifting by 32 or more is undefined, so high mips give 1 directly; a side of 5 at mip 1
    // gives 2.
    auto side = [mip](uint32_t size) { return mip >= 31 ? 1u : std::max(size >> mip, 1u); };
    const uint32_t depthLimit = desc.kind == 2 ? side(depth) : depth;
    return FitsInside(uint32_t(desc.x), uint32_t(desc.width), side(width)) && FitsInside(uint32_t(desc.y), uint32_t(desc.height), side(height)) &&
           FitsInside(uint32_t(desc.z), uint32_t(desc.depth), depthLimit);
}
