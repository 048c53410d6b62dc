/*
 * Pins down the stored form of StreamingInfo: the exact bytes written, and the type tree that
 * describes them. The first test writes a value, compares the bytes and reads them back into a
 * fresh object. The second builds the tree from the same transfer and compares its nodes in order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/CoreTypes/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace orvan::test
{
namespace
{
TEST(StreamingInfoTransfer, BinaryFormIsLengthCharactersPaddingThenTwoLittleEndianWords)
{
    StreamingInfo info;
    info.path = "ab";
    // All eight bytes differ, so the expected list shows their order without doubt: 8 comes first
    // and 1 last.
    info.offset = 0x0102030405060708ull;
    info.size = 9;
    MemoryWriteTransfer writer;
    writer.Transfer(info, "m_StreamData");
    const std::vector<uint8_t> bytes = writer.Bytes();
    // A 4-byte length, 2 characters and 2 bytes of padding bring the offset to byte 8; with two
    // 8-byte values that makes 24 bytes.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 'a', 'b', 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 9, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);

    StreamingInfo read;
    MemoryReadTransfer reader(bytes);
    reader.Transfer(read, "m_StreamData");
    EXPECT_FALSE(reader.HadError());
    EXPECT_TRUE(read == info);
}

TEST(StreamingInfoTransfer, TypeTreeNamesTheThreeFields)
{
    TypeTree tree;
    StreamingInfo info;
    TypeTreeBuilderTransfer builder(tree, 0);
    builder.Transfer(info, "m_StreamData");
    // Stops the test on a wrong count, because the loop below indexes exactly seven nodes.
    ASSERT_EQ(tree.NodeCount(), 7u);
    struct Node
    {
        const char* type;
        const char* name;
        int32_t size;
    };
    // Parents come before their children: the string holds an array, which holds its size and its
    // character type. A size of -1 marks nodes whose length depends on the path.
    const Node expected[] = {{"StreamingInfo", "m_StreamData", -1}, {"string", "m_Source", -1}, {"Array", "Array", -1},
        {"int", "size", 4}, {"char", "data", 1}, {"UInt64", "m_Offset", 8}, {"UInt64", "m_Size", 8}};
    for (size_t i = 0; i < 7; ++i)
    {
        TypeTreeIterator it(&tree, i);
        EXPECT_STREQ(it.Type(), expected[i].type) << i;
        EXPECT_STREQ(it.Name(), expected[i].name) << i;
        EXPECT_EQ(it.GetNode().m_ByteSize, expected[i].size) << i;
    }
    // The path is aligned after it.
    EXPECT_NE(tree.m_Nodes[1].m_MetaFlag & kAlignBytesFlag, 0u);
}
}
}
