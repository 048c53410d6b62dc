/*
 * Checks that an engine string is stored as a four-byte length, its characters and zero padding up
 * to a multiple of four, and that reading gives the same text back. The binary tests write into
 * memory and read from those bytes or from hand-made ones. The converting tests describe the
 * stored layout as a list of type nodes, pair it with data bytes, and open the field before the
 * string read runs inside it. Target strings usually hold old text first, which shows whether a
 * read replaced it or, on failure, left it alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

namespace
{
// Built from pointer and size, so characters after an embedded zero are compared too.
std::string StoredText(const core::string& s)
{
    return std::string(s.data(), s.size());
}

// Takes ints so that character literals and values up to 0xff can share one list; each keeps its
// low eight bits.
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
    // Four length bytes and five characters end at 9, so three zeros bring the total to 12.
    EXPECT_EQ(writer.Bytes(), Bytes({5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}));

    MemoryWriteTransfer plain;
    TransferStringWrite("abcd", plain);
    // Four length bytes and four characters end at 8, already a multiple of four, so no padding
    // follows.
    EXPECT_EQ(plain.Bytes(), Bytes({4, 0, 0, 0, 'a', 'b', 'c', 'd'}));
}

TEST(CoreStringTransfer, BinaryRoundTrip)
{
    // The explicit count of 11 keeps the text behind the embedded zero; built from the literal
    // alone, the string would end at "zero".
    const std::string texts[] = {"", "x", std::string(15, 'q'), std::string(16, 'r'), std::string("zero\0inside", 11), std::string(100, 'z')};
    for (const std::string& text : texts)
    {
        MemoryWriteTransfer writer;
        TransferStringBinaryWrite(core::string(text.data(), text.size()), writer);
        EXPECT_EQ(writer.Bytes().size() % 4, 0u);

        MemoryReadTransfer reader(writer.Bytes());
        // Old text in the target shows that a read replaces the contents, also when the stored
        // string is empty.
        core::string read("previous contents");
        ASSERT_TRUE(TransferStringBinaryRead(read, reader)) << text;
        // Steps over the padding before the check that nothing is left: for "x" the characters end
        // at 5 and the stream at 8.
        reader.Align();
        EXPECT_EQ(StoredText(read), text);
        EXPECT_EQ(reader.BytesLeft(), 0u);
    }
}

TEST(CoreStringTransfer, ReadIntoAnExternalStringLeavesTheReferredCharacters)
{
    const char* referred = "referred text";
    // The string refers to characters it does not own, so the read has to give it storage of its
    // own instead of writing "new" over the literal.
    core::string s = CoreStringRefFromCString(referred, kMemString);
    MemoryReadTransfer reader(Bytes({3, 0, 0, 0, 'n', 'e', 'w', 0}));
    ASSERT_TRUE(TransferStringBinaryRead(s, reader));
    EXPECT_EQ(StoredText(s), "new");
    EXPECT_STREQ(referred, "referred text");
}

TEST(CoreStringTransfer, LengthBeyondTheStreamFailsBeforeAllocating)
{
    // A length that cannot fit means a damaged file: the reader reports it and stays failed.
    const std::string kCorrupted = "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]";
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> messages;
        // Where the reader must stand afterwards: 4 once the length was taken, 0 when even the
        // length did not fit.
        size_t position;
    };
    // In the first three cases the length is readable but wrong: -1, 7 with three characters left,
    // and 0x7fffffff with one left.
    const Case cases[] = {
        {"negative", Bytes({0xff, 0xff, 0xff, 0xff, 'a', 'b'}),
         {kCorrupted}, 4},
        {"longer than the rest", Bytes({7, 0, 0, 0, 'a', 'b', 'c'}),
         {kCorrupted}, 4},
        {"huge", Bytes({0xff, 0xff, 0xff, 0x7f, 'a'}),
         {kCorrupted}, 4},
        // Past the data and past the window: each bounds test reports.
        {"no room for the length", Bytes({1, 0}),
         {"The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]",
          "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]"}, 0},
    };
    for (const Case& c : cases)
    {
        // Created anew for each case, so the messages of one case do not count towards the next.
        orvan::test::LogCapture log;
        MemoryReadTransfer reader(c.bytes);
        core::string s("kept");
        EXPECT_FALSE(TransferStringBinaryRead(s, reader)) << c.name;
        EXPECT_EQ(StoredText(s), "kept") << c.name;
        // Still inline means that the rejected length led to no heap block.
        EXPECT_EQ(s.storage_state(), core::StringStorageState::kInline) << c.name;
        // Nothing after the length was read.
        EXPECT_EQ(reader.Position(), c.position) << c.name;
        EXPECT_EQ(log.Messages(), c.messages) << c.name;
        EXPECT_EQ(log.CountOfType(LogType_Error), c.messages.size()) << c.name;
        EXPECT_TRUE(reader.HadError()) << c.name;
    }
}

namespace
{
using orvan::test::AddStringNode;
using orvan::test::AddValueNode;
using orvan::test::FinishTree;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::StoredObjectOf;
using orvan::test::WrittenTypeTreeNode;

// Reads the stored string field "m_Name" of an object through the engine's converting read.
template<class TTransfer>
bool ReadStoredName(StoredObjectOf<TTransfer>& object, core::string& s)
{
    // Stays false if the assertion below fails, because that leaves the lambda and not this
    // function; callers then see a failed read.
    bool read = false;
    ReadAs(object, [&](TTransfer& t) {
        ASSERT_NE(t.BeginField("m_Name", "string", true), ConvertingReadTransfer::kFieldAbsent);
        read = TransferStringConvertingRead(s, t);
        t.EndField();
    });
    return read;
}

// The int after the string gives the object data behind the characters, so the string is not
// simply the rest of the stream.
std::vector<WrittenTypeTreeNode> NameLayout()
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddStringNode(nodes, 1, "m_Name");
    AddValueNode(nodes, 1, "int", "m_After", 4);
    FinishTree(nodes);
    return nodes;
}
}

TEST(CoreStringTransfer, ConvertingReadOfTheCharacterArrayInEitherByteOrder)
{
    // The length and the trailing int are written in the byte order under test, and the object is
    // told the same order; a length left unswapped would not give these 11 characters.
    for (bool bigEndian : {false, true})
    {
        SerializedByteWriter data(bigEndian);
        data.WriteLengthString("stored name");
        data.WriteInt32(7);
        StoredObject object(NameLayout(), data.Bytes(), bigEndian);
        core::string s("old");
        ASSERT_TRUE(ReadStoredName(object, s)) << bigEndian;
        EXPECT_EQ(StoredText(s), "stored name") << bigEndian;
    }
}

TEST(CoreStringTransfer, ConvertingReadOfAnAbsentArrayKeepsTheString)
{
    // A "string" node without its character array.
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    // The node gets no children, so the string field opens but the character array inside it
    // cannot be found.
    AddValueNode(nodes, 1, "string", "m_Name", -1);
    FinishTree(nodes);
    StoredObject object(nodes, Bytes({0, 0, 0, 0}));
    core::string s("previous");
    EXPECT_FALSE(ReadStoredName(object, s));
    EXPECT_EQ(StoredText(s), "previous");
}

namespace
{
// The engine's converting read with one converter more: 16-bit characters narrowed into "char".
class WideCharacterConvertingRead : public ConvertingReadTransfer
{
public:
    using ConvertingReadTransfer::BeginField;
    // The base call runs first because its result decides whether a converter is needed, and the
    // stored type is then taken from the current node. Declaring this overload would hide the
    // shorter one that ReadStoredName calls, hence the using declaration above.
    int BeginField(const char* name, const char* typeName, ConversionFunction& conversion, int acceptAnyType)
    {
        const int found = ConvertingReadTransfer::BeginField(name, typeName, conversion, acceptAnyType);
        if (found == kFieldNeedsConversion && std::strcmp(CurrentNode().Type(), "UInt16") == 0 && std::strcmp(typeName, "char") == 0)
            conversion = &Narrow;
        return found;
    }

private:
    // Reads the full two bytes through the transfer, so the position moves on by one stored
    // element, and keeps the low byte: 0x006f becomes 'o'.
    static bool Narrow(void* data, ConvertingReadTransfer& t)
    {
        uint16_t wide = 0;
        t.ReadValue(wide);
        *static_cast<char*>(data) = static_cast<char>(wide);
        return true;
    }
};

// "m_Name" with its characters stored as 16-bit values of the given type: "ok".
template<class TTransfer = ConvertingReadTransfer>
StoredObjectOf<TTransfer> WideCharacters(const char* elementType)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "string", "m_Name", -1, 0x8000);
    AddValueNode(nodes, 2, "Array", "Array", -1, 0x4000);
    // AddValueNode has no argument for this mark, so it is set on the node just added, before the
    // children follow at level 3.
    nodes.back().isArray = true;
    AddValueNode(nodes, 3, "int", "size", 4);
    AddValueNode(nodes, 3, elementType, "data", 2);
    FinishTree(nodes);
    SerializedByteWriter data;
    data.WriteInt32(2);
    data.WriteUInt16('o');
    data.WriteUInt16('k');
    return StoredObjectOf<TTransfer>(nodes, data.Bytes());
}
}

TEST(CoreStringTransfer, ConvertingReadConvertsOtherElementTypes)
{
    // Elements of a type without a converter into "char" stay zero; a converter narrows each one.
    StoredObject unconverted = WideCharacters("UInt16");
    // Two old letters match the stored count of two, so a read that merely resized the string
    // would leave "xy" visible.
    core::string zeroed("xy");
    ASSERT_TRUE(ReadStoredName(unconverted, zeroed));
    EXPECT_EQ(zeroed.size(), 2u);
    EXPECT_EQ(zeroed[0], '\0');
    EXPECT_EQ(zeroed[1], '\0');

    StoredObjectOf<WideCharacterConvertingRead> converted = WideCharacters<WideCharacterConvertingRead>("UInt16");
    core::string s;
    ASSERT_TRUE(ReadStoredName(converted, s));
    EXPECT_EQ(StoredText(s), "ok");
}
