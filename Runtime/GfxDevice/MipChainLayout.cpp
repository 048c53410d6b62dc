/*
 * Locates mip levels in a tightly packed chain by adding up the sizes of the levels before them;
 * for 8 x 8 at 4 bytes per texel, level 2 starts at 256 + 64 = 320.
 */
#include "Runtime/GfxDevice/MipChainLayout.h"

#include <algorithm>

#include "Runtime/GfxDevice/TextureFormatInfo.h"

namespace
{
int32_t MipSide(int32_t side, int32_t mip)
{
    // Shifting by 32 or more is undefined, hence the early 1.
    return mip >= 31 ? 1 : std::max(1, side >> mip);
}
}

uint64_t ComputeMipLevelSize(int32_t width, int32_t height, int32_t format, int32_t mip)
{
    if (width <= 0 || height <= 0 || mip < 0)
        return 0;
    return ComputeImageByteSize(MipSide(width, mip), MipSide(height, mip), format);
}

uint64_t ComputeMipChainOffset(int32_t width, int32_t height, int32_t format, int32_t mip)
{
    uint64_t offset = 0;
    for (int32_t level = 0; level < mip; ++level)
        offset += ComputeMipLevelSize(width, height, format, level);
    return offset;
}

uint64_t ComputeMipChainSize(int32_t width, int32_t height, int32_t format, int32_t mipCount)
{
    return ComputeMipChainOffset(width, height, format, mipCount);
}
