// The hooks a controller's state machines drive their mixers with: clip inputs made for a blend tree, the pose
// input index, freezing an interrupted transition and swapping back, and blend-tree weights with mirrored states.
#include "Tests/Runtime/AnimationPlayables/AnimationGraphFixture.h"

#include "Runtime/Animation/Playables/AnimationStateMachineMixers.h"

namespace
{
using animgraph_test::AnimationGraphTest;

// The inputs get their weights later from SetBlendTreeWeights. Until then a weight of 0 keeps them
// out of the blend.
TEST_F(AnimationGraphTest, PopulatedClipInputsAreUnweightedClipNodesThatAskForNoRebind)
{
    auto* tree = CreateAnimationPlayable<AnimationBlendTreePlayable>(*graph);
    PopulateClipInputs(*tree, *graph, 3);
    ASSERT_EQ(tree->GetInputCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* clip = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(i).source);
        ASSERT_NE(clip, nullptr) << i;
        EXPECT_EQ(tree->GetInputWeight(i), 0.0f) << i;
        EXPECT_EQ(clip->factoryValue, kControllerNodeFactoryValue) << i;
    }
    // Three connections were just made, yet the tree must not ask for a rebind: building the
    // inputs is the engine's own edit, not a script's.
    EXPECT_FALSE(tree->NeedsRebind());

    // A new clip marks the node dirty and its output root for a new preparation.
    auto* clip = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(1).source);
    // The tree has no parent in this test, so it is itself the root that receives the rebind mark.
    SetClipPlayableClip(*clip, RampClip({{"a", 0.0f, 1.0f}}));
    EXPECT_TRUE(clip->GetBindingsDirty());
    EXPECT_TRUE(tree->GetRebindSubtree());
}

TEST_F(AnimationGraphTest, ThePoseInputIndexIsTakenModuloThree)
{
    auto* mixer = CreateAnimationPlayable<AnimationStateMachineMixerPlayable>(*graph);
    // A new mixer expects its pose last, after the two motion inputs 0 and 1.
    EXPECT_EQ(mixer->GetPoseInputIndex(), 2);
    struct Case
    {
        int32_t n;
        int32_t index;
    };
    // The case -1 needs a true modulo: the C++ remainder -1 % 3 is -1, which is no input index,
    // while the expected result is 2.
    for (const Case& c : {Case{0, 0}, Case{4, 1}, Case{5, 2}, Case{6, 0}, Case{-1, 2}})
    {
        SetPoseInputIndex(*mixer, c.n);
        EXPECT_EQ(mixer->GetPoseInputIndex(), c.index) << c.n;
    }
}

TEST_F(AnimationGraphTest, AFrozenTransitionIsPoseNextOldCurrentAndTheSwapRestoresTheNormalArrangement)
{
    auto* mixer = CreateAnimationPlayable<AnimationStateMachineMixerPlayable>(*graph);
    // The inputs must exist before anything is connected to ports 0 to 2.
    mixer->SetInputCount(3);
    auto* current = CreateAnimationPlayable<AnimationBlendTreePlayable>(*graph);
    auto* next = CreateAnimationPlayable<AnimationBlendTreePlayable>(*graph);
    auto* pose = CreateAnimationPlayable<AnimationPosePlayable>(*graph);
    ASSERT_TRUE(ConnectInternal(current, mixer, 0, 0));
    ASSERT_TRUE(ConnectInternal(next, mixer, 0, 1));
    ASSERT_TRUE(ConnectInternal(pose, mixer, 0, 2));
    EXPECT_EQ(GetMotionPlayable(*mixer, true), current);
    EXPECT_EQ(GetMotionPlayable(*mixer, false), next);
    EXPECT_EQ(GetInterruptionPose(*mixer), pose);

    // Freezing exchanges inputs 0 and 2: current, next, pose becomes pose, next, current. The old
    // current state stays connected but loses its weight, and the pose stands in as the source of
    // the transition.
    FreezeInterruptedTransition(*mixer, true, true);
    EXPECT_EQ(mixer->GetPoseInputIndex(), 0);
    EXPECT_TRUE(mixer->IsFrozenWithoutMotion());
    EXPECT_TRUE(pose->GetFootIK());
    EXPECT_EQ(mixer->GetInput(0).source, pose);
    EXPECT_EQ(mixer->GetInput(1).source, next);
    EXPECT_EQ(mixer->GetInput(2).source, current);
    EXPECT_EQ(mixer->GetInputWeight(2), 0.0f);
    // Edits made by the engine itself ask for no rebind.
    EXPECT_FALSE(mixer->NeedsRebind());

    // From the frozen arrangement the swap moves each input down by one and the pose to the end:
    // pose, next, current becomes next, current, pose. The foot IK flag set by the freeze is taken
    // back too.
    SwapToNextState(*mixer);
    EXPECT_EQ(mixer->GetPoseInputIndex(), 2);
    EXPECT_EQ(mixer->GetInput(0).source, next);
    EXPECT_EQ(mixer->GetInput(1).source, current);
    EXPECT_EQ(mixer->GetInput(2).source, pose);
    EXPECT_FALSE(pose->GetFootIK());
    EXPECT_FALSE(mixer->NeedsRebind());

    // A normal swap exchanges the two sides and empties the old one.
    SwapToNextState(*mixer);
    // The variable names keep their first meaning: the node called next was the current state
    // before this swap, so the second swap brings back the starting order.
    EXPECT_EQ(mixer->GetInput(0).source, current);
    EXPECT_EQ(mixer->GetInput(1).source, next);
    EXPECT_EQ(mixer->GetInputWeight(1), 0.0f);
    EXPECT_EQ(mixer->GetInputWeight(2), 0.0f);

    // Restoring a memory: frozen → freeze, not frozen → swap back, otherwise nothing.
    SyncTransitionState(*mixer, true, false);
    EXPECT_EQ(mixer->GetPoseInputIndex(), 0);
    // A second sync to frozen must leave the mixer as it is, so that restoring the same memory
    // repeatedly is harmless.
    SyncTransitionState(*mixer, true, false);
    EXPECT_EQ(mixer->GetPoseInputIndex(), 0);
    SyncTransitionState(*mixer, false, false);
    EXPECT_EQ(mixer->GetPoseInputIndex(), 2);
}

// A leaf's mirror flag is combined with the state's as an exclusive or, so a leaf that is already
// mirrored plays unmirrored in a mirrored state.
TEST_F(AnimationGraphTest, AMirroredStateFlipsEveryLeafMirrorAndAddsHalfACycle)
{
    auto* tree = CreateAnimationPlayable<AnimationBlendTreePlayable>(*graph);
    PopulateClipInputs(*tree, *graph, 2);
    tree->SetInputCount(3); // the pose input
    // Two of the three inputs carry clips; the third is kept for the pose and must not be counted
    // here.
    tree->boundClipCount = 2;
    stridel::BlendTreeLeaf leafRecords[3];
    leafRecords[0] = {0.25f, 0, 2.0f, false, 0.1f, 0};
    leafRecords[1] = {0.75f, 1, 0.5f, true, 0.2f, 1};
    // An index of -1 refers to no clip, so this leaf has no clip input to weight.
    leafRecords[2].m_ClipIndex = -1;
    stridel::BlendTreeLeafOutput leaves{leafRecords, 3, 1.0f};
    stridel::StateConstant state;
    state.m_Speed = 2.0f;
    struct Case
    {
        bool mirror;
        bool firstMirror;
        float firstOffset;
        float secondOffset;
    };
    // Offsets are the leaf's plus the 0.3 passed in, plus 0.5 when mirrored: 0.1 + 0.3 = 0.4, then
    // 0.9. The second reaches 1.0 and is not wrapped to 0. Both cases use the same tree, so values
    // must be replaced, not added up.
    for (const Case& c : {Case{false, false, 0.4f, 0.5f}, Case{true, true, 0.9f, 1.0f}})
    {
        SetBlendTreeWeights(*tree, BlendTreeWeightInputs{}, state, leaves, c.mirror, 0.3f);
        auto* first = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(0).source);
        auto* second = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(1).source);
        EXPECT_EQ(tree->GetInputWeight(0), 0.25f);
        EXPECT_EQ(tree->GetInputWeight(1), 0.75f);
        // The clip speed is the leaf's times the state's: 2.0 * 2.0 = 4.0 here and 0.5 * 2.0 = 1.0
        // for the second.
        EXPECT_EQ(first->GetClipSpeed(), 4.0f);
        EXPECT_EQ(second->GetClipSpeed(), 1.0f);
        EXPECT_EQ(first->GetMirror(), c.firstMirror) << c.mirror;
        EXPECT_EQ(second->GetMirror(), !c.firstMirror) << c.mirror;
        EXPECT_NEAR(first->GetCycleOffset(), c.firstOffset, 1e-6f) << c.mirror;
        EXPECT_NEAR(second->GetCycleOffset(), c.secondOffset, 1e-6f) << c.mirror;
    }

    // The pose input is weighted and asked to capture only when enabled.
    auto* pose = CreateAnimationPlayable<AnimationPosePlayable>(*graph);
    ASSERT_TRUE(ConnectInternal(pose, tree, 0, 2));
    SetBlendTreePoseInput(*tree, true);
    EXPECT_EQ(tree->GetInputWeight(2), 1.0f);
    EXPECT_TRUE(pose->IsCaptureRequested());
    SetBlendTreePoseInput(*tree, false);
    EXPECT_EQ(tree->GetInputWeight(2), 0.0f);
}
TEST_F(AnimationGraphTest, SyncingAStatesClipsSetsTheirTimesFromTheNormalisedStateTimeOnlyWhereWeighted)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    auto* tree = CreateAnimationPlayable<AnimationBlendTreePlayable>(*graph);
    PopulateClipInputs(*tree, *graph, 2);
    tree->SetInputCount(3); // the pose input
    auto* weighted = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(0).source);
    auto* idle = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(1).source);
    SetClipPlayableClip(*weighted, clip);
    SetClipPlayableClip(*idle, clip);
    // Both flags differ from what the clip nodes start with, as the idle clip's foot IK shows
    // below, so finding false on the weighted clip proves that it was copied from the tree.
    tree->footIK = false;
    tree->writeDefaultValues = false;
    tree->speed = 2.0f;
    // The result tells whether any clip was synced: all weights are still 0, so it is false.
    EXPECT_FALSE(SyncStateClipPlayables(*tree, 1.0f, 1.0f, false, 0.5f, 0.5f, 0.25f));

    tree->SetInputWeight(0, 1.0f);
    EXPECT_TRUE(SyncStateClipPlayables(*tree, 3.0f, 0.5f, true, 0.5f, 0.75f, 0.25f));
    // The clip's time comes from the state time 0.5, while the 0.75 passed after it only ends up
    // in the state info.
    EXPECT_DOUBLE_EQ(weighted->GetTime(), 0.5 * clip->GetLength());
    EXPECT_FLOAT_EQ(weighted->GetClipPreviousTime(), 0.25f * clip->GetLength());
    EXPECT_FALSE(weighted->GetFootIK());
    EXPECT_FALSE(weighted->GetWriteDefaultValues());
    EXPECT_EQ(weighted->GetCurrentStateTime(), 0.5f);
    EXPECT_EQ(weighted->GetStateInfo().normalizedTime, 0.75f);
    EXPECT_EQ(weighted->GetStateInfo().duration, 3.0f);
    // The speed and its modifier are kept apart: 2.0 stays 2.0 and is not multiplied by 0.5.
    EXPECT_EQ(weighted->GetStateInfo().speed, 2.0f);
    EXPECT_EQ(weighted->GetStateInfo().speedModifier, 0.5f);
    // The unweighted clip is left alone.
    EXPECT_TRUE(idle->GetFootIK());
    EXPECT_EQ(idle->GetTime(), 0.0);

    // A parameter-driven state time moves the pair on; without the parameter the previous one is cleared.
    SyncStateClipPlayables(*tree, 3.0f, 0.5f, true, 0.625f, 0.75f, 0.5f);
    EXPECT_EQ(weighted->GetPreviousStateTime(), 0.5f);
    EXPECT_EQ(weighted->GetCurrentStateTime(), 0.625f);
    SyncStateClipPlayables(*tree, 3.0f, 0.5f, false, 0.625f, 0.75f, 0.5f);
    // -1 marks that there is no previous state time, since 0 would be a valid one.
    EXPECT_EQ(weighted->GetPreviousStateTime(), -1.0f);
}
}  // namespace
