#pragma once
// Values and descriptors of the Metal layer, numbered as the engine passes them on.
#include <cstdint>

namespace host::metal
{
enum PixelFormat : uint32_t
{
    kPixelFormatInvalid = 0,
    kPixelFormatR16Float = 25,
    kPixelFormatBGRA8Unorm = 80,
    kPixelFormatBGRA8Unorm_sRGB = 81,
    kPixelFormatDepth32Float = 252,
    kPixelFormatStencil8 = 253,
    kPixelFormatBGR10_XR = 554,
    kPixelFormatBGR10_XR_sRGB = 555,
    // The rest are numbered by this layer alone.
    kPixelFormatA8Unorm = 1001,
    kPixelFormatR8Unorm,
    kPixelFormatR8Unorm_sRGB,
    kPixelFormatRG8Unorm,
    kPixelFormatRG8Unorm_sRGB,
    kPixelFormatRGBA8Unorm,
    kPixelFormatRGBA8Unorm_sRGB,
    kPixelFormatR16Unorm,
    kPixelFormatRG16Unorm,
    kPixelFormatRG16Float,
    kPixelFormatRGBA16Unorm,
    kPixelFormatRGBA16Float,
    kPixelFormatRGBA16Uint,
    kPixelFormatR32Float,
    kPixelFormatRG32Float,
    kPixelFormatRGBA32Float,
    kPixelFormatR32Sint,
    kPixelFormatRG32Sint,
    kPixelFormatRGBA32Sint,
    kPixelFormatB5G6R5Unorm,
    kPixelFormatA1BGR5Unorm,
    kPixelFormatABGR4Unorm,
    kPixelFormatRGB10A2Unorm,
    kPixelFormatRG11B10Float,
    kPixelFormatRGB9E5Float,
    kPixelFormatBGRA10_XR,
    kPixelFormatBGRA10_XR_sRGB,
    kPixelFormatGBGR422,
    kPixelFormatDepth32Float_Stencil8,
    kPixelFormatPVRTC_RGB_2BPP,
    kPixelFormatPVRTC_RGB_2BPP_sRGB,
    kPixelFormatPVRTC_RGBA_2BPP,
    kPixelFormatPVRTC_RGBA_2BPP_sRGB,
    kPixelFormatPVRTC_RGB_4BPP,
    kPixelFormatPVRTC_RGB_4BPP_sRGB,
    kPixelFormatPVRTC_RGBA_4BPP,
    kPixelFormatPVRTC_RGBA_4BPP_sRGB,
    kPixelFormatETC2_RGB8,
    kPixelFormatETC2_RGB8_sRGB,
    kPixelFormatETC2_RGB8A1,
    kPixelFormatETC2_RGB8A1_sRGB,
    kPixelFormatEAC_RGBA8,
    kPixelFormatEAC_RGBA8_sRGB,
    kPixelFormatEAC_R11Unorm,
    kPixelFormatEAC_R11Snorm,
    kPixelFormatEAC_RG11Unorm,
    kPixelFormatEAC_RG11Snorm,
    // Square ASTC blocks 4, 5, 6, 8, 10 and 12 texels wide, each LDR then sRGB.
    kPixelFormatASTC_4x4_LDR,
    kPixelFormatASTC_4x4_sRGB,
    kPixelFormatASTC_5x5_LDR,
    kPixelFormatASTC_5x5_sRGB,
    kPixelFormatASTC_6x6_LDR,
    kPixelFormatASTC_6x6_sRGB,
    kPixelFormatASTC_8x8_LDR,
    kPixelFormatASTC_8x8_sRGB,
    kPixelFormatASTC_10x10_LDR,
    kPixelFormatASTC_10x10_sRGB,
    kPixelFormatASTC_12x12_LDR,
    kPixelFormatASTC_12x12_sRGB,
};

enum TextureType : uint32_t
{
    kTextureType2D = 2,
    kTextureType2DMultisample = 4,
    kTextureType2DArray = 10,
    kTextureTypeCube = 11,
    kTextureType3D = 12,
    // Cubes of six faces each; arrayLength counts the cubes.
    kTextureTypeCubeArray = 13,
};

enum StorageMode : uint32_t
{
    kStorageModeShared = 0,
    kStorageModeManaged = 1,
    kStorageModePrivate = 2,
    kStorageModeMemoryless = 3,
};

enum TextureUsage : uint32_t
{
    kTextureUsageShaderRead = 1,
    kTextureUsageShaderWrite = 2,
    kTextureUsageRenderTarget = 4,
    kTextureUsagePixelFormatView = 16,
};

struct TextureDescriptor
{
    TextureType textureType = kTextureType2D;
    PixelFormat pixelFormat = kPixelFormatBGRA8Unorm;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    uint32_t arrayLength = 1;
    uint32_t usage = kTextureUsageShaderRead;
    StorageMode storageMode = kStorageModePrivate;
    bool operator==(const TextureDescriptor&) const = default;

    // A 2D descriptor without mipmaps.
    static TextureDescriptor Texture2D(PixelFormat format, uint32_t width, uint32_t height)
    {
        TextureDescriptor descriptor;
        descriptor.pixelFormat = format;
        descriptor.width = width;
        descriptor.height = height;
        return descriptor;
    }
};

// Bytes of one pixel of a format; 0 for block formats and formats this layer does not hold.
uint32_t BytesPerPixel(PixelFormat format);

// How a format lays its texels out: blocks of width x height texels, `bytes` each (1 x 1 for
// plain formats); bytes 0 for a format this layer does not know.
struct FormatLayout
{
    uint32_t blockWidth = 1;
    uint32_t blockHeight = 1;
    uint32_t bytes = 0;
};
FormatLayout LayoutOf(PixelFormat format);

// Faces or array slices of a texture: 6 per cube, the array length for arrays, else 1.
uint32_t SliceCount(const TextureDescriptor& descriptor);
}
