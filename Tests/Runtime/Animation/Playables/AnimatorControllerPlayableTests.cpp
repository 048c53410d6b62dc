// The controller playable over small controllers: the sub-graph it builds, its parameter answers, the state
// machines it advances each frame, the layer weights, state queries, and compaction and restore of its memory.
#include "Tests/Runtime/Animation/Playables/AnimationGraphFixture.h"

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationStateMachineMixers.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"

namespace ctrlplayable_test
{
using animgraph_test::AnimationGraphTest;
using namespace orvan::test;

// Builds small controllers from a constant made in code, wraps them in playables and drives them
// by hand. Controller makes the asset, Playable puts a node for it in the fixture's graph, and
// Info reads back a state of layer 0. The tests set parameters on the node, step it with
// UpdateStateMachines or PrepareFrame, and then look at the mixers, the state slots and the
// controller memory. No Animator or output takes part, so time moves just when a test steps it.
class ControllerPlayableTest : public AnimationGraphTest
{
protected:
    AnimatorController* Controller(const HighlightControllerOptions& options = {}, bool multiThreaded = true)
    {
        auto* controller = CreateObject<AnimatorController>(kMemAnimation);
        controller->SetName("CellHighlight");
        others.push_back(controller);
        stridel::ControllerConstant* constant = BuildHighlightControllerConstant(controller->GetAllocator(), options);
        // The constant is allocated from the controller's own allocator and handed over with its
        // measured size, which can be taken only once it is built.
        controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
        controller->SetMultiThreadedStateMachine(multiThreaded);
        return controller;
    }

    AnimatorControllerPlayable* Playable(AnimatorController* controller)
    {
        auto* node = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        // Setting the controller is what builds the sub-graph; a node without this call stays
        // invalid, which some tests use on purpose.
        node->SetAnimatorController(controller);
        return node;
    }

    // Pass ok where the slot may be empty, as the next-state slot is outside a transition. Without
    // it a failed query goes unnoticed and the returned fields mean nothing.
    static AnimationPlayableStateInfo Info(const AnimatorControllerPlayable& node, int32_t which, bool* ok = nullptr)
    {
        AnimationPlayableStateInfo info;
        const bool found = node.GetLayerStateInfo(0, which, info);
        if (ok != nullptr)
            *ok = found;
        return info;
    }
};

TEST_F(ControllerPlayableTest, BuildsOneStateMachineMixerPerLayerWithTwoBlendTreesAndAPose)
{
    AnimatorControllerPlayable* node = Playable(Controller({2}));
    ASSERT_TRUE(node->IsValid());
    ASSERT_EQ(node->GetInputCount(), 1);
    auto* layers = dynamic_cast<AnimationLayerMixerPlayable*>(node->GetInput(0).source);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers, node->GetLayerMixer());
    ASSERT_EQ(layers->GetInputCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* mixer = dynamic_cast<AnimationStateMachineMixerPlayable*>(layers->GetInput(i).source);
        ASSERT_NE(mixer, nullptr) << i;
        EXPECT_EQ(mixer, node->GetStateMachineMixer(static_cast<uint32_t>(i), 0)) << i;
        // Inputs 0 and 1 are the two blend trees and input 2 is the pose. The start state has the
        // full weight on input 0, so nothing is blended yet.
        ASSERT_EQ(mixer->GetInputCount(), 3) << i;
        EXPECT_EQ(mixer->GetPoseInputIndex(), 2) << i;
        EXPECT_EQ(mixer->GetInputWeight(0), 1.0f) << i;
        EXPECT_EQ(mixer->GetInputWeight(1), 0.0f) << i;
        EXPECT_NE(dynamic_cast<AnimationPosePlayable*>(mixer->GetInput(2).source), nullptr) << i;
        for (int32_t side = 0; side < 2; ++side)
        {
            auto* tree = dynamic_cast<AnimationBlendTreePlayable*>(mixer->GetInput(side).source);
            ASSERT_NE(tree, nullptr) << i << " " << side;
            ASSERT_EQ(tree->GetInputCount(), 1) << "no leaves, then the pose";
            EXPECT_NE(dynamic_cast<AnimationPosePlayable*>(tree->GetInput(0).source), nullptr);
            EXPECT_EQ(tree->factoryValue, kControllerNodeFactoryValue);
        }
    }
    EXPECT_FALSE(node->GetTopologyChanged());

    // The same controller again changes nothing.
    AnimationLayerMixerPlayable* before = node->GetLayerMixer();
    node->SetAnimatorController(node->GetAnimatorController());
    EXPECT_EQ(node->GetLayerMixer(), before);
}

TEST_F(ControllerPlayableTest, ParameterOperationsAnswerTheirStatus)
{
    AnimatorControllerPlayable* node = Playable(Controller());
    // Never given a controller, so its calls answer with the invalid status rather than not found.
    AnimatorControllerPlayable* invalid = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
    // The three start values differ from what the gets should write, so a get that leaves its
    // output untouched shows up.
    float f = 9.0f;
    int32_t n = 9;
    bool b = true;
    EXPECT_EQ(node->GetFloat(kHighlightFloatID, f), kAnimatorParameterSet);
    EXPECT_EQ(f, 0.5f) << "the default value";
    EXPECT_EQ(node->GetInteger(kHighlightIntID, n), kAnimatorParameterSet);
    EXPECT_EQ(n, 2);

    struct Case
    {
        const char* name;
        int32_t status;
        int32_t expected;
    };
    // The calls run here, in the order listed, as a braced list guarantees. By the time the loop
    // compares statuses, the sets have taken effect and the failed gets have written their
    // outputs.
    const Case cases[] = {
        {"set bool", node->SetBool(kHighlightBoolID, true), kAnimatorParameterSet},
        {"set trigger", node->SetTrigger(kHighlightTriggerID), kAnimatorParameterSet},
        {"set bool on a trigger", node->SetBool(kHighlightTriggerID, true), kAnimatorParameterSet},
        {"set float", node->SetFloat(kHighlightFloatID, 2.0f), kAnimatorParameterSet},
        {"set int", node->SetInteger(kHighlightIntID, 7), kAnimatorParameterSet},
        {"bool as float", node->SetFloat(kHighlightBoolID, 1.0f), kAnimatorParameterTypeMismatch},
        {"int as float", node->GetFloat(kHighlightIntID, f), kAnimatorParameterTypeMismatch},
        {"float as bool", node->SetBool(kHighlightFloatID, true), kAnimatorParameterTypeMismatch},
        {"trigger on an int", node->SetTrigger(kHighlightIntID), kAnimatorParameterTypeMismatch},
        {"unknown", node->SetBool(0x9999, true), kAnimatorParameterNotFound},
        {"unknown get", node->GetInteger(0x9999, n), kAnimatorParameterNotFound},
        {"invalid playable", invalid->SetBool(kHighlightBoolID, true), kAnimatorControllerPlayableInvalid},
        {"invalid get", invalid->GetBool(kHighlightBoolID, b), kAnimatorControllerPlayableInvalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, c.expected) << c.name;
    // The first get left 0.5 here and the mismatched get on the int overwrote it; n likewise went
    // from 2 to 0 and b from true to false.
    EXPECT_EQ(f, 0.0f) << "a failed get writes 0";
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(b);
    // Still true from the first case: the refused SetFloat on the same parameter did not alter it.
    EXPECT_EQ(node->GetBool(kHighlightBoolID, b), kAnimatorParameterSet);
    EXPECT_TRUE(b);
    EXPECT_EQ(node->ResetTrigger(kHighlightTriggerID), kAnimatorParameterSet);
    // A trigger can be read as a bool, just as SetBool was accepted on it above.
    EXPECT_EQ(node->GetBool(kHighlightTriggerID, b), kAnimatorParameterSet);
    EXPECT_FALSE(b);
}

TEST_F(ControllerPlayableTest, TheBoolMovesTheLayerFromOffToOnOverAQuarterSecond)
{
    AnimatorControllerPlayable* node = Playable(Controller());
    EXPECT_EQ(Info(*node, kCurrentStateSlot).nameID, kHighlightOffNameID);
    bool ok = true;
    Info(*node, kNextStateSlot, &ok);
    EXPECT_FALSE(ok) << "no next state outside a transition";

    ASSERT_EQ(node->SetBool(kHighlightBoolID, true), kAnimatorParameterSet);
    // This update starts the transition but does not advance it, so the progress read below is
    // still 0.
    node->UpdateStateMachines(0.05f);
    ASSERT_TRUE(node->IsLayerInTransition(0));
    EXPECT_EQ(Info(*node, kNextStateSlot).nameID, kHighlightOnNameID);
    float previous = node->GetLayerStateMachineMemory(0)->m_TransitionTime;
    EXPECT_EQ(previous, 0.0f);
    int frames = 0;
    // The cap of 20 ends the loop if the transition never finishes. Each step adds 0.05 / 0.25 =
    // 0.2, so the progress reads 0.2, 0.4, 0.6 and 0.8, and the fifth update completes it.
    while (node->IsLayerInTransition(0) && frames < 20)
    {
        node->UpdateStateMachines(0.05f);
        ++frames;
        const float progress = node->GetLayerStateMachineMemory(0)->m_TransitionTime;
        // Progress is checked just while the transition runs; once it has ended, the value need
        // not lie below 1 or above the previous one.
        if (node->IsLayerInTransition(0))
        {
            EXPECT_GT(progress, previous);
            EXPECT_LT(progress, 1.0f);
        }
        previous = progress;
    }
    EXPECT_EQ(frames, 5) << "0.25 s at 0.05 s a frame";
    EXPECT_EQ(Info(*node, kCurrentStateSlot).nameID, kHighlightOnNameID);
    // The state just left stays readable in the exit slot after the transition is over.
    EXPECT_EQ(Info(*node, kExitStateSlot).nameID, kHighlightOffNameID);
    const AnimationPlayableStateInfo info = Info(*node, kCurrentStateSlot);
    EXPECT_TRUE(info.loop);
    // The offset of 2 is how the test's controller constant numbers its full paths, not a rule of
    // the playable.
    EXPECT_EQ(info.fullPathID, kHighlightOnNameID + 2);

    node->SetBool(kHighlightBoolID, false);
    node->UpdateStateMachines(0.05f);
    EXPECT_TRUE(node->IsLayerInTransition(0));
    EXPECT_EQ(Info(*node, kNextStateSlot).nameID, kHighlightOffNameID);
}

TEST_F(ControllerPlayableTest, ConsumedTriggersAreClearedAfterTheFrameAndOthersStay)
{
    HighlightControllerOptions options;
    // Two layers read the same trigger. If the first to use it cleared it at once, the second
    // would stay in its state, so clearing has to wait until both are evaluated.
    options.layers = 2;
    options.triggerTransition = true;
    AnimatorControllerPlayable* node = Playable(Controller(options));
    node->SetTrigger(kHighlightTriggerID);
    node->UpdateStateMachines(0.05f);
    bool b = true;
    node->GetBool(kHighlightTriggerID, b);
    EXPECT_FALSE(b) << "consumed";
    EXPECT_TRUE(node->IsLayerInTransition(0));
    EXPECT_TRUE(node->IsLayerInTransition(1)) << "still set for the second layer in the same evaluation";

    // In "On", held by the bool, nothing reads the trigger.
    node->SetBool(kHighlightBoolID, true);
    // Eight updates make 0.4 s, enough for the running transition to end; the assertion below
    // confirms it before the trigger is set again.
    for (int i = 0; i < 8; ++i)
        node->UpdateStateMachines(0.05f);
    ASSERT_FALSE(node->IsLayerInTransition(0));
    node->SetTrigger(kHighlightTriggerID);
    node->UpdateStateMachines(0.05f);
    node->GetBool(kHighlightTriggerID, b);
    // No transition used the trigger, so it is kept for a later frame.
    EXPECT_TRUE(b);
}

TEST_F(ControllerPlayableTest, LayerZeroAlwaysWeighsOneAndUpperLayersFollowTheMemory)
{
    AnimatorControllerPlayable* node = Playable(Controller({2, 0.5f}));
    // The memory is handed out as const; the cast lets the test write weights directly, without
    // the playable's own setters.
    auto* memory = const_cast<stridel::ControllerMemory*>(node->GetControllerMemory());
    // Zero on purpose: the sync must still give layer 0 a weight of 1 and not copy this.
    memory->m_LayerWeights[0] = 0.0f;
    memory->m_LayerWeights[1] = 0.25f;
    // Writing the memory does not touch the mixer; this call carries the weights over.
    node->SyncLayerWeights();
    AnimationLayerMixerPlayable* layers = node->GetLayerMixer();
    EXPECT_EQ(layers->GetInputWeight(0), 1.0f);
    EXPECT_EQ(layers->GetLayerWeight(0), 1.0f);
    // The layer weight is kept apart from the input weight: the mixer remembers 0.25 even while
    // the input itself counts for nothing.
    EXPECT_EQ(layers->GetLayerWeight(1), 0.25f);
    // Without motions the upper layer's state machine has no weighted input, so its auto weight is 0.
    EXPECT_EQ(layers->GetInputWeight(1), 0.0f);
}

TEST_F(ControllerPlayableTest, LayerIndicesOutOfRangeAndInvalidControllersAreReported)
{
    // The default options give one layer, so 5 lies above the valid range and -1 below it.
    AnimatorControllerPlayable* node = Playable(Controller());
    {
        // The inner scope ends this capture before the second one below begins.
        LogCapture log;
        AnimationPlayableStateInfo info;
        EXPECT_FALSE(node->GetLayerStateInfo(5, kCurrentStateSlot, info));
        EXPECT_FALSE(node->CheckLayerIndex(-1));
        EXPECT_TRUE(log.HasMessage("Invalid Layer Index '5'"));
        EXPECT_TRUE(log.HasMessage("Invalid Layer Index '-1'"));
    }
    // No controller constant is set, which is what makes this controller invalid.
    auto* empty = CreateObject<AnimatorController>(kMemAnimation);
    empty->SetName("Broken");
    others.push_back(empty);
    // Opened before the playable is made, since the message is logged while the controller is
    // being set.
    LogCapture log;
    AnimatorControllerPlayable* broken = Playable(empty);
    EXPECT_TRUE(log.HasMessage("The Animator Controller (Broken) you have used is not valid. Animations will not play"));
    EXPECT_FALSE(broken->IsValid());
    EXPECT_EQ(broken->GetInputCount(), 0) << "no sub-graph";
    EXPECT_EQ(broken->GetLayerCount(), 0);
    EXPECT_EQ(broken->SetTrigger(kHighlightTriggerID), kAnimatorControllerPlayableInvalid);
}

TEST_F(ControllerPlayableTest, JobEvaluationFollowsTheControllersFlag)
{
    // A playable with no controller has no flag to follow and allows jobs.
    EXPECT_TRUE(CreateAnimationPlayable<AnimatorControllerPlayable>(*graph)->CanEvaluateInJob());
    EXPECT_TRUE(Playable(Controller({}, true))->CanEvaluateInJob());
    EXPECT_FALSE(Playable(Controller({}, false))->CanEvaluateInJob());
}

TEST_F(ControllerPlayableTest, ACompactedMemoryIsRestoredAndHoldsUntilForced)
{
    HighlightControllerOptions options;
    options.layers = 2;
    AnimatorControllerPlayable* node = Playable(Controller(options));
    // A bool set before the memory moves: the sets after compaction and restore must reach the memory as it is then.
    EXPECT_EQ(node->SetBool(kHighlightBoolID, false), kAnimatorParameterSet);
    // Advances the state by 0.1 s, so the saved memory holds a time that differs from a fresh
    // start; the check for 0.1 after the restore relies on it.
    node->UpdateStateMachines(0.1f);
    node->CompactControllerMemory(node->GetAllocator());
    ASSERT_GT(node->GetCompactSize(), 0u);
    ASSERT_TRUE(node->IsValid());

    // The copy lives in an allocator of its own, apart from the node's memory, which goes on
    // changing below.
    stridel::memory::HeapAllocator saveAlloc(kMemAnimation);
    stridel::ControllerMemory* saved = stridel::CopyControllerMemory(node->GetControllerMemory(), saveAlloc);
    ASSERT_NE(saved, nullptr);

    // Moves the live memory away from the copy, with both layers in transition, so that a restore
    // that skipped a layer or the parameters would be seen.
    node->SetBool(kHighlightBoolID, true);
    node->UpdateStateMachines(0.1f);
    ASSERT_TRUE(node->IsLayerInTransition(0));
    ASSERT_TRUE(node->IsLayerInTransition(1));

    ASSERT_TRUE(node->RestoreControllerMemory(*saved, saveAlloc));
    // Freed before the checks: the node must have taken its own copy and may not point into this
    // one.
    saveAlloc.Deallocate(saved);
    EXPECT_FALSE(node->IsLayerInTransition(0));
    EXPECT_FALSE(node->IsLayerInTransition(1)) << "every state machine takes its own saved state";
    EXPECT_NEAR(Info(*node, kCurrentStateSlot).normalizedTime, 0.1f, 1e-6f);
    bool b = true;
    node->GetBool(kHighlightBoolID, b);
    EXPECT_FALSE(b) << "the saved parameters too";
    EXPECT_TRUE(node->GetControllerMemory()->m_StateRestored);
    // The restore must leave the mixers' inputs as built, with the pose still after the two blend
    // trees.
    for (uint32_t j = 0; j < 2; ++j)
        EXPECT_EQ(node->GetStateMachineMixer(j, 0)->GetPoseInputIndex(), 2) << j;

    // While restored, frames do not advance it unless forced.
    node->SetBool(kHighlightBoolID, true);
    TraversalFrame frame{};
    frame.deltaTime = 0.1;
    node->PrepareFrame(frame);
    EXPECT_FALSE(node->IsLayerInTransition(0));
    // Lets the following PrepareFrame advance. It then starts the transition from the bool set
    // during the hold, so that value was kept and not dropped.
    node->ForceNextUpdate();
    node->PrepareFrame(frame);
    EXPECT_TRUE(node->IsLayerInTransition(0));
}
}
