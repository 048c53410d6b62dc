/*
 * Keeps pixels either in the array's own memory or in an adopted buffer that the array merely
 * points at; a non-null m_Adopted marks the second case. The layout fields describe how images and
 * mips lie in that memory, and GetImage turns them into views, which are usable only while the
 * pixels stay in place. Sharing is by reference count, with Release deleting the store at the last
 * one.
 */
#include "Runtime/Graphics/TexturePixelStore.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Memory/MemoryManager.h"

bool IsPixelStoreCompressedFormat(int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 34) || (format >= 41 && format <= 59) || format == 64
           || format == 65;
}

bool IsCrunchTextureFormat(int32_t format)
{
    // All four also count as compressed in the test above, so GetImage refuses them too.
    return format == 28 || format == 29 || format == 64 || format == 65;
}

TexturePixelStore::TexturePixelStore(MemLabelId label_, int32_t width_, int32_t height_, int32_t format_, uint64_t imageSize_,
                                     int32_t imageCount_, int32_t mipCount_, uint16_t options)
    : label(label_)
    , pixels(label_)
    , width(width_)
    , height(height_)
    , format(format_)
    , imageSize(imageSize_)
    , imageCount(imageCount_)
    , mipCount(mipCount_)
    , m_AdoptedLabel(label_)
{
    // The layout fields are already set here, so a store can describe a layout without holding
    // pixels.
    if ((options >> 8) == 0 || imageCount_ < 0)
        return;
    // Four images of 1000 bytes in a format of 4 bytes per pixel take 4004 bytes.
    const uint64_t bytes = imageSize_ * static_cast<uint64_t>(imageCount_) + GetTextureFormatBytesPerPixel(format_);
    if (!pixels.resize_uninitialized(static_cast<size_t>(bytes), true))
        return;
    if ((options & 0xFF) != 0 && !pixels.empty())
        std::memset(pixels.data(), 0xCD, pixels.size());
}

TexturePixelStore::TexturePixelStore(MemLabelId label_)
    : label(label_)
    , pixels(label_)
    , m_AdoptedLabel(label_)
{
}

TexturePixelStore::~TexturePixelStore()
{
    FreeAdopted();
}

TexturePixelStore* TexturePixelStore::Create(MemLabelId label, int32_t width, int32_t height, int32_t format, uint64_t imageSize,
                                             int32_t imageCount, int32_t mipCount, uint16_t options)
{
    return ORVAN_NEW(TexturePixelStore, label, label, width, height, format, imageSize, imageCount, mipCount, options);
}

void TexturePixelStore::Release(TexturePixelStore* store)
{
    // fetch_sub returns the count before the drop, so 1 means this was the last holder. The
    // acquire-release order makes the other holders' writes visible before the delete.
    if (store != nullptr && store->m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // The label is a member of the store, so it is copied out before the store is destroyed.
        const MemLabelId label = store->label;
        ORVAN_DELETE(store, label);
    }
}

bool TexturePixelStore::HasSameLayout(const TexturePixelStore& other) const
{
    return width == other.width && height == other.height && format == other.format && imageSize == other.imageSize
           && imageCount == other.imageCount && mipCount == other.mipCount;
}

bool TexturePixelStore::GetImage(int32_t imageIndex, int32_t mip, ImageReference& image)
{
    image = ImageReference{};
    if (pixels.empty() || IsPixelStoreCompressedFormat(format) || imageIndex < 0 || mip < 0)
        return false;
    const int32_t mipWidth = mip >= 31 ? 1 : std::max(1, width >> mip);
    const int32_t mipHeight = mip >= 31 ? 1 : std::max(1, height >> mip);
    // The view must lie inside the pixels, whatever the stored sizes say.
    uint64_t imageStart = 0;
    uint64_t start = 0;
    uint64_t end = 0;
    // A wrapped offset is refused instead of passing as a small one; an end equal to the pixel
    // count is still inside.
    if (__builtin_mul_overflow(static_cast<uint64_t>(imageIndex), imageSize, &imageStart)
        || __builtin_add_overflow(imageStart, ComputeMipChainOffset(width, height, format, mip), &start)
        || __builtin_add_overflow(start, ComputeMipLevelSize(width, height, format, mip), &end) || end > pixels.size())
        return false;
    InitImageReference(image, mipWidth, mipHeight, static_cast<int32_t>(ComputeTextureRowSize(mipWidth, format)), format,
                       pixels.data() + start);
    return true;
}

void TexturePixelStore::AdoptPixels(uint8_t* buffer, size_t size, MemLabelId bufferLabel)
{
    // An earlier adopted buffer goes first, as m_Adopted and its label can track just one.
    FreeAdopted();
    pixels.set_external(buffer, size, size);
    m_Adopted = buffer;
    m_AdoptedLabel = bufferLabel;
}

void TexturePixelStore::FreeAdopted()
{
    if (m_Adopted == nullptr)
        return;
    // The array lets go of the buffer before it is freed, so it is never left pointing at freed
    // memory.
    pixels.clear_dealloc();
    ORVAN_FREE(m_AdoptedLabel, m_Adopted);
    m_Adopted = nullptr;
}
