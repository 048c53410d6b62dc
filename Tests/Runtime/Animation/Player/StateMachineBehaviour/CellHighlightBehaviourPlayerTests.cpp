// The level stage run by the real player loop, with a test behaviour on the "On" state of the cells' controller
// "CellHighlight", played by a controller playable under board cell 29's Animator: the Animator's playable holds
// its own hidden copy of the behaviour, and the game's own highlight of the cell makes the copy hear the state's
// enter, its updates and, once the cell is unhighlighted, its exit with the controller playable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/GridCell.h"
#include "Managed/Engine/AnimationModule/Animation.h"
#include "Managed/Engine/AnimationModule/AnimationModuleTypes.h"
#include "Managed/Engine/AnimationModule/AnimationPlayables.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/PlayerStart/LevelBoardCells.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"
#include "Zorbel/Runtime.h"

namespace HighlightBehaviourScripts {

using zorbel::Ref;
using Managed::OrvanEngine::Animator;
using Managed::OrvanEngine::AnimatorStateInfo;
using Managed::OrvanEngine::Animations::AnimatorControllerPlayable;

// The probe lives in an image of its own, apart from the app's assemblies. The test therefore
// registers this image by hand and points the script at the class directly.
ZORBEL_IMAGE(HighlightBehaviourImage, "HighlightBehaviourTests.dll", "HighlightBehaviourTests")

std::vector<std::string> gJournal;
// Updates are counted rather than journalled, so the journal holds just enters and exits and can
// be compared entry by entry. The count depends on frame timing, and the test checks it against a
// range.
int gUpdates = 0;
// Counts the updates that arrived with a null animator. The callback tallies them and the test
// expects 0 at the end, so a failure shows once and not once a frame.
int gUpdatesWithoutAnimator = 0;

// The instance that hears the callbacks is the copy made for the playable, not the one the test
// creates. What it hears therefore goes to namespace-level variables, which the test can read
// without reaching into the copy.
class HighlightProbe final : public Managed::OrvanEngine::StateMachineBehaviour {
    ZORBEL_CLASS(HighlightProbe, Managed::OrvanEngine::StateMachineBehaviour)
    void OnStateEnter(Ref<Animator> animator, AnimatorStateInfo info, int32_t layer)
    {
        // The cast prints the ID as unsigned, the form in which the test prints its own uint32_t.
        // As a signed number, an ID of 2^31 or more would come out negative and the texts would
        // differ.
        gJournal.push_back("enter " + std::to_string(static_cast<uint32_t>(info.m_FullPath)) + " layer " + std::to_string(layer) +
                           (animator ? " animator" : " none"));
    }
    void OnStateUpdate(Ref<Animator> animator, AnimatorStateInfo, int32_t)
    {
        ++gUpdates;
        gUpdatesWithoutAnimator += animator ? 0 : 1;
    }
    // This callback takes a fourth parameter, which the enter and update callbacks lack. It writes
    // the playable's node and version into the journal, so the test can tell that the handle names
    // its own controller playable and not just some valid one.
    void OnStateExit(Ref<Animator>, AnimatorStateInfo info, int32_t layer, AnimatorControllerPlayable playable)
    {
        gJournal.push_back("exit " + std::to_string(static_cast<uint32_t>(info.m_FullPath)) + " layer " + std::to_string(layer) +
                           " node " + std::to_string(playable.m_Handle.m_Handle.value) + " version " + std::to_string(playable.m_Handle.m_Version));
    }
};

// The callbacks are listed with the class so that the scripting runtime knows them by name. A
// callback added to the probe needs its own entry here as well.
ZORBEL_CLASS_BEGIN(HighlightProbe, "HighlightBehaviourTests", "HighlightProbe", HighlightBehaviourImage)
    ZORBEL_METHOD(OnStateEnter, zorbel::kPublic)
    ZORBEL_METHOD(OnStateUpdate, zorbel::kPublic)
    ZORBEL_METHOD(OnStateExit, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillHighlightBehaviourImage(zorbel::ImageBuilder& b) { b.Add<HighlightProbe>(); }

}  // namespace HighlightBehaviourScripts

namespace
{
using HighlightBehaviourScripts::gJournal;

// The full path ID of the state of layer 0 named name, 0 when there is none.
uint32_t StateFullPath(AnimatorController& controller, const char* name)
{
    // Reads the first state machine of the controller's constant without a null check, so the
    // controller must already be loaded and have at least one layer.
    const stridel::StateMachineConstant* machine = controller.GetControllerConstant(false)->m_StateMachineArray[0];
    // States carry name IDs, not names, so each ID is turned back into text for the comparison.
    // The first state that matches wins.
    for (uint32_t i = 0; i < machine->m_StateConstantArray.m_Count; ++i)
        if (controller.StringFromID(machine->m_StateConstantArray[i]->m_NameID) == name)
            return machine->m_StateConstantArray[i]->m_FullPathID;
    // 0 serves as "not found", which is why the caller asserts that the result is not 0 before
    // using it as a key.
    return 0;
}

// Startup, play and cleanup all happen in this one test. The behaviour has to be on the controller
// before a playable takes that controller, and the graph has to be gone before the player is
// cleaned up.
TEST(StateMachineBehaviourPlayer, HighlightingCell29MakesTheBehaviourOfOnHearItsEnterUpdatesAndExit)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    // Capture starts before any engine call, so the check at the end covers messages from startup,
    // play and cleanup alike.
    orvan::test::LogCapture log;
    // Replaces the real clock before the engine starts. The frame counts further down hold only if
    // time advances by the test's clock and not by how fast the machine runs.
    SetTimeManagerRawClock(&level_board_cells::Clock);
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    RegisterAnimatorEvaluation();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    // Registered after the runtime is initialised and before the engine starts, next to the app's
    // own images.
    zorbel::RegisterImage(&HighlightBehaviourScripts::HighlightBehaviourImage, &HighlightBehaviourScripts::FillHighlightBehaviourImage);
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    level_board_cells::Frame();

    Game::GridCell* cell = nullptr;
    // Both results are needed: the cell to call the game's own highlight, the animator as the
    // target of the graph's output.
    Animator* animator = level_board_cells::BoardCellAnimator(29, &cell);
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(cell, nullptr);
    AnimatorController* controller = level_board_cells::LiveObjectNamed<AnimatorController>("CellHighlight");
    ASSERT_NE(controller, nullptr);
    const uint32_t on = StateFullPath(*controller, "On");
    ASSERT_NE(on, 0u);

    // The behaviour asset: a script object of the probe's class, put on "On" of layer 0.
    MonoScript* script = CreateMonoScriptForClass(&HighlightBehaviourScripts::HighlightProbe::StaticClass());
    ASSERT_NE(script, nullptr);
    // The test image is not one of the app's assemblies: the script takes its class directly.
    script->RebuildCache(&HighlightBehaviourScripts::HighlightProbe::StaticClass());
    MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
    behaviour->SetName("HighlightProbe");
    // Giving the behaviour its script creates the managed instance that is checked next. The
    // script must know its class by now, hence the cache rebuild above.
    behaviour->GetScriptReference().SetScript(*behaviour, script->GetInstanceID());
    ASSERT_NE(behaviour->GetInstance(), nullptr) << (log.Messages().empty() ? std::string() : log.Messages().back());
    ASSERT_TRUE(behaviour->IsStateMachineBehaviour());
    dynamic_array<int32_t> behaviours(kMemTempAlloc);
    behaviours.push_back(behaviour->GetInstanceID());
    StateMachineBehaviourVectorDescription description;
    // The key is the state's full path ID with layer 0, and the range {0, 1} covers the single
    // entry of indices. That entry, 0, is a position in behaviours, so "On" leads to the one
    // behaviour there.
    description.ranges.push_back({{on, 0}, {0, 1}});
    description.indices.push_back(0);
    controller->SetStateMachineBehaviours(behaviours, description);

    {
        // The graph runs on game time in an animation phase of the player loop, so each Frame()
        // advances it and the test never evaluates it by hand.
        PlayableGraph* graph = CreateGraph("CellHighlightBehaviourGraph");
        SetGraphTimeSource(*graph, kTimeSourceGameTime);
        SetGraphUpdatePhase(*graph, kAnimationFirstPassPhase);
        auto* node = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        // Taking the controller is what creates the node's copies of its behaviours: the IDs read
        // just below exist before any frame has run.
        node->SetAnimatorController(controller);
        ASSERT_TRUE(node->IsValid());
        ASSERT_EQ(node->GetStateMachineBehaviourIDs().size(), 1u);
        // The copy is remembered by ID. After the graph is destroyed a pointer would dangle, while
        // an ID can still be looked up and found missing.
        const int32_t copyID = node->GetStateMachineBehaviourIDs()[0];
        EXPECT_NE(copyID, behaviour->GetInstanceID()) << "each Animator plays its own copy";
        auto* copy = dynamic_object_cast<MonoBehaviour>(InstanceIdToObject(copyID));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->GetInstance(), nullptr);
        EXPECT_EQ(copy->GetHideFlags(), 61u) << "hidden and not saved";
        EXPECT_FALSE(node->CanEvaluateInJob());

        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "CellHighlightBehaviourOutput", animator);
        ASSERT_NE(output, nullptr);
        ASSERT_TRUE(output->SetSourcePlayable(node));
        PlayGraph(*graph);
        // The controller rests in "Off" for these frames. The behaviour sits on "On" alone, so an
        // entry here would mean that it was called for the wrong state.
        for (int frame = 0; frame < 2; ++frame)
            level_board_cells::Frame();
        EXPECT_TRUE(gJournal.empty()) << "nothing on \"Off\"";

        cell->Highlight();
        for (int frame = 0; frame < 14; ++frame)
            level_board_cells::Frame();
        // Comparing the whole journal proves two things: the enter came exactly once, and no exit
        // has come yet.
        EXPECT_EQ(gJournal, (std::vector<std::string>{"enter " + std::to_string(on) + " layer 0 animator"}));
        // One update a frame from the frame after the enter: the transition's frames and those in "On".
        EXPECT_GE(HighlightBehaviourScripts::gUpdates, 10);
        // The frame of the enter brings no update, so 14 frames can give at most 13. The lower
        // bound of 10 leaves room for a few frames before the transition starts.
        EXPECT_LE(HighlightBehaviourScripts::gUpdates, 13);
        EXPECT_EQ(HighlightBehaviourScripts::gUpdatesWithoutAnimator, 0);

        // The way back takes a quarter second of the source state's one-second motion too: 8 frames and the exit.
        cell->Unhighlight();
        // Twelve frames cover the 8 of the way back and the one with the exit, with 3 to spare.
        for (int frame = 0; frame < 12; ++frame)
            level_board_cells::Frame();
        ASSERT_EQ(gJournal.size(), 2u);
        // The handle is read while the graph still exists. Its node address and version, printed
        // as integers, must equal what the probe printed from the managed handle.
        const PlayableHandle handle = GetPlayableHandle(node);
        EXPECT_EQ(gJournal[1], "exit " + std::to_string(on) + " layer 0 node " + std::to_string(reinterpret_cast<intptr_t>(handle.node)) +
                                   " version " + std::to_string(static_cast<uint32_t>(handle.version)))
            << "the controller playable goes to a method that takes it";
        AnimationPlayableStateInfo info;
        ASSERT_TRUE(node->GetLayerStateInfo(0, kCurrentStateSlot, info));
        EXPECT_EQ(controller->StringFromID(info.nameID), "Off");

        DestroyGraph(GetGraphHandle(graph));
        // The frame after the destruction gives the player loop a chance to finish it before the
        // copy is looked up.
        level_board_cells::Frame();
        EXPECT_EQ(InstanceIdToObject(copyID), nullptr) << "the copy goes with its playable";
        EXPECT_NE(InstanceIdToObject(behaviour->GetInstanceID()), nullptr) << "the controller's own behaviour stays";
    }

    // Cleanup undoes startup from the outside in: the player, then the runtime, then the clock.
    // The log is checked after all of that, so errors during cleanup fail the test too.
    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
}  // namespace
