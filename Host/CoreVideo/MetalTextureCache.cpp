/*
 * Wraps pixel buffers as Metal textures that use the buffer's own memory. Creation checks size and
 * format, describes a 2D texture and has the device build it over the buffer's address and row
 * stride; the result holds both texture and image, so the memory lasts as long as the wrapper. The
 * cache keeps no list of what it made.
 */
#include "Host/CoreVideo/MetalTextureCache.h"

#include "Host/Metal/Device.h"
#include "Host/Metal/Texture.h"

namespace host::corevideo
{
namespace
{
// A BGRA image takes any four-byte format except 32-bit depth, which has the right size but is not
// colour.
bool FormatSuitsImage(const PixelBuffer& image, metal::PixelFormat format)
{
    if (image.PixelFormat() == kPixelFormat32BGRA)
        return metal::BytesPerPixel(format) == 4 && format != metal::kPixelFormatDepth32Float;
    if (image.PixelFormat() == kPixelFormatOneComponent16Half)
        return format == metal::kPixelFormatR16Float;
    return false;
}
}

int32_t MetalTextureCache::Create(std::shared_ptr<metal::Device> device, std::shared_ptr<MetalTextureCache>* cache)
{
    if (!cache)
        return kCVReturnInvalidArgument;
    *cache = nullptr;
    if (!device)
        return kCVReturnInvalidArgument;
    cache->reset(new MetalTextureCache(std::move(device)));
    return kCVReturnSuccess;
}

int32_t MetalTextureCache::CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& image, metal::PixelFormat format,
                                                  int32_t width, int32_t height, std::shared_ptr<MetalTexture>* texture)
{
    if (!texture)
        return kCVReturnInvalidArgument;
    *texture = nullptr;
    if (!image || width != image->Width() || height != image->Height())
        return kCVReturnInvalidArgument;
    if (!FormatSuitsImage(*image, format))
        return kCVReturnInvalidPixelFormat;
    metal::TextureDescriptor descriptor =
        metal::TextureDescriptor::Texture2D(format, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    // Shaders can sample the texture and passes can render into it.
    descriptor.usage = metal::kTextureUsageShaderRead | metal::kTextureUsageRenderTarget;
    descriptor.storageMode = metal::kStorageModeShared;
    std::shared_ptr<metal::Texture> made =
        m_Device->NewTextureOverMemory(descriptor, image, image->BaseAddress(), image->BytesPerRow());
    // A refusal by the device is reported as an invalid argument, with `*texture` left null.
    if (!made)
        return kCVReturnInvalidArgument;
    texture->reset(new MetalTexture(std::move(made), image));
    return kCVReturnSuccess;
}
}
