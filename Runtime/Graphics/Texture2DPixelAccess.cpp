// The texture's per-texel API on its CPU pixels: single texels, rectangles and whole mips in float
// or 8-bit colours, and bilinear sampling.
#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/ImagePixelRects.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageExtraction.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"

namespace texture2dpixelaccess_detail
{
constexpr int32_t kReadabilityLogMode = 256;

int32_t PixelAccessMipSide(int32_t side, int32_t mip)
{
    // Side 5 gives 2 at mip 1 and stays at 1 from mip 2 on. Shifting a 32-bit value by 32 or more
    // is undefined, and a shift by 31 already leaves 0 of any positive side, hence the early
    // answer.
    return mip >= 31 ? 1 : std::max(1, side >> mip);
}

// The bytes of one image's mip, bounded by the pixels the store holds.
bool MipSource(const TexturePixelStore& data, int32_t image, int32_t mip, PixelRectSource& out)
{
    const uint64_t start = uint64_t(image) * data.imageSize + ComputeMipChainOffset(data.width, data.height, data.format, mip);
    const uint64_t size = ComputeMipLevelSize(data.width, data.height, data.format, mip);
    // Testing the start first keeps the unsigned subtraction from wrapping. With 100 bytes held
    // and a start of 80, a mip of 20 bytes fits and one of 21 does not.
    if (start > data.pixels.size() || size > data.pixels.size() - start)
        return false;
    // The result points into the store's own pixels, so it is good only while that store lives and
    // its buffer stays put. On failure `out` is left untouched.
    out = PixelRectSource{data.pixels.data() + start, size_t(size), PixelAccessMipSide(data.width, mip), PixelAccessMipSide(data.height, mip), data.format};
    return true;
}

bool ImageInRange(const TexturePixelStore* data, int32_t image, const char* operation, int32_t instanceID)
{
    // A null store is refused like a bad index, and the message then gives -1 as the highest
    // image.
    if (data != nullptr && image >= 0 && image < data->imageCount)
        return true;
    ErrorStringObject(FormatString("%s called on an undefined image (valid values are 0 - %d", operation, data != nullptr ? data->imageCount - 1 : -1).c_str(),
        instanceID);
    return false;
}

bool MipInRange(const TexturePixelStore& data, int32_t mip, int32_t instanceID)
{
    // A store with a mip count of 0 still has its mip 0.
    if (mip >= 0 && mip < std::max(data.mipCount, 1))
        return true;
    ErrorStringObject("Invalid mip level", instanceID);
    return false;
}

// Runs `read` on the mip's pixels; Crunch ETC data is unpacked first, since the block readers
// only know the plain formats.
template<class ReadMip>
bool WithReadableMip(const TexturePixelStore& data, int32_t image, int32_t mip, ReadMip&& read)
{
    PixelRectSource source{};
    if (data.format == kTexFormatETC_RGB4Crunched || data.format == kTexFormatETC2_RGBA8Crunched)
    {
        // The unpacked copy dies on return, so `read` must not keep the pointer it is given. Each
        // call unpacks anew, which makes even a single sample of such a texture costly.
        TexturePixelStore unpacked(kMemTempAlloc);
        return DecrunchTexturePixelStore(unpacked, data) && MipSource(unpacked, image, mip, source) && read(source);
    }
    return MipSource(data, image, mip, source) && read(source);
}
}

// Callers dereference m_TexData once this returns true, so it has to run before the image and mip
// checks. The readable flag only chooses the message: what decides is whether a store with nonzero
// sides is present.
bool Texture2D::CheckPixelAccess() const
{
    const TexturePixelStore* data = m_TexData;
    core::string message;
    if (data != nullptr && data->width != 0 && data->height != 0)
        return true;
    if (data != nullptr)
        message = FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_Width, m_Height);
    else if (m_IsReadable)
        message = FormatString("Texture '%s' has no data", GetName());
    else
        message = FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture Import Settings.",
            GetName());
    LogMessageOnce(message, texture2dpixelaccess_detail::kReadabilityLogMode, GetInstanceID());
    return false;
}

void Texture2D::SetPixel(int32_t image, int32_t x, int32_t y, const ColorRGBAf& colour)
{
    if (!CheckPixelAccess() || !texture2dpixelaccess_detail::ImageInRange(m_TexData, image, "SetPixel", GetInstanceID()))
        return;
    ImageReference view;
    if (!GetWritableImage(view, image, 0))
    {
        // m_TexData is known to be non-null here, as CheckPixelAccess passed above. The format
        // decides which of the two messages fits.
        ErrorStringObject(IsCompressedTextureFormat(m_TexData->format) || IsCrunchTextureFormat(m_TexData->format) ? kPixelWriterUnsupportedFormat
                                                                                                                  : "Unable to retrieve image reference",
            GetInstanceID());
        return;
    }
    // Only zero or nonzero of each wrap mode is passed on, so all nonzero modes act alike here.
    SetImagePixel(view, x, y, m_TextureSettings.m_WrapU != 0, m_TextureSettings.m_WrapV != 0, colour);
}

ColorRGBAf Texture2D::GetPixelBilinear(int32_t image, float u, float v) const
{
    const ColorRGBAf white(1, 1, 1, 1);
    if (!CheckPixelAccess() || !texture2dpixelaccess_detail::ImageInRange(m_TexData, image, "GetPixelBilinear", GetInstanceID()))
        return white;
    // Starting from white means a failed unpack or a mip outside the stored bytes also yields
    // white, as the callback then never runs.
    ColorRGBAf result = white;
    texture2dpixelaccess_detail::WithReadableMip(*m_TexData, image, 0, [&](const PixelRectSource& source) {
        result = SampleBilinear(source, m_TextureSettings.m_WrapU != 0, m_TextureSettings.m_WrapV != 0, u, v, GetInstanceID());
        return true;
    });
    return result;
}

bool Texture2D::SetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int64_t count, const ColorRGBAf* colours, int32_t mip, int32_t image)
{
    // An empty rectangle succeeds before any check, so it posts no error even with a bad mip or
    // without pixels.
    if (width == 0 || height == 0)
        return true;
    if (!CheckPixelAccess() || !texture2dpixelaccess_detail::MipInRange(*m_TexData, mip, GetInstanceID())
        || !texture2dpixelaccess_detail::ImageInRange(m_TexData, image, "SetPixels", GetInstanceID()))
        return false;
    // Must precede MipSource: the target points into the store m_TexData names at that moment, and
    // a pointer taken earlier could lead to pixels other textures share. It also justifies the
    // const_cast below.
    UnshareTextureData();
    PixelRectSource target{};
    const bool written = texture2dpixelaccess_detail::MipSource(*m_TexData, image, mip, target)
        && WriteImageRectFloat(const_cast<uint8_t*>(target.data), target.size, target.width, target.height, target.format, x, y, width, height, count,
            colours, GetInstanceID());
    // Counted whether or not the rectangle was written; only the return value tells the caller
    // which.
    ++m_UpdateCount;
    return written;
}

namespace texture2dpixelaccess_detail
{
// Shared body of the float and 8-bit rectangle reads, which differ only in colour type and reader
// function. Both therefore report a bad image under the name GetPixels. `data` may be null until
// CheckPixelAccess passes, so that test stays first in the chain.
template<class Colour, class Reader>
bool ReadRectOfTexture(const Texture2D& texture, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, Colour* out, int32_t image,
                       Reader&& reader)
{
    if (width == 0 || height == 0)
        return true;
    const TexturePixelStore* data = texture.GetTexData();
    if (!texture.CheckPixelAccess() || !MipInRange(*data, mip, texture.GetInstanceID())
        || !ImageInRange(data, image, "GetPixels", texture.GetInstanceID()))
        return false;
    return WithReadableMip(*data, image, mip,
        [&](const PixelRectSource& source) { return reader(source, x, y, width, height, out, texture.GetInstanceID()); });
}
}

bool Texture2D::GetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBAf* colours, int32_t image) const
{
    return texture2dpixelaccess_detail::ReadRectOfTexture(*this, x, y, width, height, mip, colours, image, &ReadImageRectFloat);
}

bool Texture2D::GetPixels32Rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBA32* colours, int32_t image) const
{
    return texture2dpixelaccess_detail::ReadRectOfTexture(*this, x, y, width, height, mip, colours, image, &ReadImageRect32);
}

void Texture2D::SetPixels32(int32_t mip, const ColorRGBA32* colours, int64_t count)
{
    // Without pixels this is the stored format, so passing the switch does not prove there is
    // anything to write to; GetWritableImage below has to settle that.
    const int32_t format = GetTextureFormat();
    switch (format)
    {
        case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatBGR24: case kTexFormatBGRA32: break;
        default:
            ErrorStringObject(FormatString("SetPixels32 can only be called on a RGBA32, BGRA32, ARGB32, RGB24, BGR24 or Alpha8 texture but is being called on TextureFormat(%d)",
                                  format)
                                  .c_str(),
                GetInstanceID());
            return;
    }
    ImageReference destination;
    if (!GetWritableImage(destination, 0, mip))
    {
        ErrorStringObject(FormatString("Invalid texture format (%d) for Texture2D::SetPixels32", format).c_str(), GetInstanceID());
        return;
    }
    // The count must match the mip's size exactly, not merely cover it: a 32x16 mip takes 512
    // colours, and 513 are refused. The product is formed in 64 bits to match the type of `count`.
    if (colours == nullptr || count != int64_t(destination.width) * int64_t(destination.height))
    {
        ErrorStringObject("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return;
    }
    ImageReference source;
    // Wraps the caller's array as an image without copying it, at 4 bytes a colour and no row
    // padding. The const_cast only satisfies the view's type, as the array serves purely as the
    // blit's source.
    InitImageReference(source, destination.width, destination.height, destination.width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colours));
    // Both views have the same sides, so the blit only converts RGBA32 to the texture's channel
    // layout and never scales.
    BlitImage(destination, source, kImageBlitNone);
}
