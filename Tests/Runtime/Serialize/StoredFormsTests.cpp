// The shared stored forms, Hash128, StreamingInfo and typeless data, in every transfer kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Runtime/Serialize/Hash128.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TypelessData.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Support/StoredObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::test
{
namespace
{
using serialize::StreamingInfo;

class StoredHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

// Describes a stored hash as a level 1 node with one level 2 child for each byte. A byteCount
// below 16 drops the last children, although the parent still declares 16 bytes.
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
    // Each byte equals its index, so a swapped or shifted byte would show in the comparison.
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    StoredObject object(HashLayout(16), bytes);
    Hash128 hash;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        t.Transfer(hash, "m_Hash");
    });
    EXPECT_EQ(std::vector<uint8_t>(hash.Bytes(), hash.Bytes() + 16), bytes);

    // A stored hash without its last byte leaves that byte as it was.
    StoredObject shorter(HashLayout(15), std::vector<uint8_t>(15, 0xAB));
    Hash128 kept;
    // A value that differs from the stored 0xAB, so the check on byte 15 proves that nothing was
    // written there.
    kept.Bytes()[15] = 0x5A;
    ReadAs(shorter, [&](ConvertingReadTransfer& t) {
        t.Transfer(kept, "m_Hash");
    });
    EXPECT_EQ(kept.Bytes()[0], 0xAB);
    EXPECT_EQ(kept.Bytes()[14], 0xAB);
    EXPECT_EQ(kept.Bytes()[15], 0x5A);
}

TEST_F(StoredHelpersTest, StreamingInfoIsReadInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        // The nodes are listed parent before child, and the level numbers alone give the nesting:
        // offset, size and path at level 2 belong to the level 1 node before them.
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
        const size_t end = ReadAs(object, [&](ConvertingReadTransfer& t) { t.Transfer(info, "m_StreamData"); });
        EXPECT_EQ(info.offset, 128u);
        EXPECT_EQ(info.size, 4096u);
        EXPECT_STREQ(info.path.c_str(), "archive:/level0.resS");
        // The read must stop exactly at the end of the data: 4 + 4 bytes of numbers, 4 of string
        // length and 20 characters, 32 in all with no padding needed.
        EXPECT_EQ(end, data.Size());
    }
}

// Describes a counted byte block followed by an ordinary int. The "after" field shows whether a
// read of the block leaves the position where the next field starts.
std::vector<WrittenTypeTreeNode> TypelessLayout()
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "TypelessData", "image data", -1, 0x4000);
    // Must come directly after the block's own node is added, because back() would otherwise mark
    // one of its children as the array.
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
    // The count ends at 4 and the payload at 9, so three bytes of padding put the next int at 12.
    data.Align();
    data.WriteInt32(9);
    StoredObject object(TypelessLayout(), data.Bytes());
    char bytes[5] = {};
    int32_t after = 0;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        int32_t count = 0;
        TransferTypeless(t, "image data", count);
        // The buffer holds five characters, so a wrong count leaves the lambda before anything is
        // copied into it. The assertion ends only the lambda, not the whole test.
        ASSERT_EQ(count, 5);
        // This call must also pass over the padding; otherwise "after" would be read from position
        // 9 instead of 12.
        TransferTypelessData(t, count, bytes);
        t.TransferValue(after, "after", "int");
    });
    EXPECT_EQ(std::string(bytes, 5), "hello");
    EXPECT_EQ(after, 9);
}

TEST_F(StoredHelpersTest, TypelessCountsBeyondTheDataAreRefused)
{
    // Covers a huge count, a negative one and one just past the object: its data is 4 + 5 + 3 = 12
    // bytes, so 13 cannot fit.
    for (int32_t count : {0x7FFFFFFF, -1, 13})
    {
        SCOPED_TRACE(count);
        SerializedByteWriter data;
        data.WriteInt32(count);
        data.WriteBytes("hello", 5);
        data.Align();
        StoredObject object(TypelessLayout(), data.Bytes());
        LogCapture log;
        // Starts at neither 0 nor a tested count, so reading 0 afterwards means that the refusal
        // wrote it.
        int32_t read = -2;
        ReadAs(object, [&](ConvertingReadTransfer& t) { TransferTypeless(t, "image data", read); });
        EXPECT_EQ(read, 0);
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    }
}

// Writes with the binary write kind, returns the bytes.
template<class Body>
std::vector<uint8_t> WriteBinary(Body&& body)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamWriteTransfer transfer;
    transfer.GetCachedWriter().Init(cacher);
    body(transfer);
    // Writing is completed before the bytes are copied out, and a failure to complete fails the
    // calling test.
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads with the binary read kind over bytes; returns the end position.
template<class Body>
size_t ReadBinary(const std::vector<uint8_t>& bytes, Body&& body)
{
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    StreamReadTransfer transfer;
    transfer.GetCachedReader().Init(cacher, 0, bytes.size());
    body(transfer);
    return transfer.GetCachedReader().End();
}

// The nodes a type-tree build of the body adds below a root, as "level type name size flags".
template<class Body>
std::vector<std::string> DescribeTree(Body&& body)
{
    TypeTree tree;
    TypeTreeBuilderTransfer builder(tree, 0);
    // The body's fields need an open parent, so a root is begun first and closed afterwards. This
    // puts the body's own fields at level 1.
    builder.BeginField("Base", "Foo", nullptr, 0);
    body(builder);
    builder.EndField();
    std::vector<std::string> nodes;
    // Starts at 1 to leave out the root, which is the same for each body.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        char flags[16];
        std::snprintf(flags, sizeof(flags), "%x", node.m_MetaFlag);
        nodes.push_back(std::to_string(node.m_Level) + " " + tree.GetTypeName(node) + " " + tree.GetFieldName(node) + " " +
                        std::to_string(node.m_ByteSize) + (node.m_IsArray ? " array" : "") + " " + flags);
    }
    return nodes;
}

TEST_F(StoredHelpersTest, Hash128BinaryFormAndLayout)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.Bytes()[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> bytes = WriteBinary([&](StreamWriteTransfer& t) { t.Transfer(hash, "m_Hash"); });
    // The binary form is the 16 raw bytes, with no length in front and no padding behind.
    EXPECT_EQ(bytes, std::vector<uint8_t>(hash.Bytes(), hash.Bytes() + 16));
    Hash128 read;
    EXPECT_EQ(ReadBinary(bytes, [&](StreamReadTransfer& t) { t.Transfer(read, "m_Hash"); }), 16u);
    EXPECT_EQ(read, hash);

    const std::vector<std::string> nodes = DescribeTree([&](TypeTreeBuilderTransfer& t) { t.Transfer(hash, "m_Hash"); });
    // One node for the hash itself and one for each of its 16 bytes.
    ASSERT_EQ(nodes.size(), 17u);
    EXPECT_EQ(nodes[0], "1 Hash128 m_Hash 16 0");
    EXPECT_EQ(nodes[1], "2 UInt8 bytes[0] 1 0");
    EXPECT_EQ(nodes[16], "2 UInt8 bytes[15] 1 0");
}

TEST_F(StoredHelpersTest, StreamingInfoBinaryFormAndLayout)
{
    StreamingInfo info;
    info.offset = 1;
    info.size = 2;
    const std::vector<uint8_t> empty = WriteBinary([&](StreamWriteTransfer& t) { t.Transfer(info, "m_StreamData"); });
    // Offset 1, size 2 and a string length of 0, each as four little-endian bytes; an empty path
    // adds nothing after its length.
    EXPECT_EQ(empty, (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));

    info.path = "abc.resS";
    // The added letter makes the path nine characters long, which is not a multiple of four, so
    // the padding is tested too.
    info.path += "x";
    const std::vector<uint8_t> bytes = WriteBinary([&](StreamWriteTransfer& t) { t.Transfer(info, "m_StreamData"); });
    // Offset, size and string length take 12 bytes, and the nine path characters are padded to
    // another 12.
    EXPECT_EQ(bytes.size(), 12u + 12u);
    StreamingInfo read;
    EXPECT_EQ(ReadBinary(bytes, [&](StreamReadTransfer& t) { t.Transfer(read, "m_StreamData"); }), bytes.size());
    EXPECT_EQ(read.offset, 1u);
    EXPECT_EQ(read.size, 2u);
    EXPECT_STREQ(read.path.c_str(), "abc.resSx");

    // The path is one field in the class but five nodes in the tree: the string, its array, and
    // the array's size and character nodes nest down to level 4.
    EXPECT_EQ(DescribeTree([&](TypeTreeBuilderTransfer& t) { t.Transfer(info, "m_StreamData"); }),
              (std::vector<std::string>{"1 StreamingInfo m_StreamData -1 8000", "2 unsigned int offset 4 0", "2 unsigned int size 4 0",
                                        "2 string path -1 8000", "3 Array Array -1 array 4001", "4 int size 4 1", "4 char data 1 1"}));
}

TEST_F(StoredHelpersTest, TypelessBinaryFormAndLayout)
{
    const char payload[5] = {'h', 'e', 'l', 'l', 'o'};
    const std::vector<uint8_t> bytes = WriteBinary([&](StreamWriteTransfer& t) {
        int32_t count = 5;
        TransferTypeless(t, "image data", count);
        TransferTypelessData(t, count, payload);
    });
    // The count takes 4 bytes, the payload 5, and 3 zero bytes pad the block to 12.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}));

    // Read into a buffer, and skipped without one: both end at the same place.
    char read[5] = {};
    int32_t count = 0;
    EXPECT_EQ(ReadBinary(bytes, [&](StreamReadTransfer& t) {
                  TransferTypeless(t, "image data", count);
                  TransferTypelessData(t, count, read);
              }),
              12u);
    EXPECT_EQ(std::string(read, 5), "hello");
    EXPECT_EQ(ReadBinary(bytes, [&](StreamReadTransfer& t) {
                  TransferTypeless(t, "image data", count);
                  // Without a buffer the call still moves past payload and padding, so the fields
                  // behind a skipped block stay readable.
                  TransferTypelessData(t, count, nullptr);
              }),
              12u);

    // A count beyond the stored bytes is refused before anyone allocates for it.
    std::vector<uint8_t> hostile = bytes;
    // This is the highest byte of the little-endian count, so 5 becomes 0x7F000005, far more than
    // the 8 bytes that follow it.
    hostile[3] = 0x7F;
    LogCapture log;
    ReadBinary(hostile, [&](StreamReadTransfer& t) {
        TransferTypeless(t, "image data", count);
        // The error must already be set when the count call returns, before a caller would use the
        // count to size a buffer.
        EXPECT_TRUE(t.HadError());
    });
    // The variable still held 5 from the reads above, so the refusal has to set it to 0.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream")});

    EXPECT_EQ(DescribeTree([&](TypeTreeBuilderTransfer& t) {
                  // A tree build describes the layout without any payload, so a zero count and a
                  // null buffer still yield the size and data nodes.
                  int32_t described = 0;
                  TransferTypeless(t, "image data", described);
                  TransferTypelessData(t, described, nullptr);
              }),
              (std::vector<std::string>{"1 TypelessData image data -1 array 4000", "2 int size 4 0", "2 UInt8 data 1 0"}));
}
}
}
