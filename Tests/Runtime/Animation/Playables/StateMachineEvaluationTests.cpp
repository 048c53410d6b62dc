// A controller state machine's evaluation over hand-built constants with no motions: conditions, exit times,
// entry and exit nodes, transition starts, progress, completion, interruptions and the message bits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Playables/StateMachineEvaluation.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Support/Animation/RichControllerConstant.h"

namespace smeval_test
{
using namespace stridel;

// Builds small state machines from hand-filled records and checks what one evaluation, or one part
// of it, leaves behind. The base fixture owns the allocator, the parameter values, the recording
// sender and the input; the fixtures derived from it add a machine. A test sets parameter values,
// calls Evaluate for a step of 0.1 seconds, then reads three places: the memory, which carries the
// running state and transition from call to call, the output, which the machines of a test share,
// and the reset flags, where a consumed trigger is noted. Conditions, transitions and selector
// nodes are also tested directly, without a whole evaluation.
constexpr uint32_t kFloatParam = 10;
// A condition names its parameter by such an id in m_EventID, not by the position in the value
// arrays. No parameter has the id 0, which lets the selector test use 0 for "no condition".
constexpr uint32_t kIntParam = 11;
constexpr uint32_t kBoolParam = 12;
constexpr uint32_t kTriggerParam = 13;

// One call of SendStateMachineMessage. The sender fills it by position, so the fields must stay in
// the order of that method's arguments: layer and message have the same type, and swapping them
// would still compile.
struct RecordedSelectorMessage
{
    uint32_t fullPathID;
    bool entry;
    uint32_t layer;
    uint32_t message;
};

// Stands in for the receiver of state machine messages: it keeps them in the order sent and can
// play a receiver that ends the evaluation from within a message.
class RecordingMessageSender final : public StateMachineMessageSender
{
public:
    bool EvaluationMustStop() const override { return stopped; }
    bool AcceptsStateMachineMessages() const override { return true; }
    void SendStateMachineMessage(uint32_t fullPathID, bool entry, uint32_t layerIndex, uint32_t message) override
    {
        // Recorded before the stop is raised, so the message that stops an evaluation is itself in
        // the list.
        sent.push_back({fullPathID, entry, layerIndex, message});
        // A latch: once a message has arrived with stopOnMessage set, stopped stays true even if
        // stopOnMessage is cleared later.
        stopped = stopped || stopOnMessage;
    }

    std::vector<RecordedSelectorMessage> sent;
    bool stopOnMessage = false;
    bool stopped = false;
};

// Parameters: a float, an int, a bool and a trigger, each alone in its group but the two bools.
class StateMachineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Order matters here: the value array is created from the parameter description, so its
        // count and entries have to be complete before CreateValueArray reads them.
        parameters = NewStridelRecord<ValueArrayConstant>(alloc);
        // Raw memory with no constructors run, which is why each of the four entries is assigned
        // whole below.
        auto* entries = static_cast<ValueConstant*>(alloc.Allocate(sizeof(ValueConstant) * 4, 8));
        entries[0] = {kFloatParam, kFloatType, 0};
        entries[1] = {kIntParam, kIntType, 0};
        entries[2] = {kBoolParam, kBoolType, 0};
        // The last number is the slot within the type's group. A trigger is stored among the
        // bools, so it takes slot 1 after the bool in slot 0, and the bool count checked below is
        // 2.
        entries[3] = {kTriggerParam, kTriggerType, 1};
        parameters->m_Count = 4;
        parameters->m_ValueArray.Set(entries);
        values = CreateValueArray(parameters, alloc);
        ASSERT_NE(values, nullptr);
        ASSERT_EQ(values->m_BoolCount, 2u);
        workspace.m_ValuesConstant = parameters;
        // The workspace and the input hold plain pointers to members of this fixture, so both are
        // usable just as long as the fixture lives.
        workspace.m_TriggerResetFlags = resetFlags;
        input.values = values;
        input.sender = &sender;
        input.startRecord = &start;
        input.deltaTime = 0.1f;
    }

    // The setters write straight to the slots given out in SetUp and bypass the ids; changing an
    // entry's slot means changing its setter too.
    void SetFloat(float v) { values->m_FloatValues[0] = v; }
    void SetInt(int32_t v) { values->m_IntValues[0] = v; }
    void SetBool(bool v) { values->m_BoolValues[0] = v ? 1 : 0; }
    // Slot 1 of the bools, the same index under which resetFlags notes that this trigger was
    // consumed.
    void SetTrigger(bool v) { values->m_BoolValues[1] = v ? 1 : 0; }

    // The record belongs to the fixture's allocator; callers don't free it.
    ConditionConstant* NewCondition(uint32_t mode, uint32_t id, float threshold = 0.0f)
    {
        auto* condition = NewStridelRecord<ConditionConstant>(alloc);
        condition->m_ConditionMode = mode;
        condition->m_EventID = id;
        condition->m_EventThreshold = threshold;
        return condition;
    }

    // Has to come before transitions are attached, since those are reached through the state
    // records allocated here.
    void StatesOf(StateMachineConstant& machine, uint32_t count) { orvan::test::AllocateControllerRecords(machine.m_StateConstantArray, count, alloc); }

    // Each transition's conditions are (mode, id) pairs.
    struct TransitionSpec
    {
        // Several tests fill a spec by position, as in {1, conditions, 10.0f, source}, so the
        // order of these fields is part of their meaning.
        uint32_t destination = 0;
        std::vector<std::pair<uint32_t, uint32_t>> conditions;
        float duration = 0.25f;
        int32_t interruption = kInterruptionNone;
        bool hasExitTime = false;
        float exitTime = 0.0f;
        bool toSelf = false;
    };
    // Allocates a new list on each call, so calling it again replaces the transitions a state had.
    // The pairs carry no threshold: a numeric condition keeps the one its record starts with, and
    // the interruption tests count on 1 being greater than it and -1 being less.
    void TransitionsOf(ConstantArray<TransitionConstant>& list, const std::vector<TransitionSpec>& specs)
    {
        orvan::test::AllocateControllerRecords(list, static_cast<uint32_t>(specs.size()), alloc);
        for (uint32_t i = 0; i < specs.size(); ++i)
        {
            TransitionConstant& t = *list[i];
            t.m_DestinationState = specs[i].destination;
            t.m_TransitionDuration = specs[i].duration;
            t.m_InterruptionSource = specs[i].interruption;
            t.m_HasExitTime = specs[i].hasExitTime;
            t.m_ExitTime = specs[i].exitTime;
            t.m_CanTransitionToSelf = specs[i].toSelf;
            orvan::test::AllocateControllerRecords(t.m_ConditionConstantArray, static_cast<uint32_t>(specs[i].conditions.size()), alloc);
            for (uint32_t c = 0; c < specs[i].conditions.size(); ++c)
            {
                t.m_ConditionConstantArray[c]->m_ConditionMode = specs[i].conditions[c].first;
                t.m_ConditionConstantArray[c]->m_EventID = specs[i].conditions[c].second;
            }
        }
    }

    // The memory is the caller's, so two machines can run on the same parameters as separate
    // layers. The output is the fixture's: a test that evaluates in a loop clears m_Interrupted
    // itself before each round.
    void Evaluate(const StateMachineConstant& machine, StateMachineMemory& memory)
    {
        EvaluateStateMachine(machine, input, output, memory, workspace);
    }

    // Declared first and therefore destroyed last, after the members that point into its memory.
    stridel::memory::ChainedAllocator alloc{4096, kMemAnimation};
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    // One flag for each slot of the bool group. An evaluation sets a flag to 1 on consuming the
    // trigger; the tests set it back to 0 themselves.
    uint8_t resetFlags[2] = {};
    StateMachineWorkspace workspace;
    RecordingMessageSender sender;
    LayerStartRecord start;
    StateMachineInput input;
    StateMachineOutput output;
};

TEST_F(StateMachineFixture, ConditionsAnswerByModeAndParameterType)
{
    // The float and the int sit exactly on some of the thresholds below, which shows the
    // comparisons to be strict: 1.0 is not greater than 1.0, and 3 is not less than 3.
    SetFloat(1.0f);
    SetInt(3);
    SetBool(false);
    SetTrigger(true);
    struct Case
    {
        uint32_t mode;
        uint32_t id;
        float threshold;
        bool expected;
    };
    // An int is compared with the fractional threshold as it is, so 3 passes "greater than 2.5".
    // Equality answers for the int but is false for a float even at 1.0 against 1.0. A mode that
    // doesn't fit the parameter's type is false too: the bool holds 0, yet "greater than -1"
    // fails. So do the modes 0, 5 and 8 and an id that no parameter has.
    const Case cases[] = {
        {kConditionIf, kTriggerParam, 0.0f, true},
        {kConditionIf, kBoolParam, 0.0f, false},
        {kConditionIfNot, kBoolParam, 0.0f, true},
        {kConditionIfNot, kTriggerParam, 0.0f, false},
        {kConditionGreater, kIntParam, 2.5f, true},
        {kConditionGreater, kFloatParam, 1.0f, false},
        {kConditionLess, kFloatParam, 1.5f, true},
        {kConditionLess, kIntParam, 3.0f, false},
        {kConditionEquals, kFloatParam, 1.0f, false},
        {kConditionEquals, kIntParam, 3.0f, true},
        {kConditionNotEqual, kIntParam, 3.0f, false},
        {kConditionNotEqual, kIntParam, 2.0f, true},
        {kConditionGreater, kBoolParam, -1.0f, false},
        {kConditionIf, kFloatParam, 0.0f, false},
        {0, kTriggerParam, 0.0f, false},
        {5, kIntParam, 0.0f, false},
        {8, kIntParam, 0.0f, false},
        {kConditionIf, 999, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateCondition(*NewCondition(c.mode, c.id, c.threshold), parameters, values), c.expected)
            << "mode " << c.mode << " id " << c.id << " threshold " << c.threshold;
}

// Up to and including 1, an exit time is a point in each loop of the state; above 1 it is a single
// moment counted from the state's start. The overshoot is the current time minus the moment
// crossed, negative when time runs backwards.
TEST_F(StateMachineFixture, ExitTimesPassOnTheStateLoopOrOnceAboveOne)
{
    struct Case
    {
        float exitTime;
        float previous;
        float current;
        float direction;
        bool passes;
        float overshoot;
    };
    // From 1.7 to 2.1 the point 0.75 is crossed at 1.75, leaving 2.1 - 1.75 = 0.35. From 1.6 to
    // 1.9 neither 1.5 nor 2.5 is crossed. 2.5 passes once, between 2.2 and 2.6, and not again at
    // 3.5 or 4.5. 1.0 still loops: going from 2.8 to 3.1 crosses 3.0. Backwards, from 1.7 to 1.3
    // crosses 1.5 and gives 1.3 - 1.5 = -0.2, while a rising time with direction -1 doesn't pass.
    const Case cases[] = {
        {0.75f, 1.7f, 2.1f, 1.0f, true, 0.35f},
        {0.5f, 1.9f, 2.8f, 1.0f, true, 0.3f},
        {0.5f, 1.6f, 1.9f, 1.0f, false, 0.0f},
        {2.5f, 2.2f, 2.6f, 1.0f, true, 0.1f},
        {2.5f, 2.6f, 3.6f, 1.0f, false, 0.0f},
        {2.5f, 3.5f, 4.6f, 1.0f, false, 0.0f},
        {1.0f, 0.8f, 1.1f, 1.0f, true, 0.1f},
        {1.0f, 2.8f, 3.1f, 1.0f, true, 0.1f},
        {0.5f, 1.7f, 1.3f, -1.0f, true, -0.2f},
        {0.5f, 1.3f, 1.7f, -1.0f, false, 0.0f},
    };
    TransitionConstant transition;
    // No conditions are added, so in this loop the exit time alone decides.
    transition.m_HasExitTime = true;
    for (const Case& c : cases)
    {
        transition.m_ExitTime = c.exitTime;
        // The times go in as current, previous, direction, while the cases list previous before
        // current.
        const TransitionTest test = EvaluateTransition(transition, parameters, values, {c.current, c.previous, c.direction});
        EXPECT_EQ(test.passes, c.passes) << c.exitTime << " from " << c.previous << " to " << c.current;
        if (c.passes) {
            EXPECT_NEAR(test.overshoot, c.overshoot, 1e-5f) << c.exitTime << " from " << c.previous << " to " << c.current;
        }
    }

    // Neither exit time nor conditions never passes; an exit time with a false condition fails.
    TransitionConstant bare;
    EXPECT_FALSE(EvaluateTransition(bare, parameters, values, {2.0f, 0.0f, 1.0f}).passes);
    std::vector<TransitionSpec> withCondition(1);
    withCondition[0].hasExitTime = true;
    withCondition[0].exitTime = 0.5f;
    withCondition[0].conditions = {{kConditionIf, kBoolParam}};
    ConstantArray<TransitionConstant> list;
    TransitionsOf(list, withCondition);
    // The step from 0.4 to 0.6 crosses 0.5 in both calls, so the bool alone makes the difference.
    SetBool(false);
    EXPECT_FALSE(EvaluateTransition(*list[0], parameters, values, {0.6f, 0.4f, 1.0f}).passes);
    SetBool(true);
    EXPECT_TRUE(EvaluateTransition(*list[0], parameters, values, {0.6f, 0.4f, 1.0f}).passes);
}

TEST_F(StateMachineFixture, SelectorsLeadToStatesSendTheirMessagesAndEndOnACycle)
{
    StateMachineConstant machine;
    StatesOf(machine, 3);
    orvan::test::AllocateControllerRecords(machine.m_SelectorStateConstantArray, 4, alloc);
    // Fills one node with transitions given as (destination, condition parameter). A destination
    // from kSelectorStateBase upwards is another node, a smaller one is a state. The path id 500 +
    // selector lets a recorded message be traced to its node.
    auto route = [&](uint32_t selector, bool entry, std::vector<std::pair<uint32_t, uint32_t>> destinationAndCondition) {
        SelectorStateConstant& node = *machine.m_SelectorStateConstantArray[selector];
        node.m_IsEntry = entry;
        node.m_FullPathID = 500 + selector;
        orvan::test::AllocateControllerRecords(node.m_TransitionConstantArray, static_cast<uint32_t>(destinationAndCondition.size()), alloc);
        for (uint32_t i = 0; i < destinationAndCondition.size(); ++i)
        {
            SelectorTransitionConstant& t = *node.m_TransitionConstantArray[i];
            t.m_Destination = destinationAndCondition[i].first;
            // With 0 the transition gets no condition and passes whenever it is reached, unlike a
            // state's transition, which needs a condition or an exit time to pass at all.
            if (destinationAndCondition[i].second != 0)
            {
                orvan::test::AllocateControllerRecords(t.m_ConditionConstantArray, 1, alloc);
                t.m_ConditionConstantArray[0]->m_ConditionMode = kConditionIf;
                t.m_ConditionConstantArray[0]->m_EventID = destinationAndCondition[i].second;
            }
        }
    };
    // 0: entry, the trigger leads to state 1, else the exit node 1; 1: exit to state 2 on the bool; 2 and 3 loop.
    route(0, true, {{1, kTriggerParam}, {kSelectorStateBase + 1, 0}});
    route(1, false, {{2, kBoolParam}});
    route(2, true, {{kSelectorStateBase + 3, 0}});
    route(3, true, {{kSelectorStateBase + 2, 0}});

    StateMachineMemory memory;
    SetTrigger(true);
    // Passing through an entry node adds 2 and through an exit node adds 4 to the type already
    // there: 1 becomes 3 here, and 1 becomes 7 in the walk below that meets both kinds. That is
    // why it is set back to 1 between the walks.
    memory.m_TransitionType = 1;
    EXPECT_EQ(ResolveSelectorStates(machine, input, memory, workspace, kSelectorStateBase), 1u);
    EXPECT_EQ(memory.m_TransitionType, 3u);
    EXPECT_EQ(resetFlags[1], 1) << "the trigger that chose the way is consumed";
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].fullPathID, 500u);
    EXPECT_TRUE(sender.sent[0].entry);
    EXPECT_EQ(sender.sent[0].message, 32u);

    // With the trigger off, the entry node falls through to its second transition and reaches the
    // exit node, so two nodes send a message: 32 for the entry, then 64 for the exit.
    SetTrigger(false);
    sender.sent.clear();
    memory.m_TransitionType = 1;
    SetBool(true);
    EXPECT_EQ(ResolveSelectorStates(machine, input, memory, workspace, kSelectorStateBase), 2u);
    EXPECT_EQ(memory.m_TransitionType, 7u);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[1].message, 64u);
    // The walk still gets as far as the exit node, whose one transition now fails; having no way
    // on yields 0.
    SetBool(false);
    EXPECT_EQ(ResolveSelectorStates(machine, input, memory, workspace, kSelectorStateBase), 0u) << "none passing";
    EXPECT_EQ(ResolveSelectorStates(machine, input, memory, workspace, kSelectorStateBase + 2), 0u) << "a cycle ends";
    EXPECT_EQ(ResolveSelectorStates(machine, input, memory, workspace, 0xFFFFFFFFu), 0u);

    // A receiver that invalidates the evaluation ends the walk at once.
    sender.stopOnMessage = true;
    // With the trigger set, this same walk led to state 1 above, so the 0 below comes from the
    // stop alone.
    SetTrigger(true);
    EXPECT_EQ(ResolveSelectorStates(machine, input, memory, workspace, kSelectorStateBase), 0u);
    EXPECT_TRUE(EvaluationAborted(input));
}

// Off (0) and On (1): Off -> On on the bool, On -> Off on its negation, 0.25 of the source state; with no
// motions a state lasts one second at speed 1.
class CellHighlightMachineTest : public StateMachineFixture
{
protected:
    void SetUp() override
    {
        // GoogleTest calls just this override, so the base version has to be called by hand;
        // without it there would be no parameter values and no input to evaluate.
        StateMachineFixture::SetUp();
        StatesOf(machine, 2);
        // Neither spec has an exit time, so the bool alone decides, and both keep the default
        // duration of 0.25.
        std::vector<TransitionSpec> on(1), off(1);
        on[0].destination = 1;
        on[0].conditions = {{kConditionIf, kBoolParam}};
        off[0].destination = 0;
        off[0].conditions = {{kConditionIfNot, kBoolParam}};
        TransitionsOf(machine.m_StateConstantArray[0]->m_TransitionConstantArray, on);
        TransitionsOf(machine.m_StateConstantArray[1]->m_TransitionConstantArray, off);
    }

    StateMachineConstant machine;
    // Starts in state 0, Off, and is kept for the whole test, so that each Evaluate continues
    // where the last one ended.
    StateMachineMemory memory;
};

TEST_F(CellHighlightMachineTest, ABoolStartsATransitionThatRisesOverItsDurationAndCompletes)
{
    Evaluate(machine, memory);
    EXPECT_FALSE(memory.m_InTransition);
    EXPECT_EQ(output.m_CurrentMessages, kUpdateMessages);
    // One step of 0.1 seconds in a state lasting one second moves its time by 0.1.
    EXPECT_NEAR(memory.m_CurrentStatePreviousTime, 0.1f, 1e-6f);

    SetBool(true);
    Evaluate(machine, memory);
    ASSERT_TRUE(memory.m_InTransition);
    EXPECT_EQ(memory.m_NextStateIndex, 1u);
    EXPECT_EQ(memory.m_TransitionIndex, 0);
    EXPECT_EQ(memory.m_TransitionSourceStateIndex, 0);
    // The evaluation that starts a transition adds no progress yet; that begins with the next one.
    EXPECT_EQ(memory.m_TransitionTime, 0.0f);
    EXPECT_EQ(output.m_NextMessages, kEnterMessages);
    EXPECT_FALSE(output.m_Interrupted);

    // Each step adds 0.1 / 0.25 = 0.4. The third would reach 1.2, which is past 1 and completes
    // the transition.
    const float expected[] = {0.4f, 0.8f};
    for (float progress : expected)
    {
        Evaluate(machine, memory);
        ASSERT_TRUE(memory.m_InTransition);
        EXPECT_NEAR(memory.m_TransitionTime, progress, 1e-5f);
        EXPECT_EQ(output.m_NextMessages, kUpdateMessages);
    }
    Evaluate(machine, memory);
    EXPECT_TRUE(output.m_TransitionCompleted);
    EXPECT_FALSE(memory.m_InTransition);
    EXPECT_EQ(output.m_CurrentMessages, kExitMessages);
    // On completion the memory already names On as the current state and Off as the one left,
    // although this evaluation's current messages are still the exit messages. The pending swap is
    // cleared by the next evaluation.
    EXPECT_EQ(memory.m_CurrentStateIndex, 1u);
    EXPECT_EQ(memory.m_ExitStateIndex, 0u);
    EXPECT_TRUE(memory.m_SwapPending);
    EXPECT_EQ(memory.m_TransitionIndex, -1);

    Evaluate(machine, memory);
    EXPECT_FALSE(memory.m_SwapPending);
    EXPECT_FALSE(memory.m_InTransition) << "the bool still holds On";
    SetBool(false);
    Evaluate(machine, memory);
    EXPECT_TRUE(memory.m_InTransition);
    EXPECT_EQ(memory.m_NextStateIndex, 0u);
}

TEST_F(CellHighlightMachineTest, AZeroDurationCompletesInTheEvaluationThatStartsIt)
{
    // Changes the record built in SetUp, where the duration was 0.25.
    machine.m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_TransitionDuration = 0.0f;
    SetBool(true);
    Evaluate(machine, memory);
    EXPECT_TRUE(output.m_TransitionCompleted);
    EXPECT_EQ(memory.m_CurrentStateIndex, 1u);
    // Start and completion fall into one evaluation, so enter and exit messages appear together,
    // not several steps apart as with a longer duration.
    EXPECT_EQ(output.m_NextMessages, kEnterMessages);
    EXPECT_EQ(output.m_CurrentMessages, kExitMessages);
}

TEST_F(CellHighlightMachineTest, WithoutASenderOnlyTheCurrentStateAdvances)
{
    input.sender = nullptr;
    // Would start the transition if there were a sender. The state's time below still moves by its
    // usual 0.1.
    SetBool(true);
    Evaluate(machine, memory);
    EXPECT_FALSE(memory.m_InTransition);
    EXPECT_NEAR(memory.m_CurrentStatePreviousTime, 0.1f, 1e-6f);
}

TEST_F(CellHighlightMachineTest, TheFirstEvaluationEntersTheState)
{
    // The same fresh memory gives update messages without this flag, as the first evaluation of
    // the duration test shows.
    input.firstEval = kFirstEvaluation;
    Evaluate(machine, memory);
    EXPECT_EQ(output.m_CurrentMessages, kEnterMessages);
}

TEST_F(StateMachineFixture, ListOrderSelfTransitionsAndTriggersAcrossLayers)
{
    // Two machines as two layers, both listening to the same trigger.
    StateMachineConstant first, second;
    StatesOf(first, 3);
    StatesOf(second, 2);
    std::vector<TransitionSpec> firstList(3);
    // Leads from state 0 back to state 0, and toSelf is false by default, so it is passed over
    // although its condition holds.
    firstList[0] = {0, {{kConditionIf, kTriggerParam}}};
    firstList[1] = {2, {{kConditionIf, kTriggerParam}}};
    firstList[2] = {1, {{kConditionIf, kTriggerParam}}};
    TransitionsOf(first.m_StateConstantArray[0]->m_TransitionConstantArray, firstList);
    std::vector<TransitionSpec> secondList(2);
    // Needs the bool as well, which stays false in this test, so the second entry is the one
    // taken.
    secondList[0] = {1, {{kConditionIf, kTriggerParam}, {kConditionIf, kBoolParam}}};
    secondList[1] = {1, {{kConditionIf, kTriggerParam}}};
    TransitionsOf(second.m_StateConstantArray[0]->m_TransitionConstantArray, secondList);

    SetTrigger(true);
    StateMachineMemory firstMemory, secondMemory;
    Evaluate(first, firstMemory);
    EXPECT_EQ(firstMemory.m_NextStateIndex, 2u) << "the self transition is skipped, then the first passing one is taken";
    EXPECT_EQ(firstMemory.m_TransitionIndex, 1);
    EXPECT_EQ(resetFlags[1], 1);
    EXPECT_EQ(values->m_BoolValues[1], 1) << "consumed, but still set for the other layers";
    // Cleared by hand so that a 1 after the next evaluation can only come from the second machine.
    resetFlags[1] = 0;
    Evaluate(second, secondMemory);
    EXPECT_EQ(secondMemory.m_TransitionIndex, 1);
    EXPECT_EQ(resetFlags[1], 1);

    // A trigger that only a failing transition reads stays unconsumed.
    resetFlags[1] = 0;
    StateMachineMemory third;
    // Leaves just the transition that needs both trigger and bool. Its first condition passes and
    // its second fails, so the trigger was read but must not be consumed.
    secondList.pop_back();
    TransitionsOf(second.m_StateConstantArray[0]->m_TransitionConstantArray, secondList);
    Evaluate(second, third);
    EXPECT_FALSE(third.m_InTransition);
    EXPECT_EQ(resetFlags[1], 0);
}

// Off (0) -> On (1) runs on the bool with a long duration; the any-state list and On's own list both lead to 2.
class InterruptionTest : public StateMachineFixture
{
protected:
    // Brings a fresh memory into the running transition from Off to On and then withdraws the
    // bool. Each interrupter listens to a parameter of its own, so a test can switch on one at a
    // time.
    void Build(StateMachineMemory& memory, int32_t source, bool ordered)
    {
        StatesOf(machine, 3);
        std::vector<TransitionSpec> offList(2);
        // With 10 seconds a step adds just 0.01 of progress, so the transition can't complete
        // before the test tries to interrupt it.
        offList[0] = {1, {{kConditionIf, kBoolParam}}, 10.0f, source};
        offList[1] = {2, {{kConditionGreater, kIntParam}}, 10.0f};
        TransitionsOf(machine.m_StateConstantArray[0]->m_TransitionConstantArray, offList);
        // Set on the record directly because TransitionSpec has no field for it.
        machine.m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_OrderedInterruption = ordered;
        std::vector<TransitionSpec> onList(1);
        onList[0] = {2, {{kConditionIf, kTriggerParam}}, 10.0f};
        TransitionsOf(machine.m_StateConstantArray[1]->m_TransitionConstantArray, onList);
        std::vector<TransitionSpec> anyList(1);
        anyList[0] = {2, {{kConditionLess, kFloatParam}}, 10.0f};
        TransitionsOf(machine.m_AnyStateTransitionConstantArray, anyList);
        // An earlier round may have left the float at -1, which would let the any-state transition
        // pass instead of the one wanted here. An int left at 1 does no harm: the transition on
        // the bool stands first in Off's list.
        SetFloat(1.0f);
        SetBool(true);
        Evaluate(machine, memory);
        ASSERT_TRUE(memory.m_InTransition);
        ASSERT_EQ(memory.m_NextStateIndex, 1u);
        SetBool(false);
    }

    StateMachineConstant machine;
};

TEST_F(InterruptionTest, WhatMayCutOffARunningTransitionFollowsItsSource)
{
    struct Case
    {
        const char* name;
        int32_t source;
        bool ordered;
        int trigger;    // destination list (On's)
        int anyState;   // any-state list
        int sourceList; // Off's later transition
        bool interrupted;
    };
    // The running transition is the first in Off's list. With ordered interruption nothing stands
    // before it, so the later one can't cut it off; unordered, it can.
    const Case cases[] = {
        {"none blocks even any state", kInterruptionNone, true, 0, 1, 1, false},
        {"any state interrupts", kInterruptionSource, false, 0, 1, 0, true},
        {"the source list", kInterruptionSource, false, 0, 0, 1, true},
        {"the source list, ordered: only earlier ones", kInterruptionSource, true, 0, 0, 1, false},
        {"the source does not hear the destination", kInterruptionSource, false, 1, 0, 0, false},
        {"the destination list", kInterruptionDestination, false, 1, 0, 0, true},
        {"the destination after the source", kInterruptionSourceThenDestination, false, 1, 0, 0, true},
        {"the source after the destination", kInterruptionDestinationThenSource, false, 0, 0, 1, true},
    };
    for (const Case& c : cases)
    {
        StateMachineMemory memory;
        // The output outlives the round, so the last round's result is cleared first.
        output.m_Interrupted = false;
        Build(memory, c.source, c.ordered);
        SetTrigger(c.trigger != 0);
        SetFloat(c.anyState != 0 ? -1.0f : 1.0f);
        SetInt(c.sourceList);
        Evaluate(machine, memory);
        EXPECT_EQ(output.m_Interrupted, c.interrupted) << c.name;
        // All three interrupters lead to state 2, so the next state tells whether the running
        // transition, headed for 1, was replaced.
        EXPECT_EQ(memory.m_NextStateIndex, c.interrupted ? 2u : 1u) << c.name;
        EXPECT_EQ(memory.m_InterruptionFrozen, c.interrupted) << c.name;
        EXPECT_EQ(output.m_InterruptedMessages, c.interrupted ? kExitMessages : kNoStateMachineMessage) << c.name;
        if (c.interrupted) {
            // The interrupted state is On, the one the cut-off transition was leading to, not Off
            // where it began.
            EXPECT_EQ(memory.m_InterruptedStateIndex, 1u) << c.name;
        }
    }
}

TEST_F(InterruptionTest, ATransitionNoListHoldsIsCutOffByAnyStateAndTheCurrentList)
{
    struct Case
    {
        const char* name;
        float anyState;  // below 0 passes the any-state transition
        int32_t current; // above 0 passes Off's later transition
    };
    const Case cases[] = {{"any state", -1.0f, 0}, {"the current state's list", 1.0f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StateMachineMemory memory;
        output.m_Interrupted = false;
        // In the test above, this source blocked even the any-state transition. Here it is set on
        // the record but no longer applies once the memory names no transition.
        Build(memory, kInterruptionNone, false);
        // As a script's cross-fade leaves it: running, but from no transition of a list.
        memory.m_TransitionIndex = -1;
        // Cleared together with the index, as the two together name a transition by its list and
        // its place there.
        memory.m_TransitionSourceStateIndex = -1;
        SetFloat(c.anyState);
        SetInt(c.current);
        Evaluate(machine, memory);
        EXPECT_TRUE(output.m_Interrupted);
        EXPECT_EQ(memory.m_NextStateIndex, 2u);
    }
}
}
