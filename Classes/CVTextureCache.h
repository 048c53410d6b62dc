#pragma once
// Textures made from pixel buffers without copying, for the rendering API in force: a cache, the
// pixel buffers that can back a render target, and the texture of a buffer as a GL name or a
// Metal texture. Main thread only.
#include <cstdint>
#include <memory>

namespace host::corevideo
{
class CacheTexture;
class TextureCache;
class PixelBuffer;
}
namespace host::metal
{
class Texture;
}

using TextureCacheRef = std::shared_ptr<host::corevideo::TextureCache>;
using TextureCacheTextureRef = std::shared_ptr<host::corevideo::CacheTexture>;
using PixelBufferRef = std::shared_ptr<host::corevideo::PixelBuffer>;

// Null (with the reason printed) when no cache can be made.
TextureCacheRef TextureCacheCreate();
void TextureCacheFlush(const TextureCacheRef& cache);
PixelBufferRef TextureCacheCreatePixelBuffer(int width, int height);
// On Metal the texture takes the main display surface's colour format.
TextureCacheTextureRef TextureCacheTextureFromImage(const TextureCacheRef& cache, const PixelBufferRef& image, int width,
                                                    int height);
TextureCacheTextureRef TextureCacheHalfFloatTextureFromImage(const TextureCacheRef& cache, const PixelBufferRef& image,
                                                             int width, int height);
TextureCacheTextureRef TextureCacheCreatePixelBufferAndTexture(const TextureCacheRef& cache, int width, int height,
                                                               PixelBufferRef* pixelBufferOut);
uint32_t GetGLTextureFromCVTextureCache(const TextureCacheTextureRef& texture);
std::shared_ptr<host::metal::Texture> GetMetalTextureFromCVTextureCache(const TextureCacheTextureRef& texture);
// The Metal texture's address on Metal, the GL name otherwise; 0 without a texture.
uintptr_t TextureCacheNativeTexture(const TextureCacheTextureRef& texture);
