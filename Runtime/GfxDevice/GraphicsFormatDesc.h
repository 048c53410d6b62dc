#pragma once
// One constant descriptor per GraphicsFormat: block geometry, component layout and properties.
// Upload, storage and size code asks these instead of switching on format ranges.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"

enum GraphicsFormatFlags : uint32_t
{
    kFormatFlagCompressed = 0x1,
    kFormatFlagPacked = 0x2,
    kFormatFlagSRGB = 0x4,
    kFormatFlagNormalized = 0x8,
    kFormatFlagUnsigned = 0x10,
    kFormatFlagSigned = 0x20,
    kFormatFlagInteger = 0x40,
    kFormatFlagFloat = 0x80,
    kFormatFlagDepth = 0x100,
    kFormatFlagStencil = 0x200,
    kFormatFlagMinimumExtent = 0x400,
    kFormatFlagBlendable = 0x1000,
};

// Swizzle sources: 0-3 the stored R, G, B or A component, 4 constant zero, 5 constant one.
enum FormatSwizzle : int32_t
{
    kFormatSwizzleR = 0,
    kFormatSwizzleG = 1,
    kFormatSwizzleB = 2,
    kFormatSwizzleA = 3,
    kFormatSwizzleZero = 4,
    kFormatSwizzleOne = 5,
};

struct GraphicsFormatDesc
{
    uint8_t blockSize;  // bytes per block; bytes per pixel for 1x1x1 blocks
    uint8_t blockWidth;
    uint8_t blockHeight;
    uint8_t blockDepth;
    int32_t swizzle[4]; // sources of the R, G, B and A outputs
    uint8_t colorComponents;
    uint8_t alphaComponents;
    uint32_t flags;
    const char* name;
};

// Out-of-range formats give the descriptor of kFormatNone.
const GraphicsFormatDesc& GetGraphicsFormatDesc(GraphicsFormat format);
bool IsCompressedGraphicsFormat(GraphicsFormat format);
// The largest of the block width, height and depth; 1 for formats without blocks.
uint32_t GetLargestBlockDimension(GraphicsFormat format);
// Bytes of one image, at least one block each way.
size_t GraphicsFormatImageSize(uint32_t width, uint32_t height, GraphicsFormat format);
size_t GraphicsFormatVolumeSize(uint32_t width, uint32_t height, uint32_t depth, GraphicsFormat format);
