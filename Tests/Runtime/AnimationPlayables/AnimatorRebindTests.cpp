// How an Animator binds its outputs' clips again: what the pass constant tells the clips about sampling, and what
// a script's change to an output's subtree does to the bound curves and to the scene.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/AnimationPlayables/AnimatorSceneFixture.h"

namespace animator_rebind_test
{
using animgraph_test::AnimatorSceneTest;

class AnimatorRebindTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        for (GameObject* object : objects)
            DestroyObjectImmediately(object);
        AnimatorSceneTest::TearDown();
    }

    // An active Animator on "Walker" with two children, "child" and "other", both at the origin.
    Animator& MakeAnimator()
    {
        GameObject* go = animgraph_test::MakeSceneObject("Walker");
        Transform* root = go->GetTransformPtr<Transform>();
        child = animgraph_test::MakeSceneObject("child", root)->GetTransformPtr<Transform>();
        other = animgraph_test::MakeSceneObject("other", root)->GetTransformPtr<Transform>();
        auto* animator = CreateObject<Animator>();
        animator->Reset();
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

    static void Passes(AnimationPlayableOutput* output)
    {
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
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
}
