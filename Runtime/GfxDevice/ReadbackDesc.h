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
