/*
 * Sizes mip chains by adding up per-level image sizes, and fills a chain in place by shrinking
 * each level into the bytes directly after it. Sizing and building both halve a side with rounding
 * down and hold it at 1. The size functions take no depth and so describe two-dimensional chains,
 * while the builder halves depth as well. A caller must own memory for the whole chain before
 * building, because the builder receives no capacity to check.
 */
#include "Runtime/GfxDevice/MipChain.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/InstancedProperties.h"
#include "Runtime/GfxDevice/TexelConversion.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Counts the shifts until nothing is left: 1 gives 0, 5 gives 2, and 0 gives -1, which
// ComputeFullMipChainByteSize turns into 0 by adding 1.
int32_t FloorLog2(uint32_t value)
{
    int32_t result = -1;
    for (; value != 0; value >>= 1)
        ++result;
    return result;
}

// log2 of the smallest power of two not below v; -1 when that does not fit.
int32_t CeilLog2(int32_t value)
{
    int32_t result = 0;
    // Doubles until the value is reached: 5 takes three steps (1, 2, 4) and gives 3, while 1 or
    // less gives 0. Values above 2^30 end at the thirty-first step with -1.
    for (int64_t power = 1; power < value; power <<= 1)
    {
        if (++result > 30)
            return -1;
    }
    return result;
}

// Averages two slices element by element into `into`.
void AverageSlices(uint8_t* into, const uint8_t* other, size_t bytes, int32_t format)
{
    if (IsHalfTextureFormat(format))
    {
        for (size_t i = 0; i + 2 <= bytes; i += 2)
        {
            // Elements go through memcpy because a byte pointer promises no alignment for the
            // wider type.
            uint16_t a, b;
            std::memcpy(&a, into + i, 2);
            std::memcpy(&b, other + i, 2);
            const uint16_t mean = FloatToHalfRounded((HalfToFloat(a) + HalfToFloat(b)) * 0.5f);
            std::memcpy(into + i, &mean, 2);
        }
    }
    else if (IsFloatTextureFormat(format))
    {
        for (size_t i = 0; i + 4 <= bytes; i += 4)
        {
            float a, b;
            std::memcpy(&a, into + i, 4);
            std::memcpy(&b, other + i, 4);
            const float mean = (a + b) * 0.5f;
            std::memcpy(into + i, &mean, 4);
        }
    }
    else
    {
        // The sum is formed as int, so 255 + 254 cannot wrap, and the shift rounds the mean down
        // to 254.
        for (size_t i = 0; i < bytes; ++i)
            into[i] = uint8_t((into[i] + other[i]) >> 1);
    }
}

ImageReference SliceView(uint8_t* data, int32_t width, int32_t height, int32_t format)
{
    ImageReference view;
    InitImageReference(view, width, height, width * int32_t(GetTextureFormatBytesPerPixel(format)), format, data);
    return view;
}
}

uint64_t ComputeMipChainByteSize(int32_t width, int32_t height, int32_t format, int32_t levels)
{
    if (width <= 0 || height <= 0)
        return 0;
    uint64_t total = 0;
    // The shift stops at 31 because shifting a 32-bit value by 32 or more is undefined; every side
    // is down to 1 by then.
    for (int32_t level = 0; level < levels; ++level)
        total += ComputeImageByteSize(std::max(1, width >> std::min(level, 31)), std::max(1, height >> std::min(level, 31)), format);
    return total;
}

uint64_t ComputeFullMipChainByteSize(int32_t width, int32_t height, int32_t format)
{
    // 8 x 2 gives 3 + 1 = 4 levels: 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
    const int32_t levels = std::max(FloorLog2(uint32_t(std::max(width, 0))), FloorLog2(uint32_t(std::max(height, 0)))) + 1;
    return ComputeMipChainByteSize(width, height, format, std::max(levels, 1));
}

uint64_t ComputeMipLevelByteSize(int32_t width, int32_t height, int32_t format, int32_t level)
{
    level = std::clamp(level, 0, 31);
    return ComputeImageByteSize(std::max(1, width >> level), std::max(1, height >> level), format);
}

int32_t CalculateMipMapCount(int32_t width, int32_t height, int32_t depth)
{
    const int32_t largest = std::max({width, height, depth, 0});
    return largest == 0 ? 0 : FloorLog2(uint32_t(largest)) + 1;
}

int32_t FindMipLevelForSize(int32_t width, int32_t height, int32_t targetWidth, int32_t targetHeight)
{
    // 1024 x 512 for a 256 x 256 target gives max(10 - 8, 9 - 8, 0) = 2, so the axis needing more
    // halvings decides.
    return std::max({CeilLog2(width) - CeilLog2(targetWidth), CeilLog2(height) - CeilLog2(targetHeight), 0});
}

void BuildMipChainInPlace(uint8_t* data, int32_t width, int32_t height, int32_t depth, int32_t format)
{
    if (width == 0 || height == 0)
    {
        WarningString(FormatString("Invalid width (%d) or height (%d) used for creating mipmaps.", width, height).c_str());
        return;
    }
    if (data == nullptr || width < 0 || height < 0 || depth <= 0)
        return;
    // The longest side, depth included, sets the number of steps; sides that reach 1 earlier stay
    // there.
    const int32_t levels = std::max({FloorLog2(uint32_t(width)), FloorLog2(uint32_t(height)), FloorLog2(uint32_t(depth))});
    const size_t texelBytes = GetTextureFormatBytesPerPixel(format);
    uint8_t* temporary = nullptr;
    for (int32_t level = 0; level < levels; ++level)
    {
        const int32_t nextWidth = std::max(1, width / 2), nextHeight = std::max(1, height / 2), nextDepth = std::max(1, depth / 2);
        const size_t sliceBytes = texelBytes * size_t(width) * size_t(height);
        const size_t nextSliceBytes = texelBytes * size_t(nextWidth) * size_t(nextHeight);
        // The next level starts right behind all slices of this one: a 4 x 4 x 4 image of one-byte
        // texels has its 2 x 2 x 2 level at byte 64 and its last texel at byte 72.
        uint8_t* next = data + sliceBytes * size_t(depth);
        if (depth == 1)
            BlitImage(SliceView(next, nextWidth, nextHeight, format), SliceView(data, width, height, format), kImageBlitBilinear);
        else
        {
            // Sized for the first (largest) reduced slice, and reused down the chain.
            if (temporary == nullptr)
                temporary = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, nextSliceBytes + texelBytes, 16));
            // Source slices 2n and 2n + 1 make slice n, so with an odd depth of 5 the two results
            // use slices 0 to 3 and the last slice is not read.
            for (int32_t slice = 0; slice < nextDepth; ++slice)
            {
                uint8_t* into = next + nextSliceBytes * size_t(slice);
                const ImageReference target = SliceView(into, nextWidth, nextHeight, format);
                BlitImage(target, SliceView(data + sliceBytes * size_t(std::min(2 * slice, depth - 1)), width, height, format), kImageBlitBilinear);
                if (2 * slice + 1 < depth)
                {
                    // The second slice is reduced into the temporary because the target already
                    // holds the first, and the average needs both.
                    BlitImage(SliceView(temporary, nextWidth, nextHeight, format), SliceView(data + sliceBytes * size_t(2 * slice + 1), width, height, format),
                              kImageBlitBilinear);
                    AverageSlices(into, temporary, nextSliceBytes, format);
                }
            }
        }
        // The level just written becomes the source, so its sizes must be carried over together
        // with the pointer.
        data = next;
        width = nextWidth;
        height = nextHeight;
        depth = nextDepth;
    }
    if (temporary != nullptr)
        ORVAN_FREE(kMemTempAlloc, temporary);
}
