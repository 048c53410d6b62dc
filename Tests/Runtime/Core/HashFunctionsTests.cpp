#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/HashFunctions.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// Every test input is byte i = (7 i + 1) mod 256.
std::vector<uint8_t> Pattern(size_t length)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

// Expected values were computed outside this code base:
// - lengths 0 to 32: Debian's libfarmhash (util::Fingerprint64), whose short-key paths are those
//   of CityHash 1.1;
// - longer inputs: a separate Python transcription of CityHash 1.1's city.cc, whose shared
//   helpers and 64-byte loop were checked against libfarmhash's farmhashcc::CityHash128WithSeed
//   (CityHash 1.1.1) on inputs of 128 to 1000 bytes.
TEST(ComputeHash64, MatchesCityHash11ReferenceValuesInEveryLengthClass)
{
    struct Case
    {
        size_t length;
        uint64_t expected;
    };
    const Case cases[] = {
        {0, 0x9ae16a3b2f90404full}, {1, 0x47a24c13b17e583eull}, {3, 0x26b4da356b8b9558ull},
        {4, 0xefc83e8c71df5af5ull}, {7, 0x1fafa9edd289ae25ull}, {8, 0xd442a22feec8439aull},
        {16, 0x0db0c6c6cfc9cc97ull}, {17, 0x33fce0bef0c317a9ull}, {32, 0x3ff780b33fa8801aull},
        {33, 0x0f27b5757e2f97c5ull}, {64, 0xce7053765d8e3b76ull}, {65, 0x5104d8fec87ec067ull},
        {128, 0x0f42a30f1c2d7edfull}, {129, 0xd2d89edda0020a05ull}, {1000, 0x3b43f4bd5b2385dcull},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = Pattern(c.length);
        EXPECT_EQ(ComputeHash64(bytes.data(), c.length), c.expected) << "length " << c.length;
    }
}

// Expected values from Bob Jenkins' published SpookyHash V2 reference code (SpookyV2.cpp, public
// domain), compiled on its own and run over the same inputs.
TEST(ComputeHash128, MatchesSpookyHashV2ReferenceValuesOnBothPaths)
{
    struct Case
    {
        size_t length;
        uint64_t seed1, seed2;
        uint64_t expected1, expected2;
    };
    const uint64_t s1 = 0x0123456789abcdefull;
    const uint64_t s2 = 0xfedcba9876543210ull;
    const Case cases[] = {
        {0, 0, 0, 0x232706fc6bf50919ull, 0x8b72ee65b4e851c7ull},
        {1, 0, 0, 0x6501e36993585923ull, 0x3cd3d69a2213e84aull},
        {15, 0, 0, 0x480ad75fd9675975ull, 0xb67450908e8691a5ull},
        {16, s1, s2, 0x509423d4e591b25full, 0x03dc754be0250d7cull},
        {31, 0, 0, 0x1cf83775d46aac18ull, 0x27623861fc1941e9ull},
        {32, s1, s2, 0xe2ca1b4ee83fbe74ull, 0x8a5c06b03ccc646dull},
        {100, 0, 0, 0x3714030509fabb66ull, 0x1e5849a45bae065full},
        {191, 0, 0, 0x8e4db7e09062e7a4ull, 0x67c5dafb543b888dull},
        {191, s1, s2, 0xa709288ac43f39c4ull, 0x33e05a0e04b900aeull},
        {192, 0, 0, 0xead9c0b538771b35ull, 0x5f1a5e7523bb3281ull},
        {192, s1, s2, 0x315afa70d567482eull, 0xe0d10c4b33bef4cbull},
        {193, 0, 0, 0xe33fc8dc36ad246aull, 0x9d7f9c746ebcf4eeull},
        {288, 0, 0, 0xe9b402e2694eb7d7ull, 0xe327b45c6b48f37aull},
        {1000, s1, s2, 0xc4dc284adf305e65ull, 0x20b315a133c26134ull},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = Pattern(c.length);
        uint64_t h1 = c.seed1;
        uint64_t h2 = c.seed2;
        ComputeHash128(bytes.data(), c.length, &h1, &h2);
        EXPECT_EQ(h1, c.expected1) << "length " << c.length;
        EXPECT_EQ(h2, c.expected2) << "length " << c.length;
    }
}

TEST(ComputeHash128Short, IsTheShortPathForAnyLength)
{
    // Same reference code: its short routine called directly on long inputs.
    struct Case
    {
        size_t length;
        uint64_t expected1, expected2;
    };
    const Case cases[] = {
        {100, 0x3714030509fabb66ull, 0x1e5849a45bae065full},
        {192, 0x10ea9e49a9346e25ull, 0x6bbf4072fd7fd839ull},
        {1000, 0x40b12c36203e7e8eull, 0xa6ae0518d6d2ca26ull},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = Pattern(c.length);
        uint64_t h1 = 0;
        uint64_t h2 = 0;
        ComputeHash128Short(bytes.data(), c.length, &h1, &h2);
        EXPECT_EQ(h1, c.expected1) << "length " << c.length;
        EXPECT_EQ(h2, c.expected2) << "length " << c.length;
    }
}

TEST(HashFunctions, ReadAtAnyAlignmentAndAllocateNothing)
{
    const std::vector<uint8_t> bytes = Pattern(1000);
    std::vector<uint8_t> shifted(1003);
    std::memcpy(shifted.data() + 3, bytes.data(), bytes.size());
    for (size_t length : {7u, 33u, 65u, 191u, 192u, 1000u})
    {
        orvan::test::AllocationCounter counter;
        EXPECT_EQ(ComputeHash64(shifted.data() + 3, length), ComputeHash64(bytes.data(), length));
        uint64_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        ComputeHash128(shifted.data() + 3, length, &a1, &a2);
        ComputeHash128(bytes.data(), length, &b1, &b2);
        EXPECT_EQ(a1, b1);
        EXPECT_EQ(a2, b2);
        EXPECT_EQ(counter.Allocations(), 0);
    }
}
}
