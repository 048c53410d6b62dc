#pragma once
// One constant descriptor per GraphicsFormat: block geometry, component layout, the links to the
// other number spaces and properties. Upload, storage and size code asks these instead of
// switching on format ranges. Out-of-range numbers read as kFormatNone.
#include <array>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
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
    GraphicsFormat fallbackFormat; // next format to try when this one lacks a usage; None ends the chain
    GraphicsFormat alphaFormat;    // the same family's format with alpha; None where there is none
    TextureFormat textureFormat;   // the equal serialized texture format; None when there is none
    RenderTextureFormat renderTextureFormat; // kRTFormatNone when there is none
    uint8_t colorComponents; // depth and stencil count as colour components
    uint8_t alphaComponents;
    const char* text;        // the layout or scheme name of packed, compressed and special formats
    uint32_t flags;
};

const GraphicsFormatDesc& GetGraphicsFormatDesc(GraphicsFormat format);

// The stored component each of the R, G, B and A outputs reads (0-3), or a constant (4, 5). The
// table writes the ARGB layouts' swizzle in their letter order, which also gives their names; as
// sources it is the inverse permutation. Every other permutation in the table is its own inverse,
// so inverting permutations serves all rows.
std::array<int32_t, 4> GetSwizzleSources(const GraphicsFormatDesc& desc);

uint32_t GetFormatBlockSize(GraphicsFormat format);
uint32_t GetFormatColorComponents(GraphicsFormat format);
uint32_t GetFormatAlphaComponents(GraphicsFormat format);
TextureFormat GetTextureFormat(GraphicsFormat format);
RenderTextureFormat GraphicsFormatToRenderTextureFormat(GraphicsFormat format);

bool IsCompressedFormat(GraphicsFormat format);
bool IsSRGBFormat(GraphicsFormat format);
bool IsDepthFormat(GraphicsFormat format);
bool IsStencilFormat(GraphicsFormat format);
bool IsIntegerFormat(GraphicsFormat format);
bool IsIEEE754Format(GraphicsFormat format);
// IEEE 754 with 4 (2) bytes per component.
bool IsFloat32Format(GraphicsFormat format);
bool IsHalfFormat(GraphicsFormat format);
// The packed 16-bit colour formats (RGBA4 .. A1RGB5).
bool IsPacked16BitColorFormat(GraphicsFormat format);
// The side an image of this format has at least: the largest block dimension for formats with
// the minimum-extent property, else 1.
uint32_t GetFormatMinimumExtent(GraphicsFormat format);

uint32_t ComputeFormatRowBytes(uint32_t width, GraphicsFormat format);
// Byte size of one image; 0 for a width or height below 1.
uint64_t ComputeFormatMipByteSize(int32_t width, int32_t height, GraphicsFormat format);
uint64_t ComputeFormatVolumeByteSize(int32_t width, int32_t height, int32_t depth, GraphicsFormat format);

// The display name, e.g. "RGBA8 sRGB" or "RGB Compressed DXT1 UNorm".
core::string GetFormatName(GraphicsFormat format);
// Tells the console that a compressed format is decoded on the CPU because the GPU lacks it.
void WarnFormatDecompressed(GraphicsFormat format);

// The render texture format's graphics format; the sRGB variant when asked for and there is one.
GraphicsFormat GetGraphicsFormatForRenderTextureFormat(int32_t renderTextureFormat, bool sRGB);
bool IsDepthRenderTextureFormat(int32_t renderTextureFormat);
bool IsHDRRenderTextureFormat(int32_t renderTextureFormat);

// 0-3 for 1, 2, 4 and 8 samples; 0 for any other count.
int GetSampleCountIndex(int samples);
FormatUsage GetSampleCountUsage(int index);

// Kept for the device code: bytes of one image, at least one block each way.
bool IsCompressedGraphicsFormat(GraphicsFormat format);
uint32_t GetLargestBlockDimension(GraphicsFormat format);
size_t GraphicsFormatImageSize(uint32_t width, uint32_t height, GraphicsFormat format);
size_t GraphicsFormatVolumeSize(uint32_t width, uint32_t height, uint32_t depth, GraphicsFormat format);
