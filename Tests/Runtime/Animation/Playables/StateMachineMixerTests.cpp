// The hooks a controller's state machines drive their mixers with: clip inputs made for a blend tree, the pose
// input index, freezing an interrupted transition and swapping back, and blend-tree weights with mirrored states.
#include "Tests/Runtime/Animation/Playables/AnimationGraphFixture.h"

#include "Runtime/Animation/Playables/AnimationStateMachineMixers.h"

namespace
{
using animgraph_test::AnimationGraphTest;

// Calls the mixer hooks directly on playables made in the fixture's graph, with no state machine
// evaluated, and checks which node sits at which input, with what weight and settings. A state's
// blend tree has its clip inputs first and a pose input last: the clip nodes are made once, then
// given clips, weights and times as states change. The state machine mixer has three inputs for
// current state, next state and pose, and a freeze or a swap moves the nodes between them. Several
// tests also check the rebind and dirty flags, since these edits must not cause preparation that
// isn't needed.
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
    EXPECT_FALSE(tree->NeedsRebind());

    // A new clip marks the node dirty and its output root for a new preparation.
    auto* clip = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(1).source);
    SetClipPlayableClip(*clip, RampClip({{"a", 0.0f, 1.0f}}));
    EXPECT_TRUE(clip->GetBindingsDirty());
    EXPECT_TRUE(tree->GetRebindSubtree());
}

TEST_F(AnimationGraphTest, ThePoseInputIndexIsTakenModuloThree)
{
    auto* mixer = CreateAnimationPlayable<AnimationStateMachineMixerPlayable>(*graph);
    // 2 is the normal arrangement, with the pose after the two states.
    EXPECT_EQ(mixer->GetPoseInputIndex(), 2);
    struct Case
    {
        int32_t n;
        int32_t index;
    };
    // -1 must give 2, while the C++ remainder -1 % 3 is -1, so a negative index needs more than a
    // plain %.
    for (const Case& c : {Case{0, 0}, Case{4, 1}, Case{5, 2}, Case{6, 0}, Case{-1, 2}})
    {
        SetPoseInputIndex(*mixer, c.n);
        EXPECT_EQ(mixer->GetPoseInputIndex(), c.index) << c.n;
    }
}

TEST_F(AnimationGraphTest, AFrozenTransitionIsPoseNextOldCurrentAndTheSwapRestoresTheNormalArrangement)
{
    auto* mixer = CreateAnimationPlayable<AnimationStateMachineMixerPlayable>(*graph);
    // The three inputs have to exist before the nodes are connected to them by index.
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

    // Freezing exchanges inputs 0 and 2 and leaves the next state at 1. The old current state
    // stays connected, but with weight 0, so that the swap can bring it back into use.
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

    // From the frozen arrangement the swap turns all three inputs: next goes from 1 to 0, the old
    // current from 2 to 1 and the pose from 0 back to 2. It also takes back the foot IK that
    // freezing gave the pose.
    SwapToNextState(*mixer);
    EXPECT_EQ(mixer->GetPoseInputIndex(), 2);
    EXPECT_EQ(mixer->GetInput(0).source, next);
    EXPECT_EQ(mixer->GetInput(1).source, current);
    EXPECT_EQ(mixer->GetInput(2).source, pose);
    EXPECT_FALSE(pose->GetFootIK());
    EXPECT_FALSE(mixer->NeedsRebind());

    // A normal swap exchanges the two sides and empties the old one.
    SwapToNextState(*mixer);
    // Inputs 0 and 1 change places while the pose keeps input 2.
    EXPECT_EQ(mixer->GetInput(0).source, current);
    EXPECT_EQ(mixer->GetInput(1).source, next);
    EXPECT_EQ(mixer->GetInputWeight(1), 0.0f);
    EXPECT_EQ(mixer->GetInputWeight(2), 0.0f);

    // Restoring a memory: frozen → freeze, not frozen → swap back, otherwise nothing.
    SyncTransitionState(*mixer, true, false);
    EXPECT_EQ(mixer->GetPoseInputIndex(), 0);
    // The second call with the same state must change nothing; freezing again would exchange
    // inputs 0 and 2 once more.
    SyncTransitionState(*mixer, true, false);
    EXPECT_EQ(mixer->GetPoseInputIndex(), 0);
    SyncTransitionState(*mixer, false, false);
    EXPECT_EQ(mixer->GetPoseInputIndex(), 2);
}

TEST_F(AnimationGraphTest, AMirroredStateFlipsEveryLeafMirrorAndAddsHalfACycle)
{
    auto* tree = CreateAnimationPlayable<AnimationBlendTreePlayable>(*graph);
    PopulateClipInputs(*tree, *graph, 2);
    tree->SetInputCount(3); // the pose input
    tree->boundClipCount = 2;
    stridel::BlendTreeLeaf leafRecords[3];
    // Judging by the checks below, the record holds the weight first, then the speed 2.0, the
    // mirror flag and the cycle offset 0.1.
    leafRecords[0] = {0.25f, 0, 2.0f, false, 0.1f, 0};
    leafRecords[1] = {0.75f, 1, 0.5f, true, 0.2f, 1};
    // A leaf without a clip: it is counted among the three leaves but has no clip input to weight.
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
    // The state's offset 0.3 is added to each leaf's: 0.1 + 0.3 = 0.4 and 0.2 + 0.3 = 0.5.
    // Mirroring adds 0.5 more, giving 0.9 and 1.0, and the 1.0 is not wrapped to 0.
    for (const Case& c : {Case{false, false, 0.4f, 0.5f}, Case{true, true, 0.9f, 1.0f}})
    {
        // Both rounds use the same tree, so the hook has to set the values afresh; adding to those
        // of the first round would fail the second.
        SetBlendTreeWeights(*tree, BlendTreeWeightInputs{}, state, leaves, c.mirror, 0.3f);
        auto* first = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(0).source);
        auto* second = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(1).source);
        EXPECT_EQ(tree->GetInputWeight(0), 0.25f);
        EXPECT_EQ(tree->GetInputWeight(1), 0.75f);
        // State speed times leaf speed: 2.0 * 2.0 = 4.0, and 2.0 * 0.5 = 1.0 for the second leaf.
        EXPECT_EQ(first->GetClipSpeed(), 4.0f);
        EXPECT_EQ(second->GetClipSpeed(), 1.0f);
        EXPECT_EQ(first->GetMirror(), c.firstMirror) << c.mirror;
        // The second leaf is mirrored by itself, so a mirrored state turns its mirror off: the two
        // flags cancel out.
        EXPECT_EQ(second->GetMirror(), !c.firstMirror) << c.mirror;
        EXPECT_NEAR(first->GetCycleOffset(), c.firstOffset, 1e-6f) << c.mirror;
        EXPECT_NEAR(second->GetCycleOffset(), c.secondOffset, 1e-6f) << c.mirror;
    }

    // The pose input is weighted and asked to capture only when enabled.
    auto* pose = CreateAnimationPlayable<AnimationPosePlayable>(*graph);
    // Input 2 comes right after the two clip inputs and had no node until now.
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
    // Both nodes get the same clip, so the weight is the one thing that sets them apart.
    SetClipPlayableClip(*idle, clip);
    // A clip node starts with foot IK on, as the unweighted one shows below, so false here makes
    // the copying visible.
    tree->footIK = false;
    tree->writeDefaultValues = false;
    tree->speed = 2.0f;
    // Both weights are still 0, so no clip is synced and the result is false.
    EXPECT_FALSE(SyncStateClipPlayables(*tree, 1.0f, 1.0f, false, 0.5f, 0.5f, 0.25f));

    tree->SetInputWeight(0, 1.0f);
    EXPECT_TRUE(SyncStateClipPlayables(*tree, 3.0f, 0.5f, true, 0.5f, 0.75f, 0.25f));
    // The clip follows the state time 0.5, scaled by its length, with 0.25 as the previous time.
    // The other time, 0.75, ends up as the normalized time in the state info.
    EXPECT_DOUBLE_EQ(weighted->GetTime(), 0.5 * clip->GetLength());
    EXPECT_FLOAT_EQ(weighted->GetClipPreviousTime(), 0.25f * clip->GetLength());
    EXPECT_FALSE(weighted->GetFootIK());
    EXPECT_FALSE(weighted->GetWriteDefaultValues());
    EXPECT_EQ(weighted->GetCurrentStateTime(), 0.5f);
    EXPECT_EQ(weighted->GetStateInfo().normalizedTime, 0.75f);
    EXPECT_EQ(weighted->GetStateInfo().duration, 3.0f);
    // Speed and modifier are reported side by side, 2.0 and 0.5, not multiplied together.
    EXPECT_EQ(weighted->GetStateInfo().speed, 2.0f);
    EXPECT_EQ(weighted->GetStateInfo().speedModifier, 0.5f);
    // The unweighted clip is left alone.
    EXPECT_TRUE(idle->GetFootIK());
    EXPECT_EQ(idle->GetTime(), 0.0);

    // A parameter-driven state time moves the pair on; without the parameter the previous one is cleared.
    SyncStateClipPlayables(*tree, 3.0f, 0.5f, true, 0.625f, 0.75f, 0.5f);
    // The former current time, 0.5, has become the previous one.
    EXPECT_EQ(weighted->GetPreviousStateTime(), 0.5f);
    EXPECT_EQ(weighted->GetCurrentStateTime(), 0.625f);
    SyncStateClipPlayables(*tree, 3.0f, 0.5f, false, 0.625f, 0.75f, 0.5f);
    // -1 marks that there is no previous state time; real ones in this test are not negative.
    EXPECT_EQ(weighted->GetPreviousStateTime(), -1.0f);
}
TEST_F(AnimationGraphTest, BindingAStatesMotionsGivesEachClipLeafTheNextClipInputInTreeOrder)
{
    AnimationClip* walk = RampClip({{"a", 0.0f, 1.0f}});
    AnimationClip* run = RampClip({{"a", 1.0f, 2.0f}});
    AnimationClip* const clips[] = {walk, nullptr, run};
    // Root, then leaves: clip 2, a leaf without clip, clip 0, and a clip index past the list.
    stridel::BlendTreeNodeConstant nodes[5];
    // The root holds no clip itself; its four children are the leaves in nodes 1 to 4.
    nodes[0].m_BlendType = stridel::kBlendDirect;
    nodes[0].m_ChildCount = 4;
    nodes[1].m_ClipID = 2;
    nodes[3].m_ClipID = 0;
    // The clip list has three entries, so 7 lies outside it and must be treated as no clip, not
    // read.
    nodes[4].m_ClipID = 7;
    stridel::OffsetPtr<stridel::BlendTreeNodeConstant> table[5];
    for (int i = 0; i < 5; ++i)
        table[i] = &nodes[i];
    stridel::BlendTreeConstant tree;
    tree.m_NodeCount = 5;
    tree.m_NodeArray = table;
    stridel::StateConstant state;
    state.m_NameID = 11;
    state.m_PathID = 12;
    state.m_FullPathID = 13;
    state.m_TagID = 14;
    state.m_Loop = true;
    state.m_IKOnFeet = false;
    state.m_WriteDefaultValues = false;
    state.m_Speed = 1.5f;

    auto* blend = CreateAnimationPlayable<AnimationBlendTreePlayable>(*graph);
    PopulateClipInputs(*blend, *graph, 4);
    auto* pose = CreateAnimationPlayable<AnimationPosePlayable>(*graph);
    // Four clip inputs and, at index 4, the pose. The tree below uses three clip inputs, which
    // leaves one spare to show what happens to those left over.
    blend->SetInputCount(5);
    ASSERT_TRUE(ConnectInternal(pose, blend, 0, 4));
    // Looks the node up on each call, so the checks see what is connected at that moment.
    auto clipInput = [&](int32_t i) { return dynamic_cast<AnimationClipPlayable*>(blend->GetInput(i).source); };
    // The last clip input held a clip from an earlier state: it loses it.
    SetClipPlayableClip(*clipInput(3), walk);

    // Without a state nothing changes.
    BindStateMotions(blend, &tree, nullptr, clips, 3);
    EXPECT_EQ(clipInput(0)->GetClip(), nullptr);
    EXPECT_EQ(blend->boundClipCount, 0u);

    BindStateMotions(blend, &tree, &state, clips, 3);
    // Clip 2 goes to input 0. The leaf without a clip id takes no input, so clip 0 follows at
    // input 1. The leaf with index 7 does take input 2 but gets a null clip, which is why three
    // inputs count as bound.
    EXPECT_EQ(clipInput(0)->GetClip(), run);
    EXPECT_EQ(clipInput(1)->GetClip(), walk);
    EXPECT_EQ(clipInput(2)->GetClip(), nullptr);
    EXPECT_EQ(clipInput(3)->GetClip(), nullptr);
    EXPECT_EQ(blend->boundClipCount, 3u);
    for (int32_t i = 0; i < 3; ++i)
    {
        const AnimationPlayableStateInfo& info = clipInput(i)->GetStateInfo();
        EXPECT_EQ(info.nameID, 11u) << i;
        EXPECT_EQ(info.pathID, 12u) << i;
        EXPECT_EQ(info.fullPathID, 13u) << i;
        EXPECT_EQ(info.tagID, 14u) << i;
        EXPECT_TRUE(info.loop) << i;
    }
    // The spare input loses its clip but gets none of the state's ids.
    EXPECT_EQ(clipInput(3)->GetStateInfo().nameID, 0u);
    EXPECT_FALSE(blend->footIK);
    EXPECT_FALSE(blend->writeDefaultValues);
    EXPECT_EQ(blend->speed, 1.5f);
    // The pose input is not a clip input and stays as it was.
    EXPECT_EQ(blend->GetInput(4).source, pose);

    // Binding the same state again changes no clip, so nothing must be prepared again.
    for (int32_t i = 0; i < 4; ++i)
        clipInput(i)->SetBindingsDirty(false);
    // The flags were cleared just above because the first binding set them; any flag set now would
    // come from this call. That includes the spare input, which is already without a clip.
    BindStateMotions(blend, &tree, &state, clips, 3);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(clipInput(i)->GetBindingsDirty()) << i;
}
}  // namespace
