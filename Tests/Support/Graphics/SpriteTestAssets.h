#pragma once
// Real sprite assets over real textures for the tests of the components that draw sprites. The
// object system must be started; the assets made here go when the holder does.
#include <vector>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Graphics/SpriteMeshBuilder.h"

namespace orvan::test
{
class SpriteTestAssets
{
public:
    SpriteTestAssets() = default;
    ~SpriteTestAssets()
    {
        for (int32_t id : m_Sprites)
            if (auto* sprite = dynamic_object_cast<Sprite>(FindLiveObject(id)))
                Destroy(*sprite);
        for (int32_t id : m_Textures)
            if (Object* texture = FindLiveObject(id))
                DeleteObject(texture);
    }
    SpriteTestAssets(const SpriteTestAssets&) = delete;
    SpriteTestAssets& operator=(const SpriteTestAssets&) = delete;

    // An RGBA32 texture; returns its instance ID.
    int32_t AddTexture(int width, int height)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1);
        m_Textures.push_back(texture->GetInstanceID());
        return texture->GetInstanceID();
    }

    // A woken sprite (it has its run-time ID) whose render data is the shape's mesh over the
    // texture; its offset puts the rect around the pivot.
    Sprite& AddSprite(int32_t texture, const SpriteMeshShape& shape = SpriteMeshShape{})
    {
        Sprite* sprite = CreateObject<Sprite>(kMemResource);
        sprite->m_Rect = shape.rect;
        sprite->m_Pivot = shape.pivot;
        sprite->m_PixelsToUnits = shape.pixelsToUnits;
        sprite->m_Offset = Vector2f((shape.pivot.x - 0.5f) * shape.rect.width, (shape.pivot.y - 0.5f) * shape.rect.height);
        MakeSpriteMesh(sprite->GetRenderData(), texture, shape);
        sprite->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Sprites.push_back(sprite->GetInstanceID());
        return *sprite;
    }

    // As destruction does: the users are told, then the object goes.
    static void Destroy(Sprite& sprite)
    {
        sprite.CleanupBeforeDestroy();
        DeleteObject(&sprite);
    }

private:
    std::vector<int32_t> m_Sprites;
    std::vector<int32_t> m_Textures;
};
}
