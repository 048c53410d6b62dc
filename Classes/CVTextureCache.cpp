#include "Classes/CVTextureCache.h"

#include "Classes/DisplayManager.h"
#include "Classes/ShellPrint.h"
#include "Classes/ShellRendering.h"
#include "Host/CoreVideo/GlesTextureCache.h"
#include "Host/Foundation/Assertions.h"
#include "Host/OpenGLES/Context.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace
{
using host::corevideo::GlesTextureCache;

TextureCacheTextureRef MakeTexture(const TextureCacheRef& cache, const PixelBufferRef& image, int width, int height,
                                   GLint internalFormat, GLenum format, GLenum type)
{
    TextureCacheTextureRef texture;
    const int32_t result =
        cache ? cache->CreateTextureFromImage(image, GL_TEXTURE_2D, internalFormat, width, height, format, type, &texture)
              : host::corevideo::kCVReturnInvalidArgument;
    if (result != host::corevideo::kCVReturnSuccess)
    {
        ShellPrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", result);
        return nullptr;
    }
    return texture;
}
}

TextureCacheRef TextureCacheCreate()
{
    TextureCacheRef cache;
    const int32_t result = ShellSelectedRenderingAPI() == apiMetal
                               ? host::corevideo::kCVReturnInvalidArgument
                               : GlesTextureCache::Create(ShellMainDisplayGLContext(), &cache);
    if (result != host::corevideo::kCVReturnSuccess)
    {
        ShellPrintf("Error at CVOpenGLESTextureCacheCreate: %d", result);
        return nullptr;
    }
    return cache;
}

void TextureCacheFlush(const TextureCacheRef& cache)
{
    if (cache)
        cache->Flush();
}

PixelBufferRef TextureCacheCreatePixelBuffer(int width, int height)
{
    host::corevideo::PixelBufferAttributes attributes;
    attributes.ioSurfaceBacked = true;
    if (ShellSelectedRenderingAPI() == apiMetal)
        attributes.metalCompatible = true;
    else
        attributes.openGLESCompatible = true;
    return host::corevideo::PixelBuffer::Create(width, height, host::corevideo::kPixelFormat32BGRA, attributes);
}

TextureCacheTextureRef TextureCacheTextureFromImage(const TextureCacheRef& cache, const PixelBufferRef& image, int width,
                                                    int height)
{
    return MakeTexture(cache, image, width, height, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
}

TextureCacheTextureRef TextureCacheHalfFloatTextureFromImage(const TextureCacheRef& cache, const PixelBufferRef& image,
                                                             int width, int height)
{
    const bool es3 = cache && cache->GetContext() && cache->GetContext()->Api() >= 3;
    if (es3)
        return MakeTexture(cache, image, width, height, GL_R16F, GL_RED, GL_HALF_FLOAT);
    return MakeTexture(cache, image, width, height, GL_RED_EXT, GL_RED_EXT, GL_HALF_FLOAT_OES);
}

TextureCacheTextureRef TextureCacheCreatePixelBufferAndTexture(const TextureCacheRef& cache, int width, int height,
                                                               PixelBufferRef* pixelBufferOut)
{
    PixelBufferRef buffer = TextureCacheCreatePixelBuffer(width, height);
    if (pixelBufferOut)
        *pixelBufferOut = buffer;
    return TextureCacheTextureFromImage(cache, buffer, width, height);
}

uint32_t GetGLTextureFromCVTextureCache(const TextureCacheTextureRef& texture)
{
    if (ShellSelectedRenderingAPI() == apiMetal)
        host::foundation::ReportProgrammingError("OrvanSelectedRenderingAPI() != apiMetal", "GetGLTextureFromCVTextureCache",
                                                 "Classes/Orvan/CVTextureCache", __LINE__);
    return texture ? texture->Name() : 0;
}

uintptr_t TextureCacheNativeTexture(const TextureCacheTextureRef& texture)
{
    return texture ? texture->Name() : 0;
}
