#pragma once
// Textures made from pixel buffers for a GL ES context. The platform shares the buffer's memory
// with the texture; here the texture is a GL texture in the cache context's share group, filled
// from the buffer when it is made and again at a flush after the buffer changed.
#include <cstdint>
#include <memory>
#include <vector>

#include "Host/CoreVideo/PixelBuffer.h"
#include "Host/CoreVideo/TextureCache.h"

namespace host::gles
{
class Context;
}

namespace host::corevideo
{
class GlesTextureCache;

class GlesTexture : public CacheTexture
{
public:
    ~GlesTexture() override;
    GlesTexture(const GlesTexture&) = delete;
    GlesTexture& operator=(const GlesTexture&) = delete;

    uint32_t Name() const { return m_Name; }
    uint32_t Target() const { return m_Target; }
    const std::shared_ptr<PixelBuffer>& Image() const { return m_Image; }

private:
    friend class GlesTextureCache;
    GlesTexture() = default;

    std::shared_ptr<gles::Context> m_Context;
    std::shared_ptr<PixelBuffer> m_Image;
    uint32_t m_Name = 0;
    uint32_t m_Target = 0;
    int32_t m_InternalFormat = 0;
    uint32_t m_Format = 0;
    uint32_t m_Type = 0;
    uint64_t m_FilledSeed = 0;
};

class GlesTextureCache : public TextureCache
{
public:
    // kCVReturnInvalidArgument without a context.
    static int32_t Create(std::shared_ptr<gles::Context> context, std::shared_ptr<GlesTextureCache>* cache);

    // Checks that the size matches the image and that the format suits its pixel format.
    int32_t CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& image, uint32_t target, int32_t internalFormat,
                                   int32_t width, int32_t height, uint32_t format, uint32_t type,
                                   std::shared_ptr<GlesTexture>* texture);
    // Refills the live textures whose image changed since they were filled.
    void Flush() override;
    const std::shared_ptr<gles::Context>& GetContext() const { return m_Context; }

private:
    explicit GlesTextureCache(std::shared_ptr<gles::Context> context) : m_Context(std::move(context)) {}
    static void Fill(GlesTexture& texture);

    std::shared_ptr<gles::Context> m_Context;
    std::vector<std::weak_ptr<GlesTexture>> m_Textures;
};
}
