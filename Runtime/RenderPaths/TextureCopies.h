#pragma once
// Texel copies between textures of one shape (no format conversion) and conversions of one
// element into another texture's format through a temporary render texture. The copies keep the
// CPU pixels of readable textures in step with the GPU. Argument errors are logged and answered
// with false; nothing throws. Main thread.
//
//     CopyTexture(source, 0, 0, destination, 0, 0);   // mip 0 of element 0
#include <cstdint>

class Texture;

bool CopyTexture(Texture* src, Texture* dst);
bool CopyTexture(Texture* src, int32_t srcElement, Texture* dst, int32_t dstElement);
bool CopyTexture(Texture* src, int32_t srcElement, int32_t srcMip, Texture* dst, int32_t dstElement, int32_t dstMip);
bool CopyTexture(Texture* src, int32_t srcElement, int32_t srcMip, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
    Texture* dst, int32_t dstElement, int32_t dstMip, int32_t dstX, int32_t dstY);
bool ConvertTexture(Texture* src, int32_t srcElement, Texture* dst, int32_t dstElement);

// The TextureFormat of a 2D texture, cubemap, 2D array, cube array or 3D texture; -1 otherwise.
int32_t GetAnyTextureFormat(const Texture* texture);

struct TextureElementData
{
    uint8_t* data = nullptr;
    int32_t format = -1;
};
// The CPU pixels of one element (image or slice; a 3D texture's whole data) and their format.
TextureElementData GetTextureElementData(Texture* texture, int32_t element);

// Elements or layers: 6 per cubemap, the slices of an array, the depth of a 3D texture.
int32_t GetTextureElementCount(const Texture& texture);
// Size of mip 0 on the GPU (a padded 2D texture's padded size).
int32_t GetTextureGPUWidth(const Texture& texture);
int32_t GetTextureGPUHeight(const Texture& texture);

// The render-texture format a texture of this TextureFormat is converted through; -1 for formats
// a conversion cannot write.
int32_t GetConversionRenderTextureFormat(int32_t textureFormat);
