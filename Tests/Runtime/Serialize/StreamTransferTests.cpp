/*
 * Checks the bytes that the memory-backed writer produces and that the reader turns them back into
 * the same values, for plain fields, strings, arrays and object references. Sample has one
 * Transfer template for both directions: Write runs it against a writer, and the tests hand the
 * resulting bytes, whole, patched or cut short, to a reader. Values follow one another in call
 * order with no names stored between them, so the expected offsets come straight from that order.
 * Damaged input is judged by HadError, the captured log and the sizes of the arrays read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/FakePersistentManager.h"

using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

namespace
{
// A structure with its own transfer routine, as engine classes' members have.
struct Sample
{
    // These defaults expose width and sign mistakes: 0xBEEF has its top bit set and big needs more
    // than 32 bits. The floating-point ones are exact in binary, so they can be compared with
    // EXPECT_EQ.
    int8_t small = -3;
    uint16_t half = 0xBEEF;
    int32_t count = 7;
    bool flag = true;
    float speed = 2.5f;
    int64_t big = -0x123456789LL;
    double precise = 0.125;
    core::string name{"abcde"};
    dynamic_array<float> weights{kMemTempAlloc};
    dynamic_array<core::string> tags{kMemTempAlloc};

    static const char* GetTypeString() { return "Sample"; }
    // The order of these calls is the stored format for both reading and writing. Moving or
    // resizing a field shifts the offsets 28, 40 and 48 that the damaged-count test patches.
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(small, "small");
        transfer.Transfer(half, "half");
        transfer.Transfer(count, "count");
        transfer.Transfer(flag, "flag");
        // The fields so far take 1 + 2 + 4 + 1 = 8 bytes, so no padding is added here.
        transfer.Align();
        transfer.Transfer(speed, "speed");
        transfer.Transfer(big, "big");
        transfer.Transfer(precise, "precise");
        transfer.Transfer(name, "name");
        transfer.Transfer(weights, "weights");
        transfer.Transfer(tags, "tags");
    }
};

// The parameter is not const because the same Transfer template also assigns to the fields when
// reading.
std::vector<uint8_t> Write(Sample& sample)
{
    MemoryWriteTransfer writer;
    writer.Transfer(sample, "Base");
    return writer.Bytes();
}
}

TEST(StreamTransfer, PlainValuesStringsAndArraysRoundTrip)
{
    Sample source;
    source.weights.push_back(0.5f);
    source.weights.push_back(-1.0f);
    source.tags.push_back(core::string("x"));
    source.tags.push_back(core::string("four"));
    const std::vector<uint8_t> bytes = Write(source);
    // 1 + 2 + 4 + 1 values, 4 + 8 + 8, the string 4 + 5 + 3, 4 + 8 floats, 4 + (4 + 1 + 3) + (4 + 4).
    EXPECT_EQ(bytes.size(), 8u + 20 + 12 + 12 + 20);

    Sample read;
    // A new Sample already holds the expected values, so they are overwritten first; otherwise a
    // reader that stored nothing would pass.
    read.small = 0;
    read.half = 0;
    read.count = 0;
    read.flag = false;
    read.speed = 0;
    read.big = 0;
    read.precise = 0;
    read.name = core::string("other");
    MemoryReadTransfer reader(bytes);
    reader.Transfer(read, "Base");
    EXPECT_FALSE(reader.HadError());
    // Ending at the last of the 72 bytes shows that the reader skipped the same padding that the
    // writer added.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(read.small, -3);
    EXPECT_EQ(read.half, 0xBEEF);
    EXPECT_EQ(read.count, 7);
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.speed, 2.5f);
    EXPECT_EQ(read.big, -0x123456789LL);
    EXPECT_EQ(read.precise, 0.125);
    EXPECT_STREQ(read.name.c_str(), "abcde");
    // ASSERT leaves the test on a wrong size, because the next line indexes the array.
    ASSERT_EQ(read.weights.size(), 2u);
    EXPECT_EQ(read.weights[1], -1.0f);
    ASSERT_EQ(read.tags.size(), 2u);
    EXPECT_STREQ(read.tags[1].c_str(), "four");
}

TEST(StreamTransfer, StringOfFiveIsLengthCharactersAndThreePaddingBytes)
{
    MemoryWriteTransfer writer;
    core::string text("hello");
    writer.Transfer(text, "m_Text");
    // The length is a little-endian 32-bit 5 and counts no terminator. The characters end after
    // byte 9, and three zeros bring the total to 12, a multiple of 4.
    EXPECT_EQ(writer.Bytes(), (std::vector<uint8_t>{5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}));
}

TEST(StreamTransfer, EmptyArrayIsAZeroCount)
{
    MemoryWriteTransfer writer;
    dynamic_array<int32_t> empty(kMemTempAlloc);
    writer.Transfer(empty, "m_Values");
    EXPECT_EQ(writer.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(StreamTransfer, StoredBoolIsAByteAndAnyNonZeroByteIsTrue)
{
    MemoryReadTransfer reader(std::vector<uint8_t>{2, 0});
    // Both start as the opposite of the expected result, so each must really be written. The
    // second bool is the very next byte, with no padding between them.
    bool a = false, b = true;
    reader.Transfer(a, "a");
    reader.Transfer(b, "b");
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
}

TEST(StreamTransfer, ReferenceWithoutFileOptionKeepsTheInstanceID)
{
    MemoryWriteTransfer writer;
    int32_t reference = -1234;
    TransferPPtr(writer, reference, "m_Target", "PPtr<Object>");
    const std::vector<uint8_t> bytes = writer.Bytes();
    ASSERT_EQ(bytes.size(), 12u);
    int32_t fileID = 0;
    // Starts at 1 so that the 0 expected below can only come from the stored bytes.
    int64_t pathID = 1;
    std::memcpy(&fileID, bytes.data(), 4);
    // Copied instead of read through a cast pointer, since offset 4 need not be aligned for an
    // int64_t.
    std::memcpy(&pathID, bytes.data() + 4, 8);
    EXPECT_EQ(fileID, -1234);
    EXPECT_EQ(pathID, 0);

    MemoryReadTransfer reader(bytes);
    int32_t read = 0;
    TransferPPtr(reader, read, "m_Target", "PPtr<Object>");
    EXPECT_EQ(read, -1234);
}

TEST(StreamTransfer, ReferenceWithFileOptionGoesThroughThePersistentManager)
{
    FakePersistentManager manager;
    int32_t reference = manager.AddStoredObject("level0", 42, nullptr);
    MemoryWriteTransfer writer(kReadWriteFromSerializedFile);
    TransferPPtr(writer, reference, "m_Target", "PPtr<Object>");
    const std::vector<uint8_t> bytes = writer.Bytes();
    int32_t fileID = 0;
    int64_t pathID = 0;
    std::memcpy(&fileID, bytes.data(), 4);
    std::memcpy(&pathID, bytes.data() + 4, 8);
    // With the option set, the pair names the stored object, file 1 and path 42, instead of
    // carrying the instance ID with a zero path.
    EXPECT_EQ(fileID, 1);
    EXPECT_EQ(pathID, 42);
    // The fake maps no stored pair back: an unknown reference reads as 0.
    MemoryReadTransfer reader(bytes, kReadWriteFromSerializedFile);
    int32_t read = 99;
    TransferPPtr(reader, read, "m_Target", "PPtr<Object>");
    EXPECT_EQ(read, 0);
}

TEST(StreamTransfer, DamagedCountsFailTheStreamWithoutAllocating)
{
    Sample source;
    // With one weight and no tags, 8 + 20 bytes precede the name length at 28, the name takes 4 +
    // 5 + 3 up to the weights count at 40, and 4 + 4 more lead to the tags count at 48. The whole
    // stream is 52 bytes.
    source.weights.push_back(1.0f);
    const std::vector<uint8_t> good = Write(source);
    // Offsets of the stored name length, the weights count and the tags count.
    const size_t nameLength = 28, weightsCount = 40, tagsCount = 48;
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"negative name length", nameLength, 0x80000000},
        {"name longer than the stream", nameLength, 1000},
        {"negative weights count", weightsCount, 0xFFFFFFFF},
        {"weights past the stream", weightsCount, 0x10000000},
        {"tags past the stream", tagsCount, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        orvan::test::LogCapture log;
        Sample read;
        MemoryReadTransfer reader(bytes);
        reader.Transfer(read, "Base");
        EXPECT_TRUE(reader.HadError()) << c.what;
        // Exactly one message is expected for each damaged count, so reading on after the failure
        // must not report it again.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream")}) << c.what;
        // The undamaged stream holds one weight, which may have been read before a later count
        // failed; more than one would mean that the bad count was used.
        EXPECT_LE(read.weights.size(), 1u) << c.what;
        EXPECT_LE(read.tags.size(), 1u) << c.what;
    }
    // Every truncation ends in a clean failure.
    for (size_t length = 0; length < good.size(); ++length)
    {
        orvan::test::LogCapture log;
        Sample read;
        // Lengths run from 0 to 51, so the cut falls inside values, counts, characters and padding
        // alike.
        MemoryReadTransfer reader(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        reader.Transfer(read, "Base");
        EXPECT_TRUE(reader.HadError()) << length;
        EXPECT_THAT(log.Messages(), testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(orvan::test::CorruptedFileMessage("MemoryStream")))) << length;
    }
}
