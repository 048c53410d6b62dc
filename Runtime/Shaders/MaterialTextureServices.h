#pragma once
// What materials need of textures, which live above this module: finding a texture by instance ID
// and writing one into a property sheet. The graphics resources install these at start-up; without
// them materials keep texture IDs in their saved maps but bind no texture.
#include <cstdint>

#include "Runtime/Math/Vector2.h"

class Material;
class Texture;
class ShaderPropertySheet;
struct TexturePropertyNames;

struct MaterialTextureServices
{
    // The texture the ID names, loading it when needed; null for 0 or no texture.
    Texture* (*resolve)(int32_t instanceID) = nullptr;
    int32_t (*instanceIDOf)(const Texture* texture) = nullptr;
    // ShaderPropertySheet::SetTexture with the texture's values (null empties the property).
    int (*setSheetTexture)(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture) = nullptr;
    // ShaderPropertySheet::SetTextureAndScaleOffset likewise.
    int (*setSheetTextureAndScaleOffset)(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture,
        const Vector2f& scale, const Vector2f& offset) = nullptr;
    // After Material::SetTexture: the texture streaming learns that the material's textures
    // changed (it refreshes the owner renderer's streaming data while streaming is active).
    void (*materialTexturesChanged)(const Material& material) = nullptr;
    // Whether the texture registered under a device texture ID has a memoryless sampled surface
    // (compute kernels cannot read one).
    bool (*isTextureIDMemoryless)(uint32_t textureID) = nullptr;
};

MaterialTextureServices& GetMaterialTextureServices();

// Through the services: null without them.
Texture* ResolveMaterialTexture(int32_t instanceID);
int32_t GetMaterialTextureInstanceID(const Texture* texture);
// False for 0, an unknown ID or without the services.
bool IsTextureIDMemoryless(uint32_t textureID);
