#pragma once
// Textures made from pixel buffers for a Metal device. The texture uses the buffer's own memory,
// so what is written into the buffer is what the texture holds, with no copy and nothing to flush.
#include <cstdint>
#include <memory>
#include <vector>

#include "Host/CoreVideo/PixelBuffer.h"
#include "Host/CoreVideo/TextureCache.h"
#include "Host/Metal/MetalTypes.h"

namespace host::metal
{
class Device;
class Texture;
}

namespace host::corevideo
{
class MetalTexture : public CacheTexture
{
public:
    const std::shared_ptr<metal::Texture>& GetTexture() const { return m_Texture; }
    const std::shared_ptr<PixelBuffer>& Image() const { return m_Image; }

private:
    friend class MetalTextureCache;
    MetalTexture(std::shared_ptr<metal::Texture> texture, std::shared_ptr<PixelBuffer> image)
        : m_Texture(std::move(texture)), m_Image(std::move(image))
    {
    }

    std::shared_ptr<metal::Texture> m_Texture;
    std::shared_ptr<PixelBuffer> m_Image;
};

class MetalTextureCache : public TextureCache
{
public:
    // kCVReturnInvalidArgument without a device.
    static int32_t Create(std::shared_ptr<metal::Device> device, std::shared_ptr<MetalTextureCache>* cache);

    // Checks that the size matches the image and that the pixel format suits the image's.
    int32_t CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& image, metal::PixelFormat format, int32_t width,
                                   int32_t height, std::shared_ptr<MetalTexture>* texture);
    void Flush() override {}
    const std::shared_ptr<metal::Device>& GetDevice() const { return m_Device; }

private:
    explicit MetalTextureCache(std::shared_ptr<metal::Device> device) : m_Device(std::move(device)) {}

    std::shared_ptr<metal::Device> m_Device;
};
}
