// Nodes and outputs: ports, weights, connection refusals, local time under the duration modes, versioned
// handles and the pooled connection records.
#include <cmath>

#include "Tests/Runtime/Playables/PlayablesTestSupport.h"
#include "Tests/Support/AllocationCounter.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace PlayablesTests {
namespace {

using NodeTest = PlayablesTest;

// Gives an empty text when there is no exception, so a missing one fails the comparison with a
// readable message instead of crashing the test. A non-null argument must be a managed Exception
// with its message set.
std::string MessageOf(ScriptingExceptionPtr exception)
{
    return exception != nullptr ? static_cast<Managed::System::Exception*>(exception)->_message->ToUtf8() : "";
}

TEST_F(NodeTest, ANewNodeHasTheDocumentedDefaults)
{
    PlayableGraph* graph = CreateGraph("defaults");
    ::Playable* node = Node(*graph);
    EXPECT_EQ(node->GetLastVisitedFrame(), -1);
    // This is the largest finite double, so a node left at its default duration does not reach an
    // end in practice.
    EXPECT_EQ(node->GetDuration(), 1.7976931348623157e308);
    EXPECT_EQ(node->GetSpeed(), 1.0);
    EXPECT_EQ(node->GetPlayState(), 1);
    EXPECT_EQ(node->GetLastEffectivePlayState(), -1);
    EXPECT_EQ(node->GetLastReportedPlayState(), -1);
    EXPECT_EQ(node->GetDurationMode(), kDurationNone);
    // A new node already counts as having changed connections. A test that wants to see whether a
    // call sets this flag has to clear it first.
    EXPECT_EQ(node->GetFlags(), static_cast<uint32_t>(kPlayableConnectionsChanged));
    EXPECT_EQ(node->GetInputCount(), 0);
    // One unconnected output port exists from the start, so a new node can be used as a source
    // without a call to SetOutputCount(). Inputs start at zero and are added by connecting or by
    // SetInputCount().
    ASSERT_EQ(node->GetOutputCount(), 1);
    EXPECT_EQ(node->GetOutputTarget(0), nullptr);
    EXPECT_TRUE(node->CanEvaluateInJob());
}

TEST_F(NodeTest, WeightsFollowTheirRules)
{
    PlayableGraph* graph = CreateGraph("weights");
    ::Playable* mixer = Node(*graph);
    ::Playable* a = Node(*graph);
    ::Playable* b = Node(*graph);
    ASSERT_TRUE(ConnectPlayables(a, mixer, -1, -1));
    EXPECT_EQ(mixer->GetInputWeight(0), 1.0f);    // appended at -1 with weight 1
    mixer->SetInputWeight(0, 0.25f);
    mixer->SetInputWeight(0, -0.5f);               // negative: ignored
    EXPECT_EQ(mixer->GetInputWeight(0), 0.25f);
    // Reading past either end gives -1. That cannot be mistaken for a stored weight, because
    // negative weights are refused.
    EXPECT_EQ(mixer->GetInputWeight(-1), -1.0f);
    EXPECT_EQ(mixer->GetInputWeight(1), -1.0f);

    // Disconnecting empties the port but does not remove it. The weight goes from 0.25 back to 1,
    // the recorded source port becomes -1, and the source's output is freed on its side as well.
    DisconnectPlayableInput(mixer, 0);
    EXPECT_EQ(mixer->GetInputWeight(0), 1.0f);
    EXPECT_EQ(mixer->GetInput(0).sourcePort, -1);
    EXPECT_EQ(a->GetOutputTarget(0), nullptr);

    mixer->SetInputWeight(0, 0.5f);
    ASSERT_TRUE(ConnectPlayables(b, mixer, 0, 0));  // reconnecting an existing input keeps its weight
    EXPECT_EQ(mixer->GetInputWeight(0), 0.5f);
    EXPECT_EQ(mixer->GetInput(0).source, b);

    // Ports added by count start with weight 0, unlike a port appended by a connection, which
    // starts at 1. A node connected later to such a port keeps the 0 until a weight is set.
    ASSERT_TRUE(mixer->SetInputCount(3));
    EXPECT_EQ(mixer->GetInputWeight(1), 0.0f);
    EXPECT_EQ(mixer->GetInputWeight(2), 0.0f);
    EXPECT_EQ(mixer->GetInput(2).source, nullptr);
}

TEST_F(NodeTest, NegativePortCountsGiveTheArgumentExceptionAndKeepThePorts)
{
    PlayableGraph* graph = CreateGraph("counts");
    ::Playable* node = Node(*graph);
    ASSERT_TRUE(node->SetInputCount(2));
    // The calls report failure twice, by returning false and through this optional pointer. It is
    // set back to null before the second call so that a leftover from the first cannot satisfy the
    // check.
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_FALSE(node->SetInputCount(-1, &exception));
    EXPECT_EQ(MessageOf(exception), "Playable Input Count cannot be a negative number.");
    EXPECT_EQ(node->GetInputCount(), 2);
    exception = nullptr;
    EXPECT_FALSE(node->SetOutputCount(-1, &exception));
    EXPECT_EQ(MessageOf(exception), "Playable Output Count cannot be a negative number.");
    EXPECT_EQ(node->GetOutputCount(), 1);
}

// Each refused request posts its exact text and leaves the ports and flags of both nodes as they were.
TEST_F(NodeTest, RefusedConnectionsPostTheirTextAndChangeNothing)
{
    struct Case
    {
        const char* name;
        int32_t sourcePort;
        int32_t targetInput;
        bool occupyFirst;
        const char* error;
    };
    // The source has the single output port 0, which makes 1 the first port past its count. The
    // negative case uses -2 because -1 is the request for a free port. The last case asks for
    // input 4 of a target without inputs and is refused without a message, hence the null text.
    const Case cases[] = {
        {"occupied port", 0, -1, true, "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first"},
        {"port past the count", 1, -1, false, "attempting to explicitely set an output connection to a non-existing port"},
        {"negative port", -2, -1, false, "attempting to explicitely set an output connection to a non-existing port"},
        {"input past the count", 0, 4, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayableGraph* graph = CreateGraph(c.name);
        ::Playable* source = Node(*graph);
        ::Playable* target = Node(*graph);
        ::Playable* other = Node(*graph);
        if (c.occupyFirst)
        {
            ASSERT_TRUE(ConnectPlayables(source, other, 0, -1));
        }
        // New nodes start with this flag set, and the connection made for the occupied case
        // concerns it too. It has to be cleared here, or the checks at the end could not tell
        // whether the refused request touched it.
        source->SetFlag(kPlayableConnectionsChanged, false);
        target->SetFlag(kPlayableConnectionsChanged, false);
        log.Clear();
        EXPECT_FALSE(ConnectPlayables(source, target, c.sourcePort, c.targetInput));
        const std::vector<std::string> expected = c.error != nullptr ? std::vector<std::string>{c.error} : std::vector<std::string>{};
        EXPECT_EQ(log.Messages(), expected);
        // With target input -1 a successful connection would append an input. A count still at 0
        // shows that a refusal on the source side leaves no half-made port behind on the target.
        EXPECT_EQ(target->GetInputCount(), 0);
        EXPECT_EQ(source->GetOutputTarget(0), c.occupyFirst ? other : nullptr);
        EXPECT_FALSE(source->HasFlag(kPlayableConnectionsChanged));
        EXPECT_FALSE(target->HasFlag(kPlayableConnectionsChanged));
    }
}

TEST_F(NodeTest, BadDisconnectsPostTheirText)
{
    PlayableGraph* graph = CreateGraph("disconnect");
    ::Playable* node = Node(*graph);
    // The node has no inputs and one output, so both indexes are out of range. Such a call posts
    // its text with the index and otherwise does nothing; it returns no result to check.
    DisconnectPlayableInput(node, 3);
    node->DisconnectOutput(5);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Attempt to disconnect invalid input (3)", "Attempt to disconnect invalid output (5)"}));
}

TEST_F(NodeTest, PortMinusOneTakesAFreePortOnBothSides)
{
    PlayableGraph* graph = CreateGraph("free port");
    ::Playable* source = Node(*graph);
    ::Playable* first = Node(*graph);
    ::Playable* second = Node(*graph);
    ASSERT_TRUE(source->SetOutputCount(2));
    // The first connection takes output 0 and the second finds it occupied and takes output 1.
    // Each target's input records the source port it was given, which is what a later disconnect
    // relies on.
    ASSERT_TRUE(ConnectPlayables(source, first, -1, -1));
    ASSERT_TRUE(ConnectPlayables(source, second, -1, -1));
    EXPECT_EQ(source->GetOutputTarget(0), first);
    EXPECT_EQ(source->GetOutputTarget(1), second);
    EXPECT_EQ(first->GetInput(0).sourcePort, 0);
    EXPECT_EQ(second->GetInput(0).sourcePort, 1);
    // Disconnecting frees the port the input recorded, not another one.
    DisconnectPlayableInput(second, 0);
    // If the disconnect had freed the first occupied port instead of the recorded port 1, this
    // link to the first node would be lost.
    EXPECT_EQ(source->GetOutputTarget(0), first);
    EXPECT_EQ(source->GetOutputTarget(1), nullptr);
}

TEST_F(NodeTest, AConnectionClosingACycleIsRefused)
{
    PlayableGraph* graph = CreateGraph("cycle");
    ::Playable* top = Node(*graph);
    ::Playable* middle = Node(*graph);
    ::Playable* leaf = Node(*graph);
    ASSERT_TRUE(ConnectPlayables(middle, top, -1, -1));
    ASSERT_TRUE(ConnectPlayables(leaf, middle, -1, -1));
    // The leaf's output 0 is already used by the middle node. The second port makes sure that the
    // self-connection through port 1 is refused for the cycle and not because its port is
    // occupied.
    ASSERT_TRUE(leaf->SetOutputCount(2));
    log.Clear();
    // The nodes already run leaf to middle to top, so feeding top back into leaf would close a
    // loop that a traversal could not leave. The refusal must also leave leaf without an input and
    // top's output free.
    EXPECT_FALSE(ConnectPlayables(top, leaf, -1, -1));
    EXPECT_FALSE(ConnectPlayables(leaf, leaf, 1, -1));
    EXPECT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(leaf->GetInputCount(), 0);
    EXPECT_EQ(top->GetOutputTarget(0), nullptr);
}

TEST_F(NodeTest, TimeAdvancesUnderEachDurationMode)
{
    struct Case
    {
        int32_t mode;
        double duration;
        double start;
        double delta;
        double time;
        uint32_t flags;   // of done, looped, held
    };
    // From 1.5 a step of 1.0 gives 2.5 against a duration of 2.0. Mode none stops at 2.0 and marks
    // the node done, loop wraps to 0.5, and hold stops at 2.0 and marks it held. A loop of length
    // zero stays at 0 instead of dividing by it. The unknown mode 7 neither limits the time nor
    // sets a flag.
    const Case cases[] = {
        {kDurationNone, 2.0, 1.5, 1.0, 2.0, kPlayableDone},
        {kDurationNone, 2.0, 0.5, 1.0, 1.5, 0},
        {kDurationLoop, 2.0, 1.5, 1.0, 0.5, kPlayableLooped},
        {kDurationLoop, 0.0, 0.0, 0.3, 0.0, kPlayableLooped},
        {kDurationHold, 2.0, 1.5, 1.0, 2.0, kPlayableHeld},
        {kDurationHold, 2.0, 0.5, 1.0, 1.5, 0},
        {7, 2.0, 1.5, 1.0, 2.5, 0},
    };
    PlayableGraph* graph = CreateGraph("time");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << c.start);
        ::Playable* node = Node(*graph);
        node->SetDurationMode(c.mode);
        node->SetDuration(c.duration);
        node->SetTime(c.start);
        // The first advance after SetTime() uses up the explicit time and ignores its delta.
        // Without this extra call the next one would leave the node at the start value, and no
        // duration mode would be exercised.
        node->AdvanceTime(0.0);   // takes the explicit time
        node->AdvanceTime(c.delta);
        EXPECT_DOUBLE_EQ(node->GetTime(), c.time);
        EXPECT_DOUBLE_EQ(node->GetPreviousTime(), c.start);
        EXPECT_EQ(node->GetFlags() & (kPlayableDone | kPlayableLooped | kPlayableHeld), c.flags);
        // Clamping or wrapping at the end still counts as a normal advance. What makes an advance
        // not normal is a time set explicitly before it.
        EXPECT_TRUE(node->HasFlag(kPlayableAdvancedNormally));
    }
}

TEST_F(NodeTest, SetTimeTwiceKeepsThePreviousTimeAndTheAdvanceIsNotNormal)
{
    PlayableGraph* graph = CreateGraph("set time");
    ::Playable* parent = Node(*graph);
    ::Playable* child = Node(*graph);
    ASSERT_TRUE(ConnectPlayables(child, parent, -1, -1));
    parent->AdvanceTime(0.25);
    parent->SetPropagateSetTime(true);
    parent->SetTime(1.0);
    // The time before both calls was 0.25. The second call must not store 1.0 as the previous
    // time, since no advance ever ran at that value.
    parent->SetTime(2.0);
    EXPECT_DOUBLE_EQ(parent->GetPreviousTime(), 0.25);
    EXPECT_DOUBLE_EQ(child->GetTime(), 2.0);   // propagated to the inputs
    // The explicit 2.0 wins over the delta, so the result is 2.0 and not 2.5. The advance also
    // clears kPlayableTimeSet, which lets the following one add its delta again.
    parent->AdvanceTime(0.5);
    EXPECT_DOUBLE_EQ(parent->GetTime(), 2.0);
    EXPECT_FALSE(parent->HasFlag(kPlayableAdvancedNormally));
    EXPECT_FALSE(parent->HasFlag(kPlayableTimeSet));
}

TEST_F(NodeTest, NegativeLeadTimeIsAWarningAndClampedToZero)
{
    PlayableGraph* graph = CreateGraph("lead");
    ::Playable* node = Node(*graph);
    node->SetLeadTime(-0.25f);
    EXPECT_EQ(node->GetLeadTime(), 0.0f);
    // Exactly one entry is required before the index below may be used, so a missing message stops
    // the test instead of reading past the end.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Can't set a negative lead time (-0.25), value clamped to 0.0f.");
    EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
}

TEST_F(NodeTest, AHandleStaysInvalidAfterItsNodeIsReused)
{
    PlayableGraph* graph = CreateGraph("handles");
    ::Playable* first = Node(*graph);
    const PlayableHandle old = GetPlayableHandle(first);
    EXPECT_TRUE(old.IsValid());
    EXPECT_EQ(old.version, 2);   // the nodes made at start-up begin at version 2
    DestroyPlayable(*graph, old);
    EXPECT_TRUE(old.IsValid());   // marked only: valid until the clean-up
    // The clean-up that really releases the node runs with the queued commands. From here on the
    // old handle no longer matches and stops being valid.
    ProcessGraphCommands();
    EXPECT_FALSE(old.IsValid());
    ::Playable* second = Node(*graph);
    const PlayableHandle fresh = GetPlayableHandle(second);
    // The new handle points to the same address as the old one, so the pointer cannot tell them
    // apart. It is the version that keeps the old handle from resolving to the new node.
    EXPECT_EQ(fresh.node, old.node);   // the same pooled handle node
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(ResolvePlayable(old), nullptr);

    ScriptingExceptionPtr exception = nullptr;
    EXPECT_FALSE(CheckPlayableHandle(old, &exception));
    EXPECT_EQ(MessageOf(exception), "The Playable is invalid. It has either been Disposed or was never created.");
    // The two checks differ on an empty handle. This one accepts it and rejects just stale
    // handles, while the not-null form also rejects the empty one, with an ArgumentNullException.
    EXPECT_TRUE(CheckPlayableHandle(PlayableHandle{}));
    exception = nullptr;
    EXPECT_FALSE(CheckPlayableHandleNotNull(PlayableHandle{}, &exception));
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(zorbel::ClassName(zorbel::ObjectClass(exception)), "ArgumentNullException");
    EXPECT_EQ(MessageOf(exception), "The Playable is null.");
    EXPECT_TRUE(CheckPlayableHandleNotNull(fresh));
}

TEST_F(NodeTest, ConnectionRecordsMoveUpFiveSizeClassesAndTheLastGrowsInPlace)
{
    PlayableGraph* graph = CreateGraph("classes");
    ::Playable* mixer = Node(*graph);
    // The record is exchanged when one more port would reach its room: at 4, 8, 16 and 32 ports.
    const struct
    {
        int32_t inputs;
        int32_t sizeClass;
    } steps[] = {{3, 0}, {4, 1}, {8, 2}, {16, 3}, {32, 4}, {64, 4}, {200, 4}};
    // The mixer grows step by step, so each line moves on from the record of the line before. At
    // 64 and 200 inputs the class stays 4: there is no larger one, and that record is enlarged
    // instead of exchanged.
    for (const auto& step : steps)
    {
        ASSERT_TRUE(mixer->SetInputCount(step.inputs));
        EXPECT_EQ(mixer->GetConnectionSizeClass(), step.sizeClass) << step.inputs;
    }
    const PlayableConnectionPools& pools = GetDirectorManager().connectionPools;
    for (int32_t k = 1; k < 4; ++k)
        EXPECT_EQ(pools.InUseCount(k), 0) << k;   // the smaller records went back
    // The mixer is the one node in this graph and it ends in the largest class, so exactly one
    // record is in use there.
    EXPECT_EQ(pools.InUseCount(4), 1);
}

TEST_F(NodeTest, NodeChurnAllocatesOnlyTheNodeOnceThePoolsAreWarm)
{
    PlayableGraph* graph = CreateGraph("churn");
    ::Playable* root = Node(*graph);
    auto churn = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            ::Playable* node = Node(*graph);
            ConnectPlayables(node, root, -1, -1);
            // Taking a handle draws a handle node from its pool, so the handle path is part of
            // what the allocation count covers.
            GetPlayableHandle(node);
            DestroyPlayable(*graph, GetPlayableHandle(node));
            ProcessGraphCommands();
            // The root's input port outlives the destroyed node. Since connecting at -1 appends,
            // leaving the ports in place would add one input per round and move the root's record
            // up through the size classes, which would disturb the count.
            DisconnectPlayableInput(root, 0);
            root->SetInputCount(0);
        }
    };
    // The first rounds let the pools fill before the counter exists. The counter starts after
    // that, so it sees the steady state and not the warm-up.
    churn(4);
    SampleFrameTime();
    orvan::test::AllocationCounter counter;
    churn(1000);
    // 1000 rounds give 1000 allocations, one for each node's own memory. Handles, connection
    // records and commands must come from the pools, and a single extra allocation makes this
    // fail.
    EXPECT_EQ(counter.Allocations(kMemDirector), 1000);
}

// A kind whose data follows the base node, as the kinds' factories lay them out.
class CountingKind final : public ::Playable
{
public:
    CountingKind() : ::Playable(0, nullptr, nullptr) {}
    int32_t visits = 0;
};

TEST_F(NodeTest, AKindsFactoryAddsTheCreatorsBytesAndAdoptsTheNode)
{
    PlayableGraph* graph = CreateGraph("factory");
    SetGraphTimeSource(*graph, kTimeSourceGameTime);
    AddTestOutput(*graph, Node(*graph));
    PlayGraph(*graph);
    ProcessGraphCommands();
    // The 48 is the number of bytes the creator wants in addition to the kind's own size. The
    // factory asks for sizeof(CountingKind) + 48 in one block, which is why the count below is 1
    // and not 2.
    const PlayableCreatorRecord record{48};
    SampleFrameTime();   // the pools grow ahead of demand
    orvan::test::AllocationCounter counter;
    CountingKind* node = CreatePlayableOfKind<CountingKind>(*graph, &record);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(counter.Allocations(kMemDirector), 1);
    EXPECT_EQ(counter.RequestedBytes(kMemDirector), sizeof(CountingKind) + 48);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % 16, 0u);
    // The node keeps the address of the record, not a copy of it, so the record has to stay alive
    // while the node may read it.
    EXPECT_EQ(node->creatorRecord, &record);
    EXPECT_EQ(node->GetGraph(), graph);
    // The first node is the source of the output and the second is the one just made. The factory
    // has already added it to the graph, so the caller must not add it again.
    EXPECT_EQ(graph->nodeCount, 2);
    EXPECT_TRUE(graph->HasFlag(kGraphJobCapable));
    // A node that needs the main thread takes its graph out of job evaluation.
    CreatePlayable(*graph, 0, ClassOf(PlayablesTestScripts::RecordingBehaviour::StaticClass()));
    EXPECT_FALSE(graph->HasFlag(kGraphJobCapable));
}

TEST_F(NodeTest, AnOutputRefusesANodeOfAnotherKind)
{
    PlayableGraph* graph = CreateGraph("kinds");
    ::Playable* accepted = Node(*graph);
    ::Playable* other = CreatePlayable(*graph, 1);
    ::Playable* any = CreatePlayable(*graph, kPlayableKindAny);
    TestOutput* output = AddTestOutput(*graph, accepted);
    // A refused source leaves the current one in place, so the output still evaluates the accepted
    // node. A node of kPlayableKindAny passes whatever kind the output takes.
    EXPECT_FALSE(output->SetSourcePlayable(other));
    EXPECT_EQ(GetOutputSourcePlayable(*output), accepted);
    EXPECT_TRUE(output->SetSourcePlayable(any));
    EXPECT_EQ(GetOutputSourcePlayable(*output), any);
    // Setting the flag by hand marks the node without releasing it, which is the state between a
    // destroy request and the clean-up. The Get function then hides the node, while the Peek
    // function returns the stored pointer as it is, so its caller has to check the flag.
    any->SetFlag(kPlayableDestroyed, true);
    EXPECT_EQ(GetOutputSourcePlayable(*output), nullptr);
    EXPECT_EQ(PeekOutputSourcePlayable(*output), any);
}

}  // namespace
}  // namespace PlayablesTests
