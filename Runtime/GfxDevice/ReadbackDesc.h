#pragma once
// What the device is asked to copy back to the CPU: a byte range of a GPU buffer (kind 0, x the
// byte offset, width the byte count) or a box of one mip of a texture (kind = dimension - 1).
#include <cstdint>

struct ReadbackDesc
{
    uint32_t sourceId = 0;
    void* destination = nullptr;
    int32_t graphicsFormat = 0;
    int32_t kind = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t width = 0, height = 0, depth = 0;
    int32_t mipLevel = 0;
};
// The threaded device copies the descriptor into its command stream at this size.
static_assert(sizeof(ReadbackDesc) == 56);

// The device-side check of a descriptor against the source's size (depth: slices, or the depth of
// a 3D texture at mip 0) and mip count: a source, a destination, a format exactly for textures
// and not a compressed one, and a box inside the mip level.
bool ValidateReadbackDesc(const ReadbackDesc& desc, uint32_t width, uint32_t height, uint32_t depth, uint32_t mipCount);
