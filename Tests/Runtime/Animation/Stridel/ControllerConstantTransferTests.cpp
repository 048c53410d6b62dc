// The stored controller constant: a constant using every record written and read back into one block of its
// measured size, the byte layout of transitions, nodes and value arrays, null records written as defaults, bools
// stored as bytes, damaged data and bad indices refused with an error, the type tree, and the converting read
// (following the current tree, with renamed fields and the older state and node layouts).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Stridel/ControllerConstantCheck.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Tests/Support/Animation/RichControllerConstant.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

namespace controller_constant_tests
{
using namespace stridel;

// The root is taken by reference because the write may put a record where there was none: a null
// pointer passed in comes back pointing at a default constant made in alloc.
std::vector<uint8_t> WrittenConstant(ControllerConstant*& root, RuntimeBaseAllocator& alloc)
{
    orvan::test::MemoryWriteTransfer writer;
    TransferControllerConstantBinaryWrite(root, writer, alloc);
    return writer.Bytes();
}

// A size above zero is the number of bytes to reserve in alloc before reading; callers that have
// not measured the constant pass 0. The result is null when the stream is refused, so tests assert
// on it before following it.
ControllerConstant* ReadConstant(const std::vector<uint8_t>& bytes, uint32_t size, memory::ChainedAllocator& alloc)
{
    orvan::test::MemoryReadTransfer reader(bytes);
    return TransferControllerConstantBinaryRead(nullptr, reader, size, alloc);
}

// The tree comes from running the transfer code against a builder, so it describes whatever the
// current code streams and needs no hand-kept copy here.
TypeTree ConstantTypeTree()
{
    return orvan::test::DescribedTypeTree("ControllerConstant", [](TypeTreeBuilderTransfer& t) { TransferControllerConstantTypeTree(t); });
}

// Nodes are searched in stored order and the first hit wins, so a name as common as "data" needs
// the type as well. The result points into tree.m_Nodes and is valid only while the tree lives; no
// match gives null.
const TypeTreeNode* FirstNodeNamed(const TypeTree& tree, const char* name, const char* type = nullptr)
{
    for (const TypeTreeNode& node : tree.m_Nodes)
        if (std::strcmp(tree.GetFieldName(node), name) == 0 && (type == nullptr || std::strcmp(tree.GetTypeName(node), type) == 0))
            return &node;
    return nullptr;
}

// The node's children as "name:type" (one level below it).
std::vector<std::string> ChildrenOf(const TypeTree& tree, const TypeTreeNode* node)
{
    std::vector<std::string> children;
    // The index is recovered by pointer subtraction, so the node must be an element of this same
    // tree's m_Nodes and not a copy.
    const size_t start = static_cast<size_t>(node - tree.m_Nodes.data());
    // Nodes lie depth first, so the subtree ends at the first node that is no deeper than the
    // start. With levels 0, 1, 2, 2, 1 and a start at the first node, the loop visits the other
    // four and keeps the two at level 1.
    for (size_t i = start + 1; i < tree.m_Nodes.size() && tree.m_Nodes[i].m_Level > node->m_Level; ++i)
        if (tree.m_Nodes[i].m_Level == node->m_Level + 1)
            children.push_back(std::string(tree.GetFieldName(tree.m_Nodes[i])) + ":" + tree.GetTypeName(tree.m_Nodes[i]));
    return children;
}

class ControllerConstantTransferTest : public testing::Test
{
protected:
    // The constant is rebuilt for each test, since the framework makes a new fixture each time.
    // The renamed fields are registered here too, which the test of the old field names relies on.
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        RegisterControllerConstantRenamedFields();
        rich = orvan::test::BuildRichControllerConstant(source);
    }

    // The rich constant's records come from this allocator, and tests also pass it to the write,
    // which can add records of its own.
    memory::ChainedAllocator source{4096, kMemAnimation};
    ControllerConstant* rich = nullptr;
};

TEST_F(ControllerConstantTransferTest, AConstantReadsBackIntoExactlyOneBlockOfItsMeasuredSize)
{
    const std::vector<uint8_t> bytes = WrittenConstant(rich, source);
    // The size is measured after the write, because the write can fill null records with defaults
    // and the reader will need room for those as well.
    const uint32_t size = static_cast<uint32_t>(MeasureControllerConstant(*rich));
    memory::ChainedAllocator target(4096, kMemAnimation);
    ControllerConstant* read = ReadConstant(bytes, size, target);
    ASSERT_NE(read, nullptr);
    // One reservation of the stored size, nothing chained after it.
    EXPECT_EQ(target.GetBlockCount(), 1u);
    EXPECT_EQ(target.GetFirstBlock()->capacity, size);
    // The root is the first thing placed in the block, so its address equals the start of the
    // block's data.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(read), target.GetFirstBlock()->dataStart);
    EXPECT_TRUE(CheckControllerConstant(*read, orvan::test::kRichControllerClipCount));
    // Writing the read constant again and comparing bytes covers the streamed fields at once; the
    // checks further down pick out single values that are easier to diagnose.
    EXPECT_EQ(WrittenConstant(read, target), bytes);

    // The measure is tight: a byte less and the read needs a second block.
    memory::ChainedAllocator tight(4096, kMemAnimation);
    ASSERT_NE(ReadConstant(bytes, size - 1, tight), nullptr);
    EXPECT_EQ(tight.GetBlockCount(), 2u);

    // These values sit at the ends of long pointer chains, such as machine, state, tree, node,
    // blend data and neighbour list, so a wrongly placed nested record shows up here.
    const LayerConstant& upper = *read->m_LayerArray[1];
    EXPECT_EQ(upper.m_SkeletonMask->m_Data[1].m_PathHash, 0xBBBBu);
    EXPECT_FALSE(upper.m_IKPass);
    EXPECT_TRUE(upper.m_SyncedLayerAffectsTiming);
    const StateMachineConstant& machine = *read->m_StateMachineArray[0];
    const BlendTreeNodeConstant& root = *machine.m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0];
    EXPECT_EQ(root.m_Blend2dData->m_ChildPairVectorArray[0].x, -1.0f);
    EXPECT_EQ(root.m_Blend2dData->m_ChildNeighborListArray[1].m_NeighborArray[0], 0u);
    EXPECT_EQ(machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination, 1u);
    // Positions stream 12 bytes: the read leaves the slot's fourth float as the new slot had it.
    EXPECT_EQ(read->m_DefaultValues->m_PositionValues[0].z, 3.0f);
    EXPECT_EQ(read->m_DefaultValues->m_PositionValues[0].w, 0.0f);
}

TEST_F(ControllerConstantTransferTest, RecordsStreamTheirFieldsWithTheirPadding)
{
    memory::ChainedAllocator alloc(4096, kMemAnimation);
    // An empty constant: two counts, an empty descriptor list and six empty value groups.
    ControllerConstant* empty = nullptr;
    const std::vector<uint8_t> emptyBytes = WrittenConstant(empty, alloc);
    // The 36 bytes are 4 for the layer count, 4 for the machine count, 4 for the descriptor list
    // and 6 x 4 for the value groups, all of them zero.
    EXPECT_EQ(emptyBytes, std::vector<uint8_t>(36, 0));
    // Null records are written as records with their defaults, which stay in the block.
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->m_Values.Get(), nullptr);
    EXPECT_NE(empty->m_DefaultValues.Get(), nullptr);
    // An array with no elements gets no storage: its item pointer stays null, unlike the two value
    // records above.
    EXPECT_TRUE(empty->m_LayerArray.m_Items.IsNull());

    // One machine with one condition-less any-state transition, against the same machine without it.
    auto machineWith = [&](uint32_t transitions, uint32_t bools) {
        // Both parameters default to nothing at 0, so the results differ from the plain machine
        // only by the part under test, and subtracting sizes gives that part's length.
        auto* root = NewStridelRecord<ControllerConstant>(alloc);
        orvan::test::AllocateControllerRecords(root->m_StateMachineArray, 1, alloc);
        if (transitions != 0)
            orvan::test::AllocateControllerRecords(root->m_StateMachineArray[0]->m_AnyStateTransitionConstantArray, transitions, alloc);
        root->m_DefaultValues.Set(NewStridelRecord<ValueArray>(alloc));
        if (bools != 0)
        {
            auto* values = static_cast<uint8_t*>(alloc.Allocate(bools, 1));
            // The bools are all set to 1 so that a last byte of 0 can only be padding.
            std::memset(values, 1, bools);
            root->m_DefaultValues->m_BoolValues.Set(values);
            root->m_DefaultValues->m_BoolCount = bools;
        }
        return WrittenConstant(root, alloc);
    };
    const std::vector<uint8_t> without = machineWith(0, 0);
    const std::vector<uint8_t> with = machineWith(1, 0);
    // The count word of the transition array is in both streams, so the difference is the record
    // alone: 4 + 16 + 12 + 12 = 44 bytes. The assertion also guards the fixed offsets read below.
    ASSERT_EQ(with.size() - without.size(), 44u);
    // Count 0, the four identifiers, three floats, exit time 0.9, then the bytes of the bools with their pads.
    const size_t at = 4 + 4 + 4 + 4;
    // Four 4-byte counts come before the transition, which puts it at offset 16. The 11 words
    // match its 44 bytes.
    uint32_t words[11];
    std::memcpy(words, &with[at], sizeof(words));
    EXPECT_EQ(words[0], 0u);
    float exitTime = 0.0f;
    // The exit time is the third of the floats: it follows the 4-byte count, 16 bytes of
    // identifiers and two floats, so it lies 28 bytes into the record.
    std::memcpy(&exitTime, &with[at + 4 + 16 + 8], 4);
    EXPECT_EQ(exitTime, 0.9f);
    EXPECT_EQ(std::vector<uint8_t>(with.begin() + at + 32, with.begin() + at + 44), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));

    struct BoolCase
    {
        uint32_t bools;
        size_t padding;
    };
    // The bytes are padded up to a multiple of four: 3 bools take 1 pad byte, 4 take none and 5
    // take 3.
    for (const BoolCase& c : {BoolCase{3, 1}, BoolCase{4, 0}, BoolCase{5, 3}})
    {
        const std::vector<uint8_t> bytes = machineWith(0, c.bools);
        EXPECT_EQ(bytes.size() - without.size(), c.bools + c.padding) << c.bools;
        // The bool values are the last thing in the stream, so the final byte is a bool (1) when
        // no padding is needed and a pad byte (0) otherwise.
        EXPECT_EQ(bytes.back(), c.padding == 0 ? 1 : 0) << c.bools;
    }

    // A node with no blend data streams three empty records: one count, five counts, one count, flag and pad.
    auto stateWithNodes = [&](uint32_t nodes) {
        // The chain down to the tree is the same for any node count, so the two streams differ by
        // the node records only.
        auto* root = NewStridelRecord<ControllerConstant>(alloc);
        orvan::test::AllocateControllerRecords(root->m_StateMachineArray, 1, alloc);
        StateMachineConstant& machine = *root->m_StateMachineArray[0];
        orvan::test::AllocateControllerRecords(machine.m_StateConstantArray, 1, alloc);
        orvan::test::AllocateControllerRecords(machine.m_StateConstantArray[0]->m_BlendTreeConstantArray, 1, alloc);
        BlendTreeConstant& tree = *machine.m_StateConstantArray[0]->m_BlendTreeConstantArray[0];
        if (nodes != 0)
            orvan::test::AllocateControllerRecords(tree.m_NodeCount, tree.m_NodeArray, nodes, alloc);
        return WrittenConstant(root, alloc);
    };
    const std::vector<uint8_t> oneNode = stateWithNodes(1);
    // The three empty blend records make up the 32: 4 for one count, 20 for five, 4 for one more
    // and 4 for the flag with its pad. The node's own fields add the other 32, giving 64.
    ASSERT_EQ(oneNode.size() - stateWithNodes(0).size(), 12u + 4u + 32u + 12u + 4u);
}

TEST_F(ControllerConstantTransferTest, BoolsAreStoredAsBytesAndAnyOtherByteReadsAsTrue)
{
    memory::ChainedAllocator alloc(4096, kMemAnimation);
    auto* root = NewStridelRecord<ControllerConstant>(alloc);
    orvan::test::AllocateControllerRecords(root->m_LayerArray, 1, alloc);
    orvan::test::AllocateControllerRecords(root->m_StateMachineArray, 1, alloc);
    std::vector<uint8_t> bytes = WrittenConstant(root, alloc);
    // Layer count, 5 words, empty mask, binding, mode, weight: then the IK-pass and synced-timing bytes.
    constexpr size_t kSyncedByte = 4 + 20 + 4 + 12 + 1;
    // The IK-pass byte sits at 4 + 20 + 4 + 12 = 40 and is 1 by default. Checking it first proves
    // the offset, so the next line changes the synced-timing byte at 41 and not some neighbour.
    ASSERT_EQ(bytes[kSyncedByte - 1], 1);
    bytes[kSyncedByte] = 2;
    memory::ChainedAllocator target(4096, kMemAnimation);
    ControllerConstant* read = ReadConstant(bytes, 0, target);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->m_LayerArray[0]->m_SyncedLayerAffectsTiming);
    // The value 2 became a real bool on reading, so it is written as 1. A stream holding such a
    // byte therefore does not come back byte for byte.
    EXPECT_EQ(WrittenConstant(read, target)[kSyncedByte], 1);
}

TEST_F(ControllerConstantTransferTest, DamagedStreamsAreRefusedWithAnError)
{
    const std::vector<uint8_t> bytes = WrittenConstant(rich, source);
    const uint32_t size = static_cast<uint32_t>(MeasureControllerConstant(*rich));
    std::vector<uint8_t> hugeCount = bytes;
    // The layer count is the first word of the stream, lowest byte first, so these bytes make
    // 0x7FFFFFFF, the largest positive 32-bit count.
    hugeCount[0] = 0xFF, hugeCount[1] = 0xFF, hugeCount[2] = 0xFF, hugeCount[3] = 0x7F;
    std::vector<uint8_t> negativeCount = bytes;
    // Only the top byte changes: it sets the sign bit and leaves the low bytes of the real count
    // as they were.
    negativeCount[3] = 0x80;
    const std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
        uint32_t size;
    };
    // Each case spoils one thing. The truncated stream is given size 0 so that it fails for
    // running out of data, and the last case keeps the bytes intact so that the size alone is at
    // fault.
    const Case cases[] = {
        {"huge layer count", hugeCount, size},
        {"negative layer count", negativeCount, size},
        {"truncated", truncated, 0},
        {"size beyond the data", bytes, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        // A new allocator for each case keeps the block count below from including blocks of an
        // earlier case.
        memory::ChainedAllocator alloc(4096, kMemAnimation);
        EXPECT_EQ(ReadConstant(c.data, c.size, alloc), nullptr) << c.name;
        // At least one error is asked for, not exactly one, as a damaged stream may be reported at
        // more than one level.
        EXPECT_GE(log.CountOfType(LogType_Error), 1u) << c.name;
        // Nothing of the size is reserved for a stream that cannot hold it.
        if (c.size == 0x7FFFFFFF)
        {
            EXPECT_EQ(alloc.GetBlockCount(), 0u);
        }
    }
}

TEST_F(ControllerConstantTransferTest, TheCheckRefusesEveryIndexThatNamesNothing)
{
    StateMachineConstant& machine = *rich->m_StateMachineArray[0];
    StateConstant& idle = *machine.m_StateConstantArray[0];
    BlendTreeConstant& tree = *idle.m_BlendTreeConstantArray[0];
    struct Case
    {
        const char* name;
        // The pointer leads straight into the rich constant, so a case is applied by writing
        // through it and undone by writing the old value back.
        uint32_t* field;
        uint32_t value;
        bool accepted;
    };
    // Most refused values lie just past the end. The machine has states 0 and 1, so 2 is refused
    // as a default state; the tree has nodes 0 to 2, so child 3 is refused. The two accepted rows
    // are the markers for no destination and no clip, which must not be treated as indices.
    const Case cases[] = {
        {"layer state machine", &rich->m_LayerArray[1]->m_StateMachineIndex, 1, false},
        {"default state", &machine.m_DefaultState, 2, false},
        {"transition destination", &idle.m_TransitionConstantArray[0]->m_DestinationState, 2, false},
        {"selector destination past the selectors", &machine.m_AnyStateTransitionConstantArray[0]->m_DestinationState, kSelectorStateBase + 1, false},
        {"no destination", &idle.m_TransitionConstantArray[0]->m_DestinationState, kNoDestination, true},
        {"selector's own destination", &machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination, 5, false},
        {"child index", &tree.m_NodeArray[0]->m_ChildIndices[1], 3, false},
        {"clip index", &tree.m_NodeArray[2]->m_ClipID, 2, false},
        {"no clip", &tree.m_NodeArray[2]->m_ClipID, kNoBlendTreeID, true},
        {"neighbour index", &tree.m_NodeArray[0]->m_Blend2dData->m_ChildNeighborListArray[0].m_NeighborArray[0], 2, false},
        {"blend-tree index", reinterpret_cast<uint32_t*>(&idle.m_BlendTreeConstantIndexArray[1]), 1, false},
        {"bool value index", &rich->m_Values->m_ValueArray[1].m_Index, 1, false},
        {"position value index", &rich->m_Values->m_ValueArray[2].m_Index, 1, false},
        {"threshold count", &tree.m_NodeArray[0]->m_Blend1dData->m_ChildCount, 1, false},
    };
    // The untouched constant has to pass first; otherwise a refusal below could come from
    // something other than the changed field.
    ASSERT_TRUE(CheckControllerConstant(*rich, orvan::test::kRichControllerClipCount));
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        // The old value is restored after each case, so the constant carries one damaged field at
        // a time and the single expected error can be tied to it.
        const uint32_t kept = *c.field;
        *c.field = c.value;
        EXPECT_EQ(CheckControllerConstant(*rich, orvan::test::kRichControllerClipCount), c.accepted) << c.name;
        EXPECT_EQ(log.CountOfType(LogType_Error), c.accepted ? 0u : 1u) << c.name;
        *c.field = kept;
    }
}

TEST_F(ControllerConstantTransferTest, TheTypeTreeNamesEveryRecordWithItsVersionsAndFlags)
{
    const TypeTree tree = ConstantTypeTree();
    EXPECT_EQ(ChildrenOf(tree, &tree.m_Nodes[0]), (std::vector<std::string>{"m_LayerArray:vector", "m_StateMachineArray:vector",
                                                       "m_Values:OffsetPtr", "m_DefaultValues:OffsetPtr"}));
    // A pointer appears in the tree as an OffsetPtr node whose one child, "data", has the type of
    // the record it points to.
    EXPECT_EQ(ChildrenOf(tree, FirstNodeNamed(tree, "m_Values")), (std::vector<std::string>{"data:ValueArrayConstant"}));
    // The blending mode's stored name includes the text "(int&)", so it has to be matched exactly
    // as spelled.
    EXPECT_EQ(ChildrenOf(tree, FirstNodeNamed(tree, "data", "LayerConstant")),
        (std::vector<std::string>{"m_StateMachineIndex:unsigned int", "m_StateMachineSynchronizedLayerIndex:unsigned int",
            "m_BodyMask:HumanPoseMask", "m_SkeletonMask:OffsetPtr", "m_Binding:unsigned int", "(int&)m_LayerBlendingMode:int",
            "m_DefaultWeight:float", "m_IKPass:bool", "m_SyncedLayerAffectsTiming:bool"}));
    EXPECT_EQ(ChildrenOf(tree, FirstNodeNamed(tree, "Array", "Array")), (std::vector<std::string>{"size:int", "data:OffsetPtr"}));
    // These are the versions against which the converting read judges older data; the tests
    // further down feed it states of version 1 and 2 and nodes of version 1.
    EXPECT_EQ(FirstNodeNamed(tree, "data", "StateConstant")->m_Version, 3);
    EXPECT_EQ(FirstNodeNamed(tree, "data", "BlendTreeNodeConstant")->m_Version, 2);
    EXPECT_EQ(FirstNodeNamed(tree, "data", "TransitionConstant")->m_Version, 1);
    // The value is masked so that the other flag bits of the node play no part in the comparison.
    EXPECT_EQ(FirstNodeNamed(tree, "data", "Vector2f")->m_MetaFlag & 0x200000u, 0x200000u);
    EXPECT_EQ(FirstNodeNamed(tree, "data", "float3")->m_MetaFlag & 0x200000u, 0x200000u);
    EXPECT_NE(FirstNodeNamed(tree, "data", "MotionNeighborList"), nullptr);
    EXPECT_NE(FirstNodeNamed(tree, "data", "ConditionConstant"), nullptr);
}

TEST_F(ControllerConstantTransferTest, TheConvertingReadFollowsTheCurrentTypeTree)
{
    const std::vector<uint8_t> bytes = WrittenConstant(rich, source);
    // The stored tree is the current one, so the converting read should find each field under its
    // own name and give the same constant as the plain binary read.
    orvan::test::StoredObject stored(ConstantTypeTree(), bytes);
    memory::ChainedAllocator alloc(4096, kMemAnimation);
    const uint32_t size = static_cast<uint32_t>(MeasureControllerConstant(*rich));
    ControllerConstant* read = nullptr;
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read = TransferControllerConstantConvertingRead(nullptr, t, size, alloc); },
        "ControllerConstant");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(alloc.GetFirstBlock()->capacity, size);
    EXPECT_EQ(WrittenConstant(read, alloc), bytes);
}

// A stored tree and its bytes written together, for layouts the current code no longer writes.
struct StoredLayout
{
    // Nodes are listed depth first and the bytes carry no description of their own, so the calls
    // to Put must follow the order of the nodes, with each array's count ahead of its elements.
    std::vector<orvan::test::WrittenTypeTreeNode> nodes;
    std::vector<uint8_t> bytes;

    void Node(uint8_t level, const char* type, const char* name, int16_t version = 1)
    {
        // The three scalar types used here are 4 bytes wide; any other type is given size -1. A
        // layout with another scalar type needs it added to this test.
        const bool plain = std::strcmp(type, "unsigned int") == 0 || std::strcmp(type, "int") == 0 || std::strcmp(type, "float") == 0;
        nodes.push_back(orvan::test::WrittenTypeTreeNode{type, name, plain ? 4 : -1, level, std::strcmp(type, "Array") == 0, version, -1, 0});
    }
    // A "vector" of the given element nodes: "Array", "size", then element at level + 2.
    void Vector(uint8_t level, const char* name)
    {
        // The element belongs at level + 2, beside "size", so the caller's next node after this
        // call must be the element.
        Node(level, "vector", name);
        Node(level + 1, "Array", "Array");
        Node(level + 2, "int", "size");
    }
    void RecordVector(uint8_t level, const char* name, const char* type, int16_t version = 1)
    {
        Vector(level, name);
        // The pointer node takes the element's place and the record goes one level below it, so
        // the record's fields are at level + 4. Nested record arrays thus start at levels 1, 5, 9
        // and 13, and the innermost record's fields are at 17.
        Node(level + 2, "OffsetPtr", "data");
        Node(level + 3, type, "data", version);
    }
    template<class T>
    void Put(T value)
    {
        // The width written is that of T, so callers name the type where a literal or a size would
        // otherwise choose another one.
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
};

// ControllerConstant > one machine > one state of the given version > one tree > one node of the given version;
// the node's fields and the state's extra fields are added by the callers. Returns the node's level.
StoredLayout DownToANode(int16_t stateVersion, int16_t nodeVersion)
{
    StoredLayout layout;
    layout.Node(0, "ControllerConstant", "Base");
    layout.RecordVector(1, "m_StateMachineArray", "StateMachineConstant");
    layout.RecordVector(5, "m_StateConstantArray", "StateConstant", stateVersion);
    layout.RecordVector(9, "m_BlendTreeConstantArray", "BlendTreeConstant");
    layout.RecordVector(13, "m_NodeArray", "BlendTreeNodeConstant", nodeVersion);
    // The four counts of 1 are for machines, states, trees and nodes. With one element in each
    // array, callers can go on with the node's fields at level 17 and then the state's at level 9,
    // and the bytes still line up.
    for (int i = 0; i < 4; ++i)
        layout.Put<int32_t>(1);
    return layout;
}

ControllerConstant* ReadStoredLayout(StoredLayout& layout, memory::ChainedAllocator& alloc)
{
    TypeTree tree = orvan::test::BuildTypeTree(layout.nodes);
    orvan::test::StoredObject stored(std::move(tree), layout.bytes);
    ControllerConstant* read = nullptr;
    // Size 0 is passed because an older layout does not tell how large the converted constant will
    // be. The result lives in the caller's allocator and so outlasts the stored object.
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { read = TransferControllerConstantConvertingRead(nullptr, t, 0, alloc); },
        "ControllerConstant");
    return read;
}

TEST_F(ControllerConstantTransferTest, OlderStatesDropTheirCycleOffsetAndRenameClipsThroughTheirLeafTable)
{
    struct Leaf
    {
        std::vector<uint32_t> ids;
        uint32_t offset;
    };
    struct Case
    {
        const char* name;
        int16_t version;
        std::vector<Leaf> leaves;
        uint32_t clipID;
        float cycleOffset;
    };
    // A version 2 clip ID becomes its position in the matching ID list plus that entry's offset:
    // 77 is at position 1 of {12, 77}, so 1 + 5 = 6. With two matches the results are 0 + 3 = 3
    // and then 1 + 8 = 9, and 9 stays; the second list is searched for the original 77, not for 3.
    const Case cases[] = {
        {"version 3 keeps both", 3, {{{12, 77}, 5}}, 77, 0.25f},
        {"version 2 renames the clip", 2, {{{12, 77}, 5}}, 6, 0.25f},
        {"the last matching entry wins", 2, {{{77}, 3}, {{5, 77}, 8}}, 9, 0.25f},
        {"no match leaves it", 2, {{{12}, 5}}, 77, 0.25f},
        {"version 1 drops the offset", 1, {{{77}, 2}}, 2, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The node version stays at the current 2, so any change seen comes from converting the
        // state.
        StoredLayout layout = DownToANode(c.version, 2);
        layout.Node(17, "unsigned int", "m_ClipID");
        layout.Put<uint32_t>(77);
        // Level 9 returns to the state's own fields, next to the array of blend trees.
        layout.Node(9, "float", "m_CycleOffset");
        layout.Put<float>(0.25f);
        layout.Vector(9, "m_LeafInfoArray");
        // Leaf entries are stored in the array directly, without an OffsetPtr, so the entry is at
        // 9 + 2 = 11 and its fields at 12.
        layout.Node(11, "LeafInfoConstant", "data");
        layout.Vector(12, "m_IDArray");
        layout.Node(14, "unsigned int", "data");
        layout.Node(12, "unsigned int", "m_IndexOffset");
        layout.Put<int32_t>(static_cast<int32_t>(c.leaves.size()));
        for (const Leaf& leaf : c.leaves)
        {
            // Each entry is written as its ID count, its IDs and then the offset, in the order of
            // the nodes above.
            layout.Put<int32_t>(static_cast<int32_t>(leaf.ids.size()));
            for (uint32_t id : leaf.ids)
                layout.Put(id);
            layout.Put(leaf.offset);
        }
        memory::ChainedAllocator alloc(4096, kMemAnimation);
        ControllerConstant* read = ReadStoredLayout(layout, alloc);
        ASSERT_NE(read, nullptr) << c.name;
        const StateConstant& state = *read->m_StateMachineArray[0]->m_StateConstantArray[0];
        EXPECT_EQ(state.m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID, c.clipID) << c.name;
        EXPECT_EQ(state.m_CycleOffset, c.cycleOffset) << c.name;
        // Fields the old layout lacks keep their defaults.
        EXPECT_TRUE(state.m_WriteDefaultValues) << c.name;
    }
}

TEST_F(ControllerConstantTransferTest, VersionOneNodesMoveTheirThresholdsIntoOneDimensionalData)
{
    // The same layout is read under both node versions, so the version number alone decides
    // whether the thresholds are moved.
    for (int16_t version : {1, 2})
    {
        StoredLayout layout = DownToANode(3, version);
        layout.Vector(17, "m_ChildThresholdArray");
        layout.Node(19, "float", "data");
        layout.Put<int32_t>(3);
        for (float threshold : {0.0f, 0.5f, 1.0f})
            layout.Put(threshold);
        memory::ChainedAllocator alloc(4096, kMemAnimation);
        ControllerConstant* read = ReadStoredLayout(layout, alloc);
        ASSERT_NE(read, nullptr) << version;
        const BlendTreeNodeConstant& node = *read->m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0];
        // The layout has no such field, so the node keeps the default, which is the marker for no
        // ID and not 0.
        EXPECT_EQ(node.m_BlendEventID, kNoBlendTreeID);
        if (version == 2)
        {
            // In a version 2 node the old threshold field is not converted, and no one-dimensional
            // data is created for it.
            EXPECT_EQ(node.m_Blend1dData.Get(), nullptr);
            continue;
        }
        ASSERT_NE(node.m_Blend1dData.Get(), nullptr);
        ASSERT_EQ(node.m_Blend1dData->m_ChildCount, 3u);
        EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[1], 0.5f);
    }
}

TEST_F(ControllerConstantTransferTest, OldFieldNamesAreReadAsTheCurrentOnes)
{
    StoredLayout layout;
    layout.Node(0, "ControllerConstant", "Base");
    layout.RecordVector(1, "m_HumanLayerArray", "LayerConstant");
    layout.Node(5, "unsigned int", "m_StateMachineMotionSetIndex");
    layout.RecordVector(1, "m_StateMachineArray", "StateMachineConstant");
    layout.RecordVector(5, "m_StateConstantArray", "StateConstant", 3);
    layout.Node(9, "unsigned int", "m_ID");
    // Level 5 makes this a field of the machine, following its array of states, so its value comes
    // after the state's ID in the bytes.
    layout.Node(5, "unsigned int", "m_MotionSetCount");
    // In node order the values are one layer, its synchronized index 2, one machine, one state,
    // the state's ID 9 and the machine's count 3.
    for (uint32_t value : {1u, 2u, 1u, 1u, 9u, 3u})
        layout.Put(value);
    memory::ChainedAllocator alloc(4096, kMemAnimation);
    ControllerConstant* read = ReadStoredLayout(layout, alloc);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->m_LayerArray.m_Count, 1u);
    EXPECT_EQ(read->m_LayerArray[0]->m_StateMachineSynchronizedLayerIndex, 2u);
    const StateMachineConstant& machine = *read->m_StateMachineArray[0];
    EXPECT_EQ(machine.m_StateConstantArray[0]->m_PathID, 9u);
    EXPECT_EQ(machine.m_SynchronizedLayerCount, 3u);
}
}
