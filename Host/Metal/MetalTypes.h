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
};

enum TextureType : uint32_t
{
    kTextureType2D = 2,
    kTextureType2DMultisample = 4,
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

// Bytes of one pixel of a format; 0 for a format this layer does not hold in memory.
uint32_t BytesPerPixel(PixelFormat format);
}
