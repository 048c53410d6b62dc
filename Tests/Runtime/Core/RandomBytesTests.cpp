/*
 * Checks random byte reads, the 16-byte identifiers in byte and word form, and the helpers that
 * fold or clear hash words.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Core/HexText.h"
#include "Runtime/Core/RandomBytes.h"

namespace
{
TEST(RandomBytes, ZeroBytesSucceedAndLargeReadsFillTheBuffer)
{
    EXPECT_TRUE(ReadRandomBytes(nullptr, 0));
    uint8_t buffer[4096] = {};
    ASSERT_TRUE(ReadRandomBytes(buffer, sizeof(buffer)));
    // 4096 random bytes are never all zero in practice (probability 2^-32768).
    int nonZero = 0;
    for (uint8_t b : buffer)
        nonZero += b != 0;
    EXPECT_GT(nonZero, 0);
}

TEST(UniqueIdentifier, IsAVersionFourUuidAndDiffersEachTime)
{
    uint8_t a[16];
    uint8_t b[16];
    ASSERT_TRUE(CreateUniqueIdentifier(a));
    ASSERT_TRUE(CreateUniqueIdentifier(b));
    EXPECT_NE(std::memcmp(a, b, 16), 0);
    // The version is the high half of byte 6. The variant is the top two bits of byte 8, which
    // must be 10, hence the mask 0xC0 and the result 0x80.
    EXPECT_EQ(a[6] >> 4, 4);
    EXPECT_EQ(a[8] & 0xC0, 0x80);

    uint64_t words[2];
    ASSERT_TRUE(CreateUniqueIdentifierWords(words));
    uint8_t bytes[16];
    // Copying in memory order finds the version in byte 6 whatever the byte order of the machine.
    std::memcpy(bytes, words, 16);
    EXPECT_EQ(bytes[6] >> 4, 4);
}

TEST(UniqueIdentifier, FoldingAndClearing)
{
    const uint32_t words32[4] = {0x11111111u, 0x22222222u, 0x44444444u, 0x88888888u};
    EXPECT_EQ(FoldWords32(words32), 0xFFFFFFFFu);
    const uint64_t words64[2] = {0x0123456789abcdefull, 0xffffffff00000000ull};
    // Folding is XOR: 0x01234567 ^ 0xffffffff = 0xfedcba98 on top, while the lower half meets
    // zeros and stays.
    EXPECT_EQ(FoldWords64(words64), 0xfedcba9889abcdefull);
    uint64_t value[2] = {1, 2};
    ClearHash128(value);
    EXPECT_EQ(value[0], 0u);
    EXPECT_EQ(value[1], 0u);
}
}
