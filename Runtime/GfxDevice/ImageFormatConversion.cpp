/*
 * Maps both graphics formats to texture formats, then sends compressed sources to the software
 * decoder and the rest through an unscaled blit for each image. The blit gets temporary views over
 * the caller's buffers, so nothing is allocated here and the caller keeps ownership of both.
 */
#include "Runtime/GfxDevice/ImageFormatConversion.h"

#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"

bool ConvertImageFormat(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, uint32_t dstRowBytes, uint32_t width,
                        uint32_t height, uint32_t count)
{
    const TextureFormat source = GetTextureFormat(srcFormat);
    const TextureFormat destination = GetTextureFormat(dstFormat);
    if (source == kTexFormatNone || destination == kTexFormatNone || srcData == nullptr || dstData == nullptr)
        return false;
    const int32_t w = int32_t(width), h = int32_t(height);
    // This branch decodes straight into dstData and does not use dstRowBytes.
    if (IsCompressedFormat(srcFormat))
        return DecompressTextureInSoftware(source, destination, w, h, srcData, ComputeImageByteSize(w, h, source), w, h, dstData);
    const uint8_t* in = static_cast<const uint8_t*>(srcData);
    uint8_t* out = static_cast<uint8_t*>(dstData);
    for (uint32_t image = 0; image < count; ++image)
    {
        ImageReference from, to;
        // The view type holds a mutable pointer, hence the cast; the blit only reads from this
        // side.
        InitImageReference(from, w, h, int32_t(ComputeFormatRowBytes(width, srcFormat)), source, const_cast<uint8_t*>(in));
        InitImageReference(to, w, h, int32_t(dstRowBytes), destination, out);
        // The pointers were non-null, so null here means the view rejected the size or format,
        // such as a zero width. Size and formats are the same for each image, so this fails on the
        // first one, before any write.
        if (from.data == nullptr || to.data == nullptr)
            return false;
        BlitImage(to, from, kImageBlitNone);
        in += ComputeFormatMipByteSize(w, h, srcFormat);
        out += ComputeFormatMipByteSize(w, h, dstFormat);
    }
    return true;
}

bool ConvertImageFormatTight(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, uint32_t width, uint32_t height,
                             uint32_t count)
{
    return ConvertImageFormat(srcFormat, srcData, dstFormat, dstData, ComputeFormatRowBytes(width, dstFormat), width, height, count);
}
