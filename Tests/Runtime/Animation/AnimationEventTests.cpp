// The clip event record in every stored form, against hand-computed bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

namespace
{
// time 0.5, "Go" padded to 4, empty "data", a null reference, 2.0, 7, options 1.
std::vector<uint8_t> EventBytes()
{
    std::vector<uint8_t> bytes;
    // Appends a number low byte first, whatever the byte order of the machine: 0x3F000000 becomes
    // 0, 0, 0, 0x3F, which is 0.5f, and 0x40000000 is 2.0f.
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    word(0x3F000000);
    // The length counts only the two letters; the two padding bytes that follow are not part of
    // it.
    word(2);
    bytes.insert(bytes.end(), {'G', 'o', 0, 0});
    word(0);
    // A reference takes three words, so with the empty string's length before it there are four
    // zero words in a row. The whole record is ten words, or 40 bytes.
    word(0);
    word(0);
    word(0);
    word(0x40000000);
    word(7);
    word(1);
    return bytes;
}

// Has to stay in step with EventBytes. The data string and the object reference keep their
// defaults, which match the zero words there.
AnimationEvent MakeEvent()
{
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Go";
    event.floatParameter = 2.0f;
    event.intParameter = 7;
    event.messageOptions = 1;
    return event;
}

class AnimationEventTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

TEST_F(AnimationEventTest, BinaryFormMatchesTheFixtureAndReadsBack)
{
    AnimationEvent event = MakeEvent();
    orvan::test::MemoryWriteTransfer writer;
    TransferAnimationEventBinaryWrite(event, writer);
    EXPECT_EQ(writer.Bytes(), EventBytes());

    AnimationEvent read;
    // A non-null start value shows that a stored null reference overwrites the field instead of
    // being skipped.
    read.objectReferenceParameter = 99;
    orvan::test::MemoryReadTransfer reader(EventBytes());
    TransferAnimationEventBinaryRead(read, reader);
    EXPECT_EQ(reader.Position(), EventBytes().size());
    EXPECT_EQ(read.time, 0.5f);
    EXPECT_EQ(read.functionName, "Go");
    EXPECT_EQ(read.data, "");
    EXPECT_EQ(read.objectReferenceParameter, 0);
    EXPECT_EQ(read.floatParameter, 2.0f);
    EXPECT_EQ(read.intParameter, 7);
    EXPECT_EQ(read.messageOptions, 1);
}

TEST_F(AnimationEventTest, TheTypeTreeNamesEveryFieldAndTheConvertingReadKeepsAbsentOnes)
{
    AnimationEvent event = MakeEvent();
    TypeTree tree = orvan::test::DescribedTypeTree("AnimationEvent", [&](TypeTreeBuilderTransfer& t) { TransferAnimationEventTypeTree(event, t); });
    std::vector<std::string> topLevel;
    // Starts after the root and takes only level 1, since strings and references have child nodes
    // of their own that are not fields of the event.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
        if (tree.m_Nodes[i].m_Level == 1)
            topLevel.push_back(std::string(tree.GetTypeName(tree.m_Nodes[i])) + " " + tree.GetFieldName(tree.m_Nodes[i]));
    EXPECT_EQ(topLevel, (std::vector<std::string>{"float time", "string functionName", "string data", "PPtr<Object> objectReferenceParameter",
                            "float floatParameter", "int intParameter", "int messageOptions"}));

    orvan::test::StoredObject stored(std::move(tree), EventBytes());
    AnimationEvent read;
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { TransferAnimationEventConvertingRead(read, t); }, "AnimationEvent");
    EXPECT_EQ(read.functionName, "Go");
    EXPECT_EQ(read.intParameter, 7);
    EXPECT_EQ(read.messageOptions, 1);

    // A stored tree with only "time": the other fields keep their values.
    std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("AnimationEvent");
    orvan::test::AddValueNode(nodes, 1, "float", "time", 4);
    // These four bytes are 1.0f, different from the 0.5 that MakeEvent sets, so the check on time
    // proves that the one stored field was read while the rest stayed.
    orvan::test::StoredObject timeOnly(nodes, {0, 0, 0x80, 0x3F});
    AnimationEvent kept = MakeEvent();
    orvan::test::ReadAs(timeOnly, [&](ConvertingReadTransfer& t) { TransferAnimationEventConvertingRead(kept, t); }, "AnimationEvent");
    EXPECT_EQ(kept.time, 1.0f);
    EXPECT_EQ(kept.functionName, "Go");
    EXPECT_EQ(kept.floatParameter, 2.0f);
}
}
