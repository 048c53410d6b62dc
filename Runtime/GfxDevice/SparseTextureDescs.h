#pragma once
// What the sparse-texture slots of a device take: the texture to make, and one tile to commit and fill.
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"

struct SparseTextureDesc
{
    int width = 0;
    int height = 0;
    GraphicsFormat format = kFormatNone;
    int mipCount = 1;
};

// A tile at (tileX, tileY) of a mip with dataSize bytes at data; no data (null or 0 bytes)
// releases the tile's memory.
struct SparseTileDesc
{
    int tileX = 0;
    int tileY = 0;
    int mip = 0;
    const void* data = nullptr;
    uint32_t dataSize = 0;
};
