#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/DynamicArrayTransfer.h"
#include "Runtime/Core/StlAllocator.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredTreeReadTransfer.h"

using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::StoredNode;
using orvan::test::StoredTreeReadTransfer;

namespace
{
using StringVector = std::vector<core::string, stl_allocator<core::string>>;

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

std::vector<std::string> Texts(const StringVector& strings)
{
    std::vector<std::string> texts;
    for (const core::string& s : strings)
        texts.emplace_back(s.data(), s.size());
    return texts;
}

StoredNode StoredInts(const char* type, std::initializer_list<int32_t> values, bool swapBytes = false)
{
    std::vector<StoredNode> elements;
    for (int32_t v : values)
        elements.push_back(StoredNode::Value("data", type, v, swapBytes));
    return StoredNode::Composite("m_Values", "vector", {StoredNode::Array(elements)});
}
}

TEST(DynamicArrayTransfer, BinaryRoundTripOfEachElementType)
{
    MemoryWriteTransfer writer;
    TransferArrayBinaryWrite(ArrayOf<int32_t>({-1, 2, 0x01020304}), writer);
    TransferArrayBinaryWrite(ArrayOf<uint8_t>({7, 8, 9}), writer);
    writer.Align();
    TransferArrayBinaryWrite(ArrayOf<uint32_t>({0xfffffffeu}), writer);

    MemoryReadTransfer reader(writer.Bytes());
    dynamic_array<int32_t> ints;
    dynamic_array<uint8_t> bytes;
    dynamic_array<uint32_t> uints;
    ASSERT_TRUE(TransferInt32ArrayBinaryRead(ints, reader));
    ASSERT_TRUE(TransferUInt8ArrayBinaryRead(bytes, reader));
    reader.Align();
    ASSERT_TRUE(TransferUInt32ArrayBinaryRead(uints, reader));
    EXPECT_EQ(Contents(ints), (std::vector<int32_t>{-1, 2, 0x01020304}));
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
        EXPECT_EQ(ints.capacity(), capacity) << c.name;
        EXPECT_EQ(reader.Position(), 4u) << c.name;
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u) << c.name;
    }
}

TEST(DynamicArrayTransfer, CountCheckNamesWhatWasRead)
{
    orvan::test::LogCapture log;
    MemoryReadTransfer reader(Bytes({2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
    dynamic_array<int32_t> ints;
    EXPECT_FALSE(TransferInt32ArrayBinaryRead(ints, reader));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Stored array size of 2 does not fit in the 7 bytes left in the stream; the read is abandoned"});
}

TEST(DynamicArrayTransfer, StringVectorBinaryLayoutAndRoundTrip)
{
    StringVector strings{stl_allocator<core::string>(kMemSerialization)};
    strings.emplace_back("ab");
    strings.emplace_back("cde");
    MemoryWriteTransfer writer;
    TransferStringVectorBinaryWrite(strings, writer);
    EXPECT_EQ(writer.Bytes(), Bytes({2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 3, 0, 0, 0, 'c', 'd', 'e', 0}));

    MemoryReadTransfer reader(writer.Bytes());
    StringVector read{stl_allocator<core::string>(kMemSerialization)};
    for (int i = 0; i < 5; ++i)
        read.emplace_back("old");
    ASSERT_TRUE(TransferStringVectorBinaryRead(read, reader));
    EXPECT_EQ(Texts(read), (std::vector<std::string>{"ab", "cde"}));
    EXPECT_EQ(read.capacity(), 2u);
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
    EXPECT_EQ(Texts(strings), std::vector<std::string>{"kept"});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Stored string count of 3 does not fit in the 8 bytes left in the stream; the read is abandoned"});
}

TEST(DynamicArrayTransfer, ConvertingReadOfTheSameTypeReadsInBulk)
{
    for (bool swap : {false, true})
    {
        StoredTreeReadTransfer transfer(StoredInts("int", {3, -4, 0x01020304}, swap), swap);
        dynamic_array<int32_t> ints;
        ASSERT_TRUE(TransferInt32ArrayConvertingRead(ints, transfer));
        EXPECT_EQ(Contents(ints), (std::vector<int32_t>{3, -4, 0x01020304}));
        EXPECT_EQ(transfer.BeginFieldCalls(), 1);
        EXPECT_TRUE(transfer.Balanced());
    }
}

TEST(DynamicArrayTransfer, ConvertingReadOfAnAbsentArrayKeepsTheContents)
{
    StoredTreeReadTransfer transfer(StoredNode::Composite("m_Values", "vector", {}));
    dynamic_array<uint32_t> values = ArrayOf<uint32_t>({9, 8});
    EXPECT_FALSE(TransferUInt32ArrayConvertingRead(values, transfer));
    EXPECT_EQ(Contents(values), (std::vector<uint32_t>{9, 8}));
    EXPECT_TRUE(transfer.Balanced());
}

TEST(DynamicArrayTransfer, ConvertingReadElementByElement)
{
    // Stored as 16-bit values, read as 32-bit: one element at a time through the conversion.
    std::vector<StoredNode> elements = {StoredNode::Value<uint16_t>("data", "UInt16", 300), StoredNode::Value<uint16_t>("data", "UInt16", 7)};
    StoredTreeReadTransfer transfer(StoredNode::Composite("m_Values", "vector", {StoredNode::Array(elements)}));
    transfer.RegisterConversion("UInt16", "unsigned int", [](void* data, StoredTreeReadTransfer& t) {
        uint16_t narrow = 0;
        t.ReadAt(t.CurrentFieldPosition(), &narrow, 2);
        *static_cast<uint32_t*>(data) = narrow;
        return true;
    });
    dynamic_array<uint32_t> values;
    ASSERT_TRUE(TransferUInt32ArrayConvertingRead(values, transfer));
    EXPECT_EQ(Contents(values), (std::vector<uint32_t>{300, 7}));
    EXPECT_EQ(transfer.BeginFieldCalls(), 3);
    EXPECT_TRUE(transfer.Balanced());

    // A type with no conversion leaves the elements zero.
    StoredTreeReadTransfer unconvertible(StoredInts("float", {1, 2}));
    dynamic_array<int32_t> ints = ArrayOf<int32_t>({5, 5, 5});
    ASSERT_TRUE(TransferInt32ArrayConvertingRead(ints, unconvertible));
    EXPECT_EQ(Contents(ints), (std::vector<int32_t>{5, 5}));
}

TEST(DynamicArrayTransfer, ConvertingReadOfBytesAndTheirTypeName)
{
    std::vector<StoredNode> elements = {StoredNode::Value<uint8_t>("data", "UInt8", 1), StoredNode::Value<uint8_t>("data", "UInt8", 255)};
    StoredTreeReadTransfer transfer(StoredNode::Composite("m_Bytes", "vector", {StoredNode::Array(elements)}));
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(TransferUInt8ArrayConvertingRead(bytes, transfer));
    EXPECT_EQ(Contents(bytes), (std::vector<uint8_t>{1, 255}));
    EXPECT_EQ(transfer.BeginFieldCalls(), 1);
}

TEST(DynamicArrayTransfer, ConvertingReadOfAStringVector)
{
    StoredNode stored = StoredNode::Composite(
        "m_Names", "vector",
        {StoredNode::Array({StoredNode::String("data", "first"), StoredNode::String("data", ""), StoredNode::String("data", "a longer third name")})});
    StoredTreeReadTransfer transfer(stored);
    StringVector names;
    names.emplace_back("old");
    ASSERT_TRUE(TransferStringVectorConvertingRead(names, transfer));
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"first", "", "a longer third name"}));
    EXPECT_TRUE(transfer.Balanced());
}

TEST(DynamicArrayTransfer, ElementsOfEveryValueSizeAreReversedForTheOtherByteOrder)
{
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
    EXPECT_EQ(u8, 0x7f);

    transfer_detail::SwapBytesIfNeeded(&u64, sizeof(u64), false);
    EXPECT_EQ(u64, 0x0807060504030201ull);
}
