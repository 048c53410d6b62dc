/*
 * Makes GL textures from pixel buffers and copies the pixels in again when a buffer has changed.
 * Creation checks the arguments, generates a name and fills the texture; a flush compares each
 * live texture's stored seed with its image's and refills those that differ. The cache holds weak
 * references, so callers decide how long a texture lives, while a texture keeps its context and
 * image alive. GL calls run with the owning context made current for a scope, after which the
 * caller's context is restored.
 */
#include "Host/CoreVideo/GlesTextureCache.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <algorithm>

#include "Host/OpenGLES/Context.h"

namespace host::corevideo
{
namespace
{
// Makes the cache's context current for a scope and puts the previous one back.
class CurrentContextScope
{
public:
    // Holding the previous context by shared pointer keeps it alive until it is put back.
    explicit CurrentContextScope(const std::shared_ptr<gles::Context>& context) : m_Previous(gles::Context::Current())
    {
        m_Switched = context != m_Previous;
        if (m_Switched)
            gles::Context::SetCurrent(context);
    }
    ~CurrentContextScope()
    {
        if (m_Switched)
            gles::Context::SetCurrent(m_Previous);
    }

private:
    std::shared_ptr<gles::Context> m_Previous;
    bool m_Switched = false;
};

// The core and OES half-float constants have different values, so both are accepted for the
// one-channel image.
bool FormatSuitsImage(const PixelBuffer& image, uint32_t format, uint32_t type)
{
    if (image.PixelFormat() == kPixelFormat32BGRA)
        return format == GL_BGRA_EXT && type == GL_UNSIGNED_BYTE;
    return (format == GL_RED || format == GL_RED_EXT) && (type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES);
}
}

GlesTexture::~GlesTexture()
{
    // Name 0 means no GL texture was generated. Otherwise the deletion needs a context of the
    // share group that owns the name.
    if (m_Name == 0 || !m_Context)
        return;
    CurrentContextScope scope(m_Context);
    glDeleteTextures(1, &m_Name);
}

int32_t GlesTextureCache::Create(std::shared_ptr<gles::Context> context, std::shared_ptr<GlesTextureCache>* cache)
{
    if (!cache)
        return kCVReturnInvalidArgument;
    *cache = nullptr;
    // `*cache` is already null here, so a caller never keeps an old cache after this failure.
    if (!context)
        return kCVReturnInvalidArgument;
    cache->reset(new GlesTextureCache(std::move(context)));
    return kCVReturnSuccess;
}

int32_t GlesTextureCache::CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& image, uint32_t target,
                                                 int32_t internalFormat, int32_t width, int32_t height, uint32_t format,
                                                 uint32_t type, std::shared_ptr<GlesTexture>* texture)
{
    if (!texture)
        return kCVReturnInvalidArgument;
    *texture = nullptr;
    if (!image || target != GL_TEXTURE_2D || width != image->Width() || height != image->Height())
        return kCVReturnInvalidArgument;
    if (!FormatSuitsImage(*image, format, type))
        return kCVReturnInvalidPixelFormat;

    // The constructor is private to the class and its friend, which rules out make_shared.
    std::shared_ptr<GlesTexture> made(new GlesTexture());
    made->m_Context = m_Context;
    made->m_Image = image;
    made->m_Target = target;
    made->m_InternalFormat = internalFormat;
    made->m_Format = format;
    made->m_Type = type;
    {
        CurrentContextScope scope(m_Context);
        glGenTextures(1, &made->m_Name);
    }
    Fill(*made);
    // Dropping expired entries at each creation keeps the list from growing with textures callers
    // have released.
    std::erase_if(m_Textures, [](const std::weak_ptr<GlesTexture>& known) { return known.expired(); });
    m_Textures.push_back(made);
    *texture = std::move(made);
    return kCVReturnSuccess;
}

void GlesTextureCache::Flush()
{
    // The lock keeps the texture alive during its refill. Filled at seed 0 and marked changed
    // twice, a texture is refilled once and then stores 2.
    for (const std::weak_ptr<GlesTexture>& known : m_Textures)
        if (std::shared_ptr<GlesTexture> texture = known.lock(); texture && texture->m_FilledSeed != texture->m_Image->Seed())
            Fill(*texture);
}

void GlesTextureCache::Fill(GlesTexture& texture)
{
    const PixelBuffer& image = *texture.m_Image;
    CurrentContextScope scope(texture.m_Context);
    // The binding and the unpack alignment belong to the caller's GL state, so both are saved here
    // and restored at the end.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture.m_Name);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows have no padding. A half-float image 3 pixels wide has 6-byte rows, where an alignment
    // of 4 would make GL step 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (image.PixelFormat() == kPixelFormat32BGRA)
    {
        // Stored as RGBA, so the texture can also be a render target; the bytes are swizzled here.
        std::vector<uint8_t> rgba(image.BaseAddress(), image.BaseAddress() + image.BytesPerRow() * image.Height());
        // Swaps the first and third byte of each pixel: 10, 20, 30, 255 becomes 30, 20, 10, 255.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, texture.m_InternalFormat, image.Width(), image.Height(), 0, texture.m_Format,
                     texture.m_Type, image.BaseAddress());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // Until this matches the image's seed again, a flush refills the texture.
    texture.m_FilledSeed = image.Seed();
}
}
