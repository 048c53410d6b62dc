/*
 * Unpacks a Crunch container into one buffer of GPU blocks. The container is checked against the
 * caller's texture first, then the buffer is sized for all faces, and then each level is unpacked
 * for every face in one call through a table of destination pointers. Failures after the
 * allocation free the buffer, and the context is closed on every path.
 */
#include "Runtime/GfxDevice/CrunchDecompression.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Kits/Crunch/CrunchContainer.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr char kInfoFailed[] = "Failed getting crunch texture info.";
constexpr char kOlderVersion[] =
    "The texture could not be loaded because it has been encoded with an older version of Crunch. This can happen when loading AssetBundles "
    "containing Crunch-compressed textures built with Orvan version prior to 2017.3";
constexpr char kLevelFailed[] = "Failed unpacking crunch mip level.";
constexpr char kEndFailed[] = "Failed crunch end.";
constexpr char kMismatch[] = "Crunch texture data does not match the texture it belongs to.";

// A container format not listed here keeps the caller's format; the size comparison made for each
// level then decides whether that format fits the data.
TextureFormat OutputFormat(uint32_t crunchFormat, TextureFormat callerFormat)
{
    switch (crunchFormat)
    {
    case crunch::kFormatDXT1:
        return kTexFormatDXT1;
    case crunch::kFormatDXT3:
        return kTexFormatDXT3;
    case crunch::kFormatDXT5:
        return kTexFormatDXT5;
    case crunch::kFormatETC1:
        return kTexFormatETC_RGB4;
    case crunch::kFormatETC2A:
        return kTexFormatETC2_RGBA8;
    default:
        return callerFormat;
    }
}

// The kit's failures name no file.
void LogCrunchError(const char* message) { DebugStringToFile(message, "", 0, kError); }

// Closes the context on early returns, where the result of closing no longer matters. The success
// path releases the context and checks that result itself.
struct ContextCloser
{
    void operator()(crunch::UnpackContext* context) const { crunch::UnpackEnd(context); }
};
}

uint8_t* DecompressCrunch(const void* data, size_t& size, TextureFormat& format, int32_t mipCount, int32_t width, int32_t height,
                          int32_t faceCount, MemLabelId label, int32_t firstMip)
{
    std::unique_ptr<crunch::UnpackContext, ContextCloser> context(crunch::UnpackContext::Begin(data, size));
    if (!context)
    {
        LogCrunchError(kInfoFailed);
        return nullptr;
    }
    const crunch::TextureInfo& info = context->Info();
    // The first user word must be 1; any other value is reported as data from an older encoder.
    if (info.userData[0] != 1)
    {
        LogCrunchError(kOlderVersion);
        return nullptr;
    }
    // The signs are tested before the casts, since a negative size would turn into a large
    // unsigned one.
    if (width <= 0 || height <= 0 || faceCount <= 0 || info.width != uint32_t(width) || info.height != uint32_t(height)
        || info.faces != uint32_t(faceCount))
    {
        LogCrunchError(kMismatch);
        return nullptr;
    }

    // A stored mip count beyond the full chain would run past the buffer sized for that chain.
    const int32_t fullChain = CalculateMipMapCount(width, height, 1);
    mipCount = std::min(mipCount, fullChain);
    // With a positive mipCount at least one level remains: mipCount 5 and firstMip 9 start at
    // level 4.
    const int32_t startLevel = std::max(0, std::min(mipCount - 1, firstMip));
    const TextureFormat blockFormat = OutputFormat(info.format, format);

    int32_t levelWidth = std::max(1, width >> startLevel);
    int32_t levelHeight = std::max(1, height >> startLevel);
    // Each face gets room for the whole chain from the start level down to 1x1, whatever mipCount
    // is. A 256x256 DXT1 texture starting at level 2 has 7 levels from 64x64, or 2744 bytes per
    // face.
    const int32_t chainLevels = CalculateMipMapCount(levelWidth, levelHeight, 1);
    size_t chainSize = 0;
    for (int32_t level = 0, w = levelWidth, h = levelHeight; level < chainLevels; ++level, w = std::max(1, w / 2), h = std::max(1, h / 2))
        chainSize += ComputeImageByteSize(w, h, blockFormat);
    const size_t totalSize = chainSize * size_t(faceCount);
    if (totalSize == 0)
    {
        LogCrunchError(kLevelFailed);
        return nullptr;
    }
    uint8_t* buffer = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(label, totalSize, 16));

    const uint32_t blockBytes = crunch::GetBytesPerBlock(info.format);
    std::vector<void*> faces(size_t(faceCount), nullptr);
    size_t levelOffset = 0;
    for (int32_t level = startLevel; level < mipCount; ++level)
    {
        const size_t levelBytes = ComputeImageByteSize(levelWidth, levelHeight, blockFormat);
        // The block format's size must be what the kit writes, or the faces would overlap.
        const bool sameLayout = levelBytes == crunch::GetLevelByteSize(info, uint32_t(level));
        // Faces lie one full chain apart. In the 2744-byte example the second level of face 1
        // starts at 2744 + 2048 = 4792.
        for (int32_t face = 0; face < faceCount; ++face)
            faces[size_t(face)] = buffer + size_t(face) * chainSize + levelOffset;
        // A row of 4x4 blocks, rounded up: a width of 10 takes 3 blocks, or 24 bytes at 8 bytes
        // per block.
        const uint32_t rowBytes = uint32_t((levelWidth + 3) / 4) * blockBytes;
        if (!sameLayout || !context->UnpackLevel(faces.data(), levelBytes, rowBytes, uint32_t(level)))
        {
            LogCrunchError(kLevelFailed);
            ORVAN_FREE(label, buffer);
            return nullptr;
        }
        levelOffset += levelBytes;
        // Clamping each side separately carries non-square levels on to the end: 8x2, 4x1, 2x1,
        // 1x1.
        levelWidth = std::max(1, levelWidth / 2);
        levelHeight = std::max(1, levelHeight / 2);
    }

    // release() takes the context from the smart pointer, so it is ended once and the result can
    // be checked.
    if (!crunch::UnpackEnd(context.release()))
    {
        LogCrunchError(kEndFailed);
        ORVAN_FREE(label, buffer);
        return nullptr;
    }
    // Until here `size` held the container's length and `format` the caller's fallback; both are
    // replaced only after everything has succeeded.
    size = totalSize;
    format = blockFormat;
    return buffer;
}

uint8_t* DecrunchTexture(const void* data, size_t& size, TextureFormat& format, int32_t mipCount, int32_t width, int32_t height,
                         int32_t imageCount, MemLabelId label, int32_t mipsToDrop)
{
    return DecompressCrunch(data, size, format, mipCount, width, height, imageCount, label, mipsToDrop);
}
