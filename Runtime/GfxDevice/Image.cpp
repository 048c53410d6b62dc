/*
 * Owns the pixel block behind an image reference: creating, reshaping, copying into and freeing
 * it. Null data marks an image without pixels, even though its size and format fields may be set.
 */
#include "Runtime/GfxDevice/Image.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// The largest texel of any image format: what a converter may touch past the last one.
constexpr size_t kSpareBytes = 16;

// Pixel bytes plus one texel of slack, which the spare bytes of the allocation cover.
size_t Footprint(int32_t rowBytes, int32_t height, int32_t format)
{
    return size_t(std::max(rowBytes, 0)) * size_t(std::max(height, 0)) + GetTextureFormatBytesPerPixel(format);
}
}

Image::Image(int32_t width, int32_t height, int32_t format) : m_Label(kMemImage)
{
    Create(width, height, 0, format);
}

// Works from the fields already set and overwrites data, so the old block must be released first.
// Pixels start uninitialised; just the spare tail is zeroed.
void Image::Allocate()
{
    data = nullptr;
    if (!IsValidImageSize(width, height, this->format))
        return;
    const size_t bytes = size_t(rowBytes) * size_t(height);
    data = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(m_Label, bytes + kSpareBytes, 16));
    std::memset(data + bytes, 0, kSpareBytes);
}

void Image::Create(int32_t newWidth, int32_t newHeight, int32_t minRowBytes, int32_t newFormat)
{
    Release();
    width = newWidth;
    height = newHeight;
    format = newFormat;
    // A larger minRowBytes pads each row; 0 packs them tightly.
    rowBytes = std::max(int32_t(int64_t(std::max(newWidth, 0)) * GetTextureFormatBytesPerPixel(newFormat)), minRowBytes);
    Allocate();
}

void Image::Reformat(int32_t newWidth, int32_t newHeight, int32_t newFormat, bool exact)
{
    const size_t had = Footprint(rowBytes, height, format);
    const int32_t newRowBytes = int32_t(int64_t(std::max(newWidth, 0)) * GetTextureFormatBytesPerPixel(newFormat));
    const size_t need = Footprint(newRowBytes, newHeight, newFormat);
    // Measured by the current shape, not the block's original size. A 4x4 image with 4-byte texels
    // has 64 + 4 = 68; with 2-byte texels it needs 34, so the block stays unless exact is set.
    const bool keep = data != nullptr && IsValidImageSize(newWidth, newHeight, newFormat) && (exact ? had == need : had >= need);
    if (!keep)
        Release();
    width = newWidth;
    height = newHeight;
    format = newFormat;
    rowBytes = newRowBytes;
    if (!keep)
        Allocate();
}

void Image::CopyFrom(const ImageReference& source, bool exact)
{
    // Reformatting could free the very pixels about to be read.
    if (&source == static_cast<const ImageReference*>(this))
        return;
    Reformat(source.width, source.height, source.format, exact);
    if (data != nullptr && source.data != nullptr)
        BlitImage(*this, source, 0);
}

void Image::Release()
{
    if (data != nullptr)
        ORVAN_FREE(m_Label, data);
    data = nullptr;
}
