#pragma once
// What the sprite components read of sprites and their textures: the loaded objects behind the
// instance IDs, and getting a sprite's render data ready to draw.
#include <cstdint>

#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

class Sprite;
class Texture;

// Loaded on demand; null when the ID is not a sprite (or texture).
Sprite* ResolveSprite(int32_t instanceID);
Texture* ResolveSpriteTexture(int32_t instanceID);

// The sizes of loaded textures for the UV generation.
class LoadedTextureSizes final : public SpriteTextureQuery
{
public:
    bool GetTextureSize(int32_t textureInstanceID, int& width, int& height) const override;
};

// With a texture that resolves (or settings that allow drawing without one): the UVs are made if
// needed and, with upload, the device buffers. False when the render data cannot be prepared.
bool PrepareSpriteRenderingData(Sprite& sprite, bool upload);
