/*
 * Packs floats, integers and quaternions into a bit stream and checks both the stored bits and the
 * values that come back. The small tests compare against codes worked out by hand, read through
 * StoredInts and StoredCodes. The long tests take CodeAtBitByBit as the reference, because it
 * computes each bit position by itself and shares no code with the unpackers. Tests that damage a
 * vector change its public fields after packing, so packing has to come first there.
 */
#include "Runtime/Math/PackedBitVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The buffer is sized from m_NumItems and starts as zeros. A refused unpack is reported but does
// not stop the caller, which then goes on with whatever the buffer holds.
std::vector<uint32_t> StoredInts(const PackedBitVector& vector)
{
    std::vector<uint32_t> out(vector.m_NumItems);
    EXPECT_TRUE(vector.UnpackInts(out.data()));
    return out;
}

// The quantised values as stored, read back through an integer view of the same bits.
std::vector<uint32_t> StoredCodes(const PackedBitVector& floats)
{
    // m_Start and m_Range are not copied: the codes are wanted before any scaling back to floats.
    PackedBitVector view;
    view.m_NumItems = floats.m_NumItems;
    view.m_BitSize = floats.m_BitSize;
    view.m_Data = floats.m_Data;
    return StoredInts(view);
}
}

TEST(PackedBitVector, FloatsQuantiseOverTheirRangeWithTheAskedBits)
{
    struct Case
    {
        std::vector<float> values;
        uint32_t bits;
        bool widen;
        uint8_t expectedBits;
        std::vector<uint32_t> expectedCodes;
    };
    // A value's code is its place in the range times the largest code, rounded. With 2 bits the
    // largest code is 3, so 0.5 gives 1.5 and is stored as 2. Equal values have a range of 0 and
    // need no bits at all, and a request for 40 bits is cut to 24.
    const std::vector<Case> cases = {
        {{0.0f, 0.5f, 1.0f}, 2, false, 2, {0, 2, 3}},
        {{3.0f, 3.0f, 3.0f}, 8, false, 0, {0, 0, 0}},
        {{0.0f, 1.0f}, 40, false, 24, {0, 0xFFFFFF}},
        // A range of 4 widens 8 bits by two; a range of 0.5 adds nothing.
        {{0.0f, 4.0f}, 8, true, 10, {0, 1023}},
        {{0.0f, 0.5f}, 8, true, 8, {0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "bits " << c.bits << " widen " << c.widen);
        PackedBitVector vector;
        // One float per chunk and a 4-byte stride describe a plain contiguous array.
        vector.PackFloats(c.values.data(), 1, 4, uint32_t(c.values.size()), c.bits, c.widen);
        EXPECT_EQ(vector.m_BitSize, c.expectedBits);
        // The bit count is rounded up to whole bytes: three 2-bit codes are 6 bits, so 1 byte; two
        // 10-bit codes are 20 bits, so 3 bytes; zero-width codes take none.
        EXPECT_EQ(vector.m_Data.size(), (size_t(c.expectedBits) * c.values.size() + 7) / 8);
        EXPECT_EQ(StoredCodes(vector), c.expectedCodes);
        std::vector<float> back(c.values.size(), -1.0f);
        // A chunk count of -1 reads through to the last item. The buffer is filled with -1, which
        // no case contains, so an item left unwritten would show.
        ASSERT_TRUE(vector.UnpackFloats(back.data(), 1, 4, 0, -1));
        // Within half a step of the value.
        const float halfStep = vector.m_BitSize == 0 ? 0.0f : 0.5f * vector.m_Range / float((1u << vector.m_BitSize) - 1);
        for (size_t i = 0; i < back.size(); ++i)
            EXPECT_NEAR(back[i], c.values[i], halfStep + 1e-6f) << i;
    }
}

// The bounds are those of a minimum and maximum scan that saw nothing: the start stays at
// +infinity and the range is -infinity minus +infinity. The limit of 24 bits applies even with no
// items, and the null source is accepted with a count of zero.
TEST(PackedBitVector, NoFloatsLeaveAnEmptyVectorWithInfiniteBounds)
{
    PackedBitVector vector;
    vector.PackFloats(nullptr, 3, 12, 0, 30, false);
    EXPECT_EQ(vector.m_NumItems, 0u);
    EXPECT_TRUE(vector.m_Data.empty());
    EXPECT_EQ(vector.m_Start, std::numeric_limits<float>::infinity());
    EXPECT_EQ(vector.m_Range, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(vector.m_BitSize, 24);
}

TEST(PackedBitVector, ChunkedFloatsSkipTheBytesBetweenChunksAndStartAtAnItem)
{
    // Two floats of each 12-byte chunk are packed; the third is not.
    const float chunks[3][3] = {{0.0f, 1.0f, 99.0f}, {2.0f, 3.0f, 99.0f}, {4.0f, 5.0f, 99.0f}};
    PackedBitVector vector;
    vector.PackFloats(&chunks[0][0], 2, 12, 3, 16, false);
    EXPECT_EQ(vector.m_NumItems, 6u);
    // The range is 5 - 0. Had the skipped 99s been scanned, it would be 99.
    EXPECT_EQ(vector.m_Range, 5.0f);
    float out[2][3] = {{-1, -1, -7}, {-1, -1, -7}};
    // The start counts items, not chunks: from item 2, two chunks of two give items 2 to 5, which
    // hold the values 2 to 5.
    ASSERT_TRUE(vector.UnpackFloats(&out[0][0], 2, 12, 2, 2));
    EXPECT_NEAR(out[0][0], 2.0f, 1e-3f);
    EXPECT_NEAR(out[1][1], 5.0f, 1e-3f);
    EXPECT_EQ(out[0][2], -7.0f) << "bytes between chunks are left alone";
    // Items 4 to 7 are asked for, but only 0 to 5 exist.
    EXPECT_FALSE(vector.UnpackFloats(&out[0][0], 2, 12, 4, 2)) << "past the stored items";
}

TEST(PackedBitVector, IntsUseTheWidthOfTheLargestAndShortDataIsRefused)
{
    const uint32_t values[3] = {0, 5, 3};
    PackedBitVector vector;
    vector.PackInts(values, 3);
    // The largest value, 5, is 101 in binary and needs 3 bits. Three such items make 9 bits, which
    // spill into a second byte.
    EXPECT_EQ(vector.m_BitSize, 3);
    EXPECT_EQ(vector.m_Data.size(), 2u);
    EXPECT_EQ(StoredInts(vector), (std::vector<uint32_t>{0, 5, 3}));
    const uint16_t narrow[2] = {0xFFFF, 1};
    vector.PackInts(narrow, 2);
    EXPECT_EQ(vector.m_BitSize, 16);
    uint16_t back[2] = {};
    ASSERT_TRUE(vector.UnpackInts(back));
    EXPECT_EQ(back[0], 0xFFFF);
    EXPECT_EQ(back[1], 1);
    // Two 16-bit items need 4 bytes, so 3 are too few.
    vector.m_Data.resize_uninitialized(3);
    EXPECT_FALSE(vector.UnpackInts(back));
    // The data is back at its full 4 bytes, so the refusal below comes from the changed width
    // alone.
    vector.m_Data.resize_uninitialized(4);
    vector.m_BitSize = 40;
    EXPECT_FALSE(vector.UnpackInts(back));
}

// Components are compared one by one, so returning -q for q would fail even though it is the same
// rotation. The inputs include negative largest components and a four-way tie, and each quaternion
// takes 4 bytes.
TEST(PackedBitVector, QuaternionsKeepTheirLargestComponentAndSign)
{
    const float s = std::sqrt(0.5f);
    const std::vector<float> quats = {0, 0, 0, 1, 0, -1, 0, 0, s, 0, 0, -s, 0.5f, 0.5f, 0.5f, 0.5f};
    PackedBitVector vector;
    vector.PackQuats(quats.data(), 4);
    EXPECT_EQ(vector.m_Data.size(), 16u);
    std::vector<float> back(quats.size());
    ASSERT_TRUE(vector.UnpackQuats(back.data()));
    for (size_t i = 0; i < quats.size(); ++i)
        EXPECT_NEAR(back[i], quats[i], 4e-3f) << i;
}

namespace
{
// Bit by bit, lowest first: the layout the packers write, read without any wider loads.
uint32_t CodeAtBitByBit(const PackedBitVector& vector, uint64_t item)
{
    uint32_t value = 0;
    for (uint32_t b = 0; b < vector.m_BitSize; ++b)
    {
        // Items lie back to back with no padding. With 3-bit items, bit 1 of item 3 is stream bit
        // 10, which is bit 2 of byte 1.
        const uint64_t bit = item * vector.m_BitSize + b;
        value |= uint32_t((vector.m_Data[size_t(bit >> 3)] >> (bit & 7)) & 1u) << b;
    }
    return value;
}

// Counts past one run of the unpackers, with the last values so near the end of the bytes that a
// whole 8-byte window no longer fits.
PackedBitVector PatternedInts(uint32_t bits, uint32_t count)
{
    std::vector<uint32_t> values(count);
    // Shifting a 32-bit value by 32 is undefined, so the full width has its own case.
    const uint32_t top = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    for (uint32_t i = 0; i < count; ++i)
        values[i] = (i * 2654435761u) & top;
    // PackInts takes its width from the largest value, so one item with all bits set fixes
    // m_BitSize at the requested width. Being last, it also puts set bits at the very end of the
    // data. The count must be at least 1.
    values[count - 1] = top;
    PackedBitVector vector;
    vector.PackInts(values.data(), count);
    return vector;
}
}

TEST(PackedBitVector, LongRunsOfEveryWidthReadBackBitExactUpToTheLastByte)
{
    for (uint32_t bits : {1u, 3u, 7u, 8u, 17u, 24u, 31u, 32u})
        for (uint32_t count : {5u, 257u, 1001u})
        {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << count << " items");
            const PackedBitVector vector = PatternedInts(bits, count);
            ASSERT_EQ(vector.m_BitSize, bits);
            std::vector<uint32_t> wide(count);
            std::vector<uint16_t> narrow(count);
            ASSERT_TRUE(vector.UnpackInts(wide.data()));
            ASSERT_TRUE(vector.UnpackInts(narrow.data()));
            for (uint32_t i = 0; i < count; ++i)
            {
                ASSERT_EQ(wide[i], CodeAtBitByBit(vector, i)) << i;
                // A wider code does not fit a 16-bit output, so past 16 bits only the success of
                // the narrow unpack is checked.
                if (bits <= 16)
                {
                    ASSERT_EQ(narrow[i], wide[i]) << i;
                }
            }
        }
}

TEST(PackedBitVector, ChunkedFloatsFromAnOffsetAcrossManyRunsMatchTheirCodes)
{
    // 700 chunks of three floats, read from item 5, into 16-byte slots (the output walks chunks
    // across the unpacker's runs and the fourth float of every slot stays untouched) and into
    // back-to-back chunks (scaled several at a time): each value exactly as its code gives it.
    constexpr uint32_t kChunks = 700;
    std::vector<float> source(size_t(kChunks) * 4);
    for (uint32_t i = 0; i < source.size(); ++i)
        source[i] = float((i * 37) % 1000) * 0.25f - 40.0f;
    PackedBitVector vector;
    vector.PackFloats(source.data(), 3, 16, kChunks, 13, false);
    ASSERT_EQ(vector.m_BitSize, 13);
    // Reading starts at item 5 of 2100, so 698 chunks end after item 2098. One more chunk would
    // need items up to 2101.
    const uint32_t readChunks = kChunks - 2;
    // The step is kept in double and the sum is rounded to float once, below. The comparison is
    // exact, so rounding at another point could break it.
    const double step = double(vector.m_Range) / double((1u << 13) - 1);
    for (uint32_t slot : {4u, 3u})
    {
        SCOPED_TRACE(testing::Message() << slot << " floats per slot");
        std::vector<float> out(size_t(readChunks) * slot, 123.0f);
        ASSERT_TRUE(vector.UnpackFloats(out.data(), 3, slot * 4, 5, int32_t(readChunks)));
        for (uint32_t c = 0; c < readChunks; ++c)
        {
            for (uint32_t i = 0; i < 3; ++i)
            {
                // Chunk c begins 3 * c items after the start: c = 1, i = 2 is item 10.
                const float expected = float(step * double(CodeAtBitByBit(vector, 5 + c * 3 + i)) + double(vector.m_Start));
                ASSERT_EQ(out[size_t(c) * slot + i], expected) << c << ", " << i;
            }
            if (slot == 4)
            {
                ASSERT_EQ(out[size_t(c) * 4 + 3], 123.0f) << c;
            }
        }
    }
}
