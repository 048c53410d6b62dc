// Controller memory from a compiled controller: the state machines' starting slots, layer weights and parameter
// defaults, the block copy that outlives its source, the first-evaluation steps, the workspaces sized by the
// largest blend trees, the request table and clip set, and the old field names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/BlobSize.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Animation/TestControllerConstant.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;
using orvan::test::TestControllerConstant;

class ControllerMemoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // The defaults are changed before any memory is created, because a new memory takes its
        // parameter values from them.
        controller.Defaults().m_FloatValues[0] = 0.5f;
        controller.Defaults().m_BoolValues[1] = 1;
    }
    // The reference points into the memory passed in, so it must not be used once that memory is
    // destroyed.
    StateMachineMemory& MachineOf(ControllerMemory& memory, uint32_t i) { return *memory.m_StateMachineMemory[i].Get(); }

    memory::HeapAllocator heap{kMemAnimation};
    // Two layers over two state machines; the first machine has two motion sets.
    TestControllerConstant controller{{{0, 0, 1.0f}, {1, 0, 0.25f}},
        {{2, 2, {{{3, -1}}, {{1, 5}}, {{-1, -1}}}}, {0, 1, {{{2}}}}},
        {{11, kFloatType}, {12, kBoolType}, {13, kTriggerType}, {14, kIntType}}};
};

TEST_F(ControllerMemoryTest, AFreshMemoryStartsEveryStateMachineAtItsDefaultStateWithNoTransition)
{
    ControllerMemory* memory = CreateControllerMemory(controller.Get(), heap);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_StateMachineCount, 2u);
    EXPECT_EQ(memory->m_LayerCount, 2u);
    EXPECT_EQ(memory->m_LayerWeights[0], 1.0f);
    EXPECT_EQ(memory->m_LayerWeights[1], 0.25f);
    EXPECT_EQ(memory->m_Values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(memory->m_Values->m_BoolValues[1], 1);
    EXPECT_EQ(memory->m_FirstEval, kNeverEvaluated);
    EXPECT_FALSE(memory->m_StateRestored);
    struct Expected
    {
        uint32_t state, motionSets;
    };
    // The states 2 and 0 and the motion set counts 2 and 1 are the ones given to the two machines
    // in the fixture's controller.
    const Expected expected[] = {{2, 2}, {0, 1}};
    for (uint32_t i = 0; i < 2; ++i)
    {
        const StateMachineMemory& machine = MachineOf(*memory, i);
        EXPECT_EQ(machine.m_CurrentStateIndex, expected[i].state);
        EXPECT_EQ(machine.m_SynchronizedLayerCount, expected[i].motionSets);
        // Reading the last slot, at index count - 1, shows that the array reaches the full number
        // of motion sets.
        EXPECT_EQ(machine.m_SynchronizedLayerAutoWeightArray[expected[i].motionSets - 1], 0.0f);
        // No transition is marked by -1 here, while the next state index starts at 0, which is
        // also a valid state; the index alone does not show that a transition is running.
        EXPECT_EQ(machine.m_TransitionIndex, -1);
        EXPECT_EQ(machine.m_TransitionSourceStateIndex, -1);
        EXPECT_EQ(machine.m_TransitionType, 1u);
        EXPECT_EQ(machine.m_NextStateIndex, 0u);
        EXPECT_FALSE(machine.m_InTransition);
    }
    DestroyControllerMemory(memory, heap);
}

TEST_F(ControllerMemoryTest, ACopyIsOneBlockThatStillWorksAfterItsSourceIsDestroyed)
{
    // The counter is set up before the first allocation, so the zero at the end covers both the
    // source and its copy.
    orvan::test::AllocationCounter counter;
    ControllerMemory* memory = CreateControllerMemory(controller.Get(), heap);
    StateMachineMemory& source = MachineOf(*memory, 0);
    // Each value set here differs from the one a new memory starts with, so a field left out of
    // the copy would show.
    source.m_TransitionIndex = 3;
    source.m_NextStateIndex = 1;
    source.m_TransitionTime = 0.75f;
    source.m_TransitionOffset = 0.125f;
    source.m_InTransition = true;
    source.m_RefreshMotions = true;
    source.m_SynchronizedLayerAutoWeightArray[1] = 0.5f;
    MachineOf(*memory, 1).m_CurrentStatePreviousTime = 2.5f;
    memory->m_LayerWeights[1] = 0.75f;
    memory->m_Values->m_IntValues[0] = 42;
    memory->m_FirstEval = kFirstEvaluation;
    memory->m_StateRestored = true;

    size_t size = 0;
    memory::HeapAllocator other(kMemAnimation);
    ControllerMemory* copy = CopyControllerMemory(memory, other, &size);
    ASSERT_NE(copy, nullptr);
    // The source goes before the copy is examined, so the values checked below have to come from
    // the copy's own block.
    DestroyControllerMemory(memory, heap);
    EXPECT_GT(size, sizeof(ControllerMemory) + 2 * sizeof(StateMachineMemory));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);

    const StateMachineMemory& copied = MachineOf(*copy, 0);
    EXPECT_EQ(copied.m_TransitionIndex, 3);
    EXPECT_EQ(copied.m_NextStateIndex, 1u);
    EXPECT_EQ(copied.m_TransitionTime, 0.75f);
    EXPECT_EQ(copied.m_TransitionOffset, 0.125f);
    EXPECT_TRUE(copied.m_InTransition);
    EXPECT_TRUE(copied.m_RefreshMotions);
    // This flag was never set in the source; it stays false although the flags around it are true.
    EXPECT_FALSE(copied.m_SwapPending);
    EXPECT_EQ(copied.m_SynchronizedLayerAutoWeightArray[1], 0.5f);
    EXPECT_EQ(MachineOf(*copy, 1).m_CurrentStatePreviousTime, 2.5f);
    // The second machine still has no transition, which shows that the first machine's index 3 was
    // not copied into both.
    EXPECT_EQ(MachineOf(*copy, 1).m_TransitionIndex, -1);
    EXPECT_EQ(copy->m_LayerWeights[1], 0.75f);
    EXPECT_EQ(copy->m_Values->m_IntValues[0], 42);
    EXPECT_EQ(copy->m_Values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(copy->m_FirstEval, kFirstEvaluation);
    EXPECT_TRUE(copy->m_StateRestored);
    // Every pointer of the copy lands inside its own block.
    const auto* begin = reinterpret_cast<const uint8_t*>(copy);
    for (const void* inside : {static_cast<const void*>(&copied), static_cast<const void*>(copy->m_Values.Get()),
             static_cast<const void*>(copy->m_Values->m_IntValues.Get()), static_cast<const void*>(copied.m_SynchronizedLayerAutoWeightArray.Get())})
    {
        EXPECT_GE(static_cast<const uint8_t*>(inside), begin);
        EXPECT_LT(static_cast<const uint8_t*>(inside), begin + size);
    }
    // The copy is a single block, so one Deallocate on the heap that made it releases all of it.
    // Memory from CreateControllerMemory goes through DestroyControllerMemory instead.
    other.Deallocate(copy);
    EXPECT_EQ(counter.LiveBlocks(kMemAnimation), 0);
}

// The size pass walks what the writer writes: its sum is the blob's length, so the copy's buffer never grows.
TEST_F(ControllerMemoryTest, TheSizePassSizesTheCopysBufferExactly)
{
    ControllerMemory* memory = CreateControllerMemory(controller.Get(), heap);
    ASSERT_NE(memory, nullptr);
    BlobSize pass;
    // The size pass and the writer are separate walks over the same memory, so a field added to
    // one must be added to the other or the two lengths part here.
    BlobSizeOfControllerMemory(*memory, pass);
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob);
    TransferControllerMemoryBlob(*memory, writer);
    EXPECT_EQ(pass.Size(), blob.size());

    // The counter starts only now, because the blob above was written into an unreserved buffer
    // under the same label and its growth must not be counted.
    orvan::test::AllocationCounter counter;
    size_t size = 0;
    ControllerMemory* copy = CopyControllerMemory(memory, heap, &size);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(size, blob.size());
    EXPECT_EQ(counter.Reallocations(kMemTempAlloc), 0) << "the buffer grew while the blob was written";
    heap.Deallocate(copy);
    DestroyControllerMemory(memory, heap);
}

TEST_F(ControllerMemoryTest, TheFirstEvaluationIsTheFirstWithTimePassingAndEndsWithItsFrame)
{
    ControllerMemory* memory = CreateControllerMemory(controller.Get(), heap);
    struct Step
    {
        bool begin;
        float deltaTime;
        int32_t expected;
    };
    // Beginning with no time passed leaves 0, and so does ending that frame. The first 0.1 moves
    // it to 1, a second evaluation in the same frame keeps 1, and the end of the frame makes it 2.
    // After that neither call changes it.
    const Step steps[] = {{true, 0.0f, 0}, {false, 0.0f, 0}, {true, 0.1f, 1}, {true, 0.1f, 1}, {false, 0.0f, 2}, {true, 0.1f, 2}, {false, 0.0f, 2}};
    for (const Step& step : steps)
    {
        if (step.begin)
            BeginControllerMemoryEvaluation(*memory, step.deltaTime);
        else
            EndControllerMemoryFrame(*memory);
        EXPECT_EQ(memory->m_FirstEval, step.expected);
    }
    DestroyControllerMemory(memory, heap);
}

TEST_F(ControllerMemoryTest, WorkspacesAreSizedByTheLargestBlendTreesOfTheUsedMotionSets)
{
    orvan::test::AllocationCounter counter;
    ControllerWorkspace* workspace = CreateControllerWorkspace(controller.Get(), heap);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->m_StateMachineCount, 2u);
    // This is the larger of the machines' motion set counts, 2 and 1, and not their sum of 3.
    EXPECT_EQ(workspace->m_MotionSetTimingWeightCount, 2u);
    EXPECT_EQ(workspace->m_MotionSetTimingWeightArray[1], 0.0f);
    // One reset flag per bool or trigger parameter.
    EXPECT_EQ(workspace->m_TriggerResetFlagCount, 2u);
    ASSERT_NE(workspace->m_TriggerResetFlags, nullptr);
    struct Expected
    {
        uint32_t motionSets, leaves, nodes;
    };
    // The first machine's trees have 3, 1 and 5 leaves, with -1 standing for no tree, so its
    // maximum is 5. The second machine's one tree has 2. The node capacity is one more than the
    // leaves in both: 6 and 3.
    const Expected expected[] = {{2, 5, 6}, {1, 2, 3}};
    for (uint32_t i = 0; i < 2; ++i)
    {
        const StateMachineWorkspace& machine = *workspace->m_StateMachineWorkspace[i];
        EXPECT_EQ(machine.m_MaxLeafCount, expected[i].leaves);
        ASSERT_EQ(machine.m_BlendTrees->m_MotionSetCount, expected[i].motionSets);
        for (uint32_t m = 0; m < expected[i].motionSets; ++m)
        {
            // Each motion set gets the machine's overall maximum, so set 0 also has room for 5
            // leaves although its own largest tree has 3.
            EXPECT_EQ(machine.m_BlendTrees->m_Outputs[m]->m_Capacity, expected[i].leaves);
            EXPECT_EQ(machine.m_BlendTrees->m_Workspaces[m]->m_Capacity, expected[i].nodes);
            EXPECT_NE(machine.m_BlendTrees->m_Inputs[m], nullptr);
        }
        const StateMachineOutput& output = *workspace->m_StateMachineOutput[i];
        EXPECT_EQ(output.m_CurrentMessages, 128u);
        EXPECT_EQ(output.m_NextMessages, 128u);
        EXPECT_EQ(output.m_InterruptedMessages, 128u);
        EXPECT_FALSE(output.m_IKOnFeet || output.m_EmptyState || output.m_Interrupted || output.m_TransitionCompleted);
    }
    DestroyControllerWorkspace(workspace, heap);
    EXPECT_EQ(counter.LiveBlocks(kMemAnimation), 0);
}

TEST_F(ControllerMemoryTest, AControllerWithoutStateMachinesOrSwitchesGetsEmptyStructures)
{
    // One float parameter and nothing else: with no bool or trigger there is nothing to reset, and
    // with no machine there are no motion sets, so both workspace arrays are null instead of
    // zero-length.
    TestControllerConstant empty({}, {}, {{5, kFloatType}});
    ControllerMemory* memory = CreateControllerMemory(empty.Get(), heap);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_StateMachineCount, 0u);
    EXPECT_TRUE(memory->m_StateMachineMemory.IsNull());
    ControllerWorkspace* workspace = CreateControllerWorkspace(empty.Get(), heap);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->m_StateMachineCount, 0u);
    EXPECT_EQ(workspace->m_MotionSetTimingWeightArray, nullptr);
    EXPECT_EQ(workspace->m_TriggerResetFlags, nullptr);
    // The size argument is left out here, as a caller that does not need the block's length may
    // do.
    ControllerMemory* copy = CopyControllerMemory(memory, heap);
    EXPECT_EQ(copy->m_StateMachineCount, 0u);
    EXPECT_EQ(copy->m_Values->m_FloatCount, 1u);
    heap.Deallocate(copy);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);
}

TEST_F(ControllerMemoryTest, RequestTablesAndClipSetsStartEmptyAndFreeWhatTheyOwn)
{
    orvan::test::AllocationCounter counter;
    LayerRequestTable* table = CreateLayerRequestTable(3, heap);
    EXPECT_EQ(table->m_Speed, 1.0f);
    EXPECT_EQ(table->m_LayerStarts[2].m_NormalizedStartTime, 0.0f);
    DestroyLayerRequestTable(table, heap);

    ClipSet* set = CreateClipSet(2, heap);
    EXPECT_EQ(set->m_ClipCount, 2u);
    EXPECT_EQ(set->m_Clips[1].m_Clip, nullptr);
    EXPECT_EQ(set->m_GravityWeightIndex, -1);
    EXPECT_EQ(set->m_Reserved, -1);
    EXPECT_EQ(set->m_Flags, 0u);
    EXPECT_EQ(set->m_ValueLayout, nullptr);
    // The arrays are planted by hand from the same heap the set is destroyed with, since the set
    // takes over their release. Each clip is given a different array and its others are left
    // unset, so both filled and missing ones are met.
    set->m_Clips[0].m_FloatMap = static_cast<int16_t*>(heap.Allocate(8, 2));
    set->m_Clips[1].m_ObjectReferenceFlags = static_cast<int16_t*>(heap.Allocate(8, 2));
    set->m_ValueLayout = CreateValueArrayConstant(kFloatType, 2, heap);
    DestroyClipSet(set, heap);
    // Destroying a null set is allowed and does nothing.
    DestroyClipSet(nullptr, heap);
    EXPECT_EQ(counter.LiveBlocks(kMemAnimation), 0);
}

// The release helpers of the Animator's binding records: every owned array and the record go, a missing array is
// skipped, and a null record frees nothing (its arrays may belong to someone else).
TEST_F(ControllerMemoryTest, RecordReleaseHelpersFreeTheOwnedArraysThenTheRecord)
{
    orvan::test::AllocationCounter counter;
    // The first argument of each helper is the record and the rest are its arrays; plain 16-byte
    // blocks will do, as only their release is tested.
    auto block = [&] { return heap.Allocate(16, 16); };
    FreeRecordWithTwoArrays(block(), block(), block(), heap);
    FreeRecordWithTwoArrays(block(), nullptr, block(), heap);
    FreeRecordWithThreeArrays(block(), block(), block(), block(), heap);
    FreeRecordWithThreeArrays(block(), block(), nullptr, nullptr, heap);
    EXPECT_EQ(counter.LiveBlocks(kMemAnimation), 0);

    void* kept[3] = {block(), block(), block()};
    FreeRecordWithTwoArrays(nullptr, kept[0], kept[1], heap);
    FreeRecordWithThreeArrays(nullptr, kept[0], kept[1], kept[2], heap);
    // All three arrays are still live after both calls, so the test has to free them itself.
    EXPECT_EQ(counter.LiveBlocks(kMemAnimation), 3);
    for (void* array : kept)
        heap.Deallocate(array);
}

TEST(StridelRenamedFields, OldStoredNamesReadAsTheCurrentOnes)
{
    // This test has no fixture to do the registration, so it registers both families of names
    // before looking any up.
    RegisterControllerConstantRenamedFields();
    RegisterAvatarConstantRenamedFields();
    struct Case
    {
        const char* className;
        const char* current;
        const char* old;
    };
    // Names are registered per class: m_SynchronizedLayerCount has its own row for StateConstant
    // and for StateMachineConstant, and one does not stand in for the other.
    const Case cases[] = {
        {"ControllerConstant", "m_LayerCount", "m_HumanLayerCount"},
        {"ControllerConstant", "m_LayerArray", "m_HumanLayerArray"},
        {"LayerConstant", "m_StateMachineSynchronizedLayerIndex", "m_StateMachineMotionSetIndex"},
        {"StateConstant", "m_PathID", "m_ID"},
        {"StateConstant", "m_SynchronizedLayerCount", "m_MotionSetCount"},
        {"StateMachineConstant", "m_SynchronizedLayerCount", "m_MotionSetCount"},
        {"AvatarConstant", "m_AvatarSkeleton", "m_Skeleton"},
        {"AvatarConstant", "m_AvatarSkeletonPose", "m_SkeletonPose"},
    };
    for (const Case& c : cases)
    {
        // The lookup goes from the current name to its set of old names. It gives null when
        // nothing is registered for that pair, so the result is asserted before it is used.
        const RenamedFieldSet* names = FindRenamedFields(c.className, c.current);
        ASSERT_NE(names, nullptr) << c.className << "." << c.current;
        EXPECT_TRUE(IsRenamedFieldIn(*names, c.old)) << c.className << "." << c.current;
    }
}
}
