// The rules every animation node shares: flags, connections made by the engine versus by users, inputs found
// through nodes of other kinds, the output root, preparation of a subtree, and the Animator output's registration
// and phases.
#include "Tests/Runtime/Animation/Playables/AnimationGraphFixture.h"

#include "Runtime/Animation/Animator.h"

namespace
{
using animgraph_test::AnimationGraphTest;

// A node of another kind (a script node), transparent to the passes.
constexpr uint32_t kScriptKind = 1;

TEST_F(AnimationGraphTest, ANewNodeHasEveryFlagClearAndItsBuffersFromItsOwnAllocator)
{
    AnimationMixerPlayable* node = Mixer(0);
    EXPECT_EQ(node->GetKind(), kAnimationPlayableKind);
    EXPECT_FALSE(node->GetTopologyChanged());
    EXPECT_FALSE(node->GetNeedsCapturePass());
    EXPECT_FALSE(node->GetBindingsDirty());
    EXPECT_FALSE(node->GetRebindSubtree());
    EXPECT_FALSE(node->GetBindingsAllocated());
    // Addresses are compared, so the kind interface has to be the node's own allocator and not
    // merely an equal one.
    EXPECT_EQ(node->GetKindInterface(), &node->GetAllocator());
}

// Both connect calls take the source, the destination, the source's output port and the
// destination's input port, in that order. The two mixers differ only in which call joined them,
// so the flag can come from nothing else.
TEST_F(AnimationGraphTest, EngineConnectionsLeaveNoRebindWhileUserConnectionsAskForOneUntilTheNextCapture)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    AnimationMixerPlayable* engineBuilt = Mixer(1);
    ASSERT_TRUE(ConnectInternal(ClipNode(clip), engineBuilt, 0, 0));
    EXPECT_FALSE(engineBuilt->NeedsRebind());

    AnimationMixerPlayable* userBuilt = Mixer(1);
    ASSERT_TRUE(ConnectPlayables(ClipNode(clip), userBuilt, 0, 0));
    EXPECT_TRUE(userBuilt->NeedsRebind());
    // A rebind captures, which clears the flag on the whole subtree.
    userBuilt->CapturePose(Rig().constant, nullptr);
    EXPECT_FALSE(userBuilt->NeedsRebind());

    // A change deep down shows at the top.
    AnimationMixerPlayable* top = Mixer(1);
    // Joined by the engine's call and after the capture, so this link asks for no rebind itself.
    // What the top reports below must come from the user connection made under it.
    ASSERT_TRUE(ConnectInternal(userBuilt, top, 0, 0));
    // The mixer was made with one input, already taken; the second connection needs port 1 to
    // exist first.
    userBuilt->SetInputCount(2);
    ASSERT_TRUE(ConnectPlayables(ClipNode(clip), userBuilt, 0, 1));
    EXPECT_TRUE(top->NeedsRebind());
}

// Output port n of a script node stands for its input n. The mixer's input 1 comes from the
// script's port 1, which leads to the script's input 1 and so to the second clip; mixing up the
// two port numbers would return the wrong clip.
TEST_F(AnimationGraphTest, InputsAreFoundThroughScriptNodesAtTheConnectionsSourcePort)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    AnimationClipPlayable* first = ClipNode(clip);
    AnimationClipPlayable* second = ClipNode(clip);
    Playable* script = CreatePlayable(*graph, kScriptKind);
    script->SetInputCount(2);
    script->SetOutputCount(2);
    ASSERT_TRUE(ConnectPlayables(first, script, 0, 0));
    ASSERT_TRUE(ConnectPlayables(second, script, 0, 1));
    // Three inputs with two connected: input 2 exists but is empty, while 3 and -1 lie outside the
    // range. All three must give null and not a failure.
    AnimationMixerPlayable* mixer = Mixer(3);
    ASSERT_TRUE(ConnectPlayables(script, mixer, 0, 0));
    ASSERT_TRUE(ConnectPlayables(script, mixer, 1, 1));
    EXPECT_EQ(ResolveAnimationInput(*mixer, 0), first);
    EXPECT_EQ(ResolveAnimationInput(*mixer, 1), second);

    struct Case
    {
        const char* name;
        int32_t index;
    };
    for (const Case& c : {Case{"empty input", 2}, Case{"past the inputs", 3}, Case{"negative", -1}})
        EXPECT_EQ(ResolveAnimationInput(*mixer, c.index), nullptr) << c.name;

    // A script port beyond the script node's inputs gives nothing.
    Playable* narrow = CreatePlayable(*graph, kScriptKind);
    narrow->SetInputCount(1);
    narrow->SetOutputCount(3);
    // The script has three outputs but one input. The mixer hangs on output 2, and as there is no
    // input 2 to follow, the clip on input 0 must not be returned in its place.
    ASSERT_TRUE(ConnectPlayables(ClipNode(clip), narrow, 0, 0));
    AnimationMixerPlayable* other = Mixer(1);
    ASSERT_TRUE(ConnectPlayables(narrow, other, 2, 0));
    EXPECT_EQ(ResolveAnimationInput(*other, 0), nullptr);
}

TEST_F(AnimationGraphTest, TheOutputRootStopsAtANodeWithTwoOutputsSoOnlyTheNodeIsMarkedDirty)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    AnimationClipPlayable* leaf = ClipNode(clip);
    AnimationMixerPlayable* middle = Mixer(1);
    AnimationMixerPlayable* top = Mixer(1);
    ASSERT_TRUE(ConnectInternal(leaf, middle, 0, 0));
    ASSERT_TRUE(ConnectInternal(middle, top, 0, 0));
    EXPECT_EQ(FindOutputRoot(*leaf), top);
    // The leaf carries the dirty flag and the root carries the request to rebind below it. The
    // middle mixer gets neither, so code that looks for pending work has to ask the root or the
    // node itself, not a node between them.
    MarkBindingsDirty(*leaf);
    EXPECT_TRUE(leaf->GetBindingsDirty());
    EXPECT_TRUE(top->GetRebindSubtree());
    EXPECT_FALSE(middle->GetRebindSubtree());

    // A root below a script node is the last animation node.
    Playable* script = CreatePlayable(*graph, kScriptKind);
    script->SetInputCount(1);
    ASSERT_TRUE(ConnectPlayables(top, script, 0, 0));
    EXPECT_EQ(FindOutputRoot(*leaf), top);

    AnimationClipPlayable* shared = ClipNode(clip);
    // With two outputs there is no single way up, so the search gives null and marking has no root
    // to tell. Only the shared node's own flag shows the change, and neither mixer above it learns
    // of it.
    shared->SetOutputCount(2);
    AnimationMixerPlayable* a = Mixer(1);
    AnimationMixerPlayable* b = Mixer(1);
    ASSERT_TRUE(ConnectInternal(shared, a, 0, 0));
    ASSERT_TRUE(ConnectInternal(shared, b, 1, 0));
    EXPECT_EQ(FindOutputRoot(*shared), nullptr);
    MarkBindingsDirty(*shared);
    EXPECT_TRUE(shared->GetBindingsDirty());
    EXPECT_FALSE(a->GetRebindSubtree());
    EXPECT_FALSE(b->GetRebindSubtree());
}

// Follows one subtree through its states: never prepared, prepared, dirtied at the leaf, prepared
// again. The question is put to the top each time, so a change in the leaf has to be visible from
// there.
TEST_F(AnimationGraphTest, PreparationRebuildsOnlyDirtyOrUnpreparedNodesAndClearsTheRebindFlags)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    AnimationClipPlayable* leaf = ClipNode(clip);
    AnimationMixerPlayable* top = Mixer(1);
    ASSERT_TRUE(ConnectInternal(leaf, top, 0, 0));
    EXPECT_TRUE(SubtreeNeedsPreparation(*top));
    Rig().Prepare(*top);
    EXPECT_TRUE(top->GetBindingsAllocated());
    EXPECT_TRUE(leaf->GetBindingsAllocated());
    ASSERT_NE(leaf->GetCurrentSamples(), nullptr);
    EXPECT_FALSE(SubtreeNeedsPreparation(*top));

    const stridel::ClipSampleBuffer* before = leaf->GetCurrentSamples();
    // This sets two flags, one on the leaf and one on the top as its root. The next preparation
    // has to clear both, or the subtree would go on asking for work.
    MarkBindingsDirty(*leaf);
    EXPECT_TRUE(SubtreeNeedsPreparation(*top));
    Rig().Prepare(*top);
    EXPECT_FALSE(leaf->GetBindingsDirty());
    EXPECT_FALSE(top->GetRebindSubtree());
    EXPECT_NE(leaf->GetCurrentSamples(), nullptr);
    (void)before;

    // A node without a clip stays unprepared.
    AnimationClipPlayable* empty = ClipNode(nullptr);
    Rig().Prepare(*empty);
    EXPECT_FALSE(empty->GetBindingsAllocated());
}

TEST_F(AnimationGraphTest, ScriptNodesThatFeedEachOtherEndTheSearchInsteadOfLoopingForever)
{
    // Connections refuse cycles; input slots set directly can still make one, and the search must end.
    Playable* a = CreatePlayable(*graph, kScriptKind);
    Playable* b = CreatePlayable(*graph, kScriptKind);
    a->SetInputCount(1);
    b->SetInputCount(1);
    // The qualified call runs the base class version directly, not an override, and sets the slot
    // without a connect call that would refuse the cycle. The path is then mixer to a, a to b, b
    // back to a, with no animation node to find on it.
    a->Playable::SetInputConnection(b, 0, 0);
    b->Playable::SetInputConnection(a, 0, 0);
    AnimationMixerPlayable* mixer = Mixer(1);
    mixer->Playable::SetInputConnection(a, 0, 0);
    EXPECT_EQ(ResolveAnimationInput(*mixer, 0), nullptr);
    // Leave no dangling links for the graph's teardown.
    a->Playable::SetInputConnection(nullptr, 0, 0);
    b->Playable::SetInputConnection(nullptr, 0, 0);
    mixer->Playable::SetInputConnection(nullptr, 0, 0);
}

// The clip's one event is at time 0 and the node stands at 0.25. Three collections show the rule:
// weight 1 gives a record of 1, the drop to 0 gives one record of 0, and a further collection at 0
// gives none, because the leaf's remembered event weight is already 0.
TEST_F(AnimationGraphTest, ClipEventsReachClipsBehindZeroWeightInputsWithWeightZero)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}}, false, true);
    AnimationClipPlayable* leaf = ClipNode(clip, 0.25);
    AnimationMixerPlayable* mixer = Mixer(1);
    ASSERT_TRUE(ConnectInternal(leaf, mixer, 0, 0));
    mixer->SetInputWeight(0, 1.0f);
    Rig().Prepare(*mixer);
    dynamic_array<ClipPlayableEventRecord> records(kMemTempAlloc);
    mixer->CollectClipEvents(records, 1.0f);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].weight, 1.0f);
    mixer->SetInputWeight(0, 0.0f);
    // Cleared before each further collection, so the size counts the records of one call.
    records.clear();
    mixer->CollectClipEvents(records, 1.0f);
    // The drop to zero leaves one last record of weight 0.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].weight, 0.0f);
    EXPECT_EQ(leaf->GetEventWeight(), 0.0f);
    records.clear();
    mixer->CollectClipEvents(records, 1.0f);
    EXPECT_TRUE(records.empty());
}

class AnimatorOutputTest : public AnimationGraphTest
{
protected:
    Animator* MakeAnimator(int32_t updateMode)
    {
        Animator* animator = CreateObject<Animator>(kMemResource);
        animator->SetUpdateMode(updateMode);
        // Kept with the objects freed after the graph, because an output still bound to the
        // Animator leaves its list when the graph is destroyed.
        others.push_back(animator);
        return animator;
    }
};

// The requests come in a fixed order, first batch pass and then second, and the second pass has
// the higher phase in all four cases. Only update mode 1 moves the pair, to 0 and 1; an output
// without a target uses the same phases as mode 0.
TEST_F(AnimatorOutputTest, TheOutputAsksForTheBatchPassesInThePhasesOfItsTargetsUpdateMode)
{
    struct Case
    {
        const char* name;
        int32_t updateMode; // -1: no target
        int32_t first;
        int32_t second;
    };
    const Case cases[] = {
        {"normal", 0, 3, 4},
        {"fixed", 1, 0, 1},
        {"unscaled", 2, 3, 4},
        {"no target", -1, 3, 4},
    };
    for (const Case& c : cases)
    {
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", c.updateMode < 0 ? nullptr : MakeAnimator(c.updateMode));
        ASSERT_NE(output, nullptr);
        // A new list for each case, so the two requests counted are those of this output alone.
        dynamic_array<PlayableOutputPhaseRequest> requests(kMemTempAlloc);
        output->CollectPhaseCallbacks(requests);
        ASSERT_EQ(requests.size(), 2u) << c.name;
        EXPECT_EQ(requests[0].callback, &AnimatorFirstBatchPassCallback) << c.name;
        EXPECT_EQ(requests[0].phase, c.first) << c.name;
        EXPECT_EQ(requests[1].callback, &AnimatorSecondBatchPassCallback) << c.name;
        EXPECT_EQ(requests[1].phase, c.second) << c.name;
        EXPECT_EQ(output->GetAcceptedPlayableKind(), 0);
    }
}

TEST_F(AnimatorOutputTest, TheOutputRegistersWithItsTargetResolvesItsSourceAndLeavesWhenRetargetedOrGone)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    Animator* animator = MakeAnimator(0);
    Animator* other = MakeAnimator(0);
    EXPECT_FALSE(animator->HasBoundPlayables());
    AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", animator);
    EXPECT_TRUE(animator->HasBoundPlayables());
    EXPECT_EQ(output->GetOutputTarget(), animator);

    // The source is resolved through a script node at the source port.
    AnimationClipPlayable* leaf = ClipNode(clip);
    Playable* script = CreatePlayable(*graph, kScriptKind);
    script->SetInputCount(1);
    ASSERT_TRUE(ConnectPlayables(leaf, script, 0, 0));
    EXPECT_FALSE(output->SetSourcePlayable(script)); // the output takes animation nodes only
    ASSERT_TRUE(output->SetSourcePlayable(leaf));
    EXPECT_EQ(output->GetResolvedSource(), leaf);

    // Retargeting has to do both halves: leave the old Animator's list and join the new one's. If
    // the old entry stayed, that Animator would still count this output as bound.
    output->SetOutputTarget(other);
    EXPECT_FALSE(animator->HasBoundPlayables());
    EXPECT_TRUE(other->HasBoundPlayables());

    // The Animator's destruction tells the output, which forgets it.
    DeleteObject(other);
    // The Animator just deleted was the last one made, so it is the last entry. Left in the list,
    // it would be deleted a second time in TearDown.
    others.pop_back();
    EXPECT_EQ(output->GetOutputTarget(), nullptr);

    // A destroyed output leaves its target's list.
    output->SetOutputTarget(animator);
    EXPECT_TRUE(animator->HasBoundPlayables());
    // This takes the graph and the output with it, so neither pointer may be used below. TearDown
    // makes the same call again later.
    DestroyDirectorManager();
    EXPECT_FALSE(animator->HasBoundPlayables());
}

TEST_F(AnimatorOutputTest, APassNeverPreparesASourceAndCompletesWhatNobodyWroteWithTheDefaults)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    // This clip is never played. It is there so that the rig, built from all the clips, has a
    // binding for "b" that the played clip does not write.
    RampClip({{"b", 0.0f, 1.0f}});
    AnimationClipPlayable* leaf = ClipNode(clip, 0.5);
    AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", MakeAnimator(0));
    ASSERT_TRUE(output->SetSourcePlayable(leaf));
    orvan::test::AnimationPassRig& rig = Rig();
    AnimationEvalOutputRef ref = rig.Reference();

    // Preparation belongs to the main thread before the passes: an unprepared source is not evaluated.
    EXPECT_FALSE(EvaluateOutputPass(*output, rig.constant, rig.animationInput, ref, false));
    EXPECT_FALSE(leaf->GetBindingsAllocated());
    EXPECT_FALSE(Written("a"));

    PrepareOutputSubtree(*output, rig.constant);
    EXPECT_TRUE(leaf->GetBindingsAllocated());
    // 0.875 is not what a 0 to 1 ramp gives at time 0.5, so the value read back can only be the
    // default. It is also exact in binary, which allows the comparison without a tolerance.
    rig.defaults->m_FloatValues[rig.FloatIndex(animgraph_test::PathHash("child"), animgraph_test::PathHash("b"))] = 0.875f;
    // Set by hand to show that the root-motion pass below uses it up: the flag is clear before the
    // animation pass runs.
    leaf->SetNeedsCapturePass(true);
    EXPECT_TRUE(EvaluateOutputPass(*output, rig.constant, rig.rootMotionInput, ref, true));
    EXPECT_FALSE(leaf->GetNeedsCapturePass());
    EXPECT_TRUE(EvaluateOutputPass(*output, rig.constant, rig.animationInput, ref, false));
    EXPECT_NEAR(Value("a"), 0.5f, 1e-5f);
    // "b" is no curve of this clip: the Animator's default fills it.
    EXPECT_TRUE(Written("b"));
    EXPECT_EQ(Value("b"), 0.875f);
}
}  // namespace
