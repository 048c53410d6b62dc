// A controller parameter that a clip curve of the Animator itself drives: the curve sets it in the root-motion pass
// of every frame, the setters answer 16 and leave it alone, and the parameters no curve drives stay settable.
#include <gtest/gtest.h>

#include <cstring>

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
#include "Tests/Runtime/AnimationPlayables/AnimatorSceneFixture.h"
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

    // "Speed" ramps from 0 to 1 over the clip's second, a curve of the Animator itself; "Off" loops the clip.
    AnimatorControllerPlayable* PlaySpeedRamp()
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
        HighlightControllerOptions options;
        options.floatID = speedID;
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
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", animator);
        EXPECT_TRUE(output->SetSourcePlayable(node));
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
        return node;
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
}
