#pragma once
// A texture of the Metal layer. Its pixels are CPU memory (its own, or memory it aliases, such as
// a pixel buffer's); memoryless textures have none. Each level of each slice is an image of its
// own; region writes and reads run for real and are refused outside the level.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/Metal/MetalTypes.h"

namespace host::metal
{
// A box of texels in one level.
struct Region
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
};

class Texture : public std::enable_shared_from_this<Texture>
{
public:
    // Owns its memory (none when memoryless).
    Texture(uint32_t id, const TextureDescriptor& descriptor);
    // Uses `bytes` (rows `bytesPerRow` apart), kept alive by `owner`.
    Texture(uint32_t id, const TextureDescriptor& descriptor, std::shared_ptr<void> owner, uint8_t* bytes,
            size_t bytesPerRow);
    // A view: the texels of `parent` from level `levelBase` and slice `sliceBase` on, seen through
    // `descriptor` (Device::NewTextureView checks the two fit).
    Texture(uint32_t id, const TextureDescriptor& descriptor, const Texture& parent, uint32_t levelBase, uint32_t sliceBase);

    uint32_t Id() const { return m_Id; }
    const TextureDescriptor& Descriptor() const { return m_Descriptor; }
    PixelFormat Format() const { return m_Descriptor.pixelFormat; }
    TextureType Type() const { return m_Descriptor.textureType; }
    uint32_t Width() const { return m_Descriptor.width; }
    uint32_t Height() const { return m_Descriptor.height; }
    uint32_t Depth() const { return m_Descriptor.depth; }
    uint32_t MipmapLevelCount() const { return m_Descriptor.mipmapLevelCount; }
    uint32_t ArrayLength() const { return m_Descriptor.arrayLength; }
    uint32_t SampleCount() const { return m_Descriptor.sampleCount; }
    // Only a render target (a layer's drawable when the layer is framebuffer-only): not readable.
    bool IsFramebufferOnly() const { return m_Descriptor.usage == kTextureUsageRenderTarget; }
    StorageMode Storage() const { return m_Descriptor.storageMode; }
    std::string Label() const;
    void SetLabel(std::string label);
    size_t BytesPerRow() const { return m_BytesPerRow; }
    bool HasMemory() const { return m_Bytes != nullptr; }
    // A view's own texels are those of the texture it was made from.
    bool IsView() const { return m_View; }
    // Every level of every slice is an image of its own (not a texture over foreign memory).
    bool HasImages() const { return !m_Storage->images.empty(); }

    // Level 0 of slice 0: copies rows of `width` x `height` pixels at (x, y); false when the
    // region does not fit or the texture has no memory.
    bool ReplaceRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* bytes, size_t bytesPerRow);
    bool GetBytes(void* bytes, size_t bytesPerRow, uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;
    // Any level and slice. Block formats take whole blocks (a region may end at the level's edge);
    // a bytesPerRow or bytesPerImage of 0 means tightly packed. False, with nothing written, when
    // the region is outside the level or not on block boundaries.
    bool ReplaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow,
                       size_t bytesPerImage);
    bool GetBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const Region& region, uint32_t level,
                  uint32_t slice) const;

private:
    struct Image
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t depth = 0;
        size_t rowBytes = 0;
        size_t rows = 0;
        std::vector<uint8_t> bytes;
    };
    // Shared by a texture and its views.
    struct TexelStorage
    {
        std::mutex mutex;
        std::vector<Image> images;
        uint32_t levels = 1;
    };
    bool RegionFits(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;
    const Image* FindImage(const Region& region, uint32_t level, uint32_t slice) const;
    template <typename Copy>
    bool CopyRegion(const Region& region, uint32_t level, uint32_t slice, size_t bytesPerRow, size_t bytesPerImage, Copy copy) const;

    uint32_t m_Id;
    TextureDescriptor m_Descriptor;
    mutable std::mutex m_Mutex;
    std::string m_Label;
    // Slice-major: the levels of slice 0, then those of slice 1, ...
    std::shared_ptr<TexelStorage> m_Storage;
    uint32_t m_LevelBase = 0;
    uint32_t m_SliceBase = 0;
    bool m_View = false;
    std::shared_ptr<void> m_Owner;
    uint8_t* m_Bytes = nullptr;
    size_t m_BytesPerRow = 0;
};
}
