// An Animator applying root motion in the real passes: a looping clip that walks its root one unit a second
// moves the Animator's transform by the clip's motion, on past each loop point, instead of writing the root curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/LegacyRendererAccess.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestComponents.h"

// A renderer for culling to watch; whether it is visible is the test's to say.
class TestCullingRenderer : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(TestCullingRenderer)
public:
    using Orvan::Component::Component;
};
ORVAN_IMPLEMENT_EXTRA_CLASS(TestCullingRenderer, "TestCullingRenderer", 901740, GetClassType(kClassRow_Renderer), false)

namespace
{
using animgraph_test::AnimatorSceneTest;

class TestRendererVisibility final : public ILegacyRendererAccess
{
public:
    int32_t GetMaterialCount(Object&) const override { return 0; }
    Material* GetInstantiatedMaterial(Object&, int32_t) const override { return nullptr; }
    bool IsVisible(Object&) const override { return visible; }
    bool visible = false;
};

class AnimatorRootMotionTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        if (walker != nullptr)
            DestroyObjectImmediately(walker);
        AnimatorSceneTest::TearDown();
    }

    // "WalkRight": the root from x 0 to 1 in one second, looping.
    AnimationClip* WalkRight()
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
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
    // The root held at x.
    AnimationClip* StandAt(float x)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName("Stand");
        AnimationCurveVector3 curve;
        curve.AddKey(KeyframeVector3(0.0f, Vector3f(x, 0.0f, 0.0f)));
        curve.AddKey(KeyframeVector3(1.0f, Vector3f(x, 0.0f, 0.0f)));
        clip->AddPositionCurve(curve, "");
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }
    Animator& MakeWalker(bool applyRootMotion)
    {
        walker = CreateObject<GameObject>();
        walker->Reset();
        walker->SetName("Walker");
        Transform* transform = CreateObject<Transform>();
        transform->Reset();
        walker->InsertTransformFirst(*transform);
        walker->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        Animator* animator = CreateObject<Animator>();
        animator->Reset();
        animator->SetApplyRootMotion(applyRootMotion);
        walker->AppendComponent(*animator);
        walker->Activate();
        return *animator;
    }
    // Frames of a thirtieth of a second from 0 to 3 s: the walker's x at each. With a listener, a component of
    // the walker receives "OnAnimatorMove" as a script would.
    std::vector<float> Walk(bool applyRootMotion, bool listener = false)
    {
        AnimationClip* clip = WalkRight();
        Animator& animator = MakeWalker(applyRootMotion);
        if (listener)
        {
            TestComponent* receiver = CreateObject<TestComponent>();
            receiver->label = "walker";
            receiver->handledMask = 1u << kOnAnimatorMove.messageIndex;
            // The handler may not destroy objects at once while the pass holds the Animator's records.
            receiver->onMessage = [this, &animator](TestComponent&, int) {
                restrictedMoves += (GetRestrictedCallbackFlags() & kNoImmediateDestruction) != 0 ? 1 : 0;
                movesWhileApplying += animator.IsApplyingRootMotion() ? 1 : 0;
            };
            walker->AppendComponent(*receiver);
            walker->UpdateHandledMessageMask();
        }
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        AnimationClipPlayable* leaf = ClipNode(clip, 0.0);
        EXPECT_TRUE(output->SetSourcePlayable(leaf));
        std::vector<float> xs;
        for (int frame = 0; frame <= 90; ++frame)
        {
            leaf->SetTime(frame / 30.0);
            AnimationPlayableOutput* outputs[] = {output};
            RunAnimatorPasses(outputs, 1, true, true, true);
            xs.push_back(walker->GetTransformPtr<Transform>()->GetPosition().x);
        }
        return xs;
    }

    // A walker applying root motion with a child "Look" whose renderer culling watches (its visibility the test's
    // to say); the walk (root motion) and, on the child, a lift the write pass writes.
    struct CulledWalker
    {
        Animator* animator = nullptr;
        GameObject* child = nullptr;
        Transform* childTransform = nullptr;
        TestCullingRenderer* renderer = nullptr;
        AnimationPlayableOutput* output = nullptr;
        AnimationClipPlayable* leaf = nullptr;
    };
    CulledWalker MakeCulledWalker(int32_t mode, bool applyRootMotion = true)
    {
        CulledWalker culled;
        Animator& animator = MakeWalker(applyRootMotion);
        culled.animator = &animator;
        culled.child = CreateObject<GameObject>();
        culled.child->Reset();
        culled.child->SetName("Look");
        culled.childTransform = CreateObject<Transform>();
        culled.childTransform->Reset();
        culled.child->InsertTransformFirst(*culled.childTransform);
        culled.child->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        culled.childTransform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        culled.childTransform->SetParent(walker->GetTransformPtr<Transform>(), false);
        culled.renderer = CreateObject<TestCullingRenderer>();
        culled.child->AppendComponent(*culled.renderer);
        culled.child->Activate();
        animator.SetCullingMode(mode);
        animator.SetupCulling();
        AnimationClip* clip = WalkRight();
        AnimationCurveVector3 lift;
        lift.AddKey(KeyframeVector3(0.0f, Vector3f(0.0f, 1.0f, 0.0f)));
        lift.AddKey(KeyframeVector3(1.0f, Vector3f(0.0f, 1.0f, 0.0f)));
        clip->AddPositionCurve(lift, "Look");
        clip->BuildRuntimeClip();
        culled.output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        AnimationClipPlayable* leaf = ClipNode(clip, 0.0);
        if (culled.output->SetSourcePlayable(leaf))
            culled.leaf = leaf;
        return culled;
    }

    // A time manager whose frames last a tenth of a second of real time, at the time scale given.
    TimeManager& UseTimeManager(float timeScale)
    {
        time = CreateObject<TimeManager>();
        time->Reset();
        SetGlobalManager(kTimeManagerIndex, time);
        clock = 0.0;
        SetTimeManagerRawClock([] { return clock; });
        time->RestartClocks(true);
        time->SetTimeScale(timeScale);
        // The frames right after a restart have deltas of their own.
        for (int i = 0; i < 3; ++i)
        {
            clock += 0.1;
            time->AdvanceFrame();
        }
        return *time;
    }
    void DropTimeManager()
    {
        SetGlobalManager(kTimeManagerIndex, nullptr);
        SetTimeManagerRawClock(nullptr);
        DestroyObjectImmediately(time);
        time = nullptr;
    }

    GameObject* walker = nullptr;
    int restrictedMoves = 0;
    int movesWhileApplying = 0;
    TimeManager* time = nullptr;
    static inline double clock = 0.0;
};

TEST_F(AnimatorRootMotionTest, TheWalkerMovesWithTheClipsMotionOnPastEachLoopPoint)
{
    orvan::test::LogCapture log;
    const std::vector<float> xs = Walk(true);
    for (int frame = 0; frame <= 90; ++frame)
        EXPECT_NEAR(xs[static_cast<size_t>(frame)], frame / 30.0f, 1e-4f) << frame;
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("not applied"), std::string::npos) << entry.message;
}

// The script's handler owns the root motion: neither the built-in move nor the root curve moves the walker.
TEST_F(AnimatorRootMotionTest, AScriptsOnAnimatorMoveTakesTheRootMotionOverFromTheAnimator)
{
    for (bool applyRootMotion : {true, false})
    {
        SCOPED_TRACE(applyRootMotion);
        TestJournal().clear();
        const std::vector<float> xs = Walk(applyRootMotion, true);
        for (size_t frame = 0; frame < xs.size(); ++frame)
            EXPECT_EQ(xs[frame], 0.0f) << frame;
        EXPECT_EQ(std::count(TestJournal().begin(), TestJournal().end(), "OnAnimatorMove walker"), static_cast<std::ptrdiff_t>(xs.size()));
        EXPECT_EQ(restrictedMoves, static_cast<int>(xs.size()));
        // The Animator says it applies root motion while the handler runs, and only then.
        EXPECT_EQ(movesWhileApplying, static_cast<int>(xs.size()));
        EXPECT_FALSE(walker->QueryComponent<Animator>()->IsApplyingRootMotion());
        restrictedMoves = 0;
        movesWhileApplying = 0;
        DestroyObjectImmediately(walker);
        walker = nullptr;
    }
}

// Outputs blend into the Animator by their weights, in order; one output of weight 1 is the clip's own value.
TEST_F(AnimatorRootMotionTest, SeveralOutputsBlendTheirValuesByWeightInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> outputs; // (root x the clip holds, output weight)
        float expected;
    };
    const Case cases[] = {
        {"one output at weight 1", {{1.0f, 1.0f}}, 1.0f},
        {"one output at weight 0.5", {{1.0f, 0.5f}}, 0.5f},
        {"two at 0.3 then 0.7", {{1.0f, 0.3f}, {3.0f, 0.7f}}, 0.3f + 0.7f * (3.0f - 0.3f)},
        {"two at weight 1: the later wins", {{1.0f, 1.0f}, {3.0f, 1.0f}}, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeWalker(false);
        std::vector<AnimationPlayableOutput*> outputs;
        for (const auto& [x, weight] : c.outputs)
        {
            AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
            ASSERT_TRUE(output->SetSourcePlayable(ClipNode(StandAt(x), 0.0)));
            output->SetWeight(weight);
            outputs.push_back(output);
        }
        RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, true, true);
        EXPECT_NEAR(walker->GetTransformPtr<Transform>()->GetPosition().x, c.expected, 1e-5f);
        DestroyObjectImmediately(walker);
        walker = nullptr;
    }
}

// The root motion blends as the values do: a standing output at half weight over the walk halves it.
TEST_F(AnimatorRootMotionTest, AStandingOutputAtHalfWeightOverTheWalkHalvesIt)
{
    Animator& animator = MakeWalker(true);
    AnimationPlayableOutput* walk = CreateAnimationPlayableOutput(*graph, "Walk", &animator);
    AnimationPlayableOutput* stand = CreateAnimationPlayableOutput(*graph, "Stand", &animator);
    AnimationClipPlayable* walking = ClipNode(WalkRight(), 0.0);
    AnimationClipPlayable* standing = ClipNode(StandAt(0.0f), 0.0);
    ASSERT_TRUE(walk->SetSourcePlayable(walking));
    ASSERT_TRUE(stand->SetSourcePlayable(standing));
    stand->SetWeight(0.5f);
    AnimationPlayableOutput* outputs[] = {walk, stand};
    for (int frame = 0; frame <= 45; ++frame)
    {
        walking->SetTime(frame / 30.0);
        standing->SetTime(frame / 30.0);
        RunAnimatorPasses(outputs, 2, true, true, true);
        EXPECT_NEAR(walker->GetTransformPtr<Transform>()->GetPosition().x, 0.5f * frame / 30.0f, 1e-4f) << frame;
    }
}

// A renderer added to the Animator's GameObject joins culling while that is active; an inactive one watches nothing.
TEST_F(AnimatorRootMotionTest, ARendererAddedToTheAnimatorsObjectJoinsCullingOnlyWhileItIsActive)
{
    TestRendererVisibility visibility;
    ILegacyRendererAccess* previous = GetLegacyRendererAccess();
    SetLegacyRendererAccess(&visibility);
    visibility.visible = true;
    for (const bool active : {true, false})
    {
        SCOPED_TRACE(active ? "active" : "inactive");
        Animator& animator = MakeWalker(false);
        animator.SetCullingMode(1);
        animator.SetupCulling();
        ASSERT_FALSE(animator.IsVisible()) << "no renderer to see it";
        if (!active)
            walker->Deactivate(kNormalDeactivate);
        auto* renderer = CreateObject<TestCullingRenderer>();
        walker->AppendComponentNoAwake(*renderer);
        MessageData data;
        data.type = GetClassType(kClassRow_Component);
        data.data = reinterpret_cast<intptr_t>(static_cast<Object*>(renderer));
        SendMessageToObject(animator, kOnDidAddComponent, data);
        EXPECT_EQ(animator.IsVisible(), active);
        DestroyObjectImmediately(walker);
        walker = nullptr;
    }
    SetLegacyRendererAccess(previous);
}

// Culling mode 1 out of view: the first pass still runs (root motion moves the walker), nothing is written; in
// view again, the values are written. Mode 0 writes whatever the renderer says.
TEST_F(AnimatorRootMotionTest, OutOfViewInCullingMode1RootMotionRunsAndNothingIsWritten)
{
    TestRendererVisibility visibility;
    ILegacyRendererAccess* previous = GetLegacyRendererAccess();
    SetLegacyRendererAccess(&visibility);
    for (int32_t mode : {1, 0})
    {
        SCOPED_TRACE(mode);
        visibility.visible = false;
        const CulledWalker culled = MakeCulledWalker(mode);
        Animator& animator = *culled.animator;
        GameObject* child = culled.child;
        Transform* childTransform = culled.childTransform;
        TestCullingRenderer* renderer = culled.renderer;
        AnimationClipPlayable* leaf = culled.leaf;
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(animator.IsVisible(), mode == 0);
        AnimationPlayableOutput* outputs[] = {culled.output};
        for (int frame = 0; frame <= 15; ++frame)
        {
            leaf->SetTime(frame / 30.0);
            RunAnimatorPasses(outputs, 1, true, true, true);
        }
        EXPECT_NEAR(walker->GetTransformPtr<Transform>()->GetPosition().x, 0.5f, 1e-4f);
        EXPECT_EQ(childTransform->GetLocalPosition().y, mode == 0 ? 1.0f : 0.0f);
        // In view: the renderer says so, and the next write pass writes.
        visibility.visible = true;
        InvokeObjectEvent(*renderer, 0);
        EXPECT_TRUE(animator.IsVisible());
        RunAnimatorPasses(outputs, 1, true, true, true);
        EXPECT_EQ(childTransform->GetLocalPosition().y, 1.0f);
        // Out of view again, then the renderer goes: nothing left to see it.
        visibility.visible = false;
        InvokeObjectEvent(*renderer, 1);
        EXPECT_EQ(animator.IsVisible(), mode == 0);
        visibility.visible = true;
        DestroyObjectImmediately(child);
        EXPECT_EQ(animator.IsVisible(), mode == 0) << "no renderer is left";
        DestroyObjectImmediately(walker);
        walker = nullptr;
    }
    SetLegacyRendererAccess(previous);
}

// Out of view in culling mode 1 the root still follows its curve when root motion is not applied: the root's curves
// go out after the first pass, which runs; the child's lift, a write-pass value, does not.
TEST_F(AnimatorRootMotionTest, OutOfViewInCullingMode1TheRootStillFollowsItsCurve)
{
    TestRendererVisibility visibility;
    ILegacyRendererAccess* previous = GetLegacyRendererAccess();
    SetLegacyRendererAccess(&visibility);
    visibility.visible = false;
    const CulledWalker culled = MakeCulledWalker(1, false);
    ASSERT_NE(culled.leaf, nullptr);
    EXPECT_FALSE(culled.animator->IsVisible());
    AnimationPlayableOutput* outputs[] = {culled.output};
    for (int frame = 0; frame <= 15; ++frame)
    {
        culled.leaf->SetTime(frame / 30.0);
        RunAnimatorPasses(outputs, 1, true, true, true);
    }
    EXPECT_NEAR(walker->GetTransformPtr<Transform>()->GetLocalPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(culled.childTransform->GetLocalPosition().y, 0.0f);
    visibility.visible = true;
    DestroyObjectImmediately(walker);
    walker = nullptr;
    SetLegacyRendererAccess(previous);
}

TEST_F(AnimatorRootMotionTest, WithoutApplyingRootMotionTheRootFollowsItsCurve)
{
    const std::vector<float> xs = Walk(false);
    EXPECT_NEAR(xs[15], 0.5f, 1e-4f);
    EXPECT_NEAR(xs[45], 0.5f, 1e-4f);
    EXPECT_NEAR(xs[75], 0.5f, 1e-4f);
}

// The frame's root motion in the walker's world frame: under a parent turned a quarter about y and scaled 2, a step
// of 1/30 along the clip's x is 2/30 along -z, at 2 units a second. Without root motion applied and without a script
// receiving "OnAnimatorMove" nothing is computed.
TEST_F(AnimatorRootMotionTest, TheRootMotionResultsAreTheClipsStepInTheWalkersWorldFrame)
{
    struct Case
    {
        const char* name;
        bool applyRootMotion;
        bool script;
        bool computed;
        // Where the walker ends: moved by the motion, held by the script, or on its root curve.
        float walkerZ;
    };
    const Case cases[] = {
        {"applied", true, false, true, -0.2f},
        {"taken by a script", false, true, true, 0.0f},
        {"neither", false, false, false, -0.2f},
    };
    AnimationClip* clip = WalkRight();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* parent = animgraph_test::MakeSceneObject("Parent");
        parent->GetTransformPtr<Transform>()->SetLocalRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
        parent->GetTransformPtr<Transform>()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        parent->Activate();
        Animator& animator = MakeWalker(c.applyRootMotion);
        walker->GetTransformPtr<Transform>()->SetParent(parent->GetTransformPtr<Transform>(), false);
        if (c.script)
        {
            TestComponent* receiver = CreateObject<TestComponent>();
            receiver->handledMask = 1u << kOnAnimatorMove.messageIndex;
            walker->AppendComponent(*receiver);
            walker->UpdateHandledMessageMask();
        }
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        AnimationClipPlayable* leaf = ClipNode(clip, 0.0);
        ASSERT_TRUE(output->SetSourcePlayable(leaf));
        graph->lastDelta = 1.0 / 30.0;
        AnimationPlayableOutput* outputs[] = {output};
        float zBefore = 0.0f;
        for (int frame = 0; frame <= 3; ++frame)
        {
            zBefore = walker->GetTransformPtr<Transform>()->GetPosition().z;
            leaf->SetTime(frame / 30.0);
            RunAnimatorPasses(outputs, 1, true, false, true);
            // After the first pass the avatar root has moved by the step from where the transform stood.
            if (frame == 3 && c.computed)
            {
                ASSERT_NE(animator.GetAvatarState(), nullptr);
                EXPECT_NEAR(animator.GetAvatarState()->m_AvatarX.t.z, zBefore - 2.0f / 30.0f, 1e-5f);
            }
            RunAnimatorPasses(outputs, 1, false, true, true);
        }
        ASSERT_TRUE(animator.IsInitialized());
        const AnimatorRootMotionResults& results = animator.GetRootMotionResults();
        const float step = c.computed ? 2.0f / 30.0f : 0.0f;
        EXPECT_NEAR(results.deltaPosition.x, 0.0f, 1e-5f);
        EXPECT_NEAR(results.deltaPosition.z, -step, 1e-5f);
        EXPECT_NEAR(results.velocity.z, c.computed ? -2.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(results.velocity.x, 0.0f, 1e-4f);
        EXPECT_EQ(results.angularVelocity, Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_NEAR(results.deltaRotation.w, 1.0f, 1e-6f);
        EXPECT_NEAR(walker->GetTransformPtr<Transform>()->GetPosition().z, c.walkerZ, 1e-4f);
        DestroyObjectImmediately(walker);
        walker = nullptr;
        DestroyObjectImmediately(parent);
    }
}

// Culling mode 2 out of view: once the avatar had its first evaluation the first pass stops too, so root motion no
// longer moves the walker and nothing is written. Coming into view poses it at once, both passes, without waiting
// for the next frame's passes.
TEST_F(AnimatorRootMotionTest, OutOfViewInCullingMode2NothingRunsAndComingIntoViewPosesAtOnce)
{
    TestRendererVisibility visibility;
    ILegacyRendererAccess* previous = GetLegacyRendererAccess();
    SetLegacyRendererAccess(&visibility);
    // Coming into view poses only in a frame that takes time.
    TimeManager& time = UseTimeManager(1.0f);
    ASSERT_NE(time.GetDeltaTime(), 0.0f);

    visibility.visible = false;
    const CulledWalker culled = MakeCulledWalker(2);
    ASSERT_NE(culled.leaf, nullptr);
    EXPECT_FALSE(culled.animator->IsVisible());
    graph->lastDelta = 1.0 / 30.0;
    AnimationPlayableOutput* outputs[] = {culled.output};
    std::vector<float> xs;
    for (int frame = 0; frame <= 15; ++frame)
    {
        culled.leaf->SetTime(frame / 30.0);
        RunAnimatorPasses(outputs, 1, true, true, true);
        xs.push_back(walker->GetTransformPtr<Transform>()->GetPosition().x);
    }
    ASSERT_NE(culled.animator->GetAvatarState(), nullptr);
    EXPECT_FALSE(culled.animator->GetAvatarState()->m_FirstEvaluation);
    EXPECT_EQ(xs.back(), xs.front()) << "the first pass ran only for the first evaluation";
    EXPECT_EQ(culled.childTransform->GetLocalPosition().y, 0.0f);

    culled.leaf->SetTime(16 / 30.0);
    visibility.visible = true;
    InvokeObjectEvent(*culled.renderer, 0);
    EXPECT_TRUE(culled.animator->IsVisible());
    EXPECT_EQ(culled.childTransform->GetLocalPosition().y, 1.0f) << "posed as it came into view";
    EXPECT_GT(walker->GetTransformPtr<Transform>()->GetPosition().x, xs.back()) << "its first pass ran too";

    DestroyObjectImmediately(culled.child);
    DestroyObjectImmediately(walker);
    walker = nullptr;
    DropTimeManager();
    SetLegacyRendererAccess(previous);
}

// An unbound Animator (its binding state dropped) coming into view in mode 1 binds first; its new avatar state awaits its first
// evaluation, so its first pass runs as well (root motion moves it) and it is posed at once.
TEST_F(AnimatorRootMotionTest, AnUnboundAnimatorComingIntoViewBindsAndRunsBothPasses)
{
    TestRendererVisibility visibility;
    ILegacyRendererAccess* previous = GetLegacyRendererAccess();
    SetLegacyRendererAccess(&visibility);
    TimeManager& time = UseTimeManager(1.0f);
    ASSERT_NE(time.GetDeltaTime(), 0.0f);

    visibility.visible = false;
    const CulledWalker culled = MakeCulledWalker(1);
    ASSERT_NE(culled.leaf, nullptr);
    // Its avatar changed: nothing of the binding state is left.
    MessageData data;
    SendMessageToObject(*culled.animator, kOnDidModifyAvatar, data);
    ASSERT_FALSE(culled.animator->IsInitialized());
    ASSERT_EQ(culled.animator->GetAvatarState(), nullptr);
    graph->lastDelta = 1.0 / 30.0;
    culled.leaf->SetTime(0.5);
    visibility.visible = true;
    InvokeObjectEvent(*culled.renderer, 0);
    EXPECT_TRUE(culled.animator->IsInitialized());
    EXPECT_EQ(culled.childTransform->GetLocalPosition().y, 1.0f) << "posed as it came into view";
    EXPECT_GT(walker->GetTransformPtr<Transform>()->GetPosition().x, 0.0f) << "its first pass ran too";

    DestroyObjectImmediately(culled.child);
    DestroyObjectImmediately(walker);
    walker = nullptr;
    DropTimeManager();
    SetLegacyRendererAccess(previous);
}

// In update mode 1 the Animator's transform writes also tell the systems that follow animated transforms (change
// kind 6): the root curve's write and the built-in root motion alike; in mode 0 they hear nothing.
TEST_F(AnimatorRootMotionTest, InTheFixedUpdateModeTransformWritesRaiseTheAnimatedKindsBits)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    int follower = dispatch.RegisterSystem("AnimatedFollower", 1u << kTransformChangeAnimation);
    ASSERT_GE(follower, 0);
    AnimationClip* clip = WalkRight();
    for (bool applyRootMotion : {false, true})
        for (int32_t mode : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (applyRootMotion ? ", root motion" : ", root curve"));
            Animator& animator = MakeWalker(applyRootMotion);
            animator.SetUpdateMode(mode);
            Transform& transform = *walker->GetTransformPtr<Transform>();
            AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
            AnimationClipPlayable* leaf = ClipNode(clip, 0.0);
            ASSERT_TRUE(output->SetSourcePlayable(leaf));
            AnimationPlayableOutput* outputs[] = {output};
            RunAnimatorPasses(outputs, 1, true, true, true);
            const TransformAccess access = transform.GetTransformAccess();
            ASSERT_NE(access.hierarchy, nullptr);
            dispatch.SetSystemInterested(*access.hierarchy, access.index, follower, true);
            access.hierarchy->systemChanged[access.index] &= ~(1ull << follower);
            leaf->SetTime(0.25);
            RunAnimatorPasses(outputs, 1, true, true, true);
            EXPECT_NEAR(transform.GetPosition().x, 0.25f, 1e-4f);
            const TransformAccess after = transform.GetTransformAccess();
            EXPECT_EQ((after.hierarchy->systemChanged[after.index] >> follower) & 1u, mode == 1 ? 1u : 0u);
            DestroyObjectImmediately(walker);
            walker = nullptr;
        }
    dispatch.UnregisterSystem(follower);
}

// Each Animator of a pass takes its own step: in update mode 2 the game's unscaled frame time, otherwise the pass's.
TEST_F(AnimatorRootMotionTest, InUpdateMode2TheAvatarStepsByTheUnscaledFrameTime)
{
    TimeManager& clockOwner = UseTimeManager(0.5f);
    ASSERT_NEAR(clockOwner.GetUnscaledDeltaTime(), 0.1f, 1e-5f);
    AnimationClip* clip = WalkRight();
    std::vector<GameObject*> walkers;
    std::vector<Animator*> animators;
    std::vector<AnimationPlayableOutput*> outputs;
    for (int32_t mode : {0, 2, 1})
    {
        Animator& animator = MakeWalker(false);
        animator.SetUpdateMode(mode);
        walkers.push_back(walker);
        animators.push_back(&animator);
        outputs.push_back(CreateAnimationPlayableOutput(*graph, "Out", &animator));
        EXPECT_TRUE(outputs.back()->SetSourcePlayable(ClipNode(clip, 0.0)));
    }
    walker = nullptr;
    graph->lastDelta = 0.05;
    RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, false, true);
    const float expected[] = {0.05f, 0.1f, 0.05f};
    for (size_t i = 0; i < animators.size(); ++i)
    {
        ASSERT_NE(animators[i]->GetAvatarEvalInput(), nullptr);
        EXPECT_NEAR(animators[i]->GetAvatarEvalInput()->m_DeltaTime, expected[i], 1e-6f) << "update mode " << animators[i]->GetUpdateMode();
    }
    for (GameObject* go : walkers)
        DestroyObjectImmediately(go);
    DropTimeManager();
}
}
