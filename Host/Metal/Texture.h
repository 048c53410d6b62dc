#pragma once
// A texture of the Metal layer. Its pixels are CPU memory (its own, or memory it aliases, such as
// a pixel buffer's); memoryless textures have none. Region writes and reads run for real.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/Metal/MetalTypes.h"

namespace host::metal
{
class Texture
{
public:
    // Owns its memory (none when memoryless).
    Texture(uint32_t id, const TextureDescriptor& descriptor);
    // Uses `bytes` (rows `bytesPerRow` apart), kept alive by `owner`.
    Texture(uint32_t id, const TextureDescriptor& descriptor, std::shared_ptr<void> owner, uint8_t* bytes,
            size_t bytesPerRow);

    uint32_t Id() const { return m_Id; }
    const TextureDescriptor& Descriptor() const { return m_Descriptor; }
    PixelFormat Format() const { return m_Descriptor.pixelFormat; }
    uint32_t Width() const { return m_Descriptor.width; }
    uint32_t Height() const { return m_Descriptor.height; }
    uint32_t SampleCount() const { return m_Descriptor.sampleCount; }
    StorageMode Storage() const { return m_Descriptor.storageMode; }
    std::string Label() const;
    void SetLabel(std::string label);
    size_t BytesPerRow() const { return m_BytesPerRow; }
    bool HasMemory() const { return m_Bytes != nullptr; }

    // Copies rows of `width` x `height` pixels at (x, y); false when the region does not fit or
    // the texture has no memory.
    bool ReplaceRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* bytes, size_t bytesPerRow);
    bool GetBytes(void* bytes, size_t bytesPerRow, uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;

private:
    bool RegionFits(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;

    uint32_t m_Id;
    TextureDescriptor m_Descriptor;
    mutable std::mutex m_Mutex;
    std::string m_Label;
    std::vector<uint8_t> m_Storage;
    std::shared_ptr<void> m_Owner;
    uint8_t* m_Bytes = nullptr;
    size_t m_BytesPerRow = 0;
};
}
