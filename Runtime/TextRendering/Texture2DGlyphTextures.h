#pragma once
// The glyph texture services over the graphics resources: textures are Texture2D objects, glyphs
// reach the device texture as sub-rectangle uploads (or, where the device asks for it, through the
// texture's CPU image), and a material's texture is its "_MainTex".
#include "Runtime/TextRendering/FontTextureServices.h"

namespace TextRendering
{
class Texture2DGlyphTextures final : public FontTextureServices
{
public:
    int GetTextureWidth(int32_t textureInstanceID) override;
    int32_t GetMaterialMainTexture(int32_t materialInstanceID) override;
    int GetMaxTextureSize() override;
    bool WritesGlyphsThroughCPUImage() override;
    bool PrepareGlyphTexture(int32_t textureInstanceID, int width, int height) override;
    void WriteGlyphPixels(int32_t textureInstanceID, int x, int y, int width, int height, const uint8_t* pixels) override;
    void UploadGlyphTextureImage(int32_t textureInstanceID) override;
};
}
