// The level stage run by the real player loop, with the animation module started as the player starts it: a
// cell's sprite colour resolved through the renderer's serialized fields and written, its highlight's active
// flag bound, and a clip event calling an effect's fader with a float. The Animator's class fills the human trait
// tables while the player runs and frees them at shutdown, leaving the animation label where it started.
#include <gtest/gtest.h>

#include <string>

#include "Game/Framework/ColorFader.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/HumanTraitTables.h"
#include "Runtime/Mono/AnimationEventDispatch.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
constexpr double kFrameTime = 1.0 / 30.0;
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

void Frame()
{
    gClock += kFrameTime;
    PlayerLoop();
}

// The first child of the cell with that name.
Transform* ChildNamed(Transform& parent, const char* name)
{
    for (Transform* child : parent.GetChildren())
        if (std::string(child->GetGameObject().GetName()) == name)
            return child;
    return nullptr;
}

// A cell the board built in the scene: an active object with an "EnabledLook" child (the prefab's own is not active).
Transform* FindSceneCell()
{
    dynamic_array<Object*> transforms(kMemTempAlloc);
    CollectLiveObjectsOfType(Transform::GetClassTypeStatic(), transforms, true);
    for (Object* object : transforms)
    {
        auto* transform = static_cast<Transform*>(object);
        if (transform->GetGameObject().IsActiveInHierarchy() && ChildNamed(*transform, "EnabledLook") != nullptr)
            return transform;
    }
    return nullptr;
}

TEST(LevelAnimationBindingsPlayer, ACellsColourAndHighlightBindAndAnEffectsFaderHearsAClipEvent)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    orvan::test::AllocationCounter animationMemory(orvan::test::CountedThreads::AllThreads);
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    Frame();

    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(GetHumanMuscleNames().size(), 95u);
    EXPECT_STREQ(GetHumanMuscleNames()[55].c_str(), "Left Thumb 1 Stretched");
    EXPECT_STREQ(GetHumanBoneNames()[25].c_str(), "Left Thumb Proximal");
    EXPECT_EQ(GetHumanBoneOrder()[54], 9);
    EXPECT_FLOAT_EQ(GetHumanBoneHierarchyMass()[0], 82.5f);
    Transform* cell = FindSceneCell();
    ASSERT_NE(cell, nullptr);

    // The colour's alpha resolves through the renderer's serialized fields: no custom binding claims it.
    GenericBinding alpha;
    registry->CreateGenericBinding(core::string("EnabledLook"), SpriteRenderer::GetClassTypeStatic(), 0, core::string("m_Color.a"), false,
        alpha);
    EXPECT_EQ(alpha.customType, 0);
    Transform* look = ChildNamed(*cell, "EnabledLook");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(ComputeTransformPathHash(*cell, *look), alpha.path);
    ResolvedBinding bound;
    ASSERT_NE(registry->ResolveFloatBinding(alpha, *look, bound), nullptr);
    auto* renderer = look->GetGameObject().QueryComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(bound.kind, kBindFloat);
    EXPECT_EQ(bound.targetObject, renderer);
    EXPECT_TRUE(SetBoundFloatValue(bound, 0.5f));
    EXPECT_FALSE(SetBoundFloatValue(bound, 0.5f));
    Frame();
    EXPECT_EQ(renderer->GetColor().a, 0.5f);
    EXPECT_EQ(GetBoundFloatValue(bound), 0.5f);

    // The highlight's own active flag, on a child path.
    GenericBinding active;
    registry->CreateGenericBinding(core::string("Highlight"), GetClassType(kClassRow_GameObject), 0, core::string("m_IsActive"), false, active);
    Transform* highlight = ChildNamed(*cell, "Highlight");
    ASSERT_NE(highlight, nullptr);
    ResolvedBinding activeBound;
    ASSERT_NE(registry->ResolveFloatBinding(active, *highlight, activeBound), nullptr);
    EXPECT_EQ(activeBound.kind, kBindGameObjectActive);
    EXPECT_FALSE(highlight->GetGameObject().IsActive());
    SetBoundFloatValue(activeBound, 1.0f);
    EXPECT_TRUE(highlight->GetGameObject().IsActive());
    EXPECT_EQ(GetBoundFloatValue(activeBound), 1.0f);

    // A clip event on an effect: its fader restarts with the event's float as the delay.
    Transform* effect = ChildNamed(*cell, "OccupiedEffect");
    ASSERT_NE(effect, nullptr);
    auto* behaviour = effect->GetGameObject().QueryComponent<MonoBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    auto* fader = static_cast<Game::ColorFader*>(ManagedMonoBehaviourRef::GetInstance(*behaviour));
    ASSERT_NE(fader, nullptr);
    fader->delayedStart = false;
    fader->delayElapsed = 1.0f;
    AnimationEvent event;
    event.functionName = "RestartAfter";
    event.floatParameter = 0.75f;
    EXPECT_TRUE(FireAnimationEvent(event, *behaviour, nullptr, nullptr, nullptr));
    EXPECT_TRUE(fader->delayedStart);
    EXPECT_EQ(fader->startDelay, 0.75f);
    EXPECT_TRUE(fader->fadingIn);
    EXPECT_EQ(fader->delayElapsed, 0.0f);

    ASSERT_TRUE(PlayerCleanup(true));
    EXPECT_TRUE(GetHumanMuscleNames().empty());
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    EXPECT_EQ(GetAnimationBindingRegistry(), nullptr);
    EXPECT_EQ(animationMemory.LiveBlocks(kMemAnimation), 0);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
}  // namespace
