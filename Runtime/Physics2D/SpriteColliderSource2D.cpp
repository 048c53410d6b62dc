#include "Runtime/Physics2D/SpriteColliderSource2D.h"

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// The sprite as shape generation reads it.
class SpriteShapeOfSprite final : public SpriteShapeSource
{
public:
    SpriteShapeOfSprite(const Sprite& sprite, int32_t colliderInstanceID)
        : m_Shape(kMemTempAlloc)
        , m_ColliderInstanceID(colliderInstanceID)
    {
        m_Shape.resize(sprite.m_PhysicsShape.size(), Path(kMemTempAlloc));
        for (size_t i = 0; i < sprite.m_PhysicsShape.size(); ++i)
            m_Shape[i].assign(sprite.m_PhysicsShape[i].begin(), sprite.m_PhysicsShape[i].end());
    }

    const Paths& GetPhysicsShape() const override { return m_Shape; }

    void GenerateOutline(int, int, Paths&, int, float) const override
    {
        WarningStringObject("Outlines generated from a sprite's pixels are not supported yet; the collider takes the default outline.",
            m_ColliderInstanceID);
    }

private:
    Paths m_Shape;
    int32_t m_ColliderInstanceID;
};
}

SpriteRenderer* FindSpriteRenderer(GameObject& gameObject)
{
    return gameObject.QueryComponent<SpriteRenderer>();
}

bool GetSpriteRendererLocalBounds(const SpriteRenderer& renderer, AABB& out)
{
    if (renderer.ResolveSpriteObject() == nullptr)
        return false;
    // The box the renderer draws: the sprite's own, or the drawn size when sliced or tiled.
    out = renderer.CalculateLocalBounds(renderer.GetDrawMode() != kSpriteDrawModeSimple);
    return out.m_Extent.x != 0.0f || out.m_Extent.y != 0.0f;
}

void GetSpritePhysicsOutline(const Sprite& sprite, int32_t colliderInstanceID, Polygon2D& outline)
{
    const SpriteShapeOfSprite source(sprite, colliderInstanceID);
    outline.GenerateFromSprite(source, Vector2f(0.0f, 0.0f), kSpriteOutlineAlphaTolerance, kSpriteOutlineHoleDetection, kSpriteOutlineDetail);
}
