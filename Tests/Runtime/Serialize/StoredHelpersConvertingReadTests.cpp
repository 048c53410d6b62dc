// Converting reads of the shared stored forms: Hash128, StreamingInfo and typeless data.
#include <gtest/gtest.h>

#include "Runtime/Serialize/Hash128.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TypelessData.h"
#include "Tests/Runtime/Serialize/StoredObjectFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::test
{
namespace
{
class StoredHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

// The children are named by the same function for each index, because the converting read finds
// hash bytes by name. With 15 children the node for the last byte is missing.
std::vector<WrittenTypeTreeNode> HashLayout(int byteCount)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "Hash128", "m_Hash", 16);
    for (int i = 0; i < byteCount; ++i)
        AddValueNode(nodes, 2, "UInt8", GetHash128ByteFieldName(i), 1);
    return nodes;
}

TEST_F(StoredHelpersTest, Hash128BytesAreReadByName)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    StoredObject object(HashLayout(16), bytes);
    Hash128 hash;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        ASSERT_EQ(t.BeginField("m_Hash", "Hash128"), 2);
        // The hash helper takes no field name, so the caller opens the field before it and closes
        // it after. An unclosed field would fail the balance check in ReadAs.
        TransferHash128ConvertingRead(hash, t);
        t.EndField();
    });
    EXPECT_EQ(std::vector<uint8_t>(hash.Bytes(), hash.Bytes() + 16), bytes);

    // A stored hash without its last byte leaves that byte as it was.
    StoredObject shorter(HashLayout(15), std::vector<uint8_t>(15, 0xAB));
    Hash128 kept;
    // Set before the read so that a reset or a write to the missing byte would show.
    kept.Bytes()[15] = 0x5A;
    ReadAs(shorter, [&](ConvertingReadTransfer& t) {
        t.BeginField("m_Hash", "Hash128");
        TransferHash128ConvertingRead(kept, t);
        t.EndField();
    });
    EXPECT_EQ(kept.Bytes()[0], 0xAB);
    EXPECT_EQ(kept.Bytes()[14], 0xAB);
    EXPECT_EQ(kept.Bytes()[15], 0x5A);
}

TEST_F(StoredHelpersTest, StreamingInfoIsReadInBothByteOrders)
{
    // The values are the same in both rounds and only the stored bytes are swapped, so the
    // expectations below do not depend on the byte order.
    for (bool bigEndian : {false, true})
    {
        std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
        AddValueNode(nodes, 1, "StreamingInfo", "m_StreamData", -1, 0x8000);
        AddValueNode(nodes, 2, "unsigned int", "offset", 4);
        AddValueNode(nodes, 2, "unsigned int", "size", 4);
        AddStringNode(nodes, 2, "path");
        SerializedByteWriter data(bigEndian);
        data.WriteUInt32(128);
        data.WriteUInt32(4096);
        data.WriteLengthString("archive:/level0.resS");
        StoredObject object(nodes, data.Bytes(), bigEndian);
        StreamingInfo info;
        // Unlike the hash helper, this one is given the field name, so no BeginField or EndField
        // surrounds it.
        const size_t end = ReadAs(object, [&](ConvertingReadTransfer& t) { TransferStreamingInfoConvertingRead(info, "m_StreamData", t); });
        EXPECT_EQ(info.offset, 128u);
        EXPECT_EQ(info.size, 4096u);
        EXPECT_STREQ(info.path.c_str(), "archive:/level0.resS");
        EXPECT_EQ(end, data.Size());
    }
}

std::vector<WrittenTypeTreeNode> TypelessLayout()
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "TypelessData", "image data", -1, 0x4000);
    // Marks the block's node itself, so it must stay ahead of the two child nodes added next.
    nodes.back().isArray = true;
    AddValueNode(nodes, 2, "int", "size", 4);
    AddValueNode(nodes, 2, "UInt8", "data", 1);
    AddValueNode(nodes, 1, "int", "after", 4);
    return nodes;
}

TEST_F(StoredHelpersTest, TypelessDataIsReadAsOneBlock)
{
    SerializedByteWriter data;
    data.WriteInt32(5);
    data.WriteBytes("hello", 5);
    // Pads the block from 9 to 12 bytes, which is where the read of "after" has to begin.
    data.Align();
    data.WriteInt32(9);
    StoredObject object(TypelessLayout(), data.Bytes());
    char bytes[5] = {};
    int32_t after = 0;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        // Reading takes two steps in fixed order: this call returns the count, and the next one
        // copies that many bytes. A caller can size or check its buffer in between.
        const int32_t count = TransferTypelessConvertingRead("image data", t);
        ASSERT_EQ(count, 5);
        TransferTypelessDataConvertingRead(count, bytes, t);
        t.TransferValue(after, "after", "int");
    });
    EXPECT_EQ(std::string(bytes, 5), "hello");
    EXPECT_EQ(after, 9);
}

TEST_F(StoredHelpersTest, TypelessCountsBeyondTheDataAreRefused)
{
    // After the count only 8 bytes remain, 5 of text and 3 of padding, so even the smallest
    // positive value here asks for too much.
    for (int32_t count : {0x7FFFFFFF, -1, 13})
    {
        SCOPED_TRACE(count);
        SerializedByteWriter data;
        data.WriteInt32(count);
        data.WriteBytes("hello", 5);
        data.Align();
        StoredObject object(TypelessLayout(), data.Bytes());
        LogCapture log;
        // The refusal is seen as a returned 0 replacing this -2, together with exactly one logged
        // error.
        int32_t read = -2;
        ReadAs(object, [&](ConvertingReadTransfer& t) { read = TransferTypelessConvertingRead("image data", t); });
        EXPECT_EQ(read, 0);
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    }
}
}
}
