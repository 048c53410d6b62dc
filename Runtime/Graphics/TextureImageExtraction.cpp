/*
 * Brings pixels from an upload set or a pixel store into one common source description, picks a
 * mip, checks its byte range, decodes it when block-compressed and blits it into the destination.
 * Crunch sources first go through Decrunch into a temporary store, which then takes the same path
 * under its decoded format. Decoded data lives in temporaries that are gone on return, and no
 * state is kept between calls.
 */
#include "Runtime/Graphics/TextureImageExtraction.h"

#include <algorithm>
#include <bit>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/CrunchDecompression.h"
#include "Runtime/GfxDevice/GfxSizingRules.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/ImagePadding.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Images one after another, each a mip chain; dataSize bounds every read.
struct SourceImages
{
    const uint8_t* data;
    uint64_t dataSize;
    // Bytes from the start of one image to the start of the next, so the whole mip chain is
    // included.
    uint64_t imageSize;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t mipCount;
};

int32_t MipSide(int32_t side, int32_t mip)
{
    // A positive side shifted by 31 is already 0, and a shift by 32 or more is undefined, so such
    // mips go straight to 1. A side of 5 gives 5, 2, 1, 1.
    return mip >= 31 ? 1 : std::max(1, side >> mip);
}

uint32_t PowerOfTwoAtLeast(int32_t side)
{
    return std::bit_ceil(static_cast<uint32_t>(std::max(1, side)));
}

// Halvings that bring the source down to the destination, both rounded up to powers of two.
int32_t MatchingMip(const SourceImages& source, const ImageReference& destination)
{
    // The trailing zero count of a power of two is its exponent. For a 1000x512 source and a
    // 256x256 destination the width gives 10 - 8 = 2 steps and the height 9 - 8 = 1.
    const int32_t widthSteps = std::countr_zero(PowerOfTwoAtLeast(source.width)) - std::countr_zero(PowerOfTwoAtLeast(destination.width));
    const int32_t heightSteps =
        std::countr_zero(PowerOfTwoAtLeast(source.height)) - std::countr_zero(PowerOfTwoAtLeast(destination.height));
    // The larger step count wins, here 2, so one side may end up smaller than the destination's.
    // The 0 keeps a destination larger than the source at mip 0.
    return std::max({0, widthSteps, heightSteps});
}

// All checks and the decoding come before the blit, which is what keeps the destination untouched
// on failure.
bool ExtractImage(const SourceImages& source, const ImageReference& destination, int blitMode, bool matchMip, int32_t imageIndex)
{
    if (source.data == nullptr || imageIndex < 0 || source.width <= 0 || source.height <= 0)
        return false;
    // A mip count of 0 or less is taken as one mip, and a match beyond the chain falls back to the
    // last mip: with 4 mips, a match of 6 gives mip 3.
    const int32_t mip = std::min(std::max(source.mipCount, 1) - 1, matchMip ? MatchingMip(source, destination) : 0);
    const int32_t width = MipSide(source.width, mip);
    const int32_t height = MipSide(source.height, mip);
    uint64_t imageStart = 0;
    uint64_t start = 0;
    const uint64_t bytes = ComputeMipLevelSize(source.width, source.height, source.format, mip);
    // The image index has no upper limit of its own here; this byte range bounds it. A wrapped
    // product or sum is refused, and testing start first keeps dataSize - start from wrapping
    // below zero.
    if (__builtin_mul_overflow(static_cast<uint64_t>(imageIndex), source.imageSize, &imageStart)
        || __builtin_add_overflow(imageStart, ComputeMipChainOffset(source.width, source.height, source.format, mip), &start)
        || start > source.dataSize || bytes > source.dataSize - start)
        return false;
    const uint8_t* pixels = source.data + start;

    ImageReference view;
    dynamic_array<uint8_t> decoded(kMemTempAlloc);
    if (!IsPixelStoreCompressedFormat(source.format))
    {
        // Uncompressed pixels are viewed in place without a copy. The cast only satisfies the
        // view's type, as the view serves as the blit's source.
        InitImageReference(view, width, height, static_cast<int32_t>(ComputeTextureRowSize(width, source.format)), source.format,
                           const_cast<uint8_t*>(pixels));
    }
    else
    {
        const TextureFormat target = PickDecodedFormat(static_cast<TextureFormat>(source.format));
        // Both sides of the decode buffer are rounded up to a multiple of 4: 5 becomes 8, 8 stays
        // 8.
        const int32_t paddedWidth = (width + 3) & ~3;
        const int32_t paddedHeight = (height + 3) & ~3;
        if (!decoded.resize_uninitialized(static_cast<size_t>(ComputeImageByteSize(paddedWidth, paddedHeight, target)), true))
            return false;
        if (!DecompressTextureInSoftware(static_cast<TextureFormat>(source.format), target, width, height, pixels, static_cast<size_t>(bytes),
                                         paddedWidth, paddedHeight, decoded.data()))
            return false;
        // The view keeps the real size but steps by the padded row, which leaves the padding
        // outside it. At width 6 and 4 bytes per texel, rows lie 32 bytes apart, not 24.
        InitImageReference(view, width, height, static_cast<int32_t>(ComputeTextureRowSize(paddedWidth, target)), target, decoded.data());
    }
    BlitImage(destination, view, blitMode);
    // The size passed on is that of the mip actually used, not of mip 0.
    if (blitMode == kImageBlitNone)
        ExtendImageEdges(destination, width, height);
    return true;
}

SourceImages FromStore(const TexturePixelStore& store)
{
    // The bound is the real length of the pixel array, not image size times count. The result
    // borrows the pixels, so the store has to outlive it.
    return {store.pixels.data(), store.pixels.size(), store.imageSize, store.width, store.height, store.format, store.mipCount};
}

SourceImages FromSet(const UploadImageSet& set)
{
    // A negative image count becomes 0 before the cast, which would otherwise turn it into a huge
    // bound.
    return {set.data, set.imageSize * static_cast<uint64_t>(std::max(set.imageCount, 0)), set.imageSize, set.width, set.height, set.format,
            set.mipCount};
}

// The layout fields are written before decoding, so after a failure the target has the new layout
// but its former pixels.
bool Decrunch(TexturePixelStore& target, const uint8_t* data, uint64_t dataSize, int32_t format, int32_t width, int32_t height,
              int32_t mipCount, int32_t imageCount)
{
    target.format = format;
    target.width = width;
    target.height = height;
    target.mipCount = mipCount;
    target.imageCount = imageCount;
    // Both go into the call describing the Crunch stream and are read afterwards as the decoded
    // size and format.
    size_t size = static_cast<size_t>(dataSize);
    TextureFormat decodedFormat = static_cast<TextureFormat>(format);
    uint8_t* decoded = data != nullptr ? DecrunchTexture(data, size, decodedFormat, mipCount, width, height, imageCount, kMemTempAlloc, 0)
                                       : nullptr;
    if (decoded == nullptr)
    {
        ErrorString("Decrunching failed.");
        return false;
    }
    target.format = decodedFormat;
    // The decoded bytes are split evenly: 6000 bytes over 6 images give 1000 each. A count of 0
    // skips the division.
    target.imageSize = imageCount != 0 ? size / static_cast<uint64_t>(imageCount) : 0;
    // The store takes over the buffer without copying and later frees it under the label it was
    // decoded with.
    target.AdoptPixels(decoded, size, kMemTempAlloc);
    return true;
}
}

bool GetUploadImageSetImage(const UploadImageSet& set, int32_t imageIndex, int32_t mip, ImageReference& image)
{
    // Resetting first means a false return leaves an empty view, not the caller's old one.
    image = ImageReference{};
    if (set.data == nullptr || imageIndex < 0 || imageIndex >= set.imageCount || mip < 0)
        return false;
    const int32_t width = MipSide(set.width, mip);
    const int32_t height = MipSide(set.height, mip);
    uint8_t* start = set.data + static_cast<uint64_t>(imageIndex) * set.imageSize + ComputeMipChainOffset(set.width, set.height, set.format, mip);
    image.format = set.format;
    image.width = width;
    image.height = height;
    image.rowBytes = static_cast<int32_t>(ComputeTextureRowSize(width, set.format));
    image.data = start;
    return true;
}

bool ExtractMainImage(const UploadImageSet& source, const ImageReference& destination, int blitMode, bool matchMip, int32_t imageIndex)
{
    if (!IsCrunchTextureFormat(source.format))
        return ExtractImage(FromSet(source), destination, blitMode, matchMip, imageIndex);
    // The store must live until the extraction returns, since the source description only points
    // into it.
    TexturePixelStore decoded(kMemTempAlloc);
    if (!DecrunchUploadImageSet(decoded, source))
        return false;
    return ExtractImage(FromStore(decoded), destination, blitMode, matchMip, imageIndex);
}

bool ExtractTexturePixelStoreImage(const TexturePixelStore& source, const ImageReference& destination, int blitMode, bool matchMip,
                                   int32_t imageIndex)
{
    if (!IsCrunchTextureFormat(source.format))
        return ExtractImage(FromStore(source), destination, blitMode, matchMip, imageIndex);
    TexturePixelStore decoded(kMemTempAlloc);
    if (!DecrunchTexturePixelStore(decoded, source))
        return false;
    return ExtractImage(FromStore(decoded), destination, blitMode, matchMip, imageIndex);
}

bool DecrunchUploadImageSet(TexturePixelStore& target, const UploadImageSet& source)
{
    // For Crunch data, imageSize is the length of the whole stream and is not multiplied by the
    // image count.
    return Decrunch(target, source.data, source.imageSize, source.format, source.width, source.height, source.mipCount, source.imageCount);
}

bool DecrunchTexturePixelStore(TexturePixelStore& target, const TexturePixelStore& source)
{
    // The Crunch stream is the store's image data: at most the pixels it holds.
    const uint64_t size = std::min<uint64_t>(source.imageSize, source.pixels.size());
    return Decrunch(target, source.pixels.data(), size, source.format, source.width, source.height, source.mipCount, source.imageCount);
}
