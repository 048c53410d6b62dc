// How an Animator binds its outputs' clips again: what the pass constant tells the clips about sampling, and what
// a script's change to an output's subtree does to the bound curves and to the scene.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"

namespace animator_rebind_test
{
using animgraph_test::AnimatorSceneTest;
using namespace orvan::test;

struct Move
{
    const char* path;
    Vector3f to;
};

class AnimatorRebindTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        for (GameObject* object : objects)
            DestroyObjectImmediately(object);
        AnimatorSceneTest::TearDown();
    }

    // An active Animator on "Walker" with two children, "child" and "other", both at the origin; with a controller
    // it plays it in its own graph.
    Animator& MakeAnimator(AnimatorController* controller = nullptr)
    {
        GameObject* go = animgraph_test::MakeSceneObject("Walker");
        Transform* root = go->GetTransformPtr<Transform>();
        child = animgraph_test::MakeSceneObject("child", root)->GetTransformPtr<Transform>();
        other = animgraph_test::MakeSceneObject("other", root)->GetTransformPtr<Transform>();
        auto* animator = CreateObject<Animator>();
        animator->Reset();
        if (controller != nullptr)
            animator->SetController(controller->GetInstanceID());
        go->AppendComponent(*animator);
        go->Activate();
        objects.push_back(go);
        return *animator;
    }

    static AnimationCurveVector3 Line(const Vector3f& from, const Vector3f& to)
    {
        AnimationCurveVector3 curve;
        curve.AddKey(KeyframeVector3(0.0f, from));
        curve.AddKey(KeyframeVector3(1.0f, to));
        return curve;
    }

    // One second: "child" moves along x from 0 to 1; "other" holds a constant position when one is given.
    AnimationClip* MoveClip(const Vector3f* otherConstant)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName("Move");
        clip->AddPositionCurve(Line(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), "child");
        if (otherConstant != nullptr)
            clip->AddPositionCurve(Line(*otherConstant, *otherConstant), "other");
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }

    // One second: each path moves from the origin to its target.
    AnimationClip* MovesClip(std::vector<Move> moves)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName("Moves");
        for (const Move& move : moves)
            clip->AddPositionCurve(Line(Vector3f(0.0f, 0.0f, 0.0f), move.to), move.path);
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }

    AnimatorController* Controller(bool withConstant = true)
    {
        auto* controller = CreateObject<AnimatorController>(kMemAnimation);
        controller->SetName("CellHighlight");
        others.push_back(controller);
        if (withConstant)
            GiveConstant(*controller);
        return controller;
    }
    static void GiveConstant(AnimatorController& controller)
    {
        stridel::ControllerConstant* constant = BuildHighlightControllerConstant(controller.GetAllocator(), {});
        controller.SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
        controller.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }

    static void Passes(AnimationPlayableOutput* output)
    {
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
    }
    static void Passes(AnimationPlayableOutput* first, AnimationPlayableOutput* second)
    {
        AnimationPlayableOutput* outputs[] = {first, second};
        RunAnimatorPasses(outputs, 2, true, true, true);
    }

    std::vector<GameObject*> objects;
    Transform* child = nullptr;
    Transform* other = nullptr;
};

// The clips sample only the curves their values need when every constant curve was trimmed (the scene holds it
// already); a constant the scene lacks keeps its curve bound and sampled. Either way the scene ends up the same.
TEST_F(AnimatorRebindTest, ClipsSampleOnlyTheCurvesTheirValuesNeedOnceEveryConstantIsTrimmed)
{
    const Vector3f constant(2.0f, 0.0f, 0.0f);
    const struct
    {
        const char* name;
        bool constantCurve;
        Vector3f otherInScene;
        bool sampleOnlyCurvesToSample;
    } cases[] = {
        {"no constant curve", false, Vector3f(0.0f, 0.0f, 0.0f), true},
        {"the scene holds the constant", true, constant, true},
        {"the scene lacks the constant", true, Vector3f(0.0f, 0.0f, 0.0f), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeAnimator();
        other->SetLocalPosition(c.otherInScene);
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        AnimationClipPlayable* leaf = ClipNode(MoveClip(c.constantCurve ? &constant : nullptr), 0.5);
        ASSERT_TRUE(output->SetSourcePlayable(leaf));
        Passes(output);
        ASSERT_TRUE(animator.IsInitialized());
        EXPECT_EQ(animator.GetEvalConstant().sampleOnlyCurvesToSample, c.sampleOnlyCurvesToSample);
        EXPECT_EQ(child->GetLocalPosition(), Vector3f(0.5f, 0.0f, 0.0f));
        EXPECT_EQ(other->GetLocalPosition(), c.constantCurve ? constant : c.otherInScene);
    }
}

// A script that changes what a mixer under an output plays has the Animator bind the new clips at once, keeping
// its avatar side; what only the old clip animated goes back to the value it had when bound instead of keeping
// its last animated one. A connection the engine makes itself asks for no rebind and leaves the scene alone.
TEST_F(AnimatorRebindTest, AScriptsChangeUnderAnOutputRebindsAtOnceAndPutsWhatTheOldClipsAnimatedBack)
{
    const struct
    {
        const char* name;
        bool scriptConnection;
    } cases[] = {{"a script's connection", true}, {"an engine connection", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeAnimator();
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        AnimationMixerPlayable* mixer = Mixer(1);
        ASSERT_TRUE(output->SetSourcePlayable(mixer));
        ASSERT_TRUE(ConnectPlayables(ClipNode(MovesClip({{"child", Vector3f(1.0f, 0.0f, 0.0f)}, {"other", Vector3f(0.0f, 1.0f, 0.0f)}}), 0.5), mixer, 0, 0));
        mixer->SetInputWeight(0, 1.0f);
        Passes(output);
        ASSERT_TRUE(animator.IsInitialized());
        ASSERT_EQ(other->GetLocalPosition(), Vector3f(0.0f, 0.5f, 0.0f));
        const int32_t generation = animator.GetBindingGeneration();
        const AvatarTransformBinding* avatarSide = animator.GetAvatarTransformBinding();

        DisconnectPlayableInput(mixer, 0);
        AnimationClipPlayable* next = ClipNode(MovesClip({{"child", Vector3f(-1.0f, 0.0f, 0.0f)}}), 0.5);
        ASSERT_TRUE(c.scriptConnection ? ConnectPlayables(next, mixer, 0, 0) : ConnectInternal(next, mixer, 0, 0));
        NotifyGraphTopologyChanges(*graph);
        EXPECT_TRUE(animator.IsInitialized()) << "rebound at once, not on the next pass";
        EXPECT_EQ(animator.GetAvatarTransformBinding(), avatarSide) << "the avatar side is kept";
        if (c.scriptConnection)
        {
            EXPECT_EQ(animator.GetBindingGeneration(), generation + 1);
            EXPECT_FALSE(mixer->NeedsRebind());
            EXPECT_EQ(other->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f)) << "back to its default";
            EXPECT_EQ(child->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
            Passes(output);
            EXPECT_EQ(child->GetLocalPosition(), Vector3f(-0.5f, 0.0f, 0.0f));
            EXPECT_EQ(other->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
        }
        else
        {
            EXPECT_EQ(animator.GetBindingGeneration(), generation);
            EXPECT_EQ(other->GetLocalPosition(), Vector3f(0.0f, 0.5f, 0.0f));
        }
    }
}

// Such a rebind puts the own controller's parameters back to the controller's defaults, each by its ID.
TEST_F(AnimatorRebindTest, AScriptsRebindPutsTheControllersParametersBackToTheirDefaults)
{
    Animator& animator = MakeAnimator(Controller());
    ASSERT_FALSE(animator.GetBoundOutputs().empty());
    auto* own = dynamic_cast<AnimationPlayableOutput*>(animator.GetBoundOutputs()[0]);
    AnimationPlayableOutput* script = CreateAnimationPlayableOutput(*graph, "Script", &animator);
    AnimationMixerPlayable* mixer = Mixer(1);
    ASSERT_TRUE(script->SetSourcePlayable(mixer));
    Passes(own, script);
    ASSERT_TRUE(animator.IsInitialized());
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    bool defaultFlag = true;
    float defaultNumber = -1.0f;
    int32_t defaultCount = -1;
    ASSERT_EQ(playable->GetBool(kHighlightBoolID, defaultFlag), kAnimatorParameterSet);
    ASSERT_EQ(playable->GetFloat(kHighlightFloatID, defaultNumber), kAnimatorParameterSet);
    ASSERT_EQ(playable->GetInteger(kHighlightIntID, defaultCount), kAnimatorParameterSet);
    ASSERT_EQ(playable->SetBool(kHighlightBoolID, !defaultFlag), kAnimatorParameterSet);
    ASSERT_EQ(playable->SetFloat(kHighlightFloatID, defaultNumber + 2.5f), kAnimatorParameterSet);
    ASSERT_EQ(playable->SetInteger(kHighlightIntID, defaultCount + 7), kAnimatorParameterSet);

    ASSERT_TRUE(ConnectPlayables(ClipNode(MovesClip({{"child", Vector3f(1.0f, 0.0f, 0.0f)}})), mixer, 0, 0));
    NotifyGraphTopologyChanges(*graph);
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_EQ(animator.GetControllerPlayable(), playable);
    bool flag = true;
    float number = -1.0f;
    int32_t count = -1;
    EXPECT_EQ(playable->GetBool(kHighlightBoolID, flag), kAnimatorParameterSet);
    EXPECT_EQ(playable->GetFloat(kHighlightFloatID, number), kAnimatorParameterSet);
    EXPECT_EQ(playable->GetInteger(kHighlightIntID, count), kAnimatorParameterSet);
    EXPECT_EQ(flag, defaultFlag);
    EXPECT_EQ(number, defaultNumber);
    EXPECT_EQ(count, defaultCount);
}

// The defaults leave the Animator's own transform to root motion when it is applied; else it goes back too.
TEST_F(AnimatorRebindTest, AScriptsRebindLeavesTheOwnTransformToAppliedRootMotion)
{
    const struct
    {
        const char* name;
        bool applyRootMotion;
        Vector3f ownAfter;
    } cases[] = {{"root motion applied", true, Vector3f(3.0f, 0.0f, 0.0f)}, {"no root motion", false, Vector3f(0.0f, 0.0f, 0.0f)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeAnimator();
        animator.SetApplyRootMotion(c.applyRootMotion);
        Transform* own = animator.GetGameObject().GetTransformPtr<Transform>();
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        AnimationMixerPlayable* mixer = Mixer(1);
        ASSERT_TRUE(output->SetSourcePlayable(mixer));
        ASSERT_TRUE(ConnectPlayables(ClipNode(MovesClip({{"", Vector3f(1.0f, 0.0f, 0.0f)}, {"child", Vector3f(1.0f, 0.0f, 0.0f)}}), 0.5), mixer, 0, 0));
        mixer->SetInputWeight(0, 1.0f);
        Passes(output);
        ASSERT_TRUE(animator.IsInitialized());
        own->SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));

        DisconnectPlayableInput(mixer, 0);
        ASSERT_TRUE(ConnectPlayables(ClipNode(MovesClip({{"child", Vector3f(-1.0f, 0.0f, 0.0f)}}), 0.5), mixer, 0, 0));
        NotifyGraphTopologyChanges(*graph);
        EXPECT_EQ(child->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(own->GetLocalPosition(), c.ownAfter);
    }
}

// A script's controller playable without controller memory (its controller was not valid when it was set) gets
// its memory once the Animator it drives binds, unless it plays the Animator's own controller.
TEST_F(AnimatorRebindTest, TheAnimatorRebuildsAScriptsControllerPlayableThatHasNoMemory)
{
    const struct
    {
        const char* name;
        int ownController; // 0 none, 1 another, 2 the script playable's
        bool rebuilt;
    } cases[] = {{"an Animator without a controller", 0, true}, {"an Animator with another controller", 1, true},
        {"an Animator with the same controller", 2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimatorController* scripted = Controller(false);
        auto* playable = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        playable->SetAnimatorController(scripted);
        ASSERT_FALSE(playable->IsValid());
        GiveConstant(*scripted);
        AnimatorController* own = c.ownController == 0 ? nullptr : (c.ownController == 1 ? Controller() : scripted);
        Animator& animator = MakeAnimator(own);
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Script", &animator);
        ASSERT_TRUE(output->SetSourcePlayable(playable));
        if (own != nullptr)
            Passes(dynamic_cast<AnimationPlayableOutput*>(animator.GetBoundOutputs()[0]), output);
        else
            Passes(output);
        EXPECT_EQ(playable->IsValid(), c.rebuilt);
        EXPECT_EQ(playable->GetAnimatorController(), scripted);
        if (c.rebuilt)
        {
            EXPECT_EQ(playable->SetBool(kHighlightBoolID, true), kAnimatorParameterSet);
            EXPECT_NE(playable->GetLayerMixer(), nullptr);
        }
    }
}

// In update mode 1 the defaults' transform writes also tell the systems that follow animated transforms (change
// kind 6), as the write pass's do; in mode 0 they hear nothing.
TEST_F(AnimatorRebindTest, InTheFixedUpdateModeTheDefaultsRaiseTheAnimatedKindsBits)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    int follower = dispatch.RegisterSystem("AnimatedFollower", 1u << kTransformChangeAnimation);
    ASSERT_GE(follower, 0);
    for (int32_t mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        Animator& animator = MakeAnimator();
        animator.SetUpdateMode(mode);
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        AnimationMixerPlayable* mixer = Mixer(1);
        ASSERT_TRUE(output->SetSourcePlayable(mixer));
        ASSERT_TRUE(ConnectPlayables(ClipNode(MovesClip({{"child", Vector3f(1.0f, 0.0f, 0.0f)}}), 0.5), mixer, 0, 0));
        mixer->SetInputWeight(0, 1.0f);
        Passes(output);
        ASSERT_TRUE(animator.IsInitialized());
        const TransformAccess access = child->GetTransformAccess();
        ASSERT_NE(access.hierarchy, nullptr);
        dispatch.SetSystemInterested(*access.hierarchy, access.index, follower, true);
        access.hierarchy->systemChanged[access.index] &= ~(1ull << follower);

        DisconnectPlayableInput(mixer, 0);
        ASSERT_TRUE(ConnectPlayables(ClipNode(MovesClip({{"other", Vector3f(1.0f, 0.0f, 0.0f)}}), 0.5), mixer, 0, 0));
        NotifyGraphTopologyChanges(*graph);
        ASSERT_EQ(child->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
        const TransformAccess after = child->GetTransformAccess();
        EXPECT_EQ((after.hierarchy->systemChanged[after.index] >> follower) & 1u, mode == 1 ? 1u : 0u);
    }
    dispatch.UnregisterSystem(follower);
}
}
