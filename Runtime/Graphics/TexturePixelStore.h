#pragma once
// A texture's CPU pixels: every image (face or slice) with its whole mip chain, one after another,
// in one reference-counted block that several textures and the device may hold. A holder copies a
// shared block before writing it.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Memory/MemLabel.h"

class TexturePixelStore
{
public:
    // options: high byte 0 allocates nothing; otherwise image size x image count plus one texel
    // of the format, filled with 0xCD when the low byte is not 0.
    TexturePixelStore(MemLabelId label, int32_t width, int32_t height, int32_t format, uint64_t imageSize, int32_t imageCount,
                      int32_t mipCount, uint16_t options);
    // No pixels and no size; the caller sets the format.
    explicit TexturePixelStore(MemLabelId label);
    ~TexturePixelStore();
    TexturePixelStore(const TexturePixelStore&) = delete;
    TexturePixelStore& operator=(const TexturePixelStore&) = delete;

    // Made and freed under their own label; the block starts with one reference.
    static TexturePixelStore* Create(MemLabelId label, int32_t width, int32_t height, int32_t format, uint64_t imageSize,
                                     int32_t imageCount, int32_t mipCount, uint16_t options);
    void AddReference() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last frees the block.
    static void Release(TexturePixelStore* store);
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    bool HasSameLayout(const TexturePixelStore& other) const;
    // A view of one image's mip; false without pixels, for block-compressed formats, or when the
    // image lies outside the pixels.
    bool GetImage(int32_t imageIndex, int32_t mip, ImageReference& image);

    // Takes a buffer allocated under `bufferLabel` as the pixels, freeing it with that label.
    void AdoptPixels(uint8_t* buffer, size_t size, MemLabelId bufferLabel);

    MemLabelId label;
    dynamic_array<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    uint64_t imageSize = 0;
    int32_t imageCount = 0;
    int32_t mipCount = 0;

private:
    void FreeAdopted();

    std::atomic<int32_t> m_ReferenceCount{1};
    uint8_t* m_Adopted = nullptr;
    MemLabelId m_AdoptedLabel;
};

// Formats GetImage has no view of: the block-compressed ones (Crunch included).
bool IsPixelStoreCompressedFormat(int32_t format);
bool IsCrunchTextureFormat(int32_t format);
