#include "Host/Metal/Texture.h"

#include <cstring>

namespace host::metal
{
uint32_t BytesPerPixel(PixelFormat format)
{
    switch (format)
    {
    case kPixelFormatR16Float:
        return 2;
    case kPixelFormatBGRA8Unorm:
    case kPixelFormatBGRA8Unorm_sRGB:
    case kPixelFormatBGR10_XR:
    case kPixelFormatBGR10_XR_sRGB:
    case kPixelFormatDepth32Float:
        return 4;
    case kPixelFormatStencil8:
        return 1;
    default:
        return 0;
    }
}

Texture::Texture(uint32_t id, const TextureDescriptor& descriptor) : m_Id(id), m_Descriptor(descriptor)
{
    if (descriptor.storageMode == kStorageModeMemoryless)
        return;
    m_BytesPerRow = size_t{BytesPerPixel(descriptor.pixelFormat)} * descriptor.width;
    m_Storage.assign(m_BytesPerRow * descriptor.height * descriptor.sampleCount * descriptor.depth *
                         descriptor.arrayLength,
                     0);
    m_Bytes = m_Storage.empty() ? nullptr : m_Storage.data();
}

Texture::Texture(uint32_t id, const TextureDescriptor& descriptor, std::shared_ptr<void> owner, uint8_t* bytes,
                 size_t bytesPerRow)
    : m_Id(id), m_Descriptor(descriptor), m_Owner(std::move(owner)), m_Bytes(bytes), m_BytesPerRow(bytesPerRow)
{
}

std::string Texture::Label() const
{
    std::lock_guard lock(m_Mutex);
    return m_Label;
}

void Texture::SetLabel(std::string label)
{
    std::lock_guard lock(m_Mutex);
    m_Label = std::move(label);
}

bool Texture::RegionFits(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const
{
    return m_Bytes != nullptr && m_Descriptor.sampleCount == 1 && uint64_t{x} + width <= m_Descriptor.width &&
           uint64_t{y} + height <= m_Descriptor.height;
}

bool Texture::ReplaceRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* bytes,
                            size_t bytesPerRow)
{
    std::lock_guard lock(m_Mutex);
    if (!RegionFits(x, y, width, height) || !bytes)
        return false;
    const size_t pixel = BytesPerPixel(m_Descriptor.pixelFormat);
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(m_Bytes + (y + row) * m_BytesPerRow + x * pixel,
                    static_cast<const uint8_t*>(bytes) + row * bytesPerRow, width * pixel);
    return true;
}

bool Texture::GetBytes(void* bytes, size_t bytesPerRow, uint32_t x, uint32_t y, uint32_t width, uint32_t height) const
{
    std::lock_guard lock(m_Mutex);
    if (!RegionFits(x, y, width, height) || !bytes)
        return false;
    const size_t pixel = BytesPerPixel(m_Descriptor.pixelFormat);
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(static_cast<uint8_t*>(bytes) + row * bytesPerRow,
                    m_Bytes + (y + row) * m_BytesPerRow + x * pixel, width * pixel);
    return true;
}
}
