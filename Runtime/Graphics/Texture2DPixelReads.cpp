// Reading a texture's CPU pixels back as 8-bit colours, decoding compressed data on the way.
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageExtraction.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// A shift by the full bit width is undefined, so large mips go straight to 1. Smaller ones halve
// and stop at 1: side 20 at mip 3 gives 2, at mip 6 it gives 1.
int32_t ReadMipSide(int32_t side, int32_t mip)
{
    return mip >= 31 ? 1 : std::max(1, side >> mip);
}

bool HasRoomFor(const Texture2D& texture, int32_t count, int32_t width, int32_t height)
{
    // Both factors are widened before multiplying, so large sides cannot overflow 32 bits. The
    // count is in pixels, not bytes.
    if (int64_t(count) >= int64_t(width) * int64_t(height))
        return true;
    ErrorStringObject(
        FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", count, width, height).c_str(),
        texture.GetInstanceID());
    return false;
}

// A compressed mip decoded into `colors`: sides below the format's minimum are raised to it, and
// the decoder writes the top-left of its whole-block image.
bool DecodeMip(const Texture2D& texture, const TexturePixelStore& source, int32_t mip, ColorRGBA32* colors, int32_t count)
{
    // Sides are raised before the room check, so the caller needs space for the enlarged image:
    // with a minimum of 4, a 2x1 mip needs 16 colours.
    const int32_t minimum = int32_t(GetTextureFormatMinimumSize(source.format));
    const int32_t width = std::max(ReadMipSide(source.width, mip), minimum);
    const int32_t height = std::max(ReadMipSide(source.height, mip), minimum);
    if (!HasRoomFor(texture, count, width, height))
        return false;
    const uint64_t start = ComputeMipChainOffset(source.width, source.height, source.format, mip);
    const uint64_t size = ComputeMipLevelSize(source.width, source.height, source.format, mip);
    // Comparing the size with what remains after start avoids a sum that could wrap, and keeps the
    // decoder's input inside the pixels.
    if (start > source.pixels.size() || size > source.pixels.size() - start)
        return false;
    return DecompressTextureInSoftwareAt(TextureFormat(source.format), kTexFormatRGBA32, width, height, 0, source.pixels.data() + start,
        size_t(size), width, height, colors);
}
}

bool Texture2D::GetPixels32(int32_t mip, ColorRGBA32* colors, int32_t count) const
{
    TexturePixelStore* data = m_TexData;
    if (data == nullptr)
        return false;
    if (data->pixels.empty() || data->width <= 0 || data->height <= 0)
    {
        ErrorStringObject(FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)", m_Width, m_Height).c_str(), GetInstanceID());
        return false;
    }
    // A mip the pixels do not hold would read past them.
    if (mip < 0 || mip >= std::max(data->mipCount, 1) || colors == nullptr)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    ImageReference image;
    if (data->GetImage(0, mip, image))
    {
        if (!HasRoomFor(*this, count, image.width, image.height))
            return false;
        // The destination wraps the caller's buffer with tightly packed rows of width * 4 bytes,
        // so the blit converts straight into it and no copy follows.
        ImageReference destination;
        InitImageReference(destination, image.width, image.height, image.width * 4, kTexFormatRGBA32, colors);
        BlitImage(destination, image, kImageBlitNone);
        return true;
    }
    if (!IsPixelStoreCompressedFormat(data->format))
        return false;
    // A crunched source is first unpacked into a temporary store, whose own format and sizes then
    // drive DecodeMip. The store is destroyed on return, after the colours are written.
    if (!IsCrunchTextureFormat(data->format))
        return DecodeMip(*this, *data, mip, colors, count);
    TexturePixelStore decrunched(kMemTempAlloc);
    return DecrunchTexturePixelStore(decrunched, *data) && DecodeMip(*this, decrunched, mip, colors, count);
}
