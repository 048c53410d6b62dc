// A controller parameter that a clip curve of the Animator itself drives: the curve sets it in the root-motion pass
// of every frame, the setters answer 16 and leave it alone, and the parameters no curve drives stay settable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace animator_curve_parameter_test
{
using animgraph_test::AnimatorSceneTest;
using namespace orvan::test;

uint32_t CurveParameterID(const char* name)
{
    return CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

class AnimatorCurveParameterTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        if (owner != nullptr)
            DestroyObjectImmediately(owner);
        AnimatorSceneTest::TearDown();
    }

    // "Speed" ramps from 0 to 1 over the clip's second, a curve of the Animator itself; "Off" loops the clip. The
    // controller's parameter of that name is its float unless the options give the name to another. beforePlay runs
    // on the playable before the Animator's first pass maps the curves.
    template<typename BeforePlay>
    AnimatorControllerPlayable* PlaySpeedRamp(HighlightControllerOptions options, BeforePlay&& beforePlay)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName("SpeedRamp");
        AnimationCurve ramp;
        ramp.AddKey(Keyframe(0.0f, 0.0f));
        ramp.AddKey(Keyframe(1.0f, 1.0f));
        ramp.SetLinearTangents();
        clip->AddFloatCurve(ramp, "", Animator::GetClassTypeStatic(), "Speed", 0);
        clip->GetSettings().loopTime = true;
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();

        auto* controller = CreateObject<AnimatorController>(kMemAnimation);
        controller->SetName("SpeedControl");
        others.push_back(controller);
        options.offPlaysClip0 = true;
        stridel::ControllerConstant* constant = BuildHighlightControllerConstant(controller->GetAllocator(), options);
        controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
        dynamic_array<int32_t> ids(kMemTempAlloc);
        ids.push_back(clip->GetInstanceID());
        controller->SetAnimationClipIDs(ids);
        // As loaded: its clip set is built from the clip list.
        controller->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        owner = CreateObject<GameObject>();
        owner->Reset();
        owner->SetName("Runner");
        Transform* transform = CreateObject<Transform>();
        transform->Reset();
        owner->InsertTransformFirst(*transform);
        owner->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        animator = CreateObject<Animator>();
        animator->Reset();
        owner->AppendComponent(*animator);
        owner->Activate();
        auto* node = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        node->SetAnimatorController(controller);
        beforePlay(*node);
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", animator);
        EXPECT_TRUE(output->SetSourcePlayable(node));
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
        return node;
    }

    AnimatorControllerPlayable* PlaySpeedRamp()
    {
        HighlightControllerOptions options;
        options.floatID = speedID;
        return PlaySpeedRamp(options, [](AnimatorControllerPlayable&) {});
    }

    float Speed(const AnimatorControllerPlayable& node) const
    {
        float value = -1.0f;
        EXPECT_EQ(node.GetFloat(speedID, value), kAnimatorParameterSet);
        return value;
    }

    const uint32_t speedID = CurveParameterID("Speed");
    GameObject* owner = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorCurveParameterTest, TheCurveDrivesTheParameterAndItsSettersAnswer16)
{
    AnimatorControllerPlayable* node = PlaySpeedRamp();
    ASSERT_TRUE(animator->IsInitialized());
    EXPECT_EQ(node->SetFloat(speedID, 0.9f), kAnimatorParameterControlledByCurve);
    // Frames of a tenth of a second: the graph advances the clip, the root-motion pass carries the curve over.
    for (int frame = 1; frame <= 5; ++frame)
        EvaluateGraph(*graph, 0, 0, 0.1);
    EXPECT_NEAR(Speed(*node), 0.5f, 0.02f) << "the parameter follows its curve, not the refused 0.9";
    EXPECT_EQ(node->SetFloat(speedID, 0.9f), kAnimatorParameterControlledByCurve);
    EXPECT_NEAR(Speed(*node), 0.5f, 0.02f) << "a refused set changes nothing";
    EvaluateGraph(*graph, 0, 0, 0.2);
    EXPECT_NEAR(Speed(*node), 0.7f, 0.02f);

    // The other parameters are no curve's: they are set as ever.
    EXPECT_EQ(node->SetBool(kHighlightBoolID, true), kAnimatorParameterSet);
    EXPECT_EQ(node->SetInteger(kHighlightIntID, 5), kAnimatorParameterSet);
    EXPECT_EQ(node->SetFloat(CurveParameterID("Missing"), 1.0f), kAnimatorParameterNotFound);
}

// A curve on an int or a bool parameter maps it all the same: its setters answer 16 and change nothing. The curve's
// float is not copied into a parameter of another type, so the value stays the one it had when the curve came.
class AnimatorCurveOtherTypeTest : public AnimatorCurveParameterTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AnimatorCurveOtherTypeTest, TheParameterAnswers16AndKeepsItsValue)
{
    const bool intDriven = GetParam();
    HighlightControllerOptions options;
    (intDriven ? options.intID : options.boolID) = speedID;
    AnimatorControllerPlayable* node = PlaySpeedRamp(options, [&](AnimatorControllerPlayable& playable) {
        // Set before the curve is mapped: the setter's kept slot must not outlive the new map.
        if (intDriven)
            EXPECT_EQ(playable.SetInteger(speedID, 7), kAnimatorParameterSet);
        else
        {
            EXPECT_EQ(playable.SetBool(speedID, true), kAnimatorParameterSet);
            EXPECT_EQ(playable.SetBool(speedID, true), kAnimatorParameterSet);
        }
    });
    ASSERT_TRUE(animator->IsInitialized());
    for (int frame = 1; frame <= 5; ++frame)
    {
        EvaluateGraph(*graph, 0, 0, 0.1);
        if (intDriven)
            EXPECT_EQ(node->SetInteger(speedID, 1), kAnimatorParameterControlledByCurve);
        else
            EXPECT_EQ(node->SetBool(speedID, false), kAnimatorParameterControlledByCurve);
    }
    if (intDriven)
    {
        int32_t number = -1;
        EXPECT_EQ(node->GetInteger(speedID, number), kAnimatorParameterSet);
        EXPECT_EQ(number, 7);
        EXPECT_EQ(node->SetBool(kHighlightBoolID, true), kAnimatorParameterSet);
    }
    else
    {
        bool flag = false;
        EXPECT_EQ(node->GetBool(speedID, flag), kAnimatorParameterSet);
        EXPECT_TRUE(flag);
        EXPECT_EQ(node->SetInteger(kHighlightIntID, 5), kAnimatorParameterSet);
    }
    // The float no curve drives now keeps its default and stays settable.
    float value = -1.0f;
    EXPECT_EQ(node->GetFloat(kHighlightFloatID, value), kAnimatorParameterSet);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(node->SetFloat(kHighlightFloatID, 0.25f), kAnimatorParameterSet);
}

// A curve on an int or a bool parameter maps it all the same; the curve's float is not copied into a parameter of
// another type, so the value stays the one it had when the curve came.
INSTANTIATE_TEST_SUITE_P(IntOrBool, AnimatorCurveOtherTypeTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? std::string("Int") : std::string("Bool"); });
}
