// The tweens and camera-following helpers over real objects: a float tween eases its driven field towards its
// target (never with speed 0, at once when the frame's share reaches 1), a time tween goes up and down by game time,
// the camera-size scaler grows its base scale by the camera's size over its divisor, and the notifier asks for a
// larger camera only (its zone answering only the player's untappable piece in the first variant), the texture
// cycler shows its textures in turn, the scroller moves a shared material's offset with its object and the material
// animator moves its two edges apart on its own material.
#include "Game/Board/BoardPiece.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/MoversAndRotators.h"
#include "Game/Framework/VisualHelpers.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Materials.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::GameObject;
using zorbel::Ref;

class VisualHelperRunTest : public MechanicsPlayerTest
{
};

TEST_F(VisualHelperRunTest, TheFloatTweenEasesItsDrivenFieldAndJumpsWhenTheFramesShareReachesOne)
{
    Ref<GameObject> object = Make("Tweened");
    Ref<Game::SlerpRotator> rotator = object->AddComponent<Game::SlerpRotator>();
    Ref<Game::FloatTweenC> tween = object->AddComponent<Game::FloatTweenC>();
    Frame(0.1);
    tween->set_enabled(false);
    tween->current = 0.0f;
    tween->target = 4.0f;
    const struct
    {
        float speed, frame, expected;
    } cases[] = {{0.0f, 0.1f, 0.0f}, {2.0f, 0.25f, 2.0f}, {2.0f, 0.25f, 3.0f}, {10.0f, 0.2f, 4.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        tween->speed = c.speed;
        Frame(c.frame);
        tween->Step();
        EXPECT_NEAR(tween->current, c.expected, 1e-4f);
        EXPECT_EQ(rotator->turnSpeed, tween->current);
    }
}

TEST_F(VisualHelperRunTest, TheTimeTweenGoesUpAndDownEveryTwoSecondsOfGameTime)
{
    Ref<GameObject> object = Make("Pulsed");
    Ref<Game::FixedStepMover> mover = object->AddComponent<Game::FixedStepMover>();
    mover->set_enabled(false);
    Ref<Game::TimeTweenA> tween = object->AddComponent<Game::TimeTweenA>();
    Frame(0.1);
    tween->set_enabled(false);
    tween->Step();
    const float start = mover->speed;
    ASSERT_GE(start, 0.0f);
    ASSERT_LE(start, 1.0f);
    for (int i = 0; i < 4; ++i)
        Frame(0.25);
    tween->Step();
    EXPECT_NEAR(mover->speed, 1.0f - start, 1e-3f) << "a second later, mirrored";
    for (int i = 0; i < 4; ++i)
        Frame(0.25);
    tween->Step();
    EXPECT_NEAR(mover->speed, start, 1e-3f) << "two seconds later, back";
}

TEST_F(VisualHelperRunTest, TheScalerGrowsItsBaseScaleByTheCameraSizeOverItsDivisor)
{
    Ref<Managed::OrvanEngine::Camera> camera = MainCamera(12.0f);
    Ref<GameObject> object = Make("Scaled");
    object->get_transform()->set_localScale({1.0f, 2.0f, 1.0f});
    Ref<Game::CameraSizeScaler> scaler = object->AddComponent<Game::CameraSizeScaler>();
    scaler->divisor = 4.0f;
    Frame();
    EXPECT_EQ(object->get_transform()->get_localScale().x, 4.0f);
    EXPECT_EQ(object->get_transform()->get_localScale().y, 5.0f);
    camera->set_orthographicSize(20.0f);
    Frame();
    EXPECT_EQ(scaler->get_lastSize(), 20.0f);
    EXPECT_EQ(object->get_transform()->get_localScale().y, 7.0f);
    camera->set_orthographicSize(12.0f);
}

TEST_F(VisualHelperRunTest, TheNotifierAsksOnlyForACameraLargerThanTheMainOne)
{
    MainCamera(12.0f);
    Ref<GameObject> holder = Make("Limits");
    holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
    Ref<LimitCounter> counter = holder->AddComponent<LimitCounter>();
    Game::CameraSizeNotifier::Notify(12.0f);
    Game::CameraSizeNotifier::Notify(5.0f);
    EXPECT_EQ(counter->limits, 0);
    Game::CameraSizeNotifier::Notify(15.0f);
    EXPECT_EQ(counter->limits, 1);
    EXPECT_EQ(counter->lastLimit, 15.0f);
}

// Three textures come in the order 0, 1, 2, 0 on the renderer's own material, the scroller re-caching its
// material each time; the first-texture call shows texture 0 without moving on, and an index outside the array
// (or an empty array) raises.
TEST_F(VisualHelperRunTest, TheTextureCyclerShowsItsTexturesInTurnAndRaisesOutsideThem)
{
    Ref<GameObject> object = Make("Cycled");
    Ref<Managed::OrvanEngine::SpriteRenderer> renderer = object->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
    Ref<Game::ScrollingTexture> scroller = object->AddComponent<Game::ScrollingTexture>();
    scroller->set_enabled(false);
    Ref<Game::TextureCycler> cycler = object->AddComponent<Game::TextureCycler>();
    cycler->textures = Managed::System::Array<Ref<Managed::OrvanEngine::Texture>>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*cycler->textures)[i] = zorbel::New<Managed::OrvanEngine::Texture2D>(2, 2);
    cycler->FirstTexture();
    ASSERT_TRUE(renderer->get_material());
    EXPECT_EQ(renderer->get_material()->get_mainTexture(), (*cycler->textures)[0]);
    EXPECT_EQ(cycler->nextIndex, 0);
    for (int32_t expected : {0, 1, 2, 0, 1})
    {
        SCOPED_TRACE(expected);
        scroller->material = nullptr;
        cycler->NextTexture();
        EXPECT_EQ(renderer->get_material()->get_mainTexture(), (*cycler->textures)[expected]);
        EXPECT_TRUE(scroller->material);
    }
    cycler->nextIndex = 3;
    EXPECT_EQ(Raised([&] { cycler->NextTexture(); }), "IndexOutOfRangeException");
    cycler->nextIndex = -1;
    EXPECT_EQ(Raised([&] { cycler->NextTexture(); }), "IndexOutOfRangeException");
    cycler->textures = Managed::System::Array<Ref<Managed::OrvanEngine::Texture>>::New(0);
    cycler->nextIndex = 0;
    EXPECT_EQ(Raised([&] { cycler->FirstTexture(); }), "IndexOutOfRangeException");
    EXPECT_EQ(Raised([&] { cycler->NextTexture(); }), "IndexOutOfRangeException");
}

// Entering the zone asks for sizeB and leaving it for sizeA, only for the player's piece that cannot be tapped, in the
// first variant; a size of 0 or the skipped size asks nothing, and the ask itself needs a size above the camera's.
TEST_F(VisualHelperRunTest, TheNotifiersZoneAnswersOnlyThePlayersUntappablePieceInTheFirstVariant)
{
    MainCamera(12.0f);
    Ref<GameObject> holder = Make("Limits");
    holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
    Ref<LimitCounter> counter = holder->AddComponent<LimitCounter>();
    Ref<Game::CameraSizeNotifier> zone = Make("Zone")->AddComponent<Game::CameraSizeNotifier>();
    Ref<GameObject> pieceObject = Make("Piece");
    Ref<Game::BoardPiece> piece = pieceObject->AddComponent<Game::BoardPiece>();
    Ref<Managed::OrvanEngine::CircleCollider2D> circle = pieceObject->AddComponent<Managed::OrvanEngine::CircleCollider2D>();
    const struct
    {
        const char* what;
        bool pieceTag, variantA, tappable;
        int32_t kind;
        float sizeA, sizeB, skip;
        float enterAsks, leaveAsks;   // 0: nothing asked
    } cases[] = {
        {"the player's piece", true, true, false, Game::BoardPiece::PlayerKind, 30.0f, 20.0f, -1.0f, 20.0f, 30.0f},
        {"untagged", false, true, false, Game::BoardPiece::PlayerKind, 30.0f, 20.0f, -1.0f, 0.0f, 0.0f},
        {"another variant", true, false, false, Game::BoardPiece::PlayerKind, 30.0f, 20.0f, -1.0f, 0.0f, 0.0f},
        {"tappable", true, true, true, Game::BoardPiece::PlayerKind, 30.0f, 20.0f, -1.0f, 0.0f, 0.0f},
        {"another kind", true, true, false, 2, 30.0f, 20.0f, -1.0f, 0.0f, 0.0f},
        {"size 0 and skipped size", true, true, false, Game::BoardPiece::PlayerKind, 0.0f, 20.0f, 20.0f, 0.0f, 0.0f},
        {"sizes the camera has", true, true, false, Game::BoardPiece::PlayerKind, 12.0f, 8.0f, -1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetTag(pieceObject, c.pieceTag ? Game::GameText::PieceTag : "Untagged");
        SetFlagA(c.variantA);
        piece->tapEnabled = c.tappable;
        piece->kind = c.kind;
        zone->sizeA = c.sizeA;
        zone->sizeB = c.sizeB;
        zone->skipSize = c.skip;
        for (const auto& [enter, asks] : {std::pair{true, c.enterAsks}, std::pair{false, c.leaveAsks}})
        {
            counter->limits = 0;
            counter->lastLimit = 0.0f;
            if (enter)
                zone->OnTriggerEnter2D(circle);
            else
                zone->OnTriggerExit2D(circle);
            EXPECT_EQ(counter->limits, asks > 0.0f ? 1 : 0) << (enter ? "enter" : "leave");
            EXPECT_EQ(counter->lastLimit, asks) << (enter ? "enter" : "leave");
        }
    }
    SetFlagA(false);
}

// The offset follows the object's place over its scale and tile size, plus the base offset, on the shared material:
// another renderer using it shows the same offset.
TEST_F(VisualHelperRunTest, TheScrollerMovesTheSharedMaterialsOffsetWithItsObject)
{
    Ref<GameObject> object = Make("Scrolled", 4.0f, 6.0f);
    object->get_transform()->set_localScale({2.0f, 3.0f, 1.0f});
    Ref<Managed::OrvanEngine::SpriteRenderer> renderer = object->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
    Ref<Managed::OrvanEngine::Material> shared = renderer->get_sharedMaterial();
    ASSERT_TRUE(shared);
    Ref<Managed::OrvanEngine::SpriteRenderer> other = Make("Other")->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
    other->set_material(shared);
    ASSERT_EQ(other->get_sharedMaterial().Get(), shared.Get());
    Ref<Game::ScrollingTexture> scroller = object->AddComponent<Game::ScrollingTexture>();
    Frame();
    EXPECT_EQ(shared->get_mainTextureOffset(), (Managed::OrvanEngine::Vector2{4.0f / 2.0f / 2.0f + 1.0f, 6.0f / 3.0f / 2.0f + 1.0f}));
    object->get_transform()->set_position({-8.0f, 0.0f, 0.0f});
    scroller->tileScale = 4.0f;
    Frame();
    EXPECT_EQ(other->get_sharedMaterial()->get_mainTextureOffset(), (Managed::OrvanEngine::Vector2{-8.0f / 2.0f / 4.0f + 1.0f, 1.0f}));
}

// Each frame moves the low edge up and the high edge down by the speed times the frame's time, on the renderer's own
// material, never on the shared one.
TEST_F(VisualHelperRunTest, TheMaterialAnimatorMovesItsEdgesApartOnItsOwnMaterial)
{
    Ref<GameObject> object = Make("Edged");
    Ref<Managed::OrvanEngine::SpriteRenderer> renderer = object->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
    Ref<Managed::OrvanEngine::Material> shared = renderer->get_sharedMaterial();
    ASSERT_TRUE(shared);
    Ref<Game::MaterialPropertyAnimator> animator = object->AddComponent<Game::MaterialPropertyAnimator>();
    EXPECT_EQ(animator->speed, 0.05f);
    animator->set_enabled(false);
    animator->speed = 0.5f;
    Frame(0.2);
    animator->Step();
    EXPECT_NEAR(animator->valueA, 0.11f, 1e-6f);
    EXPECT_NEAR(animator->valueB, 1.9f, 1e-6f);
    Ref<Managed::OrvanEngine::Material> own = renderer->get_material();
    ASSERT_NE(own.Get(), shared.Get());
    FastPropertyName low, high;
    InitFastPropertyName(low, Game::MaterialPropertyAnimator::MaterialPropertyA);
    InitFastPropertyName(high, Game::MaterialPropertyAnimator::MaterialPropertyB);
    auto* native = static_cast<::Material*>(GetCachedPtr(own.Object()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetFloat(low), animator->valueA);
    EXPECT_EQ(native->GetFloat(high), animator->valueB);
    auto* sharedNative = static_cast<::Material*>(GetCachedPtr(shared.Object()));
    EXPECT_FALSE(sharedNative->HasProperty(low) && sharedNative->GetFloat(low) == animator->valueA);
}

}  // namespace
}  // namespace MechanicsTests
