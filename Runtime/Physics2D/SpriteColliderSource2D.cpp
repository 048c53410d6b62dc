/*
 * Reads a sprite renderer's bounds and a sprite's outline for colliders. An adapter presents the
 * sprite through the SpriteShapeSource interface, so Polygon2D can generate its paths from it.
 */
#include "Runtime/Physics2D/SpriteColliderSource2D.h"

#include <vector>

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// The sprite as shape generation reads it.
class SpriteShapeOfSprite final : public SpriteShapeSource
{
public:
    // Copies the physics shape into temporary memory, because GetPhysicsShape hands out a
    // reference to Paths and the sprite stores its shape in another container type.
    explicit SpriteShapeOfSprite(const Sprite& sprite)
        : m_Sprite(sprite)
        , m_Shape(kMemTempAlloc)
    {
        m_Shape.resize(sprite.m_PhysicsShape.size(), Path(kMemTempAlloc));
        for (size_t i = 0; i < sprite.m_PhysicsShape.size(); ++i)
            m_Shape[i].assign(sprite.m_PhysicsShape[i].begin(), sprite.m_PhysicsShape[i].end());
    }

    const Paths& GetPhysicsShape() const override { return m_Shape; }

    // The sprite fills its own container type, which is then copied over whatever paths held.
    void GenerateOutline(int alphaTolerance, int holeDetection, Paths& paths, int extrusion, float detail) const override
    {
        std::vector<dynamic_array<Vector2f>> outline;
        m_Sprite.GenerateOutline(float(alphaTolerance), holeDetection != 0, outline, extrusion, detail);
        paths.resize(outline.size(), Path(kMemTempAlloc));
        for (size_t i = 0; i < outline.size(); ++i)
            paths[i].assign(outline[i].begin(), outline[i].end());
    }

private:
    // Held by reference, so the adapter must not outlive the sprite.
    const Sprite& m_Sprite;
    Paths m_Shape;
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
    // One non-zero extent is enough, so a box flat along one axis still counts. For a zero-sized
    // box out is written although the result is false; without a sprite it is untouched.
    return out.m_Extent.x != 0.0f || out.m_Extent.y != 0.0f;
}

void GetSpritePhysicsOutline(const Sprite& sprite, Polygon2D& outline)
{
    const SpriteShapeOfSprite source(sprite);
    outline.GenerateFromSprite(source, Vector2f(0.0f, 0.0f), kSpriteOutlineAlphaTolerance, kSpriteOutlineHoleDetection, kSpriteOutlineDetail);
}
