// The level stage run by the real player loop, with a graph whose controller playable plays the cells' controller
// "CellHighlight" into an output bound to board cell 29's Animator: the game's own highlight of the cell sets the
// bool through the Animator, and the layer goes from "Off" to "On" over a quarter second of game time, then back.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "Game/Board/GridCell.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/PlayerStart/LevelBoardCells.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{

// The hash covers the name's bytes without the terminating zero. The id must match the one the
// controller's parameter is looked up by, or the GetBool and SetBool checks below would not answer
// kAnimatorParameterSet.
uint32_t ControllerParameterID(const char* name)
{
    return CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

// Values copied out of the node after one frame, so that frames can be compared with each other
// once the node has moved on.
struct LayerSample
{
    uint32_t current = 0;
    bool inTransition = false;
    float progress = 0.0f;
    double gameTime = 0.0;
};

// Reads layer 0 only. When the node gives no state info, current stays 0. The layer's memory is
// dereferenced unchecked, so the node must already have its controller.
LayerSample SampleLayer(const AnimatorControllerPlayable& node)
{
    LayerSample sample;
    AnimationPlayableStateInfo info;
    if (node.GetLayerStateInfo(0, kCurrentStateSlot, info))
        sample.current = info.nameID;
    sample.inTransition = node.IsLayerInTransition(0);
    sample.progress = node.GetLayerStateMachineMemory(0)->m_TransitionTime;
    sample.gameTime = GetTimeManager().GetCurrentTime();
    return sample;
}

TEST(AnimatorControllerPlayer, HighlightingCell29MovesItsControllerFromOffToOnOverAQuarterSecond)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    // Game time follows this clock from the start of the player, so the measured duration does not
    // depend on how fast the test runs. The nullptr near the end takes the clock out again.
    SetTimeManagerRawClock(&level_board_cells::Clock);
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    level_board_cells::Frame();

    Game::GridCell* cell = nullptr;
    Animator* animator = level_board_cells::BoardCellAnimator(29, &cell);
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(cell, nullptr);
    AnimatorController* controller = level_board_cells::LiveObjectNamed<AnimatorController>("CellHighlight");
    ASSERT_NE(controller, nullptr);
    const uint32_t highlighted = ControllerParameterID("Highlighted");

    {
        PlayableGraph* graph = CreateGraph("CellHighlightGraph");
        // The graph advances on game time, the same time SampleLayer records, which makes the two
        // comparable.
        SetGraphTimeSource(*graph, kTimeSourceGameTime);
        SetGraphUpdatePhase(*graph, kAnimationFirstPassPhase);
        auto* node = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        node->SetAnimatorController(controller);
        ASSERT_TRUE(node->IsValid());
        // Binding the output to the cell's own Animator is what lets a bool set on that Animator
        // reach this node.
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "CellHighlightOutput", animator);
        ASSERT_NE(output, nullptr);
        ASSERT_TRUE(output->SetSourcePlayable(node));
        PlayGraph(*graph);
        level_board_cells::Frame();
        level_board_cells::Frame();
        // Ties the layer's resting state to entry 0 of the first state machine; the next check
        // ties the same id to its name.
        EXPECT_EQ(SampleLayer(*node).current, controller->GetControllerConstant(false)->m_StateMachineArray[0]->m_StateConstantArray[0]->m_NameID);
        EXPECT_EQ(controller->StringFromID(SampleLayer(*node).current), "Off");
        EXPECT_FALSE(SampleLayer(*node).inTransition);

        // The game's own highlight sets the bool through the Animator; the Animator's own answer is "set".
        cell->Highlight();
        // Starts false, so the check for true passes only if GetBool wrote the value.
        bool value = false;
        EXPECT_EQ(node->GetBool(highlighted, value), kAnimatorParameterSet);
        EXPECT_TRUE(value);
        EXPECT_EQ(animator->SetBool(highlighted, true), kAnimatorParameterSet);

        std::vector<LayerSample> samples;
        for (int frame = 0; frame < 14; ++frame)
        {
            level_board_cells::Frame();
            samples.push_back(SampleLayer(*node));
        }
        // The first sample is the base for both the progress and the elapsed time, so it must
        // already lie inside the transition.
        ASSERT_TRUE(samples.front().inTransition);
        EXPECT_EQ(samples.front().progress, 0.0f) << "a transition starts at 0";
        // Becomes the index of the first sample after the transition: with samples 0 to 7 in
        // transition, end is 8. If none has left it, end equals the size, and the assertion below
        // stops the test before samples[end] is read.
        size_t end = 0;
        while (end < samples.size() && samples[end].inTransition)
            ++end;
        ASSERT_LT(end, samples.size()) << "the transition completes";
        // Starts at 1 because each sample is compared with the one before, and stops before end,
        // where the transition is over.
        for (size_t i = 1; i < end; ++i)
            EXPECT_GT(samples[i].progress, samples[i - 1].progress) << i;
        EXPECT_EQ(controller->StringFromID(samples[end].current), "On");
        // The duration is 0.25 of the source state, whose motion lasts one second: a quarter second of game time.
        EXPECT_NEAR(samples[end].gameTime - samples.front().gameTime, 0.25, level_board_cells::kFrameTime + 1e-6);

        cell->Unhighlight();
        // One frame is enough for the cleared bool to start the way back; the twelve after it let
        // that transition finish.
        level_board_cells::Frame();
        EXPECT_TRUE(node->IsLayerInTransition(0));
        for (int frame = 0; frame < 12; ++frame)
            level_board_cells::Frame();
        EXPECT_EQ(controller->StringFromID(SampleLayer(*node).current), "Off");

        // The graph goes while the Animator is still alive, so the check after the next frame can
        // show that the Animator let go of its playables. Neither node nor output may be used from
        // here on.
        DestroyGraph(GetGraphHandle(graph));
        level_board_cells::Frame();
        EXPECT_FALSE(animator->HasBoundPlayables());
    }

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    // Read after both cleanups, so errors logged during shutdown fail the test too.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
}  // namespace
