#pragma once
// Textures made from pixel buffers without copying, for the rendering API in force: a cache, the
// pixel buffers that can back a render target, and the texture of a buffer as a GL name. Main
// thread only. This host offers texture caches for OpenGL ES only.
#include <cstdint>
#include <memory>

namespace host::corevideo
{
class GlesTexture;
class GlesTextureCache;
class PixelBuffer;
}

using TextureCacheRef = std::shared_ptr<host::corevideo::GlesTextureCache>;
using TextureCacheTextureRef = std::shared_ptr<host::corevideo::GlesTexture>;
using PixelBufferRef = std::shared_ptr<host::corevideo::PixelBuffer>;

// Null (with the reason printed) when no cache can be made.
TextureCacheRef TextureCacheCreate();
void TextureCacheFlush(const TextureCacheRef& cache);
PixelBufferRef TextureCacheCreatePixelBuffer(int width, int height);
TextureCacheTextureRef TextureCacheTextureFromImage(const TextureCacheRef& cache, const PixelBufferRef& image, int width,
                                                    int height);
TextureCacheTextureRef TextureCacheHalfFloatTextureFromImage(const TextureCacheRef& cache, const PixelBufferRef& image,
                                                             int width, int height);
TextureCacheTextureRef TextureCacheCreatePixelBufferAndTexture(const TextureCacheRef& cache, int width, int height,
                                                               PixelBufferRef* pixelBufferOut);
uint32_t GetGLTextureFromCVTextureCache(const TextureCacheTextureRef& texture);
// The GL name; 0 without a texture.
uintptr_t TextureCacheNativeTexture(const TextureCacheTextureRef& texture);
