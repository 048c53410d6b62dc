#pragma once
// What fonts need of textures and materials, which live in the graphics resources: a texture's
// width, and a material's main texture. The graphics side installs its implementation; without
// one, textures have no known width and materials no texture.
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
};

// Returns the previous services.
FontTextureServices* SetFontTextureServices(FontTextureServices* services);
FontTextureServices* GetFontTextureServices();
}
