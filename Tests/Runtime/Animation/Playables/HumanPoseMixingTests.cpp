// Human poses through the mixers on a humanoid Animator: the mixer sums its inputs' muscles by weight, the layer
// mixer blends a layer's pose over the layers below (override or additive) under its body mask, and a lone
// layer's mask leaves the muscles it does not select at rest.
#include "Tests/Runtime/Animation/Playables/AnimationGraphFixture.h"

#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

namespace
{
using animgraph_test::AnimationGraphTest;

// The body muscle the clips drive, and its bit in a body mask.
constexpr int kMuscle = 3;
constexpr int kMuscleBit = stridel::HumanPoseMask::kFirstMuscleBit + kMuscle;

class HumanPoseMixingTest : public AnimationGraphTest
{
protected:
    // A humanoid clip holding the muscle at value.
    AnimationClip* MuscleAt(float value)
    {
        AnimationClip* clip = RampClip({{"a", value, value}});
        clip->GetRuntimeClip()->m_IndexArray[42 + kMuscle] = 0;
        return clip;
    }
    AnimationLayerMixerPlayable* Layers(std::initializer_list<AnimationClip*> layerClips)
    {
        AnimationLayerMixerPlayable* node = CreateAnimationPlayable<AnimationLayerMixerPlayable>(*graph);
        node->SetInputCount(static_cast<int32_t>(layerClips.size()));
        int32_t i = 0;
        for (AnimationClip* clip : layerClips)
        {
            EXPECT_TRUE(ConnectInternal(ClipNode(clip, 0.5), node, 0, i));
            node->SetInputWeight(i, 1.0f);
            ++i;
        }
        return node;
    }
    float MuscleAfterPass(AnimationPlayable& root)
    {
        Rig().MakeHuman();
        Rig().Prepare(root);
        Rig().RunAnimation(root);
        EXPECT_TRUE(Rig().destination->hasHumanPose);
        return Rig().destination->m_HumanPose->m_DoFArray[kMuscle];
    }
};

TEST_F(HumanPoseMixingTest, TheMixerSumsItsInputsPosesByWeight)
{
    AnimationMixerPlayable* mixer = Mixer(2);
    ASSERT_TRUE(ConnectInternal(ClipNode(MuscleAt(0.2f), 0.5), mixer, 0, 0));
    ASSERT_TRUE(ConnectInternal(ClipNode(MuscleAt(0.8f), 0.5), mixer, 0, 1));
    mixer->SetInputWeight(0, 0.25f);
    mixer->SetInputWeight(1, 0.75f);
    EXPECT_NEAR(MuscleAfterPass(*mixer), 0.25f * 0.2f + 0.75f * 0.8f, 1e-5f);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("not supported"), std::string::npos) << entry.message;
}

struct LayerCase
{
    const char* name;
    float weight;
    bool additive;
    bool maskSelectsMuscle;
    float expected;
};

TEST_F(HumanPoseMixingTest, AnUpperLayerBlendsItsPoseUnderItsBodyMask)
{
    const LayerCase cases[] = {
        {"override at half weight", 0.5f, false, true, 0.5f},
        {"override at full weight", 1.0f, false, true, 0.8f},
        {"additive at half weight", 0.5f, true, true, 0.2f + 0.5f * 0.8f},
        {"mask without the muscle", 1.0f, false, false, 0.2f},
    };
    // The pass binds the clips it was set up with: both are made before the first pass.
    AnimationClip* below = MuscleAt(0.2f);
    AnimationClip* above = MuscleAt(0.8f);
    for (const LayerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationLayerMixerPlayable* mixer = Layers({below, above});
        mixer->SetInputWeight(1, c.weight);
        mixer->SetLayerAdditive(1, c.additive);
        stridel::HumanPoseMask mask = stridel::HumanPoseFullMask();
        mask.Set(kMuscleBit, c.maskSelectsMuscle);
        mixer->SetLayerMasks(1, mask, nullptr);
        EXPECT_NEAR(MuscleAfterPass(*mixer), c.expected, 1e-5f);
    }
}

TEST_F(HumanPoseMixingTest, ALoneLayersMaskLeavesTheMusclesItDoesNotSelectAtRest)
{
    AnimationClip* clip = MuscleAt(0.6f);
    for (bool selects : {true, false})
    {
        SCOPED_TRACE(selects);
        AnimationLayerMixerPlayable* mixer = Layers({clip});
        stridel::HumanPoseMask mask = stridel::HumanPoseFullMask();
        mask.Set(kMuscleBit, selects);
        mixer->SetLayerMasks(0, mask, nullptr);
        EXPECT_NEAR(MuscleAfterPass(*mixer), selects ? 0.6f : 0.0f, 1e-5f);
    }
}
}
