/*
 * Checks how arrays of integers and vectors of strings are written as a count followed by their
 * elements, and how they are read back. Binary reads take the bytes as they stand. Converting
 * reads work from a list of type nodes and either take all elements in bulk, when stored and
 * wanted type agree, or go through them one by one. A counting transfer tells these two paths
 * apart by the number of fields opened. Counts that the remaining bytes cannot satisfy must fail
 * before the target changes, so targets in those tests start with contents to keep.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/CoreTypes/DynamicArrayTransfer.h"
#include "Runtime/Core/StlAllocator.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::AddArrayNode;
using orvan::test::AddContainerNode;
using orvan::test::AddStringNode;
using orvan::test::AddValueNode;
using orvan::test::FinishTree;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObjectOf;
using orvan::test::WrittenTypeTreeNode;

namespace
{
using StringVector = std::vector<core::string, stl_allocator<core::string>>;

// What a reader logs for a stored count that cannot fit in a memory stream.
const std::string kCorrupted = "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]";

template<typename T>
std::vector<T> Contents(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

template<typename T>
dynamic_array<T> ArrayOf(std::initializer_list<T> values)
{
    dynamic_array<T> array;
    for (const T& v : values)
        array.push_back(v);
    return array;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// Copies by size instead of up to a terminating zero, so the whole stored string is compared.
std::vector<std::string> Texts(const StringVector& strings)
{
    std::vector<std::string> texts;
    for (const core::string& s : strings)
        texts.emplace_back(s.data(), s.size());
    return texts;
}

// The engine's converting read, counting the fields the array bodies ask for.
class CountingConvertingRead : public ConvertingReadTransfer
{
public:
    using ConvertingReadTransfer::BeginField;
    // Counts a request whether or not the field is found, then lets the base class do the work, so
    // reading behaves as it would without the counter.
    int BeginField(const char* name, const char* typeName, ConversionFunction& conversion, int acceptAnyType)
    {
        ++beginFieldCalls;
        return ConvertingReadTransfer::BeginField(name, typeName, conversion, acceptAnyType);
    }
    int beginFieldCalls = 0;
};
using StoredObject = StoredObjectOf<CountingConvertingRead>;

// An object with one array field of the given element type, then an int that must stay unread.
StoredObject StoredArray(const char* name, const char* elementType, int32_t elementSize, const std::vector<uint8_t>& elementBytes, int32_t count,
                         bool bigEndian = false)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddArrayNode(nodes, 1, "vector", name, elementType, elementSize);
    AddValueNode(nodes, 1, "int", "m_After", 4);
    FinishTree(nodes);
    SerializedByteWriter data(bigEndian);
    // The count is a separate argument from the element bytes, so a test can announce more
    // elements than it stores.
    data.WriteInt32(count);
    data.WriteBytes(elementBytes.data(), elementBytes.size());
    // Elements smaller than four bytes may end off a boundary: two UInt8 values end at 6, and the
    // int after them starts at 8.
    data.Align();
    data.WriteInt32(-1);
    return StoredObject(nodes, data.Bytes(), bigEndian);
}

// StoredArray takes element bytes as they are, so the caller must pass the same byte order here as
// there.
std::vector<uint8_t> Int32Bytes(std::initializer_list<int32_t> values, bool bigEndian = false)
{
    SerializedByteWriter out(bigEndian);
    for (int32_t v : values)
        out.WriteInt32(v);
    return out.Bytes();
}

// Opens the array's field, runs the array read and closes the field.
template<class Read>
bool ReadStoredArray(StoredObject& object, const char* name, Read&& read)
{
    // A failed assertion in the lambda leaves only the lambda, so this false is what the caller
    // gets.
    bool result = false;
    ReadAs(object, [&](CountingConvertingRead& t) {
        // The qualified call goes past the counting overload, so beginFieldCalls covers only
        // fields that the array read itself opens.
        ASSERT_NE(t.ConvertingReadTransfer::BeginField(name, "vector", true), ConvertingReadTransfer::kFieldAbsent);
        result = read(t);
        t.EndField();
    });
    return result;
}
}

TEST(DynamicArrayTransfer, BinaryRoundTripOfEachElementType)
{
    MemoryWriteTransfer writer;
    TransferArrayBinaryWrite(ArrayOf<int32_t>({-1, 2, 0x01020304}), writer);
    TransferArrayBinaryWrite(ArrayOf<uint8_t>({7, 8, 9}), writer);
    // The ints take 4 + 12 bytes and the byte array 4 + 3, ending at 23; this moves the next count
    // to 24.
    writer.Align();
    TransferArrayBinaryWrite(ArrayOf<uint32_t>({0xfffffffeu}), writer);

    MemoryReadTransfer reader(writer.Bytes());
    dynamic_array<int32_t> ints;
    dynamic_array<uint8_t> bytes;
    dynamic_array<uint32_t> uints;
    ASSERT_TRUE(TransferInt32ArrayBinaryRead(ints, reader));
    ASSERT_TRUE(TransferUInt8ArrayBinaryRead(bytes, reader));
    // Must mirror the writer's Align, or the next count would be taken from offset 23, where the
    // padding lies.
    reader.Align();
    ASSERT_TRUE(TransferUInt32ArrayBinaryRead(uints, reader));
    EXPECT_EQ(Contents(ints), (std::vector<int32_t>{-1, 2, 0x01020304}));
    // The count is known before the elements are read, so the storage is sized exactly; growing by
    // pushes would have given 4.
    EXPECT_EQ(ints.capacity(), 3u);
    EXPECT_EQ(Contents(bytes), (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(Contents(uints), (std::vector<uint32_t>{0xfffffffeu}));
    EXPECT_EQ(reader.BytesLeft(), 0u);
}

TEST(DynamicArrayTransfer, CountZeroGivesAnEmptyArrayAndReadsNoBytes)
{
    MemoryReadTransfer reader(Bytes({0, 0, 0, 0, 0xaa, 0xbb}));
    dynamic_array<int32_t> ints = ArrayOf<int32_t>({1, 2});
    ASSERT_TRUE(TransferInt32ArrayBinaryRead(ints, reader));
    EXPECT_TRUE(ints.empty());
    // Just the four count bytes are consumed; the two bytes behind them belong to whatever is read
    // next.
    EXPECT_EQ(reader.Position(), 4u);
    EXPECT_EQ(reader.BytesLeft(), 2u);
}

TEST(DynamicArrayTransfer, CountBeyondTheStreamFailsBeforeAllocating)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // As signed 32-bit counts these are -2, then 2 with seven of the eight needed bytes left, and
    // 0x7fffffff with nothing left.
    const Case cases[] = {
        {"negative", Bytes({0xfe, 0xff, 0xff, 0xff, 1, 2, 3, 4})},
        {"one element short", Bytes({2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7})},
        {"huge", Bytes({0xff, 0xff, 0xff, 0x7f})},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        MemoryReadTransfer reader(c.bytes);
        dynamic_array<int32_t> ints = ArrayOf<int32_t>({5});
        const size_t capacity = ints.capacity();
        EXPECT_FALSE(TransferInt32ArrayBinaryRead(ints, reader)) << c.name;
        EXPECT_EQ(Contents(ints), std::vector<int32_t>{5}) << c.name;
        // Equal capacity as well as equal contents shows that the storage was not touched for the
        // rejected count.
        EXPECT_EQ(ints.capacity(), capacity) << c.name;
        EXPECT_EQ(reader.Position(), 4u) << c.name;
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u) << c.name;
    }
}

TEST(DynamicArrayTransfer, CountThatCannotFitReportsTheFileAsCorrupted)
{
    orvan::test::LogCapture log;
    MemoryReadTransfer reader(Bytes({2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
    dynamic_array<int32_t> ints;
    EXPECT_FALSE(TransferInt32ArrayBinaryRead(ints, reader));
    EXPECT_TRUE(reader.HadError());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kCorrupted});
}

TEST(DynamicArrayTransfer, StringVectorBinaryLayoutAndRoundTrip)
{
    StringVector strings{stl_allocator<core::string>(kMemSerialization)};
    strings.emplace_back("ab");
    strings.emplace_back("cde");
    MemoryWriteTransfer writer;
    TransferStringVectorBinaryWrite(strings, writer);
    // Each string is padded by itself, so the second length starts at a multiple of four: the
    // count takes 4 bytes and both strings 8 each, 20 in all.
    EXPECT_EQ(writer.Bytes(), Bytes({2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 3, 0, 0, 0, 'c', 'd', 'e', 0}));

    MemoryReadTransfer reader(writer.Bytes());
    StringVector read{stl_allocator<core::string>(kMemSerialization)};
    // Five old strings need a capacity of at least 5, so the capacity of 2 checked below shows
    // that the old storage was given up, not reused.
    for (int i = 0; i < 5; ++i)
        read.emplace_back("old");
    ASSERT_TRUE(TransferStringVectorBinaryRead(read, reader));
    EXPECT_EQ(Texts(read), (std::vector<std::string>{"ab", "cde"}));
    EXPECT_EQ(read.capacity(), 2u);
    // Replacing the storage must not lose the allocator's label.
    EXPECT_EQ(read.get_allocator().get_memory_label(), kMemSerialization);
    EXPECT_EQ(reader.BytesLeft(), 0u);
}

TEST(DynamicArrayTransfer, StringVectorCountBeyondTheStreamFails)
{
    // Three strings announced, room for at most two lengths.
    orvan::test::LogCapture log;
    MemoryReadTransfer reader(Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    StringVector strings;
    strings.emplace_back("kept");
    EXPECT_FALSE(TransferStringVectorBinaryRead(strings, reader));
    // Three strings need at least 12 bytes for their lengths and 8 are left, so the count is
    // rejected before the old string is dropped.
    EXPECT_EQ(Texts(strings), std::vector<std::string>{"kept"});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kCorrupted});
}

TEST(DynamicArrayTransfer, ConvertingReadOfTheSameTypeReadsInBulk)
{
    for (bool bigEndian : {false, true})
    {
        StoredObject object = StoredArray("m_Values", "int", 4, Int32Bytes({3, -4, 0x01020304}, bigEndian), 3, bigEndian);
        dynamic_array<int32_t> ints;
        ASSERT_TRUE(ReadStoredArray(object, "m_Values", [&](CountingConvertingRead& t) { return TransferInt32ArrayConvertingRead(ints, t); }));
        EXPECT_EQ(Contents(ints), (std::vector<int32_t>{3, -4, 0x01020304})) << bigEndian;
        // One request settles that the stored element type is the wanted one; the elements then
        // follow without a request each, also when their bytes have to be swapped.
        EXPECT_EQ(object.transfer.beginFieldCalls, 1) << bigEndian;
    }
}

TEST(DynamicArrayTransfer, ConvertingReadOfAnAbsentArrayKeepsTheContents)
{
    // A "vector" node without its array.
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "vector", "m_Values", -1);
    FinishTree(nodes);
    // The data would pass for a count of zero, but no node describes an array there, so the read
    // must report failure instead of emptying the target.
    StoredObject object(nodes, Bytes({0, 0, 0, 0}));
    dynamic_array<uint32_t> values = ArrayOf<uint32_t>({9, 8});
    EXPECT_FALSE(ReadStoredArray(object, "m_Values", [&](CountingConvertingRead& t) { return TransferUInt32ArrayConvertingRead(values, t); }));
    EXPECT_EQ(Contents(values), (std::vector<uint32_t>{9, 8}));
}

TEST(DynamicArrayTransfer, ConvertingReadOfAnArrayWithoutElementNodeClosesOnlyWhatItOpened)
{
    // "Array" with its "size" but no "data": every element is absent, the fields stay balanced
    // (ReadAs checks) and the root is still open for the next field.
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddContainerNode(nodes, 1, "vector", "m_Values");
    AddValueNode(nodes, 1, "int", "m_After", 4);
    FinishTree(nodes);
    // 2 is the count and 77 is m_After. Elements without a node take up no bytes, so the next
    // field begins straight after the count.
    StoredObject object(nodes, Int32Bytes({2, 77}));
    dynamic_array<int32_t> ints;
    int32_t after = 0;
    ReadAs(object, [&](CountingConvertingRead& t) {
        ASSERT_NE(t.ConvertingReadTransfer::BeginField("m_Values", "vector", true), ConvertingReadTransfer::kFieldAbsent);
        EXPECT_TRUE(TransferInt32ArrayConvertingRead(ints, t));
        // Closes the "vector" field opened above. Had the array read closed one field too many,
        // this call would close the root and m_After could not be found.
        t.EndField();
        t.TransferValue(after, "m_After", "int");
    });
    // The count still sets the size, and elements that were never read keep the zeros they were
    // created with.
    EXPECT_EQ(Contents(ints), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(after, 77);
}

TEST(DynamicArrayTransfer, ConvertingReadElementByElement)
{
    // Stored as 16-bit values, read as 32-bit: one element at a time through the converter.
    SerializedByteWriter narrow;
    // 300 does not fit in one byte, so a conversion that dropped the high byte would show up as
    // 44.
    narrow.WriteUInt16(300);
    narrow.WriteUInt16(7);
    StoredObject object = StoredArray("m_Values", "UInt16", 2, narrow.Bytes(), 2);
    dynamic_array<uint32_t> values;
    ASSERT_TRUE(ReadStoredArray(object, "m_Values", [&](CountingConvertingRead& t) { return TransferUInt32ArrayConvertingRead(values, t); }));
    EXPECT_EQ(Contents(values), (std::vector<uint32_t>{300, 7}));
    // One request for the element type, which does not match, and then one for each of the two
    // elements.
    EXPECT_EQ(object.transfer.beginFieldCalls, 3);

    // A type with no converter leaves the elements as they were.
    SerializedByteWriter floats;
    floats.WriteFloat(1.f);
    floats.WriteFloat(2.f);
    StoredObject unconvertible = StoredArray("m_Values", "float", 4, floats.Bytes(), 2);
    // Three old values against a stored count of two: the array is cut to the count, but the
    // values that remain are not overwritten. The read still reports success, because the array
    // itself was found.
    dynamic_array<int32_t> ints = ArrayOf<int32_t>({5, 5, 5});
    ASSERT_TRUE(ReadStoredArray(unconvertible, "m_Values", [&](CountingConvertingRead& t) { return TransferInt32ArrayConvertingRead(ints, t); }));
    EXPECT_EQ(Contents(ints), (std::vector<int32_t>{5, 5}));
}

TEST(DynamicArrayTransfer, ConvertingReadOfBytesAndTheirTypeName)
{
    StoredObject object = StoredArray("m_Bytes", "UInt8", 1, Bytes({1, 255}), 2);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(ReadStoredArray(object, "m_Bytes", [&](CountingConvertingRead& t) { return TransferUInt8ArrayConvertingRead(bytes, t); }));
    EXPECT_EQ(Contents(bytes), (std::vector<uint8_t>{1, 255}));
    // A single request means that the stored name "UInt8" matched the one the byte read asks for;
    // a mismatch would have led to one more request for each element.
    EXPECT_EQ(object.transfer.beginFieldCalls, 1);
}

TEST(DynamicArrayTransfer, ConvertingReadCountBeyondTheObjectFailsBeforeAllocating)
{
    // The count asks for 0x40000000 bytes, while just 8 follow it: one element and the trailing
    // int.
    StoredObject object = StoredArray("m_Values", "int", 4, Int32Bytes({1}), 0x10000000);
    orvan::test::LogCapture log;
    dynamic_array<int32_t> ints = ArrayOf<int32_t>({5});
    EXPECT_FALSE(ReadStoredArray(object, "m_Values", [&](CountingConvertingRead& t) { return TransferInt32ArrayConvertingRead(ints, t); }));
    EXPECT_EQ(Contents(ints), std::vector<int32_t>{5});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kCorrupted});
}

TEST(DynamicArrayTransfer, ConvertingReadOfAStringVector)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddContainerNode(nodes, 1, "vector", "m_Names");
    // Level 3 places the string beneath the "Array" node at level 2, beside its size, so each
    // element has a character array of its own.
    AddStringNode(nodes, 3, "data");
    AddValueNode(nodes, 1, "int", "m_After", 4);
    FinishTree(nodes);
    SerializedByteWriter data;
    data.WriteInt32(3);
    data.WriteLengthString("first");
    data.WriteLengthString("");
    data.WriteLengthString("a longer third name");
    data.WriteInt32(-1);
    StoredObject object(nodes, data.Bytes());
    StringVector names;
    names.emplace_back("old");
    ASSERT_TRUE(ReadStoredArray(object, "m_Names", [&](CountingConvertingRead& t) { return TransferStringVectorConvertingRead(names, t); }));
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"first", "", "a longer third name"}));
    // The element type once, each element, and the characters of each non-empty string in bulk.
    EXPECT_EQ(object.transfer.beginFieldCalls, 6);
}

TEST(DynamicArrayTransfer, ElementsOfEveryValueSizeAreReversedForTheOtherByteOrder)
{
    // The bytes within each wider value all differ, so a partial or wrong swap cannot give the
    // expected result by chance.
    uint16_t u16 = 0x0102;
    uint32_t u32 = 0x01020304u;
    uint64_t u64 = 0x0102030405060708ull;
    uint8_t u8 = 0x7f;
    transfer_detail::SwapBytesIfNeeded(&u16, sizeof(u16), true);
    transfer_detail::SwapBytesIfNeeded(&u32, sizeof(u32), true);
    transfer_detail::SwapBytesIfNeeded(&u64, sizeof(u64), true);
    transfer_detail::SwapBytesIfNeeded(&u8, sizeof(u8), true);
    EXPECT_EQ(u16, 0x0201);
    EXPECT_EQ(u32, 0x04030201u);
    EXPECT_EQ(u64, 0x0807060504030201ull);
    // A single byte has no order to reverse, so it stays the same even when swapping is asked for.
    EXPECT_EQ(u8, 0x7f);

    // With the flag false the value must stay as the earlier call left it.
    transfer_detail::SwapBytesIfNeeded(&u64, sizeof(u64), false);
    EXPECT_EQ(u64, 0x0807060504030201ull);
}
