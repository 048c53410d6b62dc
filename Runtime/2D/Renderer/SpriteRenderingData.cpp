#include "Runtime/2D/Renderer/SpriteRenderingData.h"

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/ObjectRegistry.h"

Sprite* ResolveSprite(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<Sprite>(InstanceIdToObject(instanceID)) : nullptr;
}

Texture* ResolveSpriteTexture(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<Texture>(InstanceIdToObject(instanceID)) : nullptr;
}

bool LoadedTextureSizes::GetTextureSize(int32_t textureInstanceID, int& width, int& height) const
{
    const Texture* texture = ResolveSpriteTexture(textureInstanceID);
    if (texture == nullptr)
        return false;
    width = texture->GetDataWidth();
    height = texture->GetDataHeight();
    return true;
}

bool PrepareSpriteRenderingData(Sprite& sprite, bool upload)
{
    return sprite.UpdateRenderData(upload);
}
