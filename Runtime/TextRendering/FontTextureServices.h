#pragma once
// What fonts need of textures and materials, which live in the graphics resources: a texture's
// width, a material's main texture, and the dynamic glyph texture's storage and uploads. The
// text module installs the implementation over Texture2D while it runs; without one, textures have
// no known width, materials no texture, and dynamic fonts cannot rebuild their glyph texture.
#include <cstdint>

namespace TextRendering
{
class FontTextureServices
{
public:
    virtual ~FontTextureServices() = default;
    // Width in pixels of the texture object with the instance ID; 0 when it is not a texture.
    virtual int GetTextureWidth(int32_t textureInstanceID) = 0;
    // Instance ID of the material's "_MainTex" texture; 0 when none.
    virtual int32_t GetMaterialMainTexture(int32_t materialInstanceID) = 0;

    // The largest texture side the device takes.
    virtual int GetMaxTextureSize() = 0;
    // Set: glyphs are written into the texture's CPU image, which is then uploaded whole. Clear:
    // glyph bitmaps go straight to sub-rectangles of the device texture.
    virtual bool WritesGlyphsThroughCPUImage() = 0;
    // Prepares the texture as an alpha-only 8-bit glyph texture of the size without mip maps
    // (readable with a CPU image, or with contents supplied from outside), re-creating its storage
    // where needed. False when the object is not a 2D texture or the storage cannot be made.
    virtual bool PrepareGlyphTexture(int32_t textureInstanceID, int width, int height) = 0;
    // Writes rows of width bytes (tightly packed) at (x, y): into the CPU image or the device
    // texture, as the capability above says.
    virtual void WriteGlyphPixels(int32_t textureInstanceID, int x, int y, int width, int height, const uint8_t* pixels) = 0;
    // Uploads the CPU image to the device (only used when glyphs go through the CPU image).
    virtual void UploadGlyphTextureImage(int32_t textureInstanceID) = 0;
};

// Returns the previous services.
FontTextureServices* SetFontTextureServices(FontTextureServices* services);
FontTextureServices* GetFontTextureServices();
}
