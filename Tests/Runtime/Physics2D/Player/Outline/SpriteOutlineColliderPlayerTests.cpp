// Stage "level" in a whole player run: a polygon collider added to the falling box, which draws
// the sample sprite (no physics shape of its own, not a polygon sprite), is reset with the outline
// the sprite traces from its texture's opaque pixels, and makes fixtures from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/UI/UiImage.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"

namespace
{
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

TEST(Physics2DOutlinePlayer, APolygonColliderAddedToTheBoxTakesItsSpritesTracedOutline)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    PlayerInitializeRuntime();
    Managed::OrvanEngine::RegisterManagedEngineImages();
    Managed::OrvanEngine::UI::RegisterUiImages();
    Game::RegisterGameImages();
    orvan::test::OfferCameraCallsAndScreen();
    // The board's cell effects fade through their sprite renderers' colours, as in the player.
    RegisterSpriteRendererBindings();
    // The level's HUD label is a text mesh its scripts write.
    RegisterTextComponentBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    // The level flow has its own player tests.
    orvan::test::PutAwayLevelFlow();
    gClock += 1.0 / 60.0;
    PlayerLoop();

    auto box = Managed::OrvanEngine::GameObject::Find(Managed::System::String::FromUtf8("Box"));
    ASSERT_TRUE(box);
    GameObject* go = dynamic_object_cast<GameObject>(InstanceIdToObject(box->GetInstanceID()));
    ASSERT_NE(go, nullptr);
    const SpriteRenderer* renderer = go->QueryComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    const Sprite* sprite = renderer->ResolveSpriteObject();
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->m_PhysicsShape.empty());
    ASSERT_FALSE(sprite->m_IsPolygon);

    PolygonCollider2D* polygon = AddComponent<PolygonCollider2D>(*go);
    ASSERT_NE(polygon, nullptr);
    // The checker is opaque throughout: the outline is the sprite's 4 x 4 pixels at 4 pixels per
    // unit around its centre (the default pentagon would reach only x = +-0.476, y = -0.405).
    const Polygon2D& points = polygon->GetPoints();
    ASSERT_EQ(points.GetPathCount(), 1u);
    Vector2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const Vector2f& point : points.GetPath(0))
    {
        low = Vector2f(std::min(low.x, point.x), std::min(low.y, point.y));
        high = Vector2f(std::max(high.x, point.x), std::max(high.y, point.y));
    }
    EXPECT_EQ(low, Vector2f(-0.5f, -0.5f));
    EXPECT_EQ(high, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(points.GetPath(0).size(), 4u);

    // A circle added later fits the renderer's bounds: drawn sliced at 3 x 2 units, the larger
    // half extent is its radius (the default would be 0.5).
    SpriteRenderer* drawn = go->QueryComponent<SpriteRenderer>();
    drawn->SetDrawMode(kSpriteDrawModeSliced);
    drawn->SetSize(Vector2f(3, 2));
    CircleCollider2D* circle = AddComponent<CircleCollider2D>(*go);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->GetRadius(), 1.5f, 1e-4f);
    EXPECT_NEAR(circle->GetOffset().x, 0.0f, 1e-4f);
    EXPECT_NEAR(circle->GetOffset().y, 0.0f, 1e-4f);

    for (int frame = 0; frame < 10; ++frame)
    {
        gClock += 1.0 / 60.0;
        PlayerLoop();
    }
    EXPECT_EQ(polygon->GetFixtures().size(), 1u);
    EXPECT_EQ(circle->GetFixtures().size(), 1u);

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
}
