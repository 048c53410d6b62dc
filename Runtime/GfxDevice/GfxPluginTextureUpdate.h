#pragma once
// The record a native plug-in fills to update a texture's pixels: the device passes the address
// of `block` to the plug-in's callback, laid out as version 1 or version 2 below.
#include <cstddef>
#include <cstdint>

struct PluginTextureUpdateV1
{
    void* data;             // set by the plug-in in the begin event
    uint32_t userData;      // the caller's; the device leaves it alone
    uint32_t textureID;
    uint32_t format;        // filled by the device
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerPixel;
};
static_assert(offsetof(PluginTextureUpdateV1, textureID) == 12 && offsetof(PluginTextureUpdateV1, bytesPerPixel) == 28);

struct PluginTextureUpdateV2
{
    void* data;
    uint64_t textureID;
    uint32_t userData;
    uint32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerPixel;
};
static_assert(offsetof(PluginTextureUpdateV2, format) == 20 && offsetof(PluginTextureUpdateV2, bytesPerPixel) == 32);

struct PluginTextureUpdateParams
{
    // 0: the block is version 1; anything else: version 2.
    uint8_t version = 0;
    // The larger layout first: value-initialising a union clears its first member, and every byte of the block
    // must start cleared whichever version the plug-in reads.
    union
    {
        PluginTextureUpdateV2 v2;
        PluginTextureUpdateV1 v1;
    } block{};
};

// Events the callback receives around the upload.
constexpr int kPluginTextureUpdateBeginV1 = 7;
constexpr int kPluginTextureUpdateEndV1 = 8;
constexpr int kPluginTextureUpdateBeginV2 = 9;
constexpr int kPluginTextureUpdateEndV2 = 10;
