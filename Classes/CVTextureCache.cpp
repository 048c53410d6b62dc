/*
 * Wraps the Metal and OpenGL ES texture caches behind one set of functions, choosing between them
 * by the rendering API selected at the time of each call. A cache is created first, then pixel
 * buffers, and a texture is made from the two; the getters at the end turn that texture into a
 * native one. Caches and textures travel as base-class pointers and are cast back to the concrete
 * type where they are used. A cache of the other API, or a null one, therefore ends as a printed
 * error and a null texture.
 */
#include "Classes/CVTextureCache.h"

#include "Classes/DisplayManager.h"
#include "Classes/ShellPrint.h"
#include "Classes/ShellRendering.h"
#include "Host/CoreVideo/GlesTextureCache.h"
#include "Host/CoreVideo/MetalTextureCache.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Metal/Texture.h"
#include "Host/OpenGLES/Context.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace
{
using host::corevideo::GlesTexture;
using host::corevideo::GlesTextureCache;
using host::corevideo::MetalTexture;
using host::corevideo::MetalTextureCache;
constexpr const char* kSourceFile = "Classes/Orvan/CVTextureCache";

bool MetalSelected()
{
    return ShellSelectedRenderingAPI() == apiMetal;
}

// Common end of both texture makers: a failed result is printed and becomes null, so callers need
// to check only the pointer. The message text is the same for both APIs.
TextureCacheTextureRef Made(int32_t result, TextureCacheTextureRef texture)
{
    if (result != host::corevideo::kCVReturnSuccess)
    {
        ShellPrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", result);
        return nullptr;
    }
    return texture;
}

TextureCacheTextureRef MakeGlesTexture(const TextureCacheRef& cache, const PixelBufferRef& image, int width, int height,
                                       GLint internalFormat, GLenum format, GLenum type)
{
    std::shared_ptr<GlesTexture> texture;
    // The cast gives null both for an empty cache and for one made for Metal. Either case becomes
    // an invalid-argument result, without touching the cache.
    auto* gles = dynamic_cast<GlesTextureCache*>(cache.get());
    const int32_t result =
        gles ? gles->CreateTextureFromImage(image, GL_TEXTURE_2D, internalFormat, width, height, format, type, &texture)
             : host::corevideo::kCVReturnInvalidArgument;
    return Made(result, texture);
}

TextureCacheTextureRef MakeMetalTexture(const TextureCacheRef& cache, const PixelBufferRef& image, int width, int height,
                                        host::metal::PixelFormat format)
{
    std::shared_ptr<MetalTexture> texture;
    auto* metal = dynamic_cast<MetalTextureCache*>(cache.get());
    const int32_t result = metal ? metal->CreateTextureFromImage(image, format, width, height, &texture)
                                 : host::corevideo::kCVReturnInvalidArgument;
    return Made(result, texture);
}

// Gives format 0 when there is no main display surface or it is not a Metal one; that value is
// then passed on to the texture cache as it is.
host::metal::PixelFormat MainDisplayPixelFormat()
{
    const auto* surface = dynamic_cast<const OrvanDisplaySurfaceMTL*>(MainDisplaySurface());
    return static_cast<host::metal::PixelFormat>(surface ? surface->pixelColorFormat : 0);
}
}

TextureCacheRef TextureCacheCreate()
{
    int32_t result = host::corevideo::kCVReturnInvalidArgument;
    TextureCacheRef made;
    if (MetalSelected())
    {
        // Create fills in a pointer of the concrete type, so a typed local is needed before the
        // result can be stored as the base type.
        std::shared_ptr<MetalTextureCache> cache;
        result = MetalTextureCache::Create(ShellMetalDevice(), &cache);
        made = cache;
    }
    else
    {
        std::shared_ptr<GlesTextureCache> cache;
        result = GlesTextureCache::Create(ShellMainDisplayGLContext(), &cache);
        made = cache;
    }
    // Success is judged by the result code, not by the pointer.
    if (result != host::corevideo::kCVReturnSuccess)
    {
        ShellPrintf("Error at CVOpenGLESTextureCacheCreate: %d", result);
        return nullptr;
    }
    return made;
}

void TextureCacheFlush(const TextureCacheRef& cache)
{
    if (cache)
        cache->Flush();
}

// The buffer is marked compatible only with the API selected now, so buffers made before a change
// of API do not carry the flag for the new one.
PixelBufferRef TextureCacheCreatePixelBuffer(int width, int height)
{
    host::corevideo::PixelBufferAttributes attributes;
    attributes.ioSurfaceBacked = true;
    if (MetalSelected())
        attributes.metalCompatible = true;
    else
        attributes.openGLESCompatible = true;
    // The BGRA layout fixed here is the one TextureCacheTextureFromImage describes to OpenGL ES,
    // so the two have to change together.
    return host::corevideo::PixelBuffer::Create(width, height, host::corevideo::kPixelFormat32BGRA, attributes);
}

TextureCacheTextureRef TextureCacheTextureFromImage(const TextureCacheRef& cache, const PixelBufferRef& image, int width,
                                                    int height)
{
    if (MetalSelected())
        return MakeMetalTexture(cache, image, width, height, MainDisplayPixelFormat());
    // The texture is stored as RGBA, while the source bytes are declared as BGRA to match the
    // pixel buffer.
    return MakeGlesTexture(cache, image, width, height, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
}

// Makes a texture with one 16-bit float channel. The image must hold data of that kind; buffers
// from TextureCacheCreatePixelBuffer are 32-bit BGRA.
TextureCacheTextureRef TextureCacheHalfFloatTextureFromImage(const TextureCacheRef& cache, const PixelBufferRef& image,
                                                             int width, int height)
{
    if (MetalSelected())
        return MakeMetalTexture(cache, image, width, height, host::metal::kPixelFormatR16Float);
    auto* gles = dynamic_cast<GlesTextureCache*>(cache.get());
    // ES 3 has a sized R16F format in its core, while ES 2 relies on extensions, with an unsized
    // red format and a half-float constant whose value differs from the core one. A null or
    // foreign cache takes the ES 2 path and gets its error there.
    const bool es3 = gles && gles->GetContext() && gles->GetContext()->Api() >= 3;
    if (es3)
        return MakeGlesTexture(cache, image, width, height, GL_R16F, GL_RED, GL_HALF_FLOAT);
    return MakeGlesTexture(cache, image, width, height, GL_RED_EXT, GL_RED_EXT, GL_HALF_FLOAT_OES);
}

TextureCacheTextureRef TextureCacheCreatePixelBufferAndTexture(const TextureCacheRef& cache, int width, int height,
                                                               PixelBufferRef* pixelBufferOut)
{
    PixelBufferRef buffer = TextureCacheCreatePixelBuffer(width, height);
    // The buffer is handed out before the texture is attempted, so the caller may receive a buffer
    // together with a null texture.
    if (pixelBufferOut)
        *pixelBufferOut = buffer;
    return TextureCacheTextureFromImage(cache, buffer, width, height);
}

// Returns 0 for a null texture or one that is not an OpenGL ES texture. Calling it with Metal
// selected is reported as a programming error, and if that report returns, the type of the texture
// still decides the result.
uint32_t GetGLTextureFromCVTextureCache(const TextureCacheTextureRef& texture)
{
    if (MetalSelected())
        host::foundation::ReportProgrammingError("OrvanSelectedRenderingAPI() != apiMetal", "GetGLTextureFromCVTextureCache",
                                                 kSourceFile, __LINE__);
    const auto* gles = dynamic_cast<const GlesTexture*>(texture.get());
    return gles ? gles->Name() : 0;
}

// The mirror image of the GL getter. The result shares ownership, so the caller can keep the Metal
// texture on its own.
std::shared_ptr<host::metal::Texture> GetMetalTextureFromCVTextureCache(const TextureCacheTextureRef& texture)
{
    if (!MetalSelected())
        host::foundation::ReportProgrammingError("OrvanSelectedRenderingAPI() == apiMetal",
                                                 "GetMetalTextureFromCVTextureCache", kSourceFile, __LINE__);
    const auto* metal = dynamic_cast<const MetalTexture*>(texture.get());
    return metal ? metal->GetTexture() : nullptr;
}

// Goes by the type of the texture and not by the selected API, so it works for either kind without
// a report. On Metal the number is a bare address that keeps nothing alive, so the caller must
// hold on to the texture while using it.
uintptr_t TextureCacheNativeTexture(const TextureCacheTextureRef& texture)
{
    if (const auto* metal = dynamic_cast<const MetalTexture*>(texture.get()))
        return reinterpret_cast<uintptr_t>(metal->GetTexture().get());
    if (const auto* gles = dynamic_cast<const GlesTexture*>(texture.get()))
        return gles->Name();
    return 0;
}
