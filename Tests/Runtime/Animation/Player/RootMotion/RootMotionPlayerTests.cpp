// The real player loop moves a walker by its clip's root motion: on the level stage a "Walker" with an Animator
// that applies root motion plays "WalkRight" (its root from x 0 to 1 in one second, looping) in a graph of the
// director's; frame after frame the walker stands at x = t, on past each loop point, two walks alike, and nothing
// says that root motion is not applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Constraints/ConstraintManager.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/PlayerStart/LevelBoardCells.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
AnimationClip* MakeWalkRight()
{
    AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
    clip->Reset();
    clip->SetName("WalkRight");
    AnimationCurveVector3 curve;
    for (float t : {0.0f, 1.0f})
    {
        KeyframeVector3 key(t, Vector3f(t, 0.0f, 0.0f));
        key.inSlope = key.outSlope = Vector3f(1.0f, 0.0f, 0.0f);
        curve.AddKey(key);
    }
    clip->AddPositionCurve(curve, "");
    clip->GetSettings().loopTime = true;
    clip->GetSettings().stopTime = 1.0f;
    clip->BuildRuntimeClip();
    return clip;
}

GameObject* MakeWalker()
{
    GameObject* walker = CreateObject<GameObject>();
    walker->Reset();
    walker->SetName("Walker");
    Transform* transform = CreateObject<Transform>();
    transform->Reset();
    walker->InsertTransformFirst(*transform);
    walker->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Animator* animator = CreateObject<Animator>();
    animator->Reset();
    animator->SetApplyRootMotion(true);
    walker->AppendComponent(*animator);
    walker->Activate();
    return walker;
}

// The walker's x over 3 s of frames, each where the clip's time puts it.
std::vector<float> WalkInThePlayer()
{
    AnimationClip* clip = MakeWalkRight();
    GameObject* walker = MakeWalker();
    Animator* animator = walker->QueryComponent<Animator>();
    PlayableGraph* graph = CreateGraph("Walker");
    AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Walker", animator);
    AnimationClipPlayable* walk = CreateAnimationPlayable<AnimationClipPlayable>(*graph, clip);
    EXPECT_TRUE(output->SetSourcePlayable(walk));
    SetGraphTimeSource(*graph, kTimeSourceGameTime);
    SetGraphUpdatePhase(*graph, kAnimationFirstPassPhase);
    PlayGraph(*graph);
    std::vector<float> xs;
    for (int frame = 0; frame < 90; ++frame)
    {
        level_board_cells::Frame();
        const float x = walker->GetTransformPtr<Transform>()->GetPosition().x;
        // The walker stands where the clip's time says, however many loops it has played.
        EXPECT_NEAR(x, static_cast<float>(walk->GetTime()), 1e-4f) << frame;
        xs.push_back(x);
    }
    DestroyGraph(GetGraphHandle(graph));
    DestroyObjectImmediately(walker);
    DestroyObjectImmediately(clip);
    return xs;
}

TEST(RootMotionPlayer, TheWalkerWalksOnPastEachLoopPointAndTwoWalksAgree)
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
    if (GameObject* sequence = level_board_cells::LiveObjectNamed<GameObject>("Sequence"))
        sequence->SetActive(false);
    level_board_cells::Frame();

    // Two walks: after its first frame (the player's first step may be shorter) each moves a thirtieth of a
    // unit a frame, the same across the loop points at 1 s and 2 s, and both alike.
    std::vector<float> steps[2];
    for (std::vector<float>& walkSteps : steps)
    {
        const std::vector<float> xs = WalkInThePlayer();
        ASSERT_EQ(xs.size(), 90u);
        EXPECT_GT(xs.back(), 2.9f);
        for (size_t frame = 1; frame < xs.size(); ++frame)
        {
            walkSteps.push_back(xs[frame] - xs[frame - 1]);
            EXPECT_NEAR(walkSteps.back(), 1.0f / 30.0f, 1e-4f) << frame;
        }
    }
    for (size_t i = 0; i < steps[0].size(); ++i)
        EXPECT_NEAR(steps[0][i], steps[1][i], 1e-5f) << i;

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    UnregisterAnimatorEvaluation();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
        EXPECT_EQ(entry.message.find("not applied"), std::string::npos) << entry.message;
    }
}
}  // namespace
