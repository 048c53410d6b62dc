/*
 * Turns one upload request into a single LoadTexture2D call, working on local copies of the data,
 * format, flags and size that each step may replace. Unpacking has to come first, because the mip
 * skip and the size checks need the block format and the unpacked byte count. The checks that can
 * refuse a request all run before the device call, so a refusal leaves the caller's result
 * unwritten.
 */
#include "Runtime/Graphics/TextureUploadRequest.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/CrunchDecompression.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxSizingRules.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// The stand-in for a texture the device cannot hold: one mid-grey opaque texel.
constexpr uint8_t kOversizeFallbackTexel[4] = {0xff, 0x80, 0x80, 0xff};

// Frees the unpacked pixels on whichever return the upload takes. The instance sits at function
// scope because the pointer handed to the device may point into this buffer.
struct UnpackedCrunch
{
    uint8_t* data = nullptr;
    ~UnpackedCrunch()
    {
        if (data != nullptr)
            FreeWithLabel(data, kMemTempAlloc);
    }
};
}

bool UploadTexture2DRequest(const TextureUploadRequest& request, TextureUploadResult* result)
{
    if (request.device == nullptr)
        return false;
    const uint8_t* data = request.data;
    uint64_t dataSize = request.dataSize;
    int32_t format = request.format;
    int32_t flags = request.uploadFlags;
    const int32_t mipCount = std::max(request.mipCount, 1);

    UnpackedCrunch unpacked;
    if (IsCrunchTextureFormat(format) || (flags & kTextureUploadCrunched) != 0)
    {
        if (data == nullptr)
            return false;
        // Both locals are read back after unpacking, when they describe the unpacked blocks
        // instead of the Crunch data.
        size_t size = static_cast<size_t>(dataSize);
        TextureFormat blockFormat = static_cast<TextureFormat>(format);
        unpacked.data = DecompressCrunch(data, size, blockFormat, mipCount, request.width, request.height, 1, kMemTempAlloc, 0);
        if (unpacked.data == nullptr)
        {
            ErrorString(FormatString("Failed to decompress Crunch texture data (size %dx%d format %d mips %d)", request.width, request.height,
                                     format, mipCount)
                            .c_str());
            return false;
        }
        data = unpacked.data;
        dataSize = size;
        format = static_cast<int32_t>(blockFormat);
        flags &= ~kTextureUploadAlways;
    }

    // The clamp leaves at least one level: with 5 mips and a limit of 9 the skip becomes 4.
    const int32_t skip = std::clamp(request.mipsToSkip, 0, mipCount - 1);
    const int32_t dropped = std::max(0, ComputeMipSkip(skip, mipCount, request.width, request.height, request.padded));
    // The shift is capped because shifting a 32-bit value by 32 or more is undefined. A side stops
    // at 1: 256 x 4 with 3 levels dropped gives 32 x 1.
    int32_t width = std::max(1, request.width >> std::min(dropped, 30));
    int32_t height = std::max(1, request.height >> std::min(dropped, 30));
    const uint64_t droppedBytes = ComputeMipChainSize(request.width, request.height, format, dropped);
    const int32_t maxSize = GetGraphicsCaps().maxTextureSize;
    int32_t levels = mipCount - dropped;
    // Tested after the skip, so a 16384 wide texture with one level dropped still fits a limit of
    // 8192.
    bool fallback = width > maxSize || height > maxSize;
    if (fallback)
    {
        data = kOversizeFallbackTexel;
        dataSize = sizeof(kOversizeFallbackTexel);
        width = height = levels = 1;
        format = kTexFormatARGB32;
    }
    else
    {
        // The levels that remain must all be there.
        const uint64_t needed = ComputeMipChainSize(width, height, format, levels);
        // The second test guards the subtraction in the third, which is unsigned and would wrap to
        // a huge value if the data ended inside the dropped levels.
        if (data == nullptr || dataSize < droppedBytes || dataSize - droppedBytes < needed)
        {
            ErrorString(FormatString("Texture upload of %dx%d format %d with %d mips has %llu bytes of data, too few", request.width,
                                     request.height, format, mipCount, static_cast<unsigned long long>(dataSize))
                            .c_str());
            return false;
        }
        data += droppedBytes;
        dataSize -= droppedBytes;
    }

    GraphicsFormat graphicsFormat = GetGraphicsFormatForTextureFormat(format, request.colorSpace == 1);
    if (graphicsFormat == kFormatNone)
        graphicsFormat = GetGraphicsFormatForTextureFormat(format, false);

    TextureUploadDesc desc;
    desc.dimension = kTexDim2D;
    desc.data = data;
    desc.dataSize = desc.sliceSize = dataSize;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.format = graphicsFormat;
    desc.mipCount = static_cast<uint32_t>(levels);
    desc.flags = static_cast<uint32_t>(flags);
    request.device->LoadTexture2D(request.textureID, desc);
    if (result != nullptr)
        *result = TextureUploadResult{width, height, levels, format, dataSize, fallback};
    return true;
}
