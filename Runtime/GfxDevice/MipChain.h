#pragma once
// Mip chain sizes and in-place mip generation of CPU images. Formats are TextureFormat numbers.
#include <cstdint>

// Bytes of the first `levels` levels (each side halved per level, at least 1); 0 for a zero side.
// Level n of an image starts at ComputeMipChainByteSize(width, height, format, n).
uint64_t ComputeMipChainByteSize(int32_t width, int32_t height, int32_t format, int32_t levels);
// Bytes of every level down to 1 x 1.
uint64_t ComputeFullMipChainByteSize(int32_t width, int32_t height, int32_t format);
uint64_t ComputeMipLevelByteSize(int32_t width, int32_t height, int32_t format, int32_t level);
// floor(log2(largest side)) + 1; 0 when all three are 0.
int32_t CalculateMipMapCount(int32_t width, int32_t height, int32_t depth);
// The level whose size best covers the target size (at least 0).
int32_t FindMipLevelForSize(int32_t width, int32_t height, int32_t targetWidth, int32_t targetHeight);

// `data` holds level 0 of a width x height x depth image of a plain format followed by room for
// every smaller level; fills those levels, each from the one before (volumes average pairs of
// reduced slices). Warns and does nothing for a zero width or height.
void BuildMipChainInPlace(uint8_t* data, int32_t width, int32_t height, int32_t depth, int32_t format);
