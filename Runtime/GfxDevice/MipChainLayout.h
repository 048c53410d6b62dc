#pragma once
// Byte sizes and offsets of mip chains: mip levels of a texture image stored one after another,
// each side halved per level down to 1. Formats are TextureFormat numbers; Crunch formats count 0.
#include <cstdint>

// Bytes of mip level `mip` of a width x height image.
uint64_t ComputeMipLevelSize(int32_t width, int32_t height, int32_t format, int32_t mip);
// Where mip level `mip` starts: the bytes of levels 0 .. mip - 1.
uint64_t ComputeMipChainOffset(int32_t width, int32_t height, int32_t format, int32_t mip);
// Bytes of the first mipCount levels.
uint64_t ComputeMipChainSize(int32_t width, int32_t height, int32_t format, int32_t mipCount);
