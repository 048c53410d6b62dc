#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/CoreStringTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredTreeReadTransfer.h"

using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::StoredNode;
using orvan::test::StoredTreeReadTransfer;

namespace
{
std::string Text(const core::string& s)
{
    return std::string(s.data(), s.size());
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}
}

TEST(CoreStringTransfer, BinaryFormIsLengthCharactersAndPadding)
{
    MemoryWriteTransfer writer;
    TransferStringBinaryWrite(core::string("hello"), writer);
    EXPECT_EQ(writer.Bytes(), Bytes({5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}));

    MemoryWriteTransfer plain;
    TransferStringWrite("abcd", plain);
    EXPECT_EQ(plain.Bytes(), Bytes({4, 0, 0, 0, 'a', 'b', 'c', 'd'}));
}

TEST(CoreStringTransfer, BinaryRoundTrip)
{
    const std::string texts[] = {"", "x", std::string(15, 'q'), std::string(16, 'r'), std::string("zero\0inside", 11), std::string(100, 'z')};
    for (const std::string& text : texts)
    {
        MemoryWriteTransfer writer;
        TransferStringBinaryWrite(core::string(text.data(), text.size()), writer);
        EXPECT_EQ(writer.Bytes().size() % 4, 0u);

        MemoryReadTransfer reader(writer.Bytes());
        core::string read("previous contents");
        ASSERT_TRUE(TransferStringBinaryRead(read, reader)) << text;
        reader.Align();
        EXPECT_EQ(Text(read), text);
        EXPECT_EQ(reader.BytesLeft(), 0u);
    }
}

TEST(CoreStringTransfer, ReadIntoAnExternalStringLeavesTheReferredCharacters)
{
    const char* referred = "referred text";
    core::string s = CoreStringRefFromCString(referred, kMemString);
    MemoryReadTransfer reader(Bytes({3, 0, 0, 0, 'n', 'e', 'w', 0}));
    ASSERT_TRUE(TransferStringBinaryRead(s, reader));
    EXPECT_EQ(Text(s), "new");
    EXPECT_STREQ(referred, "referred text");
}

TEST(CoreStringTransfer, LengthBeyondTheStreamFailsBeforeAllocating)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> messages;
        size_t position;
    };
    const Case cases[] = {
        {"negative", Bytes({0xff, 0xff, 0xff, 0xff, 'a', 'b'}),
         {"Stored string length of -1 does not fit in the 2 bytes left in the stream; the read is abandoned"}, 4},
        {"longer than the rest", Bytes({7, 0, 0, 0, 'a', 'b', 'c'}),
         {"Stored string length of 7 does not fit in the 3 bytes left in the stream; the read is abandoned"}, 4},
        {"huge", Bytes({0xff, 0xff, 0xff, 0x7f, 'a'}),
         {"Stored string length of 2147483647 does not fit in the 1 bytes left in the stream; the read is abandoned"}, 4},
        // Past the data and past the window: each bounds test reports.
        {"no room for the length", Bytes({1, 0}),
         {"The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]",
          "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]"}, 0},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        MemoryReadTransfer reader(c.bytes);
        core::string s("kept");
        EXPECT_FALSE(TransferStringBinaryRead(s, reader)) << c.name;
        EXPECT_EQ(Text(s), "kept") << c.name;
        EXPECT_EQ(s.storage_state(), core::StringStorageState::kInline) << c.name;
        // Nothing after the length was read.
        EXPECT_EQ(reader.Position(), c.position) << c.name;
        EXPECT_EQ(log.Messages(), c.messages) << c.name;
        EXPECT_EQ(log.CountOfType(LogType_Error), c.messages.size()) << c.name;
    }
}

TEST(CoreStringTransfer, ConvertingReadOfTheCharacterArray)
{
    StoredTreeReadTransfer transfer(StoredNode::String("m_Name", "stored name"));
    core::string s("old");
    ASSERT_TRUE(TransferStringConvertingRead(s, transfer));
    EXPECT_EQ(Text(s), "stored name");
    EXPECT_TRUE(transfer.Balanced());
}

TEST(CoreStringTransfer, ConvertingReadOfAnAbsentArrayKeepsTheString)
{
    StoredTreeReadTransfer transfer(StoredNode::Composite("m_Name", "string", {}));
    core::string s("previous");
    EXPECT_FALSE(TransferStringConvertingRead(s, transfer));
    EXPECT_EQ(Text(s), "previous");
    EXPECT_TRUE(transfer.Balanced());
}

TEST(CoreStringTransfer, ConvertingReadConvertsOtherElementTypes)
{
    // Characters stored as 16-bit values: the registered conversion narrows each one; elements
    // without a conversion stay zero.
    std::vector<StoredNode> chars = {StoredNode::Value<uint16_t>("data", "UInt16", 'o'), StoredNode::Value<uint16_t>("data", "UInt16", 'k')};
    StoredTreeReadTransfer transfer(StoredNode::Composite("m_Name", "string", {StoredNode::Array(chars)}));
    transfer.RegisterConversion("UInt16", "char", [](void* data, StoredTreeReadTransfer& t) {
        uint16_t wide = 0;
        t.ReadAt(t.CurrentFieldPosition(), &wide, 2);
        *static_cast<char*>(data) = static_cast<char>(wide);
        return true;
    });
    core::string s;
    ASSERT_TRUE(TransferStringConvertingRead(s, transfer));
    EXPECT_EQ(Text(s), "ok");

    StoredTreeReadTransfer withoutConversion(StoredNode::Composite("m_Name", "string", {StoredNode::Array(chars)}));
    core::string zeroed("xy");
    ASSERT_TRUE(TransferStringConvertingRead(zeroed, withoutConversion));
    EXPECT_EQ(zeroed.size(), 2u);
    EXPECT_EQ(zeroed[0], '\0');
    EXPECT_EQ(zeroed[1], '\0');
}
