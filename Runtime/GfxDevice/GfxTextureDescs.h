#pragma once
// What the texture upload and sampler slots of a device receive.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"

// A whole texture: every face or layer, each holding its mip chain back to back.
struct TextureUploadDesc
{
    TextureDimension dimension = kTexDim2D;
    const void* data = nullptr;
    uint64_t dataSize = 0;
    // Bytes of one face or layer with all its mips (the whole data for 2D and 3D textures).
    uint64_t sliceSize = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Depth of a 3D texture, layer count of an array, cube count of a cube array; 1 otherwise.
    uint32_t depth = 1;
    GraphicsFormat format = kFormatNone;
    uint32_t mipCount = 1;
    uint32_t flags = 0;
};

// A rectangle of one mip of a 2D texture.
struct TextureRegionUploadDesc
{
    const void* data = nullptr;
    uint64_t dataSize = 0;
    uint32_t mipLevel = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    GraphicsFormat format = kFormatNone;
    uint32_t flags = 0;
};

// The sampling settings a texture hands to its device.
struct GfxSamplerDesc
{
    int32_t dimension = kTexDim2D;
    int32_t filter = 1;     // 0 point, 1 bilinear, 2 trilinear
    int32_t wrapU = 0;      // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t wrapV = 0;
    int32_t wrapW = 0;
    int32_t anisoLevel = 1;
    float mipBias = 0.0f;
    uint8_t hasMips = 0;
    int32_t colorSpace = 0; // non-zero: the texels are sRGB-encoded
    // Render textures pass their depth-compare mode (0 compare, 1 none); other textures 2, which
    // leaves comparison alone.
    int32_t textureKind = 2;
};

// One face or slice of one mip copied whole; the source mip's size, each side at least 1.
struct TextureSliceCopyDesc
{
    TextureID source = 0;
    uint32_t sourceElement = 0;
    uint32_t sourceMip = 0;
    TextureID destination = 0;
    uint32_t destinationElement = 0;
    uint32_t destinationMip = 0;
};

// A rectangle of one face or slice of one mip.
struct TextureRectCopyDesc
{
    TextureID source = 0;
    uint32_t sourceElement = 0;
    uint32_t sourceMip = 0;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    TextureID destination = 0;
    uint32_t destinationElement = 0;
    uint32_t destinationMip = 0;
    int32_t destinationX = 0;
    int32_t destinationY = 0;
};
