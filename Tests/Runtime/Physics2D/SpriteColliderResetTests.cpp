// Colliders reset on a GameObject that draws a sprite: the polygon takes the sprite's physics
// outline (or the pentagon when the sprite gives none), the box the sprite renderer's drawn
// box, and both the renderer's tiling; the circle and the pentagon fit the renderer's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Tests build a sprite with NewSprite, put it on a renderer with Drawn, then add colliders and
// reset them. The fixture owns the sprites; a texture made by a test is deleted by that test.
class SpriteColliderResetTest : public Physics2DComponentFixture
{
protected:
    void TearDown() override
    {
        // The base goes first, while the sprites still exist, so whatever it does with a renderer
        // still finds its sprite.
        Physics2DComponentFixture::TearDown();
        // Looking each id up again skips a sprite that has already been deleted, where a stored
        // pointer would dangle.
        for (int32_t id : m_Sprites)
            if (Object* sprite = InstanceIdToObject(id))
                DeleteObject(sprite);
    }

    // A sprite of 8 x 4 pixels at 4 pixels per unit (2 x 1 units) around the pivot.
    Sprite& NewSprite(const Vector2f& pivot = Vector2f(0.5f, 0.5f))
    {
        // The fields are filled directly and neither a physics shape nor a texture is set, so a
        // test that needs an outline has to supply one of them.
        Sprite* sprite = CreateObject<Sprite>(kMemResource);
        sprite->m_Rect = Rectf(0, 0, 8, 4);
        sprite->m_PixelsToUnits = 4.0f;
        sprite->m_Pivot = pivot;
        // The pivot's distance from the middle of the rectangle, in pixels: a pivot of (0.25, 0.5)
        // gives (-2, 0), and (0, 0) gives (-4, -2). The 8 and 4 must follow m_Rect.
        sprite->m_Offset = Vector2f((pivot.x - 0.5f) * 8.0f, (pivot.y - 0.5f) * 4.0f);
        m_Sprites.push_back(sprite->GetInstanceID());
        return *sprite;
    }

    // An object drawing the sprite (none with null) in the given draw mode and size.
    GameObject& Drawn(Sprite* sprite, int32_t drawMode = kSpriteDrawModeSimple, const Vector2f& size = Vector2f(1, 1))
    {
        GameObject& go = Make("Drawn");
        SpriteRenderer* renderer = CreateObject<SpriteRenderer>();
        renderer->Reset();
        go.AppendComponent(*renderer);
        if (sprite != nullptr)
            renderer->SetSprite(sprite->GetInstanceID());
        // In simple mode the size does not change the drawn box: the box test passes 3 x 2 and
        // still expects the sprite's own 2 x 1.
        renderer->SetDrawMode(drawMode);
        renderer->SetSize(size);
        return go;
    }

    // The size is the distance from the centre to a corner. Corners start at the top and go
    // counterclockwise in steps of 72 degrees: around the origin with size 1 they begin (0, 1),
    // (-0.951, 0.309).
    static void ExpectPentagon(const Polygon2D& points, const Vector2f& center, float size)
    {
        // These two assertions guard the indexing in the loop below.
        ASSERT_EQ(points.GetPathCount(), 1u);
        ASSERT_EQ(points.GetPath(0).size(), 5u);
        for (int i = 0; i < 5; ++i)
        {
            const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / 5.0f;
            EXPECT_NEAR(points.GetPath(0)[i].x, center.x - size * std::sin(angle), 1e-5f) << i;
            EXPECT_NEAR(points.GetPath(0)[i].y, center.y + size * std::cos(angle), 1e-5f) << i;
        }
    }

private:
    std::vector<int32_t> m_Sprites;
};

TEST_F(SpriteColliderResetTest, ThePolygonTakesTheSpritesPhysicsShapeAndTheRenderersTiling)
{
    // An off-centre pivot, so that the pivot stored in the tiling cannot be mistaken for the
    // centred one.
    Sprite& sprite = NewSprite(Vector2f(0.25f, 0.5f));
    dynamic_array<Vector2f> triangle(kMemTempAlloc), quad(kMemTempAlloc);
    for (const Vector2f& p : {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)})
        triangle.push_back(p);
    for (const Vector2f& p : {Vector2f(2, 2), Vector2f(3, 2), Vector2f(3, 3), Vector2f(2, 3)})
        quad.push_back(p);
    // Two paths of different lengths show that their order is kept. The quad lies outside the
    // sprite's own box, so equal points mean that the outline is copied and not fitted to the
    // bounds.
    sprite.m_PhysicsShape = {triangle, quad};
    GameObject& go = Drawn(&sprite, kSpriteDrawModeSliced, Vector2f(3, 2));

    orvan::test::LogCapture log;
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(go);
    // Adding the collider has already reset it once, so this second reset must replace the paths;
    // appending them would give four.
    polygon.ResetWithContext();
    const Polygon2D& points = polygon.GetPoints();
    ASSERT_EQ(points.GetPathCount(), 2u);
    ASSERT_EQ(points.GetPath(0).size(), 3u);
    ASSERT_EQ(points.GetPath(1).size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(points.GetPath(0)[i], triangle[i]);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(points.GetPath(1)[i], quad[i]);
    // The outline makes fixtures: two convex pieces.
    polygon.RecreateFixtures(nullptr);
    EXPECT_EQ(polygon.GetFixtures().size(), 2u);

    const SpriteTilingProperty& tiling = polygon.GetSpriteTilingProperty();
    EXPECT_EQ(tiling.drawMode, kSpriteDrawModeSliced);
    EXPECT_EQ(tiling.newSize, Vector2f(3, 2));
    // The old size is the sprite's own, 8 x 4 pixels / 4 per unit = 2 x 1, while the new size is
    // the one given to the renderer.
    EXPECT_EQ(tiling.oldSize, Vector2f(2, 1));
    EXPECT_EQ(tiling.pivot, Vector2f(0.25f, 0.5f));
    // Reset had cleared auto-tiling, so the tiling is stored without taking effect.
    EXPECT_FALSE(polygon.IsTilingInEffect());
    EXPECT_EQ(log.Entries().size(), 0u) << log.ConsoleText();
}

TEST_F(SpriteColliderResetTest, ASpriteWithoutAPhysicsShapeGivesTheOutlineOfItsOpaquePixels)
{
    // Every pixel of the 8 x 4 sprite opaque: the outline is the sprite's box, 2 x 1 units.
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0, 1));
    ImageReference image;
    ASSERT_TRUE(texture->GetWritableImage(image, 0, 0));
    // Rows are addressed through rowBytes, which may be larger than the 32 bytes that 8 pixels of
    // 4 bytes take. Filling with 0xFF also sets each alpha byte to full.
    for (int y = 0; y < 4; ++y)
        std::memset(image.data + y * image.rowBytes, 0xFF, 8 * 4);
    Sprite& sprite = NewSprite();
    // The physics shape stays empty, so the reset has to trace this texture's pixels.
    sprite.GetRenderData().texture = texture->GetInstanceID();
    GameObject& go = Drawn(&sprite);
    orvan::test::LogCapture log;
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(go);
    polygon.ResetWithContext();
    const Polygon2D& points = polygon.GetPoints();
    ASSERT_EQ(points.GetPathCount(), 1u);
    // Only a minimum is asked for, since a traced outline may hold extra points along its edges;
    // the checks below compare its bounds instead.
    ASSERT_GE(points.GetPath(0).size(), 4u);
    // The limits start inverted, far outside the sprite, so the first point replaces both.
    Vector2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const Vector2f& point : points.GetPath(0))
    {
        low = Vector2f(std::min(low.x, point.x), std::min(low.y, point.y));
        high = Vector2f(std::max(high.x, point.x), std::max(high.y, point.y));
    }
    // 8 x 4 pixels at 4 per unit around a centred pivot reach 1 unit to each side and half a unit
    // up and down.
    EXPECT_EQ(low, Vector2f(-1.0f, -0.5f));
    EXPECT_EQ(high, Vector2f(1.0f, 0.5f));
    polygon.RecreateFixtures(nullptr);
    EXPECT_EQ(polygon.GetFixtures().size(), 1u);
    EXPECT_EQ(log.Entries().size(), 0u) << log.ConsoleText();
    DeleteObject(texture);
}

TEST_F(SpriteColliderResetTest, ASpriteThatGivesNoOutlineOrNoSpriteGivesThePentagon)
{
    {
        SCOPED_TRACE("a sprite without physics shape or texture: no outline to trace");
        GameObject& go = Drawn(&NewSprite());
        // Adding resets with context too.
        PolygonCollider2D& polygon = Add<PolygonCollider2D>(go);
        // Opened after the collider is added, so only the explicit reset is required to be silent;
        // the block below covers adding as well.
        orvan::test::LogCapture log;
        // The pentagon's size is the larger half extent of the box: half of 2 is 1, against half
        // of 1 for the height.
        polygon.ResetWithContext();
        // Fitted to the drawn box: 2 x 1 units around the centre.
        ExpectPentagon(polygon.GetPoints(), Vector2f(0, 0), 1.0f);
        EXPECT_EQ(log.Entries().size(), 0u) << log.ConsoleText();
    }
    {
        SCOPED_TRACE("a sprite renderer without a sprite");
        GameObject& go = Drawn(nullptr);
        orvan::test::LogCapture log;
        PolygonCollider2D& polygon = Add<PolygonCollider2D>(go);
        polygon.ResetWithContext();
        // The same numbers as in the fitted case, but here they are the defaults, as there are no
        // bounds to fit.
        ExpectPentagon(polygon.GetPoints(), Vector2f(0, 0), 1.0f);
        EXPECT_EQ(log.Entries().size(), 0u) << log.ConsoleText();
    }
}

TEST_F(SpriteColliderResetTest, AutoTilingCollidersFollowTheRenderersTiledSize)
{
    Texture2D* texture = CreateObject<Texture2D>();
    // The pixels are left unwritten because the physics shape set below supplies the outline and
    // nothing is traced.
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0, 1));
    Sprite& sprite = NewSprite();
    sprite.m_Border = Vector4f(2, 0, 2, 0); // half a unit on the left and on the right
    sprite.GetRenderData().texture = texture->GetInstanceID();
    dynamic_array<Vector2f> rectangle(kMemTempAlloc);
    // The same rectangle as the sprite's box, so the box and the polygon must end up with equal
    // areas.
    for (const Vector2f& p : {Vector2f(-1, -0.5f), Vector2f(1, -0.5f), Vector2f(1, 0.5f), Vector2f(-1, 0.5f)})
        rectangle.push_back(p);
    sprite.m_PhysicsShape = {rectangle};
    GameObject& go = Drawn(&sprite);
    orvan::test::LogCapture log;
    BoxCollider2D& box = Add<BoxCollider2D>(go);
    box.ResetWithContext();
    // Has to follow the reset, which clears auto-tiling; set before it, the collider would not
    // follow the renderer.
    box.SetAutoTiling(true);
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(go);
    polygon.ResetWithContext();
    polygon.SetAutoTiling(true);
    // Sums over all the fixtures, so the result does not depend on how an outline is cut into
    // convex pieces.
    auto area = [](const Collider2D& collider) {
        float total = 0.0f;
        for (const orvan::physics2d::Fixture* fixture : collider.GetFixtures())
        {
            // The cast holds because box and polygon colliders build polygon shapes; a circle
            // collider must not be passed in.
            const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
            // Adds the signed triangle between the origin and each edge, which is positive for
            // counterclockwise vertices. The 2 x 1 box has four edges of 0.5 each, 2 in all.
            for (int i = 0; i < shape->m_count; ++i)
                total += 0.5f * b2Cross(shape->m_vertices[i], shape->m_vertices[(i + 1) % shape->m_count]);
        }
        return total;
    };
    EXPECT_NEAR(area(box), 2.0f, 1e-4f);

    // Tiled at 4 x 1: the ends keep half a unit each, the centre repeats three times.
    SpriteRenderer* renderer = go.QueryComponent<SpriteRenderer>();
    // No reset follows: the colliders must pick up the mode and the size from the renderer's
    // setters alone.
    renderer->SetDrawMode(kSpriteDrawModeTiled);
    renderer->SetSize(Vector2f(4, 1));
    EXPECT_EQ(box.GetSpriteTilingProperty().newSize, Vector2f(4, 1));
    // Width 0.5 + 3 * 1 + 0.5 = 4 at height 1. The box stays a single fixture, while for the
    // polygon only the total area is checked, since its tiles may give several pieces.
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_NEAR(area(box), 4.0f, 1e-4f);
    EXPECT_NEAR(area(polygon), 4.0f, 1e-3f);
    EXPECT_EQ(log.Entries().size(), 0u) << log.ConsoleText();
    DeleteObject(texture);
}

TEST_F(SpriteColliderResetTest, TheBoxFitsTheSpriteRenderersDrawnBox)
{
    struct Case
    {
        const char* name;
        int32_t drawMode;
        bool withSprite;
        // The expected box. With the pivot at the bottom left the offset is half the size, as 3 x
        // 2 gives (1.5, 1).
        Vector2f size, offset;
    };
    // Pivot at the bottom left: the box lies up and right of the object.
    const Case cases[] = {
        {"simple: the sprite's own box", kSpriteDrawModeSimple, true, Vector2f(2, 1), Vector2f(1, 0.5f)},
        {"sliced: the drawn size", kSpriteDrawModeSliced, true, Vector2f(3, 2), Vector2f(1.5f, 1)},
        {"no sprite: no bounds, the size stays", kSpriteDrawModeSimple, false, Vector2f(1, 1), Vector2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case hands the renderer 3 x 2, so the simple case also shows that this size is
        // ignored there.
        GameObject& go = Drawn(c.withSprite ? &NewSprite(Vector2f(0, 0)) : nullptr, c.drawMode, Vector2f(3, 2));
        BoxCollider2D& box = Add<BoxCollider2D>(go);
        box.ResetWithContext();
        EXPECT_EQ(box.GetSize(), c.size);
        EXPECT_EQ(box.GetOffset(), c.offset);
        // The draw mode is stored even when there is no sprite to take bounds from.
        EXPECT_EQ(box.GetSpriteTilingProperty().drawMode, c.drawMode);
    }
}

TEST_F(SpriteColliderResetTest, TheCircleAndThePentagonFitTheRenderersBounds)
{
    struct Case
    {
        const char* name;
        bool withSprite;
        Vector2f pivot;
        // Expected of the circle only. The pentagon is checked against 1 in each case, because its
        // default size happens to equal the fitted extent.
        float radius;
        Vector2f center;
    };
    // The 2 x 1 unit sprite: the larger extent is 1; a bottom-left pivot moves the centre up and right.
    const Case cases[] = {
        {"centred pivot", true, Vector2f(0.5f, 0.5f), 1.0f, Vector2f(0, 0)},
        {"bottom-left pivot", true, Vector2f(0, 0), 1.0f, Vector2f(1, 0.5f)},
        {"no sprite: no bounds, the defaults stay", false, Vector2f(0, 0), 0.5f, Vector2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& go = Drawn(c.withSprite ? &NewSprite(c.pivot) : nullptr);
        orvan::test::LogCapture log;
        CircleCollider2D& circle = Add<CircleCollider2D>(go);
        circle.ResetWithContext();
        EXPECT_EQ(circle.GetRadius(), c.radius);
        EXPECT_EQ(circle.GetOffset(), c.center);
        // A sprite without physics shape or texture gives no outline: the pentagon around the bounds.
        PolygonCollider2D& polygon = Add<PolygonCollider2D>(go);
        polygon.ResetWithContext();
        ExpectPentagon(polygon.GetPoints(), c.center, 1.0f);
        EXPECT_EQ(log.Entries().size(), 0u) << log.ConsoleText();
    }
}
}
