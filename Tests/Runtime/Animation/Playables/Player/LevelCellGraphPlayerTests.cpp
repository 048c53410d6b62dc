// The level stage run by the real player loop, with a graph that plays the cells' "CellOn" clip through a mixer
// into an output targeting board cell 29's Animator: the Animator counts the output as bound, the director
// evaluates the graph in the animation phase, the output's two batch passes run once per frame in order, and the
// animation pass gives "CellOn" sampled at the clip node's time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/GridCell.h"
#include "Managed/Engine/AnimationModule/AnimationPlayables.h"
#include "Managed/Engine/CoreModule/Playables.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Animation/Playables/AnimationStateMachineMixers.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Scripting/AnimationScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Playables/PlayableBindings.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/AnimationPlayables/AnimationPassRig.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/PlayerStart/LevelBoardCells.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{

// Batch passes over the rig: they record each call with the clip node's time and keep the animation result.
class CellBatchPasses final : public AnimatorBatchPasses
{
public:
    // Constructing the object installs it as the Animator's batch passes, and the destructor puts
    // null back. The scope of the object therefore decides which frames are recorded.
    CellBatchPasses(orvan::test::AnimationPassRig& r, AnimationClipPlayable& n) : rig(r), node(n) { SetAnimatorBatchPasses(this); }
    ~CellBatchPasses() override { SetAnimatorBatchPasses(nullptr); }

    // The time is noted once per call, before any output is evaluated, so passTimes has one entry
    // for each "first" entry in calls. With one output, 12 frames of both passes give 24 calls and
    // 12 times.
    void RunFirstBatchPass(AnimationPlayableOutput* const* outputs, int32_t count) override
    {
        calls.push_back("first " + std::to_string(count));
        passTimes.push_back(node.GetTime());
        for (int32_t i = 0; i < count; ++i)
        {
            // Preparation on the main thread, before the passes.
            PrepareOutputSubtree(*outputs[i], rig.constant);
            // The reference leads to the rig's own destination, which is where the test later
            // reads the result. It is taken anew for each output.
            AnimationEvalOutputRef ref = rig.Reference();
            EvaluateOutputPass(*outputs[i], rig.constant, rig.rootMotionInput, ref, true);
        }
    }
    // Nothing is prepared here: this pass relies on RunFirstBatchPass having prepared the same
    // outputs earlier in the frame. The false at the end of the evaluation call selects the
    // animation pass, where the first pass gives true.
    void RunSecondBatchPass(AnimationPlayableOutput* const* outputs, int32_t count) override
    {
        calls.push_back("second " + std::to_string(count));
        for (int32_t i = 0; i < count; ++i)
        {
            AnimationEvalOutputRef ref = rig.Reference();
            // An evaluation that returns false is not counted, so animated can fall behind the
            // number of "second" entries.
            if (EvaluateOutputPass(*outputs[i], rig.constant, rig.animationInput, ref, false))
                ++animated;
        }
    }

    // Both references are borrowed, so the rig and the clip node must still exist whenever a pass
    // runs.
    orvan::test::AnimationPassRig& rig;
    AnimationClipPlayable& node;
    std::vector<std::string> calls;
    std::vector<double> passTimes;
    int animated = 0;
};

// Builds the managed handle by hand from the native one: the node pointer goes in as an integer,
// and the version is copied beside it so that a later comparison checks both node and version.
Managed::OrvanEngine::Playables::PlayableHandle ManagedCellHandle(Playable* node)
{
    const ::PlayableHandle handle = GetPlayableHandle(node);
    Managed::OrvanEngine::Playables::PlayableHandle managed{};
    managed.m_Handle.value = reinterpret_cast<intptr_t>(handle.node);
    managed.m_Version = static_cast<uint32_t>(handle.version);
    return managed;
}

// A managed wrapper of type W takes the handle, or refuses it with InvalidCastException.
template<class W>
bool CellWrapperTakes(Managed::OrvanEngine::Playables::PlayableHandle handle)
{
    // The managed constructor does the type check. An accepted handle must also come back from
    // GetHandle equal to the one passed in, so a wrapper that took it but stored something else
    // gives false.
    try
    {
        W wrapper{};
        wrapper.ctor(handle);
        return Managed::OrvanEngine::Playables::PlayableHandle::CompareVersion(wrapper.GetHandle(), handle);
    }
    catch (const zorbel::ManagedException& e)
    {
        // Another kind of managed exception also returns false, but it fails the test here, so a
        // refusal for the wrong reason does not go unnoticed.
        EXPECT_TRUE(e.Is<Managed::System::InvalidCastException>());
        return false;
    }
}

TEST(LevelCellGraphPlayer, CellOnPlaysThroughAMixerIntoCell29sAnimatorInTheAnimationPhases)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    // Capture begins before the runtime is initialized and lasts to the end of the test, so the
    // check at the bottom covers startup, the frames and the shutdown.
    orvan::test::LogCapture log;
    // The test's clock replaces the real one before the runtime starts, so frame times do not
    // depend on the machine's speed. The clip times compared below need that.
    SetTimeManagerRawClock(&level_board_cells::Clock);
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    RegisterPlayableBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    level_board_cells::Frame();

    Animator* animator = level_board_cells::BoardCellAnimator(29);
    ASSERT_NE(animator, nullptr);
    AnimationClip* cellOn = level_board_cells::LiveObjectNamed<AnimationClip>("CellOn");
    ASSERT_NE(cellOn, nullptr);
    // The curves are read straight from the runtime clip further down, so the test stops here if
    // there is none.
    ASSERT_TRUE(cellOn->HasRuntimeClip());
    // This is the starting state: nothing is bound yet, so the true after the output gets its
    // source comes from this graph.
    EXPECT_FALSE(animator->HasBoundPlayables());

    {
        // The rig is built from this one clip, which is why entry 0 of its clip constants is the
        // binding for "CellOn" below.
        orvan::test::AnimationPassRig rig({cellOn});
        ASSERT_TRUE(rig.IsValid());
        PlayableGraph* graph = CreateGraph("CellOnGraph");
        SetGraphTimeSource(*graph, kTimeSourceGameTime);
        SetGraphUpdatePhase(*graph, kAnimationFirstPassPhase);
        AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(*graph, cellOn);
        AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(*graph);
        // The input has to exist before the clip can be connected to it.
        mixer->SetInputCount(1);
        ASSERT_TRUE(ConnectPlayables(clip, mixer, 0, 0));
        // With a single input of weight exactly 1 the mixer forwards the clip's values unblended,
        // so the result can be compared with a plain sample of the clip. A weight of 0 would write
        // nothing.
        mixer->SetInputWeight(0, 1.0f);
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "CellOnOutput", animator);
        ASSERT_NE(output, nullptr);
        ASSERT_TRUE(output->SetSourcePlayable(mixer));
        EXPECT_TRUE(animator->HasBoundPlayables());
        EXPECT_EQ(output->GetResolvedSource(), mixer);

        // The nodes and the output answer their own managed types, so the module's wrappers take their handles.
        namespace anim = Managed::OrvanEngine::Animations;
        auto mixerHandle = ManagedCellHandle(mixer);
        auto clipHandle = ManagedCellHandle(clip);
        EXPECT_EQ(mixerHandle.GetPlayableType().Get(), zorbel::TypeObjectOf(&anim::AnimationMixerPlayable::StaticClass()));
        EXPECT_EQ(clipHandle.GetPlayableType().Get(), zorbel::TypeObjectOf(&anim::AnimationClipPlayable::StaticClass()));
        EXPECT_TRUE(CellWrapperTakes<anim::AnimationMixerPlayable>(mixerHandle));
        EXPECT_FALSE(CellWrapperTakes<anim::AnimationLayerMixerPlayable>(mixerHandle));
        EXPECT_FALSE(CellWrapperTakes<anim::AnimationMixerPlayable>(clipHandle));
        // The controller is created for the type checks and is never connected to the mixer or the
        // output, so it adds nothing to the animated result.
        AnimatorControllerPlayable* controller = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        EXPECT_TRUE(CellWrapperTakes<anim::AnimatorControllerPlayable>(ManagedCellHandle(controller)));
        EXPECT_FALSE(CellWrapperTakes<anim::AnimatorControllerPlayable>(mixerHandle));
        const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        // Each row pairs a node with the scripting class it must answer. The blend tree is the
        // special one: it answers the mixer's class, not one of its own.
        const struct
        {
            Playable* node;
            ScriptingClassPtr klass;
        } ownTypes[] = {
            {clip, classes.animationClipPlayable},
            {mixer, classes.animationMixerPlayable},
            {CreateAnimationPlayable<AnimationLayerMixerPlayable>(*graph), classes.animationLayerMixerPlayable},
            {CreateAnimationPlayable<AnimationPosePlayable>(*graph), classes.animationPosePlayable},
            {CreateAnimationPlayable<AnimationBlendTreePlayable>(*graph), classes.animationMixerPlayable},
            {controller, classes.animatorControllerPlayable},
        };
        for (const auto& row : ownTypes)
        {
            // Without this, a class that failed to load would be null and could match a node that
            // also answers null.
            ASSERT_NE(row.klass, nullptr);
            EXPECT_EQ(row.node->GetScriptingClass(), row.klass) << zorbel::ClassName(row.klass);
        }
        // The class test accepts a base class as well as the exact one: the mixer counts as a
        // playable, but not as its sibling, the clip playable.
        EXPECT_TRUE(mixer->IsOfScriptingClass(classes.animationMixerPlayable));
        EXPECT_TRUE(mixer->IsOfScriptingClass(core.playable));
        EXPECT_FALSE(mixer->IsOfScriptingClass(classes.animationClipPlayable));
        EXPECT_EQ(output->GetScriptingClass(), classes.animationPlayableOutput);
        EXPECT_TRUE(output->IsOfScriptingClass(core.playableOutput));
        EXPECT_FALSE(output->IsOfScriptingClass(core.scriptPlayableOutput));

        // Declared after the rig, so it is destroyed first and unregisters itself while the rig
        // still exists.
        CellBatchPasses passes(rig, *clip);
        PlayGraph(*graph);
        constexpr int kFrames = 12;
        for (int frame = 0; frame < kFrames; ++frame)
            level_board_cells::Frame();

        // Each frame: the root-motion pass, then the animation pass, each once with the one output.
        ASSERT_GE(passes.calls.size(), 2u * (kFrames - 1));
        for (size_t i = 0; i + 1 < passes.calls.size(); i += 2)
        {
            EXPECT_EQ(passes.calls[i], "first 1") << i;
            EXPECT_EQ(passes.calls[i + 1], "second 1") << i;
        }
        // Every second pass must have animated its output: 24 calls need 12 successes. An odd
        // number of calls fails here too, since the pair loop above would skip the last one.
        EXPECT_EQ(passes.animated * 2, static_cast<int>(passes.calls.size()));
        // The graph was evaluated in the same phase, just before the first pass: each pass sees the time of its frame.
        for (size_t i = 1; i < passes.passTimes.size(); ++i)
            EXPECT_NEAR(passes.passTimes[i] - passes.passTimes[i - 1], level_board_cells::kFrameTime, 1e-4) << i;
        // Exact equality is intended: the node's time must not have moved since the last pass,
        // because the expected values below are sampled at the time the node has now.
        EXPECT_EQ(passes.passTimes.back(), clip->GetTime());

        // The result is "CellOn" sampled at the clip's time, scattered through the clip's own maps.
        const float time = static_cast<float>(clip->GetTime());
        // The time goes into the sampler as it is, without wrapping or clamping, so the test first
        // makes sure it has clearly left 0 and is still below 1.
        ASSERT_GT(time, 0.2f);
        ASSERT_LT(time, 1.0f);
        const stridel::Clip& curves = *cellOn->GetRuntimeClip()->m_Clip;
        // This builds the expected result without any graph node: sample the curves, then spread
        // the samples over a value array by the clip's binding. Everything comes from the rig's
        // heap and is given back before the rig goes.
        stridel::ClipSampleCache* cache = stridel::CreateClipSampleCache(curves, rig.heap);
        stridel::ClipSampleBuffer* samples = stridel::CreateClipSampleBuffer(curves, rig.heap);
        stridel::SampleClipCurves(curves, time, *cache, *samples);
        // Expected values are laid out by the same value constant the passes use, so index i means
        // the same value in both arrays.
        stridel::ValueArray* expected = stridel::CreateValueArray(rig.constant.valueConstant, rig.heap);
        stridel::ValueArrayMask* expectedMask = stridel::CreateValueArrayMask(rig.constant.valueConstant, rig.heap);
        stridel::ValuesFromClip(*rig.defaults, GetClipValueBinding(rig.constant.clips[0]), samples->values, *expected, *expectedMask, false);
        const stridel::ValueArray& got = *rig.destination->m_Values;
        // With no scales the loop below would compare nothing and still pass.
        ASSERT_GT(got.m_ScaleCount, 0u);
        bool moved = false;
        for (uint32_t i = 0; i < got.m_ScaleCount; ++i)
        {
            EXPECT_NEAR(got.m_ScaleValues[i].x, expected->m_ScaleValues[i].x, 1e-5f) << i;
            EXPECT_NEAR(got.m_ScaleValues[i].y, expected->m_ScaleValues[i].y, 1e-5f) << i;
            // Agreement alone could hold for a pose at rest. One scale with x above 1.001 is
            // enough: 1.05 sets the flag, 1.0 does not.
            moved = moved || got.m_ScaleValues[i].x > 1.001f;
        }
        EXPECT_TRUE(moved);
        for (uint32_t i = 0; i < got.m_FloatCount; ++i)
            EXPECT_NEAR(got.m_FloatValues[i], expected->m_FloatValues[i], 1e-5f) << i;
        stridel::DestroyValueArrayMask(expectedMask, rig.heap);
        stridel::DestroyValueArray(expected, rig.heap);
        stridel::DestroyClipSampleBuffer(samples, rig.heap);
        stridel::DestroyClipSampleCache(cache, rig.heap);

        // The graph goes with its output, which leaves the Animator.
        DestroyGraph(GetGraphHandle(graph));
        level_board_cells::Frame();
        EXPECT_FALSE(animator->HasBoundPlayables());
    }

    // The player is cleaned up before the runtime under it, and the test clock stays in place
    // until both are done.
    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    // Errors, asserts and exceptions from the whole run fail the test, while other entries such as
    // warnings are let through.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
}  // namespace
