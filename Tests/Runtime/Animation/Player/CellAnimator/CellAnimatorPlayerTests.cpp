// The level stage run by the real player loop with the Animators' evaluation installed as the player installs it.
// Board cell 29's "CellAnimator" plays "CellHighlight" in a graph of its own, binds once and keeps its binding
// over a hundred frames; the controller's values bound by hand to its hierarchy write the ring's alpha and the
// scale once (a repeat marks nothing); the game's highlight then shows the ring, opaque, pulsing up to 1.15,
// while a neighbour's ring stays clear. The constraint manager runs in the late update, finds no constraint on
// the stage, and evaluates one of the tests' own constraint classes once it is given one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/Constraints/ConstraintManager.h"
#include "Runtime/Animation/GenericBindings.h"
#include "Runtime/Animation/GenericBindingsApply.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Animation/TestConstraints.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/PlayerStart/LevelBoardCells.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
uint32_t CellNameCrc(const char* text)
{
    return CRC32End(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

SpriteRenderer* RingOf(Animator& animator)
{
    return animator.GetGameObject().QueryComponent<SpriteRenderer>();
}

TEST(CellAnimatorPlayer, Cell29sAnimatorBindsOnceAndItsControllerShowsThePulsingRing)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&level_board_cells::Clock);
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    RegisterAnimatorEvaluation();
    RegisterConstraintManager();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    // The level's hint sequence writes text this run has no text rendering for: it is put away too.
    if (GameObject* sequence = level_board_cells::LiveObjectNamed<GameObject>("Sequence"))
        sequence->SetActive(false);
    level_board_cells::Frame();

    Game::GridCell* cell = nullptr;
    Animator* animator = level_board_cells::BoardCellAnimator(29, &cell);
    Animator* neighbour = level_board_cells::BoardCellAnimator(28);
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(neighbour, nullptr);
    ASSERT_NE(cell, nullptr);
    AnimatorController* controller = level_board_cells::LiveObjectNamed<AnimatorController>("CellHighlight");
    ASSERT_NE(controller, nullptr);
    SpriteRenderer* ring = RingOf(*animator);
    ASSERT_NE(ring, nullptr);
    Transform& carrier = *animator->GetGameObject().GetTransformPtr<Transform>();

    // Its own graph plays the controller; the first pass bound it, and the binding is kept frame after frame.
    EXPECT_TRUE(animator->HasBoundPlayables());
    PlayableGraph* graph = animator->GetOwnGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->name, "CellAnimator.Animator");
    EXPECT_EQ(graph->timeSource, kTimeSourceGameTime);
    ASSERT_NE(animator->GetControllerPlayable(), nullptr);
    EXPECT_EQ(animator->GetControllerPlayable()->GetAnimatorController(), controller);
    ASSERT_EQ(animator->GetBoundOutputs().size(), 1u);
    auto* output = dynamic_cast<AnimationPlayableOutput*>(animator->GetBoundOutputs()[0]);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(output->GetNameHash()), CellNameCrc("AnimatorOuput"));
    level_board_cells::Frame();
    ASSERT_TRUE(animator->IsInitialized());
    const int32_t generation = animator->GetBindingGeneration();
    for (int frame = 0; frame < 100; ++frame)
        level_board_cells::Frame();
    EXPECT_EQ(animator->GetBindingGeneration(), generation);
    // At rest ("Off"): the ring is clear at its own scale.
    EXPECT_EQ(ring->GetColor().a, 0.0f);
    EXPECT_EQ(carrier.GetLocalScale().x, 1.0f);

    // The controller's values bound by hand below the Animator: the ring's alpha and the carrier's scale.
    {
        stridel::memory::HeapAllocator heap(kMemAnimation);
        stridel::AvatarConstant* avatar = stridel::BuildDefaultAvatarConstant(heap);
        ASSERT_NE(controller->GetClipSetBindings(), nullptr);
        GenericBindings* bindings = GenericBindingsCreate(*controller->GetClipSetBindings(), carrier, avatar, true, heap);
        ASSERT_NE(bindings, nullptr);
        ASSERT_EQ(bindings->floatCount, 1u);
        EXPECT_EQ(bindings->floatCurves[0].targetObject, ring);
        ASSERT_GE(bindings->rootScaleIndex, 0);
        stridel::ValueArray& values = *bindings->valueSet->valueArray;
        EXPECT_EQ(values.m_FloatValues[0], 0.0f);
        values.m_FloatValues[0] = 1.0f;
        values.m_ScaleValues[bindings->rootScaleIndex] = stridel::float4{1.15f, 1.15f, 1.15f, 0.0f};
        GenericBindingsApplyFloats(*bindings, values);
        GenericBindingsApplyTransforms(*bindings, values, nullptr, 0);
        EXPECT_EQ(ring->GetColor().a, 1.0f);
        EXPECT_EQ(carrier.GetLocalScale().y, 1.15f);
        // Again: nothing changes, nothing is marked.
        const TransformAccess access = carrier.GetTransformAccess();
        access.hierarchy->systemChanged[access.index] = 0;
        GenericBindingsApplyTransforms(*bindings, values, nullptr, 0);
        EXPECT_EQ(access.hierarchy->systemChanged[access.index], 0u);
        GenericBindingsDestroy(bindings, heap);
        stridel::FreeAvatarConstant(avatar, heap);
    }
    // The Animator's next write puts its own ("Off") values back.
    level_board_cells::Frame();
    EXPECT_EQ(ring->GetColor().a, 0.0f);
    EXPECT_EQ(carrier.GetLocalScale().x, 1.0f);

    // The game's highlight: the transition to "On" takes a quarter second, then the ring is opaque and pulses.
    cell->Highlight();
    float smallest = 2.0f, largest = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        level_board_cells::Frame();
        if (frame < 12)
            continue;
        EXPECT_EQ(ring->GetColor().a, 1.0f) << frame;
        smallest = std::min(smallest, carrier.GetLocalScale().x);
        largest = std::max(largest, carrier.GetLocalScale().x);
    }
    EXPECT_LT(smallest, 1.02f);
    EXPECT_NEAR(largest, 1.15f, 0.01f);
    EXPECT_EQ(RingOf(*neighbour)->GetColor().a, 0.0f);
    EXPECT_EQ(animator->GetBindingGeneration(), generation);

    // The constraint manager runs every frame and finds no constraint on the stage.
    ConstraintManager* constraints = GetConstraintManagerIfCreated();
    ASSERT_NE(constraints, nullptr);
    const uint64_t updates = constraints->GetUpdateCount();
    level_board_cells::Frame();
    EXPECT_EQ(constraints->GetUpdateCount(), updates + 1);
    EXPECT_EQ(constraints->GetLastGroupCount(), 0);

    // A position constraint of the tests' own class, on a fresh object with cell 28's carrier as its source, is
    // evaluated by the manager in the player's late update and moves its object onto the carrier.
    constraints->SetConstraintTypes(TestConstraintTypes());
    Transform* follower = orvan::test::MakeTransformObject("Follower");
    auto* follow = CreateObject<TestPositionConstraint>(kMemBaseObject);
    follow->label = "Follow";
    follow->journal = false;
    follower->GetGameObject().AppendComponent(*follow);
    Transform& lead = *neighbour->GetGameObject().GetTransformPtr<Transform>();
    follow->AddSource(lead.GetInstanceID(), 1.0f);
    constraints->AddBehaviour(follow->node, 0);
    EXPECT_NE(follower->GetPosition().x, lead.GetPosition().x);
    level_board_cells::Frame();
    EXPECT_EQ(constraints->GetLastEvaluatedCount(), 1);
    EXPECT_EQ(constraints->GetLastGroupCount(), 1);
    const Vector3f followed = follower->GetPosition(), led = lead.GetPosition();
    EXPECT_NEAR(followed.x, led.x, 1e-5f);
    EXPECT_NEAR(followed.y, led.y, 1e-5f);
    EXPECT_NEAR(followed.z, led.z, 1e-5f);
    follow->node.RemoveFromList();
    orvan::test::DestroyTransformTree(follower);
    constraints->SetConstraintTypes(ConstraintTypes{});
    level_board_cells::Frame();
    EXPECT_EQ(constraints->GetLastGroupCount(), 0);

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    EXPECT_EQ(GetConstraintManagerIfCreated(), nullptr);
    UnregisterAnimatorEvaluation();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
}  // namespace
