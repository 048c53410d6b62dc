// The layer mixer: its settings follow the input count and ignore indices outside it, skeleton masks select
// values by path (an ID of 0 matches any weighted element), root-motion layers, a lone override layer goes straight
// through while an additive one is blended over what lies below, and override layers stack by weight.
#include "Tests/Runtime/Animation/Playables/AnimationGraphFixture.h"

#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"

namespace
{
using animgraph_test::AnimationGraphTest;
using animgraph_test::PathHash;

class LayerMixerTest : public AnimationGraphTest
{
protected:
    AnimationLayerMixerPlayable* Layers(int32_t inputs)
    {
        AnimationLayerMixerPlayable* node = CreateAnimationPlayable<AnimationLayerMixerPlayable>(*graph);
        node->SetInputCount(inputs);
        return node;
    }

    // A clip moving the positions of "arm" and "leg" and ramping the float "a".
    AnimationClip* LimbClip()
    {
        MuscleClipBuilder builder;
        builder.startTime = 0.0f;
        builder.stopTime = 1.0f;
        KeyframeVector3 keys[2] = {KeyframeVector3(0.0f, Vector3f(0, 0, 0)), KeyframeVector3(1.0f, Vector3f(1, 0, 0))};
        for (KeyframeVector3& key : keys)
            key.inSlope = key.outSlope = Vector3f(1, 0, 0);
        limb.Assign(keys, 2);
        AddPositionCurveToBuilder(builder, limb, core::string("arm"), false);
        AddPositionCurveToBuilder(builder, limb, core::string("leg"), false);
        ramp.AddKey(Keyframe(0.0f, 0.0f));
        ramp.AddKey(Keyframe(1.0f, 1.0f));
        ramp.SetLinearTangents();
        AddFloatCurveToBuilder(builder, ramp, FloatBinding("a"), false);
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        CountMuscleClipCurves(builder);
        EXPECT_TRUE(clip->BuildRuntimeClipFrom(builder));
        return clip;
    }

    AnimationCurveVector3 limb;
    AnimationCurve ramp;
};

TEST_F(LayerMixerTest, LayerSettingsFollowTheInputCountAndIgnoreIndicesOutsideIt)
{
    AnimationLayerMixerPlayable* mixer = Layers(2);
    EXPECT_EQ(mixer->GetLayerCount(), 2);
    mixer->SetInputWeight(1, 0.5f);
    EXPECT_EQ(mixer->GetLayerWeight(1), 0.5f);
    EXPECT_EQ(mixer->GetInputWeight(1), 0.5f);
    for (int32_t index : {-1, 2, 7})
    {
        mixer->SetInputWeight(index, 0.25f);
        mixer->SetLayerWeight(index, 0.25f);
        mixer->SetLayerAdditive(index, true);
        mixer->SetLayerMasks(index, stridel::HumanPoseMask{}, nullptr);
        EXPECT_EQ(mixer->GetLayerWeight(index), 0.0f) << index;
    }
    EXPECT_EQ(mixer->GetLayerCount(), 2);
    EXPECT_FALSE(mixer->GetLayerSettings(0).additive);
    EXPECT_FALSE(mixer->GetLayerSettings(1).additive);
    mixer->SetInputCount(3);
    EXPECT_EQ(mixer->GetLayerCount(), 3);
    EXPECT_EQ(mixer->GetLayerWeight(2), 0.0f);
    // Growing the layers asks for a new preparation.
    EXPECT_TRUE(mixer->GetBindingsDirty());
}

TEST_F(LayerMixerTest, SkeletonMasksSelectValuesByPathAndDecideTheRootMotionLayers)
{
    AnimationClip* clip = LimbClip();
    AnimationLayerMixerPlayable* mixer = Layers(3);
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(ConnectInternal(ClipNode(clip), mixer, 0, i));
    stridel::memory::HeapAllocator heap(kMemAnimation);
    const stridel::SkeletonMaskElement armOnly[] = {{PathHash("arm"), 1.0f}, {PathHash("leg"), 0.0f}};
    stridel::SkeletonMask* mask = stridel::SkeletonMaskCreate(2, armOnly, heap);
    mixer->SetLayerMasks(0, stridel::HumanPoseFullMask(), mask);
    mixer->SetLayerMasks(1, stridel::HumanPoseFullMask(), mask);
    stridel::SkeletonMaskDestroy(mask, heap); // the mixer keeps its own copy
    Rig().Prepare(*mixer);

    const int32_t arm = Rig().PositionIndex(PathHash("arm"));
    const int32_t leg = Rig().PositionIndex(PathHash("leg"));
    ASSERT_GE(arm, 0);
    ASSERT_GE(leg, 0);
    const stridel::ValueArrayMask* masked = mixer->GetLayerMask(1);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->m_PositionValues[arm], 1);
    EXPECT_EQ(masked->m_PositionValues[leg], 0);
    EXPECT_EQ(masked->m_FloatValues[0], 1); // floats always pass
    const stridel::ValueArrayMask* open = mixer->GetLayerMask(2);
    EXPECT_EQ(open->m_PositionValues[leg], 1);

    // Layer 0 always gives root motion; a masked layer of a generic avatar without a motion bone does not.
    EXPECT_TRUE(mixer->IsRootMotionLayer(0));
    EXPECT_FALSE(mixer->IsRootMotionLayer(1));
    EXPECT_TRUE(mixer->IsRootMotionLayer(2));
}

TEST_F(LayerMixerTest, AValueWithIDZeroMatchesAnyWeightedElement)
{
    // The float group's values are matched by their own IDs; a transform value of ID 0 is kept by any element
    // of weight above 0, and by none when every element has weight 0.
    stridel::SkeletonMask mask;
    stridel::SkeletonMaskElement elements[] = {{PathHash("somewhere"), 0.5f}};
    mask.count = 1;
    stridel::memory::HeapAllocator heap(kMemAnimation);
    stridel::SkeletonMask* weighted = stridel::SkeletonMaskCreate(1, elements, heap);
    elements[0].m_Weight = 0.0f;
    stridel::SkeletonMask* unweighted = stridel::SkeletonMaskCreate(1, elements, heap);
    stridel::ValueArrayConstant* constant = stridel::CreateValueArrayConstant(stridel::kPositionType, 1, heap);
    constant->m_ValueArray[0].m_ID = 0;
    AnimationEvalConstant evalConstant;
    evalConstant.valueConstant = constant;
    struct Case
    {
        const char* name;
        stridel::SkeletonMask* mask;
        uint8_t kept;
    };
    for (const Case& c : {Case{"weighted", weighted, 1}, Case{"unweighted", unweighted, 0}})
    {
        AnimationLayerMixerPlayable* mixer = Layers(2);
        mixer->SetLayerMasks(1, stridel::HumanPoseFullMask(), c.mask);
        mixer->AllocateBindings(evalConstant);
        ASSERT_NE(mixer->GetLayerMask(1), nullptr) << c.name;
        EXPECT_EQ(mixer->GetLayerMask(1)->m_PositionValues[0], c.kept) << c.name;
        mixer->DeallocateBindings();
    }
    stridel::DestroyValueArrayConstant(constant, heap);
    stridel::SkeletonMaskDestroy(weighted, heap);
    stridel::SkeletonMaskDestroy(unweighted, heap);
    (void)mask;
}

TEST_F(LayerMixerTest, OverrideLayersStackByWeightAndALoneAdditiveLayerIsBlendedOverTheDefaults)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    AnimationLayerMixerPlayable* stack = Layers(2);
    ASSERT_TRUE(ConnectInternal(ClipNode(clip, 0.25), stack, 0, 0));
    ASSERT_TRUE(ConnectInternal(ClipNode(clip, 0.75), stack, 0, 1));
    stack->SetInputWeight(0, 1.0f);
    stack->SetInputWeight(1, 0.5f);
    Rig().Prepare(*stack);
    Rig().RunRootMotion(*stack);
    Rig().RunAnimation(*stack);
    EXPECT_NEAR(Value("a"), 0.5f, 1e-5f);

    // Straight through, a lone override layer gives the clip's own value whatever its weight.
    AnimationLayerMixerPlayable* lone = Layers(1);
    ASSERT_TRUE(ConnectInternal(ClipNode(clip, 0.5), lone, 0, 0));
    lone->SetInputWeight(0, 0.25f);
    Rig().Prepare(*lone);
    Rig().defaults->m_FloatValues[0] = 1.0f;
    Rig().RunAnimation(*lone);
    EXPECT_NEAR(Value("a"), 0.5f, 1e-5f);

    // Additive, the same layer adds to what lies below instead.
    lone->SetLayerAdditive(0, true);
    lone->SetInputWeight(0, 1.0f);
    Rig().Prepare(*lone);
    Rig().RunAnimation(*lone);
    EXPECT_NEAR(Value("a"), 1.5f, 1e-5f);
}
}  // namespace
