// The mixer's three paths: nothing weighted writes nothing, one input of weight exactly 1 goes straight into the
// caller's output, anything else is summed and completed with the defaults; delayed inputs do not count; and
// neither pass of a prepared three-level graph allocates.
#include "Tests/Runtime/Animation/Playables/AnimationGraphFixture.h"

#include <cmath>

#include "Tests/Support/AllocationCounter.h"

namespace
{
using animgraph_test::AnimationGraphTest;

TEST_F(AnimationGraphTest, AMixerBlendsByWeightAndCompletesWithTheDefaults)
{
    // "a" ramps 0 → 2 in the first clip; the second clip does not drive it. Default of every float: 0.
    AnimationClip* first = RampClip({{"a", 0.0f, 2.0f}});
    AnimationClip* second = RampClip({{"b", 1.0f, 1.0f}});
    struct Case
    {
        const char* name;
        float w0;
        float w1;
        bool aWritten;
        float a;
        float b;
    };
    const Case cases[] = {
        {"only weighted input at 0.5", 0.5f, 0.0f, true, 0.5f, 0.0f},
        {"two inputs at 0.5", 0.5f, 0.5f, true, 0.5f, 0.5f},
        {"no weight", 0.0f, 0.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        AnimationMixerPlayable* mixer = Mixer(2);
        ASSERT_TRUE(ConnectInternal(ClipNode(first, 0.5), mixer, 0, 0));
        ASSERT_TRUE(ConnectInternal(ClipNode(second, 0.5), mixer, 0, 1));
        mixer->SetInputWeight(0, c.w0);
        mixer->SetInputWeight(1, c.w1);
        Rig().Prepare(*mixer);
        stridel::SetValueArrayMask(Rig().destination->m_ValueMask, true);
        Rig().RunRootMotion(*mixer);
        Rig().RunAnimation(*mixer);
        EXPECT_EQ(Written("a"), c.aWritten) << c.name;
        if (c.aWritten)
        {
            EXPECT_NEAR(Value("a"), c.a, 1e-5f) << c.name;
            EXPECT_NEAR(Value("b"), c.b, 1e-5f) << c.name;
        }
    }
}

// A small mixer lists its weighted inputs on the stack, a large one in its own arrays: either way every weighted
// input counts, the first and the last included.
TEST_F(AnimationGraphTest, EveryWeightedInputCountsWhateverTheMixersSize)
{
    // Clip i holds "a" at i + 1 (all made before the rig binds them).
    constexpr int32_t kMostInputs = 12;
    AnimationClip* holding[kMostInputs];
    for (int32_t i = 0; i < kMostInputs; ++i)
        holding[i] = RampClip({{"a", static_cast<float>(i + 1), static_cast<float>(i + 1)}});
    for (const int32_t count : {2, 8, 9, kMostInputs})
    {
        AnimationMixerPlayable* mixer = Mixer(count);
        float expected = 0.0f;
        for (int32_t i = 0; i < count; ++i)
        {
            ASSERT_TRUE(ConnectInternal(ClipNode(holding[i], 0.5), mixer, 0, i));
            // The weights 1, 2, ... (summing to 1) tell each input's share apart.
            const float weight = static_cast<float>(i + 1) / static_cast<float>(count * (count + 1) / 2);
            mixer->SetInputWeight(i, weight);
            expected += weight * static_cast<float>(i + 1);
        }
        Rig().Prepare(*mixer);
        stridel::SetValueArrayMask(Rig().destination->m_ValueMask, true);
        Rig().RunRootMotion(*mixer);
        Rig().RunAnimation(*mixer);
        ASSERT_TRUE(Written("a")) << count;
        EXPECT_NEAR(Value("a"), expected, 1e-4f) << count;
    }
}

TEST_F(AnimationGraphTest, AdditiveMixesAreNotCompletedWithDefaults)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 2.0f}});
    AnimationMixerPlayable* mixer = Mixer(1);
    ASSERT_TRUE(ConnectInternal(ClipNode(clip, 0.5), mixer, 0, 0));
    mixer->SetInputWeight(0, 0.5f);
    Rig().Prepare(*mixer);
    // Defaults of 1 would lift a completed blend to 0.5 × 1 + 0.5 × 1 = 1.
    Rig().defaults->m_FloatValues[0] = 1.0f;
    Rig().RunAnimation(*mixer);
    EXPECT_NEAR(Value("a"), 1.0f, 1e-5f);
    AnimationEvalInput additive = Rig().animationInput;
    additive.additive = true;
    AnimationEvalOutputRef ref = Rig().Reference();
    stridel::ClearValueArrayMask(Rig().destination->m_ValueMask);
    mixer->ProcessAnimation(Rig().constant, additive, ref);
    EXPECT_LT(Value("a"), 1.0f);
}

TEST_F(AnimationGraphTest, OneInputOfWeightOneIsEvaluatedStraightIntoTheCallersOutput)
{
    // The pass asks for "a" only. Straight through, the caller's flag and value of "b" stay as they were; a
    // blended path starts from a cleared mask, so "b" loses its flag.
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}, {"b", 0.0f, 1.0f}});
    orvan::test::AnimationPassRig& rig = Rig();
    const int32_t a = rig.FloatIndex(animgraph_test::PathHash("child"), animgraph_test::PathHash("a"));
    const int32_t b = rig.FloatIndex(animgraph_test::PathHash("child"), animgraph_test::PathHash("b"));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    stridel::ValueArrayMask* onlyA = stridel::CreateValueArrayMask(rig.constant.valueConstant, rig.heap);
    stridel::ClearValueArrayMask(onlyA);
    onlyA->m_FloatValues[a] = 1;
    AnimationEvalInput input = rig.animationInput;
    input.mask = onlyA;
    // A lone weighted input behind a node of another kind is forwarded too; a second input counts only when
    // it has weight.
    struct Case
    {
        float weight;
        bool throughScriptNode;
        float secondWeight; // negative: the mixer has one input
        bool bKept;
    };
    const Case cases[] = {
        {1.0f, false, -1.0f, true},
        {0.5f, false, -1.0f, false},
        {std::nextafter(1.0f, 0.0f), false, -1.0f, false},
        {1.0f, true, -1.0f, true},
        {1.0f, false, 0.0f, true},
        {1.0f, false, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        AnimationMixerPlayable* mixer = Mixer(c.secondWeight < 0.0f ? 1 : 2);
        AnimationClipPlayable* leaf = ClipNode(clip, 0.25);
        if (c.throughScriptNode)
        {
            Playable* script = CreatePlayable(*graph, 1);
            script->SetInputCount(1);
            ASSERT_TRUE(ConnectPlayables(leaf, script, 0, 0));
            ASSERT_TRUE(ConnectInternal(script, mixer, 0, 0));
        }
        else
            ASSERT_TRUE(ConnectInternal(leaf, mixer, 0, 0));
        mixer->SetInputWeight(0, c.weight);
        if (c.secondWeight >= 0.0f)
        {
            ASSERT_TRUE(ConnectInternal(ClipNode(clip, 0.25), mixer, 0, 1));
            mixer->SetInputWeight(1, c.secondWeight);
        }
        rig.Prepare(*mixer);
        stridel::SetValueArrayMask(rig.destination->m_ValueMask, true);
        rig.destination->m_Values->m_FloatValues[b] = 9.0f;
        AnimationEvalOutputRef ref = rig.Reference();
        mixer->ProcessAnimation(rig.constant, input, ref);
        EXPECT_EQ(rig.destination->m_ValueMask->m_FloatValues[b] != 0, c.bKept) << c.weight << " " << c.throughScriptNode << " " << c.secondWeight;
        if (c.bKept)
        {
            EXPECT_EQ(rig.destination->m_Values->m_FloatValues[b], 9.0f);
            EXPECT_NEAR(rig.destination->m_Values->m_FloatValues[a], 0.25f, 1e-5f);
        }
    }
    stridel::DestroyValueArrayMask(onlyA, rig.heap);
}

TEST_F(AnimationGraphTest, ADelayedInputDoesNotContributeWhateverItsWeight)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    AnimationMixerPlayable* mixer = Mixer(1);
    AnimationClipPlayable* leaf = ClipNode(clip, 0.5);
    ASSERT_TRUE(ConnectInternal(leaf, mixer, 0, 0));
    mixer->SetInputWeight(0, 1.0f);
    leaf->SetDelay(0.5);
    Rig().Prepare(*mixer);
    stridel::SetValueArrayMask(Rig().destination->m_ValueMask, true);
    Rig().RunAnimation(*mixer);
    EXPECT_FALSE(Written("a"));
}

TEST_F(AnimationGraphTest, BothPassesOfAPreparedThreeLevelGraphAllocateNothing)
{
    AnimationClip* first = RampClip({{"a", 0.0f, 1.0f}}, true);
    AnimationClip* second = RampClip({{"a", 1.0f, 0.0f}, {"b", 0.0f, 1.0f}});
    AnimationMixerPlayable* top = Mixer(2);
    AnimationMixerPlayable* middle = Mixer(2);
    ASSERT_TRUE(ConnectInternal(ClipNode(first, 0.25), middle, 0, 0));
    ASSERT_TRUE(ConnectInternal(ClipNode(second, 0.25), middle, 0, 1));
    ASSERT_TRUE(ConnectInternal(middle, top, 0, 0));
    ASSERT_TRUE(ConnectInternal(ClipNode(second, 0.75), top, 0, 1));
    middle->SetInputWeight(0, 0.5f);
    middle->SetInputWeight(1, 0.5f);
    top->SetInputWeight(0, 0.25f);
    top->SetInputWeight(1, 0.75f);
    Rig().Prepare(*top);
    Rig().RunRootMotion(*top);
    Rig().RunAnimation(*top);

    orvan::test::AllocationCounter counter;
    for (int frame = 0; frame < 4; ++frame)
    {
        Rig().RunRootMotion(*top);
        Rig().RunAnimation(*top);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(counter.Reallocations(), 0);
    // a = 0.25 × (0.5 × 0.25 + 0.5 × 0.75) + 0.75 × 0.25 = 0.3125
    EXPECT_NEAR(Value("a"), 0.3125f, 1e-5f);
}
}  // namespace
