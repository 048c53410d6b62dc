#pragma once
// The one routine every 2D texture upload goes through: Crunch data is unpacked first, the top
// levels the master texture limit asks to leave out are skipped, a texture still too large for the
// device becomes a 1 x 1 stand-in, and the rest goes to the device with its graphics format.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Bits of TextureUploadRequest::uploadFlags.
enum TextureUploadFlags : int32_t
{
    kTextureUploadAlways = 1 << 0,
    kTextureUploadReadable = 1 << 1,
    kTextureUploadCrunched = 1 << 2,
    kTextureUploadPassThrough = 1 << 3,
};

struct TextureUploadRequest
{
    TextureID textureID = 0;
    const uint8_t* data = nullptr;
    uint64_t dataSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipCount = 1;
    int32_t format = 0;
    int32_t forcedFallbackFormat = 4;
    int32_t uploadFlags = kTextureUploadAlways;
    int32_t usageMode = 0;
    // 0 unless the project is linear.
    int32_t colorSpace = 0;
    // The master texture limit at the time of the request.
    int32_t mipsToSkip = 0;
    GfxDevice* device = nullptr;
    // Usage mode 6 with the texture's own data smaller than the padded image uploaded.
    bool padded = false;
    bool downscaleFallback = false;
};

// What reached the device, for callers and tests.
struct TextureUploadResult
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipCount = 0;
    int32_t format = 0;
    uint64_t dataSize = 0;
    bool fallback = false;
};

// False (nothing uploaded) without a device, for Crunch data that is missing or does not unpack,
// and for data shorter than the levels it describes.
bool UploadTexture2DRequest(const TextureUploadRequest& request, TextureUploadResult* result = nullptr);
